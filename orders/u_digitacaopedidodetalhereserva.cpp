// The item dialog's shipping tab (criteria by dates or lot, box and pallet
// reservations) and its export check, with the criterion and selection
// dialogs. Criteria and reservations are written at once, outside the item's
// own save, as the shipping floor reads them.
#include "orders/u_digitacaopedidodetalhereserva.h"

#include <cmath>
#include <span>

#include "core/u_orvex_db.h"
#include "orders/campos_dataset.h"
#include "orders/u_digitacaopedido.h"
#include "orders/u_digitacaopedidodetalhe.h"
#include "orders/u_digitacaopedidodetalheproduto.h"
#include "platform/base/exception.h"
#include "platform/base/format.h"
#include "platform/base/text.h"
#include "platform/ui/application.h"
#include "platform/ui/dialogs.h"

namespace orvex {

using namespace ui;
using namespace campos;

namespace {

// Replaces the whole text of a query or update statement with the given lines. The clear comes
// first, so a list that already holds text does not get a second statement appended to it.
void Linhas(StringList& sql, std::initializer_list<const char*> lines) {
  sql.Clear();
  for (const char* l : lines) sql.Add(l);
}

// A quoted SQL literal of a text typed by the user.
std::string Literal(const std::string& texto) {
  // Doubles each single quote so that it stays inside the literal: O'Neil becomes 'O''Neil'.
  // Nothing else is changed, so a % or _ in the text keeps its wildcard meaning when the result is
  // used with LIKE.
  std::string out = "'";
  for (char c : texto) {
    if (c == '\'') out += '\'';
    out += c;
  }
  return out + "'";
}

// The values are, in order, the dialog caption, the search button text, the start of the filter,
// the confirmation question and the pallet flag. The filter begins with WHERE and uses the alias
// T, so it can only follow the box text of SqlSelecao, which ends in that alias with no WHERE of
// its own.
constexpr TipoReserva kCaixa = {"Detalhe - Seleção de Caixas", "&Pesquisar Caixa", " WHERE T.NUMERO_CAIXA LIKE ",
                                "Deseja incluir as Caixas selecionados na reserva?", false};
// Same layout as kCaixa, with the alias TMP that the pallet text of SqlSelecao gives its inner
// query. Renaming the alias in one place breaks the search in the other, and the ORDER BY in
// Pesquisa uses it as well.
constexpr TipoReserva kPallet = {"Detalhe - Seleção de Pallet", "&Pesquisar Pallet", " WHERE TMP.ID_PALLET LIKE ",
                                 "Deseja incluir os Pallet's selecionados na reserva?", true};

// Conditions every offered lot meets (main product, incubated, in a chamber
// for sale that is not the separation one, of a company with parameters, on
// a pallet in stock, neither shipped nor cancelled, nothing open or reserved).
constexpr const char* kCondicoesLote[] = {
    "          FROM ORVEX_PCP.LOTE_ENTRADA L, ORVEX_PCP.PALLET P, ORVEX_MAT.ENDERECO_ALMOXARIFADO E,",
    "               ORVEX_MAT.CAMARA C, ORVEX_MAT.ALMOXARIFADO A, ORVEX_VEN.PRODUTO PR",
    "         WHERE P.ID_PALLET = L.ID_PALLET",
    "           AND E.ID_ENDERECO_ALMOXARIFADO = NVL(P.ID_ENDERECO_ALMOXARIFADO, L.ID_ENDERECO_ALMOXARIFADO)",
    "           AND C.ID_CAMARA = E.ID_CAMARA",
    "           AND A.CODIGO_ALMOXARIFADO = E.CODIGO_ALMOXARIFADO",
    "           AND A.CODIGO_EMPRESA IN (SELECT PA.CODIGO_EMPRESA FROM ORVEX_VEN.PARAMETROS PA)",
    "           AND PR.SEQUENCIAL_PRODUTO = L.SEQUENCIAL_PRODUTO",
    "           AND L.SEQUENCIAL_PRODUTO = :sequencial_produto",
    "           AND L.PRINCIPAL = 1",
    "           AND NVL(L.DATA_IMPRESSA, NVL(L.DATA_ETIQUETA, L.DATA_PRODUCAO)) <=",
    "               SYSDATE - NVL(PR.TEMPO_INCUBACAO, 0) / 24",
    "           AND C.NAO_DISPONIVEL_VENDA = 0",
    "           AND C.ID_CAMARA NOT IN (SELECT NVL(PA.ID_CAMARA_SEPARACAO, 0) FROM ORVEX_VEN.PARAMETROS PA)",
    "           AND P.SITUACAO IN ('C', 'I')",
    "           AND L.EXPEDIDO = 0",
    "           AND L.CANCELADO = 0",
    "           AND NOT EXISTS (SELECT 1 FROM ORVEX_VEN.LOTE_SEPARACAO_OCORRENCIA O",
    "                            WHERE O.ID_PALLET = P.ID_PALLET AND O.DATA_ESTORNO IS NULL)",
    "           AND NOT EXISTS (SELECT 1 FROM ORVEX_VEN.ITEM_RESERVA_PALLET RP WHERE RP.ID_PALLET = P.ID_PALLET)",
    "           AND NOT EXISTS (SELECT 1 FROM ORVEX_VEN.ITEM_RESERVA_CAIXA RC",
    "                            WHERE RC.ID_LOTE_ENTRADA = L.ID_LOTE_ENTRADA)",
};

// Builds the list of boxes or pallets that can be offered, with kCondicoesLote supplying the FROM
// and WHERE of both. The real query sits inside an outer SELECT with no condition, so that
// Pesquisa can append a filter and an order by alias, even over the grouped pallet columns. The
// text keeps the parameter :sequencial_produto, which must be set before opening.
std::string SqlSelecao(bool pallet) {
  std::string s;
  auto add = [&s](const std::string& l) { s += l + "\n"; };
  // Lots are grouped into one row per pallet, product, chamber and address, with the earliest
  // production and expiry dates. When FORMA_MOVIMENTACAO is 'L' the lot quantities are added,
  // otherwise each lot counts as 1: three lots of 10 give 30 in the first case and 3 in the
  // second. SELECIONADO is a constant 0 that gives the grid a column to mark.
  if (pallet) {
    add("SELECT /*PRG# 271*/ TMP.* FROM (");
    add("        SELECT P.ID_PALLET, L.SEQUENCIAL_PRODUTO, C.DESCRICAO CAMARA, E.DESCRICAO ENDERECO,");
    add("               MIN(NVL(L.DATA_IMPRESSA, NVL(L.DATA_ETIQUETA, L.DATA_PRODUCAO))) DATA_PRODUCAO,");
    add("               MIN(L.DATA_VALIDADE) DATA_VALIDADE,");
    add("               SUM(DECODE(PR.FORMA_MOVIMENTACAO, 'L', L.QUANTIDADE, 1)) QUANTIDADE, 0 SELECIONADO");
    for (const char* l : kCondicoesLote) add(l);
    add("         GROUP BY P.ID_PALLET, L.SEQUENCIAL_PRODUTO, C.DESCRICAO, E.DESCRICAO) TMP");
  } else {
    // One row per lot, without grouping. ID_LOTE_ENTRADA is selected although the dialog's grid
    // does not show it, because B_GravaClick stores it in the reservation.
    add("SELECT /*PRG# 271*/ T.* FROM (");
    add("        SELECT L.ID_LOTE_ENTRADA, L.NUMERO_CAIXA, P.ID_PALLET, C.DESCRICAO CAMARA, E.DESCRICAO ENDERECO,");
    add("               NVL(L.DATA_IMPRESSA, NVL(L.DATA_ETIQUETA, L.DATA_PRODUCAO)) DATA_PRODUCAO,");
    add("               L.DATA_VALIDADE, 0 SELECIONADO");
    for (const char* l : kCondicoesLote) add(l);
    add("        ) T");
  }
  return s;
}

}  // namespace

// =============================================== the item dialog's side

// Runs the detail's item through the record base's save and back to edit, so
// that rows written at once refer to a stored item.
void TF_DigitacaoPedidoDetalheProduto::GravaItemAberto() {
  db::Query& item = Item();
  // When the item is not being edited there is nothing pending, so callers can use this without
  // testing the state first. If Grava raises, the exception reaches the caller and nothing is
  // written for an unsaved item.
  if (!Editando(item)) return;
  Grava();
  if (item.State() != db::dsEdit) item.Edit();
}

// Builds the shipping tab in code: first the controls and grids, then the SQL of the datasets
// behind them, and last the event handlers. Handlers come last because they use the views and
// queries set up before them. The queries stay closed here; AtualizaCriterioExpedicao and
// AtualizaDadosReserva open them for the current item.
void TF_DigitacaoPedidoDetalheProduto::CriaCriterios() {
  auto botao = [this](TWinControl* pai, const char* nome, const char* texto, const char* hint, int left, int top) {
    auto* b = Make<TButton>(this, pai, nome);
    b->SetCaption(texto);
    b->SetHint(hint);
    b->SetBounds(left, top, 90, 25);
    return b;
  };
  auto* grupo = Make<TGroupBox>(this, TabSheet2, "gbFifoFefo");
  grupo->SetCaption(" FIFO / FEFO ");
  grupo->SetBounds(4, 4, 600, 60);
  auto* rotulo = Make<TLabel>(this, grupo, "lblCriterio");
  rotulo->SetCaption("Critério");
  rotulo->SetBounds(8, 18, 50, 13);
  rbDataProducao = Make<TRadioButton>(this, grupo, "rbDataProducao");
  rbDataProducao->SetCaption("Data de Produção");
  rbDataProducao->SetBounds(60, 16, 120, 17);
  // Production date is the kind a first criterion gets unless the user picks the other. Once a
  // criterion exists, AtualizaTipoCriterio sets both radio buttons from the stored value.
  rbDataProducao->SetChecked(true);
  rbDataValidade = Make<TRadioButton>(this, grupo, "rbDataValidade");
  rbDataValidade->SetCaption("Data de Validade");
  rbDataValidade->SetBounds(60, 36, 120, 17);
  B_Adiciona = botao(grupo, "B_Adiciona", "Incluir", "Inclui Itens Pedido", 300, 16);
  B_Altera = botao(grupo, "B_Altera", "Alterar", "Altera Itens Pedido", 394, 16);
  B_Exclui = botao(grupo, "B_Exclui", "Excluir", "Exclui Itens Pedido", 488, 16);
  // A read-only grid over one dataset: name, columns (caption, field, width).
  struct Coluna {
    const char* caption;
    const char* campo;
    int largura;
  };
  // The view is returned through the reference argument, since later code looks up columns on it,
  // while the grid itself is the return value. Columns are named after the view plus the field,
  // which keeps names distinct between the three grids that share field names such as ID_PALLET.
  auto grade = [this](const char* nome, db::DataSource& fonte, std::initializer_list<Coluna> colunas, int left,
                      int top, int width, int height, TcxGridDBBandedTableView*& view) {
    auto* g = Make<TcxGrid>(this, TabSheet2, nome);
    g->SetBounds(left, top, width, height);
    view = new TcxGridDBBandedTableView(this);
    view->SetName(std::string(nome) + "DBTV");
    view->SetDataSource(&fonte);
    for (const Coluna& c : colunas) {
      TcxGridColumn* col = view->AddColumn(view->Name() + c.campo, c.caption, c.campo);
      col->Width = c.largura;
    }
    auto* nivel = new TcxGridLevel(this);
    nivel->SetName(std::string(nome) + "Level1");
    nivel->SetGridView(view);
    g->SetRootLevel(nivel);
    return g;
  };
  grdCriterio = grade("cxGridCriterio", DS_CriterioExpedicao,
                      {{"Data Inicial", "DATA_INICIAL", 80}, {"Data Final", "DATA_FINAL", 80},
                       {"Quantidade", "QUANTIDADE", 80}},
                      4, 68, 246, 152, viewCriterio);
  viewCriterio->ColumnByFieldName("DATA_INICIAL")->DisplayFormat = "dd/mm/yyyy";
  viewCriterio->ColumnByFieldName("DATA_FINAL")->DisplayFormat = "dd/mm/yyyy";
  // A double click does the same as the alter button and respects its enabled state, so a disabled
  // button also blocks this way in. Setting handled tells the grid that the click has been dealt
  // with.
  viewCriterio->OnCellDblClick = [this](TcxGridDBBandedTableView*, const TcxGridCellViewInfo&, bool& handled) {
    handled = true;
    if (B_Altera->Enabled()) B_AlteraClick(B_Altera);
  };
  auto* total = Make<TLabel>(this, TabSheet2, "lblTotalItemTitulo");
  total->SetCaption("Total do Ítem:");
  total->SetBounds(256, 68, 76, 13);
  lblTotalItem = Make<TLabel>(this, TabSheet2, "lblTotalItem");
  lblTotalItem->SetBounds(334, 68, 50, 13);
  auto* faltam = Make<TLabel>(this, TabSheet2, "lblFaltamTitulo");
  faltam->SetCaption("Faltam:");
  faltam->SetBounds(400, 68, 44, 13);
  lblFaltam = Make<TLabel>(this, TabSheet2, "lblFaltam");
  lblFaltam->SetBounds(446, 68, 50, 13);
  grdReservaPallet = grade("cxGridReservaPallet", DS_ReservaPallet,
                           {{"Pallet", "ID_PALLET", 42}, {"Câmara", "CAMARA", 60}, {"Endereço", "ENDERECO", 54},
                            {"Qtde.", "QUANTIDADE", 42}, {"Reserva", "QUANTIDADE_RESERVADA", 50}},
                           256, 84, 258, 66, viewReservaPallet);
  grdReservaCaixa = grade("cxGridReservaCaixa", DS_ReservaCaixa,
                          {{"Número Caixa", "ID_LOTE_ENTRADA", 86}, {"Pallet", "ID_PALLET", 42},
                           {"Câmara", "CAMARA", 60}, {"Endereço", "ENDERECO", 60}},
                          256, 154, 258, 66, viewReservaCaixa);
  btnReservaPallet = botao(TabSheet2, "btnReservaPallet", "Pallet", "Inclui Itens Pedido", 518, 84);
  btnExcluiReservaPallet = botao(TabSheet2, "btnExcluiReservaPallet", "Excluir Pallet", "Exclui Itens Pedido", 518, 112);
  btnReservaCaixa = botao(TabSheet2, "btnReservaCaixa", "Caixa", "Inclui Itens Pedido", 518, 154);
  btnExcluiReservaCaixa = botao(TabSheet2, "btnExcluiReservaCaixa", "Excluir Caixa", "Exclui Itens Pedido", 518, 182);
  // The grids were given these data sources before any dataset was attached, so the link to the
  // queries is completed here.
  DS_ReservaPallet.SetDataSet(&Q_ReservaPallet);
  DS_ReservaCaixa.SetDataSet(&Q_ReservaCaixa);

  // The order by key matters beyond display: AtualizaTipoCriterio reads the kind from the first
  // row, which is the one with the lowest ID_CRITERIO_EXPEDICAO.
  Linhas(Q_CriterioExpedicao.SQL(),
         {"SELECT /*PRG# 271*/ ID_CRITERIO_EXPEDICAO, SEQUENCIAL_ITEM_PEDIDO, DATA_INICIAL, DATA_FINAL,",
          "       QUANTIDADE, USUARIO_CRIACAO, AUTOMATICO, NUMERO_LOTE, CRITERIO",
          "  FROM ORVEX_VEN.CRITERIO_EXPEDICAO", " WHERE SEQUENCIAL_ITEM_PEDIDO = :SEQUENCIAL_ITEM_PEDIDO",
          " ORDER BY ID_CRITERIO_EXPEDICAO"});
  // With cached updates, edits are held in memory and written through the three statements of
  // UpdQ_CriterioExpedicao. AUTOMATICO is read by the SELECT but is absent from the INSERT and
  // UPDATE, so a criterion typed here does not set that mark and altering one does not change it.
  Q_CriterioExpedicao.SetCachedUpdates(true);
  Linhas(UpdQ_CriterioExpedicao.InsertSQL(),
         {"INSERT /*PRG# 271*/ INTO ORVEX_VEN.CRITERIO_EXPEDICAO (ID_CRITERIO_EXPEDICAO, SEQUENCIAL_ITEM_PEDIDO,",
          "       DATA_INICIAL, DATA_FINAL, QUANTIDADE, USUARIO_CRIACAO, NUMERO_LOTE, CRITERIO)",
          "VALUES (:ID_CRITERIO_EXPEDICAO, :SEQUENCIAL_ITEM_PEDIDO, :DATA_INICIAL, :DATA_FINAL, :QUANTIDADE,",
          "       :USUARIO_CRIACAO, :NUMERO_LOTE, :CRITERIO)"});
  // The row is found by OLD_ID_CRITERIO_EXPEDICAO, the key as it was read, while the plain
  // parameters carry the values after the edit.
  Linhas(UpdQ_CriterioExpedicao.ModifySQL(),
         {"UPDATE /*PRG# 271*/ ORVEX_VEN.CRITERIO_EXPEDICAO",
          "   SET ID_CRITERIO_EXPEDICAO = :ID_CRITERIO_EXPEDICAO, SEQUENCIAL_ITEM_PEDIDO = :SEQUENCIAL_ITEM_PEDIDO,",
          "       DATA_INICIAL = :DATA_INICIAL, DATA_FINAL = :DATA_FINAL, QUANTIDADE = :QUANTIDADE,",
          "       USUARIO_CRIACAO = :USUARIO_CRIACAO, NUMERO_LOTE = :NUMERO_LOTE, CRITERIO = :CRITERIO",
          " WHERE ID_CRITERIO_EXPEDICAO = :OLD_ID_CRITERIO_EXPEDICAO"});
  Linhas(UpdQ_CriterioExpedicao.DeleteSQL(), {"DELETE /*PRG# 271*/ FROM ORVEX_VEN.CRITERIO_EXPEDICAO",
                                              " WHERE ID_CRITERIO_EXPEDICAO = :OLD_ID_CRITERIO_EXPEDICAO"});
  Q_CriterioExpedicao.SetUpdateObject(&UpdQ_CriterioExpedicao);
  DS_CriterioExpedicao.SetDataSet(&Q_CriterioExpedicao);
  Q_CriterioExpedicao.OnNewRecord = [this](db::Dataset& d) { Q_CriterioExpedicaoNewRecord(d); };
  Q_CriterioExpedicao.BeforePost = [this](db::Dataset& d) { Q_CriterioExpedicaoBeforePost(d); };
  // Gives the ceiling for the criteria of a unit item: its quantity times the sum of its product's
  // composition. Ten units of a product whose composition adds up to 12 give 120; with no
  // composition rows the factor is 1 and the result is 10. An item in another unit gives 0, which
  // Q_CriterioExpedicaoBeforePost does not compare, as it returns earlier for those.
  Linhas(Q_Peso.SQL(),
         {"SELECT /*PRG# 271*/ DECODE(I.TIPO_UNIDADE_MEDIDA, 'U', I.QUANTIDADE, 0) *",
          "       NVL((SELECT SUM(C.QUANTIDADE) FROM ORVEX_VEN.COMPOSICAO C",
          "             WHERE C.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO), 1) QUANTIDADE",
          "  FROM ORVEX_VEN.ITEM_PEDIDO I", " WHERE I.SEQUENCIAL_ITEM_PEDIDO = :SEQUENCIAL_ITEM_PEDIDO"});
  // Adds the quantities reserved on pallets to the number of reserved boxes, each box counting as
  // 1: pallets of 40 and 30 plus 5 boxes give 75. The NVL is needed because SUM over no rows is
  // null, and null plus the box count would be null too.
  Linhas(Q_Reserva.SQL(),
         {"SELECT /*PRG# 271*/ NVL((SELECT SUM(RP.QUANTIDADE_RESERVADA) FROM ORVEX_VEN.ITEM_RESERVA_PALLET RP",
          "                         WHERE RP.SEQUENCIAL_ITEM_PEDIDO = :SEQUENCIAL_ITEM_PEDIDO), 0) +",
          "       (SELECT COUNT(*) FROM ORVEX_VEN.ITEM_RESERVA_CAIXA RC",
          "         WHERE RC.SEQUENCIAL_ITEM_PEDIDO = :SEQUENCIAL_ITEM_PEDIDO) TOTAL_RESERVA",
          "  FROM DUAL"});
  // The outer joins keep a reservation in the list when its pallet, address or chamber cannot be
  // found, so it can still be seen and deleted. QUANTIDADE is what the pallet holds of the item's
  // product, counted as in SqlSelecao; QUANTIDADE_RESERVADA is the part this item took and can be
  // smaller.
  Linhas(Q_ReservaPallet.SQL(),
         {"SELECT /*PRG# 271*/ R.ID_ITEM_RESERVA_PALLET, R.ID_PALLET, R.DATA_RESERVA, R.USUARIO_RESERVA,",
          "       R.ID_LOTE_SEPARACAO_LEITURA, R.DATA_CANCELAMENTO, R.USUARIO_CANCELAMENTO, R.QUANTIDADE_RESERVADA,",
          "       C.DESCRICAO CAMARA, E.DESCRICAO ENDERECO,",
          "       (SELECT SUM(DECODE(PR.FORMA_MOVIMENTACAO, 'L', L.QUANTIDADE, 1))",
          "          FROM ORVEX_PCP.LOTE_ENTRADA L, ORVEX_VEN.PRODUTO PR",
          "         WHERE L.ID_PALLET = R.ID_PALLET AND PR.SEQUENCIAL_PRODUTO = L.SEQUENCIAL_PRODUTO",
          "           AND L.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO) QUANTIDADE",
          "  FROM ORVEX_VEN.ITEM_RESERVA_PALLET R, ORVEX_VEN.ITEM_PEDIDO I, ORVEX_PCP.PALLET P,",
          "       ORVEX_MAT.ENDERECO_ALMOXARIFADO E, ORVEX_MAT.CAMARA C",
          " WHERE I.SEQUENCIAL_ITEM_PEDIDO = R.SEQUENCIAL_ITEM_PEDIDO",
          "   AND P.ID_PALLET(+) = R.ID_PALLET",
          "   AND E.ID_ENDERECO_ALMOXARIFADO(+) = P.ID_ENDERECO_ALMOXARIFADO",
          "   AND C.ID_CAMARA(+) = E.ID_CAMARA",
          "   AND R.SEQUENCIAL_ITEM_PEDIDO = :SEQUENCIAL_ITEM_PEDIDO",
          " ORDER BY R.ID_ITEM_RESERVA_PALLET"});
  // The address comes from the pallet and, when that has none, from the lot itself, the same
  // preference the selection list uses. Outer joins again keep a reservation visible when the
  // place of its box is unknown.
  Linhas(Q_ReservaCaixa.SQL(),
         {"SELECT /*PRG# 271*/ R.ID_ITEM_RESERVA_CAIXA, R.ID_LOTE_ENTRADA, R.DATA_RESERVA, R.USUARIO_RESERVA,",
          "       R.DATA_CANCELAMENTO, R.USUARIO_CANCELAMENTO, R.ID_LOTE_SEPARACAO_LEITURA, L.ID_PALLET,",
          "       C.DESCRICAO CAMARA, E.DESCRICAO ENDERECO",
          "  FROM ORVEX_VEN.ITEM_RESERVA_CAIXA R, ORVEX_PCP.LOTE_ENTRADA L, ORVEX_PCP.PALLET P,",
          "       ORVEX_MAT.ENDERECO_ALMOXARIFADO E, ORVEX_MAT.CAMARA C",
          " WHERE L.ID_LOTE_ENTRADA(+) = R.ID_LOTE_ENTRADA",
          "   AND P.ID_PALLET(+) = L.ID_PALLET",
          "   AND E.ID_ENDERECO_ALMOXARIFADO(+) = NVL(P.ID_ENDERECO_ALMOXARIFADO, L.ID_ENDERECO_ALMOXARIFADO)",
          "   AND C.ID_CAMARA(+) = E.ID_CAMARA",
          "   AND R.SEQUENCIAL_ITEM_PEDIDO = :SEQUENCIAL_ITEM_PEDIDO",
          " ORDER BY R.ID_ITEM_RESERVA_CAIXA"});
  // All five queries take the item's key under the same parameter name, so the type can be set in
  // one loop, before a value is given.
  for (db::Query* q : {&Q_CriterioExpedicao, &Q_Peso, &Q_Reserva, &Q_ReservaPallet, &Q_ReservaCaixa})
    q->ParamByName("SEQUENCIAL_ITEM_PEDIDO").SetDataType(db::FieldType::Float);

  B_Adiciona->OnClick = [this](TObject* s) { B_AdicionaClick(s); };
  B_Altera->OnClick = [this](TObject* s) { B_AlteraClick(s); };
  B_Exclui->OnClick = [this](TObject* s) { B_ExcluiClick(s); };
  rbDataProducao->OnClick = [this](TObject*) { AtualizaColunasCriterio(); };
  rbDataValidade->OnClick = [this](TObject*) { AtualizaColunasCriterio(); };
  // Pallet and box buttons share one handler, which tells them apart by comparing the sender with
  // the button pointer. A call from elsewhere must therefore pass the right button.
  for (TButton* b : {btnReservaPallet, btnReservaCaixa}) b->OnClick = [this](TObject* s) { btnReservaClick(s); };
  for (TButton* b : {btnExcluiReservaPallet, btnExcluiReservaCaixa})
    b->OnClick = [this](TObject* s) { btnExcluiReservaClick(s); };

  // Looked up by name, so the group must exist before this method runs. ConfiguraExportacao and
  // validaQuantidadeExpIndireta work through this pointer.
  gbNotaReferenciada = Find<TGroupBox>("gbNotaReferenciada");
}

bool TF_DigitacaoPedidoDetalheProduto::CriterioPorData() const {
  // With neither radio button checked the criterion is by lot, the state AtualizaTipoCriterio
  // leaves for a stored kind other than P or V. The grid columns, the dialog's panels and the
  // fields cleared before posting all follow this answer.
  return rbDataProducao->Checked() || rbDataValidade->Checked();
}

double TF_DigitacaoPedidoDetalheProduto::QuantidadeMaximaCriterios() {
  // Reads the ceiling again for the current item at each call. The query works on the stored
  // ITEM_PEDIDO row and not on the edit buffer, so a changed quantity counts only after
  // GravaItemAberto has saved it.
  Q_Peso.Close();
  Q_Peso.ParamByName("SEQUENCIAL_ITEM_PEDIDO").SetValue(Valor(Item(), "SEQUENCIAL_ITEM_PEDIDO"));
  Q_Peso.Open();
  return Num(Q_Peso, "QUANTIDADE");
}

void TF_DigitacaoPedidoDetalheProduto::AtualizaCriterioExpedicao() {
  // Closing first is what makes the query run again with the new key and show what is now in the
  // table. The radio buttons are then set to match, since the reload may have brought the first
  // criterion or removed the last.
  Q_CriterioExpedicao.Close();
  Q_CriterioExpedicao.ParamByName("SEQUENCIAL_ITEM_PEDIDO").SetValue(Valor(Item(), "SEQUENCIAL_ITEM_PEDIDO"));
  Q_CriterioExpedicao.Open();
  AtualizaTipoCriterio();
}

void TF_DigitacaoPedidoDetalheProduto::AtualizaTipoCriterio() {
  // With no criteria the user may choose the kind, and the current choice is left as it is. With
  // at least one, both buttons are locked, so a second criterion cannot be of another kind.
  if (!Q_CriterioExpedicao.Active() || Q_CriterioExpedicao.IsEmpty()) {
    rbDataProducao->SetEnabled(true);
    rbDataValidade->SetEnabled(true);
  } else {
    // The first criterion fixes the kind of all.
    Q_CriterioExpedicao.First();
    std::string tipo = Txt(Q_CriterioExpedicao, "CRITERIO");
    rbDataProducao->SetEnabled(false);
    rbDataValidade->SetEnabled(false);
    // A kind of "L" fails both comparisons and leaves both buttons unchecked, which
    // CriterioPorData reads as a lot criterion.
    rbDataProducao->SetChecked(tipo == "P");
    rbDataValidade->SetChecked(tipo == "V");
  }
  // Called directly because in the empty case no radio button changes, so no click would refresh
  // the columns.
  AtualizaColunasCriterio();
}

void TF_DigitacaoPedidoDetalheProduto::AtualizaColunasCriterio() {
  // The criteria grid shows the dates of a date criterion, the quantity of a lot.
  bool datas = CriterioPorData();
  viewCriterio->ColumnByFieldName("DATA_INICIAL")->Visible = datas;
  viewCriterio->ColumnByFieldName("DATA_FINAL")->Visible = datas;
  viewCriterio->ColumnByFieldName("QUANTIDADE")->Visible = !datas;
  viewCriterio->Changed();
}

void TF_DigitacaoPedidoDetalheProduto::B_AdicionaClick(TObject*) {
  db::Query& item = Item();
  // An item in a FIFO campaign takes no criterion by hand. Abort leaves by an exception, so the
  // dialog below is not even created.
  if (Num(item, "ID_CAMPANHA_FIFO") != 0) {
    MessageDlg("Para a campanha FIFO o critério de Expedição será incluido automaticamente!", MsgDlgType::Warning,
               mbYes);
    Abort();
  }
  auto* dlg = new TF_DigitacaoPedidoDetalheProdutoCriterioExpedicao(this, *this);
  try {
    // The save must come before the ceiling is read and before the new row is made: the ceiling
    // comes from the stored item, and the new criterion refers to that item by its key.
    GravaItemAberto();
    // Zero tells Q_CriterioExpedicaoBeforePost that this is a new row, with no earlier quantity to
    // take off the stored total. It and quantidade_pedido must be set before the dialog posts.
    situacao_alteracao = 0;
    quantidade_pedido = QuantidadeMaximaCriterios();
    // The new row needs an open dataset. An already open one is left alone, as the reload after
    // the dialog brings it up to date.
    if (!Q_CriterioExpedicao.Active()) AtualizaCriterioExpedicao();
    dlg->NovoRegistro(Q_CriterioExpedicao);
  } catch (...) {
    // An Abort from the dialog or from the ceiling check also passes here. The dialog is freed and
    // the criteria are read again, which drops a half-entered row, before the exception goes on to
    // the caller.
    delete dlg;
    AtualizaCriterioExpedicao();
    throw;
  }
  delete dlg;
  AtualizaCriterioExpedicao();
}

void TF_DigitacaoPedidoDetalheProduto::B_AlteraClick(TObject*) {
  // A criterion marked AUTOMATICO is refused before anything is saved or opened. B_ExcluiClick
  // applies the same rule.
  if (Num(Q_CriterioExpedicao, "AUTOMATICO") == 1) {
    MessageDlg("Critério de Expedição incluido automaticamente, não será possível Alterar !", MsgDlgType::Warning,
               mbYes);
    Abort();
  }
  auto* dlg = new TF_DigitacaoPedidoDetalheProdutoCriterioExpedicao(this, *this);
  try {
    GravaItemAberto();
    peso_anterior = static_cast<int>(Num(Q_CriterioExpedicao, "QUANTIDADE"));
    // One makes Q_CriterioExpedicaoBeforePost take peso_anterior off the stored total. That value
    // is read just before, while the row still holds the quantity it had when the alteration
    // began.
    situacao_alteracao = 1;
    quantidade_pedido = QuantidadeMaximaCriterios();
    dlg->AlteraRegistro(Q_CriterioExpedicao);
  } catch (...) {
    delete dlg;
    AtualizaCriterioExpedicao();
    throw;
  }
  delete dlg;
  AtualizaCriterioExpedicao();
}

void TF_DigitacaoPedidoDetalheProduto::B_ExcluiClick(TObject*) {
  if (Num(Q_CriterioExpedicao, "AUTOMATICO") == 1) {
    MessageDlg("Critério de Expedição incluido automaticamente, não será possível Excluir !", MsgDlgType::Warning,
               mbYes);
    Abort();
  }
  // Unlike adding and altering, deleting neither saves the open item nor works out a ceiling,
  // since removing a criterion can only lower the total.
  auto* dlg = new TF_DigitacaoPedidoDetalheProdutoCriterioExpedicao(this, *this);
  // The same closing steps serve success and failure. The list is reloaded in both cases, so the
  // grid and the radio buttons show what is really stored, and removing the last criterion unlocks
  // the choice of kind.
  auto fim = [&] {
    AtualizaCriterioExpedicao();
    criterio = 1;
    delete dlg;
  };
  try {
    dlg->ExcluiRegistro(Q_CriterioExpedicao, true, mrNone);
  } catch (...) {
    fim();
    throw;
  }
  fim();
}

void TF_DigitacaoPedidoDetalheProduto::Q_CriterioExpedicaoNewRecord(db::Dataset& d) {
  // The key and the link to the item are filled in as soon as the row is created, because the
  // dialog has no fields for them and the INSERT needs both.
  d.FieldByName("ID_CRITERIO_EXPEDICAO").SetValue(Variant(RetornaSequencial("Orvex_Ven.SQ_Criterio_Expedicao")));
  d.FieldByName("SEQUENCIAL_ITEM_PEDIDO").SetValue(Valor(Item(), "SEQUENCIAL_ITEM_PEDIDO"));
}

void TF_DigitacaoPedidoDetalheProduto::Q_CriterioExpedicaoBeforePost(db::Dataset& d) {
  // Runs for new and altered criteria alike and has three steps: stamp the user, clear the fields
  // of the other kind, then check the ceiling. An Abort in the last step stops the post, so the
  // row is not written.
  d.FieldByName("USUARIO_CRIACAO").SetAsString(RetornaUsuario());
  // A date criterion keeps no lot number and a lot criterion keeps no dates, so values left over
  // from the other kind do not reach the table. QUANTIDADE is kept for both.
  if (CriterioPorData()) {
    d.FieldByName("NUMERO_LOTE").Clear();
  } else {
    d.FieldByName("DATA_INICIAL").Clear();
    d.FieldByName("DATA_FINAL").Clear();
  }
  // The counterpart of AtualizaTipoCriterio, which turns the letters P, V and L back into the
  // state of the two buttons. The two must agree, or a stored criterion would reopen as another
  // kind.
  d.FieldByName("CRITERIO").SetAsString(rbDataProducao->Checked() ? "P" : rbDataValidade->Checked() ? "V" : "L");
  db::Query& item = Item();
  if (Txt(item, "TIPO_UNIDADE_MEDIDA") != "U") return;  // kilo items have no ceiling
  db::Query q("Data_Base");
  // Sums what is stored in the table, so a row being inserted is not in the total yet, while a row
  // being altered is in it with its old quantity. NVL gives 0 for an item with no criteria.
  Linhas(q.SQL(), {"SELECT /*PRG# 271*/ NVL(SUM(C.QUANTIDADE), 0) TOTAL",
                   "  FROM ORVEX_VEN.CRITERIO_EXPEDICAO C, ORVEX_VEN.ITEM_PEDIDO I",
                   " WHERE I.SEQUENCIAL_ITEM_PEDIDO = C.SEQUENCIAL_ITEM_PEDIDO",
                   "   AND I.TIPO_UNIDADE_MEDIDA = 'U'",
                   "   AND C.SEQUENCIAL_ITEM_PEDIDO = :SEQUENCIAL_ITEM_PEDIDO"});
  q.ParamByName("SEQUENCIAL_ITEM_PEDIDO").SetDataType(db::FieldType::Float);
  q.ParamByName("SEQUENCIAL_ITEM_PEDIDO").SetValue(Valor(item, "SEQUENCIAL_ITEM_PEDIDO"));
  q.Open();
  double digitado = Num(d, "QUANTIDADE");
  // For a ceiling of 120 with 80 stored, altering a row from 30 to 60 gives 80 + 60 - 30 = 110 and
  // passes. Adding a new row of 60 gives 140 and is refused. A total equal to the ceiling is
  // accepted, and the message shows this total rather than the quantity typed.
  double total = Num(q, "TOTAL") + digitado - (situacao_alteracao == 1 ? peso_anterior : 0);
  if (total > quantidade_pedido) {
    MessageBox("Quantidade do critério(" + FloatToStr(total) + ") deve ser menor ou igual a quantidade do Pedido(" +
                   FloatToStr(quantidade_pedido) + ")!!\r\rObs: Aqui é considerado a quantidade da composição do "
                   "produto.",
               "Atenção", MB_OK);
    Abort();
  }
}

void TF_DigitacaoPedidoDetalheProduto::AtualizaDadosReserva() {
  // Reloads both reservation lists and their total, then recomputes the two labels. It has to run
  // after each change to the reservations, and also before a pallet is reserved, because the
  // selection dialog takes the amount already reserved from Q_Reserva as it was opened here.
  Variant chave = Valor(Item(), "SEQUENCIAL_ITEM_PEDIDO");
  for (db::Query* q : {&Q_ReservaPallet, &Q_ReservaCaixa, &Q_Reserva}) {
    q->Close();
    q->ParamByName("SEQUENCIAL_ITEM_PEDIDO").SetValue(chave);
    q->Open();
  }
  double quantidade = std::round(Num(Item(), "QUANTIDADE"));
  // Both sides are rounded to whole numbers before subtracting. With 100 ordered and 75 reserved
  // the label shows 25, with 95 reserved it shows 05 because of the two-digit format, and with 120
  // reserved it shows 0 instead of a negative number.
  double faltam = quantidade - std::round(Num(Q_Reserva, "TOTAL_RESERVA"));
  lblFaltam->SetCaption(faltam < 1 ? "0" : FormatFloat("00", faltam));
  lblTotalItem->SetCaption(FormatFloat("00", quantidade));
}

void TF_DigitacaoPedidoDetalheProduto::btnReservaClick(TObject* sender) {
  bool pallet = sender == btnReservaPallet;
  // A reference to the pointer held by the item dialog, so the assignment below stores the new
  // dialog there for the next click.
  TF_DigitacaoPedidoDetalheReserva*& dlg = pallet ? F_ReservaPallet : F_ReservaCaixa;
  // Kept until the item dialog goes.
  if (!dlg) {
    if (pallet)
      dlg = new TF_DigitacaoPedidoDetalheReservaPallet(this, *this);
    else
      dlg = new TF_DigitacaoPedidoDetalheReservaCaixa(this, *this);
  }
  // The dialog is reused, so its list must be read again before it is shown. This removes old
  // marks and takes out what has been reserved since. The search text of the last use stays in its
  // field and still filters.
  dlg->Pesquisa();
  dlg->ShowModal();
}

void TF_DigitacaoPedidoDetalheProduto::btnExcluiReservaClick(TObject* sender) {
  bool pallet = sender == btnExcluiReservaPallet;
  // The row deleted is the current one of the matching grid, and an unopened or empty list ends
  // the method before a question is asked.
  db::Query& grade = pallet ? Q_ReservaPallet : Q_ReservaCaixa;
  if (!grade.Active() || grade.IsEmpty()) return;
  if (MessageDlg(pallet ? "Deseja excluir o Pallet da reserva?" : "Deseja excluir a Caixa da reserva?",
                 MsgDlgType::Confirmation, mbYesNo) != mrYes)
    return;
  db::Query q("Data_Base");
  // The reservation is deleted by its own key, not by pallet or box, so other reservations are
  // untouched. The selection query leaves out whatever has a reservation row, so once this row is
  // gone that reservation no longer keeps the pallet or box off the list.
  if (pallet) {
    q.SQL().Add("delete orvex_ven.item_reserva_pallet ");
    q.SQL().Add("  where id_item_reserva_pallet = :id_item_reserva_pallet ");
    q.ParamByName("id_item_reserva_pallet").SetValue(Valor(grade, "ID_ITEM_RESERVA_PALLET"));
  } else {
    q.SQL().Add("delete orvex_ven.item_reserva_caixa ");
    q.SQL().Add("  where id_item_reserva_caixa = :id_item_reserva_caixa ");
    q.ParamByName("id_item_reserva_caixa").SetValue(Valor(grade, "ID_ITEM_RESERVA_CAIXA"));
  }
  q.ExecSQL();
  // Rereads the lists, so the deleted row disappears and the missing quantity goes up by what was
  // freed.
  AtualizaDadosReserva();
}

// ------------------------------------------------------------ export check

double TF_DigitacaoPedidoDetalheProduto::PesoPorUnidade() {
  db::Query& item = Item();
  // The item's own average weight is used when it is filled in, and also whenever the unit
  // selected is not the first one. Only a first-unit item without an average weight goes on to the
  // database.
  if (dbRgTipoUnidadeMedida->ItemIndex() != 0 || Num(item, "PESO_MEDIO") != 0) return Num(item, "PESO_MEDIO");
  db::Query q("Data_Base");
  // Takes the average stock weight stored on the item and, when that is null, the product's net
  // weight. If the item has no stored row the result is 0, which makes the expected quantity in
  // validaQuantidadeExpIndireta 0 as well.
  Linhas(q.SQL(), {"SELECT /*PRG# 271*/ NVL(I.PESO_MEDIO_ESTOQUE, P.PESO_LIQUIDO) PESO",
                   "  FROM ORVEX_VEN.ITEM_PEDIDO I, ORVEX_VEN.PRODUTO P",
                   " WHERE P.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO",
                   "   AND I.SEQUENCIAL_ITEM_PEDIDO = :SEQUENCIAL_ITEM_PEDIDO"});
  q.ParamByName("SEQUENCIAL_ITEM_PEDIDO").SetDataType(db::FieldType::Float);
  q.ParamByName("SEQUENCIAL_ITEM_PEDIDO").SetValue(Valor(item, "SEQUENCIAL_ITEM_PEDIDO"));
  q.Open();
  return q.IsEmpty() ? 0 : Num(q, "PESO");
}

void TF_DigitacaoPedidoDetalheProduto::ConfiguraExportacao() {
  // Both parts are hidden first and shown again only when the conditions below hold, so each early
  // return leaves the item without what does not apply to it. The resulting visibility is also the
  // state that validaQuantidadeExpIndireta tests.
  gbNotaReferenciada->SetVisible(false);
  TabSheetExport->SetTabVisible(false);
  Variant usa = RetornaConfiguracao("UTILIZA_EXPORTACAO");
  if (!usa.IsNull() && !usa.AsString().empty() && usa.AsFloat() != 0) return;
  db::Query& cab = Cabecalho();
  db::Query q("Data_Base");
  Linhas(q.SQL(), {"SELECT /*PRG# 271*/ NVL(VENDA_EXPORTACAO_INDIRETA, 0) VENDA_EXPORTACAO_INDIRETA, SUB_OPERACAO",
                   "  FROM ORVEX_VEN.CATEGORIA_PEDIDO",
                   " WHERE SEQUENCIAL_CATEGORIA_PEDIDO = :SEQUENCIAL_CATEGORIA_PEDIDO"});
  q.ParamByName("SEQUENCIAL_CATEGORIA_PEDIDO").SetValue(Valor(cab, "SEQUENCIAL_CATEGORIA_PEDIDO"));
  q.Open();
  // The order's category decides in two stages: sub-operation EXP shows the export tab, and the
  // indirect export mark on top of that shows the linked invoices as well.
  if (Txt(q, "SUB_OPERACAO") != "EXP") return;
  TabSheetExport->SetTabVisible(true);
  if (Num(q, "VENDA_EXPORTACAO_INDIRETA") != 1) return;
  gbNotaReferenciada->SetVisible(true);
  // The links are opened only for an indirect export, the one case in which their group can be
  // seen.
  Q_ItemPedidoExportacao.Close();
  Q_ItemPedidoExportacao.ParamByName("SEQUENCIAL_ITEM_PEDIDO").SetValue(Valor(Item(), "SEQUENCIAL_ITEM_PEDIDO"));
  Q_ItemPedidoExportacao.Open();
  db::Query& item = Item();
  // The shipping mode is written only when the item is open for editing, since a field cannot be
  // assigned in a browsing dataset. The radio group is locked in either case.
  if (Editando(item)) item.FieldByName("MODO_EMBARQUE").SetAsString("B");
  AdrockDBRadioGroup2->SetEnabled(false);
}

void TF_DigitacaoPedidoDetalheProduto::validaQuantidadeExpIndireta() {
  // Nothing is checked unless the item is an indirect export, as worked out by
  // ConfiguraExportacao, which must therefore have run for this item. An order with FECHADO set is
  // left alone too.
  if (!TabSheetExport->TabVisible() || !gbNotaReferenciada->Visible() || Num(Cabecalho(), "FECHADO") != 0) return;
  db::Query& item = Item();
  // The exported quantities are compared with the item in one measure. At index 1 the item's
  // QUANTIDADE is used as it stands; otherwise the number of items is multiplied by the weight of
  // each, so 200 items at 1.5 give 300.
  double q = dbRgTipoUnidadeMedida->ItemIndex() == 1 ? Num(item, "QUANTIDADE")
                                                      : Num(item, "QUANTIDADE_ITEM") * PesoPorUnidade();
  db::Query s("Data_Base");
  // The sum comes from the stored links, so a link counts once it has been written. With no links
  // it is 0, and an item with a quantity is then reported as having too little exported.
  Linhas(s.SQL(), {"SELECT /*PRG# 271*/ ROUND(NVL(SUM(QUANTIDADE_EXPORTADA), 0), 3) EXPORTADA",
                   "  FROM ORVEX_VEN.ITEM_PEDIDO_EXPORTACAO", " WHERE SEQUENCIAL_ITEM_PEDIDO = :SEQUENCIAL_ITEM_PEDIDO"});
  s.ParamByName("SEQUENCIAL_ITEM_PEDIDO").SetDataType(db::FieldType::Float);
  s.ParamByName("SEQUENCIAL_ITEM_PEDIDO").SetValue(Valor(item, "SEQUENCIAL_ITEM_PEDIDO"));
  s.Open();
  double e = Num(s, "EXPORTADA");
  // Compared to the thousandth the links are kept in, not to binary noise.
  double diferenca = std::nearbyint((e - q) * 1000) / 1000;
  if (diferenca == 0) return;
  std::string inicio = diferenca > 0 ? "Atenção! Na aba exportação, a quantidade informada que será exportada está "
                                       "maior que a quantidade do item do Pedido! Quantidade exportada:"
                                     : "Atenção! Na aba exportação, a quantidade informada que será exportada está "
                                       "menor que a quantidade do item do Pedido! Quantidade exportada:";
  // Too much and too little are both refused. Focus is moved before Abort, because Abort leaves by
  // an exception and keeps the caller from going on.
  MessageDlg(inicio + FloatToStr(e) + ", Quantidade do pedido:" + FloatToStr(q) + ".  Por Favor verifique!",
             MsgDlgType::Error, mbOK);
  FocaEditAposMensagem();
  Abort();
}

// ====================================================== criterion dialog

TF_DigitacaoPedidoDetalheProdutoCriterioExpedicao::TF_DigitacaoPedidoDetalheProdutoCriterioExpedicao(
    TComponent* owner, TF_DigitacaoPedidoDetalheProduto& item)
    : TF_DetailGrid5(owner), item_(item) {
  // The fields are bound to the item dialog's own criteria dataset, so posting here runs the
  // new-record and before-post handlers of that dialog, and item_ has to outlive this form. The
  // date and lot panels are alternatives chosen in FormShow, while the quantity panel serves both
  // kinds.
  SetName("F_DigitacaoPedidoDetalheProdutoCriterioExpedicao");
  SetCaption("Detalhes Critério Expedição");
  SetClientSize(360, 200);
  auto painel = [this](const char* nome, int top) {
    auto* p = Make<TPanel>(this, this, nome);
    p->SetBounds(0, top, 360, 50);
    return p;
  };
  auto rotulo = [this](TWinControl* pai, const char* texto, int left) {
    auto* l = Make<TLabel>(this, pai, std::string("lbl") + texto);
    l->SetCaption(texto);
    l->SetBounds(left, 4, 90, 13);
  };
  pnlDatas = painel("pnlDatas", 37);
  rotulo(pnlDatas, "Data Inicial", 8);
  rotulo(pnlDatas, "Data Final", 150);
  edtDataInicial = Make<TDBDateEdit>(this, pnlDatas, "edtDataInicial");
  edtDataInicial->SetBounds(8, 20, 100, 21);
  edtDataInicial->SetDataField("DATA_INICIAL");
  edtDataFinal = Make<TDBDateEdit>(this, pnlDatas, "edtDataFinal");
  edtDataFinal->SetBounds(150, 20, 100, 21);
  edtDataFinal->SetDataField("DATA_FINAL");
  pnlLote = painel("pnlLote", 87);
  rotulo(pnlLote, "Número Lote", 8);
  edtNumeroLote = Make<TDBEdit>(this, pnlLote, "edtNumeroLote");
  edtNumeroLote->SetBounds(8, 20, 140, 21);
  edtNumeroLote->SetDataField("NUMERO_LOTE");
  pnlQuantidade = painel("pnlQuantidade", 137);
  rotulo(pnlQuantidade, "Quantidade", 8);
  edtQuantidade = Make<TDBEdit>(this, pnlQuantidade, "edtQuantidade");
  edtQuantidade->SetBounds(8, 20, 100, 21);
  edtQuantidade->SetDataField("QUANTIDADE");
  // The list type is spelled out because its elements are pointers to two different classes, which
  // the compiler could not deduce to one type. All are handled here as TDBEdit.
  for (TDBEdit* e : std::initializer_list<TDBEdit*>{edtDataInicial, edtDataFinal, edtNumeroLote, edtQuantidade})
    e->SetDataSource(&item_.DS_CriterioExpedicao);
  FirstTabField = edtDataInicial;
}

TF_DigitacaoPedidoDetalheProdutoCriterioExpedicao::~TF_DigitacaoPedidoDetalheProdutoCriterioExpedicao() {
  // Called in the destructor body, while the members of this form still exist.
  FinishDestruction();
}

void TF_DigitacaoPedidoDetalheProdutoCriterioExpedicao::FormShow(TObject* sender) {
  TF_DetailGrid5::FormShow(sender);
  item_.criterio = 1;
  bool datas = item_.CriterioPorData();
  db::Query& q = item_.Q_CriterioExpedicao;
  // Only a new date criterion gets today as both dates; an altered one keeps what is stored.
  // Taking the floor of Now drops the time of day, because the fraction of a TDateTime is the
  // time: 45000.75 becomes 45000.
  if (q.State() == db::dsInsert && datas) {
    TDateTime hoje = std::floor(Now());
    q.FieldByName("DATA_INICIAL").SetAsDateTime(hoje);
    q.FieldByName("DATA_FINAL").SetAsDateTime(hoje);
  }
  // Exactly one of the two panels is shown. B_GravaClick decides by this visibility which fields
  // must be filled in.
  pnlDatas->SetVisible(datas);
  pnlLote->SetVisible(!datas);
}

void TF_DigitacaoPedidoDetalheProdutoCriterioExpedicao::B_GravaClick(TObject* sender) {
  // Shows the message, puts the focus on the field at fault if it can take it, and aborts. Since
  // Abort does not return, each test below ends the save and the later ones can rely on the
  // earlier.
  auto recusa = [this](const char* texto, TWinControl* foco) {
    MessageBox(texto, "Informação", MB_OK);
    if (foco->CanFocus()) foco->SetFocus();
    Abort();
  };
  // An empty date field reads as 0. Equal dates are accepted, so a range of a single day is valid,
  // and only a final date before the initial one is refused. A lot number made of blanks counts as
  // empty.
  if (pnlDatas->Visible()) {
    TDateTime inicial = edtDataInicial->Date(), final = edtDataFinal->Date();
    if (inicial == 0) recusa("Data Inicial Deve Ser Preenchida.", edtDataInicial);
    if (final == 0) recusa("Data Final Deve Ser Preenchida.", edtDataFinal);
    if (final < inicial) recusa("Data Inicial Deve Ser Menor Que a Data Final", edtDataInicial);
  } else if (pnlLote->Visible() && Trim(edtNumeroLote->Text()).empty()) {
    recusa("Número do Lote dev ser Preenchido.", edtNumeroLote);
  }
  // The inherited save is reached only after the fields have passed. The ceiling on the quantity
  // is checked later, when the dataset posts.
  TF_DetailGrid5::B_GravaClick(sender);
}

// ====================================================== selection dialogs

TF_DigitacaoPedidoDetalheReserva::TF_DigitacaoPedidoDetalheReserva(TComponent* owner,
                                                                   TF_DigitacaoPedidoDetalheProduto& item,
                                                                   const TipoReserva& tipo)
    : TF_DetailGrid5(owner), item_(item), tipo_(tipo) {
  // Builds the box or the pallet dialog from the values in tipo, so the two share all their code.
  // The form's own save button becomes the reserve button and the new-record button is hidden,
  // because this form marks rows and does not edit records.
  SetName(tipo.pallet ? "F_DigitacaoPedidoDetalheReservaPallet" : "F_DigitacaoPedidoDetalheReservaCaixa");
  SetCaption(tipo.caption);
  SetClientSize(640, 400);
  B_Novo->SetVisible(false);
  B_Grava->SetCaption("&Reservar");
  auto* rotulo = Make<TLabel>(this, this, "lblPesquisa");
  rotulo->SetCaption(tipo.pallet ? "Pallet" : "Número Caixa");
  rotulo->SetBounds(8, 44, 80, 13);
  edtPesquisa = Make<TEdit>(this, this, "edtPesquisa");
  edtPesquisa->SetBounds(92, 40, 150, 21);
  rotulo->FocusControl = edtPesquisa;
  btnPesquisar = Make<TButton>(this, this, "btnPesquisar");
  btnPesquisar->SetCaption(tipo.pesquisa);
  btnPesquisar->SetBounds(248, 38, 120, 25);
  btnSelecionarTodos = Make<TButton>(this, this, "btnSelecionarTodos");
  btnSelecionarTodos->SetCaption("Selecionar Todos");
  btnSelecionarTodos->SetBounds(374, 38, 120, 25);
  btnDesmarcarTodos = Make<TButton>(this, this, "btnDesmarcarTodos");
  btnDesmarcarTodos->SetCaption("Desmarcar Todos");
  btnDesmarcarTodos->SetBounds(500, 38, 120, 25);

  // The unfiltered text is kept so that each search starts from it; adding to the text of the last
  // search would pile up filters and orders.
  SqlOriginal = SqlSelecao(tipo.pallet);
  Q_Selecao.SQL().SetText(SqlOriginal);
  // SELECIONADO is a constant in the SELECT with no table column behind it. Cached updates let its
  // value be edited and posted in memory, and closing the query in Pesquisa discards it.
  Q_Selecao.SetCachedUpdates(true);
  // The marks live in the cached rows only.
  UpdQ_Selecao.ModifySQL().Add("/* marcas da seleção: não gravadas */");
  Q_Selecao.SetUpdateObject(&UpdQ_Selecao);
  DS_Selecao.SetDataSet(&Q_Selecao);

  grdSelecao = Make<TcxGrid>(this, this, "grdSelecao");
  grdSelecao->SetBounds(0, 68, 640, 330);
  viewSelecao = new TcxGridDBBandedTableView(this);
  viewSelecao->SetName("viewSelecao");
  viewSelecao->SetDataSource(&DS_Selecao);
  TcxGridColumn* marca = viewSelecao->AddColumn("viewSelecaoSELECIONADO", "", "SELECIONADO");
  marca->Kind = TcxEditKind::CheckBox;
  // Editing is turned on for the mark column alone; the data columns added below are left as
  // AddColumn creates them.
  marca->Editing = true;
  struct Coluna {
    const char* caption;
    const char* field;
  };
  static constexpr Coluna kCaixas[] = {{"Caixa", "NUMERO_CAIXA"},          {"Pallet", "ID_PALLET"},
                                       {"Câmara", "CAMARA"},               {"Endereço", "ENDERECO"},
                                       {"Data Produção", "DATA_PRODUCAO"}, {" Data Validade", "DATA_VALIDADE"}};
  static constexpr Coluna kPallets[] = {{"Pallet", "ID_PALLET"},
                                        {"Câmara", "CAMARA"},
                                        {"Endereço", "ENDERECO"},
                                        {"Menor Data Produção", "DATA_PRODUCAO"},
                                        {"Menor Data Validade", "DATA_VALIDADE"},
                                        {"Disponível", "QUANTIDADE"}};
  // Field names in both tables must match columns returned by SqlSelecao for that kind. Viewing
  // either table as a span lets one loop serve both.
  for (const Coluna& c : tipo.pallet ? std::span<const Coluna>(kPallets) : std::span<const Coluna>(kCaixas))
    viewSelecao->AddColumn(std::string("viewSelecao") + c.field, c.caption, c.field);
  auto* nivel = new TcxGridLevel(this);
  nivel->SetName("lvlSelecao");
  nivel->SetGridView(viewSelecao);
  grdSelecao->SetRootLevel(nivel);

  btnPesquisar->OnClick = [this](TObject*) { Pesquisa(); };
  btnSelecionarTodos->OnClick = [this](TObject*) { MarcaTodos(1); };
  btnDesmarcarTodos->OnClick = [this](TObject*) { MarcaTodos(0); };
  // Enter in the search field runs the search. Setting the key to 0 uses it up, so it is not
  // processed any further.
  edtPesquisa->OnKeyPress = [this](TObject*, TChar& key) {
    if (key != 13) return;
    key = 0;
    Pesquisa();
  };
}

TF_DigitacaoPedidoDetalheReserva::~TF_DigitacaoPedidoDetalheReserva() {
  FinishDestruction();
  // Clears the item dialog's pointer to this form, so btnReservaClick creates a new one instead of
  // using a deleted object. Both pointers are compared because this destructor serves both
  // dialogs.
  if (item_.F_ReservaPallet == this) item_.F_ReservaPallet = nullptr;
  if (item_.F_ReservaCaixa == this) item_.F_ReservaCaixa = nullptr;
}

void TF_DigitacaoPedidoDetalheReserva::Pesquisa() {
  // Rebuilds the statement from SqlOriginal, adds the filter and then the order, which SQL
  // requires to be last. Typing 12 in the box dialog adds WHERE T.NUMERO_CAIXA LIKE '%12%', which
  // finds the digits at any position; a blank field adds no filter. Marks made before the search
  // are lost.
  Q_Selecao.Close();
  std::string sql = SqlOriginal;
  std::string texto = Trim(edtPesquisa->Text());
  if (!texto.empty()) sql += std::string(tipo_.filtro) + Literal("%" + texto + "%") + "\n";
  // Oldest production comes first. This is more than display, because B_GravaClick reserves
  // pallets in this order until the quantity is met.
  sql += tipo_.pallet ? " ORDER BY TMP.DATA_PRODUCAO, TMP.ENDERECO" : " ORDER BY T.DATA_PRODUCAO, T.ENDERECO";
  Q_Selecao.SQL().SetText(sql);
  // The parameter is set after the new text is in place, because parameters belong to the text
  // just assigned.
  db::Param& p = Q_Selecao.ParamByName("sequencial_produto");
  p.SetDataType(db::FieldType::Float);
  p.SetValue(Valor(F_DigitacaoPedidoDetalhe->Q_Item_Pedido, "SEQUENCIAL_PRODUTO"));
  Q_Selecao.Open();
}

void TF_DigitacaoPedidoDetalheReserva::MarcaTodos(int valor) {
  // Works on the rows the grid shows, not on the whole dataset, and expands the grid first so that
  // rows in collapsed groups are included. Record numbers come in the view's order, so each step
  // moves by the difference: from record 5 to record 2 is a move of -3.
  Q_Selecao.First();
  grdSelecao->FullExpand();
  for (int rec : viewSelecao->ShownRecNos()) {
    Q_Selecao.MoveBy(rec - Q_Selecao.RecNo());
    Q_Selecao.Edit();
    Q_Selecao.FieldByName("SELECIONADO").SetValue(Variant(valor));
    Q_Selecao.Post();
  }
}

void TF_DigitacaoPedidoDetalheReserva::FormKeyPress(TObject*, TChar&) {
  // Enter stays where it is in these dialogs.
}

void TF_DigitacaoPedidoDetalheReserva::B_GravaClick(TObject*) {
  // Any answer other than yes keeps the dialog open with the marks as they are. The inherited save
  // is not called, as the reservations are inserted directly by the statements below.
  if (MessageDlg(tipo_.pergunta, MsgDlgType::Confirmation, mbYesNo) != mrYes) return;
  db::Query& itemQ = F_DigitacaoPedidoDetalhe->Q_Item_Pedido;
  Variant item = Valor(itemQ, "SEQUENCIAL_ITEM_PEDIDO");
  db::Query ins("Data_Base");
  if (tipo_.pallet) {
    ins.SQL().Add("insert into orvex_ven.item_reserva_pallet (sequencial_item_pedido,id_pallet,data_reserva, "
                  "usuario_reserva, quantidade_reservada) ");
    ins.SQL().Add("         values  (:sequencial_item_pedido,:id_pallet,sysdate,user,:quantidade_reservada) ");
    // What is still to be reserved, rounded as in AtualizaDadosReserva. When it is zero or less
    // the loop does not start and no pallet is reserved, whatever is marked.
    double restante = std::round(Num(itemQ, "QUANTIDADE")) - std::round(Num(item_.Q_Reserva, "TOTAL_RESERVA"));
    for (Q_Selecao.First(); restante > 0 && !Q_Selecao.Eof(); Q_Selecao.Next()) {
      if (Num(Q_Selecao, "SELECIONADO") != 1) continue;
      // Only a reserved pallet uses up what is left to reserve.
      double quantidade = Num(Q_Selecao, "QUANTIDADE");
      ins.ParamByName("sequencial_item_pedido").SetValue(item);
      ins.ParamByName("id_pallet").SetValue(Valor(Q_Selecao, "ID_PALLET"));
      // The last pallet may be taken in part. With 70 left and marked pallets of 40, 50 and 20,
      // the first is reserved with 40, leaving 30; the second with 30, leaving -20; the loop then
      // ends and the third is not reserved.
      ins.ParamByName("quantidade_reservada").SetValue(Variant(quantidade <= restante ? quantidade : restante));
      ins.ExecSQL();
      restante -= std::round(quantidade);
    }
  } else {
    ins.SQL().Add("insert into orvex_ven.item_reserva_caixa (sequencial_item_pedido,id_lote_Entrada,data_reserva, "
                  "usuario_reserva) ");
    ins.SQL().Add("         values  (:sequencial_item_pedido,:id_lote_Entrada,sysdate,user) ");
    // Boxes have no ceiling here: each marked box is reserved whole, even past the item's
    // quantity, and counts as 1 in the total of Q_Reserva.
    for (Q_Selecao.First(); !Q_Selecao.Eof(); Q_Selecao.Next()) {
      if (Num(Q_Selecao, "SELECIONADO") != 1) continue;
      for (const char* p : {"sequencial_item_pedido", "id_lote_Entrada"})
        ins.ParamByName(p).SetDataType(db::FieldType::Float);
      ins.ParamByName("sequencial_item_pedido").SetValue(item);
      ins.ParamByName("id_lote_Entrada").SetValue(Valor(Q_Selecao, "ID_LOTE_ENTRADA"));
      ins.ExecSQL();
    }
  }
  // The lists and the missing quantity are refreshed before the dialog closes, so the next pallet
  // reservation starts from the new total.
  item_.AtualizaDadosReserva();
  Close();
}

TF_DigitacaoPedidoDetalheReservaCaixa::TF_DigitacaoPedidoDetalheReservaCaixa(TComponent* owner,
                                                                             TF_DigitacaoPedidoDetalheProduto& item)
    : TF_DigitacaoPedidoDetalheReserva(owner, item, kCaixa) {}

TF_DigitacaoPedidoDetalheReservaPallet::TF_DigitacaoPedidoDetalheReservaPallet(TComponent* owner,
                                                                               TF_DigitacaoPedidoDetalheProduto& item)
    : TF_DigitacaoPedidoDetalheReserva(owner, item, kPallet) {}

}  // namespace orvex
