#pragma once
// The host's side of a print through the built library: a fresh embedded
// ERP database in a folder of the test's own, the plug-in loaded and handed
// the connection, and the host's certificate form over it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <filesystem>
#include <memory>
#include <string>

#include "host/demo_print.h"
#include "host/host_session.h"
#include "tests/printing/celulas.h"

namespace orvex::teste {

class ImpressaoNoHost : public ::testing::Test {
protected:
  void SetUp() override {
    static int argc = 1;
    static char name[] = "orvex_print_host_test";
    static char* argv[] = {name, nullptr};
    static QApplication app(argc, argv);
    folder_ = std::filesystem::temp_directory_path() /
              ("orvex_impressao_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(folder_);
    database_ = host::OpenHostDatabase(folder_ / "erp.db", true);
    library_ = std::make_unique<host::LoadedLibrary>(host::DefaultLibraryPath());
    const orvex_connection handle{sizeof(orvex_connection), ORVEX_CONNECTION_EMBEDDED,
                                  static_cast<db::Connection*>(database_.get()),
                                  database_->Options().path.c_str()};
    library_->DBSync(handle);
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

}  // namespace orvex::teste
