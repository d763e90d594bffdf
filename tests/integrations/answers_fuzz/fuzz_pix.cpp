// libFuzzer target: any bytes read as a PSP's answer (location, charge,
// due-date charge, problem document) fill the record or raise an
// std::exception; nothing else may happen, deep nesting included.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>

#include "bankslips/pix/pix_cobranca.h"
#include "bankslips/pix/pix_tipos.h"

namespace {

template <class T>
void Ler(const std::string& texto) {
  T alvo;
  try {
    alvo.LoadFromJSON(texto);
  } catch (const std::exception&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string texto(reinterpret_cast<const char*>(data), size);
  using namespace orvex::bankslips;
  Ler<TPkPIXLocationCompleta>(texto);
  Ler<TPkPIXProblema>(texto);
  Ler<TPkPIXCobGerada>(texto);
  Ler<TPkPIXCobCompleta>(texto);
  Ler<TPkPIXCobVGerada>(texto);
  return 0;
}
