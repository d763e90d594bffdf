// The eight per-order print exports through the built library, as the host
// calls them: each resolves by name, reaches the form through the host's
// variable, prints on its component and marks the lots in the host's
// transaction.
#include <gtest/gtest.h>

#include <QApplication>
#include <filesystem>
#include <unistd.h>

#include "host/demo_print.h"
#include "host/host_session.h"
#include "platform/db/embedded/embedded.h"

namespace orvex {
namespace {

int Conta(db::Connection& c, const std::string& sql) {
  db::BindList nada;
  auto st = c.Prepare(sql);
  st->Execute(nada);
  std::vector<db::Value> linha;
  const int n = st->Fetch(linha) ? linha[0].AsInteger() : -1;
  st->Close();
  return n;
}

TEST(ExportacoesPorPedido, EachExportPrintsAndMarksThroughTheHostsForm) {
  static int argc = 1;
  static char nome[] = "test_printing_exports";
  static char* argv[] = {nome, nullptr};
  static QApplication app(argc, argv);

  const auto pasta = std::filesystem::temp_directory_path() /
                     ("orvex_exportacoes_" + std::to_string(::getpid()));
  std::filesystem::remove_all(pasta);
  auto banco = host::OpenHostDatabase(pasta / "erp.db", true);
  host::WriteHandOver(*banco, {{"USER NAME", "ORVEX"}, {"LANGUAGE", "1"}});
  host::LoadedLibrary biblioteca(host::DefaultLibraryPath());
  biblioteca.DBSync(orvex_connection{sizeof(orvex_connection), ORVEX_CONNECTION_EMBEDDED,
                                     static_cast<db::Connection*>(banco.get()),
                                     banco->Options().path.c_str()});
  host::StageLoading(*banco, {9001});  // three products, each with a lot of the plant's SIF

  struct Caso {
    const char* exportacao;
    int tipo;        // radio group item
    int marcados;    // lots of the company's SIF that receive the number
    int primeiraLinha;  // of the edible form
  };
  const Caso casos[] = {
      {"ex_impressao_certificado_sanitario_pravena_olmeda", 1, 3, 17},
      {"ex_impressao_guia_transito_pravena_olmeda", 0, 1, 17},
      {"ex_ImpressaoCertificadoSanitarioPravenaVarzel", 2, 3, 16},
      {"ex_ImpressaoGuiaTransitoPravenaVarzel", 0, 1, 16},
      {"ex_impressao_certificado_sanitario_pravena_cabrite", 1, 3, 20},
      {"ex_impressao_certificado_sanitario_sorelha", 1, 3, 18},
      {"ex_impressao_certificado_sanitario_belmira", 1, 3, 20},
      {"ex_impressao_guia_transito_mirtova", 0, 1, 17},
  };
  int numero = 100;
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.exportacao);
    ASSERT_NE(biblioteca.Symbol(caso.exportacao), nullptr);
    host::CertificateForm form(banco);
    form.SetDocumentKind(caso.tipo);
    form.Print(biblioteca, caso.exportacao, ++numero);
    ASSERT_FALSE(form.Pages().empty());
    ASSERT_FALSE(form.Pages()[0].celulas.empty());
    EXPECT_EQ(form.Pages()[0].celulas[0].linha, caso.primeiraLinha);
    EXPECT_EQ(form.Pages()[0].celulas[0].texto, "CARNE BOVINA CONGELADA DIANTEIRO");
    const std::string tipo = caso.tipo == 0 ? "'G'" : "'C'";
    EXPECT_EQ(Conta(*banco, "SELECT COUNT(*) FROM ORVEX_PCP.LOTE_ENTRADA WHERE NUMERO_DOCUMENTO = " +
                                std::to_string(numero) + " AND TIPO_DOCUMENTO = " + tipo),
              caso.marcados);
    // first row's lot always; another plant's lot never
    EXPECT_EQ(Conta(*banco, "SELECT NUMERO_DOCUMENTO FROM ORVEX_PCP.LOTE_ENTRADA WHERE ID_LOTE_ENTRADA = 301"),
              numero);
    EXPECT_EQ(Conta(*banco, "SELECT COUNT(*) FROM ORVEX_PCP.LOTE_ENTRADA WHERE ID_LOTE_ENTRADA = 399 "
                            "AND NUMERO_DOCUMENTO IS NOT NULL"),
              0);
  }
  biblioteca.LibExit();
  std::filesystem::remove_all(pasta);
}

}  // namespace
}  // namespace orvex
