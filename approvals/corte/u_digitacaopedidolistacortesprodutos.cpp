/*
 * Lists a customer's cut order items, pending and discarded, and lets the user put pending ones
 * back into the current order or discard them. AbreListas feeds both queries from the current row
 * of the order list, and the marks are kept in the FLAG field of Q_Pendentes. Both actions collect
 * the marked keys in ORVEX.CLAUSULA_IN under kChave, and a PL/SQL block then works through that
 * list and commits. The order list must be open for loading; taking back also needs the order
 * detail form, whose customer query and limit checks it uses.
 */
#include "approvals/corte/u_digitacaopedidolistacortesprodutos.h"

#include "approvals/corte/cortes_sql.h"
#include "core/u_orvex_db.h"
#include "orders/campos_dataset.h"
#include "orders/u_digitacaopedido.h"
#include "orders/u_digitacaopedidodetalhe.h"
#include "platform/base/exception.h"
#include "platform/ui/application.h"
#include "platform/ui/dialogs.h"

namespace orvex {

using namespace ui;
using namespace campos;
using namespace cortes;

TF_DigitacaoPedidoListaCortesProdutos* F_DigitacaoPedidoListaCortesProdutos = nullptr;

namespace {

// The SQL of Q_Descarta and SqlRecupera contains this number as a literal 19. Change them
// together, or the blocks will read a different list from the one the form fills.
constexpr int kChave = 19;
constexpr const char* kAdvertencia = ".:: Advertência ::.";

// A grid column: band, field, caption, format, shown, width (0: the
// field's).
struct Coluna {
  int banda;
  const char* campo;
  const char* titulo;
  const char* formato;
  bool visivel = true;
  int largura = 0;
};
constexpr const char* kPeso = "###,##0.000";
// The first number is an index into kBandasPendentes, and the field names must be columns of
// SqlPendentes. The hidden key column is there because MarcaLinhas reads the key through the view.
constexpr Coluna kPendentes[] = {
    {0, "FLAG", "...", ""},
    {0, "CODIGO_PRODUTO", "Código", ""},
    {0, "DESCRICAO_PRODUTO", "Descrição", ""},
    {0, "NUMERO_PEDIDO", "Pedido", ""},
    {1, "QTDE_CORTE", "Qtde", "###,##0"},
    {1, "PESO_CORTE", "KG", kPeso},
    {2, "CODIGO_UNIDADE_MEDIDO", "Unid.", ""},
    {2, "VALOR_UNITARIO", "Vlr. Unit.", "###,##0.0000"},
    {2, "VALOR_TOTAL_ITEM", "Vlr. Total Item", "###,##0.00"},
    {3, "DISPONIVEL_CAIXA", "Qtde", "###,##0"},
    {3, "DISPONIVEL_PESO", "KG", kPeso},
    {4, "DATA_CORTE", "Data Corte", "dd/mm/yyyy hh:nn", true, 110},
    {4, "USUARIO_CORTE", "Usuário Corte", ""},
    {4, "JUSTIFICATIVA_CORTE", "Justificativa Corte", ""},
    {4, "SEQUENCIAL_ITEM_PEDIDO", "SEQUENCIAL_ITEM_PEDIDO", "", false},
};
constexpr const char* kBandasPendentes[] = {"", "Corte", "", "Estoque Diponível", ""};
// Each field named here must also be in kPendentes, since Visao looks its column up and uses that
// column's format for the footer.
constexpr const char* kSomasPendentes[] = {"QTDE_CORTE", "PESO_CORTE", "DISPONIVEL_CAIXA", "DISPONIVEL_PESO"};
constexpr Coluna kDescartados[] = {
    {0, "CODIGO_PRODUTO", "Código", ""},
    {0, "DESCRICAO_PRODUTO", "Descrição", ""},
    {0, "NUMERO_PEDIDO", "Pedido", ""},
    {1, "QTDE_CORTE", "Qtde", "###,##0"},
    {1, "PESO_CORTE", "KG", kPeso},
    {2, "CODIGO_UNIDADE_MEDIDO", "Unid.", ""},
    {2, "VALOR_UNITARIO", "Vlr. Unit.", "###,##0.0000"},
    {2, "DATA_DESCARTE", "Data Descarte", "dd/mm/yyyy hh:nn", true, 110},
    {2, "USUARIO_DESCARTE", "Usuário Descarte", ""},
};
// Three bands, numbered 0 to 2 by kDescartados. Inserting one in the middle means renumbering the
// columns after it.
constexpr const char* kBandasDescartados[] = {"", "Corte", ""};
constexpr const char* kSomasDescartados[] = {"QTDE_CORTE", "PESO_CORTE"};

// Builds one banded view with its columns, footer sums and grid level. The tables come in as array
// references, so their sizes are deduced and a row can be added without keeping a count.
template <size_t C, size_t B, size_t S>
TcxGridDBBandedTableView* Visao(TComponent* dono, TcxGrid* grade, const std::string& nome, db::DataSource* fonte,
                                const Coluna (&colunas)[C], const char* const (&bandas)[B],
                                const char* const (&somas)[S]) {
  auto* v = new TcxGridDBBandedTableView(dono);
  v->SetName(nome);
  v->SetDataSource(fonte);
  // Both SELECTs therefore have to return this field, even where no column shows it.
  v->KeyFieldNames = "SEQUENCIAL_ITEM_PEDIDO";
  // Bands come before columns, which refer to them by position.
  for (const char* b : bandas) v->AddBand(b);
  for (const Coluna& c : colunas) {
    TcxGridColumn* col = v->AddColumn(nome + c.campo, c.titulo, c.campo, c.banda);
    col->DisplayFormat = c.formato;
    col->Visible = c.visivel;
    if (c.largura) col->Width = c.largura;
  }
  for (const char* s : somas) {
    // The column must exist at this point, because its format is read on the next line.
    TcxGridColumn* col = v->ColumnByFieldName(s);
    v->AddFooterSummary(s, TcxSummaryKind::skSum, col->DisplayFormat, col);
  }
  auto* nivel = new TcxGridLevel(dono);
  nivel->SetName(nome + "Level");
  nivel->SetGridView(v);
  grade->SetRootLevel(nivel);
  return v;
}

// Cuts with something still pending, together with today's stock. S must stay after P and PR in
// the FROM list because its arguments refer to them, and a product without a row in S drops out of
// the list. Sorting by TO_NUMBER puts 9 before 10 but requires numeric product codes.
// CODIGO_UNIDADE_MEDIDO is the unit of the cut item, CODIGO_UNIDADE_MEDIDA that of the product.
std::vector<std::string> SqlPendentes() {
  // The item total follows the product's unit. For 12.5 kg pending of a weighed item at 5 kg a
  // box, the boxes are ROUND(2.5 + 0.499) = 3; at a unit price of 10 the total is 125.00 for a
  // product in KG and 30.00 for another. FLAG starts at 0 in each row, so a reload removes the
  // marks.
  return {
      "SELECT /*PRG #8959*/ 0 FLAG, PR.CODIGO_PRODUTO, PR.DESCRICAO DESCRICAO_PRODUTO, PR.CODIGO_UNIDADE_MEDIDA,",
      "       P.NUMERO_PEDIDO, " + kPesoCorte + " PESO_CORTE,",
      "       " + kQtdeCorte + " QTDE_CORTE,",
      "       " + kUnidadeCorte + " CODIGO_UNIDADE_MEDIDO, I.VALOR_UNITARIO,",
      "       S.QTDE_DISPONIVEL_PRODUCAO DISPONIVEL_CAIXA, S.PESO_DISPONIVEL_PRODUCAO DISPONIVEL_PESO,",
      "       I.DATA_CORTE, I.USUARIO_CORTE, I.JUSTIFICATIVA_CORTE, I.DATA_DESCARTE, I.USUARIO_DESCARTE,",
      "       I.SEQUENCIAL_ITEM_PEDIDO,",
      "       ROUND(DECODE(PR.CODIGO_UNIDADE_MEDIDA, 'KG', " + kPesoCorte + ",",
      "             " + kQtdeCorte + ") * I.VALOR_UNITARIO, 2) VALOR_TOTAL_ITEM",
      "  FROM ORVEX_VEN.PEDIDO P, ORVEX_VEN.ITEM_PEDIDO I, ORVEX_VEN.PRODUTO PR,",
      "       " + kSaldoDisponivel,
      " WHERE I.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO",
      "   AND PR.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO",
      "   AND S.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO",
      "   AND P.CODIGO_CLIENTE = :CODIGO_CLIENTE",
      "   AND (:TIPO_FILTRO = 0 OR P.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO)",
      "   AND I.DATA_DESCARTE IS NULL",
      "   AND I.USUARIO_DESCARTE IS NULL",
      "   AND NVL(I.QUANTIDADE_CORTE, 0) > 0",
      "   AND " + kPendente + " <> 0",
      " ORDER BY TO_NUMBER(PR.CODIGO_PRODUTO), I.DATA_CORTE",
  };
}

// Has no stock join and no test for a pending rest, so a discarded cut is listed whatever its
// quantity. Date and user must both be set here and both be null in SqlPendentes; Q_Descarta sets
// the two together, which moves a cut from one list to the other.
std::vector<std::string> SqlDescartados() {
  return {
      "SELECT /*PRG #8959*/ PR.CODIGO_PRODUTO, PR.DESCRICAO DESCRICAO_PRODUTO, P.NUMERO_PEDIDO,",
      "       " + kPesoCorte + " PESO_CORTE,",
      "       " + kQtdeCorte + " QTDE_CORTE,",
      "       " + kUnidadeCorte + " CODIGO_UNIDADE_MEDIDO, I.VALOR_UNITARIO, I.DATA_DESCARTE, I.USUARIO_DESCARTE,",
      "       I.SEQUENCIAL_ITEM_PEDIDO",
      "  FROM ORVEX_VEN.PEDIDO P, ORVEX_VEN.ITEM_PEDIDO I, ORVEX_VEN.PRODUTO PR",
      " WHERE I.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO",
      "   AND PR.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO",
      "   AND P.CODIGO_CLIENTE = :CODIGO_CLIENTE",
      "   AND (:TIPO_FILTRO = 0 OR P.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO)",
      "   AND I.DATA_DESCARTE IS NOT NULL",
      "   AND I.USUARIO_DESCARTE IS NOT NULL",
      " ORDER BY TO_NUMBER(PR.CODIGO_PRODUTO), I.DATA_DESCARTE DESC",
  };
}

// The take back. Per chosen cut the order receives what today's stock
// allows: the smaller of the pending and the available boxes, in kilograms
// for a weighed item of the order; it goes to one item of the product (the
// first by key) or to a new one, and exactly that is recorded as taken back,
// in the cut item's unit.
std::vector<std::string> SqlRecupera() {
  // Example: 12.5 kg pending at 5 kg a box counts as 3 boxes. With 2 boxes in stock, V_CAIXAS is
  // 2, V_PESO and V_RESGATE are 10, and 2.5 kg stay pending. With 3 or more, the exact 12.5 is
  // used instead of 3 * 5 = 15, so nothing is left over or taken back twice. For an item in units
  // with 3 pending, V_RESGATE would be the 2 boxes. A cut whose box count is null because it has
  // no average weight counts as 0 and is skipped.
  return Concatena({{
      "DECLARE /*PRG #8959*/",
      "  V_ITEM NUMBER;",
      "  V_CAIXAS NUMBER;",
      "  V_PESO NUMBER;",
      "  V_RESGATE NUMBER;",
      "BEGIN",
      "  FOR C IN (SELECT I.SEQUENCIAL_ITEM_PEDIDO, I.SEQUENCIAL_PRODUTO, I.TIPO_UNIDADE_MEDIDA,",
      "                   I.PESO_MEDIO_ESTOQUE, I.VALOR_UNITARIO, I.MODO_EMBARQUE, I.VALOR_UNITARIO_TABELA,",
      "                   " + kPendente + " QUANTIDADE_PENDENTE,",
      "                   " + kPesoCorte + " PESO_CORTE,",
      "                   NVL(" + kQtdeCorte + ", 0) QTDE_CORTE,",
      "                   NVL(S.QTDE_DISPONIVEL_PRODUCAO, 0) DISPONIVEL_CAIXA",
      "              FROM ORVEX.CLAUSULA_IN CI, ORVEX_VEN.ITEM_PEDIDO I, ORVEX_VEN.PEDIDO P, ORVEX_VEN.PRODUTO PR,",
      "                   " + kSaldoDisponivel,
      "             WHERE CI.CHAVE = 19",
      "               AND I.SEQUENCIAL_ITEM_PEDIDO = CI.NUMERO",
      "               AND P.SEQUENCIAL_PEDIDO = I.SEQUENCIAL_PEDIDO",
      "               AND PR.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO",
      "               AND S.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO",
      "             ORDER BY I.SEQUENCIAL_ITEM_PEDIDO) LOOP",
      "    V_CAIXAS := C.QTDE_CORTE;",
      "    IF C.DISPONIVEL_CAIXA < V_CAIXAS THEN",
      "      V_CAIXAS := C.DISPONIVEL_CAIXA;",
      "    END IF;",
      "    IF V_CAIXAS > 0 THEN",
      "      IF V_CAIXAS = C.QTDE_CORTE THEN",
      "        V_PESO := C.PESO_CORTE;",
      "      ELSE",
      "        V_PESO := ROUND(V_CAIXAS * NVL(C.PESO_MEDIO_ESTOQUE, 0), 3);",
      "      END IF;",
      "      IF C.TIPO_UNIDADE_MEDIDA = 'U' THEN",
      "        V_RESGATE := V_CAIXAS;",
      "      ELSIF V_CAIXAS = C.QTDE_CORTE THEN",
      "        V_RESGATE := C.QUANTIDADE_PENDENTE;",
      "      ELSE",
      "        V_RESGATE := V_PESO;",
      "      END IF;",
      "      SELECT MIN(SEQUENCIAL_ITEM_PEDIDO) INTO V_ITEM",
      "        FROM ORVEX_VEN.ITEM_PEDIDO",
      "       WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO",
      "         AND SEQUENCIAL_PRODUTO = C.SEQUENCIAL_PRODUTO;",
      "      IF V_ITEM IS NULL THEN",
      "        INSERT INTO ORVEX_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PRODUTO, SEQUENCIAL_PEDIDO,",
      "               QUANTIDADE, VALOR_UNITARIO, MODO_EMBARQUE, VALOR_UNITARIO_TABELA, TIPO_UNIDADE_MEDIDA)",
      "        VALUES (ORVEX_VEN.SQ_ITEM_PEDIDO.NEXTVAL, C.SEQUENCIAL_PRODUTO, :SEQUENCIAL_PEDIDO,",
      "               V_RESGATE, C.VALOR_UNITARIO, C.MODO_EMBARQUE, C.VALOR_UNITARIO_TABELA,",
      "               C.TIPO_UNIDADE_MEDIDA);",
      "      ELSE",
      "        UPDATE ORVEX_VEN.ITEM_PEDIDO",
      "           SET QUANTIDADE = NVL(QUANTIDADE, 0) + DECODE(TIPO_UNIDADE_MEDIDA, 'P', V_PESO, V_CAIXAS),",
      "               EXPEDIDO = DECODE(NVL(QUANTIDADE, 0) + DECODE(TIPO_UNIDADE_MEDIDA, 'P', V_PESO, V_CAIXAS),",
      "                                 0, 1, 0)",
      "         WHERE SEQUENCIAL_ITEM_PEDIDO = V_ITEM;",
      "      END IF;",
  }, EmModoReplicacao("      ", {"UPDATE ORVEX_VEN.ITEM_PEDIDO",
                                 "   SET QUANTIDADE_RESGATADA = NVL(QUANTIDADE_RESGATADA, 0) + V_RESGATE",
                                 " WHERE SEQUENCIAL_ITEM_PEDIDO = C.SEQUENCIAL_ITEM_PEDIDO;"}),
  {
      "    END IF;",
      "  END LOOP;",
      "  COMMIT;",
      "END;",
  }});
}

// Suspends the grid's display for one action, also when it fails.
struct Pausa {
  db::Dataset& d;
  explicit Pausa(db::Dataset& ds) : d(ds) { d.DisableControls(); }
  ~Pausa() { d.EnableControls(); }
};

// The current row of the order list supplies the customer, company and order for both lists and
// for the take back.
db::Query& Cabecalho() {
  if (!F_DigitacaoPedido) throw Exception("A lista de pedidos não está aberta.");
  return F_DigitacaoPedido->MainTable;
}

// Needed for the customer query and the three limit checks, which belong to the detail form.
TF_DigitacaoPedidoDetalhe& Detalhe() {
  if (!F_DigitacaoPedidoDetalhe) throw Exception("O detalhe do pedido não está aberto.");
  return *F_DigitacaoPedidoDetalhe;
}

// Must not return: B_RecuperarClick relies on Abort to leave the handler, otherwise it would go on
// to the update after a refused limit.
void Recusa(const std::string& texto) {
  MessageBox(texto, kAdvertencia, MB_ICONWARNING);
  Abort();
}

}  // namespace

TF_DigitacaoPedidoListaCortesProdutos::TF_DigitacaoPedidoListaCortesProdutos(TComponent* owner)
    : TF_Single_Form5(owner) {
  SetName("F_DigitacaoPedidoListaCortesProdutos");
  SetCaption("Lista de Cortes de Produtos");
  SetClientSize(1100, 560);
  BorderStyle = TFormBorderStyle::bsSizeable;
  B_Recuperar = MakeToolButton(this, ToolBar1, "B_Recuperar", "&Recuperar", "", TGlyph::Ok);
  B_Descartar = MakeToolButton(this, ToolBar1, "B_Descartar", "&Descartar", "", TGlyph::Delete);
  Recuperar1 = NewMenuItem(this, PopupMenu3->Items(), "Recuperar1", "&Recuperar");
  Descartar1 = NewMenuItem(this, PopupMenu3->Items(), "Descartar1", "&Descartar");

  rdgTipoFiltro = Make<TRadioGroup>(this, this, "rdgTipoFiltro");
  rdgTipoFiltro->SetAlign(alTop);
  rdgTipoFiltro->SetHeight(40);
  rdgTipoFiltro->SetColumns(2);
  rdgTipoFiltro->SetItems({"Todos", "Meu Pedido"});
  rdgTipoFiltro->SetItemIndexQuiet(0);

  pgcCortes = Make<TPageControl>(this, this, "pgcCortes");
  pgcCortes->SetAlign(alClient);
  tbsPendentes = new TTabSheet(this);
  tbsPendentes->SetName("tbsPendentes");
  tbsPendentes->SetPageControl(pgcCortes);
  tbsPendentes->SetText("Pendentes");
  tbsDescartados = new TTabSheet(this);
  tbsDescartados->SetName("tbsDescartados");
  tbsDescartados->SetPageControl(pgcCortes);
  tbsDescartados->SetText("Descartados");

  auto* botoes = Make<TPanel>(this, tbsPendentes, "pnlSelecao");
  botoes->SetAlign(alRight);
  botoes->SetWidth(130);
  struct Botao {
    // A reference to the class member, so the loop below stores each new button directly in its
    // field.
    TButton*& membro;
    const char* nome;
    const char* texto;
  } kBotoes[] = {{btnSelecionarTodos, "btnSelecionarTodos", "Selecionar Todos"},
                 {btnDesmarcarTodos, "btnDesmarcarTodos", "Desmarcar Todos"},
                 {btnInverterSelecao, "btnInverterSelecao", "Inverter Seleção"}};
  int top = 8;
  for (Botao& b : kBotoes) {
    b.membro = Make<TButton>(this, botoes, b.nome);
    b.membro->SetCaption(b.texto);
    b.membro->SetBounds(6, top, 118, 25);
    // Buttons are 25 high and 31 apart, which puts them at 8, 39 and 70.
    top += 31;
  }

  grdPendentes = Make<TcxGrid>(this, tbsPendentes, "grdPendentes");
  grdPendentes->SetAlign(alClient);
  viewPendentes = Visao(this, grdPendentes, "viewPendentes", &DS_Pendentes, kPendentes, kBandasPendentes,
                        kSomasPendentes);
  // The mark is the column that the user edits. It has to reach the dataset at once, because the
  // discard and take back handlers read FLAG from Q_Pendentes and not from the grid.
  TcxGridColumn* flag = viewPendentes->ColumnByFieldName("FLAG");
  flag->Kind = TcxEditKind::CheckBox;
  flag->Editing = true;
  flag->ImmediatePost = true;
  flag->Width = 44;
  grdDescartados = Make<TcxGrid>(this, tbsDescartados, "grdDescartados");
  grdDescartados->SetAlign(alClient);
  viewDescartados = Visao(this, grdDescartados, "viewDescartados", &DS_Descartados, kDescartados,
                          kBandasDescartados, kSomasDescartados);

  Q_Pendentes.Name = "Q_Pendentes";
  Linhas(Q_Pendentes.SQL(), SqlPendentes());
  // The marks live on the screen only: the cache is never applied.
  Q_Pendentes.SetCachedUpdates(true);
  // Attached to the query and not to AbreListas, so the buttons are also updated when
  // B_RecuperarClick reopens it directly.
  Q_Pendentes.AfterOpen = [this](db::Dataset& d) { Q_PendentesAfterOpen(d); };
  DS_Pendentes.SetDataSet(&Q_Pendentes);
  Q_Descartados.Name = "Q_Descartados";
  Linhas(Q_Descartados.SQL(), SqlDescartados());
  DS_Descartados.SetDataSet(&Q_Descartados);
  // Both queries use the same three parameter names, which lets AbreListas fill them in a single
  // loop.
  for (db::Query* q : {&Q_Pendentes, &Q_Descartados})
    for (const char* p : {"CODIGO_CLIENTE", "TIPO_FILTRO", "SEQUENCIAL_PEDIDO"})
      q->ParamByName(p).SetDataType(db::FieldType::Float);
  // Marks the listed cuts as discarded and leaves their quantities alone. The items come from
  // CLAUSULA_IN, so the list has to be filled before this runs.
  Linhas(Q_Descarta.SQL(), {"BEGIN /*PRG #8959*/",
                            "  UPDATE ORVEX_VEN.ITEM_PEDIDO",
                            "     SET DATA_DESCARTE = SYSDATE,",
                            "         USUARIO_DESCARTE = USER",
                            "   WHERE SEQUENCIAL_ITEM_PEDIDO IN (SELECT NUMERO FROM ORVEX.CLAUSULA_IN WHERE CHAVE = 19);",
                            "  COMMIT;",
                            "END;"});
  // The order key occurs more than once in the block and is set once by name. In its UPDATE,
  // QUANTIDADE on the right-hand side still means the old value, which is why the sum is written
  // out again for EXPEDIDO.
  Linhas(Q_Recupera.SQL(), SqlRecupera());
  Q_Recupera.ParamByName("SEQUENCIAL_PEDIDO").SetDataType(db::FieldType::Float);

  rdgTipoFiltro->OnClick = [this](TObject* s) { rdgTipoFiltroClick(s); };
  btnSelecionarTodos->OnClick = [this](TObject* s) { btnSelecionarTodosClick(s); };
  btnDesmarcarTodos->OnClick = [this](TObject* s) { btnDesmarcarTodosClick(s); };
  btnInverterSelecao->OnClick = [this](TObject* s) { btnInverterSelecaoClick(s); };
  B_Recuperar->OnClick = [this](TObject* s) { B_RecuperarClick(s); };
  Recuperar1->OnClick = [this](TObject* s) { B_RecuperarClick(s); };
  B_Descartar->OnClick = [this](TObject* s) { B_DescartarClick(s); };
  Descartar1->OnClick = [this](TObject* s) { B_DescartarClick(s); };
}

// The views point to data sources that are members of this class, so the components have to go
// before those members do. The global is reset only if no newer form has replaced it.
TF_DigitacaoPedidoListaCortesProdutos::~TF_DigitacaoPedidoListaCortesProdutos() {
  FinishDestruction();
  if (F_DigitacaoPedidoListaCortesProdutos == this) F_DigitacaoPedidoListaCortesProdutos = nullptr;
}

// Opens on the pending page and reloads on each showing, since the order selected in the list may
// have changed in the meantime.
void TF_DigitacaoPedidoListaCortesProdutos::FormShow(TObject* sender) {
  TF_Single_Form5::FormShow(sender);
  for (TcxGridDBBandedTableView* v : {viewPendentes, viewDescartados})
    v->SetStyleSheet(PredefinedStyleSheet("Windows Standard", "Default"));
  pgcCortes->SetActivePage(tbsPendentes);
  AbreListas();
}

// Reloads both lists for the selected order's customer. Marks that were set are lost, as FLAG
// comes back as 0.
void TF_DigitacaoPedidoListaCortesProdutos::AbreListas() {
  db::Query& cab = Cabecalho();
  for (db::Query* q : {&Q_Pendentes, &Q_Descartados}) {
    // Closed first so that the new parameter values take effect with the Open below.
    q->Close();
    q->ParamByName("CODIGO_CLIENTE").SetValue(Valor(cab, "CODIGO_CLIENTE"));
    q->ParamByName("SEQUENCIAL_PEDIDO").SetValue(Valor(cab, "SEQUENCIAL_PEDIDO"));
    q->ParamByName("TIPO_FILTRO").SetValue(Variant(rdgTipoFiltro->ItemIndex() == 1 ? 1 : 0));
    q->Open();
  }
}

void TF_DigitacaoPedidoListaCortesProdutos::rdgTipoFiltroClick(TObject*) { AbreListas(); }

// With no pending cut there is nothing to mark, discard or take back, so the controls are switched
// off. The click handlers test the buttons' state again.
void TF_DigitacaoPedidoListaCortesProdutos::Q_PendentesAfterOpen(db::Dataset& d) {
  const bool linhas = !d.IsEmpty();
  for (TControl* c : std::initializer_list<TControl*>{B_Recuperar, B_Descartar, btnSelecionarTodos,
                                                      btnDesmarcarTodos, btnInverterSelecao})
    c->SetEnabled(linhas);
  // Menu items are set one by one because they are not in the list of controls above.
  Recuperar1->SetEnabled(linhas);
  Descartar1->SetEnabled(linhas);
}

// Sets, clears or inverts the marks of the rows the view holds. Going by the view's keys means
// that rows it does not show keep their marks.
void TF_DigitacaoPedidoListaCortesProdutos::MarcaLinhas(Marca marca) {
  if (!Q_Pendentes.Active()) return;
  // The keys first: the rows the grid shows change while the marks are set.
  std::vector<Variant> chaves;
  for (int r = 0; r < viewPendentes->RecordCount(); ++r)
    chaves.push_back(viewPendentes->Value(r, "SEQUENCIAL_ITEM_PEDIDO"));
  Pausa pausa(Q_Pendentes);
  // Locate moves the cursor, so the user's row is remembered here and restored at the end.
  db::Bookmark atual = Q_Pendentes.GetBookmark();
  for (const Variant& chave : chaves) {
    // A key that can no longer be found is passed over, and the remaining rows are still marked.
    if (!Q_Pendentes.Locate("SEQUENCIAL_ITEM_PEDIDO", chave)) continue;
    const bool marcado = Num(Q_Pendentes, "FLAG") == 1;
    const bool novo = marca == Marca::Todos ? true : marca == Marca::Nenhum ? false : !marcado;
    Q_Pendentes.Edit();
    Q_Pendentes.FieldByName("FLAG").SetValue(Variant(novo ? 1 : 0));
    Q_Pendentes.Post();
  }
  if (atual && Q_Pendentes.BookmarkValid(atual)) Q_Pendentes.GotoBookmark(atual);
}

void TF_DigitacaoPedidoListaCortesProdutos::btnSelecionarTodosClick(TObject*) { MarcaLinhas(Marca::Todos); }
void TF_DigitacaoPedidoListaCortesProdutos::btnDesmarcarTodosClick(TObject*) { MarcaLinhas(Marca::Nenhum); }
void TF_DigitacaoPedidoListaCortesProdutos::btnInverterSelecaoClick(TObject*) { MarcaLinhas(Marca::Inverte); }

// Collects the marked keys, asks for confirmation, then discards and reloads. The keys are written
// before the question, so answering No leaves them in CLAUSULA_IN until the next action clears the
// list.
void TF_DigitacaoPedidoListaCortesProdutos::B_DescartarClick(TObject*) {
  // The menu item calls this handler too, so the button's state decides for both.
  if (!B_Descartar->Enabled()) return;
  Pausa pausa(Q_Pendentes);
  db::Bookmark atual = Q_Pendentes.GetBookmark();
  // Removes keys left by an earlier action; without this, cuts that are no longer marked would be
  // discarded as well.
  LimpaClausulaIn(kChave);
  bool algum = false;
  for (Q_Pendentes.First(); !Q_Pendentes.Eof(); Q_Pendentes.Next()) {
    if (Num(Q_Pendentes, "FLAG") != 1) continue;
    InsereClausulaIn(kChave, Valor(Q_Pendentes, "SEQUENCIAL_ITEM_PEDIDO"));
    algum = true;
  }
  // Back on the user's row before a message appears, and also when the handler ends early.
  if (atual && Q_Pendentes.BookmarkValid(atual)) Q_Pendentes.GotoBookmark(atual);
  if (!algum) {
    MessageDlg("Não há itens selecionados para realizar o descarte!", MsgDlgType::Warning, mbOK);
    return;
  }
  if (MessageDlg("Os itens selecionados serão descartados e não aparecerão mais como corte a ser resgatado. "
                 "Confirma Operação?",
                 MsgDlgType::Confirmation, mbYesNo) != mrYes)
    return;
  Q_Descarta.ExecSQL();
  // Both lists change, because the discarded cuts move from the first to the second.
  AbreListas();
}

// Collects the marked cuts that have stock, checks their value against the customer's limits, then
// lets Q_Recupera move the quantities into the current order. A refused limit ends the handler
// before anything is taken back.
void TF_DigitacaoPedidoListaCortesProdutos::B_RecuperarClick(TObject*) {
  if (!B_Recuperar->Enabled()) return;
  // Both forms are fetched first, so a missing one raises its error before the key list is
  // touched.
  TF_DigitacaoPedidoDetalhe& detalhe = Detalhe();
  db::Query& cab = Cabecalho();
  Pausa pausa(Q_Pendentes);
  // 1.
  db::Bookmark atual = Q_Pendentes.GetBookmark();
  // The take back works through whatever is listed under this key, so keys from an earlier discard
  // or refused attempt must be gone.
  LimpaClausulaIn(kChave);
  int selecionados = 0;
  double valor = 0;
  for (Q_Pendentes.First(); !Q_Pendentes.Eof(); Q_Pendentes.Next()) {
    if (Num(Q_Pendentes, "FLAG") != 1) continue;
    // Counts marked rows with or without stock, so the message about an empty selection refers to
    // the marks alone.
    ++selecionados;
    // Needs stock in both boxes and kilograms. A marked cut without it is neither listed for the
    // block nor counted in the value.
    if (Num(Q_Pendentes, "DISPONIVEL_PESO") > 0 && Num(Q_Pendentes, "DISPONIVEL_CAIXA") > 0) {
      InsereClausulaIn(kChave, Valor(Q_Pendentes, "SEQUENCIAL_ITEM_PEDIDO"));
      // Adds the value of the whole pending quantity, even if stock covers just part of it: with 3
      // boxes pending and 2 available, the limits are checked for 3.
      valor += Num(Q_Pendentes, "VALOR_TOTAL_ITEM");
    }
  }
  if (atual && Q_Pendentes.BookmarkValid(atual)) Q_Pendentes.GotoBookmark(atual);
  // 2.
  db::Query& cliente = detalhe.Q_Cliente;
  // Reopened for the customer and company of the selected order, so the checks below work on
  // freshly read limits.
  cliente.Close();
  cliente.ParamByName("CODIGO_ENTIDADE").SetValue(Valor(cab, "CODIGO_ENTIDADE_CLIENTE"));
  cliente.ParamByName("CODIGO_EMPRESA").SetValue(Valor(cab, "CODIGO_EMPRESA"));
  cliente.Open();
  if (detalhe.UltrapassouLimiteCredito(true, valor)) Recusa("Valor do Pedido Ultrapassou o limite de Crédito do Cliente !");
  // "D" selects the limit per day; any other value, an empty one included, selects the limit per
  // order. The credit limit above applies in both cases.
  if (Txt(cliente, "TIPO_LIMITE_PEDIDO") != "D") {
    if (detalhe.UltrapassouLimitePedido(valor)) Recusa("Valor do Pedido Ultrapassou o limite por Pedido do Cliente !");
  } else if (detalhe.UltrapassouLimiteDia(valor)) {
    Recusa("Valor do Pedido Ultrapassou o limite por Dia do Cliente !");
  }
  // 3.
  if (selecionados == 0) {
    MessageDlg("Não há itens selecionados para recuperar!", MsgDlgType::Warning, mbOK);
    return;
  }
  // 4.
  Q_Recupera.ParamByName("SEQUENCIAL_PEDIDO").SetValue(Valor(cab, "SEQUENCIAL_PEDIDO"));
  // The block compares with the stock again when it runs, so the quantity taken back may be
  // smaller than the list showed. It commits by itself.
  Q_Recupera.ExecSQL();
  // Reopened with the parameters AbreListas set last, so partly recovered cuts show their
  // remaining quantity. The discarded list is left alone, as a take back changes no discard data.
  Q_Pendentes.Close();
  Q_Pendentes.Open();
  Close();
}

}  // namespace orvex
