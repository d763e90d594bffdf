// The item save of the order detail form: the checks before an item is
// posted on a price lookup of the test's own, the row and the header total
// afterwards, the chain-store row, the minimum prices per row and "&Calcular".
#include <cmath>
#include <map>

#include "orders/u_digitacaopedidodetalheproduto.h"
#include "platform/base/exception.h"
#include "platform/db/embedded/routines.h"
#include "tests/orders/detalhe_fixture.h"

namespace orvex::testing_pedidos {
namespace {

using db::Value;
using db::embedded::RoutineCall;

// SetUp walks this list twice, once to declare the columns and once to fill the row, so names and
// values stay in step. The text column NUMERO_TABELA_BASE is outside it and is appended last both
// times.
constexpr const char* kColunasPreco[] = {
    "VENDA_LIBERADA", "PRECO_FIFO",        "PRECO_MINIMO_TABELA", "PRECO_TABELA",   "PRECO_LIBERADO",
    "PRECO_ACORDO",   "PESO_MINIMO_NEGOCIADO", "PRECO_MAXIMO",    "TABELA_PRECO_BASE", "PRECO_MINIMO",
    "SEQUENCIAL_PRODUTO_BASE", "PRECO_BASE", "PRECO_PROMOCAO"};

// The fixture swaps the database's price lookup for one that answers from preco and precoMinimo
// and logs its arguments in consultas. A test sets the prices, opens the form with Altera, builds
// a row with Dialogo and NovoItem, posts it and ends with FechaDialogo. The checks then read the
// tables through Item and Conta.
struct ItemGravacaoDb : DetalheDb {
  // What the price lookup answers, and what it was asked, call by call.
  std::map<std::string, double> preco;
  // When set, its result replaces PRECO_MINIMO from preco. It receives the arguments of the call,
  // so a test can make the price depend on the table, line, quantity or item asked for.
  std::function<double(const std::vector<Value>&)> precoMinimo;
  // Opening a form can already add calls, so tests clear this just before the step whose lookups
  // they count.
  std::vector<std::vector<Value>> consultas;

