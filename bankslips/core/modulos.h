#pragma once
// Bank modules: one class per bank code, "TblBanco" + code, found in a
// registry of classes by name, each offering its operations by name. The
// slip never names a module; every caller builds the class name from the
// bank code, creates an instance for the call and frees it afterwards.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/base/datetime.h"

namespace orvex::bankslips {

class TblTitulo;
class TblCobranca;
class TblBancoModulo;

using TStrings = std::vector<std::string>;

// Signatures of the published operations.
using FnNomeBanco = std::string (*)(const TblBancoModulo&);
using FnTitulo = std::string (*)(const TblBancoModulo&, const TblTitulo&);
using FnFormatarBoleto = void (*)(const TblBancoModulo&, const TblTitulo&,
                                  std::string& AAgenciaCodigoCedente, std::string& ANossoNumero,
                                  std::string& ACarteira, std::string& AEspecieDocumento,
                                  std::string& AUsoBanco);
using FnRemessa = bool (*)(const TblBancoModulo&, TblCobranca&, TStrings&);
using FnRetorno = bool (*)(const TblBancoModulo&, TblCobranca&, const TStrings&);
using FnData = int (*)(const TblBancoModulo&, TDateTime);

using MetodoPublicado =
    std::variant<FnNomeBanco, FnTitulo, FnFormatarBoleto, FnRemessa, FnRetorno, FnData>;

struct Metodo {
  std::string_view nome;
  MetodoPublicado fn;
};

// A bank module instance: stateless; its class answers the method table.
class TblBancoModulo {
public:
  virtual ~TblBancoModulo() = default;
  virtual const std::string& ClassName() const = 0;
  virtual const std::vector<Metodo>& Metodos() const = 0;

  // The published method of that name and signature, or null.
  template <class Fn>
  Fn BuscarMetodo(std::string_view nome) const {
    for (const auto& m : Metodos())
      if (m.nome == nome) {
        if (const Fn* f = std::get_if<Fn>(&m.fn)) return *f;
        return nullptr;
      }
    return nullptr;
  }
};

using FabricaModulo = std::function<std::unique_ptr<TblBancoModulo>()>;

// Registry of classes by name. Registering a name twice keeps the first.
void RegistrarClasse(const std::string& nomeClasse, FabricaModulo fabrica);
// Null when no class of that name is registered.
std::unique_ptr<TblBancoModulo> CriarClasse(std::string_view nomeClasse);
bool ClasseRegistrada(std::string_view nomeClasse);
// Class names in the order they registered.
std::vector<std::string> ClassesRegistradas();

// Messages of one caller of the lookup, each with %s for the code.
struct MensagensBusca {
  const char* semModulo;
  const char* semOperacao;
};

// Steps shared by every caller: key, class, instance, operation.
// Raises Exception with the caller's messages formatted with `codigoMensagem`.
std::unique_ptr<TblBancoModulo> BuscarModulo(std::string_view chave,
                                             std::string_view codigoMensagem,
                                             const MensagensBusca& msgs);

// "TblBanco" + the code made three characters.
std::string NomeClasseBanco(std::string_view codigo);
// The key of the lookup: FormatarCampo(codigo, 3, right, "0").
std::string ChaveBanco(std::string_view codigo);

std::string FormatarMensagem(const char* msg, std::string_view codigo);

// The bank table's free field appended to a text, for the barcode, which
// writes it straight into its number instead of taking a new text. Paired
// with the published operation it stands for; null for any other.
using FnTituloEm = void (*)(const TblBancoModulo&, const TblTitulo&, std::string& out);
void RegistrarCampoLivreEm(FnTitulo publicado, FnTituloEm em);
FnTituloEm CampoLivreEm(FnTitulo publicado);

// The layout fillers' call: skipped (false) when the bank has no module or no
// FormatarBoleto; the texts then keep the caller's values.
bool FormatarBoletoTitulo(const TblTitulo& titulo, std::string& AAgenciaCodigoCedente,
                          std::string& ANossoNumero, std::string& ACarteira,
                          std::string& AEspecieDocumento, std::string& AUsoBanco);

}  // namespace orvex::bankslips
