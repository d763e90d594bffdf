// The functions the host binds by name, generated from the export table.
#include "core/exports/export_table.h"
#include "core/exports/library.h"
#include "orvex/certificado_inspecao.h"
#include "orvex/exports.h"
#include "orders/u_digitacaopedido.h"

extern "C" {

ORVEX_API void DBSync(uintptr_t /*first*/, uintptr_t handle, uintptr_t /*third*/) {
  orvex::DBSync(handle);
}

ORVEX_API void LibExit(void) { orvex::LibExit(); }

// Only the low byte of the second word is the modal flag.
ORVEX_API void Ex_F_DigitacaoPedido(uintptr_t /*first*/, uintptr_t modal) {
  orvex::AbreDigitacaoPedido((modal & 0xFF) != 0);
}

#define ORVEX_DEFINE_PRINT_EXPORT(name, ordinal, procedure, Form) \
  ORVEX_API void name(void* formVariable) {                       \
    procedure(*static_cast<Form**>(formVariable));                \
  }
ORVEX_PRINT_EXPORTS(ORVEX_DEFINE_PRINT_EXPORT)
#undef ORVEX_DEFINE_PRINT_EXPORT

}  // extern "C"
