#include <gtest/gtest.h>

#include <algorithm>

#include "integrations/checkout/cielo_checkout.h"
#include "tests/integrations/checkout/checkout_fixture.h"
#include "tests/support/rows.h"

namespace orvex::integrations::testing {
namespace {

namespace rows = ::orvex::testing;

const std::string kPedido = "501";

class CieloTest : public CheckoutTest {
protected:
  void SetUp() override {
    CheckoutTest::SetUp();
    Exec("INSERT INTO ORVEX_MAT.INTEGRACAO_API (ID_INTEGRACAO_API, NOME, URL, USUARIO, SENHA, TOKEN) "
         "VALUES (1, 'Cielo', '" + server->Url("/api/") + "', 'cliente', 's3gredo', 'tok-valid')");
    SetValidade(now + 1.0 / 24);
    int id = 20;
    for (const char* r : {"CriarLinkPagamento", "AtualizarLinkPagamento", "ConsultarLinkPagamento",
                          "ExcluirLinkPagamento", "ConsultarPagamentoIDLink"})
      Recurso(++id, r, "public/v1/products");
    for (const char* r : {"ConsultarPagamentoCheckoutOrderNumber", "CapturarTransacao",
                          "CancelarTransacao"})
      Recurso(++id, r, "public/v2/orders");
    Recurso(++id, "Token", "public/v2/token");
    Exec("INSERT INTO ORVEX_FIN.ESPECIE_COBRANCA (ID_ESPECIE_COBRANCA, TIPO, TIPO_INTEGRACAO_API, ID_INTEGRACAO_API) VALUES (3, 'CT', 1, 1)");
    Exec("INSERT INTO ORVEX_FIN.ESPECIE_COBRANCA (ID_ESPECIE_COBRANCA, TIPO, TIPO_INTEGRACAO_API, ID_INTEGRACAO_API) VALUES (4, 'CT', NULL, 1)");
    Exec("INSERT INTO ORVEX_FIN.ESPECIE_COBRANCA (ID_ESPECIE_COBRANCA, TIPO, TIPO_INTEGRACAO_API, ID_INTEGRACAO_API) VALUES (5, 'CT', 2, 1)");
    rows::Pedido(501)
        .Set("NUMERO_PEDIDO", 7788)
        .Set("ID_ESPECIE_COBRANCA", 3)
        .Set("ID_LINK", "lnk-1")
        .Set("URL_LINK", "https://c.local/a")
        .Set("ORDER_NUMBER_LINK", "ord-9")
        .Set("SITUACAO", "E")
        .Set("CARTAO_SITUACAO", "P")
        .Insert(*conn);
    rows::Produto(10).Set("DESCRICAO", "PICANHA BOVINA RESFRIADA KG").Insert(*conn);
    rows::Produto(20).Set("DESCRICAO", "LINGUICA").Set("PESO_LIQUIDO", 0.5).Insert(*conn);
    rows::ItemPedido(1, 501, 10)
        .Set("EMBALAGEM", "C")
        .Set("QUANTIDADE", 12.5)
        .Set("QUANTIDADE_PESO", Variant::Null())
        .Set("QUANTIDADE_EXPEDIDO", Variant::Null())
        .Set("TIPO_UNIDADE_MEDIDA", "K")
        .Set("VALOR_UNITARIO", 50)
        .Insert(*conn);
    rows::ItemPedido(2, 501, 20)
        .Set("EXPEDIDO", 1)
        .Set("EMBALAGEM", "C")
        .Set("QUANTIDADE", 10)
        .Set("QUANTIDADE_PESO", 0)
        .Set("QUANTIDADE_EXPEDIDO", 9)
        .Set("TIPO_UNIDADE_MEDIDA", "U")
        .Set("VALOR_UNITARIO", 20)
        .Insert(*conn);
  }
  void Recurso(int id, const std::string& nome, const std::string& caminho) {
    Exec("INSERT INTO ORVEX_MAT.INTEGRACAO_RECURSO (ID_INTEGRACAO_RECURSO, ID_INTEGRACAO_API, "
         "NOME_RECURSO, STORED_PROCEDURE) VALUES (" + std::to_string(id) + ", 1, '" + nome + "', '" +
         caminho + "')");
  }
  void SetValidade(Variant v) {
    db::Query q(kNomeBaseBiblioteca);
    q.SQL().SetText("UPDATE ORVEX_MAT.INTEGRACAO_API SET VALIDADE_TOKEN = :V WHERE ID_INTEGRACAO_API = 1");
    if (v.IsNull())
      q.ParamByName("V").Clear();
    else
      q.ParamByName("V").SetAsDateTime(v.AsDateTime());
    q.ExecSQL();
  }
  // A history row written before the operation (the amount sent to the card).
  void Historico(const std::string& operacao, double valor, std::optional<TDateTime> vigencia = {}) {
    db::Query q(kNomeBaseBiblioteca);
    q.SQL().SetText(
        "INSERT INTO ORVEX_VEN.HISTORICO_TRANSACAO_CARTAO (ID_HISTORICO_TRANSACAO_CARTAO, "
        "SEQUENCIAL_PEDIDO, OPERACAO, VALOR, VIGENCIA_AUTORIZACAO) VALUES "
        "(ORVEX_VEN.SQ_HISTORICO_TRANSACAO_CARTAO.NEXTVAL, 501, :OP, :VALOR, :VIG)");
    q.ParamByName("OP").SetAsString(operacao);
    q.ParamByName("VALOR").SetAsFloat(valor);
    if (vigencia)
      q.ParamByName("VIG").SetAsDateTime(*vigencia);
    else
      q.ParamByName("VIG").Clear();
    q.ExecSQL();
  }
  void Titulo(int id, double valor) {
    db::Query q(kNomeBaseBiblioteca);
    q.SQL().SetText("INSERT INTO ORVEX_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, VALOR) VALUES (:ID, :VALOR)");
    q.ParamByName("ID").SetAsInteger(id);
    q.ParamByName("VALOR").SetAsFloat(valor);
    q.ExecSQL();
    Exec("INSERT INTO ORVEX_FIN.RELACIONAMENTO_TITULO_RECEBER (SEQUENCIAL_PEDIDO, SEQUENCIAL_TITULO_RECEBER) VALUES (501, " + std::to_string(id) + ")");
  }
  Variant Pedido(const std::string& coluna) {
    return Scalar("SELECT " + coluna + " FROM ORVEX_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 501");
  }
  struct Hist {
    std::string operacao;
    int64_t status;
    Variant valor, data, evento, vigencia, link, bandeira, codigo;
  };
  // History rows the operation wrote (the key above `desde`).
  std::vector<Hist> Novos(int64_t desde = 0) {
    db::Query q(kNomeBaseBiblioteca);
    q.SQL().SetText(
        "SELECT OPERACAO, STATUS, VALOR, DATA, DATA_EVENTO, VIGENCIA_AUTORIZACAO, LINK_PREAUTORIZACAO, "
        "BANDEIRA, CODIGO_AUTORIZACAO FROM ORVEX_VEN.HISTORICO_TRANSACAO_CARTAO "
        "WHERE ID_HISTORICO_TRANSACAO_CARTAO > " + std::to_string(desde) +
        " ORDER BY ID_HISTORICO_TRANSACAO_CARTAO");
    q.Open();
    std::vector<Hist> r;
    for (; !q.Eof(); q.Next())
      r.push_back({q.Fields(0).AsString(), q.Fields(1).IsNull() ? -1 : q.Fields(1).AsLargeInt(),
                   q.Fields(2).Value(), q.Fields(3).Value(), q.Fields(4).Value(), q.Fields(5).Value(),
                   q.Fields(6).Value(), q.Fields(7).Value(), q.Fields(8).Value()});
    return r;
  }
  int64_t UltimoHistorico() {
    return Scalar("SELECT NVL(MAX(ID_HISTORICO_TRANSACAO_CARTAO), 0) FROM ORVEX_VEN.HISTORICO_TRANSACAO_CARTAO").AsInt64();
  }
  std::string Estado() {
    return Pedido("SITUACAO").AsString() + "/" + Pedido("CARTAO_SITUACAO").AsString();
  }
  int64_t Logs() { return Count("SELECT COUNT(*) FROM ORVEX_MAT.INTEGRACAO_LOG"); }

