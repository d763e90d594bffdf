/*
 * Turns one binding's generated tables into calls on the two SOAP registries. Interface-wide
 * settings go to the invocation registry first, then return and parameter settings per operation,
 * then type rows go to the class registry. The helpers build the namespaces and bracketed settings
 * text those calls carry.
 */
#include "transport/registration.h"

#include "platform/soap/registry.h"
#include "platform/soap/wire.h"

namespace orvex::transport {

namespace {
// Declaration files name the serialization-arrays namespace by this path.
constexpr const char* kArraysPath = "Microsoft.Serialization.Arrays";
constexpr const char* kMessagePath = "Microsoft.Message";

// One settings entry, Key="value".
std::string Settings(const std::string& key, const std::string& value) {
  std::string s = key;
  s.append("=\"").append(value).push_back('"');
  return s;
}
std::string Bracketed(const std::string& inner) {
  std::string s(1, '[');
  s.append(inner).push_back(']');
  return s;
}
}  // namespace

// Only the two exact paths above have fixed namespaces; any other path, even an empty one, is
// appended unchanged to the data-contract base.
std::string NamespaceOf(const std::string& path) {
  if (path == kArraysPath) return soap::wire::kSerializationArraysNs;
  if (path == kMessagePath) return soap::wire::kMessageNs;
  return soap::wire::kDataContractBase + path;
}

std::string PortTypeNamespace() { return soap::wire::kDefaultPortTypeNs; }

void RegisterBinding(const BindingTables& t) {
  auto& inv = soap::InvRegistry();
  auto& rem = soap::RemClassRegistry();
  const soap::PortTypeDesc* port = t.port;
  const std::string ns = PortTypeNamespace();
  inv.RegisterInterface(port, ns, t.encoding, "", "");
  // No separator is added between namespace and port name, so the namespace must bring its own.
  std::string action = ns;
  action.append(port->name).append("/%operationName%");
  inv.RegisterDefaultSOAPAction(port, action);
  inv.RegisterInvokeOptions(port, soap::ioDocument);
  size_t row = 0;
  for (uint16_t i = 0; i < port->count; ++i) {
    const soap::OperationDesc& op = port->operations[i];
    // An operation Foo yields [ReturnName="FooResult"].
    const std::string result = std::string(op.name) + "Result";
    inv.RegisterMethodInfo(port, op.name, "", Bracketed(Settings("ReturnName", result)),
                           soap::kOptional | soap::kNillable);
    // The row cursor is never reset, so parameter rows must be grouped in the order of
    // port->operations; a row out of order would stop it and leave all later rows unregistered.
    for (; row < t.paramCount && std::string(t.params[row].method) == op.name; ++row) {
      const ParamRow& p = t.params[row];
      std::string settings;
      // An empty path leaves the settings empty and ignores itemName; both pointers are
      // dereferenced, so absence is "", not null.
      if (*p.nsPath) {
        std::string inner = Settings("Namespace", NamespaceOf(p.nsPath));
        if (*p.itemName) inner.append(", ").append(Settings("ArrayItemName", p.itemName));
        settings = Bracketed(inner);
      }
      inv.RegisterParamInfo(port, op.name, p.param, "", settings, p.xmlOptions);
    }
  }
  for (size_t i = 0; i < t.infoCount; ++i) {
    const InfoRow& r = t.infos[i];
    if (r.array) rem.RegisterXSInfo(r.array, NamespaceOf(r.path), r.name, r.extName);
    else rem.RegisterXSInfo(r.enumeration, NamespaceOf(r.path), r.name, r.extName);
  }
  for (size_t i = 0; i < t.classCount; ++i) {
    const ClassRow& r = t.classes[i];
    // With element set, only cls, element and itemName are read.
    if (r.element) rem.RegisterExternalPropName(r.cls, r.element, Bracketed(Settings("ArrayItemName", r.itemName)));
    else rem.RegisterXSClass(r.cls, NamespaceOf(r.path), r.name, r.extName, false, soap::ocDefault);
  }
}

}  // namespace orvex::transport
