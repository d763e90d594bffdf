#pragma once
// The base of the record edit forms: a list form hands its main query to one
// of the entry operations (new, alter, consult, delete); the form shows
// modally on that query's current row and saves it inside a database
// transaction, with the descendant's commit hook inside it. When the user may
// not update, the form opens read-only for that opening.
#include <functional>
#include <string>
#include <vector>

#include "forms/c_baseforms.h"
#include "platform/db/query.h"
#include "platform/ui/i18n/silang.h"

namespace orvex {

// A control changed by the read-only mode and what it was before.
struct TSavedObject {
  ui::TComponent* SavedObject = nullptr;
  std::string SavedClass;
  bool Enabled = false;
  bool ReadOnly = false;
  ui::TNotifyEvent OnShow;  // entry 0: the form's show handler
};

class TF_DetailGrid5 : public ui::TForm {
public:
  explicit TF_DetailGrid5(ui::TComponent* owner);
  ~TF_DetailGrid5() override;
  std::string ClassName() const override { return "TF_DetailGrid5"; }

  ui::TPanel* Panel_ToolBar;
  ui::TPanel* Panel_TopToolBar;
  ui::TToolBar* ToolBar1;
  ui::TBevel* Bevel_Panel;
  ui::TToolButton* Template_Separator1;
  ui::TToolButton* Template_Separator2;
  ui::TSpeedButton* B_Novo;
  ui::TSpeedButton* B_Grava;
  ui::TSpeedButton* B_Sair;
  ui::TPopupMenu* PopupMenu1;
  ui::TMenuItem *Novo1, *Grava1, *N1, *Sair1;
  ui::TPopupMenu* PopupMenu2;
  ui::TMenuItem *Adiciona1, *Modifica1, *Exclui1;
  ui::i18n::TsiLang* siLang_F_DetailGrid5;

  std::string LogOrvex;
  db::Query* MainTable = nullptr;
  int ButtonResult = 0;
  ui::TWinControl* FirstTabField = nullptr;
  std::function<void(int)> OnCommit;  // inside the save: 0 after a save, 1 after a delete
  std::function<void(int)> OnCancel;
  bool NO_Insert = false, NO_Update = false, NO_Delete = false;

  // Entry operations on the caller's query.
  void NovoRegistro(db::Query& MTable);
  void AlteraRegistro(db::Query& MTable);
  void ConsultaRegistro(db::Query& MTable);
  void ExcluiRegistro(db::Query& MTable, bool Pergunta, int Retorno);

  void Novo();
  void Altera();
  void Cancela();
  // Post, apply the cached updates and run OnCommit(0) in a transaction
  // (started when none is active) and commit; on an error roll back, put the
  // row back in edit state and raise again.
  void Grava();
  // Finishes the edit in progress: the focused control writes its value, and
  // a data-aware edit's exit handler runs once, seeing the field's new value.
  void ExecutaOnExit();
  // True while ExecutaOnExit runs an exit handler for the save in progress:
  // an exit that would itself save or start the next record leaves that to
  // the save.
  bool ExecutandoSaida() const { return executandoSaida_; }
  // Runs `step` (a focus move a save makes first, say) as part of the save.
  void ComoGravacao(const std::function<void()>& step);
  void CliqueTitulo(ui::TColumn* column);

  // The read-only mode's saved controls (entry 0 included).
  const std::vector<TSavedObject>& SavedObjects() const { return savedObjects_; }
  int SavedObjectsCount() const { return static_cast<int>(savedObjects_.size()); }

  virtual void FormCreate(ui::TObject* sender);
  virtual void FormShow(ui::TObject* sender);
  virtual void FormKeyPress(ui::TObject* sender, ui::TChar& key);
  virtual void FormClose(ui::TObject* sender, ui::TCloseAction& action);
  virtual void FormActivate(ui::TObject* sender);
  virtual void B_NovoClick(ui::TObject* sender);
  virtual void B_GravaClick(ui::TObject* sender);
  virtual void B_SairClick(ui::TObject* sender);
  virtual void Sair1Click(ui::TObject* sender);
  virtual void Grava1Click(ui::TObject* sender);
  virtual void Novo1Click(ui::TObject* sender);

private:
  void RestoreSavedObjects();
  void CancelPending();
  void FollowInsertRight();
  // Grows as needed (the form definitions never had a fixed bound of ours).
  std::vector<TSavedObject> savedObjects_;
  bool SaveObjectsNow = false;
  bool executandoSaida_ = false;
  bool SaveObjectsIns = false, SaveObjectsUpd = false, SaveObjectsDel = false;
};

}  // namespace orvex
