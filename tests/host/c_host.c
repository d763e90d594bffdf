/* A plain C host, as a host developer writes one: it links only libc and
   libdl and includes only the public headers. It loads the plug-in with
   dlopen(RTLD_NOW | RTLD_LOCAL) before anything else of ours, runs each bad
   call of the boundary in a child process of its own (each must come back
   with its status and its message, and the library must still work in that
   process), then hands over the embedded ERP database and prints one
   certificate with a form it fills itself. The ERP's own code for the
   database and the form is a module the host loads after the plug-in
   (c_host_fixture.h).

   c_host PLUGIN ERP_MODULE FOLDER           the whole run; exits 0 when all holds
   c_host --case NAME PLUGIN ERP_MODULE FOLDER   one bad call (run by the above) */
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

#include "orvex/exports.h"

static int failures = 0;

#define CHECK(what, cond)                                 \
  do {                                                    \
    if (!(cond)) {                                        \
      fprintf(stderr, "c_host: FALHOU: %s\n", what);      \
      ++failures;                                         \
    } else {                                              \
      fprintf(stderr, "c_host: ok: %s\n", what);          \
    }                                                     \
  } while (0)

/* The ERP module's functions, bound by name. */
struct erp {
  const orvex_connection* (*open)(const char*);
  void* (*certificate_form)(int);
  int (*set_text)(const char*, const char*);
  void (*start_transaction)(void);
  void (*commit)(void);
  void (*rollback)(void);
  int (*marked_lots)(int);
  int (*printed_pages)(void);
  int (*pages_show)(const char*);
  void (*close)(void);
};

struct plugin {
  void* handle;
  orvex_DBSync dbsync;
  orvex_LibExit libexit;
  orvex_print_export certificate;
};

static void* symbol(void* module, const char* name) {
  void* f = dlsym(module, name);
  if (!f) fprintf(stderr, "c_host: %s: %s\n", name, dlerror());
  return f;
}

static int load_plugin(const char* file, struct plugin* p) {
  p->handle = dlopen(file, RTLD_NOW | RTLD_LOCAL);
  if (!p->handle) {
    fprintf(stderr, "c_host: dlopen: %s\n", dlerror());
    return 0;
  }
  p->dbsync = (__typeof__(p->dbsync))symbol(p->handle, "DBSync");
  p->libexit = (__typeof__(p->libexit))symbol(p->handle, "LibExit");
  p->certificate = (__typeof__(p->certificate))symbol(p->handle, "ex_impressao_certificado_sanitario_pravena");
  return p->dbsync && p->libexit && p->certificate;
}

static int load_erp(const char* file, struct erp* e) {
  void* module = dlopen(file, RTLD_NOW | RTLD_LOCAL);
  if (!module) {
    fprintf(stderr, "c_host: dlopen: %s\n", dlerror());
    return 0;
  }
  e->open = (__typeof__(e->open))symbol(module, "fixture_open");
  e->certificate_form = (__typeof__(e->certificate_form))symbol(module, "fixture_certificate_form");
  e->set_text = (__typeof__(e->set_text))symbol(module, "fixture_set_text");
  e->start_transaction = (__typeof__(e->start_transaction))symbol(module, "fixture_start_transaction");
  e->commit = (__typeof__(e->commit))symbol(module, "fixture_commit");
  e->rollback = (__typeof__(e->rollback))symbol(module, "fixture_rollback");
  e->marked_lots = (__typeof__(e->marked_lots))symbol(module, "fixture_marked_lots");
  e->printed_pages = (__typeof__(e->printed_pages))symbol(module, "fixture_printed_pages");
  e->pages_show = (__typeof__(e->pages_show))symbol(module, "fixture_pages_show");
  e->close = (__typeof__(e->close))symbol(module, "fixture_close");
  return e->open && e->certificate_form && e->set_text && e->start_transaction && e->commit &&
         e->rollback && e->marked_lots && e->printed_pages && e->pages_show && e->close;
}

/* One bad call in this process, then proof that the library still works. */
static int run_case(const char* name, struct plugin* p, struct erp* e, const char* folder) {
  const orvex_connection* good = e->open(folder);
  orvex_connection bad;
  if (!good) return 3;
  bad = *good;
  if (strcmp(name, "null-connection") == 0) {
    CHECK(name, p->dbsync(0, 0, 0) == ORVEX_FAILED);
  } else if (strcmp(name, "unknown-kind") == 0) {
    bad.kind = 99;
    CHECK(name, p->dbsync(0, (uintptr_t)&bad, 0) == ORVEX_FAILED);
  } else if (strcmp(name, "struct-size-0") == 0) {
    bad.struct_size = 0;
    CHECK(name, p->dbsync(0, (uintptr_t)&bad, 0) == ORVEX_FAILED);
  } else if (strcmp(name, "null-handle") == 0) {
    bad.handle = NULL;
    CHECK(name, p->dbsync(0, (uintptr_t)&bad, 0) == ORVEX_FAILED);
  } else if (strcmp(name, "print-before-dbsync") == 0) {
    CHECK(name, p->certificate(e->certificate_form(4711)) == ORVEX_FAILED);
    CHECK("nothing marked", e->marked_lots(4711) == 0);
  } else if (strcmp(name, "print-null-form") == 0) {
    CHECK("DBSync", p->dbsync(0, (uintptr_t)good, 0) == ORVEX_DONE);
    CHECK(name, p->certificate(NULL) == ORVEX_FAILED);
  } else if (strcmp(name, "libexit-twice") == 0) {
    CHECK("DBSync", p->dbsync(0, (uintptr_t)good, 0) == ORVEX_DONE);
    CHECK("LibExit", p->libexit() == ORVEX_DONE);
    CHECK(name, p->libexit() == ORVEX_DONE);
    e->close();
    CHECK("dlclose", dlclose(p->handle) == 0);
    return failures == 0 ? 0 : 1;
  } else if (strcmp(name, "no-libexit") == 0) {
    CHECK("DBSync", p->dbsync(0, (uintptr_t)good, 0) == ORVEX_DONE);
    /* Ends with the library loaded and never told: the exit must be clean. */
    return failures == 0 ? 0 : 1;
  } else {
    fprintf(stderr, "c_host: caso desconhecido: %s\n", name);
    return 2;
  }
  CHECK("DBSync afterwards", p->dbsync(0, (uintptr_t)good, 0) == ORVEX_DONE);
  CHECK("LibExit", p->libexit() == ORVEX_DONE);
  e->close();
  dlclose(p->handle);
  return failures == 0 ? 0 : 1;
}

