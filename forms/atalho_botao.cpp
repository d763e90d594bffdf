/*
 * Builds a shortcut menu item whose handler holds the raw button pointer and tests its state at
 * each press, so the button must outlive the item.
 */
#include "forms/atalho_botao.h"

namespace orvex {

using namespace ui;

TMenuItem* ItemDoBotao(TComponent* owner, TPopupMenu* menu, const std::string& name, const std::string& caption,
                       const std::string& shortcut, TControl* button) {
  TMenuItem* item = NewMenuItem(owner, menu->Items(), name, caption, shortcut);
  item->OnClick = [button](TObject*) {
    if (button->Enabled() && button->Visible()) button->Click();
  };
  return item;
}

}  // namespace orvex
