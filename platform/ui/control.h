#pragma once
// Controls over Qt widgets: position and alignment in their parent, the
// visible/enabled flags, captions, fonts and colours, and for windowed
// controls the tab order, focus events and the key pipeline (form key
// preview, shortcuts of the popup menus, key-down and key-press handlers).
//
// Focus is the form's ActiveControl, kept by this layer: a hidden form only
// remembers it; on a shown form a change runs the exit handler of the old
// control and the enter handler of the new one, and Qt's focus follows.
// Handlers run directly when code triggers them (exceptions go to the caller);
// everything that comes from Qt (a click, a key, a focus change by the mouse)
// runs through Application().Dispatch, so no exception crosses Qt's frames.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <QPointer>
#include <QWidget>

#include "platform/base/exception.h"
#include "platform/ui/component.h"

class QEvent;
class QObject;

namespace orvex::ui {

class TWinControl;
class TForm;
class TPopupMenu;
class EventBridge;

enum class TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };
constexpr TAlign alNone = TAlign::alNone, alTop = TAlign::alTop, alBottom = TAlign::alBottom,
                 alLeft = TAlign::alLeft, alRight = TAlign::alRight, alClient = TAlign::alClient;

enum class TAlignment { taLeftJustify, taRightJustify, taCenter };
constexpr TAlignment taLeftJustify = TAlignment::taLeftJustify,
                     taRightJustify = TAlignment::taRightJustify, taCenter = TAlignment::taCenter;

// Colours as 0x00BBGGRR, like the ERP's definitions write them.
using TColor = int32_t;
constexpr TColor clBlack = 0x000000, clMaroon = 0x000080, clGreen = 0x008000,
                 clOlive = 0x008080, clNavy = 0x800000, clPurple = 0x800080, clTeal = 0x808000,
                 clGray = 0x808080, clSilver = 0xC0C0C0, clRed = 0x0000FF, clLime = 0x00FF00,
                 clYellow = 0x00FFFF, clBlue = 0xFF0000, clFuchsia = 0xFF00FF, clAqua = 0xFFFF00,
                 clWhite = 0xFFFFFF, clCream = 0xF0FBFF, clMoneyGreen = 0xC0DCC0,
                 clSkyBlue = 0xF0CAA6;
// System colours resolve to the widget palette.
constexpr TColor clBtnFace = -16777201, clWindow = -16777211, clWindowText = -16777208,
                 clInfoBk = -16777192, clGrayText = -16777199, clHighlight = -16777203;
constexpr TColor clDefault = 0x20000000;

// A rectangle in a control's coordinates; Right and Bottom are exclusive.
struct TRect {
  int Left = 0, Top = 0, Right = 0, Bottom = 0;
  bool operator==(const TRect&) const = default;
};

struct TFont {
  std::string Name = "DejaVu Sans";
  int Size = 8;  // points
  bool Bold = false;
  bool Italic = false;
  bool Underline = false;
  TColor Color = clWindowText;
};

enum class TCursor { crDefault, crHourGlass, crSQLWait, crArrow, crHandPoint };

class TControl : public TComponent {
public:
  // Takes ownership of the widget.
  TControl(TComponent* owner, QWidget* widget);
  ~TControl() override;

  std::string ClassName() const override { return "TControl"; }
  void SetName(const std::string& name) override;

  QWidget* Widget() const;

  TWinControl* Parent() const { return parent_; }
  virtual void SetParent(TWinControl* parent);
  TForm* ParentForm() const;

  int Left() const { return left_; }
  int Top() const { return top_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  void SetBounds(int left, int top, int width, int height);
  void SetLeft(int v) { SetBounds(v, top_, width_, height_); }
  void SetTop(int v) { SetBounds(left_, v, width_, height_); }
  void SetWidth(int v) { SetBounds(left_, top_, v, height_); }
  void SetHeight(int v) { SetBounds(left_, top_, width_, v); }
  int ClientWidth() const { return width_; }
  int ClientHeight() const { return height_; }

  TAlign Align() const { return align_; }
  void SetAlign(TAlign align);

  bool Visible() const { return visible_; }
  virtual void SetVisible(bool visible);
  void Show() { SetVisible(true); }
  void Hide() { SetVisible(false); }
  bool Enabled() const { return enabled_; }
  virtual void SetEnabled(bool enabled);
  // Visible and enabled up to the form (the form's own visibility aside).
  bool Showing() const;
  // False while a container does not show what it holds (a tab sheet that
  // is not its page control's active page).
  virtual bool ChildrenShown() const { return true; }

  // Caption and Text are the same value, as on the framework's controls.
  virtual std::string Text() const;
  virtual void SetText(const std::string& text);
  std::string Caption() const { return Text(); }
  void SetCaption(const std::string& caption) { SetText(caption); }

  const std::string& Hint() const { return hint_; }
  void SetHint(const std::string& hint);
  bool ShowHint = true;

  TColor Color() const { return color_; }
  virtual void SetColor(TColor color);
  const TFont& Font() const { return font_; }
  virtual void SetFont(const TFont& font);
  void SetFontStyle(bool bold, TColor color);

  TCursor Cursor = TCursor::crDefault;
  TPopupMenu* PopupMenu = nullptr;

  TNotifyEvent OnClick;
  TNotifyEvent OnDblClick;
  // Runs OnClick (the base of every Click of the framework's controls).
  virtual void Click();
  virtual void DblClick();
  // Enter or Esc that no focused control wanted (default / cancel buttons).
  virtual bool DialogKey(uint16_t) { return false; }
  // Alt+letter offered to the shown controls: a label focuses its control, a
  // button clicks, a page control shows the page; true when taken.
  virtual bool DialogChar(TChar) { return false; }

  // Qt events of this control's widget; true stops the event.
  virtual bool HandleQtEvent(QObject* watched, QEvent* event);

protected:
  // Re-applies the colour and font to the widget (after a palette change).
  virtual void ApplyStyle();
  // Bounds a control keeps for itself (an auto-sized label's size).
  virtual void AdjustBounds(int& /*left*/, int& /*width*/, int& /*height*/) {}
  void Dispatched(const std::function<void()>& handler);
  // Runs `work` at the event loop's next turn, as any event the loop
  // delivers (a form released meanwhile is freed after it); calls made
  // before then join that one run. `scheduled` is the caller's own flag.
  void DispatchedOnce(bool& scheduled, std::function<void()> work);
  // Context of the Qt connections: it goes first when the control is freed,
  // so no signal of a widget being torn down reaches a control half gone.
  QObject* Context() const;
  // True while the widget of a control that lets its style wait has no
  // parent yet: the colour and font are set once it is placed (set on a
  // lone widget, Qt resolves them again, with every child, when it is
  // placed). Controls that measure their text in their font never wait.
  bool StyleWaitsForParent();
  bool styleMayWait_ = false;

  std::string text_;
  TFont font_;
  TColor color_ = clDefault;

private:
  friend class TWinControl;
  void PlaceWidget();

  QPointer<QWidget> widget_;  // freed with the control unless Qt freed it first
  EventBridge* bridge_ = nullptr;
  TWinControl* parent_ = nullptr;
  int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
  TAlign align_ = TAlign::alNone;
  bool visible_ = true;
  bool enabled_ = true;
  bool stylePending_ = false;
  std::string hint_;
};

class TWinControl : public TControl {
public:
  TWinControl(TComponent* owner, QWidget* widget);
  ~TWinControl() override;

