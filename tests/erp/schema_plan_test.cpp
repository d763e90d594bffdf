#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>
#include <vector>

#include "erp/erp_database.h"
#include "platform/db/embedded/embedded.h"
#include "tests/support/temp_folder.h"

namespace orvex::erp {
namespace {

// The plan SQLite makes of a statement as the translator writes it, one
// detail line per step.
std::vector<std::string> Plan(db::embedded::EmbeddedConnection& conn, const std::string& oracle) {
  std::string sql = "EXPLAIN QUERY PLAN " + conn.Translate(oracle);
  sqlite3_stmt* st = nullptr;
  std::vector<std::string> lines;
  if (sqlite3_prepare_v2(conn.Handle(), sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
    lines.push_back(std::string("PREPARE FAILED: ") + sqlite3_errmsg(conn.Handle()) + " in " + sql);
    return lines;
  }
  while (sqlite3_step(st) == SQLITE_ROW) lines.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 3)));
  sqlite3_finalize(st);
  return lines;
}

// Each lookup the forms run on a table that grows with the plant reaches
// its rows through an index: SQLite names the alias in a SEARCH step with
// the columns it seeks, never in a SCAN, and builds no index of its own.
TEST(ErpSchemaPlans, LookupsOnGrowingTablesSearchAnIndex) {
  struct Case {
    const char* sql;
    const char* search;  // expected in one step's detail
  };
  const Case cases[] = {
      {"SELECT I.QUANTIDADE FROM ORVEX_VEN.ITEM_PEDIDO I WHERE I.SEQUENCIAL_ITEM_PEDIDO = :SEQUENCIAL_ITEM_PEDIDO",
       "SEARCH I USING INDEX ORVEX_VEN.PK_ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO=?)"},
      {"SELECT COUNT(*) FROM ORVEX_VEN.ITEM_PEDIDO I WHERE I.SEQUENCIAL_PEDIDO = :P AND I.SEQUENCIAL_PRODUTO = :PR",
       "(SEQUENCIAL_PEDIDO=? AND SEQUENCIAL_PRODUTO=?)"},
      {"SELECT 1 FROM ORVEX_VEN.CONTAINER CT WHERE CT.SEQUENCIAL_PEDIDO = :P", "SEARCH CT USING"},
      {"SELECT P.NUMERO_PEDIDO, B.ID_BOLETIM_OCORRENCIA_DEV FROM ORVEX_VEN.PEDIDO P, "
       "ORVEX_VEN.BOLETIM_PEDIDO_REFATURADO B WHERE B.SEQUENCIAL_PEDIDO(+) = P.SEQUENCIAL_PEDIDO "
       "AND P.CODIGO_EMPRESA = :E AND P.NUMERO_PEDIDO = :N",
       "SEARCH B USING INDEX ORVEX_VEN.IX_BOLETIM_PEDIDO_REFATURADO"},
      {"SELECT 1 FROM ORVEX_VEN.ITEM_DISTRIBUICAO_PEDIDO IDP WHERE IDP.SEQUENCIAL_PEDIDO = :P", "SEARCH IDP USING"},
      {"SELECT COUNT(*) FROM ORVEX_FIN.ESPECIE_COBRANCA_CLIENTE ECC WHERE ECC.CODIGO_CLIENTE = :C "
       "AND ECC.ID_ESPECIE_COBRANCA = :E",
       "SEARCH ECC USING COVERING INDEX"},
      {"SELECT ECR.PEDIDO_MINIMO FROM ORVEX_FIN.ESPECIE_COBRANCA_REPRES ECR WHERE ECR.CODIGO_REPRESENTANTE = :R "
       "AND ECR.ID_ESPECIE_COBRANCA = :E",
       "SEARCH ECR USING INDEX"},
      {"SELECT SUM(RP.QUANTIDADE_RESERVADA) FROM ORVEX_VEN.ITEM_RESERVA_PALLET RP WHERE RP.SEQUENCIAL_ITEM_PEDIDO = :S",
       "SEARCH RP USING INDEX ORVEX_VEN.IX_ITEM_RESERVA_PALLET_ITEM"},
      {"SELECT 1 FROM ORVEX_VEN.ITEM_RESERVA_PALLET RP WHERE RP.ID_PALLET = :P", "SEARCH RP USING COVERING INDEX"},
      {"SELECT COUNT(*) FROM ORVEX_VEN.ITEM_RESERVA_CAIXA RC WHERE RC.SEQUENCIAL_ITEM_PEDIDO = :S",
       "SEARCH RC USING COVERING INDEX ORVEX_VEN.IX_ITEM_RESERVA_CAIXA_ITEM"},
      {"SELECT 1 FROM ORVEX_VEN.ITEM_RESERVA_CAIXA RC WHERE RC.ID_LOTE_ENTRADA = :L", "SEARCH RC USING COVERING INDEX"},
      {"SELECT P.SEQUENCIAL_PRODUTO FROM ORVEX_VEN.ITEM_PRECO IP, ORVEX_VEN.PRODUTO P "
       "WHERE IP.SEQUENCIAL_PRODUTO = P.SEQUENCIAL_PRODUTO AND IP.SEQUENCIAL_TABELA_PRECO = :T "
       "AND P.CODIGO_PRODUTO = :C",
       "SEARCH IP USING COVERING INDEX ORVEX_VEN.IX_ITEM_PRECO_TABELA (SEQUENCIAL_TABELA_PRECO=?)"},
      {"SELECT P.SEQUENCIAL_PRODUTO FROM ORVEX_VEN.PRODUTO P WHERE P.CODIGO_PRODUTO = :C",
       "SEARCH P USING INDEX ORVEX_VEN.IX_PRODUTO_CODIGO (CODIGO_PRODUTO=?)"},
      {"SELECT 1 FROM ORVEX_VEN.TABELA_PRECO T WHERE EXISTS (SELECT 1 FROM ORVEX_VEN.ITEM_PRECO IP "
       "WHERE IP.SEQUENCIAL_TABELA_PRECO = T.SEQUENCIAL_TABELA_PRECO AND IP.SEQUENCIAL_CONDICAO_PAGAMENTO = :C)",
       "SEARCH IP USING INDEX ORVEX_VEN.IX_ITEM_PRECO_TABELA"},
      {"SELECT 1 FROM ORVEX_PCP.ORDEM_TRANSFERENCIA O WHERE O.TRANSF_SEQUENCIAL_PEDIDO = :P", "SEARCH O USING"},
      {"SELECT H.TIPO, H.TIPO_MOTIVO FROM ORVEX_FIN.HISTORICO_BLOQUEIO_CLIENTE H WHERE H.CODIGO_CLIENTE = :C "
       "ORDER BY H.DATA DESC NULLS LAST, H.ID_HISTORICO_BLOQUEIO DESC",
       "SEARCH H USING INDEX ORVEX_FIN.IX_HISTORICO_BLOQUEIO_CLIENTE"},
      // The one-day list: by issue or by billing date, each through its index.
      {"SELECT PEDIDO.NUMERO_PEDIDO FROM ORVEX_VEN.PEDIDO PEDIDO WHERE "
       "DECODE(:TIPO_DATA, 0, TRUNC(PEDIDO.DATA_EMISSAO), TRUNC(PEDIDO.DATA_FATURAMENTO)) "
       "BETWEEN TRUNC(:DATA) AND TRUNC(:DATA_FINAL)",
       "INDEX ORVEX_VEN.IX_PEDIDO_FATURAMENTO (DATA_FATURAMENTO>? AND DATA_FATURAMENTO<?)"},
      {"SELECT PEDIDO.NUMERO_PEDIDO FROM ORVEX_VEN.PEDIDO PEDIDO WHERE "
       "DECODE(:TIPO_DATA, 0, TRUNC(PEDIDO.DATA_EMISSAO), TRUNC(PEDIDO.DATA_FATURAMENTO)) "
       "BETWEEN TRUNC(:DATA) AND TRUNC(:DATA_FINAL)",
       "INDEX ORVEX_VEN.IX_PEDIDO_EMISSAO (DATA_EMISSAO>? AND DATA_EMISSAO<?)"},
      // The list asks for its company too: the company alone would read all
      // its orders, the dates' ranges read one day.
      {"SELECT PEDIDO.NUMERO_PEDIDO FROM ORVEX_VEN.PEDIDO PEDIDO WHERE PEDIDO.CODIGO_EMPRESA = :CODIGO_EMPRESA AND "
       "DECODE(:TIPO_DATA, 0, TRUNC(PEDIDO.DATA_EMISSAO), TRUNC(PEDIDO.DATA_FATURAMENTO)) "
       "BETWEEN TRUNC(:DATA) AND TRUNC(:DATA_FINAL)",
       "INDEX ORVEX_VEN.IX_PEDIDO_EMPRESA_EMISSAO (CODIGO_EMPRESA=? AND DATA_EMISSAO>? AND DATA_EMISSAO<?)"},
      // Orders in no load list pile up with the plant (cancelled ones stay
      // so); a day's orders do not.
      {"SELECT COUNT(*) FROM ORVEX_VEN.PEDIDO P WHERE P.SEQUENCIAL_ROMANEIO IS NULL AND P.CODIGO_EMPRESA = :E "
       "AND TRUNC(P.DATA_EMISSAO) = TRUNC(:D)",
       "SEARCH P USING INDEX ORVEX_VEN.IX_PEDIDO_EMPRESA_EMISSAO (CODIGO_EMPRESA=? AND DATA_EMISSAO>? AND DATA_EMISSAO<?)"},
      // A customer's orders grow with the plant too.
      {"SELECT COUNT(*) FROM ORVEX_VEN.PEDIDO P WHERE P.CODIGO_CLIENTE = :C AND P.CODIGO_EMPRESA = :E "
       "AND TRUNC(P.DATA_EMISSAO) = TRUNC(:D)",
       "SEARCH P USING INDEX ORVEX_VEN.IX_PEDIDO_EMPRESA_EMISSAO (CODIGO_EMPRESA=? AND DATA_EMISSAO>? AND DATA_EMISSAO<?)"},
      // The load list's count of a customer group's orders of the same day.
      {"SELECT (SELECT COUNT(1) FROM ORVEX_VEN.PEDIDO P2 WHERE P2.CODIGO_EMPRESA = PEDIDO.CODIGO_EMPRESA "
       "AND TRUNC(P2.DATA_EMISSAO) = TRUNC(PEDIDO.DATA_EMISSAO) AND P2.SITUACAO <> 'C') N "
       "FROM ORVEX_VEN.PEDIDO PEDIDO WHERE PEDIDO.SEQUENCIAL_PEDIDO = :P",
       "SEARCH P2 USING INDEX ORVEX_VEN.IX_PEDIDO_EMPRESA_EMISSAO (CODIGO_EMPRESA=? AND DATA_EMISSAO>? AND DATA_EMISSAO<?)"},
  };
  auto conn = OpenErpDatabase();
  for (const auto& c : cases) {
    std::string all;
    bool found = false;
    for (const auto& line : Plan(*conn, c.sql)) {
      all += line + "\n";
      if (line.find(c.search) != std::string::npos) found = true;
      EXPECT_EQ(line.find("AUTOMATIC"), std::string::npos) << c.sql << "\n" << line;
    }
    EXPECT_TRUE(found) << c.sql << "\nwanted: " << c.search << "\nplan:\n" << all;
  }
}

