// XLSX through libxlsxwriter.
#include <xlsxwriter.h>

#include "platform/base/exception.h"
#include "platform/base/text.h"
#include "platform/export/sheet_writer.h"

namespace orvex::exporting {
namespace {

// The workbook owns the sheet and the formats, so book_ is the one pointer to free. The library
// gathers the cells and writes the file in workbook_close.
class XlsxWriter : public SheetWriter {
public:
  XlsxWriter(const std::filesystem::path& path, const std::string& sheetName) {
    book_ = workbook_new(path.string().c_str());
    if (!book_) throw Exception("Não foi possível criar o arquivo " + path.string());
    sheet_ = workbook_add_worksheet(book_, sheetName.c_str());
    if (!sheet_) {
      // The destructor does not run when the constructor throws, so the book is freed here.
      lxw_workbook_free(book_);
      throw Exception("Nome de planilha inválido: " + sheetName);
    }
    bold_ = workbook_add_format(book_);
    format_set_bold(bold_);
    date_ = workbook_add_format(book_);
    format_set_num_format(date_, "dd/mm/yyyy");
    time_ = workbook_add_format(book_);
    format_set_num_format(time_, "hh:mm:ss");
    dateTime_ = workbook_add_format(book_);
    format_set_num_format(dateTime_, "dd/mm/yyyy hh:mm:ss");
  }
  ~XlsxWriter() override {
    if (book_) lxw_workbook_free(book_);
  }

  void SetColumnWidth(int col, double chars) override {
    Check(worksheet_set_column(sheet_, lxw_col_t(col), lxw_col_t(col), chars, nullptr));
  }
  void WriteText(int row, int col, const std::string& utf8, bool bold) override {
    // A cell holds at most 32767 characters; a longer memo is cut, not refused.
    std::string text = utf8;
    // A text has at least as many bytes as characters, so short ones skip the decoding. Past that
    // the code points count: 20000 two-byte characters take 40000 bytes and are still kept whole.
    if (text.size() > 32767) {
      std::vector<char32_t> cps = Utf8Decode(text);
      if (cps.size() > 32767) {
        cps.resize(32767);
        text = Utf8Encode(cps);
      }
    }
    Check(worksheet_write_string(sheet_, lxw_row_t(row), lxw_col_t(col), text.c_str(),
                                 bold ? bold_ : nullptr));
  }
  void WriteNumber(int row, int col, double value) override {
    Check(worksheet_write_number(sheet_, lxw_row_t(row), lxw_col_t(col), value, nullptr));
  }
  void WriteDate(int row, int col, TDateTime value, DateStyle style) override {
    lxw_format* f = style == DateStyle::Date ? date_ : style == DateStyle::Time ? time_ : dateTime_;
    // The cell holds a plain number; only the format makes it show as a date or time.
    Check(worksheet_write_number(sheet_, lxw_row_t(row), lxw_col_t(col), value, f));
  }
  void WriteBool(int row, int col, bool value) override {
    Check(worksheet_write_boolean(sheet_, lxw_row_t(row), lxw_col_t(col), value ? 1 : 0, nullptr));
  }
  void Close() override {
    // book_ is cleared before Check can throw, so the destructor has nothing left to free. The
    // sheet and format pointers dangle from here on: no cell may be written after Close.
    lxw_workbook* book = book_;
    book_ = nullptr;  // workbook_close frees it, also on failure
    Check(workbook_close(book));
  }

private:
  // Turns the library's error codes, such as the one for a row or column out of range, into
  // exceptions.
  static void Check(lxw_error e) {
    if (e != LXW_NO_ERROR) throw Exception(std::string("XLSX: ") + lxw_strerror(e));
  }
  lxw_workbook* book_ = nullptr;
  lxw_worksheet* sheet_ = nullptr;
  lxw_format* bold_ = nullptr;
  lxw_format* date_ = nullptr;
  lxw_format* time_ = nullptr;
  lxw_format* dateTime_ = nullptr;
};

}  // namespace

std::unique_ptr<SheetWriter> NewXlsxWriter(const std::filesystem::path& path,
                                           const std::string& sheetName) {
  return std::make_unique<XlsxWriter>(path, sheetName);
}

}  // namespace orvex::exporting
