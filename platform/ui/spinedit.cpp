/*
 * Treats the edit's text as the only store of the number: Value parses and limits it on each call,
 * and SetValue writes a limited number back.
 */
#include "platform/ui/spinedit.h"

#include <charconv>

namespace orvex::ui {

TSpinEdit::TSpinEdit(TComponent* owner) : TCustomEdit(owner) { SetValue(0); }

int64_t TSpinEdit::InRange(int64_t value) const {
  if (MinValue == 0 && MaxValue == 0) return value;
  if (value < MinValue) return MinValue;
  if (value > MaxValue) return MaxValue;
  return value;
}

int64_t TSpinEdit::Value() const {
  const std::string text = Text();
  int64_t v = 0;
  const char* end = text.data() + text.size();
  auto [p, ec] = std::from_chars(text.data(), end, v);
  // The whole text must parse: "12a" stops before the end and counts as no number.
  if (text.empty() || ec != std::errc() || p != end) return MinValue;
  return InRange(v);
}

void TSpinEdit::SetValue(int64_t value) { SetText(std::to_string(InRange(value))); }

void TSpinEdit::KeyDown(uint16_t& key, TShiftState shift) {
  TCustomEdit::KeyDown(key, shift);
  if (key == VK_UP || key == VK_DOWN) {
    // Steps from the parsed value, so with MinValue 5, MaxValue 10 and unreadable text, Up gives
    // 6.
    SetValue(Value() + (key == VK_UP ? Increment : -Increment));
    // Zero marks the key as handled.
    key = 0;
  }
}

void TSpinEdit::KeyPress(TChar& key) {
  TCustomEdit::KeyPress(key);
  // Digits, the sign and the editing keys (backspace, copy, paste, cut).
  if (key == 0 || (key >= '0' && key <= '9') || key == '-' || key == 8 || key == 3 || key == 22 || key == 24)
    return;
  // Drops the character. A misplaced minus still gets through and is caught when Value parses.
  key = 0;
}

bool TSpinEdit::WantsKey(uint16_t key) const {
  return key == VK_UP || key == VK_DOWN || TCustomEdit::WantsKey(key);
}

}  // namespace orvex::ui
