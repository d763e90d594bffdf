#pragma once
// Writing and reading data contracts as XML, driven by their descriptions and
// the type registry; also comparison and the release of owned objects.
#include <memory>
#include <string>

#include "platform/soap/descriptor.h"
#include "platform/soap/types.h"

namespace pugi {
class xml_node;
}

namespace orvex::soap {

// Standalone form of a record: its XML name in its namespace as the root.
std::string ToXml(const TRemotable& record);
// Reads a standalone record of the given class (or one registered under the
// same namespace and XML name). Throws ESOAPError on any fault of the text.
std::unique_ptr<TRemotable> FromXml(const std::string& xml, const ClassDesc& expected);

template <class T>
std::unique_ptr<T> FromXmlAs(const std::string& xml, const ClassDesc& expected) {
  return std::unique_ptr<T>(static_cast<T*>(FromXml(xml, expected).release()));
}

// Same class, same presence flags, same values, deeply.
bool Equal(const TRemotable& a, const TRemotable& b);

// Releases what a record owns, in the documented order: each array of
// records item by item, then each single object in declaration order.
void Release(TRemotable& record);

// base64 with CR LF after every 76 characters, and its reverse (which
// ignores white space).
std::string EncodeBase64Lines(const Bytes& bytes);
Bytes DecodeBase64(const std::string& text);

// Message-level pieces used by the caller.
namespace detail {

class Writer {
public:
  Writer();
  std::string& Out() { return out_; }
  // Opens <name> in ns ("" = unqualified) and declares the namespaces the
  // element and its children use that are not yet in scope.
  void Open(const std::string& name, const std::string& ns, const std::string& childNs,
            const std::string& extraAttrs = "");
  void Close();
  void Declare(const std::string& ns, const std::string& prefix);  // on the next Open
  void Element(const std::string& name, const std::string& ns, Kind kind, const void* value, const void* type,
               uint8_t bits, const std::string& itemName, const std::string& itemNs);
  void RecordBody(const TRemotable& record, const std::string& ns);
  static void Escape(std::string& out, const std::string& text, bool attr);

private:
  struct Decl {
    std::string ns, prefix;
  };
  const std::string* PrefixOf(const std::string& ns) const;
  std::string NewPrefix();
  std::string QName(const std::string& name, const std::string& ns, std::string& decls);
  void OpenTag(const std::string& name, const std::string& ns, const std::string& childNs,
               const std::string& attrs, bool empty);
  void Value(const std::string& name, const std::string& ns, const std::string& text, const std::string& attrs);
  void Nil(const std::string& name, const std::string& ns);
  std::string out_;
  std::vector<Decl> decls_;
  std::vector<size_t> marks_;
  std::vector<std::string> open_;
  std::vector<Decl> pending_;
};

struct Scope {
  const Scope* parent = nullptr;
  std::vector<std::pair<std::string, std::string>> decls;  // prefix -> uri
  std::string Resolve(const std::string& prefix) const;
};

class Reader {
public:
  // Namespace and local name of an element in a scope (the element's own
  // declarations must already be in that scope).
  static void Name(const pugi::xml_node& node, const Scope& scope, std::string& ns, std::string& local);
  static void Enter(const pugi::xml_node& node, const Scope* parent, Scope& scope);
  static bool IsNil(const pugi::xml_node& node, const Scope& scope);
  // Reads a value of the kind into the storage at dest.
  static void Value(const pugi::xml_node& node, const Scope& scope, Kind kind, const void* type, void* dest,
                    const std::string& itemNs, int depth, const std::string& where);
  static std::unique_ptr<TRemotable> Record(const pugi::xml_node& node, const Scope& scope, const ClassDesc& desc,
                                            int depth);
};

// Parses a text with the runtime's safe settings; throws on failure.
class Document {
public:
  explicit Document(const std::string& xml);
  ~Document();
  pugi::xml_node Root() const;

private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace detail
}  // namespace orvex::soap
