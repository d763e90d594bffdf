// The PIX charge routines against the stand-in PSP, the exact requests
// checked.
#include <gtest/gtest.h>

#include "bankslips/pix/upixlocation.h"
#include "platform/base/datetime.h"
#include "tests/bankslips/pix/pix_cobranca_fixture.h"
#include "tests/support/kit.h"

namespace orvex::bankslips {
namespace {

using orvex::testing::ErrorText;

class PixCobrancaRotinas : public PixCobrancaPSP {
protected:
  PixCobrancaRotinas() {
    cob.CompradorNome = "João da Silva";
    cob.CompradorDocumento = "529.982.247-25";
    cob.Vencimento = EncodeDate(2027, 1, 10);
    cob.DiasPagarAposVenc = 30;
    cob.ValorOriginal = 1234.56;
  }
  TCobranca cob;
};

// Two payments of different amounts let the query test tell the first payment, 10.00, from the
// last, 2.50, and from their sum, 12.50.
const char* kCobConcluida = R"({
  "calendario":{"criacao":"2026-12-16T10:00:00.000Z","expiracao":3600},
  "txid":"TXPAGO","revisao":0,"loc":{"id":77,"location":"pix.example/qr/v2/cobTXPAGO","tipoCob":"cob"},
  "status":"CONCLUIDA","valor":{"original":"10.00"},"chave":"pix@frigorifico.com.br",
  "pix":[{"endToEndId":"E1234","txid":"TXPAGO","valor":"10.00","horario":"2026-12-16T11:12:13.000Z"},
         {"endToEndId":"E5678","txid":"TXPAGO","valor":"2.50","horario":"2026-12-16T12:00:00.000Z"}]})";

// The id is whatever follows the last slash, so this suits targets that end in the transaction id
// and carry no query string.
std::string TxIdDe(const ServerRequest& r) { return r.target.substr(r.target.rfind('/') + 1); }

TEST_F(PixCobrancaRotinas, DueDateChargeGoesOutWithTheTokenFirstAndAnswersTheCopyAndPasteText) {
  cob.MultaModaliade = 2;
  cob.MultaValorPerc = 2;
  cob.JurosModaliade = 3;
  cob.JurosValorPerc = 1.5;
  cob.DescontoModaliade = 2;
  cob.DescontoValorPerc = 5;
  // The blanks at both ends check that the PSP's text is trimmed before it is returned as the QR
  // code.
  copiaECola = "  00020101021226copiaecola6304ABCD ";
  const TDadosQrCode d = CriarCobrancaVencimentoPix(config, cob);

  const auto rs = Todos();
  // The size is asserted, not merely expected, because the lines below index both requests.
  ASSERT_EQ(rs.size(), 2u);
  EXPECT_EQ(rs[0].method, "POST");
  EXPECT_EQ(rs[0].target, "/api/jwt");
  EXPECT_EQ(rs[1].method, "PUT");
  ASSERT_EQ(rs[1].target.rfind(kApiSandbox + "/cobv/", 0), 0u) << rs[1].target;
  const std::string txid = TxIdDe(rs[1]);
  EXPECT_TRUE(std::regex_match(txid, kTxId)) << txid;
  EXPECT_EQ(rs[1].Header("Authorization"), "Bearer tok-1");
  EXPECT_EQ(rs[1].Header("Content-Type"), "application/json");
  // Both sides are parsed so that key order and spacing do not matter. The values show the
  // conversions: the document loses its punctuation, amounts and rates become texts with two
  // decimals, and the discount is dated with the due date.
  EXPECT_EQ(json::parse(rs[1].body), json::parse(R"({
    "calendario":{"dataDeVencimento":"2027-01-10","validadeAposVencimento":30},
    "devedor":{"cpf":"52998224725","nome":"João da Silva"},
    "valor":{"original":"1234.56","multa":{"modalidade":2,"valorPerc":"2.00"},
             "juros":{"modalidade":3,"valorPerc":"1.50"},
             "desconto":{"modalidade":2,"descontoDataFixa":[{"data":"2027-01-10","valorPerc":"5.00"}]}},
    "chave":"pix@frigorifico.com.br"})"));

  EXPECT_EQ(d.QrCode, "00020101021226copiaecola6304ABCD");
  EXPECT_EQ(d.IdTX, txid);
  EXPECT_EQ(d.idLocation, "88");
  EXPECT_EQ(d.Location, "pix.example/qr/v2/cobv" + txid);

  // Without a copy-and-paste text: the dynamic code of the charge's location.
  copiaECola.clear();
  const TDadosQrCode semTexto = CriarCobrancaVencimentoPix(config, cob);
  ASSERT_NE(semTexto.IdTX, txid);  // a new id each time
  ConfereQrDinamico(semTexto.QrCode, "pix.example/qr/v2/cobv" + semTexto.IdTX);
}

