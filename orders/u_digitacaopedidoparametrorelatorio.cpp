/*
 * Asks for a layout and a page format, reads the selected orders with their items, and prints or
 * previews them. Both buttons end in B_ImprimeClick, which opens Q_Pedidos, loads the first
 * order's items and picks a page report or the character-cell print. While a page report runs, its
 * callbacks steer the work: before-print notes the current report and resets the order counter,
 * the order number's print reloads the items, and the group header decides the next page break.
 * Q_ItemPedido holds one order's items at a time, so CarregaItens must run whenever the current
 * order changes.
 */
#include "orders/u_digitacaopedidoparametrorelatorio.h"

#include "core/u_orvex_db.h"
#include "forms/logotipo.h"
#include "forms/preview.h"
#include "forms/preview_matricial.h"
#include "forms/relatorio_inconsistencia.h"
#include "orders/digitacaopedidoparametrorelatorio_sql.h"
#include "orders/u_digitacaopedido.h"
#include "platform/base/format.h"
#include "platform/ui/dialogs.h"

namespace orvex {

using namespace orvex::ui;

TF_DigitacaoPedidoParametroRelatorio* F_DigitacaoPedidoParametroRelatorio = nullptr;

namespace {
// Positions in the radio groups' item lists, compared with ItemIndex throughout, so they must keep
// the order of the SetItems calls in the constructor.
constexpr int kVenda = 0, kVendaMatricial = 1;
constexpr int kDistribuicao = 2;
constexpr int kContinuo = 0, kUmPorPagina = 1, kDoisPorPagina = 2;
}  // namespace

TF_DigitacaoPedidoParametroRelatorio::TF_DigitacaoPedidoParametroRelatorio(TComponent* owner)
    : TF_Print_Form5(owner) {
  SetName("F_DigitacaoPedidoParametroRelatorio");
  SetCaption("Impressão de Pedidos");
  SetClientSize(440, 230);
  Label5 = Make<TLabel>(this, this, "Label5");
  Label5->SetCaption("Empresa");
  Label5->SetBounds(8, 40, 60, 16);
  Label2 = Make<TLabel>(this, this, "Label2");
  Label2->SetBounds(72, 40, 360, 16);
  Label6 = Make<TLabel>(this, this, "Label6");
  Label6->SetCaption("Layout");
  Label6->SetBounds(8, 64, 60, 16);
  RadioGroup1 = Make<TRadioGroup>(this, this, "RadioGroup1");
  RadioGroup1->SetColumns(3);
  RadioGroup1->SetItems({"Venda", "Venda (Matricial)", "Distribuição"});
  RadioGroup1->SetBounds(8, 80, 424, 40);
  Label1 = Make<TLabel>(this, this, "Label1");
  Label1->SetCaption("Formato Página");
  Label1->SetBounds(8, 124, 100, 16);
  RadioGroup2 = Make<TRadioGroup>(this, this, "RadioGroup2");
  RadioGroup2->SetColumns(3);
  RadioGroup2->SetItems({"Contínuo", "Um por Página", "Dois por Página"});
  RadioGroup2->SetBounds(8, 140, 424, 40);
  CheckBox2 = Make<TCheckBox>(this, this, "CheckBox2");
  CheckBox2->SetCaption("Somente Pedidos não Impressos");
  CheckBox2->SetBounds(8, 188, 240, 20);
  // The design's choices, set before the handlers are bound.
  RadioGroup1->SetItemIndex(kVenda);
  RadioGroup2->SetItemIndex(kContinuo);
  RadioGroup1->OnClick = [this](TObject* s) { RadioGroup1Click(s); };
  RadioGroup2->OnClick = [this](TObject* s) { RadioGroup2Click(s); };

  for (const std::string& l : pedidos::SqlPedidosRelatorio()) Q_Pedidos.SQL().Add(l);
  for (const std::string& l : pedidos::SqlItemPedidoRelatorio()) Q_ItemPedido.SQL().Add(l);
  for (const std::string& l : pedidos::SqlPedidoImpresso()) Q_Pedido_Impresso.SQL().Add(l);

  using pedidos::LayoutPedidos;
  using pedidos::TRelatorioPedidos;
  // The three layouts read the same two row sources, so one pair of queries feeds whichever report
  // is chosen.
  Report1 = std::make_unique<TRelatorioPedidos>(LayoutPedidos::Venda, &ppPedidos, &ppItemPedido);
  Report2 = std::make_unique<TRelatorioPedidos>(LayoutPedidos::Distribuicao, &ppPedidos, &ppItemPedido);
  RepModeloB = std::make_unique<TRelatorioPedidos>(LayoutPedidos::ModeloB, &ppPedidos, &ppItemPedido);
  Report1->beforePrint = [this](report::Report& r, bool& p) { Report1BeforePrint(r, p); };
  Report2->beforePrint = [this](report::Report& r, bool& p) { Report2BeforePrint(r, p); };
  RepModeloB->beforePrint = [this](report::Report& r, bool& p) { RepModeloBBeforePrint(r, p); };
  // Distribuição has its own handlers; Venda and model B share theirs in the loop below, which
  // also adds the per-item price format.
  Report2->grupo->header->afterPrint = [this](report::Band& b) { ppGroupHeaderBand1AfterPrint(b); };
  Report2->numeroPedido->onPrint = [this](report::Item& i) { ppDBText1Print(i); };
  for (TRelatorioPedidos* r : {Report1.get(), RepModeloB.get()}) {
    r->grupo->header->afterPrint = [this](report::Band& b) { ppGroupHeaderBand2AfterPrint(b); };
    r->numeroPedido->onPrint = [this](report::Item& i) { ppDBText20Print(i); };
    r->aoImprimirItem = [this](report::Band& b) { ppDetailBand4BeforePrint(b); };
  }

  pedidos::ConfiguraMatricial(RDprint1);
  // A starting value only: the matricial branch of B_ImprimeClick sets 33 or 66 lines before each
  // job.
  RDprint1.SetTamanhoQteLinhas(33);
  // The component prints and previews by itself: the host knows nothing of it.
  InstalaSaidasRDprint(RDprint1);

  OnShow = [this](TObject* s) { FormShow(s); };
  // One handler serves both buttons and tells them apart by Sender, so screen and printer runs
  // open the data the same way.
  B_Visualiza->OnClick = [this](TObject* s) { B_ImprimeClick(s); };
  B_Imprime->OnClick = [this](TObject* s) { B_ImprimeClick(s); };
}

void TF_DigitacaoPedidoParametroRelatorio::FormShow(TObject* Sender) {
  TF_Print_Form5::FormShow(Sender);
  if (F_DigitacaoPedido) {
    // An order of print model B forces Venda with one order per page and locks both groups. The
    // page format still counts, because PaginaRelatorio reads RadioGroup2 for model B as well.
    // With the order list absent or its table closed, the choices stay as they were.
    if (F_DigitacaoPedido->MainTable.Active() &&
        F_DigitacaoPedido->MainTable.FieldByName("MODELO_IMPRESSAO_PEDIDO").AsString() == "B") {
      RadioGroup1->SetItemIndex(kVenda);
      RadioGroup2->SetItemIndex(kUmPorPagina);
      RadioGroup1->SetEnabled(false);
      RadioGroup2->SetEnabled(false);
    }
    if (F_DigitacaoPedido->Q_Empresa.Active()) {
      Label2->SetCaption(F_DigitacaoPedido->Q_Empresa.FieldByName("Razao_Social").AsString());
    }
  }
  CheckBox2->SetEnabled(false);
}

// The unprinted-only box applies to Distribuição alone. Picking the matricial layout moves the
// format to two per page even from one per page, which the user can then choose again.
void TF_DigitacaoPedidoParametroRelatorio::RadioGroup1Click(TObject*) {
  CheckBox2->SetEnabled(RadioGroup1->ItemIndex() == kDistribuicao);
  if (RadioGroup1->ItemIndex() == kVendaMatricial) RadioGroup2->SetItemIndex(kDoisPorPagina);
}

// Continuous is refused for the matricial layout: the user is told and the format goes to two per
// page. Should setting the index fire this handler again, the index is no longer kContinuo, so the
// message does not repeat.
void TF_DigitacaoPedidoParametroRelatorio::RadioGroup2Click(TObject*) {
  if (RadioGroup1->ItemIndex() == kVendaMatricial && RadioGroup2->ItemIndex() == kContinuo) {
    MessageDlg("Opção não permitida para \"" + RadioGroup1->Items()[kVendaMatricial] + "\"",
               MsgDlgType::Information, mbOK);
    RadioGroup2->SetItemIndex(kDoisPorPagina);
  }
}

// Reopens the items for the row Q_Pedidos stands on, so the caller must position that query first.
// The close comes before the new parameter so that the open runs the statement again for this
// order.
void TF_DigitacaoPedidoParametroRelatorio::CarregaItens() {
  Q_ItemPedido.Close();
  Q_ItemPedido.ParamByName("sequencial_pedido").SetAsFloat(Q_Pedidos.FieldByName("SEQUENCIAL_PEDIDO").AsFloat());
  Q_ItemPedido.Open();
}

// Asked again at print time, apart from the lock made in FormShow, so it follows the row the order
// list is on when the button is clicked. False when the list does not exist or its table is
// closed.
bool TF_DigitacaoPedidoParametroRelatorio::ModeloB() const {
  return F_DigitacaoPedido && F_DigitacaoPedido->MainTable.Active() &&
         F_DigitacaoPedido->MainTable.FieldByName("MODELO_IMPRESSAO_PEDIDO").AsString() == "B";
}

void TF_DigitacaoPedidoParametroRelatorio::B_ImprimeClick(TObject* Sender) {
  TF_Print_Form5::B_ImprimeClick(Sender);
  // Any other sender stops here, after the base handler has run.
  if (Sender != B_Visualiza && Sender != B_Imprime) return;
  const bool tela = Sender == B_Visualiza;
  Q_Pedidos.Close();
  // The list's branches read the company, and offer every order of the
  // selection, export orders too, with no price-release count.
  const bool comEmpresa = F_DigitacaoPedido && F_DigitacaoPedido->Q_Empresa.Active();
  // The order list's company comes first; without an open company query there, RetornaEmpresa
  // supplies the value.
  Q_Pedidos.ParamByName("CODIGO_EMPRESA")
      .SetValue(comEmpresa ? F_DigitacaoPedido->Q_Empresa.FieldByName("Codigo_Empresa").Value() : RetornaEmpresa());
  Q_Pedidos.ParamByName("CONSULTA").SetAsInteger(1);
  Q_Pedidos.ParamByName("SOMENTE_AGUARDANDO_LIBERACAO").SetAsInteger(0);
  Q_Pedidos.Open();
  CarregaItens();
  bool problema = false;
  // One item marked "*" is enough to enable labelCadastro, which is set on Venda and model B but
  // not on Distribuição.
  for (Q_ItemPedido.First(); !Q_ItemPedido.Eof(); Q_ItemPedido.Next())
    problema = problema || Q_ItemPedido.FieldByName("PROBLEMA_CADASTRAL").AsString() == "*";
  Report1->labelCadastro->enabled = problema;
  RepModeloB->labelCadastro->enabled = problema;
  // The scan left the cursor past the last item; it goes back so the report starts from the first
  // one.
  Q_ItemPedido.First();

  // Model B is tested before the radio groups, so it wins whatever they show.
  if (ModeloB()) {
    Imprime(*RepModeloB, tela);
    return;
  }
  if (RadioGroup1->ItemIndex() == kVenda) {
    Imprime(*Report1, tela);
    return;
  }
  if (RadioGroup1->ItemIndex() == kDistribuicao) {
    if (CheckBox2->Checked()) {
      // The condition joins an existing filter instead of replacing it: a filter A becomes "A AND
      // IMPRESSO = 0". It is set before Imprime, so the marking that follows a print walks the
      // same filtered orders.
      Q_Pedidos.SetFilter(Q_Pedidos.Filter().empty() ? " IMPRESSO = 0 " : Q_Pedidos.Filter() + " AND IMPRESSO = 0 ");
      Q_Pedidos.SetFiltered(true);
    }
    Imprime(*Report2, tela);
    return;
  }
  if (RadioGroup1->ItemIndex() != kVendaMatricial) return;

  const bool umPorPagina = RadioGroup2->ItemIndex() == kUmPorPagina;
  // Page length in lines: 33 when each order has its own page, otherwise 66, which gives two
  // orders the same room (66 / 2 = 33).
  RDprint1.SetTamanhoQteLinhas(umPorPagina ? 33 : 66);
  RDprint1.Titulo = "Impressão de Pedidos";
  RDprint1.CaptionSetup = "Impressão de Pedidos";
  RDprint1.Preview = Sender == B_Visualiza;
  RDprint1.AbrirTrabalho();
  try {
    // The keys are gathered first because the printing routine takes the order count up front and
    // asks for orders by index. The callback turns an index back into a row: with keys 10, 20 and
    // 30, index 2 locates order 30, and only then can ImprimePedidoMatricial read it.
    std::vector<int> sequenciais;
    for (Q_Pedidos.First(); !Q_Pedidos.Eof(); Q_Pedidos.Next()) {
      sequenciais.push_back(Q_Pedidos.FieldByName("SEQUENCIAL_PEDIDO").AsInteger());
    }
    Q_Pedidos.First();
    vQtdePedidos = 1;
    pedidos::ImprimePedidosMatricial(RDprint1, umPorPagina, static_cast<int>(sequenciais.size()),
                                     [&](int indice, int L) {
                                       Q_Pedidos.Locate("SEQUENCIAL_PEDIDO", orvex::Variant(sequenciais[indice]));
                                       ImprimePedidoMatricial(L);
                                     });
  } catch (...) {
    // A failed job is closed with Fechar and the exception goes on to the caller; FecharTrabalho
    // is reached only when the whole job was laid out.
    RDprint1.Fechar();
    throw;
  }
  RDprint1.FecharTrabalho();
}

// A report to the screen marks nothing; one that reached the printer marks
// the orders it printed.
void TF_DigitacaoPedidoParametroRelatorio::Imprime(pedidos::TRelatorioPedidos& r, bool tela) {
  if (tela) {
    PreviewReport(r);
    return;
  }
  if (ImprimeRelatorio(r)) MarcaImpressos();
}

// Starts again from the first order because printing has moved the cursor, and runs the statement
// once per row. Company, issue date and order key come from the row; the other three parameters
// are sent as 0.
void TF_DigitacaoPedidoParametroRelatorio::MarcaImpressos() {
  for (Q_Pedidos.First(); !Q_Pedidos.Eof(); Q_Pedidos.Next()) {
    Q_Pedido_Impresso.ParamByName("CODIGO_EMPRESA").SetValue(Q_Pedidos.FieldByName("CODIGO_EMPRESA").Value());
    Q_Pedido_Impresso.ParamByName("DATA_EMISSAO").SetAsDateTime(Q_Pedidos.FieldByName("DATA_EMISSAO").AsDateTime());
    Q_Pedido_Impresso.ParamByName("REPRESENTANTE").SetAsInteger(0);
    Q_Pedido_Impresso.ParamByName("SEQUENCIAL_ROMANEIO").SetAsInteger(0);
    Q_Pedido_Impresso.ParamByName("SEQUENCIAL_PEDIDO").SetValue(Q_Pedidos.FieldByName("SEQUENCIAL_PEDIDO").Value());
    Q_Pedido_Impresso.ParamByName("sequencial_regiao_venda").SetAsInteger(0);
    Q_Pedido_Impresso.ExecSQL();
  }
}

// Shared start of the three page reports. The band callbacks receive only a band, so atual_ tells
// DoisPorPagina whose group to change. The counter must restart at 1 for each run, or the page
// pairs would shift. Only one per page starts with a break between groups; for two per page
// DoisPorPagina switches it as headers print.
void TF_DigitacaoPedidoParametroRelatorio::PaginaRelatorio(pedidos::TRelatorioPedidos& r) {
  atual_ = &r;
  r.grupo->newPage = false;
  CarregaLogotipoEmpresa(*r.imagem);
  vQtdePedidos = 1;
  r.grupo->newPage = RadioGroup2->ItemIndex() == kUmPorPagina;
}

void TF_DigitacaoPedidoParametroRelatorio::Report1BeforePrint(report::Report&, bool&) { PaginaRelatorio(*Report1); }
void TF_DigitacaoPedidoParametroRelatorio::Report2BeforePrint(report::Report&, bool&) { PaginaRelatorio(*Report2); }
void TF_DigitacaoPedidoParametroRelatorio::RepModeloBBeforePrint(report::Report&, bool&) {
  PaginaRelatorio(*RepModeloB);
}

// A new page before every third order.
void TF_DigitacaoPedidoParametroRelatorio::DoisPorPagina() {
  // Traced from 1: the first header makes it 2, so order 2 shares the page; the second makes it 3,
  // so order 3 starts a new page and the count returns to 1; the third makes it 2 again and order
  // 4 joins order 3. In other formats newPage keeps what PaginaRelatorio set.
  ++vQtdePedidos;
  if (!atual_ || RadioGroup2->ItemIndex() != kDoisPorPagina) return;
  if (vQtdePedidos < 3) {
    atual_->grupo->newPage = false;
  } else {
    atual_->grupo->newPage = true;
    vQtdePedidos = 1;
  }
}

void TF_DigitacaoPedidoParametroRelatorio::ppGroupHeaderBand1AfterPrint(report::Band&) { DoisPorPagina(); }

void TF_DigitacaoPedidoParametroRelatorio::ppGroupHeaderBand2AfterPrint(report::Band&) {
  DoisPorPagina();
  // The typing user belongs to the current order, so the caption is renewed at each group header.
  // The test covers a layout built without that label.
  if (RepModeloB->usuario) RepModeloB->usuario->caption = Q_Pedidos.FieldByName("USUARIO_DIGITACAO").AsString();
}

// The order number's print event serves as the signal that another order is current, and reopens
// the items so the detail rows belong to it.
void TF_DigitacaoPedidoParametroRelatorio::ppDBText1Print(report::Item&) { CarregaItens(); }
void TF_DigitacaoPedidoParametroRelatorio::ppDBText20Print(report::Item&) { CarregaItens(); }

void TF_DigitacaoPedidoParametroRelatorio::ppDetailBand4BeforePrint(report::Band&) {
  // The item's own QTDE_DECIMAL picks the unit price format: 2 or less gives two decimals, 3 or
  // more gives four, so 1.5 shows 1.50 or 1.5000 in value. Both reports that share this handler
  // are set, whichever is running.
  const char* formato = Q_ItemPedido.FieldByName("QTDE_DECIMAL").AsInteger() > 2 ? "#,0.0000" : "#,0.00";
  Report1->valorUnitario->displayFormat = formato;
  RepModeloB->valorUnitario->displayFormat = formato;
}

// Copies the current order and its items into plain structures and hands them to the printing
// routine with the line to start at. Q_Pedidos must already be on the wanted order, which the
// Locate in B_ImprimeClick sees to.
void TF_DigitacaoPedidoParametroRelatorio::ImprimePedidoMatricial(int primeiraLinha) {
  auto campo = [this](const char* nome) { return Q_Pedidos.FieldByName(nome).AsString(); };
  pedidos::PedidoMatricial p;
  p.numeroPedido = campo("NUMERO_PEDIDO");
  const db::Field& emissao = Q_Pedidos.FieldByName("DATA_EMISSAO");
  // A null issue date becomes blank text instead of being formatted as a date.
  p.dataEmissao = emissao.IsNull() ? "" : FormatDateTime("dd/mm/yyyy", emissao.AsDateTime());
  p.codigoCliente = campo("CODIGO_CLIENTE");
  p.nomeCliente = campo("NOME_CLIENTE");
  p.fantasiaRepresentante = campo("NOME_FANTASIA_REPRESENTANTE");
  p.enderecoNumero = campo("CLIENTE_ENDERECO_NUMERO");
  p.bairro = campo("CLIENTE_BAIRRO");
  p.cidade = campo("CLIENTE_CIDADE");
  p.uf = campo("CLIENTE_UF");
  p.fone = campo("FONE_CLIENTE");
  p.condicaoPagamento = campo("DESCRICAO_CONDICAO_PAGAMENTO");
  p.especieCobranca = campo("ESPECIE_COBRANCA");

  // Replaces the items of the order printed before. An order without items gives an empty list and
  // is still printed.
  CarregaItens();
  std::vector<pedidos::ItemMatricial> itens;
  for (Q_ItemPedido.First(); !Q_ItemPedido.Eof(); Q_ItemPedido.Next()) {
    itens.push_back({Q_ItemPedido.FieldByName("CODIGO_PRODUTO").AsString(),
                     Q_ItemPedido.FieldByName("NOME").AsString(),
                     Q_ItemPedido.FieldByName("TIPO_UNIDADE_MEDIDA_PRODUTO").AsString(),
                     Q_ItemPedido.FieldByName("QUANTIDADE").AsFloat(),
                     Q_ItemPedido.FieldByName("VALOR_UNITARIO").AsFloat(),
                     Q_ItemPedido.FieldByName("QTDE_DECIMAL").AsInteger()});
  }
  pedidos::ImprimePedidoMatricial(RDprint1, p, itens, primeiraLinha);
}

}  // namespace orvex
