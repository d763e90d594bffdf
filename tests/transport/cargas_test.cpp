// The cargo binding: its registrations, round trips of every contract, wire
// forms written by hand, and one call over HTTP.
#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/soap/registry.h"
#include "platform/soap/serializer.h"
#include "platform/soap/wire.h"
#include "tests/support/http_server.h"
#include "tests/support/soap_filler.h"
#include "transport/cargas.h"
#include "transport/cargas_contracts.h"
#include "transport/registration.h"

namespace orvex::transport {
namespace {

using soap::ClassDesc;
using soap::Kind;
using soap::TRemotable;
using soap::TypeEntry;
namespace Carga = Dominio::ObjetosDeValor::WebService::Carga;

// kDc is only the common start of the data contract namespaces; tests append the rest, as in kDc +
// "DOZ.WebService".
const std::string kXsi = "http://www.w3.org/2001/XMLSchema-instance";
const std::string kDc = "http://schemas.datacontract.org/2004/07/";

class CargasTest : public ::testing::Test {
protected:
  // Runs once before the suite's first test. The registries it fills are shared by the tests,
  // which therefore see what an earlier one added or left behind.
  static void SetUpTestSuite() { RegisterCargas(); }
};

// Compares the registries' totals with a count made by walking the entries. The 89 arrays and 91
// enumerations add up to the 180 of InfoCount; classes are counted apart. The totals assume that
// nothing beyond the binding is registered yet: ResolutionByNamespaceAndNameIsFirstWins, further
// down, registers one class more.
TEST_F(CargasTest, RegistryHoldsWhatTheBindingCounts) {
  auto& inv = soap::InvRegistry();
  auto& rem = soap::RemClassRegistry();
  EXPECT_EQ(inv.MethodInfoCount(), 101u);
  EXPECT_EQ(inv.ParamInfoCount(), 187u);
  EXPECT_EQ(rem.ClassCount(), 468u);
  EXPECT_EQ(rem.InfoCount(), 180u);
  EXPECT_EQ(rem.ExternalPropNameCount(), 117u);
  size_t classes = 0, arrays = 0, enums = 0, numbered = 0;
  for (auto& e : rem.Entries()) {
    if (e->form == TypeEntry::Form::Class) {
      ++classes;
      auto* d = static_cast<const ClassDesc*>(e->desc);
      if (d->base && e->name != e->xmlName) ++numbered;
    }
    arrays += e->form == TypeEntry::Form::Array;
    enums += e->form == TypeEntry::Form::Enum;
  }
  EXPECT_EQ(classes, 468u);
  EXPECT_EQ(arrays, 89u);
  EXPECT_EQ(enums, 91u);
  EXPECT_EQ(numbered, 19u);

  // A second initialization registers nothing; finalization only undoes the guard.
  RegisterCargas();
  EXPECT_EQ(inv.MethodInfoCount(), 101u);
  EXPECT_EQ(rem.ClassCount(), 468u);
  // Each registration takes the counter down by one and each finalization brings it up by one: the
  // suite's setup and the call above give -2, and the two calls below return it to 0.
  EXPECT_EQ(CargasLoadCounter(), -2);
  FinalizeCargas();
  FinalizeCargas();
  EXPECT_EQ(CargasLoadCounter(), 0);
  // Still found after both finalizations: later tests rely on the entries staying.
  EXPECT_NE(rem.Find(kDc + "DOZ.WebService", "RetornoOfboolean"), nullptr);
}

TEST_F(CargasTest, PortTypeOperationsActionsAndParameters) {
  const soap::InterfaceInfo* info = soap::InvRegistry().Find(&kPort_ICargas);
  ASSERT_NE(info, nullptr);
  EXPECT_TRUE(info->document);
  EXPECT_EQ(info->encoding, "utf-8");
  ASSERT_EQ(info->methods.size(), 101u);
  EXPECT_EQ(info->methods.front().internalName, "GerarEncaixeRetira");
  EXPECT_EQ(info->methods.back().internalName, "AtualizarPrevisaoEntrega");
  EXPECT_EQ(info->SOAPAction("AdicionarCarga"), "http://tempuri.org/ICargas/AdicionarCarga");
  EXPECT_EQ(std::string(kPort_ICargas.guid), "{84AE44A1-D31A-3469-0250-07F89224BC94}");

  const soap::MethodInfo* av = info->Method("AverbarCarga");
  ASSERT_NE(av, nullptr);
  EXPECT_EQ(av->returnName, "AverbarCargaResult");
  EXPECT_EQ(av->xmlOptions, 5);
  std::vector<std::string> names;
  for (auto& p : av->params) names.push_back(p.internalName);
  // Only some parameters have an entry. AverbarCarga sends seven arguments (see
  // RequestEnvelopeOfAverbarCarga), but just three of them and the result are listed; looking up
  // one without an entry, such as novoValorMercadoria, gives null.
  EXPECT_EQ(names, (std::vector<std::string>{"numeroBooking", "numeroOrgemServico", "forma", "AverbarCargaResult"}));
  EXPECT_EQ(av->Param("numeroBooking")->xmlOptions, 4);
  EXPECT_EQ(av->Param("forma")->xmlOptions, 0);
  EXPECT_EQ(av->Param("forma")->ns, kDc + "Dominio.Enumeradores");
  EXPECT_EQ(av->Param("AverbarCargaResult")->ns, kDc + "DOZ.WebService");
  EXPECT_EQ(av->Param("novoValorMercadoria"), nullptr);

  // Entries belong to a method, not to a parameter name: faixaInicial has one under
  // AtualizarFaixaTemperatura and none under CriarFaixaTemperatura.
  EXPECT_EQ(info->Method("CriarFaixaTemperatura")->Param("faixaInicial"), nullptr);
  EXPECT_EQ(info->Method("AtualizarFaixaTemperatura")->Param("faixaInicial")->xmlOptions, 4);
  const soap::ParamInfo* vc = info->Method("VincularCargas")->Param("protocolos");
  EXPECT_EQ(vc->ns, kDc + "Dominio.ObjetosDeValor.WebService.Carga");
  EXPECT_EQ(vc->arrayItemName, "Protocolos");
  const soap::ParamInfo* ag = info->Method("AgruparCargas")->Param("ProtocoloCargas");
  EXPECT_EQ(ag->ns, soap::wire::kSerializationArraysNs);
  EXPECT_EQ(ag->arrayItemName, "int");
}

TEST_F(CargasTest, ResolutionByNamespaceAndNameIsFirstWins) {
  auto& rem = soap::RemClassRegistry();
  // The type class is registered before its element class and wins.
  const TypeEntry* p = rem.Find(kDc + "Dominio.ObjetosDeValor.WebService.Carga", "Protocolos");
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->desc, &Carga::kDesc_Protocolos4);
  const TypeEntry* d = rem.Find(kDc + "Dominio.ObjetosDeValor.Embarcador.Documentos", "Protocolos");
  ASSERT_NE(d, nullptr);
  EXPECT_NE(d->desc, p->desc);
  // One XML name, an enumeration in one namespace and a record in another.
  const TypeEntry* en = rem.Find(kDc + "Dominio.Enumeradores", "UnidadeMedida");
  const TypeEntry* cl = rem.Find(kDc + "Dominio.ObjetosDeValor.Embarcador.CTe", "UnidadeMedida");
  ASSERT_TRUE(en && cl);
  EXPECT_EQ(en->form, TypeEntry::Form::Enum);
  EXPECT_EQ(en->name, "UnidadeMedida2");
  EXPECT_EQ(cl->form, TypeEntry::Form::Class);
  // Protocolos exists in the two namespaces looked up above but not in this one: a lookup does not
  // fall back to the name alone.
  EXPECT_EQ(rem.Find(kDc + "Dominio.Enumeradores", "Protocolos"), nullptr);
  // A later registration of the same pair does not displace the first.
  static const ClassDesc other = {"Outro", nullptr, nullptr, 0, nullptr};
  // An entry holds the descriptor's address, as the comparison below shows, so this one is static
  // and outlives the test.
  rem.RegisterXSClass(&other, kDc + "Dominio.ObjetosDeValor.WebService.Carga", "Outro", "Protocolos");
  EXPECT_EQ(rem.Find(kDc + "Dominio.ObjetosDeValor.WebService.Carga", "Protocolos")->desc, &Carga::kDesc_Protocolos4);
}

// ---------------------------------------------------------------- round trips

TEST_F(CargasTest, EveryRecordRoundTrips) {
  // Each registered class goes through ExpectRoundTrip twice, new and filled, so a class added to
  // the binding is covered without a test of its own.
  size_t count = 0;
  for (auto& e : soap::RemClassRegistry().Entries()) {
    if (e->form != TypeEntry::Form::Class || e->uri.rfind(kDc, 0) != 0) continue;
    auto* d = static_cast<const ClassDesc*>(e->desc);
    // A descriptor without a factory cannot be instantiated; the one registered as Outro in
    // ResolutionByNamespaceAndNameIsFirstWins is of that kind.
    if (!d->create) continue;
    ++count;
    SCOPED_TRACE(e->name);
    for (bool filled : {false, true}) {
      std::string xml = orvex::testing::ExpectRoundTrip(*d, filled);
      if (!filled) {  // a new record writes none of its optional elements
        bool required = false;
        // An element without the kOptional bit is written even when nothing was set, so a bare
        // root element can be expected only of classes whose every element is optional.
        for (uint16_t k = 0; k < d->TypeClass().count; ++k) required |= !(d->TypeClass().fields[k].index & soap::kOptional);
        if (!required) {
          EXPECT_EQ(xml, "<a:" + e->xmlName + " xmlns:a=\"" + e->uri + "\" xmlns:i=\"" + kXsi + "\"></a:" + e->xmlName + ">");
        }
      }
    }
  }
  // Equal to the class count of the registry test: the filters above passed over no class of the
  // binding.
  EXPECT_EQ(count, 468u);
}

// ---------------------------------------------------------------- hand-written wire forms

std::string Root(const std::string& path, const std::string& name, const std::string& body) {
  // Builds a root element the way ToXml writes it, with prefix a for the contract's namespace and
  // i for nil attributes, so the result serves both as input for the reader and as the exact text
  // expected from the writer.
  std::string open = "<a:" + name + " xmlns:a=\"" + kDc + path + "\" xmlns:i=\"" + kXsi + "\">";
  return open + body + "</a:" + name + ">";
}

// After an element, one whose name begins the name of the element that
// followed it last time (which the reader tries first), and the reverse.
TEST_F(CargasTest, NameThatBeginsTheOneTriedFirst) {
  const std::string b = " xmlns:b=\"" + kDc + "Dominio.ObjetosDeValor.Embarcador.Pedido\"";
  // The first item teaches the reader that Codigo follows PalletFechado. The second sends
  // CodigoProduto there, which begins with Codigo, so a comparison of the expected length alone
  // would put P2 into Codigo; the third goes back from the longer name to the shorter.
  const std::string items[] = {
      "<b:PalletFechado>true</b:PalletFechado><b:Codigo>1</b:Codigo>",
      "<b:PalletFechado>false</b:PalletFechado><b:CodigoProduto>P2</b:CodigoProduto>",
      "<b:PalletFechado>true</b:PalletFechado><b:Codigo>3</b:Codigo>",
  };
  std::string body;
  for (auto& item : items) body += "<b:Produto>" + item + "</b:Produto>";
  auto r = soap::FromXmlAs<Carga::CargaIntegracao2>(
      Root("Dominio.ObjetosDeValor.WebService.Carga", "CargaIntegracao", "<a:Produtos" + b + ">" + body + "</a:Produtos>"),
      Carga::kDesc_CargaIntegracao2);
  ASSERT_EQ(r->Produtos().size(), 3u);
  const struct {
    int codigo;
    bool codigoSent;
    const char* produto;
  } want[] = {{1, true, ""}, {0, false, "P2"}, {3, true, ""}};
  // Each item sends exactly one of the two fields, so the other must keep its default and report
  // itself as not sent.
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(r->Produtos()[i]->Codigo(), want[i].codigo);
    EXPECT_EQ(r->Produtos()[i]->Codigo_Specified(), want[i].codigoSent);
    EXPECT_EQ(r->Produtos()[i]->CodigoProduto(), want[i].produto);
    EXPECT_EQ(r->Produtos()[i]->CodigoProduto_Specified(), !want[i].codigoSent);
  }
}

