#include "platform/soap/serializer.h"

#include <pugixml.hpp>

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <sstream>

#include "platform/base/compiler.h"
#include "platform/base/per_thread.h"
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

const std::string& ArrayItemsNs(const ArrayDesc& a) { return EntryOf(&a, a.name).uri; }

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
  for (auto& c : s)
    if (c == 'e') c = 'E';  // xs:double as WCF writes it
  return s;
}

bool IsXmlSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string_view Trim(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && IsXmlSpace(s[b])) ++b;
  while (e > b && IsXmlSpace(s[e - 1])) --e;
  return s.substr(b, e - b);
}

std::string Quote(std::string_view raw) {
  std::string s = "\"";
  s.append(raw.substr(0, 40)).push_back('"');
  return s;
}

[[noreturn]] void Bad(const detail::Where& where, const char* what, std::string_view raw) {
  throw ESOAPError(where.Text() + ": " + what + " " + Quote(raw));
}

// Kinds whose nil reads as a value of their own: 0, false, the first value.
bool NilMakesUpAValue(Kind k) {
  switch (k) {
    case Kind::Int: case Kind::Long: case Kind::Short: case Kind::UByte:
    case Kind::Boolean: case Kind::Double: case Kind::Enum: return true;
    default: return false;
  }
}

template <class T>
T ParseInteger(std::string_view raw, const detail::Where& where) {
  std::string_view s = Trim(raw);
  const char* b = s.data();
  const char* e = s.data() + s.size();
  if (!s.empty() && s[0] == '+') ++b;
  T v{};
  auto r = std::from_chars(b, e, v);
  if (s.empty() || r.ec != std::errc() || r.ptr != e) Bad(where, "not an integer of its range:", raw);
  return v;
}

bool ParseBool(std::string_view raw, const detail::Where& where) {
  std::string_view s = Trim(raw);
  if (s == "true" || s == "1") return true;
  if (s == "false" || s == "0") return false;
  Bad(where, "not a boolean:", raw);
}

