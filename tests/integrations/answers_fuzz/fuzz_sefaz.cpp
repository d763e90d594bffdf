// libFuzzer target: any bytes read as a registry text (a name, an address)
// of the taxpayer-registration answer decode or raise an orvex::Exception.
#include <cstddef>
#include <cstdint>
#include <string>

#include "approvals/sefaz/u_sefaz.h"
#include "platform/base/exception.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string texto(reinterpret_cast<const char*>(data), size);
  try {
    (void)orvex::DecodificaEntidades(texto);
  } catch (const orvex::Exception&) {
  }
  return 0;
}
