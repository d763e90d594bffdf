// The receiver's rules and the BR Codes, read back by a reader of our own.
#include <gtest/gtest.h>

#include <map>

#include "bankslips/pix/brcode.h"
#include "bankslips/pix/pixcd_loc.h"
#include "platform/base/text.h"
#include "tests/bankslips/pix/leitor_brcode.h"
#include "tests/support/kit.h"

namespace orvex::bankslips {
namespace {

using orvex::testing::ErrorText;

using leitor::ConfereCRC;
using leitor::LeCampos;

// The tests check the receiver's setters, the key detection and the checksum by themselves, then
// have a TPixCDLoc write static and dynamic codes and take the texts apart again. ConfereCRC
// verifies the tail of a code, LeCampos splits it into fields, and a second LeCampos opens the
// nested fields 26 and 62. The fixture supplies a receiver with name, city and CEP and collects
// the log lines, while the missing-data test starts from a bare object so that the validation has
// something to report.
TEST(PixRecebedor, SettersCutPlainAndCheck) {
  TPkPixRecebedor r;
  r.SetNome("  Frigorífico São João da Serra do Mar Ltda  ");  // 40 characters once trimmed
  // The limit of 25 is counted on the text without accents: cutting the UTF-8 bytes first would
  // lose three more letters, one for each accented letter before the cut.
  EXPECT_EQ(r.Nome(), "Frigorifico Sao Joao da S");
  r.SetCidade("São José dos Pinhais");
  EXPECT_EQ(r.Cidade(), "Sao Jose dos Pi");
  r.SetCEP("83005-420");
  EXPECT_EQ(r.CEP(), "83005420");
  r.SetUF(" PR ");
  EXPECT_EQ(r.UF(), "PR");
  // A refused UF must leave the earlier value in place, while an empty one clears it.
  EXPECT_THROW(r.SetUF("XX"), EPkPixException);
  EXPECT_EQ(r.UF(), "PR");
  r.SetUF("");
  EXPECT_EQ(r.UF(), "");
  EXPECT_EQ(ErrorText([&] { r.SetCodCategoriaComerciante(99); }), "MCC fora da Faixa, 0100-9999");
  EXPECT_THROW(r.SetCodCategoriaComerciante(10000), EPkPixException);
  r.SetCodCategoriaComerciante(100);
  EXPECT_EQ(r.CodCategoriaComerciante(), 100);
  // Zero lies outside the range the message gives but is accepted; a receiver with no category set
  // yields "0000" in field 52.
  r.SetCodCategoriaComerciante(0);
  EXPECT_EQ(r.CodCategoriaComerciante(), 0);
  r.SetNome("Açougue\tBom");
  EXPECT_EQ(r.Nome(), "Acougue Bom");
}

TEST(PixRecebedor, KeyKinds) {
  const std::pair<const char*, TPkPIXTipoChave> casos[] = {
      {"52998224725", TPkPIXTipoChave::tchCPF},
      {"52998224724", TPkPIXTipoChave::tchNenhuma},  // wrong check digit
      {"11222333000181", TPkPIXTipoChave::tchCNPJ},
      {"11222333000180", TPkPIXTipoChave::tchNenhuma},
      {"+5541999998888", TPkPIXTipoChave::tchCelular},
      {"41999998888", TPkPIXTipoChave::tchNenhuma},
      {"vendas@frigorifico.com.br", TPkPIXTipoChave::tchEmail},
      {"vendas@", TPkPIXTipoChave::tchNenhuma},
      {"123e4567-e89b-12d3-a456-426614174000", TPkPIXTipoChave::tchAleatoria},
      {"", TPkPIXTipoChave::tchNenhuma},
  };
  for (const auto& [chave, tipo] : casos) EXPECT_EQ(DetectarTipoChave(chave), tipo) << chave;
}

// This is the well-known check value of the CRC-16 with polynomial 1021 and initial value FFFF. It
// is needed because ConfereCRC recomputes with the same function and would agree with a wrong one.
TEST(PixBRCode, CrcOfTheCheckString) { EXPECT_EQ(CRC16CCITT("123456789"), 0x29B1); }

class PixBRCodeCliente : public ::testing::Test {
protected:
  PixBRCodeCliente() {
    loc.Recebedor().SetNome("Frigorífico Serra");
    loc.Recebedor().SetCidade("Curitiba");
    loc.Recebedor().SetCEP("80000-000");
    loc.QuandoGravarLog = [this](const std::string& l, bool&) { log.push_back(l); };
  }
  TPixCDLoc loc;
  std::vector<std::string> log;
};

TEST_F(PixBRCodeCliente, StaticCodeCarriesKeyAmountInfoAndId) {
  const std::string qr = loc.GerarQRCodeEstatico("vendas@frigorifico.com.br", Currency::Parse("1234,5"), "Pedido 77", "PED77");
  ConfereCRC(qr);
  auto f = LeCampos(qr);
  EXPECT_EQ(f["00"], "01");
  // The lookup uses count because operator[] on the map would insert an empty field and hide its
  // absence.
  EXPECT_EQ(f.count("01"), 0u);
  auto conta = LeCampos(f["26"]);
  EXPECT_EQ(conta["00"], "br.gov.bcb.pix");
  EXPECT_EQ(conta["01"], "vendas@frigorifico.com.br");
  EXPECT_EQ(conta["02"], "Pedido 77");
  EXPECT_EQ(f["52"], "0000");
  EXPECT_EQ(f["53"], "986");
  EXPECT_EQ(f["54"], "1234.50");
  EXPECT_EQ(f["58"], "BR");
  EXPECT_EQ(f["59"], "Frigorifico Serra");
  EXPECT_EQ(f["60"], "Curitiba");
  EXPECT_EQ(f["61"], "80000000");
  EXPECT_EQ(LeCampos(f["62"])["05"], "PED77");
  ASSERT_GE(log.size(), 2u);
  EXPECT_EQ(log[0], "GerarQRCodeEstatico( 1234.5, vendas@frigorifico.com.br, Pedido 77, PED77 )");
  EXPECT_EQ(log[1], "   " + qr);

  // No id: "***"; more than 25 characters: refused.
  EXPECT_EQ(LeCampos(LeCampos(loc.GerarQRCodeEstatico("+5541999998888", Currency()))["62"])["05"], "***");
  EXPECT_THROW(loc.GerarQRCodeEstatico("+5541999998888", Currency(), "", std::string(26, 'A')), EPkPixException);
}

TEST_F(PixBRCodeCliente, DynamicCodeCarriesTheLocationAndNoTransactionId) {
  const std::string qr = loc.GerarQRCodeDinamico("https://pix.example/qr/v2/9d36b84f");
  ConfereCRC(qr);
  auto f = LeCampos(qr);
  EXPECT_EQ(f["01"], "12");
  // The scheme is dropped from the location, though the log line keeps the URL as it was passed.
  EXPECT_EQ(LeCampos(f["26"])["25"], "pix.example/qr/v2/9d36b84f");
  EXPECT_EQ(f.count("54"), 0u);
  EXPECT_EQ(LeCampos(f["62"])["05"], "***");
  EXPECT_EQ(log[0], "GerarQRCodeDinamico( https://pix.example/qr/v2/9d36b84f )");

  // The id has 29 characters, over the 25 a static code allows, yet it passes because a dynamic
  // code writes "***" in its place.
  const std::string comValor = loc.GerarQRCodeDinamico("pix.example/qr/1", "TX123456789012345678901234567", Currency::FromInt(10));
  EXPECT_EQ(LeCampos(comValor)["54"], "10.00");
  EXPECT_EQ(LeCampos(LeCampos(comValor)["62"])["05"], "***");
  // Each successful call logs two lines, the call and then the indented code, so the second call
  // starts at index 2.
  EXPECT_EQ(log[2], "GerarQRCodeDinamico( pix.example/qr/1, TX123456789012345678901234567, 10 )");
}

TEST(PixBRCode, MissingDataIsOneExceptionOfAllItsLines) {
  TPixCDLoc loc;
  std::vector<std::string> log;
  loc.QuandoGravarLog = [&](const std::string& l, bool&) { log.push_back(l); };
  const std::string m = ErrorText([&] { loc.GerarQRCodeEstatico("", Currency()); });
  EXPECT_EQ(m,
            "Nome do Recebedor não informado\nCidade do Recebedor não informada\nChave Pix não informada\n"
            "Chave Pix inválida\n");
  EXPECT_EQ(log.back(), "EPkPixException: " + m);
  // A key that is present but malformed gives only the last line, where the empty key above gives
  // both the missing and the invalid one.
  EXPECT_EQ(ErrorText([&] { loc.GerarQRCodeEstatico("nao-e-chave", Currency()); }),
            "Nome do Recebedor não informado\nCidade do Recebedor não informada\nChave Pix inválida\n");
  // Without a key argument the key has to come from a linked provider, and that is checked before
  // the receiver's data.
  EXPECT_EQ(ErrorText([&] { loc.GerarQRCodeEstatico(Currency()); }), "Componente PkPSP não atribuido");
}

}  // namespace
}  // namespace orvex::bankslips