double ParseDouble(std::string_view raw, const detail::Where& where) {
  std::string_view s = Trim(raw);
  if (s == "INF") return HUGE_VAL;
  if (s == "-INF") return -HUGE_VAL;
  if (s == "NaN") return std::nan("");
  const char* b = s.data();
  const char* e = s.data() + s.size();
  if (!s.empty() && s[0] == '+') ++b;
  double v = 0;
  auto r = std::from_chars(b, e, v);
  if (s.empty() || r.ec != std::errc() || r.ptr != e) Bad(where, "not a double:", raw);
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

template <class T>
std::string_view Digits(char (&buf)[32], T v) {
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string_view(buf, static_cast<size_t>(r.ptr - buf));
}

bool HasQualifiedElement(const ClassDesc& d) {
  for (uint16_t k = 0; k < d.count; ++k)
    if (!(d.fields[k].index & kUnqualified)) return true;
  return false;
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
    if (c == '=') {
      ++pad;
      continue;
    }
    if (pad) throw ESOAPError("base64: data after padding");
    const char* p = c ? std::strchr(kB64, c) : nullptr;
    if (!p) throw ESOAPError("base64: invalid character");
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

std::string Where::Text() const {
  std::string s(record);
  if (!element.empty()) s.append(".").append(element);
  return s;
}

Writer::Writer(bool encoded) : encoded_(encoded) { out_.reserve(4096); }

std::string Writer::Ensure(std::string_view ns, std::string_view preferred) {
  if (const std::string* p = PrefixOf(ns)) return *p;
  for (auto& d : pending_)
    if (d.ns == ns) return d.prefix;
  std::string prefix(preferred);
  bool taken = prefix.empty();
  for (auto& d : decls_) taken |= d.prefix == prefix;
  for (auto& d : pending_) taken |= d.prefix == prefix;
  if (taken) prefix = NewPrefix();
  Declare(ns, prefix);
  return prefix;
}

std::string Writer::TypeAttr(std::string_view uri, std::string_view name) {
  std::string xsi = Ensure(wire::kXsiNs, "i");
  std::string prefix = Ensure(uri, "");
  std::string attr = " ";
  attr.append(xsi).append(":type=\"").append(prefix).append(":").append(name).append("\"");
  return attr;
}

namespace {

// Characters that need more than a copy of themselves, in text (bit 0) and
// in attribute values (bit 1): markup, quotes, the line ends and tab an
// attribute would lose, and the control characters XML cannot carry.
constexpr std::array<uint8_t, 256> kEscapes = [] {
  std::array<uint8_t, 256> t{};
  for (int c = 0; c < 0x20; ++c) t[c] = 3;
  t['\t'] = t['\n'] = 2;
  t['&'] = t['<'] = t['>'] = 3;
  t['"'] = 2;
  return t;
}();

constexpr uint64_t kOnes = 0x0101010101010101ull, kHighs = 0x8080808080808080ull;
// Whether any of the eight bytes of x is zero, or below 0x20.
constexpr uint64_t ZeroBytes(uint64_t x) { return (x - kOnes) & ~x & kHighs; }
constexpr uint64_t LowBytes(uint64_t x) { return (x - kOnes * 0x20) & ~x & kHighs; }

// Whether eight bytes of text may hold one that needs escaping (a control
// character, markup, or in an attribute a quote).
bool MayNeedEscape(uint64_t x, bool attr) {
  uint64_t m = LowBytes(x) | ZeroBytes(x ^ (kOnes * '&')) | ZeroBytes(x ^ (kOnes * '<')) |
               ZeroBytes(x ^ (kOnes * '>'));
  if (attr) m |= ZeroBytes(x ^ (kOnes * '"'));
  return m != 0;
}

}  // namespace

void Writer::Escape(std::string& out, std::string_view text, bool attr) {
  const uint8_t mask = attr ? 2 : 1;
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const size_t n = text.size();
  size_t run = 0;  // plain characters are copied in runs
  size_t i = 0;
  while (i < n) {
    if (n - i >= 8) {  // eight plain bytes at a time, the common case
      uint64_t x;
      std::memcpy(&x, p + i, 8);
      if (!MayNeedEscape(x, attr)) {
        i += 8;
        continue;
      }
    }
    if (!(kEscapes[p[i]] & mask)) {
      ++i;
      continue;
    }
    const char* rep = nullptr;
    switch (p[i]) {
      case '&': rep = "&amp;"; break;
      case '<': rep = "&lt;"; break;
      case '>': rep = "&gt;"; break;
      case '\r': rep = "&#xD;"; break;
      case '"': rep = "&quot;"; break;
      case '\t': rep = "&#x9;"; break;
      case '\n': rep = "&#xA;"; break;
      default: throw ESOAPError("text holds a control character that XML cannot carry");
    }
    out.append(text.data() + run, i - run);
    out.append(rep);
    run = ++i;
  }
  out.append(text.data() + run, n - run);
}

const std::string* Writer::PrefixOf(std::string_view ns) const {
  for (auto it = decls_.rbegin(); it != decls_.rend(); ++it) {
    if (it->ns != ns) continue;
    // A prefix declared again further in (the default namespace undeclared
    // by an unqualified element) no longer stands for ns.
    bool shadowed = false;
    for (auto in = decls_.rbegin(); in != it; ++in) shadowed |= in->prefix == it->prefix;
    if (!shadowed) return &it->prefix;
  }
  return nullptr;
}

std::string_view Writer::DefaultNs() const {
  for (auto it = decls_.rbegin(); it != decls_.rend(); ++it)
    if (it->prefix.empty()) return it->ns;
  return {};
}

std::string Writer::NewPrefix() const {
  // a, b, ... z, then a1, b1, ...; never i (xsi) or s (the envelope).
  for (size_t n = 0;; ++n) {
    std::string p(1, static_cast<char>('a' + n % 26));
    if (n >= 26) p += std::to_string(n / 26);
    if (p == "i" || p == "s") continue;
    bool used = false;
    for (auto& d : decls_) used |= d.prefix == p;
    for (auto& d : pending_) used |= d.prefix == p;
    if (!used) return p;
  }
}

void Writer::Declare(std::string_view ns, std::string_view prefix) {
  pending_.push_back({std::string(ns), std::string(prefix)});
}

void Writer::QName(std::string_view name, std::string_view ns) {
  if (!ns.empty()) {
    const std::string& p = *PrefixOf(ns);
    if (!p.empty()) {
      out_.append(p);
      out_ += ':';
    }
  }
  out_.append(name);
}

void Writer::OpenTag(std::string_view name, std::string_view ns, std::string_view childNs, std::string_view attrs,
                     bool empty) {
  marks_.push_back(decls_.size());
  size_t firstNew = decls_.size();
  for (auto& d : pending_) decls_.push_back(std::move(d));
  pending_.clear();
  auto ensure = [&](std::string_view n) {
    if (n.empty() || PrefixOf(n)) return;
    std::string p = NewPrefix();
    decls_.push_back({std::string(n), std::move(p)});
  };
  // An unqualified element under a default namespace undeclares it.
  if (ns.empty() && !DefaultNs().empty()) decls_.push_back({std::string(), std::string()});
  ensure(ns);
  ensure(childNs);
  out_ += '<';
  size_t nameAt = out_.size();
  QName(name, ns);
  size_t nameLen = out_.size() - nameAt;
  for (size_t i = firstNew; i < decls_.size(); ++i) {
    out_.append(" xmlns");
    if (!decls_[i].prefix.empty()) {
      out_ += ':';
      out_.append(decls_[i].prefix);
    }
    out_.append("=\"");
    Escape(out_, decls_[i].ns, true);
    out_ += '"';
  }
  out_.append(attrs);
  if (empty) {
    out_.append("/>");
    decls_.resize(marks_.back());
    marks_.pop_back();
  } else {
    out_ += '>';
    nameStarts_.push_back(names_.size());
    names_.append(out_, nameAt, nameLen);
  }
}

void Writer::Open(std::string_view name, std::string_view ns, std::string_view childNs, std::string_view attrs) {
  OpenTag(name, ns, childNs, attrs, false);
}

void Writer::Close() {
  out_.append("</");
  out_.append(names_, nameStarts_.back(), std::string::npos);
  out_ += '>';
  names_.resize(nameStarts_.back());
  nameStarts_.pop_back();
  decls_.resize(marks_.back());
  marks_.pop_back();
}

void Writer::Value(std::string_view name, std::string_view ns, std::string_view text, std::string_view attrs) {
  if (text.empty()) {
    OpenTag(name, ns, {}, attrs, true);
    return;
  }
  const std::string* prefix = nullptr;
  if (pending_.empty() && (ns.empty() ? DefaultNs().empty() : (prefix = PrefixOf(ns)) != nullptr)) {
    // the common case, no declaration to make: <p:name>text</p:name>
    const size_t extra = prefix && !prefix->empty() ? prefix->size() + 1 : 0;
    const size_t qlen = extra + name.size();
    // Each tag is sized once and filled in place: the text's own calls
    // for each piece were most of the writing.
    const size_t nameAt = out_.size() + 1;
    out_.resize(nameAt + qlen + attrs.size() + 1);
    char* o = out_.data() + nameAt - 1;
    *o++ = '<';
    if (extra) {
      std::memcpy(o, prefix->data(), prefix->size());
      o += prefix->size();
      *o++ = ':';
    }
    std::memcpy(o, name.data(), name.size());
    o += name.size();
    if (!attrs.empty()) std::memcpy(o, attrs.data(), attrs.size());
    o[attrs.size()] = '>';
    Escape(out_, text, false);
    const size_t closeAt = out_.size();
    out_.resize(closeAt + qlen + 3);
    o = out_.data() + closeAt;
    o[0] = '<';
    o[1] = '/';
    std::memcpy(o + 2, out_.data() + nameAt, qlen);
    o[qlen + 2] = '>';
    return;
  }
  OpenTag(name, ns, {}, attrs, false);
  Escape(out_, text, false);
  Close();
}

void Writer::Nil(std::string_view name, std::string_view ns) {
  std::string attr = " ";
  attr.append(Ensure(wire::kXsiNs, "i")).append(":nil=\"true\"");
  OpenTag(name, ns, {}, attr, true);
}

void Writer::RecordBody(const TRemotable& record, std::string_view ns) {
  const ClassDesc& d = record.Desc().TypeClass();
  auto& registry = RemClassRegistry();
  for (uint16_t k = 0; k < d.count; ++k) {
    const FieldDesc& f = d.fields[k];
    if ((f.index & kOptional) && f.flagOffset >= 0 && !At<bool>(&record, static_cast<uint32_t>(f.flagOffset)))
      continue;
    const void* value = static_cast<const char*>(static_cast<const void*>(&record)) + f.offset;
    switch (f.kind) {
      case Kind::Record: value = At<OwnedBase>(&record, f.offset).raw(); break;
      case Kind::Decimal: value = At<std::unique_ptr<TXSDecimal>>(&record, f.offset).get(); break;
      case Kind::DateTime: value = At<std::unique_ptr<TXSDateTime>>(&record, f.offset).get(); break;
      default: break;
    }
    std::string_view elemNs = (encoded_ || (f.index & kUnqualified)) ? std::string_view()
                              : f.declaredBy ? std::string_view(ClassEntry(*f.declaredBy).uri)  // inherited
                                             : ns;
    if (f.kind == Kind::Array && (f.index & kUnbounded)) {
      // Inline: one element per item, named by the item name, no wrapper.
      const std::string* item = registry.ItemNameOf(&f);
      InlineItems(item && !item->empty() ? std::string_view(*item) : std::string_view(f.name), elemNs,
                  *static_cast<const ArrayDesc*>(f.type), value);
    } else if (f.kind == Kind::Array) {
      const ArrayDesc& a = *static_cast<const ArrayDesc*>(f.type);
      const std::string* item = registry.ItemNameOf(&f);
      std::string fallback;
      if (!item) fallback = encoded_ ? "item" : DefaultItemName(a);
      // The items of an unqualified array are unqualified too.
      Element(f.name, elemNs, f.kind, value, f.type, f.index, item ? *item : fallback,
              encoded_ || elemNs.empty() ? std::string_view() : std::string_view(ArrayItemsNs(a)));
    } else if (f.kind == Kind::Xml) {
      Element(f.name, elemNs, f.kind, At<XMLDocumentRef>(&record, f.offset).get(), f.type, f.index, {}, {});
    } else {
      Element(f.name, elemNs, f.kind, value, f.type, f.index, {}, {});
    }
  }
}

void Writer::InlineItems(std::string_view itemName, std::string_view ns, const ArrayDesc& a, const void* value) {
  switch (a.item) {
    case Kind::Record:
      for (auto& item : static_cast<const ObjArrayBase*>(value)->items)
        Element(itemName, ns, Kind::Record, item.get(), a.itemType, kNillable, {}, {});
      return;
    case Kind::Enum:
      for (auto& item : static_cast<const EnumArrayBase*>(value)->items)
        Element(itemName, ns, Kind::Enum, &item, a.itemType, 0, {}, {});
      return;
    case Kind::Int:
      for (auto& item : *static_cast<const std::vector<int32_t>*>(value))
        Element(itemName, ns, Kind::Int, &item, nullptr, 0, {}, {});
      return;
    case Kind::String:
      for (auto& item : *static_cast<const std::vector<std::string>*>(value))
        Element(itemName, ns, Kind::String, &item, nullptr, 0, {}, {});
      return;
    case Kind::Variant:
      for (auto& item : *static_cast<const std::vector<Variant>*>(value))
        Element(itemName, ns, Kind::Variant, &item, nullptr, kNillable, {}, {});
      return;
    default: throw ESOAPError(std::string("inline array of an unsupported item kind: ") + a.name);
  }
}

void Writer::Element(std::string_view name, std::string_view ns, Kind kind, const void* value, const void* type,
                     uint8_t bits, std::string_view itemName, std::string_view itemNs) {
  char buf[32];
  switch (kind) {
    case Kind::String: Value(name, ns, *static_cast<const std::string*>(value), XsdAttr("string")); return;
    case Kind::Int: Value(name, ns, Digits(buf, *static_cast<const int32_t*>(value)), XsdAttr("int")); return;
    case Kind::Long: Value(name, ns, Digits(buf, *static_cast<const int64_t*>(value)), XsdAttr("long")); return;
    case Kind::Short: Value(name, ns, Digits(buf, *static_cast<const int16_t*>(value)), XsdAttr("short")); return;
    case Kind::UByte:
      Value(name, ns, Digits(buf, static_cast<int>(*static_cast<const uint8_t*>(value))), XsdAttr("unsignedByte"));
      return;
    case Kind::Boolean:
      Value(name, ns, *static_cast<const bool*>(value) ? "true" : "false", XsdAttr("boolean"));
      return;
    case Kind::Double: Value(name, ns, FormatDouble(*static_cast<const double*>(value)), XsdAttr("double")); return;
    case Kind::Decimal: {
      auto* p = static_cast<const TXSDecimal*>(value);
      if (p) Value(name, ns, p->AsString(), XsdAttr("decimal"));
      else if (bits & kNillable) Nil(name, ns);
      else Value(name, ns, wire::kNilDecimal, XsdAttr("decimal"));
      return;
    }
    case Kind::DateTime: {
      auto* p = static_cast<const TXSDateTime*>(value);
      if (p) Value(name, ns, p->AsString(), XsdAttr("dateTime"));
      else if (bits & kNillable) Nil(name, ns);
      else Value(name, ns, wire::kNilDateTime, XsdAttr("dateTime"));
      return;
    }
    case Kind::Variant: {
      auto& v = *static_cast<const Variant*>(value);
      if (v.IsNullOrEmpty()) {
        Nil(name, ns);
        return;
      }
      std::string attr = TypeAttr(wire::kXsdNs, XsdTypeOf(v));
      Value(name, ns, VariantText(v), attr);
      return;
    }
    case Kind::Enum: {
      auto& e = *static_cast<const EnumDesc*>(type);
      int32_t ord = *static_cast<const int32_t*>(value);
      if (ord < 0 || ord >= e.count) throw ESOAPError(std::string("value out of enumeration ") + e.name);
      if (encoded_) {
        const TypeEntry& te = EntryOf(&e, e.name);
        Value(name, ns, e.values[ord], TypeAttr(te.uri, te.xmlName));
      } else {
        Value(name, ns, e.values[ord]);
      }
      return;
    }
    case Kind::Bytes: Value(name, ns, EncodeBase64Lines(*static_cast<const Bytes*>(value)), XsdAttr("base64Binary")); return;
    case Kind::Xml: {
      // The document is its own element: written as it was received.
      auto* doc = static_cast<const TXMLDocument*>(value);
      if (doc) out_.append(doc->XML());
      else if (bits & kNillable) Nil(name, ns);
      return;
    }
    case Kind::Record: {
      auto* r = static_cast<const TRemotable*>(value);
      if (!r) {
        Nil(name, ns);
        return;
      }
      const TypeEntry& te = ClassEntry(r->Desc());
      if (encoded_) {
        OpenTag(name, ns, {}, TypeAttr(te.uri, te.xmlName), false);
      } else {
        // A record whose elements are all unqualified declares no namespace.
        Open(name, ns, HasQualifiedElement(r->Desc().TypeClass()) ? std::string_view(te.uri) : std::string_view());
      }
      RecordBody(*r, te.uri);
      Close();
      return;
    }
    case Kind::Array: {
      auto& a = *static_cast<const ArrayDesc*>(type);
      if (a.item == Kind::UByte) {  // a byte stream: one base64Binary text
        Value(name, ns, EncodeBase64Lines(*static_cast<const Bytes*>(value)), XsdAttr("base64Binary"));
        return;
      }
      size_t n = 0;
      switch (a.item) {
        case Kind::Record: n = static_cast<const ObjArrayBase*>(value)->size(); break;
        case Kind::Enum: n = static_cast<const EnumArrayBase*>(value)->size(); break;
        case Kind::Int: n = static_cast<const std::vector<int32_t>*>(value)->size(); break;
        case Kind::String: n = static_cast<const std::vector<std::string>*>(value)->size(); break;
        case Kind::Variant: n = static_cast<const std::vector<Variant>*>(value)->size(); break;
        default: throw ESOAPError("array of an unsupported item kind");
      }
      std::string attrs;
      if (encoded_) {
        std::string itemType;
        if (a.item == Kind::Record || a.item == Kind::Enum) {
          const TypeEntry& ie = EntryOf(a.itemType, "array item");
          std::string t = TypeAttr(ie.uri, ie.xmlName);  // declares the item type's prefix
          size_t q = t.find('"');
          itemType = t.substr(q + 1, t.size() - q - 2);
        } else {
          std::string t = TypeAttr(wire::kXsdNs, a.item == Kind::Int ? "int" : a.item == Kind::String ? "string" : "anyType");
          size_t q = t.find('"');
          itemType = t.substr(q + 1, t.size() - q - 2);
        }
        attrs = TypeAttr(wire::kSoapEncNs, "Array");
        std::string enc = attrs.substr(attrs.find('"') + 1);
        enc = enc.substr(0, enc.find(':'));
        attrs.append(" ").append(enc).append(":arrayType=\"").append(itemType).append("[").append(std::to_string(n)).append("]\"");
      }
      if (n == 0) {
        OpenTag(name, ns, {}, attrs, true);
        return;
      }
      if (encoded_) OpenTag(name, ns, {}, attrs, false);
      else Open(name, ns, itemNs);
      for (size_t i = 0; i < n; ++i) {
        switch (a.item) {
          case Kind::Record:
            Element(itemName, itemNs, Kind::Record, static_cast<const ObjArrayBase*>(value)->items[i].get(),
                    a.itemType, kNillable, {}, {});
            break;
          case Kind::Enum:
            Element(itemName, itemNs, Kind::Enum, &static_cast<const EnumArrayBase*>(value)->items[i], a.itemType, 0,
                    {}, {});
            break;
          case Kind::Int:
            Element(itemName, itemNs, Kind::Int, &(*static_cast<const std::vector<int32_t>*>(value))[i], nullptr, 0,
                    {}, {});
            break;
          case Kind::String:
            Element(itemName, itemNs, Kind::String, &(*static_cast<const std::vector<std::string>*>(value))[i],
                    nullptr, 0, {}, {});
            break;
          default:
            Element(itemName, itemNs, Kind::Variant, &(*static_cast<const std::vector<Variant>*>(value))[i],
                    nullptr, kNillable, {}, {});
        }
      }
      Close();
      return;
    }
  }
}

// ---------------------------------------------------------------- reader

namespace {

// ---- the library's nodes, read in line
//
// The reader makes some ten calls into the XML library per element (name,
// value, attributes, children, siblings), each out of line in its archive
// with a stack guard of its own. For the library's version whose node
// layout is known here they are plain loads instead; whether the loads read
// what the calls return is checked once on a sample document of every node
// kind before any is used, and the calls stay when it differs.
#if PUGIXML_VERSION == 1130 && !defined(PUGIXML_COMPACT) && !defined(PUGIXML_WCHAR_MODE)
constexpr bool kKnownLayout = true;
#else
constexpr bool kKnownLayout = false;
#endif
static_assert(sizeof(pugi::xml_node) == sizeof(void*) && sizeof(pugi::xml_attribute) == sizeof(void*));

// Byte offsets in the library's node and attribute structures.
constexpr size_t kNodeName = 8, kNodeValue = 16, kNodeFirstChild = 32, kNodeNextSibling = 48,
                 kNodeFirstAttribute = 56;
constexpr size_t kAttrName = 8, kAttrValue = 16, kAttrNext = 32;
constexpr uintptr_t kTypeMask = 15;

std::atomic<bool> gDirectNodes{false};

bool DirectNodes() { return kKnownLayout && gDirectNodes.load(std::memory_order_relaxed); }

const void* Raw(const pugi::xml_node& n) { return std::bit_cast<const void*>(n); }
const void* Raw(const pugi::xml_attribute& a) { return std::bit_cast<const void*>(a); }

template <class T>
T Load(const void* p, size_t at) {
  T v;
  std::memcpy(&v, static_cast<const char*>(p) + at, sizeof v);
  return v;
}

// The loads, with the calls' answers for an empty handle and a missing text.
const char* LoadText(const void* p, size_t at) {
  if (!p) return "";
  const char* s = Load<const char*>(p, at);
  return s ? s : "";
}
pugi::xml_node_type LoadType(const void* p) {
  return p ? static_cast<pugi::xml_node_type>(Load<uintptr_t>(p, 0) & kTypeMask) : pugi::node_null;
}
pugi::xml_node LoadNode(const void* p, size_t at) {
  return std::bit_cast<pugi::xml_node>(p ? Load<const void*>(p, at) : nullptr);
}
pugi::xml_attribute LoadAttr(const void* p, size_t at) {
  return std::bit_cast<pugi::xml_attribute>(p ? Load<const void*>(p, at) : nullptr);
}

bool Empty(const pugi::xml_node& n) { return Raw(n) == nullptr; }
bool Empty(const pugi::xml_attribute& a) { return Raw(a) == nullptr; }
pugi::xml_node_type NodeType(const pugi::xml_node& n) { return DirectNodes() ? LoadType(Raw(n)) : n.type(); }
const char* NodeName(const pugi::xml_node& n) { return DirectNodes() ? LoadText(Raw(n), kNodeName) : n.name(); }
const char* NodeValue(const pugi::xml_node& n) { return DirectNodes() ? LoadText(Raw(n), kNodeValue) : n.value(); }
pugi::xml_node FirstChild(const pugi::xml_node& n) {
  return DirectNodes() ? LoadNode(Raw(n), kNodeFirstChild) : n.first_child();
}
pugi::xml_node NextSibling(const pugi::xml_node& n) {
  return DirectNodes() ? LoadNode(Raw(n), kNodeNextSibling) : n.next_sibling();
}
pugi::xml_attribute FirstAttribute(const pugi::xml_node& n) {
  return DirectNodes() ? LoadAttr(Raw(n), kNodeFirstAttribute) : n.first_attribute();
}
const char* AttrName(const pugi::xml_attribute& a) { return DirectNodes() ? LoadText(Raw(a), kAttrName) : a.name(); }
const char* AttrValue(const pugi::xml_attribute& a) { return DirectNodes() ? LoadText(Raw(a), kAttrValue) : a.value(); }
pugi::xml_attribute NextAttribute(const pugi::xml_attribute& a) {
  return DirectNodes() ? LoadAttr(Raw(a), kAttrNext) : a.next_attribute();
}

// A missing text reads as an empty text of either side's own.
bool SameText(const char* a, const char* b) { return a == b || (!*a && !*b); }

// Whether the loads answer as the calls do on every node and attribute
// under n.
bool LoadsMatch(const pugi::xml_node& n) {
  const void* p = Raw(n);
  if (LoadType(p) != n.type() || !SameText(LoadText(p, kNodeName), n.name()) ||
      !SameText(LoadText(p, kNodeValue), n.value()) ||
      LoadNode(p, kNodeFirstChild) != n.first_child() || LoadNode(p, kNodeNextSibling) != n.next_sibling() ||
      LoadAttr(p, kNodeFirstAttribute) != n.first_attribute())
    return false;
  for (pugi::xml_attribute a = n.first_attribute(); a; a = a.next_attribute()) {
    const void* q = Raw(a);
    if (!SameText(LoadText(q, kAttrName), a.name()) || !SameText(LoadText(q, kAttrValue), a.value()) ||
        LoadAttr(q, kAttrNext) != a.next_attribute())
      return false;
  }
  for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling())
    if (!LoadsMatch(c)) return false;
  return true;
}

bool CheckDirectNodes() {
  if (!kKnownLayout) return false;
  static const char kSample[] =
      "<?xml version=\"1.0\"?><!--c--><?p q?><a:r xmlns:a=\"urn:a\" x=\"1\" y=''>t<b z=\"2\"/>u<![CDATA[v]]>"
      "<c>w</c><d/><e xmlns=\"urn:e\"> </e></a:r>";
  for (unsigned embed : {0u, unsigned{pugi::parse_embed_pcdata}}) {
    pugi::xml_document doc;
    if (!doc.load_string(kSample, pugi::parse_full | pugi::parse_ws_pcdata_single | embed) || !LoadsMatch(doc))
      return false;
  }
  return true;
}

// Prefixes are a letter or two: compared here rather than through memcmp.
bool SamePrefix(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i] != b[i]) return false;
  return true;
}

