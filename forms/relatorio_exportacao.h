#pragma once
// Exports of grids and queries to spreadsheet, text and PDF files, with the
// questions and messages the forms show around them.
#include <functional>
#include <string>
#include <vector>

#include "forms/listagem5.h"
#include "platform/export/row_source.h"
#include "platform/report/report.h"
#include "platform/ui/cxgrid.h"

namespace orvex {

// Save dialog for a grid export; the empty text when cancelled or when the
// user does not want to replace an existing file.
std::string SelecionaArquivoExportacao();

// The grid's visible columns and every record, to XLS or XLSX by the
// extension of the chosen file.
void ExportaGridExcel(RowSource& dataset, const std::vector<ColunaGrid>& colunas);
// A data grid: its visible columns over its data source's dataset.
void ExportaGridExcel(ui::TDBGrid& grid);
// A grid-suite view: its shown columns over the rows it shows.
void ExportaGridExcel(ui::TcxGridDBBandedTableView& view);

// XLSX: sheet "Relatório", all fields; then offers to open the file.
void exportar_excel2(RowSource& Q_Registro, const std::string& caminho);
// As exportar_excel2, only the fields whose display name appears in pFields
// between commas (",A,B,").
void exportar_excel_filtro_fields(RowSource& Q_Registro, const std::string& pFields,
                                  const std::string& caminho);
// CSV of the fields a JSON array [{"campo": ..., "descricao": ...}] names,
// from the current record on.
void exportar_csv_filtro_fields(RowSource& DataSet, const std::string& caminho,
                                const std::string& pJsonArrayStr);
// The first NumeroTotalColunas fields (all when 0), texts that read as numbers
// or dates stored as such, columns widened to their contents.
void exportar_excel(RowSource& Q_Registro, const std::string& caminho, int NumeroTotalColunas);
// The report's pages to a PDF file, without a print dialog.
void exportar_pdf(report::Report& ppRelatorio, const std::string& caminho);

// Opens a written spreadsheet in the program the desktop associates with it.
// Tests replace the opener; it answers whether a program took the file.
using SpreadsheetOpener = std::function<bool(const std::string& path)>;
void SetSpreadsheetOpener(SpreadsheetOpener opener);  // empty: the desktop's
void AbrePlanilha(const std::string& caminho);

}  // namespace orvex
