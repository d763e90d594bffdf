// The criteria filter: the operator table, the lines written after the WHERE
// marker, the trial, the kept ORDER BY tail and parameters, typed values that
// cannot change the statement, and the list base's filter button.
#include "forms/filtroglobal2.h"

#include <set>

#include "forms/c_baseforms.h"
#include "platform/base/exception.h"
#include "platform/base/text.h"
#include "tests/forms/base/entidades.h"

namespace orvex::testing_forms {
namespace {

// Types criteria into the dialog, answers its modal by script and compares both the rewritten
// statement and the rows it then returns. Row fills Q_Criterio, Run queues the modal answer and
// calls Filtro on the list query, and Numbers reads the result back. The query, the dialog and
// Q_Criterio are shared by all steps of a test, and criteria stay in Q_Criterio between runs, so a
// test that needs a clean set closes and reopens it or deletes its rows. The last test reaches the
// same dialog through a list form's filter button.
struct FiltroTest : FormsDb {
  std::unique_ptr<db::Query> query;
  db::Query& mt() { return *query; }
  TF_FiltroGlobal2* dlg = nullptr;

  void SetUp() override {
    FormsDb::SetUp();
    Exec("CREATE TABLE ORVEX.TESTE_FILTRO (NUMERO_PEDIDO NUMBER(6), SITUACAO VARCHAR2(1), "
         "NOME VARCHAR2(60), DATA_PEDIDO DATE)");
    // The three rows are told apart by design: 10 has an apostrophe in its name, 30 has a NULL
    // name, and 10 and 30 share SITUACAO 'A'. The expected numbers in all the tests below depend
    // on these values.
    Exec("INSERT INTO ORVEX.TESTE_FILTRO VALUES (10, 'A', 'Açougue D''Ouro', TO_DATE('01/12/2026', 'DD/MM/YYYY'))");
    Exec("INSERT INTO ORVEX.TESTE_FILTRO VALUES (20, 'B', 'Frigorífico Sul', TO_DATE('10/12/2026', 'DD/MM/YYYY'))");
    Exec("INSERT INTO ORVEX.TESTE_FILTRO VALUES (30, 'A', NULL, TO_DATE('20/12/2026', 'DD/MM/YYYY'))");
    SetSql({"SELECT NUMERO_PEDIDO, SITUACAO, NOME, DATA_PEDIDO", "  FROM ORVEX.TESTE_FILTRO",
            "/* Clausula WHERE */", "/* Clausula ORDER BY */", "ORDER BY NUMERO_PEDIDO"});
    mt().Open();
    dlg = NewForm<TF_FiltroGlobal2>(&Application());
    dlg->Q_Criterio.Open();
  }
  // A fresh query, as each list form has its own.
  void SetSql(const std::vector<std::string>& lines) {
    // Replacing the query drops its parameters and its open state, so a test that calls this binds
    // and opens again before it filters. mt() then refers to the new object, and a reference taken
    // from it earlier would dangle.
    query = std::make_unique<db::Query>("Data_Base");
    for (const auto& l : lines) query->SQL().Add(l);
  }
  // Sets each of the five fields, so defaults given to a new row do not show through. The second
  // value matters to ENTRE and may be left out for the other operators.
  void Row(const std::string& conector, const std::string& campo, const std::string& op,
           const std::string& v1, const std::string& v2 = {}) {
    db::Dataset& q = dlg->Q_Criterio;
    q.Append();
    q.FieldByName("CONECTOR").SetAsString(conector);
    q.FieldByName("CAMPO").SetAsString(campo);
    q.FieldByName("OPERADOR").SetAsString(op);
    q.FieldByName("VALOR1").SetAsString(v1);
    q.FieldByName("VALOR2").SetAsString(v2);
    q.Post();
  }
  void Run(int result = mrOk) {
    // The answer must be queued before Filtro, which shows the modal and returns only after it.
    // With mrOk the criteria are applied, with mrCancel they are not.
    modals.Expect("F_FiltroGlobal2", [result](TForm&) { return result; });
    dlg->Filtro(mt());
  }
  // Returns the numbers in the order the query delivers them, so the comparisons check the ORDER
  // BY as well as the criteria. It leaves the cursor past the last row, and a query without rows
  // gives an empty vector.
  std::vector<int> Numbers() {
    std::vector<int> out;
    for (mt().First(); !mt().Eof(); mt().Next()) out.push_back(mt().FieldByName("NUMERO_PEDIDO").AsInteger());
    return out;
  }
};

// One operator case: linha is the exact criterion line expected in the statement, numeros the rows
// it must find.
struct Caso {
  std::string campo, op, v1, v2, linha;
  std::vector<int> numeros;
};

TEST_F(FiltroTest, EachOperatorWritesItsLineAndFindsItsRows) {
  // Values are trimmed and quoted, so " 10 " becomes '10', and DENTRO splits at the comma: "10,
  // 30" becomes ('10','30'). An apostrophe is doubled, so D'Ouro becomes '%D''Ouro%'. Date values
  // are wrapped in TO_DATE. The expected lines begin with two blanks where a later criterion would
  // have its connector.
  const std::vector<Caso> casos = {
      {"NUMERO_PEDIDO", "IGUAL", " 10 ", "", "  \"NUMERO_PEDIDO\" = '10'", {10}},
      {"SITUACAO", "DIFERENTE", "A", "", "  \"SITUACAO\" <> 'A'", {20}},
      {"NUMERO_PEDIDO", "MAIOR", "10", "", "  \"NUMERO_PEDIDO\" > '10'", {20, 30}},
      {"NUMERO_PEDIDO", "MAIOR IGUAL", "20", "", "  \"NUMERO_PEDIDO\" >= '20'", {20, 30}},
      {"NUMERO_PEDIDO", "MENOR", "20", "", "  \"NUMERO_PEDIDO\" < '20'", {10}},
      {"NUMERO_PEDIDO", "MENOR IGUAL", "20", "", "  \"NUMERO_PEDIDO\" <= '20'", {10, 20}},
      {"NUMERO_PEDIDO", "ENTRE", "10", "20", "  \"NUMERO_PEDIDO\" BETWEEN '10' AND '20'", {10, 20}},
      {"NOME", "INICIADO", "Frig", "", "  \"NOME\" LIKE 'Frig%'", {20}},
      {"NOME", "FINALIZADO", "Sul", "", "  \"NOME\" LIKE '%Sul'", {20}},
      {"NOME", "CONTENDO", "D'Ouro", "", "  \"NOME\" LIKE '%D''Ouro%'", {10}},
      {"NUMERO_PEDIDO", "DENTRO", "10, 30", "", "  \"NUMERO_PEDIDO\" IN ('10','30')", {10, 30}},
      {"NOME", "NULO", "", "", "  \"NOME\" IS NULL ", {30}},
      {"DATA_PEDIDO", "ENTRE", "01/12/2026", "10/12/2026",
       "  \"DATA_PEDIDO\" BETWEEN TO_DATE('01/12/2026', 'DD-MM-YYYY') AND TO_DATE('10/12/2026', 'DD-MM-YYYY')",
       {10, 20}},
      // Typed quotes and keywords stay inside the literal.
      {"SITUACAO", "IGUAL", "A' OR '1'='1", "", "  \"SITUACAO\" = 'A'' OR ''1''=''1'", {}},
      {"NOME", "IGUAL", "x'; DELETE FROM ORVEX.TESTE_FILTRO; --", "",
       "  \"NOME\" = 'x''; DELETE FROM ORVEX.TESTE_FILTRO; --'", {}},
  };
  // The statement is not reset between cases, so each pass also shows that a filter replaces the
  // criterion line left by the one before.
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.op + " " + c.v1);
    // Closing and reopening empties the criteria; otherwise the row of the previous case would be
    // joined to this one.
    dlg->Q_Criterio.Close();
    dlg->Q_Criterio.Open();
    // The connector "E" of a first row is not written: the expected line has no AND after WHERE.
    Row("E", c.campo, c.op, c.v1, c.v2);
    Run();
    ASSERT_TRUE(dlg->OK);
    EXPECT_EQ(mt().SQL().Lines(),
              (std::vector<std::string>{"SELECT NUMERO_PEDIDO, SITUACAO, NOME, DATA_PEDIDO",
                                        "  FROM ORVEX.TESTE_FILTRO", "/* Clausula WHERE */", "WHERE ",
                                        c.linha, "/* Clausula ORDER BY */", "ORDER BY NUMERO_PEDIDO"}));
    EXPECT_EQ(Numbers(), c.numeros);
  }
  // A separate query counts the whole table, free of any filter. A DELETE run from the last case's
  // value would leave 0 rows here instead of 3.
  db::Query count("Data_Base");
  count.SQL().Add("SELECT COUNT(*) FROM ORVEX.TESTE_FILTRO");
  count.Open();
  EXPECT_EQ(count.Fields(0).AsInteger(), 3);
}

