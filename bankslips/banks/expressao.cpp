#include "bankslips/banks/expressao.h"

#include <cctype>
#include <charconv>
#include <cstdint>
#include <algorithm>
#include <cstring>
#include <vector>

#include "bankslips/banks/irregulares.h"
#include "bankslips/core/digits.h"
#include "bankslips/core/titulo.h"
#include "platform/base/exception.h"
#include "platform/base/text.h"

namespace orvex::bankslips::expr {

namespace {

enum class Prop {
  NossoNumero, Carteira, Parcela, CobrancaRegistrada, EspecieDocumento, DataVencimento,
  DataJuliana, TipoImpressaoBoleto, CodigoCedente, DigitoCodigoCedente, CodigoConvenio,
  CodigoEmpresaBanco, Cedente7posicoes, CodigoAgencia, DigitoAgencia, PostoAgencia, NumeroConta,
  DigitoConta, BancoCorrespondente, CodigoAgenciaCorrespondente, TipoConta, TipoContrato,
  NumeroContrato, DigitoContrato, UsoBanco, ImprimirDigitoBoleto, NossoNumeroRegraPadrao
};

struct NomeProp {
  std::string_view nome;
  Prop prop;
};
constexpr NomeProp kProps[] = {
    {"NossoNumero", Prop::NossoNumero},
    {"Carteira", Prop::Carteira},
    {"Parcela", Prop::Parcela},
    {"CobrancaRegistrada", Prop::CobrancaRegistrada},
    {"EspecieDocumento", Prop::EspecieDocumento},
    {"DataVencimento", Prop::DataVencimento},
    {"DataJuliana", Prop::DataJuliana},
    {"TipoImpressaoBoleto", Prop::TipoImpressaoBoleto},
    {"CodigoCedente", Prop::CodigoCedente},
    {"DigitoCodigoCedente", Prop::DigitoCodigoCedente},
    {"CodigoConvenio", Prop::CodigoConvenio},
    {"CodigoEmpresaBanco", Prop::CodigoEmpresaBanco},
    {"Cedente7posicoes", Prop::Cedente7posicoes},
    {"CodigoAgencia", Prop::CodigoAgencia},
    {"DigitoAgencia", Prop::DigitoAgencia},
    {"PostoAgencia", Prop::PostoAgencia},
    {"NumeroConta", Prop::NumeroConta},
    {"DigitoConta", Prop::DigitoConta},
    {"BancoCorrespondente", Prop::BancoCorrespondente},
    {"CodigoAgenciaCorrespondente", Prop::CodigoAgenciaCorrespondente},
    {"TipoConta", Prop::TipoConta},
    {"TipoContrato", Prop::TipoContrato},
    {"NumeroContrato", Prop::NumeroContrato},
    {"DigitoContrato", Prop::DigitoContrato},
    {"UsoBanco", Prop::UsoBanco},
    {"ImprimirDigitoBoleto", Prop::ImprimirDigitoBoleto},
    {"NossoNumeroRegraPadrao", Prop::NossoNumeroRegraPadrao},
};

enum class Funcao {
  Modulo10, Modulo11, Modulo11Base9, Modulo11Alternativo, Modulo10Pesos1973,
  RemoverZerosEsquerda, RegraP, Complemento10, DigitoSicoob, ComModulo11, ComChaveAsbace,
  YYMMDD, EspecieCaixa
};

struct NomeFuncao {
  std::string_view nome;
  Funcao funcao;
  int argumentos;  // the text argument first, then integer/Boolean ones
};
constexpr NomeFuncao kFuncoes[] = {
    {"Modulo10", Funcao::Modulo10, 1},
    {"Modulo11", Funcao::Modulo11, 3},
    {"Modulo11Base9", Funcao::Modulo11Base9, 1},
    {"Modulo11Alternativo", Funcao::Modulo11Alternativo, 3},
    {"Modulo10Pesos1973", Funcao::Modulo10Pesos1973, 1},
    {"RemoverZerosEsquerda", Funcao::RemoverZerosEsquerda, 1},
    {"RegraP", Funcao::RegraP, 1},
    {"Complemento10", Funcao::Complemento10, 1},
    {"DigitoSicoob", Funcao::DigitoSicoob, 1},
    {"ComModulo11", Funcao::ComModulo11, 1},
    {"ComChaveAsbace", Funcao::ComChaveAsbace, 1},
    {"YYMMDD", Funcao::YYMMDD, 1},
    {"EspecieCaixa", Funcao::EspecieCaixa, 1},
};

enum class Tipo {
  Literal, Propriedade, DV, YY, Formatar, Primeiros, Trecho, SemUltimos, Aparado, Tamanho,
  Concat, Chamada, Se, Manter,
  // conditions
  Igual, Diferente, Maior, Menor, Em, E
};

}  // namespace

struct No {
  Tipo tipo = Tipo::Literal;
  std::string texto;  // literal
  Prop prop = Prop::NossoNumero;
  Funcao funcao = Funcao::Modulo10;
  int a = 0, b = 0;  // width, positions, integer argument
  bool esquerda = false, larguraW = false, flag = false;
  char preenchimento = '0';
  std::vector<std::unique_ptr<No>> filhos;
  std::vector<std::string> lista;
};

namespace {

// ---------------------------------------------------------------- parsing

struct Token {
  enum Kind { Fim, Ident, Numero, Texto, Simbolo } kind = Fim;
  std::string valor;
  size_t pos = 0;
};

class Parser {
public:
  explicit Parser(std::string_view fonte) : fonte_(fonte) { Avancar(); }

  std::unique_ptr<No> Tudo() {
    auto no = Expr();
    if (tok_.kind != Token::Fim) Erro("fim esperado");
    return no;
  }

private:
  [[noreturn]] void Erro(const std::string& o_que) {
    throw Exception("Expressão de banco inválida (" + o_que + " na posição " +
                    std::to_string(tok_.pos + 1) + "): " + std::string(fonte_));
  }