// Cargoes of several sizes read one after another on threads of their own
// (the memory of each read goes back to its thread for the next), their
// records released on other threads, and threads that end holding what
// they kept: the sanitizers of the test build watch the memory.
TEST_F(CargasTest, ReadsOnThreadsOfTheirOwnReleasedOnOthers) {
  namespace Ped = Dominio::ObjetosDeValor::Embarcador::Pedido;
  std::vector<std::string> xml;
  // Large and small cargoes alternate, so a thread goes from a big document to a small one and
  // back while it reuses memory.
  for (int n : {300, 3, 1200, 40}) {
    Carga::CargaIntegracao2 c;
    c.SetNumeroCarga("C" + std::to_string(n));
    Ped::ArrayOfProduto produtos;
    for (int i = 0; i < n; ++i) {
      Ped::Produto3* p = produtos.Add();
      p->SetCodigo(i);
      p->SetDescricaoProduto("Corte bovino resfriado, caixa " + std::to_string(i));
      p->SetAltura(std::make_unique<soap::TXSDecimal>(std::to_string(i) + ".25"));
    }
    c.SetProdutos(std::move(produtos));
    xml.push_back(soap::ToXml(c));
  }
  constexpr int kThreads = 4;
  // Each reader writes only its own slot, and the releasers start after all readers are joined, so
  // the slots need no lock.
  std::vector<std::unique_ptr<TRemotable>> kept[kThreads];
  std::atomic<int> wrong{0};
  std::vector<std::thread> readers;
  for (int t = 0; t < kThreads; ++t)
    readers.emplace_back([&, t] {
      for (int round = 0; round < 3; ++round)
        for (size_t k = 0; k < xml.size(); ++k) {
          // The offset t starts each thread on another document: thread 0 reads the sizes 300, 3,
          // 1200, 40 and thread 1 reads 3, 1200, 40, 300.
          const std::string& text = xml[(k + t) % xml.size()];
          auto r = soap::FromXml(text, Carga::kDesc_CargaIntegracao2);
          if (soap::ToXml(*r) != text) ++wrong;
          // Records of the first two rounds are freed on the reading thread at the end of each
          // pass; those of the last round are kept, four per thread, for the releasers.
          if (round == 2) kept[t].push_back(std::move(r));
        }
    });
  for (auto& r : readers) r.join();
  std::vector<std::thread> releasers;
  // Slots are shifted by one: releaser 0 clears what reader 1 made, and releaser 3 what reader 0
  // made.
  for (int t = 0; t < kThreads; ++t) releasers.emplace_back([&, t] { kept[(t + 1) % kThreads].clear(); });
  for (auto& r : releasers) r.join();
  EXPECT_EQ(wrong.load(), 0);
}

