/*
 * Lays out the accounting inconsistency report and prints reports through the print dialog. The
 * constructor builds header, detail and footer from one column table, leaving the company and
 * period labels empty for the caller to fill through pplbEmpresa and pplbPeriodo before
 * generation. ImprimeRelatorio takes any Report: it generates the pages, asks for the printer and
 * range, then prints.
 */
#include "forms/relatorio_inconsistencia.h"

#include <QPrinter>

#include "forms/preview.h"
#include "platform/report/document.h"
#include "platform/report/render.h"

namespace orvex {

using namespace orvex::report;

namespace {

// Adds a label with the report's common 8-point look and returns a reference to the one inside the
// band, so callers can adjust it afterwards or keep its address.
Label& Texto(Band& band, const char* name, const std::string& caption, double left, double top,
             double width, Alignment align = Alignment::Left, bool bold = false) {
  auto& l = band.Add<Label>(name);
  l.caption = caption;
  l.left = left;
  l.top = top;
  l.width = width;
  l.height = 16;
  l.alignment = align;
  l.font.size = 8;
  l.font.bold = bold;
  return l;
}

// The control is named after its field, so "DATA" gives "dbDATA". Top 1 plus height 15 fits the
// 17-high detail band.
DataText& Campo(Band& band, const char* field, double left, double width,
                Alignment align = Alignment::Left) {
  auto& d = band.Add<DataText>(std::string("db") + field);
  d.field = field;
  d.left = left;
  d.top = 1;
  d.width = width;
  d.height = 15;
  d.alignment = align;
  d.font.size = 8;
  return d;
}

// Columns: Empresa, Data, Chave, Espécie, Documento, Descrição.
struct Coluna {
  const char* titulo;
  const char* campo;
  double left, width;
  Alignment align;
};
// The headings and the detail fields are both built from this table, so a column moved here moves
// in both. Columns are 10 apart: Data starts at 60, is 70 wide and ends at 130, and Chave starts
// at 140.
constexpr Coluna kColunas[] = {
    {"Empresa", "CODIGO_EMPRESA", 0, 50, Alignment::Right},
    {"Data", "DATA", 60, 70, Alignment::Left},
    {"Chave", "CHAVE", 140, 70, Alignment::Right},
    {"Espécie", "ESPECIE", 220, 60, Alignment::Left},
    {"Documento", "DOCUMENTO", 290, 90, Alignment::Left},
    {"Descrição", "DESCRICAO_ERRO", 390, 355, Alignment::Left},
};

}  // namespace

TRelatorioInconsistencia::TRelatorioInconsistencia(RowSource* Q_Relatorio) {
  name = "Relatorio";
  rows = Q_Relatorio;
  marginLeftMm = marginRightMm = marginTopMm = 6.35;
  marginBottomMm = 19.05;

  Cabecalho = &AddBand(BandKind::PageHeader, "ppHeaderBand1", 92);
  // The zero width is only a start value: autoSize takes the width from the text, and bandAlign
  // puts it at the right edge.
  auto& titulo = Texto(*Cabecalho, "ppLabelTitulo", "Relação Inconsistências Contabilização", 0, 0, 0,
                       Alignment::Right, true);
  titulo.font.size = 12;
  titulo.height = 22;
  titulo.autoSize = true;
  titulo.bandAlign = BandAlign::Right;
  Texto(*Cabecalho, "ppLabelEmpresa", "Empresa:", 0, 30, 60, Alignment::Left, true);
  pplbEmpresa = &Texto(*Cabecalho, "pplbEmpresa", "", 64, 30, 500);
  Texto(*Cabecalho, "ppLabelPeriodo", "Período:", 0, 48, 60, Alignment::Left, true);
  pplbPeriodo = &Texto(*Cabecalho, "pplbPeriodo", "", 64, 48, 300);
  // The headings occupy 72 to 88, the line below them starts at 88, and its height of 4 ends at
  // the band's 92.
  for (const Coluna& c : kColunas)
    Texto(*Cabecalho, "", c.titulo, c.left, 72, c.width, c.align, true);
  auto& linha = Cabecalho->Add<Shape>("ppLine1");
  linha.top = 88;
  linha.height = 4;
  linha.width = BandWidth();

  Detalhe = &AddBand(BandKind::Detail, "ppDetailBand1", 17);
  for (const Coluna& c : kColunas) {
    DataText& d = Campo(*Detalhe, c.campo, c.left, c.width, c.align);
    // The std::string makes this a comparison of contents; two const char pointers would be
    // compared by address.
    d.wordWrap = std::string(c.campo) == "DESCRICAO_ERRO";  // the memo grows
  }

  Rodape = &AddBand(BandKind::PageFooter, "ppFooterBand1", 22);
  auto& l = Rodape->Add<Shape>("ppLine2");
  l.height = 4;
  l.width = BandWidth();
  Texto(*Rodape, "ppLabelRodape", "Orvex - Sistemas Corporativos - RB", 0, 6, 260);
  Texto(*Rodape, "ppLabelEmissao", "Emissão:", 300, 6, 50);
  auto& data = Rodape->Add<SysData>("ppSystemVariable1");
  data.data = SysDataKind::DateTime;
  data.left = 352;
  data.top = 6;
  data.width = 130;
  data.font.size = 8;
  Texto(*Rodape, "ppLabelPag", "Pag.:", 640, 6, 40, Alignment::Right);
  auto& pagina = Rodape->Add<SysData>("ppSystemVariable2");
  pagina.data = SysDataKind::PageNumber;
  pagina.alignment = Alignment::Right;
  pagina.bandAlign = BandAlign::Right;
  pagina.top = 6;
  pagina.width = 40;
  pagina.font.size = 8;
}

bool ImprimeRelatorio(report::Report& relatorio) {
  // The pages are generated before the dialog because the dialog's range, 1 to the page count,
  // depends on them. An empty document returns first, so the range is never set to 1 to 0.
  Document doc = Generate(relatorio);
  if (doc.pages.empty()) return false;
  QPrinter printer(QPrinter::HighResolution);
  printer.setFromTo(1, int(doc.pages.size()));
  if (!TF_Preview::RunPrintSetup(printer)) return false;
  // Both stay 0 unless the user picked a page range in the dialog, so PrintDocument receives 0, 0
  // for the other choices.
  int first = 0, last = 0;
  if (printer.printRange() == QPrinter::PageRange) {
    first = printer.fromPage();
    last = printer.toPage();
  }
  PrintDocument(doc, printer, first, last);
  return true;
}

}  // namespace orvex
