#pragma once
// Load and unload of the cargo binding, for the library's load routine; the
// typed contracts and the port type are in the generated
// "transport/cargas_contracts.h".
namespace orvex::transport {

// Registers the port type ICargas and its contracts with the SOAP runtime on
// the first call; later calls register nothing.
void RegisterCargas();
// The binding's finalization: undoes only the once-only guard.
void FinalizeCargas();

}  // namespace orvex::transport
