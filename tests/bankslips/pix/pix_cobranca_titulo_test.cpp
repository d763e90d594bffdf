// The slip's five PIX operations against the stand-in PSP.
#include <gtest/gtest.h>

#include "bankslips/core/titulo.h"
#include "tests/bankslips/pix/pix_cobranca_fixture.h"

namespace orvex::bankslips {
namespace {

// Runs the slip's charge, location and query operations against the local PSP and compares the
// requests it received with what the slip holds afterwards. EmissaoQrCode is the input and
// QRCodePix the output, though the operations also write back to the input, mostly by emptying or
// replacing its TXID. The constructor fills a complete, valid input, so a test changes just the
// fields it is about. The answers come from the fixture: `cobs` holds charges by txid and `extra`
// can replace an answer. Requests add up over a test, so later counts include the earlier calls.
class PixCobrancaTitulo : public PixCobrancaPSP {
protected:
  PixCobrancaTitulo() {
    titulo = std::make_unique<TblTitulo>();
    TEmissaoQrCode& e = titulo->EmissaoQrCode;
    e.Gerar = 1;
    e.ChavePIX = config.ChavePIX;
    e.RecebedorNome = config.RecebedorNome;
    e.RecebedorCEP = config.RecebedorCEP;
    e.RecebedorCidade = config.RecebedorCidade;
    e.RecebedorUF = config.RecebedorUF;
    e.CodigoBanco = 341;
    e.ClientID = config.ClientID;
    e.ClientSecret = config.ClientSecret;
    e.ArqChavePrivada = config.ArqChavePrivada;
    e.ArqCertificado = config.ArqCertificado;
    e.CompradorNome = "Ana";
    e.CompradorDocumento = "52998224725";
    e.Vencimento = EncodeDate(2027, 1, 10);
    e.ValorOriginal = 99.9;
    e.TempoExpiracao = 900;
  }
  TEmissaoQrCode& E() { return titulo->EmissaoQrCode; }
  TQrCodePIX& Qr() { return titulo->QRCodePix; }
  std::unique_ptr<TblTitulo> titulo;
};

// The txid is the one the PSP gives for location 55, which lets a query go from the location to
// this paid charge.
const char* kPago = R"({"txid":"TXLOC55","status":"CONCLUIDA","valor":{"original":"99.90"},
  "pix":[{"endToEndId":"E9","valor":"99.90","horario":"2026-12-16T09:30:00.000Z"}]})";

TEST_F(PixCobrancaTitulo, WithGerarZeroNothingIsCalled) {
  E().Gerar = 0;
  E().TXID = "TX1";
  E().idLocation = "55";
  const TQrCodePIX cheio{"55", "pix.example/qr/v2/loc55", "QR", "TX1"};
  // The three operations share one signature, so a member pointer covers them. QRCodePix is filled
  // again in each round because the operation empties it; without that, the second and third
  // rounds would pass on texts that were already empty.
  for (auto op : {&TblTitulo::GerarCobrancaPix, &TblTitulo::GerarCobrancaImediataPix, &TblTitulo::GerarLocationPix}) {
    Qr() = cheio;
    TQrCodePIX& r = (titulo.get()->*op)();
    EXPECT_EQ(&r, &Qr());
    // Joined, the four texts are empty only if each of them is.
    EXPECT_EQ(r.QrCode + r.idLocation + r.Location + r.IdTX, "");
  }
  // With Gerar at zero the location query differs from the creating operations: it leaves
  // QRCodePix as it was instead of emptying it.
  Qr() = cheio;
  titulo->ConsultarLocation();
  EXPECT_EQ(Qr().QrCode, "QR");
  EXPECT_EQ(Qr().IdTX, "TX1");
  // The charge query still returns an object, with empty texts and status stcNENHUM, so the caller
  // can read it without a null check.
  const auto consulta = titulo->ConsultarCobrancaImediataTXId();
  EXPECT_EQ(consulta->QrCodePIX.QrCode + consulta->QrCodePIX.IdTX + consulta->ConsultaJson + consulta->RetornoJson, "");
  EXPECT_EQ(consulta->DadosPagamento.Status, TPkPIXStatusCobranca::stcNENHUM);
  EXPECT_EQ(consulta->CobCompleta.txid, "");
  EXPECT_TRUE(Todos().empty());
}

