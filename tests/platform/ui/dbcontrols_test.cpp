// Data-aware controls and the grid over a dataset of the embedded database.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QHeaderView>
#include <QPointer>
#include <QTableView>

#include "erp/erp_database.h"
#include "platform/base/exception.h"
#include "platform/base/format.h"
#include "platform/db/database.h"
#include "platform/db/datasource.h"
#include "platform/db/memory_dataset.h"
#include "platform/ui/application.h"
#include "platform/ui/controls.h"
#include "platform/ui/cxdbcheckbox.h"
#include "platform/ui/dbcontrols.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/dialogs_qt.h"
#include "platform/ui/form.h"
#include "tests/support/rows.h"

namespace orvex::ui {
namespace {

struct DbControlsTest : ::testing::Test {
  ScriptedModals modals;
  ScopedModalRunner modalScope{modals};
  std::shared_ptr<db::embedded::EmbeddedConnection> conn = erp::OpenErpDatabase();
  db::Database database{"DATA_BASE"};
  db::Query q{"Data_Base"};
  db::UpdateSQL upd;
  db::DataSource ds;
  TForm* form = nullptr;
  void SetUp() override {
    database.AdoptConnection(conn);
    ::orvex::testing::Entidade(1).Set("NOME", "Um").Insert(*conn);
    ::orvex::testing::Entidade(2).Set("NOME", "Dois").Set("ATIVA", 0).Insert(*conn);
    q.SQL().Add("SELECT ID_ENTIDADE, CODIGO_ENTIDADE, NOME, ATIVA FROM ORVEX_VEN.ENTIDADE ORDER BY ID_ENTIDADE");
    q.SetCachedUpdates(true);
    upd.ModifySQL().Add("/* em memória */");
    q.SetUpdateObject(&upd);
    q.Open();
    ds.SetDataSet(&q);
    form = NewForm<TForm>(&Application());
    form->SetName("F_Dados");
  }
  void TearDown() override { Application().FreeForms(); }
};

TEST_F(DbControlsTest, EditShowsTheFieldTypingEditsAndLeavingWritesIt) {
  auto* nome = Make<TDBEdit>(form, form, "DBEdit1");
  nome->SetDataSource(&ds);
  nome->SetDataField("NOME");
  auto* other = Make<TEdit>(form, form, "Edit1");
  EXPECT_EQ(nome->Text(), "Um");
  q.Next();
  EXPECT_EQ(nome->Text(), "Dois");
  modals.Expect("F_Dados", [&](TForm&) {
    nome->SetFocus();
    nome->SetSelStart(4);
    SendText(nome, "s");
    EXPECT_EQ(q.State(), db::dsEdit);
    EXPECT_EQ(q.FieldByName("NOME").AsString(), "Dois");  // not yet written
    other->SetFocus();
    EXPECT_EQ(q.FieldByName("NOME").AsString(), "Doiss");
    // Esc gives the field's value back.
    nome->SetFocus();
    SendText(nome, "x");
    SendKey(nome, VK_ESCAPE);
    EXPECT_EQ(nome->Text(), "Doiss");
    return mrOk;
  });
  form->ShowModal();
  // A read-only field refuses typing with a beep.
  q.Cancel();
  q.FieldByName("NOME").ReadOnly = true;
  int beeps = BeepCount();
  SendText(nome, "z");
  EXPECT_EQ(BeepCount(), beeps + 1);
  EXPECT_EQ(nome->Text(), "Dois");
}

// As the platform's edits: the field's display text while the edit is not
// focused, its editable text while it is; what is typed is kept as typed.
TEST_F(DbControlsTest, EditShowsTheDisplayFormatUnlessFocused) {
  ::orvex::testing::Pedido(1).Set("VALOR_FRETE", 12.5).Insert(*conn);
  db::Query p{"Data_Base"};
  p.SQL().Add("SELECT SEQUENCIAL_PEDIDO, VALOR_FRETE FROM ORVEX_VEN.PEDIDO");
  p.SetCachedUpdates(true);
  db::UpdateSQL updPedido;
  updPedido.ModifySQL().Add("/* em memória */");
  p.SetUpdateObject(&updPedido);
  p.Open();
  p.FieldByName("VALOR_FRETE").DisplayFormat = ",0.00";
  db::DataSource dsPedido(&p);
  auto* frete = Make<TDBEdit>(form, form, "dbValorFrete");
  frete->SetDataSource(&dsPedido);
  frete->SetDataField("VALOR_FRETE");
  auto* other = Make<TEdit>(form, form, "Edit1");
  EXPECT_EQ(frete->Text(), "12,50");
  modals.Expect("F_Dados", [&](TForm&) {
    other->SetFocus();
    EXPECT_EQ(frete->Text(), "12,50");
    frete->SetFocus();
    EXPECT_EQ(frete->Text(), "12,5");
    frete->SelectAll();
    SendText(frete, "1234,5");
    EXPECT_EQ(frete->Text(), "1234,5");
    other->SetFocus();
    EXPECT_EQ(p.FieldByName("VALOR_FRETE").AsFloat(), 1234.5);
    EXPECT_EQ(frete->Text(), "1.234,50");
    return mrOk;
  });
  form->ShowModal();
  frete->SetDataSource(nullptr);
}

TEST_F(DbControlsTest, CheckBoxAndLookupComboWriteTheirFields) {
  auto* ativa = Make<TDBCheckBox>(form, form, "DBCheckBox1");
  ativa->ValueChecked = "1;S";
  ativa->ValueUnchecked = "0;N";
  ativa->SetDataSource(&ds);
  ativa->SetDataField("ATIVA");
  EXPECT_EQ(ativa->State(), TCheckBoxState::cbChecked);
  q.Next();
  EXPECT_EQ(ativa->State(), TCheckBoxState::cbUnchecked);
  q.Edit();
  ativa->SetChecked(true);
  q.Post();  // the post takes what the box holds
  EXPECT_EQ(q.FieldByName("ATIVA").AsString(), "1");

  db::Query list("Data_Base");
  list.SQL().Add("SELECT 10 COD, 'Dez' DESCR FROM DUAL UNION ALL SELECT 20, 'Vinte' FROM DUAL");
  list.Open();
  db::DataSource listSource(&list);
  auto* combo = Make<TDBLookupComboBox>(form, form, "DBLookupComboBox1");
  combo->KeyField = "COD";
  combo->ListField = "DESCR";
  combo->SetListSource(&listSource);
  combo->SetDataSource(&ds);
  combo->SetDataField("ATIVA");
  EXPECT_EQ(combo->ListItems().size(), 2u);
  EXPECT_EQ(combo->Text(), "");  // 1 is not a key of the list
  combo->SetKeyValue(Variant(20));
  EXPECT_EQ(q.State(), db::dsEdit);
  EXPECT_EQ(q.FieldByName("ATIVA").AsInteger(), 20);
  EXPECT_EQ(combo->Text(), "Vinte");
  EXPECT_EQ(list.RecNo(), 1);  // the list's cursor is where it was
  combo->SetDataSource(nullptr);
  combo->SetListSource(nullptr);
}

TEST_F(DbControlsTest, GridSuiteCheckBoxWritesOneOrZeroAtOnceAndTellsEveryChange) {
  auto* cobrar = Make<TcxDBCheckBox>(form, form, "chkCobrarFrete");
  int mudancas = 0;
  cobrar->OnPropertiesChange = [&](TObject*) { ++mudancas; };
  cobrar->SetDataSource(&ds);
  cobrar->SetDataField("ATIVA");
  q.Next();  // ATIVA 0
  EXPECT_FALSE(cobrar->Checked());
  q.Edit();
  q.FieldByName("ATIVA").Clear();
  EXPECT_EQ(cobrar->State(), TCheckBoxState::cbUnchecked);  // Null shows unticked, not grey
  q.FieldByName("ATIVA").SetValue(Variant(1));
  EXPECT_TRUE(cobrar->Checked());
  EXPECT_EQ(mudancas, 0);  // showing the field is no change
  q.Cancel();
  static_cast<QAbstractButton*>(cobrar->Widget())->click();  // the user's click: edit, written at once
  EXPECT_EQ(q.State(), db::dsEdit);
  EXPECT_EQ(q.FieldByName("ATIVA").AsString(), "1");
  EXPECT_EQ(mudancas, 1);
  cobrar->SetChecked(false);  // by code, the same
  EXPECT_EQ(q.FieldByName("ATIVA").AsString(), "0");
  EXPECT_EQ(mudancas, 2);
  q.Cancel();
  cobrar->SetDataSource(nullptr);
}

TEST_F(DbControlsTest, GridShowsEveryRowAndFollowsTheCurrentRecord) {
  auto* grid = Make<TDBGrid>(form, form, "DBGrid1");
  grid->SetDataSource(&ds);
  ASSERT_EQ(grid->FieldCount(), 4);  // one column per field
  EXPECT_EQ(grid->RowCount(), 2);
  EXPECT_EQ(grid->CellText(0, 2), "Um");
  EXPECT_EQ(grid->CellText(1, 2), "Dois");
  EXPECT_EQ(grid->Table()->model()->headerData(2, Qt::Horizontal).toString().toStdString(), "NOME");
  // Colours from the draw handler.
  grid->OnDrawColumnCell = [&](TObject*, const TRect&, int dataCol, TColumn*, TGridDrawState state) {
    if (dataCol == 2 && (state & gdSelected)) grid->Canvas().Font.Color = clRed;
  };
  EXPECT_EQ(grid->CellStyle(0, 2).Font.Color, clRed);
  EXPECT_NE(grid->CellStyle(1, 2).Font.Color, clRed);
  // A click on a row moves the dataset, with its scroll events.
  int scrolls = 0;
  q.AfterScroll = [&](db::Dataset&) { ++scrolls; };
  grid->Table()->setCurrentIndex(grid->Table()->model()->index(1, 3));
  EXPECT_EQ(q.RecNo(), 2);
  EXPECT_EQ(grid->SelectedIndex(), 3);
  EXPECT_EQ(grid->SelectedField()->FieldName(), "ATIVA");
  EXPECT_EQ(scrolls, 1);
  // Painting the other rows moves nothing.
  EXPECT_EQ(grid->CellText(0, 1), "C1");
  EXPECT_EQ(scrolls, 1);
  // A draw handler reads the fields of the row it paints.
  grid->OnDrawColumnCell = [&](TObject*, const TRect&, int, TColumn*, TGridDrawState) {
    if (q.FieldByName("NOME").AsString() == "Um") grid->Canvas().BrushColor = clYellow;
  };
  EXPECT_EQ(grid->CellStyle(0, 0).BrushColor, clYellow);
  EXPECT_NE(grid->CellStyle(1, 0).BrushColor, clYellow);
  EXPECT_EQ(q.RecNo(), 2);
  EXPECT_EQ(q.FieldByName("NOME").AsString(), "Dois");
  EXPECT_EQ(scrolls, 1);
  grid->SetDataSource(nullptr);
  // The grid takes its model with it (the view does not own one).
  QPointer<QAbstractItemModel> model = grid->Table()->model();
  ASSERT_FALSE(model.isNull());
  delete grid;
  EXPECT_TRUE(model.isNull());
}

// Without columns of its own the grid shows every field under its display
// label (its name when it has none), as wide as the field's display width
// and its title; a width the form sets stays.
TEST_F(DbControlsTest, GridWithoutColumnsTitlesAndSizesTheFieldsByTheirDisplayLabelAndWidth) {
  q.FieldByName("CODIGO_ENTIDADE").DisplayLabel = "Código da Entidade no Cadastro";
  q.FieldByName("NOME").DisplayLabel = "Nome";
  q.FieldByName("NOME").DisplayWidth = 30;
  auto* grid = Make<TDBGrid>(form, form, "DBGrid1");
  grid->SetDataSource(&ds);
  QTableView* t = grid->Table();
  auto title = [&](int c) { return t->model()->headerData(c, Qt::Horizontal).toString().toStdString(); };
  EXPECT_EQ(title(0), "ID_ENTIDADE");
  EXPECT_EQ(title(1), "Código da Entidade no Cadastro");
  EXPECT_EQ(title(2), "Nome");
  const QFontMetrics fm(t->font());
  const int digit = fm.horizontalAdvance('0');
  EXPECT_GE(t->columnWidth(2), 30 * digit);
  EXPECT_LT(t->columnWidth(2), 32 * digit);
  EXPECT_GE(t->columnWidth(1), QFontMetrics(t->horizontalHeader()->font())
                                   .horizontalAdvance("Código da Entidade no Cadastro"));
  // A width the form gives a column is kept when the grid shows the rows again.
  grid->Columns(2)->Width = 50;
  q.FieldByName("NOME").DisplayWidth = 5;
  q.Close();
  q.Open();
  EXPECT_EQ(grid->Table()->columnWidth(2), 50);
}

// The notices of one user action come to one model reset when the event
// loop turns; the grid's own answers and a look at the table are current
// before.
TEST_F(DbControlsTest, GridResetsItsRowsOncePerActionAndAnswersFromTheDataset) {
  auto* grid = Make<TDBGrid>(form, form, "DBGrid1");
  grid->SetDataSource(&ds);
  QAbstractItemModel* model = grid->Table()->model();
  int resets = 0;
  QObject::connect(model, &QAbstractItemModel::modelReset, [&] { ++resets; });
  Application().ProcessMessages();
  resets = 0;
  Application().Dispatch(form, [&] {
    q.Close();
    q.Open();
    q.Edit();
    q.FieldByName("NOME").SetAsString("Uno");
    q.Post();
    q.Next();
    EXPECT_EQ(grid->CellText(0, 2), "Uno");
    EXPECT_EQ(grid->RowCount(), 2);
  });
  Application().ProcessMessages();
  EXPECT_EQ(resets, 1);
  Application().Dispatch(form, [&] {
    q.First();
    EXPECT_EQ(grid->Table()->currentIndex().row(), 0);
    EXPECT_EQ(resets, 2);
  });
  Application().ProcessMessages();
  EXPECT_EQ(resets, 2);
}

// A grid on a page the clerk has not opened gives its table no rows yet;
// the page shown, the table has every row, the fields' titles and the
// current record, as a grid shown from the start.
TEST_F(DbControlsTest, GridOnAnUnopenedPageFillsItsTableWhenThePageIsShown) {
  form->SetBounds(0, 0, 400, 300);
  auto* pc = Make<TPageControl>(form, form, "PageControl1");
  pc->SetBounds(0, 0, 400, 300);
  auto* p1 = Make<TTabSheet>(form, pc, "TabSheet1");
  auto* p2 = Make<TTabSheet>(form, pc, "TabSheet2");
  auto* grid = Make<TDBGrid>(form, p2, "DBGrid1");
  grid->SetDataSource(&ds);
  q.Next();
  form->Show();
  form->Widget()->show();  // as on a display (off screen the form's window stays unmapped)
  Application().ProcessMessages();
  ASSERT_EQ(pc->ActivePage(), p1);
  auto* t = static_cast<QTableView*>(grid->Widget());
  EXPECT_FALSE(t->isVisible());
  EXPECT_EQ(t->model(), nullptr);
  EXPECT_EQ(grid->RowCount(), 2);  // the grid's own answers read the dataset meanwhile
  pc->SetActivePage(p2);
  Application().ProcessMessages();
  ASSERT_TRUE(t->isVisible());
  ASSERT_NE(t->model(), nullptr);
  EXPECT_EQ(t->model()->rowCount(), 2);
  EXPECT_EQ(t->model()->headerData(2, Qt::Horizontal).toString().toStdString(), "NOME");
  EXPECT_EQ(t->currentIndex().row(), 1);
  // The user's click on the shown table moves the dataset.
  t->setCurrentIndex(t->model()->index(0, 2));
  EXPECT_EQ(q.RecNo(), 1);
  // Reopened while its page is away, it shows the rows again when it comes back.
  pc->SetActivePage(p1);
  q.Close();
  q.SQL().SetText("SELECT ID_ENTIDADE, NOME FROM ORVEX_VEN.ENTIDADE WHERE ID_ENTIDADE = 2");
  q.Open();
  Application().ProcessMessages();
  pc->SetActivePage(p2);
  Application().ProcessMessages();
  EXPECT_EQ(t->model()->rowCount(), 1);
  EXPECT_EQ(t->model()->columnCount(), 2);
  EXPECT_EQ(t->model()->data(t->model()->index(0, 1)).toString().toStdString(), "Dois");
}

// A search window's results: no SQL behind the grid.
TEST_F(DbControlsTest, RadioGroupShowsItsFieldWithoutAClickAndTheUsersClickWritesIt) {
  auto* grupo = Make<TDBRadioGroup>(form, form, "DBRadioGroup1");
  grupo->SetItems({"Ativa", "Inativa"});
  grupo->Values = {"1", "0"};
  int cliques = 0;
  grupo->OnClick = [&](TObject*) {
    ++cliques;
    EXPECT_EQ(q.FieldByName("ATIVA").AsString(), "1");  // written before the handler runs
  };
  grupo->SetDataSource(&ds);
  grupo->SetDataField("ATIVA");
  EXPECT_EQ(grupo->ItemIndex(), 0);
  q.Next();
  EXPECT_EQ(grupo->ItemIndex(), 1);
  EXPECT_EQ(cliques, 0);  // showing the field is no click
  auto botoes = grupo->Widget()->findChildren<QAbstractButton*>();
  ASSERT_EQ(botoes.size(), 2);
  botoes[0]->click();
  EXPECT_EQ(q.State(), db::dsEdit);
  EXPECT_EQ(grupo->ItemIndex(), 0);
  EXPECT_EQ(cliques, 1);
  q.FieldByName("ATIVA").SetValue(Variant(7));  // a value of no item
  EXPECT_EQ(grupo->ItemIndex(), -1);
  q.Cancel();
  // A dataset that cannot be edited keeps the field's item.
  q.FieldByName("ATIVA").ReadOnly = true;
  botoes[0]->click();
  EXPECT_EQ(grupo->ItemIndex(), 1);
  EXPECT_EQ(cliques, 1);
}

TEST_F(DbControlsTest, DateEditShowsTheDayAndWritesBlankAsNullAndRefusesANonDate) {
  db::Query datas("Data_Base");
  datas.SQL().Add("SELECT ID_ENTIDADE, TO_DATE('16/03/2026', 'DD/MM/YYYY') DATA FROM ORVEX_VEN.ENTIDADE");
  datas.SetCachedUpdates(true);
  db::UpdateSQL nada;
  nada.ModifySQL().Add("/* em memória */");
  datas.SetUpdateObject(&nada);
  datas.Open();
  db::DataSource fonte(&datas);
  auto* data = Make<TDBDateEdit>(form, form, "DBDateEdit1");
  data->SetDataSource(&fonte);
  data->SetDataField("DATA");
  EXPECT_EQ(data->Text(), "16/03/2026");
  struct Caso {
    const char* texto;
    const char* erro;
    const char* fica;  // the field afterwards, "" for null
  } casos[] = {
      {"01/04/2026", nullptr, "01/04/2026"},
      {"31/02/2026", "'31/02/2026' não é uma data válida", "01/04/2026"},
      {"  /  /    ", nullptr, ""},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.texto);
    if (datas.State() != db::dsEdit) datas.Edit();
    data->SetText(c.texto);  // as typed
    if (c.erro) {
      try {
        data->DataLink().UpdateRecord();
        ADD_FAILURE() << "accepted";
      } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), c.erro);
      }
    } else {
      data->DataLink().UpdateRecord();
    }
    db::Field& f = datas.FieldByName("DATA");
    EXPECT_EQ(f.IsNull() ? std::string() : FormatDateTime("dd/mm/yyyy", f.AsDateTime()), c.fica);
  }
  data->SetDataSource(nullptr);
}