  void Avancar() {
    while (i_ < fonte_.size() && fonte_[i_] == ' ') ++i_;
    tok_ = Token{};
    tok_.pos = i_;
    if (i_ >= fonte_.size()) return;
    const char c = fonte_[i_];
    if (std::isalpha(static_cast<unsigned char>(c))) {
      size_t j = i_;
      while (j < fonte_.size() && std::isalnum(static_cast<unsigned char>(fonte_[j]))) ++j;
      tok_.kind = Token::Ident;
      tok_.valor = std::string(fonte_.substr(i_, j - i_));
      i_ = j;
    } else if (std::isdigit(static_cast<unsigned char>(c))) {
      size_t j = i_;
      while (j < fonte_.size() && std::isdigit(static_cast<unsigned char>(fonte_[j]))) ++j;
      tok_.kind = Token::Numero;
      tok_.valor = std::string(fonte_.substr(i_, j - i_));
      i_ = j;
    } else if (c == '"') {
      const size_t fim = fonte_.find('"', i_ + 1);
      if (fim == std::string_view::npos) Erro("texto sem fim");
      tok_.kind = Token::Texto;
      tok_.valor = std::string(fonte_.substr(i_ + 1, fim - i_ - 1));
      i_ = fim + 1;
    } else if (c == '<' && i_ + 1 < fonte_.size() && fonte_[i_ + 1] == '>') {
      tok_.kind = Token::Simbolo;
      tok_.valor = "<>";
      i_ += 2;
    } else {
      tok_.kind = Token::Simbolo;
      tok_.valor = std::string(1, c);
      ++i_;
    }
  }

  bool E(std::string_view valor) const {
    return (tok_.kind == Token::Simbolo || tok_.kind == Token::Ident) && tok_.valor == valor;
  }
  void Esperar(std::string_view valor) {
    if (!E(valor)) {
      std::string msg(1, '"');
      msg.append(valor);
      msg.append("\" esperado");
      Erro(msg);
    }
    Avancar();
  }
  int Numero() {
    if (tok_.kind != Token::Numero) Erro("número esperado");
    const int n = std::stoi(tok_.valor);
    Avancar();
    return n;
  }

  std::unique_ptr<No> Expr() {
    if (E("if")) {
      Avancar();
      auto no = std::make_unique<No>();
      no->tipo = Tipo::Se;
      no->filhos.push_back(Condicao());
      Esperar("then");
      no->filhos.push_back(Expr());
      Esperar("else");
      no->filhos.push_back(Expr());
      return no;
    }
    return Concat();
  }

  std::unique_ptr<No> Concat() {
    auto primeiro = Posfixo();
    if (!E("+")) return primeiro;
    auto no = std::make_unique<No>();
    no->tipo = Tipo::Concat;
    no->filhos.push_back(std::move(primeiro));
    while (E("+")) {
      Avancar();
      no->filhos.push_back(Posfixo());
    }
    return no;
  }

  std::unique_ptr<No> Posfixo() {
    auto base = Primario();
    while (E("[")) {
      Avancar();
      auto no = std::make_unique<No>();
      no->tipo = Tipo::Formatar;
      if (E("W")) {
        no->larguraW = true;
        Avancar();
      } else {
        no->a = Numero();
      }
      if (E(",")) {
        Avancar();
        if (E("blank")) {
          no->preenchimento = ' ';
          Avancar();
        } else if (E("left")) {
          no->esquerda = true;
          no->preenchimento = ' ';
          Avancar();
          if (E(",")) {
            Avancar();
            if (tok_.kind != Token::Texto || tok_.valor.size() != 1) Erro("preenchimento esperado");
            no->preenchimento = tok_.valor[0];
            Avancar();
          }
        } else {
          Erro("blank ou left esperado");
        }
      }
      Esperar("]");
      no->filhos.push_back(std::move(base));
      base = std::move(no);
    }
    return base;
  }

  std::unique_ptr<No> Primario() {
    auto no = std::make_unique<No>();
    if (tok_.kind == Token::Texto || tok_.kind == Token::Numero) {
      no->tipo = Tipo::Literal;
      no->texto = tok_.valor;
      Avancar();
      return no;
    }
    if (E("(")) {
      Avancar();
      auto dentro = Expr();
      Esperar(")");
      return dentro;
    }
    if (tok_.kind != Token::Ident) Erro("valor esperado");
    const std::string nome = tok_.valor;
    Avancar();
    if (nome == "keep") {
      no->tipo = Tipo::Manter;
      return no;
    }
    if (nome == "DV") {
      no->tipo = Tipo::DV;
      return no;
    }
    if (nome == "YY") {
      no->tipo = Tipo::YY;
      return no;
    }
    if (nome == "first") {
      no->tipo = Tipo::Primeiros;
      no->a = Numero();
      Esperar("of");
      no->filhos.push_back(Primario());
      return no;
    }
    if (nome == "characters") {
      no->tipo = Tipo::Trecho;
      no->a = Numero();
      Esperar("to");
      no->b = Numero();
      Esperar("of");
      no->filhos.push_back(Primario());
      return no;
    }
    if (nome == "all") {
      Esperar("but");
      Esperar("last");
      no->tipo = Tipo::SemUltimos;
      no->a = Numero();
      Esperar("of");
      no->filhos.push_back(Primario());
      return no;
    }
    if (nome == "trimmed" || nome == "len") {
      no->tipo = nome == "trimmed" ? Tipo::Aparado : Tipo::Tamanho;
      Esperar("(");
      no->filhos.push_back(Expr());
      Esperar(")");
      return no;
    }
    for (const auto& f : kFuncoes) {
      if (f.nome != nome) continue;
      no->tipo = Tipo::Chamada;
      no->funcao = f.funcao;
      Esperar("(");
      no->filhos.push_back(Expr());
      if (f.argumentos == 3) {
        Esperar(",");
        no->a = Numero();
        Esperar(",");
        if (E("true"))
          no->flag = true;
        else if (!E("false"))
          Erro("true ou false esperado");
        Avancar();
      }
      Esperar(")");
      if (f.funcao == Funcao::YYMMDD && no->filhos[0]->tipo != Tipo::Propriedade)
        Erro("YYMMDD espera uma data");
      return no;
    }
    for (const auto& p : kProps) {
      if (p.nome != nome) continue;
      no->tipo = Tipo::Propriedade;
      no->prop = p.prop;
      return no;
    }
    Erro("nome desconhecido " + nome);
  }

