// The risk-management contracts: every class of both modules round-trips,
// and what a record owns goes with it, in the Parts' order.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "platform/soap/registry.h"
#include "platform/soap/serializer.h"
#include "tests/integrations/soap/ismp_kit.h"
#include "tests/support/soap_filler.h"

namespace orvex::integrations {
namespace {

using namespace ismpkit;
using soap::TRemotable;
namespace P = ApisulLogProd;

// Checks the contract classes of two modules from three sides: round trips through the serializer,
// the order and origin of the members in their descriptors, and the order in which an object tree
// is released. The first two walk the descriptor tables. The release tests build a tree, note the
// expected addresses while the objects are alive, and then start an observer and destroy the root.
class IsmpContratos : public ::testing::Test {
protected:
  static void SetUpTestSuite() { RegisterBoth(); }
};

TEST_F(IsmpContratos, EveryClassOfBothModulesRoundTrips) {
  // The registry is filtered by these namespaces and by the Class form, so entries of other kinds
  // do not reach the cast to ClassDesc below.
  const std::set<std::string> ours{kModelo, kPreSMP, kChamada, kFiltro, kRetornoBase, kRetorno, kRetornoNegocio};
  size_t count = 0;
  for (auto& e : soap::RemClassRegistry().Entries()) {
    if (e->form != soap::TypeEntry::Form::Class || !ours.count(e->uri)) continue;
    ++count;
    SCOPED_TRACE(e->name);
    // Each class goes through twice, once with nothing set and once filled, since absent members
    // take another path than present ones.
    for (bool filled : {false, true}) orvex::testing::ExpectRoundTrip(*static_cast<const soap::ClassDesc*>(e->desc), filled);
  }
  // Without this total, a filter that matched nothing would pass silently. It expects 88 classes
  // from each of the two modules.
  EXPECT_EQ(count, 2u * 88u);
}

TEST_F(IsmpContratos, DerivedContractsListTheirBasesMembersFirst) {
  // (type class, members in wire order, how many of them inherited)
  struct Case {
    const soap::ClassDesc* d;
    std::vector<std::string> names;
    size_t inherited;
  } cases[] = {
      {&P::kDesc_RetornoInserePontoSMP2, {"MensagensErro", "TransacaoOk", "MensagensAviso", "MensagensSucesso"}, 4},
      {&P::kDesc_RetornoBuscaSMP2, {"MensagensErro", "TransacaoOk", "SMP"}, 2},
      {&P::kDesc_RetornoInserePreSMP2,
       {"MensagensErro", "TransacaoOk", "MensagensAviso", "MensagensSucesso", "AnoSMP", "NumeroSMP"}, 4},
      {&P::kDesc_BaseModeloIntegracao2, {}, 0},
      {&P::kDesc_RastreadorModeloIntegracao2,
       {"EmitenteCNPJ", "EquipamentoMovel", "IdFabricante", "IdRastreador", "IdTipoComunicacao", "Numero"}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.d->name);
    std::vector<std::string> names;
    size_t inherited = 0;
    for (uint16_t k = 0; k < c.d->count; ++k) {
      names.push_back(c.d->fields[k].name);
      // A null declaredBy marks a member of the class's own, and the comparison adds 1 for an
      // inherited one. RetornoBuscaSMP2 has three members of which SMP is its own, so the sum is
      // 2.
      inherited += c.d->fields[k].declaredBy != nullptr;
    }
    EXPECT_EQ(names, c.names);
    EXPECT_EQ(inherited, c.inherited);
  }
  // A reprogrammed stop: the 23 members of a stop, then StatusPonto.
  const soap::ClassDesc& r = P::kDesc_SMPPontoReprogramacaoModeloIntegracao2;
  // Fatal on purpose: the lines below index the fields up to 23 and would read past a shorter
  // table.
  ASSERT_EQ(r.count, 24);
  for (uint16_t k = 0; k < 23; ++k) {
    EXPECT_STREQ(r.fields[k].name, P::kDesc_SMPPontoModeloIntegracao2.fields[k].name);
    // The origin is compared by address, so it has to be the stop's own descriptor and not merely
    // one with equal contents.
    EXPECT_EQ(r.fields[k].declaredBy, &P::kDesc_SMPPontoModeloIntegracao2);
  }
  EXPECT_STREQ(r.fields[23].name, "StatusPonto");
  EXPECT_EQ(r.fields[23].declaredBy, nullptr);
}

// Owned records go before their owner: a stop's cargo, coordinate and document precede the stop,
// and a vehicle's tracker the vehicle. MensagensErro comes first on the wire but is released after
// the trip record.
TEST_F(IsmpContratos, RetornoBuscaSMPReleasesTheTripRecordThenTheErrors) {
  auto answer = std::make_unique<P::RetornoBuscaSMP2>();
  auto smp = std::make_unique<P::SMPModeloIntegracao2>();
  std::vector<const TRemotable*> expected;
  P::ArrayOfMotoristaModeloIntegracao motoristas;
  auto* motorista = motoristas.Add();
  motorista->SetDataInclusao(std::make_unique<soap::TXSDateTime>("2026-12-01T08:00:00"));
  // The pointer from Add is noted before the list is moved away, and the comparison relies on the
  // item keeping its address through that move.
  expected.push_back(motorista);
  smp->SetMotoristas(std::move(motoristas));
  P::ArrayOfSMPPontoModeloIntegracao pontos;
  auto* ponto = pontos.Add();
  P::ArrayOfSMPPontoCargaModeloIntegracao cargas;
  auto* carga = cargas.Add();
  carga->SetValorCarga(std::make_unique<soap::TXSDecimal>("1500.25"));
  ponto->SetCargas(std::move(cargas));
  P::ArrayOfCoordenada coordenadas;
  auto* coordenada = coordenadas.Add();
  ponto->SetCoordenadas(std::move(coordenadas));
  P::ArrayOfSMPPontoDocumentoSMPModeloIntegracao documentos;
  auto* documento = documentos.Add();
  ponto->SetDocumentos(std::move(documentos));
  ponto->SetJanelaInicial(std::make_unique<soap::TXSDateTime>("2026-12-02T06:00:00"));
  expected.insert(expected.end(), {carga, coordenada, documento, ponto});
  smp->SetPontos(std::move(pontos));
  P::ArrayOfRastreadorModeloIntegracao rastreadores;
  expected.push_back(rastreadores.Add());
  smp->SetRastreadores(std::move(rastreadores));
  P::ArrayOfVeiculoModeloIntegracao veiculos;
  auto* veiculo = veiculos.Add();
  P::ArrayOfRastreadorModeloIntegracao doVeiculo;
  expected.push_back(doVeiculo.Add());
  veiculo->SetRastreadores(std::move(doVeiculo));
  expected.push_back(veiculo);
  smp->SetVeiculos(std::move(veiculos));
  smp->SetDataInicioViagem(std::make_unique<soap::TXSDateTime>("2026-12-02T05:00:00"));
  // The address must be read before the move on the next line, which leaves smp null.
  expected.push_back(smp.get());
  answer->SetSMP(std::move(smp));
  P::ArrayOfRetornoMensagem erros;
  expected.push_back(erros.Add());
  expected.push_back(erros.Add());
  answer->SetMensagensErro(std::move(erros));
  expected.push_back(answer.get());

  // Started only after the tree is complete, so releases during the building are not counted. The
  // dates and the decimal set above are not in the expected list.
  orvex::testing::ObserveReleases seen;
  answer.reset();
  // By now the objects are gone; the pointers are compared as addresses and not followed.
  EXPECT_EQ(seen.released, expected);
}

TEST_F(IsmpContratos, AnAnswerWithMessagesReleasesWarningsSuccessesThenErrors) {
  auto answer = std::make_unique<ApisulLog::RetornoInserePontoSMP>();  // an element class, the other module
  std::vector<const TRemotable*> expected;
  ApisulLog::ArrayOfRetornoMensagem erros, avisos, sucessos;
  const TRemotable* erro = erros.Add();
  expected.push_back(avisos.Add());
  expected.push_back(sucessos.Add());
  expected.push_back(erro);
  expected.push_back(answer.get());
  // The setters run in the order errors, successes, warnings, which is not the expected order, so
  // a release that followed the order of setting would fail.
  answer->SetMensagensErro(std::move(erros));
  answer->SetMensagensSucesso(std::move(sucessos));
  answer->SetMensagensAviso(std::move(avisos));
  orvex::testing::ObserveReleases seen;
  answer.reset();
  EXPECT_EQ(seen.released, expected);
}

TEST_F(IsmpContratos, DocumentsNestedAnyDeepAreReleasedInnermostFirst) {
  auto top = std::make_unique<P::SMPPontoDocumentoSMPModeloIntegracao2>();
  std::vector<const TRemotable*> expected;
  P::SMPPontoDocumentoSMPModeloIntegracao2* at = top.get();
  std::vector<P::SMPPontoDocumentoSMPModeloIntegracao2*> chain{at};
  // Five rounds give six documents with the top one. Each list is moved into its parent before the
  // next round works through the pointer to its item.
  for (int depth = 0; depth < 5; ++depth) {
    P::ArrayOfSMPPontoDocumentoSMPModeloIntegracao list;
    auto* next = list.Add();
    at->SetListDocumentoSMP(std::move(list));
    at = next;
    chain.push_back(at);
  }
  // The chain was collected from the top down, so reading it backwards gives the innermost
  // document first.
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) expected.push_back(*it);
  orvex::testing::ObserveReleases seen;
  top.reset();
  EXPECT_EQ(seen.released, expected);
}

}  // namespace
}  // namespace orvex::integrations
