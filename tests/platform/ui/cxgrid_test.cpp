// The grid suite's views over datasets of the embedded database: bands,
// display formats, footers, the view filter, drawing, focus, in-place
// editing and detail rows per master row.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFont>
#include <QHeaderView>
#include <QImage>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTreeView>

#include "erp/erp_database.h"
#include "platform/base/format.h"
#include "platform/db/database.h"
#include "platform/ui/application.h"
#include "platform/ui/controls.h"
#include "platform/ui/cxgrid.h"
#include "platform/ui/qt_util.h"

namespace orvex::ui {
namespace {

struct CxGridTest : ::testing::Test {
  std::shared_ptr<db::embedded::EmbeddedConnection> conn = erp::OpenErpDatabase();
  db::Database database{"DATA_BASE"};
  db::Query pedidos{"Data_Base"}, itens{"Data_Base"};
  db::UpdateSQL upd;
  db::DataSource dsPedidos, dsItens;
  TForm* form = nullptr;
  TcxGrid* grid = nullptr;
  TcxGridLevel *lvl = nullptr, *lvlItens = nullptr;
  TcxGridDBBandedTableView *view = nullptr, *viewItens = nullptr;
  std::vector<std::string> errors;

  void SetUp() override {
    database.AdoptConnection(conn);
    Application().OnException = [this](TObject*, const std::exception& e) { errors.push_back(e.what()); };
    // Three orders; 11 has two items, 12 one, 13 none.
    for (const char* sql : {
             "INSERT INTO ORVEX_VEN.PEDIDO (SEQUENCIAL_PEDIDO, NUMERO_PEDIDO, SITUACAO, VALOR, DATA_ENTREGA) "
             "VALUES (11, 1001, 'A', 1234.5, TO_DATE('16/03/2026', 'DD/MM/YYYY'))",
             "INSERT INTO ORVEX_VEN.PEDIDO (SEQUENCIAL_PEDIDO, NUMERO_PEDIDO, SITUACAO, VALOR) VALUES (12, 1002, 'C', -20)",
             "INSERT INTO ORVEX_VEN.PEDIDO (SEQUENCIAL_PEDIDO, NUMERO_PEDIDO, SITUACAO, VALOR) VALUES (13, 1003, 'A', 0.125)",
             "INSERT INTO ORVEX_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO, QUANTIDADE) VALUES (1, 11, 5, 10)",
             "INSERT INTO ORVEX_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO, QUANTIDADE) VALUES (2, 11, 6, 2.5)",
             "INSERT INTO ORVEX_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO, QUANTIDADE) VALUES (3, 12, 7, 1)"})
      conn->ExecuteDirect(sql);
    pedidos.SQL().Add("SELECT SEQUENCIAL_PEDIDO, NUMERO_PEDIDO, SITUACAO, VALOR, DATA_ENTREGA, 0 SELECIONA, 1 QTD "
                      "FROM ORVEX_VEN.PEDIDO ORDER BY NUMERO_PEDIDO");
    pedidos.SetCachedUpdates(true);
    upd.ModifySQL().Add("/* em memória */");
    pedidos.SetUpdateObject(&upd);
    itens.SQL().Add("SELECT SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PRODUTO, QUANTIDADE FROM ORVEX_VEN.ITEM_PEDIDO "
                    "WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO ORDER BY SEQUENCIAL_ITEM_PEDIDO");
    dsPedidos.SetDataSet(&pedidos);
    dsItens.SetDataSet(&itens);

    form = NewForm<TForm>(&Application());
    grid = Make<TcxGrid>(form, form, "grd");
    view = new TcxGridDBBandedTableView(form);
    view->SetDataSource(&dsPedidos);
    view->KeyFieldNames = "SEQUENCIAL_PEDIDO";
    view->AddBand("Pedido");                                // 0
    view->AddBand("", TcxBandFixedKind::fkLeft);            // 1
    view->AddBand("oculta", TcxBandFixedKind::fkNone, false);  // 2
    view->AddBand("", TcxBandFixedKind::fkRight);           // 3
    view->AddColumn("colValor", "Valor", "VALOR", 0)->DisplayFormat = ",0.00;(,0.00)";
    view->AddColumn("colEntrega", "Entrega", "DATA_ENTREGA", 0)->DisplayFormat = "dd/mm/yyyy";
    view->AddColumn("colNumero", "Nº", "NUMERO_PEDIDO", 1);
    view->AddColumn("colSituacao", "Sit.", "SITUACAO", 1);
    view->AddColumn("colChave", "Chave", "SEQUENCIAL_PEDIDO", 2);
    TcxGridColumn* sel = view->AddColumn("colSel", "Imprime", "SELECIONA", 3);
    sel->Kind = TcxEditKind::CheckBox;
    sel->Editing = true;
    viewItens = new TcxGridDBBandedTableView(form);
    viewItens->SetDataSource(&dsItens);
    viewItens->DetailKeyFieldNames = "SEQUENCIAL_PEDIDO";
    viewItens->MasterKeyFieldNames = "SEQUENCIAL_PEDIDO";
    viewItens->AddColumn("colProduto", "Produto", "SEQUENCIAL_PRODUTO");
    viewItens->AddColumn("colQtde", "Qtde", "QUANTIDADE")->DisplayFormat = ",0.000";
    lvl = new TcxGridLevel(form);
    lvl->SetGridView(view);
    lvlItens = new TcxGridLevel(form);
    lvlItens->SetGridView(viewItens);
    lvl->Add(lvlItens);
    grid->SetRootLevel(lvl);
    pedidos.Open();
  }
  void TearDown() override {
    Application().OnException = nullptr;
    Application().FreeForms();
    EXPECT_TRUE(errors.empty()) << errors.front();
  }
  std::vector<std::string> Column(const std::string& name) {
    std::vector<std::string> out;
    for (int r = 0; r < view->RecordCount(); ++r) out.push_back(view->DisplayText(r, view->ColumnByName(name)));
    return out;
  }
};

// Dark pixels (text) in a rectangle of a picture.
int Ink(const QImage& image, QRect r) {
  int n = 0;
  r = r.intersected(image.rect());
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x)
      if (QColor(image.pixel(x, y)).lightness() < 110) ++n;
  return n;
}

// The leftmost and rightmost columns of ink in a rectangle (-1: none).
std::pair<int, int> InkSpan(const QImage& image, QRect r) {
  int first = -1, last = -1;
  for (int x = r.left(); x <= r.right(); ++x)
    if (Ink(image, QRect(x, r.top(), 1, r.height())) > 0) {
      if (first < 0) first = x;
      last = x;
    }
  return {first, last};
}

TEST_F(CxGridTest, FixedBandsFrameTheColumnsAndAHiddenBandShowsNone) {
  std::vector<std::string> names;
  for (TcxGridColumn* c : view->ShownColumns()) names.push_back(c->Name);
  EXPECT_EQ(names, (std::vector<std::string>{"colNumero", "colSituacao", "colValor", "colEntrega", "colSel"}));
  view->ColumnByName("colSituacao")->Visible = false;
  view->Bands(1)->Visible = false;
  names.clear();
  for (TcxGridColumn* c : view->ShownColumns()) names.push_back(c->Name);
  EXPECT_EQ(names, (std::vector<std::string>{"colValor", "colEntrega", "colSel"}));
}

TEST_F(CxGridTest, DisplayFormatsAndFootersFollowTheRowsTheFilterShows) {
  EXPECT_EQ(Column("colValor"), (std::vector<std::string>{"1.234,50", "(20,00)", "0,13"}));
  EXPECT_EQ(Column("colEntrega"), (std::vector<std::string>{"16/03/2026", "", ""}));
  view->AddFooterSummary("QTD", TcxSummaryKind::skSum, ",0", view->ColumnByName("colNumero"))->OnGetText =
      [](TcxDataSummaryItem*, const Variant&, bool, std::string& text) {
        text = text == "0" ? "" : text + " Pedidos";
      };
  view->AddFooterSummary("VALOR", TcxSummaryKind::skSum, ",0.00", view->ColumnByName("colValor"));
  view->AddFooterSummary("", TcxSummaryKind::skNone, "Quantidade->", view->ColumnByName("colSituacao"));
  EXPECT_EQ(view->FooterText(0), "3 Pedidos");
  EXPECT_EQ(view->FooterText(1), "1.214,63");
  EXPECT_EQ(view->FooterText(2), "Quantidade->");

  view->Filter.AddItem("SITUACAO", TcxFilterOperator::foEqual, Variant("A"));
  view->Filter.SetActive(true);
  EXPECT_EQ(view->RecordCount(), 2);
  EXPECT_EQ(view->Value(1, "NUMERO_PEDIDO").AsInteger(), 1003);
  EXPECT_EQ(view->FooterText(0), "2 Pedidos");
  EXPECT_EQ(view->FooterText(1), "1.234,63");
  view->Filter.Clear();
  view->Filter.AddItem("NUMERO_PEDIDO", TcxFilterOperator::foGreater, Variant(5000));
  EXPECT_EQ(view->RecordCount(), 0);
  EXPECT_EQ(view->FooterText(0), "");
  view->Filter.SetActive(false);
  EXPECT_EQ(view->RecordCount(), 3);
  // The dataset's own filter, and rows it gains, reach the view.
  pedidos.SetFilter("SITUACAO = 'C'");
  pedidos.SetFiltered(true);
  EXPECT_EQ(view->RecordCount(), 1);
  pedidos.SetFiltered(false);
  pedidos.Append();
  pedidos.FieldByName("NUMERO_PEDIDO").SetAsInteger(1004);
  pedidos.Post();
  EXPECT_EQ(view->RecordCount(), 4);
}

TEST_F(CxGridTest, FocusFollowsTheDatasetAndTheHandlerRunsOncePerChange) {
  std::vector<std::pair<int, int>> changes;
  view->OnFocusedRecordChanged = [&](TcxGridDBBandedTableView*, int from, int to) { changes.push_back({from, to}); };
  EXPECT_EQ(view->FocusedRowIndex(), 0);
  view->SetFocusedRowIndex(2);
  EXPECT_EQ(pedidos.FieldByName("NUMERO_PEDIDO").AsInteger(), 1003);
  pedidos.Prior();  // moved by code: the view follows
  EXPECT_EQ(view->FocusedRowIndex(), 1);
  // Walking the rows with the controls disabled and coming back is no change.
  pedidos.DisableControls();
  pedidos.First();
  pedidos.Last();
  pedidos.Prior();
  pedidos.EnableControls();
  EXPECT_EQ(changes, (std::vector<std::pair<int, int>>{{0, 2}, {2, 1}}));
  // A filtered-out current record is not focused.
  view->Filter.AddItem("SITUACAO", TcxFilterOperator::foEqual, Variant("A"));
  view->Filter.SetActive(true);
  EXPECT_EQ(view->FocusedRowIndex(), -1);
  // A reopen focuses its first row anew.
  changes.clear();
  pedidos.Close();
  pedidos.Open();
  EXPECT_EQ(changes, (std::vector<std::pair<int, int>>{{-1, 0}}));
}

TEST_F(CxGridTest, DrawHandlerReadsTheRowDrawnWithoutMovingAndDoubleClickFocusesFirst) {
  std::vector<std::string> seen;
  view->OnCustomDrawCell = [&](TcxGridDBBandedTableView*, TCanvas& canvas, const TcxGridCellViewInfo& info, bool&) {
    seen.push_back(info.Value("SITUACAO").AsString() + pedidos.FieldByName("NUMERO_PEDIDO").AsString() +
                   (info.Selected ? "*" : ""));
    if (info.Value("SITUACAO").AsString() == "C") canvas.Font.Color = clRed;
  };
  TcxGridColumn* num = view->ColumnByName("colNumero");
  EXPECT_EQ(view->CellStyle(1, num).Font.Color, clRed);
  EXPECT_FALSE(view->CellStyle(0, num).FontColorSet());
  EXPECT_EQ(seen, (std::vector<std::string>{"C1002", "A1001*"}));
  EXPECT_EQ(pedidos.RecNo(), 1);

  std::vector<int> clicked;
  view->OnCellDblClick = [&](TcxGridDBBandedTableView*, const TcxGridCellViewInfo& info, bool&) {
    clicked.push_back(pedidos.FieldByName("NUMERO_PEDIDO").AsInteger());
    EXPECT_EQ(info.Item, num);
  };
  view->CellDblClick(2, num);
  EXPECT_EQ(clicked, (std::vector<int>{1003}));
}

TEST_F(CxGridTest, ACheckBoxEditedInPlaceRunsItsHandlerInEditAndPosts) {
  TcxGridColumn* sel = view->ColumnByName("colSel");
  std::vector<std::string> during;
  sel->OnEditValueChanged = [&](TObject*) {
    during.push_back(std::to_string(static_cast<int>(pedidos.State())) + pedidos.FieldByName("SELECIONA").AsString());
  };
  view->SetEditValue(1, sel, Variant("1"));
  EXPECT_EQ(during, (std::vector<std::string>{std::to_string(static_cast<int>(db::dsEdit)) + "1"}));
  EXPECT_EQ(pedidos.State(), db::dsBrowse);
  EXPECT_EQ(view->DisplayText(1, sel), "1");
  EXPECT_EQ(view->DisplayText(0, sel), "0");
  // A column not edited in place takes nothing.
  view->SetEditValue(0, view->ColumnByName("colNumero"), Variant(9));
  EXPECT_EQ(view->Value(0, "NUMERO_PEDIDO").AsInteger(), 1001);
}

// On screen the band captions stand above their columns and the footer
// below the rows; a column of no set width is as wide as its title.
TEST_F(CxGridTest, BandsAndFooterTakeTheirRowsAndUnsetColumnsFitTheirTitles) {
  view->AddFooterSummary("VALOR", TcxSummaryKind::skSum, ",0.00", view->ColumnByName("colValor"));
  grid->SetBounds(0, 0, 600, 300);
  grid->Refresh();
  grid->Widget()->show();
  Application().ProcessMessages();
  QTreeView* t = grid->Tree();
  QRect rows = t->viewport()->geometry();
  QRect titles = t->header()->geometry();
  int linha = t->fontMetrics().height();
  EXPECT_GE(titles.top(), linha);                  // the band row above the titles
  EXPECT_LE(rows.bottom(), t->height() - linha);   // the footer below the rows
  TcxGridColumn* entrega = view->ColumnByName("colEntrega");
  EXPECT_EQ(entrega->Width, 0);
  EXPECT_GE(view->ShownWidth(entrega), t->fontMetrics().horizontalAdvance("Entrega"));
  entrega->Width = 33;
  EXPECT_EQ(view->ShownWidth(entrega), 33);
}

// Scrolled sideways, the fixed bands keep their edges: a click at the left
// edge of the rows lands on the left band's first column, one at the right
// edge on the right band's tick column, and the titles there are theirs;
// the scrolling columns pass under them. Rows stay level with the tree's
// when one is expanded.
TEST_F(CxGridTest, FixedBandsStayAtTheirEdgesWhenTheColumnsScroll) {
  view->ColumnByName("colValor")->Width = 400;
  view->ColumnByName("colEntrega")->Width = 400;
  form->SetClientSize(500, 300);
  grid->SetBounds(0, 0, 500, 300);
  grid->Refresh();
  form->Widget()->show();
  Application().ProcessMessages();
  QTreeView* t = grid->Tree();
  QWidget* rows = t->viewport();
  // The widget a click at a point of the rows (or of the titles above them)
  // reaches, as Qt routes it: the topmost one there.
  auto at = [&](QPoint p) {
    QPoint inTree = rows->mapTo(t, p);
    QWidget* w = t->childAt(inTree);
    return std::pair{w, w ? w->mapFrom(t, inTree) : QPoint()};
  };
  auto click = [&](int x, int row) {
    int y = t->visualRect(t->model()->index(row, 0, {})).center().y();
    auto [w, p] = at({x, y});
    ASSERT_NE(w, nullptr);
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
      QMouseEvent e(type, p, w->mapToGlobal(p), Qt::LeftButton,
                    type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
      QApplication::sendEvent(w, &e);
    }
  };
  auto title = [&](int x) {
    auto [w, p] = at({x, -t->header()->height() / 2});
    auto* h = w ? qobject_cast<QHeaderView*>(w->parentWidget()) : nullptr;
    if (!h) return std::string("?");
    return h->model()->headerData(h->logicalIndexAt(p.x()), Qt::Horizontal).toString().toStdString();
  };
  const int right = rows->width() - 3;
  const int left = t->indentation() + 4;  // beside the row's arrow
  struct Case { int scroll; int x; int row; const char* column; const char* title; };
  QScrollBar* bar = t->horizontalScrollBar();
  ASSERT_GT(bar->maximum(), 0);
  for (Case c : std::vector<Case>{{0, left, 1, "colNumero", "Nº"},
                                   {bar->maximum(), left, 2, "colNumero", "Nº"},
                                   {bar->maximum(), right, 1, "colSel", "Imprime"},
                                   {bar->maximum() / 2, left, 0, "colNumero", "Nº"},
                                   {bar->maximum() / 2, right, 2, "colSel", "Imprime"},
                                   {bar->maximum(), rows->width() / 2, 0, "colEntrega", "Entrega"},
                                   {0, rows->width() / 2, 1, "colValor", "Valor"}}) {
    bar->setValue(c.scroll);
    Application().ProcessMessages();
    click(c.x, c.row);
    ASSERT_NE(view->FocusedColumn(), nullptr) << c.x;
    EXPECT_EQ(view->FocusedColumn()->Name, c.column) << c.scroll << " " << c.x;
    EXPECT_EQ(view->FocusedRowIndex(), c.row) << c.scroll << " " << c.x;
    EXPECT_EQ(title(c.x), c.title) << c.scroll << " " << c.x;
    // Focusing a fixed band's cell scrolls nothing sideways.
    if (c.x != rows->width() / 2) {
      EXPECT_EQ(bar->value(), c.scroll) << c.x;
    }
  }
  EXPECT_EQ(pedidos.FieldByName("SELECIONA").AsInteger(), 0);  // clicked beside the tick, not on it

  // With the first order's items shown, the third order still lies level,
  // and the columns stay scrolled.
  bar->setValue(bar->maximum());
  grid->Expand(0);
  Application().ProcessMessages();
  EXPECT_EQ(bar->value(), bar->maximum());
  click(left, 2);
  EXPECT_EQ(view->FocusedRowIndex(), 2);
  click(right, 1);
  EXPECT_EQ(view->FocusedRowIndex(), 1);
}

// A band made fixed after the grid showed without one stands over the
// tree's columns and takes double clicks as the tree does; the grid freed
// before its views and levels leaves them usable.
TEST_F(CxGridTest, ABandFixedLaterTakesClicksAndTheGridGoesBeforeItsViews) {
  view->Bands(1)->FixedKind = TcxBandFixedKind::fkNone;
  view->Bands(3)->FixedKind = TcxBandFixedKind::fkNone;
  view->ColumnByName("colValor")->Width = 400;
  form->SetClientSize(500, 300);
  grid->SetBounds(0, 0, 500, 300);
  grid->Refresh();
  form->Widget()->show();
  Application().ProcessMessages();
  QTreeView* t = grid->Tree();
  const auto topAt = [&](int x, int row) {
    const QPoint p = t->viewport()->mapTo(t, QPoint(x, t->visualRect(t->model()->index(row, 0, {})).center().y()));
    return std::pair{t->childAt(p), p};
  };
  EXPECT_EQ(topAt(t->indentation() + 4, 1).first, t->viewport());

  view->Bands(1)->FixedKind = TcxBandFixedKind::fkLeft;
  view->Changed();
  t = grid->Tree();
  t->horizontalScrollBar()->setValue(t->horizontalScrollBar()->maximum());
  Application().ProcessMessages();
  auto [w, p] = topAt(t->indentation() + 4, 2);
  ASSERT_NE(w, nullptr);
  ASSERT_NE(w, t->viewport());
  std::vector<std::pair<int, std::string>> clicked;
  view->OnCellDblClick = [&](TcxGridDBBandedTableView*, const TcxGridCellViewInfo& info, bool&) {
    clicked.emplace_back(pedidos.FieldByName("NUMERO_PEDIDO").AsInteger(), info.Item ? info.Item->Name : "");
  };
  const QPoint at = w->mapFrom(t, p);
  for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                            QEvent::MouseButtonRelease}) {
    const bool down = type != QEvent::MouseButtonRelease;
    QMouseEvent e(type, at, w->mapToGlobal(at), Qt::LeftButton, down ? Qt::LeftButton : Qt::NoButton,
                  Qt::NoModifier);
    QApplication::sendEvent(w, &e);
  }
  Application().ProcessMessages();
  EXPECT_EQ(clicked, (std::vector<std::pair<int, std::string>>{{1003, "colNumero"}}));

  delete grid;
  grid = nullptr;
  pedidos.Close();
  pedidos.Open();
  view->Changed();
  EXPECT_EQ(view->RecordCount(), 3);
  lvl->SetGridView(nullptr);
}

