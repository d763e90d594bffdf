// Chain-store distribution and the split into child orders: the two check
// boxes, the child-split panel, whether an order is the child of a
// distribution, the slot grid with its quantity rule, the slot layout and
// the buttons of the store and delivery dialogs.
#include "core/u_orvex_db.h"
#include "orders/campos_dataset.h"
#include "orders/dialogo_da_acao.h"
#include "orders/distribuicao_sql.h"
#include "orders/grade_colunas.h"
#include "orders/u_digitacaopedido.h"
#include "orders/u_digitacaopedidodetalhe.h"
#include "orders/u_digitacaopedidodetalhedistribuicaofilho.h"
#include "orders/u_digitacaopedidodetalhesredelojas.h"
#include "platform/base/exception.h"
#include "platform/base/format.h"
#include "platform/base/text.h"
#include "platform/ui/application.h"
#include "platform/ui/dialogs.h"

namespace orvex {

using namespace ui;
using namespace campos;
using distribuicao::kSlots;

namespace {

// Builds the name of a slot's quantity column, such as QUANTIDADE_3, without zero padding. Grid
// columns, row totals and the lookup in ColunaQuantidade all go through it, so they agree on the
// spelling.
std::string Quantidade(int n) { return "QUANTIDADE_" + std::to_string(n); }

// The grid's fixed columns (band 0).
constexpr ColunaGrade kColunasFixas[] = {
    {"CODIGO_PRODUTO", "Produto", 60}, {"DESCRICAO", "Descrição", 200}, {"QUANTIDADE_ITEM", "Qtde", 55},
    {"PESO_ITEM", "Peso", 70},         {"TIPO_UNIDADE_MEDIDA", "Und.", 40}, {"TOTAL_DISTRIBUIDO", "Total   Distribuido", 106},
};

// Runs a dialog of the page and rebuilds the grid afterwards, also when the
// dialog failed (its error is then the one that goes on).
template <class F>
void RemontaApos(TF_DigitacaoPedidoDetalhe& detalhe, F&& dialogo) {
  // The dialog may have changed rows before it failed, so the grid has to be rebuilt in both
  // cases.
  try {
    dialogo();
  } catch (...) {
    // An error of the rebuild is dropped here so that it does not replace the dialog's error,
    // which tells the user what went wrong. After a successful dialog the rebuild's error does go
    // on.
    try {
      detalhe.MontaGradeDistribuicao();
    } catch (...) {
    }
    throw;
  }
  detalhe.MontaGradeDistribuicao();
}

}  // namespace

// Builds the distribution page once. The slot columns are created here, hidden and locked;
// MontaGradeDistribuicao later shows those in use and gives them captions, and
// HabilitaQuantidadesDistribuicao opens them for typing.
void TF_DigitacaoPedidoDetalhe::CriaDistribuicao() {
  // The child split is chosen on the delivery page.
  pnlDistribuirPedidoFilho = Make<TPanel>(this, TbS_Local, "pnlDistribuirPedidoFilho");
  pnlDistribuirPedidoFilho->SetBounds(4, 126, 320, 24);
  // The check box already exists elsewhere on the form and is moved into the new panel, so that
  // showing or hiding the panel takes the box with it.
  ckbDistribuirPedidoFilho->SetParent(pnlDistribuirPedidoFilho);
  ckbDistribuirPedidoFilho->SetBounds(4, 4, 300, 17);
  ckbDistribuicaoRede->OnClick = [this](TObject* s) { ckbDistribuicaoRedeClick(s); };
  ckbDistribuirPedidoFilho->OnClick = [this](TObject* s) { ckbDistribuirPedidoFilhoClick(s); };

  // The slot grid takes the place of the plain grid of the page.
  grdDistribuicao->SetVisible(false);
  pnlBotoesDistribuicao = Make<TPanel>(this, tabDistribuicaoRede, "pnlBotoesDistribuicao");
  pnlBotoesDistribuicao->SetBounds(440, 0, 220, 26);
  btnDestinos = Make<TSpeedButton>(this, pnlBotoesDistribuicao, "btnDestinos");
  btnDestinos->SetCaption("Destinos");
  btnEntregas = Make<TSpeedButton>(this, pnlBotoesDistribuicao, "btnEntregas");
  btnEntregas->SetCaption("Entregas");
  int esquerda = 2;
  for (TSpeedButton* b : {btnDestinos, btnEntregas}) {
    b->SetHint("Adicionar Clientes Distribuição");
    b->ShowHint = true;
    b->SetBounds(esquerda, 1, 100, 24);
    esquerda += 104;
  }
  btnDestinos->OnClick = [this](TObject* s) { btnDestinosClick(s); };
  btnEntregas->OnClick = [this](TObject* s) { btnEntregasClick(s); };

  Linhas(Q_ItemDistribuicaoRede.SQL(), distribuicao::SqlItemDistribuicaoRede());
  Q_ItemDistribuicaoRede.Name = "Q_ItemDistribuicaoRede";
  Linhas(UPD_ItemDistribuicaoRede.ModifySQL(), distribuicao::SqlModificaQuantidades());
  UPD_ItemDistribuicaoRede.Name = "UPD_ItemDistribuicaoRede";
  // Edits are held in the cache and reach the database through the modify statement of
  // UPD_ItemDistribuicaoRede. The three handlers below complete the path: one sets formats, one
  // checks the row before the post and one writes it out afterwards.
  Q_ItemDistribuicaoRede.SetCachedUpdates(true);
  Q_ItemDistribuicaoRede.SetUpdateObject(&UPD_ItemDistribuicaoRede);
  Q_ItemDistribuicaoRede.AfterOpen = [this](db::Dataset& d) { Q_ItemDistribuicaoRedeAfterOpen(d); };
  Q_ItemDistribuicaoRede.BeforePost = [this](db::Dataset& d) { Q_ItemDistribuicaoRedeBeforePost(d); };
  Q_ItemDistribuicaoRede.AfterPost = [this](db::Dataset& d) { Q_ItemDistribuicaoRedeAfterPost(d); };
  Q_LocalizaColuna.Name = "Q_LocalizaColuna";
  Linhas(Q_LocalizaColuna.SQL(), distribuicao::SqlLocalizaColuna(false));
  // The form's read-only copy of the delivery dates (captions of a split).
  Q_Entregas.Name = "Q_Entregas";
  // Uses the delivery dialog's own statement, so the captions and the dialog work from the same
  // rows.
  Linhas(Q_Entregas.SQL(), TF_DigitacaoPedidoDetalheDistribuicaoFilho::SqlEntregas());

  GradeColunas g = CriaGradeColunas(this, tabDistribuicaoRede, "cxGridDistribuicaoRede", "cxGridDistribuicaoRedeDBBTV",
                                    &DS_ItemDistribuicaoRede, kColunasFixas);
  cxGridDistribuicaoRede = g.grid;
  cxGridDistribuicaoRedeLevel = g.level;
  cxGridDistribuicaoRedeDBBTV = g.view;
  cxGridDistribuicaoRede->SetBounds(0, 26, 980, 180);
  cxGridDistribuicaoRede->OnExit = [this](TObject* s) { cxGridDistribuicaoRedeExit(s); };
  cxGridDistribuicaoRedeDBBTV->OptionsDataInserting = false;
  cxGridDistribuicaoRedeDBBTV->OptionsDataDeleting = false;
  // The unnamed band is added first and so becomes band 0 with the fixed columns; "Distribuição"
  // becomes band 1, the index given to the slot columns below and used by MontaGradeDistribuicao.
  cxGridDistribuicaoRedeDBBTV->AddBand("");
  cxGridDistribuicaoRedeDBBTV->AddBand("Distribuição", TcxBandFixedKind::fkNone, false);
  // Store codes and trade names on two header lines; Enter goes on to the
  // next slot.
  cxGridDistribuicaoRedeDBBTV->OptionsViewHeaderHeight = 32;
  cxGridDistribuicaoRedeDBBTV->GoToNextCellOnEnter = true;
  for (int n = 1; n <= kSlots; ++n) {
    TcxGridColumn* col = cxGridDistribuicaoRedeDBBTV->AddColumn("cxGridDistribuicaoRedeDBBTV" + Quantidade(n), "",
                                                                Quantidade(n), 1);
    col->Width = 100;
    col->MinWidth = 100;
    col->Visible = false;
    col->Kind = TcxEditKind::Currency;
    col->Properties.DecimalPlaces = 3;
    col->Properties.Alignment = taCenter;
    col->DisplayFormat = "###,###0.000";
    col->ImmediatePost = true;
    // One handler for the 50 columns: only the slot number differs.
    col->Properties.OnValidate = [this, n](TcxGridColumn*, Variant& valor, std::string& texto, bool& erro) {
      cxGridDistribuicaoRedeDBBTVQUANTIDADEPropertiesValidate(n, valor, texto, erro);
    };
  }
  // Typing stays closed until something enables it; this also gives quantidadesEditaveis_ its
  // first value.
  HabilitaQuantidadesDistribuicao(false);
}

TcxGridColumn* TF_DigitacaoPedidoDetalhe::ColunaQuantidade(int coluna) const {
  // Expects a slot from 1 to kSlots. The callers use the result without testing it, so each slot
  // must have had its column created in CriaDistribuicao.
  return cxGridDistribuicaoRedeDBBTV->ColumnByFieldName(Quantidade(coluna));
}

void TF_DigitacaoPedidoDetalhe::HabilitaQuantidadesDistribuicao(bool habilita) {
  // The state is kept in the member and also applied to all slots, hidden ones included, so a
  // column shown later already has the right setting.
  quantidadesEditaveis_ = habilita;
  for (int n = 1; n <= kSlots; ++n) ColunaQuantidade(n)->Editing = habilita;
}

// ------------------------------------------------------------ check boxes

void TF_DigitacaoPedidoDetalhe::ckbDistribuicaoRedeClick(TObject*) {
  // A disabled box ignores changes made by code. ExibeCreditoRede depends on this and unchecks the
  // box while it is still enabled.
  if (!ckbDistribuicaoRede->Enabled()) return;
  // The two ways of distributing exclude each other because they share the same slots and the same
  // page. Abort ends the action without a further message.
  if (ckbDistribuirPedidoFilho->Checked()) {
    MessageDlg("Operação não permitida! Para ativar a Distribuição de Rede o parâmetro Dividir em pedidos filhos "
               "para o mesmo cliente deverá estar desmarcado. Verifique!",
               MsgDlgType::Warning, mbOK);
    Abort();
  }
  MarcaDistribuicao("DISTRIBUICAO_REDE", ckbDistribuicaoRede->Checked(), "Distribuição Rede");
  // Comes after the mode has changed, since the child-split panel is hidden while the network box
  // is checked.
  AtualizaPainelPedidoFilho();
}

void TF_DigitacaoPedidoDetalhe::ckbDistribuirPedidoFilhoClick(TObject*) {
  // Changes made while the box or its panel is hidden are not the user's choice and leave the
  // header and the page alone.
  if (!ckbDistribuirPedidoFilho->Visible() || !pnlDistribuirPedidoFilho->Visible()) return;
  if (ckbDistribuicaoRede->Checked()) {
    MessageDlg("Operação não permitida! Para ativar a Dividir em pedidos filhos para o mesmo cliente o parâmetro "
               "Distribuição de Rede deverá estar desmarcado. Verifique!",
               MsgDlgType::Warning, mbOK);
    Abort();
  }
  MarcaDistribuicao("DISTRIBUIR_PEDIDO_FILHO", ckbDistribuirPedidoFilho->Checked(), "Distribuição Pedido");
}

// The header's mode column follows its box; checked shows the page under
// `titulo` with the order's rows, unchecked hides it.
void TF_DigitacaoPedidoDetalhe::MarcaDistribuicao(const std::string& campo, bool marcado, const std::string& titulo) {
  db::Query& cab = Cabecalho();
  // The mode is stored only while the header is being edited or inserted. Otherwise just the page
  // follows the box, for instance when an order is merely displayed.
  if (Editando(cab)) cab.FieldByName(campo).SetValue(Variant(marcado ? 1 : 0));
  // Closed in both directions: checking opens the rows again for the current order, and unchecking
  // must leave none behind.
  Q_ItemDistribuicaoRede.Close();
  if (marcado) {
    tabDistribuicaoRede->SetText(titulo);
    tabDistribuicaoRede->SetTabVisible(true);
    Q_ItemDistribuicaoRede.ParamByName("SEQUENCIAL_PEDIDO").SetValue(Valor(cab, "SEQUENCIAL_PEDIDO"));
    Q_ItemDistribuicaoRede.Open();
  } else {
    tabDistribuicaoRede->SetTabVisible(false);
  }
}

void TF_DigitacaoPedidoDetalhe::AtualizaPainelPedidoFilho() {
  db::Query& cab = Cabecalho();
  // The split is offered when the category permits it, the order is not itself a child and no
  // network distribution is on. It relies on Q_Categoria holding the order's category.
  pnlDistribuirPedidoFilho->SetVisible(Num(Q_Categoria, "PERMITE_DISTRIBUIR_PEDIDO") == 1 &&
                                       Nulo(cab, "SEQUENCIAL_PEDIDO_ORIGEM") && !ckbDistribuicaoRede->Checked());
}

bool TF_DigitacaoPedidoDetalhe::PedidoFilhoDistribuicao() {
  // An order without an origin is no child, and no query is needed. Otherwise the two mode columns
  // of the origin are added up: 0 is an ordinary origin and 1 means that exactly one mode is on.
  // The check boxes do not let both be on together.
  db::Query& cab = Cabecalho();
  if (Nulo(cab, "SEQUENCIAL_PEDIDO_ORIGEM")) return false;
  db::Query q("Data_Base");
  Linhas(q.SQL(), {"SELECT NVL(DISTRIBUICAO_REDE,0) + NVL(DISTRIBUIR_PEDIDO_FILHO, 0) DISTRIBUICAO_REDE ",
                   "  FROM ORVEX_VEN.PEDIDO", " WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO"});
  q.ParamByName("SEQUENCIAL_PEDIDO").SetValue(Valor(cab, "SEQUENCIAL_PEDIDO_ORIGEM"));
  q.Open();
  return Num(q, "DISTRIBUICAO_REDE") == 1;
}

// ------------------------------------------------------------ slot layout

void TF_DigitacaoPedidoDetalhe::SincronizaLojasDistribuicao() {
  // Gives each item of the order a distribution row and copies the customer of each used slot to
  // all of them, so that an item added after the stores were chosen gets the same columns as the
  // others. NOT EXISTS leaves existing rows alone, which makes repeated calls harmless.
  db::Query& cab = Cabecalho();
  const Variant pedido = Valor(cab, "SEQUENCIAL_PEDIDO");
  distribuicao::Executa(
      {"BEGIN",
       "  INSERT INTO /*PRG#270*/ ORVEX_VEN.PEDIDO_DISTRIBUICAO_REDE",
       "    (ID_PEDIDO_DISTRIBUICAO_REDE, SEQUENCIAL_ITEM_PEDIDO)",
       "  SELECT ORVEX_VEN.SQ_PEDIDO_DISTRIBUICAO_REDE.NEXTVAL, I.SEQUENCIAL_ITEM_PEDIDO",
       "    FROM ORVEX_VEN.ITEM_PEDIDO I",
       "   WHERE I.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO",
       "     AND NOT EXISTS (SELECT 1 FROM ORVEX_VEN.PEDIDO_DISTRIBUICAO_REDE R",
       "                      WHERE R.SEQUENCIAL_ITEM_PEDIDO = I.SEQUENCIAL_ITEM_PEDIDO);",
       "END;"},
      {{"SEQUENCIAL_PEDIDO", pedido}});
  // Opened after the insert, so that the finder reads the order with its new rows in place.
  Q_LocalizaColuna.Close();
  Q_LocalizaColuna.ParamByName("SEQUENCIAL_PEDIDO").SetValue(pedido);
  Q_LocalizaColuna.Open();
  // An order in situation 'C' keeps its layout as it is; only the missing rows were added above.
  if (Txt(cab, "SITUACAO") != "C") {
    // Every item row gets the slot layout the order's rows hold; slot and
    // customer are numbers read from the finder, never typed text.
    for (Q_LocalizaColuna.First(); !Q_LocalizaColuna.Eof(); Q_LocalizaColuna.Next()) {
      // A slot without a customer is unused and must not write an empty value over the rows.
      if (Nulo(Q_LocalizaColuna, "CODIGO_CLIENTE")) continue;
      const int coluna = static_cast<int>(Num(Q_LocalizaColuna, "COLUNA"));
      const auto cliente = static_cast<long long>(Num(Q_LocalizaColuna, "CODIGO_CLIENTE"));
      distribuicao::AtualizaLinhasPedido(
          pedido, "CODIGO_CLIENTE_" + distribuicao::Slot(coluna) + " = " + std::to_string(cliente));
    }
  }
  Q_LocalizaColuna.Close();
}

// ------------------------------------------------------------------- grid

void TF_DigitacaoPedidoDetalhe::MontaGradeDistribuicao() {
  db::Query& cab = Cabecalho();
  // 1.
  SincronizaLojasDistribuicao();
  // Read again after the synchronisation, because rows and slot customers may just have been
  // written.
  Q_ItemDistribuicaoRede.Close();
  Q_ItemDistribuicaoRede.ParamByName("SEQUENCIAL_PEDIDO").SetValue(Valor(cab, "SEQUENCIAL_PEDIDO"));
  Q_ItemDistribuicaoRede.Open();
  // 2.
  TcxGridDBBandedTableView* v = cxGridDistribuicaoRedeDBBTV;
  // All slots are hidden first, so a store removed in the dialog does not leave its column behind.
  for (int n = 1; n <= kSlots; ++n) ColunaQuantidade(n)->Visible = false;
  // The sum of the fixed columns' widths: 60 + 200 + 55 + 70 + 40 + 106 = 531. A change in
  // kColunasFixas has to be carried over here.
  v->Bands(0)->Width = 531;
  v->Bands(1)->Visible = false;
  // 3.
  int mostradas = 0;
  if (!Q_ItemDistribuicaoRede.IsEmpty()) {
    const bool filho = Num(cab, "DISTRIBUIR_PEDIDO_FILHO") == 1;
    if (filho) {
      Q_Entregas.Close();
      Q_Entregas.ParamByName("SEQUENCIAL_PEDIDO").SetValue(Valor(cab, "SEQUENCIAL_PEDIDO"));
      Q_Entregas.Open();
      Q_Entregas.First();
    }
    // The first row stands for the whole order, since the synchronisation gives the rows one
    // common layout.
    Q_ItemDistribuicaoRede.First();
    for (int n = 1; n <= kSlots; ++n) {
      const std::string num = std::to_string(n);
      if (Nulo(Q_ItemDistribuicaoRede, "CODIGO_CLIENTE_" + num)) continue;
      TcxGridColumn* col = ColunaQuantidade(n);
      // Deliveries are matched by position: the first used slot takes the first delivery date, the
      // next used slot the second. The cursor therefore moves only on used slots, and a slot
      // beyond the last delivery gets an empty caption.
      if (filho) {
        col->Caption = Q_Entregas.Eof() || Nulo(Q_Entregas, "DATA_ENTREGA")
                           ? std::string()
                           : FormatDateTime("dd/mm/yyyy", Q_Entregas.FieldByName("DATA_ENTREGA").AsDateTime());
        if (!Q_Entregas.Eof()) Q_Entregas.Next();
      } else {
        // Code on the first header line and up to 11 characters of the trade name on the second;
        // the header height set in CriaDistribuicao leaves room for the two.
        col->Caption = Txt(Q_ItemDistribuicaoRede, "CODIGO_CLIENTE_" + num) + "\r" +
                       Copy(Txt(Q_ItemDistribuicaoRede, "NOME_FANTASIA_" + num), 1, 11);
      }
      col->Visible = true;
      ++mostradas;
    }
  }
  // 4.
  if (mostradas > 0) {
    v->Bands(1)->Visible = true;
    v->OptionsViewColumnAutoWidth = false;
    // Grows with the number of slots shown, so three slots give 240. With no slot in use the band
    // stays hidden.
    v->Bands(1)->Width = mostradas * 80;
  }
  v->Changed();
}

// ------------------------------------------------------------- quantities

double TF_DigitacaoPedidoDetalhe::calculaTotalDistribuido(const Variant& novoValor, int coluna) {
  // Adds up the current row with novoValor in place of what the slot holds. With 10 and 5 stored,
  // typing 8 in slot 2 gives 18 and not 23. A null value counts as 0, text is converted to a
  // number first, and without a row the total is 0.
  db::Query& d = Q_ItemDistribuicaoRede;
  if (!d.Active() || d.IsEmpty()) return 0;
  double novo = 0;
  if (!Nulo(novoValor)) {
    if (novoValor.IsNumeric()) {
      novo = novoValor.AsFloat();
    } else {
      novo = StrToFloat(novoValor.AsString());
    }
  }
  double total = 0;
  for (int n = 1; n <= kSlots; ++n) total += n == coluna ? novo : Num(d, Quantidade(n));
  return total;
}

std::string TF_DigitacaoPedidoDetalhe::RecusaQuantidadeDistribuida(const Variant& valor, int coluna) {
  // Distributing exactly the item's quantity is allowed; only more is refused. An empty text means
  // that the value is accepted.
  if (calculaTotalDistribuido(valor, coluna) > Num(Q_ItemDistribuicaoRede, "QUANTIDADE"))
    return distribuicao::kExcedeQuantidade;
  return {};
}

void TF_DigitacaoPedidoDetalhe::cxGridDistribuicaoRedeDBBTVQUANTIDADEPropertiesValidate(int coluna,
                                                                                       Variant& displayValue,
                                                                                       std::string& errorText,
                                                                                       bool& error) {
  // The typed value is not in the row yet, so it goes along as an argument. On a refusal the text
  // is handed back to the grid as the cell's error, and on success the arguments stay untouched.
  std::string recusa = RecusaQuantidadeDistribuida(displayValue, coluna);
  if (recusa.empty()) return;
  error = true;
  errorText = recusa;
}

void TF_DigitacaoPedidoDetalhe::Q_ItemDistribuicaoRedeAfterOpen(db::Dataset& d) {
  for (const char* f : {"TOTAL_DISTRIBUIDO", "PESO_ITEM"})
    if (db::Field* campo = d.FindField(f)) campo->DisplayFormat = "###,###0.000";
  if (db::Field* campo = d.FindField("QUANTIDADE_ITEM")) campo->DisplayFormat = "###,##0.#";
}

void TF_DigitacaoPedidoDetalhe::Q_ItemDistribuicaoRedeBeforePost(db::Dataset& d) {
  // Repeats the quantity rule for the row as a whole, because a post can also come from leaving
  // the grid or from btnEntregasClick, without a cell being validated.
  double soma = 0;
  for (int n = 1; n <= kSlots; ++n) soma += Num(d, Quantidade(n));
  if (Num(d, "QUANTIDADE") < soma) {
    // The row stays in edit state where it is: moving the focus off it
    // would post it again and meet this refusal once more.
    MessageDlg(distribuicao::kExcedeQuantidade, MsgDlgType::Error, mbOK);
    Abort();
  }
  // Brings the row's total in line with its slots before the post, so the grid shows the new
  // figure without reading the rows again.
  d.FieldByName("TOTAL_DISTRIBUIDO").SetAsFloat(soma);
}

void TF_DigitacaoPedidoDetalhe::Q_ItemDistribuicaoRedeAfterPost(db::Dataset& d) {
  // Writes the row as soon as it is posted; the cache never gathers several rows. CommitUpdates
  // comes second because it clears the pending changes that ApplyUpdates has just sent.
  d.ApplyUpdates();
  d.CommitUpdates();
}

void TF_DigitacaoPedidoDetalhe::cxGridDistribuicaoRedeExit(TObject*) {
  // Leaving the grid posts a half-edited row, so typed quantities are not lost. The post goes
  // through Q_ItemDistribuicaoRedeBeforePost and may be refused there.
  if (Q_ItemDistribuicaoRede.State() == db::dsEdit) Q_ItemDistribuicaoRede.Post();
}

// ---------------------------------------------------------------- dialogs

void TF_DigitacaoPedidoDetalhe::GravaAntesDialogoDistribuicao() {
  // The dialogs work on the stored order, so pending header changes are saved first. The header
  // then goes back to edit state, so the user can carry on with the order afterwards. An order
  // that is only displayed needs neither step.
  db::Query& cab = Cabecalho();
  if (!Editando(cab)) return;
  Grava();
  if (cab.State() != db::dsEdit) cab.Edit();
}

void TF_DigitacaoPedidoDetalhe::btnDestinosClick(TObject*) {
  // Stands outside RemontaApos: if saving raises an error, neither the dialog nor the rebuild
  // runs.
  GravaAntesDialogoDistribuicao();
  RemontaApos(*this, [this] {
    DialogoDaAcao<TF_DigitacaoPedidoDetalhesRedeLojas> lojas(F_DigitacaoPedidoDetalhesRedeLojas, this);
    lojas->ShowModal();
  });
}

void TF_DigitacaoPedidoDetalhe::btnEntregasClick(TObject*) {
  db::Query& cab = Cabecalho();
  GravaAntesDialogoDistribuicao();
  // Quantities typed a moment ago count: the figure is read again once the
  // pending row is written.
  if (Editando(Q_ItemDistribuicaoRede)) Q_ItemDistribuicaoRede.Post();
  // Posting updates one row's total, while TOTAL_DISTRIBUIDO_GERAL comes from the query; only a
  // new read brings the figure that includes that row.
  Q_ItemDistribuicaoRede.Close();
  Q_ItemDistribuicaoRede.ParamByName("SEQUENCIAL_PEDIDO").SetValue(Valor(cab, "SEQUENCIAL_PEDIDO"));
  Q_ItemDistribuicaoRede.Open();
  RemontaApos(*this, [this, &cab] {
    DialogoDaAcao<TF_DigitacaoPedidoDetalheDistribuicaoFilho> entregas(F_DigitacaoPedidoDetalheDistribuicaoFilho,
                                                                       this);
    entregas->FSequencialPedido = Num(cab, "SEQUENCIAL_PEDIDO");
    entregas->FCodigoCliente = Num(cab, "CODIGO_CLIENTE");
    entregas->FNomeCliente = Txt(cab, "NOME_CLIENTE");
    // An order without an issue date uses the server's date rather than the workstation's. Both
    // cases drop the time of day.
    entregas->FDataEmissaoPedido = Nulo(cab, "DATA_EMISSAO") ? DateOf(RetornaDataHoraServidor())
                                                             : DateOf(cab.FieldByName("DATA_EMISSAO").AsDateTime());
    // Tells the dialog whether any quantity has already been distributed in the order, using the
    // rows read again above.
    entregas->FPossuiDistribuicao = Num(Q_ItemDistribuicaoRede, "TOTAL_DISTRIBUIDO_GERAL") > 0;
    entregas->ShowModal();
  });
}

}  // namespace orvex