TEST_F(PixCobrancaTitulo, DueDateChargeRemovesTheStoredOneFirstAndCreatesEvenWhenRefused) {
  E().TXID = "TXVELHO";
  E().idLocation = "7";
  E().Location = "pix.example/qr/v2/velha";
  // Refuses just the removal, which is a PATCH on the stored charge. The PUT that follows falls
  // through to the fixture's usual answer, showing that a failed removal does not stop the
  // creation.
  extra = [](const ServerRequest& r) -> std::optional<ServerResponse> {
    if (r.method == "PATCH") return ServerResponse{400, {}, R"({"title":"Não pode"})"};
    return std::nullopt;
  };
  TQrCodePIX& r = titulo->GerarCobrancaPix();
  EXPECT_EQ(&r, &Qr());
  const auto api = Api();
  ASSERT_EQ(api.size(), 2u);
  EXPECT_EQ(api[0].method, "PATCH");
  EXPECT_EQ(api[0].target, kApiSandbox + "/cobv/TXVELHO");
  EXPECT_EQ(api[1].method, "PUT");
  EXPECT_EQ(api[1].target, kApiSandbox + "/cobv/" + Qr().IdTX);
  // The new charge gets a freshly made transaction id in QRCodePix, while the stored TXVELHO is
  // emptied from the input.
  EXPECT_TRUE(std::regex_match(Qr().IdTX, kTxId));
  EXPECT_EQ(E().TXID, "");
  EXPECT_EQ(Qr().idLocation, "88");
  ConfereQrDinamico(Qr().QrCode, "pix.example/qr/v2/cobv" + Qr().IdTX);

  // Nothing stored: no removal.
  extra = nullptr;
  // The first call emptied TXID, so this one has no charge to remove: 2 earlier requests plus one
  // PUT make 3. A PATCH would show up in the count.
  titulo->GerarCobrancaPix();
  EXPECT_EQ(Api().size(), 3u);
  EXPECT_EQ(Api().back().method, "PUT");
}

TEST_F(PixCobrancaTitulo, ImmediateChargeReusesTheSlipsActiveCharge) {
  cobs["TXATIVA"] = R"({"txid":"TXATIVA","status":"ATIVA","valor":{"original":"99.90"}})";
  E().TXID = "TXATIVA";
  E().idLocation = "5";
  E().Location = "pix.example/qr/v2/ativa";
  titulo->GerarCobrancaImediataPix();
  // One request is enough: the stored charge is read, found ATIVA and kept, so no second charge is
  // created for the same slip.
  ASSERT_EQ(Api().size(), 1u);
  EXPECT_EQ(Api()[0].target, kApiSandbox + "/cob/TXATIVA");
  EXPECT_EQ(Qr().IdTX, "TXATIVA");
  EXPECT_EQ(E().TXID, "");  // the caller stores QRCodePix again
  ConfereQrDinamico(Qr().QrCode, "pix.example/qr/v2/ativa");
}

TEST_F(PixCobrancaTitulo, LocationIsBuiltFromTheStoredOneOrCreated) {
  E().TXID = "TXGUARDADO";
  E().idLocation = "55";
  E().Location = "pix.example/qr/v2/loc55";
  // With the id and the URL both stored, the QR code is put together locally and no request goes
  // out.
  titulo->GerarLocationPix();
  EXPECT_TRUE(Todos().empty());
  EXPECT_EQ(Qr().IdTX, "TXGUARDADO");
  EXPECT_EQ(Qr().idLocation, "55");
  ConfereQrDinamico(Qr().QrCode, "pix.example/qr/v2/loc55");

  // A stored id without its URL: empty texts but the stored transaction id.
  E().Location.clear();
  titulo->GerarLocationPix();
  EXPECT_EQ(Qr().QrCode + Qr().idLocation + Qr().Location, "");
  EXPECT_EQ(Qr().IdTX, "TXGUARDADO");
  EXPECT_TRUE(Todos().empty());

  // An id of blanks counts as no id, so a location is created. It has no charge yet, which is why
  // both the stored TXID and IdTX end up empty.
  E().idLocation = "   ";
  titulo->GerarLocationPix();
  ASSERT_EQ(Api().size(), 1u);
  EXPECT_EQ(Api()[0].method, "POST");
  EXPECT_EQ(Api()[0].target, kApiSandbox + "/loc");
  EXPECT_EQ(E().TXID, "");
  EXPECT_EQ(Qr().idLocation, "123");
  EXPECT_EQ(Qr().IdTX, "");
  ConfereQrDinamico(Qr().QrCode, "pix.example/qr/v2/loc123");
}

TEST_F(PixCobrancaTitulo, LocationQueryRefreshesOnlyForANumberAboveZero) {
  Qr() = {"0", "pix.example/qr/v2/x", "QR", "TX1"};
  // Zero is a number but not a location id: the old QR code is dropped, the other fields stay and
  // nothing is requested.
  E().idLocation = "0";
  titulo->ConsultarLocation();
  EXPECT_EQ(Qr().QrCode, "");
  EXPECT_EQ(Qr().Location, "pix.example/qr/v2/x");
  EXPECT_EQ(Qr().IdTX, "TX1");

  // Filled again because the call above emptied it; otherwise the next check would prove nothing.
  Qr().QrCode = "QR";
  E().idLocation = "abc";  // not a number: caught, what was filled stays
  titulo->ConsultarLocation();
  EXPECT_EQ(Qr().QrCode, "");
  EXPECT_EQ(Qr().IdTX, "TX1");
  EXPECT_TRUE(Todos().empty());

  E().idLocation = "55";
  E().TXID = "TX1";
  // A valid id replaces the transaction id with the one in the PSP's answer (TX1 becomes TXLOC55)
  // and builds the QR code anew.
  titulo->ConsultarLocation();
  EXPECT_EQ(Api().back().target, kApiSandbox + "/loc/55");
  EXPECT_EQ(E().TXID, "");
  EXPECT_EQ(Qr().IdTX, "TXLOC55");
  EXPECT_EQ(Qr().idLocation, "55");
  ConfereQrDinamico(Qr().QrCode, "pix.example/qr/v2/loc55");
}

