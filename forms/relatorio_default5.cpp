/*
 * Builds the page header and footer of a listing report and puts the company logo into the header.
 * The constructor adds the two bands and hooks both the report's and the header band's beforePrint
 * to CarregaLogotipo, which fills QRImage1 from the source kept in Logo(). That source is static,
 * so it is shared by every report of this class and has to be set before the report is generated.
 */
#include "forms/relatorio_default5.h"

#include "forms/logotipo.h"

#include "core/u_orvex_db.h"

namespace orvex {
namespace {

// A function-local static is built on first use, so SetLogoSource works whatever the order of
// static initialisation. It starts as an empty function.
TF_Relatorio_Default5::LogoSource& Logo() {
  static TF_Relatorio_Default5::LogoSource source;
  return source;
}

}  // namespace

void TF_Relatorio_Default5::SetLogoSource(LogoSource source) { Logo() = std::move(source); }

TF_Relatorio_Default5::TF_Relatorio_Default5() {
  using namespace report;
  name = "F_Relatorio_Default5";
  title = "Visualização";
  printIfEmpty = true;
  firstPageHeader = true;
  lastPageFooter = true;
  // The lambda holds `this`, so the report must stay at its address while it can still be
  // generated. The handler leaves `print` as it got it and so never cancels the report.
  beforePrint = [this](Report& r, bool& print) { QuickRepBeforePrint(r, print); };

  QRBand2 = &AddBand(BandKind::PageHeader, "QRBand2", 56);
  QRBand2->beforePrint = [this](Band& b, bool& print) { QRBand2BeforePrint(b, print); };
  QRImage1 = &QRBand2->Add<Image>("QRImage1");
  QRImage1->left = 0;
  QRImage1->top = 0;
  QRImage1->width = 145;
  QRImage1->height = 47;
  QRImage1->stretch = true;
  QRLabel1 = &QRBand2->Add<Label>("QRLabel1");
  QRLabel1->caption = "Título do Relatório";
  QRLabel1->bandAlign = BandAlign::Right;
  QRLabel1->alignment = Alignment::Right;
  QRLabel1->autoSize = true;
  QRLabel1->top = 20;
  QRLabel1->height = 24;
  QRLabel1->font.size = 14;
  QRShape2 = &QRBand2->Add<Shape>("QRShape2");
  // The line closes the band: top 50 plus height 6 gives the band's 56. Change the three together.
  QRShape2->top = 50;
  QRShape2->height = 6;
  QRShape2->width = BandWidth();

  QRBand4 = &AddBand(BandKind::PageFooter, "QRBand4", 24);
  ShapeRodape = &QRBand4->Add<Shape>("ShapeRodape");
  ShapeRodape->top = 0;
  ShapeRodape->height = 4;
  ShapeRodape->width = BandWidth();
  QRLabel4 = &QRBand4->Add<Label>("QRLabel4");
  QRLabel4->caption = " ORVEX - Sistemas Corporativos";
  QRLabel4->bandAlign = BandAlign::Left;
  QRLabel4->autoSize = true;
  QRLabel4->top = 6;
  QRLabel4->font.size = 10;
  QRLabel5 = &QRBand4->Add<Label>("QRLabel5");
  QRLabel5->caption = "Emissão:";
  QRLabel5->autoSize = true;
  QRLabel5->left = 290;
  QRLabel5->top = 6;
  QRLabel5->font.size = 8;
  QRSysData1 = &QRBand4->Add<SysData>("QRSysData1");
  QRSysData1->data = SysDataKind::DateTime;
  QRSysData1->autoSize = true;
  QRSysData1->left = 340;
  QRSysData1->top = 6;
  QRSysData1->font.size = 8;
  QRLabel6 = &QRBand4->Add<Label>("QRLabel6");
  QRLabel6->caption = "Página:";
  QRLabel6->autoSize = true;
  QRLabel6->left = 630;
  QRLabel6->top = 6;
  QRLabel6->font.size = 8;
  QRSysData2 = &QRBand4->Add<SysData>("QRSysData2");
  QRSysData2->data = SysDataKind::PageNumber;
  QRSysData2->bandAlign = BandAlign::Right;
  QRSysData2->alignment = Alignment::Right;
  QRSysData2->autoSize = true;
  QRSysData2->left = 690;
  QRSysData2->top = 6;
  QRSysData2->font.size = 8;
}

void TF_Relatorio_Default5::QuickRepBeforePrint(report::Report&, bool&) { CarregaLogotipo(); }

void TF_Relatorio_Default5::QRBand2BeforePrint(report::Band&, bool&) { CarregaLogotipo(); }

// Once per report: the header prints on every page, the logo is read once.
void TF_Relatorio_Default5::CarregaLogotipo() { CarregaLogotipoEmpresa(*QRImage1, Logo()); }

}  // namespace orvex
