#include <gtest/gtest.h>

#include "tests/platform/db/db_fixture.h"

namespace orvex::db::testing {
namespace {

class DialectTest : public DbTest {};

TEST_F(DialectTest, DualAndSysdate) {
  EXPECT_EQ(Scalar("select 'x' from dual").AsString(), "x");
  EXPECT_DOUBLE_EQ(Scalar("SELECT SYSDATE \"Data\" FROM DUAL").AsDateTime(), now);
}

}  // namespace
}  // namespace orvex::db::testing
