/*
 * Lays out streams as a compound file in memory and writes the result to disk. BuildCompoundFile
 * first assigns sector numbers in one run: the streams, the directory, the FAT, then the DIFAT
 * sectors. Only when these counts are final does it allocate the buffer and fill in header, stream
 * data, directory and tables, so the layout arithmetic and the writing steps must agree on that
 * order. Numbers go out in little-endian order through Put16 and Put32.
 */
#include "platform/export/compound_file.h"

#include <algorithm>
#include <fstream>

#include "platform/base/exception.h"

namespace orvex::exporting {
namespace {

constexpr uint32_t kSector = 512;
constexpr uint32_t kFreeSect = 0xFFFFFFFF;
constexpr uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr uint32_t kFatSect = 0xFFFFFFFD;
constexpr uint32_t kDifSect = 0xFFFFFFFC;
constexpr uint32_t kNoStream = 0xFFFFFFFF;
constexpr uint32_t kMiniCutoff = 4096;
constexpr uint32_t kHeaderDifat = 109;
constexpr uint32_t kPerSector = kSector / 4;

void Put16(std::vector<uint8_t>& b, size_t at, uint16_t v) {
  b[at] = uint8_t(v);
  b[at + 1] = uint8_t(v >> 8);
}
void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = uint8_t(v >> (8 * i));
}

// Rounds up: 4096 bytes need 8 sectors, 4097 need 9.
uint32_t SectorsFor(size_t bytes) { return uint32_t((bytes + kSector - 1) / kSector); }

// Directory order of siblings: shorter names first, then by upper case.
bool NameLess(const std::u16string& a, const std::u16string& b) {
  // Length decides before any letter does, so "ZZ" comes before "AAA".
  if (a.size() != b.size()) return a.size() < b.size();
  for (size_t i = 0; i < a.size(); ++i) {
    char16_t x = a[i], y = b[i];
    if (x >= u'a' && x <= u'z') x = char16_t(x - 32);
    if (y >= u'a' && y <= u'z') y = char16_t(y - 32);
    if (x != y) return x < y;
  }
  return false;
}

void WriteEntry(std::vector<uint8_t>& out, size_t at, const std::u16string& name,
                uint8_t type, uint32_t left, uint32_t right, uint32_t child,
                uint32_t start, uint32_t size) {
  // The name area is 64 bytes and includes the terminating zero, which leaves 31 characters;
  // "Workbook" is stored with a length of (8 + 1) * 2 = 18.
  if (name.size() > 31) throw Exception("Compound file: stream name too long");
  for (size_t i = 0; i < name.size(); ++i) Put16(out, at + 2 * i, uint16_t(name[i]));
  Put16(out, at + 64, uint16_t((name.size() + 1) * 2));
  out[at + 66] = type;
  out[at + 67] = 1;  // black: a chain of right siblings is a valid tree
  Put32(out, at + 68, left);
  Put32(out, at + 72, right);
  Put32(out, at + 76, child);
  Put32(out, at + 116, start);
  Put32(out, at + 120, size);
}

}  // namespace

