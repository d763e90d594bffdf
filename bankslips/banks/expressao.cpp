#include "bankslips/banks/expressao.h"

#include <cctype>
#include <charconv>
#include <cstdint>
#include <deque>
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

// ------------------------------------------------------------- evaluation

struct PilhaRascunho;

struct Contexto {
  const TblTitulo& t;
  const Expressao* digito;
  PilhaRascunho& pilha;
  bool manter = false;
};

void AppendInt(std::string& out, long long v) {
  char buf[24];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  out.append(buf, r.ptr);
}

// Scratch texts borrowed from a per-thread stack, so evaluating a slip's
// fields allocates nothing once the stack has grown.
struct PilhaRascunho {
  std::deque<std::string> itens;
  size_t usados = 0;
};
thread_local PilhaRascunho tPilha;

// Taken from the stack on first use only: most nodes read a property or a
// literal in place and need none. Release is by count, so scratch texts
// taken in any order within a scope all go back when it ends.
class Rascunho {
public:
  explicit Rascunho(Contexto& ctx) : p_(ctx.pilha) {}
  ~Rascunho() {
    if (s_) --p_.usados;
  }
  Rascunho(const Rascunho&) = delete;
  Rascunho& operator=(const Rascunho&) = delete;
  // Empty on first use.
  std::string& operator*() {
    if (!s_) {
      if (p_.usados == p_.itens.size()) p_.itens.emplace_back();
      s_ = &p_.itens[p_.usados++];
      s_->clear();
    }
    return *s_;
  }

private:
  PilhaRascunho& p_;
  std::string* s_ = nullptr;
};

// Integer and flag properties, written as decimal numbers. A test of bits,
// so that reading a text property costs one dispatch.
constexpr bool EhInteira(Prop p) {
  return p == Prop::CobrancaRegistrada || p == Prop::DataVencimento ||
         p == Prop::TipoImpressaoBoleto || p == Prop::Cedente7posicoes ||
         p == Prop::ImprimirDigitoBoleto || p == Prop::NossoNumeroRegraPadrao;
}

// The value of an integer or flag property; false for a text one.
bool PropInteira(const TblTitulo& t, Prop p, long long& v) {
  if (!EhInteira(p)) return false;
  const auto& c = t.Cedente;
  const auto& cb = c.ContaBancaria;
  switch (p) {
    case Prop::CobrancaRegistrada: v = t.CobrancaRegistrada; return true;
    case Prop::DataVencimento: v = static_cast<long long>(t.DataVencimento); return true;
    case Prop::TipoImpressaoBoleto: v = t.TipoImpressaoBoleto; return true;
    case Prop::Cedente7posicoes: v = c.Cedente7posicoes ? 1 : 0; return true;
    case Prop::ImprimirDigitoBoleto: v = cb.ImprimirDigitoBoleto; return true;
    case Prop::NossoNumeroRegraPadrao: v = cb.NossoNumeroRegraPadrao; return true;
    default: return false;
  }
}

// The text of a text property, unchanged.
std::string_view PropTexto(const TblTitulo& t, Prop p) {
  const auto& c = t.Cedente;
  const auto& cb = c.ContaBancaria;
  switch (p) {
    case Prop::NossoNumero: return t.NossoNumero;
    case Prop::Carteira: return t.Carteira;
    case Prop::Parcela: return t.Parcela;
    case Prop::EspecieDocumento: return NomeEspecieDocumento(t.EspecieDocumento);
    case Prop::DataJuliana: return t.DataJuliana;
    case Prop::CodigoCedente: return c.CodigoCedente;
    case Prop::DigitoCodigoCedente: return c.DigitoCodigoCedente;
    case Prop::CodigoConvenio: return c.CodigoConvenio;
    case Prop::CodigoEmpresaBanco: return c.CodigoEmpresaBanco;
    case Prop::CodigoAgencia: return cb.CodigoAgencia;
    case Prop::DigitoAgencia: return cb.DigitoAgencia;
    case Prop::PostoAgencia: return cb.PostoAgencia;
    case Prop::NumeroConta: return cb.NumeroConta;
    case Prop::DigitoConta: return cb.DigitoConta;
    case Prop::BancoCorrespondente: return cb.BancoCorrespondente;
    case Prop::CodigoAgenciaCorrespondente: return cb.CodigoAgenciaCorrespondente;
    case Prop::TipoConta: return cb.TipoConta;
    case Prop::TipoContrato: return cb.TipoContrato;
    case Prop::NumeroContrato: return cb.NumeroContrato;
    case Prop::DigitoContrato: return cb.DigitoContrato;
    case Prop::UsoBanco: return cb.UsoBanco;
    default: return {};
  }
}