// The notices of one user action (a reopen, moves, a post) come to one
// model reset when the event loop turns; whoever reads the tree before
// that sees the rows as they are, and the turn adds nothing then.
TEST_F(CxGridTest, OneActionResetsTheRowsOnceAndTheTreeIsCurrentWhenRead) {
  QAbstractItemModel* model = grid->Tree()->model();
  int resets = 0;
  QObject::connect(model, &QAbstractItemModel::modelReset, [&] { ++resets; });
  Application().ProcessMessages();
  resets = 0;
  // A handler the user's action runs.
  Application().Dispatch(form, [&] {
    pedidos.Close();
    pedidos.Open();
    pedidos.Next();
    pedidos.Edit();
    pedidos.FieldByName("SITUACAO").SetAsString("C");
    pedidos.Post();
    pedidos.Last();
    EXPECT_EQ(view->FocusedRowIndex(), 2);  // the view answers from the dataset meanwhile
    EXPECT_EQ(view->DisplayText(1, view->ColumnByName("colSituacao")), "C");
  });
  Application().ProcessMessages();
  EXPECT_EQ(resets, 1);
  EXPECT_EQ(grid->Tree()->currentIndex().row(), 2);

  Application().Dispatch(form, [&] {
    pedidos.Append();
    pedidos.FieldByName("NUMERO_PEDIDO").SetAsInteger(1004);
    pedidos.Post();
    EXPECT_EQ(grid->Tree()->model()->rowCount({}), 4);
    EXPECT_EQ(grid->Tree()->currentIndex().row(), 3);
  });
  Application().ProcessMessages();
  EXPECT_EQ(resets, 2);
  // Outside any handler a change shows at once.
  pedidos.First();
  EXPECT_EQ(resets, 3);
}

