/*
 * Pins the exact text and codes that the checkout helpers produce. The document builders are
 * compared as dumped strings, so key order and quoting count as much as the values. The mapping
 * functions run through tables that probe each edge and the fallback, and a failure prints the
 * input that caused it. The date reader and the field search get malformed input too: the first
 * must throw, the second must answer with an empty string. The tests share no state and can run in
 * any order.
 */
#include "integrations/checkout/json_checkout.h"

#include <gtest/gtest.h>

#include "platform/base/exception.h"

namespace orvex::integrations {
namespace {

TEST(CheckoutDocumentos, ErroKeepsCode404AndPairOrder) {
  EXPECT_EQ(RetornaJsonErro("Erro ao executar boom").dump(),
            R"({"errorCode":"404","status":"Erro","message":"Erro ao executar boom"})");
}

TEST(CheckoutDocumentos, LinkExpiradoLabelsLocalClockAsUtc) {
  // No zone shift is applied: 9:05:04 plus 32 ms comes out as 09:05:04.032Z, with every field
  // padded by zeros. The same instant fills all three createdDate fields.
  const TDateTime agora = EncodeDate(2026, 3, 7) + EncodeTime(9, 5, 4, 32);
  const std::string d = "2026-03-07T09:05:04.032Z";
  EXPECT_EQ(RetornaJsonLinkExpirado(agora).dump(),
            R"({"$id":"1","productId":"","createdDate":")" + d +
                R"(","orders":[{"$id":"2","orderNumber":"","createdDate":")" + d +
                R"(","payment":{"$id":"3","price":"0","numberOfPayments":"1","createdDate":")" + d +
                R"(","status":"EXPIRED"}}]})");
}

TEST(CheckoutDocumentos, HeadAndOperacao) {
  // The id is passed as the text "42" but must come out as a bare JSON number, while the document
  // number keeps its quotes.
  EXPECT_EQ(RetornaHeadJson("123", "insert", "42").dump(),
            R"({"documento":"123","operacao":"insert","id_integracao":42})");
  EXPECT_EQ(RetornaOperacao("D"), "delete");
  // A whole word counts by its initial, so "Inclui" is an insert. Letters without a mapping, and
  // the empty string, fall back to update.
  EXPECT_EQ(RetornaOperacao("Inclui"), "insert");
  EXPECT_EQ(RetornaOperacao("G"), "update");
  EXPECT_EQ(RetornaOperacao(""), "update");
}

TEST(CheckoutDocumentos, MetodoByFirstLetter) {
  // Matching is case-sensitive, so "i" misses the insert row and lands on the PATCH fallback
  // together with the empty string. "G" means GET here, although RetornaOperacao turns it into
  // update.
  struct Caso { const char* op; const char* metodo; const char* palavra; } casos[] = {
      {"I", "POST", "INCLUSÃO"},  {"U", "PUT", "ALTERAÇÃO"}, {"G", "GET", "CONSULTA"},
      {"Delete", "DELETE", "EXCLUSÃO"}, {"i", "PATCH", "PATCH"}, {"", "PATCH", "PATCH"},
  };
  for (const auto& c : casos) {
    MetodoHttp m = RetornaMetodo(c.op);
    EXPECT_STREQ(m.metodo, c.metodo) << c.op;
    EXPECT_STREQ(m.palavraLog, c.palavra) << c.op;
  }
}

TEST(CheckoutDocumentos, SituacaoLogBoundaries) {
  const char* ok = "Integração Concluida";
  const char* cli = "Integração Pendente (Cliente)";
  const char* srv = "Integração Pendente (Servidor)";
  const char* rec = "Conexão Recusada (Servidor não está online)";
  const char* unk = "ERRO DESCONHECIDO";
  // Each range is probed at both ends: 200 to 299 is done, 300 to 414 is pending at the client,
  // 500 to 511 pending at the server. 415 to 499 falls between the ranges and counts as unknown.
  // In this table resolve is 0 just for the 2xx rows.
  struct Caso { int64_t status; const char* sit; int resolve; } casos[] = {
      {0, unk, 1},    {199, unk, 1}, {200, ok, 0},  {299, ok, 0},   {300, cli, 1},
      {404, cli, 1},  {414, cli, 1}, {415, unk, 1}, {499, unk, 1},  {500, srv, 1},
      {511, srv, 1},  {512, unk, 1}, {10061, rec, 1},
  };
  for (const auto& c : casos) {
    SituacaoLog s = RetornaSituacaoLog(c.status);
    EXPECT_STREQ(s.situacao, c.sit) << c.status;
    EXPECT_EQ(s.resolveIntegracao, c.resolve) << c.status;
  }
  EXPECT_STREQ(RetornaSituacaoLog(200).ultimaMensagem, "Integração OK");
  EXPECT_STREQ(RetornaSituacaoLog(415).ultimaMensagem, "Integração com pendências");
  EXPECT_STREQ(RetornaSituacaoLog(10061).ultimaMensagem, "Não Houve Integração");
}

TEST(CheckoutStatus, TextsMapToCodes) {
  // Portuguese and English words share a code from 1 to 8, and 0 means no match. The text is not
  // trimmed, so " PAID" gives 0, unlike the names in the field search below.
  struct Caso { const char* texto; int codigo; } casos[] = {
      {"PENDENTE", 1}, {"pending", 1}, {"paid", 2}, {"Pago", 2}, {"NEGADO", 3},
      {"Denied", 3}, {"EXPIRED", 4}, {"expirado", 4}, {"CANCELADO", 5}, {"canceled", 5},
      {"Anulado", 5}, {"VOIDED", 5}, {"NÃO FINALIZADO", 6}, {"Not Finished", 6},
      {"authorized", 7}, {"AUTORIZADO", 7}, {"chargeback", 8},
      // Only a to z change case: a lower-case "ã" never matches.
      {"Não Finalizado", 0}, {" PAID", 0}, {"", 0}, {"REFUNDED", 0},
  };
  for (const auto& c : casos) EXPECT_EQ(RetornaStatusPagamento(c.texto), c.codigo) << c.texto;
}

