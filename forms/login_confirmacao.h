#pragma once
// TF_Login_Confirmacao: a second person's consent. The user name and
// password typed are proved by opening a database connection of the
// dialog's own with them; nothing is stored or compared here.
#include <string>
#include <tuple>

#include "forms/c_baseforms.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/ui/controls.h"
#include "platform/ui/menus.h"

namespace orvex {

class TF_Login_Confirmacao : public TFilter {
public:
  explicit TF_Login_Confirmacao(ui::TComponent* owner);
  ~TF_Login_Confirmacao() override;
  std::string ClassName() const override { return "TF_Login_Confirmacao"; }

  ui::TPanel* Image1;
  ui::TLabel *Label1, *Label2, *Label3;
  ui::TEdit* Usuario;
  ui::TEdit* Senha;
  ui::TPopupMenu* PopupMenu1;
  ui::TMenuItem* Ok1;
  ui::TMenuItem* Cancel1;

  db::Query Query1{"Data_Base"};
  db::Database Database_Login;

  bool conectou = false;
  std::string current_user;
  int codigo_user = 0;

  // Whether the user typed in F_Login_Confirmacao may put overdue customers
  // into a load list (ORVEX_RH.FUNCIONARIO).
  bool permiteClienteDevRomaneio();

  virtual void FormActivate(ui::TObject* sender);
  virtual void FormShow(ui::TObject* sender);
  virtual void FormClose(ui::TObject* sender, ui::TCloseAction& action);
  void FormKeyPress(ui::TObject* sender, ui::TChar& key) override;
  virtual void UsuarioExit(ui::TObject* sender);
  virtual void UsuarioKeyDown(ui::TObject* sender, uint16_t& key, ui::TShiftState shift);
  virtual void SenhaKeyDown(ui::TObject* sender, uint16_t& key, ui::TShiftState shift);
  void B_OKClick(ui::TObject* sender) override;
  void B_CancelaClick(ui::TObject* sender) override;
  virtual void BitBtn2Click(ui::TObject* sender);
};

// The picture, the prompt and the user and password fields the password
// dialogs share (user shown in upper case, password as "*" in lower case).
// In order: Image1, Label1 (the prompt), Label2, Label3, Usuario, Senha.
using CamposLogin = std::tuple<ui::TPanel*, ui::TLabel*, ui::TLabel*, ui::TLabel*, ui::TEdit*, ui::TEdit*>;
CamposLogin MontaCamposLogin(ui::TForm* form, const std::string& rotuloUsuario,
                             const std::string& rotuloSenha);

// Proves a user name and password by opening `login` with a copy of the
// shared connection's parameters and those two. Any failure (wrong password,
// unknown or locked user, unreachable server) answers false and is not
// shown; the password leaves the parameter list once the attempt is over.
bool ConectaComoUsuario(db::Database& login, const db::Database& shared, const std::string& usuario,
                        const std::string& senha);

// The dialog while its caller shows it.
extern TF_Login_Confirmacao* F_Login_Confirmacao;

}  // namespace orvex
