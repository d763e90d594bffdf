#pragma once
// The invokable-interface registry and the remotable-type registry. Both are
// created on first use and live until the process ends. A type is resolved
// by (namespace, XML name); where several registrations share that pair the
// first one wins.
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/soap/descriptor.h"

namespace orvex::soap {

enum InvokeOption { ioDocument, ioLiteral, ioHasDefaultSOAPAction, ioHasReturnParamNames };
enum MultiRefOption { ocDefault, ocMultiRef, ocNoMultiRef };

// "[Key="value", Key2="value2"]" -> pairs; an empty text gives none.
std::vector<std::pair<std::string, std::string>> ParseSettings(const std::string& text);
std::string SettingValue(const std::string& text, const std::string& key);

struct ParamInfo {
  std::string internalName, externalName;
  std::string ns;             // namespace of the parameter's type
  std::string arrayItemName;  // item elements of an array parameter
  int xmlOptions = 0;
};

struct MethodInfo {
  std::string internalName, externalName;
  std::string returnName;
  int xmlOptions = 0;
  std::vector<ParamInfo> params;  // also the return element, by its name
  const ParamInfo* Param(const std::string& name) const;
};

struct InterfaceInfo {
  const PortTypeDesc* info = nullptr;
  std::string ns, encoding, doc, extName;
  std::string defaultSOAPAction;
  bool document = false;
  std::vector<MethodInfo> methods;  // in registration order
  const MethodInfo* Method(const std::string& name) const;
  std::string SOAPAction(const std::string& operation) const;
};

class TInvokableClassRegistry {
public:
  void RegisterInterface(const PortTypeDesc* info, const std::string& ns, const std::string& wsdlEncoding,
                         const std::string& doc = "", const std::string& extName = "");
  void RegisterDefaultSOAPAction(const PortTypeDesc* info, const std::string& defSOAPAction);
  void RegisterInvokeOptions(const PortTypeDesc* info, InvokeOption option);
  void RegisterMethodInfo(const PortTypeDesc* info, const std::string& internalName,
                          const std::string& externalName, const std::string& returnName, int xmlOptions);
  void RegisterParamInfo(const PortTypeDesc* info, const std::string& methodName,
                         const std::string& internalParamName, const std::string& externalParamName,
                         const std::string& ns, int xmlOptions);

  const InterfaceInfo* Find(const PortTypeDesc* info) const;
  const InterfaceInfo* FindByName(const std::string& name) const;
  size_t MethodInfoCount() const { return methodCalls_; }
  // Forgets every registration: the module whose descriptions they point to
  // is being unloaded.
  void Clear();
  size_t ParamInfoCount() const { return paramCalls_; }

private:
  InterfaceInfo& Get(const PortTypeDesc* info);
  std::vector<std::unique_ptr<InterfaceInfo>> interfaces_;
  size_t methodCalls_ = 0, paramCalls_ = 0;
};

// What the registry knows of one registered type.
struct TypeEntry {
  enum class Form { Class, Array, Enum, Text, Builtin };
  Form form;
  const void* desc;  // ClassDesc*, ArrayDesc*, EnumDesc*, TextDesc*; null for builtins
  std::string uri;
  std::string name;     // the type's own name
  std::string xmlName;  // the name on the wire
};

class TRemotableTypeRegistry {
public:
  TRemotableTypeRegistry();
  void RegisterXSClass(const ClassDesc* cls, const std::string& uri, const std::string& name,
                       const std::string& extName = "", bool isScalar = false,
                       MultiRefOption multiRef = ocDefault);
  void RegisterXSInfo(const ArrayDesc* info, const std::string& uri, const std::string& name,
                      const std::string& extName = "");
  void RegisterXSInfo(const EnumDesc* info, const std::string& uri, const std::string& name,
                      const std::string& extName = "");
  void RegisterXSInfo(const TextDesc* info, const std::string& uri, const std::string& name,
                      const std::string& extName = "");
  void RegisterExternalPropName(const ClassDesc* cls, const std::string& internalName,
                                const std::string& externalName);

  // First registration of (uri, XML name), or null.
  const TypeEntry* Find(const std::string& uri, const std::string& xmlName) const;
  // The registration of a description, or null when it was never registered.
  const TypeEntry* Of(const void* desc) const;
  // Item name registered for an array-typed element, or "".
  std::string ArrayItemName(const ClassDesc* cls, const std::string& element) const;
  // The same, by the element's description; null when none was registered.
  const std::string* ItemNameOf(const FieldDesc* field) const;

  const std::vector<std::unique_ptr<TypeEntry>>& Entries() const { return entries_; }
  size_t ClassCount() const { return classCalls_; }
  // Forgets every registration but the built-in types: the module whose
  // descriptions they point to is being unloaded.
  void Clear();
  size_t InfoCount() const { return infoCalls_; }
  size_t ExternalPropNameCount() const { return propCalls_; }

private:
  void Add(TypeEntry entry);
  std::vector<std::unique_ptr<TypeEntry>> entries_;
  std::map<std::pair<std::string, std::string>, const TypeEntry*> byXml_;
  std::unordered_map<const void*, const TypeEntry*> byDesc_;
  std::map<std::pair<const ClassDesc*, std::string>, std::string> itemNames_;
  std::unordered_map<const FieldDesc*, std::string> itemByField_;
  size_t classCalls_ = 0, infoCalls_ = 0, propCalls_ = 0;
};

TInvokableClassRegistry& InvRegistry();
TRemotableTypeRegistry& RemClassRegistry();

}  // namespace orvex::soap
