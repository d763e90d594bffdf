/*
 * Fills generated SOAP records through their descriptors and checks that writing and reading them
 * keeps their content. SoapFiller walks the field table, writes straight into each field's memory
 * by offset and kind, and recurses through Fill and FillArray for nested records; one counter,
 * shared by the whole walk, varies the values. ExpectRoundTrip uses it to compare a record with
 * its reread copy, and the two texts with each other. ObserveReleases is separate: it hooks the
 * runtime's release callback and lists record addresses for tests of destruction order.
 */
#pragma once
// Test kit for SOAP contracts: fills every element of a generated record with
// a value that differs per element (nested records and arrays two levels
// deep, a nil item in each array of records), for round trips.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/soap/descriptor.h"
#include "platform/soap/serializer.h"
#include "platform/soap/types.h"

namespace orvex::testing {

class SoapFiller {
public:
  // TypeClass supplies the field table; depth is 0 for the root record and grows by one for each
  // level of nesting. Each cast below must match the member type that the descriptor's kind stands
  // for, since the compiler cannot check it.
  void Fill(::orvex::soap::TRemotable& r, int depth) {
    const ::orvex::soap::ClassDesc& d = r.Desc().TypeClass();
    for (uint16_t k = 0; k < d.count; ++k) {
      const ::orvex::soap::FieldDesc& f = d.fields[k];
      char* p = reinterpret_cast<char*>(&r) + f.offset;
      // A non-negative flagOffset locates the field's presence flag. It is raised whatever
      // follows, so a field left without a value by the depth limit or the default case still
      // counts as present.
      if (f.flagOffset >= 0) *reinterpret_cast<bool*>(reinterpret_cast<char*>(&r) + f.flagOffset) = true;
      ++n_;
      switch (f.kind) {
        case ::orvex::soap::Kind::String: *reinterpret_cast<std::string*>(p) = "v" + std::to_string(n_) + " <&> \"ç\"\r\n"; break;
        // Odd counts give small negatives and even ones values near the top of the range: 3 gives
        // -3, 4 gives 2147483643.
        case ::orvex::soap::Kind::Int: *reinterpret_cast<int32_t*>(p) = n_ % 2 ? -n_ : 2147483647 - n_; break;
        case ::orvex::soap::Kind::Long: *reinterpret_cast<int64_t*>(p) = 9000000000LL + n_; break;
        case ::orvex::soap::Kind::Short: *reinterpret_cast<int16_t*>(p) = static_cast<int16_t>(-n_); break;
        // Stays within 200 to 249, so it fits a byte and lies above the signed byte range.
        case ::orvex::soap::Kind::UByte: *reinterpret_cast<uint8_t*>(p) = static_cast<uint8_t>(200 + n_ % 50); break;
        case ::orvex::soap::Kind::Xml:
          *reinterpret_cast<::orvex::soap::XMLDocumentRef*>(p) = std::make_shared<::orvex::soap::TXMLDocument>(
              "<xs:" + std::string(f.name) + " xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" id=\"d" +
              std::to_string(n_) + "\"><xs:element name=\"T\"/></xs:" + std::string(f.name) + ">");
          break;
        case ::orvex::soap::Kind::Boolean: *reinterpret_cast<bool*>(p) = n_ % 2; break;
        case ::orvex::soap::Kind::Double: *reinterpret_cast<double*>(p) = 0.1 * n_ + 1e-300; break;
        case ::orvex::soap::Kind::Decimal:
          reinterpret_cast<std::unique_ptr<::orvex::soap::TXSDecimal>*>(p)->reset(
              new ::orvex::soap::TXSDecimal("-12345678901234567890." + std::to_string(n_) + "00"));
          break;
        case ::orvex::soap::Kind::DateTime:
          reinterpret_cast<std::unique_ptr<::orvex::soap::TXSDateTime>*>(p)->reset(
              new ::orvex::soap::TXSDateTime(n_ % 2 ? "2024-02-29T13:45:07.1234567-03:00" : "1999-12-31T23:59:59Z"));
          break;
        case ::orvex::soap::Kind::Variant:
          *reinterpret_cast<::orvex::Variant*>(p) = n_ % 2 ? ::orvex::Variant(n_) : ::orvex::Variant(std::string("texto"));
          break;
        case ::orvex::soap::Kind::Enum: {
          auto* e = static_cast<const ::orvex::soap::EnumDesc*>(f.type);
          *reinterpret_cast<int32_t*>(p) = static_cast<int32_t>(n_ % e->count);
          break;
        }
        case ::orvex::soap::Kind::Record:
          // A child is created only from depths 0 and 1, which ends the recursion even for a type
          // that contains itself; at depth 2 the pointer stays as create() left it.
          if (depth < 2) {
            auto* cd = static_cast<const ::orvex::soap::ClassDesc*>(f.type);
            ::orvex::soap::TRemotable* child = cd->create();
            Fill(*child, depth + 1);
            reinterpret_cast<::orvex::soap::OwnedBase*>(p)->reset(child);
          }
          break;
        case ::orvex::soap::Kind::Array: FillArray(*static_cast<const ::orvex::soap::ArrayDesc*>(f.type), p, depth); break;
        default: break;
      }
    }
  }

private:
  void FillArray(const ::orvex::soap::ArrayDesc& a, char* p, int depth) {
    switch (a.item) {
      case ::orvex::soap::Kind::Record: {
        auto& arr = *reinterpret_cast<::orvex::soap::ObjArrayBase*>(p);
        if (depth >= 2) return;
        for (int i = 0; i < 2; ++i) {
          ::orvex::soap::TRemotable* item = static_cast<const ::orvex::soap::ClassDesc*>(a.itemType)->create();
          Fill(*item, depth + 1);
          arr.items.emplace_back(item);
        }
        arr.items.emplace_back();  // a nil item
        break;
      }
      case ::orvex::soap::Kind::Enum: {
        auto* e = static_cast<const ::orvex::soap::EnumDesc*>(a.itemType);
        // The remainder keeps the first item inside the enumeration: with 3 values it is 5 % 3 =
        // 2, with 5 values it is 0.
        reinterpret_cast<::orvex::soap::EnumArrayBase*>(p)->items = {5 % e->count, 0};
        break;
      }
      case ::orvex::soap::Kind::Int: *reinterpret_cast<std::vector<int32_t>*>(p) = {1, -2, n_}; break;
      case ::orvex::soap::Kind::String: *reinterpret_cast<std::vector<std::string>*>(p) = {"a", "", "c&"}; break;
      case ::orvex::soap::Kind::Variant: *reinterpret_cast<std::vector<::orvex::Variant>*>(p) = {::orvex::Variant(true), ::orvex::Variant::Null()}; break;
      default: break;
    }
  }
  int n_ = 0;
};

// Writes a new record of the class (every element set when filled), reads it
// back, compares, and writes it again byte-equal; returns the first text. A
// new record's required dates and decimals hold no object and go out as the
// defaults, which read back as objects: unfilled, only the texts compare.
inline std::string ExpectRoundTrip(const ::orvex::soap::ClassDesc& d, bool filled) {
  std::unique_ptr<::orvex::soap::TRemotable> r(d.create());
  if (filled) SoapFiller().Fill(*r, 0);
  std::string xml = ::orvex::soap::ToXml(*r);
  std::unique_ptr<::orvex::soap::TRemotable> back = ::orvex::soap::FromXml(xml, d);
  // FromXml must build the very class asked for, compared by descriptor address.
  EXPECT_EQ(&back->Desc(), &d);
  EXPECT_TRUE(::orvex::soap::Equal(*r, *back) || !filled) << xml.substr(0, 600);
  EXPECT_EQ(::orvex::soap::ToXml(*back), xml);
  return xml;
}


// Records, in order, the records the runtime releases while it lives.
class ObserveReleases {
public:
  std::vector<const ::orvex::soap::TRemotable*> released;
  ObserveReleases() {
    // Set before the observer is installed and cleared after it is removed, so a callback finds a
    // valid object. Pointer and observer are shared, so only one instance may be alive at a time.
    current_ = this;
    ::orvex::soap::SetReleaseObserver(&Observe);
  }
  ~ObserveReleases() {
    ::orvex::soap::SetReleaseObserver(nullptr);
    current_ = nullptr;
  }
  ObserveReleases(const ObserveReleases&) = delete;
  ObserveReleases& operator=(const ObserveReleases&) = delete;

private:
  static void Observe(const ::orvex::soap::TRemotable& r) {
    // Keeps the address only: the record is being released, so compare these pointers and do not
    // dereference them later.
    if (current_) current_->released.push_back(&r);
  }
  static inline ObserveReleases* current_ = nullptr;
};

}  // namespace orvex::testing
