/*
 * Formats the values that certificates and guides print, and holds the small decisions and SQL
 * texts their layouts share. The functions keep no state: results are returned, except in
 * AplicaVerificaDiversos, which writes through the references it is given. The statement builders
 * return lines for the caller to load into a query and bind, and DecideComestivel interprets the
 * flags that the first of those statements brings back.
 */
#include "printing/formatos.h"

#include "core/rotinas.h"
#include "platform/base/format.h"
#include "platform/base/text.h"

namespace orvex {

const char* const kMensagemSemProdutos = "Não há produtos para imprimir!";

// For example, 1234.5 takes nine characters with its group separator and three decimals, so six
// blanks go in front.
std::string FormataPeso(double peso) { return AlinhaDireita(FormatFloat(",0.000", peso), 15); }

std::string FormataQuantidade(double quantidade, int largura) {
  return AlinhaDireita(FormatFloat(",0.00", quantidade), largura);
}

// A single-digit count gets a leading zero: 3 prints as "03".
std::string FormataVias(double vias) { return FormatFloat("00", vias); }

std::string FormataDia(TDateTime data) { return FormatDateTime("DD", data); }

std::string FormataNomeMes(TDateTime data) {
  TDataHora dh;
  DecompoeDataHora(dh, data);
  return NomeMes(static_cast<uint8_t>(dh.Mes));
}

std::string FormataAno(TDateTime data, bool quatroDigitos) {
  return FormatDateTime(quatroDigitos ? "YYYY" : "YY", data);
}

// With a width of 40 and three slices, the starts are 0, 40 and 80. A text of 80 characters gives
// two slices, one of 81 gives a third holding one character, and a blank text gives none.
std::vector<std::string> FatiasObservacao(const std::string& texto, int largura, int fatias) {
  const auto n = static_cast<int64_t>(Length(Trim(texto)));
  std::vector<std::string> v;
  for (int k = 0; k < fatias; ++k) {
    const int64_t inicio = static_cast<int64_t>(k) * largura;
    // Copy counts from 1 while `inicio` counts from 0.
    if (n > inicio) v.push_back(Copy(texto, inicio + 1, largura));
  }
  return v;
}

// Works on code points so that an accented letter counts as one character, as a byte index would
// drift after it. CR and LF are replaced separately: "A\r\nB" becomes "A", two blanks and "B",
// still four characters.
std::string SubstituiQuebraLinha(const std::string& texto) {
  const size_t n = Length(Trim(texto));
  std::vector<char32_t> cps = Utf8Decode(texto);
  for (size_t i = 0; i < n && i < cps.size(); ++i) {
    if (cps[i] == U'\r' || cps[i] == U'\n') cps[i] = U' ';
  }
  return Utf8Encode(cps);
}

// A negative index, which a radio group uses for no choice, also gives a certificate.
TTipoDocumentoSanitario TipoDocumentoDoItem(int itemIndex) {
  return itemIndex == 0 ? TTipoDocumentoSanitario::Guia : TTipoDocumentoSanitario::Certificado;
}

// The enumerator's value is itself the letter stored on the lots, so changing the enum changes the
// stored data.
std::string TextoTipoDocumento(TTipoDocumentoSanitario tipo) {
  return std::string(1, static_cast<char>(tipo));
}

// The struct is passed by value, but its members are references, so assignments reach the caller's
// fields. With two orders, going from consignee A and destination X to B and Y sets Diversos;
// going to B and X does not, because both must change. A run of one order never sets it.
void AplicaVerificaDiversos(TCamposDiversos c, const Variant& calculoFaturamento,
                            const std::string& consignatario, const std::string& destino) {
  if (!calculoFaturamento.IsNullOrEmpty() && calculoFaturamento.AsString() == "METODO_C") {
    c.ConsignatarioAnterior = c.UltimoConsignatario;
    c.DestinoAnterior = c.UltimoDestino;
  }
  c.ConsignatarioAtual = consignatario;
  c.DestinoAtual = destino;
  // Comes after the current values are stored: later rows still refresh those, while the first
  // decision stands until DiversosVerificado is cleared.
  if (c.DiversosVerificado) return;
  c.Diversos = c.ConsignatarioAnterior != c.ConsignatarioAtual &&
               c.DestinoAnterior != c.DestinoAtual && c.QuantidadePedidos > 1;
  c.DiversosVerificado = true;
}

TResultadoComestivel DecideComestivel(const std::vector<Variant>& flags) {
  if (flags.empty()) return TResultadoComestivel::SemProdutos;
  for (const Variant& v : flags) {
    // One null, empty or non-1 flag settles the whole order: {1, 1} is edible, {1, 0} is not.
    if (v.IsNullOrEmpty() || v.AsFloat() != 1.0) return TResultadoComestivel::NaoComestivel;
  }
  return TResultadoComestivel::Comestivel;
}

namespace {
std::string ComTag(const std::string& antes, const std::string& tag, const std::string& depois) {
  return tag.empty() ? antes + " " + depois : antes + " " + tag + " " + depois;
}
}  // namespace

// Products are reached through the order's invoices, so an order not yet invoiced returns no row
// and ends as SemProdutos. NVL makes an unfilled COMESTIVEL count as 0, that is, not edible.
std::vector<std::string> SqlVerificaProdutoComestivel(const std::string& tag) {
  return {
      ComTag("SELECT", tag, "DISTINCT NVL(PROD.COMESTIVEL,0) COMESTIVEL "),
      "  FROM ORVEX_MAT.NOTA_SAIDA NOTA ",
      "     , ORVEX_VEN.ITEM_SAIDA_PRODUTO ITEM ",
      "     , ORVEX_VEN.PRODUTO PROD",
      " WHERE NOTA.SEQUENCIAL_NOTA_SAIDA = ITEM.SEQUENCIAL_NOTA_SAIDA",
      "   AND ITEM.SEQUENCIAL_PRODUTO    = PROD.SEQUENCIAL_PRODUTO ",
      "   AND NOTA.SEQUENCIAL_PEDIDO     = :SEQUENCIAL_PEDIDO",
  };
}

// One PL/SQL block, so finding and updating the lots takes a single execution. Only lots whose
// CODIGO_SIF equals the SIF of the order's company are marked; if none match, the loop runs zero
// times and no error is raised. The block has no COMMIT, which leaves the outcome to the
// surrounding transaction.
std::vector<std::string> SqlMarcaLotesDocumento(const TTagsMarcacao& tags) {
  return {
      "BEGIN",
      ComTag("FOR REG IN (SELECT", tags.select, "LE.ID_LOTE_ENTRADA"),
      "              FROM ORVEX_FIS.EMPRESA E,",
      "                   ORVEX_VEN.PEDIDO P,",
      "                   ORVEX_VEN.ITEM_PEDIDO IP,",
      "                   ORVEX_VEN.ITEM_PEDIDO_LOTE IPL,",
      "                   ORVEX_PCP.LOTE_ENTRADA LE",
      "             WHERE E.CODIGO_EMPRESA = P.CODIGO_EMPRESA",
      "               AND P.SEQUENCIAL_PEDIDO = IP.SEQUENCIAL_PEDIDO",
      "               AND IP.SEQUENCIAL_ITEM_PEDIDO = IPL.SEQUENCIAL_ITEM_PEDIDO",
      "               AND IPL.ID_ITEM_PEDIDO_LOTE = LE.ID_ITEM_PEDIDO_LOTE",
      "               AND TO_CHAR(E.SIF) = LE.CODIGO_SIF",
      "               AND IP.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO",
      "               AND IP.SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO)",
      " LOOP",
      ComTag("   UPDATE", tags.update, "ORVEX_PCP.LOTE_ENTRADA"),
      "      SET TIPO_DOCUMENTO = :TIPO_DOCUMENTO,",
      "          NUMERO_DOCUMENTO = :NUMERO_DOCUMENTO",
      "    WHERE ID_LOTE_ENTRADA = REG.ID_LOTE_ENTRADA;",
      " END LOOP;",
      "END;",
  };
}

}  // namespace orvex
