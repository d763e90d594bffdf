/*
 * Gives order tests a seeded in-memory setting and helpers that write and read orders through
 * plain SQL. SetUp opens the connection, points the clocks at the fixture's fields, registers the
 * connection under a database name and then inserts the base rows. A test adds orders with
 * AddPedido, then lines with AddItem, and reads a stored column back with Stored. Exceptions the
 * application reports meanwhile collect in a shared list, which TearDown requires to be empty,
 * along with the scripted dialogs and modals.
 */
#pragma once
// The embedded ERP with one company, one user (ANA), an agent and a
// customer, and builders of orders with every row the list joins.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "erp/erp_database.h"
#include "platform/base/datetime.h"
#include "platform/base/format.h"
#include "platform/db/database.h"
#include "platform/db/plsql/embedded_runner.h"
#include "platform/ui/application.h"
#include "platform/ui/dialogs.h"

namespace orvex::testing_pedidos {

using namespace ui;

// Derived fixtures that override SetUp or TearDown must still call these ones, since the seed
// rows, the clocks and the final checks live there.
struct PedidosDb : ::testing::Test {
  // Each script is declared before the scope that refers to it. Members are destroyed in reverse
  // order, so a scope ends while its script still exists; swapping a pair would leave the scope
  // with a dead reference.
  ScriptedDialogs dialogs;
  ScopedDialogService dialogScope{dialogs};
  ScriptedModals modals;
  ScopedModalRunner modalScope{modals};
  std::shared_ptr<db::embedded::EmbeddedConnection> conn;
  // Read once, when SetUp opens conn. Changing it in a test body doesn't affect conn, only
  // connections opened later with it.
  db::embedded::EmbeddedOptions opcoes;  // a test sets a file path for a second station
  std::unique_ptr<db::Database> database;
  // Messages caught by the application's exception handler. A test that expects an error must
  // check it and clear this list, or TearDown fails.
  std::vector<std::string> errors;
  // Monday 16/03/2026, 10:00, on both clocks unless a test moves one.
  TDateTime hoje = EncodeDate(2026, 3, 16);
  // A date is a count of days, so 10.0 / 24 adds ten hours. The connection reads this field and
  // the program reads the next one, which lets a test set the two apart.
  TDateTime servidor = EncodeDate(2026, 3, 16) + 10.0 / 24;
  TDateTime local = EncodeDate(2026, 3, 16) + 10.0 / 24;

