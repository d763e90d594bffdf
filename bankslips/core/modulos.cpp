#include "bankslips/core/modulos.h"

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

struct Registro {
  std::vector<std::string> ordem;
  std::unordered_map<std::string, FabricaModulo, HashNome, std::equal_to<>> fabricas;
};

Registro& Classes() {
  static Registro r;
  return r;
}

}  // namespace

void RegistrarClasse(const std::string& nomeClasse, FabricaModulo fabrica) {
  auto& r = Classes();
  if (r.fabricas.emplace(nomeClasse, std::move(fabrica)).second) r.ordem.push_back(nomeClasse);
}

std::unique_ptr<TblBancoModulo> CriarClasse(std::string_view nomeClasse) {
  auto& r = Classes();
  auto it = r.fabricas.find(nomeClasse);
  if (it == r.fabricas.end()) return nullptr;
  return it->second();
}

bool ClasseRegistrada(std::string_view nomeClasse) {
  return Classes().fabricas.find(nomeClasse) != Classes().fabricas.end();
}

std::vector<std::string> ClassesRegistradas() { return Classes().ordem; }

std::string ChaveBanco(std::string_view codigo) { return FormatarCampo(codigo, 3, false, '0'); }

std::string NomeClasseBanco(std::string_view codigo) {
  std::string nome = "TblBanco";
  FormatarCampoEm(nome, codigo, 3, false, '0');
  return nome;
}

std::string FormatarMensagem(const char* msg, std::string_view codigo) {
  std::string out(msg);
  const auto p = out.find("%s");
  if (p != std::string::npos) out.replace(p, 2, codigo);
  return out;
}

std::unique_ptr<TblBancoModulo> BuscarModulo(std::string_view chave,
                                             std::string_view codigoMensagem,
                                             const MensagensBusca& msgs) {
  std::string nome = "TblBanco";
  nome.append(chave);
  auto modulo = CriarClasse(nome);
  if (!modulo) throw Exception(FormatarMensagem(msgs.semModulo, codigoMensagem));
  return modulo;
}

bool FormatarBoletoTitulo(const TblTitulo& titulo, std::string& AAgenciaCodigoCedente,
                          std::string& ANossoNumero, std::string& ACarteira,
                          std::string& AEspecieDocumento, std::string& AUsoBanco) {
  auto modulo = CriarClasse(NomeClasseBanco(titulo.Cedente.ContaBancaria.Banco.Codigo()));
  if (!modulo) return false;
  auto fn = modulo->BuscarMetodo<FnFormatarBoleto>("FormatarBoleto");
  if (!fn) return false;
  fn(*modulo, titulo, AAgenciaCodigoCedente, ANossoNumero, ACarteira, AEspecieDocumento,
     AUsoBanco);
  return true;
}

}  // namespace orvex::bankslips
