/*
 * Fills the page tables for two per-order documents by giving each printed item a row and a
 * column. Both functions work alike: the first call builds the table in a static local through a
 * lambda, and later calls return a reference to that same object. A table holds two cell lists,
 * comestivel and naoComestivel, with their own positions, and then the settings for lot marking,
 * lot tags and the date used when there is no issue date.
 */
#include "printing/layouts_pravena.h"

namespace orvex {

namespace {

using enum TItem;
// Stands in the row argument of cells that have no fixed row, R1 to R4, O1 and O2; the F cells
// give a number instead.
constexpr int L = kLinhaCorrente;

// Short form of Comp17 for the tables below. The variants are taken by value and moved on, so a
// cell written without them passes an empty list.
TCelulaLayout C(TItem item, int linha, int coluna, std::vector<TVarianteCelula> variantes = {}) {
  return Comp17(item, linha, coluna, std::move(variantes));
}

}  // namespace

const TLayoutPorPedido& LayoutCertificadoSanitarioPravena() {
  static const TLayoutPorPedido layout = [] {
    TLayoutPorPedido l;
    l.comestivel = {16, 18,
                    {C(R1, L, 8),     C(R2, L, 80),    C(R3, L, 103),   C(R4, L, 122),
                     C(O1, L, 8),     C(O2, L, 8),     C(F1, 35, 30),   C(F2, 35, 60),
                     C(F3, 35, 80),   C(F4, 35, 103),  C(F5, 35, 122),  C(F6, 37, 37),
                     C(F7, 37, 106),  C(F8, 39, 37),   C(F9, 39, 106),  C(F10, 41, 49),
                     C(F11, 41, 106), C(F12, 43, 36),  C(F13, 43, 106), C(F14, 45, 49),
                     C(F15, 45, 106), C(F16, 47, 99),  C(F17, 50, 64),  C(F18, 50, 101),
                     C(F19, 50, 115), C(F20, 50, 150)}};
    // The same items on a grid of its own: F1 to F5 are on row 34 here and on 35 above, so a
    // position changed in one list has to be checked in the other.
    l.naoComestivel = {19, 14,
                       {C(R1, L, 8),     C(R2, L, 78),    C(R3, L, 100),   C(R4, L, 119),
                        C(O1, L, 8),     C(O2, L, 8),     C(F1, 34, 30),   C(F2, 34, 60),
                        C(F3, 34, 78),   C(F4, 34, 100),  C(F5, 34, 120),  C(F6, 36, 37),
                        C(F7, 36, 106),  C(F8, 38, 37),   C(F9, 38, 106),  C(F10, 40, 49),
                        C(F11, 40, 106), C(F12, 42, 36),  C(F13, 42, 106), C(F14, 45, 49),
                        C(F15, 45, 106), C(F16, 47, 95),  C(F17, 49, 62),  C(F18, 49, 101),
                        C(F19, 49, 115), C(F20, 49, 150)}};
    l.marcacao = TMarcacaoLotes::PorLinha;
    l.tagsLotes = {"/*PRG# 6111*/", ""};
    l.dataSemEmissao = TDataSemEmissao::DataEmissaoDaLinha;
    return l;
  }();
  return layout;
}

const TLayoutPorPedido& LayoutGuiaTransitoPravena() {
  static const TLayoutPorPedido layout = [] {
    TLayoutPorPedido l;
    // Alternative place for F20, tied to the Final footer and to ImprimeDadosCertificado: column
    // 148 instead of 150, still on row 51.
    const TVarianteCelula anoFinal{Rodapes({TRodape::Final}),
                                   TCondicaoVariante::ImprimeDadosCertificado, 51, 148};
    l.comestivel = {17, 18,
                    {C(R1, L, 8),     C(R2, L, 80),    C(R3, L, 103),   C(R4, L, 122),
                     C(O1, L, 8),     C(O2, L, 8),     C(F1, 36, 30),   C(F2, 36, 60),
                     C(F3, 36, 80),   C(F4, 36, 103),  C(F5, 36, 122),  C(F6, 38, 37),
                     C(F7, 38, 107),  C(F8, 40, 37),   C(F9, 40, 107),  C(F10, 42, 49),
                     C(F11, 42, 107), C(F12, 44, 37),  C(F13, 44, 107), C(F14, 47, 49),
                     C(F15, 47, 107), C(F16, 49, 104), C(F17, 51, 64),  C(F18, 51, 101),
                     C(F19, 51, 115), C(F20, 51, 150, {anoFinal})}};
    // No cell here carries a variant, so F20 has the single position of row 50, column 150.
    l.naoComestivel = {17, 17,
                       {C(R1, L, 8),     C(R2, L, 80),    C(R3, L, 103),   C(R4, L, 122),
                        C(O1, L, 8),     C(O2, L, 8),     C(F1, 35, 30),   C(F2, 35, 60),
                        C(F3, 35, 80),   C(F4, 35, 103),  C(F5, 35, 122),  C(F6, 37, 37),
                        C(F7, 37, 107),  C(F8, 39, 37),   C(F9, 39, 107),  C(F10, 42, 49),
                        C(F11, 42, 107), C(F12, 44, 36),  C(F13, 44, 107), C(F14, 46, 49),
                        C(F15, 46, 107), C(F16, 48, 104), C(F17, 50, 64),  C(F18, 50, 101),
                        C(F19, 50, 115), C(F20, 50, 150)}};
    l.marcacao = TMarcacaoLotes::UmaVez;
    l.tagsLotes = {"", ""};
    l.dataSemEmissao = TDataSemEmissao::Hoje;
    return l;
  }();
  return layout;
}

}  // namespace orvex
