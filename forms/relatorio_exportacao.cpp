/*
 * Writes grids, queries and reports to XLSX, XLS, CSV and PDF files and shows the messages around
 * them. The grid overloads turn their grid into a RowSource plus a column list and meet in
 * ExportaGridExcel(RowSource&), which asks for the file and picks the writer by extension. The
 * exportar_* functions get the path from the caller instead; two of them share PlanilhaCampos,
 * which offers to open the result through AbrePlanilha. Exports that walk a RowSource move its
 * current record, and only the TDBGrid overload puts it back.
 */
#include "forms/relatorio_exportacao.h"

#include <algorithm>
#include <filesystem>

#include <QDesktopServices>
#include <QUrl>
#include <nlohmann/json.hpp>

#include "forms/dataset_rows.h"
#include "forms/relatorio_salvar.h"
#include "platform/base/exception.h"
#include "platform/base/format.h"
#include "platform/base/text.h"
#include "platform/export/csv_writer.h"
#include "platform/export/sheet_writer.h"
#include "platform/report/document.h"
#include "platform/report/render.h"
#include "platform/ui/dialogs.h"

namespace orvex {
namespace {

using namespace orvex::ui;
using exporting::ExportColumn;

SpreadsheetOpener& Opener() {
  static SpreadsheetOpener opener;
  return opener;
}

// The error_code overload reports a failed lookup as false instead of throwing, so a path that
// cannot be examined counts as absent and no overwrite question appears. A directory of that name
// counts as existing.
bool ArquivoExiste(const std::string& caminho) {
  std::error_code ec;
  return std::filesystem::exists(std::filesystem::path(caminho), ec);
}

// The overwrite question of the report exports; false stops the export.
bool PodeSobrescrever(const std::string& caminho) {
  if (!ArquivoExiste(caminho)) return true;
  return MessageDlg("O Arquivo informado já existe. \r\nDeseja sobrescrever o arquivo existente?",
                    MsgDlgType::Warning, mbYesNo) == mrYes;
}

// Shared tail of exportar_excel2 and exportar_excel_filtro_fields, which differ only in the
// columns they choose. The writer is closed before the question, because the program that opens
// the file needs it complete.
void PlanilhaCampos(RowSource& q, const std::vector<ExportColumn>& colunas, const std::string& caminho) {
  try {
    auto writer = exporting::NewXlsxWriter(caminho, "Relatório");
    exporting::ExportTable(*writer, colunas, q, {true, false, true});
    writer->Close();
    if (MessageBox("Exportação concluída! \r\nDeseja visualizar a planilha?", ".:: Processo Concluído ::.",
                   MB_YESNO | MB_ICONQUESTION) == IDYES)
      AbrePlanilha(caminho);
  } catch (const EAbort&) {
    // EAbort goes on to the caller untouched, so an aborted export is not reported as an error.
    // This handler has to stay ahead of the std::exception one, which would otherwise be able to
    // take it.
    throw;
  } catch (const std::exception&) {
    MessageDlg("Erro ao Gerar Arquivo! Por favor verifique se esta instalado o programa: Office ou OpenOffice.",
               MsgDlgType::Information, mbOK);
  }
}

// Counts decoded characters, not bytes: "Descrição" is 11 bytes in UTF-8 but measures 9.
double Largura(const std::string& texto) { return double(Utf8Decode(texto).size()); }

}  // namespace

std::string SelecionaArquivoExportacao() {
  SaveDialogRequest r;
  r.title = "Exportar dados do grid";
  r.filter = "Excel XLSX (*.xlsx)|*.XLSX|Excel XLS (*.xls)|*.XLS";
  r.defaultExt = "Null";
  std::optional<std::string> nome = ExecuteSaveDialog(r);
  if (!nome) return {};
  // The Qt dialog runs with its own overwrite check turned off, so this is the one question the
  // user gets. Refusing gives the same empty text as cancelling.
  if (ArquivoExiste(*nome) &&
      MessageDlg("Arquivo já existe. Deseja substituí-lo?", MsgDlgType::Confirmation, mbYesNo) != mrYes)
    return {};
  return *nome;
}

void ExportaGridExcel(RowSource& dataset, const std::vector<ColunaGrid>& colunas) {
  const std::string nome = SelecionaArquivoExportacao();
  if (nome.empty()) return;
  // Upper-casing makes "dados.xls" and "dados.XLS" choose the same writer. Any other extension
  // throws before a writer exists.
  const std::string extensao = UpperCase(std::filesystem::path(nome).extension().string());
  std::unique_ptr<exporting::SheetWriter> writer;
  if (extensao == ".XLS")
    writer = exporting::NewXlsWriter(nome, "Planilha1");
  else if (extensao == ".XLSX")
    writer = exporting::NewXlsxWriter(nome, "Planilha1");
  else
    throw Exception("Extensão de arquivo não suportada!");
  std::vector<ExportColumn> cols;
  for (const ColunaGrid& c : colunas) {
    if (!c.visible) continue;
    // Columns are matched to the source by field name, so a visible column whose field the source
    // lacks is left out without an error. A 140-pixel column becomes 140 / 7.0 = 20 characters
    // wide.
    int index = dataset.IndexOf(c.fieldName);
    if (index < 0) continue;
    cols.push_back({index, c.caption, c.width / 7.0});  // grid pixels to characters
  }
  exporting::ExportTable(*writer, cols, dataset, {true, true, true});
  writer->Close();
  MessageDlg("Exportação do grid concluída.", MsgDlgType::Information, mbOK);
}

void ExportaGridExcel(ui::TDBGrid& grid) {
  db::Dataset* dataset = grid.DataSet();
  if (!dataset) return;
  // The adapter works on the grid's own dataset, so walking the rows moves the record the user
  // sees. That is why the bookmark is taken before the export and restored on both ways out.
  DatasetRows rows(*dataset);
  // Every record: the export walks from the first and leaves the grid's row.
  const db::Bookmark at = dataset->GetBookmark();
  try {
    ExportaGridExcel(rows, TF_Listagem5::ColunasDe(grid));
  } catch (...) {
    // The bookmark is checked again because the record may no longer be reachable after the walk.
    // The restore also runs when the user cancels, since the inner call then returns normally.
    if (at && dataset->BookmarkValid(at)) dataset->GotoBookmark(at);
    throw;
  }
  if (at && dataset->BookmarkValid(at)) dataset->GotoBookmark(at);
}

void ExportaGridExcel(ui::TcxGridDBBandedTableView& view) {
  db::Dataset* dataset = view.DataSet();
  if (!dataset || !dataset->Active()) return;
  // The view's rows are copied into memory first, so the shared overload exports what the view
  // shows and not the whole dataset.
  MemoryRows rows;
  std::vector<ColunaGrid> colunas;
  std::vector<std::string> campos;
  for (ui::TcxGridColumn* c : view.ShownColumns()) {
    db::Field* f = dataset->FindField(c->FieldName);
    if (!f) continue;
    // rows, colunas and campos grow in the same pass, and a column without a dataset field is
    // skipped in all three. The row loop below relies on this: cell n of a row belongs to field n.
    rows.AddField({f->FieldName(), c->Caption, KindOf(f->DataType()), 0});
    colunas.push_back({c->Caption, f->FieldName(), static_cast<double>(view.ColumnWidth(c)), true});
    campos.push_back(f->FieldName());
  }
  // The rows the view shows, its filter applied.
  for (int r = 0; r < view.RecordCount(); ++r) {
    std::vector<CellValue> row;
    for (const auto& campo : campos) row.push_back(view.Value(r, campo));
    rows.AddRow(std::move(row));
  }
  ExportaGridExcel(rows, colunas);
}

void exportar_excel2(RowSource& Q_Registro, const std::string& caminho) {
  PlanilhaCampos(Q_Registro, exporting::AllColumns(Q_Registro), caminho);
}

void exportar_excel_filtro_fields(RowSource& Q_Registro, const std::string& pFields,
                                  const std::string& caminho) {
  std::vector<ExportColumn> cols;
  // Walking the dataset's fields keeps their order, whatever the order of the names in pFields.
  // The commas around the title prevent partial matches: with ",NOME,DATA," the title "NOME" is
  // found and "NOM" is not. The first and last names need their outer commas too.
  for (int i = 0; i < Q_Registro.FieldCount(); ++i) {
    const std::string& titulo = Q_Registro.Field(i).Title();
    if (pFields.find("," + titulo + ",") != std::string::npos) cols.push_back({i, titulo, 0});
  }
  PlanilhaCampos(Q_Registro, cols, caminho);
}

void exportar_csv_filtro_fields(RowSource& DataSet, const std::string& caminho,
                                const std::string& pJsonArrayStr) {
  // The list is parsed and matched before WriteCsv is called, so a malformed list or an entry
  // without "campo" or "descricao" fails before any writing. Such errors reach the caller as one
  // Exception with the common prefix.
  try {
    nlohmann::json array = nlohmann::json::parse(pJsonArrayStr);
    if (!array.is_array()) throw Exception("a lista de campos não é um array JSON");
    std::vector<ExportColumn> cols;
    for (const auto& item : array) {
      std::string campo = item.at("campo").get<std::string>();
      std::string descricao = item.at("descricao").get<std::string>();
      // Columns come out in the order of the JSON array, with "descricao" as heading. The name
      // comparison is exact, and an entry naming an unknown field adds no column.
      for (int i = 0; i < DataSet.FieldCount(); ++i)
        if (DataSet.Field(i).name == campo) {
          cols.push_back({i, descricao, 0});
          break;
        }
    }
    exporting::WriteCsv(caminho, cols, DataSet);
  } catch (const std::exception& e) {
    throw Exception(std::string("Erro ao Gerar Arquivo!\r") + MessageOf(e));
  }
}

void exportar_excel(RowSource& Q_Registro, const std::string& caminho, int NumeroTotalColunas) {
  if (!PodeSobrescrever(caminho)) return;
  // A count above the number of fields is capped, so 10 over 6 fields gives 6. Zero or a negative
  // count means all fields.
  const int colunas = NumeroTotalColunas > 0 ? std::min(NumeroTotalColunas, Q_Registro.FieldCount())
                                             : Q_Registro.FieldCount();
  const bool xls = UpperCase(std::filesystem::path(caminho).extension().string()) == ".XLS";
  auto writer = xls ? exporting::NewXlsWriter(caminho, "Planilha1")
                    : exporting::NewXlsxWriter(caminho, "Planilha1");
  std::vector<double> largura(size_t(colunas), 8.43);  // the sheet's standard width
  for (int c = 0; c < colunas; ++c) {
    const std::string& titulo = Q_Registro.Field(c).Title();
    writer->WriteText(0, c, titulo, false);
    // Widths only grow. A 9-character title exceeds 8.43 and sets the column to 12; a 12-character
    // text then leaves it alone, while one of 20 sets it to 25. The widths are applied after the
    // last row, when they are final.
    if (largura[size_t(c)] < Largura(titulo)) largura[size_t(c)] = Largura(titulo) + 3;
  }
  // Row 0 holds the titles, so the data starts at row 1.
  int linha = 1;
  for (Q_Registro.First(); !Q_Registro.Eof(); Q_Registro.Next(), ++linha) {
    for (int c = 0; c < colunas; ++c) {
      const std::string texto = Q_Registro.Text(c);
      double numero;
      TDateTime data;
      if (texto.empty()) {
        // nothing to write
      } else if (TryStrToFloat(texto, numero)) {
        // The display text decides that the cell is a number, but a numeric field gives its own
        // value, because the text may be rounded or formatted. The parsed number serves fields
        // that hold text. Numbers are tried before dates, so a text that reads as both is stored
        // as a number.
        CellValue v = Q_Registro.Value(c);
        writer->WriteNumber(linha, c, IsNumberValue(v) ? v.AsFloat() : numero);
      } else if (TryStrToDateTime(texto, data)) {
        // A value without a time part equals its own DateOf and gets the date style. One that
        // carries a time of day gets the date-and-time style.
        writer->WriteDate(linha, c, data,
                          data == DateOf(data) ? exporting::DateStyle::Date : exporting::DateStyle::DateTime);
      } else {
        writer->WriteText(linha, c, texto, false);
      }
      if (largura[size_t(c)] < Largura(texto)) largura[size_t(c)] = Largura(texto) + 5;
    }
  }
  for (int c = 0; c < colunas; ++c) writer->SetColumnWidth(c, largura[size_t(c)]);
  writer->Close();
  ShowMessage("Relatório exportado com sucesso");
}

void exportar_pdf(report::Report& ppRelatorio, const std::string& caminho) {
  // Asked before Generate, so a refusal costs no report run and leaves the existing file as it is.
  if (!PodeSobrescrever(caminho)) return;
  report::WritePdf(report::Generate(ppRelatorio), caminho);
  MessageDlg("Relatório exportado com sucesso", MsgDlgType::Information, mbOK);
}

void SetSpreadsheetOpener(SpreadsheetOpener opener) { Opener() = std::move(opener); }

void AbrePlanilha(const std::string& caminho) {
  bool aberto = false;
  // Catching here keeps a failed start away from PlanilhaCampos, whose handler would report it as
  // a failure to generate the file. An opener that throws and one that answers false lead to the
  // same warning.
  try {
    aberto = Opener() ? Opener()(caminho)
                      : QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(caminho)));
  } catch (const std::exception&) {
    aberto = false;  // reported below like any program that did not start
  }
  if (!aberto)
    MessageBox("Não foi possível iniciar o Microsoft Excel ou o OpenOffice.\r\nVerifique se algum destes softwares estão instalado!",
               ".:: Advertência ::.", MB_ICONWARNING);
}

}  // namespace orvex
