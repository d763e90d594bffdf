#pragma once
// JSON documents of the REST integration module and the checkout client,
// and the small readers of the checkout service's answers. Pairs keep the
// order they are written in (the service and the logs see them that way).
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/base/datetime.h"

namespace orvex::integrations {

using Json = nlohmann::ordered_json;

// {"errorCode":"404","status":"Erro","message":<mensagem>}; the code is
// "404" whatever the failure.
Json RetornaJsonErro(const std::string& mensagem);

// Stands for the payment query's answer of a lapsed link. `agora` is the
// local clock, written with a "Z" as the original client did.
Json RetornaJsonLinkExpirado(TDateTime agora);

// {"documento":..,"operacao":..,"id_integracao":<number>}.
Json RetornaHeadJson(const std::string& documento, const std::string& operacao,
                     const std::string& idIntegracao);

// "delete" for "D", "insert" for "I", "update" for anything else.
std::string RetornaOperacao(const std::string& operacao);

// HTTP method and log word by the first letter of an operation text.
struct MetodoHttp {
  const char* metodo;
  const char* palavraLog;
};
MetodoHttp RetornaMetodo(const std::string& operacao);

// Outcome written to the log and to the resource row, by HTTP status.
struct SituacaoLog {
  const char* situacao;
  const char* ultimaMensagem;
  int resolveIntegracao;
};
SituacaoLog RetornaSituacaoLog(int64_t status);

// Payment status code (0 to 8) of the service's status text.
int RetornaStatusPagamento(const std::string& status);

// ISO 8601 date and time read as UTC: an offset in the text is applied, a
// text without one is taken as it stands. Raises EConvertError.
TDateTime LeDataIso8601(const std::string& texto);

// Text value of the first pair named `value` (case of ASCII letters
// ignored), searched depth first; of an array only its first element.
// Empty on any failure.
std::string getCamposJsonString(const std::string& json, const std::string& value);

}  // namespace orvex::integrations
