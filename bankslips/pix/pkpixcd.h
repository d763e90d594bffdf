#pragma once
// The PIX charge client and its Itaú PSP: the location client and its Itaú
// provider with two more endpoints, immediate charges "/cob" (created with
// PUT, read with GET and a revision) and due-date charges "/cobv" (created
// with PUT, revised with PATCH), the transaction id the last path segment.
// Each call answers True, or False with its problem filled.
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

class TPkPixEndPointCob : public TPkPixEndPoint {
public:
  explicit TPkPixEndPointCob(TPixCDPSP* provedor) : TPkPixEndPoint(provedor, "/cob") {}
  TPkPIXCobSolicitada CobSolicitada;
  TPkPIXCobGerada CobGerada;
  TPkPIXCobCompleta CobCompleta;
  void Clear() override;
  bool CriarCobrancaImediata(const std::string& TxId);
  // Revision 0 reads the charge as it stands.
  bool ConsultarCobrancaImediata(const std::string& TxId, int Revisao = 0);
};

class TPkPixEndPointCobV : public TPkPixEndPoint {
public:
  explicit TPkPixEndPointCobV(TPixCDPSP* provedor) : TPkPixEndPoint(provedor, "/cobv") {}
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
