#pragma once
// An in-memory embedded database adopted by a Database named "Data_Base".
#include <gtest/gtest.h>

#include <memory>

#include "platform/base/datetime.h"
#include "platform/db/database.h"
#include "platform/db/embedded/embedded.h"
#include "platform/db/query.h"

namespace orvex::db::testing {

class DbTest : public ::testing::Test {
protected:
  void SetUp() override {
    conn = embedded::OpenEmbedded({});
    conn->SetClock([this] { return now; });
    database = std::make_unique<Database>("Data_Base");
    database->AdoptConnection(conn);
  }
  void TearDown() override {
    database.reset();
    conn.reset();
  }
  void Exec(const std::string& sql) { conn->ExecuteDirect(sql); }
  // First column of the first row, Null when there is none.
  Variant Scalar(const std::string& sql) {
    Query q("data_base");
    q.SQL().SetText(sql);
    q.Open();
    return q.IsEmpty() ? Variant::Null() : q.Fields(0).Value();
  }

  TDateTime now = EncodeDate(2026, 12, 15) + EncodeTime(14, 30, 5, 0);
  std::shared_ptr<embedded::EmbeddedConnection> conn;
  std::unique_ptr<Database> database;
};

}  // namespace orvex::db::testing
