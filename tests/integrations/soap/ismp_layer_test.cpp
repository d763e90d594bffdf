// Base contracts in the SOAP runtime, on a small chain of the tests' own in
// three namespaces: the base's elements come first, each qualified by the
// contract that declares it and keeping the item name registered there; a
// derived record releases its own members before its base's.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/soap/registry.h"
#include "platform/soap/serializer.h"
#include "tests/soap/ismpcamadas_contracts.h"
#include "tests/support/soap_filler.h"

namespace orvex::testing {
namespace {

namespace C = IsmpCamadas;
const std::string kXsi = "http://www.w3.org/2001/XMLSchema-instance";

class IsmpCamadasTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    soap::InvRegistry().Clear();
    soap::RemClassRegistry().Clear();
    while (C::IsmpCamadasLoadCounter() < 0) C::FinalizeIsmpCamadas();
    C::RegisterIsmpCamadas();
  }
};

// Every member of the chain set: two base members, the middle's nil date,
// two of the record's own.
std::unique_ptr<C::Fim> Sample() {
  auto f = std::make_unique<C::Fim>();
  C::ArrayOfItem linhas;
  linhas.Add()->SetValor(7);
  f->SetLinhas(std::move(linhas));
  f->SetNome("n&m");
  f->SetQuando(nullptr);
  f->SetExtra(3);
  C::ArrayOfItem mais;
  mais.Add()->SetValor(9);
  f->SetMais(std::move(mais));
  return f;
}

const std::string kSampleXml =
    "<a:Fim xmlns:a=\"urn:camadas:fim\" xmlns:i=\"" + kXsi + "\">"
    "<b:Linhas xmlns:b=\"urn:camadas:base\"><b:Linha><b:Valor>7</b:Valor></b:Linha></b:Linhas>"
    "<b:Nome xmlns:b=\"urn:camadas:base\">n&amp;m</b:Nome>"
    "<b:Quando xmlns:b=\"urn:camadas:meio\" i:nil=\"true\"/>"
    "<a:Extra>3</a:Extra>"
    "<a:Mais xmlns:b=\"urn:camadas:base\"><b:Outra><b:Valor>9</b:Valor></b:Outra></a:Mais>"
    "</a:Fim>";

TEST_F(IsmpCamadasTest, BaseMembersComeFirstInTheirOwnNamespaces) {
  auto f = Sample();
  EXPECT_EQ(soap::ToXml(*f), kSampleXml);
  // The inherited array keeps the item name registered on the base; the
  // derived contract registers none of its own for it.
  EXPECT_EQ(soap::RemClassRegistry().ArrayItemName(&C::kDesc_Fim2, "Linhas"), "");
  EXPECT_EQ(soap::RemClassRegistry().ArrayItemName(&C::kDesc_Base2, "Linhas"), "Linha");
  // Only what is set is written: a record with one base member alone.
  C::Fim2 only;
  only.SetNome("x");
  EXPECT_EQ(soap::ToXml(only), "<a:Fim xmlns:a=\"urn:camadas:fim\" xmlns:i=\"" + kXsi +
                                   "\"><b:Nome xmlns:b=\"urn:camadas:base\">x</b:Nome></a:Fim>");
}

TEST_F(IsmpCamadasTest, BaseMembersAreReadInTheirOwnNamespaces) {
  auto back = soap::FromXmlAs<C::Fim>(kSampleXml, C::kDesc_Fim);
  EXPECT_TRUE(soap::Equal(*back, *Sample()));
  ASSERT_EQ(back->Linhas().size(), 1u);
  EXPECT_EQ(back->Linhas()[0]->Valor(), 7);
  EXPECT_TRUE(back->Quando_Specified());
  EXPECT_EQ(back->Quando(), nullptr);
  EXPECT_FALSE(back->Filho_Specified());
  // A base member qualified by the derived contract's namespace is not it.
  std::string wrong = kSampleXml;
  const std::string open = "<b:Nome xmlns:b=\"urn:camadas:base\">", close = "</b:Nome>";
  wrong.replace(wrong.find(open), open.size(), "<a:Nome>");
  wrong.replace(wrong.find(close), close.size(), "</a:Nome>");
  EXPECT_THROW(soap::FromXml(wrong, C::kDesc_Fim), soap::ESOAPError);
  // ... nor is a member of its own under the base's namespace, even when the
  // base member before it took that same declaration.
  const std::string shared = "<a:Fim xmlns:a=\"urn:camadas:fim\" xmlns:b=\"urn:camadas:base\">"
                             "<b:Nome>n</b:Nome><b:Extra>3</b:Extra></a:Fim>";
  EXPECT_THROW(soap::FromXml(shared, C::kDesc_Fim), soap::ESOAPError);
  for (const soap::ClassDesc* d : {&C::kDesc_Fim2, &C::kDesc_Fim, &C::kDesc_Meio2, &C::kDesc_Base2}) {
    SCOPED_TRACE(d->name);
    for (bool filled : {false, true}) ExpectRoundTrip(*d, filled);
  }
}

TEST_F(IsmpCamadasTest, ARecordReleasesItsOwnMembersThenEachBasesOuterLast) {
  auto f = Sample();
  const soap::TRemotable* mais = f->Mais()[0];
  const soap::TRemotable* linha = f->Linhas()[0];
  auto filho = std::make_unique<C::Item2>();
  const soap::TRemotable* child = filho.get();
  f->SetFilho(std::move(filho));
  const soap::TRemotable* self = f.get();
  ObserveReleases seen;
  f.reset();
  EXPECT_EQ(seen.released, (std::vector<const soap::TRemotable*>{mais, child, linha, self}));
}

}  // namespace
}  // namespace orvex::testing
