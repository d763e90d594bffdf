#pragma once
// The standard controls the forms are built of: labels, edits, memos,
// buttons and speed buttons, tool bars, panels, group boxes, bevels, check
// boxes, radio buttons and groups, combo boxes, page controls and date edits.
// Class names are the framework's (TEdit, TSpeedButton, ...), component names
// are the widgets' objectName.
#include <functional>
#include <string>
#include <vector>

#include <QSize>

#include "platform/base/datetime.h"
#include "platform/ui/control.h"

class QLineEdit;
class QPlainTextEdit;
class QAbstractButton;
class QCheckBox;
class QComboBox;
class QTabWidget;
class QPainter;
class QMouseEvent;
class QButtonGroup;

namespace orvex::ui {

// ------------------------------------------------------------------ label
class TLabel : public TControl {
public:
  explicit TLabel(TComponent* owner);
  std::string ClassName() const override { return "TLabel"; }
  std::string Text() const override;
  void SetText(const std::string& text) override;
  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment a);
  void SetWordWrap(bool on);
  bool WordWrap() const;
  // The label takes the size of its caption (a wrapped one only its
  // height), as the platform's label does after every change.
  bool AutoSize() const { return autoSize_; }
  void SetAutoSize(bool on);
  // The control an Alt+mnemonic of the caption focuses; the caption's '&'
  // marks the letter and is not shown ("&&" shows one '&').
  TWinControl* FocusControl = nullptr;
  // Off: the caption is shown as it stands (a data field's text).
  bool ShowAccelChar = true;
  // The mnemonic letter of the caption, upper-cased (0 when none).
  TChar Accelerator() const;
  bool DialogChar(TChar ch) override;

protected:
  void AdjustBounds(int& left, int& width, int& height) override;
  void ApplyStyle() override;

private:
  TAlignment alignment_ = taLeftJustify;
  bool autoSize_ = true;
};

// The caption as shown: '&' markers taken out, "&&" as one '&'.
std::string StripAccelerator(const std::string& caption);
// The mnemonic letter of a caption, upper-cased (0 when none).
TChar AcceleratorOf(const std::string& caption);

// ------------------------------------------------------------------- edits
enum class TEditCharCase { ecNormal, ecUpperCase, ecLowerCase };
constexpr TEditCharCase ecNormal = TEditCharCase::ecNormal,
                        ecUpperCase = TEditCharCase::ecUpperCase,
                        ecLowerCase = TEditCharCase::ecLowerCase;

// One-line edit: the base of TEdit, the data-aware edit and the numeric edit.
class TCustomEdit : public TWinControl {
public:
  explicit TCustomEdit(TComponent* owner);
  std::string ClassName() const override { return "TCustomEdit"; }

  std::string Text() const override;
  // Sets the text; OnChange runs when it differs.
  void SetText(const std::string& text) override;

  bool ReadOnly() const { return readOnly_; }
  virtual void SetReadOnly(bool readOnly);
  TEditCharCase CharCase() const { return charCase_; }
  void SetCharCase(TEditCharCase c) { charCase_ = c; }
  TChar PasswordChar() const { return passwordChar_; }
  void SetPasswordChar(TChar c);
  int MaxLength() const { return maxLength_; }
  void SetMaxLength(int n);
  void SetAlignment(TAlignment a);
  TAlignment Alignment() const { return alignment_; }
  bool AutoSelect = true;
  bool Modified = false;

  // Selection in characters, 0-based as the framework counts it.
  int SelStart() const;
  void SetSelStart(int pos);
  int SelLength() const;
  void SetSelLength(int length);
  std::string SelText() const;
  void SelectAll();
  void ClearSelection();
  void Clear() { SetText(""); }

  TNotifyEvent OnChange;
  virtual void Change();

  void KeyPress(TChar& key) override;
  void DoEnter() override;

  QLineEdit* LineEdit() const;

protected:
  void ApplyStyle() override;
  // Hooks of the line edit widget: painting (true: painted, skip the
  // widget's own) and the end of a left button press.
  std::function<bool(QPainter&)> paintHook_;
  std::function<void()> afterMousePress_;
  bool WantsKey(uint16_t key) const override;
  void SetTextQuiet(const std::string& text);

private:
  bool readOnly_ = false;
  TEditCharCase charCase_ = TEditCharCase::ecNormal;
  TChar passwordChar_ = 0;
  int maxLength_ = 0;
  TAlignment alignment_ = taLeftJustify;
  bool quiet_ = false;
};

class TEdit : public TCustomEdit {
public:
  using TCustomEdit::TCustomEdit;
  std::string ClassName() const override { return "TEdit"; }
};

class TMaskEdit : public TCustomEdit {
public:
  using TCustomEdit::TCustomEdit;
  std::string ClassName() const override { return "TMaskEdit"; }
  std::string EditMask;
};