// An optional element has distinct states on the wire: never set writes nothing, an empty string
// writes an empty element, a null record writes i:nil, and a 0 is written like any other number.
// Calling the setter is what makes the element present, whatever value it is given.
TEST_F(CargasTest, OptionalElementUnsetEmptyAndNil) {
  Carga::Protocolos2 p;
  const std::string path = "Dominio.ObjetosDeValor.WebService.Carga";
  EXPECT_EQ(soap::ToXml(p), Root(path, "Protocolos", ""));
  p.SetParametroIdentificacaoCliente("");
  p.SetRemetente(nullptr);
  p.SetprotocoloIntegracaoPedido(0);
  EXPECT_EQ(soap::ToXml(p), Root(path, "Protocolos",
                                 "<a:ParametroIdentificacaoCliente/><a:Remetente i:nil=\"true\"/>"
                                 "<a:protocoloIntegracaoPedido>0</a:protocoloIntegracaoPedido>"));
  // Text written by the element class Protocolos2 is read as the type class Protocolos4, since
  // both share one XML form; elements that were not set come back as not specified.
  auto back = soap::FromXmlAs<Carga::Protocolos4>(soap::ToXml(p), Carga::kDesc_Protocolos4);
  EXPECT_TRUE(back->ParametroIdentificacaoCliente_Specified());
  EXPECT_TRUE(back->Remetente_Specified());
  EXPECT_EQ(back->Remetente(), nullptr);
  EXPECT_FALSE(back->Destinatario_Specified());
  EXPECT_FALSE(back->protocoloIntegracaoCarga_Specified());
  // A second setting keeps the element present with the second value only.
  Carga::Protocolos4 twice;
  twice.SetRastreamentoPedido("primeiro");
  twice.SetRastreamentoPedido("segundo");
  EXPECT_EQ(soap::ToXml(twice), Root(path, "Protocolos", "<a:RastreamentoPedido>segundo</a:RastreamentoPedido>"));

  // The element class writes exactly as its type class.
  Carga::Protocolos4 t;
  t.SetParametroIdentificacaoCliente("");
  t.SetRemetente(nullptr);
  t.SetprotocoloIntegracaoPedido(0);
  EXPECT_EQ(soap::ToXml(t), soap::ToXml(p));
  EXPECT_TRUE(soap::Equal(t, *back));
  // t holds only an empty string, a null record and a 0, yet must differ from a new record:
  // equality takes presence into account.
  EXPECT_FALSE(soap::Equal(t, Carga::Protocolos4()));
}

// A missing element reads as its type's default, so only the _Specified method separates it from
// one that was sent; Status, sent as false, shows the difference.
TEST_F(CargasTest, ResultWithOnlyStatusReadsBackEmpty) {
  auto r = soap::FromXmlAs<DOZ::WebService::RetornoOfCargaVQbIXuKl2>(
      Root("DOZ.WebService", "RetornoOfCargaVQbIXuKl", "<a:Status>false</a:Status>"),
      DOZ::WebService::kDesc_RetornoOfCargaVQbIXuKl2);
  EXPECT_TRUE(r->Status_Specified());
  EXPECT_FALSE(r->Status());
  EXPECT_EQ(r->CodigoMensagem(), 0);
  EXPECT_FALSE(r->CodigoMensagem_Specified());
  EXPECT_EQ(r->Mensagem(), "");
  EXPECT_FALSE(r->Mensagem_Specified());
  EXPECT_FALSE(r->DataRetorno_Specified());
  EXPECT_EQ(r->Objeto(), nullptr);
  EXPECT_FALSE(r->Objeto_Specified());

  DOZ::WebService::RetornoOfboolean2 b;
  EXPECT_EQ(soap::ToXml(b), Root("DOZ.WebService", "RetornoOfboolean", ""));
  // Setting false still makes the element appear: the writer goes by presence, not by value.
  b.SetObjeto(false);
  EXPECT_EQ(soap::ToXml(b), Root("DOZ.WebService", "RetornoOfboolean", "<a:Objeto>false</a:Objeto>"));
}

TEST_F(CargasTest, BookingWritesEveryElementInItsOwnOrder) {
  // Only three fields are assigned, but the elements left alone are written too: empty strings as
  // empty elements, numbers as 0 and null records as nil. The nested status follows the same rule
  // for its two unset children.
  Carga::Booking2 b;
  b.FReference = "REF-1";
  b.FTypeOfTransport = 3;
  auto st = std::make_unique<Carga::BookingStatus2>();
  st->FShipmentStatus = 0;
  b.FStatus.reset(std::move(st));
  const std::string path = "Dominio.ObjetosDeValor.WebService.Carga";
  EXPECT_EQ(soap::ToXml(b),
            Root(path, "Booking",
                 "<a:ProtocolReferenceIntegration/><a:ClientReference/><a:Reference>REF-1</a:Reference>"
                 "<a:ModeOfTransport>0</a:ModeOfTransport><a:TypeOfTransport>3</a:TypeOfTransport>"
                 "<a:Status><a:ShipmentStatus>0</a:ShipmentStatus><a:StatusMaritme i:nil=\"true\"/>"
                 "<a:StatusAir i:nil=\"true\"/></a:Status>"
                 "<a:Portage i:nil=\"true\"/><a:Container i:nil=\"true\"/>"));
}

