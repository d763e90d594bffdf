/*
 * Builds the text of static and dynamic PIX codes. Each public builder prepares its account
 * template and transaction id, then Montar writes the fields in order and closes with the
 * checksum. Templates are fields nested in a field, so their inner ids and lengths count towards
 * the outer 99.
 */
#include "bankslips/pix/brcode.h"

#include <cstdio>

#include "bankslips/pix/pix_tipos.h"
#include "platform/base/text.h"

namespace orvex::bankslips {

namespace {

// The length is counted in bytes and has two digits, hence the limit of 99. Campo("53", "986")
// gives "5303986".
std::string Campo(const char* id, const std::string& valor) {
  if (valor.size() > 99)
    throw EPkPixException(std::string("Campo ") + id + " do BR Code excede 99 caracteres");
  char tamanho[3];
  std::snprintf(tamanho, sizeof tamanho, "%02zu", valor.size());
  return id + std::string(tamanho) + valor;
}

std::string Montar(const TPkBRCodeDados& d, bool dinamico, const std::string& contaPix, const std::string& txid) {
  if (d.valor.Raw() < 0) throw EPkPixException("Valor do BR Code negativo");
  char mcc[8];
  std::snprintf(mcc, sizeof mcc, "%04d", d.mcc);
  std::string s = Campo("00", "01");
  if (dinamico) s += Campo("01", "12");
  s += Campo("26", contaPix);
  s += Campo("52", mcc);
  s += Campo("53", "986");
  if (d.valor.Raw() != 0) s += Campo("54", TextoValorPix(d.valor));
  s += Campo("58", "BR");
  s += Campo("59", d.nome);
  s += Campo("60", d.cidade);
  if (!d.cep.empty()) s += Campo("61", d.cep);
  s += Campo("62", Campo("05", txid));
  // The checksum covers its own id and length, so "6304" must be in the text before it is
  // computed.
  s += "6304";
  char crc[8];
  std::snprintf(crc, sizeof crc, "%04X", CRC16CCITT(s));
  return s + crc;
}

}  // namespace

std::string TextoValorPix(Currency v) {
  // Raw() counts ten-thousandths; adding half a cent before the division rounds away from zero.
  // 12.345 is 123450, then 123500 / 100 = 1235, written "12.35".
  const int64_t centavos = (v.Raw() + (v.Raw() >= 0 ? 50 : -50)) / 100;
  const int64_t absoluto = centavos < 0 ? -centavos : centavos;
  char texto[32];
  std::snprintf(texto, sizeof texto, "%s%lld.%02lld", centavos < 0 ? "-" : "", static_cast<long long>(absoluto / 100),
                static_cast<long long>(absoluto % 100));
  return texto;
}

// Each byte enters at the top of the register and is shifted out bit by bit. The usual check text
// "123456789" gives 29B1.
uint16_t CRC16CCITT(std::string_view data) {
  uint16_t crc = 0xFFFF;
  for (unsigned char c : data) {
    crc ^= static_cast<uint16_t>(c << 8);
    for (int i = 0; i < 8; ++i) crc = (crc & 0x8000) ? static_cast<uint16_t>((crc << 1) ^ 0x1021) : static_cast<uint16_t>(crc << 1);
  }
  return crc;
}

std::string BRCodeEstatico(const TPkBRCodeDados& dados, const std::string& chave, const std::string& infoAdicional) {
  const std::string txid = Trim(dados.txid);
  if (Length(txid) > 25)
    throw EPkPixException("Identificador da transação (TxId) com mais de 25 caracteres não cabe no QR Code estático: " + txid);
  std::string conta = Campo("00", "br.gov.bcb.pix") + Campo("01", Trim(chave));
  const std::string info = TextoBRCode(infoAdicional, 99);
  if (!info.empty()) conta += Campo("02", info);
  return Montar(dados, false, conta, txid.empty() ? "***" : txid);
}

std::string BRCodeDinamico(const TPkBRCodeDados& dados, const std::string& location) {
  std::string url = Trim(location);
  for (const char* esquema : {"https://", "http://"})
    if (StartsText(esquema, url)) url = url.substr(std::string(esquema).size());
  return Montar(dados, true, Campo("00", "br.gov.bcb.pix") + Campo("25", url), "***");
}

}  // namespace orvex::bankslips
