/* What the host binds by name in the library. Arguments are word-sized, as
   the host passes them to its plug-ins; only those named here are read. */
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

/* handle: the address of an orvex_connection. */
typedef void (*orvex_DBSync)(uintptr_t first, uintptr_t handle, uintptr_t third);
typedef void (*orvex_LibExit)(void);
/* modal: nonzero opens the order list modally. */
typedef void (*orvex_Ex_F_DigitacaoPedido)(uintptr_t first, uintptr_t modal);
/* form_variable: the address of the host's variable that holds its
   certificate form (TF_CertificadoInspecao* or TF_CertificadoInspecaoAvulsa*). */
typedef void (*orvex_print_export)(void* form_variable);

#ifdef __cplusplus
}
#endif

#endif
