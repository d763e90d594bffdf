/*
 * Keeps a number as the text of an edit: Value parses that text each time and SetValue writes it
 * back without thousand separators, so no separate numeric copy can drift from it. KeyPress edits
 * the text while the user types, DoEnter normalises it and DoExit checks the range. Without focus,
 * Paint draws DisplayText instead of the raw text. Separators therefore exist only in the painting
 * and never enter the edited text.
 */
#include "forms/numedit.h"

#include <QEvent>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>

#include "platform/base/format.h"
#include "platform/base/text.h"
#include "platform/ui/application.h"
#include "platform/ui/form.h"

namespace orvex {

using namespace ui;

namespace {
// For 2 decimals this gives "#,##0.00" with separators and "0.00" without; for 0 decimals no point
// is added.
std::string Mask(uint8_t decimals, bool separators) {
  std::string m = separators ? "#,##0" : "0";
  if (decimals > 0) {
    m += '.';
    m.append(static_cast<size_t>(decimals), '0');
  }
  return m;
}
// The edit's own left margin inside its border.
constexpr int kEditMargin = 2;
constexpr int kBorder = 1;
}  // namespace

TNumEdit::TNumEdit(TComponent* owner) : TCustomEdit(owner) {
  SetAlignment(taRightJustify);
  paintHook_ = [this](QPainter& p) { return Paint(p); };
  afterMousePress_ = [this] {
    // Only the click that brings the focus selects everything; later clicks leave the caret where
    // the user put it. HandleQtEvent supplies the flag.
    if (!focusedBeforePress_ && Focused()) SelectAll();
  };
}

void TNumEdit::SetNumAlignment(TAlignment alignment) {
  numAlignment_ = alignment;
  SetAlignment(alignment);
}

void TNumEdit::SetDecimals(uint8_t decimals) {
  // Read before decimals_ changes and written back after, so the text is reformatted to the new
  // places.
  double v = Value();
  decimals_ = decimals;
  SetValue(v);
}

void TNumEdit::SetShowSeparator(bool on) {
  showSeparator_ = on;
  if (Widget()) Widget()->update();
}

// Keeps the digits and the first decimal separator and skips every other character. With ',' as
// separator, "1.234,5" becomes "01234,5" and reads as 1234.5. The leading "0" makes an empty text
// 0 and ",5" a valid 0,5. A minus counts only as the first character.
double TNumEdit::Value() const {
  std::string text = Text();
  if (text == Name()) return 0;  // the text a newly made control carries
  const char dec = GetFormatSettings().DecimalSeparator;
  std::string digits = "0";
  bool seenDec = false;
  for (char c : text) {
    if (c >= '0' && c <= '9') {
      digits += c;
    } else if (c == dec && !seenDec) {
      digits += c;
      seenDec = true;
    }
  }
  std::string number = digits;
  // A number still being typed, such as "12,", is read as 12.
  if (!number.empty() && number.back() == dec) number.pop_back();
  double v = StrToFloatDef(number, 0);
  if (digits != "0" && !text.empty() && text[0] == '-') v = -v;
  return v;
}

std::string TNumEdit::PlainText(double value) const { return FormatFloat(Mask(decimals_, false), value); }

void TNumEdit::SetValue(double value) {
  SetText(PlainText(value));
  if (Focused()) SelectAll();
  if (Widget()) Widget()->update();
}

std::string TNumEdit::DisplayText() const {
  return FormatFloat(Mask(decimals_, showSeparator_), Value());
}

// With an area of 0 to 99 and a text 40 wide, right alignment starts at 99 - 40 - 3 - 1 = 55 and
// centring at 29. Left alignment gives the fixed margin of 3.
int TNumEdit::PaintTextLeft(int areaLeft, int areaRight, int textWidth) const {
  int leftMargin = kEditMargin + kBorder;
  switch (numAlignment_) {
    case TAlignment::taRightJustify: return areaRight - textWidth - leftMargin - 1;
    case TAlignment::taCenter: return (areaLeft + areaRight - textWidth) / 2;
    default: return leftMargin;
  }
}

int TNumEdit::PaintTextTop() const { return kBorder; }

// Returns false without drawing while focused, when the plain text must stay visible for editing;
// returns true once frame and number are drawn.
bool TNumEdit::Paint(QPainter& p) {
  if (Focused()) return false;
  QLineEdit* e = LineEdit();
  QStyleOptionFrame frame;
  frame.initFrom(e);
  frame.rect = e->rect();
  frame.lineWidth = e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &frame, e);
  frame.midLineWidth = 0;
  frame.state |= QStyle::State_Sunken;
  e->style()->drawPrimitive(QStyle::PE_PanelLineEdit, &frame, &p, e);
  QString text = QString::fromStdString(DisplayText());
  QFontMetrics fm(e->font());
  int w = fm.horizontalAdvance(text);
  QRect area = e->rect();
  int x = PaintTextLeft(area.left(), area.right(), w);
  int top = PaintTextTop();
  p.setFont(e->font());
  p.setPen(Enabled() ? e->palette().color(QPalette::Text) : QColor(Qt::gray));
  int baselineBox = area.height() - 2 * top;
  p.drawText(QRect(x, top, w + 2, baselineBox), Qt::AlignLeft | Qt::AlignVCenter, text);
  return true;
}

