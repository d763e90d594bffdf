/*
 * Prints the two Pravena layouts, certificate and guide, into an in-memory report and checks the
 * cells, the lots marked and the number of forms. A test builds an Execucao, adjusts its servicos,
 * makes rows with Linhas and typed values with Campos, prints, then reads single cells with Em by
 * line and column. The golden cases instead compare the whole dump with a stored file. The
 * servicos must be set before printing, because the layouts consult them during the run. Each case
 * builds a new Execucao, so marks and pages do not carry over.
 */
#include <gtest/gtest.h>

#include "platform/base/exception.h"
#include "printing/layouts_pravena.h"
#include "tests/printing/fixture_por_pedido.h"

namespace orvex {
namespace {

using teste::Campos;
using teste::Em;
using teste::Execucao;
using teste::Golden;
using teste::Linha;
using teste::Linhas;
using teste::RelatorioMemoria;

const std::string kObsLinha = [] {
  std::string s;
  for (int i = 0; i < 12; ++i) s += "0123456789";
  return s + "ABCDE";  // 125 characters; with the memo "NOTA" and a blank, 130
}();

// guia picks the layout, and observacao fills the row observation and the memo together, so the
// two are tested joined. A case that leaves comestivel true relies on the fixture's own flag for
// order 500.
struct CasoGolden {
  const char* golden;
  bool guia;
  bool comestivel;
  int linhas;
  bool observacao;
  Variant imprimeDados;
};

// Holds no state; it only gives TEST_P its parameter type.
class GoldenPravena : public ::testing::TestWithParam<CasoGolden> {};

TEST_P(GoldenPravena, PagesMatchThePositionTables) {
  const CasoGolden& caso = GetParam();
  Execucao ex;
  if (!caso.comestivel) ex.servicos.flags[500] = {Variant(0.0)};
  ex.servicos.imprimeDados = caso.imprimeDados;
  ex.Imprime(caso.guia ? LayoutGuiaTransitoPravena() : LayoutCertificadoSanitarioPravena(),
             Linhas(caso.linhas, caso.observacao ? kObsLinha : ""),
             Campos(caso.observacao ? "NOTA" : ""));
  EXPECT_EQ(ex.Dump(), Golden(caso.golden));
}

INSTANTIATE_TEST_SUITE_P(
    Casos, GoldenPravena,
    ::testing::Values(
        CasoGolden{"cert_edible_5.txt", false, true, 5, false, Variant::Null()},
        CasoGolden{"cert_edible_19.txt", false, true, 19, false, Variant::Null()},
        CasoGolden{"cert_obs130_10.txt", false, true, 10, true, Variant::Null()},
        CasoGolden{"cert_obs130_16.txt", false, true, 16, true, Variant::Null()},
        CasoGolden{"cert_obs130_17.txt", false, true, 17, true, Variant::Null()},
        CasoGolden{"cert_obs130_34.txt", false, true, 34, true, Variant::Null()},
        CasoGolden{"cert_inedible_3.txt", false, false, 3, false, Variant::Null()},
        CasoGolden{"guia_inedible_18.txt", true, false, 18, false, Variant(1)},
        CasoGolden{"guia_edible_19_imprime1.txt", true, true, 19, false, Variant(1)}),
    [](const auto& info) {
      // gtest accepts only letters, digits and underscores in a parameter name, so the extension
      // is cut: "cert_edible_5.txt" becomes "cert_edible_5".
      std::string n = info.param.golden;
      return n.substr(0, n.find('.'));
    });

TEST(Pravena, CertificateMarksEveryRowBeforePrintingIt) {
  Execucao ex;
  ex.Imprime(LayoutCertificadoSanitarioPravena(), Linhas(3), Campos());
  // ASSERT rather than EXPECT, because the loop below indexes three marks and would read past the
  // end if there were fewer.
  ASSERT_EQ(ex.servicos.marcacoes.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    const teste::Marcacao& m = ex.servicos.marcacoes[static_cast<size_t>(i)];
    EXPECT_EQ(m.pedido, 500);
    EXPECT_EQ(m.produto, 901 + i);
    EXPECT_EQ(m.tipo, 'C');
    EXPECT_EQ(m.numero, 4321);
    EXPECT_EQ(m.tagSelect, "/*PRG# 6111*/");
    EXPECT_EQ(m.tagUpdate, "");
  }
  // One edibility query serves the whole order, while the check for various consignees runs three
  // times for the three rows.
  EXPECT_EQ(ex.servicos.consultasComestivel, std::vector<std::string>{""});
  EXPECT_EQ(ex.servicos.chamadasDiversos, 3);
}

// Five rows from orders 500 and 501 leave a single mark, that of the first row. The select tag is
// empty here, unlike the certificate's.
TEST(Pravena, GuideMarksOnlyTheFirstRowsLots) {
  Execucao ex;
  std::vector<Linha> linhas = Linhas(2);
  std::vector<Linha> outro = Linhas(3, "", 501);
  linhas.insert(linhas.end(), outro.begin(), outro.end());
  ex.Imprime(LayoutGuiaTransitoPravena(), linhas, Campos());
  ASSERT_EQ(ex.servicos.marcacoes.size(), 1u);
  EXPECT_EQ(ex.servicos.marcacoes[0].pedido, 500);
  EXPECT_EQ(ex.servicos.marcacoes[0].produto, 901);
  EXPECT_EQ(ex.servicos.marcacoes[0].tipo, 'C');
  EXPECT_EQ(ex.servicos.marcacoes[0].tagSelect, "");
}

// Item 0 gives 'G' and items 1 and 2 give 'C', whichever layout prints, so the kind does not
// follow from the layout.
TEST(Pravena, DocumentKindComesFromTheRadioGroup) {
  for (auto [item, tipo] : {std::pair{0, 'G'}, {1, 'C'}, {2, 'C'}}) {
    for (bool guia : {false, true}) {
      Execucao ex;
      TCamposCertificado c = Campos();
      c.tipoDocumentoItem = item;
      ex.Imprime(guia ? LayoutGuiaTransitoPravena() : LayoutCertificadoSanitarioPravena(),
                 Linhas(2), c);
      // Without this the loop below would pass on an empty list.
      ASSERT_FALSE(ex.servicos.marcacoes.empty());
      for (const auto& m : ex.servicos.marcacoes) EXPECT_EQ(m.tipo, tipo) << item << guia;
    }
  }
}

TEST(Pravena, NoProductsAbortsBeforeAnythingIsPrintedOrMarked) {
  for (bool guia : {false, true}) {
    Execucao ex;
    // The missing flags alone cause the abort: the report still has four rows.
    ex.servicos.flags.clear();
    RelatorioMemoria rel(Linhas(4));
    EXPECT_THROW(ImprimeLayoutPorPedido(
                     guia ? LayoutGuiaTransitoPravena() : LayoutCertificadoSanitarioPravena(), rel,
                     Campos(), ex.servicos, ex.rd),
                 EAbort);
    EXPECT_EQ(ex.servicos.erros, std::vector<std::string>{"Não há produtos para imprimir!"});
    EXPECT_TRUE(ex.servicos.marcacoes.empty());
    // One page is already there before the first cell is written, so the test checks that it is
    // empty, not that it is absent.
    ASSERT_EQ(ex.rd.Paginas().size(), 1u);
    EXPECT_TRUE(ex.rd.Paginas()[0].celulas.empty());
    EXPECT_TRUE(ex.rd.Paginas()[0].recusadas.empty());
  }
}

TEST(Pravena, EdibleOnlyWhenEveryFlagSaysSo) {
  struct Caso {
    std::vector<Variant> flags;
    int primeiraLinha;
  };
  const Caso casos[] = {
      {{Variant(1.0)}, 16},
      {{Variant(1)}, 16},
      {{Variant(2)}, 19},
      {{Variant::Null()}, 19},
      {{Variant(1.0), Variant(0.0)}, 19},  // a mixed order is not edible
      {{Variant(0.0), Variant(1.0)}, 19},
  };
  for (const Caso& caso : casos) {
    Execucao ex;
    ex.servicos.flags[500] = caso.flags;
    ex.Imprime(LayoutCertificadoSanitarioPravena(), Linhas(1), Campos());
    EXPECT_EQ(Em(ex.rd.Paginas()[0], caso.primeiraLinha, 8), "PRODUTO 01");
  }
}

TEST(Pravena, FooterRulesOfTheTypedValues) {
  Execucao ex;
  TCamposCertificado c = Campos();
  c.vias = 0;
  c.horaLacre = 0;
  c.edGrau1 = "";
  c.edit_consignatario = "   ";  // header keeps CONSIGNATARIO, F9 prints the blanks
  c.edit_notas = "NF 1 a 9";
  c.EdtSIF = " 77 ";
  c.dataEmissao = EncodeDate(2023, 1, 9);
  ex.Imprime(LayoutCertificadoSanitarioPravena(), Linhas(1), c);
  const TPagina& p = ex.rd.Paginas()[0];
  EXPECT_EQ(Em(p, 47, 99), "<none>");           // no copies
  EXPECT_EQ(Em(p, 45, 49), "<none>");           // no seal time
  EXPECT_EQ(Em(p, 35, 122), " GRAUS");          // empty degrees still print
  EXPECT_EQ(Em(p, 39, 106), "   ");
  EXPECT_EQ(Em(p, 35, 30), "NF 1 a 9");
  EXPECT_EQ(Em(p, 41, 49), "SIF -  77 ");
  EXPECT_EQ(Em(p, 50, 101), "09");
  EXPECT_EQ(Em(p, 50, 115), "Janeiro");
  EXPECT_EQ(Em(p, 50, 150), "2023");
}

TEST(Pravena, TransferSplitAndVariousConsignees) {
  Execucao ex;
  ex.servicos.diversos = true;
  TCamposCertificado c = Campos();
  c.desdobramento = true;
  c.edtPontoEmbarque = "PONTO";
  c.edtRemetente = "";
  c.edtMarca = "MARCA T";
  c.edtEstabelecimentoOrigem = "ORIGEM T";
  c.edtEmbarcador = "EMB T";
  // Zero degrees typed as "00" print as they stand; only an empty field leaves " GRAUS" alone.
  c.edGrau1 = "00";
  ex.Imprime(LayoutCertificadoSanitarioPravena(), Linhas(1), c);
  const TPagina& p = ex.rd.Paginas()[0];
  EXPECT_EQ(Em(p, 37, 37), "PONTO");
  EXPECT_EQ(Em(p, 37, 106), "");
  EXPECT_EQ(Em(p, 39, 37), "MARCA T");
  EXPECT_EQ(Em(p, 41, 49), "ORIGEM T");
  EXPECT_EQ(Em(p, 41, 106), "EMB T");
  EXPECT_EQ(Em(p, 39, 106), "DIVERSOS");
  EXPECT_EQ(Em(p, 43, 106), "DIVERSOS");
  EXPECT_EQ(Em(p, 35, 122), "00 GRAUS");
}

// The expected date is a constant, so the current day has to come from the fixture and not from
// the machine's clock.
TEST(Pravena, GuideTakesTodayWhenNoIssueDateIsTyped) {
  Execucao ex;
  ex.Imprime(LayoutGuiaTransitoPravena(), Linhas(1), Campos());
  const TPagina& p = ex.rd.Paginas()[0];
  EXPECT_EQ(Em(p, 51, 101), "20");
  EXPECT_EQ(Em(p, 51, 115), "Dezembro");
  EXPECT_EQ(Em(p, 51, 150), "2024");
}

TEST(Pravena, YearOfTheLastGuideFooterOnlyMovesWhenTheCompanyPrintsItsData) {
  for (Variant v : {Variant(0), Variant::Null(), Variant("1")}) {
    Execucao ex;
    ex.servicos.imprimeDados = v;
    ex.Imprime(LayoutGuiaTransitoPravena(), Linhas(19), Campos());
    ASSERT_EQ(ex.rd.Paginas().size(), 2u);
    // Works only because "1" is the sole string in the list; adding a string such as "0" would
    // need another test here.
    const bool move = v.Type() == VarType::String;
    EXPECT_EQ(Em(ex.rd.Paginas()[1], 51, 148), move ? "2024" : "<none>");
    EXPECT_EQ(Em(ex.rd.Paginas()[1], 51, 150), move ? "<none>" : "2024");
    EXPECT_EQ(Em(ex.rd.Paginas()[0], 51, 150), "2024");
  }
}

// Carriage return and line feed each become one blank, so the text keeps its length. The free
// lines between the last row and the observation are filled with 'x'.
TEST(Pravena, LineBreaksOfTheMemoPrintAsTwoBlanks) {
  Execucao ex;
  ex.Imprime(LayoutCertificadoSanitarioPravena(), Linhas(1, "FIM"), Campos("A\r\nB"));
  // "A CR LF B FIM": 9 characters, one reserved line (33)
  EXPECT_EQ(Em(ex.rd.Paginas()[0], 33, 8), "A  B FIM");
  EXPECT_EQ(Em(ex.rd.Paginas()[0], 32, 8), std::string(120, 'x'));
}

// Observations the first form did not reserve lines for still end the run,
// continued on further forms.
TEST(Pravena, UnreservedObservationContinuesOnFurtherForms) {
  {  // longer than eight lines: no band, the chunks follow the rows
    Execucao ex;
    ex.Imprime(LayoutCertificadoSanitarioPravena(), Linhas(10, std::string(1000, 'o')), Campos());
    const auto& pg = ex.rd.Paginas();
    ASSERT_EQ(pg.size(), 2u);
    EXPECT_EQ(Em(pg[0], 25, 8), "PRODUTO 10");
    EXPECT_EQ(Em(pg[0], 26, 8), std::string(120, 'o'));
    EXPECT_EQ(Em(pg[0], 33, 8), std::string(120, 'o'));
    EXPECT_EQ(Em(pg[0], 35, 80), "     12.345,000");  // the rows' footer
    // 40 characters left: the new form keeps one line for them
    EXPECT_EQ(Em(pg[1], 16, 8), std::string(120, 'x'));
    EXPECT_EQ(Em(pg[1], 32, 8), std::string(120, 'x'));
    EXPECT_EQ(Em(pg[1], 33, 8), std::string(40, 'o'));
  }
  {  // the first row had none, the last row has one
    Execucao ex;
    std::vector<Linha> linhas = Linhas(17);
    linhas.back()["OBSERVACAO_CERTIFICADO"] = std::string(130, 'z');
    ex.Imprime(LayoutCertificadoSanitarioPravena(), linhas, Campos());
    const auto& pg = ex.rd.Paginas();
    ASSERT_EQ(pg.size(), 2u);
    EXPECT_EQ(Em(pg[0], 32, 8), "PRODUTO 17");
    EXPECT_EQ(Em(pg[0], 33, 8), std::string(120, 'x'));
    EXPECT_EQ(Em(pg[1], 16, 8), std::string(120, 'x'));
    EXPECT_EQ(Em(pg[1], 31, 8), std::string(120, 'x'));
    EXPECT_EQ(Em(pg[1], 32, 8), std::string(120, 'z'));
    EXPECT_EQ(Em(pg[1], 33, 8), std::string(10, 'z'));
    EXPECT_EQ(Em(pg[1], 35, 80), "          0,000");  // the last form has no rows
  }
}

TEST(Pravena, ReservationBands) {
  // The lines are the length divided by 120, rounded up, and the last row line is 33 less that
  // number: 130 gives 2 and 31. Above eight lines, from 961 characters, nothing is reserved and
  // the first row line, 16, comes back.
  struct Caso {
    size_t comprimento;
    int b;
    int e;
  };
  const Caso casos[] = {{0, 0, 33},   {1, 1, 32},   {120, 1, 32}, {121, 2, 31},
                        {130, 2, 31}, {840, 7, 26}, {841, 8, 25}, {960, 8, 25},
                        {961, 0, 16}};
  for (const Caso& c : casos) {
    TReserva r = ReservaObservacao(c.comprimento, 16, 18, 120);
    EXPECT_EQ(r.linhas, c.b) << c.comprimento;
    EXPECT_EQ(r.ultimaLinha, c.e) << c.comprimento;
  }
  EXPECT_EQ(ReservaObservacao(132, 17, 14, 131).linhas, 2);  // a 131-character layout
}

}  // namespace
}  // namespace orvex
