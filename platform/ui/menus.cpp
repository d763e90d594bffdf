/*
 * Keeps a tree of menu items, each wrapping a QAction that mirrors its caption and state, and
 * builds a temporary QMenu from the tree when one is needed. The tree links are plain pointers
 * without ownership: items belong to their component owner, while a menu frees just its root.
 * Choices made in Qt go through the application's dispatch to Click, whereas shortcuts are looked
 * up in the tree and clicked directly.
 */
#include "platform/ui/menus.h"

#include <QAction>
#include <QCursor>
#include <QKeySequence>
#include <QMenu>
#include <algorithm>

#include "platform/ui/application.h"
#include "platform/ui/qt_util.h"

namespace orvex::ui {

TMenuItem::TMenuItem(TComponent* owner) : TComponent(owner) {
  EnsureQtApplication();
  // Both the parent of the action and the context of the connection, so deleting it removes the
  // two together and the lambda cannot run on a destroyed item.
  context_ = new QObject();
  action_ = new QAction(context_);
  QObject::connect(action_, &QAction::triggered, context_,
                   [this] { Application().Dispatch(this, [this] { Click(); }); });
}

TMenuItem::~TMenuItem() {
  // Unlinks in both directions: the parent stops listing this item, and the children, which are
  // not deleted here, lose their pointer to it.
  if (parent_) parent_->Remove(this);
  for (TMenuItem* child : items_) child->parent_ = nullptr;
  delete submenu_;
  delete context_;
}

void TMenuItem::SetCaption(const std::string& caption) {
  caption_ = caption;
  action_->setSeparator(IsLine());
  action_->setText(Q(caption));
}

void TMenuItem::SetShortCut(TShortCut shortcut) {
  shortcut_ = shortcut;
  // Shown beside the caption; pressing it is handled by IsShortCut.
  action_->setShortcut(QKeySequence(Q(ShortCutToText(shortcut))));
  // Qt's default context is the whole window; this narrower one keeps Qt from also acting on a key
  // that IsShortCut handles.
  action_->setShortcutContext(Qt::WidgetShortcut);
}

void TMenuItem::SetEnabled(bool enabled) {
  enabled_ = enabled;
  action_->setEnabled(enabled);
}

void TMenuItem::SetVisible(bool visible) {
  visible_ = visible;
  action_->setVisible(visible);
}

void TMenuItem::SetChecked(bool checked) {
  checked_ = checked;
  // Qt ignores setChecked on an action that is not checkable, so this comes first. Once checkable,
  // an item stays so after being unchecked.
  action_->setCheckable(checked || action_->isCheckable());
  action_->setChecked(checked);
}

void TMenuItem::Click() {
  if (OnClick) OnClick(this);
}

void TMenuItem::Add(TMenuItem* item) {
  if (!item || item->parent_ == this) return;
  // An item sits in one parent's list at a time, so it leaves the old one before joining this one.
  if (item->parent_) item->parent_->Remove(item);
  item->parent_ = this;
  items_.push_back(item);
}

void TMenuItem::Remove(TMenuItem* item) {
  auto it = std::find(items_.begin(), items_.end(), item);
  if (it == items_.end()) return;
  items_.erase(it);
  item->parent_ = nullptr;
}

TMenuItem* TMenuItem::FindShortCut(TShortCut shortcut) {
  for (TMenuItem* item : items_) {
    // Skips the whole branch: children of a hidden or disabled item cannot be reached by shortcut
    // either.
    if (!item->visible_ || !item->enabled_) continue;
    if (item->shortcut_ == shortcut && !item->IsLine()) return item;
    if (TMenuItem* inner = item->FindShortCut(shortcut)) return inner;
  }
  return nullptr;
}

TMenu::TMenu(TComponent* owner) : TComponent(owner), root_(new TMenuItem(nullptr)) {}

TMenu::~TMenu() { Free(root_); }

bool TMenu::IsShortCut(TShortCut shortcut) {
  TMenuItem* item = root_->FindShortCut(shortcut);
  if (!item) return false;
  // The shortcut counts as taken even if the item has no OnClick handler.
  item->Click();
  return true;
}

namespace {
void Fill(QMenu* menu, const TMenuItem& item) {
  for (int i = 0; i < item.Count(); ++i) {
    TMenuItem* child = item.Items(i);
    if (child->Count() > 0) {
      QMenu* sub = menu->addMenu(Q(child->Caption()));
      Fill(sub, *child);
    } else {
      // The item's own action is lent to the menu, which does not take ownership, so deleting the
      // QMenu leaves the item intact.
      menu->addAction(child->Action());
    }
  }
}
}  // namespace

QMenu* TMenu::BuildQMenu() const {
  auto* menu = new QMenu();
  Fill(menu, *root_);
  return menu;
}

void TPopupMenu::Popup(int x, int y) {
  QMenu* menu = BuildQMenu();
  // Blocks until the menu closes, which is why it can be deleted right after.
  menu->exec(QPoint(x, y));
  delete menu;
}

TMenuItem* NewMenuItem(TComponent* owner, TMenuItem& parent, const std::string& name,
                       const std::string& caption, const std::string& shortcut) {
  auto* item = new TMenuItem(owner);
  item->SetName(name);
  item->SetCaption(caption);
  if (!shortcut.empty()) item->SetShortCut(TextToShortCut(shortcut));
  parent.Add(item);
  return item;
}

void UserClick(TMenuItem* item) {
  if (!item || !item->Enabled() || !item->Visible()) return;
  Application().Dispatch(item, [item] { item->Click(); });
}

}  // namespace orvex::ui
