/* What a plain C host cannot make itself and the ERP's own code makes for
   it: the embedded ERP database with its sample plant, and the certificate
   form of a loading. The C host reaches the library only through the public
   headers and dlopen. */
#ifndef ORVEX_C_HOST_FIXTURE_H
#define ORVEX_C_HOST_FIXTURE_H

#include "orvex/exports.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Opens the database in `folder` (created with the sample plant), leaves the
   hand-over rows and stages orders 9001 and 9002; the handle stays valid
   until fixture_close. NULL on failure, with the reason on standard error. */
const orvex_connection* fixture_open(const char* folder);
/* The address of the host's variable that holds its certificate form,
   prepared for document `number`. */
void* fixture_certificate_form(int number);
void fixture_start_transaction(void);
void fixture_commit(void);
void fixture_rollback(void);
/* Lots marked with the certificate `number`; rows of the form's last print. */
int fixture_marked_lots(int number);
int fixture_printed_pages(void);
void fixture_close(void);

#ifdef __cplusplus
}
#endif

#endif
