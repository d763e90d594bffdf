// The load routine registers the postal-code binding once, before every
// other SOAP binding; the unload leaves it ready for a first load again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "approvals/cep/ws_cep_contracts.h"
#include "exports/library.h"
#include "platform/soap/registry.h"

namespace orvex {
namespace {

TEST(CepCarga, ThePostalBindingRegistersFirstAtLoad) {
  LibraryLoad();
  EXPECT_EQ(WS_CEP::WS_CEPLoadCounter(), -1);
  ASSERT_NE(soap::InvRegistry().Find(&WS_CEP::kPort_IKVQXCep), nullptr);
  // The first types a binding registered (the runtime's own come before).
  std::vector<std::string> first;
  for (const auto& e : soap::RemClassRegistry().Entries())
    if (e->form != soap::TypeEntry::Form::Builtin && first.size() < 3) first.push_back(e->uri + " " + e->name);
  ASSERT_EQ(first.size(), 3u);
  EXPECT_EQ(first[0], "urn:ActionWebService CepStruct");
  EXPECT_EQ(first[1], "urn:ActionWebService CepStructArray");
  EXPECT_NE(first[2].rfind("urn:ActionWebService", 0), 0u);
  LibExit();
  LibraryUnload(false);
  EXPECT_EQ(WS_CEP::WS_CEPLoadCounter(), 0);
  EXPECT_EQ(soap::InvRegistry().Find(&WS_CEP::kPort_IKVQXCep), nullptr);
}

}  // namespace
}  // namespace orvex
