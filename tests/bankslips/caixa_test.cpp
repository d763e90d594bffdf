// Caixa's remittance files (CNAB 240 and 400) and return files, with goldens
// written from the record tables.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "bankslips/core/cobranca.h"
#include "bankslips/core/modulos.h"
#include "platform/base/datetime.h"
#include "platform/base/encoding.h"
#include "platform/base/exception.h"
#include "tests/support/temp_folder.h"

namespace orvex::bankslips {
namespace {

// Fixed-width records are spelled out as text plus explicit fill: B for blanks after text or in
// unused positions, Z for zeros where a numeric field is empty. The counts are part of the layout,
// so changing one shifts all the fields after it.
std::string B(size_t n) { return std::string(n, ' '); }
std::string Z(size_t n) { return std::string(n, '0'); }

// Returns a text that no message equals when f throws nothing, so a refusal that fails to happen
// shows up as a readable mismatch in EXPECT_EQ. Just Exception is caught; another type escapes to
// the test runner and fails the test there.
std::string Mensagem(const std::function<void()>& f) {
  try {
    f();
  } catch (const Exception& e) {
    return e.Message();
  }
  return "<sem exceção>";
}

// The values are deliberately not in record form. The writer has to pad them (agency 1234 becomes
// 01234 and account 567890 becomes 000000567890 in CNAB 240), strip the punctuation of the CNPJ,
// and turn the name into unaccented capitals, as the expected records show.
void Cedente(TblTitulo& t) {
  auto& cb = t.Cedente.ContaBancaria;
  cb.Banco.SetCodigo("104");
  cb.CodigoAgencia = "1234";
  cb.DigitoAgencia = "5";
  cb.NumeroConta = "567890";
  cb.DigitoConta = "1";
  t.Cedente.CodigoCedente = "123456";
  t.Cedente.Nome = "Frigorífico Orvex Ltda";
  t.Cedente.TipoInscricao = TTipoInscricao::tiPessoaJuridica;
  t.Cedente.NumeroCPFCGC = "12.345.678/0001-95";
}

// Street, number and complement are separate here but come out as one field, RUA DAS FLORES 100 AP
// 2, filled to 40 positions. The accents in José and São test the conversion to plain capitals.
void Sacado(TblTitulo& t) {
  t.Sacado.TipoInscricao = TTipoInscricao::tiPessoaFisica;
  t.Sacado.NumeroCPFCGC = "123.456.789-01";
  t.Sacado.Nome = "José da Silva";
  t.Sacado.Endereco.Rua = "Rua das Flores";
  t.Sacado.Endereco.Numero = "100";
  t.Sacado.Endereco.Complemento = "ap 2";
  t.Sacado.Endereco.Bairro = "Centro";
  t.Sacado.Endereco.SetCEP("01310100");
  t.Sacado.Endereco.Cidade = "São Paulo";
  t.Sacado.Endereco.SetEstado("SP");
}

// Currency's raw value has four decimals and the records carry two: 12345600 is 1234,56 and is
// written as ...123456, and 4100 is 0,41 and is written as ...041. The protest date is ten days
// after the due date, which gives the "10" in segment P. DataBaixa is left unset, which gives code
// "2" with "000" days.
void Primeiro(TblTitulo& t) {
  Cedente(t);
  Sacado(t);
  t.NossoNumero = "123";
  t.SeuNumero = "NF12345";
  t.Carteira = "1";
  t.DataVencimento = EncodeDate(2027, 3, 10);
  t.ValorDocumento = Currency::FromRaw(12345600);
  t.EspecieDocumento = TEspecieDocumento::edDuplicataMercantil;
  t.DataDocumento = EncodeDate(2026, 12, 15);
  t.ValorMoraJuros = Currency::FromRaw(4100);
  t.DataProtesto = EncodeDate(2027, 3, 20);
  t.Instrucoes = {"Linha um", "Linha dois"};
}

// Starts from the first slip and overrides what should send the writer down its other branches: no
// interest, a protest date equal to the due date (0 days, written as code "3" and "00"), write-off
// after 150 days, a discount, and acceptance "A". The one-letter state checks that the field is
// filled on the left, " S".
void Segundo(TblTitulo& t) {
  Primeiro(t);
  t.NossoNumero = "99";
  t.SeuNumero = "7";
  t.ValorMoraJuros = Currency();
  t.DataProtesto = t.DataVencimento;
  t.DataBaixa = t.DataVencimento + 150;
  t.ValorDesconto = Currency::FromInt(2);
  t.DataDesconto = EncodeDate(2027, 3, 1);
  t.EmissaoBoleto = TEmissaoBoleto::ebBancoEmite;
  t.EspecieDocumento = TEspecieDocumento::edWarrant;
  t.AceiteDocumento = TAceiteDocumento::adSim;
  t.Sacado.TipoInscricao = TTipoInscricao::tiOutro;
  t.Sacado.Endereco.SetEstado("S");
}

// The caller owns the returned object; the tests put it straight into a unique_ptr. Any slips
// value above 1 gives two slips, not that many.
TblCobranca* Cobranca(TLayoutArquivo layout, int slips) {
  auto* cob = new TblCobranca;
  cob->LayoutArquivo = layout;
  // Date and time share one value, the time being the fraction of the day. The CNAB 240 file
  // header splits it into 15122026 and 143005.
  cob->DataArquivo = EncodeDate(2026, 12, 15) + EncodeTime(14, 30, 5, 0);
  cob->NumeroArquivo = 7;
  cob->TipoMovimento = TTipoMovimento::tmRemessa;
  TblTitulo t;
  Primeiro(t);
  cob->Titulos.Add(t);
  if (slips > 1) {
    TblTitulo u;
    Segundo(u);
    cob->Titulos.Add(u);
  }
  return cob;
}

// The list starts with a leftover line so that a module which appended instead of replacing would
// fail the comparison of the whole list. A false result comes back as an empty list, while a
// refusal passes through as an exception for Mensagem to catch.
TStrings Remessa(TblCobranca& cob) {
  auto m = CriarClasse("TblBanco104");
  TStrings linhas = {"sobra"};
  if (!m->BuscarMetodo<FnRemessa>("GerarRemessa")(*m, cob, linhas)) return {};
  return linhas;
}

// Agency and account digit: Modulo11(01234 000000567890) = 7.
const std::string kConta = "01234" "5" "000000567890" "1" "7";
// The name has 22 characters, so 8 blanks fill its 30 positions. Both layouts use the same field.
const std::string kNome30 = "FRIGORIFICO ORVEX LTDA" + B(8);

// teste20 must be exactly 20 characters, since it sits between fixed fields. The "1" after the
// bank's name falls on position 143 and marks a remittance; a return has "2" there.
std::string Header240(const std::string& teste20) {
  return "104" "0000" "0" + B(9) + "2" + "12345678000195" + "0000000000123456" + B(4) + kConta +
         kNome30 + "CAIXA ECONOMICA FEDERAL" + B(7) + B(10) + "1" + "15122026" + "143005" +
         "000007" + "030" + Z(5) + B(20) + teste20 + B(29);
}

// Repeats the account block of the file header but writes the CNPJ in 15 positions instead of 14,
// and the file number 7 in 8 positions instead of 6.
std::string Lote240() {
  return "104" "0001" "1" "R" "01" "00" "020" + B(1) + "2" + "012345678000195" +
         "0000000000123456" + B(4) + kConta + kNome30 + B(80) + "00000007" + "15122026" + B(41);
}

// Positions 18 to 37 hold kConta, which the account digit test cuts out with substr(17, 20). The
// block near the end reads: protest code "1" with 10 days, then write-off code "2" with 000 days.
std::string P1() {
  return "104" "0001" "3" "00001" "P" + B(1) + "01" + kConta + B(9) + "00000000123" + "111" +
         "22" + "0000NF12345" + B(4) + "10032027" + "000000000123456" + Z(5) + B(1) + "02" +
         "N" + "15122026" + "1" + "00000000" + "000000000000041" + "0" + "00000000" + Z(15) +
         Z(15) + Z(15) + "NF12345" + B(18) + "1" + "10" + "2" + "000" + "09" + B(11);
}

// seq goes on from the P segment before it, so slips use 00001 and 00002, then 00003 and 00004:
// the count runs through the batch and does not restart for each slip. inscricao is one digit
// here, "1" for a person and "9" for tiOutro, where CNAB 400 writes "01" and "03".
std::string Q(const std::string& seq, const std::string& inscricao, const std::string& uf) {
  return "104" "0001" "3" + seq + "Q" + B(1) + "01" + inscricao + "000012345678901" +
         "JOSE DA SILVA" + B(27) + "RUA DAS FLORES 100 AP 2" + B(17) + "CENTRO" + B(9) +
         "01310100" + "SAO PAULO" + B(6) + uf + "0" + Z(15) + B(71);
}

// The trailer counts include the headers and trailers themselves. One slip gives 4 records in the
// batch (header, P, Q, trailer) and 6 in the file; each further slip adds 2 to both.
TEST(Caixa240, UmTitulo) {
  std::unique_ptr<TblCobranca> cob(Cobranca(TLayoutArquivo::laCNAB240, 1));
  const TStrings l = Remessa(*cob);
  const TStrings esperado = {
      Header240(B(20)), Lote240(), P1(), Q("00002", "1", "SP"),
      "104" "0001" "5" + B(9) + "000004" + Z(6) + Z(17) + B(23) + Z(6) + Z(17) + B(148),
      "104" "9999" "9" + B(9) + "000001" + "000006" + B(211)};
  // Measures the expected records before comparing, so a miscounted fill in a golden is reported
  // as a wrong length and not as an error of the module.
  for (const auto& e : esperado) EXPECT_EQ(e.size(), 240u);
  EXPECT_EQ(l, esperado);
}

// The test movement shows up in the file header alone; the batch header and the first slip's
// segments are the same as in a production file.
TEST(Caixa240, DoisTitulosEMovimentoDeTeste) {
  std::unique_ptr<TblCobranca> cob(Cobranca(TLayoutArquivo::laCNAB240, 2));
  cob->TipoMovimento = TTipoMovimento::tmRemessaTeste;
  const TStrings l = Remessa(*cob);
  // Traces the second slip's branches: zero interest gives code "4" with empty date and value, the
  // discount of 2,00 gives "1", 01032027 and ...200, protest on the due date gives "3" and "00",
  // and write-off gives "1" and "150".
  const std::string p2 =
      "104" "0001" "3" "00003" "P" + B(1) + "01" + kConta + B(9) + "00000000099" + "111" + "11" +
      "00000000007" + B(4) + "10032027" + "000000000123456" + Z(5) + B(1) + "99" + "A" +
      "15122026" + "4" + Z(8) + Z(15) + "1" + "01032027" + "000000000000200" + Z(15) + Z(15) +
      "7" + B(24) + "3" + "00" + "1" + "150" + "09" + B(11);
  const TStrings esperado = {
      Header240("REMESSA-TESTE" + B(7)), Lote240(), P1(), Q("00002", "1", "SP"), p2,
      Q("00004", "9", " S"),
      "104" "0001" "5" + B(9) + "000006" + Z(6) + Z(17) + B(23) + Z(6) + Z(17) + B(148),
      "104" "9999" "9" + B(9) + "000001" + "000008" + B(211)};
  ASSERT_EQ(p2.size(), 240u);
  EXPECT_EQ(l, esperado);
}

// Each step undoes the fault of the step before it, because generation stops at the first refusal
// and an old fault could hide the one under test. All the slip faults go on the second slip, so
// the messages must name 99 and not 123.
TEST(Caixa240, Recusas) {
  std::unique_ptr<TblCobranca> cob(Cobranca(TLayoutArquivo::laCNAB240, 2));
  auto m = CriarClasse("TblBanco104");
  auto gerar = m->BuscarMetodo<FnRemessa>("GerarRemessa");
  TStrings l;
  cob->Titulos.Items(1).Cedente.ContaBancaria.Banco.SetCodigo("341");
  EXPECT_EQ(Mensagem([&] { gerar(*m, *cob, l); }),
            "O título (Nosso Número: 99) não pertence ao banco 104 (Caixa Econ. Federal)");
  EXPECT_EQ(l.size(), 4u);  // headers and the first slip's segments stay
  // The bank goes back to 104 before the occurrence is spoiled; otherwise the bank refusal would
  // be raised again.
  cob->Titulos.Items(1).Cedente.ContaBancaria.Banco.SetCodigo("104");
  cob->Titulos.Items(1).TipoOcorrencia = TTipoOcorrencia::toRemessaDebitarEmConta;
  EXPECT_EQ(Mensagem([&] { gerar(*m, *cob, l); }),
            "Ocorrência inválida em remessa - Nosso número: 99 / Seu número: 7");
  cob->Titulos.Items(1).TipoOcorrencia = TTipoOcorrencia::toRemessaRegistrar;
  // A day count of 100 does not fit the two protest positions.
  cob->Titulos.Items(1).DataProtesto = cob->Titulos.Items(1).DataVencimento + 100;
  EXPECT_EQ(Mensagem([&] { gerar(*m, *cob, l); }),
            "Prazo de protesto de 100 dias não cabe em 2 posições - Nosso número: 99");
  // With the protest date cleared, just the write-off period is out of range: 999 days is the most
  // that three positions can hold.
  cob->Titulos.Items(1).DataProtesto = 0;
  cob->Titulos.Items(1).DataBaixa = cob->Titulos.Items(1).DataVencimento + 1000;
  EXPECT_EQ(Mensagem([&] { gerar(*m, *cob, l); }),
            "Prazo de baixa de 1000 dias não cabe em 3 posições - Nosso número: 99");
  cob->Titulos.Clear();
  EXPECT_EQ(Mensagem([&] { gerar(*m, *cob, l); }), "Não há títulos para gerar remessa");
  // laOutro writes nothing.
  std::unique_ptr<TblCobranca> outro(Cobranca(TLayoutArquivo::laOutro, 1));
  // An unsupported layout returns false and leaves the caller's list as it was, unlike a supported
  // one, which replaces the contents.
  TStrings intacta = {"x"};
  EXPECT_FALSE(gerar(*m, *outro, intacta));
  EXPECT_EQ(intacta, TStrings{"x"});
}

// The slip's own number appears twice, in 25 and in 10 positions, so it is passed in both widths.
// nn must have 10 digits and dv 1; together they fill positions 63 to 73. seq is the record's
// number in the file, header included, so the first slip has 000002.
std::string Detalhe400(const std::string& seuA25, const std::string& nn, const std::string& dv,
                       const std::string& seuA10, const std::string& inscricao,
                       const std::string& uf, const std::string& seq) {
  return "1" "02" "12345678000195" "1234" "00000567890" "1" + B(2) + "00" + seuA25 + nn + dv +
         B(3) + "LINHA UM" + B(2) + "LINHA DOIS" + B(10) + "01" + "01" + seuA10 + "100327" +
         "0000000123456" + "104" + Z(5) + "09" + "N" + "151226" + B(4) + Z(13) + Z(6) + Z(39) +
         inscricao + "00012345678901" + "JOSE DA SILVA" + B(27) + "RUA DAS FLORES 100 AP 2" +
         B(17) + "CENTRO" + B(6) + "01310100" + "SAO PAULO" + B(6) + uf + Z(16) + B(22) + "0000" +
         "1" + seq;
}

// This header carries the agency in 4 positions without its digit and the account in 11, both
// narrower than in CNAB 240. The file number 7 is written as 00007 and the record numbering starts
// here with 000001.
std::string Header400() {
  return "01REMESSA01" "COBRANCA" + B(7) + "1234" + "00000567890" + "1" + B(4) + kNome30 + "104" +
         "C ECON FEDERAL" + B(1) + "151226" + B(289) + "00007" + "000001";
}

// Goes through the collection's own GerarRemessa and checks the bytes on disk, which shows what a
// list of lines cannot: CRLF after each record, the last one included.
TEST(Caixa400, UmTituloGravadoPelaColecao) {
  std::unique_ptr<TblCobranca> cob(Cobranca(TLayoutArquivo::laCNAB400, 1));
  orvex::testing::TempFolder pasta;
  cob->NomeArquivo = pasta.File("caixa400.rem");
  ASSERT_TRUE(cob->GerarRemessa());
  std::ifstream f(cob->NomeArquivo, std::ios::binary);
  // The inner parentheses are needed: without them C++ would parse this as the declaration of a
  // function. Binary mode keeps CRLF from being translated, so the comparison sees the real line
  // ends.
  const std::string bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  // Closed before the removal because Windows refuses to delete a file that is still open.
  f.close();
  std::filesystem::remove(cob->NomeArquivo);
  // Digit over 00000000000000123: 6.
  EXPECT_EQ(bytes, Header400() + "\r\n" +
                       Detalhe400("NF12345" + B(18), "0000000123", "6", "NF12345" + B(3), "01",
                                  "SP", "000002") +
                       "\r\n" + "9" + B(393) + "000003" + "\r\n");
}

// The digit uses weights 2 to 9 from the right. For 123 the sum is 3*2 + 2*3 + 1*4 = 16, the
// remainder is 5, and 11 - 5 = 6. For 99 it is 18 + 27 = 45 with remainder 1, and the resulting 10
// is written as 0.
TEST(Caixa400, DoisTitulos) {
  std::unique_ptr<TblCobranca> cob(Cobranca(TLayoutArquivo::laCNAB400, 2));
  const TStrings l = Remessa(*cob);
  // Digits: Modulo11 over the 17-position nosso número, 123 -> 6, 99 -> 0.
  const TStrings esperado = {
      Header400(),
      Detalhe400("NF12345" + B(18), "0000000123", "6", "NF12345" + B(3), "01", "SP", "000002"),
      Detalhe400("7" + B(24), "0000000099", "0", "7" + B(9), "03", " S", "000003"),
      "9" + B(393) + "000004"};
  for (const auto& e : esperado) EXPECT_EQ(e.size(), 400u);
  EXPECT_EQ(l, esperado);
  // A nosso número of 17 digits keeps its last 10; the digit covers all 17.
  cob->Titulos.Items(0).NossoNumero = "24000000000012345";
  // Index 1 is the first detail, and offset 62 is position 63. The leading 24 changes the result:
  // all 17 digits sum to 90, remainder 2, digit 9, while the last ten alone sum to 50, remainder
  // 6, and would give 5.
  EXPECT_EQ(Remessa(*cob)[1].substr(62, 11), "0000012345" "9");
  cob->Titulos.Items(1).Cedente.ContaBancaria.Banco.SetCodigo("237");
  EXPECT_EQ(Mensagem([&] { Remessa(*cob); }), "Titulo não pertence ao banco 104 - Caixa Econ. Federal");
}

// Builds return records by position. A record starts as n blanks, so whatever a test does not set
// reads as an empty field.
struct Registro {
  std::string s;
  explicit Registro(size_t n) : s(n, ' ') {}
  // pos counts from 1, as record tables do. The value overwrites as many characters as it has, so
  // the record keeps its length as long as the value ends within it; a longer one would make the
  // record grow. Returning *this allows the calls to be chained.
  Registro& Em(int pos, const std::string& v) {
    s.replace(static_cast<size_t>(pos - 1), v.size(), v);
    return *this;
  }
};

// The "2" at position 143 is what makes this a return. The file date and number are not set here,
// since for this layout the reader takes them from the batch header. The company's data here is
// copied into each slip.
std::string HeaderRet240() {
  return Registro(240)
      .Em(1, "1040000")
      .Em(8, "0")
      .Em(18, "2")
      .Em(19, "12345678000195")
      .Em(33, "0000000000123456")
      .Em(53, "01234")
      .Em(58, "5")
      .Em(59, "000000567890")
      .Em(71, "1")
      .Em(73, "FRIGORIFICO ORVEX LTDA")
      .Em(143, "2")
      .s;
}

// Position 9 holds the operation, T for a return, where a remittance has R. The number at 184 and
// the date at 192 become NumeroArquivo and DataArquivo.
std::string LoteRet240() {
  return Registro(240).Em(1, "1040001").Em(8, "1").Em(9, "T01").Em(184, "00000042").Em(192, "16032027").s;
}

// T opens a slip, and a U after it completes that slip. The own number is given with its trailing
// blanks because the reader keeps them. oc is the occurrence code: in these tests 06 is settled,
// 30 refused and 02 confirmed.
std::string T(const std::string& seq, const std::string& oc, const std::string& nn) {
  return Registro(240)
      .Em(1, "1040001")
      .Em(8, "3")
      .Em(9, seq)
      .Em(14, "T")
      .Em(16, oc)
      .Em(47, nn)
      .Em(59, "NF12345    ")
      .Em(74, "10032027")
      .Em(82, "000000000012345")
      .Em(133, "1")
      .Em(134, "000012345678901")
      .Em(149, "JOSE DA SILVA")
      .Em(199, "000000000000250")
      .Em(214, "A1B2")
      .s;
}

// The six amounts all differ, so a reader that swapped two fields or read a neighbouring one would
// be caught. They are in cents: 41 is 0,41.
std::string U(const std::string& seq) {
  return Registro(240)
      .Em(1, "1040001")
      .Em(8, "3")
      .Em(9, seq)
      .Em(14, "U")
      .Em(18, "000000000000041")
      .Em(33, "000000000000500")
      .Em(48, "000000000001000")
      .Em(63, "000000000000001")
      .Em(108, "000000000000002")
      .Em(123, "000000000000003")
      .Em(146, "17032027")
      .s;
}

// 5 gives the batch trailer; any other number gives the file trailer.
std::string TrailersRet240(int qual) {
  return qual == 5 ? Registro(240).Em(1, "1040001").Em(8, "5").s : Registro(240).Em(1, "1049999").Em(8, "9").s;
}

// The first slip has T and U and the second has T alone, so the test covers both the joining of
// the two segments and a slip that ends without its U.
TEST(CaixaRetorno, Cnab240) {
  auto m = CriarClasse("TblBanco104");
  auto ler = m->BuscarMetodo<FnRetorno>("LerRetorno");
  TblCobranca cob;
  cob.NomeArquivo = "ret.240";
  ASSERT_TRUE(ler(*m, cob, {HeaderRet240(), LoteRet240(), T("00001", "06", "0000000123"), U("00002"),
                            T("00003", "30", "0000000099"), TrailersRet240(5), TrailersRet240(9)}));
  EXPECT_EQ(cob.LayoutArquivo, TLayoutArquivo::laCNAB240);
  EXPECT_EQ(cob.DataArquivo, EncodeDate(2027, 3, 16));
  EXPECT_EQ(cob.NumeroArquivo, 42);
  ASSERT_EQ(cob.Titulos.Count(), 2);
  const TblTitulo& a = cob.Titulos.Items(0);
  EXPECT_EQ(a.Cedente.ContaBancaria.Banco.Codigo(), "104");
  EXPECT_EQ(a.Cedente.TipoInscricao, TTipoInscricao::tiPessoaJuridica);
  EXPECT_EQ(a.Cedente.NumeroCPFCGC, "12345678000195");
  EXPECT_EQ(a.Cedente.CodigoCedente, "0000000000123456");
  EXPECT_EQ(a.Cedente.ContaBancaria.CodigoAgencia, "01234");
  EXPECT_EQ(a.Cedente.ContaBancaria.DigitoAgencia, "5");
  EXPECT_EQ(a.Cedente.ContaBancaria.NumeroConta, "000000567890");
  EXPECT_EQ(a.Cedente.ContaBancaria.DigitoConta, "1");
  EXPECT_EQ(a.Cedente.Nome, "FRIGORIFICO ORVEX LTDA");
  EXPECT_EQ(a.TipoOcorrencia, TTipoOcorrencia::toRetornoLiquidado);
  EXPECT_EQ(a.NossoNumero, "0000000123");
  // Blank handling differs by field: this number keeps its padding and the rejection reason keeps
  // all 10 positions, while the payer's name is trimmed.
  EXPECT_EQ(a.SeuNumero, "NF12345    ");
  EXPECT_EQ(a.DataVencimento, EncodeDate(2027, 3, 10));
  EXPECT_EQ(a.ValorDocumento, Currency::FromRaw(1234500));  // 12345 -> 123,45
  EXPECT_EQ(a.Sacado.TipoInscricao, TTipoInscricao::tiPessoaFisica);
  EXPECT_EQ(a.Sacado.NumeroCPFCGC, "000012345678901");
  EXPECT_EQ(a.Sacado.Nome, "JOSE DA SILVA");
  EXPECT_EQ(a.ValorDespesaCobranca, Currency::FromRaw(25000));
  EXPECT_EQ(a.MotivoRejeicaoComando, "A1B2      ");
  EXPECT_EQ(a.ValorMoraJuros, Currency::FromRaw(4100));
  EXPECT_EQ(a.ValorDesconto, Currency::FromInt(5));
  EXPECT_EQ(a.ValorAbatimento, Currency::FromInt(10));
  EXPECT_EQ(a.ValorIOF, Currency::FromRaw(100));
  EXPECT_EQ(a.ValorOutrasDespesas, Currency::FromRaw(200));
  EXPECT_EQ(a.ValorOutrosCreditos, Currency::FromRaw(300));
  EXPECT_EQ(a.DataCredito, EncodeDate(2027, 3, 17));
  // A T without U carries nothing of the slip before it.
  const TblTitulo& b = cob.Titulos.Items(1);
  EXPECT_EQ(b.TipoOcorrencia, TTipoOcorrencia::toRetornoRegistroRecusado);
  EXPECT_EQ(b.ValorMoraJuros, Currency());
  EXPECT_EQ(b.DataCredito, 0);
  // The company's data comes from the file header, so this slip has it even without a U segment.
  EXPECT_EQ(b.Cedente.Nome, "FRIGORIFICO ORVEX LTDA");
}

// The cases follow the order of reading: file header, batch header, details, trailers. Indexes
// into the strings count from 0, so index 142 is position 143 and index 7 is the record type at
// position 8.
TEST(CaixaRetorno, Cnab240Recusas) {
  auto m = CriarClasse("TblBanco104");
  auto ler = m->BuscarMetodo<FnRetorno>("LerRetorno");
  TblCobranca cob;
  cob.NomeArquivo = "ret.240";
  std::string rem = HeaderRet240();
  rem[142] = '1';
  EXPECT_EQ(Mensagem([&] { ler(*m, cob, {rem, LoteRet240()}); }),
            "ret.240 não é um arquivo de retorno de cobrança com layout CNAB240");
  // The layout is set from the length of the first line before the header's contents are checked,
  // so it stays set after this refusal.
  EXPECT_EQ(cob.LayoutArquivo, TLayoutArquivo::laCNAB240);
  std::string outroBanco = HeaderRet240();
  outroBanco.replace(0, 3, "341");
  EXPECT_EQ(Mensagem([&] { ler(*m, cob, {outroBanco}); }),
            "Este não é um retorno de cobrança do banco 104 - Caixa Econ. Federal");
  std::string tipo = HeaderRet240();
  tipo[7] = '1';
  EXPECT_EQ(Mensagem([&] { ler(*m, cob, {tipo}); }),
            "Este não é um registro HEADER válido para arquivo de retorno de cobrança com layout CNAB240");
  // The message names the line where the batch header was expected, one past the end of the list.
  EXPECT_EQ(Mensagem([&] { ler(*m, cob, {HeaderRet240()}); }), "Linha 2: falta o header do lote");
  std::string lote = LoteRet240();
  lote.replace(8, 3, "R01");
  EXPECT_EQ(Mensagem([&] { ler(*m, cob, {HeaderRet240(), lote, TrailersRet240(5), TrailersRet240(9)}); }),
            "Este não é um lote de retorno de cobrança");
  // A line that is neither T nor U, a lone U, a missing trailer.
  const std::string h = HeaderRet240(), lo = LoteRet240(), t5 = TrailersRet240(5), t9 = TrailersRet240(9);
  std::string seg = T("00001", "06", "1");
  seg[13] = 'Y';
  EXPECT_EQ(Mensagem([&] { ler(*m, cob, {h, lo, seg, t5, t9}); }),
            "Linha 3: registro inesperado entre os detalhes (tipo '3', segmento 'Y')");
  EXPECT_EQ(Mensagem([&] { ler(*m, cob, {h, lo, U("00001"), t5, t9}); }), "Linha 3: segmento U sem segmento T");
  // Here the line named is the last one present, the one after which the trailers should have
  // come.
  EXPECT_EQ(Mensagem([&] { ler(*m, cob, {h, lo, T("00001", "06", "1"), U("00002")}); }),
            "Linha 4: arquivo truncado: faltam os trailers do lote e do arquivo");
  // In CNAB 240 a detail must have exactly 240 bytes. CNAB 400 is read more loosely: a detail
  // without its trailing blanks is accepted.
  EXPECT_EQ(Mensagem([&] { ler(*m, cob, {h, lo, T("00001", "06", "1").substr(0, 200), t5, t9}); }),
            "Linha 3: Tamanho de registro diferente de 240 bytes. Tamanho = 200 bytes");
  std::string letra = T("00001", "06", "1");
  // Index 90 is position 91, the tenth character of the amount at 82 to 96. The whole field is
  // quoted in the message.
  letra[90] = 'x';
  EXPECT_EQ(Mensagem([&] { ler(*m, cob, {h, lo, letra, t5, t9}); }),
            "Linha 3: posições 82-96: '000000000x12345' não é um número");
}

// The date is a parameter because its two-digit year has to be turned into four, and the tests try
// the values on both sides of the change of century.
std::string HeaderRet400(const std::string& data) {
  return Registro(400)
      .Em(1, "02RETORNO01COBRANCA")
      .Em(47, "FRIGORIFICO ORVEX LTDA")
      .Em(77, "104")
      .Em(95, data)
      .Em(390, "00042")
      .s;
}

// codigo at position 80 gives both the occurrence and the rejection reason: 099 reads as refused
// with reason "099", and 021 as settled. The amount at 280 begins with blanks to show that they
// are accepted in a number; it reads as 0,77.
std::string DetalheRet400(const std::string& codigo) {
  return Registro(400)
      .Em(1, "1")
      .Em(2, "01")
      .Em(4, "00012345678901")
      .Em(18, "1234")
      .Em(22, "00000567890")
      .Em(33, "1")
      .Em(38, "NF12345")
      .Em(63, "0000000123")
      .Em(80, codigo)
      .Em(107, "01")
      .Em(153, "0000000012345")
      .Em(176, "0000000000250")
      .Em(215, "0000000000001")
      .Em(228, "0000000001000")
      .Em(241, "0000000000500")
      .Em(267, "0000000000041")
      .Em(280, "  00000000077")
      .Em(294, "170327")
      .Em(325, "JOSE DA SILVA")
      .s;
}

TEST(CaixaRetorno, Cnab400) {
  auto m = CriarClasse("TblBanco104");
  auto ler = m->BuscarMetodo<FnRetorno>("LerRetorno");
  TblCobranca cob;
  cob.NomeArquivo = "ret.400";
  const std::string trailer = Registro(400).Em(1, "9").s;
  ASSERT_TRUE(ler(*m, cob, {HeaderRet400("150199"), DetalheRet400("099"), DetalheRet400("021"), trailer}));
  EXPECT_EQ(cob.LayoutArquivo, TLayoutArquivo::laCNAB400);
  EXPECT_EQ(cob.DataArquivo, EncodeDate(1999, 1, 15));
  EXPECT_EQ(cob.NumeroArquivo, 42);
  ASSERT_EQ(cob.Titulos.Count(), 2);
  const TblTitulo& a = cob.Titulos.Items(0);
  EXPECT_EQ(a.TipoOcorrencia, TTipoOcorrencia::toRetornoRegistroRecusado);
  EXPECT_EQ(a.MotivoRejeicaoComando, "099");
  EXPECT_EQ(a.Cedente.TipoInscricao, TTipoInscricao::tiPessoaFisica);
  EXPECT_EQ(a.Cedente.ContaBancaria.Banco.Codigo(), "104");
  EXPECT_EQ(a.Cedente.Nome, "FRIGORIFICO ORVEX LTDA");
  EXPECT_EQ(a.Cedente.ContaBancaria.NumeroConta, "00000567890");
  EXPECT_EQ(a.NossoNumero, "0000000123");
  EXPECT_EQ(a.Carteira, "01");
  EXPECT_EQ(a.ValorDocumento, Currency::FromRaw(1234500));
  EXPECT_EQ(a.ValorOutrosCreditos, Currency::FromRaw(7700));
  EXPECT_EQ(a.DataCredito, EncodeDate(2027, 3, 17));
  // In this layout the payer's name keeps its padding to 30 positions, whereas the CNAB 240 reader
  // trims it.
  EXPECT_EQ(a.Sacado.Nome, "JOSE DA SILVA" + B(17));
  EXPECT_EQ(cob.Titulos.Items(1).TipoOcorrencia, TTipoOcorrencia::toRetornoLiquidado);
  // Two-digit years.
  ASSERT_TRUE(ler(*m, cob, {HeaderRet400("010170"), trailer}));
  EXPECT_EQ(cob.DataArquivo, EncodeDate(1970, 1, 1));
  ASSERT_TRUE(ler(*m, cob, {HeaderRet400("010169"), trailer}));
  EXPECT_EQ(cob.DataArquivo, EncodeDate(2069, 1, 1));
  // A detail as the last line, which is never read, is a file cut short.
  EXPECT_EQ(Mensagem([&] { ler(*m, cob, {HeaderRet400("150199"), DetalheRet400("001")}); }),
            "Linha 2: arquivo truncado: falta o registro trailer");
  // The first line decides the layout.
  EXPECT_EQ(Mensagem([&] { ler(*m, cob, {std::string(300, '0')}); }), "Tamanho de registro inválido: 300");
  // The collection still had laCNAB400 from the reads above; an unknown record length resets it.
  EXPECT_EQ(cob.LayoutArquivo, TLayoutArquivo::laOutro);
  EXPECT_EQ(Mensagem([&] { ler(*m, cob, {}); }), "O retorno está vazio. Não há dados para processar");
  std::string banco = HeaderRet400("150199");
  banco.replace(76, 3, "341");
  EXPECT_EQ(Mensagem([&] { ler(*m, cob, {banco, trailer}); }),
            "Este não é um retorno de cobrança do banco 104 - Caixa Econ. Federal");
}

// For a line of blanks alone find_last_not_of returns npos, and npos + 1 wraps to 0, so the whole
// line is erased and the result is empty.
std::string SemBrancosNoFim(std::string l) { return l.erase(l.find_last_not_of(' ') + 1); }

// Returns as they reach a plant: details that lost their trailing blanks,
// records of other kinds between them, and any of the three line ends. Read
// over a list by the module and from the file by the collection alike.
TEST(CaixaRetorno, Cnab400ComoOsArquivosChegam) {
  std::string outro = DetalheRet400("001");
  outro[0] = '7';
  // The trimmed details end with the payer's name and have 337 characters. The header keeps its
  // full 400, because the length of the first line selects the layout. The record of type 7 and
  // the empty line must be skipped, leaving two slips.
  const TStrings linhas = {HeaderRet400("150199"), SemBrancosNoFim(DetalheRet400("099")), outro, "",
                           SemBrancosNoFim(DetalheRet400("021")), Registro(400).Em(1, "9").s};
  // A failed ASSERT inside a lambda leaves just the lambda, so here it guards the Items calls
  // below it but does not end the test.
  auto confere = [](const TblCobranca& cob) {
    ASSERT_EQ(cob.Titulos.Count(), 2);
    EXPECT_EQ(cob.DataArquivo, EncodeDate(1999, 1, 15));
    EXPECT_EQ(cob.Titulos.Items(0).TipoOcorrencia, TTipoOcorrencia::toRetornoRegistroRecusado);
    // The trimmed line stops right after the name, so the 17 blanks must be put back by the
    // reader.
    EXPECT_EQ(cob.Titulos.Items(0).Sacado.Nome, "JOSE DA SILVA" + B(17));
    EXPECT_EQ(cob.Titulos.Items(1).TipoOcorrencia, TTipoOcorrencia::toRetornoLiquidado);
    EXPECT_EQ(cob.Titulos.Items(1).DataCredito, EncodeDate(2027, 3, 17));
  };
  auto m = CriarClasse("TblBanco104");
  TblCobranca lista;
  ASSERT_TRUE(m->BuscarMetodo<FnRetorno>("LerRetorno")(*m, lista, linhas));
  confere(lista);
  orvex::testing::TempFolder pasta;
  for (const char* fim : {"\r\n", "\n", "\r"}) {
    // Prints the line end in escaped form, so a failure tells which of the three it came from.
    SCOPED_TRACE(::testing::PrintToString(std::string(fim)));
    TblCobranca cob;
    cob.NomeArquivo = pasta.File("caixa.ret");
    {
      // The inner block destroys the stream, which flushes and closes the file before LerRetorno
      // opens it.
      std::ofstream f(cob.NomeArquivo, std::ios::binary);
      for (const auto& l : linhas) f << l << fim;
    }
    ASSERT_TRUE(cob.LerRetorno());
    EXPECT_EQ(cob.LayoutArquivo, TLayoutArquivo::laCNAB400);
    confere(cob);
  }
}

// A date the bank left as zeros or blanks does not read as "no date": the
// read stops at its line, naming the field, in both layouts and both paths.
TEST(CaixaRetorno, DataVaziaNomeiaLinhaECampo) {
  // Changes one field of a finished record, with positions counted from 1 as in Registro::Em.
  auto com = [](std::string l, int pos, const std::string& v) {
    l.replace(static_cast<size_t>(pos - 1), v.size(), v);
    return l;
  };
  const std::string t400 = Registro(400).Em(1, "9").s, h240 = HeaderRet240(), lo = LoteRet240(),
                    t5 = TrailersRet240(5), t9 = TrailersRet240(9);
  // Each case spoils a single date. The third puts the fault in the second detail, so the line
  // number has to be counted and cannot be a constant for details.
  const struct {
    TStrings linhas;
    const char* mensagem;
  } casos[] = {
      {{HeaderRet400("000000"), DetalheRet400("021"), t400},
       "Linha 1: posições 95-100 (DataArquivo): '000000' não é uma data"},
      {{HeaderRet400("150199"), com(DetalheRet400("021"), 294, "000000"), t400},
       "Linha 2: posições 294-299 (DataCredito): '000000' não é uma data"},
      {{HeaderRet400("150199"), DetalheRet400("021"), com(DetalheRet400("021"), 294, "      "), t400},
       "Linha 3: posições 294-299 (DataCredito): '      ' não é uma data"},
      {{h240, com(lo, 192, "00000000"), T("00001", "06", "1"), U("00002"), t5, t9},
       "Linha 2: posições 192-199 (DataArquivo): '00000000' não é uma data"},
      {{h240, lo, com(T("00001", "06", "1"), 74, "        "), U("00002"), t5, t9},
       "Linha 3: posições 74-81 (DataVencimento): '        ' não é uma data"},
      {{h240, lo, T("00001", "06", "1"), com(U("00002"), 146, "00000000"), t5, t9},
       "Linha 4: posições 146-153 (DataCredito): '00000000' não é uma data"},
  };
  auto m = CriarClasse("TblBanco104");
  auto ler = m->BuscarMetodo<FnRetorno>("LerRetorno");
  orvex::testing::TempFolder pasta;
  for (const auto& c : casos) {
    // Both paths start from new collections and must give the same text, so the message cannot
    // depend on whether the lines came from a list or from disk.
    TblCobranca lista;
    EXPECT_EQ(Mensagem([&] { ler(*m, lista, c.linhas); }), c.mensagem);
    TblCobranca cob;
    cob.NomeArquivo = pasta.File("data.ret");
    {
      std::ofstream f(cob.NomeArquivo, std::ios::binary);
      for (const auto& l : c.linhas) f << l << "\r\n";
    }
    EXPECT_EQ(Mensagem([&] { cob.LerRetorno(); }), c.mensagem);
  }
}

// A file that cannot be opened reads as an empty string, the same as an empty file, so a test that
// depends on existence has to check it separately.
std::string Bytes(const std::string& nome) {
  std::ifstream f(nome, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

// The collection writes the module's records straight into the file.
TEST(CaixaArquivoDireto, RemessaGravadaComoALista) {
  orvex::testing::TempFolder pasta;
  // Both layouts write to the same path. The second file is shorter (4 records of 402 bytes
  // against 8 of 242), so bytes left from the first would fail the comparison.
  for (auto layout : {TLayoutArquivo::laCNAB240, TLayoutArquivo::laCNAB400}) {
    std::unique_ptr<TblCobranca> cob(Cobranca(layout, 2));
    cob->NomeArquivo = pasta.File("caixa.rem");
    std::string esperado;
    // The module's lines are UTF-8 text and the file is in code page 1252, so the expected bytes
    // are converted before the line end is added.
    for (const auto& l : Remessa(*cob)) esperado += Utf8ToCp1252(l) + "\r\n";
    ASSERT_TRUE(cob->GerarRemessa());
    EXPECT_EQ(Bytes(cob->NomeArquivo), esperado);
  }
}

// Each slip's agency and account digit is its own, whatever account the
// slip before it had: as in a file of that slip alone.
TEST(Caixa240, DigitoDaContaDeCadaTitulo) {
  // The order matters: a different account, a return to the first one, then the same agency with
  // an account that differs in one digit. A digit remembered from the previous slip, or by agency
  // alone, would come out wrong. The digits are 7, 1, 7 and 5.
  const char* contas[][2] = {{"1234", "567890"}, {"4321", "98765"}, {"1234", "567890"}, {"1234", "567891"}};
  std::unique_ptr<TblCobranca> cob(Cobranca(TLayoutArquivo::laCNAB240, 1));
  for (int i = 1; i < 4; ++i) cob->Titulos.Add(cob->Titulos.Items(0));
  std::vector<std::string> sozinho;
  for (int i = 0; i < 4; ++i) {
    auto& cb = cob->Titulos.Items(i).Cedente.ContaBancaria;
    cb.CodigoAgencia = contas[i][0];
    cb.NumeroConta = contas[i][1];
    std::unique_ptr<TblCobranca> um(Cobranca(TLayoutArquivo::laCNAB240, 1));
    um->Titulos.Items(0).Cedente.ContaBancaria.Assign(cb);
    // Index 2 is the first P segment, after the two headers, and offset 17 with length 20 covers
    // the agency, the account and their digits.
    sozinho.push_back(Remessa(*um)[2].substr(17, 20));
  }
  EXPECT_EQ(sozinho[0], kConta);
  // Makes sure the accounts chosen do have different digits; if they were equal, a digit carried
  // over could go unnoticed.
  EXPECT_NE(sozinho[1].back(), sozinho[3].back());
  const TStrings l = Remessa(*cob);
  ASSERT_EQ(l.size(), 12u);
  // Each slip takes two lines, so slip i has its P segment at 2 + 2i. With two headers and two
  // trailers, four slips make the 12 lines checked above.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(l[2 + 2 * static_cast<size_t>(i)].substr(17, 20), sozinho[i]) << i;
}

TEST(CaixaArquivoDireto, RemessaRecusadaNaoTocaOArquivo) {
  orvex::testing::TempFolder pasta;
  std::unique_ptr<TblCobranca> cob(Cobranca(TLayoutArquivo::laCNAB240, 2));
  cob->NomeArquivo = pasta.File("caixa.rem");
  // The temporary stream closes at the end of this statement, so the old contents are on disk
  // before the generation starts.
  std::ofstream(cob->NomeArquivo, std::ios::binary) << "anterior";
  // A slip far into the file (past the first block written) refused.
  for (int i = 0; i < 400; ++i) cob->Titulos.Add(cob->Titulos.Items(0));
  // By slip 300 the headers and 300 pairs of segments are done: 602 records of 242 bytes with
  // their line ends, about 145 KB. The slips added above copy the first one, hence 123 in the
  // message.
  cob->Titulos.Items(300).Cedente.ContaBancaria.Banco.SetCodigo("341");
  EXPECT_EQ(Mensagem([&] { cob->GerarRemessa(); }),
            "O título (Nosso Número: 123) não pertence ao banco 104 (Caixa Econ. Federal)");
  EXPECT_EQ(Bytes(cob->NomeArquivo), "anterior");
  // One entry means that just the old file is in the folder: a refused generation leaves no
  // partial or temporary file beside it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(pasta.Path()), {}), 1);
  // A layout with nothing to write leaves no file.
  std::unique_ptr<TblCobranca> outro(Cobranca(TLayoutArquivo::laOutro, 1));
  outro->NomeArquivo = pasta.File("outro.rem");
  EXPECT_FALSE(outro->GerarRemessa());
  EXPECT_FALSE(std::filesystem::exists(outro->NomeArquivo));
}

// The collection reads the file's own lines, reusing the slips of the read
// before: nothing of a former slip may reach the new one.
TEST(CaixaArquivoDireto, RetornoLidoDoArquivoEReaproveitado) {
  orvex::testing::TempFolder pasta;
  TblCobranca cob;
  cob.NomeArquivo = pasta.File("caixa.ret");
  // Opening the stream truncates the file, so each call replaces the previous return, and the
  // stream closes when the lambda ends, before the next read.
  auto gravar = [&](const TStrings& linhas, const char* fim) {
    std::ofstream f(cob.NomeArquivo, std::ios::binary);
    for (const auto& l : linhas) f << l << fim;
  };
  const std::string h = HeaderRet240(), lo = LoteRet240(), t5 = TrailersRet240(5), t9 = TrailersRet240(9);
  gravar({h, lo, T("00001", "06", "0000000123"), U("00002"), T("00003", "30", "0000000099"), t5, t9}, "\r\n");
  ASSERT_TRUE(cob.LerRetorno());
  ASSERT_EQ(cob.Titulos.Count(), 2);
  EXPECT_EQ(cob.NumeroArquivo, 42);
  EXPECT_EQ(cob.Titulos.Items(0).NossoNumero, "0000000123");
  EXPECT_EQ(cob.Titulos.Items(0).ValorMoraJuros, Currency::FromRaw(4100));
  EXPECT_EQ(cob.Titulos.Items(0).DataCredito, EncodeDate(2027, 3, 17));
  EXPECT_EQ(cob.Titulos.Items(0).Cedente.Nome, "FRIGORIFICO ORVEX LTDA");
  EXPECT_EQ(cob.Titulos.Items(1).TipoOcorrencia, TTipoOcorrencia::toRetornoRegistroRecusado);
  // No field of the return sets this value, so it disappears only if the reused slip is cleared as
  // a whole.
  cob.Titulos.Items(1).Instrucoes = {"do usuário"};
  // The next file (LF only): its first slip has no U segment.
  gravar({h, lo, T("00001", "02", "0000000777"), T("00002", "06", "0000000888"), U("00003"), t5, t9}, "\n");
  ASSERT_TRUE(cob.LerRetorno());
  ASSERT_EQ(cob.Titulos.Count(), 2);
  const TblTitulo& a = cob.Titulos.Items(0);
  EXPECT_EQ(a.NossoNumero, "0000000777");
  EXPECT_EQ(a.TipoOcorrencia, TTipoOcorrencia::toRetornoRegistroConfirmado);
  EXPECT_EQ(a.ValorMoraJuros, Currency());
  EXPECT_EQ(a.DataCredito, 0);
  const TblTitulo& b = cob.Titulos.Items(1);
  EXPECT_TRUE(b.Instrucoes.empty());
  EXPECT_EQ(b.ValorMoraJuros, Currency::FromRaw(4100));
  EXPECT_EQ(b.Sacado.Nome, "JOSE DA SILVA");
  // Refusals name the same lines as over a list; a slip that fails to read
  // is not left in the list.
  gravar({h, lo, T("00001", "06", "1").substr(0, 200), t5, t9}, "\r\n");
  EXPECT_EQ(Mensagem([&] { cob.LerRetorno(); }),
            "Linha 3: Tamanho de registro diferente de 240 bytes. Tamanho = 200 bytes");
  gravar({h, lo, T("00001", "06", "1"), U("00002")}, "\r\n");
  EXPECT_EQ(Mensagem([&] { cob.LerRetorno(); }),
            "Linha 4: arquivo truncado: faltam os trailers do lote e do arquivo");
  std::string letra = T("00003", "06", "1");
  letra[90] = 'x';
  gravar({h, lo, T("00001", "06", "1"), U("00002"), letra, t5, t9}, "\r\n");
  EXPECT_EQ(Mensagem([&] { cob.LerRetorno(); }), "Linha 5: posições 82-96: '000000000x12345' não é um número");
  // The slip completed before the bad line stays in the list, so after a refusal the collection
  // can hold part of a return.
  EXPECT_EQ(cob.Titulos.Count(), 1);
}

}  // namespace
}  // namespace orvex::bankslips
