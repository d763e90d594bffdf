// Runs the plain C host in a process of its own, ending with LibExit and
// dlclose, and ending without either: each bad call's message must be on its
// standard error and the process must exit 0.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

struct Outcome {
  // Stays -1 when popen fails, so the test's check for 0 fails too.
  int exitCode = -1;
  std::string err;
};

Outcome RunCHost(const std::string& mode) {
  // Mode and process id keep the two runs, and parallel test processes, in separate folders;
  // removing leftovers makes each run start without a database.
  const auto folder = std::filesystem::temp_directory_path() /
                      ("orvex_c_host_" + mode + "_" + std::to_string(::getpid()));
  std::filesystem::remove_all(folder);
  // popen reads only standard output, so 2>&1 is what brings the messages here; err therefore
  // holds both streams.
  const std::string command = std::string("'") + ORVEX_C_HOST + "' '" + ORVEX_PLUGIN + "' '" +
                              folder.string() + "' " + mode + " 2>&1";
  Outcome o;
  FILE* p = ::popen(command.c_str(), "r");
  if (!p) return o;
  char buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0) o.err.append(buffer, n);
  const int status = ::pclose(p);
  // A signal becomes 128 plus its number, as shells report it: an abort, signal 6, gives 134 and
  // never looks like exit code 0.
  o.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return o;
}

TEST(CHost, EveryBadCallIsReportedAndTheHostEndsCleanlyEitherWay) {
  for (const char* mode : {"libexit", "nolibexit"}) {
    const Outcome o = RunCHost(mode);
    EXPECT_EQ(o.exitCode, 0) << mode << "\n" << o.err;
    // Checked apart from the exit code, so a reported failure counts even when the process ends
    // with 0.
    EXPECT_EQ(o.err.find("FALHOU"), std::string::npos) << mode << "\n" << o.err;
    // Each text is searched for anywhere in the output, so order does not matter and partial
    // messages match.
    for (const char* message :
         {"DBSync: conexão do host não informada", "DBSync: tipo de conexão desconhecido (99).",
          "DBSync: estrutura de conexão de tamanho desconhecido (0 bytes",
          "DBSync: a conexão do host não tem handle.",
          "ex_impressao_certificado_sanitario_pravena: a biblioteca ainda não recebeu a conexão do host",
          "ex_impressao_certificado_sanitario_pravena: endereço da variável do formulário de certificado "
          "não informado.",
          "c_host: ok: lots marked"})
      EXPECT_NE(o.err.find(message), std::string::npos) << mode << ": " << message << "\n" << o.err;
  }
}

}  // namespace
