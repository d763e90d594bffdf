#pragma once
// Writing and reading data contracts as XML, driven by their descriptions and
// the type registry; also comparison and the release of owned objects.
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/soap/descriptor.h"
#include "platform/soap/types.h"
#include "platform/soap/wire.h"

namespace pugi {
class xml_node;
}

namespace orvex::soap {

struct TypeEntry;

// Standalone form of a record: its XML name in its namespace as the root.
std::string ToXml(const TRemotable& record);
// The same into a caller's buffer (replaced, its capacity kept for reuse).
void WriteXml(const TRemotable& record, std::string& out);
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
// The same for the elements a type class declares itself, on a record of it
// or of a contract derived from it: the destructor of a base contract
// releases its share after the derived contract's.
void Release(TRemotable& record, const ClassDesc& typeClass);

// base64 with CR LF after every 76 characters, and its reverse (which
// ignores white space).
std::string EncodeBase64Lines(const Bytes& bytes);
Bytes DecodeBase64(const std::string& text);

// Message-level pieces used by the caller.
namespace detail {

class Writer {
public:
  // encoded: SOAP-encoded form (RPC style): children unqualified, each
  // element with its xsi:type, arrays as SOAP-ENC:Array.
  explicit Writer(bool encoded = false);
  std::string& Out() { return out_; }
  // Opens <name> in ns ("" = unqualified) and declares the namespaces the
  // element and its children use that are not yet in scope.
  void Open(std::string_view name, std::string_view ns, std::string_view childNs, std::string_view attrs = {});
  void Close();
  void Declare(std::string_view ns, std::string_view prefix);  // on the next Open
  void Element(std::string_view name, std::string_view ns, Kind kind, const void* value, const void* type,
               uint8_t bits, std::string_view itemName, std::string_view itemNs);
  void RecordBody(const TRemotable& record, std::string_view ns);
  // The items of an unbounded array member, each an element of its own.
  void InlineItems(std::string_view itemName, std::string_view ns, const ArrayDesc& a, const void* value);
  static void Escape(std::string& out, std::string_view text, bool attr);

private:
  struct Decl {
    std::string ns, prefix;
  };
  const std::string* PrefixOf(std::string_view ns) const;
  std::string_view DefaultNs() const;  // the default namespace in scope, "" when none
  std::string NewPrefix() const;
  void QName(std::string_view name, std::string_view ns);
  void OpenTag(std::string_view name, std::string_view ns, std::string_view childNs, std::string_view attrs,
               bool empty);
  void Value(std::string_view name, std::string_view ns, std::string_view text, std::string_view attrs = {});
  void Nil(std::string_view name, std::string_view ns);
  std::string TypeAttr(std::string_view uri, std::string_view name);
  // Prefix of ns in scope or about to be declared; declares it when neither.
  std::string Ensure(std::string_view ns, std::string_view preferred);
  std::string XsdAttr(const char* xsdType) { return encoded_ ? TypeAttr(wire::kXsdNs, xsdType) : std::string(); }
  bool encoded_;
  std::string out_;
  std::vector<Decl> decls_;  // in scope, innermost last
  std::vector<size_t> marks_;
  std::string names_;        // qualified names of the open elements
  std::vector<size_t> nameStarts_;
  std::vector<Decl> pending_;
};

struct Scope {
  const Scope* parent = nullptr;
  std::vector<std::pair<std::string_view, std::string_view>> decls;  // prefix -> uri, views into the document
  std::string_view Resolve(std::string_view prefix) const;
};

// Where a value sits, for messages; built into text only on error.
struct Where {
  std::string_view record, element;
  std::string Text() const;
};

class Reader {
public:
  // encoded: children in any namespace, and href="#id" references resolved
  // among the children of refs (the Body), whose scope is refScope.
  explicit Reader(bool encoded = false, pugi::xml_node* refs = nullptr, const Scope* refScope = nullptr);
  static void Enter(const pugi::xml_node& node, const Scope* parent, Scope& scope);
  // Namespace and local name of an element whose declarations are in scope.
  static void Name(const pugi::xml_node& node, const Scope& scope, std::string_view& ns, std::string_view& local);
  static bool IsNil(const pugi::xml_node& node, const Scope& scope);
  // Reads a value of the kind into the storage at dest.
  void Value(const pugi::xml_node& node, const Scope& scope, Kind kind, const void* type, void* dest, int depth,
             const Where& where) const;
  std::unique_ptr<TRemotable> Record(const pugi::xml_node& node, const Scope& scope, const ClassDesc& desc,
                                     int depth) const;

  // Appends one item of an array, read from its element.
  void Item(const pugi::xml_node& c, const Scope& s, const ArrayDesc& a, void* dest, int depth,
            const Where& w) const;

private:
  // Enter, telling whether the element has attributes other than namespace
  // declarations (without them it is neither nil nor a reference).
  static bool EnterScope(const pugi::xml_node& node, const Scope* parent, Scope& scope);
  void ValueOf(const pugi::xml_node& node, const Scope& scope, Kind kind, const void* type, void* dest, int depth,
               const Where& where, bool attributes) const;
  static bool InlineItemOf(const FieldDesc& f, std::string_view local);
  // The element names of a class as length and first sixteen bytes, made
  // once per answer: one record type recurs many times in a large one.
  struct NameKey {
    uint64_t head, tail;  // bytes 0-7 and 8-15
    uint32_t size;
    uint16_t next;  // the field whose element followed this one's last time; the count when none yet
  };
  struct Keys {
    std::vector<NameKey> names;  // one per field, then one for the start of the record
    bool inlineItems = false;    // an unbounded array, whose items may come by their own name
  };
  Keys& KeysOf(const ClassDesc& d) const;
  // The outer XML of an element as a document of its own.
  static std::string Fragment(const pugi::xml_node& node, const Scope& scope);
  bool encoded_;
  pugi::xml_node* refs_;
  const Scope* refScope_;
  // The referable children of refs by id (views into the document), found
  // once per answer rather than once per reference.
  std::unordered_map<std::string_view, pugi::xml_node> ids_;
  mutable std::unordered_map<const ClassDesc*, Keys> keys_;
  mutable const ClassDesc* lastEntryDesc_ = nullptr;
  mutable const TypeEntry* lastEntry_ = nullptr;
  mutable const ClassDesc* lastKeysDesc_ = nullptr;
  mutable Keys* lastKeys_ = nullptr;
};

// Parses a text with the runtime's safe settings; throws on failure.
// textInElements: an element's text that comes before any child is kept as
// the element's own value instead of a node of its own (a lighter tree; the
// reader takes text from both places).
class Document {
public:
  explicit Document(const std::string& xml, bool textInElements = false);
  ~Document();
  pugi::xml_node Root() const;

private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace detail
}  // namespace orvex::soap