TEST_F(PixCobrancaTitulo, ChargeQueryTwiceEachResultOwnedByTheCallerAndOutlivingTheSlip) {
  cobs["TXLOC55"] = kPago;
  E().idLocation = "55";
  // A pass makes two requests: the location gives the txid, and the txid gives the charge. Two
  // passes make the 4 counted below, so the TXID left by the first pass does not shorten the
  // second.
  for (int vez = 0; vez < 2; ++vez) {
    const auto consulta = titulo->ConsultarCobrancaImediataTXId();
    EXPECT_EQ(consulta->ConsultaJson, "TXLOC55");
    EXPECT_EQ(consulta->QrCodePIX.IdTX, "TXLOC55");
    EXPECT_EQ(consulta->DadosPagamento.endToEndId, "E9");
    EXPECT_DOUBLE_EQ(consulta->DadosPagamento.Valor, 99.9);
    EXPECT_EQ(consulta->DadosPagamento.Status, TPkPIXStatusCobranca::stcCONCLUIDA);
    EXPECT_EQ(json::parse(consulta->RetornoJson)["pix"][0]["endToEndId"], "E9");
    EXPECT_EQ(consulta->DadosPagamento.Retorno, consulta->RetornoJson);
    EXPECT_EQ(E().TXID, "TXLOC55");
  }
  const auto api = Api();
  ASSERT_EQ(api.size(), 4u);
  EXPECT_EQ(api[0].target, kApiSandbox + "/loc/55");
  EXPECT_EQ(api[1].target, kApiSandbox + "/cob/TXLOC55");
  ConfereQrDinamico(Qr().QrCode, "pix.example/qr/v2/loc55");
  EXPECT_EQ(Qr().IdTX, "TXLOC55");

  auto guardada = titulo->ConsultarCobrancaImediataTXId();
  // Destroying the slip before reading the result shows that the result holds its own data; a
  // reference into the slip would dangle here.
  titulo.reset();
  EXPECT_EQ(guardada->DadosPagamento.endToEndId, "E9");
  ConfereQrDinamico(guardada->QrCodePIX.QrCode, "pix.example/qr/v2/loc55");
  EXPECT_EQ(guardada->CobCompleta.pix.size(), 1u);
}

TEST_F(PixCobrancaTitulo, OperationsLetTheDebtorErrorThroughAndQueriesSwallowAll) {
  // A document without digits fails while the debtor is being filled in, before a request reaches
  // the API.
  E().CompradorDocumento = "sem numero";
  EXPECT_THROW(titulo->GerarCobrancaPix(), EPkPixException);
  EXPECT_THROW(titulo->GerarCobrancaImediataPix(), EPkPixException);
  EXPECT_TRUE(Api().empty());

  // A token refused: the creating operations raise, the queries answer
  // what they filled so far.
  extra = [](const ServerRequest& r) -> std::optional<ServerResponse> {
    if (r.target == "/api/jwt") return ServerResponse{500, {}, ""};
    return std::nullopt;
  };
  // Blank again, to take the creating path, which needs the token that is refused here.
  E().idLocation = " ";
  EXPECT_THROW(titulo->GerarLocationPix(), EPkPixHttpException);
  E().idLocation = "55";
  // The query empties QrCode before it asks the PSP, and IdTX is replaced only from an answer. A
  // failure in between therefore leaves the first empty and the second untouched.
  Qr() = {"55", "pix.example/qr/v2/loc55", "QR", "TXQ"};
  EXPECT_NO_THROW(titulo->ConsultarLocation());
  EXPECT_EQ(Qr().QrCode, "");
  EXPECT_EQ(Qr().IdTX, "TXQ");
  // Declared outside the macro so that the result of the call inside it can still be examined.
  std::unique_ptr<TConsultaImediata> consulta;
  EXPECT_NO_THROW(consulta = titulo->ConsultarCobrancaImediataTXId());
  ASSERT_NE(consulta, nullptr);
  EXPECT_EQ(consulta->DadosPagamento.endToEndId, "");
  EXPECT_EQ(consulta->QrCodePIX.QrCode, "");
}

}  // namespace
}  // namespace orvex::bankslips
