// The compact layouts on an in-memory print context: hand-written page
// dumps, the abort, the edible value, the marking and the running fields.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/base/exception.h"
#include "printing/layouts_compactos.h"
#include "tests/printing/fake_compacto.h"

namespace orvex {
namespace {

using teste::ContextoMemoria;
using teste::Em;
using teste::ExecucaoCompacta;
using teste::Linha;
using teste::LinhasCompactas;

// Reads the expected dump below ORVEX_SOURCE_DIR, or below the working directory when the variable
// is unset. A file that cannot be opened records a failure with its path and yields an empty
// string, because fatal assertions are not allowed in a function that returns a value.
std::string Golden(const std::string& nome) {
  const char* raiz = std::getenv("ORVEX_SOURCE_DIR");
  std::filesystem::path p =
      std::filesystem::path(raiz ? raiz : ".") / "tests/printing/golden/compacto" / nome;
  std::ifstream in(p);
  EXPECT_TRUE(in.good()) << p;
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Some cases fill this by position and others by field name. Both depend on the declaration order,
// as designated initializers must follow it too, so a new field belongs at the end.
struct CasoGolden {
  const char* golden;
  const TLayoutCompacto& (*layout)();
  int linhas;
  std::string obsGeral{}, memo{}, dbMemo{};
  int comestivel = 1;        // the edible check's one value
  // Separate from the value above: that one is the answer of the edible check, while this one sets
  // the session's own field, which a layout without the check can still be given.
  bool campoComestivel = false;
  bool validade = false;     // CheckBox1 ...
  // The key is the zero-based row, so a key of 21 reaches the 22nd row.
  std::map<int, std::string> producao{};  // ... and the rows' production lines
  bool metodoC = false;
  std::string consignatario{};  // edit_consignatario
  std::string embarcador{};     // edit_embarcador
  std::vector<std::string> sifs{};     // Q_SIF's rows
  std::string obsCertificado{};        // every row's OBSERVACAO_CERTIFICADO
  std::map<std::string, double> parametros{};  // Q_Verifica_Imprime_Dados
  int colunas = 136;                   // as the host sets RDprint1 up
  TDateTime hoje = 0;                  // 0: the fixture's 20/12/2024
};

class GoldenCompacto : public ::testing::TestWithParam<CasoGolden> {};

TEST_P(GoldenCompacto, PagesMatchThePositionTables) {
  const CasoGolden& c = GetParam();
  ExecucaoCompacta e(c.linhas);
  e.ctx.edits["edObsGeral"] = c.obsGeral;
  e.ctx.memo = c.memo;
  e.s.dbMemo = c.dbMemo;
  e.s.flags = {Variant(c.comestivel)};
  e.s.comestivel = c.campoComestivel;
  e.s.validade = c.validade;
  if (c.metodoC) e.s.metodo = Variant("METODO_C");
  e.ctx.edits["edit_consignatario"] = c.consignatario;
  e.ctx.edits["edit_embarcador"] = c.embarcador;
  e.s.sifs = c.sifs;
  std::vector<Linha> linhas = LinhasCompactas(c.linhas);
  // The rows are finished first and only then wrapped in a new report, which replaces the one the
  // fixture was built with.
  for (Linha& l : linhas) l["OBSERVACAO_CERTIFICADO"] = Variant(c.obsCertificado);
  // The vector index is unchecked, so each key must be below the case's row count: Producoes()
  // fills 0 to 11 and is used with 12 rows.
  for (const auto& [i, v] : c.producao) linhas[static_cast<size_t>(i)]["producao_validade_produto"] = Variant(v);
  e.ctx.rel = teste::RelatorioMemoria(linhas);
  // Overlays only the parameters that the case names; the others keep the fixture's values.
  for (const auto& [campo, valor] : c.parametros) e.s.parametros[campo] = valor;
  e.ctx.rd1.SetTamanhoQteColunas(c.colunas);
  if (c.hoje != 0) e.ctx.hoje = c.hoje;
  e.Roda(c.layout());
  EXPECT_EQ(e.Dump(), Golden(c.golden));
  // The Diversos question is asked once for each row, whereas the lots are marked once however
  // many forms are printed. An empty report marks nothing, so a case with zero rows would not fit
  // this test.
  EXPECT_EQ(e.ctx.chamadasDiversos, c.linhas);
  EXPECT_EQ(e.s.marcacoes.size(), 1u);
}

const std::string kMemoDuasLinhas = "MANTER REFRIGERADO\r\nTRANSPORTE EM CAMARA FRIA";

// Ten of each letter from A, so each slice shows its bounds.
std::string Letras(int n) {
  std::string s;
  // Letras(25) gives ten A, ten B and five C. The alphabet starts again after 260 characters, so
  // the 300 used by one case end with a second run of A to D.
  for (int k = 0; k < n; ++k) s += static_cast<char>('A' + (k / 10) % 26);
  return s;
}
std::string Obs200() { return Letras(200); }

std::map<int, std::string> Producoes() {
  std::map<int, std::string> m;
  // The remainder by nine keeps the month to one digit after the fixed "0": row 8 gets month 09
  // and row 9 starts again at 01.
  for (int i = 0; i < 12; ++i) m[i] = "PROD 01/0" + std::to_string(1 + i % 9) + "/2024 VAL 01/01/2025";
  return m;
}

// No name generator is given, so GoogleTest numbers the cases by position, and one inserted in the
// middle renumbers those after it. Neighbouring sizes, such as 10 and 11 rows or 127 and 128 memo
// characters, are there to show both sides of a limit.
INSTANTIATE_TEST_SUITE_P(
    Casos, GoldenCompacto,
    ::testing::Values(
        CasoGolden{"teslar_c_10.txt", LayoutCertificadoSanitarioTeslar, 10, "", "", ""},
        CasoGolden{"teslar_c_11.txt", LayoutCertificadoSanitarioTeslar, 11, "", "", ""},
        CasoGolden{"teslar_c_10_obs.txt", LayoutCertificadoSanitarioTeslar, 10, "", "OBSERVACAO", ""},
        CasoGolden{"teslar_c_1_obs127.txt", LayoutCertificadoSanitarioTeslar, 1, "", std::string(127, 'B'), ""},
        CasoGolden{"teslar_c_1_obs128.txt", LayoutCertificadoSanitarioTeslar, 1, "", std::string(128, 'B'), ""},
        CasoGolden{"teslar_c_2_abcd.txt", LayoutCertificadoSanitarioTeslar, 2, "AB", "C\r\nD", ""},
        CasoGolden{"teslar_c_0_13.txt", LayoutCertificadoSanitarioTeslar, 13, "", "", "", 0},
        CasoGolden{"teslar_c_2_valor2.txt", LayoutCertificadoSanitarioTeslar, 2, "", "", "", 2},
        CasoGolden{"teslar_g_11.txt", LayoutGuiaTransitoTeslar, 11, "", "", ""},
        CasoGolden{"halvorn_c_11.txt", LayoutCertificadoSanitarioHalvorn, 11, "", "", "", 1, false,
                   false, {}, false, std::string(40, 'C')},
        CasoGolden{"kwz_c_12.txt", LayoutCertificadoSanitarioKwzAlimentos, 12, "", "", "", 1, false,
                   false, {}, false, std::string(40, 'C')},
        CasoGolden{"kwz_c_1_obs125.txt", LayoutCertificadoSanitarioKwzAlimentos, 1, "", std::string(125, 'K'), ""},
        CasoGolden{"halvorn_c_1_ab_cd.txt", LayoutCertificadoSanitarioHalvorn, 1, "AB", "", "CD"},
        CasoGolden{"ventaro_c_23.txt", LayoutCertificadoSanitarioVentaro, 23, "", "", ""},
        CasoGolden{"ventaro_g_12_validade.txt", LayoutGuiaTransitoVentaro, 12, "", "", "", 1, false,
                   true, Producoes()},
        CasoGolden{"ventaro_c_linha37.txt", LayoutCertificadoSanitarioVentaro, 23, "", std::string(145, 'V'), "",
                   1, false, true, {{21, "PROD 05/12/2024 VAL 05/12/2025"}}, true},
        CasoGolden{"halvorn_g_10_comestivel.txt", LayoutGuiaTransitoHalvorn, 10, "", "", "", 1, true},
        CasoGolden{"halvorn_g_10.txt", LayoutGuiaTransitoHalvorn, 10, "", "", "", 1, false, false, {},
                   false, "", "TRANSPORTADORA T"},
        CasoGolden{"kwz_g_13.txt", LayoutGuiaTransitoKwzAlimentos, 13, "", "", ""},
        CasoGolden{"ismenta_13.txt", LayoutGuiaTransitoIsmentaFeldora, 13, "", "", ""},
        CasoGolden{"ismenta_5.txt", LayoutGuiaTransitoIsmentaFeldora, 5, "", "", ""},
        CasoGolden{"ismenta_12_memo.txt", LayoutGuiaTransitoIsmentaFeldora, 12, "", kMemoDuasLinhas, "", 1,
                   false, false, {}, false, "", "", {"4318", "5046"}},
        CasoGolden{"ismenta_12_memo_m.txt", LayoutGuiaTransitoIsmentaFeldora, 12, "", kMemoDuasLinhas, "",
                   1, false, false, {}, true, "", "", {"4318", "5046"}},
        CasoGolden{"ismenta_1_obs200_m.txt", LayoutGuiaTransitoIsmentaFeldora, 1, "", "", "", 1, false,
                   false, {}, true, "", "", {}, Obs200()},
        CasoGolden{"ismenta_1_obs200.txt", LayoutGuiaTransitoIsmentaFeldora, 1, "", "", "", 1, false,
                   false, {}, false, "", "", {}, Obs200()},
        CasoGolden{.golden = "ismenta_g_5.txt", .layout = LayoutGuiaTransitoIsmenta, .linhas = 5,
                   .sifs = {"4318", "5046"}},
        CasoGolden{.golden = "ismenta_g_12.txt", .layout = LayoutGuiaTransitoIsmenta, .linhas = 12},
        CasoGolden{.golden = "ismenta_g_13.txt", .layout = LayoutGuiaTransitoIsmenta, .linhas = 13},
        CasoGolden{.golden = "ismenta_g_12_memo_m.txt", .layout = LayoutGuiaTransitoIsmenta, .linhas = 12,
                   .memo = kMemoDuasLinhas, .metodoC = true, .sifs = {"4318", "5046", "6001"}},
        CasoGolden{.golden = "ismenta_g_3_curto.txt", .layout = LayoutGuiaTransitoIsmenta, .linhas = 3,
                   .parametros = {{"IMPRIME_DADOS_CERTIFICADO", 1}, {"SOMA_FRETE_NOTA", 0}},
                   .hoje = EncodeDate(2025, 6, 3)},
        CasoGolden{.golden = "cravino_g_10.txt", .layout = LayoutGuiaTransitoCravino, .linhas = 10},
        CasoGolden{.golden = "cravino_c_9.txt", .layout = LayoutCertificadoSanitarioCravino, .linhas = 9,
                   .colunas = 160},
        CasoGolden{.golden = "cravino_c_10.txt", .layout = LayoutCertificadoSanitarioCravino, .linhas = 10,
                   .colunas = 160},
        CasoGolden{.golden = "cravino_c_11.txt", .layout = LayoutCertificadoSanitarioCravino, .linhas = 11,
                   .colunas = 160},
        CasoGolden{.golden = "cravino_c_10_memo.txt", .layout = LayoutCertificadoSanitarioCravino,
                   .linhas = 10, .memo = "MANTER CONGELADO -18", .colunas = 160},
        CasoGolden{.golden = "cravino_c_3_m.txt", .layout = LayoutCertificadoSanitarioCravino, .linhas = 3,
                   .memo = Letras(300), .metodoC = true, .sifs = {"4318", "5046"}, .colunas = 160},
        CasoGolden{.golden = "varzel_3.txt", .layout = LayoutGuiaTransitoVarzel, .linhas = 3, .colunas = 160},
        CasoGolden{.golden = "varzel_9.txt", .layout = LayoutGuiaTransitoVarzel, .linhas = 9, .colunas = 160},
        CasoGolden{.golden = "varzel_3_memo_obs.txt", .layout = LayoutGuiaTransitoVarzel, .linhas = 3,
                   .memo = "A", .obsCertificado = "B", .colunas = 160},
        CasoGolden{.golden = "varzel_13.txt", .layout = LayoutGuiaTransitoVarzel, .linhas = 13,
                   .colunas = 160}));

// The memo-line observation: label and text share line 11 of the second
// form, and the text grid shows both, as paper does.
TEST(CompactoLinhasMemo, LabelAndLineShareTheLineOnTheGrid) {
  // Twelve rows with a two-line memo need a second form, and the observation is printed on that
  // one.
  ExecucaoCompacta e(12);
  e.ctx.memo = kMemoDuasLinhas;
  e.Roda(LayoutGuiaTransitoIsmentaFeldora());
  ASSERT_EQ(e.ctx.rd1.Paginas().size(), 2u);
  const std::vector<std::string> grade = GradePagina(e.ctx.rd1.Paginas()[1]);
  EXPECT_EQ(grade[10], " 11|     OBS : MANTER REFRIGERADO");
  EXPECT_EQ(grade[11], " 12|           TRANSPORTE EM CAMARA FRIA");
}

// The layouts expected to run the edible check before printing. The table keeps the functions, and
// each test calls them when it needs the layout.
const TLayoutCompacto& (*const kComVerificacao[])() = {
    LayoutCertificadoSanitarioTeslar, LayoutGuiaTransitoTeslar, LayoutCertificadoSanitarioHalvorn,
    LayoutCertificadoSanitarioKwzAlimentos};

// No invoiced product: the message, a silent abort, nothing printed, marked
// or written, even with report rows.
TEST(CompactoVerificacao, NoInvoicedProductAbortsBeforeAnything) {
  for (auto layout : kComVerificacao) {
    ExecucaoCompacta e(3);
    // The report still has three rows; only the check comes back empty. The abort therefore
    // depends on the check's answer and not on the row count.
    e.s.flags.clear();
    EXPECT_THROW(e.Roda(layout()), EAbort);
    EXPECT_EQ(e.s.erros, std::vector<std::string>{"Não há produtos para imprimir!"});
    EXPECT_TRUE(e.s.marcacoes.empty());
    // The weight total must still hold -1. Any form that started its totals would have overwritten
    // it, so this shows that the abort came first.
    EXPECT_EQ(e.s.somaPeso, -1);
    EXPECT_EQ(e.ctx.chamadasDiversos, 0);
    // The page that is already open remains, but without a single cell.
    ASSERT_EQ(e.ctx.rd1.Paginas().size(), 1u);
    EXPECT_TRUE(e.ctx.rd1.Paginas()[0].celulas.empty());
  }
}

// The guides of 5.119 and Ventaro run no check: staged orders without
// invoiced products still print.
TEST(CompactoVerificacao, LayoutsWithoutTheCheckPrintAnyway) {
  for (auto layout : {LayoutCertificadoSanitarioVentaro, LayoutGuiaTransitoVentaro,
                      LayoutGuiaTransitoHalvorn, LayoutGuiaTransitoKwzAlimentos}) {
    ExecucaoCompacta e(1);
    e.s.flags.clear();
    e.Roda(layout());
    // No query recorded means that the check was not run at all, rather than run with its empty
    // answer ignored.
    EXPECT_TRUE(e.s.consultas.empty());
    EXPECT_TRUE(e.s.erros.empty());
    EXPECT_FALSE(e.ctx.rd1.Paginas()[0].celulas.empty());
  }
}

TEST(CompactoVerificacao, EdibleValueIsTheOneEveryRowGives) {
  // The value counts only when all rows agree: 1 with 1 stays 1, but 1 with 0 gives 0 in either
  // order. A lone 2 is passed on as 2, so the result is not a plain yes or no, and Null counts as
  // 0.
  struct Caso {
    std::vector<Variant> flags;
    int valor;
  } casos[] = {{{Variant(1)}, 1},
               {{Variant(0)}, 0},
               {{Variant(2)}, 2},
               {{Variant(1), Variant(0)}, 0},  // a loading that mixes products
               {{Variant(0), Variant(1)}, 0},
               {{Variant(1), Variant(1)}, 1},
               {{Variant::Null()}, 0}};
  for (const Caso& c : casos) EXPECT_EQ(ValorComestivel(c.flags), c.valor);
}

// A mixed loading takes the value-0 geometry: items from line 12.
TEST(CompactoVerificacao, MixedLoadingTakesTheInedibleGeometry) {
  ExecucaoCompacta e(1);
  e.s.flags = {Variant(1), Variant(0)};
  e.Roda(LayoutCertificadoSanitarioTeslar());
  // The first cell printed is enough to tell the geometries apart, since the item area of the
  // value-0 form starts at this line.
  EXPECT_EQ(e.ctx.rd1.Paginas()[0].celulas.front().linha, 12);
  EXPECT_EQ(e.ctx.rd1.Paginas()[0].celulas.front().coluna, 4);
  EXPECT_EQ(e.s.consultas.at(0).at(0),
            "SELECT /*PRG#8641*/ DISTINCT NVL(PROD.COMESTIVEL, 0) COMESTIVEL ");
}

TEST(CompactoMarcacao, OnceWithTheRadioGroupsKindAndNoneForAnEmptyReport) {
  // Twenty-five rows, more than one form holds, so a marking made per form would show up as a
  // second entry.
  ExecucaoCompacta e(25);
  e.s.tipoItem = 0;  // the guide chosen while the certificate prints
  e.Roda(LayoutCertificadoSanitarioTeslar());
  ASSERT_EQ(e.s.marcacoes.size(), 1u);
  EXPECT_EQ(e.s.marcacoes[0].tipo, TTipoDocumentoSanitario::Guia);
  EXPECT_EQ(e.s.marcacoes[0].numero, 4711);
  // Entry 1 is the select line, untagged for this layout; Ventaro's below carries a program tag in
  // the same place.
  EXPECT_EQ(e.s.marcacoes[0].sql.at(1), "FOR REG IN (SELECT LE.ID_LOTE_ENTRADA");

  ExecucaoCompacta v(2);
  v.Roda(LayoutCertificadoSanitarioVentaro());
  EXPECT_EQ(v.s.marcacoes.at(0).sql.at(1), "FOR REG IN (SELECT /*PRG# 6111*/ LE.ID_LOTE_ENTRADA");
  // This run leaves the document choice as the fixture sets it, which gives the certificate kind,
  // the counterpart of the guide forced above.
  EXPECT_EQ(v.s.marcacoes.at(0).tipo, TTipoDocumentoSanitario::Certificado);

  // With no rows there is nothing to mark and no Diversos question, and just the page opened at
  // the start is left.
  ExecucaoCompacta vazio(0);
  vazio.Roda(LayoutGuiaTransitoTeslar());
  EXPECT_TRUE(vazio.s.marcacoes.empty());
  EXPECT_EQ(vazio.ctx.chamadasDiversos, 0);
  EXPECT_EQ(vazio.ctx.rd1.Paginas().size(), 1u);
}

// After the call: the header consignee and first destination, the last
// form's totals.
TEST(CompactoCampos, RunningFieldsHoldTheLastFormsTotals) {
  ExecucaoCompacta e(11);
  e.ctx.edits["edit_consignatario"] = "CLIENTE DIGITADO";
  e.Roda(LayoutCertificadoSanitarioHalvorn());
  EXPECT_EQ(e.s.ultimoConsignatario, "CLIENTE DIGITADO");
  EXPECT_EQ(e.s.ultimoDestino, "CIDADE B - MG");
  // The last form holds only the eleventh row, so these are one row's quantity and weight. A total
  // running over both forms would be eleven times as large.
  EXPECT_DOUBLE_EQ(e.s.somaQuantidade, 2.0);
  EXPECT_DOUBLE_EQ(e.s.somaPeso, 1234.5);

  // Three rows fit on one form, so here the weight is the sum of all three and Q_SIF is reopened
  // once.
  ExecucaoCompacta t(3);
  t.ctx.edits["edit_consignatario"] = "CLIENTE DIGITADO";
  t.Roda(LayoutCertificadoSanitarioTeslar());
  EXPECT_EQ(t.s.ultimoConsignatario, "MERCADO X");  // the model keeps the first row's
  EXPECT_DOUBLE_EQ(t.s.somaPeso, 3 * 1234.5);
  EXPECT_EQ(t.s.reaberturasSif, 1);
}

// Footers that reopen Q_SIF do it once per form; the certificates of
// 5.117 and Ventaro's never.
TEST(CompactoCampos, SifReopenedOncePerFormWhereTheFooterDoes) {
  // For the layouts that reopen Q_SIF, the expected count equals the number of forms: 11 rows of
  // the Teslar guide take two, and 2 rows of Ventaro's guide take one.
  struct Caso {
    const TLayoutCompacto& (*layout)();
    int linhas;
    int reaberturas;
  } casos[] = {{LayoutGuiaTransitoTeslar, 11, 2},        {LayoutCertificadoSanitarioHalvorn, 11, 0},
               {LayoutCertificadoSanitarioVentaro, 2, 0}, {LayoutGuiaTransitoVentaro, 2, 1},
               {LayoutGuiaTransitoKwzAlimentos, 13, 2}};
  for (const Caso& c : casos) {
    ExecucaoCompacta e(c.linhas);
    e.Roda(c.layout());
    EXPECT_EQ(e.s.reaberturasSif, c.reaberturas);
  }
}



// The transfer split: its edits replace the query's values; the Kwz guide
// moves the brand from column 34 to 30.
TEST(CompactoCampos, TransferSplitEditsReplaceTheQuerysValues) {
  ExecucaoCompacta e(1);
  e.ctx.desdobramento = true;
  e.ctx.edits["edtMarca"] = "MARCA DIGITADA";
  // Left empty on purpose: with the split on, an empty edit must still replace the query's origin
  // instead of falling back to it.
  e.ctx.edits["edtEstabelecimentoOrigem"] = "";
  e.ctx.edits["edtRemetente"] = "REMETENTE DIGITADO";
  e.Roda(LayoutGuiaTransitoKwzAlimentos());
  const TPagina& p = e.ctx.rd1.Paginas()[0];
  EXPECT_EQ(Em(p, 26, 30), "MARCA DIGITADA");
  EXPECT_EQ(Em(p, 26, 34), "<none>");
  EXPECT_EQ(Em(p, 27, 44), "");  // the split's origin even when empty
  EXPECT_EQ(Em(p, 25, 100), "REMETENTE DIGITADO");
}

// Footer overrides test the edit untrimmed: blanks print in place of NOTAS
// and of the consignee; Diversos names the destination.
TEST(CompactoCampos, FooterOverridesTestTheTextAsTyped) {
  ExecucaoCompacta e(1);
  // Three blanks here and two for the consignee, so each footer cell can be traced to its own
  // edit. A trimmed test would treat both as empty and print the query's values.
  e.ctx.edits["edit_notas"] = "   ";
  e.ctx.edits["edit_consignatario"] = "  ";
  e.ctx.diversos = true;
  e.Roda(LayoutCertificadoSanitarioHalvorn());
  const TPagina& p = e.ctx.rd1.Paginas()[0];
  EXPECT_EQ(Em(p, 24, 20), "   ");
  EXPECT_EQ(Em(p, 27, 94), "  ");
  EXPECT_EQ(Em(p, 29, 92), "DIVERSOS");
  EXPECT_EQ(e.s.ultimoConsignatario, "MERCADO X");  // the header consignee came from the query
}

}  // namespace
}  // namespace orvex
