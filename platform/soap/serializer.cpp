#include "platform/soap/serializer.h"

#include <pugixml.hpp>

#include <charconv>
#include <cmath>
#include <cstring>

#include "platform/soap/registry.h"
#include "platform/soap/wire.h"

namespace orvex::soap {

namespace {

template <class T>
T& At(void* base, uint32_t offset) {
  return *reinterpret_cast<T*>(static_cast<char*>(base) + offset);
}
template <class T>
const T& At(const void* base, uint32_t offset) {
  return *reinterpret_cast<const T*>(static_cast<const char*>(base) + offset);
}

const TypeEntry& EntryOf(const void* desc, const char* what) {
  const TypeEntry* e = RemClassRegistry().Of(desc);
  if (!e) throw ESOAPError(std::string("type not registered: ") + what);
  return *e;
}

const TypeEntry& ClassEntry(const ClassDesc& d) {
  const TypeEntry* e = RemClassRegistry().Of(&d);
  if (!e && d.base) e = RemClassRegistry().Of(d.base);
  if (!e) throw ESOAPError(std::string("type not registered: ") + d.name);
  return *e;
}

std::string ArrayItemsNs(const ArrayDesc& a) {
  return EntryOf(&a, a.name).uri;
}

std::string DefaultItemName(const ArrayDesc& a) {
  switch (a.item) {
    case Kind::Record: return ClassEntry(*static_cast<const ClassDesc*>(a.itemType)).xmlName;
    case Kind::Enum: return EntryOf(a.itemType, static_cast<const EnumDesc*>(a.itemType)->name).xmlName;
    case Kind::Int: return "int";
    case Kind::String: return "string";
    case Kind::Variant: return "anyType";
    default: return "item";
  }
}

std::string FormatDouble(double d) {
  if (std::isnan(d)) return "NaN";
  if (std::isinf(d)) return d > 0 ? "INF" : "-INF";
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, d);
  std::string s(buf, r.ptr);
  // WCF writes exponents as E+NN; to_chars gives e+NN. Both are xs:double.
  for (auto& c : s)
    if (c == 'e') c = 'E';
  return s;
}

std::string Trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t\r\n"), e = s.find_last_not_of(" \t\r\n");
  return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

template <class T>
T ParseInteger(const std::string& raw, const std::string& where) {
  std::string s = Trim(raw);
  const char* b = s.data();
  if (!s.empty() && s[0] == '+') ++b;
  T v{};
  auto r = std::from_chars(b, s.data() + s.size(), v);
  if (s.empty() || r.ec != std::errc() || r.ptr != s.data() + s.size())
    throw ESOAPError(where + ": not an integer of its range: \"" + raw.substr(0, 40) + "\"");
  return v;
}

bool ParseBool(const std::string& raw, const std::string& where) {
  std::string s = Trim(raw);
  if (s == "true" || s == "1") return true;
  if (s == "false" || s == "0") return false;
  throw ESOAPError(where + ": not a boolean: \"" + raw.substr(0, 40) + "\"");
}

double ParseDouble(const std::string& raw, const std::string& where) {
  std::string s = Trim(raw);
  if (s == "INF") return HUGE_VAL;
  if (s == "-INF") return -HUGE_VAL;
  if (s == "NaN") return std::nan("");
  const char* b = s.data();
  if (!s.empty() && s[0] == '+') ++b;
  double v = 0;
  auto r = std::from_chars(b, s.data() + s.size(), v);
  if (s.empty() || r.ec != std::errc() || r.ptr != s.data() + s.size())
    throw ESOAPError(where + ": not a double: \"" + raw.substr(0, 40) + "\"");
  return v;
}

const char* XsdTypeOf(const Variant& v) {
  switch (v.Type()) {
    case VarType::Boolean: return "boolean";
    case VarType::Integer: case VarType::SmallInt: case VarType::Byte: return "int";
    case VarType::Int64: return "long";
    case VarType::Double: case VarType::Single: return "double";
    case VarType::Currency: return "decimal";
    case VarType::Date: return "dateTime";
    default: return "string";
  }
}

std::string VariantText(const Variant& v) {
  switch (v.Type()) {
    case VarType::Boolean: return v.AsBoolean() ? "true" : "false";
    case VarType::Integer: case VarType::SmallInt: case VarType::Byte: case VarType::Int64:
      return std::to_string(v.AsInt64());
    case VarType::Double: case VarType::Single: return FormatDouble(v.AsFloat());
    case VarType::Currency: return TXSDecimal::FromCurrency(v.AsCurrency()).AsString();
    case VarType::Date: return TXSDateTime::FromDateTime(v.AsDateTime()).AsString();
    default: return v.AsString();
  }
}

const char kB64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

}  // namespace

