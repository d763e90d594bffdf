#pragma once
// Page viewer of generated reports: one page at a time in a scroll box with
// dead space around it, paging and zoom (page width, whole page, percent).
#include <QLabel>
#include <QScrollArea>

#include "platform/report/document.h"

class QPrinter;

namespace orvex::report {

enum class ZoomSetting { PageWidth, WholePage, Percentage };

class ReportViewer : public QScrollArea {
  Q_OBJECT
public:
  explicit ReportViewer(QWidget* parent = nullptr);

  // The report the viewer generates; not owned.
  void SetReport(Report* report) { report_ = report; }
  Report* GetReport() const { return report_; }
  // Generates the report's pages into the viewer and shows the first page.
  void Generate();
  // Shows already generated pages.
  void SetDocument(Document doc);
  const Document& GetDocument() const { return doc_; }
  int GenerateCount() const { return generated_; }

  int PageCount() const { return int(doc_.pages.size()); }
  int AbsolutePageNo() const { return page_; }  // 1-based, 0 when no pages
  void FirstPage() { GotoPage(1); }
  void PriorPage() { GotoPage(page_ - 1); }
  void NextPage() { GotoPage(page_ + 1); }
  void LastPage() { GotoPage(PageCount()); }
  // Clamped to the pages there are.
  void GotoPage(int page);

  void SetZoomSetting(ZoomSetting setting);
  void SetZoomPercentage(int percent);
  ZoomSetting GetZoomSetting() const { return setting_; }
  // The zoom in effect, in percent of the page's natural size.
  int ZoomPercentage() const { return int(EffectiveZoom() * 100 + 0.5); }

  int DeadSpace() const { return deadSpace_; }
  void SetDeadSpace(int pixels) { deadSpace_ = pixels; Refresh(); }
  QString StatusText() const { return status_; }

  // Prints the generated pages (all, or first..last) on the printer.
  void Print(QPrinter& printer, int first = 0, int last = 0);

signals:
  void PageChanged(int page);
  void StatusChanged(const QString& text);

protected:
  void resizeEvent(QResizeEvent* event) override;

private:
  double EffectiveZoom() const;
  void Refresh();
  void SetStatus(const QString& text);

  Report* report_ = nullptr;
  Document doc_;
  QLabel* pageLabel_;
  int page_ = 0;
  int generated_ = 0;
  ZoomSetting setting_ = ZoomSetting::PageWidth;
  int percent_ = 100;
  int deadSpace_ = 30;
  QString status_;
};

}  // namespace orvex::report
