// Runs the load routine when the host loads the shared library, and the
// clean-up when it unloads it. Only the shared library links this.
#include <cstdio>
#include <exception>

#include "exports/library.h"

namespace {

// Destroyed with the library's other static objects: at dlclose after the
// unload routine below, at the end of the process before it. So it tells the
// unload routine whether statics (ours, the runtime's, Qt's) still stand.
bool g_staticsGone = false;
struct StaticsSentinel {
  ~StaticsSentinel() { g_staticsGone = true; }
} g_sentinel;

__attribute__((constructor)) void OnLibraryLoad() {
  try {
    orvex::LibraryLoad();
  } catch (const std::exception& e) {
    // No exception may leave the loader; DBSync starts the library again.
    std::fprintf(stderr, "orvex_vendas: falha ao iniciar a biblioteca: %s\n", e.what());
  } catch (...) {
    std::fprintf(stderr, "orvex_vendas: falha ao iniciar a biblioteca\n");
  }
}

__attribute__((destructor)) void OnLibraryUnload() {
  try {
    orvex::LibraryUnload(g_staticsGone);
  } catch (...) {
    // Unloading must not throw into the host's dlclose.
  }
}

}  // namespace
