// Every include points down the tree: platform <- core <- forms <- the
// subsystems <- exports <- host. A folder may include its own level and the
// levels below it, never one above.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <string>
#include <vector>

namespace {

// The level of a top folder of the tree; none for what the rule leaves out
// (tests, benchmarks, build files).
std::optional<int> Level(const std::string& top) {
  static const std::map<std::string, int> levels = {
      {"platform", 0}, {"core", 1},
      // The public headers declare the host's forms with the runtime's
      // classes, the numeric edit of forms/ among them.
      {"forms", 2}, {"include", 2}, {"orvex", 2},
      {"orders", 3}, {"approvals", 3}, {"printing", 3}, {"integrations", 3},
      {"bankslips", 3}, {"transport", 3}, {"erp", 3},
      {"exports", 4}, {"host", 5}};
  auto it = levels.find(top);
  if (it == levels.end()) return std::nullopt;
  return it->second;
}

std::string Top(const std::string& path) { return path.substr(0, path.find('/')); }

// Whether the file at `from` (relative to the root) may include `target`.
bool PointsDown(const std::string& from, const std::string& target) {
  const auto source = Level(Top(from));
  const auto included = Level(Top(target));
  return !source || !included || *included <= *source;
}

struct Violation {
  std::string file;
  int line;
  std::string include;
};

std::vector<Violation> Scan(const std::filesystem::path& root) {
  std::vector<Violation> found;
  static const std::regex include(R"(^\s*#\s*include\s*"([^"]+)\")");
  for (const auto& top : std::filesystem::directory_iterator(root)) {
    const std::string name = top.path().filename().string();
    if (!top.is_directory() || !Level(name)) continue;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(top.path())) {
      const auto ext = entry.path().extension();
      if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp" && ext != ".c")) continue;
      const std::string from = std::filesystem::relative(entry.path(), root).generic_string();
      std::ifstream in(entry.path());
      int n = 0;
      std::smatch m;
      for (std::string line; std::getline(in, line);) {
        ++n;
        if (std::regex_search(line, m, include) && !PointsDown(from, m[1].str()))
          found.push_back({from, n, m[1].str()});
      }
    }
  }
  return found;
}

TEST(Layering, AnIncludeThatPointsUpIsCaught) {
  const struct {
    const char* from;
    const char* include;
    bool allowed;
  } cases[] = {
      {"core/rotinas.cpp", "platform/base/text.h", true},
      {"forms/erro/erro.cpp", "core/data_module.h", true},
      {"printing/certificado_inspecao.cpp", "orvex/certificado_inspecao.h", true},
      {"orders/x.cpp", "approvals/y.h", true},           // one level
      {"exports/library.cpp", "transport/cargas.h", true},
      {"host/main.cpp", "exports/export_table.h", true},
      {"platform/ui/form.cpp", "core/u_orvex_db.h", false},
      {"core/data_module.cpp", "forms/erro/erro.h", false},
      {"forms/c_baseforms.cpp", "orders/pedido.h", false},
      {"printing/x.cpp", "exports/library.h", false},
      {"exports/library.cpp", "host/host_session.h", false},
      {"include/orvex/exports.h", "printing/certificado_inspecao.h", false},
      {"core/x.cpp", "QWidget", true},  // outside the tree
  };
  for (const auto& c : cases) EXPECT_EQ(PointsDown(c.from, c.include), c.allowed) << c.from << " -> " << c.include;
}

TEST(Layering, EveryIncludeOfTheTreePointsDown) {
  const char* root = std::getenv("ORVEX_SOURCE_DIR");
  ASSERT_NE(root, nullptr);
  const auto found = Scan(root);
  for (const auto& v : found) ADD_FAILURE() << v.file << ":" << v.line << " includes " << v.include;
  EXPECT_TRUE(found.empty());
}

}  // namespace
