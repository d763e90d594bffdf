/*
 * Builds constant tables that say where the cells of each printed form go: line, column, font,
 * value and the conditions for printing. Small helpers append cells to a vector, footer builders
 * combine them, and Geometria joins item cells and footer into a layout. Nothing here prints or
 * tests a condition; the tables name fields, edits and conditions to be read later. Each public
 * accessor builds its table on the first call, in a function-local static, and then returns a
 * reference to that same object. Some layouts keep pointers to footers held by other accessors,
 * which is valid because those statics live until the program ends.
 */
#include "printing/layouts_compactos.h"

namespace orvex {

namespace {

using O = TOrigemTexto;
using K = TCondicaoCompacta;
using Conds = std::vector<TCondicaoCompactaItem>;
// Stands in for a line number in the item cells, whose line changes from one item to the next.
// Footer cells carry real line numbers instead.
constexpr int L = kLinhaAtual;

const TFonte c17{TTipoFonte::comp17};
const TFonte nor{TTipoFonte::normal};

TParteTexto Fixo(std::string t) { return {O::Fixo, std::move(t)}; }
TParteTexto Campo(std::string c) { return {O::Campo, std::move(c)}; }
TParteTexto Edit(std::string e) { return {O::Edit, std::move(e)}; }
// For sources that need no field or edit name, such as the day or the copies; the other members of
// the part keep their defaults.
TParteTexto P(O origem) { return {origem}; }
// `primeiros` cuts the text to that many characters and `largura` is the width it is aligned in.
// Zero, the default, is what callers pass when they want the text as it stands.
TValorCelula V(std::vector<TParteTexto> partes, int primeiros = 0, int largura = 0) {
  return {std::move(partes), primeiros, largura};
}

// The third member negates a condition, and the conditions listed in a cell must hold together. A
// choice between two values is therefore written as two cells at the same place with opposite
// conditions, which is why these constants come in pairs. Changing one side of a pair without the
// other would print both values on top of each other, or neither.
const TCondicaoCompactaItem desd{K::Desdobramento};
const TCondicaoCompactaItem semDesd{K::Desdobramento, "", true};
const TCondicaoCompactaItem div{K::Diversos};
const TCondicaoCompactaItem semDiv{K::Diversos, "", true};
// With `negada` true the condition holds when nothing was typed, which is how a fallback value
// yields to the edit.
TCondicaoCompactaItem Digitado(const char* edit, bool negada = false) {
  return {K::EditPreenchido, edit, negada};
}

using Celulas = std::vector<TCelulaCompacta>;

// The parameters are not in member order: the font is third in the struct but last here, so cells
// in c17 can leave it out. A cell in another font and without conditions has to pass {} before the
// font.
TCelulaCompacta Cel(int linha, int coluna, TValorCelula valor, Conds condicoes = {},
                    TFonte fonte = c17) {
  return {linha, coluna, fonte, std::move(valor), std::move(condicoes)};
}

// The four cells of one item row. Weight takes 15 characters with three decimals and quantity has
// two decimals; `largQtd` widens the quantity to 12 on the forms that ask for it. The columns
// should be changed together with the totals of the footer used beside them.
Celulas Itens(int cDesc, int cPeso, int cQtd, int cNat, int largQtd = 9) {
  return {Cel(L, cDesc, V({Campo("DESCRICAO")})),
          Cel(L, cPeso, V({{O::NumeroCampo, "PESO", ",0.000"}}, 0, 15)),
          Cel(L, cQtd, V({{O::NumeroCampo, "QUANTIDADE", ",0.00"}}, 0, largQtd)),
          Cel(L, cNat, V({Campo("NATUREZA_VOLUME")}))};
}

// Each footer value as the model gives it; a layout places them.
void Notas(Celulas& r, int l, int c) {
  // Exactly one of the two conditions holds, so a typed note replaces NOTAS at the same position.
  r.push_back(Cel(l, c, V({Edit("edit_notas")}), {Digitado("edit_notas")}));
  r.push_back(Cel(l, c, V({Campo("NOTAS")}), {Digitado("edit_notas", true)}));
}
void Serie(Celulas& r, int l, int c) { r.push_back(Cel(l, c, V({Edit("edSerie")}))); }
// Uses the mask and width of the item weight in Itens, so the total lines up under the items when
// both start at the same column. Starting at 78 with width 15, both end at column 92.
void PesoPagina(Celulas& r, int l, int c) {
  r.push_back(Cel(l, c, V({{O::PesoPagina, "", ",0.000"}}, 0, 15)));
}
// Prints the page volume with three decimals. Volume, further down, prints the same source with
// two, so the choice of helper decides the precision on the form.
void QuantidadePagina(Celulas& r, int l, int c) {
  r.push_back(Cel(l, c, V({{O::VolumePagina, "", ",0.000"}}, 0, 9)));
}
void Temperatura(Celulas& r, int l, int c) {
  r.push_back(Cel(l, c, V({Edit("edGrau1"), Fixo(" "), Edit("edGrau2")})));
}
// The transfer split's edit when CheckBox2 is ticked, the value otherwise.
void Desdobra(Celulas& r, int l, int c, const char* edit, TParteTexto valor, Conds mais = {}) {
  // Both lists start as copies of the caller's conditions and then receive opposite tests of the
  // split, so at most one of the two cells prints.
  Conds sim = mais, nao = mais;
  sim.push_back(desd);
  nao.push_back(semDesd);
  r.push_back(Cel(l, c, V({Edit(edit)}), sim));
  r.push_back(Cel(l, c, V({std::move(valor)}), nao));
}
void Embarque(Celulas& r, int l, int c) {
  Desdobra(r, l, c, "edtPontoEmbarque", Campo("PONTO_EMBARQUE"));
}
void Marca(Celulas& r, int l, int c) { Desdobra(r, l, c, "edtMarca", Campo("MARCA")); }
// Origin: the split's edit, else ESTABELECIMENTO_ORIGEM, else brand and SIF;
// `mais` narrows the query's two (Ventaro prints them under METODO_C only).
void Origem(Celulas& r, int l, int c, Conds mais = {}) {
  const TCondicaoCompactaItem temOrigem{K::CampoPreenchido, "ESTABELECIMENTO_ORIGEM"};
  const TCondicaoCompactaItem semOrigem{K::CampoPreenchido, "ESTABELECIMENTO_ORIGEM", true};
  // `mais` is not applied to this cell: the split's edit prints whatever the caller's extra
  // conditions say. With {metodo}, for example, the two query cells need METODO_C while this one
  // needs just the split.
  r.push_back(Cel(l, c, V({Edit("edtEstabelecimentoOrigem")}), {desd}));
  Conds a = mais, b = mais;
  // The caller's conditions stay in front and these are added. Since temOrigem and semOrigem are
  // opposites, the field and the brand with its SIF cannot both print.
  a.insert(a.end(), {semDesd, temOrigem});
  b.insert(b.end(), {semDesd, semOrigem});
  r.push_back(Cel(l, c, V({Campo("ESTABELECIMENTO_ORIGEM")}), a));
  r.push_back(Cel(l, c, V({Campo("MARCA"), Fixo(" - S.I.F "), Campo("SIF")}), b));
}
void Transporte(Celulas& r, int l, int c) {
  r.push_back(Cel(l, c, V({Fixo("RODOVIARIO - "), Campo("PLACA_VEICULO")})));
}
void HoraLacre(Celulas& r, int l, int c) {
  r.push_back(Cel(l, c, V({P(O::HoraLacre)}), {{K::HoraLacre}}));
}
void Lacre(Celulas& r, int l, int c) { r.push_back(Cel(l, c, V({Campo("NUMERO_LACRE")}))); }
// Consignee: a typed text as it stands (its first `primeiros` characters),
// else "DIVERSOS", else the header consignee.
void Consignatario(Celulas& r, int l, int c, int primeiros = 0) {
  // Of the three cells one prints: typed text first, then the fixed word, then the header. The cut
  // applies to the typed text alone; a `primeiros` of 34 leaves the other two at full length.
  r.push_back(Cel(l, c, V({Edit("edit_consignatario")}, primeiros), {Digitado("edit_consignatario")}));
  r.push_back(Cel(l, c, V({Fixo("DIVERSOS")}), {Digitado("edit_consignatario", true), div}));
  r.push_back(Cel(l, c, V({P(O::Consignatario)}), {Digitado("edit_consignatario", true), semDiv}));
}
void Destino(Celulas& r, int l, int c) {
  // Same order of preference as Consignatario, but without a cut and with the query's DESTINO as
  // the last resort.
  r.push_back(Cel(l, c, V({Edit("edit_destino")}), {Digitado("edit_destino")}));
  r.push_back(Cel(l, c, V({Fixo("DIVERSOS")}), {Digitado("edit_destino", true), div}));
  r.push_back(Cel(l, c, V({Campo("DESTINO")}), {Digitado("edit_destino", true), semDiv}));
}
TCelulaCompacta ReabreSif() {
  // A step in the list more than a printed cell: position 0,0, an empty value and just the flag
  // set. The footers that list SIF numbers place it before their ListaSif cells, and that order
  // should be kept.
  TCelulaCompacta c = Cel(0, 0, {});
  c.reabreSif = true;
  return c;
}
void Vias(Celulas& r, int l, int c, bool sempre) {
  // An empty condition list means the cell prints unconditionally, so `sempre` works by leaving
  // out the K::Vias test.
  r.push_back(Cel(l, c, V({P(O::Vias)}), sempre ? Conds{} : Conds{{K::Vias}}));
}
// Puts day, month and year on one line in the normal font, with no conditions. Forms that spread
// the date over two lines, or print it under a condition, have to write the cells out or use
// DataEm.
void Data(Celulas& r, int l, int cDia, int cMes, int cAno, O ano = O::Ano2) {
  r.push_back(Cel(l, cDia, V({P(O::Dia)}), {}, nor));
  r.push_back(Cel(l, cMes, V({P(O::NomeMes)}), {}, nor));
  r.push_back(Cel(l, cAno, V({P(ano)}), {}, nor));
}
// Place: a field and "," (or nothing) right-aligned in the width.
void Local(Celulas& r, int l, int c, TParteTexto cidade, const char* depois, int largura,
           TFonte fonte) {
  // The trailing text counts towards the width. An eight-letter city plus "," is nine characters,
  // so at column 50 with width 24 it starts at 65 and the comma falls on 73. The comma thus stays
  // in place whatever the length of the city, as long as it fits.
  r.push_back(Cel(l, c, V({std::move(cidade), Fixo(depois)}, 0, largura), {}, fonte));
}
// Takes the columns by position: notes, series, weight, quantity, temperature. A list of more than
// five values does not compile, but a shorter one would leave the remaining columns at zero.
void Totais(Celulas& r, int l, const int (&c)[5]) {
  Notas(r, l, c[0]);
  Serie(r, l, c[1]);
  PesoPagina(r, l, c[2]);
  QuantidadePagina(r, l, c[3]);
  Temperatura(r, l, c[4]);
}

// Teslar: the certificate's edible footer and the guide's print the same
// cells, the guide one line lower and one column further; d is that shift.
Celulas RodapeTeslar(int d, bool certificado) {
  const int l = 25 + d, cPeso = 72 + 5 * d, c = 33 + d, cd = 89 + d;
  Celulas r;
  Totais(r, l, {22 - 2 * d, 55 - 2 * d, cPeso, cPeso + 20, cPeso + 37});
  Embarque(r, l + 2, c);
  Marca(r, l + 3, c);
  Origem(r, l + 4, c);
  Transporte(r, l + 5, c);
  HoraLacre(r, l + 6, c);
  Lacre(r, l + 6, cd);
  Desdobra(r, l + 2, cd, "edtRemetente", Campo("REMETENTE"));
  Consignatario(r, l + 3, cd);
  r.push_back(ReabreSif());
  Desdobra(r, l + 4, cd, "edtEmbarcador", Campo("EMBARCADOR"));
  Destino(r, l + 5, cd);
  Vias(r, l + 8, 71 - d, true);
  if (certificado) Local(r, 35, 62, {O::CampoEmpresa, "CIDADE"}, ",", 30, c17);
  Data(r, l + 10, 94 + d, 107 + d, 130 + d);
  return r;
}

// The shorter footer: it has no shipping point, brand, origin, transport, copies or place. Its
// totals at 76, 96 and 113 follow the item columns of the alternative geometry, which is the one
// it belongs to.
Celulas RodapeTeslarNaoComestivel() {
  Celulas r;
  Totais(r, 25, {22, 55, 76, 96, 113});
  HoraLacre(r, 31, 33);
  Lacre(r, 31, 89);
  Desdobra(r, 27, 89, "edtRemetente", Campo("REMETENTE"));
  Consignatario(r, 28, 89);
  r.push_back(ReabreSif());
  Desdobra(r, 29, 89, "edtEmbarcador", Campo("EMBARCADOR"));
  Destino(r, 30, 89);
  Data(r, 35, 75, 103, 121);
  return r;
}

TGeometriaCompacta Geometria(int primeira, int linhas, Celulas itens, Celulas rodape,
                             int linhaRodape, int colunaObs, int colunaContinua) {
  return {primeira, linhas, std::move(itens), std::move(rodape), linhaRodape, colunaObs,
          colunaContinua};
}

// Halvorn and Kwz certificates: one footer with other positions.
struct ColunasCertificado {
  // Callers fill this by position with plain numbers, so the member order is part of the contract:
  // inserting or swapping a member shifts the later values without a compile error. The last two
  // are not columns: `linhaData` is the line of the date and `corte` the number of characters kept
  // of a typed consignee.
  int notas, serie, peso, qtd, temp, embarque, remetente, marca, consignatario, origem,
      embarcador, transporte, destino, hora, lacre, vias, dia, mes, ano, linhaData, corte;
};
Celulas RodapeCertificado517(const ColunasCertificado& k) {
  Celulas r;
  Totais(r, 24, {k.notas, k.serie, k.peso, k.qtd, k.temp});
  Embarque(r, 26, k.embarque);
  // O::Remetente is a source of its own, distinct from Campo("REMETENTE") which other footers use.
  // Keep the one each form already has when copying rows between footers, and likewise for
  // O::Embarcador.
  Desdobra(r, 26, k.remetente, "edtRemetente", P(O::Remetente));
  Marca(r, 27, k.marca);
  Consignatario(r, 27, k.consignatario, k.corte);
  Origem(r, 28, k.origem);
  Desdobra(r, 28, k.embarcador, "edtEmbarcador", P(O::Embarcador));
  Transporte(r, 29, k.transporte);
  Destino(r, 29, k.destino);
  HoraLacre(r, 30, k.hora);
  Lacre(r, 30, k.lacre);
  Vias(r, 31, k.vias, false);
  Data(r, k.linhaData, k.dia, k.mes, k.ano);
  return r;
}

// The Ventaro footer, fixed lines, the same in both documents but for the
// reopening of Q_SIF (guide only).
Celulas RodapeVentaro(bool reabreSif) {
  // Totais is not used because this footer has no quantity total; its four other cells are placed
  // one by one.
  const TCondicaoCompactaItem metodo{K::MetodoC};
  Celulas r;
  Notas(r, 38, 20);
  Serie(r, 38, 78);
  PesoPagina(r, 38, 93);
  Temperatura(r, 38, 130);
  Embarque(r, 41, 29);
  Desdobra(r, 41, 96, "edtRemetente", P(O::Remetente));
  Marca(r, 42, 28);
  Consignatario(r, 42, 98);
  if (reabreSif) r.push_back(ReabreSif());
  Origem(r, 43, 35, {metodo});
  Desdobra(r, 43, 95, "edtEmbarcador", P(O::Embarcador));
  r.push_back(Cel(44, 28, V({Campo("MEIO_TRANSPORTE")})));
  Destino(r, 44, 93);
  Lacre(r, 46, 25);
  HoraLacre(r, 45, 43);
  Vias(r, 47, 94, false);
  Local(r, 51, 67, Campo("CIDADE"), "", 24, nor);
  Data(r, 51, 115, 124, 152, O::Ano4);
  return r;
}

TLayoutCompacto Ventaro(bool certificado) {
  TLayoutCompacto l;
  l.principal = Geometria(15, 22, Itens(7, 93, 113, 130, certificado ? 12 : 9),
                          RodapeVentaro(!certificado), 38, 7, 135);
  l.rodapeFixo = true;
  l.partes = TPartesObservacao::SoMemo;
  l.largura = 150;
  l.cabecalho = TCabecalhoCompacto::EditsTrocam;
  l.dataDigitada = true;
  if (certificado) l.tagMarcacao = "/*PRG# 6111*/";
  // The guide's limit is the last of the item lines, 15 + 22 - 1 = 36, and the certificate's is
  // one further. Each limit goes with its own way of choosing the continuation line in the next
  // statement, so change the two settings together.
  l.limiteItens = certificado ? 37 : 36;
  l.continuaItens = certificado ? TLinhaContinua::UltimaImpressa : TLinhaContinua::LinhaAtual;
  l.linhaValidade = true;
  return l;
}

// Q_SIF reopened and its SIFs on one line, each led by `antes`.
TCelulaCompacta ListaSif(int linha, int coluna, const char* antes, Conds condicoes) {
  // The value holds just the text that leads each number; the numbers are not in the cell. A
  // non-zero `passoSif` is what sets it apart from a plain fixed text.
  TCelulaCompacta c = Cel(linha, coluna, V({Fixo(antes)}), std::move(condicoes));
  c.passoSif = 5;
  return c;
}
TCelulaCompacta ObservacaoCertificado(int linha, int coluna, int parte, Conds condicoes) {
  // The value stays empty because the text is chosen by `parte`. The footers use it in pairs, part
  // 1 on one line and part 2 on the next.
  TCelulaCompacta c = Cel(linha, coluna, {}, std::move(condicoes));
  c.parteObsCertificado = parte;
  return c;
}

}  // namespace

const TLayoutCompacto& LayoutGuiaTransitoIsmentaFeldora() {
  static const TLayoutCompacto layout = [] {
    const TCondicaoCompactaItem metodo{K::MetodoC};
    const TCondicaoCompactaItem outro{K::MetodoC, "", true};
    const TCondicaoCompactaItem vias{K::Vias};
    TLayoutCompacto l;
    Celulas r;
    Notas(r, 24, 20);
    Serie(r, 24, 50);
    PesoPagina(r, 24, 68);
    // Written out instead of calling QuantidadePagina because this form shows two decimals, the
    // same as its item quantities.
    r.push_back(Cel(24, 91, V({{O::VolumePagina, "", ",0.00"}}, 0, 9)));
    Temperatura(r, 24, 107);
    Embarque(r, 26, 21);
    Desdobra(r, 26, 84, "edtRemetente", P(O::Remetente));
    Marca(r, 27, 20);
    Consignatario(r, 27, 85);
    Origem(r, 28, 22, {metodo});
    r.push_back(ReabreSif());
    r.push_back(Cel(28, 28, V({Fixo("S.I.F.")}), {outro}));
    // Without METODO_C the numbers follow the fixed "S.I.F." and are led by a blank; with it they
    // follow the text placed by Origem and are led by a comma. The reopening step above serves
    // both lists.
    r.push_back(ListaSif(28, 33, " ", {outro}));
    r.push_back(ListaSif(28, 47, ",", {metodo}));
    Desdobra(r, 28, 84, "edtEmbarcador", P(O::Embarcador));
    r.push_back(Cel(29, 20, V({Campo("MEIO_TRANSPORTE")})));
    Destino(r, 29, 79);
    Lacre(r, 30, 83);
    HoraLacre(r, 30, 31);
    r.push_back(Cel(31, 55, V({P(O::Vias)}), {vias, metodo}));
    r.push_back(Cel(31, 59, V({P(O::Vias)}), {vias, outro}));
    r.push_back(ObservacaoCertificado(32, 10, 1, {metodo}));
    r.push_back(ObservacaoCertificado(33, 10, 2, {metodo}));
    r.push_back(Cel(34, 20, V({Campo("CIDADE")}, 0, 24), {metodo}, nor));
    r.push_back(Cel(34, 70, V({P(O::Dia)}), {metodo}, nor));
    r.push_back(Cel(34, 90, V({P(O::NomeMes)}), {metodo}, nor));
    r.push_back(Cel(34, 115, V({P(O::Ano2)}), {metodo}, nor));
    r.push_back(Cel(35, 40, V({Campo("CIDADE")}, 0, 24), {outro}, nor));
    r.push_back(Cel(35, 81, V({P(O::Dia)}), {outro}, nor));
    r.push_back(Cel(35, 91, V({P(O::NomeMes)}), {outro}, nor));
    r.push_back(Cel(36, 120, V({P(O::Ano4)}), {outro}, nor));
    l.principal = Geometria(11, 12, Itens(2, 68, 92, 108), std::move(r), 24, 6, 0);
    l.rodapeFixo = true;
    l.partes = TPartesObservacao::LinhasMemo;
    l.cabecalho = TCabecalhoCompacto::EditsTrocam;
    l.dataDigitada = true;
    l.totaisDoContextoSobMetodo = true;
    return l;
  }();
  return layout;
}

const TLayoutCompacto& LayoutCertificadoSanitarioTeslar() {
  static const TLayoutCompacto layout = [] {
    TLayoutCompacto l;
    l.tagComestivel = "/*PRG#8641*/";
    // Needed because this form sets both a main and an alternative geometry; this member says what
    // decides between them. The Halvorn guide also has two but chooses by field.
    l.escolha = TEscolhaGeometria::PorValorComestivel;
    l.principal = Geometria(15, 10, Itens(4, 72, 92, 109), RodapeTeslar(0, true), 25, 4, 124);
    // Items start three lines higher than in the main geometry and take twelve lines, 12 to 23.
    // Weight, quantity and nature each move four columns right, and the footer's totals move with
    // them.
    l.alternativa =
        Geometria(12, 12, Itens(4, 76, 96, 113), RodapeTeslarNaoComestivel(), 25, 4, 124);
    l.moveRodape = TMoveRodape::ValorZero;
    return l;
  }();
  return layout;
}

const TLayoutCompacto& LayoutGuiaTransitoTeslar() {
  static const TLayoutCompacto layout = [] {
    TLayoutCompacto l;
    l.tagComestivel = "/*PRG#8637*/";
    // The footer's shift of 1 puts the totals on 25 + 1 = 26, so 26 is also the footer line given
    // here. Change both together.
    l.principal = Geometria(15, 10, Itens(5, 77, 97, 114), RodapeTeslar(1, false), 26, 5, 125);
    l.moveRodape = TMoveRodape::Sempre;
    return l;
  }();
  return layout;
}

const TLayoutCompacto& LayoutCertificadoSanitarioHalvorn() {
  static const TLayoutCompacto layout = [] {
    TLayoutCompacto l;
    l.tagComestivel = "/*PRG#8936*/";
    l.principal = Geometria(14, 10, Itens(5, 78, 95, 111),
                            RodapeCertificado517({20, 54, 78, 95, 111, 25, 93, 24, 94, 28, 93, 25,
                                                  92, 29, 93, 61, 95, 105, 134, 33, 0}),
                            24, 5, 125);
    l.moveRodape = TMoveRodape::Nunca;
    l.avancoAposRodape = 1;
    l.partes = TPartesObservacao::ComEspaco;
    l.cabecalho = TCabecalhoCompacto::EditsTrocam;
    l.dataDigitada = true;
    return l;
  }();
  return layout;
}

const TLayoutCompacto& LayoutCertificadoSanitarioKwzAlimentos() {
  static const TLayoutCompacto layout = [] {
    TLayoutCompacto l;
    l.tagComestivel = "/*PRG#8992*/";
    l.principal = Geometria(12, 11, Itens(7, 75, 95, 120),
                            RodapeCertificado517({25, 55, 75, 95, 120, 25, 87, 23, 89, 32, 88, 25,
                                                  84, 32, 87, 64, 87, 95, 132, 34, 34}),
                            24, 7, 125);
    l.moveRodape = TMoveRodape::Sempre;
    l.avancoAposRodape = 1;
    l.partes = TPartesObservacao::ComEspaco;
    l.largura = 130;
    l.cabecalho = TCabecalhoCompacto::EditsTrocam;
    // Separate from the cut in the footer above, which reaches just the typed consignee and not
    // the header's or "DIVERSOS".
    l.corteConsignatario = 34;
    l.dataDigitada = true;
    return l;
  }();
  return layout;
}

const TLayoutCompacto& LayoutCertificadoSanitarioVentaro() {
  static const TLayoutCompacto layout = Ventaro(true);
  return layout;
}

const TLayoutCompacto& LayoutGuiaTransitoVentaro() {
  static const TLayoutCompacto layout = Ventaro(false);
  return layout;
}

const TLayoutCompacto& LayoutGuiaTransitoHalvorn() {
  static const TLayoutCompacto layout = [] {
    TLayoutCompacto l;
    l.escolha = TEscolhaGeometria::PorCampoComestivel;
    {
      // Each geometry has its own block and its own vector, because the first one is moved into
      // the layout and must not be reused. The main footer leaves a blank line between rows, 31,
      // 33, 35 and so on, while the alternative packs the same rows on 27 to 31.
      Celulas r;
      Totais(r, 29, {32, 63, 70, 90, 114});
      Embarque(r, 31, 27);
      Desdobra(r, 31, 98, "edtRemetente", P(O::Remetente));
      Marca(r, 33, 26);
      Consignatario(r, 33, 103);
      r.push_back(ReabreSif());
      Origem(r, 35, 35);
      Desdobra(r, 35, 102, "edtEmbarcador", P(O::Embarcador));
      Transporte(r, 37, 28);
      Destino(r, 37, 97);
      HoraLacre(r, 39, 36);
      Lacre(r, 39, 100);
      Vias(r, 41, 75, false);
      Local(r, 49, 50, Campo("CIDADE"), ",", 24, nor);
      Data(r, 49, 92, 103, 134);
      l.principal = Geometria(16, 12, Itens(8, 70, 90, 114), std::move(r), 29, 8, 125);
    }
    {
      Celulas r;
      Totais(r, 25, {25, 57, 70, 90, 110});
      Embarque(r, 27, 32);
      Desdobra(r, 27, 92, "edtRemetente", P(O::Remetente));
      Marca(r, 28, 30);
      Consignatario(r, 28, 97);
      r.push_back(ReabreSif());
      Origem(r, 29, 37);
      Desdobra(r, 29, 95, "edtEmbarcador", Campo("EMBARCADOR"));
      r.push_back(Cel(30, 30, V({Fixo("RODOVIARIO")})));
      r.push_back(Cel(30, 55, V({P(O::Embarcador)})));
      Destino(r, 30, 90);
      HoraLacre(r, 31, 39);
      Lacre(r, 31, 92);
      Vias(r, 33, 78, false);
      Local(r, 35, 50, Campo("CIDADE"), ",", 24, nor);
      Data(r, 35, 95, 108, 134);
      l.alternativa = Geometria(15, 9, Itens(8, 70, 90, 110), std::move(r), 25, 8, 125);
    }
    l.moveRodape = TMoveRodape::Sempre;
    l.avancoAposRodape = 1;
    l.largura = 128;
    l.cabecalho = TCabecalhoCompacto::EditsTrocam;
    l.dataDigitada = true;
    return l;
  }();
  return layout;
}

const TLayoutCompacto& LayoutGuiaTransitoKwzAlimentos() {
  static const TLayoutCompacto layout = [] {
    TLayoutCompacto l;
    Celulas r;
    Totais(r, 24, {33, 64, 75, 95, 119});
    Embarque(r, 25, 36);
    Desdobra(r, 25, 100, "edtRemetente", P(O::Remetente));
    // Marca is not called because it puts both values at one column; here the split's edit starts
    // at 30 and the field at 34.
    r.push_back(Cel(26, 30, V({Edit("edtMarca")}), {desd}));
    r.push_back(Cel(26, 34, V({Campo("MARCA")}), {semDesd}));
    Consignatario(r, 26, 104, 34);
    r.push_back(ReabreSif());
    Origem(r, 27, 44);
    Desdobra(r, 27, 102, "edtEmbarcador", P(O::Embarcador));
    Transporte(r, 28, 36);
    Destino(r, 28, 97);
    HoraLacre(r, 29, 45);
    Lacre(r, 29, 101);
    Vias(r, 30, 87, false);
    Local(r, 33, 38, Campo("CIDADE"), ",", 24, nor);
    Data(r, 33, 84, 95, 132);
    // Comestivel picks one of two footers that print the same cells.
    l.principal = Geometria(12, 12, Itens(13, 75, 95, 119), std::move(r), 24, 13, 125);
    l.largura = 125;
    l.cabecalho = TCabecalhoCompacto::EditsTrocam;
    l.dataDigitada = true;
    return l;
  }();
  return layout;
}

namespace {

// Opposite pairs for the footers below, which often hold the same row twice, once for each side of
// METODO_C. A cell given both sides of a pair could not print.
const TCondicaoCompactaItem kMetodo{K::MetodoC};
const TCondicaoCompactaItem kOutro{K::MetodoC, "", true};
const TCondicaoCompactaItem kDados{K::ImprimeDados};
const TCondicaoCompactaItem kSemDados{K::ImprimeDados, "", true};

TCelulaCompacta Volume(int l, int c, int largura, Conds condicoes = {}) {
  return Cel(l, c, V({{O::VolumePagina, "", ",0.00"}}, 0, largura), std::move(condicoes));
}
// The conditional form of Data: the same list of conditions is copied into the three cells, so the
// date appears or disappears as a whole.
void DataEm(Celulas& r, int l, int cDia, int cMes, int cAno, O ano, const Conds& condicoes) {
  r.push_back(Cel(l, cDia, V({P(O::Dia)}), condicoes, nor));
  r.push_back(Cel(l, cMes, V({P(O::NomeMes)}), condicoes, nor));
  r.push_back(Cel(l, cAno, V({P(ano)}), condicoes, nor));
}

// The Ismenta and Cravino full footers: the same steps, partly at other
// cells. Each row: line and column of the Ismenta footer, then Cravino's.
TRodapeContexto RodapeGuiaIsmentaCravino(bool cravino) {
  // Picks the number for the form being built: at(24, 26) gives 24 for Ismenta and 26 for Cravino.
  // Numbers written without it are shared, so changing one of those moves the cell on both forms.
  auto at = [cravino](int ismenta, int cravinoV) { return cravino ? cravinoV : ismenta; };
  Celulas r;
  Notas(r, 23, 25);
  Serie(r, 23, at(55, 49));
  PesoPagina(r, 23, 71);
  r.push_back(Volume(23, 92, 9));
  Temperatura(r, 23, 107);
  Embarque(r, at(24, 26), 31);
  Desdobra(r, at(24, 26), 95, "edtRemetente", Campo("REMETENTE"));
  Marca(r, at(25, 27), 28);
  Consignatario(r, at(25, 27), 98);
  Origem(r, at(26, 28), 39, {kMetodo});
  r.push_back(ReabreSif());
  r.push_back(ListaSif(at(26, 28), 52, ",", {kMetodo}));
  r.push_back(Cel(at(26, 28), at(45, 52), V({Fixo("S.I.F.")}), {kOutro}));
  r.push_back(ListaSif(at(26, 28), at(50, 58), " ", {kOutro}));
  Desdobra(r, at(26, 28), 97, "edtEmbarcador", Campo("EMBARCADOR"));
  r.push_back(Cel(at(27, 29), 30, V({Campo("MEIO_TRANSPORTE")})));
  Destino(r, at(27, 29), 92);
  Lacre(r, at(28, 30), 96);
  HoraLacre(r, at(28, 31), 40);
  r.push_back(Cel(at(29, 31), 80, V({P(O::Vias)}), {kMetodo}));
  r.push_back(Cel(at(29, 32), 75, V({P(O::Vias)}), {kOutro}));
  r.push_back(ObservacaoCertificado(at(30, 32), 15, 1, {kMetodo}));
  r.push_back(ObservacaoCertificado(at(31, 33), 15, 2, {kMetodo}));
  r.push_back(Cel(at(32, 34), at(25, 45), V({Campo("CIDADE")}, 0, 24), {kMetodo}, nor));
  DataEm(r, at(32, 34), at(77, 90), at(95, 100), at(126, 130), O::Ano4, {kMetodo});
  r.push_back(Cel(33, 45, V({Campo("CIDADE")}, 0, 24), {kOutro}, nor));
  // DataEm does not fit this side of METODO_C, because the year goes one line below the day and
  // month. These positions are the same for both forms.
  r.push_back(Cel(33, 86, V({P(O::Dia)}), {kOutro}, nor));
  r.push_back(Cel(33, 96, V({P(O::NomeMes)}), {kOutro}, nor));
  r.push_back(Cel(34, 125, V({P(O::Ano4)}), {kOutro}, nor));
  return {std::move(r), true, false};
}

// Either guide's footer when the company prints its own data and adds no
// freight: the Cravino brand and origin as fixed texts.
TRodapeContexto RodapeMarcaCravino() {
  const TCondicaoCompactaItem temOrigem{K::CampoPreenchido, "ESTABELECIMENTO_ORIGEM"};
  const TCondicaoCompactaItem semOrigem{K::CampoPreenchido, "ESTABELECIMENTO_ORIGEM", true};
  Celulas r;
  Notas(r, 22, 25);
  Serie(r, 22, 49);
  PesoPagina(r, 22, 71);
  r.push_back(Volume(22, 92, 9));
  Temperatura(r, 22, 107);
  // Shipping point, sender and shipper are read straight from the query, so this footer does not
  // react to the transfer split. A typed consignee or destination still takes precedence through
  // the helpers.
  r.push_back(Cel(25, 31, V({Campo("PONTO_EMBARQUE")})));
  r.push_back(Cel(25, 95, V({Campo("REMETENTE")})));
  r.push_back(Cel(26, 31, V({Fixo("CRAVINO")})));
  Consignatario(r, 26, 95);
  r.push_back(Cel(28, 31, V({Campo("ESTABELECIMENTO_ORIGEM")}), {temOrigem}));
  r.push_back(Cel(28, 31, V({Fixo("CRAVINO - S.I.F "), Campo("SIF")}), {semOrigem}));
  r.push_back(Cel(28, 95, V({Campo("EMBARCADOR")})));
  r.push_back(Cel(29, 30, V({Campo("MEIO_TRANSPORTE")})));
  Destino(r, 29, 95);
  r.push_back(Cel(30, 40, V({Campo("HORA_LACRE")})));
  HoraLacre(r, 31, 40);
  r.push_back(Cel(31, 96, V({Campo("NUMERO_LACRE"), Fixo(" / S.I.F "), Campo("SIF")})));
  Vias(r, 33, 71, true);
  r.push_back(Cel(36, 48, V({Campo("CIDADE")}, 0, 24), {}, nor));
  Data(r, 36, 92, 104, 134);
  return {std::move(r), false, false};
}

// Cells from `desde` on print only where `condicao` holds as well.
void ComCondicao(Celulas& r, size_t desde, const TCondicaoCompactaItem& condicao) {
  // Adds to the conditions a cell already has and leaves cells before `desde` untouched. The
  // caller records r.size() before pushing a group and passes it here afterwards; if nothing was
  // pushed in between, nothing changes.
  for (size_t i = desde; i < r.size(); ++i) r[i].condicoes.push_back(condicao);
}

TRodapeContexto RodapeCravinoCertificado() {
  const TFonte exp{TTipoFonte::expandido};
  Celulas r;
  // Totals and parties.
  size_t n = r.size();
  r.push_back(Cel(22, 80, V({Fixo("Totais")})));
  PesoPagina(r, 22, 88);
  r.push_back(Volume(22, 107, 12));
  Notas(r, 23, 25);
  Serie(r, 23, 75);
  Temperatura(r, 23, 129);
  r.push_back(Cel(24, 5, V({Edit("edObsGeral")}), {}, exp));
  Embarque(r, 25, 28);
  r.push_back(Cel(25, 92, V({Edit("edtRemetente")}), {desd}));
  // The sender has three levels here, which Desdobra cannot express: the split's edit, then the
  // text typed in edit_remetente, then the query's field. Both lower levels carry semDesd so that
  // the split wins.
  r.push_back(Cel(25, 92, V({Edit("edit_remetente")}), {semDesd, Digitado("edit_remetente")}));
  r.push_back(Cel(25, 92, V({Campo("REMETENTE")}), {semDesd, Digitado("edit_remetente", true)}));
  // The group so far holds 13 cells, indexes 0 to 12, and each now also requires METODO_C. `n`
  // must then be taken again before the next group: with the old value, these cells would receive
  // kOutro as well and could no longer print.
  ComCondicao(r, n, kMetodo);
  n = r.size();
  Notas(r, 23, 30);
  Serie(r, 23, 60);
  PesoPagina(r, 23, 77);
  r.push_back(Volume(23, 97, 10));
  Temperatura(r, 23, 113);
  r.push_back(Cel(25, 15, V({Edit("edObsGeral")}), {}, exp));
  ComCondicao(r, n, kOutro);
  // Pushed between two groups, after ComCondicao has run and before `n` is taken again, so these
  // cells keep just the conditions written here. The city therefore prints under either method
  // when kDados holds.
  r.push_back(Cel(26, 37, V({{O::CampoEmpresa, "CIDADE"}}), {kDados}));
  r.push_back(Cel(26, 103, V({{O::CampoEmpresa, "NOME_EMPRESA"}}), {kDados, kOutro}));
  n = r.size();
  // In this group the brand is the fixed text unless the split's edit replaces it. The group for
  // the other method calls Marca, which reads the query's MARCA.
  Desdobra(r, 26, 27, "edtMarca", Fixo("CRAVINO"));
  Consignatario(r, 26, 96);
  Desdobra(r, 27, 36, "edtEstabelecimentoOrigem", Campo("ESTABELECIMENTO_ORIGEM"));
  Desdobra(r, 27, 93, "edtEmbarcador", Campo("EMBARCADOR"));
  ComCondicao(r, n, kMetodo);
  n = r.size();
  Marca(r, 27, 33);
  Consignatario(r, 27, 103);
  ComCondicao(r, n, kOutro);
  r.push_back(Cel(28, 47, V({Fixo("S.I.F. "), Campo("SIF")}), {kDados}));
  r.push_back(Cel(28, 103, V({{O::CampoEmpresa, "NOME_EMPRESA"}}), {kDados, kOutro}));
  // Inspection numbers.
  r.push_back(ReabreSif());
  r.push_back(Cel(27, 52, V({Fixo("S.I.F.")}), {kMetodo}));
  r.push_back(ListaSif(27, 58, " ", {kMetodo}));
  r.push_back(ListaSif(28, 52, " ", {kOutro}));
  // Transport, destination, observation, seal and copies.
  r.push_back(Cel(28, 27, V({Campo("MEIO_TRANSPORTE")}), {kMetodo}));
  // Completes a three-way choice with the cell before it: METODO_C alone decides the first, and
  // the other side is divided by kDados between a text with the prefix at 39 and the bare field at
  // 35.
  r.push_back(Cel(29, 39, V({Fixo("Rodoviário - "), Campo("MEIO_TRANSPORTE")}), {kOutro, kDados}));
  r.push_back(Cel(29, 35, V({Campo("MEIO_TRANSPORTE")}), {kOutro, kSemDados}));
  n = r.size();
  Destino(r, 28, 88);
  ComCondicao(r, n, kMetodo);
  n = r.size();
  Destino(r, 29, 96);
  ComCondicao(r, n, kOutro);
  n = r.size();
  // The empty conditions are deliberate: ComCondicao adds kMetodo to this whole group below, from
  // the observation lines to the copies.
  r.push_back(ObservacaoCertificado(29, 74, 1, {}));
  r.push_back(ObservacaoCertificado(30, 74, 2, {}));
  HoraLacre(r, 29, 39);
  Lacre(r, 30, 20);
  Vias(r, 31, 93, false);
  ComCondicao(r, n, kMetodo);
  n = r.size();
  HoraLacre(r, 30, 47);
  Lacre(r, 30, 100);
  Vias(r, 31, 87, false);
  ComCondicao(r, n, kOutro);
  // Place and date.
  DataEm(r, 34, 84, 96, 125, O::Ano4, {kDados, kMetodo});
  DataEm(r, 34, 94, 106, 135, O::Ano4, {kDados, kOutro});
  r.push_back(Cel(33, 71, V({{O::CampoEmpresa, "CIDADE"}}), {kSemDados, kMetodo}, nor));
  DataEm(r, 33, 109, 121, 150, O::Ano4, {kSemDados, kMetodo});
  r.push_back(Cel(34, 55, V({{O::CampoEmpresa, "CIDADE"}}), {kSemDados, kOutro}, nor));
  DataEm(r, 34, 94, 106, 135, O::Ano4, {kSemDados, kOutro});
  return {std::move(r), true, true};
}

TRodapeContexto RodapeVarzel() {
  const TCondicaoCompactaItem temOrigem{K::CampoPreenchido, "ESTABELECIMENTO_ORIGEM"};
  const TCondicaoCompactaItem semOrigem{K::CampoPreenchido, "ESTABELECIMENTO_ORIGEM", true};
  Celulas r;
  Notas(r, 27, 26);
  Serie(r, 27, 53);
  PesoPagina(r, 27, 80);
  r.push_back(Volume(27, 101, 9));
  Temperatura(r, 27, 116);
  // Shipping point, sender, origin and shipper come straight from the query here; the brand is the
  // one row that still follows the transfer split, through Marca.
  r.push_back(Cel(29, 40, V({Campo("PONTO_EMBARQUE")})));
  r.push_back(Cel(29, 104, V({Campo("REMETENTE")})));
  Marca(r, 30, 40);
  Consignatario(r, 30, 104);
  r.push_back(Cel(31, 40, V({Campo("ESTABELECIMENTO_ORIGEM")}), {temOrigem}));
  r.push_back(Cel(31, 40, V({Fixo(" - S.I.F "), Campo("SIF")}), {semOrigem}));
  r.push_back(Cel(31, 104, V({Campo("EMBARCADOR")})));
  r.push_back(Cel(32, 39, V({Campo("MEIO_TRANSPORTE")})));
  Destino(r, 32, 104);
  r.push_back(Cel(33, 49, V({Campo("HORA_LACRE")})));
  HoraLacre(r, 33, 49);
  r.push_back(Cel(33, 105, V({Campo("NUMERO_LACRE"), Fixo(" / S.I.F "), Campo("SIF")})));
  Vias(r, 34, 89, true);
  r.push_back(Cel(40, 49, V({Campo("CIDADE")}, 0, 24), {}, nor));
  Data(r, 40, 99, 113, 143);
  return {std::move(r), false, false};
}

// The Ismenta and Cravino guides: a fixed geometry, the memo's lines under
// "OBS : " and the print context's footers chosen by the company's
// parameters.
TLayoutCompacto GuiaIsmentaCravino(bool cravino) {
  TLayoutCompacto l;
  l.principal = cravino ? Geometria(13, 9, Itens(10, 71, 92, 108), {}, 0, 6, 0)
                        : Geometria(11, 12, Itens(10, 68, 92, 108), {}, 0, 6, 0);
  l.partes = TPartesObservacao::LinhasMemo;
  l.colunaSeparador = 8;
  l.larguraSeparador = 73;
  if (cravino) l.cabecalho = TCabecalhoCompacto::EditsTrocam;
  // The layout keeps addresses, so the footers must be the accessors' statics; a footer built
  // locally here would be gone after the return. This runs while the layout's static is being
  // initialised, so a footer builder must not call back into these layout accessors.
  l.rodapeContexto = cravino ? &RodapeGuiaTransitoCravino() : &RodapeGuiaTransitoIsmenta();
  l.rodapeCurto = &RodapeGuiaTransitoMarcaCravino();
  return l;
}

}  // namespace

const TRodapeContexto& RodapeGuiaTransitoIsmenta() {
  static const TRodapeContexto r = RodapeGuiaIsmentaCravino(false);
  return r;
}
const TRodapeContexto& RodapeGuiaTransitoCravino() {
  static const TRodapeContexto r = RodapeGuiaIsmentaCravino(true);
  return r;
}
const TRodapeContexto& RodapeGuiaTransitoMarcaCravino() {
  static const TRodapeContexto r = RodapeMarcaCravino();
  return r;
}
const TRodapeContexto& RodapeCertificadoSanitarioCravino() {
  static const TRodapeContexto r = RodapeCravinoCertificado();
  return r;
}
const TRodapeContexto& RodapeGuiaTransitoVarzel() {
  static const TRodapeContexto r = RodapeVarzel();
  return r;
}

const TLayoutCompacto& LayoutGuiaTransitoIsmenta() {
  static const TLayoutCompacto layout = GuiaIsmentaCravino(false);
  return layout;
}

const TLayoutCompacto& LayoutGuiaTransitoCravino() {
  static const TLayoutCompacto layout = GuiaIsmentaCravino(true);
  return layout;
}

const TLayoutCompacto& LayoutCertificadoSanitarioCravino() {
  static const TLayoutCompacto layout = [] {
    TLayoutCompacto l;
    l.principal = Geometria(12, 10, Itens(20, 98, 117, 137, 12), {}, 0, 15, 140);
    l.tagMarcacao = "/*PRG# 6111*/";
    l.continuaItens = TLinhaContinua::UltimoItem;
    l.partes = TPartesObservacao::FatiasMemo;
    l.colunaSeparador = 15;
    l.larguraSeparador = 89;
    l.rodapeContexto = &RodapeCertificadoSanitarioCravino();
    // Lines the items up with the footer's METODO_C totals: weight 98 - 10 = 88 and quantity 117 -
    // 10 = 107, the columns used in RodapeCravinoCertificado. Moving either the item columns or
    // those totals means revisiting this shift.
    l.deslocamentoSobMetodo = -10;
    l.marcaFinal = "FINALIZADO   ";
    l.itensMarcaFinal = 10;
    return l;
  }();
  return layout;
}

// Items from line 15; a run past line 26 goes on on a new form with the
// footer on each, where the form would otherwise print over its footer.
const TLayoutCompacto& LayoutGuiaTransitoVarzel() {
  static const TLayoutCompacto layout = [] {
    TLayoutCompacto l;
    // Twelve lines from 15 end at 26, directly above the totals that RodapeVarzel puts on 27.
    // Adding an item line or moving the footer up would make them collide.
    l.principal = Geometria(15, 12, Itens(7, 80, 101, 117), {}, 0, 6, 0);
    l.partes = TPartesObservacao::LinhasMemo;
    l.colunaSeparador = 6;
    l.larguraSeparador = 73;
    l.limiteSeparador = 24;
    l.cabecalho = TCabecalhoCompacto::EditsTrocam;
    l.aparaConsignatario = true;
    l.totaisDaCarga = true;
    l.memo = {TCombinaMemo::AparadoEspacoObservacao, TDevolveMemo::SemQuebras};
    l.rodapeContexto = &RodapeGuiaTransitoVarzel();
    return l;
  }();
  return layout;
}

}  // namespace orvex