  TCieloCheckout cielo;
  std::string retorno;
};

std::string Descricao() {
  return "PICANHA BOVINA RESFR -     12,500(KG) - " + std::string(13, ' ') + "R$625,00|" +
         "LINGUICA             -      5,000(KG) - " + std::string(13, ' ') + "R$100,00|";
}

// The link document as the service receives it, pairs in order.
std::string DocumentoLink(bool criacao) {
  return R"j({"Type":"Asset","name":"Pedido (7788)","description":")j" + Descricao() + "\"," +
         (criacao ? R"j("showDescription":"true",)j" : "") +
         R"j("price":"123450","weight":"22500","shipping":{"type":"Free"},"SoftDescriptor":"Pedido7788"})j";
}

TEST_F(CieloTest, CriarLinkPagamentoSendsTheLinkDocumentAndRecordsTheLink) {
  Answer(201, R"({"id":"lnk-new","shortUrl":"https://c.local/new","price":"123450"})");
  ASSERT_EQ(cielo.CriarLinkPagamento(kPedido, retorno), "OK");
  EXPECT_EQ(retorno, R"({"id":"lnk-new","shortUrl":"https://c.local/new","price":"123450"})");

  auto reqs = Requests();
  ASSERT_EQ(reqs.size(), 1u);
  EXPECT_EQ(reqs[0].method, "POST");
  EXPECT_EQ(reqs[0].target, "/api/public/v1/products");
  EXPECT_EQ(reqs[0].Header("Authorization"), "Bearer tok-valid");
  EXPECT_EQ(reqs[0].Header("Content-Type"), "application/json");
  EXPECT_EQ(reqs[0].body, DocumentoLink(true));

  EXPECT_EQ(Pedido("ID_LINK").AsString(), "lnk-new");
  EXPECT_EQ(Pedido("URL_LINK").AsString(), "https://c.local/new");
  EXPECT_EQ(Estado(), "E/P");
  auto h = Novos();
  ASSERT_EQ(h.size(), 1u);
  EXPECT_EQ(h[0].operacao, "A");
  EXPECT_EQ(h[0].status, 1);
  EXPECT_DOUBLE_EQ(h[0].valor.AsFloat(), 1234.5);
  EXPECT_DOUBLE_EQ(h[0].data.AsDateTime(), now);
  EXPECT_DOUBLE_EQ(h[0].evento.AsDateTime(), now);
  EXPECT_DOUBLE_EQ(h[0].vigencia.AsDateTime(), now + 15);  // no expirationDate: 360 hours
  EXPECT_EQ(h[0].link.AsString(), "https://c.local/new");
  EXPECT_EQ(Calls(), (std::vector<std::string>{
                         "ORVEX.SET_NLS_PARAMETERS()",
                         "ORVEX_VEN.PKG_PEDIDO.ATUALIZA_PERC_PRE_AUTORIZACAO(501)",
                         "ORVEX_VEN.PKG_PEDIDO.INSERIR_NOTIFICACAO_LINK_PGTO(501)"}));
  Answer(201, R"({"id":"lnk-2","shortUrl":"u2","price":1,"expirationDate":null})");
  ASSERT_EQ(cielo.CriarLinkPagamento(kPedido, retorno), "OK");
  h = Novos();
  ASSERT_EQ(h.size(), 2u);
  EXPECT_DOUBLE_EQ(h[1].vigencia.AsDateTime(), now + 15);
  EXPECT_DOUBLE_EQ(h[1].valor.AsFloat(), 0.01);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM ORVEX_MAT.INTEGRACAO_LOG WHERE IDENTIFICADOR = 'INCLUSÃO' "
                  "AND CHAVE = '501' AND RESOLVE_INTEGRACAO = 0 AND ID_INTEGRACAO_RECURSO = 21"),
            2);
}

TEST_F(CieloTest, LinkOperationsAddressTheLink) {
  const std::string link = R"({"id":"lnk-1","shortUrl":"https://c.local/b","price":"500",)"
                           R"("expirationDate":"2026-12-20T12:00:00-03:00"})";
  struct Caso {
    std::string (TCieloCheckout::*op)(const std::string&, std::string&);
    const char* metodo;
    const char* alvo;
    bool corpo;
  } casos[] = {
      {&TCieloCheckout::AtualizarLinkPagamento, "PUT", "/api/public/v1/products/lnk-1", true},
      {&TCieloCheckout::ConsultarLinkPagamento, "GET", "/api/public/v1/products/lnk-1", false},
  };
  for (const auto& c : casos) {
    Answer(200, link);
    const int64_t antes = UltimoHistorico();
    const size_t n = Requests().size();
    ASSERT_EQ((cielo.*c.op)(kPedido, retorno), "OK") << c.metodo;
    auto reqs = Requests();
    ASSERT_EQ(reqs.size(), n + 1);
    EXPECT_EQ(reqs.back().method, c.metodo);
    EXPECT_EQ(reqs.back().target, c.alvo);
    if (c.corpo)
      EXPECT_EQ(reqs.back().body, DocumentoLink(false));
    else
      EXPECT_EQ(reqs.back().body, "");
    auto h = Novos(antes);
    ASSERT_EQ(h.size(), 1u);
    EXPECT_EQ(h[0].operacao, "A");
    EXPECT_DOUBLE_EQ(h[0].valor.AsFloat(), 5.0);
    EXPECT_DOUBLE_EQ(h[0].vigencia.AsDateTime(), EncodeDate(2026, 12, 20) + EncodeTime(15, 0, 0, 0));
    EXPECT_EQ(Estado(), "E/P");
  }
}

TEST_F(CieloTest, ValuesFromTheOrderCannotChangeThePath) {
  Exec("UPDATE ORVEX_VEN.PEDIDO SET ID_LINK = 'lnk/../x?y=1 ', ORDER_NUMBER_LINK = 'o#1'");
  Answer(200, R"({"id":"i","shortUrl":"u","price":"1"})");
  ASSERT_EQ(cielo.ConsultarLinkPagamento(kPedido, retorno), "OK");
  EXPECT_EQ(Requests().back().target, "/api/public/v1/products/lnk%2F..%2Fx%3Fy%3D1");
  Answer(200, R"({"cart":{"items":[{"unitPrice":1}]},"payment":{"status":"PENDING",)"
              R"("createdDate":"2026-12-14T10:00:00Z","finishedDate":"2026-12-14T11:30:00Z"}})");
  ASSERT_EQ(cielo.ConsultarPagamentoCheckoutOrderNumber(kPedido, retorno), "OK");
  EXPECT_EQ(Requests().back().target, "/api/public/v2/orders/o%231");
}

TEST_F(CieloTest, ExcluirLinkPagamentoRecordsTheDeletion) {
  Exec("UPDATE ORVEX_VEN.PEDIDO SET SITUACAO = 'A', CARTAO_SITUACAO = 'A' WHERE SEQUENCIAL_PEDIDO = 501");
  Answer(200, "");
  ASSERT_EQ(cielo.ExcluirLinkPagamento(kPedido, retorno), "OK");
  ASSERT_EQ(Requests().size(), 1u);
  EXPECT_EQ(Requests()[0].method, "DELETE");
  EXPECT_EQ(Requests()[0].target, "/api/public/v1/products/lnk-1");
  EXPECT_TRUE(Pedido("ID_LINK").IsNull());
  EXPECT_TRUE(Pedido("URL_LINK").IsNull());
  EXPECT_EQ(Estado(), "A/C");  // SITUACAO unchanged
  auto h = Novos();
  ASSERT_EQ(h.size(), 1u);
  EXPECT_EQ(h[0].operacao, "C");
  EXPECT_EQ(h[0].status, 5);
  EXPECT_TRUE(h[0].valor.IsNull());
  EXPECT_TRUE(h[0].vigencia.IsNull());
  for (const auto& c : Calls()) EXPECT_EQ(c.find("INSERIR_NOTIFICACAO"), std::string::npos);
}

TEST_F(CieloTest, DisabledResourceMakesNoRequest) {
  Exec("DELETE FROM ORVEX_MAT.INTEGRACAO_RECURSO WHERE NOME_RECURSO IN ('CriarLinkPagamento', 'ExcluirLinkPagamento')");
  retorno.clear();
  EXPECT_EQ(cielo.CriarLinkPagamento(kPedido, retorno), "Retorno da API vazio. Por favor verifique.");
  EXPECT_EQ(Estado(), "E/P");
  // The deletion is recorded on the order without contacting the service.
  EXPECT_EQ(cielo.ExcluirLinkPagamento(kPedido, retorno), "OK");
  EXPECT_TRUE(Requests().empty());
  EXPECT_EQ(Estado(), "E/C");
  EXPECT_TRUE(Pedido("ID_LINK").IsNull());
  EXPECT_EQ(Logs(), 0);
}

TEST_F(CieloTest, LapsedTokenIsRenewedBeforeTheRequest) {
  SetValidade(now - 1.0 / 1440);
  {
    std::lock_guard lock(mutex);
    responder = [](const ServerRequest& r) {
      if (r.target == "/api/public/v2/token")
        return ServerResponse{201, {}, R"({"access_token":"tok-new","token_type":"bearer","expires_in":"1200"})"};
      return ServerResponse{200, {}, R"({"id":"lnk-1","shortUrl":"u","price":"1"})"};
    };
  }
  ASSERT_EQ(cielo.ConsultarLinkPagamento(kPedido, retorno), "OK");
  auto reqs = Requests();
  ASSERT_EQ(reqs.size(), 2u);
  EXPECT_EQ(reqs[0].method, "POST");
  EXPECT_EQ(reqs[0].target, "/api/public/v2/token");
  EXPECT_EQ(reqs[0].Header("Authorization"), "Basic Y2xpZW50ZTpzM2dyZWRv");
  EXPECT_EQ(reqs[0].body, "{}");
  EXPECT_EQ(reqs[1].Header("Authorization"), "Bearer tok-new");
  EXPECT_EQ(Scalar("SELECT TOKEN FROM ORVEX_MAT.INTEGRACAO_API").AsString(), "tok-new");
  EXPECT_NEAR(Scalar("SELECT VALIDADE_TOKEN FROM ORVEX_MAT.INTEGRACAO_API").AsDateTime(),
              now + 1200.0 / 86400, 1e-6);
  // Only the operation is logged; the token answer is nowhere in the log.
  EXPECT_EQ(Logs(), 1);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM ORVEX_MAT.INTEGRACAO_LOG WHERE JSON_RETORNO LIKE '%tok-new%'"), 0);

  // A NULL validity counts as lapsed too.
  SetValidade(Variant::Null());
  ASSERT_EQ(cielo.ConsultarLinkPagamento(kPedido, retorno), "OK");
  EXPECT_EQ(Requests().size(), 4u);
  EXPECT_EQ(Requests()[2].target, "/api/public/v2/token");
}

TEST_F(CieloTest, FailedRenewalStopsTheOperation) {
  const char* respostas[] = {
      "401 {\"error\":\"invalid_client\"}",
      "200 {\"access_token\":\"tok-x\",\"token_type\":\"bearer\"}",
      "200 {\"access_token\":\"tok-x\",\"token_type\":\"bearer\",\"expires_in\":\"soon\"}",
      "200 not json",
  };
  for (const char* resposta : respostas) {
    SetValidade(now - 1);
    const std::string texto = resposta;
    const int status = std::stoi(texto.substr(0, 3));
    const std::string corpo = texto.substr(4);
    Answer(status, corpo);
    const size_t n = Requests().size();
    EXPECT_EQ(cielo.ConsultarLinkPagamento(kPedido, retorno), "Falha ao gerar novo token.") << resposta;
    ASSERT_EQ(Requests().size(), n + 1);  // the token request only
    EXPECT_EQ(Requests().back().target, "/api/public/v2/token");
    EXPECT_EQ(Scalar("SELECT TOKEN FROM ORVEX_MAT.INTEGRACAO_API").AsString(), "tok-valid");
  }
  EXPECT_EQ(Logs(), 0);
  EXPECT_EQ(UltimoHistorico(), 0);
}

TEST_F(CieloTest, RefusalsBeforeAnyRequest) {
  struct Caso {
    std::string sql;
    std::string (TCieloCheckout::*op)(const std::string&, std::string&);
    std::string pedido, esperado;
  } casos[] = {
      {"", &TCieloCheckout::CriarLinkPagamento, "abc", "Pedido não foi encontrado, Verifique."},
      {"", &TCieloCheckout::CancelarTransacao, "999", "Pedido não foi encontrado, Verifique."},
      {"UPDATE ORVEX_VEN.PEDIDO SET ID_ESPECIE_COBRANCA = 4", &TCieloCheckout::CriarLinkPagamento,
       kPedido, "Espécie de Cobrança não configurada para Checkout Cielo, Verifique."},
      {"UPDATE ORVEX_VEN.PEDIDO SET ID_ESPECIE_COBRANCA = 5", &TCieloCheckout::ExcluirLinkPagamento,
       kPedido, "Espécie de Cobrança não configurada para Checkout Cielo, Verifique."},
      {"UPDATE ORVEX_VEN.PEDIDO SET ID_LINK = '   '", &TCieloCheckout::ConsultarPagamentoIDLink,
       kPedido, "ID Link Checkout Cielo não localizado, Verifique."},
      {"UPDATE ORVEX_VEN.PEDIDO SET ORDER_NUMBER_LINK = NULL", &TCieloCheckout::CapturarTransacao,
       kPedido, "Order Number Link não gerado para o pedido, Verifique."},
      {"UPDATE ORVEX_VEN.PEDIDO SET CARTAO_SITUACAO = 'C'", &TCieloCheckout::CancelarTransacao,
       kPedido, "A Transação já está cancelado no sistema Cielo, Verifique."},
  };
  for (const auto& c : casos) {
    Exec("UPDATE ORVEX_VEN.PEDIDO SET ID_ESPECIE_COBRANCA = 3, ID_LINK = 'lnk-1', "
         "ORDER_NUMBER_LINK = 'ord-9', CARTAO_SITUACAO = 'P'");
    if (!c.sql.empty()) Exec(c.sql);
    retorno = "untouched";
    EXPECT_EQ((cielo.*c.op)(c.pedido, retorno), c.esperado) << c.sql;
    EXPECT_EQ(retorno, "untouched");
  }
  // The invoice above the amount sent to the card.
  Exec("UPDATE ORVEX_VEN.PEDIDO SET CARTAO_SITUACAO = 'P'");
  Historico("A", 100);
  Titulo(1, 100.01);
  EXPECT_EQ(cielo.CancelarTransacao(kPedido, retorno),
            "O Valor Total da Nota Fiscal é maior que o Valor enviado para Pagamento Cartão de Crédito, Verifique.");
  EXPECT_TRUE(Requests().empty());
  EXPECT_EQ(Logs(), 0);
}

TEST_F(CieloTest, VoidPathsWithAndWithoutAmount) {
  struct Caso {
    std::vector<double> titulos;
    const char* alvo;
    double valor;
  } casos[] = {
      {{}, "/api/public/v2/orders/ord-9/void", 100.0},             // no invoice: the amount sent
      {{60, 40}, "/api/public/v2/orders/ord-9/void", 100.0},       // equal amounts
      {{80.5}, "/api/public/v2/orders/ord-9/void?amount=8050", 80.5},
  };
  int titulo = 0;
  for (const auto& c : casos) {
    Exec("DELETE FROM ORVEX_FIN.RELACIONAMENTO_TITULO_RECEBER");
    Exec("UPDATE ORVEX_VEN.PEDIDO SET CARTAO_SITUACAO = 'A'");
    Historico("A", 100);
    for (double v : c.titulos) Titulo(++titulo, v);
    const int64_t antes = UltimoHistorico();
    Answer(200, R"({"status":5,"reasonCode":0})");
    ASSERT_EQ(cielo.CancelarTransacao(kPedido, retorno), "OK") << c.alvo;
    auto reqs = Requests();
    EXPECT_EQ(reqs.back().method, "PUT");
    EXPECT_EQ(reqs.back().target, c.alvo);
    EXPECT_EQ(reqs.back().body, "{}");
    EXPECT_EQ(Pedido("CARTAO_SITUACAO").AsString(), "C");
    auto h = Novos(antes);
    ASSERT_EQ(h.size(), 1u);
    EXPECT_EQ(h[0].operacao, "C");
    EXPECT_EQ(h[0].status, 5);
    EXPECT_DOUBLE_EQ(h[0].valor.AsFloat(), c.valor);
  }
}

TEST_F(CieloTest, VoidRecordedOnlyForCancelledStatuses) {
  Historico("A", 100);
  for (int status : {4, 8}) {
    Exec("UPDATE ORVEX_VEN.PEDIDO SET CARTAO_SITUACAO = 'A'");
    Answer(200, "{\"status\":" + std::to_string(status) + "}");
    EXPECT_EQ(cielo.CancelarTransacao(kPedido, retorno), "OK");
    EXPECT_EQ(Pedido("CARTAO_SITUACAO").AsString(), "C");
  }
  struct Caso { const char* resposta; const char* esperado; } casos[] = {
      {R"({"status":2})", "Erro ao cancelar a transação: status 2 (pago) não confirma o cancelamento."},
      {R"({"status":"7"})", "Erro ao cancelar a transação: status 7 (autorizado) não confirma o cancelamento."},
      {R"({"status":1})", "Erro ao cancelar a transação: status 1 (pendente) não confirma o cancelamento."},
      {R"({"status":0})", "Erro ao cancelar a transação: status 0 (desconhecido) não confirma o cancelamento."},
      {R"({"status":9})", "Erro ao cancelar a transação: status 9 (desconhecido) não confirma o cancelamento."},
  };
  Exec("UPDATE ORVEX_VEN.PEDIDO SET CARTAO_SITUACAO = 'A'");
  const int64_t antes = UltimoHistorico();
  for (const auto& c : casos) {
    Answer(200, c.resposta);
    EXPECT_EQ(cielo.CancelarTransacao(kPedido, retorno), c.esperado);
    EXPECT_EQ(Pedido("CARTAO_SITUACAO").AsString(), "A");
  }
  EXPECT_TRUE(Novos(antes).empty());
}

TEST_F(CieloTest, CaptureStatuses) {
  Titulo(1, 90);
  struct Caso { const char* resposta; const char* resultado; const char* cartao; bool grava; } casos[] = {
      {R"({"status":2})", "OK", "A", true},
      {R"({"status":7})", "OK", "A", true},
      {R"({"status":5})", "Erro ao capturar a transação: Transação cancelada pelo logista", "P", false},
      {R"({"status":8})", "Erro ao capturar a transação: Transação cancelada pelo cliente", "P", false},
      {R"({"status":6})", "Erro ao capturar a transação: Transação em processamento", "P", false},
      {R"({"status":3})", "Erro ao capturar a transação: Transação não autorizada", "P", false},
      {R"({"status":4})", "Erro ao capturar a transação: Transação expirada", "P", false},
      {R"({"status":0})", "OK", "P", false},
      {R"({"status":9})", "OK", "P", false},
      {R"({"status":"x"})", "Retorno da API: \"status\" não é um número inteiro.", "P", false},
      {"not json", "Retorno da API não é um objeto JSON.", "P", false},
  };
  for (const auto& c : casos) {
    Exec("UPDATE ORVEX_VEN.PEDIDO SET CARTAO_SITUACAO = 'P'");
    Historico("A", 100);  // the newest row is the amount sent
    const int64_t antes = UltimoHistorico();
    Answer(200, c.resposta);
    EXPECT_EQ(cielo.CapturarTransacao(kPedido, retorno), c.resultado) << c.resposta;
    EXPECT_EQ(Requests().back().target, "/api/public/v2/orders/ord-9/capture?amount=9000");
    EXPECT_EQ(Pedido("CARTAO_SITUACAO").AsString(), c.cartao) << c.resposta;
    auto h = Novos(antes);
    ASSERT_EQ(h.size(), c.grava ? 1u : 0u) << c.resposta;
    if (c.grava) {
      EXPECT_EQ(h[0].operacao, "V");
      EXPECT_DOUBLE_EQ(h[0].valor.AsFloat(), 90.0);
    }
  }
}

std::string PagamentoLink(const std::string& status, const std::string& orderNumber = "ord-77") {
  return R"({"$id":"1","productId":"p","orders":[{"$id":"2","orderNumber":")" + orderNumber +
         R"(","payment":{"$id":"3","price":"150000","numberOfPayments":"1",)"
         R"("createdDate":"2026-12-15T13:00:00-03:00","status":")" + status + R"("}}]})";
}

