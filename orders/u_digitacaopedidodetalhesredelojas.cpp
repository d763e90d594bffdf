/*
 * Lists the customers under the same head-office CGC as the order's customer and lets the user
 * choose which of them hold a slot in the order's distribution. FormShow loads the list and the
 * starting count; each new tick is then checked for a blocked customer and for the slot limit, and
 * qtdeAdicionada follows the ticks. Confirming compares SELECIONADO with OLD_SELECAO, frees the
 * slots of dropped stores and then gives free slots to the new ones. The order is the record on
 * which the order list stands.
 */
#include "orders/u_digitacaopedidodetalhesredelojas.h"

#include "orders/campos_dataset.h"
#include "orders/distribuicao_sql.h"
#include "orders/grade_colunas.h"
#include "orders/u_digitacaopedido.h"
#include "platform/base/exception.h"
#include "platform/ui/dialogs.h"

namespace orvex {

using namespace ui;
using namespace campos;

TF_DigitacaoPedidoDetalhesRedeLojas* F_DigitacaoPedidoDetalhesRedeLojas = nullptr;

namespace {

// DESCRICAO_SIT_CLIENTE is for display; the code tests the raw SITUACAO_CLIENTE, which the query
// returns but this list leaves out. SELECIONADO must stay here, because the constructor looks its
// column up by field name and uses the result at once.
constexpr ColunaGrade kColunas[] = {
    {"CODIGO_CLIENTE", "Código", 60},        {"CGC", "CNPJ", 120},
    {"NOME_FANTAZIA", "Fantasia", 180},      {"RAZAO_SOCIAL", "Razão Social", 240},
    {"DESCRICAO_SIT_CLIENTE", "Situação", 90}, {"SELECIONADO", "", 30},
};

// The customer's latest blocking row: the greatest key among the rows of
// its latest date; 'D' when it has none.
constexpr const char* kSituacao =
    "NVL((SELECT H.TIPO FROM ORVEX_FIN.HISTORICO_BLOQUEIO_CLIENTE H"
    " WHERE H.ID_HISTORICO_BLOQUEIO = (SELECT MAX(H2.ID_HISTORICO_BLOQUEIO)"
    " FROM ORVEX_FIN.HISTORICO_BLOQUEIO_CLIENTE H2"
    " WHERE H2.CODIGO_CLIENTE = CL.CODIGO_CLIENTE"
    " AND H2.DATA = (SELECT MAX(H3.DATA) FROM ORVEX_FIN.HISTORICO_BLOQUEIO_CLIENTE H3"
    " WHERE H3.CODIGO_CLIENTE = CL.CODIGO_CLIENTE))), 'D')";

}  // namespace

TF_DigitacaoPedidoDetalhesRedeLojas::TF_DigitacaoPedidoDetalhesRedeLojas(TComponent* owner)
    : TF_Single_Form5(owner) {
  SetName("F_DigitacaoPedidoDetalhesRedeLojas");
  SetCaption("Redes Lojas");
  SetClientSize(760, 420);
  ToolButton1 = MakeSeparator(this, ToolBar1, "ToolButton1", true);
  B_Adicionar =
      MakeToolButton(this, ToolBar1, "B_Adicionar", "&Confirmar", "Adicionar Lojas Selecionadas", TGlyph::Ok);
  B_Adicionar->OnClick = [this](TObject* s) { B_AdicionarClick(s); };

  Q_RedesLojas.Name = "Q_RedesLojas";
  // An order for a branch matches on its CGC_MATRIZ; where that is null, the customer's own CGC is
  // used. The outer join keeps stores without a slot: their COLUNA is null, so SELECIONADO and
  // OLD_SELECAO both start at 0, and the sort key 9999 places them after the slot holders.
  // QTDE_ADICIONADA repeats the same total on each row, so reading it from the first row is
  // enough.
  Linhas(Q_RedesLojas.SQL(),
         {"SELECT /*PRG#270*/ DECODE(LC.COLUNA, NULL, 0, 1) SELECIONADO,",
          "       DECODE(LC.COLUNA, NULL, 0, 1) OLD_SELECAO,",
          "       COUNT(LC.COLUNA) OVER () QTDE_ADICIONADA,",
          "       LC.COLUNA, CL.CODIGO_CLIENTE, CL.CGC, CL.NOME_FANTAZIA, CL.RAZAO_SOCIAL,",
          std::string("       ") + kSituacao + " SITUACAO_CLIENTE,",
          std::string("       DECODE(") + kSituacao + ", 'B', 'Bloqueado', 'Desbloqueado') DESCRICAO_SIT_CLIENTE",
          "  FROM ORVEX_VEN.PEDIDO P, ORVEX_FIN.CLIENTE CP, ORVEX_FIN.CLIENTE CL,",
          "       " + distribuicao::SqlLayoutPedido() + " LC",
          " WHERE P.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO",
          "   AND CP.CODIGO_CLIENTE = P.CODIGO_CLIENTE",
          "   AND CL.CGC_MATRIZ = NVL(CP.CGC_MATRIZ, CP.CGC)",
          "   AND LC.CODIGO_CLIENTE(+) = CL.CODIGO_CLIENTE",
          " ORDER BY NVL(LC.COLUNA, 9999), CL.RAZAO_SOCIAL, CL.CODIGO_CLIENTE"});
  // The ticks are kept in memory only.
  Q_RedesLojas.SetCachedUpdates(true);
  DS_RedesLojas.SetDataSet(&Q_RedesLojas);
  Q_LocalizaColuna.Name = "Q_LocalizaColuna";
  Linhas(Q_LocalizaColuna.SQL(), distribuicao::SqlLocalizaColuna(true));

  GradeColunas g = CriaGradeColunas(this, this, "cxGridRedesLojas", "cxGridRedesLojasDBTV", &DS_RedesLojas, kColunas);
  cxGridRedesLojas = g.grid;
  cxGridRedesLojasLevel = g.level;
  cxGridRedesLojasDBTV = g.view;
  cxGridRedesLojas->SetAlign(alClient);
  cxGridRedesLojasDBTVSELECIONADO = cxGridRedesLojasDBTV->ColumnByFieldName("SELECIONADO");
  cxGridRedesLojasDBTVSELECIONADO->Kind = TcxEditKind::CheckBox;
  cxGridRedesLojasDBTVSELECIONADO->Editing = true;
  // The change handler reads SELECIONADO from the dataset, not from the editor, so the new value
  // has to reach the dataset as soon as the box changes.
  cxGridRedesLojasDBTVSELECIONADO->ImmediatePost = true;
  cxGridRedesLojasDBTVSELECIONADO->OnEditValueChanged = [this](TObject* s) {
    cxGridRedesLojasDBTVSELECIONADOPropertiesChange(s);
  };
  cxGridRedesLojasDBTV->OnCustomDrawCell = [this](TcxGridDBBandedTableView* v, TCanvas& c,
                                                  const TcxGridCellViewInfo& i, bool& done) {
    cxGridRedesLojasDBTVCustomDrawCell(v, c, i, done);
  };
}

TF_DigitacaoPedidoDetalhesRedeLojas::~TF_DigitacaoPedidoDetalhesRedeLojas() {
  FinishDestruction();
  if (F_DigitacaoPedidoDetalhesRedeLojas == this) F_DigitacaoPedidoDetalhesRedeLojas = nullptr;
}

// Reads the key from the list's current record at each call, which is why the saving method
// fetches it once and uses that value for all its statements.
Variant TF_DigitacaoPedidoDetalhesRedeLojas::PedidoAtual() const {
  if (!F_DigitacaoPedido) throw Exception("A lista de pedidos não está aberta.");
  return Valor(F_DigitacaoPedido->MainTable, "SEQUENCIAL_PEDIDO");
}

void TF_DigitacaoPedidoDetalhesRedeLojas::FormShow(TObject* sender) {
  TF_Single_Form5::FormShow(sender);
  // Separator, "&Confirmar", "&Sair" from the left.
  int esquerda = 0;
  for (TControl* c : std::initializer_list<TControl*>{ToolButton1, B_Adicionar, B_Sair}) {
    c->SetLeft(esquerda);
    esquerda += c->Width();
  }
  ToolBar1->Realign();
  // Reopening drops ticks left over from an earlier showing, so the counter is reloaded with the
  // rows: two stores already in slots make it 2.
  Q_RedesLojas.Close();
  Q_RedesLojas.ParamByName("SEQUENCIAL_PEDIDO").SetValue(PedidoAtual());
  Q_RedesLojas.Open();
  qtdeAdicionada = static_cast<int>(Num(Q_RedesLojas, "QTDE_ADICIONADA"));
}

// Runs with the new value already in the row. Unticking only lowers the counter. A refused tick is
// set back to 0 and posted, and Abort then leaves before the increment, so the counter still
// matches the ticks.
void TF_DigitacaoPedidoDetalhesRedeLojas::cxGridRedesLojasDBTVSELECIONADOPropertiesChange(TObject*) {
  db::Query& q = Q_RedesLojas;
  if (Num(q, "SELECIONADO") == 0) {
    --qtdeAdicionada;
    return;
  }
  auto recusa = [&q](const char* texto) {
    MessageDlg(texto, MsgDlgType::Error, mbOK);
    q.FieldByName("SELECIONADO").SetAsInteger(0);
    q.Post();
    Abort();
  };
  // Checked only on ticking: a store that got its slot before being blocked keeps it until someone
  // unticks it.
  if (Txt(q, "SITUACAO_CLIENTE") == "B") recusa("ATENÇÃO! O Cliente está Bloqueado. Por favor verifique.");
  // With kSlots - 1 stores ticked the sum equals the limit and passes; with kSlots ticked it is
  // one over and is refused. Unticking a store first makes room at once, before anything is saved.
  if (qtdeAdicionada + 1 > distribuicao::kSlots) recusa(distribuicao::kLimiteLojas);
  ++qtdeAdicionada;
}

void TF_DigitacaoPedidoDetalhesRedeLojas::cxGridRedesLojasDBTVCustomDrawCell(TcxGridDBBandedTableView*,
                                                                             TCanvas& canvas,
                                                                             const TcxGridCellViewInfo& info,
                                                                             bool& done) {
  canvas.Font.Color = info.Value("SITUACAO_CLIENTE").AsString() == "B" ? clRed : clBlack;
  // Comes after the red for blocked customers, so a blocked store shows white while its row is
  // selected.
  if (info.Selected) {
    canvas.Font.Color = clWhite;
    canvas.BrushColor = 0x6A240A;  // RGB 10, 36, 106
  }
  done = false;
}

// An Abort or an error while saving skips Close, so the dialog stays open.
void TF_DigitacaoPedidoDetalhesRedeLojas::B_AdicionarClick(TObject*) {
  GravaLojasSelecionadas();
  Close();
}

void TF_DigitacaoPedidoDetalhesRedeLojas::GravaLojasSelecionadas() {
  // A row still in edit state is posted first, so that the passes below read its final tick.
  if (Editando(Q_RedesLojas)) Q_RedesLojas.Post();
  const Variant pedido = PedidoAtual();
  // 1.
  if (qtdeAdicionada <= 0) {
    // With no tick left, the rows of all the order's items go at once, quantities included, and
    // the slot-by-slot work is skipped. Otherwise step 2 adds a row for each item that lacks one
    // and leaves existing rows as they are.
    distribuicao::Executa({"BEGIN",
                           "  DELETE /*PRG#270*/ FROM ORVEX_VEN.PEDIDO_DISTRIBUICAO_REDE",
                           "   WHERE SEQUENCIAL_ITEM_PEDIDO IN (SELECT I.SEQUENCIAL_ITEM_PEDIDO FROM ORVEX_VEN.ITEM_PEDIDO I",
                           "                                     WHERE I.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO);",
                           "  COMMIT;", "END;"},
                          {{"SEQUENCIAL_PEDIDO", pedido}});
    return;
  }
  // 2.
  distribuicao::Executa(
      {"BEGIN",
       "  MERGE /*PRG#270*/ INTO ORVEX_VEN.PEDIDO_DISTRIBUICAO_REDE D",
       "  USING (SELECT I.SEQUENCIAL_ITEM_PEDIDO FROM ORVEX_VEN.ITEM_PEDIDO I",
       "          WHERE I.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO) I",
       "     ON (D.SEQUENCIAL_ITEM_PEDIDO = I.SEQUENCIAL_ITEM_PEDIDO)",
       "   WHEN NOT MATCHED THEN",
       "     INSERT (ID_PEDIDO_DISTRIBUICAO_REDE, SEQUENCIAL_ITEM_PEDIDO)",
       "     VALUES (ORVEX_VEN.SQ_PEDIDO_DISTRIBUICAO_REDE.NEXTVAL, I.SEQUENCIAL_ITEM_PEDIDO);",
       "  COMMIT;", "END;"},
      {{"SEQUENCIAL_PEDIDO", pedido}});
  // 3. Dropped stores first, so that their slots are free for the new ones.
  for (bool novos : {false, true}) {
    for (Q_RedesLojas.First(); !Q_RedesLojas.Eof(); Q_RedesLojas.Next()) {
      // Only changed rows are written. If A is unticked and C ticked while B stays, the first pass
      // clears A's slot, the second gives C a free one, and B keeps its slot and quantities.
      const bool antes = Num(Q_RedesLojas, "OLD_SELECAO") == 1, agora = Num(Q_RedesLojas, "SELECIONADO") == 1;
      const Variant cliente = Valor(Q_RedesLojas, "CODIGO_CLIENTE");
      if (novos && !antes && agora) {
        // Each new store takes the first free slot of the order's layout.
        std::vector<int> livres = distribuicao::SlotsLivres(pedido);
        // The free slots are asked for again for each store, since the previous assignment has
        // used one up.
        if (livres.empty()) {
          MessageDlg(distribuicao::kLimiteLojas, MsgDlgType::Error, mbOK);
          Abort();
        }
        distribuicao::AtualizaLinhasPedido(
            pedido, "CODIGO_CLIENTE_" + distribuicao::Slot(livres.front()) + " = :CODIGO_CLIENTE",
            {{"CODIGO_CLIENTE", cliente}});
      } else if (!novos && antes && !agora) {
        Q_LocalizaColuna.Close();
        Q_LocalizaColuna.ParamByName("SEQUENCIAL_PEDIDO").SetValue(pedido);
        Q_LocalizaColuna.ParamByName("CODIGO_CLIENTE").SetValue(cliente);
        Q_LocalizaColuna.Open();
        // An empty result means that the store no longer holds a slot, so there is nothing to
        // clear.
        if (!Q_LocalizaColuna.IsEmpty()) {
          // The slot's quantities go with its store.
          const std::string n = distribuicao::Slot(static_cast<int>(Num(Q_LocalizaColuna, "COLUNA")));
          distribuicao::AtualizaLinhasPedido(pedido, "CODIGO_CLIENTE_" + n + " = NULL, QUANTIDADE_" + n + " = NULL");
        }
        Q_LocalizaColuna.Close();
      }
    }
  }
}

}  // namespace orvex