// ---------------------------------------------------------------- base64

std::string EncodeBase64Lines(const Bytes& bytes) {
  std::string out;
  out.reserve(bytes.size() * 4 / 3 + bytes.size() / 38 + 8);
  size_t col = 0;
  auto put = [&](char c) {
    out += c;
    if (++col == 76) {
      out += "\r\n";
      col = 0;
    }
  };
  size_t i = 0;
  for (; i + 2 < bytes.size(); i += 3) {
    uint32_t v = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
    put(kB64[v >> 18]); put(kB64[(v >> 12) & 63]); put(kB64[(v >> 6) & 63]); put(kB64[v & 63]);
  }
  if (i + 1 == bytes.size()) {
    uint32_t v = bytes[i] << 16;
    put(kB64[v >> 18]); put(kB64[(v >> 12) & 63]); put('='); put('=');
  } else if (i + 2 == bytes.size()) {
    uint32_t v = (bytes[i] << 16) | (bytes[i + 1] << 8);
    put(kB64[v >> 18]); put(kB64[(v >> 12) & 63]); put(kB64[(v >> 6) & 63]); put('=');
  }
  return out;
}

Bytes DecodeBase64(const std::string& text) {
  Bytes out;
  uint32_t acc = 0;
  int bits = 0, pad = 0;
  for (unsigned char c : text) {
    if (c == ' ' || c == '\r' || c == '\n' || c == '\t') continue;
    if (c == '=') { ++pad; continue; }
    if (pad) throw ESOAPError("base64: data after padding");
    const char* p = std::strchr(kB64, c);
    if (!p || !c) throw ESOAPError("base64: invalid character");
    acc = (acc << 6) | static_cast<uint32_t>(p - kB64);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out.push_back(static_cast<uint8_t>((acc >> bits) & 0xFF));
    }
  }
  if (pad > 2) throw ESOAPError("base64: bad padding");
  return out;
}

// ---------------------------------------------------------------- writer

namespace detail {

Writer::Writer() { out_.reserve(4096); }

void Writer::Escape(std::string& out, const std::string& text, bool attr) {
  for (unsigned char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '\r': out += "&#xD;"; break;
      case '"': if (attr) out += "&quot;"; else out += '"'; break;
      case '\t': if (attr) out += "&#x9;"; else out += '\t'; break;
      case '\n': if (attr) out += "&#xA;"; else out += '\n'; break;
      default:
        if (c < 0x20) throw ESOAPError("text holds a control character that XML cannot carry");
        out += static_cast<char>(c);
    }
  }
}

const std::string* Writer::PrefixOf(const std::string& ns) const {
  for (auto it = decls_.rbegin(); it != decls_.rend(); ++it)
    if (it->ns == ns) return &it->prefix;
  return nullptr;
}

std::string Writer::NewPrefix() {
  // a, b, ... z, then a1, b1, ...; skips i (the xsi prefix) and s (the envelope).
  for (size_t n = 0;; ++n) {
    std::string p(1, static_cast<char>('a' + n % 26));
    if (n >= 26) p += std::to_string(n / 26);
    if (p == "i" || p == "s") continue;
    bool used = false;
    for (auto& d : decls_) used |= d.prefix == p;
    if (!used) return p;
  }
}

void Writer::Declare(const std::string& ns, const std::string& prefix) { pending_.push_back({ns, prefix}); }

void Writer::OpenTag(const std::string& name, const std::string& ns, const std::string& childNs,
                     const std::string& attrs, bool empty) {
  marks_.push_back(decls_.size());
  std::string declText;
  for (auto& d : pending_) {
    decls_.push_back(d);
    declText += " xmlns" + (d.prefix.empty() ? std::string() : ":" + d.prefix) + "=\"";
    Escape(declText, d.ns, true);
    declText += '"';
  }
  pending_.clear();
  auto ensure = [&](const std::string& n) {
    if (n.empty() || PrefixOf(n)) return;
    decls_.push_back({n, NewPrefix()});
    declText += " xmlns:" + decls_.back().prefix + "=\"";
    Escape(declText, n, true);
    declText += '"';
  };
  ensure(ns);
  ensure(childNs);
  std::string qn = name;
  if (!ns.empty()) {
    const std::string& p = *PrefixOf(ns);
    if (!p.empty()) qn = p + ":" + name;
  }
  out_ += '<';
  out_ += qn;
  out_ += declText;
  out_ += attrs;
  if (empty) {
    out_ += "/>";
    decls_.resize(marks_.back());
    marks_.pop_back();
  } else {
    out_ += '>';
    open_.push_back(qn);
  }
}

