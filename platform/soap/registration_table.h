#pragma once
// A binding's registrations as one table, run in its order: each row is one
// call of the interface or type registry, with the values the binding
// declares and nothing else. The contract generator writes these tables for
// bindings whose registrations are declared call by call.
#include <cstddef>

#include "platform/soap/descriptor.h"

namespace orvex::soap {

enum class Registration : unsigned char {
  Interface,          // port; a: namespace, b: encoding
  DefaultSOAPAction,  // port; a: action pattern
  DocumentOption,     // port: RegisterInvokeOptions(ioDocument)
  MethodInfo,         // port; a: operation, b: external name, c: settings, flags
  ParamInfo,          // port; a: operation, b: parameter, c: external name, d: settings, flags
  Class,              // cls; a: namespace, b: registry name, c: external name
  Array,              // array; a, b, c as for Class
  Enum,               // enumeration; a, b, c as for Class
  Text,               // text type; a, b, c as for Class
  ExternalPropName,   // cls; a: member, b: settings
};

struct RegistrationRow {
  Registration what;
  const void* subject;  // PortTypeDesc*, ClassDesc*, ArrayDesc*, EnumDesc* or TextDesc*, by what
  const char* a;
  const char* b;
  const char* c;
  const char* d;
  int flags;
};

void RunRegistrations(const RegistrationRow* rows, size_t count);

}  // namespace orvex::soap