TEST_F(CxGridTest, ExpandingARowFetchesItsItemsAndKeepsTheMasterWhereItWas) {
  std::vector<double> opened;
  itens.BeforeOpen = [&](db::Dataset&) { opened.push_back(pedidos.FieldByName("SEQUENCIAL_PEDIDO").AsFloat()); };
  pedidos.Last();
  grid->Expand(0);
  ASSERT_TRUE(grid->Expanded(0));
  const TcxDetailRows* rows = grid->DetailRows(0);
  ASSERT_EQ(rows->rows.size(), 2u);
  EXPECT_DOUBLE_EQ(rows->Value(1, "QUANTIDADE").AsFloat(), 2.5);
  EXPECT_EQ(pedidos.RecNo(), 3);
  EXPECT_EQ(opened, (std::vector<double>{11}));
  // Under the master row: the detail's own titles, then its rows.
  QAbstractItemModel* m = grid->Tree()->model();
  QModelIndex master = m->index(0, 0, {});
  ASSERT_EQ(m->rowCount(master), 3);
  EXPECT_EQ(m->index(0, 0, master).data().toString().toStdString(), "Produto");
  EXPECT_EQ(m->index(0, 1, master).data().toString().toStdString(), "Qtde");
  EXPECT_TRUE(m->index(0, 0, master).data(Qt::FontRole).value<QFont>().bold());
  EXPECT_EQ(m->index(2, 1, master).data().toString().toStdString(), "2,500");

  grid->FullExpand();
  EXPECT_EQ(grid->DetailRows(1)->rows.size(), 1u);
  EXPECT_EQ(grid->DetailRows(2)->rows.size(), 0u);
  EXPECT_EQ(opened.size(), 3u);  // the expanded row is not read again
  grid->Collapse(1);
  EXPECT_FALSE(grid->Expanded(1));
  EXPECT_TRUE(grid->Expanded(2));
  grid->FullCollapse();
  EXPECT_FALSE(grid->Expanded(0));
  grid->FullExpand();
  pedidos.Close();
  pedidos.Open();
  EXPECT_FALSE(grid->Expanded(0));
  EXPECT_EQ(grid->Tree()->model()->rowCount({}), 3);
}