void Writer::Open(const std::string& name, const std::string& ns, const std::string& childNs,
                  const std::string& extraAttrs) {
  OpenTag(name, ns, childNs, extraAttrs, false);
}

void Writer::Close() {
  out_ += "</";
  out_ += open_.back();
  out_ += '>';
  open_.pop_back();
  decls_.resize(marks_.back());
  marks_.pop_back();
}

void Writer::Value(const std::string& name, const std::string& ns, const std::string& text,
                   const std::string& attrs) {
  if (text.empty()) {
    OpenTag(name, ns, "", attrs, true);
    return;
  }
  OpenTag(name, ns, "", attrs, false);
  Escape(out_, text, false);
  Close();
}

void Writer::Nil(const std::string& name, const std::string& ns) {
  const std::string* xsi = PrefixOf(wire::kXsiNs);
  if (!xsi) {
    Declare(wire::kXsiNs, "i");
    xsi = &pending_.back().prefix;
  }
  OpenTag(name, ns, "", " " + std::string(*xsi == "i" ? "i" : *xsi) + ":nil=\"true\"", true);
}

void Writer::RecordBody(const TRemotable& record, const std::string& ns) {
  const ClassDesc& d = record.Desc().TypeClass();
  for (uint16_t k = 0; k < d.count; ++k) {
    const FieldDesc& f = d.fields[k];
    if ((f.index & kOptional) && f.flagOffset >= 0 && !At<bool>(&record, static_cast<uint32_t>(f.flagOffset)))
      continue;
    const void* value = static_cast<const char*>(static_cast<const void*>(&record)) + f.offset;
    if (f.kind == Kind::Record) value = At<OwnedBase>(&record, f.offset).raw();
    if (f.kind == Kind::Decimal) value = At<std::unique_ptr<TXSDecimal>>(&record, f.offset).get();
    if (f.kind == Kind::DateTime) value = At<std::unique_ptr<TXSDateTime>>(&record, f.offset).get();
    std::string itemName, itemNs;
    if (f.kind == Kind::Array) {
      itemName = RemClassRegistry().ArrayItemName(&d, f.name);
      const ArrayDesc& a = *static_cast<const ArrayDesc*>(f.type);
      if (itemName.empty()) itemName = DefaultItemName(a);
      itemNs = ArrayItemsNs(a);
    }
    Element(f.name, (f.index & kUnqualified) ? std::string() : ns, f.kind, value, f.type, f.index, itemName, itemNs);
  }
}

