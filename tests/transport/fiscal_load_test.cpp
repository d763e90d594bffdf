// The library's load routine registers the cargo binding and then the
// invoice, CT-e and MDF-e bindings, each once under its own load counter;
// the unload's clean-up leaves each counter ready for a first load again.
#include <gtest/gtest.h>

#include "exports/library.h"
#include "platform/soap/registry.h"
#include "transport/cargas_contracts.h"
#include "transport/cte_contracts.h"
#include "transport/mdfe_contracts.h"
#include "transport/nfe_contracts.h"

namespace orvex {
namespace {

const std::string kDc = "http://schemas.datacontract.org/2004/07/";

TEST(FiscalCarga, TheLoadRoutineRegistersTheFourBindingsInOrder) {
  LibraryLoad();
  auto& inv = soap::InvRegistry();
  auto& rem = soap::RemClassRegistry();
  for (const char* port : {"ICargas", "INFe", "ICTe", "IMDFe"}) EXPECT_NE(inv.FindByName(port), nullptr) << port;
  EXPECT_EQ(transport::CargasLoadCounter(), -1);
  EXPECT_EQ(transport::nfe::NFeLoadCounter(), -1);
  EXPECT_EQ(transport::cte::CTeLoadCounter(), -1);
  EXPECT_EQ(transport::mdfe::MDFeLoadCounter(), -1);
  // The outside-service modules register before the cargo binding; their
  // share (method and parameter information, classes, arrays and text types,
  // item names) comes first in each figure, the postal-code binding's class
  // and array (registered first of all) included.
  // The risk-management modules, ApisulLogProd and ApisulLog, add twice
  // {12, 23, 88, 19, 29} to the seven other services' share.
  const size_t fora[] = {1 + 2 * 12, 2 + 2 * 23, 38 + 1 + 2 * 88, 20 + 1 + 2 * 19, 7 + 2 * 29};
  EXPECT_EQ(inv.MethodInfoCount(), fora[0] + 101 + 34 + 42 + 11);
  EXPECT_EQ(inv.ParamInfoCount(), fora[1] + 187 + 82 + 110 + 28);
  EXPECT_EQ(rem.ClassCount(), fora[2] + 468 + 174 + 238 + 94);
  EXPECT_EQ(rem.InfoCount(), fora[3] + 180 + 80 + 111 + 49);
  EXPECT_EQ(rem.ExternalPropNameCount(), fora[4] + 117 + 32 + 53 + 21);
  // A wire type several bindings declare resolves to the first binding's class:
  // cargo before the invoices, the invoices before CT-e and MDF-e, CT-e before MDF-e.
  EXPECT_EQ(rem.Find(kDc + "Dominio.ObjetosDeValor.Embarcador.Pessoas", "Pessoa")->desc,
            &transport::Dominio::ObjetosDeValor::Embarcador::Pessoas::kDesc_Pessoa2);
  EXPECT_EQ(rem.Find("http://schemas.microsoft.com/Message", "StreamBody")->desc,
            &transport::nfe::Microsoft::Message::kArray_StreamBody);
  EXPECT_EQ(rem.Find(kDc + "Dominio.ObjetosDeValor.Embarcador.Enumeradores", "TipoDocumentoRetorno")->desc,
            &transport::cte::Dominio::ObjetosDeValor::Embarcador::Enumeradores::kEnum_TipoDocumentoRetorno);
  LibExit();
  LibraryUnload(false);
  EXPECT_EQ(transport::nfe::NFeLoadCounter(), 0);
  EXPECT_EQ(transport::cte::CTeLoadCounter(), 0);
  EXPECT_EQ(transport::mdfe::MDFeLoadCounter(), 0);
  EXPECT_EQ(inv.FindByName("INFe"), nullptr);
}

}  // namespace
}  // namespace orvex
