/*
 * Binds each control to a Qt widget and runs its input as a message loop would. A filter on the
 * widget hands Qt events to HandleQtEvent, and ProcessKey takes a key press through shortcuts,
 * mnemonics, dialog keys and the form's and control's handlers before the widget gets a copy. Key
 * handlers run inside Application().Dispatch, which catches what they raise. Bounds and visibility
 * live in the control and are pushed to the widget, and Realign places the aligned children. The
 * functions at the end translate key codes and send synthetic input along the same path.
 */
#include "platform/ui/control.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPalette>
#include <QResizeEvent>
#include <algorithm>

#include "platform/base/text.h"
#include "platform/ui/application.h"
#include "platform/ui/form.h"
#include "platform/ui/qt_util.h"
#include "platform/ui/shortcut.h"

namespace orvex::ui {

// Watches the widget of one control and hands its events to the control.
class EventBridge : public QObject {
public:
  explicit EventBridge(TControl* control) : control_(control) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    return control_->HandleQtEvent(watched, event);
  }

private:
  // Not owned. The control's destructor deletes the bridge before the widget, so events sent
  // during the widget's teardown no longer reach a half-destroyed control.
  TControl* control_;
};

namespace {
// Set while a key event is delivered to a widget after the key steps ran, so
// that the copies Qt hands on to the parent widgets are not processed again.
bool g_innerKeyDelivery = false;

// The widget gets its own copy of the key, which it may hand on to its
// parents without the key steps running there again.
void DeliverToWidget(QObject* watched, QKeyEvent* ke) {
  QKeyEvent copy(ke->type(), ke->key(), ke->modifiers(), ke->text(), ke->isAutoRepeat(),
                 static_cast<ushort>(ke->count()));
  // The former value is put back, not false: a delivery may run inside another, which must stay
  // marked afterwards.
  bool saved = g_innerKeyDelivery;
  g_innerKeyDelivery = true;
  QCoreApplication::sendEvent(watched, &copy);
  g_innerKeyDelivery = saved;
}
}  // namespace

// ------------------------------------------------------------------ TControl

TControl::TControl(TComponent* owner, QWidget* widget) : TComponent(owner), widget_(widget) {
  bridge_ = new EventBridge(this);
  bridge_->setParent(widget);
  widget->installEventFilter(bridge_);
  widget->setProperty("orvexControl", QVariant::fromValue(static_cast<void*>(this)));
  // A widget made without a parent starts as Qt's 640x480 window; a control
  // starts small, as the platform's do, until its class or form sizes it.
  width_ = 65;
  height_ = 17;
  widget->resize(width_, height_);
}

TControl::~TControl() {
  if (TForm* form = ParentForm(); form && form != this) form->ControlGone(this);
  if (parent_) parent_->RemoveControl(this);
  if (widget_) {
    delete bridge_;  // disconnects every handler bound through it
    widget_->setProperty("orvexControl", QVariant());
    delete widget_.data();
  }
}

void TControl::SetName(const std::string& name) {
  TComponent::SetName(name);
  if (widget_) widget_->setObjectName(QString::fromStdString(name));
}

QWidget* TControl::Widget() const { return widget_.data(); }

QObject* TControl::Context() const { return bridge_; }

// Queues work for a later turn of the Qt event loop and ignores further calls with the same flag
// until then, so ten requests in one handler cost one run. The flag is captured by reference and
// must live as long as the bridge; deleting the bridge drops a queued call.
void TControl::DispatchedOnce(bool& scheduled, std::function<void()> work) {
  if (scheduled || !Context()) return;
  scheduled = true;
  QMetaObject::invokeMethod(
      Context(),
      [this, &scheduled, work = std::move(work)] {
        // Cleared before the work runs, so that the work itself can queue the next run.
        scheduled = false;
        Dispatched(work);
      },
      Qt::QueuedConnection);
}

void TControl::SetParent(TWinControl* parent) {
  if (parent == parent_) return;
  if (parent_) {
    // ParentForm climbs parent_, so the form is told before the link is cut. The old parent lays
    // itself out last, when the control is off its list and takes no space.
    if (TForm* form = ParentForm()) form->ControlGone(this);
    TWinControl* old = parent_;
    old->RemoveControl(this);
    parent_ = nullptr;
    old->Realign();
  }
  parent_ = parent;
  if (!widget_) return;
  if (parent_) {
    parent_->InsertControl(this);
    widget_->setParent(parent_->ClientWidget());
    if (stylePending_) {
      stylePending_ = false;
      ApplyStyle();
    }
    PlaceWidget();
    // Qt hides a widget when its parent changes, so the control's own state is applied again.
    widget_->setVisible(visible_);
    parent_->Realign();
  } else {
    widget_->setParent(nullptr);
  }
}