// Whether a qualified name is prefix:local (local alone for no prefix).
// The comparison of the local part stops at the name's end as well.
bool IsQualifiedName(const char* qname, std::string_view prefix, std::string_view local) {
  const char* p = qname;
  for (char ch : prefix)
    if (*p++ != ch) return false;
  if (!prefix.empty() && *p++ != ':') return false;
  return std::strncmp(p, local.data(), local.size()) == 0 && p[local.size()] == 0;
}

// A qualified name split at its first colon in one pass over its bytes.
void SplitName(const char* n, std::string_view& prefix, std::string_view& local) {
  const char* colon = nullptr;
  const char* p = n;
  for (; *p; ++p)
    if (*p == ':' && !colon) colon = p;
  if (colon) {
    prefix = std::string_view(n, static_cast<size_t>(colon - n));
    local = std::string_view(colon + 1, static_cast<size_t>(p - colon - 1));
  } else {
    prefix = {};
    local = std::string_view(n, static_cast<size_t>(p - n));
  }
}

}  // namespace


std::string_view Scope::Resolve(std::string_view prefix) const {
  for (const Scope* s = this; s; s = s->parent)
    for (auto it = s->decls.rbegin(); it != s->decls.rend(); ++it)
      if (SamePrefix(it->first, prefix)) return it->second;
  if (prefix == "xml") return "http://www.w3.org/XML/1998/namespace";
  if (!prefix.empty()) throw ESOAPError("undeclared namespace prefix \"" + std::string(prefix) + "\"");
  return {};
}