  std::string ClassName() const override { return "TWinControl"; }

  int ControlCount() const { return static_cast<int>(controls_.size()); }
  TControl* Controls(int index) const { return controls_.at(static_cast<size_t>(index)); }
  bool ContainsControl(const TControl* control) const;

  bool TabStop = true;
  int TabOrder() const;
  void SetTabOrder(int order);
  // Windowed children in tab order.
  std::vector<TWinControl*> TabList() const;

  // Visible and enabled up to its form (Delphi's CanFocus).
  virtual bool CanFocus() const;
  // Raises EInvalidOperation when the control cannot take the focus.
  void SetFocus();
  bool Focused() const;

  TNotifyEvent OnEnter, OnExit;
  // After the size changed (by code or by the user) and the children were
  // laid out again.
  TNotifyEvent OnResize;
  TKeyPressEvent OnKeyPress;
  TKeyEvent OnKeyDown, OnKeyUp;

  // Focus change steps run by the form: exit writes what a data-aware
  // control holds and then runs OnExit.
  virtual void DoEnter();
  virtual void DoExit();
  // Key steps after the form's key preview; a key set to 0 is swallowed.
  virtual void KeyDown(uint16_t& key, TShiftState shift);
  virtual void KeyPress(TChar& key);

  // Lays out the aligned children (and a tool bar's buttons).
  virtual void Realign();

  // The widget that holds the children (a page of a page control, a scroll
  // area's viewport...).
  virtual QWidget* ClientWidget() const { return Widget(); }
  // Rectangle the aligned children share: left, top, right, bottom margins.
  virtual void AlignMargins(int& left, int& top, int& right, int& bottom) const;

  bool HandleQtEvent(QObject* watched, QEvent* event) override;

protected:
  // The widget delivering keys, when it is not Widget() (a combo's line edit).
  virtual bool IsKeyTarget(QObject* watched) const { return watched == Widget(); }
  // Keys this control wants for itself before the dialog keys (Tab stays
  // navigation unless it is in the list).
  virtual bool WantsKey(uint16_t key) const;
  // Delivers a replacement character to the widget (CharCase, key changed by a
  // handler).
  void DeliverChar(QObject* target, TChar key);
  bool delivering_ = false;
  // A child's left was set by code, not by this control's own layout.
  virtual void ControlMoved(TControl* /*control*/) {}
  // Puts a child at `index` of the children's order.
  void MoveControl(TControl* control, int index);

private:
  friend class TControl;
  void InsertControl(TControl* c);
  void RemoveControl(TControl* c);
  bool ProcessKey(QObject* watched, QEvent* event);
  std::vector<TControl*> controls_;
  std::vector<TWinControl*> tabList_;
};

// "Cannot focus a disabled or invisible window" and the like.
class EInvalidOperation : public orvex::Exception {
public:
  using Exception::Exception;
};

// Qt key -> virtual key code (0 when the key has none).
uint16_t VirtualKeyFromQt(int qtKey);
TShiftState ShiftFromQt(unsigned modifiers);

// Helpers for tests and for code that must act as the user does: the event
// goes through Qt to the widget, so the form's key preview, shortcuts and the
// widget's own editing all take part, and handlers run through the dispatch.
void SendKey(TWinControl* control, uint16_t virtualKey, TShiftState shift = 0);
void SendChar(TWinControl* control, TChar ch);
void SendText(TWinControl* control, const std::string& utf8);
// A click as the user makes it: through the dispatch (errors go to the
// application's handler).
void UserClick(TControl* control);

}  // namespace orvex::ui
