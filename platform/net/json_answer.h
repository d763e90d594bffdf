#pragma once
// JSON answers of outside services, read with a bound on nesting. The JSON
// library copies, dumps and compares values recursively, so a document
// nested a few thousand deep would overflow the stack of whoever reads it;
// no answer of the services we talk to comes near the bound.
#include <string_view>

#include <nlohmann/json.hpp>

namespace orvex::net {

inline constexpr int kMaxJsonDepth = 64;

// The document, or a discarded value (is_discarded()) when the text is not
// JSON or nests objects and arrays deeper than `maxDepth`.
template <class JsonT>
JsonT ParseJsonAnswer(std::string_view text, int maxDepth = kMaxJsonDepth) {
  struct TooDeep {};
  const typename JsonT::parser_callback_t bound = [maxDepth](int depth, typename JsonT::parse_event_t event,
                                                            JsonT&) {
    if ((event == JsonT::parse_event_t::object_start || event == JsonT::parse_event_t::array_start) &&
        depth >= maxDepth)
      throw TooDeep{};
    return true;
  };
  try {
    return JsonT::parse(text, bound, false);
  } catch (const TooDeep&) {
    return JsonT(JsonT::value_t::discarded);
  }
}

}  // namespace orvex::net