void Reader::Enter(const pugi::xml_node& node, const Scope* parent, Scope& scope) { EnterScope(node, parent, scope); }

bool Reader::EnterScope(const pugi::xml_node& node, const Scope* parent, Scope& scope) {
  scope.parent = parent;
  bool others = false;
  for (pugi::xml_attribute a = FirstAttribute(node); !Empty(a); a = NextAttribute(a)) {
    const char* n = AttrName(a);
    if (n[0] != 'x' || std::strncmp(n, "xmlns", 5) != 0) {
      others = true;
      continue;
    }
    if (n[5] == 0) scope.decls.emplace_back(std::string_view(), AttrValue(a));
    else if (n[5] == ':') scope.decls.emplace_back(n + 6, AttrValue(a));
    else others = true;
  }
  return others;
}

void Reader::Name(const pugi::xml_node& node, const Scope& scope, std::string_view& ns, std::string_view& local) {
  std::string_view prefix;
  SplitName(NodeName(node), prefix, local);
  ns = scope.Resolve(prefix);
}

bool Reader::IsNil(const pugi::xml_node& node, const Scope& scope) {
  for (pugi::xml_attribute a = FirstAttribute(node); !Empty(a); a = NextAttribute(a)) {
    const char* n = AttrName(a);
    const char* colon = std::strchr(n, ':');
    if (!colon || std::strcmp(colon + 1, "nil") != 0) continue;
    if (scope.Resolve(std::string_view(n, static_cast<size_t>(colon - n))) != wire::kXsiNs) continue;
    std::string_view v = Trim(AttrValue(a));
    return v == "true" || v == "1";
  }
  return false;
}

