// The classic layouts through the built library, on the host's certificate
// form over the embedded ERP database: the exports by name, the billing date
// from the database, the memo given back.
#include <gtest/gtest.h>

#include "platform/base/exception.h"
#include "platform/base/format.h"
#include "platform/db/embedded/routines.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialogs.h"
#include "tests/printing/host_fixture.h"

namespace orvex {
namespace {

using teste::Em;

// Prepares the host so that order 9001 is ready to print and no date has been typed, which leaves
// the document's date to the billing-date function or to today. The tests replace that function by
// name for as long as a ScopedRoutine lives.
class ClassicoNoHost : public teste::ImpressaoNoHost {
protected:
  void SetUp() override {
    // Must run first: it creates the database and the form that the next two lines use.
    ImpressaoNoHost::SetUp();
    host::StageLoading(*database_, {9001});
    form_->Form().edit_data_emissao->SetDate(0);  // no issue date typed
  }
};

TEST_F(ClassicoNoHost, CorumelCertificatePrintsThroughItsExport) {
  form_->Print(*library_, "ex_impressao_certificado_sanitario_corumel", 1);
  ASSERT_EQ(form_->Pages().size(), 1u);
  const TPagina& p = form_->Pages()[0];
  EXPECT_EQ(Em(p, 11, 9), "CARNE BOVINA CONGELADA DIANTEIRO");
  EXPECT_EQ(Em(p, 13, 9), "MIUDOS BOVINOS CONGELADOS");
  EXPECT_EQ(Em(p, 14, 9), std::string(73, '*'));
  EXPECT_EQ(Em(p, 15, 9), "PRODUTOS INSPECIONADOS E APROVADOS PARA O CONSUMO HUMANO.");
  EXPECT_EQ(Em(p, 24, 22), "33501");
  // The weight keeps its leading blanks: six of them and nine characters fill the 15 positions of
  // FormataPeso.
  EXPECT_EQ(Em(p, 24, 76), "      4.780,750");
  EXPECT_EQ(Em(p, 29, 29), "RODOVIARIO");
  EXPECT_EQ(Em(p, 34, 76), FormatDateTime("DD", Date()));
}

TEST_F(ClassicoNoHost, BillingDateComesFromTheDatabase) {
  // Declared before the routine that captures it by reference, so it outlives the routine.
  std::vector<Variant> argumentos;
  db::embedded::ScopedRoutine faturamento(
      "ORVEX_VEN.PKG_NOTA_SAIDA.DATA_FATURAMENTO", [&](db::embedded::RoutineCall& c) {
        argumentos = c.args;
        return Variant::FromDate(EncodeDate(2025, 1, 15));
      });
  form_->Print(*library_, "ex_impressao_guia_transito_lusvera", 1);
  // The vector stays empty if the function is never called, so this covers both the call and its
  // number of arguments.
  ASSERT_EQ(argumentos.size(), 1u);
  EXPECT_EQ(argumentos[0].AsInteger(), 1);
  const TPagina& p = form_->Pages()[0];
  // One date fills three cells: day, month name and four-digit year of 15 January 2025.
  EXPECT_EQ(Em(p, 54, 97), "15");
  EXPECT_EQ(Em(p, 54, 107), "Janeiro");
  EXPECT_EQ(Em(p, 54, 127), "2025");
}

TEST_F(ClassicoNoHost, NullBillingDateIsTodays) {
  db::embedded::ScopedRoutine faturamento("ORVEX_VEN.PKG_NOTA_SAIDA.DATA_FATURAMENTO",
                                          [](db::embedded::RoutineCall&) { return Variant::Null(); });
  // No dialog is expected here, and the empty Shown() list at the end proves that a NULL date is
  // taken silently, unlike a failing function.
  ui::ScriptedDialogs dialogos;  // and no warning
  ui::ScopedDialogService servico(dialogos);
  EXPECT_EQ(form_->Print(*library_, "ex_impressao_certificado_sanitario_marbesk", 1), ORVEX_DONE);
  EXPECT_EQ(Em(form_->Pages()[0], 34, 66), FormatDateTime("DD", Date()));
  EXPECT_TRUE(dialogos.Shown().empty());
}

// A failing billing-date function does not block the guides: the document
// prints with today's date and is done, the clerk is told once after it,
// and the memo holds the user's text again.
TEST_F(ClassicoNoHost, BillingDateErrorPrintsTodayAndWarnsOnce) {
  db::embedded::ScopedRoutine faturamento(
      "ORVEX_VEN.PKG_NOTA_SAIDA.DATA_FATURAMENTO", [](db::embedded::RoutineCall&) -> Variant {
        throw db::EDatabaseError("ORA-06512: at \"ORVEX_VEN.PKG_NOTA_SAIDA\"", 6512);
      });
  // Gives the order an observation of its own, so the memo check at the end of each pass would
  // notice if any of it stayed in the user's memo.
  database_->ExecuteDirect(
      "UPDATE ORVEX_VEN.PEDIDO SET OBSERVACAO_CERTIFICADO = 'MANTER REFRIGERADO' WHERE SEQUENCIAL_PEDIDO = 9001");
  struct Caso {
    const char* exportacao;
    int linha, coluna;  // the day of the document date
    // The text set below ends in a blank. Trevalo and Marbesk give it back unchanged, while
    // Lusvera returns it without that blank.
    const char* memo;   // as the layout gives it back
  } casos[] = {{"ex_impressao_guia_transito_trevalo", 35, 88, "OBSERVACAO DO USUARIO "},
               {"ex_impressao_guia_transito_lusvera", 54, 97, "OBSERVACAO DO USUARIO"},
               {"ex_impressao_certificado_sanitario_marbesk", 34, 66, "OBSERVACAO DO USUARIO "}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.exportacao);
    // New for each export, so the count of one warning applies to that print alone. It is declared
    // before the service that refers to it and is therefore destroyed after it.
    ui::ScriptedDialogs dialogos;
    ui::ScopedDialogService servico(dialogos);
    // Runs while Print is still under way, which is how the order of page and warning can be
    // checked. It uses EXPECT because the ASSERT macros need a function returning void, and this
    // one returns the pressed button.
    dialogos.ExpectCall([&](const ui::DialogRequest& r) {
      // The document is complete when the warning shows.
      EXPECT_FALSE(form_->Pages().empty());
      EXPECT_EQ(r.type, ui::MsgDlgType::Warning);
      return ui::mrOk;
    });
    ui::TMemo& memo = *form_->Form().Memo1;
    // Set again in every pass: after Lusvera the memo has lost its trailing blank, and the Marbesk
    // case expects it.
    memo.SetText("OBSERVACAO DO USUARIO ");
    EXPECT_EQ(form_->Print(*library_, c.exportacao, 1), ORVEX_DONE);
    ASSERT_EQ(dialogos.Shown().size(), 1u);
    EXPECT_EQ(dialogos.Shown()[0].text,
              "Data de faturamento não lida: ORA-06512: at \"ORVEX_VEN.PKG_NOTA_SAIDA\""
              " — impressa a data de hoje.");
    // Stops the test before the page is indexed, since reading element 0 of an empty list would be
    // undefined.
    ASSERT_FALSE(form_->Pages().empty());
    EXPECT_EQ(Em(form_->Pages()[0], c.linha, c.coluna), FormatDateTime("DD", Date()));
    EXPECT_EQ(memo.Text(), c.memo);
  }
}

// A dialog service that cannot show the warning (no screen) leaves the
// print done: the host keeps the document and its marking.
TEST_F(ClassicoNoHost, AWarningThatCannotBeShownKeepsThePrint) {
  db::embedded::ScopedRoutine faturamento(
      "ORVEX_VEN.PKG_NOTA_SAIDA.DATA_FATURAMENTO", [](db::embedded::RoutineCall&) -> Variant {
        throw db::EDatabaseError("ORA-06512", 6512);
      });
  ui::ScriptedDialogs dialogos;
  ui::ScopedDialogService servico(dialogos);
  // The handler throws instead of returning a button. The return type is spelled out because a
  // lambda without a return statement would otherwise be deduced as void.
  dialogos.ExpectCall([](const ui::DialogRequest& r) -> int { throw Exception("Diálogo sem tela: " + r.text); });
  EXPECT_EQ(form_->Print(*library_, "ex_impressao_guia_transito_trevalo", 1), ORVEX_DONE);
  // The request is recorded even though its handler threw, which shows that the warning was tried
  // once and not repeated.
  EXPECT_EQ(dialogos.Shown().size(), 1u);
  EXPECT_EQ(Em(form_->Pages()[0], 35, 88), FormatDateTime("DD", Date()));
}

// Trevalo prints its city through RDprint1 onto the page of RDprint2's cells.
TEST_F(ClassicoNoHost, TrevaloCityOnTheSamePage) {
  form_->Print(*library_, "ex_impressao_guia_transito_trevalo", 1);
  ASSERT_EQ(form_->Pages().size(), 1u);
  const TPagina& p = form_->Pages()[0];
  EXPECT_EQ(Em(p, 14, 6), "CARNE BOVINA CONGELADA DIANTEIRO");
  // The 13 blanks belong to the cell's text, so the cell is found at column 33 although the city's
  // name begins further right.
  EXPECT_EQ(Em(p, 35, 33), std::string(13, ' ') + "RONDONOPOLIS - MT");
  EXPECT_EQ(form_->Form().Memo1->Text(), "PRODUTOS INSPECIONADOS E APROVADOS PARA O CONSUMO HUMANO.");
}

// The manual-entry pair on the host's manual-entry form: its own print
// component, its items with the product's preferred description, every
// footer cell its edit's text, and nothing changed on the form or in the
// database.
class AvulsoNoHost : public ClassicoNoHost {
protected:
  void SetUp() override {
    ClassicoNoHost::SetUp();
    // The three products show the order of preference. Product 1 has all three descriptions and
    // prints the composition one, product 2 has no composition text set here and prints the
    // certificate one, and product 3 falls back to the billing one.
    database_->ExecuteDirect(
        "UPDATE ORVEX_VEN.PRODUTO SET DESCRICAO_COMPOSICAO = 'COMPOSICAO 1', "
        "DESCRICAO_CERTIFICADO = 'CERTIFICADO 1', DESCRICAO_FATURAMENTO = 'FATURAMENTO 1' "
        "WHERE SEQUENCIAL_PRODUTO = 1");
    database_->ExecuteDirect(
        "UPDATE ORVEX_VEN.PRODUTO SET DESCRICAO_CERTIFICADO = 'CERTIFICADO 2', "
        "DESCRICAO_FATURAMENTO = 'FATURAMENTO 2' WHERE SEQUENCIAL_PRODUTO = 2");
    database_->ExecuteDirect(
        "UPDATE ORVEX_VEN.PRODUTO SET DESCRICAO_FATURAMENTO = 'FATURAMENTO 3' WHERE SEQUENCIAL_PRODUTO = 3");
    for (int i = 1; i <= 3; ++i) {
      // Each item's sequence number equals its product number, so the items print in the order of
      // the descriptions set above.
      database_->ExecuteDirect("INSERT INTO ORVEX_VEN.TEMP_CERTIFICADO_AVULSA (SEQUENCIAL, SEQUENCIAL_PRODUTO, "
                               "PESO, VOLUME, NATUREZA) VALUES (" + std::to_string(i) + ", " +
                               std::to_string(i) + ", 10.5, 2, 'CAIXA')");
    }
    avulso_ = std::make_unique<host::ManualEntryForm>(database_);
    TF_CertificadoInspecaoAvulsa& f = avulso_->Form();
    // The blanks around the name are deliberate: the certificate test expects them in the printed
    // cell, which proves that the text is not trimmed.
    f.Edit2->SetText(" CLIENTE ");
    f.Edit4->SetText("DESTINO");
    f.Edit6->SetText("L-9");
    f.Edit8->SetText("NF 77");
    f.Edit12->SetText("PORTO");
    f.Edit13->SetText("REMETENTE");
    f.Edit14->SetText("ORIGEM");
    f.Edit15->SetText("EMBARCADOR");
    f.Memo1->SetText("VER NOTA");
  }
  void TearDown() override {
    // The manual-entry form goes first, because the base teardown unloads the library, releases
    // the connection and deletes the database folder.
    avulso_.reset();
    ClassicoNoHost::TearDown();
  }