// Multi-line edit (any memo kind counts for Enter navigation).
class TCustomMemo : public TWinControl {
public:
  explicit TCustomMemo(TComponent* owner);
  std::string ClassName() const override { return "TCustomMemo"; }
  std::string Text() const override;
  void SetText(const std::string& text) override;
  std::vector<std::string> Lines() const;
  void SetLines(const std::vector<std::string>& lines);
  bool ReadOnly() const { return readOnly_; }
  virtual void SetReadOnly(bool readOnly);
  void SetWordWrap(bool on);
  void SetAlignment(TAlignment a);
  TAlignment Alignment() const { return alignment_; }
  // The lines the memo shows: its text broken at every line break and, with
  // a wrap width in characters (its visible width in its fixed-pitch font;
  // 0 none), wrapped at word boundaries. An empty memo shows no line; a last
  // empty line is not counted.
  void SetWrapColumns(int columns);
  int WrapColumns() const { return wrapColumns_; }
  int LineCount() const;
  std::string Line(int index) const;  // "" outside 0..LineCount()-1
  // Removes a shown line with its line break (or the blanks of its wrap).
  void DeleteLine(int index);
  bool WantReturns = true;
  bool WantTabs = false;
  int MaxLength = 0;
  bool Modified = false;
  TNotifyEvent OnChange;
  virtual void Change();
  QPlainTextEdit* PlainText() const;

protected:
  bool WantsKey(uint16_t key) const override;
  void SetTextQuiet(const std::string& text);

private:
  bool readOnly_ = false;
  bool quiet_ = false;
  int wrapColumns_ = 0;
  TAlignment alignment_ = TAlignment::taLeftJustify;
};

class TMemo : public TCustomMemo {
public:
  using TCustomMemo::TCustomMemo;
  std::string ClassName() const override { return "TMemo"; }
};

// ----------------------------------------------------------------- buttons
class TButton : public TWinControl {
public:
  explicit TButton(TComponent* owner);
  std::string ClassName() const override { return "TButton"; }
  void SetText(const std::string& text) override;
  int ModalResult = 0;
  bool Default = false;
  bool Cancel = false;
  // Runs OnClick, then gives the form the button's modal result.
  void Click() override;
  bool DialogKey(uint16_t key) override;
  bool DialogChar(TChar ch) override;

protected:
  TButton(TComponent* owner, QWidget* widget);
};

class TBitBtn : public TButton {
public:
  using TButton::TButton;
  std::string ClassName() const override { return "TBitBtn"; }
};

// Pictures the speed buttons of the forms carry (drawn from the style).
enum class TGlyph {
  None, New, Edit, Delete, Find, Filter, Print, Exit, Save, Ok, Cancel, Details, Chart, Refresh,
  Search, Add
};

// Speed button: not windowed, never takes the focus.
class TSpeedButton : public TControl {
public:
  explicit TSpeedButton(TComponent* owner);
  std::string ClassName() const override { return "TSpeedButton"; }
  void SetText(const std::string& text) override;
  void SetGlyph(TGlyph glyph);
  TGlyph Glyph() const { return glyph_; }
  bool Flat = true;
  bool Down() const { return down_; }
  void SetDown(bool down);
  int GroupIndex = 0;
  bool AllowAllUp = false;
  void Click() override;
  bool DialogChar(TChar ch) override;
  void SetParent(TWinControl* parent) override;

private:
  void UpdateLayout();
  TGlyph glyph_ = TGlyph::None;
  bool down_ = false;
};

// Tool bar: lays its controls left to right in creation order.
class TToolBar : public TWinControl {
public:
  explicit TToolBar(TComponent* owner);
  std::string ClassName() const override { return "TToolBar"; }
  int ButtonWidth = 70;
  int ButtonHeight = 26;
  bool Flat = true;
  bool ShowCaptions = true;
  // ButtonHeight, or more when a glyph and its caption need it.
  int ShownButtonHeight() const;
  void Realign() override;

protected:
  // A button placed by code goes where its new left points, before the
  // button standing there, as the platform's tool bar reorders its buttons.
  void ControlMoved(TControl* control) override;

private:
  bool growing_ = false;
  bool aligning_ = false;
};

enum class TToolButtonStyle { tbsButton, tbsSeparator, tbsDivider };

// A tool bar's separator or divider (or a plain tool button).
class TToolButton : public TControl {
public:
  explicit TToolButton(TComponent* owner, TToolButtonStyle style = TToolButtonStyle::tbsSeparator);
  std::string ClassName() const override { return "TToolButton"; }
  TToolButtonStyle Style;
};

// ------------------------------------------------------------- containers
enum class TBevelCut { bvNone, bvLowered, bvRaised };

