#pragma once
// The host's certificate form for one loading: the host stages the orders,
// fills the form, calls a print export inside a transaction of its own and
// keeps the pages.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "host/host_session.h"
#include "orvex/certificado_inspecao.h"
#include "platform/cellprint/rdprint.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/ui/component.h"

namespace orvex::host {

// Replaces the orders of key 0 of ORVEX.CLAUSULA_IN.
void StageLoading(db::Connection& connection, const std::vector<int>& orders);

// The form's controls, owned by `owner`, as the host's form first shows
// them (series 1, two copies, the certificate chosen, the other boxes empty).
void MakeCertificateControls(ui::TComponent& owner, TF_CertificadoInspecao& f);

class CertificateForm {
public:
  // Queries run on the host's own "Data_Base" over `connection`.
  explicit CertificateForm(std::shared_ptr<db::Connection> connection);
  ~CertificateForm();

  TF_CertificadoInspecao& Form() { return *form_; }
  // Document kind: 0 guide, 1 certificate, 2 additional certificate.
  void SetDocumentKind(int itemIndex);

  // Opens the report queries and the print component's report for
  // document `documentNumber`, as the host does before a print export. The
  // order query is opened only when closed: the rows picked on it stay.
  void Prepare(int documentNumber);
  // The address of the host's variable that holds the form: the print
  // exports' argument.
  void* FormVariable() { return &variable_; }

  // Prepares and calls the export inside a transaction: committed when the
  // export reports ORVEX_DONE, rolled back otherwise. Returns its status.
  orvex_status Print(const LoadedLibrary& library, const std::string& exportName, int documentNumber);

  const std::vector<TPagina>& Pages() const;

private:
  std::shared_ptr<db::Connection> connection_;
  std::unique_ptr<db::Database> database_;
  std::unique_ptr<ui::TComponent> owner_;
  std::unique_ptr<TF_CertificadoInspecao> form_;
  TF_CertificadoInspecao* variable_ = nullptr;
  std::unique_ptr<db::Query> relatorio_, empresa_, parametros_, pedidos_;
  TRDprint rd1_, rd2_;
};

// The manual-entry form's controls with the defaults of the host's form
// ("PLACA: ", "00:00:00", "03", series 1, "0 GRAUS"), owned by `owner`.
void MakeManualEntryControls(ui::TComponent& owner, TF_CertificadoInspecaoAvulsa& f);

// The host's manual-entry form: its items typed into
// ORVEX_VEN.TEMP_CERTIFICADO_AVULSA, read through its item query.
class ManualEntryForm {
public:
  explicit ManualEntryForm(std::shared_ptr<db::Connection> connection);
  ~ManualEntryForm();

  TF_CertificadoInspecaoAvulsa& Form() { return *form_; }
  // Opens the queries and the form's print component and calls the export
  // with the address of the form variable inside a transaction.
  orvex_status Print(const LoadedLibrary& library, const std::string& exportName);
  const std::vector<TPagina>& Pages() const { return rd1_.Paginas(); }

private:
  std::shared_ptr<db::Connection> connection_;
  std::unique_ptr<db::Database> database_;
  std::unique_ptr<ui::TComponent> owner_;
  std::unique_ptr<TF_CertificadoInspecaoAvulsa> form_;
  std::unique_ptr<db::Query> itens_, empresa_;
  TRDprint rd1_;
};

}  // namespace orvex::host
