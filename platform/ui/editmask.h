#pragma once
// Edit masks as the form definitions write them ("mask;save;blank", e.g.
// "999.999.999-99;0;_"): input positions ('9' '0' '#' digits, 'L' 'l' 'A'
// 'a' 'C' 'c' letters or any character) and literals between them. A
// literal after '\' is taken as written. Save 0 keeps only the typed
// characters in the field; save 1 the text as shown.
#include <string>

namespace orvex::ui {

// The raw characters placed at the mask's input positions (characters a
// position does not accept are skipped), literals in between; positions left
// over show the blank. An empty raw text shows as the empty text.
std::string FormatWithMask(const std::string& editMask, const std::string& raw);
// What the field receives for a shown text: with save 0, the characters at
// the input positions without the blanks; otherwise the text itself.
std::string TextForField(const std::string& editMask, const std::string& shown);

}  // namespace orvex::ui
