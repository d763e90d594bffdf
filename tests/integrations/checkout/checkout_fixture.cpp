#include "tests/integrations/checkout/checkout_fixture.h"

#include "core/role_password.h"
#include "erp/erp_database.h"
#include "platform/db/plsql/embedded_runner.h"

namespace orvex::integrations::testing {

void CheckoutTest::SetUp() {
  folder = std::make_unique<orvex::testing::TempFolder>("checkout");
  dir = folder->Path();
  clock.emplace(now);
  db::embedded::RegisterEmbeddedConnector();
  db::plsql::RegisterEmbeddedBlockRunner();
  SetRoleOrvexUserPassword(kSenhaRole);
  savedConfig = ConfiguracaoHttp();

  db::embedded::EmbeddedOptions options;
  options.path = (dir / "erp.db").string();
  conn = db::embedded::OpenEmbedded(options);
  // The ERP schema as the library ships it; the order tables the checkout
  // reads are made here when the schema does not carry them yet.
  erp::LoadSchema(*conn);
  static const char* const tabelas[][2] = {
      {"ORVEX_VEN.PEDIDO",
        "CREATE TABLE ORVEX_VEN.PEDIDO (\n"
        "  SEQUENCIAL_PEDIDO NUMBER(15) NOT NULL PRIMARY KEY,\n"
        "  NUMERO_PEDIDO NUMBER(10),\n"
        "  ID_ESPECIE_COBRANCA NUMBER(10),\n"
        "  DATA_ENTREGA DATE,\n"
        "  ID_LINK VARCHAR2(100),\n"
        "  URL_LINK VARCHAR2(500),\n"
        "  ORDER_NUMBER_LINK VARCHAR2(100),\n"
        "  SITUACAO CHAR(1),\n"
        "  CARTAO_SITUACAO CHAR(1),\n"
        "  DATA_ALTERACAO DATE\n"
        ")\n"},
      {"ORVEX_VEN.PRODUTO",
        "CREATE TABLE ORVEX_VEN.PRODUTO (\n"
        "  SEQUENCIAL_PRODUTO NUMBER(15) NOT NULL PRIMARY KEY,\n"
        "  DESCRICAO VARCHAR2(100),\n"
        "  PESO_LIQUIDO NUMBER(15,4),\n"
        "  CODIGO_UNIDADE_PESO VARCHAR2(5),\n"
        "  CODIGO_UNIDADE_MEDIDA VARCHAR2(5)\n"
        ")\n"},
      {"ORVEX_VEN.ITEM_PEDIDO",
        "CREATE TABLE ORVEX_VEN.ITEM_PEDIDO (\n"
        "  SEQUENCIAL_PEDIDO NUMBER(15) NOT NULL,\n"
        "  SEQUENCIAL_PRODUTO NUMBER(15) NOT NULL,\n"
        "  EXPEDIDO NUMBER(1),\n"
        "  EMBALAGEM CHAR(1),\n"
        "  QUANTIDADE NUMBER(15,4),\n"
        "  QUANTIDADE_PESO NUMBER(15,4),\n"
        "  QUANTIDADE_EXPEDIDO NUMBER(15,4),\n"
        "  TIPO_UNIDADE_MEDIDA CHAR(1),\n"
        "  PESO_MEDIO_ESTOQUE NUMBER(15,4),\n"
        "  VALOR_UNITARIO NUMBER(15,4)\n"
        ")\n"},
      {"ORVEX_FIN.ESPECIE_COBRANCA",
        "CREATE TABLE ORVEX_FIN.ESPECIE_COBRANCA (\n"
        "  ID_ESPECIE_COBRANCA NUMBER(10) NOT NULL PRIMARY KEY,\n"
        "  TIPO VARCHAR2(2),\n"
        "  TIPO_INTEGRACAO_API NUMBER(2),\n"
        "  ID_INTEGRACAO_API NUMBER(10)\n"
        ")\n"},
      {"ORVEX_FIN.TITULO_RECEBER",
        "CREATE TABLE ORVEX_FIN.TITULO_RECEBER (\n"
        "  SEQUENCIAL_TITULO_RECEBER NUMBER(15) NOT NULL PRIMARY KEY,\n"
        "  VALOR NUMBER(15,2)\n"
        ")\n"},
      {"ORVEX_FIN.RELACIONAMENTO_TITULO_RECEBER",
        "CREATE TABLE ORVEX_FIN.RELACIONAMENTO_TITULO_RECEBER (\n"
        "  SEQUENCIAL_PEDIDO NUMBER(15) NOT NULL,\n"
        "  SEQUENCIAL_TITULO_RECEBER NUMBER(15) NOT NULL\n"
        ")\n"},
  };
  for (const auto& t : tabelas) {
    try {
      conn->ExecuteDirect(std::string("SELECT COUNT(*) FROM ") + t[0] + " WHERE 1 = 0");
    } catch (const db::EDatabaseError&) {
      conn->ExecuteDirect(t[1]);
    }
  }
  conn->SetClock([this] { return now; });

  library = std::make_unique<db::Database>(kNomeBaseBiblioteca);
  library->AdoptConnection(conn);
  library->Params().Add("SERVER NAME=ERP");
  library->Params().Add("USER NAME=vendas");
  library->Params().Add("PASSWORD=segredo-db");

  auto record = [this](const std::string& name) {
    return [this, name](db::embedded::RoutineCall& call) -> db::Value {
      std::lock_guard lock(mutex);
      calls.push_back(name + "(" + (call.args.empty() ? "" : call.args[0].AsString()) + ")");
      return db::Value();
    };
  };
  for (const char* name :
       {"ORVEX.SET_NLS_PARAMETERS", "ORVEX_VEN.PKG_PEDIDO.ATUALIZA_PERC_PRE_AUTORIZACAO",
        "ORVEX_VEN.PKG_PEDIDO.INSERIR_NOTIFICACAO_LINK_PGTO", "ORVEX.PKG_RPL.ENABLE_REPLICATION_MODE",
        "ORVEX.PKG_RPL.DISABLE_REPLICATION_MODE"})
    routines.push_back(std::make_unique<db::embedded::ScopedRoutine>(name, record(name)));
  routines.push_back(std::make_unique<db::embedded::ScopedRoutine>(
      "ORVEX_VEN.PKG_PEDIDO.BUSCA_VALOR_PRE_AUTORIZACAO",
      [this](db::embedded::RoutineCall&) -> db::Value { return db::Value(valorPreAutorizacao); }));

  Answer(200, "{}");
  server = std::make_unique<HttpServer>([this](const ServerRequest& r) {
    std::function<ServerResponse(const ServerRequest&)> f;
    {
      std::lock_guard lock(mutex);
      f = responder;
    }
    return f(r);
  });
}

void CheckoutTest::TearDown() {
  server.reset();
  routines.clear();
  library.reset();
  conn.reset();
  ConfiguracaoHttp() = savedConfig;
  ResetRoleOrvexUserPassword();
  clock.reset();
  folder.reset();
}

void CheckoutTest::Exec(const std::string& sql) { conn->ExecuteDirect(sql); }

Variant CheckoutTest::Scalar(const std::string& sql) {
  db::Query q(kNomeBaseBiblioteca);
  q.SQL().SetText(sql);
  q.Open();
  return q.IsEmpty() ? Variant::Null() : q.Fields(0).Value();
}

}  // namespace orvex::integrations::testing
