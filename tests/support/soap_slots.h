#pragma once
// Storage for any result or out parameter of a SOAP operation, for the
// programs that call every operation of a binding.
#include <cstdint>
#include <string>

#include "platform/base/variant.h"
#include "platform/soap/serializer.h"

namespace orvex::testing {

struct SoapSlots {
  ::orvex::soap::Owned<::orvex::soap::TRemotable> record;
  std::string text;
  uint8_t byte = 0;
  ::orvex::Variant variant;
  int32_t number = 0;
  ::orvex::soap::ObjArrayBase records;
  void* For(::orvex::soap::Kind k) {
    switch (k) {
      case ::orvex::soap::Kind::Record: return &record;
      case ::orvex::soap::Kind::String: return &text;
      case ::orvex::soap::Kind::UByte: return &byte;
      case ::orvex::soap::Kind::Variant: return &variant;
      case ::orvex::soap::Kind::Int: return &number;
      default: return &records;  // the array results are arrays of records
    }
  }
};

}  // namespace orvex::testing
