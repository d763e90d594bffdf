#include "bankslips/pix/pkpixcd.h"

#include "platform/base/text.h"

namespace orvex::bankslips {

namespace {

// The request to the charge `txid` of an endpoint; a JSON body, when given,
// goes as UTF-8, as JSON must.
void Preparar(TPixCDPSP& psp, const std::string& metodo, const std::string& endPoint, const std::string& txid,
              std::string corpo = {}) {
  psp.PrepararHTTP();
  psp.URLPathParams.push_back(txid);
  if (corpo.empty()) return;
  psp.ConfigurarBody(metodo, endPoint, corpo);
  psp.Http().Body = corpo;
  psp.Http().MimeType = "application/json";
}

}  // namespace

std::string NovoTxId() {
  std::string id;
  for (char c : NovoGUID())
    if (c != '{' && c != '}' && c != '-') id += c;
  return id;
}

// ---- immediate charges --------------------------------------------------------

void TPkPixEndPointCob::Clear() {
  TPkPixEndPoint::Clear();
  CobSolicitada.Clear();
  CobGerada.Clear();
  CobCompleta.Clear();
}

bool TPkPixEndPointCob::CriarCobrancaImediata(const std::string& TxId) {
  psp_->RegistrarLog("CriarCobrancaImediata( " + TxId + " )", 2);
  Problema.Clear();
  CobGerada.Clear();
  if (Trim(TxId).empty()) return false;
  Preparar(*psp_, "PUT", endPoint_, TxId, CobSolicitada.AsJSON());
  if (Acessar("PUT", 201, [this](const std::string& t) { CobGerada.LoadFromJSON(t); })) return true;
  CobGerada.Clear();
  return false;
}

bool TPkPixEndPointCob::ConsultarCobrancaImediata(const std::string& TxId, int Revisao) {
  psp_->RegistrarLog("ConsultarCobrancaImediata( " + TxId + ", " + std::to_string(Revisao) + " )", 2);
  // The request being built stays: a routine reads a stored charge before
  // it creates the one it prepared.
  Problema.Clear();
  CobCompleta.Clear();
  if (Trim(TxId).empty()) return false;
  Preparar(*psp_, "GET", endPoint_, TxId);
  if (Revisao != 0) psp_->URLQueryParams.Add("revisao", std::to_string(Revisao));
  if (Acessar("GET", 200, [this](const std::string& t) { CobCompleta.LoadFromJSON(t); })) return true;
  CobCompleta.Clear();
  return false;
}

// ---- due-date charges -----------------------------------------------------------

void TPkPixEndPointCobV::Clear() {
  TPkPixEndPoint::Clear();
  CobVSolicitada.Clear();
  CobVRevisada.Clear();
  CobVGerada.Clear();
}

bool TPkPixEndPointCobV::CriarCobranca(const std::string& TxId) {
  psp_->RegistrarLog("CriarCobranca( " + TxId + " )", 2);
  Problema.Clear();
  CobVGerada.Clear();
  if (Trim(TxId).empty()) return false;
  Preparar(*psp_, "PUT", endPoint_, TxId, CobVSolicitada.AsJSON());
  if (Acessar("PUT", 201, [this](const std::string& t) { CobVGerada.LoadFromJSON(t); })) return true;
  CobVGerada.Clear();
  return false;
}

bool TPkPixEndPointCobV::RevisarCobranca(const std::string& TxId) {
  psp_->RegistrarLog("RevisarCobranca( " + TxId + " )", 2);
  Problema.Clear();
  CobVGerada.Clear();
  if (Trim(TxId).empty()) return false;
  Preparar(*psp_, "PATCH", endPoint_, TxId, CobVRevisada.AsJSON());
  if (Acessar("PATCH", 200, [this](const std::string& t) { CobVGerada.LoadFromJSON(t); })) return true;
  CobVGerada.Clear();
  return false;
}

// ---- provider ----------------------------------------------------------------------

TPkPSPItau::TPkPSPItau(ui::TComponent* AOwner)
    : TPixCDPSPItau(AOwner),
      epCob_(std::make_unique<TPkPixEndPointCob>(this)),
      epCobV_(std::make_unique<TPkPixEndPointCobV>(this)) {}

void TPkPSPItau::Clear() {
  TPixCDPSPItau::Clear();
  epCob_->Clear();
  epCobV_->Clear();
}

}  // namespace orvex::bankslips
