/*
 * Shows one page at a time in a scroll area, sized from the page's inches, with buttons for paging
 * and zoom. A new page list, page index or zoom value is stored first, then Atualiza hands the
 * view a pointer to the current page and refreshes label and buttons. The view only borrows that
 * page from paginas_, so any change to the vector must be followed by Atualiza before the next
 * paint.
 */
#include "platform/cellprint/preview.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QSizeF>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/cellprint/render.h"

namespace orvex {

class TPaginaView : public QWidget {
public:
  explicit TPaginaView(QWidget* parent) : QWidget(parent) {}

  void Mostra(const TPagina* pagina, int zoom) {
    pagina_ = pagina;
    if (pagina_) {
      QSizeF pol = TamanhoPaginaPolegadas(*pagina_);
      // The horizontal resolution serves both axes, so the page keeps its proportions. At 96 dpi
      // and zoom 150 an inch takes 144 pixels.
      double porPolegada = logicalDpiX() * zoom / 100.0;
      setFixedSize(static_cast<int>(pol.width() * porPolegada),
                   static_cast<int>(pol.height() * porPolegada));
    } else {
      setFixedSize(1, 1);
    }
    update();
  }

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    if (pagina_) DesenhaPagina(painter, *pagina_, QRectF(rect()));
  }

private:
  const TPagina* pagina_ = nullptr;
};

TRDprintPreview::TRDprintPreview(QWidget* parent) : QWidget(parent) {
  setObjectName("RDprintPreview");
  setWindowTitle("Visualização");
  auto* barra = new QHBoxLayout;
  anterior_ = new QToolButton(this);
  anterior_->setObjectName("B_Anterior");
  anterior_->setText("<");
  proxima_ = new QToolButton(this);
  proxima_->setObjectName("B_Proxima");
  proxima_->setText(">");
  auto* menos = new QToolButton(this);
  menos->setObjectName("B_ZoomMenos");
  menos->setText("-");
  auto* mais = new QToolButton(this);
  mais->setObjectName("B_ZoomMais");
  mais->setText("+");
  rotulo_ = new QLabel(this);
  rotulo_->setObjectName("L_Pagina");
  barra->addWidget(anterior_);
  barra->addWidget(proxima_);
  barra->addWidget(rotulo_);
  barra->addStretch();
  barra->addWidget(menos);
  barra->addWidget(mais);

  scroll_ = new QScrollArea(this);
  scroll_->setBackgroundRole(QPalette::Dark);
  view_ = new TPaginaView(scroll_);
  scroll_->setWidget(view_);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(barra);
  layout->addWidget(scroll_);

  connect(anterior_, &QToolButton::clicked, this, [this] { IrParaPagina(atual_ - 1); });
  connect(proxima_, &QToolButton::clicked, this, [this] { IrParaPagina(atual_ + 1); });
  connect(menos, &QToolButton::clicked, this, [this] { SetZoom(zoom_ - 25); });
  connect(mais, &QToolButton::clicked, this, [this] { SetZoom(zoom_ + 25); });
  resize(1000, 700);
  // Must come after all widgets exist, since it writes to the view, the label and both page
  // buttons.
  Atualiza();
}

void TRDprintPreview::SetPaginas(std::vector<TPagina> paginas) {
  // This frees the page the view still points to; Atualiza replaces the pointer before control
  // returns to the event loop.
  paginas_ = std::move(paginas);
  atual_ = 0;
  Atualiza();
}

void TRDprintPreview::IrParaPagina(int indice) {
  // Without pages the upper bound below would be -1, and std::clamp is undefined when its bounds
  // are reversed.
  if (paginas_.empty()) return;
  atual_ = std::clamp(indice, 0, QuantidadePaginas() - 1);
  Atualiza();
}

void TRDprintPreview::SetZoom(int percent) {
  zoom_ = std::clamp(percent, 25, 400);
  Atualiza();
}

void TRDprintPreview::Atualiza() {
  const TPagina* p = paginas_.empty() ? nullptr : &paginas_[static_cast<size_t>(atual_)];
  view_->Mostra(p, zoom_);
  rotulo_->setText(paginas_.empty() ? QString("Nenhuma página")
                                    : QString("Página %1 de %2").arg(atual_ + 1).arg(paginas_.size()));
  // With no pages atual_ is 0 and the count is 0, so both buttons end up disabled.
  anterior_->setEnabled(atual_ > 0);
  proxima_->setEnabled(atual_ + 1 < QuantidadePaginas());
}

}  // namespace orvex
