// The demo host: does what the ERP does with the library, on the embedded
// ERP database in the user's data folder: hands over the connection, stages
// a loading, prints its sanitary certificate and transit guide through the
// print exports, writes the pages as text and PDF, and unloads the library.
#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>

#include "host/demo_pedidos.h"
#include "host/demo_print.h"
#include "host/host_session.h"
#include "platform/cellprint/preview.h"
#include "platform/cellprint/render.h"

using namespace orvex;

namespace {

int CountRows(db::Connection& c, const std::string& sql) {
  db::BindList none;
  auto st = c.Prepare(sql);
  st->Execute(none);
  std::vector<db::Value> row;
  int n = st->Fetch(row) ? row[0].AsInteger() : 0;
  st->Close();
  return n;
}

void WritePages(const host::CertificateForm& form, const std::filesystem::path& folder,
                const std::string& name) {
  const auto text = folder / (name + ".txt");
  const auto pdf = folder / (name + ".pdf");
  std::ofstream(text, std::ios::binary) << DumpPaginas(form.Pages());
  GeraPdf(form.Pages(), pdf);
  std::printf("  %zu página(s): %s e %s\n", form.Pages().size(), text.string().c_str(),
              pdf.string().c_str());
}

}  // namespace

int main(int argc, char** argv) {
  const bool display = std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
  if (!display) setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  try {
    const auto folder = host::DemoDataFolder();
    const auto dbFile = folder / "erp.db";
    std::printf("Banco ERP: %s\n", dbFile.string().c_str());
    auto database = host::OpenHostDatabase(dbFile, true);

    host::WriteHandOver(*database, {{"SERVER NAME", dbFile.string()},
                                    {"USER NAME", "ORVEX"},
                                    {"LANGUAGE", "1"},
                                    {"DEFAULT COMPANY", "1"}});

    const auto libraryFile = host::DefaultLibraryPath();
    std::printf("Biblioteca: %s\n", libraryFile.string().c_str());
    host::LoadedLibrary library(libraryFile);

    orvex_connection connection{sizeof(orvex_connection), ORVEX_CONNECTION_EMBEDDED,
                                static_cast<db::Connection*>(database.get()),
                                database->Options().path.c_str()};
    library.DBSync(connection);
    std::printf("DBSync: conexão entregue; linhas de hand-over restantes: %d\n",
                CountRows(*database, "SELECT COUNT(*) FROM ORVEX.ORVEX_SESSION WHERE NAME LIKE '*BDE*%'"));

    host::StageLoading(*database, {9001, 9002});
    std::printf("Carregamento: pedidos 9001 e 9002 em ORVEX.CLAUSULA_IN (chave 0)\n");
    {
      host::CertificateForm certificado(database);
      certificado.SetDocumentKind(1);
      certificado.Print(library, "ex_impressao_certificado_sanitario_pravena", 4711);
      std::printf("Certificado sanitário nº 4711:\n");
      WritePages(certificado, folder, "certificado_sanitario");

      host::CertificateForm guia(database);
      guia.SetDocumentKind(0);
      guia.Print(library, "ex_impressao_guia_transito_pravena", 815);
      std::printf("Guia de trânsito nº 815:\n");
      WritePages(guia, folder, "guia_transito");
      std::printf("Lotes marcados: %d com a guia 815, %d não marcados (outro SIF)\n",
                  CountRows(*database, "SELECT COUNT(*) FROM ORVEX_PCP.LOTE_ENTRADA WHERE TIPO_DOCUMENTO = 'G' AND NUMERO_DOCUMENTO = 815"),
                  CountRows(*database, "SELECT COUNT(*) FROM ORVEX_PCP.LOTE_ENTRADA WHERE TIPO_DOCUMENTO IS NULL"));

      if (display) {
        TRDprintPreview preview;
        preview.SetPaginas(certificado.Pages());
        preview.setWindowTitle("Certificado sanitário - visualização");
        preview.resize(1000, 800);
        preview.show();
        app.exec();
      }
    }

    if (host::AbreDigitacaoPedido(library, display)) std::printf("Digitação de pedidos fechada.\n");

    library.LibExit();
    std::printf("LibExit: biblioteca liberada.\n");
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "demo: %s\n", e.what());
    return 1;
  }
}