// Blanks and control characters off both ends, as Trim does, in place.
std::string_view Aparar(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && static_cast<unsigned char>(s[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
  return s.substr(b, e - b);
}

// Copy(s, inicio, n) appended; plain ASCII is cut in place, other text
// counts code points as Copy does.
void AppendCopy(std::string& out, std::string_view s, int64_t inicio, int64_t n) {
  for (unsigned char c : s)
    if (c >= 0x80) {
      out += Copy(s, inicio, n);
      return;
    }
  if (inicio < 1) inicio = 1;
  if (n <= 0 || static_cast<uint64_t>(inicio) > s.size()) return;
  out.append(s.substr(static_cast<size_t>(inicio - 1), static_cast<size_t>(n)));
}

void Avaliar(const No& no, Contexto& ctx, std::string& out);

// The value of `no`, read in place when it is a property, a literal or a
// trimmed one of those; otherwise worked out in the scratch text.
std::string_view Ver(const No& no, Contexto& ctx, Rascunho& r) {
  switch (no.tipo) {
    case Tipo::Propriedade: {
      long long v;
      if (!PropInteira(ctx.t, no.prop, v)) return PropTexto(ctx.t, no.prop);
      std::string& tmp = *r;
      tmp.clear();
      AppendInt(tmp, v);
      return tmp;
    }
    case Tipo::Literal: return no.texto;
    case Tipo::Aparado: return Aparar(Ver(*no.filhos[0], ctx, r));
    default: {
      std::string& tmp = *r;
      tmp.clear();
      Avaliar(no, ctx, tmp);
      return tmp;
    }
  }
}

bool Verdade(const No& no, Contexto& ctx);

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

int Ano2(const TblTitulo&) {
  int y, m, d;
  DecodeDate(Now(), y, m, d);
  return y % 100;
}

void Avaliar(const No& no, Contexto& ctx, std::string& out) {
  switch (no.tipo) {
    case Tipo::Literal:
      out += no.texto;
      return;
    case Tipo::Propriedade: {
      long long v;
      if (PropInteira(ctx.t, no.prop, v))
        AppendInt(out, v);
      else
        out += PropTexto(ctx.t, no.prop);
      return;
    }
    case Tipo::DV:
      if (!ctx.digito) throw Exception("DV fora de um módulo de banco");
      ctx.digito->Avaliar(ctx.t, nullptr, out);
      return;
    case Tipo::YY: {
      const int yy = Ano2(ctx.t);
      out.push_back(static_cast<char>('0' + yy / 10));
      out.push_back(static_cast<char>('0' + yy % 10));
      return;
    }
    case Tipo::Formatar: {
      int largura = no.a;
      if (no.larguraW) {
        const int n = static_cast<int>(Length(ctx.t.Cedente.CodigoCedente));
        largura = n > 7 ? n : 7;
      }
      // The usual case, a text property formatted, goes straight from the slip.
      const No& f = *no.filhos[0];
      long long v;
      if (f.tipo == Tipo::Propriedade && !PropInteira(ctx.t, f.prop, v)) {
        FormatarCampoEm(out, PropTexto(ctx.t, f.prop), largura, no.esquerda, no.preenchimento);
        return;
      }
      Rascunho r(ctx);
      FormatarCampoEm(out, Ver(f, ctx, r), largura, no.esquerda, no.preenchimento);
      return;
    }
    case Tipo::Primeiros: {
      Rascunho r(ctx);
      AppendCopy(out, Ver(*no.filhos[0], ctx, r), 1, no.a);
      return;
    }
    case Tipo::Trecho: {
      Rascunho r(ctx);
      AppendCopy(out, Ver(*no.filhos[0], ctx, r), no.a, no.b - no.a + 1);
      return;
    }
    case Tipo::SemUltimos: {
      Rascunho r(ctx);
      const std::string_view v = Ver(*no.filhos[0], ctx, r);
      const auto n = static_cast<int64_t>(Length(v)) - no.a;
      if (n > 0) AppendCopy(out, v, 1, n);
      return;
    }
    case Tipo::Aparado: {
      Rascunho r(ctx);
      out += Aparar(Ver(*no.filhos[0], ctx, r));
      return;
    }
    case Tipo::Tamanho: {
      Rascunho r(ctx);
      AppendInt(out, static_cast<long long>(Length(Ver(*no.filhos[0], ctx, r))));
      return;
    }
    case Tipo::Concat:
      for (const auto& f : no.filhos) Avaliar(*f, ctx, out);
      return;
    case Tipo::Chamada: {
      if (no.funcao == Funcao::YYMMDD) {
        int y, m, d;
        DecodeDate(ctx.t.DataVencimento, y, m, d);
        const int partes[3] = {y % 100, m, d};
        for (int p : partes) {
          out.push_back(static_cast<char>('0' + p / 10));
          out.push_back(static_cast<char>('0' + p % 10));
        }
        return;
      }
      Rascunho r(ctx);
      const std::string_view v = Ver(*no.filhos[0], ctx, r);
      switch (no.funcao) {
        case Funcao::Modulo10: out.push_back(static_cast<char>('0' + Modulo10Valor(v))); return;
        case Funcao::Modulo11: out += Modulo11(v, no.a, no.flag); return;
        case Funcao::Modulo11Base9: out += Modulo11Base9(v); return;
        case Funcao::Modulo11Alternativo: out += Modulo11Alternativo(v, no.a, no.flag); return;
        case Funcao::Modulo10Pesos1973: out += Modulo10Pesos1973(v); return;
        case Funcao::RemoverZerosEsquerda: out += RemoverZerosEsquerda(v); return;
        case Funcao::RegraP: out += RegraP(v); return;
        case Funcao::Complemento10: out += Complemento10(v); return;
        case Funcao::DigitoSicoob: out += DigitoSicoob(v); return;
        case Funcao::ComModulo11: {
          const std::string d = Modulo11(v, 9, false);
          out += v;
          out += d;
          return;
        }
        case Funcao::ComChaveAsbace: {
          const std::string k = CalcularChaveAsbace(v);
          out += v;
          out += k;
          return;
        }
        case Funcao::EspecieCaixa: out += SiglaEspecieCaixa(ctx.t.EspecieDocumento); return;
        case Funcao::YYMMDD: return;
      }
      return;
    }
    case Tipo::Se:
      Avaliar(Verdade(*no.filhos[0], ctx) ? *no.filhos[1] : *no.filhos[2], ctx, out);
      return;
    case Tipo::Manter:
      ctx.manter = true;
      return;
    default:
      throw Exception("Condição usada como valor");
  }
}

bool Verdade(const No& no, Contexto& ctx) {
  Rascunho t1(ctx), t2(ctx);
  switch (no.tipo) {
    case Tipo::E:
      for (const auto& f : no.filhos)
        if (!Verdade(*f, ctx)) return false;
      return true;
    case Tipo::Em: {
      const std::string_view v = Ver(*no.filhos[0], ctx, t1);
      for (const auto& s : no.lista)
        if (v == s) return true;
      return false;
    }
    case Tipo::Igual: return Ver(*no.filhos[0], ctx, t1) == Ver(*no.filhos[1], ctx, t2);
    case Tipo::Diferente: return Ver(*no.filhos[0], ctx, t1) != Ver(*no.filhos[1], ctx, t2);
    case Tipo::Maior:
      return Inteiro(Ver(*no.filhos[0], ctx, t1)) > Inteiro(Ver(*no.filhos[1], ctx, t2));
    case Tipo::Menor:
      return Inteiro(Ver(*no.filhos[0], ctx, t1)) < Inteiro(Ver(*no.filhos[1], ctx, t2));
    default:
      throw Exception("Valor usado como condição");
  }
}

}  // namespace

Expressao::Expressao() = default;
Expressao::~Expressao() = default;
Expressao::Expressao(Expressao&&) noexcept = default;
Expressao& Expressao::operator=(Expressao&&) noexcept = default;

Expressao Expressao::Compilar(std::string_view texto) {
  Expressao e;
  if (!texto.empty()) e.raiz_ = Parser(texto).Tudo();
  return e;
}

bool Expressao::Avaliar(const TblTitulo& titulo, const Expressao* digito,
                        std::string& out) const {
  if (!raiz_) return false;
  Contexto ctx{titulo, digito, tPilha};
  const size_t inicio = out.size();
  expr::Avaliar(*raiz_, ctx, out);
  if (ctx.manter) {
    out.resize(inicio);
    return false;
  }
  return true;
}

std::string Expressao::Valor(const TblTitulo& titulo, const Expressao* digito) const {
  std::string out;
  Avaliar(titulo, digito, out);
  return out;
}

}  // namespace orvex::bankslips::expr