void Writer::Element(const std::string& name, const std::string& ns, Kind kind, const void* value,
                     const void* type, uint8_t bits, const std::string& itemName, const std::string& itemNs) {
  switch (kind) {
    case Kind::String: Value(name, ns, *static_cast<const std::string*>(value), ""); return;
    case Kind::Int: Value(name, ns, std::to_string(*static_cast<const int32_t*>(value)), ""); return;
    case Kind::Long: Value(name, ns, std::to_string(*static_cast<const int64_t*>(value)), ""); return;
    case Kind::Short: Value(name, ns, std::to_string(*static_cast<const int16_t*>(value)), ""); return;
    case Kind::UByte: Value(name, ns, std::to_string(*static_cast<const uint8_t*>(value)), ""); return;
    case Kind::Boolean: Value(name, ns, *static_cast<const bool*>(value) ? "true" : "false", ""); return;
    case Kind::Double: Value(name, ns, FormatDouble(*static_cast<const double*>(value)), ""); return;
    case Kind::Decimal: {
      auto* p = static_cast<const TXSDecimal*>(value);
      if (p) Value(name, ns, p->AsString(), "");
      else if (bits & kNillable) Nil(name, ns);
      else Value(name, ns, wire::kNilDecimal, "");
      return;
    }
    case Kind::DateTime: {
      auto* p = static_cast<const TXSDateTime*>(value);
      if (p) Value(name, ns, p->AsString(), "");
      else if (bits & kNillable) Nil(name, ns);
      else Value(name, ns, wire::kNilDateTime, "");
      return;
    }
    case Kind::Variant: {
      auto& v = *static_cast<const Variant*>(value);
      if (v.IsNullOrEmpty()) {
        Nil(name, ns);
        return;
      }
      if (!PrefixOf(wire::kXsiNs)) Declare(wire::kXsiNs, "i");
      const std::string* xsd = PrefixOf(wire::kXsdNs);
      std::string xp;
      if (xsd) {
        xp = *xsd;
      } else {
        xp = NewPrefix();
        for (auto& d : pending_) if (d.prefix == xp) xp += "x";
        Declare(wire::kXsdNs, xp);
      }
      std::string xsi = PrefixOf(wire::kXsiNs) ? *PrefixOf(wire::kXsiNs) : std::string("i");
      Value(name, ns, VariantText(v), " " + xsi + ":type=\"" + xp + ":" + XsdTypeOf(v) + "\"");
      return;
    }
    case Kind::Enum: {
      auto& e = *static_cast<const EnumDesc*>(type);
      int32_t ord = *static_cast<const int32_t*>(value);
      if (ord < 0 || ord >= e.count) throw ESOAPError(std::string("value out of enumeration ") + e.name);
      Value(name, ns, e.values[ord], "");
      return;
    }
    case Kind::Bytes: Value(name, ns, EncodeBase64Lines(*static_cast<const Bytes*>(value)), ""); return;
    case Kind::Record: {
      auto* r = static_cast<const TRemotable*>(value);
      if (!r) {
        Nil(name, ns);
        return;
      }
      const std::string& childNs = ClassEntry(r->Desc()).uri;
      Open(name, ns, childNs);
      RecordBody(*r, childNs);
      Close();
      return;
    }
    case Kind::Array: {
      auto& a = *static_cast<const ArrayDesc*>(type);
      size_t n = 0;
      switch (a.item) {
        case Kind::Record: n = static_cast<const ObjArrayBase*>(value)->size(); break;
        case Kind::Enum: n = static_cast<const EnumArrayBase*>(value)->size(); break;
        case Kind::Int: n = static_cast<const std::vector<int32_t>*>(value)->size(); break;
        case Kind::String: n = static_cast<const std::vector<std::string>*>(value)->size(); break;
        case Kind::Variant: n = static_cast<const std::vector<Variant>*>(value)->size(); break;
        default: throw ESOAPError("array of an unsupported item kind");
      }
      if (n == 0) {
        OpenTag(name, ns, "", "", true);
        return;
      }
      Open(name, ns, itemNs);
      for (size_t i = 0; i < n; ++i) {
        switch (a.item) {
          case Kind::Record:
            Element(itemName, itemNs, Kind::Record, static_cast<const ObjArrayBase*>(value)->items[i].get(),
                    a.itemType, kNillable, "", "");
            break;
          case Kind::Enum:
            Element(itemName, itemNs, Kind::Enum, &static_cast<const EnumArrayBase*>(value)->items[i], a.itemType, 0,
                    "", "");
            break;
          case Kind::Int:
            Element(itemName, itemNs, Kind::Int, &(*static_cast<const std::vector<int32_t>*>(value))[i], nullptr, 0,
                    "", "");
            break;
          case Kind::String:
            Element(itemName, itemNs, Kind::String, &(*static_cast<const std::vector<std::string>*>(value))[i],
                    nullptr, 0, "", "");
            break;
          default:
            Element(itemName, itemNs, Kind::Variant, &(*static_cast<const std::vector<Variant>*>(value))[i],
                    nullptr, kNillable, "", "");
        }
      }
      Close();
      return;
    }
  }
}

// ---------------------------------------------------------------- reader

std::string Scope::Resolve(const std::string& prefix) const {
  for (const Scope* s = this; s; s = s->parent)
    for (auto it = s->decls.rbegin(); it != s->decls.rend(); ++it)
      if (it->first == prefix) return it->second;
  if (prefix == "xml") return "http://www.w3.org/XML/1998/namespace";
  if (!prefix.empty()) throw ESOAPError("undeclared namespace prefix \"" + prefix + "\"");
  return {};
}

void Reader::Enter(const pugi::xml_node& node, const Scope* parent, Scope& scope) {
  scope.parent = parent;
  for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute()) {
    const char* n = a.name();
    if (std::strcmp(n, "xmlns") == 0) scope.decls.emplace_back("", a.value());
    else if (std::strncmp(n, "xmlns:", 6) == 0) scope.decls.emplace_back(n + 6, a.value());
  }
}

