#pragma once
// Writer of the OLE2 compound file container (version 3, 512-byte sectors)
// that holds the XLS workbook stream.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace orvex::exporting {

struct CompoundStream {
  std::u16string name;        // e.g. u"Workbook"
  std::vector<uint8_t> data;  // at least 4096 bytes: no mini stream is written
};

// The whole container as bytes. Streams shorter than the mini-stream cutoff
// (4096) are padded with zeros up to it, as readers then take them from the
// regular sectors.
std::vector<uint8_t> BuildCompoundFile(std::vector<CompoundStream> streams);

void WriteCompoundFile(const std::filesystem::path& path,
                       std::vector<CompoundStream> streams);

}  // namespace orvex::exporting
