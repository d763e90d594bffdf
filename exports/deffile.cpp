// Writes the Windows module-definition file of the export table.
#include <cstdio>

#include "core/exports/export_table.h"

int main() {
  std::printf("LIBRARY orvex_vendas\nEXPORTS\n");
#define ORVEX_DEF_CORE(name, ordinal) std::printf("  %s @%d\n", #name, ordinal);
#define ORVEX_DEF_PRINT(name, ordinal, proc, form) std::printf("  %s @%d\n", #name, ordinal);
  ORVEX_CORE_EXPORTS(ORVEX_DEF_CORE)
  ORVEX_PRINT_EXPORTS(ORVEX_DEF_PRINT)
  return 0;
}
