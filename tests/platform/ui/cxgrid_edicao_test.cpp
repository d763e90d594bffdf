// Editing in the grid suite's views: typed cells left with a validate that
// can refuse, values posted at once, Enter to the next cell, the button of a
// button edit on F3, the new-item row and appending, focus events, and the
// widths and two-line captions of bands.
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QTreeView>

#include "erp/erp_database.h"
#include "platform/base/format.h"
#include "platform/db/database.h"
#include "platform/ui/application.h"
#include "platform/ui/controls.h"
#include "platform/ui/cxgrid.h"
#include "platform/ui/dialogs.h"

namespace orvex::ui {
namespace {

struct GradeEdicao : ::testing::Test {
  std::shared_ptr<db::embedded::EmbeddedConnection> conn = erp::OpenErpDatabase();
  db::Database database{"DATA_BASE"};
  db::Query q{"Data_Base"};
  db::UpdateSQL upd;
  db::DataSource ds;
  ScriptedDialogs dialogs;
  ScopedDialogService scope{dialogs};
  TForm* form = nullptr;
  TcxGrid* grid = nullptr;
  TcxGridDBBandedTableView* view = nullptr;
  TcxGridColumn *numero = nullptr, *situacao = nullptr, *valor = nullptr, *chave = nullptr, *entrega = nullptr;
  std::vector<std::string> errors;
  std::vector<std::string> validados;  // texts the validate handler saw

