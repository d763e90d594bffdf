// The demo host as a new user meets it: help, a first run cut short, a data
// folder left empty, a relative data folder, a library that cannot load.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>

namespace {

namespace fs = std::filesystem;

struct Outcome {
  int exitCode = -1;
  std::string out;
};

fs::path Folder(const std::string& name) {
  auto dir = fs::temp_directory_path() / ("orvex_demo_" + name + "_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

// Runs the demo in `cwd` with extra environment "NAME=value" entries; with
// `killAfterMs`, SIGKILL after that long (an interrupted run).
Outcome RunDemo(const fs::path& cwd, std::vector<std::string> env, std::vector<std::string> args = {},
                int killAfterMs = -1) {
  const fs::path log = cwd / "saida.log";
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (::chdir(cwd.c_str()) != 0) ::_exit(100);
    ::unsetenv("DISPLAY");
    ::unsetenv("WAYLAND_DISPLAY");
    for (auto& e : env) ::putenv(e.data());
    std::freopen(log.c_str(), "w", stdout);
    ::dup2(::fileno(stdout), 2);
    std::vector<char*> argv = {const_cast<char*>(ORVEX_DEMO)};
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    ::execv(ORVEX_DEMO, argv.data());
    ::_exit(101);
  }
  if (killAfterMs >= 0) {
    std::this_thread::sleep_for(std::chrono::milliseconds(killAfterMs));
    ::kill(pid, SIGKILL);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  Outcome o;
  o.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  std::ifstream in(log);
  std::ostringstream text;
  text << in.rdbuf();
  o.out = text.str();
  return o;
}

std::string Read(const fs::path& file) {
  std::ifstream in(file);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Both documents printed into `data`; the certificate's year, at column
// 150, is on its page and no cell was refused.
void ExpectBothDocuments(const fs::path& data, const Outcome& o) {
  ASSERT_EQ(o.exitCode, 0) << o.out;
  const std::string certificado = Read(data / "certificado_sanitario.txt");
  ASSERT_FALSE(certificado.empty()) << o.out;
  EXPECT_FALSE(Read(data / "guia_transito.txt").empty());
  EXPECT_TRUE(std::regex_search(certificado, std::regex(R"(\n\d+ 150 \S* ?"\d{4}")")))
      << certificado;
  EXPECT_EQ(certificado.find("refused:"), std::string::npos) << certificado;
}

TEST(Demo, HelpSaysWhatItDoesWhereAndWhatItReads) {
  const auto cwd = Folder("help");
  const Outcome o = RunDemo(cwd, {}, {"--help"});
  EXPECT_EQ(o.exitCode, 0);
  for (const char* word : {"DBSync", "ORVEX_DEMO_DATA", "XDG_DATA_HOME", "ORVEX_LIBRARY", "erp.db",
                           "certificado_sanitario", "guia_transito"})
    EXPECT_NE(o.out.find(word), std::string::npos) << word << "\n" << o.out;
  EXPECT_FALSE(fs::exists(cwd / "erp.db"));
}

TEST(Demo, AFirstRunCutShortOrAnEmptyDatabaseIsBuiltAgain) {
  const auto cwd = Folder("killed");
  const std::string data = "ORVEX_DEMO_DATA=" + (cwd / "dados").string();
  for (int ms : {50, 400, 1500}) RunDemo(cwd, {data}, {}, ms);
  ExpectBothDocuments(cwd / "dados", RunDemo(cwd, {data}));

  const auto empty = Folder("empty");
  std::ofstream(empty / "erp.db").close();
  ExpectBothDocuments(empty, RunDemo(empty, {"ORVEX_DEMO_DATA=" + empty.string()}));
}

TEST(Demo, ARelativeDataFolderIsTheCallers) {
  const auto cwd = Folder("relative");
  // Also: offscreen with a display named in the environment shows no
  // preview that nobody could close.
  ExpectBothDocuments(cwd / "rel", RunDemo(cwd, {"ORVEX_DEMO_DATA=rel", "DISPLAY=:99",
                                                 "QT_QPA_PLATFORM=offscreen"}));
}

TEST(Demo, ALibraryThatCannotLoadEndsWithAPortugueseMessage) {
  const auto cwd = Folder("nolib");
  const Outcome o =
      RunDemo(cwd, {"ORVEX_DEMO_DATA=" + cwd.string(), "ORVEX_LIBRARY=" + (cwd / "nada.so").string()});
  EXPECT_NE(o.exitCode, 0);
  EXPECT_NE(o.out.find("Não foi possível carregar"), std::string::npos) << o.out;
}

}  // namespace
