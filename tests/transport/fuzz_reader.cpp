// libFuzzer target: any bytes read as an answer of the cargo port type or as
// a standalone contract must give a result or an ESOAPError, nothing else.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/soap/client.h"
#include "platform/soap/registry.h"
#include "platform/soap/serializer.h"
#include "transport/cargas_contracts.h"

namespace {

// The cargo operations once more, as an RPC-style port type, to reach the
// encoded reader (references, untyped items) as well.
const orvex::soap::PortTypeDesc& RpcPort() {
  static const orvex::soap::PortTypeDesc port = [] {
    orvex::soap::PortTypeDesc p{"ICargasRpc", "{00000000-0000-0000-0000-0000000000ff}",
                                orvex::transport::kPort_ICargas.operations, orvex::transport::kPort_ICargas.count};
    return p;
  }();
  static const bool registered = [] {
    orvex::soap::InvRegistry().RegisterInterface(&port, "http://tempuri.org/", "utf-8");
    return true;
  }();
  (void)registered;
  return port;
}

const std::vector<const orvex::soap::ClassDesc*>& Classes() {
  static std::vector<const orvex::soap::ClassDesc*> all = [] {
    orvex::transport::RegisterCargas();
    std::vector<const orvex::soap::ClassDesc*> v;
    for (auto& e : orvex::soap::RemClassRegistry().Entries())
      if (e->form == orvex::soap::TypeEntry::Form::Class) v.push_back(static_cast<const orvex::soap::ClassDesc*>(e->desc));
    return v;
  }();
  return all;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto& classes = Classes();
  if (size < 2) return 0;
  unsigned pick = data[0] | (data[1] << 8);
  std::string xml(reinterpret_cast<const char*>(data + 2), size - 2);
  try {
    if (pick & 1) {
      const orvex::soap::PortTypeDesc& port = (pick & 0x8000) ? RpcPort() : orvex::transport::kPort_ICargas;
      orvex::soap::RemoteCaller caller(port, "http://127.0.0.1:1/");
      auto r = caller.ParseResponse(static_cast<uint16_t>(((pick & 0x7fff) >> 1) % port.count), xml);
      if (r) (void)orvex::soap::ToXml(*r);
    } else {
      auto r = orvex::soap::FromXml(xml, *classes[(pick >> 1) % classes.size()]);
      std::string again = orvex::soap::ToXml(*r);
      auto r2 = orvex::soap::FromXml(again, r->Desc());
      if (!orvex::soap::Equal(*r, *r2) || orvex::soap::ToXml(*r2) != again) __builtin_trap();
    }
  } catch (const orvex::soap::ESOAPError&) {
  }
  return 0;
}
