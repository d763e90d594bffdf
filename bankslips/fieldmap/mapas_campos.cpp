/*
 * Builds five global key-to-column maps from one static table and tears them down again.
 * CriarMapasCampos copies each table row into the map the row names; LiberarMapasCampos walks the
 * same order, frees the entries, then the map, then nulls the global. The globals are plain
 * pointers without a lock, so load and unload must not overlap with their readers.
 */
#include "bankslips/fieldmap/mapas_campos.h"

namespace orvex::bankslips {

TMapaCampos* MapaCamposTitulo = nullptr;
TMapaCampos* MapaCamposImpressao = nullptr;
TMapaCampos* MapaCamposCedente = nullptr;
TMapaCampos* MapaCamposConta = nullptr;
TMapaCampos* MapaCamposConvenio = nullptr;

namespace {

enum class Mapa { MapaCamposTitulo, MapaCamposImpressao, MapaCamposCedente, MapaCamposConta, MapaCamposConvenio };

struct Entrada {
  Mapa mapa;
  const char* chave;
  const char* coluna;
  const char* api;
  TJSONTipoCampo tipo;
};

const Entrada kEntradas[] = {
#include "bankslips/fieldmap/mapas_campos.inc"
};

TMapaCampos** Global(Mapa m) {
  switch (m) {
    case Mapa::MapaCamposTitulo: return &MapaCamposTitulo;
    case Mapa::MapaCamposImpressao: return &MapaCamposImpressao;
    case Mapa::MapaCamposCedente: return &MapaCamposCedente;
    case Mapa::MapaCamposConta: return &MapaCamposConta;
    case Mapa::MapaCamposConvenio: return &MapaCamposConvenio;
  }
  return nullptr;
}

constexpr Mapa kOrdem[] = {Mapa::MapaCamposTitulo, Mapa::MapaCamposImpressao,
                           Mapa::MapaCamposCedente, Mapa::MapaCamposConta,
                           Mapa::MapaCamposConvenio};

}  // namespace

int TMapaCampos::IndexOf(const std::string& chave) const {
  for (size_t i = 0; i < itens_.size(); ++i)
    if (itens_[i].first == chave) return static_cast<int>(i);
  return -1;
}

void TMapaCampos::LiberarEntradas() {
  for (auto& item : itens_) {
    try {
      item.second.reset();
    } catch (...) {
      // An entry that fails to free must not keep the others alive.
    }
  }
  itens_.clear();
}

void CriarMapasCampos() {
  // The first global stands for all five, as it is the first one set.
  if (MapaCamposTitulo) return;
  for (Mapa m : kOrdem) {
    auto* mapa = new TMapaCampos();
    *Global(m) = mapa;
    // Rows enter each map in table order, which decides the index IndexOf gives for a repeated
    // key.
    for (const auto& e : kEntradas)
      if (e.mapa == m) mapa->AddObject(e.chave, std::make_unique<TDeDadosParaJSON>(e.coluna, e.api, e.tipo));
  }
}

void LiberarMapasCampos() {
  for (Mapa m : kOrdem) {
    TMapaCampos** g = Global(m);
    if (!*g) continue;
    (*g)->LiberarEntradas();
    delete *g;
    *g = nullptr;
  }
}

}  // namespace orvex::bankslips