TEST_F(FiltroTest, TwoRowsJoinedByOrAndAFilterReplacesThePreviousOne) {
  Row("", "NUMERO_PEDIDO", "IGUAL", "10");
  // The connector belongs to the row that follows it: OU is written as OR in front of the second
  // criterion. Number 10 or situation A gives rows 10 and 30.
  Row("OU", "SITUACAO", "IGUAL", "A");
  Run();
  EXPECT_EQ(mt().SQL().Lines(),
            (std::vector<std::string>{"SELECT NUMERO_PEDIDO, SITUACAO, NOME, DATA_PEDIDO",
                                      "  FROM ORVEX.TESTE_FILTRO", "/* Clausula WHERE */", "WHERE ",
                                      "  \"NUMERO_PEDIDO\" = '10'", "OR  \"SITUACAO\" = 'A'",
                                      "/* Clausula ORDER BY */", "ORDER BY NUMERO_PEDIDO"}));
  EXPECT_EQ(Numbers(), (std::vector<int>{10, 30}));

  dlg->Q_Criterio.Last();
  // Only the second criterion is exchanged; the first stays in Q_Criterio. Number 10 and situation
  // A then leaves row 10 alone.
  dlg->Q_Criterio.Delete();
  Row("E", "SITUACAO", "IGUAL", "A");
  Run();
  EXPECT_EQ(mt().SQL().Lines()[5], "AND  \"SITUACAO\" = 'A'");
  // Eight lines as before: two of SELECT, the marker, WHERE, two criteria and two of ORDER BY. A
  // filter that was added to the old one, not put in its place, would make the count grow.
  EXPECT_EQ(mt().SQL().Count(), 8);
  EXPECT_EQ(Numbers(), (std::vector<int>{10}));

  // No rows: the filter and its marker go; the trial "WHERE 1 = 0" passes.
  dlg->Q_Criterio.Close();
  dlg->Q_Criterio.Open();
  Run();
  EXPECT_TRUE(dlg->OK);
  EXPECT_EQ(mt().SQL().Lines(),
            (std::vector<std::string>{"SELECT NUMERO_PEDIDO, SITUACAO, NOME, DATA_PEDIDO",
                                      "  FROM ORVEX.TESTE_FILTRO", "/* Clausula ORDER BY */",
                                      "ORDER BY NUMERO_PEDIDO"}));
  EXPECT_EQ(Numbers(), (std::vector<int>{10, 20, 30}));
}

