// The demo host's certificate form over the built plug-in: the orders the
// clerk picks on the form's order grid, and the one on screen, are what the
// layouts print, also when the form prints more than one document.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <filesystem>
#include <memory>
#include <string>

#include "host/demo_print.h"
#include "host/host_session.h"
#include "platform/db/datasource.h"
#include "platform/ui/dbgrid.h"
#include "tests/printing/carregamento_amostra.h"
#include "tests/printing/celulas.h"

namespace orvex {
namespace {

using host::CountRows;

// Each order's certificate observation, beyond the sample's loading.
const char* const kObservacoes[] = {
    "UPDATE ORVEX_VEN.PEDIDO SET OBSERVACAO_CERTIFICADO = 'LOTE DO PRIMEIRO' WHERE SEQUENCIAL_PEDIDO = 9001",
    "UPDATE ORVEX_VEN.PEDIDO SET OBSERVACAO_CERTIFICADO = 'LOTE DO SEGUNDO' WHERE SEQUENCIAL_PEDIDO = 9002",
};

std::string Pagina(const TPagina& p) {
  std::string texto;
  for (const TCelula& c : p.celulas) texto += c.texto + "\n";
  return texto;
}

class PedidosEscolhidos : public ::testing::Test {
protected:
  void SetUp() override {
    static int argc = 1;
    static char nome[] = "host_certificate_tests";
    static char* argv[] = {nome, nullptr};
    static QApplication app(argc, argv);
    pasta_ = std::filesystem::temp_directory_path() / ("orvex_host_escolhidos_" + std::to_string(::getpid()));
    std::filesystem::remove_all(pasta_);
    banco_ = host::OpenHostDatabase(pasta_ / "erp.db", true);
    biblioteca_ = std::make_unique<host::LoadedLibrary>(host::DefaultLibraryPath());
    ASSERT_EQ(biblioteca_->DBSync(host::ConnectionHandle(*banco_)), ORVEX_DONE);
    for (const char* sql : teste::kCarregamentoDaAmostra) banco_->ExecuteDirect(sql);
    for (const char* sql : kObservacoes) banco_->ExecuteDirect(sql);
    host::StageLoading(*banco_, {9001, 9002});
  }
  void TearDown() override {
    biblioteca_->LibExit();
    biblioteca_.reset();
    banco_.reset();
    std::filesystem::remove_all(pasta_);
  }
  std::filesystem::path pasta_;
  std::shared_ptr<db::embedded::EmbeddedConnection> banco_;
  std::unique_ptr<host::LoadedLibrary> biblioteca_;
};

// Of the loading's two orders the clerk picks the second on the order grid
// and leaves it on screen. A certificate that adds the order's observation
// to the memo prints the one on screen; one per invoice restages the
// loading with the picked order and prints only its invoice.
TEST_F(PedidosEscolhidos, TheOrderPickedOnTheGridIsTheOneEachDocumentPrints) {
  host::CertificateForm form(banco_);
  TF_CertificadoInspecao& f = form.Form();
  db::DataSource fonte(f.Q_Pedidos);
  ui::TComponent dono(nullptr);  // the grid, gone before its source
  auto* grade = new ui::TDBGrid(&dono);
  grade->MultiSelect = true;
  grade->SetDataSource(&fonte);
  f.DBGrid2 = grade;
  f.Q_Pedidos->Open();  // the loading's orders on the grid
  ASSERT_TRUE(f.Q_Pedidos->Locate("SEQUENCIAL_PEDIDO", Variant(9002)));
  grade->SelectRow(f.Q_Pedidos->GetBookmark(), true);

  ASSERT_EQ(form.Print(*biblioteca_, "ex_impressao_certificado_sanitario_marbesk", 61), ORVEX_DONE);
  ASSERT_FALSE(form.Pages().empty());
  const std::string marbesk = Pagina(form.Pages()[0]);
  EXPECT_NE(marbesk.find("LOTE DO SEGUNDO"), std::string::npos) << marbesk;
  EXPECT_EQ(marbesk.find("LOTE DO PRIMEIRO"), std::string::npos) << marbesk;

  ASSERT_EQ(form.Print(*biblioteca_, "ex_impressao_certificado_sanitario_corumelnorte", 62), ORVEX_DONE);
  ASSERT_EQ(form.Pages().size(), 1u);
  EXPECT_EQ(teste::Em(form.Pages().back(), 24, 22), "33502");
  EXPECT_EQ(CountRows(*banco_, "SELECT COUNT(*) FROM ORVEX.CLAUSULA_IN WHERE CHAVE = 0"), 1);
  EXPECT_EQ(CountRows(*banco_, "SELECT COUNT(*) FROM ORVEX.CLAUSULA_IN WHERE CHAVE = 0 AND NUMERO = 9002"), 1);
  const std::string porNota = Pagina(form.Pages().back());
  EXPECT_EQ(porNota.find("33501"), std::string::npos) << porNota;
  f.DBGrid2 = nullptr;
}

}  // namespace
}  // namespace orvex
