/* A plain C host: the public headers, dlopen, and the ERP's own code for
   the database and the form (c_host_fixture). Every bad call must come back
   with its status (the message is on standard error); the good ones must
   work. Arguments: library, data folder, "libexit" or "nolibexit". */
#include <dlfcn.h>
#include <stdio.h>
#include <string.h>

#include "orvex/exports.h"
#include "tests/host/c_host_fixture.h"

static int failures = 0;

#define CHECK(what, cond)                                  \
  do {                                                     \
    if (!(cond)) {                                         \
      fprintf(stderr, "c_host: FALHOU: %s\n", what);       \
      ++failures;                                          \
    } else {                                               \
      fprintf(stderr, "c_host: ok: %s\n", what);           \
    }                                                      \
  } while (0)

int main(int argc, char** argv) {
  if (argc < 4) {
    fprintf(stderr, "uso: c_host biblioteca pasta libexit|nolibexit\n");
    return 2;
  }
  const orvex_connection* good = fixture_open(argv[2]);
  if (!good) return 3;
  void* library = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    fprintf(stderr, "c_host: %s\n", dlerror());
    return 3;
  }
  orvex_DBSync dbsync = (orvex_DBSync)dlsym(library, "DBSync");
  orvex_LibExit libexit = (orvex_LibExit)dlsym(library, "LibExit");
  orvex_print_export certificate =
      (orvex_print_export)dlsym(library, "ex_impressao_certificado_sanitario_pravena");
  if (!dbsync || !libexit || !certificate) return 3;

  orvex_connection bad;
  CHECK("DBSync NULL", dbsync(0, 0, 0) == ORVEX_FAILED);
  bad = *good;
  bad.kind = 99;
  CHECK("DBSync kind 99", dbsync(0, (uintptr_t)&bad, 0) == ORVEX_FAILED);
  bad = *good;
  bad.struct_size = 0;
  CHECK("DBSync struct_size 0", dbsync(0, (uintptr_t)&bad, 0) == ORVEX_FAILED);
  bad = *good;
  bad.handle = NULL;
  CHECK("DBSync handle NULL", dbsync(0, (uintptr_t)&bad, 0) == ORVEX_FAILED);

  void* form = fixture_certificate_form(4711);
  CHECK("print before DBSync", certificate(form) == ORVEX_FAILED);
  CHECK("DBSync", dbsync(0, (uintptr_t)good, 0) == ORVEX_DONE);
  CHECK("print NULL", certificate(NULL) == ORVEX_FAILED);
  CHECK("nothing marked by the refused calls", fixture_marked_lots(4711) == 0);

  form = fixture_certificate_form(4711);
  fixture_start_transaction();
  orvex_status status = certificate(form);
  if (status == ORVEX_DONE)
    fixture_commit();
  else
    fixture_rollback();
  CHECK("print", status == ORVEX_DONE);
  CHECK("pages", fixture_printed_pages() > 0);
  CHECK("lots marked", fixture_marked_lots(4711) > 0);

  if (strcmp(argv[3], "libexit") == 0) {
    CHECK("LibExit", libexit() == ORVEX_DONE);
    fixture_close();
    dlclose(library);
  } else {
    fixture_close();
  }
  return failures == 0 ? 0 : 1;
}
