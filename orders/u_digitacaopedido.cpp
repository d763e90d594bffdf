/*
 * Builds the sales order list in code and runs it: the filter boxes become one SQL statement,
 * whose rows fill a banded grid with the items nested under each order. FormCreate must run before
 * the first search, since it saves the statement with its filter markers and B_LocalizaClick
 * starts from that copy each time. Opening MainTable then opens the item query through
 * MainTableAfterOpen. New and altered orders go through a detail form that lives for one action
 * and works on the same MainTable, after which RefazPesquisa searches again and returns to the
 * order. Row ticks are posted into that dataset too; vSelecao and somenteMarcas_ keep them apart
 * from real order saves.
 */
#include "orders/u_digitacaopedido.h"

#include "core/u_orvex_db.h"
#include "core/u_orvex_forms.h"
#include "core/u_orvex_util.h"
#include "forms/pesquisaglobal.h"
#include "forms/relatorio_exportacao.h"
#include "orders/digitacaopedido_sql.h"
#include "orders/u_digitacaopedidodetalhe.h"
#include "platform/base/format.h"
#include "platform/base/text.h"
#include "platform/ui/application.h"
#include "platform/ui/dialogs.h"

namespace orvex {

using namespace ui;
using namespace pedidos;

// The destructor and the modal opener set this back to null when it still points at the form going
// away, so test it before use.
TF_DigitacaoPedido* F_DigitacaoPedido = nullptr;

namespace {
// Declared ahead because VerificaDataEntrega calls it long before its definition next to the
// warning methods.
void AbreParametrosLista(TF_DigitacaoPedido& f);
}  // namespace

namespace {

// Background of a selected cell; view_PedidoCustomDrawCell pairs it with white text, which
// replaces the status colour.
constexpr TColor kSelecionada = 6956042;

// The status boxes: caption, font colour and the style's text colour, which
// the grid reuses for the status column.
struct StatusBox {
  const char* name;
  const char* caption;
  // Compared for equality with the row's SITUACAO_PED, so it must match the query's text to the
  // letter, accents included; a row that matches no entry keeps its default colour.
  const char* situacao;
  TColor font;
  // Copied to the box's StyleTextColor when the form is built; drawing reads the box and falls
  // back to this value if the box pointer is null.
  TColor texto;
};
// In the order of the status condition.
constexpr StatusBox kStatus[8] = {
    {"cbIncompletos", " Incompletos", "Incompleto", clRed, clRed},
    {"cbPendentes", " Pendentes", "Pendente", 16748574, 16748574},
    {"cbExpedidos", " Expedidos", "Expedido", clGreen, clGreen},
    {"cbEmExpedicao", " Em Expedição", "Em Expedição", 7451452, 8453888},
    {"cbAprovados", " Aprovados", "Aprovado", clBlue, clBlue},
    {"cbCancelados", " Cancelados", "Cancelado", 9175180, 9175180},
    {"cbFaturados", " Faturados", "Faturado", clGray, clGray},
    {"cbReprovados", " Reprovados", "Reprovado", 2650111, 2650111},
};

// The grid's columns by band: 0 fixed left, 1..8 the captioned bands, 9
// hidden, 10 fixed right.
struct Coluna {
  int band;
  const char* caption;
  // Also the tail of the column's name: view_Pedido plus the field. Two entries with the same
  // field in one table would give two columns one name, and renaming a field breaks the
  // ColumnByName calls that spell it out.
  const char* field;
  const char* format;
};
constexpr Coluna kColunas[] = {
    {0, "Emp.", "CODIGO_EMPRESA", ""},
    {0, "Nº Pedido", "NUMERO_PEDIDO", ""},
    {0, "Situação", "SITUACAO_PED", ""},
    {0, "Encomenda", "DESCRICAO_SITUACAO_PRODUCAO", ""},
    {1, "Categoria", "SEQUENCIAL_CATEGORIA_PEDIDO", ""},
    {1, "Romaneio", "SEQUENCIAL_ROMANEIO", ""},
    {1, "Data Entrega", "DATA_ENTREGA", "dd/mm/yyyy"},
    {1, "Cliente", "CODIGO_CLIENTE", ""},
    {1, "Nome", "NOME_CLIENTE", ""},
    {1, "Peso Total", "PESO", ",0.000;(,0.000)"},
    {1, "Desconto", "TOTAL_DESCONTOS", ",0.00;(,0.00)"},
    {1, "Valor Total", "VALOR_TOTAL_GRID", ",0.00;(,0.00)"},
    {2, "Agente Vendas", "CODIGO_REPRESENTANTE", ""},
    {2, "Nome", "NOME_FANTASIA_REPRESENTANTE", ""},
    {2, "Tabela de Preço", "DESCRICAO_TABELA_PRECO", ""},
    {2, "Condição Pagamento", "DESCRICAO_CONDICAO_PAGAMENTO", ""},
    {2, "Espécie Cobrança", "DESCRICAO_ESPECIE_COBRANCA", ""},
    {3, "Tipo Pessoa", "TIPO_PESSOA", ""},
    {3, "CNPJ/CPF", "CGC_CLIENTE", ""},
    {3, "CEP", "CLIENTE_CEP", ""},
    {3, "Cidade", "CLIENTE_CIDADE", ""},
    {3, "UF", "CLIENTE_UF", ""},
    {3, "Região de Venda", "REGIAO_VENDA", ""},
    {4, "Modelo", "MODELO_NF", ""},
    {4, "Espécie", "ESPECIE", ""},
    {4, "Nota Fiscal", "NR_NF", ""},
    {4, "Série", "SERIE", ""},
    {4, "Data", "DATA_FATURAMENTO", "dd/mm/yyyy"},
    {4, "Situação", "SITUACAO_NF", ""},
    {5, "Usuário", "USUARIO_CRIACAO", ""},
    {5, "Data", "DATA_CRIACAO_TRATADA", "dd/mm/yyyy hh:mm"},
    {6, "Usuário", "USUARIO_ALTERACAO", ""},
    {6, "Data", "DATA_ALTERACAO", "dd/mm/yyyy hh:mm"},
    {7, "Usuário", "USUARIO_CANCELAMENTO", ""},
    {7, "Data", "DATA_CANCELAMENTO", ""},
    {9, "Imprime", "SELECIONA", ""},
};
// Indexed by the band number of kColunas, so it needs the ten entries the constructor loops over.
// Bands 1 to 7 carry captions, 0 is fixed at the left and 9, which holds the tick column, at the
// right; band 8 is the one AddBand receives with false as its last argument.
constexpr const char* kBandas[] = {"",           "Pedido",      "Condições Comerciais", "Cliente",
                                   "Faturamento", "Criação",     "Alteração",            "Cancelamento",
                                   "",           ""};

// The item view is built without bands, so the band number stays 0 and the constructor reads just
// the caption, field and format.
constexpr Coluna kColunasItem[] = {
    {0, "Produto", "CODIGO_PRODUTO", ""},
    {0, "Descrição", "NOME", ""},
    {0, "Quantidade", "QUANTIDADE", ",0.000;(,0.000)"},
    {0, "Peso", "PESO_LIQUIDO", ",0.000"},
    {0, "Und.", "TIPO_UNIDADE", ""},
    {0, "Unitário", "VALOR_UNITARIO", ",0.00;(,0.00)"},
    {0, "Total", "VALOR_TOTAL", ",0.00;(,0.00)"},
    {0, "Qtde Original", "QUANTIDADE_ORIGINAL", ",0.000"},
};

// Top and height are fixed to suit the 33 pixel bottom bar: 4 above, 25 for the button, 4 below.
// With the default width of 110 and a gap of 4, neighbours start 114 apart, as in 4, 118, 232,
// 346.
TButton* Botao(TComponent* owner, TWinControl* parent, const std::string& name,
               const std::string& caption, int left, int width = 110) {
  auto* b = Make<TButton>(owner, parent, name);
  b->SetCaption(caption);
  b->SetBounds(left, 4, width, 25);
  return b;
}

// A pick list of fixed items (left, top, width; the combo's own height).
TComboBox* Lista(TComponent* owner, TWinControl* parent, const std::string& name,
                 const std::vector<std::string>& items, int index, std::array<int, 3> at) {
  auto* c = Make<TComboBox>(owner, parent, name);
  c->SetStyle(TComboBoxStyle::csDropDownList);
  c->SetItems(items);
  // The index refers to the items just set, so it has to follow them.
  c->SetItemIndex(index);
  c->SetBounds(at[0], at[1], at[2], 23);
  return c;
}

bool Marcado(const TCustomCheckBox* box) { return box->Checked(); }

// The list's lines read as the text (each line closed by CR LF, as Text()
// gives them), compared in place: the statements run to thousands of
// characters and are compared at every search.
bool MesmoTexto(const StringList& linhas, const std::string& texto) {
  // Start of the current line inside the text. For the lines AB and C it goes 0, 4, 7, and the
  // text AB CR LF C CR LF is 7 long, so they match. It can't run past the end, because a line that
  // does not fit fails the comparison first.
  size_t at = 0;
  for (int i = 0; i < linhas.Count(); ++i) {
    const std::string& l = linhas.Strings(i);
    if (texto.compare(at, l.size(), l) != 0 || texto.compare(at + l.size(), 2, "\r\n") != 0) return false;
    at += l.size() + 2;
  }
  // Catches a text that begins with all the lines but goes on after them; an empty list equals
  // just the empty text.
  return at == texto.size();
}

// Replaces whatever the list held, so it can be called again on the same query without doubling
// the statement.
void Linhas(StringList& sql, const std::vector<std::string>& lines) {
  sql.Clear();
  for (const auto& l : lines) sql.Add(l);
}

// A state set by code without the box's click handler.
void MarcaSemEvento(TCustomCheckBox* box, TCheckBoxState state) {
  // The handler is moved out and put back by the destructor of Back, so the box gets it back even
  // if SetState throws.
  TNotifyEvent handler = std::move(box->OnClick);
  // A moved-from handler is not guaranteed to be empty, so it is cleared explicitly before the
  // state changes.
  box->OnClick = nullptr;
  struct Back {
    TCustomCheckBox* b;
    TNotifyEvent& h;
    ~Back() { b->OnClick = std::move(h); }
  } back{box, handler};
  box->SetState(state);
}

}  // namespace

// Creates the controls first, then the grid, then the statements and dataset events, and ties most
// control handlers last. The order matters inside the blocks: a column needs its band, a level its
// view, and an update object its dataset. The company and parameter queries get their text here
// but are opened by FormCreate.
TF_DigitacaoPedido::TF_DigitacaoPedido(TComponent* owner) : TF_EntryGrid5(owner) {
  SetName("F_DigitacaoPedido");
  SetCaption("Digitação Pedido Venda");
  SetClientSize(1180, 640);
  B_Novo->SetEnabled(false);
  B_Exclui->SetVisible(false);
  // The list deletes no order: its menu item goes with the hidden button.
  Exclui1->SetVisible(false);
  B_Pesquisa_Principal->SetVisible(true);
  B_Pesquisa_Principal->SetCaption("Est&oque");
  ToolBar1->Realign();

  // Filters.
  pnFiltros = Make<TPanel>(this, this, "pnFiltros");
  pnFiltros->SetAlign(alTop);
  pnFiltros->SetHeight(104);
  pnFiltros->SetBevelOuter(TBevelCut::bvNone);
  lbEmpresa = Make<TLabel>(this, pnFiltros, "lbEmpresa");
  lbEmpresa->SetCaption("Emp&resa");
  lbEmpresa->SetBounds(8, 6, 60, 16);
  ComboEmpresa = Make<TDBLookupComboBox>(this, pnFiltros, "ComboEmpresa");
  ComboEmpresa->SetBounds(8, 22, 300, 23);
  ComboEmpresa->KeyField = "CODIGO_EMPRESA";
  // The company query builds this text with the code in front, padded to two digits, so company 1
  // reads (01) followed by its name. The code itself is what KeyValue returns.
  ComboEmpresa->ListField = "RAZAO_SOCIAL";
  ComboEmpresa->SetListSource(&DS_Empresa);
  lbPeriodo = Make<TLabel>(this, pnFiltros, "lbPeriodo");
  lbPeriodo->SetCaption("Período");
  lbPeriodo->SetBounds(316, 6, 60, 16);
  // The index goes unchanged into TIPO_DATA, where 0 compares the issue date and any other value
  // the billing date, so the order of the two items is part of the query's logic.
  ComboTipoData = Lista(this, pnFiltros, "ComboTipoData", {"Emitidos", "Faturados"}, 0, {316, 22, 90});
  // The position is handed to PeriodoPesquisa, and position 6 is what shows the two date pickers.
  // Inserting or moving an item changes the meaning of both.
  ComboPeriodo = Lista(this, pnFiltros, "ComboPeriodo",
                       {"Hoje", "Ontem", "Esta Semana", "Semana Passada", "Este Mês", "Mês Passado",
                        "Periodo Personalizado"},
                       0, {410, 22, 150});
  pnData = Make<TPanel>(this, pnFiltros, "pnData");
  pnData->SetBevelOuter(TBevelCut::bvNone);
  pnData->SetBounds(316, 48, 250, 25);
  pnData->SetVisible(false);
  Data = Make<TDateTimePicker>(this, pnData, "Data");
  Data->SetBounds(0, 0, 110, 23);
  lb1 = Make<TLabel>(this, pnData, "lb1");
  lb1->SetCaption("a");
  lb1->SetBounds(116, 4, 10, 16);
  DataFinal = Make<TDateTimePicker>(this, pnData, "DataFinal");
  DataFinal->SetBounds(130, 0, 110, 23);
  // Other methods compare the position with constants such as cpCliente and cpEquipeVenda, so the
  // items must stay in the order of those constants.
  ComboCampo = Lista(this, pnFiltros, "ComboCampo",
                     {"Número Pedido", "Categoria", "Romaneio", "Cliente", "CNPJ/CPF Cliente",
                      "Equipe de Venda", "Região de Venda"},
                     0, {8, 70, 140});
  // The position is passed to MontaCondicaoPesquisa as the operator, and opIgual must remain the
  // position of the equals sign, since it is both the initial choice and the reset value of
  // ComboCampoCloseUp.
  ComboOperador = Lista(this, pnFiltros, "ComboOperador",
                        {"Contendo", "Iniciado", "Finalizado", "=", "<", "<=", ">", ">=", "<>"}, opIgual,
                        {152, 70, 80});
  lbPesquisa = Make<TLabel>(this, pnFiltros, "lbPesquisa");
  lbPesquisa->SetCaption("&Pesquisa");
  lbPesquisa->SetBounds(8, 52, 60, 16);
  Word_Search = Make<TEdit>(this, pnFiltros, "Word_Search");
  Word_Search->SetBounds(236, 70, 120, 23);
  // Gives the accelerator in the label's caption a target: a label can't take the focus, so it
  // passes it on to the edit.
  lbPesquisa->FocusControl = Word_Search;
  // Builds a hidden panel with a search button and a name label, writing the three new objects
  // into the members passed by reference. The three panels share the same bounds, which works
  // because ComboCampoCloseUp shows at most one of them, the one for the chosen field.
  auto lookup = [&](TPanel*& panel, TSpeedButton*& button, TLabel*& label, const char* pn,
                    const char* bn, const char* ln) {
    panel = Make<TPanel>(this, pnFiltros, pn);
    panel->SetBevelOuter(TBevelCut::bvNone);
    panel->SetBounds(360, 70, 230, 25);
    panel->SetVisible(false);
    button = Make<TSpeedButton>(this, panel, bn);
    button->SetGlyph(TGlyph::Search);
    button->SetBounds(0, 0, 23, 23);
    label = Make<TLabel>(this, panel, ln);
    label->SetBounds(28, 4, 200, 16);
  };
  lookup(pnPesqCliente, btnPesquisaCliente, lbCliente, "pnPesqCliente", "btnPesquisaCliente", "lbCliente");
  lookup(pnPesqEquipeVendas, btnPesqEquipeVendas, lbEquipeVendas, "pnPesqEquipeVendas",
         "btnPesqEquipeVendas", "lbEquipeVendas");
  lookup(pnPesqRegiaoVenda, btnPesqRegiaoVenda, lbRegiaoVenda, "pnPesqRegiaoVenda",
         "btnPesqRegiaoVenda", "lbRegiaoVenda");
  pnl_aguardando_liberacao_preco = Make<TPanel>(this, pnFiltros, "pnl_aguardando_liberacao_preco");
  pnl_aguardando_liberacao_preco->SetBevelOuter(TBevelCut::bvNone);
  pnl_aguardando_liberacao_preco->SetBounds(580, 6, 300, 22);
  cb_somente_aguardando_liberacao =
      Make<TCheckBox>(this, pnl_aguardando_liberacao_preco, "cb_somente_aguardando_liberacao");
  cb_somente_aguardando_liberacao->SetCaption("Somente Pedidos aguardando li&beração de preço");
  cb_somente_aguardando_liberacao->SetBounds(0, 0, 300, 20);

  gbSituacoes = Make<TGroupBox>(this, pnFiltros, "gbSituacoes");
  gbSituacoes->SetBounds(580, 28, 484, 72);
  // Addresses of the members, so that one loop can create and assign all eight. The order must be
  // that of kStatus, because the caption and colours are taken by index.
  TcxCheckBox** boxes[8] = {&cbIncompletos, &cbPendentes, &cbExpedidos,  &cbEmExpedicao,
                            &cbAprovados,   &cbCancelados, &cbFaturados, &cbReprovados};
  for (int i = 0; i < 8; ++i) {
    auto* b = Make<TcxCheckBox>(this, gbSituacoes, kStatus[i].name);
    b->SetCaption(kStatus[i].caption);
    // Four boxes to a row: box 5 is in column 1 of row 1, so its left is 8 + 118 = 126 and its top
    // 20 + 22 = 42.
    b->SetBounds(8 + (i % 4) * 118, 20 + (i / 4) * 22, 116, 20);
    b->SetFontStyle(true, kStatus[i].font);
    b->StyleTextColor = kStatus[i].texto;
    MarcaSemEvento(b, TCheckBoxState::cbChecked);
    b->OnClick = [this](TObject* s) { SituacaoClick(s); };
    *boxes[i] = b;
  }
  cbSituacoes = Make<TCheckBox>(this, gbSituacoes, "cbSituacoes");
  cbSituacoes->SetCaption(" &Todas Situações ");
  cbSituacoes->SetBounds(8, 0, 130, 18);
  // Starts ticked to agree with the eight boxes above; SituacaoClick and cbSituacoesClick keep the
  // two levels in step from then on.
  MarcaSemEvento(cbSituacoes, TCheckBoxState::cbChecked);

  pnlProducaoEncomenda = Make<TPanel>(this, pnFiltros, "pnlProducaoEncomenda");
  pnlProducaoEncomenda->SetBevelOuter(TBevelCut::bvNone);
  pnlProducaoEncomenda->SetBounds(1004, 6, 170, 96);
  gbProducaoEncomenda = Make<TGroupBox>(this, pnlProducaoEncomenda, "gbProducaoEncomenda");
  gbProducaoEncomenda->SetAlign(alClient);
  const char* prod[4][2] = {{"ckbProducaoSobEncomendaPlanejamento", "Planejamento"},
                            {"ckbProducaoSobEncomendaProduzindo", "Produzindo"},
                            {"ckbProducaoSobEncomendaFinalizado", " Finalizado"},
                            {"ckbProducaoSobEncomendaEstoque", " Estoque"}};
  // Same order as ProductionBoxes, which feeds FiltroProducaoEncomenda by position.
  TcxCheckBox** pboxes[4] = {&ckbProducaoSobEncomendaPlanejamento, &ckbProducaoSobEncomendaProduzindo,
                             &ckbProducaoSobEncomendaFinalizado, &ckbProducaoSobEncomendaEstoque};
  for (int i = 0; i < 4; ++i) {
    auto* b = Make<TcxCheckBox>(this, gbProducaoEncomenda, prod[i][0]);
    b->SetCaption(prod[i][1]);
    b->SetBounds(8, 20 + i * 18, 150, 18);
    MarcaSemEvento(b, TCheckBoxState::cbChecked);
    b->OnClick = [this](TObject* s) { ProducaoEncomendaClick(s); };
    *pboxes[i] = b;
  }
  ckbProducaoSobEncomenda = Make<TCheckBox>(this, gbProducaoEncomenda, "ckbProducaoSobEncomenda");
  ckbProducaoSobEncomenda->SetCaption("&Produção sob Encomenda");
  ckbProducaoSobEncomenda->SetBounds(8, 0, 160, 18);
  MarcaSemEvento(ckbProducaoSobEncomenda, TCheckBoxState::cbChecked);
  cxButton1 = Botao(this, pnFiltros, "cxButton1", "Salvar filtros", 900, 90);
  cxButton1->SetVisible(false);

  // Buttons below the grid, then the grid.
  pnlBottom = Make<TPanel>(this, this, "pnlBottom");
  pnlBottom->SetAlign(alBottom);
  pnlBottom->SetHeight(33);
  pnlBottom->SetBevelOuter(TBevelCut::bvNone);
  b_SelecionarTodos = Botao(this, pnlBottom, "b_SelecionarTodos", "Selecionar Todos", 4);
  b_DesmarcarTodos = Botao(this, pnlBottom, "b_DesmarcarTodos", "Desmarcar Todos", 118);
  b_InverterSelecao = Botao(this, pnlBottom, "b_InverterSelecao", "Inverter Seleção", 232);
  btnExportaExcel = Botao(this, pnlBottom, "btnExportaExcel", "Exportar Excel", 346);
  b_Expandir = Botao(this, pnlBottom, "b_Expandir", "Expandir", 460, 80);
  b_Retrair = Botao(this, pnlBottom, "b_Retrair", "Retrair", 544, 80);
  Panel1 = Make<TPanel>(this, pnlBottom, "Panel1");
  Panel1->SetAlign(alRight);
  Panel1->SetWidth(360);
  Panel1->SetBevelOuter(TBevelCut::bvNone);
  B_Carregamento = Botao(this, Panel1, "B_Carregamento", "&Gerar Romaneio", 4);
  B_Cancela = Botao(this, Panel1, "B_Cancela", "&Cancela", 118);
  B_MoverPedido = Botao(this, Panel1, "B_MoverPedido", "&Mover", 232);

  // Takes the space left between the filter panel at the top and the button bar at the bottom.
  grd_Pedido = Make<TcxGrid>(this, this, "grd_Pedido");
  grd_Pedido->SetAlign(alClient);
  view_Pedido = new TcxGridDBBandedTableView(this);
  view_Pedido->SetName("view_Pedido");
  view_Pedido->SetDataSource(&DS_MainTable);
  view_Pedido->KeyFieldNames = "SEQUENCIAL_PEDIDO";
  view_Pedido->NavigatorInfoPanel = true;
  // Bands are numbered by the order in which they are added, and each column below names its band
  // by that number, so they have to exist before the columns.
  for (int b = 0; b < 10; ++b)
    view_Pedido->AddBand(kBandas[b], b == 0 ? TcxBandFixedKind::fkLeft
                                     : b == 9 ? TcxBandFixedKind::fkRight
                                              : TcxBandFixedKind::fkNone,
                         b != 8);
  for (const Coluna& c : kColunas) {
    // The name is derived from the field, which is how the lines below and Q_EmpresaAfterScroll
    // find single columns again.
    TcxGridColumn* col = view_Pedido->AddColumn(std::string("view_Pedido") + c.field, c.caption, c.field,
                                                c.band);
    col->DisplayFormat = c.format;
  }
  view_Pedido->ColumnByName("view_PedidoNOME_CLIENTE")->Width = 220;
  // Wide enough for the longest status ("Em Expedição", "Planejamento") in
  // the bold the list draws them in.
  view_Pedido->ColumnByName("view_PedidoSITUACAO_PED")->Width = 100;
  view_Pedido->ColumnByName("view_PedidoDESCRICAO_SITUACAO_PRODUCAO")->Width = 100;
  TcxGridColumn* sel = view_Pedido->ColumnByName("view_PedidoSELECIONA");
  sel->Kind = TcxEditKind::CheckBox;
  sel->Editing = true;
  // A ticked row holds the text 1; MarcaLinhas and QuantidadeSelecionados compare with that same
  // text.
  sel->ValueChecked = "1";
  sel->Width = 56;
  sel->OnEditValueChanged = [this](TObject* s) { view_PedidoSELECIONAPropertiesEditValueChanged(s); };
  // Adds up the field QTD_PEDIDOS but shows the result under the order number, whose own values
  // would make no sense as a sum.
  auto* foot0 = view_Pedido->AddFooterSummary("QTD_PEDIDOS", TcxSummaryKind::skSum, ",0",
                                              view_Pedido->ColumnByName("view_PedidoNUMERO_PEDIDO"));
  // Receives the number already formatted: 12 becomes 12 Pedidos, and 0 becomes an empty footer.
  foot0->OnGetText = [](TcxDataSummaryItem*, const Variant&, bool, std::string& text) {
    text = text == "0" ? std::string() : text + " Pedidos";
  };
  view_Pedido->AddFooterSummary("PESO", TcxSummaryKind::skSum, ",0.000", view_Pedido->ColumnByName("view_PedidoPESO"));
  view_Pedido->AddFooterSummary("TOTAL_DESCONTOS", TcxSummaryKind::skSum, ",0.00",
                                view_Pedido->ColumnByName("view_PedidoTOTAL_DESCONTOS"));
  // The sum reads VALOR_TOTAL, while the column it stands under displays VALOR_TOTAL_GRID. A
  // change to one field in the query does not reach the other.
  view_Pedido->AddFooterSummary("VALOR_TOTAL", TcxSummaryKind::skSum, ",0.00",
                                view_Pedido->ColumnByName("view_PedidoVALOR_TOTAL_GRID"));
  // A summary without field or calculation, used purely as a place for the label that introduces
  // the order count beside it.
  auto* foot4 = view_Pedido->AddFooterSummary("", TcxSummaryKind::skNone, "",
                                              view_Pedido->ColumnByName("view_PedidoSITUACAO_PED"));
  foot4->OnGetText = [](TcxDataSummaryItem*, const Variant&, bool, std::string& text) { text = "Quantidade->"; };
  view_Pedido->OnCustomDrawCell = [this](TcxGridDBBandedTableView* s, TCanvas& c, const TcxGridCellViewInfo& i,
                                         bool& d) { view_PedidoCustomDrawCell(s, c, i, d); };
  view_Pedido->OnFocusedRecordChanged = [this](TcxGridDBBandedTableView* s, int p, int f) {
    view_PedidoFocusedRecordChanged(s, p, f);
  };
  view_Pedido->OnCellDblClick = [this](TcxGridDBBandedTableView* s, const TcxGridCellViewInfo& i, bool& h) {
    view_PedidoCellDblClick(s, i, h);
  };

  view_ItemPedido = new TcxGridDBBandedTableView(this);
  view_ItemPedido->SetName("view_ItemPedido");
  view_ItemPedido->SetDataSource(&DS_ItemPedido);
  view_ItemPedido->KeyFieldNames = "SEQUENCIAL_ITEM_PEDIDO";
  // An item row belongs to the order whose SEQUENCIAL_PEDIDO equals its own; the item query
  // therefore has to return that column although no grid column shows it.
  view_ItemPedido->DetailKeyFieldNames = "SEQUENCIAL_PEDIDO";
  view_ItemPedido->MasterKeyFieldNames = "SEQUENCIAL_PEDIDO";
  for (const Coluna& c : kColunasItem)
    view_ItemPedido->AddColumn(std::string("view_ItemPedido") + c.field, c.caption, c.field)->DisplayFormat =
        c.format;
  // These four totals are given no column, unlike those of the order view.
  view_ItemPedido->AddFooterSummary("VALOR_TOTAL", TcxSummaryKind::skSum, ",0.00", nullptr);
  view_ItemPedido->AddFooterSummary("QUANTIDADE", TcxSummaryKind::skSum, ",0.000", nullptr);
  view_ItemPedido->AddFooterSummary("PESO_LIQUIDO", TcxSummaryKind::skSum, ",0.000", nullptr);
  view_ItemPedido->AddFooterSummary("QUANTIDADE_ORIGINAL", TcxSummaryKind::skSum, ",0.000", nullptr);
  lvl_Pedido = new TcxGridLevel(this);
  lvl_Pedido->SetName("lvl_Pedido");
  lvl_Pedido->SetGridView(view_Pedido);
  lvl_ItemPedido = new TcxGridLevel(this);
  lvl_ItemPedido->SetName("lvl_ItemPedido");
  lvl_ItemPedido->SetGridView(view_ItemPedido);
  // Nesting the levels is what turns the items into an expandable part of each order row, which
  // the Expandir and Retrair buttons open and close for the whole grid.
  lvl_Pedido->Add(lvl_ItemPedido);
  grd_Pedido->SetRootLevel(lvl_Pedido);

  Localiza1 = NewMenuItem(this, PopupMenu1->Items(), "Localiza1", "Localiza");
  Estoque1 = NewMenuItem(this, PopupMenu1->Items(), "Estoque1", "Estoque");

  // Datasets.
  Linhas(MainTable.SQL(), SqlListaPedidos());
  auto& upd = UPD_MainTable;
  Linhas(upd.ModifySQL(), SqlModificaPedido());
  Linhas(upd.InsertSQL(), SqlInserePedido());
  // The OLD_ prefix asks for the value the field had before editing, so the row is found by the
  // key it has in the database.
  Linhas(upd.DeleteSQL(), {"DELETE /*PRG# 0263*/ FROM ORVEX_VEN.PEDIDO",
                              " WHERE SEQUENCIAL_PEDIDO = :OLD_SEQUENCIAL_PEDIDO"});
  Q_ItemPedido.Name = "Q_ItemPedido";
  Linhas(Q_ItemPedido.SQL(), SqlItensPedido());
  // The item list is read here, not edited: the modify statement given to its update object is
  // nothing but an SQL comment.
  Q_ItemPedido.SetCachedUpdates(true);
  UPD_ItemPedido.ModifySQL().Add("/* somente leitura */");
  Q_ItemPedido.SetUpdateObject(&UPD_ItemPedido);
  DS_ItemPedido.SetDataSet(&Q_ItemPedido);
  Q_ItemPedido.BeforeOpen = [this](db::Dataset& d) { Q_ItemPedidoBeforeOpen(d); };
  Q_Empresa.Name = "Q_Empresa";
  // The join to ORVEX_VEN.PARAMETROS is a plain one, so a company without a row there is missing
  // from the list. The production parameters are outer joined and read through NVL, so a company
  // without them is listed with production to order switched off. EMPRESAS_PERMITIDAS restricts
  // the list further.
  Linhas(Q_Empresa.SQL(), 
      {"SELECT /*PRG# 0263*/ E.CODIGO_EMPRESA,",
       "       '(' || LPAD(E.CODIGO_EMPRESA, 2, '0') || ') ' || E.RAZAO_SOCIAL RAZAO_SOCIAL,",
       "       P.UTILIZA_PROXY, P.PROXY, P.PORTA_INTERNET, P.USUARIO_SINTEGRA, P.SENHA_SINTEGRA, P.HOST,",
       "       P.CODIGO_MODALIDADE_FRETE, P.TIPO_NOME_CLIENTE, P.DESC_NOME_CLIENTE,",
       "       NVL(P.EXPEDICAO_MANUAL_SIMPLIFICADA, 0) EXPEDICAO_MANUAL_SIMPLIFICADA,",
       "       NVL(PCP.UTILIZA_PRODUCAO_ENCOMENDA, 0) UTILIZA_PRODUCAO_ENCOMENDA",
       "  FROM ORVEX_FIS.EMPRESA E, ORVEX_VEN.PARAMETROS P, ORVEX_PCP.PARAMETROS PCP",
       " WHERE P.CODIGO_EMPRESA = E.CODIGO_EMPRESA",
       "   AND PCP.CODIGO_EMPRESA(+) = E.CODIGO_EMPRESA",
       "   AND E.CODIGO_EMPRESA IN (SELECT CODIGO_EMPRESA FROM ORVEX.EMPRESAS_PERMITIDAS)",
       " ORDER BY E.RAZAO_SOCIAL"});
  DS_Empresa.SetDataSet(&Q_Empresa);
  Q_Empresa.AfterOpen = [this](db::Dataset& d) { Q_EmpresaAfterOpen(d); };
  Q_Empresa.AfterScroll = [this](db::Dataset& d) { Q_EmpresaAfterScroll(d); };
  Q_Parametros.Name = "Q_Parametros";
  // One row of settings for one company; whoever changes the company must close the query, set the
  // parameter and open it again. TIPO_DIAS_MAXIMO_ENTREGA falls back to C, and since
  // VerificaDataEntrega tests for U, a missing setting counts calendar days.
  Linhas(Q_Parametros.SQL(), 
      {"SELECT /*PRG# 0263*/ UTILIZA_ORDEM_CARREGAMENTO, UTILIZA_LIMITE_CREDITO_RPL, CONSULTA_SINTEGRA,",
       "       CONSULTA_SINTEGRA_MARCHANT, UTILIZA_FRETE_PEDIDO, DIAS_MAXIMO_ENTREGA,",
       "       TABELA_PRECO_DESCENTRALIZADA, FILTRO_DIGITACAO_PEDIDO, VALIDAR_TIPO_FRETE_ROMANEIO,",
       "       ALTERA_COMISSAO_ITEM_PEDIDO, CORTE_AUTOMATICO_PEDIDO,",
       "       NVL(LAYOUT_EXPORTACAO_DADOS, 0) LAYOUT_EXPORTACAO_DADOS,",
       "       NVL(EMITIR_ALERTA_PEDIDO_PENDENTE, 0) EMITIR_ALERTA_PEDIDO_PENDENTE,",
       "       NVL(EMITIR_ALERT_PEDIDO_DT_FUTURA, 0) EMITIR_ALERT_PEDIDO_DT_FUTURA,",
       "       NVL(CANCELAR_AUT_PEDIDOS, 0) CANCELAR_AUT_PEDIDOS,",
       "       NVL(BUSCA_ESPECIE_COBRANCA_VENDA, 0) BUSCA_ESPECIE_COBRANCA_VENDA,",
       "       NVL(PED_EXIBIR_OBS_CORPO, 0) PED_EXIBIR_OBS_CORPO,",
       "       NVL(UTILIZA_ESTOQUE_RESERVADO, 0) UTILIZA_ESTOQUE_RESERVADO,",
       "       NVL(PED_EXIBIR_OBS_FATURAMENTO, 0) PED_EXIBIR_OBS_FATURAMENTO,",
       "       ID_ESPECIE_COBRANCA_PADRAO, ITEM_PEDIDO_ABAIXO_TABELA,",
       "       NVL(TIPO_DIAS_MAXIMO_ENTREGA, 'C') TIPO_DIAS_MAXIMO_ENTREGA, VALIDAR_DUPLICIDADE_PEDIDO",
       "  FROM ORVEX_VEN.PARAMETROS",
       " WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA"});
  Q_VerificaPermissao.Name = "Q_VerificaPermissao";
  // '=' and not LIKE: '_' is legal in a user name and a wildcard in LIKE.
  Linhas(Q_VerificaPermissao.SQL(), 
      {"SELECT /*PRG# 0263*/ VISUALIZAR_PEDIDOS, VISUALIZA_PEDIDOS_USUARIO, ALTERAR_PEDIDOS,",
       "       ALTERA_PEDIDO_APROVADO, CANCELAR_PEDIDO, VISUALIZAR_REGIOES",
       "  FROM ORVEX_RH.FUNCIONARIO",
       " WHERE USERNAME = :USUARIO"});
  Q_Funcionario.Name = "Q_Funcionario";
  // Filters by USER, the login of the database session, whereas Q_VerificaPermissao receives its
  // user name from RetornaUsuario.
  Linhas(Q_Funcionario.SQL(), {"SELECT /*PRG# 0263*/ PERMITE_LIBERAR_PRECO_VENDA",
                                  "  FROM ORVEX_RH.FUNCIONARIO", " WHERE USERNAME = USER"});

  Q_Observacoes.Name = "Q_Observacoes";
  // The second half supplies a row with the key and empty texts when the order is not in the
  // table, so the dataset has a row to edit even for an order still being entered. NOT EXISTS
  // keeps the two halves from both returning a row.
  Linhas(Q_Observacoes.SQL(),
      {"SELECT /*PRG# 0263*/ SEQUENCIAL_PEDIDO, OBSERVACAO, OBSERVACAO_NOTA, OBSERVACAO_CORPO_NOTA,",
       "       OBSERVACAO_CERTIFICADO, OBSERVACAO_FRETE, OBSERVACAO_PEDIDO, OBSERVACAO_NOTA_REMESSA",
       "  FROM ORVEX_VEN.PEDIDO",
       " WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO",
       "UNION ALL",
       "SELECT :SEQUENCIAL_PEDIDO, NULL, NULL, NULL, NULL, NULL, NULL, NULL",
       "  FROM DUAL",
       " WHERE NOT EXISTS (SELECT 1 FROM ORVEX_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO)"});
  // Matches no row as long as the order itself has not been inserted, so texts typed for a new
  // order need the order written first.
  Linhas(UPD_Observacoes.ModifySQL(),
      {"UPDATE /*PRG# 0263*/ ORVEX_VEN.PEDIDO",
       "   SET OBSERVACAO = :OBSERVACAO, OBSERVACAO_NOTA = :OBSERVACAO_NOTA,",
       "       OBSERVACAO_CORPO_NOTA = :OBSERVACAO_CORPO_NOTA, OBSERVACAO_CERTIFICADO = :OBSERVACAO_CERTIFICADO,",
       "       OBSERVACAO_FRETE = :OBSERVACAO_FRETE, OBSERVACAO_PEDIDO = :OBSERVACAO_PEDIDO,",
       "       OBSERVACAO_NOTA_REMESSA = :OBSERVACAO_NOTA_REMESSA",
       " WHERE SEQUENCIAL_PEDIDO = :OLD_SEQUENCIAL_PEDIDO"});
  // Changes stay in the cache until ApplyUpdates, which Q_ObservacoesAfterPost calls on each post.
  Q_Observacoes.SetCachedUpdates(true);
  Q_Observacoes.SetUpdateObject(&UPD_Observacoes);
  DS_Observacoes.SetDataSet(&Q_Observacoes);
  Q_Observacoes.AfterPost = [this](db::Dataset& d) { Q_ObservacoesAfterPost(d); };

  MainTable.AfterScroll = [this](db::Dataset& d) { MainTableAfterScroll(d); };
  MainTable.BeforeEdit = [this](db::Dataset& d) { MainTableBeforeEdit(d); };
  MainTable.AfterCancel = [this](db::Dataset& d) { MainTableAfterCancel(d); };
  MainTable.BeforeDelete = [this](db::Dataset& d) { MainTableBeforeDelete(d); };
  Altera1->OnClick = [this](TObject* s) { Altera1Click(s); };
  MainTable.OnNewRecord = [this](db::Dataset& d) { MainTableNewRecord(d); };
  PreparaGravacaoPedido();

  // Handlers.
  ComboEmpresa->OnCloseUp = [this](TObject* s) { ComboEmpresaCloseUp(s); };
  ComboPeriodo->OnSelect = [this](TObject* s) { ComboPeriodoCloseUp(s); };
  ComboCampo->OnSelect = [this](TObject* s) { ComboCampoCloseUp(s); };
  Word_Search->OnChange = [this](TObject* s) { Word_SearchChange(s); };
  Word_Search->OnEnter = [this](TObject* s) { Word_SearchEnter(s); };
  Word_Search->OnExit = [this](TObject* s) { Word_SearchExit(s); };
  Word_Search->OnKeyDown = [this](TObject* s, uint16_t& k, TShiftState sh) { Word_SearchKeyDown(s, k, sh); };
  btnPesquisaCliente->OnClick = [this](TObject* s) { btnPesquisaClienteClick(s); };
  btnPesqEquipeVendas->OnClick = [this](TObject* s) { btnPesqEquipeVendasClick(s); };
  btnPesqRegiaoVenda->OnClick = [this](TObject* s) { btnPesqRegiaoVendaClick(s); };
  cb_somente_aguardando_liberacao->OnClick = [this](TObject* s) { cb_somente_aguardando_liberacaoClick(s); };
  cbSituacoes->OnClick = [this](TObject* s) { cbSituacoesClick(s); };
  ckbProducaoSobEncomenda->OnClick = [this](TObject* s) { ckbProducaoSobEncomendaClick(s); };
  cxButton1->OnClick = [this](TObject* s) { cxButton1Click(s); };
  b_SelecionarTodos->OnClick = [this](TObject* s) { b_SelecionarTodosClick(s); };
  b_DesmarcarTodos->OnClick = [this](TObject* s) { b_DesmarcarTodosClick(s); };
  b_InverterSelecao->OnClick = [this](TObject* s) { b_InverterSelecaoClick(s); };
  btnExportaExcel->OnClick = [this](TObject* s) { btnExportaExcelClick(s); };
  b_Expandir->OnClick = [this](TObject* s) { b_ExpandirClick(s); };
  b_Retrair->OnClick = [this](TObject* s) { b_RetrairClick(s); };
  Localiza1->OnClick = [this](TObject* s) { B_LocalizaClick(s); };
  LigaAcoes();
  B_Carregamento->OnClick = [this](TObject* s) { B_CarregamentoClick(s); };
}

TF_DigitacaoPedido::~TF_DigitacaoPedido() {
  FinishDestruction();
  // Compared first, because the global may already belong to another instance of the form.
  if (F_DigitacaoPedido == this) F_DigitacaoPedido = nullptr;
}

// Single source for the box order outside the constructor. Search, drawing and the tick handlers
// rely on it, and index i here is index i of kStatus.
std::array<TcxCheckBox*, 8> TF_DigitacaoPedido::StatusBoxes() const {
  return {cbIncompletos, cbPendentes, cbExpedidos, cbEmExpedicao,
          cbAprovados,   cbCancelados, cbFaturados, cbReprovados};
}

// The order counts twice: as positions for FiltroProducaoEncomenda and as the ring in which
// ProducaoEncomendaClick picks the next box.
std::array<TcxCheckBox*, 4> TF_DigitacaoPedido::ProductionBoxes() const {
  return {ckbProducaoSobEncomendaPlanejamento, ckbProducaoSobEncomendaProduzindo,
          ckbProducaoSobEncomendaFinalizado, ckbProducaoSobEncomendaEstoque};
}

// ---------------------------------------------------------------- creation

void TF_DigitacaoPedido::FormCreate(TObject* sender) {
  TF_EntryGrid5::FormCreate(sender);
  // Kept so that MainTableAfterOpen can put the item statement back if its text has been changed
  // in the meantime.
  SqlItemPedido = Q_ItemPedido.SQL().Text();
  Q_Empresa.Close();
  Q_Empresa.Open();
  Variant empresa = RetornaEmpresa();
  ComboEmpresa->SetKeyValue(empresa);
  // The combo's value alone is not enough: the reads of Q_Empresa below and in later methods take
  // the current record, so the query is moved to the same company.
  Q_Empresa.Locate("CODIGO_EMPRESA", empresa);
  // Has to be taken before the first search, which overwrites the text of MainTable. This copy
  // still has all the filter markers; a search that started from the previous search's text would
  // find some of them already replaced.
  MainTableOriginal = MainTable.SQL().Text();
  // Order entry's own taxpayer lookup, owned by the list.
  F_SEFAZ = new TF_SEFAZ(this);
  validarGravacaoPedido = true;
  BuscaPermissaoUsuario();
  // Needs the permission query opened just above. The value 1 grants the right; any other value
  // leaves the button disabled.
  B_Cancela->SetEnabled(Q_VerificaPermissao.FieldByName("CANCELAR_PEDIDO").AsInteger() == 1);
  Q_Parametros.Close();
  Q_Parametros.ParamByName("CODIGO_EMPRESA").SetValue(Q_Empresa.FieldByName("CODIGO_EMPRESA").Value());
  Q_Parametros.Open();
  vFiltro_digitacao_pedido = Q_Parametros.FieldByName("FILTRO_DIGITACAO_PEDIDO").AsString();
  // Zero hides the button that generates a romaneio; any other value shows it.
  vGerarRomaneioPedido = RetornaConfiguracao("gerar_romaneio_pedido").AsInteger();
  B_Carregamento->SetVisible(vGerarRomaneioPedido != 0);
}

void TF_DigitacaoPedido::FormShow(TObject* sender) {
  SqlItemPedido = Q_ItemPedido.SQL().Text();
  origem = "CA";
  TDateTime hoje = DateOf(RetornaDataHoraServidor());
  // The server's date without its time, so a wrong workstation clock does not affect the suggested
  // period.
  Data->SetDate(hoje);
  DataFinal->SetDate(hoje);
  // Unset parameters are null, as the database component sends them: the
  // list opens empty.
  for (int i = 0; i < MainTable.ParamCount(); ++i)
    if (!MainTable.Params()[i].Bound()) MainTable.Params()[i].SetValue(Variant::Null());
  TF_EntryGrid5::FormShow(sender);
  Log.clear();
  MainTable.ParamByName("CODIGO_EMPRESA").SetValue(ComboEmpresa->KeyValue());
  db::Query config("Data_Base");
  config.SQL().Add(" select /*PRG# 0263*/ controla_numeracao_pedido, calculo_faturamento from orvex.config_orvex");
  config.Open();
  // Read by position, so the order of the two columns in the SELECT above must not change.
  v_controla_numeracao_pedido = config.Fields(0).AsInteger();
  vCalculoFaturamento = config.Fields(1).AsString();
  Q_Funcionario.Close();
  Q_Funcionario.Open();
  // Set without the event because this box's click handler runs a search.
  MarcaSemEvento(cb_somente_aguardando_liberacao, TCheckBoxState::cbUnchecked);
  pnl_aguardando_liberacao_preco->SetVisible(
      Q_Funcionario.FieldByName("PERMITE_LIBERAR_PRECO_VENDA").AsInteger() == 1);
  // While false, a search by order number that finds a single order may open it; RefazPesquisa
  // raises it for the length of its own search.
  ChamadaTelaDetalhe = false;
  try {
    CarregaPreferenciasUsuario("F_DigitacaoPedido", gbSituacoes);
  } catch (...) {
    // Stored preferences are a convenience: a broken row must not stop the list.
  }
}

void TF_DigitacaoPedido::FormDestroy(TObject* sender) {
  TF_EntryGrid5::FormDestroy(sender);
  // The lookup is freed here just when this list owns it; one created under another owner is left
  // to that owner. FreeAndNil also clears the pointer, so later tests of it work.
  if (F_SEFAZ && F_SEFAZ->Owner() == this) FreeAndNil(F_SEFAZ);
}

// ------------------------------------------------------------------ search

void TF_DigitacaoPedido::B_LocalizaClick(TObject* sender) {
  TF_EntryGrid5::B_LocalizaClick(sender);
  // Closed before its statement and parameters are replaced further down.
  MainTable.Close();
  // The statement is put together aside and handed to the query once: with
  // typed parameters, every change of its text has them scanned again. No
  // marker nor filter holds a line break, so the text is edited whole.
  std::string sql = MainTableOriginal;
  auto substitui = [&sql](const std::string& antigo, const std::string& novo) {
    sql = SubstituiTexto(sql, antigo, novo);
  };
  const int campo = ComboCampo->ItemIndex();
  const std::string texto = Word_Search->Text();
  // Yields the condition, the marker it replaces, the value to bind and whether that value is
  // text. An empty condition means that the field adds no filter, and then PESQUISA is not bound
  // either.
  CondicaoPesquisa cond = MontaCondicaoPesquisa(campo, ComboOperador->ItemIndex(), texto);
  if (!cond.condicao.empty()) substitui(cond.marcador, cond.condicao);
  // A direct search drops the period and the status boxes. Word_SearchChange greys those controls
  // by the same test, so what the user sees disabled is what the statement leaves out.
  const bool porData = !PesquisaDireta(campo, texto);
  if (porData) {
    // DECODE picks the issue date for 0 and the billing date otherwise. TRUNC on both sides
    // removes the time, so an order of 18:30 on the final day is still inside the period. A marker
    // that is not replaced remains an SQL comment and filters nothing.
    substitui("/*FILTRO_DATA*/",
              " AND  DECODE(:TIPO_DATA, 0, TRUNC(PEDIDO.DATA_EMISSAO), TRUNC(PEDIDO.DATA_FATURAMENTO)) "
              "BETWEEN TRUNC(:DATA) AND TRUNC(:DATA_FINAL)");
    // Index i must mean the same status here as in FiltroSituacao, hence the boxes come from
    // StatusBoxes. An empty result leaves the marker in place, which means no restriction by
    // status.
    std::array<bool, 8> status{};
    auto boxes = StatusBoxes();
    for (size_t i = 0; i < 8; ++i) status[i] = Marcado(boxes[i]);
    std::string situacao = FiltroSituacao(status);
    if (!situacao.empty()) substitui("/*FILTRO_SITUACAO*/", situacao);
  }
  // Q_EmpresaAfterScroll hides the panel for companies without production to order, and its ticks
  // then have no effect. Unlike period and status, this filter also applies to a direct search.
  if (ckbProducaoSobEncomenda->Checked() && pnlProducaoEncomenda->Visible()) {
    std::array<bool, 4> prod{};
    auto boxes = ProductionBoxes();
    for (size_t i = 0; i < 4; ++i) prod[i] = Marcado(boxes[i]);
    std::string producao = FiltroProducaoEncomenda(prod);
    if (!producao.empty()) substitui("/*FILTRO_PRODUCAO_ENCOMENDA*/", producao);
  }
  // The same text as the last search's (a number is a parameter) keeps the
  // prepared statement.
  if (!MesmoTexto(MainTable.SQL(), sql)) MainTable.SQL().SetText(sql);

  // The types are set after the text, since a new text has the parameters scanned again, and
  // before the values that follow.
  for (const char* p : {"CODIGO_EMPRESA", "SOMENTE_AGUARDANDO_LIBERACAO", "CONSULTA", "REGIAO_VENDA",
                        "CODIGO_EQUIPE_VENDA"})
    MainTable.ParamByName(p).SetDataType(db::FieldType::Float);
  for (const char* p : {"DATA", "DATA_FINAL"}) MainTable.ParamByName(p).SetDataType(db::FieldType::Date);
  // The same test that put the condition into the statement; PESQUISA is bound just when that
  // condition is there.
  if (!cond.condicao.empty()) {
    db::Param& p = MainTable.ParamByName("PESQUISA");
    if (cond.texto) p.SetAsString(cond.valor);
    else p.SetAsFloat(StrToFloat(cond.valor));
  }
  if (porData) {
    MainTable.ParamByName("TIPO_DATA").SetAsInteger(ComboTipoData->ItemIndex());
    // The named periods are worked out from the server's clock. The two pickers are passed each
    // time, for the customised period.
    Periodo per = PeriodoPesquisa(ComboPeriodo->ItemIndex(), RetornaDataHoraServidor(), Data->Date(),
                                  DataFinal->Date());
    MainTable.ParamByName("DATA").SetAsDate(per.data);
    MainTable.ParamByName("DATA_FINAL").SetAsDate(per.dataFinal);
  }
  // A disabled box counts as unticked. Its tick survives while a direct search greys it and takes
  // effect again when it is enabled.
  MainTable.ParamByName("SOMENTE_AGUARDANDO_LIBERACAO")
      .SetAsFloat(cb_somente_aguardando_liberacao->Enabled() && cb_somente_aguardando_liberacao->Checked() ? 1 : 0);
  BuscaPermissaoUsuario();
  MainTable.ParamByName("CONSULTA").SetAsFloat(0);
  MainTable.ParamByName("REGIAO_VENDA").SetAsFloat(0);
  MainTable.ParamByName("CODIGO_EQUIPE_VENDA").SetAsFloat(0);
  MainTable.ParamByName("CODIGO_EMPRESA").SetValue(ComboEmpresa->KeyValue());
  // Opening runs MainTableAfterOpen, which loads the items, so all parameters must be bound by
  // now.
  MainTable.Open();
  MainTable.First();
  // Cancelling needs a current order that is not cancelled yet and the user's right. An order
  // counts as cancelled when all three status fields say so; view_PedidoFocusedRecordChanged uses
  // the same test for the rows visited later.
  if (MainTable.IsEmpty()) {
    B_Cancela->SetEnabled(false);
  } else if (MainTable.FieldByName("SITUACAO").AsString() == "C" &&
             MainTable.FieldByName("SITUACAO_PEDIDO").AsString() == "CA" &&
             MainTable.FieldByName("CONDICAO_PEDIDO").AsString() == "CANCELADO") {
    B_Cancela->SetEnabled(false);
  } else {
    B_Cancela->SetEnabled(Q_VerificaPermissao.FieldByName("CANCELAR_PEDIDO").AsInteger() == 1);
  }
}

void TF_DigitacaoPedido::MainTableAfterOpen(db::Dataset& dataset) {
  TF_EntryGrid5::MainTableAfterOpen(dataset);
  // The fields are looked up with FindField, which gives null for a field the statement does not
  // return; such a field is skipped.
  for (auto [campo, formato] : {std::pair{"DESCONTO_PROMOCIONAL", ",0.000000"}, std::pair{"DESCONTO_ESPECIAL", ",0.00"},
                                std::pair{"DESCONTO_DUPLICATA", ",0.00"}, std::pair{"VALOR_FRETE", ",0.00"}})
    if (db::Field* f = MainTable.FindField(campo)) f->DisplayFormat = formato;
  if (!MainTable.IsEmpty()) {
    // Keeps the grid from following each step while the items are loaded. The destructor of Enable
    // turns the controls on again even if opening the items throws.
    MainTable.DisableControls();
    struct Enable {
      db::Dataset& d;
      ~Enable() { d.EnableControls(); }
    } enable{MainTable};
    Q_ItemPedido.Close();
    // Restores the saved statement if someone changed it. An equal text is not assigned, which
    // spares the query another scan of its parameters.
    if (!MesmoTexto(Q_ItemPedido.SQL(), SqlItemPedido)) Q_ItemPedido.SQL().SetText(SqlItemPedido);
    // Its BeforeOpen handler takes the key, index and company from the current order, so MainTable
    // must be open and on a record.
    Q_ItemPedido.Open();
    MainTable.First();
  } else {
    // Without orders there is nothing to hang items on, so those of the previous search are
    // dropped.
    Q_ItemPedido.Close();
  }
}

// Completes the item query's parameters from the current order each time it opens, so the code
// that opens it need not know them.
void TF_DigitacaoPedido::Q_ItemPedidoBeforeOpen(db::Dataset&) {
  // The key and the index are always in the statement; the company only
  // when the statement reads something of it.
  for (const char* p : {"SEQUENCIAL_PEDIDO", "CODIGO_INDICE", "CODIGO_EMPRESA"})
    if (db::Param* param = Q_ItemPedido.Params().FindParam(p)) param->SetDataType(db::FieldType::Float);
  // Without a current order the values stay as they were; the types above are set in either case.
  if (!MainTable.Active() || MainTable.IsEmpty()) return;
  if (db::Param* p = Q_ItemPedido.Params().FindParam("CODIGO_EMPRESA"))
    p->SetValue(MainTable.FieldByName("CODIGO_EMPRESA").Value());
  Q_ItemPedido.ParamByName("CODIGO_INDICE").SetValue(MainTable.FieldByName("CODIGO_INDICE").Value());
  // Filled while it is null: a key that is already set stays in force for this opening.
  if (Q_ItemPedido.ParamByName("SEQUENCIAL_PEDIDO").IsNull())
    Q_ItemPedido.ParamByName("SEQUENCIAL_PEDIDO").SetValue(MainTable.FieldByName("SEQUENCIAL_PEDIDO").Value());
}

// The typed team code, trimmed, while the team field is chosen, and 0 for the other fields. With
// the team field chosen and nothing typed the result is an empty string.
std::string TF_DigitacaoPedido::EqpVenda() const {
  return ComboCampo->ItemIndex() == cpEquipeVenda ? Trim(Word_Search->Text()) : "0";
}

// As a number in text form for the region queries: 0 stands for no region, both when another field
// is chosen and when the box is empty.
std::string TF_DigitacaoPedido::RegVenda() const {
  if (ComboCampo->ItemIndex() == cpRegiaoVenda && !Word_Search->Text().empty())
    return Trim(Word_Search->Text());
  return "0";
}

// Reads the rights anew on each call, so a right granted or withdrawn takes effect while the list
// is open. The fields must be read after this call and before the next Close.
void TF_DigitacaoPedido::BuscaPermissaoUsuario() {
  Q_VerificaPermissao.Close();
  Q_VerificaPermissao.ParamByName("USUARIO").SetAsString(RetornaUsuario());
  Q_VerificaPermissao.Open();
}

// --------------------------------------------------------- filter controls

void TF_DigitacaoPedido::ComboEmpresaCloseUp(TObject* sender) {
  // Comes before the search because moving to the company runs Q_EmpresaAfterScroll, which shows
  // or hides the production panel, and the search tests whether that panel is visible.
  Q_Empresa.Locate("CODIGO_EMPRESA", ComboEmpresa->KeyValue());
  B_LocalizaClick(sender);
  // Reloads the settings for the company just chosen; AbreParametrosLista would not do so, since
  // it leaves an open query alone.
  Q_Parametros.Close();
  Q_Parametros.ParamByName("CODIGO_EMPRESA").SetValue(Q_Empresa.FieldByName("CODIGO_EMPRESA").Value());
  Q_Parametros.Open();
}

void TF_DigitacaoPedido::ComboPeriodoCloseUp(TObject*) {
  // Position 6 is the customised period, the last item of the combo.
  bool personalizado = ComboPeriodo->ItemIndex() == 6;
  pnData->SetVisible(personalizado);
  // A control of a form that is not on screen can't take the focus, so it is moved only when the
  // form is shown.
  if (!IsShown()) return;
  if (personalizado) SetActiveControl(Data);
  else SetActiveControl(ComboPeriodo);
}

// Greys or restores what a direct search ignores. The production boxes are left out on purpose of
// the list, since B_LocalizaClick still applies them.
void TF_DigitacaoPedido::HabilitaPeriodoSituacao(bool habilita) {
  for (TControl* c : std::initializer_list<TControl*>{lbPeriodo, ComboTipoData, ComboPeriodo, Data, DataFinal, lb1,
                                                      cb_somente_aguardando_liberacao, gbSituacoes, cbSituacoes})
    c->SetEnabled(habilita);
  for (TcxCheckBox* b : StatusBoxes()) b->SetEnabled(habilita);
}

// A change of field starts the filter over: text, names and operator are reset, because a customer
// code has no meaning as, say, a region. The period and status controls come back, as an empty
// text leaves nothing to search directly.
void TF_DigitacaoPedido::ComboCampoCloseUp(TObject*) {
  Word_Search->SetText("");
  lbCliente->SetCaption("");
  lbEquipeVendas->SetCaption("");
  lbRegiaoVenda->SetCaption("");
  int campo = ComboCampo->ItemIndex();
  pnPesqCliente->SetVisible(campo == cpCliente);
  pnPesqEquipeVendas->SetVisible(campo == cpEquipeVenda);
  pnPesqRegiaoVenda->SetVisible(campo == cpRegiaoVenda);
  HabilitaPeriodoSituacao(true);
  ComboOperador->SetItemIndex(opIgual);
  if (IsShown()) SetActiveControl(Word_Search);
}

// Follows each keystroke, so the period and status controls grey out and return while the user
// types.
void TF_DigitacaoPedido::Word_SearchChange(TObject*) {
  HabilitaPeriodoSituacao(!PesquisaDireta(ComboCampo->ItemIndex(), Word_Search->Text()));
}

// Word_SearchExit and the region search button read VISUALIZAR_PEDIDOS to decide which regions to
// offer, so the rights are refreshed when the user starts typing.
void TF_DigitacaoPedido::Word_SearchEnter(TObject*) {
  int campo = ComboCampo->ItemIndex();
  if (campo == cpEquipeVenda || campo == cpRegiaoVenda) BuscaPermissaoUsuario();
}

// Turns the typed code into the name shown beside the box. It changes the label and leaves the
// text alone, so an unknown code can still be searched. The three search buttons call it after
// filling the box.
void TF_DigitacaoPedido::Word_SearchExit(TObject*) {
  const std::string texto = Trim(Word_Search->Text());
  switch (ComboCampo->ItemIndex()) {
    case cpCliente: {
      if (texto.empty()) {
        lbCliente->SetCaption("");
        break;
      }
      // R selects the legal name, anything else the trade name; the grid's customer column takes
      // its caption from the same setting.
      std::string coluna = Q_Empresa.FieldByName("TIPO_NOME_CLIENTE").AsString() == "R" ? "RAZAO_SOCIAL" : "NOME_FANTAZIA";
      lbCliente->SetCaption(RetornaCampo("ORVEX_FIN.CLIENTE", coluna, "CODIGO_CLIENTE", "", Variant(texto)).AsString());
      break;
    }
    case cpEquipeVenda: {
      // Asks first whether the user belongs to the team. For a team of others the label stays
      // empty, even though the team exists.
      db::Query q("Data_Base");
      q.SQL().Add(" SELECT /*PRG #0263*/ 1    FROM ORVEX_VEN.EQUIPE_VENDA EQP,         ORVEX_VEN.EQUIPE_VENDA_USUARIO EQP_U   WHERE EQP.ID_EQUIPE_VENDA = EQP_U.ID_EQUIPE_VENDA     AND EQP_U.USERNAME      = USER     AND EQP.CODIGO_EQUIPE_VENDA = :CODIGO_EQUIPE_VENDA ");
      q.ParamByName("CODIGO_EQUIPE_VENDA").SetAsString(texto);
      q.Open();
      lbEquipeVendas->SetCaption(
          q.IsEmpty() ? std::string()
                      : RetornaCampo("ORVEX_VEN.EQUIPE_VENDA", "DESCRICAO", "CODIGO_EQUIPE_VENDA", "", Variant(texto))
                            .AsString());
      break;
    }
    case cpRegiaoVenda: {
      // With the right to see orders any region's name is looked up; without it the query accepts
      // regions linked to the user, and the label stays empty for the rest.
      if (Q_VerificaPermissao.FieldByName("VISUALIZAR_PEDIDOS").AsInteger() != 0) {
        lbRegiaoVenda->SetCaption(
            RetornaCampo("ORVEX_FIN.REGIAO_VENDA", "NOME", "SEQUENCIAL_REGIAO_VENDA", "", Variant(texto)).AsString());
      } else if (!texto.empty()) {
        db::Query q("Data_Base");
        Linhas(q.SQL(), {"SELECT /*PRG# 0263*/ DISTINCT RV.SEQUENCIAL_REGIAO_VENDA \"Código\", NOME \"Nome\" ",
                            "FROM ORVEX_FIN.REGIAO_VENDA RV, ORVEX_FIN.REGIAO_USUARIO RU ",
                            " WHERE RV.SEQUENCIAL_REGIAO_VENDA = RU.SEQUENCIAL_REGIAO_VENDA ",
                            "   AND RU.USUARIO = USER AND RV.SEQUENCIAL_REGIAO_VENDA = :SEQUENCIAL_REGIAO_VENDA "});
        // RegVenda returns the trimmed text here, because this branch is reached with the region
        // field chosen and a text that is not blank.
        q.ParamByName("SEQUENCIAL_REGIAO_VENDA").SetAsInteger(static_cast<int>(StrToInt(RegVenda())));
        q.Open();
        lbRegiaoVenda->SetCaption(q.IsEmpty() ? std::string() : q.Fields(1).AsString());
      } else {
        lbRegiaoVenda->SetCaption("");
      }
      break;
    }
    default: break;
  }
}

// Enter and Tab both start the search, provided something other than blanks is typed.
void TF_DigitacaoPedido::Word_SearchKeyDown(TObject* sender, uint16_t& key, TShiftState) {
  if ((key != VK_RETURN && key != VK_TAB) || Trim(Word_Search->Text()).empty()) return;
  B_LocalizaClick(sender);
  // An exact order number with a single hit goes straight on to the alteration. With several hits,
  // another field or another operator, the list just shows the result.
  if (!ChamadaTelaDetalhe && ComboCampo->ItemIndex() == cpNumeroPedido &&
      ComboOperador->ItemIndex() == opIgual && MainTable.RecordCount() == 1)
    B_Altera->Click();
}

namespace {
// Gives null when there is no search form. The callers treat null and empty alike and leave the
// filter as it was.
Variant Pesquisa(const std::string& sql) {
  if (!F_PesquisaGlobal5) return Variant::Null();
  return F_PesquisaGlobal5->Open(sql, 1, 2, 1, pgWordSearch, "");
}
}  // namespace

// Offers the customers under the name the company works with, then runs Word_SearchExit by hand,
// since setting the text from code does not leave the field and so fetches no name.
void TF_DigitacaoPedido::btnPesquisaClienteClick(TObject* sender) {
  bool razao = Q_Empresa.FieldByName("TIPO_NOME_CLIENTE").AsString() == "R";
  Variant v = Pesquisa(std::string("SELECT DISTINCT C.CODIGO_CLIENTE \"Código\", ") +
                       (razao ? " C.RAZAO_SOCIAL \"Razão Social\" " : " C.NOME_FANTAZIA \"Nome Fantasia\" ") +
                       "  FROM  ORVEX_FIN.CLIENTE C ");
  if (v.IsNullOrEmpty()) return;
  Word_Search->SetText(v.AsString());
  Word_SearchExit(sender);
}

void TF_DigitacaoPedido::btnPesqEquipeVendasClick(TObject* sender) {
  Variant v = Pesquisa(
      " SELECT /*PRG #0263*/ DISTINCT         EQP.CODIGO_EQUIPE_VENDA \"Código\",         EQP.DESCRICAO \"Descrição\"    FROM ORVEX_VEN.EQUIPE_VENDA EQP,         ORVEX_VEN.EQUIPE_VENDA_USUARIO EQP_U   WHERE EQP.ID_EQUIPE_VENDA = EQP_U.ID_EQUIPE_VENDA     AND EQP_U.USERNAME = USER   ORDER BY EQP.DESCRICAO ");
  if (v.IsNullOrEmpty()) return;
  Word_Search->SetText(v.AsString());
  Word_SearchExit(sender);
}

void TF_DigitacaoPedido::btnPesqRegiaoVendaClick(TObject* sender) {
  // The first row offers code 0 for all regions. In a UNION the column headings come from the
  // first SELECT, which is why the others need no aliases.
  std::string sql = "SELECT 0 \"Código\", '< Todas >' \"Nome\" FROM DUAL UNION ALL ";
  if (Q_VerificaPermissao.FieldByName("VISUALIZAR_PEDIDOS").AsInteger() != 0)
    sql += "SELECT RV.SEQUENCIAL_REGIAO_VENDA, RV.NOME FROM ORVEX_FIN.REGIAO_VENDA RV";
  else
    sql += "SELECT DISTINCT RV.SEQUENCIAL_REGIAO_VENDA, RV.NOME FROM ORVEX_FIN.REGIAO_VENDA RV, "
           "ORVEX_FIN.REGIAO_USUARIO RU WHERE RV.SEQUENCIAL_REGIAO_VENDA = RU.SEQUENCIAL_REGIAO_VENDA "
           "AND RU.USUARIO = USER";
  Variant v = Pesquisa(sql);
  if (v.IsNullOrEmpty()) return;
  Word_Search->SetText(v.AsString());
  Word_SearchExit(sender);
}

// Searches at once, unlike the status boxes, whose ticks wait for the next search.
void TF_DigitacaoPedido::cb_somente_aguardando_liberacaoClick(TObject* sender) { B_LocalizaClick(sender); }

// Keeps the all statuses box in step: one box unticked clears it, and ticking the last missing one
// sets it again. With seven of eight ticked it stays clear.
void TF_DigitacaoPedido::SituacaoClick(TObject* sender) {
  // Set while cbSituacoesClick walks through the boxes, when their clicks come from code and the
  // group is half changed.
  if (ajustandoSituacoes_) return;
  auto* box = dynamic_cast<TcxCheckBox*>(sender);
  // Silent, because the click handler of that box would copy its state to all eight and undo the
  // user's choice.
  if (box && !box->Checked()) MarcaSemEvento(cbSituacoes, TCheckBoxState::cbUnchecked);
  bool todas = true;
  for (TcxCheckBox* b : StatusBoxes()) todas = todas && b->Checked();
  if (todas) MarcaSemEvento(cbSituacoes, TCheckBoxState::cbChecked);
}

// Copies its own state to the eight boxes. Their handlers run on each change, and the flag makes
// them return at once; Done clears it even if a change throws.
void TF_DigitacaoPedido::cbSituacoesClick(TObject*) {
  ajustandoSituacoes_ = true;
  struct Done {
    bool& f;
    ~Done() { f = false; }
  } done{ajustandoSituacoes_};
  for (TcxCheckBox* b : StatusBoxes()) b->SetChecked(cbSituacoes->Checked());
}

// The four boxes take over the state without their handlers, otherwise unticking all would make
// ProducaoEncomendaClick tick one of them again.
void TF_DigitacaoPedido::ckbProducaoSobEncomendaClick(TObject*) {
  for (TcxCheckBox* b : ProductionBoxes()) MarcaSemEvento(b, ckbProducaoSobEncomenda->State());
}

// Keeps at least one production box ticked after a click on a single box. As long as one is ticked
// there is nothing to do.
void TF_DigitacaoPedido::ProducaoEncomendaClick(TObject* sender) {
  try {
    auto boxes = ProductionBoxes();
    for (TcxCheckBox* b : boxes)
      if (b->Checked()) return;
    // None left: the one after the box clicked comes back.
    for (size_t i = 0; i < boxes.size(); ++i)
      if (boxes[i] == sender) MarcaSemEvento(boxes[(i + 1) % boxes.size()], TCheckBoxState::cbChecked);
  } catch (...) {
    // As designed: a failure here leaves the boxes as they are.
  }
}

// Saves under the same key and group box from which FormShow loads the preferences.
void TF_DigitacaoPedido::cxButton1Click(TObject*) {
  if (MessageDlg("Deseja salvar as personalização de filtros da tela?", MsgDlgType::Confirmation, mbYesNo) == mrYes)
    GravaPreferenciasUsuario("F_DigitacaoPedido", gbSituacoes);
}

// The caption of the customer column follows the record that is current when the query opens.
void TF_DigitacaoPedido::Q_EmpresaAfterOpen(db::Dataset& dataset) {
  if (auto* c = view_Pedido->ColumnByName("view_PedidoNOME_CLIENTE"))
    c->Caption = dataset.FieldByName("TIPO_NOME_CLIENTE").AsString() == "R" ? "Razão Social" : "Nome Fantasia";
  ProcessoSimplificadoExpedicaoManual = dataset.FieldByName("EXPEDICAO_MANUAL_SIMPLIFICADA").AsInteger() != 0;
}

// Runs on each move to another company, including the Locate calls. The panel's visibility is more
// than looks, since the search takes it as the sign that the production filter applies.
void TF_DigitacaoPedido::Q_EmpresaAfterScroll(db::Dataset& dataset) {
  ProcessoSimplificadoExpedicaoManual = dataset.FieldByName("EXPEDICAO_MANUAL_SIMPLIFICADA").AsInteger() != 0;
  bool encomenda = dataset.FieldByName("UTILIZA_PRODUCAO_ENCOMENDA").AsInteger() == 1;
  view_Pedido->ColumnByName("view_PedidoDESCRICAO_SITUACAO_PRODUCAO")->Visible = encomenda;
  pnlProducaoEncomenda->SetVisible(encomenda);
}

// -------------------------------------------------------------------- grid

void TF_DigitacaoPedido::view_PedidoCustomDrawCell(TcxGridDBBandedTableView*, TCanvas& canvas,
                                                   const TcxGridCellViewInfo& info, bool&) {
  // Read from the row being drawn, not from the current record of MainTable. The handler does not
  // ask which column it is in, so colour and bold apply to the cell at hand.
  std::string situacao = info.Value("SITUACAO_PED").AsString();
  // The boxes are the form's own, in the order of kStatus: no search by
  // name for every cell drawn.
  const auto boxes = StatusBoxes();
  for (size_t i = 0; i < std::size(kStatus); ++i)
    if (situacao == kStatus[i].situacao) {
      canvas.Font.Color = boxes[i] ? boxes[i]->StyleTextColor : kStatus[i].texto;
      canvas.Font.Bold = true;
    }
  // Comes last so that white wins over the status colour, which would be hard to read on the
  // selection background; bold is kept.
  if (info.Selected) {
    canvas.Font.Color = clWhite;
    canvas.BrushColor = kSelecionada;
  }
}

// Sets the buttons for the order now in focus. It also brings the alter button back after
// B_AlteraClick has disabled it for another order.
void TF_DigitacaoPedido::view_PedidoFocusedRecordChanged(TcxGridDBBandedTableView*, int, int) {
  if (!MainTable.Active() || MainTable.IsEmpty()) return;
  BuscaPermissaoUsuario();
  // Both are needed: the order is in a romaneio and that romaneio is marked as dispatched. Being
  // in an open romaneio does not disable the button.
  bool expedido = !MainTable.FieldByName("SEQUENCIAL_ROMANEIO").IsNull() &&
                  MainTable.FieldByName("ROM_EXPEDIDO").AsInteger() != 0;
  B_Carregamento->SetEnabled(!expedido);
  if (MainTable.FieldByName("SITUACAO").AsString() == "C" &&
      MainTable.FieldByName("SITUACAO_PEDIDO").AsString() == "CA" &&
      MainTable.FieldByName("CONDICAO_PEDIDO").AsString() == "CANCELADO") {
    B_Cancela->SetEnabled(false);
    B_Carregamento->SetEnabled(false);
  } else {
    if (!Q_VerificaPermissao.Active()) BuscaPermissaoUsuario();
    B_Cancela->SetEnabled(Q_VerificaPermissao.FieldByName("CANCELAR_PEDIDO").AsInteger() == 1);
  }
  // An order tied to a contract can't be altered from this list. The popup item and the double
  // click go through the same button.
  B_Altera->SetEnabled(MainTable.FieldByName("ID_CONTRATO").IsNull());
}

void TF_DigitacaoPedido::view_PedidoCellDblClick(TcxGridDBBandedTableView*, const TcxGridCellViewInfo&, bool&) {
  B_Altera->Click();
}

// Marks the coming post as a tick. Whether other changes are pending is noted now, before the tick
// joins them: CommitUpdates empties the whole cache, so it may be used just when the ticks are all
// there is.
void TF_DigitacaoPedido::view_PedidoSELECIONAPropertiesEditValueChanged(TObject*) {
  vSelecao = true;
  somenteMarcas_ = !MainTable.UpdatesPending();
}

// Ticks and real saves both end here, and vSelecao tells them apart. A tick leaves out the
// inherited processing and the detail form entirely.
void TF_DigitacaoPedido::MainTableAfterPost(db::Dataset& dataset) {
  if (vSelecao) {
    // A tick is no change of the order: kept out of the cached updates, the
    // next save of any order does not write the ticked rows back over what
    // others changed since.
    if (somenteMarcas_) MainTable.CommitUpdates();
  } else {
    TF_EntryGrid5::MainTableAfterPost(dataset);
    TF_DigitacaoPedidoDetalhe* detalhe = F_DigitacaoPedidoDetalhe;
    // The global is null when no detail form is open, and then the save needs no follow-up on
    // screen.
    if (detalhe) {
      detalhe->DBEdit5->SetEnabled(false);
      detalhe->DBEdit5->SetColor(clBtnFace);
      detalhe->btnTabelaPreco->SetEnabled(false);
      if (detalhe->CheckBox1->Checked()) {
        VerificaDataEntrega();
      } else {
        // Tries the controls in turn and stops at the first that accepts the focus; one that is
        // hidden or disabled may throw, and the next is tried.
        for (TWinControl* c : std::initializer_list<TWinControl*>{detalhe->DBEdit1, detalhe->dbEquipeVenda,
                                                                   detalhe->Panel_AgenteCliente, detalhe->PageControl1}) {
          try {
            c->SetFocus();
            break;
          } catch (...) {
            // The next one takes the focus.
          }
        }
      }
    }
  }
  // Cleared after the post so that the next save of an order is not mistaken for a tick.
  vSelecao = false;
  vValidouDuplicidadePedido = false;
}

// Refuses a delivery date before the issue date or after the limit the company allows. The limit
// is counted from the issue date, not from today, in calendar or working days.
void TF_DigitacaoPedido::VerificaDataEntrega() {
  AbreParametrosLista(*this);
  int dias = Q_Parametros.FieldByName("DIAS_MAXIMO_ENTREGA").AsInteger();
  bool uteis = Q_Parametros.FieldByName("TIPO_DIAS_MAXIMO_ENTREGA").AsString() == "U";
  TDateTime emissao = MainTable.FieldByName("DATA_EMISSAO").AsDateTime();
  TDateTime limite = emissao;
  if (!uteis) {
    // Calendar days are added directly: issued on the 10th with 5 days allowed, the limit is the
    // 15th.
    limite = emissao + dias;
  } else {
    db::Query q("Data_Base");
    q.SQL().Add("select orvex_fin.pkg_financeiro.vencimento_prorrogado(:codigo_empresa, :data) data from dual");
    // Each pass asks the database for the date that applies to the day after the current limit and
    // goes on from the answer. With 2 days from a Thursday, the first pass asks for Friday; if
    // Saturday is then answered with Monday, the limit is Monday. With 0 days the limit remains
    // the issue date.
    for (int i = 0; i < dias; ++i) {
      q.Close();
      q.ParamByName("codigo_empresa").SetValue(MainTable.FieldByName("CODIGO_EMPRESA").Value());
      q.ParamByName("data").SetValue(Variant::FromDate(limite + 1));
      q.Open();
      limite = q.Fields(0).AsDateTime();
    }
  }
  TDateTime entrega = MainTable.FieldByName("DATA_ENTREGA").AsDateTime();
  // Both ends are allowed and the times are ignored, so a delivery on the day of issue passes
  // whatever its hour.
  if (DateOf(entrega) <= DateOf(limite) && DateOf(entrega) >= DateOf(emissao)) return;
  MessageDlg("Data de Entrega ultrapassou o limite permitido de " + std::to_string(dias) + " dias" +
                 (uteis ? " úteis" : "") + "! Verificar o Parametro \"Dias Máximo Entrega\" nos cadastro de "
                 "Parametro Comercial!",
             MsgDlgType::Error, mbOK);
  // Stops the processing with a silent exception, as the user has already been told the reason.
  Abort();
}

// An edit counts as an order change unless the tick code says otherwise afterwards, so a flag left
// over from an earlier tick can't hide a save.
void TF_DigitacaoPedido::MainTableBeforeEdit(db::Dataset&) { vSelecao = false; }

// The notes are edited in a dataset of their own, so cancelling the order has to cancel them as
// well.
void TF_DigitacaoPedido::MainTableAfterCancel(db::Dataset&) {
  if (Q_Observacoes.Active()) Q_Observacoes.Cancel();
}

// Sends the notes to the database as soon as they are posted, separately from the order's own
// updates.
void TF_DigitacaoPedido::Q_ObservacoesAfterPost(db::Dataset&) { Q_Observacoes.ApplyUpdates(); }

// Removes the rows in inutilizacao_nfe that refer to the order before the order itself is deleted.
// The key is read here, while the record is still current.
void TF_DigitacaoPedido::MainTableBeforeDelete(db::Dataset&) {
  db::Query q("Data_Base");
  Linhas(q.SQL(), {" delete from orvex_mat.inutilizacao_nfe ", "       where sequencial_pedido = :sequencial_pedido "});
  q.ParamByName("sequencial_pedido").SetValue(MainTable.FieldByName("SEQUENCIAL_PEDIDO").Value());
  q.ExecSQL();
}

// ------------------------------------------------------- new, alter order

namespace {
// The detail form of one action: released afterwards, also on failure.
struct DetalheDaAcao {
  TF_DigitacaoPedidoDetalhe* form;
  // Keeps the list as the form's owner and this object as the one that frees it, so the form lasts
  // exactly as long as the action's scope.
  explicit DetalheDaAcao(TF_DigitacaoPedido* lista) {
    form = new TF_DigitacaoPedidoDetalhe(lista);
    // Set before AfterConstruction, so the global is already valid while that runs;
    // MainTableAfterPost and MainTableNewRecord reach the form through it.
    F_DigitacaoPedidoDetalhe = form;
    form->AfterConstruction();
    form->realiza_consulta = 1;
    form->btnHabilitaPedido->SetEnabled(false);
  }
  ~DetalheDaAcao() {
    // Cleared before the form is freed, so a dataset event raised meanwhile does not reach a form
    // being destroyed.
    if (F_DigitacaoPedidoDetalhe == form) F_DigitacaoPedidoDetalhe = nullptr;
    ui::Free(form);
  }
};
}  // namespace

// Repeats the search with the current filters and returns to the order that was current. The key
// is taken before the search, because that closes the dataset; an empty list has no key and skips
// the return.
void TF_DigitacaoPedido::RefazPesquisa() {
  Variant chave = MainTable.Active() && !MainTable.IsEmpty() ? MainTable.FieldByName("SEQUENCIAL_PEDIDO").Value()
                                                              : Variant::Null();
  ChamadaTelaDetalhe = true;
  try {
    B_Localiza->Click();
  } catch (...) {
    // The flag is lowered on failure too, otherwise a later search by number would no longer open
    // the order it finds.
    ChamadaTelaDetalhe = false;
    throw;
  }
  ChamadaTelaDetalhe = false;
  // If the order no longer meets the filters, it is not found and the list stays where the search
  // left it.
  if (!chave.IsNull()) MainTable.Locate("sequencial_pedido", chave);
}

// The detail form is still alive during the repeated search and is released when the method ends,
// also if saving throws.
void TF_DigitacaoPedido::B_NovoClick(TObject*) {
  DetalheDaAcao detalhe(this);
  novo = true;
  altera = false;
  detalhe.form->NovoRegistro(MainTable);
  RefazPesquisa();
}

// Rereads the rights, then decides. A dispatched order needs ALTERAR_PEDIDOS; an approved one, in
// a category that requires approval, needs ALTERA_PEDIDO_APROVADO; other orders open without a
// further check. An order that is both is judged by the first rule alone.
void TF_DigitacaoPedido::B_AlteraClick(TObject*) {
  Q_VerificaPermissao.Close();
  Q_VerificaPermissao.ParamByName("USUARIO").SetValue(Variant(RetornaUsuario()));
  Q_VerificaPermissao.Open();
  DetalheDaAcao detalhe(this);
  auto abre = [&] {
    altera = true;
    novo = false;
    detalhe.form->AlteraRegistro(MainTable);
  };
  // Either sign is enough: the condition text, or a boarding mode above zero.
  bool expedido = MainTable.FieldByName("CONDICAO_PEDIDO").AsString() == "EXPEDIDO" ||
                  MainTable.FieldByName("MODO_EMBARQUE").AsFloat() > 0;
  if (expedido) {
    if (Q_VerificaPermissao.FieldByName("ALTERAR_PEDIDOS").AsInteger() != 1) {
      MessageDlg("ATENÇÃO! Usuário sem permissão para alterar pedido Expedido! Verifique as permissões do "
                 "funcionário!",
                 MsgDlgType::Warning, mbOK);
      // Stays disabled until the focus moves to another row, when view_PedidoFocusedRecordChanged
      // decides again.
      B_Altera->SetEnabled(false);
    } else {
      abre();
    }
  } else if (MainTable.FieldByName("CATG_NECESSITA_APROVACAO").AsString() == "S" &&
             MainTable.FieldByName("SITUACAO").AsString() == "A" &&
             MainTable.FieldByName("SITUACAO_PED").AsString() == "Aprovado" &&
             Q_VerificaPermissao.FieldByName("ALTERA_PEDIDO_APROVADO").AsInteger() != 1) {
    MessageDlg("ATENÇÃO! Usuário sem permissão para alterar pedido Aprovado! Verifique as permissões do "
               "funcionário!",
               MsgDlgType::Warning, mbOK);
    B_Altera->SetEnabled(false);
  } else {
    abre();
  }
  // Also runs after a refusal, so the list shows the state that led to it if someone else changed
  // the order.
  RefazPesquisa();
}

// Asks the button first, so the menu item follows the same restrictions as the button.
void TF_DigitacaoPedido::Altera1Click(TObject*) {
  if (B_Altera->Enabled()) B_Altera->Click();
}

void TF_DigitacaoPedido::MainTableAfterScroll(db::Dataset&) {
  if (!MainTable.Active() || MainTable.IsEmpty()) return;
  // The button undoes a move when the order carries a target company and is not cancelled;
  // otherwise it offers the move.
  bool movido = MainTable.FieldByName("CONDICAO_PEDIDO").AsString() != "CANCELADO" &&
                !MainTable.FieldByName("CODIGO_EMPRESA_MOVIDO").IsNull();
  B_MoverPedido->SetCaption(movido ? "Desfazer &Mover" : "&Mover");
}

void TF_DigitacaoPedido::MainTableNewRecord(db::Dataset&) {
  if (F_DigitacaoPedidoDetalhe) F_DigitacaoPedidoDetalhe->DBEdit1->SetEnabled(true);
}

// Works in two passes: it first collects the keys to change from the view, then finds and posts
// them one by one, so that moving through the dataset does not disturb the rows still being read.
// Rows that the view does not hold are left alone.
void TF_DigitacaoPedido::MarcaLinhas(Marca marca) {
  if (!MainTable.Active()) return;
  MainTable.DisableControls();
  db::Bookmark atual = MainTable.GetBookmark();
  struct Restore {
    TF_DigitacaoPedido* f;
    db::Bookmark b;
    // Runs on any exit: the flag is cleared, the user returns to the row he was on if it still
    // exists, and only then are the controls turned on, which spares the screen the jumps in
    // between.
    ~Restore() {
      f->vSelecao = false;
      if (b && f->MainTable.BookmarkValid(b)) f->MainTable.GotoBookmark(b);
      f->MainTable.EnableControls();
    }
  } restore{this, atual};
  // Asked once before the first post, because the ticks themselves become pending updates
  // afterwards.
  somenteMarcas_ = !MainTable.UpdatesPending();
  std::vector<std::pair<Variant, int>> alvo;
  for (int r = 0; r < view_Pedido->RecordCount(); ++r) {
    int tick = view_Pedido->Value(r, "SELECIONA").AsString() == "1" ? 1 : 0;
    // Inverting is 1 minus the present tick: 1 becomes 0 and 0 becomes 1.
    int novo = marca == Marca::Um ? 1 : marca == Marca::Zero ? 0 : 1 - tick;
    // Rows that already have the wanted state are skipped, so selecting all with 98 of 100 ticked
    // posts two rows.
    if (novo != tick) alvo.emplace_back(view_Pedido->Value(r, "SEQUENCIAL_PEDIDO"), novo);
  }
  for (const auto& [chave, valor] : alvo) {
    if (!MainTable.Locate("SEQUENCIAL_PEDIDO", chave)) continue;
    MainTable.Edit();
    MainTable.FieldByName("SELECIONA").SetAsInteger(valor);
    // Must follow Edit, whose BeforeEdit handler clears the flag; set any earlier, the post would
    // run as the save of an order.
    vSelecao = true;
    MainTable.Post();
  }
}

void TF_DigitacaoPedido::b_SelecionarTodosClick(TObject*) { MarcaLinhas(Marca::Um); }
void TF_DigitacaoPedido::b_DesmarcarTodosClick(TObject*) { MarcaLinhas(Marca::Zero); }
void TF_DigitacaoPedido::b_InverterSelecaoClick(TObject*) { MarcaLinhas(Marca::Inverte); }

// Counts the rows held by the view, with the same test for a tick as MarcaLinhas.
int TF_DigitacaoPedido::QuantidadeSelecionados() const {
  int n = 0;
  for (int r = 0; r < view_Pedido->RecordCount(); ++r)
    if (view_Pedido->Value(r, "SELECIONA").AsString() == "1") ++n;
  return n;
}

void TF_DigitacaoPedido::btnExportaExcelClick(TObject*) {
  // The saved statement is empty until FormCreate has run, and before that there is no list to
  // export.
  if (MainTableOriginal.empty()) return;
  ExportaGridExcel(*view_Pedido);
}

void TF_DigitacaoPedido::b_ExpandirClick(TObject*) { grd_Pedido->FullExpand(); }
void TF_DigitacaoPedido::b_RetrairClick(TObject*) { grd_Pedido->FullCollapse(); }

// ---------------------------------------------------------------- warnings

namespace {
// Opens the settings for the current company if they are closed and leaves an open query
// untouched, so the callers can read fields right away. It does not notice a change of company,
// which ComboEmpresaCloseUp handles.
void AbreParametrosLista(TF_DigitacaoPedido& f) {
  if (f.Q_Parametros.Active()) return;
  f.Q_Parametros.ParamByName("CODIGO_EMPRESA").SetValue(f.Q_Empresa.FieldByName("CODIGO_EMPRESA").Value());
  f.Q_Parametros.Open();
}
}  // namespace

// Warns when the company has the alert switched on and the query finds pending orders; otherwise
// it returns without a message.
void TF_DigitacaoPedido::verificaPedidoPedentes() {
  AbreParametrosLista(*this);
  if (Q_Parametros.FieldByName("EMITIR_ALERTA_PEDIDO_PENDENTE").AsInteger() != 1) return;
  db::Query q("Data_Base");
  Linhas(q.SQL(), SqlPedidosPendentes());
  q.ParamByName("CODIGO_EMPRESA").SetValue(Q_Empresa.FieldByName("CODIGO_EMPRESA").Value());
  q.Open();
  if (q.IsEmpty()) return;
  std::string texto =
      "Atenção! Existem pedidos pendentes digitados em dias anteriores, verifique para atualizar as infromações.";
  // The sentence about automatic cancellation is added when the company uses it; the number of
  // days is read from the first row of the result.
  if (Q_Parametros.FieldByName("CANCELAR_AUT_PEDIDOS").AsInteger() == 1)
    texto += " Não havendo atualizações o pedido será cancelado em " +
             q.FieldByName("DIAS_CANCELAMENTO_AUTOMATICO").AsString() + " dias!";
  MessageDlg(texto, MsgDlgType::Warning, mbOK);
}

void TF_DigitacaoPedido::verificaPedidoEntregaFutura() {
  AbreParametrosLista(*this);
  if (Q_Parametros.FieldByName("EMITIR_ALERT_PEDIDO_DT_FUTURA").AsInteger() != 1) return;
  db::Query q("Data_Base");
  Linhas(q.SQL(), SqlPedidosEntregaFutura());
  q.ParamByName("CODIGO_EMPRESA").SetValue(Q_Empresa.FieldByName("CODIGO_EMPRESA").Value());
  q.Open();
  // The first column decides, not whether a row came back: 0 means there is nothing to warn about.
  if (q.Fields(0).AsInteger() == 0) return;
  MessageDlg("Atenção! Existem pedidos digitados em dias anteriores com data entrega futura, verifique os "
             "pedidos para evitar futuros problemas!",
             MsgDlgType::Warning, mbOK);
}

// ------------------------------------------------------------------ export

void AbreDigitacaoPedido(bool modal) {
  TApplication& app = Application();
  TF_DigitacaoPedido* form = app.CreateForm(F_DigitacaoPedido);
  TDateTime servidor = RetornaDataHoraServidor();
  TDateTime local = Now();
  if (!modal) {
    // Closed by the user, the list is hidden and freed; the host runs on.
    form->OnClose = [form](TObject*, TCloseAction& action) {
      // FormClose still does its work, but its choice of action is discarded, as the form must be
      // freed here and not merely hidden.
      TCloseAction ignore = caHide;
      form->FormClose(form, ignore);
      action = caFree;
    };
    form->Show();
    return;
  }
  // Frees the form on each way out of the modal branch: after closing, on the early return below
  // and on an exception. The global is cleared first so that it never points at a freed form.
  struct Free {
    TF_DigitacaoPedido* f;
    ~Free() {
      if (F_DigitacaoPedido == f) F_DigitacaoPedido = nullptr;
      ui::Free(f);
    }
  } free{form};
  // 0.125 of a day is 3 hours. With the server at 10:00, a local clock between 07:00 and 13:00 is
  // accepted; outside that the user is warned and the list is not shown. The check applies to the
  // modal opening, since the other branch has already returned.
  if (servidor - 0.125 > local || servidor + 0.125 < local) {
    MessageBox("Data/hora do servidor é muito diferente do computador local.", app.Title,
               MB_ICONWARNING | MB_OK);
    return;
  }
  form->ShowModal();
}

}  // namespace orvex
