#pragma once
// TRichEdit as the reports of the library use it: read-only lines, each in a
// colour and style of its own, in the control's (fixed-pitch) font. The lines
// are kept as written, so what a user reads can be checked line by line.
#include <string>
#include <vector>

#include "platform/ui/control.h"

class QTextEdit;

namespace orvex::ui {

struct TRichLine {
  std::string text;
  TColor color = clBlack;
  bool bold = false;
};

class TRichEdit : public TWinControl {
public:
  explicit TRichEdit(TComponent* owner);
  std::string ClassName() const override { return "TRichEdit"; }

  // Appends one line at the end.
  void AddLine(const std::string& text, TColor color, bool bold = false);
  const std::vector<TRichLine>& Lines() const { return lines_; }
  void Clear();
  // The lines joined by CR LF; setting it replaces them, in the font colour.
  std::string Text() const override;
  void SetText(const std::string& text) override;
  void SetVerticalScrollBar(bool on);

  QTextEdit* TextEdit() const;

protected:
  void ApplyStyle() override;

private:
  std::vector<TRichLine> lines_;
};

}  // namespace orvex::ui