std::vector<uint8_t> BuildCompoundFile(std::vector<CompoundStream> streams) {
  // The right-sibling chain built below is a valid search tree only if the entries are in this
  // order.
  std::sort(streams.begin(), streams.end(),
            [](const CompoundStream& a, const CompoundStream& b) { return NameLess(a.name, b.name); });
  std::vector<uint32_t> streamStart, streamSectors;
  uint32_t used = 0;
  for (auto& s : streams) {
    if (s.data.size() < kMiniCutoff) s.data.resize(kMiniCutoff, 0);
    streamStart.push_back(used);
    streamSectors.push_back(SectorsFor(s.data.size()));
    used += streamSectors.back();
  }
  const uint32_t dirEntries = uint32_t(streams.size()) + 1;
  // Entries are 128 bytes, 4 to a sector: 4 streams and the root make 5 entries and take 2
  // sectors.
  const uint32_t dirSectors = (dirEntries + 3) / 4;
  const uint32_t dirStart = used;
  used += dirSectors;

  // FAT sectors cover themselves and the DIFAT sectors: grow until stable.
  uint32_t fatSectors = 0, difatSectors = 0;
  for (;;) {
    // One 4096-byte stream gives used = 8 + 1 = 9: the first pass finds 1 FAT sector needed, the
    // second counts 10 sectors in total, still needs 1 and stops.
    uint32_t total = used + fatSectors + difatSectors;
    uint32_t needFat = (total + kPerSector - 1) / kPerSector;
    // The header lists 109 FAT sectors; a DIFAT sector lists 127 more, its last slot being the
    // link to the next. 110 FAT sectors thus give (1 + 126) / 127 = 1.
    uint32_t needDifat =
        needFat > kHeaderDifat ? (needFat - kHeaderDifat + kPerSector - 2) / (kPerSector - 1) : 0;
    if (needFat == fatSectors && needDifat == difatSectors) break;
    fatSectors = needFat;
    difatSectors = needDifat;
  }
  const uint32_t fatStart = used;
  const uint32_t difatStart = fatStart + fatSectors;
  const uint32_t totalSectors = difatStart + difatSectors;

  std::vector<uint32_t> fat(size_t(fatSectors) * kPerSector, kFreeSect);
  for (size_t i = 0; i < streams.size(); ++i)
    for (uint32_t k = 0; k < streamSectors[i]; ++k)
      fat[streamStart[i] + k] = k + 1 < streamSectors[i] ? streamStart[i] + k + 1 : kEndOfChain;
  for (uint32_t k = 0; k < dirSectors; ++k)
    fat[dirStart + k] = k + 1 < dirSectors ? dirStart + k + 1 : kEndOfChain;
  for (uint32_t k = 0; k < fatSectors; ++k) fat[fatStart + k] = kFatSect;
  for (uint32_t k = 0; k < difatSectors; ++k) fat[difatStart + k] = kDifSect;

  std::vector<uint8_t> out(kSector + size_t(totalSectors) * kSector, 0);
  // Header.
  const uint8_t sig[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
  std::copy(sig, sig + 8, out.begin());
  Put16(out, 24, 0x003E);
  Put16(out, 26, 0x0003);
  Put16(out, 28, 0xFFFE);
  // 2 to the power 9 is 512, so this must change along with kSector.
  Put16(out, 30, 9);
  Put16(out, 32, 6);
  Put32(out, 44, fatSectors);
  Put32(out, 48, dirStart);
  Put32(out, 56, kMiniCutoff);
  Put32(out, 60, kEndOfChain);
  Put32(out, 68, difatSectors ? difatStart : kEndOfChain);
  Put32(out, 72, difatSectors);
  for (uint32_t i = 0; i < kHeaderDifat; ++i)
    Put32(out, 76 + 4 * i, i < fatSectors ? fatStart + i : kFreeSect);

  // The header fills the first 512 bytes, so sector 0 starts at 512.
  auto sectorAt = [](uint32_t sector) { return size_t(kSector) * (sector + 1); };
  for (size_t i = 0; i < streams.size(); ++i)
    std::copy(streams[i].data.begin(), streams[i].data.end(), out.begin() + sectorAt(streamStart[i]));

  // Directory: the root, its child is the first stream, the rest hang as right siblings.
  size_t dir = sectorAt(dirStart);
  WriteEntry(out, dir, u"Root Entry", 5, kNoStream, kNoStream, streams.empty() ? kNoStream : 1,
             kEndOfChain, 0);
  for (size_t i = 0; i < streams.size(); ++i) {
    // Stream i sits in entry i + 1 because the root is entry 0, so its right sibling is entry i +
    // 2.
    uint32_t right = i + 1 < streams.size() ? uint32_t(i + 2) : kNoStream;
    WriteEntry(out, dir + 128 * (i + 1), streams[i].name, 2, kNoStream, right, kNoStream,
               streamStart[i], uint32_t(streams[i].data.size()));
  }
  // The directory is padded to whole sectors; 0 would be a link to the root, so unused entries get
  // kNoStream.
  for (uint32_t e = dirEntries; e < dirSectors * 4; ++e) {
    Put32(out, dir + 128 * e + 68, kNoStream);
    Put32(out, dir + 128 * e + 72, kNoStream);
    Put32(out, dir + 128 * e + 76, kNoStream);
  }

  for (size_t i = 0; i < fat.size(); ++i) Put32(out, sectorAt(fatStart) + 4 * i, fat[i]);

  // DIFAT sectors: the FAT sectors beyond the header's 109, chained.
  uint32_t next = kHeaderDifat;
  for (uint32_t d = 0; d < difatSectors; ++d) {
    size_t at = sectorAt(difatStart + d);
    // next runs on across sectors, so a second DIFAT sector starts at 109 + 127 = 236.
    for (uint32_t k = 0; k < kPerSector - 1; ++k, ++next)
      Put32(out, at + 4 * k, next < fatSectors ? fatStart + next : kFreeSect);
    Put32(out, at + 4 * (kPerSector - 1), d + 1 < difatSectors ? difatStart + d + 1 : kEndOfChain);
  }
  return out;
}

void WriteCompoundFile(const std::filesystem::path& path, std::vector<CompoundStream> streams) {
  // Built before the file is opened, so a stream name that is too long raises without truncating
  // an existing file.
  std::vector<uint8_t> bytes = BuildCompoundFile(std::move(streams));
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  if (!f) throw Exception("Não foi possível criar o arquivo " + path.string());
  f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  if (!f) throw Exception("Erro ao gravar o arquivo " + path.string());
}

}  // namespace orvex::exporting