void Reader::Name(const pugi::xml_node& node, const Scope& scope, std::string& ns, std::string& local) {
  const char* n = node.name();
  const char* colon = std::strchr(n, ':');
  if (colon) {
    ns = scope.Resolve(std::string(n, colon));
    local = colon + 1;
  } else {
    ns = scope.Resolve("");
    local = n;
  }
}

bool Reader::IsNil(const pugi::xml_node& node, const Scope& scope) {
  for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute()) {
    const char* n = a.name();
    const char* colon = std::strchr(n, ':');
    if (!colon || std::strcmp(colon + 1, "nil") != 0) continue;
    if (scope.Resolve(std::string(n, colon)) != wire::kXsiNs) continue;
    std::string v = Trim(a.value());
    return v == "true" || v == "1";
  }
  return false;
}

namespace {

std::string TextOf(const pugi::xml_node& node, const std::string& where) {
  std::string s;
  for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) {
    if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata) s += c.value();
    else if (c.type() == pugi::node_element) throw ESOAPError(where + ": text expected, element found");
  }
  return s;
}

Variant ReadVariant(const pugi::xml_node& node, const Scope& scope, const std::string& where) {
  std::string text = TextOf(node, where);
  std::string type;
  for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute()) {
    const char* n = a.name();
    const char* colon = std::strchr(n, ':');
    if (colon && std::strcmp(colon + 1, "type") == 0 && scope.Resolve(std::string(n, colon)) == wire::kXsiNs)
      type = a.value();
  }
  if (type.empty()) return Variant(text);
  std::string prefix, local = type;
  if (auto c = type.find(':'); c != std::string::npos) {
    prefix = type.substr(0, c);
    local = type.substr(c + 1);
  }
  if (scope.Resolve(prefix) != wire::kXsdNs) return Variant(text);
  if (local == "boolean") return Variant(ParseBool(text, where));
  if (local == "int" || local == "short" || local == "unsignedByte" || local == "byte")
    return Variant(ParseInteger<int32_t>(text, where));
  if (local == "long") return Variant(ParseInteger<int64_t>(text, where));
  if (local == "double" || local == "float") return Variant(ParseDouble(text, where));
  if (local == "decimal") {
    if (!TXSDecimal::IsValid(Trim(text))) throw ESOAPError(where + ": not a decimal");
    return Variant(TXSDecimal(Trim(text)).AsCurrency());
  }
  if (local == "dateTime") return Variant::FromDate(TXSDateTime(Trim(text)).AsDateTime());
  return Variant(text);
}

}  // namespace

