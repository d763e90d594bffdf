#include "tests/host/c_host_fixture.h"

#include <cstdio>
#include <exception>
#include <memory>

#include "host/demo_print.h"
#include "host/host_session.h"

namespace {

struct Fixture {
  std::shared_ptr<orvex::db::embedded::EmbeddedConnection> database;
  orvex_connection handle{};
  std::unique_ptr<orvex::host::CertificateForm> form;
};
Fixture* g_fixture = nullptr;

}  // namespace

extern "C" {

const orvex_connection* fixture_open(const char* folder) {
  try {
    auto* f = new Fixture;
    f->database = orvex::host::OpenHostDatabase(std::filesystem::path(folder) / "erp.db", true);
    orvex::host::WriteHandOver(*f->database, {{"USER NAME", "ORVEX"}, {"LANGUAGE", "1"}});
    orvex::host::StageLoading(*f->database, {9001, 9002});
    f->handle = orvex::host::ConnectionHandle(*f->database);
    g_fixture = f;
    return &f->handle;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "fixture: %s\n", e.what());
    return nullptr;
  }
}

void* fixture_certificate_form(int number) {
  g_fixture->form = std::make_unique<orvex::host::CertificateForm>(g_fixture->database);
  g_fixture->form->Prepare(number);
  return g_fixture->form->FormVariable();
}

void fixture_start_transaction(void) { g_fixture->database->StartTransaction(); }
void fixture_commit(void) { g_fixture->database->Commit(); }
void fixture_rollback(void) { g_fixture->database->Rollback(); }

int fixture_marked_lots(int number) {
  return orvex::host::CountRows(*g_fixture->database, "SELECT COUNT(*) FROM ORVEX_PCP.LOTE_ENTRADA WHERE TIPO_DOCUMENTO = 'C' "
                   "AND NUMERO_DOCUMENTO = " + std::to_string(number));
}

int fixture_printed_pages(void) {
  return g_fixture->form ? static_cast<int>(g_fixture->form->Pages().size()) : 0;
}

void fixture_close(void) {
  if (!g_fixture) return;
  g_fixture->form.reset();
  delete g_fixture;
  g_fixture = nullptr;
}

}  // extern "C"