  void SetUp() override {
    DetalheDb::SetUp();
    for (const char* sql : {
             "UPDATE ORVEX.CONFIG_ORVEX SET CALCULO_FATURAMENTO = 'METODO_A'",
             "INSERT INTO ORVEX_MAT.MATERIAL (CODIGO_MATERIAL, DESCRICAO, TIPO_MATERIAL) VALUES (1, 'Carne', 'P')",
             "INSERT INTO ORVEX_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO, PESO_LIQUIDO, "
             "CODIGO_UNIDADE_MEDIDA, SEQUENCIAL_LINHA, CODIGO_MATERIAL) VALUES (10, 1010, 'PICANHA', 2, 'KG', 1, 1)",
             "INSERT INTO ORVEX_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO, PESO_LIQUIDO, "
             "CODIGO_UNIDADE_MEDIDA, SEQUENCIAL_LINHA, CODIGO_MATERIAL) VALUES (11, 1011, 'COSTELA', 1, 'KG', 2, 1)",
             "INSERT INTO ORVEX_VEN.LINHA_REPRESENTANTE (SEQUENCIAL_LINHA, CODIGO_REPRESENTANTE, DESCONTO) VALUES (1, 5, 0)",
             "INSERT INTO ORVEX_VEN.LINHA_REPRESENTANTE (SEQUENCIAL_LINHA, CODIGO_REPRESENTANTE, DESCONTO) VALUES (2, 5, 0)",
             "INSERT INTO ORVEX_VEN.ITEM_PRECO (SEQUENCIAL_ITEM_PRECO, SEQUENCIAL_TABELA_PRECO, SEQUENCIAL_PRODUTO, "
             "PRECO) VALUES (1, 1, 10, 10)",
         })
      Exec(sql);
    std::vector<db::ColumnInfo> colunas;
    for (const char* c : kColunasPreco) colunas.push_back({c, db::FieldType::Float, 0});
    colunas.push_back({"NUMERO_TABELA_BASE", db::FieldType::String, 20});
    // The registry is global and the lambda captures this, so the entry must be replaced before
    // the fixture is destroyed; TearDown does that.
    db::embedded::RoutineRegistry::Global().RegisterTable(
        "ORVEX_VEN.PKG_TABELA_PRECO.PPL_TABELA_PRECO", colunas, [this](RoutineCall& c) {
          consultas.push_back(c.args);
          db::embedded::RowSet r;
          std::vector<Value> linha;
          for (const char* nome : kColunasPreco) {
            // The count guard keeps operator[] from inserting a zero entry. The test for a missing
            // SEQUENCIAL_PRODUTO_BASE two lines down relies on absent names staying absent.
            double v = preco.count(nome) ? preco[nome] : 0;
            if (std::string(nome) == "PRECO_MINIMO" && precoMinimo) v = precoMinimo(c.args);
            // Unset columns answer 0, except this one, which answers null. That null is how the
            // lookup reports a product missing from the base table.
            linha.push_back(std::string(nome) == "SEQUENCIAL_PRODUTO_BASE" && !preco.count(nome) ? Value() : Value(v));
          }
          linha.push_back(Value("TB9"));
          r.rows.push_back(linha);
          return r;
        });
    // The defaults let an ordinary item through: the sale is released, the maximum is far away and
    // every floor is 0. A test that replaces preco has to repeat these two entries, because
    // without them both would be 0.
    preco = {{"VENDA_LIBERADA", 1}, {"PRECO_MAXIMO", 1000}};
  }
  void TearDown() override {
    erp::RegisterCreditoRoutines(db::embedded::RoutineRegistry::Global());  // the reference lookup again
    DetalheDb::TearDown();
  }
  // It returns the first field of the first row as an integer, so it also serves for computed
  // expressions and keys.
  int Conta(const std::string& sql) {
    db::Query q("Data_Base");
    q.SQL().Add(sql);
    q.Open();
    return q.Fields(0).AsInteger();
  }
  std::string Item(int seq, const std::string& coluna) {
    db::Query q("Data_Base");
    q.SQL().Add("SELECT " + coluna + " FROM ORVEX_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_ITEM_PEDIDO = " + std::to_string(seq));
    q.Open();
    return q.IsEmpty() ? "<none>" : q.Fields(0).AsString();
  }
  // The row goes straight into the table, past the form's checks and totals. It stands for an item
  // that was there before the form opened, and `extra` is the SET clause of a follow-up update.
  void Item(int seq, int pedido, int produto, double quantidade, double preco, const char* extra = "") {
    Exec("INSERT INTO ORVEX_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO, "
         "QUANTIDADE, VALOR_UNITARIO, TIPO_UNIDADE_MEDIDA, MODO_EMBARQUE, EXPEDIDO) VALUES (" +
         std::to_string(seq) + ", " + std::to_string(pedido) + ", " + std::to_string(produto) + ", " +
         FloatToStrDot(quantidade) + ", " + FloatToStrDot(preco) + ", 'P', 'B', 0)");
    if (*extra) Exec(std::string("UPDATE ORVEX_VEN.ITEM_PEDIDO SET ") + extra + " WHERE SEQUENCIAL_ITEM_PEDIDO = " +
                     std::to_string(seq));
  }
  // The item dialog that posts the row (not shown: no focus moves).
  TF_DigitacaoPedidoDetalheProduto* Dialogo(TF_DigitacaoPedidoDetalhe& d) {
    // The dialog is kept in the global pointer and tied to the form's item dataset before any row
    // is inserted. Each call needs its FechaDialogo before the form goes away.
    F_DigitacaoPedidoDetalheProduto = NewForm<TF_DigitacaoPedidoDetalheProduto>(&d);
    F_DigitacaoPedidoDetalheProduto->MainTable = &d.Q_Item_Pedido;
    return F_DigitacaoPedidoDetalheProduto;
  }
  static void FechaDialogo(TF_DigitacaoPedidoDetalhe& d) {
    delete F_DigitacaoPedidoDetalheProduto;
    F_DigitacaoPedidoDetalheProduto = nullptr;
    // A refused post leaves the row in insert or edit state, so it is cancelled first.
    // CancelUpdates then drops cached changes, so nothing pending remains when the form closes.
    if (d.Q_Item_Pedido.State() != db::dsBrowse) d.Q_Item_Pedido.Cancel();
    d.Q_Item_Pedido.CancelUpdates();
  }
  // A new row of product `codigo`: `quantidade` kilos at `unitario`.
  static void NovoItem(TF_DigitacaoPedidoDetalhe& d, int codigo, int produto, double quantidade, double unitario,
                       double campanha = 0) {
    // The dataset is left in insert state on purpose: the caller can still change a field, and its
    // Post is what sets off the checks.
    db::Query& q = d.Q_Item_Pedido;
    q.Insert();
    q.FieldByName("CODIGO_PRODUTO").SetValue(Variant(codigo));
    q.FieldByName("SEQUENCIAL_PRODUTO").SetValue(Variant(produto));
    q.FieldByName("SEQUENCIAL_TABELA_PRECO").SetValue(Variant(1));
    q.FieldByName("TIPO_UNIDADE_MEDIDA").SetAsString("KG");
    q.FieldByName("MODO_EMBARQUE").SetAsString("B");
    q.FieldByName("QUANTIDADE").SetValue(Variant(quantidade));
    q.FieldByName("VALOR_UNITARIO").SetValue(Variant(unitario));
    q.FieldByName("ID_CAMPANHA_FIFO").SetValue(Variant(campanha));
    // The total is rounded to cents as the row is built: 10 at 9.99996 is 99.9996 and becomes
    // 100.00.
    q.FieldByName("VALOR_TOTAL").SetValue(Variant(std::nearbyint(quantidade * unitario * 100) / 100));
  }
};

struct ItemGravacaoCaso {
  const char* nome;
  std::vector<std::string> sql;                  // run with the form open
  // These are laid over the default answers, so a case names just the prices it changes.
  std::vector<std::pair<const char*, double>> precos;
  int codigo;                                    // product code (10 is 1010, on the table)
  // A campaign other than 0 makes the campaign price the floor in place of the table's minimum.
  double unitario, quantidade, campanha;
  bool acordo;                                   // the header's CONDICAO_DESCONTO_ACRESCER is 1
  const char* mensagem;                          // "" none
  bool grava;
  // It is compared when grava is true; refused cases carry 0 as a filler.
  double gravado;                                // VALOR_UNITARIO stored
};

TEST_F(ItemGravacaoDb, ItemChecksBeforeThePostAsATable) {
  AddPedido(1, 100, {{"FECHADO", "0"}, {"SITUACAO", "'E'"}});
  // The cases on the table's floor, base table, campaign and maximum turn this on. The agreement
  // cases leave it off and still meet a floor, since that one comes from the header's condition.
  const std::string tabela = "UPDATE ORVEX.CONFIG_ORVEX SET UTILIZA_TABELA_PRECO = 1";
  // The floors compare differently. Against a table minimum of 10, 9.99996 is rounded to 10.0000
  // and passes, yet 9.9999 is stored. The agreement truncates to 9.9999 and refuses. A campaign
  // price of 12 lets 11.99996 through as 12, although the table minimum is 20. With a base table
  // the floor is PRECO_TABELA, 8.5, and not PRECO_BASE, 9. The credit case orders 10 × 15 = 150
  // against a limit of 100.
  const ItemGravacaoCaso casos[] = {
      {"table floor compared rounded", {tabela}, {{"PRECO_MINIMO", 10}}, 1010, 9.99996, 10, 0, false, "", true, 9.9999},
      {"below the table floor", {tabela}, {{"PRECO_MINIMO", 10}}, 1010, 9.9, 10, 0, false,
       "Valor unitário não pode ser menor que 10,0000 !", false, 0},
      {"agreement floor compared truncated", {}, {{"PRECO_ACORDO", 10}}, 1010, 9.99996, 10, 0, true,
       "Valor unitário não pode ser menor que 10,0000 !", false, 0},
      {"agreement with a released price", {}, {{"PRECO_ACORDO", 10}, {"PRECO_LIBERADO", 11}}, 1010, 10.5, 10, 0, true,
       "Valor unitário não pode ser menor que 11,0000 !", false, 0},
      {"agreement met", {}, {{"PRECO_ACORDO", 10}}, 1010, 10, 10, 0, true, "", true, 10},
      {"below the table allowed", {tabela, "UPDATE ORVEX_VEN.PARAMETROS SET ITEM_PEDIDO_ABAIXO_TABELA = 1"},
       {{"PRECO_MINIMO", 10}}, 1010, 5, 10, 0, false, "", true, 5},
      {"base table without the product", {tabela}, {{"TABELA_PRECO_BASE", 1}}, 1010, 5, 10, 0, false,
       "O Produto 1010 não está informado na Tabela Base TB9 .Verifique!", false, 0},
      {"base table: the table price is the floor", {tabela},
       {{"TABELA_PRECO_BASE", 1}, {"SEQUENCIAL_PRODUTO_BASE", 10}, {"PRECO_BASE", 9}, {"PRECO_TABELA", 8.5}},
       1010, 8, 10, 0, false, "Valor unitário não pode ser menor que 8,5000 !", false, 0},
      {"campaign floor", {tabela}, {{"PRECO_FIFO", 12}, {"PRECO_MINIMO", 20}}, 1010, 11, 10, 3, false,
       "Valor unitário não pode ser menor que o valor cadastrado na Campanha Fifo (R$ 12,0000 ) !", false, 0},
      {"campaign price within the rounding is raised to it", {tabela}, {{"PRECO_FIFO", 12}, {"PRECO_MINIMO", 20}},
       1010, 11.99996, 10, 3, false, "", true, 12},
      {"above the maximum", {tabela}, {{"PRECO_MAXIMO", 10}}, 1010, 12, 10, 0, false,
       "O valor máximo permitido é de R$ 10,0000", false, 0},
      {"above the maximum, sent for approval",
       {tabela, "UPDATE ORVEX_VEN.CATEGORIA_PEDIDO SET NECESSITA_APROVACAO = 'S'",
        "UPDATE ORVEX.CONFIG_ORVEX SET CALCULO_FATURAMENTO = 'METODO_O'"},
       {{"PRECO_MAXIMO", 10}}, 1010, 12, 10, 0, false,
       "O valor máximo permitido é de R$ 10,0000. O Pedido será enviado para Aprovação!", true, 12},
      {"not sold on the table", {}, {{"VENDA_LIBERADA", 0}}, 1010, 10, 10, 0, false,
       "Este produto não está liberado na tabela de preço ! ", false, 0},
      {"line not released for the agent", {"DELETE FROM ORVEX_VEN.LINHA_REPRESENTANTE"}, {}, 1010, 10, 10, 0, false,
       "Este produto pertence a uma linha que não está liberada para o agente.\rVerifique as preferências do "
       "cadastro do agente.",
       false, 0},
      {"no quantity", {}, {}, 1010, 10, 0, 0, false, "Valor inválido para o campo quantidade.\rValor informado: 0",
       false, 0},
      {"no net weight", {"UPDATE ORVEX_VEN.PRODUTO SET PESO_LIQUIDO = 0 WHERE SEQUENCIAL_PRODUTO = 10"}, {}, 1010, 10, 10, 0, false,
       "Produto sem Peso Líquido Cadastrado!", false, 0},
      {"product off the table", {}, {}, 1011, 10, 10, 0, false, "Este produto não pertence à esta tabela! ", false, 0},
      {"per-order credit limit", {"UPDATE ORVEX_FIN.CLIENTE SET LIMITE_PEDIDO = 100"}, {}, 1010, 15, 10, 0, false,
       "Valor do Pedido Ultrapassou o limite por Pedido do Cliente !", false, 0},
      {"invoiced order", {"UPDATE ORVEX_VEN.PEDIDO SET SITUACAO = 'F'"}, {}, 1010, 10, 10, 0, false,
       "Alteração não permitida! O Pedido já foi faturado!", false, 0},
      {"billing unit without conversion", {"UPDATE ORVEX_MAT.MATERIAL SET DESCRICAO = 'Carne'"}, {}, 1010, 10, 10, 0,
       false, "Unidade de Medida não permitida! É preciso cadastrar esta unidade de medida nas conversões de unidade "
              "do cadastro de produto.",
       false, 0},
  };
  // Declared outside the lambda because the stored row is looked up by this key after the form has
  // closed.
  int seq = 0;
  for (const ItemGravacaoCaso& c : casos) {
    SCOPED_TRACE(c.nome);
    preco = {{"VENDA_LIBERADA", 1}, {"PRECO_MAXIMO", 1000}};
    for (auto [k, v] : c.precos) preco[k] = v;
    Exec("DELETE FROM ORVEX_VEN.ITEM_PEDIDO");
    Altera(100, [&](TF_DigitacaoPedidoDetalhe& d) {
      // The form has already opened on a plain open order when the case's SQL runs. The invoiced
      // case therefore shows that the post looks at the order's stored state again.
      for (const std::string& s : c.sql) Exec(s);
      lista->Q_Parametros.Close();  // the company's parameters as the case sets them
      lista->Q_Parametros.Open();
      Cab().FieldByName("CONDICAO_DESCONTO_ACRESCER").SetValue(Variant(c.acordo ? 1 : 0));
      double total = Cab().FieldByName("VALOR_TOTAL").AsFloat();
      Dialogo(d);
      NovoItem(d, c.codigo, c.codigo == 1010 ? 10 : 11, c.quantidade, c.unitario, c.campanha);
      // This unit belongs to the unsaved row, which the case's SQL cannot reach, so the case is
      // picked out by name. Renaming it in the table would silently skip the step; the same goes
      // for the two names checked after the post.
      if (std::string(c.nome) == "billing unit without conversion")
        d.Q_Item_Pedido.FieldByName("UNIDADE_MEDIDA_FATURAMENTO").SetAsString("CX");
      // The key is assigned on insert, so it is known before the post and can also prove that a
      // refused row was not written.
      seq = d.Q_Item_Pedido.FieldByName("SEQUENCIAL_ITEM_PEDIDO").AsInteger();
      double valorItem = d.Q_Item_Pedido.FieldByName("VALOR_TOTAL").AsFloat();
      // A message does not imply a refusal: the case sent for approval shows its box and is saved
      // all the same.
      if (*c.mensagem) dialogs.Expect(c.mensagem);
      if (c.grava) {
        EXPECT_NO_THROW(d.Q_Item_Pedido.Post());
        // The header grows by the row's rounded total, so the item at 9.99996 adds exactly 100.00.
        EXPECT_DOUBLE_EQ(Cab().FieldByName("VALOR_TOTAL").AsFloat(), total + valorItem);
      } else {
        // EAbort is the silent exception: the user has already seen the reason in the dialog, and
        // the exception just stops the post.
        EXPECT_THROW(d.Q_Item_Pedido.Post(), EAbort);
        EXPECT_EQ(d.Q_Item_Pedido.State(), db::dsInsert);  // the row stays in the dialog
        EXPECT_DOUBLE_EQ(Cab().FieldByName("VALOR_TOTAL").AsFloat(), total);
      }
      if (std::string(c.nome) == "campaign floor") {
        // This refusal also empties quantity and price, so the user has to enter both again.
        EXPECT_TRUE(d.Q_Item_Pedido.FieldByName("QUANTIDADE").IsNull());
        EXPECT_TRUE(d.Q_Item_Pedido.FieldByName("VALOR_UNITARIO").IsNull());
      }
      if (std::string(c.nome) == "per-order credit limit") {
        ASSERT_FALSE(dialogs.Shown().empty());
        EXPECT_EQ(dialogs.Shown().back().caption, ".:: Advertência ::.");
      }
      FechaDialogo(d);
    });
    if (c.grava) {
      // The price is read from the table and not from the dataset, so truncation or raising during
      // the post shows up here: 9.99996 comes back as 9.9999.
      EXPECT_DOUBLE_EQ(StrToFloat(Item(seq, "VALOR_UNITARIO")), c.gravado);
      EXPECT_EQ(Item(seq, "NVL(TO_CHAR(SEQUENCIAL_TABELA_PRECO), '-')"), "-");  // the order's own table
      EXPECT_EQ(Item(seq, "TIPO_UNIDADE_MEDIDA"), "P");
      EXPECT_EQ(Item(seq, "EXPEDIDO"), "1");  // shipped by hand
    } else {
      EXPECT_EQ(Item(seq, "VALOR_UNITARIO"), "<none>");
    }
    // The settings outlive the form, so each one a case may have changed is put back here. A new
    // case that alters another setting needs its own line in this block.
    Exec("UPDATE ORVEX_VEN.PEDIDO SET SITUACAO = 'E'");
    Exec("UPDATE ORVEX.CONFIG_ORVEX SET UTILIZA_TABELA_PRECO = 0, CALCULO_FATURAMENTO = 'METODO_A'");
    Exec("UPDATE ORVEX_VEN.PARAMETROS SET ITEM_PEDIDO_ABAIXO_TABELA = 0");
    Exec("UPDATE ORVEX_VEN.CATEGORIA_PEDIDO SET NECESSITA_APROVACAO = 'N'");
    Exec("UPDATE ORVEX_FIN.CLIENTE SET LIMITE_PEDIDO = NULL");
    Exec("UPDATE ORVEX_VEN.PRODUTO SET PESO_LIQUIDO = 2 WHERE SEQUENCIAL_PRODUTO = 10");
    // Most cases leave both line rows in place, so they are deleted before being inserted again to
    // avoid duplicates.
    Exec("DELETE FROM ORVEX_VEN.LINHA_REPRESENTANTE");
    Exec("INSERT INTO ORVEX_VEN.LINHA_REPRESENTANTE (SEQUENCIAL_LINHA, CODIGO_REPRESENTANTE, DESCONTO) VALUES (1, 5, 0)");
    Exec("INSERT INTO ORVEX_VEN.LINHA_REPRESENTANTE (SEQUENCIAL_LINHA, CODIGO_REPRESENTANTE, DESCONTO) VALUES (2, 5, 0)");
  }
}

// An agent paid over the price keeps the table price the commission is
// measured against; the agent's commission type is its ID_TIPO_COMISSAO.
TEST_F(ItemGravacaoDb, AnOverPriceAgentsItemKeepsTheTablesMinimumPrice) {
  AddPedido(1, 100, {{"FECHADO", "0"}, {"SITUACAO", "'E'"}});
  Exec("INSERT INTO ORVEX_FIN.TIPO_COMISSAO (CODIGO_TIPO_COMISSAO, DESCRICAO, COMPOSICAO) VALUES (3, 'Sobre', 'O')");
  Exec("INSERT INTO ORVEX_FIN.TIPO_COMISSAO (CODIGO_TIPO_COMISSAO, DESCRICAO, COMPOSICAO) VALUES (4, 'Padrão', 'S')");
  // The column that must not be read gets 7 − tipo, which is 4 for type 3 and 3 for type 4.
  // Reading it by mistake would swap the two results and fail both cases.
  struct Caso {
    int tipo;
    const char* gravado;
  } casos[] = {{3, "7"}, {4, "<null>"}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.tipo);
    // The load lists' column points elsewhere: it is not the one read here.
    Exec("UPDATE ORVEX_FIN.REPRESENTANTE SET ID_TIPO_COMISSAO = " + std::to_string(c.tipo) +
         ", CODIGO_TIPO_COMISSAO = " + std::to_string(7 - c.tipo));
    Exec("DELETE FROM ORVEX_VEN.ITEM_PEDIDO");
    // The table minimum of 7 differs from the item's price of 10, so a stored 7 can only have come
    // from the lookup.
    preco = {{"VENDA_LIBERADA", 1}, {"PRECO_MAXIMO", 1000}, {"PRECO_MINIMO_TABELA", 7}};
    int seq = 0;
    Altera(100, [&](TF_DigitacaoPedidoDetalhe& d) {
      Dialogo(d);
      NovoItem(d, 1010, 10, 10, 10);
      seq = d.Q_Item_Pedido.FieldByName("SEQUENCIAL_ITEM_PEDIDO").AsInteger();
      EXPECT_NO_THROW(d.Q_Item_Pedido.Post());
      FechaDialogo(d);
    });
    EXPECT_EQ(Item(seq, "NVL(TO_CHAR(VALOR_UNITARIO_TABELA), '<null>')"), c.gravado);
  }
}

// Item and invoice limits count the order's stored items; a shipping mode
// cannot change under an item with lots.
TEST_F(ItemGravacaoDb, ItemLimitsAndTheShippingModeOfAnItemWithLots) {
  AddPedido(1, 100, {{"FECHADO", "0"}, {"SITUACAO", "'E'"}});
  AddPedido(2, 101, {{"FECHADO", "0"}, {"SITUACAO", "'E'"}});
  Item(11, 1, 10, 10, 10);
  Item(12, 1, 10, 10, 10);
  Item(13, 1, 10, 10, 10);
  // Five items are more than either limit used below, so counting them by mistake would refuse
  // posts that have to pass.
  for (int i = 0; i < 5; ++i) Item(21 + i, 2, 10, 1, 10);  // another order's
  Exec("INSERT INTO ORVEX_VEN.ITEM_PEDIDO_LOTE (ID_ITEM_PEDIDO_LOTE, SEQUENCIAL_ITEM_PEDIDO) VALUES (1, 12)");
  Altera(100, [&](TF_DigitacaoPedidoDetalhe& d) {
    Dialogo(d);
    db::Query& q = d.Q_Item_Pedido;
    // Three items stored, limit 3: a fourth is refused, a change of one is not.
    d.limite_itens_pedido = 3;
    NovoItem(d, 1010, 10, 1, 10);
    dialogs.Expect("Quantidade de itens maior que a quantidade permitida.");
    EXPECT_THROW(q.Post(), EAbort);
    // The refused row is still being inserted and has to be dropped before the cursor can move to
    // item 11.
    q.Cancel();
    ASSERT_TRUE(q.Locate("SEQUENCIAL_ITEM_PEDIDO", Variant(11)));
    q.Edit();
    q.FieldByName("QUANTIDADE").SetValue(Variant(12));
    EXPECT_NO_THROW(q.Post());
    EXPECT_EQ(Item(11, "QUANTIDADE"), "12");
    // A limit of 0 switches this check off; otherwise the inserts further down would stop here and
    // not reach the invoice limit.
    d.limite_itens_pedido = 0;
    // The shipping mode of the item with lots.
    for (int item : {12, 13}) {
      SCOPED_TRACE(item);
      ASSERT_TRUE(q.Locate("SEQUENCIAL_ITEM_PEDIDO", Variant(item)));
      q.Edit();
      q.FieldByName("MODO_EMBARQUE").SetAsString("L");
      if (item == 12) {
        // The text has to be checked, so the exception is caught by hand. EAbort is itself an
        // Exception and must come first, or a silent refusal would land in the general handler.
        try {
          q.Post();
          ADD_FAILURE() << "accepted";
        } catch (const EAbort&) {
          ADD_FAILURE() << "a silent refusal";
        } catch (const Exception& e) {
          EXPECT_STREQ(e.what(), "Existe Expedição efetuada para este item!\rFaça o estorno para poder alterar a "
                                 "\"Forma de Expedição\"!");
        }
        // The refused change leaves the row in edit state, and it is cancelled so that the Locate
        // for item 13 starts clean.
        q.Cancel();
      } else {
        EXPECT_NO_THROW(q.Post());
        EXPECT_EQ(Item(13, "MODO_EMBARQUE"), "L");
      }
    }
    // One invoice carries two items: this order's others count, another
    // order's do not.
    d.v_codigo_pais_empresa = 5860;
    // With three items stored and a limit of 4, the first new row makes 3 + 1 and fits, and the
    // next would be the fifth and is refused. Order 101's five items would break this if they
    // counted.
    d.v_total_itens_nota = 4;
    NovoItem(d, 1010, 10, 1, 10);
    EXPECT_NO_THROW(q.Post());  // 3 + 1
    NovoItem(d, 1010, 10, 1, 10);
    dialogs.Expect("Este pedido excedeu o total de 4 itens! Por favor, gere um novo pedido! ");
    EXPECT_THROW(q.Post(), EAbort);
    FechaDialogo(d);
  });
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM ORVEX_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO = 1"), 4);
}

// After the post: the row written once, the header total, and the new item
// of a distributed order with the stores of the order's other items.
TEST_F(ItemGravacaoDb, ThePostWritesTheRowAndTheStoreRowAndAFailedWriteTakesTheTotalBack) {
  AddPedido(1, 100, {{"FECHADO", "0"}, {"SITUACAO", "'E'"}, {"DISTRIBUICAO_REDE", "1"}});
  AddPedido(2, 101, {{"FECHADO", "0"}, {"SITUACAO", "'E'"}});
  Item(11, 1, 10, 10, 10);
  Item(21, 2, 10, 10, 10);
  // Stores sit in the first, second and last of the customer columns, with a gap between. Copying
  // just the leading columns would lose number 50.
  Exec("INSERT INTO ORVEX_VEN.PEDIDO_DISTRIBUICAO_REDE (ID_PEDIDO_DISTRIBUICAO_REDE, "
       "SEQUENCIAL_ITEM_PEDIDO, CODIGO_CLIENTE_1, CODIGO_CLIENTE_2, CODIGO_CLIENTE_50, QUANTIDADE_1) "
       "VALUES (900, 11, 8, 9, 12, 5)");
  Exec("INSERT INTO ORVEX_VEN.PEDIDO_DISTRIBUICAO_REDE (ID_PEDIDO_DISTRIBUICAO_REDE, "
       "SEQUENCIAL_ITEM_PEDIDO, CODIGO_CLIENTE_1) VALUES (901, 21, 77)");  // another order's stores
  Altera(100, [&](TF_DigitacaoPedidoDetalhe& d) {
    Dialogo(d);
    double total = Cab().FieldByName("VALOR_TOTAL").AsFloat();
    // A write that fails: nothing stored, the header total as it was.
    std::string insercao = d.UpdQ_Item_Pedido.InsertSQL().Text();
    // Pointing the insert at a table that does not exist makes the write itself fail after the
    // item checks have passed, which is the moment when the header total has already been touched.
    d.UpdQ_Item_Pedido.InsertSQL().SetText("INSERT INTO ORVEX_VEN.ITEM_PEDIDO_INEXISTENTE (X) VALUES (:QUANTIDADE)");
    NovoItem(d, 1010, 10, 3, 10);
    EXPECT_THROW(d.Q_Item_Pedido.Post(), std::exception);
    EXPECT_DOUBLE_EQ(Cab().FieldByName("VALOR_TOTAL").AsFloat(), total);
    // The failed row is still cached and would be sent again with the next post, so it is
    // discarded before the working statement is restored.
    d.Q_Item_Pedido.CancelUpdates();
    d.UpdQ_Item_Pedido.InsertSQL().SetText(insercao);
    // The same item written: once, with its store row.
    NovoItem(d, 1010, 10, 3, 10);
    int seq = d.Q_Item_Pedido.FieldByName("SEQUENCIAL_ITEM_PEDIDO").AsInteger();
    EXPECT_NO_THROW(d.Q_Item_Pedido.Post());
    // The row is written by the post itself: nothing waits for the header to be saved.
    EXPECT_FALSE(d.Q_Item_Pedido.UpdatesPending());
    EXPECT_DOUBLE_EQ(Cab().FieldByName("VALOR_TOTAL").AsFloat(), total + 30);
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM ORVEX_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_ITEM_PEDIDO = " + std::to_string(seq)), 1);
    std::string r = "FROM ORVEX_VEN.PEDIDO_DISTRIBUICAO_REDE WHERE SEQUENCIAL_ITEM_PEDIDO = " + std::to_string(seq);
    EXPECT_EQ(Conta("SELECT COUNT(*) " + r), 1);
    // One number checks three columns: 8 × 10000 + 9 × 100 + 12 = 80912.
    EXPECT_EQ(Conta("SELECT CODIGO_CLIENTE_1 * 10000 + CODIGO_CLIENTE_2 * 100 + CODIGO_CLIENTE_50 " + r), 80912);
    // Just the stores are taken over. Item 11's quantity of 5 for the first store stays behind,
    // and a column empty there is empty here too.
    EXPECT_EQ(Conta("SELECT COUNT(*) " + r + " AND QUANTIDADE_1 IS NULL AND CODIGO_CLIENTE_3 IS NULL"), 1);
    EXPECT_GT(Conta("SELECT ID_PEDIDO_DISTRIBUICAO_REDE " + r), 0);
    // Changed again: the row stays the one it has.
    ASSERT_TRUE(d.Q_Item_Pedido.Locate("SEQUENCIAL_ITEM_PEDIDO", Variant(seq)));
    d.Q_Item_Pedido.Edit();
    d.Q_Item_Pedido.FieldByName("QUANTIDADE").SetValue(Variant(4));
    d.Q_Item_Pedido.FieldByName("VALOR_TOTAL").SetValue(Variant(40));
    EXPECT_NO_THROW(d.Q_Item_Pedido.Post());
    // The total follows the difference, not the sum: the item's 30 becomes 40, so the header
    // stands at 40 over the start and not 70.
    EXPECT_DOUBLE_EQ(Cab().FieldByName("VALOR_TOTAL").AsFloat(), total + 40);
    EXPECT_EQ(Conta("SELECT COUNT(*) " + r), 1);
    FechaDialogo(d);
  });
  // Without stores elsewhere in the order the new row has none.
  Exec("DELETE FROM ORVEX_VEN.PEDIDO_DISTRIBUICAO_REDE WHERE SEQUENCIAL_ITEM_PEDIDO IN "
       "(SELECT SEQUENCIAL_ITEM_PEDIDO FROM ORVEX_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO = 1)");
  Exec("UPDATE ORVEX_VEN.PEDIDO SET DISTRIBUICAO_REDE = 1 WHERE SEQUENCIAL_PEDIDO = 2");
  Altera(101, [&](TF_DigitacaoPedidoDetalhe& d) {
    // This runs with the form already open, so no store row is left to copy from when the item is
    // posted.
    Exec("DELETE FROM ORVEX_VEN.PEDIDO_DISTRIBUICAO_REDE");
    Dialogo(d);
    NovoItem(d, 1010, 10, 1, 10);
    int seq = d.Q_Item_Pedido.FieldByName("SEQUENCIAL_ITEM_PEDIDO").AsInteger();
    EXPECT_NO_THROW(d.Q_Item_Pedido.Post());
    // A store row is still written for the new item; it just has no customer in it.
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM ORVEX_VEN.PEDIDO_DISTRIBUICAO_REDE WHERE CODIGO_CLIENTE_1 IS NULL AND "
                    "SEQUENCIAL_ITEM_PEDIDO = " + std::to_string(seq)),
              1);
    FechaDialogo(d);
  });
}