TEST_F(CxGridTest, ACellTextSetOnTheViewLeavesTheRecordAloneUntilTheDatasetCloses) {
  TcxGridColumn* valor = view->ColumnByName("colValor");
  view->Filter.AddItem("SITUACAO", TcxFilterOperator::foEqual, Variant("A"));
  view->Filter.SetActive(true);  // rows 0 and 1: orders 1001 and 1003
  view->SetDisplayText(1, valor, "9,9999");
  EXPECT_EQ(Column("colValor"), (std::vector<std::string>{"1.234,50", "9,9999"}));
  EXPECT_DOUBLE_EQ(view->Value(1, "VALOR").AsFloat(), 0.125);
  EXPECT_FALSE(pedidos.UpdatesPending());
  // The text stays with its record when the filter shows other rows.
  view->Filter.SetActive(false);
  EXPECT_EQ(Column("colValor"), (std::vector<std::string>{"1.234,50", "(20,00)", "9,9999"}));
  EXPECT_EQ(view->DisplayText(2, view->ColumnByName("colNumero")), "1003");  // other columns as they are
  pedidos.Close();
  pedidos.Open();
  EXPECT_EQ(Column("colValor"), (std::vector<std::string>{"1.234,50", "(20,00)", "0,13"}));
}

// Numbers (integer, float) stand to the right of their cells and footers,
// the rest to the left, unless the column or the field says otherwise.
TEST_F(CxGridTest, NumbersAlignRightUnlessTheColumnOrTheFieldSaysOtherwise) {
  QAbstractItemModel* m = grid->Tree()->model();
  auto shown = view->ShownColumns();
  auto horizontal = [&](const char* name) {
    auto it = std::find(shown.begin(), shown.end(), view->ColumnByName(name));
    return m->index(1, static_cast<int>(it - shown.begin()), {}).data(Qt::TextAlignmentRole).toInt() &
           Qt::AlignHorizontal_Mask;
  };
  struct Case { const char* column; std::optional<TAlignment> own; int expected; };
  for (Case c : std::vector<Case>{{"colValor", {}, Qt::AlignRight},
                                   {"colNumero", {}, Qt::AlignRight},
                                   {"colSituacao", {}, Qt::AlignLeft},
                                   {"colEntrega", {}, Qt::AlignLeft},
                                   {"colSituacao", taRightJustify, Qt::AlignRight},
                                   {"colValor", taLeftJustify, Qt::AlignLeft},
                                   {"colValor", taCenter, Qt::AlignHCenter}}) {
    view->ColumnByName(c.column)->Properties.Alignment = c.own;
    EXPECT_EQ(horizontal(c.column), c.expected) << c.column;
    view->ColumnByName(c.column)->Properties.Alignment.reset();
  }
  pedidos.FieldByName("DATA_ENTREGA").SetAlignment(db::FieldAlignment::Right);
  EXPECT_EQ(horizontal("colEntrega"), Qt::AlignRight);

  // Footers: the sum at the right of its column, the text at the left, and
  // a text longer than its column stays inside it.
  view->AddFooterSummary("VALOR", TcxSummaryKind::skSum, ",0.00", view->ColumnByName("colValor"));
  view->AddFooterSummary("", TcxSummaryKind::skNone, "Quantidade", view->ColumnByName("colSituacao"));
  view->AddFooterSummary("", TcxSummaryKind::skNone, "Pedidos do dia inteiro", view->ColumnByName("colNumero"));
  view->ColumnByName("colNumero")->Width = 60;
  form->SetClientSize(700, 300);
  grid->SetBounds(0, 0, 700, 300);
  grid->Refresh();
  form->Widget()->show();
  Application().ProcessMessages();
  QTreeView* t = grid->Tree();
  QImage image = t->grab().toImage();
  const QRect vg = t->viewport()->geometry();
  auto footer = [&](int section) {
    const int x = vg.left() + t->header()->sectionViewportPosition(section);
    return QRect(x, vg.bottom() + 2, t->header()->sectionSize(section), t->fontMetrics().height() + 6);
  };
  const QRect numero = footer(0), situacao = footer(1), valor = footer(2);
  auto [vFirst, vLast] = InkSpan(image, valor);
  ASSERT_GE(vFirst, 0);
  EXPECT_GT(vLast, valor.right() - 10);
  EXPECT_GT(vFirst, valor.left() + 10);
  auto [sFirst, sLast] = InkSpan(image, situacao);
  ASSERT_GE(sFirst, 0);
  EXPECT_LT(sFirst, situacao.left() + 10);
  EXPECT_LT(sLast, situacao.right() - 4);
  // The long text: cut at its column's edge, nothing drawn over its neighbour.
  auto [nFirst, nLast] = InkSpan(image, numero.adjusted(-numero.left(), 0, 0, 0));
  ASSERT_GE(nFirst, 0);
  EXPECT_LE(nLast, numero.right());
  EXPECT_EQ(Ink(image, QRect(numero.right() + 1, numero.top(), 3, numero.height())), 0);
}

