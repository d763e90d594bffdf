/*
 * Writes values straight into a record's memory: each field's address is the record's address plus
 * the descriptor's offset, cast to the type that its kind implies. Fill handles one record and
 * hands array fields to FillArray; both call Fill again for nested records with the depth raised
 * by one. They share the counter n_, so numbering runs on through children and through further
 * Fill calls on the same Filler.
 */
#pragma once
// Test help for the transport bindings' round trips: fills every element of a
// generated record, walking its description, with a value that differs per
// element (texts that need escaping, extreme numbers, both date-time forms,
// nested records to depth 2, arrays with a nil item).
#include <memory>
#include <string>
#include <vector>

#include "platform/base/variant.h"
#include "platform/soap/descriptor.h"
#include "platform/soap/types.h"

namespace orvex::transport::testing {

using soap::ClassDesc;
using soap::Kind;
using soap::TRemotable;

// Fills every element of a record with a value that differs per element.
class Filler {
public:
  void Fill(TRemotable& r, int depth) {
    const ClassDesc& d = r.Desc().TypeClass();
    for (uint16_t k = 0; k < d.count; ++k) {
      const soap::FieldDesc& f = d.fields[k];
      char* p = reinterpret_cast<char*>(&r) + f.offset;
      // A negative flagOffset means the field has no presence flag. The flag is set before the
      // depth check, so a record field at the limit is marked present without a new child.
      if (f.flagOffset >= 0) *reinterpret_cast<bool*>(reinterpret_cast<char*>(&r) + f.flagOffset) = true;
      ++n_;
      switch (f.kind) {
        case Kind::String: *reinterpret_cast<std::string*>(p) = "v" + std::to_string(n_) + " <&> \"ç\"\r\n"; break;
        // The counter is at least 1 here: 1 gives -1, 2 gives 2147483645, so neither branch
        // overflows.
        case Kind::Int: *reinterpret_cast<int32_t*>(p) = n_ % 2 ? -n_ : 2147483647 - n_; break;
        case Kind::Long: *reinterpret_cast<int64_t*>(p) = 9000000000LL + n_; break;
        case Kind::Boolean: *reinterpret_cast<bool*>(p) = n_ % 2; break;
        case Kind::Double: *reinterpret_cast<double*>(p) = 0.1 * n_ + 1e-300; break;
        case Kind::Decimal:
          reinterpret_cast<std::unique_ptr<soap::TXSDecimal>*>(p)->reset(
              new soap::TXSDecimal("-12345678901234567890." + std::to_string(n_) + "00"));
          break;
        case Kind::DateTime:
          reinterpret_cast<std::unique_ptr<soap::TXSDateTime>*>(p)->reset(
              new soap::TXSDateTime(n_ % 2 ? "2024-02-29T13:45:07.1234567-03:00" : "1999-12-31T23:59:59Z"));
          break;
        case Kind::Variant:
          *reinterpret_cast<Variant*>(p) = n_ % 2 ? Variant(n_) : Variant(std::string("texto"));
          break;
        case Kind::Enum: {
          // The modulo keeps the ordinal below count, which must not be zero: counter 7 with 5
          // values gives 2.
          auto* e = static_cast<const soap::EnumDesc*>(f.type);
          *reinterpret_cast<int32_t*>(p) = static_cast<int32_t>(n_ % e->count);
          break;
        }
        case Kind::Record:
          // Stops the recursion for record types that contain themselves; the caller's record is
          // depth 0.
          if (depth < 2) {
            auto* cd = static_cast<const ClassDesc*>(f.type);
            TRemotable* child = cd->create();
            Fill(*child, depth + 1);
            reinterpret_cast<soap::OwnedBase*>(p)->reset(child);
          }
          break;
        case Kind::Array: FillArray(*static_cast<const soap::ArrayDesc*>(f.type), p, depth); break;
        default: break;
      }
    }
  }

private:
  void FillArray(const soap::ArrayDesc& a, char* p, int depth) {
    switch (a.item) {
      case Kind::Record: {
        auto& arr = *reinterpret_cast<soap::ObjArrayBase*>(p);
        // At the limit the array keeps its contents, without even the nil item.
        if (depth >= 2) return;
        for (int i = 0; i < 2; ++i) {
          TRemotable* item = static_cast<const ClassDesc*>(a.itemType)->create();
          Fill(*item, depth + 1);
          arr.items.emplace_back(item);
        }
        arr.items.emplace_back();  // a nil item
        break;
      }
      case Kind::Enum: {
        auto* e = static_cast<const soap::EnumDesc*>(a.itemType);
        // With 3 values this yields ordinals 2 and 0.
        reinterpret_cast<soap::EnumArrayBase*>(p)->items = {5 % e->count, 0};
        break;
      }
      case Kind::Int: *reinterpret_cast<std::vector<int32_t>*>(p) = {1, -2, n_}; break;
      case Kind::String: *reinterpret_cast<std::vector<std::string>*>(p) = {"a", "", "c&"}; break;
      case Kind::Variant: *reinterpret_cast<std::vector<Variant>*>(p) = {Variant(true), Variant::Null()}; break;
      default: break;
    }
  }
  int n_ = 0;
};

}  // namespace orvex::transport::testing
