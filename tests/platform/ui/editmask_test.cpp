// Edit masks of the data-aware edit: the field's text shown through the
// mask and written back as the mask saves it.
#include <gtest/gtest.h>

#include "erp/erp_database.h"
#include "platform/db/database.h"
#include "platform/db/datasource.h"
#include "platform/ui/application.h"
#include "platform/ui/dbcontrols.h"
#include "platform/ui/editmask.h"
#include "platform/ui/form.h"

namespace orvex::ui {
namespace {

// Runs field text through edit masks in both directions, first with the two free functions and
// then through a TDBEdit bound to a query. The middle part of a mask decides what goes back to the
// field: 0 drops the literals, 1 keeps them. The last part is the character shown for a place not
// yet filled.
constexpr const char* kCpf = "999.999.999-99;0;_";
constexpr const char* kCnpj = "99.999.999/9999-99;0;_";

TEST(EditMask, ShowsAndSavesThroughTheMask) {
  struct Caso {
    const char* mascara;
    const char* campo;
    const char* mostrado;
  } casos[] = {
      {kCpf, "12345678901", "123.456.789-01"},
      {kCnpj, "11222333000181", "11.222.333/0001-81"},
      {kCnpj, "11.222.333/0001-81", "11.222.333/0001-81"},  // stored with its literals
      {kCpf, "1234", "123.4__.___-__"},                     // short: blanks left
      {kCpf, "", ""},
      {"(99) 9999-9999;1;_", "6533221100", "(65) 3322-1100"},
  };
  // A field stored with or without its literals gives the same shown text. A short one fills from
  // the left, so "1234" under kCpf becomes "123.4" and blanks.
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.campo);
    EXPECT_EQ(FormatWithMask(c.mascara, c.campo), c.mostrado);
  }
  struct Volta {
    const char* mascara;
    const char* mostrado;
    const char* campo;
  } voltas[] = {
      {kCpf, "123.456.789-01", "12345678901"},
      {kCpf, "123.4__.___-__", "1234"},
      {kCnpj, "11222333000181", "11222333000181"},  // typed without the literals
      {"(99) 9999-9999;1;_", "(65) 3322-1100", "(65) 3322-1100"},  // save 1 keeps the literals
      {kCpf, "", ""},
  };
  for (const Volta& v : voltas) {
    SCOPED_TRACE(v.mostrado);
    EXPECT_EQ(TextForField(v.mascara, v.mostrado), v.campo);
  }
}

TEST(EditMask, DataAwareEditAppliesItsMask) {
  auto conn = erp::OpenErpDatabase();
  db::Database database{"DATA_BASE"};
  database.AdoptConnection(conn);
  conn->ExecuteDirect("INSERT INTO ORVEX_FIN.CLIENTE (CODIGO_CLIENTE, CGC) VALUES (1, '12345678901')");
  db::Query q{"Data_Base"};
  q.SQL().Add("SELECT CODIGO_CLIENTE, CGC FROM ORVEX_FIN.CLIENTE");
  q.SetCachedUpdates(true);
  q.Open();
  db::DataSource ds;
  ds.SetDataSet(&q);
  TForm* form = NewForm<TForm>(&Application());
  auto* edit = Make<TDBEdit>(form, form, "DBE_CGC");
  edit->SetDataSource(&ds);
  edit->SetDataField("CGC");
  EXPECT_EQ(edit->Text(), "12345678901");
  edit->SetEditMask(kCpf);
  EXPECT_EQ(edit->Text(), "123.456.789-01");
  q.Edit();
  edit->SetText("987.654.321-00");
  // SetText changes only what the edit holds; this call carries it, without its literals, into the
  // field of the record being edited.
  edit->DataLink().UpdateRecord();
  EXPECT_EQ(q.FieldByName("CGC").AsString(), "98765432100");
  // Eleven digits under a fourteen-place mask: eight fill "98.765.432", "100" goes after the
  // slash, and three places stay blank.
  edit->SetEditMask(kCnpj);
  EXPECT_EQ(edit->Text(), "98.765.432/100_-__");
  // The form goes first, while ds and q, which its edit is bound to, still exist.
  Application().FreeForms();
}

}  // namespace
}  // namespace orvex::ui
