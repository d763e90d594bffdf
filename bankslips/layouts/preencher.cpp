// One filler for the four slip layouts: the shared preparation, instruction
// lines and box texts, with each layout's differences as switches.
#include <algorithm>
#include <memory>
#include <stdexcept>

#include "bankslips/core/codbar.h"
#include "bankslips/core/digits.h"
#include "bankslips/core/modulos.h"
#include "bankslips/core/titulo.h"
#include "bankslips/layouts/layout_boleto.h"
#include "bankslips/layouts/qrcode.h"
#include "platform/base/exception.h"
#include "platform/base/format.h"
#include "platform/base/text.h"

namespace orvex::bankslips {
namespace {

using layout::Parte;

// Which layout is being filled. It is kept apart from the bank code, since a layout can be filled
// for a bank other than its own: CaixaBanco handles both cases for Caixa104.
enum class Tipo { Principal, Caixa104, Banestes021, SemRegistro };

// The control of a field in a band: the field word and the band's suffix.
std::string N(std::string_view base, Parte p) {
  // For example txtCarteira gives txtCarteiraEntrega, txtCarteira, txtCarteira2 and txtCarteira3.
  std::string s(base);
  switch (p) {
    case Parte::Entrega: return s + "Entrega";
    case Parte::Recibo: return s;
    case Parte::Ficha: return s + "2";
    case Parte::Compensacao: return s + "3";
  }
  return s;
}

// These names change case from band to band, so N could not form them from one base word.
std::string NomeCip(Parte p) {
  return p == Parte::Ficha ? "txtCip2" : p == Parte::Compensacao ? "txtCIP3" : "txtCIP";
}

std::string Data(TDateTime d) { return FormatDateTime("dd/mm/yyyy", d); }
// Valor writes the amount boxes; Dinheiro, with its currency sign, writes amounts inside the
// instruction sentences.
std::string Valor(const Currency& c) { return FormatFloat("#,##0.00", c.ToDouble()); }
std::string Dinheiro(const Currency& c) { return FormatFloat("R$ #,##0.00", c.ToDouble()); }
std::string Maiusculas(std::string_view s) { return AnsiUpperCase(s); }

std::string Digitos(std::string_view s) {
  std::string d;
  for (char c : s)
    if (c >= '0' && c <= '9') d.push_back(c);
  return d;
}

// A number with the digits its mask wants is masked; any other is printed as
// stored, so no digit is lost.
std::string Mascarado(std::string_view numero, std::string_view mascara, size_t digitos) {
  // Punctuation already stored is dropped before masking, so it is not doubled: both 12345678 and
  // 12345-678 come out of Cep as 12345-678, while a seven-digit number is returned untouched.
  const std::string d = Digitos(numero);
  return d.size() == digitos ? FormatarMascara(mascara, d) : std::string(numero);
}
std::string Cpf(std::string_view n) { return "CPF: " + Mascarado(n, "!000\\.000\\.000\\-00;0; ", 11); }
std::string Cnpj(std::string_view n) {
  return "CNPJ: " + Mascarado(n, "!00\\.000\\.000\\/0000\\-00;0; ", 14);
}
std::string Cep(std::string_view n) { return Mascarado(n, "00000-000;0; ", 8); }

// Fills one layout from one slip. It holds references to both, so they must outlive it, and it
// serves a single Run: instrucoes is only ever appended to, and a second Run would repeat the
// lines.
class Preenchedor {
public:
  Preenchedor(TblTitulo& t, TLayoutBoleto& l, Tipo tipo)
      : t_(t), l_(l), tipo_(tipo), banco_(t.Cedente.ContaBancaria.Banco.Codigo()),
        correspondente_(t.Cedente.ContaBancaria.BancoCorrespondente) {}

