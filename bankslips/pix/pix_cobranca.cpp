/*
 * Converts PIX charges between structs and the JSON exchanged with the PSP, for immediate charges
 * and for those with a due date. Requests are written by AsJSON, which leaves out optional parts
 * that are empty or zero. Answers are read by LoadFromJSON, which clears the object, parses the
 * text and fills the fields through tolerant readers: a missing key gives an empty or zero value
 * instead of an error. Because clearing comes first, an answer that fails to parse leaves the
 * object cleared.
 */
#include "bankslips/pix/pix_cobranca.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cstdio>

#include "bankslips/pix/brcode.h"
#include "platform/base/text.h"
#include "platform/net/json_answer.h"

namespace orvex::bankslips {

using nlohmann::json;

namespace {

// The position is the numeric value of TPkPIXStatusCobranca: both conversions cast between the
// two, so the enum and this list must keep the same order.
const char* const kStatus[] = {"", "ATIVA", "CONCLUIDA", "REMOVIDA_PELO_USUARIO_RECEBEDOR", "REMOVIDA_PELO_PSP"};

std::string Data(TDateTime d) {
  int a = 0, m = 0, dia = 0;
  DecodeDate(d, a, m, dia);
  char t[16];
  std::snprintf(t, sizeof t, "%04d-%02d-%02d", a, m, dia);
  return t;
}

// The fields are written as they stand and marked "Z", with no zone conversion here, so d must
// already be in UTC.
std::string DataHora(TDateTime d) {
  int a = 0, m = 0, dia = 0, h = 0, mi = 0, s = 0, ms = 0;
  DecodeDateTime(d, a, m, dia, h, mi, s, ms);
  char t[32];
  std::snprintf(t, sizeof t, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", a, m, dia, h, mi, s, ms);
  return t;
}

// A date "yyyy-mm-dd" (or the date of a date-time); 0 when not one.
TDateTime LerData(const std::string& s) {
  // Scanning stops after the day, so "2024-03-05T10:00:00Z" reads as 2024-03-05. TryEncodeDate
  // then refuses impossible dates such as 2024-02-30.
  int a = 0, m = 0, d = 0;
  TDateTime out = 0;
  if (std::sscanf(s.c_str(), "%4d-%2d-%2d", &a, &m, &d) != 3 || !TryEncodeDate(a, m, d, out)) return 0;
  return out;
}

// A missing or null key gives an empty text; a value that is not a string is returned as its JSON
// text, so the number 12 reads as "12".
std::string Texto(const json& j, const char* nome) {
  auto it = j.find(nome);
  if (it == j.end() || it->is_null()) return {};
  return it->is_string() ? it->get<std::string>() : it->dump();
}

// Accepts a JSON integer or a text holding one: 3600 and "3600" both give 3600. A missing key,
// another type or a text without leading digits gives 0.
int64_t Inteiro(const json& j, const char* nome) {
  auto it = j.find(nome);
  if (it == j.end()) return 0;
  if (it->is_number_integer()) return it->get<int64_t>();
  int64_t v = 0;
  if (it->is_string()) {
    const std::string s = Trim(it->get<std::string>());
    std::from_chars(s.data(), s.data() + s.size(), v);
  }
  return v;
}

// The API writes amounts as text ("10.50"); a number is read too.
Currency Valor(const json& j, const char* nome) {
  // A missing key, a null or an unreadable text gives a zero amount, which callers cannot tell
  // from a real zero.
  auto it = j.find(nome);
  if (it == j.end()) return {};
  if (it->is_number()) return ValorPix(it->get<double>());
  if (!it->is_string()) return {};
  const std::string s = Trim(it->get<std::string>());
  double v = 0;
  // from_chars reads "." whatever the process locale says.
  if (std::from_chars(s.data(), s.data() + s.size(), v).ec != std::errc()) return {};
  return ValorPix(v);
}

// Lets callers read nested fields without testing for the parent: a missing or non-object value
// yields a shared empty object. Otherwise the reference points into j, so j must outlive it.
const json& Objeto(const json& j, const char* nome) {
  static const json vazio = json::object();
  auto it = j.find(nome);
  return it != j.end() && it->is_object() ? *it : vazio;
}

json DevedorJSON(const TPkPIXDevedor& d) {
  json o = json::object();
  if (!d.cpf.empty()) o["cpf"] = d.cpf;
  if (!d.cnpj.empty()) o["cnpj"] = d.cnpj;
  if (!d.nome.empty()) o["nome"] = d.nome;
  return o;
}

TPkPIXDevedor LerDevedor(const json& j) {
  return {Texto(j, "cpf"), Texto(j, "cnpj"), Texto(j, "nome")};
}

// Adds the member unless it is an empty object, an empty array or null. This is how a group whose
// fields were all left out disappears from the request.
void PorSe(json& o, const char* nome, const json& valor) {
  if (!valor.empty()) o[nome] = valor;
}
// Texts need their own overload: a JSON string counts as non-empty even when it holds "", so the
// one above would write it.
void PorSe(json& o, const char* nome, const std::string& valor) {
  if (!valor.empty()) o[nome] = valor;
}

json ModalidadeJSON(const TPkPIXModalidadeValor& m) {
  json o = json::object();
  // Modality 0 means not set; the empty object returned then makes PorSe drop the whole group, its
  // amount included.
  if (m.modalidade != 0) {
    o["modalidade"] = m.modalidade;
    o["valorPerc"] = TextoValorPix(m.valorPerc);
  }
  return o;
}

TPkPIXModalidadeValor LerModalidade(const json& j) {
  return {static_cast<int>(Inteiro(j, "modalidade")), Valor(j, "valorPerc")};
}

json DescontoJSON(const TPkPIXDesconto& d) {
  json o = json::object();
  // With neither a modality nor dated discounts there is nothing to send, and the caller drops the
  // empty object.
  if (d.modalidade == 0 && d.descontoDataFixa.empty()) return o;
  o["modalidade"] = d.modalidade;
  // Dated discounts take precedence: when the list has entries, each carries its own valorPerc and
  // the single one is not written.
  if (!d.descontoDataFixa.empty()) {
    json lista = json::array();
    for (const auto& e : d.descontoDataFixa) lista.push_back({{"data", Data(e.data)}, {"valorPerc", TextoValorPix(e.valorPerc)}});
    o["descontoDataFixa"] = lista;
  } else {
    o["valorPerc"] = TextoValorPix(d.valorPerc);
  }
  return o;
}

// Reads both shapes a discount can have, the single amount and the dated list. List entries that
// are not objects are skipped.
TPkPIXDesconto LerDesconto(const json& j) {
  TPkPIXDesconto d;
  d.modalidade = static_cast<int>(Inteiro(j, "modalidade"));
  d.valorPerc = Valor(j, "valorPerc");
  if (auto it = j.find("descontoDataFixa"); it != j.end() && it->is_array())
    for (const auto& e : *it)
      if (e.is_object()) d.descontoDataFixa.push_back({LerData(Texto(e, "data")), Valor(e, "valorPerc")});
  return d;
}

// The value part of a due-date charge; `original` only when set (revisions).
json CobVValorJSON(const TPkPIXCobVValor& v, bool sempreOriginal) {
  json o = json::object();
  if (sempreOriginal || v.original.Raw() != 0) o["original"] = TextoValorPix(v.original);
  PorSe(o, "multa", ModalidadeJSON(v.multa));
  PorSe(o, "juros", ModalidadeJSON(v.juros));
  PorSe(o, "abatimento", ModalidadeJSON(v.abatimento));
  PorSe(o, "desconto", DescontoJSON(v.desconto));
  return o;
}

TPkPIXCobVValor LerCobVValor(const json& j) {
  TPkPIXCobVValor v;
  v.original = Valor(j, "original");
  v.multa = LerModalidade(Objeto(j, "multa"));
  v.juros = LerModalidade(Objeto(j, "juros"));
  v.abatimento = LerModalidade(Objeto(j, "abatimento"));
  v.desconto = LerDesconto(Objeto(j, "desconto"));
  return v;
}

// A tipoCob other than "cob" or "cobv", or none at all, gives tcoNenhuma. The comparison is
// case-sensitive.
TPkPIXLocCobranca LerLoc(const json& j) {
  TPkPIXLocCobranca l;
  l.id = Inteiro(j, "id");
  l.location = Texto(j, "location");
  const std::string tipo = Texto(j, "tipoCob");
  l.tipoCob = tipo == "cob" ? TPkPIXTipoCobranca::tcoCob
              : tipo == "cobv" ? TPkPIXTipoCobranca::tcoCobV
                               : TPkPIXTipoCobranca::tcoNenhuma;
  return l;
}

json Ler(const std::string& texto) {
  json j = net::ParseJsonAnswer<json>(texto);
  // Looking up a key in a list or plain value finds nothing, so without this check such an answer
  // would load as a charge with blank fields.
  if (!j.is_object()) throw EPkPixException("Resposta do PSP não é um objeto JSON");
  return j;
}

// Fills the part shared by the plain and the complete charge. Absent keys overwrite their fields
// with empty or zero values.
void LerCobGerada(const json& j, TPkPIXCobGerada& c) {
  const json& cal = Objeto(j, "calendario");
  c.calendario.criacao = DataHoraRFC3339(Texto(cal, "criacao"));
  c.calendario.expiracao = static_cast<int>(Inteiro(cal, "expiracao"));
  c.txid = Texto(j, "txid");
  c.revisao = static_cast<int>(Inteiro(j, "revisao"));
  c.loc = LerLoc(Objeto(j, "loc"));
  c.location = Texto(j, "location");
  c.status = StringToStatusCobranca(Texto(j, "status"));
  c.devedor = LerDevedor(Objeto(j, "devedor"));
  const json& valor = Objeto(j, "valor");
  c.valor.original = Valor(valor, "original");
  c.valor.modalidadeAlteracao = static_cast<int>(Inteiro(valor, "modalidadeAlteracao"));
  c.chave = Texto(j, "chave");
  c.solicitacaoPagador = Texto(j, "solicitacaoPagador");
  c.pixCopiaECola = Texto(j, "pixCopiaECola");
}

// Writes the shared part of a charge back in the shape LerCobGerada reads. expiracao, txid,
// revisao, status, valor and chave are written even when empty or zero; the rest appear when set.
json CobGeradaJSON(const TPkPIXCobGerada& c) {
  json o = json::object();
  json cal = json::object();
  if (c.calendario.criacao != 0) cal["criacao"] = DataHora(c.calendario.criacao);
  cal["expiracao"] = c.calendario.expiracao;
  o["calendario"] = cal;
  o["txid"] = c.txid;
  o["revisao"] = c.revisao;
  // Either an id or a URL is enough to write the location. Any type but tcoCobV is written as
  // "cob".
  if (c.loc.id != 0 || !c.loc.location.empty())
    o["loc"] = {{"id", c.loc.id}, {"location", c.loc.location}, {"tipoCob", c.loc.tipoCob == TPkPIXTipoCobranca::tcoCobV ? "cobv" : "cob"}};
  PorSe(o, "location", c.location);
  o["status"] = StatusCobrancaToString(c.status);
  PorSe(o, "devedor", DevedorJSON(c.devedor));
  json valor = {{"original", TextoValorPix(c.valor.original)}};
  if (c.valor.modalidadeAlteracao != 0) valor["modalidadeAlteracao"] = c.valor.modalidadeAlteracao;
  o["valor"] = valor;
  o["chave"] = c.chave;
  PorSe(o, "solicitacaoPagador", c.solicitacaoPagador);
  PorSe(o, "pixCopiaECola", c.pixCopiaECola);
  return o;
}

}  // namespace

Currency ValorPix(double valor) { return Currency::FromDouble(valor); }

std::string StatusCobrancaToString(TPkPIXStatusCobranca s) { return kStatus[static_cast<int>(s)]; }

// The search starts at 1 because entry 0 is the empty text of no status. An unknown text gives
// stcNENHUM, not an exception.
TPkPIXStatusCobranca StringToStatusCobranca(const std::string& s) {
  for (int i = 1; i < 5; ++i)
    if (SameText(s, kStatus[i])) return static_cast<TPkPIXStatusCobranca>(i);
  return TPkPIXStatusCobranca::stcNENHUM;
}

// An expiration of 0 leaves calendario out altogether, since its object stays empty; 3600 gives
// {"expiracao":3600}. The amount and the key are written whatever they hold.
std::string TPkPIXCobSolicitada::AsJSON() const {
  json o = json::object();
  json cal = json::object();
  if (calendario.expiracao != 0) cal["expiracao"] = calendario.expiracao;
  PorSe(o, "calendario", cal);
  PorSe(o, "devedor", DevedorJSON(devedor));
  json v = {{"original", TextoValorPix(valor.original)}};
  if (valor.modalidadeAlteracao != 0) v["modalidadeAlteracao"] = valor.modalidadeAlteracao;
  o["valor"] = v;
  o["chave"] = chave;
  PorSe(o, "solicitacaoPagador", solicitacaoPagador);
  return o.dump();
}

void TPkPIXCobGerada::LoadFromJSON(const std::string& texto) {
  Clear();
  LerCobGerada(Ler(texto), *this);
}

std::string TPkPIXCobGerada::AsJSON() const { return CobGeradaJSON(*this).dump(); }

// Parses once and uses the same tree for the shared fields and for the payments. Payments are
// appended to pix, so the list has to be empty before the loop.
void TPkPIXCobCompleta::LoadFromJSON(const std::string& texto) {
  Clear();
  const json j = Ler(texto);
  LerCobGerada(j, *this);
  if (auto it = j.find("pix"); it != j.end() && it->is_array())
    for (const auto& p : *it)
      if (p.is_object())
        pix.push_back({Texto(p, "endToEndId"), Texto(p, "txid"), Texto(p, "infoPagador"), Valor(p, "valor"),
                       DataHoraRFC3339(Texto(p, "horario"))});
}

// Adds the received payments to the shared part; with none, the "pix" member is absent rather than
// an empty list.
std::string TPkPIXCobCompleta::AsJSON() const {
  json o = CobGeradaJSON(*this);
  if (!pix.empty()) {
    json lista = json::array();
    for (const auto& p : pix) {
      json e = {{"endToEndId", p.endToEndId}, {"txid", p.txid}, {"valor", TextoValorPix(p.valor)},
                {"horario", DataHora(p.horario)}};
      if (!p.infoPagador.empty()) e["infoPagador"] = p.infoPagador;
      lista.push_back(e);
    }
    o["pix"] = lista;
  }
  return o.dump();
}

// The due date, the days of validity after it and the original amount are written even when zero,
// unlike in a revision.
std::string TPkPIXCobVSolicitada::AsJSON() const {
  json o = json::object();
  o["calendario"] = {{"dataDeVencimento", Data(calendario.dataDeVencimento)},
                     {"validadeAposVencimento", calendario.validadeAposVencimento}};
  PorSe(o, "devedor", DevedorJSON(devedor));
  o["valor"] = CobVValorJSON(valor, true);
  o["chave"] = chave;
  PorSe(o, "solicitacaoPagador", solicitacaoPagador);
  return o.dump();
}

// Sends just the fields that were set: a zero date, number or amount, an empty text or stcNENHUM
// means the field is left out. If no part of valor is set, CobVValorJSON returns an empty object
// and PorSe drops it.
std::string TPkPIXCobVRevisada::AsJSON() const {
  json o = json::object();
  json cal = json::object();
  if (calendario.dataDeVencimento != 0) cal["dataDeVencimento"] = Data(calendario.dataDeVencimento);
  if (calendario.validadeAposVencimento != 0) cal["validadeAposVencimento"] = calendario.validadeAposVencimento;
  PorSe(o, "calendario", cal);
  PorSe(o, "devedor", DevedorJSON(devedor));
  PorSe(o, "valor", CobVValorJSON(valor, false));
  PorSe(o, "chave", chave);
  PorSe(o, "solicitacaoPagador", solicitacaoPagador);
  if (status != TPkPIXStatusCobranca::stcNENHUM) o["status"] = StatusCobrancaToString(status);
  return o.dump();
}

void TPkPIXCobVGerada::LoadFromJSON(const std::string& texto) {
  Clear();
  const json j = Ler(texto);
  const json& cal = Objeto(j, "calendario");
  // Creation is a date-time and goes through the RFC 3339 reader, while the due date is a plain
  // date read by LerData, which gives 0 when it is absent or invalid.
  calendario.criacao = DataHoraRFC3339(Texto(cal, "criacao"));
  calendario.dataDeVencimento = LerData(Texto(cal, "dataDeVencimento"));
  calendario.validadeAposVencimento = static_cast<int>(Inteiro(cal, "validadeAposVencimento"));
  txid = Texto(j, "txid");
  revisao = static_cast<int>(Inteiro(j, "revisao"));
  loc = LerLoc(Objeto(j, "loc"));
  status = StringToStatusCobranca(Texto(j, "status"));
  devedor = LerDevedor(Objeto(j, "devedor"));
  valor = LerCobVValor(Objeto(j, "valor"));
  chave = Texto(j, "chave");
  solicitacaoPagador = Texto(j, "solicitacaoPagador");
  pixCopiaECola = Texto(j, "pixCopiaECola");
}

}  // namespace orvex::bankslips
