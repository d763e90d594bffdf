#pragma once
// Numeric edit: while focused it shows the plain number and filters the keys
// so that only a number can be typed; unfocused it paints the number
// formatted (thousand separators when asked) and aligned, by default to the
// right. Leaving it with a value outside the range keeps the focus in it.
#include <cstdint>
#include <string>

#include "platform/ui/controls.h"

namespace orvex {

class TNumEdit : public ui::TCustomEdit {
public:
  explicit TNumEdit(ui::TComponent* owner);
  std::string ClassName() const override { return "TNumEdit"; }

  ui::TAlignment NumAlignment() const { return numAlignment_; }
  void SetNumAlignment(ui::TAlignment alignment);
  uint8_t Decimals() const { return decimals_; }
  void SetDecimals(uint8_t decimals);
  bool ShowSeparator() const { return showSeparator_; }
  void SetShowSeparator(bool on);
  double MinValue = 0;
  double MaxValue = 0;
  ui::TNotifyEvent OnOutOfRange;

  // Read parses the text; write formats it.
  double Value() const;
  void SetValue(double value);

  // What the unfocused painting shows, and where: the text's left edge in an
  // area of the given edges for a text of the given width.
  std::string DisplayText() const;
  int PaintTextLeft(int areaLeft, int areaRight, int textWidth) const;
  int PaintTextTop() const;

  void KeyPress(ui::TChar& key) override;
  void DoEnter() override;
  void DoExit() override;
  bool HandleQtEvent(QObject* watched, QEvent* event) override;

private:
  std::string PlainText(double value) const;
  bool Paint(QPainter& p);
  ui::TAlignment numAlignment_ = ui::taRightJustify;
  uint8_t decimals_ = 2;
  bool showSeparator_ = true;
  bool focusedBeforePress_ = false;
};

}  // namespace orvex
