#include "forms/logotipo.h"

#include <QImage>

#include "core/u_orvex_db.h"

namespace orvex {

void CarregaLogotipoEmpresa(report::Image& imagem, const FonteLogotipo& fonte) {
  if (!imagem.enabled || imagem.tag != 0) return;
  imagem.tag = 1;
  try {
    std::optional<std::string> bytes = fonte ? fonte() : RetornaLogotipoEmpresa();
    if (!bytes) return;
    QImage picture;
    if (picture.loadFromData(reinterpret_cast<const uchar*>(bytes->data()), int(bytes->size())))
      imagem.picture = picture;
  } catch (...) {
    // A missing or broken logo must not stop the report: the area stays as it was.
  }
}

}  // namespace orvex
