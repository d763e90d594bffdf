#pragma once
// The library's life cycle: the load routine (registrations in their fixed
// order, then the start routine), DBSync, LibExit, the unload clean-up, and
// the guard every export runs its work in.
#include <cstdint>
#include <functional>
#include <string>

#include "orvex/exports.h"
#include "platform/base/exception.h"

namespace orvex {

// Runs once when the host loads the library.
void LibraryLoad();
// When the library is unloaded. `processExit`: the process is ending and
// every static object (ours, the runtime's, Qt's) may already be gone, so
// nothing is touched; otherwise (dlclose) what LibExit has not freed is freed
// and whatever the library registered in the shared runtime is withdrawn.
void LibraryUnload(bool processExit);

// The start routine: the global instances in their order, the short date
// format, and the dialog service when the host installed none.
void StartRoutine();
// handle: the address of the host's orvex_connection. Checks it before it
// touches anything.
void DBSync(uintptr_t handle);
void LibExit();

// Whether the start routine has built the globals (and LibExit not yet
// freed them).
bool LibraryStarted();
// Whether a DBSync has handed the host's connection over since the start.
bool LibraryConnected();

// Runs an export's work as the application object runs an event handler:
// EAbort is silent (ORVEX_ABORTED), any other exception goes to the
// installed exception handler, or to standard error when there is no dialog
// service (ORVEX_FAILED). Nothing leaves it.
orvex_status RunExport(const char* exportName, const std::function<void()>& work);

// The host's form behind a print export's argument, after the checks that
// keep a bad call from reaching the layout.
void CheckPrintCall(const char* exportName, void* formVariable);
template <class Form>
Form*& HostForm(const char* exportName, void* formVariable) {
  CheckPrintCall(exportName, formVariable);
  return *static_cast<Form**>(formVariable);
}

}  // namespace orvex
