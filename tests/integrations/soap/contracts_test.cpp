// The contracts of the outside-service bindings: every record round-trips,
// what a record owns goes with it, and the wire forms written by hand.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "platform/soap/registry.h"
#include "platform/soap/serializer.h"
#include "tests/integrations/soap/kit.h"
#include "tests/support/soap_filler.h"

namespace orvex::integrations {
namespace {

using namespace testkit;
using soap::ClassDesc;
using soap::TRemotable;
using soap::TypeEntry;
namespace R = WSIntegracaoRavex;

class SoapContratos : public ::testing::Test {
protected:
  // The first test walks the registry itself, so it would find no records to check if this had not
  // run before.
  static void SetUpTestSuite() { RegisterAll(); }
};

TEST_F(SoapContratos, EveryRecordRoundTrips) {
  const std::set<std::string> namespaces{kRavexNs, kPamCardNs, "urn:U_KVQX"};
  size_t count = 0;
  for (auto& e : soap::RemClassRegistry().Entries()) {
    // The form is checked before anything else because desc may be read as a ClassDesc just for
    // class entries. Entries from other namespaces are left out of the count.
    if (e->form != TypeEntry::Form::Class || !namespaces.count(e->uri)) continue;
    auto* d = static_cast<const ClassDesc*>(e->desc);
    ++count;
    SCOPED_TRACE(e->name);
    // Each record is tried twice, once with its members unset and once filled, since absent and
    // present values take different paths on the wire.
    for (bool filled : {false, true}) orvex::testing::ExpectRoundTrip(*d, filled);
  }
  // The loop would pass without checking anything if registrations went missing, so the total is
  // pinned at 38. A record added to or removed from these namespaces has to change this sum.
  EXPECT_EQ(count, 35u + 2u + 1u);
}

// Wraps a body in the root element that ToXml writes for a record of this namespace, with "a" for
// the namespace and "i" for the schema-instance attributes.
std::string Root(const std::string& name, const std::string& body) {
  return "<a:" + name + " xmlns:a=\"" + kRavexNs + "\" xmlns:i=\"" + kXsi + "\">" + body + "</a:" + name + ">";
}

// Required members are written even when nobody set them: the untouched IdCliente appears as 0,
// just like IdUnidade, which is set to 0. Required decimals and dates held by pointer appear as
// nil when null. An optional member left alone, such as Placa, does not appear at all.
TEST_F(SoapContratos, ViagemWithOnlyItsRequiredMembers) {
  R::Viagem v;
  v.FEstimativaInicio = std::make_unique<soap::TXSDateTime>("2026-12-16T08:00:00");
  v.FEstimativaFim = std::make_unique<soap::TXSDateTime>("2026-12-16T18:30:00");
  v.FViagemPrioritaria = 1;
  v.FQtdCaixas = 12;
  v.FPossuiOrdemEspecial = true;
  v.FIdUnidade = 0;
  EXPECT_EQ(soap::ToXml(v),
            Root("Viagem",
                 "<a:EstimativaInicio>2026-12-16T08:00:00</a:EstimativaInicio>"
                 "<a:EstimativaFim>2026-12-16T18:30:00</a:EstimativaFim>"
                 "<a:IdCliente>0</a:IdCliente><a:IdEmbarcador>0</a:IdEmbarcador><a:IdUnidade>0</a:IdUnidade>"
                 "<a:IdCooperativa>0</a:IdCooperativa><a:IdTransportadora>0</a:IdTransportadora>"
                 "<a:TemperaturaMinima>0</a:TemperaturaMinima><a:TemperaturaMaxima>0</a:TemperaturaMaxima>"
                 "<a:Peso i:nil=\"true\"/><a:Valor i:nil=\"true\"/><a:Cubagem i:nil=\"true\"/>"
                 "<a:ViagemPrioritaria>1</a:ViagemPrioritaria><a:QtdCaixas>12</a:QtdCaixas>"
                 "<a:PossuiOrdemEspecial>true</a:PossuiOrdemEspecial>"
                 "<a:InicioCarregamento i:nil=\"true\"/><a:FimCarregamento i:nil=\"true\"/>"
                 "<a:InicioPreFrio i:nil=\"true\"/>"));
  // Sequence travels as a short in a stop and an unsignedByte in an item:
  // a value beyond the byte's range is refused when read.
  R::Item item;
  // 255 is the largest value an unsignedByte holds, so it must still be written and found.
  item.FSequencia = 255;
  std::string xml = soap::ToXml(item);
  EXPECT_NE(xml.find("<a:Sequencia>255</a:Sequencia>"), std::string::npos);
  // The brackets in the search text make sure the whole element content is replaced, which turns
  // the valid 255 into 256, one past the limit.
  xml.replace(xml.find(">255<"), 5, ">256<");
  EXPECT_THROW(soap::FromXml(xml, R::kDesc_Item), soap::ESOAPError);
  R::Entrega stop;
  // A negative value that also lies beyond a byte's range shows that the stop uses the wider
  // signed type.
  stop.FSequencia = -300;
  EXPECT_NE(soap::ToXml(stop).find("<a:Sequencia>-300</a:Sequencia>"), std::string::npos);
}

using orvex::testing::ObserveReleases;

TEST_F(SoapContratos, DestroyingAViagemReleasesEveryStopInvoiceAndItem) {
  // Declared outside the inner block, so it is still recording when the trip is destroyed at the
  // closing brace.
  ObserveReleases seen;
  // Filled in the order in which releases must happen. Each of the two stops adds two items, one
  // invoice and itself, which makes eight entries, and the trip is the ninth. The pointers are
  // compared but not followed once their records are gone.
  std::vector<const TRemotable*> expected;
  {
    R::Viagem v;
    v.FEstimativaInicio = std::make_unique<soap::TXSDateTime>("2026-12-16T08:00:00");
    v.FPeso = std::make_unique<soap::TXSDecimal>("1500.5");
    R::ArrayOfEntrega stops;
    for (int s = 0; s < 2; ++s) {
      // Add returns a pointer to a record that the list owns, so nothing here deletes it.
      R::Entrega* e = stops.Add();
      e->FLatitude = std::make_unique<soap::TXSDecimal>("-23.5");
      e->FEstimativaFim = std::make_unique<soap::TXSDateTime>("2026-12-16T10:00:00");
      R::ArrayOfNotaFiscal invoices;
      R::NotaFiscal* nf = invoices.Add();
      nf->FValor = std::make_unique<soap::TXSDecimal>("99.90");
      R::ArrayOfItem items;
      for (int i = 0; i < 2; ++i) {
        R::Item* it = items.Add();
        it->FQuantidade = std::make_unique<soap::TXSDecimal>("3");
        it->FValidoAte = std::make_unique<soap::TXSDateTime>("2027-01-31T00:00:00");
        expected.push_back(it);
      }
      // Moving the list hands its records to the invoice without copying them. The addresses noted
      // in `expected` stay valid for the comparison, and the emptied local list releases nothing
      // of its own.
      nf->SetItens(std::move(items));
      expected.push_back(nf);
      e->SetNotasFiscais(std::move(invoices));
      expected.push_back(e);
    }
    v.SetEntregas(std::move(stops));
    expected.push_back(&v);
  }
  // Items before their invoice, invoices before their stop, stops in index
  // order, the trip last; decimals and dates go with their records (no leak
  // under the sanitizer).
  EXPECT_EQ(seen.released, expected);
}

TEST_F(SoapContratos, ScheduleAnswerKeepsItsSchemaAsADocument) {
  const std::string schema =
      "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" xmlns=\"\" id=\"NewDataSet\">"
      "<xs:element name=\"NewDataSet\"><xs:complexType/></xs:element></xs:schema>";
  R::sgrAdicionarProgramacaoResult r;
  r.FReturnID = 7;
  r.SetReturnDescription("Programação incluída");
  auto ds = std::make_unique<R::ReturnDataset>();
  // The document is held by a shared pointer, so it can outlive the record; the end of this test
  // relies on that.
  ds->Fschema = std::make_shared<soap::TXMLDocument>(schema);
  r.SetReturnDataset(std::move(ds));
  const std::string golden = Root("sgrAdicionarProgramacaoResult",
                                  "<a:ReturnID>7</a:ReturnID>"
                                  "<a:ReturnDescription>Programação incluída</a:ReturnDescription>"
                                  "<a:ReturnDataset>" + schema + "</a:ReturnDataset>");
  // The schema must appear as markup, character for character and unescaped, including its empty
  // default namespace.
  EXPECT_EQ(soap::ToXml(r), golden);

  // As a .NET service sends it: the schema's prefix declared further out and
  // the data beside it, which no member holds.
  const std::string answer =
      "<a:sgrAdicionarProgramacaoResult xmlns:a=\"" + kRavexNs + "\" xmlns:xs=\"http://www.w3.org/2001/XMLSchema\">"
      "<a:ReturnID>7</a:ReturnID><a:ReturnDataset><xs:schema id=\"NewDataSet\"><xs:element name=\"NewDataSet\"/>"
      "</xs:schema><diffgr:diffgram xmlns:diffgr=\"urn:schemas-microsoft-com:xml-diffgram-v1\"/></a:ReturnDataset>"
      "</a:sgrAdicionarProgramacaoResult>";
  auto back = soap::FromXmlAs<R::sgrAdicionarProgramacaoResult>(answer, R::kDesc_sgrAdicionarProgramacaoResult);
  ASSERT_NE(back->ReturnDataset(), nullptr);
  soap::XMLDocumentRef doc = back->ReturnDataset()->Fschema;
  ASSERT_NE(doc, nullptr);
  // The embedded schema has to stand as a document of its own, so the xs declaration from the
  // answer's root is added to it after its own attributes. The diffgram beside it is dropped.
  EXPECT_EQ(doc->XML(),
            "<xs:schema id=\"NewDataSet\" xmlns:xs=\"http://www.w3.org/2001/XMLSchema\">"
            "<xs:element name=\"NewDataSet\"/></xs:schema>");
  // ReturnDescription was not in the answer, so it must read as absent.
  EXPECT_FALSE(back->ReturnDescription_Specified());
  // Written back unchanged, and read again the same.
  std::string again = soap::ToXml(*back);
  EXPECT_NE(again.find("<a:ReturnDataset>" + doc->XML() + "</a:ReturnDataset>"), std::string::npos);
  // A second reading of the written text must equal the first record, which shows that nothing was
  // lost on the way out.
  auto third = soap::FromXml(again, R::kDesc_sgrAdicionarProgramacaoResult);
  EXPECT_TRUE(soap::Equal(*back, *third));

  // Destroying the answer destroys its result set and releases the document,
  // which a holder of another reference keeps.
  ObserveReleases seen;
  const TRemotable* set = back->ReturnDataset();
  const TRemotable* whole = back.get();
  // The two holders are `doc` and the member inside the answer; `third` parsed a document of its
  // own and does not count.
  EXPECT_EQ(doc.use_count(), 2);
  back.reset();
  // The result set is released before the record that owns it.
  EXPECT_EQ(seen.released, (std::vector<const TRemotable*>{set, whole}));
  EXPECT_EQ(doc.use_count(), 1);
}

// Each body breaks just one rule, so the message has to name the prefix. In the first case the
// embedded root uses an unknown prefix. In the second the root declares its own, and the fault
// lies one level down.
TEST_F(SoapContratos, BadEmbeddedDocumentsAreClearErrors) {
  struct Case {
    const char* what;
    std::string body;
    const char* message;
  } cases[] = {
      {"prefix declared nowhere", "<a:ReturnDataset><q:schema/></a:ReturnDataset>", "undeclared namespace prefix"},
      {"prefix inside declared nowhere", "<a:ReturnDataset><xs:schema xmlns:xs=\"urn:x\"><z:e/></xs:schema></a:ReturnDataset>",
       "undeclared namespace prefix"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Caught by hand so that the message can be searched; matching a part of it leaves the rest of
    // the wording free.
    try {
      soap::FromXml(Root("sgrAdicionarProgramacaoResult", c.body), R::kDesc_sgrAdicionarProgramacaoResult);
      ADD_FAILURE() << "accepted";
    } catch (const soap::ESOAPError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
  // A document is exactly one element: two roots, a leading XML declaration, an unclosed tag and
  // plain text are all refused. The braces matter, as with parentheses the statement would declare
  // a variable named text instead of building a document from it.
  for (const char* text : {"<a/><b/>", "<?xml version=\"1.0\"?><a/>", "<a>", "texto"})
    EXPECT_THROW(soap::TXMLDocument{text}, soap::ESOAPError) << text;
}

}  // namespace
}  // namespace orvex::integrations