// An expanded order's items are laid out at the item view's own column
// widths under its own titles, not under the order's columns, in the fixed
// band's part of the row as in the tree's; their numbers stand to the
// right. Scrolled sideways, items that fit stay where they are.
TEST_F(CxGridTest, ADetailRowTakesItsOwnColumnsWidths) {
  view->ColumnByName("colValor")->Width = 400;
  view->ColumnByName("colEntrega")->Width = 400;
  viewItens->ColumnByName("colProduto")->Width = 300;
  viewItens->ColumnByName("colQtde")->Width = 120;
  form->SetClientSize(700, 300);
  grid->SetBounds(0, 0, 700, 300);
  pedidos.Last();  // the rows under the first order are not selected
  grid->Expand(0);
  form->Widget()->show();
  Application().ProcessMessages();
  QTreeView* t = grid->Tree();
  QScrollBar* bar = t->horizontalScrollBar();
  ASSERT_GT(bar->maximum(), 0);
  const QModelIndex master = t->model()->index(0, 0, {});
  const QRect vg = t->viewport()->geometry();
  const int start = vg.left() + 2 * t->indentation();
  const QFontMetrics fm(t->font());
  struct Case { int child; int from; int to; bool ink; };
  const std::vector<Case> cases{
      {0, start, start + 40, true},                                             // "Produto"
      {0, start + 4 + fm.horizontalAdvance("Produto") + 8, start + 298, false},  // nothing at the order's widths
      {0, start + 300, start + 300 + 40, true},                                 // "Qtde" after 300 px
      {1, start, start + 40, false},                                            // 5 at the right of 300 px
      {1, start + 260, start + 298, true},
      {1, start + 300, start + 300 + 60, false},                                // "10,000" at the right
      {1, start + 360, start + 420, true}};
  for (int scroll : {0, bar->maximum()}) {
    bar->setValue(scroll);
    Application().ProcessMessages();
    QImage image = t->grab().toImage();
    for (Case c : cases) {
      QRect r = t->visualRect(t->model()->index(c.child, 0, master));
      r = QRect(c.from, vg.top() + r.top() + 1, c.to - c.from, r.height() - 2);
      EXPECT_EQ(Ink(image, r) > 0, c.ink) << "scroll " << scroll << " row " << c.child << " " << c.from << ".." << c.to;
    }
  }
}

