/*
 * Turns the rows of a bank table into registered classes that produce the bank-specific parts of a
 * payment slip. RegistrarModulosBanco compiles each selected row's expression texts once and
 * registers a factory for it; the instances carry no data beyond a reference to that compiled row.
 * The methods are free functions that reach the row through L and evaluate its expressions against
 * a slip. Banks with their own file routines must call RegistrarArquivosBanco before
 * RegistrarModulosBanco, because the routines are copied while the row is compiled.
 */
#include "bankslips/banks/bancos.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <memory>

#include "bankslips/banks/expressao.h"
#include "bankslips/core/titulo.h"
#include "platform/base/compiler.h"
#include "platform/base/datetime.h"
#include "platform/base/exception.h"

namespace orvex::bankslips {
namespace {

// One table row as plain text. The columns from digito to usoBanco are expression sources,
// arquivos selects the file handling, and variantes is searched for marker words.
struct LinhaBanco {
  const char* codigo;
  const char* nome;
  const char* digito;
  const char* campoLivre;
  const char* agencia;
  const char* nossoNumero;
  const char* carteira;
  const char* especie;
  const char* usoBanco;
  const char* arquivos;
  const char* variantes;
};

#include "bankslips/banks/tabela_bancos.inc"

// Nenhum answers false, Recusado throws a message for the user, and Proprio uses the routines
// registered for the bank's code.
enum class FormaArquivos { Nenhum, Recusado, Proprio };

// A null routine means that the bank's class does not list that method.
struct ArquivosBanco {
  FnRemessa remessa = nullptr;
  FnRetorno retorno = nullptr;
};

// The map is created at first use, so a routine can be registered during static initialisation
// whatever the order in which the files start.
std::map<std::string, ArquivosBanco, std::less<>>& Arquivos() {
  static std::map<std::string, ArquivosBanco, std::less<>> m;
  return m;
}

// One bank row compiled.
struct ModuloCompilado {
  std::string codigo, nome, nomeClasse;
  expr::Expressao digito, campoLivre, agencia, nossoNumero, carteira, especie, usoBanco;
  FormaArquivos arquivos = FormaArquivos::Nenhum;
  std::string codigoMensagem;  // code in the refused messages
  bool retornoDizRemessa = false;
  ArquivosBanco proprios;
  std::vector<Metodo> metodos;
  // The slip's cache lines the row's expressions read, one address each.
  std::vector<int32_t> linhas;
};

// A slip comes from memory when a plant prints many: its texts lie
// spread over some fifteen cache lines, which the expressions would
// otherwise fetch one after another.
inline void Antecipar(const TblTitulo& t, const std::vector<int32_t>& linhas) {
  // The stored values are byte offsets from the start of the slip, so one list serves for any
  // slip. Prefetching affects speed only, not the result.
  const char* base = reinterpret_cast<const char*>(&t);
  for (int32_t d : linhas) ORVEX_PREFETCH(base + d);
}

// Holds a reference to a compiled row, which must outlive it; Compilados keeps the rows until the
// program ends.
class TblBancoTabela final : public TblBancoModulo {
public:
  explicit TblBancoTabela(const ModuloCompilado& m) : m_(m) {}
  // Every call creates and frees an instance; the freed block is kept for
  // the next one instead of going back to the allocator.
  static void* operator new(size_t n) {
    // The exchange empties the slot in the same step that reads it, so two threads cannot receive
    // the same block. The class is final, so a kept block has the right size.
    if (void* p = livre_.exchange(nullptr, std::memory_order_acquire)) return p;
    return ::operator new(n);
  }
  static void operator delete(void* p) {
    void* vazio = nullptr;
    // The slot holds one block. If two instances are freed in a row, the first block is kept and
    // the second goes back to the allocator.
    if (!livre_.compare_exchange_strong(vazio, p, std::memory_order_release)) ::operator delete(p);
  }
  const std::string& ClassName() const override { return m_.nomeClasse; }
  const std::vector<Metodo>& Metodos() const override { return m_.metodos; }
  const ModuloCompilado& Linha() const { return m_; }

private:
  static inline std::atomic<void*> livre_{nullptr};
  const ModuloCompilado& m_;
};

// The cast is unchecked: the methods here may be called only with a TblBancoTabela, the class
// whose method list they are put in.
const ModuloCompilado& L(const TblBancoModulo& b) {
  return static_cast<const TblBancoTabela&>(b).Linha();
}

std::string GetNomeBanco(const TblBancoModulo& b) { return L(b).nome; }

std::string CalcularDigito(const TblBancoModulo& b, const TblTitulo& t) {
  std::string out;
  // The digit expression is evaluated with no digit expression to refer to; the other expressions
  // are handed this one.
  L(b).digito.Avaliar(t, nullptr, out);
  return out;
}

void CampoLivreEm(const TblBancoModulo& b, const TblTitulo& t, std::string& out) {
  const auto& m = L(b);
  Antecipar(t, m.linhas);
  m.campoLivre.Avaliar(t, &m.digito, out);
}

std::string GetCampoLivre(const TblBancoModulo& b, const TblTitulo& t) {
  std::string out;
  out.reserve(25);
  CampoLivreEm(b, t, out);
  return out;
}

// The expression, result and target arrays are matched by index, so their order must stay the
// same. A part whose flag is false keeps the text the caller passed in.
void FormatarBoleto(const TblBancoModulo& b, const TblTitulo& t, std::string& ag,
                    std::string& nn, std::string& cart, std::string& esp, std::string& uso) {
  const auto& m = L(b);
  // All five are worked out before any is written, so a failing digit
  // leaves the caller's texts whole; copying into the caller's keeps their
  // storage.
  const expr::Expressao* e[5] = {&m.agencia, &m.nossoNumero, &m.carteira, &m.especie, &m.usoBanco};
  std::string_view v[5];
  bool ok[5];
  expr::Expressao::AvaliarTodas(e, 5, t, &m.digito, v, ok);
  std::string* alvo[5] = {&ag, &nn, &cart, &esp, &uso};
  for (int i = 0; i < 5; ++i)
    if (ok[i]) alvo[i]->assign(v[i]);
}

bool RemessaNenhuma(const TblBancoModulo&, TblCobranca&, TStrings&) { return false; }
bool RetornoNenhum(const TblBancoModulo&, TblCobranca&, const TStrings&) { return false; }

// Expects two "%s" in the message. The second search starts after the inserted text, so a "%s"
// inside the first value is not replaced: "%s - %s" with "356" and "X" gives "356 - X".
std::string Formatar2(const char* msg, const std::string& a, const std::string& b) {
  std::string out(msg);
  auto p = out.find("%s");
  out.replace(p, 2, a);
  p = out.find("%s", p + a.size());
  out.replace(p, 2, b);
  return out;
}

bool RemessaRecusada(const TblBancoModulo& b, TblCobranca&, TStrings&) {
  const auto& m = L(b);
  throw Exception(Formatar2("Geração de arquivo remessa não está disponível para o banco %s - %s",
                            m.codigoMensagem, m.nome));
}

bool RetornoRecusado(const TblBancoModulo& b, TblCobranca&, const TStrings&) {
  const auto& m = L(b);
  throw Exception(Formatar2(m.retornoDizRemessa
                                ? "Processamento de arquivo remessa não está disponível para o banco %s - %s"
                                : "Processamento de arquivo retorno não está disponível para o banco %s - %s",
                            m.codigoMensagem, m.nome));
}

// HSBC's Julian date of the day: day of the year and the year's last digit.
int DataJuliano(const TblBancoModulo&, TDateTime DT) {
  int y, mo, d;
  DecodeDate(DT, y, mo, d);
  // The difference from 1 January is zero-based, hence the 1. 5 March 2024 is day 31 + 29 + 5 =
  // 65, and 65 * 10 + 4 gives 654. DateOf drops the time of day first.
  const int dia = static_cast<int>(DateOf(DT) - EncodeDate(y, 1, 1)) + 1;
  return dia * 10 + y % 10;
}

// The rows are held by pointer so that their addresses stay fixed while the vector grows;
// factories and instances keep those addresses.
std::vector<std::unique_ptr<ModuloCompilado>>& Compilados() {
  static std::vector<std::unique_ptr<ModuloCompilado>> v;
  return v;
}

// Does the costly work once per row: parses the expressions, lists what to prefetch and builds the
// method list. Later calls on a slip only evaluate.
std::unique_ptr<ModuloCompilado> Compilar(const LinhaBanco& l) {
  auto m = std::make_unique<ModuloCompilado>();
  m->codigo = l.codigo;
  m->nome = l.nome;
  m->nomeClasse = std::string("TblBanco") + l.codigo;
  m->digito = expr::Expressao::Compilar(l.digito);
  m->campoLivre = expr::Expressao::Compilar(l.campoLivre);
  m->agencia = expr::Expressao::Compilar(l.agencia);
  m->nossoNumero = expr::Expressao::Compilar(l.nossoNumero);
  m->carteira = expr::Expressao::Compilar(l.carteira);
  m->especie = expr::Expressao::Compilar(l.especie);
  m->usoBanco = expr::Expressao::Compilar(l.usoBanco);
  {
    std::vector<int32_t> d;
    for (const auto* e : {&m->digito, &m->campoLivre, &m->agencia, &m->nossoNumero, &m->carteira,
                          &m->especie, &m->usoBanco})
      e->Deslocamentos(d);
    // Keeps one offset per 64-byte stretch of the slip: of 8, 40 and 72, the 40 is dropped because
    // 8 already covers its stretch.
    for (int32_t x : d)
      if (std::none_of(m->linhas.begin(), m->linhas.end(), [x](int32_t y) { return y / 64 == x / 64; }))
        m->linhas.push_back(x);
  }
  const std::string_view forma = l.arquivos;
  // A text other than "none" or "refused" counts as the bank having its own routines.
  m->arquivos = forma == "none"      ? FormaArquivos::Nenhum
                : forma == "refused" ? FormaArquivos::Recusado
                                     : FormaArquivos::Proprio;
  const std::string_view variantes = l.variantes;
  m->codigoMensagem = variantes.find("mensagem-como-356") != std::string_view::npos ? "356" : m->codigo;
  m->retornoDizRemessa = variantes.find("retorno-diz-remessa") != std::string_view::npos;

  auto& ms = m->metodos;
  ms.push_back({"GetNomeBanco", &GetNomeBanco});
  if (variantes.find("DataJuliano") != std::string_view::npos)
    ms.push_back({"DataJuliano", &DataJuliano});
  ms.push_back({"GetCampoLivreCodigoBarra", &GetCampoLivre});
  ms.push_back({"CalcularDigitoNossoNumero", &CalcularDigito});
  ms.push_back({"FormatarBoleto", &FormatarBoleto});
  switch (m->arquivos) {
    case FormaArquivos::Nenhum:
      ms.push_back({"LerRetorno", &RetornoNenhum});
      ms.push_back({"GerarRemessa", &RemessaNenhuma});
      break;
    case FormaArquivos::Recusado:
      ms.push_back({"LerRetorno", &RetornoRecusado});
      ms.push_back({"GerarRemessa", &RemessaRecusada});
      break;
    // The routines are copied now, so a later registration does not change this row. With nothing
    // registered the file methods are left out of the list, unlike the other two cases, which add
    // a function that answers false or throws.
    case FormaArquivos::Proprio: {
      auto it = Arquivos().find(m->codigo);
      if (it != Arquivos().end()) {
        if (it->second.retorno) ms.push_back({"LerRetorno", it->second.retorno});
        if (it->second.remessa) ms.push_back({"GerarRemessa", it->second.remessa});
      }
      break;
    }
  }
  return m;
}

}  // namespace

// Registering a code again replaces both routines, and a null clears the earlier one.
void RegistrarArquivosBanco(std::string_view codigo, FnRemessa remessa, FnRetorno retorno) {
  auto& a = Arquivos()[std::string(codigo)];
  a.remessa = remessa;
  a.retorno = retorno;
}

void RegistrarModulosBanco() {
  static bool registrados = false;  // a second load registers nothing
  if (registrados) return;
  // Links the free-field method that returns a new string with the form that writes into the
  // caller's string.
  RegistrarCampoLivreEm(&GetCampoLivre, &CampoLivreEm);
  auto& compilados = Compilados();
  // Classes are registered in the order of this list, not of the table. A table row whose code is
  // not in the list gets no class.
  for (const char* codigo : kOrdemRegistro) {
    for (const auto& l : kTabelaBancos) {
      if (std::string_view(l.codigo) != codigo) continue;
      compilados.push_back(Compilar(l));
      const ModuloCompilado* m = compilados.back().get();
      // The factory captures the row's address, which stays valid because Compilados owns the row.
      RegistrarClasse(m->nomeClasse, [m] { return std::make_unique<TblBancoTabela>(*m); });
    }
  }
  registrados = true;
}

// Lists the codes in table order, including those that kOrdemRegistro leaves out, and works
// without the modules being registered.
std::vector<std::string> CodigosTabelaBancos() {
  std::vector<std::string> v;
  for (const auto& l : kTabelaBancos) v.emplace_back(l.codigo);
  return v;
}

}  // namespace orvex::bankslips
