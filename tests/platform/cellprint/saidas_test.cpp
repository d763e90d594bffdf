// Printer outputs of the character-cell jobs: the ESC/P bytes handed to the
// spooler's raw queue (a stand-in `lp` first on PATH records what it got),
// and the pages drawn on a page printer (a PDF file read back).
#include <gtest/gtest.h>

#include <QApplication>
#include <QPrinter>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/base/exception.h"
#include "platform/cellprint/rdprint.h"
#include "platform/cellprint/saidas.h"
#include "tests/support/temp_folder.h"

namespace orvex {
namespace {

// QApplication keeps references to argc and argv, so both are static like the application itself.
// The first call builds it and later calls return the same object, as a process may hold only one.
QApplication& Aplicacao() {
  static int argc = 1;
  static char name[] = "test_cellprint_saidas";
  static char* argv[] = {name, nullptr};
  static QApplication app(argc, argv);
  return app;
}

std::string Le(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Standard error is merged into the result, so a tool that fails or is not installed shows its
// message in the failed expectation; the exit status is dropped.
std::string Shell(const std::string& cmd) {
  std::string out;
  FILE* p = popen((cmd + " 2>&1").c_str(), "r");
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  pclose(p);
  return out;
}

// A job of two pages, 80 columns, with an accent and a rule.
void Trabalho(TRDprint& rd) {
  rd.SetTamanhoQteColunas(80);
  rd.SetTamanhoQteLinhas(33);
  rd.SetFonteTamanhoPadrao(TFonteTamanho::S10cpp);
  rd.Titulo = "Impressão de Pedidos";
  rd.AbrirTrabalho();
  rd.Imp(2, 2, "PEDIDO 11");
  rd.LinhaH(3, 1, 80);
  rd.Novapagina();
  rd.Imp(2, 2, "DESCRIÇÃO");
}

struct FilaBrutaTest : ::testing::Test {
  orvex::testing::TempFolder pasta;
  std::string pathAntes = std::getenv("PATH") ? std::getenv("PATH") : "";
  // The temporary stream closes at the end of its statement, so the script is complete before it
  // can run. The rest of PATH stays behind the folder because the scripts call cat.
  void Lp(const std::string& corpo) {
    const auto lp = pasta.Path() / "lp";
    std::ofstream(lp) << "#!/bin/sh\n" << corpo;
    std::filesystem::permissions(lp, std::filesystem::perms::owner_all);
    setenv("PATH", (pasta.Path().string() + ":" + pathAntes).c_str(), 1);
  }
  void TearDown() override { setenv("PATH", pathAntes.c_str(), 1); }
};

TEST_F(FilaBrutaTest, OsBytesEscPVaoParaAFilaComOTituloComoUmArgumento) {
  // One line per argument makes a title split at its blanks show up as extra lines in args.
  Lp("for a in \"$@\"; do printf '%s\\n' \"$a\" >> \"" + pasta.File("args") + "\"; done\ncat > \"" +
     pasta.File("job") + "\"\n");
  TRDprint rd;
  rd.OnImprimir = SaidaFilaBruta("MATRICIAL");
  Trabalho(rd);
  // Trabalho set another title before opening the job, so the expected arguments also show that
  // the title is read at closing.
  rd.Titulo = "Pedidos; rm -rf x";  // reaches the spooler as one argument
  rd.FecharTrabalho();
  EXPECT_EQ(Le(pasta.File("args")), "-o\nraw\n-t\nPedidos; rm -rf x\n-d\nMATRICIAL\n");
  EXPECT_EQ(Le(pasta.File("job")), GeraEscP(rd));
  EXPECT_NE(GeraEscP(rd).find('\f'), std::string::npos);
}

TEST_F(FilaBrutaTest, UmaRecusaDoSpoolerEhUmErro) {
  // The script drains its input before failing, so the sender can write the whole job and then
  // meets the exit status, not a closed pipe.
  Lp("cat > /dev/null\necho 'lp: fila inexistente' >&2\nexit 1\n");
  try {
    EnviaFilaBruta("NENHUMA", "Impressão de Pedidos", "x");
    FAIL() << "no error";
  } catch (const Exception& e) {
    EXPECT_EQ(std::string(e.what()),
              "Não foi possível enviar \"Impressão de Pedidos\" à impressora NENHUMA: lp: fila inexistente");
  }
}

TEST(ImpressoraPagina, DesenhaAsPaginasOuNadaQuandoCancelada) {
  Aplicacao();
  orvex::testing::TempFolder pasta;
  const std::string pdf = pasta.File("pedidos.pdf");
  TRDprint rd;
  rd.OnImprimir = SaidaImpressoraPagina([](QPrinter&) { return false; });
  Trabalho(rd);
  rd.FecharTrabalho();
  EXPECT_FALSE(std::filesystem::exists(pdf));

  std::string nome;
  // The document name is already set when the callback runs, and the file chosen here receives the
  // pages.
  rd.OnImprimir = SaidaImpressoraPagina([&](QPrinter& p) {
    nome = p.docName().toStdString();
    p.setOutputFormat(QPrinter::PdfFormat);
    p.setOutputFileName(QString::fromStdString(pdf));
    return true;
  });
  // The same object runs a second job; the count of 2 below, not 4, shows that opening starts
  // afresh.
  Trabalho(rd);
  rd.FecharTrabalho();
  EXPECT_EQ(nome, "Impressão de Pedidos");
  const std::string texto = Shell("pdftotext " + pdf + " -");
  EXPECT_NE(texto.find("PEDIDO 11"), std::string::npos) << texto;
  EXPECT_NE(texto.find("DESCRIÇÃO"), std::string::npos) << texto;
  const std::string info = Shell("pdfinfo " + pdf);
  const size_t pages = info.find("Pages:");
  // Must stop here when the label is absent: npos + 6 would wrap to 5 and parse unrelated text.
  ASSERT_NE(pages, std::string::npos) << info;
  // Skips the six characters of the label; stoi passes over the blanks and stops after the digits.
  EXPECT_EQ(std::stoi(info.substr(pages + 6)), 2) << info;
}

}  // namespace
}  // namespace orvex
