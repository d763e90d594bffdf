/*
 * Runs the dialog that enters or edits one item of an order. Its controls are built from a table
 * and bound through DS_Item to Q_Item_Pedido of the order detail form, while the order header is
 * read from the order list form, so both forms must be open before the show. FormShow sets rights,
 * locks and visibility; leaving the product validates it and fills its defaults and price; leaving
 * the quantity or the price recalculates the total and may move on to the next item. CalculaMedia
 * supplies the average weight that both the price lookup and Valor_Total depend on. New and Save
 * use the base class to store the item, with Gravou telling whether that has been done.
 */
#include "orders/u_digitacaopedidodetalheproduto.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/u_orvex_db.h"
#include "core/u_orvex_forms.h"
#include "core/u_orvex_util.h"
#include "orders/campos_dataset.h"
#include "orders/u_digitacaopedido.h"
#include "orders/u_digitacaopedidodetalhe.h"
#include "orders/u_digitacaopedidodetalhereserva.h"
#include "platform/base/exception.h"
#include "platform/base/format.h"
#include "platform/base/text.h"
#include "platform/ui/application.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/dialogs.h"

namespace orvex {

using namespace ui;
using namespace campos;

TF_DigitacaoPedidoDetalheProduto* F_DigitacaoPedidoDetalheProduto = nullptr;

namespace {

// Clears the list first, so a second call replaces the statement instead of adding to it.
void Linhas(StringList& sql, std::initializer_list<const char*> lines) {
  sql.Clear();
  for (const char* l : lines) sql.Add(l);
}

// Each value has its own branch in the constructor's switch; a new kind needs one there too, or
// its rows create no control.
enum class Tipo { Panel, Label, Text, Edit, Speed, Radio, Group, Memo, Pages, Tab, Check };
// The dialog's controls in creation order: kind, name, parent, caption,
// bound item field, bounds, radio items and their values ("|"-separated).
struct Controle {
  Tipo tipo;
  const char* nome;
  // An empty parent means the dialog itself. Otherwise it is looked up by name, so the parent must
  // already have been created.
  const char* pai;
  const char* texto;
  const char* campo;
  int left, top, width, height;
  // Items and values pair up by position: "Unidade|Quilos" with "U|P" stores U for the first
  // button and P for the second.
  const char* itens;
  const char* valores;
};
// A container's row must come before the rows that name it as parent. The names matter as well,
// because the constructor links the members by them. DBEdit5 and DBEdit1 have the same bounds, and
// both start hidden.
constexpr Controle kControles[] = {
    {Tipo::Pages, "PageControl1", "", "", "", 0, 37, 780, 380, "", ""},
    {Tipo::Tab, "TabSheet1", "PageControl1", "Geral", "", 0, 0, 0, 0, "", ""},
    {Tipo::Panel, "pnlTabelaPreco", "TabSheet1", "", "", 0, 0, 610, 26, "", ""},
    {Tipo::Label, "lbProduto", "TabSheet1", "Produto", "", 8, 34, 60, 13, "", ""},
    {Tipo::Edit, "Codigo_Produto", "TabSheet1", "", "CODIGO_PRODUTO", 80, 30, 80, 21, "", ""},
    {Tipo::Speed, "B_Produto", "TabSheet1", "...", "", 162, 30, 22, 21, "", ""},
    {Tipo::Text, "txtNome", "TabSheet1", "", "NOME", 190, 34, 400, 16, "", ""},
    {Tipo::Radio, "dbRgTipoUnidadeMedida", "TabSheet1", "Unidade", "TIPO_UNIDADE_MEDIDA", 8, 58, 180, 40,
     "Unidade|Quilos", "U|P"},
    {Tipo::Radio, "AdrockDBRadioGroup2", "TabSheet1", "Forma Expedição", "MODO_EMBARQUE", 196, 58, 180, 40,
     "Leitor|Manual", "L|B"},
    {Tipo::Label, "lblTipoVenda", "TabSheet1", "Tipo Venda", "", 384, 56, 60, 13, "", ""},
    {Tipo::Radio, "rgTipoVenda", "TabSheet1", "", "PRODUTO_ENCOMENDA", 384, 69, 250, 33,
     "Estoque|Por Encomenda", "0|1"},
    {Tipo::Label, "lbQuantidade", "TabSheet1", "Quantidade", "", 8, 108, 60, 13, "", ""},
    {Tipo::Edit, "DBEdit2", "TabSheet1", "", "QUANTIDADE", 80, 104, 100, 21, "", ""},
    {Tipo::Text, "txtDescUnidade", "TabSheet1", "", "DESC_UNIDADE", 186, 108, 80, 16, "", ""},
    {Tipo::Panel, "pnlRefaturamento", "TabSheet1", "", "", 270, 102, 160, 26, "", ""},
    {Tipo::Edit, "edtQtdeExpedido", "pnlRefaturamento", "", "QUANTIDADE_EXPEDIDO", 70, 2, 80, 21, "", ""},
    {Tipo::Panel, "pnlItemPedidoQtdeAuxiliar", "TabSheet1", "", "", 0, 226, 300, 26, "", ""},
    {Tipo::Edit, "DBEdit10", "pnlItemPedidoQtdeAuxiliar", "", "QUANTIDADE_AUXILIAR", 80, 2, 100, 21, "", ""},
    {Tipo::Panel, "PnlItemPedidoCampanhaFIFO", "TabSheet1", "", "", 300, 226, 300, 26, "", ""},
    {Tipo::Edit, "edtI_CamanhaFIFO", "PnlItemPedidoCampanhaFIFO", "", "ID_CAMPANHA_FIFO", 70, 2, 60, 21, "", ""},
    {Tipo::Speed, "B_Campanha", "PnlItemPedidoCampanhaFIFO", "...", "", 132, 2, 22, 21, "", ""},
    {Tipo::Text, "txtDescricaoCampanha", "PnlItemPedidoCampanhaFIFO", "", "DESCRICAO_CAMPANHA", 160, 5, 130, 16,
     "", ""},
    {Tipo::Panel, "pnlProdutoCliente", "TabSheet1", "", "", 0, 252, 610, 26, "", ""},
    {Tipo::Label, "lbItemPedidoCliente", "pnlProdutoCliente", "Item Pedido Cliente", "", 8, 6, 110, 13, "", ""},
    {Tipo::Label, "lbCodigoProdutoCliente", "pnlProdutoCliente", "Código Produto Cliente", "", 240, 6, 136, 13, "",
     ""},
    {Tipo::Edit, "edtItemPedidoCliente", "pnlProdutoCliente", "", "CODIGO_ITEM_PEDIDO_CLIENTE", 124, 2, 100, 21,
     "", ""},
    {Tipo::Edit, "edtCodigoProdutoCliente", "pnlProdutoCliente", "", "CODIGO_PRODUTO_CLIENTE", 384, 2, 100, 21,
     "", ""},
    {Tipo::Label, "lbUnitario", "TabSheet1", "Unitário", "", 8, 134, 60, 13, "", ""},
    {Tipo::Edit, "DBEdit3", "TabSheet1", "", "VALOR_UNITARIO", 80, 130, 100, 21, "", ""},
    {Tipo::Label, "lb_descricao_preco", "TabSheet1", "", "", 186, 134, 400, 13, "", ""},
    {Tipo::Edit, "DBEdit5", "TabSheet1", "", "DESCONTO", 80, 174, 60, 21, "", ""},
    {Tipo::Edit, "DBEdit1", "TabSheet1", "", "COMISSAO", 80, 174, 60, 21, "", ""},
    {Tipo::Label, "Label9", "TabSheet1", "Comissão", "", 8, 178, 60, 13, "", ""},
    {Tipo::Label, "Label12", "TabSheet1", "%", "", 144, 178, 12, 13, "", ""},
    {Tipo::Label, "lbDescMedia", "TabSheet1", "Peso Médio :", "", 8, 284, 90, 13, "", ""},
    {Tipo::Label, "lbMedia", "TabSheet1", "0,000", "", 100, 284, 80, 13, "", ""},
    {Tipo::Label, "lbTotal", "TabSheet1", "Total Item", "", 200, 284, 60, 13, "", ""},
    {Tipo::Text, "txtValorTotal", "TabSheet1", "", "VALOR_TOTAL", 264, 284, 90, 16, "", ""},
    {Tipo::Label, "lbTotalGeral", "TabSheet1", "Total Pedido", "", 360, 284, 70, 13, "", ""},
    {Tipo::Text, "txtValorTotalGeral", "TabSheet1", "", "VALOR_TOTAL_GERAL_PEDIDO", 434, 284, 90, 16, "", ""},
    {Tipo::Group, "gbEstoqueVirtual", "TabSheet1", "Estoque Comercial", "", 0, 304, 300, 40, "", ""},
    {Tipo::Group, "gbEstoqueDisponibilidade", "TabSheet1", "Estoque Vendas (Cota)", "", 300, 304, 300, 40, "", ""},
    {Tipo::Tab, "TabSheet2", "PageControl1", "Critério Expedição", "", 0, 0, 0, 0, "", ""},
    {Tipo::Tab, "TabSheet3", "PageControl1", "Critério Faturamento", "", 0, 0, 0, 0, "", ""},
    {Tipo::Tab, "tabObs", "PageControl1", "Observação", "", 0, 0, 0, 0, "", ""},
    {Tipo::Label, "lbObservacao", "tabObs", "Observação", "", 8, 6, 80, 13, "", ""},
    {Tipo::Memo, "DBMemoObservacao", "tabObs", "", "OBSERVACAO", 8, 22, 596, 272, "", ""},
    {Tipo::Tab, "TabSheetExport", "PageControl1", "Exportação", "", 0, 0, 0, 0, "", ""},
    // Shipping tab's links, billing criterion and export tab.
    {Tipo::Group, "gbNotaReferenciada", "TabSheetExport", "Nota Entrada Referenciada (Exportação Indireta)", "", 4, 60, 760, 220, "", ""},
    {Tipo::Panel, "pnlPermiteCarregarProducaoDia", "TabSheet2", "", "", 4, 226, 220, 24, "", ""},
    {Tipo::Check, "DBCheckBox1", "pnlPermiteCarregarProducaoDia", "Permite Carregar Produção Dia", "PERMITE_CARREGAR_PRODUCAO_DIA", 4, 3, 210, 17, "", ""},
    {Tipo::Panel, "pnlDesativarValidacaoOrdemVenda", "TabSheet2", "", "", 230, 226, 260, 24, "", ""},
    {Tipo::Check, "DBCheckBox2", "pnlDesativarValidacaoOrdemVenda", "Desativar Validação da Ordem de Venda", "DESATIVAR_CONTRATO", 4, 3, 250, 17, "", ""},
    {Tipo::Label, "lblOrdemVenda", "TabSheet2", "Ordem Venda", "", 8, 258, 70, 13, "", ""},
    {Tipo::Edit, "DBEdit9", "TabSheet2", "", "ID_ORDEM_VENDA", 100, 254, 70, 21, "", ""},
    {Tipo::Speed, "b_OrdemVenda", "TabSheet2", "...", "", 172, 254, 22, 21, "", ""},
    {Tipo::Text, "txtOrdemVenda", "TabSheet2", "", "DESC_ORDEM_VENDA", 200, 258, 200, 16, "", ""},
    {Tipo::Label, "lblDestinoAbate", "TabSheet2", "Mercado Destino", "", 8, 282, 80, 13, "", ""},
    {Tipo::Edit, "dbedtDestinoAbate", "TabSheet2", "", "ID_DESTINO_ABATE", 100, 278, 70, 21, "", ""},
    {Tipo::Speed, "btnDestinoAbate", "TabSheet2", "...", "", 172, 278, 22, 21, "", ""},
    {Tipo::Text, "txtDestinoAbate", "TabSheet2", "", "DESCRICAO_DESTINO_ABATE", 200, 282, 200, 16, "", ""},
    {Tipo::Label, "lblProdutoFaturamento", "TabSheet3", "Produto", "", 8, 12, 80, 13, "", ""},
    {Tipo::Edit, "DBEdit4", "TabSheet3", "", "CODIGO_PRODUTO_FATURAMENTO", 100, 8, 80, 21, "", ""},
    {Tipo::Speed, "b_DescFaturamento", "TabSheet3", "...", "", 182, 8, 22, 21, "", ""},
    {Tipo::Text, "txtNomeProdutoFaturamento", "TabSheet3", "", "NOME_PRODUTO_FATURAMENTO", 210, 12, 380, 16, "", ""},
    {Tipo::Label, "lblUnidadeFaturamento", "TabSheet3", "Unidade", "", 8, 38, 80, 13, "", ""},
    {Tipo::Edit, "DBEdit6", "TabSheet3", "", "UNIDADE_MEDIDA_FATURAMENTO", 100, 34, 50, 21, "", ""},
    {Tipo::Speed, "btnUnidade", "TabSheet3", "...", "", 152, 34, 22, 21, "", ""},
    {Tipo::Text, "txtUnidadeFaturamento", "TabSheet3", "", "DESC_UNIDADE_MEDIDA_FAT", 180, 38, 200, 16, "", ""},
    {Tipo::Label, "lblQuantidadeFaturamento", "TabSheet3", "Quantidade", "", 8, 64, 80, 13, "", ""},
    {Tipo::Edit, "DBEdit7", "TabSheet3", "", "QUANTIDADE_FATURAMENTO", 100, 60, 100, 21, "", ""},
    {Tipo::Label, "lblValorFaturamento", "TabSheet3", "Valor Unitário", "", 8, 90, 80, 13, "", ""},
    {Tipo::Edit, "DBEdit8", "TabSheet3", "", "VALOR_UNITARIO_FATURAMENTO", 100, 86, 100, 21, "", ""},
    {Tipo::Label, "lblTotalFaturamento", "TabSheet3", "Valor Total", "", 8, 116, 80, 13, "", ""},
    {Tipo::Text, "txtValorTotalFaturamento", "TabSheet3", "", "VALOR_TOTAL_FATURAMENTO", 100, 116, 100, 16, "", ""},
    {Tipo::Text, "txtNomeExportacao", "TabSheetExport", "", "NOME", 8, 8, 400, 16, "", ""},
    {Tipo::Label, "lblQuantidadeExportacao", "TabSheetExport", "Quantidade", "", 8, 30, 60, 13, "", ""},
    {Tipo::Label, "lblQuantExpt", "TabSheetExport", "", "", 84, 30, 80, 13, "", ""},
    {Tipo::Label, "lblpesoexpr", "TabSheetExport", "", "", 170, 30, 60, 13, "", ""},
    {Tipo::Label, "lblDrawnback", "TabSheetExport", "Drawnback", "", 240, 30, 60, 13, "", ""},
    {Tipo::Edit, "edtDrawnback", "TabSheetExport", "", "NUMERO_DRAWNBACK", 304, 26, 120, 21, "", ""},
    {Tipo::Panel, "Panel5expindireta", "gbNotaReferenciada", "", "", 4, 180, 750, 32, "", ""},
};

// Splits at each bar: "U|P" gives U and then P. An empty text gives an empty list rather than one
// empty part, and a trailing bar gives an empty last part.
std::vector<std::string> Partes(const char* texto) {
  std::vector<std::string> out;
  std::string s(texto);
  if (s.empty()) return out;
  size_t i = 0;
  for (;;) {
    size_t j = s.find('|', i);
    out.push_back(s.substr(i, j == std::string::npos ? std::string::npos : j - i));
    if (j == std::string::npos) break;
    i = j + 1;
  }
  return out;
}

// A label's text read as a number; `ok` false when it is none.
double NumeroDoTexto(const std::string& texto, bool& ok) {
  double v = 0;
  std::string t;
  // The figures are formatted with thousands separators, so "1.234,500" must become "1234,500"
  // before it is converted.
  for (char c : texto)
    if (c != '.') t += c;  // thousands separators
  // A text that is no number returns 0, which RetornaPrecoItem treats the same as a missing
  // average.
  ok = TryStrToFloat(Trim(t), v);
  return ok ? v : 0;
}

}  // namespace

// ------------------------------------------------------------ construction

TF_DigitacaoPedidoDetalheProduto::TF_DigitacaoPedidoDetalheProduto(TComponent* owner) : TF_DetailGrid5(owner) {
  SetName("F_DigitacaoPedidoDetalheProduto");
  SetCaption("Detalhe Itens");
  SetClientSize(780, 420);
  // Creates the controls row by row; the row's kind selects the class and which of the other
  // columns are used.
  for (const Controle& c : kControles) {
    TWinControl* pai = *c.pai ? Find<TWinControl>(c.pai) : this;
    TControl* ctl = nullptr;
    switch (c.tipo) {
      case Tipo::Panel: ctl = Make<TPanel>(this, pai, c.nome); ctl->SetCaption(c.texto); break;
      case Tipo::Label: ctl = Make<TLabel>(this, pai, c.nome); ctl->SetCaption(c.texto); break;
      case Tipo::Text: {
        auto* t = Make<TDBText>(this, pai, c.nome);
        t->SetDataField(c.campo);
        // The bound controls share DS_Item, so attaching its dataset once, here or in FormShow,
        // connects them together.
        t->SetDataSource(&DS_Item);
        ctl = t;
        break;
      }
      case Tipo::Edit: {
        auto* e = Make<TDBEdit>(this, pai, c.nome);
        e->SetDataField(c.campo);
        e->SetDataSource(&DS_Item);
        ctl = e;
        break;
      }
      case Tipo::Speed: ctl = Make<TSpeedButton>(this, pai, c.nome); ctl->SetCaption(c.texto); break;
      case Tipo::Radio: {
        auto* r = Make<TDBRadioGroup>(this, pai, c.nome);
        r->SetCaption(c.texto);
        r->SetColumns(2);
        r->SetItems(Partes(c.itens));
        // The values must stand in the same order as the items, since the position of the chosen
        // button selects what is stored.
        r->Values = Partes(c.valores);
        r->SetDataField(c.campo);
        r->SetDataSource(&DS_Item);
        ctl = r;
        break;
      }
      case Tipo::Group: ctl = Make<TGroupBox>(this, pai, c.nome); ctl->SetCaption(c.texto); break;
      case Tipo::Memo: {
        auto* m = Make<TDBMemo>(this, pai, c.nome);
        m->SetDataField(c.campo);
        m->SetDataSource(&DS_Item);
        ctl = m;
        break;
      }
      case Tipo::Check: {
        auto* k = Make<TDBCheckBox>(this, pai, c.nome);
        k->SetCaption(c.texto);
        // The check boxes write 1 and 0 to their fields.
        k->ValueChecked = "1";
        k->ValueUnchecked = "0";
        k->SetDataField(c.campo);
        k->SetDataSource(&DS_Item);
        ctl = k;
        break;
      }
      case Tipo::Pages: ctl = Make<TPageControl>(this, pai, c.nome); break;
      // A tab is placed by its page control, so ctl stays null and the bounds in its row are not
      // applied. The cast needs the parent to be a page control, as PageControl1 is for every tab
      // row.
      case Tipo::Tab: {
        auto* t = new TTabSheet(this);
        t->SetName(c.nome);
        t->SetPageControl(static_cast<TPageControl*>(pai));
        t->SetText(c.texto);
        break;
      }
    }
    if (ctl) ctl->SetBounds(c.left, c.top, c.width, c.height);
  }
  // Finds a control by name and stores it in the member, taking the class to look for from the
  // member's own type.
  auto liga = [this](auto*& membro, const char* nome) {
    membro = Find<std::remove_reference_t<decltype(*membro)>>(nome);
  };
// The macro turns the member's name into the text searched for, so DBEdit2 is linked to the
// control named "DBEdit2". Renaming either one alone breaks the link.
#define ORVEX_LIGA(n) liga(n, #n)
  ORVEX_LIGA(PageControl1); ORVEX_LIGA(TabSheet1); ORVEX_LIGA(TabSheet2); ORVEX_LIGA(TabSheet3); ORVEX_LIGA(tabObs);
  ORVEX_LIGA(TabSheetExport); ORVEX_LIGA(pnlTabelaPreco); ORVEX_LIGA(pnlRefaturamento);
  ORVEX_LIGA(pnlItemPedidoQtdeAuxiliar); ORVEX_LIGA(PnlItemPedidoCampanhaFIFO); ORVEX_LIGA(pnlProdutoCliente);
  ORVEX_LIGA(Codigo_Produto); ORVEX_LIGA(DBEdit2); ORVEX_LIGA(edtQtdeExpedido); ORVEX_LIGA(DBEdit10);
  ORVEX_LIGA(edtI_CamanhaFIFO); ORVEX_LIGA(edtItemPedidoCliente); ORVEX_LIGA(edtCodigoProdutoCliente);
  ORVEX_LIGA(DBEdit3); ORVEX_LIGA(DBEdit5); ORVEX_LIGA(DBEdit1); ORVEX_LIGA(txtNome); ORVEX_LIGA(txtDescUnidade);
  ORVEX_LIGA(txtValorTotal); ORVEX_LIGA(txtValorTotalGeral); ORVEX_LIGA(txtDescricaoCampanha);
  ORVEX_LIGA(B_Produto); ORVEX_LIGA(B_Campanha); ORVEX_LIGA(dbRgTipoUnidadeMedida); ORVEX_LIGA(AdrockDBRadioGroup2);
  ORVEX_LIGA(rgTipoVenda); ORVEX_LIGA(lblTipoVenda); ORVEX_LIGA(lb_descricao_preco); ORVEX_LIGA(Label9);
  ORVEX_LIGA(Label12); ORVEX_LIGA(lbDescMedia); ORVEX_LIGA(lbMedia); ORVEX_LIGA(gbEstoqueVirtual);
  ORVEX_LIGA(gbEstoqueDisponibilidade); ORVEX_LIGA(DBMemoObservacao);
#undef ORVEX_LIGA
  // Captions set apart from their edits name them.
  for (auto [rotulo, edit] : std::initializer_list<std::pair<const char*, const char*>>{
           {"lbObservacao", "DBMemoObservacao"}, {"lblProdutoFaturamento", "DBEdit4"},
           {"lblUnidadeFaturamento", "DBEdit6"}, {"lblQuantidadeFaturamento", "DBEdit7"},
           {"lblValorFaturamento", "DBEdit8"}, {"lblDrawnback", "edtDrawnback"}, {"lblOrdemVenda", "DBEdit9"},
           {"lblDestinoAbate", "dbedtDestinoAbate"}})
    Find<TLabel>(rotulo)->FocusControl = Find<TWinControl>(edit);
  {
    TFont f = txtNome->Font();
    f.Bold = true;
    f.Color = clNavy;
    txtNome->SetFont(f);
  }
  // These start hidden; the show and the product exit bring back the ones the item calls for.
  for (TControl* c : std::initializer_list<TControl*>{DBEdit5, DBEdit1, Label9, Label12, pnlRefaturamento,
                                                      PnlItemPedidoCampanhaFIFO})
    c->SetVisible(false);
  // The detail form may not exist yet at construction; FormShow attaches the dataset again, so
  // leaving it unset here does no harm.
  if (F_DigitacaoPedidoDetalhe) DS_Item.SetDataSet(&F_DigitacaoPedidoDetalhe->Q_Item_Pedido);

  // In Oracle, USER is the name of the connected user, so the query needs no parameter and reads
  // the rights of whoever is logged in.
  Linhas(Q_Parametro_Funcionario.SQL(),
         {"SELECT /*PRG# 271*/ NVL(PERMITE_VISUALIZAR_COMISSAO, 0) PERMITE_VISUALIZAR_COMISSAO,",
          "       MODO_ALTERACAO_COMISSAO, NVL(PERMITE_DESATIVAR_VALIDACAO, 0) PERMITE_DESATIVAR_VALIDACAO",
          "  FROM ORVEX_RH.FUNCIONARIO", " WHERE UPPER(USERNAME) = USER"});

  Codigo_Produto->OnEnter = [this](TObject* s) { Codigo_ProdutoEnter(s); };
  Codigo_Produto->OnExit = [this](TObject* s) { Codigo_ProdutoExit(s); };
  Codigo_Produto->OnKeyPress = [this](TObject* s, TChar& k) { Codigo_ProdutoKeyPress(s, k); };
  // The three quantity edits share their handlers, so leaving any of them runs the shipping check
  // and, when QUANTIDADE has changed, the pricing.
  for (TDBEdit* e : {DBEdit2, edtQtdeExpedido, DBEdit10}) {
    e->OnEnter = [this](TObject* s) { QuantidadeEnter(s); };
    e->OnExit = [this](TObject* s) { QuantidadeExit(s); };
  }
  DBEdit3->OnExit = [this](TObject* s) { DBEdit3Exit(s); };
  DBEdit5->OnExit = [this](TObject* s) { DBEdit5Exit(s); };
  DBEdit5->OnKeyPress = [this](TObject* s, TChar& k) { DBEdit5KeyPress(s, k); };
  DBEdit1->OnExit = [this](TObject* s) { DBEdit1Exit(s); };
  dbRgTipoUnidadeMedida->OnClick = [this](TObject* s) { dbRgTipoUnidadeMedidaClick(s); };
  dbRgTipoUnidadeMedida->OnExit = [this](TObject* s) { dbRgTipoUnidadeMedidaExit(s); };
  AdrockDBRadioGroup2->OnClick = [this](TObject*) {
    // Index 0 is "Leitor", which hides the auxiliary quantity. On "Manual" the simplified process
    // locks the group; otherwise the auxiliary quantity appears when the detail form requires it.
    if (AdrockDBRadioGroup2->ItemIndex() == 0) {
      pnlItemPedidoQtdeAuxiliar->SetVisible(false);
    } else if (F_DigitacaoPedido && F_DigitacaoPedido->ProcessoSimplificadoExpedicaoManual) {
      AdrockDBRadioGroup2->SetEnabled(false);
    } else if (F_DigitacaoPedidoDetalhe && F_DigitacaoPedidoDetalhe->vExigeInfQtdeAuxiliar == 1) {
      pnlItemPedidoQtdeAuxiliar->SetVisible(true);
    }
  };
  CriaCriterios();
  CriaPesquisas();
  CriaVinculos();
  FirstTabField = Codigo_Produto;
}

TF_DigitacaoPedidoDetalheProduto::~TF_DigitacaoPedidoDetalheProduto() {
  FinishDestruction();
  // Only the instance the global points at clears it.
  if (F_DigitacaoPedidoDetalheProduto == this) F_DigitacaoPedidoDetalheProduto = nullptr;
}

// The item row belongs to the detail form, not to this dialog. A closed detail form raises a
// readable error here instead of a null access further on.
db::Query& TF_DigitacaoPedidoDetalheProduto::Item() const {
  if (!F_DigitacaoPedidoDetalhe) throw Exception("O detalhe do pedido não está aberto.");
  return F_DigitacaoPedidoDetalhe->Q_Item_Pedido;
}

// The order header belongs to the list form and is reached with the same guard as the item.
db::Query& TF_DigitacaoPedidoDetalheProduto::Cabecalho() const {
  if (!F_DigitacaoPedido) throw Exception("A lista de pedidos não está aberta.");
  return F_DigitacaoPedido->MainTable;
}

// --------------------------------------------------------------------- show

void TF_DigitacaoPedidoDetalheProduto::FormShow(TObject* sender) {
  // The numbered steps run in order and later ones override earlier ones. B_NovoClick runs this
  // sequence again for the next item, so it has to reset what the previous item left behind.
  TF_DigitacaoPedidoDetalhe& detalhe = *F_DigitacaoPedidoDetalhe;
  TF_DigitacaoPedido& lista = *F_DigitacaoPedido;
  db::Query& item = Item();
  db::Query& cab = Cabecalho();
  DS_Item.SetDataSet(&item);
  // The state is read once at the start, and the steps below choose between a new and a stored
  // item by these two flags.
  bool insercao = item.State() == db::dsInsert;
  bool edicao = item.State() == db::dsEdit;
  // 1.-3.
  TF_DetailGrid5::FormShow(sender);
  lblTipoVenda->SetVisible(detalhe.vProducaoSobEncomenda);
  rgTipoVenda->SetVisible(detalhe.vProducaoSobEncomenda);
  vMultiTabelaAppPedido = RetornaConfiguracao("MULTI_TABELA_APP_PEDIDO").AsString() == "1";
  pnlTabelaPreco->SetVisible(vMultiTabelaAppPedido);
  vMaterialServico = false;
  // 4., 5.
  if (vMultiTabelaAppPedido) {
    AbreTabelasPreco();
    // With several price tables in use, the one selected in Q_TabelaPreco counts; when there is
    // none, the order header's table is used.
    vSequencialTabelaPreco = Q_TabelaPreco.IsEmpty() || Nulo(Q_TabelaPreco, "SEQUENCIAL_TABELA_PRECO")
                                 ? Num(cab, "SEQUENCIAL_TABELA_PRECO")
                                 : Num(Q_TabelaPreco, "SEQUENCIAL_TABELA_PRECO");
  } else {
    vSequencialTabelaPreco = Num(cab, "SEQUENCIAL_TABELA_PRECO");
    // Only a new item takes over the header's price table; a stored one keeps its own value in the
    // field.
    if (insercao) item.FieldByName("SEQUENCIAL_TABELA_PRECO").SetValue(Valor(cab, "SEQUENCIAL_TABELA_PRECO"));
  }
  // 6.
  {
    db::Query q("Data_Base");
    Linhas(q.SQL(), {"SELECT /*PRG# 271*/ P.ALMOXARIFADO_PADRAO FROM ORVEX_VEN.PARAMETROS P",
                     " WHERE EXISTS (SELECT 1 FROM ORVEX_MAT.V_ALMOXARIFADO A",
                     "                WHERE A.CODIGO_ALMOXARIFADO = P.ALMOXARIFADO_PADRAO",
                     "                  AND A.CODIGO_EMPRESA = :CODIGO_EMPRESA)"});
    q.ParamByName("CODIGO_EMPRESA").SetValue(Valor(cab, "CODIGO_EMPRESA"));
    q.Open();
    // The default warehouse counts only if the order's company has it; otherwise 0 is kept.
    // CalculaMedia passes this value on when it asks for the average weight of reserved stock.
    Codigo_Almoxarifado = q.IsEmpty() ? 0 : Num(q, "ALMOXARIFADO_PADRAO");
  }
  // 7.
  Old_produto = Txt(item, "CODIGO_PRODUTO");
  // 8.
  Q_Disponibilidade.Close();
  // A stored item already has a product, so its availability can be opened now. For a new one the
  // query stays closed until the product edit is left.
  if (!insercao) {
    sequencial_produto = Num(item, "SEQUENCIAL_PRODUTO");
    AbreDisponibilidade();
  }
  // 9.
  detalhe.old_sequencial_produto = sequencial_produto = Num(item, "SEQUENCIAL_PRODUTO");
  // 10.
  PageControl1->SetActivePage(TabSheet1);
  // Depends on the price table chosen in step 5, so it must come after it. The product and
  // quantity exits use it to decide whether the price is filled in or left to be typed.
  AlteraPreco = PermiteAlterarPreco(vSequencialTabelaPreco);
  if (Codigo_Produto->CanFocus()) SetActiveControl(Codigo_Produto);
  // 11.
  if (edicao) {
    // The radio group knows only the values U and P, so the longer forms UN and KG are converted
    // for it and for the comparisons made elsewhere in the dialog.
    std::string t = Txt(item, "TIPO_UNIDADE_MEDIDA");
    if (t == "UN") item.FieldByName("TIPO_UNIDADE_MEDIDA").SetAsString("U");
    if (t == "KG") item.FieldByName("TIPO_UNIDADE_MEDIDA").SetAsString("P");
  }
  // 12.
  CalculaMedia();
  // 13.
  bool fechado = Num(cab, "FECHADO") == 1 || !Nulo(cab, "SEQUENCIAL_PEDIDO_ORIGEM");
  // An order that is closed, or that came from another order, has its product, unit, shipping
  // mode, quantity and price locked.
  if (fechado) {
    for (TControl* c : std::initializer_list<TControl*>{Codigo_Produto, B_Produto, dbRgTipoUnidadeMedida,
                                                        AdrockDBRadioGroup2, DBEdit2, DBEdit3})
      c->SetEnabled(false);
    pnlRefaturamento->SetVisible(false);
    Panel5expindireta->SetEnabled(false);
  } else if (Refaturamento()) {
    // The re-invoicing of a return keeps the returned products.
    for (TControl* c : std::initializer_list<TControl*>{Codigo_Produto, B_Produto, dbRgTipoUnidadeMedida,
                                                        AdrockDBRadioGroup2})
      c->SetEnabled(false);
    // The shipped quantity is edited only for items counted by weight.
    pnlRefaturamento->SetVisible(Txt(item, "TIPO_UNIDADE_MEDIDA") == "P");
    // When the item carries this lock, both the quantity and, if shown, the shipped quantity stay
    // as they are.
    bool trava = Num(item, "TRAVA_QTDE_ITEM_REFATURADO") == 1;
    DBEdit2->SetEnabled(!trava);
    if (pnlRefaturamento->Visible()) edtQtdeExpedido->SetEnabled(!trava);
  } else {
    for (TControl* c : std::initializer_list<TControl*>{Codigo_Produto, dbRgTipoUnidadeMedida, B_Produto, DBEdit2})
      c->SetEnabled(true);
    AdrockDBRadioGroup2->SetEnabled(!lista.ProcessoSimplificadoExpedicaoManual);
    pnlRefaturamento->SetVisible(false);
    Panel5expindireta->SetEnabled(true);
  }
  // 14.
  if (edicao) Quantidade = Num(item, "QUANTIDADE");
  // 15.
  for (TControl* c : std::initializer_list<TControl*>{DBEdit1, Label9, Label12}) c->SetVisible(false);
  // The rights are checked against what the item had; the product exit
  // does not run for a stored item.
  OldComissao = Num(item, "COMISSAO");
  Q_Parametro_Funcionario.Close();
  Q_Parametro_Funcionario.Open();
  // Step 15 has just hidden the commission edit. For a stored item PosicionaComissao runs only
  // when both the commission setting and the employee's right are 1.
  if (edicao) {
    AbreComissao();
    if (Num(Q_Comissao, "ALTERA_COMISSAO_ITEM_PEDIDO") == 1 &&
        Num(Q_Parametro_Funcionario, "PERMITE_VISUALIZAR_COMISSAO") == 1)
      PosicionaComissao();
  }
  // 16.
  pnlDesativarValidacaoOrdemVenda->SetVisible(Num(Q_Parametro_Funcionario, "PERMITE_DESATIVAR_VALIDACAO") == 1);
  // 17.
  TabSheet2->SetTabVisible(
      RetornaCampo("ORVEX_RH.FUNCIONARIO", "NVL(VISUALIZA_CRITERIO_EXPEDICAO,0)", "USERNAME", "",
                   Variant(RetornaUsuario()))
          .AsInteger() == 1);
  // 18.
  AtualizaCriterioExpedicao();
  AtualizaDadosReserva();
  // Both start at zero again for every item shown.
  situacao_alteracao = criterio = 0;
  // 19.
  vVisualizaCriterioFat = RetornaCampo("ORVEX_VEN.PARAMETROS", "NVL(HABILITA_CRITERIO_FATURAMENTO,0)",
                                       "CODIGO_EMPRESA", "", Valor(cab, "CODIGO_EMPRESA"))
                              .AsInteger();
  TabSheet3->SetTabVisible(vVisualizaCriterioFat == 1);
  // 20.
  lb_descricao_preco->SetCaption("");
  // The first test covers both conditions joined: a new item, or one with unit U, is "UN", and
  // anything else is "KG".
  vUnidadeMedida = insercao || Txt(item, "TIPO_UNIDADE_MEDIDA") == "U" ? "UN" : "KG";
  // 21.
  bool mostraEstoque = insercao || Txt(item, "MODO_EMBARQUE") == "L";
  // At most one of the two stock groups is visible, chosen by whether the commercial stock quota
  // is validated. An item shipped manually shows neither.
  gbEstoqueDisponibilidade->SetVisible(mostraEstoque && detalhe.vValidarCotaEstoqueComercial);
  gbEstoqueVirtual->SetVisible(mostraEstoque && !detalhe.vValidarCotaEstoqueComercial);
  // 22.
  if (insercao) {
    // A new item has no product yet, so the figures left from the previous item must not stay on
    // screen.
    Q_Estoque_venda.Close();
  } else {
    Estoque_Vendas(Txt(item, "CODIGO_PRODUTO"));
    item.FieldByName("QUANTIDADE").DisplayFormat = "###,###,##0.000";
  }
  // 23.
  MostraDestinoAbate(Txt(item, "TIPO_CLASSIFICACAO") == "CCO");
  // 24.
  for (TControl* c : std::initializer_list<TControl*>{dbRgTipoUnidadeMedida, Codigo_Produto, B_Produto})
    c->SetEnabled(!fechado && insercao);
  // This overrides what step 13 enabled. It holds only until step 29, where HabilitaFormaExpedicao
  // decides on the group again.
  AdrockDBRadioGroup2->SetEnabled(!fechado && insercao && !lista.ProcessoSimplificadoExpedicaoManual);
  // 25.
  bool expedido = Num(item, "EXPEDIDO") > 0;
  // Once part of the item has shipped, its shipping criteria and links can no longer be changed.
  for (TControl* c : std::initializer_list<TControl*>{DBCheckBox1, lblOrdemVenda, DBEdit9, b_OrdemVenda,
                                                      txtOrdemVenda, lblDestinoAbate, dbedtDestinoAbate,
                                                      btnDestinoAbate, txtDestinoAbate, B_Adiciona, B_Altera,
                                                      B_Exclui})
    c->SetEnabled(!expedido);
  // 26.
  Gravou = false;
  pnlProdutoCliente->SetVisible(detalhe.vExigeInfPedidoCompraXML == 1);
  // The auxiliary quantity belongs to manual shipping, mode B, and appears only where the detail
  // form requires it.
  pnlItemPedidoQtdeAuxiliar->SetVisible(detalhe.vExigeInfQtdeAuxiliar == 1 && Txt(item, "MODO_EMBARQUE") == "B");
  // 27.
  HabilitaAlteracao();
  AtualizaTipoCriterio();
  ConfiguraExportacao();
  // 28.
  if (Num(item, "ID_CAMPANHA_FIFO") > 0) {
    // An item taken from a campaign keeps its campaign and its price; the quantity stays open
    // unless the order is closed.
    edtI_CamanhaFIFO->SetEnabled(false);
    B_Campanha->SetEnabled(false);
    DBEdit3->SetEnabled(false);
    if (Num(cab, "FECHADO") == 1) DBEdit2->SetEnabled(false);
    PnlItemPedidoCampanhaFIFO->SetVisible(true);
  }
  // 29.
  HabilitaFormaExpedicao();
  // 30.
  if (edicao && DBEdit2->CanFocus()) SetActiveControl(DBEdit2);
  // Must come last. The steps above write to the item, for example when UN becomes U, and a copy
  // taken earlier would make those writes look like the user's changes.
  GuardaItemAberto();
}

void TF_DigitacaoPedidoDetalheProduto::GuardaItemAberto() {
  // Cleared before the state check, so a new item leaves the list empty and ItemIntocado answers
  // false for it.
  itemAberto_.clear();
  db::Query& item = Item();
  if (item.State() != db::dsEdit) return;
  for (int i = 0; i < item.FieldCount(); ++i) itemAberto_.push_back(item.Fields(i).AsString());
}

// Tells whether a stored item still equals the copy taken at the end of the show. A new item, a
// changed number of fields or pending cached updates count as touched.
bool TF_DigitacaoPedidoDetalheProduto::ItemIntocado() {
  db::Query& item = Item();
  if (item.State() != db::dsEdit || itemAberto_.size() != static_cast<size_t>(item.FieldCount()) ||
      item.UpdatesPending())
    return false;
  // Text typed in the focused edit reaches its field only when it is left.
  if (auto* d = dynamic_cast<TDataAwareControl*>(ActiveControl()); d && d->DataLink().IsModified()) return false;
  // Fields are compared as text, the form in which GuardaItemAberto kept them.
  for (int i = 0; i < item.FieldCount(); ++i)
    if (item.Fields(i).AsString() != itemAberto_[static_cast<size_t>(i)]) return false;
  return true;
}

void TF_DigitacaoPedidoDetalheProduto::FormActivate(TObject* sender) {
  TF_DetailGrid5::FormActivate(sender);
  ConfiguraExportacao();
}

void TF_DigitacaoPedidoDetalheProduto::FormClose(TObject* sender, TCloseAction& action) {
  // Links that do not add up to the item keep the dialog open.
  try {
    // The check reports a failure by EAbort, which is caught here so that it only cancels the
    // closing.
    validaQuantidadeExpIndireta();
  } catch (const EAbort&) {
    action = caNone;
    return;
  }
  // Nothing to ask about an item left as it was opened.
  if (ItemIntocado()) Item().Cancel();
  // An untouched item has left the edit state by now, so the base class finds no open edit in it.
  TF_DetailGrid5::FormClose(sender, action);
  // If the base refused to close, or the detail form is gone, there is nothing to refresh.
  if (action == caNone || !F_DigitacaoPedidoDetalhe) return;
  TF_DigitacaoPedidoDetalhe& detalhe = *F_DigitacaoPedidoDetalhe;
  db::Query& item = Item();
  if (item.Active()) item.FieldByName("QUANTIDADE").DisplayFormat = "###,###,##0.000";
  detalhe.inseriu = true;
  // The focus goes to the first of these controls that can take it, and the loop stops there.
  for (TWinControl* c : std::initializer_list<TWinControl*>{detalhe.DBEdit1, detalhe.dbEquipeVenda,
                                                            detalhe.Panel_AgenteCliente, detalhe.PageControl1})
    if (c && c->CanFocus()) {
      c->SetFocus();
      break;
    }
  // The item list is read again for the whole order so that it shows what was stored. An edit
  // still open is left alone, because closing the query would lose it.
  if (!Editando(item)) {
    item.Close();
    item.ParamByName("SEQUENCIAL_PEDIDO").SetValue(Valor(Cabecalho(), "SEQUENCIAL_PEDIDO"));
    item.Open();
  }
}

// Changing the price is allowed unless the table's type says otherwise. The outer join keeps a
// table without a type, whose missing value counts as 1, and a table that is not found is allowed
// too.
bool TF_DigitacaoPedidoDetalheProduto::PermiteAlterarPreco(double tabela) {
  db::Query q("Data_Base");
  Linhas(q.SQL(), {"SELECT /*PRG# 271*/ NVL(T.PERMITIR_ALTERAR_PRECO, 1) PERMITIR_ALTERAR_PRECO",
                   "  FROM ORVEX_VEN.TABELA_PRECO TP, ORVEX_VEN.TIPO_TABELA T",
                   " WHERE T.ID_TIPO_TABELA(+) = TP.ID_TIPO_TABELA",
                   "   AND TP.SEQUENCIAL_TABELA_PRECO = :SEQUENCIAL_TABELA_PRECO"});
  q.ParamByName("SEQUENCIAL_TABELA_PRECO").SetValue(Variant(tabela));
  q.Open();
  return q.IsEmpty() || Num(q, "PERMITIR_ALTERAR_PRECO") == 1;
}

void TF_DigitacaoPedidoDetalheProduto::HabilitaFormaExpedicao() {
  // The simplified process ships manually throughout, so neither the item nor the user's rights
  // can open the group.
  if (F_DigitacaoPedido && F_DigitacaoPedido->ProcessoSimplificadoExpedicaoManual) {
    AdrockDBRadioGroup2->SetEnabled(false);
    return;
  }
  // What locks the group on "Manual" (a service material, an indirect
  // export, a return invoice) is not undone by the user's rights.
  bool travado = vMaterialServico || (TabSheetExport->TabVisible() && gbNotaReferenciada->Visible()) ||
                 (F_DigitacaoPedidoDetalhe && F_DigitacaoPedidoDetalhe->pnlNotaDevolucao->Visible());
  AdrockDBRadioGroup2->SetEnabled(!travado && PermiteAlterarFormaExpedicao());
}

// ----------------------------------------------------------------- product

void TF_DigitacaoPedidoDetalheProduto::Codigo_ProdutoEnter(TObject*) {
  // The product on entry is kept so that the exit can tell a changed code from one merely passed
  // through.
  Old_produto = Txt(Item(), "CODIGO_PRODUTO");
  DBEdit3->SetEnabled(true);
}

void TF_DigitacaoPedidoDetalheProduto::Codigo_ProdutoKeyPress(TObject*, TChar& key) {
  // Enter on an empty code is the way out of the dialog. The key is consumed, and turning
  // KeyPreview off stops the form from seeing keys before its controls do.
  if (key == 13 && Trim(Codigo_Produto->Text()).empty()) {
    key = 0;
    KeyPreview = false;
    B_Sair->Click();
  }
}

void TF_DigitacaoPedidoDetalheProduto::Codigo_ProdutoExit(TObject*) {
  // Checks the product in steps: it needs a price in the table, a line released for the agent and
  // a material that is not blocked. A failed check leaves the method, so the price and stock steps
  // run only for an accepted product. With an empty code only the closing steps run.
  db::Query& item = Item();
  db::Query& cab = Cabecalho();
  TF_DigitacaoPedidoDetalhe& detalhe = *F_DigitacaoPedidoDetalhe;
  // 1.
  Q_Disponibilidade.Close();
  if (!Trim(Codigo_Produto->Text()).empty()) {
    // 2.
    New_produto = Txt(item, "CODIGO_PRODUTO");
    // 3. The product must have a price in the item's table.
    db::Query q("Data_Base");
    q.SQL().Add("SELECT /*PRG# 271*/ P.SEQUENCIAL_PRODUTO, P.SEQUENCIAL_LINHA, P.CODIGO_MATERIAL, P.TIPO_CLASSIFICACAO,");
    q.SQL().Add("       P.PERMITE_CARREGAR_PRODUCAO_DIA,");
    q.SQL().Add("       NVL(P.CODIGO_UNIDADE_PESO, P.CODIGO_UNIDADE_MEDIDA) CODIGO_UNIDADE_MEDIDA");
    q.SQL().Add("  FROM ORVEX_VEN.ITEM_PRECO IP, ORVEX_VEN.PRODUTO P");
    q.SQL().Add(" WHERE IP.SEQUENCIAL_PRODUTO = P.SEQUENCIAL_PRODUTO");
    q.SQL().Add("   AND IP.SEQUENCIAL_TABELA_PRECO = :SEQUENCIAL_TABELA_PRECO");
    q.SQL().Add("   AND P.CODIGO_PRODUTO = :CODIGO_PRODUTO");
    bool porCondicao = Txt(cab, "TIPO_PRECO") == "CO";
    // Prices set by payment condition have one row per condition, so the header's condition must
    // join the filter.
    if (porCondicao) q.SQL().Add("   AND IP.SEQUENCIAL_CONDICAO_PAGAMENTO = :SEQUENCIAL_CONDICAO_PAGAMENTO");
    bool devolucao = Num(cab, "NOTA_DEVOLUCAO") > 0;
    if (devolucao) {
      // For a return, only materials that appear on the returned entry note are accepted.
      q.SQL().Add("   AND P.CODIGO_MATERIAL IN (SELECT M.CODIGO_MATERIAL");
      q.SQL().Add("                               FROM ORVEX_MAT.ITEM_ENTRADA IE, ORVEX_MAT.MATERIAL M");
      q.SQL().Add("                              WHERE M.CODIGO_MATERIAL = IE.CODIGO_MATERIAL");
      q.SQL().Add("                                AND IE.SEQUENCIAL_NOTA_ENTRADA = :NOTA_DEVOLUCAO)");
    }
    // The optional parameters are set only when their clauses were added above, so the text and
    // its parameters stay in step.
    if (devolucao) q.ParamByName("NOTA_DEVOLUCAO").SetValue(Valor(cab, "NOTA_DEVOLUCAO"));
    q.ParamByName("SEQUENCIAL_TABELA_PRECO").SetValue(Variant(vSequencialTabelaPreco));
    q.ParamByName("CODIGO_PRODUTO").SetValue(Valor(item, "CODIGO_PRODUTO"));
    if (porCondicao)
      q.ParamByName("SEQUENCIAL_CONDICAO_PAGAMENTO").SetValue(Valor(cab, "SEQUENCIAL_CONDICAO_PAGAMENTO"));
    q.Open();
    if (q.IsEmpty()) {
      // The refused code and name are cleared and the focus goes back to the product before the
      // message; Abort then ends the exit with no later step run.
      item.FieldByName("CODIGO_PRODUTO").Clear();
      item.FieldByName("NOME").Clear();
      if (Codigo_Produto->CanFocus()) Codigo_Produto->SetFocus();
      MessageBox("Este produto não pertence à tabela de preço selecionada ! ", "Atenção", MB_OK | MB_ICONWARNING);
      Abort();
    }
    double produto = Num(q, "SEQUENCIAL_PRODUTO");
    // 4. Defaults of a new item's product.
    if (item.State() == db::dsInsert && New_produto != Old_produto && Nulo(cab, "NOTA_DEVOLUCAO")) {
      // Defaults are read only for a new item whose product has changed and whose order has no
      // return note, so the choices made for a stored item are not overwritten.
      db::Query d("Data_Base");
      Linhas(d.SQL(), {"SELECT /*PRG# 271*/ P.TIPO_UNIDADE_EXPEDICAO, U.DESCRICAO DESC_UNIDADE_PRODUTO,",
                       "       P.FORMA_EXPEDICAO_PADRAO,",
                       "       NVL(P.CODIGO_UNIDADE_PESO, P.CODIGO_UNIDADE_MEDIDA) CODIGO_UNIDADE_MEDIDA,",
                       "       M.TIPO_MATERIAL, NVL(P.PERMITE_PRODUCAO_ENCOMENDA, 0) PERMITE_PRODUCAO_ENCOMENDA",
                       "  FROM ORVEX_VEN.PRODUTO P, ORVEX_MAT.UNIDADE_MEDIDA U, ORVEX_MAT.MATERIAL M",
                       " WHERE U.CODIGO_UNIDADE_MEDIDA(+) = P.CODIGO_UNIDADE_MEDIDA",
                       "   AND M.CODIGO_MATERIAL(+) = P.CODIGO_MATERIAL",
                       "   AND P.SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO"});
      d.ParamByName("SEQUENCIAL_PRODUTO").SetValue(Variant(produto));
      d.Open();
      std::string modo;
      vMaterialServico = Txt(d, "TIPO_MATERIAL") == "S";
      // The shipping mode is settled by the first case that applies: a service, the simplified
      // process and an indirect export all force B. Otherwise the product's own default decides: L
      // stays L and anything else, an empty value included, becomes B.
      if (vMaterialServico) {
        AdrockDBRadioGroup2->SetEnabled(false);
        modo = "B";
      } else if (F_DigitacaoPedido->ProcessoSimplificadoExpedicaoManual) {
        AdrockDBRadioGroup2->SetEnabled(false);
        modo = "B";
      } else if (TabSheetExport->TabVisible() && gbNotaReferenciada->Visible()) {
        modo = "B";  // an indirect export ships by hand
      } else {
        modo = Txt(d, "FORMA_EXPEDICAO_PADRAO") == "L" ? "L" : "B";
      }
      item.FieldByName("MODO_EMBARQUE").SetAsString(modo);
      // Made to order is offered only where the detail form works with it; elsewhere the field is
      // set to 0 whatever the product allows.
      item.FieldByName("PRODUTO_ENCOMENDA")
          .SetValue(Variant(detalhe.vProducaoSobEncomenda ? Num(d, "PERMITE_PRODUCAO_ENCOMENDA") : 0.0));
      item.FieldByName("DESC_UNIDADE_PRODUTO").SetValue(Valor(d, "DESC_UNIDADE_PRODUTO"));
      // A product without a shipping unit keeps the unit already chosen on the item.
      if (!Nulo(d, "TIPO_UNIDADE_EXPEDICAO"))
        item.FieldByName("TIPO_UNIDADE_MEDIDA").SetValue(Valor(d, "TIPO_UNIDADE_EXPEDICAO"));
      item.FieldByName("CODIGO_UNIDADE_MEDIDA").SetValue(Valor(d, "CODIGO_UNIDADE_MEDIDA"));
    }
    // 5. The product's line must be released for the agent.
    {
      db::Query l("Data_Base");
      Linhas(l.SQL(), {"SELECT /*PRG# 271*/ L.DESCONTO FROM ORVEX_VEN.LINHA_REPRESENTANTE L",
                       " WHERE L.SEQUENCIAL_LINHA = :SEQUENCIAL_LINHA",
                       "   AND L.CODIGO_REPRESENTANTE = :CODIGO_REPRESENTANTE"});
      l.ParamByName("SEQUENCIAL_LINHA").SetValue(Valor(q, "SEQUENCIAL_LINHA"));
      l.ParamByName("CODIGO_REPRESENTANTE").SetValue(Valor(cab, "CODIGO_REPRESENTANTE"));
      l.Open();
      // Without a row for this agent and line the product is refused. Unlike the price check, this
      // one returns quietly after its message instead of aborting.
      if (l.IsEmpty()) {
        MessageBox("Este produto pertence a uma linha que não está liberada para o agente.\r"
                   "Verifique as preferências do cadastro do agente.",
                   "Atenção", MB_OK | MB_ICONWARNING);
        item.FieldByName("CODIGO_PRODUTO").Clear();
        if (Codigo_Produto->CanFocus()) Codigo_Produto->SetFocus();
        return;
      }
      // 9.
      bool desconto = Num(l, "DESCONTO") != 0;
      // The discount edit is open only when the agent's row for the line has a discount other than
      // 0, and it turns silver when closed.
      DBEdit5->SetEnabled(desconto);
      DBEdit5->SetColor(desconto ? clWindow : clSilver);
    }
    // 6.
    if (Old_produto != Txt(item, "CODIGO_PRODUTO")) {
      db::Query c("Data_Base");
      Linhas(c.SQL(), {"SELECT /*PRG#270*/ P.PERMITE_CARREGAR_PRODUCAO_DIA, P.TIPO_CLASSIFICACAO",
                       "  FROM ORVEX_VEN.PRODUTO P", " WHERE P.CODIGO_PRODUTO = :CODIGO_PRODUTO"});
      c.ParamByName("CODIGO_PRODUTO").SetValue(Valor(item, "CODIGO_PRODUTO"));
      c.Open();
      item.FieldByName("PERMITE_CARREGAR_PRODUCAO_DIA").SetValue(Valor(c, "PERMITE_CARREGAR_PRODUCAO_DIA"));
      bool cco = Txt(c, "TIPO_CLASSIFICACAO") == "CCO";
      MostraDestinoAbate(cco);
      // A destination left from the previous product would otherwise be stored with one that does
      // not use it.
      if (!cco) {
        item.FieldByName("ID_DESTINO_ABATE").Clear();
        item.FieldByName("DESCRICAO_DESTINO_ABATE").Clear();
      }
    }
    // 7.
    item.FieldByName("NOME").SetValue(
        RetornaCampo("ORVEX_VEN.PRODUTO", "DESCRICAO", "CODIGO_PRODUTO", "", Valor(item, "CODIGO_PRODUTO")));
    // 8. A material blocked at its latest record.
    {
      db::Query v("Data_Base");
      Linhas(v.SQL(), {"SELECT /*PRG# 271*/ H.TIPO FROM ORVEX_MAT.HISTORICO_BLOQUEIO_MATERIAL H",
                       " WHERE H.CODIGO_MATERIAL = :CODIGO_MATERIAL",
                       "   AND H.DATA = (SELECT MAX(H2.DATA) FROM ORVEX_MAT.HISTORICO_BLOQUEIO_MATERIAL H2",
                       "                  WHERE H2.CODIGO_MATERIAL = H.CODIGO_MATERIAL)"});
      v.ParamByName("CODIGO_MATERIAL").SetValue(Valor(q, "CODIGO_MATERIAL"));
      v.Open();
      // Only the latest record counts: a material blocked once and released later passes, as does
      // one with no record.
      if (!v.IsEmpty() && Txt(v, "TIPO") == "B") {
        MessageBox("Não é possível realizar esta operação com um material bloqueado", "Material bloqueado",
                   MB_OK | MB_ICONWARNING);
        if (Codigo_Produto->CanFocus()) Codigo_Produto->SetFocus();
        Abort();
      }
    }
    // 10., 11.
    detalhe.sequencial_linha = Num(q, "SEQUENCIAL_LINHA");
    sequencial_produto = produto;
    if (item.FindField("SEQUENCIAL_PRODUTO")) item.FieldByName("SEQUENCIAL_PRODUTO").SetValue(Variant(produto));
    AbreDisponibilidade();
    // 12.
    bool condicao = Num(cab, "CONDICAO_DESCONTO_ACRESCER") == 1;
    // Whether the price is filled in or left to the user. Negotiated quantities always fill it. On
    // a new item it stays free only when the table allows changes and the header has no discount
    // condition. On a stored item it is filled when empty and not free, or when the product has
    // changed.
    bool preenche = false;
    if (F_DigitacaoPedido->vQtdeNegociadaPorItem) {
      preenche = true;
    } else if (item.State() == db::dsInsert) {
      if (detalhe.vExigeInfQtdeAuxiliar == 1)
        item.FieldByName("CODIGO_UNIDADE_MEDIDA").SetValue(Valor(q, "CODIGO_UNIDADE_MEDIDA"));
      preenche = !(AlteraPreco && !condicao);
    } else if (item.State() == db::dsEdit) {
      if (Nulo(item, "VALOR_UNITARIO") && (!AlteraPreco || condicao))
        preenche = true;
      else
        preenche = New_produto != Old_produto;
    }
    if (preenche) item.FieldByName("VALOR_UNITARIO").SetValue(Variant(RetornaPrecoItem(New_produto)));
  }
  // 13.
  ComissaoDoProduto();
  // 14., 15.
  if (!Trim(Codigo_Produto->Text()).empty()) Estoque_Vendas(Trim(Codigo_Produto->Text()));
  // Runs for an empty code as well, like the commission and campaign steps around it.
  ProdutoClienteAnterior();
  // 16.
  MostraCampanhas();
  // 17.
  HabilitaFormaExpedicao();
  Application().ProcessMessages();
}

// ---------------------------------------------------------------- figures

void TF_DigitacaoPedidoDetalheProduto::QuantidadeEnter(TObject*) {
  db::Query& item = Item();
  // Keeps the short unit code in line with the radio group, which may have changed since the show.
  vUnidadeMedida = Txt(item, "TIPO_UNIDADE_MEDIDA") == "U" ? "UN" : "KG";
  // A quantity means nothing without a product, so the focus returns to the product edit.
  if (Trim(Codigo_Produto->Text()).empty() && Codigo_Produto->CanFocus()) Codigo_Produto->SetFocus();
  // The exit compares with this value to decide whether to price the item again.
  Old_quantidade = Num(item, "QUANTIDADE");
}

void TF_DigitacaoPedidoDetalheProduto::QuantidadeExit(TObject*) {
  db::Query& item = Item();
  // The shipped amount is checked first; its exception ends the exit before the price or the total
  // is touched.
  if (ActiveControl()) VerificaExpedicao();
  New_quantidade = Num(item, "QUANTIDADE");
  // Passing through without changing the quantity must not replace a price the user typed.
  if (!Editando(item) || Old_quantidade == New_quantidade) return;
  bool condicao = Num(Cabecalho(), "CONDICAO_DESCONTO_ACRESCER") == 1;
  // Fetches the price for the current quantity and puts it in the item. The cases below decide
  // when that may happen; a price the user is free to type is left alone unless quantities are
  // negotiated.
  auto preco = [&] { item.FieldByName("VALOR_UNITARIO").SetValue(Variant(RetornaPrecoItem(Codigo_Produto->Text()))); };
  if (F_DigitacaoPedido->vQtdeNegociadaPorItem) {
    preco();
  } else if (item.State() == db::dsInsert) {
    if (F_DigitacaoPedidoDetalhe->vExigeInfQtdeAuxiliar == 1 && !(AlteraPreco && !condicao)) preco();
  } else if (!(AlteraPreco && !condicao) && Nulo(item, "VALOR_UNITARIO")) {
    preco();
  }
  // Campaign prices follow the quantity.
  if (Num(item, "ID_CAMPANHA_FIFO") != 0) preco();
  // The total comes last because it reads the unit price that may just have been replaced.
  Valor_Total();
}

void TF_DigitacaoPedidoDetalheProduto::VerificaExpedicao() {
  // Compares the typed quantity with what has already been shipped, in the unit the item is
  // counted in: pieces for U, weight for anything else.
  db::Query& item = Item();
  bool porPeso = Txt(item, "TIPO_UNIDADE_MEDIDA") != "U";
  db::Query q("Data_Base");
  q.SQL().Add(porPeso ? "SELECT /*PRG #271*/ SUM(NVL(QUANTIDADE_PESO, 0)) EXPEDIDO"
                      : "SELECT /*PRG #271*/ SUM(NVL(QUANTIDADE_EXPEDIDO, 0)) EXPEDIDO");
  q.SQL().Add("  FROM ORVEX_VEN.ITEM_PEDIDO");
  q.SQL().Add(" WHERE SEQUENCIAL_ITEM_PEDIDO = :chave");
  q.ParamByName("chave").SetDataType(db::FieldType::Float);
  q.ParamByName("chave").SetValue(Valor(item, "SEQUENCIAL_ITEM_PEDIDO"));
  q.Open();
  double expedido = Num(q, "EXPEDIDO");
  // With 120 shipped, 100 is refused while 120 or more passes. With nothing shipped there is no
  // lower limit.
  if (expedido > 0 && Num(item, "QUANTIDADE") < expedido)
    throw Exception("Este Item está Expedido. Somente quantidades maiores do que a expedida (" +
                    FormatFloat("###,###,##0.000", expedido) + ") serão aceitas.");
}

void TF_DigitacaoPedidoDetalheProduto::CalculaMedia() {
  // Works out the weight per unit (xPeso), the item's weight (MediaPeso) and the number of units
  // (MediaQuantidade), and shows one of them in lbMedia. RetornaPrecoItem reads that label back,
  // so its format matters beyond the screen.
  db::Query& item = Item();
  xPeso = MediaPeso = 0;
  MediaQuantidade = 0;
  bool unidade = Txt(item, "TIPO_UNIDADE_MEDIDA") == "U";
  bool kg = Txt(item, "CODIGO_UNIDADE_MEDIDA") == "KG";
  double quantidade = Num(item, "QUANTIDADE");
  // 1.
  db::Query q("Data_Base");
  Linhas(q.SQL(), {"SELECT /*PRG #271*/ SUM(NVL(QUANTIDADE_PESO, 0)) PESO, SUM(NVL(QUANTIDADE_EXPEDIDO, 0)) UNIDADES",
                   "  FROM ORVEX_VEN.ITEM_PEDIDO", " WHERE SEQUENCIAL_ITEM_PEDIDO = :chave"});
  q.ParamByName("chave").SetDataType(db::FieldType::Float);
  q.ParamByName("chave").SetValue(Valor(item, "SEQUENCIAL_ITEM_PEDIDO"));
  q.Open();
  double peso = Num(q, "PESO"), unidades = Num(q, "UNIDADES");
  xPeso = MediaPeso = peso;
  // Real shipped figures win over the product's data. With 250 kg in 100 pieces, an item counted
  // in pieces of a KG product shows 2,500, and one counted by weight shows 100 units.
  if (Num(item, "EXPEDIDO_ITEM") == 1 && peso != 0 && unidades != 0) {
    // 2. Figures from shipping.
    if (!unidade) {
      lbDescMedia->SetCaption("Unidade Média :");
      MediaQuantidade = static_cast<int>(unidades);
      lbMedia->SetCaption(FormatFloat(",0", MediaQuantidade));
    } else {
      lbDescMedia->SetCaption("Peso Médio :");
      if (!kg) {
        lbMedia->SetCaption("0,000");
      } else {
        xPeso = peso / unidades;
        lbMedia->SetCaption(FormatFloat(",0.000", xPeso));
      }
    }
    // Leaves here so that the estimate below does not replace the shipped figures.
    return;
  }
  // 3. Figures from the product.
  xPeso = MediaPeso = 0;
  // The product chosen in this dialog takes precedence over the one stored in the item; with
  // neither there is no lookup and the weight is 0.
  auto pesoLiquido = [&] {
    return Num(item, "SEQUENCIAL_PRODUTO") == 0 && sequencial_produto == 0
               ? 0.0
               : RetornaCampo("ORVEX_VEN.PRODUTO", "PESO_LIQUIDO", "SEQUENCIAL_PRODUTO", "",
                              Variant(sequencial_produto ? sequencial_produto : Num(item, "SEQUENCIAL_PRODUTO")))
                     .AsFloat();
  };
  bool reservado = Num(F_DigitacaoPedido->Q_Parametros, "UTILIZA_ESTOQUE_RESERVADO") == 1;
  double p = 0;
  // With reserved stock in use, the database gives the average for this company and warehouse;
  // when it has none, the product's net weight stands in.
  if (reservado) {
    db::Query m("Data_Base");
    Linhas(m.SQL(), {"SELECT /*PRG #271*/ ORVEX_VEN.PKG_ITEM_PEDIDO.PESO_MEDIO(:PRODUTO, :EMPRESA, SYSDATE,",
                     "       :ALMOXARIFADO) PESO FROM DUAL"});
    m.ParamByName("PRODUTO").SetValue(Variant(sequencial_produto));
    m.ParamByName("EMPRESA").SetValue(Valor(Cabecalho(), "CODIGO_EMPRESA"));
    m.ParamByName("ALMOXARIFADO").SetValue(Variant(Codigo_Almoxarifado));
    m.Open();
    p = m.IsEmpty() ? 0 : Num(m, "PESO");
    if (p == 0) p = pesoLiquido();
  } else {
    p = pesoLiquido();
  }
  xPeso = p;
  MediaPeso = p * quantidade;
  if (!unidade) {
    lbDescMedia->SetCaption("Unidade Média :");
    // Also keeps the division below from running with a zero weight.
    if (xPeso <= 0 || quantidade <= 0) {
      MediaQuantidade = 0;
    } else {
      MediaQuantidade = ArredondaValor(Currency::FromDouble(quantidade / xPeso));
      // A positive quantity counts as at least one unit, so 1 kg of a product weighing 5 kg, only
      // 0.2 of a unit, never shows as none.
      if (MediaQuantidade == 0) MediaQuantidade = 1;
    }
    lbMedia->SetCaption(FormatFloat(",0", MediaQuantidade));
  } else {
    lbDescMedia->SetCaption("Peso Médio :");
    // The weight is shown only for products measured in KG; others show zero, which
    // RetornaPrecoItem replaces by 1.
    lbMedia->SetCaption(kg ? FormatFloat(",0.000", xPeso) : "0,000");
  }
}

double TF_DigitacaoPedidoDetalheProduto::RetornaPrecoItem(const std::string&) {
  // Prices the current product, so sequencial_produto, the line and the price table must be set
  // before the call. It returns the price and leaves the reason for it in lb_descricao_preco and
  // the table price in v_preco_tabela; writing it to the item is left to the caller.
  TF_DigitacaoPedidoDetalhe& detalhe = *F_DigitacaoPedidoDetalhe;
  TF_DigitacaoPedido& lista = *F_DigitacaoPedido;
  db::Query& item = Item();
  db::Query& cab = Cabecalho();
  // 1., 2.
  lb_descricao_preco->SetCaption("");
  bool ok = false;
  // The average comes from the label, and is calculated first if the label has no positive figure
  // yet.
  if (NumeroDoTexto(lbMedia->Caption(), ok) <= 0) CalculaMedia();
  double media = NumeroDoTexto(lbMedia->Caption(), ok);
  // With no usable average the factor is 1, so the quantity goes into the lookup unchanged.
  if (!ok || media <= 0) media = 1;
  // 3.
  Variant peso, prevista;
  // When quantities are negotiated over the product mix, the weight is sent as 0 and the larger of
  // the total ordered and the planned quantity is sent instead: 800 ordered against 1000 planned
  // gives 1000.
  if (lista.vExibirQtdeNegociadaMixProduto) {
    peso = Variant(0);
    double total = Num(item, "TOTAL_QUANTIDADE_ITEM"), previsto = Num(cab, "QUANTIDADE_PREVISTA");
    prevista = Variant(total > previsto ? total : previsto);
  } else {
    // The lookup works by weight: 10 pieces averaging 2,500 are sent as 25, while an item already
    // in kilos is sent as typed.
    double q = Num(item, "QUANTIDADE");
    peso = Variant(Txt(item, "TIPO_UNIDADE_MEDIDA") != "P" ? q * media : q);
    prevista = Variant(0);
  }
  detalhe.AbrePrecoTabela(Variant(vSequencialTabelaPreco), Variant(sequencial_produto),
                          Valor(lista.Q_Empresa, "CODIGO_EMPRESA"), Valor(cab, "CODIGO_CLIENTE"),
                          Valor(cab, "SEQUENCIAL_CONDICAO_PAGAMENTO"), Valor(cab, "DATA_EMISSAO"),
                          Variant(detalhe.sequencial_linha), Valor(cab, "SEQUENCIAL_REGIAO_VENDA"),
                          Valor(cab, "CODIGO_REPRESENTANTE"), Valor(cab, "ID_ESPECIE_COBRANCA"),
                          Valor(cab, "ID_SECAO_COMERCIAL"), peso, prevista, Valor(item, "SEQUENCIAL_ITEM_PEDIDO"),
                          Valor(item, "ID_CAMPANHA_FIFO"));
  db::Query& ppl = detalhe.Q_PPL_TABELA_PRECO;
  // 4.
  auto preco = [&ppl](const char* c) { return TF_DigitacaoPedidoDetalhe::ArredondaCasas(4, Num(ppl, c)); };
  // The prices are rounded to four decimals before they are compared with zero, so a smaller
  // remainder does not count as a price.
  double minimo = preco("PRECO_MINIMO"), tabela = preco("PRECO_TABELA"), liberado = preco("PRECO_LIBERADO"),
         promocao = preco("PRECO_PROMOCAO"), acordo = preco("PRECO_ACORDO");
  // A minimum price, when there is one, takes the place of the table price here and in the text
  // shown to the user.
  v_preco_tabela = minimo > 0 ? minimo : tabela;
  std::string valorTabela = FormatFloat("###,###,##0.0000", v_preco_tabela);
  // 5., 6.
  double resultado = 0;
  // A released price comes first, then a promotion, then the table price.
  if (liberado > 0) {
    lb_descricao_preco->SetCaption("(*Preço Liberado*) - Valor Tabela: " + valorTabela);
    resultado = liberado;
  } else if (promocao > 0) {
    lb_descricao_preco->SetCaption("(*Preço Promocional*) - Valor Tabela: " + valorTabela);
    resultado = promocao;
  }
  if (resultado == 0) {
    lb_descricao_preco->SetCaption("");
    resultado = v_preco_tabela;
  }
  // 7. An agreement beats a promotion, not a released price.
  if (acordo > 0 && liberado <= 0) {
    // With a table price of 10, a promotion of 9 and an agreement at 9.50, the result is 9.50,
    // although the promotion is lower. With a released price of 8 the agreement is passed over and
    // the result is 8.
    lb_descricao_preco->SetCaption("(*Acordo Comercial sobre Preço Tabela*) - Valor Tabela: " + valorTabela);
    resultado = acordo;
  }
  return resultado;
}

void TF_DigitacaoPedidoDetalheProduto::Valor_Total() {
  // Refreshes xPeso first, since the total of an item counted in pieces depends on it.
  CalculaMedia();
  db::Query& item = Item();
  double q = Num(item, "QUANTIDADE"), p = Num(item, "VALOR_UNITARIO"), d = Num(item, "DESCONTO");
  double bruto = q * p;
  // Pieces of a KG product are priced by weight: 10 pieces of 2.5 kg at 4.00 make 100, and a
  // discount of 10 percent leaves 90.
  if (Txt(item, "TIPO_UNIDADE_MEDIDA") != "P" && Txt(item, "CODIGO_UNIDADE_MEDIDA") == "KG") bruto = q * p * xPeso;
  double total = bruto - d / 100 * bruto;
  // The total can also be recalculated when the row is not in edit, so it is put there before the
  // field is written.
  if (!Editando(item)) item.Edit();
  // For this country setting together with the dollar as foreign currency the total keeps its
  // decimals; otherwise it is rounded to cents.
  bool moeda = RetornaConfiguracao("CODIGO_PAIS_EMPRESA").AsString() == "5860" &&
               RetornaConfiguracao("MOEDA_ESTRANGEIRA1").AsFloat() == vIndiceDolar;
  // Halves to even, as the processor rounds.
  item.FieldByName("VALOR_TOTAL").SetValue(Variant(moeda ? total : std::nearbyint(total * 100) / 100));
}

void TF_DigitacaoPedidoDetalheProduto::DBEdit3Exit(TObject*) {
  Valor_Total();
  // While the discount or the commission edit is visible it comes after the price, and its own
  // exit moves on.
  if (DBEdit5->Visible() || DBEdit1->Visible()) return;
  db::Query& item = Item();
  // Moves on only when price and quantity are both filled; with the export tab visible the user
  // still has data to enter there.
  if (Num(item, "VALOR_UNITARIO") > 0 && Num(item, "QUANTIDADE") > 0 && !TabSheetExport->TabVisible()) {
    // AvancaItem does nothing while the product edit is disabled, so it is enabled first, as far
    // as the product button is.
    if (!Codigo_Produto->Enabled()) Codigo_Produto->SetEnabled(B_Produto->Enabled());
    // A stored item is saved at once; a new one goes on to the next item through New.
    if (item.State() == db::dsEdit)
      B_Grava->Click();
    else
      AvancaItem(true);
  }
}

void TF_DigitacaoPedidoDetalheProduto::DBEdit5Exit(TObject*) {
  Valor_Total();
  // With the commission edit visible, or without a price, the item is not finished yet.
  if (DBEdit1->Visible() || Num(Item(), "VALOR_UNITARIO") <= 0) return;
  if (!Codigo_Produto->Enabled()) Codigo_Produto->SetEnabled(true);
  AvancaItem(true);
}

void TF_DigitacaoPedidoDetalheProduto::DBEdit5KeyPress(TObject*, TChar& key) {
  if (key == 13) AvancaItem(true);
}

void TF_DigitacaoPedidoDetalheProduto::DBEdit1Exit(TObject*) {
  // The last edit of the sequence: it moves on without looking at the price, leaving that to the
  // item rules run by the save.
  Valor_Total();
  if (!Codigo_Produto->Enabled()) Codigo_Produto->SetEnabled(true);
  AvancaItem(true);
}

// Cuts toward zero at three decimals: 1.2349 becomes 1.234 and -1.2349 becomes -1.234.
double TF_DigitacaoPedidoDetalheProduto::Trunca(double valor) { return std::trunc(valor * 1000) / 1000; }

// Rounds to cents by looking at the third decimal only. For 12.345, c is 34.5001, centavos is 34
// and digito is 5, so the result is 12.35; for 12.344 digito is 4 and the result is 12.34.
double TF_DigitacaoPedidoDetalheProduto::Truncar(double valor) {
  double inteiro = std::trunc(valor);
  // The small addition makes up for binary fractions that fall just below the decimal value and
  // would lose a digit in the cut.
  double c = (valor - inteiro) * 100 + 0.0001;
  double centavos = std::trunc(c);
  int digito = static_cast<int>(std::trunc((c - centavos) * 10));
  bool moeda = RetornaConfiguracao("CODIGO_PAIS_EMPRESA").AsString() == "5860" &&
               RetornaConfiguracao("MOEDA_ESTRANGEIRA1").AsFloat() == vIndiceDolar;
  // In the dollar case a value that would be rounded up is returned untouched instead.
  if (digito >= 5 && moeda) return valor;
  double resultado = inteiro + centavos / 100;
  if (digito >= 5) resultado += 0.01;
  return resultado;
}

void TF_DigitacaoPedidoDetalheProduto::FormKeyPress(TObject*, TChar& key) {
  // Enter works like Tab: it moves through the cells of a grid and, elsewhere, to the next
  // control.
  if (key == 13) {
    TWinControl* ativo = ActiveControl();
    auto* dbgrid = dynamic_cast<TDBGrid*>(ativo);
    auto* cxgrid = dynamic_cast<TcxGrid*>(ativo);
    if (dbgrid) {
      // The next column; from the last, the next row's first.
      if (dbgrid->SelectedIndex() < dbgrid->FieldCount() - 1) {
        dbgrid->SetSelectedIndex(dbgrid->SelectedIndex() + 1);
      } else {
        if (db::Dataset* d = dbgrid->DataSource() ? dbgrid->DataSource()->DataSet() : nullptr) d->Next();
        dbgrid->SetSelectedIndex(0);
      }
    } else if (cxgrid) {
      TcxGridDBBandedTableView* v = cxgrid->Levels() ? cxgrid->Levels()->GridView() : nullptr;
      // An empty list, as when the grid has no view, leaves the focus where it is.
      std::vector<TcxGridColumn*> colunas = v ? v->ShownColumns() : std::vector<TcxGridColumn*>{};
      if (!colunas.empty()) {
        // If the focused column is the last one, or is not among the shown columns, Enter goes to
        // the first column of the next row.
        auto atual = std::find(colunas.begin(), colunas.end(), v->FocusedColumn());
        if (atual != colunas.end() && atual + 1 != colunas.end()) {
          v->SetFocusedColumn(*(atual + 1));
        } else {
          if (db::Dataset* d = v->DataSet(); d && d->Active()) d->Next();
          v->SetFocusedColumn(colunas.front());
        }
      }
    } else if (!dynamic_cast<TCustomMemo*>(ativo)) {
      // The key is consumed so that the control does not handle it as well. Memos are excluded
      // because Enter is a line break in them.
      key = 0;
      SelectNext(ativo, true, true);
    }
    // The focus is read again because it may have moved above. This second part deals with the
    // control that has it now.
    TWinControl* foco = ActiveControl();
    db::Dataset* dados = nullptr;
    if (auto* g = dynamic_cast<TDBGrid*>(foco); g && g->DataSource()) dados = g->DataSource()->DataSet();
    if (auto* g = dynamic_cast<TcxGrid*>(foco); g && g->Levels() && g->Levels()->GridView())
      dados = g->Levels()->GridView()->DataSet();
    // A grid whose dataset is at its end, which includes an empty one, is left for the next
    // control, so Enter does not get stuck in it.
    if (dados && dados->Active() && dados->Eof()) {
      key = 0;
      SelectNext(foco, true, true);
    } else if (dynamic_cast<TRadioGroup*>(foco)) {
      // A radio group would take the next Enter as a choice.
      SelectNext(foco, true, true);
    }
  }
  Application().ProcessMessages();
}

void TF_DigitacaoPedidoDetalheProduto::dbRgTipoUnidadeMedidaClick(TObject*) {
  db::Query& item = Item();
  // A number typed in the other unit no longer holds, so it must be entered again.
  if (Editando(item)) item.FieldByName("QUANTIDADE").Clear();
}

void TF_DigitacaoPedidoDetalheProduto::dbRgTipoUnidadeMedidaExit(TObject*) {
  db::Query& item = Item();
  if (Editando(item)) {
    item.FieldByName("DESC_UNIDADE").SetAsString(Txt(item, "TIPO_UNIDADE_MEDIDA") != "U" ? "QUILOS" : "UNIDADE");
    // The averages are worked out differently for pieces and for weight, so they follow the unit
    // just chosen.
    CalculaMedia();
  }
  Variant nome = RetornaCampo("ORVEX_VEN.PRODUTO", "DESCRICAO", "CODIGO_PRODUTO", "", Variant(Codigo_Produto->Text()));
  // An unknown code leaves an empty name rather than the one of the previous product.
  if (Editando(item)) item.FieldByName("NOME").SetValue(nome.IsNull() ? Variant("") : nome);
}

// ----------------------------------------------------------------- rights

bool TF_DigitacaoPedidoDetalheProduto::ValidaPermissaoUsuario(double novaComissao) {
  // Answers whether the user may set this commission, and shows the reason when not. The query is
  // opened on demand, as the check may come before the show has opened it.
  if (!Q_Parametro_Funcionario.Active()) Q_Parametro_Funcionario.Open();
  // The change limits apply only to users who may see the commission.
  if (Num(Q_Parametro_Funcionario, "PERMITE_VISUALIZAR_COMISSAO") != 1) return true;
  Variant modo = Valor(Q_Parametro_Funcionario, "MODO_ALTERACAO_COMISSAO");
  // Tested before the conversion to a number, so that an empty mode means no limit instead of
  // being taken for mode 0.
  if (modo.IsNull() || modo.AsString().empty()) return true;
  // Mode 0 forbids lowering and mode 1 forbids raising. With an old value of 5, mode 0 refuses 4
  // and accepts 6, and mode 1 does the opposite; an unchanged value passes in both.
  if (modo.AsInteger() == 0 && novaComissao < OldComissao) {
    MessageDlg("Usuário não possui permissão para reduzir o percentual de comissão!", MsgDlgType::Information, mbOK);
    return false;
  }
  if (modo.AsInteger() == 1 && novaComissao > OldComissao) {
    MessageDlg("Usuário não possui permissão para aumentar o percentual de comissão!", MsgDlgType::Information, mbOK);
    return false;
  }
  return true;
}

// ------------------------------------------------------------------ buttons

void TF_DigitacaoPedidoDetalheProduto::FocaEditAposMensagem() {
  // After a message the focus goes where correction starts: the product for a new item, the
  // quantity for a stored one, whose product is locked.
  db::Query& item = Item();
  if (item.State() == db::dsInsert && Codigo_Produto->CanFocus()) Codigo_Produto->SetFocus();
  if (item.State() == db::dsEdit && DBEdit2->CanFocus()) DBEdit2->SetFocus();
}

void TF_DigitacaoPedidoDetalheProduto::AvancaItem(bool avanca) {
  // Run by the New or Save in progress, the exit leaves the storing to it: a
  // second New would store the item and then the next, empty one.
  if (ExecutandoSaida()) return;
  // Only a new item with an open, filled product edit is passed on to New; a stored item never
  // starts another one from here.
  if (avanca && !Trim(Codigo_Produto->Text()).empty() && Codigo_Produto->Enabled() &&
      Item().State() == db::dsInsert)
    B_Novo->Click();
}

// Stores the current item and opens the next one in the same dialog, by running the show sequence
// again after the new row is created.
void TF_DigitacaoPedidoDetalheProduto::B_NovoClick(TObject* sender) {
  if (Trim(Codigo_Produto->Text()).empty()) {
    if (Codigo_Produto->CanFocus()) Codigo_Produto->SetFocus();
    return;
  }
  // Stands outside the try block, so a failed link check leaves the click before anything is
  // recalculated or stored.
  validaQuantidadeExpIndireta();
  Codigo_Produto->SetEnabled(true);
  Valor_Total();
  if (Num(Item(), "ID_CAMPANHA_FIFO") == 0) PnlItemPedidoCampanhaFIFO->SetVisible(false);
  try {
    // The base's steps, with the flag set before the show sequence clears it
    // for the next item.
    ExecutaOnExit();
    // The order matters: the current row is stored before Novo starts the next one, and a failure
    // in the first step keeps the second from running.
    Grava();
    Novo();
    Gravou = true;
    // FormShow sets the dialog up for the new row and puts Gravou back to false, so that item can
    // be saved in its turn.
    if (OnShow) OnShow(sender);
  } catch (const EAbort&) {
    // The item rules have shown their messages; the row stays in the dialog.
    Estoque_Vendas(Trim(Codigo_Produto->Text()));
    // With Gravou left at true, B_GravaClick would return without saving the row that was refused.
    Gravou = false;
  } catch (...) {
    // A database error is shown, and goes no further either.
    std::exception_ptr erro = std::current_exception();
    // The stock figures may have changed by the time the save failed, so they are read again for
    // the product still on screen.
    Estoque_Vendas(Trim(Codigo_Produto->Text()));
    Gravou = false;
    Application().HandleException(this, erro);
  }
}

void TF_DigitacaoPedidoDetalheProduto::B_GravaClick(TObject* sender) {
  // Leaving the unit price for the product edit is part of this save: its
  // advance would store the item, start an empty one and leave Save on it.
  ComoGravacao([this] {
    // Moving the focus runs the exit of the edit being left, so a value typed there reaches the
    // item before the checks below.
    if (Codigo_Produto->CanFocus()) Codigo_Produto->SetFocus();
  });
  // An item already stored is not stored twice.
  if (Gravou) return;
  if (Trim(Codigo_Produto->Text()).empty()) {
    MessageBox("Informe os dados antes de gravar !", "Atenção", MB_OK | MB_ICONWARNING);
    FocaEditAposMensagem();
    // Aborts rather than returns, so a caller that triggered the save does not carry on as if it
    // had worked.
    Abort();
  }
  validaQuantidadeExpIndireta();
  Valor_Total();
  // Set before the base save, so that a click arriving while it runs ends at the check above.
  Gravou = true;
  try {
    TF_DetailGrid5::B_GravaClick(sender);
  } catch (...) {
    // On a failure the stock is read again, the flag is taken back so that Save can be tried once
    // more, and the error goes on to the caller.
    std::string produto = Trim(Codigo_Produto->Text());
    if (!produto.empty()) Estoque_Vendas(produto);
    Gravou = false;
    throw;
  }
}

void TF_DigitacaoPedidoDetalheProduto::B_SairClick(TObject* sender) {
  TF_DetailGrid5::B_SairClick(sender);
  db::Query& item = Item();
  if (Editando(item)) item.Cancel();
  // Cancel drops only the row in edit; changes posted to the cache but not yet written are dropped
  // here, before the dialog closes.
  item.CancelUpdates();
  Close();
}

}  // namespace orvex
