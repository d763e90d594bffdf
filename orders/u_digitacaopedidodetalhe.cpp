/*
 * Builds and runs the detail form of one order: its header fields, the pages for items, delivery,
 * freight and observations, and the buttons that save it, start another or leave. The constructor
 * creates the controls from a table and then ties the members to them by name. The header row and
 * the observations belong to the order list, which must be open and is reached through Lista and
 * Cabecalho. FormShow binds the controls to that list, loads the dependent queries and decides
 * what may be edited, in steps whose order matters; AtualizaEdicaoPedido applies the order's
 * state. Saving and starting a new order validate before the base form's own step.
 */
#include "orders/u_digitacaopedidodetalhe.h"

#include "core/u_orvex_db.h"
#include "core/u_orvex_forms.h"
#include "orders/digitacaopedido_sql.h"
#include "orders/u_digitacaopedido.h"
#include "platform/base/exception.h"
#include "platform/base/format.h"
#include "platform/ui/application.h"
#include "platform/ui/dialogs.h"

namespace orvex {

using namespace ui;

TF_DigitacaoPedidoDetalhe* F_DigitacaoPedidoDetalhe = nullptr;

// Looks for an exact, case-sensitive match. A situation outside the table, including empty text,
// gives back the colour passed in, so the caller's present colour is kept.
TColor CorSituacaoPedido(const std::string& situacao, TColor atual) {
  struct Cor {
    const char* situacao;
    TColor cor;
  };
  // Colours as 0x00BBGGRR.
  static constexpr Cor kCores[] = {
      {"Pendente", 0xFF901E},  // RGB 30, 144, 255
      {"Incompleto", clRed},
      {"Em Expedição", 0x71B33C},  // RGB 60, 179, 113
      {"Expedido", clGreen},
      {"Aprovado", clBlue},
      {"Cancelado", 0x8C008C},  // RGB 140, 0, 140
      {"Faturado", clGray},
      {"Reprovado", 0x286FFF},  // RGB 255, 111, 40
  };
  for (const Cor& c : kCores)
    if (situacao == c.situacao) return c.cor;
  return atual;
}

namespace {

// Background of a field that cannot be edited; AtivaCampo swaps it with clWindow.
constexpr TColor clMenu = -16777212;

// A new kind needs its own case in the constructor's switch as well as rows in the table.
enum class Tipo { Panel, Label, Text, Edit, DateEdit, Speed, Button, Check, Radio, Group, Memo, Pages, Tab, Grid, DBCheck, Lookup };
// The form's controls, in creation order: kind, name, parent, caption (or
// page text), bound field of the header ("H") or the observations ("O"),
// bounds. Alignment: panels of the header stack on top.
struct Controle {
  // The parent is found by name while the table is walked, so its row must come before its
  // children's: pnlTopo stands ahead of pnlLadoDireito. An empty parent means the form itself. For
  // the source, FormShow tests just for "O"; other text binds the control to the header.
  Tipo tipo;
  const char* nome;
  const char* pai;
  const char* texto;
  const char* fonte;
  const char* campo;
  int left, top, width, height;
};
// These names are used again by the alignment table, by the member binding in the constructor and
// by FormShow, so a renamed row must be changed there too. Tabs carry zero bounds because the
// constructor sets none for them.
constexpr Controle kControles[] = {
    {Tipo::Panel, "Panel_Cabecalho", "", "", "", "", 0, 37, 1000, 30},
    {Tipo::Label, "lbNumeroPedido", "Panel_Cabecalho", "Pedido", "", "", 8, 8, 40, 13},
    {Tipo::Text, "txtNumeroPedido", "Panel_Cabecalho", "", "H", "NUMERO_PEDIDO", 56, 6, 80, 16},
    {Tipo::Text, "txtSituacaoPedido", "Panel_Cabecalho", "", "H", "SITUACAO_PED", 144, 4, 120, 20},
    {Tipo::Speed, "B_FecharPedido", "Panel_Cabecalho", "&Fechar", "", "", 280, 2, 80, 25},
    {Tipo::Speed, "btnHabilitaPedido", "Panel_Cabecalho", "&Habilitar Pedido", "", "", 366, 2, 110, 25},
    {Tipo::Speed, "btnLiberarPrecoVenda", "Panel_Cabecalho", "Liberar Preço de Venda", "", "", 482, 2, 140, 25},
    {Tipo::Label, "lbSituacaoSintegra", "Panel_Cabecalho", "", "", "", 630, 8, 200, 13},
    // The header's rows stack on top (a hidden row leaves no gap), the
    // customer's situation at their right; each code with its caption at
    // its left and the name its exit finds at its right.
    {Tipo::Panel, "pnlTopo", "", "", "", "", 0, 67, 1000, 208},
    {Tipo::Panel, "pnlLadoDireito", "pnlTopo", "", "", "", 628, 0, 372, 208},
    {Tipo::Panel, "Panel_Abaixo_DbEdits", "pnlTopo", "", "", "", 0, 0, 620, 200},
    {Tipo::Panel, "Panel7", "Panel_Abaixo_DbEdits", "", "", "", 0, 0, 620, 26},
    {Tipo::Panel, "Panel_EquipeVenda", "Panel_Abaixo_DbEdits", "", "", "", 0, 26, 620, 26},
    {Tipo::Edit, "dbEquipeVenda", "Panel_EquipeVenda", "Equipe", "H", "CODIGO_EQUIPE_VENDA", 132, 2, 60, 21},
    {Tipo::Speed, "btnEquipeVenda", "Panel_EquipeVenda", "...", "", "", 194, 2, 22, 21},
    {Tipo::Text, "txtDescricaoEquipe", "Panel_EquipeVenda", "", "H", "DESCRICAO_EQUIPE_VENDA", 222, 5, 390, 16},
    {Tipo::Panel, "Panel_Agente_Cliente", "Panel_Abaixo_DbEdits", "", "", "", 0, 52, 620, 26},
    {Tipo::Edit, "DBEdit1", "Panel_Agente_Cliente", "Agente", "H", "CODIGO_ENTIDADE_REPRESENTANTE", 132, 2, 60, 21},
    {Tipo::Speed, "btnAgente", "Panel_Agente_Cliente", "...", "", "", 194, 2, 22, 21},
    {Tipo::Text, "txtNomeAgente", "Panel_Agente_Cliente", "", "H", "NOME_FANTASIA_REPRESENTANTE", 222, 5, 390, 16},
    {Tipo::Panel, "Panel_AgenteCliente", "Panel_Abaixo_DbEdits", "", "", "", 0, 78, 620, 26},
    {Tipo::Edit, "DBEdit4", "Panel_AgenteCliente", "Cliente", "H", "CODIGO_ENTIDADE_CLIENTE", 132, 2, 60, 21},
    {Tipo::Speed, "btnCliente", "Panel_AgenteCliente", "...", "", "", 194, 2, 22, 21},
    {Tipo::Text, "txtNomeCliente", "Panel_AgenteCliente", "", "H", "NOME_CLIENTE", 222, 5, 390, 16},
    {Tipo::Panel, "Panel_Secao", "Panel_Abaixo_DbEdits", "", "", "", 0, 104, 620, 26},
    {Tipo::Edit, "DBEdit9", "Panel_Secao", "Seção", "H", "ID_SECAO_COMERCIAL", 132, 2, 60, 21},
    {Tipo::Speed, "btnSecao", "Panel_Secao", "...", "", "", 194, 2, 22, 21},
    {Tipo::Text, "txtDescricaoSecao", "Panel_Secao", "", "H", "DESCRICAO_SECAO_COMERCIAL", 222, 5, 390, 16},
    {Tipo::Panel, "Panel_Categoria_Tabela_Condi_Esp", "Panel_Abaixo_DbEdits", "", "", "", 0, 130, 620, 140},
    {Tipo::Panel, "Panel4", "Panel_Categoria_Tabela_Condi_Esp", "", "", "", 0, 0, 620, 104},
    {Tipo::Edit, "DBEdit3", "Panel4", "Categoria", "H", "SEQUENCIAL_CATEGORIA_PEDIDO", 132, 2, 60, 21},
    {Tipo::Speed, "btnCategoria", "Panel4", "...", "", "", 194, 2, 22, 21},
    {Tipo::Text, "txtDescricaoCategoria", "Panel4", "", "H", "DESCRICAO_CATEGORIA", 222, 5, 390, 16},
    {Tipo::Edit, "DBEdit5", "Panel4", "Tabela de Preço", "H", "NUMERO_TABELA", 132, 28, 60, 21},
    {Tipo::Speed, "btnTabelaPreco", "Panel4", "...", "", "", 194, 28, 22, 21},
    {Tipo::Text, "txtDescricaoTabela", "Panel4", "", "H", "DESCRICAO_TABELA_PRECO", 222, 31, 390, 16},
    {Tipo::Edit, "DBEdit6", "Panel4", "Condição Pagamento", "H", "CODIGO_CONDICAO_PAGAMENTO", 132, 54, 60, 21},
    {Tipo::Speed, "btnCondicaoPagamento", "Panel4", "...", "", "", 194, 54, 22, 21},
    {Tipo::Text, "txtDescricaoCondicao", "Panel4", "", "H", "DESCRICAO_CONDICAO_PAGAMENTO", 222, 57, 390, 16},
    {Tipo::Edit, "DBEdit11", "Panel4", "Espécie Cobrança", "H", "ID_ESPECIE_COBRANCA", 132, 80, 60, 21},
    {Tipo::Speed, "btnEspecieCobranca", "Panel4", "...", "", "", 194, 80, 22, 21},
    {Tipo::Text, "txtDescricaoEspecie", "Panel4", "", "H", "DESCRICAO_ESPECIE_COBRANCA", 222, 83, 390, 16},
    {Tipo::Panel, "pnlNotaDevolucao", "Panel_Categoria_Tabela_Condi_Esp", "", "", "", 0, 104, 620, 26},
    {Tipo::Panel, "pnlDataEntrega", "Panel_Categoria_Tabela_Condi_Esp", "", "", "", 0, 130, 620, 26},
    {Tipo::Check, "CheckBox1", "pnlDataEntrega", "Data Entrega", "", "", 8, 4, 110, 17},
    {Tipo::DateEdit, "AdrockDBDateTimeEdit1", "pnlDataEntrega", "", "H", "DATA_ENTREGA", 132, 2, 90, 21},
    {Tipo::Panel, "pnlOrdem", "Panel_Abaixo_DbEdits", "Ordem Carregamento", "", "", 0, 270, 620, 26},
    {Tipo::Panel, "pnlNumeroReservado", "Panel_Abaixo_DbEdits", "", "", "", 0, 296, 620, 26},
    {Tipo::Panel, "pnlMixQuantidade", "Panel_Abaixo_DbEdits", "", "", "", 0, 322, 620, 26},
    // The customer's situation.
    {Tipo::Group, "gbSituacaoCliente", "pnlLadoDireito", "Situação do Cliente ", "", "", 0, 0, 370, 168},
    {Tipo::Panel, "pnlSituacao", "gbSituacaoCliente", "", "", "", 2, 15, 366, 116},
    {Tipo::Label, "lbLimitePedido", "pnlSituacao", "Limite p/ Pedido", "", "", 4, 4, 100, 13},
    {Tipo::Panel, "pnlSituacaoPagamento", "gbSituacaoCliente", "", "", "", 2, 131, 366, 20},
    {Tipo::Panel, "pnlVencimentos", "gbSituacaoCliente", "", "", "", 2, 151, 366, 35},
    {Tipo::Speed, "B_SolicitaCredito", "pnlVencimentos", "Solicitar &Crédito", "", "", 4, 4, 120, 25},
    {Tipo::Group, "gbConsultaSefaz", "pnlLadoDireito", "Situação Cliente Sefaz", "", "", 0, 170, 370, 40},
    // The pages.
    {Tipo::Pages, "PageControl1", "", "", "", "", 0, 280, 1000, 260},
    {Tipo::Tab, "Tab_Produto", "PageControl1", "&Produtos", "", "", 0, 0, 0, 0},
    {Tipo::Button, "B_Adiciona", "Tab_Produto", "Inclui Itens Pedido", "", "", 4, 4, 120, 25},
    {Tipo::Button, "B_Altera", "Tab_Produto", "Altera Itens Pedido", "", "", 128, 4, 120, 25},
    {Tipo::Button, "B_Exclui", "Tab_Produto", "Exclui Itens Pedido", "", "", 252, 4, 120, 25},
    {Tipo::Speed, "btnListaCortesProdutos", "Tab_Produto", "Lista de Cortes", "", "", 376, 4, 100, 25},
    {Tipo::Speed, "btnCortarProdutoPedido", "Tab_Produto", "Cortar Produto", "", "", 480, 4, 170, 25},
    {Tipo::Group, "gbAdicionaItensBO", "Tab_Produto", "Itens do Boletim", "", "", 690, 4, 200, 25},
    {Tipo::Tab, "TabSheet1", "PageControl1", "&Descontos", "", "", 0, 0, 0, 0},
    {Tipo::Tab, "Tab_LocalEntrega", "PageControl1", "&Entrega", "", "", 0, 0, 0, 0},
    {Tipo::Pages, "pcEntrega", "Tab_LocalEntrega", "", "", "", 0, 0, 990, 230},
    {Tipo::Tab, "TbS_Local", "pcEntrega", "Local", "", "", 0, 0, 0, 0},
    {Tipo::Check, "check_enderecoprincipal", "TbS_Local", "Endereço Principal", "", "", 4, 4, 130, 17},
    {Tipo::Check, "check_outro", "TbS_Local", "Outro", "", "", 140, 4, 60, 17},
    {Tipo::Lookup, "DBLookupComboBox2", "TbS_Local", "", "H", "SEQUENCIAL_LOCAL_ENTREGA", 210, 2, 300, 21},
    {Tipo::Speed, "B_Local_Entrega", "TbS_Local", "...", "", "", 512, 2, 22, 21},
    {Tipo::Label, "lb_bairro_local_entrega", "TbS_Local", "", "", "", 4, 28, 200, 13},
    {Tipo::Label, "lb_cidade_local_entrega", "TbS_Local", "", "", "", 4, 44, 200, 13},
    {Tipo::Label, "lb_cep_local_entrega", "TbS_Local", "", "", "", 4, 60, 200, 13},
    {Tipo::Label, "lb_uf_local_entrega", "TbS_Local", "", "", "", 4, 76, 200, 13},
    {Tipo::Edit, "DBEdit12", "TbS_Local", "Pedido Cliente", "H", "PEDIDO_CLIENTE", 90, 100, 120, 21},
    {Tipo::Tab, "TbS_HistoricoReentrega", "pcEntrega", "Histórico Reentrega", "", "", 0, 0, 0, 0},
    {Tipo::Grid, "grdHistoricoReentrega", "TbS_HistoricoReentrega", "", "", "", 0, 0, 980, 200},
    {Tipo::Tab, "TabFretes", "PageControl1", "&Fretes", "", "", 0, 0, 0, 0},
    {Tipo::Lookup, "dblkModalidadeFrete", "TabFretes", "", "H", "CODIGO_MODALIDADE_FRETE", 4, 4, 300, 21},
    {Tipo::DBCheck, "chkCobrarFrete", "TabFretes", "Cobrar Frete do Cliente", "H", "COBRAR_FRETE_VENDA", 310, 6, 160, 17},
    {Tipo::Label, "lbValorFrete", "TabFretes", "Valor do Frete ", "", "", 4, 28, 80, 13},
    {Tipo::Edit, "dbValorFrete", "TabFretes", "", "H", "VALOR_FRETE", 90, 26, 80, 21},
    {Tipo::Tab, "Tab_Exp", "PageControl1", "E&xportação", "", "", 0, 0, 0, 0},
    {Tipo::Edit, "DBEdit14", "Tab_Exp", "", "H", "SEQUENCIAL_PORTO", 90, 4, 60, 21},
    {Tipo::Speed, "b_porto", "Tab_Exp", "...", "", "", 152, 4, 22, 21},
    {Tipo::Text, "txtDescricaoPorto", "Tab_Exp", "", "H", "DESCRICAO_PORTO", 180, 6, 300, 16},
    {Tipo::Tab, "tabRemessaContaOrdem", "PageControl1", "Remessa por Conta e Ordem", "", "", 0, 0, 0, 0},
    {Tipo::Edit, "DBEdit15", "tabRemessaContaOrdem", "", "H", "CODIGO_CLIENTE_REMESSA", 90, 4, 60, 21},
    {Tipo::Speed, "SpeedButton4", "tabRemessaContaOrdem", "...", "", "", 152, 4, 22, 21},
    {Tipo::Text, "txtRazaoClienteRemessa", "tabRemessaContaOrdem", "", "H", "RAZAO_CLIENTE_REMESSA", 180, 6, 300, 16},
    {Tipo::Panel, "tabRemessaContaOrdemPanelSituacaoSEFAZ", "tabRemessaContaOrdem", "", "", "", 0, 30, 600, 40},
    {Tipo::Tab, "tabDistribuicaoRede", "PageControl1", "Distribuição Rede", "", "", 0, 0, 0, 0},
    {Tipo::Check, "ckbDistribuicaoRede", "tabDistribuicaoRede", "Distribuição Rede", "", "", 4, 4, 130, 17},
    {Tipo::Check, "ckbDistribuirPedidoFilho", "tabDistribuicaoRede",
     "Dividir em pedidos filhos para o mesmo cliente", "", "", 140, 4, 280, 17},
    {Tipo::Grid, "grdDistribuicao", "tabDistribuicaoRede", "", "", "", 0, 26, 980, 180},
    {Tipo::Tab, "tabComissao", "PageControl1", "Comissão", "", "", 0, 0, 0, 0},
    {Tipo::Grid, "grdComissao", "tabComissao", "", "", "", 0, 0, 980, 220},
    {Tipo::Tab, "tbObservacoesPrincipal", "PageControl1", "Observações", "", "", 0, 0, 0, 0},
    {Tipo::Pages, "pcObservacoes", "tbObservacoesPrincipal", "", "", "", 0, 0, 990, 230},
    {Tipo::Tab, "tbObsPedido", "pcObservacoes", "Observações do Pedido", "", "", 0, 0, 0, 0},
    {Tipo::Memo, "mmObsPedido", "tbObsPedido", "", "O", "OBSERVACAO_PEDIDO", 0, 0, 980, 200},
    {Tipo::Tab, "tbObsExpedicao", "pcObservacoes", "Observações da Expedição", "", "", 0, 0, 0, 0},
    {Tipo::Memo, "mmObsExpedicao", "tbObsExpedicao", "", "O", "OBSERVACAO", 0, 0, 980, 200},
    {Tipo::Tab, "tbObsCorpoNota", "pcObservacoes", "Observações do Corpo da Nota", "", "", 0, 0, 0, 0},
    {Tipo::Memo, "mmObsCorpoNota", "tbObsCorpoNota", "", "O", "OBSERVACAO_CORPO_NOTA", 0, 0, 980, 200},
    {Tipo::Tab, "tbObsFaturamento", "pcObservacoes", "Observações Faturamento", "", "", 0, 0, 0, 0},
    {Tipo::Memo, "mmObsFaturamento", "tbObsFaturamento", "", "O", "OBSERVACAO_NOTA", 0, 0, 980, 200},
    // The observation boxes below the pages.
    {Tipo::Panel, "pnObervacao", "", "", "", "", 0, 540, 800, 90},
    {Tipo::Group, "gbObsPedido", "pnObervacao", " Observações do Pedido   ", "", "", 0, 0, 200, 90},
    {Tipo::Speed, "btnObsPedido", "gbObsPedido", "...", "", "", 4, 14, 22, 20},
    {Tipo::Memo, "DBMemo5", "gbObsPedido", "", "O", "OBSERVACAO_PEDIDO", 28, 14, 168, 70},
    {Tipo::Group, "gbObsCorpoNota", "pnObervacao", " Observações do Corpo da Nota   ", "", "", 200, 0, 200, 90},
    {Tipo::Speed, "btnObsCorpoNota", "gbObsCorpoNota", "...", "", "", 4, 14, 22, 20},
    {Tipo::Memo, "DBMemo2", "gbObsCorpoNota", "", "O", "OBSERVACAO_CORPO_NOTA", 28, 14, 168, 70},
    {Tipo::Group, "gbObsExpedicao", "pnObervacao", " Observações de Expedição   ", "", "", 400, 0, 200, 90},
    {Tipo::Speed, "btnObsExpedicao", "gbObsExpedicao", "...", "", "", 4, 14, 22, 20},
    {Tipo::Memo, "DBMemo1", "gbObsExpedicao", "", "O", "OBSERVACAO", 28, 14, 168, 70},
    {Tipo::Group, "gbObsFaturamento", "pnObervacao", " Observações Faturamento   ", "", "", 600, 0, 200, 90},
    {Tipo::Speed, "btnObsFaturamento", "gbObsFaturamento", "...", "", "", 4, 14, 22, 20},
    {Tipo::Memo, "DBMemo3", "gbObsFaturamento", "", "O", "OBSERVACAO_NOTA", 28, 14, 168, 70},
};

// How the containers stack: rows on top, the situation column at the right,
// the pages filling what is left above the observation boxes. Containers
// marked auto take the height of their shown rows.
struct Alinhamento {
  // The constructor applies autoSize to panels only; for another kind of control the flag has no
  // effect.
  const char* nome;
  TAlign align;
  bool autoSize;
};
// Each name here must exist in the control table, as the constructor uses the control it finds
// without testing for null.
constexpr Alinhamento kAlinhamentos[] = {
    {"Panel_Cabecalho", alTop, false},
    {"pnlTopo", alTop, true},
    {"pnlLadoDireito", alRight, true},
    {"Panel_Abaixo_DbEdits", alClient, true},
    {"Panel7", alTop, false},
    {"Panel_EquipeVenda", alTop, false},
    {"Panel_Agente_Cliente", alTop, false},
    {"Panel_AgenteCliente", alTop, false},
    {"Panel_Secao", alTop, false},
    {"Panel_Categoria_Tabela_Condi_Esp", alTop, true},
    {"Panel4", alTop, false},
    {"pnlNotaDevolucao", alTop, false},
    {"pnlDataEntrega", alTop, false},
    {"pnlOrdem", alTop, false},
    {"pnlNumeroReservado", alTop, false},
    {"pnlMixQuantidade", alTop, false},
    {"pnObervacao", alBottom, false},
    {"PageControl1", alClient, false},
};

// Clears the statement first, so the same query object can be loaded again without the new lines
// being added to the old ones.
void Linhas(StringList& sql, const std::vector<std::string>& lines) {
  sql.Clear();
  for (const auto& l : lines) sql.Add(l);
}

// A header column read by name; columns the list does not select read as
// null (the state rules treat them as unset).
Variant Valor(db::Dataset& d, const std::string& campo) {
  // A closed dataset also reads as null. This lets the show steps ask about a column or a query
  // that may not be there without raising.
  db::Field* f = d.Active() ? d.FindField(campo) : nullptr;
  return f ? f->Value() : Variant::Null();
}
// Null and empty text give 0, so a test such as Num(...) == 1 is false for a missing column. Where
// unset and zero must be told apart, use Nulo.
double Num(db::Dataset& d, const std::string& campo) {
  Variant v = Valor(d, campo);
  return v.IsNull() || v.AsString().empty() ? 0.0 : v.AsFloat();
}
std::string Txt(db::Dataset& d, const std::string& campo) {
  Variant v = Valor(d, campo);
  return v.IsNull() ? std::string() : v.AsString();
}
// Empty text counts as null, so a column holding "" and a column that is not selected get the same
// answer.
bool Nulo(db::Dataset& d, const std::string& campo) {
  Variant v = Valor(d, campo);
  return v.IsNull() || v.AsString().empty();
}

}  // namespace

// ------------------------------------------------------------ construction

TF_DigitacaoPedidoDetalhe::TF_DigitacaoPedidoDetalhe(TComponent* owner) : TF_DetailGrid5(owner) {
  // The construction runs in a fixed order: controls from the table, alignment, member binding,
  // then queries and handlers. Code that uses a member such as DBEdit1 must stay after the binding
  // pass.
  SetName("F_DigitacaoPedidoDetalhe");
  SetCaption("Detalhe Pedido");
  SetClientSize(1000, 700);
  B_FecharPedido = nullptr;
  for (const Controle& c : kControles) {
    // Finds the parent among the controls made so far, or takes the form when the name is empty.
    TWinControl* pai = *c.pai ? Find<TWinControl>(c.pai) : this;
    TControl* ctl = nullptr;
    switch (c.tipo) {
      case Tipo::Panel: {
        auto* p = Make<TPanel>(this, pai, c.nome);
        p->SetCaption(c.texto);
        ctl = p;
        break;
      }
      case Tipo::Label: ctl = Make<TLabel>(this, pai, c.nome); ctl->SetCaption(c.texto); break;
      case Tipo::Text: {
        auto* t = Make<TDBText>(this, pai, c.nome);
        t->SetDataField(c.campo);
        ctl = t;
        break;
      }
      case Tipo::Edit: {
        auto* e = Make<TDBEdit>(this, pai, c.nome);
        e->SetDataField(c.campo);
        ctl = e;
        break;
      }
      case Tipo::DateEdit: {
        auto* e = Make<TDBDateEdit>(this, pai, c.nome);
        e->SetDataField(c.campo);
        ctl = e;
        break;
      }
      case Tipo::Speed: ctl = Make<TSpeedButton>(this, pai, c.nome); ctl->SetCaption(c.texto); break;
      case Tipo::Button: ctl = Make<TButton>(this, pai, c.nome); ctl->SetCaption(c.texto); break;
      case Tipo::Check: ctl = Make<TCheckBox>(this, pai, c.nome); ctl->SetCaption(c.texto); break;
      case Tipo::Radio: ctl = Make<TRadioButton>(this, pai, c.nome); ctl->SetCaption(c.texto); break;
      case Tipo::Group: ctl = Make<TGroupBox>(this, pai, c.nome); ctl->SetCaption(c.texto); break;
      case Tipo::Memo: {
        auto* m = Make<TDBMemo>(this, pai, c.nome);
        m->SetDataField(c.campo);
        ctl = m;
        break;
      }
      case Tipo::Pages: ctl = Make<TPageControl>(this, pai, c.nome); break;
      case Tipo::Tab: {
        auto* t = new TTabSheet(this);
        t->SetName(c.nome);
        // The cast is unchecked, so the parent of a Tab row has to be a Pages row. The pointer
        // used for the bounds stays null here, since the page control sizes its sheets.
        t->SetPageControl(static_cast<TPageControl*>(pai));
        t->SetText(c.texto);
        break;
      }
      case Tipo::Grid: ctl = Make<TDBGrid>(this, pai, c.nome); break;
      case Tipo::DBCheck: {
        auto* k = Make<TcxDBCheckBox>(this, pai, c.nome);
        k->SetCaption(c.texto);
        k->SetDataField(c.campo);
        ctl = k;
        break;
      }
      case Tipo::Lookup: {
        auto* l = Make<TDBLookupComboBox>(this, pai, c.nome);
        l->SetDataField(c.campo);
        ctl = l;
        break;
      }
    }
    // The bounds are set before the caption is made, because the label is placed beside the input.
    // The label's name is built from the input's, DBEdit1 giving lblDBEdit1.
    if (ctl) ctl->SetBounds(c.left, c.top, c.width, c.height);
    // An input's caption is a label at its left, bound to it.
    if ((c.tipo == Tipo::Edit || c.tipo == Tipo::DateEdit || c.tipo == Tipo::Lookup) && *c.texto)
      MakeCaption(this, static_cast<TWinControl*>(ctl), std::string("lbl") + c.nome, c.texto);
  }
  // Aligned in a second pass, when the containers already have their children, so the panels that
  // size themselves have content to measure.
  for (const Alinhamento& a : kAlinhamentos) {
    TControl* c = Find<TControl>(a.nome);
    if (auto* p = dynamic_cast<TPanel*>(c); p && a.autoSize) {
      p->SetBevelOuter(TBevelCut::bvNone);
      p->SetAutoSize(true);
    }
    c->SetAlign(a.align);
  }
  // The control class is taken from the member's declared type, so the lookup asks for just what
  // the header declares.
  auto liga = [this](auto*& membro, const char* nome) {
    membro = Find<std::remove_reference_t<decltype(*membro)>>(nome);
  };
// Uses the member's name both as variable and as text: ORVEX_LIGA(DBEdit1) looks for the component
// "DBEdit1". Member and table name therefore have to be spelled alike.
#define ORVEX_LIGA(n) liga(n, #n)
  ORVEX_LIGA(Panel_Cabecalho); ORVEX_LIGA(Panel_Abaixo_DbEdits); ORVEX_LIGA(Panel7); ORVEX_LIGA(Panel_Agente_Cliente);
  ORVEX_LIGA(Panel_EquipeVenda); ORVEX_LIGA(Panel_AgenteCliente); ORVEX_LIGA(Panel_Secao);
  ORVEX_LIGA(Panel_Categoria_Tabela_Condi_Esp); ORVEX_LIGA(Panel4); ORVEX_LIGA(pnlNotaDevolucao);
  ORVEX_LIGA(pnlDataEntrega); ORVEX_LIGA(pnlOrdem); ORVEX_LIGA(pnlNumeroReservado); ORVEX_LIGA(pnlMixQuantidade);
  ORVEX_LIGA(lbNumeroPedido); ORVEX_LIGA(lbLimitePedido); ORVEX_LIGA(lbSituacaoSintegra);
  ORVEX_LIGA(lb_bairro_local_entrega); ORVEX_LIGA(lb_cidade_local_entrega); ORVEX_LIGA(lb_cep_local_entrega);
  ORVEX_LIGA(lb_uf_local_entrega); ORVEX_LIGA(lbValorFrete);
  ORVEX_LIGA(txtNumeroPedido); ORVEX_LIGA(txtSituacaoPedido);
  ORVEX_LIGA(DBEdit1); ORVEX_LIGA(DBEdit4); ORVEX_LIGA(dbEquipeVenda); ORVEX_LIGA(DBEdit3); ORVEX_LIGA(DBEdit5);
  ORVEX_LIGA(DBEdit6); ORVEX_LIGA(DBEdit9); ORVEX_LIGA(DBEdit11); ORVEX_LIGA(DBEdit12); ORVEX_LIGA(dbValorFrete);
  ORVEX_LIGA(AdrockDBDateTimeEdit1);
  ORVEX_LIGA(btnAgente); ORVEX_LIGA(btnCliente); ORVEX_LIGA(btnEquipeVenda); ORVEX_LIGA(btnCategoria);
  ORVEX_LIGA(btnTabelaPreco); ORVEX_LIGA(btnCondicaoPagamento); ORVEX_LIGA(btnSecao); ORVEX_LIGA(btnEspecieCobranca);
  ORVEX_LIGA(CheckBox1); ORVEX_LIGA(chkCobrarFrete); ORVEX_LIGA(dblkModalidadeFrete);
  ORVEX_LIGA(check_enderecoprincipal); ORVEX_LIGA(check_outro); ORVEX_LIGA(DBLookupComboBox2);
  ORVEX_LIGA(B_Local_Entrega); ORVEX_LIGA(DBEdit14); ORVEX_LIGA(b_porto); ORVEX_LIGA(DBEdit15); ORVEX_LIGA(SpeedButton4);
  ORVEX_LIGA(tabRemessaContaOrdemPanelSituacaoSEFAZ);
  ORVEX_LIGA(B_FecharPedido); ORVEX_LIGA(btnHabilitaPedido); ORVEX_LIGA(btnLiberarPrecoVenda);
  ORVEX_LIGA(btnListaCortesProdutos); ORVEX_LIGA(btnCortarProdutoPedido);
  ORVEX_LIGA(B_Adiciona); ORVEX_LIGA(B_Altera); ORVEX_LIGA(B_Exclui);
  ORVEX_LIGA(gbSituacaoCliente); ORVEX_LIGA(gbConsultaSefaz); ORVEX_LIGA(pnlSituacao); ORVEX_LIGA(pnlVencimentos);
  ORVEX_LIGA(pnlSituacaoPagamento); ORVEX_LIGA(B_SolicitaCredito);
  ORVEX_LIGA(PageControl1); ORVEX_LIGA(Tab_Produto); ORVEX_LIGA(TabSheet1); ORVEX_LIGA(Tab_LocalEntrega);
  ORVEX_LIGA(TabFretes); ORVEX_LIGA(Tab_Exp); ORVEX_LIGA(tabRemessaContaOrdem); ORVEX_LIGA(tabDistribuicaoRede);
  ORVEX_LIGA(tabComissao); ORVEX_LIGA(tbObservacoesPrincipal); ORVEX_LIGA(pcEntrega); ORVEX_LIGA(pcObservacoes);
  ORVEX_LIGA(TbS_Local); ORVEX_LIGA(TbS_HistoricoReentrega); ORVEX_LIGA(tbObsPedido); ORVEX_LIGA(tbObsExpedicao);
  ORVEX_LIGA(tbObsCorpoNota); ORVEX_LIGA(tbObsFaturamento);
  ORVEX_LIGA(grdHistoricoReentrega); ORVEX_LIGA(grdComissao); ORVEX_LIGA(grdDistribuicao);
  ORVEX_LIGA(ckbDistribuicaoRede); ORVEX_LIGA(ckbDistribuirPedidoFilho); ORVEX_LIGA(gbAdicionaItensBO);
  ORVEX_LIGA(mmObsPedido); ORVEX_LIGA(mmObsExpedicao); ORVEX_LIGA(mmObsCorpoNota); ORVEX_LIGA(mmObsFaturamento);
  ORVEX_LIGA(pnObervacao); ORVEX_LIGA(gbObsPedido); ORVEX_LIGA(gbObsCorpoNota); ORVEX_LIGA(gbObsExpedicao);
  ORVEX_LIGA(gbObsFaturamento); ORVEX_LIGA(btnObsPedido); ORVEX_LIGA(btnObsCorpoNota); ORVEX_LIGA(btnObsExpedicao);
  ORVEX_LIGA(btnObsFaturamento); ORVEX_LIGA(DBMemo5); ORVEX_LIGA(DBMemo2); ORVEX_LIGA(DBMemo1); ORVEX_LIGA(DBMemo3);
#undef ORVEX_LIGA
  // Starts in the pending colour; atualizaCorSituacaoPedido later falls back on whatever colour is
  // present when it does not know a situation.
  txtSituacaoPedido->SetColor(CorSituacaoPedido("Pendente", clWhite));
  {
    TFont font = txtSituacaoPedido->Font();
    font.Bold = true;
    font.Color = clWhite;
    txtSituacaoPedido->SetFont(font);
  }
  // Locked until HabilitaDataEntrega opens it for a ticked box.
  AdrockDBDateTimeEdit1->SetEnabled(false);

  ListaCortes1 = NewMenuItem(this, PopupMenu2->Items(), "ListaCortes1", "Lista de Cortes de Produtos");
  CortarProduto1 = NewMenuItem(this, PopupMenu2->Items(), "CortarProduto1", "Cortar Produto");
  IncluirProdutoBoletim1 =
      NewMenuItem(this, PopupMenu2->Items(), "IncluirProdutoBoletim1", "Incluir Produto do Boletim Ocorrência");
  IncluirProdutoComposicao1 =
      NewMenuItem(this, PopupMenu2->Items(), "IncluirProdutoComposicao1", "Incluir Produto Composição");
  CriaBotaoBoletim();

  // The items grid and datasets.
  CriaItens();
  // The search is by entity code, not customer code. The outer join still returns a row for an
  // entity that has no customer record, with the customer columns null. TEM_SECAO is a count, so a
  // value above zero means the customer has sections.
  Linhas(Q_Cliente.SQL(),
         {"SELECT /*PRG#270*/ E.ID_ENTIDADE, C.CGC_MATRIZ, C.TIPO_LIMITE_PEDIDO, C.CODIGO_CLIENTE, C.UF,",
          "       ORVEX_FIN.PKG_CLIENTE.RETORNA_NOME_CLIENTE(C.CODIGO_CLIENTE, :CODIGO_EMPRESA) NOME,",
          "       NVL(C.EXIGE_INF_PEDIDO_COMPRA_XML, 0) EXIGE_INF_PEDIDO_COMPRA_XML,",
          "       (SELECT COUNT(*) FROM ORVEX_VEN.SECAO_COMERCIAL_CLIENTE SCC",
          "         WHERE SCC.CODIGO_CLIENTE = C.CODIGO_CLIENTE) TEM_SECAO,",
          "       NVL(C.IGNORAR_LIMITE_CREDITO_MATRIZ, 0) IGNORAR_LIMITE_CREDITO_MATRIZ",
          "  FROM ORVEX_VEN.ENTIDADE E, ORVEX_FIN.CLIENTE C",
          " WHERE C.ID_ENTIDADE(+) = E.ID_ENTIDADE",
          "   AND E.CODIGO_ENTIDADE = :CODIGO_ENTIDADE"});
  // LOCAL_ENTREGA 0 blanks the address columns of the delivery place. SEQUENCIAL_LOCAL_ENTREGA 0
  // compares the place with itself, so the customer's places all match, and NVL keeps a customer
  // who has none; a value of 5 leaves just place 5.
  Linhas(Q_LocalEntrega.SQL(),
         {"SELECT /*PRG#270*/ DECODE(CL.ENDERECO, NULL, NULL, 'Endereço: ' || CL.ENDERECO || ' ' || CL.NUMERO) ENDERECO_CLIENTE,",
          "       DECODE(CL.BAIRRO, NULL, NULL, 'Bairro: ' || CL.BAIRRO) BAIRRO_CLIENTE,",
          "       DECODE(CL.CIDADE, NULL, NULL, 'Cidade: ' || CL.CIDADE) CIDADE_CLIENTE,",
          "       DECODE(CL.CEP, NULL, NULL, 'Cep: ' || CL.CEP) CEP_CLIENTE,",
          "       DECODE(CL.UF, NULL, NULL, 'UF: ' || CL.UF) UF_CLIENTE,",
          "       L.SEQUENCIAL_LOCAL_ENTREGA,",
          "       DECODE(:LOCAL_ENTREGA, 0, NULL, DECODE(L.ENDERECO, NULL, NULL, 'Endereço: ' || L.ENDERECO || ' ' || L.NUMERO))",
          "         ENDERECO_LOCAL_ENTREGA,",
          "       DECODE(:LOCAL_ENTREGA, 0, NULL, DECODE(L.BAIRRO, NULL, NULL, 'Bairro: ' || L.BAIRRO)) BAIRRO_LOCAL_ENTREGA,",
          "       DECODE(:LOCAL_ENTREGA, 0, NULL, DECODE(L.CIDADE, NULL, NULL, 'Cidade: ' || L.CIDADE)) CIDADE_LOCAL_ENTREGA,",
          "       DECODE(:LOCAL_ENTREGA, 0, NULL, DECODE(L.CEP, NULL, NULL, 'Cep: ' || L.CEP)) CEP_LOCAL_ENTREGA,",
          "       DECODE(:LOCAL_ENTREGA, 0, NULL, DECODE(L.UF, NULL, NULL, 'UF: ' || L.UF)) UF_LOCAL_ENTREGA,",
          "       ORVEX_FIN.PKG_CLIENTE.RETORNA_LOCAL_ENTREGA(CL.CODIGO_CLIENTE, :SEQUENCIAL_LOCAL_ENTREGA)",
          "         DESCRICAO_LOCAL_ENTREGA,",
          "       'Razáo Social: ' || CL.RAZAO_SOCIAL RAZAO_SOCIAL, 'CPF/CNPJ: ' || CL.CGC CGC",
          "  FROM ORVEX_FIN.CLIENTE CL, ORVEX_FIN.LOCAL_ENTREGA L",
          " WHERE L.CODIGO_CLIENTE(+) = CL.CODIGO_CLIENTE",
          "   AND CL.CODIGO_CLIENTE = :CODIGO_CLIENTE",
          "   AND NVL(L.SEQUENCIAL_LOCAL_ENTREGA, 0) = DECODE(:SEQUENCIAL_LOCAL_ENTREGA, 0,",
          "       NVL(L.SEQUENCIAL_LOCAL_ENTREGA, 0), :SEQUENCIAL_LOCAL_ENTREGA)"});
  DS_LocalEntrega.SetDataSet(&Q_LocalEntrega);
  Linhas(Q_HistoricoReentrega.SQL(),
         {"SELECT /*PRG#270*/ B.ID_BOLETIM_OCORRENCIA_DEV, B.DATA, M.DESCRICAO MOTIVO",
          "  FROM ORVEX_VEN.BOLETIM_OCORRENCIA_DEV B, ORVEX_VEN.MOTIVO_DEVOLUCAO_VENDA M",
          " WHERE M.ID_MOTIVO_DEVOLUCAO_VENDA = B.ID_MOTIVO_DEVOLUCAO_VENDA",
          "   AND B.OPERACAO = 'R'",
          "   AND B.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO",
          " ORDER BY B.DATA DESC"});
  DS_HistoricoReentrega.SetDataSet(&Q_HistoricoReentrega);
  grdHistoricoReentrega->SetDataSource(&DS_HistoricoReentrega);
  // The order number is supplied by this handler, so code that wants fresh history just closes and
  // opens the query.
  Q_HistoricoReentrega.BeforeOpen = [this](db::Dataset& d) { Q_HistoricoReentregaBeforeOpen(d); };
  // The total is a window sum repeated on each row: entries with operation C add and the others
  // subtract, so a C of 100 and another entry of 30 show 70 on both rows.
  Linhas(Q_ItemComissao.SQL(),
         {"SELECT /*PRG#270*/ CCA.DATA_CRIACAO \"Data Criação\", CCA.DATA \"Data Liberação\",",
          "       EC.NOME \"Espécie\", EC.OPERACAO \"Operação\", CCA.DOCUMENTO \"Documento\",",
          "       CCA.TITULO_LIBERACAO \"Título Liberação\", CCA.VALOR_BASE, CCA.ALIQUOTA_COMISSAO,",
          "       CCA.VALOR VALOR_COMISSAO,",
          "       SUM(DECODE(EC.OPERACAO, 'C', CCA.VALOR, -CCA.VALOR)) OVER () VALOR_COMISSAO_TOTAL",
          "  FROM ORVEX_FIN.CONTA_CORRENTE_AGENTE CCA, ORVEX_FIN.ESPECIE_COMISSAO EC",
          " WHERE EC.SEQUENCIAL_ESPECIE_COMISSAO = CCA.SEQUENCIAL_ESPECIE_COMISSAO",
          "   AND CCA.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO"});
  DS_ItemComissao.SetDataSet(&Q_ItemComissao);
  grdComissao->SetDataSource(&DS_ItemComissao);
  Q_ItemComissao.AfterOpen = [this](db::Dataset& d) { Q_ItemComissaoAfterOpen(d); };
  // The two grids of the pages show their queries.
  grdHistoricoReentrega->SetDataSource(&DS_HistoricoReentrega);
  grdHistoricoReentrega->AddColumn("ID_BOLETIM_OCORRENCIA_DEV", "Boletim", 70);
  grdHistoricoReentrega->AddColumn("DATA", "Data", 90);
  grdHistoricoReentrega->AddColumn("MOTIVO", "Motivo", 400);
  grdComissao->SetDataSource(&DS_ItemComissao);
  // The quoted aliases of the statement are the field names, so one text serves as both field and
  // title. Changing an alias without changing it here would leave its column without a field.
  for (const char* c : {"Data Criação", "Data Liberação", "Espécie", "Operação", "Documento", "Título Liberação"})
    grdComissao->AddColumn(c, c, 100);
  grdComissao->AddColumn("VALOR_BASE", "Valor Base", 100);
  grdComissao->AddColumn("ALIQUOTA_COMISSAO", "Aliquota (%)", 80);
  grdComissao->AddColumn("VALOR_COMISSAO", "Valor Comissão", 100);
  // A user without a permission row gets 0 through the outer NVL and is treated as not allowed.
  Linhas(Q_ValidaBotaoSolicitaCredito.SQL(),
         {"SELECT /*PRG#270*/ NVL(P.ATIVAR_CONTROLE_ANALI_CREDITO, 0) ATIVAR_CONTROLE_ANALI_CREDITO,",
          "       NVL((SELECT PAC.SOLICITAR_CREDITO FROM ORVEX_FIN.PERMISSAO_ANALISE_CREDITO PAC",
          "             WHERE PAC.USERNAME = USER), 0) SOLICITAR_CREDITO",
          "  FROM ORVEX_VEN.PARAMETROS P",
          " WHERE P.CODIGO_EMPRESA = :CODIGO_EMPRESA"});
  Linhas(Q_ItemDistribuicaoRede.SQL(), {"SELECT /*PRG#270*/ D.*", "  FROM ORVEX_VEN.ITEM_DISTRIBUICAO_PEDIDO D",
                                        " WHERE D.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO"});
  DS_ItemDistribuicaoRede.SetDataSet(&Q_ItemDistribuicaoRede);
  Linhas(Q_Categoria.SQL(),
         {"SELECT /*PRG#270*/ BLOQUEIO_POR_LIMITE, NECESSITA_APROVACAO, SUB_OPERACAO, GERAR_NOTA_REMESSA,",
          "       INFORMAR_QTDE_AUX_MOV_ESTOQUE, UTILIZA_COTA_ESTOQUE, PERMITE_DISTRIBUIR_PEDIDO",
          "  FROM ORVEX_VEN.CATEGORIA_PEDIDO",
          " WHERE SEQUENCIAL_CATEGORIA_PEDIDO = :SEQUENCIAL_CATEGORIA_PEDIDO"});
  // The category's settings are copied to members as soon as the query opens, whichever code opens
  // it.
  Q_Categoria.AfterOpen = [this](db::Dataset& d) { Q_CategoriaAfterOpen(d); };
  Linhas(Q_BuscaSituacao.SQL(), pedidos::SqlBuscaSituacao());
  // Deletes the order's items, not its header row, and commits in the same block, so a later
  // rollback cannot bring them back.
  Linhas(Q_ExcluirPedido.SQL(), {"BEGIN", "  DELETE FROM ORVEX_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO;",
                                 "  COMMIT;", "END;"});

  // Handlers.
  OnCloseQuery = [this](TObject* s, bool& c) { FormCloseQuery(s, c); };
  OnDestroy = [this](TObject* s) { FormDestroy(s); };
  PageControl1->OnChange = [this](TObject* s) { PageControl1Change(s); };
  tbObservacoesPrincipal->OnShow = [this](TObject* s) { tbObservacoesPrincipalShow(s); };
  // One handler serves the four buttons and tells them apart by the sender.
  for (TSpeedButton* b : {btnObsPedido, btnObsCorpoNota, btnObsExpedicao, btnObsFaturamento})
    b->OnClick = [this](TObject* s) { btnObsPedidoClick(s); };
  CheckBox1->OnClick = [this](TObject* s) { CheckBox1Click(s); };
  AdrockDBDateTimeEdit1->OnEnter = [this](TObject* s) { AdrockDBDateTimeEdit1Enter(s); };
  AdrockDBDateTimeEdit1->OnExit = [this](TObject* s) { AdrockDBDateTimeEdit1Exit(s); };
  AdrockDBDateTimeEdit1->OnChange = [this](TObject* s) { AdrockDBDateTimeEdit1PropertiesChange(s); };
  CriaControlesCabecalho();
  FirstTabField = DBEdit1;
  CriaCreditoPrecos();
  LigaCliente();
  CriaCortes();
  CriaLiberacaoPreco();
  CriaFechamento();
  CriaGravacaoItens();
}

TF_DigitacaoPedidoDetalhe::~TF_DigitacaoPedidoDetalhe() {
  FinishDestruction();
  // Cleared only when it points at this form, so closing one instance does not lose the pointer to
  // another.
  if (F_DigitacaoPedidoDetalhe == this) F_DigitacaoPedidoDetalhe = nullptr;
}

// Raises instead of returning null, so callers can use the reference without a test. The OnCommit
// handler checks the global itself and so does not raise when the list is gone.
TF_DigitacaoPedido& TF_DigitacaoPedidoDetalhe::Lista() const {
  if (!F_DigitacaoPedido) throw Exception("A lista de pedidos não está aberta.");
  return *F_DigitacaoPedido;
}

// This is the list's own table, not a copy: editing a field here edits the list's current row, and
// moving the list would change the order under the form.
db::Query& TF_DigitacaoPedidoDetalhe::Cabecalho() const { return Lista().MainTable; }

// Either pointer may be null. FormShow uses that to enable the agent edit while leaving its button
// to a separate rule.
void TF_DigitacaoPedidoDetalhe::AtivaCampo(TWinControl* edit, TControl* botao, bool habilita) {
  if (edit) {
    edit->SetEnabled(habilita);
    edit->SetColor(habilita ? clWindow : clMenu);
  }
  if (botao) botao->SetEnabled(habilita);
}

// ------------------------------------------------------------ create, show

void TF_DigitacaoPedidoDetalhe::FormCreate(TObject* sender) {
  // The flags are reset before the base creation runs, so code called from there finds defined
  // values.
  FConsultaRomaneio = false;
  FEdicaoDoRomaneio = false;
  v_gerado_automatico_ordem_transferencia = false;
  TF_DetailGrid5::FormCreate(sender);
  FirstTabField = DBEdit1;
  promocional_ate = especial_ate = financeiro_ate = 0;
  // The price release drives this hidden list; it lives as long as the form.
  liberacaoPreco = CriaListaLiberacaoPreco(this);
}

void TF_DigitacaoPedidoDetalhe::FormDestroy(TObject*) {
  if (!liberacaoPreco) return;
  // The form's address is taken first and the member cleared before the delete, so code that runs
  // during the deletion finds no list and a second call returns at once.
  TForm* lista = &liberacaoPreco->Formulario();
  liberacaoPreco = nullptr;
  delete lista;
}

void TF_DigitacaoPedidoDetalhe::FormShow(TObject* sender) {
  // Fetched before anything else, so showing the form without an open list raises before a control
  // is touched. The numbered steps below run in sequence, and later ones override what earlier
  // ones enabled.
  TF_DigitacaoPedido& lista = Lista();
  db::Query& cab = lista.MainTable;
  // The header's controls follow the list's row, the memos its observations.
  for (const Controle& c : kControles) {
    // Rows of the table that hold no data-bound control fail this cast and are skipped. The
    // binding is made at show time because the data sources belong to the list, not to this form.
    auto* a = dynamic_cast<TDataAwareControl*>(FindComponent(c.nome));
    if (!a) continue;
    a->SetDataSource(std::string(c.fonte) == "O" ? &lista.DS_Observacoes : &lista.DS_MainTable);
  }
  // 1.
  TF_DetailGrid5::FormShow(sender);
  // Observations live in a second dataset. When action 0 is reported, their pending edit is posted
  // too; otherwise the text in the memos would stay pending beside a saved order.
  OnCommit = [this](int acao) {
    if (acao != 0 || !F_DigitacaoPedido) return;
    if (F_DigitacaoPedido->Q_Observacoes.State() == db::dsEdit) F_DigitacaoPedido->Q_Observacoes.Post();
  };
  // 2.
  vProducaoSobEncomenda = Num(lista.Q_Empresa, "UTILIZA_PRODUCAO_ENCOMENDA") == 1;
  // 3.
  bool multiTabela = RetornaConfiguracao("MULTI_TABELA_APP_PEDIDO").AsString() == "1";
  // The price table columns are shown when several tables are in use. Automatic column width is
  // then switched off, so the grid does not squeeze the added columns.
  for (const char* f : {"NUMERO_TABELA", "DESCRICAO_TABELA"})
    if (TcxGridColumn* col = viewItens->ColumnByFieldName(f)) col->Visible = multiTabela;
  viewItens->OptionsViewColumnAutoWidth = !multiTabela;
  // 4.
  Q_Credito_Cliente.SQL().SetText(Q_CreditoCliente.SQL().Text());
  // 5.
  db::Query& obs = lista.Q_Observacoes;
  obs.Close();
  obs.ParamByName("SEQUENCIAL_PEDIDO").SetValue(Valor(cab, "SEQUENCIAL_PEDIDO"));
  obs.Open();
  // Put into edit at once so that the memos accept typing without a separate action.
  if (obs.State() != db::dsEdit) obs.Edit();
  // 6.
  ValidaIndiceDolar();
  // 7.
  vExigeInfPedidoCompraXML = 0;
  vExigeInfQtdeAuxiliar = 0;
  // Closing starts out allowed, with the save question; the validations and AtualizaEdicaoPedido
  // change these flags later.
  GravandoPedido = false;
  permiteFechar = true;
  exibeMensagem = true;
  // 8.
  bool variacao = Num(cab, "VARIACAO_UNIDADE_VENDIDA") == 1;
  lista.vExibirQtdeNegociadaMixProduto = variacao && Txt(cab, "TIPO_QTDE_NEGOCIADA") == "P";
  lista.vQtdeNegociadaPorItem = variacao && Txt(cab, "TIPO_QTDE_NEGOCIADA") == "I";
  // The state is read once for the steps below. A header that is merely being browsed makes both
  // values false, so neither the edit nor the insert branches run.
  bool insercao = cab.State() == db::dsInsert;
  bool edicao = cab.State() == db::dsEdit;
  // 9. The header's customer code, not the entity code the edit shows.
  if (!insercao) {
    db::Query q("Data_Base");
    Linhas(q.SQL(), {"Select c.uf from orvex_fin.cliente c", "where c.codigo_cliente = :p_codigo_cliente"});
    q.ParamByName("p_codigo_cliente").SetValue(Valor(cab, "CODIGO_CLIENTE"));
    q.Open();
    vUf_Cliente = q.IsEmpty() ? std::string() : q.Fields(0).AsString();
    // The export page is tied to the state code "EX". A new order skips this block because it has
    // no customer yet.
    Tab_Exp->SetTabVisible(vUf_Cliente == "EX");
  }
  // 10., 11.
  ConfiguraAbasCategoria();
  vUpdateItemPedido = UpdQ_Item_Pedido.ModifySQL().Text();
  // 12.
  bool corte = Num(lista.Q_Parametros, "CORTE_AUTOMATICO_PEDIDO") != 0;
  // The same setting governs the two buttons and the two menu entries, so the function is offered
  // in both places or in neither.
  for (TControl* c : std::initializer_list<TControl*>{btnListaCortesProdutos, btnCortarProdutoPedido}) {
    c->SetEnabled(corte);
    c->SetVisible(corte);
  }
  ListaCortes1->SetVisible(corte);
  CortarProduto1->SetVisible(corte);
  // 13.
  int corpo = static_cast<int>(Num(lista.Q_Parametros, "PED_EXIBIR_OBS_CORPO"));
  int faturamento = static_cast<int>(Num(lista.Q_Parametros, "PED_EXIBIR_OBS_FATURAMENTO"));
  gbObsCorpoNota->SetVisible(corpo == 1);
  gbObsFaturamento->SetVisible(faturamento == 1);
  // Two boxes are always counted and the optional ones add 0 or 1 each. With a width of 800, one
  // optional box gives 800 / 3 = 266 and both give 200. The settings have to be 0 or 1, as another
  // value would change the divisor without showing a box.
  int largura = pnObervacao->Width() / (corpo + faturamento + 2);
  int esquerda = 0;
  for (TGroupBox* g : {gbObsPedido, gbObsCorpoNota, gbObsExpedicao, gbObsFaturamento}) {
    g->SetWidth(largura);
    // Hidden boxes take no place in the row, so the next visible box moves up to where they would
    // have stood.
    if (g->Visible()) {
      g->SetLeft(esquerda);
      esquerda += largura;
    }
  }
  // 14.
  if (Num(lista.Q_Parametros, "ALTERA_COMISSAO_ITEM_PEDIDO") != 0)
    UpdQ_Item_Pedido.ModifySQL().SetText(Q_UpdateItemPedido.SQL().Text());
  else
    UpdQ_Item_Pedido.ModifySQL().SetText(vUpdateItemPedido);
  // 15.
  Variant empresa = Valor(cab, "CODIGO_EMPRESA");
  // These parameters are read for the company of the order, which need not be the one the user is
  // working in.
  vFiltroCategoriaVenda = RetornaCampo("ORVEX_VEN.PARAMETROS", "FILTRO_CATEGORIA_PEDIDO", "CODIGO_EMPRESA", "",
                                       empresa).AsInteger();
  vFiltro_digitacao_pedido =
      RetornaCampo("ORVEX_VEN.PARAMETROS", "FILTRO_DIGITACAO_PEDIDO", "CODIGO_EMPRESA", "", empresa).AsString();
  vCota_Estoque_Segmentar =
      RetornaCampo("ORVEX_VEN.PARAMETROS", "COTA_ESTOQUE_SEGMENTAR", "CODIGO_EMPRESA", "", empresa).AsString();
  // 16.
  Panel_EquipeVenda->SetVisible(vFiltro_digitacao_pedido == "E");
  // The team comes before the agent when orders are filtered by team. The focus is set only if the
  // field can take it, since focusing a hidden or disabled control raises.
  TWinControl* primeiro = Panel_EquipeVenda->Visible() ? dbEquipeVenda : DBEdit1;
  if (primeiro->CanFocus()) SetActiveControl(primeiro);
  // 17.
  limite_itens_pedido = RetornaConfiguracao("LIMITE_ITENS_PEDIDO").AsInteger();
  pnlNumeroReservado->SetVisible(false);
  vUtilizaReplicacaoDados = RetornaConfiguracao("UTILIZA_REPLICACAO_DADOS");
  // A missing setting is turned into 0, so later comparisons do not meet a null.
  if (vUtilizaReplicacaoDados.IsNull()) vUtilizaReplicacaoDados = Variant(0);
  vUtilizaLimiteCreditoRpl = Valor(lista.Q_Parametros, "UTILIZA_LIMITE_CREDITO_RPL");
  vcodClienteAntigo = Num(cab, "CODIGO_ENTIDADE_CLIENTE");
  // 18.
  pnlOrdem->SetVisible(lista.vGerarRomaneioPedido == 0);
  // 19.
  modifica_item = inseriu = false;
  // These flags start false and must be met before leaving the date field opens the item entry.
  // The return note and planned quantity start as met because they do not apply to an ordinary
  // order; the delivery date starts unmet for export layout 3.
  Agente_OK = Cliente_OK = Categoria_OK = TabelaPreco_OK = CondicaoPagamento_OK = EspeciePagamento_OK = Secao_OK =
      false;
  NotaDevolucao_Ok = QuantidadePrevista_OK = true;
  DataEntrega_OK = Num(lista.Q_Parametros, "LAYOUT_EXPORTACAO_DADOS") != 3;
  // 20.
  AtivaCampo(DBEdit3, btnCategoria, Txt(cab, "SITUACAO") != "F" && Nulo(cab, "SEQUENCIAL_PEDIDO_ORIGEM"));
  Panel_Secao->SetVisible(false);
  // 21.
  if (edicao) {
    // These steps need an order that already exists: discounts, the category's auxiliary quantity,
    // the reserved number and the customer's credit data.
    Visualiza_Descontos();
    vExigeInfQtdeAuxiliar = static_cast<int>(Num(cab, "INFORMAR_QTDE_AUX_MOV_ESTOQUE"));
    ConfiguraNumeroReservado();
    Q_Cliente.Close();
    // Q_Cliente searches by entity code, so it takes CODIGO_ENTIDADE_CLIENTE and not the
    // CODIGO_CLIENTE used by the other queries.
    Q_Cliente.ParamByName("CODIGO_ENTIDADE").SetValue(Valor(cab, "CODIGO_ENTIDADE_CLIENTE"));
    Q_Cliente.ParamByName("CODIGO_EMPRESA").SetValue(empresa);
    Q_Cliente.Open();
    lbLimitePedido->SetCaption(Txt(Q_Cliente, "TIPO_LIMITE_PEDIDO") == "D" ? "Limite p/ Dia" : "Limite p/ Pedido");
    ExibeCreditoRede();
  } else if (insercao) {
    // A new order has no discounts or third-party delivery to show yet, so both pages stay hidden.
    TabSheet1->SetTabVisible(false);
    tabRemessaContaOrdem->SetTabVisible(false);
  }
  // 22.
  AbreLocalEntregaCliente();
  // 23.
  vExecutouAtualizacaoLimiteCredCliente = false;
  AtualizaCreditoCliente();
  // 24.
  Q_Item_Pedido.Close();
  // FindParam lets the statement leave out one of these names. The type is set before the value,
  // so a null on a new order is still bound as a number.
  for (const char* p : {"SEQUENCIAL_PEDIDO", "CODIGO_INDICE", "CODIGO_EMPRESA"})
    if (db::Param* param = Q_Item_Pedido.Params().FindParam(p)) {
      param->SetDataType(db::FieldType::Float);
      param->SetValue(Valor(cab, p));
    }
  Q_Item_Pedido.Open();
  Q_Peso.Close();
  Q_Peso.ParamByName("SEQUENCIAL_PEDIDO").SetValue(Valor(cab, "SEQUENCIAL_PEDIDO"));
  Q_Peso.Open();
  sair = false;
  // 25.
  if (edicao) {
    // Asks whether the customer has at least one charge type allowed for this payment condition,
    // giving 0 or 1. For an open order with a charge type AtualizaEdicaoPedido later stores the
    // number of such types in the same member.
    db::Query q("Data_Base");
    Linhas(q.SQL(), {"SELECT /*PRG#270*/ E.ID_ESPECIE_COBRANCA, E.DESCRICAO",
                     "  FROM ORVEX_FIN.ESPECIE_COBRANCA E, ORVEX_FIN.ESPECIE_COBRANCA_CLIENTE EC",
                     " WHERE EC.ID_ESPECIE_COBRANCA = E.ID_ESPECIE_COBRANCA",
                     "   AND EC.CODIGO_CLIENTE = :CLIENTE",
                     "   AND ORVEX_FIN.PKG_ESPECIE_COBRANCA.ESPECIE_COBRANCA_PERMITIDA(E.ID_ESPECIE_COBRANCA,",
                     "       :SEQUENCIAL_CONDICAO_PAGAMENTO) = 1"});
    q.ParamByName("CLIENTE").SetValue(Valor(cab, "CODIGO_CLIENTE"));
    q.ParamByName("SEQUENCIAL_CONDICAO_PAGAMENTO").SetValue(Valor(cab, "SEQUENCIAL_CONDICAO_PAGAMENTO"));
    q.Open();
    especie_pagamento_cliente = q.IsEmpty() ? 0 : 1;
  }
  // 26.
  CheckBox1->SetChecked(!Nulo(cab, "DATA_ENTREGA"));
  // The box must already reflect the stored date: for an unticked box this call clears
  // DATA_ENTREGA, so running it earlier could erase the date of an existing order.
  HabilitaDataEntrega();
  // 27.
  btnHabilitaPedido->SetEnabled(Txt(cab, "SITUACAO_SINTEGRA") == "N");
  txtSituacaoConsultaSefaz->SetCaption(Txt(cab, "DESCRICAO_SITUACAO_SINTEGRA"));
  // 28.
  chkCobrarFrete->SetVisible(false);
  // The freight fields are hidden first and come back only if the company uses freight on orders
  // and the user's own record allows seeing it. A user without a record does not see them.
  lbValorFrete->SetVisible(false);
  dbValorFrete->SetVisible(false);
  if (Num(lista.Q_Parametros, "UTILIZA_FRETE_PEDIDO") == 1) {
    db::Query q("Data_Base");
    Linhas(q.SQL(), {" SELECT /*PRG#270*/ visualiza_frete_pedido ", "   FROM orvex_rh.funcionario ",
                     "  WHERE username = USER "});
    q.Open();
    bool ve = !q.IsEmpty() && q.Fields(0).AsInteger() == 1;
    chkCobrarFrete->SetVisible(ve);
    lbValorFrete->SetVisible(ve);
    dbValorFrete->SetVisible(ve);
  }
  // 29.
  Variant calculo = RetornaConfiguracao("CALCULO_FATURAMENTO");
  if (calculo.IsNull() || calculo.AsString() != "METODO_C") {
    // An order without a seal number accepts items. With one, it must have a shipment mode above
    // 0, not be invoiced and not be re-invoiced. So mode 2 on an order that is still pending
    // passes, and mode 0 does not.
    bool podeIncluir = Nulo(cab, "NUMERO_LACRE") ||
                       (Num(cab, "MODO_EMBARQUE") > 0 && Txt(cab, "SITUACAO_PED") != "Faturado" &&
                        Num(cab, "PEDIDO_REFATURADO") != 1);
    // A second veto for billing forms other than R: an invoiced or re-invoiced order refuses items
    // even when it has no seal number.
    if (RetornaConfiguracao("FORMA_FATURAMENTO").AsString() != "R" &&
        (Txt(cab, "CONDICAO_PEDIDO") == "FATURADO" || Num(cab, "PEDIDO_REFATURADO") == 1))
      podeIncluir = false;
    B_Adiciona->SetEnabled(podeIncluir);
    if (podeIncluir) B_Altera->SetEnabled(true);
    // Deleting has one more condition, that the current item has nothing shipped. With no items
    // the value reads as 0 and does not block.
    B_Exclui->SetEnabled(podeIncluir && Num(Q_Item_Pedido, "EXPEDIDO") <= 0);
  }
  // 30.
  {
    // Finds out whether the connected database user is tied to an agent. The answer decides the
    // agent filled in on a new order and whether it may be changed.
    db::Query q("Data_Base");
    Linhas(q.SQL(), {"select /*PRG#270*/ e.codigo_entidade, r.codigo_representante, r.tipo_agente, e.fantasia,",
                     "       r.venda_padrao",
                     "  from orvex_fin.representante r, orvex_ven.entidade e, orvex_rh.funcionario f",
                     " where r.id_entidade = e.id_entidade", "   and e.id_entidade = f.id_entidade",
                     "   and f.username = USER"});
    q.Open();
    vCodigoRepresentanteConectado = 0;
    vTipoRepresentante.clear();
    vRepresentanteDigitando = !q.IsEmpty();
    bool aberto = Txt(cab, "CONDICAO_PEDIDO") != "FATURADO" && Txt(cab, "CONDICAO_PEDIDO") != "CANCELADO" &&
                  Num(cab, "PEDIDO_REFATURADO") != 1;
    if (vRepresentanteDigitando) {
      // Despite its name this member holds the entity code; the representative code is used
      // separately below.
      vCodigoRepresentanteConectado = Num(q, "CODIGO_ENTIDADE");
      vTipoRepresentante = Txt(q, "TIPO_AGENTE");
      // A new order takes the agent of the user who is typing it, together with that agent's
      // default sale form. An existing order keeps the agent it was saved with.
      if (insercao) {
        cab.FieldByName("CODIGO_ENTIDADE_REPRESENTANTE").SetValue(Valor(q, "CODIGO_ENTIDADE"));
        cab.FieldByName("CODIGO_REPRESENTANTE").SetValue(Valor(q, "CODIGO_REPRESENTANTE"));
        cab.FieldByName("NOME_FANTASIA_REPRESENTANTE").SetValue(Valor(q, "FANTASIA"));
        cab.FieldByName("FORMA_PEDIDO").SetValue(Valor(q, "VENDA_PADRAO"));
        // The team is filled in only when it is empty, the company filters by team and the list
        // selects the column. FindField is tested because FieldByName would raise on a missing
        // one.
        if (Nulo(cab, "CODIGO_EQUIPE_VENDA") && vFiltro_digitacao_pedido == "E" && cab.FindField("CODIGO_EQUIPE_VENDA")) {
          std::string equipe = RetornaEquipeVendaUsuario(Num(q, "CODIGO_REPRESENTANTE"));
          cab.FieldByName("CODIGO_EQUIPE_VENDA").SetValue(equipe.empty() ? Variant::Null() : Variant(equipe));
          // Called by hand so that the team set by code goes through the same handling as one
          // typed by the user.
          dbEquipeVendaExit(dbEquipeVenda);
        }
      }
      if (vFiltro_digitacao_pedido == "E" && aberto) {
        // Agents of type S or G may enter orders for another agent; other types are held to their
        // own code.
        bool livre = vTipoRepresentante == "S" || vTipoRepresentante == "G";
        DBEdit1->SetReadOnly(!livre);
        DBEdit1->SetColor(livre ? clWindow : clMenu);
        btnAgente->SetEnabled(livre);
      }
    } else {
      if (insercao) {
        // A user who is not an agent starts with these fields empty and has to choose. Fields that
        // the list does not select are skipped.
        for (const char* f : {"CODIGO_ENTIDADE_REPRESENTANTE", "NOME_FANTASIA_REPRESENTANTE", "CODIGO_REPRESENTANTE",
                              "FORMA_PEDIDO"})
          if (db::Field* fld = cab.FindField(f)) fld->Clear();
      }
      if (aberto) {
        DBEdit1->SetReadOnly(false);
        DBEdit1->SetColor(clWindow);
        btnAgente->SetEnabled(true);
      }
    }
  }
  // 31.
  TabFretes->SetTabVisible(true);
  // Agent and customer are fixed once the order exists; B_NovoClick opens them again for the next
  // one.
  if (edicao) {
    AtivaCampo(DBEdit1, btnAgente, false);
    AtivaCampo(DBEdit4, btnCliente, false);
  } else if (insercao) {
    // The button is left out here because its rule follows. This enables the edit but does not
    // undo the read-only state from step 30, so a restricted agent still cannot type another code.
    AtivaCampo(DBEdit1, nullptr, true);
    AtivaCampo(DBEdit4, btnCliente, true);
    // Blocked only for an agent in a company that filters by team, unless the agent's type is S or
    // G.
    btnAgente->SetEnabled(!(vFiltro_digitacao_pedido == "E" && vRepresentanteDigitando) ||
                          vTipoRepresentante == "S" || vTipoRepresentante == "G");
  }
  // 32.
  B_Altera->SetEnabled(true);
  // The group and its controls are switched off first; MostraPainelBoletim then decides with a
  // known starting state.
  gbAdicionaItensBO->SetVisible(false);
  HabilitaControles(gbAdicionaItensBO, false);
  MostraPainelBoletim();
  IncluirProdutoBoletim1->SetVisible(false);
  IncluirProdutoComposicao1->SetVisible(false);
  if (TcxGridColumn* col = viewItens->ColumnByFieldName("QUANTIDADE_EXPEDIDO")) col->Visible = false;
  // 33.
  try {
    // If the question cannot be answered the group is hidden and the form goes on opening.
    gbConsultaSefaz->SetVisible(ativaConsultaSEFAZ(Num(cab, "SEQUENCIAL_CATEGORIA_PEDIDO")));
  } catch (...) {
    gbConsultaSefaz->SetVisible(false);
  }
  // 34.
  AjustaPainelSituacaoCliente();
  Q_Item_Pedido.First();
  v_codigo_pais_empresa = RetornaConfiguracao("CODIGO_PAIS_EMPRESA").AsFloat();
  v_total_itens_nota = RetornaConfiguracao("TOTAL_ITENS_NOTA").AsFloat();
  // 35.
  bool devolucao = edicao && !Nulo(cab, "NOTA_DEVOLUCAO");
  // The return note panel belongs to an existing order that has such a note, and the flag is then
  // unmet until the note is dealt with.
  pnlNotaDevolucao->SetVisible(devolucao);
  NotaDevolucao_Ok = !devolucao;
  // 36.
  {
    // Looks for a transfer order that points back at this order; finding one means the order was
    // generated by that process.
    db::Query q("Data_Base");
    Linhas(q.SQL(), {" select 1 existe ", "   from orvex_pcp.ordem_transferencia o ",
                     "  where o.transf_sequencial_pedido = :sequencial_pedido"});
    q.ParamByName("sequencial_pedido").SetValue(Valor(cab, "SEQUENCIAL_PEDIDO"));
    q.Open();
    v_gerado_automatico_ordem_transferencia = !q.IsEmpty();
  }
  // Everything but the exit button is disabled. The flag has to be set before AtualizaEdicaoPedido
  // runs further down, since that method would otherwise enable the controls of an open order
  // again.
  if (v_gerado_automatico_ordem_transferencia) {
    HabilitaControles(this, false);
    B_Sair->SetEnabled(true);
    MessageDlg("Pedido Gerado Automaticamente através do processo de Ordem de Transferência. Somente é permitido "
               "visualizar os dados",
               MsgDlgType::Information, mbOK);
  }
  // 37., 38.
  AtualizaBotaoFechar();
  vPERMITE_LIBERAR_PRECO_VENDA =
      RetornaCampo("ORVEX_RH.FUNCIONARIO", "NVL(PERMITE_LIBERAR_PRECO_VENDA,0)", "USERNAME", "", Variant(RetornaUsuario()))
          .AsInteger() == 1;
  // 39.
  for (const char* n : {"cxGridItensDBTVNumeroItens", "cxGridItensDBTVPRECO_MINIMO"})
    if (TcxGridColumn* col = viewItens->ColumnByName(n)) col->Visible = Num(cab, "VARIACAO_UNIDADE_VENDIDA") > 0;
  // 40., 41.
  btnLiberarPrecoVenda->SetEnabled(B_FecharPedido->Caption() == "&Fechar" && Nulo(cab, "SEQUENCIAL_PEDIDO_ORIGEM"));
  // The release is usable while the close button reads "&Fechar", so that caption acts as the
  // state and must match the text set in AtualizaEdicaoPedido. Visibility depends on the user's
  // permission alone.
  btnLiberarPrecoVenda->SetVisible(vPERMITE_LIBERAR_PRECO_VENDA);
  CalculaPrecoMinimoItens();
  // 42.
  ckbDistribuicaoRede->SetChecked(Num(cab, "DISTRIBUICAO_REDE") == 1);
  ckbDistribuirPedidoFilho->SetChecked(Num(cab, "DISTRIBUIR_PEDIDO_FILHO") == 1);
  // Either way of dividing the order uses the same table and page, so one flag is enough to load
  // it.
  if (Num(cab, "DISTRIBUICAO_REDE") == 1 || Num(cab, "DISTRIBUIR_PEDIDO_FILHO") == 1) {
    Q_ItemDistribuicaoRede.Close();
    Q_ItemDistribuicaoRede.ParamByName("SEQUENCIAL_PEDIDO").SetValue(Valor(cab, "SEQUENCIAL_PEDIDO"));
    Q_ItemDistribuicaoRede.Open();
    tabDistribuicaoRede->SetTabVisible(true);
  } else {
    tabDistribuicaoRede->SetTabVisible(false);
  }
  // 43.
  AtualizaEdicaoPedido();
  // Runs after AtualizaEdicaoPedido, whose broad enabling and disabling replaces much of what was
  // set above. Rules that must win over it have to come after this point, as the charge type and
  // customer order rules do.
  atualizaCorSituacaoPedido();
  BuscaModalidadeFretePadrao();
  // 44.
  dblkModalidadeFreteCloseUp(nullptr);
  AjustaPaineisCabecalho();
  // 45.
  Q_ValidaBotaoSolicitaCredito.Close();
  Q_ValidaBotaoSolicitaCredito.ParamByName("codigo_empresa").SetValue(RetornaEmpresa());
  Q_ValidaBotaoSolicitaCredito.Open();
  B_SolicitaCredito->ShowHint = true;
  B_SolicitaCredito->SetVisible(Num(Q_ValidaBotaoSolicitaCredito, "ATIVAR_CONTROLE_ANALI_CREDITO") == 1);
  // A user without permission still sees the button, disabled, and its hint says why.
  bool solicita = Num(Q_ValidaBotaoSolicitaCredito, "SOLICITAR_CREDITO") == 1;
  B_SolicitaCredito->SetEnabled(solicita);
  B_SolicitaCredito->SetHint(solicita ? "Criar Solicitação de Crédito"
                                      : "Você não possui permissão para Solicitar Crédito!");
  // 46.
  if (Num(lista.Q_Parametros, "BUSCA_ESPECIE_COBRANCA_VENDA") == 1) AtivaCampo(DBEdit11, btnEspecieCobranca, false);
  // 47.
  if (PermiteAlterarPedidoCliente()) {
    // Overrides the general locking, so the customer's order number can be completed on an order
    // that is otherwise closed to changes.
    DBEdit12->SetReadOnly(false);
    DBEdit12->SetEnabled(true);
  }
  // 48.
  if (Tab_LocalEntrega->TabVisible()) PageControl1->SetActivePage(Tab_LocalEntrega);
  PageControl1->SetActivePage(Tab_Produto);
  // 49.
  pnlSituacaoPagamento->SetVisible(Txt(cab, "TIPO_ESPECIE_COBRANCA") == "CT");
  // Repeated because the card row has just been shown or hidden, which changes the height of the
  // group and the place of the one below it.
  AjustaPainelSituacaoCliente();
  vValidarCotaEstoqueComercial = Num(cab, "UTILIZA_COTA_ESTOQUE") == 1;
  // 50.
  pcEntrega->SetActivePage(TbS_Local);
  TbS_HistoricoReentrega->SetTabVisible(false);
  // The history page appears only when a redelivery has records to show; its grid is enabled again
  // in case the whole form was disabled.
  if (Num(cab, "REENTREGA") == 1) {
    Q_HistoricoReentrega.Close();
    Q_HistoricoReentrega.Open();
    if (!Q_HistoricoReentrega.IsEmpty()) {
      TbS_HistoricoReentrega->SetTabVisible(true);
      grdHistoricoReentrega->SetEnabled(true);
    }
  }
  // 51.
  HabilitaObservacoesPedidoFilho();
  // Enabled again at the end because the general locking may have reached them. They only lead to
  // the observations page and change no data.
  for (TSpeedButton* b : {btnObsPedido, btnObsCorpoNota, btnObsExpedicao, btnObsFaturamento}) b->SetEnabled(true);
  // Opened for viewing only (the list's visualizaPedido).
  if (PedidoSomenteVisualizacao()) {
    B_Sair->SetEnabled(true);
    // The menu entries are separate from the buttons and are switched off here so that they offer
    // no way round the viewing mode.
    for (TMenuItem* m : {Novo1, Grava1, Adiciona1, Exclui1}) m->SetEnabled(false);
  }
  // Must stay last: the steps above write defaults into a new order, and a snapshot taken before
  // them would make an untouched order look changed.
  LembraNovoPedido();
}

// Turns the header and the observations into a list of texts that can be compared directly. A null
// field is written "NAME null" and an empty one "NAME=", so the two are not confused. A closed
// dataset adds nothing.
std::vector<std::string> TF_DigitacaoPedidoDetalhe::RetratoNovoPedido() {
  std::vector<std::string> retrato;
  for (db::Dataset* d : {static_cast<db::Dataset*>(&Cabecalho()), static_cast<db::Dataset*>(&Lista().Q_Observacoes)}) {
    if (!d->Active()) continue;
    for (int i = 0; i < d->FieldCount(); ++i) {
      db::Field& f = d->Fields(i);
      retrato.push_back(f.FieldName() + (f.IsNull() ? std::string(" null") : "=" + f.AsString()));
    }
  }
  return retrato;
}

// The snapshot exists only for a header being inserted. For other orders it is left empty, which
// NovoPedidoIntocado reads as "not a new order".
void TF_DigitacaoPedidoDetalhe::LembraNovoPedido() {
  novoPedidoPreparado_.clear();
  if (Cabecalho().State() == db::dsInsert) novoPedidoPreparado_ = RetratoNovoPedido();
}

// Tells whether a new order can be dropped without asking. The quick refusals come first: no
// snapshot, no longer inserting, pending updates, items present or text still in the focused
// control. Then the fields are compared with the snapshot, so a value typed and put back counts as
// untouched.
bool TF_DigitacaoPedidoDetalhe::NovoPedidoIntocado() {
  db::Query& cab = Cabecalho();
  if (novoPedidoPreparado_.empty() || cab.State() != db::dsInsert || cab.UpdatesPending()) return false;
  if (Q_Item_Pedido.Active() && !Q_Item_Pedido.IsEmpty()) return false;
  // Text typed into the focused control that has not reached its field yet.
  if (auto* a = dynamic_cast<TDataAwareControl*>(ActiveControl()); a && a->DataLink().IsModified()) return false;
  return RetratoNovoPedido() == novoPedidoPreparado_;
}

// A child order has no children of its own, and a parent must carry one of the two distribution
// flags. The database is asked only when both conditions hold.
bool TF_DigitacaoPedidoDetalhe::PossuiPedidosFilhos() {
  db::Query& cab = Cabecalho();
  if (!Nulo(cab, "SEQUENCIAL_PEDIDO_ORIGEM")) return false;
  if (Num(cab, "DISTRIBUICAO_REDE") != 1 && Num(cab, "DISTRIBUIR_PEDIDO_FILHO") != 1) return false;
  db::Query q("Data_Base");
  Linhas(q.SQL(), {"SELECT /*PRG#270*/ 1 FROM ORVEX_VEN.PEDIDO P", " WHERE P.SEQUENCIAL_PEDIDO_ORIGEM = :SEQUENCIAL_PEDIDO"});
  q.ParamByName("SEQUENCIAL_PEDIDO").SetValue(Valor(cab, "SEQUENCIAL_PEDIDO"));
  q.Open();
  return !q.IsEmpty();
}

void TF_DigitacaoPedidoDetalhe::HabilitaCondicaoPagamento(bool habilita) {
  AtivaCampo(DBEdit6, btnCondicaoPagamento, habilita);
}

// --------------------------------------------------------------- activation

void TF_DigitacaoPedidoDetalhe::FormActivate(TObject* sender) {
  TF_DetailGrid5::FormActivate(sender);
  db::Query& cab = Cabecalho();
  // Nothing is checked on a new order, nor when the company's setting looks up the charge type by
  // itself.
  if (cab.State() == db::dsInsert) return;
  if (Num(Lista().Q_Parametros, "BUSCA_ESPECIE_COBRANCA_VENDA") != 0) return;
  double especie = StrToFloat(DBEdit11->Text());
  // The header's customer and agent codes: the edits show entity codes.
  db::Query q("Data_Base");
  // If the customer has a list of charge types, that list alone decides; otherwise the agent's
  // list is used. A customer with types 1 and 2 is refused type 3 even if the agent is allowed it.
  Linhas(q.SQL(), {"SELECT * FROM orvex_fin.ESPECIE_COBRANCA_CLIENTE", "WHERE CODIGO_CLIENTE = :CLIENTE"});
  q.ParamByName("CLIENTE").SetValue(Valor(cab, "CODIGO_CLIENTE"));
  q.Open();
  db::Query v("Data_Base");
  if (!q.IsEmpty()) {
    Linhas(v.SQL(), {"SELECT /*PRG# 0263*/ * FROM orvex_fin.ESPECIE_COBRANCA_CLIENTE",
                     " WHERE ID_ESPECIE_COBRANCA = :ID_ESPECIE_COBRANCA", "   AND CODIGO_CLIENTE = :CLIENTE"});
    v.ParamByName("CLIENTE").SetValue(Valor(cab, "CODIGO_CLIENTE"));
  } else {
    Linhas(v.SQL(), {"SELECT * FROM orvex_fin.ESPECIE_COBRANCA_REPRES", "WHERE ID_ESPECIE_COBRANCA = :ID_ESPECIE_COBRANCA",
                     "AND CODIGO_REPRESENTANTE = :CODIGO_REPRESENTANTE"});
    v.ParamByName("CODIGO_REPRESENTANTE").SetValue(Valor(cab, "CODIGO_REPRESENTANTE"));
  }
  v.ParamByName("ID_ESPECIE_COBRANCA").SetValue(Variant(especie));
  v.Open();
  if (!v.IsEmpty()) return;
  MessageDlg("Essa Espécie Cobrança não é autorizada para este Cliente!", MsgDlgType::Error, mbOK);
  // The field may have been locked, so it is opened and focused before the abort; otherwise the
  // user would be told of the problem with no way to correct it.
  DBEdit11->SetEnabled(true);
  DBEdit11->SetColor(clWhite);
  btnEspecieCobranca->SetEnabled(true);
  if (DBEdit11->CanFocus()) DBEdit11->SetFocus();
  Abort();
}

// ------------------------------------------------------- save, new, leave

bool TF_DigitacaoPedidoDetalhe::PerguntaFecharPedido() {
  // An order already in a loading list is not offered for closing. The result tells whether the
  // order was closed; the payment link step runs before the closing itself.
  if (!Nulo(Cabecalho(), "SEQUENCIAL_ROMANEIO")) return false;
  if (MessageDlg("Fechar o pedido?", MsgDlgType::Confirmation, mbYesNo) != mrYes) return false;
  GeraSuperLinkCartao();
  FechaPedido();
  return true;
}

void TF_DigitacaoPedidoDetalhe::B_GravaClick(TObject* sender) {
  // A distribution line still being edited is posted first, so the values typed in the grid are
  // not left out of the save.
  if (Q_ItemDistribuicaoRede.State() == db::dsEdit) Q_ItemDistribuicaoRede.Post();
  GravandoPedido = true;
  // The validations stop the save by raising, so they stand before the closing question and the
  // base save. Once saved, the form closes, which goes through FormCloseQuery and FormClose as
  // well.
  ValidaValorMinimoPedido();
  ValidaPedidoCliente();
  ValidaFecharAutomatico();
  PerguntaFecharPedido();
  TF_DetailGrid5::B_GravaClick(sender);
  Close();
  GravandoPedido = false;
}

void TF_DigitacaoPedidoDetalhe::B_NovoClick(TObject* sender) {
  // Both fields were locked if an existing order was open, and the next order needs them.
  AtivaCampo(DBEdit1, btnAgente, true);
  AtivaCampo(DBEdit4, btnCliente, true);
  GravandoPedido = true;
  ValidaValorMinimoPedido();
  ValidaPedidoCliente();
  TF_DigitacaoPedido& lista = Lista();
  lista.altera = false;
  // Moves to the field where the next order starts: the agent when filtering by region, otherwise
  // the team. With the team panel hidden it cannot take the focus and nothing moves.
  TWinControl* foco = vFiltro_digitacao_pedido == "R" ? DBEdit1 : dbEquipeVenda;
  if (foco->CanFocus()) foco->SetFocus();
  // Set for the duration of the save according to whether the current order has items, and put
  // back to 1 once the new order has started.
  realiza_consulta = Q_Item_Pedido.IsEmpty() ? 1 : 0;
  AtualizaBotaoFechar();
  ValidaFecharAutomatico();
  PerguntaFecharPedido();
  TF_DetailGrid5::B_NovoClick(sender);
  realiza_consulta = 1;
  GravandoPedido = false;
  // Set after the base step, so the list sees a new order only when the previous one was handled
  // without an error.
  lista.novo = true;
  lista.altera = false;
  vExecutouAtualizacaoLimiteCredCliente = false;
}

void TF_DigitacaoPedidoDetalhe::B_SairClick(TObject* sender) {
  if (PedidoFilhoDistribuicao()) {
    // For a child order the observations stay editable while the rest is locked, so their pending
    // text is posted before leaving.
    db::Query& obs = Lista().Q_Observacoes;
    if (obs.State() == db::dsInsert || obs.State() == db::dsEdit) obs.Post();
  }
  GravandoPedido = false;
  sair = true;
  TF_DetailGrid5::B_SairClick(sender);
}

void TF_DigitacaoPedidoDetalhe::FormCloseQuery(TObject*, bool& canClose) {
  // These flags tell the field handlers that the form is being left; the validations reset them
  // when they refuse.
  sair = true;
  GravandoPedido = true;
  // A closed order is not validated again: it can be left as long as permiteFechar was not
  // cleared.
  if (Num(Cabecalho(), "FECHADO") == 1) {
    canClose = permiteFechar;
    return;
  }
  try {
    // Only an abort, raised after the user has been told, means "stay". Other exceptions pass
    // through to the caller.
    ValidaValorMinimoPedido();
    ValidaPedidoCliente();
  } catch (const EAbort&) {
    canClose = false;
  }
}

void TF_DigitacaoPedidoDetalhe::FormClose(TObject* sender, TCloseAction& action) {
  // A refused save or a cancelled question keeps the form open on what was
  // typed: the clerk goes on typing, not leaving.
  bool fica = false;
  // False for orders that are closed, invoiced or cancelled, unless AtualizaEdicaoPedido set it
  // again; the base form's handling and its question are then skipped.
  if (exibeMensagem) {
    // A new order nobody typed into holds only its defaults: nothing to ask.
    if (NovoPedidoIntocado()) {
      // Drops the pending insert, so no empty order is left behind in the list's table.
      Cancela();
    } else {
      try {
        TF_DetailGrid5::FormClose(sender, action);
      } catch (...) {
        // The flags set on the way out are undone before raising again, so the fields behave
        // normally while the user goes on.
        GravandoPedido = sair = false;
        throw;
      }
      fica = action == caNone;
    }
  }
  ValidaFecharAutomatico();
  sair = true;
  AtivaCampo(DBEdit1, btnAgente, true);
  AtivaCampo(DBEdit4, btnCliente, true);
  // The leaving flag was set just above for the normal path; with the form staying open it has to
  // be taken back.
  if (fica) GravandoPedido = sair = false;
}

void TF_DigitacaoPedidoDetalhe::ValidaPedidoCliente() {
  // Applies when the customer demands its order number and the order already has items; an empty
  // order can be left without it.
  if (vExigeInfPedidoCompraXML != 1 || Q_Item_Pedido.IsEmpty()) return;
  // The typed text reaches the field first.
  if (DBEdit12->Focused()) SelectNext(DBEdit12, true, true);
  DBEdit12->DataLink().UpdateRecord();
  std::string pedido = Txt(Cabecalho(), "PEDIDO_CLIENTE");
  // "S/N" is treated like an empty text: "4500" passes, while "" and "S/N" are refused.
  if (!pedido.empty() && pedido != "S/N") {
    sair = true;
    permiteFechar = true;
    return;
  }
  MessageDlg("Atenção! É obrigatório informar o Pedido Cliente na aba entrega! Por Favor verifique!",
             MsgDlgType::Error, mbOK);
  // The three flags are cleared before the abort, so the form knows it is not leaving.
  // FormCloseQuery turns that abort into a refusal to close.
  GravandoPedido = sair = permiteFechar = false;
  Abort();
}

bool TF_DigitacaoPedidoDetalhe::alterarPedido() {
  // Refuses a child order and one that is closed, invoiced, re-invoiced or sealed. Of the rest, a
  // cancelled order can be changed only if it has child orders, and that question reaches the
  // database just in this case.
  db::Query& cab = Cabecalho();
  if (!Nulo(cab, "SEQUENCIAL_PEDIDO_ORIGEM") || Num(cab, "FECHADO") == 1 || Txt(cab, "SITUACAO_PED") == "Faturado" ||
      Num(cab, "PEDIDO_REFATURADO") == 1 || Txt(cab, "CONDICAO_PEDIDO") == "FATURADO" || !Nulo(cab, "NUMERO_LACRE"))
    return false;
  return Txt(cab, "CONDICAO_PEDIDO") != "CANCELADO" || PossuiPedidosFilhos();
}

// ------------------------------------------------------------ delivery date

void TF_DigitacaoPedidoDetalhe::HabilitaDataEntrega() {
  bool marcado = CheckBox1->Checked();
  AdrockDBDateTimeEdit1->SetEnabled(marcado);
  if (marcado) {
    AdrockDBDateTimeEdit1->SetColor(clWindow);
  } else {
    db::Query& cab = Cabecalho();
    // The field is cleared only when the header can be written and a date is there, so unticking
    // an already empty date does not mark the order as changed.
    if ((cab.State() == db::dsEdit || cab.State() == db::dsInsert) && !Nulo(cab, "DATA_ENTREGA"))
      cab.FieldByName("DATA_ENTREGA").Clear();
    AdrockDBDateTimeEdit1->SetColor(clMenu);
  }
}

void TF_DigitacaoPedidoDetalhe::CheckBox1Click(TObject*) {
  HabilitaDataEntrega();
  // The credit figures are worked out again because the date may just have been cleared or made
  // available.
  AtualizaCreditoCliente();
}

void TF_DigitacaoPedidoDetalhe::AdrockDBDateTimeEdit1Enter(TObject*) {
  // Covers the case where the focus arrives although the box is unticked: the edit is locked again
  // and a leftover date is removed.
  if (CheckBox1->Checked()) return;
  AdrockDBDateTimeEdit1->SetEnabled(false);
  db::Query& cab = Cabecalho();
  if (cab.State() == db::dsEdit || cab.State() == db::dsInsert) cab.FieldByName("DATA_ENTREGA").Clear();
}

void TF_DigitacaoPedidoDetalhe::AdrockDBDateTimeEdit1Exit(TObject*) {
  AtualizaCreditoCliente();
  db::Query& cab = Cabecalho();
  // The date is the last condition tested here. On a new order, once the listed header fields have
  // been accepted, leaving this field goes straight to adding items as if the button had been
  // pressed.
  DataEntrega_OK = !Nulo(cab, "DATA_ENTREGA");
  if (cab.State() == db::dsInsert && Agente_OK && Cliente_OK && Categoria_OK && DataEntrega_OK && TabelaPreco_OK &&
      CondicaoPagamento_OK && EspeciePagamento_OK && NotaDevolucao_Ok && QuantidadePrevista_OK)
    B_Adiciona->Click();
}

void TF_DigitacaoPedidoDetalhe::AdrockDBDateTimeEdit1PropertiesChange(TObject*) {
  db::Query& cab = Cabecalho();
  // Acts only on a child order whose close button is disabled, the state AtualizaEdicaoPedido
  // leaves such orders in. There a changed date is saved at once.
  if (Nulo(cab, "SEQUENCIAL_PEDIDO_ORIGEM") || B_FecharPedido->Enabled()) return;
  if (!RegistroAlterado(&cab)) return;
  // The typed date is pushed into the field before saving, since the control has not been left
  // yet. The header then returns to edit, so a further change is accepted.
  AdrockDBDateTimeEdit1->DataLink().UpdateRecord();
  Grava();
  if (cab.State() != db::dsEdit) cab.Edit();
}

// ------------------------------------------------- pages and observations

void TF_DigitacaoPedidoDetalhe::PageControl1Change(TObject*) {
  // Moves the focus off the field being typed in, so its exit handling runs before the new page is
  // prepared.
  if (PageControl1->CanFocus()) PageControl1->SetFocus();
  db::Query& cab = Cabecalho();
  // Once there is an invoice date, the order and invoice body observations can no longer be
  // changed; the shipping and billing ones are not touched here.
  bool semFatura = Nulo(cab, "DATA_FATURAMENTO");
  DBMemo5->SetEnabled(semFatura);
  DBMemo2->SetEnabled(semFatura);
  if (PageControl1->ActivePage() == tabDistribuicaoRede) {
    // Division into child orders works with deliveries and the network distribution with
    // destinations, so one of the two buttons is shown.
    const bool filho = Num(cab, "DISTRIBUIR_PEDIDO_FILHO") == 1;
    btnEntregas->SetVisible(filho);
    btnDestinos->SetVisible(!filho);
    MontaGradeDistribuicao();
  } else if (PageControl1->ActivePage() == tabComissao) {
    // Read again at each visit to the page, so commission entries made meanwhile appear.
    Q_ItemComissao.Close();
    Q_ItemComissao.ParamByName("SEQUENCIAL_PEDIDO").SetValue(Valor(Q_Item_Pedido, "SEQUENCIAL_PEDIDO"));
    Q_ItemComissao.Open();
  }
  // Comes last because, for a child order, it opens again the memos locked above.
  HabilitaObservacoesPedidoFilho();
}

void TF_DigitacaoPedidoDetalhe::tbObservacoesPrincipalShow(TObject*) {
  // Links each inner page with the box below the pages that shows the same observation, so both
  // follow the same visibility and locking.
  struct Par {
    TTabSheet* pagina;
    TGroupBox* caixa;
    TDBMemo* interno;
    TDBMemo* externo;
  } pares[] = {{tbObsPedido, gbObsPedido, mmObsPedido, DBMemo5},
               {tbObsExpedicao, gbObsExpedicao, mmObsExpedicao, DBMemo1},
               {tbObsCorpoNota, gbObsCorpoNota, mmObsCorpoNota, DBMemo2},
               {tbObsFaturamento, gbObsFaturamento, mmObsFaturamento, DBMemo3}};
  for (const Par& p : pares) {
    p.pagina->SetTabVisible(p.caixa->Visible());
    p.interno->SetEnabled(p.externo->Enabled());
  }
  bool semFatura = Nulo(Cabecalho(), "DATA_FATURAMENTO");
  // Overrides what was copied from the outer memos: the invoice date decides for these two.
  mmObsPedido->SetEnabled(semFatura);
  mmObsCorpoNota->SetEnabled(semFatura);
  for (const Par& p : pares)
    if (p.pagina->TabVisible()) {
      // The first visible page is opened, since the one left active last time may now be hidden.
      pcObservacoes->SetActivePage(p.pagina);
      break;
    }
}

void TF_DigitacaoPedidoDetalhe::btnObsPedidoClick(TObject* sender) {
  auto* botao = dynamic_cast<TSpeedButton*>(sender);
  if (!botao) return;
  PageControl1->SetActivePage(tbObservacoesPrincipal);
  // Called directly so that the memos are locked or opened for this order before the inner page is
  // shown.
  PageControl1Change(PageControl1);
  // The last branch takes in whatever button is not one of the first three, so a fifth button on
  // this handler would open the billing page.
  TTabSheet* pagina = botao == btnObsPedido      ? tbObsPedido
                      : botao == btnObsCorpoNota ? tbObsCorpoNota
                      : botao == btnObsExpedicao ? tbObsExpedicao
                                                 : tbObsFaturamento;
  pcObservacoes->SetActivePage(pagina);
}

void TF_DigitacaoPedidoDetalhe::Q_CategoriaAfterOpen(db::Dataset& d) {
  // The auxiliary quantity is demanded only under billing method "METODO_M"; with another method,
  // or no category found, it is 0.
  vExigeInfQtdeAuxiliar = !d.IsEmpty() && Lista().vCalculoFaturamento == "METODO_M"
                              ? static_cast<int>(Num(d, "INFORMAR_QTDE_AUX_MOV_ESTOQUE"))
                              : 0;
  vValidarCotaEstoqueComercial = Num(d, "UTILIZA_COTA_ESTOQUE") == 1;
  AtualizaPainelPedidoFilho();
}

void TF_DigitacaoPedidoDetalhe::Q_HistoricoReentregaBeforeOpen(db::Dataset&) {
  Q_HistoricoReentrega.ParamByName("SEQUENCIAL_PEDIDO").SetValue(Valor(Cabecalho(), "SEQUENCIAL_PEDIDO"));
}

// The base and the rate keep their names for the formats; the page shows
// them by their titles.
void TF_DigitacaoPedidoDetalhe::Q_ItemComissaoAfterOpen(db::Dataset& dataset) {
  // FindField lets a column be absent from the query without raising.
  for (const char* campo : {"VALOR_BASE", "ALIQUOTA_COMISSAO", "VALOR_COMISSAO"})
    if (db::Field* f = dataset.FindField(campo)) f->DisplayFormat = "###,###0.00";
  for (auto [campo, titulo] : {std::pair{"VALOR_BASE", "Valor Base"}, std::pair{"ALIQUOTA_COMISSAO", "Aliquota (%)"}})
    if (db::Field* f = dataset.FindField(campo)) f->DisplayLabel = titulo;
}

void TF_DigitacaoPedidoDetalhe::AjustaPainelSituacaoCliente() {
  // The refresh panel stands beside the request button: the row keeps its
  // height while either is shown.
  pnlVencimentos->SetHeight(B_SolicitaCredito->Visible() || pnlAtualizaLimiteCredito->Visible()
                                ? 35
                                : 35 - B_SolicitaCredito->Height());
  // Fixed again because the height of this part does not depend on which of the other rows are
  // shown.
  pnlSituacao->SetHeight(116);
  // The base height grows with the visible rows: 168 + 20 for the card row + 35 for the credit row
  // gives 223, and 203 without the card row. The tax office group is then placed right below.
  int altura = 168;
  if (pnlSituacaoPagamento->Visible()) altura += pnlSituacaoPagamento->Height();
  if (pnlVencimentos->Visible()) altura += pnlVencimentos->Height();
  gbSituacaoCliente->SetHeight(altura);
  gbConsultaSefaz->SetTop(gbSituacaoCliente->Top() + gbSituacaoCliente->Height());
}

// ------------------------------------------------------------------ status

void TF_DigitacaoPedidoDetalhe::atualizaSituacao() {
  db::Query& cab = Cabecalho();
  Q_BuscaSituacao.Close();
  Q_BuscaSituacao.ParamByName("SEQUENCIAL_PEDIDO").SetValue(Valor(cab, "SEQUENCIAL_PEDIDO"));
  Q_BuscaSituacao.Open();
  // The fresh situation is written to the header only while it is being edited or inserted,
  // because assigning a field in another state would raise. The colour and the locks below are
  // taken from the header.
  if (cab.State() == db::dsEdit || cab.State() == db::dsInsert) {
    cab.FieldByName("SITUACAO_PED").SetValue(Valor(Q_BuscaSituacao, "SITUACAO_PED"));
    cab.FieldByName("CONDICAO_PEDIDO").SetValue(Valor(Q_BuscaSituacao, "CONDICAO_PEDIDO"));
  }
  atualizaCorSituacaoPedido();
  AtualizaEdicaoPedido();
}

void TF_DigitacaoPedidoDetalhe::atualizaCorSituacaoPedido() {
  // The present colour is passed as the fallback, so an unknown situation leaves it unchanged.
  txtSituacaoPedido->SetColor(CorSituacaoPedido(Txt(Cabecalho(), "SITUACAO_PED"), txtSituacaoPedido->Color()));
}

void TF_DigitacaoPedidoDetalhe::AtualizaEdicaoPedido() {
  try {
    db::Query& cab = Cabecalho();
    TF_DigitacaoPedido& lista = Lista();
    std::string condicao = Txt(cab, "CONDICAO_PEDIDO");
    bool filho = !Nulo(cab, "SEQUENCIAL_PEDIDO_ORIGEM");
    bool distribuicao = Num(cab, "DISTRIBUICAO_REDE") == 1 || Num(cab, "DISTRIBUIR_PEDIDO_FILHO") == 1;
    // An order is open when it is neither closed, invoiced, cancelled nor re-invoiced. One of
    // these is enough to take the other branch, so a cancelled order with FECHADO 0 is not open.
    bool aberto = Num(cab, "FECHADO") != 1 && condicao != "FATURADO" && condicao != "CANCELADO" &&
                  Num(cab, "PEDIDO_REFATURADO") != 1;
    if (aberto) {
      B_FecharPedido->SetCaption("&Fechar");
      // A transfer-generated order stays view only.
      if (!filho && !v_gerado_automatico_ordem_transferencia) HabilitaControles(this, true);
      // Enabling the whole form above opens too much, so the following lines take back what has
      // its own rule. Network distribution needs a customer that belongs to a head office, or
      // customer data that is not loaded yet.
      ckbDistribuicaoRede->SetEnabled(!filho && (!Q_Cliente.Active() || !Nulo(Q_Cliente, "CGC_MATRIZ")));
      AtivaCampo(DBEdit9, btnSecao, cab.State() == db::dsInsert);
      // The price table and the payment condition can be changed while there are no items; after
      // that they are fixed.
      AtivaCampo(DBEdit5, btnTabelaPreco, !Q_Item_Pedido.Active() || Q_Item_Pedido.IsEmpty());
      HabilitaCondicaoPagamento(!Q_Item_Pedido.Active() || Q_Item_Pedido.IsEmpty());
      HabilitaQuantidadesDistribuicao(distribuicao);
    } else {
      // Only a closed order is offered for reopening and has the form disabled. Invoiced or
      // cancelled orders come through here without that general lock.
      if (Num(cab, "FECHADO") == 1) {
        B_FecharPedido->SetCaption("&Reabrir");
        HabilitaControles(this, false);
        // The grid stays usable so that the items can be scrolled and read.
        grdItens->SetEnabled(true);
        // The card history stays at hand on a closed order.
        btnSituacaoPagamento->SetEnabled(true);
      }
      B_Sair->SetEnabled(true);
      // Invoiced orders cannot be reopened. A cancelled one keeps the button only if it is a
      // distribution order.
      B_FecharPedido->SetEnabled(!(condicao == "FATURADO" || (condicao == "CANCELADO" && !distribuicao)));
      // Nothing is left to save in this state, so the form closes without asking, unless the note
      // query below finds a case that allows editing again.
      exibeMensagem = false;
      db::Query q("Data_Base");
      Linhas(q.SQL(), {" SELECT /*PRG#270*/ f.situacao", "   FROM orvex_mat.nota_saida n, orvex_nfe.nota_fiscal f",
                       "  WHERE n.sequencial_nota_saida = f.sequencial_nota", "    AND f.situacao = 'D'",
                       "    AND n.sequencial_pedido = :sequencial_pedido"});
      q.ParamByName("sequencial_pedido").SetValue(Valor(cab, "SEQUENCIAL_PEDIDO"));
      q.Open();
      // A note in situation D opens the order observations for correction. Saving and the closing
      // question come back with it, or the corrected text could not be stored.
      if (!q.IsEmpty()) {
        DBMemo5->SetEnabled(true);
        DBMemo5->SetReadOnly(false);
        B_Grava->SetEnabled(true);
        exibeMensagem = true;
      }
      if (distribuicao) HabilitaQuantidadesDistribuicao(false);
      // Called by hand so that the controls that depend on the current item are set for this state
      // without waiting for a move in the grid.
      Q_Item_PedidoAfterScroll(Q_Item_Pedido);
    }
    if (!Nulo(cab, "ID_ESPECIE_COBRANCA") && Num(cab, "FECHADO") == 0) {
      db::Query q("Data_Base");
      // The window count repeats the number of distinct charge types on each row, so the first row
      // is enough; no rows means 0.
      Linhas(q.SQL(), {"SELECT /*PRG#270*/ COUNT(DISTINCT(E.ID_ESPECIE_COBRANCA)) OVER() ESPECIE_COBRANCA, ",
                       "       E.ID_ESPECIE_COBRANCA",
                       "  FROM ORVEX_FIN.ESPECIE_COBRANCA E, ORVEX_FIN.ESPECIE_COBRANCA_CLIENTE EC",
                       " WHERE EC.ID_ESPECIE_COBRANCA = E.ID_ESPECIE_COBRANCA",
                       "   AND ORVEX_FIN.PKG_ESPECIE_COBRANCA.ESPECIE_COBRANCA_PERMITIDA(E.ID_ESPECIE_COBRANCA,",
                       "       :SEQUENCIAL_CONDICAO_PAGAMENTO) = 1",
                       "   AND EC.CODIGO_CLIENTE = :CLIENTE"});
      q.ParamByName("SEQUENCIAL_CONDICAO_PAGAMENTO").SetValue(Valor(cab, "SEQUENCIAL_CONDICAO_PAGAMENTO"));
      q.ParamByName("CLIENTE").SetValue(Valor(cab, "CODIGO_CLIENTE"));
      q.Open();
      especie_pagamento_cliente = q.IsEmpty() ? 0 : q.Fields(0).AsInteger();
      // With exactly one allowed type there is nothing to choose and the field is locked. With
      // none or several, say 3, it is open unless the company's setting picks the type or the
      // order is a child.
      if (especie_pagamento_cliente != 1 && !filho)
        AtivaCampo(DBEdit11, btnEspecieCobranca, Num(lista.Q_Parametros, "BUSCA_ESPECIE_COBRANCA_VENDA") == 0);
      else
        AtivaCampo(DBEdit11, btnEspecieCobranca, false);
    }
    // A child order follows its parent, so it is not closed from here. Its delivery date can still
    // be changed until it is invoiced, and AdrockDBDateTimeEdit1PropertiesChange saves that
    // change.
    if (filho) {
      B_FecharPedido->SetEnabled(false);
      if (condicao != "FATURADO") {
        CheckBox1->SetChecked(!Nulo(cab, "DATA_ENTREGA"));
        pnlDataEntrega->SetEnabled(true);
        AdrockDBDateTimeEdit1->SetEnabled(true);
        AdrockDBDateTimeEdit1->SetReadOnly(false);
      }
    }
    HabilitaObservacoesPedidoFilho();
  } catch (...) {
    // The form opens in whatever state was reached.
  }
}

void TF_DigitacaoPedidoDetalhe::HabilitaObservacoesPedidoFilho() {
  // Orders that are not children of a distribution keep the locks set before; for a child, the
  // four memos are opened for writing.
  if (!PedidoFilhoDistribuicao()) return;
  for (TDBMemo* m : {DBMemo1, DBMemo2, DBMemo3, DBMemo5}) {
    m->SetEnabled(true);
    m->SetReadOnly(false);
  }
}

void TF_DigitacaoPedidoDetalhe::AjustaPaineisCabecalho() {
  int altura = 0;
  // Adds up the visible rows: 104 + 26 for the date gives 130, and 156 with the return note. With
  // the tax office group at the right the height is raised to at least 170.
  for (TPanel* p : {Panel4, pnlNotaDevolucao, pnlDataEntrega})
    if (p->Visible()) altura += p->Height();
  if (gbConsultaSefaz->Visible() && altura < 170) altura = 170;
  Panel_Categoria_Tabela_Condi_Esp->SetHeight(altura);
  // The inner container is measured first because its height is part of this sum. With the team
  // and section rows hidden, three rows of 26 and an inner height of 130 make 208.
  int total = 0;
  for (TPanel* p : {Panel7, Panel_Agente_Cliente, Panel_EquipeVenda, Panel_AgenteCliente, Panel_Secao,
                    Panel_Categoria_Tabela_Condi_Esp})
    if (p->Visible()) total += p->Height();
  Panel_Abaixo_DbEdits->SetHeight(total);
  // Handles the waiting messages so that the new sizes are drawn now. Other events can run inside
  // this call, so the heights must already be set.
  Application().ProcessMessages();
}

}  // namespace orvex