// The minimum price of every row, asked on the row's table and line, shown
// in the grid and stored nowhere.
TEST_F(ItemGravacaoDb, MinimumPricesAreShownPerRowOnTheRowsOwnTableAndLine) {
  Exec("INSERT INTO ORVEX_VEN.TABELA_PRECO (SEQUENCIAL_TABELA_PRECO, NUMERO_TABELA, DESCRICAO, VARIACAO_UNIDADE_VENDIDA) "
       "VALUES (2, 'T2', 'Tabela Dois', 1)");
  AddPedido(1, 100, {{"FECHADO", "0"}, {"SITUACAO", "'E'"}});
  AddPedido(2, 101, {{"FECHADO", "1"}, {"SITUACAO", "'E'"}});
  Item(11, 1, 10, 10, 9);
  Item(12, 1, 11, 4, 9, "SEQUENCIAL_TABELA_PRECO = 2");
  Item(21, 2, 10, 10, 9);
  // Minimum 1000 × table + 100 × line + forecast quantity.
  precoMinimo = [](const std::vector<Value>& a) {
    return 1000 * a.at(0).AsFloat() + 100 * a.at(6).AsFloat() + a.at(12).AsFloat() + 0.5;
  };
  Altera(100, [&](TF_DigitacaoPedidoDetalhe& d) {
    TcxGridColumn* minimo = d.viewItens->ColumnByName("cxGridItensDBTVPRECO_MINIMO");
    ASSERT_EQ(d.viewItens->RecordCount(), 2);
    // Table 1, line 1, 5 units of 2 kg; table 2, line 2, 4 units of 1 kg.
    EXPECT_EQ(d.viewItens->DisplayText(0, minimo), "1.105,5000");
    EXPECT_EQ(d.viewItens->DisplayText(1, minimo), "2.204,5000");
    EXPECT_EQ(d.Q_Item_Pedido.FieldByName("PRECO_MINIMO").AsString(), "0,0000");  // the row as read
    // The prices must not count as changes, or merely opening the form would leave rows waiting to
    // be written.
    EXPECT_FALSE(d.Q_Item_Pedido.UpdatesPending());
    // Reopened, the rows show the database's text until they are priced again.
    consultas.clear();
    // With the handler gone, reopening no longer triggers the pricing, so the explicit call below
    // is the sole source of the lookups counted.
    d.Q_Item_Pedido.AfterOpen = nullptr;
    d.Q_Item_Pedido.Close();
    d.Q_Item_Pedido.Open();
    EXPECT_EQ(d.viewItens->DisplayText(0, minimo), "0,0000");
    d.CalculaPrecoMinimoItens();
    // One lookup per row, in row order; the ASSERT also guards the indexes that follow.
    ASSERT_EQ(consultas.size(), 2u);
    EXPECT_EQ(consultas[1][1].AsInteger(), 11);  // the row's product
    EXPECT_EQ(consultas[1][13].AsInteger(), 12);  // and key
    EXPECT_EQ(consultas[0][11].AsFloat(), 0);  // weight
    EXPECT_EQ(d.viewItens->DisplayText(1, minimo), "2.204,5000");
  });
  // A closed order keeps what it shows.
  consultas.clear();
  Altera(101, [&](TF_DigitacaoPedidoDetalhe& d) {
    // Opening a closed order asks for no price at all, and the grid keeps the value that was read.
    EXPECT_TRUE(consultas.empty());
    EXPECT_EQ(d.viewItens->DisplayText(0, d.viewItens->ColumnByName("cxGridItensDBTVPRECO_MINIMO")), "0,0000");
  });
}

