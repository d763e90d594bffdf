#pragma once
// REST integration connection module: calls outside REST services with the
// addresses, credentials, tokens and resources kept in ORVEX_MAT.INTEGRACAO_*
// and logs each call of a known resource in ORVEX_MAT.INTEGRACAO_LOG. It owns
// a database connection of its own, opened from the library connection's
// parameters, so the log survives whatever the shared connection's
// transaction does.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "integrations/checkout/json_checkout.h"
#include "platform/db/database.h"

namespace orvex::integrations {

enum class TAutenticacao { BASIC = 0, OAUTH2 = 1 };

// Installation settings of the module's HTTP client. The time-outs keep a
// dead service from freezing the user's screen.
struct ConfiguracaoIntegracaoHttp {
  std::chrono::milliseconds connectTimeout{10000};
  std::chrono::milliseconds readTimeout{30000};  // whole exchange
  std::string caFile;  // empty: the system's certificate store
};
ConfiguracaoIntegracaoHttp& ConfiguracaoHttp();

// Name under which the library's shared connection is registered.
inline constexpr const char* kNomeBaseBiblioteca = "Data_Base";

class TTalvenorCheckoutConn {
public:
  TTalvenorCheckoutConn();
  ~TTalvenorCheckoutConn();
  TTalvenorCheckoutConn(const TTalvenorCheckoutConn&) = delete;
  TTalvenorCheckoutConn& operator=(const TTalvenorCheckoutConn&) = delete;

  // The module's own connection, opened on first use. Queries reach it by
  // NomeConexao().
  db::Database& FDConnection();
  const std::string& NomeConexao() const { return conexao_->DatabaseName(); }
  void FechaConexao();

  Json RetornaHeadJson(const std::string& ADocumento, const std::string& AOperacao,
                       const std::string& Aid_integracao);
  std::string RetornaOperacao(const std::string& AOperacao);

  // One REST call. Returns "OK" or the JSON text of an error document;
  // never raises.
  std::string RequestJson(const std::string& AIdAPI, const std::string& AOperacao,
                          const std::string& AServico, const std::string& ARecurso,
                          const std::string& Aid_integracao, const Json& AJson,
                          const std::string& AParametro, int& AStatusCode,
                          std::string& AJsonRetorno, const std::string& AMetodoLog,
                          TAutenticacao AAutenticacao, bool AVerificaVigencia,
                          bool ADataVigente);

  bool RecursoHabilitado(const std::string& AIdAPI, const std::string& ANomeRecurso);
  std::string RetornaNomeServico(const std::string& AIdAPI, const std::string& ANomeRecurso);

  // Next value of a sequence; raises "Sequence <name> não existe!".
  int64_t ProximoValorSequencia(const std::string& sequencia);

private:
  // Fills the parameter list from the library's database, which it returns.
  db::Database* FDConnectionBeforeConnect();
  void FDConnectionAfterConnect(db::Database& database);
  void GravaLogIntegracao(const std::string& AIdAPI, const std::string& ARecurso,
                          const std::string& AMetodoLog, int64_t AStatusCode,
                          const std::string& AChave, const std::string& AJsonEnvio,
                          const std::string& AJsonRetorno, const std::string& APrefixo = {});

  std::unique_ptr<db::Database> conexao_;
};

}  // namespace orvex::integrations