  // Snapshot of the form's edits and memo. The tests take it before and after a print and compare
  // the two, so a layout that writes to any of these controls fails.
  std::vector<std::string> Textos() {
    TF_CertificadoInspecaoAvulsa& f = avulso_->Form();
    std::vector<std::string> t;
    for (ui::TEdit* e : {f.Edit2, f.Edit3, f.Edit4, f.Edit5, f.Edit6, f.Edit7, f.Edit8, f.Edit9,
                         f.Edit10, f.Edit11, f.Edit12, f.Edit13, f.Edit14, f.Edit15}) {
      t.push_back(e->Text());
    }
    t.push_back(f.Memo1->Text());
    return t;
  }

  // Packs the state a print might change into one string: the number of manual items, their total
  // weight and the number of lots carrying a document number. With three items of 10.5 the first
  // two parts are 3 and 31.5. Equal strings before and after mean that none of the three moved.
  std::string Banco() {
    db::BindList none;
    auto st = database_->Prepare(
        "SELECT (SELECT COUNT(*) FROM ORVEX_VEN.TEMP_CERTIFICADO_AVULSA) || '/' || "
        "(SELECT SUM(PESO) FROM ORVEX_VEN.TEMP_CERTIFICADO_AVULSA) || '/' || "
        "(SELECT COUNT(*) FROM ORVEX_PCP.LOTE_ENTRADA WHERE NUMERO_DOCUMENTO IS NOT NULL) FROM DUAL");
    st->Execute(none);
    std::vector<db::Value> row;
    st->Fetch(row);
    st->Close();
    return row[0].AsString();
  }

