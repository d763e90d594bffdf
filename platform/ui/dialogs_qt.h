#pragma once
// The message-dialog service on screen: Qt message boxes with the captions
// and button texts of the Portuguese interface.
#include "platform/ui/dialogs.h"

namespace orvex::ui {

class QtDialogService : public DialogService {
public:
  int Show(const DialogRequest& request) override;
};

// Makes the Qt service the active one (the library's start does this).
void InstallQtDialogs();

// Caption of a MessageDlg box by its kind ("Advertência", "Erro", ...).
const char* MessageDlgCaption(MsgDlgType type);

}  // namespace orvex::ui
