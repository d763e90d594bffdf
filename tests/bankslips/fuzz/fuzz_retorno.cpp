// libFuzzer target for a return-file reader: any input must end in slips or
// in an orvex::Exception; nothing else may escape, and ASan watches memory.
// Each input goes through the module's operation over a list of lines and
// through the collection's LerRetorno over the same bytes as a file, whose
// reader walks the file's own lines; the two must read the same slips.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "bankslips/core/arquivo_linhas.h"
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

namespace {

using namespace orvex::bankslips;

// The module's operation over `linhas`: the number of slips read, or -1
// when it refused them.
int PelaLista(const TStrings& linhas) {
  auto modulo = CriarClasse(std::string("TblBanco") + ORVEX_FUZZ_BANCO);
  auto ler = modulo->BuscarMetodo<FnRetorno>("LerRetorno");
  TblCobranca cob;
  try {
    ler(*modulo, cob, linhas);
    return cob.Titulos.Count();
  } catch (const orvex::Exception&) {
    return -1;
  }
}

// The collection's LerRetorno over `bytes` written as the return file.
void PelaColecao(const std::string& bytes) {
  static const std::string nome = [] {
    // In memory where the system has it: a file on disk per input slows the
    // run tenfold.
    std::error_code ec;
    const std::filesystem::path pasta =
        std::filesystem::is_directory("/dev/shm", ec) ? "/dev/shm" : std::filesystem::temp_directory_path();
    return (pasta / ("fuzz_retorno_" + std::to_string(::getpid()) + ".ret")).string();
  }();
  struct Apagar {
    ~Apagar() { std::remove(nome.c_str()); }
  } apagar;
  {
    std::ofstream f(nome, std::ios::binary | std::ios::trunc);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!f) return;
  }
  TblCobranca cob;
  cob.NomeArquivo = nome;
  bool lido = false;
  try {
    lido = cob.LerRetorno();
  } catch (const orvex::Exception&) {
    return;
  }
  // A file the collection read is read alike by the module's operation over
  // its lines (the collection hands some banks' files to a reader of its own).
  if (lido && PelaLista(TLinhasBloco(bytes).Copia()) != cob.Titulos.Count()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool carregado = (RegisterAll(), true);
  (void)carregado;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  TStrings linhas = TLinhasBloco(bytes).Copia();
  // Lines brought to the layout's width reach past the length checks.
  if (ORVEX_FUZZ_LARGURA > 0)
    for (auto& l : linhas) l.resize(ORVEX_FUZZ_LARGURA, ' ');
  PelaLista(linhas);
  PelaColecao(bytes);
  return 0;
}
