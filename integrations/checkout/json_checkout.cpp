/*
 * Builds the small JSON documents of the checkout integration, maps operation letters, HTTP
 * statuses and payment texts to fixed results, and reads dates and fields out of the service's
 * answers. The functions keep no changing state between calls, so they can be called in any order.
 * The mappings end in a default instead of failing, and the field search turns any failure into an
 * empty text. The date reader is the strict one: it throws on text it cannot consume to the end.
 */
#include "integrations/checkout/json_checkout.h"

#include <cctype>
#include <stdexcept>

#include "platform/base/exception.h"
#include "platform/base/format.h"
#include "platform/base/text.h"
#include "platform/net/json_answer.h"

namespace orvex::integrations {

Json RetornaJsonErro(const std::string& mensagem) {
  Json j = Json::object();
  j["errorCode"] = "404";
  j["status"] = "Erro";
  j["message"] = mensagem;
  return j;
}

Json RetornaJsonLinkExpirado(TDateTime agora) {
  // The local clock labelled as UTC, no offset applied: what the service's
  // consumers of this document have always received.
  const std::string data = FormatDateTime("yyyy-mm-dd\"T\"hh:nn:ss.zzz\"Z\"", agora);
  // Built from the inside out, because each assignment copies: payment must be complete before it
  // goes into order, and order before root. The "$id" values number the objects from the root
  // inward.
  Json payment = Json::object();
  payment["$id"] = "3";
  payment["price"] = "0";
  payment["numberOfPayments"] = "1";
  payment["createdDate"] = data;
  payment["status"] = "EXPIRED";
  Json order = Json::object();
  order["$id"] = "2";
  order["orderNumber"] = "";
  order["createdDate"] = data;
  order["payment"] = payment;
  Json root = Json::object();
  root["$id"] = "1";
  root["productId"] = "";
  root["createdDate"] = data;
  root["orders"] = Json::array({order});
  return root;
}

Json RetornaHeadJson(const std::string& documento, const std::string& operacao,
                     const std::string& idIntegracao) {
  Json j = Json::object();
  j["documento"] = documento;
  j["operacao"] = operacao;
  // With exceptions turned off, unparsable text gives a discarded value, which is not a number. So
  // " 42 " yields 42, while "", "abc" and a quoted "42" all yield null.
  Json numero = Json::parse(Trim(idIntegracao), nullptr, false);
  j["id_integracao"] = numero.is_number() ? numero : Json(nullptr);
  return j;
}

std::string RetornaOperacao(const std::string& operacao) {
  // Only the first letter counts and case matters: "DELETE" gives "delete", but "d" and an empty
  // text give "update".
  const char c = operacao.empty() ? '\0' : operacao[0];
  if (c == 'D') return "delete";
  if (c == 'I') return "insert";
  return "update";
}

// The returned pointers refer to string literals, so they stay valid without an owner. Lower-case
// letters and an empty text fall to PATCH.
MetodoHttp RetornaMetodo(const std::string& operacao) {
  switch (operacao.empty() ? '\0' : operacao[0]) {
    case 'I': return {"POST", "INCLUSÃO"};
    case 'U': return {"PUT", "ALTERAÇÃO"};
    case 'G': return {"GET", "CONSULTA"};
    case 'D': return {"DELETE", "EXCLUSÃO"};
    default: return {"PATCH", "PATCH"};
  }
}

// The ranges leave gaps on purpose of the last return: 415 to 499, 512 and above, and anything
// below 200 except none of the listed cases, end as unknown. Only 2xx sets resolveIntegracao to 0.
SituacaoLog RetornaSituacaoLog(int64_t status) {
  if (status >= 200 && status <= 299) return {"Integração Concluida", "Integração OK", 0};
  if (status >= 300 && status <= 414)
    return {"Integração Pendente (Cliente)", "Integração com pendências", 1};
  if (status >= 500 && status <= 511)
    return {"Integração Pendente (Servidor)", "Integração com pendências", 1};
  if (status == 10061)
    return {"Conexão Recusada (Servidor não está online)", "Não Houve Integração", 1};
  return {"ERRO DESCONHECIDO", "Integração com pendências", 1};
}

namespace {

std::string UpperAscii(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

}  // namespace

int RetornaStatusPagamento(const std::string& status) {
  static const struct {
    const char* texto;
    int codigo;
  } tabela[] = {
      {"PENDENTE", 1}, {"PENDING", 1},   {"PAGO", 2},           {"PAID", 2},
      {"NEGADO", 3},   {"DENIED", 3},    {"EXPIRADO", 4},       {"EXPIRED", 4},
      {"CANCELADO", 5}, {"CANCELED", 5}, {"ANULADO", 5},        {"VOIDED", 5},
      {"NÃO FINALIZADO", 6}, {"NOT FINISHED", 6}, {"AUTORIZADO", 7}, {"AUTHORIZED", 7},
      {"CHARGEBACK", 8},
  };
  // Only a to z are raised, so "paid" matches "PAID", while the bytes of accented letters are
  // compared exactly as they came. Unlisted text gives 0.
  const std::string u = UpperAscii(status);
  for (const auto& t : tabela)
    if (u == t.texto) return t.codigo;
  return 0;
}

namespace {

// Reads `count` digits at `pos`; false when they are not all digits.
bool Digitos(const std::string& s, size_t& pos, size_t count, int& out) {
  // On failure neither pos nor out is touched; both change only once the whole group has been
  // read.
  if (pos + count > s.size()) return false;
  int v = 0;
  for (size_t i = 0; i < count; ++i) {
    const char c = s[pos + i];
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  pos += count;
  out = v;
  return true;
}

}  // namespace

TDateTime LeDataIso8601(const std::string& entrada) {
  const std::string s = Trim(entrada);
  auto falha = [&]() -> EConvertError {
    return EConvertError("'" + s + "' não é uma data ISO 8601 válida");
  };
  size_t p = 0;
  int ano = 0, mes = 0, dia = 0, hora = 0, minuto = 0, segundo = 0, ms = 0;
  // The bounds test must come before each s[p++], since || stops at the first failure and so keeps
  // the index inside the text.
  if (!Digitos(s, p, 4, ano) || p >= s.size() || s[p++] != '-' || !Digitos(s, p, 2, mes) ||
      p >= s.size() || s[p++] != '-' || !Digitos(s, p, 2, dia))
    throw falha();
  TDateTime data = 0;
  if (!TryEncodeDate(ano, mes, dia, data)) throw falha();
  if (p < s.size() && (s[p] == 'T' || s[p] == 't' || s[p] == ' ')) {
    ++p;
    if (!Digitos(s, p, 2, hora) || p >= s.size() || s[p++] != ':' || !Digitos(s, p, 2, minuto))
      throw falha();
    if (p < s.size() && s[p] == ':') {
      ++p;
      if (!Digitos(s, p, 2, segundo)) throw falha();
      if (p < s.size() && (s[p] == '.' || s[p] == ',')) {
        ++p;
        int casas = 0, fracao = 0;
        while (p < s.size() && std::isdigit(static_cast<unsigned char>(s[p]))) {
          // Digits past the third are consumed but not used, and short fractions are scaled below:
          // ".5" becomes 500 ms and ".123456" becomes 123 ms.
          if (casas < 3) fracao = fracao * 10 + (s[p] - '0');
          ++casas;
          ++p;
        }
        if (casas == 0) throw falha();
        for (int i = casas; i < 3; ++i) fracao *= 10;
        ms = fracao;
      }
    }
    if (hora > 23 || minuto > 59 || segundo > 59) throw falha();
  }
  TDateTime valor = data + (hora * 3600000.0 + minuto * 60000.0 + segundo * 1000.0 + ms) / MSecsPerDay;
  if (p < s.size()) {
    const char z = s[p];
    if (z == 'Z' || z == 'z') {
      ++p;
    } else if (z == '+' || z == '-') {
      ++p;
      int oh = 0, om = 0;
      if (!Digitos(s, p, 2, oh)) throw falha();
      if (p < s.size() && s[p] == ':') ++p;
      if (p < s.size() && !Digitos(s, p, 2, om)) throw falha();
      if (oh > 23 || om > 59) throw falha();
      // The offset as a fraction of a day: "-03:00" is 180 / 1440 = 0.125, which is added, so
      // 10:20 becomes 13:20 UTC. "-03" and "-0300" are read the same way.
      const double offset = (oh * 60.0 + om) / 1440.0;
      // Local time = UTC + offset, so UTC = local - offset.
      valor += z == '+' ? -offset : offset;
    }
    if (p != s.size()) throw falha();
  }
  return valor;
}

namespace {

struct FalhaBusca {};

// Strings come back without quotes; numbers and booleans come back as their JSON text, such as
// 12.5 or true.
std::string TextoDoValor(const Json& v) {
  if (v.is_string()) return v.get<std::string>();
  if (v.is_null()) return "";
  return v.dump();
}

// A non-empty result ends the whole search; an empty match lets the
// enclosing object go on.
std::string Busca(const Json& objeto, const std::string& nome) {
  for (auto it = objeto.begin(); it != objeto.end(); ++it) {
    const Json& v = it.value();
    if (v.is_object()) {
      std::string r = Busca(v, nome);
      if (!r.empty()) return r;
    } else if (v.is_array()) {
      // The exception abandons the search at every level, and getCamposJsonString answers "". A
      // match that precedes such an array has already been returned.
      if (v.empty() || !v.front().is_object()) throw FalhaBusca{};
      std::string r = Busca(v.front(), nome);
      if (!r.empty()) return r;
    } else if (SameText(Trim(it.key()), nome)) {
      // Only scalar pairs are compared by name; a matching key that holds an object or array is
      // just descended into.
      return TextoDoValor(v);
    }
  }
  return "";
}

}  // namespace

std::string getCamposJsonString(const std::string& json, const std::string& value) {
  try {
    // Seven-bit text: bytes outside ASCII are dropped.
    std::string ascii;
    ascii.reserve(json.size());
    for (char c : json)
      if (static_cast<unsigned char>(c) < 0x80) ascii.push_back(c);
    Json doc = net::ParseJsonAnswer<Json>(ascii);
    if (doc.is_discarded() || !doc.is_object()) return "";
    return Busca(doc, value);
  } catch (...) {
    // Any failure answers an empty text, as the callers expect.
    return "";
  }
}

}  // namespace orvex::integrations
