// libFuzzer target for a return-file reader: any input must end in slips or
// in an orvex::Exception; nothing else may escape, and ASan watches memory.
#include <cstddef>
#include <cstdint>
#include <string>

#include "bankslips/core/cobranca.h"
#include "bankslips/core/modulos.h"
#include "bankslips/registro/registro.h"
#include "platform/base/exception.h"

#ifndef ORVEX_FUZZ_BANCO
#error "ORVEX_FUZZ_BANCO must name the module's code"
#endif
#ifndef ORVEX_FUZZ_LARGURA
#define ORVEX_FUZZ_LARGURA 0
#endif

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool carregado = (orvex::bankslips::RegisterAll(), true);
  (void)carregado;
  using namespace orvex::bankslips;
  TStrings linhas;
  std::string atual;
  for (size_t i = 0; i < size; ++i) {
    const char c = static_cast<char>(data[i]);
    if (c == '\n') {
      linhas.push_back(atual);
      atual.clear();
    } else {
      atual.push_back(c);
    }
  }
  if (!atual.empty()) linhas.push_back(atual);
  // Lines brought to the layout's width reach past the length checks.
  if (ORVEX_FUZZ_LARGURA > 0)
    for (auto& l : linhas) l.resize(ORVEX_FUZZ_LARGURA, ' ');
  auto modulo = CriarClasse(std::string("TblBanco") + ORVEX_FUZZ_BANCO);
  auto ler = modulo->BuscarMetodo<FnRetorno>("LerRetorno");
  TblCobranca cob;
  try {
    ler(*modulo, cob, linhas);
  } catch (const orvex::Exception&) {
  }
  return 0;
}
