/*
 * Builds the per-order print layouts of several clients as constant tables: a cell list for the
 * edible form, another for the non-edible one, then the options that go with them. Each public
 * function fills its layout in a lambda on the first call, keeps it in a function-local static and
 * returns that same object by const reference from then on. Small helpers write the cells, and
 * where two forms differ in a few positions, one list is derived from the other by replacing
 * cells. Nothing is printed here; the functions take no input and only hand out data.
 */
#include "printing/layouts_clientes.h"

#include <initializer_list>

#include "printing/layouts_pravena.h"

namespace orvex {

namespace {

using enum TItem;
constexpr int L = kLinhaCorrente;
// R and O cells are given L as their line, so they follow the line being printed, while F cells
// carry a fixed line. The optional variants hold alternative positions for the same item.
TCelulaLayout C(TItem item, int linha, int coluna, std::vector<TVarianteCelula> variantes = {}) {
  return Comp17(item, linha, coluna, std::move(variantes));
}

// The same cells with some replaced (matched by item).
std::vector<TCelulaLayout> Altera(std::vector<TCelulaLayout> base,
                                  std::initializer_list<TCelulaLayout> trocas) {
  // A replacement takes over the whole cell, variants included: a plain C(...) also drops the
  // variants the base cell had. An item that the base lacks is skipped without notice, not
  // appended, so this can move cells but never add one. The base arrives by value, so the caller's
  // list stays as it was.
  for (const TCelulaLayout& troca : trocas) {
    for (TCelulaLayout& cel : base) {
      if (cel.item == troca.item) cel = troca;
    }
  }
  return base;
}

// Packs the listed footers into one mask, so a single variant can serve several footers under the
// same condition. The line and column are the position that replaces the cell's own.
TVarianteCelula Em(std::initializer_list<TRodape> rodapes, TCondicaoVariante condicao, int linha,
                   int coluna) {
  return TVarianteCelula{Rodapes(rodapes), condicao, linha, coluna};
}

constexpr auto Sempre = TCondicaoVariante::Sempre;
constexpr auto SeImprimeDados = TCondicaoVariante::ImprimeDadosCertificado;
constexpr auto SeDaConsulta = TCondicaoVariante::ValorDaConsulta;

// The Varzel plant prints every product in the cells of Pravena's edible
// certificate.
const std::vector<TCelulaLayout>& CelulasVarzel() {
  // Calling the Pravena function here, rather than copying its cells into a namespace-scope
  // object, keeps this independent of the order in which source files initialize their statics. A
  // change to Pravena's edible cells reaches both Varzel layouts.
  return LayoutCertificadoSanitarioPravena().comestivel.celulas;
}

// Olmeda's short form: twelve item lines, footer on lines 29 to 47.
std::vector<TCelulaLayout> CelulasOlmeda() {
  return {C(R1, L, 8),     C(R2, L, 85),    C(R3, L, 106),   C(R4, L, 130),   C(O1, L, 8),
          C(O2, L, 8),     C(F1, 29, 30),   C(F2, 29, 60),   C(F3, 29, 85),   C(F4, 29, 106),
          C(F5, 29, 132),  C(F6, 33, 37),   C(F7, 33, 106),  C(F8, 35, 37),   C(F9, 35, 106),
          C(F10, 37, 40),  C(F11, 37, 106), C(F12, 39, 34),  C(F13, 39, 106), C(F14, 41, 49),
          C(F15, 41, 106), C(F16, 43, 85),  C(F17, 47, 64),  C(F18, 47, 101), C(F19, 47, 117),
          C(F20, 47, 150)};
}

}  // namespace

const TLayoutPorPedido& LayoutCertificadoSanitarioPravenaOlmeda() {
  static const TLayoutPorPedido layout = [] {
    TLayoutPorPedido l;
    // The 12 is the number of item lines, and 17 + 12 = 29 is the line of the first footer cells,
    // F1 to F5. Change these numbers and the footer lines in CelulasOlmeda together.
    l.comestivel = {17, 12, CelulasOlmeda()};
    // Only F17 moves, from column 64 to 62; the other cells are those of the edible form.
    l.naoComestivel = {17, 12, Altera(CelulasOlmeda(), {C(F17, 47, 62)})};
    l.marcacao = TMarcacaoLotes::PorLinha;
    l.tagsLotes = {"/*PRG# 6111*/", ""};
    l.dataSemEmissao = TDataSemEmissao::Hoje;
    l.campoPlaca = "PLACA_VEICULO";
    return l;
  }();
  return layout;
}

const TLayoutPorPedido& LayoutGuiaTransitoPravenaOlmeda() {
  static const TLayoutPorPedido layout = [] {
    TLayoutPorPedido l;
    // Shared base of both forms, so an edit here also reaches the edible one unless it is
    // overridden there. F12 sits at column 37, but at 34 on a Continuacao footer.
    const std::vector<TCelulaLayout> guia =
        Altera(CelulasOlmeda(), {C(F7, 33, 107), C(F9, 35, 107), C(F11, 37, 107),
                                 C(F12, 39, 37, {Em({TRodape::Continuacao}, Sempre, 39, 34)}),
                                 C(F13, 39, 107), C(F15, 41, 107)});
    l.naoComestivel = {17, 12, guia};
    // The plain F12 puts column 34 on every footer, because replacing the cell also removes the
    // variant set in guia. F20 stays at column 150 and moves to 148 only on the Final footer under
    // the SeImprimeDados condition.
    l.comestivel = {17, 12,
                    Altera(guia, {C(F12, 39, 34),
                                  C(F20, 47, 150, {Em({TRodape::Final}, SeImprimeDados, 47, 148)})})};
    l.marcacao = TMarcacaoLotes::UmaVez;
    l.tagsLotes = {"", ""};
    l.dataSemEmissao = TDataSemEmissao::Hoje;
    l.campoPlaca = "PLACA_VEICULO";
    return l;
  }();
  return layout;
}

const TLayoutPorPedido& LayoutCertificadoSanitarioPravenaVarzel() {
  static const TLayoutPorPedido layout = [] {
    TLayoutPorPedido l;
    l.comestivel = {16, 18, CelulasVarzel()};
    // Copies the finished edible form, so it has to come after that assignment.
    l.naoComestivel = l.comestivel;
    l.marcacao = TMarcacaoLotes::PorLinha;
    l.tagsLotes = {"/*PRG# 8274*/", "/*PRG# 8274*/"};
    l.dataSemEmissao = TDataSemEmissao::Hoje;
    return l;
  }();
  return layout;
}

const TLayoutPorPedido& LayoutGuiaTransitoPravenaVarzel() {
  static const TLayoutPorPedido layout = [] {
    TLayoutPorPedido l;
    // The edible form's closing footer has its place-and-date line on 51.
    const auto local = [](TItem item, int coluna, std::vector<TVarianteCelula> outras = {}) {
      outras.insert(outras.begin(), Em({TRodape::Continuacao}, Sempre, 51, coluna));
      return C(item, 50, coluna, std::move(outras));
    };
    l.comestivel = {16, 18,
                    Altera(CelulasVarzel(),
                           {local(F17, 64), local(F18, 101), local(F19, 115),
                            local(F20, 150, {Em({TRodape::Final}, SeImprimeDados, 50, 148)})})};
    l.naoComestivel = {16, 18, CelulasVarzel()};
    l.marcacao = TMarcacaoLotes::UmaVez;
    l.tagsLotes = {"/*PRG# 8273*/", "/*PRG# 8273*/"};
    l.tagComestivel = "/*PRG# 8273*/";
    l.dataSemEmissao = TDataSemEmissao::Hoje;
    return l;
  }();
  return layout;
}

const TLayoutPorPedido& LayoutCertificadoSanitarioPravenaCabrite() {
  static const TLayoutPorPedido layout = [] {
    TLayoutPorPedido l;
    const std::vector<TCelulaLayout> comestivel = {
        C(R1, L, 8),     C(R2, L, 77),    C(R3, L, 100),   C(R4, L, 130),   C(O1, L, 8),
        C(O2, L, 8),     C(F1, 38, 30),   C(F2, 38, 60),   C(F3, 38, 77),   C(F4, 38, 100),
        C(F5, 38, 132),  C(F6, 40, 37),   C(F7, 40, 110),  C(F8, 42, 37),   C(F9, 42, 112),
        C(F10, 44, 40),  C(F11, 44, 112), C(F12, 46, 34),
        C(F13, 46, 112, {Em({TRodape::Final}, SeDaConsulta, 46, 115)}),
        C(F14, 48, 49),
        C(F15, 48, 112, {Em({TRodape::Final}, Sempre, 48, 115)}),
        C(F16, 50, 90),  C(F17, 53, 64),  C(F18, 53, 101), C(F19, 53, 117), C(F20, 53, 150)};
    l.comestivel = {20, 16, comestivel};
    // F13 loses its variant here and F9 gains one of the same kind: column 115 instead of 112 on
    // the Final footer when the value comes from the query. For F15 the shift to 115 applies on
    // Quebra, where the edible form has it on Final.
    l.naoComestivel = {20, 16,
                       Altera(comestivel,
                              {C(F5, 38, 130),
                               C(F9, 42, 112, {Em({TRodape::Final}, SeDaConsulta, 42, 115)}),
                               C(F13, 46, 112),
                               C(F15, 48, 112, {Em({TRodape::Quebra}, Sempre, 48, 115)}),
                               C(F17, 53, 62)})};
    l.marcacao = TMarcacaoLotes::PorLinha;
    l.tagsLotes = {"/*PRG# 6111*/", ""};
    l.dataSemEmissao = TDataSemEmissao::Hoje;
    // This and the next two options are set by no other layout in these tables; the others keep
    // the defaults of TLayoutPorPedido.
    l.anoQuatroDigitos = false;
    l.larguraConsignatario = 36;
    l.semHoraLacre = "XXXXXX";
    return l;
  }();
  return layout;
}

const TLayoutPorPedido& LayoutCertificadoSanitarioSorelha() {
  static const TLayoutPorPedido layout = [] {
    TLayoutPorPedido l;
    // One mask naming all three footers, shared by both forms. Belmira's edible form passes a mask
    // without Final instead.
    const uint8_t todos = Rodapes({TRodape::Quebra, TRodape::Continuacao, TRodape::Final});
    l.comestivel = {
        18, 16,
        {C(R1, L, 12),    C(R2, L, 84),    C(R3, L, 107),   C(R4, L, 126),   C(O1, L, 12),
         C(O2, L, 12),    C(F1, 35, 34),   C(F2, 35, 64),   C(F3, 35, 84),   C(F4, 35, 107),
         C(F5, 35, 126),  C(F6, 37, 41),   C(F7, 37, 110),  C(F8, 39, 41),   C(F9, 39, 110),
         C(F10, 41, 53),  C(F11, 41, 110), C(F12, 43, 40),  C(F13, 43, 110), C(F14, 45, 53),
         C(F15, 45, 110), C(F16, 47, 103), C(F17, 49, 57),  C(F18, 49, 96),  C(F19, 49, 112),
         C(F20, 49, 146)},
        {},
        todos};
    l.naoComestivel = {
        18, 14,
        {C(R1, L, 12),    C(R2, L, 82),    C(R3, L, 104),   C(R4, L, 123),   C(O1, L, 12),
         C(O2, L, 12),    C(F1, 34, 34),   C(F2, 34, 64),   C(F3, 34, 82),   C(F4, 34, 104),
         C(F5, 34, 124),  C(F6, 36, 41),   C(F7, 36, 110),  C(F8, 38, 41),   C(F9, 38, 110),
         C(F10, 40, 53),  C(F11, 40, 110), C(F12, 42, 40),  C(F13, 42, 110), C(F14, 45, 53),
         C(F15, 45, 110), C(F16, 47, 99),  C(F17, 49, 66),  C(F18, 49, 105), C(F19, 49, 119),
         C(F20, 49, 154)},
        {{2, "FRIGORIFICO VESTROVI S/A"}, {6, "IND. COM. ALIM. CALUMBRE LTDA"}},
        todos};
    l.marcacao = TMarcacaoLotes::PorLinha;
    l.tagsLotes = {"/*PRG# 8159*/", ""};
    l.dataSemEmissao = TDataSemEmissao::DataEmissaoDaLinha;
    l.memoComoDigitado = true;
    return l;
  }();
  return layout;
}

const TLayoutPorPedido& LayoutCertificadoSanitarioBelmira() {
  static const TLayoutPorPedido layout = [] {
    TLayoutPorPedido l;
    l.comestivel = {
        20, 16,
        {C(R1, L, 8),     C(R2, L, 80),    C(R3, L, 103),   C(R4, L, 122),   C(O1, L, 8),
         C(O2, L, 8),     C(F1, 37, 30),   C(F2, 37, 60),   C(F3, 37, 80),   C(F4, 37, 103),
         C(F5, 37, 122),  C(F6, 40, 37),   C(F7, 40, 106),  C(F8, 41, 37),   C(F9, 41, 110),
         C(F10, 43, 49),  C(F11, 43, 110), C(F12, 44, 36),  C(F13, 44, 106), C(F14, 44, 49),
         C(F15, 45, 106), C(F16, 47, 88),  C(F17, 53, 64),  C(F18, 53, 101), C(F19, 53, 115),
         C(F20, 53, 150)},
        {},
        Rodapes({TRodape::Quebra, TRodape::Continuacao})};
    // The temperature (39, 120) shares cells with the fixed sender (39, 106
    // to 129): both are printed as the form's table places them.
    l.naoComestivel = {
        24, 11,
        {C(R1, L, 8),     C(R2, L, 78),    C(R3, L, 100),   C(R4, L, 119),   C(O1, L, 8),
         C(O2, L, 8),     C(F1, 36, 30),   C(F2, 36, 60),   C(F3, 36, 78),   C(F4, 36, 100),
         C(F5, 39, 120),  C(F6, 39, 37),   C(F7, 39, 106),  C(F8, 41, 37),   C(F9, 41, 106),
         C(F10, 43, 49),  C(F11, 43, 106), C(F12, 45, 36),  C(F13, 45, 106), C(F14, 45, 49),
         C(F15, 47, 110), C(F16, 50, 88),  C(F17, 53, 52),  C(F18, 53, 86),  C(F19, 53, 105),
         C(F20, 53, 140)}};
    l.marcacao = TMarcacaoLotes::PorLinha;
    l.tagsLotes = {"/*PRG# 8165*/", ""};
    l.dataSemEmissao = TDataSemEmissao::DataEmissaoDaLinha;
    l.campoPlaca = "PLACA_VEICULO";
    l.remetenteFixo = "FRIGORIFICO BELMIRA LTDA";
    l.origemComSifDigitado = false;
    l.memoComoDigitado = true;
    l.pagina = TPropriedadesPagina{TFonteTamanho::S20cpp, TLPP::Oito, 57, 155};
    // Belmira applies its page properties after the verification, Mirtova before it; these are the
    // two layouts here that set a page of their own.
    l.momentoPagina = TMomentoPagina::AposVerificacao;
    return l;
  }();
  return layout;
}

// The columns below are already shifted, so one read off the form must have 7 subtracted before it
// is entered: form column 8 is written as 1, and 90 as 83.
const TLayoutPorPedido& LayoutGuiaTransitoMirtova() {
  static const TLayoutPorPedido layout = [] {
    TLayoutPorPedido l;
    // Printed columns: the form's columns shifted 7 to the left.
    l.comestivel = {
        17, 14,
        {C(R1, L, 1),     C(R2, L, 68),   C(R3, L, 86),   C(R4, L, 108),  C(O1, L, 1),
         C(O2, L, 1),     C(F1, 33, 18),  C(F2, 33, 41),  C(F3, 33, 68),  C(F4, 33, 86),
         C(F5, 33, 115),  C(F6, 36, 22),  C(F7, 36, 83),  C(F8, 38, 22),  C(F9, 38, 83),
         C(F10, 40, 32),  C(F11, 40, 83), C(F12, 42, 25), C(F13, 42, 83), C(F14, 44, 42),
         C(F15, 44, 83),  C(F16, 46, 81), C(F17, 49, 33), C(F18, 49, 73), C(F19, 49, 83),
         C(F20, 49, 123)}};
    // Both forms share one cell table. To let them differ, pass the edible cells through Altera,
    // as the layouts above do, and keep this after the edible assignment.
    l.naoComestivel = l.comestivel;
    l.marcacao = TMarcacaoLotes::UmaVez;
    l.tagsLotes = {"", ""};
    l.dataSemEmissao = TDataSemEmissao::DataEmissaoDaLinha;
    l.larguraObservacao = 131;
    l.pagina = TPropriedadesPagina{TFonteTamanho::S17cpp, TLPP::Oito, 48, 136};
    l.momentoPagina = TMomentoPagina::AntesDaVerificacao;
    return l;
  }();
  return layout;
}

}  // namespace orvex
