// libFuzzer target: any bytes read as an answer of an outside-service port
// type (document or RPC, with references, out parameters and embedded
// documents) or as one of their contracts give a result or an ESOAPError.
// Byte 0 picks the port type (high bit: a standalone contract instead),
// byte 1 the operation or the contract.
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "platform/soap/client.h"
#include "platform/soap/registry.h"
#include "platform/soap/serializer.h"
#include "tests/support/soap_slots.h"
#include "integrations/soap/apisullogprod_contracts.h"
#include "tests/integrations/soap/kit.h"

namespace {

using namespace orvex::integrations;

const orvex::soap::PortTypeDesc* const kPorts[] = {
    &WSIntegracaoRavex::kPort_SiviraFullWebServiceSoap, &WSIntegracaoRavex::kPort_SiviraFullWebServiceHttpGet,
    &WSIntegracaoSafeTrace::kPort_LeitorCarnesWS,       &InvoiceCareServices1::kPort_InvoiceCareServicesSoap,
    &U_RoterizacaoVisilogWS::kPort_VisiLog_Rotas_PRO_WSSoap, &WS_PamCard::kPort_WSTransacional,
    &WS_MDE::kPort_IKVQX,                                &U_AverbacaoSeguroATM::kPort_ATMWebSvrPortType,
    &ApisulLogProd::kPort_ISMP};

const std::vector<const orvex::soap::ClassDesc*>& Classes() {
  static std::vector<const orvex::soap::ClassDesc*> all = [] {
    testkit::RegisterAll();
    ApisulLogProd::RegisterApisulLogProd();
    std::vector<const orvex::soap::ClassDesc*> v;
    for (auto& e : orvex::soap::RemClassRegistry().Entries())
      if (e->form == orvex::soap::TypeEntry::Form::Class) v.push_back(static_cast<const orvex::soap::ClassDesc*>(e->desc));
    return v;
  }();
  return all;
}

using Slots = orvex::testing::SoapSlots;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto& classes = Classes();
  if (size < 2) return 0;
  std::string xml(reinterpret_cast<const char*>(data + 2), size - 2);
  try {
    if (!(data[0] & 0x80)) {
      const orvex::soap::PortTypeDesc& port = *kPorts[data[0] % std::size(kPorts)];
      const uint16_t index = static_cast<uint16_t>(data[1] % port.count);
      const orvex::soap::OperationDesc& op = port.operations[index];
      orvex::soap::RemoteCaller caller(port, "http://127.0.0.1:1/");
      Slots result;
      std::vector<Slots> outs(op.count);
      std::vector<orvex::soap::Arg> args;
      for (uint16_t i = 0; i < op.count; ++i) args.push_back({op.params[i].kind, nullptr, outs[i].For(op.params[i].kind)});
      caller.ParseResponseInto(index, xml, op.noResult ? nullptr : result.For(op.result ? orvex::soap::Kind::Record
                                                                                      : op.resultKind),
                               args.data(), args.size());
      if (result.record) (void)orvex::soap::ToXml(*result.record.raw());
    } else {
      auto r = orvex::soap::FromXml(xml, *classes[data[1] % classes.size()]);
      std::string again = orvex::soap::ToXml(*r);
      // What is written, read and written again stays the same text (a
      // required date or decimal absent from the input comes back as its
      // default, so the records themselves may differ).
      auto r2 = orvex::soap::FromXml(again, r->Desc());
      if (orvex::soap::ToXml(*r2) != again) __builtin_trap();
    }
  } catch (const orvex::soap::ESOAPError&) {
  }
  return 0;
}
