/*
 * Takes a quantity and a reason from the user and cuts that much from the item selected in the
 * order detail form. FormShow copies the item's figures to the labels, B_CortarProdutoClick checks
 * the entry against the same row, and Q_CortaProduto writes the result and commits. The form keeps
 * no copy of the item: it goes through Itens to the detail form's open query, so that form must
 * stay open and on the same row.
 */
#include "approvals/corte/u_digitacaopedidocorteproduto.h"

#include <cmath>

#include "approvals/corte/cortes_sql.h"
#include "orders/campos_dataset.h"
#include "orders/u_digitacaopedidodetalhe.h"
#include "platform/base/exception.h"
#include "platform/base/format.h"
#include "platform/base/text.h"
#include "platform/ui/application.h"
#include "platform/ui/dialogs.h"

namespace orvex {

using namespace ui;
using namespace campos;

TF_DigitacaoPedidoCorteProduto* F_DigitacaoPedidoCorteProduto = nullptr;

namespace {

// The item's figures and the typed fields: caption, control name, top.
struct Linha {
  const char* rotulo;
  const char* nome;
  int top;
};
constexpr Linha kLinhas[] = {
    {"Produto", "txtProduto", 50},
    {"Quantidade", "txtQuantidade", 76},
    {"Valor Unitário", "txtValorUnitario", 102},
    {"Quantidade Original", "txtQuantidadeOriginal", 128},
    {"Quantidade Já Cortada", "txtQuantidadeCortada", 154},
};

// Four decimals, which removes binary remainders: 0.3 - 0.1 gives 0.19999999999999998 and is
// rounded to 0.2, so a cut of exactly 0.2 is still accepted.
double Arredonda(double v) { return std::round(v * 10000.0) / 10000.0; }

// The current row of this query is the item being cut. Without the detail form there is none,
// hence the exception instead of a null access.
db::Query& Itens() {
  if (!F_DigitacaoPedidoDetalhe) throw Exception("O detalhe do pedido não está aberto.");
  return F_DigitacaoPedidoDetalhe->Q_Item_Pedido;
}

}  // namespace

TF_DigitacaoPedidoCorteProduto::TF_DigitacaoPedidoCorteProduto(TComponent* owner) : TF_Single_Form5(owner) {
  SetName("F_DigitacaoPedidoCorteProduto");
  SetCaption("Cortar Produto do Pedido");
  SetClientSize(520, 330);
  BorderStyle = TFormBorderStyle::bsSingle;
  Position = TPosition::poScreenCenter;
  B_CortarProduto = MakeToolButton(this, ToolBar1, "B_CortarProduto", "&Cortar Produto", "", TGlyph::Ok);
  CortarProduto1 = NewMenuItem(this, PopupMenu3->Items(), "CortarProduto1", "&Cortar Produto");
  for (const Linha& l : kLinhas) {
    // Drops "txt" from the name: the caption beside "txtProduto" is called "lbProduto".
    auto* r = Make<TLabel>(this, this, std::string("lb") + (l.nome + 3));
    r->SetCaption(l.rotulo);
    r->SetBounds(8, l.top, 130, 16);
    auto* t = Make<TLabel>(this, this, l.nome);
    t->SetBounds(144, l.top, 360, 16);
  }
  // The loop created these labels by name, so the names here must match those in kLinhas.
  txtProduto = Find<TLabel>("txtProduto");
  txtQuantidade = Find<TLabel>("txtQuantidade");
  txtValorUnitario = Find<TLabel>("txtValorUnitario");
  txtQuantidadeOriginal = Find<TLabel>("txtQuantidadeOriginal");
  txtQuantidadeCortada = Find<TLabel>("txtQuantidadeCortada");
  auto* lbCorte = Make<TLabel>(this, this, "lbQuantidadeCorte");
  lbCorte->SetCaption("Quantidade à Cortar");
  lbCorte->SetBounds(8, 182, 130, 16);
  edtQuantidadeCorte = Make<TNumEdit>(this, this, "edtQuantidadeCorte");
  edtQuantidadeCorte->SetBounds(144, 180, 120, 21);
  edtQuantidadeCorte->SetShowSeparator(true);
  auto* lbJust = Make<TLabel>(this, this, "lbJustificativa");
  lbJust->SetCaption("Justificativa");
  lbJust->SetBounds(8, 208, 130, 16);
  mmJustificativa = Make<TMemo>(this, this, "mmJustificativa");
  mmJustificativa->SetBounds(144, 206, 360, 110);
  // The same limit that B_CortarProdutoClick applies with Copy before the text is stored.
  mmJustificativa->MaxLength = 100;
  lbCorte->FocusControl = edtQuantidadeCorte;
  lbJust->FocusControl = mmJustificativa;

  Q_CortaProduto.Name = "Q_CortaProduto";
  // One block, so the order quantity and the cut record are committed together; if the second
  // update fails, the error leaves the block before COMMIT. The item key appears in both updates
  // and is set once by name.
  Linhas(Q_CortaProduto.SQL(),
         cortes::Concatena({{"BEGIN /*PRG #8960*/",
                                  "  UPDATE ORVEX_VEN.ITEM_PEDIDO",
                                  "     SET QUANTIDADE = :QUANTIDADE",
                                  "   WHERE SEQUENCIAL_ITEM_PEDIDO = :SEQUENCIAL_ITEM_PEDIDO;"},
             cortes::EmModoReplicacao("  ", {"UPDATE ORVEX_VEN.ITEM_PEDIDO",
                                             "   SET DATA_CORTE = SYSDATE,",
                                             "       USUARIO_CORTE = USER,",
                                             "       QUANTIDADE_CORTE = :QUANTIDADE_CORTE,",
                                             "       JUSTIFICATIVA_CORTE = :JUSTIFICATIVA_CORTE,",
                                             "       EXPEDIDO = :EXPEDIDO",
                                             " WHERE SEQUENCIAL_ITEM_PEDIDO = :SEQUENCIAL_ITEM_PEDIDO;"}),
             {"  COMMIT;", "END;"}}));
  for (const char* p : {"QUANTIDADE", "SEQUENCIAL_ITEM_PEDIDO", "QUANTIDADE_CORTE", "EXPEDIDO"})
    Q_CortaProduto.ParamByName(p).SetDataType(db::FieldType::Float);
  Q_CortaProduto.ParamByName("JUSTIFICATIVA_CORTE").SetDataType(db::FieldType::String);

  OnKeyUp = [this](TObject* s, uint16_t& k, TShiftState sh) { FormKeyUp(s, k, sh); };
  B_CortarProduto->OnClick = [this](TObject* s) { B_CortarProdutoClick(s); };
  CortarProduto1->OnClick = [this](TObject* s) { B_CortarProdutoClick(s); };
}

// The global is cleared only if it still points here, as a newer instance may have taken its
// place.
TF_DigitacaoPedidoCorteProduto::~TF_DigitacaoPedidoCorteProduto() {
  FinishDestruction();
  if (F_DigitacaoPedidoCorteProduto == this) F_DigitacaoPedidoCorteProduto = nullptr;
}

bool TF_DigitacaoPedidoCorteProduto::PorPeso() const {
  std::string tipo = Txt(Itens(), "TIPO_UNIDADE_MEDIDA");
  return tipo == "P" || tipo == "KG";
}

// Filled on each showing, so a form that is opened again follows the item now selected. Weighed
// items are shown and typed with three decimals, others as whole numbers.
void TF_DigitacaoPedidoCorteProduto::FormShow(TObject* sender) {
  TF_Single_Form5::FormShow(sender);
  db::Query& item = Itens();
  const bool peso = PorPeso();
  const std::string formato = peso ? "###,##0.000" : "###,##0";
  const std::string unidade = " " + Txt(item, "DESC_UNIDADE");
  txtProduto->SetCaption(Txt(item, "CODIGO_PRODUTO") + " - " + Txt(item, "NOME"));
  txtQuantidade->SetCaption(FormatFloat(formato, Num(item, "QUANTIDADE")) + unidade);
  txtValorUnitario->SetCaption(FormatFloat("###,##0.0000", Num(item, "VALOR_UNITARIO")));
  txtQuantidadeOriginal->SetCaption(FormatFloat(formato, Num(item, "QUANTIDADE_ORIGINAL")) + unidade);
  txtQuantidadeCortada->SetCaption(FormatFloat(formato, Num(item, "QUANTIDADE_CORTE")) + unidade);
  edtQuantidadeCorte->SetDecimals(peso ? 3 : 0);
  edtQuantidadeCorte->SetText("");
}

// Enter or Tab carries out the cut once both quantity and reason are filled. With one of them
// missing the key does nothing here, so moving between the fields brings up no warnings.
void TF_DigitacaoPedidoCorteProduto::FormKeyUp(TObject*, uint16_t& key, TShiftState) {
  if (key != VK_RETURN && key != VK_TAB) return;
  if (edtQuantidadeCorte->Value() > 0 && !mmJustificativa->Text().empty()) B_CortarProduto->Click();
}

void TF_DigitacaoPedidoCorteProduto::B_CortarProdutoClick(TObject*) {
  // The menu item shares this handler, so the button's state has to hold for both.
  if (!B_CortarProduto->Enabled()) return;
  db::Query& item = Itens();
  // The limit is the original quantity less what was cut before: 10 ordered and 3 cut leave 7 that
  // may still be cut.
  const double inicial = Num(item, "QUANTIDADE_ORIGINAL");
  const double cortado = Num(item, "QUANTIDADE_CORTE");
  const double corte = edtQuantidadeCorte->Value();
  if (corte <= 0) {
    MessageDlg("A quantidade à cortar deve ser maior que zero!", MsgDlgType::Information, mbOK);
    return;
  }
  // Blanks count as a reason.
  const std::string justificativa = Copy(mmJustificativa->Text(), 1, 100);
  if (justificativa.empty()) {
    MessageDlg("A Justificativa deve ser preenchida!", MsgDlgType::Information, mbOK);
    if (mmJustificativa->CanFocus()) mmJustificativa->SetFocus();
    return;
  }
  // Compared on the stored precision, so that 10 - 4 leaves exactly 6.
  if (Arredonda(corte) > Arredonda(inicial - cortado)) {
    MessageDlg("Operação não permitida! A Quantidade de Corte não pode ser maior que a Quantidade Original do "
               "item do pedido!",
               MsgDlgType::Warning, mbOK);
    return;
  }
  // With original 10, cut 3 and current quantity 7, a cut of 4 leaves 3.
  double nova = Arredonda(Num(item, "QUANTIDADE") - corte);
  // The limit was checked against the original quantity, not the current one. If the current
  // quantity is lower than the cut, the difference is negative and 0 is stored.
  if (nova < 0) nova = 0;
  Q_CortaProduto.ParamByName("QUANTIDADE").SetValue(Variant(nova));
  Q_CortaProduto.ParamByName("SEQUENCIAL_ITEM_PEDIDO").SetValue(Valor(item, "SEQUENCIAL_ITEM_PEDIDO"));
  // The running total, not this cut alone: 3 cut before plus 4 now stores 7. The reason, in
  // contrast, replaces the earlier one.
  Q_CortaProduto.ParamByName("QUANTIDADE_CORTE").SetValue(Variant(Arredonda(cortado + corte)));
  Q_CortaProduto.ParamByName("JUSTIFICATIVA_CORTE").SetValue(Variant(justificativa));
  // An item cut down to nothing gets 1, otherwise 0. The exact comparison works because nova has
  // been rounded and kept at zero or above.
  Q_CortaProduto.ParamByName("EXPEDIDO").SetValue(Variant(nova == 0 ? 1 : 0));
  Q_CortaProduto.ExecSQL();
  // Reached after a successful write; an error leaves the form open with the entry intact.
  Close();
}

}  // namespace orvex