  // The order matters. Preparar comes first because the bands print the texts it derives, and
  // because it refuses a bad number before any control is touched. Instrucoes must be complete
  // before the bands copy it into their memos, and linha_ must be set before the receipt and
  // Codigos print it.
  void Run() {
    Preparar();
    Instrucoes();
    l_.title = tipo_ == Tipo::SemRegistro
                   ? "Cobrança - " + t_.NumeroDocumento + " - " + t_.Cedente.ContaBancaria.Banco.Nome() +
                         " - Sacado: " + t_.Sacado.Nome
                   : " Cobrança - " + t_.NumeroDocumento + "  " + t_.Cedente.ContaBancaria.Banco.Nome() +
                         " - Sacado: " + t_.Sacado.Nome;
    const bool entrega = t_.ImprimeComprovanteEntrega == TImprimeComprovanteEntrega::aSim;
    const bool ficha = t_.ImprimeFichaRegistro == TImprimeFichaRegistro::tSim;
    // Assigned in both directions, so a band switched off for one slip returns if the same layout
    // is filled again. A disabled band is not filled at all.
    l_.Banda(Parte::Entrega).enabled = entrega;
    l_.Banda(Parte::Ficha).enabled = ficha;
    linha_ = t_.CodigoBarra().LinhaDigitavel();
    if (entrega) Entrega();
    PreencherParte(Parte::Recibo);
    if (ficha) PreencherParte(Parte::Ficha);
    PreencherParte(Parte::Compensacao);
    Codigos();
  }

private:
  std::vector<std::string> instrucoes;

  bool Principal() const { return tipo_ == Tipo::Principal; }

  // Derives the texts that several bands share: agency and code, nosso número, carteira, espécie,
  // bank use and CIP. Agency and code are joined as in 1234/56789, except where the beneficiary
  // code stands alone: the unregistered layout, and bank 399 on the main one.
  void Preparar() {
    const auto& cb = t_.Cedente.ContaBancaria;
    if (tipo_ == Tipo::SemRegistro)
      agencia_ = t_.Cedente.CodigoCedente;
    else if (Principal() && banco_ == "399")
      agencia_ = t_.Cedente.CodigoCedente;
    else
      agencia_ = cb.CodigoAgencia + "/" + t_.Cedente.CodigoCedente;
    const std::string& nn = t_.NossoNumero;
    const std::string digitos = Digitos(nn);
    // An empty, all-zero or unparsable number stops the slip: 00000 is refused, 00012 passes.
    bool zero = nn.empty();
    if (!zero) {
      // Equal sizes mean that nothing but digits is stored. Such a number is tested character by
      // character, so its length cannot overflow an integer.
      if (digitos.size() == nn.size())
        zero = std::all_of(nn.begin(), nn.end(), [](char c) { return c == '0'; });
      else
        zero = StrToInt(nn) == 0;  // not a number: the parser's own error
    }
    if (zero) throw Exception("Nosso Número em branco ou Inválido (" + nn + ")!");
    // With the option on, 12345 and check digit 7 print as 12345-7; the unregistered layout prints
    // the number as stored.
    nossoNumero_ = cb.ImprimirDigitoBoleto == 1 && tipo_ != Tipo::SemRegistro
                       ? nn + "-" + t_.CalcularDigitoNossoNumero()
                       : nn;
    carteira_ = t_.Carteira;
    usoBanco_.clear();
    especie_.clear();
    cip_ = cb.CIP;
    // Called last, when the default texts are in place, so that the bank's own formatting has the
    // final word. especie_ and usoBanco_ are blank until here and get no other value in this
    // class.
    FormatarBoletoTitulo(t_, agencia_, nossoNumero_, carteira_, especie_, usoBanco_);
  }