TEST_F(CieloTest, PaymentThroughTheLinkSetsTheCardState) {
  struct Caso { std::string status, estado, operacao; int codigo; } casos[] = {
      {"PAID", "A/A", "P", 2},     {"authorized", "A/A", "P", 7}, {"Denied", "C/R", "C", 3},
      {"EXPIRED", "C/C", "C", 4},  {"CANCELED", "C/C", "C", 5},   {"CHARGEBACK", "C/C", "C", 8},
      {"PENDING", "E/P", "", 1},   {"Não Finalizado", "E/P", "", 0},
  };
  for (const auto& c : casos) {
    Exec("UPDATE ORVEX_VEN.PEDIDO SET SITUACAO = 'E', CARTAO_SITUACAO = 'P', ORDER_NUMBER_LINK = NULL");
    const int64_t antes = UltimoHistorico();
    Answer(200, PagamentoLink(c.status));
    ASSERT_EQ(cielo.ConsultarPagamentoIDLink(kPedido, retorno), "OK") << c.status;
    EXPECT_EQ(Requests().back().method, "GET");
    EXPECT_EQ(Requests().back().target, "/api/public/v1/products/lnk-1/payments");
    EXPECT_EQ(Estado(), c.estado) << c.status;
    auto h = Novos(antes);
    if (c.operacao.empty()) {
      EXPECT_TRUE(h.empty()) << c.status;
      EXPECT_TRUE(Pedido("ORDER_NUMBER_LINK").IsNull());
      continue;
    }
    ASSERT_EQ(h.size(), 1u) << c.status;
    EXPECT_EQ(h[0].operacao, c.operacao);
    EXPECT_EQ(h[0].status, c.codigo);
    EXPECT_DOUBLE_EQ(h[0].valor.AsFloat(), 1500.0);
    EXPECT_DOUBLE_EQ(h[0].evento.AsDateTime(), EncodeDate(2026, 12, 15) + EncodeTime(16, 0, 0, 0));
    EXPECT_DOUBLE_EQ(h[0].vigencia.AsDateTime(), now + 15);
    EXPECT_TRUE(h[0].link.IsNull());
    EXPECT_EQ(Pedido("ORDER_NUMBER_LINK").AsString(), "ord-77");
    EXPECT_DOUBLE_EQ(Pedido("DATA_ALTERACAO").AsDateTime(), now);
  }
  // Replication mode wraps the writes.
  auto calls = Calls();
  auto enable = std::find(calls.begin(), calls.end(), "ORVEX.PKG_RPL.ENABLE_REPLICATION_MODE()");
  ASSERT_NE(enable, calls.end());
  EXPECT_NE(std::find(enable, calls.end(), "ORVEX.PKG_RPL.DISABLE_REPLICATION_MODE()"), calls.end());
  // Order entry reads the service's order number from the answer.
  EXPECT_EQ(cielo.getCamposJsonString(retorno, "orderNumber"), "ord-77");
}

