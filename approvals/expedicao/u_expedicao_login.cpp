/*
 * Asks for a user and password again and proves the pair by opening a connection of the dialog's
 * own. FormShow fills in the connected user and puts the cursor in the password; leaving that
 * field filled presses OK. B_OKClick tries the connection first, then PodeLiberar, and sets
 * Conectou when both succeed. The caller reads Conectou after the modal call and before freeing
 * the form.
 */
#include "approvals/expedicao/u_expedicao_login.h"

#include "core/u_orvex_db.h"
#include "forms/login_confirmacao.h"
#include "platform/base/text.h"
#include "platform/db/query.h"
#include "platform/ui/dialogs.h"

namespace orvex {

using namespace ui;

TF_ExpedicaoLogin::TF_ExpedicaoLogin(TComponent* owner) : TFilter(owner) {
  SetName("F_ExpedicaoLogin");
  SetCaption("Login");
  SetClientSize(340, 170);
  std::tie(Image1, Label1, Label2, Label3, Usuario, Senha) = MontaCamposLogin(this, "&Usuário", "&Senha");
  // Known to no one by name: a connection only to prove the password.
  Database_Login.SetDriverName("");

  OnShow = [this](TObject* s) { FormShow(s); };
  Usuario->OnExit = [this](TObject* s) { UsuarioExit(s); };
  Senha->OnExit = [this](TObject* s) { SenhaExit(s); };
  for (TEdit* e : {Usuario, Senha})
    e->OnKeyDown = [this](TObject* s, uint16_t& k, TShiftState sh) { EditKeyDown(s, k, sh); };
}

TF_ExpedicaoLogin::~TF_ExpedicaoLogin() {
  FinishDestruction();
  Database_Login.Close();
}

void TF_ExpedicaoLogin::FormShow(TObject*) {
  Usuario->SetText(RetornaUsuario());
  SetActiveControl(Senha);
  Conectou = false;
}

// PodeLiberar's query compares USERNAME exactly, so a name typed in lower case is raised here
// first.
void TF_ExpedicaoLogin::UsuarioExit(TObject*) { Usuario->SetText(UpperCase(Usuario->Text())); }

void TF_ExpedicaoLogin::SenhaExit(TObject*) {
  if (!Senha->Text().empty()) B_OK->Click();
}

void TF_ExpedicaoLogin::EditKeyDown(TObject*, uint16_t& key, TShiftState) {
  if (key == VK_ESCAPE) {
    key = 0;
    B_Cancela->Click();
  }
}

// The connected user passes without a query, compared after trimming and ignoring case: " ana "
// matches "ANA". Another user needs a row with the flag equal to 1; no row, null or 0 refuses.
bool TF_ExpedicaoLogin::PodeLiberar(const std::string& usuario) {
  if (SameText(Trim(usuario), Trim(RetornaUsuario()))) return true;
  db::Query q("Data_Base");
  q.SQL().Add("SELECT LIBERA_PEDIDO_SEM_SINTEGRA FROM ORVEX_RH.FUNCIONARIO");
  q.SQL().Add(" WHERE USERNAME = :USUARIO");
  q.ParamByName("USUARIO").SetAsString(Trim(usuario));
  q.Open();
  return !q.IsEmpty() && !q.Fields(0).IsNull() && q.Fields(0).AsInteger() == 1;
}

void TF_ExpedicaoLogin::B_OKClick(TObject* sender) {
  // Leaving the password field presses OK too; one attempt at a time.
  if (confirmando_) return;
  confirmando_ = true;
  // Clears the flag on each way out, exceptions included, so a refused attempt can be repeated.
  struct Fim {
    bool& flag;
    ~Fim() { flag = false; }
  } fim{confirmando_};

  const db::Database* shared = db::Database::Find("Data_Base");
  // Without the shared connection no attempt is made and the pair counts as unproved.
  const bool provado =
      shared && ConectaComoUsuario(Database_Login, *shared, Usuario->Text(), Senha->Text());
  if (provado && PodeLiberar(Usuario->Text())) {
    Conectou = true;
    Current_User = RetornaUsuario();
    Codigo_User = RetornaCodigoUsuario();
    TFilter::B_OKClick(sender);
    return;
  }
  Database_Login.Close();
  Conectou = false;
  Current_User.clear();
  if (provado)
    MessageDlg("Usuário sem permissão para Liberar Romaneio", MsgDlgType::Warning, mbOK);
  else
    MessageBox("Senha e usuário não combinam !", "Login", MB_ICONERROR | MB_OK);
  SetActiveControl(Senha);
}

void TF_ExpedicaoLogin::B_CancelaClick(TObject* sender) {
  Conectou = false;
  TFilter::B_CancelaClick(sender);
}

}  // namespace orvex
