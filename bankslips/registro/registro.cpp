#include "bankslips/registro/registro.h"

#include "bankslips/banks/bancos.h"
#include "bankslips/fieldmap/mapas_campos.h"

namespace orvex::bankslips {

void RegisterAll() {
  CriarMapasCampos();
  RegistrarModulosBanco();
}

void UnregisterAll() { LiberarMapasCampos(); }

}  // namespace orvex::bankslips
