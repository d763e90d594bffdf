/*
 * Runs the form that moves orders between a grid of candidates and the load list being assembled.
 * Showing it picks a candidate template by region or team; adding separates the Marchant orders,
 * creates or chooses a list when none is open, writes the orders to it and reloads both grids. An
 * active Q_Pedido_Romaneio is what marks a list in progress, and sequencial_romaneio holds its key
 * as text. The order-entry form must be open throughout, since company, dates and permissions are
 * read from it. One class serves both the load-list form and its loading-order twin, told apart by
 * the variant given to the constructor.
 */
#include "approvals/romaneio/u_adiciona_pedido_romaneio.h"

#include "approvals/romaneio/romaneio_sql.h"
#include "approvals/romaneio/u_adiciona_pedido_romaneio_carregamento.h"
#include "approvals/romaneio/u_digitacaopedido_seleciona_romaneio.h"
#include "core/u_orvex_db.h"
#include "forms/pesquisaglobal.h"
#include "orders/u_digitacaopedido.h"
#include "platform/base/format.h"
#include "platform/base/text.h"
#include "platform/ui/application.h"
#include "platform/ui/dialogs.h"

namespace orvex {

using namespace ui;
using namespace romaneio;

TF_AdicionaPedidoRomaneio* F_AdicionaPedidoRomaneio = nullptr;

namespace {

// Only the start of the message: RegrasMarchant appends the order keys, each followed by a comma
// and a blank, and then the ending.
constexpr const char* kMarchantNaoIncluidos =
    " É necessário criar um Romaneio para cada Pedido de Representante do tipo Marchant! Os pedidos: ";
constexpr const char* kRomaneioComMarchant = "O Romaneio já possui um representante Marchant. Crie um novo Romaneio!! ";
constexpr const char* kCaptionRomaneio = "Romaneio";
constexpr const char* kCaptionNumero = " Romaneio Número - ";

// Writes a key without decimals, 12345.0 as "12345", for messages and SQL text; StrToFloat reads
// it back where a parameter needs the number.
std::string Chave(double valor) { return FormatFloat("0", valor); }

// Replaces the whole text, so a query can be loaded again without old lines staying behind.
void Linhas(StringList& sql, const std::vector<std::string>& lines) {
  sql.Clear();
  for (const auto& l : lines) sql.Add(l);
}

// Uses a query of its own for each call, so running a statement leaves the form's open datasets
// and their cursors alone. Each name in params has to occur in the lines.
void Executa(const std::vector<std::string>& lines, const std::vector<std::pair<std::string, Variant>>& params) {
  db::Query q("Data_Base");
  Linhas(q.SQL(), lines);
  for (const auto& [nome, valor] : params) q.ParamByName(nome).SetValue(valor);
  q.ExecSQL();
}

// The grids' columns: field, title, width.
struct Coluna {
  const char* campo;
  const char* titulo;
  int largura;
};
using Colunas_ = std::vector<Coluna>;
// FANTASIA has to stay at index 5 in all four column tables, because kColunaCliente addresses it
// by position in both grids. DATA_ENTREGA appears twice here, under two titles.
const Colunas_ kCandidatos = {
    {"NUMERO_PEDIDO", "Pedido", 60},        {"DATA_EMISSAO", "Emissão", 72},
    {"DATA_ENTREGA", "Entrega", 72},        {"VALOR_TOTAL", "Valor", 80},
    {"CODIGO_CLIENTE", "Código", 56},       {"FANTASIA", "Nome Fantasia Cliente", 180},
    {"LOCAL_ENTREGA", "Local de Entrega", 200}, {"CODIGO_MODALIDADE_FRETE", "Frete", 44},
    {"CEP", "CEP", 72},                     {"CIDADE", "Cidade", 120},
    {"UF", "UF", 30},                       {"BAIRRO", "Bairro", 100},
    {"DESCRICAO_COMPOSICAO", "Tipo Comissão", 90}, {"DATA_ENTREGA", "Previsão Embarque", 90},
    {"PESO_TOTAL_PEDIDO", "Peso Pedido", 80},
};
const Colunas_ kRomaneio = {
    {"ORDEM_CARREGAMENTO", "Ord.", 36},     {"NUMERO_PEDIDO", "Pedido", 60},
    {"DATA_EMISSAO", "Emissão", 72},        {"VALOR_TOTAL", "Valor", 80},
    {"CODIGO_CLIENTE", "Código", 56},       {"FANTASIA", "Nome Fantasia Cliente", 180},
    {"LOCAL_ENTREGA", "Local de Entrega", 200}, {"CODIGO_MODALIDADE_FRETE", "Frete", 44},
    {"DATA_ENTREGA", "Previsão Embarque", 90}, {"CIDADE", "Cidade", 120},
    {"UF", "UF", 30},                       {"BAIRRO", "Bairro", 100},
    {"PESO_TOTAL_PEDIDO", "Peso Pedido", 80},
};
// The loading-order twin: no commission type, the delivery date second,
// and "Frete" as CIF or FOB.
const Colunas_ kCandidatosCarregamento = {
    {"NUMERO_PEDIDO", "Pedido", 60},        {"DATA_ENTREGA", "Entrega", 72},
    {"DATA_EMISSAO", "Emissão", 72},        {"VALOR_TOTAL", "Valor", 80},
    {"CODIGO_CLIENTE", "Código", 56},       {"FANTASIA", "Nome Fantasia Cliente", 180},
    {"LOCAL_ENTREGA", "Local de Entrega", 200}, {"FRETE", "Frete", 44},
    {"CEP", "CEP", 72},                     {"CIDADE", "Cidade", 120},
    {"UF", "UF", 30},                       {"BAIRRO", "Bairro", 100},
    {"DATA_ENTREGA", "Previsão Embarque", 90}, {"PESO_TOTAL_PEDIDO", "Peso Pedido", 80},
};
const Colunas_ kRomaneioCarregamento = {
    {"ORDEM_CARREGAMENTO", "Ord.", 36},     {"NUMERO_PEDIDO", "Pedido", 60},
    {"DATA_EMISSAO", "Emissão", 72},        {"VALOR_TOTAL", "Valor", 80},
    {"CODIGO_CLIENTE", "Código", 56},       {"FANTASIA", "Nome Fantasia Cliente", 180},
    {"LOCAL_ENTREGA", "Local de Entrega", 200}, {"FRETE", "Frete", 44},
    {"CIDADE", "Cidade", 120},              {"UF", "UF", 30},
    {"BAIRRO", "Bairro", 100},              {"DATA_ENTREGA", "Previsão Embarque", 90},
    {"PESO_TOTAL_PEDIDO", "Peso Pedido", 80},
};
// The customer-name column of both grids.
constexpr int kColunaCliente = 5;

// Adds the columns in table order, so an index in the table is also the index of the grid column.
void Colunas(TDBGrid* grid, const Colunas_& colunas) {
  for (const Coluna& c : colunas) grid->AddColumn(c.campo, c.titulo, c.largura);
}

TSpeedButton* Seta(TComponent* owner, TWinControl* parent, const std::string& name, const std::string& caption,
                   int top) {
  auto* b = Make<TSpeedButton>(owner, parent, name);
  b->SetCaption(caption);
  b->SetBounds(4, top, 32, 28);
  return b;
}

// Runs after each open of either dataset. FindField is tested because a result need not contain
// both columns.
void Formatos(db::Dataset& d) {
  if (db::Field* f = d.FindField("VALOR_TOTAL")) f->DisplayFormat = ",0.00";
  if (db::Field* f = d.FindField("PESO_TOTAL_PEDIDO")) f->DisplayFormat = "###,###0.000";
}

}  // namespace

// Only shows the message; a caller that has to stop calls Abort() afterwards.
void TF_AdicionaPedidoRomaneio::Erro(const std::string& texto) { MessageDlg(texto, MsgDlgType::Error, mbOK); }
void TF_AdicionaPedidoRomaneio::Informa(const std::string& texto) {
  MessageDlg(texto, MsgDlgType::Information, mbOK);
}

TF_AdicionaPedidoRomaneio::TF_AdicionaPedidoRomaneio(TComponent* owner)
    : TF_AdicionaPedidoRomaneio(owner, Variante::Romaneio) {}

// Builds the controls, loads the SQL texts, connects the events and only then lays out the panels,
// since the layout reads the sizes of controls made before it. The tag and the variant are set
// first because the statements are built from them.
TF_AdicionaPedidoRomaneio::TF_AdicionaPedidoRomaneio(TComponent* owner, Variante variante)
    : TF_Single_Form5(owner), variante_(variante), tag_(romaneio::Tag(variante)) {
  const bool carregamento = Carregamento();
  SetName(carregamento ? "F_AdicionaPedidoRomaneioCarregamento" : "F_AdicionaPedidoRomaneio");
  SetCaption(carregamento ? "-" : "Adiciona Pedido ao Romaneio");
  SetClientSize(1100, 620);
  b_enviar = MakeToolButton(this, ToolBar1, carregamento ? "b_Enviar" : "b_enviar", "&Enviar Expedição", "", TGlyph::Ok);
  // Stays off until a list is open: AbreRomaneioPendente and ConcluiInclusao turn it on,
  // FechaRomaneio turns it off.
  b_enviar->SetEnabled(false);
  b_Romaneio = MakeToolButton(this, ToolBar1, "b_Romaneio", "Romaneio", "", TGlyph::Find);
  b_Romaneio->SetEnabled(false);

  Panel_Filtros = Make<TPanel>(this, this, "Panel_Filtros");
  Panel_Filtros->SetAlign(alTop);
  Panel_Filtros->SetHeight(76);
  Panel_Filtros->SetBevelOuter(TBevelCut::bvNone);
  // Not created for the twin, so the later uses test the pointer first.
  if (!carregamento) {
    chkMeusPedidos = Make<TCheckBox>(this, Panel_Filtros, "chkMeusPedidos");
    chkMeusPedidos->SetCaption("Visualizar Somente  meus Pedidos");
    chkMeusPedidos->SetBounds(8, 6, 210, 20);
  }
  // The twin has no "meus Pedidos" box: its filters start at the left.
  const int x = carregamento ? 8 : 226;
  CHK_FiltroData = Make<TCheckBox>(this, Panel_Filtros, "CHK_FiltroData");
  CHK_FiltroData->SetCaption("Data Entrega");
  CHK_FiltroData->SetBounds(x, 6, 100, 20);
  EDT_DataInicial = Make<TDateTimePicker>(this, Panel_Filtros, "EDT_DataInicial");
  EDT_DataInicial->SetBounds(x + 104, 4, 100, 23);
  EDT_DataFinal = Make<TDateTimePicker>(this, Panel_Filtros, "EDT_DataFinal");
  EDT_DataFinal->SetBounds(x + 210, 4, 100, 23);
  B_Filtrar = Make<TButton>(this, Panel_Filtros, "B_Filtrar");
  B_Filtrar->SetCaption("Filtrar");
  B_Filtrar->SetBounds(x + 316, 3, 70, 25);
  rdgNomeSocialRazaoSocial = Make<TRadioGroup>(this, Panel_Filtros, "rdgNomeSocialRazaoSocial");
  rdgNomeSocialRazaoSocial->SetCaption("Identificar clientes por");
  rdgNomeSocialRazaoSocial->SetBounds(x + 394, 0, 250, 44);
  rdgNomeSocialRazaoSocial->SetColumns(2);
  rdgNomeSocialRazaoSocial->SetItems({"Nome Fantasia", "Razão Social"});
  rdgNomeSocialRazaoSocial->SetItemIndex(0);
  Label_Observacoes = Make<TLabel>(this, Panel_Filtros, "Label_Observacoes");
  Label_Observacoes->SetCaption("Observações");
  // Below the filters and the name choice, aligned with the list.
  Label_Observacoes->SetBounds(0, 52, 70, 16);
  // Position and width are provisional; RedimensionaPaineis lines the box up with the right-hand
  // grid.
  Edit1 = Make<TEdit>(this, Panel_Filtros, "Edit1");
  Edit1->SetBounds(72, 48, 300, 23);

  Panel_Rodape = Make<TPanel>(this, this, "Panel_Rodape");
  Panel_Rodape->SetAlign(alBottom);
  Panel_Rodape->SetHeight(26);
  Label_Quantidade = Make<TLabel>(this, Panel_Rodape, "Label_Quantidade");
  Label_Quantidade->SetCaption("Quantidade Pedidos");
  Label_Quantidade->SetBounds(8, 5, 120, 16);
  // Shows the number of orders on the list, filled by AbreRomaneio; Label5 shows their weight,
  // filled by AtualizaPeso.
  Label4 = Make<TLabel>(this, Panel_Rodape, "Label4");
  Label4->SetCaption("0");
  Label4->SetBounds(130, 5, 60, 16);
  Label_Peso = Make<TLabel>(this, Panel_Rodape, "Label_Peso");
  Label_Peso->SetCaption("Peso");
  Label_Peso->SetBounds(200, 5, 40, 16);
  Label5 = Make<TLabel>(this, Panel_Rodape, "Label5");
  Label5->SetCaption("0.000");
  Label5->SetBounds(242, 5, 160, 16);

  // The children of this panel are placed by RedimensionaPaineis rather than by alignment, so a
  // new one needs its place there.
  Panel_Centro = Make<TPanel>(this, this, "Panel_Centro");
  Panel_Centro->SetAlign(alClient);
  Panel_Centro->SetBevelOuter(TBevelCut::bvNone);
  GroupBox1 = Make<TGroupBox>(this, Panel_Centro, "GroupBox1");
  GroupBox1->SetCaption("Pedidos");
  DBGrid1 = Make<TDBGrid>(this, GroupBox1, "DBGrid1");
  DBGrid1->SetAlign(alClient);
  DBGrid1->SetReadOnly(true);
  // The rows marked here are what the ">" button takes; LeCandidatos asks the grid about each
  // row's bookmark.
  DBGrid1->MultiSelect = true;
  DBGrid1->SetHint(kSelecione);
  DBGrid1->SetDataSource(&DS_Pedidos);
  Colunas(DBGrid1, carregamento ? kCandidatosCarregamento : kCandidatos);
  Panel_Botoes = Make<TPanel>(this, Panel_Centro, "Panel_Botoes");
  Panel_Botoes->SetBevelOuter(TBevelCut::bvNone);
  Panel_Botoes->SetWidth(40);
  b_Adiciona_Todos = Seta(this, Panel_Botoes, "b_Adiciona_Todos", ">>", 80);
  b_Adiciona = Seta(this, Panel_Botoes, "b_Adiciona", ">", 112);
  b_Remove_Todos = Seta(this, Panel_Botoes, "b_Remove_Todos", "<<", 160);
  b_Remove = Seta(this, Panel_Botoes, "b_Remove", "<", 192);
  GroupBox2 = Make<TGroupBox>(this, Panel_Centro, "GroupBox2");
  GroupBox2->SetCaption(kCaptionRomaneio);
  DBGrid2 = Make<TDBGrid>(this, GroupBox2, "DBGrid2");
  DBGrid2->SetAlign(alClient);
  DBGrid2->SetReadOnly(true);
  DBGrid2->MultiSelect = true;
  DBGrid2->SetDataSource(&DS_Pedido_Romaneio);
  Colunas(DBGrid2, carregamento ? kRomaneioCarregamento : kRomaneio);
  Panel_Ordem = Make<TPanel>(this, Panel_Centro, "Panel_Ordem");
  Panel_Ordem->SetBevelOuter(TBevelCut::bvNone);
  Panel_Ordem->SetWidth(40);
  b_Sobe = Seta(this, Panel_Ordem, "b_Sobe", "▲", 112);
  b_Desce = Seta(this, Panel_Ordem, "b_Desce", "▼", 144);
  for (TSpeedButton* b : {b_Adiciona_Todos, b_Adiciona, b_Remove_Todos, b_Remove, b_Sobe, b_Desce})
    b->SetEnabled(false);

  // Datasets: the candidates' text is always one of the four templates.
  Q_Pedidos.Name = "Q_Pedidos";
  Linhas(Q_Pedidos.SQL(), {"SELECT " + tag_ + " :CODIGO_EMPRESA CODIGO_EMPRESA, :DATA DATA, :DATA_FINAL DATA_FINAL",
                           "  FROM DUAL"});
  DS_Pedidos.SetDataSet(&Q_Pedidos);
  // In this form these four queries only store text: it is copied into Q_Pedidos, the dataset the
  // grid shows. RegistraRomaneio may put a filter into the first two before the form is shown.
  Linhas(Q_PedidosRegiao.SQL(), SqlCandidatos(Grupo::Regiao, Datas::Emissao, variante));
  Linhas(Q_PedidosEquipe.SQL(), SqlCandidatos(Grupo::Equipe, Datas::Emissao, variante));
  Linhas(Q_PedidoRegiaoFiltroData.SQL(), SqlCandidatos(Grupo::Regiao, Datas::Entrega, variante));
  Linhas(Q_PedidoEquipeFiltroData.SQL(), SqlCandidatos(Grupo::Equipe, Datas::Entrega, variante));
  Q_Pedido_Romaneio.Name = "Q_Pedido_Romaneio";
  Linhas(Q_Pedido_Romaneio.SQL(), SqlPedidosRomaneio(variante));
  DS_Pedido_Romaneio.SetDataSet(&Q_Pedido_Romaneio);
  Linhas(Q_OrdemCarregamento.SQL(), SqlOrdemCarregamento(variante));
  Linhas(Q_Marchant.SQL(), SqlMarchant(variante));
  Linhas(Q_VerificaRoteirizacao.SQL(), SqlVerificaRoteirizacao(variante));
  // The twin delivers in loading order: no reverse renumbering.
  if (!carregamento) Linhas(Q_Inverte_Ordem.SQL(), SqlInverteOrdem());

  OnClose = [this](TObject* s, TCloseAction& a) { FormClose(s, a); };
  OnResize = [this](TObject* s) { FormCanResize(s); };
  // Hooked to the dataset rather than to the buttons, so that every reload, wherever it starts,
  // binds the user filter and resets the selection and the buttons.
  Q_Pedidos.BeforeOpen = [this](db::Dataset& d) { Q_PedidosBeforeOpen(d); };
  Q_Pedidos.AfterOpen = [this](db::Dataset& d) { Q_PedidosAfterOpen(d); };
  Q_Pedido_Romaneio.AfterOpen = [this](db::Dataset& d) { Q_Pedido_RomaneioAfterOpen(d); };
  Q_Pedido_Romaneio.AfterScroll = [this](db::Dataset& d) { Q_Pedido_RomaneioAfterScroll(d); };
  DBGrid1->OnTitleClick = [this](TColumn* c) { CliqueTitulo(c); };
  DBGrid1->OnDblClick = [this](TObject* s) { b_AdicionaClick(s); };
  // Only the twin lets a click on a title sort the list grid.
  if (carregamento) DBGrid2->OnTitleClick = [](TColumn* c) { OrdenaPorColuna(c, false); };
  if (chkMeusPedidos) chkMeusPedidos->OnClick = [this](TObject* s) { chkMeusPedidosClick(s); };
  CHK_FiltroData->OnClick = [this](TObject* s) { CHK_FiltroDataClick(s); };
  B_Filtrar->OnClick = [this](TObject* s) { B_FiltrarClick(s); };
  rdgNomeSocialRazaoSocial->OnClick = [this](TObject* s) { rdgNomeSocialRazaoSocialPropertiesChange(s); };
  b_Romaneio->OnClick = [this](TObject* s) { b_RomaneioClick(s); };
  b_enviar->OnClick = [this](TObject* s) { b_EnviarClick(s); };
  b_Adiciona_Todos->OnClick = [this](TObject* s) { b_Adiciona_TodosClick(s); };
  b_Adiciona->OnClick = [this](TObject* s) { b_AdicionaClick(s); };
  b_Remove_Todos->OnClick = [this](TObject* s) { b_Remove_TodosClick(s); };
  b_Remove->OnClick = [this](TObject* s) { b_RemoveClick(s); };
  b_Sobe->OnClick = [this](TObject* s) { b_SobeClick(s); };
  b_Desce->OnClick = [this](TObject* s) { b_DesceClick(s); };
  RedimensionaPaineis();
}

TF_AdicionaPedidoRomaneio::~TF_AdicionaPedidoRomaneio() {
  FinishDestruction();
  // Cleared only when it points to this object, so destroying another instance leaves the pointer
  // to a live form intact.
  if (F_AdicionaPedidoRomaneio == this) F_AdicionaPedidoRomaneio = nullptr;
}

TF_DigitacaoPedido& TF_AdicionaPedidoRomaneio::Lista() const {
  // Raises a readable error instead of following a null pointer; the reads of company, dates and
  // permissions go through here.
  if (!F_DigitacaoPedido) throw Exception("A digitação de pedidos não está aberta.");
  return *F_DigitacaoPedido;
}

// ------------------------------------------------------------------ opening

void TF_AdicionaPedidoRomaneio::FormCreate(TObject* sender) {
  TF_Single_Form5::FormCreate(sender);
  SetWindowState(wsMaximized);
}

void TF_AdicionaPedidoRomaneio::FormShow(TObject* sender) {
  // The order matters: opening the candidates also opens the permission query, through
  // Q_PedidosBeforeOpen, and the check on VISUALIZA_PEDIDOS_USUARIO further down reads it.
  TF_Single_Form5::FormShow(sender);
  existe_romaneio = false;
  FIsRegiao = false;
  FIsEquipe = false;
  // The emission range applies by default. A row with key 2 in clausula_in switches it off; max(1)
  // returns a single row either way, null when there is none.
  filtrarData_ = 1;
  {
    db::Query q("Data_Base");
    q.SQL().Add("select max(1) filtrar_por_pedido from ORVEX.clausula_in where chave = 2 ");
    q.Open();
    if (q.Fields(0).AsInteger() == 1) filtrarData_ = 0;
  }
  AbreCandidatos();
  TF_DigitacaoPedido& lista = Lista();
  if (chkMeusPedidos && lista.Q_VerificaPermissao.FieldByName("VISUALIZA_PEDIDOS_USUARIO").AsInteger() == 1) {
    // A user restricted to their own orders gets the box marked and locked.
    chkMeusPedidos->SetChecked(true);
    chkMeusPedidos->SetEnabled(false);
  }
  EDT_DataInicial->SetEnabled(CHK_FiltroData->Checked());
  EDT_DataFinal->SetEnabled(CHK_FiltroData->Checked());
  B_Filtrar->SetEnabled(CHK_FiltroData->Checked());
  rdgNomeSocialRazaoSocialPropertiesChange(rdgNomeSocialRazaoSocial);
}

void TF_AdicionaPedidoRomaneio::AbreCandidatos() {
  Q_Pedidos.Close();
  // Any filter value other than "R" means team mode. Exactly one of the two flags is set here, and
  // the later choices of template and parameters rest on them.
  if (vFiltro_digitacao_pedido != "R") {
    FIsEquipe = true;
    Q_Pedidos.SQL() = Q_PedidosEquipe.SQL();
  } else {
    FIsRegiao = true;
    Q_Pedidos.SQL() = Q_PedidosRegiao.SQL();
  }
  // Kept so that B_FiltrarClick can go back to the plain template, with any filter already put
  // into it.
  FSQLRomaneio = Q_Pedidos.SQL().Text();
  AtribuiGrupo();
  AtribuiParametrosPedidos();
  Q_Pedidos.Open();
  VerificaRomaneiosPendentes();
}

void TF_AdicionaPedidoRomaneio::AtribuiGrupo() {
  TF_DigitacaoPedido& lista = Lista();
  // The team goes as trimmed text and the region as a number, matching the '0' and 0 that the
  // templates read as no restriction.
  if (FIsEquipe) Q_Pedidos.ParamByName("CODIGO_EQUIPE_VENDA").SetAsString(Trim(lista.EqpVenda()));
  if (FIsRegiao)
    Q_Pedidos.ParamByName("SEQUENCIAL_REGIAO_VENDA").SetAsInteger(static_cast<int>(StrToInt(lista.RegVenda())));
}

void TF_AdicionaPedidoRomaneio::AtribuiParametrosPedidos() {
  TF_DigitacaoPedido& lista = Lista();
  AtribuiGrupo();
  Q_Pedidos.ParamByName("CODIGO_EMPRESA").SetValue(lista.ComboEmpresa->KeyValue());
  Q_Pedidos.ParamByName("DATA").SetValue(lista.MainTable.FieldByName("DATA").Value());
  Q_Pedidos.ParamByName("DATA_FINAL").SetValue(lista.MainTable.FieldByName("DATA_FINAL").Value());
  // Looked up first because only the plain load-list templates have this parameter.
  if (db::Param* p = Q_Pedidos.Params().FindParam("FILTRAR_DATA")) p->SetAsInteger(filtrarData_);
}

void TF_AdicionaPedidoRomaneio::Q_PedidosBeforeOpen(db::Dataset&) {
  TF_DigitacaoPedido& lista = Lista();
  // The permission query is opened once, for the current user, and then stays open for the other
  // methods to read.
  if (!lista.Q_VerificaPermissao.Active()) {
    lista.Q_VerificaPermissao.ParamByName("USUARIO").SetAsString(RetornaUsuario());
    lista.Q_VerificaPermissao.Open();
  }
  // Bound before each open, so a reload follows the box as it is now. The twin's statements have
  // no such parameter.
  if (db::Param* p = Q_Pedidos.Params().FindParam("VISUALIZA_PEDIDOS_USUARIO"))
    p->SetAsInteger(chkMeusPedidos && chkMeusPedidos->Checked() ? 1 : 0);
}

void TF_AdicionaPedidoRomaneio::Q_PedidosAfterOpen(db::Dataset& dataset) {
  Formatos(dataset);
  // The marks belong to rows of the previous result, so they are dropped before the user can act
  // on the new one.
  DBGrid1->ClearSelectedRows();
  b_Adiciona->SetEnabled(!dataset.IsEmpty());
  b_Adiciona_Todos->SetEnabled(!dataset.IsEmpty());
}

void TF_AdicionaPedidoRomaneio::RecarregaCandidatos(bool textoDoModo) {
  Q_Pedidos.Close();
  // The condition before the question mark is the whole OR. With textoDoModo the plain template
  // returns; without it the text in use stays, so a delivery-date filter survives adding or
  // removing orders.
  if (textoDoModo) Q_Pedidos.SQL() = FIsEquipe || vFiltro_digitacao_pedido != "R" ? Q_PedidosEquipe.SQL()
                                                                                    : Q_PedidosRegiao.SQL();
  AtribuiGrupo();
  AtribuiParametrosPedidos();
  Q_Pedidos.Open();
}

void TF_AdicionaPedidoRomaneio::chkMeusPedidosClick(TObject*) {
  // Passes true, so a delivery-date template in use is replaced by the plain one.
  RecarregaCandidatos(true);
  VerificaRomaneiosPendentes();
}

void TF_AdicionaPedidoRomaneio::CHK_FiltroDataClick(TObject*) {
  const bool marcado = CHK_FiltroData->Checked();
  // Marking starts both dates at today and clearing sets them to 0. Only the controls change here;
  // the query is left to B_FiltrarClick.
  const TDateTime hoje = marcado ? DateOf(Now()) : 0;
  EDT_DataInicial->SetDate(hoje);
  EDT_DataFinal->SetDate(hoje);
  EDT_DataInicial->SetEnabled(marcado);
  EDT_DataFinal->SetEnabled(marcado);
  B_Filtrar->SetEnabled(marcado);
}

void TF_AdicionaPedidoRomaneio::B_FiltrarClick(TObject*) {
  Q_Pedidos.DisableControls();
  // Turns the grid's updates back on in the destructor, so they also return when the open raises.
  struct Resume {
    db::Dataset& d;
    ~Resume() { d.EnableControls(); }
  } resume{Q_Pedidos};
  Q_Pedidos.Close();
  if (CHK_FiltroData->Checked()) {
    // Only one of the flags is set, so one of these two lines takes effect; the delivery templates
    // bring the two parameters bound below.
    if (FIsRegiao) Q_Pedidos.SQL() = Q_PedidoRegiaoFiltroData.SQL();
    if (FIsEquipe) Q_Pedidos.SQL() = Q_PedidoEquipeFiltroData.SQL();
    Q_Pedidos.ParamByName("DATA_INICIAL_FILTRO").SetValue(Variant::FromDate(EDT_DataInicial->Date()));
    Q_Pedidos.ParamByName("DATA_FINAL_FILTRO").SetValue(Variant::FromDate(EDT_DataFinal->Date()));
  } else {
    Q_Pedidos.SQL().SetText(FSQLRomaneio);
    AtribuiParametrosPedidos();
  }
  Q_Pedidos.Open();
}

void TF_AdicionaPedidoRomaneio::rdgNomeSocialRazaoSocialPropertiesChange(TObject*) {
  const bool razao = rdgNomeSocialRazaoSocial->ItemIndex() == 1;
  for (TDBGrid* grid : {DBGrid1, DBGrid2}) {
    // Both statements return both name fields, so pointing the column at the other field is enough
    // and no query runs again.
    TColumn* c = grid->Columns(kColunaCliente);
    c->FieldName = razao ? "RAZAO_SOCIAL_CLIENTE" : "FANTASIA";
    c->TitleCaption = razao ? "Razão Social" : "Nome Fantasia";
    grid->Refresh();
  }
}

void TF_AdicionaPedidoRomaneio::CliqueTitulo(TColumn* column) { OrdenaPorColuna(column, false); }

void TF_AdicionaPedidoRomaneio::VerificaRomaneiosPendentes() {
  db::Query q("Data_Base");
  // Looks for lists created by this user and not yet shipped; the button that reopens them shows
  // only when there is one.
  q.SQL().Add("SELECT " + tag_ + " 1 FROM ORVEX_VEN.romaneio WHERE usuario_visto = USER AND expedido = 0");
  q.Open();
  b_Romaneio->SetEnabled(!q.IsEmpty());
  b_Romaneio->SetVisible(!q.IsEmpty());
}

void TF_AdicionaPedidoRomaneio::b_RomaneioClick(TObject*) { AbreRomaneioPendente(); }

bool TF_AdicionaPedidoRomaneio::AbreRomaneioPendente() {
  // Returns false when the search form is missing or the user picks nothing; in both cases the
  // form's state is untouched.
  if (!F_PesquisaGlobal5) return false;
  Variant chave = F_PesquisaGlobal5->Open(
      "SELECT " + tag_ + " sequencial_romaneio \"Romaneio\", data \"Data\" FROM ORVEX_VEN.ROMANEIO "
      "WHERE usuario_visto = USER AND expedido = 0",
      1, 1, 1, pgWordSearch, "");
  if (chave.IsNullOrEmpty()) return false;
  const std::string romaneio = Chave(chave.AsFloat());
  // Checked before the key is stored: a refusal raises, and the list shown before stays as it was.
  ValidaRomaneioIntegrado(romaneio);
  sequencial_romaneio = romaneio;
  AbreRomaneio();
  GroupBox2->SetCaption(kCaptionNumero + sequencial_romaneio);
  // Has to follow AbreRomaneio, because the open fires the dataset events that set some of the
  // same buttons.
  HabilitaBotoesRomaneio(sequencial_romaneio);
  B_Sair->SetEnabled(false);
  b_enviar->SetEnabled(true);
  return true;
}

// ------------------------------------------------------------- the list

void TF_AdicionaPedidoRomaneio::AbreRomaneio() {
  // Needs a numeric key in sequencial_romaneio. The count comes from any row, as the statement
  // repeats the total on each; an empty list has no row to read and shows 0.
  Q_Pedido_Romaneio.Close();
  Q_Pedido_Romaneio.ParamByName("CODIGO_EMPRESA").SetValue(Lista().ComboEmpresa->KeyValue());
  Q_Pedido_Romaneio.ParamByName("ROMANEIO").SetValue(Variant(StrToFloat(sequencial_romaneio)));
  Q_Pedido_Romaneio.Open();
  Label4->SetCaption(Q_Pedido_Romaneio.IsEmpty() ? "0"
                                                 : Q_Pedido_Romaneio.FieldByName("QUANTIDADE_REGISTROS").AsString());
}

void TF_AdicionaPedidoRomaneio::Q_Pedido_RomaneioAfterOpen(db::Dataset& dataset) {
  Formatos(dataset);
  DBGrid2->ClearSelectedRows();
  b_Remove->SetEnabled(!dataset.IsEmpty());
  b_Remove_Todos->SetEnabled(!dataset.IsEmpty());
  // The after-scroll rule follows: the open lands on the first order.
}

void TF_AdicionaPedidoRomaneio::Q_Pedido_RomaneioAfterScroll(db::Dataset& dataset) {
  if (!dataset.Active() || dataset.IsEmpty()) return;
  // In the load-list form QDTE_EXPEDIDO is the total, so one order with lots blocks removal for
  // the whole list; in the twin it is the current order's own count.
  const bool semLotes = dataset.FieldByName("QDTE_EXPEDIDO").AsFloat() <= 0;
  b_Remove->SetEnabled(semLotes);
  b_Remove_Todos->SetEnabled(semLotes);
  const int posicao = dataset.FieldByName("ORDEM_CARREGAMENTO").AsInteger();
  // The order in position 1 cannot go up, and the one in the highest position cannot go down. That
  // highest position is read from the database at each scroll, so in a list of 4 the down button
  // goes off on position 4.
  b_Sobe->SetEnabled(posicao != 1);
  Q_OrdemCarregamento.Close();
  Q_OrdemCarregamento.ParamByName("sequencial_romaneio").SetValue(dataset.FieldByName("SEQUENCIAL_ROMANEIO").Value());
  Q_OrdemCarregamento.Open();
  b_Desce->SetEnabled(posicao != Q_OrdemCarregamento.Fields(0).AsInteger());
}

void TF_AdicionaPedidoRomaneio::ReposicionaRegistro() {
  // The key is taken before the reload because reopening puts the cursor on the first row.
  // Locating it again lets the user press an arrow repeatedly for the same order.
  Variant atual = Q_Pedido_Romaneio.Active() && !Q_Pedido_Romaneio.IsEmpty()
                      ? Q_Pedido_Romaneio.FieldByName("SEQUENCIAL_PEDIDO").Value()
                      : Variant::Null();
  AbreRomaneio();
  if (!atual.IsNull()) Q_Pedido_Romaneio.Locate("SEQUENCIAL_PEDIDO", atual);
}

void TF_AdicionaPedidoRomaneio::RedimensionaPaineis() {
  // For a width of 1100 and side panels of 40, each half gets 510: candidates at 0, arrows at 510,
  // the list at 550 with a width of 500 and the order buttons at 1050, leaving 10 free. The label,
  // 70 wide, goes to 550 and the notes box to 622 with a width of 428.
  const int largura = (Panel_Centro->Width() - Panel_Botoes->Width() - Panel_Ordem->Width()) / 2;
  const int altura = Panel_Centro->Height();
  GroupBox1->SetBounds(0, 0, largura, altura);
  Panel_Botoes->SetBounds(largura, 0, Panel_Botoes->Width(), altura);
  const int esquerdaLista = largura + Panel_Botoes->Width();
  GroupBox2->SetBounds(esquerdaLista, 0, largura - 10, altura);
  Panel_Ordem->SetBounds(esquerdaLista + GroupBox2->Width(), 0, Panel_Ordem->Width(), altura);
  Label_Observacoes->SetLeft(esquerdaLista);
  const int esquerdaEdit = esquerdaLista + Label_Observacoes->Width() + 2;
  Edit1->SetBounds(esquerdaEdit, Edit1->Top(), esquerdaLista + GroupBox2->Width() - esquerdaEdit, Edit1->Height());
}

void TF_AdicionaPedidoRomaneio::FormCanResize(TObject*) { RedimensionaPaineis(); }

void TF_AdicionaPedidoRomaneio::FormClose(TObject*, TCloseAction&) {
  // With no orders on a list there is nothing to decide and the form just closes. Otherwise
  // answering no takes the orders off again, as "<<" does.
  if (!Q_Pedido_Romaneio.Active() || Q_Pedido_Romaneio.IsEmpty()) return;
  // A refusal of either operation raises, and the form stays open.
  if (MessageDlg("Deseja enviar o romaneio gerado para expedição ?", MsgDlgType::Confirmation, mbYesNo) == mrYes)
    b_enviar->Click();
  else
    b_Remove_TodosClick(b_Remove_Todos);
}

void TF_AdicionaPedidoRomaneio::b_Sair22Click(TObject*) { Close(); }

// ------------------------------------------------------ adding and removing

std::vector<TF_AdicionaPedidoRomaneio::Candidato> TF_AdicionaPedidoRomaneio::LeCandidatos(bool somenteSelecionados) {
  std::vector<Candidato> out;
  if (!Q_Pedidos.Active() || Q_Pedidos.IsEmpty()) return out;
  // The walk moves the dataset's cursor, so the grid is frozen meanwhile.
  Q_Pedidos.DisableControls();
  db::Bookmark atual = Q_Pedidos.GetBookmark();
  // Restores the cursor on every way out. After reading the selection it returns to the user's
  // row, which b_AdicionaClick then uses as the source of a new list; after reading all it goes to
  // the first row.
  struct Volta {
    db::Dataset& d;
    db::Bookmark b;
    bool primeiro;
    ~Volta() {
      if (primeiro)
        d.First();
      else if (b && d.BookmarkValid(b))
        d.GotoBookmark(b);
      d.EnableControls();
    }
  } volta{Q_Pedidos, atual, !somenteSelecionados};
  for (Q_Pedidos.First(); !Q_Pedidos.Eof(); Q_Pedidos.Next()) {
    if (somenteSelecionados && !DBGrid1->RowSelected(Q_Pedidos.GetBookmark())) continue;
    Candidato c;
    c.pedido = Q_Pedidos.FieldByName("SEQUENCIAL_PEDIDO").AsFloat();
    // QTDE_MARCHANT alone speaks for the day and group, so the row's own composition has to be R
    // too.
    c.marchant = Q_Pedidos.FieldByName("COMPOSICAO").AsString() == "R" &&
                 Q_Pedidos.FieldByName("QTDE_MARCHANT").AsFloat() > 0;
    c.linha = LinhaCandidato();
    out.push_back(std::move(c));
  }
  return out;
}

std::vector<Variant> TF_AdicionaPedidoRomaneio::LinhaCandidato() {
  std::vector<Variant> linha;
  // The order of these fields is a contract: IniciaRomaneio and GeraNovoRomaneio read them by
  // index, 0 the order, 1 the company, 2 the emission date, 3 the region and 4 the freight mode.
  for (const char* campo : {"SEQUENCIAL_PEDIDO", "CODIGO_EMPRESA", "DATA_EMISSAO", "SEQUENCIAL_REGIAO_VENDA",
                            "CODIGO_MODALIDADE_FRETE"})
    linha.push_back(Q_Pedidos.FieldByName(campo).Value());
  return linha;
}

void TF_AdicionaPedidoRomaneio::ChecaLimite(size_t pedidos) const {
  // The limit is the size of the array TomaPedido fills without a check of its own, so this has to
  // run before any order is taken.
  if (pedidos <= static_cast<size_t>(kMaxPedidosIncluir)) return;
  Erro("Atenção! Uma operação inclui no máximo " + std::to_string(kMaxPedidosIncluir) +
       " pedidos no romaneio, e foram escolhidos " + std::to_string(pedidos) +
       ". Selecione menos pedidos e repita a operação.");
  Abort();
}

Variant TF_AdicionaPedidoRomaneio::RetornaObjetoCusto(double pedido) {
  db::Query q("Data_Base");
  Linhas(q.SQL(), {"SELECT /*PRG# 0231*/ C.CODIGO_OBJETO_CUSTO",
                   "  FROM ORVEX_VEN.PEDIDO P, ORVEX_VEN.CATEGORIA_PEDIDO C",
                   " WHERE C.SEQUENCIAL_CATEGORIA_PEDIDO = P.SEQUENCIAL_CATEGORIA_PEDIDO",
                   "   AND C.CODIGO_OBJETO_CUSTO IS NOT NULL",
                   "   AND P.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO"});
  q.ParamByName("SEQUENCIAL_PEDIDO").SetAsFloat(pedido);
  q.Open();
  // Null when the order's category has no cost object; the new list is then stored without one.
  return q.IsEmpty() ? Variant::Null() : q.Fields(0).Value();
}

void TF_AdicionaPedidoRomaneio::GeraNovoRomaneio(const std::vector<Variant>& origem) {
  // Ends with a list key in sequencial_romaneio, either newly inserted or chosen by the user, or
  // raises through Abort.
  const Variant& empresa = origem[1];
  Variant frete = origem[4];
  // The freight mode comes from the order, then from the company's default, and is "0" only when
  // the company has no parameter row.
  if (frete.IsNullOrEmpty()) {
    db::Query q("Data_Base");
    q.SQL().Add("SELECT " + tag_ + " FRETE_PADRAO FROM ORVEX_VEN.PARAMETROS WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA");
    q.ParamByName("CODIGO_EMPRESA").SetValue(empresa);
    q.Open();
    frete = q.IsEmpty() ? Variant("0") : q.Fields(0).Value();
  }
  TF_DigitacaoPedido& lista = Lista();
  // Only users who may alter orders are asked; for the others the first test fails, no question
  // appears and a new list is made.
  if (lista.Q_VerificaPermissao.FieldByName("ALTERAR_PEDIDOS").AsInteger() == 1 &&
      MessageDlg("Deseja gerar um novo romaneio? ", MsgDlgType::Confirmation, mbYesNo) != mrYes) {
    // Frees the selection form and clears its pointer on every way out, including the exception
    // Abort raises.
    struct Libera {
      ~Libera() {
        ui::Free(F_DigitacaoPedidoSelecionaRomaneio);
        F_DigitacaoPedidoSelecionaRomaneio = nullptr;
      }
    } libera;
    F_DigitacaoPedidoSelecionaRomaneio = NewForm<TF_DigitacaoPedidoSelecionaRomaneio>(this);
    F_DigitacaoPedidoSelecionaRomaneio->vFiltroDigitacaoPedido = vFiltro_digitacao_pedido;
    F_DigitacaoPedidoSelecionaRomaneio->ShowModal();
    // Cancelled, or closed by its window's close box with no list chosen.
    if (F_DigitacaoPedidoSelecionaRomaneio->cancela || !F_DigitacaoPedidoSelecionaRomaneio->Escolheu()) Abort();
    // This path does not assign sequencial_romaneio itself: the key has to be there by the time
    // the dialog closes. The chosen list must also be open to change in its routing system.
    ValidaRomaneioIntegrado(sequencial_romaneio);
    Q_Marchant.Close();
    Q_Marchant.ParamByName("SEQUENCIAL_ROMANEIO").SetValue(Variant(StrToFloat(sequencial_romaneio)));
    Q_Marchant.Open();
    // A list that already has a Marchant order takes no other.
    if (Q_Marchant.Fields(0).AsInteger() > 0) {
      Erro(kUmMarchantPorRomaneio);
      Abort();
    }
    return;
  }
  // The key is drawn first because it is needed twice, in the insert and in sequencial_romaneio.
  const double chave = RetornaSequencial("ORVEX_VEN.SQ_ROMANEIO");
  // USER goes into USUARIO_VISTO, the column by which pending lists are found and an emptied list
  // is deleted. DATA_SAIDA starts as the source order's emission date.
  Executa({"INSERT " + tag_ + " INTO ORVEX_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA, DATA, DATA_SAIDA,",
           "       SEQUENCIAL_REGIAO_VENDA, USUARIO_VISTO, CODIGO_OBJETO_CUSTO, CODIGO_MODALIDADE_FRETE)",
           "VALUES (:SEQUENCIAL_ROMANEIO, :CODIGO_EMPRESA, SYSDATE, :DATA_SAIDA, :SEQUENCIAL_REGIAO_VENDA, USER,",
           "        :CODIGO_OBJETO_CUSTO, :CODIGO_MODALIDADE_FRETE)"},
          {{"SEQUENCIAL_ROMANEIO", Variant(chave)},
           {"CODIGO_EMPRESA", empresa},
           {"DATA_SAIDA", origem[2]},
           {"SEQUENCIAL_REGIAO_VENDA", origem[3]},
           {"CODIGO_OBJETO_CUSTO", RetornaObjetoCusto(origem[0].AsFloat())},
           {"CODIGO_MODALIDADE_FRETE", frete}});
  sequencial_romaneio = Chave(chave);
}

void TF_AdicionaPedidoRomaneio::AtualizaOrdemCarregamento(double pedido, int posicao) {
  Executa({"UPDATE " + tag_ + " ORVEX_VEN.PEDIDO SET ORDEM_CARREGAMENTO = :ORDEM_CARREGAMENTO",
           " WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO"},
          {{"ORDEM_CARREGAMENTO", Variant(posicao)}, {"SEQUENCIAL_PEDIDO", Variant(pedido)}});
}

void TF_AdicionaPedidoRomaneio::IncluiPedidosRomaneio(int quantidade,
                                                      const std::array<double, kMaxPedidosIncluir>& pedidos,
                                                      const std::string& romaneio, const std::string&) {
  // No position is passed, so ORDEM_CARREGAMENTO keeps its value; the text of keys is not used
  // here.
  IncluiPedidos(quantidade, pedidos, romaneio, std::nullopt);
}

void TF_AdicionaPedidoRomaneio::IncluiPedidos(int quantidade, const std::array<double, kMaxPedidosIncluir>& pedidos,
                                              const std::string& romaneio, std::optional<int> posicao) {
  TF_DigitacaoPedido& lista = Lista();
  for (int i = 0; i < quantidade && i < kMaxPedidosIncluir; ++i) {
    const double pedido = pedidos[static_cast<size_t>(i)];
    // The checks below read the current candidate row, so the orders must still be in Q_Pedidos:
    // callers reload the candidates only after this has run.
    Q_Pedidos.Locate("SEQUENCIAL_PEDIDO", Variant(pedido));
    const std::string producao = Q_Pedidos.FieldByName("SITUACAO_PRODUCAO").AsString();
    // An order is held back only when it has a production status, the company works with
    // production to order, and the status is neither ES nor FI. It is skipped with a message and
    // the remaining orders go on.
    if (!producao.empty() && lista.Q_Empresa.FieldByName("UTILIZA_PRODUCAO_ENCOMENDA").AsInteger() == 1 &&
        producao != "ES" && producao != "FI") {
      Informa("Atenção! Pedido " + Chave(pedido) +
              " está em produção! É necessário fazer a Liberação para Expedição antes de incluir no Romaneio.");
      continue;
    }
    if (!lista.validaClienteInadimplenteRomaneio(Q_Pedidos.FieldByName("CODIGO_EMPRESA").AsFloat(),
                                                 Q_Pedidos.FieldByName("CODIGO_CLIENTE").AsFloat()))
      continue;
    // The list key and who included the order, and when, are written together. An order whose
    // customer was refused above does not get this far.
    std::vector<std::string> sql = {"UPDATE /*PRG# 0231*/ ORVEX_VEN.PEDIDO",
                                    "   SET sequencial_romaneio = :sequencial_romaneio,",
                                    "       usuario_inclusao_romaneio = :usuario_inclusao_romaneio,",
                                    "       data_inclusao_romaneio = :data_inclusao_romaneio",
                                    " WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO"};
    std::vector<std::pair<std::string, Variant>> params = {
        {"sequencial_romaneio", Variant(StrToFloat(romaneio))},
        {"usuario_inclusao_romaneio", Variant(lista.usuarioInclusaoRomaneio)},
        {"data_inclusao_romaneio", Variant::FromDate(lista.dataInclusaoRomaneio)},
        {"SEQUENCIAL_PEDIDO", Variant(pedido)}};
    if (posicao) {
      // Index 3 is the last SET line: it gains a comma and the position goes in at index 4, before
      // the WHERE. Reordering the lines above breaks this.
      sql[3] += ",";
      sql.insert(sql.begin() + 4, "       ordem_carregamento = :ordem_carregamento");
      params.emplace_back("ordem_carregamento", Variant(*posicao));
    }
    Executa(sql, params);
  }
}

void TF_AdicionaPedidoRomaneio::RenumeraRomaneio() {
  if (!Q_Pedido_Romaneio.Active()) return;
  // The keys are collected before anything is written, so the updates cannot affect the walk.
  // Positions become 1 to n in display order; callers reopen the list afterwards to show them.
  std::vector<double> ordemAtual;
  for (Q_Pedido_Romaneio.First(); !Q_Pedido_Romaneio.Eof(); Q_Pedido_Romaneio.Next())
    ordemAtual.push_back(Q_Pedido_Romaneio.FieldByName("SEQUENCIAL_PEDIDO").AsFloat());
  ordem = 1;
  for (double pedido : ordemAtual) AtualizaOrdemCarregamento(pedido, ordem++);
}

void TF_AdicionaPedidoRomaneio::AtualizaPeso() {
  // Rebuilds clausula_in from the open list, replacing the keys of the last addition, and leaves
  // the cursor at the end.
  clausula_in.clear();
  if (Q_Pedido_Romaneio.Active())
    for (Q_Pedido_Romaneio.First(); !Q_Pedido_Romaneio.Eof(); Q_Pedido_Romaneio.Next())
      clausula_in += (clausula_in.empty() ? "" : ",") + Chave(Q_Pedido_Romaneio.FieldByName("SEQUENCIAL_PEDIDO").AsFloat());
  // Without keys the IN list would be empty, which is invalid SQL, so the label is left as it is.
  if (clausula_in.empty()) return;
  Label5->SetCaption(FormatFloat("###,###,##0.000", PesoRomaneio()) + " KG");
}

double TF_AdicionaPedidoRomaneio::PesoRomaneio() {
  // The keys are numbers this form wrote itself.
  db::Query q("Data_Base");
  // NVL gives 0 when the sum is null.
  q.SQL().Add("SELECT " + tag_ + " NVL(SUM(ORVEX_VEN.CALCULA_PESO_ITENS_PEDIDO(SEQUENCIAL_PEDIDO)), 0) PESO");
  q.SQL().Add("  FROM ORVEX_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO IN (" + clausula_in + ")");
  q.Open();
  return q.Fields(0).AsFloat();
}

TF_AdicionaPedidoRomaneio::Separacao TF_AdicionaPedidoRomaneio::Separa(const std::vector<Candidato>& candidatos) {
  // Keeps the candidates' order within each group, which later becomes their loading order.
  Separacao s;
  for (const Candidato& c : candidatos) {
    if (c.marchant) {
      s.marchant.push_back(c.pedido);
      s.textoMarchant += Chave(c.pedido) + ", ";
    } else {
      s.outros.push_back(c.pedido);
    }
  }
  return s;
}

const std::vector<double>& TF_AdicionaPedidoRomaneio::RegrasMarchant(const Separacao& s) {
  // With no list open: two Marchant orders alone are refused, one alone is taken, and one beside
  // three others is left out with a notice while the three go on. The result refers into the
  // argument, so the caller has to keep its Separacao alive while using it.
  if (!Q_Pedido_Romaneio.Active()) {
    if (s.marchant.size() > 1 && s.outros.empty()) {
      Erro(kUmMarchantPorRomaneio);
      Abort();
    }
    // Alone, one Marchant order makes its own list.
    const std::vector<double>& tomados = s.outros.empty() ? s.marchant : s.outros;
    ChecaLimite(tomados.size());
    if (!s.marchant.empty() && !s.outros.empty())
      Informa(kMarchantNaoIncluidos + s.textoMarchant + "não serão incluidos no romaneio!");
    return tomados;
  }
  // The total is on every row of the open list, so the current one will do. One Marchant order
  // there closes the list to additions.
  if (Q_Pedido_Romaneio.FieldByName("MARCHANT").AsInteger() > 0) {
    Informa(kRomaneioComMarchant);
    Abort();
  }
  // Marchant orders never join an open list.
  if (!s.marchant.empty()) {
    Informa(kMarchantNaoIncluidos + s.textoMarchant + "não serão incluidos no romaneio!");
    if (s.outros.empty()) Abort();
  }
  ChecaLimite(s.outros.size());
  return s.outros;
}

void TF_AdicionaPedidoRomaneio::IniciaRomaneio(const std::vector<Variant>& origem) {
  // Must come before the caption, which shows the key this call leaves in sequencial_romaneio.
  GeraNovoRomaneio(origem);
  codigo_empresa = origem[1].AsInteger();
  GroupBox2->SetCaption(kCaptionNumero + sequencial_romaneio);
}

int TF_AdicionaPedidoRomaneio::MaiorPosicao() {
  // Asks the database instead of the grid, closing first so that the parameter and the result are
  // fresh; a list without orders gives 0.
  Q_OrdemCarregamento.Close();
  Q_OrdemCarregamento.ParamByName("sequencial_romaneio").SetValue(Variant(StrToFloat(sequencial_romaneio)));
  Q_OrdemCarregamento.Open();
  return Q_OrdemCarregamento.Fields(0).AsInteger();
}

void TF_AdicionaPedidoRomaneio::TomaPedido(double pedido) {
  clausula_in += (clausula_in.empty() ? "" : ",") + Chave(pedido);
  // Stores in the slot count points to and then advances it. Callers reset count and clausula_in
  // beforehand and have had the number of orders checked.
  sequencialPedidosIncluir[static_cast<size_t>(count++)] = pedido;
}

void TF_AdicionaPedidoRomaneio::ConcluiInclusao() {
  // The weight comes first because it walks the list to its end; the reopen that closes this
  // method puts the cursor back on the first order.
  AtualizaPeso();
  B_Sair->SetEnabled(false);
  b_enviar->SetEnabled(true);
  AbreRomaneio();
}

void TF_AdicionaPedidoRomaneio::b_AdicionaClick(TObject*) {
  std::vector<Candidato> escolhidos =
      Q_Pedidos.Active() && !DBGrid1->SelectedRows().empty() ? LeCandidatos(true) : std::vector<Candidato>{};
  if (escolhidos.empty()) {
    Erro(kSelecione);
    Abort();
  }
  // The source row of a new list: the candidate under the cursor.
  std::vector<Variant> origem = LinhaCandidato();
  const Separacao separacao = Separa(escolhidos);
  const bool novo = !Q_Pedido_Romaneio.Active();
  if (novo) {
    ordem = 1;
    sequencial_romaneio.clear();
    codigo_empresa = 0;
  }
  // The rules run before the list is created, so a refusal leaves no empty list in the table.
  const std::vector<double>& tomados = RegrasMarchant(separacao);
  if (novo) IniciaRomaneio(origem);
  ordem_carregamento = MaiorPosicao();
  clausula_in.clear();
  count = 0;
  for (double pedido : tomados) {
    if (existe_romaneio) AtualizaOrdemCarregamento(pedido, ordem_carregamento + 1);
    TomaPedido(pedido);
    ++ordem_carregamento;
  }
  IncluiPedidosRomaneio(count, sequencialPedidosIncluir, sequencial_romaneio, clausula_in);
  RecarregaCandidatos(false);
  AbreRomaneio();
  // In the load-list form orders without a position sort last, so a list of 1, 2, 3 with two new
  // ones becomes 1 to 5. The list is opened before the renumbering, which reads it, and again
  // after it to show the result.
  if (!existe_romaneio) {
    RenumeraRomaneio();
    AbreRomaneio();
    if (!novo) Q_Pedido_Romaneio.Last();
  }
  ConcluiInclusao();
}

int TF_AdicionaPedidoRomaneio::PosicaoAposUltimo() {
  // Moves to the last row shown and adds one; an empty list gives position 1.
  Q_Pedido_Romaneio.Last();
  return (Q_Pedido_Romaneio.IsEmpty() ? 0 : Q_Pedido_Romaneio.FieldByName("ORDEM_CARREGAMENTO").AsInteger()) + 1;
}

void TF_AdicionaPedidoRomaneio::RecarregaENumera() {
  RecarregaCandidatos(false);
  AbreRomaneio();
  if (!existe_romaneio) {
    RenumeraRomaneio();
    AbreRomaneio();
  }
}

std::vector<TF_AdicionaPedidoRomaneio::Candidato> TF_AdicionaPedidoRomaneio::TodosCandidatos() {
  clausula_in.clear();
  // Reloads first, so that ">>" works on the orders available now and not on those read when the
  // grid was last filled.
  Q_Pedidos.Close();
  AtribuiParametrosPedidos();
  Q_Pedidos.Open();
  return LeCandidatos(false);
}

void TF_AdicionaPedidoRomaneio::b_Adiciona_TodosClick(TObject*) {
  std::vector<Candidato> todos = TodosCandidatos();
  if (todos.empty()) return;
  const Separacao separacao = Separa(todos);
  const bool novo = !Q_Pedido_Romaneio.Active();
  const std::vector<double>& tomados = RegrasMarchant(separacao);
  if (novo) {
    // With no selection to go by, the first candidate is the source of the new list.
    IniciaRomaneio(todos.front().linha);
    ordem_carregamento = MaiorPosicao();
    count = 0;
    for (double pedido : tomados) {
      TomaPedido(pedido);
      // TomaPedido has already advanced count, so after a highest position of 0 the first order
      // gets 1 and the second gets 2.
      AtualizaOrdemCarregamento(pedido, ordem_carregamento + count);
    }
    IncluiPedidosRomaneio(count, sequencialPedidosIncluir, sequencial_romaneio, clausula_in);
    RecarregaENumera();
  } else {
    // One at a time, each after the list's last position.
    ordem_carregamento = MaiorPosicao();
    for (double pedido : tomados) {
      // Reopened for each order so that PosicaoAposUltimo sees the one included just before.
      AbreRomaneio();
      int posicao;
      if (existe_romaneio) {
        posicao = ++ordem_carregamento;
      } else {
        posicao = PosicaoAposUltimo();
      }
      AtualizaOrdemCarregamento(pedido, posicao);
      clausula_in.clear();
      // Back to slot 0 each time: every call includes a single order.
      count = 0;
      TomaPedido(pedido);
      IncluiPedidosRomaneio(count, sequencialPedidosIncluir, sequencial_romaneio, clausula_in);
    }
    RecarregaCandidatos(false);
    AbreRomaneio();
  }
  ConcluiInclusao();
}

void TF_AdicionaPedidoRomaneio::FechaRomaneio() {
  // Closing the dataset is what ends the list in progress; the next addition then starts with a
  // new one.
  Q_Pedido_Romaneio.Close();
  Label4->SetCaption("0");
  Label5->SetCaption("0.000");
  GroupBox2->SetCaption(kCaptionRomaneio);
  B_Sair->SetEnabled(true);
  b_enviar->SetEnabled(false);
  b_Romaneio->SetEnabled(false);
  b_Romaneio->SetVisible(false);
  for (TSpeedButton* b : {b_Remove_Todos, b_Remove, b_Sobe, b_Desce}) b->SetEnabled(false);
}

void TF_AdicionaPedidoRomaneio::RemovePedidos(bool todos) {
  // The twin passes the keys in the statement and leaves key 0 alone.
  const bool carregamento = Carregamento();
  // The load-list form passes the orders to its UPDATE through the rows of key 0, so leftovers
  // there would be removed from their lists as well.
  if (!carregamento) LimpaClausulaIn(0);
  // Key 0 is also where the host lists the orders to print: left empty on
  // every way out.
  struct Limpa {
    bool usa;
    ~Limpa() {
      // Nothing may leave the destructor: an exception thrown during the unwinding of another
      // would end the program.
      try {
        if (usa) LimpaClausulaIn(0);
      } catch (...) {
        // The operation's own error, if any, is the one the user sees.
      }
    }
  } limpa{!carregamento};
  if (!todos && (!Q_Pedido_Romaneio.Active() || DBGrid2->SelectedRows().empty())) {
    Erro(kSelecione);
    Abort();
  }
  // The twin's "<<" takes, besides the orders selected, every order without
  // production lots; those with lots stay unless selected.
  const bool selecionados = !todos || carregamento;
  if (Q_Pedido_Romaneio.Active()) {
    std::vector<Variant> chaves;
    Q_Pedido_Romaneio.DisableControls();
    struct Enable {
      db::Dataset& d;
      ~Enable() { d.EnableControls(); }
    } enable{Q_Pedido_Romaneio};
    for (Q_Pedido_Romaneio.First(); !Q_Pedido_Romaneio.Eof(); Q_Pedido_Romaneio.Next()) {
      // The load-list form's "<<" takes every row and "<" only the selected ones. In the twin "<<"
      // takes a row that is selected or has no lots: of three unselected orders with 0, 2 and 0
      // lots, the first and the third go.
      if (selecionados && !DBGrid2->RowSelected(Q_Pedido_Romaneio.GetBookmark()) &&
          !(todos && Q_Pedido_Romaneio.FieldByName("QDTE_EXPEDIDO").AsFloat() == 0))
        continue;
      const double pedido = Q_Pedido_Romaneio.FieldByName("SEQUENCIAL_PEDIDO").AsFloat();
      // The keys are gathered before any update, so one invoiced order refuses the whole operation
      // with nothing changed.
      if (Q_Pedido_Romaneio.FieldByName("SITUACAO").AsString() == "F") {
        Erro("Operação não Permitida! O Pedido (" + Chave(pedido) + "), está Faturado!");
        Abort();
      }
      chaves.push_back(Variant(pedido));
    }
    if (carregamento) {
      // The keys go straight into the statement; they are numbers read from
      // the list.
      clausula_in.clear();
      for (const Variant& c : chaves) clausula_in += (clausula_in.empty() ? "" : ",") + Chave(c.AsFloat());
      // The test avoids an empty IN list when no order qualified.
      if (!clausula_in.empty())
        Executa({"UPDATE " + tag_ + " ORVEX_VEN.PEDIDO SET sequencial_romaneio = NULL, ordem_carregamento = 0",
                 " WHERE SEQUENCIAL_PEDIDO IN (" + clausula_in + ")"},
                {});
    } else {
      for (const Variant& c : chaves) InsereClausulaIn(0, c);
      // The position goes back to 0 together with the list key, so an order added later counts as
      // not yet placed.
      Executa({"UPDATE " + tag_ + " ORVEX_VEN.PEDIDO SET sequencial_romaneio = NULL, ordem_carregamento = 0",
               " WHERE SEQUENCIAL_PEDIDO IN (SELECT NUMERO FROM ORVEX.CLAUSULA_IN WHERE CHAVE = 0)"},
              {});
    }
  }
  // The candidates are reloaded because the orders just removed may be offered again.
  RecarregaCandidatos(false);
  if (!sequencial_romaneio.empty()) AbreRomaneio();
  const bool vazio = !Q_Pedido_Romaneio.Active() || Q_Pedido_Romaneio.IsEmpty();
  // After "<" with orders left the list stays open: the weight is computed again and the gaps
  // close, so 1, 3, 4 becomes 1, 2, 3.
  if (!vazio && !todos) {
    AtualizaPeso();
    RenumeraRomaneio();
    AbreRomaneio();
    return;
  }
  if (vazio && !sequencial_romaneio.empty()) {
    // The grid shows a single company's orders, so the statement itself checks that no order at
    // all still points to the list, and it deletes only lists of the current user.
    std::vector<std::string> sql = {
        "DELETE " + tag_ + " FROM ORVEX_VEN.ROMANEIO R",
        " WHERE R.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO",
        "   AND R.USUARIO_VISTO = USER",
        "   AND NOT EXISTS (SELECT 1 FROM ORVEX_VEN.PEDIDO P WHERE P.SEQUENCIAL_ROMANEIO = R.SEQUENCIAL_ROMANEIO)"};
    // The twin keeps a list that already has loading items.
    if (carregamento)
      sql.push_back(
          "   AND NOT EXISTS (SELECT 1 FROM ORVEX_VEN.ITEM_ROMANEIO I WHERE I.SEQUENCIAL_ROMANEIO = R.SEQUENCIAL_ROMANEIO)");
    Executa(sql, {{"SEQUENCIAL_ROMANEIO", Variant(StrToFloat(sequencial_romaneio))}});
  }
  // Reached also after "<<" when orders stayed behind: the list leaves the screen but remains in
  // the table.
  FechaRomaneio();
}

void TF_AdicionaPedidoRomaneio::b_RemoveClick(TObject*) {
  sequencial_pedido = 0;
  RemovePedidos(false);
}

void TF_AdicionaPedidoRomaneio::b_Remove_TodosClick(TObject*) {
  sequencial_pedido = 0;
  RemovePedidos(true);
}

void TF_AdicionaPedidoRomaneio::b_SobeClick(TObject*) {
  if (!Q_Pedido_Romaneio.Active() || Q_Pedido_Romaneio.IsEmpty()) return;
  // The package does the move and the block commits at once, which also commits whatever else is
  // pending in the session. The list is then reloaded with the same order current.
  Executa({"BEGIN", "ORVEX_VEN.PKG_PEDIDO.ADIANTA_ORDEM_CARREGAMENTO(:SEQUENCIAL_ROMANEIO, :SEQUENCIAL_PEDIDO);",
           "COMMIT;", "END;"},
          {{"SEQUENCIAL_ROMANEIO", Variant(StrToFloat(sequencial_romaneio))},
           {"SEQUENCIAL_PEDIDO", Q_Pedido_Romaneio.FieldByName("SEQUENCIAL_PEDIDO").Value()}});
  ReposicionaRegistro();
}

void TF_AdicionaPedidoRomaneio::b_DesceClick(TObject*) {
  if (!Q_Pedido_Romaneio.Active() || Q_Pedido_Romaneio.IsEmpty()) return;
  // The counterpart of b_SobeClick, with the same commit and reload.
  Executa({"BEGIN", "ORVEX_VEN.PKG_PEDIDO.RETARDA_ORDEM_CARREGAMENTO(:SEQUENCIAL_ROMANEIO, :SEQUENCIAL_PEDIDO);",
           "COMMIT;", "END;"},
          {{"SEQUENCIAL_ROMANEIO", Variant(StrToFloat(sequencial_romaneio))},
           {"SEQUENCIAL_PEDIDO", Q_Pedido_Romaneio.FieldByName("SEQUENCIAL_PEDIDO").Value()}});
  ReposicionaRegistro();
}

// --------------------------------------------------------- routing lock

namespace {
// Whether the list is in a routing system the user may not change, and which.
bool RomaneioTravado(db::Query& q, const std::string& romaneio, const std::string& tag, std::string& roteirizador) {
  // Closed first so that the new parameter takes effect. The router's name is filled in for any
  // list sent to one, even when the user may change it.
  q.Close();
  q.ParamByName("SEQUENCIAL_ROMANEIO").SetValue(Variant(StrToFloat(romaneio)));
  q.Open();
  if (q.FieldByName("POSSUI_ROTEIRIZACAO").AsInteger() != 1) return false;
  roteirizador = q.FieldByName("ROTEIRIZADOR").AsString();
  db::Query direito("Data_Base");
  direito.SQL().Add("SELECT " + tag + " PERMITE_ALTERAR_ROM_INTEGRADO FROM ORVEX_RH.FUNCIONARIO WHERE USERNAME = USER");
  direito.Open();
  // No employee row counts as no right.
  return direito.IsEmpty() || direito.Fields(0).AsInteger() != 1;
}
}  // namespace

void TF_AdicionaPedidoRomaneio::ValidaRomaneioIntegrado(const std::string& romaneio) {
  // Warns and raises, for use before a list is taken; HabilitaBotoesRomaneio applies the same test
  // silently, to the buttons only.
  std::string roteirizador;
  if (!RomaneioTravado(Q_VerificaRoteirizacao, romaneio, tag_, roteirizador)) return;
  MessageDlg("Atenção! Usuário sem permissão para alterar a carga de um romaneio que já foi integrado no " +
                 roteirizador + "! Verifique!",
             MsgDlgType::Warning, mbOK);
  Abort();
}

void TF_AdicionaPedidoRomaneio::HabilitaBotoesRomaneio(const std::string& romaneio) {
  std::string roteirizador;
  const bool travado = RomaneioTravado(Q_VerificaRoteirizacao, romaneio, tag_, roteirizador);
  // Sets all six buttons alike, replacing what the dataset events had set for the current row.
  for (TSpeedButton* b : {b_Adiciona_Todos, b_Adiciona, b_Remove_Todos, b_Remove, b_Sobe, b_Desce})
    b->SetEnabled(!travado);
}

// ------------------------------------------------------------ registration

void RegistraRomaneio() {
  // Hands the order-entry side a function that creates the right form, so that side can obtain it
  // as a plain TForm. The cast gives both branches of the conditional the same pointer type.
  RegistraFormRomaneio([](TF_DigitacaoPedido& lista, bool carregamento, const std::string& filtro) -> TForm* {
    TF_AdicionaPedidoRomaneio* form =
        carregamento ? static_cast<TF_AdicionaPedidoRomaneio*>(Application().CreateForm(F_AdicionaPedidoRomaneioCarregamento))
                     : Application().CreateForm(F_AdicionaPedidoRomaneio);
    // Has to be set before the form is shown, as FormShow chooses the template by it.
    form->vFiltro_digitacao_pedido = lista.vFiltro_digitacao_pedido;
    // The filter goes into the two plain templates, the only ones with the marker, before FormShow
    // copies their text into Q_Pedidos.
    if (!filtro.empty()) {
      SubstituiTextoSQL(form->Q_PedidosRegiao, "/*FILTRO_PEDIDOS*/", filtro);
      SubstituiTextoSQL(form->Q_PedidosEquipe, "/*FILTRO_PEDIDOS*/", filtro);
    }
    return form;
  });
}

}  // namespace orvex
