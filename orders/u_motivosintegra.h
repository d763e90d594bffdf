#pragma once
// TF_MotivoSintegra: the reason a user gives for enabling an order whose
// customer could not be consulted at the tax authority. "&Ok" with an empty
// reason is refused and the dialog stays open; "&Cancelar" leaves `ok` off.
#include <string>

#include "forms/c_baseforms.h"
#include "platform/ui/controls.h"

namespace orvex {

class TF_MotivoSintegra : public TF_Single_Form5 {
public:
  explicit TF_MotivoSintegra(ui::TComponent* owner);
  ~TF_MotivoSintegra() override;
  std::string ClassName() const override { return "TF_MotivoSintegra"; }

  ui::TLabel* lbMotivo;  // the memo's caption, above it
  ui::TMemo* Memo1;
  ui::TSpeedButton* SpeedButton1;
  bool ok = false;

  void FormShow(ui::TObject* sender) override;
  void B_SairClick(ui::TObject* sender) override;
  virtual void SpeedButton1Click(ui::TObject* sender);
  virtual void FormClose(ui::TObject* sender, ui::TCloseAction& action);
};

extern TF_MotivoSintegra* F_MotivoSintegra;

}  // namespace orvex