  // Builds the instruction lines once for all bands. The slip's own lines follow the generated
  // ones, except for bank 329 on the main layout, where they come first.
  void Instrucoes() {
    const bool antes = Principal() && banco_ == "329";
    if (antes) Add(t_.Instrucoes);
    if (t_.GeraObsevacaoPadraoVariaveis == 1) {
      // A date of 0 means that none was given; here it drops the line, and below it selects
      // another wording.
      if (t_.DataProtesto != 0) instrucoes.push_back("Protestar em " + Data(t_.DataProtesto));
      // Raw() is compared, so the test for zero is exact. Without a date of its own the abatement
      // runs to the due date, whereas a discount or interest without a date simply loses that part
      // of the sentence.
      if (t_.ValorAbatimento.Raw() != 0)
        instrucoes.push_back("Conceder abatimento de " + Dinheiro(t_.ValorAbatimento) + " para pagamento até " +
                             Data(t_.DataAbatimento != 0 ? t_.DataAbatimento : t_.DataVencimento));
      if (t_.ValorDesconto.Raw() != 0)
        instrucoes.push_back(t_.DataDesconto != 0 ? "Conceder desconto de " + Dinheiro(t_.ValorDesconto) +
                                                        " para pagamento até " + Data(t_.DataDesconto)
                                                  : "Conceder desconto de " + Dinheiro(t_.ValorDesconto));
      if (t_.ValorMoraJuros.Raw() != 0)
        instrucoes.push_back(t_.DataMoraJuros != 0
                                 ? "Cobrar juros de " + Dinheiro(t_.ValorMoraJuros) +
                                       " por dia de atraso para pagamento a partir de " + Data(t_.DataMoraJuros)
                                 : "Cobrar juros de " + Dinheiro(t_.ValorMoraJuros) + " por dia de atraso");
    }
    if (!antes) Add(t_.Instrucoes);
    // With correspondent 320 the beneficiary's name, tax number and address close the
    // instructions. The registered layouts put the notice of fiduciary assignment before them, the
    // unregistered one leaves it out, and bank 021's layout gets none of these lines.
    if (correspondente_ == "320" && tipo_ != Tipo::Banestes021) {
      const auto& c = t_.Cedente;
      const auto& e = c.Endereco;
      const std::string endereco = e.Rua + ", " + e.Numero + " - " + e.CEP() + " " + e.Bairro + " " + e.Cidade +
                                   " " + e.Estado();
      if (tipo_ == Tipo::SemRegistro) {
        instrucoes.push_back(c.RazaoSocial + " " + "CNPJ: " + c.NumeroCPFCGC);
      } else {
        instrucoes.push_back("Titulo cedido fiduciariamente, não pagar diretamente a " + c.RazaoSocial);
        instrucoes.push_back(c.RazaoSocial + " CNPJ: " + c.NumeroCPFCGC);
      }
      instrucoes.push_back(endereco);
    }
  }
  void Add(const std::vector<std::string>& linhas) { instrucoes.insert(instrucoes.end(), linhas.begin(), linhas.end()); }

  // Raises std::logic_error if the layout has no label of that name, so every tipo_ switch in this
  // class must agree with the controls its design holds.
  report::Label& R(const std::string& nome) { return l_.Rotulo(nome); }
  void Texto(const std::string& nome, const std::string& texto) { R(nome).caption = texto; }
  void Mostrar(report::Item& i, bool mostrar) { i.enabled = mostrar; }

  // The logo image of this bank in the band, or null.
  report::Image* LogoDoBanco(Parte p) {
    // The first row of this bank with an image in this band wins; the pointer returned belongs to
    // the layout.
    for (size_t i = 0; i < l_.QuantidadeLogos(); ++i)
      if (banco_ == l_.Logos()[i].banco && *l_.Logos()[i].imagens[int(p)])
        return &l_.Imagem(l_.Logos()[i].imagens[int(p)]);
    return nullptr;
  }

