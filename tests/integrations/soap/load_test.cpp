// The library's load routine registers the outside-service modules, before
// the cargo binding.
#include <gtest/gtest.h>

#include <string>

#include "exports/library.h"
#include "platform/soap/registry.h"
#include "platform/soap/wire.h"
#include "tests/integrations/soap/kit.h"

namespace orvex::integrations {
namespace {

using namespace testkit;

// Runs the library's whole load routine and then inspects the registries it filled. Port types are
// looked up by address, while the order of contracts is read from positions in the type registry,
// and each module's counter must show exactly one load before the library is unloaded again.
TEST(SoapCarga, TheLoadRegistersTheOutsideServicesBeforeTheCargo) {
  LibraryLoad();
  const soap::PortTypeDesc* ports[] = {
      &WSIntegracaoRavex::kPort_SiviraFullWebServiceSoap, &WSIntegracaoRavex::kPort_SiviraFullWebServiceHttpGet,
      &WSIntegracaoRavex::kPort_SiviraFullWebServiceHttpPost, &WSIntegracaoSafeTrace::kPort_LeitorCarnesWS,
      &InvoiceCareServices1::kPort_InvoiceCareServicesSoap, &U_RoterizacaoVisilogWS::kPort_VisiLog_Rotas_PRO_WSSoap,
      &WS_PamCard::kPort_WSTransacional, &WS_MDE::kPort_IKVQX, &U_AverbacaoSeguroATM::kPort_ATMWebSvrPortType};
  for (auto* p : ports) EXPECT_NE(soap::InvRegistry().Find(p), nullptr) << p->name;
  ASSERT_NE(soap::InvRegistry().FindByName("ICargas"), nullptr);
  // In the type registry the outside services' contracts come first.
  size_t ravex = 0, lastOutside = 0, firstCargo = 0, i = 0;
  // Positions start at 1, so 0 means not found. ravex and firstCargo keep their first match and
  // lastOutside its last; a missing cargo contract leaves firstCargo at 0 and fails the
  // comparison.
  for (auto& e : soap::RemClassRegistry().Entries()) {
    ++i;
    if (e->uri == kRavexNs && !ravex) ravex = i;
    if (e->uri == kRavexNs || e->uri == kPamCardNs || e->uri == "urn:U_KVQX" || e->uri == kTempuri) lastOutside = i;
    if (e->uri.rfind(soap::wire::kDataContractBase, 0) == 0 && !firstCargo) firstCargo = i;
  }
  EXPECT_GT(ravex, 0u);
  EXPECT_GT(firstCargo, lastOutside);
  for (const Module& m : kModules) EXPECT_EQ(m.counter(), -1) << m.name;
  LibExit();
}

}  // namespace
}  // namespace orvex::integrations
