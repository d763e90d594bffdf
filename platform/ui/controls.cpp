/*
 * Wraps Qt widgets as the controls a form is built from: captions, edits, buttons, bars, panels,
 * check and radio controls, combos, pages and a date picker. Values set by code go to the stored
 * field and to the widget with its signals blocked or ignored, and a handler that must run is
 * called directly. User input comes the other way: a Qt signal tied to Context() passes through
 * Dispatched to the method that updates the value and runs the handlers. Flags such as quiet_ and
 * syncing_ tell the two directions apart, and containers use similar flags in Realign, because
 * setting a height there can lead back into it.
 */
#include "platform/ui/controls.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFontMetrics>
#include <QHash>
#include <QFrame>
#include <QResizeEvent>
#include <QStyleOptionTabWidgetFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QStandardPaths>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTextDocument>
#include <QTextOption>
#include <QToolButton>
#include <algorithm>
#include <cmath>
#include <map>

#include "platform/base/text.h"
#include "platform/ui/application.h"
#include "platform/ui/form.h"
#include "platform/ui/qt_util.h"

namespace orvex::ui {

namespace {

// Used in the constructors' initialiser lists, so the Qt application has to be ensured here: Qt
// aborts when a widget is created before it exists. The widget has no Qt parent yet; the control
// it is handed to takes ownership.
template <class W>
W* MakeWidget() {
  EnsureQtApplication();
  return new W();
}

// Line edit with the hooks the numeric edit needs.
class LineEditWidget : public QLineEdit {
public:
  // Both hooks point at std::function members of the owning edit, not at copies, so a hook
  // assigned after construction takes effect. That is why the pointer and the function behind it
  // are both tested. A paint hook that returns true has painted the whole edit; false falls
  // through to Qt's painting.
  std::function<bool(QPainter&)>* paintHook = nullptr;
  std::function<void()>* afterMousePress = nullptr;

protected:
  void paintEvent(QPaintEvent* e) override {
    if (paintHook && *paintHook) {
      QPainter p(this);
      if ((*paintHook)(p)) return;
    }
    QLineEdit::paintEvent(e);
  }
  void mousePressEvent(QMouseEvent* e) override {
    QLineEdit::mousePressEvent(e);
    // After Qt's own handling, so the hook finds the cursor where the click put it and its own
    // selection is not undone by the press.
    if (e->button() == Qt::LeftButton && afterMousePress && *afterMousePress) (*afterMousePress)();
  }
};

// Panel: a frame that draws its bevel and its caption.
class PanelWidget : public QFrame {
public:
  QString caption;
  Qt::Alignment alignment = Qt::AlignCenter;

protected:
  void paintEvent(QPaintEvent* e) override {
    // The frame comes first so that the caption is drawn over it, 4 pixels in from the left and
    // right of the contents.
    QFrame::paintEvent(e);
    if (caption.isEmpty()) return;
    QPainter p(this);
    p.setPen(palette().color(QPalette::WindowText));
    p.drawText(contentsRect().adjusted(4, 0, -4, 0), static_cast<int>(alignment | Qt::AlignVCenter),
               caption);
  }
};

// Tab widget whose frame option can be read while it is hidden, so the
// pages are sized before Qt first lays it out.
class TabWidget : public QTabWidget {
public:
  using QTabWidget::initStyleOption;
};

// Gives the horizontal part alone; callers that need it add the vertical flag themselves. Left is
// the default case.
Qt::Alignment ToQtAlignment(TAlignment a) {
  switch (a) {
    case TAlignment::taRightJustify: return Qt::AlignRight;
    case TAlignment::taCenter: return Qt::AlignHCenter;
    default: return Qt::AlignLeft;
  }
}

// Glyphs from the Adwaita icon set (installed by the setup), read as
// pictures, the style's own where the set has none. The theme machinery of
// Qt is left alone: its caches outlive a plug-in that is unloaded.
QIcon LoadGlyphIcon(TGlyph glyph) {
  QStyle* style = QApplication::style();
  // Where the set's pictures are is looked up once per glyph: a form's
  // buttons would otherwise search the data folders three times each.
  static std::map<std::string, QStringList> located;
  auto themeOr = [style](const char* name, QStyle::StandardPixmap fallback) {
    // The entry is created even when no picture is found, so a missing name stays as an empty list
    // and the folders are not searched for it again.
    auto [it, fresh] = located.try_emplace(name);
    if (fresh)
      for (const char* size : {"16x16", "24x24", "32x32"}) {
        QString file = QStandardPaths::locate(
            QStandardPaths::GenericDataLocation,
            QStringLiteral("icons/Adwaita/%1/legacy/%2.png").arg(QLatin1String(size), QLatin1String(name)));
        if (!file.isEmpty()) it->second.push_back(file);
      }
    QIcon icon;
    // One icon collects the sizes that were found, and Qt picks the best match when it paints.
    // With no file the icon stays null and the style's picture is used.
    for (const QString& file : it->second) icon.addFile(file);
    return icon.isNull() ? style->standardIcon(fallback) : icon;
  };
  switch (glyph) {
    case TGlyph::New: return themeOr("document-new", QStyle::SP_FileIcon);
    case TGlyph::Add: return themeOr("list-add", QStyle::SP_FileIcon);
    case TGlyph::Edit: return themeOr("document-properties", QStyle::SP_FileDialogDetailedView);
    case TGlyph::Delete: return themeOr("edit-delete", QStyle::SP_TrashIcon);
    case TGlyph::Find: return themeOr("edit-find", QStyle::SP_FileDialogContentsView);
    case TGlyph::Search: return themeOr("system-search", QStyle::SP_FileDialogContentsView);
    case TGlyph::Filter: return themeOr("view-sort-ascending", QStyle::SP_FileDialogListView);
    case TGlyph::Print: return themeOr("document-print", QStyle::SP_FileDialogDetailedView);
    case TGlyph::Exit: return themeOr("window-close", QStyle::SP_DialogCloseButton);
    case TGlyph::Save: return themeOr("document-save", QStyle::SP_DialogSaveButton);
    case TGlyph::Ok: return style->standardIcon(QStyle::SP_DialogOkButton);
    case TGlyph::Cancel: return themeOr("process-stop", QStyle::SP_DialogCancelButton);
    case TGlyph::Details: return themeOr("document-open", QStyle::SP_FileDialogInfoView);
    case TGlyph::Chart: return themeOr("x-office-spreadsheet", QStyle::SP_FileDialogListView);
    case TGlyph::Refresh: return themeOr("view-refresh", QStyle::SP_BrowserReload);
    case TGlyph::None: break;
  }
  // TGlyph::None ends here with a null icon, which removes the picture from a button that had one.
  return {};
}

// An icon made from files reads each file's header: made once per glyph and
// shared (a copy of an icon is a reference). Never freed: the icons may
// outlive Qt's application at exit.
QIcon GlyphIcon(TGlyph glyph) {
  static auto* icons = new std::map<TGlyph, QIcon>;
  auto it = icons->find(glyph);
  // The icon is loaded before emplace stores it, so later calls for the same glyph cost one map
  // lookup.
  if (it == icons->end()) it = icons->emplace(glyph, LoadGlyphIcon(glyph)).first;
  return it->second;
}

}  // namespace

// ------------------------------------------------------------------- label

std::string StripAccelerator(const std::string& caption) {
  // A doubled ampersand becomes one, and a single one is dropped, even at the end of the caption.
  // "R&&D &Lab" gives "R&D Lab": at the first '&' the pair writes one and skips the second, while
  // the '&' before L writes nothing. Working on bytes is fine for UTF-8, where '&' is never part
  // of a longer character.
  std::string out;
  out.reserve(caption.size());
  for (size_t i = 0; i < caption.size(); ++i) {
    if (caption[i] == '&') {
      if (i + 1 < caption.size() && caption[i + 1] == '&') out += '&', ++i;
      continue;
    }
    out += caption[i];
  }
  return out;
}

// Returns the upper-case character after the first single '&', or 0 when there is none, so the
// DialogChar methods must be given an upper-case character to match. "R&&D &Lab" gives 'L',
// because the doubled pair is skipped. A '&' that ends the caption marks nothing.
TChar AcceleratorOf(const std::string& caption) {
  for (size_t i = 0; i + 1 < caption.size(); ++i) {
    if (caption[i] != '&') continue;
    if (caption[i + 1] == '&') {
      ++i;
      continue;
    }
    // The rest of the caption is decoded, not one byte taken, because the marked letter may take
    // several bytes in UTF-8.
    auto cps = Utf8Decode(AnsiUpperCase(caption.substr(i + 1)));
    return cps.empty() ? 0 : cps[0];
  }
  return 0;
}

TLabel::TLabel(TComponent* owner) : TControl(owner, MakeWidget<QLabel>()) {
  // Captions can carry data, and Qt would otherwise guess the format and render text that looks
  // like HTML. PlainLabelSize also relies on this format for its cache.
  static_cast<QLabel*>(Widget())->setTextFormat(Qt::PlainText);
  ApplyStyle();
}

std::string TLabel::Text() const { return text_; }

// text_ keeps the ampersands, which Accelerator needs, while the widget gets the stripped text.
// Passing the unchanged bounds again lets AdjustBounds fit an auto-sized label to the new text.
void TLabel::SetText(const std::string& text) {
  text_ = text;
  auto* l = static_cast<QLabel*>(Widget());
  l->setText(Q(ShowAccelChar ? StripAccelerator(text) : text));
  SetBounds(Left(), Top(), Width(), Height());
}

TChar TLabel::Accelerator() const { return ShowAccelChar ? AcceleratorOf(text_) : 0; }

// The character counts as taken only when the linked control can have the focus; otherwise false
// lets other controls be asked. The focus moves through the form's ActiveControl, so the exit and
// enter steps take part.
bool TLabel::DialogChar(TChar ch) {
  if (!FocusControl || Accelerator() != ch || !FocusControl->CanFocus()) return false;
  if (TForm* form = FocusControl->ParentForm()) form->SetActiveControl(FocusControl);
  return true;
}

void TLabel::SetAutoSize(bool on) {
  autoSize_ = on;
  SetBounds(Left(), Top(), Width(), Height());
}

namespace {

// A plain one-line label's size by its font and text. A form makes its
// captions anew at every open, and shaping their texts again was about a
// tenth of building the order's form.
QSize PlainLabelSize(const QLabel& l) {
  // The cache key holds font, alignment and text, so a label whose size also depends on margin,
  // indent, frame or another text format is measured by Qt directly. Wrapped labels do not come
  // here; AdjustBounds handles them first.
  if (l.textFormat() != Qt::PlainText || l.margin() != 0 || l.indent() != -1 || l.frameWidth() != 0 ||
      !l.contentsMargins().isNull())
    return l.sizeHint();
  static QHash<QString, QSize> sizes;
  QString key = l.font().key();
  // The separator keeps the parts apart, so the end of one cannot be read as the start of the next
  // and give two labels the same key.
  key += QChar(0x1f);
  key += QString::number(static_cast<int>(l.alignment()));
  key += QChar(0x1f);
  key += l.text();
  auto it = sizes.constFind(key);
  if (it != sizes.constEnd()) return *it;
  if (sizes.size() >= 8192) sizes.clear();  // bounded: label texts that carry data vary without end
  QSize s = l.sizeHint();
  sizes.insert(key, s);
  return s;
}

}  // namespace

// Overrides the size asked for while auto-size is on, so a width or height set by code has no
// lasting effect on a one-line label. The widget test covers a widget that Qt has already freed.
void TLabel::AdjustBounds(int& left, int& width, int& height) {
  auto* l = static_cast<QLabel*>(Widget());
  if (!autoSize_ || !l) return;
  if (l->wordWrap()) {
    // A wrapped label keeps its width and grows in height only. The font's line height is the
    // lower limit, so an empty label does not collapse.
    height = std::max(l->heightForWidth(width), QFontMetrics(l->font()).height());
    return;
  }
  QSize s = PlainLabelSize(*l);
  // A right-justified label keeps its right edge, as the platform's does.
  if (alignment_ == taRightJustify) left += width - s.width();
  width = s.width();
  height = s.height();
}

// A new font changes the text's size, so the bounds are worked out again after the base has
// applied it. The constructor calls this itself, since a virtual call from a base constructor
// would not reach this override.
void TLabel::ApplyStyle() {
  TControl::ApplyStyle();
  if (Widget()) SetBounds(Left(), Top(), Width(), Height());
}

void TLabel::SetAlignment(TAlignment a) {
  alignment_ = a;
  static_cast<QLabel*>(Widget())->setAlignment(ToQtAlignment(a) | Qt::AlignVCenter);
}

void TLabel::SetWordWrap(bool on) {
  static_cast<QLabel*>(Widget())->setWordWrap(on);
  SetBounds(Left(), Top(), Width(), Height());
}

bool TLabel::WordWrap() const { return static_cast<QLabel*>(Widget())->wordWrap(); }

// The control must already have its parent and final bounds, as the label is placed from them once
// and does not follow later moves. The caption is set before the placement because the auto-sized
// width decides where the label fits.
TLabel* MakeCaption(TComponent* owner, TWinControl* control, const std::string& name,
                    const std::string& caption) {
  auto* l = new TLabel(owner);
  l->SetName(name);
  l->SetParent(control->Parent());
  l->SetCaption(caption);
  l->FocusControl = control;
  // At the row's left margin when the row has nothing else left of the
  // control and it fits there, else right up against the control.
  bool sozinho = true;
  if (TWinControl* p = control->Parent())
    for (int i = 0; i < p->ControlCount(); ++i) {
      TControl* c = p->Controls(i);
      if (c == control || c == l || !c->Visible()) continue;
      // Two controls share a row when their vertical ranges overlap by at least one pixel. For a
      // control from 40 to 61, a neighbour starting at 61 is on another row.
      bool mesmaLinha = c->Top() < control->Top() + control->Height() && control->Top() < c->Top() + c->Height();
      if (mesmaLinha && c->Left() + c->Width() <= control->Left()) sozinho = false;
    }
  int left = 8;
  // With the control at 100 and a label 60 wide, 8 + 60 + 4 = 72 fits and the label stays at 8. A
  // label 90 wide would reach 102, so it goes to 100 - 6 - 90 = 4.
  if (!sozinho || left + l->Width() + 4 > control->Left()) left = control->Left() - 6 - l->Width();
  // Centred on the control's height: a label 13 high beside a control 21 high at top 40 lands at
  // 44.
  l->SetBounds(left, control->Top() + (control->Height() - l->Height()) / 2, l->Width(), l->Height());
  return l;
}

// ------------------------------------------------------------- TCustomEdit

TCustomEdit::TCustomEdit(TComponent* owner) : TWinControl(owner, MakeWidget<LineEditWidget>()) {
  auto* w = static_cast<LineEditWidget*>(Widget());
  // The addresses of the members are handed over, so a derived edit can assign its hooks later.
  w->paintHook = &paintHook_;
  w->afterMousePress = &afterMousePress_;
  SetBounds(0, 0, 121, 21);
  // Qt emits textChanged for typing and for setText alike; quiet_ filters out the second. What
  // remains is the user's edit, which marks the text as modified before the handler runs.
  QObject::connect(w, &QLineEdit::textChanged, Context(), [this](const QString&) {
    if (quiet_) return;
    Modified = true;
    Dispatched([this] { Change(); });
  });
  // Set before ApplyStyle, which asks StyleWaitsForParent and returns early while the edit has no
  // parent.
  styleMayWait_ = true;
  ApplyStyle();
}

QLineEdit* TCustomEdit::LineEdit() const { return static_cast<QLineEdit*>(Widget()); }

std::string TCustomEdit::Text() const { return LineEdit() ? S(LineEdit()->text()) : text_; }

// Replaces the text without running OnChange or touching Modified; SetText builds on it. Calls
// must not be nested, because the flag is cleared at the end and not restored to its former value.
void TCustomEdit::SetTextQuiet(const std::string& text) {
  quiet_ = true;
  LineEdit()->setText(Q(text));
  quiet_ = false;
}

// Runs Change once and directly, so an exception in the handler reaches the calling code. The text
// signal is silenced, otherwise the handler would run twice. Equal text does nothing, which also
// ends a handler that sets the same text again, and Modified is left as it was.
void TCustomEdit::SetText(const std::string& text) {
  if (!LineEdit() || Text() == text) return;
  SetTextQuiet(text);
  Change();
}

void TCustomEdit::Change() {
  if (OnChange) OnChange(this);
}

void TCustomEdit::SetReadOnly(bool readOnly) {
  if (readOnly == readOnly_) return;
  readOnly_ = readOnly;
  LineEdit()->setReadOnly(readOnly);
  // The background depends on readOnly_, so the style has to be applied again.
  ApplyStyle();
}

void TCustomEdit::ApplyStyle() {
  if (StyleWaitsForParent()) return;
  TWinControl::ApplyStyle();
  // Read-only: normal text on the window's read-only background, unless
  // the form gave the edit a colour of its own.
  if (!Widget() || color_ != clDefault) return;
  QPalette pal = Widget()->palette();
  // Only the active and inactive groups are set; a disabled edit keeps the base colour it already
  // has. Both get the same value, so the background does not change when the window loses the
  // focus.
  pal.setColor(QPalette::Active, QPalette::Base, ToQColor(readOnly_ ? clBtnFace : clWindow));
  pal.setColor(QPalette::Inactive, QPalette::Base, ToQColor(readOnly_ ? clBtnFace : clWindow));
  Widget()->setPalette(pal);
}

// The character works as a switch: any non-zero value hides the text, and the mask drawn is the
// one of Qt's style. Zero shows the text again.
void TCustomEdit::SetPasswordChar(TChar c) {
  passwordChar_ = c;
  LineEdit()->setEchoMode(c ? QLineEdit::Password : QLineEdit::Normal);
}

void TCustomEdit::SetMaxLength(int n) {
  maxLength_ = n;
  // Zero or a negative length means no limit, which is expressed by QLineEdit's own default
  // maximum of 32767.
  LineEdit()->setMaxLength(n > 0 ? n : 32767);
}

void TCustomEdit::SetAlignment(TAlignment a) {
  alignment_ = a;
  LineEdit()->setAlignment(ToQtAlignment(a) | Qt::AlignVCenter);
}

// Qt reports -1 as selection start when nothing is selected, so the cursor position stands in for
// it.
int TCustomEdit::SelStart() const {
  QLineEdit* e = LineEdit();
  return e->hasSelectedText() ? e->selectionStart() : e->cursorPosition();
}

void TCustomEdit::SetSelStart(int pos) {
  LineEdit()->deselect();
  LineEdit()->setCursorPosition(pos);
}

int TCustomEdit::SelLength() const {
  QLineEdit* e = LineEdit();
  return e->hasSelectedText() ? static_cast<int>(e->selectedText().size()) : 0;
}

void TCustomEdit::SetSelLength(int length) {
  // Read before anything changes, because the new selection is anchored there. With SelStart at 3,
  // a length of 4 selects the characters at 3 to 6; zero or less just leaves the cursor at 3.
  int start = SelStart();
  if (length <= 0)
    SetSelStart(start);
  else
    LineEdit()->setSelection(start, length);
}

std::string TCustomEdit::SelText() const { return S(LineEdit()->selectedText()); }

void TCustomEdit::SelectAll() { LineEdit()->selectAll(); }

void TCustomEdit::ClearSelection() { LineEdit()->del(); }

// These keys move the cursor inside the text, so they are claimed before the dialog keys. Up and
// Down are not claimed.
bool TCustomEdit::WantsKey(uint16_t key) const {
  return key == VK_LEFT || key == VK_RIGHT || key == VK_HOME || key == VK_END;
}

// The base step goes first: a handler sees the character as typed and may replace it or set it to
// 0. What is left is then converted to the wanted case and handed back through the reference.
void TCustomEdit::KeyPress(TChar& key) {
  TWinControl::KeyPress(key);
  if (key == 0 || key < 32) return;
  if (charCase_ != TEditCharCase::ecNormal) {
    std::string s = Utf8Encode(key);
    s = charCase_ == TEditCharCase::ecUpperCase ? AnsiUpperCase(s) : AnsiLowerCase(s);
    auto cps = Utf8Decode(s);
    // A case form of more than one code point cannot be returned in a single key, so the character
    // then stays as typed.
    if (cps.size() == 1) key = cps[0];
  }
}

void TCustomEdit::DoEnter() {
  // Selected before the base class's enter step, which therefore finds the selection in place and
  // can still change it.
  if (AutoSelect && LineEdit()) SelectAll();
  TWinControl::DoEnter();
}

// -------------------------------------------------------------- TCustomMemo

TCustomMemo::TCustomMemo(TComponent* owner) : TWinControl(owner, MakeWidget<QPlainTextEdit>()) {
  SetBounds(0, 0, 185, 89);
  auto* w = static_cast<QPlainTextEdit*>(Widget());
  // As in the edit, quiet_ separates text set by code from the user's typing, and only typing sets
  // Modified here.
  QObject::connect(w, &QPlainTextEdit::textChanged, Context(), [this] {
    if (quiet_) return;
    Modified = true;
    Dispatched([this] { Change(); });
  });
  styleMayWait_ = true;
  ApplyStyle();
}

QPlainTextEdit* TCustomMemo::PlainText() const { return static_cast<QPlainTextEdit*>(Widget()); }

std::string TCustomMemo::Text() const {
  // Lines end with CR LF in the framework's memo text.
  return StringReplace(S(PlainText()->toPlainText()), "\n", "\r\n");
}

void TCustomMemo::SetTextQuiet(const std::string& text) {
  quiet_ = true;
  std::string joined;
  // Splitting and joining brings the line ends to the single LF that Qt's plain text uses, so the
  // comparison below works on equal terms.
  auto lines = SplitLines(text);
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i) joined += "\n";
    joined += lines[i];
  }
  // The data link shows the field again at each notice of its dataset: the
  // same text is not laid out anew.
  const QString shown = Q(joined);
  // Setting the text would also move the cursor to the start and clear the undo history, which the
  // comparison spares when nothing changed.
  if (PlainText()->toPlainText() != shown) PlainText()->setPlainText(shown);
  quiet_ = false;
}

