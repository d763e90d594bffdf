#pragma once
// The figures of a cut as the lists and the take back count them, on the
// part not yet taken back (item I, in the cut item's unit).
#include <string>

namespace orvex::cortes {

// What is still pending of the cut.
inline const std::string kPendente = "(NVL(I.QUANTIDADE_CORTE, 0) - NVL(I.QUANTIDADE_RESGATADA, 0))";
// Kilograms: the pending quantity of a weighed item; boxes times the
// average box weight otherwise.
inline const std::string kPesoCorte =
    "DECODE(I.TIPO_UNIDADE_MEDIDA, 'P', " + kPendente + ", ROUND(" + kPendente + " * I.PESO_MEDIO_ESTOQUE, 3))";
// Boxes: the pending quantity of a unit item; kilograms over the average
// box weight, rounded up from .501, otherwise (no weight: none).
inline const std::string kQtdeCorte =
    "DECODE(I.TIPO_UNIDADE_MEDIDA, 'U', " + kPendente + ", ROUND(" + kPendente +
    " / DECODE(NVL(I.PESO_MEDIO_ESTOQUE, 0), 0, NULL, I.PESO_MEDIO_ESTOQUE) + 0.499))";
inline const std::string kUnidadeCorte = "DECODE(I.TIPO_UNIDADE_MEDIDA, 'P', 'KG', 'UN')";
// The stock available for production today, one row per product of the
// item's material at the company of the item's order (P, PR).
inline const std::string kSaldoDisponivel =
    "TABLE(ORVEX_MAT.PKG_SALDO_ESTOQUE.PPL_SALDO_DISPONIVEL(P.CODIGO_EMPRESA, 0, PR.CODIGO_MATERIAL, "
    "TRUNC(SYSDATE))) S";

}  // namespace orvex::cortes
