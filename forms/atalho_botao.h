#pragma once
// The keys a form definition gives its buttons ("Execute" on F9, "&Incluir"
// on Ctrl+Insert): an item of a popup menu of the form that presses the
// button, so the key works from any control under that menu.
#include <string>

#include "platform/ui/control.h"
#include "platform/ui/menus.h"

namespace orvex {

// The item (owned by `owner`, added to `menu`) presses `button` as a click
// does: not while the button is disabled or hidden.
ui::TMenuItem* ItemDoBotao(ui::TComponent* owner, ui::TPopupMenu* menu, const std::string& name,
                           const std::string& caption, const std::string& shortcut, ui::TControl* button);

}  // namespace orvex
