#include "orders/u_digitacaopedidoparametrorelatorio.h"

#include "orders/digitacaopedidoparametrorelatorio_sql.h"
#include "orders/u_digitacaopedido.h"
#include "platform/base/format.h"
#include "platform/ui/dialogs.h"

namespace orvex {

using namespace orvex::ui;

TF_DigitacaoPedidoParametroRelatorio* F_DigitacaoPedidoParametroRelatorio = nullptr;

namespace {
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

  pedidos::ConfiguraMatricial(RDprint1);
  RDprint1.SetTamanhoQteLinhas(33);

  OnShow = [this](TObject* s) { FormShow(s); };
  B_Visualiza->OnClick = [this](TObject* s) { B_ImprimeClick(s); };
  B_Imprime->OnClick = [this](TObject* s) { B_ImprimeClick(s); };
}

void TF_DigitacaoPedidoParametroRelatorio::FormShow(TObject* Sender) {
  TF_Print_Form5::FormShow(Sender);
  if (F_DigitacaoPedido) {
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

void TF_DigitacaoPedidoParametroRelatorio::RadioGroup1Click(TObject*) {
  CheckBox2->SetEnabled(RadioGroup1->ItemIndex() == kDistribuicao);
  if (RadioGroup1->ItemIndex() == kVendaMatricial) RadioGroup2->SetItemIndex(kDoisPorPagina);
}

void TF_DigitacaoPedidoParametroRelatorio::RadioGroup2Click(TObject*) {
  if (RadioGroup1->ItemIndex() == kVendaMatricial && RadioGroup2->ItemIndex() == kContinuo) {
    MessageDlg("Opção não permitida para \"" + RadioGroup1->Items()[kVendaMatricial] + "\"",
               MsgDlgType::Information, mbOK);
    RadioGroup2->SetItemIndex(kDoisPorPagina);
  }
}

void TF_DigitacaoPedidoParametroRelatorio::CarregaItens() {
  Q_ItemPedido.Close();
  Q_ItemPedido.ParamByName("sequencial_pedido").SetAsFloat(Q_Pedidos.FieldByName("SEQUENCIAL_PEDIDO").AsFloat());
  Q_ItemPedido.Open();
}

void TF_DigitacaoPedidoParametroRelatorio::B_ImprimeClick(TObject* Sender) {
  TF_Print_Form5::B_ImprimeClick(Sender);
  if (Sender != B_Visualiza && Sender != B_Imprime) return;
  Q_Pedidos.Close();
  Q_Pedidos.Open();
  CarregaItens();
  if (RadioGroup1->ItemIndex() != kVendaMatricial) return;  // the page reports are not built yet

  const bool umPorPagina = RadioGroup2->ItemIndex() == kUmPorPagina;
  RDprint1.SetTamanhoQteLinhas(umPorPagina ? 33 : 66);
  RDprint1.Titulo = "Impressão de Pedidos";
  RDprint1.CaptionSetup = "Impressão de Pedidos";
  RDprint1.Preview = Sender == B_Visualiza;
  RDprint1.AbrirTrabalho();
  try {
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
    RDprint1.Fechar();
    throw;
  }
  RDprint1.FecharTrabalho();
}

void TF_DigitacaoPedidoParametroRelatorio::ImprimePedidoMatricial(int primeiraLinha) {
  auto campo = [this](const char* nome) { return Q_Pedidos.FieldByName(nome).AsString(); };
  pedidos::PedidoMatricial p;
  p.numeroPedido = campo("NUMERO_PEDIDO");
  const db::Field& emissao = Q_Pedidos.FieldByName("DATA_EMISSAO");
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