TEST_F(CargasTest, RequiredDateTimeWithoutValueIsTheWcfDefault) {
  // BookingStatusAir: required dateTime elements, not nillable.
  Carga::BookingStatusAir2 s;
  // With no date object to take a value from, the writer puts the first day of year 1 in its
  // place.
  std::string xml = soap::ToXml(s);
  EXPECT_NE(xml.find(">0001-01-01T00:00:00<"), std::string::npos) << xml;
  // The search covers the whole text, which works because the root's own namespace declarations do
  // not contain these letters.
  EXPECT_EQ(xml.find("nil"), std::string::npos) << xml;
}

TEST_F(CargasTest, EnumerationWithNonAsciiValue) {
  namespace P = Dominio::ObjetosDeValor::Embarcador::Pessoas;
  namespace En = Dominio::ObjetosDeValor::Embarcador::Enumeradores;
  P::DadosBancarios2 d;
  d.SetTipoContaBanco(En::TipoContaBanco::Poupança);
  std::string xml = soap::ToXml(d);
  // \xC3\xA7 is the UTF-8 form of ç. The literal is split after it because a hexadecimal escape
  // takes in every hex digit that follows, and the next letter, a, is one.
  EXPECT_EQ(xml, Root("Dominio.ObjetosDeValor.Embarcador.Pessoas", "DadosBancarios",
                      "<a:TipoContaBanco>Poupan\xC3\xA7" "a</a:TipoContaBanco>"));
  auto back = soap::FromXmlAs<P::DadosBancarios2>(xml, P::kDesc_DadosBancarios2);
  EXPECT_EQ(back->TipoContaBanco(), En::TipoContaBanco::Poupança);
  EXPECT_EQ(static_cast<int>(back->TipoContaBanco()), 2);
  // Names are matched exactly.
  std::string wrong = xml;
  // Six ASCII letters are replaced and the two bytes of ç stay, so the value differs from the
  // valid name in case only.
  wrong.replace(wrong.find("Poupan"), 6, "POUPAN");
  EXPECT_THROW(soap::FromXml(wrong, P::kDesc_DadosBancarios2), soap::ESOAPError);

  // A nillable enumeration read as nil is present and holds its first value.
  namespace Ci = Dominio::ObjetosDeValor::WebService::Carga;
  auto ci = soap::FromXmlAs<Ci::CargaIntegracao2>(
      Root("Dominio.ObjetosDeValor.WebService.Carga", "CargaIntegracao",
           "<a:AcondicionamentoCarga i:nil=\"true\"/>"), Ci::kDesc_CargaIntegracao2);
  EXPECT_TRUE(ci->AcondicionamentoCarga_Specified());
  EXPECT_EQ(ci->AcondicionamentoCarga(), En::AcondicionamentoCarga::NaoDefinido);
}

TEST_F(CargasTest, ArraysCarryTheirItemNamesAndNamespaces) {
  DOZ::WebService::PaginacaoOfProtocolosVQbIXuKl2 page;
  Carga::ArrayOfProtocolos2 items;
  items.Add()->SetprotocoloIntegracaoCarga(7);
  // A null item keeps its place in the array and is written as an item element with i:nil.
  items.push_back(nullptr);
  page.SetItens(std::move(items));
  page.SetNumeroTotalDeRegistro(2);
  const std::string carga = kDc + "Dominio.ObjetosDeValor.WebService.Carga";
  // The array element belongs to the page's namespace while its items belong to that of their own
  // type, declared as b on the array element.
  EXPECT_EQ(soap::ToXml(page),
            Root("DOZ.WebService", "PaginacaoOfProtocolosVQbIXuKl",
                 "<a:Itens xmlns:b=\"" + carga + "\"><b:Protocolos><b:protocoloIntegracaoCarga>7"
                 "</b:protocoloIntegracaoCarga></b:Protocolos><b:Protocolos i:nil=\"true\"/></a:Itens>"
                 "<a:NumeroTotalDeRegistro>2</a:NumeroTotalDeRegistro>"));

  DOZ::WebService::PaginacaoOfint2 ints;
  // Plain integers have no contract namespace of their own; their items are named int in the
  // shared serialization namespace.
  ints.SetItens({3, 1});
  EXPECT_EQ(soap::ToXml(ints), Root("DOZ.WebService", "PaginacaoOfint",
                                    "<a:Itens xmlns:b=\"http://schemas.microsoft.com/2003/10/Serialization/Arrays\">"
                                    "<b:int>3</b:int><b:int>1</b:int></a:Itens>"));

  namespace Ci = Dominio::ObjetosDeValor::WebService::Carga;
  namespace En = Dominio::ObjetosDeValor::Embarcador::Enumeradores;
  Ci::CargaIntegracao2 ci;
  En::ArrayOfDiaSemana dias;
  dias.push_back(En::DiaSemana::Sexta);
  dias.push_back(En::DiaSemana::Domingo);
  ci.SetDiasRestricaoEntrega(std::move(dias));
  EXPECT_EQ(soap::ToXml(ci), Root("Dominio.ObjetosDeValor.WebService.Carga", "CargaIntegracao",
                                  "<a:DiasRestricaoEntrega xmlns:b=\"" + kDc +
                                      "Dominio.ObjetosDeValor.Embarcador.Enumeradores\"><b:DiaSemana>Sexta</b:DiaSemana>"
                                      "<b:DiaSemana>Domingo</b:DiaSemana></a:DiasRestricaoEntrega>"));
}

