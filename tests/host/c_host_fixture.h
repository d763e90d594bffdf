/* The ERP's own code for a plain C host, in a module of its own that the
   host loads with dlopen after the plug-in and binds by name: the embedded
   ERP database with its sample plant, and the host's certificate form. The
   C host itself links nothing of ours and includes only include/orvex/. */
#ifndef ORVEX_C_HOST_FIXTURE_H
#define ORVEX_C_HOST_FIXTURE_H

#include "orvex/exports.h"

#ifdef __cplusplus
extern "C" {
#endif

#define ORVEX_FIXTURE_API __attribute__((visibility("default")))

/* Opens the database in `folder` (created with the sample plant on first
   use), leaves the hand-over rows and stages orders 9001 and 9002; the handle
   stays valid until fixture_close. NULL on failure, with the reason on
   standard error. */
ORVEX_FIXTURE_API const orvex_connection* fixture_open(const char* folder);
/* A new certificate form prepared for document `number`: the address of the
   host's variable that holds it. */
ORVEX_FIXTURE_API void* fixture_certificate_form(int number);
/* Types `text` into the form's edit `member` (edit_consignatario,
   edit_destino, edit_notas, edSerie); 0 for a member it does not know. */
ORVEX_FIXTURE_API int fixture_set_text(const char* member, const char* text);
ORVEX_FIXTURE_API void fixture_start_transaction(void);
ORVEX_FIXTURE_API void fixture_commit(void);
ORVEX_FIXTURE_API void fixture_rollback(void);
/* Lots marked with the certificate `number`. */
ORVEX_FIXTURE_API int fixture_marked_lots(int number);
/* Pages of the form's last print, and whether one of them shows `text`. */
ORVEX_FIXTURE_API int fixture_printed_pages(void);
ORVEX_FIXTURE_API int fixture_pages_show(const char* text);
ORVEX_FIXTURE_API void fixture_close(void);

#ifdef __cplusplus
}
#endif

#endif