namespace {

// The text of an element; a view into the document when it is one piece.
// The element's own value is the text a document parsed with text in its
// elements keeps there (empty otherwise); the rest comes as child nodes.
std::string_view TextOf(const pugi::xml_node& node, const Where& where, std::string& scratch) {
  const char* own = NodeValue(node);
  pugi::xml_node c = FirstChild(node);
  if (Empty(c)) return own;
  if (!*own && Empty(NextSibling(c)) && (NodeType(c) == pugi::node_pcdata || NodeType(c) == pugi::node_cdata))
    return NodeValue(c);
  scratch.assign(own);
  for (; !Empty(c); c = NextSibling(c)) {
    const pugi::xml_node_type type = NodeType(c);
    if (type == pugi::node_pcdata || type == pugi::node_cdata) scratch += NodeValue(c);
    else if (type == pugi::node_element) throw ESOAPError(where.Text() + ": text expected, element found");
  }
  return scratch;
}

// A decimal element's text into its field; the value stays as it was when
// the text is no decimal.
void ReadDecimal(const pugi::xml_node& node, const Where& where, std::unique_ptr<TXSDecimal>& p) {
  std::string scratch;
  const std::string_view t = Trim(TextOf(node, where, scratch));
  auto value = std::make_unique<TXSDecimal>();
  if (!value->Assign(t)) Bad(where, "not a decimal:", t);
  p = std::move(value);
}

Variant ReadVariant(const pugi::xml_node& node, const Scope& scope, const Where& where) {
  std::string scratch;
  std::string text(TextOf(node, where, scratch));
  std::string_view type;
  for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute()) {
    const char* n = a.name();
    const char* colon = std::strchr(n, ':');
    if (colon && std::strcmp(colon + 1, "type") == 0 &&
        scope.Resolve(std::string_view(n, static_cast<size_t>(colon - n))) == wire::kXsiNs)
      type = a.value();
  }
  if (type.empty()) return Variant(text);
  std::string_view prefix, local = type;
  if (auto c = type.find(':'); c != std::string_view::npos) {
    prefix = type.substr(0, c);
    local = type.substr(c + 1);
  }
  if (scope.Resolve(prefix) != wire::kXsdNs) return Variant(text);
  if (local == "boolean") return Variant(ParseBool(text, where));
  if (local == "int" || local == "short" || local == "unsignedByte" || local == "byte")
    return Variant(static_cast<int>(ParseInteger<int32_t>(text, where)));
  if (local == "long") return Variant(ParseInteger<int64_t>(text, where));
  if (local == "double" || local == "float") return Variant(ParseDouble(text, where));
  if (local == "decimal") {
    std::string t(Trim(text));
    if (!TXSDecimal::IsValid(t)) Bad(where, "not a decimal:", t);
    return Variant(TXSDecimal(t).AsCurrency());
  }
  if (local == "dateTime") {
    try {
      return Variant::FromDate(TXSDateTime(std::string(Trim(text))).AsDateTime());
    } catch (const ESOAPError& e) {
      throw ESOAPError(where.Text() + ": " + e.what());
    }
  }
  return Variant(text);
}

}  // namespace

Reader::Reader(bool encoded, pugi::xml_node* refs, const Scope* refScope)
    : encoded_(encoded), refs_(refs), refScope_(refScope) {
  if (!encoded_ || !refs_) return;
  for (pugi::xml_node c = refs_->first_child(); c; c = c.next_sibling()) {
    if (c.type() != pugi::node_element) continue;
    pugi::xml_attribute id = c.attribute("id");
    if (id) ids_.emplace(id.value(), c);  // the first of a repeated id, as a scan finds it
  }
}

void Reader::Value(const pugi::xml_node& node, const Scope& scope, Kind kind, const void* type, void* dest,
                   int depth, const Where& where) const {
  ValueOf(node, scope, kind, type, dest, depth, where, true);
}

void Reader::ValueOf(const pugi::xml_node& node, const Scope& scope, Kind kind, const void* type, void* dest,
                     int depth, const Where& where, bool attributes) const {
  if (encoded_ && refs_ && attributes) {
    const char* href = node.attribute("href").value();
    if (href[0] == '#') {  // a multi-reference value: read the element it names
      if (depth > wire::kMaxDepth) throw ESOAPError(where.Text() + ": references nested too deeply");
      auto found = ids_.find(std::string_view(href + 1));
      if (found != ids_.end()) {
        Scope s;
        Enter(found->second, refScope_, s);
        Value(found->second, s, kind, type, dest, depth + 1, where);
        return;
      }
      throw ESOAPError(where.Text() + ": reference " + Quote(href) + " to no element");
    }
  }
  bool nil = attributes && IsNil(node, scope);
  std::string scratch;
  switch (kind) {
    case Kind::String:
      *static_cast<std::string*>(dest) = nil ? std::string_view() : TextOf(node, where, scratch);
      return;
    case Kind::Int:
      *static_cast<int32_t*>(dest) = nil ? 0 : ParseInteger<int32_t>(TextOf(node, where, scratch), where);
      return;
    case Kind::Long:
      *static_cast<int64_t*>(dest) = nil ? 0 : ParseInteger<int64_t>(TextOf(node, where, scratch), where);
      return;
    case Kind::Short:
      *static_cast<int16_t*>(dest) = nil ? 0 : ParseInteger<int16_t>(TextOf(node, where, scratch), where);
      return;
    case Kind::UByte:
      *static_cast<uint8_t*>(dest) = nil ? 0 : ParseInteger<uint8_t>(TextOf(node, where, scratch), where);
      return;
    case Kind::Boolean:
      *static_cast<bool*>(dest) = nil ? false : ParseBool(TextOf(node, where, scratch), where);
      return;
    case Kind::Double:
      *static_cast<double*>(dest) = nil ? 0 : ParseDouble(TextOf(node, where, scratch), where);
      return;
    case Kind::Decimal: {
      auto& p = *static_cast<std::unique_ptr<TXSDecimal>*>(dest);
      if (nil) {
        p.reset();
        return;
      }
      ReadDecimal(node, where, p);
      return;
    }
    case Kind::DateTime: {
      auto& p = *static_cast<std::unique_ptr<TXSDateTime>*>(dest);
      if (nil) {
        p.reset();
        return;
      }
      try {
        p = std::make_unique<TXSDateTime>(std::string(Trim(TextOf(node, where, scratch))));
      } catch (const ESOAPError& e) {
        throw ESOAPError(where.Text() + ": " + e.what());
      }
      return;
    }
    case Kind::Variant: *static_cast<Variant*>(dest) = nil ? Variant::Null() : ReadVariant(node, scope, where); return;
    case Kind::Enum: {
      auto& e = *static_cast<const EnumDesc*>(type);
      if (nil) {  // a nillable enumeration read as nil holds its first value
        *static_cast<int32_t*>(dest) = 0;
        return;
      }
      std::string_view t = Trim(TextOf(node, where, scratch));
      for (uint16_t i = 0; i < e.count; ++i)
        if (t == e.values[i]) {
          *static_cast<int32_t*>(dest) = i;
          return;
        }
      throw ESOAPError(where.Text() + ": " + Quote(t) + " is no value of enumeration " + e.name);
    }
    case Kind::Bytes:
      *static_cast<Bytes*>(dest) = nil ? Bytes() : DecodeBase64(std::string(TextOf(node, where, scratch)));
      return;
    case Kind::Record: {
      auto& owned = *static_cast<OwnedBase*>(dest);
      if (nil) {
        owned.reset(nullptr);
        return;
      }
      owned.reset(Record(node, scope, *static_cast<const ClassDesc*>(type), depth + 1).release());
      return;
    }
    case Kind::Array: {
      auto& a = *static_cast<const ArrayDesc*>(type);
      if (a.item == Kind::UByte) {
        *static_cast<Bytes*>(dest) = nil ? Bytes() : DecodeBase64(std::string(TextOf(node, where, scratch)));
        return;
      }
      switch (a.item) {
        case Kind::Record: static_cast<ObjArrayBase*>(dest)->items.clear(); break;
        case Kind::Enum: static_cast<EnumArrayBase*>(dest)->items.clear(); break;
        case Kind::Int: static_cast<std::vector<int32_t>*>(dest)->clear(); break;
        case Kind::String: static_cast<std::vector<std::string>*>(dest)->clear(); break;
        case Kind::Variant: static_cast<std::vector<Variant>*>(dest)->clear(); break;
        default: throw ESOAPError("array of an unsupported item kind");
      }
      if (nil) return;
      if (depth > wire::kMaxDepth) throw ESOAPError(where.Text() + ": document nested too deeply");
      // The items of an unqualified array element are unqualified too.
      std::string_view ownNs, ownLocal;
      Name(node, scope, ownNs, ownLocal);
      const std::string_view ans = ownNs.empty() ? std::string_view() : std::string_view(ArrayItemsNs(a));
      const std::string context = where.Text();  // outlives the items' Where
      if (a.item == Kind::Record) {
        // Room for every item at once: growing the list step by step asks
        // the allocator for ever larger blocks, each of which makes it merge
        // the small chunks freed since.
        size_t n = 0;
        for (pugi::xml_node c = FirstChild(node); !Empty(c); c = NextSibling(c)) n += NodeType(c) == pugi::node_element;
        static_cast<ObjArrayBase*>(dest)->items.reserve(n);
      }
      std::string_view checkedNs;
      for (pugi::xml_node c = FirstChild(node); !Empty(c); c = NextSibling(c)) {
        if (NodeType(c) != pugi::node_element) continue;
        Scope s;
        Enter(c, &scope, s);
        std::string_view ns, local;
        Name(c, s, ns, local);
        // Items share one declaration: its text is compared once.
        if (!encoded_ && !(ns.data() == checkedNs.data() && ns.size() == checkedNs.size() && !ans.empty())) {
          if (ns != ans)
            throw ESOAPError(where.Text() + ": item " + std::string(local) + " in namespace " + Quote(ns) +
                             ", expected " + Quote(ans));
          if (!ans.empty()) checkedNs = ns;
        }
        Item(c, s, a, dest, depth, Where{context, local});
      }
      return;
    }
    case Kind::Xml: {
      auto& doc = *static_cast<XMLDocumentRef*>(dest);
      doc = nil ? nullptr : std::make_shared<TXMLDocument>(Fragment(node, scope));
      return;
    }
  }
}

