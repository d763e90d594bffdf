/*
 * Turns the design tables of bands and controls into report objects, one class per slip design. A
 * constructor names the report and hands over to Montar, which adds the four bands in table order,
 * lays the logos in first, then the controls, and applies a variant's own texts last. Controls are
 * afterwards found by name through Rotulo, Memo and Imagem, which raise std::logic_error when the
 * name is absent or its kind differs. Each logo picture is drawn while building and also kept in
 * figuras_, so a filler can blank the images and later restore the one it wants.
 */
#include "bankslips/layouts/layout_boleto.h"

#include <iterator>
#include <stdexcept>

#include <QFont>
#include <QPainter>

namespace orvex::bankslips {
namespace layout {
namespace {
using K = TipoControle;
using A = Alinhamento;
#include "bankslips/layouts/desenho_boleto.inc"
}  // namespace
#include "bankslips/layouts/desenhos_variantes.inc"
}  // namespace layout

namespace {

using layout::Parte;

// Logo boxes under the bank-name label of each band.
constexpr double kCaixaLogo[layout::kPartes][4] = {
    {3, 5, 133, 30}, {5, 4, 128, 30}, {3, 1, 130, 30}, {2, 4, 130, 30}};

// Built at the first call and shared from then on. A bank missing here is no error: FiguraLogo
// then draws its code in place of a name.
const std::map<std::string, std::string, std::less<>>& NomesCurtos() {
  static const std::map<std::string, std::string, std::less<>> nomes = {
      {"021", "BANESTES"}, {"033", "Santander"}, {"094", "Finaxis"}, {"104", "CAIXA"},
      {"133", "Cresol"},   {"208", "BTG Pactual"}, {"212", "Original"}, {"224", "Fibra"},
      {"246", "ABC Brasil"}, {"274", "BMP"},   {"329", "QI"},       {"336", "C6 Bank"},
      {"341", "Itaú"},     {"356", "Real"},    {"399", "HSBC"},     {"457", "UY3"},
      {"604", "Industrial"}, {"637", "Sofisa"}, {"643", "Pine"},    {"653", "Voiter"},
      {"707", "Daycoval"}, {"748", "Sicredi"}, {"756", "Sicoob"}};
  return nomes;
}

report::Alignment Alinhamento(layout::Alinhamento a) {
  return a == layout::Alinhamento::C   ? report::Alignment::Center
         : a == layout::Alinhamento::R ? report::Alignment::Right
                                       : report::Alignment::Left;
}

// Settings labels and memos have in common, made through their base type; caption, wrapping and
// justification are left to Construir.
void Texto(report::Item& i, const layout::Controle& c) {
  i.font.family = "Arial";
  i.font.size = c.fonte;
  i.font.bold = c.negrito;
  i.alignment = Alinhamento(c.alinhamento);
  // Text without a box fill: the design's boxes overlap (a field runs into
  // the caption under it, a name lies over a logo), and a filled box would
  // hide half of what the slip must show.
  i.transparent = true;
}

// Appends one control to the band, so the order of the calls is the stacking order: what is built
// later prints over what came before.
void Construir(report::Band& banda, const layout::Controle& c) {
  using layout::TipoControle;
  // The position is written through this pointer after the switch, so a new TipoControle needs a
  // case that sets it.
  report::Item* item = nullptr;
  switch (c.tipo) {
    case TipoControle::Texto: {
      auto& l = banda.Add<report::Label>(c.nome);
      l.caption = c.texto;
      l.wordWrap = true;
      Texto(l, c);
      item = &l;
      break;
    }
    case TipoControle::Memo: {
      auto& m = banda.Add<report::Memo>(c.nome);
      m.justify = c.justificado;
      Texto(m, c);
      item = &m;
      break;
    }
    case TipoControle::Imagem: {
      auto& i = banda.Add<report::Image>(c.nome);
      i.smooth = false;  // the layout's pictures are codes: QR and barcode
      item = &i;
      break;
    }
    case TipoControle::Horizontal:
    case TipoControle::Vertical:
    case TipoControle::Pontilhada: {
      // Rules are added without a name and cannot be looked up; a variant drops one by its band
      // and position instead.
      auto& s = banda.Add<report::Shape>();
      s.shape = c.tipo == TipoControle::Horizontal ? report::ShapeKind::HorizontalLine
                : c.tipo == TipoControle::Vertical ? report::ShapeKind::VerticalLine
                                                   : report::ShapeKind::DottedLine;
      item = &s;
      break;
    }
  }
  item->left = c.left;
  item->top = c.top;
  item->width = c.width;
  item->height = c.height;
}

}  // namespace

QImage FiguraLogo(const std::string& banco, int largura, int altura) {
  QImage img(largura * 2, altura * 2, QImage::Format_RGB32);  // twice the units: sharper print
  // QImage leaves its pixels uninitialised, so the background must be filled before anything is
  // drawn.
  img.fill(Qt::white);
  QPainter p(&img);
  if (banco == "399" || banco == "356") {
    // These logos lie behind the bank-name label, which prints the name:
    // a faint frame and no text of its own, so that the box shows that one
    // name, whole also where it takes two lines and crosses the frame.
    p.setPen(QPen(QColor(0xB0, 0xB0, 0xB0), 2));
    // The 2-pixel pen is centred on the rectangle's edge, and the inset keeps all of it inside the
    // picture: a box of 130 by 30 gives 260 by 60 pixels and a frame at 1,1 of 257 by 57.
    p.drawRect(img.rect().adjusted(1, 1, -2, -2));
    return img;
  }
  QFont f("Arial");
  f.setBold(true);
  // The picture is twice altura high, so the letters take about half of its height.
  f.setPixelSize(altura);
  p.setFont(f);
  p.setPen(Qt::black);
  auto it = NomesCurtos().find(banco);
  p.drawText(img.rect(), Qt::AlignCenter, QString::fromStdString(it == NomesCurtos().end() ? banco : it->second));
  return img;
}

TLayoutBoleto::TLayoutBoleto(std::string nome, const layout::Banda* bandas,
                             const layout::LogoBanco* logos, size_t quantidadeLogos)
    : logos_(logos), quantidadeLogos_(quantidadeLogos) {
  name = std::move(nome);
  Montar(bandas, nullptr);
}

// A variant starts from the main design's bands but takes its logo table from the differences, not
// from the main design.
TLayoutBoleto::TLayoutBoleto(std::string nome, const layout::Diferencas& d)
    : logos_(d.logos), quantidadeLogos_(d.quantidadeLogos) {
  name = std::move(nome);
  Montar(layout::kBandas, &d);
}

void TLayoutBoleto::Montar(const layout::Banda* bandas, const layout::Diferencas* d) {
  // Bands at 38 from the page's left edge, the first 19 from its top.
  marginLeftMm = marginRightMm = 38 / report::kUnitsPerMm;
  marginTopMm = marginBottomMm = 19 / report::kUnitsPerMm;
  printIfEmpty = true;
  // In the order of Parte, because bandas_, the height tables and the logo boxes are all indexed
  // by its values.
  const report::BandKind tipos[layout::kPartes] = {report::BandKind::Title, report::BandKind::SubDetail,
                                                   report::BandKind::SubDetail, report::BandKind::Summary};
  // Tells whether the variant leaves this control out. Named controls are matched by name in
  // whatever band they lie. Rules have an empty name and are matched by band, left and top,
  // compared exactly, so a row must repeat the coordinates as the design writes them.
  auto falta = [&](int parte, const layout::Controle& c) {
    if (!d) return false;
    if (!*c.nome) {
      for (size_t i = 0; i < d->quantidadeSemRegras; ++i)
        if (int(d->semRegras[i].parte) == parte && d->semRegras[i].left == c.left && d->semRegras[i].top == c.top)
          return true;
      return false;
    }
    for (size_t i = 0; i < d->quantidadeSem; ++i)
      if (std::string_view(d->sem[i]) == c.nome) return true;
    return false;
  };
  for (int p = 0; p < layout::kPartes; ++p) {
    const layout::Banda& b = bandas[p];
    bandas_[p] = &AddBand(tipos[p], b.nome, d ? d->alturas[p] : b.height);
    // Logos first: the bank-name label and everything else print over them.
    for (size_t l = 0; l < quantidadeLogos_; ++l)
      if (*logos_[l].imagens[p]) AdicionarLogo(Parte(p), logos_[l].imagens[p], logos_[l].banco);
    for (size_t i = 0; i < b.quantidade; ++i)
      if (!falta(p, b.controles[i])) Construir(*bandas_[p], b.controles[i]);
    if (!d) continue;
    // Additions do not pass through falta, so a variant may omit a control of the main design and
    // add its own under the same name.
    for (size_t i = 0; i < d->quantidadeMais; ++i)
      if (int(d->mais[i].parte) == p) Construir(*bandas_[p], d->mais[i].controle);
  }
  if (!d) return;
  // Done once the four bands exist, since Rotulo searches the whole report; a row may thus also
  // name an added label, while one naming an omitted control raises std::logic_error.
  for (size_t i = 0; i < d->quantidadeTextos; ++i) {
    const layout::TextoProprio& t = d->textos[i];
    report::Label& l = Rotulo(t.nome);
    l.caption = t.texto;
    if (t.largura > 0) l.width = t.largura;
    if (t.fonte > 0) l.font.size = t.fonte;
  }
}

// Needs the band already in bandas_. Several banks' logos share one box in a band, and it is the
// filler that leaves a single one showing.
void TLayoutBoleto::AdicionarLogo(Parte parte, const std::string& nome, const std::string& banco) {
  const double* caixa = kCaixaLogo[int(parte)];
  auto& img = bandas_[int(parte)]->Add<report::Image>(nome);
  img.left = caixa[0];
  img.top = caixa[1];
  img.width = caixa[2];
  img.height = caixa[3];
  img.picture = FiguraLogo(banco, int(caixa[2]), int(caixa[3]));
  // Keyed by image name alone, so logo names must differ between banks and bands or a later
  // picture replaces an earlier one.
  figuras_[nome] = img.picture;
}

report::Item& TLayoutBoleto::Controle(std::string_view nome) const {
  report::Item* i = Report::FindItem(std::string(nome));
  if (!i) throw std::logic_error("layout " + name + " sem o controle " + std::string(nome));
  return *i;
}

// static_cast checks nothing at run time, so the kind is compared first; T and k must name the
// same type, as the three accessors below pair them.
template <class T>
static T& Como(report::Item& i, report::Item::Kind k) {
  if (i.kind() != k) throw std::logic_error("controle " + i.name + " de outro tipo");
  return static_cast<T&>(i);
}

report::Label& TLayoutBoleto::Rotulo(std::string_view nome) const {
  return Como<report::Label>(Controle(nome), report::Item::Kind::Label);
}
report::Memo& TLayoutBoleto::Memo(std::string_view nome) const {
  return Como<report::Memo>(Controle(nome), report::Item::Kind::Memo);
}
report::Image& TLayoutBoleto::Imagem(std::string_view nome) const {
  return Como<report::Image>(Controle(nome), report::Item::Kind::Image);
}

// Compares addresses, not names, so unnamed rules are found too and a control of another layout
// raises.
report::Band& TLayoutBoleto::BandaDe(const report::Item& item) const {
  for (report::Band* b : bandas_)
    for (auto& p : b->Items())
      if (p.get() == &item) return *b;
  throw std::logic_error("controle fora do layout");
}

QImage TLayoutBoleto::FiguraDesenho(std::string_view nome) const {
  auto it = figuras_.find(nome);
  return it == figuras_.end() ? QImage() : it->second;
}

TBoleto::TBoleto()
    : TLayoutBoleto("TBoleto", layout::kBandas, layout::kLogos, std::size(layout::kLogos)) {}

// Construir gives a memo no text from the design table, so these lines are set here, after the
// base constructor has built the control.
TBoleto104::TBoleto104() : TLayoutBoleto("TBoleto104", layout::kDiferencas104) {
  Memo("memSacCaixa").lines = {"SAC CAIXA: 0800 726 0101 (informações, reclamações, sugestões e elogios)",
                               "Para pessoas com deficiência auditiva ou de fala: 0800 726 2492",
                               "Ouvidoria: 0800 725 7474 www.caixa.gov.br"};
}
TBoleto021::TBoleto021() : TLayoutBoleto("TBoleto021", layout::kDiferencas021) {}
TBoletoSemRegistro::TBoletoSemRegistro()
    : TLayoutBoleto("TBoletoSemRegistro", layout::kDiferencasSemRegistro) {}

}  // namespace orvex::bankslips
