// The classic layouts through the built library, on the host's certificate
// form over the embedded ERP database: the exports by name, the billing date
// from the database, the memo given back.
#include <gtest/gtest.h>

#include <QApplication>
#include <filesystem>

#include "host/demo_print.h"
#include "host/host_session.h"
#include "platform/base/exception.h"
#include "platform/base/format.h"
#include "platform/db/embedded/routines.h"
#include "platform/ui/controls.h"

namespace orvex {
namespace {

QApplication& App() {
  static int argc = 1;
  static char name[] = "test_printing_classic_host";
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

class ClassicoNoHost : public ::testing::Test {
protected:
  void SetUp() override {
    App();
    folder_ = std::filesystem::temp_directory_path() /
              ("orvex_classico_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(folder_);
    database_ = host::OpenHostDatabase(folder_ / "erp.db", true);
    library_ = std::make_unique<host::LoadedLibrary>(host::DefaultLibraryPath());
    const orvex_connection handle{sizeof(orvex_connection), ORVEX_CONNECTION_EMBEDDED,
                                  static_cast<db::Connection*>(database_.get()),
                                  database_->Options().path.c_str()};
    library_->DBSync(handle);
    host::StageLoading(*database_, {9001});
    form_ = std::make_unique<host::CertificateForm>(database_);
  }
  void TearDown() override {
    form_.reset();
    library_->LibExit();
    library_.reset();
    database_.reset();
    std::filesystem::remove_all(folder_);
  }

  std::filesystem::path folder_;
  std::shared_ptr<db::embedded::EmbeddedConnection> database_;
  std::unique_ptr<host::LoadedLibrary> library_;
  std::unique_ptr<host::CertificateForm> form_;
};

TEST_F(ClassicoNoHost, CorumelCertificatePrintsThroughItsExport) {
  form_->Print(*library_, "ex_impressao_certificado_sanitario_corumel", 1);
  ASSERT_EQ(form_->Pages().size(), 1u);
  const TPagina& p = form_->Pages()[0];
  EXPECT_EQ(Em(p, 11, 9), "CARNE BOVINA CONGELADA DIANTEIRO");
  EXPECT_EQ(Em(p, 13, 9), "MIUDOS BOVINOS CONGELADOS");
  EXPECT_EQ(Em(p, 14, 9), std::string(73, '*'));
  EXPECT_EQ(Em(p, 15, 9), "PRODUTOS INSPECIONADOS E APROVADOS PARA O CONSUMO HUMANO.");
  EXPECT_EQ(Em(p, 24, 22), "33501");
  EXPECT_EQ(Em(p, 24, 76), "      4.780,750");
  EXPECT_EQ(Em(p, 29, 29), "RODOVIARIO");
  EXPECT_EQ(Em(p, 34, 76), FormatDateTime("DD", Date()));
}

TEST_F(ClassicoNoHost, BillingDateComesFromTheDatabase) {
  std::vector<Variant> argumentos;
  db::embedded::ScopedRoutine faturamento(
      "ORVEX_VEN.PKG_NOTA_SAIDA.DATA_FATURAMENTO", [&](db::embedded::RoutineCall& c) {
        argumentos = c.args;
        return Variant::FromDate(EncodeDate(2025, 1, 15));
      });
  form_->Print(*library_, "ex_impressao_guia_transito_lusvera", 1);
  ASSERT_EQ(argumentos.size(), 1u);
  EXPECT_EQ(argumentos[0].AsInteger(), 1);
  const TPagina& p = form_->Pages()[0];
  EXPECT_EQ(Em(p, 54, 97), "15");
  EXPECT_EQ(Em(p, 54, 107), "Janeiro");
  EXPECT_EQ(Em(p, 54, 127), "2025");
}

TEST_F(ClassicoNoHost, NullBillingDateIsTodays) {
  db::embedded::ScopedRoutine faturamento("ORVEX_VEN.PKG_NOTA_SAIDA.DATA_FATURAMENTO",
                                          [](db::embedded::RoutineCall&) { return Variant::Null(); });
  form_->Print(*library_, "ex_impressao_certificado_sanitario_marbesk", 1);
  EXPECT_EQ(Em(form_->Pages()[0], 34, 66), FormatDateTime("DD", Date()));
}

// A database error reaches the host; the memo holds the user's text again.
TEST_F(ClassicoNoHost, BillingDateErrorReachesTheHostAndTheMemoComesBack) {
  db::embedded::ScopedRoutine faturamento(
      "ORVEX_VEN.PKG_NOTA_SAIDA.DATA_FATURAMENTO", [](db::embedded::RoutineCall&) -> Variant {
        throw db::EDatabaseError("ORA-06512: at \"ORVEX_VEN.PKG_NOTA_SAIDA\"", 6512);
      });
  database_->ExecuteDirect(
      "UPDATE ORVEX_VEN.PEDIDO SET OBSERVACAO_CERTIFICADO = 'MANTER REFRIGERADO' WHERE SEQUENCIAL_PEDIDO = 9001");
  ui::TMemo& memo = *form_->Form().Memo1;
  memo.SetText("OBSERVACAO DO USUARIO ");
  EXPECT_ANY_THROW(form_->Print(*library_, "ex_impressao_guia_transito_trevalo", 1));
  EXPECT_EQ(memo.Text(), "OBSERVACAO DO USUARIO ");
  EXPECT_ANY_THROW(form_->Print(*library_, "ex_impressao_guia_transito_lusvera", 1));
  EXPECT_EQ(memo.Text(), "OBSERVACAO DO USUARIO");
}

// Trevalo prints its city through RDprint1 onto the page of RDprint2's cells.
TEST_F(ClassicoNoHost, TrevaloCityOnTheSamePage) {
  form_->Print(*library_, "ex_impressao_guia_transito_trevalo", 1);
  ASSERT_EQ(form_->Pages().size(), 1u);
  const TPagina& p = form_->Pages()[0];
  EXPECT_EQ(Em(p, 14, 6), "CARNE BOVINA CONGELADA DIANTEIRO");
  EXPECT_EQ(Em(p, 35, 33), std::string(13, ' ') + "RONDONOPOLIS - MT");
  EXPECT_EQ(form_->Form().Memo1->Text(), "PRODUTOS INSPECIONADOS E APROVADOS PARA O CONSUMO HUMANO.");
}

}  // namespace
}  // namespace orvex