// Climbs to the topmost parent and answers it if it is a form, else nullptr. A form without a
// parent answers itself, which is why callers test form != this.
TForm* TControl::ParentForm() const {
  const TControl* c = this;
  while (c->parent_) c = c->parent_;
  return dynamic_cast<TForm*>(const_cast<TControl*>(c));
}

void TControl::SetBounds(int left, int top, int width, int height) {
  width = std::max(0, width);
  height = std::max(0, height);
  AdjustBounds(left, width, height);
  bool sized = width != width_ || height != height_;
  bool moved = left != left_;
  left_ = left;
  top_ = top;
  width_ = width;
  height_ = height;
  // The fields are stored first: the Resize event a window gets from this then finds its size
  // already equal in HandleQtEvent, and SetBounds is not entered again.
  PlaceWidget();
  if (sized) {
    if (auto* w = dynamic_cast<TWinControl*>(this)) {
      w->Realign();
      if (w->OnResize) w->OnResize(w);
    }
  }
  // The parent has the last word on a visible aligned control. A top band growing from 20 to 30
  // also moves the bands below it by 10.
  if (parent_ && align_ != TAlign::alNone) parent_->Realign();
  if (parent_ && moved) parent_->ControlMoved(this);
}

void TControl::PlaceWidget() {
  if (!widget_) return;
  if (widget_->isWindow())
    widget_->setGeometry(left_, top_, width_, height_);
  else
    widget_->setGeometry(left_, top_, width_, height_);
}

void TControl::SetAlign(TAlign align) {
  if (align == align_) return;
  align_ = align;
  if (parent_) parent_->Realign();
}

void TControl::SetVisible(bool visible) {
  if (visible == visible_) return;
  if (!visible) {
    if (TForm* form = ParentForm(); form && form != this) form->ControlGone(this);
  }
  visible_ = visible;
  // Without a parent the widget would open as a window of its own, so only visible_ is kept and
  // SetParent applies it later.
  if (widget_ && parent_) widget_->setVisible(visible);
  if (parent_ && align_ != TAlign::alNone) parent_->Realign();
}

void TControl::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  if (!enabled) {
    if (TForm* form = ParentForm(); form && form != this) form->ControlGone(this);
  }
  enabled_ = enabled;
  if (widget_) widget_->setEnabled(enabled);
}

// True when this control and its parents below the form are visible and enabled and show their
// children. The form's own state is not tested; without a form the answer is false.
bool TControl::Showing() const {
  for (const TControl* c = this; c; c = c->parent_) {
    if (dynamic_cast<const TForm*>(c)) return true;
    if (!c->visible_ || !c->enabled_) return false;
    if (c->parent_ && !c->parent_->ChildrenShown()) return false;
  }
  return false;
}

std::string TControl::Text() const { return text_; }

void TControl::SetText(const std::string& text) { text_ = text; }

void TControl::SetHint(const std::string& hint) {
  hint_ = hint;
  if (widget_) widget_->setToolTip(QString::fromStdString(hint));
}

// The same colour or font again restyles nothing (forms set them at every
// refresh of a state).
void TControl::SetColor(TColor color) {
  if (color == color_) return;
  color_ = color;
  ApplyStyle();
}

void TControl::SetFont(const TFont& font) {
  if (font.Name == font_.Name && font.Size == font_.Size && font.Bold == font_.Bold && font.Italic == font_.Italic &&
      font.Underline == font_.Underline && font.Color == font_.Color)
    return;
  font_ = font;
  ApplyStyle();
}

void TControl::SetFontStyle(bool bold, TColor color) {
  TFont f = font_;
  f.Bold = bold;
  f.Color = color;
  SetFont(f);
}

// Besides answering, it notes the wait in stylePending_. SetParent then styles once from color_
// and font_, however often they changed before.
bool TControl::StyleWaitsForParent() {
  if (!widget_ || !styleMayWait_ || widget_->parentWidget()) return false;
  stylePending_ = true;
  return true;
}