// The planner's picture of a plant is in the file itself: another client (the
// sqlite3 shell, no function of ours) plans a day's orders of a company by
// their dates, not by the company.
TEST(ErpSchemaPlans, ANewFileTellsAnyClientThePlantsShape) {
  orvex::testing::TempFolder folder;
  db::embedded::EmbeddedOptions o;
  o.path = (folder.Path() / "erp.db").string();
  OpenErpDatabase(o).reset();
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open_v2(o.path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  const char* sql =
      "EXPLAIN QUERY PLAN SELECT NUMERO_PEDIDO FROM \"ORVEX_VEN.PEDIDO\" WHERE CODIGO_EMPRESA = 1 AND "
      "((?1 = 0 AND DATA_EMISSAO > 46000 AND DATA_EMISSAO < 46001) OR "
      "(?1 <> 0 AND DATA_FATURAMENTO > 46000 AND DATA_FATURAMENTO < 46001))";
  sqlite3_stmt* st = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, sql, -1, &st, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  std::string plan;
  while (sqlite3_step(st) == SQLITE_ROW) plan += std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, 3))) + "\n";
  sqlite3_finalize(st);
  sqlite3_close(db);
  EXPECT_NE(plan.find("MULTI-INDEX OR"), std::string::npos) << plan;
  EXPECT_NE(plan.find("IX_PEDIDO_EMPRESA_EMISSAO (CODIGO_EMPRESA=? AND DATA_EMISSAO>? AND DATA_EMISSAO<?)"),
            std::string::npos)
      << plan;
  EXPECT_NE(plan.find("IX_PEDIDO_FATURAMENTO (DATA_FATURAMENTO>? AND DATA_FATURAMENTO<?)"), std::string::npos) << plan;
}

}  // namespace
}  // namespace orvex::erp
