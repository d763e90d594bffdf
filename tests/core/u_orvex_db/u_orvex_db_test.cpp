/*
 * Runs the ERP database helpers against an embedded database: lookups, sequences, the rows for IN
 * clauses, and the decisions on categories and entities. The fixture opens the database, fixes its
 * clock and hands the connection to a named Database, through which the helpers find it without
 * being passed one. Tests insert their rows first, then call a helper and compare its result, the
 * stored rows or the dialogs shown. Some release the connection to show what a helper does without
 * one. The lock test stands apart, with a database file of its own and two connections to it.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <thread>

#include "core/u_orvex_db.h"
#include "erp/erp_database.h"
#include "platform/base/exception.h"
#include "platform/db/database.h"
#include "platform/ui/dialogs.h"
#include "tests/support/rows.h"

namespace orvex {
namespace {

namespace rows = ::orvex::testing;

using db::Database;
using db::Query;

class UOrvexDbTest : public ::testing::Test {
protected:
  void SetUp() override {
    conn = erp::OpenErpDatabase();
    // A fixed clock lets the server time be compared exactly.
    conn->SetClock([] { return EncodeDate(2026, 12, 15) + EncodeTime(9, 5, 0, 0); });
    database = std::make_unique<Database>("DATA_BASE");
    database->AdoptConnection(conn);
  }
  void Exec(const std::string& sql) { conn->ExecuteDirect(sql); }
  // The condition is pasted into the statement as it stands, so callers pass complete SQL with its
  // literals.
  int Count(const std::string& where) {
    // The name differs in letter case from the one the Database was created with, and the query
    // still finds it.
    Query q("Data_Base");
    q.SQL().Add("SELECT COUNT(*) N FROM ORVEX.CLAUSULA_IN WHERE " + where);
    q.Open();
    return q.FieldByName("N").AsInteger();
  }
  std::shared_ptr<db::embedded::EmbeddedConnection> conn;
  std::unique_ptr<Database> database;
  ui::ScriptedDialogs dialogs;
  // Declared after dialogs, so it is destroyed first and never refers to a dialog script that is
  // already gone.
  ui::ScopedDialogService scoped{dialogs};
};

// The name comes back in capitals, accented letters included, and an unknown company gives an
// empty text instead of an error.
TEST_F(UOrvexDbTest, NomeEmpresaAndUserIdentity) {
  rows::Empresa(3).Set("RAZAO_SOCIAL", "Frigorífico Três Irmãos").Insert(*conn);
  EXPECT_EQ(RetornaNomeEmpresa(3), "FRIGORÍFICO TRÊS IRMÃOS");
  EXPECT_EQ(RetornaNomeEmpresa(4), "");
  // No query for the "all companies" codes: it works without a connection.
  database->ReleaseConnection();
  EXPECT_EQ(RetornaNomeEmpresa(0), "<Todas>");
  EXPECT_EQ(RetornaNomeEmpresa(-1), "<Todas>");
  database->AdoptConnection(conn);
  conn->SetUser("VENDEDOR1", 42);
  EXPECT_EQ(RetornaUsuario(), "VENDEDOR1");
  EXPECT_EQ(RetornaCodigoUsuario(), 42);
  EXPECT_DOUBLE_EQ(RetornaDataHoraServidor(), EncodeDate(2026, 12, 15) + EncodeTime(9, 5, 0, 0));
}

TEST_F(UOrvexDbTest, LogotipoOfTheCurrentCompanyOrNone) {
  EXPECT_FALSE(RetornaLogotipoEmpresa().has_value());  // no current company: no row
  // The hex escape ends at the P, which is no hex digit, so the picture is four bytes long.
  rows::Empresa(1).Set("RAZAO_SOCIAL", "A").SetBlob("LOGOTIPO", "\x89PNG").Insert(*conn);
  rows::Empresa(2).Set("RAZAO_SOCIAL", "B").Insert(*conn);
  erp::SetCurrentCompany(*conn, 1);
  auto logo = RetornaLogotipoEmpresa();
  ASSERT_TRUE(logo.has_value());
  EXPECT_EQ(*logo, std::string("\x89PNG", 4));
  erp::SetCurrentCompany(*conn, 2);
  EXPECT_FALSE(RetornaLogotipoEmpresa().has_value());  // null picture
  database->ReleaseConnection();
  EXPECT_FALSE(RetornaLogotipoEmpresa().has_value());  // failure swallowed
}

// The optional condition is applied together with the key. Entity 6 exists but has ATIVA 0, so
// "ATIVA = 1" gives Null, the same result as for entity 7, which has no row.
TEST_F(UOrvexDbTest, RetornaCampoBuildsItsStatementAndBindsTheKeyAsText) {
  rows::Entidade(5).Set("NOME", "Cinco").Insert(*conn);
  rows::Entidade(6).Set("NOME", "Seis").Set("ATIVA", 0).Insert(*conn);
  EXPECT_EQ(RetornaCampo("ORVEX_VEN.ENTIDADE", "NOME", "ID_ENTIDADE", "", Variant(5)).AsString(), "Cinco");
  EXPECT_EQ(RetornaCampo("ORVEX_VEN.ENTIDADE", "NOME", "CODIGO_ENTIDADE", "", Variant("C6")).AsString(), "Seis");
  EXPECT_TRUE(RetornaCampo("ORVEX_VEN.ENTIDADE", "NOME", "ID_ENTIDADE", "ATIVA = 1", Variant(6.0)).IsNull());
  EXPECT_TRUE(RetornaCampo("ORVEX_VEN.ENTIDADE", "NOME", "ID_ENTIDADE", "", Variant(7)).IsNull());
  // A date key reaches a DATE column as "dd/mm/yyyy".
  Exec("INSERT INTO ORVEX.CLAUSULA_IN (CHAVE, DATA) VALUES (19, 46371)");
  EXPECT_EQ(RetornaCampo("ORVEX.CLAUSULA_IN", "CHAVE", "DATA", "", Variant::FromDate(46371)).AsInteger(), 19);
}

// The parameters follow the order of the column list. A null column becomes an empty text of type
// String, not a Null, so a caller cannot tell the two apart. A missing row gives an empty pointer,
// which has to be checked before use.
TEST_F(UOrvexDbTest, RetornaRegistroGivesOneTextParameterPerColumn) {
  rows::Entidade(5).Set("NOME", Variant::Null()).Insert(*conn);
  auto reg = RetornaRegistro("ORVEX_VEN.ENTIDADE", "ID_ENTIDADE, NOME, ATIVA", "ID_ENTIDADE", "", Variant(5));
  ASSERT_TRUE(reg);
  ASSERT_EQ(reg->Count(), 3);
  EXPECT_EQ(reg->Items(0).Name(), "ID_ENTIDADE");
  EXPECT_EQ(reg->Items(0).AsString(), "5");
  EXPECT_EQ(reg->Items(1).Name(), "NOME");
  EXPECT_EQ(reg->Items(1).DataType(), db::FieldType::String);
  EXPECT_EQ(reg->Items(1).Value().Type(), VarType::String);
  EXPECT_EQ(reg->Items(1).AsString(), "");
  EXPECT_EQ(reg->Items(2).ParamType(), db::ParamDirection::InputOutput);
  EXPECT_FALSE(RetornaRegistro("ORVEX_VEN.ENTIDADE", "NOME", "ID_ENTIDADE", "", Variant(99)));
}

TEST_F(UOrvexDbTest, ConfiguracaoEmpresaAndSequencial) {
  // With no configuration row the result is Null, and the column name may be written in lower
  // case.
  EXPECT_TRUE(RetornaConfiguracao("calculo_faturamento").IsNull());
  Exec("INSERT INTO ORVEX.CONFIG_ORVEX (CALCULO_FATURAMENTO, GERAR_ROMANEIO_PEDIDO) VALUES ('METODO_M', 1)");
  EXPECT_EQ(RetornaConfiguracao("calculo_faturamento").AsString(), "METODO_M");
  EXPECT_EQ(RetornaConfiguracao("gerar_romaneio_pedido").AsInteger(), 1);
  // Without a current company the result is an Integer 0 and not a Null, so callers can use it as
  // a number directly.
  EXPECT_EQ(RetornaEmpresa().AsInteger(), 0);
  EXPECT_EQ(RetornaEmpresa().Type(), VarType::Integer);
  erp::SetCurrentCompany(*conn, 8);
  EXPECT_EQ(RetornaEmpresa().AsInteger(), 8);
  // Blanks around the name are dropped: the padded and the plain spelling draw 1 and 2 from the
  // same sequence. The error text below shows the trimmed name too.
  EXPECT_EQ(RetornaSequencial("  ORVEX.SQ_PREFERENCIA_USUARIO "), 1);
  EXPECT_EQ(RetornaSequencial("ORVEX.SQ_PREFERENCIA_USUARIO"), 2);
  try {
    RetornaSequencial("  ORVEX.SQ_NAO_HA  ");
    FAIL() << "no error";
  } catch (const db::EDatabaseError& e) {
    EXPECT_STREQ(e.what(), "Sequence ORVEX.SQ_NAO_HA não existe!");
    EXPECT_NE(e.Detail().find("ORA-02289"), std::string::npos) << e.Detail();
  }
}

// Another connection's write lock held for 300 ms: the sequence waits for
// it within the 700 ms time-out. Held past the time-out, the failure keeps
// the routine's own message, with the database's text as its detail.
TEST(RetornaSequencialLock, WaitsForAnotherWriterAndKeepsItsMessage) {
  namespace fs = std::filesystem;
  // mkdtemp writes the final name over the X characters, so the template has to be a string that
  // can be changed.
  std::string tmpl = (fs::temp_directory_path() / "orvex-sequencial-XXXXXX").string();
  ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
  // Created before the connections and therefore destroyed after them, so the directory is removed
  // once they are closed. The error_code form keeps a failed removal from throwing out of the
  // destructor.
  struct Cleanup {
    fs::path dir;
    ~Cleanup() {
      std::error_code ec;
      fs::remove_all(dir, ec);
    }
  } cleanup{tmpl};
  // Both connections are opened with these options. They must share one file, or the lock of one
  // would not hold up the other.
  db::embedded::EmbeddedOptions o;
  o.path = (cleanup.dir / "erp.db").string();
  o.busyTimeoutMs = 700;
  auto conn = erp::OpenErpDatabase(o);
  Database database("DATA_BASE");
  database.AdoptConnection(conn);
  db::embedded::EmbeddedConnection other(o);

  other.StartTransaction();
  // The commit comes from a second thread, because this one is blocked inside RetornaSequencial
  // while it waits.
  auto release = std::async(std::launch::async, [&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    other.Commit();
  });
  EXPECT_EQ(RetornaSequencial("ORVEX.SQ_PREFERENCIA_USUARIO"), 1);
  // Waits until the other thread is done with the connection, which is used again from this thread
  // right below.
  release.get();

  // Nobody releases the lock this time, so the call has to run into its 700 ms limit.
  other.StartTransaction();
  try {
    RetornaSequencial("ORVEX.SQ_PREFERENCIA_USUARIO");
    ADD_FAILURE() << "no error";
  } catch (const db::EDatabaseError& e) {
    EXPECT_STREQ(e.what(), "Sequence ORVEX.SQ_PREFERENCIA_USUARIO não existe!");
    EXPECT_NE(e.Detail().find("ORA-00054"), std::string::npos) << e.Detail();
  }
  other.Rollback();
  // The failed call leaves no transaction open and uses up no number: the next one is 2, right
  // after the 1 drawn above.
  EXPECT_FALSE(conn->InTransaction());
  EXPECT_EQ(RetornaSequencial("ORVEX.SQ_PREFERENCIA_USUARIO"), 2);
}

// Numbers and Currency go to NUMERO, dates to DATA and text to CARACTER, all under the key given
// first.
TEST_F(UOrvexDbTest, ClausulaInPicksTheColumnByTheValueType) {
  // The database reads the date text with the connection's settings; the
  // host's session takes a time after the date.
  Exec("ALTER SESSION SET NLS_DATE_FORMAT = 'DD/MM/YYYY HH24:MI:SS'");
  InsereClausulaIn(2, Variant(12.5));
  InsereClausulaIn(2, Variant(7));
  InsereClausulaIn(2, Variant::FromDate(EncodeDate(2026, 1, 31) + EncodeTime(8, 0, 0, 0)));
  InsereClausulaIn(2, Variant("ABC"));
  InsereClausulaIn(3, Variant(Currency::FromDouble(1.5)));
  EXPECT_EQ(Count("CHAVE = 2 AND NUMERO = 12.5"), 1);
  EXPECT_EQ(Count("CHAVE = 2 AND NUMERO = 7"), 1);
  EXPECT_EQ(Count("CHAVE = 2 AND DATA = TO_DATE('31/01/2026 08:00', 'DD/MM/YYYY HH24:MI')"), 1);
  EXPECT_EQ(Count("CHAVE = 2 AND CARACTER = 'ABC'"), 1);
  EXPECT_EQ(Count("CHAVE = 3 AND NUMERO = 1.5"), 1);
  // A 64-bit integer is refused although the plain integer 7 above is accepted. The count of 4
  // after the loop shows that no refused value left a row behind.
  const Variant refused[] = {Variant(true), Variant::Null(), Variant(), Variant(int64_t{5})};
  for (const auto& v : refused) {
    try {
      InsereClausulaIn(2, v);
      ADD_FAILURE() << VarTypeName(v.Type());
    } catch (const Exception& e) {
      EXPECT_STREQ(e.what(), "Tipo de dado inválido!");
    }
  }
  EXPECT_EQ(Count("CHAVE = 2"), 4);
  LimpaClausulaIn(2);
  EXPECT_EQ(Count("CHAVE = 2"), 0);
  EXPECT_EQ(Count("CHAVE = 3"), 1);
}

// The insert must not commit by itself, or its row would survive the rollback.
TEST_F(UOrvexDbTest, ClausulaInWritesBelongToTheOpenTransaction) {
  conn->StartTransaction();
  InsereClausulaIn(0, Variant(1.0));
  conn->Rollback();
  EXPECT_EQ(Count("CHAVE = 0"), 0);
}

// Each message is announced before the call that shows it. A disabled category brings the error
// icon, a missing one the warning icon, and both return false. An active category shows nothing,
// so only two dialogs are counted.
TEST_F(UOrvexDbTest, CategoriaPedidoAtivaReportsDisabledAndMissing) {
  Exec("INSERT INTO ORVEX_VEN.CATEGORIA_PEDIDO (SEQUENCIAL_CATEGORIA_PEDIDO, ATIVA) VALUES (1, 1)");
  Exec("INSERT INTO ORVEX_VEN.CATEGORIA_PEDIDO (SEQUENCIAL_CATEGORIA_PEDIDO, ATIVA) VALUES (2, 0)");
  EXPECT_TRUE(CategoriaPedidoAtiva(1));
  dialogs.Expect("Atenção! Esta categoria está desativada!");
  EXPECT_FALSE(CategoriaPedidoAtiva(2));
  dialogs.Expect("Categoria não cadastrada!");
  EXPECT_FALSE(CategoriaPedidoAtiva(3));
  ASSERT_EQ(dialogs.Shown().size(), 2u);
  EXPECT_EQ(dialogs.Shown()[0].caption, "Atenção");
  EXPECT_EQ(dialogs.Shown()[0].flags, ui::MB_ICONERROR | ui::MB_OK);
  EXPECT_EQ(dialogs.Shown()[1].flags, ui::MB_ICONWARNING | ui::MB_OK);
  database->ReleaseConnection();
  EXPECT_TRUE(CategoriaPedidoAtiva(0));  // no query, no message
  EXPECT_EQ(dialogs.Shown().size(), 2u);
}

// For EntidadeAtiva a null flag and a missing entity both count as 0. EntidadeConsultaSefaz works
// the other way round: it is false only for entity 2, which is marked to be ignored, and true for
// the unknown entity 3 and for 0.
TEST_F(UOrvexDbTest, EntidadeAtivaAndSefazDecisions) {
  rows::Entidade(1).Set("IGNORAR_CONSULTA_SEFAZ", 0).Insert(*conn);
  rows::Entidade(2).Set("ATIVA", Variant::Null()).Set("IGNORAR_CONSULTA_SEFAZ", 1).Insert(*conn);
  Exec("INSERT INTO ORVEX_VEN.PARAMETROS (CODIGO_EMPRESA, CONSULTAR_SEFAZ_PEDIDO, CONSULTAR_SEFAZ_ROMANEIO, "
       "CONSULTAR_SEFAZ_CADASTRO) VALUES (1, 1, 1, 0)");
  Exec("INSERT INTO ORVEX_VEN.PARAMETROS (CODIGO_EMPRESA, CONSULTAR_SEFAZ_PEDIDO) VALUES (2, 0)");
  EXPECT_EQ(EntidadeAtiva(1), 1);
  EXPECT_EQ(EntidadeAtiva(2), 0);
  EXPECT_EQ(EntidadeAtiva(3), 0);
  EXPECT_TRUE(EntidadeConsultaSefaz(1));
  EXPECT_FALSE(EntidadeConsultaSefaz(2));
  EXPECT_TRUE(EntidadeConsultaSefaz(3));
  EXPECT_TRUE(EntidadeConsultaSefaz(0));
  struct Case {
    const char* contexto;
    double empresa, entidade;
    bool expected;
  };
  // The answer is true only when the company's flag for the context is on and the entity is not
  // marked to be ignored. PEDIDO with company 1 passes for entity 1 and fails for entity 2. The
  // context must match in capitals, and an unknown context or a company without a parameter row,
  // such as 9, gives false.
  const Case cases[] = {
      {"PEDIDO", 1, 1, true},     {"PEDIDO", 1, 2, false},   {"pedido", 1, 1, false},
      {"ROMANEIO", 1, 0, true},   {"ROMANEIO", 1, 2, false}, {"ENTIDADE", 1, 1, false},
      {"PEDIDO", 2, 1, false},    {"PEDIDO", 9, 1, false},   {"OUTRO", 1, 1, false},
      {"PEDIDO", 0, 1, false},  // no current company yet
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.contexto) + " " + std::to_string(c.empresa));
    EXPECT_EQ(DeveConsultarSefaz(c.contexto, c.empresa, c.entidade), c.expected);
  }
  erp::SetCurrentCompany(*conn, 1);
  EXPECT_TRUE(DeveConsultarSefaz("PEDIDO", 0, 1));  // company 0: the connection's
}

// Only the marker itself is replaced, so the ORDER BY marker on the same line stays for a later
// call. A marker must stand whole on one line of the statement to be found.
TEST_F(UOrvexDbTest, SubstituiTextoSqlWorksLineByLine) {
  Query q("Data_Base");
  q.SQL().Add("SELECT * FROM ORVEX_VEN.ENTIDADE");
  q.SQL().Add("/* Clausula WHERE */");
  q.SQL().Add("/* Clausula ORDER BY */ /* Clausula WHERE */");
  q.SQL().Add("/* Clausula");
  q.SQL().Add(" WHERE */");
  SubstituiTextoSQL(q, "/* Clausula WHERE */", "WHERE ATIVA = 1");
  EXPECT_EQ(q.SQL().Strings(1), "WHERE ATIVA = 1");
  EXPECT_EQ(q.SQL().Strings(2), "/* Clausula ORDER BY */ WHERE ATIVA = 1");
  EXPECT_EQ(q.SQL().Strings(3), "/* Clausula");  // across a line break: not found
  EXPECT_EQ(q.SQL().Strings(4), " WHERE */");
}

}  // namespace
}  // namespace orvex
