/*
 * Describes the classic certificate and guide forms as data; nothing is printed here. Small
 * helpers build text parts, wrap them into values and place these, with a font and a condition, in
 * cells that fill a layout's item and footer lists. Each public function builds its layout once,
 * on the first call, and from then on returns a reference to the same constant object. Forms that
 * resemble each other start from a shared base function and change its settings afterwards.
 * Assigning the footer list replaces its content, so in a builder that assignment has to come
 * before the helpers that append to it.
 */
#include "printing/layouts_classicos.h"

#include "printing/consultas_classicas.h"

namespace orvex {

namespace {

using O = TOrigemTexto;
using C = TTipoCondicao;
// Takes the place of a form line in cells that follow the running line: the item cells and the
// line after the observation. Footer cells carry a fixed line number instead.
constexpr int L = kLinhaAtual;

// The constants of this file are built at program start, a layout at its first call. A layout
// function must therefore not be called from another source file's static initialiser, where a
// constant such as kSemNota may not have been built yet.
const TFonte c17{TTipoFonte::comp17};
const TFonte c20{TTipoFonte::comp20};
const TFonte nor{TTipoFonte::normal};
const TFonte pad{};  // the component's default font (Imp)

// The first member says where the text comes from, the second which literal, field or edit it is.
// A part holds just the name, so a misspelled field or edit goes unnoticed while the layout is
// built.
TParteTexto Fixo(std::string t) { return {O::Fixo, std::move(t)}; }
TParteTexto Campo(std::string c) { return {O::Campo, std::move(c)}; }
TParteTexto Edit(std::string e) { return {O::Edit, std::move(e)}; }
// For sources that need no name, such as the pieces of the date or the parties of the document.
TParteTexto P(O origem) { return {origem}; }

// Keeps the parts in list order. The two numbers are easy to swap: primeiros comes first and
// largura second, so a width alone needs a 0 before it, as in V(parts, 0, 30).
TValorCelula V(std::vector<TParteTexto> partes, int primeiros = 0, int largura = 0) {
  return {std::move(partes), primeiros, largura};
}
// Lets a single part be passed without a list around it; both limits then keep their defaults. A
// value that needs a limit has to use the list form, even for one part.
TValorCelula V(TParteTexto parte) { return {{std::move(parte)}}; }
// Weights carry a picture with three decimals and volumes one with two. The page totals below use
// the same pictures, so a column and its total read alike; change them together.
TValorCelula Peso(const char* campo, int largura = 15) {
  return {{{O::NumeroCampo, campo, ",0.000"}}, 0, largura};
}
TValorCelula Volume(const char* campo, int largura) {
  return {{{O::NumeroCampo, campo, ",0.00"}}, 0, largura};
}
// The name is empty because the amount is gathered over the page and not read from a field. The
// default width of 15 equals that of Peso, so a weight total placed at the column of its rows
// lines up with them.
TValorCelula PesoPagina(int largura = 15) { return {{{O::PesoPagina, "", ",0.000"}}, 0, largura}; }
TValorCelula VolumePagina(int largura) { return {{{O::VolumePagina, "", ",0.00"}}, 0, largura}; }
// The label in antes, such as "Temp.: ", goes in front. The blank between the two edits is fixed
// text and stays even when one of them is empty.
TValorCelula Temperatura(const char* antes = "") {
  return V({Fixo(antes), Edit("edGrau1"), Fixo(" "), Edit("edGrau2")});
}

// desd and div each have a twin whose third member negates the test. Two cells at one position
// that use such a pair exclude each other, so one of them prints in either case; altering one half
// alone would print both or neither.
const TCondicaoCelula sempre{};
const TCondicaoCelula desd{C::Desdobramento};
const TCondicaoCelula semDesd{C::Desdobramento, "", true};
const TCondicaoCelula div{C::Diversos};
const TCondicaoCelula semDiv{C::Diversos, "", true};
const TCondicaoCelula lacre{C::HoraLacre};
const TCondicaoCelula vias{C::Vias};
// Tied to one edit by its name, so the cell that prints the edit and the cell that replaces it
// must both pass that same name, the second with negada true.
TCondicaoCelula Preenchido(const char* edit, bool negada = false) {
  return {C::DesdobramentoPreenchido, edit, negada};
}

// The defaults give a plain cell: no condition and the Padrao component. To choose another
// component the condition has to be written out as well, which is what sempre is for.
TCelulaClassica Cel(int linha, int coluna, TFonte fonte, TValorCelula valor,
                    TCondicaoCelula condicao = {},
                    TComponenteImpressao componente = TComponenteImpressao::Padrao) {
  return {linha, coluna, fonte, std::move(valor), std::move(condicao), componente};
}

// The four item cells most forms share: description, weight, volume, packing.
std::vector<TCelulaClassica> Itens(int cDesc, int cPeso, int cVol, int largVol, int cNat) {
  // With columns 9, 76, 97 and 110 and a volume width of 10, weights take columns 76 to 90 and
  // volumes 97 to 106, and packing starts at 110. New column values have to leave room for these
  // widths, or neighbouring fields run into each other.
  return {Cel(L, cDesc, c17, V(Campo("DESCRICAO"))), Cel(L, cPeso, c17, Peso("PESO")),
          Cel(L, cVol, c17, Volume("QUANTIDADE", largVol)),
          Cel(L, cNat, c17, V(Campo("NATUREZA_VOLUME")))};
}

// "DIVERSOS" in place of a party when consignees and destinations vary.
void Diversos(std::vector<TCelulaClassica>& r, int linha, int coluna, TFonte fonte,
              TValorCelula valor) {
  // Both cells share line, column and font, and their opposite conditions let one of them print. A
  // form that places the two texts at different columns has to push its two cells itself.
  r.push_back(Cel(linha, coluna, fonte, V(Fixo("DIVERSOS")), div));
  r.push_back(Cel(linha, coluna, fonte, std::move(valor), semDiv));
}

// The transfer split's edit when CheckBox2 is checked, the layout's value
// otherwise.
void Desdobra(std::vector<TCelulaClassica>& r, int linha, int coluna, TFonte fonte,
              const char* edit, TValorCelula valor, int primeiros = 0) {
  // primeiros limits only the typed edit; the other value brings its own limit inside valor. A
  // caller that cuts the text therefore gives the number twice. While the split is ticked the edit
  // takes the place even when it is empty.
  r.push_back(Cel(linha, coluna, fonte, V({Edit(edit)}, primeiros), desd));
  r.push_back(Cel(linha, coluna, fonte, std::move(valor), semDesd));
}

// When this is passed through Desdobra, only the layout's own value gets the SIF in front; the
// typed edit prints as it was typed.
TValorCelula ComSif(O parte) { return V({Campo("SIF_EMPRESA"), Fixo(" - "), P(parte)}); }

// The classic model on the certificate form of the Corumel plants: items on
// lines 11 to 22, "CONTINUA..." on the last item line, the separator and up
// to three observation slices.
TLayoutClassico CertificadoCorumel() {
  TLayoutClassico l;
  l.componente = TComponenteImpressao::RDprint2;
  l.primeiraLinha = 11;
  l.linhasItens = 12;
  l.itens = Itens(9, 76, 97, 10, 110);
  l.data = TRegraData::Hoje;
  l.quebra = {TMarcaContinua::UltimaLinha, 124, c17};
  l.separador = {TCondicaoSeparador::MemoComLinhas, 73, 9, nor};
  l.observacao.modo = TModoObservacao::Fatias;
  l.observacao.texto = TTextoObservacao::Memo;
  l.observacao.largura = 126;
  l.observacao.fatias = 3;
  l.observacao.coluna = 9;
  l.observacao.fonte = c17;
  return l;
}

// The certificate form of the Corumel plants: series, page totals (the
// volume total at `colVolume`) and temperature on line 24 ...
void TotaisCertificado(std::vector<TCelulaClassica>& r, int colVolume) {
  // Only appends, so an invoice cell already in the list is kept. The weight total stands at
  // column 76 like the weights in the rows; the volume column is a parameter because the forms use
  // 96 or 97.
  r.push_back(Cel(24, 52, c17, V(Edit("edSerie"))));
  r.push_back(Cel(24, 76, c17, PesoPagina()));
  r.push_back(Cel(24, colVolume, c17, VolumePagina(10)));
  r.push_back(Cel(24, 116, c17, Temperatura()));
}

// ... and transport, destination, seal, copies and date on lines 29 to 34.
void FimCertificado(std::vector<TCelulaClassica>& r) {
  r.push_back(Cel(29, 29, c17, V(Campo("MEIO_TRANSPORTE"))));
  Diversos(r, 29, 86, c17, V(Campo("DESTINO")));
  r.push_back(Cel(30, 30, c17, V(P(O::HoraLacre))));
  r.push_back(Cel(30, 86, c17, V(Campo("NUMERO_LACRE"))));
  r.push_back(Cel(31, 61, c17, V(P(O::Vias))));
  r.push_back(Cel(34, 76, nor, V(P(O::Dia))));
  r.push_back(Cel(34, 86, nor, V(P(O::NomeMes))));
  r.push_back(Cel(34, 126, nor, V(P(O::Ano2))));
}

}  // namespace

// The lambda runs once, and the language guards the initialisation of a local static, so
// simultaneous first calls still build a single object. Callers share that object and must not
// expect a copy of their own.
const TLayoutClassico& LayoutCertificadoSanitarioCorumel() {
  static const TLayoutClassico layout = [] {
    TLayoutClassico l = CertificadoCorumel();
    auto& r = l.rodape;
    // An assignment and not a push_back: it starts the list with the invoice cell, and the calls
    // below append to it. Placed further down, it would erase the cells they added.
    r = {Cel(24, 22, c17, V(Campo("NOTAS")))};
    TotaisCertificado(r, 97);
    Desdobra(r, 26, 86, c17, "edtRemetente", V(P(O::Remetente)));
    Diversos(r, 27, 86, c17, V(P(O::Consignatario)));
    Desdobra(r, 28, 86, c17, "edtEmbarcador", V(P(O::Embarcador)));
    FimCertificado(r);
    l.partes = TRegraPartes::Pradolim;
    return l;
  }();
  return layout;
}

const TLayoutClassico& LayoutGuiaTransitoCorumelNorte() {
  static const TLayoutClassico layout = [] {
    TLayoutClassico l;
    l.componente = TComponenteImpressao::RDprint2;
    l.primeiraLinha = 11;
    l.linhasItens = 12;
    l.itens = Itens(9, 76, 97, 9, 110);
    auto& r = l.rodape;
    r = {Cel(24, 22, c17, V(Campo("NOTAS"))), Cel(24, 52, c17, V(Edit("edSerie"))),
         Cel(24, 76, c17, PesoPagina()), Cel(24, 96, c17, VolumePagina(10)),
         Cel(24, 116, c17, Temperatura()), Cel(26, 86, c17, V(Campo("REMETENTE")))};
    Diversos(r, 27, 86, c17, V(P(O::Consignatario)));
    // The origin stands further left on a form broken among the rows.
    r.push_back(Cel(28, 24, c17, V(Campo("ESTABELECIMENTO_ORIGEM")),
                    {C::CampoPreenchido, "ESTABELECIMENTO_ORIGEM", false, {TOcasiaoRodape::Linhas}}));
    // Complements the cell above: the two occasion lists do not overlap, so one footer gets the
    // origin at column 24 or at 30, not at both. Both cells also require the field to be filled,
    // so without an origin the place stays blank.
    r.push_back(Cel(28, 30, c17, V(Campo("ESTABELECIMENTO_ORIGEM")),
                    {C::CampoPreenchido, "ESTABELECIMENTO_ORIGEM", false,
                     {TOcasiaoRodape::Separador, TOcasiaoRodape::Observacao, TOcasiaoRodape::Final}}));
    r.push_back(Cel(28, 86, c17, V(Campo("EMBARCADOR"))));
    r.push_back(Cel(29, 28, c17, V(Campo("MEIO_TRANSPORTE"))));
    Diversos(r, 29, 86, c17, V(Campo("DESTINO")));
    r.push_back(Cel(30, 30, c17, V(P(O::HoraLacre))));
    r.push_back(Cel(30, 86, c17, V({Campo("NUMERO_LACRE"), Fixo(" / S.I.F "), Campo("SIF")})));
    r.push_back(Cel(31, 61, c17, V(P(O::Vias))));
    r.push_back(Cel(34, 78, nor, V(P(O::Dia))));
    r.push_back(Cel(34, 88, nor, V(P(O::NomeMes))));
    r.push_back(Cel(34, 128, nor, V(P(O::Ano2))));
    l.partes = TRegraPartes::PrimeiraLinha;
    l.data = TRegraData::Hoje;
    l.quebra = {TMarcaContinua::Nenhuma};
    l.separador = {TCondicaoSeparador::MemoComLinhas, 74, 9, nor};
    // "OBS:" at column 4, left of the text's leading blank at column 9.
    l.observacao.modo = TModoObservacao::LinhasMemo;
    l.observacao.texto = TTextoObservacao::Memo;
    l.observacao.largura = 74;
    l.observacao.coluna = 9;
    l.observacao.fonte = nor;
    l.observacao.colunaObs = 4;
    l.observacao.fonteObs = nor;
    l.observacao.ajuste = TAjusteLinha::Justifica;
    l.observacao.linhasX = 8;
    l.observacao.paresX = 584;
    return l;
  }();
  return layout;
}

namespace {

using R = TOcasiaoRodape;

// Footers other than an invoice break's.
const std::vector<TOcasiaoRodape> kSemNota{R::Linhas, R::Separador, R::Observacao, R::Final};

// A new form at every invoice, whose footer names the invoice it closes.
void PorNota(TLayoutClassico& l, int linha, int coluna) {
  // The two cells below share one position. NotaEncerrada serves the Nota occasion alone, and the
  // field serves the four occasions in kSemNota. An occasion added to the enum has to join that
  // list too, or its footer shows no invoice number.
  l.campoNota = "NOTAS";
  l.rodape.push_back(Cel(linha, coluna, c17, V(P(O::NotaEncerrada)), {C::Sempre, "", false, {R::Nota}}));
  l.rodape.push_back(Cel(linha, coluna, c17, V(Campo("NOTAS")), {C::Sempre, "", false, kSemNota}));
}

}  // namespace

const TLayoutClassico& LayoutCertificadoSanitarioCorumelNorte() {
  static const TLayoutClassico layout = [] {
    // Rows, break mark, separator, date rule and observation slices are kept from the base. Only
    // the source of the rows, the party rule and the footer are set here.
    TLayoutClassico l = CertificadoCorumel();
    // The orders selected in the host's grid, by invoice.
    l.gravaSelecionados = true;
    l.sqlRelatorio = SqlRelatorioPorNota();
    // Puts the invoice cells into the footer list first. From here on cells may only be appended;
    // assigning a new list to r would drop them.
    PorNota(l, 24, 22);
    auto& r = l.rodape;
    TotaisCertificado(r, 96);
    r.push_back(Cel(26, 86, c17, V(Campo("REMETENTE"))));
    Diversos(r, 27, 86, c17, V(P(O::Consignatario)));
    // Restricted to the Separador occasion, whereas the next cell prints the same name at column
    // 86 without any restriction. That one footer therefore shows the company name twice.
    r.push_back(Cel(28, 30, c17, V(TParteTexto{O::CampoEmpresa, "NOME_EMPRESA"}),
                    {C::Sempre, "", false, {R::Separador}}));
    r.push_back(Cel(28, 86, c17, V(TParteTexto{O::CampoEmpresa, "NOME_EMPRESA"})));
    FimCertificado(r);
    l.partes = TRegraPartes::PrimeiraLinha;
    return l;
  }();
  return layout;
}

const TLayoutClassico& LayoutGuiaTransitoValdrin() {
  static const TLayoutClassico layout = [] {
    TLayoutClassico l;
    l.componente = TComponenteImpressao::RDprint2;
    l.primeiraLinha = 12;
    l.linhasItens = 15;
    l.itens = Itens(5, 76, 96, 9, 115);
    l.gravaSelecionados = true;
    l.sqlRelatorio = SqlRelatorioPorNota();
    PorNota(l, 27, 18);
    auto& r = l.rodape;
    r.push_back(Cel(27, 58, c17, V(Edit("edSerie"))));
    r.push_back(Cel(27, 76, c17, PesoPagina()));
    r.push_back(Cel(27, 96, c17, VolumePagina(9)));
    r.push_back(Cel(27, 122, c17, Temperatura()));
    r.push_back(Cel(29, 28, c17, V(Campo("PONTO_EMBARQUE"))));
    r.push_back(Cel(29, 84, c17, V(P(O::Remetente))));
    r.push_back(Cel(31, 28, c17, V(Fixo("CARIMBO OFICIAL"))));
    Diversos(r, 31, 84, c17, V(P(O::Consignatario)));
    r.push_back(Cel(32, 35, c17, V(Campo("ESTABELECIMENTO_ORIGEM")),
                    {C::CampoPreenchido, "ESTABELECIMENTO_ORIGEM"}));
    // Stands in for the cell above at the same position: both test the same field, this one
    // negated, so the S.I.F number appears when the row has no origin.
    r.push_back(Cel(32, 35, c17, V({Fixo("S.I.F "), Campo("SIF")}),
                    {C::CampoPreenchido, "ESTABELECIMENTO_ORIGEM", true}));
    r.push_back(Cel(32, 86, c17, V(P(O::Embarcador))));
    r.push_back(Cel(34, 33, c17, V(Campo("MEIO_TRANSPORTE"))));
    // Written out rather than made by Diversos because the two texts start at different columns,
    // 86 and 84. The opposite conditions still have to be kept as a pair.
    r.push_back(Cel(34, 86, c17, V(Fixo("DIVERSOS")), div));
    r.push_back(Cel(34, 84, c17, V(Campo("DESTINO")), semDiv));
    r.push_back(Cel(35, 35, c17, V(P(O::HoraLacre))));
    r.push_back(Cel(35, 84, c17, V({Campo("NUMERO_LACRE"), Fixo(" / S.I.F "), Campo("SIF")})));
    r.push_back(Cel(37, 74, c17, V(P(O::Vias))));
    r.push_back(Cel(39, 98, nor, V(P(O::Dia))));
    r.push_back(Cel(39, 110, nor, V(P(O::NomeMes))));
    r.push_back(Cel(39, 128, nor, V(P(O::Ano4))));
    l.partes = TRegraPartes::Pradolim;
    l.data = TRegraData::Hoje;
    l.quebra = {TMarcaContinua::Nenhuma};
    l.separador = {TCondicaoSeparador::MemoComLinhas, 74, 5, nor};
    l.observacao.modo = TModoObservacao::FatiasPorLinha;
    l.observacao.texto = TTextoObservacao::Memo;
    l.observacao.largura = 126;
    l.observacao.fatias = 5;
    l.observacao.coluna = 9;
    l.observacao.fonte = nor;
    l.observacao.colunaObs = 5;
    l.observacao.fonteObs = c17;
    l.observacao.linhasX = 10;
    l.observacao.paresX = 2016;
    l.observacao.xSoComTexto = true;
    return l;
  }();
  return layout;
}

const TLayoutClassico& LayoutGuiaTransitoCorumel() {
  static const TLayoutClassico layout = [] {
    // Shares the ruling of the guide above, with rows on 12 to 26 and totals on 27, but does not
    // break by invoice. The invoice cell can therefore be a plain field, and the list can start
    // with an assignment.
    TLayoutClassico l;
    l.componente = TComponenteImpressao::RDprint2;
    l.primeiraLinha = 12;
    l.linhasItens = 15;
    l.sqlRelatorio = {SqlGuiaTransitoCorumel()};
    l.itens = Itens(5, 76, 96, 9, 115);
    auto& r = l.rodape;
    r = {Cel(27, 18, c17, V(Campo("NOTAS"))), Cel(27, 58, c17, V(Edit("edSerie"))),
         Cel(27, 76, c17, PesoPagina()), Cel(27, 96, c17, VolumePagina(9)),
         Cel(27, 122, c17, Temperatura())};
    Desdobra(r, 29, 28, c17, "edtPontoEmbarque", V(Campo("PONTO_EMBARQUE")));
    Desdobra(r, 29, 84, c17, "edtRemetente", V(P(O::Remetente)));
    r.push_back(Cel(31, 28, c17, V(Fixo("CARIMBO OFICIAL"))));
    Diversos(r, 31, 84, c17, V(P(O::Consignatario)));
    const TCondicaoCelula origem{C::CampoPreenchido, "ESTABELECIMENTO_ORIGEM"};
    const TCondicaoCelula semOrigem{C::CampoPreenchido, "ESTABELECIMENTO_ORIGEM", true};
    r.push_back(Cel(32, 35, c17, V(Edit("edtEstabelecimentoOrigem")), desd));
    r.push_back(Cel(32, 35, c17, V(Campo("ESTABELECIMENTO_ORIGEM")),
                    {C::Desdobramento, "", true, {}, {origem}}));
    r.push_back(Cel(32, 35, c17, V({Fixo("S.I.F "), Campo("SIF")}),
                    {C::Desdobramento, "", true, {}, {semOrigem}}));
    Desdobra(r, 32, 86, c17, "edtEmbarcador", V(P(O::Embarcador)));
    r.push_back(Cel(34, 33, c17, V(Campo("MEIO_TRANSPORTE"))));
    r.push_back(Cel(34, 86, c17, V(Fixo("DIVERSOS")), div));
    r.push_back(Cel(34, 84, c17, V(Campo("DESTINO")), semDiv));
    r.push_back(Cel(35, 35, c17, V(P(O::HoraLacre))));
    r.push_back(Cel(35, 84, c17, V({Campo("NUMERO_LACRE"), Fixo(" / S.I.F "), Campo("SIF")})));
    r.push_back(Cel(37, 74, c17, V(P(O::Vias)), vias));
    r.push_back(Cel(39, 72, c17, V(Campo("CIDADE"))));
    r.push_back(Cel(39, 98, nor, V(P(O::Dia))));
    r.push_back(Cel(39, 110, nor, V(P(O::NomeMes))));
    r.push_back(Cel(39, 128, nor, V(P(O::Ano4))));
    l.partes = TRegraPartes::PradolimOuEdits;
    l.data = TRegraData::DigitadaOuHoje;
    l.quebra = {TMarcaContinua::Nenhuma};
    l.separador = {TCondicaoSeparador::ObservacaoVazia, 74, 5, nor};
    l.observacao.modo = TModoObservacao::PreenchidaX;
    l.observacao.texto = TTextoObservacao::MemoAparado;
    // The 126 asterisks equal the width set below. Cut into lines of 126, the text thus opens with
    // a full line of asterisks, and the next line begins with "Obs:" and has 122 characters left
    // for the observation. If the width changes, the count has to change with it.
    l.observacao.prefixo = std::string(126, '*') + "Obs:";
    l.observacao.largura = 126;
    l.observacao.coluna = 5;
    l.observacao.fonte = c17;
    l.observacao.blocoNaFolha = true;
    return l;
  }();
  return layout;
}

const TLayoutClassico& LayoutCertificadoSanitarioValdrin() {
  static const TLayoutClassico layout = [] {
    TLayoutClassico l = CertificadoCorumel();
    l.sqlRelatorio = SqlCertificadoValdrin();
    PorNota(l, 24, 22);
    auto& r = l.rodape;
    TotaisCertificado(r, 97);
    r.push_back(Cel(26, 86, c17, V(P(O::Remetente))));
    Diversos(r, 27, 86, c17, V(P(O::Consignatario)));
    r.push_back(Cel(28, 86, c17, V(P(O::Embarcador))));
    FimCertificado(r);
    l.partes = TRegraPartes::PradolimOuEdits;
    l.data = TRegraData::DigitadaOuServidor;
    l.quebra = {TMarcaContinua::AbaixoDaArea, 124, c17};
    // The closing line of asterisks only where no observation follows.
    l.separador = {TCondicaoSeparador::ObservacaoVazia, 126, 9, c17};
    // The block at each invoice's foot; nothing more after the rows.
    l.observacao.fatias = 0;
    l.observacao.texto = TTextoObservacao::MemoELinha;
    // Matches the width of 126 inherited from the base, so the asterisks fill one line before
    // "Obs:" here too.
    l.observacao.prefixo = std::string(126, '*') + "Obs:";
    l.observacao.blocoNaFolha = true;
    // Names a column of the report, so the statement chosen above has to deliver it; nothing in
    // this file ties the two together.
    l.observacao.campoItensNota = "QTDE_ITEM_NOTA";
    return l;
  }();
  return layout;
}

const TLayoutClassico& LayoutGuiaTransitoLusvera() {
  static const TLayoutClassico layout = [] {
    TLayoutClassico l;
    l.componente = TComponenteImpressao::RDprint2;
    l.pagina.fonte = TFonteTamanho::S17cpp;
    l.pagina.lpp = TLPP::Oito;
    l.pagina.linhas = 68;
    l.primeiraLinha = 19;
    l.linhasItens = 19;
    // Has to name the field that the volume cell below prints, so that the rows and the page total
    // speak of the same quantity.
    l.campoVolume = "NUMERO_VOLUMES";
    l.itens = {Cel(L, 4, c17, V(Campo("DESCRICAO"))), Cel(L, 73, c17, Peso("PESO")),
               Cel(L, 95, c17, Volume("NUMERO_VOLUMES", 9)),
               Cel(L, 115, c17, V(Campo("EMBALAGEM")))};
    auto& r = l.rodape;
    r = {Cel(39, 19, c17, V(Campo("NOTAS"))), Cel(39, 56, c17, V(Edit("edSerie"))),
         Cel(39, 73, c17, PesoPagina()), Cel(39, 95, c17, VolumePagina(10)),
         Cel(42, 23, c20, V(Campo("PONTO_EMBARQUE"))), Cel(42, 84, c20, V(P(O::Remetente))),
         Cel(44, 23, c20, V(Fixo("LUSVERA")))};
    Diversos(r, 44, 88, c20, V(P(O::Consignatario)));
    r.push_back(Cel(46, 33, c20, V(Fixo("S.I.F.: 4318"))));
    r.push_back(Cel(46, 88, c20, V(P(O::Embarcador))));
    r.push_back(Cel(48, 26, c20, V(Campo("MEIO_TRANSPORTE"))));
    Diversos(r, 48, 84, c20, V(Campo("DESTINO")));
    r.push_back(Cel(50, 23, c20, V(P(O::HoraLacre)), lacre));
    // Needs a condition of its own because the value contains fixed text: without it, a row
    // lacking a seal number would still print " / S.I.F ".
    r.push_back(Cel(50, 84, c20, V({Campo("NUMERO_LACRE"), Fixo(" / S.I.F "), Campo("SIF")}),
                    {C::CampoPreenchido, "NUMERO_LACRE"}));
    r.push_back(Cel(51, 71, c17, V(P(O::Vias))));
    r.push_back(Cel(54, 66, c17, V({Campo("CIDADE")}, 20)));
    r.push_back(Cel(54, 97, c17, V(P(O::Dia))));
    r.push_back(Cel(54, 107, c17, V(P(O::NomeMes))));
    r.push_back(Cel(54, 127, c17, V(P(O::Ano4))));
    l.partes = TRegraPartes::EditsTrocam;
    l.data = TRegraData::DigitadaOuFaturamento;
    l.quebra = {TMarcaContinua::Nenhuma};
    l.separador = {TCondicaoSeparador::MemoComLinhas, 78, 2, nor};
    l.observacao.modo = TModoObservacao::LinhasMemo;
    l.observacao.largura = 74;
    l.observacao.coluna = 8;
    l.observacao.fonte = c17;
    l.observacao.colunaObs = 4;
    l.observacao.fonteObs = c17;
    l.observacao.ajuste = TAjusteLinha::Justifica;
    l.memo = {TCombinaMemo::TextoEspacoObservacao, TDevolveMemo::Aparado};
    l.limpaDiversos = true;
    return l;
  }();
  return layout;
}

const TLayoutClassico& LayoutCertificadoSanitarioOstival() {
  static const TLayoutClassico layout = [] {
    TLayoutClassico l;
    l.componente = TComponenteImpressao::RDprint1;
    l.pagina.fonte = TFonteTamanho::S17cpp;
    l.primeiraLinha = 15;
    l.linhasItens = 10;
    l.itens = Itens(6, 68, 92, 10, 110);
    auto& r = l.rodape;
    r = {Cel(25, 22, c17, V(Campo("NOTAS"))), Cel(25, 52, c17, V(Edit("edSerie"))),
         Cel(25, 68, c17, PesoPagina()), Cel(25, 92, c17, VolumePagina(10))};
    Desdobra(r, 27, 90, c17, "edtRemetente", V(P(O::Remetente)));
    Desdobra(r, 28, 28, c17, "edtMarca",
             V({Campo("NOME_FANTASIA"), Fixo(" - S.I.F.: "), Campo("SIF_EMPRESA")}));
    Diversos(r, 28, 90, c17, V(P(O::Consignatario)));
    Desdobra(r, 29, 35, c17, "edtEstabelecimentoOrigem", V(Campo("ESTABELECIMENTO_ORIGEM")));
    Desdobra(r, 29, 90, c17, "edtEmbarcador", V(P(O::Embarcador)));
    r.push_back(Cel(30, 52, c17, V(Campo("PLACA_VEICULO"))));
    Diversos(r, 30, 90, c17, V(Campo("DESTINO")));
    r.push_back(Cel(31, 35, c17, V(P(O::HoraLacre)), lacre));
    r.push_back(Cel(31, 90, c17, V(Campo("NUMERO_LACRE"))));
    r.push_back(Cel(33, 71, pad, V(P(O::Vias)), vias));
    // The limit is given twice because one applies to the field and the other to the typed edit.
    // From column 54, 21 characters end by column 74, well before the day at 92.
    Desdobra(r, 35, 54, nor, "edtPontoEmbarque", V({Campo("PONTO_EMBARQUE")}, 21), 21);
    r.push_back(Cel(35, 92, nor, V(P(O::Dia))));
    r.push_back(Cel(35, 102, nor, V(P(O::NomeMes))));
    r.push_back(Cel(35, 132, nor, V(P(O::Ano2))));
    l.partes = TRegraPartes::SifEmpresa;
    l.data = TRegraData::DigitadaOuEmissao;
    l.quebra = {TMarcaContinua::UltimaLinha, 124, c17};
    l.separador = {TCondicaoSeparador::MemoComLinhas, 73, 6, nor};
    l.observacao.modo = TModoObservacao::SemLimite;
    l.observacao.texto = TTextoObservacao::MemoEPedido;
    l.observacao.largura = 126;
    l.observacao.coluna = 6;
    l.observacao.fonte = c17;
    // The footer of this form has no temperature cell; the temperature is a line of its own after
    // the observation. Its line depends on how long that text was, hence L and not a fixed number.
    l.linhaAposObservacao = Cel(L, 6, c17, Temperatura("Temp.: "));
    return l;
  }();
  return layout;
}

const TLayoutClassico& LayoutCertificadoSanitarioOstivalDrava() {
  static const TLayoutClassico layout = [] {
    TLayoutClassico l;
    l.componente = TComponenteImpressao::RDprint2;
    l.pagina.fonte = TFonteTamanho::S17cpp;
    l.primeiraLinha = 15;
    l.linhasItens = 14;
    l.itens = Itens(4, 66, 85, 10, 108);
    auto& r = l.rodape;
    r = {Cel(30, 23, c17, V(Campo("NOTAS"))), Cel(30, 53, c17, V(Edit("edSerie"))),
         Cel(30, 66, c17, PesoPagina()), Cel(30, 85, c17, VolumePagina(10))};
    Desdobra(r, 32, 88, c17, "edtRemetente", V(P(O::Remetente)));
    Diversos(r, 33, 88, c17, V(P(O::Consignatario)));
    Desdobra(r, 34, 36, c17, "edtEstabelecimentoOrigem", V(Campo("ESTABELECIMENTO_ORIGEM")));
    Desdobra(r, 34, 88, c17, "edtEmbarcador", V(P(O::Embarcador)));
    r.push_back(Cel(35, 50, c17, V(Campo("PLACA_VEICULO"))));
    Diversos(r, 35, 88, c17, V(Campo("DESTINO")));
    r.push_back(Cel(36, 35, c17, V(P(O::HoraLacre)), lacre));
    r.push_back(Cel(36, 88, c17, V(Campo("NUMERO_LACRE"))));
    r.push_back(Cel(40, 75, nor, V(P(O::Dia))));
    r.push_back(Cel(40, 98, nor, V(P(O::NomeMes))));
    r.push_back(Cel(40, 125, nor, V(P(O::Ano4))));
    l.partes = TRegraPartes::SifEmpresa;
    l.data = TRegraData::DigitadaOuEmissao;
    l.quebra = {TMarcaContinua::UltimaLinha, 122, c17};
    l.separador = {TCondicaoSeparador::ObservacaoPreenchida, 73, 4, nor};
    l.observacao.modo = TModoObservacao::Fatias;
    l.observacao.texto = TTextoObservacao::MemoEPedido;
    l.observacao.largura = 126;
    l.observacao.fatias = 3;
    l.observacao.coluna = 4;
    l.observacao.fonte = c17;
    l.linhaAposObservacao = Cel(L, 4, c17, Temperatura("Temp.: "));
    return l;
  }();
  return layout;
}

const TLayoutClassico& LayoutCertificadoSanitarioMarbesk() {
  static const TLayoutClassico layout = [] {
    TLayoutClassico l;
    l.componente = TComponenteImpressao::RDprint1;
    // Columns of this form are counted at 10 cpi, so they cannot be compared with those of the 17
    // cpi forms. The lowest footer line, 34, and the rightmost starting column, 89, lie within the
    // 44 lines and 94 columns set here.
    l.pagina.linhas = 44;
    l.pagina.colunas = 94;
    l.pagina.fonte = TFonteTamanho::S10cpp;
    l.primeiraLinha = 12;
    l.linhasItens = 10;
    // Limited to 50 characters from column 4, the description ends by column 53, before the weight
    // at 55. The weight's width of 10 ends at 64, and the volume, from 66 with a width of 7, ends
    // at 72.
    l.itens = {Cel(L, 4, c17, V({Campo("DESCRICAO")}, 50)), Cel(L, 55, pad, Peso("PESO", 10)),
               Cel(L, 66, pad, Volume("QUANTIDADE", 7)),
               Cel(L, 78, pad, V(Campo("NATUREZA_VOLUME")))};
    auto& r = l.rodape;
    r = {Cel(24, 12, pad, V(Campo("NOTAS"))), Cel(24, 45, pad, V(Edit("edSerie"))),
         Cel(24, 75, pad, Temperatura()), Cel(26, 18, pad, V(P(O::Remetente)))};
    Diversos(r, 26, 56, pad, V(P(O::Consignatario)));
    r.push_back(Cel(27, 17, pad, V({Fixo("MARBESK - SIF "), Campo("SIF")})));
    r.push_back(Cel(28, 23, pad, V(Fixo("MARBESK"))));
    r.push_back(Cel(28, 56, pad, V(TParteTexto{O::CampoEmpresa, "NOME_EMPRESA"})));
    r.push_back(Cel(29, 18, pad, V(Campo("PLACA_VEICULO"))));
    Diversos(r, 29, 53, pad, V(Campo("DESTINO")));
    r.push_back(Cel(30, 24, pad, V(P(O::HoraLacre)), lacre));
    r.push_back(Cel(31, 13, pad, V(Campo("NUMERO_LACRE"))));
    // Prints the edit's own text where several other forms use the Vias source. The condition
    // leaves the place blank under the same test as on those forms.
    r.push_back(Cel(32, 55, pad, V(Edit("edVias")), vias));
    r.push_back(Cel(34, 47, c17, V({Campo("PONTO_EMBARQUE")}, 21)));
    r.push_back(Cel(34, 66, pad, V(P(O::Dia))));
    r.push_back(Cel(34, 71, pad, V(P(O::NomeMes))));
    r.push_back(Cel(34, 89, pad, V(P(O::Ano2))));
    l.partes = TRegraPartes::EditsTrocam;
    l.data = TRegraData::DigitadaOuFaturamento;
    l.quebra = {TMarcaContinua::LinhaAbaixo, 4, pad};
    l.separador = {TCondicaoSeparador::ObservacaoPreenchida, 90, 3, pad};
    l.observacao.modo = TModoObservacao::Fatias;
    l.observacao.texto = TTextoObservacao::MemoEPedido;
    l.observacao.largura = 86;
    l.observacao.fatias = 3;
    l.observacao.coluna = 4;
    l.observacao.fonte = pad;
    return l;
  }();
  return layout;
}

namespace {

// The guides that print Memo1's shown lines: RDprint2 at 17 cpi, no
// "CONTINUA...", the order's observation appended to the memo for the call.
TLayoutClassico GuiaMemo(int F, int N) {
  TLayoutClassico l;
  l.componente = TComponenteImpressao::RDprint2;
  l.pagina.fonte = TFonteTamanho::S17cpp;
  l.primeiraLinha = F;
  l.linhasItens = N;
  l.quebra = {TMarcaContinua::Nenhuma};
  l.observacao.modo = TModoObservacao::LinhasMemo;
  l.observacao.largura = 72;
  l.observacao.ajuste = TAjusteLinha::Justifica;
  l.memo = {TCombinaMemo::AparadoEspacoObservacao, TDevolveMemo::Exato};
  return l;
}

}  // namespace

const TLayoutClassico& LayoutGuiaTransitoOstival() {
  static const TLayoutClassico layout = [] {
    TLayoutClassico l = GuiaMemo(15, 10);
    l.itens = Itens(6, 70, 90, 9, 110);
    auto& r = l.rodape;
    r = {Cel(25, 22, c17, V(Campo("NOTAS"))), Cel(25, 52, c17, V(Edit("edSerie"))),
         Cel(25, 70, c17, PesoPagina()), Cel(25, 90, c17, VolumePagina(9)),
         Cel(25, 110, c17, Temperatura("Temp.: "))};
    // SIF_EMPRESA precedes the sender, as it does the shipper below. Both lose it when the split
    // is ticked, since the typed edits then replace the whole value.
    Desdobra(r, 27, 90, c17, "edtRemetente", ComSif(O::Remetente));
    Desdobra(r, 28, 25, c17, "edtMarca",
             V({Campo("NOME_FANTASIA"), Fixo(" - S.I.F.: "), Campo("SIF_EMPRESA")}));
    Diversos(r, 28, 90, c17, V(P(O::Consignatario)));
    Desdobra(r, 29, 35, c17, "edtEstabelecimentoOrigem", V(Campo("ESTABELECIMENTO_ORIGEM")));
    Desdobra(r, 29, 90, c17, "edtEmbarcador", ComSif(O::Embarcador));
    r.push_back(Cel(30, 50, c17, V(Campo("PLACA_VEICULO"))));
    Diversos(r, 30, 90, c17, V(Campo("DESTINO")));
    r.push_back(Cel(31, 35, c17, V(P(O::HoraLacre)), lacre));
    r.push_back(Cel(31, 90, c17, V({Campo("NUMERO_LACRE"), Fixo(" / S.I.F "), Campo("SIF")})));
    Desdobra(r, 35, 54, nor, "edtPontoEmbarque", V({Campo("PONTO_EMBARQUE")}, 21), 21);
    r.push_back(Cel(35, 91, nor, V(P(O::Dia))));
    r.push_back(Cel(35, 103, nor, V(P(O::NomeMes))));
    r.push_back(Cel(35, 132, nor, V(P(O::Ano2))));
    l.partes = TRegraPartes::EditsTrocam;
    l.data = TRegraData::DigitadaOuEmissao;
    l.separador = {TCondicaoSeparador::MemoComLinhas, 74, 6, nor};
    l.observacao.coluna = 12;
    l.observacao.fonte = c17;
    l.observacao.colunaObs = 6;
    l.observacao.fonteObs = c17;
    return l;
  }();
  return layout;
}

const TLayoutClassico& LayoutGuiaTransitoOstivalDrava() {
  static const TLayoutClassico layout = [] {
    TLayoutClassico l = GuiaMemo(15, 14);
    l.itens = Itens(4, 66, 85, 9, 108);
    // On the observation footer the invoice number moves from column 23 to 27 and the series from
    // 53 to 50. Each of the two values needs a cell for either case, so a change to its text or
    // line has to be made in both.
    const TCondicaoCelula obs{C::RodapeObservacao};
    const TCondicaoCelula semObs{C::RodapeObservacao, "", true};
    auto& r = l.rodape;
    r = {Cel(30, 23, c17, V(Campo("NOTAS")), semObs), Cel(30, 27, c17, V(Campo("NOTAS")), obs),
         Cel(30, 53, c17, V(Edit("edSerie")), semObs), Cel(30, 50, c17, V(Edit("edSerie")), obs),
         Cel(30, 108, c17, Temperatura("Temp.: ")), Cel(30, 66, c17, PesoPagina()),
         Cel(30, 85, c17, VolumePagina(10))};
    Desdobra(r, 32, 88, c17, "edtRemetente", ComSif(O::Remetente));
    Diversos(r, 33, 88, c17, V(P(O::Consignatario)));
    Desdobra(r, 34, 90, c17, "edtEmbarcador", ComSif(O::Embarcador));
    r.push_back(Cel(35, 50, c17, V(Campo("PLACA_VEICULO"))));
    Diversos(r, 35, 88, c17, V(Campo("DESTINO")));
    r.push_back(Cel(36, 35, c17, V(P(O::HoraLacre)), lacre));
    r.push_back(Cel(36, 88, c17, V({Campo("NUMERO_LACRE"), Fixo(" / S.I.F "), Campo("SIF")})));
    r.push_back(Cel(40, 75, nor, V(P(O::Dia))));
    r.push_back(Cel(40, 98, nor, V(P(O::NomeMes))));
    r.push_back(Cel(40, 125, nor, V(P(O::Ano4))));
    l.partes = TRegraPartes::EditsTrocam;
    l.data = TRegraData::DigitadaOuEmissao;
    l.separador = {TCondicaoSeparador::MemoComLinhas, 74, 4, nor};
    l.observacao.coluna = 10;
    l.observacao.fonte = nor;
    l.observacao.colunaObs = 4;
    l.observacao.fonteObs = nor;
    // Replaces only the second of the two memo settings made by GuiaMemo; the way memo and
    // observation are joined stays as set there.
    l.memo.devolve = TDevolveMemo::Aparado;
    return l;
  }();
  return layout;
}

const TLayoutClassico& LayoutGuiaTransitoTrevalo() {
  static const TLayoutClassico layout = [] {
    TLayoutClassico l = GuiaMemo(14, 10);
    l.itens = Itens(6, 70, 90, 9, 110);
    auto& r = l.rodape;
    r = {Cel(24, 25, c17, V(Campo("NOTAS"))), Cel(24, 52, c17, V(Edit("edSerie"))),
         Cel(24, 70, c17, PesoPagina()), Cel(24, 90, c17, VolumePagina(9)),
         Cel(24, 110, c17, Temperatura("Temp.: "))};
    // The transfer split replaces a value only with a typed edit.
    auto troca = [&](int linha, int coluna, const char* edit, TValorCelula valor, int primeiros) {
      // The one edit name feeds both the value and the two conditions, so they cannot drift apart.
      // primeiros cuts only the typed text; valor carries its own limit, which is why the first
      // call below gives 21 twice and the others pass 0.
      r.push_back(Cel(linha, coluna, c17, V({Edit(edit)}, primeiros), Preenchido(edit)));
      r.push_back(Cel(linha, coluna, c17, std::move(valor), Preenchido(edit, true)));
    };
    troca(27, 31, "edtPontoEmbarque", V({Campo("PONTO_EMBARQUE")}, 21), 21);
    troca(27, 90, "edtRemetente", V(Campo("REMETENTE")), 0);
    troca(28, 25, "edtMarca", V(Fixo("TREVALO - S.I.F.: 5046")), 0);
    Diversos(r, 28, 90, c17, V(P(O::Consignatario)));
    troca(29, 35, "edtEstabelecimentoOrigem", V(Campo("ESTABELECIMENTO_ORIGEM")), 0);
    troca(29, 90, "edtEmbarcador", V(Campo("EMBARCADOR")), 0);
    r.push_back(Cel(30, 50, c17, V(Campo("PLACA_VEICULO"))));
    Diversos(r, 30, 90, c17, V(Campo("DESTINO")));
    r.push_back(Cel(31, 39, c17, V(P(O::HoraLacre)), lacre));
    r.push_back(Cel(31, 90, c17, V({Campo("NUMERO_LACRE"), Fixo(" / S.I.F "), Campo("SIF")})));
    r.push_back(Cel(32, 80, c17, V(Edit("edVias"))));
    // sempre is spelled out only to reach the component argument: this cell names RDprint1, while
    // the layout has RDprint2 from GuiaMemo. The 0 before the 30 leaves primeiros unset and makes
    // 30 the width.
    r.push_back(Cel(35, 33, nor, V({{O::CampoEmpresa, "CIDADE"}}, 0, 30), sempre,
                    TComponenteImpressao::RDprint1));
    r.push_back(Cel(35, 88, nor, V(P(O::Dia))));
    r.push_back(Cel(35, 99, nor, V(P(O::NomeMes))));
    r.push_back(Cel(35, 126, nor, V(P(O::Ano2))));
    l.partes = TRegraPartes::PrimeiraLinha;
    l.data = TRegraData::Faturamento;
    l.separador = {TCondicaoSeparador::MemoComLinhas, 74, 6, nor};
    l.observacao.coluna = 12;
    l.observacao.fonte = c17;
    l.observacao.colunaObs = 6;
    l.observacao.fonteObs = c17;
    // Overrides the Justifica set by GuiaMemo, so it has to stay after that call.
    l.observacao.ajuste = TAjusteLinha::Corta;
    return l;
  }();
  return layout;
}

namespace {

TLayoutClassico Avulso(int F, int N) {
  // Base of two forms whose party values are typed into edits. They have no "DIVERSOS" cells and
  // no cell that uses a party source, so the party rule and the check for varying consignees are
  // both turned off here. A form that adds such cells has to turn them on again.
  TLayoutClassico l;
  l.componente = TComponenteImpressao::RDprint1;
  l.primeiraLinha = F;
  l.linhasItens = N;
  l.campoVolume = "VOLUME";
  l.partes = TRegraPartes::Nenhuma;
  l.data = TRegraData::Hoje;
  l.verificaDiversos = false;
  l.observacao.modo = TModoObservacao::PreenchidaX;
  l.observacao.texto = TTextoObservacao::MemoAparado;
  l.observacao.largura = 126;
  l.observacao.fonte = c17;
  return l;
}

std::vector<TCelulaClassica> ItensAvulsos(int cDesc, int cPeso, int cVol, int largVol, int cNat) {
  // Like Itens, but for rows whose fields are named VOLUME and NATUREZA. The volume field must
  // stay the one given as campoVolume in Avulso.
  return {Cel(L, cDesc, c17, V(Campo("DESCRICAO"))), Cel(L, cPeso, c17, Peso("PESO")),
          Cel(L, cVol, c17, Volume("VOLUME", largVol)), Cel(L, cNat, c17, V(Campo("NATUREZA")))};
}

// Edit14 also has a cell of its own in both forms. The cells that use this value carry no
// condition, so the slash belongs to the text even when the two edits are empty.
TValorCelula LacreEOrigem() { return V({Edit("Edit6"), Fixo(" / "), Edit("Edit14")}); }
TValorCelula TemperaturaAvulsa() { return V({Edit("Edit10"), Fixo(" "), Edit("Edit11")}); }

}  // namespace

const TLayoutClassico& LayoutCertificadoSanitarioAvulsoValdrin() {
  static const TLayoutClassico layout = [] {
    TLayoutClassico l = Avulso(11, 12);
    l.itens = ItensAvulsos(9, 76, 97, 10, 110);
    l.rodape = {Cel(24, 22, c17, V(Edit("Edit8"))),  Cel(24, 52, c17, V(Edit("Edit9"))),
                Cel(24, 76, c17, PesoPagina()),       Cel(24, 97, c17, VolumePagina(10)),
                Cel(24, 116, c17, TemperaturaAvulsa()), Cel(26, 86, c17, V(Edit("Edit13"))),
                Cel(27, 86, c17, V(Edit("Edit2"))),   Cel(28, 36, c17, V(Edit("Edit14"))),
                Cel(28, 86, c17, V(Edit("Edit15"))),  Cel(29, 29, c17, V(Edit("Edit3"))),
                Cel(29, 86, c17, V(Edit("Edit4"))),   Cel(30, 30, c17, V(Edit("Edit5"))),
                Cel(30, 86, c17, LacreEOrigem()),     Cel(31, 61, c17, V(Edit("Edit7"))),
                Cel(34, 76, nor, V(P(O::Dia))),       Cel(34, 86, nor, V(P(O::NomeMes))),
                Cel(34, 126, nor, V(P(O::Ano2)))};
    // A form closed before any item (a long observation alone) carries the
    // mark on its last item line.
    l.quebra = {TMarcaContinua::UltimaLinha, 124, c17, 22};
    l.separador = {TCondicaoSeparador::MemoComLinhas, 73, 9, nor};
    l.observacao.coluna = 9;
    return l;
  }();
  return layout;
}

const TLayoutClassico& LayoutGuiaTransitoAvulsoValdrin() {
  static const TLayoutClassico layout = [] {
    TLayoutClassico l = Avulso(12, 15);
    l.itens = ItensAvulsos(5, 76, 96, 9, 115);
    l.rodape = {Cel(27, 18, c17, V(Edit("Edit8"))),  Cel(27, 58, c17, V(Edit("Edit9"))),
                Cel(27, 76, c17, PesoPagina()),       Cel(27, 96, c17, VolumePagina(9)),
                Cel(27, 122, c17, TemperaturaAvulsa()), Cel(29, 28, c17, V(Edit("Edit12"))),
                Cel(29, 84, c17, V(Edit("Edit13"))),  Cel(31, 28, c17, V(Fixo("CARIMBO OFICIAL"))),
                Cel(31, 84, c17, V(Edit("Edit2"))),   Cel(32, 35, c17, V(Edit("Edit14"))),
                Cel(32, 86, c17, V(Edit("Edit15"))),  Cel(34, 33, c17, V(Edit("Edit3"))),
                Cel(34, 84, c17, V(Edit("Edit4"))),   Cel(35, 35, c17, V(Edit("Edit5"))),
                Cel(35, 84, c17, LacreEOrigem()),     Cel(37, 74, c17, V(Edit("Edit7"))),
                Cel(39, 72, c17, V({{O::CampoEmpresa, "DESCRICAO_CIDADE"}})),
                Cel(39, 98, nor, V(P(O::Dia))),       Cel(39, 110, nor, V(P(O::NomeMes))),
                Cel(39, 128, nor, V(P(O::Ano4)))};
    l.quebra = {TMarcaContinua::Nenhuma};
    l.separador = {TCondicaoSeparador::MemoComLinhas, 74, 5, nor};
    l.observacao.coluna = 5;
    // A short label in place of the asterisks used by the guide printed from orders, so the
    // observation starts on its first line.
    l.observacao.prefixo = "OBS:";
    l.observacao.linhasArea = 14;  // line 26 is for items only
    return l;
  }();
  return layout;
}

}  // namespace orvex
