// The three fiscal-document bindings (INFe, ICTe, IMDFe): what each
// registers, the class names each gives the contracts it shares, round trips
// and release of every record they declare, wire forms written by hand, and
// one call of each port type over HTTP.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <set>
#include <string>
#include <vector>

#include "platform/soap/registry.h"
#include "platform/soap/serializer.h"
#include "platform/soap/wire.h"
#include "tests/support/http_server.h"
#include "tests/support/soap_filler.h"
#include "transport/cargas.h"
#include "transport/cargas_contracts.h"
#include "transport/cte_contracts.h"
#include "transport/fiscal.h"
#include "transport/mdfe_contracts.h"
#include "transport/nfe_contracts.h"

namespace orvex::transport {
namespace {

using soap::ClassDesc;
using soap::Kind;
using soap::TRemotable;
using soap::TypeEntry;

const std::string kXsi = "http://www.w3.org/2001/XMLSchema-instance";
// Common start of the data-contract namespaces. Tests append the dotted path, so kDc +
// "DOZ.WebService" is the namespace of the answers.
const std::string kDc = "http://schemas.datacontract.org/2004/07/";
const std::string kArrays = "http://schemas.microsoft.com/2003/10/Serialization/Arrays";

namespace NFeNs = nfe::Dominio::ObjetosDeValor::Embarcador::NFe;
namespace MDFeVo = nfe::Dominio::ObjetosDeValor::MDFe;
namespace NfeDoz = nfe::DOZ::WebService;

// The order matters because a wire name that several bindings declare resolves to the one
// registered first. A binding that is already loaded adds no entries here and just lowers its
// counter, so a test can call this whether it runs alone or after others. It does not repair an
// order left by an earlier test; ResetRegistrations must come first for that.
void RegisterAllInLoadOrder() {
  RegisterCargas();
  nfe::RegisterNFe();
  cte::RegisterCTe();
  mdfe::RegisterMDFe();
}

// ---------------------------------------------------------------- registration

struct Counts {
  // The members' order is also the order of the figures in the expected tables below, which are
  // brace-initialized by position. The defaulted comparison covers all seven, so one check
  // compares a whole snapshot.
  size_t methods, params, classes, infos, props, arrays, enums;
  bool operator==(const Counts&) const = default;
};

// Reads the totals of the process-wide registries. They include whatever earlier bindings or tests
// registered, so a test compares two snapshots instead of trusting one as a binding's own share.
Counts Snapshot() {
  auto& inv = soap::InvRegistry();
  auto& rem = soap::RemClassRegistry();
  Counts c{inv.MethodInfoCount(), inv.ParamInfoCount(), rem.ClassCount(), rem.InfoCount(),
           rem.ExternalPropNameCount(), 0, 0};
  // The registry is asked for five totals directly; arrays and enumerations are counted by walking
  // the entries, each comparison adding 0 or 1.
  for (auto& e : rem.Entries()) {
    c.arrays += e->form == TypeEntry::Form::Array;
    c.enums += e->form == TypeEntry::Form::Enum;
  }
  return c;
}

// The earlier snapshot goes first. The members are unsigned, so swapped arguments would wrap round
// to huge figures instead of going negative. With 101 methods before and 135 after, the difference
// is 34.
Counts Delta(const Counts& a, const Counts& b) {
  return {b.methods - a.methods, b.params - a.params, b.classes - a.classes, b.infos - a.infos,
          b.props - a.props,     b.arrays - a.arrays, b.enums - a.enums};
}

// Brings the registries and the four load counters back to a first load.
void ResetRegistrations() {
  // Clearing the registries does not replace the loops below. A load whose counter is already
  // below zero registers nothing, so without them the next Register call would leave the cleared
  // registries empty. A binding loaded twice stands at -2 and needs two finalizations to reach 0.
  soap::InvRegistry().Clear();
  soap::RemClassRegistry().Clear();
  while (CargasLoadCounter() < 0) FinalizeCargas();
  while (nfe::NFeLoadCounter() < 0) nfe::FinalizeNFe();
  while (cte::CTeLoadCounter() < 0) cte::FinalizeCTe();
  while (mdfe::MDFeLoadCounter() < 0) mdfe::FinalizeMDFe();
}

// Loads the four bindings one after another and measures what each adds on top of the ones before
// it. Wire types shared with an earlier binding still count, because each binding registers its
// own descriptors for them.
TEST(FiscalRegistro, EachBindingRegistersItsCountsOnceAfterTheCargoBinding) {
  ResetRegistrations();
  struct Binding {
    const char* name;
    std::function<void()> load;
    std::function<int()> counter;
    // Given in the order of Counts. For INFe that reads 34 methods, 82 parameters, 174 classes, 80
    // infos, 32 property names, 30 arrays and 50 enumerations.
    Counts expected;
  } bindings[] = {
      {"ICargas", RegisterCargas, CargasLoadCounter, {101, 187, 468, 180, 117, 89, 91}},
      {"INFe", nfe::RegisterNFe, nfe::NFeLoadCounter, {34, 82, 174, 80, 32, 30, 50}},
      {"ICTe", cte::RegisterCTe, cte::CTeLoadCounter, {42, 110, 238, 111, 53, 49, 62}},
      {"IMDFe", mdfe::RegisterMDFe, mdfe::MDFeLoadCounter, {11, 28, 94, 49, 21, 17, 32}},
  };
  for (auto& b : bindings) {
    SCOPED_TRACE(b.name);
    // Taken inside the loop, so the figures of the bindings loaded earlier cancel out in the
    // difference.
    Counts before = Snapshot();
    b.load();
    EXPECT_EQ(Delta(before, Snapshot()), b.expected);
    EXPECT_EQ(b.counter(), -1);
  }
  // A second initialization of each registers nothing more.
  Counts all = Snapshot();
  // Each counter goes from -1 to -2 while the totals stay as they were.
  for (auto& b : bindings) b.load();
  EXPECT_EQ(Snapshot(), all);
  for (auto& b : bindings) EXPECT_EQ(b.counter(), -2) << b.name;
  // Two finalizations match the two loads: the counter climbs from -2 through -1 to 0, and just
  // then does the next load count as a first one.
  nfe::FinalizeNFe();
  nfe::FinalizeNFe();
  EXPECT_EQ(nfe::NFeLoadCounter(), 0);
  nfe::RegisterNFe();
  // The 34 methods come on top of the former total, so the method records of the earlier load are
  // still counted after the finalizations.
  EXPECT_EQ(Snapshot().methods, all.methods + 34);  // a first load again after its finalizations
}

// Checks each port type's identity and its operations. The first and last operation together with
// the number of operations pin the order at both ends, and one operation per port shows how its
// action is formed.
TEST(FiscalRegistro, PortTypesWithTheirGuidsActionsAndOperationOrder) {
  RegisterAllInLoadOrder();
  struct Case {
    const soap::PortTypeDesc* port;
    const char* guid;
    size_t operations;
    const char* first;
    const char* last;
    // The action expected for the operation named in actionOf, which need not be the first or last
    // one.
    const char* action;
    const char* actionOf;
  } cases[] = {
      {&nfe::kPort_INFe, "{962A44B6-80C1-3A54-84D7-09A893F36BCC}", 34, "BuscarNotasFiscaisVinculadas",
       "VincularNotaFiscal", "http://tempuri.org/INFe/EnviarArquivoXMLNFe", "EnviarArquivoXMLNFe"},
      {&cte::kPort_ICTe, "{34419398-8DEB-8BCA-3692-08ABF2F5E622}", 42, "BuscarAverbacaoCTes", "EnviarCTe",
       "http://tempuri.org/ICTe/BuscarCTes", "BuscarCTes"},
      {&mdfe::kPort_IMDFe, "{5C66A51F-2581-396D-29FE-2EF0CA825275}", 11, "BuscarMDFes",
       "AtualizarSituacaoMDFeAquaviario", "http://tempuri.org/IMDFe/BuscarMDFesPorCarga", "BuscarMDFesPorCarga"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.port->name);
    const soap::InterfaceInfo* info = soap::InvRegistry().Find(c.port);
    // Stops the test here, since the checks below dereference info.
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(std::string(c.port->guid), c.guid);
    EXPECT_TRUE(info->document);
    EXPECT_EQ(info->encoding, "utf-8");
    EXPECT_EQ(info->ns, "http://tempuri.org/");
    // The placeholder stays in the stored text and is replaced when an action is asked for: for
    // INFe and EnviarArquivoXMLNFe, SOAPAction gives the address ending in
    // /INFe/EnviarArquivoXMLNFe.
    EXPECT_EQ(info->defaultSOAPAction, std::string("http://tempuri.org/") + c.port->name + "/%operationName%");
    // Fatal on a mismatch, so front() and back() below are not reached with an empty list.
    ASSERT_EQ(info->methods.size(), c.operations);
    EXPECT_EQ(info->methods.front().internalName, c.first);
    EXPECT_EQ(info->methods.back().internalName, c.last);
    EXPECT_EQ(info->SOAPAction(c.actionOf), c.action);
    for (auto& m : info->methods) {  // every result: element <op>Result, option 5, then 4 in DOZ.WebService
      EXPECT_EQ(m.returnName, m.internalName + "Result");
      EXPECT_EQ(m.xmlOptions, 5);
      ASSERT_FALSE(m.params.empty());
      // The result is stored as the last entry of the parameter list, under the same name as
      // returnName, with its own option and namespace.
      EXPECT_EQ(m.params.back().internalName, m.returnName);
      EXPECT_EQ(m.params.back().xmlOptions, 4);
      EXPECT_EQ(m.params.back().ns, kDc + "DOZ.WebService");
    }
  }
  // The operation's name has 68 characters and "Result" adds 6, so 74 shows that a long name is
  // kept whole.
  EXPECT_EQ(soap::InvRegistry().Find(&nfe::kPort_INFe)
                ->Method("ConfirmarRecebimentoNotaFiscalComRecebimentoConfirmadoNoDestinatario")
                ->returnName.size(), 74u);
}

// Shows which parameters get an entry in the registry. In these rows strings, arrays, records,
// enumerations and stream bodies have one, while ints and decimals do not. Date-times occur both
// ways: dataEntregaNotaCliente is registered with option 4 and dataEvento is not registered, and
// the envelope test further down shows a null value written differently for the two.
TEST(FiscalRegistro, ParametersAreRegisteredByTheirTypeAlone) {
  RegisterAllInLoadOrder();
  const std::string message = "http://schemas.microsoft.com/Message";
  struct Case {
    const soap::PortTypeDesc* port;
    const char* op;
    const char* param;
    // False means that the lookup by name must give null; the remaining columns of such a row are
    // not checked.
    bool registered;
    int options;
    std::string ns;
    // The element name of an array's items, such as "string" for listaChaves; empty for a
    // parameter that is not an array with named items, stream bodies included.
    const char* item;
  } cases[] = {
      {&nfe::kPort_INFe, "EnviarStreamImagemCanhoto", "imagem", true, 0, message, ""},
      {&nfe::kPort_INFe, "EnviarImagemCanhoto", "dataEntregaNotaCliente", true, 4, "", ""},
      {&nfe::kPort_INFe, "EnviarImagemCanhoto", "latitude", true, 4, "", ""},
      {&nfe::kPort_INFe, "EnviarImagemCanhoto", "usuario", false, 0, "", ""},
      {&nfe::kPort_INFe, "EnvioNFeColeta", "taraContainer", false, 0, "", ""},
      {&nfe::kPort_INFe, "EnvioNFeColeta", "listaChaves", true, 4, kArrays, "string"},
      {&nfe::kPort_INFe, "IntegrarNotasFiscais", "TokensXMLNotasFiscais", true, 4,
       kDc + "Dominio.ObjetosDeValor.Embarcador.NFe", "TokenNF"},
      {&nfe::kPort_INFe, "VincularNotaFiscal", "listaNotasFiscaisChaves", true, 4,
       kDc + "Dominio.ObjetosDeValor.Embarcador.NFe", "NotaFiscalChave"},
      {&nfe::kPort_INFe, "IntegrarNotasFiscaisComAverbacaoeValePedagio", "ValePedagio", true, 4,
       kDc + "Dominio.ObjetosDeValor.MDFe", ""},
      {&nfe::kPort_INFe, "IntegrarNotaFiscalPorPedido", "Pedido", true, 4,
       kDc + "Dominio.ObjetosDeValor.WebService.Carga", ""},
      {&nfe::kPort_INFe, "RemoverNotaFiscal", "notaFiscal", true, 4, kDc + "Dominio.ObjetosDeValor.WebService.Carga", ""},
      {&nfe::kPort_INFe, "IntegrarDadosNotasFiscais", "notasFiscais", true, 4,
       kDc + "Dominio.ObjetosDeValor.Embarcador.NFe", "NotaFiscal"},
      {&cte::kPort_ICTe, "BuscarCTes", "tipoDocumentoRetorno", true, 0,
       kDc + "Dominio.ObjetosDeValor.Embarcador.Enumeradores", ""},
      {&cte::kPort_ICTe, "BuscarCTesTk", "token", true, 4, "", ""},
      {&cte::kPort_ICTe, "EnviarArquivoXMLCTe", "arquivo", true, 0, message, ""},
      {&cte::kPort_ICTe, "VerificarSituacaoCTe", "chavesCTe", true, 4, kArrays, "string"},
      {&cte::kPort_ICTe, "IntegrarDadosCTesAnteriores", "Ctes", true, 4, kDc + "Dominio.ObjetosDeValor.Embarcador.CTe", "CTe"},
      {&cte::kPort_ICTe, "IntegrarCTesAnteriores", "TokensXMLCtes", true, 4,
       kDc + "Dominio.ObjetosDeValor.Embarcador.CTe", "TokenCte"},
      {&cte::kPort_ICTe, "QuitarTituloCTe", "valorAcrescimo", false, 0, "", ""},
      {&cte::kPort_ICTe, "AnularCTe", "valorCTeSustituicao", false, 0, "", ""},
      {&mdfe::kPort_IMDFe, "AtualizarSituacaoMDFeAquaviario", "statusMDFe", true, 0, kDc + "Dominio.Enumeradores", ""},
      {&mdfe::kPort_IMDFe, "AtualizarSituacaoMDFeAquaviario", "protocolo", true, 4, "", ""},
      {&mdfe::kPort_IMDFe, "AtualizarSituacaoMDFeAquaviario", "dataEvento", false, 0, "", ""},
      {&mdfe::kPort_IMDFe, "EnviarArquivoXMLMDFe", "arquivo", true, 0, message, ""},
      {&mdfe::kPort_IMDFe, "SolicitarEmissaoMDFe", "mdfeManual", true, 4, kDc + "Dominio.ObjetosDeValor.WebService.MDFe", ""},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(std::string(c.op) + "." + c.param);
    const soap::MethodInfo* m = soap::InvRegistry().Find(c.port)->Method(c.op);
    ASSERT_NE(m, nullptr);
    const soap::ParamInfo* p = m->Param(c.param);
    // Compares presence in both directions. Being fatal, it also keeps a missing entry that should
    // exist from being passed over by the next line.
    ASSERT_EQ(p != nullptr, c.registered);
    if (!p) continue;
    EXPECT_EQ(p->xmlOptions, c.options);
    EXPECT_EQ(p->ns, c.ns);
    EXPECT_EQ(p->arrayItemName, c.item);
    EXPECT_EQ(p->externalName, "");
  }
  // The ten parameters of EnviarImagemCanhoto, six of them registered, in order.
  std::vector<std::string> names;
  // The four ints usuario, canhoto, numeroNota and serieNota are the ones left out. The seventh
  // name is the result's entry, which closes the list.
  for (auto& p : soap::InvRegistry().Find(&nfe::kPort_INFe)->Method("EnviarImagemCanhoto")->params)
    names.push_back(p.internalName);
  EXPECT_EQ(names, (std::vector<std::string>{"latitude", "longitude", "tokenImagem", "dataEntregaNotaCliente",
                                             "chaveNFe", "cnpjCpfEmissor", "EnviarImagemCanhotoResult"}));
}

// The class names each binding gives the contracts whose names are set per
// binding (a shared contract may bear other numbers than in the binding that
// declares it), from the table of those names; and the element classes of
// each binding that carry a number.
TEST(FiscalRegistro, NumberedNamesAreThoseOfEachBinding) {
  auto& rem = soap::RemClassRegistry();
  // One line of the table file. The namespace is held without the kDc prefix, names[0] belongs to
  // the type or array class and names[1], where given, to the element class. The kind serves the
  // failure trace alone.
  struct Row {
    std::string kind, ns, xml;
    std::vector<std::string> names;
  };
  std::map<std::string, std::vector<Row>> table;
  {
    // The path comes from a macro. A file that cannot be opened ends the test with that path in
    // the message, instead of leaving an empty table to fail later.
    std::ifstream f(ORVEX_FISCAL_CLASS_NAMES);
    ASSERT_TRUE(f) << ORVEX_FISCAL_CLASS_NAMES;
    for (std::string line; std::getline(f, line);) {
      if (line.empty() || line[0] == '#') continue;
      std::istringstream w(line);
      std::string binding;
      Row r;
      // Columns are separated by white space: binding, kind, namespace and XML name, then as many
      // class names as the line still holds. No column can therefore contain a blank.
      w >> binding >> r.kind >> r.ns >> r.xml;
      for (std::string n; w >> n;) r.names.push_back(n);
      table[binding].push_back(r);
    }
  }
  // The keys are taken from the file as written, so a misspelt binding beside the three right ones
  // would make a fourth key and fail here.
  ASSERT_EQ(table.size(), 3u);
  const std::pair<const char*, std::function<void()>> bindings[] = {
      {"nfe", nfe::RegisterNFe}, {"cte", cte::RegisterCTe}, {"mdfe", mdfe::RegisterMDFe}};
  for (auto& [binding, load] : bindings) {
    // Each binding is examined alone. The map below is keyed by namespace and XML name, so entries
    // left by another binding would overwrite the names under the same key.
    ResetRegistrations();
    load();
    // Per namespace and XML name: the type or array class, then the element class.
    std::map<std::pair<std::string, std::string>, std::vector<std::string>> registered;
    for (auto& e : rem.Entries()) {
      auto& names = registered[{e->uri, e->xmlName}];
      // A class entry whose descriptor has a base is the element class. The form is tested first
      // because the descriptor pointer may be cast to ClassDesc for class entries alone; for
      // arrays and enumerations it points to another type.
      const bool elementClass = e->form == TypeEntry::Form::Class && static_cast<const ClassDesc*>(e->desc)->base;
      // The list can grow but not shrink, so the two classes may be registered in either order: if
      // the element class comes first, slot 0 stays empty until the type class fills it.
      names.resize(std::max<size_t>(names.size(), elementClass ? 2 : 1));
      names[elementClass ? 1 : 0] = e->name;
    }
    for (const Row& r : table[binding]) {
      SCOPED_TRACE(std::string(binding) + " " + r.kind + " " + r.ns + " " + r.xml);
      auto it = registered.find({kDc + r.ns, r.xml});
      ASSERT_NE(it, registered.end());
      // The sizes must agree, so a line with a single name also states that no element class is
      // registered under that XML name. It also keeps the index below within both lists.
      ASSERT_EQ(it->second.size(), r.names.size());
      for (size_t i = 0; i < r.names.size(); ++i) {
        // A dash in the table leaves that position unchecked.
        if (r.names[i] != "-") {
          EXPECT_EQ(it->second[i], r.names[i]) << i;
        }
      }
    }
  }
  // Guards against a table that was cut short, which would let the loop above pass with hardly
  // anything compared.
  EXPECT_GT(table["cte"].size(), 40u);
  // Exactly these element classes of each binding carry a number.
  std::map<std::string, std::set<std::string>> numbered;
  const std::pair<const char*, std::function<void()>> loads[] = {
      {"INFe", nfe::RegisterNFe}, {"ICTe", cte::RegisterCTe}, {"IMDFe", mdfe::RegisterMDFe}};
  for (auto& [name, load] : loads) {
    ResetRegistrations();
    load();
    // Collects the element classes whose class name differs from their XML name. The sets below
    // are compared whole, so an additional numbered class fails just as a missing one does.
    for (auto& e : rem.Entries())
      if (e->form == TypeEntry::Form::Class && static_cast<const ClassDesc*>(e->desc)->base && e->name != e->xmlName)
        numbered[name].insert(e->name);
  }
  EXPECT_EQ(numbered["INFe"], (std::set<std::string>{"Empresa2", "NotaFiscal2"}));
  EXPECT_EQ(numbered["ICTe"], (std::set<std::string>{"CTe2", "CTeComplementar2", "CentroResultado2", "Motorista2",
                                                     "Observacao2"}));
  EXPECT_EQ(numbered["IMDFe"], (std::set<std::string>{"Empresa2"}));
}

// Looks types up by wire name, where the first registration wins, and at the end by descriptor
// address, where the classes of later bindings can still be found.
TEST(FiscalRegistro, TheLoadOrderDecidesWhichBindingsClassesResolveAWireType) {
  // Needed for the order itself: the test before this one ends with IMDFe alone registered, and
  // loading the rest after it would put the MDF-e classes ahead of the others.
  ResetRegistrations();
  RegisterAllInLoadOrder();
  auto& rem = soap::RemClassRegistry();
  const std::string message = "http://schemas.microsoft.com/Message";
  // shared by the four bindings: the cargo binding's; by the three fiscal ones: the invoices'
  EXPECT_EQ(rem.Find(kDc + "Dominio.ObjetosDeValor.WebService.Carga", "Protocolos")->desc,
            &Dominio::ObjetosDeValor::WebService::Carga::kDesc_Protocolos4);
  EXPECT_EQ(rem.Find(message, "StreamBody")->desc, &nfe::Microsoft::Message::kArray_StreamBody);
  EXPECT_EQ(rem.Find(kDc + "Dominio.ObjetosDeValor.MDFe", "ValePedagio")->desc, &MDFeVo::kDesc_ValePedagio2);
  // The MDF-e binding has an enumeration of the same wire name, but it loads after CT-e, so the
  // CT-e descriptor is the one found.
  EXPECT_EQ(rem.Find(kDc + "Dominio.ObjetosDeValor.Embarcador.Enumeradores", "TipoDocumentoRetorno")->desc,
            &cte::Dominio::ObjetosDeValor::Embarcador::Enumeradores::kEnum_TipoDocumentoRetorno);
  // the toll voucher of the MDF-e domain is not the cargo binding's
  EXPECT_NE(rem.Find(kDc + "Dominio.ObjetosDeValor.WebService.Carga", "ValePedagio")->desc,
            rem.Find(kDc + "Dominio.ObjetosDeValor.MDFe", "ValePedagio")->desc);
  // every class and type a fiscal binding registers is its own
  for (const void* d : {static_cast<const void*>(&mdfe::Dominio::ObjetosDeValor::MDFe::kDesc_ValePedagio2),
                        static_cast<const void*>(&cte::Microsoft::Message::kArray_StreamBody),
                        static_cast<const void*>(&mdfe::Dominio::ObjetosDeValor::Embarcador::Enumeradores::
                                                     kEnum_TipoDocumentoRetorno)})
    EXPECT_NE(rem.Of(d), nullptr);
}

// ---------------------------------------------------------------- round trips

TEST(FiscalContratos, EveryRecordOfEachFiscalBindingRoundTrips) {
  // Each record class is written, read and written again, once empty and once filled. The bindings
  // are loaded one at a time so that the number of classes can be checked for each.
  const std::pair<const char*, std::function<void()>> loads[] = {
      {"INFe", nfe::RegisterNFe}, {"ICTe", cte::RegisterCTe}, {"IMDFe", mdfe::RegisterMDFe}};
  // In the order of loads, since the index moves on once per binding. These are the class figures
  // of the registration test.
  const size_t expected[] = {174, 238, 94};
  size_t at = 0;
  for (auto& [name, load] : loads) {
    SCOPED_TRACE(name);
    ResetRegistrations();
    load();
    size_t count = 0;
    for (auto& e : soap::RemClassRegistry().Entries()) {
      // Arrays and enumerations have no record to create on their own; they are passed over here
      // and met as fields of the records.
      if (e->form != TypeEntry::Form::Class) continue;
      auto* d = static_cast<const ClassDesc*>(e->desc);
      ++count;
      SCOPED_TRACE(e->name);
      for (bool filled : {false, true}) {
        // The descriptor's factory returns a raw pointer, so it is given an owner at once.
        std::unique_ptr<TRemotable> r(d->create());
        // A new filler for each record starts at depth 0, so the values do not depend on the
        // records handled before.
        if (filled) orvex::testing::SoapFiller().Fill(*r, 0);
        std::string xml = soap::ToXml(*r);
        if (!filled) {  // every element of these bindings is optional
          // An empty record still declares both namespaces and is written with separate start and
          // end tags, not as a self-closed element.
          EXPECT_EQ(xml, "<a:" + e->xmlName + " xmlns:a=\"" + e->uri + "\" xmlns:i=\"" + kXsi + "\"></a:" +
                             e->xmlName + ">");
        }
        std::unique_ptr<TRemotable> back = soap::FromXml(xml, *d);
        // The record read back must have the very descriptor asked for, not that of another class
        // with the same wire name.
        EXPECT_EQ(&back->Desc(), d);
        // The comparison decides for filled records; for empty ones it is let pass, and the text
        // check on the next line covers them. The message is cut to 400 characters to stay
        // readable.
        EXPECT_TRUE(soap::Equal(*r, *back) || !filled) << xml.substr(0, 400);
        EXPECT_EQ(soap::ToXml(*back), xml);
      }
    }
    EXPECT_EQ(count, expected[at++]);
  }
}

// Builds the text expected for a record written as a root element. The path is appended to kDc and
// bound to the prefix a, so the body must use a: for the record's own elements.
std::string Root(const std::string& path, const std::string& name, const std::string& body) {
  return "<a:" + name + " xmlns:a=\"" + kDc + path + "\" xmlns:i=\"" + kXsi + "\">" + body + "</a:" + name + ">";
}

// Compares exact text after each assignment, which shows that an element appears through being set
// and not through having a value other than the default.
TEST(FiscalContratos, AssignedElementsAloneAreWritten) {
  RegisterAllInLoadOrder();
  const std::string nfePath = "Dominio.ObjetosDeValor.Embarcador.NFe";
  namespace En = nfe::Dominio::ObjetosDeValor::Embarcador::Enumeradores;

  NFeNs::TokenNF2 token;
  token.SetToken("tk-1");
  EXPECT_EQ(soap::ToXml(token), Root(nfePath, "TokenNF", "<a:Token>tk-1</a:Token>"));
  token.SetTipoNotaFiscalIntegrada(En::TipoNotaFiscalIntegrada::Faturamento);  // the value 0, written once assigned
  // The element assigned second is written first: the output follows the record's own element
  // order, not the order of the setter calls.
  EXPECT_EQ(soap::ToXml(token), Root(nfePath, "TokenNF", "<a:TipoNotaFiscalIntegrada>Faturamento"
                                                         "</a:TipoNotaFiscalIntegrada><a:Token>tk-1</a:Token>"));

  NFeNs::NotaFiscalChave chave;  // the element class writes as its type class
  EXPECT_EQ(soap::ToXml(chave), Root(nfePath, "NotaFiscalChave", ""));
  chave.SetStatus(En::StatusNfe::Autorizado);
  EXPECT_EQ(soap::ToXml(chave), Root(nfePath, "NotaFiscalChave", "<a:Status>Autorizado</a:Status>"));

  MDFeVo::ValePedagio2 vale;
  vale.SetTipoCompra(nfe::Dominio::Enumeradores::TipoCompraValePedagio::Cupom);
  EXPECT_EQ(soap::ToXml(vale), Root("Dominio.ObjetosDeValor.MDFe", "ValePedagio", "<a:TipoCompra>Cupom</a:TipoCompra>"));
  // The setter takes ownership of the decimal. Its text is kept as given, so 12.50 does not lose
  // the final zero.
  vale.SetValorValePedagio(std::make_unique<soap::TXSDecimal>("12.50"));
  EXPECT_EQ(soap::ToXml(vale), Root("Dominio.ObjetosDeValor.MDFe", "ValePedagio",
                                    "<a:TipoCompra>Cupom</a:TipoCompra><a:ValorValePedagio>12.50</a:ValorValePedagio>"));

  // CT-e letter: assignment alone marks present, also the first value and zero.
  namespace WsCte = cte::Dominio::ObjetosDeValor::WebService::CTe;
  WsCte::CCe2 cce;
  cce.SetChaveCTe("3519");
  // The array is built on its own and then moved into the record. Add returns a pointer to the new
  // item, which stays owned by the array.
  WsCte::ArrayOfCampoCCe campos;
  campos.Add()->SetNomeCampo("xObs");
  cce.SetCampoCCe(std::move(campos));
  // The same name stands on two levels: the outer CampoCCe is the record's field and the inner one
  // is the array's item.
  const std::string body = "<a:CampoCCe><a:CampoCCe><a:NomeCampo>xObs</a:NomeCampo></a:CampoCCe></a:CampoCCe>"
                           "<a:ChaveCTe>3519</a:ChaveCTe>";
  EXPECT_EQ(soap::ToXml(cce), Root("Dominio.ObjetosDeValor.WebService.CTe", "CCe", body));
  cce.SetCodigoErroSefaz(0);
  cce.SetStatus(cte::Dominio::Enumeradores::StatusCCe::EmDigitacao);
  EXPECT_EQ(soap::ToXml(cce), Root("Dominio.ObjetosDeValor.WebService.CTe", "CCe",
                                   body + "<a:CodigoErroSefaz>0</a:CodigoErroSefaz><a:Status>EmDigitacao</a:Status>"));

  // MDF-e: its arrays of ints and strings in the serialization-arrays namespace.
  namespace WsMdfe = mdfe::Dominio::ObjetosDeValor::WebService::MDFe;
  WsMdfe::MDFe2 m;
  m.SetChavesDeCTe({"k1"});
  // The zero is written like any other item. Since the items belong to another namespace than the
  // record, each array element binds a second prefix, b, and names its items string or int.
  m.SetProtocolosDeCTe({7, 0});
  EXPECT_EQ(soap::ToXml(m), Root("Dominio.ObjetosDeValor.WebService.MDFe", "MDFe",
                                 "<a:ChavesDeCTe xmlns:b=\"" + kArrays + "\"><b:string>k1</b:string></a:ChavesDeCTe>"
                                 "<a:ProtocolosDeCTe xmlns:b=\"" + kArrays + "\"><b:int>7</b:int><b:int>0</b:int>"
                                 "</a:ProtocolosDeCTe>"));
}

// ---------------------------------------------------------------- release


TEST(FiscalContratos, ReleasingAPagedAnswerReleasesThePageItsInvoicesAndWhatEachOwns) {
  RegisterAllInLoadOrder();
  namespace Pessoas = nfe::Dominio::ObjetosDeValor::Embarcador::Pessoas;
  namespace Carga = nfe::Dominio::ObjetosDeValor::Embarcador::Carga;
  // Declared outside the block below, so it is still recording when the answer goes out of scope
  // and its contents are released.
  orvex::testing::ObserveReleases seen;
  // Filled in the order in which the releases are expected. The addresses are compared and not
  // followed, because the objects are gone by then.
  std::vector<const TRemotable*> expected;
  {
    // The answer lives in an inner block, so its whole tree is released before the comparison
    // after it.
    NfeDoz::RetornoOfPaginacaoOfNotaFiscal6G1AQy_Sx51p1vPsU2 ret;
    auto page = std::make_unique<NfeDoz::PaginacaoOfNotaFiscal6G1AQy_Sx2>();
    NFeNs::ArrayOfNotaFiscal notas;
    for (int i = 0; i < 2; ++i) {
      NFeNs::NotaFiscal4* nota = notas.Add();
      Carga::ArrayOfContainer containers;  // an owned array goes first, then the single objects in order
      // Noted before the array is moved into the invoice; the comparison relies on the item
      // keeping its address through that move.
      expected.push_back(containers.Add());
      nota->SetContaineres(std::move(containers));
      auto canhoto = std::make_unique<NFeNs::Canhoto2>();
      // The address must be taken before the move in the next line, which leaves this pointer
      // empty.
      expected.push_back(canhoto.get());
      nota->SetCanhoto(std::move(canhoto));
      auto emitente = std::make_unique<Pessoas::Pessoa2>();
      expected.push_back(emitente.get());
      nota->SetEmitente(std::move(emitente));
      nota->SetAliquotaICMS(std::make_unique<soap::TXSDecimal>("18"));  // released too: ASan sees a leak
      // The invoice comes after what it owns: container, canhoto and emitente are reported before
      // it.
      expected.push_back(nota);
    }
    page->SetItens(std::move(notas));
    expected.push_back(page.get());
    ret.SetObjeto(std::move(page));
    // The page follows its invoices and the answer closes the list. Two invoices with three owned
    // records each make eight entries, and page and answer bring the total to ten.
    expected.push_back(&ret);
  }
  EXPECT_EQ(seen.released, expected);
}

// ---------------------------------------------------------------- request envelopes

std::string Request(const std::string& op, const std::string& params) {
  // The prefix i is bound on the envelope even when nothing in the body is nil. The operation sets
  // a default namespace, so plain parameters are written without a prefix.
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
         "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\" xmlns:i=\"" + kXsi + "\"><s:Body>"
         "<" + op + " xmlns=\"http://tempuri.org/\">" + params + "</" + op + "></s:Body></s:Envelope>";
}

// BuildRequest takes an operation by its position in the port's table. An unknown name records a
// failure and gives 0, so the test goes on with the first operation and its text comparison will
// most likely fail as well.
uint16_t IndexOf(const soap::PortTypeDesc& port, const std::string& op) {
  for (uint16_t i = 0; i < port.count; ++i)
    if (port.operations[i].name == op) return i;
  ADD_FAILURE() << "no operation " << op;
  return 0;
}

// Bytes counting up from 0, which makes every position recognizable in the encoded text. Values
// start again at 0 after 255.
soap::Bytes Counting(size_t n) {
  soap::Bytes b(n);
  for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>(i);
  return b;
}

// The three sizes cover no line, one full line and a full line with a remainder. 57 bytes are 19
// groups of three and give exactly 76 characters, so the break follows even though nothing comes
// after it. Of 100 bytes, 43 remain for the second line: 60 characters including two padding
// signs, with no break at the end.
TEST(FiscalEnvelopes, StreamBodyIsBase64WithALineBreakAfterEvery76Characters) {
  RegisterAllInLoadOrder();
  // The address is a placeholder: the test builds request text and sends nothing.
  nfe::INFe port("http://127.0.0.1:1/unused");
  const uint16_t op = IndexOf(nfe::kPort_INFe, "EnviarArquivoXMLNFe");
  const std::string line1 = "AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8gISIjJCUmJygpKissLS4vMDEyMzQ1Njc4";
  struct Case {
    size_t bytes;
    std::string text;
  } cases[] = {
      {0, ""},
      {57, line1 + "&#xD;\n"},
      {100, line1 + "&#xD;\nOTo7PD0+P0BBQkNERUZHSElKS0xNTk9QUVJTVFVWV1hZWltcXV5fYGFiYw=="},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    nfe::Microsoft::Message::StreamBody body = Counting(c.bytes);
    // An argument pairs a kind with the address of the value, so the body has to stay alive until
    // the request is built.
    const soap::Arg a[] = {{Kind::Array, &body}};
    // An empty body gives a self-closed element, not a nil one.
    EXPECT_EQ(port.Caller().BuildRequest(op, a, 1),
              Request("EnviarArquivoXMLNFe", c.text.empty() ? "<arquivo/>" : "<arquivo>" + c.text + "</arquivo>"));
  }
}

// Each block builds one request by hand from an array of arguments. They must stand in the
// operation's own order, their kinds must match the variables pointed to, and the last argument of
// BuildRequest must be their number.
TEST(FiscalEnvelopes, ParametersInTheirOrderAndForms) {
  RegisterAllInLoadOrder();
  {  // ten parameters in order; the ints written also when zero; a nil date
    nfe::INFe port("http://127.0.0.1:1/unused");
    std::string latitude = "-23.5", longitude = "-46.6", token = "img-9", chave = "3519", cnpj = "";
    int32_t usuario = 0, canhoto = 12, numero = 0, serie = 1;
    // The null pointer stands for a date without a value and is written as i:nil, whereas the
    // empty cnpj is a string that exists and becomes a self-closed element.
    const soap::Arg a[] = {{Kind::String, &latitude}, {Kind::String, &longitude}, {Kind::Int, &usuario},
                           {Kind::Int, &canhoto},     {Kind::String, &token},     {Kind::DateTime, nullptr},
                           {Kind::String, &chave},    {Kind::Int, &numero},       {Kind::Int, &serie},
                           {Kind::String, &cnpj}};
    EXPECT_EQ(port.Caller().BuildRequest(IndexOf(nfe::kPort_INFe, "EnviarImagemCanhoto"), a, 10),
              Request("EnviarImagemCanhoto",
                      "<latitude>-23.5</latitude><longitude>-46.6</longitude><usuario>0</usuario>"
                      "<canhoto>12</canhoto><tokenImagem>img-9</tokenImagem>"
                      "<dataEntregaNotaCliente i:nil=\"true\"/><chaveNFe>3519</chaveNFe>"
                      "<numeroNota>0</numeroNota><serieNota>1</serieNota><cnpjCpfEmissor/>"));
  }
  {  // an unregistered decimal and two lists of strings
    nfe::INFe port("http://127.0.0.1:1/unused");
    std::string os = "OS-1", container = "MSCU1234567";
    soap::TXSDecimal tara("2200.5");
    std::vector<std::string> lacres{"L1", "L2"}, chaves{"3519"};
    // The decimal has no entry in the registry and is still written under its own name. The two
    // lists bind the prefix a on the parameter's element, unlike arrays inside a record, where a
    // is already taken and b is used.
    const soap::Arg a[] = {{Kind::String, &os}, {Kind::String, &container}, {Kind::Decimal, &tara},
                           {Kind::Array, &lacres}, {Kind::Array, &chaves}};
    EXPECT_EQ(port.Caller().BuildRequest(IndexOf(nfe::kPort_INFe, "EnvioNFeColeta"), a, 5),
              Request("EnvioNFeColeta",
                      "<numeroOS>OS-1</numeroOS><numeroContainer>MSCU1234567</numeroContainer>"
                      "<taraContainer>2200.5</taraContainer>"
                      "<listaLacres xmlns:a=\"" + kArrays + "\"><a:string>L1</a:string><a:string>L2</a:string></listaLacres>"
                      "<listaChaves xmlns:a=\"" + kArrays + "\"><a:string>3519</a:string></listaChaves>"));
  }
  {  // the MDF-e toll voucher, qualified by its own namespace
    nfe::INFe port("http://127.0.0.1:1/unused");
    NFeNs::ArrayOfTokenNF tokens;
    tokens.Add()->SetToken("t1");
    MDFeVo::ValePedagio2 vale;
    vale.SetNumeroComprovante("C-7");
    // Null records become i:nil elements and keep their place. The items of the token array are
    // written as TokenNF, the wire name, although their class is TokenNF2.
    const soap::Arg a[] = {{Kind::Record, nullptr}, {Kind::Array, &tokens}, {Kind::Record, nullptr},
                           {Kind::Record, &vale}};
    EXPECT_EQ(port.Caller().BuildRequest(IndexOf(nfe::kPort_INFe, "IntegrarNotasFiscaisComAverbacaoeValePedagio"), a, 4),
              Request("IntegrarNotasFiscaisComAverbacaoeValePedagio",
                      "<protocolo i:nil=\"true\"/>"
                      "<TokensXMLNotasFiscais xmlns:a=\"" + kDc + "Dominio.ObjetosDeValor.Embarcador.NFe\">"
                      "<a:TokenNF><a:Token>t1</a:Token></a:TokenNF></TokensXMLNotasFiscais>"
                      "<Averbacao i:nil=\"true\"/>"
                      "<ValePedagio xmlns:a=\"" + kDc + "Dominio.ObjetosDeValor.MDFe\">"
                      "<a:NumeroComprovante>C-7</a:NumeroComprovante></ValePedagio>"));
  }
  {  // an enumeration by value name; a date-time that cannot be nil
    mdfe::IMDFe port("http://127.0.0.1:1/unused");
    std::string chave = "3520", protocolo = "135", mensagem = "Autorizado o uso", motivo;
    auto status = mdfe::Dominio::Enumeradores::StatusMDFe::Encerrado;
    // The null date-time is written as the first day of year 1 here, because dataEvento has no nil
    // form; the same null for dataEntregaNotaCliente gave i:nil above. The string motivo was not
    // assigned and comes out as an empty element.
    const soap::Arg a[] = {{Kind::String, &chave},    {Kind::Enum, &status},     {Kind::String, &protocolo},
                           {Kind::DateTime, nullptr}, {Kind::String, &mensagem}, {Kind::String, &motivo}};
    EXPECT_EQ(port.Caller().BuildRequest(IndexOf(mdfe::kPort_IMDFe, "AtualizarSituacaoMDFeAquaviario"), a, 6),
              Request("AtualizarSituacaoMDFeAquaviario",
                      "<chaveMDFe>3520</chaveMDFe><statusMDFe>Encerrado</statusMDFe><protocolo>135</protocolo>"
                      "<dataEvento>0001-01-01T00:00:00</dataEvento><mensagemRetornoSefaz>Autorizado o uso"
                      "</mensagemRetornoSefaz><motivo/>"));
  }
  {  // the first value of an enumeration argument is written like any other
    cte::ICTe port("http://127.0.0.1:1/unused");
    int32_t protocolo = 5, inicio = 0, limite = 50;
    auto tipo = cte::Dominio::ObjetosDeValor::Embarcador::Enumeradores::TipoDocumentoRetorno::Nenhum;
    // Three ints and an enumeration, each passed by address. A zero for inicio is written out,
    // just as the enumeration's first value is.
    const soap::Arg a[] = {{Kind::Int, &protocolo}, {Kind::Enum, &tipo}, {Kind::Int, &inicio}, {Kind::Int, &limite}};
    EXPECT_EQ(port.Caller().BuildRequest(IndexOf(cte::kPort_ICTe, "BuscarCTesPorCarga"), a, 4),
              Request("BuscarCTesPorCarga",
                      "<protocoloIntegracaoCarga>5</protocoloIntegracaoCarga><tipoDocumentoRetorno>Nenhum"
                      "</tipoDocumentoRetorno><inicio>0</inicio><limite>50</limite>"));
  }
}

// ---------------------------------------------------------------- over HTTP

std::string Answer(const std::string& op, const std::string& result) {
  // Binds a to the answers' namespace and i to the schema-instance one on the result element.
  // Canned results can use both prefixes freely, but have to bind further ones themselves.
  return "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body><" + op +
         "Response xmlns=\"http://tempuri.org/\"><" + op + "Result xmlns:a=\"" + kDc +
         "DOZ.WebService\" xmlns:i=\"" + kXsi + "\">" + result + "</" + op + "Result></" + op +
         "Response></s:Body></s:Envelope>";
}

// A stand-in of the platform: answers each operation with a canned result.
class FiscalChamada : public ::testing::Test {
protected:
  // Runs once before the first test of the group, so the tests do not register anything
  // themselves.
  static void SetUpTestSuite() { RegisterAllInLoadOrder(); }
  // The handler looks at answers_ when a request arrives, so a test has to fill it before making
  // its call.
  orvex::testing::HttpServer server_{[this](const orvex::testing::ServerRequest& r) {
    orvex::testing::ServerResponse resp;
    resp.headers = {{"Content-Type", "text/xml; charset=utf-8"}};
    // The slash before the name and the quote after it pin down the whole operation: an answer set
    // for BuscarCTes does not match a request for BuscarCTesPorCarga.
    for (auto& [op, body] : answers_)
      if (r.Header("SOAPAction").find("/" + op + "\"") != std::string::npos) resp.body = Answer(op, body);
    // An operation without a canned answer gets status 500 and an empty body.
    if (resp.body.empty()) resp.status = 500;
    return resp;
  }};
  std::vector<std::pair<std::string, std::string>> answers_;
};

TEST_F(FiscalChamada, InvoiceUploadOfAStreamBody) {
  answers_ = {{"EnviarArquivoXMLNFe", "<a:Mensagem i:nil=\"true\"/><a:Objeto>protocolo 991</a:Objeto>"
                                      "<a:Status>true</a:Status>"}};
  nfe::INFe port(server_.Url("/NFe.svc"));
  const std::string xml = "<NFe versao=\"4.00\"/>";
  // The stream body holds the raw bytes of the text. These 20 bytes encode to 28 characters, which
  // is below 76, so the request expected below contains no line break.
  nfe::Microsoft::Message::StreamBody body(xml.begin(), xml.end());
  auto r = port.EnviarArquivoXMLNFe(body);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->Objeto(), "protocolo 991");
  EXPECT_TRUE(r->Status());
  // An element that arrives as nil counts as specified; one that is absent, such as
  // CodigoMensagem, does not.
  EXPECT_TRUE(r->Mensagem_Specified());
  EXPECT_FALSE(r->CodigoMensagem_Specified());
  auto requests = server_.Requests();
  // Exactly one request is expected; being fatal, the check also protects the index below.
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].target, "/NFe.svc");
  EXPECT_EQ(requests[0].Header("SOAPAction"), "\"http://tempuri.org/INFe/EnviarArquivoXMLNFe\"");
  EXPECT_EQ(requests[0].body, Request("EnviarArquivoXMLNFe", "<arquivo>PE5GZSB2ZXJzYW89IjQuMDAiLz4=</arquivo>"));
}

