#include <gtest/gtest.h>

#include "platform/base/exception.h"
#include "platform/db/datasource.h"
#include "tests/platform/db/db_fixture.h"

namespace orvex::db::testing {
namespace {

class QueryTest : public DbTest {
protected:
  void SetUp() override {
    DbTest::SetUp();
    Exec("CREATE TABLE ORVEX_VEN.ITEM (ID NUMBER(9) PRIMARY KEY, NOME VARCHAR2(40), PRECO NUMBER(15,4), DATA DATE)");
    Exec("INSERT INTO ORVEX_VEN.ITEM VALUES (1, 'Alcatra', 10.5, 46000)");
    Exec("INSERT INTO ORVEX_VEN.ITEM VALUES (2, 'Picanha', 55.25, 46001.5)");
    Exec("INSERT INTO ORVEX_VEN.ITEM VALUES (3, 'Cupim', NULL, NULL)");
  }
};

TEST_F(QueryTest, OpensByCaseInsensitiveNameAndReadsTypedFields) {
  Query q("DATA_BASE");
  q.SQL().Add("select id, nome, preco, data");
  q.SQL().Add("  from orvex_ven.item order by id");
  q.Open();
  ASSERT_TRUE(q.Active());
  EXPECT_EQ(q.FieldCount(), 4);
  EXPECT_EQ(q.Fields(0).FieldName(), "ID");
  EXPECT_EQ(q.FieldByName("id").DataType(), FieldType::Integer);
  EXPECT_EQ(q.FieldByName("Nome").DataType(), FieldType::String);
  EXPECT_EQ(q.FieldByName("Nome").Size(), 40);
  EXPECT_EQ(q.FieldByName("PRECO").DataType(), FieldType::Float);
  EXPECT_EQ(q.FieldByName("DATA").DataType(), FieldType::DateTime);
  EXPECT_EQ(q.FieldByName("NOME").AsString(), "Alcatra");
  EXPECT_EQ(q.FieldByName("PRECO").AsString(), "10,5");
  EXPECT_EQ(q.FieldByName("DATA").AsString(), "09/12/2025");
  EXPECT_EQ(q.FieldByName("ID").Value().Type(), VarType::Integer);
  q.Next();
  EXPECT_EQ(q.FieldByName("DATA").AsString(), "10/12/2025 12:00:00");
  q.Next();
  EXPECT_TRUE(q.FieldByName("PRECO").IsNull());
  EXPECT_FALSE(q.Eof());
  q.Next();
  EXPECT_TRUE(q.Eof());
  EXPECT_EQ(q.RecordCount(), 3);
  EXPECT_THROW(q.FieldByName("NOPE"), EDatabaseError);
}

TEST_F(QueryTest, NamedParameterBindsEveryOccurrenceAndKeepsValueAcrossSqlEdits) {
  Query q("Data_Base");
  q.SQL().Add("SELECT COUNT(*) N FROM ORVEX_VEN.ITEM WHERE ID = :ID OR ID = :id + 1");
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
  EXPECT_EQ(q.FieldByName("N").AsInteger(), 1);
}

TEST_F(QueryTest, UnboundParameterAndMissingDatabaseAreErrors) {
  Query q("Data_Base");
  q.SQL().Add("SELECT * FROM ORVEX_VEN.ITEM WHERE ID = :ID");
  EXPECT_THROW(q.Open(), EDatabaseError);
  Query other("Nowhere");
  other.SQL().Add("SELECT 1 FROM DUAL");
  EXPECT_THROW(other.Open(), EDatabaseError);
}

TEST_F(QueryTest, ExecSqlReportsRowsAffectedAndAutocommits) {
  Query q("Data_Base");
  q.SQL().Add("UPDATE ORVEX_VEN.ITEM SET PRECO = :P WHERE ID >= :ID");
  q.ParamByName("P").SetAsFloat(1.25);
  q.ParamByName("ID").SetAsInteger(2);
  q.ExecSQL();
  EXPECT_EQ(q.RowsAffected(), 2);
  EXPECT_FALSE(conn->InTransaction());
  EXPECT_DOUBLE_EQ(Scalar("SELECT PRECO FROM ORVEX_VEN.ITEM WHERE ID = 3").AsFloat(), 1.25);
}

}  // namespace
}  // namespace orvex::db::testing