TEST(MemoryDatasetGrid, ShowsTheAppendedRecordsAndFollowsFilterAndPosition) {
  db::MemoryDataset ceps;
  ceps.AddFieldDef("CEP", db::FieldType::String, 9);
  ceps.AddFieldDef("CIDADE", db::FieldType::String, 40);
  ceps.AddFieldDef("UF", db::FieldType::String, 2);
  ceps.CreateDataSet();
  ceps.AppendRecord({"01001-000", "São Paulo", "SP"});
  ceps.AppendRecord({"20010-000", "Rio de Janeiro", "RJ"});
  db::DataSource ds(&ceps);
  TForm* form = NewForm<TForm>(&Application());
  auto* grid = Make<TDBGrid>(form, form, "DBGrid1");
  grid->SetDataSource(&ds);
  ASSERT_EQ(grid->FieldCount(), 3);
  EXPECT_EQ(grid->RowCount(), 2);
  EXPECT_EQ(grid->CellText(1, 1), "Rio de Janeiro");
  ceps.AppendRecord({"13010-000", "Campinas", "SP"});
  EXPECT_EQ(grid->RowCount(), 3);
  EXPECT_EQ(grid->CellText(2, 0), "13010-000");
  ceps.SetFilter("UF = 'SP'");
  ceps.SetFiltered(true);
  EXPECT_EQ(grid->RowCount(), 2);
  EXPECT_EQ(grid->CellText(1, 1), "Campinas");
  grid->Table()->setCurrentIndex(grid->Table()->model()->index(1, 2));
  EXPECT_EQ(ceps.FieldByName("CEP").AsString(), "13010-000");
  EXPECT_EQ(ceps.RecNo(), 2);
  grid->SetDataSource(nullptr);
  Application().FreeForms();
}

TEST(QtDialogs, RefuseToWaitOffscreenAndNameTheirCaptions) {
  EnsureQtApplication();
  QtDialogService qt;
  DialogRequest r;
  r.text = "Arquivo já existe. Deseja substituí-lo?";
  EXPECT_THROW(qt.Show(r), Exception);
  EXPECT_STREQ(MessageDlgCaption(MsgDlgType::Confirmation), "Confirmação");
  EXPECT_STREQ(MessageDlgCaption(MsgDlgType::Warning), "Advertência");
}

}  // namespace
}  // namespace orvex::ui
