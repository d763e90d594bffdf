// Runs the load routine when the host loads the shared library, and the
// static clean-up when it unloads it. Only the shared library links this.
#include <cstdio>
#include <exception>

#include "core/exports/library.h"

namespace {

__attribute__((constructor)) void OnLibraryLoad() {
  try {
    orvex::LibraryLoad();
  } catch (const std::exception& e) {
    // No exception may leave the loader; DBSync reports the library as not started.
    std::fprintf(stderr, "orvex_vendas: falha ao iniciar a biblioteca: %s\n", e.what());
  }
}

__attribute__((destructor)) void OnLibraryUnload() {
  try {
    orvex::LibraryUnload();
  } catch (...) {
    // Unloading must not throw into the host's dlclose.
  }
}

}  // namespace