class TPanel : public TWinControl {
public:
  explicit TPanel(TComponent* owner);
  std::string ClassName() const override { return "TPanel"; }
  void SetText(const std::string& text) override;
  void SetBevelOuter(TBevelCut cut);
  void SetBevelInner(TBevelCut cut);
  TBevelCut BevelOuter() const { return outer_; }
  void SetAlignment(TAlignment a);
  TAlignment Alignment() const { return alignment_; }
  int BevelWidth = 1;
  void AlignMargins(int& left, int& top, int& right, int& bottom) const override;
  // The panel's height follows what it holds: its shown rows aligned top
  // or bottom, plus the tallest of the rest; a hidden row leaves no gap.
  bool AutoSize() const { return autoSize_; }
  void SetAutoSize(bool on);
  // The height the shown children need.
  int ContentHeight() const;
  void Realign() override;

private:
  bool autoSize_ = false;
  bool realigning_ = false;
  TBevelCut outer_ = TBevelCut::bvRaised;
  TBevelCut inner_ = TBevelCut::bvNone;
  TAlignment alignment_ = taCenter;
};

class TGroupBox : public TWinControl {
public:
  explicit TGroupBox(TComponent* owner);
  std::string ClassName() const override { return "TGroupBox"; }
  void SetText(const std::string& text) override;
  void AlignMargins(int& left, int& top, int& right, int& bottom) const override;
};

class TScrollBox : public TWinControl {
public:
  explicit TScrollBox(TComponent* owner);
  std::string ClassName() const override { return "TScrollBox"; }
};

enum class TBevelShape { bsBox, bsFrame, bsTopLine, bsBottomLine, bsLeftLine, bsRightLine };

class TBevel : public TControl {
public:
  explicit TBevel(TComponent* owner);
  std::string ClassName() const override { return "TBevel"; }
  void SetShape(TBevelShape shape);
  TBevelShape Shape() const { return shape_; }

private:
  TBevelShape shape_ = TBevelShape::bsBox;
};

// ---------------------------------------------------------- check and radio
enum class TCheckBoxState { cbUnchecked, cbChecked, cbGrayed };

class TCustomCheckBox : public TWinControl {
public:
  explicit TCustomCheckBox(TComponent* owner);
  std::string ClassName() const override { return "TCustomCheckBox"; }
  void SetText(const std::string& text) override;
  bool Checked() const { return state_ == TCheckBoxState::cbChecked; }
  // A new state set by code runs the click handler, as a click does.
  void SetChecked(bool checked);
  TCheckBoxState State() const { return state_; }
  virtual void SetState(TCheckBoxState state);
  bool AllowGrayed = false;
  bool ReadOnly = false;

protected:
  // The state changed (by code or by the user): the click step.
  virtual void Toggled();
  // The user clicked: the state to take.
  virtual void UserToggle(TCheckBoxState next) { SetState(next); }
  void ShowState();
  void SetStateQuiet(TCheckBoxState state);

private:
  TCheckBoxState state_ = TCheckBoxState::cbUnchecked;
};

class TCheckBox : public TCustomCheckBox {
public:
  using TCustomCheckBox::TCustomCheckBox;
  std::string ClassName() const override { return "TCheckBox"; }
};

class TRadioButton : public TWinControl {
public:
  explicit TRadioButton(TComponent* owner);
  std::string ClassName() const override { return "TRadioButton"; }
  void SetText(const std::string& text) override;
  bool Checked() const { return checked_; }
  void SetChecked(bool checked);

private:
  bool checked_ = false;
};

class TRadioGroup : public TWinControl {
public:
  explicit TRadioGroup(TComponent* owner);
  ~TRadioGroup() override;
  std::string ClassName() const override { return "TRadioGroup"; }
  void SetText(const std::string& text) override;
  const std::vector<std::string>& Items() const { return items_; }
  void SetItems(const std::vector<std::string>& items);
  int ItemIndex() const { return itemIndex_; }
  // A new index set by code runs the click handler.
  void SetItemIndex(int index);
  int Columns() const { return columns_; }
  void SetColumns(int columns);
  void Realign() override;
  // Shows an index without a click (a data-aware group showing its field).
  void SetItemIndexQuiet(int index);
  void KeyDown(uint16_t& key, TShiftState shift) override;

protected:
  bool WantsKey(uint16_t key) const override;
  // A click of the user on item `index`.
  virtual void UserSelect(int index) { SetItemIndex(index); }

private:
  void Rebuild();
  std::vector<std::string> items_;
  std::vector<QAbstractButton*> buttons_;
  int itemIndex_ = -1;
  int columns_ = 1;
};

// ----------------------------------------------------------------- combos
enum class TComboBoxStyle { csDropDown, csDropDownList, csSimple };

