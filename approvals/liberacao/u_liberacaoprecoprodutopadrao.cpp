/*
 * Maintains the list of standard products, one row per product, held in LIBERACAO_PRECO_PRODUTO.
 * The grid query only reads. Adding and removing go straight to the table through a short-lived
 * query of their own, after which the list is closed and opened again to show the result. An
 * addition starts from the product code picked in the search form, a removal from the key of the
 * current list row.
 */
#include "approvals/liberacao/u_liberacaoprecoprodutopadrao.h"

#include "approvals/liberacao/liberacao_regras.h"
#include "forms/pesquisaglobal.h"
#include "orders/campos_dataset.h"
#include "platform/ui/dialogs.h"

namespace orvex {

using namespace ui;
using namespace campos;

TF_LiberacaoPrecoProdutoPadrao* F_LiberacaoPrecoProdutoPadrao = nullptr;

TF_LiberacaoPrecoProdutoPadrao::TF_LiberacaoPrecoProdutoPadrao(TComponent* owner) : TF_Single_Form5(owner) {
  SetName("F_LiberacaoPrecoProdutoPadrao");
  SetCaption("Produtos Padrão");
  SetClientSize(520, 400);
  DBGrid1 = Make<TDBGrid>(this, this, "DBGrid1");
  DBGrid1->SetBounds(8, 44, 460, 348);
  DBGrid1->SetReadOnly(true);
  DBGrid1->SetDataSource(&DS_ProdutosPadrao);
  DBGrid1->AddColumn("CODIGO_PRODUTO", "Produto", 80);
  DBGrid1->AddColumn("DESCRICAO", "Descrição", 340);
  B_Adiciona = Make<TSpeedButton>(this, this, "B_Adiciona");
  B_Adiciona->SetBounds(474, 44, 40, 25);
  B_Adiciona->SetHint("Incluir");
  B_Adiciona->SetGlyph(TGlyph::Add);
  B_Exclui = Make<TSpeedButton>(this, this, "B_Exclui");
  B_Exclui->SetBounds(474, 72, 40, 25);
  B_Exclui->SetHint("Excluir");
  B_Exclui->SetGlyph(TGlyph::Delete);
  Q_ProdutosPadrao.Name = "Q_ProdutosPadrao";
  // EXISTS keeps a product to one line even if the table holds several rows for it. ORDEM is a
  // number, so a code giving 9 sorts before one giving 10, where text order would put 10 first.
  Linhas(Q_ProdutosPadrao.SQL(),
         {"SELECT /*PRG #6575*/ P.SEQUENCIAL_PRODUTO, P.CODIGO_PRODUTO, P.DESCRICAO,",
          "       TO_NUMBER(SUBSTR(ORVEX.SO_NUMERO(P.CODIGO_PRODUTO), 1, 50)) ORDEM",
          "  FROM ORVEX_VEN.PRODUTO P",
          " WHERE EXISTS (SELECT 1 FROM ORVEX_VEN.LIBERACAO_PRECO_PRODUTO PP",
          "                WHERE PP.SEQUENCIAL_PRODUTO = P.SEQUENCIAL_PRODUTO)",
          " ORDER BY ORDEM"});
  DS_ProdutosPadrao.SetDataSet(&Q_ProdutosPadrao);
  // The grid only shows the list: its source does not start edits.
  DS_ProdutosPadrao.AutoEdit = false;
  B_Adiciona->OnClick = [this](TObject* s) { B_AdicionaClick(s); };
  B_Exclui->OnClick = [this](TObject* s) { B_ExcluiClick(s); };
}

TF_LiberacaoPrecoProdutoPadrao::~TF_LiberacaoPrecoProdutoPadrao() {
  FinishDestruction();
  // Cleared only when it points to this instance, so destroying another instance leaves the global
  // pointer intact.
  if (F_LiberacaoPrecoProdutoPadrao == this) F_LiberacaoPrecoProdutoPadrao = nullptr;
}

void TF_LiberacaoPrecoProdutoPadrao::FormShow(TObject* sender) {
  TF_Single_Form5::FormShow(sender);
  // Reopened on every show, so the list picks up changes made since the form was last visible.
  Q_ProdutosPadrao.Close();
  Q_ProdutosPadrao.Open();
}

void TF_LiberacaoPrecoProdutoPadrao::B_AdicionaClick(TObject*) {
  const Variant codigo = F_PesquisaGlobal5->Open(liberacao::kSqlProdutosNaoPadrao, 1, 2, 1, pgWordSearch, "");
  // A null result means nothing was picked: the table and the list stay as they are.
  if (codigo.IsNull()) return;
  db::Query q("Data_Base");
  // INSERT from SELECT turns the picked code into the product's key in one statement; a code that
  // matches no product inserts nothing.
  Linhas(q.SQL(), {"INSERT /*PRG #6575*/ INTO ORVEX_VEN.LIBERACAO_PRECO_PRODUTO",
                   "  (ID_LIBERACAO_PRECO_PRODUTO, SEQUENCIAL_PRODUTO)",
                   "SELECT ORVEX_VEN.SQ_LIBERACAO_PRECO_PRODUTO.NEXTVAL, P.SEQUENCIAL_PRODUTO",
                   "  FROM ORVEX_VEN.PRODUTO P",
                   " WHERE P.CODIGO_PRODUTO = :CODIGO_PRODUTO"});
  q.ParamByName("CODIGO_PRODUTO").SetValue(Variant(codigo.AsString()));
  q.ExecSQL();
  Q_ProdutosPadrao.Close();
  Q_ProdutosPadrao.Open();
}

void TF_LiberacaoPrecoProdutoPadrao::B_ExcluiClick(TObject*) {
  if (MessageDlg("Deseja excluir registro?", MsgDlgType::Confirmation, mbYesNo) != mrYes) return;
  db::Query q("Data_Base");
  // Deletes by product, not by ID_LIBERACAO_PRECO_PRODUTO, so every row of that product goes at
  // once.
  Linhas(q.SQL(), {"DELETE /*PRG #6575*/ FROM ORVEX_VEN.LIBERACAO_PRECO_PRODUTO",
                   " WHERE SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO"});
  q.ParamByName("SEQUENCIAL_PRODUTO").SetValue(Valor(Q_ProdutosPadrao, "SEQUENCIAL_PRODUTO"));
  q.ExecSQL();
  Q_ProdutosPadrao.Close();
  Q_ProdutosPadrao.Open();
}

}  // namespace orvex
