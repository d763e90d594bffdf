// Writes, from the export table, the files that name the exports outside the
// code: the Windows module-definition file ("def"), the public header's list
// of print exports ("header") and the linker's version script that keeps every
// other symbol out of the dynamic table ("version-script").
#include <cstdio>
#include <cstring>

#include "exports/export_table.h"

namespace {

void Def() {
  std::printf("LIBRARY orvex_vendas\nEXPORTS\n");
#define ORVEX_DEF_CORE(name, ordinal) std::printf("  %s @%d\n", #name, ordinal);
#define ORVEX_DEF_PRINT(name, ordinal, proc, form) std::printf("  %s @%d\n", #name, ordinal);
  ORVEX_CORE_EXPORTS(ORVEX_DEF_CORE)
  ORVEX_PRINT_EXPORTS(ORVEX_DEF_PRINT)
#undef ORVEX_DEF_CORE
#undef ORVEX_DEF_PRINT
}

void Header() {
  std::printf(
      "/* Generated from the library's export table: the print exports, each with\n"
      "   the address of the host's variable that holds its certificate form. */\n"
      "#ifndef ORVEX_PRINT_EXPORTS_H\n#define ORVEX_PRINT_EXPORTS_H\n\n"
      "#ifdef __cplusplus\nextern \"C\" {\n#endif\n\n");
#define ORVEX_HEADER_PRINT(name, ordinal, proc, form) \
  std::printf("orvex_status %s(void* form_variable); /* @%d */\n", #name, ordinal);
  ORVEX_PRINT_EXPORTS(ORVEX_HEADER_PRINT)
#undef ORVEX_HEADER_PRINT
  std::printf("\n/* Their names, for a host that binds them at run time. */\n"
              "#define ORVEX_PRINT_EXPORT_NAMES \\\n");
#define ORVEX_HEADER_NAME(name, ordinal, proc, form) std::printf("  \"%s\", \\\n", #name);
  ORVEX_PRINT_EXPORTS(ORVEX_HEADER_NAME)
#undef ORVEX_HEADER_NAME
  std::printf("  0\n\n#ifdef __cplusplus\n}\n#endif\n\n#endif\n");
}

void VersionScript() {
  // No version node: the dynamic table then holds the exports and nothing else.
  std::printf("{\n  global:\n");
#define ORVEX_VS_CORE(name, ordinal) std::printf("    %s;\n", #name);
#define ORVEX_VS_PRINT(name, ordinal, proc, form) std::printf("    %s;\n", #name);
  ORVEX_CORE_EXPORTS(ORVEX_VS_CORE)
  ORVEX_PRINT_EXPORTS(ORVEX_VS_PRINT)
#undef ORVEX_VS_CORE
#undef ORVEX_VS_PRINT
  std::printf("  local:\n    *;\n};\n");
}

}  // namespace

int main(int argc, char** argv) {
  const char* what = argc > 1 ? argv[1] : "def";
  if (std::strcmp(what, "def") == 0) {
    Def();
  } else if (std::strcmp(what, "header") == 0) {
    Header();
  } else if (std::strcmp(what, "version-script") == 0) {
    VersionScript();
  } else {
    std::fprintf(stderr, "uso: %s def|header|version-script\n", argv[0]);
    return 2;
  }
  return 0;
}
