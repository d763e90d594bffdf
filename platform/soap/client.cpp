/*
 * Turns a call on a described port type into SOAP 1.1 text and the answer back into typed values.
 * CallInto drives it: BuildRequest checks the arguments and writes the envelope, the text is
 * posted, and a 200 answer goes to ParseResponseInto; for another status RaiseIfFault looks for a
 * fault before the status itself is raised. Both reading paths start in BodyChild and link three
 * scopes, child to body to envelope, by pointer, so the scopes must stay in place while names and
 * values are read. Names, namespaces and encoding come from the registrations, so the port type
 * must be registered before use.
 */
#include "platform/soap/client.h"

#include <pugixml.hpp>

#include <cctype>
#include <cstring>
#include <sstream>

#include "platform/soap/registry.h"
#include "platform/soap/serializer.h"
#include "platform/soap/wire.h"

namespace orvex::soap {

namespace {

// Compares without regard to ASCII case, so "iso-8859-1" and "Latin1" both match. An empty or
// other name gives false, and the callers then use UTF-8.
bool IsLatin1(const std::string& encoding) {
  std::string e;
  for (char c : encoding) e += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return e == "ISO-8859-1" || e == "LATIN1";
}

// UTF-8 to ISO-8859-1; characters beyond it become character references,
// which the message text allows wherever our writer puts text.
std::string ToLatin1(const std::string& utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size();) {
    unsigned char c = static_cast<unsigned char>(utf8[i]);
    uint32_t cp;
    size_t len;
    // The lead byte gives the length and the top bits of the code point. C3 A9 starts with 3 and
    // ends as (3 << 6) | 0x29 = 0xE9, written as one byte; E2 82 AC gives 0x20AC, written as
    // "&#8364;".
    if (c < 0x80) { cp = c; len = 1; }
    else if ((c >> 5) == 6) { cp = c & 0x1F; len = 2; }
    else if ((c >> 4) == 14) { cp = c & 0x0F; len = 3; }
    else if ((c >> 3) == 30) { cp = c & 0x07; len = 4; }
    else throw ESOAPError("text is not UTF-8");
    // Checked before the continuation bytes are read: a sequence cut off at the end of the text
    // would otherwise be read past it.
    if (i + len > utf8.size()) throw ESOAPError("text is not UTF-8");
    for (size_t k = 1; k < len; ++k) {
      unsigned char cc = static_cast<unsigned char>(utf8[i + k]);
      if ((cc >> 6) != 2) throw ESOAPError("text is not UTF-8");
      cp = (cp << 6) | (cc & 0x3F);
    }
    i += len;
    if (cp < 0x100) out += static_cast<char>(cp);
    else out.append("&#").append(std::to_string(cp)).append(";");
  }
  return out;
}

// Raises an error for an unregistered port type, so callers can use the reference without a check.
const InterfaceInfo& Registered(const PortTypeDesc& port) {
  const InterfaceInfo* info = InvRegistry().Find(&port);
  if (!info) throw ESOAPError(std::string("port type not registered: ") + port.name);
  return *info;
}

// The index comes from the caller and is checked here before it reaches the operation table.
const OperationDesc& Op(const PortTypeDesc& port, uint16_t i) {
  if (i >= port.count) throw ESOAPError(std::string("no such operation of ") + port.name);
  return port.operations[i];
}

// The first element child of the body, with its scope chain.
void BodyChild(const pugi::xml_node& root, detail::Scope& envScope, detail::Scope& bodyScope, detail::Scope& childScope,
               pugi::xml_node& child) {
  std::string_view ns, local;
  detail::Reader::Enter(root, nullptr, envScope);
  detail::Reader::Name(root, envScope, ns, local);
  if (ns != wire::kSoapEnvNs || local != "Envelope")
    throw ESOAPError("answer is not a SOAP 1.1 envelope: root {" + std::string(ns) + "}" + std::string(local));
  pugi::xml_node body;
  for (pugi::xml_node c = root.first_child(); c; c = c.next_sibling()) {
    if (c.type() != pugi::node_element) continue;
    // A fresh scope for each candidate, so that namespaces declared on a Header do not carry over
    // to the Body after it.
    detail::Scope s;
    detail::Reader::Enter(c, &envScope, s);
    detail::Reader::Name(c, s, ns, local);
    if (ns == wire::kSoapEnvNs && local == "Body") {
      body = c;
      // s ends with this loop pass, so the Body's scope is copied to the caller's. Its parent is
      // the caller's envScope, which must therefore live as long as bodyScope.
      bodyScope = s;
      bodyScope.parent = &envScope;
      break;
    }
  }
  if (!body) throw ESOAPError("SOAP envelope without a Body");
  for (pugi::xml_node c = body.first_child(); c; c = c.next_sibling()) {
    if (c.type() != pugi::node_element) continue;
    // The first element ends the search; later siblings are not looked at. The callers set
    // childScope's parent themselves after the return.
    detail::Reader::Enter(c, &bodyScope, childScope);
    child = c;
    return;
  }
  throw ESOAPError("SOAP Body is empty");
}

// Matches by local name whatever the prefix, so "s:faultcode" is found as "faultcode". The first
// match wins, and a missing child gives an empty string.
std::string ChildText(const pugi::xml_node& n, const char* name) {
  for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling()) {
    if (c.type() != pugi::node_element) continue;
    const char* nm = c.name();
    const char* colon = std::strchr(nm, ':');
    if (std::strcmp(colon ? colon + 1 : nm, name) == 0) return c.text().get();
  }
  return {};
}

