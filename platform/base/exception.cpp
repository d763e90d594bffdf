#include "platform/base/exception.h"

namespace orvex {
void Abort() { throw EAbort(); }
}  // namespace orvex