TEST_F(PixCobrancaRotinas, DebtorAndDiscountAsTheSettingsGiveThem) {
  // The number of digits picks the field: 11 go as cpf, while 12, 13 and 14 go as cnpj without the
  // length being refused. A blank name sends no debtor at all, whatever the document holds.
  // Discount kinds 1 and 2 go as a dated list, 3 and 5 as a plain rate, and 0 leaves the discount
  // out.
  struct Caso {
    const char* nome;
    const char* documento;
    int desconto;
    const char* devedor;   // JSON, or "" when no debtor goes
    const char* descontoJson;
  } casos[] = {
      {"Ana", "52998224725", 0, R"({"cpf":"52998224725","nome":"Ana"})", ""},
      {" Ana ", "111.444.777-35", 1, R"({"cpf":"11144477735","nome":"Ana"})",
       R"({"modalidade":1,"descontoDataFixa":[{"data":"2027-01-10","valorPerc":"5.00"}]})"},
      {"Ana", "112223330001", 3, R"({"cnpj":"112223330001","nome":"Ana"})", R"({"modalidade":3,"valorPerc":"5.00"})"},
      {"Ana", "1122233300018", 0, R"({"cnpj":"1122233300018","nome":"Ana"})", ""},
      {"Frigo SA", "11.222.333/0001-81", 5, R"({"cnpj":"11222333000181","nome":"Frigo SA"})",
       R"({"modalidade":5,"valorPerc":"5.00"})"},
      {"   ", "123", 0, "", ""},
  };
  for (const Caso& c : casos) {
    cob.CompradorNome = c.nome;
    cob.CompradorDocumento = c.documento;
    cob.DescontoModaliade = c.desconto;
    cob.DescontoValorPerc = 5;
    EXPECT_FALSE(CriarCobrancaVencimentoPix(config, cob).IdTX.empty()) << c.nome << c.documento;
    // Api() leaves out the token requests, so its last entry is the charge just sent.
    const json corpo = json::parse(Api().back().body);
    // The null default turns a missing debtor into a failed comparison that names the document,
    // instead of a JSON exception that would end the test.
    if (*c.devedor) EXPECT_EQ(corpo.value("devedor", json()), json::parse(c.devedor)) << c.documento;
    else EXPECT_FALSE(corpo.contains("devedor")) << c.documento;
    if (*c.descontoJson) EXPECT_EQ(corpo["valor"].value("desconto", json()), json::parse(c.descontoJson)) << c.desconto;
    else EXPECT_FALSE(corpo["valor"].contains("desconto")) << c.desconto;
  }
}

TEST_F(PixCobrancaRotinas, NamedDebtorWithoutDocumentDigitsIsRefusedBeforeAnyRequest) {
  // No digits remain once the letters and dots are removed, while the fixture's name is still set,
  // and that combination is what gets refused.
  cob.CompradorDocumento = "ABC.DEF";
  const std::string msg = "Caso o Nome do Devedor seja Informado, é necessário informar CPF ou CNPJ";
  EXPECT_EQ(ErrorText([&] { CriarCobrancaVencimentoPix(config, cob); }), msg);
  EXPECT_EQ(ErrorText([&] { CriarCobrancaImediataPix(config, cob); }), msg);
  // Not even a token was asked for, so the check comes before authentication in both routines.
  EXPECT_TRUE(Todos().empty());
}