TEST_F(CargasTest, RequestEnvelopeOfAverbarCarga) {
  ICargas port("http://127.0.0.1:1/unused");
  int32_t protocolo = 10, codigoBooking = 0, codigoOS = 5;
  std::string numeroBooking = "B&1", numeroOS;
  auto forma = Dominio::Enumeradores::FormaAverbacaoCTE::Provisoria;
  soap::TXSDecimal valor("1500.25");
  // Arguments are passed as a kind and a pointer each, in the order of the operation's elements;
  // the kind must match the type pointed to, since the pointer alone does not carry it.
  const soap::Arg a[] = {{Kind::Int, &protocolo},    {Kind::Int, &codigoBooking}, {Kind::String, &numeroBooking},
                         {Kind::Int, &codigoOS},     {Kind::String, &numeroOS},   {Kind::Enum, &forma},
                         {Kind::Decimal, &valor}};
  uint16_t index = 48;
  // Operations are addressed by position, so this check ties index 48 to the operation whose text
  // is expected below.
  ASSERT_EQ(std::string(kPort_ICargas.operations[index].name), "AverbarCarga");
  EXPECT_EQ(port.Caller().BuildRequest(index, a, 7),
            "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
            "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\" xmlns:i=\"" + kXsi + "\"><s:Body>"
            "<AverbarCarga xmlns=\"http://tempuri.org/\"><protocoloIntegracaoCarga>10</protocoloIntegracaoCarga>"
            "<codigoBooking>0</codigoBooking><numeroBooking>B&amp;1</numeroBooking>"
            "<codigoOrdemServico>5</codigoOrdemServico><numeroOrgemServico/><forma>Provisoria</forma>"
            "<novoValorMercadoria>1500.25</novoValorMercadoria></AverbarCarga></s:Body></s:Envelope>");
  // An operation called without arguments takes a null array and a count of 0, and its element is
  // still written, with nothing inside.
  EXPECT_EQ(port.Caller().BuildRequest(19, nullptr, 0),
            "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
            "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\" xmlns:i=\"" + kXsi + "\"><s:Body>"
            "<BuscarCargasPorTransportador xmlns=\"http://tempuri.org/\"></BuscarCargasPorTransportador>"
            "</s:Body></s:Envelope>");
}

// ---------------------------------------------------------------- release


TEST_F(CargasTest, DestructionReleasesArrayItemsInOrderThenObjects) {
  // Declared outside the block so that it is still listening when ret is destroyed at the closing
  // brace.
  orvex::testing::ObserveReleases seen;
  std::vector<const TRemotable*> expected;
  {
    DOZ::WebService::RetornoOfPaginacaoOfProtocolosVQbIXuKl51p1vPsU2 ret;
    auto page = std::make_unique<DOZ::WebService::PaginacaoOfProtocolosVQbIXuKl2>();
    Carga::ArrayOfProtocolos2 items;
    // Add returns the address of a record the array owns by pointer, so it remains valid when the
    // array is moved into the page.
    for (int i = 0; i < 3; ++i) expected.push_back(items.Add());
    // A nil item has no record to release and adds nothing to the expected list, which ends with
    // five entries: three items, the page and ret.
    items.push_back(nullptr);
    page->SetItens(std::move(items));
    expected.push_back(page.get());
    ret.SetObjeto(std::move(page));
    expected.push_back(&ret);
  }
  EXPECT_EQ(seen.released, expected);
}

// Arrays long enough to be released with the next items fetched ahead, nil
// items among them (also the last two): the same order as a short array.
TEST_F(CargasTest, LargeArrayReleasesItemsInOrderThenObjects) {
  for (int count : {9, 40}) {
    SCOPED_TRACE(count);
    orvex::testing::ObserveReleases seen;
    std::vector<const TRemotable*> expected;
    {
      auto page = std::make_unique<DOZ::WebService::PaginacaoOfProtocolosVQbIXuKl2>();
      Carga::ArrayOfProtocolos2 items;
      for (int i = 0; i < count; ++i) {
        // Item 4 and the last two are nil: with 9 these are 4, 7 and 8, leaving six items. Each
        // item releases two records, so with the page 13 are expected; with 40 it is 37 items and
        // 75 records.
        if (i == 4 || i >= count - 2) {
          items.push_back(nullptr);
          continue;
        }
        Carga::Protocolos4* p = items.Add();
        p->SetRemetente(std::make_unique<Dominio::ObjetosDeValor::Embarcador::Pessoas::Pessoa2>());
        expected.push_back(p->Remetente());  // an item's own objects go with it
        expected.push_back(p);
      }
      page->SetItens(std::move(items));
      expected.push_back(page.get());
    }
    EXPECT_EQ(seen.released, expected);
  }
}

