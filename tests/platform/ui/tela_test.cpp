// How the ui layer draws and lays out a form: system colours, the default
// and auto sizes, captions bound to their controls and their Alt letters,
// rows that collapse, pages that fill their page control and hold no focus
// while hidden, a radio group in the Tab chain, tool bar heights and the
// order of its buttons.
#include <gtest/gtest.h>

#include <QLabel>
#include <QFontMetrics>
#include <QPalette>
#include <QToolButton>
#include <QWidget>
#include <vector>

#include "platform/ui/application.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/form.h"
#include "platform/ui/qt_util.h"

using namespace orvex;
using namespace orvex::ui;

namespace {

// Measures how controls are drawn and placed on a bare 600 by 400 form, reading colours, sizes and
// positions back from the controls and their Qt widgets. Layout follows each setter at once, so
// most tests set a property and compare right after it. Focus and keys need the form on screen,
// and those tests call Show first. The form has no owner, so TearDown deletes it, and with it the
// controls made on it.
struct TelaTest : ::testing::Test {
  ScriptedDialogs dialogs;
  ScopedDialogService dialogScope{dialogs};
  TForm* form = nullptr;
  void SetUp() override {
    form = new TForm(nullptr);
    form->SetName("F_Tela");
    form->SetClientSize(600, 400);
  }
  void TearDown() override {
    delete form;
    EXPECT_EQ(dialogs.Pending(), 0u);
  }
};

TEST(SystemColour, EveryIndexOfTheRangeMapsAndNoneFallsToBlack) {
  struct Caso {
    TColor cor;
    QColor esperada;
  };
  const Caso casos[] = {
      {static_cast<TColor>(0xFF000004), QColor(240, 240, 240)},  // menu
      {clBtnFace, QColor(240, 240, 240)},
      {clWindow, QColor(255, 255, 255)},
      {clWindowText, QColor(0, 0, 0)},
      {clGrayText, QColor(109, 109, 109)},
      {clHighlight, QColor(0, 120, 215)},
      {clInfoBk, QColor(255, 255, 225)},
      {static_cast<TColor>(0xFF00001E), QColor(240, 240, 240)},  // menu bar
      {static_cast<TColor>(0xFF000063), QColor(240, 240, 240)},  // beyond the range
      {clNavy, QColor(0, 0, 128)},
  };
  // A value with 0xFF in its top byte is an index into the system colours, and the others are
  // plain colours. An index past the table gives the light grey of a button face.
  for (const Caso& c : casos) EXPECT_EQ(ToQColor(c.cor), c.esperada) << std::hex << c.cor;
}

TEST_F(TelaTest, DisabledTextIsReadableGrey) {
  auto* e = Make<TEdit>(form, form, "Edit1");
  e->SetColor(static_cast<TColor>(0xFF000004));
  e->SetEnabled(false);
  QPalette p = e->Widget()->palette();
  // Qt keeps a separate colour per state, so the Disabled group has to be asked for.
  EXPECT_EQ(p.color(QPalette::Disabled, QPalette::Text), QColor(109, 109, 109));
  EXPECT_EQ(p.color(QPalette::Base), QColor(240, 240, 240));
}

TEST_F(TelaTest, AReadOnlyEditShowsNormalTextOnTheReadOnlyBackground) {
  auto* e = Make<TEdit>(form, form, "Edit1");
  e->SetReadOnly(true);
  QPalette p = e->Widget()->palette();
  EXPECT_EQ(p.color(QPalette::Active, QPalette::Base), QColor(240, 240, 240));
  EXPECT_EQ(p.color(QPalette::Active, QPalette::Text), QColor(0, 0, 0));
  // Writable again, the edit goes back to white: the grey came from the read-only state and was
  // not stored as its colour.
  e->SetReadOnly(false);
  EXPECT_EQ(e->Widget()->palette().color(QPalette::Active, QPalette::Base), QColor(255, 255, 255));
  // A colour of the form's own stands.
  e->SetColor(clYellow);
  e->SetReadOnly(true);
  EXPECT_EQ(e->Widget()->palette().color(QPalette::Active, QPalette::Base), QColor(255, 255, 0));
}

TEST_F(TelaTest, ControlsStartSmallAndAnAutoSizedLabelTakesItsCaptionsSize) {
  auto* l = Make<TLabel>(form, form, "Label1");
  EXPECT_LT(l->Width(), 100);
  EXPECT_LT(l->Height(), 30);
  l->SetCaption("Condição de Pagamento");
  int largura = l->Width();
  EXPECT_GE(largura, QFontMetrics(l->Widget()->font()).horizontalAdvance("Condição de Pagamento"));
  // Bounds given afterwards (a form table) do not cut or stretch it.
  l->SetBounds(8, 4, 40, 200);
  // The position is taken from SetBounds, but the 40 by 200 size is not, since the caption decides
  // it.
  EXPECT_EQ(l->Width(), largura);
  EXPECT_LT(l->Height(), 30);
  // A right-justified one keeps its right edge.
  auto* r = Make<TLabel>(form, form, "Label2");
  r->SetAlignment(taRightJustify);
  r->SetBounds(100, 4, 100, 13);
  r->SetCaption("Total");
  // The bounds ended at 100 + 100; fitting the width to "Total" moves the left edge instead.
  EXPECT_EQ(r->Left() + r->Width(), 200);
  // Not auto-sized, the bounds stand.
  auto* f = Make<TLabel>(form, form, "Label3");
  // Has to come before the caption, which would otherwise resize the label.
  f->SetAutoSize(false);
  f->SetBounds(0, 0, 30, 13);
  f->SetCaption("Um texto longo");
  EXPECT_EQ(f->Width(), 30);
}

TEST_F(TelaTest, ACaptionBoundToItsControlHidesItsAmpersandAndItsAltLetterFocusesTheControl) {
  auto* primeiro = Make<TEdit>(form, form, "Edit1");
  auto* empresa = Make<TEdit>(form, form, "Edit2");
  // Set before the caption is made, because MakeCaption places the label to the left of these
  // bounds.
  empresa->SetBounds(120, 40, 80, 21);
  TLabel* l = MakeCaption(form, empresa, "lbEmpresa", "Emp&resa");
  EXPECT_EQ(l->FocusControl, empresa);
  EXPECT_EQ(static_cast<QLabel*>(l->Widget())->text().toStdString(), "Empresa");
  EXPECT_LT(l->Left() + l->Width(), empresa->Left());
  EXPECT_EQ(StripAccelerator("A && B"), "A & B");
  // The doubled ampersand is a literal one and is skipped, so the letter comes from the single one
  // before "Ação".
  EXPECT_EQ(AcceleratorOf("&&A &Ação"), U'A');
  form->Show();
  ASSERT_EQ(form->ActiveControl(), primeiro);
  // Sent while another edit has the focus; case does not matter, as the caption marks a small "r".
  SendKey(primeiro, 'R', ssAlt);
  EXPECT_EQ(form->ActiveControl(), empresa);
  EXPECT_EQ(empresa->Text(), "");  // the letter was not typed
}

TEST_F(TelaTest, AButtonsAndAPagesAltLetterClickAndSelect) {
  auto* edit = Make<TEdit>(form, form, "Edit1");
  auto* b = Make<TButton>(form, form, "B_Sair");
  b->SetCaption("&Sair");
  int cliques = 0;
  b->OnClick = [&](TObject*) { ++cliques; };
  auto* pc = Make<TPageControl>(form, form, "PageControl1");
  auto* p1 = Make<TTabSheet>(form, pc, "Tab1");
  p1->SetCaption("&Geral");
  auto* p2 = Make<TTabSheet>(form, pc, "Tab2");
  p2->SetCaption("&Observação");
  form->Show();
  // Alt letters are looked up across the whole form, so the focused edit need not know the button
  // or the page.
  SendKey(edit, 'S', ssAlt);
  EXPECT_EQ(cliques, 1);
  SendKey(edit, 'O', ssAlt);
  EXPECT_EQ(pc->ActivePage(), p2);
}

TEST_F(TelaTest, HiddenRowsOfAnAutoSizedPanelCollapse) {
  auto* linhas = Make<TPanel>(form, form, "pnlLinhas");
  linhas->SetAlign(alTop);
  // Without a bevel the panel's height is just the sum of its rows, 3 x 26 = 78.
  linhas->SetBevelOuter(TBevelCut::bvNone);
  linhas->SetAutoSize(true);
  std::vector<TPanel*> p;
  for (int i = 0; i < 3; ++i) {
    p.push_back(Make<TPanel>(form, linhas, "pnl" + std::to_string(i)));
    // Each row gets its place before it is aligned, so the stack keeps the order of creation.
    p.back()->SetBounds(0, 26 * i, 100, 26);
    p.back()->SetAlign(alTop);
  }
  auto* resto = Make<TPanel>(form, form, "pnlResto");
  resto->SetAlign(alClient);
  EXPECT_EQ(linhas->Height(), 78);
  EXPECT_EQ(resto->Top(), 78);
  // The change runs outwards: the third row moves up to 26, the panel shrinks to 52, and the
  // client panel below takes the freed space.
  p[1]->SetVisible(false);
  EXPECT_EQ(linhas->Height(), 52);
  EXPECT_EQ(p[2]->Top(), 26);
  EXPECT_EQ(resto->Top(), 52);
  EXPECT_EQ(resto->Height(), 400 - 52);
}

TEST_F(TelaTest, APageFillsItsPageControlAndAHiddenPageHoldsNoFocus) {
  auto* antes = Make<TEdit>(form, form, "Edit1");
  auto* pc = Make<TPageControl>(form, form, "PageControl1");
  pc->SetBounds(0, 30, 500, 300);
  auto* p1 = Make<TTabSheet>(form, pc, "Tab1");
  p1->SetCaption("Um");
  auto* p2 = Make<TTabSheet>(form, pc, "Tab2");
  p2->SetCaption("Dois");
  auto* e1 = Make<TEdit>(form, p1, "EditPagina1");
  auto* e2 = Make<TEdit>(form, p2, "EditPagina2");
  for (TTabSheet* p : {p1, p2}) {
    // Slightly less than the 500 by 300 of the page control, whose frame and tab row take the
    // rest.
    EXPECT_GT(p->Width(), 480);
    EXPECT_LT(p->Width(), 500);
    EXPECT_GT(p->Height(), 250);
    EXPECT_LT(p->Height(), 300);
  }
  form->Show();
  EXPECT_TRUE(e1->CanFocus());
  EXPECT_FALSE(e2->CanFocus());
  EXPECT_FALSE(e2->Showing());
  // Asking for the focus on a hidden page raises instead of being ignored.
  EXPECT_THROW(e2->SetFocus(), EInvalidOperation);
  // Tab from the first page's edit goes round to the form's edit, not into page two.
  e1->SetFocus();
  // Next in the chain would be e2, but its page is hidden, so the search passes it and wraps round
  // to the first edit.
  SendKey(e1, VK_TAB);
  EXPECT_EQ(form->ActiveControl(), antes);
  pc->SetActivePage(p2);
  EXPECT_TRUE(e2->CanFocus());
  EXPECT_FALSE(e1->CanFocus());
}

TEST_F(TelaTest, TabLeavesARadioGroupForTheNextControlAndArrowsMoveItsItem) {
  auto* produto = Make<TEdit>(form, form, "Produto");
  auto* grupo = Make<TRadioGroup>(form, form, "rgUnidade");
  grupo->SetItems({"Unidade", "Quilos"});
  grupo->SetItemIndex(0);
  auto* quantidade = Make<TEdit>(form, form, "Quantidade");
  int cliques = 0;
  grupo->OnClick = [&](TObject*) { ++cliques; };
  form->Show();
  SendKey(produto, VK_TAB);
  // The group is a single stop for Tab: the active control is the group itself, not one of its
  // buttons.
  ASSERT_EQ(form->ActiveControl(), grupo);
  // An arrow stays inside the group, moves the item from 0 to 1 and counts as a click.
  SendKey(grupo, VK_DOWN);
  EXPECT_EQ(grupo->ItemIndex(), 1);
  EXPECT_EQ(cliques, 1);
  SendKey(grupo, VK_TAB);
  EXPECT_EQ(form->ActiveControl(), quantidade);
}

TEST_F(TelaTest, ToolBarButtonsAreTallEnoughForGlyphAndCaptionAndAGlyphAloneShows) {
  auto* painel = Make<TPanel>(form, form, "Panel_ToolBar");
  painel->SetAlign(alTop);
  painel->SetHeight(28);
  auto* barra = Make<TToolBar>(form, painel, "ToolBar1");
  barra->SetAlign(alClient);
  // Too low on purpose for a glyph with a caption under it, so the bar has to grow its buttons.
  barra->ButtonHeight = 20;
  auto* b = Make<TSpeedButton>(form, barra, "B_Print");
  b->SetCaption("Imprime");
  b->SetGlyph(TGlyph::Print);
  barra->Realign();
  int precisa = 13 + QFontMetrics(b->Widget()->font()).height();
  // The growth passes outwards: the button is as tall as its content needs, the bar holds the
  // button, and the panel, set to 28, holds the bar.
  EXPECT_GE(b->Height(), precisa);
  EXPECT_GE(barra->Height(), b->Height());
  EXPECT_GE(painel->Height(), barra->Height());
  auto* so = Make<TSpeedButton>(form, form, "btnAtualiza");
  so->SetGlyph(TGlyph::Refresh);
  EXPECT_FALSE(static_cast<QToolButton*>(so->Widget())->icon().isNull());
  // Without a caption no room is kept for text.
  EXPECT_EQ(static_cast<QToolButton*>(so->Widget())->toolButtonStyle(), Qt::ToolButtonIconOnly);
}

// Buttons with captions share the width of the widest caption; short
// captions keep the bar's width.
TEST_F(TelaTest, ToolBarButtonsAreWideEnoughForTheWidestCaption) {
  auto* barra = Make<TToolBar>(form, form, "ToolBar1");
  barra->SetAlign(alTop);
  auto botao = [&](const char* nome, const char* legenda) {
    auto* b = Make<TSpeedButton>(form, barra, nome);
    b->SetCaption(legenda);
    b->SetGlyph(TGlyph::Ok);
    // Widths are worked out for the whole bar, so each new button may also change those already
    // there.
    barra->Realign();
    return b;
  };
  TSpeedButton* sair = botao("B_Sair", "&Sair");
  EXPECT_EQ(sair->Width(), barra->ButtonWidth);
  TSpeedButton* enviar = botao("b_enviar", "&Enviar Expedição");
  int precisa = QFontMetrics(enviar->Widget()->font()).horizontalAdvance("Enviar Expedição");
  // Makes sure the caption really is wider than the default; otherwise the next checks would prove
  // nothing.
  EXPECT_GT(precisa, barra->ButtonWidth);
  EXPECT_GE(enviar->Width(), precisa + 8);
  // The earlier button was widened too, though its own caption is short.
  EXPECT_EQ(sair->Width(), enviar->Width());
  // The first button starts at 0 and the second follows without a gap.
  EXPECT_EQ(enviar->Left(), sair->Width());
}

TEST_F(TelaTest, AToolBarButtonPlacedByCodeTakesThatPlaceAndTheRowStaysUnbroken) {
  auto* barra = Make<TToolBar>(form, form, "ToolBar1");
  auto* separador = Make<TPanel>(form, barra, "Panel_Separator_1");
  separador->SetWidth(4);
  auto* sair = Make<TSpeedButton>(form, barra, "B_Sair");
  auto* confirmar = Make<TSpeedButton>(form, barra, "btnConfirmar");
  // Made after "Sair", placed before it.
  confirmar->SetLeft(1);
  // Places "Sair" from where the other button really ended up, not from the 1 that was asked for.
  sair->SetLeft(confirmar->Left() + confirmar->Width());
  EXPECT_LT(confirmar->Left(), sair->Left());
  std::vector<TControl*> fila{separador, sair, confirmar};
  // Compares every pair, so neither a swap nor a move may leave two controls on the same spot.
  for (TControl* a : fila)
    for (TControl* b : fila)
      if (a != b) {
        EXPECT_FALSE(a->Widget()->geometry().intersects(b->Widget()->geometry())) << a->Name() << " on " << b->Name();
      }
  // A left past the last button makes it the last.
  confirmar->SetLeft(1000);
  EXPECT_GT(confirmar->Left(), sair->Left());
  EXPECT_EQ(barra->Controls(barra->ControlCount() - 1), confirmar);
}

}  // namespace
