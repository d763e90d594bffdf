// The order's items on the detail form: the item list and its write
// statements, the add, alter and delete buttons around the item dialog, the
// button states per move, the grid's drawing and hint, the order weight and
// the re-invoicing item rows.
#include <cmath>

#include "core/u_orvex_db.h"
#include "core/u_orvex_forms.h"
#include "orders/campos_dataset.h"
#include "orders/u_digitacaopedido.h"
#include "orders/u_digitacaopedidodetalhe.h"
#include "orders/u_digitacaopedidodetalheproduto.h"
#include "platform/base/exception.h"
#include "platform/base/format.h"
#include "platform/base/text.h"
#include "platform/ui/application.h"
#include "platform/db/update_sql.h"
#include "platform/ui/dialogs.h"

namespace orvex {

using namespace ui;
using namespace campos;


namespace {

// Keeps the item list of an order in a cached dataset and leads each change of it through the item
// dialog. CriaItens must run first, as it builds the grid, the statements and the events the rest
// relies on. A button saves the header, lets the dialog act on the dataset, then reopens list and
// weight, because totals and piece counts are computed by the selects. Inserting and deleting have
// their own guards here, while the checks on a post are hooked up elsewhere. Each move to another
// row sets the buttons anew. The re-invoicing rows are a second, smaller dataset with its own
// credit check.
constexpr TColor clMenuItens = -16777212;

// Replaces the text instead of adding to it, so a query can be given its statement again without
// the old lines staying in front.
void Linhas(StringList& sql, std::initializer_list<const char*> lines) {
  sql.Clear();
  for (const char* l : lines) sql.Add(l);
}

// The grid's columns, in order: name suffix, caption, field, format, shown.
struct ColunaItem {
  // Joined to the grid's prefix to form the column's name, by which the footer, the drawing and
  // the hint find the column.
  const char* nome;
  const char* caption;
  const char* field;
  const char* format;
  bool visivel;
};
// The position in this table is the position in the grid. The suffixes VALOR_TOTAL,
// VALOR_UNITARIO, PRECO_MINIMO and NumeroItens are also spelled out in the code below, so renaming
// one here makes that lookup miss. Hidden columns are kept because their values are still summed
// or read. QUANTIDADE_ITEM_FATOR feeds two columns, each with a name of its own.
constexpr ColunaItem kColunasItem[] = {
    {"CODIGO_PRODUTO", "Produto", "CODIGO_PRODUTO", "", true},
    {"NOME", "Descrição", "NOME", "", true},
    {"DATA_VALIDADE", "Validade", "DATA_VALIDADE", "dd/mm/yyyy", true},
    {"NumeroItens", "Nº Itens", "QUANTIDADE_ITEM_FATOR", ",##0", false},
    {"QUANTIDADE_ITEM", "Quantidade", "QUANTIDADE_ITEM", "###,##0.#", true},
    {"PESO_ITEM", "Peso", "PESO_ITEM", "###,###0.000", true},
    {"TIPO_UNIDADE_MEDIDA", "Und", "TIPO_UNIDADE_MEDIDA", "", true},
    {"VALOR_UNITARIO", "Unitário", "VALOR_UNITARIO", "###,##0.0000", true},
    {"PRECO_MINIMO", "Preço Mínimo", "PRECO_MINIMO", "", false},
    {"VALOR_TOTAL", "Total", "VALOR_TOTAL", "#,###,###,##0.00", true},
    {"QUANTIDADE_ORIGINAL", "Qtde Original", "QUANTIDADE_ORIGINAL", "###,##0.000", true},
    {"QUANTIDADE_EXPEDIDO", "Unidade", "QUANTIDADE_EXPEDIDO", "###,###0.000", true},
    {"SEQUENCIAL_ITEM_PEDIDO", "SEQUENCIAL_ITEM_PEDIDO", "SEQUENCIAL_ITEM_PEDIDO", "", false},
    {"SEQUENCIAL_PRODUTO", "SEQUENCIAL_PRODUTO", "SEQUENCIAL_PRODUTO", "", false},
    {"TOTAL_QUANTIDADE_ITEM", "TOTAL_QUANTIDADE_ITEM", "TOTAL_QUANTIDADE_ITEM", "", false},
    {"SEQUENCIAL_LINHA", "SEQUENCIAL_LINHA", "SEQUENCIAL_LINHA", "", false},
    {"QUANTIDADE_ITEM_FATOR", "QUANTIDADE_ITEM_FATOR", "QUANTIDADE_ITEM_FATOR", "", false},
    {"ID_CAMPANHA_FIFO", "ID_CAMPANHA_FIFO", "ID_CAMPANHA_FIFO", "", false},
    {"SEQUENCIAL_TABELA_PRECO", "SEQUENCIAL_TABELA_PRECO", "SEQUENCIAL_TABELA_PRECO", "", false},
    {"NUMERO_TABELA", "Código", "NUMERO_TABELA", "", true},
    {"DESCRICAO_TABELA", "Tabela de Preço", "DESCRICAO_TABELA", "", true},
};

// Footer sums: field, format, column name suffix.
struct Rodape {
  const char* field;
  const char* format;
  // Must match a nome of the column table, since the sum is attached to the column found under
  // that name.
  const char* coluna;
};
constexpr Rodape kRodape[] = {
    {"PESO_ITEM", "###,##0.000", "PESO_ITEM"},
    {"VALOR_TOTAL", "###,##0.00", "VALOR_TOTAL"},
    {"QUANTIDADE_ITEM", "###,##0", "QUANTIDADE_ITEM"},
    {"QUANTIDADE_ORIGINAL", "###,##0.000", "QUANTIDADE_ORIGINAL"},
    {"QUANTIDADE_ITEM_FATOR", "###,##0", "QUANTIDADE_ITEM_FATOR"},
    {"QUANTIDADE_ITEM_FATOR", ",##0", "NumeroItens"},
};

// Detaches a button's click handler for one action and puts it back at the
// end, also when the action fails, so that a second click starts nothing.
class HandlerSolto {
public:
  // The handler is copied before the button's own is emptied, and the members are declared in the
  // order in which they are set. The button has to outlive this object.
  explicit HandlerSolto(TButton* b) : botao_(b), handler_(b->OnClick) { b->OnClick = nullptr; }
  ~HandlerSolto() { botao_->OnClick = handler_; }
  // A copy would put the handler back a second time, possibly while the action is still running.
  HandlerSolto(const HandlerSolto&) = delete;
  HandlerSolto& operator=(const HandlerSolto&) = delete;

private:
  TButton* botao_;
  TNotifyEvent handler_;
};

// The item dialog of one action, freed (and its global cleared) at the end.
class DialogoItem {
public:
  // The dialog is handed over through the global pointer, because the events of the item dataset
  // look for it there. One dialog can be held at a time: a second object would overwrite the
  // pointer of the first.
  explicit DialogoItem(TF_DigitacaoPedidoDetalhe* dono) {
    F_DigitacaoPedidoDetalheProduto = NewForm<TF_DigitacaoPedidoDetalheProduto>(dono);
  }
  ~DialogoItem() {
    delete F_DigitacaoPedidoDetalheProduto;
    // The events test this pointer before they touch the dialog, so it must not keep the address
    // of a deleted form.
    F_DigitacaoPedidoDetalheProduto = nullptr;
  }
  DialogoItem(const DialogoItem&) = delete;
  DialogoItem& operator=(const DialogoItem&) = delete;
  // Both operators read the global, not a member, so they show the dialog that the dataset's
  // events see.
  TF_DigitacaoPedidoDetalheProduto& operator*() const { return *F_DigitacaoPedidoDetalheProduto; }
  TF_DigitacaoPedidoDetalheProduto* operator->() const { return F_DigitacaoPedidoDetalheProduto; }
};

}  // namespace

// ------------------------------------------------------------ construction

void TF_DigitacaoPedidoDetalhe::CriaItens() {
  // Expects the page, the popup menu and the item buttons of the form to be there already. The
  // order inside matters as well: columns before the footer that refers to them, the dataset's
  // statements before the events that use them.
  grdItens = Make<TcxGrid>(this, Tab_Produto, "cxGridItens");
  grdItens->SetBounds(0, 60, 990, 170);
  grdItens->PopupMenu = PopupMenu2;  // the base's item menu
  viewItens = new TcxGridDBBandedTableView(this);
  viewItens->SetName("cxGridItensDBTV");
  viewItens->SetDataSource(&DS_Item_Pedido);
  // The key identifies a row across a reload of the list.
  viewItens->KeyFieldNames = "SEQUENCIAL_ITEM_PEDIDO";
  // Rows are added and deleted through the buttons, which save the header first; typing in the
  // grid must not go round that.
  viewItens->OptionsDataInserting = false;
  viewItens->OptionsDataDeleting = false;
  for (const ColunaItem& c : kColunasItem) {
    TcxGridColumn* col = viewItens->AddColumn(std::string("cxGridItensDBTV") + c.nome, c.caption, c.field);
    col->DisplayFormat = c.format;
    col->Visible = c.visivel;
  }
  for (const Rodape& r : kRodape)
    viewItens->AddFooterSummary(r.field, TcxSummaryKind::skSum, r.format,
                                viewItens->ColumnByName(std::string("cxGridItensDBTV") + r.coluna));
  lvlItens = new TcxGridLevel(this);
  lvlItens->SetName("cxGridItensLevel1");
  lvlItens->SetGridView(viewItens);
  grdItens->SetRootLevel(lvlItens);
  viewItens->OnCustomDrawCell = [this](TcxGridDBBandedTableView* v, TCanvas& c, const TcxGridCellViewInfo& i,
                                       bool& done) { cxGridItensDBTVCustomDrawCell(v, c, i, done); };
  // A double click opens the item for alteration, and handled tells the grid that nothing more is
  // to be done with the click.
  viewItens->OnCellDblClick = [this](TcxGridDBBandedTableView*, const TcxGridCellViewInfo&, bool& handled) {
    cxGridItensDBTVDblClick(grdItens);
    handled = true;
  };

  pnlMensagemGrid = Make<TPanel>(this, Tab_Produto, "pnlMensagemGrid");
  pnlMensagemGrid->SetCaption("* Preço unitário venda menor que o preço mínimo permitido");
  pnlMensagemGrid->SetBounds(600, 34, 380, 22);
  // Starts hidden and is shown by the drawing routine when it meets a price under the minimum.
  pnlMensagemGrid->SetVisible(false);
  // The item and cut buttons sit on one panel, which the button states
  // enable as a whole.
  Panel2 = Make<TPanel>(this, Tab_Produto, "Panel2");
  Panel2->SetBounds(0, 0, 652, 33);
  Panel2->SetBevelOuter(TBevelCut::bvNone);
  for (TControl* b : std::initializer_list<TControl*>{B_Adiciona, B_Altera, B_Exclui, btnListaCortesProdutos,
                                                      btnCortarProdutoPedido}) {
    // The position is read before the parent changes and set again after it. The panel starts at
    // 0,0 of the page, so the same numbers leave the buttons where they were.
    int left = b->Left(), top = b->Top(), width = b->Width(), height = b->Height();
    b->SetParent(Panel2);
    b->SetBounds(left, top, width, height);
  }
  btnCalcular = Make<TButton>(this, pnlMixQuantidade, "btnCalcular");
  btnCalcular->SetCaption("&Calcular");
  btnCalcular->SetBounds(180, 2, 80, 21);

  Q_Item_Pedido.Name = "Q_Item_Pedido";
  // The outer select puts order totals on each row, with cancelled items counted as 0, so the
  // current row is enough to read them. Inside, EXPEDIDO is the number of lots and the stored flag
  // comes out as EXPEDIDO_ITEM. An item without a price table shows the order's. Weight items get
  // a piece count from the average weight: 30 kg at 12.5 give 2.4 and are shown as 2, 5 kg give
  // 0.4 and are shown as 1. An average of 0 is made null, which avoids a division by zero.
  Linhas(Q_Item_Pedido.SQL(), {
      "SELECT /*PRG#270*/ T.*,",
      "       SUM(DECODE(NVL(T.ROTULO, ' '), 'CANCELADO', 0, T.VALOR_TOTAL)) OVER () VALOR_TOTAL_GERAL_PEDIDO,",
      "       SUM(DECODE(NVL(T.ROTULO, ' '), 'CANCELADO', 0, T.QUANTIDADE_ITEM_FATOR)) OVER () TOTAL_QUANTIDADE_ITEM,",
      "       SUM(DECODE(NVL(T.ROTULO, ' '), 'CANCELADO', 0, T.PRODUTO_ENCOMENDA)) OVER () TOTAL_PRODUTO_ENCOMENDA,",
      "       ROW_NUMBER() OVER (ORDER BY T.SEQUENCIAL_ITEM_PEDIDO) - 1 NUM_LINHA",
      "  FROM (SELECT I.SEQUENCIAL_ITEM_PEDIDO, I.SEQUENCIAL_PRODUTO, I.SEQUENCIAL_PEDIDO,",
      "               ROUND(I.QUANTIDADE, 3) QUANTIDADE, ROUND(I.QUANTIDADE_ORIGINAL, 3) QUANTIDADE_ORIGINAL,",
      "               I.VALOR_UNITARIO, I.VALOR_UNITARIO_TABELA, I.ACRESCIMO_FINANCEIRO, I.DESCONTO,",
      "               I.DATA_VALIDADE, I.MODO_EMBARQUE, I.PRECO_CUSTO, I.EXPEDIDO EXPEDIDO_ITEM, I.ROTULO,",
      "               I.PESO_MINIMO_EXPEDICAO, I.ID_CONTRATO, I.ID_TABELA_PCP, I.COMISSAO,",
      "               I.SEQUENCIAL_PRODUTO_FATURAMENTO, I.UNIDADE_MEDIDA_FATURAMENTO,",
      "               I.PERMITE_CARREGAR_PRODUCAO_DIA, I.QUANTIDADE_EXPEDIDO, I.QUANTIDADE_PESO,",
      "               I.QUANTIDADE_PESO_BRUTO, NVL(I.QUANTIDADE_CORTE, 0) QUANTIDADE_CORTE,",
      "               NVL(I.DESATIVAR_CONTRATO, 0) DESATIVAR_CONTRATO, I.QUANTIDADE_FATURAMENTO,",
      "               I.VALOR_UNITARIO_FATURAMENTO, I.QUANTIDADE_FATURAMENTO * I.VALOR_UNITARIO_FATURAMENTO",
      "               VALOR_TOTAL_FATURAMENTO, I.ID_ORDEM_VENDA, I.ID_DESTINO_ABATE,",
      "               I.VALOR_UNITARIO_US - I.ACRESCIMO_FINANCEIRO * I.QUANTIDADE VALOR_TOTAL_US,",
      "               I.LIMITE_CREDITO_CLIENTE, I.PESO_MINIMO_NEGOCIADO, I.VALOR_UNITARIO_MINIMO,",
      "               NVL(I.TRAVA_QTDE_ITEM_REFATURADO, 0) TRAVA_QTDE_ITEM_REFATURADO,",
      "               I.CODIGO_ITEM_PEDIDO_CLIENTE, I.CODIGO_PRODUTO_CLIENTE, I.QUANTIDADE_AUXILIAR,",
      "               I.OBSERVACAO, I.PESO_MEDIO_ESTOQUE, I.NUMERO_DRAWNBACK,",
      "               NVL(I.ID_CAMPANHA_FIFO, 0) ID_CAMPANHA_FIFO,",
      "               NVL(I.SEQUENCIAL_TABELA_PRECO, P.SEQUENCIAL_TABELA_PRECO) SEQUENCIAL_TABELA_PRECO,",
      "               NVL(I.PRODUTO_ENCOMENDA, 0) PRODUTO_ENCOMENDA,",
      "               DA.DESCRICAO DESCRICAO_DESTINO_ABATE, OV.DESCRICAO DESC_ORDEM_VENDA,",
      "               UF.DESCRICAO DESC_UNIDADE_MEDIDA_FAT, PF.CODIGO_PRODUTO CODIGO_PRODUTO_FATURAMENTO,",
      "               PF.DESCRICAO NOME_PRODUTO_FATURAMENTO, PR.CODIGO_PRODUTO, PR.DESCRICAO NOME,",
      "               PR.SEQUENCIAL_LINHA, PR.TIPO_CLASSIFICACAO, PR.QUANTIDADE_EMBALAGEM,",
      "               UP.DESCRICAO DESC_UNIDADE_PRODUTO, CF.DESCRICAO DESCRICAO_CAMPANHA,",
      "               TP.NUMERO_TABELA, TP.DESCRICAO DESCRICAO_TABELA,",
      "               DECODE(I.PERMITE_CARREGAR_PRODUCAO_DIA, 1, 'Sim', 'Não') SITUACAO_PERMITE_CARREGAR,",
      "               DECODE(I.TIPO_UNIDADE_MEDIDA, 'U', 'UN', 'P', 'KG', I.TIPO_UNIDADE_MEDIDA) TIPO_UNIDADE_MEDIDA,",
      "               DECODE(I.TIPO_UNIDADE_MEDIDA, 'U', 'UNIDADE', 'QUILOS') DESC_UNIDADE,",
      "               DECODE(NVL(PR.CODIGO_UNIDADE_PESO, PR.CODIGO_UNIDADE_MEDIDA), 'KG', PR.PESO_LIQUIDO,",
      "                      PR.PESO_LIQUIDO / DECODE(PR.QUANTIDADE_EMBALAGEM, 0, NULL, PR.QUANTIDADE_EMBALAGEM)) PESO_BRUTO,",
      "               NVL(PR.CODIGO_UNIDADE_PESO, PR.CODIGO_UNIDADE_MEDIDA) CODIGO_UNIDADE_MEDIDA,",
      "               ORVEX_VEN.PKG_ITEM_PEDIDO.CALCULAR_VALOR_TOTAL(I.EXPEDIDO, I.TIPO_UNIDADE_MEDIDA,",
      "                 I.QUANTIDADE_PESO, I.VALOR_UNITARIO, I.QUANTIDADE_EXPEDIDO, I.QUANTIDADE,",
      "                 I.PESO_MEDIO_ESTOQUE, PR.CODIGO_UNIDADE_PESO, PR.CODIGO_UNIDADE_MEDIDA, PR.PESO_LIQUIDO,",
      "                 C.CODIGO_PAIS_EMPRESA, :V_INDICE_DOLAR, C.MOEDA_ESTRANGEIRA1, 2) VALOR_TOTAL,",
      "               (SELECT COUNT(*) FROM ORVEX_VEN.ITEM_PEDIDO_LOTE L",
      "                 WHERE L.SEQUENCIAL_ITEM_PEDIDO = I.SEQUENCIAL_ITEM_PEDIDO) EXPEDIDO,",
      "               CASE WHEN I.EXPEDIDO = 1 AND I.QUANTIDADE_PESO > 0 THEN I.QUANTIDADE_PESO",
      "                    WHEN I.TIPO_UNIDADE_MEDIDA = 'U'",
      "                    THEN I.QUANTIDADE * NVL(NVL(I.PESO_MEDIO_ESTOQUE, PR.PESO_LIQUIDO), 0)",
      "                    ELSE I.QUANTIDADE END PESO_ITEM,",
      "               CASE WHEN I.EXPEDIDO = 1",
      "                    THEN DECODE(NVL(I.QUANTIDADE_EXPEDIDO, 0), 0, I.QUANTIDADE, I.QUANTIDADE_EXPEDIDO)",
      "                    WHEN I.TIPO_UNIDADE_MEDIDA = 'U' THEN NVL(I.QUANTIDADE, 1)",
      "                    WHEN I.QUANTIDADE / DECODE(NVL(I.PESO_MEDIO_ESTOQUE, PR.PESO_LIQUIDO), 0, NULL,",
      "                         NVL(I.PESO_MEDIO_ESTOQUE, PR.PESO_LIQUIDO)) < 1 THEN 1",
      "                    ELSE ROUND(I.QUANTIDADE / DECODE(NVL(I.PESO_MEDIO_ESTOQUE, PR.PESO_LIQUIDO), 0, NULL,",
      "                         NVL(I.PESO_MEDIO_ESTOQUE, PR.PESO_LIQUIDO))) END QUANTIDADE_ITEM,",
      "               ORVEX_VEN.PKG_ITEM_PRECO.CALCULA_FATOR(",
      "                 NVL(I.SEQUENCIAL_TABELA_PRECO, P.SEQUENCIAL_TABELA_PRECO), I.SEQUENCIAL_PRODUTO,",
      "                 CASE WHEN I.EXPEDIDO = 1",
      "                      THEN DECODE(NVL(I.QUANTIDADE_EXPEDIDO, 0), 0, I.QUANTIDADE, I.QUANTIDADE_EXPEDIDO)",
      "                      WHEN I.TIPO_UNIDADE_MEDIDA = 'U' THEN I.QUANTIDADE",
      "                      ELSE I.QUANTIDADE / DECODE(NVL(I.PESO_MEDIO_ESTOQUE, PR.PESO_LIQUIDO), 0, NULL,",
      "                           NVL(I.PESO_MEDIO_ESTOQUE, PR.PESO_LIQUIDO)) END) QUANTIDADE_ITEM_FATOR,",
      "               '0,0000' PRECO_MINIMO,",
      "               NVL(I.PESO_MEDIO_ESTOQUE, PR.PESO_LIQUIDO) PESO_MEDIO",
      "          FROM ORVEX_VEN.ITEM_PEDIDO I, ORVEX_VEN.PRODUTO PR, ORVEX_VEN.PRODUTO PF,",
      "               ORVEX_VEN.CAMPANHA_FIFO CF, ORVEX_MAT.UNIDADE_MEDIDA UF, ORVEX_MAT.UNIDADE_MEDIDA UP,",
      "               ORVEX_PEC.DESTINO_ABATE DA, ORVEX_VEN.ORDEM_VENDA OV, ORVEX.CONFIG_ORVEX C,",
      "               ORVEX_VEN.PEDIDO P, ORVEX_VEN.TABELA_PRECO TP",
      "         WHERE I.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO",
      "           AND I.SEQUENCIAL_ITEM_PEDIDO > 0",
      "           AND P.SEQUENCIAL_PEDIDO = I.SEQUENCIAL_PEDIDO",
      "           AND PR.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO",
      "           AND PF.SEQUENCIAL_PRODUTO(+) = I.SEQUENCIAL_PRODUTO_FATURAMENTO",
      "           AND CF.ID_CAMPANHA_FIFO(+) = I.ID_CAMPANHA_FIFO",
      "           AND UF.CODIGO_UNIDADE_MEDIDA(+) = I.UNIDADE_MEDIDA_FATURAMENTO",
      "           AND UP.CODIGO_UNIDADE_MEDIDA(+) = PR.CODIGO_UNIDADE_MEDIDA",
      "           AND DA.ID_DESTINO_ABATE(+) = I.ID_DESTINO_ABATE",
      "           AND OV.ID_ORDEM_VENDA(+) = I.ID_ORDEM_VENDA",
      "           AND TP.SEQUENCIAL_TABELA_PRECO = NVL(I.SEQUENCIAL_TABELA_PRECO, P.SEQUENCIAL_TABELA_PRECO)) T",
      " ORDER BY T.SEQUENCIAL_ITEM_PEDIDO",
  });
  // Typed and set to 0 from the start, so the list can be opened before there is an order and then
  // comes out empty. The currency index keeps this 0 unless the handler before the open sets it.
  for (const char* p : {"V_INDICE_DOLAR", "SEQUENCIAL_PEDIDO"}) {
    Q_Item_Pedido.ParamByName(p).SetDataType(db::FieldType::Float);
    Q_Item_Pedido.ParamByName(p).SetValue(Variant(0));
  }
  // A post or delete stays in memory until ApplyUpdates is called, which the handlers after the
  // post and after the delete do at once.
  Q_Item_Pedido.SetCachedUpdates(true);
  UpdQ_Item_Pedido.Name = "UpdQ_Item_Pedido";
  // The quantity is bound twice, so the original quantity starts equal to the first one entered.
  // The flag EXPEDIDO is filled from EXPEDIDO_ITEM, because the dataset's column EXPEDIDO holds
  // the count of lots. A null surcharge or contract flag is stored as 0.
  Linhas(UpdQ_Item_Pedido.InsertSQL(), {
      "INSERT /*PRG#270*/ INTO ORVEX_VEN.ITEM_PEDIDO",
      "  (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PRODUTO, SEQUENCIAL_PEDIDO, QUANTIDADE, VALOR_UNITARIO,",
      "   VALOR_UNITARIO_TABELA, ACRESCIMO_FINANCEIRO, DESCONTO, TIPO_UNIDADE_MEDIDA, MODO_EMBARQUE,",
      "   PRECO_CUSTO, EXPEDIDO, PESO_MINIMO_EXPEDICAO, COMISSAO, QUANTIDADE_ORIGINAL,",
      "   PERMITE_CARREGAR_PRODUCAO_DIA, PESO_BRUTO, SEQUENCIAL_PRODUTO_FATURAMENTO,",
      "   UNIDADE_MEDIDA_FATURAMENTO, QUANTIDADE_FATURAMENTO, VALOR_UNITARIO_FATURAMENTO,",
      "   DESATIVAR_CONTRATO, ID_ORDEM_VENDA, LIMITE_CREDITO_CLIENTE, ID_DESTINO_ABATE,",
      "   PESO_MINIMO_NEGOCIADO, VALOR_UNITARIO_MINIMO, CODIGO_ITEM_PEDIDO_CLIENTE, CODIGO_PRODUTO_CLIENTE,",
      "   QUANTIDADE_AUXILIAR, OBSERVACAO, PESO_MEDIO_ESTOQUE, NUMERO_DRAWNBACK, ID_CAMPANHA_FIFO,",
      "   SEQUENCIAL_TABELA_PRECO, PRODUTO_ENCOMENDA)",
      "VALUES",
      "  (:SEQUENCIAL_ITEM_PEDIDO, :SEQUENCIAL_PRODUTO, :SEQUENCIAL_PEDIDO, :QUANTIDADE, :VALOR_UNITARIO,",
      "   :VALOR_UNITARIO_TABELA, NVL(:ACRESCIMO_FINANCEIRO, 0), :DESCONTO, :TIPO_UNIDADE_MEDIDA, :MODO_EMBARQUE,",
      "   :PRECO_CUSTO, :EXPEDIDO_ITEM, :PESO_MINIMO_EXPEDICAO, :COMISSAO, :QUANTIDADE,",
      "   :PERMITE_CARREGAR_PRODUCAO_DIA, :PESO_BRUTO, :SEQUENCIAL_PRODUTO_FATURAMENTO,",
      "   :UNIDADE_MEDIDA_FATURAMENTO, :QUANTIDADE_FATURAMENTO, :VALOR_UNITARIO_FATURAMENTO,",
      "   NVL(:DESATIVAR_CONTRATO, 0), :ID_ORDEM_VENDA, :LIMITE_CREDITO_CLIENTE, :ID_DESTINO_ABATE,",
      "   :PESO_MINIMO_NEGOCIADO, :VALOR_UNITARIO_MINIMO, :CODIGO_ITEM_PEDIDO_CLIENTE, :CODIGO_PRODUTO_CLIENTE,",
      "   :QUANTIDADE_AUXILIAR, :OBSERVACAO, :PESO_MEDIO_ESTOQUE, :NUMERO_DRAWNBACK, :ID_CAMPANHA_FIFO,",
      "   :SEQUENCIAL_TABELA_PRECO, :PRODUTO_ENCOMENDA)",
  });
  // Commission, original quantity and campaign are left out, so an alteration keeps what the
  // insert stored: an item entered with 100 and lowered to 80 still shows 100 as its original. The
  // row is found by the key it was loaded with, through the OLD_ parameter.
  Linhas(UpdQ_Item_Pedido.ModifySQL(), {
      "UPDATE /*PRG#270*/ ORVEX_VEN.ITEM_PEDIDO",
      "   SET SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO, QUANTIDADE = :QUANTIDADE,",
      "       VALOR_UNITARIO = :VALOR_UNITARIO, VALOR_UNITARIO_TABELA = :VALOR_UNITARIO_TABELA,",
      "       ACRESCIMO_FINANCEIRO = NVL(:ACRESCIMO_FINANCEIRO, 0), DESCONTO = :DESCONTO,",
      "       TIPO_UNIDADE_MEDIDA = :TIPO_UNIDADE_MEDIDA, MODO_EMBARQUE = :MODO_EMBARQUE,",
      "       PRECO_CUSTO = :PRECO_CUSTO, EXPEDIDO = :EXPEDIDO_ITEM, PESO_MINIMO_EXPEDICAO = :PESO_MINIMO_EXPEDICAO,",
      "       PERMITE_CARREGAR_PRODUCAO_DIA = :PERMITE_CARREGAR_PRODUCAO_DIA, PESO_BRUTO = :PESO_BRUTO,",
      "       SEQUENCIAL_PRODUTO_FATURAMENTO = :SEQUENCIAL_PRODUTO_FATURAMENTO,",
      "       UNIDADE_MEDIDA_FATURAMENTO = :UNIDADE_MEDIDA_FATURAMENTO,",
      "       QUANTIDADE_FATURAMENTO = :QUANTIDADE_FATURAMENTO,",
      "       VALOR_UNITARIO_FATURAMENTO = :VALOR_UNITARIO_FATURAMENTO,",
      "       DESATIVAR_CONTRATO = NVL(:DESATIVAR_CONTRATO, 0), ID_ORDEM_VENDA = :ID_ORDEM_VENDA,",
      "       LIMITE_CREDITO_CLIENTE = :LIMITE_CREDITO_CLIENTE, ID_DESTINO_ABATE = :ID_DESTINO_ABATE,",
      "       PESO_MINIMO_NEGOCIADO = :PESO_MINIMO_NEGOCIADO, VALOR_UNITARIO_MINIMO = :VALOR_UNITARIO_MINIMO,",
      "       CODIGO_ITEM_PEDIDO_CLIENTE = :CODIGO_ITEM_PEDIDO_CLIENTE,",
      "       CODIGO_PRODUTO_CLIENTE = :CODIGO_PRODUTO_CLIENTE, QUANTIDADE_AUXILIAR = :QUANTIDADE_AUXILIAR,",
      "       OBSERVACAO = :OBSERVACAO, PESO_MEDIO_ESTOQUE = :PESO_MEDIO_ESTOQUE,",
      "       NUMERO_DRAWNBACK = :NUMERO_DRAWNBACK, SEQUENCIAL_TABELA_PRECO = :SEQUENCIAL_TABELA_PRECO,",
      "       PRODUTO_ENCOMENDA = :PRODUTO_ENCOMENDA, DATA_VALIDADE = :DATA_VALIDADE,",
      "       QUANTIDADE_PESO_BRUTO = :QUANTIDADE_PESO_BRUTO, QUANTIDADE_EXPEDIDO = :QUANTIDADE_EXPEDIDO,",
      "       QUANTIDADE_PESO = :QUANTIDADE_PESO",
      " WHERE SEQUENCIAL_ITEM_PEDIDO = :OLD_SEQUENCIAL_ITEM_PEDIDO",
  });
  // The modify statement of a company that lets items change their
  // commission: it writes the commission and the quantity as the original,
  // and leaves the shipping figures and the customer's data as they are.
  Q_UpdateItemPedido.Name = "Q_UpdateItemPedido";
  // Uses the same parameter names as the modify statement above, the OLD_ key included, so the
  // same dataset row can fill either of them.
  Linhas(Q_UpdateItemPedido.SQL(), {
      "UPDATE /*PRG#270*/ ORVEX_VEN.ITEM_PEDIDO",
      "   SET SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO, QUANTIDADE = :QUANTIDADE,",
      "       VALOR_UNITARIO = :VALOR_UNITARIO, VALOR_UNITARIO_TABELA = :VALOR_UNITARIO_TABELA,",
      "       ACRESCIMO_FINANCEIRO = NVL(:ACRESCIMO_FINANCEIRO, 0), DESCONTO = :DESCONTO,",
      "       TIPO_UNIDADE_MEDIDA = :TIPO_UNIDADE_MEDIDA, MODO_EMBARQUE = :MODO_EMBARQUE,",
      "       PRECO_CUSTO = :PRECO_CUSTO, EXPEDIDO = :EXPEDIDO_ITEM, PESO_MINIMO_EXPEDICAO = :PESO_MINIMO_EXPEDICAO,",
      "       COMISSAO = :COMISSAO, QUANTIDADE_ORIGINAL = :QUANTIDADE,",
      "       PERMITE_CARREGAR_PRODUCAO_DIA = :PERMITE_CARREGAR_PRODUCAO_DIA, PESO_BRUTO = :PESO_BRUTO,",
      "       SEQUENCIAL_PRODUTO_FATURAMENTO = :SEQUENCIAL_PRODUTO_FATURAMENTO,",
      "       UNIDADE_MEDIDA_FATURAMENTO = :UNIDADE_MEDIDA_FATURAMENTO,",
      "       QUANTIDADE_FATURAMENTO = :QUANTIDADE_FATURAMENTO,",
      "       VALOR_UNITARIO_FATURAMENTO = :VALOR_UNITARIO_FATURAMENTO,",
      "       DESATIVAR_CONTRATO = NVL(:DESATIVAR_CONTRATO, 0), ID_ORDEM_VENDA = :ID_ORDEM_VENDA,",
      "       LIMITE_CREDITO_CLIENTE = :LIMITE_CREDITO_CLIENTE, ID_DESTINO_ABATE = :ID_DESTINO_ABATE,",
      "       PESO_MINIMO_NEGOCIADO = :PESO_MINIMO_NEGOCIADO, VALOR_UNITARIO_MINIMO = :VALOR_UNITARIO_MINIMO,",
      "       DATA_VALIDADE = :DATA_VALIDADE",
      " WHERE SEQUENCIAL_ITEM_PEDIDO = :OLD_SEQUENCIAL_ITEM_PEDIDO",
  });
  // Removes the item row alone; the rows that hang on it in two other tables are deleted by the
  // handler before the delete.
  Linhas(UpdQ_Item_Pedido.DeleteSQL(), {
      "DELETE /*PRG#270*/ FROM ORVEX_VEN.ITEM_PEDIDO",
      " WHERE SEQUENCIAL_ITEM_PEDIDO = :OLD_SEQUENCIAL_ITEM_PEDIDO",
  });
  // Ties the three statements to the dataset, so that ApplyUpdates has something to write with;
  // the select itself joins too many tables to be updated directly.
  Q_Item_Pedido.SetUpdateObject(&UpdQ_Item_Pedido);
  DS_Item_Pedido.SetDataSet(&Q_Item_Pedido);
  // The two post events are missing from this list because CriaGravacaoItens assigns them.
  Q_Item_Pedido.BeforeOpen = [this](db::Dataset& d) { Q_Item_PedidoBeforeOpen(d); };
  Q_Item_Pedido.AfterOpen = [this](db::Dataset& d) { Q_Item_PedidoAfterOpen(d); };
  Q_Item_Pedido.BeforeInsert = [this](db::Dataset& d) { Q_Item_PedidoBeforeInsert(d); };
  Q_Item_Pedido.AfterInsert = [this](db::Dataset& d) { Q_Item_PedidoAfterInsert(d); };
  Q_Item_Pedido.BeforeDelete = [this](db::Dataset& d) { Q_Item_PedidoBeforeDelete(d); };
  Q_Item_Pedido.AfterDelete = [this](db::Dataset& d) { Q_Item_PedidoAfterDelete(d); };
  Q_Item_Pedido.AfterScroll = [this](db::Dataset& d) { Q_Item_PedidoAfterScroll(d); };

  // Kilos are taken as they are; units are multiplied by a weight per unit. With 10 units and a
  // net weight of 12, a product measured in "KG" gives 120, while another one packed by 4 gives 12
  // / 4 = 3 each and 30 in all. A packing of 0 becomes null and drops out of the sum, cancelled
  // items are left out, and an order without items gives 0 instead of null.
  Linhas(Q_Peso.SQL(), {
      "SELECT /*PRG#270*/ NVL(SUM(DECODE(I.TIPO_UNIDADE_MEDIDA, 'P', I.QUANTIDADE,",
      "         DECODE(NVL(PR.CODIGO_UNIDADE_PESO, PR.CODIGO_UNIDADE_MEDIDA), 'KG', PR.PESO_LIQUIDO,",
      "           PR.PESO_LIQUIDO / DECODE(PR.QUANTIDADE_EMBALAGEM, 0, NULL, PR.QUANTIDADE_EMBALAGEM))",
      "         * I.QUANTIDADE)), 0) PESO_BRUTO",
      "  FROM ORVEX_VEN.ITEM_PEDIDO I, ORVEX_VEN.PRODUTO PR",
      " WHERE I.SEQUENCIAL_PEDIDO = :sequencial_pedido",
      "   AND PR.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO",
      "   AND NVL(I.ROTULO, ' ') <> 'CANCELADO'",
  });
  Q_Peso.AfterOpen = [this](db::Dataset& d) { Q_PesoAfterOpen(d); };
  DS_Peso.SetDataSet(&Q_Peso);
  auto* rotuloPeso = Make<TLabel>(this, Tab_Produto, "lblPesoPedido");
  rotuloPeso->SetCaption("Peso Total:");
  rotuloPeso->SetBounds(4, 40, 64, 13);
  txtPesoPedido = Make<TDBText>(this, Tab_Produto, "txtPesoPedido");
  txtPesoPedido->SetBounds(70, 40, 120, 16);
  txtPesoPedido->SetDataField("PESO_BRUTO");
  txtPesoPedido->SetDataSource(&DS_Peso);

  // Selects plain table columns without joins or computed values, since its rows are made to be
  // inserted and not to be shown in the grid.
  Linhas(Q_IncluirItemRefaturamento.SQL(), {
      "SELECT /*PRG#270*/ SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO, QUANTIDADE,",
      "       VALOR_UNITARIO, TIPO_UNIDADE_MEDIDA, MODO_EMBARQUE, PERMITE_CARREGAR_PRODUCAO_DIA, EXPEDIDO,",
      "       UNIDADE_MEDIDA_FATURAMENTO, VALOR_UNITARIO_FATURAMENTO, QUANTIDADE_FATURAMENTO,",
      "       SEQUENCIAL_PRODUTO_FATURAMENTO, VALOR_UNITARIO_TABELA, QUANTIDADE_EXPEDIDO, QUANTIDADE_PESO,",
      "       QUANTIDADE_PESO_BRUTO, TRAVA_QTDE_ITEM_REFATURADO",
      "  FROM ORVEX_VEN.ITEM_PEDIDO",
      " WHERE SEQUENCIAL_PEDIDO = :P_SEQUENCIAL_PEDIDO",
  });
  // As with the item list, the rows wait in memory until the handler after the post applies them.
  Q_IncluirItemRefaturamento.SetCachedUpdates(true);
  UpdQ_Item_Refaturado.Name = "UpdQ_Item_Refaturado";
  // The flag EXPEDIDO is written as a fixed 1, whatever the row holds, so a re-invoiced item is
  // stored as shipped. Only an insert statement is given here, none for changing or deleting such
  // a row.
  Linhas(UpdQ_Item_Refaturado.InsertSQL(), {
      "INSERT /*PRG#270*/ INTO ORVEX_VEN.ITEM_PEDIDO",
      "  (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO, QUANTIDADE, VALOR_UNITARIO,",
      "   TIPO_UNIDADE_MEDIDA, MODO_EMBARQUE, PERMITE_CARREGAR_PRODUCAO_DIA, EXPEDIDO,",
      "   UNIDADE_MEDIDA_FATURAMENTO, VALOR_UNITARIO_FATURAMENTO, QUANTIDADE_FATURAMENTO,",
      "   SEQUENCIAL_PRODUTO_FATURAMENTO, VALOR_UNITARIO_TABELA, QUANTIDADE_EXPEDIDO, QUANTIDADE_PESO,",
      "   QUANTIDADE_PESO_BRUTO, TRAVA_QTDE_ITEM_REFATURADO)",
      "VALUES",
      "  (:SEQUENCIAL_ITEM_PEDIDO, :SEQUENCIAL_PEDIDO, :SEQUENCIAL_PRODUTO, :QUANTIDADE, :VALOR_UNITARIO,",
      "   :TIPO_UNIDADE_MEDIDA, :MODO_EMBARQUE, :PERMITE_CARREGAR_PRODUCAO_DIA, 1,",
      "   :UNIDADE_MEDIDA_FATURAMENTO, :VALOR_UNITARIO_FATURAMENTO, :QUANTIDADE_FATURAMENTO,",
      "   :SEQUENCIAL_PRODUTO_FATURAMENTO, :VALOR_UNITARIO_TABELA, ROUND(ROUND(:QUANTIDADE_EXPEDIDO)+0.499),",
      "   :QUANTIDADE_PESO, :QUANTIDADE_PESO_BRUTO, :TRAVA_QTDE_ITEM_REFATURADO)",
  });
  Q_IncluirItemRefaturamento.SetUpdateObject(&UpdQ_Item_Refaturado);
  Q_IncluirItemRefaturamento.BeforePost = [this](db::Dataset& d) { Q_IncluirItemRefaturamentoBeforePost(d); };
  Q_IncluirItemRefaturamento.AfterPost = [this](db::Dataset& d) { Q_IncluirItemRefaturamentoAfterPost(d); };


  B_Adiciona->OnClick = [this](TObject* s) { B_AdicionaClick(s); };
  B_Altera->OnClick = [this](TObject* s) { B_AlteraClick(s); };
  B_Exclui->OnClick = [this](TObject* s) { B_ExcluiClick(s); };
  // The menu entries call the button's routine directly and do not look at the button's state.
  // That is why the routines test Enabled themselves.
  Adiciona1->OnClick = [this](TObject*) { B_AdicionaClick(B_Adiciona); };
  Exclui1->OnClick = [this](TObject*) { B_ExcluiClick(B_Exclui); };
  Modifica1->OnClick = [this](TObject*) { B_AlteraClick(B_Altera); };
}

// ------------------------------------------------------------ list events

void TF_DigitacaoPedidoDetalhe::Q_Item_PedidoBeforeOpen(db::Dataset&) {
  // Only for this country code does the select get a currency index. Otherwise the member is set
  // to 0, in step with the 0 the parameter received when it was created.
  if (RetornaConfiguracao("CODIGO_PAIS_EMPRESA").AsString() == "5860")
    Q_Item_Pedido.ParamByName("V_INDICE_DOLAR").SetValue(Variant(vIndiceDolar));
  else
    vIndiceDolar = 0;
}

// Runs on each opening of the list, which the buttons cause after every action, so all it sets
// must bear being set again.
void TF_DigitacaoPedidoDetalhe::Q_Item_PedidoAfterOpen(db::Dataset&) {
  // 1. The fields carry their formats, for the item dialog's texts as well.
  auto formato = [this](const char* campo, const char* f) {
    // A format for a column that the select does not return is passed over.
    if (db::Field* c = Q_Item_Pedido.FindField(campo)) c->DisplayFormat = f;
  };
  formato("DESCONTO", "#,###,###,##0.00");
  for (const char* c : {"VALOR_UNITARIO", "VALOR_UNITARIO_FATURAMENTO"}) formato(c, "###,##0.0000");
  for (const char* c : {"PRECO_CUSTO", "PESO_MINIMO_EXPEDICAO", "VALOR_TOTAL_FATURAMENTO"}) formato(c, "###,##0.00");
  for (const char* c : {"QUANTIDADE_FATURAMENTO", "QUANTIDADE_AUXILIAR", "QUANTIDADE_EXPEDIDO", "PESO_ITEM"})
    formato(c, "###,###0.000");
  formato("QUANTIDADE_ITEM", "###,##0.#");
  // 2. Priced in the foreign currency: totals keep three decimals.
  bool moeda = RetornaConfiguracao("CODIGO_PAIS_EMPRESA").AsString() == "5860" &&
               RetornaConfiguracao("MOEDA_ESTRANGEIRA1").AsFloat() == vIndiceDolar;
  // The totals take three decimals when the order is priced by the index of the first foreign
  // currency, so 1234.5 ends in 500 instead of 50. The field, the grid column and the footer each
  // hold a format of their own and all have to change together.
  formato("VALOR_TOTAL", moeda ? "###,###0.000" : "#,###,###,##0.00");
  formato("VALOR_TOTAL_GERAL_PEDIDO", moeda ? "###,##0.000" : "###,##0.00");
  // The grid's text columns show their own format, kept in step.
  if (TcxGridColumn* c = viewItens->ColumnByName("cxGridItensDBTVVALOR_TOTAL"))
    c->DisplayFormat = moeda ? "###,###0.000" : "#,###,###,##0.00";
  // Goes through the footer by field name, so every sum over the order's value is reached without
  // relying on its position.
  for (int i = 0; i < viewItens->FooterSummaryCount(); ++i)
    if (viewItens->FooterSummaryItems(i)->FieldName == "VALOR_TOTAL")
      viewItens->FooterSummaryItems(i)->Format = moeda ? "###,##0.000" : "###,##0.00";
  TF_DigitacaoPedido* lista = F_DigitacaoPedido;
  if (lista && lista->vExibirQtdeNegociadaMixProduto) {
    db::Query& cab = lista->MainTable;
    // What is left of the negotiated quantity: 500 planned and 320 used leave 180. The total used
    // is the same on each row of the list, so the current one will do. It is rounded to a whole
    // number before the subtraction.
    double restante = Num(cab, "QUANTIDADE_PREVISTA") - std::round(Num(Q_Item_Pedido, "TOTAL_QUANTIDADE_ITEM"));
    if (cab.Active() && !cab.IsEmpty() && cab.FindField("RESTANTE_MIX_PRODUTO")) {
      // The remainder is a column of the header, so the header goes into edit state just by
      // opening the list. When 130 of 100 are used, the remainder is held at 0 and not shown as
      // -30.
      if (cab.State() == db::dsBrowse) cab.Edit();
      cab.FieldByName("RESTANTE_MIX_PRODUTO").SetValue(Variant(restante < 0 ? 0.0 : restante));
    }
  }
  // Comes last, when the rows are loaded and the formats are set. The select itself delivers the
  // minimum price as the fixed text "0,0000".
  CalculaPrecoMinimoItens();
}

// Stops an insert before the new row exists, so a refusal here takes no number from the sequence
// and leaves nothing to cancel.
void TF_DigitacaoPedidoDetalhe::Q_Item_PedidoBeforeInsert(db::Dataset&) {
  db::Query& cab = Lista().MainTable;
  if (Txt(cab, "SITUACAO_SINTEGRA") == "B") {
    MessageDlg("Operação não permitida! O Cliente está com a Situação Bloqueado na Sefaz", MsgDlgType::Error, mbOK);
    Abort();
  }
  // The add button looks at the text of the edit and refuses an empty one or "0"; this test reads
  // the header's value, so it also catches negative numbers and inserts that do not come from that
  // button.
  if (Lista().vExibirQtdeNegociadaMixProduto && Num(cab, "QUANTIDADE_PREVISTA") <= 0) {
    MessageDlg("Operação não permitida, foi utilizado Tabela de Preço que possui Quantidade Negociada por Pedido "
               "(Mix de Produtos) e não foi informado a Quantidade Prevista!",
               MsgDlgType::Error, mbOK);
    Abort();
  }
}

void TF_DigitacaoPedidoDetalhe::Q_Item_PedidoAfterInsert(db::Dataset& d) {
  db::Query& cab = Lista().MainTable;
  // Defaults for columns missing from the dataset are skipped.
  auto poe = [&d](const char* campo, const Variant& v) {
    if (db::Field* f = d.FindField(campo)) f->SetValue(v);
  };
  // The key is drawn as soon as the row appears, because the checks before the post and the rows
  // that refer to the item need it. A row that is then cancelled leaves a gap in the numbering.
  poe("SEQUENCIAL_ITEM_PEDIDO", Variant(RetornaSequencial("orvex_ven.SQ_ITEM_PEDIDO")));
  poe("SEQUENCIAL_PEDIDO", Valor(cab, "SEQUENCIAL_PEDIDO"));
  poe("TIPO_UNIDADE_MEDIDA", Variant("U"));
  for (const char* c : {"DESCONTO", "PRODUTO_ENCOMENDA", "PRECO_CUSTO", "DESATIVAR_CONTRATO"}) poe(c, Variant(0));
  // Mode "B" is the start value in the simplified manual process and while the return note panel
  // is visible, "L" in the other cases. The save later derives the shipped flag from this mode.
  bool manual = Lista().ProcessoSimplificadoExpedicaoManual || pnlNotaDevolucao->Visible();
  poe("MODO_EMBARQUE", Variant(manual ? "B" : "L"));
  poe("PERMITE_CARREGAR_PRODUCAO_DIA",
      Variant(RetornaConfiguracao("CALCULO_FATURAMENTO").AsString() == "METODO_J" ? 1 : 0));
  // Reopened only when the credit panel was open: before a customer it has
  // no parameters.
  const bool creditoAberto = Q_Credito_Cliente.Active();
  Q_Credito_Cliente.Close();
  // An empty text or one made of comments alone cannot be opened, so the query is then left
  // closed.
  if (creditoAberto && !Q_Credito_Cliente.SQL().Text().empty() && !db::IsCommentOnly(Q_Credito_Cliente.SQL().Text()))
    Q_Credito_Cliente.Open();
}

// Runs before the row leaves the dataset, so its value and key can still be read. It brings the
// header and the dependent tables into line first; the item's own row is deleted in the database
// only after this, when the cached delete is applied.
void TF_DigitacaoPedidoDetalhe::Q_Item_PedidoBeforeDelete(db::Dataset& d) {
  db::Query& cab = Lista().MainTable;
  old_sequencial_produto = Num(d, "SEQUENCIAL_PRODUTO");
  // Kept in a variable, so both deletes below use the key the row had on entry, whatever saving
  // the header does to the dataset.
  Variant item = Valor(d, "SEQUENCIAL_ITEM_PEDIDO");
  if (Editando(cab) && cab.FindField("VALOR_TOTAL")) {
    // Has to come before the header is saved, so that the reduced total is what gets stored. A
    // header that is not being edited is left as it is.
    cab.FieldByName("VALOR_TOTAL").SetValue(Variant(Num(cab, "VALOR_TOTAL") - Num(d, "VALOR_TOTAL")));
  }
  if (Editando(cab)) {
    Grava();
    // Saving can take the header out of edit state; it is put back, so the user goes on editing
    // after the delete.
    if (cab.State() != db::dsEdit) cab.Edit();
  }
  {
    db::Query q("Data_Base");
    // The item's export row goes first. An item without one is no problem, as the statement then
    // deletes nothing.
    Linhas(q.SQL(), {"DELETE /*PRG#270*/ FROM ORVEX_VEN.ITEM_PEDIDO_EXPORTACAO",
                     " WHERE sequencial_item_pedido = :sequencial_item_pedido"});
    q.ParamByName("sequencial_item_pedido").SetDataType(db::FieldType::Float);
    q.ParamByName("sequencial_item_pedido").SetValue(item);
    q.ExecSQL();
  }
  db::Query q("Data_Base");
  // The item's row in the chain-store distribution, which the save had made for orders of that
  // kind; for other orders nothing is found to delete.
  Linhas(q.SQL(), {"begin ", "  DELETE FROM ORVEX_VEN.PEDIDO_DISTRIBUICAO_REDE",
                   "   WHERE SEQUENCIAL_ITEM_PEDIDO = :SEQUENCIAL_ITEM_PEDIDO;", "end;"});
  q.ParamByName("SEQUENCIAL_ITEM_PEDIDO").SetDataType(db::FieldType::Float);
  q.ParamByName("SEQUENCIAL_ITEM_PEDIDO").SetValue(item);
  q.ExecSQL();
}

void TF_DigitacaoPedidoDetalhe::Q_Item_PedidoAfterDelete(db::Dataset&) {
  // Applied and settled here, so that the record base's own apply after the
  // delete finds nothing left to run a second time.
  if (Q_Item_Pedido.UpdatesPending()) {
    Q_Item_Pedido.ApplyUpdates();
    Q_Item_Pedido.CommitUpdates();
  }
  // Passes on whether that was the last item, as the payment condition took part in the prices of
  // the items still there.
  HabilitaCondicaoPagamento(Q_Item_Pedido.IsEmpty());
  // Reset before the credit figures are brought up to date, in the same order as after a post.
  vExecutouAtualizacaoLimiteCredCliente = false;
  AtualizaCreditoCliente();
}

void TF_DigitacaoPedidoDetalhe::Q_PesoAfterOpen(db::Dataset&) {
  if (db::Field* f = Q_Peso.FindField("PESO_BRUTO")) f->DisplayFormat = "#,###,###,##0.000";
}

// The cases are tried from the strictest down, and the first two return at once. Some branches set
// only a part of the buttons, so the others keep the state that the previous row or the form gave
// them.
void TF_DigitacaoPedidoDetalhe::Q_Item_PedidoAfterScroll(db::Dataset&) {
  // The list form is reached through a global, and moves can be reported while it is missing or
  // while the dataset is closed.
  if (!F_DigitacaoPedido || !Q_Item_Pedido.Active()) return;
  db::Query& cab = Lista().MainTable;
  TWinControl* grade = grdItens;
  // An order that points to an original order is treated like a closed one.
  bool filho = !Nulo(cab, "SEQUENCIAL_PEDIDO_ORIGEM");
  auto cortes = [this](bool habilita) {
    btnListaCortesProdutos->SetEnabled(habilita);
    btnCortarProdutoPedido->SetEnabled(habilita);
  };
  // 1.
  if (Num(cab, "FECHADO") == 1 || filho) {
    // Items can still be opened with the alter button, but none can be added, deleted or cut.
    B_Adiciona->SetEnabled(false);
    B_Exclui->SetEnabled(false);
    B_Altera->SetEnabled(true);
    cortes(false);
    HabilitaControles(grade, false);
    return;
  }
  // 2.
  if (RetornaConfiguracao("CALCULO_FATURAMENTO").AsString() == "METODO_C") return;
  // Counts the item's lots, not the stored flag; one lot is enough to protect the item from being
  // deleted.
  bool emExpedicao = Num(Q_Item_Pedido, "EXPEDIDO") > 0;
  auto libera = [&] {
    if (filho) return;
    // The panel is opened first and the three buttons after it, since a button on a disabled panel
    // cannot be used. The cut buttons sit on the same panel and are covered by that first call.
    HabilitaControles(Panel2, true);
    for (TButton* b : {B_Adiciona, B_Altera, B_Exclui}) b->SetEnabled(true);
    HabilitaControles(grade, true);
  };
  if (RetornaConfiguracao("FORMA_FATURAMENTO").AsString() != "R") {
    // 3.
    if (Txt(cab, "CONDICAO_PEDIDO") == "FATURADO" || Num(cab, "PEDIDO_REFATURADO") == 1) {
      // An invoiced or re-invoiced order takes no new items and loses none. The alter button is
      // not touched in this branch.
      B_Adiciona->SetEnabled(false);
      B_Exclui->SetEnabled(false);
      cortes(false);
      HabilitaControles(grade, false);
    } else if (!emExpedicao) {
      libera();
    } else {
      // An item with lots can be altered but not deleted or cut; whether items may be added does
      // not depend on the current row.
      B_Altera->SetEnabled(true);
      B_Exclui->SetEnabled(false);
      cortes(false);
    }
  } else {
    // 4.
    bool lacrado = !Nulo(cab, "NUMERO_LACRE") &&
                   !(Num(cab, "MODO_EMBARQUE") > 0 && Txt(cab, "SITUACAO_PED") != "Faturado" &&
                     Num(cab, "PEDIDO_REFATURADO") != 1);
    // A seal number closes the order unless three things hold together: it has a shipping mode
    // above 0, it is not invoiced and it is not a re-invoiced one. With a seal, mode 2 and neither
    // of the others it counts as open; with mode 0 the seal decides.
    if (lacrado) {
      B_Altera->SetEnabled(true);
      cortes(true);
    } else {
      // Adding is open in an unsealed order even when the current item has lots; only deleting,
      // cutting and the grid are then closed for that item.
      B_Adiciona->SetEnabled(true);
      if (!emExpedicao) {
        libera();
      } else {
        B_Altera->SetEnabled(true);
        B_Exclui->SetEnabled(false);
        HabilitaControles(grade, false);
        cortes(false);
      }
    }
  }
  // 5.
  if (Lista().vExibirQtdeNegociadaMixProduto) btnCalcular->SetEnabled(!Q_Item_Pedido.IsEmpty());
}

// ----------------------------------------------------------------- buttons

void TF_DigitacaoPedidoDetalhe::B_AdicionaClick(TObject*) {
  // Works in two parts: the action itself with handler and dialog held in a block, then the reload
  // and the locking of the header once both are released.
  TF_DigitacaoPedido& lista = Lista();
  db::Query& cab = lista.MainTable;
  if (lista.vExibirQtdeNegociadaMixProduto) {
    // Reads the text in the edit, which may not have reached the header yet. Only an empty text
    // and "0" are refused here; the handler before the insert tests the value.
    std::string previsto = Trim(edtQuantidadePrevista->Text());
    if (previsto.empty() || previsto == "0") {
      MessageBox("Por favor Informe a Quantidade Prevista, não pode ser 0", "Informação", MB_OK | MB_ICONINFORMATION);
      return;
    }
  }
  Visualiza_Descontos();
  {
    // Declared before the dialog, so it is destroyed after it: the button reacts again only when
    // the dialog is gone.
    HandlerSolto solto(B_Adiciona);
    DialogoItem dialogo(this);
    // A call from the popup menu gets this far even with the button disabled, and then only the
    // reloads below take place.
    if (B_Adiciona->Enabled()) {
      if (Editando(cab)) {
        // Tells the handler after the post that this is a new item, so no former quantity is added
        // to the available stock.
        modifica_item = false;
        // The header is saved first, because the item is written at once with the order's key and
        // the order must be in the database by then. It is opened for editing again since the
        // item's value is added to its total.
        Grava();
        if (cab.State() != db::dsEdit) cab.Edit();
      }
      // Throws away changes left in the cache by an earlier attempt that failed, as the next
      // ApplyUpdates would send them along with the new item.
      Q_Item_Pedido.CancelUpdates();
      dialogo->NovoRegistro(Q_Item_Pedido);
    }
    Q_Peso.Close();
    Q_Peso.Open();
  }
  Q_Item_Pedido.Close();
  // The order's key is set again before opening, since an order that has just been saved may not
  // have been the one the list was opened for.
  Q_Item_Pedido.ParamByName("SEQUENCIAL_PEDIDO").SetValue(Valor(cab, "SEQUENCIAL_PEDIDO"));
  Q_Item_Pedido.Open();
  if (!Q_Item_Pedido.IsEmpty()) {
    // Once there are items, customer and agent are locked, because both went into the price lookup
    // and the checks those items passed. An order without items sets them free again.
    for (TDBEdit* e : {DBEdit1, DBEdit4}) {
      e->SetEnabled(false);
      e->SetColor(clMenuItens);
    }
    btnAgente->SetEnabled(false);
    btnCliente->SetEnabled(false);
    realiza_consulta = 0;
  } else {
    for (TDBEdit* e : {DBEdit1, DBEdit4}) {
      e->SetEnabled(true);
      e->SetColor(clWindow);
    }
    btnCliente->SetEnabled(true);
    // With this filter and an agent at the keyboard, the agent can be chosen only by the types "S"
    // and "G"; everybody else gets the button back without conditions.
    if (vFiltro_digitacao_pedido == "E" && vRepresentanteDigitando)
      btnAgente->SetEnabled(vTipoRepresentante == "S" || vTipoRepresentante == "G");
    else
      btnAgente->SetEnabled(true);
  }
}

// The list is not filled when there is no item, so the routine only leaves a 1 in
// realiza_consulta. Otherwise it saves the header, opens the dialog on the current row and
// reloads.
void TF_DigitacaoPedidoDetalhe::B_AlteraClick(TObject*) {
  if (!Q_Item_Pedido.Active() || Q_Item_Pedido.IsEmpty()) {
    realiza_consulta = 1;
    return;
  }
  realiza_consulta = 0;
  db::Query& cab = Lista().MainTable;
  // As when adding, handler and dialog are released in reverse order, but here they are held until
  // the routine ends, so the dialog still exists while list and weight are read again.
  HandlerSolto solto(B_Altera);
  DialogoItem dialogo(this);
  if (B_Altera->Enabled()) {
    if (Editando(cab)) {
      // Lets the handler after the post count the item's former quantity as available stock.
      modifica_item = true;
      // The header is stored when alterarPedido agrees. Otherwise its pending changes are dropped,
      // so the item is altered against the header as it is stored. Either way it is then put back
      // into edit, because the item's difference goes into its total.
      if (alterarPedido())
        Grava();
      else
        cab.Cancel();
      if (cab.State() != db::dsEdit) cab.Edit();
    }
    dialogo->AlteraRegistro(Q_Item_Pedido);
    // Piece counts, weights and totals are computed by the select, so the list has to be read
    // again to show the altered item rightly.
    Q_Item_Pedido.Close();
    Q_Item_Pedido.ParamByName("SEQUENCIAL_PEDIDO").SetValue(Valor(cab, "SEQUENCIAL_PEDIDO"));
    Q_Item_Pedido.Open();
  }
  Q_Peso.Close();
  Q_Peso.Open();
}

// Shares the alter routine, which checks for itself that there is an item and that the button is
// enabled.
void TF_DigitacaoPedidoDetalhe::cxGridItensDBTVDblClick(TObject* sender) { B_AlteraClick(sender); }

// Needs a current row, as alteration does. The delete goes through the dialog's routine and so
// passes the handlers before and after the delete, which take care of the header's total, the
// dependent rows and the credit figures.
void TF_DigitacaoPedidoDetalhe::B_ExcluiClick(TObject*) {
  if (!Q_Item_Pedido.Active() || Q_Item_Pedido.IsEmpty()) {
    realiza_consulta = 1;
    return;
  }
  realiza_consulta = 0;
  db::Query& cab = Lista().MainTable;
  HandlerSolto solto(B_Exclui);
  DialogoItem dialogo(this);
  if (B_Exclui->Enabled()) {
    if (Editando(cab)) {
      Grava();
      // The handler before the delete takes the item's value off the total only while the header
      // is being edited, so the state must be restored before the dialog deletes.
      if (cab.State() != db::dsEdit) cab.Edit();
    }
    dialogo->ExcluiRegistro(Q_Item_Pedido, true, mrNone);
    Q_Item_Pedido.Close();
    Q_Item_Pedido.ParamByName("SEQUENCIAL_PEDIDO").SetValue(Valor(cab, "SEQUENCIAL_PEDIDO"));
    Q_Item_Pedido.Open();
  }
  // The weight is read once more even when the button was disabled and nothing was deleted.
  Q_Peso.Close();
  Q_Peso.Open();
}

// ------------------------------------------------------------ grid drawing

void TF_DigitacaoPedidoDetalhe::cxGridItensDBTVCustomDrawCell(TcxGridDBBandedTableView*, TCanvas& canvas,
                                                               const TcxGridCellViewInfo& info, bool& done) {
  // Later rules override earlier ones: a cancelled item is red, one cut down to nothing is green,
  // a selected row is white on dark blue, and a price under the minimum is red even in a selected
  // row.
  bool cancelado = info.Value("ROTULO").AsString() == "CANCELADO";
  auto numero = [&info](const char* campo) {
    Variant v = info.Value(campo);
    // An empty cell counts as 0, so a missing quantity with a cut behind it is drawn like a
    // quantity of 0.
    return v.IsNull() || v.AsString().empty() ? 0.0 : v.AsFloat();
  };
  canvas.Font.Color = clBlack;
  if (cancelado)
    canvas.Font.Color = clRed;
  else if (numero("QUANTIDADE") == 0 && numero("QUANTIDADE_CORTE") > 0)
    canvas.Font.Color = clGreen;
  if (info.Selected) {
    canvas.Font.Color = clWhite;
    canvas.BrushColor = 0x6A240A;  // RGB 10, 36, 106
  }
  // Left out while the item dataset is being edited, when the row's price may be half entered.
  if (vPERMITE_LIBERAR_PRECO_VENDA && !Editando(Q_Item_Pedido) && info.View) {
    TcxGridColumn* minimo = info.View->ColumnByName("cxGridItensDBTVPRECO_MINIMO");
    TcxGridColumn* unitario = info.View->ColumnByName("cxGridItensDBTVVALOR_UNITARIO");
    double pm = 0, pu = 0;
    // The comparison uses the texts as displayed, since the minimum comes from the select as a
    // text and not as a number. A text that cannot be read as a number ends the test without
    // marking the row. With a minimum of 10.5000 and a unit price of 10.4900 the row turns red and
    // the notice appears.
    if (minimo && unitario && TryStrToFloat(info.View->DisplayText(info.RowIndex, minimo), pm) &&
        TryStrToFloat(info.View->DisplayText(info.RowIndex, unitario), pu) && pu < pm) {
      canvas.Font.Color = clRed;
      pnlMensagemGrid->SetVisible(true);
    }
  }
  // Only the colours are set here; the grid goes on to draw the cell with them.
  done = false;
}

// The hint belongs to one column. Moving within the same row of that column changes nothing, so
// the hint is not set again with each movement; any other place clears it.
void TF_DigitacaoPedidoDetalhe::cxGridItensDBTVMouseMove(int row, TcxGridColumn* column) {
  if (row >= 0 && column && column->Name == "cxGridItensDBTVNumeroItens") {
    if (row == linhaHintItens) return;
    linhaHintItens = row;
    hintItens = "Base de calculo para variação de preços por unidade vendida";
    grdItens->SetHint(hintItens);
    return;
  }
  cxGridItensDBTVMouseLeave(grdItens);
}

void TF_DigitacaoPedidoDetalhe::cxGridItensDBTVMouseLeave(TObject*) {
  // No row has this number, so the next entry into the column sets the hint again, even on the row
  // just left.
  linhaHintItens = -1;
  hintItens.clear();
  grdItens->SetHint("");
}

// --------------------------------------------------- re-invoicing item rows

void TF_DigitacaoPedidoDetalhe::Q_IncluirItemRefaturamentoBeforePost(db::Dataset& d) {
  // The counterpart of the credit step of the item save, for rows made by re-invoicing. The
  // header's total is raised here, before the post, and only after the checks, so a refused row
  // does not change it.
  db::Query& cab = Lista().MainTable;
  // Quantity times price, rounded to cents: 3 at 10.333 make 30.999 and count as 31.00.
  vValorPendenteRefaturamento =
      ArredondaCasas(2, Num(d, "VALOR_UNITARIO") * Num(d, "QUANTIDADE"));
  // The limits are tested for new rows with a value above zero; a row of value 0 adds nothing to
  // the customer's debt.
  if (d.State() == db::dsInsert && vValorPendenteRefaturamento > 0) {
    Q_Cliente.Close();
    Q_Cliente.ParamByName("CODIGO_ENTIDADE").SetValue(Valor(cab, "CODIGO_ENTIDADE_CLIENTE"));
    Q_Cliente.ParamByName("CODIGO_EMPRESA").SetValue(Valor(cab, "CODIGO_EMPRESA"));
    // Opened before the limits are tested, as the type of limit is read from this row.
    Q_Cliente.Open();
    // As the item save refuses them, the row dropped.
    auto recusa = [&d](const char* texto) {
      MessageBox(texto, ".:: Advertência ::.", MB_ICONWARNING | MB_OK);
      // The row is cancelled before Abort leaves the handler; otherwise it would stay behind in
      // insert state.
      d.Cancel();
      Abort();
    };
    if (UltrapassouLimiteCredito(true, vValorPendenteRefaturamento))
      recusa("Valor do Pedido Ultrapassou o limite de Crédito do Cliente !");
    // Type "D" is measured by day and every other type by order, one or the other, after the
    // general limit has been passed.
    if (Txt(Q_Cliente, "TIPO_LIMITE_PEDIDO") != "D") {
      if (UltrapassouLimitePedido(vValorPendenteRefaturamento))
        recusa("Valor do Pedido Ultrapassou o limite por Pedido do Cliente !");
    } else if (UltrapassouLimiteDia(vValorPendenteRefaturamento)) {
      recusa("Valor do Pedido Ultrapassou o limite por Dia do Cliente !");
    }
  }
  // The total can be assigned only in edit or insert state.
  if (cab.State() == db::dsBrowse) cab.Edit();
  if (cab.FindField("VALOR_TOTAL"))
    cab.FieldByName("VALOR_TOTAL").SetValue(Variant(Num(cab, "VALOR_TOTAL") + vValorPendenteRefaturamento));
}

void TF_DigitacaoPedidoDetalhe::Q_IncluirItemRefaturamentoAfterPost(db::Dataset&) {
  // The row is written as soon as it is posted and then marked as settled, so posting several rows
  // in turn sends each of them once.
  if (Q_IncluirItemRefaturamento.UpdatesPending()) {
    Q_IncluirItemRefaturamento.ApplyUpdates();
    Q_IncluirItemRefaturamento.CommitUpdates();
  }
}

}  // namespace orvex
