#pragma once
// Formats and small rules shared by the certificate and guide layouts. None
// of them touches the database or the screen.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/datetime.h"
#include "platform/base/variant.h"

namespace orvex {

// Weight ",0.000" right-aligned to 15; volumes ",0.00" right-aligned to the
// layout's width (10 in the full-page layouts); copies "00".
std::string FormataPeso(double peso);
std::string FormataQuantidade(double quantidade, int largura = 10);
std::string FormataVias(double vias);
// Place-and-date line: day "DD", the Portuguese month name, year "YYYY" or
// "YY".
std::string FormataDia(TDateTime data);
std::string FormataNomeMes(TDateTime data);
std::string FormataAno(TDateTime data, bool quatroDigitos = true);

// Line breaks (CR and LF) become blanks over as many characters as the text
// has once trimmed; the length never changes.
std::string SubstituiQuebraLinha(const std::string& texto);

// The slices of `largura` characters an observation prints in, at most
// `fatias`: one whenever the trimmed text reaches into it, so a last single
// character is not dropped. Slices are cut from the text as it stands.
std::vector<std::string> FatiasObservacao(const std::string& texto, int largura, int fatias);

// Kind of the printed document written onto the production lots.
enum class TTipoDocumentoSanitario : char { Certificado = 'C', Guia = 'G' };
// Item 0 of the document-kind radio group is the transit guide; any other
// item is a certificate.
TTipoDocumentoSanitario TipoDocumentoDoItem(int itemIndex);
std::string TextoTipoDocumento(TTipoDocumentoSanitario tipo);

// The print context's fields that decide whether consignees and
// destinations vary across the run.
struct TCamposDiversos {
  bool& Diversos;
  bool& DiversosVerificado;
  std::string& ConsignatarioAnterior;
  std::string& ConsignatarioAtual;
  std::string& DestinoAnterior;
  std::string& DestinoAtual;
  const std::string& UltimoConsignatario;
  const std::string& UltimoDestino;
  const int32_t& QuantidadePedidos;
};
// One call after a printed row: calculoFaturamento is the configuration
// value "calculo_faturamento"; consignatario and destino come from the
// report's current row. Decides Diversos once per run.
void AplicaVerificaDiversos(TCamposDiversos campos, const Variant& calculoFaturamento,
                            const std::string& consignatario, const std::string& destino);

// The edible-product check over every flag its statement returned (NVL'd
// COMESTIVEL of the order's invoiced products).
enum class TResultadoComestivel { SemProdutos, Comestivel, NaoComestivel };
// Edible only when every flag is 1: the statement has no ordering, so the
// first row alone would decide by chance for an order that mixes products.
TResultadoComestivel DecideComestivel(const std::vector<Variant>& flags);

extern const char* const kMensagemSemProdutos;  // "Não há produtos para imprimir!"

// Statements of the edible check and of the lot marking; a tag (such as
// "/*PRG# 6111*/") stands right after its keyword, an empty tag is left out.
std::vector<std::string> SqlVerificaProdutoComestivel(const std::string& tag);
struct TTagsMarcacao {
  std::string select;
  std::string update;
};
std::vector<std::string> SqlMarcaLotesDocumento(const TTagsMarcacao& tags);

}  // namespace orvex