  void SetUp() override {
    db::plsql::RegisterEmbeddedBlockRunner();
    conn = erp::OpenErpDatabase(opcoes);
    // The lambdas read the field at every call, so assigning to servidor or local in the middle of
    // a test takes effect at once.
    conn->SetClock([this] { return servidor; });
    orvex::SetClock([this] { return local; });
    // The same user name appears in the FUNCIONARIO and EQUIPE_VENDA_USUARIO rows below; renaming
    // it means changing all of them.
    conn->SetUser("ANA", 7);
    database = std::make_unique<db::Database>("DATA_BASE");
    database->AdoptConnection(conn);
    erp::SetCurrentCompany(*conn, 1);
    Application().OnException = [this](TObject*, const std::exception& e) { errors.push_back(e.what()); };
    // Statements run in list order. The UPDATEs depend on rows inserted above them, and those
    // without a WHERE touch only the rows present at that moment, so a second category or price
    // table added at the end would miss those settings.
    for (const char* sql : {
             "INSERT INTO ORVEX.CONFIG_ORVEX (CALCULO_FATURAMENTO, GERAR_ROMANEIO_PEDIDO, CODIGO_PAIS_EMPRESA, "
             "CONTROLA_NUMERACAO_PEDIDO) VALUES ('METODO_C', 1, 1058, 0)",
             "INSERT INTO ORVEX_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1, 'Frigorífico Modelo')",
             "INSERT INTO ORVEX_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (2, 'Frigorífico Norte')",
             "INSERT INTO ORVEX.EMPRESAS_PERMITIDAS (CODIGO_EMPRESA) VALUES (1)",
             "INSERT INTO ORVEX.EMPRESAS_PERMITIDAS (CODIGO_EMPRESA) VALUES (2)",
             "INSERT INTO ORVEX_VEN.PARAMETROS (CODIGO_EMPRESA, FILTRO_DIGITACAO_PEDIDO, TIPO_NOME_CLIENTE) "
             "VALUES (1, 'R', 'R')",
             "INSERT INTO ORVEX_VEN.PARAMETROS (CODIGO_EMPRESA, FILTRO_DIGITACAO_PEDIDO, TIPO_NOME_CLIENTE) "
             "VALUES (2, 'E', 'F')",
             "INSERT INTO ORVEX_PCP.PARAMETROS (CODIGO_EMPRESA, UTILIZA_PRODUCAO_ENCOMENDA) VALUES (1, 1)",
             "INSERT INTO ORVEX_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, NOME, USERNAME, ID_ENTIDADE, VISUALIZAR_PEDIDOS, "
             "VISUALIZA_PEDIDOS_USUARIO, CANCELAR_PEDIDO, PERMITE_LIBERAR_PRECO_VENDA) VALUES (1, 'Ana', 'ANA', 50, 1, 0, 1, 1)",
             "INSERT INTO ORVEX_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, FANTASIA, ATIVA) VALUES (50, '500', 'Agente Um', 'Agente', 1)",
             "INSERT INTO ORVEX_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, FANTASIA, CPF_CNPJ, CIDADE, UF, ATIVA) "
             "VALUES (60, '600', 'Açougue Boi Gordo Ltda', 'Boi Gordo', '11.222.333/0001-81', 'Cuiabá', 'MT', 1)",
             "INSERT INTO ORVEX_FIN.REPRESENTANTE (CODIGO_REPRESENTANTE, ID_ENTIDADE) VALUES (5, 50)",
             "INSERT INTO ORVEX_FIN.CLIENTE (CODIGO_CLIENTE, ID_ENTIDADE, RAZAO_SOCIAL, NOME_FANTAZIA, UF, TIPO_PESSOA, "
             "SEQUENCIAL_SITUACAO_CLIENTE) VALUES (7, 60, 'Açougue Boi Gordo Ltda', 'Boi Gordo', 'MT', 'J', 1)",
             "INSERT INTO ORVEX_FIN.SITUACAO_CLIENTE (SEQUENCIAL_SITUACAO_CLIENTE, DESCRICAO) VALUES (1, 'Ativo')",
             "INSERT INTO ORVEX_VEN.TABELA_PRECO (SEQUENCIAL_TABELA_PRECO, NUMERO_TABELA, DESCRICAO, "
             "VARIACAO_UNIDADE_VENDIDA) VALUES (1, 'T1', 'Tabela Mato Grosso', 0)",
             "INSERT INTO ORVEX_VEN.CONDICAO_PAGAMENTO (SEQUENCIAL_CONDICAO_PAGAMENTO, CODIGO_CONDICAO_PAGAMENTO, "
             "DESCRICAO) VALUES (1, '28', '28 dias')",
             "INSERT INTO ORVEX_VEN.CATEGORIA_PEDIDO (SEQUENCIAL_CATEGORIA_PEDIDO, DESCRICAO, ATIVA) VALUES (1, 'Venda', 1)",
             "INSERT INTO ORVEX_FIN.ESPECIE_COBRANCA (ID_ESPECIE_COBRANCA, DESCRICAO) VALUES (1, 'Boleto')",
             "INSERT INTO ORVEX_FIN.ESPECIE_COBRANCA_REPRES (CODIGO_REPRESENTANTE, ID_ESPECIE_COBRANCA, PEDIDO_MINIMO) "
             "VALUES (5, 1, 100)",
             "INSERT INTO ORVEX_FIN.REGIAO_VENDA (SEQUENCIAL_REGIAO_VENDA, NOME) VALUES (1, 'Centro-Oeste')",
             "INSERT INTO ORVEX_VEN.PRODUTO (SEQUENCIAL_PRODUTO, DESCRICAO, PESO_LIQUIDO) VALUES (1, 'ACEM RESFRIADO', 1)",
             "INSERT INTO ORVEX_VEN.EQUIPE_VENDA (ID_EQUIPE_VENDA, CODIGO_EQUIPE_VENDA, DESCRICAO) VALUES (3, 7, 'Equipe Sete')",
             "INSERT INTO ORVEX_VEN.EQUIPE_VENDA_USUARIO (ID_EQUIPE_VENDA, USERNAME, VISUALIZA_PEDIDO_EQUIPE) "
             "VALUES (3, 'ANA', 1)",
             // What a header of customer 7, agent 5, table T1, condition 28 and
             // category 1 needs to pass the save's checks.
             "UPDATE ORVEX_VEN.ENTIDADE SET CEP = '78000-000' WHERE ID_ENTIDADE = 60",
             "UPDATE ORVEX_FIN.CLIENTE SET CEP = '78000-000', SEQUENCIAL_REGIAO_VENDA = 1 WHERE CODIGO_CLIENTE = 7",
             // The city as the postal-code lookup stores it: its key twice,
             // and the postal code pointing at that key.
             "INSERT INTO ORVEX_FIN.CIDADE (ID_CIDADE, CODIGO, DESCRICAO, UF, CODIGO_MUNICIPIO_IBGE) "
             "VALUES (10, 10, 'Cuiabá', 'MT', '5103403')",
             "INSERT INTO ORVEX_FIN.CEP (CEP, LOGRADOURO, CODIGO_CIDADE, BAIRRO) "
             "VALUES ('78000-000', 'RUA BARAO DE MELGACO', 10, 'CENTRO')",
             "UPDATE ORVEX_VEN.CATEGORIA_PEDIDO SET PERMISSAO_EMPRESA = 0",
             "INSERT INTO ORVEX_VEN.CATEGORIA_PEDIDO_REPRESENTANTE (SEQUENCIAL_CATEGORIA_PEDIDO, CODIGO_REPRESENTANTE) "
             "VALUES (1, 5)",
             "INSERT INTO ORVEX_FIN.CLIENTE_REPRESENTANTE (CODIGO_CLIENTE, CODIGO_REPRESENTANTE) VALUES (7, 5)",
             "INSERT INTO ORVEX_FIN.REGIAO_REPRESENTANTE (SEQUENCIAL_REGIAO_VENDA, CODIGO_REPRESENTANTE) VALUES (1, 5)",
             "UPDATE ORVEX_VEN.TABELA_PRECO SET TIPO_PRECO = 'UN'",
             "INSERT INTO ORVEX_VEN.TABELA_PRECO_REPRESENTANTE (SEQUENCIAL_TABELA_PRECO, CODIGO_REPRESENTANTE) "
             "VALUES (1, 5)",
             "INSERT INTO ORVEX_FIN.CONDICAO_SITUACAO (SEQUENCIAL_CONDICAO_PAGAMENTO, SEQUENCIAL_SITUACAO_CLIENTE) "
             "VALUES (1, 1)",
             "INSERT INTO ORVEX_VEN.PARCELA_CONDICAO (SEQUENCIAL_CONDICAO_PAGAMENTO, PARCELA, DIAS) VALUES (1, 1, 28)",
             "UPDATE ORVEX_RH.FUNCIONARIO SET VISUALIZAR_REGIOES = 1",
         })
      Exec(sql);
  }
  void TearDown() override {
    // The handler and the program's clock are global and capture this fixture, so both must be
    // cleared before it is destroyed. Forms are freed here, while the members holding the
    // connection are still alive.
    Application().OnException = nullptr;
    Application().FreeForms();
    orvex::SetClock(nullptr);
    // The message is chosen by a condition because front() on an empty vector is undefined. EXPECT
    // lets the checks below run even when this one fails.
    EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : errors.front());
    EXPECT_EQ(dialogs.Pending(), 0u);
    EXPECT_EQ(modals.Pending(), 0u);
  }
  void Exec(const std::string& sql) { conn->ExecuteDirect(sql); }
  // Drops the time of day: 16/03/2026 10:00 becomes TO_DATE('16/03/2026', 'DD/MM/YYYY'), which is
  // midnight.
  static std::string Dia(TDateTime d) { return "TO_DATE('" + FormatDateTime("dd/mm/yyyy", d) + "', 'DD/MM/YYYY')"; }

