/*
 * Asks for a user name and password and proves them by opening a second database connection with
 * them. B_OKClick hands the typed values to ConectaComoUsuario, which borrows the shared
 * connection's settings, and leaves the outcome in conectou and current_user for the caller. The
 * second connection is closed when the form closes. MontaCamposLogin lays out the fields, and
 * permiteClienteDevRomaneio looks up a permission of the user typed in the dialog.
 */
#include "forms/login_confirmacao.h"

#include "core/u_orvex_db.h"
#include "platform/base/text.h"
#include "platform/ui/application.h"
#include "platform/ui/dialogs.h"

namespace orvex {

using namespace ui;

TF_Login_Confirmacao* F_Login_Confirmacao = nullptr;

TF_Login_Confirmacao::TF_Login_Confirmacao(TComponent* owner) : TFilter(owner) {
  SetName("F_Login_Confirmacao");
  SetCaption("Login");
  SetClientSize(340, 170);
  // The tuple is unpacked by position, so this order must match the return statement of
  // MontaCamposLogin.
  std::tie(Image1, Label1, Label2, Label3, Usuario, Senha) = MontaCamposLogin(this, "Usuário", "Senha");
  PopupMenu1 = new TPopupMenu(this);
  PopupMenu1->SetName("PopupMenu1");
  Ok1 = NewMenuItem(this, PopupMenu1->Items(), "Ok1", "Ok", "Enter");
  Cancel1 = NewMenuItem(this, PopupMenu1->Items(), "Cancel1", "Cancel", "Esc");
  PopupMenu = PopupMenu1;

  Query1.Name = "Query1";
  Query1.SQL().Add("SELECT /*PRG #4760*/ * FROM DUAL");
  // Not registered under a name of its own: nothing else reaches it.
  Database_Login.SetDriverName("");

  OnActivate = [this](TObject* s) { FormActivate(s); };
  OnShow = [this](TObject* s) { FormShow(s); };
  OnClose = [this](TObject* s, TCloseAction& a) { FormClose(s, a); };
  OnKeyPress = [this](TObject* s, TChar& k) { FormKeyPress(s, k); };
  Usuario->OnExit = [this](TObject* s) { UsuarioExit(s); };
  Usuario->OnKeyDown = [this](TObject* s, uint16_t& k, TShiftState sh) { UsuarioKeyDown(s, k, sh); };
  Senha->OnKeyDown = [this](TObject* s, uint16_t& k, TShiftState sh) { SenhaKeyDown(s, k, sh); };
  B_OK->OnClick = [this](TObject* s) { B_OKClick(s); };
  B_Cancela->OnClick = [this](TObject* s) { B_CancelaClick(s); };
  Cancel1->OnClick = [this](TObject* s) { BitBtn2Click(s); };
  SetActiveControl(Usuario);
}

TF_Login_Confirmacao::~TF_Login_Confirmacao() {
  FinishDestruction();
  // Closed here as well as in FormClose, which covers a dialog that is freed without having been
  // closed.
  Database_Login.Close();
}

void TF_Login_Confirmacao::FormShow(TObject*) { Query1.Open(); }

// Runs on each activation, so a name typed earlier is replaced by the current user's when the form
// becomes active again.
void TF_Login_Confirmacao::FormActivate(TObject*) { Usuario->SetText(RetornaUsuario()); }

void TF_Login_Confirmacao::FormClose(TObject*, TCloseAction&) { Database_Login.Close(); }

void TF_Login_Confirmacao::FormKeyPress(TObject*, TChar&) {}

void TF_Login_Confirmacao::UsuarioExit(TObject*) { Usuario->SetText(UpperCase(Usuario->Text())); }

void TF_Login_Confirmacao::UsuarioKeyDown(TObject*, uint16_t& key, TShiftState) {
  if (key == VK_ESCAPE) B_Cancela->Click();
}

// Enter confirms only from the password field; in the user field just Escape is handled.
void TF_Login_Confirmacao::SenhaKeyDown(TObject*, uint16_t& key, TShiftState) {
  if (key == VK_RETURN) B_OK->Click();
  else if (key == VK_ESCAPE) B_Cancela->Click();
}

void TF_Login_Confirmacao::B_OKClick(TObject* sender) {
  bool conectado = false;
  try {
    // Opened before GetDatabase is used, because the shared connection's settings are the basis of
    // the second one.
    Query1.Open();
    conectado = ConectaComoUsuario(Database_Login, Query1.GetDatabase(), Usuario->Text(), Senha->Text());
  } catch (...) {
    // Not even the shared connection answers: the same one message below.
  }
  if (conectado) {
    // Both results are set before the inherited handler accepts the dialog, so they are ready for
    // whoever opened it.
    current_user = Usuario->Text();
    conectou = true;
    TFilter::B_OKClick(sender);
  } else {
    // The inherited handler is not called, so the dialog stays open for another try with the focus
    // on the password.
    conectou = false;
    MessageBox("Senha e usuário não combinam !", "Login", MB_ICONERROR | MB_OK);
    SetActiveControl(Senha);
  }
}

void TF_Login_Confirmacao::B_CancelaClick(TObject* sender) {
  TFilter::B_CancelaClick(sender);
  // Cancelling overrides an earlier success. current_user is not reset, so callers must test
  // conectou first.
  conectou = false;
}

void TF_Login_Confirmacao::BitBtn2Click(TObject*) {
  conectou = false;
  Close();
}

CamposLogin MontaCamposLogin(TForm* form, const std::string& rotuloUsuario, const std::string& rotuloSenha) {
  auto* image = Make<TPanel>(form, form, "Image1");
  image->SetBounds(8, 46, 48, 48);
  image->SetBevelOuter(TBevelCut::bvNone);
  auto label = [&](const char* name, const std::string& caption, int top, int width) {
    auto* l = Make<TLabel>(form, form, name);
    l->SetCaption(caption);
    l->SetBounds(70, top, width, 16);
    return l;
  };
  TLabel* prompt = label("Label1", "Digite o nome do usuário e a senha", 46, 240);
  TLabel* rotuloU = label("Label2", rotuloUsuario, 72, 60);
  TLabel* rotuloS = label("Label3", rotuloSenha, 102, 60);
  auto* usuario = Make<TEdit>(form, form, "Usuario");
  usuario->SetBounds(134, 70, 180, 23);
  usuario->SetCharCase(ecUpperCase);
  auto* senha = Make<TEdit>(form, form, "Senha");
  senha->SetBounds(134, 100, 180, 23);
  senha->SetPasswordChar(U'*');
  // Typed passwords are turned to lower case and user names to upper case, and they reach the
  // database in that form.
  senha->SetCharCase(ecLowerCase);
  rotuloU->FocusControl = usuario;
  rotuloS->FocusControl = senha;
  return {image, prompt, rotuloU, rotuloS, usuario, senha};
}

// On success the login connection is left open, and the caller has to close it.
bool ConectaComoUsuario(db::Database& login, const db::Database& shared, const std::string& usuario,
                        const std::string& senha) {
  try {
    // Closing first matters: Connected at the end must reflect this attempt and not an earlier
    // successful one.
    login.Close();
    login.SetDriverName(shared.DriverName());
    login.Params() = shared.Params();
    login.Params().SetValues("SERVER NAME", shared.Params().Values("SERVER NAME"));
    // The user's credentials go in after the copy, which would otherwise overwrite them with those
    // of the shared connection.
    login.Params().SetValues("USER NAME", usuario);
    login.Params().SetValues("PASSWORD", senha);
    login.Open();
  } catch (...) {
    // Every failure of the second connection is one answer: not proved.
  }
  // The password is needed only to connect.
  login.Params().SetValues("PASSWORD", "");
  return login.Connected();
}

// Reads the user from the global dialog when there is one, otherwise from this object. The lookup
// runs on "Data_Base", not on the login connection, so it does not need that one to be open.
bool TF_Login_Confirmacao::permiteClienteDevRomaneio() {
  TF_Login_Confirmacao* dialog = F_Login_Confirmacao ? F_Login_Confirmacao : this;
  db::Query q("Data_Base");
  q.SQL().Add("SELECT PERMITE_CLIENTE_DEV_ROMANEIO");
  q.SQL().Add("  FROM ORVEX_RH.FUNCIONARIO");
  q.SQL().Add(" WHERE USERNAME = :USUARIO");
  q.ParamByName("USUARIO").SetAsString(dialog->Usuario->Text());
  q.Open();
  // An unknown user, a NULL flag and any value other than 1 all mean no permission.
  if (q.IsEmpty()) return false;
  db::Field& f = q.Fields(0);
  return !f.IsNull() && f.AsInteger() == 1;
}

}  // namespace orvex