  std::unique_ptr<No> Condicao() {
    auto primeiro = Comparacao();
    if (!E("and")) return primeiro;
    auto no = std::make_unique<No>();
    no->tipo = Tipo::E;
    no->filhos.push_back(std::move(primeiro));
    while (E("and")) {
      Avancar();
      no->filhos.push_back(Comparacao());
    }
    return no;
  }

  std::unique_ptr<No> Comparacao() {
    auto no = std::make_unique<No>();
    no->filhos.push_back(Concat());
    if (E("in")) {
      Avancar();
      no->tipo = Tipo::Em;
      Esperar("(");
      for (;;) {
        if (tok_.kind != Token::Texto) Erro("texto esperado");
        no->lista.push_back(tok_.valor);
        Avancar();
        if (!E(",")) break;
        Avancar();
      }
      Esperar(")");
      return no;
    }
    if (E("="))
      no->tipo = Tipo::Igual;
    else if (E("<>"))
      no->tipo = Tipo::Diferente;
    else if (E(">"))
      no->tipo = Tipo::Maior;
    else if (E("<"))
      no->tipo = Tipo::Menor;
    else
      Erro("comparação esperada");
    Avancar();
    no->filhos.push_back(Concat());
    return no;
  }

  std::string_view fonte_;
  size_t i_ = 0;
  Token tok_;
};

// ------------------------------------------------------------ compilation
//
// The tree is turned at registration into a flat program: a vector of
// instructions over one output buffer. A sub-value (a formatted field, a
// function's argument, a compared text) is written where it will stand,
// after a mark, and the instruction that consumes it replaces it in place.
// Property kinds, widths, literals and jumps are settled here, so a slip's
// evaluation does no name lookup, builds no temporaries for plain ASCII and
// walks no tree.

enum class Op : uint8_t {
  Literal,       // append pool[a, a + b)
  Texto,         // append a text property
  Inteiro,       // append an integer property
  Marca,         // a value starts here
  Descartar,     // drop the value since the mark
  Formatar,      // FormatarCampo of the value: width a (-1 for W), esquerda, preenchimento
  Copiar,        // Copy(value, a, b)
  SemUltimos,    // all but the last a characters
  Aparar,        // trimmed value
  Tamanho,       // the value's length
  Chamada,       // funcao(value [, a, flag])
  EspecieCaixa,  // Caixa's letters of the slip's document kind
  YYMMDD,        // the due date
  YY,            // two-digit year of the clock
  DV,            // the module's digit
  Manter,        // the caller's text stays
  Salto,         // go to a
  SeFalso,       // go to a when the last condition was false
  CompararRefs,  // condition over two values read in place
  Comparar,      // condition over the values since the last two marks
  EmRefs,        // r[0] in the list itens[a, a + b)
  Em,            // the value since the mark in the list
  Pecas,         // pecas[a, a + b): literals, text properties and fields, in a row
};

// A comparison's operand read in place, with no output written.
struct Ref {
  enum Tipo : uint8_t { Literal, Texto, Inteiro, Aparado, Tamanho } tipo = Literal;
  Prop prop = Prop::NossoNumero;
  uint32_t de = 0, n = 0;  // literal in the pool
  int32_t desloc = -1;     // of a text property in the slip (Deslocamento)
  // A literal written as to_chars writes numbers, and its value: compared
  // with a number, its text is equal exactly when the values are.
  bool decimal = false;
  long long valor = 0;
};

struct Instr {
  Op op = Op::Literal;
  Prop prop = Prop::NossoNumero;  // the value's source when `direto`
  Funcao funcao = Funcao::Modulo10;
  Tipo cmp = Tipo::Igual;
  bool direto = false;  // consumes a text property, not the value since the mark
  bool numerico = false;  // CompararRefs over numbers and decimal literals, as numbers
  bool esquerda = false, flag = false;
  char preenchimento = '0';
  int32_t a = 0, b = 0;
  int32_t desloc = -1;  // of `prop` in the slip, when read straight (Deslocamento)
  Ref r[2];
};

constexpr int kMaxMarcas = 32;

// Integer and flag properties, written as decimal numbers.
constexpr bool EhInteira(Prop p) {
  return p == Prop::CobrancaRegistrada || p == Prop::DataVencimento ||
         p == Prop::TipoImpressaoBoleto || p == Prop::Cedente7posicoes ||
         p == Prop::ImprimirDigitoBoleto || p == Prop::NossoNumeroRegraPadrao;
}

}  // namespace

// One piece of a run of plain appends (Op::Pecas).
struct Peca {
  enum Tipo : uint8_t { Literal, Texto, Campo } tipo = Literal;
  Prop prop = Prop::NossoNumero;
  bool esquerda = false;
  char preenchimento = '0';
  int32_t a = 0, b = 0;  // literal in the pool; a field's width (-1 for W)
  int32_t desloc = -1;   // of the property in the slip (Deslocamento)
};

struct Programa {
  std::vector<Instr> ops;
  std::vector<Peca> pecas;
  std::string pool;  // literals
  std::vector<std::pair<uint32_t, uint32_t>> itens;  // "in" lists, in the pool
};

namespace {

class Compilador {
public:
  explicit Compilador(Programa& p) : p_(p) {}