// Money is fixed point with four decimals, halves to even; the API's texts
// carry two.
TEST_F(PixCobrancaRotinas, AmountsAreFixedPointWithFourDecimals) {
  // 0.03125 and 0.09375 are exact in binary, so they are true ties: 312.5 ten-thousandths go down
  // to the even 312 and 937.5 up to the even 938. 0.00004 is only 0.4 of a unit and becomes zero.
  const std::pair<double, int64_t> casos[] = {
      {1234.56, 12345600}, {0.03125, 312}, {0.09375, 938}, {-0.03125, -312}, {0.00004, 0}};
  for (const auto& [valor, bruto] : casos) EXPECT_EQ(ValorPix(valor).Raw(), bruto) << valor;
  cob.ValorOriginal = 10.005;  // 100050 ten-thousandths: "10.01"
  CriarCobrancaVencimentoPix(config, cob);
  // The step from four decimals to two does not round halves to even: 1000.5 cents become 1001,
  // where the even neighbour would be 1000.
  EXPECT_EQ(json::parse(Api().back().body)["valor"]["original"], "10.01");
}

TEST_F(PixCobrancaRotinas, RemovalRevisesTheStoredChargeWithOnlyTheStatus) {
  cob.QR_TXID = "TXANTIGO0001";
  EXPECT_TRUE(RemoverCobrancaPix(config, cob));
  auto api = Api();
  ASSERT_EQ(api.size(), 1u);
  EXPECT_EQ(api[0].method, "PATCH");
  EXPECT_EQ(api[0].target, kApiSandbox + "/cobv/TXANTIGO0001");
  EXPECT_EQ(json::parse(api[0].body), json::parse(R"({"status":"REMOVIDA_PELO_USUARIO_RECEBEDOR"})"));

  extra = [](const ServerRequest& r) -> std::optional<ServerResponse> {
    if (r.method == "PATCH") return ServerResponse{400, {}, R"({"title":"Cobrança não pode ser alterada"})"};
    return std::nullopt;
  };
  // A refusal by the PSP is reported as false and not as an exception.
  EXPECT_FALSE(RemoverCobrancaPix(config, cob));

  const size_t antes = Todos().size();
  cob.QR_TXID.clear();
  // Without a transaction id there is nothing to remove, which counts as success and sends no
  // request, not even for a token.
  EXPECT_TRUE(RemoverCobrancaPix(config, cob));
  EXPECT_EQ(Todos().size(), antes);
}

TEST_F(PixCobrancaRotinas, ImmediateChargeIsCreatedWithExpiryAndChangeableAmount) {
  cob.TempoExpiracao = 3600;
  cob.AlterarValor = true;
  cob.ValorOriginal = 10;
  const TDadosQrCode d = CriarCobrancaImediataPix(config, cob);
  const auto api = Api();
  ASSERT_EQ(api.size(), 1u);
  EXPECT_EQ(api[0].method, "PUT");
  const std::string txid = TxIdDe(api[0]);
  EXPECT_EQ(api[0].target, kApiSandbox + "/cob/" + txid);
  EXPECT_TRUE(std::regex_match(txid, kTxId));
  // The immediate charge carries an expiry in place of a due date, and AlterarValor becomes
  // modalidadeAlteracao 1.
  EXPECT_EQ(json::parse(api[0].body), json::parse(R"({
    "calendario":{"expiracao":3600},"devedor":{"cpf":"52998224725","nome":"João da Silva"},
    "valor":{"original":"10.00","modalidadeAlteracao":1},"chave":"pix@frigorifico.com.br"})"));
  EXPECT_EQ(d.IdTX, txid);
  EXPECT_EQ(d.idLocation, "77");
  EXPECT_EQ(d.Location, "pix.example/qr/v2/cob" + txid);
  // copiaECola is empty here, so the code has to be built from the location in the answer.
  ConfereQrDinamico(d.QrCode, d.Location);

  // Nothing persists between calls: the next one authenticates anew.
  CriarCobrancaImediataPix(config, cob);
  int tokens = 0;
  // The comparison adds one for each token request; two calls must give two.
  for (const auto& r : Todos()) tokens += r.target == "/api/jwt";
  EXPECT_EQ(tokens, 2);
}

