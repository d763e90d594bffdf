#pragma once
// The four slip layouts: the main one and those of banks 104, 021 and of
// bank 399's unregistered collection. Each is a report made from its design
// table; the slip's fillers only set captions, lines, pictures, visibility,
// positions, widths, font sizes and stacking order.
#include <map>
#include <string>
#include <string_view>

#include <QImage>

#include "bankslips/layouts/desenho.h"
#include "platform/report/report.h"

namespace orvex::bankslips {

class TLayoutBoleto : public report::Report {
public:
  report::Band& Banda(layout::Parte parte) const { return *bandas_[int(parte)]; }
  // The control of that name; a name the design lacks is a fault of the
  // filler and raises std::logic_error.
  report::Item& Controle(std::string_view nome) const;
  report::Label& Rotulo(std::string_view nome) const;
  report::Memo& Memo(std::string_view nome) const;
  report::Image& Imagem(std::string_view nome) const;
  bool Tem(std::string_view nome) const { return Report::FindItem(std::string(nome)) != nullptr; }
  // The band holding the control.
  report::Band& BandaDe(const report::Item& item) const;
  // The picture a logo image holds in the design (null for other images).
  QImage FiguraDesenho(std::string_view nome) const;
  // The logo image names per bank and band.
  const layout::LogoBanco* Logos() const { return logos_; }
  size_t QuantidadeLogos() const { return quantidadeLogos_; }

protected:
  TLayoutBoleto(std::string nome, const layout::Banda* bandas, const layout::LogoBanco* logos,
                size_t quantidadeLogos);
  // The main design with a layout's differences.
  TLayoutBoleto(std::string nome, const layout::Diferencas& d);
  // A logo image of the bank's picture, placed under the band's bank-name label.
  void AdicionarLogo(layout::Parte parte, const std::string& nome, const std::string& banco);

private:
  void Montar(const layout::Banda* bandas, const layout::Diferencas* d);

  report::Band* bandas_[layout::kPartes] = {};
  std::map<std::string, QImage, std::less<>> figuras_;
  const layout::LogoBanco* logos_;
  size_t quantidadeLogos_;
};

class TBoleto : public TLayoutBoleto {
public:
  TBoleto();
};

class TBoleto104 : public TLayoutBoleto {
public:
  TBoleto104();
};

class TBoleto021 : public TLayoutBoleto {
public:
  TBoleto021();
};

class TBoletoSemRegistro : public TLayoutBoleto {
public:
  TBoletoSemRegistro();
};

// Our own plain picture for a bank's logo box: the bank's short name.
QImage FiguraLogo(const std::string& banco, int largura, int altura);

}  // namespace orvex::bankslips