void TNumEdit::KeyPress(TChar& key) {
  TCustomEdit::KeyPress(key);
  // The base call runs first and may already have consumed the key; setting key to 0 drops it.
  if (key == 0) return;
  const TChar dec = static_cast<unsigned char>(GetFormatSettings().DecimalSeparator);
  // 1. Filter.
  if (key == ',' || key == '.') key = dec;
  bool accepted = (key >= '0' && key <= '9') || key == dec || key == '-' || key == 8 ||
                  key == 3 || key == 22 || key == 24;
  double value = Value();
  // Nothing but a minus may go in front of a negative number: a 1 typed before "-5" would give
  // "1-5", which Value reads as 15.
  if (!accepted || (value < 0 && SelStart() == 0 && SelLength() == 0 && key != '-') ||
      (key == dec && decimals_ == 0)) {
    Beep();
    key = 0;
    return;
  }
  std::string text = Text();
  int len = static_cast<int>(Length(text));
  bool allSelected = SelLength() == len;
  // 2. Sign.
  if (key == '-') {
    // Also true for an empty text, where both lengths are 0, so the minus is simply typed.
    if (allSelected) return;  // the minus replaces the selection
    // The caret keeps its distance from the end: in "12,5" with the caret at 1 that is 3, so in
    // "-12,5" it lands at 2. A zero value keeps its text.
    int fromEnd = len - SelStart();
    if (value > 0)
      text = "-" + text;
    else if (value < 0)
      text = Copy(text, 2, len);
    SetText(text);
    SetSelStart(static_cast<int>(Length(text)) - fromEnd);
    key = 0;
    return;
  }
  // 3. Decimal separator.
  size_t sepPos = Pos(Utf8Encode(dec), text);  // 1-based, 0 when none
  if (key == dec) {
    if (allSelected) return;
    if (sepPos > 0) {
      // The 1-based position of the separator equals the 0-based caret position just after it, so
      // typing goes on in the decimals.
      SetSelStart(static_cast<int>(sepPos));
      key = 0;
      return;
    }
    int caret = SelStart();
    // Cuts what would exceed the decimal places once the separator is inserted. With 2 decimals,
    // "12345" and the caret at 2 become "1234", and the key then makes "12,34".
    if (caret + decimals_ < len) {
      SetText(Copy(text, 1, caret + decimals_));
      SetSelStart(caret);
    }
    return;
  }
  // 4. Decimal places: a full decimal part takes a digit in place of its last
  // character, and nothing more at its end.
  if (sepPos > 0 && SelLength() == 0) {
    int caret = SelStart();
    int after = len - static_cast<int>(sepPos);
    if (caret >= static_cast<int>(sepPos) && after >= decimals_) {
      if (caret < len) {
        if (key >= '0' && key <= '9') {
          // With 2 decimals and the caret after the comma of "1,25", a 7 first cuts the text to
          // "1,2" and then goes in, giving "1,72".
          SetText(Copy(text, 1, len - 1));
          SetSelStart(caret);
        }
      } else if (key != 8) {
        Beep();
        key = 0;
      }
    }
  }
}

void TNumEdit::DoEnter() {
  SetText(PlainText(Value()));
  TWinControl::DoEnter();
  SelectAll();
}

// Limits are inclusive, and both at 0 means no check. When the value is refused, the base DoExit
// is skipped and the focus is taken back.
void TNumEdit::DoExit() {
  double v = Value();
  if ((MinValue == 0 && MaxValue == 0) || (MinValue <= v && v <= MaxValue)) {
    if (Widget()) Widget()->update();
    TWinControl::DoExit();
    return;
  }
  if (OnOutOfRange)
    OnOutOfRange(this);
  else
    Beep();
  SelectAll();
  SetFocus();
}

bool TNumEdit::HandleQtEvent(QObject* watched, QEvent* event) {
  // Noted before the base class handles the press; afterMousePress_ reads it later.
  if (watched == Widget() && event->type() == QEvent::MouseButtonPress) focusedBeforePress_ = Focused();
  return TCustomEdit::HandleQtEvent(watched, event);
}

}  // namespace orvex
