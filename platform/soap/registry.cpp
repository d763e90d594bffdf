/*
 * Collects what bindings declare about their SOAP interfaces and types, and answers lookups by
 * description pointer or by name. Some calls pass a bracketed settings text, which ParseSettings
 * splits before the values are stored. The interface side gathers one record per port, in whatever
 * order its calls arrive; the type side appends entries and indexes them by XML name and by
 * description, for the serializer to read back. Clear invalidates the pointers either registry
 * handed out.
 */
#include "platform/soap/registry.h"

#include <cstring>

#include "platform/soap/types.h"
#include "platform/soap/wire.h"

namespace orvex::soap {

// Takes one key and value per round: [Namespace="urn:x", ArrayItemName="item"] gives (Namespace,
// urn:x) and (ArrayItemName, item). Repeated keys are all kept, in text order, and a tail without
// an equals sign is dropped silently.
std::vector<std::pair<std::string, std::string>> ParseSettings(const std::string& text) {
  std::vector<std::pair<std::string, std::string>> out;
  size_t i = 0, n = text.size();
  auto skip = [&] { while (i < n && (text[i] == ' ' || text[i] == ',' || text[i] == '[' || text[i] == ']')) ++i; };
  skip();
  while (i < n) {
    size_t eq = text.find('=', i);
    if (eq == std::string::npos) break;
    std::string key = text.substr(i, eq - i);
    while (!key.empty() && key.back() == ' ') key.pop_back();
    i = eq + 1;
    std::string value;
    // A quoted value keeps its commas and brackets. The quote must directly follow the equals
    // sign; otherwise the value is taken raw up to a comma or closing bracket, spaces included.
    if (i < n && text[i] == '"') {
      size_t close = text.find('"', i + 1);
      if (close == std::string::npos) throw ESOAPError("settings text without closing quote: " + text);
      value = text.substr(i + 1, close - i - 1);
      i = close + 1;
    } else {
      size_t end = text.find_first_of(",]", i);
      value = text.substr(i, end == std::string::npos ? std::string::npos : end - i);
      i = end == std::string::npos ? n : end;
    }
    out.emplace_back(key, value);
    skip();
  }
  return out;
}

// The first pair with the key wins. A missing key and an empty value both give an empty string.
std::string SettingValue(const std::string& text, const std::string& key) {
  for (auto& [k, v] : ParseSettings(text))
    if (k == key) return v;
  return {};
}

const ParamInfo* MethodInfo::Param(const std::string& name) const {
  for (const auto& p : params)
    if (p.internalName == name) return &p;
  return nullptr;
}

// The result points into a vector of values, so a later registration that adds a method to this
// interface can invalidate it.
const MethodInfo* InterfaceInfo::Method(const std::string& name) const {
  for (const auto& m : methods)
    if (m.internalName == name) return &m;
  return nullptr;
}

std::string InterfaceInfo::SOAPAction(const std::string& operation) const {
  const MethodInfo* m = Method(operation);
  std::string ext = m && !m->externalName.empty() ? m->externalName : operation;
  std::string action = defaultSOAPAction;
  static const std::string kPlaceholder = "%operationName%";
  // The search resumes behind the inserted name, so a name that itself holds the placeholder
  // cannot loop forever. With urn:x/%operationName% and the external name GetItem the result is
  // urn:x/GetItem.
  for (size_t at = action.find(kPlaceholder); at != std::string::npos; at = action.find(kPlaceholder, at + ext.size()))
    action.replace(at, kPlaceholder.size(), ext);
  return action;
}

// Finds or creates, so no call has to come first for a port. Each record has its own heap block,
// so references to it survive growth of the list.
InterfaceInfo& TInvokableClassRegistry::Get(const PortTypeDesc* info) {
  for (auto& i : interfaces_)
    if (i->info == info) return *i;
  interfaces_.push_back(std::make_unique<InterfaceInfo>());
  interfaces_.back()->info = info;
  return *interfaces_.back();
}

void TInvokableClassRegistry::RegisterInterface(const PortTypeDesc* info, const std::string& ns,
                                                const std::string& wsdlEncoding, const std::string& doc,
                                                const std::string& extName) {
  InterfaceInfo& i = Get(info);
  i.ns = ns;
  i.encoding = wsdlEncoding;
  i.doc = doc;
  i.extName = extName;
}

void TInvokableClassRegistry::RegisterDefaultSOAPAction(const PortTypeDesc* info, const std::string& action) {
  Get(info).defaultSOAPAction = action;
}

void TInvokableClassRegistry::RegisterInvokeOptions(const PortTypeDesc* info, InvokeOption option) {
  if (option == ioDocument) Get(info).document = true;
}

// Here returnName is a settings text, of which the ReturnName value is stored. Registering an
// operation again replaces its names and options but keeps its parameters.
void TInvokableClassRegistry::RegisterMethodInfo(const PortTypeDesc* info, const std::string& internalName,
                                                 const std::string& externalName, const std::string& returnName,
                                                 int xmlOptions) {
  ++methodCalls_;
  InterfaceInfo& i = Get(info);
  for (auto& m : i.methods)
    if (m.internalName == internalName) {
      m.externalName = externalName;
      m.returnName = SettingValue(returnName, "ReturnName");
      m.xmlOptions = xmlOptions;
      return;
    }
  i.methods.push_back({internalName, externalName, SettingValue(returnName, "ReturnName"), xmlOptions, {}});
}

void TInvokableClassRegistry::RegisterParamInfo(const PortTypeDesc* info, const std::string& methodName,
                                                const std::string& internalParamName,
                                                const std::string& externalParamName, const std::string& ns,
                                                int xmlOptions) {
  ++paramCalls_;
  InterfaceInfo& i = Get(info);
  MethodInfo* m = nullptr;
  for (auto& x : i.methods)
    if (x.internalName == methodName) m = &x;
  // Parameters may arrive before their method: this entry holds them until RegisterMethodInfo
  // finds it by internal name and fills in the rest.
  if (!m) {
    i.methods.push_back({methodName, "", "", 0, {}});
    m = &i.methods.back();
  }
  ParamInfo p{internalParamName, externalParamName, SettingValue(ns, "Namespace"),
              SettingValue(ns, "ArrayItemName"), xmlOptions};
  for (auto& x : m->params)
    if (x.internalName == internalParamName) {
      x = p;
      return;
    }
  m->params.push_back(p);
}

const InterfaceInfo* TInvokableClassRegistry::Find(const PortTypeDesc* info) const {
  for (auto& i : interfaces_)
    if (i->info == info) return i.get();
  return nullptr;
}

const InterfaceInfo* TInvokableClassRegistry::FindByName(const std::string& name) const {
  for (auto& i : interfaces_)
    if (i->info && name == i->info->name) return i.get();
  return nullptr;
}

TRemotableTypeRegistry::TRemotableTypeRegistry() {
  // The XML Schema types of the element-type mapping.
  for (const char* n : {"string", "int", "long", "short", "unsignedByte", "boolean", "double", "decimal",
                        "dateTime", "anyType", "base64Binary"})
    Add({TypeEntry::Form::Builtin, nullptr, wire::kXsdNs, n, n});
}

// Both indexes point to the heap entry, not into the vector, so they stay valid when the vector
// grows. A type whose XML name is already taken is still found by description, while Find returns
// the earlier one.
void TRemotableTypeRegistry::Add(TypeEntry entry) {
  entries_.push_back(std::make_unique<TypeEntry>(std::move(entry)));
  const TypeEntry* e = entries_.back().get();
  byXml_.emplace(std::make_pair(e->uri, e->xmlName), e);  // keeps the first
  if (e->desc) byDesc_.emplace(e->desc, e);
}

// A repeat is counted, but the first registration of a description stands. Without an external
// name the type's own name goes on the wire.
void TRemotableTypeRegistry::RegisterXSClass(const ClassDesc* cls, const std::string& uri, const std::string& name,
                                             const std::string& extName, bool, MultiRefOption) {
  ++classCalls_;
  if (byDesc_.count(cls)) return;
  Add({TypeEntry::Form::Class, cls, uri, name, extName.empty() ? name : extName});
}

void TRemotableTypeRegistry::RegisterXSInfo(const ArrayDesc* info, const std::string& uri, const std::string& name,
                                            const std::string& extName) {
  ++infoCalls_;
  if (byDesc_.count(info)) return;
  Add({TypeEntry::Form::Array, info, uri, name, extName.empty() ? name : extName});
}

void TRemotableTypeRegistry::RegisterXSInfo(const EnumDesc* info, const std::string& uri, const std::string& name,
                                            const std::string& extName) {
  ++infoCalls_;
  if (byDesc_.count(info)) return;
  Add({TypeEntry::Form::Enum, info, uri, name, extName.empty() ? name : extName});
}

void TRemotableTypeRegistry::RegisterXSInfo(const TextDesc* info, const std::string& uri, const std::string& name,
                                            const std::string& extName) {
  ++infoCalls_;
  if (byDesc_.count(info)) return;
  Add({TypeEntry::Form::Text, info, uri, name, extName.empty() ? name : extName});
}

// Unlike for types, the last call for a member wins. The name is kept under cls as passed, for
// ArrayItemName, and under the matching field's address, for ItemNameOf. Settings without
// ArrayItemName store an empty name, which ItemNameOf returns as a pointer to an empty string, not
// as null.
void TRemotableTypeRegistry::RegisterExternalPropName(const ClassDesc* cls, const std::string& internalName,
                                                      const std::string& externalName) {
  ++propCalls_;
  std::string item = SettingValue(externalName, "ArrayItemName");
  itemNames_[{cls, internalName}] = item;
  const ClassDesc& d = cls->TypeClass();
  for (uint16_t k = 0; k < d.count; ++k)
    if (internalName == d.fields[k].name) itemByField_[&d.fields[k]] = item;
}

const std::string* TRemotableTypeRegistry::ItemNameOf(const FieldDesc* field) const {
  auto it = itemByField_.find(field);
  if (it != itemByField_.end()) return &it->second;
  if (!field->declaredBy) return nullptr;
  // An inherited array member keeps the item name registered on the
  // contract that declares it.
  const ClassDesc& d = *field->declaredBy;
  // Asks the same-named field of the declaring contract in turn, so the climb ends at a registered
  // name or at a field without a declaring contract.
  for (uint16_t k = 0; k < d.count; ++k)
    if (std::strcmp(d.fields[k].name, field->name) == 0) return ItemNameOf(&d.fields[k]);
  return nullptr;
}

const TypeEntry* TRemotableTypeRegistry::Find(const std::string& uri, const std::string& xmlName) const {
  auto it = byXml_.find({uri, xmlName});
  return it == byXml_.end() ? nullptr : it->second;
}

const TypeEntry* TRemotableTypeRegistry::Of(const void* desc) const {
  auto it = byDesc_.find(desc);
  return it == byDesc_.end() ? nullptr : it->second;
}

std::string TRemotableTypeRegistry::ArrayItemName(const ClassDesc* cls, const std::string& element) const {
  auto it = itemNames_.find({cls, element});
  return it == itemNames_.end() ? std::string() : it->second;
}

void TInvokableClassRegistry::Clear() { *this = TInvokableClassRegistry(); }

// The new object's constructor adds the built-ins again as new entries, so even those must be
// looked up anew. The call counts restart at zero.
void TRemotableTypeRegistry::Clear() { *this = TRemotableTypeRegistry(); }

// Construction on the first call lets static initialisers in other source files register whatever
// order they run in.
TInvokableClassRegistry& InvRegistry() {
  static TInvokableClassRegistry registry;
  return registry;
}

TRemotableTypeRegistry& RemClassRegistry() {
  static TRemotableTypeRegistry registry;
  return registry;
}

}  // namespace orvex::soap
