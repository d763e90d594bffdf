// The item dialog's lookups: the product and FIFO-campaign searches, the
// campaign exit, the price-table combo with its checks, the commission the
// product brings, the customer's product code, and the commercial stock and
// sales quota shown beside the quantity.
#include <cmath>

#include "core/u_orvex_db.h"
#include "core/u_orvex_forms.h"
#include "forms/pesquisaglobal.h"
#include "orders/campos_dataset.h"
#include "orders/u_digitacaopedido.h"
#include "orders/u_digitacaopedidodetalhe.h"
#include "orders/u_digitacaopedidodetalheproduto.h"
#include "platform/base/datetime.h"
#include "platform/base/exception.h"
#include "platform/base/format.h"
#include "platform/base/text.h"
#include "platform/ui/application.h"
#include "platform/ui/dialogs.h"

namespace orvex {

using namespace ui;
using namespace campos;

namespace {

// A key of the header written into a search text (keys are whole numbers).
std::string Chave(db::Dataset& d, const std::string& campo) {
  // Rounding to a whole number before printing keeps the SQL text free of decimals: a key held as
  // 1234.0 is written 1234, whereas to_string on the double would give 1234.000000.
  return std::to_string(static_cast<long long>(std::llround(Num(d, campo))));
}

// The product of the item as a search text's literal, its quotes doubled.
std::string LiteralTexto(const std::string& texto) { return QuotedStr(texto); }

// The header's issue date as the search texts write it: through TO_DATE
// with the format spelled out, whatever the session's date format.
std::string LiteralData(db::Dataset& d, const std::string& campo) {
  Variant v = Valor(d, campo);
  // The unquoted word NULL keeps the statement valid when the date is empty. In SqlCampanha the
  // BETWEEN test on NULL is then not true for any campaign, so the list comes back empty.
  if (Nulo(v)) return "NULL";
  // Only day, month and year are written, so the time of day is dropped and the database compares
  // midnight of that day.
  return "TO_DATE('" + FormatDateTime("dd/mm/yyyy", v.AsDateTime()) + "', 'DD/MM/YYYY')";
}

// Common door to the shared search dialog. The resultado and campo arguments are column positions
// in the given SELECT, counted from 1: B_ProdutoClick passes 2 because the code is its second
// column, B_CampanhaClick passes 1 because the ID is its first.
Variant Pesquisa(const std::string& sql, int resultado, int campo, int operador, pgStyle estilo) {
  // Without a search dialog the result is the same null that the callers take as nothing chosen,
  // so they leave the item as it is.
  if (!F_PesquisaGlobal5) return Variant::Null();
  return F_PesquisaGlobal5->Open(sql, resultado, campo, operador, estilo, "");
}

// The stock figures of both groups: volumes, quantity and unit.
void FigurasEstoque(TF_DigitacaoPedidoDetalheProduto& dlg, TGroupBox* grupo, db::DataSource& fonte,
                    const char* prefixo, const char* volumes) {
  struct Figura {
    const char* rotulo;
    const char* campo;
    int left;
  };
  // Only the first field differs between the two groups, which is why it comes in as a parameter.
  // The unit has an empty label, so it gets no caption.
  const Figura figuras[] = {{"Volumes", volumes, 6}, {"Quantidade", "DISPONIVEL_PESO", 110}, {"", "UNIDADE_MEDIDA", 220}};
  for (const Figura& f : figuras) {
    if (*f.rotulo) {
      // The prefix keeps component names apart, since both groups show DISPONIVEL_PESO:
      // lblEstoqueDISPONIVEL_PESO in one and lblCotaDISPONIVEL_PESO in the other.
      auto* l = Make<TLabel>(&dlg, grupo, std::string("lbl") + prefixo + f.campo);
      l->SetCaption(f.rotulo);
      l->SetBounds(f.left, 16, 50, 13);
    }
    auto* t = Make<TDBText>(&dlg, grupo, std::string("txt") + prefixo + f.campo);
    t->SetDataSource(&fonte);
    t->SetDataField(f.campo);
    // A labelled figure starts 54 pixels after its label, so the volumes stand at 6 + 54 = 60 and
    // the quantity at 110 + 54 = 164. The unit has no label and stays at 220.
    t->SetBounds(f.left + (*f.rotulo ? 54 : 0), 16, 50, 13);
  }
}

}  // namespace

// Builds the controls and the fixed SQL that the methods below depend on, so it has to run before
// any of them opens a query or touches the combo. The panel, group boxes, buttons and edits it
// uses as parents or gives handlers to must already exist.
void TF_DigitacaoPedidoDetalheProduto::CriaPesquisas() {
  cmbTabelaPreco = Make<TDBLookupComboBox>(this, pnlTabelaPreco, "cmbTabelaPreco");
  cmbTabelaPreco->SetBounds(100, 2, 300, 21);
  // The combo has two sources: DS_Item receives the chosen key in the item's row, while
  // DS_TabelaPreco supplies the rows of the list that AbreTabelasPreco fills.
  cmbTabelaPreco->SetDataSource(&DS_Item);
  cmbTabelaPreco->SetDataField("SEQUENCIAL_TABELA_PRECO");
  DS_TabelaPreco.SetDataSet(&Q_TabelaPreco);
  cmbTabelaPreco->SetListSource(&DS_TabelaPreco);
  cmbTabelaPreco->KeyField = "SEQUENCIAL_TABELA_PRECO";
  cmbTabelaPreco->ListField = "DESCRICAO";
  cmbTabelaPreco->OnCloseUp = [this](TObject* s) { cmbTabelaPrecoCloseUp(s); };
  cmbTabelaPreco->OnExit = [this](TObject* s) { cmbTabelaPrecoExit(s); };

  // The outer join on TIPO_COMISSAO keeps the row when the agent has no commission type, with
  // COMPOSICAO null. The other joins are inner, so an order without category, agent or company
  // parameters returns no row. CONFIG_ORVEX is not joined to anything and multiplies the result by
  // its own row count.
  Linhas(Q_Comissao.SQL(),
         {"SELECT /*PRG# 271*/ C.UTILIZA_COMISSAO_PEDIDO, R.ID_TIPO_COMISSAO, T.COMPOSICAO,",
          "       NVL(PA.ALTERA_COMISSAO_ITEM_PEDIDO, 0) ALTERA_COMISSAO_ITEM_PEDIDO",
          "  FROM ORVEX.CONFIG_ORVEX C, ORVEX_VEN.PEDIDO P, ORVEX_VEN.CATEGORIA_PEDIDO CP,",
          "       ORVEX_FIN.REPRESENTANTE R, ORVEX_FIN.TIPO_COMISSAO T, ORVEX_VEN.PARAMETROS PA",
          " WHERE P.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO",
          "   AND CP.SEQUENCIAL_CATEGORIA_PEDIDO = P.SEQUENCIAL_CATEGORIA_PEDIDO",
          "   AND R.CODIGO_REPRESENTANTE = P.CODIGO_REPRESENTANTE",
          "   AND T.CODIGO_TIPO_COMISSAO(+) = R.ID_TIPO_COMISSAO",
          "   AND PA.CODIGO_EMPRESA = P.CODIGO_EMPRESA"});
  Q_Comissao.ParamByName("SEQUENCIAL_PEDIDO").SetDataType(db::FieldType::Float);
  // The newest order comes first, and ProdutoClienteAnterior reads only that first row. The order
  // being edited is left out, and so are items without a customer code, so a row found here has a
  // code to offer.
  Linhas(Q_CodigoProdutoClienteAnterior.SQL(),
         {"SELECT /*PRG# 271*/ I.CODIGO_PRODUTO_CLIENTE",
          "  FROM ORVEX_VEN.ITEM_PEDIDO I, ORVEX_VEN.PRODUTO PR, ORVEX_VEN.PEDIDO P",
          " WHERE PR.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO",
          "   AND P.SEQUENCIAL_PEDIDO = I.SEQUENCIAL_PEDIDO",
          "   AND PR.CODIGO_PRODUTO = :CODIGO_PRODUTO",
          "   AND P.CODIGO_CLIENTE = :CODIGO_CLIENTE",
          "   AND P.CODIGO_EMPRESA = :CODIGO_EMPRESA",
          "   AND P.SEQUENCIAL_PEDIDO <> :SEQUENCIAL_PEDIDO",
          "   AND I.CODIGO_PRODUTO_CLIENTE IS NOT NULL",
          " ORDER BY I.SEQUENCIAL_PEDIDO DESC, I.SEQUENCIAL_ITEM_PEDIDO DESC"});

  // The commercial stock by the version of the stock the company runs, and
  // the sales quota; both read at every refresh.
  Linhas(Q_Disponibilidade.SQL(),
         {"SELECT /*PRG# 271*/ TMP.DISPONIVEL, TMP.DISPONIVEL * NVL(P.PESO_LIQUIDO, 0) DISPONIVEL_PESO,",
          "       NVL(P.CODIGO_UNIDADE_PESO, P.CODIGO_UNIDADE_MEDIDA) UNIDADE_MEDIDA",
          "  FROM (SELECT ORVEX_VEN.PKG_DISPONIBILIDADE_PRODUTO.ESTOQUE_DISPONIVEL_COTA(:p_codigo_empresa,",
          "               :p_sequencial_produto, :p_sequencial_regiao_venda, :p_sequencial_setor_venda, :p_data,",
          "               :p_id_campanha_fifo) DISPONIVEL FROM DUAL) TMP, ORVEX_VEN.PRODUTO P",
          " WHERE P.SEQUENCIAL_PRODUTO = :p_sequencial_produto"});
  // The types are declared once here because AbreDisponibilidade only assigns values, some of
  // which may be null, as with an item that has no campaign.
  for (const char* p : {"p_codigo_empresa", "p_sequencial_produto", "p_sequencial_regiao_venda",
                        "p_sequencial_setor_venda", "p_id_campanha_fifo"})
    Q_Disponibilidade.ParamByName(p).SetDataType(db::FieldType::Float);
  Q_Disponibilidade.ParamByName("p_data").SetDataType(db::FieldType::DateTime);
  // Shared by both queries, whose columns differ: the stock has DISPONIVEL_CAIXA, the quota has
  // DISPONIVEL. FindField with a null test lets one function serve both. The format gives a
  // thousands separator and three decimals, so 1234.5 reads as 1,234.500 where comma and point are
  // the separators.
  auto formatos = [](db::Dataset& d) {
    for (const char* c : {"DISPONIVEL_CAIXA", "DISPONIVEL", "DISPONIVEL_PESO"})
      if (db::Field* f = d.FindField(c)) f->DisplayFormat = ",0.000";
  };
  // The format is applied after each opening, because Estoque_Vendas may replace the SQL of the
  // stock query between one opening and the next.
  Q_Disponibilidade.AfterOpen = formatos;
  Q_Estoque_venda.AfterOpen = formatos;
  DS_Disponibilidade.SetDataSet(&Q_Disponibilidade);
  DS_Estoque_venda.SetDataSet(&Q_Estoque_venda);
  FigurasEstoque(*this, gbEstoqueVirtual, DS_Estoque_venda, "Estoque", "DISPONIVEL_CAIXA");
  FigurasEstoque(*this, gbEstoqueDisponibilidade, DS_Disponibilidade, "Cota", "DISPONIVEL");
  btnAtualizaEstoque = Make<TSpeedButton>(this, gbEstoqueVirtual, "btnAtualizaEstoque");
  btnAtualizaCota = Make<TSpeedButton>(this, gbEstoqueDisponibilidade, "btnAtualizaCota");
  for (TSpeedButton* b : {btnAtualizaEstoque, btnAtualizaCota}) {
    b->SetHint("Atualizar Situação do Cliente");
    b->SetCaption("↻");
    b->SetBounds(274, 12, 22, 22);
  }
  // With a product code in the box, Estoque_Vendas rebuilds the statement, binds the current
  // values and opens it. With an empty box the last line reopens the previous statement with its
  // previous parameters, provided one has been set.
  btnAtualizaEstoque->OnClick = [this](TObject*) {
    Q_Estoque_venda.Close();
    if (!Trim(Codigo_Produto->Text()).empty()) Estoque_Vendas(Trim(Codigo_Produto->Text()));
    if (!Q_Estoque_venda.SQL().Text().empty() && !Q_Estoque_venda.Active()) Q_Estoque_venda.Open();
  };
  // Reopens with the parameters left by the last AbreDisponibilidade. A product or campaign
  // changed since then counts only after that method has run again.
  btnAtualizaCota->OnClick = [this](TObject*) {
    Q_Disponibilidade.Close();
    Q_Disponibilidade.Open();
  };

  B_Produto->OnClick = [this](TObject* s) { B_ProdutoClick(s); };
  B_Campanha->OnClick = [this](TObject* s) { B_CampanhaClick(s); };
  edtI_CamanhaFIFO->OnExit = [this](TObject* s) { edtI_CamanhaFIFOExit(s); };
  // F3 goes through the button's Click, so key and mouse share one path, including the Enabled
  // test at the top of B_ProdutoClick.
  Codigo_Produto->OnKeyDown = [this](TObject*, uint16_t& key, TShiftState) {
    if (key == VK_F3) B_Produto->Click();
  };
  edtI_CamanhaFIFO->OnKeyDown = [this](TObject*, uint16_t& key, TShiftState) {
    if (key == VK_F3) B_Campanha->Click();
  };
}

// ---------------------------------------------------------------- product

std::string TF_DigitacaoPedidoDetalheProduto::SqlProduto() {
  // Lists products of the lines the header's agent sells that have a price in the table held in
  // vSequencialTabelaPreco. That field must be current before the call; TrocaTabela updates it
  // when the clerk picks another table.
  db::Query& cab = Cabecalho();
  std::string sql =
      "SELECT /*PRG# 271*/ SUBSTR(P.DESCRICAO, 1, 70) \"Descrição\", P.CODIGO_PRODUTO \"Código\"\n"
      "  FROM ORVEX_VEN.PRODUTO P, ORVEX_VEN.LINHA_REPRESENTANTE L, ORVEX_VEN.ITEM_PRECO IP\n"
      " WHERE L.SEQUENCIAL_LINHA = P.SEQUENCIAL_LINHA\n"
      "   AND L.CODIGO_REPRESENTANTE = " + Chave(cab, "CODIGO_REPRESENTANTE") + "\n"
      "   AND IP.SEQUENCIAL_PRODUTO = P.SEQUENCIAL_PRODUTO\n"
      "   AND IP.SEQUENCIAL_TABELA_PRECO = " + std::to_string(std::llround(vSequencialTabelaPreco)) + "\n";
  // In a table of type CO the prices are kept by payment condition. Without this filter the list
  // would also offer products priced only for conditions other than the order's.
  if (Txt(cab, "TIPO_PRECO") == "CO")
    sql += "   AND IP.SEQUENCIAL_CONDICAO_PAGAMENTO = " + Chave(cab, "SEQUENCIAL_CONDICAO_PAGAMENTO") + "\n";
  // An order tied to a returned note may only take products whose material appears among that
  // entry note's items. Zero or a negative number means there is no such note, and the filter is
  // left out.
  if (Num(cab, "NOTA_DEVOLUCAO") > 0)
    sql += "   AND P.CODIGO_MATERIAL IN (SELECT M.CODIGO_MATERIAL FROM ORVEX_MAT.ITEM_ENTRADA IE, ORVEX_MAT.MATERIAL M\n"
           "                              WHERE M.CODIGO_MATERIAL = IE.CODIGO_MATERIAL\n"
           "                                AND IE.SEQUENCIAL_NOTA_ENTRADA = " + Chave(cab, "NOTA_DEVOLUCAO") + ")\n";
  // A product can match several price rows, for instance one for each payment condition. Grouping
  // by the two selected columns brings it back to one line.
  sql += " GROUP BY SUBSTR(P.DESCRICAO, 1, 70), P.CODIGO_PRODUTO\n ORDER BY SUBSTR(P.DESCRICAO, 1, 70)";
  return sql;
}

void TF_DigitacaoPedidoDetalheProduto::B_ProdutoClick(TObject*) {
  if (!B_Produto->Enabled()) return;
  // Focus moves to the code box before the dialog opens, so that the clerk returns to the field
  // being filled, whether a code is chosen or not.
  if (Codigo_Produto->CanFocus()) Codigo_Produto->SetFocus();
  Variant v = Pesquisa(SqlProduto(), 2, 1, 3, pgWordSearch);
  if (v.IsNull()) return;
  db::Query& item = Item();
  // The item may be only browsed at this point, and a field can be written only in edit or insert
  // state.
  if (!Editando(item)) item.Edit();
  item.FieldByName("CODIGO_PRODUTO").SetValue(v);
  // Writing the field from code does not raise the box's exit event, so it is called by hand. A
  // product picked from the list then goes through the same steps as a typed one.
  Codigo_ProdutoExit(Codigo_Produto);
}

// The agent's line, the shipping-mode rights and what a product of
// classification 'CCO' shows.
bool TF_DigitacaoPedidoDetalheProduto::PermiteAlterarFormaExpedicao() {
  // Decides at two levels. The company parameter is looked at first; the order's own flag counts
  // only when the company does not restrict the shipping mode.
  db::Query& cab = Cabecalho();
  Variant bloqueia = RetornaCampo("ORVEX_VEN.PARAMETROS", "NVL(BLOQUEIA_FORMA_EXPEDICAO, 0)", "CODIGO_EMPRESA", "",
                                  Valor(cab, "CODIGO_EMPRESA"));
  // With the restriction on, only users listed for this company may change the mode, and the
  // header flag is not consulted. USER is the name of the database session; both sides are put in
  // upper case so that letter case does not matter.
  if (Num(bloqueia) == 1) {
    db::Query q("Data_Base");
    Linhas(q.SQL(), {"SELECT /*PRG# 271*/ 1 FROM ORVEX_VEN.USUARIO_FORMA_EXPEDICAO",
                     " WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA", "   AND UPPER(USUARIO) = UPPER(USER)"});
    q.ParamByName("CODIGO_EMPRESA").SetValue(Valor(cab, "CODIGO_EMPRESA"));
    q.Open();
    return !q.IsEmpty();
  }
  return Num(cab, "BLOQUEIA_FORMA_EXPEDICAO") == 0;
}

void TF_DigitacaoPedidoDetalheProduto::MostraDestinoAbate(bool visivel) {
  // These controls start as null pointers in the class, so the test lets the method run before
  // they have been created.
  for (TControl* c : std::initializer_list<TControl*>{lblDestinoAbate, dbedtDestinoAbate, btnDestinoAbate,
                                                      txtDestinoAbate})
    if (c) c->SetVisible(visivel);
}

// The order re-invoices a returned one.
bool TF_DigitacaoPedidoDetalheProduto::Refaturamento() {
  db::Query q("Data_Base");
  Linhas(q.SQL(), {"SELECT /*PRG# 271*/ 1 FROM ORVEX_VEN.DEVOLUCAO_PEDIDO_REFATURADO R, ORVEX_VEN.DEVOLUCAO_PEDIDO D",
                   " WHERE D.ID_DEVOLUCAO_PEDIDO = R.ID_DEVOLUCAO_PEDIDO",
                   "   AND R.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO"});
  // A header that has no key yet binds null, which equals no row, so the answer is false.
  q.ParamByName("SEQUENCIAL_PEDIDO").SetValue(Valor(Cabecalho(), "SEQUENCIAL_PEDIDO"));
  q.Open();
  return !q.IsEmpty();
}

// An order that may no longer be changed leaves the tabs and the tool bar
// read-only; the exit stays.
void TF_DigitacaoPedidoDetalheProduto::HabilitaAlteracao() {
  // The detail form must exist, as its alterarPedido answer drives each of the four areas.
  // Controls switched on or off individually before this call may be overwritten by it.
  TF_DigitacaoPedidoDetalhe& detalhe = *F_DigitacaoPedidoDetalhe;
  HabilitaControles(TabSheet2, detalhe.alterarPedido());
  HabilitaControles(TabSheet3, detalhe.alterarPedido());
  HabilitaControles(Panel_ToolBar, detalhe.alterarPedido());
  HabilitaControles(tabObs, detalhe.alterarPedido());
  // Has to follow the tool bar step, which would otherwise leave the clerk of a locked order
  // without a way out.
  B_Sair->SetEnabled(true);
  // Comes last for the same reason: HabilitaControles could enable this group again. While the
  // returned-note panel is showing, the group stays disabled even if the order may be changed.
  if (detalhe.pnlNotaDevolucao->Visible()) AdrockDBRadioGroup2->SetEnabled(false);
}

// ------------------------------------------------------------- commission

void TF_DigitacaoPedidoDetalheProduto::AbreComissao() {
  // Closing first forces a new read, so the rights and the commission type belong to the header's
  // present order.
  Q_Comissao.Close();
  Q_Comissao.ParamByName("SEQUENCIAL_PEDIDO").SetValue(Valor(Cabecalho(), "SEQUENCIAL_PEDIDO"));
  Q_Comissao.Open();
}

void TF_DigitacaoPedidoDetalheProduto::PosicionaComissao() {
  // One row lower when the discount sits above it.
  bool desconto = DBEdit5->Visible();
  // The edit moves 25 pixels, from 174 to 199, and the two labels move with it, keeping their
  // offset of 4: 178 and 203.
  DBEdit1->SetTop(desconto ? 199 : 174);
  Label9->SetTop(desconto ? 203 : 178);
  Label12->SetTop(desconto ? 203 : 178);
  for (TControl* c : std::initializer_list<TControl*>{DBEdit1, Label9, Label12}) c->SetVisible(true);
}

void TF_DigitacaoPedidoDetalheProduto::ComissaoDoProduto() {
  db::Query& item = Item();
  AbreComissao();
  if (!Q_Parametro_Funcionario.Active()) Q_Parametro_Funcionario.Open();
  // Two rights are needed together: the company lets items carry their own commission and this
  // employee may see it. If either is missing, the item and the commission controls are left
  // untouched.
  if (Num(Q_Comissao, "ALTERA_COMISSAO_ITEM_PEDIDO") != 1 ||
      Num(Q_Parametro_Funcionario, "PERMITE_VISUALIZAR_COMISSAO") != 1)
    return;
  // The rate is worked out in the database from order, product and price table. The item's
  // SEQUENCIAL_TABELA_PRECO and CODIGO_PRODUTO must therefore be filled before this runs.
  db::Query q("Data_Base");
  Linhas(q.SQL(), {"Select /*PRG# 271*/ orvex_ven.pkg_pedido.comissao(:sequencial_pedido,p.sequencial_produto, "
                   ":sequencial_tabela_preco) Comissao ",
                   "  from orvex_ven.produto p", " where p.codigo_produto = :codigo_produto"});
  q.ParamByName("sequencial_pedido").SetValue(Valor(Cabecalho(), "SEQUENCIAL_PEDIDO"));
  q.ParamByName("sequencial_tabela_preco").SetValue(Valor(item, "SEQUENCIAL_TABELA_PRECO"));
  q.ParamByName("codigo_produto").SetValue(Valor(item, "CODIGO_PRODUTO"));
  q.Open();
  // No row means the product code is unknown; the commission is then null instead of a read from
  // an empty result.
  Variant comissao = q.IsEmpty() ? Variant::Null() : Valor(q, "COMISSAO");
  if (!Editando(item)) item.Edit();
  // The product's rate is written only to a new item or to one with no commission. A stored item
  // holding 3 keeps its 3 even if the package now returns 5. The edit state entered just above
  // does not disturb the test, because a new item is already in insert state.
  if (item.State() == db::dsInsert || Nulo(item, "COMISSAO")) {
    item.FieldByName("COMISSAO").SetValue(comissao);
    OldComissao = Num(comissao);
  } else {
    OldComissao = Num(comissao);
  }
  PosicionaComissao();
}

// ---------------------------------------------------- customer's product

void TF_DigitacaoPedidoDetalheProduto::ProdutoClienteAnterior() {
  db::Query& item = Item();
  db::Query& cab = Cabecalho();
  // Acts only when the setting asks for purchase-order data, a product has been entered and the
  // customer's code is still blank, so a code typed by the clerk is not replaced.
  if (F_DigitacaoPedidoDetalhe->vExigeInfPedidoCompraXML != 1 || Trim(Codigo_Produto->Text()).empty() ||
      !Trim(edtCodigoProdutoCliente->Text()).empty())
    return;
  db::Query& q = Q_CodigoProdutoClienteAnterior;
  q.Close();
  q.ParamByName("CODIGO_PRODUTO").SetValue(Valor(item, "CODIGO_PRODUTO"));
  q.ParamByName("CODIGO_CLIENTE").SetValue(Valor(cab, "CODIGO_CLIENTE"));
  q.ParamByName("CODIGO_EMPRESA").SetValue(Valor(cab, "CODIGO_EMPRESA"));
  q.ParamByName("SEQUENCIAL_PEDIDO").SetValue(Valor(cab, "SEQUENCIAL_PEDIDO"));
  q.Open();
  // With no earlier order the field is left blank. Unlike B_ProdutoClick, this method does not
  // enter edit state, so the caller must have the item in edit or insert already.
  if (!q.IsEmpty()) item.FieldByName("CODIGO_PRODUTO_CLIENTE").SetValue(Valor(q, "CODIGO_PRODUTO_CLIENTE"));
}

// --------------------------------------------------------------- campaign

// Campaigns of the header's company and table number, in force at the
// issue date, holding the product and given to the header's agent.
void TF_DigitacaoPedidoDetalheProduto::MostraCampanhas() {
  db::Query& item = Item();
  db::Query& cab = Cabecalho();
  // Without a product no campaign can apply, so the panel is hidden without asking the database.
  if (Nulo(item, "CODIGO_PRODUTO")) {
    PnlItemPedidoCampanhaFIFO->SetVisible(false);
    return;
  }
  db::Query q("Data_Base");
  // A campaign has to satisfy all the joins at once: it holds the product, covers the table number
  // and lists the agent. The table number is the header's, not that of a table chosen for the
  // item.
  Linhas(q.SQL(), {"SELECT /*PRG# 271*/ C.ID_CAMPANHA_FIFO",
                   "  FROM ORVEX_VEN.CAMPANHA_FIFO C, ORVEX_VEN.CAMPANHA_FIFO_ITEM CI, ORVEX_VEN.PRODUTO P,",
                   "       ORVEX_VEN.CAMPANHA_FIFO_TABELA_PRECO CT, ORVEX_VEN.TABELA_PRECO T,",
                   "       ORVEX_VEN.CAMPANHA_FIFO_REPRESENTANTE CR, ORVEX_FIN.REPRESENTANTE R, ORVEX_VEN.ENTIDADE E",
                   " WHERE C.CODIGO_EMPRESA = :CODIGO_EMPRESA",
                   "   AND :DATA_EMISSAO BETWEEN C.DATA_VIGENCIA_INICIAL AND C.DATA_VIGENCIA_FINAL",
                   "   AND CI.ID_CAMPANHA_FIFO = C.ID_CAMPANHA_FIFO",
                   "   AND P.SEQUENCIAL_PRODUTO = CI.SEQUENCIAL_PRODUTO",
                   "   AND P.CODIGO_PRODUTO = :CODIGO_PRODUTO",
                   "   AND CT.ID_CAMPANHA_FIFO = C.ID_CAMPANHA_FIFO",
                   "   AND T.SEQUENCIAL_TABELA_PRECO = CT.SEQUENCIAL_TABELA_PRECO",
                   "   AND T.NUMERO_TABELA = :NUMERO_TABELA",
                   "   AND CR.ID_CAMPANHA_FIFO = C.ID_CAMPANHA_FIFO",
                   "   AND R.CODIGO_REPRESENTANTE = CR.CODIGO_REPRESENTANTE",
                   "   AND E.ID_ENTIDADE = R.ID_ENTIDADE",
                   "   AND E.CODIGO_ENTIDADE = :CODIGO_ENTIDADE"});
  q.ParamByName("CODIGO_EMPRESA").SetValue(Valor(cab, "CODIGO_EMPRESA"));
  q.ParamByName("DATA_EMISSAO").SetDataType(db::FieldType::DateTime);
  q.ParamByName("DATA_EMISSAO").SetValue(Valor(cab, "DATA_EMISSAO"));
  q.ParamByName("CODIGO_PRODUTO").SetValue(Valor(item, "CODIGO_PRODUTO"));
  q.ParamByName("NUMERO_TABELA").SetAsString(Txt(cab, "NUMERO_TABELA"));
  q.ParamByName("CODIGO_ENTIDADE").SetAsString(Txt(cab, "CODIGO_ENTIDADE_REPRESENTANTE"));
  q.Open();
  if (!q.IsEmpty()) {
    // The panel is shown before the focus test, since a control inside a hidden panel cannot take
    // focus.
    PnlItemPedidoCampanhaFIFO->SetVisible(true);
    if (edtI_CamanhaFIFO->CanFocus()) edtI_CamanhaFIFO->SetFocus();
  } else {
    PnlItemPedidoCampanhaFIFO->SetVisible(false);
    // A campaign left over from the product chosen before would otherwise stay on the item behind
    // a hidden panel. The null test avoids touching the record when there is nothing to clear.
    if (!Nulo(item, "ID_CAMPANHA_FIFO")) item.FieldByName("ID_CAMPANHA_FIFO").Clear();
  }
}

// The product code is written into the text as a quoted literal and the
// issue date through TO_DATE with its format: the search dialog takes a
// text only, and neither may change the statement.
std::string TF_DigitacaoPedidoDetalheProduto::SqlCampanha() {
  // EXISTS, rather than a join, keeps each campaign to one line. The conditions are product,
  // company and issue date, as in CampanhaVigente; price table and agent are tested only in
  // MostraCampanhas, which decides whether the panel appears.
  db::Query& cab = Cabecalho();
  return "SELECT /*PRG# 271*/ C.ID_CAMPANHA_FIFO \"Código\", C.DESCRICAO \"Descrição\",\n"
         "       C.DATA_VIGENCIA_INICIAL \"Vigência Inicial\", C.DATA_VIGENCIA_FINAL \"Vigência Final\"\n"
         "  FROM ORVEX_VEN.CAMPANHA_FIFO C\n"
         " WHERE EXISTS (SELECT 1 FROM ORVEX_VEN.CAMPANHA_FIFO_ITEM CI, ORVEX_VEN.PRODUTO P\n"
         "                WHERE CI.ID_CAMPANHA_FIFO = C.ID_CAMPANHA_FIFO\n"
         "                  AND P.SEQUENCIAL_PRODUTO = CI.SEQUENCIAL_PRODUTO\n"
         "                  AND P.CODIGO_PRODUTO = " + LiteralTexto(Txt(Item(), "CODIGO_PRODUTO")) + ")\n"
         "   AND " + LiteralData(cab, "DATA_EMISSAO") + " BETWEEN C.DATA_VIGENCIA_INICIAL AND C.DATA_VIGENCIA_FINAL\n"
         "   AND C.CODIGO_EMPRESA = " + Chave(cab, "CODIGO_EMPRESA") + "\n"
         " ORDER BY C.DATA_VIGENCIA_INICIAL DESC";
}

void TF_DigitacaoPedidoDetalheProduto::B_CampanhaClick(TObject*) {
  if (edtI_CamanhaFIFO->CanFocus()) edtI_CamanhaFIFO->SetFocus();
  Variant v;
  if (F_PesquisaGlobal5) {
    // The dialog is shared by all searches, so its caption is put back both after a normal return
    // and when the search throws. Otherwise the next product search would carry the campaign
    // title.
    F_PesquisaGlobal5->SetCaption("Pesquisa Campanha FIFO");
    try {
      v = Pesquisa(SqlCampanha(), 1, 2, 3, pgWordSearch);
    } catch (...) {
      F_PesquisaGlobal5->SetCaption("Pesquisa");
      throw;
    }
    F_PesquisaGlobal5->SetCaption("Pesquisa");
  }
  if (v.IsNull()) return;
  db::Query& item = Item();
  if (!Editando(item)) item.Edit();
  item.FieldByName("ID_CAMPANHA_FIFO").SetValue(v);
  // Runs the exit steps by hand so that the chosen campaign gets its date check, description,
  // price and quota just as a typed one does.
  edtI_CamanhaFIFOExit(edtI_CamanhaFIFO);
}

// Takes the campaign from the item and the product from the argument. False covers several cases:
// the issue date is outside the period or empty, the campaign belongs to another company, or the
// product is not in it.
bool TF_DigitacaoPedidoDetalheProduto::CampanhaVigente(const std::string& codigoProduto) {
  db::Query& cab = Cabecalho();
  db::Query q("Data_Base");
  Linhas(q.SQL(), {"SELECT /*PRG# 271*/ 1 FROM ORVEX_VEN.CAMPANHA_FIFO C, ORVEX_VEN.CAMPANHA_FIFO_ITEM CI,",
                   "       ORVEX_VEN.PRODUTO P",
                   " WHERE C.ID_CAMPANHA_FIFO = :ID_CAMPANHA_FIFO",
                   "   AND C.CODIGO_EMPRESA = :CODIGO_EMPRESA",
                   "   AND :DATA_EMISSAO BETWEEN C.DATA_VIGENCIA_INICIAL AND C.DATA_VIGENCIA_FINAL",
                   "   AND CI.ID_CAMPANHA_FIFO = C.ID_CAMPANHA_FIFO",
                   "   AND P.SEQUENCIAL_PRODUTO = CI.SEQUENCIAL_PRODUTO",
                   "   AND P.CODIGO_PRODUTO = :CODIGO_PRODUTO"});
  q.ParamByName("ID_CAMPANHA_FIFO").SetValue(Valor(Item(), "ID_CAMPANHA_FIFO"));
  q.ParamByName("CODIGO_EMPRESA").SetValue(Valor(cab, "CODIGO_EMPRESA"));
  q.ParamByName("DATA_EMISSAO").SetDataType(db::FieldType::DateTime);
  q.ParamByName("DATA_EMISSAO").SetValue(Valor(cab, "DATA_EMISSAO"));
  q.ParamByName("CODIGO_PRODUTO").SetAsString(codigoProduto);
  q.Open();
  return !q.IsEmpty();
}

void TF_DigitacaoPedidoDetalheProduto::edtI_CamanhaFIFOExit(TObject*) {
  db::Query& item = Item();
  // Puts the item in edit state before writing, and the steps after it rely on that.
  auto descricao = [&item](const Variant& v) {
    if (!Editando(item)) item.Edit();
    item.FieldByName("DESCRICAO_CAMPANHA").SetValue(v);
  };
  // Empty and zero both mean no campaign: the description is blanked and the unit price stays as
  // it is.
  if (Num(item, "ID_CAMPANHA_FIFO") != 0) {
    Variant d = RetornaCampo("ORVEX_VEN.CAMPANHA_FIFO", "DESCRICAO", "ID_CAMPANHA_FIFO", "",
                             Valor(item, "ID_CAMPANHA_FIFO"));
    // The description doubles as proof that the campaign exists: a null here is handled as not
    // found.
    if (!d.IsNull()) {
      if (!CampanhaVigente(Txt(item, "CODIGO_PRODUTO"))) {
        MessageBox("Data de vigência da campanha " + Txt(item, "ID_CAMPANHA_FIFO") +
                       " está fora da data de emissão deste pedido!",
                   "Atenção", MB_OK | MB_ICONWARNING);
        if (edtI_CamanhaFIFO->CanFocus()) edtI_CamanhaFIFO->SetFocus();
        // Abort leaves the handler at once, so neither the description nor the price of a refused
        // campaign is written, and the quota is not read again. Focus has to be set before it.
        Abort();
      }
      descricao(d);
      // Must follow the call above, which ensures edit state. An accepted campaign replaces the
      // unit price, including one typed by hand.
      item.FieldByName("VALOR_UNITARIO").SetValue(Variant(RetornaPrecoItem(Txt(item, "CODIGO_PRODUTO"))));
    } else if (edtI_CamanhaFIFO->CanFocus()) {
      // An unknown campaign is refused only while its box can take focus. If the handler is called
      // with the box hidden or disabled, this step is skipped and the code goes on to the quota.
      MessageBox("Não foi localizado Campanha. Por favor verifique.", "Atenção", MB_OK | MB_ICONWARNING);
      descricao(Variant(std::string()));
      edtI_CamanhaFIFO->SetFocus();
      Abort();
    }
  } else {
    descricao(Variant(std::string()));
  }
  // The campaign is one of the quota's parameters, so the figure is read again whether a campaign
  // was set or removed. A product sequence of zero means no product has been resolved yet.
  if (!Nulo(item, "CODIGO_PRODUTO") && sequencial_produto > 0) AbreDisponibilidade();
}

// ------------------------------------------------------------ price tables

void TF_DigitacaoPedidoDetalheProduto::AbreTabelasPreco() {
  db::Query& cab = Cabecalho();
  db::Query& item = Item();
  bool porQuantidade = Num(cab, "VARIACAO_UNIDADE_VENDIDA") == 1;
  // The detail form's statement is wrapped as a subquery so that conditions can be added without
  // knowing its own WHERE. It must return the columns VARIACAO_UNIDADE_VENDIDA and
  // TIPO_QTDE_NEGOCIADA for these filters to work.
  std::string sql = "SELECT TMP.* FROM (" + F_DigitacaoPedidoDetalhe->alimentaSqlTabelaPreco("P") +
                    ") TMP WHERE TMP.VARIACAO_UNIDADE_VENDIDA = :VARIACAO_UNIDADE_VENDIDA";
  if (porQuantidade) sql += " AND TMP.TIPO_QTDE_NEGOCIADA = :TIPO_QTDE_NEGOCIADA";
  Q_TabelaPreco.Close();
  Q_TabelaPreco.SQL().Clear();
  Q_TabelaPreco.SQL().Add(sql);
  Q_TabelaPreco.ParamByName("VARIACAO_UNIDADE_VENDIDA").SetValue(Valor(cab, "VARIACAO_UNIDADE_VENDIDA"));
  // The parameter exists only when the condition was added above, so both places depend on the
  // same flag.
  if (porQuantidade) Q_TabelaPreco.ParamByName("TIPO_QTDE_NEGOCIADA").SetValue(Valor(cab, "TIPO_QTDE_NEGOCIADA"));
  Q_TabelaPreco.Open();
  if (item.State() == db::dsInsert) {
    cmbTabelaPreco->SetEnabled(true);
    // The result of Locate is not tested: the new item takes the table of whichever row is current
    // afterwards, or null when the list is empty.
    Q_TabelaPreco.Locate("SEQUENCIAL_TABELA_PRECO", Valor(cab, "SEQUENCIAL_TABELA_PRECO"));
    item.FieldByName("SEQUENCIAL_TABELA_PRECO")
        .SetValue(Q_TabelaPreco.IsEmpty() ? Variant::Null() : Valor(Q_TabelaPreco, "SEQUENCIAL_TABELA_PRECO"));
  } else {
    // A stored item keeps its table, so the combo is locked. The list is still placed on the
    // item's row, because validaTabelaPrecoItem reads the table number from the current row.
    cmbTabelaPreco->SetEnabled(false);
    Q_TabelaPreco.Locate("SEQUENCIAL_TABELA_PRECO", Valor(item, "SEQUENCIAL_TABELA_PRECO"));
  }
}

// Does not return false: it either returns true or shows a message and aborts. It checks the row
// on which Q_TabelaPreco stands, so the list must be open and positioned first.
bool TF_DigitacaoPedidoDetalheProduto::validaTabelaPrecoItem(TObject*) {
  db::Query& cab = Cabecalho();
  std::string numero = Txt(Q_TabelaPreco, "NUMERO_TABELA");
  // Abort throws, so the first failed check ends the method and the clerk sees one message at a
  // time.
  auto recusa = [](const std::string& texto) {
    MessageBox(texto, "Atenção", MB_OK | MB_ICONWARNING);
    Abort();
  };
  // 1. The order's payment condition fits the table.
  {
    db::Query q("Data_Base");
    // Each type of table has its own rule. CA takes its conditions from TABELA_PRECO_CONDICAO, CO
    // needs a price row for the condition, and UN accepts any condition. One row from any of the
    // three branches is enough.
    Linhas(q.SQL(), {"SELECT /*PRG# 271*/ 1 FROM ORVEX_VEN.TABELA_PRECO_CONDICAO TC, ORVEX_VEN.TABELA_PRECO T",
                     " WHERE T.SEQUENCIAL_TABELA_PRECO = TC.SEQUENCIAL_TABELA_PRECO",
                     "   AND T.NUMERO_TABELA = :NUMERO_TABELA AND T.TIPO_PRECO = 'CA'",
                     "   AND TC.SEQUENCIAL_CONDICAO_PAGAMENTO = :SEQUENCIAL_CONDICAO_PAGAMENTO",
                     "UNION",
                     "SELECT 1 FROM ORVEX_VEN.ITEM_PRECO IP, ORVEX_VEN.TABELA_PRECO T",
                     " WHERE T.SEQUENCIAL_TABELA_PRECO = IP.SEQUENCIAL_TABELA_PRECO",
                     "   AND T.NUMERO_TABELA = :NUMERO_TABELA AND T.TIPO_PRECO = 'CO'",
                     "   AND IP.SEQUENCIAL_CONDICAO_PAGAMENTO = :SEQUENCIAL_CONDICAO_PAGAMENTO",
                     "UNION",
                     "SELECT 1 FROM ORVEX_VEN.TABELA_PRECO T",
                     " WHERE T.NUMERO_TABELA = :NUMERO_TABELA AND T.TIPO_PRECO = 'UN'"});
    q.ParamByName("NUMERO_TABELA").SetAsString(numero);
    q.ParamByName("SEQUENCIAL_CONDICAO_PAGAMENTO").SetValue(Valor(cab, "SEQUENCIAL_CONDICAO_PAGAMENTO"));
    q.Open();
    if (q.IsEmpty())
      recusa("Esta Condição de Pagamento informada no Pedido não está cadastrada para a tabela de preço informada "
             "neste Item !");
  }
  // 2. The table is not blocked.
  {
    db::Query q("Data_Base");
    Linhas(q.SQL(), {"SELECT /*PRG# 271*/ O.SITUACAO",
                     "  FROM ORVEX_VEN.OCORRENCIA_TABELA_PRECO O, ORVEX_VEN.TABELA_PRECO T",
                     " WHERE O.SEQUENCIAL_TABELA_PRECO = T.SEQUENCIAL_TABELA_PRECO",
                     "   AND T.NUMERO_TABELA = :NUMERO_TABELA", " ORDER BY O.DATA DESC"});
    q.ParamByName("NUMERO_TABELA").SetAsString(numero);
    q.Open();
    // Rows come newest first, so only the latest occurrence counts: a table blocked and later
    // given another situation passes. A table with no occurrences passes too.
    if (!q.IsEmpty() && Txt(q, "SITUACAO") == "B")
      recusa("Não é possível realizar esta operação com uma Tabela Bloqueada!");
  }
  // 3. The agent's tables serve only a customer without tables of its own.
  {
    bool descentralizada = Num(F_DigitacaoPedido->Q_Parametros, "TABELA_PRECO_DESCENTRALIZADA") == 1;
    // The company filter is inserted in both halves of the UNION. When prices are not
    // decentralised it is empty text, and the parameter does not exist, which is why its binding
    // below has the same condition.
    std::string empresa = descentralizada ? "   AND T.CODIGO_EMPRESA = :CODIGO_EMPRESA" : "";
    db::Query q("Data_Base");
    // If the customer has any table of its own, the agent's tables stop counting. With table 10
    // given to the customer and table 20 to the agent, 20 is refused; for a customer with no
    // tables, 20 is accepted.
    Linhas(q.SQL(), {"SELECT /*PRG# 271*/ 1 FROM ORVEX_VEN.TABELA_PRECO T, ORVEX_VEN.TABELA_PRECO_REPRESENTANTE TR",
                     " WHERE TR.SEQUENCIAL_TABELA_PRECO = T.SEQUENCIAL_TABELA_PRECO",
                     "   AND T.NUMERO_TABELA = :NUMERO_TABELA",
                     "   AND TR.CODIGO_REPRESENTANTE = :CODIGO_REPRESENTANTE",
                     "   AND NOT EXISTS (SELECT 1 FROM ORVEX_FIN.CLIENTE_TABELA_PRECO CT",
                     "                    WHERE CT.CODIGO_CLIENTE = :CODIGO_CLIENTE)",
                     empresa,
                     "UNION",
                     "SELECT 1 FROM ORVEX_VEN.TABELA_PRECO T, ORVEX_FIN.CLIENTE_TABELA_PRECO CT",
                     " WHERE CT.SEQUENCIAL_TABELA_PRECO = T.SEQUENCIAL_TABELA_PRECO",
                     "   AND T.NUMERO_TABELA = :NUMERO_TABELA",
                     "   AND CT.CODIGO_CLIENTE = :CODIGO_CLIENTE",
                     empresa});
    q.ParamByName("NUMERO_TABELA").SetAsString(numero);
    q.ParamByName("CODIGO_REPRESENTANTE").SetValue(Valor(cab, "CODIGO_REPRESENTANTE"));
    q.ParamByName("CODIGO_CLIENTE").SetValue(Valor(cab, "CODIGO_CLIENTE"));
    if (descentralizada) q.ParamByName("CODIGO_EMPRESA").SetValue(Valor(cab, "CODIGO_EMPRESA"));
    q.Open();
    if (q.IsEmpty()) recusa("Essa Tabela de Preço não pertence ao Cliente ou ao Representante!");
  }
  return true;
}

namespace {
// The table the combo's list stands on differs from the one in force: it
// becomes the item's table and the product is chosen again.
bool TrocaTabela(TF_DigitacaoPedidoDetalheProduto& dlg) {
  if (!dlg.Q_TabelaPreco.Active()) return false;
  // The list is moved to the combo's key so that the comparison here, and the checks that read the
  // current row afterwards, see the table the clerk chose. With no key the current row is used.
  Variant escolhida = dlg.cmbTabelaPreco->KeyValue();
  if (!escolhida.IsNull()) dlg.Q_TabelaPreco.Locate("SEQUENCIAL_TABELA_PRECO", escolhida);
  double tabela = Num(dlg.Q_TabelaPreco, "SEQUENCIAL_TABELA_PRECO");
  // Choosing the same table again must not wipe the product already entered.
  if (tabela == dlg.vSequencialTabelaPreco) return false;
  // Stored before the product is cleared, because the next product search builds its text from
  // this value.
  dlg.vSequencialTabelaPreco = tabela;
  db::Query& item = F_DigitacaoPedidoDetalhe->Q_Item_Pedido;
  if (!Editando(item)) item.Edit();
  // The product came from the former table and may have no price in the new one, so both the code
  // and the name shown are cleared.
  item.FieldByName("CODIGO_PRODUTO").Clear();
  item.FieldByName("NOME").Clear();
  return true;
}
}  // namespace

void TF_DigitacaoPedidoDetalheProduto::cmbTabelaPrecoCloseUp(TObject* sender) {
  if (!TrocaTabela(*this)) return;
  // The exit steps run on the emptied product before the table is checked, so the dialog drops
  // what it showed for the former one even if the check then aborts.
  Codigo_ProdutoExit(Codigo_Produto);
  validaTabelaPrecoItem(sender);
}

void TF_DigitacaoPedidoDetalheProduto::cmbTabelaPrecoExit(TObject* sender) {
  // Covers a table changed without opening the list. After a close-up that already made the
  // change, TrocaTabela finds the tables equal and nothing is repeated.
  if (TrocaTabela(*this)) validaTabelaPrecoItem(sender);
}

// ------------------------------------------------------ stock and quota

void TF_DigitacaoPedidoDetalheProduto::Estoque_Vendas(const std::string& codigoProduto) {
  // With the stock group hidden nothing is read, which saves a database call whose figures would
  // not be seen.
  if (!gbEstoqueVirtual->Visible()) return;
  db::Query& cab = Cabecalho();
  db::Query& q = Q_Estoque_venda;
  q.Close();
  // Any configuration value other than 2 is treated as version 1. Both statements return the same
  // three column names, so the controls in the group need no change.
  bool versao2 = RetornaConfiguracao("VERSAO_ESTOQUE_COMERCIAL").AsString() == "2";
  if (versao2)
    Linhas(q.SQL(), {"SELECT /*PRG# 271*/ S.QUANTIDADE_DISPONIVEL DISPONIVEL_CAIXA, S.PESO_DISPONIVEL DISPONIVEL_PESO,",
                     "       NVL(P.CODIGO_UNIDADE_PESO, P.CODIGO_UNIDADE_MEDIDA) UNIDADE_MEDIDA",
                     "  FROM ORVEX_VEN.PRODUTO P,",
                     "       TABLE(ORVEX_MAT.PKG_SALDO_ESTOQUE.PPL_SALDO_COMERCIAL_DISPONIVEL(:CODIGO_ALMOXARIFADO,",
                     "             P.CODIGO_MATERIAL, TRUNC(SYSDATE), :DATA_EMBARQUE)) S",
                     " WHERE P.CODIGO_PRODUTO = :CODIGO_PRODUTO",
                     "   AND S.CODIGO_PRODUTO = P.CODIGO_PRODUTO"});
  else
    Linhas(q.SQL(), {"SELECT /*PRG# 271*/ S.QTDE_DISPONIVEL_PRODUCAO DISPONIVEL_CAIXA,",
                     "       S.PESO_DISPONIVEL_PRODUCAO DISPONIVEL_PESO,",
                     "       NVL(P.CODIGO_UNIDADE_PESO, P.CODIGO_UNIDADE_MEDIDA) UNIDADE_MEDIDA",
                     "  FROM ORVEX_VEN.PRODUTO P,",
                     "       TABLE(ORVEX_MAT.PKG_SALDO_ESTOQUE.PPL_SALDO_DISPONIVEL(:CODIGO_EMPRESA,",
                     "             :CODIGO_ALMOXARIFADO, P.CODIGO_MATERIAL, TRUNC(SYSDATE))) S",
                     " WHERE P.CODIGO_PRODUTO = :CODIGO_PRODUTO",
                     "   AND S.CODIGO_PRODUTO = P.CODIGO_PRODUTO"});
  // The version 1 function takes the company, version 2 the shipping date.
  if (!versao2) q.ParamByName("CODIGO_EMPRESA").SetValue(Valor(cab, "CODIGO_EMPRESA"));
  // The warehouse comes from Codigo_Almoxarifado, which must be set before the call; this method
  // does not look it up.
  q.ParamByName("CODIGO_ALMOXARIFADO").SetAsString(FloatToStr(Codigo_Almoxarifado));
  q.ParamByName("CODIGO_PRODUTO").SetAsString(codigoProduto);
  if (versao2) {
    // The shipping date falls back to the delivery date and then to today by the server's clock,
    // so the function gets a date even when the header has neither. The floor drops the time:
    // 45000.75 becomes 45000.
    Variant embarque = Valor(cab, "DATA_EMBARQUE");
    if (Nulo(embarque)) embarque = Valor(cab, "DATA_ENTREGA");
    if (Nulo(embarque)) embarque = Variant::FromDate(std::floor(RetornaDataHoraServidor()));
    q.ParamByName("DATA_EMBARQUE").SetDataType(db::FieldType::DateTime);
    q.ParamByName("DATA_EMBARQUE").SetValue(embarque);
  }
  q.Open();
}

void TF_DigitacaoPedidoDetalheProduto::AbreDisponibilidade() {
  db::Query& cab = Cabecalho();
  db::Query& q = Q_Disponibilidade;
  q.Close();
  q.ParamByName("p_codigo_empresa").SetValue(Valor(cab, "CODIGO_EMPRESA"));
  // Uses the dialog's resolved product sequence, not the code in the box, so sequencial_produto
  // must already match the item.
  q.ParamByName("p_sequencial_produto").SetValue(Variant(sequencial_produto));
  q.ParamByName("p_sequencial_regiao_venda").SetValue(Valor(cab, "SEQUENCIAL_REGIAO_VENDA"));
  q.ParamByName("p_sequencial_setor_venda").SetValue(Valor(cab, "SEQUENCIAL_SETOR_VENDA"));
  Variant emissao = Valor(cab, "DATA_EMISSAO");
  // An empty issue date is passed on as null instead of being converted to a date.
  q.ParamByName("p_data").SetValue(Nulo(emissao) ? Variant::Null() : Variant::FromDate(emissao.AsDateTime()));
  // The campaign goes in as it stands on the item, null included, which is why
  // edtI_CamanhaFIFOExit calls this again after each accepted change.
  q.ParamByName("p_id_campanha_fifo").SetValue(Valor(Item(), "ID_CAMPANHA_FIFO"));
  q.Open();
}

}  // namespace orvex
