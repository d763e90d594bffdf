/*
 * Builds the slip that the layout tests fill, and turns the filled controls into strings they can
 * compare. Boleto sets the account, portfolio and number fields by bank, then the payer, dates and
 * instructions that do not depend on it. Ler takes its names from the expected model and asks
 * Linha for each, so controls a test does not list go unread.
 */
#include "tests/bankslips/layout_fixture.h"

#include <cstdio>

#include "platform/base/format.h"

namespace orvex::bankslips::teste {

std::unique_ptr<TblTitulo> Boleto(const std::string& banco) {
  auto t = std::make_unique<TblTitulo>();
  auto& c = t->Cedente;
  auto& cb = c.ContaBancaria;
  cb.Banco.SetCodigo(banco);
  t->DataVencimento = EncodeDate(2025, 3, 10);
  // Raw currency counts ten-thousandths: 12345600 is 1.234,56, and the interest of 4100 below is
  // 0,41.
  t->ValorDocumento = Currency::FromRaw(12345600);
  // Other codes than 341 get the 001 fields, so a test of 399 or 756 starts from agency 1234-5.
  if (banco == "341") {
    cb.CodigoAgencia = "1234";
    cb.NumeroConta = "56789";
    c.CodigoCedente = "56789";
    c.DigitoCodigoCedente = "0";
    t->Carteira = "109";
    t->NossoNumero = "12345678";
  } else {
    c.CodigoConvenio = "1234567";
    cb.CodigoAgencia = "1234";
    cb.DigitoAgencia = "5";
    c.CodigoCedente = "5678";
    c.DigitoCodigoCedente = "9";
    t->NossoNumero = "12345678901234567";
    t->Carteira = "18";
  }
  c.Nome = "Frigorífico Orvex Ltda";
  c.RazaoSocial = "Frigorífico Orvex Ltda";
  c.TipoInscricao = TTipoInscricao::tiPessoaJuridica;
  c.NumeroCPFCGC = "12345678000195";
  auto& s = t->Sacado;
  s.Nome = "José da Silva";
  s.TipoInscricao = TTipoInscricao::tiPessoaFisica;
  s.NumeroCPFCGC = "12345678901";
  s.Endereco.Rua = "Rua das Flores";
  s.Endereco.Numero = "100";
  s.Endereco.Complemento = "ap 2";
  s.Endereco.Bairro = "Centro";
  s.Endereco.SetCEP("01310100");
  s.Endereco.Cidade = "São Paulo";
  s.Endereco.SetEstado("SP");
  t->LocalPagamento = "Pagável em qualquer banco até o vencimento";
  t->NumeroDocumento = "NF-123/1";
  t->DataDocumento = EncodeDate(2025, 2, 20);
  t->DescontoAbatimento = Currency::FromInt(10);
  t->GeraObsevacaoPadraoVariaveis = 1;
  t->DataProtesto = EncodeDate(2025, 3, 20);
  t->ValorMoraJuros = Currency::FromRaw(4100);
  t->DataMoraJuros = EncodeDate(2025, 3, 11);
  t->Instrucoes = {"Não receber após 30 dias"};
  return t;
}

std::string Linha(const TLayoutBoleto& l, const std::string& nome) {
  const report::Item& i = l.Controle(nome);
  std::string texto;
  if (i.kind() == report::Item::Kind::Label) {
    texto = static_cast<const report::Label&>(i).caption;
  } else if (i.kind() == report::Item::Kind::Memo) {
    // The slash goes in once there is text, so an empty first line leaves no leading slash.
    for (auto& linha : static_cast<const report::Memo&>(i).lines) texto += (texto.empty() ? "" : "/") + linha;
  } else if (i.kind() == report::Item::Kind::Image) {
    texto = static_cast<const report::Image&>(i).picture.isNull() ? "(vazia)" : "(figura)";
  }
  char pos[96];
  // %g drops trailing zeros: a left of 5.0 is written 5.
  std::snprintf(pos, sizeof pos, "|%d|%g|%g|%g|%g", i.enabled ? 1 : 0, i.left, i.top, i.width, i.font.size);
  return texto + pos;
}

Modelo Ler(const TLayoutBoleto& l, const Modelo& esperado) {
  Modelo m;
  for (auto& [nome, _] : esperado) m[nome] = Linha(l, nome);
  return m;
}

}  // namespace orvex::bankslips::teste
