#pragma once
// Report of the accounting inconsistencies: company, period and one line per
// inconsistency, its description growing with its text.
#include "platform/export/row_source.h"
#include "platform/report/report.h"

namespace orvex {

class TRelatorioInconsistencia : public report::Report {
public:
  // `rows`: the inconsistency query (CODIGO_EMPRESA, DATA, CHAVE, ESPECIE,
  // DOCUMENTO, DESCRICAO_ERRO).
  explicit TRelatorioInconsistencia(RowSource* Q_Relatorio);

  report::Band* Cabecalho;
  report::Band* Detalhe;
  report::Band* Rodape;
  report::Label* pplbEmpresa;
  report::Label* pplbPeriodo;
};

// Prints a report on the printer after the print dialog (the report's device
// set to the printer); the dialog can be replaced in tests. False when
// nothing was printed (no pages, or the dialog cancelled).
bool ImprimeRelatorio(report::Report& report);

}  // namespace orvex
