#pragma once
// TF_ExpedicaoLogin: the password re-confirmation of a user who may ship a
// load list without a complete registry check. The pair typed is proved by
// a connection of the dialog's own; the database server judges the
// password, nothing here stores or compares it.
#include <string>

#include "forms/c_baseforms.h"
#include "platform/db/database.h"
#include "platform/ui/controls.h"

namespace orvex {

class TF_ExpedicaoLogin : public TFilter {
public:
  explicit TF_ExpedicaoLogin(ui::TComponent* owner);
  ~TF_ExpedicaoLogin() override;
  std::string ClassName() const override { return "TF_ExpedicaoLogin"; }

  ui::TPanel* Image1;
  ui::TLabel *Label1, *Label2, *Label3;
  ui::TEdit* Usuario;
  ui::TEdit* Senha;
  db::Database Database_Login;

  bool Conectou = false;
  std::string Current_User;
  int Codigo_User = 0;

  virtual void FormShow(ui::TObject* sender);
  virtual void UsuarioExit(ui::TObject* sender);
  virtual void SenhaExit(ui::TObject* sender);
  // Esc in either field presses "&Cancela".
  virtual void EditKeyDown(ui::TObject* sender, uint16_t& key, ui::TShiftState shift);
  void B_OKClick(ui::TObject* sender) override;
  void B_CancelaClick(ui::TObject* sender) override;

private:
  // A proved pair counts for the connected user, or for a typed user who
  // may release load lists without the check.
  bool PodeLiberar(const std::string& usuario);
  bool confirmando_ = false;
};

}  // namespace orvex
