#pragma once
// What the tests of the outside-service bindings share: the seven modules'
// load and unload, and the namespaces as the Parts give them.
#include <string>

#include "integrations/soap/invoicecareservices1_contracts.h"
#include "integrations/soap/u_averbacaoseguroatm_contracts.h"
#include "integrations/soap/u_roterizacaovisilogws_contracts.h"
#include "integrations/soap/ws_mde_contracts.h"
#include "integrations/soap/ws_pamcard_contracts.h"
#include "integrations/soap/wsintegracaoravex_contracts.h"
#include "integrations/soap/wsintegracaosafetrace_contracts.h"
#include "platform/soap/registry.h"

namespace orvex::integrations::testkit {

inline const std::string kRavexNs = "http://www.ravex.com.br/sivirafull/Service.asmx";
inline const std::string kSafeTraceNs = "http://www.safetrace.com.br/";
inline const std::string kTempuri = "http://tempuri.org/";
inline const std::string kPamCardNs = "http://www.pamcard.com.br";
inline const std::string kEnv = "http://schemas.xmlsoap.org/soap/envelope/";
inline const std::string kEnc = "http://schemas.xmlsoap.org/soap/encoding/";
inline const std::string kXsi = "http://www.w3.org/2001/XMLSchema-instance";
inline const std::string kXsd = "http://www.w3.org/2001/XMLSchema";

struct Module {
  const char* name;
  void (*reg)();
  void (*fin)();
  int (*counter)();
};

inline const Module kModules[] = {
    {"WSIntegracaoRavex", WSIntegracaoRavex::RegisterWSIntegracaoRavex, WSIntegracaoRavex::FinalizeWSIntegracaoRavex, WSIntegracaoRavex::WSIntegracaoRavexLoadCounter},
    {"WSIntegracaoSafeTrace", WSIntegracaoSafeTrace::RegisterWSIntegracaoSafeTrace,
     WSIntegracaoSafeTrace::FinalizeWSIntegracaoSafeTrace, WSIntegracaoSafeTrace::WSIntegracaoSafeTraceLoadCounter},
    {"InvoiceCareServices1", InvoiceCareServices1::RegisterInvoiceCareServices1,
     InvoiceCareServices1::FinalizeInvoiceCareServices1, InvoiceCareServices1::InvoiceCareServices1LoadCounter},
    {"U_RoterizacaoVisilogWS", U_RoterizacaoVisilogWS::RegisterU_RoterizacaoVisilogWS,
     U_RoterizacaoVisilogWS::FinalizeU_RoterizacaoVisilogWS, U_RoterizacaoVisilogWS::U_RoterizacaoVisilogWSLoadCounter},
    {"WS_PamCard", WS_PamCard::RegisterWS_PamCard, WS_PamCard::FinalizeWS_PamCard, WS_PamCard::WS_PamCardLoadCounter},
    {"WS_MDE", WS_MDE::RegisterWS_MDE, WS_MDE::FinalizeWS_MDE, WS_MDE::WS_MDELoadCounter},
    {"U_AverbacaoSeguroATM", U_AverbacaoSeguroATM::RegisterU_AverbacaoSeguroATM,
     U_AverbacaoSeguroATM::FinalizeU_AverbacaoSeguroATM, U_AverbacaoSeguroATM::U_AverbacaoSeguroATMLoadCounter},
};

// Every module registered once. The guard counts loads down and unloads up,
// so a module is only loaded while its count is 0.
inline void RegisterAll() {
  for (const Module& m : kModules)
    if (m.counter() == 0) m.reg();
}

// Empty registries and every guard undone, as after an unload.
inline void UnloadAll() {
  soap::InvRegistry().Clear();
  soap::RemClassRegistry().Clear();
  for (const Module& m : kModules)
    while (m.counter() < 0) m.fin();
}

}  // namespace orvex::integrations::testkit
