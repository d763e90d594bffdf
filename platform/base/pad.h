#pragma once
// Oracle's LPAD / RPAD on text in UTF-8 (both SQL and PL/SQL use it).
#include <cstddef>
#include <string>
#include <string_view>

namespace orvex {

// Cut to a width in code points, or filled on the left (or right) with
// `fill` repeated; an empty fill only cuts.
std::string PadWith(std::string_view text, size_t width, std::string_view fill, bool left);

}  // namespace orvex