// The mix's remainder follows the items also after the header was saved.
TEST_F(ItemGravacaoDb, TheMixRemainderIsWrittenWhenTheItemsAreReadAgainAfterASave) {
  Exec("UPDATE ORVEX_VEN.TABELA_PRECO SET TIPO_QTDE_NEGOCIADA = 'P', VARIACAO_UNIDADE_VENDIDA = 1");
  AddPedido(1, 100, {{"FECHADO", "0"}, {"SITUACAO", "'E'"}, {"QUANTIDADE_PREVISTA", "40"}});
  // The forecast of 40 less these 15 units leaves 25; once item 13 is gone, 40 − 5 leaves 35.
  Item(11, 1, 10, 10, 9);  // 5 units
  Item(13, 1, 10, 20, 9);  // 10 units
  Altera(100, [&](TF_DigitacaoPedidoDetalhe& d) {
    ASSERT_TRUE(lista->vExibirQtdeNegociadaMixProduto);
    EXPECT_DOUBLE_EQ(Cab().FieldByName("RESTANTE_MIX_PRODUTO").AsFloat(), 25);
    d.Grava();
    // The save leaves the header in browse state, where a field cannot simply be assigned. Reading
    // the items again must still bring the remainder up to date.
    ASSERT_EQ(Cab().State(), db::dsBrowse);
    Exec("DELETE FROM ORVEX_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_ITEM_PEDIDO = 13");
    // The delete went past the dataset, so it has to be reopened to notice, and that reopening is
    // what recalculates the remainder.
    d.Q_Item_Pedido.Close();
    d.Q_Item_Pedido.Open();
    EXPECT_DOUBLE_EQ(Cab().FieldByName("RESTANTE_MIX_PRODUTO").AsFloat(), 35);
  });
}

