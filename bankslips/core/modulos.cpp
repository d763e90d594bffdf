/*
 * Keeps the registry that turns a bank code into a module instance. RegistrarClasse fills it, and
 * CriarClasse, BuscarModulo and FormatarBoletoTitulo read it. Three-digit codes go through an
 * array of pointers into the map, while other names are hashed. Registration takes no lock, so it
 * must finish before threads start looking modules up. A separate single slot pairs one published
 * free-field operation with its appending form.
 */
#include "bankslips/core/modulos.h"

#include <array>
#include <unordered_map>

#include "bankslips/core/digits.h"
#include "bankslips/core/titulo.h"
#include "platform/base/exception.h"

namespace orvex::bankslips {
namespace {

// Looked up by string_view without building a key string.
struct HashNome {
  using is_transparent = void;
  size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

constexpr std::string_view kPrefixo = "TblBanco";

// 0 to 999 for three decimal digits, -1 otherwise.
int CodigoNumerico(std::string_view codigo) {
  // Exactly three digits are required because the result indexes a table of 1000 entries: "001"
  // gives 1, but "1" gives -1.
  if (codigo.size() != 3) return -1;
  int n = 0;
  for (char c : codigo) {
    if (c < '0' || c > '9') return -1;
    n = n * 10 + (c - '0');
  }
  return n;
}

struct Registro {
  std::vector<std::string> ordem;
  std::unordered_map<std::string, FabricaModulo, HashNome, std::equal_to<>> fabricas;
  // The factories of "TblBanco" + three digits by code, so that each slip's
  // lookup neither builds nor hashes a name (the map's nodes do not move).
  std::array<const FabricaModulo*, 1000> porCodigo{};
};

// Built on first use, so a class registered during static initialisation of another source file
// still finds a live registry.
Registro& Classes() {
  static Registro r;
  return r;
}

std::unique_ptr<TblBancoModulo> CriarDoCodigo(std::string_view codigo) {
  const int n = CodigoNumerico(codigo);
  if (n >= 0) {
    // For a three-digit code an empty entry is the final answer; no search by name follows.
    const FabricaModulo* f = Classes().porCodigo[static_cast<size_t>(n)];
    return f ? (*f)() : nullptr;
  }
  std::string nome(kPrefixo);
  nome.append(codigo);
  // CriarClasse comes back here only for three-digit codes, so the two functions cannot call each
  // other endlessly.
  return CriarClasse(nome);
}

}  // namespace

void RegistrarClasse(const std::string& nomeClasse, FabricaModulo fabrica) {
  auto& r = Classes();
  const auto [it, novo] = r.fabricas.emplace(nomeClasse, std::move(fabrica));
  // A repeated name leaves the order list and the code table untouched, so both keep matching the
  // factory stored first.
  if (!novo) return;
  r.ordem.push_back(nomeClasse);
  const std::string_view nome = nomeClasse;
  if (nome.substr(0, kPrefixo.size()) == kPrefixo) {
    const int n = CodigoNumerico(nome.substr(kPrefixo.size()));
    // "TblBanco001" fills entry 1. The pointer stays valid as long as its map entry is not erased.
    if (n >= 0) r.porCodigo[static_cast<size_t>(n)] = &it->second;
  }
}

std::unique_ptr<TblBancoModulo> CriarClasse(std::string_view nomeClasse) {
  auto& r = Classes();
  if (nomeClasse.substr(0, kPrefixo.size()) == kPrefixo &&
      CodigoNumerico(nomeClasse.substr(kPrefixo.size())) >= 0)
    return CriarDoCodigo(nomeClasse.substr(kPrefixo.size()));
  auto it = r.fabricas.find(nomeClasse);
  if (it == r.fabricas.end()) return nullptr;
  return it->second();
}

bool ClasseRegistrada(std::string_view nomeClasse) {
  return Classes().fabricas.find(nomeClasse) != Classes().fabricas.end();
}

std::vector<std::string> ClassesRegistradas() { return Classes().ordem; }

std::string ChaveBanco(std::string_view codigo) {
  // Three digits (every stored code of a real bank) format to themselves.
  if (CodigoNumerico(codigo) >= 0) return std::string(codigo);
  return FormatarCampo(codigo, 3, false, '0');
}

std::string NomeClasseBanco(std::string_view codigo) {
  std::string nome = "TblBanco";
  FormatarCampoEm(nome, codigo, 3, false, '0');
  return nome;
}

std::string FormatarMensagem(const char* msg, std::string_view codigo) {
  std::string out(msg);
  // Only the first %s is replaced; a message without one comes back unchanged.
  const auto p = out.find("%s");
  if (p != std::string::npos) out.replace(p, 2, codigo);
  return out;
}

// `chave` selects the class and `codigoMensagem` appears only in the error, so a bank can be
// looked up under one code and reported under another. A missing operation is the caller's check.
std::unique_ptr<TblBancoModulo> BuscarModulo(std::string_view chave,
                                             std::string_view codigoMensagem,
                                             const MensagensBusca& msgs) {
  auto modulo = CriarDoCodigo(chave);
  if (!modulo) throw Exception(FormatarMensagem(msgs.semModulo, codigoMensagem));
  return modulo;
}

namespace {
struct CampoLivreDaTabela {
  FnTitulo publicado = nullptr;
  FnTituloEm em = nullptr;
};
CampoLivreDaTabela& CampoLivre() {
  static CampoLivreDaTabela c;
  return c;
}
}  // namespace

void RegistrarCampoLivreEm(FnTitulo publicado, FnTituloEm em) {
  // There is one slot: a later call replaces the earlier pair.
  CampoLivre() = {publicado, em};
}

FnTituloEm CampoLivreEm(FnTitulo publicado) {
  const auto& c = CampoLivre();
  // The test for null matters before registration, when the stored pointer is null too and would
  // compare equal.
  return publicado && publicado == c.publicado ? c.em : nullptr;
}

bool FormatarBoletoTitulo(const TblTitulo& titulo, std::string& AAgenciaCodigoCedente,
                          std::string& ANossoNumero, std::string& ACarteira,
                          std::string& AEspecieDocumento, std::string& AUsoBanco) {
  // The code is made three characters first, so "1" finds the module of "001".
  auto modulo = CriarDoCodigo(ChaveBanco(titulo.Cedente.ContaBancaria.Banco.Codigo()));
  if (!modulo) return false;
  auto fn = modulo->BuscarMetodo<FnFormatarBoleto>("FormatarBoleto");
  if (!fn) return false;
  fn(*modulo, titulo, AAgenciaCodigoCedente, ANossoNumero, ACarteira, AEspecieDocumento,
     AUsoBanco);
  return true;
}

}  // namespace orvex::bankslips
