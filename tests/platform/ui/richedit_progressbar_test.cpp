// The read-only report control and the progress bar, offscreen.
#include <gtest/gtest.h>

#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>

#include "platform/ui/application.h"
#include "platform/ui/form.h"
#include "platform/ui/progressbar.h"
#include "platform/ui/richedit.h"

using namespace orvex::ui;

namespace {

// Checks two display controls against what they really hold: the rich edit keeps its own list of
// lines next to the Qt document, and both must agree after every change, while the progress bar
// keeps its position inside a range that can itself move.
TEST(RichEditTest, EachLineKeepsItsOwnColourOnScreen) {
  TForm* form = NewForm<TForm>(&Application());
  auto* r = new TRichEdit(form);
  r->SetParent(form);
  r->AddLine("+--+", clBlack);
  r->AddLine("| SIM |", clRed);
  r->AddLine("| NÃO |", clGreen, true);
  ASSERT_EQ(r->Lines().size(), 3u);
  EXPECT_EQ(r->Text(), "+--+\r\n| SIM |\r\n| NÃO |");
  EXPECT_TRUE(r->TextEdit()->isReadOnly());

  // What the widget shows: one block per line, in that line's colour.
  QTextDocument* doc = r->TextEdit()->document();
  ASSERT_EQ(doc->blockCount(), 3);
  const std::vector<std::pair<std::string, QColor>> expected = {
      {"+--+", QColor(0, 0, 0)}, {"| SIM |", QColor(255, 0, 0)}, {"| NÃO |", QColor(0, 128, 0)}};
  for (int i = 0; i < 3; ++i) {
    QTextBlock b = doc->findBlockByNumber(i);
    EXPECT_EQ(b.text().toStdString(), expected[static_cast<size_t>(i)].first);
    // The first fragment stands for the whole line, which is added in one format.
    QTextCharFormat f = b.begin().fragment().charFormat();
    EXPECT_EQ(f.foreground().color(), expected[static_cast<size_t>(i)].second) << i;
    // Only the third line was added with the extra `true`, which makes it bold.
    EXPECT_EQ(f.fontWeight() == QFont::Bold, i == 2) << i;
  }

  // Replaces all lines, split at "\r\n", in the same document, so `doc` stays valid.
  r->SetText("NADA\r\nA FAZER");
  EXPECT_EQ(doc->blockCount(), 2);
  EXPECT_EQ(r->Lines()[1].text, "A FAZER");
  r->Clear();
  EXPECT_TRUE(r->Lines().empty());
  EXPECT_TRUE(doc->toPlainText().isEmpty());
  Free(form);
}

TEST(ProgressBarTest, PositionStaysWithinItsRange) {
  TForm* form = NewForm<TForm>(&Application());
  auto* p = new TProgressBar(form);
  p->SetMax(3);
  // Five steps from 0 stop at the maximum of 3.
  for (int i = 0; i < 5; ++i) p->StepIt();
  EXPECT_EQ(p->Position(), 3);
  p->SetPosition(-4);
  EXPECT_EQ(p->Position(), 0);
  p->SetMin(2);
  EXPECT_EQ(p->Position(), 2);
  // A maximum below the minimum of 2 pulls the minimum down to 1 as well.
  p->SetMax(1);  // the range follows, the position with it
  EXPECT_EQ(p->Min(), 1);
  EXPECT_EQ(p->Position(), 1);
  Free(form);
}

}  // namespace