TEST_F(CieloTest, LapsedLinkPaymentCancelsTheCard) {
  // No link row in force: a 404 without content is the expired payment.
  Answer(404, "");
  ASSERT_EQ(cielo.ConsultarPagamentoIDLink(kPedido, retorno), "OK");
  EXPECT_EQ(retorno, RetornaJsonLinkExpirado(now).dump());
  EXPECT_EQ(Estado(), "C/C");
  EXPECT_EQ(Pedido("ORDER_NUMBER_LINK").AsString(), "ord-9");  // kept
  auto h = Novos();
  ASSERT_EQ(h.size(), 1u);
  EXPECT_EQ(h[0].operacao, "C");
  EXPECT_EQ(h[0].status, 4);
  EXPECT_DOUBLE_EQ(h[0].valor.AsFloat(), 0.0);
  EXPECT_EQ(cielo.getCamposJsonString(retorno, "orderNumber"), "");

  // A link row whose validity has passed is no authorization in force.
  Exec("UPDATE ORVEX_VEN.PEDIDO SET SITUACAO = 'E', CARTAO_SITUACAO = 'P'");
  Historico("A", 10, now - 1.0 / 24);
  ASSERT_EQ(cielo.ConsultarPagamentoIDLink(kPedido, retorno), "OK");
  EXPECT_EQ(Estado(), "C/C");

  // With an authorization in force the same answer is an error.
  Exec("UPDATE ORVEX_VEN.PEDIDO SET SITUACAO = 'E', CARTAO_SITUACAO = 'P'");
  Historico("A", 10, now + 1);
  EXPECT_EQ(cielo.ConsultarPagamentoIDLink(kPedido, retorno),
            R"({"errorCode":"404","status":"Erro","message":"Erro ao executar "})");
  EXPECT_EQ(Estado(), "E/P");
}

