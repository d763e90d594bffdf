/*
 * Runs the load-list form for companies that work with loading order, overriding what differs from
 * the plain form. Opening it fills the candidates by company and date range. Both add buttons then
 * gather order keys in count, clausula_in and sequencialPedidosIncluir, which must be reset before
 * each inclusion, and pass them through the cost-object check before any order is included.
 * existe_romaneio, set when a list is picked, decides how positions are numbered. While the list
 * holds orders, the exit button is off and closing is refused. A send checks the customers and
 * then marks the list.
 */
#include "approvals/romaneio/u_adiciona_pedido_romaneio_carregamento.h"

#include <set>

#include "orders/u_digitacaopedido.h"
#include "platform/base/format.h"
#include "platform/base/text.h"
#include "platform/ui/dialogs.h"

namespace orvex {

using namespace ui;
using namespace romaneio;

TF_AdicionaPedidoRomaneioCarregamento* F_AdicionaPedidoRomaneioCarregamento = nullptr;

namespace {
// Writes a key without decimals, so 1234.0 becomes "1234", for the error text and for the list key
// passed on as text.
std::string Chave(double valor) { return FormatFloat("0", valor); }
}  // namespace

// The base is built before the members, so b_enviar is set by the time b_Enviar copies it. Both
// names then point at the same button.
TF_AdicionaPedidoRomaneioCarregamento::TF_AdicionaPedidoRomaneioCarregamento(TComponent* owner)
    : TF_AdicionaPedidoRomaneio(owner, Variante::Carregamento), b_Enviar(b_enviar) {}

TF_AdicionaPedidoRomaneioCarregamento::~TF_AdicionaPedidoRomaneioCarregamento() {
  FinishDestruction();
  // Cleared only when it points at this instance, so destroying one form does not drop the pointer
  // to another.
  if (F_AdicionaPedidoRomaneioCarregamento == this) F_AdicionaPedidoRomaneioCarregamento = nullptr;
}

void TF_AdicionaPedidoRomaneioCarregamento::FormCreate(TObject* sender) {
  TF_AdicionaPedidoRomaneio::FormCreate(sender);
  // Order entry puts its own mode in place of this one.
  vFiltro_digitacao_pedido = "R";
}

// Calls TF_Single_Form5 directly and so skips the FormShow of the plain form. The flags are reset
// before AbreCandidatos runs, and a list picked at an earlier showing no longer affects the
// numbering.
void TF_AdicionaPedidoRomaneioCarregamento::FormShow(TObject* sender) {
  TF_Single_Form5::FormShow(sender);
  existe_romaneio = false;
  FIsRegiao = false;
  FIsEquipe = false;
  AbreCandidatos();
  EDT_DataInicial->SetEnabled(CHK_FiltroData->Checked());
  EDT_DataFinal->SetEnabled(CHK_FiltroData->Checked());
  B_Filtrar->SetEnabled(CHK_FiltroData->Checked());
  // The customer-name display waits for the radio group to change.
}

// Company and date range come from the order list's own controls. No sales-team or region
// parameter is set here.
void TF_AdicionaPedidoRomaneioCarregamento::AtribuiParametrosPedidos() {
  TF_DigitacaoPedido& lista = Lista();
  Q_Pedidos.ParamByName("CODIGO_EMPRESA").SetValue(lista.ComboEmpresa->KeyValue());
  Q_Pedidos.ParamByName("DATA").SetValue(Variant::FromDate(lista.Data->Date()));
  Q_Pedidos.ParamByName("DATA_FINAL").SetValue(Variant::FromDate(lista.DataFinal->Date()));
}

// No condition on the user who entered the order.
void TF_AdicionaPedidoRomaneioCarregamento::Q_PedidosBeforeOpen(db::Dataset&) {}

void TF_AdicionaPedidoRomaneioCarregamento::Q_Pedido_RomaneioAfterOpen(db::Dataset& dataset) {
  TF_AdicionaPedidoRomaneio::Q_Pedido_RomaneioAfterOpen(dataset);
  // Set after the base handler, so this value is the one that stands. The same rule guards
  // FormClose, which also covers ways of closing other than this button.
  B_Sair->SetEnabled(dataset.IsEmpty());
}

void TF_AdicionaPedidoRomaneioCarregamento::b_RomaneioClick(TObject*) {
  // A list reopened here goes on with its own numbering.
  if (AbreRomaneioPendente()) existe_romaneio = true;
}

void TF_AdicionaPedidoRomaneioCarregamento::FormClose(TObject*, TCloseAction& action) {
  // A list with orders is sent or emptied first.
  if (Q_Pedido_Romaneio.Active() && !Q_Pedido_Romaneio.IsEmpty()) action = caNone;
}

void TF_AdicionaPedidoRomaneioCarregamento::b_SairssClick(TObject*) { Close(); }

// ------------------------------------------------------------------ adding

void TF_AdicionaPedidoRomaneioCarregamento::ValidaObjetoCustoRomaneio(const std::string& chaves,
                                                                      const std::string& romaneio) {
  // Without keys the statement would end in "IN ()", which is not valid SQL.
  if (chaves.empty()) return;
  // The keys are numbers this form wrote itself.
  db::Query q("Data_Base");
  q.SQL().Add("SELECT " + tag_ + " P.SEQUENCIAL_PEDIDO");
  q.SQL().Add("  FROM ORVEX_VEN.PEDIDO P, ORVEX_VEN.CATEGORIA_PEDIDO C, ORVEX_VEN.ROMANEIO R");
  q.SQL().Add(" WHERE C.SEQUENCIAL_CATEGORIA_PEDIDO = P.SEQUENCIAL_CATEGORIA_PEDIDO");
  q.SQL().Add("   AND R.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO");
  // NVL makes a missing cost object equal to 0. A category with none agrees with a list holding
  // none or 0, but differs from a list holding 7; a bare <> with a null would match no row.
  q.SQL().Add("   AND NVL(C.CODIGO_OBJETO_CUSTO, 0) <> NVL(R.CODIGO_OBJETO_CUSTO, 0)");
  q.SQL().Add("   AND P.SEQUENCIAL_PEDIDO IN (" + chaves + ")");
  q.ParamByName("SEQUENCIAL_ROMANEIO").SetAsInteger(static_cast<int>(StrToInt(romaneio)));
  q.Open();
  if (q.IsEmpty()) return;
  std::set<double> diferentes;
  // The keys are compared as doubles, which is exact for whole numbers up to 2 to the 53rd.
  for (; !q.Eof(); q.Next()) diferentes.insert(q.Fields(0).AsFloat());
  // The first of them in the order they were taken.
  double primeiro = *diferentes.begin();
  // Reads the arrays of the addition in progress, so count and sequencialPedidosIncluir must
  // already hold it. If none of them matches, the lowest key found is named. For orders taken as
  // 30, 10, 20 with 10 and 20 differing, the message names 10.
  for (int i = 0; i < count && i < kMaxPedidosIncluir; ++i)
    if (diferentes.count(sequencialPedidosIncluir[static_cast<size_t>(i)])) {
      primeiro = sequencialPedidosIncluir[static_cast<size_t>(i)];
      break;
    }
  Erro("A categoria do pedido (" + Chave(primeiro) + ") não possui o mesmo objeto de custo do romaneio!");
  Abort();
}

void TF_AdicionaPedidoRomaneioCarregamento::IncluiPedidosRomaneio(
    int quantidade, const std::array<double, kMaxPedidosIncluir>& pedidos, const std::string& romaneio,
    const std::string& chaves, int posicao) {
  // The check comes first because its Abort must leave before any of these orders is included.
  ValidaObjetoCustoRomaneio(chaves, romaneio);
  IncluiPedidos(quantidade, pedidos, romaneio, posicao);
}

// With a highest position of 4 and three orders, ordem_carregamento ends at 7 and all three are
// included at 7. In a picked list they are first written at 5, 6 and 7, one by one, before the
// inclusion places them together.
void TF_AdicionaPedidoRomaneioCarregamento::IncluiJuntos(const std::vector<double>& pedidos) {
  ordem_carregamento = MaiorPosicao();
  clausula_in.clear();
  count = 0;
  for (double pedido : pedidos) {
    if (existe_romaneio) AtualizaOrdemCarregamento(pedido, ordem_carregamento + 1);
    TomaPedido(pedido);
    ++ordem_carregamento;
  }
  IncluiPedidosRomaneio(count, sequencialPedidosIncluir, sequencial_romaneio, clausula_in, ordem_carregamento);
}

void TF_AdicionaPedidoRomaneioCarregamento::b_AdicionaClick(TObject*) {
  // Nothing is read from the grid unless the candidates are open and rows are selected. Both cases
  // end in the same request to select.
  std::vector<Candidato> escolhidos =
      Q_Pedidos.Active() && !DBGrid1->SelectedRows().empty() ? LeCandidatos(true) : std::vector<Candidato>{};
  if (escolhidos.empty()) {
    Erro(kSelecione);
    Abort();
  }
  // One Marchant order goes alone, or not at all.
  size_t marchant = 0;
  std::vector<double> pedidos;
  for (const Candidato& c : escolhidos) {
    marchant += c.marchant ? 1 : 0;
    pedidos.push_back(c.pedido);
  }
  // One Marchant order by itself passes; one together with two others, or two Marchant orders, are
  // refused.
  if (marchant > 0 && escolhidos.size() != 1) {
    Erro(kUmMarchantPorRomaneio);
    Abort();
  }
  ChecaLimite(pedidos.size());
  // The source row of a new list: the candidate under the cursor.
  std::vector<Variant> origem = LinhaCandidato();
  const bool novo = !Q_Pedido_Romaneio.Active();
  // Looks at the list's current row and at the candidate under the cursor, not at each selected
  // row.
  if (!novo && Q_Pedido_Romaneio.FieldByName("MARCHANT").AsInteger() > 0 &&
      Q_Pedidos.FieldByName("COMPOSICAO").AsString() == "R") {
    Informa("O Romaneio já possui um represente Marchant. Crie um novo Romaneio!! ");
    Abort();
  }
  // A closed list query means that no list is being built, so the old key and company are cleared
  // before IniciaRomaneio starts one from the source row.
  if (novo) {
    ordem = 1;
    sequencial_romaneio.clear();
    codigo_empresa = 0;
    IniciaRomaneio(origem);
  }
  IncluiJuntos(pedidos);
  if (novo) {
    RecarregaENumera();
  } else {
    RecarregaCandidatos(false);
    AbreRomaneio();
    if (!existe_romaneio) {
      // Every order of this addition, included or not, at the list's count.
      const int quantidade = Q_Pedido_Romaneio.RecordCount();
      for (double pedido : pedidos) AtualizaOrdemCarregamento(pedido, quantidade);
      AbreRomaneio();
      Q_Pedido_Romaneio.Last();
    }
  }
  ConcluiInclusao();
}

void TF_AdicionaPedidoRomaneioCarregamento::b_Adiciona_TodosClick(TObject*) {
  if (Q_Pedidos.Active() && !Q_Pedidos.IsEmpty() && Q_Pedidos.FieldByName("QTDE_MARCHANT").AsInteger() > 1) {
    Erro(kUmMarchantPorRomaneio);
    Abort();
  }
  std::vector<Candidato> todos = TodosCandidatos();
  if (todos.empty()) return;
  DBGrid1->ClearSelectedRows();
  // Marks every candidate as selected in the grid. The walk leaves the cursor past the end, so it
  // is put back on the first row.
  for (Q_Pedidos.First(); !Q_Pedidos.Eof(); Q_Pedidos.Next()) DBGrid1->SelectRow(Q_Pedidos.GetBookmark(), true);
  Q_Pedidos.First();
  std::vector<double> pedidos;
  for (const Candidato& c : todos) pedidos.push_back(c.pedido);
  if (!Q_Pedido_Romaneio.Active()) {
    // The cap matters for a new list because the whole batch sits in the array at once; the other
    // branch holds one key per pass.
    ChecaLimite(pedidos.size());
    IniciaRomaneio(todos.front().linha);
    IncluiJuntos(pedidos);
    RecarregaENumera();
  } else {
    // One at a time, each after the list's last position.
    ordem_carregamento = MaiorPosicao();
    for (double pedido : pedidos) {
      // Reopened on each pass so that PosicaoAposUltimo sees the order included just before.
      AbreRomaneio();
      std::string romaneio = sequencial_romaneio;
      int posicao;
      // A picked list counts on from its highest position: from 4, three orders get 5, 6 and 7
      // rather than one shared position. Otherwise the position follows the list's last order.
      if (existe_romaneio) {
        if (romaneio.empty()) romaneio = Chave(Q_Pedido_Romaneio.FieldByName("SEQUENCIAL_ROMANEIO").AsFloat());
        posicao = ordem_carregamento + 1;
      } else {
        posicao = PosicaoAposUltimo();
        romaneio = Chave(Q_Pedido_Romaneio.FieldByName("SEQUENCIAL_ROMANEIO").AsFloat());
      }
      clausula_in.clear();
      count = 0;
      TomaPedido(pedido);
      IncluiPedidosRomaneio(count, sequencialPedidosIncluir, romaneio, clausula_in, posicao);
      ++ordem_carregamento;
    }
    RecarregaCandidatos(false);
    AbreRomaneio();
  }
  ConcluiInclusao();
}

// ------------------------------------------------------------------ the rest

double TF_AdicionaPedidoRomaneioCarregamento::PesoRomaneio() {
  // Gross weight: weighed items by their quantity, the others by the
  // product's gross weight.
  db::Query q("Data_Base");
  // A weighed item of 12.5 adds 12.5, and 10 units of a product of gross weight 2 add 20, giving
  // 32.5. The sum returns one row even for a list without items, and the outer NVL turns its null
  // into 0.
  q.SQL().Add("SELECT " + tag_ + " NVL(SUM(CASE WHEN I.TIPO_UNIDADE_MEDIDA = 'P' THEN NVL(I.QUANTIDADE, 0)");
  q.SQL().Add("                   ELSE NVL(PR.PESO_BRUTO, 0) * NVL(I.QUANTIDADE, 0) END), 0) PESO");
  q.SQL().Add("  FROM ORVEX_VEN.PEDIDO P, ORVEX_VEN.ITEM_PEDIDO I, ORVEX_VEN.PRODUTO PR");
  q.SQL().Add(" WHERE I.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO");
  q.SQL().Add("   AND PR.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO");
  q.SQL().Add("   AND P.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO");
  q.ParamByName("SEQUENCIAL_ROMANEIO").SetAsFloat(StrToFloat(sequencial_romaneio));
  q.Open();
  return q.Fields(0).AsFloat();
}

// Every send checks the customers, whatever the company's parameter.
bool TF_AdicionaPedidoRomaneioCarregamento::ConsultaSefazNoEnvio(double) { return true; }

// Delivered in loading order: the send only marks the list.
void TF_AdicionaPedidoRomaneioCarregamento::GravaEnvio(double romaneio) {
  // Runs inside the transaction opened by b_EnviarClick. Neither the delivery-order parameter nor
  // Q_Inverte_Ordem is used here.
  MarcaRomaneioExpedido(romaneio, Edit1->Text());
}

}  // namespace orvex
