#pragma once
// The library's life cycle: the load routine (registrations in their fixed
// order, then the start routine), DBSync, LibExit, and the unload clean-up.
#include <cstdint>
#include <functional>

namespace orvex {

// Runs once when the host loads the library.
void LibraryLoad();
// Static clean-up when the library is unloaded.
void LibraryUnload();

// The start routine: the global instances in their order, the short date
// format.
void StartRoutine();
// handle: the address of the host's orvex_connection.
void DBSync(uintptr_t handle);
void LibExit();

// Whether the start routine has built the globals (and LibExit not yet
// freed them).
bool LibraryStarted();

}  // namespace orvex
