#pragma once
// Values of the SOAP runtime: the remotable base of every data contract, the
// decimal and date-time wrappers, and the owning holders the generated
// contract classes use for child records and arrays of records.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/base/datetime.h"
#include "platform/base/exception.h"
#include "platform/base/variant.h"

namespace orvex::soap {

struct ClassDesc;

// Every failure of the runtime: unregistered types, malformed or unexpected
// messages, values of the wrong form.
class ESOAPError : public Exception {
public:
  using Exception::Exception;
};

// A SOAP fault answered by the service.
class ESOAPFault : public ESOAPError {
public:
  ESOAPFault(std::string code, std::string text, std::string actor, std::string detail)
      : ESOAPError(text), faultCode(std::move(code)), faultString(std::move(text)),
        faultActor(std::move(actor)), detail(std::move(detail)) {}
  std::string faultCode;
  std::string faultString;
  std::string faultActor;
  std::string detail;  // inner XML of <detail>, as received
};

// Base of every data contract. It knows its class description, through which
// the writer and reader reach the fields in declaration order.
class TRemotable {
public:
  virtual ~TRemotable();
  TRemotable(const TRemotable&) = delete;
  TRemotable& operator=(const TRemotable&) = delete;
  const ClassDesc& Desc() const { return *desc_; }
  // Records come and go by the thousand with a large answer: their blocks
  // are kept for the next record of their size (see types.cpp).
  static void* operator new(std::size_t size);
  static void operator delete(void* p, std::size_t size) noexcept;

protected:
  explicit TRemotable(const ClassDesc* desc) : desc_(desc) {}

private:
  const ClassDesc* desc_;
};

// Test hook: called with each record at the start of its destruction.
using ReleaseObserver = void (*)(const TRemotable&);
void SetReleaseObserver(ReleaseObserver observer);

// XML Schema decimal, kept as its exact text (no binary rounding).
class TXSDecimal {
public:
  TXSDecimal() = default;
  explicit TXSDecimal(const std::string& text);  // throws ESOAPError when not a decimal
  static bool IsValid(const std::string& text);
  const std::string& AsString() const { return text_; }
  void SetString(const std::string& text);
  // Takes the text when it is a decimal and answers whether it was; the
  // reader's way, without a copy of the text or an exception per fault.
  bool Assign(std::string_view text);
  Currency AsCurrency() const;  // rounded half away from zero to 4 places
  static TXSDecimal FromCurrency(Currency c);
  bool operator==(const TXSDecimal& o) const { return text_ == o.text_; }
  // Kept for reuse as a record's blocks are.
  static void* operator new(std::size_t size);
  static void operator delete(void* p, std::size_t size) noexcept;

private:
  std::string text_ = "0";
};

// XML Schema dateTime: the fields as sent, the fraction's digits and the zone.
class TXSDateTime {
public:
  enum class Zone { None, Utc, Offset };
  TXSDateTime() = default;
  explicit TXSDateTime(const std::string& text);  // throws ESOAPError
  static TXSDateTime FromDateTime(TDateTime value);  // local, no zone, milliseconds
  std::string AsString() const;
  TDateTime AsDateTime() const;  // the wall-clock fields; the zone is not applied
  bool operator==(const TXSDateTime& o) const;

  int year = 1, month = 1, day = 1, hour = 0, minute = 0, second = 0;
  std::string fraction;  // digits after the point, as received
  Zone zone = Zone::None;
  int offsetMinutes = 0;  // for Zone::Offset
};

// Owning reference to a child record. Storing hands the object to the holder.
class OwnedBase {
public:
  TRemotable* raw() const { return p_.get(); }
  void reset(TRemotable* p) { p_.reset(p); }
  TRemotable* release() { return p_.release(); }
  explicit operator bool() const { return static_cast<bool>(p_); }

protected:
  std::unique_ptr<TRemotable> p_;
};

template <class T>
class Owned : public OwnedBase {
public:
  T* get() const { return static_cast<T*>(p_.get()); }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  void reset(std::unique_ptr<T> p) { p_.reset(p.release()); }
};

// Dynamic array of owned records.
class ObjArrayBase {
public:
  std::vector<std::unique_ptr<TRemotable>> items;
  size_t size() const { return items.size(); }
  bool empty() const { return items.empty(); }
  void clear() { items.clear(); }
};

template <class T>
class ObjArray : public ObjArrayBase {
public:
  ObjArray() = default;
  T* operator[](size_t i) const { return static_cast<T*>(items[i].get()); }
  void push_back(std::unique_ptr<T> p) { items.emplace_back(p.release()); }
  T* Add() {  // appends a new record and returns it
    auto p = std::make_unique<T>();
    T* r = p.get();
    items.emplace_back(p.release());
    return r;
  }
};

// Dynamic array of enumeration values.
class EnumArrayBase {
public:
  std::vector<int32_t> items;
  size_t size() const { return items.size(); }
  bool empty() const { return items.empty(); }
};

template <class E>
class EnumArray : public EnumArrayBase {
public:
  E operator[](size_t i) const { return static_cast<E>(items[i]); }
  void push_back(E e) { items.push_back(static_cast<int32_t>(e)); }
};

using Bytes = std::vector<uint8_t>;  // a byte stream, base64Binary on the wire

// An XML document embedded in a message (a result set's schema, say): one
// element, with the namespace declarations it uses, kept as its text and
// written back as it stands. Shared: a record holding one releases its
// reference when destroyed; whoever took another keeps the document.
class TXMLDocument {
public:
  // Throws ESOAPError unless the text is one well-formed element.
  explicit TXMLDocument(std::string xml);
  const std::string& XML() const { return xml_; }

private:
  std::string xml_;
};
using XMLDocumentRef = std::shared_ptr<TXMLDocument>;

}  // namespace orvex::soap
