#pragma once
// The registry calls made so far, by kind, for the tests that count what a
// binding module registers.
#include <cstddef>
#include <ostream>

#include "platform/soap/registry.h"

namespace orvex::integrations::testkit {

// Method and parameter information, classes, arrays (and enumerations and
// text types), item names.
struct Counts {
  size_t methods, params, classes, infos, props;
  bool operator==(const Counts&) const = default;
};

inline Counts Now() {
  auto& inv = soap::InvRegistry();
  auto& rem = soap::RemClassRegistry();
  return {inv.MethodInfoCount(), inv.ParamInfoCount(), rem.ClassCount(), rem.InfoCount(), rem.ExternalPropNameCount()};
}

inline void PrintTo(const Counts& c, std::ostream* os) {
  *os << c.methods << "/" << c.params << "/" << c.classes << "/" << c.infos << "/" << c.props;
}

}  // namespace orvex::integrations::testkit