void TControl::ApplyStyle() {
  if (!widget_ || StyleWaitsForParent()) return;
  widget_->setFont(ToQFont(font_));
  QPalette pal = widget_->palette();
  if (color_ != clDefault) {
    QColor c = ToQColor(color_);
    pal.setColor(QPalette::Window, c);
    pal.setColor(QPalette::Base, c);
    pal.setColor(QPalette::Button, c);
    widget_->setAutoFillBackground(true);
  }
  if (font_.Color != clWindowText) {
    QColor c = ToQColor(font_.Color);
    pal.setColor(QPalette::WindowText, c);
    pal.setColor(QPalette::Text, c);
    pal.setColor(QPalette::ButtonText, c);
  }
  // Disabled controls as the platform draws them: grey text that stays
  // readable, on the button face where the control has no colour of its own.
  const QColor grey = ToQColor(clGrayText);
  for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
    pal.setColor(QPalette::Disabled, role, grey);
  if (color_ == clDefault) pal.setColor(QPalette::Disabled, QPalette::Base, ToQColor(clBtnFace));
  widget_->setPalette(pal);
}

void TControl::Click() {
  if (OnClick) OnClick(this);
}

void TControl::DblClick() {
  if (OnDblClick) OnDblClick(this);
}

void TControl::Dispatched(const std::function<void()>& handler) {
  Application().Dispatch(this, handler);
}

bool TControl::HandleQtEvent(QObject*, QEvent*) { return false; }

// --------------------------------------------------------------- TWinControl

TWinControl::TWinControl(TComponent* owner, QWidget* widget) : TControl(owner, widget) {}

// Children are detached, not deleted: their lifetime follows the component owner, not the visual
// parent. Otherwise their destructors would later call RemoveControl on a parent that is gone.
TWinControl::~TWinControl() {
  if (TForm* form = ParentForm(); form && form != this) form->ControlGone(this);
  for (TControl* c : controls_) c->parent_ = nullptr;
  controls_.clear();
  tabList_.clear();
}

bool TWinControl::ContainsControl(const TControl* control) const {
  for (const TControl* c = control; c; c = c->Parent())
    if (c == this) return true;
  return false;
}

void TWinControl::InsertControl(TControl* c) {
  controls_.push_back(c);
  if (auto* w = dynamic_cast<TWinControl*>(c)) tabList_.push_back(w);
}

// The index counts places after removal: moving A of A, B, C to 2 gives B, C, A, and 9 is clamped
// to the same place. Among children of equal alignment this order decides which is placed first;
// the tab order is untouched.
void TWinControl::MoveControl(TControl* c, int index) {
  auto it = std::find(controls_.begin(), controls_.end(), c);
  if (it == controls_.end()) return;
  controls_.erase(it);
  index = std::clamp(index, 0, static_cast<int>(controls_.size()));
  controls_.insert(controls_.begin() + index, c);
}

void TWinControl::RemoveControl(TControl* c) {
  controls_.erase(std::remove(controls_.begin(), controls_.end(), c), controls_.end());
  tabList_.erase(std::remove(tabList_.begin(), tabList_.end(), c), tabList_.end());
}