TEST(CheckoutDatas, Iso8601ReadAsUtc) {
  const TDateTime base = EncodeDate(2026, 12, 15);
  auto at = [&](int h, int n, int s, int ms) { return base + EncodeTime(h, n, s, ms); };
  EXPECT_DOUBLE_EQ(LeDataIso8601("2026-12-15T10:20:30"), at(10, 20, 30, 0));
  // The digits after the point are a decimal fraction of a second, so ".5" is 500 ms and not 5.
  EXPECT_DOUBLE_EQ(LeDataIso8601("2026-12-15T10:20:30.5Z"), at(10, 20, 30, 500));
  // The offset is subtracted to reach UTC: 10:20:30 at -03:00 is 13:20:30.
  EXPECT_DOUBLE_EQ(LeDataIso8601("2026-12-15T10:20:30.123-03:00"), at(13, 20, 30, 123));
  // An offset without a colon is read too. 01:00 minus two hours falls on the day before, hence
  // base - 1, as a TDateTime counts in days.
  EXPECT_DOUBLE_EQ(LeDataIso8601("2026-12-15T01:00:00+0200"), base - 1 + EncodeTime(23, 0, 0, 0));
  EXPECT_DOUBLE_EQ(LeDataIso8601("2026-12-15"), base);
  // Out-of-range fields are refused rather than carried over, and so are trailing characters and
  // an hour without minutes.
  for (const char* ruim : {"", "15/12/2026", "2026-13-01T00:00:00", "2026-12-15T25:00:00",
                           "2026-12-15T10:20:30X", "2026-12-15T10"})
    EXPECT_THROW(LeDataIso8601(ruim), EConvertError) << ruim;
}

TEST(CheckoutGetCampos, Cases) {
  // orderNumber sits in the first array element and price one object further down, so finding them
  // takes a descent through both arrays and objects.
  const std::string pagamento =
      R"({"$id":"1","productId":"9","orders":[{"$id":"2","orderNumber":"ab12",)"
      R"("payment":{"status":"PAID","price":1500}}]})";
  struct Caso { std::string json, nome, esperado; } casos[] = {
      {pagamento, "orderNumber", "ab12"},
      {pagamento, "ORDERNUMBER", "ab12"},
      {pagamento, "price", "1500"},        // a number's digits
      {pagamento, "status", "PAID"},
      {pagamento, "nothing", ""},
      {RetornaJsonLinkExpirado(EncodeDate(2026, 1, 2)).dump(), "orderNumber", ""},
      {"not json", "orderNumber", ""},
      {"[1,2]", "a", ""},                  // top value not an object
      // Names are trimmed before comparing.
      {R"({" id ":"7"})", "id", "7"},
      // An empty match lets the enclosing object go on with its next pair...
      {R"({"a":{"id":""},"id":"x"})", "id", "x"},
      // ...but at the top level it ends the search.
      {R"({"id":"","b":{"id":"y"}})", "id", ""},
      // A match ends the search of its own object.
      {R"({"a":{"id":"1","id2":"2"},"id":"3"})", "id", "1"},
      // Only the first element of an array is searched.
      {R"({"l":[{"x":"1"},{"id":"2"}],"id":"3"})", "id", "3"},
      // An empty array or a non-object first element before the match fails.
      {R"({"l":[],"id":"3"})", "id", ""},
      {R"({"l":[1],"id":"3"})", "id", ""},
      {R"({"id":"3","l":[]})", "id", "3"},
      // Characters outside ASCII are dropped before parsing.
      {"{\"nome\":\"Jo\xC3\xA3o\"}", "nome", "Joo"},
  };
  for (const auto& c : casos)
    EXPECT_EQ(getCamposJsonString(c.json, c.nome), c.esperado) << c.json << " / " << c.nome;
}

// A document nested far deeper than any answer is refused outright: the
// search never walks or prints it, whatever the name sought.
TEST(CheckoutGetCampos, DeepNestingIsNoDocument) {
  // Large enough that a search recursing once per level would risk running out of stack.
  const size_t n = 200000;
  const std::string fundo = R"({"orderNumber":"ab12","x":)" + std::string(n, '[') + std::string(n, ']') + "}";
  const std::string objetos = [&] {
    std::string s;
    for (size_t i = 0; i < n; ++i) s += R"({"a":)";
    s += R"({"id":"7"})";
    return s + std::string(n, '}');
  }();
  // orderNumber stands at the top level, ahead of the deep array, so an empty answer shows that
  // the whole document was refused and not just its deep branch.
  EXPECT_EQ(getCamposJsonString(fundo, "orderNumber"), "");
  EXPECT_EQ(getCamposJsonString(fundo, "x"), "");
  EXPECT_EQ(getCamposJsonString(objetos, "id"), "");
  // Nesting as deep as real answers go is read.
  std::string raso = R"({"id":"7"})";
  // Thirty wrappers around the inner object make 31 nested objects.
  for (int i = 0; i < 30; ++i) raso = R"({"a":)" + raso + "}";
  EXPECT_EQ(getCamposJsonString(raso, "id"), "7");
}

}  // namespace
}  // namespace orvex::integrations
