/*
 * Turns the slip's settings into calls to the provider and brings back the QR code text, the
 * location and the transaction id. Each routine that contacts the PSP builds its own client and
 * provider, links them through Configurar, fills an endpoint's request record and copies the
 * answer out, so no state passes from one call to the next. An unsupported bank or a refused call
 * gives an empty result or false, while invalid data can still raise. The two MontarQrCode
 * routines make no charge call: they rebuild the code from a stored location.
 */
#include "bankslips/pix/upixlocation.h"

#include <cctype>

#include "platform/base/text.h"

namespace orvex::bankslips {

namespace {

// The location client and the charge client are twins here: the charge
// client is the location client with more endpoints.
bool Configurar(const TConfiguracaoPix& c, TPixCDLoc& cliente, TPixCDPSPItau& psp) {
  cliente.Recebedor().SetNome(c.RecebedorNome);
  cliente.Recebedor().SetCEP(c.RecebedorCEP);
  cliente.Recebedor().SetCidade(c.RecebedorCidade);
  cliente.Recebedor().SetUF(c.RecebedorUF);
  bool vinculado = false;
  // Only this bank code links the provider to the client. Any other gives false, on which the
  // callers stop before making a call.
  if (c.CodigoBanco == 341) {
    psp.SetPkPixCD(&cliente);
    psp.SetChavePIX(c.ChavePIX);
    psp.SetClientID(c.ClientID);
    psp.SetClientSecret(c.ClientSecret);
    psp.SetArquivoChavePrivada(c.ArqChavePrivada);
    psp.SetArquivoCertificado(c.ArqCertificado);
    vinculado = true;
  }
  // The cast checks nothing, so the setting must already hold a number of the enumeration.
  cliente.Ambiente = static_cast<TPkPixCDAmbienteLoc>(c.Ambiente);
  cliente.TimeOut = c.TimeOut;
  return vinculado;
}

void PreencherDevedor(const TCobranca& c, TPkPIXDevedor& devedor) {
  const std::string nome = Trim(c.CompradorNome);
  if (nome.empty()) return;  // no debtor: the document is not looked at
  devedor.nome = nome;
  // Only digits count, and their number picks the field: "000.000.000-00" leaves 11, under 12, and
  // goes to cpf, while the 14 digits of a CNPJ go to cnpj.
  std::string digitos;
  for (unsigned char ch : c.CompradorDocumento)
    if (std::isdigit(ch)) digitos += static_cast<char>(ch);
  // A named debtor must have a document, so this raises before anything is sent.
  if (digitos.empty()) throw EPkPixException("Caso o Nome do Devedor seja Informado, é necessário informar CPF ou CNPJ");
  (digitos.size() < 12 ? devedor.cpf : devedor.cnpj) = digitos;
}

// Zero stands for no id and becomes an empty text, not "0".
std::string IdDecimal(int64_t id) { return id != 0 ? std::to_string(id) : std::string(); }

// The four texts of a charge just created: its copy-and-paste text, or the
// dynamic code of its location.
TDadosQrCode DadosCobrancaCriada(TPixCDLoc& cliente, const std::string& copiaECola, int64_t idLoc,
                                 const std::string& location, const std::string& txid) {
  TDadosQrCode d;
  d.QrCode = Trim(copiaECola);
  // The code is built here only when the PSP sent no copy-and-paste text; with no location either,
  // it stays empty.
  if (d.QrCode.empty() && !location.empty()) d.QrCode = cliente.GerarQRCodeDinamico(location);
  d.idLocation = IdDecimal(idLoc);
  d.Location = location;
  d.IdTX = txid;
  return d;
}

}  // namespace

bool ConfigurarPSPPix(TConfiguracaoPix config, TPkPixCD& pixCD, TPkPSPItau& psp) {
  return Configurar(config, pixCD, psp);
}

bool ConfigurarPSPLocation(TConfiguracaoPix config, TPixCDLoc& pixCD, TPixCDPSPItau& psp) {
  return Configurar(config, pixCD, psp);
}

bool RemoverCobrancaPix(TConfiguracaoPix config, TCobranca cobranca) {
  if (cobranca.QR_TXID.empty()) return true;  // nothing to remove
  // The client is declared before the provider, which is given its address, so that it is
  // destroyed after it. The other routines keep this order too.
  TPkPixCD cliente;
  TPkPSPItau psp;
  if (!ConfigurarPSPPix(config, cliente, psp)) return false;
  TPkPixEndPointCobV& ep = psp.epCobV();
  ep.CobVRevisada.Clear();
  // Only the status is set in the cleared record: the revision asks for removal and changes
  // nothing else.
  ep.CobVRevisada.status = TPkPIXStatusCobranca::stcREMOVIDA_PELO_USUARIO_RECEBEDOR;
  return ep.RevisarCobranca(cobranca.QR_TXID);
}

bool ConsultarCobrancaImediataPix(TConfiguracaoPix config, TCobranca cobranca, TDadosPagamento& pagamento,
                                  TPkPIXCobCompleta& cobCompleta) {
  // Answers true with both output records untouched, as there is nothing to query.
  if (cobranca.QR_TXID.empty()) return true;
  TPkPixCD cliente;
  TPkPSPItau psp;
  if (!ConfigurarPSPPix(config, cliente, psp)) return false;
  TPkPixEndPointCob& ep = psp.epCob();
  const bool ok = ep.ConsultarCobrancaImediata(cobranca.QR_TXID, 0);
  // Copied even when the query failed: Chamar has then emptied the record, so the caller gets no
  // data of an older charge.
  cobCompleta = ep.CobCompleta;
  pagamento.Valor = 0;
  pagamento.endToEndId.clear();
  pagamento.Status = cobCompleta.status;
  pagamento.Retorno = cobCompleta.AsJSON();
  // Amount and end-to-end id are filled only for a concluded charge that lists a payment, and only
  // from the first one; otherwise they stay at zero and empty.
  if (cobCompleta.status == TPkPIXStatusCobranca::stcCONCLUIDA && !cobCompleta.pix.empty()) {
    const TPkPIXPix& primeiro = cobCompleta.pix.front();
    pagamento.Valor = primeiro.valor.ToDouble();
    pagamento.endToEndId = primeiro.endToEndId;
    pagamento.DataHora = primeiro.horario;
  }
  return ok;
}

TDadosQrCode ConsultarLocationPix(TConfiguracaoPix config, TCobranca cobranca) {
  TPixCDLoc cliente;
  TPixCDPSPItau psp;
  if (!ConfigurarPSPLocation(config, cliente, psp)) return {};
  TPkPixEndPointLoc& ep = psp.epLoc();
  ep.LocSolicitada.Clear();
  if (!ep.ConsultarLocation(cobranca.QR_IDLOCATION)) return {};
  TDadosQrCode d;
  // The lookup's code is always composed from the location, and a location without an address
  // gives an empty one.
  if (!ep.LocCompleta.location.empty()) d.QrCode = cliente.GerarQRCodeDinamico(ep.LocCompleta.location);
  d.idLocation = IdDecimal(ep.LocCompleta.id);
  d.Location = ep.LocCompleta.location;
  d.IdTX = ep.LocCompleta.txid;
  return d;
}

TDadosQrCode CriarCobrancaVencimentoPix(TConfiguracaoPix config, TCobranca cobranca) {
  TPkPixCD cliente;
  TPkPSPItau psp;
  if (!ConfigurarPSPPix(config, cliente, psp)) return {};
  TPkPixEndPointCobV& ep = psp.epCobV();
  TPkPIXCobVSolicitada& s = ep.CobVSolicitada;
  s.Clear();
  s.chave = psp.ChavePIX();
  s.calendario.dataDeVencimento = cobranca.Vencimento;
  s.calendario.validadeAposVencimento = cobranca.DiasPagarAposVenc;
  PreencherDevedor(cobranca, s.devedor);
  s.valor.original = ValorPix(cobranca.ValorOriginal);
  s.valor.multa = {cobranca.MultaModaliade, ValorPix(cobranca.MultaValorPerc)};
  s.valor.juros = {cobranca.JurosModaliade, ValorPix(cobranca.JurosValorPerc)};
  s.valor.desconto.modalidade = cobranca.DescontoModaliade;
  const auto desconto = static_cast<TPkPIXDescontoModalidade>(cobranca.DescontoModaliade);
  // These two modes need a dated entry, so the discount is tied to the due date: a percentage of 5
  // becomes one entry with Vencimento and 5. The other modes carry a single value with no date.
  if (desconto == TPkPIXDescontoModalidade::pdmValorFixo || desconto == TPkPIXDescontoModalidade::pdmPercentual)
    s.valor.desconto.descontoDataFixa.push_back({cobranca.Vencimento, ValorPix(cobranca.DescontoValorPerc)});
  else
    s.valor.desconto.valorPerc = ValorPix(cobranca.DescontoValorPerc);
  // A new id is made for each creation; any id stored in cobranca is not reused.
  const std::string txid = NovoTxId();
  if (!ep.CriarCobranca(txid)) return {};
  const TPkPIXCobVGerada& g = ep.CobVGerada;
  // The id returned is the one just sent, not one read from the answer.
  return DadosCobrancaCriada(cliente, g.pixCopiaECola, g.loc.id, g.loc.location, txid);
}

TDadosQrCode CriarCobrancaImediataPix(TConfiguracaoPix config, TCobranca cobranca) {
  TPkPixCD cliente;
  TPkPSPItau psp;
  TDadosQrCode d;
  // The whole request is prepared before the stored charge is queried, so a debtor without a
  // document raises before any call.
  if (!ConfigurarPSPPix(config, cliente, psp)) return {};
  TPkPixEndPointCob& ep = psp.epCob();
  TPkPIXCobSolicitada& s = ep.CobSolicitada;
  s.Clear();
  s.chave = psp.ChavePIX();
  s.calendario.expiracao = cobranca.TempoExpiracao;
  s.solicitacaoPagador.clear();
  PreencherDevedor(cobranca, s.devedor);
  s.valor.original = ValorPix(cobranca.ValorOriginal);
  s.valor.modalidadeAlteracao = cobranca.AlterarValor ? 1 : 0;

  // A stored charge the PSP still reports active is shown again.
  if (!cobranca.QR_TXID.empty() && ep.ConsultarCobrancaImediata(cobranca.QR_TXID, 0) &&
      ep.CobCompleta.status == TPkPIXStatusCobranca::stcATIVA)
    MontarQrCodeCobrancaAtiva(config, cobranca, d, cliente);
  // Still empty when there was no stored id, the query failed, the charge is not active, its
  // location is not stored or the code could not be composed. Each of these leads to a new charge.
  if (!d.QrCode.empty()) return d;

  const std::string txid = NovoTxId();
  if (!ep.CriarCobrancaImediata(txid)) return {};
  const TPkPIXCobGerada& g = ep.CobGerada;
  // The location may come inside loc or directly on the charge; the one inside loc is preferred.
  return DadosCobrancaCriada(cliente, g.pixCopiaECola, g.loc.id, g.loc.location.empty() ? g.location : g.loc.location,
                             txid);
}

TDadosQrCode CriarLocationPix(TConfiguracaoPix config, TCobranca) {
  TPixCDLoc cliente;
  TPixCDPSPItau psp;
  if (!ConfigurarPSPLocation(config, cliente, psp)) return {};
  TPkPixEndPointLoc& ep = psp.epLoc();
  ep.Clear();
  if (!ep.CriarLocation(NovoTxId())) return {};
  // The transaction id comes from the answer's record here, not from the id generated for the
  // call.
  return DadosCobrancaCriada(cliente, ep.CopiaECola, ep.LocCompleta.id, ep.LocCompleta.location, ep.LocCompleta.txid);
}

void MontarQrCodeCobrancaAtiva(TConfiguracaoPix, TCobranca cobranca, TDadosQrCode& dados, TPkPixCD& pixCD) {
  // Emptied first, so an early return leaves QrCode empty, which the caller takes as the sign to
  // create a charge.
  dados = {};
  if (cobranca.QR_TXID.empty() || cobranca.QR_LOCATION.empty()) return;
  dados.Location = cobranca.QR_LOCATION;
  dados.idLocation = cobranca.QR_IDLOCATION;
  dados.IdTX = cobranca.QR_TXID;
  try {
    dados.QrCode = pixCD.GerarQRCodeDinamico(cobranca.QR_LOCATION, cobranca.QR_TXID);
  } catch (const std::exception&) {
    dados.QrCode.clear();  // the caller then creates a new charge
  }
}

TDadosQrCode MontarQrCodeLocation(TConfiguracaoPix config, TCobranca cobranca) {
  // Both the location and its id must be stored, although the code itself is composed from the
  // location and the transaction id.
  if (cobranca.QR_IDLOCATION.empty() || cobranca.QR_LOCATION.empty()) return {};
  TDadosQrCode d;
  d.Location = cobranca.QR_LOCATION;
  d.idLocation = cobranca.QR_IDLOCATION;
  d.IdTX = cobranca.QR_TXID;
  // The receiver's rules and the BR Code of the location client; no PSP.
  TPixCDLoc cliente;
  cliente.Recebedor().SetNome(config.RecebedorNome);
  cliente.Recebedor().SetCidade(config.RecebedorCidade);
  cliente.Recebedor().SetCEP(config.RecebedorCEP);
  // An error here reaches the caller, unlike in MontarQrCodeCobrancaAtiva, because this path has
  // no new charge to fall back on.
  d.QrCode = cliente.GerarQRCodeDinamico(cobranca.QR_LOCATION, cobranca.QR_TXID);
  return d;
}

}  // namespace orvex::bankslips
