#pragma once
// Load and unload of the outside-service SOAP binding modules, for the
// library's load routine; each module's typed contracts and port types are in
// its generated header "integrations/soap/<module>_contracts.h".
namespace orvex::integrations {

namespace WSIntegracaoRavex { void RegisterWSIntegracaoRavex(); void FinalizeWSIntegracaoRavex(); }
namespace WSIntegracaoSafeTrace { void RegisterWSIntegracaoSafeTrace(); void FinalizeWSIntegracaoSafeTrace(); }
namespace InvoiceCareServices1 { void RegisterInvoiceCareServices1(); void FinalizeInvoiceCareServices1(); }
namespace U_RoterizacaoVisilogWS { void RegisterU_RoterizacaoVisilogWS(); void FinalizeU_RoterizacaoVisilogWS(); }
namespace WS_PamCard { void RegisterWS_PamCard(); void FinalizeWS_PamCard(); }
namespace WS_MDE { void RegisterWS_MDE(); void FinalizeWS_MDE(); }
namespace U_AverbacaoSeguroATM { void RegisterU_AverbacaoSeguroATM(); void FinalizeU_AverbacaoSeguroATM(); }
namespace ApisulLogProd { void RegisterApisulLogProd(); void FinalizeApisulLogProd(); }
namespace ApisulLog { void RegisterApisulLog(); void FinalizeApisulLog(); }

}  // namespace orvex::integrations
