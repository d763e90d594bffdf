/*
 * Turns the criteria rows a user types into the WHERE clause of a list's query. Filtro copies the
 * query's SQL and parameter values, shows the dialog, then rebuilds the clause line by line, with
 * OperadorEValor and Literal writing each condition. The new text is opened first on QryTeste and
 * only then on the list's query, which gets its former SQL back if that second open fails. The
 * saved parameter values are shared by these steps and bound again by position each time.
 * FiltroGlobal2Dialog adapts the form to the interface the list forms use.
 */
#include "forms/filtroglobal2.h"

#include <algorithm>
#include <map>
#include <memory>

#include "forms/clausulas.h"
#include "platform/base/exception.h"
#include "platform/base/format.h"
#include "platform/base/text.h"
#include "platform/ui/application.h"
#include "platform/ui/dialogs.h"

namespace orvex {

using namespace ui;

namespace {

using clausulas::kMarcaOrderBy;
using clausulas::kMarcaWhere;
using clausulas::UltimaLinhaCom;

// Compares exact class names: a date field of another class would be written by Literal as plain
// text.
bool ClasseData(const db::Field& field) {
  const std::string c = field.ClassName();
  return c == "TDateTimeField" || c == "TDateField";
}

// A value the user typed, as a literal of the field's type: text with its
// quotes doubled, a date through TO_DATE with an explicit mask.
std::string Literal(const db::Field& field, const std::string& value) {
  if (ClasseData(field)) {
    TDateTime date;
    if (!TryStrToDate(value, date)) {
      MessageBox("Data Inválida!\n\rFormato válido : DD/MM/AAAA", "Erro", MB_ICONERROR | MB_OK);
      // Abort leaves Filtro as well, since only ListaVazia is caught around the condition. By then
      // just the working copy of the SQL has changed, so the list keeps its query and rows.
      Abort();
    }
    return "TO_DATE(" + QuotedStr(FormatDateTime("dd/mm/yyyy", date)) + ", 'DD-MM-YYYY')";
  }
  // Numbers are quoted too, leaving the conversion to the database: 10 becomes '10'. D'AGUA
  // becomes 'D''AGUA', which keeps the apostrophe inside the literal.
  return QuotedStr(value);
}

// Pairs the SQL keyword with the shape of the text after it; the three LIKE operators differ only
// in forma.
struct OperadorSQL {
  const char* sql;
  enum { Valor, Entre, Iniciado, Finalizado, Contendo, Dentro, Nulo } forma;
};

// The keys are the texts stored in OPERADOR. The handlers below compare against "NULO" and
// "ENTRE", and new rows start with "IGUAL", so renaming one of these keys means changing those
// places too.
const std::map<std::string, OperadorSQL>& TabelaOperadores() {
  static const std::map<std::string, OperadorSQL> t = {
      {"IGUAL", {"=", OperadorSQL::Valor}},
      {"DIFERENTE", {"<>", OperadorSQL::Valor}},
      {"MAIOR", {">", OperadorSQL::Valor}},
      {"MAIOR IGUAL", {">=", OperadorSQL::Valor}},
      {"MENOR", {"<", OperadorSQL::Valor}},
      {"MENOR IGUAL", {"<=", OperadorSQL::Valor}},
      {"ENTRE", {"BETWEEN", OperadorSQL::Entre}},
      {"INICIADO", {"LIKE", OperadorSQL::Iniciado}},
      {"FINALIZADO", {"LIKE", OperadorSQL::Finalizado}},
      {"CONTENDO", {"LIKE", OperadorSQL::Contendo}},
      {"DENTRO", {"IN", OperadorSQL::Dentro}},
      {"NULO", {"IS NULL", OperadorSQL::Nulo}},
  };
  return t;
}

// Signal from OperadorEValor to Filtro, which marks the criteria invalid and carries on with the
// next row.
struct ListaVazia {};

// Operator and value of one criteria row ("= '10'", "IS NULL "); raises
// ListaVazia for "DENTRO" without values.
std::string OperadorEValor(const db::Field& field, const std::string& operador,
                           const std::string& valor1, const std::string& valor2) {
  auto it = TabelaOperadores().find(operador);
  // An operator the list does not offer cannot be typed (drop-down list);
  // a row left without one compares for equality, as a new row starts.
  const OperadorSQL op = it == TabelaOperadores().end() ? OperadorSQL{"=", OperadorSQL::Valor}
                                                        : it->second;
  const std::string v = Trim(valor1);
  std::string valor;
  switch (op.forma) {
    case OperadorSQL::Valor: valor = Literal(field, v); break;
    // Each bound becomes its own literal: 10 and 20 give BETWEEN '10' AND '20'.
    case OperadorSQL::Entre: valor = Literal(field, v) + " AND " + Literal(field, Trim(valor2)); break;
    // The wildcard is added before quoting so that it lands inside the literal. For AB this gives
    // LIKE 'AB%', and the next two cases give '%AB' and '%AB%'.
    case OperadorSQL::Iniciado: valor = Literal(field, v + "%"); break;
    case OperadorSQL::Finalizado: valor = Literal(field, "%" + v); break;
    case OperadorSQL::Contendo: valor = Literal(field, "%" + v + "%"); break;
    case OperadorSQL::Dentro: {
      // An empty list is no criterion: the dialog refuses it as it refuses
      // what the database cannot read.
      if (v.empty()) throw ListaVazia{};
      std::string lista;
      size_t start = 0;
      // Splits at commas and trims each item: "1, 2,3" becomes ('1','2','3'). The piece after the
      // last comma is taken as well, so "1," gives ('1','').
      while (true) {
        size_t comma = v.find(',', start);
        std::string item = Trim(v.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        // Even an empty item adds a pair of quotes, so a non-empty lista means that an item came
        // before this one.
        if (!lista.empty()) lista += ",";
        lista += Literal(field, item);
        if (comma == std::string::npos) break;
        start = comma + 1;
      }
      valor = "(" + lista + ")";
      break;
    }
    // No value follows IS NULL; whatever VALOR1 holds is ignored.
    case OperadorSQL::Nulo: break;
  }
  return std::string(op.sql) + " " + valor;
}

// Relies on the parameters keeping their order when the SQL is rewritten. The smaller of the two
// counts is the limit, so neither list is read past its end.
void ParametrosPorPosicao(db::Query& query, const std::vector<Variant>& values) {
  const int n = std::min(query.ParamCount(), static_cast<int>(values.size()));
  for (int i = 0; i < n; ++i) query.Params()[i].SetValue(values[static_cast<size_t>(i)]);
}

// Reads NULL as an empty text, so a value never filled in passes through the same trimming and
// tests as a typed one.
std::string Texto(db::Dataset& d, const char* campo) {
  db::Field& f = d.FieldByName(campo);
  return f.IsNull() ? std::string() : f.AsString();
}

}  // namespace

const std::vector<std::string>& OperadoresFiltro() {
  static const std::vector<std::string> ops = [] {
    std::vector<std::string> v;
    for (const auto& [name, op] : TabelaOperadores()) v.push_back(name);
    // The map already iterates in key order; the sort keeps the promised order independent of the
    // container.
    std::sort(v.begin(), v.end());
    return v;
  }();
  return ops;
}

TF_FiltroGlobal2::TF_FiltroGlobal2(TComponent* owner) : TF_Global_Form5(owner) {
  SetName("F_FiltroGlobal2");
  SetCaption("Filtro");
  BorderStyle = TFormBorderStyle::bsSingle;
  Position = TPosition::poScreenCenter;
  SetClientSize(560, 330);
  B_OK = MakeToolButton(this, ToolBar1, "B_OK", "&OK", "", TGlyph::Ok);
  B_Cancela = MakeToolButton(this, ToolBar1, "B_Cancela", "&Cancela", "", TGlyph::Cancel);
  ToolBar1->Realign();

  Panel2 = Make<TPanel>(this, this, "Panel2");
  Panel2->SetAlign(alTop);
  Panel2->SetHeight(44);
  auto label = [&](const char* name, const char* caption, int left, int top) {
    auto* l = Make<TLabel>(this, Panel2, name);
    l->SetCaption(caption);
    l->SetBounds(left, top, 120, 16);
    return l;
  };
  Label5 = label("Label5", "Critério de Seleção", 8, 4);
  Label1 = label("Label1", "Campo", 60, 24);
  Label2 = label("Label2", "Operador", 230, 24);
  Label3 = label("Label3", "Valor", 360, 24);
  DBNavigator1 = Make<TPanel>(this, Panel2, "DBNavigator1");
  DBNavigator1->SetBounds(480, 2, 72, 22);
  DBNavigator1->SetBevelOuter(TBevelCut::bvNone);
  DBNavigator1Insert = Make<TSpeedButton>(this, DBNavigator1, "DBNavigator1Insert");
  DBNavigator1Insert->SetGlyph(TGlyph::Add);
  DBNavigator1Insert->SetBounds(0, 0, 34, 22);
  DBNavigator1Delete = Make<TSpeedButton>(this, DBNavigator1, "DBNavigator1Delete");
  DBNavigator1Delete->SetGlyph(TGlyph::Delete);
  DBNavigator1Delete->SetBounds(36, 0, 34, 22);

  Panel_Criterio = Make<TPanel>(this, this, "Panel_Criterio");
  Panel_Criterio->SetAlign(alTop);
  Panel_Criterio->SetHeight(32);
  DBComboBox3 = Make<TDBComboBox>(this, Panel_Criterio, "DBComboBox3");
  DBComboBox3->SetBounds(4, 4, 50, 23);
  DBComboBox3->SetStyle(TComboBoxStyle::csDropDownList);
  DBComboBox3->SetItems({"E", "OU"});
  DBComboBox1 = Make<TDBComboBox>(this, Panel_Criterio, "DBComboBox1");
  DBComboBox1->SetBounds(58, 4, 168, 23);
  DBComboBox1->SetStyle(TComboBoxStyle::csDropDownList);
  DBComboBox2 = Make<TDBComboBox>(this, Panel_Criterio, "DBComboBox2");
  DBComboBox2->SetBounds(230, 4, 126, 23);
  DBComboBox2->SetStyle(TComboBoxStyle::csDropDownList);
  DBComboBox2->SetItems(OperadoresFiltro());
  DBEdit1 = Make<TDBEdit>(this, Panel_Criterio, "DBEdit1");
  DBEdit1->SetBounds(360, 4, 96, 23);
  DBEdit2 = Make<TDBEdit>(this, Panel_Criterio, "DBEdit2");
  DBEdit2->SetBounds(460, 4, 96, 23);
  DBEdit2->SetReadOnly(true);

  DBCtrlGrid1 = Make<TDBGrid>(this, this, "DBCtrlGrid1");
  DBCtrlGrid1->SetAlign(alClient);
  DBCtrlGrid1->SetReadOnly(true);

  Q_Criterio.Name = "Q_Criterio";
  // A query that opens with no rows and only supplies the columns of the criteria grid. The blank
  // literals give the text columns their widths: CONECTOR has two blanks, enough for "OU".
  for (const char* line :
       {"SELECT '  ' CONECTOR,", "       '                              ' CAMPO,",
        "       '               ' OPERADOR,",
        "       '                                        ' VALOR1,",
        "       '                                        ' VALOR2", "  FROM DUAL", " where 1 = 0"})
    Q_Criterio.SQL().Add(line);
  // The criteria rows live only in the client's cache. The update object, whose statements are
  // mere comments, is what lets a result selected from DUAL be edited; nothing here applies the
  // updates to the database.
  Q_Criterio.SetCachedUpdates(true);
  Upd_Criterio.Name = "Upd_Criterio";
  Upd_Criterio.ModifySQL().Add("/* inserido para permitir alterar */");
  Upd_Criterio.InsertSQL().Add("/* inserido para permitir inserir */");
  Upd_Criterio.DeleteSQL().Add("/* inserido para permitir excluir */");
  Q_Criterio.SetUpdateObject(&Upd_Criterio);
  Q_Criterio.AfterInsert = [this](db::Dataset& d) { Q_CriterioAfterInsert(d); };
  DS_Criterio.SetDataSet(&Q_Criterio);
  QryTeste.Name = "QryTeste";

  DBComboBox3->SetDataSource(&DS_Criterio);
  DBComboBox3->SetDataField("CONECTOR");
  DBComboBox1->SetDataSource(&DS_Criterio);
  DBComboBox1->SetDataField("CAMPO");
  DBComboBox2->SetDataSource(&DS_Criterio);
  DBComboBox2->SetDataField("OPERADOR");
  DBEdit1->SetDataSource(&DS_Criterio);
  DBEdit1->SetDataField("VALOR1");
  DBEdit2->SetDataSource(&DS_Criterio);
  DBEdit2->SetDataField("VALOR2");
  DBCtrlGrid1->SetDataSource(&DS_Criterio);

  B_OK->OnClick = [this](TObject* s) { B_OK1Click(s); };
  B_Cancela->OnClick = [this](TObject* s) { B_Cancela1Click(s); };
  DBComboBox2->OnChange = [this](TObject* s) { DBComboBox2Change(s); };
  DBEdit1->OnClick = [this](TObject* s) { DBEdit1Click(s); };
  // The read-only state is worked out again on each way into the field, because the operator may
  // have changed since the last visit.
  DBEdit2->OnClick = [this](TObject* s) { DBEdit2Click(s); };
  DBEdit2->OnDblClick = [this](TObject* s) { DBEdit2Click(s); };
  DBEdit2->OnEnter = [this](TObject* s) { DBEdit2Click(s); };
  DBNavigator1Insert->OnClick = [this](TObject*) {
    if (Q_Criterio.Active()) Q_Criterio.Insert();
  };
  DBNavigator1Delete->OnClick = [this](TObject*) {
    if (Q_Criterio.Active() && !Q_Criterio.IsEmpty()) Q_Criterio.Delete();
  };
}

// FinishDestruction runs while the queries and data sources, which are members, still exist.
TF_FiltroGlobal2::~TF_FiltroGlobal2() { FinishDestruction(); }

// Only ends the dialog. The criteria are checked in Filtro after ShowModal returns, so an error
// message appears with the dialog already closed.
void TF_FiltroGlobal2::B_OK1Click(TObject*) { SetModalResult(mrOk); }

void TF_FiltroGlobal2::B_Cancela1Click(TObject*) { SetModalResult(mrCancel); }

void TF_FiltroGlobal2::Q_CriterioAfterInsert(db::Dataset& d) {
  d.FieldByName("CONECTOR").SetAsString("E");
  d.FieldByName("OPERADOR").SetAsString("IGUAL");
  // CampoDefault is the list's first field, set by Filtro before the dialog opens. It is used only
  // when the combo box has no field selected.
  if (DBComboBox1->ItemIndex() < 0) d.FieldByName("CAMPO").SetAsString(CampoDefault);
}

void TF_FiltroGlobal2::DBEdit1Click(TObject*) {
  DBEdit1->SetReadOnly(DBComboBox2->Text() == "NULO");
}

void TF_FiltroGlobal2::DBEdit2Click(TObject*) {
  DBEdit2->SetReadOnly(DBComboBox2->Text() != "ENTRE");
}

// Drops the values the new operator does not use: going from ENTRE to IGUAL clears the second
// value, and choosing NULO clears both.
void TF_FiltroGlobal2::DBComboBox2Change(TObject*) {
  const std::string op = DBComboBox2->Text();
  if (op == "NULO") DBEdit1->Clear();
  if (op != "ENTRE") DBEdit2->Clear();
}

// MTable is left alone until the trial has passed. Cancelling, or failing the trial, returns with
// OK false and the list as it was.
void TF_FiltroGlobal2::Filtro(db::Query& MTable) {
  // Empties the saved parameter values on every way out, including an exception raised by an
  // unknown field or a bad date.
  struct Limpa {
    std::vector<Variant>& values;
    ~Limpa() { values.clear(); }
  } limpa{ParametersValues};

  DBComboBox1->SetItems(MTable.FieldNames());
  CampoDefault = MTable.FieldCount() > 0 ? MTable.Fields(0).FieldName() : std::string();
  ParametersValues.clear();
  for (int i = 0; i < MTable.ParamCount(); ++i) ParametersValues.push_back(MTable.Params()[i].Value());
  StringList trabalho = MTable.SQL();
  // The criteria query is not closed at the end, so rows from an earlier call are still there when
  // the same dialog is shown again.
  if (!Q_Criterio.Active()) Q_Criterio.Open();
  Q_Criterio.First();
  OK = false;

  if (ShowModal() != mrOk) return;
  // Posts the row still being edited; without this, the last value typed could be missing from the
  // loop below.
  Q_Criterio.CheckBrowseMode();

  Q_Criterio.First();
  const int where = UltimaLinhaCom(trabalho, kMarcaWhere);
  const int orderBy = UltimaLinhaCom(trabalho, kMarcaOrderBy);
  StringList cauda;
  if (orderBy >= 0) {
    while (trabalho.Count() > orderBy) {
      cauda.Add(trabalho[orderBy]);
      trabalho.Delete(orderBy);
    }
  }
  if (where >= 0)
    while (trabalho.Count() > where) trabalho.Delete(where);

  bool primeira = true;
  bool valido = true;
  for (; !Q_Criterio.Eof(); Q_Criterio.Next()) {
    const std::string conector = Trim(Texto(Q_Criterio, "CONECTOR"));
    const std::string campo = Trim(Texto(Q_Criterio, "CAMPO"));
    // An unknown or empty field raises the dataset's own error here.
    db::Field& field = MTable.FieldByName(campo);
    std::string condicao;
    try {
      condicao = OperadorEValor(field, Trim(Texto(Q_Criterio, "OPERADOR")), Texto(Q_Criterio, "VALOR1"),
                                Texto(Q_Criterio, "VALOR2"));
    } catch (const ListaVazia&) {
      valido = false;
      continue;
    }
    std::string sqlConector;
    // The first row's connector is ignored, since nothing precedes it. In later rows "OU" gives OR
    // and anything else gives AND.
    if (!primeira) sqlConector = conector == "OU" ? "OR" : "AND";
    if (primeira) {
      // The marker is written again with the clause so that the next call can find these criteria
      // and replace them instead of adding to them.
      trabalho.Add(kMarcaWhere);
      trabalho.Add("WHERE ");
    }
    // The name goes between double quotes, where a quote belonging to the name has to be doubled.
    std::string nome = StringReplace(campo, "\"", "\"\"");
    trabalho.Add(sqlConector + "  \"" + nome + "\" " + condicao);
    primeira = false;
  }

  if (valido) {
    QryTeste.Close();
    QryTeste.SQL() = trabalho;
    // With no criteria rows there is no WHERE yet, so the trial needs its own; otherwise the test
    // joins the conditions already written. The line goes only into QryTeste, not into trabalho.
    QryTeste.SQL().Add(primeira ? "WHERE 1 = 0" : "AND 1 = 0");
    try {
      ParametrosPorPosicao(QryTeste, ParametersValues);
      QryTeste.Open();
    } catch (...) {
      // The trial's own error is not shown: the user gets the one message.
      valido = false;
    }
    QryTeste.Close();
  }

  if (!valido) {
    MessageBox("Erro no Critério de Seleção!", "Erro", MB_ICONERROR | MB_OK);
    return;
  }
  // The ORDER BY lines return after the criteria. With no criteria rows the result is the base
  // statement plus this tail, which removes an earlier filter.
  trabalho.AddStrings(cauda);
  // Both are read before Close and the new SQL, because the recovery below needs the former text
  // and whether the list was open.
  const StringList anterior = MTable.SQL();
  const bool aberta = MTable.Active();
  MTable.Close();
  MTable.SQL() = trabalho;
  try {
    ParametrosPorPosicao(MTable, ParametersValues);
    MTable.Open();
  } catch (const std::exception&) {
    // Some refusals come only once rows are read (a LIKE pattern too long
    // for the database), past the trial: the same message, the list as it was.
    MTable.Close();
    MTable.SQL() = anterior;
    ParametrosPorPosicao(MTable, ParametersValues);
    // A list that was closed before the call stays closed after a refusal.
    if (aberta) MTable.Open();
    MessageBox("Erro no Critério de Seleção!", "Erro", MB_ICONERROR | MB_OK);
    return;
  }
  OK = true;
}

namespace {

// Owns the form from construction to destruction. The criteria query is opened at once, so callers
// can reach its rows through Q_Criterio before Filtro runs.
class FiltroGlobal2Dialog : public FiltroGlobalDialog {
public:
  explicit FiltroGlobal2Dialog(TF_EntryGrid5& owner) : form_(NewForm<TF_FiltroGlobal2>(&owner)) {
    form_->Q_Criterio.Open();
  }
  ~FiltroGlobal2Dialog() override { Free(form_); }
  db::Dataset& Q_Criterio() override { return form_->Q_Criterio; }
  void Filtro(db::Query& mainTable) override { form_->Filtro(mainTable); }
  bool OK() const override { return form_->OK; }

private:
  TF_FiltroGlobal2* form_;
};

}  // namespace

void RegistraFiltroGlobal2() {
  // The factory builds a new dialog on each call and hands its ownership to the caller.
  SetFiltroGlobalFactory([](TF_EntryGrid5& owner) -> std::unique_ptr<FiltroGlobalDialog> {
    return std::make_unique<FiltroGlobal2Dialog>(owner);
  });
}

}  // namespace orvex
