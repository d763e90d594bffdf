// The test kit itself: builders against the ERP schema and against a test's
// own smaller table, and the helpers' promises (clock restored, folders
// unique and removed, refusals that stay refusals).
#include <arpa/inet.h>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <stdexcept>

#include "erp/erp_database.h"
#include "platform/db/embedded/embedded.h"
#include "tests/support/kit.h"
#include "tests/support/rows.h"

namespace orvex::testing {
namespace {

// Returns the first column of the first row. A query without rows fails the test but does not stop
// it: the caller goes on with a default value, and the failure message carries the SQL.
db::Value One(db::Connection& conn, const std::string& sql) {
  auto st = conn.Prepare(sql);
  db::BindList none;
  st->Execute(none);
  std::vector<db::Value> row;
  EXPECT_TRUE(st->Fetch(row)) << sql;
  return row.empty() ? db::Value() : row[0];
}

TEST(RowBuilders, DefaultsAndOverridesReachTheErpTables) {
  auto conn = erp::OpenErpDatabase();
  Empresa(3).Set("RAZAO_SOCIAL", "Frigorífico Três").Insert(*conn);
  // An explicit null has to replace the builder's default rather than count as not set. The query
  // reads it through NVL with -1, so a null shows up as -1.
  Entidade(5).Set("ATIVA", Variant::Null()).Insert(*conn);
  Produto(10).Insert(*conn);
  Pedido(100).Set("CODIGO_EMPRESA", 3).SetDate("DATA_ENTREGA", EncodeDate(2027, 1, 2)).Insert(*conn);
  ItemPedido(1, 100, 10).Set("QUANTIDADE", 4).Insert(*conn);
  // Left without a quantity on purpose: the expected sum of 5 is the 4 set on the first item plus
  // a default of 1 here.
  ItemPedido(2, 100, 10).Insert(*conn);

  struct Case {
    const char* sql;
    Variant expected;
  } cases[] = {
      {"SELECT RAZAO_SOCIAL FROM ORVEX_FIS.EMPRESA WHERE CODIGO_EMPRESA = 3", "Frigorífico Três"},
      {"SELECT UF FROM ORVEX_FIS.EMPRESA WHERE CODIGO_EMPRESA = 3", "SP"},
      {"SELECT CODIGO_ENTIDADE || '/' || NOME FROM ORVEX_VEN.ENTIDADE WHERE ID_ENTIDADE = 5", "C5/Entidade 5"},
      {"SELECT NVL(ATIVA, -1) FROM ORVEX_VEN.ENTIDADE WHERE ID_ENTIDADE = 5", -1},
      {"SELECT DESCRICAO FROM ORVEX_VEN.PRODUTO WHERE SEQUENCIAL_PRODUTO = 10", "PRODUTO 10"},
      {"SELECT NUMERO_PEDIDO FROM ORVEX_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 100", 100},
      {"SELECT CODIGO_EMPRESA FROM ORVEX_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 100", 3},
      {"SELECT TO_CHAR(DATA_EMISSAO, 'DD/MM/YYYY') || ' ' || TO_CHAR(DATA_ENTREGA, 'DD/MM/YYYY') "
       "FROM ORVEX_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 100", "15/12/2026 02/01/2027"},
      {"SELECT SUM(QUANTIDADE) FROM ORVEX_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO = 100", 5},
      {"SELECT SUM(QUANTIDADE_PESO * VALOR_UNITARIO) FROM ORVEX_VEN.ITEM_PEDIDO", 500},
  };
  for (const auto& c : cases) {
    Variant got = One(*conn, c.sql);
    // Numbers are compared as doubles, so the check does not depend on which numeric type the
    // query returns; everything else is compared as text.
    if (c.expected.IsNumeric()) EXPECT_DOUBLE_EQ(got.AsFloat(), c.expected.AsFloat()) << c.sql;
    else EXPECT_EQ(got.AsString(), c.expected.AsString()) << c.sql;
  }
}

// These tables have just two columns each. Insert must work with them as they are, yet a Set on a
// column the table lacks must raise an error that names it.
TEST(RowBuilders, ATestsOwnTableTakesTheDefaultsItHasAndRefusesUnknownOverrides) {
  db::embedded::EmbeddedConnection conn;
  conn.ExecuteScript(
      "CREATE TABLE ORVEX_FIN.CLIENTE (CODIGO_CLIENTE NUMBER(9), RAZAO_SOCIAL VARCHAR2(60));\n"
      "CREATE TABLE ORVEX_VEN.TABELA_PRECO (SEQUENCIAL_TABELA_PRECO NUMBER(9), NUMERO_TABELA VARCHAR2(10));\n");
  Cliente(7).Insert(conn);
  TabelaPreco(4).Set("NUMERO_TABELA", "T-4").Insert(conn);
  EXPECT_EQ(One(conn, "SELECT RAZAO_SOCIAL FROM ORVEX_FIN.CLIENTE WHERE CODIGO_CLIENTE = 7").AsString(),
            "Cliente 7");
  EXPECT_EQ(One(conn, "SELECT NUMERO_TABELA FROM ORVEX_VEN.TABELA_PRECO").AsString(), "T-4");

  // If Insert did not throw, ErrorText would report a failure and return "", and the search for
  // the column name would fail as well.
  std::string why = ErrorText([&] { Cliente(8).Set("NOME_FANTASIA", "X").Insert(conn); });
  EXPECT_NE(why.find("NOME_FANTASIA"), std::string::npos) << why;
  // Still only client 7: the refused insert left no row behind.
  EXPECT_EQ(One(conn, "SELECT COUNT(*) FROM ORVEX_FIN.CLIENTE").AsInteger(), 1);
}

TEST(ScopedClock, SetsTheGlobalClockAndRestoresItWhenTheScopeIsLeftByAnException) {
  // A TDateTime counts in days, with the time as a fraction, so adding 1 below moves to the same
  // time on December 16.
  const TDateTime fixed = EncodeDate(2026, 12, 15) + EncodeTime(9, 30, 0, 0);
  try {
    ScopedClock clock(fixed);
    EXPECT_EQ(Now(), fixed);
    clock.Set(fixed + 1);
    EXPECT_EQ(Date(), EncodeDate(2026, 12, 16));
    throw std::runtime_error("saída");
  } catch (const std::runtime_error&) {
  }
  // The fixed date lies after 2020 too, so this check alone could not tell a restored clock from a
  // stuck one. The next line does: a clock left in place would return exactly fixed + 1.
  EXPECT_GT(Now(), EncodeDate(2020, 1, 1));
  EXPECT_NE(Now(), fixed + 1);
}

TEST(TempFolder, EachIsFreshAndGoesWithWhatItHolds) {
  // Declared outside the block so that the path can still be checked after the folders'
  // destructors have run.
  std::filesystem::path kept;
  {
    TempFolder a, b;
    EXPECT_NE(a.Path(), b.Path());
    EXPECT_TRUE(std::filesystem::is_empty(a.Path()));
    TempFolder labelled("Caixa 240");
    // The label's space must come out as an underscore, with a hyphen before whatever makes the
    // name unique.
    EXPECT_NE(labelled.Path().filename().string().find("Caixa_240-"), std::string::npos);
    // A file inside a subfolder means that removal has to be recursive to pass the last check.
    std::filesystem::create_directory(a.Path() / "sub");
    std::ofstream(a.File("sub/x.txt")) << "x";
    kept = a.Path();
  }
  EXPECT_FALSE(std::filesystem::exists(kept));
}

TEST(ErrorText, GivesTheMessageAndFailsWhenNothingIsThrown) {
  EXPECT_EQ(ErrorText([] { throw std::invalid_argument("Pedido sem itens"); }), "Pedido sem itens");
  // The macro catches the failure that ErrorText adds, so this test passes only if that failure
  // occurs and contains the given text.
  EXPECT_NONFATAL_FAILURE(ErrorText([] {}), "nenhuma exceção");
}

TEST(RefusedPort, ConnectionsAreRefusedWhileItLives) {
  RefusedPort port;
  EXPECT_GT(port.Port(), 0);
  EXPECT_EQ(port.Url("/x"), "http://127.0.0.1:" + std::to_string(port.Port()) + "/x");
  // Repeated to show that a refused connection leaves the port refusing the next one as well.
  for (int attempt = 0; attempt < 3; ++attempt) {
    int s = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(s, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<uint16_t>(port.Port()));
    int rc = ::connect(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    // Saved before close, which may overwrite errno.
    int err = errno;
    ::close(s);
    EXPECT_EQ(rc, -1);
    EXPECT_EQ(err, ECONNREFUSED);
  }
  // Nobody else can listen on it meanwhile.
  int other = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = htons(static_cast<uint16_t>(port.Port()));
  // Neither this socket nor the one in RefusedPort sets SO_REUSEADDR, so a second bind to the same
  // address and port must fail.
  EXPECT_NE(::bind(other, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  ::close(other);
}

}  // namespace
}  // namespace orvex::testing