void Reader::Value(const pugi::xml_node& node, const Scope& scope, Kind kind, const void* type, void* dest,
                   const std::string& itemNs, int depth, const std::string& where) {
  bool nil = IsNil(node, scope);
  switch (kind) {
    case Kind::String: *static_cast<std::string*>(dest) = nil ? std::string() : TextOf(node, where); return;
    case Kind::Int: *static_cast<int32_t*>(dest) = nil ? 0 : ParseInteger<int32_t>(TextOf(node, where), where); return;
    case Kind::Long: *static_cast<int64_t*>(dest) = nil ? 0 : ParseInteger<int64_t>(TextOf(node, where), where); return;
    case Kind::Short: *static_cast<int16_t*>(dest) = nil ? 0 : ParseInteger<int16_t>(TextOf(node, where), where); return;
    case Kind::UByte: *static_cast<uint8_t*>(dest) = nil ? 0 : ParseInteger<uint8_t>(TextOf(node, where), where); return;
    case Kind::Boolean: *static_cast<bool*>(dest) = nil ? false : ParseBool(TextOf(node, where), where); return;
    case Kind::Double: *static_cast<double*>(dest) = nil ? 0 : ParseDouble(TextOf(node, where), where); return;
    case Kind::Decimal: {
      auto& p = *static_cast<std::unique_ptr<TXSDecimal>*>(dest);
      if (nil) { p.reset(); return; }
      std::string t = Trim(TextOf(node, where));
      if (!TXSDecimal::IsValid(t)) throw ESOAPError(where + ": not a decimal: \"" + t.substr(0, 40) + "\"");
      p = std::make_unique<TXSDecimal>(t);
      return;
    }
    case Kind::DateTime: {
      auto& p = *static_cast<std::unique_ptr<TXSDateTime>*>(dest);
      if (nil) { p.reset(); return; }
      try {
        p = std::make_unique<TXSDateTime>(Trim(TextOf(node, where)));
      } catch (const ESOAPError& e) {
        throw ESOAPError(where + ": " + e.what());
      }
      return;
    }
    case Kind::Variant: *static_cast<Variant*>(dest) = nil ? Variant::Null() : ReadVariant(node, scope, where); return;
    case Kind::Enum: {
      auto& e = *static_cast<const EnumDesc*>(type);
      std::string t = nil ? std::string() : Trim(TextOf(node, where));
      for (uint16_t i = 0; i < e.count; ++i)
        if (t == e.values[i]) {
          *static_cast<int32_t*>(dest) = i;
          return;
        }
      throw ESOAPError(where + ": \"" + t.substr(0, 60) + "\" is no value of enumeration " + e.name);
    }
    case Kind::Bytes: *static_cast<Bytes*>(dest) = nil ? Bytes() : DecodeBase64(TextOf(node, where)); return;
    case Kind::Record: {
      auto& owned = *static_cast<OwnedBase*>(dest);
      if (nil) { owned.reset(nullptr); return; }
      owned.reset(Record(node, scope, *static_cast<const ClassDesc*>(type), depth + 1).release());
      return;
    }
    case Kind::Array: {
      auto& a = *static_cast<const ArrayDesc*>(type);
      std::string itemName = itemNs;  // unused: items are matched by namespace; names checked below
      (void)itemName;
      const std::string ans = ArrayItemsNs(a);
      std::vector<int32_t>* ints = nullptr;
      std::vector<std::string>* strs = nullptr;
      std::vector<Variant>* vars = nullptr;
      switch (a.item) {
        case Kind::Record: static_cast<ObjArrayBase*>(dest)->items.clear(); break;
        case Kind::Enum: static_cast<EnumArrayBase*>(dest)->items.clear(); break;
        case Kind::Int: (ints = static_cast<std::vector<int32_t>*>(dest))->clear(); break;
        case Kind::String: (strs = static_cast<std::vector<std::string>*>(dest))->clear(); break;
        case Kind::Variant: (vars = static_cast<std::vector<Variant>*>(dest))->clear(); break;
        default: throw ESOAPError("array of an unsupported item kind");
      }
      if (nil) return;
      if (depth > wire::kMaxDepth) throw ESOAPError(where + ": document nested too deeply");
      for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) {
        if (c.type() != pugi::node_element) continue;
        Scope s;
        Enter(c, &scope, s);
        std::string ns, local;
        Name(c, s, ns, local);
        if (ns != ans) throw ESOAPError(where + ": item " + local + " in namespace \"" + ns + "\", expected \"" + ans + "\"");
        std::string w = where + "/" + local;
        switch (a.item) {
          case Kind::Record: {
            auto& arr = *static_cast<ObjArrayBase*>(dest);
            if (IsNil(c, s)) arr.items.emplace_back();
            else arr.items.emplace_back(Record(c, s, *static_cast<const ClassDesc*>(a.itemType), depth + 1).release());
            break;
          }
          case Kind::Enum: {
            int32_t v = 0;
            Value(c, s, Kind::Enum, a.itemType, &v, "", depth + 1, w);
            static_cast<EnumArrayBase*>(dest)->items.push_back(v);
            break;
          }
          case Kind::Int: ints->push_back(0); Value(c, s, Kind::Int, nullptr, &ints->back(), "", depth + 1, w); break;
          case Kind::String: strs->emplace_back(); Value(c, s, Kind::String, nullptr, &strs->back(), "", depth + 1, w); break;
          default: vars->emplace_back(); Value(c, s, Kind::Variant, nullptr, &vars->back(), "", depth + 1, w); break;
        }
      }
      return;
    }
  }
}

