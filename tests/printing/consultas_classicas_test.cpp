// The classic layouts' own report queries on the embedded ERP database: a
// loading of three orders, two staged under key 0, with rows worked out by
// hand (composition split by percentage, the invoice range, "DIVERSOS" per
// group, the rows of each invoice).
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "erp/erp_database.h"
#include "platform/base/format.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "printing/consultas_classicas.h"

namespace orvex {
namespace {

// Seeds one loading by direct SQL, runs the statements that the print layouts supply, and compares
// the rows as text with figures worked out from the seed. The fixture is built anew for each test:
// SetUp binds the embedded connection to the named database and inserts the rows, then Linhas
// opens a query by that same name and turns its result into strings. A change to any seeded
// quantity, percentage or invoice state therefore shifts the expected rows of several tests at
// once.
struct ConsultasClassicas : ::testing::Test {
  std::shared_ptr<db::embedded::EmbeddedConnection> conn = erp::OpenErpDatabase({});
  // The name has to match the one given to the query in Linhas, since that name is the only link
  // between them. Declared after conn, so it is destroyed first, while the fixture still holds the
  // connection.
  std::unique_ptr<db::Database> banco = std::make_unique<db::Database>("Data_Base");
  void SetUp() override {
    // Comes before any query is opened. The fixture keeps its own pointer to the connection as
    // well, so tests can change rows with ExecuteDirect and read them back through the named
    // database.
    banco->AdoptConnection(conn);
    // The figures are chosen so that a wrong row shows. Product 1 has no composition and stays one
    // row; product 2 splits into 60 and 40 percent, with a null quantity on the first part and 2
    // on the second. The cancelled invoice 1003 weighs 990 and the unstaged 1004 weighs 70, so
    // either one leaking in changes the totals. Order 3 is staged under key 2, which checks that
    // the statements read key 0 alone.
    for (const char* sql : {
             "INSERT INTO ORVEX_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CIDADE, UF, ENDERECO, NUMERO, "
             "ESTABELECIMENTO_ORIGEM, SIF) VALUES (1, 'Frigorífico Modelo', 'Cuiabá', 'MT', 'Rod. BR 364', 'km 5', "
             "'Matriz', 1234)",
             "INSERT INTO ORVEX_FRO.EQUIPAMENTO (CODIGO_EQUIPAMENTO, DESCRICAO) VALUES (7, 'Caminhão Baú')",
             "INSERT INTO ORVEX_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA, CODIGO_VEICULO, PLACA_VEICULO, "
             "DATA_SAIDA, NUMERO_LACRE) VALUES (100, 1, 7, 'ABC1D23', "
             "TO_DATE('16/03/2026 14:30', 'DD/MM/YYYY HH24:MI'), 'L-99')",
             "INSERT INTO ORVEX_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, CIDADE, UF, ENDERECO, NUMERO) "
             "VALUES (7, 'Açougue A', 'Cuiabá', 'MT', 'Rua A', '10')",
             "INSERT INTO ORVEX_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, CIDADE, UF, ENDERECO, NUMERO) "
             "VALUES (8, 'Mercado B', 'Sinop', 'MT', 'Rua B', '20')",
             "INSERT INTO ORVEX_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA, SEQUENCIAL_ROMANEIO, "
             "OBSERVACAO_CERTIFICADO) VALUES (1, 1, 100, 'Manter refrigerado')",
             "INSERT INTO ORVEX_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA, SEQUENCIAL_ROMANEIO) VALUES (2, 1, 100)",
             "INSERT INTO ORVEX_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA, SEQUENCIAL_ROMANEIO) VALUES (3, 1, 100)",
             "INSERT INTO ORVEX_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO_CERTIFICADO, "
             "DESCRICAO_FATURAMENTO, ESPECIE_VOLUME, SIF) VALUES (1, 42, 'CARNE BOVINA', 'ACEM', 'CAIXA', 1234)",
             "INSERT INTO ORVEX_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO_FATURAMENTO, "
             "ESPECIE_VOLUME, SIF) VALUES (2, 77, 'MIUDOS', 'SACO', 1234)",
             "INSERT INTO ORVEX_VEN.COMPOSICAO_CERTIFICADO (SEQUENCIAL_PRODUTO, DESCRICAO, QUANTIDADE, PERCENTUAL) "
             "VALUES (2, 'FIGADO', NULL, 60)",
             "INSERT INTO ORVEX_VEN.COMPOSICAO_CERTIFICADO (SEQUENCIAL_PRODUTO, DESCRICAO, QUANTIDADE, PERCENTUAL) "
             "VALUES (2, 'RIM', 2, 40)",
             // Invoices 1001 (order 1) and 1002 (order 2); 1003 of order 2 is
             // cancelled, 1004 belongs to order 3, which is not staged.
             "INSERT INTO ORVEX_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, NOTA_SAIDA, SEQUENCIAL_PEDIDO, CODIGO_CLIENTE, "
             "SEQUENCIAL_ROMANEIO, SITUACAO, MARCA, CODIGO_EMPRESA, DATA_EMISSAO) "
             "VALUES (501, 1001, 1, 7, 100, 'G', 'M1', 1, TO_DATE('16/03/2026', 'DD/MM/YYYY'))",
             "INSERT INTO ORVEX_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, NOTA_SAIDA, SEQUENCIAL_PEDIDO, CODIGO_CLIENTE, "
             "SEQUENCIAL_ROMANEIO, SITUACAO, CODIGO_EMPRESA, DATA_EMISSAO) "
             "VALUES (502, 1002, 2, 8, 100, 'I', 1, TO_DATE('16/03/2026', 'DD/MM/YYYY'))",
             "INSERT INTO ORVEX_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, NOTA_SAIDA, SEQUENCIAL_PEDIDO, CODIGO_CLIENTE, "
             "SEQUENCIAL_ROMANEIO, SITUACAO, CODIGO_EMPRESA) VALUES (503, 1003, 2, 8, 100, 'C', 1)",
             "INSERT INTO ORVEX_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, NOTA_SAIDA, SEQUENCIAL_PEDIDO, CODIGO_CLIENTE, "
             "SEQUENCIAL_ROMANEIO, SITUACAO, CODIGO_EMPRESA) VALUES (504, 1004, 3, 8, 100, 'G', 1)",
             "INSERT INTO ORVEX_VEN.ITEM_SAIDA_PRODUTO (SEQUENCIAL_ITEM_SAIDA, SEQUENCIAL_NOTA_SAIDA, "
             "SEQUENCIAL_PRODUTO, QUANTIDADE, PESO) VALUES (1, 501, 1, 10, 200)",
             "INSERT INTO ORVEX_VEN.ITEM_SAIDA_PRODUTO (SEQUENCIAL_ITEM_SAIDA, SEQUENCIAL_NOTA_SAIDA, "
             "SEQUENCIAL_PRODUTO, QUANTIDADE, PESO) VALUES (2, 501, 2, 4, 50)",
             "INSERT INTO ORVEX_VEN.ITEM_SAIDA_PRODUTO (SEQUENCIAL_ITEM_SAIDA, SEQUENCIAL_NOTA_SAIDA, "
             "SEQUENCIAL_PRODUTO, QUANTIDADE, PESO) VALUES (3, 502, 1, 5, 100)",
             "INSERT INTO ORVEX_VEN.ITEM_SAIDA_PRODUTO (SEQUENCIAL_ITEM_SAIDA, SEQUENCIAL_NOTA_SAIDA, "
             "SEQUENCIAL_PRODUTO, QUANTIDADE, PESO) VALUES (4, 503, 1, 99, 990)",
             "INSERT INTO ORVEX_VEN.ITEM_SAIDA_PRODUTO (SEQUENCIAL_ITEM_SAIDA, SEQUENCIAL_NOTA_SAIDA, "
             "SEQUENCIAL_PRODUTO, QUANTIDADE, PESO) VALUES (5, 504, 1, 7, 70)",
             "INSERT INTO ORVEX.CLAUSULA_IN (CHAVE, NUMERO) VALUES (0, 1)",
             "INSERT INTO ORVEX.CLAUSULA_IN (CHAVE, NUMERO) VALUES (0, 2)",
             "INSERT INTO ORVEX.CLAUSULA_IN (CHAVE, NUMERO) VALUES (2, 3)",
         })
      conn->ExecuteDirect(sql);
  }
  // The rows of a statement, each as "COLUMN=value" joined by "; " for the
  // columns asked, sorted when the statement leaves ties in any order.
  std::vector<std::string> Linhas(const std::vector<std::string>& sql, const std::vector<std::string>& colunas,
                                  bool ordena = false) {
    db::Query q("Data_Base");
    // Each element becomes one line of the statement; a statement held in a single string is
    // passed as a one-element list.
    for (const std::string& l : sql) q.SQL().Add(l);
    q.Open();
    std::vector<std::string> out;
    // A statement that returns nothing gives an empty vector, so callers that read the first row
    // check for that beforehand.
    for (; !q.Eof(); q.Next()) {
      std::string l;
      for (const std::string& c : colunas) {
        const db::Field& f = q.FieldByName(c);
        // The line is empty only before the first column, because each piece added contains at
        // least the equals sign; that keeps the separator strictly between columns, even where a
        // value is empty.
        l += (l.empty() ? "" : "; ") + c + "=" + f.AsString();
      }
      out.push_back(l);
    }
    // Sorts by the whole text, so the order of the columns asked for decides the order of the
    // rows, and expected lists must follow it. Duplicates are kept, so a row returned twice still
    // fails the comparison.
    if (ordena) std::sort(out.begin(), out.end());
    return out;
  }
};

TEST_F(ConsultasClassicas, PorNotaUmaLinhaPorProdutoDeCadaNotaComAComposicaoPorPercentual) {
  const std::vector<std::string> colunas = {"NOTAS", "CODIGO_PRODUTO", "DESCRICAO", "QUANTIDADE", "PESO",
                                            "CONSIGNATARIO", "DESTINO", "MARCA"};
  // Item 2 has quantity 4 and weight 50. FIGADO takes 60 percent, 30, and keeps quantity 4 because
  // its own is null; RIM takes 40 percent, 20, and its quantity is 4 x 2 = 8. Invoice 1002 has no
  // MARCA and its row carries a single space.
  EXPECT_EQ(Linhas(SqlRelatorioPorNota(), colunas, true),
            (std::vector<std::string>{
                "NOTAS=1001; CODIGO_PRODUTO=42; DESCRICAO=CARNE BOVINA; QUANTIDADE=10; PESO=200; "
                "CONSIGNATARIO=Açougue A; DESTINO=Cuiabá - MT; MARCA=M1",
                "NOTAS=1001; CODIGO_PRODUTO=77; DESCRICAO=FIGADO; QUANTIDADE=4; PESO=30; "
                "CONSIGNATARIO=Açougue A; DESTINO=Cuiabá - MT; MARCA=M1",
                "NOTAS=1001; CODIGO_PRODUTO=77; DESCRICAO=RIM; QUANTIDADE=8; PESO=20; "
                "CONSIGNATARIO=Açougue A; DESTINO=Cuiabá - MT; MARCA=M1",
                "NOTAS=1002; CODIGO_PRODUTO=42; DESCRICAO=CARNE BOVINA; QUANTIDADE=5; PESO=100; "
                "CONSIGNATARIO=Mercado B; DESTINO=Sinop - MT; MARCA= ",
            }));
  // The same figures for every row: the loading's transport, totals, sender.
  const std::vector<std::string> comuns = {"PONTO_EMBARQUE", "ENDERECO_ORIGEM", "REMETENTE", "MEIO_TRANSPORTE",
                                           "HORA_LACRE", "NUMERO_LACRE", "QUANTIDADE_TOTAL", "PESO_TOTAL",
                                           "SIF", "NATUREZA_VOLUME"};
  std::vector<std::string> linhas = Linhas(SqlRelatorioPorNota(), comuns);
  // Stops the test here if the count is off, so the first row is not read from an empty vector.
  ASSERT_EQ(linhas.size(), 4u);
  // PESO_TOTAL is 200 + 30 + 20 + 100 = 350. QUANTIDADE_TOTAL equals the four rows, not the sum of
  // their quantities, which would be 27. HORA_LACRE is the time part of the load list's
  // DATA_SAIDA.
  EXPECT_EQ(linhas[0],
            "PONTO_EMBARQUE=Cuiabá - MT; ENDERECO_ORIGEM=Rod. BR 364 km 5; REMETENTE=Frigorífico Modelo; "
            "MEIO_TRANSPORTE=Caminhão Baú PLACA: ABC1D23; HORA_LACRE=14:30; NUMERO_LACRE=L-99; "
            "QUANTIDADE_TOTAL=4; PESO_TOTAL=350; SIF=1234; NATUREZA_VOLUME=CAIXA");
}

TEST_F(ConsultasClassicas, CertificadoValdrinContaAsLinhasDeCadaNota) {
  // QTDE_ITEM_NOTA counts rows after the composition split: invoice 1001 has two items but three
  // rows. The observation comes from the invoice's order, and order 2 has none, so its text is
  // empty.
  EXPECT_EQ(Linhas(SqlCertificadoValdrin(), {"NOTAS", "DESCRICAO", "QTDE_ITEM_NOTA", "OBSERVACAO_CERTIFICADO"}, true),
            (std::vector<std::string>{
                "NOTAS=1001; DESCRICAO=CARNE BOVINA; QTDE_ITEM_NOTA=3; OBSERVACAO_CERTIFICADO=Manter refrigerado",
                "NOTAS=1001; DESCRICAO=FIGADO; QTDE_ITEM_NOTA=3; OBSERVACAO_CERTIFICADO=Manter refrigerado",
                "NOTAS=1001; DESCRICAO=RIM; QTDE_ITEM_NOTA=3; OBSERVACAO_CERTIFICADO=Manter refrigerado",
                "NOTAS=1002; DESCRICAO=CARNE BOVINA; QTDE_ITEM_NOTA=1; OBSERVACAO_CERTIFICADO=",
            }));
}

// By product of each order; order 2 also has invoice 1003, to the other
// customer: its group's customer, destination and address are "DIVERSOS".
TEST_F(ConsultasClassicas, GuiaCorumelPorProdutoComOIntervaloDeNotas) {
  // Brings the cancelled invoice back into the loading, under customer 7 while 1002 stays with
  // customer 8, so order 2 now has two customers.
  conn->ExecuteDirect("UPDATE ORVEX_MAT.NOTA_SAIDA SET SITUACAO = 'I', CODIGO_CLIENTE = 7, "
                      "DATA_EMISSAO = TO_DATE('16/03/2026', 'DD/MM/YYYY') WHERE NOTA_SAIDA = 1003");
  const std::vector<std::string> colunas = {"CODIGO_PRODUTO", "SEQUENCIAL_PEDIDO", "DESCRICAO", "NOTAS", "QUANTIDADE",
                                            "PESO", "CONSIGNATARIO", "DESTINO", "ENDERECO_DESTINO", "SIF"};
  // Order 2 adds up both invoices: 5 + 99 = 104 and 100 + 990 = 1090. The invoice range covers all
  // the staged orders, not the row's own, so order 1 also shows 1001 a 1003 although its only
  // invoice is 1001.
  EXPECT_EQ(Linhas({SqlGuiaTransitoCorumel()}, colunas, true),
            (std::vector<std::string>{
                "CODIGO_PRODUTO=42; SEQUENCIAL_PEDIDO=1; DESCRICAO=CARNE BOVINA; NOTAS=1001 a 1003; QUANTIDADE=10; "
                "PESO=200; CONSIGNATARIO=Açougue A; DESTINO=Cuiabá - MT; ENDERECO_DESTINO=Rua A 10; SIF=1234",
                "CODIGO_PRODUTO=42; SEQUENCIAL_PEDIDO=2; DESCRICAO=CARNE BOVINA; NOTAS=1001 a 1003; QUANTIDADE=104; "
                "PESO=1090; CONSIGNATARIO=DIVERSOS; DESTINO=DIVERSOS; ENDERECO_DESTINO=DIVERSOS; SIF=1234",
                "CODIGO_PRODUTO=77; SEQUENCIAL_PEDIDO=1; DESCRICAO=FIGADO; NOTAS=1001 a 1003; QUANTIDADE=4; "
                "PESO=30; CONSIGNATARIO=Açougue A; DESTINO=Cuiabá - MT; ENDERECO_DESTINO=Rua A 10; SIF=1234",
                "CODIGO_PRODUTO=77; SEQUENCIAL_PEDIDO=1; DESCRICAO=RIM; NOTAS=1001 a 1003; QUANTIDADE=8; "
                "PESO=20; CONSIGNATARIO=Açougue A; DESTINO=Cuiabá - MT; ENDERECO_DESTINO=Rua A 10; SIF=1234",
            }));
  // Unstaging order 2 takes out 1002 and 1003 together, leaving 1001 as both the lowest and the
  // highest number.
  conn->ExecuteDirect("DELETE FROM ORVEX.CLAUSULA_IN WHERE CHAVE = 0 AND NUMERO = 2");
  // One invoice: the number alone.
  std::vector<std::string> uma = Linhas({SqlGuiaTransitoCorumel()}, {"NOTAS"});
  // Guards the access to the first row below.
  ASSERT_FALSE(uma.empty());
  EXPECT_EQ(uma[0], "NOTAS=1001");
}

}  // namespace
}  // namespace orvex