// Elements out of their declaration order, two names alike in length and
// first letters, and the namespace of each element checked even where the
// record's elements share one declaration.
TEST_F(CargasTest, ElementsInAnyOrderEachInItsNamespace) {
  namespace C = Dominio::ObjetosDeValor::Embarcador::Carga;
  const std::string path = "Dominio.ObjetosDeValor.Embarcador.Carga";
  const std::string arrays = " xmlns:b=\"http://schemas.microsoft.com/2003/10/Serialization/Arrays\"";
  // The names of the two known elements are both 24 letters long and share their first 14,
  // ProtocoloCarga, so neither length nor beginning tells them apart. The unknown element between
  // them is skipped.
  auto r = soap::FromXmlAs<C::AgrupamentoCarga2>(
      Root(path, "AgrupamentoCarga",
           "<a:ProtocoloCargasAgrupadas" + arrays + "><b:int>7</b:int><b:int>8</b:int></a:ProtocoloCargasAgrupadas>"
           "<a:Outro>9</a:Outro><a:ProtocoloCargaAgrupadora>5</a:ProtocoloCargaAgrupadora>"),
      C::kDesc_AgrupamentoCarga2);
  EXPECT_EQ(r->ProtocoloCargaAgrupadora(), 5);
  EXPECT_TRUE(r->ProtocoloCargaAgrupadora_Specified());
  EXPECT_EQ(r->ProtocoloCargasAgrupadas(), (std::vector<int32_t>{7, 8}));

  // Each body rebinds a namespace on one element only: the prefix a on a field, the prefix b on
  // the second item, and the default namespace on an element written without a prefix. A reader
  // that compared prefixes, or checked only the first element, would accept the first two.
  struct Case {
    std::string body;
    const char* message;
  } cases[] = {
      {"<a:ProtocoloCargaAgrupadora>5</a:ProtocoloCargaAgrupadora>"
       "<a:ProtocoloCargasAgrupadas xmlns:a=\"urn:outro\"/>",
       "AgrupamentoCarga2.ProtocoloCargasAgrupadas: namespace \"urn:outro\""},
      {"<a:ProtocoloCargasAgrupadas" + arrays + "><b:int>7</b:int><b:int xmlns:b=\"urn:outro\">8</b:int>"
       "</a:ProtocoloCargasAgrupadas>",
       "AgrupamentoCarga2.ProtocoloCargasAgrupadas: item int in namespace \"urn:outro\""},
      {"<a:ProtocoloCargaAgrupadora>5</a:ProtocoloCargaAgrupadora>"
       "<ProtocoloCargaAgrupadora xmlns=\"\">6</ProtocoloCargaAgrupadora>",
       "AgrupamentoCarga2.ProtocoloCargaAgrupadora: namespace \"\""},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.body);
    // EXPECT_THROW cannot look at the message, hence the try block; ADD_FAILURE is reached only
    // when the text was accepted. The message is searched rather than compared, so the wording
    // around the expected part may change.
    try {
      soap::FromXml(Root(path, "AgrupamentoCarga", c.body), C::kDesc_AgrupamentoCarga2);
      ADD_FAILURE() << "accepted";
    } catch (const soap::ESOAPError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

// The items of an array in orders of their own, item after item (the
// reader tries first the element that followed last time), an unknown
// element among them, and text in pieces, with references and CDATA.
TEST_F(CargasTest, ArrayItemsInOrdersOfTheirOwn) {
  namespace Ped = Dominio::ObjetosDeValor::Embarcador::Pedido;
  const std::string b = " xmlns:b=\"" + kDc + "Dominio.ObjetosDeValor.Embarcador.Pedido\"";
  // The first two items share an order, the third starts with what came last and holds an unknown
  // element, the fourth leaves out Codigo, and the fifth has a single space as text.
  const std::string items[] = {
      "<b:Codigo>1</b:Codigo><b:CodigoProduto>P1</b:CodigoProduto><b:PalletFechado>true</b:PalletFechado>",
      "<b:Codigo>2</b:Codigo><b:CodigoProduto>P2</b:CodigoProduto><b:PalletFechado>false</b:PalletFechado>",
      "<b:PalletFechado>true</b:PalletFechado><b:Codigo>3</b:Codigo><b:Novo>x</b:Novo><b:CodigoProduto>P3"
      "</b:CodigoProduto>",
      "<b:CodigoProduto>P<![CDATA[<4>]]>&amp;4</b:CodigoProduto>",
      "<b:CodigoProduto> </b:CodigoProduto><b:Codigo>5</b:Codigo>",
  };
  std::string body;
  for (auto& item : items) body += "<b:Produto>" + item + "</b:Produto>";
  auto r = soap::FromXmlAs<Carga::CargaIntegracao2>(
      Root("Dominio.ObjetosDeValor.WebService.Carga", "CargaIntegracao", "<a:Produtos" + b + ">" + body + "</a:Produtos>"),
      Carga::kDesc_CargaIntegracao2);
  // The fourth product joins four pieces: P, the CDATA content <4>, a referenced & and 4 give
  // P<4>&4. The space of the fifth is kept, as string content is not trimmed.
  struct Want {
    int codigo;
    const char* produto;
    bool codigoSent, pallet, palletSent;
  } want[] = {{1, "P1", true, true, true},     {2, "P2", true, false, true}, {3, "P3", true, true, true},
              {0, "P<4>&4", false, false, false}, {5, " ", true, false, false}};
  ASSERT_EQ(r->Produtos().size(), 5u);
  for (size_t i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    const Ped::Produto3& p = *r->Produtos()[i];
    EXPECT_EQ(p.Codigo(), want[i].codigo);
    EXPECT_EQ(p.Codigo_Specified(), want[i].codigoSent);
    EXPECT_EQ(p.CodigoProduto(), want[i].produto);
    EXPECT_TRUE(p.CodigoProduto_Specified());
    EXPECT_EQ(p.PalletFechado(), want[i].pallet);
    EXPECT_EQ(p.PalletFechado_Specified(), want[i].palletSent);
  }

  // Text before or between the elements of a record, and a sibling that
  // gives the prefix of the others another namespace.
  struct Case {
    std::string body;
    const char* message;
  } cases[] = {
      {"<a:Produtos" + b + "><b:Produto>texto<b:Codigo>1</b:Codigo></b:Produto></a:Produtos>",
       "Produto3: text where elements are expected"},
      {"<a:Produtos" + b + "><b:Produto><b:Codigo>1</b:Codigo>texto</b:Produto></a:Produtos>",
       "Produto3: text where elements are expected"},
      {"texto<a:NumeroCarga>1</a:NumeroCarga>", "CargaIntegracao2: text where elements are expected"},
      {"<a:NumeroCarga>1</a:NumeroCarga><a:NumeroPedidoEmbarcador xmlns:a=\"urn:outro\">2</a:NumeroPedidoEmbarcador>",
       "CargaIntegracao2.NumeroPedidoEmbarcador: namespace \"urn:outro\""},
  };
  // The expected messages start with the class name, Produto3 or CargaIntegracao2, not with the
  // XML name of the element. Text is refused both before and after a child element.
  for (auto& c : cases) {
    SCOPED_TRACE(c.body);
    try {
      soap::FromXml(Root("Dominio.ObjetosDeValor.WebService.Carga", "CargaIntegracao", c.body),
                    Carga::kDesc_CargaIntegracao2);
      ADD_FAILURE() << "accepted";
    } catch (const soap::ESOAPError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

// Once the order of an item's elements is learned, an element whose name only
// begins or extends the expected one is no field of it.
TEST_F(CargasTest, LearnedOrderMatchesWholeNamesOnly) {
  const std::string b = " xmlns:b=\"" + kDc + "Dominio.ObjetosDeValor.Embarcador.Pedido\"";
  // This item teaches the reader that CodigoProduto follows Codigo; the case's element then stands
  // in that place in the second item.
  const std::string learned = "<b:Produto><b:Codigo>1</b:Codigo><b:CodigoProduto>P1</b:CodigoProduto></b:Produto>";
  struct Case {
    const char* element;
    bool sent;
  } cases[] = {{"<b:CodigoProduto>P2</b:CodigoProduto>", true},
               {"<b:CodigoProdut>P2</b:CodigoProdut>", false},
               {"<b:CodigoProdutoX>P2</b:CodigoProdutoX>", false},
               {"<b:CodigoProduto2>P2</b:CodigoProduto2>", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.element);
    auto r = soap::FromXmlAs<Carga::CargaIntegracao2>(
        Root("Dominio.ObjetosDeValor.WebService.Carga", "CargaIntegracao",
             "<a:Produtos" + b + ">" + learned + "<b:Produto><b:Codigo>2</b:Codigo>" + c.element +
                 "</b:Produto></a:Produtos>"),
        Carga::kDesc_CargaIntegracao2);
    ASSERT_EQ(r->Produtos().size(), 2u);
    const auto& p = *r->Produtos()[1];
    EXPECT_EQ(p.Codigo(), 2);
    // A near miss is skipped as an unknown element, without an error, so the field stays empty and
    // not sent; were a partial match taken, P2 would show up here.
    EXPECT_EQ(p.CodigoProduto_Specified(), c.sent);
    EXPECT_EQ(p.CodigoProduto(), c.sent ? "P2" : "");
  }
}

// References and line ends, in text and in an attribute value, anywhere in
// the document (its last text too), or nowhere: the reader parses them only
// where the text holds a '&' or a CR.
TEST_F(CargasTest, ReferencesAndLineEndsWhereverTheyStand) {
  // A CR LF pair or a lone CR becomes one LF, as XML requires, so P CR LF 2 CR reads as P LF 2 LF.
  // A CR written as the reference &#xD; is kept, which is why the fifth case still has one in its
  // first value.
  const struct {
    const char* what;
    const char* dot;  // between the namespace's words, as written in its declaration
    const char *first, *last;
    const char *wantFirst, *wantLast;
  } cases[] = {
      {"neither", ".", "C 1", "P 2", "C 1", "P 2"},
      {"reference in the last text", ".", "C 1", "P&amp;2&#233;", "C 1", "P&2\xc3\xa9"},
      {"reference in the namespace", "&#46;", "C 1", "P 2", "C 1", "P 2"},
      {"CR LF and CR in the last text", ".", "C 1", "P\r\n2\r", "C 1", "P\n2\n"},
      {"both", ".", "C&#xD;\r\n1", "P&lt;2", "C\r\n1", "P<2"},
      {"reference first, CR last", ".", "C&gt;1", "P\r2", "C>1", "P\n2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Written out instead of using Root so that the dots can be replaced: with &#46; the
    // declaration still names the same namespace, and the record must be recognized by the
    // resolved value.
    const std::string ns = kDc + "Dominio" + c.dot + "ObjetosDeValor" + c.dot + "WebService" + c.dot + "Carga";
    const std::string xml = "<a:CargaIntegracao xmlns:a=\"" + ns + "\"><a:NumeroCarga>" + c.first +
                            "</a:NumeroCarga><a:NumeroPedidoEmbarcador>" + c.last +
                            "</a:NumeroPedidoEmbarcador></a:CargaIntegracao>";
    auto r = soap::FromXmlAs<Carga::CargaIntegracao2>(xml, Carga::kDesc_CargaIntegracao2);
    EXPECT_EQ(r->NumeroCarga(), c.wantFirst);
    EXPECT_EQ(r->NumeroPedidoEmbarcador(), c.wantLast);
  }
}

// ---------------------------------------------------------------- bad answers

TEST_F(CargasTest, BadInputGivesClearErrors) {
  const ClassDesc& d = Carga::kDesc_Protocolos4;
  // A valid document by itself; the doctype case puts a declaration in front of it, so the
  // declaration alone is the reason for the refusal.
  const std::string ok = Root("Dominio.ObjetosDeValor.WebService.Carga", "Protocolos", "");
  // Each message is a part of the expected error text. 2147483648 is one above the largest 32-bit
  // signed integer and must be refused, not wrapped; 12x must be refused although it starts with
  // digits.
  struct Case {
    const char* what;
    std::string xml;
    const char* message;
  } cases[] = {
      {"malformed", "<a:Protocolos", "malformed XML"},
      {"root", Root("Dominio.ObjetosDeValor.WebService.Carga", "Outro", ""), "unexpected root"},
      {"root namespace", Root("Dominio.ObjetosDeValor", "Protocolos", ""), "unexpected root"},
      {"element namespace",
       Root("Dominio.ObjetosDeValor.WebService.Carga", "Protocolos",
            "<b:protocoloIntegracaoCarga xmlns:b=\"urn:x\">1</b:protocoloIntegracaoCarga>"),
       "namespace"},
      {"int", Root("Dominio.ObjetosDeValor.WebService.Carga", "Protocolos",
                   "<a:protocoloIntegracaoCarga>12x</a:protocoloIntegracaoCarga>"), "not an integer"},
      {"int range", Root("Dominio.ObjetosDeValor.WebService.Carga", "Protocolos",
                         "<a:protocoloIntegracaoCarga>2147483648</a:protocoloIntegracaoCarga>"), "not an integer"},
      {"child where text", Root("Dominio.ObjetosDeValor.WebService.Carga", "Protocolos",
                                "<a:RastreamentoPedido><a:x/></a:RastreamentoPedido>"), "text expected"},
      {"doctype", "<!DOCTYPE a [<!ENTITY e SYSTEM \"file:///etc/passwd\">]>" + ok, "DOCTYPE"},
      {"prefix", "<q:Protocolos/>", "undeclared namespace prefix"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      soap::FromXml(c.xml, d);
      ADD_FAILURE() << "accepted";
    } catch (const soap::ESOAPError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
  // Faults inside array items name the element that holds them.
  const std::string arrays = "http://schemas.microsoft.com/2003/10/Serialization/Arrays";
  // The path differs by kind of fault: a bad value names the item too (Itens.int), while a wrong
  // namespace stops at the array element and names the item in the message.
  struct ItemCase {
    std::string items;
    const char* message;
  } items[] = {{"<b:int>x</b:int>", "PaginacaoOfint2.Itens.int: not an integer"},
               {"<c:int xmlns:c=\"urn:other\">1</c:int>", "PaginacaoOfint2.Itens: item int in namespace"}};
  for (auto& c : items) {
    try {
      soap::FromXml(Root("DOZ.WebService", "PaginacaoOfint", "<a:Itens xmlns:b=\"" + arrays + "\">" + c.items + "</a:Itens>"),
                    DOZ::WebService::kDesc_PaginacaoOfint2);
      ADD_FAILURE() << "accepted " << c.items;
    } catch (const soap::ESOAPError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }

  // Unknown elements are skipped, also when deeply nested.
  std::string deep;
  // A reader that recursed once per level would need 20000 nested calls here, so skipping must not
  // use the stack in proportion to the depth.
  for (int i = 0; i < 20000; ++i) deep += "<x>";
  for (int i = 0; i < 20000; ++i) deep += "</x>";
  auto r = soap::FromXmlAs<Carga::Protocolos4>(
      Root("Dominio.ObjetosDeValor.WebService.Carga", "Protocolos",
           deep + "<a:protocoloIntegracaoCarga> 42 </a:protocoloIntegracaoCarga>"), d);
  // The spaces around 42 are dropped for a number, unlike the lone space of a string in
  // ArrayItemsInOrdersOfTheirOwn.
  EXPECT_EQ(r->protocoloIntegracaoCarga(), 42);
  EXPECT_TRUE(r->protocoloIntegracaoCarga_Specified());
}

// A nil on an element that may not be nil is no value of its type: refused,
// naming the element, where it would read as 0, false or the first value of
// its enumeration. A nillable element takes its nil.
TEST_F(CargasTest, NilOnlyWhereTheElementMayBeNil) {
  // The "1" of the last case is the other spelling of true for an XML Schema boolean. In the first
  // case a valid Status precedes the nil, so the error must name Objeto.
  const struct {
    const char* elemento;
    const char* xml;
  } recusados[] = {
      {"RetornoOfRetornoSolicitacaoCancelamentoTRAZTvlX2.Objeto", "<a:Status>true</a:Status><a:Objeto i:nil=\"true\"/>"},
      {"RetornoOfRetornoSolicitacaoCancelamentoTRAZTvlX2.Status", "<a:Status i:nil=\"true\"/>"},
      {"RetornoOfRetornoSolicitacaoCancelamentoTRAZTvlX2.CodigoMensagem", "<a:CodigoMensagem i:nil=\"1\"/>"},
  };
  for (const auto& c : recusados) {
    SCOPED_TRACE(c.xml);
    try {
      soap::FromXml(Root("DOZ.WebService", "RetornoOfRetornoSolicitacaoCancelamentoTRAZTvlX", c.xml),
                    DOZ::WebService::kDesc_RetornoOfRetornoSolicitacaoCancelamentoTRAZTvlX2);
      ADD_FAILURE() << "accepted";
    } catch (const soap::ESOAPError& e) {
      EXPECT_EQ(std::string(e.what()), std::string(c.elemento) + ": xsi:nil on an element that may not be nil");
    }
  }
  // The accepted side: Mensagem may be nil and reads as an empty string that counts as sent, while
  // i:nil="false" on Objeto means that an ordinary value follows.
  auto r = soap::FromXmlAs<DOZ::WebService::RetornoOfRetornoSolicitacaoCancelamentoTRAZTvlX2>(
      Root("DOZ.WebService", "RetornoOfRetornoSolicitacaoCancelamentoTRAZTvlX",
           "<a:Mensagem i:nil=\"true\"/><a:Objeto i:nil=\"false\">Cancelada</a:Objeto><a:Status>true</a:Status>"),
      DOZ::WebService::kDesc_RetornoOfRetornoSolicitacaoCancelamentoTRAZTvlX2);
  EXPECT_EQ(r->Mensagem(), "");
  EXPECT_TRUE(r->Mensagem_Specified());
  EXPECT_TRUE(r->Status());
}

// ---------------------------------------------------------------- over HTTP

std::string Envelope(const std::string& body) {
  // Declares only the prefix s, so a body using other prefixes must declare them itself.
  return "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body>" + body +
         "</s:Body></s:Envelope>";
}

TEST_F(CargasTest, CallOverHttpGivesTheTypedAnswer) {
  orvex::testing::HttpServer server([](const orvex::testing::ServerRequest& r) {
    orvex::testing::ServerResponse resp;
    resp.headers = {{"Content-Type", "text/xml; charset=utf-8"}};
    // The answer depends on the cargo number in the request, so one server covers both the success
    // (123) and the fault (666).
    if (r.body.find("<protocoloIntegracaoCarga>666<") != std::string::npos) {
      resp.status = 500;
      resp.body = Envelope("<s:Fault><faultcode xmlns:a=\"urn:x\">a:InternalServiceFault</faultcode>"
                           "<faultstring xml:lang=\"pt-BR\">Carga não encontrada</faultstring>"
                           "<detail><Info>7</Info></detail></s:Fault>");
      return resp;
    }
    // The answer also carries a nil Mensagem and an a:Extra element that is to be skipped; neither
    // may disturb the other fields.
    resp.body = Envelope(
        "<FecharCargaResponse xmlns=\"http://tempuri.org/\"><FecharCargaResult "
        "xmlns:a=\"http://schemas.datacontract.org/2004/07/DOZ.WebService\" "
        "xmlns:i=\"http://www.w3.org/2001/XMLSchema-instance\"><a:CodigoMensagem>200</a:CodigoMensagem>"
        "<a:DataRetorno>15/12/2026 10:00:00</a:DataRetorno><a:Mensagem i:nil=\"true\"/>"
        "<a:Objeto>true</a:Objeto><a:Status>true</a:Status><a:Extra>ignored</a:Extra></FecharCargaResult>"
        "</FecharCargaResponse>");
    return resp;
  });
  ICargas port(server.Url("/WSCargas.svc"));
  auto result = port.FecharCarga(123);
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(result->CodigoMensagem(), 200);
  EXPECT_EQ(result->DataRetorno(), "15/12/2026 10:00:00");
  EXPECT_TRUE(result->Mensagem_Specified());
  EXPECT_EQ(result->Mensagem(), "");
  EXPECT_TRUE(result->Objeto());
  EXPECT_TRUE(result->Status());

  // Taken before the second call below, so exactly one request is expected.
  auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].method, "POST");
  EXPECT_EQ(requests[0].target, "/WSCargas.svc");
  // The quotation marks are part of the header's value, as SOAP 1.1 prescribes.
  EXPECT_EQ(requests[0].Header("SOAPAction"), "\"http://tempuri.org/ICargas/FecharCarga\"");
  EXPECT_EQ(requests[0].Header("Content-Type"), "text/xml; charset=utf-8");
  EXPECT_NE(requests[0].body.find("<FecharCarga xmlns=\"http://tempuri.org/\"><protocoloIntegracaoCarga>123<"),
            std::string::npos);

  // A fault arrives with status 500 and must surface as ESOAPFault with its parts, not as a plain
  // HTTP error. The fault code keeps its prefix as sent, and the detail is the XML inside the
  // element.
  try {
    port.FecharCarga(666);
    ADD_FAILURE() << "no fault raised";
  } catch (const soap::ESOAPFault& f) {
    EXPECT_EQ(f.faultCode, "a:InternalServiceFault");
    EXPECT_EQ(f.faultString, "Carga não encontrada");
    EXPECT_EQ(f.detail, "<Info>7</Info>");
  }
}

TEST_F(CargasTest, AnswersThatAreNotTheExpectedMessageAreErrors) {
  // The handler captures both variables by reference, so each step changes them before its call.
  // They are declared before the server and so outlive it.
  std::string answer;
  int status = 200;
  orvex::testing::HttpServer server([&](const orvex::testing::ServerRequest&) {
    return orvex::testing::ServerResponse{status, {}, answer};
  });
  ICargas port(server.Url("/"));
  status = 404;
  answer = "<html>not here</html>";
  EXPECT_THROW(port.FecharCarga(1), soap::ESOAPError);
  status = 200;
  answer = Envelope("<OutraResponse xmlns=\"http://tempuri.org/\"/>");
  EXPECT_THROW(port.FecharCarga(1), soap::ESOAPError);
  answer = "<Envelope/>";
  EXPECT_THROW(port.FecharCarga(1), soap::ESOAPError);
  // The right response without a result element is not an error: the call returns null, which
  // callers have to check for.
  answer = Envelope("<FecharCargaResponse xmlns=\"http://tempuri.org/\"/>");
  EXPECT_EQ(port.FecharCarga(1), nullptr);
}

}  // namespace
}  // namespace orvex::transport
