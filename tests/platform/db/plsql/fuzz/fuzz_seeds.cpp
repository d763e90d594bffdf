// Writes the library's blocks, and the deep shapes the parser refuses, into
// a folder: the block-parser fuzzer's seeds.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "tests/platform/db/plsql/dialect_blocks.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: " << argv[0] << " folder\n";
    return 2;
  }
  std::filesystem::path dir = argv[1];
  std::filesystem::create_directories(dir);
  auto blocks = orvex::db::plsql::testing::LibraryBlocks();
  // 300 levels lie past the parser's nesting limit of 200, so this seed starts the fuzzer on the
  // refusal path.
  std::string deep = "BEGIN x := ";
  for (int i = 0; i < 300; ++i) deep += "(";
  deep += "1";
  for (int i = 0; i < 300; ++i) deep += ")";
  blocks.emplace_back("deep", deep + "; END;");
  // One valid block that packs in IF with ELSIF, IN, BETWEEN, a query loop and both kinds of
  // handler, giving mutations many constructs to start from.
  blocks.emplace_back("handlers", "DECLARE v VARCHAR2(10) := 'a'; BEGIN IF v IS NOT NULL AND NOT v IN ('b', 'c') "
                                  "THEN v := LPAD(v, 3, '0'); ELSIF v BETWEEN 1 AND 2 THEN NULL; END IF; "
                                  "FOR r IN (SELECT 1 N FROM DUAL) LOOP :X := r.N; END LOOP; "
                                  "EXCEPTION WHEN NO_DATA_FOUND THEN RAISE; WHEN OTHERS THEN NULL; END;");
  int n = 0;
  for (const auto& [name, text] : blocks) {
    // Binary mode keeps the line ends of the blocks as they are; the counter goes up first, so
    // names start at seed1.
    std::ofstream f(dir / ("seed" + std::to_string(++n)), std::ios::binary);
    f << text;
  }
  return 0;
}