// The detail's children are kept as raw XML, since their form is the service's own; without a
// detail element the string stays empty.
[[noreturn]] void ThrowFault(const pugi::xml_node& fault) {
  std::string detail;
  for (pugi::xml_node c = fault.first_child(); c; c = c.next_sibling()) {
    const char* nm = c.name();
    const char* colon = std::strchr(nm, ':');
    if (std::strcmp(colon ? colon + 1 : nm, "detail") == 0) {
      std::ostringstream os;
      for (pugi::xml_node d = c.first_child(); d; d = d.next_sibling()) d.print(os, "", pugi::format_raw);
      detail = os.str();
    }
  }
  throw ESOAPFault(ChildText(fault, "faultcode"), ChildText(fault, "faultstring"), ChildText(fault, "faultactor"),
                   detail);
}

}  // namespace

// The port type is held by reference, so its descriptor must outlive the caller object.
RemoteCaller::RemoteCaller(const PortTypeDesc& port, std::string url, net::HttpOptions options)
    : port_(port), url_(std::move(url)), options_(std::move(options)) {}

// The lookup uses the operation's own name, not the external name that BuildRequest may write as
// the element.
std::string RemoteCaller::SOAPAction(uint16_t operation) const {
  return Registered(port_).SOAPAction(Op(port_, operation).name);
}

std::string RemoteCaller::BuildRequest(uint16_t operation, const Arg* args, size_t count) const {
  const InterfaceInfo& info = Registered(port_);
  const OperationDesc& op = Op(port_, operation);
  // Arguments are matched to parameters by position, so an out parameter needs its entry too
  // although nothing of it is sent.
  if (count != op.count) throw ESOAPError(std::string(op.name) + ": wrong number of arguments");
  const bool rpc = !info.document;
  const MethodInfo* method = info.Method(op.name);
  detail::Writer w(rpc);
  const bool latin1 = IsLatin1(info.encoding);
  // The assignment replaces whatever the buffer holds, so it has to come before the first element.
  // The encoding named here must agree with the conversion at the end and with the Content-Type in
  // CallInto.
  w.Out() = latin1 ? "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>" : "<?xml version=\"1.0\" encoding=\"utf-8\"?>";
  w.Declare(wire::kSoapEnvNs, "s");
  w.Declare(wire::kXsiNs, "i");
  if (rpc) w.Declare(wire::kXsdNs, "d");
  w.Open("Envelope", wire::kSoapEnvNs, "");
  w.Open("Body", wire::kSoapEnvNs, "");
  std::string opName = method && !method->externalName.empty() ? method->externalName : op.name;
  if (rpc) {
    w.Declare(info.ns, "n");
    // The attribute is written as plain text and relies on the prefix "s" declared for the
    // envelope namespace above.
    std::string style = " s:encodingStyle=\"";
    style.append(wire::kSoapEncNs).append("\"");
    w.Open(opName, info.ns, "", style);
  } else {
    w.Declare(info.ns, "");
    w.Open(opName, info.ns, "");
  }
  // Document style qualifies the parameters with the operation's namespace;
  // RPC style leaves them unqualified.
  // A parameter registered unqualified goes without one.
  for (size_t i = 0; i < count; ++i) {
    const ParamDesc& p = op.params[i];
    // The value is an untyped pointer read according to the parameter's kind, so a mismatch would
    // read the wrong type. The check comes before out parameters are skipped, because their
    // storage is later filled by the same kind.
    if (args[i].kind != p.kind) throw ESOAPError(std::string(op.name) + "." + p.name + ": argument of another kind");
    if (p.direction == Direction::Out) continue;  // only read back
    const ParamInfo* pi = method ? method->Param(p.name) : nullptr;
    std::string name = pi && !pi->externalName.empty() ? pi->externalName : p.name;
    uint8_t bits = pi ? static_cast<uint8_t>(pi->xmlOptions) : 0;
    const std::string paramNs = rpc || (bits & kUnqualified) ? std::string() : info.ns;
    std::string itemName, itemNs;
    if (p.kind == Kind::Array) {
      itemName = pi ? pi->arrayItemName : std::string();
      const ArrayDesc& a = *static_cast<const ArrayDesc*>(p.type);
      const TypeEntry* e = RemClassRegistry().Of(&a);
      if (!e) throw ESOAPError(std::string("type not registered: ") + a.name);
      // Items take the namespace the array type is registered under, which may differ from the
      // operation's; under an unqualified parameter they get none.
      if (!rpc && !paramNs.empty()) itemNs = e->uri;
      // Without a registered item name, RPC uses "item" and document style derives one from the
      // item type: an array of Int gets "int", an array of records the record's registered XML
      // name.
      if (itemName.empty()) {
        if (rpc) {
          itemName = "item";
        } else if (a.item == Kind::Record) {
          const TypeEntry* ie = RemClassRegistry().Of(a.itemType);
          itemName = ie ? ie->xmlName : std::string("item");
        } else {
          itemName = a.item == Kind::Int ? "int" : a.item == Kind::String ? "string" : "anyType";
        }
      }
    }
    w.Element(name, paramNs, p.kind, args[i].value, p.type, bits, itemName, itemNs);
  }
  // Closes the operation, the Body and the Envelope, in that order.
  w.Close();
  w.Close();
  w.Close();
  return latin1 ? ToLatin1(w.Out()) : std::move(w.Out());
}