void Reader::Item(const pugi::xml_node& c, const Scope& s, const ArrayDesc& a, void* dest, int depth,
                  const Where& w) const {
  switch (a.item) {
    case Kind::Record: {
      auto& arr = *static_cast<ObjArrayBase*>(dest);
      if (IsNil(c, s)) {
        arr.items.emplace_back();
      } else {
        Owned<TRemotable> item;
        Value(c, s, Kind::Record, a.itemType, &item, depth + 1, w);
        arr.items.emplace_back(item.release());
      }
      return;
    }
    case Kind::Enum: {
      int32_t v = 0;
      Value(c, s, Kind::Enum, a.itemType, &v, depth + 1, w);
      static_cast<EnumArrayBase*>(dest)->items.push_back(v);
      return;
    }
    case Kind::Int: {
      auto& v = *static_cast<std::vector<int32_t>*>(dest);
      v.push_back(0);
      Value(c, s, Kind::Int, nullptr, &v.back(), depth + 1, w);
      return;
    }
    case Kind::String: {
      auto& v = *static_cast<std::vector<std::string>*>(dest);
      v.emplace_back();
      Value(c, s, Kind::String, nullptr, &v.back(), depth + 1, w);
      return;
    }
    case Kind::Variant: {
      auto& v = *static_cast<std::vector<Variant>*>(dest);
      v.emplace_back();
      Value(c, s, Kind::Variant, nullptr, &v.back(), depth + 1, w);
      return;
    }
    default: throw ESOAPError("array of an unsupported item kind");
  }
}

std::string Reader::Fragment(const pugi::xml_node& node, const Scope& scope) {
  // A copy of the element as a document of its own, with the declarations
  // of the prefixes it uses that were made outside it.
  pugi::xml_document frag;
  pugi::xml_node root = frag.append_copy(node);
  std::vector<std::string_view> used;
  auto note = [&](const char* qname, bool attribute) {
    const char* colon = std::strchr(qname, ':');
    if (!colon) {
      if (!attribute) used.emplace_back();  // the default namespace
      return;
    }
    std::string_view p(qname, static_cast<size_t>(colon - qname));
    if (p != "xmlns" && p != "xml") used.push_back(p);
  };
  auto declaredWithin = [&](pugi::xml_node n, std::string_view prefix) {
    std::string attr = prefix.empty() ? std::string("xmlns") : "xmlns:" + std::string(prefix);
    for (; n && n.type() == pugi::node_element; n = n.parent())
      if (n.attribute(attr.c_str())) return true;
    return false;
  };
  std::vector<std::pair<std::string, std::string>> outer;
  std::vector<pugi::xml_node> stack{root};
  while (!stack.empty()) {
    pugi::xml_node n = stack.back();
    stack.pop_back();
    used.clear();
    note(n.name(), false);
    for (pugi::xml_attribute a = n.first_attribute(); a; a = a.next_attribute()) note(a.name(), true);
    for (std::string_view p : used) {
      if (declaredWithin(n, p)) continue;
      bool have = false;
      for (auto& o : outer) have |= o.first == p;
      if (!have) outer.emplace_back(std::string(p), std::string(scope.Resolve(p)));
    }
    for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling())
      if (c.type() == pugi::node_element) stack.push_back(c);
  }
  for (auto& [prefix, uri] : outer) {
    if (prefix.empty() && uri.empty()) continue;  // no default namespace outside either
    root.append_attribute(prefix.empty() ? "xmlns" : ("xmlns:" + prefix).c_str()) = uri.c_str();
  }
  std::ostringstream os;
  frag.save(os, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
  return os.str();
}

namespace {

// Eight bytes of a name from at on, for telling names apart in one compare.
uint64_t NameBytes(std::string_view name, size_t at) {
  uint64_t h = 0;
  for (size_t i = at; i < name.size() && i < at + 8; ++i)
    h |= static_cast<uint64_t>(static_cast<unsigned char>(name[i])) << (8 * (i - at));
  return h;
}

}  // namespace

Reader::Keys& Reader::KeysOf(const ClassDesc& d) const {
  // The items of an array of records are one class after another.
  if (lastKeysDesc_ == &d) return *lastKeys_;
  // The map's values stay where they are while nested records add theirs.
  auto [it, added] = keys_.try_emplace(&d);
  Keys& keys = it->second;
  if (added) {
    keys.names.resize(d.count + 1u);
    for (uint16_t k = 0; k < d.count; ++k) {
      const FieldDesc& f = d.fields[k];
      std::string_view name(f.name);
      keys.names[k] = {NameBytes(name, 0), NameBytes(name, 8), static_cast<uint32_t>(name.size()), d.count};
      keys.inlineItems |= f.kind == Kind::Array && (f.index & kUnbounded);
    }
    keys.names[d.count] = {0, 0, UINT32_MAX, d.count};  // before the first element
  }
  lastKeysDesc_ = &d;
  lastKeys_ = &keys;
  return keys;
}

bool Reader::InlineItemOf(const FieldDesc& f, std::string_view local) {
  if (f.kind != Kind::Array || !(f.index & kUnbounded)) return false;
  const std::string* item = RemClassRegistry().ItemNameOf(&f);
  return item && *item == local;
}