  // Settles whether the bank shows as a logo, as its name, or as both. The name is written and
  // every logo in the band blanked first, so each branch below only has to restore a picture from
  // the design or adjust the label.
  void CaixaBanco(Parte p) {
    // Bank 021's layout shows its logo pictures as designed, with no label.
    if (tipo_ == Tipo::Banestes021) return;
    report::Label& nome = R(N("txtNomeBanco", p));
    nome.caption = t_.Cedente.ContaBancaria.Banco.Nome();
    for (size_t i = 0; i < l_.QuantidadeLogos(); ++i)
      if (const char* img = l_.Logos()[i].imagens[int(p)]; *img) l_.Imagem(img).picture = QImage();
    report::Image* logo = LogoDoBanco(p);
    if (tipo_ == Tipo::Caixa104) {
      // One logo per band, that of Caixa.
      if (banco_ == "104") {
        logo->picture = l_.FiguraDesenho(logo->name);
        nome.caption.clear();
      } else {
        // Another bank on this layout has no logo to show and keeps its name in the label.
        nome.font.size = 10;
      }
      return;
    }
    if (tipo_ == Tipo::SemRegistro) {
      // In the compensation form the image is imgNomeBanco03, which N would not produce.
      report::Image& plano = l_.Imagem(p == Parte::Compensacao ? "imgNomeBanco03" : N("imgNomeBanco", p));
      plano.picture = l_.FiguraDesenho(plano.name);
      return;
    }
    // The logo stands in for the name, so it is raised to the front and the label emptied. Banks
    // 399 and 356 keep both, since their picture is a frame without text.
    if (logo && banco_ != "399" && banco_ != "356") {
      logo->picture = l_.FiguraDesenho(logo->name);
      l_.BandaDe(*logo).BringToFront(logo);
      nome.caption.clear();
    } else if (logo) {  // 399 and 356: the picture under the name
      logo->picture = l_.FiguraDesenho(logo->name);
    } else if (banco_ == "594") {
      // Label tops in the order of Parte: 5 on the delivery receipt, 4 on the payer's receipt, 1
      // on the registration slip, 5 on the compensation form.
      static constexpr double kTopo[] = {5, 4, 1, 5};
      nome.caption = "ASA";
      l_.BandaDe(nome).BringToFront(&nome);
      nome.font.size = 19;
      nome.top = kTopo[int(p)];
    } else if (banco_ == "004") {
      nome.font.size = 8;
    } else {
      nome.font.size = 10;
    }
  }

  // The first match decides, and layout goes before bank: Caixa104 has the plain caption whatever
  // the bank. Bank 237 gets the plain one only with correspondent 229 or 707.
  std::string LegendaLocal(Parte p) {
    if (tipo_ == Tipo::Caixa104) return "Local de Pagamento";
    if (tipo_ == Tipo::SemRegistro || banco_ == "399")
      return "Local de Pagamento (Pagar preferencialmente em agência do HSBC)";
    if (banco_ == "341") return "Local de Pagamento (ATÉ O VENCIMENTO PAGUE PREFERENCIALMENTE NO ITAU)";
    if (banco_ == "409") return "Local de Pagamento:   Até o vencimento pagável em qualquer Banco.";
    if (banco_ == "001" || banco_ == "329") return "Local de Pagamento";
    if (banco_ == "237" && (correspondente_ == "229" || correspondente_ == "707")) return "Local de Pagamento";
    return "Local de Pagamento (Pagável preferencialmente em qualquer Agência " + R(N("txtNomeBanco", p)).caption +
           ")";
  }

  // Normally the bank code and its digit. The fixed codes apply to the main layout only and may
  // depend on the correspondent, as 237 with 229 gives 237-2, or on the band, as 094 gives 094-9
  // on the delivery receipt and 094-1 elsewhere.
  std::string CodigoBanco(Parte p) {
    const std::string simples = banco_ + "-" + t_.Cedente.ContaBancaria.Banco.Digito();
    if (!Principal()) return simples;
    if (banco_ == "237" && correspondente_ == "229") return "237-2";
    if (banco_ == "237" && correspondente_ == "707") return "237-4";
    if (banco_ == "094") return p == Parte::Entrega ? "094-9" : "094-1";
    if (banco_ == "748") return "748-X";
    if (banco_ == "329") return "329-8";
    if (banco_ == "208") return "208-1";
    return simples;
  }

