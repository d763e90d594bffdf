#pragma once
// Preview of the character-cell pages for the host: one page at a time on
// white paper, with page and zoom buttons.
#include <QWidget>
#include <vector>

#include "platform/cellprint/rdprint.h"

class QLabel;
class QScrollArea;
class QToolButton;

namespace orvex {

class TPaginaView;

class TRDprintPreview : public QWidget {
public:
  explicit TRDprintPreview(QWidget* parent = nullptr);

  void SetPaginas(std::vector<TPagina> paginas);
  int PaginaAtual() const { return atual_; }  // 0-based
  int QuantidadePaginas() const { return static_cast<int>(paginas_.size()); }
  void IrParaPagina(int indice);
  int Zoom() const { return zoom_; }  // percent
  void SetZoom(int percent);

private:
  void Atualiza();

  std::vector<TPagina> paginas_;
  int atual_ = 0;
  int zoom_ = 100;
  TPaginaView* view_ = nullptr;
  QScrollArea* scroll_ = nullptr;
  QLabel* rotulo_ = nullptr;
  QToolButton* anterior_ = nullptr;
  QToolButton* proxima_ = nullptr;
};

}  // namespace orvex
