#pragma once
// The charge objects of the PIX API, immediate ("cob") and due-date ("cobv"),
// with the Central Bank's field names: the requests we send, the revision of
// a due-date charge, and the charges the PSP answers. Amounts are fixed point
// with four decimals and go out as the API writes them, "0.00".
#include <cstdint>
#include <string>
#include <vector>

#include "bankslips/pix/pix_dados.h"
#include "bankslips/pix/pix_tipos.h"
#include "platform/base/currency.h"
#include "platform/base/datetime.h"

namespace orvex::bankslips {

// A real of the slip's settings as the PIX objects hold it: times 10,000,
// to the nearest integer, ties to even.
Currency ValorPix(double valor);

// The API's status names ("ATIVA", "CONCLUIDA", ...); "" for stcNENHUM.
std::string StatusCobrancaToString(TPkPIXStatusCobranca s);
TPkPIXStatusCobranca StringToStatusCobranca(const std::string& s);

struct TPkPIXDevedor {
  std::string cpf, cnpj, nome;
  void Clear() { *this = {}; }
  bool IsEmpty() const { return cpf.empty() && cnpj.empty() && nome.empty(); }
};

struct TPkPIXCalendario {
  TDateTime criacao = 0;  // of a charge the PSP answers
  int expiracao = 0;      // seconds (immediate charge)
  void Clear() { *this = {}; }
};

struct TPkPIXCalendarioCobV {
  TDateTime criacao = 0;
  TDateTime dataDeVencimento = 0;  // a date, written "yyyy-mm-dd"
  int validadeAposVencimento = 0;  // days
  void Clear() { *this = {}; }
};

// Fine and interest: kind and value or percentage.
struct TPkPIXModalidadeValor {
  int modalidade = 0;
  Currency valorPerc;
  void Clear() { *this = {}; }
};

struct TPkPIXDescontoDataFixa {
  TDateTime data = 0;
  Currency valorPerc;
};

struct TPkPIXDesconto {
  int modalidade = 0;  // TPkPIXDescontoModalidade
  Currency valorPerc;
  std::vector<TPkPIXDescontoDataFixa> descontoDataFixa;  // kinds 1 and 2
  void Clear() { *this = {}; }
};

struct TPkPIXCobValor {
  Currency original;
  int modalidadeAlteracao = 0;  // 1: the payer may change the amount
  void Clear() { *this = {}; }
};

struct TPkPIXCobVValor {
  Currency original;
  TPkPIXModalidadeValor multa, juros, abatimento;
  TPkPIXDesconto desconto;
  void Clear() { *this = {}; }
};

// A location as a charge carries it.
struct TPkPIXLocCobranca {
  int64_t id = 0;
  std::string location;
  TPkPIXTipoCobranca tipoCob = TPkPIXTipoCobranca::tcoNenhuma;
  void Clear() { *this = {}; }
};

// A payment received for a charge.
struct TPkPIXPix {
  std::string endToEndId, txid, infoPagador;
  Currency valor;
  TDateTime horario = 0;
};

// Request of an immediate charge (PUT /cob/{txid}).
struct TPkPIXCobSolicitada {
  TPkPIXCalendario calendario;
  TPkPIXDevedor devedor;
  TPkPIXCobValor valor;
  std::string chave, solicitacaoPagador;
  void Clear() { *this = {}; }
  std::string AsJSON() const;
};

// An immediate charge as the PSP answers its creation.
struct TPkPIXCobGerada {
  TPkPIXCalendario calendario;
  std::string txid;
  int revisao = 0;
  TPkPIXLocCobranca loc;
  std::string location;
  TPkPIXStatusCobranca status = TPkPIXStatusCobranca::stcNENHUM;
  TPkPIXDevedor devedor;
  TPkPIXCobValor valor;
  std::string chave, solicitacaoPagador, pixCopiaECola;
  void Clear() { *this = {}; }
  // Raises what is no JSON object.
  void LoadFromJSON(const std::string& json);
  std::string AsJSON() const;
};

// An immediate charge as the PSP answers a query: with its payments.
struct TPkPIXCobCompleta : TPkPIXCobGerada {
  std::vector<TPkPIXPix> pix;
  void Clear() { *this = {}; }
  void LoadFromJSON(const std::string& json);
  std::string AsJSON() const;
};

// Request of a due-date charge (PUT /cobv/{txid}).
struct TPkPIXCobVSolicitada {
  TPkPIXCalendarioCobV calendario;
  TPkPIXDevedor devedor;
  TPkPIXCobVValor valor;
  std::string chave, solicitacaoPagador;
  void Clear() { *this = {}; }
  std::string AsJSON() const;
};

// Revision of a due-date charge (PATCH /cobv/{txid}): only what is set goes
// out, so a revision with just a status carries nothing else.
struct TPkPIXCobVRevisada : TPkPIXCobVSolicitada {
  TPkPIXStatusCobranca status = TPkPIXStatusCobranca::stcNENHUM;
  void Clear() { *this = {}; }
  std::string AsJSON() const;
};

// A due-date charge as the PSP answers it.
struct TPkPIXCobVGerada {
  TPkPIXCalendarioCobV calendario;
  std::string txid;
  int revisao = 0;
  TPkPIXLocCobranca loc;
  TPkPIXStatusCobranca status = TPkPIXStatusCobranca::stcNENHUM;
  TPkPIXDevedor devedor;
  TPkPIXCobVValor valor;
  std::string chave, solicitacaoPagador, pixCopiaECola;
  void Clear() { *this = {}; }
  void LoadFromJSON(const std::string& json);
};

// What an immediate-charge query of a slip answers; its caller owns it, and
// it holds copies, so it outlives the slip.
class TConsultaImediata {
public:
  TQrCodePIX QrCodePIX;
  TPkPIXCobCompleta CobCompleta;
  TPagamentoPix DadosPagamento;
  std::string ConsultaJson, RetornoJson;
};

}  // namespace orvex::bankslips