int TWinControl::TabOrder() const {
  if (!Parent()) return -1;
  const auto& list = Parent()->tabList_;
  auto it = std::find(list.begin(), list.end(), this);
  return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

// The order counts the list without this control: with three controls, -1 becomes 0 and 7 becomes
// 2.
void TWinControl::SetTabOrder(int order) {
  if (!Parent()) return;
  auto& list = Parent()->tabList_;
  auto it = std::find(list.begin(), list.end(), this);
  if (it == list.end()) return;
  list.erase(it);
  order = std::clamp(order, 0, static_cast<int>(list.size()));
  list.insert(list.begin() + order, this);
}

std::vector<TWinControl*> TWinControl::TabList() const { return tabList_; }

// The climb stops at the form without testing it, so a control can be focusable before its form is
// shown.
bool TWinControl::CanFocus() const {
  TForm* form = ParentForm();
  if (!form) return false;
  for (const TControl* c = this; c && c != form; c = c->Parent()) {
    if (!c->Visible() || !c->Enabled()) return false;
    if (c->Parent() && !c->Parent()->ChildrenShown()) return false;
  }
  return true;
}

void TWinControl::SetFocus() {
  TForm* form = ParentForm();
  if (!form) throw EInvalidOperation("Cannot focus a disabled or invisible window");
  form->SetActiveControl(this);
}

bool TWinControl::Focused() const {
  TForm* form = ParentForm();
  return form && form->Active() && form->ActiveControl() == this;
}

void TWinControl::DoEnter() {
  if (OnEnter) OnEnter(this);
}

void TWinControl::DoExit() {
  if (OnExit) OnExit(this);
}

void TWinControl::KeyDown(uint16_t& key, TShiftState shift) {
  if (OnKeyDown) OnKeyDown(this, key, shift);
}

void TWinControl::KeyPress(TChar& key) {
  if (OnKeyPress) OnKeyPress(this, key);
}

void TWinControl::AlignMargins(int& left, int& top, int& right, int& bottom) const {
  left = top = right = bottom = 0;
}

// Lays out the aligned children, each band cutting its share off the rectangle left by the
// margins. Top and bottom go first and so span the full width. In 200 by 100 without margins, with
// a top of 20, a bottom of 10 and a left of 50, the top takes 0,0 200x20, the bottom 0,90 200x10,
// the left 0,20 50x70 and the client 50,20 150x70.
void TWinControl::Realign() {
  int ml, mt, mr, mb;
  AlignMargins(ml, mt, mr, mb);
  int x0 = ml, y0 = mt, x1 = Width() - mr, y1 = Height() - mb;
  // Writes the fields itself because SetBounds would make the parent realign for an aligned child
  // and recurse without end. It therefore raises no OnResize. Sizes turned negative by bands that
  // used up the space become 0.
  auto place = [](TControl* c, int l, int t, int w, int h) {
    c->left_ = l;
    c->top_ = t;
    bool sized = c->width_ != std::max(0, w) || c->height_ != std::max(0, h);
    c->width_ = std::max(0, w);
    c->height_ = std::max(0, h);
    c->PlaceWidget();
    if (auto* wc = dynamic_cast<TWinControl*>(c); wc && sized) wc->Realign();
  };
  for (TAlign pass : {alTop, alBottom, alLeft, alRight, alClient}) {
    for (TControl* c : controls_) {
      // Hidden children give up their space, which is why SetVisible realigns the parent.
      if (c->Align() != pass || !c->Visible()) continue;
      switch (pass) {
        case TAlign::alTop:
          place(c, x0, y0, x1 - x0, c->Height());
          y0 += c->Height();
          break;
        case TAlign::alBottom:
          place(c, x0, y1 - c->Height(), x1 - x0, c->Height());
          y1 -= c->Height();
          break;
        case TAlign::alLeft:
          place(c, x0, y0, c->Width(), y1 - y0);
          x0 += c->Width();
          break;
        case TAlign::alRight:
          place(c, x1 - c->Width(), y0, c->Width(), y1 - y0);
          x1 -= c->Width();
          break;
        case TAlign::alClient:
          place(c, x0, y0, x1 - x0, y1 - y0);
          break;
        default:
          break;
      }
    }
  }
}

// An override answering true keeps Tab, Enter or Escape for the control: ProcessKey then skips the
// dialog keys.
bool TWinControl::WantsKey(uint16_t) const { return false; }

// Sends a fresh press, without modifiers, for a character a handler put in place of the typed one.
// The flag keeps the handlers from seeing it again.
void TWinControl::DeliverChar(QObject* target, TChar key) {
  QString text = QString::fromStdString(Utf8Encode(key));
  int qtKey = QtKeyForChar(key);
  QKeyEvent copy(QEvent::KeyPress, qtKey, Qt::NoModifier, text);
  bool saved = g_innerKeyDelivery;
  g_innerKeyDelivery = true;
  QCoreApplication::sendEvent(target, &copy);
  g_innerKeyDelivery = saved;
}

// True ends the event here; false lets the widget have it. The copies from DeliverToWidget meet
// this same filter, and without g_innerKeyDelivery each would be processed again without end.
bool TWinControl::HandleQtEvent(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyPress:
      if (g_innerKeyDelivery || delivering_ || !IsKeyTarget(watched)) return false;
      return ProcessKey(watched, event);
    case QEvent::KeyRelease: {
      // Key-up goes to the form first when it previews keys, then to the
      // control; the widget keeps the release for itself.
      if (g_innerKeyDelivery || delivering_ || !IsKeyTarget(watched)) return false;
      auto* ke = static_cast<QKeyEvent*>(event);
      if (ke->isAutoRepeat()) return false;
      uint16_t vk = VirtualKeyFromQt(ke->key());
      if (!vk) return false;
      TShiftState shift = ShiftFromQt(ke->modifiers());
      TForm* form = ParentForm();
      Dispatched([&] {
        // A copy the handlers may change: zero from the form's handler skips the control's, though
        // the widget gets the release either way.
        uint16_t key = vk;
        if (form && form != this && form->KeyPreview && form->OnKeyUp) form->OnKeyUp(form, key, shift);
        if (key != 0 && OnKeyUp) OnKeyUp(this, key, shift);
      });
      // The widget still gets the release, but what it leaves does not climb
      // to the form's widget, whose key-up would run the form's handler again.
      if (Widget()) DeliverToWidget(watched, ke);
      return true;
    }
    case QEvent::ShortcutOverride:
      // Keys are ours: Qt's own shortcuts (undo, select all) stay local to the
      // widget, menu shortcuts go through IsShortCut.
      return false;
    case QEvent::FocusIn: {
      auto reason = static_cast<QFocusEvent*>(event)->reason();
      // Only focus moved by the user is reported to the form. The setFocus below uses
      // OtherFocusReason, so it does not come back as a new choice.
      bool byUser = reason == Qt::MouseFocusReason || reason == Qt::TabFocusReason ||
                    reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason;
      TForm* form = ParentForm();
      if (!byUser || !form || form == this || form->ActiveControl() == this) return false;
      Dispatched([&] { form->SetActiveControl(this); });
      // SetActiveControl may raise inside the dispatch or leave another control active; Qt's focus
      // then returns to the one the form holds.
      if (form->ActiveControl() != this && form->ActiveControl() &&
          form->ActiveControl()->Widget())
        form->ActiveControl()->Widget()->setFocus(Qt::OtherFocusReason);
      return false;
    }
    case QEvent::Resize:
      if (watched == Widget() && Widget()->isWindow()) {
        auto* re = static_cast<QResizeEvent*>(event);
        // The resize handler may raise: through the dispatch, not Qt's frames.
        if (re->size().width() != Width() || re->size().height() != Height())
          Dispatched([&] { SetBounds(Left(), Top(), re->size().width(), re->size().height()); });
      }
      return false;
    default:
      return TControl::HandleQtEvent(watched, event);
  }
}

