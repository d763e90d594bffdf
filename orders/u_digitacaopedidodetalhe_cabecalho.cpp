// The detail form's part of the header rules: whether the tax-authority
// consult applies, its state in the SEFAZ box and the enabling of an order
// the consult could not answer for, the reserved invoice number panel, and
// the return-invoice panel.
#include "core/u_orvex_db.h"
#include "forms/login_confirmacao.h"
#include "forms/pesquisaglobal.h"
#include "orders/u_digitacaopedido.h"
#include "orders/u_digitacaopedidodetalhe.h"
#include "orders/campos_dataset.h"
#include "orders/u_motivosintegra.h"
#include "platform/base/exception.h"
#include "platform/base/text.h"
#include "platform/ui/application.h"
#include "platform/ui/dialogs.h"

namespace orvex {

using namespace ui;

namespace {

using campos::Valor;
using campos::Nulo;
using campos::Num;
using campos::Txt;


// The qualifying return invoices: open ('F' invoiced and 'C' cancelled are
// not) and of a category that asks for an occurrence bulletin.
constexpr const char* kNotaDevolucao =
    " FROM ORVEX_MAT.NOTA_ENTRADA T, ORVEX_MAT.CATEGORIA_NOTA_ENTRADA CAT, ORVEX_FIN.CLIENTE C"
    " WHERE CAT.SEQUENCIAL_CATEGORIA_ENTRADA = T.SEQUENCIAL_CATEGORIA_ENTRADA"
    "   AND NVL(CAT.SOLICITAR_BOLETIM_OCORRENCIA, 0) = 1"
    "   AND NVL(T.SITUACAO, ' ') NOT IN ('F', 'C')"
    "   AND C.CODIGO_CLIENTE(+) = T.CODIGO_CLIENTE";

}  // namespace

// Called once from the constructor. The panels, gbConsultaSefaz and btnHabilitaPedido must already
// exist, because they serve as parents or are moved here.
void TF_DigitacaoPedidoDetalhe::CriaControlesCabecalho() {
  txtSituacaoConsultaSefaz = Make<TLabel>(this, gbConsultaSefaz, "txtSituacaoConsultaSefaz");
  txtSituacaoConsultaSefaz->SetBounds(8, 18, 230, 16);
  // The button moves into the SEFAZ box beside the state text: the label spans 8 to 238 and the
  // button starts at 244, so a wider label would run under it.
  btnHabilitaPedido->SetParent(gbConsultaSefaz);
  btnHabilitaPedido->SetBounds(244, 12, 120, 25);
  tabRemessaContaOrdemPanelSituacaoSEFAZ->SetCaption("NÃO HABILITADO - VENDA BLOQUEADA!");
  tabRemessaContaOrdemPanelSituacaoSEFAZ->SetAlign(alTop);
  tabRemessaContaOrdemPanelSituacaoSEFAZ->SetVisible(false);

  lbNumeroReservado = Make<TLabel>(this, pnlNumeroReservado, "lbNumeroReservado");
  lbNumeroReservado->SetCaption("Número Nota  Fiscal");
  lbNumeroReservado->SetBounds(8, 6, 100, 13);
  dbtnumres = Make<TDBEdit>(this, pnlNumeroReservado, "dbtnumres");
  dbtnumres->SetDataField("NUMERO_RESERVADO_NOTA");
  dbtnumres->SetBounds(110, 2, 80, 21);
  lbSerieReservado = Make<TLabel>(this, pnlNumeroReservado, "lbSerieReservado");
  lbSerieReservado->SetCaption("Série");
  lbSerieReservado->SetBounds(200, 6, 30, 13);
  dbEdtSerieRes = Make<TDBEdit>(this, pnlNumeroReservado, "dbEdtSerieRes");
  dbEdtSerieRes->SetDataField("SERIE_RESERVADO_NOTA");
  dbEdtSerieRes->SetBounds(236, 2, 40, 21);

  // A panel paints its own caption, which would show behind the edit and the text placed on it.
  pnlNotaDevolucao->SetCaption("");
  pnlNotaDevolucao->SetVisible(false);
  lbNotaDevolucao = Make<TLabel>(this, pnlNotaDevolucao, "lbNotaDevolucao");
  lbNotaDevolucao->SetCaption("Chave Nota Devolução");
  lbNotaDevolucao->SetBounds(8, 6, 110, 13);
  DBNotaDevolucao = Make<TDBEdit>(this, pnlNotaDevolucao, "DBNotaDevolucao");
  DBNotaDevolucao->SetDataField("NOTA_DEVOLUCAO");
  DBNotaDevolucao->SetBounds(120, 2, 80, 21);
  b_nota_dev = Make<TSpeedButton>(this, pnlNotaDevolucao, "b_nota_dev");
  b_nota_dev->SetGlyph(TGlyph::Search);
  b_nota_dev->SetBounds(202, 2, 22, 21);
  DBtDev = Make<TDBText>(this, pnlNotaDevolucao, "DBtDev");
  DBtDev->SetDataField("DESC_ENTRADA_DEV");
  DBtDev->SetBounds(230, 6, 300, 13);


  // The header's data source belongs to the list form. Without that form the four controls stay
  // unbound instead of dereferencing a null pointer.
  if (F_DigitacaoPedido)
    for (TDataAwareControl* c : std::initializer_list<TDataAwareControl*>{dbtnumres, dbEdtSerieRes, DBNotaDevolucao,
                                                                          DBtDev})
      c->SetDataSource(&F_DigitacaoPedido->DS_MainTable);

  // The lambdas go through the virtual handlers, so an override in a derived form is the one that
  // runs.
  btnHabilitaPedido->OnClick = [this](TObject* s) { btnHabilitaPedidoClick(s); };
  DBNotaDevolucao->OnKeyDown = [this](TObject* s, uint16_t& k, TShiftState sh) { DBNotaDevolucaoKeyDown(s, k, sh); };
  DBNotaDevolucao->OnExit = [this](TObject* s) { DBNotaDevolucaoExit(s); };
  b_nota_dev->OnClick = [this](TObject* s) { b_nota_devClick(s); };
}

// ------------------------------------------------- the consult at SEFAZ

bool TF_DigitacaoPedidoDetalhe::ativaConsultaSEFAZ(double categoriaPedido) {
  db::Query& cab = Cabecalho();
  // The company and customer test comes first and can rule the consult out alone, which spares the
  // category query below.
  if (!DeveConsultarSefaz("PEDIDO", Num(cab, "CODIGO_EMPRESA"), Num(cab, "ID_ENTIDADE_CLIENTE"))) return false;
  // With no category to look up (0), the company and customer test alone decides, and the consult
  // applies.
  if (categoriaPedido == 0) return true;
  db::Query q("Data_Base");
  for (const char* l : {"SELECT /*PRG#270*/ NVL(CONSULTA_SIT_CLIENTE_SEFAZ, 1) CONSULTA",
                        "  FROM ORVEX_VEN.CATEGORIA_PEDIDO",
                        " WHERE SEQUENCIAL_CATEGORIA_PEDIDO = :SEQUENCIAL_CATEGORIA_PEDIDO"})
    q.SQL().Add(l);
  q.ParamByName("SEQUENCIAL_CATEGORIA_PEDIDO").SetValue(Variant(categoriaPedido));
  q.Open();
  // A category whose flag is null counts as 1 through the NVL and keeps the consult on, while a
  // category that has no row turns it off.
  return !q.IsEmpty() && q.Fields(0).AsInteger() == 1;
}

// Turns the SITUACAO_SINTEGRA code into the text of the SEFAZ box. Any code other than F, H or B,
// the empty one included, reads as a consult that gave no answer.
void TF_DigitacaoPedidoDetalhe::MostraSituacaoSefaz(const std::string& situacao) {
  const char* texto = situacao == "F"   ? "HABILITADO PELO USUÁRIO"
                      : situacao == "H" ? "HABILITADO"
                      : situacao == "B" ? "NÃO HABILITADO - VENDA BLOQUEADA!"
                                        : "Não foi possível consultar...";
  txtSituacaoConsultaSefaz->SetCaption(texto);
  // Only the exact code N opens the button. An empty code shows the same text as N but leaves the
  // button disabled.
  btnHabilitaPedido->SetEnabled(situacao == "N");
}

// Enabling by hand takes four steps: the order has no settled state, the current user holds the
// right, a second login is confirmed by someone who also holds it, and a reason is given. Only
// then is F written to the header, the occurrence recorded and the order saved.
void TF_DigitacaoPedidoDetalhe::btnHabilitaPedidoClick(TObject*) {
  db::Query& cab = Cabecalho();
  std::string situacao = Txt(cab, "SITUACAO_SINTEGRA");
  // B, H and F are settled answers and cannot be overridden here. The message quotes the label, so
  // the label must already show the state of this order.
  if (situacao == "B" || situacao == "H" || situacao == "F") {
    MessageDlg("Não é possivel Habilitar o pedido por que o pedido esta com a situação: " +
                   txtSituacaoConsultaSefaz->Caption(),
               MsgDlgType::Warning, mbOK);
    return;
  }
  // The flag is compared as the text 1. A null flag becomes 0 through the NVL, so it refuses.
  auto temPermissao = [](const std::string& usuario) {
    return RetornaCampo("ORVEX_RH.FUNCIONARIO", "NVL(LIBERA_PEDIDO_SEM_SINTEGRA, 0)", "USERNAME", "",
                        Variant(Trim(usuario)))
               .AsString() == "1";
  };
  // Abort raises a silent exception, so a call to this lambda does not return and the code after
  // it needs no else branch.
  auto semPermissao = [] {
    MessageDlg("Usuário sem permissão para Habilitar o Pedido", MsgDlgType::Warning, mbOK);
    Abort();
  };
  if (!temPermissao(RetornaUsuario())) semPermissao();
  F_Login_Confirmacao = new TF_Login_Confirmacao(this);
  // Releases the login form and clears its global pointer on each way out: the early return, the
  // Abort of a refused right, or the normal end. It therefore also outlives the reason dialog.
  struct Libera {
    ~Libera() { FreeAndNil(F_Login_Confirmacao); }
  } libera;
  F_Login_Confirmacao->AfterConstruction();
  F_Login_Confirmacao->ShowModal();
  // A cancelled or failed login ends here without a message and with the header untouched.
  if (!F_Login_Confirmacao->conectou) return;
  // The one who confirms must hold the right too, not only a login.
  if (!temPermissao(F_Login_Confirmacao->current_user)) semPermissao();
  try {
    auto* motivo = new TF_MotivoSintegra(&Application());
    F_MotivoSintegra = motivo;
    motivo->AfterConstruction();
    try {
      motivo->ShowModal();
      if (motivo->ok) {
        txtSituacaoConsultaSefaz->SetCaption("HABILITADO PELO USUÁRIO");
        // A field can be written only in edit or insert state, and a new order must stay in
        // insert.
        if (cab.State() != db::dsEdit && cab.State() != db::dsInsert) cab.Edit();
        // Set before Grava below, so that the save carries the new state with the rest of the
        // header.
        cab.FieldByName("SITUACAO_SINTEGRA").SetAsString("F");
        GravaOcorrenciaLiberacaoSefaz(motivo->Memo1->Text(), Num(cab, "CODIGO_CLIENTE"));
        btnHabilitaPedido->SetEnabled(false);
      }
    } catch (...) {
      // The reason form is freed here before the exception goes on to the outer handler, which
      // swallows it.
      ui::Free(motivo);
      throw;
    }
    ui::Free(motivo);
    Grava();
    // The save can leave the header out of edit state, so it is reopened for the clerk to go on
    // working.
    if (cab.State() != db::dsEdit) cab.Edit();
  } catch (...) {
    // A refused or failed save leaves the order as it is, silently.
  }
}

// The key comes from the sequence, and SYSDATE and USER are evaluated by the database, so date and
// author are those of the session and not values passed in.
void TF_DigitacaoPedidoDetalhe::GravaOcorrenciaLiberacaoSefaz(const std::string& historico, double codigoCliente) {
  db::Query q("Data_Base");
  for (const char* l : {"INSERT /*PRG#270*/ INTO ORVEX_FIN.OCORRENCIA_CLIENTE",
                        "  (SEQUENCIAL_OCORRENCIA_CLIENTE, CODIGO_CLIENTE, DATA, TIPO_CONSULTA, TIPO_OCORRENCIA,",
                        "   HISTORICO, DATA_CRIACAO, USUARIO)",
                        "VALUES (ORVEX_FIN.SQ_OCORRENCIA_CLIENTE.NEXTVAL, :CODIGO_CLIENTE, SYSDATE, 'O', 0,",
                        "        :HISTORICO, SYSDATE, USER)"})
    q.SQL().Add(l);
  q.ParamByName("CODIGO_CLIENTE").SetValue(Variant(codigoCliente));
  // Bound as a parameter, so quotes in the typed reason cannot break the statement.
  q.ParamByName("HISTORICO").SetAsString(historico);
  q.ExecSQL();
}

// -------------------------------------------------- reserved invoice number

void TF_DigitacaoPedidoDetalhe::ConfiguraNumeroReservado() {
  // For any other country the panel keeps the visibility it had.
  if (Num(RetornaConfiguracao("CODIGO_PAIS_EMPRESA")) != 5860) return;
  Variant usa = RetornaCampo("ORVEX_VEN.CATEGORIA_PEDIDO", "NVL(UTILIZA_NUMERACAO_NF_RESERVADA, 0)",
                             "SEQUENCIAL_CATEGORIA_PEDIDO", "", Valor(Cabecalho(), "SEQUENCIAL_CATEGORIA_PEDIDO"));
  // A null flag becomes 0 in the lookup and hides the panel.
  pnlNumeroReservado->SetVisible(Num(usa) == 1);
}

// ------------------------------------------------------------ return invoice

void TF_DigitacaoPedidoDetalhe::DBNotaDevolucaoKeyDown(TObject*, uint16_t& key, TShiftState) {
  if (key == VK_F3 && b_nota_dev->Enabled()) b_nota_dev->Click();
}

void TF_DigitacaoPedidoDetalhe::b_nota_devClick(TObject*) {
  // A speed button takes no focus, so the edit receives it here. Leaving the edit later runs
  // DBNotaDevolucaoExit.
  if (DBNotaDevolucao->CanFocus()) DBNotaDevolucao->SetFocus();
  db::Query& cab = Cabecalho();
  if (!F_PesquisaGlobal5) return;
  // The company is a number of the header, written as such.
  std::string sql =
      std::string("SELECT /*PRG#270*/ T.SEQUENCIAL_NOTA_ENTRADA \"Chave\", T.ESPECIE \"Espécie\", T.SERIE \"Série\","
                  " T.NOTA_ENTRADA \"Documento\", T.DATA_EMISSAO \"Data Emissão\", T.DATA_ENTRADA \"Data Entrada\","
                  " T.CODIGO_CLIENTE \"Código Cliente\", C.RAZAO_SOCIAL \"Razão Social\", C.CGC \"CNPJ\"") +
      kNotaDevolucao + "   AND T.CODIGO_EMPRESA = " +
      std::to_string(static_cast<long long>(Num(cab, "CODIGO_EMPRESA"))) + " ORDER BY T.DATA_ENTRADA DESC";
  Variant escolhida = F_PesquisaGlobal5->Open(sql, 1, 4, 3, pgWordSearch, "");
  // Nothing chosen: the header keeps the invoice it had.
  if (escolhida.IsNull()) return;
  cab.FieldByName("NOTA_DEVOLUCAO").SetValue(escolhida);
  // Setting the field fires no exit event, so the check is called directly. The search lists
  // invoices of every customer of the company, and this call refuses one that is not the order
  // customer's.
  DBNotaDevolucaoExit(DBNotaDevolucao);
}

void TF_DigitacaoPedidoDetalhe::DBNotaDevolucaoExit(TObject*) {
  db::Query& cab = Cabecalho();
  // An order without a return invoice is not checked. NotaDevolucao_Ok starts true, so such an
  // order is not held back.
  if (Num(cab, "NOTA_DEVOLUCAO") == 0 || (cab.State() != db::dsEdit && cab.State() != db::dsInsert)) return;
  db::Query q("Data_Base");
  // Shares its conditions with the search through kNotaDevolucao, so both agree on which invoices
  // are open. A change to the rule belongs in that constant.
  q.SQL().Add(std::string("SELECT /*PRG#270*/ T.NOTA_ENTRADA, 'Nota: ' || TO_CHAR(T.NOTA_ENTRADA) || ' Série: ' || "
                          "T.SERIE DESC_ENTRADA_DEV") +
              kNotaDevolucao);
  // The open question of whose invoice it is is settled as the refusal
  // says: it must be the order customer's.
  q.SQL().Add("   AND T.SEQUENCIAL_NOTA_ENTRADA = :NOTA_DEVOLUCAO");
  q.SQL().Add("   AND T.CODIGO_CLIENTE = :CODIGO_CLIENTE");
  q.ParamByName("NOTA_DEVOLUCAO").SetValue(Valor(cab, "NOTA_DEVOLUCAO"));
  q.ParamByName("CODIGO_CLIENTE").SetValue(Valor(cab, "CODIGO_CLIENTE"));
  q.Open();
  if (q.IsEmpty()) {
    // The mark is cleared before the message because Abort leaves the method by exception.
    NotaDevolucao_Ok = false;
    MessageDlg("Atenção! Nota de Devolução não está aberta ou não pertence ao cliente informado neste pedido! Por "
               "favor Verifique!",
               MsgDlgType::Error, mbOK);
    Abort();
  }
  // FindField gives null where FieldByName would raise, so a header query without these display
  // fields is accepted.
  if (db::Field* f = cab.FindField("DESC_ENTRADA_DEV")) f->SetValue(q.FieldByName("DESC_ENTRADA_DEV").Value());
  if (db::Field* f = cab.FindField("nro_nota_Dev")) f->SetAsString(q.FieldByName("NOTA_ENTRADA").AsString());
  NotaDevolucao_Ok = true;
  // When the invoice was the last thing pending on a new order, the first item opens at once. An
  // order in edit state does not get this step.
  if (cab.State() == db::dsInsert && Agente_OK && Cliente_OK && Categoria_OK && DataEntrega_OK && TabelaPreco_OK &&
      CondicaoPagamento_OK && EspeciePagamento_OK && NotaDevolucao_Ok && QuantidadePrevista_OK)
    B_Adiciona->Click();
}

}  // namespace orvex
