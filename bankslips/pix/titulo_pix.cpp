// The slip's PIX operations: they copy the slip's settings into the records
// of the PIX routines and keep the ids that come back; every call to the
// PSP happens in the routines.
#include "bankslips/core/titulo.h"
#include "bankslips/pix/upixlocation.h"
#include "platform/base/format.h"
#include "platform/base/text.h"

namespace orvex::bankslips {

namespace {

TConfiguracaoPix Configuracao(const TEmissaoQrCode& e) {
  TConfiguracaoPix c;
  c.ChavePIX = e.ChavePIX;
  c.RecebedorNome = e.RecebedorNome;
  c.RecebedorCEP = e.RecebedorCEP;
  c.RecebedorCidade = e.RecebedorCidade;
  c.RecebedorUF = e.RecebedorUF;
  c.Ambiente = e.Ambiente;
  c.TimeOut = e.TimeOut;
  c.CodigoBanco = e.CodigoBanco;
  c.ClientID = e.ClientID;
  c.ClientSecret = e.ClientSecret;
  c.ArqChavePrivada = e.ArqChavePrivada;
  c.ArqCertificado = e.ArqCertificado;
  return c;
}

TCobranca Cobranca(const TEmissaoQrCode& e) {
  TCobranca c;
  c.CompradorDocumento = e.CompradorDocumento;
  c.CompradorNome = e.CompradorNome;
  c.Vencimento = e.Vencimento;
  c.DiasPagarAposVenc = e.DiasPagarAposVenc;
  c.ValorOriginal = e.ValorOriginal;
  c.MultaModaliade = e.MultaModaliade;
  c.MultaValorPerc = e.MultaValorPerc;
  c.JurosModaliade = e.JurosModaliade;
  c.JurosValorPerc = e.JurosValorPerc;
  c.DescontoModaliade = e.DescontoModaliade;
  c.DescontoValorPerc = e.DescontoValorPerc;
  c.TempoExpiracao = e.TempoExpiracao;
  c.AlterarValor = e.AlterarValor;
  c.QR_TXID = e.TXID;
  c.QR_IDLOCATION = e.idLocation;
  c.QR_LOCATION = e.Location;
  return c;
}

void Copiar(const TDadosQrCode& d, TQrCodePIX& qr) {
  qr.QrCode = d.QrCode;
  qr.idLocation = d.idLocation;
  qr.Location = d.Location;
  qr.IdTX = d.IdTX;
}

// A slip without PIX (Gerar other than 1): the creating operations answer
// empty texts and call nothing.
bool Desligado(const TEmissaoQrCode& e, TQrCodePIX& qr) {
  if (e.Gerar == 1) return false;
  qr = {};
  return true;
}

// The stored location id as a number (the current format settings); what is
// no number raises, and the two queries catch it.
bool LocationInformada(const TEmissaoQrCode& e) { return StrToFloat(e.idLocation) > 0; }

}  // namespace

TQrCodePIX& TblTitulo::GerarCobrancaPix() {
  if (Desligado(EmissaoQrCode, QRCodePix)) return QRCodePix;
  const TConfiguracaoPix config = Configuracao(EmissaoQrCode);
  TCobranca cobranca = Cobranca(EmissaoQrCode);
  cobranca.TempoExpiracao = 0;
  cobranca.AlterarValor = false;
  cobranca.QR_IDLOCATION.clear();
  cobranca.QR_LOCATION.clear();
  if (!EmissaoQrCode.TXID.empty()) {
    // The old charge is marked removed when the PSP lets it; a new one is
    // made either way.
    try {
      RemoverCobrancaPix(config, cobranca);
    } catch (const std::exception&) {
    }
  }
  EmissaoQrCode.TXID.clear();
  Copiar(CriarCobrancaVencimentoPix(config, cobranca), QRCodePix);
  return QRCodePix;
}

TQrCodePIX& TblTitulo::GerarCobrancaImediataPix() {
  if (Desligado(EmissaoQrCode, QRCodePix)) return QRCodePix;
  const TConfiguracaoPix config = Configuracao(EmissaoQrCode);
  const TCobranca cobranca = Cobranca(EmissaoQrCode);
  QRCodePix.QrCode.clear();
  EmissaoQrCode.TXID.clear();
  Copiar(CriarCobrancaImediataPix(config, cobranca), QRCodePix);
  return QRCodePix;
}

TQrCodePIX& TblTitulo::GerarLocationPix() {
  if (Desligado(EmissaoQrCode, QRCodePix)) return QRCodePix;
  const TConfiguracaoPix config = Configuracao(EmissaoQrCode);
  const TCobranca cobranca = Cobranca(EmissaoQrCode);
  QRCodePix.IdTX = EmissaoQrCode.TXID;
  if (!Trim(EmissaoQrCode.idLocation).empty()) {
    const TDadosQrCode d = MontarQrCodeLocation(config, cobranca);
    QRCodePix.QrCode = d.QrCode;
    QRCodePix.idLocation = d.idLocation;
    QRCodePix.Location = d.Location;
    if (!Trim(d.IdTX).empty()) QRCodePix.IdTX = d.IdTX;
  } else {
    EmissaoQrCode.TXID.clear();
    Copiar(CriarLocationPix(config, cobranca), QRCodePix);
  }
  return QRCodePix;
}

TQrCodePIX& TblTitulo::ConsultarLocation() {
  if (EmissaoQrCode.Gerar != 1) return QRCodePix;
  try {
    const TConfiguracaoPix config = Configuracao(EmissaoQrCode);
    const TCobranca cobranca = Cobranca(EmissaoQrCode);
    QRCodePix.QrCode.clear();
    if (LocationInformada(EmissaoQrCode)) {
      EmissaoQrCode.TXID.clear();
      Copiar(ConsultarLocationPix(config, cobranca), QRCodePix);
    }
  } catch (const std::exception&) {
    // A query answers what it has filled so far.
  }
  return QRCodePix;
}

std::unique_ptr<TConsultaImediata> TblTitulo::ConsultarCobrancaImediataTXId() {
  auto resultado = std::make_unique<TConsultaImediata>();
  if (EmissaoQrCode.Gerar != 1) return resultado;
  try {
    const TConfiguracaoPix config = Configuracao(EmissaoQrCode);
    TCobranca cobranca = Cobranca(EmissaoQrCode);
    QRCodePix.QrCode.clear();
    std::string txidLocation;
    if (LocationInformada(EmissaoQrCode)) {
      EmissaoQrCode.TXID.clear();
      const TDadosQrCode d = ConsultarLocationPix(config, cobranca);
      Copiar(d, QRCodePix);
      txidLocation = d.IdTX;
    }
    resultado->QrCodePIX = QRCodePix;
    resultado->ConsultaJson = txidLocation;
    if (!QRCodePix.IdTX.empty()) {
      cobranca.QR_TXID = QRCodePix.IdTX;
      EmissaoQrCode.TXID = QRCodePix.IdTX;
      TDadosPagamento pagamento;
      ConsultarCobrancaImediataPix(config, cobranca, pagamento, resultado->CobCompleta);
      resultado->RetornoJson = resultado->CobCompleta.AsJSON();
      TPagamentoPix& p = resultado->DadosPagamento;
      p.endToEndId = pagamento.endToEndId;
      p.Valor = pagamento.Valor;
      p.DataHora = pagamento.DataHora;
      p.Status = pagamento.Status;
      p.Retorno = pagamento.Retorno;
    }
  } catch (const std::exception&) {
    // A query answers what it has filled so far.
  }
  return resultado;
}

}  // namespace orvex::bankslips
