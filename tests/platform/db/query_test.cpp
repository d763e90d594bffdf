/*
 * Exercises queries, cached updates, data sources and databases against the embedded database,
 * through the calls a form would make. QueryTest builds a three-row ITEM table that its tests
 * read, filter and change; CachedTest adds an update object and an open query whose edits stay in
 * memory until ApplyUpdates writes them and CommitUpdates forgets them. Several tests log events
 * as strings and compare the whole sequence, so order and repeats count as much as presence. The
 * last groups open databases themselves: through the registered connector, by adopting a
 * connection, or like another database.
 */
#include <gtest/gtest.h>

#include <functional>

#include "platform/base/exception.h"
#include "platform/db/datasource.h"
#include "tests/platform/db/db_fixture.h"
#include "tests/support/kit.h"

namespace orvex::db::testing {
namespace {

// Many expectations below are worked out from these three rows, their order by ID and the NULLs in
// the third. A row added or changed here shifts counts, positions and filter results across the
// tests.
class QueryTest : public DbTest {
protected:
  void SetUp() override {
    DbTest::SetUp();
    Exec("CREATE TABLE ORVEX_VEN.ITEM (ID NUMBER(9) PRIMARY KEY, NOME VARCHAR2(40), PRECO NUMBER(15,4), DATA DATE)");
    // Dates are stored from day numbers: 46000 reads back as 09/12/2025, and a fraction is the
    // time of day, so 46001.5 is noon on the next day.
    Exec("INSERT INTO ORVEX_VEN.ITEM VALUES (1, 'Alcatra', 10.5, 46000)");
    Exec("INSERT INTO ORVEX_VEN.ITEM VALUES (2, 'Picanha', 55.25, 46001.5)");
    Exec("INSERT INTO ORVEX_VEN.ITEM VALUES (3, 'Cupim', NULL, NULL)");
  }
};

TEST_F(QueryTest, OpensByCaseInsensitiveNameAndReadsTypedFields) {
  // Other tests spell the name Data_Base; the lookup must not care about case.
  Query q("DATA_BASE");
  q.SQL().Add("select id, nome, preco, data");
  q.SQL().Add("  from orvex_ven.item order by id");
  q.Open();
  ASSERT_TRUE(q.Active());
  EXPECT_EQ(q.FieldCount(), 4);
  EXPECT_EQ(q.Fields(0).FieldName(), "ID");
  // The declared column decides the field type: NUMBER(9) has no decimals and gives Integer, while
  // NUMBER(15,4) gives Float.
  EXPECT_EQ(q.FieldByName("id").DataType(), FieldType::Integer);
  EXPECT_EQ(q.FieldByName("Nome").DataType(), FieldType::String);
  EXPECT_EQ(q.FieldByName("Nome").Size(), 40);
  EXPECT_EQ(q.FieldByName("PRECO").DataType(), FieldType::Float);
  EXPECT_EQ(q.FieldByName("DATA").DataType(), FieldType::DateTime);
  EXPECT_EQ(q.FieldByName("NOME").AsString(), "Alcatra");
  // Text conversion writes a decimal comma.
  EXPECT_EQ(q.FieldByName("PRECO").AsString(), "10,5");
  // A date with no fraction prints without a time; the second row, at half a day, prints 12:00:00
  // too.
  EXPECT_EQ(q.FieldByName("DATA").AsString(), "09/12/2025");
  EXPECT_EQ(q.FieldByName("ID").Value().Type(), VarType::Integer);
  q.Next();
  EXPECT_EQ(q.FieldByName("DATA").AsString(), "10/12/2025 12:00:00");
  q.Next();
  EXPECT_TRUE(q.FieldByName("PRECO").IsNull());
  // Standing on the last row after Next is not yet the end; it takes one more Next to set Eof.
  EXPECT_FALSE(q.Eof());
  q.Next();
  EXPECT_TRUE(q.Eof());
  EXPECT_EQ(q.RecordCount(), 3);
  // FieldByName throws for an unknown name, where FindField returns nullptr.
  EXPECT_THROW(q.FieldByName("NOPE"), EDatabaseError);
}

TEST_F(QueryTest, NamedParameterBindsEveryOccurrenceAndKeepsValueAcrossSqlEdits) {
  Query q("Data_Base");
  q.SQL().Add("SELECT COUNT(*) N FROM ORVEX_VEN.ITEM WHERE ID = :ID OR ID = :id + 1");
  // :ID and :id are one parameter, so a single value fills both places and the query matches rows
  // 1 and 2.
  ASSERT_EQ(q.ParamCount(), 1);
  q.ParamByName("ID").SetAsInteger(1);
  q.Open();
  EXPECT_EQ(q.FieldByName("N").AsInteger(), 2);
  q.SQL().Add("   AND NOME <> :NOME");  // closes the query, keeps ID
  EXPECT_FALSE(q.Active());
  ASSERT_EQ(q.ParamCount(), 2);
  EXPECT_EQ(q.ParamByName("ID").AsInteger(), 1);
  q.ParamByName("NOME").SetAsString("Picanha");
  q.Open();
  // AND binds tighter than OR, so the new condition applies to ID 2 alone and drops Picanha; row 1
  // still matches.
  EXPECT_EQ(q.FieldByName("N").AsInteger(), 1);
}

// The names are scanned once the statement is whole; what was set between
// added lines still follows the text line by line.
TEST_F(QueryTest, ParametersFollowTheWholeTextAndWhatWasSetBetweenLines) {
  Query q("Data_Base");
  // The comment opens on this line and closes on the next. Only the joined text shows that
  // :ESQUECIDO is inside a comment and :TEXTO inside a literal, so neither becomes a parameter.
  q.SQL().Add("SELECT COUNT(*) N FROM ORVEX_VEN.ITEM /* ID = :ESQUECIDO");
  q.SQL().Add("  */ WHERE ID >= :ID AND NOME <> ':TEXTO'");
  ASSERT_EQ(q.ParamCount(), 1);
  EXPECT_EQ(q.Params().Items(0).Name(), "ID");

  // A value set while the text grows stays with its name...
  q.ParamByName("ID").SetAsInteger(2);
  q.SQL().Add("  AND ID <= :ATE");
  q.ParamByName("ATE").SetAsInteger(3);
  q.Open();
  // The value set before the text grew is still 2, and with 3 as the upper bound rows 2 and 3
  // match.
  EXPECT_EQ(q.FieldByName("N").AsInteger(), 2);

  // ...and goes when its name leaves the text, even if it comes back later.
  q.SQL().Clear();
  q.SQL().Add("SELECT COUNT(*) N FROM ORVEX_VEN.ITEM WHERE ID >= :ID");
  EXPECT_THROW(
      {
        try {
          q.Open();
        } catch (const EDatabaseError& e) {
          EXPECT_NE(e.Message().find("No value for parameter 'ID'"), std::string::npos) << e.Message();
          // The message is checked here and the exception thrown on, because EXPECT_THROW has to
          // see it to pass.
          throw;
        }
      },
      EDatabaseError);

  // A direction set before the value counts as set.
  q.ParamByName("ID").SetParamType(ParamDirection::InputOutput);
  q.SQL().Add(" AND NOME = :NOME");
  // Line numbers start at 0, so this takes out the line just added and leaves the one that names
  // ID.
  q.SQL().Delete(1);
  q.SQL().Add(" AND NOME <> :NOME");
  // ID stayed in the text through the edits around it, so its direction did too, although it had
  // no value.
  EXPECT_EQ(q.ParamByName("ID").ParamType(), ParamDirection::InputOutput);

  // A text too deep to read is refused, at the latest when it is run.
  Query deep("Data_Base");
  try {
    // Both calls sit in the try block because the refusal may come from either the edit or the
    // open; reaching the next line means that neither refused 300 nested parentheses.
    deep.SQL().Add("SELECT " + std::string(300, '(') + "1" + std::string(300, ')') + " FROM DUAL");
    deep.Open();
    ADD_FAILURE() << "opened";
  } catch (const EDatabaseError& e) {
    EXPECT_NE(e.Message().find("nested too deeply"), std::string::npos) << e.Message();
  }
}

TEST_F(QueryTest, UnboundParameterAndMissingDatabaseAreErrors) {
  Query q("Data_Base");
  q.SQL().Add("SELECT * FROM ORVEX_VEN.ITEM WHERE ID = :ID");
  // A parameter that was not set is an error and is not taken as NULL.
  EXPECT_THROW(q.Open(), EDatabaseError);
  Query other("Nowhere");
  other.SQL().Add("SELECT 1 FROM DUAL");
  // A query may be made for a name that no database has; the error comes when it is opened.
  EXPECT_THROW(other.Open(), EDatabaseError);
}

TEST_F(QueryTest, ExecSqlReportsRowsAffectedAndAutocommits) {
  Query q("Data_Base");
  q.SQL().Add("UPDATE ORVEX_VEN.ITEM SET PRECO = :P WHERE ID >= :ID");
  q.ParamByName("P").SetAsFloat(1.25);
  q.ParamByName("ID").SetAsInteger(2);
  q.ExecSQL();
  // The condition matches IDs 2 and 3, and the count is kept on the query after it has run.
  EXPECT_EQ(q.RowsAffected(), 2);
  // No transaction was started by hand, so the statement must not leave one open behind it.
  EXPECT_FALSE(conn->InTransaction());
  EXPECT_DOUBLE_EQ(Scalar("SELECT PRECO FROM ORVEX_VEN.ITEM WHERE ID = 3").AsFloat(), 1.25);
}


TEST_F(QueryTest, NavigationLocateBookmarksAndFilters) {
  Query q("Data_Base");
  q.SQL().Add("SELECT ID, NOME, PRECO FROM ORVEX_VEN.ITEM ORDER BY ID");
  q.Open();
  EXPECT_TRUE(q.Bof());
  EXPECT_EQ(q.RecNo(), 1);
  // Both options are needed for this match: PICA is just the start of Picanha, and in another
  // case.
  ASSERT_TRUE(q.Locate("nome", Variant("PICA"), loCaseInsensitive | loPartialKey));
  EXPECT_EQ(q.FieldByName("ID").AsInteger(), 2);
  // Without options the whole value has to match, case included.
  EXPECT_FALSE(q.Locate("NOME", Variant("pica")));
  EXPECT_EQ(q.FieldByName("ID").AsInteger(), 2);  // a failed locate does not move
  // Several key fields are separated by semicolons and take one value each, in the same order. A
  // floating 3.0 finds the integer ID 3, so keys compare by value and not by type.
  ASSERT_TRUE(q.Locate("ID;NOME", {Variant(3.0), Variant("Cupim")}));
  Bookmark b = q.GetBookmark();
  q.First();
  EXPECT_TRUE(q.BookmarkValid(b));
  q.GotoBookmark(b);
  EXPECT_EQ(q.FieldByName("NOME").AsString(), "Cupim");
  q.Last();
  // Last sets Eof while the cursor stands on row 3, unlike arriving there with Next; that is why
  // Prior then gives row 2.
  EXPECT_TRUE(q.Eof());
  q.Prior();
  EXPECT_EQ(q.FieldByName("ID").AsInteger(), 2);
  // Lookup finds the row by its key and returns another column of it, here the name for ID 1.
  EXPECT_TRUE(q.Lookup("ID", {Variant(1)}, "NOME") == Variant("Alcatra"));
  EXPECT_EQ(q.FieldByName("ID").AsInteger(), 2);  // lookup does not move either

  q.SetFilter("PRECO > 10 AND NOME <> 'Alcatra' OR ID = 3");
  q.SetFiltered(true);
  // AND binds before OR. Picanha passes on price, Alcatra is excluded by name, and Cupim has no
  // price but comes in through ID = 3.
  EXPECT_EQ(q.RecordCount(), 2);
  EXPECT_EQ(q.FieldByName("ID").AsInteger(), 2);
  // Filtering stays on with an empty text, so the handler alone now decides which rows are
  // visible.
  q.SetFilter("");
  q.OnFilterRecord = [](Dataset& ds, bool& accept) { accept = ds.FieldByName("PRECO").IsNull(); };
  q.First();
  // Only Cupim has a NULL price.
  EXPECT_EQ(q.RecordCount(), 1);
  EXPECT_EQ(q.FieldByName("ID").AsInteger(), 3);
  // This switches the handler off as well; it stays assigned but rows are no longer put to it.
  q.SetFiltered(false);
  EXPECT_EQ(q.RecordCount(), 3);
  q.Close();
  // A bookmark belongs to the open result and is not valid after the close.
  EXPECT_FALSE(q.BookmarkValid(b));
  // The filter text is parsed when it is set, so the mistake shows even on a closed query.
  EXPECT_THROW(q.SetFilter("PRECO >"), EDatabaseError);
}

// A cached-update query over ITEM with its update object.
class CachedTest : public QueryTest {
protected:
  void SetUp() override {
    QueryTest::SetUp();
    upd.InsertSQL().Add("INSERT INTO ORVEX_VEN.ITEM (ID, NOME, PRECO) VALUES (:ID, :NOME, :PRECO)");
    upd.ModifySQL().Add("UPDATE ORVEX_VEN.ITEM SET ID = :ID, NOME = :NOME, PRECO = :PRECO");
    // OLD_ID takes the key as it was read. With :ID here, an edit that changes the key would look
    // for the new one and miss its row.
    upd.ModifySQL().Add(" WHERE ID = :OLD_ID");
    // The statement is a comment on purpose: a delete applied through it must run nothing and
    // still succeed.
    upd.DeleteSQL().Add("/* no deletes from this grid */");
    q.SQL().Add("SELECT ID, NOME, PRECO FROM ORVEX_VEN.ITEM ORDER BY ID");
    q.SetCachedUpdates(true);
    q.SetUpdateObject(&upd);
    // Tests start with the query open on row 1, Alcatra, and edit it without moving first.
    q.Open();
  }
  // Reads the names through a query of its own, so the answer is what the database holds and not
  // what q has cached. The semicolon after each name shows where one ends, and the order is by ID.
  std::string Names() {
    Query r("Data_Base");
    r.SQL().Add("SELECT NOME FROM ORVEX_VEN.ITEM ORDER BY ID");
    r.Open();
    std::string out;
    for (; !r.Eof(); r.Next()) out += r.FieldByName("NOME").AsString() + ";";
    return out;
  }
  // Declared before q, which keeps a pointer to it: members are destroyed in reverse order, so q
  // goes first.
  UpdateSQL upd;
  Query q{"Data_Base"};
};

TEST_F(CachedTest, EditKeepsOldValueAndWritesOnlyOnApply) {
  q.Edit();
  EXPECT_EQ(q.State(), dsEdit);
  q.FieldByName("ID").SetAsInteger(10);
  q.FieldByName("NOME").SetAsString("Alcatra extra");
  EXPECT_EQ(q.FieldByName("ID").OldValue().AsInteger(), 1);
  EXPECT_EQ(q.FieldByName("ID").NewValue().AsInteger(), 10);
  q.Post();
  EXPECT_EQ(q.State(), dsBrowse);
  EXPECT_TRUE(q.UpdatesPending());
  // After Post the old value is still the one read from the database. The apply needs it to fill
  // OLD_ID.
  EXPECT_EQ(q.FieldByName("ID").OldValue().AsInteger(), 1);
  // Post changed the cached row and not the table.
  EXPECT_EQ(Names(), "Alcatra;Picanha;Cupim;");
  q.ApplyUpdates();
  // The row has ID 10 now and therefore sorts last.
  EXPECT_EQ(Names(), "Picanha;Cupim;Alcatra extra;");
  q.CommitUpdates();
  EXPECT_FALSE(q.UpdatesPending());
}

// A field no bind name can spell is reached through the update object's
// parameter map, its old value too.
TEST_F(CachedTest, MappedParametersTakeTheFieldOfAnotherName) {
  Query r("Data_Base");
  // The quoted alias has blanks in it, which a bind name cannot have.
  r.SQL().Add("SELECT ID, NOME \"Nome do Corte\" FROM ORVEX_VEN.ITEM ORDER BY ID");
  UpdateSQL nomes;
  nomes.ModifySQL().Add("UPDATE ORVEX_VEN.ITEM SET NOME = :NOME_CORTE WHERE ID = :OLD_ID AND NOME = :OLD_NOME_CORTE");
  // The one entry serves both binds: NOME_CORTE takes the field's new value, and OLD_NOME_CORTE
  // the old value of the same field.
  nomes.ParamFields = {{"NOME_CORTE", "Nome do Corte"}};
  r.SetCachedUpdates(true);
  r.SetUpdateObject(&nomes);
  r.Open();
  r.Edit();
  r.FieldByName("Nome do Corte").SetAsString("Alcatra extra");
  r.Post();
  r.ApplyUpdates();
  r.CommitUpdates();
  // The update finds its row only if the old name was bound as Alcatra, so this result proves both
  // values.
  EXPECT_EQ(Names(), "Alcatra extra;Picanha;Cupim;");
}

TEST_F(CachedTest, RollbackAfterApplyLeavesTheUpdatesToRetryOrCancel) {
  q.Append();
  EXPECT_EQ(q.State(), dsInsert);
  q.FieldByName("ID").SetAsInteger(4);
  q.FieldByName("NOME").SetAsString("Fraldinha");
  q.Post();
  database->StartTransaction();
  q.ApplyUpdates();
  // The rollback undoes the insert in the table, but the query was not told to forget its updates,
  // so they can be applied a second time.
  database->Rollback();
  EXPECT_EQ(Names(), "Alcatra;Picanha;Cupim;");
  EXPECT_TRUE(q.UpdatesPending());
  database->StartTransaction();
  q.ApplyUpdates();
  database->Commit();
  // This comes after the database commit. Called earlier, it would drop the pending row while the
  // insert could still be rolled back.
  q.CommitUpdates();
  EXPECT_EQ(Names(), "Alcatra;Picanha;Cupim;Fraldinha;");
}

TEST_F(CachedTest, CancelUpdatesRestoresEditedInsertedAndDeletedRows) {
  q.Edit();
  q.FieldByName("NOME").SetAsString("X");
  q.Post();
  q.Append();
  q.FieldByName("ID").SetAsInteger(9);
  q.Post();
  q.First();
  q.Next();
  q.Delete();
  // Three rows, one appended and one deleted make three again, so the count alone proves little;
  // the names are compared below.
  EXPECT_EQ(q.RecordCount(), 3);
  // One call takes back three kinds of change: the old name returns, the appended row goes and the
  // deleted one reappears.
  q.CancelUpdates();
  EXPECT_FALSE(q.UpdatesPending());
  std::string seen;
  for (q.First(); !q.Eof(); q.Next()) seen += q.FieldByName("NOME").AsString() + ";";
  EXPECT_EQ(seen, "Alcatra;Picanha;Cupim;");
}

TEST_F(CachedTest, CommentOnlyStatementDoesNothingAndFailedModifyIsAnError) {
  q.Delete();  // the delete statement is only a comment
  q.ApplyUpdates();
  q.CommitUpdates();
  // The query let go of its deleted row, yet the table still has it, since no statement ran.
  EXPECT_EQ(Names(), "Alcatra;Picanha;Cupim;");
  // A row that no longer matches its OLD_ key: the update failed.
  Exec("UPDATE ORVEX_VEN.ITEM SET ID = 20 WHERE ID = 2");
  // The query works on the rows it read at open, so its first row is still ID 2, Alcatra having
  // been deleted from it.
  q.First();
  q.Edit();
  q.FieldByName("NOME").SetAsString("Y");
  q.Post();
  // OLD_ID is 2 and the table now has 20, so the update matches no row. That counts as a failure,
  // and the change stays pending.
  EXPECT_THROW(q.ApplyUpdates(), EDatabaseError);
  EXPECT_TRUE(q.UpdatesPending());
}

TEST_F(CachedTest, EventsRunInOrderAndValidationRefusesTheValue) {
  std::vector<std::string> log;
  // Makes a handler that writes its own event name to the log. The name is captured by value
  // because it is a parameter of rec and is gone when the handler runs.
  auto rec = [&log](const char* name) { return [&log, name](Dataset&) { log.push_back(name); }; };
  q.BeforeInsert = rec("BeforeInsert");
  q.OnNewRecord = [&log](Dataset& ds) {
    log.push_back("OnNewRecord");
    // Writes PRECO, which has no OnChange of its own, so the default leaves no trace in the log.
    ds.FieldByName("PRECO").SetAsFloat(1);
  };
  q.AfterInsert = rec("AfterInsert");
  q.BeforePost = rec("BeforePost");
  q.AfterPost = rec("AfterPost");
  q.AfterCancel = rec("AfterCancel");
  q.BeforeEdit = rec("BeforeEdit");
  q.BeforeDelete = rec("BeforeDelete");
  q.AfterDelete = rec("AfterDelete");
  Field& nome = q.FieldByName("NOME");
  // Validation runs before the value is kept: when it throws, the field stays NULL and OnChange
  // does not run.
  nome.OnValidate = [](Field& f) {
    if (f.AsString() == "ruim") throw Exception("nome recusado");
  };
  nome.OnChange = [&log](Field&) { log.push_back("OnChange"); };
  q.Insert();
  EXPECT_FALSE(q.Modified());  // defaults of OnNewRecord do not count
  EXPECT_THROW(nome.SetAsString("ruim"), Exception);
  EXPECT_TRUE(nome.IsNull());
  nome.SetAsString("bom");
  q.Cancel();
  q.Edit();
  q.Post();
  q.Delete();
  // A single OnChange is expected, for "bom"; "ruim" was refused. The Edit and Post that follow
  // change nothing and still run their events.
  EXPECT_EQ(log, (std::vector<std::string>{"BeforeInsert", "OnNewRecord", "AfterInsert", "OnChange",
                                           "AfterCancel", "BeforeEdit", "BeforePost", "AfterPost",
                                           "BeforeDelete", "AfterDelete"}));
}

// Opening lands the cursor on the first row: the scroll handler runs after
// AfterOpen, once, and sees that row; an empty result lands nowhere and a
// close moves nothing.
TEST_F(QueryTest, OpeningArrivesAtTheFirstRowClosingDoesNot) {
  // Each case is one action and the exact events it must log; the number after AfterScroll is the
  // ID of the row that the handler saw.
  struct Case {
    const char* what;
    std::function<void(Query&)> act;  // on the query, open on ID >= 1 unless told
    std::vector<std::string> log;
    // True for the case that needs a query not opened yet.
    bool closed = false;
  };
  // Parameters are changed on a closed query here, so the close events are part of what these
  // cases log.
  auto from = [](Query& q, int id) {
    q.Close();
    q.ParamByName("DE").SetAsInteger(id);
  };
  const std::vector<Case> cases = {
      {"open", [](Query& q) { q.Open(); }, {"BeforeOpen", "AfterOpen", "AfterScroll 1"}, true},
      {"close", [](Query& q) { q.Close(); }, {"BeforeClose", "AfterClose"}},
      {"reopened on another result",
       [&](Query& q) {
         from(q, 2);
         q.Open();
       },
       {"BeforeClose", "AfterClose", "BeforeOpen", "AfterOpen", "AfterScroll 2"}},
      {"reopened after a move, back on the first row",
       [](Query& q) {
         // The move to row 3 logs a scroll of its own; the reopening must then start from row 1
         // and not from where the cursor was.
         q.Last();
         q.Close();
         q.Open();
       },
       {"AfterScroll 3", "BeforeClose", "AfterClose", "BeforeOpen", "AfterOpen", "AfterScroll 1"}},
      {"reopened empty",
       [&](Query& q) {
         // No ID reaches 9, so the result is empty and there is no row to arrive at.
         from(q, 9);
         q.Open();
       },
       {"BeforeClose", "AfterClose", "BeforeOpen", "AfterOpen"}},
      {"opened filtered: the first row shown",
       [](Query& q) {
         q.Close();
         // The filter hides row 1 before the open, so the first row to land on is ID 2.
         q.SetFilter("ID <> 1");
         q.SetFiltered(true);
         q.Open();
       },
       {"BeforeClose", "AfterClose", "BeforeOpen", "AfterOpen", "AfterScroll 2"}},
      {"opened while open", [](Query& q) { q.Open(); }, {}},
      {"closed by its own AfterOpen",
       [](Query& q) {
         q.Close();
         // Keeps a copy of the logging handler, because the new one replaces it on the query and
         // still has to call it.
         auto after = q.AfterOpen;
         q.AfterOpen = [after](Dataset& ds) {
           after(ds);
           // The query is closed before the open has finished, so the scroll that would follow
           // must not run.
           ds.Close();
         };
         q.Open();
       },
       {"BeforeClose", "AfterClose", "BeforeOpen", "AfterOpen", "BeforeClose", "AfterClose"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Query q("Data_Base");
    q.SQL().Add("SELECT ID, NOME FROM ORVEX_VEN.ITEM WHERE ID >= :DE ORDER BY ID");
    q.ParamByName("DE").SetAsInteger(1);
    std::vector<std::string> log;
    auto rec = [&log](const char* name) { return [&log, name](Dataset&) { log.push_back(name); }; };
    q.BeforeOpen = rec("BeforeOpen");
    q.AfterOpen = rec("AfterOpen");
    q.BeforeClose = rec("BeforeClose");
    q.AfterClose = rec("AfterClose");
    q.AfterScroll = [&log](Dataset& ds) { log.push_back("AfterScroll " + ds.FieldByName("ID").AsString()); };
    if (!c.closed) {
      q.Open();
      // Drops the events of the preparing open, leaving just those of the action under test.
      log.clear();
    }
    c.act(q);
    EXPECT_EQ(log, c.log);
  }
}

TEST_F(QueryTest, ReadOnlyQueryRefusesEditsAndFieldsNeedEditState) {
  Query q("Data_Base");
  q.SQL().Add("SELECT ID, NOME FROM ORVEX_VEN.ITEM");
  q.Open();
  // Cached updates are not on, so there is nowhere to keep an edit and the query is read-only.
  EXPECT_THROW(q.Edit(), EDatabaseError);
  // Writing to a field takes an edit or insert state, and the query is still browsing.
  EXPECT_THROW(q.FieldByName("NOME").SetAsString("x"), EDatabaseError);
}

TEST_F(QueryTest, DataSourceTellsItsLinksAboutStateAndData) {
  // Counts the calls a visual control would get, state and data apart.
  struct Link : DataLink {
    int data = 0, state = 0;
    void DataChanged(Field*) override { ++data; }
    void StateChanged() override { ++state; }
  } link;
  UpdateSQL upd;
  Query q("Data_Base");
  q.SQL().Add("SELECT ID, NOME FROM ORVEX_VEN.ITEM ORDER BY ID");
  q.SetCachedUpdates(true);
  q.SetUpdateObject(&upd);
  DataSource ds(&q);
  ds.AddLink(&link);
  std::vector<DataSetState> states;
  ds.OnStateChange = [&](DataSource& s) { states.push_back(s.DataSet()->State()); };
  q.Open();
  q.Next();
  q.Edit();
  q.FieldByName("NOME").SetAsString("z");
  q.Post();
  // Open, Edit and Post each change the state; Next and the field write do not.
  EXPECT_EQ(states, (std::vector<DataSetState>{dsBrowse, dsEdit, dsBrowse}));
  EXPECT_EQ(link.state, 3);
  // A lower bound: how many data notices one action sends is left free.
  EXPECT_GE(link.data, 3);
  int before = link.data;
  // While controls are disabled the cursor moves without notices; enabling them again sends a
  // single one for both moves.
  q.DisableControls();
  q.Next();
  q.Next();
  EXPECT_EQ(link.data, before);
  q.EnableControls();
  EXPECT_EQ(link.data, before + 1);
}

TEST_F(QueryTest, WritesWhileReadingSeeTheRowsAsTheyWereAtOpen) {
  Query list("Data_Base");
  list.SQL().Add("SELECT ID FROM ORVEX_VEN.ITEM ORDER BY ID");
  list.Open();
  Query upd("Data_Base");
  // Moving the key up by 100 puts the changed row ahead of the scan. If the list read the live
  // table it would meet 101 after 3, and go on.
  upd.SQL().Add("UPDATE ORVEX_VEN.ITEM SET ID = ID + 100 WHERE ID = :ID");
  std::vector<int> seen;
  for (; !list.Eof(); list.Next()) {
    seen.push_back(list.FieldByName("ID").AsInteger());
    upd.ParamByName("ID").SetAsInteger(seen.back());
    upd.ExecSQL();
  }
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
}

TEST_F(QueryTest, TransactionsWaitForCommitOrRollback) {
  database->StartTransaction();
  EXPECT_TRUE(database->InTransaction());
  // Run inside the open transaction, so the delete goes away with the rollback; the same statement
  // repeated below stays after a commit.
  Exec("DELETE ORVEX_VEN.ITEM WHERE ID = 1");
  database->Rollback();
  EXPECT_FALSE(database->InTransaction());
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM ORVEX_VEN.ITEM").AsInteger(), 3);
  database->StartTransaction();
  Exec("DELETE ORVEX_VEN.ITEM WHERE ID = 1");
  database->Commit();
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM ORVEX_VEN.ITEM").AsInteger(), 2);
}

// Rows are packed into fixed blocks; a row can straddle two of them or be
// larger than one. Every value must read back as written, both ways.
TEST_F(QueryTest, RowsOfAnySizeReadBackAcrossBlocks) {
  Exec("CREATE TABLE ORVEX_VEN.NOTA (ID NUMBER(9), TEXTO CLOB, VALOR NUMBER(15,2), QUANDO DATE)");
  // Row sizes vary on purpose. Multiples of 7 get a little over 20000 characters, the rest fewer
  // than 900: row 8 has 104 and row 14 has 20014. The letter changes with the row, so text read
  // from a neighbour would show.
  auto text = [](int i) { return std::string(static_cast<size_t>(i % 7 == 0 ? 20000 + i : i * 13 % 900), 'a' + i % 26); };
  Query ins("Data_Base");
  ins.SQL().Add("INSERT INTO ORVEX_VEN.NOTA VALUES (:ID, :TEXTO, :VALOR, :QUANDO)");
  const int n = 120;
  for (int i = 0; i < n; ++i) {
    ins.ParamByName("ID").SetAsInteger(i);
    ins.ParamByName("TEXTO").SetAsMemo(text(i));
    // Every fifth row has a NULL, which clears the value left in the parameter by the row before.
    if (i % 5 == 0) ins.ParamByName("VALOR").Clear();
    else ins.ParamByName("VALOR").SetAsFloat(i * 1.5);
    ins.ParamByName("QUANDO").SetAsDateTime(46000 + i + 0.25);
    ins.ExecSQL();
  }
  Query q("Data_Base");
  q.SQL().Add("SELECT ID, TEXTO, VALOR, QUANDO FROM ORVEX_VEN.NOTA ORDER BY ID");
  auto check = [&](int i) {
    // The assertion leaves just this lambda on failure; the loops that call it go on.
    ASSERT_EQ(q.FieldByName("ID").AsInteger(), i);
    EXPECT_EQ(q.FieldByName("TEXTO").AsString(), text(i).empty() ? std::string() : text(i)) << i;
    EXPECT_EQ(q.FieldByName("VALOR").IsNull(), i % 5 == 0) << i;
    if (i % 5) {
      EXPECT_DOUBLE_EQ(q.FieldByName("VALOR").AsFloat(), i * 1.5);
    }
    EXPECT_DOUBLE_EQ(q.FieldByName("QUANDO").AsDateTime(), 46000 + i + 0.25);
  };
  for (int round = 0; round < 2; ++round) {  // the second open reuses the freed blocks
    q.Open();
    for (int i = 0; i < n; ++i, q.Next()) check(i);
    EXPECT_TRUE(q.Eof());
    // The forward pass ended past the last row. This goes back to row 119, so that the second pass
    // reads the rows in reverse.
    q.Last();
    for (int i = n - 1; i >= 0; --i, q.Prior()) check(i);
    q.Close();
  }
}

// Rows come from the database a few at a time; a row that fails mid-scan
// raises once, and the rows before it stay the query's.
TEST_F(QueryTest, AFailingRowRaisesAndTheRowsBeforeItStay) {
  Exec("CREATE TABLE ORVEX_VEN.LEITURA (ID NUMBER(9), TXT VARCHAR2(10))");
  // Row 70 holds 'x', which TO_NUMBER cannot convert; the other rows hold their own number.
  for (int i = 1; i <= 80; ++i)
    Exec("INSERT INTO ORVEX_VEN.LEITURA VALUES (" + std::to_string(i) + ", '" + (i == 70 ? "x" : std::to_string(i)) + "')");
  Query q("Data_Base");
  q.SQL().Add("SELECT ID, TO_NUMBER(TXT) AS N FROM ORVEX_VEN.LEITURA");  // in insertion order, row by row
  q.Open();
  std::vector<int> seen;
  bool raised = false;
  // The guard is well above the 80 rows and ends the loop if a failing Next should keep the cursor
  // in place forever.
  for (int guard = 0; guard < 200 && !q.Eof(); ++guard) {
    seen.push_back(q.FieldByName("ID").AsInteger());
    EXPECT_EQ(q.FieldByName("N").AsInteger(), seen.back());
    try {
      q.Next();
    } catch (const EDatabaseError& e) {
      // A second raise would mean that the scan tried the bad row again.
      EXPECT_FALSE(raised);
      raised = true;
      EXPECT_NE(std::string(e.what()).find("ORA-01722"), std::string::npos) << e.what();
      // The cursor did not move, so the loop is about to read the same row once more; without this
      // it would be counted twice.
      seen.pop_back();  // the row is read again after the failed move
    }
  }
  EXPECT_TRUE(raised);
  // After the failure the result ends before row 70, leaving the 69 good ones.
  ASSERT_EQ(seen.size(), 69u);
  EXPECT_EQ(seen.back(), 69);

  // A failure within the first rows fails the open itself: the query stays closed.
  Query bad("Data_Base");
  // The bad row is now third, close enough to the start to be read during Open.
  bad.SQL().Add("SELECT ID, TO_NUMBER(TXT) FROM ORVEX_VEN.LEITURA WHERE ID >= 68");
  EXPECT_THROW(bad.Open(), EDatabaseError);
  EXPECT_FALSE(bad.Active());
  bad.SQL().SetText("SELECT ID FROM ORVEX_VEN.LEITURA WHERE ID >= 68");
  bad.Open();
  // The same object works again with a statement that converts nothing: IDs 68 to 80 are 13 rows.
  EXPECT_EQ(bad.RecordCount(), 13);
}

// The same query object runs one statement after another, as the forms do
// when they rewrite their SQL lines: the columns of the last statement are the
// fields; a field defined beforehand (with its events) must be among them.
TEST_F(QueryTest, ReopenedWithOtherColumnsTheFieldsFollowButDefinedOnesMustStay) {
  Query q("Data_Base");
  // The field exists before there is a statement, and callers may hold this reference across
  // opens.
  Field& preco = q.DefineField("PRECO");
  int validated = 0;
  preco.OnValidate = [&](Field&) { ++validated; };
  q.SQL().Add("SELECT ID, PRECO FROM ORVEX_VEN.ITEM WHERE ID = 1");
  q.Open();
  // The open must fill the field defined beforehand and not put a new one in its place, or the
  // reference and its handlers would be cut off.
  EXPECT_EQ(&q.FieldByName("PRECO"), &preco);
  q.SQL().SetText("SELECT NOME, PRECO FROM ORVEX_VEN.ITEM WHERE ID = 2");
  q.Open();
  EXPECT_EQ(q.FieldNames(), (std::vector<std::string>{"NOME", "PRECO"}));
  EXPECT_EQ(q.FieldByName("NOME").AsString(), "Picanha");
  EXPECT_EQ(&q.FieldByName("PRECO"), &preco);
  // ID was created by the first statement and not defined beforehand, so it goes when the columns
  // change.
  EXPECT_EQ(q.FindField("ID"), nullptr);
  q.SQL().SetText("SELECT NOME FROM ORVEX_VEN.ITEM");
  EXPECT_THROW(q.Open(), EDatabaseError);  // PRECO is not among the columns
  EXPECT_FALSE(q.Active());
}

// An open refused for a defined field the statement lacks leaves every field
// and its lookup as they were: the field stays usable for the next open.
TEST_F(QueryTest, RefusedOpenLeavesTheDefinedFieldsWhole) {
  Query q("Data_Base");
  Field& preco = q.DefineField("PRECO");
  q.SQL().Add("SELECT NOME FROM ORVEX_VEN.ITEM");
  EXPECT_THROW(q.Open(), EDatabaseError);
  // The lookup by name still reaches the same object after the refused open.
  EXPECT_EQ(q.FindField("PRECO"), &preco);
  // NOME, a column of the refused statement, must not have been left among the fields.
  EXPECT_EQ(q.FieldNames(), std::vector<std::string>{"PRECO"});
  q.SQL().SetText("SELECT ID, PRECO FROM ORVEX_VEN.ITEM WHERE ID = 2");
  q.Open();
  EXPECT_EQ(&q.FieldByName("preco"), &preco);
  // Read through the reference taken before the failed open, which proves that it still belongs to
  // the query.
  EXPECT_DOUBLE_EQ(preco.AsFloat(), 55.25);
}

// A grid paints every row without moving the cursor: values by record number
// (filters applied, the pending edit included) and, for its draw handlers,
// a record that field reads see for a while. No event runs for either.
TEST_F(QueryTest, RowsReadByNumberAndDrawnWithoutMovingTheCursor) {
  Query q("Data_Base");
  q.SQL().Add("SELECT ID, NOME, PRECO FROM ORVEX_VEN.ITEM ORDER BY ID");
  // This makes Edit possible. No update object is needed, since nothing is applied.
  q.SetCachedUpdates(true);
  q.Open();
  int events = 0;
  q.BeforeScroll = q.AfterScroll = [&](Dataset&) { ++events; };
  // Records count from 1 and columns from 0, so (2, 1) is the name in the second row.
  EXPECT_TRUE(q.ValueAt(2, 1) == Variant("Picanha"));
  EXPECT_TRUE(q.ValueAt(3, 2).IsNull());
  // A position outside the result gives an empty value and no error. This differs from the NULL of
  // a real row, checked just above.
  EXPECT_TRUE(q.ValueAt(4, 1).IsEmpty());
  EXPECT_TRUE(q.ValueAt(0, 1).IsEmpty());
  EXPECT_TRUE(q.ValueAt(1, 9).IsEmpty());
  q.Edit();
  q.FieldByName("NOME").SetAsString("Fraldinha");
  EXPECT_TRUE(q.ValueAt(1, 1) == Variant("Fraldinha"));  // the pending edit
  q.Cancel();
  EXPECT_TRUE(q.ValueAt(1, 1) == Variant("Alcatra"));

  q.OnFilterRecord = [](Dataset& ds, bool& accept) { accept = ds.FieldByName("ID").AsInteger() != 2; };
  q.SetFiltered(true);
  q.First();
  // Filtering and First may have scrolled, so the count starts again here.
  events = 0;
  EXPECT_TRUE(q.ValueAt(2, 1) == Variant("Cupim"));  // record 2 among the visible ones
  q.SetDrawRecord(2);
  // Field reads follow the record being drawn, number 2 among the visible ones, while RecNo stays
  // at 1.
  EXPECT_EQ(q.FieldByName("NOME").AsString(), "Cupim");
  EXPECT_TRUE(q.FieldByName("PRECO").IsNull());
  EXPECT_EQ(q.RecNo(), 1);
  q.SetDrawRecord(5);
  // A draw record past the end reads as NULL and does not throw.
  EXPECT_TRUE(q.FieldByName("NOME").IsNull());
  q.ClearDrawRecord();
  // With drawing over, fields read the cursor's row again, which did not move.
  EXPECT_EQ(q.FieldByName("NOME").AsString(), "Alcatra");
  EXPECT_EQ(events, 0);
  EXPECT_EQ(q.State(), dsBrowse);

  Query none("Data_Base");
  none.SQL().Add("SELECT ID FROM ORVEX_VEN.ITEM WHERE ID < 0");
  none.Open();
  // An empty result has no record 1, so it too gives an empty value.
  EXPECT_TRUE(none.ValueAt(1, 0).IsEmpty());
}

// Reads during a scan take the current row's bytes; every change of the
// record, the position or what the reads should see must show at once.
TEST_F(QueryTest, ReadsDuringAScanSeeEachChangeOfTheRecord) {
  UpdateSQL upd;
  upd.InsertSQL().Add("INSERT INTO ORVEX_VEN.ITEM (ID, NOME) VALUES (:ID, :NOME)");
  upd.ModifySQL().Add("UPDATE ORVEX_VEN.ITEM SET NOME = :NOME WHERE ID = :OLD_ID");
  upd.DeleteSQL().Add("DELETE FROM ORVEX_VEN.ITEM WHERE ID = :OLD_ID");
  Query q("Data_Base");
  q.SQL().Add("SELECT ID, NOME, PRECO FROM ORVEX_VEN.ITEM ORDER BY ID");
  q.SetCachedUpdates(true);
  q.SetUpdateObject(&upd);
  // Fills and posts the record; the caller has to start the edit or insert first.
  auto set = [&](int id, const char* nome) {
    q.FieldByName("ID").SetAsInteger(id);
    q.FieldByName("NOME").SetAsString(nome);
    q.Post();
  };
  // One action and the row that field reads must give right after it.
  struct Step {
    const char* what;
    std::function<void()> run;
    int id;
    const char* nome;
    bool precoNull;
  };
  // The steps share one query and build on each other, so their order matters: the delete falls on
  // row 2 because the step before moved there, and cancelling the updates brings back the names
  // edited and removed so far.
  const Step steps[] = {
      {"open", [&] { q.Open(); }, 1, "Alcatra", false},
      {"next", [&] { q.Next(); }, 2, "Picanha", false},
      {"edit and post", [&] { q.Edit(); set(2, "Fraldinha"); }, 2, "Fraldinha", false},
      {"next", [&] { q.Next(); }, 3, "Cupim", true},
      {"prior onto the edited one", [&] { q.Prior(); }, 2, "Fraldinha", false},
      {"delete", [&] { q.Delete(); }, 3, "Cupim", true},
      {"insert and post", [&] { q.Insert(); set(9, "Maminha"); }, 9, "Maminha", true},
      {"cancel updates", [&] { q.CancelUpdates(); }, 1, "Alcatra", false},
      {"draw the third", [&] { q.SetDrawRecord(3); }, 3, "Cupim", true},
      {"drawing over", [&] { q.ClearDrawRecord(); }, 1, "Alcatra", false},
      {"edit without post", [&] { q.Edit(); q.FieldByName("NOME").SetAsString("Acem"); }, 1, "Acem", false},
      {"cancel", [&] { q.Cancel(); }, 1, "Alcatra", false},
      {"past the end", [&] { q.Last(); q.Next(); }, 3, "Cupim", true},
      {"reopen after a write", [&] {
         // The write happens while the query is closed, so the new name can come only from the
         // next open and not from a row kept earlier.
         q.Close();
         Exec("UPDATE ORVEX_VEN.ITEM SET NOME = 'Contrafile' WHERE ID = 1");
         q.Open();
       }, 1, "Contrafile", false},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.what);
    step.run();
    // The ID is read through three conversions, because a stale row could show in one of them and
    // not in another.
    EXPECT_EQ(q.FieldByName("ID").AsInteger(), step.id);
    EXPECT_EQ(q.FieldByName("ID").AsLargeInt(), step.id);
    EXPECT_DOUBLE_EQ(q.FieldByName("ID").AsFloat(), step.id);
    EXPECT_EQ(q.FieldByName("NOME").AsString(), step.nome);
    EXPECT_EQ(q.FieldByName("PRECO").IsNull(), step.precoNull);
  }
}

TEST_F(QueryTest, FieldNamesPreferTheExactSpellingThenTheFirstInOtherCase) {
  Query q("Data_Base");
  // Three columns differ in case alone, and each holds its own position as its value, so a result
  // tells which column was found.
  q.SQL().Add("SELECT 1 AS \"id\", 2 AS ID, 3 AS \"Id\", 4 AS NOME FROM DUAL");
  q.Open();
  EXPECT_EQ(q.FieldByName("ID").AsInteger(), 2);
  EXPECT_EQ(q.FieldByName("Id").AsInteger(), 3);
  // No column is spelled iD, so the first one that matches without case wins, which is "id".
  EXPECT_EQ(q.FieldByName("iD").AsInteger(), 1);
  EXPECT_EQ(q.FieldByName("nome").AsInteger(), 4);
  // The start of a name is not a match, and neither is an empty name.
  EXPECT_EQ(q.FindField("NOM"), nullptr);
  EXPECT_EQ(q.FindField(""), nullptr);
}

// A query remembers which database its name reached; a database made or
// destroyed under that name later must be followed.
TEST_F(QueryTest, QueryFollowsTheDatabaseItsNameReaches) {
  Query q("Data_Base");
  q.SQL().Add("SELECT COUNT(*) FROM ORVEX_VEN.ITEM");
  q.Open();
  EXPECT_EQ(q.Fields(0).AsInteger(), 3);
  q.Close();
  // A separate database with an empty table of the same name: a count of 0 or 3 tells which of the
  // two the query reached.
  auto other = embedded::OpenEmbedded({});
  other->ExecuteDirect("CREATE TABLE ORVEX_VEN.ITEM (ID NUMBER(9))");
  {
    Database newer("DATA_BASE");  // the newest registration of a name wins
    newer.AdoptConnection(other);
    // The query was made before this database, and its next open has to notice the newer one.
    q.Open();
    EXPECT_EQ(q.Fields(0).AsInteger(), 0);
    q.Close();
  }
  // The newer database is gone with its scope, so the name leads back to the fixture's.
  q.Open();
  EXPECT_EQ(q.Fields(0).AsInteger(), 3);
  q.Close();
  database.reset();
  // No database has the name now, and the remembered one must not be used.
  EXPECT_THROW(q.Open(), EDatabaseError);
}

}  // namespace
}  // namespace orvex::db::testing

namespace orvex::db::testing {
namespace {

TEST(DatabaseOpen, OwnConnectionThroughTheConnectorRunsAfterConnect) {
  // Makes the driver name "embedded" known, so that Open can create a connection by itself.
  embedded::RegisterEmbeddedConnector();
  Database db("Outra");
  db.SetDriverName("embedded");
  db.Params().SetValues("USER NAME", "vendas");
  std::vector<std::string> seen;
  // The handler queries by name, so the database must already be connected and reachable when it
  // runs.
  db.AfterConnect = [&](Database& d) {
    Query q("OUTRA");
    q.SQL().Add("select user from dual");
    q.Open();
    seen.push_back(d.DatabaseName() + ":" + q.Fields(0).AsString());
  };
  db.Open();
  db.Open();  // already connected: nothing runs again
  // The database name keeps the spelling it was given, while the user name comes back in capitals.
  EXPECT_EQ(seen, (std::vector<std::string>{"Outra:VENDAS"}));
  // Adopting a handle runs nothing.
  Database adopted("Terceira");
  adopted.AfterConnect = [&](Database&) { seen.push_back("adopted"); };
  // Both databases now share one connection, and db remains its owner.
  adopted.AdoptConnection(db.SharedConnection());
  EXPECT_TRUE(adopted.Connected());
  EXPECT_EQ(seen.size(), 1u);
  // Gives up the share without closing the connection.
  adopted.ReleaseConnection();
  EXPECT_FALSE(adopted.Connected());
  EXPECT_TRUE(db.Connected());  // the owner's connection lives on
  Database none("Sem");
  none.SetDriverName("NADA");
  // An unknown driver name is accepted when it is set and refused at Open.
  EXPECT_THROW(none.Open(), EDatabaseError);
}

}  // namespace
}  // namespace orvex::db::testing

namespace orvex::db::testing {
namespace {

// "A new connection to the host's database": the host's connection opens it,
// whatever its backend, and the database that asked runs its AfterConnect.
TEST(DatabaseOpenLike, AnotherConnectionToTheHostsFileSignedInAsTheParametersSay) {
  orvex::testing::TempFolder folder;
  embedded::EmbeddedOptions o;
  // The database lives in a file because a private in-memory one cannot be opened a second time.
  o.path = folder.File("erp.db");
  auto hostConnection = embedded::OpenEmbedded(o);
  const TDateTime noon = EncodeDate(2026, 12, 15) + 0.5;
  // A fixed clock makes sysdate predictable: noon is the day plus 0.5.
  hostConnection->SetClock([noon] { return noon; });
  hostConnection->SetRolePassword("ORVEX_USER", "papel");
  Database host("Host");
  host.AdoptConnection(hostConnection);
  hostConnection->ExecuteDirect("CREATE TABLE ORVEX_VEN.T (N NUMBER)");
  hostConnection->ExecuteDirect("INSERT INTO ORVEX_VEN.T VALUES (7)");

  Database own("Propria");
  own.Params().SetValues("USER NAME", "vendas");
  own.Params().SetValues("PASSWORD", "segredo");
  std::vector<std::string> seen;
  own.AfterConnect = [&](Database& d) {
    Query q("PROPRIA");
    q.SQL().Add("select user, (select n from orvex_ven.t), sysdate from dual");
    q.Open();
    seen.push_back(d.DatabaseName() + ":" + q.Fields(0).AsString() + ":" + q.Fields(1).AsString());
    EXPECT_EQ(q.Fields(2).AsDateTime(), noon);  // the database's clock
  };
  // The host's connection says which database to open; the user comes from this database's own
  // parameters, hence VENDAS in the log.
  own.OpenLike(host);
  own.OpenLike(host);  // connected: nothing runs again
  EXPECT_EQ(seen, (std::vector<std::string>{"Propria:VENDAS:7"}));
  // It must be a second connection and not the host's shared, or the checks below would prove
  // nothing.
  ASSERT_NE(own.ConnectionPtr(), host.ConnectionPtr());
  // The same database's role passwords.
  EXPECT_THROW(own.GetConnection().ExecuteDirect("SET ROLE ORVEX_USER IDENTIFIED BY outra"), EDatabaseError);
  // The password was set on the host's connection, yet it holds on this one, while a wrong one was
  // refused just before.
  own.GetConnection().ExecuteDirect("SET ROLE ORVEX_USER IDENTIFIED BY papel");
  // Its work is the host's to see once committed.
  own.GetConnection().ExecuteDirect("INSERT INTO ORVEX_VEN.T VALUES (8)");
  Query count("Host");
  count.SQL().Add("SELECT COUNT(*) FROM ORVEX_VEN.T");
  count.Open();
  // The host sees its own row with 7 and the 8 inserted through the other connection, which ran
  // outside a transaction.
  EXPECT_EQ(count.Fields(0).AsInteger(), 2);
}

// A backend that knows no way back to its database.
class BareConnection : public Connection {
public:
  // Returns no statement, which is enough here because the test does not run SQL through this
  // connection.
  std::unique_ptr<Statement> Prepare(const std::string&) override { return nullptr; }
  void StartTransaction() override {}
  void Commit() override {}
  void Rollback() override {}
  bool InTransaction() const override { return false; }
  // The text comes back, quoted, in the error message that the test expects.
  std::string Kind() const override { return "bare"; }
};

TEST(DatabaseOpenLike, WhatCannotBeReachedAgainIsAnError) {
  // Two hosts that are connected but cannot lead to a second connection, for different reasons and
  // so with different messages.
  const struct {
    const char* what;
    std::function<std::shared_ptr<Connection>()> make;
    const char* message;
  } cases[] = {
      {"private memory", [] { return std::static_pointer_cast<Connection>(embedded::OpenEmbedded({})); },
       "A private in-memory database cannot be opened again"},
      {"no route", [] { return std::static_pointer_cast<Connection>(std::make_shared<BareConnection>()); },
       "A 'bare' connection cannot open another one"},
  };
  for (const auto& c : cases) {
    Database host("Host");
    host.AdoptConnection(c.make());
    Database own("Propria");
    EXPECT_EQ(orvex::testing::ErrorText([&] { own.OpenLike(host); }), c.message) << c.what;
    // A failed OpenLike must not leave the asking database half connected.
    EXPECT_FALSE(own.Connected()) << c.what;
  }
  Database notConnected("Ninguem");
  Database own("Propria");
  // Here the host has no connection to ask, and the message names the host and not the database
  // that asked.
  EXPECT_EQ(orvex::testing::ErrorText([&] { own.OpenLike(notConnected); }), "Database 'Ninguem' is not connected");
}

}  // namespace
}  // namespace orvex::db::testing