// A criterion value holding a marker's text is no marker line: later
// filters and a title click still rewrite at the real markers, and keep the
// criteria.
TEST_F(FiltroTest, AValueHoldingAMarkersTextIsNoMarker) {
  const std::vector<std::string> head = {"SELECT NUMERO_PEDIDO, SITUACAO, NOME, DATA_PEDIDO",
                                         "  FROM ORVEX.TESTE_FILTRO", "/* Clausula WHERE */", "WHERE "};
  // Builds an expected statement from the fixed first four lines and the criterion and order lines
  // that differ from step to step.
  auto with = [&](std::vector<std::string> tail) {
    std::vector<std::string> all = head;
    all.insert(all.end(), tail.begin(), tail.end());
    return all;
  };
  auto filter = [&](const std::string& campo, const std::string& op, const std::string& valor) {
    dlg->Q_Criterio.Close();
    dlg->Q_Criterio.Open();
    Row("", campo, op, valor);
    Run();
    // A failed ASSERT inside a lambda returns from the lambda only; the test itself goes on to the
    // comparisons after the call.
    ASSERT_TRUE(dlg->OK);
  };
  // No ORDER BY marker yet: the title click adds it after the criteria.
  SetSql({head[0], head[1], head[2]});
  mt().Open();
  filter("NOME", "DIFERENTE", "/* Clausula ORDER BY */");
  // The criterion line now contains the ORDER BY marker's text inside its literal. Taking it for
  // the marker would put the sort in the wrong place, so the real marker is expected on a line of
  // its own below it.
  OrdenaPorCampo(mt(), "NUMERO_PEDIDO", true, "DESC");
  EXPECT_EQ(mt().SQL().Lines(), with({"  \"NOME\" <> '/* Clausula ORDER BY */'", "/* Clausula ORDER BY */",
                                      "ORDER BY \"NUMERO_PEDIDO\" DESC"}));
  // Row 30 is missing because its name is NULL, and a NULL compared with <> is not true. DESC puts
  // 20 before 10.
  EXPECT_EQ(Numbers(), (std::vector<int>{20, 10}));

  // The same with the text of the WHERE marker. The marker and the descending order written by the
  // title click must outlive this filter.
  filter("NOME", "DIFERENTE", "/* Clausula WHERE */");
  EXPECT_EQ(mt().SQL().Lines(), with({"  \"NOME\" <> '/* Clausula WHERE */'", "/* Clausula ORDER BY */",
                                      "ORDER BY \"NUMERO_PEDIDO\" DESC"}));
  // The line to be replaced now holds marker text itself. It must vanish completely, leaving one
  // criterion and the order, which gives 30 before 10.
  filter("SITUACAO", "IGUAL", "A");
  EXPECT_EQ(mt().SQL().Lines(),
            with({"  \"SITUACAO\" = 'A'", "/* Clausula ORDER BY */", "ORDER BY \"NUMERO_PEDIDO\" DESC"}));
  EXPECT_EQ(Numbers(), (std::vector<int>{30, 10}));
}

