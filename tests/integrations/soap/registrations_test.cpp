// What each outside-service module registers at load, and that a second load
// registers nothing more.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/soap/registry.h"
#include "tests/integrations/soap/kit.h"
#include "tests/integrations/soap/registry_counts.h"

namespace orvex::integrations {
namespace {

using namespace testkit;
using soap::TypeEntry;

// Each module alone on empty registries: the calls it makes, counted.
TEST(SoapRegistro, EachModuleMakesItsOwnCallsOnceOnly) {
  // A row of zeros is a module that registers no operation information, types or item names; its
  // port type is checked in the next test. For WSIntegracaoRavex, 35 classes and 16 arrays give
  // the 51 rows of the table further down.
  struct Case {
    const char* module;
    Counts counts;  // method info, parameter info, classes, arrays and text types, item names
  } cases[] = {
      {"WSIntegracaoRavex", {0, 0, 35, 16, 6}},   {"WSIntegracaoSafeTrace", {0, 0, 0, 0, 0}},
      {"InvoiceCareServices1", {0, 0, 0, 2, 0}},  {"U_RoterizacaoVisilogWS", {0, 0, 0, 0, 0}},
      {"WS_PamCard", {1, 2, 2, 1, 1}},            {"WS_MDE", {0, 0, 1, 1, 0}},
      {"U_AverbacaoSeguroATM", {0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.module);
    // Each case needs empty registries, or the counts would include what the previous module
    // registered.
    UnloadAll();
    const Module* m = nullptr;
    for (const Module& x : kModules)
      if (std::string(x.name) == c.module) m = &x;
    // A row whose name matches no module in kModules stops here, before the pointer is used.
    ASSERT_NE(m, nullptr);
    m->reg();
    EXPECT_EQ(Now(), c.counts);
    m->reg();  // loading twice registers nothing more
    EXPECT_EQ(Now(), c.counts);
  }
  // The loop leaves just the last module loaded, and loaded twice. Unloading everything first
  // brings every counter back to 0, which RegisterAll requires before it loads a module.
  UnloadAll();
  RegisterAll();
}

// Expected values for one port type. op is a single sample operation, used to check the action
// that the registration yields for it, and operations is the size of the port type's own method
// table.
struct PortCase {
  const soap::PortTypeDesc* port;
  std::string ns, encoding;
  bool document;
  const char* op;
  std::string action;
  uint16_t operations;
};

TEST(SoapRegistro, PortTypesCarryTheirOwnRegistrationValues) {
  // Loads only modules whose counter is 0, so the test works both on its own and after another
  // test has left them registered.
  RegisterAll();
  const PortCase cases[] = {
      {&WSIntegracaoRavex::kPort_SiviraFullWebServiceSoap, kRavexNs, "utf-8", true, "Autenticar",
       kRavexNs + "/Autenticar", 27},
      {&WSIntegracaoRavex::kPort_SiviraFullWebServiceHttpGet, kRavexNs, "utf-8", false, "GravarLog", "", 11},
      {&WSIntegracaoRavex::kPort_SiviraFullWebServiceHttpPost, kRavexNs, "utf-8", false, "Autenticar", "", 11},
      {&WSIntegracaoSafeTrace::kPort_LeitorCarnesWS, kSafeTraceNs, "UTF-8", true, "xml", "", 1},
      {&InvoiceCareServices1::kPort_InvoiceCareServicesSoap, kTempuri, "utf-8", true, "ObterDadosNFe",
       "http://tempuri.org/ObterDadosNFe", 2},
      {&U_RoterizacaoVisilogWS::kPort_VisiLog_Rotas_PRO_WSSoap, kTempuri, "utf-8", true, "getRotasPer",
       "http://tempuri.org/getRotasPer", 3},
      {&WS_PamCard::kPort_WSTransacional, kPamCardNs, "", true, "execute", "", 1},
      {&WS_MDE::kPort_IKVQX, "urn:U_KVQX-IKVQX", "utf-8", false, "XmlArmazenado", "urn:U_KVQX-IKVQX#XmlArmazenado", 9},
      {&U_AverbacaoSeguroATM::kPort_ATMWebSvrPortType, "urn:ATMWebSvr", "ISO-8859-1", false, "listaErros",
       "urn:ATMWebSvr#listaErros", 7},
  };
  for (const PortCase& c : cases) {
    SCOPED_TRACE(c.port->name);
    const soap::InterfaceInfo* info = soap::InvRegistry().Find(c.port);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->ns, c.ns);
    EXPECT_EQ(info->encoding, c.encoding);
    EXPECT_EQ(info->document, c.document);
    // The action is worked out per operation: listaErros on ATMWebSvrPortType gives
    // urn:ATMWebSvr#listaErros, while the HTTP GET and POST port types give an empty string.
    EXPECT_EQ(info->SOAPAction(c.op), c.action);
    // This count comes from the port type's description, not from registered method information,
    // so it is filled even where info->methods is empty.
    EXPECT_EQ(c.port->count, c.operations);
    // Only the freight-payment card registers operation information.
    EXPECT_EQ(info->methods.empty(), c.port != &WS_PamCard::kPort_WSTransacional);
  }
  const soap::InterfaceInfo* pam = soap::InvRegistry().Find(&WS_PamCard::kPort_WSTransacional);
  ASSERT_EQ(pam->methods.size(), 1u);
  const soap::MethodInfo& m = pam->methods[0];
  EXPECT_EQ(m.internalName, "execute");
  EXPECT_EQ(m.externalName, "");
  EXPECT_EQ(m.returnName, "return");
  EXPECT_EQ(m.xmlOptions, soap::kOptional | soap::kUnqualified);
  // One argument and the result make two entries; the result is stored as the last parameter.
  ASSERT_EQ(m.params.size(), 2u);
  EXPECT_EQ(m.params[0].internalName, "arg0");
  EXPECT_EQ(m.params[0].xmlOptions, soap::kUnqualified);
  EXPECT_EQ(m.params[0].arrayItemName, "");
  EXPECT_EQ(m.params[1].internalName, "return");
  EXPECT_EQ(m.params[1].xmlOptions, soap::kUnqualified);
  // The item name sits on the result because responseTO is itself an array. The argument has none
  // here: requestTO is a class, and its array member gets the item name from the type registry.
  EXPECT_EQ(m.params[1].arrayItemName, "fields");
}

// The 51 registrations of the vehicle-monitoring module, in its order, with
// registry and external names.
TEST(SoapRegistro, RavexContractsInTableOrder) {
  RegisterAll();
  // name is the registry's own name and must differ between a type class and its element class;
  // xml is the wire name, which the two share, as with Retorno2 and Retorno.
  struct Row {
    TypeEntry::Form form;
    const char* name;
    const char* xml;
  };
  // Short aliases that keep the table below to one line a row.
  const auto C = TypeEntry::Form::Class, A = TypeEntry::Form::Array;
  const Row table[] = {
      {C, "sgrRetornaReservasClienteResult2", "sgrRetornaReservasClienteResult"},
      {C, "ReturnDataset", "ReturnDataset"},
      {C, "ReturnDataset2", "ReturnDataset"},
      {A, "ArrayOfEntrega", "ArrayOfEntrega"},
      {A, "ArrayOfTable1", "ArrayOfTable1"},
      {C, "sgrRetornaReservasCliente", "sgrRetornaReservasCliente"},
      {C, "sgrRetornaReservasClienteResult", "sgrRetornaReservasClienteResult"},
      {A, "ArrayOfDestinatarioProgramacao", "ArrayOfDestinatarioProgramacao"},
      {C, "sgrAdicionarProgramacaoResult", "sgrAdicionarProgramacaoResult"},
      {C, "Retorno2", "Retorno"},
      {C, "Retorno", "Retorno"},
      {C, "Table1", "Table1"},
      {C, "sgrCancelaProgramacaoResult2", "sgrCancelaProgramacaoResult"},
      {C, "sgrCancelaProgramacaoResult", "sgrCancelaProgramacaoResult"},
      {C, "sgrEditarProgramacaoResult", "sgrEditarProgramacaoResult"},
      {C, "programacao", "programacao"},
      {C, "DestinatarioProgramacao", "DestinatarioProgramacao"},
      {C, "Viagem", "Viagem"},
      {A, "ArrayOfAnomalia2", "ArrayOfAnomalia"},
      {A, "ArrayOfAnomalia", "ArrayOfAnomalia"},
      {A, "ArrayOfItemAnomalia", "ArrayOfItemAnomalia"},
      {C, "Anomalia", "Anomalia"},
      {C, "CoordenadaRoteiro", "CoordenadaRoteiro"},
      {C, "Indicadores", "Indicadores"},
      {A, "ArrayOfCoordenadaRoteiro", "ArrayOfCoordenadaRoteiro"},
      {C, "RoteiroViagem", "RoteiroViagem"},
      {A, "ArrayOfEntregaPlanejada", "ArrayOfEntregaPlanejada"},
      {C, "ViagemPlanejada", "ViagemPlanejada"},
      {C, "EntregaPlanejada", "EntregaPlanejada"},
      {C, "StatusVeiculo2", "StatusVeiculo"},
      {C, "StatusVeiculo", "StatusVeiculo"},
      {C, "ItemAnomalia", "ItemAnomalia"},
      {A, "ArrayOfNotaEntregue2", "ArrayOfNotaEntregue"},
      {A, "ArrayOfNotaEntregue", "ArrayOfNotaEntregue"},
      {C, "NotaEntregue", "NotaEntregue"},
      {A, "ArrayOfIndicadores", "ArrayOfIndicadores"},
      {C, "Pessoa", "Pessoa"},
      {C, "Motorista", "Motorista"},
      {C, "Item", "Item"},
      {A, "ArrayOfNotaFiscal", "ArrayOfNotaFiscal"},
      {C, "Entrega", "Entrega"},
      {A, "ArrayOfItem", "ArrayOfItem"},
      {C, "NotaFiscal", "NotaFiscal"},
      {A, "ArrayOfItemDevolucao", "ArrayOfItemDevolucao"},
      {C, "RetornoDevolucao", "RetornoDevolucao"},
      {C, "ItemDevolucao", "ItemDevolucao"},
      {A, "ArrayOfRetornoDevolucao2", "ArrayOfRetornoDevolucao"},
      {A, "ArrayOfRetornoDevolucao", "ArrayOfRetornoDevolucao"},
      {C, "Cliente", "Cliente"},
      {C, "Transportadora", "Transportadora"},
      {C, "Produto", "Produto"},
  };
  // Filtering by namespace drops the other modules' entries but keeps registration order, so
  // position i can be compared with row i.
  std::vector<const TypeEntry*> got;
  for (auto& e : soap::RemClassRegistry().Entries())
    if (e->uri == kRavexNs) got.push_back(e.get());
  ASSERT_EQ(got.size(), std::size(table));
  for (size_t i = 0; i < got.size(); ++i) {
    // Counts from 1, so a failure names the table row as a reader would count it.
    SCOPED_TRACE(i + 1);
    EXPECT_EQ(got[i]->form, table[i].form);
    EXPECT_EQ(got[i]->name, table[i].name);
    EXPECT_EQ(got[i]->xmlName, table[i].xml);
  }

  // The element classes derive from their type classes; the pair resolves
  // to the one registered first.
  namespace R = WSIntegracaoRavex;
  // An element class points to its type class through base, and a type class has a null base.
  EXPECT_EQ(R::kDesc_Retorno.base, &R::kDesc_Retorno2);
  EXPECT_EQ(R::kDesc_ReturnDataset2.base, nullptr);
  // Row 10 is Retorno2 and row 11 Retorno, so Retorno2 answers for the shared name. ReturnDataset
  // is registered the other way round, in rows 2 and 3, so there the name without the 2 answers.
  // Reordering registrations would change which class a lookup gives.
  EXPECT_EQ(soap::RemClassRegistry().Find(kRavexNs, "Retorno")->desc, &R::kDesc_Retorno2);
  EXPECT_EQ(soap::RemClassRegistry().Find(kRavexNs, "ReturnDataset")->desc, &R::kDesc_ReturnDataset);
  EXPECT_EQ(soap::RemClassRegistry().Find(kRavexNs, "ArrayOfAnomalia")->desc, &R::kArray_ArrayOfAnomalia2);

  // The six item names; the arrays without one register none.
  auto& rem = soap::RemClassRegistry();
  // The item name need not resemble the member: Table holds elements called Table1.
  EXPECT_EQ(rem.ArrayItemName(&R::kDesc_sgrRetornaReservasCliente, "Table"), "Table1");
  EXPECT_EQ(rem.ArrayItemName(&R::kDesc_programacao, "destinatarios"), "DestinatarioProgramacao");
  EXPECT_EQ(rem.ArrayItemName(&R::kDesc_Anomalia, "ItensDevolvidos"), "ItemAnomalia");
  EXPECT_EQ(rem.ArrayItemName(&R::kDesc_RoteiroViagem, "Coordenadas"), "CoordenadaRoteiro");
  EXPECT_EQ(rem.ArrayItemName(&R::kDesc_ViagemPlanejada, "Entregas"), "EntregaPlanejada");
  // ItensDevolvidos is also a member of Anomalia, where its items are ItemAnomalia, so the lookup
  // has to use class and member together.
  EXPECT_EQ(rem.ArrayItemName(&R::kDesc_RetornoDevolucao, "ItensDevolvidos"), "ItemDevolucao");
  // An array member with no registered item name yields an empty string rather than an error.
  for (auto [cls, member] : {std::pair{&R::kDesc_Viagem, "Entregas"}, std::pair{&R::kDesc_Entrega, "NotasFiscais"},
                             std::pair{&R::kDesc_NotaFiscal, "Itens"}})
    EXPECT_EQ(rem.ArrayItemName(cls, member), "") << member;
}

TEST(SoapRegistro, SmallModulesContracts) {
  RegisterAll();
  auto& rem = soap::RemClassRegistry();
  // The invoice-care results: two text types under their XML names.
  const TypeEntry* dados = rem.Find(kTempuri, "ObterDadosNFeResult");
  ASSERT_NE(dados, nullptr);
  EXPECT_EQ(dados->form, TypeEntry::Form::Text);
  EXPECT_EQ(dados->desc, &InvoiceCareServices1::kText_ObterDadosNFeResult);
  ASSERT_NE(rem.Find(kTempuri, "ObterListagemNFeResult"), nullptr);
  // The freight-payment card: responseTO (an array), requestTO with its item
  // name, fieldTO, in that order.
  std::vector<std::string> pam;
  // Collects the names in registry order, so the comparison below checks the order as well as the
  // contents.
  for (auto& e : rem.Entries())
    if (e->uri == kPamCardNs) pam.push_back(e->name);
  EXPECT_EQ(pam, (std::vector<std::string>{"responseTO", "requestTO", "fieldTO"}));
  // Here the item name equals the member name, so the array and each of its elements are both
  // called fields.
  EXPECT_EQ(rem.ArrayItemName(&WS_PamCard::kDesc_requestTO, "fields"), "fields");
  // The received invoices: both contracts in urn:U_KVQX, not the port type's namespace.
  EXPECT_EQ(rem.Find("urn:U_KVQX", "NFeStruct")->desc, &WS_MDE::kDesc_NFeStruct);
  EXPECT_EQ(rem.Find("urn:U_KVQX", "NFeStructArray")->desc, &WS_MDE::kArray_NFeStructArray);
  // The namespace has to match in full: the port type's urn:U_KVQX-IKVQX finds nothing, although
  // it begins with the contracts' namespace.
  EXPECT_EQ(rem.Find("urn:U_KVQX-IKVQX", "NFeStruct"), nullptr);
}

}  // namespace
}  // namespace orvex::integrations