  // An order of company 1 issued today, closed and approved, agent 5,
  // customer 7; `cols` adds or replaces columns (values as SQL text).
  void AddPedido(int seq, int numero, std::map<std::string, std::string> cols = {}) {
    std::map<std::string, std::string> v = {
        {"SEQUENCIAL_PEDIDO", std::to_string(seq)}, {"NUMERO_PEDIDO", std::to_string(numero)},
        {"CODIGO_EMPRESA", "1"}, {"CODIGO_CLIENTE", "7"}, {"CODIGO_REPRESENTANTE", "5"},
        {"SEQUENCIAL_TABELA_PRECO", "1"}, {"SEQUENCIAL_CONDICAO_PAGAMENTO", "1"},
        {"SEQUENCIAL_CATEGORIA_PEDIDO", "1"}, {"ID_ESPECIE_COBRANCA", "1"},
        {"SEQUENCIAL_REGIAO_VENDA", "1"}, {"DATA_EMISSAO", Dia(hoje)}, {"SITUACAO", "'A'"},
        {"FECHADO", "1"}, {"USUARIO_DIGITACAO", "'ANA'"}};
    // Keys must match the spelling above exactly. A lower-case "situacao" would be a separate map
    // entry and the INSERT would name the column twice. Text values carry their own quotes, and a
    // column is emptied with NULL, as an empty string would leave a gap in the list.
    for (auto& [k, x] : cols) v[k] = x;
    std::string names, values;
    // One loop builds both lists, so the nth name always pairs with the nth value, whatever order
    // the map gives.
    for (auto& [k, x] : v) {
      names += (names.empty() ? "" : ", ") + k;
      values += (values.empty() ? "" : ", ") + x;
    }
    Exec("INSERT INTO ORVEX_VEN.PEDIDO (" + names + ") VALUES (" + values + ")");
  }
  // The pedido argument is the order's SEQUENCIAL_PEDIDO, the seq given to AddPedido, not its
  // number. Every line uses product 1 from the seed.
  void AddItem(int seq, int pedido, double quantidade, double preco, int expedido = 0,
               double quantidadePeso = 0) {
    Exec("INSERT INTO ORVEX_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO, "
         "QUANTIDADE, VALOR_UNITARIO, EXPEDIDO, QUANTIDADE_PESO, TIPO_UNIDADE_MEDIDA) VALUES (" +
         std::to_string(seq) + ", " + std::to_string(pedido) + ", 1, " + FloatToStrDot(quantidade) + ", " +
         FloatToStrDot(preco) + ", " + std::to_string(expedido) + ", " + FloatToStrDot(quantidadePeso) + ", 'P')");
  }
  // Writes six decimals, so 59.9 becomes 59.900000 and smaller fractions are rounded away. The
  // decimal mark follows the C locale and must be a dot, because a comma would split the number
  // into two SQL values.
  static std::string FloatToStrDot(double v) {
    std::string s = std::to_string(v);
    return s;
  }
  std::string Stored(int seq, const std::string& column) {
    db::Query q("Data_Base");
    q.SQL().Add("SELECT " + column + " FROM ORVEX_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = " + std::to_string(seq));
    q.Open();
    return q.IsEmpty() ? "<none>" : q.Fields(0).AsString();
  }
};

}  // namespace orvex::testing_pedidos
