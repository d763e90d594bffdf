// The main slip layout filled for fixture slips: hand-written models of the
// controls (text, shown, left, top, width, font size) taken from the design
// and the box rules, the per-bank texts, the bands printed.
#include <gtest/gtest.h>

#include <QApplication>

#include "bankslips/layouts/layout_boleto.h"
#include "platform/base/format.h"
#include "platform/report/document.h"
#include "tests/bankslips/ajuda.h"
#include "tests/bankslips/layout_fixture.h"
#include "tests/support/kit.h"

namespace orvex::bankslips {
namespace {

using teste::Boleto;
using teste::Ler;
using teste::Modelo;

// One QApplication for the whole run, since Qt needs an application object before it can work with
// fonts or widgets. GoogleTest calls SetUp before the first test and TearDown after the last.
class QtAmbiente : public ::testing::Environment {
public:
  void SetUp() override {
    // QApplication keeps references to argc and argv, which must stay valid as long as it lives;
    // locals of SetUp would be gone when it returns.
    static int argc = 1;
    static char nome[] = "test_bankslips_layout";
    static char* argv[] = {nome, nullptr};
    app_ = new QApplication(argc, argv);
  }
  void TearDown() override { delete app_; }
  QApplication* app_ = nullptr;
};
// Runs while globals are initialized, so the environment is registered before the tests start.
// GoogleTest owns and deletes the object; the pointer serves only to hold the call at namespace
// scope.
[[maybe_unused]] const auto* const kQt = ::testing::AddGlobalTestEnvironment(new QtAmbiente);

const TDateTime kHoje = EncodeDate(2025, 2, 21) + EncodeTime(9, 30, 15, 0);

const char* const kInstrucoes =
    "Protestar em 20/03/2025/"
    "Cobrar juros de R$ 0,41 por dia de atraso para pagamento a partir de 11/03/2025/"
    "Não receber após 30 dias";
const char* const kLegendaBeneficiario =
    "Instruções (Todas as informações deste bloqueto são de exclusiva responsabilidade do beneficiário.)";
// After bank 341 and currency 9, without the three check digits, come portfolio 109, nosso número
// 12345678 with digit 4, agency 1234, account 56789 with digit 7, and 000. The 9 standing alone is
// the barcode's check digit; then follow factor 1016 and 0000123456, the value in cents.
const char* const kLinha341 = "34191.09123 34567.841233 45678.970000 9 10160000123456";
// Here the free field is six zeros, the nosso número 12345678901234567 and portfolio 18. Factor
// and value are those of the line above, since due date and amount do not depend on the bank.
const char* const kLinha001 = "00190.00009 01234.567897 01234.567186 4 10160000123456";

// Fills a new layout at each call, so a test can change the title and fill again without
// leftovers. An error of the fill leaves through here and the layout is freed.
std::unique_ptr<TBoleto> Preenchido(TblTitulo& t) {
  auto b = std::make_unique<TBoleto>();
  t.PreencherBoleto(*b);
  return b;
}

// Bank 001, no beneficiary address, no QR, the digitable line not in the
// payer's receipt: the payer's receipt and the compensation form.
Modelo Modelo001() {
  // Names without a number belong to the payer's receipt, those ending in 3 to the compensation
  // form. Names, places and addresses are upper-cased, accents too: "Pagável" is expected as
  // "PAGÁVEL". The beneficiary code is padded to eight digits, 5678 to 00005678. The fixture sets
  // no beneficiary address, so that box is empty and hidden, and so is the QR picture.
  return {
      {"txtNomeBanco", "Banco do Brasil SA|1|5|6|128|10"},
      {"txtCodigoBanco", "001-9|1|136|5|84|18"},
      {"lblLocalPagamento", "Local de Pagamento|1|2|37|510|6"},
      {"txtLocalPagamento", "PAGÁVEL EM QUALQUER BANCO ATÉ O VENCIMENTO|1|7|45|502|7"},
      {"txtDataVencimento", "10/03/2025|1|512|45|177|9"},
      {"txtNomeCedente", "FRIGORÍFICO ORVEX LTDA|1|8|71|460|8"},
      {"lblNomeCedente", "Beneficiário|1|2|61|44|6"},
      {"txtEnderecoCedente", "|0|2|74|507|5"},
      {"txtAgenciaCodigoCedente", "1234-5/00005678-9|1|510|71|179|8"},
      {"txtDataDocumento", "20/02/2025|1|1|96|117|8"},
      {"txtNumeroDocumento", "NF-123/1|1|128|96|103|8"},
      {"txtEspecieDocumento", "DM|1|230|96|79|8"},  // the modules' default kind
      {"txtAceite", "N|1|309|95|71|8"},
      {"txtDataProcessamento", "21/02/2025|1|381|96|128|8"},
      {"txtNossoNumero", "12345678901234567|1|514|96|175|8"},
      {"txtUsoBanco", "|1|3|120|91|8"},
      {"txtCIP", "|1|99|120|25|8"},
      {"txtCarteira", "18|1|128|120|53|8"},
      {"txtEspecieMoeda", "R$|1|179|120|52|8"},
      {"txtQuantidadeMoeda", "|1|230|120|153|8"},
      {"txtValorMoeda", "|1|381|120|128|8"},
      {"txtValorDocumento", "1.234,56|1|512|118|177|9"},
      {"lblInstrucoes", std::string(kLegendaBeneficiario) + "|1|2|132|510|6"},
      {"txtInstrucoes", std::string(kInstrucoes) + "|1|7|144|502|7"},
      {"txtValorDescontoAbatimento", "10,00|1|510|144|179|8"},
      {"lblOutrasDeducoes", "(-) Outras Deduções|1|516|157|190|6"},
      {"txtValorDescontoAbatimentoB", "|1|510|168|179|8"},
      {"txtValorMoraMulta", "|1|510|192|179|8"},
      {"lblOutrosAcrescimos", "(+) Outros Acréscimos|1|516|206|190|6"},
      {"txtValorMoraMultaB", "|1|510|216|179|8"},
      {"txtValorCobrado", "|1|510|240|179|8"},
      {"txtSacadoNome", "JOSÉ DA SILVA|1|32|256|475|8"},
      {"txtSacadoCPFCGC", "CPF: 123.456.789-01|1|528|264|181|8"},
      {"txtSacadoRuaNumeroComplemento", "RUA DAS FLORES, 100   AP 2|1|32|270|475|8"},
      {"txtSacadoCEPBairroCidadeEstado", "01310-100    CENTRO    SÃO PAULO    SP|1|32|284|475|8"},
      {"txtCodigoBaixa", "12345678901234567|1|528|294|181|8"},
      {"lblSacadoAvalista", "|1|1|298|510|6"},
      {"txtSacadoAvalistaNome", "|1|70|298|306|6"},
      {"txtSacadoAvalistaCPFCGC", "|1|381|298|121|6"},
      {"ImgQRCode", "(vazia)|0|381|140|123|10"},
      {"txtLinhaDigitavel", "|0|224|17|481|11"},
      {"lblReciboSacado", "Recibo do Pagador|1|225|12|481|11"},
      {"lblReciboPagador", "|0|226|-6|481|10"},
      {"imgNomeBancoItau", "(vazia)|1|5|4|128|10"},

      {"txtNomeBanco3", "Banco do Brasil SA|1|-1|6|136|10"},
      {"txtCodigoBanco3", "001-9|1|136|6|84|18"},
      {"txtLinhaDigitavel3", std::string(kLinha001) + "|1|225|16|481|12"},
      {"lblLocalPagamento3", "Local de Pagamento|1|2|37|510|6"},
      {"txtLocalPagamento3", "PAGÁVEL EM QUALQUER BANCO ATÉ O VENCIMENTO|1|8|47|502|7"},
      {"txtDataVencimento3", "10/03/2025|1|510|46|179|9"},
      {"txtNomeCedente3", "FRIGORÍFICO ORVEX LTDA|1|8|72|457|8"},
      {"lblNomeCedente3", "Beneficiário|1|2|61|43|6"},
      {"txtEnderecoCedente3", "|0|2|76|503|5"},
      {"txtAgenciaCodigoCedente3", "1234-5/00005678-9|1|510|72|179|8"},
      {"txtDataDocumento3", "20/02/2025|1|8|96|117|8"},
      {"txtNumeroDocumento3", "NF-123/1|1|128|96|103|8"},
      {"txtNossoNumero3", "12345678901234567|1|510|96|179|8"},
      {"txtCIP3", "|1|99|120|25|8"},
      {"txtCarteira3", "18|1|128|120|53|8"},
      {"txtValorDocumento3", "1.234,56|1|510|119|179|9"},
      {"lblInstrucoes3", std::string(kLegendaBeneficiario) + "|1|2|134|510|6"},
      {"txtInstrucoes3", std::string(kInstrucoes) + "|1|8|145|502|7"},
      {"txtValorDescontoAbatimento3", "10,00|1|510|144|179|8"},
      {"txtValorCobrado3", "|1|510|240|179|8"},
      {"txtSacadoCPFCGC3", "CPF: 123.456.789-01|1|528|264|181|8"},
      {"txtCodigoBaixa3", "12345678901234567|1|528|294|181|8"},
      {"lblSacadoAvalista3", "|1|2|298|510|6"},
      {"ImgQRCode3", "(vazia)|0|381|140|123|10"},
      {"imgCodigoBarras3", "(figura)|1|0|316|415|10"},
  };
}

TEST(BoletoLayoutPrincipal, Banco001SemEnderecoSemQrSemLinhaNoRecibo) {
  // The processing date prints today, so the clock has to be set before the fill.
  orvex::testing::ScopedClock relogio(kHoje);
  auto t = Boleto("001");
  auto b = Preenchido(*t);
  const Modelo esperado = Modelo001();
  const Modelo lido = Ler(*b, esperado);
  for (auto& [nome, linha] : esperado) EXPECT_EQ(lido.at(nome), linha) << nome;
  EXPECT_EQ(b->title, " Cobrança - NF-123/1  Banco do Brasil SA - Sacado: José da Silva");
  EXPECT_FALSE(b->Banda(layout::Parte::Entrega).enabled);
  EXPECT_FALSE(b->Banda(layout::Parte::Ficha).enabled);
}

TEST(BoletoLayoutPrincipal, Banco341NaoRegistradoComEnderecoQrELinhaNoRecibo) {
  orvex::testing::ScopedClock relogio(kHoje);
  auto t = Boleto("341");
  // An unregistered slip of 341 is expected without portfolio, discount, charged value or the
  // captions of other deductions and additions.
  t->CobrancaRegistrada = 0;
  t->Cedente.EnderecoCedente = "Rua do Frigorífico, 1 - Centro";
  // The option is a text, and "1" turns it on: the line appears in the payer's receipt, where the
  // caption lblReciboPagador then takes over from lblReciboSacado.
  t->Cedente.LinhaDigitavelRecibPagador = "1";
  // The QR takes part of the instructions' width: the memo goes from 502 to 368 and its font from
  // 7 to 6, so it ends at 7 + 368 = 375, left of the picture at 381.
  t->EmissaoQrCode.Gerar = 1;
  t->QRCodePix.QrCode = "00020101021226830014br.gov.bcb.pix2561qrpix.exemplo/cobv/9d36b84f";
  t->ImprimeComprovanteEntrega = TImprimeComprovanteEntrega::aSim;
  t->ImprimeFichaRegistro = TImprimeFichaRegistro::tSim;
  // These amounts are not zero, so the empty boxes below come from the unregistered rule and not
  // from missing values.
  t->ValorCobrado = Currency::FromInt(5);
  t->ValorOutrosCreditos = Currency::FromInt(3);
  auto b = Preenchido(*t);
  const std::string local = "Local de Pagamento (ATÉ O VENCIMENTO PAGUE PREFERENCIALMENTE NO ITAU)";
  const std::string lugar = "PAGÁVEL EM QUALQUER BANCO ATÉ O VENCIMENTO";
  // With an address the payer's receipt has to fit three things where there were two: the name
  // moves from left 8, top 71 to 48, 61, beside its caption, and the address goes below at 74. The
  // logo leaves the bank's name box empty, though still shown.
  const Modelo esperado = {
      // Delivery receipt: its own column of fields, the design font of the place.
      {"txtNomeBancoEntrega", "|1|3|10|137|10"},
      {"imgNomeBancoEntregaItau", "(figura)|1|3|5|133|10"},
      {"imgNomeBancoEntregaSantander", "(vazia)|1|3|5|133|10"},
      {"txtCodigoBancoEntrega", "341-7|1|141|7|84|16"},
      {"lblLocalPagamentoEntrega", local + "|1|3|137|613|6"},
      {"txtLocalPagamentoEntrega", lugar + "|1|3|148|613|7"},
      {"txtDataVencimentoEntrega", "10/03/2025|1|3|98|80|7"},
      {"txtNomeCedenteEntrega", "FRIGORÍFICO ORVEX LTDA|1|3|49|294|7"},
      {"txtAgenciaCodigoCedenteEntrega", "1234/56789-0|1|304|49|135|7"},
      {"txtNumeroDocumentoEntrega", "NF-123/1|1|87|98|113|7"},
      {"txtDataProcessamentoEntrega", "21/02/2025|1|619|148|90|7"},
      {"txtNossoNumeroEntrega", "109/12345678-4|1|304|73|137|7"},
      {"txtEspecieMoedaEntrega", "R$|1|206|98|63|7"},
      {"txtValorDocumentoEntrega", "1.234,56|1|304|98|134|7"},
      {"txtSacadoNomeEntrega", "JOSÉ DA SILVA|1|3|71|291|7"},
      // Payer's receipt: Itaú logo, address, the emptied boxes of an
      // unregistered Itaú slip, QR and digitable line.
      {"txtNomeBanco", "|1|5|6|128|10"},
      {"imgNomeBancoItau", "(figura)|1|5|4|128|10"},
      {"txtCodigoBanco", "341-7|1|136|5|84|18"},
      {"lblLocalPagamento", local + "|1|2|37|510|6"},
      {"txtLocalPagamento", lugar + "|1|7|45|502|8"},
      {"txtNomeCedente", "FRIGORÍFICO ORVEX LTDA|1|48|61|460|8"},
      {"lblNomeCedente", "Beneficiário|1|2|63|44|6"},
      {"txtEnderecoCedente", "RUA DO FRIGORÍFICO, 1 - CENTRO|1|2|74|507|5"},
      {"txtAgenciaCodigoCedente", "1234/56789-0|1|510|71|179|8"},
      {"txtEspecieDocumento", "DM|1|230|96|79|8"},
      {"txtNossoNumero", "109/12345678-4|1|514|96|175|8"},
      {"txtCarteira", "|1|128|120|53|8"},
      {"txtValorDescontoAbatimento", "|1|510|144|179|8"},
      {"lblOutrasDeducoes", "|1|516|157|190|6"},
      {"txtValorMoraMultaB", "|1|510|216|179|8"},
      {"lblOutrosAcrescimos", "|1|516|206|190|6"},
      {"txtValorCobrado", "|1|510|240|179|8"},
      {"txtCodigoBaixa", "109/12345678-4|1|528|294|181|8"},
      {"txtInstrucoes", std::string(kInstrucoes) + "|1|7|144|368|6"},
      {"ImgQRCode", "(figura)|1|381|140|123|10"},
      {"txtLinhaDigitavel", std::string(kLinha341) + "|1|224|17|481|11"},
      {"lblReciboSacado", "Recibo do Pagador|0|225|12|481|11"},
      {"lblReciboPagador", "Recibo Pagador|1|226|-6|481|10"},
      // Registration slip.
      {"txtNomeBanco2", "|1|0|1|136|10"},
      {"imgNomeBancoItau2", "(figura)|1|3|1|130|10"},
      {"txtLocalPagamento2", lugar + "|1|8|42|502|8"},
      {"txtNomeCedente2", "FRIGORÍFICO ORVEX LTDA|1|48|59|460|8"},
      {"lblNomeCedente2", "Beneficiário|1|3|61|43|6"},
      {"txtEnderecoCedente2", "RUA DO FRIGORÍFICO, 1 - CENTRO|1|3|72|507|5"},
      {"txtCip2", "|1|99|116|25|8"},
      {"txtCarteira2", "|1|128|116|53|8"},
      {"lblOutrasDeducoes2", "|1|516|155|190|6"},
      {"txtInstrucoes2", std::string(kInstrucoes) + "|1|8|141|368|6"},
      {"ImgQRCode2", "(figura)|1|381|140|123|10"},
      // Compensation form.
      {"txtNomeBanco3", "|1|-1|6|136|10"},
      {"imgNomeBancoItau3", "(figura)|1|2|4|130|10"},
      {"txtNomeCedente3", "FRIGORÍFICO ORVEX LTDA|1|48|63|457|8"},
      {"lblNomeCedente3", "Beneficiário|1|2|65|43|6"},
      {"txtEnderecoCedente3", "RUA DO FRIGORÍFICO, 1 - CENTRO|1|2|76|503|5"},
      {"txtLinhaDigitavel3", std::string(kLinha341) + "|1|225|16|481|12"},
      {"lblOutrosAcrescimos3", "|1|516|206|190|6"},
      {"txtValorCobrado3", "|1|510|240|179|8"},
      {"txtInstrucoes3", std::string(kInstrucoes) + "|1|8|145|368|6"},
      {"ImgQRCode3", "(figura)|1|381|140|123|10"},
  };
  const Modelo lido = Ler(*b, esperado);
  for (auto& [nome, linha] : esperado) EXPECT_EQ(lido.at(nome), linha) << nome;
  EXPECT_TRUE(b->Banda(layout::Parte::Entrega).enabled);
  EXPECT_TRUE(b->Banda(layout::Parte::Ficha).enabled);
  // The logo is brought in front of its band's other controls, and the line
  // in front of the caption it replaces.
  auto ordem = [&](layout::Parte p, const std::string& nome) {
    auto& itens = b->Banda(p).Items();
    for (size_t i = 0; i < itens.size(); ++i)
      if (itens[i]->name == nome) return i;
    // A name that is not found gives the count, which can never equal the last index asked for
    // below.
    return itens.size();
  };
  EXPECT_EQ(ordem(layout::Parte::Compensacao, "imgNomeBancoItau3"),
            b->Banda(layout::Parte::Compensacao).Items().size() - 1);
  // The two share nearly the same place, 224, 17 and 225, 12, so the order decides which one is
  // seen on top.
  EXPECT_GT(ordem(layout::Parte::Recibo, "txtLinhaDigitavel"), ordem(layout::Parte::Recibo, "lblReciboSacado"));
}

TEST(BoletoLayoutPrincipal, NossoNumeroVazioOuZeroFalhaAntesDePreencher) {
  for (const char* nn : {"", "0000"}) {
    auto t = Boleto("001");
    t->NossoNumero = nn;
    TBoleto b;
    EXPECT_EQ(orvex::testing::ErrorText([&] { t->PreencherBoleto(b); }),
              std::string("Nosso Número em branco ou Inválido (") + nn + ")!");
    // The fill checks the number before it writes anything: the box and the title still hold their
    // empty start values.
    EXPECT_EQ(static_cast<report::Label&>(b.Controle("txtNossoNumero")).caption, "");
    EXPECT_EQ(b.title, "");
  }
  auto t = Boleto("001");
  t->NossoNumero = "12A";
  TBoleto b;
  EXPECT_NE(orvex::testing::ErrorText([&] { t->PreencherBoleto(b); }), "");
}

TEST(BoletoLayoutPrincipal, LinhasDeInstrucao) {
  // Each case changes a fresh 001 slip and gives the full memo expected. A line the case does not
  // switch off stays: protest on 20/03, interest of 0,41 from 11/03 and the typed line.
  struct Caso {
    const char* nome;
    std::function<void(TblTitulo&)> ajuste;
    std::vector<std::string> linhas;
  };
  const std::string juros = "Cobrar juros de R$ 0,41 por dia de atraso para pagamento a partir de 11/03/2025";
  // Automatic lines come before the typed ones, with interest last among them; bank 329 puts the
  // typed ones first.
  const Caso casos[] = {
      {"sem textos automáticos", [](TblTitulo& t) { t.GeraObsevacaoPadraoVariaveis = 0; },
       {"Não receber após 30 dias"}},
      {"329 digitadas primeiro", [](TblTitulo& t) { t.Cedente.ContaBancaria.Banco.SetCodigo("329"); },
       {"Não receber após 30 dias", "Protestar em 20/03/2025", juros}},
      {"abatimento sem data vai ao vencimento, desconto sem data, juros sem data",
       [](TblTitulo& t) {
         // A date of zero means not set, so the protest line goes away altogether.
         t.DataProtesto = 0;
         // Raw 123456700 is 12.345,67. The rebate has no date of its own here and falls back to
         // the due date, 10/03/2025.
         t.ValorAbatimento = Currency::FromRaw(123456700);
         // A negative discount still gives a line, with the sign before the currency. Having no
         // date it says none, unlike the rebate.
         t.ValorDesconto = Currency::FromInt(-2);
         // The interest line stays without its date and loses the ending from "para pagamento" on.
         t.DataMoraJuros = 0;
         t.Instrucoes.clear();
       },
       {"Conceder abatimento de R$ 12.345,67 para pagamento até 10/03/2025", "Conceder desconto de -R$ 2,00",
        "Cobrar juros de R$ 0,41 por dia de atraso"}},
      {"desconto com data",
       [](TblTitulo& t) {
         t.ValorDesconto = Currency::FromInt(2);
         t.DataDesconto = EncodeDate(2025, 3, 1);
         // A zero amount drops the interest line even though its date is still set.
         t.ValorMoraJuros = Currency();
         t.DataProtesto = 0;
       },
       {"Conceder desconto de R$ 2,00 para pagamento até 01/03/2025", "Não receber após 30 dias"}},
      {"correspondente 320",
       [](TblTitulo& t) {
         // Switching off the automatic texts does not touch the correspondent's lines, which
         // follow the typed one.
         t.GeraObsevacaoPadraoVariaveis = 0;
         t.Cedente.ContaBancaria.BancoCorrespondente = "320";
         auto& e = t.Cedente.Endereco;
         e.Rua = "Rua A", e.Numero = "10", e.Bairro = "Centro", e.Cidade = "Chapecó";
         // The address line prints the postal code as stored, 89800000, without the hyphen that
         // the payer's box puts in 01310-100.
         e.SetCEP("89800000");
         e.SetEstado("SC");
       },
       {"Não receber após 30 dias",
        "Titulo cedido fiduciariamente, não pagar diretamente a Frigorífico Orvex Ltda",
        "Frigorífico Orvex Ltda CNPJ: 12345678000195", "Rua A, 10 - 89800000 Centro Chapecó SC"}},
  };
  for (const auto& c : casos) {
    auto t = Boleto("001");
    c.ajuste(*t);
    auto b = Preenchido(*t);
    // Payer's receipt and compensation form must carry the same instructions, so both memos are
    // read. No clock is set, as no line prints today.
    EXPECT_EQ(b->Memo("txtInstrucoes").lines, c.linhas) << c.nome;
    EXPECT_EQ(b->Memo("txtInstrucoes3").lines, c.linhas) << c.nome;
  }
}

TEST(BoletoLayoutPrincipal, PagadorEAvalista) {
  struct Caso {
    TTipoInscricao tipo;
    const char* numero;
    const char* documento;
  };
  // The mask goes on when the number has the digits it needs, 11 for a CPF and 14 for a CNPJ; a
  // CNPJ already punctuated comes out the same. The third type has no prefix and no mask.
  const Caso casos[] = {
      {TTipoInscricao::tiPessoaFisica, "12345678901", "CPF: 123.456.789-01"},
      {TTipoInscricao::tiPessoaJuridica, "12345678000195", "CNPJ: 12.345.678/0001-95"},
      {TTipoInscricao::tiPessoaJuridica, "12.345.678/0001-95", "CNPJ: 12.345.678/0001-95"},
      {TTipoInscricao::tiOutro, "X-77", "X-77"},
      // Not the digits of its mask: printed as stored, nothing lost.
      {TTipoInscricao::tiPessoaFisica, "1234567890", "CPF: 1234567890"},
      {TTipoInscricao::tiPessoaJuridica, "123456780001950", "CNPJ: 123456780001950"},
  };
  for (const auto& c : casos) {
    auto t = Boleto("001");
    t->Sacado.TipoInscricao = c.tipo;
    t->Sacado.NumeroCPFCGC = c.numero;
    // Four digits are too few for the mask of a postal code, so the box prints 8980 as it is.
    t->Sacado.Endereco.SetCEP("8980");
    auto b = Preenchido(*t);
    // The registration slip was not asked for, and the fill leaves the controls of such a band
    // empty.
    EXPECT_EQ(b->Rotulo("txtSacadoCPFCGC2").caption, "") << "registration slip off";
    for (const char* n : {"txtSacadoCPFCGC", "txtSacadoCPFCGC3"}) EXPECT_EQ(b->Rotulo(n).caption, c.documento) << c.numero;
    EXPECT_EQ(b->Rotulo("txtSacadoCEPBairroCidadeEstado").caption, "8980    CENTRO    SÃO PAULO    SP");
  }
  auto t = Boleto("001");
  t->SacadoAvalista.Nome = "Cooperativa Ávila";
  // The type says CPF, yet the 14 digits are expected as a CNPJ: for the guarantor the stored type
  // does not decide the mask.
  t->SacadoAvalista.TipoInscricao = TTipoInscricao::tiPessoaFisica;
  t->SacadoAvalista.NumeroCPFCGC = "98765432000110";
  auto b = Preenchido(*t);
  // The empty suffix is the payer's receipt and 3 the compensation form. Without a guarantor the
  // caption is empty, as in the model of 001.
  for (const char* s : {"", "3"}) {
    EXPECT_EQ(b->Rotulo(std::string("lblSacadoAvalista") + s).caption, "Sacador / Avalista ");
    EXPECT_EQ(b->Rotulo(std::string("txtSacadoAvalistaNome") + s).caption, "COOPERATIVA ÁVILA");
    EXPECT_EQ(b->Rotulo(std::string("txtSacadoAvalistaCPFCGC") + s).caption, "CNPJ: 98.765.432/0001-10");
  }
}

// Bank box, code box, payment-place caption and the boxes with bank rules,
// per band (delivery receipt, payer's receipt, registration slip,
// compensation form): "label|size|top" and the logo shown.
TEST(BoletoLayoutPrincipal, TextosPorBanco) {
  struct Caso {
    const char* banco;
    const char* correspondente;
    int registrada;
    // A bank shown by its logo has an empty caption here; 399 has both. Bank 594 has a larger
    // font, 19 instead of 10, and its box moves up to make room, on the delivery receipt from top
    // 10 to 5.
    std::vector<std::string> nomes;  // txtNomeBanco*: caption|size|top, per band
    std::string logo;                // image shown in every band ("" none)
    // One code per band, since 094 expects another digit on the delivery receipt than on the rest:
    // 094-9 against 094-1.
    std::vector<std::string> codigos;
    std::string legenda;  // lblLocalPagamento3
    // An empty especie, carteira or nomeCedente2 means the row does not compare that box; moeda is
    // always compared.
    std::string especie, moeda, carteira, baixa, nomeCedente2;
  };
  const Caso casos[] = {
      {"756", "", 1, {"|10|10", "|10|6", "|10|1", "|10|6"}, "imgNomeBancoSicoob",
       {"756-0", "756-0", "756-0", "756-0"},
       "Local de Pagamento (Pagável preferencialmente em qualquer Agência )", "", "R$", "", "", ""},
      {"399", "", 1,
       {"HSBC|10|10", "HSBC|10|6", "HSBC|10|1", "HSBC|10|6"}, "imgNomeBanco",
       {"399-9", "399-9", "399-9", "399-9"}, "Local de Pagamento (Pagar preferencialmente em agência do HSBC)",
       "PD", "REAL", "", "", ""},
      {"594", "", 1, {"ASA|19|5", "ASA|19|4", "ASA|19|1", "ASA|19|5"}, "",
       {"594-0", "594-0", "594-0", "594-0"}, "Local de Pagamento (Pagável preferencialmente em qualquer Agência ASA)",
       "", "R$", "", "", ""},
      {"033", "", 1, {"|10|10", "|10|6", "|10|1", "|10|6"}, "imgNomeBancoSantander",
       {"033-7", "033-7", "033-7", "033-7"},
       "Local de Pagamento (Pagável preferencialmente em qualquer Agência )", "", "R$", "RCR", "", ""},
      {"237", "707", 1,
       {"BRADESCO S.A.|10|10", "BRADESCO S.A.|10|6", "BRADESCO S.A.|10|1", "BRADESCO S.A.|10|6"}, "",
       {"237-4", "237-4", "237-4", "237-4"}, "Local de Pagamento", "", "R$", "", "",
       "FRIGORÍFICO ORVEX LTDA / BANCO DAYCOVAL S.A"},
      {"004", "637", 1,
       {"BANCO DO NORDESTE|8|10", "BANCO DO NORDESTE|8|6", "BANCO DO NORDESTE|8|1", "BANCO DO NORDESTE|8|6"}, "",
       {"004-3", "004-3", "004-3", "004-3"},
       "Local de Pagamento (Pagável preferencialmente em qualquer Agência BANCO DO NORDESTE)", "", "R$", "", "",
       "FRIGORÍFICO ORVEX LTDA      CNPJ: 12345678000195"},
      {"094", "", 1, {"|10|10", "|10|6", "|10|1", "|10|6"}, "imgNomeBancoFinaxis",
       {"094-9", "094-1", "094-1", "094-1"},
       "Local de Pagamento (Pagável preferencialmente em qualquer Agência )", "", "R$", "", "", ""},
  };
  for (const auto& c : casos) {
    orvex::testing::ScopedClock relogio(kHoje);
    auto t = Boleto(c.banco);
    t->NossoNumero = "1";
    // The code is a char pointer, so it is made a string to compare text and not addresses.
    // Portfolio 101 of 033 is what prints as RCR.
    t->Carteira = c.banco == std::string("033") ? "101" : "1";
    t->Cedente.ContaBancaria.BancoCorrespondente = c.correspondente;
    t->CobrancaRegistrada = c.registrada;
    // All four bands must be on, since the loop below reads boxes in each of them.
    t->ImprimeComprovanteEntrega = TImprimeComprovanteEntrega::aSim;
    t->ImprimeFichaRegistro = TImprimeFichaRegistro::tSim;
    auto b = Preenchido(*t);
    // The index stands for the same band in nomes, codigos and a logo's imagens, so this order
    // must match theirs.
    const char* sufixos[] = {"Entrega", "", "2", "3"};
    for (int p = 0; p < 4; ++p) {
      auto& nome = b->Rotulo(std::string("txtNomeBanco") + sufixos[p]);
      char linha[160];
      std::snprintf(linha, sizeof linha, "%s|%g|%g", nome.caption.c_str(), nome.font.size, nome.top);
      EXPECT_EQ(linha, c.nomes[size_t(p)]) << c.banco << " band " << p;
      EXPECT_EQ(b->Rotulo(std::string("txtCodigoBanco") + sufixos[p]).caption, c.codigos[size_t(p)]) << c.banco;
      // Every logo of the band empty but the bank's own.
      const auto& logos = b->Logos();
      for (size_t i = 0; i < b->QuantidadeLogos(); ++i) {
        const std::string img = logos[i].imagens[p];
        // A logo may have no picture control in some band; an empty name is passed over.
        if (img.empty()) continue;
        const bool proprio = !c.logo.empty() && logos[i].banco == std::string(c.banco);
        EXPECT_EQ(!b->Imagem(img).picture.isNull(), proprio) << c.banco << " " << img;
      }
    }
    EXPECT_EQ(b->Rotulo("lblLocalPagamento3").caption, c.legenda) << c.banco;
    if (!c.especie.empty()) {
      EXPECT_EQ(b->Rotulo("txtEspecieDocumento3").caption, c.especie) << c.banco;
    }
    EXPECT_EQ(b->Rotulo("txtEspecieMoeda3").caption, c.moeda) << c.banco;
    EXPECT_EQ(b->Rotulo("txtEspecieMoedaEntrega").caption, c.moeda) << c.banco;
    if (!c.carteira.empty()) {
      EXPECT_EQ(b->Rotulo("txtCarteira2").caption, c.carteira) << c.banco;
    }
    if (!c.nomeCedente2.empty()) {
      EXPECT_EQ(b->Rotulo("txtNomeCedente2").caption, c.nomeCedente2) << c.banco;
      // The delivery receipt takes the 707 rule only.
      EXPECT_EQ(b->Rotulo("txtNomeCedenteEntrega").caption,
                c.correspondente == std::string("707") ? c.nomeCedente2 : "FRIGORÍFICO ORVEX LTDA")
          << c.banco;
    }
  }
}

TEST(BoletoLayoutPrincipal, Banco399NaoRegistradoNoLayoutPrincipalEsvaziaOCodigoDeBaixa) {
  auto t = Boleto("399");
  t->CobrancaRegistrada = 2;  // registered for the layout choice, not for the boxes
  auto b = Preenchido(*t);
  EXPECT_NE(b->Rotulo("txtCodigoBaixa").caption, "");
  t->CobrancaRegistrada = 0;
  // The same title is filled into a new layout, so an empty box is the rule's doing and not a
  // leftover.
  b = Preenchido(*t);
  EXPECT_EQ(b->Rotulo("txtCodigoBaixa").caption, "");
  EXPECT_EQ(b->Rotulo("txtAgenciaCodigoCedente").caption, "5678");  // the beneficiary code alone
}

TEST(BoletoLayoutPrincipal, BandasImpressas) {
  // Payer's receipt and compensation form on one page; all four on two, the
  // compensation form right after the last band printed above it.
  auto t = Boleto("001");
  auto b = Preenchido(*t);
  report::Document d = report::Generate(*b);
  ASSERT_EQ(d.pages.size(), 1u);
  // The first band starts at 19, the payer's receipt is 367 high and the code box sits 6 down in
  // its band: 392.
  EXPECT_DOUBLE_EQ(d.pages[0].Named("txtCodigoBanco3")[0]->rect.top(), 19 + 367 + 6);
  EXPECT_TRUE(d.pages[0].Named("txtCodigoBancoEntrega").empty());
  t->ImprimeComprovanteEntrega = TImprimeComprovanteEntrega::aSim;
  t->ImprimeFichaRegistro = TImprimeFichaRegistro::tSim;
  b = Preenchido(*t);
  d = report::Generate(*b);
  ASSERT_EQ(d.pages.size(), 2u);
  // Delivery receipt 187 and payer's receipt 367 now lie above the registration slip, whose code
  // box sits 1 down: 574.
  EXPECT_DOUBLE_EQ(d.pages[0].Named("txtCodigoBanco2")[0]->rect.top(), 19 + 187 + 367 + 1);
  // The second page starts again at 19 and nothing is above the form, so the box is at 25.
  EXPECT_DOUBLE_EQ(d.pages[1].Named("txtCodigoBanco3")[0]->rect.top(), 19 + 6);
  // The caption above the payer's receipt reaches into the band above it.
  t->Cedente.LinhaDigitavelRecibPagador = "1";
  d = report::Generate(*Preenchido(*t));
  // lblReciboPagador has a top of -6, so it is at 200 while its own band starts at 206.
  EXPECT_DOUBLE_EQ(d.pages[0].Named("lblReciboPagador")[0]->rect.top(), 19 + 187 - 6);
}

}  // namespace
}  // namespace orvex::bankslips
