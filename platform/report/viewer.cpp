/*
 * Shows one page of a generated document at a time in a scroll area, as a picture on a label.
 * Generating or setting a document replaces the one held and goes to its first page; page, zoom
 * and fitted-size changes all end in the same redraw. Page numbers are 1-based, with 0 meaning no
 * page is shown. Listeners follow along through the page and status signals.
 */
#include "platform/report/viewer.h"

#include <algorithm>

#include <QPrinter>
#include <QResizeEvent>
#include <QScrollBar>

#include "platform/report/render.h"

namespace orvex::report {

ReportViewer::ReportViewer(QWidget* parent) : QScrollArea(parent), pageLabel_(new QLabel) {
  pageLabel_->setAlignment(Qt::AlignCenter);
  pageLabel_->setBackgroundRole(QPalette::Window);
  setBackgroundRole(QPalette::Dark);
  setWidget(pageLabel_);
  setWidgetResizable(false);
  setAlignment(Qt::AlignHCenter | Qt::AlignTop);
}

void ReportViewer::Generate() {
  if (!report_) return;
  SetStatus("Gerando relatório...");
  doc_ = report::Generate(*report_);
  ++generated_;
  // Forgets the old page number, since going to page 1 while page 1 is current would return early
  // and leave the old picture up.
  page_ = 0;
  GotoPage(1);
  // Going to a page does nothing without pages, so the old picture is cleared here.
  if (doc_.pages.empty()) {
    Refresh();
    SetStatus("Nenhuma página");
  }
}

void ReportViewer::SetDocument(Document doc) {
  doc_ = std::move(doc);
  page_ = 0;
  GotoPage(1);
  if (doc_.pages.empty()) Refresh();
}

void ReportViewer::GotoPage(int page) {
  if (doc_.pages.empty()) return;
  // Out-of-range requests land on the nearest page: with 3 pages, 0 shows page 1 and 9 shows page
  // 3.
  page = std::clamp(page, 1, PageCount());
  if (page == page_) return;
  page_ = page;
  Refresh();
  emit PageChanged(page_);
  SetStatus(QString("Página %1 de %2").arg(page_).arg(PageCount()));
}

void ReportViewer::SetZoomSetting(ZoomSetting setting) {
  setting_ = setting;
  Refresh();
}

void ReportViewer::SetZoomPercentage(int percent) {
  setting_ = ZoomSetting::Percentage;
  percent_ = std::max(1, percent);
  Refresh();
}

double ReportViewer::EffectiveZoom() const {
  // Without a page width there is nothing to fit, and the division below would be by zero, so the
  // percentage is used.
  if (setting_ == ZoomSetting::Percentage || doc_.width <= 0) return percent_ / 100.0;
  const double w = std::max(1, viewport()->width() - 2 * deadSpace_);
  const double h = std::max(1, viewport()->height() - 2 * deadSpace_);
  double zw = w / doc_.width;
  if (setting_ == ZoomSetting::PageWidth) return zw;
  // The smaller ratio lets the whole page fit: 0.8 by width and 0.5 by height give 0.5.
  return std::min(zw, h / doc_.height);
}

void ReportViewer::Refresh() {
  if (page_ < 1 || page_ > PageCount()) {
    pageLabel_->setPixmap(QPixmap());
    pageLabel_->resize(1, 1);
    return;
  }
  QImage image = PageImage(doc_, page_ - 1, EffectiveZoom());
  pageLabel_->setPixmap(QPixmap::fromImage(image));
  // The label is larger than the picture by the dead space on each side, and its centring turns
  // that into an even border.
  pageLabel_->resize(image.width() + 2 * deadSpace_, image.height() + 2 * deadSpace_);
}

void ReportViewer::SetStatus(const QString& text) {
  status_ = text;
  emit StatusChanged(text);
}

void ReportViewer::Print(QPrinter& printer, int first, int last) {
  PrintDocument(doc_, printer, first, last);
}

void ReportViewer::resizeEvent(QResizeEvent* event) {
  QScrollArea::resizeEvent(event);
  // The fitted zooms depend on the viewport's size and need a new picture; a fixed percentage does
  // not.
  if (setting_ != ZoomSetting::Percentage) Refresh();
}

}  // namespace orvex::report