void TCustomMemo::SetText(const std::string& text) {
  if (Text() == text) return;
  SetTextQuiet(text);
  Change();
}

std::vector<std::string> TCustomMemo::Lines() const { return SplitLines(Text()); }

// Lines are joined with CR LF, the form Text returns, so SetText recognises an unchanged list. The
// whole list counts as one change and runs OnChange once at most.
void TCustomMemo::SetLines(const std::vector<std::string>& lines) {
  std::string t;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i) t += "\r\n";
    t += lines[i];
  }
  SetText(t);
}

void TCustomMemo::SetReadOnly(bool readOnly) {
  readOnly_ = readOnly;
  PlainText()->setReadOnly(readOnly);
}

void TCustomMemo::SetWordWrap(bool on) {
  PlainText()->setLineWrapMode(on ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
}

void TCustomMemo::SetAlignment(TAlignment a) {
  alignment_ = a;
  QTextOption option = PlainText()->document()->defaultTextOption();
  option.setAlignment(ToQtAlignment(a));
  PlainText()->document()->setDefaultTextOption(option);
}

// A negative count becomes 0, which turns wrapping off. The widget itself wraps at its own width;
// the column count is what LineCount, Line and DeleteLine break the text by.
void TCustomMemo::SetWrapColumns(int columns) {
  wrapColumns_ = std::max(columns, 0);
  SetWordWrap(wrapColumns_ > 0);
}

// Counts wrapped lines, not paragraphs, in code points. Line and DeleteLine compute the same spans
// from the same text, so an index below this count is valid for both until the text or the columns
// change.
int TCustomMemo::LineCount() const {
  return static_cast<int>(WrapSpans(Utf8Decode(Text()), static_cast<size_t>(wrapColumns_)).size());
}

// An index out of range gives an empty string. The whole text is decoded and wrapped again on each
// call, so a loop over many lines of a long text repeats that work.
std::string TCustomMemo::Line(int index) const {
  const std::vector<char32_t> cps = Utf8Decode(Text());
  const auto spans = WrapSpans(cps, static_cast<size_t>(wrapColumns_));
  if (index < 0 || static_cast<size_t>(index) >= spans.size()) return "";
  const LinhaQuebrada& l = spans[static_cast<size_t>(index)];
  return Utf8Encode(std::vector<char32_t>(cps.begin() + static_cast<std::ptrdiff_t>(l.inicio),
                                          cps.begin() + static_cast<std::ptrdiff_t>(l.fim)));
}

void TCustomMemo::DeleteLine(int index) {
  std::vector<char32_t> cps = Utf8Decode(Text());
  const auto spans = WrapSpans(cps, static_cast<size_t>(wrapColumns_));
  if (index < 0 || static_cast<size_t>(index) >= spans.size()) return;
  const LinhaQuebrada& l = spans[static_cast<size_t>(index)];
  // Erases up to proxima, where the next line begins, and not just to fim, so what separates the
  // two lines goes with the line. Later lines move up by one, so deleting several is simplest from
  // the last to the first.
  cps.erase(cps.begin() + static_cast<std::ptrdiff_t>(l.inicio),
            cps.begin() + static_cast<std::ptrdiff_t>(l.proxima));
  SetText(Utf8Encode(cps));
}

// Enter and Tab belong to the memo only when their flags say so; otherwise they stay with the
// form's dialog keys. Esc is left to the form in any case, which keeps a cancel button reachable.
bool TCustomMemo::WantsKey(uint16_t key) const {
  if (key == VK_RETURN) return WantReturns;
  if (key == VK_TAB) return WantTabs;
  return key != VK_ESCAPE;
}

void TCustomMemo::Change() {
  if (OnChange) OnChange(this);
}

// ------------------------------------------------------------------ buttons

TButton::TButton(TComponent* owner) : TButton(owner, MakeWidget<QPushButton>()) {}

// Shared by derived buttons that bring their own widget, which must be a QAbstractButton since it
// is cast without a check.
TButton::TButton(TComponent* owner, QWidget* widget) : TWinControl(owner, widget) {
  SetBounds(0, 0, 75, 25);
  auto* b = static_cast<QAbstractButton*>(Widget());
  // Qt would otherwise let push buttons in a dialog answer Enter by themselves; here DialogKey
  // decides that from Default.
  if (auto* pb = qobject_cast<QPushButton*>(b)) pb->setAutoDefault(false);
  QObject::connect(b, &QAbstractButton::clicked, Context(), [this] { Dispatched([this] { Click(); }); });
  styleMayWait_ = true;
  ApplyStyle();
}

void TButton::SetText(const std::string& text) {
  text_ = text;
  static_cast<QAbstractButton*>(Widget())->setText(MnemonicText(text));
}

void TButton::Click() {
  // The form learns the result first, as the framework's button does; the
  // modal loop closes the form once the handler is done.
  if (ModalResult != 0) {
    // Writes the field directly, without SetModalResult, so the handler can read the result and
    // still change it before it takes effect.
    if (TForm* f = ParentForm()) f->modalResult_ = ModalResult;
  }
  TWinControl::Click();
  if (ModalResult != 0) {
    // Passes on the form's present value, not the button's own. A handler that set the form's
    // result back to 0 therefore keeps the form open. The form is looked up again because the
    // handler may have moved the button.
    if (TForm* f = ParentForm()) f->SetModalResult(f->ModalResult());
  }
}

bool TButton::DialogChar(TChar ch) {
  if (AcceleratorOf(text_) != ch || !CanFocus()) return false;
  Click();
  return true;
}

// Enter goes to the default button and Esc to the cancel button, provided it is visible and
// enabled. False leaves the key free for another control.
bool TButton::DialogKey(uint16_t key) {
  if (((key == VK_RETURN && Default) || (key == VK_ESCAPE && Cancel)) && CanFocus()) {
    Click();
    return true;
  }
  return false;
}

// ------------------------------------------------------------- speed button

TSpeedButton::TSpeedButton(TComponent* owner) : TControl(owner, MakeWidget<QToolButton>()) {
  auto* b = static_cast<QToolButton*>(Widget());
  // A click leaves the focus where it is, so the control being edited does not run its exit step.
  b->setFocusPolicy(Qt::NoFocus);
  b->setAutoRaise(true);
  b->setToolButtonStyle(Qt::ToolButtonTextOnly);
  b->setIconSize(QSize(13, 13));
  // No style sheet of its own: the button is painted the same without one,
  // and a sheet per button made each its own style to build and polish.
  SetBounds(0, 0, 70, 26);
  QObject::connect(b, &QAbstractButton::clicked, Context(), [this] { Dispatched([this] { Click(); }); });
  styleMayWait_ = true;
  ApplyStyle();
}

void TSpeedButton::SetText(const std::string& text) {
  text_ = text;
  static_cast<QToolButton*>(Widget())->setText(MnemonicText(text));
  UpdateLayout();
}

void TSpeedButton::SetGlyph(TGlyph glyph) {
  glyph_ = glyph;
  static_cast<QToolButton*>(Widget())->setIcon(GlyphIcon(glyph));
  UpdateLayout();
}

// The caption's place depends on whether the parent is a tool bar, so the layout is chosen again
// after a move.
void TSpeedButton::SetParent(TWinControl* parent) {
  TControl::SetParent(parent);
  UpdateLayout();
}

// The glyph alone when there is no caption; on a tool bar above its
// caption, elsewhere at its left.
void TSpeedButton::UpdateLayout() {
  auto* b = static_cast<QToolButton*>(Widget());
  if (!b) return;
  if (glyph_ == TGlyph::None)
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
  else if (text_.empty())
    b->setToolButtonStyle(Qt::ToolButtonIconOnly);
  else
    b->setToolButtonStyle(dynamic_cast<TToolBar*>(Parent()) ? Qt::ToolButtonTextUnderIcon
                                                           : Qt::ToolButtonTextBesideIcon);
}

void TSpeedButton::SetDown(bool down) {
  down_ = down;
  auto* b = static_cast<QToolButton*>(Widget());
  // Comes before setChecked, because Qt ignores a check on a button that is not checkable. An
  // ungrouped button stops being checkable once it is up, so an ordinary click does not latch it.
  b->setCheckable(down || GroupIndex != 0);
  b->setChecked(down);
}

bool TSpeedButton::DialogChar(TChar ch) {
  // A speed button takes no focus, so being shown and enabled is the condition here, not CanFocus.
  if (AcceleratorOf(text_) != ch || !Showing()) return false;
  Click();
  return true;
}

void TSpeedButton::Click() {
  // Qt has already toggled a checkable button when this runs, so the state is set from down_ and
  // not read from the widget. Without AllowAllUp, clicking a button that is down presses it again;
  // with it, the same click releases the button. The state is settled before OnClick runs.
  if (GroupIndex != 0) SetDown(AllowAllUp ? !down_ : true);
  TControl::Click();
}

// ----------------------------------------------------------------- tool bar

TToolBar::TToolBar(TComponent* owner) : TWinControl(owner, MakeWidget<QWidget>()) {
  TabStop = false;
  SetBounds(0, 0, 400, 29);
}

int TToolBar::ShownButtonHeight() const {
  // A glyph with its caption under it needs the glyph, a line of the
  // buttons' font and the frame.
  int needed = 0;
  for (int i = 0; i < ControlCount(); ++i) {
    auto* b = dynamic_cast<TSpeedButton*>(Controls(i));
    if (!b || !ShowCaptions || b->Glyph() == TGlyph::None || b->Text().empty()) continue;
    // 13 is the glyph's size. A font line of 14 needs 13 + 14 + 6 = 33, which wins over a
    // ButtonHeight of 22. Hidden buttons count too.
    needed = std::max(needed, 13 + QFontMetrics(ToQFont(b->Font())).height() + 6);
  }
  return std::max(ButtonHeight, needed);
}

void TToolBar::ControlMoved(TControl* control) {
  // Realign places the children through SetBounds; without this test that would start the
  // reordering again in the middle of the layout.
  if (aligning_) return;
  int index = 0;
  for (int i = 0; i < ControlCount(); ++i) {
    TControl* c = Controls(i);
    if (c == control) continue;
    // Finds the slot by the new left edge: the search stops at the first visible control that
    // reaches past it. With buttons at 0, 23 and 46, each 23 wide, moving the third to 23 passes
    // the first, which ends at 23, and stops at the second, giving index 1. Hidden controls are
    // passed over but counted.
    if (c->Visible() && c->Left() + c->Width() > control->Left()) break;
    ++index;
  }
  MoveControl(control, index);
  Realign();
}

void TToolBar::Realign() {
  // Puts the flag back to its earlier value on leaving, also when an exception ends the layout, so
  // ControlMoved does not stay disabled.
  struct Volta {
    bool& flag;
    bool antes;
    ~Volta() { flag = antes; }
  } volta{aligning_, aligning_};
  aligning_ = true;
  int x = 0;
  const int shownHeight = ShownButtonHeight();
  // With captions shown the buttons share the width of the widest caption,
  // so none is cut.
  int shownWidth = ButtonWidth;
  for (int i = 0; ShowCaptions && i < ControlCount(); ++i) {
    auto* b = dynamic_cast<TSpeedButton*>(Controls(i));
    if (!b || !b->Visible() || b->Text().empty()) continue;
    // Measured without the ampersands, which take no room on the button, plus 12 pixels for the
    // edges.
    const QString caption = QString::fromStdString(StripAccelerator(b->Text()));
    shownWidth = std::max(shownWidth, QFontMetrics(ToQFont(b->Font())).horizontalAdvance(caption) + 12);
  }
  for (int i = 0; i < ControlCount(); ++i) {
    TControl* c = Controls(i);
    // Hidden controls take no room: those after them close up, and the hidden ones keep their old
    // bounds.
    if (!c->Visible()) continue;
    int w = c->Width();
    int h = shownHeight;
    if (dynamic_cast<TSpeedButton*>(c) || dynamic_cast<TButton*>(c)) {
      w = shownWidth;
    } else if (auto* tb = dynamic_cast<TToolButton*>(c)) {
      // Separators and dividers are 8 wide. Controls of other kinds, such as a combo, keep their
      // own width but take the common height.
      w = tb->Style == TToolButtonStyle::tbsButton ? shownWidth : 8;
    }
    c->SetBounds(x, 0, w, h);
    x += w;
  }
  // Captions under glyphs are not cut: the bar grows to its buttons, and a
  // bar filling its panel grows the panel.
  if (shownHeight > Height() && Parent() && !growing_) {
    growing_ = true;
    if (Align() == alTop || Align() == alBottom || Align() == alNone)
      SetHeight(shownHeight);
    else
      Parent()->SetHeight(Parent()->Height() + shownHeight - Height());
    growing_ = false;
  }
}

TToolButton::TToolButton(TComponent* owner, TToolButtonStyle style)
    : TControl(owner, MakeWidget<QFrame>()), Style(style) {
  auto* f = static_cast<QFrame*>(Widget());
  // The frame is chosen once, at construction; a style other than tbsDivider keeps a plain frame
  // without a line.
  if (style == TToolButtonStyle::tbsDivider) {
    f->setFrameShape(QFrame::VLine);
    f->setFrameShadow(QFrame::Sunken);
  }
  SetBounds(0, 0, 8, 22);
}

// ------------------------------------------------------------------ panels

TPanel::TPanel(TComponent* owner) : TWinControl(owner, MakeWidget<PanelWidget>()) {
  TabStop = false;
  SetBounds(0, 0, 185, 41);
  SetBevelOuter(TBevelCut::bvRaised);
  styleMayWait_ = true;
  ApplyStyle();
}

void TPanel::SetText(const std::string& text) {
  text_ = text;
  static_cast<PanelWidget*>(Widget())->caption = Q(text);
  // The widget paints the caption itself, so the change stays invisible until a repaint is asked
  // for.
  Widget()->update();
}

void TPanel::SetBevelOuter(TBevelCut cut) {
  outer_ = cut;
  auto* f = static_cast<QFrame*>(Widget());
  switch (cut) {
    case TBevelCut::bvNone: f->setFrameStyle(QFrame::NoFrame); break;
    case TBevelCut::bvRaised: f->setFrameStyle(QFrame::Panel | QFrame::Raised); break;
    case TBevelCut::bvLowered: f->setFrameStyle(QFrame::Panel | QFrame::Sunken); break;
  }
  // The bevel takes part in AlignMargins, so the aligned children have to move when it appears or
  // goes.
  Realign();
}

void TPanel::SetBevelInner(TBevelCut cut) { inner_ = cut; }

void TPanel::SetAlignment(TAlignment a) {
  alignment_ = a;
  static_cast<PanelWidget*>(Widget())->alignment = ToQtAlignment(a);
  Widget()->update();
}

void TPanel::SetAutoSize(bool on) {
  autoSize_ = on;
  Realign();
}

// Height the visible children need. Top and bottom rows add up, while the others share the space
// between them, so only the tallest counts. With margins of 1, rows of 29 and 41 and a client
// child of 100, the result is 1 + 70 + 100 + 1 = 172.
int TPanel::ContentHeight() const {
  int ml, mt, mr, mb;
  AlignMargins(ml, mt, mr, mb);
  int rows = 0, rest = 0;
  for (int i = 0; i < ControlCount(); ++i) {
    TControl* c = Controls(i);
    if (!c->Visible()) continue;
    auto* p = dynamic_cast<TPanel*>(c);
    // A self-sizing panel is asked for its content, because its present height may just be what
    // the last layout stretched it to.
    int h = p && p->autoSize_ ? p->ContentHeight() : c->Height();
    switch (c->Align()) {
      case TAlign::alTop:
      case TAlign::alBottom: rows += h; break;
      // Top is measured from the panel's edge and the margin is added again at the end, so it is
      // taken off here. A child at 10 with height 21 and margins of 2 gives 29, and a total of 33.
      case TAlign::alNone: rest = std::max(rest, c->Top() + c->Height() - mt); break;
      default: rest = std::max(rest, h); break;
    }
  }
  return mt + rows + rest + mb;
}

void TPanel::Realign() {
  // Keeps the layout of the children from starting another one of the same panel.
  if (realigning_) return;
  realigning_ = true;
  TWinControl::Realign();
  // Cleared before the height is set, so a layout caused by SetHeight is not refused and places
  // the children at the new height.
  realigning_ = false;
  if (!autoSize_) return;
  int h = ContentHeight();
  if (Align() == alTop || Align() == alBottom || Align() == alNone) {
    // The comparison ends the recursion: once the height matches the content, nothing more is set.
    if (h != Height()) SetHeight(h);
  } else if (auto* p = dynamic_cast<TPanel*>(Parent()); p && p->autoSize_ && !p->realigning_) {
    // Filling a panel that sizes itself: that panel takes the new height.
    p->Realign();
  }
}

void TPanel::AlignMargins(int& left, int& top, int& right, int& bottom) const {
  // Each bevel present adds its width once: with a BevelWidth of 1, a raised outer bevel alone
  // gives 1 on every side, and both bevels give 2.
  int b = (outer_ == TBevelCut::bvNone ? 0 : BevelWidth) + (inner_ == TBevelCut::bvNone ? 0 : BevelWidth);
  left = top = right = bottom = b;
}

TGroupBox::TGroupBox(TComponent* owner) : TWinControl(owner, MakeWidget<QGroupBox>()) {
  TabStop = false;
  SetBounds(0, 0, 185, 105);
  styleMayWait_ = true;
  ApplyStyle();
}

void TGroupBox::SetText(const std::string& text) {
  text_ = text;
  static_cast<QGroupBox*>(Widget())->setTitle(Q(text));
}

void TGroupBox::AlignMargins(int& left, int& top, int& right, int& bottom) const {
  left = right = bottom = 2;
  // The larger top margin keeps the aligned children below the title line.
  top = 15;
}

TScrollBox::TScrollBox(TComponent* owner) : TWinControl(owner, MakeWidget<QWidget>()) {
  TabStop = false;
  SetBounds(0, 0, 185, 41);
}

TBevel::TBevel(TComponent* owner) : TControl(owner, MakeWidget<QFrame>()) {
  SetBounds(0, 0, 50, 50);
  SetShape(TBevelShape::bsBox);
}

void TBevel::SetShape(TBevelShape shape) {
  shape_ = shape;
  auto* f = static_cast<QFrame*>(Widget());
  switch (shape) {
    case TBevelShape::bsTopLine:
    case TBevelShape::bsBottomLine: f->setFrameShape(QFrame::HLine); break;
    case TBevelShape::bsLeftLine:
    case TBevelShape::bsRightLine: f->setFrameShape(QFrame::VLine); break;
    default: f->setFrameShape(QFrame::Box); break;
  }
  f->setFrameShadow(QFrame::Sunken);
}

// --------------------------------------------------------------- check box

TCustomCheckBox::TCustomCheckBox(TComponent* owner) : TWinControl(owner, MakeWidget<QCheckBox>()) {
  SetBounds(0, 0, 97, 17);
  auto* b = static_cast<QCheckBox*>(Widget());
  // The user's click: the widget has already toggled; take its state.
  QObject::connect(b, &QAbstractButton::clicked, Context(), [this, b] {
    // Taken as a checked or unchecked value, so a click by the user does not ask for cbGrayed.
    TCheckBoxState next = b->isChecked() ? TCheckBoxState::cbChecked : TCheckBoxState::cbUnchecked;
    if (ReadOnly) {
      // state_ has not changed yet, so showing it again undoes the toggle Qt made before the
      // signal.
      ShowState();
      return;
    }
    Dispatched([this, next] { UserToggle(next); });
  });
  ApplyStyle();
}

void TCustomCheckBox::SetText(const std::string& text) {
  text_ = text;
  static_cast<QCheckBox*>(Widget())->setText(MnemonicText(text));
}

// Brings the widget in line with state_ without signals. The third state is switched on only while
// it is allowed or being shown, so that a plain box does not offer it to a click.
void TCustomCheckBox::ShowState() {
  auto* b = static_cast<QCheckBox*>(Widget());
  if (!b) return;
  b->blockSignals(true);
  b->setTristate(AllowGrayed || state_ == TCheckBoxState::cbGrayed);
  b->setCheckState(state_ == TCheckBoxState::cbChecked   ? Qt::Checked
                   : state_ == TCheckBoxState::cbGrayed ? Qt::PartiallyChecked
                                                        : Qt::Unchecked);
  b->blockSignals(false);
}

// Changes the state without Toggled, so OnClick does not run.
void TCustomCheckBox::SetStateQuiet(TCheckBoxState state) {
  state_ = state;
  ShowState();
}

void TCustomCheckBox::SetChecked(bool checked) {
  SetState(checked ? TCheckBoxState::cbChecked : TCheckBoxState::cbUnchecked);
}

void TCustomCheckBox::SetState(TCheckBoxState state) {
  if (state == state_) {
    // The state is unchanged, but the widget may have toggled itself on a click, so it is still
    // set right.
    ShowState();
    return;
  }
  state_ = state;
  ShowState();
  // State and widget are both up to date before the handlers run. Toggled ends in Click, so a
  // change made by code runs OnClick as well.
  Toggled();
}

void TCustomCheckBox::Toggled() { Click(); }

TRadioButton::TRadioButton(TComponent* owner) : TWinControl(owner, MakeWidget<QRadioButton>()) {
  SetBounds(0, 0, 113, 17);
  auto* b = static_cast<QRadioButton*>(Widget());
  // Exclusion is done in SetChecked over the parent's controls; Qt's own version would switch off
  // siblings without their checked_ being updated.
  b->setAutoExclusive(false);
  QObject::connect(b, &QAbstractButton::clicked, Context(), [this] {
    Dispatched([this] { SetChecked(true); });
  });
  ApplyStyle();
}

void TRadioButton::SetText(const std::string& text) {
  text_ = text;
  static_cast<QRadioButton*>(Widget())->setText(MnemonicText(text));
}

void TRadioButton::SetChecked(bool checked) {
  auto* b = static_cast<QRadioButton*>(Widget());
  b->blockSignals(true);
  // Done even when checked_ already matches: without Qt's exclusion a click on a checked button
  // switches the widget off, and this switches it on again.
  b->setChecked(checked);
  b->blockSignals(false);
  if (checked == checked_) return;
  checked_ = checked;
  if (checked && Parent()) {
    // One checked radio button per parent.
    for (int i = 0; i < Parent()->ControlCount(); ++i)
      if (auto* other = dynamic_cast<TRadioButton*>(Parent()->Controls(i)); other && other != this)
        other->SetChecked(false);
  }
  if (checked) Click();
}

// -------------------------------------------------------------- radio group

TRadioGroup::TRadioGroup(TComponent* owner) : TWinControl(owner, MakeWidget<QGroupBox>()) {
  // The group takes the focus itself (its buttons never do), so its keys
  // reach the form's key handling and Tab leaves it for the next control.
  Widget()->setFocusPolicy(Qt::StrongFocus);
  SetBounds(0, 0, 185, 105);
  ApplyStyle();
}

TRadioGroup::~TRadioGroup() = default;

void TRadioGroup::SetText(const std::string& text) {
  text_ = text;
  static_cast<QGroupBox*>(Widget())->setTitle(Q(text));
}

void TRadioGroup::SetItems(const std::vector<std::string>& items) {
  items_ = items;
  // The choice is kept by position, not by text; it is dropped only when the new list is too short
  // for it.
  if (itemIndex_ >= static_cast<int>(items_.size())) itemIndex_ = -1;
  Rebuild();
}

void TRadioGroup::Rebuild() {
  for (QAbstractButton* b : buttons_) delete b;
  buttons_.clear();
  for (size_t i = 0; i < items_.size(); ++i) {
    auto* b = new QRadioButton(Q(items_[i]), Widget());
    b->setAutoExclusive(false);
    b->setFocusPolicy(Qt::NoFocus);
    b->setChecked(static_cast<int>(i) == itemIndex_);
    // Each button carries its own index in the connection, which is why a changed list makes new
    // buttons rather than relabelling the old.
    int index = static_cast<int>(i);
    QObject::connect(b, &QAbstractButton::clicked, Context(), [this, index] {
      Dispatched([this, index] { UserSelect(index); });
    });
    // Qt keeps a child hidden when it is added to a parent that is already visible, so it must be
    // shown explicitly.
    b->show();
    buttons_.push_back(b);
  }
  Realign();
}

// An index out of range means no choice. The buttons are set even when the index is unchanged,
// since a click may have switched off the one already chosen; Click runs only for a real change.
void TRadioGroup::SetItemIndex(int index) {
  if (index < -1 || index >= static_cast<int>(items_.size())) index = -1;
  bool changed = index != itemIndex_;
  itemIndex_ = index;
  for (size_t i = 0; i < buttons_.size(); ++i) {
    buttons_[i]->blockSignals(true);
    buttons_[i]->setChecked(static_cast<int>(i) == index);
    buttons_[i]->blockSignals(false);
  }
  if (changed) Click();
}

void TRadioGroup::KeyDown(uint16_t& key, TShiftState shift) {
  // The base step runs first, so a handler can swallow the arrow by setting it to 0, which fails
  // the test below.
  TWinControl::KeyDown(key, shift);
  int n = static_cast<int>(items_.size());
  if (n == 0 || (key != VK_UP && key != VK_DOWN && key != VK_LEFT && key != VK_RIGHT)) return;
  // Arrows move the checked item, as between the platform's radio buttons.
  int step = key == VK_UP || key == VK_LEFT ? -1 : 1;
  // Adding n keeps the sum from going negative, so the choice wraps at both ends: with 3 items, Up
  // from 0 gives (0 - 1 + 3) % 3 = 2 and Down from 2 gives 0. With nothing chosen, any arrow picks
  // the first item.
  int next = itemIndex_ < 0 ? 0 : (itemIndex_ + step + n) % n;
  key = 0;
  if (next != itemIndex_) UserSelect(next);
}

// Claims the arrows before the dialog keys see them; otherwise they would not reach KeyDown, which
// moves the choice.
bool TRadioGroup::WantsKey(uint16_t key) const {
  return key == VK_UP || key == VK_DOWN || key == VK_LEFT || key == VK_RIGHT;
}

// As SetItemIndex, but without Click, for showing a value that is not a choice of the user.
void TRadioGroup::SetItemIndexQuiet(int index) {
  if (index < -1 || index >= static_cast<int>(items_.size())) index = -1;
  itemIndex_ = index;
  for (size_t i = 0; i < buttons_.size(); ++i) {
    buttons_[i]->blockSignals(true);
    buttons_[i]->setChecked(static_cast<int>(i) == index);
    buttons_[i]->blockSignals(false);
  }
}

void TRadioGroup::SetColumns(int columns) {
  columns_ = std::max(1, columns);
  Realign();
}

void TRadioGroup::Realign() {
  TWinControl::Realign();
  if (buttons_.empty()) return;
  int cols = columns_;
  // Rounded up, so a partly filled column still gets its rows. Items fill column by column: 5
  // items in 2 columns make 3 rows, and item 3 stands at column 1, row 0. In a width of 185 a
  // column is (185 - 8 - 4) / 2 = 86 wide, which puts that item at 94.
  int rows = (static_cast<int>(buttons_.size()) + cols - 1) / cols;
  int top = 16, left = 8;
  int colWidth = (Width() - left - 4) / cols;
  // Rows are at least 17 high, the height of a button, so they do not overlap; in a group too low
  // for them the last rows run past the bottom.
  int rowHeight = std::max(17, (Height() - top - 4) / std::max(1, rows));
  for (size_t i = 0; i < buttons_.size(); ++i) {
    int col = static_cast<int>(i) / rows;
    int row = static_cast<int>(i) % rows;
    buttons_[i]->setGeometry(left + col * colWidth, top + row * rowHeight, colWidth - 2, 17);
  }
}

// ------------------------------------------------------------------- combos

TCustomComboBox::TCustomComboBox(TComponent* owner)
    : TWinControl(owner, MakeWidget<QComboBox>()) {
  SetBounds(0, 0, 145, 21);
  auto* c = static_cast<QComboBox*>(Widget());
  c->setEditable(true);
  // Qt would otherwise add the typed text to the list on Enter, and the widget's list would no
  // longer match items_.
  c->setInsertPolicy(QComboBox::NoInsert);
  // Qt emits activated for the user's pick and not when code sets the index, and also when the
  // same item is picked again.
  QObject::connect(c, QOverload<int>::of(&QComboBox::activated), Context(), [this](int index) {
    Dispatched([this, index] { Select(index); });
  });
  QObject::connect(c, &QComboBox::editTextChanged, Context(), [this, c](const QString&) {
    if (c->signalsBlocked() || style_ == TComboBoxStyle::csDropDownList) return;
    // Typing clears the picked index unless the text is an item.
    int found = -1;
    for (size_t i = 0; i < items_.size(); ++i)
      if (Q(items_[i]) == c->currentText()) found = static_cast<int>(i);
    // Set before Change is dispatched, so the handler reads the index that belongs to the typed
    // text. When the text occurs twice in the list, the last one counts.
    itemIndex_ = found;
    Dispatched([this] { Change(); });
  });
  ApplyStyle();
}

QComboBox* TCustomComboBox::Combo() const { return static_cast<QComboBox*>(Widget()); }

bool TCustomComboBox::IsKeyTarget(QObject* watched) const { return watched == Widget(); }

std::string TCustomComboBox::Text() const {
  if (style_ == TComboBoxStyle::csDropDownList)
    return itemIndex_ >= 0 ? items_[static_cast<size_t>(itemIndex_)] : std::string();
  return S(Combo()->currentText());
}

// A drop-down list ignores a text that is not among its items. An editable combo accepts it with
// index -1. Neither way runs OnChange, unlike the edit's SetText.
void TCustomComboBox::SetText(const std::string& text) {
  int found = -1;
  for (size_t i = 0; i < items_.size(); ++i)
    if (items_[i] == text) found = static_cast<int>(i);
  if (style_ == TComboBoxStyle::csDropDownList) {
    if (found >= 0) SetItemIndex(found);
    return;
  }
  itemIndex_ = found;
  Combo()->blockSignals(true);
  if (found >= 0) Combo()->setCurrentIndex(found);
  // After setCurrentIndex, which writes the item's text into the edit; this order leaves the
  // requested text standing in both cases.
  Combo()->setEditText(Q(text));
  Combo()->blockSignals(false);
}

void TCustomComboBox::SetItems(const std::vector<std::string>& items) {
  // Read before items_ is replaced, because a drop-down list looks its text up there by the old
  // index.
  std::string text = Text();
  items_ = items;
  Combo()->blockSignals(true);
  Combo()->clear();
  for (const auto& s : items_) Combo()->addItem(Q(s));
  itemIndex_ = -1;
  // Qt selects the first item added to an empty combo by itself, so the choice is cleared again.
  // Callers that want to keep theirs must set it afterwards, as AddItem does.
  Combo()->setCurrentIndex(-1);
  if (style_ != TComboBoxStyle::csDropDownList) Combo()->setEditText(Q(text));
  Combo()->blockSignals(false);
}

void TCustomComboBox::AddItem(const std::string& item) {
  auto items = items_;
  items.push_back(item);
  // SetItems drops the index, so it is saved here; it stays valid because the new item goes to the
  // end. Without an index, the typed text is set again and matches the new item if they are equal.
  int keep = itemIndex_;
  std::string text = Text();
  SetItems(items);
  if (keep >= 0)
    SetItemIndex(keep);
  else if (style_ != TComboBoxStyle::csDropDownList)
    SetText(text);
}

// Changes the choice without OnSelect or OnChange; Select is the path that runs them. An index out
// of range clears the choice, and the edit text with it.
void TCustomComboBox::SetItemIndex(int index) {
  if (index < -1 || index >= static_cast<int>(items_.size())) index = -1;
  itemIndex_ = index;
  Combo()->blockSignals(true);
  Combo()->setCurrentIndex(index);
  if (index < 0 && style_ != TComboBoxStyle::csDropDownList) Combo()->setEditText(QString());
  Combo()->blockSignals(false);
}

void TCustomComboBox::SetStyle(TComboBoxStyle style) {
  style_ = style;
  Combo()->blockSignals(true);
  Combo()->setEditable(style != TComboBoxStyle::csDropDownList);
  // Switching between editable and list can disturb what the widget shows, so the stored index is
  // applied again, with signals still blocked.
  Combo()->setCurrentIndex(itemIndex_);
  Combo()->blockSignals(false);
}

// The index is set first, so both handlers read the new choice; OnSelect runs before OnChange.
void TCustomComboBox::Select(int index) {
  SetItemIndex(index);
  if (OnSelect) OnSelect(this);
  Change();
}

void TCustomComboBox::Change() {
  if (OnChange) OnChange(this);
}

// ------------------------------------------------------------- page control

TTabSheet::TTabSheet(TComponent* owner) : TWinControl(owner, MakeWidget<QWidget>()) {
  TabStop = false;
  Widget()->setAutoFillBackground(false);
}

bool TTabSheet::ChildrenShown() const {
  return !pageControl_ || (pageControl_->active_ == this && tabVisible_);
}

bool TTabSheet::HandleQtEvent(QObject* watched, QEvent* event) {
  // Qt lays the shown page out in the tab widget (a window resized by the
  // user): the page's bounds follow and its children align again.
  if (watched == Widget() && event->type() == QEvent::Resize) {
    QSize s = static_cast<QResizeEvent*>(event)->size();
    // The comparison stops the loop: setting the bounds resizes the widget again, but with the
    // size already stored. False lets Qt finish its own handling.
    if (s.width() != Width() || s.height() != Height())
      Dispatched([this, s] { SetBounds(0, 0, s.width(), s.height()); });
    return false;
  }
  return TWinControl::HandleQtEvent(watched, event);
}

TTabSheet::~TTabSheet() {
  // Leaves the page control's list before the sheet is gone, so that no pointer to it remains
  // there.
  if (pageControl_) pageControl_->RemovePage(this);
}

void TTabSheet::SetText(const std::string& text) {
  text_ = text;
  if (pageControl_) pageControl_->SyncTabs();
}

// A page control as parent leads to SetPageControl, which calls the base version by name; going
// through the virtual call would come back here.
void TTabSheet::SetParent(TWinControl* parent) {
  if (auto* pc = dynamic_cast<TPageControl*>(parent)) {
    SetPageControl(pc);
    return;
  }
  TWinControl::SetParent(parent);
}

void TTabSheet::SetPageControl(TPageControl* pc) {
  if (pc == pageControl_) return;
  if (pageControl_) pageControl_->RemovePage(this);
  // Set before AddPage, because activating the page there can run OnShow, and the sheet must
  // already know its page control.
  pageControl_ = pc;
  if (pc) {
    TWinControl::SetParent(pc);
    pc->AddPage(this);
  }
}

void TTabSheet::SetTabVisible(bool visible) {
  // Changed before another page is sought, and the search takes the first remaining visible sheet
  // in page order. With none left, no page is active. OnHide and OnShow run for the switch, but
  // not OnChange.
  tabVisible_ = visible;
  if (pageControl_) {
    if (!visible && pageControl_->active_ == this) {
      TTabSheet* next = nullptr;
      for (TTabSheet* p : pageControl_->pages_)
        if (p != this && p->tabVisible_) {
          next = p;
          break;
        }
      pageControl_->SetActivePage(next);
    }
    pageControl_->SyncTabs();
  }
}

// Position among all pages, those with hidden tabs included, and -1 without a page control.
int TTabSheet::PageIndex() const {
  if (!pageControl_) return -1;
  auto& pages = pageControl_->pages_;
  auto it = std::find(pages.begin(), pages.end(), this);
  return it == pages.end() ? -1 : static_cast<int>(it - pages.begin());
}

TPageControl::TPageControl(TComponent* owner) : TWinControl(owner, MakeWidget<TabWidget>()) {
  SetBounds(0, 0, 289, 193);
  auto* t = static_cast<QTabWidget*>(Widget());
  QObject::connect(t, &QTabWidget::currentChanged, Context(), [this](int index) {
    // currentChanged also fires when code inserts, removes or selects tabs; syncing_ marks those
    // times.
    if (syncing_) return;
    UserSelected(index);
  });
  styleMayWait_ = true;
  ApplyStyle();
}

TPageControl::~TPageControl() {
  syncing_ = true;  // tabs going away are no user's choice
  // Sheets may be freed after the page control; with the link cleared, their destructor does not
  // call RemovePage on an object that is gone.
  for (TTabSheet* p : pages_) p->pageControl_ = nullptr;
}

QTabWidget* TPageControl::Tabs() const { return static_cast<QTabWidget*>(Widget()); }

void TPageControl::AddPage(TTabSheet* page) {
  pages_.push_back(page);
  // The tab has to be in the bar before PageSize is asked, because the page area depends on the
  // height of the tab bar.
  SyncTabs();
  QSize s = PageSize();
  page->SetBounds(0, 0, s.width(), s.height());
  // The first visible page becomes active by itself. The SyncTabs after it makes Qt's current tab
  // agree, since Qt picks one of its own when tabs are inserted.
  if (!active_ && page->tabVisible_) Activate(page);
  SyncTabs();
}

void TPageControl::RemovePage(TTabSheet* page) {
  auto it = std::find(pages_.begin(), pages_.end(), page);
  if (it == pages_.end()) return;
  pages_.erase(it);
  // No other page is chosen in its place and no OnHide runs; after this the control has no active
  // page until one is set or added.
  if (active_ == page) active_ = nullptr;
  // Taking the tab out moves Qt's current tab: no user's choice either.
  bool saved = syncing_;
  syncing_ = true;
  if (Tabs() && page->Widget()) {
    int at = Tabs()->indexOf(page->Widget());
    if (at >= 0) Tabs()->removeTab(at);
  }
  syncing_ = saved;
  SyncTabs();
}

// Qt holds every page as a tab; hidden tabs are hidden in the bar.
void TPageControl::SyncTabs() {
  QTabWidget* t = Tabs();
  if (!t) return;
  syncing_ = true;
  for (size_t i = 0; i < pages_.size(); ++i) {
    TTabSheet* p = pages_[i];
    // After each step, the tabs up to i stand in the order of pages_. With pages A, B and tabs B,
    // A, the first step finds A at 1 and moves it to 0, which leaves B right for the second.
    int at = t->indexOf(p->Widget());
    if (at < 0) {
      t->insertTab(static_cast<int>(i), p->Widget(), MnemonicText(p->Text()));
      at = static_cast<int>(i);
    } else if (at != static_cast<int>(i)) {
      t->removeTab(at);
      t->insertTab(static_cast<int>(i), p->Widget(), MnemonicText(p->Text()));
      at = static_cast<int>(i);
    }
    // Each set lays the bar out again: only what differs is set.
    const QString text = MnemonicText(p->Text());
    if (t->tabText(at) != text) t->setTabText(at, text);
    if (t->isTabVisible(at) != p->tabVisible_) t->setTabVisible(at, p->tabVisible_);
  }
  // Inserting and removing can change Qt's current tab, so the active page is selected again while
  // syncing_ still hides the signal.
  if (active_) t->setCurrentWidget(active_->Widget());
  syncing_ = false;
}

// Runs OnHide of the old page and then OnShow of the new one. active_ and the tab are changed
// first, so both handlers see the new page. The same page again runs nothing, and null only
// deactivates.
void TPageControl::Activate(TTabSheet* page) {
  if (page == active_) return;
  TTabSheet* old = active_;
  active_ = page;
  syncing_ = true;
  if (page) Tabs()->setCurrentWidget(page->Widget());
  syncing_ = false;
  if (old && old->OnHide) old->OnHide(old);
  if (page) {
    // Before OnShow, so that a handler finds the children at their final places.
    page->Realign();
    if (page->OnShow) page->OnShow(page);
  }
}

// For calls from code: neither OnChanging nor OnChange runs, unlike in UserSelect. A sheet of
// another page control is ignored.
void TPageControl::SetActivePage(TTabSheet* page) {
  if (page && page->pageControl_ != this) return;
  Activate(page);
}

int TPageControl::ActivePageIndex() const { return active_ ? active_->PageIndex() : -1; }

void TPageControl::SetActivePageIndex(int index) {
  if (index < 0 || index >= PageCount()) {
    SetActivePage(nullptr);
    return;
  }
  SetActivePage(pages_[static_cast<size_t>(index)]);
}

// Qt has already switched the tab when this runs, while active_ still holds the old page. The
// sheet is found by its widget, not by the index.
void TPageControl::UserSelected(int qtIndex) {
  QWidget* w = Tabs()->widget(qtIndex);
  TTabSheet* page = nullptr;
  for (TTabSheet* p : pages_)
    if (p->Widget() == w) page = p;
  if (!page || page == active_) return;
  Dispatched([this, page] { UserSelect(page); });
  // If OnChanging refused the change or a handler failed before it took effect, active_ is still
  // the old page and the tab goes back to it. After an accepted change this sets what is already
  // current.
  if (active_) {
    syncing_ = true;
    Tabs()->setCurrentWidget(active_->Widget());
    syncing_ = false;
  }
}

QSize TPageControl::PageSize() const {
  auto* t = static_cast<TabWidget*>(Tabs());
  if (!t) return {};
  QStyleOptionTabWidgetFrame option;
  t->initStyleOption(&option);
  // The control's own bounds replace the widget's, which may not be laid out yet while it is
  // hidden. The style then works out the area left under the tabs.
  option.rect = QRect(0, 0, Width(), Height());
  QRect r = t->style()->subElementRect(QStyle::SE_TabWidgetTabContents, &option, t);
  return QSize(std::max(0, r.width()), std::max(0, r.height()));
}

// OnChanging can refuse by setting allow to false, and then nothing changes. Otherwise the order
// is OnHide, OnShow, OnChange.
void TPageControl::UserSelect(TTabSheet* page) {
  bool allow = true;
  if (OnChanging) OnChanging(this, allow);
  if (!allow) return;
  Activate(page);
  if (OnChange) OnChange(this);
}

bool TPageControl::DialogChar(TChar ch) {
  if (!CanFocus()) return false;
  for (TTabSheet* p : pages_) {
    if (!p->tabVisible_ || AcceleratorOf(p->Text()) != ch) continue;
    // The letter of the page already active is taken too, but runs no handlers. A change refused
    // by OnChanging also counts as taken, and the tab is then set back to the active page.
    if (p != active_) UserSelect(p);
    if (active_) {
      syncing_ = true;
      Tabs()->setCurrentWidget(active_->Widget());
      syncing_ = false;
    }
    return true;
  }
  return false;
}

void TPageControl::Realign() {
  // Each page fills the area under the tabs and aligns its children.
  QSize s = PageSize();
  for (TTabSheet* p : pages_)
    if (p->Widget()) p->SetBounds(0, 0, s.width(), s.height());
}

// ---------------------------------------------------------------- date edit

TDateTimePicker::TDateTimePicker(TComponent* owner, bool timeOnly)
    : TWinControl(owner, MakeWidget<QDateTimeEdit>()), timeOnly_(timeOnly) {
  SetBounds(0, 0, 186, 21);
  auto* e = static_cast<QDateTimeEdit*>(Widget());
  e->setDisplayFormat(timeOnly ? "HH:mm:ss" : "dd/MM/yyyy");
  e->setCalendarPopup(!timeOnly);
  QObject::connect(e, &QDateTimeEdit::dateTimeChanged, Context(), [this](const QDateTime& dt) {
    QDate d = dt.date();
    QTime t = dt.time();
    // The date format shows no time, so the widget's time is ignored and the old fraction kept:
    // from 45000.75, picking the next day gives 45001.75. In time mode the value is the fraction
    // of a day alone.
    TDateTime v = timeOnly_ ? EncodeTime(t.hour(), t.minute(), t.second(), t.msec())
                            : EncodeDate(d.year(), d.month(), d.day()) +
                                  (value_ - std::floor(value_));
    value_ = v;
    Dispatched([this] {
      if (OnChange) OnChange(this);
    });
  });
  // A time picker starts at midnight, a date picker at the current day.
  SetDate(timeOnly ? 0 : orvex::Date());
  ApplyStyle();
}

void TDateTimePicker::SetDate(TDateTime value) {
  value_ = value;
  auto* e = static_cast<QDateTimeEdit*>(Widget());
  int y, m, d, h, n, s, ms;
  DecodeDate(value, y, m, d);
  DecodeTime(value, h, n, s, ms);
  // dateTimeChanged also fires for values set by code; blocking it keeps OnChange for the user's
  // changes and keeps value_ exactly as given, not rebuilt from the widget.
  e->blockSignals(true);
  e->setDateTime(QDateTime(QDate(y, m, d), QTime(h, n, s, ms)));
  e->blockSignals(false);
}

}  // namespace orvex::ui
