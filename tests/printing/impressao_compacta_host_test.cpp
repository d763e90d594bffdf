// The compact layouts through the built library, on the host's certificate
// form over the embedded ERP database: the edible check and the lot marking
// in the host's transaction, the exports by name.
#include <gtest/gtest.h>

#include <QApplication>
#include <filesystem>

#include "host/demo_print.h"
#include "host/host_session.h"
#include "platform/base/exception.h"
#include "platform/db/query.h"
#include "platform/ui/controls.h"
#include "platform/ui/dbcontrols.h"

namespace orvex {
namespace {

QApplication& App() {
  static int argc = 1;
  static char name[] = "test_printing_compact_host";
  static char* argv[] = {name, nullptr};
  static QApplication app(argc, argv);
  return app;
}

std::string Em(const TPagina& p, int linha, int coluna) {
  for (const TCelula& c : p.celulas) {
    if (c.linha == linha && c.coluna == coluna) return c.texto;
  }
  return "<none>";
}

class CompactoNoHost : public ::testing::Test {
protected:
  void SetUp() override {
    App();
    folder_ = std::filesystem::temp_directory_path() /
              ("orvex_compacto_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(folder_);
    database_ = host::OpenHostDatabase(folder_ / "erp.db", true);
    library_ = std::make_unique<host::LoadedLibrary>(host::DefaultLibraryPath());
    const orvex_connection handle{sizeof(orvex_connection), ORVEX_CONNECTION_EMBEDDED,
                                  static_cast<db::Connection*>(database_.get()),
                                  database_->Options().path.c_str()};
    library_->DBSync(handle);
    form_ = std::make_unique<host::CertificateForm>(database_);
    sif_ = std::make_unique<db::Query>("Data_Base");
    sif_->SQL().Add("SELECT DISTINCT CODIGO_SIF SIF FROM ORVEX_PCP.LOTE_ENTRADA");
    form_->Form().Q_SIF = sif_.get();
    dbMemo_ = std::make_unique<ui::TDBMemo>(nullptr);
    dbMemo_->SetText("MANTER REFRIGERADO");
    form_->Form().DBMemo1 = dbMemo_.get();
  }
  void TearDown() override {
    form_.reset();
    sif_.reset();
    dbMemo_.reset();
    library_->LibExit();
    library_.reset();
    database_.reset();
    std::filesystem::remove_all(folder_);
  }

  // "ID:TIPO:NUMERO" of every lot, in id order.
  std::vector<std::string> Lotes() {
    std::vector<std::string> v;
    db::BindList none;
    auto st = database_->Prepare(
        "SELECT ID_LOTE_ENTRADA, NVL(TIPO_DOCUMENTO, '-'), NVL(NUMERO_DOCUMENTO, 0) "
        "FROM ORVEX_PCP.LOTE_ENTRADA ORDER BY ID_LOTE_ENTRADA");
    st->Execute(none);
    std::vector<db::Value> row;
    while (st->Fetch(row)) {
      v.push_back(std::to_string(row[0].AsInteger()) + ":" + row[1].AsString() + ":" +
                  std::to_string(row[2].AsInteger()));
    }
    return v;
  }

  std::filesystem::path folder_;
  std::shared_ptr<db::embedded::EmbeddedConnection> database_;
  std::unique_ptr<host::LoadedLibrary> library_;
  std::unique_ptr<host::CertificateForm> form_;
  std::unique_ptr<db::Query> sif_;
  std::unique_ptr<ui::TDBMemo> dbMemo_;
};

TEST_F(CompactoNoHost, TeslarCertificateMarksEveryLotUnderTheCompanysSif) {
  host::StageLoading(*database_, {9001, 9002});
  form_->SetDocumentKind(1);
  form_->Print(*library_, "ex_impressao_certificado_sanitario_teslar", 812);
  EXPECT_EQ(Lotes(), (std::vector<std::string>{"301:C:812", "302:C:812", "303:C:812", "304:C:812",
                                                "305:C:812", "306:C:812", "399:-:0"}));
  ASSERT_EQ(form_->Pages().size(), 1u);
  const TPagina& p = form_->Pages()[0];
  EXPECT_EQ(Em(p, 15, 4), "CARNE BOVINA CONGELADA DIANTEIRO");  // every product edible
  EXPECT_EQ(Em(p, 25, 22), "33502");
  // Memo1 and DBMemo1 joined, "OBS: " before them, padded to 132.
  const std::string obs = "OBS: PRODUTOS INSPECIONADOS E APROVADOS PARA O CONSUMO HUMANO.MANTER REFRIGERADO";
  EXPECT_EQ(Em(p, 21, 4), obs + std::string(132 - obs.size(), '*'));
}

// Staged orders without an invoice: the message, nothing printed, nothing
// marked, though the report query has rows of the other order.
TEST_F(CompactoNoHost, OrdersWithoutInvoicedProductsAbort) {
  database_->ExecuteDirect("INSERT INTO ORVEX_VEN.PEDIDO (SEQUENCIAL_PEDIDO, NUMERO_PEDIDO, CODIGO_EMPRESA, SITUACAO, FECHADO) VALUES (9100, 1600, 1, 'A', 1)");
  host::StageLoading(*database_, {9100});
  EXPECT_EQ(form_->Print(*library_, "ex_impressao_certificado_sanitario_halvorn", 5), ORVEX_ABORTED);
  EXPECT_TRUE(form_->Pages().empty() || form_->Pages()[0].celulas.empty());
  for (const std::string& l : Lotes()) EXPECT_NE(l.find(":-:0"), std::string::npos) << l;
}

// A failure after the marking reaches the host, whose rollback undoes it.
TEST_F(CompactoNoHost, HostsRollbackUndoesTheMarking) {
  host::StageLoading(*database_, {9001});
  form_->Form().Q_SIF = nullptr;  // the guide's footer reopens it
  EXPECT_EQ(form_->Print(*library_, "ex_ImpressaoGuiaTransitoTeslar", 9), ORVEX_FAILED);
  for (const std::string& l : Lotes()) EXPECT_NE(l.find(":-:0"), std::string::npos) << l;
}

TEST_F(CompactoNoHost, EveryCompactExportResolvesAndPrints) {
  host::StageLoading(*database_, {9001});
  for (const char* nome :
       {"ex_impressao_certificado_sanitario_teslar", "ex_ImpressaoGuiaTransitoTeslar",
        "ex_impressao_certificado_sanitario_halvorn", "ex_impressao_certificado_sanitario_kwz_alimentos",
        "ex_impressao_guia_transito_halvorn", "ex_impressao_guia_transito_kwz_alimentos",
        "ex_impressao_guia_transito_ismenta_feldora"}) {
    form_->Print(*library_, nome, 1);
    ASSERT_FALSE(form_->Pages().empty()) << nome;
    EXPECT_FALSE(form_->Pages().back().celulas.empty()) << nome;
  }
  // Ventaro reads the production line, which the demo's report has not.
  for (const char* nome :
       {"ex_impressao_certificado_sanitario_ventaro", "ex_impressao_guia_transito_ventaro"}) {
    EXPECT_NE(library_->Function<orvex_print_export>(nome), nullptr) << nome;
  }
}

}  // namespace
}  // namespace orvex
