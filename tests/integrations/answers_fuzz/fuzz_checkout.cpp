// libFuzzer target: any bytes read as a checkout service's answer through
// the readers order entry uses (a pair searched by name, a payment status,
// an ISO 8601 date) give a text or an EConvertError, deep nesting included.
#include <cstddef>
#include <cstdint>
#include <string>

#include "integrations/checkout/json_checkout.h"
#include "platform/base/exception.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string texto(reinterpret_cast<const char*>(data), size);
  using namespace orvex::integrations;
  for (const char* nome : {"orderNumber", "status", "price", "id"}) (void)getCamposJsonString(texto, nome);
  (void)RetornaStatusPagamento(texto);
  try {
    (void)LeDataIso8601(texto);
  } catch (const orvex::EConvertError&) {
  }
  return 0;
}