TEST_F(CieloTest, PaymentByOrderNumber) {
  const std::string pago =
      R"({"cart":{"items":[{"name":"x","unitPrice":98765}]},"payment":{"status":"Paid",)"
      R"("createdDate":"2026-12-14T10:00:00Z","finishedDate":"2026-12-14T11:30:00Z",)"
      R"("brand":"Visa","authorizationCode":"A1B2"}})";
  Answer(200, pago);
  ASSERT_EQ(cielo.ConsultarPagamentoCheckoutOrderNumber(kPedido, retorno), "OK");
  EXPECT_EQ(Requests().back().target, "/api/public/v2/orders/ord-9");
  EXPECT_EQ(Estado(), "E/A");  // SITUACAO untouched
  auto h = Novos();
  ASSERT_EQ(h.size(), 1u);
  EXPECT_EQ(h[0].operacao, "F");
  EXPECT_EQ(h[0].status, 2);
  EXPECT_DOUBLE_EQ(h[0].valor.AsFloat(), 987.65);
  EXPECT_DOUBLE_EQ(h[0].evento.AsDateTime(), EncodeDate(2026, 12, 14) + EncodeTime(10, 0, 0, 0));
  EXPECT_DOUBLE_EQ(h[0].vigencia.AsDateTime(), EncodeDate(2026, 12, 29) + EncodeTime(11, 30, 0, 0));
  EXPECT_EQ(h[0].bandeira.AsString(), "Visa");
  EXPECT_EQ(h[0].codigo.AsString(), "A1B2");

  // No unit price: 0; a NULL card state stays NULL.
  Exec("UPDATE ORVEX_VEN.PEDIDO SET CARTAO_SITUACAO = NULL");
  Answer(200, R"({"cart":{"items":[{"name":"x"}]},"payment":{"status":"DENIED",)"
              R"("createdDate":"2026-12-14T10:00:00Z","finishedDate":"2026-12-14T11:30:00Z"}})");
  int64_t antes = UltimoHistorico();
  ASSERT_EQ(cielo.ConsultarPagamentoCheckoutOrderNumber(kPedido, retorno), "OK");
  EXPECT_TRUE(Pedido("CARTAO_SITUACAO").IsNull());
  h = Novos(antes);
  ASSERT_EQ(h.size(), 1u);
  EXPECT_EQ(h[0].operacao, "C");
  EXPECT_DOUBLE_EQ(h[0].valor.AsFloat(), 0.0);
  EXPECT_TRUE(h[0].bandeira.IsNull());

  // A cart without items fails and records nothing.
  Answer(200, R"({"cart":{"items":[]},"payment":{"status":"PAID",)"
              R"("createdDate":"2026-12-14T10:00:00Z","finishedDate":"2026-12-14T11:30:00Z"}})");
  antes = UltimoHistorico();
  EXPECT_EQ(cielo.ConsultarPagamentoCheckoutOrderNumber(kPedido, retorno),
            "Retorno da API sem o campo \"unitPrice\".");
  EXPECT_TRUE(Novos(antes).empty());
}