  void SetUp() override {
    database.AdoptConnection(conn);
    Application().OnException = [this](TObject*, const std::exception& e) { errors.push_back(e.what()); };
    for (const char* sql : {
             "INSERT INTO ORVEX_VEN.PEDIDO (SEQUENCIAL_PEDIDO, NUMERO_PEDIDO, SITUACAO, VALOR) VALUES (11, 1001, 'A', 40)",
             "INSERT INTO ORVEX_VEN.PEDIDO (SEQUENCIAL_PEDIDO, NUMERO_PEDIDO, SITUACAO, VALOR) VALUES (12, 1002, 'C', 50)"})
      conn->ExecuteDirect(sql);
    q.SQL().Add("SELECT SEQUENCIAL_PEDIDO, NUMERO_PEDIDO, SITUACAO, VALOR, DATA_ENTREGA FROM ORVEX_VEN.PEDIDO "
                "ORDER BY NUMERO_PEDIDO");
    q.SetCachedUpdates(true);
    upd.ModifySQL().Add("/* em memória */");
    upd.InsertSQL().Add("/* em memória */");
    q.SetUpdateObject(&upd);
    ds.SetDataSet(&q);

    form = NewForm<TForm>(&Application());
    grid = Make<TcxGrid>(form, form, "grd");
    view = new TcxGridDBBandedTableView(form);
    view->SetDataSource(&ds);
    view->AddBand("Pedido");
    view->AddBand("Distribuição");
    numero = view->AddColumn("colNumero", "Nº", "NUMERO_PEDIDO");
    situacao = view->AddColumn("colSituacao", "Sit.", "SITUACAO");
    situacao->Kind = TcxEditKind::ButtonEdit;
    situacao->Editing = true;
    chave = view->AddColumn("colChave", "Chave", "SEQUENCIAL_PEDIDO");  // read-only
    valor = view->AddColumn("colValor", "Valor", "VALOR", 1);
    valor->Kind = TcxEditKind::Currency;
    valor->Properties.DecimalPlaces = 3;
    valor->Editing = true;
    // The rows' values may not pass 100 together, as the distribution's slots.
    valor->Properties.OnValidate = [this](TcxGridColumn*, Variant& texto, std::string& erro, bool& recusa) {
      validados.push_back(texto.AsString());
      double novo = StrToFloatDef(texto.AsString(), 0);
      double outros = 0;
      for (int r = 0; r < view->RecordCount(); ++r)
        if (r != view->FocusedRowIndex()) outros += view->Value(r, "VALOR").AsFloat();
      if (outros + novo > 100) {
        recusa = true;
        erro = "A soma passa de 100.";
      }
    };
    entrega = view->AddColumn("colEntrega", "Entrega", "DATA_ENTREGA", 1);
    entrega->Kind = TcxEditKind::Date;
    entrega->Editing = true;
    auto* lvl = new TcxGridLevel(form);
    lvl->SetGridView(view);
    grid->SetRootLevel(lvl);
    q.Open();
    form->Show();
  }
  void TearDown() override {
    Application().OnException = nullptr;
    Application().FreeForms();
    EXPECT_EQ(dialogs.Pending(), 0u);
    EXPECT_TRUE(errors.empty()) << errors.front();
  }
};

// Typed text, what reaches the field (or the refusal's text), as the user
// types it and leaves the cell.
TEST_F(GradeEdicao, ACurrencyCellIsValidatedOnLeavingAndPostedAtOnce) {
  struct Caso {
    const char* texto;
    const char* recusa;  // nullptr: accepted
    Variant guardado;
  };
  const Caso casos[] = {
      {"10,5", nullptr, Variant(10.5)},
      {"1,2345", nullptr, Variant(1.235)},       // 3 decimals, half away from zero
      {"50", nullptr, Variant(50.0)},            // with the other row's 50: exactly 100
      {"", nullptr, Variant::Null()},            // a cleared cell
      {"50,001", "A soma passa de 100.", Variant(40.0)},
      {"10.5", "Valor inválido", Variant(40.0)},  // not taken for 105
      {"abc", "Valor inválido", Variant(40.0)},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.texto);
    q.First();
    q.Edit();  // the row's value before each case
    q.FieldByName("VALOR").SetValue(Variant(40.0));
    q.Post();
    if (c.recusa) dialogs.Expect(c.recusa);
    validados.clear();
    EXPECT_EQ(view->TypeInCell(0, valor, c.texto), c.recusa == nullptr);
    EXPECT_EQ(validados, (std::vector<std::string>{c.texto}));
    Variant v = view->Value(0, "VALOR");
    if (c.guardado.IsNull()) EXPECT_TRUE(v.IsNull());
    else EXPECT_DOUBLE_EQ(v.AsFloat(), c.guardado.AsFloat());
    if (c.recusa) {
      EXPECT_EQ(view->ValidationErrorText(), c.recusa);
      // Left in edit state on the same cell for correction.
      EXPECT_EQ(q.State(), db::dsEdit);
      EXPECT_EQ(view->FocusedColumn(), valor);
      q.Cancel();
    } else {
      EXPECT_EQ(q.State(), db::dsBrowse);
      EXPECT_TRUE(q.UpdatesPending());
    }
  }
  EXPECT_EQ(view->DisplayText(1, valor), "50,000");
  q.FieldByName("VALOR").DisplayFormat = ",0.0";  // the field's format comes before the decimals
  EXPECT_EQ(view->DisplayText(1, valor), "50,0");
}

TEST_F(GradeEdicao, ARefusedEditHoldsTheFocusAndEscapeDropsIt) {
  std::vector<int> rows;
  view->OnFocusedRecordChanged = [&](TcxGridDBBandedTableView*, int, int to) { rows.push_back(to); };
  ASSERT_TRUE(view->SetFocusedColumn(valor));
  view->SetEditText("70");
  EXPECT_EQ(view->DisplayText(0, valor), "70");  // the editor's text, not yet the record's
  EXPECT_DOUBLE_EQ(q.FieldByName("VALOR").AsFloat(), 40);
  dialogs.Expect("A soma passa de 100.");
  view->SetFocusedRowIndex(1);
  EXPECT_EQ(view->FocusedRowIndex(), 0);
  view->SetEditText("80");
  dialogs.Expect("A soma passa de 100.");
  EXPECT_FALSE(view->SetFocusedColumn(entrega));
  EXPECT_EQ(view->FocusedColumn(), valor);
  view->SetEditText("90");
  uint16_t esc = VK_ESCAPE;
  view->KeyDown(esc, 0);  // drops the text
  EXPECT_FALSE(view->IsEditing());
  view->KeyDown(esc = VK_ESCAPE, 0);  // cancels the edit of the record
  EXPECT_EQ(q.State(), db::dsBrowse);
  view->SetFocusedRowIndex(1);
  EXPECT_EQ(rows, (std::vector<int>{1}));
  EXPECT_DOUBLE_EQ(view->Value(0, "VALOR").AsFloat(), 40);
}

// Typed through the grid's widget: keys, Enter to the next editable cell
// (past the read-only one), the focused-column event once per change.
TEST_F(GradeEdicao, EnterMovesToTheNextEditableCellAndStaysOnTheLast) {
  view->GoToNextCellOnEnter = true;
  std::vector<std::string> foco;
  view->OnFocusedItemChanged = [&](TcxGridDBBandedTableView*, TcxGridColumn* de, TcxGridColumn* para) {
    foco.push_back((de ? de->Name : "-") + ">" + para->Name);
  };
  ASSERT_TRUE(view->SetFocusedColumn(situacao));
  ASSERT_TRUE(view->SetFocusedColumn(situacao));  // no change, no event
  SendKey(grid, VK_RETURN);
  EXPECT_EQ(view->FocusedColumn(), valor);
  SendText(grid, "12,5");
  SendKey(grid, VK_BACK);
  SendText(grid, "7");
  SendKey(grid, VK_RETURN);
  EXPECT_DOUBLE_EQ(q.FieldByName("VALOR").AsFloat(), 12.7);
  EXPECT_EQ(q.State(), db::dsBrowse);
  EXPECT_EQ(view->FocusedColumn(), entrega);
  SendText(grid, "16/03/2026");
  SendKey(grid, VK_RETURN);
  EXPECT_EQ(FormatDateTime("dd/mm/yyyy", q.FieldByName("DATA_ENTREGA").AsDateTime()), "16/03/2026");
  EXPECT_EQ(view->DisplayText(0, entrega), "16/03/2026");
  EXPECT_EQ(view->FocusedColumn(), entrega);  // the last one: no cycling
  dialogs.Expect("Valor inválido");
  SendText(grid, "31/02/2026");
  SendKey(grid, VK_RETURN);
  q.Cancel();
  EXPECT_EQ(foco, (std::vector<std::string>{"->colSituacao", "colSituacao>colValor", "colValor>colEntrega"}));
  // A refused cell is not left by Enter either.
  ASSERT_TRUE(view->SetFocusedColumn(valor));
  SendText(grid, "99");
  dialogs.Expect("A soma passa de 100.");
  SendKey(grid, VK_RETURN);
  EXPECT_EQ(view->FocusedColumn(), valor);
  q.Cancel();
}

// A form that previews keys hears each key released in the grid once.
TEST_F(GradeEdicao, TheFormHearsAKeyReleasedInTheGridOnce) {
  form->KeyPreview = true;
  std::vector<uint16_t> soltas;
  form->OnKeyUp = [&](TObject*, uint16_t& key, TShiftState) { soltas.push_back(key); };
  SendKey(grid, VK_RETURN);
  SendKey(grid, VK_F3);
  EXPECT_EQ(soltas, (std::vector<uint16_t>{VK_RETURN, VK_F3}));
}

TEST_F(GradeEdicao, F3OnAButtonEditColumnClicksItsButton) {
  int cliques = 0;
  situacao->Properties.OnButtonClick = [&](TObject* sender) {
    EXPECT_EQ(sender, view);
    ++cliques;
  };
  ASSERT_TRUE(view->SetFocusedColumn(valor));
  SendKey(grid, VK_F3);
  EXPECT_EQ(cliques, 0);
  ASSERT_TRUE(view->SetFocusedColumn(situacao));
  SendText(grid, "X");
  SendKey(grid, VK_F3);
  EXPECT_EQ(cliques, 1);
  EXPECT_FALSE(view->IsEditing());  // what was typed gives way to the search
  EXPECT_EQ(view->Value(0, "SITUACAO").AsString(), "A");
  // The view's own key handler comes first and may keep the key.
  view->OnKeyDown = [](TObject*, uint16_t& key, TShiftState) {
    if (key == VK_F3) key = 0;
  };
  SendKey(grid, VK_F3);
  EXPECT_EQ(cliques, 1);
  q.Cancel();
}

TEST_F(GradeEdicao, TheNewItemRowAndDownOnTheLastRowAppend) {
  int inseridos = 0;
  q.AfterInsert = [&](db::Dataset& d) {
    ++inseridos;
    d.FieldByName("SITUACAO").SetValue(Variant("N"));
  };
  view->NewItemRow.Visible = true;
  view->NewItemRow.InfoText = "Clique aqui para incluir um novo registro";
  grid->Refresh();
  EXPECT_EQ(grid->Tree()->model()->rowCount({}), 3);
  EXPECT_EQ(grid->Tree()->model()->index(0, 0, {}).data().toString().toStdString(),
            "Clique aqui para incluir um novo registro");
  view->FocusNewItemRow();
  ASSERT_TRUE(view->NewItemRowFocused());
  EXPECT_TRUE(view->TypeInCell(-1, valor, "5"));
  EXPECT_EQ(inseridos, 1);
  EXPECT_FALSE(view->NewItemRowFocused());
  ASSERT_EQ(view->RecordCount(), 3);
  EXPECT_EQ(view->FocusedRowIndex(), 2);
  EXPECT_EQ(view->Value(2, "SITUACAO").AsString(), "N");
  EXPECT_DOUBLE_EQ(view->Value(2, "VALOR").AsFloat(), 5);
  EXPECT_EQ(q.State(), db::dsBrowse);

  // Down on the last row appends only when appending is allowed.
  SendKey(grid, VK_DOWN);
  EXPECT_EQ(inseridos, 1);
  view->OptionsDataAppending = true;
  SendKey(grid, VK_DOWN);
  EXPECT_EQ(inseridos, 2);
  EXPECT_EQ(q.State(), db::dsInsert);
  SendKey(grid, VK_ESCAPE);
  EXPECT_EQ(view->RecordCount(), 3);
  // Up from the first row reaches the new-item row; Down leaves it again.
  view->SetFocusedRowIndex(0);
  SendKey(grid, VK_UP);
  EXPECT_TRUE(view->NewItemRowFocused());
  SendKey(grid, VK_DOWN);
  EXPECT_FALSE(view->NewItemRowFocused());
  EXPECT_EQ(view->FocusedRowIndex(), 0);
}

TEST_F(GradeEdicao, BandsOfSetWidthShareItAndCaptionsBreakOnCarriageReturn) {
  valor->Caption = "1234\rMERCADO CENT";
  entrega->Caption = "5678\r\nATACADO";
  valor->Width = entrega->Width = 100;
  valor->MinWidth = 100;
  EXPECT_EQ(view->HeaderText(valor), "1234\nMERCADO CENT");
  EXPECT_EQ(view->HeaderText(entrega), "5678\nATACADO");
  EXPECT_EQ(view->BandWidth(1), 200);  // no width set: its columns
  view->Bands(0)->Width = 531;
  view->Bands(1)->Width = 160;
  EXPECT_EQ(view->BandWidth(0), 531);
  EXPECT_EQ(view->ShownWidth(valor), 100);  // auto width on: the column's own
  view->OptionsViewColumnAutoWidth = false;
  EXPECT_EQ(view->ShownWidth(entrega), 80);
  EXPECT_EQ(view->ShownWidth(valor), 100);  // not below its minimum
  grid->Refresh();
  QTreeView* t = grid->Tree();
  // The band's caption stands once above its columns, not in each title.
  EXPECT_EQ(t->model()->headerData(3, Qt::Horizontal).toString().toStdString(), "1234\nMERCADO CENT");
  EXPECT_EQ(t->columnWidth(4), 80);
}

}  // namespace
}  // namespace orvex::ui