// Each path answers true, so the original event never reaches the widget; a key that no stage
// stops arrives as a copy or as the replaced character. A key may have only a virtual code, like
// F5, or only text, like an accented letter.
bool TWinControl::ProcessKey(QObject* watched, QEvent* event) {
  auto* ke = static_cast<QKeyEvent*>(event);
  uint16_t vk = VirtualKeyFromQt(ke->key());
  TShiftState shift = ShiftFromQt(ke->modifiers());
  TForm* form = ParentForm();
  QString qtext = ke->text();
  TChar ch = 0;
  if (!qtext.isEmpty()) ch = static_cast<TChar>(qtext.toUcs4().value(0));
  // Read after the dispatch. When a handler raises, the dispatch catches it and these keep their
  // values, so the key still goes to the widget.
  bool stop = false;
  bool replace = false;
  TChar replacement = 0;
  Dispatched([&] {
    // Shortcuts of the popup menus and the form's menu come first.
    if (vk && form) {
      uint16_t sc = ShortCutOf(vk, shift);
      if (form->IsShortCut(this, sc)) {
        stop = true;
        return;
      }
    }
    // Alt+letter: the mnemonic of a label, a button or a page.
    if (form && (shift & ssAlt) && !(shift & ssCtrl) &&
        ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9')) && form->DialogChar(vk)) {
      stop = true;
      return;
    }
    // Dialog keys: Tab moves through the tab order; Enter and Esc press a
    // default or cancel button.
    if (form && !(shift & (ssCtrl | ssAlt)) && !WantsKey(vk)) {
      if (vk == VK_TAB) {
        // Qt reports Shift+Tab as Backtab, which also maps to VK_TAB, so the direction comes from
        // the shift state.
        form->SelectNext(this, !(shift & ssShift), true);
        stop = true;
        return;
      }
      if ((vk == VK_RETURN || vk == VK_ESCAPE) && form->DialogKey(this, vk)) {
        stop = true;
        return;
      }
    }
    if (vk) {
      // Zero swallows the whole press, the character stage included. Another code set by the
      // form's handler reaches KeyDown but does not change what the widget gets.
      uint16_t key = vk;
      if (form && form != this && form->KeyPreview && form->OnKeyDown)
        form->OnKeyDown(form, key, shift);
      if (key == 0) {
        stop = true;
        return;
      }
      KeyDown(key, shift);
      if (key == 0) {
        stop = true;
        return;
      }
    }
    if (ch) {
      TChar key = ch;
      if (form && form != this && form->KeyPreview && form->OnKeyPress)
        form->OnKeyPress(form, key);
      if (key == 0) {
        stop = true;
        return;
      }
      KeyPress(key);
      if (key == 0) {
        stop = true;
        return;
      }
      // When a handler turns '.' into ',', key differs from ch, and DeliverChar types the comma
      // while the original press is dropped.
      if (key != ch) {
        replace = true;
        replacement = key;
      }
    }
  });
  if (stop) return true;
  if (!Widget()) return true;
  if (replace) {
    DeliverChar(watched, replacement);
    return true;
  }
  // The widget does its own editing now; what it leaves is not handed to the
  // parent controls again.
  DeliverToWidget(watched, ke);
  return true;
}

