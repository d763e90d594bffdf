#pragma once
// PIX data a slip carries: its charge settings and the QR data of its
// current charge or location, plus the objects a charge query hands back.
#include <memory>
#include <string>

#include "platform/base/datetime.h"

namespace orvex::bankslips {

// Kind codes as the PIX API numbers them.
enum class TPkPIXValoresModalidade { pvmNenhum, pvmValorFixo, pvmPercentual };
enum class TPkPIXJurosModalidade {
  pjmNenhum, pjmValorDiasCorridos, pjmPercentualDiaDiasCorridos, pjmPercentualMesDiasCorridos,
  pjmPercentualAnoDiasCorridos, pjmValorDiasUteis, pjmPercentualDiaDiasUteis,
  pjmPercentualMesDiasUteis, pjmPercentualAnoDiasUteis
};
enum class TPkPIXDescontoModalidade {
  pdmNenhum, pdmValorFixo, pdmPercentual, pdmValorDiaCorrido, pdmValorDiaUtil,
  pdmPercentualDiaCorrido, pdmPercentualDiaUtil
};
enum class TPkPIXStatusCobranca {
  stcNENHUM, stcATIVA, stcCONCLUIDA, stcREMOVIDA_PELO_USUARIO_RECEBEDOR, stcREMOVIDA_PELO_PSP
};

class TEmissaoQrCode {
public:
  int Gerar = 0;  // 1: the slip carries a PIX charge
  std::string ChavePIX;
  std::string RecebedorNome, RecebedorCEP, RecebedorCidade, RecebedorUF;
  int Ambiente = 0;  // 0 sandbox, 1 production, 2 pre-production
  int TimeOut = 0;   // milliseconds; 0 keeps the HTTP client's own
  double CodigoBanco = 0;
  std::string ClientID, ClientSecret;
  std::string ArqChavePrivada, ArqCertificado;
  std::string CompradorDocumento, CompradorNome;
  TDateTime Vencimento = 0;
  int DiasPagarAposVenc = 0;
  double ValorOriginal = 0;
  double ValorAbatimento = 0;
  int MultaModaliade = 0;
  double MultaValorPerc = 0;
  int JurosModaliade = 0;
  double JurosValorPerc = 0;
  int DescontoModaliade = 0;
  double DescontoValorPerc = 0;
  int TempoExpiracao = 0;
  bool AlterarValor = false;
  std::string TXID, idLocation, Location;

  // Back to a new object's values, the texts keeping their memory.
  void Reiniciar() {
    Gerar = 0;
    ChavePIX.clear();
    RecebedorNome.clear();
    RecebedorCEP.clear();
    RecebedorCidade.clear();
    RecebedorUF.clear();
    Ambiente = 0;
    TimeOut = 0;
    CodigoBanco = 0;
    ClientID.clear();
    ClientSecret.clear();
    ArqChavePrivada.clear();
    ArqCertificado.clear();
    CompradorDocumento.clear();
    CompradorNome.clear();
    Vencimento = 0;
    DiasPagarAposVenc = 0;
    ValorOriginal = 0;
    ValorAbatimento = 0;
    MultaModaliade = 0;
    MultaValorPerc = 0;
    JurosModaliade = 0;
    JurosValorPerc = 0;
    DescontoModaliade = 0;
    DescontoValorPerc = 0;
    TempoExpiracao = 0;
    AlterarValor = false;
    TXID.clear();
    idLocation.clear();
    Location.clear();
    qrCode_.clear();
  }

private:
  std::string qrCode_;  // kept with no property; nothing reads it
};

class TQrCodePIX {
public:
  std::string idLocation, Location, QrCode, IdTX;

  void Reiniciar() {
    idLocation.clear();
    Location.clear();
    QrCode.clear();
    IdTX.clear();
  }
};

class TPagamentoPix {
public:
  std::string endToEndId;
  double Valor = 0;
  TDateTime DataHora = 0;
  TPkPIXStatusCobranca Status = TPkPIXStatusCobranca::stcNENHUM;
  std::string Retorno;  // the charge as the PSP returned it (JSON, 8-bit)
};

}  // namespace orvex::bankslips
