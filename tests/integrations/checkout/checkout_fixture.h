#pragma once
// An embedded ERP database in a temporary file (the module opens a second
// connection to it), the library's "Data_Base" on it, the outside routines
// the checkout statements call, and a stand-in checkout service.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "integrations/checkout/talvenor_checkout_conn.h"
#include "platform/base/datetime.h"
#include "platform/db/database.h"
#include "platform/db/embedded/embedded.h"
#include "platform/db/query.h"
#include "tests/support/http_server.h"
#include "tests/support/kit.h"

#ifndef ORVEX_SOURCE_DIR
#error "ORVEX_SOURCE_DIR must name the source tree"
#endif

namespace orvex::integrations::testing {

using orvex::testing::HttpServer;
using orvex::testing::ServerRequest;
using orvex::testing::ServerResponse;

// The role password of the tests (not the delivered one).
inline constexpr const char* kSenhaRole = "TESTROLE0123456789ABCDEFGHIJK";

class CheckoutTest : public ::testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;

  void Exec(const std::string& sql);
  // First column of the first row; Null when there is none.
  Variant Scalar(const std::string& sql);
  int64_t Count(const std::string& sql) { return Scalar(sql).AsInt64(); }

  // The service's answer to the next requests.
  void Answer(int status, const std::string& body, int delayMs = 0) {
    std::lock_guard lock(mutex);
    responder = [=](const ServerRequest&) { return ServerResponse{status, {}, body, delayMs}; };
  }
  std::vector<ServerRequest> Requests() const { return server->Requests(); }

  // Calls recorded by the stand-in routines ("NAME(arg)").
  std::vector<std::string> Calls() {
    std::lock_guard lock(mutex);
    return calls;
  }

  TDateTime now = EncodeDate(2026, 12, 15) + EncodeTime(14, 30, 0, 0);
  std::optional<orvex::testing::ScopedClock> clock;
  std::unique_ptr<orvex::testing::TempFolder> folder;
  std::filesystem::path dir;
  std::shared_ptr<db::embedded::EmbeddedConnection> conn;
  std::unique_ptr<db::Database> library;
  std::unique_ptr<HttpServer> server;
  std::mutex mutex;
  std::function<ServerResponse(const ServerRequest&)> responder;
  std::vector<std::string> calls;
  double valorPreAutorizacao = 1234.5;
  std::vector<std::unique_ptr<db::embedded::ScopedRoutine>> routines;
  ConfiguracaoIntegracaoHttp savedConfig;
};

}  // namespace orvex::integrations::testing