std::unique_ptr<TRemotable> Reader::Record(const pugi::xml_node& node, const Scope& scope, const ClassDesc& desc,
                                           int depth) {
  if (depth > wire::kMaxDepth) throw ESOAPError("document nested too deeply");
  const ClassDesc& d = desc.TypeClass();
  const std::string& ns = ClassEntry(desc).uri;
  std::unique_ptr<TRemotable> obj(desc.create());
  uint16_t cursor = 0;
  for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) {
    if (c.type() == pugi::node_pcdata) {
      if (!Trim(c.value()).empty()) throw ESOAPError(std::string(d.name) + ": text where elements are expected");
      continue;
    }
    if (c.type() != pugi::node_element) continue;
    Scope s;
    Enter(c, &scope, s);
    std::string cns, local;
    Name(c, s, cns, local);
    const FieldDesc* f = nullptr;
    for (uint16_t k = 0; k < d.count && !f; ++k) {
      uint16_t i = static_cast<uint16_t>((cursor + k) % d.count);
      if (local == d.fields[i].name) {
        f = &d.fields[i];
        cursor = static_cast<uint16_t>((i + 1) % d.count);
      }
    }
    if (!f) continue;  // unknown element: skipped
    std::string want = (f->index & kUnqualified) ? std::string() : ns;
    if (cns != want)
      throw ESOAPError(std::string(d.name) + "." + f->name + ": namespace \"" + cns + "\", expected \"" + want + "\"");
    void* dest = reinterpret_cast<char*>(obj.get()) + f->offset;
    Value(c, s, f->kind, f->type, dest, "", depth, std::string(d.name) + "." + f->name);
    if (f->flagOffset >= 0) At<bool>(obj.get(), static_cast<uint32_t>(f->flagOffset)) = true;
  }
  return obj;
}

struct Document::Impl {
  pugi::xml_document doc;
};

Document::Document(const std::string& xml) : impl_(std::make_unique<Impl>()) {
  if (xml.size() > wire::kMaxDocumentBytes) throw ESOAPError("XML document too large");
  unsigned opts = (pugi::parse_default | pugi::parse_doctype | pugi::parse_ws_pcdata_single) & ~pugi::parse_wconv_attribute;
  pugi::xml_parse_result r = impl_->doc.load_buffer(xml.data(), xml.size(), opts, pugi::encoding_utf8);
  if (!r) throw ESOAPError(std::string("malformed XML: ") + r.description() + " at offset " + std::to_string(r.offset));
  for (pugi::xml_node c = impl_->doc.first_child(); c; c = c.next_sibling())
    if (c.type() == pugi::node_doctype) throw ESOAPError("XML with a DOCTYPE is not accepted");
  if (!impl_->doc.document_element()) throw ESOAPError("XML without a root element");
}

Document::~Document() = default;

pugi::xml_node Document::Root() const { return impl_->doc.document_element(); }

}  // namespace detail

// ---------------------------------------------------------------- record API

std::string ToXml(const TRemotable& record) {
  const TypeEntry& e = ClassEntry(record.Desc());
  detail::Writer w;
  w.Declare(e.uri, "a");
  w.Declare(wire::kXsiNs, "i");
  w.Open(e.xmlName, e.uri, e.uri);
  w.RecordBody(record, e.uri);
  w.Close();
  return std::move(w.Out());
}

std::unique_ptr<TRemotable> FromXml(const std::string& xml, const ClassDesc& expected) {
  detail::Document doc(xml);
  pugi::xml_node root = doc.Root();
  detail::Scope scope;
  detail::Reader::Enter(root, nullptr, scope);
  std::string ns, local;
  detail::Reader::Name(root, scope, ns, local);
  const TypeEntry& e = ClassEntry(expected);
  if (ns != e.uri || local != e.xmlName)
    throw ESOAPError("unexpected root {" + ns + "}" + local + ", expected {" + e.uri + "}" + e.xmlName);
  return detail::Reader::Record(root, scope, expected, 0);
}

// ---------------------------------------------------------------- compare, release

