#pragma once
// The PIX charge client and its Itaú PSP: the location client and its Itaú
// provider with two more endpoints, immediate charges "/cob" (created with
// PUT, read with GET and a revision) and due-date charges "/cobv" (created
// with PUT, revised with PATCH), the transaction id the last path segment.
// Each call answers True, or False with its problem filled.
#include <functional>
#include <memory>
#include <string>

#include "bankslips/pix/pix_cobranca.h"
#include "bankslips/pix/pixcd_psp_itau.h"

namespace orvex::bankslips {

// A new transaction id: a random GUID as its 32 upper-case hexadecimal
// digits.
std::string NovoTxId();

class TPkPixCD : public TPixCDLoc {
public:
  using TPixCDLoc::TPixCDLoc;
  std::string ClassName() const override { return "TPkPixCD"; }
};

// What both charge endpoints do: one call on the charge `TxId`.
class TPkPixEndPointCobranca : public TPkPixEndPoint {
protected:
  using TPkPixEndPoint::TPkPixEndPoint;
  // Logs the call, sends `metodo` to the charge (with a JSON body when one is
  // given, and the revision when not 0) and reads the expected answer into
  // `resposta`, which is emptied first and again on failure. An empty id
  // answers False with no call.
  template <class Resposta>
  bool Chamar(const std::string& operacao, const std::string& metodo, const std::string& TxId,
              const std::string& corpo, int esperado, Resposta& resposta, int revisao = 0) {
    return Chamar(operacao, metodo, TxId, corpo, esperado, revisao, [&](const std::string* texto) {
      resposta.Clear();
      if (texto) resposta.LoadFromJSON(*texto);
    });
  }

private:
  bool Chamar(const std::string& operacao, const std::string& metodo, const std::string& TxId,
              const std::string& corpo, int esperado, int revisao,
              const std::function<void(const std::string*)>& resposta);
};

class TPkPixEndPointCob : public TPkPixEndPointCobranca {
public:
  explicit TPkPixEndPointCob(TPixCDPSP* provedor) : TPkPixEndPointCobranca(provedor, "/cob") {}
  TPkPIXCobSolicitada CobSolicitada;
  TPkPIXCobGerada CobGerada;
  TPkPIXCobCompleta CobCompleta;
  void Clear() override;
  bool CriarCobrancaImediata(const std::string& TxId);
  // Revision 0 reads the charge as it stands.
  bool ConsultarCobrancaImediata(const std::string& TxId, int Revisao = 0);
};

class TPkPixEndPointCobV : public TPkPixEndPointCobranca {
public:
  explicit TPkPixEndPointCobV(TPixCDPSP* provedor) : TPkPixEndPointCobranca(provedor, "/cobv") {}
  TPkPIXCobVSolicitada CobVSolicitada;
  TPkPIXCobVRevisada CobVRevisada;
  TPkPIXCobVGerada CobVGerada;
  void Clear() override;
  bool CriarCobranca(const std::string& TxId);
  bool RevisarCobranca(const std::string& TxId);
};

class TPkPSPItau : public TPixCDPSPItau {
public:
  explicit TPkPSPItau(ui::TComponent* AOwner = nullptr);
  std::string ClassName() const override { return "TPkPSPItau"; }
  TPkPixEndPointCob& epCob() { return *epCob_; }
  TPkPixEndPointCobV& epCobV() { return *epCobV_; }
  void Clear() override;

private:
  std::unique_ptr<TPkPixEndPointCob> epCob_;
  std::unique_ptr<TPkPixEndPointCobV> epCobV_;
};

}  // namespace orvex::bankslips