/* Runs `c_host --case NAME ...` and checks its exit code and that its
   standard error carries `message` (NULL: none expected). */
static void child(char** argv, const char* name, const char* message) {
  int fds[2];
  pid_t pid;
  char* out = NULL;
  size_t size = 0, room = 0;
  int status = 0;
  char what[256];
  if (pipe(fds) != 0) {
    perror("pipe");
    ++failures;
    return;
  }
  pid = fork();
  if (pid == 0) {
    char* args[] = {argv[0], "--case", (char*)name, argv[1], argv[2], argv[3], NULL};
    dup2(fds[1], 2);
    close(fds[0]);
    close(fds[1]);
    execv(argv[0], args);
    _exit(127);
  }
  close(fds[1]);
  for (;;) {
    ssize_t n;
    if (room - size < 4096) {
      room = room ? room * 2 : 65536;
      out = realloc(out, room);
      if (!out) abort();
    }
    n = read(fds[0], out + size, room - size - 1);
    if (n <= 0) break;
    size += (size_t)n;
  }
  out[size] = 0;
  close(fds[0]);
  waitpid(pid, &status, 0);
  fprintf(stderr, "---- %s\n%s", name, out);
  snprintf(what, sizeof what, "%s: the child ends with 0", name);
  CHECK(what, WIFEXITED(status) && WEXITSTATUS(status) == 0);
  snprintf(what, sizeof what, "%s: no failed check in the child", name);
  CHECK(what, strstr(out, "FALHOU") == NULL);
  if (message) {
    snprintf(what, sizeof what, "%s: message \"%s\"", name, message);
    CHECK(what, strstr(out, message) != NULL);
  }
  free(out);
}

int main(int argc, char** argv) {
  struct plugin p;
  struct erp e;
  const orvex_connection* good;
  orvex_status status;
  if (argc == 6 && strcmp(argv[1], "--case") == 0) {
    if (!load_plugin(argv[3], &p) || !load_erp(argv[4], &e)) return 3;
    return run_case(argv[2], &p, &e, argv[5]);
  }
  if (argc != 4) {
    fprintf(stderr, "uso: c_host biblioteca modulo_erp pasta\n");
    return 2;
  }
  /* The plug-in first, alone: nothing of ours is in the process yet. */
  CHECK("dlopen of the plug-in", load_plugin(argv[1], &p));
  if (failures) return 1;
  CHECK("dlopen of the ERP's module", load_erp(argv[2], &e));
  if (failures) return 1;
  child(argv, "null-connection", "DBSync: conexão do host não informada");
  child(argv, "unknown-kind", "DBSync: tipo de conexão desconhecido (99).");
  child(argv, "struct-size-0", "DBSync: estrutura de conexão de tamanho desconhecido (0 bytes");
  child(argv, "null-handle", "DBSync: a conexão do host não tem handle.");
  child(argv, "print-before-dbsync",
        "ex_impressao_certificado_sanitario_pravena: a biblioteca ainda não recebeu a conexão do host");
  child(argv, "print-null-form",
        "ex_impressao_certificado_sanitario_pravena: endereço da variável do formulário de certificado "
        "não informado.");
  child(argv, "libexit-twice", NULL);
  child(argv, "no-libexit", NULL);

  /* The real work: hand-over, and one certificate of a form the host fills. */
  good = e.open(argv[3]);
  CHECK("database", good != NULL);
  if (!good) return 1;
  CHECK("DBSync", good && p.dbsync(0, (uintptr_t)good, 0) == ORVEX_DONE);
  {
    void* form = e.certificate_form(4712);
    CHECK("form", form != NULL);
    CHECK("consignee typed", e.set_text("edit_consignatario", "FRIGORIFICO DO HOST C") == 1);
    e.start_transaction();
    status = p.certificate(form);
    if (status == ORVEX_DONE)
      e.commit();
    else
      e.rollback();
  }
  CHECK("print", status == ORVEX_DONE);
  CHECK("pages", e.printed_pages() > 0);
  CHECK("the typed consignee on the page", e.pages_show("FRIGORIFICO DO HOST C") == 1);
  CHECK("lots marked", e.marked_lots(4712) > 0);
  CHECK("LibExit", p.libexit() == ORVEX_DONE);
  e.close();
  CHECK("dlclose", dlclose(p.handle) == 0);
  return failures == 0 ? 0 : 1;
}