// "&Calcular" with the mix: the forecast completed on Yes, every item
// repriced at its minimum on the header's table and its own line.
TEST_F(ItemGravacaoDb, CalcularRepricesEachItemOnItsOwnLineAtTheHeadersTable) {
  Exec("UPDATE ORVEX_VEN.TABELA_PRECO SET TIPO_QTDE_NEGOCIADA = 'P', VARIACAO_UNIDADE_VENDIDA = 1");
  Exec("INSERT INTO ORVEX_VEN.TABELA_PRECO (SEQUENCIAL_TABELA_PRECO, NUMERO_TABELA, DESCRICAO) VALUES (2, 'T2', 'Dois')");
  AddPedido(1, 100, {{"FECHADO", "0"}, {"SITUACAO", "'E'"}, {"QUANTIDADE_PREVISTA", "40"}});
  Item(11, 1, 10, 10, 9);                                   // 5 units
  Item(12, 1, 11, 4, 9, "SEQUENCIAL_TABELA_PRECO = 2");     // 4 units, a table of its own
  Item(13, 1, 10, 20, 9);                                   // 10 units, no minimum: kept
  precoMinimo = [](const std::vector<Value>& a) {
    // A minimum of 0 stands for no price found; item 13 must then keep the 9 it has.
    if (a.at(13).AsInteger() == 13) return 0.0;
    return 1000 * a.at(0).AsFloat() + 100 * a.at(6).AsFloat() + a.at(12).AsFloat();
  };
  // These two answers are to be stored on each repriced item, as the checks on item 12 at the end
  // show.
  preco["PRECO_MINIMO_TABELA"] = 7;
  preco["PESO_MINIMO_NEGOCIADO"] = 3;
  const std::string pergunta =
      "ATENÇÃO! A Quantidade Prevista Negociada não foi atingida. Deseja atualizar a quantidade prevista e "
      "prosseguir?\r\n(Obs: O Valor Unitário Mínimo será calculado com base na nova quantidade prevista).";
  Altera(100, [&](TF_DigitacaoPedidoDetalhe& d) {
    ASSERT_TRUE(lista->vExibirQtdeNegociadaMixProduto);
    ASSERT_TRUE(d.btnCalcular->Enabled());
    EXPECT_DOUBLE_EQ(Cab().FieldByName("RESTANTE_MIX_PRODUTO").AsFloat(), 21);  // 40 − 19
    // Answering No stops before any price is asked: no lookup is made, and item 11 keeps its 9.
    dialogs.Expect(pergunta, mrNo);
    consultas.clear();
    UserClick(d.btnCalcular);
    EXPECT_TRUE(consultas.empty());
    EXPECT_EQ(Item(11, "VALOR_UNITARIO"), "9");
    dialogs.Expect(pergunta, mrYes);
    UserClick(d.btnCalcular);
    // Yes brings the forecast down from 40 to what the items hold, 5 + 4 + 10 = 19, and the
    // repricing then uses that figure.
    EXPECT_DOUBLE_EQ(Cab().FieldByName("QUANTIDADE_PREVISTA").AsFloat(), 19);
    ASSERT_EQ(consultas.size(), 3u + 3u);  // the repricing, then the reopened list's minimum prices
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(consultas[i][0].AsInteger(), 1) << i;      // the header's table, also for item 12
      EXPECT_DOUBLE_EQ(consultas[i][12].AsFloat(), 19) << i;  // the items' total
    }
    // The line still comes from the item's product, while the table is the header's; that is why
    // item 12 ends at 1000 + 200 + 19 = 1219 and not at 2219.
    EXPECT_EQ(consultas[1][6].AsInteger(), 2);  // item 12's own line
  });
  // Read after the form has closed, so these are the values that stayed in the database and not
  // what the grid showed.
  EXPECT_EQ(Item(11, "VALOR_UNITARIO"), "1119");  // table 1, line 1, 19
  EXPECT_EQ(Item(12, "VALOR_UNITARIO"), "1219");  // table 1, line 2
  EXPECT_EQ(Item(12, "VALOR_UNITARIO_MINIMO"), "1219");
  EXPECT_EQ(Item(12, "VALOR_UNITARIO_TABELA"), "7");
  EXPECT_EQ(Item(12, "PESO_MINIMO_NEGOCIADO"), "3");
  EXPECT_EQ(Item(13, "VALOR_UNITARIO"), "9");
  EXPECT_EQ(Stored(1, "QUANTIDADE_PREVISTA"), "19");
}

}  // namespace
}  // namespace orvex::testing_pedidos