TEST_F(FiltroTest, RefusedTrialsAndCancelLeaveTheQueryAsItWas) {
  // A fixed WHERE of its own: the trial "WHERE 1 = 0" cannot run.
  SetSql({"SELECT NUMERO_PEDIDO, SITUACAO FROM ORVEX.TESTE_FILTRO WHERE SITUACAO = 'A'",
          "/* Clausula WHERE */", "/* Clausula ORDER BY */"});
  mt().Open();
  // The statement is copied before the run, since the dialog works on this same query and must put
  // it back line by line when it refuses.
  const std::vector<std::string> before = mt().SQL().Lines();
  // The message has to be queued before Run, as it appears while Filtro is still running.
  dialogs.Expect("Erro no Critério de Seleção!");
  Run();
  EXPECT_FALSE(dlg->OK);
  EXPECT_EQ(mt().SQL().Lines(), before);
  // Restoring the text is not enough: the list must also be open again, or the form would be left
  // without rows.
  EXPECT_TRUE(mt().Active());

  // A value too long for the database's LIKE passes the trial, which reads
  // no row, and fails when the list reads its rows: refused all the same.
  SetSql({"SELECT NUMERO_PEDIDO, NOME FROM ORVEX.TESTE_FILTRO", "/* Clausula WHERE */",
          "/* Clausula ORDER BY */", "ORDER BY NUMERO_PEDIDO"});
  mt().Open();
  const std::vector<std::string> lista = mt().SQL().Lines();
  Row("", "NOME", "CONTENDO", std::string(100000, 'a'));
  dialogs.Expect("Erro no Critério de Seleção!");
  Run();
  EXPECT_FALSE(dlg->OK);
  EXPECT_EQ(mt().SQL().Lines(), lista);
  EXPECT_TRUE(mt().Active());
  EXPECT_EQ(Numbers(), (std::vector<int>{10, 20, 30}));

  // Cancel: nothing changes.
  Row("E", "NUMERO_PEDIDO", "IGUAL", "10");
  // No error message is queued here: a cancelled dialog is not a refused filter.
  Run(mrCancel);
  EXPECT_FALSE(dlg->OK);
  EXPECT_EQ(mt().SQL().Lines(), lista);
  EXPECT_TRUE(mt().Active());
  // The two rows are the overlong LIKE criterion and the one typed just before the cancel. Neither
  // a refusal nor a cancel clears what the user typed.
  EXPECT_EQ(dlg->Q_Criterio.RecordCount(), 2);
}

