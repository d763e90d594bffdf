/*
 * Gives a plain C host functions over the embedded database and the certificate form, which share
 * the single Fixture behind g_fixture. fixture_open builds it and must succeed before the other
 * calls, fixture_close excepted; the text and page functions then work on the form made by the
 * last fixture_certificate_form. Work that may throw goes through Guarded, so the host sees a
 * fallback value instead of an exception.
 */
#include "tests/host/c_host_fixture.h"

#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>

#include "host/demo_print.h"
#include "host/host_session.h"
#include "platform/cellprint/rdprint.h"
#include "platform/ui/controls.h"

namespace {

struct Fixture {
  std::shared_ptr<orvex::db::embedded::EmbeddedConnection> database;
  // Kept here because fixture_open returns its address, which must outlive that call.
  orvex_connection handle{};
  std::unique_ptr<orvex::host::CertificateForm> form;
};
Fixture* g_fixture = nullptr;

// Nothing may leave towards the C host.
template <class F>
auto Guarded(const char* what, F work, decltype(work()) failed) noexcept -> decltype(work()) {
  try {
    return work();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "fixture: %s: %s\n", what, e.what());
  } catch (...) {
    std::fprintf(stderr, "fixture: %s: erro desconhecido\n", what);
  }
  // Reached only after a catch; a normal result has already been returned inside the try.
  return failed;
}

}  // namespace

extern "C" {

const orvex_connection* fixture_open(const char* folder) {
  return Guarded("open", [&]() -> const orvex_connection* {
    auto f = std::make_unique<Fixture>();
    f->database = orvex::host::OpenHostDatabase(std::filesystem::path(folder) / "erp.db", true);
    orvex::host::WriteHandOver(*f->database, {{"USER NAME", "ORVEX"}, {"LANGUAGE", "1"}});
    orvex::host::StageLoading(*f->database, {9001, 9002});
    f->handle = orvex::host::ConnectionHandle(*f->database);
    // Published only once every step has succeeded: a throw before this frees the new Fixture and
    // leaves g_fixture as it was.
    g_fixture = f.release();
    return &g_fixture->handle;
  }, nullptr);
}

void* fixture_certificate_form(int number) {
  return Guarded("form", [&]() -> void* {
    // The new form is constructed before the assignment destroys the old one, so a throwing
    // constructor leaves the old form in place.
    g_fixture->form = std::make_unique<orvex::host::CertificateForm>(g_fixture->database);
    g_fixture->form->Prepare(number);
    return g_fixture->form->FormVariable();
  }, nullptr);
}

int fixture_set_text(const char* member, const char* text) {
  return Guarded("set_text", [&] {
    orvex::TF_CertificadoInspecao& f = g_fixture->form->Form();
    const struct {
      const char* name;
      orvex::ui::TEdit* edit;
    } edits[] = {{"edit_consignatario", f.edit_consignatario},
                 {"edit_destino", f.edit_destino},
                 {"edit_notas", f.edit_notas},
                 {"edSerie", f.edSerie}};
    for (const auto& e : edits)
      if (std::strcmp(e.name, member) == 0) {
        e.edit->SetText(text);
        return 1;
      }
    // A throw gives 0 as well; only the line on standard error tells it from an unknown member.
    return 0;
  }, 0);
}

void fixture_start_transaction(void) {
  // The lambda returns a dummy 0 because Guarded takes a fallback of the work's type, which cannot
  // be void.
  Guarded("start", [] { g_fixture->database->StartTransaction(); return 0; }, 0);
}
void fixture_commit(void) {
  Guarded("commit", [] { g_fixture->database->Commit(); return 0; }, 0);
}
void fixture_rollback(void) {
  Guarded("rollback", [] { g_fixture->database->Rollback(); return 0; }, 0);
}

int fixture_marked_lots(int number) {
  // A failed query gives -1, so it cannot pass for a count of 0.
  return Guarded("marked", [&] {
    return orvex::host::CountRows(*g_fixture->database,
                                  "SELECT COUNT(*) FROM ORVEX_PCP.LOTE_ENTRADA WHERE TIPO_DOCUMENTO = 'C' "
                                  "AND NUMERO_DOCUMENTO = " + std::to_string(number));
  }, -1);
}

int fixture_printed_pages(void) {
  return g_fixture->form ? static_cast<int>(g_fixture->form->Pages().size()) : 0;
}

int fixture_pages_show(const char* text) {
  return Guarded("pages", [&] {
    if (!g_fixture->form) return 0;
    return orvex::DumpPaginas(g_fixture->form->Pages()).find(text) != std::string::npos ? 1 : 0;
  }, 0);
}

void fixture_close(void) {
  if (!g_fixture) return;
  Guarded("close", [] {
    g_fixture->form.reset();
    delete g_fixture;
    return 0;
  }, 0);
  // Outside the guarded work, so the pointer is cleared even if closing threw, and a second close
  // returns early.
  g_fixture = nullptr;
}

}  // extern "C"
