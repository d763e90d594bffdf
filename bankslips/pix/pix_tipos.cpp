/*
 * Turns PIX text into typed values and back: it classifies keys, reads timestamps, puts the
 * receiver's data into the form BR Codes carry and maps the API's problem and location JSON. Both
 * LoadFromJSON methods clear the object, parse through LerJson, and take fields by way of Texto,
 * so absent or null texts come out empty. The receiver's setters check or convert what they are
 * given before storing it.
 */
#include "bankslips/pix/pix_tipos.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>

#include "platform/base/format.h"
#include "platform/base/text.h"
#include "platform/net/json_answer.h"

namespace orvex::bankslips {

namespace {

// Empty text is refused explicitly, because all_of alone would accept it.
bool SoDigitos(const std::string& s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c); });
}

// Modulo-11 check digits of a CPF (weights 10.. / 11..) or a CNPJ (weights
// 2..9 from the right).
bool DigitosConferem(const std::string& d, bool cnpj) {
  // A CPF of eleven equal digits satisfies both sums (for 11111111111 they are 54 and 65, each
  // giving digit 1), so it has to be refused before the arithmetic. The caller has already ensured
  // digits only and a length of 11 or 14.
  if (std::all_of(d.begin(), d.end(), [&](char c) { return c == d[0]; })) return false;
  const size_t n = d.size() - 2;
  // The second pass takes in the first check digit, which the first pass has just confirmed.
  for (size_t k = 0; k < 2; ++k) {
    int soma = 0;
    for (size_t i = 0; i < n + k; ++i) {
      const int digito = d[i] - '0';
      // For a CPF the first pass weighs 10 down to 2 and the second 11 down to 2. For a CNPJ the
      // weight grows from the right and wraps after 9: in the first pass i = 11 gives 2, i = 4
      // gives 9 and i = 3 gives 2 again.
      const int peso = cnpj ? 2 + static_cast<int>((n + k - 1 - i) % 8) : static_cast<int>(n + k + 1 - i);
      soma += digito * peso;
    }
    int resto = soma % 11;
    // Remainders 0 and 1 would give 11 and 10, which are no single digits, so they become 0; a
    // remainder of 3 gives 8.
    int dv = resto < 2 ? 0 : 11 - resto;
    if (d[n + k] - '0' != dv) return false;
  }
  return true;
}

bool Email(const std::string& s) {
  const size_t at = s.find('@');
  if (at == std::string::npos || at == 0 || s.find('@', at + 1) != std::string::npos || s.size() > 77) return false;
  const std::string dominio = s.substr(at + 1);
  const size_t ponto = dominio.find('.');
  // With nothing after the "@" the search for a dot fails first, so back() is not reached on an
  // empty string.
  if (ponto == std::string::npos || ponto == 0 || dominio.back() == '.') return false;
  return std::none_of(s.begin(), s.end(), [](unsigned char c) { return c <= ' ' || c > 126; });
}

// Hyphens must stand at 8, 13, 18 and 23 and hex digits of either case everywhere else; the UUID's
// version digits are not checked.
bool Aleatoria(const std::string& s) {
  if (s.size() != 36) return false;
  for (size_t i = 0; i < s.size(); ++i) {
    const bool hifen = i == 8 || i == 13 || i == 18 || i == 23;
    if (hifen ? s[i] != '-' : !std::isxdigit(static_cast<unsigned char>(s[i]))) return false;
  }
  return true;
}

// A text that is not JSON, or nests too deep, raises as the parser would.
nlohmann::json LerJson(const std::string& texto) {
  nlohmann::json j = net::ParseJsonAnswer<nlohmann::json>(texto);
  if (j.is_discarded()) throw EPkPixException("Resposta do PSP não é um documento JSON");
  return j;
}

// A value that is not a string comes back as its JSON text, so the number 12 reads as "12".
std::string Texto(const nlohmann::json& j, const char* nome) {
  auto it = j.find(nome);
  if (it == j.end() || it->is_null()) return {};
  return it->is_string() ? it->get<std::string>() : it->dump();
}

TPkPIXTipoCobranca TipoCobranca(const std::string& s) {
  if (s == "cob") return TPkPIXTipoCobranca::tcoCob;
  if (s == "cobv") return TPkPIXTipoCobranca::tcoCobV;
  return TPkPIXTipoCobranca::tcoNenhuma;
}

}  // namespace

TDateTime DataHoraRFC3339(const std::string& s) {
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, se = 0, ms = 0;
  if (std::sscanf(s.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d", &y, &mo, &d, &h, &mi, &se) != 6) return 0;
  // The date and time to the second fill indexes 0 to 18, so a fraction counts only if its dot is
  // at 19.
  size_t ponto = s.find('.', 19);
  if (ponto == 19) {
    std::string frac;
    // Further digits are cut, not rounded, and short fractions are padded: ".5" is 500 ms and
    // ".0139" is 13 ms.
    for (size_t i = 20; i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])) && frac.size() < 3; ++i)
      frac += s[i];
    while (frac.size() < 3) frac += '0';
    ms = std::stoi(frac);
  }
  TDateTime data = 0;
  if (!TryEncodeDate(y, mo, d, data) || h > 23 || mi > 59 || se > 59) return 0;
  return data + EncodeTime(h, mi, se, ms);
}