TEST_F(FiscalChamada, CteQueryAnswersAPageOfCtes) {
  const std::string ws = kDc + "Dominio.ObjetosDeValor.WebService.CTe";
  // The items belong to another namespace than the page, so Itens binds b for them. The second
  // item is nil on purpose.
  answers_ = {{"BuscarCTes", "<a:Objeto><a:Itens xmlns:b=\"" + ws + "\"><b:CTe><b:Chave>3519A</b:Chave></b:CTe>"
                             "<b:CTe i:nil=\"true\"/></a:Itens><a:NumeroTotalDeRegistro>2</a:NumeroTotalDeRegistro>"
                             "</a:Objeto><a:Status>true</a:Status>"}};
  cte::ICTe port(server_.Url("/CTe.svc"));
  cte::Dominio::ObjetosDeValor::WebService::Carga::Protocolos2 protocolo;
  protocolo.SetprotocoloIntegracaoCarga(77);
  auto r = port.BuscarCTes(&protocolo, cte::Dominio::ObjetosDeValor::Embarcador::Enumeradores::TipoDocumentoRetorno::XML,
                           0, 10);
  ASSERT_NE(r, nullptr);
  ASSERT_NE(r->Objeto(), nullptr);
  EXPECT_EQ(r->Objeto()->NumeroTotalDeRegistro(), 2);
  const auto& itens = r->Objeto()->Itens();
  // The nil item keeps its place in the list and is read as a null pointer, so callers going
  // through a page have to test each item.
  ASSERT_EQ(itens.size(), 2u);
  ASSERT_NE(itens[0], nullptr);
  EXPECT_EQ(itens[0]->Chave(), "3519A");
  EXPECT_EQ(itens[1], nullptr);
  auto requests = server_.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].Header("SOAPAction"), "\"http://tempuri.org/ICTe/BuscarCTes\"");
  // The record parameter binds its own namespace to a, while the enumeration is sent by name and
  // the two ints follow as plain elements.
  EXPECT_EQ(requests[0].body,
            Request("BuscarCTes", "<protocolo xmlns:a=\"" + kDc + "Dominio.ObjetosDeValor.WebService.Carga\">"
                                  "<a:protocoloIntegracaoCarga>77</a:protocoloIntegracaoCarga></protocolo>"
                                  "<tipoDocumentoRetorno>XML</tipoDocumentoRetorno><inicio>0</inicio>"
                                  "<limite>10</limite>"));
}