namespace {

bool EqualValue(Kind kind, const void* type, const void* a, const void* b);

bool EqualRecord(const TRemotable* a, const TRemotable* b) {
  if (!a || !b) return a == b;
  const ClassDesc& d = a->Desc().TypeClass();
  if (&d != &b->Desc().TypeClass()) return false;
  for (uint16_t k = 0; k < d.count; ++k) {
    const FieldDesc& f = d.fields[k];
    if (f.flagOffset >= 0 &&
        At<bool>(a, static_cast<uint32_t>(f.flagOffset)) != At<bool>(b, static_cast<uint32_t>(f.flagOffset)))
      return false;
    const char* pa = reinterpret_cast<const char*>(a) + f.offset;
    const char* pb = reinterpret_cast<const char*>(b) + f.offset;
    if (!EqualValue(f.kind, f.type, pa, pb)) return false;
  }
  return true;
}

bool EqualValue(Kind kind, const void* type, const void* a, const void* b) {
  switch (kind) {
    case Kind::String: return *static_cast<const std::string*>(a) == *static_cast<const std::string*>(b);
    case Kind::Int: case Kind::Enum: return *static_cast<const int32_t*>(a) == *static_cast<const int32_t*>(b);
    case Kind::Long: return *static_cast<const int64_t*>(a) == *static_cast<const int64_t*>(b);
    case Kind::Short: return *static_cast<const int16_t*>(a) == *static_cast<const int16_t*>(b);
    case Kind::UByte: return *static_cast<const uint8_t*>(a) == *static_cast<const uint8_t*>(b);
    case Kind::Boolean: return *static_cast<const bool*>(a) == *static_cast<const bool*>(b);
    case Kind::Double: {
      double x = *static_cast<const double*>(a), y = *static_cast<const double*>(b);
      return x == y || (std::isnan(x) && std::isnan(y));
    }
    case Kind::Decimal: {
      auto& x = *static_cast<const std::unique_ptr<TXSDecimal>*>(a);
      auto& y = *static_cast<const std::unique_ptr<TXSDecimal>*>(b);
      return (!x && !y) || (x && y && *x == *y);
    }
    case Kind::DateTime: {
      auto& x = *static_cast<const std::unique_ptr<TXSDateTime>*>(a);
      auto& y = *static_cast<const std::unique_ptr<TXSDateTime>*>(b);
      return (!x && !y) || (x && y && *x == *y);
    }
    case Kind::Variant: {
      auto& x = *static_cast<const Variant*>(a);
      auto& y = *static_cast<const Variant*>(b);
      if (x.IsNullOrEmpty() || y.IsNullOrEmpty()) return x.IsNullOrEmpty() == y.IsNullOrEmpty();
      return std::string(XsdTypeOf(x)) == XsdTypeOf(y) && VariantText(x) == VariantText(y);
    }
    case Kind::Bytes: return *static_cast<const Bytes*>(a) == *static_cast<const Bytes*>(b);
    case Kind::Record:
      return EqualRecord(static_cast<const OwnedBase*>(a)->raw(), static_cast<const OwnedBase*>(b)->raw());
    case Kind::Array: {
      auto& ad = *static_cast<const ArrayDesc*>(type);
      switch (ad.item) {
        case Kind::Record: {
          auto& x = static_cast<const ObjArrayBase*>(a)->items;
          auto& y = static_cast<const ObjArrayBase*>(b)->items;
          if (x.size() != y.size()) return false;
          for (size_t i = 0; i < x.size(); ++i)
            if (!EqualRecord(x[i].get(), y[i].get())) return false;
          return true;
        }
        case Kind::Enum: return static_cast<const EnumArrayBase*>(a)->items == static_cast<const EnumArrayBase*>(b)->items;
        case Kind::Int: return *static_cast<const std::vector<int32_t>*>(a) == *static_cast<const std::vector<int32_t>*>(b);
        case Kind::String:
          return *static_cast<const std::vector<std::string>*>(a) == *static_cast<const std::vector<std::string>*>(b);
        case Kind::Variant: {
          auto& x = *static_cast<const std::vector<Variant>*>(a);
          auto& y = *static_cast<const std::vector<Variant>*>(b);
          if (x.size() != y.size()) return false;
          for (size_t i = 0; i < x.size(); ++i)
            if (!EqualValue(Kind::Variant, nullptr, &x[i], &y[i])) return false;
          return true;
        }
        default: return false;
      }
    }
  }
  return false;
}

}  // namespace

bool Equal(const TRemotable& a, const TRemotable& b) { return EqualRecord(&a, &b); }

void Release(TRemotable& record) {
  const ClassDesc& d = record.Desc().TypeClass();
  for (uint16_t k = 0; k < d.count; ++k) {
    const FieldDesc& f = d.fields[k];
    if (f.kind != Kind::Array || static_cast<const ArrayDesc*>(f.type)->item != Kind::Record) continue;
    auto& items = At<ObjArrayBase>(&record, f.offset).items;
    for (auto& slot : items) {
      TRemotable* item = slot.release();  // slot becomes nil, then the item goes
      delete item;
    }
    items.clear();
  }
  for (uint16_t k = 0; k < d.count; ++k) {
    const FieldDesc& f = d.fields[k];
    switch (f.kind) {
      case Kind::Record: {
        TRemotable* child = At<OwnedBase>(&record, f.offset).release();
        delete child;
        break;
      }
      case Kind::Decimal: At<std::unique_ptr<TXSDecimal>>(&record, f.offset).reset(); break;
      case Kind::DateTime: At<std::unique_ptr<TXSDateTime>>(&record, f.offset).reset(); break;
      default: break;
    }
  }
}

}  // namespace orvex::soap
