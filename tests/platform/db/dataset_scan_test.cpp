#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/db/update_sql.h"
#include "tests/platform/db/db_fixture.h"

namespace orvex::db::testing {
namespace {

// More rows than the dataset fetches at once, so that a scan crosses its
// fetches and the windows of its forward steps.
class DatasetScan : public DbTest {
protected:
  static constexpr int kRows = 100;
  void SetUp() override {
    DbTest::SetUp();
    Exec("CREATE TABLE ORVEX_VEN.CORTE (ID NUMBER(9), NOME VARCHAR2(40), PESO NUMBER(15,3), DATA DATE)");
    conn->StartTransaction();
    for (int i = 1; i <= kRows; ++i)
      Exec("INSERT INTO ORVEX_VEN.CORTE VALUES (" + std::to_string(i) + ", " +
           (i % 10 == 0 ? std::string("NULL") : "'Corte de numero " + std::to_string(i) + "'") + ", " +
           std::to_string(i) + ".5, " + std::to_string(46000 + i) + ")");
    conn->Commit();
    upd.ModifySQL().Add("UPDATE ORVEX_VEN.CORTE SET NOME = :NOME WHERE ID = :OLD_ID");
    q.SQL().Add("SELECT ID, NOME, PESO, DATA FROM ORVEX_VEN.CORTE ORDER BY ID");
  }
  static std::string Nome(int i) { return i % 10 == 0 ? std::string() : "Corte de numero " + std::to_string(i); }
  // Reads every field of the current record both ways; ReadString writes
  // over a text longer than any value.
  void ExpectRecord(int id, const std::string& nome) {
    ASSERT_EQ(q.FieldByName("ID").AsInteger(), id);
    std::string buffer(64, '#');
    q.FieldByName("NOME").ReadString(buffer);
    EXPECT_EQ(buffer, nome) << id;
    EXPECT_EQ(q.FieldByName("NOME").AsString(), nome) << id;
    q.FieldByName("PESO").ReadString(buffer);
    EXPECT_EQ(buffer, q.FieldByName("PESO").AsString()) << id;
    EXPECT_EQ(buffer, std::to_string(id) + ",5") << id;
    q.FieldByName("DATA").ReadString(buffer);
    EXPECT_EQ(buffer, q.FieldByName("DATA").AsString()) << id;
    EXPECT_DOUBLE_EQ(q.FieldByName("DATA").AsDateTime(), 46000 + id);
  }
  UpdateSQL upd;
  Query q{"Data_Base"};
};

// The forward step of a plain scan has a quick way: what it reads must stay
// each record's own as the records change under it, and the events it
// skips must run once somebody listens.
TEST_F(DatasetScan, ForwardStepsReadEachRecordAsItIsNow) {
  q.SetCachedUpdates(true);
  q.SetUpdateObject(&upd);
  q.Open();
  for (int i = 1; i <= kRows; ++i, q.Next()) ExpectRecord(i, Nome(i));
  EXPECT_TRUE(q.Eof());

  // Edited records among packed ones, then a scan again from the start.
  for (int id : {2, 33, 64}) {
    ASSERT_TRUE(q.Locate("ID", Variant(id)));
    q.Edit();
    q.FieldByName("NOME").SetAsString("Editado " + std::to_string(id));
    q.Post();
  }
  q.First();
  for (int i = 1; i <= kRows; ++i, q.Next())
    ExpectRecord(i, i == 2 || i == 33 || i == 64 ? "Editado " + std::to_string(i) : Nome(i));

  // A located record, then forward steps from it.
  ASSERT_TRUE(q.Locate("ID", Variant(40)));
  q.Next();
  ExpectRecord(41, Nome(41));

  // An edit ahead of the steps, and the steps reaching it.
  q.First();
  q.MoveBy(9);
  ExpectRecord(10, Nome(10));
  ASSERT_TRUE(q.Locate("ID", Variant(14)));
  q.Edit();
  q.FieldByName("NOME").SetAsString("Editado 14");
  q.Post();
  ASSERT_TRUE(q.Locate("ID", Variant(11)));
  for (int i = 11; i <= 16; ++i, q.Next()) ExpectRecord(i, i == 14 ? "Editado 14" : Nome(i));

  // A scroll handler set mid-scan sees every later step.
  q.First();
  q.MoveBy(5);
  std::vector<int> scrolled;
  q.AfterScroll = [&](Dataset& ds) { scrolled.push_back(ds.FieldByName("ID").AsInteger()); };
  for (int k = 0; k < 3; ++k) q.Next();
  EXPECT_EQ(scrolled, (std::vector<int>{7, 8, 9}));
  q.AfterScroll = nullptr;

  // A filter set mid-scan holds for the steps that follow.
  q.SetFilter("PESO > 90");
  q.SetFiltered(true);
  std::vector<int> seen;
  for (; !q.Eof(); q.Next()) seen.push_back(q.FieldByName("ID").AsInteger());
  EXPECT_EQ(seen, (std::vector<int>{90, 91, 92, 93, 94, 95, 96, 97, 98, 99, 100}));
}

// Past the end (or before the start) the record stays the last (first)
// one with its values, as in the VCL: end and start together mean no record.
TEST_F(DatasetScan, PastEitherEndTheRecordStaysReadable) {
  struct Case {
    const char* what;
    const char* where;  // of the statement
    const char* filter;
    int first, last;    // ids; 0 for no record
  };
  const Case cases[] = {
      {"one row", "WHERE ID = 7", "", 7, 7},
      {"one row of a filter", "", "ID = 12", 12, 12},
      {"two rows", "WHERE ID >= 99", "", 99, 100},
      {"no row", "WHERE ID < 0", "", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    q.Close();
    q.SQL().SetText(std::string("SELECT ID, NOME, PESO, DATA FROM ORVEX_VEN.CORTE ") + c.where + " ORDER BY ID");
    q.SetFilter(c.filter);
    q.SetFiltered(*c.filter != '\0');
    q.Open();
    if (c.last == 0) {
      q.Next();
      EXPECT_TRUE(q.Eof() && q.Bof());
      EXPECT_TRUE(q.FieldByName("ID").IsNull());
      EXPECT_EQ(q.RecNo(), 0);
      EXPECT_EQ(q.GetBookmark(), 0u);
      continue;
    }
    for (int id = c.first; id < c.last; ++id) q.Next();
    q.Next();
    EXPECT_TRUE(q.Eof());
    EXPECT_FALSE(q.Bof());
    ExpectRecord(c.last, Nome(c.last));
    EXPECT_EQ(q.RecNo(), c.last - c.first + 1);
    EXPECT_NE(q.GetBookmark(), 0u);
    q.Next();  // at the end already: nothing moves
    ExpectRecord(c.last, Nome(c.last));
    for (int id = c.last; id >= c.first; --id) q.Prior();
    EXPECT_TRUE(q.Bof());
    EXPECT_FALSE(q.Eof());
    ExpectRecord(c.first, Nome(c.first));
    q.Prior();
    ExpectRecord(c.first, Nome(c.first));
  }
}

}  // namespace
}  // namespace orvex::db::testing
