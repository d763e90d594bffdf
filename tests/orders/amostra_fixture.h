/*
 * Gives each test a fresh ERP database with known dates, and lets it script the answers to dialogs
 * and modal forms. SetUp sets both clocks before it loads the sample, then hands the one
 * connection to the database object. TearDown fails the test when an exception reached the
 * application's handler or a scripted answer was left unused.
 */
#pragma once
// The embedded ERP with the demo sample, dated Monday 16/03/2026, with the
// scripted dialogs and modal forms.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "erp/erp_database.h"
#include "platform/base/datetime.h"
#include "platform/db/database.h"
#include "platform/db/plsql/embedded_runner.h"
#include "platform/ui/application.h"
#include "platform/ui/dialogs.h"

namespace orvex {

struct AmostraTest : ::testing::Test {
  ui::ScriptedDialogs dialogs;
  ui::ScopedDialogService dialogScope{dialogs};
  ui::ScriptedModals modals;
  ui::ScopedModalRunner modalScope{modals};
  std::shared_ptr<db::embedded::EmbeddedConnection> conn;
  std::unique_ptr<db::Database> database;
  std::vector<std::string> errors;
  void SetUp() override {
    db::plsql::RegisterEmbeddedBlockRunner();
    conn = erp::OpenErpDatabase();
    // The fraction 0.4 of a day is 09:36, so a date taken from either clock is the sample's day.
    conn->SetClock([] { return EncodeDate(2026, 3, 16) + 0.4; });
    orvex::SetClock([] { return EncodeDate(2026, 3, 16) + 0.4; });
    erp::LoadSampleData(*conn);  // dated by the clocks above
    conn->SetUser("ORVEX", 1);    // the sample's operator
    erp::SetCurrentCompany(*conn, 1);
    database = std::make_unique<db::Database>("DATA_BASE");
    database->AdoptConnection(conn);
    ui::Application().OnException = [this](ui::TObject*, const std::exception& e) { errors.push_back(e.what()); };
  }
  void TearDown() override {
    ui::Application().OnException = nullptr;
    // Forms are freed while the clock and database still stand.
    ui::Application().FreeForms();
    orvex::SetClock(nullptr);
    EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : errors.front());
    EXPECT_EQ(dialogs.Pending(), 0u);
    EXPECT_EQ(modals.Pending(), 0u);
  }
};

}  // namespace orvex
