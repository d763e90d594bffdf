#pragma once
// Report base of the grid listings: an A4 page with the company's logo and a
// title in the page header, and a footer with the issue date and page number.
#include <functional>
#include <optional>
#include <string>

#include "platform/report/report.h"

namespace orvex {

class TF_Relatorio_Default5 : public report::Report {
public:
  TF_Relatorio_Default5();
  ~TF_Relatorio_Default5() override = default;

  // Where the logo comes from: the current company's picture bytes, or none.
  // Empty: the database routine RetornaLogotipoEmpresa; tests put their own.
  using LogoSource = std::function<std::optional<std::string>()>;
  static void SetLogoSource(LogoSource source);

  void QuickRepBeforePrint(report::Report& sender, bool& printReport);
  void QRBand2BeforePrint(report::Band& sender, bool& printBand);

  report::Band* QRBand2;      // page header
  report::Band* QRBand4;      // page footer
  report::Label* QRLabel1;    // title
  report::Image* QRImage1;    // logo
  report::Shape* QRShape2;    // line under the header
  report::Label* QRLabel4;
  report::Label* QRLabel5;
  report::SysData* QRSysData1;
  report::Label* QRLabel6;
  report::SysData* QRSysData2;
  report::Shape* ShapeRodape; // line along the footer's top

private:
  void CarregaLogotipo();
};

}  // namespace orvex
