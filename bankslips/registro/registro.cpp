#include "bankslips/registro/registro.h"

#include "bankslips/banks/bancos.h"
#include "bankslips/fieldmap/mapas_campos.h"
#include "bankslips/files/caixa.h"
#include "bankslips/files/cnab400_341.h"

namespace orvex::bankslips {

void RegisterAll() {
  CriarMapasCampos();
  // File operations attach to their modules before the classes register.
  RegistrarArquivosCaixa();
  RegistrarArquivosCnab400Itau();
  RegistrarModulosBanco();
}

void UnregisterAll() { LiberarMapasCampos(); }

}  // namespace orvex::bankslips
