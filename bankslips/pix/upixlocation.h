#pragma once
// Module UPixLocation: the records in which a slip hands its PIX settings
// over, and the routines that create, reuse, remove and read charges and
// locations at the PSP and build the QR texts. Every routine makes the client
// and provider it needs and frees them before it returns, also when it
// fails; nothing persists between calls. Only Itaú (341) is served.
#include <string>

#include "bankslips/pix/pix_cobranca.h"
#include "bankslips/pix/pkpixcd.h"
#include "platform/base/datetime.h"

namespace orvex::bankslips {

struct TConfiguracaoPix {
  std::string ChavePIX;
  std::string RecebedorNome, RecebedorCEP, RecebedorCidade, RecebedorUF;
  int Ambiente = 0;  // 0 test, 1 production, 2 pre-production
  int TimeOut = 0;   // milliseconds; 0 leaves the HTTP client's own
  double CodigoBanco = 0;
  std::string ClientID, ClientSecret;
  std::string ArqChavePrivada, ArqCertificado;
};

struct TCobranca {
  std::string CompradorDocumento, CompradorNome;
  TDateTime Vencimento = 0;
  int DiasPagarAposVenc = 0;
  double ValorOriginal = 0;
  int MultaModaliade = 0;
  double MultaValorPerc = 0;
  int JurosModaliade = 0;
  double JurosValorPerc = 0;
  int DescontoModaliade = 0;
  double DescontoValorPerc = 0;
  int TempoExpiracao = 0;
  bool AlterarValor = false;
  std::string QR_TXID, QR_IDLOCATION, QR_LOCATION;
};

struct TDadosQrCode {
  std::string idLocation, Location, QrCode, IdTX;
};

struct TDadosPagamento {
  std::string endToEndId;
  double Valor = 0;
  TDateTime DataHora = 0;
  TPkPIXStatusCobranca Status = TPkPIXStatusCobranca::stcNENHUM;
  std::string Retorno;  // the charge in JSON
};

// Set the receiver, and for bank 341 link the PSP with its key and
// credentials; the environment and time-out in every case. True: a PSP is
// linked.
bool ConfigurarPSPPix(TConfiguracaoPix config, TPkPixCD& pixCD, TPkPSPItau& psp);
bool ConfigurarPSPLocation(TConfiguracaoPix config, TPixCDLoc& pixCD, TPixCDPSPItau& psp);

bool RemoverCobrancaPix(TConfiguracaoPix config, TCobranca cobranca);
bool ConsultarCobrancaImediataPix(TConfiguracaoPix config, TCobranca cobranca, TDadosPagamento& pagamento,
                                  TPkPIXCobCompleta& cobCompleta);
TDadosQrCode ConsultarLocationPix(TConfiguracaoPix config, TCobranca cobranca);
TDadosQrCode CriarCobrancaVencimentoPix(TConfiguracaoPix config, TCobranca cobranca);
TDadosQrCode CriarCobrancaImediataPix(TConfiguracaoPix config, TCobranca cobranca);
TDadosQrCode CriarLocationPix(TConfiguracaoPix config, TCobranca cobranca);
void MontarQrCodeCobrancaAtiva(TConfiguracaoPix config, TCobranca cobranca, TDadosQrCode& dados, TPkPixCD& pixCD);
TDadosQrCode MontarQrCodeLocation(TConfiguracaoPix config, TCobranca cobranca);

}  // namespace orvex::bankslips