  // The name is put in upper case before anything is appended, so the suffixes print as written
  // here. Correspondent 707 is tested first and excludes the tax number; on bank 021's layout a
  // suffix appears on the registration slip only.
  std::string NomeCedente(Parte p) {
    std::string nome = Maiusculas(t_.Cedente.Nome);
    if (correspondente_ == "707") {
      if (tipo_ != Tipo::Banestes021 || p == Parte::Ficha) nome += " / BANCO DAYCOVAL S.A";
      return nome;
    }
    if (tipo_ == Tipo::SemRegistro) {
      if (p != Parte::Entrega && !t_.Cedente.NumeroCPFCGC.empty()) nome += " CNPJ: " + t_.Cedente.NumeroCPFCGC;
      return nome;
    }
    if (correspondente_ == "637" && !t_.Cedente.NumeroCPFCGC.empty() && p != Parte::Entrega &&
        (tipo_ != Tipo::Banestes021 || p == Parte::Ficha))
      nome += "      CNPJ: " + t_.Cedente.NumeroCPFCGC;
    return nome;
  }

  std::string EspecieMoeda() const {
    if (tipo_ == Tipo::SemRegistro) return "REAL";
    return Principal() && banco_ == "399" ? "REAL" : "R$";
  }

  // The common part of every band: bank box, code, payment place, due
  // date, beneficiary name, agency and code, nosso número, value, payer.
  void Comum(Parte p) {
    // Must precede LegendaLocal, which may end its caption with the text this call leaves in the
    // bank-name label.
    CaixaBanco(p);
    Texto(N("txtCodigoBanco", p), CodigoBanco(p));
    if (tipo_ != Tipo::Banestes021) Texto(N("lblLocalPagamento", p), LegendaLocal(p));
    report::Label& local = R(N("txtLocalPagamento", p));
    // Bank 409 on the main layout prints the payment place as stored, without upper case.
    local.caption = Principal() && banco_ == "409" ? t_.LocalPagamento : Maiusculas(t_.LocalPagamento);
    // The delivery receipt and the other two layouts keep the font size of their design.
    if (p != Parte::Entrega && (Principal() || tipo_ == Tipo::Banestes021))
      local.font.size = Principal() && banco_ == "001" ? 7 : 8;
    Texto(N("txtDataVencimento", p), Data(t_.DataVencimento));
    Texto(N("txtNomeCedente", p), NomeCedente(p));
    Texto(N("txtAgenciaCodigoCedente", p), agencia_);
    Texto(N("txtNumeroDocumento", p), t_.NumeroDocumento);
    Texto(N("txtNossoNumero", p), nossoNumero_);
    Texto(N("txtEspecieMoeda", p), EspecieMoeda());
    Texto(N("txtValorDocumento", p), Valor(t_.ValorDocumento));
    Texto(N("txtSacadoNome", p), Maiusculas(t_.Sacado.Nome));
  }

  void Entrega() {
    Comum(Parte::Entrega);
    // The processing date is the day the slip is filled, not a date stored in it.
    Texto("txtDataProcessamentoEntrega", Data(Now()));
  }

