// The functions the host binds by name: the core exports written out here,
// the print exports generated from the export table. Each runs its work
// inside RunExport, so no exception crosses into the host.
#include <type_traits>

#include "exports/export_table.h"
#include "exports/library.h"
#include "orders/u_digitacaopedido.h"
#include "orvex/exports.h"
#include "printing/certificado_inspecao.h"
#include "printing/impressao_classica.h"
#include "printing/impressao_compacta.h"
#include "printing/impressao_por_pedido.h"

extern "C" {

ORVEX_API orvex_status DBSync(uintptr_t /*first*/, uintptr_t handle, uintptr_t /*third*/) {
  return orvex::RunExport("DBSync", [&] { orvex::DBSync(handle); });
}

ORVEX_API orvex_status LibExit(void) {
  return orvex::RunExport("LibExit", [] { orvex::LibExit(); });
}

// Only the low byte of the second word is the modal flag.
ORVEX_API orvex_status Ex_F_DigitacaoPedido(uintptr_t /*first*/, uintptr_t modal) {
  return orvex::RunExport("Ex_F_DigitacaoPedido",
                          [&] { orvex::AbreDigitacaoPedido((modal & 0xFF) != 0); });
}

#define ORVEX_DEFINE_PRINT_EXPORT(name, ordinal, procedure, Form)                      \
  ORVEX_API orvex_status name(void* formVariable) {                                     \
    return orvex::RunExport(#name,                                                      \
                            [&] { procedure(orvex::HostForm<Form>(#name, formVariable)); }); \
  }
ORVEX_PRINT_EXPORTS(ORVEX_DEFINE_PRINT_EXPORT)
#undef ORVEX_DEFINE_PRINT_EXPORT

}  // extern "C"

// Every row of the table is declared in the public header with the type the
// host calls it by: a row without its declaration does not build.
#define ORVEX_CHECK_PRINT_DECLARED(name, ordinal, procedure, Form) \
  static_assert(std::is_same_v<decltype(&::name), orvex_print_export>, #name);
ORVEX_PRINT_EXPORTS(ORVEX_CHECK_PRINT_DECLARED)
#undef ORVEX_CHECK_PRINT_DECLARED
#define ORVEX_CHECK_CORE_DECLARED(name, ordinal) static_assert(sizeof(&::name) != 0, #name);
ORVEX_CORE_EXPORTS(ORVEX_CHECK_CORE_DECLARED)
#undef ORVEX_CHECK_CORE_DECLARED
static_assert(std::is_same_v<decltype(&::DBSync), orvex_DBSync>);
static_assert(std::is_same_v<decltype(&::LibExit), orvex_LibExit>);
static_assert(std::is_same_v<decltype(&::Ex_F_DigitacaoPedido), orvex_Ex_F_DigitacaoPedido>);