// A stored charge still active with a stored location is shown again; a
// concluded one, or one without location, gives way to a new charge that
// carries the request as prepared.
TEST_F(PixCobrancaRotinas, ImmediateChargeReusesOnlyAnActiveChargeWithItsLocation) {
  cobs["TXATIVA"] = R"({"txid":"TXATIVA","status":"ATIVA","valor":{"original":"10.00"},"loc":{"id":5,"location":"pix.example/qr/v2/velha"}})";
  cobs["TXPAGO"] = kCobConcluida;
  cob.ValorOriginal = 10;
  cob.TempoExpiracao = 600;
  struct Caso {
    const char* txid;
    const char* location;
    bool reusa;
  } casos[] = {{"TXATIVA", "pix.example/qr/v2/velha", true}, {"TXPAGO", "pix.example/qr/v2/cobTXPAGO", false},
               {"TXATIVA", "", false}};
  // The third case is the subtle one: the PSP still reports the charge as active and even answers
  // with a location, but the slip's own QR_LOCATION is empty, so a new charge is created.
  for (const Caso& c : casos) {
    cob.QR_TXID = c.txid;
    cob.QR_IDLOCATION = "5";
    cob.QR_LOCATION = c.location;
    // Requests of earlier rounds stay in the list, so this size is the index of the first request
    // of this round.
    const size_t antes = Api().size();
    const TDadosQrCode d = CriarCobrancaImediataPix(config, cob);
    const auto api = Api();
    ASSERT_GE(api.size(), antes + 1) << c.txid;
    // The stored charge is queried in every case, including the one whose empty location already
    // rules out reuse.
    EXPECT_EQ(api[antes].method, "GET");
    EXPECT_EQ(api[antes].target, kApiSandbox + "/cob/" + c.txid);
    if (c.reusa) {
      EXPECT_EQ(api.size(), antes + 1) << "no PUT";
      EXPECT_EQ(d.IdTX, "TXATIVA");
      EXPECT_EQ(d.idLocation, "5");
      EXPECT_EQ(d.Location, "pix.example/qr/v2/velha");
      ConfereQrDinamico(d.QrCode, "pix.example/qr/v2/velha");
    } else {
      ASSERT_EQ(api.size(), antes + 2) << c.txid;
      EXPECT_EQ(api[antes + 1].method, "PUT");
      // The replacement gets an id of its own; the old one is not sent again.
      EXPECT_NE(d.IdTX, c.txid);
      EXPECT_EQ(api[antes + 1].target, kApiSandbox + "/cob/" + d.IdTX);
      const json corpo = json::parse(api[antes + 1].body);
      EXPECT_EQ(corpo["valor"]["original"], "10.00");
      EXPECT_EQ(corpo["calendario"]["expiracao"], 600);
      EXPECT_EQ(corpo["devedor"]["nome"], "João da Silva");
      ConfereQrDinamico(d.QrCode, d.Location);
    }
  }
}

