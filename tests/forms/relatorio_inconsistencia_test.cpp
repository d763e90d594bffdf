/*
 * Tests the accounting inconsistency report from rows to paper. Three in-memory rows are laid out
 * into a document, and the test reads texts and positions from its one page: headings, detail
 * lines, footer. Then the same report is printed twice through a replaced print set-up, once
 * cancelled and once sent to a PDF file. Clock and captions have to be in place before the report
 * is generated.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include <QApplication>

#include "platform/ui/application.h"
#include <QPrinter>

#include "forms/preview.h"
#include "forms/relatorio_inconsistencia.h"
#include "platform/base/datetime.h"
#include "platform/report/document.h"
#include "platform/report/render.h"
#include "tests/support/kit.h"

using namespace orvex;
using namespace orvex::report;

namespace {

MemoryRows Inconsistencias() {
  MemoryRows rows({{"CODIGO_EMPRESA", "", FieldKind::Integer},
                   {"DATA", "", FieldKind::Date},
                   {"CHAVE", "", FieldKind::Integer},
                   {"ESPECIE", "", FieldKind::String},
                   {"DOCUMENTO", "", FieldKind::String},
                   {"DESCRICAO_ERRO", "", FieldKind::Memo}});
  rows.AddRow({Variant(1), Variant::FromDate(EncodeDate(2026, 12, 14)), Variant(981), Variant("NF"),
               Variant("000123"), Variant("Conta contábil não informada")});
  // This description is too long for one line and makes its row grow; the first row's text fits
  // and keeps the normal height.
  rows.AddRow({Variant(1), Variant::FromDate(EncodeDate(2026, 12, 15)), Variant(982), Variant("DUP"),
               Variant("000124"),
               Variant("Centro de custo inativo para a conta 3.1.01.002 no período; a contabilização "
                       "da duplicata foi recusada e precisa ser refeita depois do cadastro")});
  rows.AddRow({Variant(2), Variant::FromDate(EncodeDate(2026, 12, 15)), Variant(983), Variant("NF"),
               Variant("000125"), Variant("Histórico padrão ausente")});
  return rows;
}

}  // namespace

TEST(RelatorioInconsistencia, PageTextsAndGrowingDescription) {
  ui::EnsureQtApplication();
  orvex::testing::ScopedClock clock(EncodeDate(2026, 12, 15) + EncodeTime(16, 0, 0, 0));
  MemoryRows rows = Inconsistencias();
  TRelatorioInconsistencia r(&rows);
  // As the form's RelatorioBeforePrint does.
  r.beforePrint = [&](Report&, bool&) {
    r.pplbEmpresa->caption = "FRIGORIFICO MODELO LTDA";
    r.pplbPeriodo->caption = "15/12/2026 a 15/12/2026";
  };
  Document doc = Generate(r);
  ASSERT_EQ(doc.pages.size(), 1u);
  EXPECT_EQ(r.BandWidth(), 745);  // 6.35 mm margins
  const std::string dump = doc.pages[0].Dump();
  // Compares what comes before the first detail line; the cut is where company 1 and its date
  // begin.
  EXPECT_EQ(dump.substr(0, dump.find("1\n14/12/2026")),
            "Relação Inconsistências Contabilização\n"
            "Empresa:\nFRIGORIFICO MODELO LTDA\n"
            "Período:\n15/12/2026 a 15/12/2026\n"
            "Empresa\nData\nChave\nEspécie\nDocumento\nDescrição\n");
  EXPECT_NE(dump.find("1\n14/12/2026\n981\nNF\n000123\nConta contábil não informada\n"), std::string::npos);
  EXPECT_NE(dump.find("Orvex - Sistemas Corporativos - RB\nEmissão:\n15/12/2026 16:00:00\nPag.:\n1\n"),
            std::string::npos) << dump;
  // The long description grows its line: the next line starts lower.
  auto empresas = doc.pages[0].Named("dbCODIGO_EMPRESA");
  ASSERT_EQ(empresas.size(), 3u);
  // A one-line row is 17 high. The third row must start more than 27 below the second, whose text
  // wraps.
  EXPECT_NEAR(empresas[1]->rect.top() - empresas[0]->rect.top(), 17, 0.01);
  EXPECT_GT(empresas[2]->rect.top() - empresas[1]->rect.top(), 17 + 10);
  EXPECT_EQ(empresas[0]->alignment, Alignment::Right);
  // The footer sits above the 19.05 mm bottom margin.
  auto pag = doc.pages[0].Named("ppSystemVariable2");
  ASSERT_EQ(pag.size(), 1u);
  EXPECT_NEAR(pag[0]->rect.top(), doc.height - 19.05 * kUnitsPerMm - 22 + 6, 0.01);
  // Writes the page to a file for viewing only when the variable is set; the checks do not depend
  // on it.
  if (const char* out = std::getenv("ORVEX_INCONSISTENCIA_PDF")) WritePdf(doc, out);

  // Printing goes through the print set-up; cancelled, nothing is printed.
  orvex::testing::TempFolder folder;
  const auto path = folder.File("inconsistencia.pdf");
  TF_Preview::SetPrintSetup([](QPrinter&) { return false; });
  ImprimeRelatorio(r);
  EXPECT_FALSE(std::filesystem::exists(path));
  // Sends the printer to a PDF file, so no real printer is needed, and returns true to let the
  // printing go on.
  TF_Preview::SetPrintSetup([&](QPrinter& p) {
    p.setOutputFormat(QPrinter::PdfFormat);
    p.setOutputFileName(QString::fromStdString(path));
    return true;
  });
  ImprimeRelatorio(r);
  // The set-up is static and this one refers to the local path, so it is removed before the test
  // ends.
  TF_Preview::SetPrintSetup({});
  EXPECT_TRUE(std::filesystem::exists(path));
}
