// What each risk-management module registers, alone and beside the other:
// 174 calls each, both port types ISMP, four classes under each contract's
// namespace and XML name, resolved to ApisulLogProd's type class.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/soap/registry.h"
#include "tests/integrations/soap/ismp_kit.h"
#include "tests/integrations/soap/registry_counts.h"

namespace orvex::integrations {
namespace {

using namespace ismpkit;
using testkit::Counts;
using testkit::Now;
using soap::TypeEntry;

// Runs two modules' registration routines against emptied registries and compares what the
// registries then hold with hand-written tables. A table of function pointers lets one loop drive
// both modules alone, checking call counts and then each operation's stored information by
// position. The second test records the addresses of one module's descriptions, registers both
// modules and uses those addresses to tell whose entry answers a lookup. The registries and the
// load counters outlive a single test, so each test resets the ones it depends on first.
struct Module {
  const char* name;
  void (*reg)();
  void (*fin)();
  int (*counter)();
  const soap::PortTypeDesc* port;
};

const Module kBoth[] = {
    {"ApisulLogProd", ApisulLogProd::RegisterApisulLogProd, ApisulLogProd::FinalizeApisulLogProd,
     ApisulLogProd::ApisulLogProdLoadCounter, &ApisulLogProd::kPort_ISMP},
    {"ApisulLog", ApisulLog::RegisterApisulLog, ApisulLog::FinalizeApisulLog, ApisulLog::ApisulLogLoadCounter,
     &ApisulLog::kPort_ISMP},
};

// An operation's registered information: its one contract or array
// parameter (none for BuscaListaSMP) and the answer's namespace.
struct OpCase {
  const char* op;
  const char* param;
  // itemName is filled only for an array parameter, here InserePontoSMP's list; the other rows
  // expect an empty string.
  std::string paramNs, itemName, resultNs;
};

// Rows stand in registration order, because the test compares row i with methods[i]. The eleven
// rows with a parameter plus twelve results give the 23 parameter registrations counted below.
const OpCase kOps[] = {
    {"InsereSMP", "smp", kModelo, "", kRetorno},
    {"BuscaSMP", "buscaSMPModeloIntegracao", kChamada, "", kRetorno},
    {"BuscaListaSMP", nullptr, "", "", kRetorno},
    {"CancelaSMP", "cancelaSMPModeloIntegracao", kChamada, "", kRetorno},
    {"InserePontoSMP", "listPontoSMP", kModelo, "SMPPontoModeloIntegracao", kRetorno},
    {"FinalizaSMP", "finalizaSMPModeloIntegracao", kChamada, "", kRetorno},
    {"BuscaTiposCarga", "buscaTiposCargaModeloIntegracao", kChamada, "", kRetorno},
    {"BuscaTipoCarga", "buscaTipoCargaModeloIntegracao", kChamada, "", kRetorno},
    {"BuscaSMPPlanoViagem", "buscaSMPPlanoViagem", kChamada, "", kRetorno},
    {"AtualizaPreSMPCarregamento", "preSMPModeloIntegracao", kModelo, "", kRetorno},
    {"ReprogramaSMP", "reprogramacaoModeloIntegracao", kModelo, "", kRetorno},
    {"InserePreSMP", "preSMP", kPreSMP, "", kRetornoNegocio},
};

TEST(IsmpRegistro, EachModuleMakesItsOneHundredSeventyFourCallsOnce) {
  for (const Module& m : kBoth) {
    SCOPED_TRACE(m.name);
    // Clearing the registries leaves the load counters alone, so both steps are needed: with a
    // counter still below zero the next registration would add nothing. The counter is unwound in
    // a loop because a module may have been loaded more than once, as this test itself does.
    soap::InvRegistry().Clear();
    soap::RemClassRegistry().Clear();
    while (m.counter() < 0) m.fin();
    m.reg();
    // 12 operations, 23 parameters and results, 88 classes, 19 arrays, 29
    // item names; with the port type's three calls checked below, 174.
    const Counts counts{12, 23, 88, 19, 29};
    // The five counts sum to 171, and the port type's three calls make 174. The 88 classes are 44
    // XML names, each with a type class and an element class.
    EXPECT_EQ(Now(), counts);
    const soap::InterfaceInfo* info = soap::InvRegistry().Find(m.port);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->ns, kTempuri);
    EXPECT_EQ(info->encoding, "utf-8");
    EXPECT_EQ(info->defaultSOAPAction, kTempuri + "ISMP/%operationName%");
    EXPECT_TRUE(info->document);
    // Stops the test on a different size, since the loop below indexes methods by row.
    ASSERT_EQ(info->methods.size(), std::size(kOps));
    for (size_t i = 0; i < std::size(kOps); ++i) {
      const OpCase& c = kOps[i];
      const soap::MethodInfo& mi = info->methods[i];
      SCOPED_TRACE(c.op);
      EXPECT_EQ(mi.internalName, c.op);
      EXPECT_EQ(mi.externalName, "");
      EXPECT_EQ(mi.returnName, std::string(c.op) + "Result");
      EXPECT_EQ(mi.xmlOptions, soap::kOptional | soap::kNillable);
      // token and idSMP register nothing; the result's information comes last.
      ASSERT_EQ(mi.params.size(), c.param ? 2u : 1u);
      // For BuscaListaSMP params[0] is already the result, so the parameter checks must be skipped
      // there.
      if (c.param) {
        EXPECT_EQ(mi.params[0].internalName, c.param);
        EXPECT_EQ(mi.params[0].ns, c.paramNs);
        EXPECT_EQ(mi.params[0].arrayItemName, c.itemName);
        EXPECT_EQ(mi.params[0].xmlOptions, soap::kNillable);
      }
      // Taken from the back so that it holds with one entry or two: BuscaSMP has its parameter and
      // then BuscaSMPResult, BuscaListaSMP only BuscaListaSMPResult.
      EXPECT_EQ(mi.params.back().internalName, std::string(c.op) + "Result");
      EXPECT_EQ(mi.params.back().ns, c.resultNs);
      EXPECT_EQ(mi.params.back().xmlOptions, soap::kNillable);
    }
    m.reg();  // loading twice registers nothing more
    EXPECT_EQ(Now(), counts);
  }
}

TEST(IsmpRegistro, BothModulesRegisterAndProdsTypeClassesAnswer) {
  // The descriptions ApisulLogProd registers, alone.
  soap::InvRegistry().Clear();
  // Only ApisulLogProd's counter is unwound here, as only that module is registered for the
  // snapshot; RegisterBoth later unwinds both.
  soap::RemClassRegistry().Clear();
  while (ApisulLogProd::ApisulLogProdLoadCounter() < 0) ApisulLogProd::FinalizeApisulLogProd();
  ApisulLogProd::RegisterApisulLogProd();
  // Holds addresses of the module's own descriptions, not registry entries, so the set stays
  // usable after RegisterBoth clears the registry.
  std::set<const void*> prod;
  for (auto& e : soap::RemClassRegistry().Entries())
    if (e->desc) prod.insert(e->desc);
  RegisterBoth();

  auto& inv = soap::InvRegistry();
  ASSERT_NE(inv.Find(&ApisulLogProd::kPort_ISMP), nullptr);
  ASSERT_NE(inv.Find(&ApisulLog::kPort_ISMP), nullptr);
  // The two port types share name and GUID and differ only by address, so a lookup by pointer
  // tells them apart while a lookup by name gives the one registered first.
  EXPECT_NE(&ApisulLogProd::kPort_ISMP, &ApisulLog::kPort_ISMP);
  EXPECT_STREQ(ApisulLog::kPort_ISMP.name, "ISMP");
  EXPECT_STREQ(ApisulLogProd::kPort_ISMP.guid, "{5B2B023F-CFF0-626F-907F-6461A5C8AB92}");
  EXPECT_STREQ(ApisulLog::kPort_ISMP.guid, ApisulLogProd::kPort_ISMP.guid);
  EXPECT_EQ(inv.FindByName("ISMP")->info, &ApisulLogProd::kPort_ISMP);

  // Every (namespace, XML name): four classes (a type and an element class
  // of each module) or two arrays; the first, Prod's type class, answers.
  const std::set<std::string> ours{kModelo, kPreSMP, kChamada, kFiltro, kRetornoBase, kRetorno, kRetornoNegocio};
  // Entries are visited in registration order, so the first element of each vector is the earliest
  // registration for that pair. The raw pointers stay owned by the registry and must not be used
  // after it is cleared.
  std::map<std::pair<std::string, std::string>, std::vector<const TypeEntry*>> pairs;
  for (auto& e : soap::RemClassRegistry().Entries())
    if (ours.count(e->uri)) pairs[{e->uri, e->xmlName}].push_back(e.get());
  // 44 class names and 19 array names make 63 pairs. Behind them stand 44 * 4 + 19 * 2 = 214
  // entries, twice one module's 88 classes and 19 arrays.
  ASSERT_EQ(pairs.size(), 44u + 19u);
  size_t classes = 0;
  for (auto& [key, entries] : pairs) {
    SCOPED_TRACE(key.first + " " + key.second);
    const TypeEntry* found = soap::RemClassRegistry().Find(key.first, key.second);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found, entries[0]);
    EXPECT_TRUE(prod.count(found->desc));
    if (found->form == TypeEntry::Form::Class) {
      ++classes;
      ASSERT_EQ(entries.size(), 4u);
      // The cast is valid only in this branch, where the form says that desc points to a class
      // description.
      EXPECT_EQ(static_cast<const soap::ClassDesc*>(found->desc)->base, nullptr);  // a type class
      EXPECT_EQ(found->name, key.second + "2");
      size_t fromProd = 0;
      // count on a set gives 0 or 1, so the sum is the number of this pair's entries that came
      // from ApisulLogProd; two of four leaves two for ApisulLog.
      for (auto* e : entries) fromProd += prod.count(e->desc);
      EXPECT_EQ(fromProd, 2u);
    } else {
      EXPECT_EQ(found->form, TypeEntry::Form::Array);
      EXPECT_EQ(entries.size(), 2u);
      EXPECT_EQ(found->name, key.second);
    }
  }
  EXPECT_EQ(classes, 44u);
  EXPECT_EQ(soap::RemClassRegistry().Find(kModelo, "SMPModeloIntegracao")->desc,
            &ApisulLogProd::kDesc_SMPModeloIntegracao2);
  EXPECT_EQ(soap::RemClassRegistry().Find(kRetornoNegocio, "RetornoInserePreSMP")->desc,
            &ApisulLogProd::kDesc_RetornoInserePreSMP2);
  // Both modules' item names, on their own type classes.
  EXPECT_EQ(soap::RemClassRegistry().ArrayItemName(&ApisulLog::kDesc_SMPModeloIntegracao2, "Pontos"),
            "SMPPontoModeloIntegracao");
  // Item names are looked up by class description rather than by wire name, so each module's
  // registrations stay reachable even though Prod answers for the shared names.
  EXPECT_EQ(soap::RemClassRegistry().ArrayItemName(&ApisulLogProd::kDesc_RetornoModelo2, "MensagensErro"),
            "RetornoMensagem");
}

}  // namespace
}  // namespace orvex::integrations
