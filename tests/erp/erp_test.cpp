#include <gtest/gtest.h>

#include <filesystem>

#include "erp/erp_database.h"
#include "platform/db/embedded/embedded.h"
#include "platform/db/plsql/embedded_runner.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "tests/support/kit.h"

namespace orvex::erp {
namespace {

using db::Database;
using db::Query;

TEST(ErpDatabase, SchemaAndSampleLoadAndReferenceRoutinesAnswerPerConnection) {
  auto conn = OpenErpDatabase();
  LoadSampleData(*conn);
  Database database("Data_Base");
  database.AdoptConnection(conn);
  Query q("Data_Base");
  q.SQL().Add("select ORVEX.PKG_ORVEX.Get_Empresa EMPRESA, ORVEX.PKG_ORVEX.get_NO_INSERT NI,");
  q.SQL().Add("       (select razao_social from orvex_fis.empresa where codigo_empresa = 1) RAZAO from dual");
  q.Open();
  EXPECT_TRUE(q.FieldByName("EMPRESA").IsNull());
  EXPECT_TRUE(q.FieldByName("NI").IsNull());  // no value: allowed
  EXPECT_EQ(q.FieldByName("RAZAO").AsString(), "Frigorífico Modelo Ltda");
  q.Close();
  SetCurrentCompany(*conn, 1);
  SetRights(*conn, true, false, false);
  q.Open();
  EXPECT_EQ(q.FieldByName("EMPRESA").AsInteger(), 1);
  EXPECT_EQ(q.FieldByName("NI").AsInteger(), 1);
  // Another connection has its own package state.
  auto other = OpenErpDatabase();
  EXPECT_TRUE(other->GetSessionValue("PKG_ORVEX.EMPRESA").IsNull());
}

// The library hands dates to the database as "dd/mm/yyyy" with the time
// after it; the ERP's session (its login runs SET_NLS_PARAMETERS) reads and
// writes them so, where a bare Oracle session would say DD/MM/RR.
TEST(ErpDatabase, TheErpSessionReadsAndWritesDatesAsTheLibraryHandsThemOver) {
  auto erp = OpenErpDatabase();
  auto bare = db::embedded::OpenEmbedded({});
  EXPECT_EQ(erp->DateFormat(), "DD/MM/YYYY HH24:MI:SS");
  EXPECT_EQ(bare->DateFormat(), "DD/MM/RR");
  db::plsql::RegisterEmbeddedBlockRunner();
  bare->ExecuteDirect("BEGIN ORVEX.SET_NLS_PARAMETERS; END;");
  EXPECT_EQ(bare->DateFormat(), "DD/MM/YYYY HH24:MI:SS");
  Database database("Data_Base");
  database.AdoptConnection(erp);
  Query ins("Data_Base");
  ins.SQL().Add("INSERT INTO ORVEX.CLAUSULA_IN ( CHAVE , DATA ) VALUES ( :CHAVE , :DADOS )");
  ins.ParamByName("CHAVE").SetAsInteger(4);
  ins.ParamByName("DADOS").SetAsString("31/01/2026 08:15:00");
  ins.ExecSQL();
  Query q("Data_Base");
  q.SQL().Add("SELECT 'em ' || DATA AS TEXTO FROM ORVEX.CLAUSULA_IN WHERE CHAVE = 4");
  q.Open();
  EXPECT_EQ(q.FieldByName("TEXTO").AsString(), "em 31/01/2026 08:15:00");
}

TEST(ErpDatabase, MensagemErroShowsTheUserTextOfApplicationErrors) {
  auto conn = OpenErpDatabase();
  Database database("Data_Base");
  database.AdoptConnection(conn);
  Query q("Data_Base");
  q.SQL().Add("select orvex.pkg_erro.mensagem_erro(:1) mensagem from dual");
  const std::pair<const char*, const char*> cases[] = {
      {"ORA-20001: Pedido sem itens!\nORA-06512: at line 3", "Pedido sem itens!"},
      {"ORA-00001: unique constraint violated", "ORA-00001: unique constraint violated"},
  };
  for (auto [in, out] : cases) {
    q.Close();
    q.ParamByName("1").SetAsString(in);
    q.Open();
    EXPECT_EQ(q.FieldByName("MENSAGEM").AsString(), out);
  }
}

// The billing date of a company: the session's day in the reference; a call
// without the company code is refused as Oracle refuses it.
TEST(ErpDatabase, BillingDateOfACompany) {
  auto conn = OpenErpDatabase();
  conn->SetClock([] { return EncodeDate(2025, 1, 15) + EncodeTime(17, 5, 0, 0); });
  Database database("Data_Base");
  database.AdoptConnection(conn);
  Query q("Data_Base");
  q.SQL().Add("SELECT Orvex_ven.pkg_nota_saida.data_faturamento(1) Data_Faturamento   FROM dual ");
  q.Open();
  EXPECT_EQ(q.FieldByName("DATA_FATURAMENTO").AsDateTime(), EncodeDate(2025, 1, 15));
  Query sem("Data_Base");
  sem.SQL().Add("SELECT Orvex_ven.pkg_nota_saida.data_faturamento() Data_Faturamento   FROM dual ");
  EXPECT_THROW(sem.Open(), db::EDatabaseError);
}

TEST(ErpDatabase, SecondConnectionToTheSameFileSeesCommittedWork) {
  orvex::testing::TempFolder folder;
  const auto& dir = folder.Path();
  db::embedded::EmbeddedOptions o;
  o.path = (dir / "erp.db").string();
  o.busyTimeoutMs = 200;
  {
    auto a = OpenErpDatabase(o);
    auto b = OpenErpDatabase(o);  // schema already there: not loaded again
    a->StartTransaction();
    a->ExecuteDirect("INSERT INTO ORVEX.CLAUSULA_IN (CHAVE, NUMERO) VALUES (2, 1)");
    auto count = [&](db::embedded::EmbeddedConnection& c) {
      auto st = c.Prepare("SELECT COUNT(*) FROM ORVEX.CLAUSULA_IN");
      db::BindList none;
      st->Execute(none);
      std::vector<db::Value> row;
      st->Fetch(row);
      return row[0].AsInteger();
    };
    EXPECT_EQ(count(*b), 0);  // WAL: readers go on while a write is open
    EXPECT_THROW(b->ExecuteDirect("INSERT INTO ORVEX.CLAUSULA_IN (CHAVE, NUMERO) VALUES (2, 2)"),
                 db::EDatabaseError);  // a second writer waits, then gives up
    a->Commit();
    EXPECT_EQ(count(*b), 1);
  }
}

}  // namespace
}  // namespace orvex::erp