TEST_F(FiscalChamada, MdfeStatusAnswerCarriesAnEnumerationValue) {
  answers_ = {{"ConsultaStatusMDFePorChaveCTe", "<a:CodigoMensagem>200</a:CodigoMensagem>"
                                                "<a:Objeto>Encerrado</a:Objeto><a:Status>true</a:Status>"}};
  mdfe::IMDFe port(server_.Url("/MDFe.svc"));
  auto r = port.ConsultaStatusMDFePorChaveCTe("3520");
  ASSERT_NE(r, nullptr);
  EXPECT_TRUE(r->Objeto_Specified());
  // The text Encerrado was turned into the enumeration's value while reading the answer.
  EXPECT_EQ(r->Objeto(), mdfe::Dominio::Enumeradores::StatusMDFe::Encerrado);
  EXPECT_EQ(r->CodigoMensagem(), 200);
  // Written back: the value by name, and only when assigned.
  mdfe::DOZ::WebService::RetornoOfStatusMDFeCgwIm_SdB2 fresh;
  // The wire name lacks the 2 with which the class name ends.
  EXPECT_EQ(soap::ToXml(fresh), Root("DOZ.WebService", "RetornoOfStatusMDFeCgwIm_SdB", ""));
  fresh.SetObjeto(mdfe::Dominio::Enumeradores::StatusMDFe::Todos);
  EXPECT_EQ(soap::ToXml(fresh), Root("DOZ.WebService", "RetornoOfStatusMDFeCgwIm_SdB", "<a:Objeto>Todos</a:Objeto>"));
  // Building the two texts above sends nothing, so the last request is still the one made by the
  // call.
  EXPECT_EQ(server_.Requests().back().Header("SOAPAction"), "\"http://tempuri.org/IMDFe/ConsultaStatusMDFePorChaveCTe\"");
}

}  // namespace
}  // namespace orvex::transport
