// The translation dispatcher and a form's text table.
#include <gtest/gtest.h>

#include "platform/ui/application.h"
#include "platform/ui/controls.h"
#include "platform/ui/form.h"
#include "platform/ui/i18n/silang.h"
#include "platform/ui/menus.h"

namespace orvex::ui {
namespace {

// Switches a dispatcher through several languages and checks that the texts of one form follow. A
// TsiLang holds a table for the form, with cells in the order Portuguese, Spanish, English for
// languages 1 to 3, and finds its targets by component name. It registers with the dispatcher when
// made, so SetActiveLanguage reaches the button and the menu item directly.
TEST(TsiLang, TextsFollowTheDispatchersLanguageWithPortugueseForEmptyCells) {
  i18n::TsiLangDispatcher dispatcher;
  auto* form = NewForm<TForm>(&Application());
  auto* button = Make<TSpeedButton>(form, form, "B_Sair");
  auto* popup = new TPopupMenu(form);
  auto* item = NewMenuItem(form, popup->Items(), "Sair1", "?");
  auto* lang = new i18n::TsiLang(form, &dispatcher);
  lang->AddString("IDS_1", {"Dados alterados. Deseja gravar o registro?", "Desea gravar el registro?",
                            "Do you save record?"});
  lang->AddString("IDS_9", {"Só em português", "", ""});
  lang->AddCaption("B_Sair", {"&Sair", "&Salir", "E&xit"});
  lang->AddCaption("Sair1", {"&Sair", "&Salir", "E&xit"});
  lang->AddHint("B_Sair", {"Fechar a janela", "", "Close the window"});

  struct Case {
    int language;
    const char* ids1;
    const char* caption;
    const char* hint;
  };
  // Language 2 has no hint cell and shows the Portuguese one; 7 is outside the table and gets
  // Portuguese throughout.
  for (const Case& c : {Case{1, "Dados alterados. Deseja gravar o registro?", "&Sair", "Fechar a janela"},
                        Case{2, "Desea gravar el registro?", "&Salir", "Fechar a janela"},
                        Case{3, "Do you save record?", "E&xit", "Close the window"},
                        Case{7, "Dados alterados. Deseja gravar o registro?", "&Sair", "Fechar a janela"}}) {
    dispatcher.SetActiveLanguage(c.language);
    EXPECT_EQ(lang->GetText("IDS_1"), c.ids1) << c.language;
    EXPECT_EQ(lang->GetText("IDS_9"), "Só em português");
    EXPECT_EQ(button->Caption(), c.caption);
    EXPECT_EQ(item->Caption(), c.caption);
    EXPECT_EQ(button->Hint(), c.hint);
  }
  EXPECT_EQ(lang->GetText("IDS_404"), "");
  // The form owns the table, so both go while the dispatcher is still alive.
  Free(form);
}

}  // namespace
}  // namespace orvex::ui