  void Valor(const No& no) {
    switch (no.tipo) {
      case Tipo::Literal: Literal(no.texto); return;
      case Tipo::Propriedade: {
        Instr i;
        i.op = EhInteira(no.prop) ? Op::Inteiro : Op::Texto;
        i.prop = no.prop;
        Emitir(i);
        return;
      }
      case Tipo::DV: Simples(Op::DV); return;
      case Tipo::YY: Simples(Op::YY); return;
      case Tipo::Manter: Simples(Op::Manter); return;
      case Tipo::Formatar: {
        Instr i;
        i.op = Op::Formatar;
        i.a = no.larguraW ? -1 : no.a;
        i.esquerda = no.esquerda;
        i.preenchimento = no.preenchimento;
        Unario(i, *no.filhos[0]);
        return;
      }
      case Tipo::Primeiros:
      case Tipo::Trecho: {
        Instr i;
        i.op = Op::Copiar;
        i.a = no.tipo == Tipo::Primeiros ? 1 : no.a;
        i.b = no.tipo == Tipo::Primeiros ? no.a : no.b - no.a + 1;
        Unario(i, *no.filhos[0]);
        return;
      }
      case Tipo::SemUltimos: {
        Instr i;
        i.op = Op::SemUltimos;
        i.a = no.a;
        Unario(i, *no.filhos[0]);
        return;
      }
      case Tipo::Aparado:
      case Tipo::Tamanho: {
        Instr i;
        i.op = no.tipo == Tipo::Aparado ? Op::Aparar : Op::Tamanho;
        Unario(i, *no.filhos[0]);
        return;
      }
      case Tipo::Concat:
        for (const auto& f : no.filhos) Valor(*f);
        return;
      case Tipo::Chamada: {
        if (no.funcao == Funcao::YYMMDD) {  // reads the due date, whatever the argument
          Simples(Op::YYMMDD);
          return;
        }
        if (no.funcao == Funcao::EspecieCaixa) {
          // The argument is worked out (and may fail) but not used.
          const No& arg = *no.filhos[0];
          if (arg.tipo != Tipo::Propriedade && arg.tipo != Tipo::Literal) {
            Marcar();
            Valor(arg);
            Desmarcar(Op::Descartar);
          }
          Simples(Op::EspecieCaixa);
          return;
        }
        Instr i;
        i.op = Op::Chamada;
        i.funcao = no.funcao;
        i.a = no.a;
        i.flag = no.flag;
        Unario(i, *no.filhos[0]);
        return;
      }
      case Tipo::Se: {
        std::vector<size_t> falsos;
        Condicao(*no.filhos[0], falsos);
        Valor(*no.filhos[1]);
        const size_t fim = Emitir(Simples(Op::Salto, false));
        Rotulo(falsos);
        Valor(*no.filhos[2]);
        Rotulo({fim});
        return;
      }
      default: throw Exception("Condição usada como valor");
    }
  }

private:
  // Every condition ends in a jump to the else branch when false; "and"
  // jumps at its first false part.
  void Condicao(const No& no, std::vector<size_t>& falsos) {
    if (no.tipo == Tipo::E) {
      for (const auto& f : no.filhos) Condicao(*f, falsos);
      return;
    }
    Instr i;
    i.cmp = no.tipo;
    switch (no.tipo) {
      case Tipo::Em:
        i.a = static_cast<int32_t>(p_.itens.size());
        i.b = static_cast<int32_t>(no.lista.size());
        for (const auto& s : no.lista) p_.itens.emplace_back(Guardar(s), static_cast<uint32_t>(s.size()));
        if (Referencia(*no.filhos[0], i.r[0])) {
          i.op = Op::EmRefs;
        } else {
          Marcar();
          Valor(*no.filhos[0]);
          --marcas_;
          i.op = Op::Em;
        }
        break;
      case Tipo::Igual:
      case Tipo::Diferente:
      case Tipo::Maior:
      case Tipo::Menor:
        if (Referencia(*no.filhos[0], i.r[0]) && Referencia(*no.filhos[1], i.r[1])) {
          i.op = Op::CompararRefs;
          const auto numero = [](const Ref& r) {
            return r.tipo == Ref::Inteiro || r.tipo == Ref::Tamanho || (r.tipo == Ref::Literal && r.decimal);
          };
          i.numerico = numero(i.r[0]) && numero(i.r[1]);
        } else {
          Marcar();
          Valor(*no.filhos[0]);
          Marcar();
          Valor(*no.filhos[1]);
          marcas_ -= 2;
          i.op = Op::Comparar;
        }
        break;
      default: throw Exception("Valor usado como condição");
    }
    Emitir(i);
    falsos.push_back(Emitir(Simples(Op::SeFalso, false)));
  }

  // Operands that need no output: literals, properties, trimmed and
  // measured text properties.
  bool Referencia(const No& no, Ref& r) {
    if (no.tipo == Tipo::Literal) {
      r.tipo = Ref::Literal;
      r.de = Guardar(no.texto);
      r.n = static_cast<uint32_t>(no.texto.size());
      const std::string& x = no.texto;
      const char* fim = x.data() + x.size();
      const auto [q, erro] = std::from_chars(x.data(), fim, r.valor);
      char volta[24];
      r.decimal = erro == std::errc() && q == fim &&
                  std::string_view(volta, static_cast<size_t>(std::to_chars(volta, volta + 24, r.valor).ptr - volta)) == x;
      return true;
    }
    if (no.tipo == Tipo::Propriedade) {
      r.tipo = EhInteira(no.prop) ? Ref::Inteiro : Ref::Texto;
      r.prop = no.prop;
      return true;
    }
    if ((no.tipo == Tipo::Aparado || no.tipo == Tipo::Tamanho) &&
        no.filhos[0]->tipo == Tipo::Propriedade && !EhInteira(no.filhos[0]->prop)) {
      r.tipo = no.tipo == Tipo::Aparado ? Ref::Aparado : Ref::Tamanho;
      r.prop = no.filhos[0]->prop;
      return true;
    }
    return false;
  }

  // An instruction over one value: read straight from a text property, or
  // from the value worked out after a mark.
  void Unario(Instr i, const No& filho) {
    if (filho.tipo == Tipo::Propriedade && !EhInteira(filho.prop)) {
      i.direto = true;
      i.prop = filho.prop;
      Emitir(i);
      return;
    }
    Marcar();
    Valor(filho);
    --marcas_;
    Emitir(i);
  }

  void Marcar() {
    if (++marcas_ > kMaxMarcas) throw Exception("Expressão de banco aninhada demais");
    Simples(Op::Marca);
  }
  void Desmarcar(Op op) {
    --marcas_;
    Simples(op);
  }

  Instr Simples(Op op, bool emitir = true) {
    Instr i;
    i.op = op;
    if (emitir) Emitir(i);
    return i;
  }