TEST_F(PixCobrancaRotinas, QueryOfAConcludedChargeAnswersItsFirstPayment) {
  cobs["TXPAGO"] = kCobConcluida;
  cob.QR_TXID = "TXPAGO";
  const TDateTime dada = EncodeDate(2026, 1, 1);
  TDadosPagamento pag;
  // A recognisable date is put in beforehand, so the test can see whether the routine overwrites
  // it or leaves it alone.
  pag.DataHora = dada;
  TPkPIXCobCompleta completa;
  ASSERT_TRUE(ConsultarCobrancaImediataPix(config, cob, pag, completa));
  EXPECT_EQ(Api().back().method, "GET");
  EXPECT_EQ(Api().back().target, kApiSandbox + "/cob/TXPAGO");
  EXPECT_EQ(pag.Status, TPkPIXStatusCobranca::stcCONCLUIDA);
  EXPECT_DOUBLE_EQ(pag.Valor, 10.0);
  EXPECT_EQ(pag.endToEndId, "E1234");
  // The time is taken as written in the answer, 11:12:13, with no shift from UTC to a local zone.
  EXPECT_DOUBLE_EQ(pag.DataHora, EncodeDate(2026, 12, 16) + EncodeTime(11, 12, 13, 0));
  ASSERT_EQ(completa.pix.size(), 2u);
  EXPECT_EQ(completa.pix[1].endToEndId, "E5678");
  // Retorno holds the whole charge as JSON, including the second payment, which the other fields
  // of pag leave out.
  const json retorno = json::parse(pag.Retorno);
  EXPECT_EQ(retorno["txid"], "TXPAGO");
  EXPECT_EQ(retorno["status"], "CONCLUIDA");
  EXPECT_EQ(retorno["pix"][1]["valor"], "2.50");
  EXPECT_EQ(retorno["loc"]["location"], "pix.example/qr/v2/cobTXPAGO");

  // Active: no payment, the time as given. Unknown: False.
  cobs["TXPAGO"] = R"({"txid":"TXPAGO","status":"ATIVA","valor":{"original":"10.00"}})";
  // Everything but the date is cleared, so values left from the concluded charge cannot pass for
  // an answer of this query.
  pag = {};
  pag.DataHora = dada;
  EXPECT_TRUE(ConsultarCobrancaImediataPix(config, cob, pag, completa));
  EXPECT_EQ(pag.Status, TPkPIXStatusCobranca::stcATIVA);
  EXPECT_EQ(pag.Valor, 0);
  EXPECT_EQ(pag.endToEndId, "");
  EXPECT_EQ(pag.DataHora, dada);
  cob.QR_TXID = "TXNENHUM";
  EXPECT_FALSE(ConsultarCobrancaImediataPix(config, cob, pag, completa));

  // No transaction id: True, nothing filled, no request.
  const size_t antes = Todos().size();
  cob.QR_TXID.clear();
  pag = {};
  // True therefore does not prove that a charge was found; a caller has to look at what was filled
  // in.
  EXPECT_TRUE(ConsultarCobrancaImediataPix(config, cob, pag, completa));
  EXPECT_EQ(pag.Retorno, "");
  EXPECT_EQ(Todos().size(), antes);
}

TEST_F(PixCobrancaRotinas, LocationsAreCreatedAndReadAgain) {
  const TDadosQrCode nova = CriarLocationPix(config, cob);
  auto api = Api();
  ASSERT_EQ(api.size(), 1u);
  EXPECT_EQ(api[0].method, "POST");
  EXPECT_EQ(api[0].target, kApiSandbox + "/loc");
  // The body is compared as raw text here, so the blanks around the colon are part of what is
  // checked.
  EXPECT_EQ(api[0].body, R"({"tipoCob" : "cob"})");
  // The PSP answers the id as a number, and the routine hands it on as text.
  EXPECT_EQ(nova.idLocation, "123");
  EXPECT_EQ(nova.Location, "pix.example/qr/v2/loc123");
  EXPECT_EQ(nova.IdTX, "");  // as the PSP answers it
  ConfereQrDinamico(nova.QrCode, "pix.example/qr/v2/loc123");

  cob.QR_IDLOCATION = "55";
  const TDadosQrCode lida = ConsultarLocationPix(config, cob);
  api = Api();
  EXPECT_EQ(api.back().method, "GET");
  EXPECT_EQ(api.back().target, kApiSandbox + "/loc/55");
  EXPECT_EQ(lida.idLocation, "55");
  EXPECT_EQ(lida.Location, "pix.example/qr/v2/loc55");
  EXPECT_EQ(lida.IdTX, "TXLOC55");
  ConfereQrDinamico(lida.QrCode, "pix.example/qr/v2/loc55");

  cob.QR_IDLOCATION = "999";
  // The pattern with the closing slash matches only the reading of one location, so the token
  // request still succeeds.
  extra = [](const ServerRequest& r) -> std::optional<ServerResponse> {
    if (r.target.find("/loc/") != std::string::npos) return ServerResponse{404, {}, ""};
    return std::nullopt;
  };
  const TDadosQrCode nada = ConsultarLocationPix(config, cob);
  // Joining the four texts gives an empty string only if each of them is empty.
  EXPECT_EQ(nada.QrCode + nada.idLocation + nada.Location + nada.IdTX, "");
}

