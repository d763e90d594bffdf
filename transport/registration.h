#pragma once
// Registration of one transport-platform binding from its generated tables:
// the port type first, then every array, enumeration and class, in the
// tables' order, through the runtime's two registries.
#include <cstddef>
#include <string>

#include "platform/soap/descriptor.h"

namespace orvex::transport {

// Namespace of a namespace path, as the platform's WCF toolchain forms it.
std::string NamespaceOf(const std::string& path);
// Namespace of the four port types.
std::string PortTypeNamespace();

struct ParamRow {
  const char* method;
  const char* param;
  int xmlOptions;
  const char* nsPath;    // "" when no namespace is registered
  const char* itemName;  // arrays only
};

struct InfoRow {
  const soap::ArrayDesc* array;  // one of array / enumeration
  const soap::EnumDesc* enumeration;
  const char* path;
  const char* name;
  const char* extName;
};

// A class registration, or (cls with element set) an array item name.
struct ClassRow {
  const soap::ClassDesc* cls;
  const char* path;
  const char* name;
  const char* extName;
  const char* element;
  const char* itemName;
};

struct BindingTables {
  const soap::PortTypeDesc* port;
  const char* encoding;
  const ParamRow* params;
  size_t paramCount;
  const InfoRow* infos;
  size_t infoCount;
  const ClassRow* classes;
  size_t classCount;
};

void RegisterBinding(const BindingTables& t);

}  // namespace orvex::transport
