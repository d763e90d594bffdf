// TO_CHAR of a DATE through every element kind of a format: separators,
// quoted literals, FM toggling the padding, and years under four digits.
#include <gtest/gtest.h>

#include "platform/base/datetime.h"
#include "platform/db/driver.h"
#include "platform/db/embedded/functions.h"
#include "tests/platform/db/db_fixture.h"

namespace orvex::db::embedded {
namespace {

struct DateCase {
  const char* format;
  const char* expected;
};

// 05/03/2026 20:07:09 (a Thursday, day 64 of the year), results by hand.
TEST(DateToCharFormats, EveryElementKind) {
  const TDateTime when = EncodeDate(2026, 3, 5) + (20 * 3600 + 7 * 60 + 9) / 86400.0;
  const DateCase cases[] = {
      {"DD/MM/YYYY HH24:mi:ss", "05/03/2026 20:07:09"},
      {"YYYY-MM-DD", "2026-03-05"},
      {"fmDD/MM/YYYY", "5/3/2026"},
      {"fmDD \"de\" fmMM", "5 de 03"},
      {"DD \"h:\" HH12 AM", "05 h: 08 PM"},
      {"DDD D Q", "064 5 1"},
      {"DD.MM.RR", "05.03.26"},
      {"Mon/yy", "Mar/26"},
      {"  DD  ", "  05  "},
  };
  for (const auto& c : cases) EXPECT_EQ(OracleToChar(when, c.format, true), c.expected) << c.format;
  // Years before 1000 keep their zeros; FM drops them.
  EXPECT_EQ(OracleToChar(EncodeDate(987, 1, 2), "DD/MM/YYYY", true), "02/01/0987");
  EXPECT_EQ(OracleToChar(EncodeDate(987, 1, 2), "fmYYYY", true), "987");
}

TEST(DateToCharFormats, UnknownLetterIsRefused) {
  const TDateTime when = EncodeDate(2026, 3, 5);
  EXPECT_THROW(OracleToChar(when, "DD/XX", true), EDatabaseError);
  EXPECT_THROW(OracleToChar(when, "DD-MM-YYYY W", true), EDatabaseError);
}

using DateToCharConcat = testing::DbTest;

// || of numbers: integers as they are, decimals with the session's comma.
TEST_F(DateToCharConcat, NumbersJoinedAsOracleWritesThem) {
  EXPECT_EQ(Scalar("select 'v' || 2.5 || 3 || null from dual").AsString(), "v2,53");
  EXPECT_TRUE(Scalar("select null || '' from dual").IsNull());
}

}  // namespace
}  // namespace orvex::db::embedded