// "DENTRO" without values is no criterion: refused, and the list keeps its
// statement, its rows and the rows typed in the dialog.
TEST_F(FiltroTest, AnEmptyInListIsRefused) {
  const std::vector<std::string> before = mt().SQL().Lines();
  for (const char* vazio : {"", "   "}) {
    SCOPED_TRACE(std::string("'") + vazio + "'");
    // Delete removes the current row, so the cursor goes to the first one and rows are deleted
    // until none is left. The count of 2 below then belongs to this pass alone.
    dlg->Q_Criterio.First();
    while (!dlg->Q_Criterio.IsEmpty()) dlg->Q_Criterio.Delete();
    // A valid criterion goes first to show that one bad row refuses the whole filter. Had it been
    // applied by itself, the list would show 10 and 30, not all three rows.
    Row("E", "SITUACAO", "IGUAL", "A");
    Row("E", "NUMERO_PEDIDO", "DENTRO", vazio);
    dialogs.Expect("Erro no Critério de Seleção!");
    Run();
    EXPECT_FALSE(dlg->OK);
    EXPECT_EQ(mt().SQL().Lines(), before);
    EXPECT_EQ(Numbers(), (std::vector<int>{10, 20, 30}));
    EXPECT_EQ(dlg->Q_Criterio.RecordCount(), 2);
  }
}

TEST_F(FiltroTest, AValueThatIsNoDateAbandonsTheFilter) {
  mt().Open();
  const std::vector<std::string> before = mt().SQL().Lines();
  // The first value is no calendar day. The second is a valid day, but INICIADO on a date column
  // is refused with the same message.
  for (const auto& [op, valor] : std::vector<std::pair<std::string, std::string>>{
           {"IGUAL", "31/02/2026"}, {"INICIADO", "01/12/2026"}}) {
    dlg->Q_Criterio.Close();
    dlg->Q_Criterio.Open();
    Row("E", "DATA_PEDIDO", op, valor);
    dialogs.ExpectCall([](const DialogRequest& r) {
      EXPECT_EQ(r.text, "Data Inválida!\n\rFormato válido : DD/MM/AAAA");
      EXPECT_EQ(r.flags, MB_ICONERROR | MB_OK);
      return IDOK;
    });
    // A bad date leaves Filtro by EAbort, unlike a refused trial, which returns normally with OK
    // false. Callers have to be ready for both.
    EXPECT_THROW(Run(), EAbort);
    EXPECT_FALSE(dlg->OK);
    EXPECT_EQ(mt().SQL().Lines(), before);
  }
}

TEST_F(FiltroTest, AnUnknownFieldRaisesTheDatasetsError) {
  mt().Open();
  Row("E", "NAO_EXISTE", "IGUAL", "1");
  modals.Expect("F_FiltroGlobal2", [](TForm&) { return mrOk; });
  // The error for a field that the query lacks passes through Filtro to the caller. The modal is
  // queued by hand above because the exception type is checked around Filtro alone.
  EXPECT_THROW(dlg->Filtro(mt()), db::EDatabaseError);
  EXPECT_FALSE(dlg->OK);
}

TEST_F(FiltroTest, PositionalParametersAreKept) {
  SetSql({"SELECT NUMERO_PEDIDO, SITUACAO",
          "  FROM (SELECT * FROM ORVEX.TESTE_FILTRO WHERE SITUACAO = :SIT)", "/* Clausula WHERE */",
          "/* Clausula ORDER BY */", "ORDER BY NUMERO_PEDIDO"});
  // The parameter sits in the inner SELECT, above the WHERE marker. The filter rewrites the lines
  // below, and the bound value must still be there when the statement is opened again.
  mt().ParamByName("SIT").SetAsString("A");
  mt().Open();
  Row("E", "NUMERO_PEDIDO", "MAIOR", "10");
  Run();
  ASSERT_TRUE(dlg->OK);
  // SITUACAO 'A' leaves 10 and 30, and the criterion above 10 leaves 30. Losing either condition
  // would change the result.
  EXPECT_EQ(Numbers(), (std::vector<int>{30}));
}