  // Literals side by side are one; never across a jump's target.
  void Literal(const std::string& texto) {
    if (texto.empty()) return;
    if (p_.ops.size() > rotulo_ && p_.ops.back().op == Op::Literal &&
        static_cast<size_t>(p_.ops.back().a + p_.ops.back().b) == p_.pool.size()) {
      p_.pool += texto;
      p_.ops.back().b += static_cast<int32_t>(texto.size());
      return;
    }
    Instr i;
    i.op = Op::Literal;
    i.a = static_cast<int32_t>(Guardar(texto));
    i.b = static_cast<int32_t>(texto.size());
    Emitir(i);
  }

  uint32_t Guardar(const std::string& s) {
    const auto de = static_cast<uint32_t>(p_.pool.size());
    p_.pool += s;
    return de;
  }

  size_t Emitir(const Instr& i) {
    p_.ops.push_back(i);
    return p_.ops.size() - 1;
  }

  void Rotulo(const std::vector<size_t>& saltos) {
    rotulo_ = p_.ops.size();
    for (size_t s : saltos) p_.ops[s].a = static_cast<int32_t>(rotulo_);
  }

  Programa& p_;
  int marcas_ = 0;
  size_t rotulo_ = 0;
};

// Runs of literals, text properties and fields of text properties become
// one instruction over a list of pieces: a slip's boxes and free fields are
// mostly such runs, and one dispatch for the run costs less than one per
// piece. A run never spans a jump's target.
bool Juntavel(const Instr& i) {
  return i.op == Op::Literal || i.op == Op::Texto || (i.op == Op::Formatar && i.direto);
}

Peca PecaDe(const Instr& i) {
  Peca pc;
  pc.prop = i.prop;
  pc.a = i.a;
  pc.b = i.b;
  pc.esquerda = i.esquerda;
  pc.preenchimento = i.preenchimento;
  pc.tipo = i.op == Op::Literal ? Peca::Literal : i.op == Op::Texto ? Peca::Texto : Peca::Campo;
  return pc;
}

void Juntar(Programa& p) {
  const size_t n = p.ops.size();
  std::vector<bool> alvo(n + 1, false);
  for (const Instr& i : p.ops)
    if (i.op == Op::Salto || i.op == Op::SeFalso) alvo[static_cast<size_t>(i.a)] = true;
  std::vector<Instr> novos;
  std::vector<int32_t> novo(n + 1, 0);
  for (size_t k = 0; k < n;) {
    size_t fim = k;
    while (fim < n && Juntavel(p.ops[fim]) && (fim == k || !alvo[fim])) ++fim;
    novo[k] = static_cast<int32_t>(novos.size());
    if (fim - k < 2) {
      novos.push_back(p.ops[k++]);
      continue;
    }
    Instr j;
    j.op = Op::Pecas;
    j.a = static_cast<int32_t>(p.pecas.size());
    j.b = static_cast<int32_t>(fim - k);
    for (; k < fim; ++k) {
      novo[k] = static_cast<int32_t>(novos.size());
      p.pecas.push_back(PecaDe(p.ops[k]));
    }
    novos.push_back(j);
  }
  novo[n] = static_cast<int32_t>(novos.size());
  for (Instr& i : novos)
    if (i.op == Op::Salto || i.op == Op::SeFalso) i.a = novo[static_cast<size_t>(i.a)];
  p.ops = std::move(novos);
}

// -------------------------------------------------------------- execution

// The output of one evaluation: a per-thread buffer written in place, grown
// only when a slip's texts outgrow it. Views into it last until the next
// Reservar.
class Saida {
public:
  explicit Saida(std::string& b) : b_(b) {}
  char* Reservar(size_t k) {
    if (n_ + k > b_.size()) b_.resize(std::max(b_.size() * 2, n_ + k + 64));
    return b_.data() + n_;
  }
  void Avancar(size_t k) { n_ += k; }
  void Append(std::string_view s) {
    const size_t k = s.size();
    detail::CopiarCurto(Reservar(k), s.data(), k);
    n_ += k;
  }
  void Push(char c) {
    *Reservar(1) = c;
    ++n_;
  }
  void AppendInt(long long v) {
    char* p = Reservar(24);
    n_ += static_cast<size_t>(std::to_chars(p, p + 24, v).ptr - p);
  }
  size_t Fim() const { return n_; }
  void Cortar(size_t n) { n_ = n; }
  std::string_view Desde(size_t m) const { return {b_.data() + m, n_ - m}; }
  std::string_view Entre(size_t m, size_t f) const { return {b_.data() + m, f - m}; }
  // Puts `r` at `m` in place of what follows it: `r` lies in the buffer,
  // at or after `m`, unless the value was read straight from the slip.
  void Trocar(size_t m, std::string_view r, bool direto) {
    if (direto) {
      n_ = m;
      Append(r);
      return;
    }
    if (!r.empty()) std::memmove(b_.data() + m, r.data(), r.size());
    n_ = m + r.size();
  }

private:
  std::string& b_;
  size_t n_ = 0;
};

thread_local std::string tBuffer;

long long PropInteira(const TblTitulo& t, Prop p) {
  const auto& c = t.Cedente;
  const auto& cb = c.ContaBancaria;
  switch (p) {
    case Prop::CobrancaRegistrada: return t.CobrancaRegistrada;
    case Prop::DataVencimento: return static_cast<long long>(t.DataVencimento);
    case Prop::TipoImpressaoBoleto: return t.TipoImpressaoBoleto;
    case Prop::Cedente7posicoes: return c.Cedente7posicoes ? 1 : 0;
    case Prop::ImprimirDigitoBoleto: return cb.ImprimirDigitoBoleto;
    case Prop::NossoNumeroRegraPadrao: return cb.NossoNumeroRegraPadrao;
    default: return 0;
  }
}

// The stored text of a text property; null for one worked out on reading.
const std::string* MembroTexto(const TblTitulo& t, Prop p) {
  const auto& c = t.Cedente;
  const auto& cb = c.ContaBancaria;
  switch (p) {
    case Prop::NossoNumero: return &t.NossoNumero;
    case Prop::Carteira: return &t.Carteira;
    case Prop::Parcela: return &t.Parcela;
    case Prop::DataJuliana: return &t.DataJuliana;
    case Prop::CodigoCedente: return &c.CodigoCedente;
    case Prop::DigitoCodigoCedente: return &c.DigitoCodigoCedente;
    case Prop::CodigoConvenio: return &c.CodigoConvenio;
    case Prop::CodigoEmpresaBanco: return &c.CodigoEmpresaBanco;
    case Prop::CodigoAgencia: return &cb.CodigoAgencia;
    case Prop::DigitoAgencia: return &cb.DigitoAgencia;
    case Prop::PostoAgencia: return &cb.PostoAgencia;
    case Prop::NumeroConta: return &cb.NumeroConta;
    case Prop::DigitoConta: return &cb.DigitoConta;
    case Prop::BancoCorrespondente: return &cb.BancoCorrespondente;
    case Prop::CodigoAgenciaCorrespondente: return &cb.CodigoAgenciaCorrespondente;
    case Prop::TipoConta: return &cb.TipoConta;
    case Prop::TipoContrato: return &cb.TipoContrato;
    case Prop::NumeroContrato: return &cb.NumeroContrato;
    case Prop::DigitoContrato: return &cb.DigitoContrato;
    case Prop::UsoBanco: return &cb.UsoBanco;
    default: return nullptr;
  }
}

// The text of a text property, unchanged.
std::string_view PropTexto(const TblTitulo& t, Prop p) {
  if (p == Prop::EspecieDocumento) return NomeEspecieDocumento(t.EspecieDocumento);
  const std::string* m = MembroTexto(t, p);
  return m ? std::string_view(*m) : std::string_view();
}

// Where a stored text property lies inside a slip, from a model slip; -1
// for the others. Reading at that distance from a slip replaces the switch
// above, whose one indirect jump served every property read and
// mispredicted as often as the property changed.
int32_t Deslocamento(Prop p) {
  static const TblTitulo modelo;
  const std::string* m = MembroTexto(modelo, p);
  if (!m) return -1;
  return static_cast<int32_t>(reinterpret_cast<const char*>(m) - reinterpret_cast<const char*>(&modelo));
}

inline std::string_view Texto(const TblTitulo& t, Prop p, int32_t desloc) {
  if (desloc >= 0)
    return *reinterpret_cast<const std::string*>(reinterpret_cast<const char*>(&t) + desloc);
  return PropTexto(t, p);
}

// Blanks and control characters off both ends, as Trim does, in place.
std::string_view Aparar(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && static_cast<unsigned char>(s[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
  return s.substr(b, e - b);
}

bool Ascii(std::string_view s) {
  unsigned alto = 0;
  for (unsigned char c : s) alto |= c;
  return alto < 0x80;
}

// Copy(s, inicio, n) as a part of plain ASCII `s`, as Copy clamps it.
std::string_view CopiaAscii(std::string_view s, int64_t inicio, int64_t n) {
  if (inicio < 1) inicio = 1;
  if (n <= 0 || static_cast<uint64_t>(inicio) > s.size()) return {};
  return s.substr(static_cast<size_t>(inicio - 1), static_cast<size_t>(n));
}

long long Inteiro(std::string_view s) {
  long long v = 0;
  bool neg = false;
  size_t i = 0;
  if (!s.empty() && s[0] == '-') {
    neg = true;
    i = 1;
  }
  if (i >= s.size()) Modulo10(s.empty() ? std::string_view("?") : s);
  for (; i < s.size(); ++i) {
    if (s[i] < '0' || s[i] > '9') Modulo10(s.substr(i, 1));  // the conversion error
    v = v * 10 + (s[i] - '0');
  }
  return neg ? -v : v;
}

int Ano2() {
  int y, m, d;
  DecodeDate(Now(), y, m, d);
  return y % 100;
}

void Dois(Saida& s, int v) {
  char* p = s.Reservar(2);
  p[0] = static_cast<char>('0' + v / 10);
  p[1] = static_cast<char>('0' + v % 10);
  s.Avancar(2);
}

std::string_view LerRef(const Ref& r, const TblTitulo& t, const std::string& pool, char (&buf)[24]) {
  switch (r.tipo) {
    case Ref::Literal: return std::string_view(pool).substr(r.de, r.n);
    case Ref::Texto: return Texto(t, r.prop, r.desloc);
    case Ref::Aparado: return Aparar(Texto(t, r.prop, r.desloc));
    case Ref::Inteiro: {
      const auto fim = std::to_chars(buf, buf + sizeof buf, PropInteira(t, r.prop)).ptr;
      return {buf, static_cast<size_t>(fim - buf)};
    }
    case Ref::Tamanho: {
      const auto n = static_cast<long long>(Length(PropTexto(t, r.prop)));
      const auto fim = std::to_chars(buf, buf + sizeof buf, n).ptr;
      return {buf, static_cast<size_t>(fim - buf)};
    }
  }
  return {};
}

// A number operand of CompararRefs: what LerRef would write, as a number.
long long ValorRef(const Ref& r, const TblTitulo& t) {
  if (r.tipo == Ref::Literal) return r.valor;
  if (r.tipo == Ref::Inteiro) return PropInteira(t, r.prop);
  return static_cast<long long>(Length(Texto(t, r.prop, r.desloc)));
}

bool Compara(Tipo cmp, std::string_view a, std::string_view b) {
  switch (cmp) {
    case Tipo::Igual: return a == b;
    case Tipo::Diferente: return a != b;
    case Tipo::Maior: {
      const long long x = Inteiro(a);
      return x > Inteiro(b);
    }
    case Tipo::Menor: {
      const long long x = Inteiro(a);
      return x < Inteiro(b);
    }
    default: return false;
  }
}

bool NaLista(const Programa& p, const Instr& i, std::string_view v) {
  for (int32_t k = 0; k < i.b; ++k) {
    const auto& [de, n] = p.itens[static_cast<size_t>(i.a + k)];
    if (v == std::string_view(p.pool).substr(de, n)) return true;
  }
  return false;
}

// A function of the bank table over `v`, the value since `m` (or a text
// property when `direto`), left at `m`.
void Chamar(const Instr& i, Saida& s, size_t m, std::string_view v) {
  std::string r;
  switch (i.funcao) {
    case Funcao::Modulo10: {
      const char d = static_cast<char>('0' + Modulo10Valor(v));
      s.Cortar(m);
      s.Push(d);
      return;
    }
    case Funcao::RemoverZerosEsquerda: s.Trocar(m, SemZerosEsquerda(v), i.direto); return;
    case Funcao::ComModulo11: {
      const int d = 11 - Modulo11Resto(v, 9);  // Modulo11(v, 9, false)
      const char c = static_cast<char>('0' + (d >= 10 ? 0 : d));
      if (i.direto) s.Append(v);
      s.Push(c);
      return;
    }
    case Funcao::ComChaveAsbace:
      r = CalcularChaveAsbace(v);
      if (i.direto) s.Append(v);
      s.Append(r);
      return;
    case Funcao::Modulo11:
    case Funcao::Modulo11Base9:
    case Funcao::Modulo11Alternativo: {
      // The digit rules of digits.cpp over the remainder, written in place.
      const bool base9 = i.funcao == Funcao::Modulo11Base9;
      const int resto = Modulo11Resto(v, base9 ? 9 : i.a);
      s.Cortar(m);
      if (!base9 && i.flag) {
        s.AppendInt(resto);
        return;
      }
      int d = 11 - resto;
      if (i.funcao == Funcao::Modulo11Alternativo) d = resto == 0 ? 1 : resto == 1 ? 0 : d;
      s.Push(static_cast<char>('0' + (d >= 10 ? 0 : d)));
      return;
    }
    case Funcao::Modulo10Pesos1973: r = Modulo10Pesos1973(v); break;
    case Funcao::RegraP: r = RegraP(v); break;
    case Funcao::Complemento10: r = Complemento10(v); break;
    case Funcao::DigitoSicoob: r = DigitoSicoob(v); break;
    case Funcao::YYMMDD:
    case Funcao::EspecieCaixa: break;  // instructions of their own
  }
  s.Cortar(m);
  s.Append(r);
}

// FormatarCampo of `v` (the value since `m`, or a text property) put at `m`.
void Formatar(const Instr& i, const TblTitulo& t, Saida& s, size_t m, std::string_view v) {
  int largura = i.a;
  if (largura < 0) {
    const int n = static_cast<int>(Length(t.Cedente.CodigoCedente));
    largura = n > 7 ? n : 7;
  }
  if (largura <= 0) {
    s.Cortar(m);
    return;
  }
  const auto w = static_cast<size_t>(largura);
  // Written past the value, then moved over it.
  const size_t len = s.Fim() - m;
  char* destino = s.Reservar(w);
  if (!i.direto) v = s.Desde(s.Fim() - len);
  if (FormatarCampoAscii(destino, v, largura, i.esquerda, i.preenchimento)) {
    if (!i.direto) std::memmove(destino - len, destino, w);
    s.Cortar(m);
    s.Avancar(w);
    return;
  }
  std::string campo;
  FormatarCampoEm(campo, v, largura, i.esquerda, i.preenchimento);
  s.Cortar(m);
  s.Append(campo);
}

void Pecas(const Programa& p, const Instr& i, const TblTitulo& t, Saida& s) {
  const Peca* pc = p.pecas.data() + i.a;
  const Peca* const fim = pc + i.b;
  // Branches, not a jump table: one indirect jump shared by every piece
  // mispredicts where these do not.
  for (; pc != fim; ++pc) {
    if (pc->tipo == Peca::Literal) {
      s.Append(std::string_view(p.pool).substr(static_cast<size_t>(pc->a), static_cast<size_t>(pc->b)));
      continue;
    }
    const std::string_view v = Texto(t, pc->prop, pc->desloc);
    if (pc->tipo == Peca::Texto) {
      s.Append(v);
      continue;
    }
    int largura = pc->a;
    if (largura < 0) {
      const int n = static_cast<int>(Length(t.Cedente.CodigoCedente));
      largura = n > 7 ? n : 7;
    }
    if (largura <= 0) continue;
    const auto w = static_cast<size_t>(largura);
    if (FormatarCampoAscii(s.Reservar(w), v, largura, pc->esquerda, pc->preenchimento)) {
      s.Avancar(w);
      continue;
    }
    std::string campo;
    FormatarCampoEm(campo, v, largura, pc->esquerda, pc->preenchimento);
    s.Append(campo);
  }
}

// The value an instruction consumes: a text property read in place, or
// what was written since the last mark; with where its result goes.
struct Valor1 {
  size_t m;
  std::string_view v;
};
inline Valor1 Operando(const Instr& i, const TblTitulo& t, const Saida& s, const size_t* marcas, int& nm) {
  if (i.direto) return {s.Fim(), Texto(t, i.prop, i.desloc)};
  const size_t m = marcas[--nm];
  return {m, s.Desde(m)};
}

// Runs `p`, appending to `s`; false when it answered `keep` (and then
// leaves `s` as it was).
bool Rodar(const Programa& p, const TblTitulo& t, const Expressao* digito, Saida& s) {
  size_t marcas[kMaxMarcas];
  int nm = 0;
  bool cond = false, manter = false;
  const size_t inicio = s.Fim();
  const Instr* ops = p.ops.data();
  const size_t total = p.ops.size();
  for (size_t pc = 0; pc < total; ++pc) {
    const Instr& i = ops[pc];
    switch (i.op) {
      case Op::Literal: s.Append(std::string_view(p.pool).substr(static_cast<size_t>(i.a), static_cast<size_t>(i.b))); break;
      case Op::Texto: s.Append(Texto(t, i.prop, i.desloc)); break;
      case Op::Inteiro: s.AppendInt(PropInteira(t, i.prop)); break;
      case Op::Marca: marcas[nm++] = s.Fim(); break;
      case Op::Descartar: s.Cortar(marcas[--nm]); break;
      case Op::Formatar: {
        const auto [m, v] = Operando(i, t, s, marcas, nm);
        Formatar(i, t, s, m, v);
        break;
      }
      case Op::Copiar:
      case Op::SemUltimos: {
        const auto [m, v] = Operando(i, t, s, marcas, nm);
        int64_t de = i.a, n = i.b;
        if (i.op == Op::SemUltimos) {
          de = 1;
          n = static_cast<int64_t>(Length(v)) - i.a;
          if (n <= 0) {
            s.Cortar(m);
            break;
          }
        }
        if (Ascii(v)) {
          s.Trocar(m, CopiaAscii(v, de, n), i.direto);
        } else {
          const std::string r = Copy(v, de, n);
          s.Cortar(m);
          s.Append(r);
        }
        break;
      }
      case Op::Aparar: {
        const auto [m, v] = Operando(i, t, s, marcas, nm);
        s.Trocar(m, Aparar(v), i.direto);
        break;
      }
      case Op::Tamanho: {
        const auto [m, v] = Operando(i, t, s, marcas, nm);
        const auto n = static_cast<long long>(Length(v));
        s.Cortar(m);
        s.AppendInt(n);
        break;
      }
      case Op::Chamada: {
        const auto [m, v] = Operando(i, t, s, marcas, nm);
        Chamar(i, s, m, v);
        break;
      }
      case Op::EspecieCaixa: s.Append(SiglaEspecieCaixa(t.EspecieDocumento)); break;
      case Op::YYMMDD: {
        int y, mo, d;
        DecodeDate(t.DataVencimento, y, mo, d);
        Dois(s, y % 100);
        Dois(s, mo);
        Dois(s, d);
        break;
      }
      case Op::YY: Dois(s, Ano2()); break;
      case Op::DV:
        if (!digito) throw Exception("DV fora de um módulo de banco");
        // The digit's own `keep` would leave nothing; the caller goes on.
        if (const Programa* q = digito->Compilado()) Rodar(*q, t, nullptr, s);
        break;
      case Op::Manter: manter = true; break;
      case Op::Salto: pc = static_cast<size_t>(i.a) - 1; break;
      case Op::SeFalso:
        if (!cond) pc = static_cast<size_t>(i.a) - 1;
        break;
      case Op::CompararRefs: {
        if (i.numerico) {
          const long long x = ValorRef(i.r[0], t), y = ValorRef(i.r[1], t);
          cond = i.cmp == Tipo::Igual ? x == y : i.cmp == Tipo::Diferente ? x != y : i.cmp == Tipo::Maior ? x > y : x < y;
          break;
        }
        char b0[24], b1[24];
        const std::string_view x = LerRef(i.r[0], t, p.pool, b0);
        cond = Compara(i.cmp, x, LerRef(i.r[1], t, p.pool, b1));
        break;
      }
      case Op::Comparar: {
        const size_t m2 = marcas[--nm];
        const size_t m1 = marcas[--nm];
        cond = Compara(i.cmp, s.Entre(m1, m2), s.Desde(m2));
        s.Cortar(m1);
        break;
      }
      case Op::EmRefs: {
        char b0[24];
        cond = NaLista(p, i, LerRef(i.r[0], t, p.pool, b0));
        break;
      }
      case Op::Em: {
        const size_t mv = marcas[--nm];
        cond = NaLista(p, i, s.Desde(mv));
        s.Cortar(mv);
        break;
      }
      case Op::Pecas: Pecas(p, i, t, s); break;
    }
  }
  if (manter) {
    s.Cortar(inicio);
    return false;
  }
  return true;
}

}  // namespace

Expressao::Expressao() = default;
Expressao::~Expressao() = default;
Expressao::Expressao(Expressao&&) noexcept = default;
Expressao& Expressao::operator=(Expressao&&) noexcept = default;

Expressao Expressao::Compilar(std::string_view texto) {
  Expressao e;
  if (texto.empty()) return e;
  const std::unique_ptr<No> raiz = Parser(texto).Tudo();
  e.prog_ = std::make_unique<Programa>();
  Compilador(*e.prog_).Valor(*raiz);
  Juntar(*e.prog_);
  for (Instr& i : e.prog_->ops)
    if (i.op == Op::Texto || i.direto) i.desloc = Deslocamento(i.prop);
  for (Peca& pc : e.prog_->pecas)
    if (pc.tipo != Peca::Literal) pc.desloc = Deslocamento(pc.prop);
  for (Instr& i : e.prog_->ops)
    for (Ref& r : i.r)
      if (r.tipo != Ref::Literal && r.tipo != Ref::Inteiro) r.desloc = Deslocamento(r.prop);
  return e;
}

bool Expressao::Avaliar(const TblTitulo& titulo, const Expressao* digito,
                        std::string& out) const {
  if (!prog_) return false;
  // Evaluation calls nothing that evaluates again, so the thread's buffer
  // is free here.
  Saida s(tBuffer);
  const bool ok = Rodar(*prog_, titulo, digito, s);
  out.append(s.Desde(0));
  return ok;
}

void Expressao::AvaliarTodas(const Expressao* const* exprs, size_t n, const TblTitulo& titulo,
                             const Expressao* digito, std::string_view* valores, bool* ok) {
  Saida s(tBuffer);
  size_t fins[8];
  if (n > 8) throw Exception("Expressões demais numa avaliação");
  for (size_t k = 0; k < n; ++k) {
    const Programa* p = exprs[k]->prog_.get();
    ok[k] = p && Rodar(*p, titulo, digito, s);
    fins[k] = s.Fim();
  }
  // The buffer may have moved while later ones ran.
  for (size_t k = 0, de = 0; k < n; de = fins[k++]) valores[k] = s.Entre(de, fins[k]);
}

void Expressao::Deslocamentos(std::vector<int32_t>& out) const {
  if (!prog_) return;
  for (const Instr& i : prog_->ops)
    if (i.desloc >= 0) out.push_back(i.desloc);
  for (const Peca& pc : prog_->pecas)
    if (pc.desloc >= 0) out.push_back(pc.desloc);
  for (const Instr& i : prog_->ops)
    for (const Ref& r : i.r)
      if (r.desloc >= 0) out.push_back(r.desloc);
}

std::string Expressao::Valor(const TblTitulo& titulo, const Expressao* digito) const {
  std::string out;
  Avaliar(titulo, digito, out);
  return out;
}

}  // namespace orvex::bankslips::expr
