#include "bankslips/core/codbar.h"

#include <QImage>
#include <QPainter>
#include <cstring>

#include "bankslips/core/digits.h"

namespace orvex::bankslips {
namespace {

// Delphi's Copy on a byte string: 1-based, clamped.
std::string_view Trecho(const std::string& s, size_t inicio, size_t n) {
  if (inicio < 1 || inicio > s.size()) return {};
  return std::string_view(s).substr(inicio - 1, n);
}

// `s` copied to `out` (an empty part of a short code has no data);
// returns the end.
char* Juntar(char* out, std::string_view s) {
  const size_t k = s.size();
  detail::CopiarCurto(out, s.data(), k);
  return out + k;
}

// The digits and their modulo 10 digit, a dot after the first `primeiros`;
// returns the end of what it wrote.
char* Campo(char* out, std::string_view digitos, size_t primeiros) {
  const char dv = static_cast<char>('0' + Modulo10Valor(digitos));
  if (digitos.size() >= primeiros) {
    out = Juntar(out, digitos.substr(0, primeiros));
    *out++ = '.';
    out = Juntar(out, digitos.substr(primeiros));
    *out++ = dv;
  } else {  // a short code: its digit comes before the dot
    out = Juntar(out, digitos);
    *out++ = dv;
    *out++ = '.';
  }
  return out;
}

constexpr const char* kPadroes[10] = {"00110", "10001", "01001", "11000", "00101",
                                      "10100", "01100", "00011", "10010", "01010"};

}  // namespace

std::string TblCobCodBar::LinhaDigitavel() const {
  // Written in place: at most 4 + 5 and 10 + 10 digits, three digits and
  // dots, four blanks, 1 + 14 digits.
  char linha[64];
  char c1[9];
  const std::string_view a = Trecho(Codigo, 1, 4), b = Trecho(Codigo, 20, 5);
  Juntar(Juntar(c1, a), b);
  char* p = Campo(linha, std::string_view(c1, a.size() + b.size()), 5);
  *p++ = ' ';
  p = Campo(p, Trecho(Codigo, 25, 10), 5);
  *p++ = ' ';
  p = Campo(p, Trecho(Codigo, 35, 10), 5);
  *p++ = ' ';
  p = Juntar(p, Trecho(Codigo, 5, 1));
  *p++ = ' ';
  p = Juntar(p, Trecho(Codigo, 6, 14));
  return std::string(linha, static_cast<size_t>(p - linha));
}

std::string TblCobCodBar::PadraoBarras() const {
  for (char c : Codigo)
    if (c < '0' || c > '9') return "Erro";
  std::string digitos = Codigo;
  if (digitos.size() % 2 != 0) digitos.insert(digitos.begin(), '0');
  std::string padrao = "0000";
  padrao.reserve(4 + digitos.size() * 5 + 3);
  for (size_t i = 0; i < digitos.size(); i += 2) {
    const char* barras = kPadroes[digitos[i] - '0'];
    const char* espacos = kPadroes[digitos[i + 1] - '0'];
    for (int k = 0; k < 5; ++k) {
      padrao.push_back(barras[k]);
      padrao.push_back(espacos[k]);
    }
  }
  padrao += "100";
  return padrao;
}

std::vector<int> TblCobCodBar::LargurasBarras() const {
  const std::string padrao = PadraoBarras();
  std::vector<int> larguras;
  if (padrao == "Erro") return larguras;
  larguras.reserve(padrao.size());
  for (char c : padrao) larguras.push_back(c == '1' ? 3 : 1);
  return larguras;
}

QImage TblCobCodBar::Imagem() const {
  const std::vector<int> larguras = LargurasBarras();
  if (larguras.empty()) {
    QImage img(kLarguraImagemErro, kAlturaImagemBarras, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setPen(Qt::black);
    p.drawText(QRect(0, 0, kLarguraImagemErro, kAlturaImagemBarras),
               Qt::AlignLeft | Qt::AlignTop, QStringLiteral("Erro"));
    return img;
  }
  int largura = 0;
  for (int w : larguras) largura += w;
  QImage img(largura, kAlturaImagemBarras, QImage::Format_RGB32);
  img.fill(Qt::white);
  const QRgb preto = qRgb(0, 0, 0);
  int x = 0;
  for (size_t i = 0; i < larguras.size(); ++i) {
    if (i % 2 == 0)
      for (int col = x; col < x + larguras[i]; ++col)
        for (int y = 0; y < kAlturaImagemBarras; ++y) img.setPixel(col, y, preto);
    x += larguras[i];
  }
  return img;
}

}  // namespace orvex::bankslips
