/*
 * Packs a virtual key and its Shift, Ctrl and Alt flags into one 16-bit value, and converts that
 * value to and from menu text. Both directions share the table of named keys; function keys,
 * letters and digits are computed instead.
 */
#include "platform/ui/shortcut.h"

#include <vector>

#include "platform/base/text.h"

namespace orvex::ui {

namespace {
struct KeyName {
  uint16_t key;
  const char* name;
};
const std::vector<KeyName>& KeyNames() {
  static const std::vector<KeyName> names = {
      {VK_BACK, "BkSp"},  {VK_TAB, "Tab"},     {VK_RETURN, "Enter"}, {VK_ESCAPE, "Esc"},
      {VK_SPACE, "Space"}, {VK_PRIOR, "PgUp"}, {VK_NEXT, "PgDn"},    {VK_END, "End"},
      {VK_HOME, "Home"},  {VK_LEFT, "Left"},   {VK_UP, "Up"},        {VK_RIGHT, "Right"},
      {VK_DOWN, "Down"},  {VK_INSERT, "Ins"},  {VK_DELETE, "Del"},
  };
  return names;
}
}  // namespace

// The key occupies the low bits and the flags the top three: Ctrl with 'S' (0x53) gives 0x4053.
TShortCut ShortCutOf(uint16_t key, TShiftState shift) {
  TShortCut sc = key;
  if (shift & ssShift) sc |= scShift;
  if (shift & ssCtrl) sc |= scCtrl;
  if (shift & ssAlt) sc |= scAlt;
  return sc;
}

TShortCut TextToShortCut(const std::string& text) {
  std::string rest = Trim(text);
  TShortCut flags = 0;
  // Strips one prefix per pass, so modifiers may come in any order and a repeated one changes
  // nothing.
  for (;;) {
    if (StartsText("Ctrl+", rest)) {
      flags |= scCtrl;
      rest = rest.substr(5);
    } else if (StartsText("Shift+", rest)) {
      flags |= scShift;
      rest = rest.substr(6);
    } else if (StartsText("Alt+", rest)) {
      flags |= scAlt;
      rest = rest.substr(4);
    } else {
      break;
    }
  }
  // Modifiers with no key after them, such as "Ctrl+", are not a shortcut.
  if (rest.empty()) return scNone;
  for (const KeyName& k : KeyNames())
    if (SameText(rest, k.name)) return static_cast<TShortCut>(k.key | flags);
  // The length test lets a lone "F" through to the letter case below. "F5" gives n = 5 and so
  // VK_F1 + 4; "F13" and "F1x" give scNone.
  if ((rest[0] == 'F' || rest[0] == 'f') && rest.size() > 1) {
    int n = 0;
    for (size_t i = 1; i < rest.size(); ++i) {
      if (rest[i] < '0' || rest[i] > '9') return scNone;
      n = n * 10 + (rest[i] - '0');
    }
    if (n >= 1 && n <= 12) return static_cast<TShortCut>((VK_F1 + n - 1) | flags);
    return scNone;
  }
  if (rest.size() == 1) {
    char c = rest[0];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return static_cast<TShortCut>(c | flags);
  }
  return scNone;
}

std::string ShortCutToText(TShortCut shortcut) {
  if (shortcut == scNone) return {};
  std::string out;
  // The order is fixed here, so "Ctrl+Shift+S" comes back as "Shift+Ctrl+S", which TextToShortCut
  // reads as the same value.
  if (shortcut & scShift) out += "Shift+";
  if (shortcut & scCtrl) out += "Ctrl+";
  if (shortcut & scAlt) out += "Alt+";
  // Clears the three flag bits, leaving the key.
  uint16_t key = shortcut & 0x1FFF;
  for (const KeyName& k : KeyNames())
    if (k.key == key) return out + k.name;
  if (key >= VK_F1 && key <= VK_F12) return out + "F" + std::to_string(key - VK_F1 + 1);
  if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9'))
    return out + std::string(1, static_cast<char>(key));
  // A key without a name gives empty text, dropping any modifiers already collected.
  return {};
}

}  // namespace orvex::ui
