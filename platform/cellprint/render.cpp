/*
 * Turns character-cell pages into painted pages. The extent of the grid gives a paper size in
 * inches, DesenhaPagina scales that paper into a target rectangle and places rules and glyphs on
 * it, and ImprimePaginas repeats this over a paged device whose layout comes from the same paper
 * size. GeraPdf runs that path on a PDF writer. Lines and columns count from 1, and sizes stay in
 * inches until porPolegada turns them into device units.
 */
#include "platform/cellprint/render.h"

#include <QFont>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <algorithm>

#include "platform/base/exception.h"
#include "platform/base/text.h"

namespace orvex {

namespace {

constexpr double kMargemPolegadas = 10.0 / 25.4;  // 10 mm on each side
// Advance of DejaVu Sans Mono in em (1233 of 2048 units).
constexpr double kAvancoEm = 1233.0 / 2048.0;

// A pitch set in the cell's font replaces the page default, the first match in this order winning.
// Expanded letters are twice as wide, so half as many fit in an inch: comp17 with expandido gives
// 17 / 2 = 8.5.
double PassoFonte(const TFonte& f, TFonteTamanho padrao) {
  double cpi = CaracteresPorPolegada(padrao);
  if (f.Contem(TTipoFonte::normal)) cpi = 10.0;
  else if (f.Contem(TTipoFonte::comp12)) cpi = 12.0;
  else if (f.Contem(TTipoFonte::comp15)) cpi = 15.0;
  else if (f.Contem(TTipoFonte::comp17)) cpi = 17.0;
  else if (f.Contem(TTipoFonte::comp20)) cpi = 20.0;
  if (f.Contem(TTipoFonte::expandido)) cpi /= 2.0;
  return cpi;
}

struct Extensao {
  int linhas;
  int colunas;
};

Extensao ExtensaoPagina(const TPagina& p) {
  Extensao e{std::max(p.linhas, 1), std::max(p.colunas, 1)};
  for (const TCelula& c : p.celulas) {
    e.linhas = std::max(e.linhas, c.linha);
    // A text's last column is its start plus its length less one: 3 letters from column 5 end at
    // column 7.
    e.colunas = std::max(e.colunas, c.coluna + static_cast<int>(Length(c.texto)) - 1);
  }
  return e;
}

}  // namespace

QSizeF TamanhoPaginaPolegadas(const TPagina& pagina) {
  Extensao e = ExtensaoPagina(pagina);
  double largura = e.colunas / CaracteresPorPolegada(pagina.tamanhoPadrao);
  double altura = e.linhas / LinhasPorPolegada(pagina.lpp);
  return QSizeF(largura + 2 * kMargemPolegadas, altura + 2 * kMargemPolegadas);
}

void DesenhaPagina(QPainter& painter, const TPagina& pagina, const QRectF& alvo) {
  const QSizeF papel = TamanhoPaginaPolegadas(pagina);
  // The smaller ratio keeps the proportions: paper of 8 by 10 inches in a target of 1600 by 1000
  // gets 100 units per inch and covers 800 by 1000, and the rest of the target is not painted.
  const double porPolegada = std::min(alvo.width() / papel.width(), alvo.height() / papel.height());
  const double dpi = painter.device() ? painter.device()->logicalDpiY() : 96.0;
  const double celula = porPolegada / CaracteresPorPolegada(pagina.tamanhoPadrao);
  const double linha = porPolegada / LinhasPorPolegada(pagina.lpp);
  const double x0 = alvo.left() + kMargemPolegadas * porPolegada;
  const double y0 = alvo.top() + kMargemPolegadas * porPolegada;

  painter.save();
  painter.fillRect(QRectF(alvo.topLeft(), papel * porPolegada), Qt::white);
  painter.setPen(Qt::black);
  for (const TLinhaH& r : pagina.linhasH) {
    const double y = y0 + (r.linha - 1) * linha + linha * 0.5;
    painter.drawLine(QPointF(x0 + (r.colunaInicial - 1) * celula, y), QPointF(x0 + r.colunaFinal * celula, y));
  }
  for (const TCelula& c : pagina.celulas) {
    const double passo = PassoFonte(c.fonte, pagina.tamanhoPadrao);
    const double avanco = porPolegada / passo;
    // The glyph's em follows the pitch, capped so that letters stay within
    // their line; expanded letters are stretched instead of enlarged.
    const bool expandido = c.fonte.Contem(TTipoFonte::expandido);
    // With 10 letters, 6 lines and 72 units to the inch, the advance of 7.2 asks for an em of
    // about 11.96, which the cap of 0.95 * 12 lowers to 11.4.
    double em = (expandido ? avanco / 2 : avanco) / kAvancoEm;
    em = std::min(em, linha * 0.95);
    QFont fonte("DejaVu Sans Mono");
    fonte.setStyleHint(QFont::Monospace);
    fonte.setFixedPitch(true);
    fonte.setPointSizeF(std::max(em * 72.0 / dpi, 0.5));
    fonte.setBold(c.fonte.Contem(TTipoFonte::negrito));
    fonte.setItalic(c.fonte.Contem(TTipoFonte::italico));
    fonte.setUnderline(c.fonte.Contem(TTipoFonte::sublinhado));
    if (expandido) fonte.setStretch(200);
    painter.setFont(fonte);
    const double base = y0 + (c.linha - 1) * linha + linha * 0.78;
    // The start column is counted in the page's default pitch, while the advance within the text
    // follows the cell's own font.
    double x = x0 + (c.coluna - 1) * celula;
    // One glyph per cell keeps the text on the grid whatever the font's
    // rounding of its size.
    for (char32_t cp : Utf8Decode(c.texto)) {
      if (cp > U' ') {
        char32_t one[2] = {cp, 0};
        painter.drawText(QPointF(x, base), QString::fromUcs4(one, 1));
      }
      x += avanco;
    }
  }
  painter.restore();
}

namespace {

QPageLayout LayoutPagina(const TPagina& p) {
  QSizeF pol = TamanhoPaginaPolegadas(p);
  // ExactMatch keeps Qt from snapping to a near standard size. The margins are zero because the
  // paper size already includes them.
  QPageSize tamanho(pol, QPageSize::Inch, QString(), QPageSize::ExactMatch);
  return QPageLayout(tamanho, QPageLayout::Portrait, QMarginsF(0, 0, 0, 0));
}

}  // namespace

bool ImprimePaginas(const std::vector<TPagina>& paginas, QPagedPaintDevice& dispositivo) {
  if (!QGuiApplication::instance()) throw Exception("Impressão: aplicação gráfica não iniciada");
  // An empty list still produces one blank page of a single cell plus margins.
  if (paginas.empty()) {
    TPagina vazia;
    vazia.linhas = 1;
    vazia.colunas = 1;
    dispositivo.setPageLayout(LayoutPagina(vazia));
    QPainter painter(&dispositivo);
    return painter.end();
  }
  dispositivo.setPageLayout(LayoutPagina(paginas.front()));
  QPainter painter;
  if (!painter.begin(&dispositivo)) return false;
  for (size_t i = 0; i < paginas.size(); ++i) {
    if (i > 0) {
      // The layout must be set before newPage to count for the new page; width and height are read
      // afterwards because they follow it.
      dispositivo.setPageLayout(LayoutPagina(paginas[i]));
      dispositivo.newPage();
    }
    QRectF alvo(0, 0, dispositivo.width(), dispositivo.height());
    DesenhaPagina(painter, paginas[i], alvo);
  }
  return painter.end();
}

void GeraPdf(const std::vector<TPagina>& paginas, const std::filesystem::path& arquivo) {
  if (!QGuiApplication::instance()) throw Exception("GeraPdf: aplicação gráfica não iniciada");
  QPdfWriter pdf(QString::fromStdString(arquivo.string()));
  pdf.setResolution(600);
  pdf.setCreator("orvex");
  if (!ImprimePaginas(paginas, pdf)) throw Exception("Não foi possível gravar o arquivo " + arquivo.string());
}

}  // namespace orvex
