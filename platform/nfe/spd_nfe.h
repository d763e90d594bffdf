#pragma once
// TspdNFe: the few calls of the NF-e component kit the library makes, over
// a kit of our own. The registry consultation ("consulta cadastro") goes to
// the address the configuration file gives for the state asked, over HTTPS
// with the company's certificate (PKCS#12 with its password) as the client
// certificate.
//
// Configuration file (INI; names case-insensitive, ";" starts a comment):
//   [ConsultaCadastro]   one address per state: SP=https://host/path
//   [Conexao]            ArquivoCA=PEM file of the authorities trusted for
//                        the registry's servers (empty: the system store);
//                        TempoLimite=seconds for the whole exchange (30)
#include <filesystem>
#include <map>
#include <string>

#include "platform/base/exception.h"

namespace orvex::nfe {

// Any failure of the kit: bad configuration, no address, transport,
// an HTTP error status.
class ENFeError : public Exception {
public:
  using Exception::Exception;
};

class TspdNFe {
public:
  // As the kit comes: diagnostics and the update of the server list on.
  // This kit writes no diagnostic files and downloads no server list; both
  // flags are kept so that callers can turn them off as they do on the kit.
  bool ModoDiagnostico = true;
  bool AtualizarArquivoServidores = true;

  std::string CNPJ;               // the company asking
  std::string UF;                 // the company's state
  std::string CaminhoCertificado;  // PKCS#12 file; empty: no client certificate
  std::string SenhaCertificado;

  // Reads the configuration; raises ENFeError when the file cannot be read.
  void LoadConfig(const std::filesystem::path& file);

  // Asks the registry of `uf` about a document of kind "CNPJ", "CPF" or
  // "IE" and answers the registry's retConsCad text (the whole body when it
  // holds none). Raises ENFeError on any failure.
  std::string ConsultarCadastro(const std::string& documento, const std::string& tipoDocumento,
                                const std::string& uf);

  // The request body ConsultarCadastro sends (the consCad message in its
  // SOAP 1.2 envelope).
  static std::string EnvelopeConsulta(const std::string& documento, const std::string& tipoDocumento,
                                      const std::string& uf);

private:
  std::map<std::string, std::string> enderecos_;  // by state, upper case
  std::string caFile_;
  int tempoLimite_ = 30;
};

}  // namespace orvex::nfe