  // Chooses between two arrangements of the beneficiary box. On the payer's receipt with an
  // address, the name goes at top 61, left 48, beside its caption at 63, and the address below at
  // 74. Without one, the caption rises to 61 and the name drops under it to 71, at left 8.
  void Endereco(Parte p) {
    struct Pos { double nomeTop, nomeLeft, enderecoTop, legendaTop; };
    // Indexed by Parte; the zero row is the delivery receipt, which never comes here.
    static constexpr Pos kCom[] = {{0, 0, 0, 0}, {61, 48, 74, 63}, {59, 48, 72, 61}, {63, 48, 76, 65}};
    static constexpr Pos kSem[] = {{0, 0, 0, 0}, {71, 8, 74, 61}, {68, 8, 72, 59}, {72, 8, 76, 61}};
    report::Label& nome = R(N("txtNomeCedente", p));
    report::Label& endereco = R(N("txtEnderecoCedente", p));
    report::Label& legenda = R(N("lblNomeCedente", p));
    // On bank 021's layout the compensation form is arranged as if no address were given.
    const bool com = !t_.Cedente.EnderecoCedente.empty() && !(tipo_ == Tipo::Banestes021 && p == Parte::Compensacao);
    const Pos& pos = com ? kCom[int(p)] : kSem[int(p)];
    if (com) {
      endereco.caption = Maiusculas(t_.Cedente.EnderecoCedente);
      Mostrar(endereco, true);
    } else {
      endereco.caption.clear();
      Mostrar(endereco, false);
      l_.BandaDe(endereco).SendToBack(&endereco);
    }
    nome.top = pos.nomeTop;
    nome.left = pos.nomeLeft;
    endereco.top = pos.enderecoTop;
    legenda.top = pos.legendaTop;
  }

  // Fills any band but the delivery receipt, which has only the common part and a date. Comum runs
  // first, then the fields that depend on layout, bank and registration.
  void PreencherParte(layout::Parte p) {
    Comum(p);
    const bool sem = tipo_ == Tipo::SemRegistro;
    if (sem) {
      Texto(N("txtParcela", p), t_.Parcela);
      if (p == Parte::Recibo) {
        // This layout prints the beneficiary's address lines from Rua and Complemento as stored,
        // not from the separate CEP, city and state.
        Texto("txtCedenteRuaNumeroComplementoBairro", t_.Cedente.Endereco.Rua);
        Texto("txtCedenteCEPEstado", t_.Cedente.Endereco.Complemento);
      }
    } else {
      Endereco(p);
    }
    Texto(N("txtDataDocumento", p), Data(t_.DataDocumento));
    const bool principal399 = Principal() && banco_ == "399";
    // An unregistered slip of bank 341 leaves the carteira, the amounts and two captions blank;
    // one of bank 399 loses only the number in txtCodigoBaixa.
    const bool naoRegistrado341 = Principal() && banco_ == "341" && t_.CobrancaRegistrada == 0;
    const bool naoRegistrado399 = Principal() && banco_ == "399" && t_.CobrancaRegistrada == 0;
    Texto(N("txtEspecieDocumento", p), sem ? "" : principal399 ? "PD" : especie_);
    Texto(N("txtAceite", p), sem ? "" : t_.AceiteDocumento == TAceiteDocumento::adSim ? "S" : "N");
    Texto(N("txtDataProcessamento", p), sem ? "" : Data(Now()));
    Texto(N("txtUsoBanco", p), usoBanco_);
    if (!sem && tipo_ != Tipo::Caixa104) Texto(NomeCip(p), cip_);
    // A copy per band, so carteira_ stays as FormatarBoletoTitulo left it. The test for 101 below
    // sees that formatted value.
    std::string carteira = carteira_;
    if (Principal() && banco_ == "033" && carteira_ == "101") carteira = "RCR";
    if (naoRegistrado341) carteira.clear();
    Texto(N("txtCarteira", p), carteira);
    // Boxes with nothing to print are emptied rather than skipped, so no design text or earlier
    // value remains in them.
    Texto(N("txtQuantidadeMoeda", p), "");
    Texto(N("txtValorMoeda", p), "");
    // Zero and negative amounts leave the box blank instead of printing 0,00.
    auto positivo = [](const Currency& c) { return c.Raw() > 0 ? Valor(c) : std::string(); };
    Texto(N("txtValorDescontoAbatimento", p), naoRegistrado341 ? "" : positivo(t_.DescontoAbatimento));
    Texto(N("txtValorDescontoAbatimentoB", p), "");
    Texto(N("txtValorMoraMulta", p), "");
    Texto(N("txtValorMoraMultaB", p), naoRegistrado341 ? "" : positivo(t_.ValorOutrosCreditos));
    Texto(N("txtValorCobrado", p), naoRegistrado341 ? "" : positivo(t_.ValorCobrado));
    if (naoRegistrado341) {
      Texto(N("lblOutrasDeducoes", p), "");
      Texto(N("lblOutrosAcrescimos", p), "");
    }
    Texto(N("txtCodigoBaixa", p), sem || naoRegistrado399 ? "" : nossoNumero_);
    Texto(N("lblInstrucoes", p), LegendaInstrucoes(p));
    report::Memo& memo = l_.Memo(N("txtInstrucoes", p));
    memo.lines = instrucoes;
    Pagador(p);
    if (p != Parte::Ficha) Avalista(p);
    // The memo goes along because the QR code takes part of its width.
    if (Principal()) Qr(p, memo);
    if (p == Parte::Recibo) LinhaRecibo();
  }

