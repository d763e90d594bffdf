#pragma once
// What the risk-management tests share: the two modules' load and unload,
// and the namespaces as the Parts give them.
#include <string>

#include "integrations/soap/apisullog_contracts.h"
#include "integrations/soap/apisullogprod_contracts.h"
#include "platform/soap/registry.h"

namespace orvex::integrations::ismpkit {

inline const std::string kTempuri = "http://tempuri.org/";
inline const std::string kDc = "http://schemas.datacontract.org/2004/07/";
inline const std::string kModelo = kDc + "ApisulLog.Integracao.Modelo";
inline const std::string kPreSMP = kDc + "ApisulLog.Negocio.Integracao.Modelo.REST.PreSMP";
inline const std::string kChamada = kDc + "ApisulLog.Integracao.Modelo.Chamada";
inline const std::string kFiltro = kDc + "ApisulLog.Modelo.Filtro.SMPPlanoViagem";
inline const std::string kRetornoBase = kDc + "ApisulLog.Modelo.Retorno";
inline const std::string kRetorno = kDc + "ApisulLog.Integracao.Modelo.Retorno";
inline const std::string kRetornoNegocio = kDc + "ApisulLog.Negocio.Integracao.Modelo.Retorno";
inline const std::string kEnv = "http://schemas.xmlsoap.org/soap/envelope/";
inline const std::string kXsi = "http://www.w3.org/2001/XMLSchema-instance";

// Empty registries, both guards undone, then both modules registered in the
// load's order.
inline void RegisterBoth() {
  soap::InvRegistry().Clear();
  soap::RemClassRegistry().Clear();
  while (ApisulLogProd::ApisulLogProdLoadCounter() < 0) ApisulLogProd::FinalizeApisulLogProd();
  while (ApisulLog::ApisulLogLoadCounter() < 0) ApisulLog::FinalizeApisulLog();
  ApisulLogProd::RegisterApisulLogProd();
  ApisulLog::RegisterApisulLog();
}

}  // namespace orvex::integrations::ismpkit
