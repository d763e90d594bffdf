#pragma once
// Menu shortcuts as the form definitions write them ("Ins", "Ctrl+S", "Esc",
// "Alt+Enter", "Ctrl+Del", "Alt+F4"): a virtual key with shift flags.
#include <cstdint>
#include <string>

#include "platform/ui/component.h"

namespace orvex::ui {

using TShortCut = uint16_t;
constexpr TShortCut scShift = 0x2000, scCtrl = 0x4000, scAlt = 0x8000, scNone = 0;

TShortCut ShortCutOf(uint16_t key, TShiftState shift);
// Empty or unknown text gives scNone.
TShortCut TextToShortCut(const std::string& text);
std::string ShortCutToText(TShortCut shortcut);

}  // namespace orvex::ui