// The result is read into an Owned record, so an operation with a simple result is refused before
// its value could be written into storage of another type.
std::unique_ptr<TRemotable> RemoteCaller::ParseResponse(uint16_t operation, const std::string& xml) const {
  if (!Op(port_, operation).result) throw ESOAPError(std::string(Op(port_, operation).name) + ": no record result");
  Owned<TRemotable> result;
  ParseResponseInto(operation, xml, &result);
  return std::unique_ptr<TRemotable>(result.release());
}

// With no arguments given, in-out and out parameters in the answer are not stored.
void RemoteCaller::ParseResponseInto(uint16_t operation, const std::string& xml, void* dest) const {
  ParseResponseInto(operation, xml, dest, nullptr, 0);
}

void RemoteCaller::ParseResponseInto(uint16_t operation, const std::string& xml, void* dest, const Arg* args,
                                     size_t count) const {
  const InterfaceInfo& info = Registered(port_);
  const OperationDesc& op = Op(port_, operation);
  const MethodInfo* method = info.Method(op.name);
  const bool rpc = !info.document;
  detail::Document doc(xml);
  detail::Scope envScope, bodyScope, childScope;
  pugi::xml_node child;
  BodyChild(doc.Root(), envScope, bodyScope, childScope, child);
  childScope.parent = &bodyScope;
  std::string_view ns, local;
  detail::Reader::Name(child, childScope, ns, local);
  // Tested before the name check, which would otherwise report a fault as an unexpected answer.
  if (ns == wire::kSoapEnvNs && local == "Fault") ThrowFault(child);
  std::string opName = method && !method->externalName.empty() ? method->externalName : op.name;
  // An operation with the external name "GetRate" must be answered by "GetRateResponse" in the
  // interface's namespace.
  if (ns != info.ns || local != opName + "Response")
    throw ESOAPError("unexpected answer {" + std::string(ns) + "}" + std::string(local) + " to " + op.name);
  // The result element: by its registered name; in RPC style the first part
  // when no name is registered.
  std::string returnName = method && !method->returnName.empty() ? method->returnName
                           : rpc                                 ? std::string()
                                                                 : std::string(op.name) + "Result";
  pugi::xml_node body = child.parent();
  detail::Reader reader(rpc, &body, &bodyScope);
  // In-out and out parameters come back by name beside the result.
  auto outName = [&](const ParamDesc& p) {
    const ParamInfo* pi = method ? method->Param(p.name) : nullptr;
    return pi && !pi->externalName.empty() ? pi->externalName : std::string(p.name);
  };
  // Lets the search for a nameless RPC result pass over out parameters: with the parts Total (out)
  // and then return, return is taken as the result.
  auto isOut = [&](std::string_view local) {
    for (uint16_t i = 0; i < op.count; ++i)
      if (op.params[i].direction != Direction::In && local == outName(op.params[i])) return true;
    return false;
  };
  // Calls part(element, scope, namespace, local name) for each element of
  // the answer until it returns true.
  auto eachPart = [&](auto&& part) {
    for (pugi::xml_node c = child.first_child(); c; c = c.next_sibling()) {
      if (c.type() != pugi::node_element) continue;
      detail::Scope s;
      detail::Reader::Enter(c, &childScope, s);
      std::string_view cns, clocal;
      detail::Reader::Name(c, s, cns, clocal);
      if (part(c, s, cns, clocal)) return;
    }
  };
  // A count that does not fit skips the parameters, but the result is still read. In CallInto,
  // BuildRequest has already refused such a count.
  if (args && count == op.count) {
    for (uint16_t i = 0; i < op.count; ++i) {
      const ParamDesc& p = op.params[i];
      if (p.direction == Direction::In || !args[i].out) continue;
      const std::string name = outName(p);
      // The parts are searched anew for each parameter, so their order in the answer does not
      // matter. The first part of that name is read.
      eachPart([&](const pugi::xml_node& c, const detail::Scope& s, std::string_view, std::string_view clocal) {
        if (clocal != name) return false;
        reader.Value(c, s, p.kind, p.type, args[i].out, 1, detail::Where{op.name, p.name});
        return true;
      });
    }
  }
  // Comes after the out parameters, which such an operation can still return. Without it, a
  // leftover part could be read into dest, for which there is no type.
  if (op.noResult) return;
  // The result element: qualified by the port type's namespace unless its
  // registration says unqualified.
  const ParamInfo* resultInfo = method && !returnName.empty() ? method->Param(returnName) : nullptr;
  const bool unqualified = (method && (method->xmlOptions & kUnqualified)) ||
                           (resultInfo && (resultInfo->xmlOptions & kUnqualified));
  const std::string wantNs = unqualified ? std::string() : info.ns;
  const Kind kind = op.result ? Kind::Record : op.resultKind;
  const void* type = op.result ? static_cast<const void*>(op.result) : op.resultType;
  eachPart([&](const pugi::xml_node& c, const detail::Scope& s, std::string_view cns, std::string_view clocal) {
    if (!returnName.empty() ? clocal != returnName : isOut(clocal)) return false;
    // A part with the right name in the wrong namespace is an error, not a missing result. RPC
    // parts are not checked.
    if (!rpc && cns != wantNs)
      throw ESOAPError(std::string(op.name) + "." + std::string(clocal) + ": namespace \"" + std::string(cns) +
                       "\", expected \"" + wantNs + "\"");
    reader.Value(c, s, kind, type, dest, 1, detail::Where{op.name, clocal});
    return true;
  });
}

