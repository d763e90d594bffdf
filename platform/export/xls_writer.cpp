// XLS: a BIFF8 workbook stream (one sheet) in a compound file.
#include <cstring>
#include <map>
#include <unordered_map>

#include "platform/base/exception.h"
#include "platform/base/text.h"
#include "platform/export/compound_file.h"
#include "platform/export/sheet_writer.h"

namespace orvex::exporting {
namespace {

// BIFF8's limit for the data of one record, without its 4-byte header; longer content has to go on
// in CONTINUE records, as SharedStrings does.
constexpr size_t kMaxRecordData = 8224;
constexpr int kMaxRows = 65536;
constexpr int kMaxCols = 256;

// Fixed cell formats: 15 = default cell XF, then ours.
constexpr uint16_t kXfDefault = 15;
constexpr uint16_t kXfDate = 16;
constexpr uint16_t kXfTime = 17;
constexpr uint16_t kXfDateTime = 18;
constexpr uint16_t kXfBold = 19;
// Ids below 164 belong to the built-in number formats, so custom ones start here.
constexpr uint16_t kFmtDate = 164, kFmtTime = 165, kFmtDateTime = 166;

// Code points above 0xFFFF become a surrogate pair: U+1F600 leaves 0xF600 after the subtraction,
// which gives 0xD83D and 0xDE00. String lengths in this writer are therefore counted in UTF-16
// units.
std::u16string ToUtf16(const std::string& utf8) {
  std::u16string out;
  for (char32_t cp : Utf8Decode(utf8)) {
    if (cp >= 0x10000) {
      cp -= 0x10000;
      out.push_back(char16_t(0xD800 + (cp >> 10)));
      out.push_back(char16_t(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(char16_t(cp));
    }
  }
  return out;
}

// Builds a record body byte by byte, low byte first as BIFF requires, whatever the byte order of
// the machine.
class Bytes {
public:
  std::vector<uint8_t> b;
  void U8(uint8_t v) { b.push_back(v); }
  void U16(uint16_t v) { U8(uint8_t(v)); U8(uint8_t(v >> 8)); }
  void U32(uint32_t v) { U16(uint16_t(v)); U16(uint16_t(v >> 16)); }
  // Copies the bits of the double through memcpy, which avoids an aliasing violation, and writes
  // the low half first: 1.0 ends in the bytes F0 3F.
  void F64(double v) {
    uint64_t u;
    std::memcpy(&u, &v, 8);
    U32(uint32_t(u));
    U32(uint32_t(u >> 32));
  }
  void Chars16(const std::u16string& s) { for (char16_t c : s) U16(uint16_t(c)); }
  // Unicode string with a 16-bit count (XLUnicodeString), always UTF-16.
  void Str16(const std::u16string& s) { U16(uint16_t(s.size())); U8(1); Chars16(s); }
  // Unicode string with an 8-bit count (ShortXLUnicodeString).
  void Str8(const std::u16string& s) { U8(uint8_t(s.size())); U8(1); Chars16(s); }
};

class Stream {
public:
  std::vector<uint8_t> data;
  // Puts the 4-byte header, type then body length, before the body. The size check also keeps the
  // length within its 16 bits.
  void Record(uint16_t type, const std::vector<uint8_t>& body) {
    if (body.size() > kMaxRecordData) throw Exception("XLS: record too long");
    Bytes h;
    h.U16(type);
    h.U16(uint16_t(body.size()));
    data.insert(data.end(), h.b.begin(), h.b.end());
    data.insert(data.end(), body.begin(), body.end());
  }
  size_t Size() const { return data.size(); }
};

// Opens a substream; Globals passes 0x0005 for the workbook part and Sheet passes 0x0010 for the
// worksheet.
std::vector<uint8_t> Bof(uint16_t kind) {
  Bytes b;
  b.U16(0x0600);
  b.U16(kind);
  b.U16(0x0DBB);
  b.U16(0x07CC);
  b.U32(0);
  b.U32(0x06);
  return b.b;
}

std::vector<uint8_t> Font(bool bold) {
  Bytes b;
  b.U16(200);             // 10 pt
  b.U16(0);
  b.U16(0x7FFF);          // automatic colour
  b.U16(bold ? 700 : 400);
  b.U16(0);
  b.U8(0); b.U8(2); b.U8(0); b.U8(0);
  b.Str8(u"Arial");
  return b.b;
}

// The position of an XF record in the stream is its index, which cells store in their xf field.
// The used argument goes with what the format sets: the callers pass 0x04 with a number format and
// 0x08 with the bold font.
std::vector<uint8_t> Xf(uint16_t font, uint16_t format, bool style, uint8_t used) {
  Bytes b;
  b.U16(font);
  b.U16(format);
  b.U16(style ? 0xFFF5 : 0x0001);  // locked; a style XF has parent 0xFFF
  b.U8(0x20);                      // bottom aligned
  b.U8(0);
  b.U8(0);
  b.U8(used);
  b.U32(0);
  b.U32(0);
  b.U16(0x20C0);
  return b.b;
}

// The kind decides which value field counts: sst for Text, number for Number, flag for Bool. A
// date is a Number whose xf carries a date format.
struct Cell {
  enum Kind { Text, Number, Bool } kind = Number;
  uint16_t xf = kXfDefault;
  double number = 0;
  uint32_t sst = 0;
  bool flag = false;
};

// Collects cells, widths and strings in memory and produces the stream only in Close, because the
// shared strings and the sheet's dimensions precede the cells in the file and are known only once
// the last cell is in.
class XlsWriter : public SheetWriter {
public:
  XlsWriter(std::filesystem::path path, const std::string& sheetName)
      : path_(std::move(path)), sheetName_(ToUtf16(sheetName)) {
    // The limit counts UTF-16 units and also keeps the length within the 8-bit count that Str8
    // writes.
    if (sheetName_.empty() || sheetName_.size() > 31) throw Exception("Nome de planilha inválido: " + sheetName);
  }

  void SetColumnWidth(int col, double chars) override {
    // Row 0 is in range, so this tests the column alone.
    CheckCell(0, col);
    widths_[col] = chars;
  }
  void WriteText(int row, int col, const std::string& utf8, bool bold) override {
    std::u16string s = ToUtf16(utf8);
    if (s.size() > 32767) s.resize(32767);  // the format's limit of a cell
    Cell c;
    c.kind = Cell::Text;
    c.xf = bold ? kXfBold : kXfDefault;
    // A new string takes the index it is about to get in sst_; a repeated one keeps its first
    // index. Writing "A", "B", "A" gives the cells 0, 1, 0, with two strings stored and sstTotal_
    // at 3.
    auto [it, added] = sstIndex_.try_emplace(s, uint32_t(sst_.size()));
    if (added) sst_.push_back(s);
    c.sst = it->second;
    ++sstTotal_;
    Put(row, col, c);
  }
  void WriteNumber(int row, int col, double value) override {
    Cell c;
    c.number = value;
    Put(row, col, c);
  }
  void WriteDate(int row, int col, TDateTime value, DateStyle style) override {
    Cell c;
    c.number = value;
    c.xf = style == DateStyle::Date ? kXfDate : style == DateStyle::Time ? kXfTime : kXfDateTime;
    Put(row, col, c);
  }
  void WriteBool(int row, int col, bool value) override {
    Cell c;
    c.kind = Cell::Bool;
    c.flag = value;
    Put(row, col, c);
  }
  void Close() override {
    Stream s;
    // The globals come first but must name the position of the sheet, which is unknown until they
    // are complete. Globals leaves a zero there and returns where the BOUNDSHEET record starts;
    // the 4 added below skips that record's header.
    size_t boundSheetAt = Globals(s);
    uint32_t sheetPos = uint32_t(s.Size());
    Sheet(s);
    // BOUNDSHEET's first field is the sheet BOF's stream position.
    for (int i = 0; i < 4; ++i) s.data[boundSheetAt + 4 + i] = uint8_t(sheetPos >> (8 * i));
    WriteCompoundFile(path_, {{u"Workbook", std::move(s.data)}});
  }

private:
  // The bounds also let Sheet narrow row and column to 16 bits without loss.
  void CheckCell(int row, int col) const {
    if (row < 0 || row >= kMaxRows || col < 0 || col >= kMaxCols)
      throw Exception("XLS: o formato comporta até 65536 linhas e 256 colunas");
  }
  void Put(int row, int col, const Cell& c) {
    CheckCell(row, col);
    // A second write to the same cell replaces the first.
    cells_[{row, col}] = c;
  }

  size_t Globals(Stream& s) {
    s.Record(0x0809, Bof(0x0005));
    { Bytes b; b.U16(1200); s.Record(0x0042, b.b); }  // CODEPAGE: UTF-16
    {
      Bytes b;  // WINDOW1
      b.U16(0); b.U16(0); b.U16(0x4000); b.U16(0x2000); b.U16(0x0038);
      b.U16(0); b.U16(0); b.U16(1); b.U16(0x0258);
      s.Record(0x003D, b.b);
    }
    // Fonts 0-3 and 5 (index 4 does not exist in BIFF); 5 is the bold one.
    for (int i = 0; i < 4; ++i) s.Record(0x0031, Font(false));
    s.Record(0x0031, Font(true));
    // Registers a number format under the id that the XF records below refer to.
    auto format = [&](uint16_t id, const std::u16string& text) {
      Bytes b;
      b.U16(id);
      b.Str16(text);
      s.Record(0x041E, b.b);
    };
    format(kFmtDate, u"dd/mm/yyyy");
    format(kFmtTime, u"hh:mm:ss");
    format(kFmtDateTime, u"dd/mm/yyyy hh:mm:ss");
    // The order fixes the indexes: fifteen style XFs take 0 to 14, then the cell XFs must follow
    // in the order of the kXf constants. A record inserted in between would shift the format of
    // existing cells.
    s.Record(0x00E0, Xf(0, 0, true, 0));
    for (int i = 1; i < 15; ++i) s.Record(0x00E0, Xf(i < 5 ? 1 : 0, 0, true, 0xF4));
    s.Record(0x00E0, Xf(0, 0, false, 0));                    // 15
    s.Record(0x00E0, Xf(0, kFmtDate, false, 0x04));          // 16
    s.Record(0x00E0, Xf(0, kFmtTime, false, 0x04));          // 17
    s.Record(0x00E0, Xf(0, kFmtDateTime, false, 0x04));      // 18
    s.Record(0x00E0, Xf(5, 0, false, 0x08));                 // 19 bold
    { Bytes b; b.U16(0x8000); b.U8(0); b.U8(0xFF); s.Record(0x0293, b.b); }  // STYLE Normal
    // Taken right before the record is written, so that Close can find its position field again.
    size_t boundSheetAt = s.Size();
    {
      Bytes b;
      b.U32(0);
      b.U8(0);
      b.U8(0);
      b.Str8(sheetName_);
      s.Record(0x0085, b.b);
    }
    SharedStrings(s);
    s.Record(0x000A, {});
    return boundSheetAt;
  }

  // SST split into CONTINUE records; a string cut between records resumes
  // with its option byte. EXTSST indexes every dsst-th string.
  void SharedStrings(Stream& s) {
    // The step grows with the table to keep the index small: 1000 strings give a step of 8 and 125
    // buckets, 2000 give 16 and again 125. At 8 bytes a bucket, EXTSST then fits in one record.
    const uint16_t dsst = uint16_t(std::max<size_t>(8, (sst_.size() + 127) / 128));
    struct Bucket { uint32_t ib; uint16_t cb; };
    std::vector<Bucket> buckets;

    Bytes rec;
    rec.U32(sstTotal_);
    rec.U32(uint32_t(sst_.size()));
    uint16_t type = 0x00FC;
    // The first flush writes the SST record itself, and later ones write CONTINUE records.
    auto flush = [&]() {
      s.Record(type, rec.b);
      rec.b.clear();
      type = 0x003C;
    };
    for (size_t i = 0; i < sst_.size(); ++i) {
      const std::u16string& str = sst_[i];
      // A string's 3-byte header may not be split, and at least one 2-byte character should follow
      // it, so a record with less room than that is closed first.
      if (rec.b.size() + 3 + 2 > kMaxRecordData) flush();
      if (i % dsst == 0) {
        // The record being built is not in the stream yet, so the stream's size is where it will
        // start. The first string follows the two 4-byte counts, so its offset in the record is 4
        // + 8 = 12, header included.
        size_t recordStart = s.Size();
        buckets.push_back({uint32_t(recordStart + 4 + rec.b.size()), uint16_t(4 + rec.b.size())});
      }
      rec.U16(uint16_t(str.size()));
      rec.U8(1);
      size_t k = 0;
      while (k < str.size()) {
        // Room is counted in whole characters; a single spare byte gives 0 and stays unused, so no
        // character is cut in half.
        size_t room = (kMaxRecordData - rec.b.size()) / 2;
        if (room == 0) {
          flush();
          rec.U8(1);
          continue;
        }
        size_t n = std::min(room, str.size() - k);
        rec.Chars16(str.substr(k, n));
        k += n;
      }
    }
    // Writes the last partial record, and for a table without strings the SST with just its two
    // counts.
    flush();
    Bytes ext;
    ext.U16(dsst);
    for (const Bucket& b : buckets) {
      ext.U32(b.ib);
      ext.U16(b.cb);
      ext.U16(0);
    }
    s.Record(0x00FF, ext.b);
  }

  void Sheet(Stream& s) {
    s.Record(0x0809, Bof(0x0010));
    // Both end up one past the last used index, as DIMENSIONS wants: a single cell at row 9,
    // column 2 gives 10 and 3. With no cells they stay 0.
    int rows = 0, cols = 0;
    for (const auto& [rc, c] : cells_) {
      rows = std::max(rows, rc.first + 1);
      cols = std::max(cols, rc.second + 1);
    }
    for (const auto& [col, w] : widths_) {
      Bytes b;  // COLINFO
      b.U16(uint16_t(col));
      b.U16(uint16_t(col));
      // Widths are stored in 1/256 of a character, so 12.5 becomes 3200. The cap of 255 gives
      // 65280, which still fits in 16 bits.
      b.U16(uint16_t(std::min(255.0, w) * 256));
      b.U16(kXfDefault);
      b.U16(0);
      b.U16(0);
      s.Record(0x007D, b.b);
    }
    {
      Bytes b;  // DIMENSIONS
      b.U32(0);
      b.U32(uint32_t(rows));
      b.U16(0);
      b.U16(uint16_t(cols));
      b.U16(0);
      s.Record(0x0200, b.b);
    }
    // Row, column and XF start each kind of cell record alike; only the value after them and the
    // record type differ.
    for (const auto& [rc, c] : cells_) {
      Bytes b;
      b.U16(uint16_t(rc.first));
      b.U16(uint16_t(rc.second));
      b.U16(c.xf);
      switch (c.kind) {
        case Cell::Text: b.U32(c.sst); s.Record(0x00FD, b.b); break;
        case Cell::Number: b.F64(c.number); s.Record(0x0203, b.b); break;
        case Cell::Bool: b.U8(c.flag ? 1 : 0); b.U8(0); s.Record(0x0205, b.b); break;
      }
    }
    {
      Bytes b;  // WINDOW2
      b.U16(0x06B6);
      b.U16(0); b.U16(0); b.U16(0x40); b.U16(0); b.U16(0); b.U16(0); b.U32(0);
      s.Record(0x023E, b.b);
    }
    s.Record(0x000A, {});
  }

  std::filesystem::path path_;
  std::u16string sheetName_;
  std::map<std::pair<int, int>, Cell> cells_;  // row-major order, as BIFF wants
  std::map<int, double> widths_;
  std::vector<std::u16string> sst_;
  // Maps each string to its index in sst_; the two must grow together.
  std::unordered_map<std::u16string, uint32_t> sstIndex_;
  uint32_t sstTotal_ = 0;
};

}  // namespace

std::unique_ptr<SheetWriter> NewXlsWriter(const std::filesystem::path& path,
                                          const std::string& sheetName) {
  return std::make_unique<XlsWriter>(path, sheetName);
}

}  // namespace orvex::exporting
