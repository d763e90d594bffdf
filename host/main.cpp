// The demo host: does what the ERP does with the library, on the embedded
// ERP database in the user's data folder: hands over the connection, stages
// a loading, prints its sanitary certificate and transit guide through the
// print exports, writes the pages as text and PDF, and unloads the library.
#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fstream>
#include <memory>

#include "host/demo_pedidos.h"
#include "host/demo_print.h"
#include "host/host_session.h"
#include "platform/cellprint/preview.h"
#include "platform/cellprint/render.h"
#include "platform/db/embedded/embedded.h"
#include "platform/ui/application.h"

using namespace orvex;

namespace {

// The file names, variables and exit codes listed here are set in main, WritePages, DemoDataFolder
// and DefaultLibraryPath, so a change there needs one here.
const char* const kHelp =
    "Uso: orvex_demo [--help]\n"
    "\n"
    "Faz o que o ERP faz com a biblioteca liborvex_vendas: cria (na primeira\n"
    "execução) o banco ERP embutido com a planta de exemplo, deixa os parâmetros\n"
    "de conexão na tabela de passagem, carrega a biblioteca, entrega-lhe a conexão\n"
    "(DBSync), põe um carregamento de dois pedidos em ORVEX.CLAUSULA_IN e imprime\n"
    "o certificado sanitário e a guia de trânsito, cada um numa transação própria\n"
    "(confirmada quando a impressão termina, desfeita quando não). Com tela, mostra\n"
    "a visualização do certificado. No fim, LibExit.\n"
    "\n"
    "Escreve na pasta de dados:\n"
    "  erp.db (e os arquivos dos esquemas)  o banco ERP embutido\n"
    "  certificado_sanitario.txt e .pdf      as páginas do certificado\n"
    "  guia_transito.txt e .pdf              as páginas da guia\n"
    "\n"
    "Variáveis lidas:\n"
    "  ORVEX_DEMO_DATA   pasta de dados (relativa: a partir da pasta atual)\n"
    "  XDG_DATA_HOME     sem ORVEX_DEMO_DATA: $XDG_DATA_HOME/orvex-demo\n"
    "  HOME              sem as duas: ~/.local/share/orvex-demo\n"
    "  ORVEX_LIBRARY     a biblioteca a carregar (padrão: a da compilação)\n"
    "  DISPLAY, WAYLAND_DISPLAY, QT_QPA_PLATFORM  se há tela para a visualização\n"
    "\n"
    "Termina com 0 quando os dois documentos foram impressos, 1 quando não.\n";

void WritePages(const host::CertificateForm& form, const std::filesystem::path& folder,
                const std::string& name) {
  const auto text = folder / (name + ".txt");
  const auto pdf = folder / (name + ".pdf");
  // The stream is a temporary, closed at the end of this statement, so the text file is finished
  // before the PDF is begun. Files of an earlier run are overwritten.
  std::ofstream(text, std::ios::binary) << DumpPaginas(form.Pages());
  GeraPdf(form.Pages(), pdf);
  std::printf("  %zu página(s): %s e %s\n", form.Pages().size(), text.string().c_str(),
              pdf.string().c_str());
}

const char* StatusText(orvex_status status) {
  switch (status) {
    case ORVEX_DONE: return "concluída";
    case ORVEX_ABORTED: return "abandonada";
    // Takes ORVEX_FAILED and also any value outside the enumeration, since the status is a plain
    // integer.
    default: return "com erro";
  }
}

// A print the host keeps only when the export reports it done.
bool Print(host::CertificateForm& form, const host::LoadedLibrary& library, const char* exportName,
           int number) {
  // The form has already committed or rolled back when this returns; what is left is to turn the
  // status into a yes or no and report a failure.
  const orvex_status status = form.Print(library, exportName, number);
  if (status == ORVEX_DONE) return true;
  std::fprintf(stderr, "orvex_demo: impressão %s (%s, documento %d); nada foi gravado.\n",
               StatusText(status), exportName, number);
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  // The first argument decides: both branches return, so nothing after it is looked at.
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      std::fputs(kHelp, stdout);
      return 0;
    }
    std::fprintf(stderr, "orvex_demo: argumento desconhecido: %s (veja --help)\n", argv[i]);
    return 2;
  }
  // Qt reads this variable when QApplication is constructed, so it must be set before that. The
  // final 0 keeps a value the user has already chosen.
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) setenv("QT_QPA_PLATFORM", "offscreen", 0);
  // SQLite's first use in this process is ours.
  orvex::db::embedded::SkipSqliteMemoryStatistics();
  QApplication app(argc, argv);
  // Declared outside the try block so that fail can reach it from the handler, and after app, so
  // that the library is unloaded before the QApplication is destroyed.
  std::unique_ptr<host::LoadedLibrary> library;
  // Every way out after the library is loaded passes LibExit.
  auto fail = [&](const std::string& message) {
    // An empty message means that the failure has already been reported, as Print does.
    if (!message.empty()) std::fprintf(stderr, "orvex_demo: %s\n", message.c_str());
    if (library) library->LibExit();
    return 1;
  };
  try {
    const auto folder = host::DemoDataFolder();
    const auto dbFile = folder / "erp.db";
    std::printf("Banco ERP: %s\n", dbFile.string().c_str());
    auto database = host::OpenHostDatabase(dbFile, true);

    // The rows must be in place before DBSync; the count printed after that call shows how many
    // are left.
    host::WriteHandOver(*database, {{"SERVER NAME", dbFile.string()},
                                    {"USER NAME", "ORVEX"},
                                    {"LANGUAGE", "1"},
                                    {"DEFAULT COMPANY", "1"}});

    const auto libraryFile = host::DefaultLibraryPath();
    std::printf("Biblioteca: %s\n", libraryFile.string().c_str());
    library = std::make_unique<host::LoadedLibrary>(libraryFile);

    // As the ERP's login leaves the connection: the chosen company is the
    // session's, which the order list and the reports read back.
    host::StartSession(*database, 1);
    std::printf("Sessão: empresa 1, usuário %s\n", database->User().c_str());

    // The library receives the address of this local, which stays in scope until after the LibExit
    // at the end of the block.
    const orvex_connection connection = host::ConnectionHandle(*database);
    if (library->DBSync(connection) != ORVEX_DONE) return fail("DBSync não aceitou a conexão.");
    std::printf("DBSync: conexão entregue; linhas de passagem restantes: %d\n",
                host::CountRows(*database, "SELECT COUNT(*) FROM ORVEX.ORVEX_SESSION WHERE NAME LIKE '*BDE*%'"));

    // Staged once for both documents: the guide below is printed from the same two orders.
    host::StageLoading(*database, {9001, 9002});
    std::printf("Carregamento: pedidos 9001 e 9002 em ORVEX.CLAUSULA_IN (chave 0)\n");
    {
      // On the normal path this inner block destroys both forms, with their queries, before
      // LibExit runs.
      host::CertificateForm certificado(database);
      certificado.SetDocumentKind(1);
      if (!Print(certificado, *library, "ex_impressao_certificado_sanitario_pravena", 4711)) return fail("");
      std::printf("Certificado sanitário nº 4711:\n");
      WritePages(certificado, folder, "certificado_sanitario");

      // A second form gives the guide its own controls and pages, so those of the certificate are
      // still there for the preview.
      host::CertificateForm guia(database);
      guia.SetDocumentKind(0);
      // By now the certificate is committed and its files are written. A guide that fails ends the
      // program with 1 but does not undo them.
      if (!Print(guia, *library, "ex_impressao_guia_transito_pravena", 815)) return fail("");
      std::printf("Guia de trânsito nº 815:\n");
      WritePages(guia, folder, "guia_transito");
      // COUNT(*) yields a row even when nothing matches, so no marked lots shows as 0, not as the
      // -1 of CountRows.
      std::printf("Lotes marcados: %d com a guia 815, %d não marcados (outro SIF)\n",
                  host::CountRows(*database, "SELECT COUNT(*) FROM ORVEX_PCP.LOTE_ENTRADA WHERE TIPO_DOCUMENTO = 'G' AND NUMERO_DOCUMENTO = 815"),
                  host::CountRows(*database, "SELECT COUNT(*) FROM ORVEX_PCP.LOTE_ENTRADA WHERE TIPO_DOCUMENTO IS NULL"));

      // Only where a window reaches a screen: on the offscreen platform the
      // preview could never be closed.
      if (ui::OnScreen()) {
        // The preview is destroyed before certificado, whose pages it shows.
        TRDprintPreview preview;
        preview.SetPaginas(certificado.Pages());
        preview.setWindowTitle("Certificado sanitário - visualização");
        preview.resize(1000, 800);
        preview.show();
        // Blocks until the last window is closed, so the order entry below starts only after the
        // preview.
        app.exec();
      }
    }

    // This needs the library still loaded. A false result only leaves the message out; the exit
    // code stays 0, as it depends on the two documents.
    if (host::AbreDigitacaoPedido(*library, ui::OnScreen()))
      std::printf("Digitação de pedidos fechada.\n");

    // Called while database and connection are still in scope. The library itself is unloaded
    // later, when main returns and its destructor runs.
    library->LibExit();
    std::printf("LibExit: biblioteca liberada.\n");
    return 0;
  } catch (const std::exception& e) {
    // If the database or the loading of the library failed, library is still null, so fail prints
    // the message and returns 1 without calling LibExit.
    return fail(e.what());
  }
}
