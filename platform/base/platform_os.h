#pragma once
// The few operating-system services the library needs, behind one header.
#include <filesystem>
#include <string>

namespace orvex {

// The temporary folder as the system reports it, with a trailing separator.
std::string TemporaryDirectory();
// Folder of the running executable (the host's), with a trailing separator.
std::filesystem::path ExecutableDirectory();
// The loaded image (the executable or a shared library) that holds
// `address`, as an opaque token; nullptr when none does.
const void* ModuleOf(const void* address);
// The name of the account the process runs under; empty when the system
// does not say.
std::string ProcessAccountName();

}  // namespace orvex
