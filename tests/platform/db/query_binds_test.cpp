// A query's parameters reach the statement where they are, without a copy
// per execution: what each execution stores must still be the value it was
// given, and a cursor must keep the texts it was opened with.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/platform/db/db_fixture.h"

namespace orvex::db::testing {
namespace {

class QueryBindsInPlace : public DbTest {
protected:
  void SetUp() override {
    DbTest::SetUp();
    Exec("CREATE TABLE ORVEX_VEN.ROTULO (ID NUMBER(9), NOME VARCHAR2(80), VALOR NUMBER(15,2), DATA DATE)");
  }
};

TEST_F(QueryBindsInPlace, EachExecutionStoresTheValuesItWasGiven) {
  // Texts past the string's own buffer and within it, the empty text
  // (NULL in Oracle), and numbers and dates of each kind a parameter holds.
  struct Row {
    int id;
    std::string nome;
    Variant valor;
    TDateTime data;
  };
  const std::vector<Row> rows = {
      {1, "Traseiro bovino resfriado com osso, caixa de 25 kg", Variant(12.5), 46000.5},
      {2, "Cupim", Variant(7), 46001},
      {3, "", Variant(int64_t{9000000000}), 46002.25},
      {4, "Fraldinha", Variant::Null(), 46003},
  };
  Query q("Data_Base");
  q.SQL().Add("INSERT INTO ORVEX_VEN.ROTULO (ID, NOME, VALOR, DATA)");
  q.SQL().Add("VALUES (:ID, :NOME, :VALOR, :DATA)");
  for (const auto& r : rows) {
    q.ParamByName("ID").SetAsInteger(r.id);
    q.ParamByName("NOME").SetAsString(r.nome);
    q.ParamByName("VALOR").SetValue(r.valor);
    q.ParamByName("DATA").SetAsDateTime(r.data);
    q.ExecSQL();
    EXPECT_EQ(q.RowsAffected(), 1);
    // The parameter's text changes (and its buffer goes) right after.
    q.ParamByName("NOME").SetAsString(std::string(70, 'x'));
  }
  Query check("Data_Base");
  check.SQL().Add("SELECT ID, NOME, VALOR, DATA FROM ORVEX_VEN.ROTULO ORDER BY ID");
  check.Open();
  for (const auto& r : rows) {
    SCOPED_TRACE(r.id);
    ASSERT_FALSE(check.Eof());
    EXPECT_EQ(check.FieldByName("ID").AsInteger(), r.id);
    if (r.nome.empty()) EXPECT_TRUE(check.FieldByName("NOME").IsNull());
    else EXPECT_EQ(check.FieldByName("NOME").AsString(), r.nome);
    if (r.valor.IsNull()) EXPECT_TRUE(check.FieldByName("VALOR").IsNull());
    else EXPECT_DOUBLE_EQ(check.FieldByName("VALOR").AsFloat(), r.valor.AsFloat());
    EXPECT_DOUBLE_EQ(check.FieldByName("DATA").AsDateTime(), r.data);
    check.Next();
  }
  EXPECT_TRUE(check.Eof());
}

TEST_F(QueryBindsInPlace, AnUpdateBindsEveryOccurrenceOfTheText) {
  Exec("INSERT INTO ORVEX_VEN.ROTULO (ID, NOME) VALUES (1, 'Acem')");
  Query q("Data_Base");
  q.SQL().Add("UPDATE ORVEX_VEN.ROTULO SET NOME = :NOME || '/' || :NOME WHERE NOME <> :NOME");
  q.ParamByName("NOME").SetAsString("Costela janela resfriada, peca inteira");
  q.ExecSQL();
  EXPECT_EQ(q.RowsAffected(), 1);
  EXPECT_EQ(Scalar("SELECT NOME FROM ORVEX_VEN.ROTULO").AsString(),
            "Costela janela resfriada, peca inteira/Costela janela resfriada, peca inteira");
}

TEST_F(QueryBindsInPlace, AnOpenCursorKeepsTheTextsItWasOpenedWith) {
  // More rows than a dataset takes at once, so most are stepped (and
  // compared with the parameter) after the parameter has changed.
  const std::string opened = "Lote 4711 do frigorifico, expedicao da manha";
  conn->StartTransaction();
  for (int i = 1; i <= 100; ++i)
    Exec("INSERT INTO ORVEX_VEN.ROTULO (ID, NOME) VALUES (" + std::to_string(i) + ", '" +
         (i == 70 ? opened : "Lote " + std::to_string(i)) + "')");
  conn->Commit();
  Query q("Data_Base");
  q.SQL().Add("SELECT ID, :ROTULO AS ROTULO FROM ORVEX_VEN.ROTULO WHERE NOME <> :ROTULO");
  q.ParamByName("ROTULO").SetAsString(opened);
  q.Open();
  q.ParamByName("ROTULO").SetAsString(std::string(60, 'z'));
  int n = 0;
  for (; !q.Eof(); q.Next()) {
    ++n;
    ASSERT_NE(q.FieldByName("ID").AsInteger(), 70);
    ASSERT_EQ(q.FieldByName("ROTULO").AsString(), opened);
  }
  EXPECT_EQ(n, 99);
}

// A backend without an in-place execution of its own (the ODBC one): the
// binds go through a copy, and only Output and InputOutput values come back.
class CopyingStatement : public Statement {
public:
  const std::vector<std::string>& ParamNames() const override { return names_; }
  void Execute(BindList& binds) override {
    seen = binds;
    if (fail) throw EDatabaseError("ORA-06550: falhou");
    for (auto& b : binds) b.value = Variant(b.name + " escrito");
  }
  bool HasResultSet() const override { return false; }
  const std::vector<ColumnInfo>& Columns() const override { return columns_; }
  bool Fetch(std::vector<Value>&) override { return false; }
  int64_t RowsAffected() const override { return 0; }
  void Close() override {}

  BindList seen;
  bool fail = false;

private:
  std::vector<std::string> names_;
  std::vector<ColumnInfo> columns_;
};

TEST(StatementExecuteInPlace, ABackendOfItsOwnGetsACopyAndGivesBackOnlyOutputs) {
  Bind in{"ENTRA", Variant(1), FieldType::Integer, ParamDirection::Input};
  Bind out{"SAI", Variant::Null(), FieldType::Unknown, ParamDirection::Output};
  Bind both{"AMBOS", Variant("antes"), FieldType::String, ParamDirection::InputOutput};
  CopyingStatement st;
  st.ExecuteInPlace({&in, &out, &both});
  ASSERT_EQ(st.seen.size(), 3u);
  EXPECT_EQ(st.seen[0].name, "ENTRA");
  EXPECT_EQ(st.seen[0].value.AsInteger(), 1);
  EXPECT_EQ(st.seen[2].value.AsString(), "antes");
  EXPECT_EQ(in.value.AsInteger(), 1);
  EXPECT_EQ(out.value.AsString(), "SAI escrito");
  EXPECT_EQ(both.value.AsString(), "AMBOS escrito");

  // A failed execution leaves every value as it was.
  Bind out2{"SAI", Variant("antes"), FieldType::Unknown, ParamDirection::Output};
  st.fail = true;
  EXPECT_THROW(st.ExecuteInPlace({&out2}), EDatabaseError);
  EXPECT_EQ(out2.value.AsString(), "antes");
}

}  // namespace
}  // namespace orvex::db::testing