// A success status whose body is no location (no JSON, or JSON without the
// location's URL) is a failed call: four empty texts, as for a refusal, not
// the id or transaction id of a location the slip cannot show.
TEST_F(PixCobrancaRotinas, ALocationAnswerThatIsNoLocationFailsAsARefusal) {
  cob.QR_IDLOCATION = "55";
  // The list runs from texts that are not JSON, through JSON values of the wrong shape, to objects
  // whose location is absent or empty. The last two carry an id, which must not leak into the
  // result.
  for (const std::string corpo : {"<html>manutenção</html>", "", "{}", "[]", "\"pix.example/qr/v2/loc55\"",
                                  R"({"id":55,"txid":"TXLOC55","tipoCob":"cob"})", R"({"id":55,"location":""})"}) {
    SCOPED_TRACE(corpo);
    extra = [&](const ServerRequest& r) -> std::optional<ServerResponse> {
      // "/loc" without a closing slash matches both the creation and the reading, and each gets
      // its own success status, so only the body can make the call fail.
      if (r.target.find("/loc") != std::string::npos) return ServerResponse{r.method == "POST" ? 201 : 200, {}, corpo};
      return std::nullopt;
    };
    for (const auto& rotina : {CriarLocationPix, ConsultarLocationPix}) {
      const TDadosQrCode d = rotina(config, cob);
      // The separators keep the fields apart, so a failure shows which of them was filled.
      EXPECT_EQ(d.QrCode + "|" + d.idLocation + "|" + d.Location + "|" + d.IdTX, "|||");
    }
  }
}

TEST_F(PixCobrancaRotinas, QrTextsOfAStoredChargeOrLocationNeedNoRequest) {
  TPkPixCD cliente;
  TPkPSPItau psp;
  // The call links the two objects in both directions and copies the settings into them; as the
  // empty request list at the end shows, it does not contact the PSP.
  ASSERT_TRUE(ConfigurarPSPPix(config, cliente, psp));
  EXPECT_EQ(psp.PkPixCD(), &cliente);
  EXPECT_EQ(cliente.PSP(), &psp);
  EXPECT_EQ(psp.ChavePIX(), "pix@frigorifico.com.br");
  EXPECT_EQ(psp.ClientID(), "cliente-123");

  cob.QR_TXID = "TX9";
  cob.QR_IDLOCATION = "9";
  cob.QR_LOCATION = "pix.example/qr/v2/nove";
  // The fields start with filler so that a value the builder forgot to set or clear would show.
  TDadosQrCode ativa{"x", "x", "x", "x"};
  MontarQrCodeCobrancaAtiva(config, cob, ativa, cliente);
  EXPECT_EQ(ativa.IdTX, "TX9");
  EXPECT_EQ(ativa.idLocation, "9");
  ConfereQrDinamico(ativa.QrCode, "pix.example/qr/v2/nove");

  const TDadosQrCode comTx = MontarQrCodeLocation(config, cob);
  EXPECT_EQ(comTx.IdTX, "TX9");
  EXPECT_EQ(comTx.idLocation, "9");
  EXPECT_EQ(comTx.Location, "pix.example/qr/v2/nove");
  ConfereQrDinamico(comTx.QrCode, "pix.example/qr/v2/nove");
  cob.QR_TXID.clear();
  const TDadosQrCode semTx = MontarQrCodeLocation(config, cob);
  EXPECT_EQ(semTx.IdTX, "");
  ConfereQrDinamico(semTx.QrCode, "pix.example/qr/v2/nove");

  // A QR error inside the active-charge builder leaves only the code empty.
  cob.QR_TXID = "TX9";
  // A fresh client has no receiver name or city, which is enough to make the code generation fail.
  TPkPixCD semRecebedor;
  MontarQrCodeCobrancaAtiva(config, cob, ativa, semRecebedor);
  EXPECT_EQ(ativa.QrCode, "");
  EXPECT_EQ(ativa.Location, "pix.example/qr/v2/nove");

  cob.QR_LOCATION.clear();
  // With no stored location all four fields are cleared, although the transaction id and location
  // id are still set in cob.
  MontarQrCodeCobrancaAtiva(config, cob, ativa, cliente);
  EXPECT_EQ(ativa.QrCode + ativa.idLocation + ativa.Location + ativa.IdTX, "");
  const TDadosQrCode vazia = MontarQrCodeLocation(config, cob);
  EXPECT_EQ(vazia.QrCode + vazia.idLocation + vazia.Location + vazia.IdTX, "");
  EXPECT_TRUE(Todos().empty());
}