std::unique_ptr<TRemotable> Reader::Record(const pugi::xml_node& node, const Scope& scope, const ClassDesc& desc,
                                           int depth) const {
  if (depth > wire::kMaxDepth) throw ESOAPError("document nested too deeply");
  const ClassDesc& d = desc.TypeClass();
  if (lastEntryDesc_ != &desc) {  // the items of an array are of one class
    lastEntry_ = &ClassEntry(desc);
    lastEntryDesc_ = &desc;
  }
  const std::string& ns = lastEntry_->uri;
  std::unique_ptr<TRemotable> obj(desc.create());
  const std::string_view recordName(d.name);
  // Text kept in the element itself (a document parsed with text in its
  // elements) is text where elements are expected, as a text child is.
  if (*NodeValue(node) && !Trim(NodeValue(node)).empty())
    throw ESOAPError(std::string(d.name) + ": text where elements are expected");
  // The namespace text last found equal to the one expected: the elements of
  // a record share one declaration, whose text need not be compared again.
  // Inherited elements expect their base's namespace, so the expected text is
  // kept beside it.
  std::string_view checkedNs;
  const char* checkedWant = nullptr;
  // The prefix of the last element that declared nothing, and what it stands
  // for: its siblings mostly use the same one.
  std::string_view lastPrefix, lastNs;
  bool resolved = false;
  uint16_t cursor = 0;
  uint16_t previous = d.count;  // the field of the last element, count before the first
  Keys& keys = KeysOf(d);  // stays where it is while nested records add theirs
  for (pugi::xml_node c = FirstChild(node); !Empty(c); c = NextSibling(c)) {
    const pugi::xml_node_type type = NodeType(c);
    if (type == pugi::node_pcdata) {
      if (!Trim(NodeValue(c)).empty()) throw ESOAPError(std::string(d.name) + ": text where elements are expected");
      continue;
    }
    if (type != pugi::node_element) continue;
    Scope s;
    const bool attributes = EnterScope(c, &scope, s);
    const char* qname = NodeName(c);
    // The elements of the items of an array come in the same order item
    // after item: the field that followed the previous one last time is
    // tried first, as the name it has with the prefix of the element before
    // (one pass over the name). Otherwise the name is split, its prefix
    // resolved, and the search starts after the last match (in declaration
    // order). A class with inline arrays, whose items come by their item
    // name, is always searched.
    const FieldDesc* f = nullptr;
    bool byName = false;
    std::string_view local, cns;
    uint16_t at = keys.names[previous].next;
    if (!keys.inlineItems && at < d.count && resolved && s.decls.empty() &&
        IsQualifiedName(qname, lastPrefix, std::string_view(d.fields[at].name, keys.names[at].size))) {
      f = &d.fields[at];
      byName = true;
      local = std::string_view(f->name, keys.names[at].size);
      cns = lastNs;
    } else {
      std::string_view prefix;
      SplitName(qname, prefix, local);
      if (resolved && s.decls.empty() && SamePrefix(prefix, lastPrefix)) {
        cns = lastNs;
      } else {
        cns = s.Resolve(prefix);
        if (s.decls.empty()) {
          lastPrefix = prefix;
          lastNs = cns;
          resolved = true;
        }
      }
      const uint64_t head = NameBytes(local, 0), tail = NameBytes(local, 8);
      for (uint16_t k = 0, i = cursor; k < d.count; ++k, i = static_cast<uint16_t>(i + 1 == d.count ? 0 : i + 1)) {
        const FieldDesc& fi = d.fields[i];
        const NameKey& key = keys.names[i];
        if (key.head == head && key.size == local.size() && key.tail == tail &&
            (local.size() <= 16 || std::memcmp(fi.name + 16, local.data() + 16, local.size() - 16) == 0))
          byName = true;
        else if (!(keys.inlineItems && InlineItemOf(fi, local)))
          continue;
        f = &fi;
        at = i;
        keys.names[previous].next = i;
        break;
      }
    }
    if (!f) continue;  // unknown element: skipped
    previous = at;
    // The items of an inline array follow one another: stay on it.
    cursor = (f->index & kUnbounded) ? at : static_cast<uint16_t>(at + 1 == d.count ? 0 : at + 1);
    std::string_view want = (f->index & kUnqualified) ? std::string_view()
                            : f->declaredBy ? std::string_view(ClassEntry(*f->declaredBy).uri)  // inherited
                                            : std::string_view(ns);
    // A reference names a global element of its own namespace.
    const bool anyNs = encoded_ || (f->index & kReference);
    if (!anyNs && !(cns.data() == checkedNs.data() && cns.size() == checkedNs.size() &&
                    want.data() == checkedWant && !want.empty())) {
      if (cns != want)
        throw ESOAPError(std::string(d.name) + "." + f->name + ": namespace " + Quote(cns) + ", expected " +
                         Quote(want));
      if (!want.empty()) {
        checkedNs = cns;
        checkedWant = want.data();
      }
    }
    void* dest = reinterpret_cast<char*>(obj.get()) + f->offset;
    const Where where{recordName, byName ? local : std::string_view(f->name)};
    if (f->kind == Kind::Array && (f->index & kUnbounded)) {
      Item(c, s, *static_cast<const ArrayDesc*>(f->type), dest, depth, where);
    } else if (f->kind == Kind::String && !attributes) {  // most elements: no reference, no nil to look for
      std::string scratch;
      *static_cast<std::string*>(dest) = TextOf(c, where, scratch);
    } else if (f->kind == Kind::Decimal && !attributes) {
      ReadDecimal(c, where, *static_cast<std::unique_ptr<TXSDecimal>*>(dest));
    } else if ((f->kind == Kind::Int || f->kind == Kind::Boolean) && !attributes) {
      std::string scratch;
      const std::string_view t = TextOf(c, where, scratch);
      if (f->kind == Kind::Int) *static_cast<int32_t*>(dest) = ParseInteger<int32_t>(t, where);
      else *static_cast<bool*>(dest) = ParseBool(t, where);
    } else {
      // A nil on a value element the contract does not let be nil would
      // read as a value no one sent (0, false, the first enumeration value):
      // refused as a value of the wrong type is. Texts, records and the
      // other kinds read a nil as empty, which makes up no value.
      if (attributes && !(f->index & kNillable) && NilMakesUpAValue(f->kind) && IsNil(c, s))
        throw ESOAPError(where.Text() + ": xsi:nil on an element that may not be nil");
      ValueOf(c, s, f->kind, f->type, dest, depth, where, attributes);
    }
    if (f->flagOffset >= 0) At<bool>(obj.get(), static_cast<uint32_t>(f->flagOffset)) = true;
  }
  return obj;
}

struct Document::Impl {
  pugi::xml_document doc;
};

Document::Document(const std::string& xml, bool textInElements) : impl_(std::make_unique<Impl>()) {
  if (xml.size() > wire::kMaxDocumentBytes) throw ESOAPError("XML document too large");
  // Before the reader meets any node.
  static const bool kNodesChecked = (gDirectNodes.store(CheckDirectNodes(), std::memory_order_relaxed), true);
  (void)kNodesChecked;
  unsigned opts = (pugi::parse_default | pugi::parse_doctype | pugi::parse_ws_pcdata_single) &
                  ~pugi::parse_wconv_attribute;
  if (textInElements) opts |= pugi::parse_embed_pcdata;
  // A text without '&' has no references to replace, and one without CR no
  // line ends to normalise: the library then scans its text and attribute
  // values for the closing character alone (the same values, sooner). In
  // every encoding it reads those two characters hold their byte. Both are
  // looked for in each block while it is in the cache.
  bool amp = false, cr = false;
  constexpr size_t kScanBlock = 16384;
  for (size_t at = 0; at < xml.size() && !(amp && cr); at += kScanBlock) {
    const size_t n = std::min(kScanBlock, xml.size() - at);
    amp = amp || std::memchr(xml.data() + at, '&', n);
    cr = cr || std::memchr(xml.data() + at, '\r', n);
  }
  if (!amp) opts &= ~pugi::parse_escapes;
  if (!cr) opts &= ~pugi::parse_eol;
  pugi::xml_parse_result r = impl_->doc.load_buffer(xml.data(), xml.size(), opts, pugi::encoding_auto);
  if (!r) throw ESOAPError(std::string("malformed XML: ") + r.description() + " at offset " + std::to_string(r.offset));
  for (pugi::xml_node c = impl_->doc.first_child(); c; c = c.next_sibling())
    if (c.type() == pugi::node_doctype) throw ESOAPError("XML with a DOCTYPE is not accepted");
  if (!impl_->doc.document_element()) throw ESOAPError("XML without a root element");
}

Document::~Document() = default;

pugi::xml_node Document::Root() const { return impl_->doc.document_element(); }

}  // namespace detail

TXMLDocument::TXMLDocument(std::string xml) : xml_(std::move(xml)) {
  if (xml_.rfind("<?", 0) == 0) throw ESOAPError("embedded XML document with an XML declaration");
  detail::Document check(xml_);  // well-formed, no DOCTYPE
  for (pugi::xml_node n = check.Root().next_sibling(); n; n = n.next_sibling())
    if (n.type() == pugi::node_element) throw ESOAPError("embedded XML document with more than one root element");
  // Kept in the form the reader gives it, so that what is written, read and
  // written again stays the same text.
  std::ostringstream os;
  check.Root().print(os, "", pugi::format_raw, pugi::encoding_utf8);
  xml_ = os.str();
}

// ---------------------------------------------------------------- record API

namespace {
// The size of the last text written on this thread: the next is most often
// of the same contract, and room made at once spares the copies of a text
// grown step by step.
thread_local size_t tLastXmlSize = 0;
constexpr size_t kLargestHint = size_t{64} << 20;
}  // namespace