TEST_F(CieloTest, ServiceErrorsLeaveTheOrderAsItWas) {
  Answer(500, R"({"message":"indisponivel"})");
  EXPECT_EQ(cielo.CriarLinkPagamento(kPedido, retorno),
            R"({"errorCode":"404","status":"Erro","message":"Erro ao executar {\"message\":\"indisponivel\"}"})");
  EXPECT_EQ(retorno, R"({"message":"indisponivel"})");
  Answer(200, R"({"id":"x"})");  // a pair missing
  EXPECT_EQ(cielo.CriarLinkPagamento(kPedido, retorno), "Retorno da API sem o campo \"shortUrl\".");
  Answer(200, R"({"id":"x","shortUrl":"u","price":"12.5"})");
  EXPECT_EQ(cielo.CriarLinkPagamento(kPedido, retorno),
            "Retorno da API: \"price\" não é um número inteiro.");
  EXPECT_EQ(Pedido("ID_LINK").AsString(), "lnk-1");
  EXPECT_EQ(Estado(), "E/P");
  EXPECT_EQ(UltimoHistorico(), 0);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM ORVEX_MAT.INTEGRACAO_LOG WHERE RESOLVE_INTEGRACAO = 1"), 1);
}

// An answer nested far beyond any real one is no document: refused as one
// that is not JSON, with the order untouched and the caller still standing.
TEST_F(CieloTest, DeeplyNestedAnswersAreNotDocuments) {
  const size_t n = 100000;
  const std::string lista = R"({"id":"x","shortUrl":"u","price":"1","x":)" + std::string(n, '[') +
                            std::string(n, ']') + "}";
  std::string objetos;
  for (size_t i = 0; i < n; ++i) objetos += R"({"id":)";
  objetos += "1" + std::string(n, '}');
  for (const std::string& corpo : {lista, objetos}) {
    Answer(200, corpo);
    EXPECT_EQ(cielo.CriarLinkPagamento(kPedido, retorno), "Retorno da API não é um objeto JSON.");
    Answer(200, corpo);
    EXPECT_EQ(cielo.ConsultarPagamentoIDLink(kPedido, retorno), "Retorno da API não é um objeto JSON.");
    EXPECT_EQ(cielo.getCamposJsonString(retorno, "orderNumber"), "");
  }
  EXPECT_EQ(Pedido("ID_LINK").AsString(), "lnk-1");
  EXPECT_EQ(Estado(), "E/P");
  EXPECT_EQ(UltimoHistorico(), 0);
}