TEST_F(PixCobrancaRotinas, AnotherBankAnswersEmptyTextsWithoutARequestAfterTheReceiversSetters) {
  // The fixture's bank code is 341; another code is not an error but makes the routines answer
  // empty texts or false.
  config.CodigoBanco = 237;
  cob.QR_TXID = "TX1";
  cob.QR_IDLOCATION = "1";
  for (const auto& rotina : {CriarCobrancaVencimentoPix, CriarCobrancaImediataPix, CriarLocationPix, ConsultarLocationPix}) {
    const TDadosQrCode d = rotina(config, cob);
    EXPECT_EQ(d.QrCode + d.idLocation + d.Location + d.IdTX, "");
  }
  EXPECT_FALSE(RemoverCobrancaPix(config, cob));
  TDadosPagamento pag;
  TPkPIXCobCompleta completa;
  EXPECT_FALSE(ConsultarCobrancaImediataPix(config, cob, pag, completa));
  EXPECT_TRUE(Todos().empty());

  TPkPixCD cliente;
  TPkPSPItau psp;
  EXPECT_FALSE(ConfigurarPSPPix(config, cliente, psp));
  EXPECT_EQ(cliente.PSP(), nullptr);
  // The receiver is filled in even though the configuration returns false and links no provider,
  // so callers cannot take false to mean an untouched client.
  EXPECT_EQ(cliente.Recebedor().Nome(), "Frigorifico Serra");
  EXPECT_EQ(cliente.Recebedor().CEP(), "80010000");
  config.RecebedorUF = "XX";
  // The receiver's setters run before the bank is looked at, so an invalid UF raises an exception
  // even for a bank that would only have given empty texts.
  EXPECT_EQ(ErrorText([&] { CriarCobrancaVencimentoPix(config, cob); }), "UF inválida: XX");
}

TEST_F(PixCobrancaRotinas, ProductionShowsTheClientCertificate) {
  // The other tests run with 0, the sandbox; 1 moves both the token and the charge to other hosts
  // and paths.
  config.Ambiente = 1;
  const TDadosQrCode d = CriarCobrancaImediataPix(config, cob);
  ASSERT_FALSE(d.IdTX.empty());
  const auto token = hosts_.sts->Requests();
  const auto api = hosts_.producao->Requests();
  ASSERT_EQ(token.size(), 1u);
  ASSERT_EQ(api.size(), 1u);
  EXPECT_TRUE(hosts_.sandbox->Requests().empty());
  EXPECT_EQ(token[0].target, "/as/token.oauth2");
  // The token host also accepts connections without a certificate, so only the recorded name
  // proves that the client showed one there.
  EXPECT_EQ(token[0].clientCN, "cliente-itau");
  EXPECT_EQ(api[0].target, kApiProducao + "/cob/" + d.IdTX);
  EXPECT_EQ(api[0].clientCN, "cliente-itau");
  EXPECT_EQ(api[0].Header("Authorization"), "Bearer tok-1");
  // The sandbox's own header must not appear in a production request.
  EXPECT_EQ(api[0].Header("x-sandbox-token"), "");
}

TEST_F(PixCobrancaRotinas, ARefusedCreationAnswersEmptyTexts) {
  extra = [](const ServerRequest& r) -> std::optional<ServerResponse> {
    // The POST is narrowed to "/loc" because the token is also requested by POST and has to
    // succeed for the creation to be reached.
    if (r.method == "PUT" || (r.method == "POST" && r.target.find("/loc") != std::string::npos))
      return ServerResponse{400, {}, R"({"title":"Requisição inválida","status":400})"};
    return std::nullopt;
  };
  for (const auto& rotina : {CriarCobrancaVencimentoPix, CriarCobrancaImediataPix, CriarLocationPix}) {
    const TDadosQrCode d = rotina(config, cob);
    EXPECT_EQ(d.QrCode + d.idLocation + d.Location + d.IdTX, "");
  }
  // One API request for each of the three routines: a refused creation is not tried again.
  EXPECT_EQ(Api().size(), 3u);
}

}  // namespace
}  // namespace orvex::bankslips