void WriteXml(const TRemotable& record, std::string& out) {
  const TypeEntry& e = ClassEntry(record.Desc());
  detail::Writer w;
  w.Out().swap(out);
  w.Out().clear();
  w.Out().reserve(std::min(tLastXmlSize, kLargestHint));
  w.Declare(e.uri, "a");
  w.Declare(wire::kXsiNs, "i");
  w.Open(e.xmlName, e.uri, e.uri);
  w.RecordBody(record, e.uri);
  w.Close();
  tLastXmlSize = w.Out().size();
  out.swap(w.Out());
}

std::string ToXml(const TRemotable& record) {
  std::string out;
  WriteXml(record, out);
  return out;
}

std::unique_ptr<TRemotable> FromXml(const std::string& xml, const ClassDesc& expected) {
  detail::Document doc(xml, true);
  pugi::xml_node root = doc.Root();
  detail::Scope scope;
  detail::Reader::Enter(root, nullptr, scope);
  std::string_view ns, local;
  detail::Reader::Name(root, scope, ns, local);
  const TypeEntry& e = ClassEntry(expected);
  if (ns != e.uri || local != e.xmlName)
    throw ESOAPError("unexpected root {" + std::string(ns) + "}" + std::string(local) + ", expected {" + e.uri + "}" +
                     e.xmlName);
  return detail::Reader().Record(root, scope, expected, 0);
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
    case Kind::Xml: {
      auto& x = *static_cast<const XMLDocumentRef*>(a);
      auto& y = *static_cast<const XMLDocumentRef*>(b);
      return (!x && !y) || (x && y && x->XML() == y->XML());
    }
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
        case Kind::UByte: return *static_cast<const Bytes*>(a) == *static_cast<const Bytes*>(b);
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

namespace {

// Where the items of an array of records keep what their release reads: a
// large array is released faster when the next item's memory is asked for
// while the current one goes (it has long left the caches).
struct ItemPrefetch {
  explicit ItemPrefetch(const ClassDesc& item) : cls(&item.TypeClass()) {
    const ClassDesc& d = *cls;
    for (uint16_t k = 0; k < d.count && n < kMax; ++k) {
      const FieldDesc& f = d.fields[k];
      span = std::max(span, f.offset + 32u);
      switch (f.kind) {
        case Kind::String: case Kind::Decimal: case Kind::DateTime: case Kind::Record: pointers[n++] = f.offset; break;
        default: break;
      }
    }
  }
  // The object's own lines.
  void Lines(const TRemotable* p) const {
    PrefetchRange(p, span, false);
  }
  // What its strings, decimals, dates and records point to (each holds its
  // pointer first); only for an item of the array's own type.
  void Targets(const TRemotable* p) const {
    if (&p->Desc().TypeClass() != cls) return;
    for (uint16_t i = 0; i < n; ++i) {
      const void* target;
      std::memcpy(&target, reinterpret_cast<const char*>(p) + pointers[i], sizeof target);
      ORVEX_PREFETCH(target);
    }
  }
  static constexpr uint16_t kMax = 64;
  const ClassDesc* cls;
  uint32_t span = 0;
  uint32_t pointers[kMax];
  uint16_t n = 0;
};

}  // namespace

void Release(TRemotable& record) { Release(record, record.Desc().TypeClass()); }

namespace {

constexpr uint32_t KindBit(Kind k) { return 1u << static_cast<unsigned>(k); }
// Kinds of single objects a record owns.
constexpr uint32_t kOwnedKinds = KindBit(Kind::Record) | KindBit(Kind::Decimal) | KindBit(Kind::DateTime) |
                                 KindBit(Kind::Xml);

void ReleaseItems(TRemotable& record, const FieldDesc& f) {
  if (static_cast<const ArrayDesc*>(f.type)->item != Kind::Record) return;
  auto& items = At<ObjArrayBase>(&record, f.offset).items;
  if (items.size() > 8) {
    const ItemPrefetch ahead(*static_cast<const ClassDesc*>(static_cast<const ArrayDesc*>(f.type)->itemType));
    for (size_t i = 0; i < items.size(); ++i) {
      if (i + 2 < items.size() && items[i + 2]) ahead.Lines(items[i + 2].get());
      if (i + 1 < items.size() && items[i + 1]) ahead.Targets(items[i + 1].get());
      TRemotable* item = items[i].release();  // slot becomes nil, then the item goes
      delete item;
    }
  }
  for (auto& slot : items) {
    TRemotable* item = slot.release();  // slot becomes nil, then the item goes
    delete item;
  }
  items.clear();
}

void ReleaseSingle(TRemotable& record, const FieldDesc& f) {
  switch (f.kind) {
    case Kind::Record: {
      TRemotable* child = At<OwnedBase>(&record, f.offset).release();
      delete child;
      break;
    }
    case Kind::Decimal: At<std::unique_ptr<TXSDecimal>>(&record, f.offset).reset(); break;
    case Kind::DateTime: At<std::unique_ptr<TXSDateTime>>(&record, f.offset).reset(); break;
    case Kind::Xml: At<XMLDocumentRef>(&record, f.offset).reset(); break;  // released, not destroyed
    default: break;
  }
}

// The first 64 fields of a class sorted into two bit sets, arrays and
// single objects of its own; kept per thread for the last classes seen (the
// items of an array are one class after another). The field table is
// compared too: a binding unloaded and another loaded may reuse an address.
struct ReleaseSets {
  const ClassDesc* desc = nullptr;
  const FieldDesc* fields = nullptr;
  uint64_t arrays = 0, singles = 0;
};
struct RecentReleaseSets {
  ReleaseSets sets[16];
};

ReleaseSets SetsOf(const ClassDesc& d) {
  RecentReleaseSets* recent = PerThread<RecentReleaseSets>::Get();
  ReleaseSets scratch;
  ReleaseSets& r = recent ? recent->sets[(reinterpret_cast<uintptr_t>(&d) >> 4) & 15] : scratch;
  if (r.desc == &d && r.fields == d.fields) return r;
  const uint16_t sorted = d.count < 64 ? d.count : 64;
  uint64_t arrays = 0, singles = 0;
  for (uint16_t k = 0; k < sorted; ++k) {
    const FieldDesc& f = d.fields[k];
    const uint64_t own = f.declaredBy == nullptr;
    arrays |= (own & (f.kind == Kind::Array && static_cast<const ArrayDesc*>(f.type)->item == Kind::Record)) << k;
    singles |= (own & ((kOwnedKinds >> static_cast<unsigned>(f.kind)) & 1u)) << k;
  }
  r = {&d, d.fields, arrays, singles};
  return r;
}

}  // namespace

void Release(TRemotable& record, const ClassDesc& d) {
  // Each array of records first, then each single object, in declaration
  // order. Inherited elements are left to the base contract's own release,
  // which its destructor runs after this one.
  const ReleaseSets sets = SetsOf(d);  // a copy: nested releases may replace the entry
  // Most arrays, optional children and decimals of a large answer's records
  // are empty or absent: that is seen here before any call.
  for (uint64_t b = sets.arrays; b; b &= b - 1) {
    const FieldDesc& f = d.fields[std::countr_zero(b)];
    if (!At<ObjArrayBase>(&record, f.offset).items.empty()) ReleaseItems(record, f);
  }
  for (uint16_t k = 64; k < d.count; ++k)
    if (!d.fields[k].declaredBy && d.fields[k].kind == Kind::Array) ReleaseItems(record, d.fields[k]);
  for (uint64_t b = sets.singles; b; b &= b - 1) {
    const FieldDesc& f = d.fields[std::countr_zero(b)];
    switch (f.kind) {
      case Kind::Decimal: {
        auto& p = At<std::unique_ptr<TXSDecimal>>(&record, f.offset);
        if (p) p.reset();
        break;
      }
      case Kind::Record:
        if (At<OwnedBase>(&record, f.offset).raw()) ReleaseSingle(record, f);
        break;
      default: ReleaseSingle(record, f); break;
    }
  }
  for (uint16_t k = 64; k < d.count; ++k)
    if (!d.fields[k].declaredBy) ReleaseSingle(record, d.fields[k]);
}

}  // namespace orvex::soap
