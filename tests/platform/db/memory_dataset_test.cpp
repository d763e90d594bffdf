// The in-memory dataset: fields defined in code, records appended by the
// program, then browsed, located, filtered and edited like a query's.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/datetime.h"
#include "platform/db/memory_dataset.h"
#include "tests/support/kit.h"

namespace orvex::db {
namespace {

using orvex::testing::ErrorText;

// Postal codes as the search window lists them.
class MemoryDatasetTest : public ::testing::Test {
protected:
  // Lays out five fields, then four records that differ on purpose: one complete, one with its
  // last field left out, one giving a number as text, and one with an explicit null. The expected
  // results in the fixture's tests come from these records, so changing one changes the
  // expectations throughout.
  void SetUp() override {
    ceps.Name = "CDS_Cep";
    ceps.AddFieldDef("CEP", FieldType::String, 9);
    ceps.AddFieldDef("CIDADE", FieldType::String, 40);
    ceps.AddFieldDef("UF", FieldType::String, 2);
    ceps.AddFieldDef("HABITANTES", FieldType::Integer);
    ceps.AddFieldDef("ATUALIZADO", FieldType::Date);
    // Opens the dataset on the definitions above. It has to sit between the two groups of calls,
    // since fields can't be added once the dataset is open and records can't be appended before.
    ceps.CreateDataSet();
    ceps.AppendRecord({"01001-000", "São Paulo", "SP", 11451245, Variant::FromDate(EncodeDate(2026, 1, 5))});
    ceps.AppendRecord({"20010-000", "Rio de Janeiro", "RJ", 6211423});
    ceps.AppendRecord({"13010-000", "Campinas", "SP", "1139047"});  // converted to the field's type
    ceps.AppendRecord({"78005-000", "Cuiabá", "MT", Variant::Null()});
  }
  // CEP of every visible record, from the first.
  std::string Visible() {
    // Walks the real cursor from First to Eof, so a filter in force narrows the result and the
    // current record is lost: a test that goes on reading must position itself again. Each CEP is
    // followed by a space, hence the trailing space in the expected texts.
    std::string out;
    for (ceps.First(); !ceps.Eof(); ceps.Next()) out += ceps.FieldByName("CEP").AsString() + " ";
    return out;
  }
  // GoogleTest builds a new fixture for each test, so edits, filters and handlers set on it don't
  // reach the next one.
  MemoryDataset ceps;
};

TEST_F(MemoryDatasetTest, AppendedRecordsReadBackTypedAndInOrder) {
  EXPECT_EQ(ceps.RecordCount(), 4);
  EXPECT_EQ(Visible(), "01001-000 20010-000 13010-000 78005-000 ");
  // Visible() above left the cursor at the end.
  ceps.First();
  // Field names are found whatever their case, while the value comes back as it was stored.
  EXPECT_EQ(ceps.FieldByName("cidade").AsString(), "São Paulo");
  EXPECT_EQ(ceps.FieldByName("ATUALIZADO").AsDateTime(), EncodeDate(2026, 1, 5));
  EXPECT_EQ(ceps.FieldByName("ATUALIZADO").ClassName(), "TDateField");
  ceps.Next();
  EXPECT_TRUE(ceps.FieldByName("ATUALIZADO").IsNull());  // left out
  ceps.Next();
  // This record was appended with the text "1139047". Both the value and its type are checked,
  // because a stored text would also read back through AsInteger.
  EXPECT_EQ(ceps.FieldByName("HABITANTES").AsInteger(), 1139047);
  EXPECT_EQ(ceps.FieldByName("HABITANTES").Value().Type(), VarType::Integer);
  EXPECT_EQ(ceps.FieldByName("CEP").Size(), 9);
  // Appending ends in browse state, and without cached updates it leaves nothing to apply.
  EXPECT_EQ(ceps.State(), dsBrowse);
  EXPECT_FALSE(ceps.UpdatesPending());
}

TEST_F(MemoryDatasetTest, AppendRecordRunsThePostEventsAndARefusalLeavesNothing) {
  std::vector<std::string> events;
  // Reading CEP inside the handler shows that the record's values are already in place when
  // BeforePost runs.
  ceps.BeforePost = [&](Dataset& d) { events.push_back("BeforePost " + d.FieldByName("CEP").AsString()); };
  ceps.AfterPost = [&](Dataset&) { events.push_back("AfterPost"); };
  // Set after SetUp has appended its four records, so it judges just the appends below: "AM" has
  // two bytes and passes, "XYZ" has three and is refused.
  ceps.FieldByName("UF").OnValidate = [](Field& f) {
    if (f.AsString().size() != 2) throw EDatabaseError("UF inválida");
  };
  ceps.AppendRecord({"69005-000", "Manaus", "AM"});
  // Compared before the refused appends, so whatever events those raise play no part.
  EXPECT_EQ(events, (std::vector<std::string>{"BeforePost 69005-000", "AfterPost"}));
  EXPECT_EQ(ErrorText([&] { ceps.AppendRecord({"00000-000", "Nenhures", "XYZ"}); }), "UF inválida");
  // The exception left no half-filled record in insert state; the dataset can be browsed at once.
  EXPECT_EQ(ceps.State(), dsBrowse);
  // Giving too many values is an error, while giving too few leaves the remaining fields null.
  EXPECT_NE(ErrorText([&] { ceps.AppendRecord({"1", "2", "3", 4, 5, 6}); }).find("6 values for 5 fields"),
            std::string::npos);
  // Four records from SetUp plus Manaus; neither refused append counts.
  EXPECT_EQ(ceps.RecordCount(), 5);
  EXPECT_EQ(Visible(), "01001-000 20010-000 13010-000 78005-000 69005-000 ");
}

TEST_F(MemoryDatasetTest, LocateAndLookup) {
  struct Case {
    const char* fields;
    std::vector<Variant> values;
    LocateOptions options;
    const char* found;  // CEP, nullptr when not found (the position stays)
  } cases[] = {
      {"CIDADE", {"Campinas"}, 0, "13010-000"},
      {"CIDADE", {"campinas"}, 0, nullptr},
      {"CIDADE", {"campinas"}, loCaseInsensitive, "13010-000"},
      {"CIDADE", {"RIO"}, loCaseInsensitive | loPartialKey, "20010-000"},
      {"UF;HABITANTES", {"SP", 1139047}, 0, "13010-000"},
      {"UF;HABITANTES", {"SP", 1}, 0, nullptr},
      {"HABITANTES", {"6211423"}, 0, "20010-000"},  // a text that is a number
      {"HABITANTES", {Variant::Null()}, 0, "78005-000"},
  };
  for (const auto& c : cases) {
    // Starts each case on 78005-000, so a failed search must still show that CEP. The null case
    // finds this same record, so there the returned flag alone tells success from failure.
    ceps.Last();
    bool found = ceps.Locate(c.fields, c.values, c.options);
    EXPECT_EQ(found, c.found != nullptr) << c.fields;
    EXPECT_EQ(ceps.FieldByName("CEP").AsString(), c.found ? c.found : "78005-000") << c.fields;
  }
  ceps.First();
  // Lookup reads from the record it finds without going there: MT is the fourth record, yet RecNo
  // is still 1 afterwards. With no match the result is null.
  EXPECT_EQ(ceps.Lookup("UF", {"MT"}, "CIDADE").AsString(), "Cuiabá");
  EXPECT_TRUE(ceps.Lookup("UF", {"PR"}, "CIDADE").IsNull());
  EXPECT_EQ(ceps.RecNo(), 1);
  // An unknown field name is an error, unlike a value that isn't found, which just returns false.
  EXPECT_THROW(ceps.Locate("BAIRRO", Variant("Centro")), EDatabaseError);
}

TEST_F(MemoryDatasetTest, FilterTextsSelectTheRecords) {
  struct Case {
    const char* filter;
    const char* visible;
  } cases[] = {
      {"UF = 'SP'", "01001-000 13010-000 "},
      {"UF <> 'SP'", "20010-000 78005-000 "},
      {"HABITANTES >= 6211423", "01001-000 20010-000 "},
      {"HABITANTES < 6211423", "13010-000 "},           // a null compares with nothing
      {"HABITANTES <= 1139047 OR HABITANTES = NULL", "13010-000 78005-000 "},
      {"HABITANTES <> NULL", "01001-000 20010-000 13010-000 "},
      {"UF = 'SP' AND HABITANTES > 2000000 OR UF = 'MT'", "01001-000 78005-000 "},
      {"UF = 'RJ' OR UF = 'MT' AND HABITANTES > 0", "20010-000 "},  // AND binds closer
      {"[CIDADE] = 'Cuiabá'", "78005-000 "},
      {"cidade = 'cuiabá'", ""},                                  // values keep their case
      {"  ", "01001-000 20010-000 13010-000 78005-000 "},
  };
  // Filtering is switched on once; each SetFilter below then replaces the selection in force. In
  // the row ending in OR UF = 'MT', São Paulo passes the AND, Campinas fails it with 1139047, and
  // Cuiabá enters through the OR. Were OR to bind closer, Cuiabá would be missing.
  ceps.SetFiltered(true);
  for (const auto& c : cases) {
    ceps.SetFilter(c.filter);
    EXPECT_EQ(Visible(), c.visible) << c.filter;
  }
}

TEST_F(MemoryDatasetTest, AMalformedFilterIsRefusedAndTheFilterInForceStays) {
  // A good filter is put in force first, so that there is something to keep when the later ones
  // are refused.
  ceps.SetFilter("UF = 'SP'");
  ceps.SetFiltered(true);
  const struct {
    const char* filter;
    const char* message;
  } cases[] = {
      {"UF", "CDS_Cep: Filter expression incorrectly formatted: operator expected after UF"},
      {"UF == 'SP'", "CDS_Cep: Filter expression incorrectly formatted: operator expected after UF"},
      {"UF = 'SP", "CDS_Cep: Filter expression incorrectly formatted: unterminated text"},
      {"HABITANTES > muitos", "CDS_Cep: Filter expression incorrectly formatted: value expected after HABITANTES"},
      {"UF = 'SP' E UF = 'RJ'", "CDS_Cep: Filter expression incorrectly formatted: AND or OR expected"},
      {"= 'SP'", "CDS_Cep: Filter expression incorrectly formatted: field name expected"},
  };
  // Whole messages are compared: the dataset's Name comes first, and the rest tells at which point
  // reading stopped.
  for (const auto& c : cases) EXPECT_EQ(ErrorText([&] { ceps.SetFilter(c.filter); }), c.message);
  // Both the stored text and the records selected are checked, since a refusal could keep one and
  // lose the other.
  EXPECT_EQ(ceps.Filter(), "UF = 'SP'");
  EXPECT_EQ(Visible(), "01001-000 13010-000 ");
  // This text is well formed but names no existing field, so it fails with another message and
  // leaves the old filter just the same.
  EXPECT_EQ(ErrorText([&] { ceps.SetFilter("BAIRRO = 'Centro'"); }), "CDS_Cep: Field 'BAIRRO' not found");
  EXPECT_EQ(Visible(), "01001-000 13010-000 ");
}

TEST_F(MemoryDatasetTest, TheFilterFollowsTheFieldsWhenTheyAreLaidOutAgain) {
  ceps.SetFilter("UF = 'MT'");
  ceps.SetFiltered(true);
  EXPECT_EQ(Visible(), "78005-000 ");
  // The definitions can be extended only while closed. The filter and its switch are not set again
  // below, so they have to survive the close.
  ceps.Close();
  ceps.ClearFieldDefs();
  // UF moves from third place to first. A filter that held on to the old position would no longer
  // compare UF.
  ceps.AddFieldDef("UF", FieldType::String, 2);  // now the first field
  ceps.AddFieldDef("CEP", FieldType::String, 9);
  ceps.Open();
  // Values follow the new order of the fields, UF before CEP.
  ceps.AppendRecord({"MT", "78000-000"});
  ceps.AppendRecord({"SP", "01000-000"});
  EXPECT_EQ(Visible(), "78000-000 ");
}

TEST_F(MemoryDatasetTest, EditsDeletesAndCachedUpdatesStayInMemory) {
  ceps.Locate("CEP", Variant("20010-000"));
  ceps.Edit();
  ceps.FieldByName("CIDADE").SetAsString("Niterói");
  // Cancel drops the change and returns the field to its stored value.
  ceps.Cancel();
  EXPECT_EQ(ceps.FieldByName("CIDADE").AsString(), "Rio de Janeiro");
  ceps.Edit();
  ceps.FieldByName("CIDADE").SetAsString("Niterói");
  ceps.Post();
  // Posting keeps the cursor on the edited record, so this removes 20010-000.
  ceps.Delete();
  EXPECT_EQ(Visible(), "01001-000 13010-000 78005-000 ");

  // From here changes are held as pending until they are applied or cancelled.
  ceps.SetCachedUpdates(true);
  ceps.First();
  ceps.Delete();
  // Deleting the first record moves the cursor to the next one, 13010-000, which is the record
  // edited here.
  ceps.Edit();
  ceps.FieldByName("UF").SetAsString("XX");
  ceps.Post();
  EXPECT_TRUE(ceps.UpdatesPending());
  // Takes back both the delete and the posted edit: the record list returns and, checked below, UF
  // is "SP" again.
  ceps.CancelUpdates();
  EXPECT_EQ(Visible(), "01001-000 13010-000 78005-000 ");
  ceps.Locate("CEP", Variant("13010-000"));
  EXPECT_EQ(ceps.FieldByName("UF").AsString(), "SP");
  ceps.Delete();
  // ApplyUpdates comes before CommitUpdates; after the pair nothing is pending and the delete of
  // 13010-000 is final.
  ceps.ApplyUpdates();
  ceps.CommitUpdates();
  EXPECT_FALSE(ceps.UpdatesPending());
  EXPECT_EQ(Visible(), "01001-000 78005-000 ");

  // Removes the records but keeps the dataset open with its fields, so a record can be appended
  // straight away.
  ceps.EmptyDataSet();
  EXPECT_TRUE(ceps.Active());
  EXPECT_TRUE(ceps.IsEmpty());
  ceps.AppendRecord({"01001-000"});
  EXPECT_EQ(ceps.RecordCount(), 1);
  ceps.Close();
  ceps.Open();
  EXPECT_TRUE(ceps.IsEmpty());  // nothing outlives a close
}

TEST(MemoryDataset, DefinitionsAreCheckedBeforeAnyRecord) {
  MemoryDataset d;
  d.Name = "CDS";
  EXPECT_EQ(ErrorText([&] { d.Open(); }), "CDS: Field definitions missing");
  d.AddFieldDef("A", FieldType::Integer);
  // Duplicate names are detected without regard to case, as field lookup ignores it too. The
  // message quotes the name as it was given.
  EXPECT_EQ(ErrorText([&] { d.AddFieldDef("a", FieldType::String); }), "CDS: Duplicate field name 'a'");
  EXPECT_EQ(ErrorText([&] { d.AppendRecord({1}); }), "CDS: Cannot perform this operation on a closed dataset");
  d.CreateDataSet();
  EXPECT_EQ(ErrorText([&] { d.AddFieldDef("B", FieldType::Integer); }),
            "CDS: Cannot perform this operation on an open dataset");
  d.AppendRecord({7});
  EXPECT_EQ(d.FieldByName("A").AsInteger(), 7);
}

}  // namespace
}  // namespace orvex::db
