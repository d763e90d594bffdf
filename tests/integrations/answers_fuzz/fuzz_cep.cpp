// libFuzzer target: any bytes read as an answer of the postal-code service
// (each operation of its port type, byte 0 picks it) give a result or an
// ESOAPError.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "approvals/cep/ws_cep_contracts.h"
#include "platform/soap/client.h"
#include "platform/soap/serializer.h"
#include "tests/support/soap_slots.h"

namespace {

using Slots = orvex::testing::SoapSlots;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool registrado = (orvex::WS_CEP::RegisterWS_CEP(), true);
  (void)registrado;
  if (size < 1) return 0;
  const std::string xml(reinterpret_cast<const char*>(data + 1), size - 1);
  const orvex::soap::PortTypeDesc& port = orvex::WS_CEP::kPort_IKVQXCep;
  const uint16_t index = static_cast<uint16_t>(data[0] % port.count);
  const orvex::soap::OperationDesc& op = port.operations[index];
  try {
    orvex::soap::RemoteCaller caller(port, "http://127.0.0.1:1/");
    Slots result;
    std::vector<Slots> outs(op.count);
    std::vector<orvex::soap::Arg> args;
    for (uint16_t i = 0; i < op.count; ++i) args.push_back({op.params[i].kind, nullptr, outs[i].For(op.params[i].kind)});
    caller.ParseResponseInto(index, xml,
                             op.noResult ? nullptr
                                         : result.For(op.result ? orvex::soap::Kind::Record : op.resultKind),
                             args.data(), args.size());
    if (result.record) (void)orvex::soap::ToXml(*result.record.raw());
  } catch (const orvex::soap::ESOAPError&) {
  }
  return 0;
}
