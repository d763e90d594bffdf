/*
 * Sends JSON requests to APIs configured in the database and logs their outcome there. RequestJson
 * drives the flow: it reads the API row, builds and sends the request, masks credentials in the
 * answer, and hands the result to GravaLogIntegracao. Database work goes through a connection
 * owned by the object, opened on first need from the library connection's settings and prepared by
 * a hook that enables the role and sets the NLS parameters. Queries refer to that connection by
 * name, so FDConnection() must run before a query is created.
 */
#include "integrations/checkout/talvenor_checkout_conn.h"

#include <atomic>
#include <optional>

#include "core/role_password.h"
#include "platform/base/format.h"
#include "platform/base/secrets.h"
#include "platform/base/text.h"
#include "platform/db/query.h"
#include "platform/net/http.h"

namespace orvex::integrations {

ConfiguracaoIntegracaoHttp& ConfiguracaoHttp() {
  // One instance for the whole process, created on first use and handed out by mutable reference.
  // RequestJson reads it on each call, so a change applies from the next request, but nothing here
  // locks it.
  static ConfiguracaoIntegracaoHttp configuracao;
  return configuracao;
}

namespace {

// Compact, single-line JSON. The replace handler turns invalid UTF-8 into the replacement
// character; the default handler would throw, and a badly encoded text could then stop an error
// from being reported.
std::string Texto(const Json& j) { return j.dump(-1, ' ', false, Json::error_handler_t::replace); }

// The key of an integration row arrives as text; a number binds as one.
void BindChave(db::Param& p, const std::string& chave) {
  int64_t n = 0;
  // " 12 " binds as the number 12, while text that is not an integer binds untouched, spaces
  // included.
  if (TryStrToInt(Trim(chave), n))
    p.SetValue(Variant(n));
  else
    p.SetAsString(chave);
}

struct DadosApi {
  std::optional<std::string> url;  // nullopt: NULL
  std::string usuario, senha, token;
};

std::optional<DadosApi> LeDadosApi(const std::string& conexao, const std::string& idApi) {
  db::Query q(conexao);
  q.SQL().Add("SELECT ID_INTEGRACAO_API, NOME, URL, USUARIO, SENHA, TOKEN");
  q.SQL().Add("  FROM ORVEX_MAT.INTEGRACAO_API");
  q.SQL().Add(" WHERE ID_INTEGRACAO_API = :ID_INTEGRACAO_API");
  BindChave(q.ParamByName("ID_INTEGRACAO_API"), idApi);
  q.Open();
  if (q.IsEmpty()) return std::nullopt;
  DadosApi d;
  if (!q.FieldByName("URL").IsNull()) {
    std::string url = q.FieldByName("URL").AsString();
    // RequestJson joins base and path with its own '/', so one trailing slash is dropped here to
    // avoid a double one.
    if (!url.empty() && url.back() == '/') url.pop_back();
    d.url = url;
  }
  d.usuario = Trim(q.FieldByName("USUARIO").AsString());
  d.senha = Trim(q.FieldByName("SENHA").AsString());
  d.token = Trim(q.FieldByName("TOKEN").AsString());
  return d;
}

// The resource row of that name under that API (first one), as the key and
// its service path; nullopt when there is none.
struct Recurso {
  int64_t id = 0;
  std::string servico;
};
// exigeUrl limits the search to APIs that have a URL. The lookups that decide whether and where to
// call pass true; the log passes false, so that a call refused for lack of a URL can still be
// recorded. The ordering makes the lowest key win when names repeat.
std::optional<Recurso> LeRecurso(const std::string& conexao, const std::string& idApi,
                                 const std::string& nome, bool exigeUrl) {
  db::Query q(conexao);
  q.SQL().Add("SELECT R.ID_INTEGRACAO_RECURSO, R.ID_INTEGRACAO_API, R.NOME_RECURSO,");
  q.SQL().Add("       R.STORED_PROCEDURE, R.FREQUENCIA, R.ID_JOB, R.RESOLVE_AUTOMATICO,");
  q.SQL().Add("       R.PONTEIRO_INTEGRACAO, R.ULTIMA_MENSAGEM");
  q.SQL().Add("  FROM ORVEX_MAT.INTEGRACAO_RECURSO R, ORVEX_MAT.INTEGRACAO_API A");
  q.SQL().Add(" WHERE A.ID_INTEGRACAO_API = R.ID_INTEGRACAO_API");
  q.SQL().Add("   AND UPPER(R.NOME_RECURSO) = UPPER(:NOME_RECURSO)");
  q.SQL().Add("   AND R.ID_INTEGRACAO_API = :ID_INTEGRACAO_API");
  if (exigeUrl) q.SQL().Add("   AND A.URL IS NOT NULL");
  q.SQL().Add(" ORDER BY R.ID_INTEGRACAO_RECURSO");
  q.ParamByName("NOME_RECURSO").SetAsString(nome);
  BindChave(q.ParamByName("ID_INTEGRACAO_API"), idApi);
  q.Open();
  if (q.IsEmpty()) return std::nullopt;
  return Recurso{q.FieldByName("ID_INTEGRACAO_RECURSO").AsLargeInt(),
                 q.FieldByName("STORED_PROCEDURE").AsString()};
}

// Redirects are followed within the service's own origin only: the
// authenticator's credentials go out with every hop.
std::optional<net::HttpRequest> SegueRedirecionamento(const net::HttpRequest& enviado,
                                                      const net::HttpResponse& resposta) {
  std::optional<std::string> destino = resposta.HeaderValue("Location");
  if (!destino || destino->empty()) return std::nullopt;
  std::string url;
  // Location may be absolute, rooted at the host, or relative to the current path. From a request
  // to host/a/b?x=1, "/c" leads to host/c and "c" leads to host/a/c; the query is cut first so
  // that a slash inside it is not taken for a path separator.
  if (destino->find("://") != std::string::npos) {
    url = *destino;
  } else if ((*destino)[0] == '/') {
    const size_t sep = enviado.url.find("://");
    const size_t fim = enviado.url.find('/', sep + 3);
    url = enviado.url.substr(0, fim) + *destino;
  } else {
    const size_t corte = enviado.url.find_first_of("?#");
    std::string base = enviado.url.substr(0, corte);
    url = base.substr(0, base.rfind('/') + 1) + *destino;
  }
  if (!net::SameOrigin(enviado.url, url)) return std::nullopt;
  net::HttpRequest proximo = enviado;
  proximo.url = url;
  // 307 and 308 repeat the method and body as sent. Other redirects continue as a GET, so the body
  // and the Content-Type that described it must go together; HEAD stays HEAD.
  if (resposta.status != 307 && resposta.status != 308 && enviado.method != "HEAD") {
    proximo.method = "GET";
    proximo.body.clear();
    std::erase_if(proximo.headers, [](const net::Header& h) { return SameText(h.name, "Content-Type"); });
  }
  return proximo;
}

// A failure of RequestJson with its message.
struct Falha {
  std::string mensagem;
};

// Numbers the connection names. Each object needs its own, since queries find their connection by
// name, and the atomic increment keeps the names distinct when objects are created on several
// threads.
std::atomic<unsigned> contadorConexoes{0};

}  // namespace

TTalvenorCheckoutConn::TTalvenorCheckoutConn()
    : conexao_(std::make_unique<db::Database>("TTalvenorCheckoutConn.FDConnection." +
                                              std::to_string(++contadorConexoes))) {
  // The hook captures this, so the object must stay at its address for as long as the connection
  // can open. It is set before any opening, so no session starts without the role and NLS steps.
  conexao_->AfterConnect = [this](db::Database& d) { FDConnectionAfterConnect(d); };
}

TTalvenorCheckoutConn::~TTalvenorCheckoutConn() { FechaConexao(); }

void TTalvenorCheckoutConn::FechaConexao() { conexao_->Close(); }

// Opens the connection on first use and again after FechaConexao; when it is already open, the
// call just returns it. The parameters are copied afresh before each opening, so changed library
// credentials are picked up then.
db::Database& TTalvenorCheckoutConn::FDConnection() {
  if (!conexao_->Connected()) {
    db::Database* biblioteca = FDConnectionBeforeConnect();
    try {
      // A connection of its own to the host's database, wherever that is.
      if (biblioteca->Connected()) conexao_->OpenLike(*biblioteca);
      else conexao_->Open();
    } catch (...) {
      conexao_->Close();  // a failed role or NLS step leaves no half-open connection
      throw;
    }
  }
  return *conexao_;
}

db::Database* TTalvenorCheckoutConn::FDConnectionBeforeConnect() {
  // The library connection is only looked up, not owned. Its absence is an error even if this
  // object was connected before, because the server, user and password all come from it.
  db::Database* biblioteca = db::Database::Find(kNomeBaseBiblioteca);
  if (!biblioteca) throw db::EDatabaseError("Não foi possível conectar ao banco de dados.");
  const StringList& origem = biblioteca->Params();
  StringList& params = conexao_->Params();
  params.Clear();
  params.Add("SERVER NAME=" + origem.Values("SERVER NAME"));
  params.Add("USER NAME=" + origem.Values("USER NAME"));
  params.Add("PASSWORD=" + origem.Values("PASSWORD"));
  if (!biblioteca->Connected()) {
    // Without the shared connection only the library database's own driver
    // can reach the database.
    if (biblioteca->DriverName().empty()) throw db::EDatabaseError("Não foi possível conectar ao banco de dados.");
    conexao_->SetDriverName(biblioteca->DriverName());
  }
  return biblioteca;
}

void TTalvenorCheckoutConn::FDConnectionAfterConnect(db::Database& database) {
  // The library's role password setting; SetRoleStatement refuses a value
  // that could change the statement, without echoing it.
  const std::string senha = RoleOrvexUserPassword();
  const std::string comando = SetRoleStatement(senha);
  try {
    database.GetConnection().ExecuteDirect(comando);
  } catch (const db::EDatabaseError& e) {
    // A backend that echoes the statement must not put the password on the
    // screen.
    std::string mensagem = e.Message();
    if (!senha.empty()) mensagem = StringReplace(mensagem, senha, "********", true);
    throw db::EDatabaseError(mensagem, e.NativeCode(), e.SqlState());
  }
  // Outside the try block: this statement does not contain the password, so its error can pass on
  // unchanged.
  database.GetConnection().ExecuteDirect(" BEGIN ORVEX.SET_NLS_PARAMETERS; END;");
}

Json TTalvenorCheckoutConn::RetornaHeadJson(const std::string& ADocumento,
                                            const std::string& AOperacao,
                                            const std::string& Aid_integracao) {
  return integrations::RetornaHeadJson(ADocumento, AOperacao, Aid_integracao);
}

std::string TTalvenorCheckoutConn::RetornaOperacao(const std::string& AOperacao) {
  return integrations::RetornaOperacao(AOperacao);
}

// True when the API has a URL and a resource of that name, compared without regard to case. A
// database failure is thrown to the caller, not answered as false.
bool TTalvenorCheckoutConn::RecursoHabilitado(const std::string& AIdAPI,
                                              const std::string& ANomeRecurso) {
  FDConnection();
  return LeRecurso(NomeConexao(), AIdAPI, ANomeRecurso, true).has_value();
}

std::string TTalvenorCheckoutConn::RetornaNomeServico(const std::string& AIdAPI,
                                                      const std::string& ANomeRecurso) {
  FDConnection();
  std::optional<Recurso> r = LeRecurso(NomeConexao(), AIdAPI, ANomeRecurso, true);
  // The service path is kept in the STORED_PROCEDURE column. Without a matching row the resource
  // name itself serves as the path; a row with an empty column gives an empty path.
  return r ? r->servico : ANomeRecurso;
}

int64_t TTalvenorCheckoutConn::ProximoValorSequencia(const std::string& sequencia) {
  const std::string nome = Trim(sequencia);
  try {
    FDConnection();
    db::Query q(NomeConexao());
    // A bind parameter cannot stand for an identifier, so the name becomes part of the SQL text;
    // GravaLogIntegracao passes a literal. Every failure below, a lost connection included,
    // reaches the caller as the same message.
    q.SQL().Add("SELECT " + nome + ".NEXTVAL SEQUENCIAL FROM DUAL");
    q.Open();
    return q.FieldByName("SEQUENCIAL").AsLargeInt();
  } catch (...) {
    throw Exception("Sequence " + nome + " não existe!");
  }
}

// Records a call in three steps: insert the log row, fill in its long texts, then stamp the
// resource row with the time and last message. AMetodoLog selects only the logged word,
// independently of the verb that was sent, and APrefixo goes before it: "X" with "I" gives "X
// INCLUSÃO". An unknown resource ends the work before a sequence number is used.
void TTalvenorCheckoutConn::GravaLogIntegracao(const std::string& AIdAPI,
                                               const std::string& ARecurso,
                                               const std::string& AMetodoLog,
                                               int64_t AStatusCode, const std::string& AChave,
                                               const std::string& AJsonEnvio,
                                               const std::string& AJsonRetorno,
                                               const std::string& APrefixo) {
  if (ARecurso.empty()) return;  // calls without a resource (the token request) are never logged
  try {
    const std::string palavra = RetornaMetodo(AMetodoLog).palavraLog;
    const std::string identificador = APrefixo.empty() ? palavra : APrefixo + " " + palavra;
    const SituacaoLog situacao = RetornaSituacaoLog(AStatusCode);
    FDConnection();
    std::optional<Recurso> recurso = LeRecurso(NomeConexao(), AIdAPI, ARecurso, false);
    if (!recurso) return;
    const int64_t idLog = ProximoValorSequencia("orvex_mat.sq_integracao_log");

    db::Query ins(NomeConexao());
    ins.SQL().Add("INSERT INTO ORVEX_MAT.INTEGRACAO_LOG");
    ins.SQL().Add("  (ID_INTEGRACAO_LOG, ID_INTEGRACAO_RECURSO, TIMESTAMP_LOG, IDENTIFICADOR,");
    ins.SQL().Add("   CHAVE, SITUACAO, RESOLVE_INTEGRACAO)");
    ins.SQL().Add("VALUES");
    ins.SQL().Add("  (:ID_INTEGRACAO_LOG, :ID_INTEGRACAO_RECURSO, :TIMESTAMP_LOG, :IDENTIFICADOR,");
    ins.SQL().Add("   :CHAVE, :SITUACAO, :RESOLVE_INTEGRACAO)");
    ins.ParamByName("ID_INTEGRACAO_LOG").SetValue(Variant(idLog));
    ins.ParamByName("ID_INTEGRACAO_RECURSO").SetValue(Variant(recurso->id));
    ins.ParamByName("TIMESTAMP_LOG").SetAsDateTime(Now());
    ins.ParamByName("IDENTIFICADOR").SetAsString(identificador);
    ins.ParamByName("CHAVE").SetAsString(AChave);
    ins.ParamByName("SITUACAO").SetAsString(situacao.situacao);
    ins.ParamByName("RESOLVE_INTEGRACAO").SetAsInteger(situacao.resolveIntegracao);
    ins.ExecSQL();

    // The texts are bound as memos in a statement of their own, tied to the inserted row by idLog,
    // so the insert has to come first. The answer fills both json_retorno and mensagem_retorno.
    db::Query textos(NomeConexao());
    textos.SQL().Add("update orvex_mat.integracao_log");
    textos.SQL().Add("   set json_envio = :json_envio,");
    textos.SQL().Add("       json_retorno = :json_retorno,");
    textos.SQL().Add("       mensagem_retorno = :mensagem_retorno");
    textos.SQL().Add(" where id_integracao_log = :id_integracao_log");
    textos.ParamByName("json_envio").SetAsMemo(AJsonEnvio);
    textos.ParamByName("json_retorno").SetAsMemo(AJsonRetorno);
    textos.ParamByName("mensagem_retorno").SetAsMemo(AJsonRetorno);
    textos.ParamByName("id_integracao_log").SetValue(Variant(idLog));
    textos.ExecSQL();

    db::Query rec(NomeConexao());
    rec.SQL().Add("UPDATE ORVEX_MAT.INTEGRACAO_RECURSO");
    rec.SQL().Add("   SET PONTEIRO_INTEGRACAO = :PONTEIRO_INTEGRACAO,");
    rec.SQL().Add("       ULTIMA_MENSAGEM = :ULTIMA_MENSAGEM");
    rec.SQL().Add(" WHERE ID_INTEGRACAO_RECURSO = :ID_INTEGRACAO_RECURSO");
    rec.ParamByName("PONTEIRO_INTEGRACAO").SetAsDateTime(Now());
    rec.ParamByName("ULTIMA_MENSAGEM").SetAsString(situacao.ultimaMensagem);
    rec.ParamByName("ID_INTEGRACAO_RECURSO").SetValue(Variant(recurso->id));
    rec.ExecSQL();
  } catch (...) {
    // The log never fails the call it records: the caller's result stands.
  }
}

// Returns "OK" or an error document as text; failures inside the try block are turned into that
// document, not thrown. AJsonRetorno receives the masked answer, and AStatusCode its status.
// AOperacao picks the HTTP verb by its first letter. Whichever way the call ends, one attempt is
// made to log it, and an empty ARecurso turns that off.
std::string TTalvenorCheckoutConn::RequestJson(
    const std::string& AIdAPI, const std::string& AOperacao, const std::string& AServico,
    const std::string& ARecurso, const std::string& Aid_integracao, const Json& AJson,
    const std::string& AParametro, int& AStatusCode, std::string& AJsonRetorno,
    const std::string& AMetodoLog, TAutenticacao AAutenticacao, bool AVerificaVigencia,
    bool ADataVigente) {
  AJsonRetorno.clear();
  std::string resultado = "OK";
  std::string envio;
  // The log records the status the call leaves: the caller's own when no
  // answer arrived, a refused connection included.
  try {
    envio = Texto(AJson);
    const MetodoHttp metodo = RetornaMetodo(AOperacao);
    FDConnection();
    std::optional<DadosApi> api = LeDadosApi(NomeConexao(), AIdAPI);
    if (!api || !api->url) {
      // No request is sent here, so a 500 is set for the caller and the log, which files it as a
      // pending server problem. A missing API row and a NULL URL are treated alike.
      AStatusCode = 500;
      AJsonRetorno = Texto(RetornaJsonErro("URL API não informado."));
      throw Falha{"URL API não informado."};
    }

    net::HttpOptions opcoes;
    const ConfiguracaoIntegracaoHttp& cfg = ConfiguracaoHttp();
    opcoes.connectTimeout = cfg.connectTimeout;
    opcoes.timeout = cfg.readTimeout;
    opcoes.caFile = cfg.caFile;
    opcoes.redirect = SegueRedirecionamento;
    if (AAutenticacao == TAutenticacao::BASIC)
      opcoes.basic = net::BasicAuth{api->usuario, api->senha};
    else
      opcoes.bearerToken = api->token;

    // Leading slashes are removed after joining, so "/v1/pay" with "77" becomes "v1/pay/77", and
    // an empty service with "77" becomes just "77". With nothing left, the base URL is used as it
    // is.
    std::string recurso = AParametro.empty() ? AServico : AServico + "/" + AParametro;
    while (!recurso.empty() && recurso.front() == '/') recurso.erase(recurso.begin());
    net::HttpRequest pedido;
    pedido.method = metodo.metodo;
    pedido.url = recurso.empty() ? *api->url : *api->url + "/" + recurso;
    pedido.headers.push_back({"Accept", "application/json"});
    // GET and DELETE carry no body.
    if (pedido.method != "GET" && pedido.method != "DELETE") {
      pedido.headers.push_back({"Content-Type", "application/json"});
      pedido.body = envio;
    }

    net::HttpResponse resposta;
    try {
      resposta = net::Send(pedido, opcoes);
    } catch (const net::ENetError&) {
      // No answer arrived, so AStatusCode keeps the caller's value and AJsonRetorno stays empty;
      // callers should set the status before the call.
      throw Falha{"Erro ao executar "};
    }
    // The service may echo the request: nothing it sends back is shown or
    // stored with the integration's credentials in it. The token request
    // carries no token, and its answer is the new one.
    const bool comToken = AAutenticacao != TAutenticacao::BASIC;
    resposta.body = MaskSecrets(resposta.body, {api->usuario, api->senha, comToken ? api->token : ""});
    AJsonRetorno = resposta.body;
    AStatusCode = static_cast<int>(resposta.status);
    if (resposta.status > 299) {
      // An empty 404 for a link whose date has passed counts as an answer: the caller gets "OK"
      // and an expired document, while AStatusCode remains 404. All four conditions are needed; a
      // 404 with a body, for instance, is still an error.
      if (AVerificaVigencia && resposta.body.empty() && resposta.status == 404 && !ADataVigente)
        AJsonRetorno = Texto(RetornaJsonLinkExpirado(Now()));
      else
        throw Falha{"Erro ao executar " + resposta.body};
    }
    // Logs what the service sent, after masking. For an expired link that is the empty body, not
    // the document built above.
    GravaLogIntegracao(AIdAPI, ARecurso, AMetodoLog, AStatusCode, Aid_integracao, envio,
                       resposta.body);
    return resultado;
  } catch (const Falha& f) {
    resultado = Texto(RetornaJsonErro(f.mensagem));
  } catch (const std::exception& e) {
    resultado = Texto(RetornaJsonErro(e.what()));
  } catch (...) {
    resultado = Texto(RetornaJsonErro("Erro desconhecido."));
  }
  // On failure the log stores the error document instead of AJsonRetorno; a refused answer is
  // still in it, as part of the message. envio is empty if the failure came before it was filled.
  GravaLogIntegracao(AIdAPI, ARecurso, AMetodoLog, AStatusCode, Aid_integracao, envio, resultado);
  return resultado;
}

}  // namespace orvex::integrations