// The arrows of a grid with details take a place of their own, so even a
// narrow tick column keeps its whole width; a grid without details has no
// arrows. The new-item row's text runs across the row.
TEST_F(CxGridTest, TheFirstColumnKeepsItsWidthAndTheNewItemTextSpansTheRow) {
  auto* lista = Make<TcxGrid>(form, form, "grdLista");
  auto* v = new TcxGridDBBandedTableView(form);
  v->SetDataSource(&dsPedidos);
  TcxGridColumn* marca = v->AddColumn("colMarca", "", "SELECIONA");
  marca->Kind = TcxEditKind::CheckBox;
  marca->Editing = true;
  v->AddColumn("colNumero", "Nº", "NUMERO_PEDIDO");
  v->NewItemRow.Visible = true;
  v->NewItemRow.InfoText = "Clique aqui para incluir um novo registro";
  auto* l = new TcxGridLevel(form);
  l->SetGridView(v);
  lista->SetRootLevel(l);
  form->SetClientSize(700, 300);
  lista->SetBounds(0, 0, 400, 200);
  form->Widget()->show();
  Application().ProcessMessages();
  struct Case { TcxGrid* g; TcxGridDBBandedTableView* v; int row; };
  for (Case c : {Case{lista, v, 1}, Case{grid, view, 0}}) {
    QTreeView* t = c.g->Tree();
    TcxGridColumn* first = c.v->ShownColumns().front();
    EXPECT_GE(t->visualRect(t->model()->index(c.row, 0, {})).width(), c.v->ShownWidth(first)) << first->Name;
  }
  EXPECT_FALSE(lista->Tree()->rootIsDecorated());
  QTreeView* t = lista->Tree();
  QImage image = t->grab().toImage();
  const QRect vg = t->viewport()->geometry();
  QRect r = t->visualRect(t->model()->index(0, 0, {}));
  auto [first, last] = InkSpan(image, QRect(vg.left(), vg.top() + r.top() + 1, vg.width(), r.height() - 2));
  ASSERT_GE(first, 0);
  EXPECT_GT(last, vg.left() + r.right() + 20);
  EXPECT_GE(last - first, t->fontMetrics().horizontalAdvance(Q(v->NewItemRow.InfoText)) - 4);
}

}  // namespace
}  // namespace orvex::ui
