/*
 * Sends the charge calls of the "/cob" and "/cobv" endpoints through one common routine, Chamar.
 * Each public call supplies the verb, the expected status and the record that receives the answer;
 * records to be sent must be filled beforehand. The provider owns both endpoints, which write into
 * its shared HTTP request, so calls on one provider must not overlap.
 */
#include "bankslips/pix/pkpixcd.h"

#include "platform/base/text.h"

namespace orvex::bankslips {

std::string NovoTxId() {
  std::string id;
  // Of the GUID's 38 characters, two braces and four hyphens are dropped, which leaves 32.
  for (char c : NovoGUID())
    if (c != '{' && c != '}' && c != '-') id += c;
  return id;
}

// ---- charge calls ----------------------------------------------------------------

bool TPkPixEndPointCobranca::Chamar(const std::string& operacao, const std::string& metodo, const std::string& TxId,
                                    const std::string& corpo, int esperado, int revisao,
                                    const std::function<void(const std::string*)>& resposta) {
  psp_->RegistrarLog(operacao, 2);
  Problema.Clear();
  // A null text means "empty the record". Doing it before the id is checked keeps an old answer
  // from surviving a call that is never sent.
  resposta(nullptr);
  if (Trim(TxId).empty()) return false;
  psp_->PrepararHTTP();
  // The id is sent as given: Trim above only tests whether it is blank.
  psp_->URLPathParams.push_back(TxId);
  if (revisao != 0) psp_->URLQueryParams.Add("revisao", std::to_string(revisao));
  if (!corpo.empty()) {
    // JSON goes as UTF-8, as JSON must.
    std::string body = corpo;
    // The hook gets a local copy, and what that copy holds afterwards is sent.
    psp_->ConfigurarBody(metodo, endPoint_, body);
    psp_->Http().Body = body;
    psp_->Http().MimeType = "application/json";
  }
  if (Acessar(metodo, esperado, [&](const std::string& t) { resposta(&t); })) return true;
  // The answer may have been read in part before the failure, so the record is emptied again.
  resposta(nullptr);
  return false;
}

// ---- immediate charges --------------------------------------------------------

void TPkPixEndPointCob::Clear() {
  TPkPixEndPoint::Clear();
  CobSolicitada.Clear();
  CobGerada.Clear();
  CobCompleta.Clear();
}

bool TPkPixEndPointCob::CriarCobrancaImediata(const std::string& TxId) {
  return Chamar("CriarCobrancaImediata( " + TxId + " )", "PUT", TxId, CobSolicitada.AsJSON(), 201, CobGerada);
}

// The request being built stays: a routine reads a stored charge before it
// creates the one it prepared.
bool TPkPixEndPointCob::ConsultarCobrancaImediata(const std::string& TxId, int Revisao) {
  // The empty body makes Chamar skip the JSON part, and CobGerada from an earlier creation is left
  // alone.
  return Chamar("ConsultarCobrancaImediata( " + TxId + ", " + std::to_string(Revisao) + " )", "GET", TxId, "", 200,
                CobCompleta, Revisao);
}

// ---- due-date charges -----------------------------------------------------------

void TPkPixEndPointCobV::Clear() {
  TPkPixEndPoint::Clear();
  CobVSolicitada.Clear();
  CobVRevisada.Clear();
  CobVGerada.Clear();
}

bool TPkPixEndPointCobV::CriarCobranca(const std::string& TxId) {
  return Chamar("CriarCobranca( " + TxId + " )", "PUT", TxId, CobVSolicitada.AsJSON(), 201, CobVGerada);
}

bool TPkPixEndPointCobV::RevisarCobranca(const std::string& TxId) {
  // The answer replaces CobVGerada, the same record that CriarCobranca fills; copy it first if the
  // created charge is still needed.
  return Chamar("RevisarCobranca( " + TxId + " )", "PATCH", TxId, CobVRevisada.AsJSON(), 200, CobVGerada);
}

// ---- provider ----------------------------------------------------------------------

TPkPSPItau::TPkPSPItau(ui::TComponent* AOwner)
    : TPixCDPSPItau(AOwner),
      epCob_(std::make_unique<TPkPixEndPointCob>(this)),
      epCobV_(std::make_unique<TPkPixEndPointCobV>(this)) {}

// Both endpoints are created in the constructor and never replaced, so no null test is needed.
void TPkPSPItau::Clear() {
  TPixCDPSPItau::Clear();
  epCob_->Clear();
  epCobV_->Clear();
}

}  // namespace orvex::bankslips