  // A BoletoResponsabilidade of S makes the guarantor responsible for the text; any other value,
  // empty included, names the beneficiary.
  std::string LegendaInstrucoes(Parte p) const {
    const bool s = t_.Cedente.ContaBancaria.BoletoResponsabilidade == "S";
    if (tipo_ == Tipo::Caixa104) {
      if (!s) return "Instruções (Texto de Responsabilidade do Beneficiário)";
      return p == Parte::Ficha ? "Instruções (Texto de Responsabilidade do Sacador/Avalista.)"
                               : "Instruções (Texto de Responsabilidade do Sacador/Avalista)";
    }
    return s ? "Instruções (Todas as informações deste bloqueto são de exclusiva responsabilidade do "
               "Sacador/Avalista.)"
             : "Instruções (Todas as informações deste bloqueto são de exclusiva responsabilidade do "
               "beneficiário.)";
  }

  void Pagador(Parte p) {
    const auto& s = t_.Sacado;
    // An inscription of neither kind is printed as stored, with no prefix or mask.
    std::string doc = s.TipoInscricao == TTipoInscricao::tiPessoaFisica     ? Cpf(s.NumeroCPFCGC)
                      : s.TipoInscricao == TTipoInscricao::tiPessoaJuridica ? Cnpj(s.NumeroCPFCGC)
                                                                            : s.NumeroCPFCGC;
    Texto(N("txtSacadoCPFCGC", p), doc);
    const auto& e = s.Endereco;
    // The separators are fixed, so an empty part still leaves its comma or blanks in the line.
    Texto(N("txtSacadoRuaNumeroComplemento", p), Maiusculas(e.Rua + ", " + e.Numero + "   " + e.Complemento));
    Texto(N("txtSacadoCEPBairroCidadeEstado", p),
          Maiusculas(Cep(e.CEP()) + "    " + e.Bairro + "    " + e.Cidade + "    " + e.Estado()));
  }

  // The name alone decides whether there is a guarantor: without it the caption and the document
  // are blanked too, even if a number is stored.
  void Avalista(Parte p) {
    const auto& a = t_.SacadoAvalista;
    const bool tem = !a.Nome.empty();
    if (!tem) Texto(N("lblSacadoAvalista", p), "");
    Texto(N("txtSacadoAvalistaNome", p), tem ? Maiusculas(a.Nome) : "");
    Texto(N("txtSacadoAvalistaCPFCGC", p), tem ? Cnpj(a.NumeroCPFCGC) : "");
  }

  void Qr(Parte p, report::Memo& memo) {
    report::Image& img = l_.Imagem(p == Parte::Recibo ? "ImgQRCode" : N("ImgQRCode", p));
    // Both the request and a payload are needed. With a code the instructions narrow from 502 to
    // 368 units and from 7 to 6 points to leave room for it; the other branch sets the full size
    // again, so neither state carries over to the next filling.
    if (t_.EmissaoQrCode.Gerar == 1 && !t_.QRCodePix.QrCode.empty()) {
      GerarImagemQrCode(t_.QRCodePix.QrCode, img.picture, TQRCodeEncoding::qrUTF8BOM);
      Mostrar(img, true);
      memo.width = 368;
      memo.font.size = 6;
    } else {
      Mostrar(img, false);
      memo.width = 502;
      memo.font.size = 7;
    }
  }

