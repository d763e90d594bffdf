#pragma once
// The PIX objects the location client reads and writes: exceptions, the
// receiver, the software's identification, the proxy, the key kinds, and the
// Central Bank's problem and location objects (field names as the PIX API
// names them).
#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/datetime.h"
#include "platform/base/exception.h"

namespace orvex::bankslips {

class EPkPixException : public Exception {
public:
  using Exception::Exception;
  virtual std::string ClassName() const { return "EPkPixException"; }
};
// HTTP and method errors.
class EPkPixHttpException : public EPkPixException {
public:
  using EPkPixException::EPkPixException;
  std::string ClassName() const override { return "EPkPixHttpException"; }
};
// A provider setting that is missing.
class EPkPSPException : public EPkPixException {
public:
  using EPkPixException::EPkPixException;
  std::string ClassName() const override { return "EPkPSPException"; }
};

enum class TPkPIXTipoChave { tchNenhuma, tchEmail, tchCPF, tchCNPJ, tchCelular, tchAleatoria };
// The kind of a PIX key as written (trimmed): CPF or CNPJ digits with valid
// check digits, "+55" and a phone number, an e-mail address, or a random
// key (UUID); tchNenhuma for anything else.
TPkPIXTipoChave DetectarTipoChave(const std::string& chave);

// RFC 3339 as the API writes it ("2020-03-11T21:19:51.013Z", the offset
// not applied); 0 when it is not one.
TDateTime DataHoraRFC3339(const std::string& s);

// A Brazilian state abbreviation ("SP", "DF"), upper case.
bool UFValida(const std::string& uf);

// Trimmed, cut to `largura` characters, accented letters made plain and
// anything outside printable ASCII made a blank: the form BR Codes carry.
std::string TextoBRCode(const std::string& texto, size_t largura);

class TPkPixRecebedor {
public:
  const std::string& Nome() const { return nome_; }
  const std::string& Cidade() const { return cidade_; }
  const std::string& UF() const { return uf_; }
  const std::string& CEP() const { return cep_; }
  int CodCategoriaComerciante() const { return mcc_; }
  void SetNome(const std::string& v);
  void SetCidade(const std::string& v);
  void SetUF(const std::string& v);
  void SetCEP(const std::string& v);
  void SetCodCategoriaComerciante(int v);
  // Copies the fields as they are, without the setters' rules.
  void Assign(const TPkPixRecebedor& outro);
  void Clear();

private:
  std::string nome_, cidade_, uf_, cep_;
  int mcc_ = 0;
};

struct TPkPixDadosAutomacao {
  std::string NomeSoftwareHouse, CNPJSoftwareHouse, NomeAplicacao, VersaoAplicacao;
  void Assign(const TPkPixDadosAutomacao& outro) { *this = outro; }
  void Clear() { *this = {}; }
};

struct TPkHttpProxy {
  std::string Host, Port, User, Pass;
  void Assign(const TPkHttpProxy& outro) { *this = outro; }
  void Clear() { *this = {}; }
};

struct TPkPIXViolacao {
  std::string razao, propriedade, valor;
};

// An error answer of the PIX API (RFC 7807 problem with the API's
// violations).
struct TPkPIXProblema {
  std::string type, title, detail, correlationId;
  int status = 0;
  std::vector<TPkPIXViolacao> violacoes;
  void Clear() { *this = {}; }
  bool IsEmpty() const;
  // Reads the problem's JSON text; what is not valid JSON is an exception.
  void LoadFromJSON(const std::string& json);
};

enum class TPkPIXTipoCobranca { tcoNenhuma, tcoCob, tcoCobV };

// A location request.
struct TPkPIXLocation {
  TPkPIXTipoCobranca tipoCob = TPkPIXTipoCobranca::tcoNenhuma;
  void Clear() { *this = {}; }
  std::string AsJSON() const;  // "{}" when nothing is set
};

// A location as the PSP answers it.
struct TPkPIXLocationCompleta {
  int64_t id = 0;
  std::string location, txid;
  TPkPIXTipoCobranca tipoCob = TPkPIXTipoCobranca::tcoNenhuma;
  TDateTime criacao = 0;  // as the PSP wrote it (its own offset is not applied)
  void Clear() { *this = {}; }
  void LoadFromJSON(const std::string& json);
};

}  // namespace orvex::bankslips
