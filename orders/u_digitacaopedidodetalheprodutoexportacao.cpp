// The item's other links: the export tab with its inbound-invoice links and
// the link dialog, the billing criterion tab, the sales order with the switch
// that turns its validation off, and the slaughter destination of a product
// of classification 'CCO'.
#include "orders/u_digitacaopedidodetalheprodutoexportacao.h"

#include <cmath>

#include "core/u_orvex_db.h"
#include "forms/pesquisaglobal.h"
#include "orders/campos_dataset.h"
#include "orders/u_digitacaopedido.h"
#include "orders/u_digitacaopedidodetalhe.h"
#include "orders/u_digitacaopedidodetalheproduto.h"
#include "platform/base/exception.h"
#include "platform/base/format.h"
#include "platform/base/text.h"
#include "platform/ui/cxgrid.h"
#include "platform/ui/dialogs.h"

namespace orvex {

using namespace ui;
using namespace campos;

namespace {

// Gives every lookup here one entry point. Null covers a lookup form that does not exist as well
// as one that yields nothing, so callers just return on it. Judging by the calls, resultado is the
// position, counted from 1, of the column handed back: 1 where the code leads the SELECT, 2 where
// the description comes first.
Variant Pesquisa(const std::string& sql, int resultado, int campo, int operador, pgStyle estilo) {
  if (!F_PesquisaGlobal5) return Variant::Null();
  return F_PesquisaGlobal5->Open(sql, resultado, campo, operador, estilo, "");
}

// One row per button of the export tab. CriaVinculos builds the buttons from these rows, so nome
// must match the names it looks up afterwards.
struct BotaoLink {
  const char* nome;
  const char* texto;
  int left, width;
};
// Each left is the previous left plus its width plus a gap of 4: 4 + 180 + 4 = 188, then 188 + 275
// + 4 = 467. Changing a width means recalculating the buttons to its right.
constexpr BotaoLink kBotoesLink[] = {{"btnincluiNEEXP", "Inclui Nota Referenciada", 4, 180},
                                     {"btnAlteraItemExp", "Altera Nota Relacionada de exportação", 188, 275},
                                     {"btnexcluiItemExp", "Exclui Nota Relacionada de Exportação", 467, 275}};

// Columns of the link grid: name, caption, field.
constexpr const char* kColunasLink[][3] = {
    {"ESPECIE", "Espécie", "ESPECIE"},       {"SERIE", "Série", "SERIE"},
    {"NOTA_ENTRADA", "Documento", "NOTA_ENTRADA"}, {"FORNECEDOR", "Fornecedor", "FORNECEDOR"},
    {"DATA_ENTRADA", "Emissão", "DATA_ENTRADA"},   {"QUANTIDADE", "Qtd. Compra", "QUANTIDADE"},
    {"QUANTIDADE_EXPORTADA", "Qtd. Exportada", "QUANTIDADE_EXPORTADA"}, {"NUMERO_RE", "Nro. RE", "NUMERO_RE"},
};

}  // namespace

// =============================================== the item dialog's side

void TF_DigitacaoPedidoDetalheProduto::CriaVinculos() {
  // The controls are resolved by name before anything else, because the rest of this method hangs
  // handlers and child controls on them.
  pnlPermiteCarregarProducaoDia = Find<TPanel>("pnlPermiteCarregarProducaoDia");
  pnlDesativarValidacaoOrdemVenda = Find<TPanel>("pnlDesativarValidacaoOrdemVenda");
  Panel5expindireta = Find<TPanel>("Panel5expindireta");
  DBCheckBox1 = Find<TDBCheckBox>("DBCheckBox1");
  DBCheckBox2 = Find<TDBCheckBox>("DBCheckBox2");
  lblOrdemVenda = Find<TLabel>("lblOrdemVenda");
  lblDestinoAbate = Find<TLabel>("lblDestinoAbate");
  lblQuantExpt = Find<TLabel>("lblQuantExpt");
  lblpesoexpr = Find<TLabel>("lblpesoexpr");
  DBEdit9 = Find<TDBEdit>("DBEdit9");
  dbedtDestinoAbate = Find<TDBEdit>("dbedtDestinoAbate");
  DBEdit4 = Find<TDBEdit>("DBEdit4");
  DBEdit6 = Find<TDBEdit>("DBEdit6");
  DBEdit7 = Find<TDBEdit>("DBEdit7");
  DBEdit8 = Find<TDBEdit>("DBEdit8");
  edtDrawnback = Find<TDBEdit>("edtDrawnback");
  txtOrdemVenda = Find<TDBText>("txtOrdemVenda");
  txtDestinoAbate = Find<TDBText>("txtDestinoAbate");
  txtNomeProdutoFaturamento = Find<TDBText>("txtNomeProdutoFaturamento");
  txtUnidadeFaturamento = Find<TDBText>("txtUnidadeFaturamento");
  txtValorTotalFaturamento = Find<TDBText>("txtValorTotalFaturamento");
  b_OrdemVenda = Find<TSpeedButton>("b_OrdemVenda");
  btnDestinoAbate = Find<TSpeedButton>("btnDestinoAbate");
  b_DescFaturamento = Find<TSpeedButton>("b_DescFaturamento");
  btnUnidade = Find<TSpeedButton>("btnUnidade");
  DBEdit6->SetCharCase(ecUpperCase);
  // All three buttons share one handler, which tells them apart by comparing the sender with the
  // member pointers set just after this loop.
  for (const BotaoLink& b : kBotoesLink) {
    auto* botao = Make<TButton>(this, Panel5expindireta, b.nome);
    botao->SetCaption(b.texto);
    botao->SetBounds(b.left, 4, b.width, 25);
    botao->OnClick = [this](TObject* s) { btnExportacaoClick(s); };
  }
  // These lookups have to follow the loop, since the buttons do not exist before it.
  // btnExportacaoClick depends on the first two pointers to choose its action.
  btnincluiNEEXP = Find<TButton>("btnincluiNEEXP");
  btnAlteraItemExp = Find<TButton>("btnAlteraItemExp");
  btnexcluiItemExp = Find<TButton>("btnexcluiItemExp");

  // The links, kept in cache and written by the link dialog's own save.
  Linhas(Q_ItemPedidoExportacao.SQL(),
         {"SELECT /*PRG# 271*/ X.ID_ITEM_PEDIDO_EXPORTACAO, X.SEQUENCIAL_ITEM_PEDIDO, X.SEQUENCIAL_NOTA_ENTRADA,",
          "       X.CODIGO_MATERIAL, X.QUANTIDADE_EXPORTADA, X.NUMERO_RE, N.NOTA_ENTRADA, N.ESPECIE, N.SERIE,",
          "       N.DATA_ENTRADA, F.CODIGO_FORNECEDOR || '-' || F.RAZAO_SOCIAL FORNECEDOR,",
          "       (SELECT SUM(IE.QUANTIDADE) FROM ORVEX_MAT.ITEM_ENTRADA IE",
          "         WHERE IE.SEQUENCIAL_NOTA_ENTRADA = X.SEQUENCIAL_NOTA_ENTRADA",
          "           AND IE.CODIGO_MATERIAL = X.CODIGO_MATERIAL) QUANTIDADE",
          "  FROM ORVEX_VEN.ITEM_PEDIDO_EXPORTACAO X, ORVEX_MAT.NOTA_ENTRADA N, ORVEX_MAT.FORNECEDOR F",
          " WHERE N.SEQUENCIAL_NOTA_ENTRADA(+) = X.SEQUENCIAL_NOTA_ENTRADA",
          "   AND F.CODIGO_FORNECEDOR(+) = N.CODIGO_FORNECEDOR",
          "   AND X.SEQUENCIAL_ITEM_PEDIDO = :SEQUENCIAL_ITEM_PEDIDO",
          " ORDER BY X.ID_ITEM_PEDIDO_EXPORTACAO"});
  // The query is bound to a single item. The outer joins keep a link row in the list even when its
  // invoice or supplier is not found, and QUANTIDADE is the total bought of that material on the
  // invoice, not a column of the link table.
  Q_ItemPedidoExportacao.ParamByName("SEQUENCIAL_ITEM_PEDIDO").SetDataType(db::FieldType::Float);
  // With cached updates a posted row stays in memory until the updates are applied, so closing the
  // query before that drops it.
  Q_ItemPedidoExportacao.SetCachedUpdates(true);
  // Only the six columns of the link table are written. NOTA_ENTRADA, SERIE, FORNECEDOR and the
  // other joined columns exist for display, so values assigned to them never reach the database.
  Linhas(UpdQ_ItemPedidoExportacao.InsertSQL(),
         {"INSERT /*PRG# 271*/ INTO ORVEX_VEN.ITEM_PEDIDO_EXPORTACAO (ID_ITEM_PEDIDO_EXPORTACAO,",
          "       SEQUENCIAL_NOTA_ENTRADA, CODIGO_MATERIAL, SEQUENCIAL_ITEM_PEDIDO, QUANTIDADE_EXPORTADA, NUMERO_RE)",
          "VALUES (:ID_ITEM_PEDIDO_EXPORTACAO, :SEQUENCIAL_NOTA_ENTRADA, :CODIGO_MATERIAL, :SEQUENCIAL_ITEM_PEDIDO,",
          "       :QUANTIDADE_EXPORTADA, :NUMERO_RE)"});
  // The row is located by the OLD_ value of the key, the one it had when read, because the
  // statement also assigns the key column.
  Linhas(UpdQ_ItemPedidoExportacao.ModifySQL(),
         {"UPDATE /*PRG# 271*/ ORVEX_VEN.ITEM_PEDIDO_EXPORTACAO",
          "   SET ID_ITEM_PEDIDO_EXPORTACAO = :ID_ITEM_PEDIDO_EXPORTACAO,",
          "       SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA, CODIGO_MATERIAL = :CODIGO_MATERIAL,",
          "       SEQUENCIAL_ITEM_PEDIDO = :SEQUENCIAL_ITEM_PEDIDO, QUANTIDADE_EXPORTADA = :QUANTIDADE_EXPORTADA,",
          "       NUMERO_RE = :NUMERO_RE",
          " WHERE ID_ITEM_PEDIDO_EXPORTACAO = :OLD_ID_ITEM_PEDIDO_EXPORTACAO"});
  Linhas(UpdQ_ItemPedidoExportacao.DeleteSQL(),
         {"DELETE /*PRG# 271*/ FROM ORVEX_VEN.ITEM_PEDIDO_EXPORTACAO",
          " WHERE ID_ITEM_PEDIDO_EXPORTACAO = :OLD_ID_ITEM_PEDIDO_EXPORTACAO"});
  Q_ItemPedidoExportacao.SetUpdateObject(&UpdQ_ItemPedidoExportacao);
  DS_ItemPedidoExportacao.SetDataSet(&Q_ItemPedidoExportacao);
  // The format is applied after each opening because the query is closed and reopened around every
  // action of the export buttons.
  Q_ItemPedidoExportacao.AfterOpen = [](db::Dataset& d) {
    for (const char* c : {"QUANTIDADE_EXPORTADA", "QUANTIDADE"}) d.FieldByName(c).DisplayFormat = "###,###0.000";
  };
  // Fills in what the user does not type: a key from the database sequence, the item the link
  // belongs to and the item's material. The item must already have its own key at this point,
  // which is why btnExportacaoClick saves it first.
  Q_ItemPedidoExportacao.OnNewRecord = [this](db::Dataset& d) {
    d.FieldByName("ID_ITEM_PEDIDO_EXPORTACAO")
        .SetValue(Variant(RetornaSequencial("orvex_Ven.sq_item_pedido_exportacao")));
    d.FieldByName("SEQUENCIAL_ITEM_PEDIDO").SetValue(Valor(Item(), "SEQUENCIAL_ITEM_PEDIDO"));
    // The link stores the material, not the product. The balance in SqlNotasEntrada and the
    // purchased quantity in the grid both match on this code, so a wrong value here would detach
    // the link from its invoice items.
    d.FieldByName("CODIGO_MATERIAL")
        .SetValue(RetornaCampo("ORVEX_VEN.PRODUTO", "CODIGO_MATERIAL", "CODIGO_PRODUTO", "",
                               Valor(Item(), "CODIGO_PRODUTO")));
  };
  // Last check before a link row enters the cache. It belongs to the dataset rather than to the
  // dialog, so it holds for whatever code posts the row.
  Q_ItemPedidoExportacao.BeforePost = [this](db::Dataset& d) {
    TF_DigitacaoPedidoDetalheProdutoExportacao* link = F_DigitacaoPedidoDetalheProdutoExportacao;
    if (Trim(Txt(d, "NUMERO_RE")).empty()) {
      MessageBox("Atenção! É obrigatório informar o Número Registro de Exportação (R.E.)! Por favor verifique!",
                 "Atenção", MB_OK | MB_ICONERROR);
      // The dialog pointer may be null, since the dialog's destructor clears it, and focusing a
      // control that cannot take focus would fail. The post is refused in either case.
      if (link && link->edtNumeroRE->CanFocus()) link->edtNumeroRE->SetFocus();
      Abort();
    }
    // Zero is refused along with negatives, so a link that exports nothing cannot be recorded.
    if (Num(d, "QUANTIDADE_EXPORTADA") <= 0) {
      MessageBox("Atenção! A quantidade exportada deve ser maior que zero! Por favor verifique!", "Atenção",
                 MB_OK | MB_ICONERROR);
      if (link && link->edtQuantidadeExportada->CanFocus()) link->edtQuantidadeExportada->SetFocus();
      Abort();
    }
  };

  // The grid is built in three layers: the grid control, a view bound to the link query, and a
  // level that joins the view to the grid.
  auto* grade = Make<TcxGrid>(this, gbNotaReferenciada, "grdNotaReferenciada");
  grade->SetBounds(4, 16, 750, 160);
  auto* view = new TcxGridDBBandedTableView(this);
  view->SetName("grdNotaReferenciadaDBTV");
  view->SetDataSource(&DS_ItemPedidoExportacao);
  view->KeyFieldNames = "ID_ITEM_PEDIDO_EXPORTACAO";
  // The column name is the view's name plus the first entry of the row. The footer summary below
  // finds its column by that composed name, so the two must change together.
  for (const auto& c : kColunasLink) view->AddColumn(std::string("grdNotaReferenciadaDBTV") + c[0], c[1], c[2]);
  // The footer adds up the exported quantity of the links shown: rows of 10.5 and 4.25 give 14.75.
  view->AddFooterSummary("QUANTIDADE_EXPORTADA", TcxSummaryKind::skSum, " ,0.000;- ,0.000",
                         view->ColumnByName("grdNotaReferenciadaDBTVQUANTIDADE_EXPORTADA"));
  auto* nivel = new TcxGridLevel(this);
  nivel->SetName("grdNotaReferenciadaLevel1");
  nivel->SetGridView(view);
  grade->SetRootLevel(nivel);

  // Created only now because its constructor binds a data source to Q_ItemPedidoExportacao.
  // btnExportacaoClick uses this pointer without testing it, so the dialog must exist before a
  // button is clicked.
  F_DigitacaoPedidoDetalheProdutoExportacao = new TF_DigitacaoPedidoDetalheProdutoExportacao(this, *this);

  // Lookup buttons write the field and then call the matching exit handler themselves, so a picked
  // value and a typed one go through the same code.
  DBEdit9->OnExit = [this](TObject* s) { DBEdit9Exit(s); };
  b_OrdemVenda->OnClick = [this](TObject* s) { b_OrdemVendaClick(s); };
  DBCheckBox2->OnClick = [this](TObject* s) { DBCheckBox2Click(s); };
  dbedtDestinoAbate->OnExit = [this](TObject* s) { dbedtDestinoAbateExit(s); };
  btnDestinoAbate->OnClick = [this](TObject* s) { btnDestinoAbateClick(s); };
  DBEdit4->OnExit = [this](TObject* s) { DBEdit4Exit(s); };
  DBEdit6->OnExit = [this](TObject* s) { DBEdit6Exit(s); };
  b_DescFaturamento->OnClick = [this](TObject* s) { b_DescFaturamentoClick(s); };
  btnUnidade->OnClick = [this](TObject* s) { btnUnidadeClick(s); };
  for (TDBEdit* e : {DBEdit7, DBEdit8}) e->OnExit = [this](TObject*) { CalculaValorFaturamento(); };
  // F3 opens the lookup beside the edit (the sales order's and the
  // destination's only while their button is enabled).
  struct Atalho {
    // The lambda below copies this struct, which holds nothing but pointers and a flag, so it
    // stays valid after the loop's temporary list is gone.
    TDBEdit* edit;
    TSpeedButton* botao;
    bool habilitado;
  };
  for (Atalho a : {Atalho{DBEdit9, b_OrdemVenda, true}, Atalho{dbedtDestinoAbate, btnDestinoAbate, true},
                   Atalho{DBEdit4, b_DescFaturamento, false}, Atalho{DBEdit6, btnUnidade, false}})
    a.edit->OnKeyDown = [a](TObject*, uint16_t& key, TShiftState) {
      if (key == VK_F3 && (!a.habilitado || a.botao->Enabled())) a.botao->Click();
    };
  // Recalculated on every tab change, so the export tab shows the quantity as it stands after
  // edits made on the other tabs.
  PageControl1->OnChange = [this](TObject*) { AtualizaQuantidadeExportacao(); };
}

// ------------------------------------------------------------ export tab

void TF_DigitacaoPedidoDetalheProduto::AtualizaQuantidadeExportacao() {
  // Fills the two read-only labels of the export tab. With the radio group on index 1 the stored
  // QUANTIDADE is shown as it is; otherwise the figure is QUANTIDADE_ITEM times a weight.
  db::Query& item = Item();
  if (dbRgTipoUnidadeMedida->ItemIndex() == 1) {
    lblpesoexpr->SetCaption("Quilos");
    lblQuantExpt->SetCaption(Txt(item, "QUANTIDADE"));
    return;
  }
  double peso = Num(item, "PESO_MEDIO");
  std::string tipo = Txt(item, "TIPO_UNIDADE_MEDIDA");
  // Both spellings of the unit type are accepted. The weight is looked up only when the item has
  // no average of its own, so a stored PESO_MEDIO takes precedence.
  if ((tipo == "UN" || tipo == "U") && peso == 0) {
    if (Editando(item)) {
      GravaItemAberto();
      item.FieldByName("TIPO_UNIDADE_MEDIDA").SetAsString("U");
    }
    peso = PesoPorUnidade();
  }
  lblpesoexpr->SetCaption("Unidade");
  // With QUANTIDADE_ITEM 10 and a weight of 2.5 the label shows 25. The result goes to the label
  // only; no field of the item changes.
  lblQuantExpt->SetCaption(FloatToStr(Num(item, "QUANTIDADE_ITEM") * peso));
}

// Runs one action of the link dialog between two states of the query: open for the current item
// before, and freshly read from the database after, whatever the outcome.
void TF_DigitacaoPedidoDetalheProduto::btnExportacaoClick(TObject* sender) {
  TF_DigitacaoPedidoDetalheProdutoExportacao& link = *F_DigitacaoPedidoDetalheProdutoExportacao;
  // The link rows refer to the item by key, so the item is saved before any of them is created or
  // changed.
  GravaItemAberto();
  // Reads the item's key again on each call. The parameter is set while the query is closed and
  // takes effect with the next opening.
  auto reabre = [this] {
    Q_ItemPedidoExportacao.Close();
    Q_ItemPedidoExportacao.ParamByName("SEQUENCIAL_ITEM_PEDIDO").SetValue(Valor(Item(), "SEQUENCIAL_ITEM_PEDIDO"));
    Q_ItemPedidoExportacao.Open();
  };
  if (!Q_ItemPedidoExportacao.Active()) reabre();
  try {
    if (sender == btnincluiNEEXP)
      link.NovoRegistro(Q_ItemPedidoExportacao);
    else if (sender == btnAlteraItemExp)
      link.AlteraRegistro(Q_ItemPedidoExportacao);
    else
      link.ExcluiRegistro(Q_ItemPedidoExportacao, true, mrNone);
  } catch (...) {
    // An error or an Abort from the dialog may leave unapplied rows in the cache. Reopening
    // discards them, so the grid shows what is stored, and the exception then continues to the
    // caller.
    reabre();
    throw;
  }
  // After a successful action too, the rows are read again, which brings in the columns that come
  // from the joins and from the purchased-quantity subquery.
  reabre();
}

// ----------------------------------------------- sales order, destination

void TF_DigitacaoPedidoDetalheProduto::DBEdit9Exit(TObject*) {
  // Refreshes only the description beside the sales order number; it does not judge the number.
  // Outside edit mode the field cannot be assigned, so the handler leaves.
  db::Query& item = Item();
  if (!Editando(item)) return;
  item.FieldByName("DESC_ORDEM_VENDA")
      .SetValue(RetornaCampo("ORVEX_VEN.ORDEM_VENDA", "DESCRICAO", "ID_ORDEM_VENDA", "", Valor(item, "ID_ORDEM_VENDA")));
}

// Offers only the sales orders that contain the item's product, then stores the chosen number and
// refreshes its description through DBEdit9Exit.
void TF_DigitacaoPedidoDetalheProduto::b_OrdemVendaClick(TObject*) {
  if (DBEdit9->CanFocus()) DBEdit9->SetFocus();
  std::string sql = "SELECT /*PRG# 271*/ O.ID_ORDEM_VENDA \"Código\", O.DESCRICAO \"Descrição\"\n"
                    "  FROM ORVEX_VEN.ORDEM_VENDA O\n"
                    " WHERE EXISTS (SELECT 1 FROM ORVEX_VEN.ORDEM_VENDA_ITEM I\n"
                    "                WHERE I.ID_ORDEM_VENDA = O.ID_ORDEM_VENDA\n"
                    "                  AND I.SEQUENCIAL_PRODUTO = " +
                    std::to_string(std::llround(sequencial_produto)) + ")\n ORDER BY O.ID_ORDEM_VENDA";
  // The code is the first column of the SELECT, hence the result position 1. A null answer leaves
  // the item as it was, not even put into edit mode.
  Variant v = Pesquisa(sql, 1, 2, 3, pgWordSearch);
  if (v.IsNull()) return;
  db::Query& item = Item();
  if (!Editando(item)) item.Edit();
  item.FieldByName("ID_ORDEM_VENDA").SetValue(v);
  DBEdit9Exit(DBEdit9);
}

// Switches the sales order controls according to the check box and, when validation is turned off,
// empties the order. Clearing the box enables the controls again but does not bring back the
// earlier number.
void TF_DigitacaoPedidoDetalheProduto::DBCheckBox2Click(TObject*) {
  db::Query& item = Item();
  // An item with a shipped quantity is left alone: neither its controls nor its sales order
  // change.
  if (Num(item, "EXPEDIDO") != 0) return;
  bool desativa = DBCheckBox2->Checked();
  for (TControl* c : std::initializer_list<TControl*>{DBEdit9, txtOrdemVenda, b_OrdemVenda}) c->SetEnabled(!desativa);
  // The menu colour of the ERP's theme is the button face.
  DBEdit9->SetColor(desativa ? clBtnFace : clWindow);
  // The fields are cleared only on a row already in edit mode, so the handler never puts a row
  // into edit by itself. Number and description go together, or the screen would describe an order
  // no longer referenced.
  if (desativa && Editando(item)) {
    item.FieldByName("ID_ORDEM_VENDA").Clear();
    item.FieldByName("DESC_ORDEM_VENDA").Clear();
  }
}

// Accepts an empty destination, but a filled one must exist and be active. It serves both leaving
// the edit and a pick from the lookup.
void TF_DigitacaoPedidoDetalheProduto::dbedtDestinoAbateExit(TObject*) {
  db::Query& item = Item();
  if (Nulo(item, "ID_DESTINO_ABATE")) {
    if (Editando(item)) item.FieldByName("DESCRICAO_DESTINO_ABATE").Clear();
    return;
  }
  // NVL makes a null ATIVO count as active, so only rows explicitly set to another value are
  // refused. The lookup in btnDestinoAbateClick uses the same condition; keep the two alike, or it
  // will offer destinations that this check rejects.
  Variant d = RetornaCampo("ORVEX_PEC.DESTINO_ABATE", "DESCRICAO", "ID_DESTINO_ABATE", "NVL(ATIVO,1) = 1 ",
                           Valor(item, "ID_DESTINO_ABATE"));
  if (!Editando(item)) item.Edit();
  if (d.IsNull()) {
    MessageBox("Destino Abate não cadastrado ou inativo!", "Atenção", MB_OK);
    item.FieldByName("ID_DESTINO_ABATE").Clear();
    // Abort interrupts whatever triggered the check, so code after the call, including that of a
    // caller, does not run.
    Abort();
  }
  item.FieldByName("DESCRICAO_DESTINO_ABATE").SetValue(d);
}

void TF_DigitacaoPedidoDetalheProduto::btnDestinoAbateClick(TObject*) {
  if (dbedtDestinoAbate->CanFocus()) dbedtDestinoAbate->SetFocus();
  Variant v = Pesquisa("SELECT /*PRG# 271*/ D.ID_DESTINO_ABATE \"Código\", D.DESCRICAO \"Descrição\", D.SIGLA \"Sigla\"\n"
                       "  FROM ORVEX_PEC.DESTINO_ABATE D\n WHERE NVL(ATIVO,1) = 1 \n ORDER BY D.DESCRICAO",
                       1, 2, 3, pgWordSearch);
  // A null answer means nothing was chosen and the current destination stays.
  if (v.IsNull()) return;
  db::Query& item = Item();
  if (!Editando(item)) item.Edit();
  item.FieldByName("ID_DESTINO_ABATE").SetValue(v);
  dbedtDestinoAbateExit(dbedtDestinoAbate);
}

// ------------------------------------------------------- billing criterion

void TF_DigitacaoPedidoDetalheProduto::DBEdit4Exit(TObject*) {
  // Shows the name of the billing product. As with the sales order, a code that is not found
  // raises no message here.
  db::Query& item = Item();
  if (!Editando(item)) return;
  item.FieldByName("NOME_PRODUTO_FATURAMENTO")
      .SetValue(RetornaCampo("ORVEX_VEN.PRODUTO", "DESCRICAO", "CODIGO_PRODUTO", "",
                             Valor(item, "CODIGO_PRODUTO_FATURAMENTO")));
}

namespace {
// The product whose conversion units the billing unit must be among: the
// billing product when given, else the item's.
std::string ProdutoFaturamento(db::Dataset& item) {
  // The code is trimmed before the test, so one made only of blanks counts as not given and the
  // item's own product is used.
  std::string p = Trim(Txt(item, "CODIGO_PRODUTO_FATURAMENTO"));
  return p.empty() ? Trim(Txt(item, "CODIGO_PRODUTO")) : p;
}

// Shared by the typed check and the lookup so that both accept the same units. The text ends
// inside the WHERE clause, letting one caller append a condition and the other an ORDER BY. Column
// order matters: DBEdit6Exit reads the description as field 0 and btnUnidadeClick asks for column
// 2, the code.
std::string SqlUnidades(const std::string& produto) {
  return "SELECT /*PRG #271 */ U.DESCRICAO \"Descrição\", U.CODIGO_UNIDADE_MEDIDA \"Código\"\n"
         "  FROM ORVEX_MAT.UNIDADE_MEDIDA U, ORVEX_MAT.CONVERSAO_UNIDADE C, ORVEX_VEN.PRODUTO P\n"
         " WHERE C.UNIDADE_MEDIDA_CONVERSAO = U.CODIGO_UNIDADE_MEDIDA\n"
         "   AND C.CODIGO_MATERIAL = P.CODIGO_MATERIAL\n"
         "   AND P.CODIGO_PRODUTO = " + QuotedStr(produto) + "\n";
}
}  // namespace

// Checks the billing unit against the conversions registered for the product and fills its
// description. It works from the text of the edit, not from the field, which is why
// btnUnidadeClick sets that text before calling it.
void TF_DigitacaoPedidoDetalheProduto::DBEdit6Exit(TObject*) {
  db::Query& item = Item();
  std::string unidade = Trim(DBEdit6->Text());
  if (!Editando(item)) item.Edit();
  // An empty unit is allowed; only the description left from the previous one has to go.
  if (unidade.empty()) {
    item.FieldByName("DESC_UNIDADE_MEDIDA_FAT").Clear();
    return;
  }
  db::Query q("Data_Base");
  q.SQL().Add(SqlUnidades(ProdutoFaturamento(item)) + "   AND U.CODIGO_UNIDADE_MEDIDA = :UNIDADE");
  // The comparison is made in capitals, so "kg" is looked up as "KG".
  q.ParamByName("UNIDADE").SetAsString(UpperCase(unidade));
  q.Open();
  if (q.IsEmpty()) {
    MessageBox("Unidade de Medida não permitida! É preciso cadastrar esta unidade de medida nas conversões de "
               "unidade do cadastro de produto.",
               "Atenção", MB_OK);
    // The description is removed before the Abort so that it cannot stand beside a unit that was
    // refused.
    item.FieldByName("DESC_UNIDADE_MEDIDA_FAT").Clear();
    Abort();
  }
  item.FieldByName("DESC_UNIDADE_MEDIDA_FAT").SetValue(q.Fields(0).Value());
}

// Lets the user pick the billing product by description. The code is the second column, so the
// result position is 2, unlike the sales order lookup.
void TF_DigitacaoPedidoDetalheProduto::b_DescFaturamentoClick(TObject*) {
  Variant v = Pesquisa("SELECT /*PRG# 271*/ P.DESCRICAO \"Descrição\", P.CODIGO_PRODUTO \"Cod. Produto\"\n"
                       "  FROM ORVEX_VEN.PRODUTO P\n ORDER BY P.DESCRICAO",
                       2, 2, 3, pgWordSearch);
  if (v.IsNull()) return;
  db::Query& item = Item();
  if (!Editando(item)) item.Edit();
  item.FieldByName("CODIGO_PRODUTO_FATURAMENTO").SetValue(v);
  DBEdit4Exit(DBEdit4);
}

// Lists the units of the billing product, or of the item's product when none is given. A change of
// billing product therefore changes what is offered here.
void TF_DigitacaoPedidoDetalheProduto::btnUnidadeClick(TObject*) {
  Variant v = Pesquisa(SqlUnidades(ProdutoFaturamento(Item())) + " ORDER BY U.DESCRICAO", 2, 2, 1, pgSingle);
  if (v.IsNull()) return;
  db::Query& item = Item();
  if (!Editando(item)) item.Edit();
  item.FieldByName("UNIDADE_MEDIDA_FATURAMENTO").SetValue(v);
  // Set explicitly because DBEdit6Exit reads the edit; without it, the check could run on the text
  // that was there before the pick.
  DBEdit6->SetText(v.AsString());
  DBEdit6Exit(DBEdit6);
}

// Runs on leaving either the unit value or the quantity, so the total follows whichever was typed
// last: 12.5 times 4 stores 50. No rounding is done here.
void TF_DigitacaoPedidoDetalheProduto::CalculaValorFaturamento() {
  db::Query& item = Item();
  if (!Editando(item)) item.Edit();
  item.FieldByName("VALOR_TOTAL_FATURAMENTO")
      .SetValue(Variant(Num(item, "VALOR_UNITARIO_FATURAMENTO") * Num(item, "QUANTIDADE_FATURAMENTO")));
}

// ============================================================ link dialog

TF_DigitacaoPedidoDetalheProdutoExportacao::TF_DigitacaoPedidoDetalheProdutoExportacao(
    TComponent* owner, TF_DigitacaoPedidoDetalheProduto& item)
    : TF_DetailGrid5(owner), item_(item) {
  SetName("F_DigitacaoPedidoDetalheProdutoExportacao");
  SetCaption("Detalhe Itens Exportação");
  SetClientSize(460, 220);
  // The dialog edits the same dataset the export tab's grid shows, so both always stand on the
  // same row.
  DS_Exportacao.SetDataSet(&item.Q_ItemPedidoExportacao);
  struct Campo {
    const char* rotulo;
    const char* nome;
    const char* campo;
    bool edita;
  } campos[] = {
      {"Número R.E.", "edtNumeroRE", "NUMERO_RE", true},
      {"Chave Nota de Entrada", "DBEditnota", "SEQUENCIAL_NOTA_ENTRADA", true},
      {"Nota de Entrada", "txtNotaEntrada", "NOTA_ENTRADA", false},
      {"Série", "txtSerie", "SERIE", false},
      {"Data de Entrada", "txtDataEntrada", "DATA_ENTRADA", false},
      {"Fornecedor", "txtFornecedor", "FORNECEDOR", false},
      {"Quantidade Exportada", "edtQuantidadeExportada", "QUANTIDADE_EXPORTADA", true},
  };
  // Rows start at 44 and step by 24, so the seven of them run from 44 to 188 and the last edit
  // ends at 209, inside the client height of 220.
  int top = 44;
  for (const Campo& c : campos) {
    auto* l = Make<TLabel>(this, this, std::string("lbl") + c.nome);
    l->SetCaption(c.rotulo);
    l->SetBounds(8, top + 4, 130, 13);
    // Fields the user may change become edits; those that come from the invoice become plain
    // texts, filled by DBEditnotaExit.
    if (c.edita) {
      auto* e = Make<TDBEdit>(this, this, c.nome);
      e->SetDataSource(&DS_Exportacao);
      e->SetDataField(c.campo);
      e->SetBounds(140, top, 120, 21);
      l->FocusControl = e;
    } else {
      auto* t = Make<TDBText>(this, this, c.nome);
      t->SetDataSource(&DS_Exportacao);
      t->SetDataField(c.campo);
      t->SetBounds(140, top + 4, 300, 16);
    }
    top += 24;
  }
  // The members are found by the names in the table above, so renaming a row there requires the
  // same change here.
  edtNumeroRE = Find<TDBEdit>("edtNumeroRE");
  DBEditnota = Find<TDBEdit>("DBEditnota");
  edtQuantidadeExportada = Find<TDBEdit>("edtQuantidadeExportada");
  txtNotaEntrada = Find<TDBText>("txtNotaEntrada");
  txtSerie = Find<TDBText>("txtSerie");
  txtDataEntrada = Find<TDBText>("txtDataEntrada");
  txtFornecedor = Find<TDBText>("txtFornecedor");
  btnNE = Make<TSpeedButton>(this, this, "btnNE");
  btnNE->SetCaption("...");
  // Placed by hand beside the invoice key: that edit is the second row, 44 + 24 = 68, and ends at
  // 140 + 120 = 260. Inserting or moving rows above it requires a new top here.
  btnNE->SetBounds(262, 68, 22, 21);
  btnNE->OnClick = [this](TObject* s) { btnNEClick(s); };
  DBEditnota->OnExit = [this](TObject* s) { DBEditnotaExit(s); };
  DBEditnota->OnKeyDown = [this](TObject*, uint16_t& key, TShiftState) {
    if (key == VK_F3) btnNE->Click();
  };
  FirstTabField = edtNumeroRE;
}

TF_DigitacaoPedidoDetalheProdutoExportacao::~TF_DigitacaoPedidoDetalheProdutoExportacao() {
  FinishDestruction();
  // Cleared only if it still points to this dialog, so destroying an older one does not erase the
  // reference to its replacement.
  if (item_.F_DigitacaoPedidoDetalheProdutoExportacao == this) item_.F_DigitacaoPedidoDetalheProdutoExportacao = nullptr;
}

// Builds the list of inbound invoices that can still be linked to the item, for both the lookup
// and the typed check. With porChave it is narrowed to one key, which the caller must supply as a
// parameter.
std::string TF_DigitacaoPedidoDetalheProdutoExportacao::SqlNotasEntrada(bool porChave) {
  db::Query& item = F_DigitacaoPedidoDetalhe->Q_Item_Pedido;
  db::Query& link = item_.Q_ItemPedidoExportacao;
  std::string chaveItem = QuotedStr(Txt(item, "SEQUENCIAL_ITEM_PEDIDO"));
  // The id of the current link row keeps that row out of the sums and of the duplicate test.
  // Otherwise, editing a link would count its own quantity against it and refuse its own invoice.
  std::string linha = QuotedStr(link.Active() && !link.IsEmpty() ? Txt(link, "ID_ITEM_PEDIDO_EXPORTACAO") : "");
  // Balance is the quantity bought, less what export invoice items in situation 'I' took, less
  // what links of orders not in situation 'C' reserve. With 100 bought, 30 invoiced and 50 linked
  // elsewhere, 20 remain. NVL turns a sum without rows into 0; a null would make the whole balance
  // null and drop the invoice from the list.
  std::string saldo =
      "IE.QUANTIDADE\n"
      "        - NVL((SELECT SUM(E.QUANTIDADE_EXPORTADA)\n"
      "                 FROM ORVEX_MAT.ITEM_NOTA_EXPORTACAO E, ORVEX_MAT.ITEM_NOTA_SERVICO S, ORVEX_MAT.NOTA_SAIDA NS\n"
      "                WHERE S.ID_ITEM_NOTA_SERVICO = E.ID_ITEM_NOTA_SERVICO\n"
      "                  AND NS.SEQUENCIAL_NOTA_SAIDA = S.SEQUENCIAL_NOTA_SAIDA\n"
      "                  AND NS.SITUACAO = 'I'\n"
      "                  AND E.SEQUENCIAL_NOTA_ENTRADA = NE.SEQUENCIAL_NOTA_ENTRADA\n"
      "                  AND E.CODIGO_MATERIAL = IE.CODIGO_MATERIAL), 0)\n"
      "        - NVL((SELECT SUM(X.QUANTIDADE_EXPORTADA)\n"
      "                 FROM ORVEX_VEN.ITEM_PEDIDO_EXPORTACAO X, ORVEX_VEN.ITEM_PEDIDO I, ORVEX_VEN.PEDIDO P\n"
      "                WHERE I.SEQUENCIAL_ITEM_PEDIDO = X.SEQUENCIAL_ITEM_PEDIDO\n"
      "                  AND P.SEQUENCIAL_PEDIDO = I.SEQUENCIAL_PEDIDO\n"
      "                  AND P.SITUACAO <> 'C'\n"
      "                  AND X.SEQUENCIAL_NOTA_ENTRADA = NE.SEQUENCIAL_NOTA_ENTRADA\n"
      "                  AND X.CODIGO_MATERIAL = IE.CODIGO_MATERIAL\n"
      "                  AND X.ID_ITEM_PEDIDO_EXPORTACAO <> NVL(" + linha + ", 0)), 0)";
  // The balance expression appears twice because Oracle does not accept a column alias in the
  // WHERE clause. DBEditnotaExit reads columns by these quoted names, so renaming a heading breaks
  // it. TRUNC ignores decimals in the operation code: 1501.02 counts as 1501.
  std::string sql =
      "SELECT /*PRG# 271*/ NE.SEQUENCIAL_NOTA_ENTRADA \"Código\", NE.DATA_ENTRADA \"Data Entrada\",\n"
      "       NE.ESPECIE \"Espécie\", NE.SERIE \"Série\", NE.NOTA_ENTRADA \"Documento\",\n"
      "       F.CODIGO_FORNECEDOR || '-' || F.RAZAO_SOCIAL \"Fornecedor\", IE.QUANTIDADE \"Quantidade Compra\",\n"
      "       IE.UNIDADE_MEDIDA \"Unidade Medida\", " + saldo + " \"Saldo\"\n"
      "  FROM ORVEX_MAT.NOTA_ENTRADA NE, ORVEX_NFE.NOTA_FISCAL NF, ORVEX_MAT.ITEM_ENTRADA IE,\n"
      "       ORVEX_MAT.FORNECEDOR F, ORVEX_VEN.PRODUTO PR\n"
      " WHERE NF.ID_NOTA_FISCAL = NE.ID_NOTA_FISCAL\n"
      "   AND IE.SEQUENCIAL_NOTA_ENTRADA = NE.SEQUENCIAL_NOTA_ENTRADA\n"
      "   AND F.CODIGO_FORNECEDOR = NE.CODIGO_FORNECEDOR\n"
      "   AND PR.CODIGO_MATERIAL = IE.CODIGO_MATERIAL\n"
      "   AND TRUNC(IE.CODIGO_NATUREZA_OPERACAO) IN (1501, 2501)\n"
      "   AND PR.CODIGO_PRODUTO = " + QuotedStr(Trim(Txt(item, "CODIGO_PRODUTO"))) + "\n"
      "   AND " + saldo + " > 0\n"
      "   AND NOT EXISTS (SELECT 1 FROM ORVEX_VEN.ITEM_PEDIDO_EXPORTACAO X2\n"
      "                    WHERE X2.SEQUENCIAL_ITEM_PEDIDO = " + chaveItem + "\n"
      "                      AND X2.SEQUENCIAL_NOTA_ENTRADA = NE.SEQUENCIAL_NOTA_ENTRADA\n"
      "                      AND X2.ID_ITEM_PEDIDO_EXPORTACAO <> NVL(" + linha + ", 0))\n";
  // Appended while the WHERE clause is still open; the ORDER BY has to stay last.
  if (porChave) sql += "   AND NE.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA\n";
  return sql + " ORDER BY NE.DATA_ENTRADA";
}

// Takes the invoice key from the lookup, stores it in the link and passes it to DBEditnotaExit,
// which fills in the rest of the invoice data.
void TF_DigitacaoPedidoDetalheProdutoExportacao::btnNEClick(TObject*) {
  if (DBEditnota->CanFocus()) DBEditnota->SetFocus();
  Variant v = Pesquisa(SqlNotasEntrada(false), 1, 2, 1, pgSingle);
  if (v.IsNull()) return;
  db::Query& link = item_.Q_ItemPedidoExportacao;
  if (!Editando(link)) link.Edit();
  link.FieldByName("SEQUENCIAL_NOTA_ENTRADA").SetValue(v);
  DBEditnotaExit(DBEditnota);
}

// A typed key is held to what the lookup offers: an invoice of another
// product, without balance or linked by another of the item's rows is
// refused with the message that already speaks of a used-up balance.
void TF_DigitacaoPedidoDetalheProdutoExportacao::DBEditnotaExit(TObject*) {
  db::Query& link = item_.Q_ItemPedidoExportacao;
  // An empty key is not checked here, and the texts of the invoice stay as they are.
  if (Nulo(link, "SEQUENCIAL_NOTA_ENTRADA")) return;
  db::Query q("Data_Base");
  q.SQL().Add(SqlNotasEntrada(true));
  q.ParamByName("SEQUENCIAL_NOTA_ENTRADA").SetValue(Valor(link, "SEQUENCIAL_NOTA_ENTRADA"));
  q.Open();
  if (q.IsEmpty()) {
    MessageBox("Atenção, nota não encontrada no sistema ou já foi exportado todo o saldo deste item! Por favor "
               "verifique!",
               "Atenção", MB_OK);
    // Stops before any invoice field is copied, so the link does not show the data of an invoice
    // that was refused.
    Abort();
  }
  if (!Editando(link)) link.Edit();
  // These are the joined columns of the link query, copied so the dialog and grid show the invoice
  // at once. They are not saved with the link; the reopening in btnExportacaoClick reads them
  // again from the invoice.
  link.FieldByName("NOTA_ENTRADA").SetValue(q.FieldByName("Documento").Value());
  link.FieldByName("DATA_ENTRADA").SetValue(q.FieldByName("Data Entrada").Value());
  link.FieldByName("SERIE").SetValue(q.FieldByName("Série").Value());
  link.FieldByName("ESPECIE").SetValue(q.FieldByName("Espécie").Value());
  link.FieldByName("FORNECEDOR").SetValue(q.FieldByName("Fornecedor").Value());
}

}  // namespace orvex