std::unique_ptr<TRemotable> RemoteCaller::Call(uint16_t operation, const Arg* args, size_t count) {
  // Checked before anything is sent, so a wrong choice of method does not reach the service.
  if (!Op(port_, operation).result) throw ESOAPError(std::string(Op(port_, operation).name) + ": no record result");
  Owned<TRemotable> result;
  CallInto(operation, args, count, &result);
  return std::unique_ptr<TRemotable>(result.release());
}

void RemoteCaller::CallInto(uint16_t operation, const Arg* args, size_t count, void* dest) {
  // Wrong arguments raise here, before any network traffic.
  std::string body = BuildRequest(operation, args, count);
  // SOAP 1.1 wants the action as a quoted string, so an empty action is sent as a pair of quotes.
  std::string action(1, '"');
  action.append(SOAPAction(operation)).push_back('"');
  const bool latin1 = IsLatin1(Registered(port_).encoding);
  net::HttpRequest req{"POST", url_,
                       {{"Content-Type", latin1 ? "text/xml; charset=ISO-8859-1" : wire::kContentType},
                        {"SOAPAction", action}},
                       body};
  net::HttpResponse resp = net::Send(req, options_);
  if (resp.status == 200) {
    ParseResponseInto(operation, resp.body, dest, args, count);
    return;
  }
  // SOAP 1.1 faults come with status 500, so the body is tried first; the service's own message
  // says more than the status.
  RaiseIfFault(resp.body);
  throw ESOAPError("HTTP status " + std::to_string(resp.status) + " from " + net::UrlForMessage(url_));
}

void RaiseIfFault(const std::string& xml) {
  try {
    detail::Document doc(xml);
    detail::Scope envScope, bodyScope, childScope;
    pugi::xml_node child;
    BodyChild(doc.Root(), envScope, bodyScope, childScope, child);
    childScope.parent = &bodyScope;
    std::string_view ns, local;
    detail::Reader::Name(child, childScope, ns, local);
    if (ns == wire::kSoapEnvNs && local == "Fault") ThrowFault(child);
  } catch (const ESOAPFault&) {
    // Handlers are tried in order, so this one stands first to let a fault out, while BodyChild's
    // errors about a wrong root or a missing or empty Body are dropped below.
    throw;
  } catch (const ESOAPError&) {
    // not a fault envelope: the caller reports the status
  }
}

}  // namespace orvex::soap
