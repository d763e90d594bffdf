#pragma once
// Load and unload of the three fiscal-document bindings (invoices, CT-e,
// MDF-e), for the library's load routine, which runs them after the cargo
// binding in this order. The typed contracts and port types are in the
// generated "transport/nfe_contracts.h", "transport/cte_contracts.h" and
// "transport/mdfe_contracts.h".
namespace orvex::transport::nfe {
// Registers INFe and its contracts on the first call; later calls register nothing.
void RegisterNFe();
// The binding's finalization: undoes only the once-only guard.
void FinalizeNFe();
}  // namespace orvex::transport::nfe

namespace orvex::transport::cte {
void RegisterCTe();
void FinalizeCTe();
}  // namespace orvex::transport::cte

namespace orvex::transport::mdfe {
void RegisterMDFe();
void FinalizeMDFe();
}  // namespace orvex::transport::mdfe
