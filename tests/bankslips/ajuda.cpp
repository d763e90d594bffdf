/*
 * Builds slips by bank code and runs the operations of the bank's registered module, looked up by
 * class name; a missing module or an unavailable formatter becomes an exception. A global test
 * environment registers the modules before the first test and unregisters them after the last, so
 * the lookups belong inside running tests.
 */
#include "tests/bankslips/ajuda.h"

#include <gtest/gtest.h>

#include "bankslips/registro/registro.h"
#include "platform/base/exception.h"

namespace orvex::bankslips::teste {
namespace {

class Carga : public ::testing::Environment {
public:
  void SetUp() override { RegisterAll(); }
  void TearDown() override { UnregisterAll(); }
};
// gtest owns and deletes the environment. The initializer runs before main, early enough for
// RUN_ALL_TESTS to call SetUp.
[[maybe_unused]] const auto* const kCarga = ::testing::AddGlobalTestEnvironment(new Carga);

std::unique_ptr<TblBancoModulo> ModuloDe(const TblTitulo& t) {
  auto m = CriarClasse(NomeClasseBanco(t.Cedente.ContaBancaria.Banco.Codigo()));
  if (!m) throw Exception("sem módulo " + t.Cedente.ContaBancaria.Banco.Codigo());
  return m;
}

}  // namespace

std::unique_ptr<TblTitulo> Titulo(const std::string& banco) {
  auto t = std::make_unique<TblTitulo>();
  t->Cedente.ContaBancaria.Banco.SetCodigo(banco);
  return t;
}

Caixas Formatar(const TblTitulo& t) {
  Caixas c;
  if (!FormatarBoletoTitulo(t, c.agencia, c.nossoNumero, c.carteira, c.especie, c.usoBanco))
    throw Exception("FormatarBoleto não disponível");
  return c;
}

std::string CampoLivre(const TblTitulo& t) {
  auto m = ModuloDe(t);
  return m->BuscarMetodo<FnTitulo>("GetCampoLivreCodigoBarra")(*m, t);
}

std::string Digito(const TblTitulo& t) {
  auto m = ModuloDe(t);
  return m->BuscarMetodo<FnTitulo>("CalcularDigitoNossoNumero")(*m, t);
}

std::string NomeBanco(const std::string& codigo) {
  auto m = CriarClasse("TblBanco" + codigo);
  if (!m) throw Exception("sem módulo " + codigo);
  return m->BuscarMetodo<FnNomeBanco>("GetNomeBanco")(*m);
}

}  // namespace orvex::bankslips::teste
