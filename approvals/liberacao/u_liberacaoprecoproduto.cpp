/*
 * Edits the special prices released to a customer as one grid of products for the header chosen
 * above it: company, customer, agent, price table, condition and two dates. Leaving a header box
 * resolves its code to a key held in a member, and the customer box cascades through agent, table
 * and condition until the grid query is reopened. That query takes its parameters from those keys
 * just before it opens, so the keys have to be set before a reload. Posting a grid row runs the
 * checks and writes the release in its before-post handler; the dataset's own cached changes are
 * never applied.
 */
#include "approvals/liberacao/u_liberacaoprecoproduto.h"

#include <cmath>

#include "approvals/liberacao/liberacao_regras.h"
#include "approvals/liberacao/u_liberacaoprecoprodutopadrao.h"
#include "core/u_orvex_db.h"
#include "forms/atalho_botao.h"
#include "forms/pesquisaglobal.h"
#include "orders/campos_dataset.h"
#include "platform/base/exception.h"
#include "platform/base/format.h"
#include "platform/base/text.h"
#include "platform/ui/application.h"
#include "platform/ui/dialogs.h"

namespace orvex {

using namespace ui;
using namespace campos;

TF_LiberacaoPrecoProduto* F_LiberacaoPrecoProduto = nullptr;

namespace {

// Shown in Panel1 while the focused grid column is VENDA_LIBERADA and cleared when the focus moves
// to another column.
const char* const kTextoVendaLiberada =
    "* Forçar Venda Liberada: A Venda para o produto ficará liberada independentemente de estar bloqueada na "
    "tabela de preço";

// A release of the header's combination whose validity holds both dates.
const char* const kMesmaLiberacao[] = {
    "   AND L.CODIGO_EMPRESA = :EMPRESA",
    "   AND L.CODIGO_REPRESENTANTE = :REPRESENTANTE",
    "   AND L.CODIGO_CLIENTE = :CLIENTE",
    "   AND L.SEQUENCIAL_TABELA_PRECO = :TABELA_PRECO",
    "   AND NVL(L.SEQUENCIAL_CONDICAO_PAGAMENTO, 0) = :CONDICAO_PAGAMENTO",
    "   AND :DATA_VENCIMENTO BETWEEN L.DATA_VENCIMENTO AND NVL(L.DATA_VENCIMENTO_FINAL, L.DATA_VENCIMENTO)",
    "   AND :DATA_VENCIMENTO_FINAL BETWEEN L.DATA_VENCIMENTO AND NVL(L.DATA_VENCIMENTO_FINAL, L.DATA_VENCIMENTO)"};

// Appends one SELECT of the products that already have a release for the header. Several matching
// releases of one product are folded into one row, with the lowest prices and the highest
// commission and weight: released prices 10 and 9 show as 9. It adds neither the outer SELECT nor
// the ORDER BY, which SqlProdutos supplies around the joined parts.
void ComLiberacoes(std::vector<std::string>& l, bool padrao) {
  for (const char* s :
       {"SELECT P.SEQUENCIAL_PRODUTO, P.CODIGO_PRODUTO,",
        "       TO_NUMBER(SUBSTR(ORVEX.SO_NUMERO(P.CODIGO_PRODUTO), 1, 50)) ORDEM, P.DESCRICAO,",
        "       MIN(L.PRECO_ANTERIOR) PRECO_ANTERIOR, MIN(L.PRECO_LIBERADO) PRECO_LIBERADO,",
        "       MAX(L.ALTERA_COMISSAO) ALTERA_COMISSAO, MAX(L.COMISSAO) COMISSAO,",
        "       MAX(L.PESO_MINIMO_LIBERACAO) PESO_MINIMO_LIBERACAO,",
        "       NVL(L.SEQUENCIAL_CONDICAO_PAGAMENTO, 0) SEQUENCIAL_CONDICAO_PAGAMENTO,",
        "       NVL(L.VENDA_LIBERADA, 0) VENDA_LIBERADA,"})
    l.push_back(s);
  // The constant travels with the row so that the handlers can tell a standard product from one
  // added by hand. The delete button is enabled just for rows with 0.
  l.push_back(padrao ? "       1 PADRAO" : "       0 PADRAO");
  l.push_back("  FROM ORVEX_VEN.PRODUTO P, ORVEX_VEN.LIBERACAO_PRECO L");
  // The same EXISTS test, plain or negated, splits the products in two. No product can meet both,
  // so UNION ALL over the two calls gives no duplicates.
  l.push_back(std::string(" WHERE ") + (padrao ? "" : "NOT ") +
              "EXISTS (SELECT 1 FROM ORVEX_VEN.LIBERACAO_PRECO_PRODUTO PP WHERE PP.SEQUENCIAL_PRODUTO = "
              "P.SEQUENCIAL_PRODUTO)");
  l.push_back("   AND L.SEQUENCIAL_PRODUTO = P.SEQUENCIAL_PRODUTO");
  for (const char* s : kMesmaLiberacao) l.push_back(s);
  // The sale flag is part of the grouping, so a product with two matching releases, one flagged 1
  // and the other 0 or null, shows as two rows. NVL puts null and 0 in the same group.
  l.push_back(" GROUP BY P.SEQUENCIAL_PRODUTO, P.CODIGO_PRODUTO, P.DESCRICAO,");
  l.push_back("          NVL(L.SEQUENCIAL_CONDICAO_PAGAMENTO, 0), NVL(L.VENDA_LIBERADA, 0)");
}

// Joins three sets: standard products with a release, standard products still without one, and
// other products with a release. The middle set is why the standard products appear on a sheet
// with nothing saved yet, with the table price computed and the released price at 0. ORDEM is a
// number, so code 9 comes before code 10, which a sort on text would reverse.
std::vector<std::string> SqlProdutos() {
  std::vector<std::string> l = {"SELECT /*PRG #6575*/ X.*", "  FROM ("};
  ComLiberacoes(l, true);
  l.push_back("UNION ALL");
  // UNION ALL matches columns by position, so this list has to keep the same columns in the same
  // order as ComLiberacoes. A column added there needs a value here too. The price is taken for
  // the first header date.
  for (const char* s :
       {"SELECT P.SEQUENCIAL_PRODUTO, P.CODIGO_PRODUTO,",
        "       TO_NUMBER(SUBSTR(ORVEX.SO_NUMERO(P.CODIGO_PRODUTO), 1, 50)) ORDEM, P.DESCRICAO,",
        "       ORVEX_VEN.PKG_TABELA_PRECO.PRECO_MINIMO(:TABELA_PRECO, P.SEQUENCIAL_PRODUTO, :EMPRESA, :CLIENTE,",
        "         :CONDICAO_PAGAMENTO, :DATA_VENCIMENTO, P.SEQUENCIAL_LINHA,",
        "         (SELECT C.SEQUENCIAL_REGIAO_VENDA FROM ORVEX_FIN.CLIENTE C WHERE C.CODIGO_CLIENTE = :CLIENTE),",
        "         :REPRESENTANTE) PRECO_ANTERIOR,",
        "       0 PRECO_LIBERADO, 0 ALTERA_COMISSAO, 0 COMISSAO, 0 PESO_MINIMO_LIBERACAO,",
        "       0 SEQUENCIAL_CONDICAO_PAGAMENTO, 0 VENDA_LIBERADA, 1 PADRAO",
        "  FROM ORVEX_VEN.PRODUTO P",
        " WHERE EXISTS (SELECT 1 FROM ORVEX_VEN.LIBERACAO_PRECO_PRODUTO PP WHERE PP.SEQUENCIAL_PRODUTO = "
        "P.SEQUENCIAL_PRODUTO)",
        "   AND NOT EXISTS (SELECT 1 FROM ORVEX_VEN.LIBERACAO_PRECO L",
        "                    WHERE L.SEQUENCIAL_PRODUTO = P.SEQUENCIAL_PRODUTO"})
    l.push_back(s);
  // Repeats inside NOT EXISTS the very condition the first branch joins on, so a standard product
  // falls either there or here. If the two conditions drifted apart, a product could show twice or
  // vanish.
  for (const char* s : kMesmaLiberacao) l.push_back(std::string("                 ") + s);
  l.push_back("                  )");
  l.push_back("UNION ALL");
  ComLiberacoes(l, false);
  l.push_back("       ) X");
  l.push_back(" ORDER BY X.ORDEM");
  return l;
}

// Updates the matching release and inserts one when no row was updated. The WHERE sees the stored
// dates: with a stored range of day 1 to 31, header dates 10 to 20 narrow that release to 10 to
// 20, while dates 20 to 40 do not fit inside it and give a new release. A released price of 0 or
// null writes nothing. With REDE at 1 the minimum weight is stored as null, and condition key 0 is
// inserted as null, which the NVL in the WHERE reads back as 0.
std::vector<std::string> SqlAtualiza() {
  return {"BEGIN",
          "  IF :PRECO_LIBERADO <> 0 THEN",
          "    UPDATE /*PRG #6575*/ ORVEX_VEN.LIBERACAO_PRECO L",
          "       SET L.PRECO_ANTERIOR = :PRECO_ANTERIOR,",
          "           L.PRECO_LIBERADO = :PRECO_LIBERADO,",
          "           L.PESO_MINIMO_LIBERACAO = DECODE(:REDE, 1, NULL, :PESO_MINIMO_LIBERACAO),",
          "           L.DATA_VENCIMENTO = :DATA_VENCIMENTO,",
          "           L.DATA_VENCIMENTO_FINAL = :DATA_VENCIMENTO_FINAL,",
          "           L.COMISSAO = :COMISSAO,",
          "           L.ALTERA_COMISSAO = :ALTERA_COMISSAO,",
          "           L.REDE = :REDE,",
          "           L.VENDA_LIBERADA = :VENDA_LIBERADA,",
          "           L.LIBERADO_PRECO_FORA_ALCADA = :LIBERADO_PRECO_FORA_ALCADA",
          "     WHERE L.SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO",
          "       AND L.CODIGO_EMPRESA = :CODIGO_EMPRESA",
          "       AND L.CODIGO_REPRESENTANTE = :CODIGO_REPRESENTANTE",
          "       AND L.CODIGO_CLIENTE = :CODIGO_CLIENTE",
          "       AND L.SEQUENCIAL_TABELA_PRECO = :SEQUENCIAL_TABELA_PRECO",
          "       AND NVL(L.SEQUENCIAL_CONDICAO_PAGAMENTO, 0) = :SEQUENCIAL_CONDICAO_PAGAMENTO",
          "       AND :DATA_VENCIMENTO BETWEEN L.DATA_VENCIMENTO AND NVL(L.DATA_VENCIMENTO_FINAL, L.DATA_VENCIMENTO)",
          "       AND :DATA_VENCIMENTO_FINAL BETWEEN L.DATA_VENCIMENTO AND NVL(L.DATA_VENCIMENTO_FINAL, L.DATA_VENCIMENTO);",
          "    IF SQL%ROWCOUNT = 0 THEN",
          "      INSERT /*PRG #6575*/ INTO ORVEX_VEN.LIBERACAO_PRECO",
          "        (ID_LIBERACAO_PRECO, CODIGO_CLIENTE, CODIGO_EMPRESA, CODIGO_REPRESENTANTE, SEQUENCIAL_TABELA_PRECO,",
          "         SEQUENCIAL_CONDICAO_PAGAMENTO, SEQUENCIAL_PRODUTO, PRECO_ANTERIOR, PRECO_LIBERADO,",
          "         PESO_MINIMO_LIBERACAO, DATA_VENCIMENTO, DATA_VENCIMENTO_FINAL, COMISSAO, ALTERA_COMISSAO, REDE,",
          "         VENDA_LIBERADA, LIBERADO_PRECO_FORA_ALCADA)",
          "      VALUES",
          "        (:ID_LIBERACAO_PRECO, :CODIGO_CLIENTE, :CODIGO_EMPRESA, :CODIGO_REPRESENTANTE, :SEQUENCIAL_TABELA_PRECO,",
          "         DECODE(:SEQUENCIAL_CONDICAO_PAGAMENTO, 0, NULL, :SEQUENCIAL_CONDICAO_PAGAMENTO), :SEQUENCIAL_PRODUTO,",
          "         :PRECO_ANTERIOR, :PRECO_LIBERADO, DECODE(:REDE, 1, NULL, :PESO_MINIMO_LIBERACAO),",
          "         :DATA_VENCIMENTO, :DATA_VENCIMENTO_FINAL, :COMISSAO, :ALTERA_COMISSAO, :REDE,",
          "         :VENDA_LIBERADA, :LIBERADO_PRECO_FORA_ALCADA);",
          "    END IF;",
          "  END IF;",
          "  COMMIT;",
          "END;"};
}

// The grid's columns: name, caption, field, editable, editor, decimals,
// width.
struct Coluna {
  // The component's name. The handlers look columns up by campo, so renaming this one does not
  // affect them.
  const char* nome;
  const char* caption;
  const char* campo;
  // The starting state. For PESO_MINIMO_LIBERACAO it is overwritten whenever the products are
  // opened or CheckBox1 is clicked.
  bool editavel;
  TcxEditKind tipo;
  // Decimal places given to the cell editor; 0 for the columns that are not of the currency kind.
  int decimais;
  int largura;
};
// The columns are added in this order, which is also the order Enter walks through. FormKeyUp
// counts on COMISSAO being the last cell filled in for a product.
constexpr Coluna kColunas[] = {
    {"DTVProdutoCODIGO_PRODUTO", "Código", "CODIGO_PRODUTO", true, TcxEditKind::ButtonEdit, 0, 70},
    {"DTVProdutoDESCRICAO", "Descrição", "DESCRICAO", false, TcxEditKind::Text, 0, 200},
    {"DTVProdutoPESO_MINIMO", "Peso Mínimo", "PESO_MINIMO_LIBERACAO", true, TcxEditKind::Currency, 3, 90},
    {"DTVProdutoPRECO_ANTERIOR", "Preço Tabela", "PRECO_ANTERIOR", false, TcxEditKind::Currency, 4, 90},
    {"DTVProdutoPRECO_LIBERADO", "Preço Liberado", "PRECO_LIBERADO", true, TcxEditKind::Currency, 4, 100},
    {"DTVProdutoVENDA_LIBERADA", "Forçar Venda Liberada", "VENDA_LIBERADA", true, TcxEditKind::CheckBox, 0, 140},
    {"DTVProdutoALTERA_COMISSAO", "", "ALTERA_COMISSAO", true, TcxEditKind::CheckBox, 0, 30},
    {"DTVProdutoCOMISSAO", "Comissão", "COMISSAO", true, TcxEditKind::Currency, 4, 80},
};

double Dia(TDateTime d) { return std::floor(d); }

// Does nothing for a null control or one that cannot take the focus now, such as a disabled one.
// NumEdit4 is in that state while the table is of unit prices.
void FocaSePuder(TWinControl* c) {
  if (c && c->CanFocus()) c->SetFocus();
}

}  // namespace

// Creates the controls, then fills the queries, then attaches the events. With the events last,
// none of the values set during construction can run a handler against a half-built form.
TF_LiberacaoPrecoProduto::TF_LiberacaoPrecoProduto(TComponent* owner) : TF_Single_Form5(owner) {
  SetName("F_LiberacaoPrecoProduto");
  SetCaption("Planilha de Liberação");
  SetClientSize(956, 540);
  b_execute = MakeToolButton(this, ToolBar1, "b_execute", "Execute", "Execute (F9)", TGlyph::Refresh);

  // Returns the label so that the ones showing a resolved name can be kept in a member; for the
  // fixed captions the result is dropped.
  auto rotulo = [this](const char* nome, const char* texto, int left, int top) {
    TLabel* l = Make<TLabel>(this, this, nome);
    l->SetCaption(texto);
    l->SetBounds(left, top, 120, 16);
    return l;
  };
  // Gives each button the search glyph, which B_Adiciona and B_Exclui replace further down.
  auto botao = [this](const char* nome, const char* hint, int left, int top) {
    TSpeedButton* b = Make<TSpeedButton>(this, this, nome);
    b->SetHint(hint);
    b->SetGlyph(TGlyph::Search);
    b->SetBounds(left, top, 23, 23);
    return b;
  };
  rotulo("LabelEmpresa", "Empresa", 8, 44);
  dblEmpresa = Make<TDBLookupComboBox>(this, this, "dblEmpresa");
  dblEmpresa->SetBounds(8, 60, 300, 23);
  dblEmpresa->KeyField = "CODIGO_EMPRESA";
  dblEmpresa->ListField = "RAZAO_SOCIAL";
  dblEmpresa->SetListSource(&DS_Empresa);
  rotulo("LabelCliente", "Cliente", 8, 86);
  NumEdit2 = Make<TNumEdit>(this, this, "NumEdit2");
  // Customer and agent are typed as whole numbers, while the table and condition boxes are plain
  // text edits despite their names, and their codes are trimmed before use.
  NumEdit2->SetDecimals(0);
  NumEdit2->SetBounds(8, 102, 80, 23);
  SpeedButton8 = botao("SpeedButton8", "Pesquisa Clientes", 90, 102);
  Label5 = rotulo("Label5", "", 118, 106);
  rotulo("LabelRepresentante", "Representante", 8, 128);
  NumEdit1 = Make<TNumEdit>(this, this, "NumEdit1");
  NumEdit1->SetDecimals(0);
  NumEdit1->SetBounds(8, 144, 80, 23);
  SpeedButton2 = botao("SpeedButton2", "Pesquisa Representantes", 90, 144);
  Label2 = rotulo("Label2", "", 118, 148);
  rotulo("LabelTabela", "Tabela de Preço", 400, 86);
  NumEdit3 = Make<TEdit>(this, this, "NumEdit3");
  NumEdit3->SetBounds(400, 102, 80, 23);
  SpeedButton3 = botao("SpeedButton3", "Pesquisa Tabela de Preços", 482, 102);
  Label6 = rotulo("Label6", "", 510, 106);
  rotulo("LabelCondicao", "Condição", 400, 128);
  NumEdit4 = Make<TEdit>(this, this, "NumEdit4");
  NumEdit4->SetBounds(400, 144, 80, 23);
  SpeedButton4 = botao("SpeedButton4", "Pesquisa Condições de Pagamento", 482, 144);
  Label9 = rotulo("Label9", "", 510, 148);
  rotulo("LabelData", "Data", 8, 170);
  AdrockDateTimeEdit1 = Make<TDateTimePicker>(this, this, "AdrockDateTimeEdit1");
  AdrockDateTimeEdit1->SetBounds(8, 186, 100, 23);
  AdrockDateTimeEdit2 = Make<TDateTimePicker>(this, this, "AdrockDateTimeEdit2");
  AdrockDateTimeEdit2->SetBounds(112, 186, 100, 23);
  // Belongs to the header, not to a row: its state at the moment a row is posted is what that row
  // saves as REDE.
  CheckBox1 = Make<TCheckBox>(this, this, "CheckBox1");
  CheckBox1->SetCaption("Rede");
  CheckBox1->SetBounds(230, 188, 80, 19);

  cxGrid1 = Make<TcxGrid>(this, this, "cxGrid1");
  cxGrid1->SetBounds(8, 216, 822, 280);
  DTVProduto = new TcxGridDBBandedTableView(this);
  DTVProduto->SetName("DTVProduto");
  DTVProduto->SetDataSource(&DS_Produtos);
  DTVProduto->OptionsDataInserting = true;
  DTVProduto->OptionsDataAppending = true;
  DTVProduto->NewItemRow.Visible = true;
  DTVProduto->NewItemRow.InfoText = "Clique aqui para incluir um novo registro";
  // Enter moves the cell focus on the key press, before the key is released. That is why
  // DTVProdutoKeyDown remembers the column for FormKeyUp.
  DTVProduto->GoToNextCellOnEnter = true;
  for (const Coluna& c : kColunas) {
    TcxGridColumn* col = DTVProduto->AddColumn(c.nome, c.caption, c.campo);
    col->Editing = c.editavel;
    // Rows are written when posted: moving to another row, adding, reloading.
    col->ImmediatePost = false;
    col->Kind = c.tipo;
    col->Properties.DecimalPlaces = c.decimais;
    col->Width = c.largura;
  }
  cxGrid1Level1 = new TcxGridLevel(this);
  cxGrid1Level1->SetName("cxGrid1Level1");
  cxGrid1Level1->SetGridView(DTVProduto);
  cxGrid1->SetRootLevel(cxGrid1Level1);
  B_Adiciona = botao("B_Adiciona", "Incluir (Ctrl+Insert)", 836, 216);
  B_Exclui = botao("B_Exclui", "Excluir (Ctrl+Delete)", 836, 242);
  B_Adiciona->SetGlyph(TGlyph::Add);
  B_Exclui->SetGlyph(TGlyph::Delete);
  b_produtos = Make<TSpeedButton>(this, this, "b_produtos");
  b_produtos->SetCaption("Produtos Padrão");
  b_produtos->SetBounds(836, 268, 112, 23);
  // The popup's items, with the keys the hints name.
  Execute1 = ItemDoBotao(this, PopupMenu3, "Execute1", "Execute", "F9", b_execute);
  Incluir1 = ItemDoBotao(this, PopupMenu3, "Incluir1", "&Incluir", "Ctrl+Ins", B_Adiciona);
  Excluir1 = ItemDoBotao(this, PopupMenu3, "Excluir1", "&Excluir", "Ctrl+Del", B_Exclui);
  ProdutosPadrao1 = ItemDoBotao(this, PopupMenu3, "ProdutosPadrao1", "&Produtos Padrão", "", b_produtos);
  Panel1 = Make<TPanel>(this, this, "Panel1");
  Panel1->SetAlign(alBottom);
  Panel1->SetHeight(30);

  QEmpresa.Name = "QEmpresa";
  // The extra row "<Todas>" has code 0, the same value EmpresaEscolhida returns when there is no
  // company at all, so code that tests for 0 covers both cases.
  Linhas(QEmpresa.SQL(), {"SELECT /*PRG #6575*/ CODIGO_EMPRESA,",
                          "       '(' || TO_CHAR(CODIGO_EMPRESA, '09') || ') ' || RAZAO_SOCIAL RAZAO_SOCIAL",
                          "  FROM ORVEX_FIS.EMPRESA",
                          " WHERE ORVEX.PERMISSAO_EMPRESA(CODIGO_EMPRESA) = 1",
                          "UNION ALL",
                          "SELECT 0 CODIGO_EMPRESA, '<Todas>' RAZAO_SOCIAL FROM DUAL",
                          " ORDER BY 2"});
  DS_Empresa.SetDataSet(&QEmpresa);
  Q_Parametros.Name = "Q_Parametros";
  // Holds a setting per company, so it has to be reopened when the company changes;
  // ReabreParametros does that.
  Linhas(Q_Parametros.SQL(), {"SELECT /*PRG #6575*/ LIBERAR_PRECO_ACORDO_QTDE_NEG FROM ORVEX_VEN.PARAMETROS",
                              " WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA"});
  Q_PermissaoUsuario.Name = "Q_PermissaoUsuario";
  // Not opened in this form's code: the query is handed to PermiteForaFaixa when a price falls
  // outside the user's bands.
  Linhas(Q_PermissaoUsuario.SQL(), liberacao::SqlPermissaoUsuario());
  Q_Entidade.Name = "Q_Entidade";
  // Shared by the customer and the agent boxes. NumEdit2Exit therefore takes the name and id of
  // the customer from it before it calls NumEdit1Exit, which reopens it for the agent.
  Linhas(Q_Entidade.SQL(), {"SELECT /*PRG #6575*/ ID_ENTIDADE, FANTASIA FROM ORVEX_VEN.ENTIDADE",
                            " WHERE CODIGO_ENTIDADE = :CODIGO_ENTIDADE"});
  Q_Produtos.Name = "Q_Produtos";
  Linhas(Q_Produtos.SQL(), SqlProdutos());
  // Rows are written by the before-post handler; the cache is only dropped.
  Q_Produtos.SetCachedUpdates(true);
  DS_Produtos.SetDataSet(&Q_Produtos);
  Q_Atualiza.Name = "Q_Atualiza";
  Linhas(Q_Atualiza.SQL(), SqlAtualiza());

  OnKeyUp = [this](TObject* s, uint16_t& k, TShiftState sh) { FormKeyUp(s, k, sh); };
  NumEdit1->OnExit = [this](TObject* s) { NumEdit1Exit(s); };
  NumEdit2->OnExit = [this](TObject* s) { NumEdit2Exit(s); };
  NumEdit3->OnExit = [this](TObject* s) { NumEdit3Exit(s); };
  NumEdit4->OnExit = [this](TObject* s) { NumEdit4Exit(s); };
  // One handler serves the four boxes and picks the search button by comparing the sender.
  for (TCustomEdit* e : std::initializer_list<TCustomEdit*>{NumEdit1, NumEdit2, NumEdit3, NumEdit4})
    e->OnKeyDown = [this](TObject* s, uint16_t& k, TShiftState sh) { NumEditKeyDown(s, k, sh); };
  SpeedButton2->OnClick = [this](TObject* s) { SpeedButton2Click(s); };
  SpeedButton8->OnClick = [this](TObject* s) { SpeedButton8Click(s); };
  SpeedButton3->OnClick = [this](TObject* s) { SpeedButton3Click(s); };
  SpeedButton4->OnClick = [this](TObject* s) { SpeedButton4Click(s); };
  b_execute->OnClick = [this](TObject* s) { b_executeClick(s); };
  AdrockDateTimeEdit2->OnExit = [this](TObject* s) { AdrockDateTimeEdit2Exit(s); };
  // Tied to the closing of the list, so moving through the open list does not reload the grid.
  dblEmpresa->OnCloseUp = [this](TObject* s) { dblEmpresaClick(s); };
  CheckBox1->OnClick = [this](TObject* s) { CheckBox1Click(s); };
  B_Adiciona->OnClick = [this](TObject* s) { B_AdicionaClick(s); };
  B_Exclui->OnClick = [this](TObject* s) { B_ExcluiClick(s); };
  b_produtos->OnClick = [this](TObject* s) { b_produtosClick(s); };
  Q_Produtos.BeforeOpen = [this](db::Dataset& d) { Q_ProdutosBeforeOpen(d); };
  Q_Produtos.AfterOpen = [this](db::Dataset& d) { Q_ProdutosAfterOpen(d); };
  Q_Produtos.AfterInsert = [this](db::Dataset& d) { Q_ProdutosAfterInsert(d); };
  Q_Produtos.BeforePost = [this](db::Dataset& d) { Q_ProdutosBeforePost(d); };
  Q_Produtos.AfterScroll = [this](db::Dataset& d) { Q_ProdutosAfterScroll(d); };
  DTVProduto->OnFocusedRecordChanged = [this](TcxGridDBBandedTableView*, int, int) {
    DTVProdutoFocusedRecordChanged(DTVProduto);
  };
  DTVProduto->OnCellDblClick = [this](TcxGridDBBandedTableView*, const TcxGridCellViewInfo&, bool&) {
    SpeedButton8Click(DTVProduto);
  };
  // Passes on the field name of the column that gained the focus, or an empty name when no column
  // has it, which also clears the hint in Panel1.
  DTVProduto->OnFocusedItemChanged = [this](TcxGridDBBandedTableView*, TcxGridColumn*, TcxGridColumn* coluna) {
    DTVProdutoFocusedItemChanged(coluna ? coluna->FieldName : std::string());
  };
  DTVProduto->OnKeyDown = [this](TObject* s, uint16_t& k, TShiftState sh) { DTVProdutoKeyDown(s, k, sh); };
  TcxGridColumn* codigo = DTVProduto->ColumnByFieldName("CODIGO_PRODUTO");
  codigo->Properties.OnButtonClick = [this](TObject* s) { DTVProdutoCODIGO_PRODUTOPropertiesButtonClick(s); };
  // The error text and flag offered by the grid are left untouched, so the handler does not reject
  // the value through them; it deals with an unknown product by itself.
  codigo->Properties.OnValidate = [this](TcxGridColumn*, Variant& valor, std::string&, bool&) {
    DTVProdutoCODIGO_PRODUTOPropertiesValidate(valor);
  };
  DTVProduto->ColumnByFieldName("PESO_MINIMO_LIBERACAO")->Properties.OnValidate =
      [this](TcxGridColumn*, Variant& valor, std::string&, bool&) { DTVProdutoPESO_MINIMOPropertiesValidate(valor); };
}

// The body runs while the queries and other members captured by the events still exist. The global
// pointer is cleared just when it refers to this form, so that of another instance is kept.
TF_LiberacaoPrecoProduto::~TF_LiberacaoPrecoProduto() {
  FinishDestruction();
  if (F_LiberacaoPrecoProduto == this) F_LiberacaoPrecoProduto = nullptr;
}

// Reads the current row of QEmpresa, not the combo box, so whoever changes the choice has to
// locate that row first. Gives 0 while the list is closed or empty, and for "<Todas>".
double TF_LiberacaoPrecoProduto::EmpresaEscolhida() {
  if (!QEmpresa.Active() || QEmpresa.IsEmpty()) return 0;
  return Num(QEmpresa, "CODIGO_EMPRESA");
}

// Condition and company are left out on purpose of the test: condition 0 is a valid header without
// a condition, and company 0 is the "<Todas>" choice.
bool TF_LiberacaoPrecoProduto::CabecalhoCompleto() const {
  return v_codigo_representante != 0 && v_codigo_cliente != 0 && v_sequencial_tabela_preco != 0;
}

// Closed first, so that the new company takes effect when the query is opened again.
void TF_LiberacaoPrecoProduto::ReabreParametros() {
  Q_Parametros.Close();
  Q_Parametros.ParamByName("CODIGO_EMPRESA").SetValue(Variant(EmpresaEscolhida()));
  Q_Parametros.Open();
}

// A company without a parameter row counts as not allowing the quantity, and the minimum weight
// column then stays locked unless the price table varies by quantity.
bool TF_LiberacaoPrecoProduto::LiberaQuantidade() {
  return !Q_Parametros.IsEmpty() && Num(Q_Parametros, "LIBERAR_PRECO_ACORDO_QTDE_NEG") == 1;
}

// ------------------------------------------------------------ opening

void TF_LiberacaoPrecoProduto::FormCreate(TObject* sender) {
  TF_Single_Form5::FormCreate(sender);
  DTVProduto->SetStyleSheet(PredefinedStyleSheet("Windows Standard", "Default"));
}

// Dates and company come before Q_Produtos is opened, because its before-open handler reads them
// for the parameters.
void TF_LiberacaoPrecoProduto::FormShow(TObject* sender) {
  TF_Single_Form5::FormShow(sender);
  v_codigo_empresa = Num(RetornaEmpresa());
  const TDateTime hoje = Dia(RetornaDataHoraServidor());
  // Both dates start on the same day, so a release saved without touching them is valid for that
  // single day.
  AdrockDateTimeEdit1->SetDate(hoje);
  AdrockDateTimeEdit2->SetDate(hoje);
  QEmpresa.Close();
  QEmpresa.Open();
  // The row and the box are set separately: EmpresaEscolhida reads the row, and the user sees the
  // box.
  QEmpresa.Locate("CODIGO_EMPRESA", Variant(v_codigo_empresa));
  dblEmpresa->SetKeyValue(Variant(v_codigo_empresa));
  Q_Produtos.Close();
  Q_Produtos.Open();
  FocaSePuder(dblEmpresa);
  ReabreParametros();
  Panel1->SetCaption("");
}

void TF_LiberacaoPrecoProduto::B_SairClick(TObject* sender) {
  // A row still being edited is written before leaving. If the before-post handler refuses it,
  // Abort leaves this method by an exception, the inherited click is not reached and the form
  // stays open.
  if (Q_Produtos.State() == db::dsEdit) Q_Produtos.Post();
  TF_Single_Form5::B_SairClick(sender);
}

// ------------------------------------------------------------ header

void TF_LiberacaoPrecoProduto::NumEdit2Exit(TObject*) {
  // The key goes to 0 before the lookup, so whatever stops the method below leaves an incomplete
  // header, with the grid disabled at the next open, rather than the previous customer's key. From
  // here the steps run customer, agent, table, condition.
  v_codigo_cliente = 0;
  Q_Entidade.Close();
  Q_Entidade.ParamByName("CODIGO_ENTIDADE").SetValue(Variant(liberacao::NumeroSql(Variant(NumEdit2->Value()))));
  Q_Entidade.Open();
  const bool existe = !Q_Entidade.IsEmpty();
  const double id = existe ? Num(Q_Entidade, "ID_ENTIDADE") : 0;
  if (existe)
    v_codigo_cliente = Num(RetornaCampo("ORVEX_FIN.CLIENTE", "CODIGO_CLIENTE", "ID_ENTIDADE", "", Variant(id)));
  Label5->SetCaption(existe ? Txt(Q_Entidade, "FANTASIA") : std::string());
  // The name is already in the label at this point, but an inactive customer loses its key and
  // Abort stops the cascade, so the agent and table boxes are not filled for it.
  if (existe && EntidadeAtiva(id) == 0) {
    MessageDlg(liberacao::kClienteInativo, MsgDlgType::Error, mbOK);
    v_codigo_cliente = 0;
    Abort();
  }
  {
    db::Query q("Data_Base");
    // Proposes an agent from the customer's links that are not marked as deleted. TO_NUMBER makes
    // the descending order numeric and the first row is taken: for agents 7, 12 and 100 it is 100,
    // where a text sort would give 7.
    Linhas(q.SQL(), {"SELECT /*PRG #6575*/ DISTINCT TO_NUMBER(E.CODIGO_ENTIDADE) CODIGO_ENTIDADE",
                     "  FROM ORVEX_FIN.CLIENTE_REPRESENTANTE CR, ORVEX_FIN.REPRESENTANTE R, ORVEX_VEN.ENTIDADE E",
                     " WHERE CR.CODIGO_CLIENTE = :CODIGO_CLIENTE",
                     "   AND CR.DATA_EXCLUSAO IS NULL",
                     "   AND CR.USUARIO_EXCLUSAO IS NULL",
                     "   AND R.CODIGO_REPRESENTANTE = CR.CODIGO_REPRESENTANTE",
                     "   AND E.ID_ENTIDADE = R.ID_ENTIDADE",
                     " ORDER BY 1 DESC"});
    q.ParamByName("CODIGO_CLIENTE").SetValue(Variant(v_codigo_cliente));
    q.Open();
    // A customer with no live agent link is refused here, which is why the customer search also
    // lists just those with one.
    if (q.IsEmpty()) {
      MessageDlg("Atenção! O cliente informado não está parametrizado em nenhum Representante. Por favor, verifique!",
                 MsgDlgType::Error, mbOK);
      Abort();
    }
    NumEdit1->SetValue(Num(q, "CODIGO_ENTIDADE"));
  }
  // Setting a value from code does not leave the box, so its exit handler is called by hand to
  // turn the code into a key. The table query below needs that key.
  NumEdit1Exit(NumEdit1);
  db::Query q("Data_Base");
  Linhas(q.SQL(), {"SELECT /*PRG #6575*/ T.NUMERO_TABELA",
                   "  FROM ORVEX_VEN.TABELA_PRECO T, ORVEX_VEN.TABELA_PRECO_REPRESENTANTE TR",
                   " WHERE TR.CODIGO_REPRESENTANTE = :CODIGO_REPRESENTANTE",
                   "   AND T.SEQUENCIAL_TABELA_PRECO = TR.SEQUENCIAL_TABELA_PRECO",
                   "   AND T.CODIGO_EMPRESA = :CODIGO_EMPRESA",
                   "   AND NVL(T.CANCELADO, 0) <> 1"});
  q.ParamByName("CODIGO_REPRESENTANTE").SetValue(Variant(v_codigo_representante));
  q.ParamByName("CODIGO_EMPRESA").SetValue(Variant(EmpresaEscolhida()));
  q.Open();
  // NumEdit3Exit is called even when no table was found for the agent, since the attempt with the
  // customer's own table is made there.
  NumEdit3->SetText(q.IsEmpty() ? std::string() : Txt(q, "NUMERO_TABELA"));
  NumEdit3Exit(NumEdit3);
}

// Resolves the agent's code. An unknown code gives no message, just key 0 and an empty label. An
// inactive agent aborts, and when this was called from NumEdit2Exit the exception also skips the
// table and condition steps there.
void TF_LiberacaoPrecoProduto::NumEdit1Exit(TObject*) {
  v_codigo_representante = 0;
  Q_Entidade.Close();
  Q_Entidade.ParamByName("CODIGO_ENTIDADE").SetValue(Variant(liberacao::NumeroSql(Variant(NumEdit1->Value()))));
  Q_Entidade.Open();
  if (!Q_Entidade.IsEmpty()) {
    const double id = Num(Q_Entidade, "ID_ENTIDADE");
    v_codigo_representante =
        Num(RetornaCampo("ORVEX_FIN.REPRESENTANTE", "CODIGO_REPRESENTANTE", "ID_ENTIDADE", "", Variant(id)));
    if (EntidadeAtiva(id) == 0) {
      MessageDlg(liberacao::kAgenteInativo, MsgDlgType::Error, mbOK);
      v_codigo_representante = 0;
      Abort();
    }
  }
  Label2->SetCaption(Q_Entidade.IsEmpty() ? std::string() : Txt(Q_Entidade, "FANTASIA"));
}

// Resolves the table number within the chosen company. When it is found, the price type decides
// whether a condition is asked for; when it is not, the customer's own table is put in its place.
void TF_LiberacaoPrecoProduto::NumEdit3Exit(TObject*) {
  v_sequencial_tabela_preco = 0;
  db::Query q("Data_Base");
  Linhas(q.SQL(), {"SELECT /*PRG #6575*/ SEQUENCIAL_TABELA_PRECO, DESCRICAO, TIPO_PRECO,",
                   "       NVL(VARIACAO_UNIDADE_VENDIDA, 0) VARIACAO_UNIDADE_VENDIDA",
                   "  FROM ORVEX_VEN.TABELA_PRECO",
                   " WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA",
                   "   AND NUMERO_TABELA = :NUMERO_TABELA"});
  q.ParamByName("CODIGO_EMPRESA").SetValue(Variant(EmpresaEscolhida()));
  q.ParamByName("NUMERO_TABELA").SetValue(Variant(Trim(NumEdit3->Text())));
  q.Open();
  if (!q.IsEmpty()) {
    // Set before NumEdit4Exit is called below, because that method checks the condition against
    // this table.
    v_sequencial_tabela_preco = Num(q, "SEQUENCIAL_TABELA_PRECO");
    Label6->SetCaption(Txt(q, "DESCRICAO"));
    // Kept for the grid: it decides whether the weight column holds an expected quantity and
    // whether typing one looks the price up again.
    v_variacao_unidade_vendida = Num(q, "VARIACAO_UNIDADE_VENDIDA");
    if (Txt(q, "TIPO_PRECO") != "UN") {
      NumEdit4->SetEnabled(true);
      SpeedButton4->SetEnabled(true);
      db::Query c("Data_Base");
      // Proposes the payment condition tied to the customer's situation. The user can still
      // replace it, as the box is enabled.
      Linhas(c.SQL(), {"SELECT /*PRG #6575*/ CP.CODIGO_CONDICAO_PAGAMENTO",
                       "  FROM ORVEX_FIN.CLIENTE C, ORVEX_FIN.CONDICAO_SITUACAO CS, ORVEX_VEN.CONDICAO_PAGAMENTO CP",
                       " WHERE C.CODIGO_CLIENTE = :CODIGO_CLIENTE",
                       "   AND CS.SEQUENCIAL_SITUACAO_CLIENTE = C.SEQUENCIAL_SITUACAO_CLIENTE",
                       "   AND CP.SEQUENCIAL_CONDICAO_PAGAMENTO = CS.SEQUENCIAL_CONDICAO_PAGAMENTO"});
      c.ParamByName("CODIGO_CLIENTE").SetValue(Variant(v_codigo_cliente));
      c.Open();
      NumEdit4->SetText(c.IsEmpty() ? std::string() : Txt(c, "CODIGO_CONDICAO_PAGAMENTO"));
      NumEdit4Exit(NumEdit4);
    } else {
      // A table of unit prices takes no condition.
      v_sequencial_condicao_pagamento = 0;
      NumEdit4->SetText("");
      Label9->SetCaption("");
      NumEdit4->SetEnabled(false);
      SpeedButton4->SetEnabled(false);
    }
    return;
  }
  // "<Todas>" is no company: it has no tables, not even the customer's own.
  if (EmpresaEscolhida() == 0) {
    Label6->SetCaption("");
    return;
  }
  // The table recorded on the customer itself, unless cancelled. Without one the key is 0 and
  // number and description are emptied, so the header counts as incomplete.
  db::Query c("Data_Base");
  Linhas(c.SQL(), {"SELECT /*PRG #6575*/ T.SEQUENCIAL_TABELA_PRECO, T.NUMERO_TABELA, T.DESCRICAO",
                   "  FROM ORVEX_FIN.CLIENTE C, ORVEX_VEN.TABELA_PRECO T",
                   " WHERE C.CODIGO_CLIENTE = :CODIGO_CLIENTE",
                   "   AND T.SEQUENCIAL_TABELA_PRECO = C.SEQUENCIAL_TABELA_PRECO",
                   "   AND NVL(T.CANCELADO, 0) <> 1"});
  c.ParamByName("CODIGO_CLIENTE").SetValue(Variant(v_codigo_cliente));
  c.Open();
  v_sequencial_tabela_preco = c.IsEmpty() ? 0 : Num(c, "SEQUENCIAL_TABELA_PRECO");
  NumEdit3->SetText(c.IsEmpty() ? std::string() : Txt(c, "NUMERO_TABELA"));
  Label6->SetCaption(c.IsEmpty() ? std::string() : Txt(c, "DESCRICAO"));
}

// Checks the condition and, when it holds, reloads the grid as the last step of the cascade. An
// empty box is accepted without a message and stands for no condition.
void TF_LiberacaoPrecoProduto::NumEdit4Exit(TObject*) {
  v_sequencial_condicao_pagamento = 0;
  const std::string codigo = Trim(NumEdit4->Text());
  if (codigo.empty()) return;
  const Variant chave = RetornaCampo("ORVEX_VEN.CONDICAO_PAGAMENTO", "SEQUENCIAL_CONDICAO_PAGAMENTO",
                                     "CODIGO_CONDICAO_PAGAMENTO", "", Variant(codigo));
  // This branch returns without Abort, so a caller such as NumEdit3Exit carries on normally, with
  // the condition key at 0.
  if (Nulo(chave)) {
    MessageBox("Condição não informada ou não cadastrada!", "Atenção", MB_OK | MB_ICONWARNING);
    FocaSePuder(NumEdit4);
    return;
  }
  v_sequencial_condicao_pagamento = Num(chave);
  // The code may exist and still not belong to this customer and table. The key stored just above
  // is then taken back to 0, so a refused condition cannot reach the queries or a save.
  if (!liberacao::CondicaoDaTabela(Variant(v_codigo_cliente), Variant(v_sequencial_tabela_preco), chave)) {
    MessageDlg(liberacao::kCondicaoTabela, MsgDlgType::Warning, mbOK);
    v_sequencial_condicao_pagamento = 0;
    FocaSePuder(NumEdit4);
    Label9->SetCaption("");
    return;
  }
  Label9->SetCaption(RetornaCampo("ORVEX_VEN.CONDICAO_PAGAMENTO", "DESCRICAO", "SEQUENCIAL_CONDICAO_PAGAMENTO", "",
                                  chave)
                         .AsString());
  // Clicking the button runs b_executeClick, so a condition accepted here shows its products at
  // once, whether it was typed, picked in the search or proposed with the table.
  b_execute->Click();
}

// F3 stands for the search button beside the box. Other keys are left alone, and a sender that is
// none of the four boxes does nothing.
void TF_LiberacaoPrecoProduto::NumEditKeyDown(TObject* sender, uint16_t& key, TShiftState) {
  if (key != VK_F3) return;
  TSpeedButton* botao = sender == NumEdit2   ? SpeedButton8
                        : sender == NumEdit1 ? SpeedButton2
                        : sender == NumEdit3 ? SpeedButton3
                        : sender == NumEdit4 ? SpeedButton4
                                             : nullptr;
  if (botao) botao->Click();
}

// Runs the search and, for a pick, puts it in the box and calls its exit handler, since setting
// the text alone would leave the old key in use. A null result leaves box and keys as they were.
// In the calls here, resultado is the position of the code in the select list: 2 for conditions,
// whose list begins with the description, and 1 for the others.
void TF_LiberacaoPrecoProduto::Pesquisa(TCustomEdit* campo, const std::string& sql, int resultado, int coluna,
                                        int operador) {
  const Variant v = F_PesquisaGlobal5->Open(sql, resultado, coluna, operador, pgWordSearch, "");
  if (v.IsNull()) return;
  campo->SetText(v.AsString());
  if (campo->OnExit) campo->OnExit(campo);
}

// Joined to the live agent links, so the list does not offer a customer that NumEdit2Exit would
// refuse for having no agent.
void TF_LiberacaoPrecoProduto::SpeedButton8Click(TObject*) {
  Pesquisa(NumEdit2,
           "SELECT DISTINCT E.CODIGO_ENTIDADE \"Código\", E.FANTASIA \"Fantasia\", E.NOME \"Razão Social\", "
           "E.CPF_CNPJ \"CNPJ\" FROM ORVEX_FIN.CLIENTE C, ORVEX_FIN.CLIENTE_REPRESENTANTE CR, ORVEX_VEN.V_ENTIDADE E "
           "WHERE CR.CODIGO_CLIENTE = C.CODIGO_CLIENTE AND CR.DATA_EXCLUSAO IS NULL AND CR.USUARIO_EXCLUSAO IS NULL "
           "AND E.ID_ENTIDADE = C.ID_ENTIDADE ORDER BY 2",
           1, 2, 3);
}

// Limited to the agents linked to the customer in v_codigo_cliente, so the customer has to be
// resolved first for the list to be of use.
void TF_LiberacaoPrecoProduto::SpeedButton2Click(TObject*) {
  Pesquisa(NumEdit1,
           "SELECT DISTINCT E.CODIGO_ENTIDADE \"Código\", E.FANTASIA \"Fantasia\", E.NOME \"Razão Social\", "
           "E.CPF_CNPJ \"CNPJ\" FROM ORVEX_FIN.REPRESENTANTE R, ORVEX_FIN.CLIENTE_REPRESENTANTE CR, "
           "ORVEX_VEN.V_ENTIDADE E WHERE CR.CODIGO_REPRESENTANTE = R.CODIGO_REPRESENTANTE AND CR.CODIGO_CLIENTE = " +
               liberacao::NumeroSql(Variant(v_codigo_cliente)) +
               " AND CR.DATA_EXCLUSAO IS NULL AND CR.USUARIO_EXCLUSAO IS NULL AND E.ID_ENTIDADE = R.ID_ENTIDADE "
               "ORDER BY 2",
           1, 2, 3);
}

// Lists the tables of the chosen company that are linked to the current agent and not cancelled,
// the same choice NumEdit2Exit makes when it proposes one.
void TF_LiberacaoPrecoProduto::SpeedButton3Click(TObject*) {
  Pesquisa(NumEdit3,
           "SELECT T.NUMERO_TABELA \"Número Tabela\", T.DESCRICAO \"Descrição\" "
           "FROM ORVEX_VEN.TABELA_PRECO T, ORVEX_VEN.TABELA_PRECO_REPRESENTANTE TR "
           "WHERE TR.SEQUENCIAL_TABELA_PRECO = T.SEQUENCIAL_TABELA_PRECO AND T.CODIGO_EMPRESA = " +
               liberacao::NumeroSql(Variant(EmpresaEscolhida())) +
               " AND TR.CODIGO_REPRESENTANTE = " + liberacao::NumeroSql(Variant(v_codigo_representante)) +
               " AND NVL(T.CANCELADO, 0) <> 1",
           1, 1, 3);
}

void TF_LiberacaoPrecoProduto::SpeedButton4Click(TObject*) {
  std::string sql = "SELECT DISTINCT X.DESCRICAO \"Descrição\", X.CODIGO_CONDICAO_PAGAMENTO \"Código\" FROM (";
  // The lines are joined with a space in front of each, so the last word of one does not run into
  // the first of the next. The whole becomes the subquery X of the search.
  for (const std::string& l : liberacao::SqlCondicoesTabela(liberacao::NumeroSql(Variant(v_codigo_cliente)),
                                                            liberacao::NumeroSql(Variant(v_sequencial_tabela_preco))))
    sql += " " + l;
  Pesquisa(NumEdit4, sql + ") X", 2, 1, 3);
}

// ------------------------------------------------------------ products

void TF_LiberacaoPrecoProduto::b_executeClick(TObject*) {
  // Closing would lose a change still being typed, so the edited row is posted first. When the
  // post is refused, the exception keeps the query open and the row on screen.
  if (Q_Produtos.State() == db::dsEdit) Q_Produtos.Post();
  Q_Produtos.Close();
  Q_Produtos.Open();
}

void TF_LiberacaoPrecoProduto::AdrockDateTimeEdit2Exit(TObject* sender) { b_executeClick(sender); }

void TF_LiberacaoPrecoProduto::dblEmpresaClick(TObject* sender) {
  // The row has to move before the reload, because the before-open handler takes the company from
  // it and not from the combo box.
  QEmpresa.Locate("CODIGO_EMPRESA", dblEmpresa->KeyValue());
  b_executeClick(sender);
}

// Locks the weight while the release is for the whole "Rede", since SqlAtualiza then stores null
// in its place. Field and column are both set, so neither the dataset nor the cell editor takes a
// value. The field is tested for null, the column is not.
void TF_LiberacaoPrecoProduto::CheckBox1Click(TObject*) {
  db::Field* f = Q_Produtos.FindField("PESO_MINIMO_LIBERACAO");
  const bool soLeitura = CheckBox1->Checked() || !LiberaQuantidade();
  if (f) f->ReadOnly = soLeitura;
  DTVProduto->ColumnByFieldName("PESO_MINIMO_LIBERACAO")->Editing = !soLeitura;
}

// Binds the whole header at each open, so a reload from any handler needs no more than Close and
// Open.
void TF_LiberacaoPrecoProduto::Q_ProdutosBeforeOpen(db::Dataset&) {
  Q_Produtos.ParamByName("EMPRESA").SetValue(Variant(EmpresaEscolhida()));
  Q_Produtos.ParamByName("REPRESENTANTE").SetValue(Variant(v_codigo_representante));
  Q_Produtos.ParamByName("CLIENTE").SetValue(Variant(v_codigo_cliente));
  Q_Produtos.ParamByName("TABELA_PRECO").SetValue(Variant(v_sequencial_tabela_preco));
  Q_Produtos.ParamByName("CONDICAO_PAGAMENTO").SetValue(Variant(v_sequencial_condicao_pagamento));
  Q_Produtos.ParamByName("DATA_VENCIMENTO").SetValue(Variant::FromDate(Dia(AdrockDateTimeEdit1->Date())));
  Q_Produtos.ParamByName("DATA_VENCIMENTO_FINAL").SetValue(Variant::FromDate(Dia(AdrockDateTimeEdit2->Date())));
  // Has to run before the open ends, as Q_ProdutosAfterOpen asks LiberaQuantidade, which reads
  // this query's row.
  ReabreParametros();
}

// Sets what can be done with the rows just loaded. Without customer, agent and table the grid is
// disabled, so no row can be typed that would be saved with a key of 0.
void TF_LiberacaoPrecoProduto::Q_ProdutosAfterOpen(db::Dataset&) {
  const bool completo = CabecalhoCompleto();
  B_Adiciona->SetEnabled(completo);
  cxGrid1->SetEnabled(completo);
  // Standard products come back on each load even without a release, so deleting is offered just
  // for the others.
  B_Exclui->SetEnabled(completo && !Q_Produtos.IsEmpty() && Num(Q_Produtos, "PADRAO") == 0);
  for (const char* f : {"PRECO_ANTERIOR", "PRECO_LIBERADO", "COMISSAO"})
    if (db::Field* c = Q_Produtos.FindField(f)) c->DisplayFormat = ",0.00";
  TcxGridColumn* coluna = DTVProduto->ColumnByFieldName("PESO_MINIMO_LIBERACAO");
  db::Field* peso = Q_Produtos.FindField("PESO_MINIMO_LIBERACAO");
  if (peso) peso->DisplayFormat = ",0.000";
  const bool variacao = v_variacao_unidade_vendida == 1;
  // A table that varies by quantity opens the column whatever the company setting or CheckBox1
  // say. Otherwise both must agree: setting 1 with the box unchecked gives an editable column,
  // setting 1 with it checked a locked one.
  const bool editavel = (!CheckBox1->Checked() && LiberaQuantidade()) || variacao;
  if (peso) peso->ReadOnly = !editavel;
  coluna->Editing = editavel;
  // The same field serves both uses. Here it is an expected quantity and shows no decimals; as a
  // minimum weight it shows three.
  if (variacao) {
    coluna->Caption = "Qtde Prevista";
    if (peso) peso->DisplayFormat = ",0";
  } else if (!CheckBox1->Checked() && LiberaQuantidade()) {
    coluna->Caption = "Peso Mínimo";
    if (peso) peso->DisplayFormat = ",0.000";
  }
}

void TF_LiberacaoPrecoProduto::Q_ProdutosAfterScroll(db::Dataset&) {
  // The rule of Q_ProdutosAfterOpen applied again for each row, as standard and added products are
  // mixed in the grid.
  B_Exclui->SetEnabled(!Q_Produtos.IsEmpty() && Num(Q_Produtos, "PADRAO") == 0 && CabecalhoCompleto());
}

void TF_LiberacaoPrecoProduto::B_AdicionaClick(TObject*) {
  // Posts the pending change first, so a refusal stops here and no new row is started on top of
  // it.
  if (Q_Produtos.State() == db::dsEdit) Q_Produtos.Post();
  Q_Produtos.Append();
  FocaSePuder(cxGrid1);
}

void TF_LiberacaoPrecoProduto::Q_ProdutosAfterInsert(db::Dataset&) {
  // The flags start at 0 instead of null because the save binds them as they stand. PADRAO 0 marks
  // the row as added by hand, which lets it be deleted later.
  for (const char* f : {"PADRAO", "ALTERA_COMISSAO", "VENDA_LIBERADA"}) Q_Produtos.FieldByName(f).SetValue(Variant(0));
}

void TF_LiberacaoPrecoProduto::DTVProdutoCODIGO_PRODUTOPropertiesButtonClick(TObject*) {
  const Variant v = F_PesquisaGlobal5->Open(liberacao::kSqlProdutosNaoPadrao, 1, 2, 1, pgWordSearch, "");
  // Tested before the dataset is touched, so giving up the search does not leave a row in edit or
  // an empty one added.
  if (v.IsNull()) return;
  // On the new-item row the pick makes the new row, elsewhere it edits the focused one.
  if (!Editando(Q_Produtos)) {
    if (DTVProduto->NewItemRowFocused()) Q_Produtos.Append();
    else Q_Produtos.Edit();
  }
  Q_Produtos.FieldByName("CODIGO_PRODUTO").SetValue(v);
  CarregaProduto();
}

void TF_LiberacaoPrecoProduto::DTVProdutoCODIGO_PRODUTOPropertiesValidate(const Variant& valor) {
  // Without a row in edit or insert there is nothing to fill in, and setting a field would not be
  // allowed.
  if (!Editando(Q_Produtos)) return;
  // Written to the field first, because CarregaProduto reads the code from the dataset and not
  // from the cell editor.
  Q_Produtos.FieldByName("CODIGO_PRODUTO").SetValue(valor);
  CarregaProduto();
}

// Completes the current row from its product code: key, description and table price. The dataset
// must already be in edit or insert, which both callers see to.
void TF_LiberacaoPrecoProduto::CarregaProduto() {
  db::Query q("Data_Base");
  Linhas(q.SQL(),
         {"SELECT /*PRG #6575*/ P.SEQUENCIAL_PRODUTO, P.DESCRICAO,",
          "       ORVEX_VEN.PKG_TABELA_PRECO.PRECO_MINIMO(:TABELA_PRECO, P.SEQUENCIAL_PRODUTO, :EMPRESA, :CLIENTE,",
          "         :CONDICAO_PAGAMENTO, :DATA_VENCIMENTO, P.SEQUENCIAL_LINHA,",
          "         (SELECT C.SEQUENCIAL_REGIAO_VENDA FROM ORVEX_FIN.CLIENTE C WHERE C.CODIGO_CLIENTE = :CLIENTE)) PRECO",
          "  FROM ORVEX_VEN.PRODUTO P",
          " WHERE P.CODIGO_PRODUTO = :CODIGO_PRODUTO"});
  q.ParamByName("TABELA_PRECO").SetValue(Variant(v_sequencial_tabela_preco));
  q.ParamByName("EMPRESA").SetValue(Variant(EmpresaEscolhida()));
  q.ParamByName("CLIENTE").SetValue(Variant(v_codigo_cliente));
  q.ParamByName("CONDICAO_PAGAMENTO").SetValue(Variant(v_sequencial_condicao_pagamento));
  // The price is the one valid on the first header date, as in the list itself.
  q.ParamByName("DATA_VENCIMENTO").SetValue(Variant::FromDate(Dia(AdrockDateTimeEdit1->Date())));
  q.ParamByName("CODIGO_PRODUTO").SetValue(Variant(Txt(Q_Produtos, "CODIGO_PRODUTO")));
  q.Open();
  if (q.IsEmpty()) {
    MessageDlg("Produto não encontrado!", MsgDlgType::Error, mbOK);
    // Emptied before the post because a null code is what the first step of Q_ProdutosBeforePost
    // recognises; it cancels the row and aborts.
    Q_Produtos.FieldByName("CODIGO_PRODUTO").Clear();
    // The save drops a row without a product.
    Q_Produtos.Post();
    return;
  }
  Q_Produtos.FieldByName("DESCRICAO").SetValue(Valor(q, "DESCRICAO"));
  Q_Produtos.FieldByName("SEQUENCIAL_PRODUTO").SetValue(Valor(q, "SEQUENCIAL_PRODUTO"));
  Q_Produtos.FieldByName("PRECO_ANTERIOR").SetValue(Valor(q, "PRECO"));
  // Changing the product of a row starts its release over, so a price or commission typed for the
  // previous product is not saved for the new one.
  for (const char* f : {"PRECO_LIBERADO", "COMISSAO", "ALTERA_COMISSAO"}) Q_Produtos.FieldByName(f).SetValue(Variant(0));
}

// For a table that varies by quantity, the typed quantity decides the table price, which is looked
// up again before the released price is compared with it. For other tables the cell is a plain
// weight and needs nothing here.
void TF_LiberacaoPrecoProduto::DTVProdutoPESO_MINIMOPropertiesValidate(const Variant& valor) {
  if (v_variacao_unidade_vendida != 1 || !Editando(Q_Produtos)) return;
  double quantidade = 0;
  // An empty cell or text that is not a number counts as quantity 0.
  if (!TryStrToFloat(valor.IsNull() ? std::string() : valor.AsString(), quantidade)) quantidade = 0;
  auto p = liberacao::ConsultaPrecoTabela(Variant(v_sequencial_tabela_preco), Valor(Q_Produtos, "SEQUENCIAL_PRODUTO"),
                                          Variant(v_sequencial_condicao_pagamento), quantidade);
  // With no price for that quantity, neither field is set here and the row keeps the table price
  // it had.
  if (!p) return;
  Q_Produtos.FieldByName("PRECO_ANTERIOR").SetValue(Variant(p->preco));
  Q_Produtos.FieldByName("PESO_MINIMO_LIBERACAO").SetValue(Variant(quantidade));
}

void TF_LiberacaoPrecoProduto::FormKeyUp(TObject*, uint16_t& key, TShiftState) {
  // Enter moves to the next cell when pressed: the column it was pressed in
  // counts, or reaching the commission would save the row before it is typed.
  const std::string& coluna = key == VK_RETURN ? focoAoPressionar_ : focusedItem_;
  // Saves a new row once the commission has been left and opens the next one. Enter pressed in
  // ALTERA_COMISSAO has already moved to COMISSAO when the key comes up, but the remembered column
  // is still ALTERA_COMISSAO, so nothing is saved; Enter pressed in COMISSAO itself saves. Rows in
  // edit are skipped, as moving to another row posts them.
  if ((key != VK_TAB && key != VK_RETURN) || coluna != "COMISSAO" || Q_Produtos.State() != db::dsInsert) return;
  // If the save is refused, the exception skips the lines below and the user stays on the row to
  // correct it.
  Q_Produtos.Post();
  Q_Produtos.Append();
  DTVProduto->SetFocusedColumn(DTVProduto->ColumnByFieldName("CODIGO_PRODUTO"));
}

void TF_LiberacaoPrecoProduto::DTVProdutoKeyDown(TObject* sender, uint16_t& key, TShiftState) {
  // Recorded for each key, before the F3 test can return, since FormKeyUp needs it for Enter.
  focoAoPressionar_ = focusedItem_;
  if (key != VK_F3 || focusedItem_ != "CODIGO_PRODUTO") return;
  // Handled here: the column's own button key would open the search again.
  key = 0;
  DTVProdutoCODIGO_PRODUTOPropertiesButtonClick(sender);
}

void TF_LiberacaoPrecoProduto::DTVProdutoFocusedRecordChanged(TObject*) {
  Panel1->SetCaption(focusedItem_ == "VENDA_LIBERADA" ? kTextoVendaLiberada : "");
}

void TF_LiberacaoPrecoProduto::DTVProdutoFocusedItemChanged(const std::string& campo) {
  // Kept for the key handlers, which have to know the column by its field name.
  focusedItem_ = campo;
  Panel1->SetCaption(focusedItem_ == "VENDA_LIBERADA" ? kTextoVendaLiberada : "");
}

// The save itself, run by each Post. The steps go from dropping and adjusting the row to the
// checks and then the write, so a refusal comes before anything reaches the database. Abort raises
// an exception that makes the Post fail: the row keeps its state and typed values, except in the
// first step, which cancels it.
void TF_LiberacaoPrecoProduto::Q_ProdutosBeforePost(db::Dataset&) {
  db::Query& d = Q_Produtos;
  // 1.
  if (Nulo(d, "CODIGO_PRODUTO")) {
    d.Cancel();
    Abort();
  }
  // 2.
  if (Num(d, "PRECO_LIBERADO") == 0) {
    // SqlAtualiza writes nothing for a released price of 0, so a commission left on the row would
    // be shown without ever being stored.
    d.FieldByName("COMISSAO").SetValue(Variant(0));
    d.FieldByName("ALTERA_COMISSAO").SetValue(Variant(0));
  }
  // 3.
  if (v_sequencial_condicao_pagamento != 0 &&
      !liberacao::CondicaoDaTabela(Variant(v_codigo_cliente), Variant(v_sequencial_tabela_preco),
                                   Variant(v_sequencial_condicao_pagamento))) {
    MessageDlg(liberacao::kCondicaoTabela, MsgDlgType::Warning, mbOK);
    Abort();
  }
  // 4. The sheet's own test: the bands grouped by type, the last group deciding.
  int fora = 0;
  const double anterior = Num(d, "PRECO_ANTERIOR"), liberado = Num(d, "PRECO_LIBERADO");
  // Just a price below the table's is a discount to be judged: 10 released at 9 goes through the
  // bands, while 10 released at 10 or 11 passes and is saved with the mark at 0.
  if (anterior > liberado) {
    const liberacao::Veredito v =
        liberacao::JulgaUltimoGrupo(liberacao::AgrupaFaixas(liberacao::FaixasUsuario()),
                                    liberacao::CalculaDesconto(anterior, liberado), liberado);
    if (!v.dentro) {
      // A price outside the bands is not always refused. A user with the permission may save it,
      // and the release is then marked in LIBERADO_PRECO_FORA_ALCADA so that it can be told apart
      // later.
      if (!liberacao::PermiteForaFaixa(Q_PermissaoUsuario)) {
        MessageDlg(v.recusa, MsgDlgType::Warning, mbOK);
        Abort();
      }
      fora = 1;
    }
  }
  // 5. Written for the company chosen in the box, as the sheet shows it.
  auto p = [&](const char* nome, const Variant& v) { Q_Atualiza.ParamByName(nome).SetValue(v); };
  // Asked for on each save, though just the INSERT uses it, so an update leaves the number unused
  // and gaps between ids are normal.
  p("ID_LIBERACAO_PRECO", Variant(RetornaSequencial("ORVEX_VEN.SQ_LIBERACAO_PRECO")));
  p("CODIGO_CLIENTE", Variant(v_codigo_cliente));
  p("CODIGO_EMPRESA", Variant(EmpresaEscolhida()));
  p("CODIGO_REPRESENTANTE", Variant(v_codigo_representante));
  p("SEQUENCIAL_TABELA_PRECO", Variant(v_sequencial_tabela_preco));
  p("SEQUENCIAL_CONDICAO_PAGAMENTO", Variant(v_sequencial_condicao_pagamento));
  // Parameters and fields share these names, so one loop copies them. The remaining parameters
  // come from the header and not from the row.
  for (const char* f : {"SEQUENCIAL_PRODUTO", "PRECO_ANTERIOR", "PRECO_LIBERADO", "PESO_MINIMO_LIBERACAO", "COMISSAO",
                        "ALTERA_COMISSAO", "VENDA_LIBERADA"})
    p(f, Valor(d, f));
  p("DATA_VENCIMENTO", Variant::FromDate(Dia(AdrockDateTimeEdit1->Date())));
  p("DATA_VENCIMENTO_FINAL", Variant::FromDate(Dia(AdrockDateTimeEdit2->Date())));
  p("REDE", Variant(CheckBox1->Checked() ? 1 : 0));
  p("LIBERADO_PRECO_FORA_ALCADA", Variant(fora));
  // The block commits by itself, so a posted row is final: cancelling or closing the sheet
  // afterwards does not take it back.
  Q_Atualiza.ExecSQL();
}

void TF_LiberacaoPrecoProduto::B_ExcluiClick(TObject*) {
  if (MessageDlg("Deseja excluir registro?", MsgDlgType::Confirmation, mbYesNo) != mrYes) return;
  // Leaves insert or edit state before deleting. A row never saved is dropped and not written
  // first, while an edited one is posted and so still has to pass the checks of the save.
  if (Q_Produtos.State() == db::dsInsert) Q_Produtos.Cancel();
  else if (Q_Produtos.State() == db::dsEdit) Q_Produtos.Post();
  db::Query q("Data_Base");
  Linhas(q.SQL(), {"DELETE /*PRG #6575*/ FROM ORVEX_VEN.LIBERACAO_PRECO L", " WHERE L.SEQUENCIAL_PRODUTO = :PRODUTO"});
  // The same condition the list is built with, so the delete reaches what the sheet shows. As one
  // grid row may stand for several releases of a product, all those whose validity holds both
  // header dates go together.
  for (const char* s : kMesmaLiberacao) q.SQL().Add(s);
  q.ParamByName("PRODUTO").SetValue(Valor(Q_Produtos, "SEQUENCIAL_PRODUTO"));
  q.ParamByName("EMPRESA").SetValue(Variant(EmpresaEscolhida()));
  q.ParamByName("REPRESENTANTE").SetValue(Variant(v_codigo_representante));
  q.ParamByName("CLIENTE").SetValue(Variant(v_codigo_cliente));
  q.ParamByName("TABELA_PRECO").SetValue(Variant(v_sequencial_tabela_preco));
  q.ParamByName("CONDICAO_PAGAMENTO").SetValue(Variant(v_sequencial_condicao_pagamento));
  q.ParamByName("DATA_VENCIMENTO").SetValue(Variant::FromDate(Dia(AdrockDateTimeEdit1->Date())));
  q.ParamByName("DATA_VENCIMENTO_FINAL").SetValue(Variant::FromDate(Dia(AdrockDateTimeEdit2->Date())));
  q.ExecSQL();
  // The grid is filled again from the database instead of removing the row from the cached
  // dataset.
  b_executeClick(B_Exclui);
}

void TF_LiberacaoPrecoProduto::b_produtosClick(TObject*) {
  F_LiberacaoPrecoProdutoPadrao = NewForm<TF_LiberacaoPrecoProdutoPadrao>(this);
  // Releases the dialog when this scope ends, also when ShowModal or the reload leaves by an
  // exception. The test covers a pointer that has been cleared in the meantime.
  struct Libera {
    ~Libera() {
      if (F_LiberacaoPrecoProdutoPadrao) Application().Release(F_LiberacaoPrecoProdutoPadrao);
    }
  } libera;
  F_LiberacaoPrecoProdutoPadrao->ShowModal();
  // The standard products decide which branch of SqlProdutos a product falls in, so the list is
  // read again after the dialog. A row still in edit is posted by this call first.
  b_executeClick(b_produtos);
}

}  // namespace orvex
