#pragma once
// Masking of secrets in texts that reach a log, a message or a stored copy.
#include <initializer_list>
#include <string>
#include <string_view>

namespace orvex {

// `text` with every occurrence of each secret replaced by "********".
// Secrets shorter than four characters are left alone, as they would mask
// ordinary words.
std::string MaskSecrets(std::string_view text, std::initializer_list<std::string_view> secrets);

}  // namespace orvex
