/*
 * Replays a table of registration rows into the interface and type registries, in table order. The
 * kind of a row decides what its untyped subject points to and what its text columns mean, so a
 * row whose kind and subject disagree would be read as the wrong type.
 */
#include "platform/soap/registration_table.h"

#include <string>

#include "platform/soap/registry.h"

namespace orvex::soap {

void RunRegistrations(const RegistrationRow* rows, size_t count) {
  auto& inv = InvRegistry();
  auto& rem = RemClassRegistry();
  // A column left null becomes an empty string; building a std::string from a null pointer is
  // undefined.
  auto s = [](const char* p) { return std::string(p ? p : ""); };
  for (size_t i = 0; i < count; ++i) {
    const RegistrationRow& r = rows[i];
    // Holds a port type just for the five interface, method and parameter kinds; the other cases
    // cast the subject anew.
    auto port = static_cast<const PortTypeDesc*>(r.subject);
    switch (r.what) {
      case Registration::Interface: inv.RegisterInterface(port, s(r.a), s(r.b), "", ""); break;
      case Registration::DefaultSOAPAction: inv.RegisterDefaultSOAPAction(port, s(r.a)); break;
      case Registration::DocumentOption: inv.RegisterInvokeOptions(port, ioDocument); break;
      case Registration::MethodInfo: inv.RegisterMethodInfo(port, s(r.a), s(r.b), s(r.c), r.flags); break;
      case Registration::ParamInfo: inv.RegisterParamInfo(port, s(r.a), s(r.b), s(r.c), s(r.d), r.flags); break;
      case Registration::Class:
        rem.RegisterXSClass(static_cast<const ClassDesc*>(r.subject), s(r.a), s(r.b), s(r.c));
        break;
      case Registration::Array: rem.RegisterXSInfo(static_cast<const ArrayDesc*>(r.subject), s(r.a), s(r.b), s(r.c)); break;
      case Registration::Enum: rem.RegisterXSInfo(static_cast<const EnumDesc*>(r.subject), s(r.a), s(r.b), s(r.c)); break;
      case Registration::Text: rem.RegisterXSInfo(static_cast<const TextDesc*>(r.subject), s(r.a), s(r.b), s(r.c)); break;
      case Registration::ExternalPropName:
        rem.RegisterExternalPropName(static_cast<const ClassDesc*>(r.subject), s(r.a), s(r.b));
        break;
    }
  }
}

}  // namespace orvex::soap
