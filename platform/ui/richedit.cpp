/*
 * Shows coloured lines in a read-only QTextEdit and keeps the same lines in lines_. AddLine and
 * Clear change both together, and Text reads lines_ rather than the widget, so text put straight
 * into the widget would not be seen by it.
 */
#include "platform/ui/richedit.h"

#include <QScrollBar>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextEdit>

#include "platform/base/text.h"
#include "platform/ui/application.h"
#include "platform/ui/qt_util.h"

namespace orvex::ui {

namespace {
QTextEdit* NewTextEdit() {
  EnsureQtApplication();
  auto* w = new QTextEdit();
  w->setReadOnly(true);
  w->setLineWrapMode(QTextEdit::NoWrap);
  w->setAcceptRichText(false);
  return w;
}
}  // namespace

TRichEdit::TRichEdit(TComponent* owner) : TWinControl(owner, NewTextEdit()) {
  SetBounds(0, 0, 185, 89);
  ApplyStyle();
}

QTextEdit* TRichEdit::TextEdit() const { return static_cast<QTextEdit*>(Widget()); }

void TRichEdit::ApplyStyle() {
  // The base styling runs first so that the fixed-pitch font set below is the one that remains.
  TWinControl::ApplyStyle();
  if (!TextEdit()) return;
  QFont f = ToQFont(font_);
  // Guides Qt to a monospaced substitute when the named font is not installed.
  f.setStyleHint(QFont::Monospace);
  f.setFixedPitch(true);
  TextEdit()->setFont(f);
}

void TRichEdit::AddLine(const std::string& text, TColor color, bool bold) {
  lines_.push_back({text, color, bold});
  QTextCursor cursor(TextEdit()->document());
  cursor.movePosition(QTextCursor::End);
  // An empty document already has one block, which the first line fills. lines_ includes the new
  // line by now, hence the comparison with 1.
  if (lines_.size() > 1) cursor.insertBlock();
  QTextCharFormat format;
  format.setForeground(ToQColor(color));
  format.setFontWeight(bold ? QFont::Bold : QFont::Normal);
  cursor.insertText(Q(text), format);
}

void TRichEdit::Clear() {
  lines_.clear();
  TextEdit()->clear();
}

std::string TRichEdit::Text() const {
  std::string out;
  for (size_t i = 0; i < lines_.size(); ++i) {
    // Separates lines only, so the result has no trailing line break.
    if (i) out += "\r\n";
    out += lines_[i].text;
  }
  return out;
}

void TRichEdit::SetText(const std::string& text) {
  Clear();
  const TColor color = font_.Color == clWindowText ? clBlack : font_.Color;
  for (const auto& line : SplitLines(text)) AddLine(line, color, font_.Bold);
}

void TRichEdit::SetVerticalScrollBar(bool on) {
  // Off does not hide the bar: it still appears when the text needs it.
  TextEdit()->setVerticalScrollBarPolicy(on ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAsNeeded);
}

}  // namespace orvex::ui
