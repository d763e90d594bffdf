#pragma once
// Popup and main menus: items owned by the form (so they are among its
// components), with captions, shortcuts, enabled/visible/checked states and
// click handlers. A shortcut pressed in a control reaches the popup menu of
// the control or of one of its parents, then the form's menu.
#include <string>
#include <vector>

#include "platform/ui/component.h"
#include "platform/ui/shortcut.h"

class QAction;
class QMenu;
class QObject;

namespace orvex::ui {

class TMenuItem : public TComponent {
public:
  explicit TMenuItem(TComponent* owner);
  ~TMenuItem() override;
  std::string ClassName() const override { return "TMenuItem"; }

  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& caption);
  TShortCut ShortCut() const { return shortcut_; }
  void SetShortCut(TShortCut shortcut);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  bool Visible() const { return visible_; }
  void SetVisible(bool visible);
  bool Checked() const { return checked_; }
  void SetChecked(bool checked);
  const std::string& Hint() const { return hint_; }
  void SetHint(const std::string& hint) { hint_ = hint; }
  bool IsLine() const { return caption_ == "-"; }

  TNotifyEvent OnClick;
  // Runs OnClick (code calls it directly; a menu choice goes through the
  // dispatch).
  virtual void Click();

  void Add(TMenuItem* item);
  void Remove(TMenuItem* item);
  int Count() const { return static_cast<int>(items_.size()); }
  TMenuItem* Items(int index) const { return items_.at(static_cast<size_t>(index)); }
  TMenuItem* ParentItem() const { return parent_; }
  // The enabled, visible item with this shortcut, searched depth first.
  TMenuItem* FindShortCut(TShortCut shortcut);

  QAction* Action() const { return action_; }

private:
  void Rebuild();
  std::string caption_;
  std::string hint_;
  TShortCut shortcut_ = scNone;
  bool enabled_ = true;
  bool visible_ = true;
  bool checked_ = false;
  TMenuItem* parent_ = nullptr;
  std::vector<TMenuItem*> items_;
  QAction* action_ = nullptr;
  QObject* context_ = nullptr;
  QMenu* submenu_ = nullptr;
};

class TMenu : public TComponent {
public:
  explicit TMenu(TComponent* owner);
  ~TMenu() override;
  std::string ClassName() const override { return "TMenu"; }
  // The root item; its children are the menu's items.
  TMenuItem& Items() { return *root_; }
  void Add(TMenuItem* item) { root_->Add(item); }
  // Clicks the item with the shortcut; false when none takes it.
  bool IsShortCut(TShortCut shortcut);

  // A menu for Qt, built from the items.
  QMenu* BuildQMenu() const;

private:
  TMenuItem* root_;
};

class TPopupMenu : public TMenu {
public:
  using TMenu::TMenu;
  std::string ClassName() const override { return "TPopupMenu"; }
  // Shows the menu at a screen point (on screen only).
  void Popup(int x, int y);
};

class TMainMenu : public TMenu {
public:
  using TMenu::TMenu;
  std::string ClassName() const override { return "TMainMenu"; }
};

// Makes an item owned by `owner`, adds it to `parent`.
TMenuItem* NewMenuItem(TComponent* owner, TMenuItem& parent, const std::string& name,
                       const std::string& caption, const std::string& shortcut = {});

// A menu choice as the user makes it (through the dispatch); nothing happens
// when the item is disabled or hidden.
void UserClick(TMenuItem* item);

}  // namespace orvex::ui
