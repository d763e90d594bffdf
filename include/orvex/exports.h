/* What the host binds by name in the library. Arguments are word-sized, as
   the host passes them to its plug-ins; only those named here are read.

   No exception leaves an export: each returns a status word, which the host
   may ignore. A refusal or an error has already been shown to the user (the
   error dialog, or standard error where there is no dialog service). */
#ifndef ORVEX_EXPORTS_H
#define ORVEX_EXPORTS_H

#include <stdint.h>

#include "orvex/connection.h"

#ifdef __cplusplus
extern "C" {
#endif

#if defined(_WIN32)
#define ORVEX_API __declspec(dllexport)
#else
#define ORVEX_API __attribute__((visibility("default")))
#endif

typedef int32_t orvex_status;
enum orvex_status_value {
  ORVEX_DONE = 0,    /* the call did its work */
  ORVEX_ABORTED = 1, /* refused or abandoned; the user was told why */
  ORVEX_FAILED = 2   /* an error, reported as above; nothing is to be kept */
};

/* handle: the address of an orvex_connection. */
typedef orvex_status (*orvex_DBSync)(uintptr_t first, uintptr_t handle, uintptr_t third);
typedef orvex_status (*orvex_LibExit)(void);
/* modal: nonzero opens the order list modally. */
typedef orvex_status (*orvex_Ex_F_DigitacaoPedido)(uintptr_t first, uintptr_t modal);
/* form_variable: the address of the host's variable that holds its
   certificate form (TF_CertificadoInspecao* or TF_CertificadoInspecaoAvulsa*). */
typedef orvex_status (*orvex_print_export)(void* form_variable);

orvex_status DBSync(uintptr_t first, uintptr_t handle, uintptr_t third);
orvex_status LibExit(void);
orvex_status Ex_F_DigitacaoPedido(uintptr_t first, uintptr_t modal);

#ifdef __cplusplus
}
#endif

/* The print exports, one per line of the library's export table. */
#include "orvex/print_exports.h"

#endif
