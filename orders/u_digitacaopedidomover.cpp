/*
 * Moves the order selected in the order list to another company, or undoes such a move. vDesfazer
 * picks the path: FormCreate clears it, so it has to be set after that and before FormShow, which
 * fills the labels and prepares the company combo accordingly. Confirming runs either Move, which
 * leaves the work to a database package, or Desfaz, which deletes the copy and reactivates the
 * original itself. Both read the order from the list's current record, so the list must stay open
 * meanwhile.
 */
#include "orders/u_digitacaopedidomover.h"

#include "orders/u_digitacaopedido.h"
#include "platform/base/exception.h"
#include "platform/base/format.h"
#include "platform/db/database.h"
#include "platform/ui/application.h"
#include "platform/ui/dialogs.h"

namespace orvex {

using namespace ui;

TF_DigitacaoPedidoMover* F_DigitacaoPedidoMover = nullptr;

namespace {

// Returns the list's own dataset, so each read sees the record current at that moment, not a copy
// taken when the dialog opened.
db::Query& Pedido() { return F_DigitacaoPedido->MainTable; }
std::string Texto(const char* campo) { return Pedido().FieldByName(campo).AsString(); }

// The labels of the origin group: caption and name of each pair.
struct Rotulo {
  const char* nome;
  const char* texto;
  const char* caption;
};
// The order of the entries must match the two pointer arrays in the constructor, which are walked
// with the same index.
constexpr Rotulo kRotulos[] = {
    {"lbEmpresa", "txtEmpresa", "Empresa"},   {"lbPedido", "txtPedido", "Pedido"},
    {"lbAgente", "txtAgente", "Agente"},      {"lbCliente", "txtCliente", "Cliente"},
    {"lbCategoria", "txtCategoria", "Categoria"}, {"lbTotalPedido", "txtTotalPedido", "Total Pedido"},
};

// Neither starts nor ends a transaction: the caller's block either carries its own COMMIT, as in
// Move, or leaves that to the caller, as in Desfaz.
void Executa(const std::vector<const char*>& linhas,
             const std::vector<std::pair<const char*, Variant>>& valores) {
  db::Query q("Data_Base");
  for (const char* l : linhas) q.SQL().Add(l);
  for (const auto& [nome, valor] : valores) q.ParamByName(nome).SetValue(valor);
  q.ExecSQL();
}

}  // namespace

TF_DigitacaoPedidoMover::TF_DigitacaoPedidoMover(TComponent* owner) : TF_Single_Form5(owner) {
  SetName("F_DigitacaoPedidoMover");
  SetCaption("Mover Pedido");
  BorderStyle = TFormBorderStyle::bsDialog;
  SetClientSize(460, 250);
  ToolButton1 = MakeSeparator(this, ToolBar1, "ToolButton1", true);
  B_Confirmar = MakeToolButton(this, ToolBar1, "B_Confirmar", "&Confirmar", "Confirmar", TGlyph::Ok);

  gbOrigem = Make<TGroupBox>(this, this, "gbOrigem");
  gbOrigem->SetCaption("Pedido Origem");
  gbOrigem->SetBounds(8, 56, 444, 136);
  TLabel** rotulos[] = {&lbEmpresa, &lbPedido, &lbAgente, &lbCliente, &lbCategoria, &lbTotalPedido};
  TLabel** textos[] = {&txtEmpresa, &txtPedido, &txtAgente, &txtCliente, &txtCategoria, &txtTotalPedido};
  for (size_t i = 0; i < std::size(kRotulos); ++i) {
    // Rows are 18 apart: the sixth starts at 20 + 5 * 18 = 110 and ends at 126, inside the group's
    // height of 136. A seventh would end at 144 and need a taller group.
    const int top = 20 + static_cast<int>(i) * 18;
    *rotulos[i] = Make<TLabel>(this, gbOrigem, kRotulos[i].nome);
    (*rotulos[i])->SetCaption(kRotulos[i].caption);
    (*rotulos[i])->SetBounds(10, top, 90, 16);
    *textos[i] = Make<TLabel>(this, gbOrigem, kRotulos[i].texto);
    (*textos[i])->SetBounds(104, top, 330, 16);
  }
  lbEmpresaDestino = Make<TLabel>(this, this, "lbEmpresaDestino");
  lbEmpresaDestino->SetCaption("Empresa Destino");
  lbEmpresaDestino->SetBounds(8, 198, 120, 16);
  ComboEmpresa = Make<TDBLookupComboBox>(this, this, "ComboEmpresa");
  ComboEmpresa->SetBounds(8, 216, 444, 23);
  ComboEmpresa->KeyField = "CODIGO_EMPRESA";
  ComboEmpresa->ListField = "RAZAO_SOCIAL";
  ComboEmpresa->SetListSource(&DS_Empresa);
  lbEmpresaDestino->FocusControl = ComboEmpresa;

  // The company code is shown in front of the name: TO_CHAR with '09' keeps a blank for the sign,
  // so code 1 reads "( 01) " and then the name. Sorting by this text follows the code, as the
  // leading zero puts 02 before 10. The order's own company is left out, since it cannot be the
  // destination.
  Q_Empresa.Name = "Q_Empresa";
  for (const char* l : {"SELECT /*PRG# 0263*/ CODIGO_EMPRESA,",
                        "       '(' || TO_CHAR(CODIGO_EMPRESA, '09') || ') ' || RAZAO_SOCIAL RAZAO_SOCIAL",
                        "  FROM ORVEX_FIS.EMPRESA",
                        " WHERE CODIGO_EMPRESA IN (SELECT CODIGO_EMPRESA FROM ORVEX.EMPRESAS_PERMITIDAS)",
                        "   AND CODIGO_EMPRESA <> :CODIGO_EMPRESA_ORIGEM",
                        " ORDER BY 2"})
    Q_Empresa.SQL().Add(l);
  DS_Empresa.SetDataSet(&Q_Empresa);

  B_Confirmar->OnClick = [this](TObject* s) { B_ConfirmarClick(s); };
}

TF_DigitacaoPedidoMover::~TF_DigitacaoPedidoMover() {
  FinishDestruction();
  if (F_DigitacaoPedidoMover == this) F_DigitacaoPedidoMover = nullptr;
}

void TF_DigitacaoPedidoMover::FormCreate(TObject* sender) {
  TF_Single_Form5::FormCreate(sender);
  vDesfazer = false;
}

void TF_DigitacaoPedidoMover::FormShow(TObject* sender) {
  TF_Single_Form5::FormShow(sender);
  ToolButton1->SetLeft(0);
  B_Confirmar->SetLeft(ToolButton1->Left() + ToolButton1->Width());
  B_Sair->SetLeft(B_Confirmar->Left() + B_Confirmar->Width());

  // The name comes from the list form's Q_Empresa, because this dialog's query of the same name
  // excludes the order's own company.
  txtEmpresa->SetCaption(Texto("CODIGO_EMPRESA") + " - " +
                         F_DigitacaoPedido->Q_Empresa.FieldByName("RAZAO_SOCIAL").AsString());
  txtPedido->SetCaption(Texto("NUMERO_PEDIDO"));
  txtAgente->SetCaption(Texto("CODIGO_ENTIDADE_REPRESENTANTE") + " - " + Texto("NOME_FANTASIA_REPRESENTANTE"));
  txtCliente->SetCaption(Texto("CODIGO_ENTIDADE_CLIENTE") + " - " + Texto("NOME_FANTASIA_CLIENTE"));
  txtCategoria->SetCaption(Texto("SEQUENCIAL_CATEGORIA_PEDIDO") + " - " + Texto("DESCRICAO_CATEGORIA"));
  txtTotalPedido->SetCaption(FormatFloat(",0.00", Pedido().FieldByName("VALOR_TOTAL_GRID").AsFloat()));

  Q_Empresa.Close();
  Q_Empresa.ParamByName("CODIGO_EMPRESA_ORIGEM").SetValue(Pedido().FieldByName("CODIGO_EMPRESA").Value());
  Q_Empresa.Open();
  const Variant movido = Pedido().FieldByName("CODIGO_EMPRESA_MOVIDO").Value();
  // When undoing, the destination is not a choice: the combo is locked on the company recorded in
  // CODIGO_EMPRESA_MOVIDO, to which the order goes back.
  if (vDesfazer && !movido.IsNullOrEmpty()) {
    ComboEmpresa->SetKeyValue(movido);
    ComboEmpresa->SetEnabled(false);
  } else {
    Q_Empresa.First();
    // Preselects the first permitted company. With none, the key becomes 0, the value that Move
    // takes as having no destination.
    ComboEmpresa->SetKeyValue(Q_Empresa.IsEmpty() ? Variant(0) : Q_Empresa.FieldByName("CODIGO_EMPRESA").Value());
    ComboEmpresa->SetEnabled(true);
  }
}

void TF_DigitacaoPedidoMover::B_ConfirmarClick(TObject*) {
  if (vDesfazer) Desfaz();
  else Move();
}

void TF_DigitacaoPedidoMover::Move() {
  const Variant destino = ComboEmpresa->KeyValue();
  // No other company permitted: nowhere to move to.
  if (destino.IsNullOrEmpty() || destino.AsFloat() == 0) {
    MessageDlg("Atenção! Não há outra empresa permitida para onde mover o pedido. Verifique!", MsgDlgType::Warning,
               mbOK);
    Abort();
  }
  if (MessageDlg("O Pedido " + Texto("NUMERO_PEDIDO") + " será cancelado na Empresa " + Texto("CODIGO_EMPRESA") +
                     " e será movido para a Empresa " + destino.AsString() + ". Confirma a operação?",
                 MsgDlgType::Confirmation, mbYesNo) != mrYes)
    return;
  // The package call and its COMMIT share one block, so an error in the call skips the COMMIT. It
  // also skips Close, and the dialog stays open.
  Executa({" BEGIN ",
           "   ORVEX_VEN.PKG_PEDIDO.MOVER_PEDIDO_EMPRESA(:SEQUENCIAL_PEDIDO_ORIGEM, :CODIGO_EMPRESA_DESTINO); ",
           "   COMMIT;  ", " END;       "},
          {{"SEQUENCIAL_PEDIDO_ORIGEM", Pedido().FieldByName("SEQUENCIAL_PEDIDO").Value()},
           {"CODIGO_EMPRESA_DESTINO", destino}});
  Close();
}

// Undoes a move in two stages: the checks come first and leave through Abort before anything is
// deleted, then four statements run under one commit. The current record is the copy, in the
// destination company; the original is found through CODIGO_EMPRESA_MOVIDO.
void TF_DigitacaoPedidoMover::Desfaz() {
  const std::string numero = Texto("NUMERO_PEDIDO");
  if (MessageDlg("O Pedido " + numero + " será excluído na Empresa " + Texto("CODIGO_EMPRESA") +
                     " e será reativado para a Empresa " + ComboEmpresa->KeyValue().AsString() +
                     ". Confirma a operação?",
                 MsgDlgType::Confirmation, mbYesNo) != mrYes)
    return;
  // A value above 0 means that the copy is on a load, and it has to be taken off before it can be
  // deleted; null or 0 lets the undo go on.
  if (Pedido().FieldByName("SEQUENCIAL_ROMANEIO").AsFloat() > 0) {
    MessageDlg("Atenção! O pedido " + numero + " está adicionado ao Romaneio " + Texto("SEQUENCIAL_ROMANEIO") +
                   ". Para que seja possível desfazer a transferência de empresa, remova o pedido da carga.",
               MsgDlgType::Warning, mbOK);
    Abort();
  }
  const Variant sequencial = Pedido().FieldByName("SEQUENCIAL_PEDIDO").Value();
  // The copy is deleted with its items: an invoiced copy would leave its
  // invoice without an order.
  {
    db::Query q("Data_Base");
    for (const char* l : {"SELECT /*PRG# 0263*/ P.SITUACAO,",
                          "       (SELECT COUNT(*) FROM ORVEX_MAT.NOTA_SAIDA N",
                          "         WHERE N.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO",
                          "           AND NVL(N.SITUACAO, 'A') <> 'C') NOTAS",
                          "  FROM ORVEX_VEN.PEDIDO P",
                          " WHERE P.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO"})
      q.SQL().Add(l);
    q.ParamByName("SEQUENCIAL_PEDIDO").SetValue(sequencial);
    q.Open();
    // Either sign of invoicing is enough to refuse. An invoice with a null status counts as active
    // through NVL, so one cancelled and one without status give NOTAS = 1 and stop the undo, while
    // cancelled ones alone give 0.
    if (q.FieldByName("SITUACAO").AsString() == "F" || q.FieldByName("NOTAS").AsInteger() > 0) {
      MessageDlg("Atenção! O pedido " + numero + " já foi faturado na Empresa " + Texto("CODIGO_EMPRESA") +
                     ". Para que seja possível desfazer a transferência de empresa, cancele a(s) nota(s) do pedido.",
                 MsgDlgType::Warning, mbOK);
      Abort();
    }
  }
  db::Database& banco = Pedido().GetDatabase();
  try {
    // A transaction already open on the list's database is joined, and the commit or rollback
    // below then ends it as well.
    if (!banco.InTransaction()) banco.StartTransaction();
    const std::pair<const char*, Variant> chave{"SEQUENCIAL_PEDIDO", sequencial};
    // The item and integration rows go before the order row they refer to. None of these blocks
    // has a COMMIT, so that a later failure can still roll back the earlier deletes.
    Executa({"BEGIN", "  DELETE FROM ORVEX_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO;", "END;"},
            {chave});
    Executa({"BEGIN", "  DELETE FROM ORVEX_VEN.PEDIDO_INTEGRACAO WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO;",
             "END;"},
            {chave});
    Executa({"BEGIN", "  DELETE FROM ORVEX_VEN.PEDIDO",
             "   WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO AND CODIGO_EMPRESA = :CODIGO_EMPRESA;", "END;"},
            {chave, {"CODIGO_EMPRESA", Pedido().FieldByName("CODIGO_EMPRESA").Value()}});
    // The original has no key at hand here, so it is found by its company and by the number it
    // shares with the copy. It gets back the status kept in SITUACAO_MOVIDO and loses its
    // cancellation date and reason. These values can still be read after the deletes, because they
    // come from the list's loaded record.
    Executa({"BEGIN", "  UPDATE ORVEX_VEN.PEDIDO", "     SET SITUACAO = :SITUACAO_MOVIDO,",
             "         DATA_CANCELAMENTO = NULL,", "         SEQUENCIAL_MOTIVO_CANCELAMENTO = NULL",
             "   WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA_MOVIDO", "     AND NUMERO_PEDIDO = :NUMERO_PEDIDO;", "END;"},
            {{"SITUACAO_MOVIDO", Pedido().FieldByName("SITUACAO_MOVIDO").Value()},
             {"CODIGO_EMPRESA_MOVIDO", Pedido().FieldByName("CODIGO_EMPRESA_MOVIDO").Value()},
             {"NUMERO_PEDIDO", Variant(numero)}});
    Close();
    if (banco.InTransaction()) banco.Commit();
  } catch (const std::exception& e) {
    // The rollback comes before the message, so the transaction is not held open while the user
    // reads it.
    if (banco.InTransaction()) banco.Rollback();
    MessageDlg(MessageOf(e), MsgDlgType::Error, mbOK);
  }
}

}  // namespace orvex