  std::unique_ptr<host::ManualEntryForm> avulso_;
};

TEST_F(AvulsoNoHost, CertificatePrintsOnTheFormsOwnComponent) {
  const std::vector<std::string> antes = Textos();
  // Taken before the print, as the comparison at the end needs the untouched state.
  const std::string banco = Banco();
  avulso_->Print(*library_, "ex_impressao_certificado_sanitario_avulso_valdrin");
  ASSERT_EQ(avulso_->Pages().size(), 1u);
  const TPagina& p = avulso_->Pages()[0];
  EXPECT_EQ(Em(p, 11, 9), "COMPOSICAO 1");
  EXPECT_EQ(Em(p, 12, 9), "CERTIFICADO 2");
  EXPECT_EQ(Em(p, 13, 9), "FATURAMENTO 3");
  // The memo's last line is filled with X up to 126 characters: 8 of text and 118 of filler. In
  // the guide "OBS:" comes first, so 12 and 114 give the same length.
  EXPECT_EQ(Em(p, 15, 9), "VER NOTA" + std::string(118, 'X'));
  struct Celula {
    int linha, coluna;
    std::string texto;
  };
  // Covers typed texts and untouched controls alike: with no plate the cell is just "PLACA: ", and
  // with no time it is midnight. The seal cell joins Edit6 and Edit14 as "L-9 / ORIGEM". The first
  // element names its type so that the list's type can be deduced; the others can then be bare
  // braces.
  for (const Celula& c : {Celula{24, 22, "NF 77"}, {24, 52, "1"}, {24, 116, "0 GRAUS"},
                          {26, 86, "REMETENTE"}, {27, 86, " CLIENTE "}, {28, 36, "ORIGEM"},
                          {28, 86, "EMBARCADOR"}, {29, 29, "PLACA: "}, {29, 86, "DESTINO"},
                          {30, 30, "00:00:00"}, {30, 86, "L-9 / ORIGEM"}, {31, 61, "03"}}) {
    EXPECT_EQ(Em(p, c.linha, c.coluna), c.texto) << c.linha << "/" << c.coluna;
  }
  // The certificate form's component must receive nothing: either it has no page or its first page
  // holds no cells.
  EXPECT_TRUE(form_->Pages().empty() || form_->Pages()[0].celulas.empty());
  EXPECT_EQ(Textos(), antes);
  EXPECT_EQ(Banco(), banco);
}

TEST_F(AvulsoNoHost, GuidePrintsTheCompanysCity) {
  const std::vector<std::string> antes = Textos();
  avulso_->Print(*library_, "ex_impressao_guia_transito_avulso_valdrin");
  ASSERT_EQ(avulso_->Pages().size(), 1u);
  const TPagina& p = avulso_->Pages()[0];
  EXPECT_EQ(Em(p, 12, 5), "COMPOSICAO 1");
  EXPECT_EQ(Em(p, 16, 5), "OBS:VER NOTA" + std::string(114, 'X'));
  EXPECT_EQ(Em(p, 29, 28), "PORTO");
  EXPECT_EQ(Em(p, 35, 84), "L-9 / ORIGEM");
  EXPECT_EQ(Em(p, 39, 72), "RONDONOPOLIS - MT");
  EXPECT_EQ(Textos(), antes);
}

}  // namespace
}  // namespace orvex
