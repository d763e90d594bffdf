#pragma once
// The few operating-system services the library needs, behind one header.
#include <filesystem>
#include <string>

namespace orvex {

// The temporary folder as the system reports it, with a trailing separator.
std::string TemporaryDirectory();
// Folder of the running executable (the host's), with a trailing separator.
std::filesystem::path ExecutableDirectory();

}  // namespace orvex
