#pragma once
// The figures of a cut as the lists and the take back count them, on the
// part not yet taken back (item I, in the cut item's unit).
#include <initializer_list>
#include <string>
#include <vector>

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

// An inner block that writes the cut bookkeeping in the replication mode,
// which is switched off again, and the error raised again, on any failure.
inline std::vector<std::string> EmModoReplicacao(const std::string& recuo, const std::vector<std::string>& comandos) {
  std::vector<std::string> out{recuo + "BEGIN", recuo + "  ORVEX.PKG_RPL.ENABLE_REPLICATION_MODE;"};
  for (const std::string& c : comandos) out.push_back(recuo + "  " + c);
  for (const char* l : {"  ORVEX.PKG_RPL.DISABLE_REPLICATION_MODE;", "EXCEPTION", "  WHEN OTHERS THEN",
                        "    ORVEX.PKG_RPL.DISABLE_REPLICATION_MODE;", "    RAISE;", "END;"})
    out.push_back(recuo + l);
  return out;
}

// The parts' lines one after the other.
inline std::vector<std::string> Concatena(std::initializer_list<std::vector<std::string>> partes) {
  std::vector<std::string> out;
  for (const auto& p : partes) out.insert(out.end(), p.begin(), p.end());
  return out;
}

}  // namespace orvex::cortes