  // Chooses the heading of the payer's receipt on the main and bank 021's layouts: the digitable
  // line with lblReciboPagador, or lblReciboSacado alone. Each branch sets all three labels, so
  // the choice can change when the layout is filled again.
  void LinhaRecibo() {
    if (tipo_ == Tipo::Caixa104 || tipo_ == Tipo::SemRegistro) return;
    report::Band& b = l_.Banda(Parte::Recibo);
    report::Label& linha = R("txtLinhaDigitavel");
    report::Label& sacado = R("lblReciboSacado");
    report::Label& pagador = R("lblReciboPagador");
    if (t_.Cedente.LinhaDigitavelRecibPagador == "1") {
      linha.caption = linha_;
      Mostrar(linha, true);
      b.BringToFront(&linha);
      Mostrar(sacado, false);
      b.SendToBack(&sacado);
      Mostrar(pagador, true);
      // Written each time because the other branch clears it; lblReciboSacado is only hidden and
      // keeps its design text.
      pagador.caption = "Recibo Pagador";
    } else {
      linha.caption.clear();
      Mostrar(linha, false);
      b.SendToBack(&linha);
      Mostrar(sacado, true);
      b.BringToFront(&sacado);
      Mostrar(pagador, false);
      pagador.caption.clear();
    }
  }

  // Writes what is derived from the barcode or printed once per slip, after the bands have been
  // filled.
  void Codigos() {
    Texto("txtLinhaDigitavel3", linha_);
    if (tipo_ == Tipo::Caixa104) Texto("txtLinhaDigitavel4", linha_);
    if (tipo_ == Tipo::Banestes021) {
      const std::string chave = "CHAVE ASBACE: " + t_.ChaveASBACE;
      for (const char* n : {"txtChaveASBACE1", "txtChaveASBACE2", "txtChaveASBACE3"}) Texto(n, chave);
    }
    report::Image& barras = l_.Imagem("imgCodigoBarras3");
    barras.picture = t_.CodigoBarra().Imagem();
    // Painted again just before the band prints, from the picture taken now.
    l_.Banda(Parte::Compensacao).beforePrint = [&barras, figura = barras.picture](report::Band&, bool&) {
      barras.picture = figura;
    };
  }

  TblTitulo& t_;
  TLayoutBoleto& l_;
  Tipo tipo_;
  // Codes are kept and compared as text, so leading zeros count: 001 is not 1.
  std::string banco_, correspondente_;
  // Set by Preparar and only read afterwards, so all bands of a slip show the same values.
  std::string agencia_, nossoNumero_, carteira_, usoBanco_, especie_, cip_;
  std::string linha_;
};

}  // namespace

// Each entry point pairs a layout with its own Tipo. The two must match, because the switches
// decide which control names are looked up, and a name the design lacks raises.
void TblTitulo::PreencherBoleto(TBoleto& ABoleto) { Preenchedor(*this, ABoleto, Tipo::Principal).Run(); }
void TblTitulo::PreencherBoleto104(TBoleto104& ABoleto) { Preenchedor(*this, ABoleto, Tipo::Caixa104).Run(); }
void TblTitulo::PreencherBoleto021(TBoleto021& ABoleto) { Preenchedor(*this, ABoleto, Tipo::Banestes021).Run(); }
void TblTitulo::PreencherBoletoSemRegistro(TBoletoSemRegistro& ABoleto) {
  Preenchedor(*this, ABoleto, Tipo::SemRegistro).Run();
}

}  // namespace orvex::bankslips