// What order cancellation does: the payment of the link, its service order
// number, the void and the link deletion, each on a fresh client.
TEST_F(CieloTest, OrderCancellationSequence) {
  Exec("UPDATE ORVEX_VEN.PEDIDO SET ORDER_NUMBER_LINK = NULL");
  Historico("A", 1234.5, now + 2);
  {
    std::lock_guard lock(mutex);
    responder = [](const ServerRequest& r) {
      if (r.target == "/api/public/v1/products/lnk-1/payments")
        return ServerResponse{200, {}, PagamentoLink("PAID", "ord-55")};
      if (r.target == "/api/public/v2/orders/ord-55/void") return ServerResponse{200, {}, R"({"status":5})"};
      if (r.method == "DELETE" && r.target == "/api/public/v1/products/lnk-1") return ServerResponse{204, {}, ""};
      return ServerResponse{404, {}, "unexpected " + r.method + " " + r.target};
    };
  }
  std::string consulta;
  ASSERT_EQ(TCieloCheckout().ConsultarPagamentoIDLink(kPedido, consulta), "OK");
  EXPECT_EQ(TCieloCheckout().getCamposJsonString(consulta, "orderNumber"), "ord-55");
  std::string r1, r2;
  EXPECT_EQ(TCieloCheckout().CancelarTransacao(kPedido, r1), "OK");
  EXPECT_EQ(TCieloCheckout().ExcluirLinkPagamento(kPedido, r2), "OK");

  EXPECT_EQ(Estado(), "A/C");
  EXPECT_EQ(Pedido("ORDER_NUMBER_LINK").AsString(), "ord-55");
  EXPECT_TRUE(Pedido("ID_LINK").IsNull());
  auto h = Novos(1);
  ASSERT_EQ(h.size(), 3u);
  EXPECT_EQ(h[0].operacao + h[1].operacao + h[2].operacao, "PCC");
  EXPECT_DOUBLE_EQ(h[1].valor.AsFloat(), 1500.0);  // the amount the payment row sent
  EXPECT_EQ(Count("SELECT COUNT(*) FROM ORVEX_MAT.INTEGRACAO_LOG WHERE RESOLVE_INTEGRACAO = 0"), 3);
}

TEST_F(CieloTest, NothingEscapesWithoutTheDatabase) {
  library.reset();
  EXPECT_EQ(cielo.CancelarTransacao(kPedido, retorno), "Não foi possível conectar ao banco de dados.");
  EXPECT_TRUE(Requests().empty());
}

}  // namespace
}  // namespace orvex::integrations::testing
