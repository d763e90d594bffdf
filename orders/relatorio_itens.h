#pragma once
// The items the order forms' reports are laid out with: captions, field
// texts, rules, the logo and the title at the right of a page header.
#include <string>

#include "platform/report/report.h"

namespace orvex::pedidos {

template <class T>
T& Coloca(report::Band& band, const std::string& nome, double left, double top, double width, double size = 8,
          bool bold = false) {
  T& item = band.Add<T>(nome);
  item.left = left;
  item.top = top;
  item.width = width;
  item.height = size * 1.6;
  item.font.size = size;
  item.font.bold = bold;
  return item;
}

inline report::Label& Rotulo(report::Band& band, const std::string& nome, const std::string& texto, double left,
                             double top, double width, double size = 8, bool bold = false) {
  report::Label& l = Coloca<report::Label>(band, nome, left, top, width, size, bold);
  l.caption = texto;
  return l;
}

// A field's text, named by the field.
inline report::DataText& CampoTexto(report::Band& band, const std::string& campo, double left, double top,
                                    double width, double size = 8,
                                    report::Alignment alinhamento = report::Alignment::Left) {
  report::DataText& d = Coloca<report::DataText>(band, campo, left, top, width, size);
  d.field = campo;
  d.alignment = alinhamento;
  return d;
}

inline report::Shape& Regua(report::Band& band, const std::string& nome, double top, double width) {
  report::Shape& s = band.Add<report::Shape>(nome);
  s.top = top;
  s.height = 2;
  s.width = width;
  return s;
}

// The logo at the top left of a page header, drawn at its own size.
inline report::Image& Logotipo(report::Band& band, const std::string& nome) {
  report::Image& i = band.Add<report::Image>(nome);
  i.width = 140;
  i.height = 44;
  i.stretch = false;
  return i;
}

// A bold title against the right edge of the band.
inline report::Label& TituloDireita(report::Band& band, const std::string& texto, double top, double size) {
  report::Label& t = Rotulo(band, "ppLabelTitulo", texto, 0, top, 260, size, true);
  t.bandAlign = report::BandAlign::Right;
  t.alignment = report::Alignment::Right;
  return t;
}

}  // namespace orvex::pedidos