TEST_F(FiltroTest, NewRowsAndTheOperatorControls) {
  mt().Open();
  modals.Expect("F_FiltroGlobal2", [this](TForm&) {
    // Inserting while the dialog is shown gives a new row its defaults: connector E, operator
    // IGUAL and the first field of the list's query.
    dlg->Q_Criterio.Insert();
    EXPECT_EQ(Trim(dlg->Q_Criterio.FieldByName("CONECTOR").AsString()), "E");
    EXPECT_EQ(Trim(dlg->Q_Criterio.FieldByName("OPERADOR").AsString()), "IGUAL");
    EXPECT_EQ(Trim(dlg->Q_Criterio.FieldByName("CAMPO").AsString()), "NUMERO_PEDIDO");
    dlg->DBComboBox2->SetItemIndex(dlg->DBComboBox2->Items().size() - 1);  // NULO
    EXPECT_EQ(dlg->DBComboBox2->Text(), "NULO");
    // With NULO there is no value to type, so a click on either value field makes it read-only.
    // The handlers are called directly and get no sender.
    dlg->DBEdit1Click(nullptr);
    EXPECT_TRUE(dlg->DBEdit1->ReadOnly());
    dlg->DBEdit2Click(nullptr);
    EXPECT_TRUE(dlg->DBEdit2->ReadOnly());
    return mrCancel;
  });
  dlg->Filtro(mt());
  // The operators are in alphabetical order, with NULO last. The selection by last index above
  // relies on that.
  EXPECT_EQ(OperadoresFiltro(),
            (std::vector<std::string>{"CONTENDO", "DENTRO", "DIFERENTE", "ENTRE", "FINALIZADO", "IGUAL",
                                      "INICIADO", "MAIOR", "MAIOR IGUAL", "MENOR", "MENOR IGUAL", "NULO"}));
}

TEST_F(FormsDb, ListFilterButtonOpensTheCriteriaFilter) {
  // Registers the real dialog for the filter button. The registration is global and outlives the
  // form, which is why the test resets the factory at its end.
  RegistraFiltroGlobal2();
  AddEntidade(1, "C1", "Açougue Central");
  AddEntidade(2, "C2", "Frigorífico Boa Carne");
  auto* list = NewForm<TF_ListaEntidades>(&Application());
  list->Show();
  modals.Expect("F_FiltroGlobal2", [](TForm& f) {
    auto& d = dynamic_cast<TF_FiltroGlobal2&>(f);
    EXPECT_EQ(d.DBComboBox1->Items(),
              (std::vector<std::string>{"ID_ENTIDADE", "CODIGO_ENTIDADE", "NOME", "ATIVA"}));
    d.Q_Criterio.Append();
    d.Q_Criterio.FieldByName("CAMPO").SetAsString("NOME");
    d.Q_Criterio.FieldByName("OPERADOR").SetAsString("CONTENDO");
    d.Q_Criterio.FieldByName("VALOR1").SetAsString("Boa");
    d.Q_Criterio.Post();
    // The click on OK closes the dialog with its own result; the mrNone returned below adds no
    // other answer.
    UserClick(d.B_OK);
    return mrNone;
  });
  UserClick(list->B_Filtro);
  EXPECT_EQ(list->MainTable.RecordCount(), 1);
  // The criteria now live in the list form, not in the dialog, so the next dialog can start from
  // them.
  EXPECT_EQ(list->Q_Criterio_Filtro2.RecordCount(), 1);
  // The next filter opens with the remembered criteria; cancelling keeps them.
  modals.Expect("F_FiltroGlobal2", [](TForm& f) {
    auto& d = dynamic_cast<TF_FiltroGlobal2&>(f);
    EXPECT_EQ(d.Q_Criterio.RecordCount(), 1);
    UserClick(d.B_Cancela);
    return mrNone;
  });
  UserClick(list->B_Filtro);
  EXPECT_EQ(list->Q_Criterio_Filtro2.RecordCount(), 1);
  EXPECT_TRUE(errors.empty());
  SetFiltroGlobalFactory(nullptr);
}

}  // namespace
}  // namespace orvex::testing_forms
