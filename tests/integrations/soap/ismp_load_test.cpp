// The load routine registers the risk-management modules, ApisulLogProd
// first, after the other outside services and before the cargo binding.
#include <gtest/gtest.h>

#include <string>

#include "exports/library.h"
#include "platform/soap/registry.h"
#include "tests/integrations/soap/ismp_kit.h"

namespace orvex::integrations {
namespace {

using namespace ismpkit;

TEST(IsmpCarga, TheLoadRegistersProdThenApisulLogBeforeTheCargo) {
  LibraryLoad();
  EXPECT_NE(soap::InvRegistry().Find(&ApisulLogProd::kPort_ISMP), nullptr);
  EXPECT_NE(soap::InvRegistry().Find(&ApisulLog::kPort_ISMP), nullptr);
  EXPECT_EQ(ApisulLogProd::ApisulLogProdLoadCounter(), -1);
  EXPECT_EQ(ApisulLog::ApisulLogLoadCounter(), -1);
  size_t i = 0, mde = 0, prod = 0, apisul = 0, cargo = 0;
  for (auto& e : soap::RemClassRegistry().Entries()) {
    ++i;
    if (e->uri == "urn:U_KVQX") mde = i;
    if (e->desc == &ApisulLogProd::kArray_ArrayOfVeiculoModeloIntegracao) prod = i;
    if (e->desc == &ApisulLog::kArray_ArrayOfVeiculoModeloIntegracao) apisul = i;
    if (!cargo && e->uri == kDc + "Dominio.ObjetosDeValor.Embarcador.Pessoas") cargo = i;
  }
  EXPECT_GT(prod, mde);
  EXPECT_GT(apisul, prod);
  EXPECT_GT(cargo, apisul);
  // Prod's classes answer for the shared wire names.
  EXPECT_EQ(soap::RemClassRegistry().Find(kRetorno, "RetornoBuscaSMP")->desc, &ApisulLogProd::kDesc_RetornoBuscaSMP2);
  LibExit();
}

}  // namespace
}  // namespace orvex::integrations