class TCustomComboBox : public TWinControl {
public:
  explicit TCustomComboBox(TComponent* owner);
  std::string ClassName() const override { return "TCustomComboBox"; }
  std::string Text() const override;
  void SetText(const std::string& text) override;
  const std::vector<std::string>& Items() const { return items_; }
  void SetItems(const std::vector<std::string>& items);
  void AddItem(const std::string& item);
  void ClearItems() { SetItems({}); }
  int ItemIndex() const { return itemIndex_; }
  // Set by code: no change handler runs (as the framework's combo).
  void SetItemIndex(int index);
  TComboBoxStyle Style() const { return style_; }
  void SetStyle(TComboBoxStyle style);
  int DropDownCount = 8;
  TNotifyEvent OnChange, OnSelect;
  // The user picked an item or typed.
  virtual void Change();
  QComboBox* Combo() const;

protected:
  bool IsKeyTarget(QObject* watched) const override;
  void Select(int index);

private:
  std::vector<std::string> items_;
  int itemIndex_ = -1;
  TComboBoxStyle style_ = TComboBoxStyle::csDropDown;
};

class TComboBox : public TCustomComboBox {
public:
  using TCustomComboBox::TCustomComboBox;
  std::string ClassName() const override { return "TComboBox"; }
};

// ------------------------------------------------------------ page control
class TPageControl;

class TTabSheet : public TWinControl {
public:
  explicit TTabSheet(TComponent* owner);
  ~TTabSheet() override;
  std::string ClassName() const override { return "TTabSheet"; }
  void SetText(const std::string& text) override;
  TPageControl* PageControl() const { return pageControl_; }
  void SetPageControl(TPageControl* pc);
  bool TabVisible() const { return tabVisible_; }
  void SetTabVisible(bool visible);
  int PageIndex() const;
  // Runs when the page becomes the active page.
  TNotifyEvent OnShow, OnHide;
  void SetParent(TWinControl* parent) override;
  // Only the active page shows its controls (the others hold no focus).
  bool ChildrenShown() const override;
  bool HandleQtEvent(QObject* watched, QEvent* event) override;

private:
  friend class TPageControl;
  TPageControl* pageControl_ = nullptr;
  bool tabVisible_ = true;
};

class TPageControl : public TWinControl {
public:
  explicit TPageControl(TComponent* owner);
  ~TPageControl() override;
  std::string ClassName() const override { return "TPageControl"; }
  int PageCount() const { return static_cast<int>(pages_.size()); }
  TTabSheet* Pages(int index) const { return pages_.at(static_cast<size_t>(index)); }
  TTabSheet* ActivePage() const { return active_; }
  // Set by code: the pages' show and hide run, no change handler.
  void SetActivePage(TTabSheet* page);
  int ActivePageIndex() const;
  void SetActivePageIndex(int index);
  TNotifyEvent OnChange;
  std::function<void(TObject*, bool& allowChange)> OnChanging;
  QTabWidget* Tabs() const;
  // The pages fill the area under the tabs.
  void Realign() override;
  // Size of that area for the page control's current size.
  QSize PageSize() const;
  // Alt+mnemonic of a shown tab selects it as a click on the tab does.
  bool DialogChar(TChar ch) override;

private:
  friend class TTabSheet;
  void AddPage(TTabSheet* page);
  void RemovePage(TTabSheet* page);
  void SyncTabs();
  void UserSelected(int qtIndex);
  void UserSelect(TTabSheet* page);
  void Activate(TTabSheet* page);
  std::vector<TTabSheet*> pages_;
  TTabSheet* active_ = nullptr;
  bool syncing_ = false;
};

// --------------------------------------------------------------- date edit
class TDateTimePicker : public TWinControl {
public:
  explicit TDateTimePicker(TComponent* owner, bool timeOnly = false);
  std::string ClassName() const override { return "TDateTimePicker"; }
  TDateTime Date() const { return value_; }
  void SetDate(TDateTime value);
  TDateTime Time() const { return value_; }
  void SetTime(TDateTime value) { SetDate(value); }
  TNotifyEvent OnChange;

private:
  TDateTime value_ = 0;
  bool timeOnly_ = false;
};

// A caption for `control`: a label at its left in the same parent, bound to
// it (its '&' letter focuses the control), vertically centred on it.
TLabel* MakeCaption(TComponent* owner, TWinControl* control, const std::string& name,
                    const std::string& caption);

// Makes a control owned by `owner`, named and placed in `parent`.
template <class T, class... Args>
T* Make(TComponent* owner, TWinControl* parent, const std::string& name, Args&&... args) {
  T* c = new T(owner, std::forward<Args>(args)...);
  c->SetName(name);
  if (parent) c->SetParent(parent);
  return c;
}

}  // namespace orvex::ui