// The kinds exclude one another, so the order of the tests does not change the result. Eleven
// digits without "+55" are a CPF or nothing, even if meant as a phone number.
TPkPIXTipoChave DetectarTipoChave(const std::string& chave) {
  const std::string c = Trim(chave);
  if (c.size() == 11 && SoDigitos(c) && DigitosConferem(c, false)) return TPkPIXTipoChave::tchCPF;
  if (c.size() == 14 && SoDigitos(c) && DigitosConferem(c, true)) return TPkPIXTipoChave::tchCNPJ;
  if (c.rfind("+55", 0) == 0 && (c.size() == 13 || c.size() == 14) && SoDigitos(c.substr(3)))
    return TPkPIXTipoChave::tchCelular;
  if (Email(c)) return TPkPIXTipoChave::tchEmail;
  if (Aleatoria(c)) return TPkPIXTipoChave::tchAleatoria;
  return TPkPIXTipoChave::tchNenhuma;
}

bool UFValida(const std::string& uf) {
  static const char* const ufs[] = {"AC", "AL", "AP", "AM", "BA", "CE", "DF", "ES", "GO", "MA", "MT", "MS", "MG", "PA",
                                    "PB", "PR", "PE", "PI", "RJ", "RN", "RS", "RO", "RR", "SC", "SP", "SE", "TO"};
  return std::any_of(std::begin(ufs), std::end(ufs), [&](const char* u) { return uf == u; });
}

// Characters are replaced one for one after the cut, so the result does not grow past the width.
std::string TextoBRCode(const std::string& texto, size_t largura) {
  std::vector<char32_t> cps = Utf8Decode(Copy(Trim(texto), 1, static_cast<int64_t>(largura)));
  for (char32_t& c : cps) {
    c = SemAcento(c);
    if (c < 32 || c > 126) c = U' ';
  }
  return Utf8Encode(cps);
}

void TPkPixRecebedor::SetNome(const std::string& v) {
  if (v != nome_) nome_ = TextoBRCode(v, 25);
}

// "São José do Rio Preto" is stored as "Sao Jose do Rio", its first 15 characters without accents.
void TPkPixRecebedor::SetCidade(const std::string& v) {
  if (v != cidade_) cidade_ = TextoBRCode(v, 15);
}

void TPkPixRecebedor::SetUF(const std::string& v) {
  if (v == uf_) return;
  const std::string uf = Trim(v);
  // UFValida refuses empty text, so a blank value is let through here to clear the field. The
  // exception comes before the assignment and leaves the former state in place.
  if (!uf.empty() && !UFValida(uf)) throw EPkPixException("UF inválida: " + uf);
  uf_ = uf;
}

// Only the digits are kept, "12345-678" becoming "12345678"; their number is not checked.
void TPkPixRecebedor::SetCEP(const std::string& v) {
  if (v == cep_) return;
  std::string digitos;
  for (unsigned char c : v)
    if (std::isdigit(c)) digitos += static_cast<char>(c);
  cep_ = digitos;
}

void TPkPixRecebedor::SetCodCategoriaComerciante(int v) {
  if (v == mcc_) return;
  // Zero stands for no category and skips the range check.
  if (v != 0 && (v < 100 || v > 9999)) throw EPkPixException("MCC fora da Faixa, 0100-9999");
  mcc_ = v;
}

void TPkPixRecebedor::Assign(const TPkPixRecebedor& outro) { *this = outro; }

void TPkPixRecebedor::Clear() { *this = {}; }

bool TPkPIXProblema::IsEmpty() const {
  return type.empty() && title.empty() && detail.empty() && correlationId.empty() && status == 0 && violacoes.empty();
}

void TPkPIXProblema::LoadFromJSON(const std::string& json) {
  // Clearing before the parse means a text that raises leaves an empty object, not the previous
  // answer's data.
  Clear();
  const nlohmann::json j = LerJson(json);
  // Valid JSON of another kind, such as an array, raises nothing and leaves the object empty.
  if (!j.is_object()) return;
  type = Texto(j, "type");
  title = Texto(j, "title");
  detail = Texto(j, "detail");
  correlationId = Texto(j, "correlationId");
  // Only an integer is taken; a status written as text leaves 0.
  if (auto it = j.find("status"); it != j.end() && it->is_number_integer()) status = it->get<int>();
  if (auto it = j.find("violacoes"); it != j.end() && it->is_array())
    for (const auto& v : *it)
      if (v.is_object()) violacoes.push_back({Texto(v, "razao"), Texto(v, "propriedade"), Texto(v, "valor")});
}

std::string TPkPIXLocation::AsJSON() const {
  nlohmann::json j = nlohmann::json::object();
  if (tipoCob == TPkPIXTipoCobranca::tcoCob) j["tipoCob"] = "cob";
  if (tipoCob == TPkPIXTipoCobranca::tcoCobV) j["tipoCob"] = "cobv";
  return j.dump();
}

void TPkPIXLocationCompleta::LoadFromJSON(const std::string& json) {
  Clear();
  const nlohmann::json j = LerJson(json);
  if (!j.is_object()) return;
  // The id is accepted as a number or as text; text that is no number gives 0.
  if (auto it = j.find("id"); it != j.end()) {
    if (it->is_number_integer()) id = it->get<int64_t>();
    else if (it->is_string()) id = StrToIntDef(it->get<std::string>(), 0);
  }
  location = Texto(j, "location");
  txid = Texto(j, "txid");
  tipoCob = TipoCobranca(Texto(j, "tipoCob"));
  criacao = DataHoraRFC3339(Texto(j, "criacao"));
}

}  // namespace orvex::bankslips