// ------------------------------------------------------------------ helpers

uint16_t VirtualKeyFromQt(int qtKey) {
  switch (qtKey) {
    case Qt::Key_Backspace: return VK_BACK;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return VK_TAB;
    case Qt::Key_Return:
    case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Space: return VK_SPACE;
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_End: return VK_END;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_Insert: return VK_INSERT;
    case Qt::Key_Delete: return VK_DELETE;
    default: break;
  }
  // Both ranges run without gaps: F5 lies 4 after F1, and 112 + 4 is 116, VK_F5.
  if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F12)
    return static_cast<uint16_t>(VK_F1 + (qtKey - Qt::Key_F1));
  if ((qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) || (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z))
    return static_cast<uint16_t>(qtKey);
  // Other keys answer 0: ProcessKey then skips shortcuts and key-down handlers and works from the
  // text alone.
  switch (qtKey) {
    case Qt::Key_Comma: return 0xBC;
    case Qt::Key_Minus: return 0xBD;
    case Qt::Key_Period: return 0xBE;
    default: return 0;
  }
}

TShiftState ShiftFromQt(unsigned modifiers) {
  TShiftState s = 0;
  if (modifiers & Qt::ShiftModifier) s |= ssShift;
  if (modifiers & Qt::ControlModifier) s |= ssCtrl;
  if (modifiers & Qt::AltModifier) s |= ssAlt;
  return s;
}

namespace {
QWidget* KeyTarget(TWinControl* control) { return control->Widget(); }
}  // namespace

// Press and release are sent synchronously through the widget's event filter, so the handlers have
// run on return, as for a real key.
void SendKey(TWinControl* control, uint16_t virtualKey, TShiftState shift) {
  if (!control || !control->Widget()) return;
  int qtKey = QtKeyForVirtual(virtualKey, shift);
  Qt::KeyboardModifiers mods;
  if (shift & ssShift) mods |= Qt::ShiftModifier;
  if (shift & ssCtrl) mods |= Qt::ControlModifier;
  if (shift & ssAlt) mods |= Qt::AltModifier;
  QString text = TextForVirtual(virtualKey, shift);
  QKeyEvent press(QEvent::KeyPress, qtKey, mods, text);
  QCoreApplication::sendEvent(KeyTarget(control), &press);
  QKeyEvent release(QEvent::KeyRelease, qtKey, mods, text);
  QCoreApplication::sendEvent(KeyTarget(control), &release);
}

void SendChar(TWinControl* control, TChar ch) {
  if (!control || !control->Widget()) return;
  QString text = QString::fromStdString(Utf8Encode(ch));
  int qtKey = QtKeyForChar(ch);
  Qt::KeyboardModifiers mods;
  // Codes 1 to 26 stand for Ctrl+A to Ctrl+Z, so 3 goes out as Ctrl+C. Backspace 8, Tab 9 and
  // Return 13 have keys of their own and go without Ctrl.
  if (ch >= 1 && ch <= 26 && ch != '\r' && ch != '\b' && ch != '\t')
    mods |= Qt::ControlModifier;
  QKeyEvent press(QEvent::KeyPress, qtKey, mods, text);
  QCoreApplication::sendEvent(KeyTarget(control), &press);
}

void SendText(TWinControl* control, const std::string& utf8) {
  // One press per code point, whatever its length in UTF-8.
  for (char32_t cp : Utf8Decode(utf8)) SendChar(control, cp);
}

// A disabled or hidden control ignores the click; its parents are not tested. What OnClick raises
// goes to the application's exception handling, not to the caller.
void UserClick(TControl* control) {
  if (!control || !control->Enabled() || !control->Visible()) return;
  Application().Dispatch(control, [control] { control->Click(); });
}

}  // namespace orvex::ui
