// The classic layouts on an in-memory print context: hand-written page
// dumps, and the rules that the dumps do not show on their own.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "core/rotinas.h"
#include "platform/base/exception.h"
#include "printing/consultas_classicas.h"
#include "printing/layouts_classicos.h"
#include "tests/printing/fake_classico.h"

namespace orvex {
namespace {

using teste::ContextoMemoria;
using teste::Linha;
using teste::LinhasClassicas;

// The dump is looked up under ORVEX_SOURCE_DIR, or under the working directory when that variable
// is unset, so a run outside the source root needs it set. A file that cannot be opened fails the
// check with its path and yields an empty string.
std::string Golden(const std::string& nome) {
  const char* raiz = std::getenv("ORVEX_SOURCE_DIR");
  std::filesystem::path p =
      std::filesystem::path(raiz ? raiz : ".") / "tests/printing/golden/classico" / nome;
  std::ifstream in(p);
  // ASSERT_TRUE returns without a value and so does not compile in a function that returns a
  // string. The non-fatal check lets the caller go on to its comparison.
  EXPECT_TRUE(in.good()) << p;
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Whole copies of the pattern are added until the text is long enough, then it is cut to exactly
// n: 87 from a ten-letter pattern builds 90 characters and drops 3. With n of 0 the result is
// empty. The pattern itself must not be empty, or the loop would never end for n above 0.
std::string Repete(const std::string& padrao, size_t n) {
  std::string s;
  while (s.size() < n) s += padrao;
  return s.substr(0, n);
}

// The one date that the stubbed queries return in these tests. A form that prints day 15 therefore
// took its date from the query, while today's date in the context shows as day 20.
const Variant kFaturamento = Variant::FromDate(EncodeDate(2025, 1, 15));

// Opens the report on the layout's component, as the host does, and prints.
void Imprime(const TLayoutClassico& layout, ContextoMemoria& ctx) {
  // Any component other than RDprint1 is opened as RDprint2. The opening comes before the print
  // call, so the layout finds its component ready.
  ctx.Componente(layout.componente == TComponenteImpressao::RDprint1
                     ? TComponenteImpressao::RDprint1
                     : TComponenteImpressao::RDprint2)
      .Abrir();
  ImprimeLayoutClassico(layout, ctx);
}

// Pages are read from rd1 whatever component the layout names. That holds for Lusvera too, whose
// page settings PageSettingsStayAsTheLayoutSetsThem checks on rd2.
std::string Dump(const ContextoMemoria& ctx) {
  return DumpPaginas(ctx.rd1.Paginas(), {.grade = false, .fora = false});
}

// One run of a layout against one stored dump. The observation can reach the form from three
// places, the rows, the memo and the order, and each has its own field here so that a case can
// fill one and leave the others empty.
struct CasoGolden {
  const char* golden;
  // A pointer to the function that returns the layout, not the layout itself, so the layout is
  // fetched when the test body calls it.
  const TLayoutClassico& (*layout)();
  // Number of item rows in the report query; 0 prints a form without items.
  int linhas;
  const char* obsLinha;  // OBSERVACAO_CERTIFICADO of the rows
  std::string memo;
  // Goes into the context's obsPedido, apart from the observation that the rows carry in obsLinha.
  std::string obsPedido;
};

class GoldenClassico : public ::testing::TestWithParam<CasoGolden> {};

TEST_P(GoldenClassico, PagesMatchThePositionTables) {
  const CasoGolden& c = GetParam();
  ContextoMemoria ctx(LinhasClassicas(c.linhas, c.obsLinha));
  ctx.memo = c.memo;
  ctx.obsPedido = c.obsPedido;
  ctx.edits["edVias"] = "3";
  // The same date answers whatever statement the layout runs, so this test does not check the
  // statement's text; BillingDate does.
  ctx.responde = [](const auto&) { return kFaturamento; };
  Imprime(c.layout(), ctx);
  EXPECT_EQ(Dump(ctx), Golden(c.golden));
  // The layout must have read the report query to its end. A layout that stopped early could still
  // match a dump with few rows.
  EXPECT_TRUE(ctx.rel.Eof());
  // The Diversos routine is called once per item row, so an empty report expects no call at all.
  EXPECT_EQ(ctx.chamadasDiversos, c.linhas);
}

// A hard line break inside the memo: its two lines must come out as two lines, whatever the memo's
// width.
const std::string kMemo2 = "LINHA UM DO MEMO\r\nLINHA DOIS";

// 79 words of 9 letters: more than the memo's first 8 shown lines hold.
const std::string kPalavras = [] {
  std::string s;
  // The first word has no blank before it, so the text is 79 * 9 letters plus 78 blanks, 789
  // characters. The numbers in the words let a test tell which word was the last to survive a cut.
  for (int i = 1; i <= 79; ++i) {
    char w[16];
    std::snprintf(w, sizeof w, "%sPALAVRA%02d", i > 1 ? " " : "", i);
    s += w;
  }
  return s;
}();

// Several lengths sit one character past a slice boundary: 253 is two slices of 126 plus 1, and 87
// is one Marbesk slice of 86 plus 1. The row counts come in neighbouring pairs such as 12 and 13,
// with and without an observation, because the items and the observation compete for the same
// lines.
INSTANTIATE_TEST_SUITE_P(
    Casos, GoldenClassico,
    ::testing::Values(
        CasoGolden{"corumel_vazio.txt", LayoutCertificadoSanitarioCorumel, 0, "", "OBSERVACAO CURTA", ""},
        CasoGolden{"corumel_12.txt", LayoutCertificadoSanitarioCorumel, 12, "", "", ""},
        CasoGolden{"corumel_12_obs.txt", LayoutCertificadoSanitarioCorumel, 12, "", "VER NOTA", ""},
        CasoGolden{"corumel_13.txt", LayoutCertificadoSanitarioCorumel, 13, "", "", ""},
        CasoGolden{"corumel_11_obs200.txt", LayoutCertificadoSanitarioCorumel, 11, "",
                   Repete("ABCDEFGHIJ", 200), ""},
        CasoGolden{"corumel_2_obs253.txt", LayoutCertificadoSanitarioCorumel, 2, "",
                   Repete("0123456789", 253), ""},
        CasoGolden{"corumelnorte_guia_vazio.txt", LayoutGuiaTransitoCorumelNorte, 0, "", "", ""},
        CasoGolden{"corumelnorte_guia_3.txt", LayoutGuiaTransitoCorumelNorte, 3, "",
                   "CARGA REFRIGERADA", ""},
        CasoGolden{"corumelnorte_guia_4.txt", LayoutGuiaTransitoCorumelNorte, 4, "", "", ""},
        CasoGolden{"corumelnorte_guia_12.txt", LayoutGuiaTransitoCorumelNorte, 12, "", "", ""},
        CasoGolden{"corumelnorte_guia_12_memo.txt", LayoutGuiaTransitoCorumelNorte, 12, "",
                   "VER NOTA", ""},
        CasoGolden{"corumelnorte_guia_13.txt", LayoutGuiaTransitoCorumelNorte, 13, "", "", ""},
        CasoGolden{"corumelnorte_guia_longa.txt", LayoutGuiaTransitoCorumelNorte, 2, "",
                   kPalavras, ""},
        CasoGolden{"lusvera_18_memo2.txt", LayoutGuiaTransitoLusvera, 18, "",
                   "PRIMEIRA LINHA\r\nSEGUNDA LINHA", ""},
        CasoGolden{"lusvera_19_obs.txt", LayoutGuiaTransitoLusvera, 19, "CARGA REFRIGERADA", "", ""},
        CasoGolden{"ostival_10_obspedido.txt", LayoutCertificadoSanitarioOstival, 10, "", "",
                   "CARGA REFRIGERADA"},
        CasoGolden{"ostival_2_obs300.txt", LayoutCertificadoSanitarioOstival, 2, "", "",
                   Repete("ABCDEFGHIJ", 300)},
        CasoGolden{"ostival_1_obs1000.txt", LayoutCertificadoSanitarioOstival, 1, "",
                   Repete("0123456789", 1000), ""},
        CasoGolden{"ostival_drava_14.txt", LayoutCertificadoSanitarioOstivalDrava, 14, "", "", ""},
        CasoGolden{"ostival_drava_14_obs.txt", LayoutCertificadoSanitarioOstivalDrava, 14, "",
                   "VER NOTA", ""},
        CasoGolden{"marbesk_11.txt", LayoutCertificadoSanitarioMarbesk, 11, "", "", ""},
        CasoGolden{"marbesk_2_obs87.txt", LayoutCertificadoSanitarioMarbesk, 2, "",
                   Repete("ABCDEFGHIJ", 87), ""},
        CasoGolden{"ostival_guia_9_memo.txt", LayoutGuiaTransitoOstival, 9, "", kMemo2, ""},
        CasoGolden{"ostival_guia_10_memo.txt", LayoutGuiaTransitoOstival, 10, "", kMemo2, ""},
        CasoGolden{"ostival_drava_guia_13_memo.txt", LayoutGuiaTransitoOstivalDrava, 13, "", kMemo2,
                   ""},
        CasoGolden{"trevalo_vazio.txt", LayoutGuiaTransitoTrevalo, 0, "", "", ""},
        CasoGolden{"trevalo_11.txt", LayoutGuiaTransitoTrevalo, 11, "", "", ""}),
    [](const auto& info) {
      // The test is named after its dump up to the first dot, so corumel_12.txt becomes
      // corumel_12. GoogleTest accepts only letters, digits and underscores here and wants names
      // unique within the suite, so two cases of one suite cannot share a dump. The other suites
      // name their tests the same way.
      std::string n = info.param.golden;
      return n.substr(0, n.find('.'));
    });

// Rows of the per-invoice statement: every footer value names its invoice,
// so a footer shows which invoice's row it read.
struct Nota {
  // The number ends up in nearly every text of the invoice's rows, so two invoices in one case
  // need different numbers to be told apart.
  int numero;
  // Number of rows made for the invoice, also written to each of them as QTDE_ITEM_NOTA.
  int itens;
  bool origem;  // ESTABELECIMENTO_ORIGEM filled
  // The default lets a case give just the three values before it; the rows then carry an empty
  // observation.
  std::string obs{};  // the order's OBSERVACAO_CERTIFICADO
};

// Rows come out grouped by invoice in the order of the list, which is what a layout that breaks
// when NOTAS changes relies on. An empty list gives no rows.
std::vector<Linha> LinhasPorNota(const std::vector<Nota>& notas) {
  std::vector<Linha> v;
  for (const Nota& n : notas) {
    // Appended to the footer texts, so invoice 33501 has DESTINO 33501 and seal L33501.
    const std::string nn = std::to_string(n.numero);
    for (int i = 1; i <= n.itens; ++i) {
      char desc[32];
      std::snprintf(desc, sizeof desc, "PRODUTO %d-%02d", n.numero, i);
      // NOTAS and the item count are stored as doubles, like a numeric database column, so the
      // layout itself has to format them without decimals or separators.
      v.push_back({{"NOTAS", Variant(static_cast<double>(n.numero))},
                   {"DESCRICAO", desc},
                   {"PESO", 1000.5},
                   {"QUANTIDADE", 3.0},
                   {"NATUREZA_VOLUME", "CAIXA"},
                   {"CONSIGNATARIO", "CLIENTE " + nn},
                   {"DESTINO", "DESTINO " + nn},
                   {"REMETENTE", "REMETENTE " + nn},
                   {"EMBARCADOR", "EMBARCADOR " + nn},
                   {"PONTO_EMBARQUE", "PONTO " + nn},
                   {"ESTABELECIMENTO_ORIGEM", n.origem ? "ORIGEM " + nn : ""},
                   {"MEIO_TRANSPORTE", "CAMINHAO " + nn + " PLACA: ABC1234"},
                   {"NUMERO_LACRE", "L" + nn},
                   {"SIF", "SIF" + nn},
                   {"QTDE_ITEM_NOTA", Variant(static_cast<double>(n.itens))},
                   {"OBSERVACAO_CERTIFICADO", n.obs}});
    }
  }
  return v;
}

// One run of a layout that prints per invoice. The last two fields default to the common
// behaviour, one restaging and the SqlRelatorioPorNota statement, and a case names them only where
// its layout differs.
struct CasoNota {
  const char* golden;
  const TLayoutClassico& (*layout)();
  std::vector<Nota> notas;
  std::string memo;
  // Returns the lines of the statement expected in the report query at the end of the run.
  const std::vector<std::string>& (*sql)() = SqlRelatorioPorNota;
  int gravacoes = 1;  // the selection restaged
};

class GoldenPorNota : public ::testing::TestWithParam<CasoNota> {};

// The host's rows are not the layout's: it restages the selection, puts its
// own statement in the report query and prints what that returns.
TEST_P(GoldenPorNota, PagesMatchThePositionTables) {
  const CasoNota& c = GetParam();
  // Three host rows are loaded on purpose: they do not appear in the dumps, so a layout that
  // printed them in place of its statement's rows would fail the comparison, even in a case
  // without invoices.
  ContextoMemoria ctx(LinhasClassicas(3));
  ctx.linhasDoSql = LinhasPorNota(c.notas);
  ctx.memo = c.memo;
  Imprime(c.layout(), ctx);
  EXPECT_EQ(Dump(ctx), Golden(c.golden));
  EXPECT_EQ(ctx.gravacoes, c.gravacoes);
  // The statement must still be in the report query after printing, line for line.
  EXPECT_EQ(ctx.sqlRelatorio, c.sql());
  EXPECT_TRUE(ctx.rel.Eof());
  // consultas records the side queries, not the report's own statement. These layouts must get
  // everything they print from the report rows.
  EXPECT_TRUE(ctx.consultas.empty());
  // Diversos is counted over the whole run and not per invoice: invoices of 12 and 2 items expect
  // 14 calls.
  int itens = 0;
  for (const Nota& n : c.notas) itens += n.itens;
  EXPECT_EQ(ctx.chamadasDiversos, itens);
}

// Not empty, yet nothing is left after trimming, and it spans a line break. It separates a layout
// that tests the raw memo from one that tests the trimmed text.
const std::string kBrancos = "   \r\n  ";

// The Valdrin certificate cases name SqlCertificadoValdrin and 0 because that layout runs its own
// statement without restaging the selection. A case with no invoices prints from an empty
// statement result, although the host still had three rows.
INSTANTIATE_TEST_SUITE_P(
    Casos, GoldenPorNota,
    ::testing::Values(
        CasoNota{"corumelnorte_cert_2notas.txt", LayoutCertificadoSanitarioCorumelNorte,
                 {{33501, 12, true}, {33502, 2, true}}, ""},
        CasoNota{"corumelnorte_cert_13.txt", LayoutCertificadoSanitarioCorumelNorte,
                 {{33501, 13, true}}, ""},
        CasoNota{"corumelnorte_cert_cheio.txt", LayoutCertificadoSanitarioCorumelNorte,
                 {{33501, 12, true}}, ""},
        CasoNota{"corumelnorte_cert_cheio_memo.txt", LayoutCertificadoSanitarioCorumelNorte,
                 {{33501, 12, true}}, "VER NOTA"},
        CasoNota{"corumelnorte_cert_cheio_brancos.txt", LayoutCertificadoSanitarioCorumelNorte,
                 {{33501, 12, true}}, kBrancos},
        CasoNota{"corumelnorte_cert_nada.txt", LayoutCertificadoSanitarioCorumelNorte, {},
                 "VER NOTA"},
        CasoNota{"valdrin_guia_2notas.txt", LayoutGuiaTransitoValdrin,
                 {{33501, 15, true}, {33502, 2, false}}, ""},
        CasoNota{"valdrin_guia_16.txt", LayoutGuiaTransitoValdrin, {{33501, 16, false}}, ""},
        CasoNota{"valdrin_guia_13_memo.txt", LayoutGuiaTransitoValdrin, {{33501, 13, true}},
                 "CARGA REFRIGERADA"},
        CasoNota{"valdrin_guia_brancos.txt", LayoutGuiaTransitoValdrin, {{33501, 2, true}}, "   "},
        CasoNota{"valdrin_guia_nada.txt", LayoutGuiaTransitoValdrin, {}, ""},
        CasoNota{"valdrin_cert_2notas.txt", LayoutCertificadoSanitarioValdrin,
                 {{33501, 2, true}, {33502, 1, true}}, "", SqlCertificadoValdrin, 0},
        CasoNota{"valdrin_cert_3_obs100.txt", LayoutCertificadoSanitarioValdrin,
                 {{33501, 3, true}}, Repete("ABCDEFGHIJ", 100), SqlCertificadoValdrin, 0},
        CasoNota{"valdrin_cert_14_obs100.txt", LayoutCertificadoSanitarioValdrin,
                 {{33501, 14, true}}, Repete("ABCDEFGHIJ", 100), SqlCertificadoValdrin, 0},
        // The second order's longer observation goes on on a new form.
        CasoNota{"valdrin_cert_obs_longa.txt", LayoutCertificadoSanitarioValdrin,
                 {{33501, 1, true, "CARGA REFRIGERADA"},
                  {33502, 14, true, Repete("0123456789", 1400)}},
                 "", SqlCertificadoValdrin, 0},
        CasoNota{"valdrin_cert_vazio.txt", LayoutCertificadoSanitarioValdrin, {}, "",
                 SqlCertificadoValdrin, 0}),
    [](const auto& info) {
      std::string n = info.param.golden;
      return n.substr(0, n.find('.'));
    });

// Declared ahead of its definition because the Corumel guide test below already uses it.
std::string Em(const TPagina& p, int linha, int coluna);

// The layout is fixed for this suite, so a case holds only the dump, the row count and the memo.
struct CasoGuiaCorumel {
  const char* golden;
  int linhas;
  std::string memo;
};

class GoldenGuiaCorumel : public ::testing::TestWithParam<CasoGuiaCorumel> {};

// The guide prints the rows of its own statement, which stays in the report
// query; nothing is restaged.
TEST_P(GoldenGuiaCorumel, PagesMatchThePositionTables) {
  const CasoGuiaCorumel& c = GetParam();
  // The host's two rows differ in number from what most cases expect, so printing them instead of
  // the statement's rows shows in the dump.
  ContextoMemoria ctx(LinhasClassicas(2));
  ctx.linhasDoSql = LinhasClassicas(c.linhas);
  ctx.memo = c.memo;
  Imprime(LayoutGuiaTransitoCorumel(), ctx);
  EXPECT_EQ(Dump(ctx), Golden(c.golden));
  // The whole statement is a single entry of the list, not one entry per line as in the
  // per-invoice layouts.
  EXPECT_EQ(ctx.sqlRelatorio, std::vector<std::string>{SqlGuiaTransitoCorumel()});
  EXPECT_EQ(ctx.gravacoes, 0);
  EXPECT_TRUE(ctx.rel.Eof());
  // The memo must come back exactly as typed, outer blanks included, which the case with " A "
  // puts to the test.
  EXPECT_EQ(ctx.memo, c.memo);
}

// Row counts 14, 15 and 16 surround the point where the items fill the form, and the memo lengths
// add an observation to an empty, a full and an overflowing form.
INSTANTIATE_TEST_SUITE_P(
    Casos, GoldenGuiaCorumel,
    ::testing::Values(CasoGuiaCorumel{"corumel_guia_vazio.txt", 0, ""},
                      CasoGuiaCorumel{"corumel_guia_15.txt", 15, ""},
                      CasoGuiaCorumel{"corumel_guia_16.txt", 16, ""},
                      CasoGuiaCorumel{"corumel_guia_20_obs100.txt", 20, Repete("ABCDEFGHIJ", 100)},
                      CasoGuiaCorumel{"corumel_guia_15_bloco253.txt", 15, Repete("0123456789", 123)},
                      CasoGuiaCorumel{"corumel_guia_14_obs1.txt", 14, " A "},
                      CasoGuiaCorumel{"corumel_guia_0_obs100.txt", 0, Repete("ABCDEFGHIJ", 100)}),
    [](const auto& info) {
      std::string n = info.param.golden;
      return n.substr(0, n.find('.'));
    });

// The guide's parties: a consignee edit replaces unless blank and prints as
// typed; under Pradolim's sender the sender and shipper edits are not read,
// while the transfer split still replaces them on the footer.
TEST(Classico, CorumelGuidePartiesFromEditsOrPradolim) {
  // Each case feeds one row to the guide and reads three footer cells. The texts of the row, the
  // plain edits and the split edits are all different, so a cell shows which source won.
  struct Caso {
    const char* remetente;
    bool desdobramento;
    const char* edit;  // edit_consignatario
    std::string consignatario31, remetente29, embarcador32;  // the footer's cells
    // Side queries expected. Pradolim's company name is looked up once, and the last case still
    // expects 1 although the split edit then replaces that name on the footer.
    size_t consultas;
  } casos[] = {
      {"FRIGORIFICO X", false, "   ", "MERCADO X", "REM EDIT", "EMB EDIT", 0},
      {"FRIGORIFICO X", false, " CLIENTE ", " CLIENTE ", "REM EDIT", "EMB EDIT", 0},
      {"PRADOLIM", false, "", "MERCADO X", "PRADOLIM S.A.", "FRIGORIFICO CORUMEL LTDA", 1},
      {"PRADOLIM", true, "", "MERCADO X", "SPLIT REM", "SPLIT EMB", 1},
  };
  for (const Caso& c : casos) {
    ContextoMemoria ctx(std::vector<Linha>{});
    ctx.linhasDoSql = LinhasClassicas(1);
    // Overwrites the sender in the statement's row, since the guide prints those rows and the
    // context starts with none of its own.
    ctx.linhasDoSql[0]["REMETENTE"] = c.remetente;
    ctx.edits["edit_consignatario"] = c.edit;
    // Two sets of edits are filled at once: the edit_ pair for the normal override, and the edt
    // pair that counts only while the transfer split is on.
    ctx.edits["edit_remetente"] = "REM EDIT";
    ctx.edits["edit_embarcador"] = "EMB EDIT";
    ctx.edits["edtRemetente"] = "SPLIT REM";
    ctx.edits["edtEmbarcador"] = "SPLIT EMB";
    ctx.desdobramento = c.desdobramento;
    ctx.responde = [](const auto&) { return Variant("PRADOLIM S.A."); };
    Imprime(LayoutGuiaTransitoCorumel(), ctx);
    // Checked access: a run that printed no page throws here instead of reading past the end of
    // the list.
    const TPagina& p = ctx.rd1.Paginas().at(0);
    EXPECT_EQ(Em(p, 31, 84), c.consignatario31) << c.edit;
    EXPECT_EQ(Em(p, 29, 84), c.remetente29) << c.remetente;
    EXPECT_EQ(Em(p, 32, 86), c.embarcador32) << c.remetente;
    EXPECT_EQ(ctx.consultas.size(), c.consultas);
  }
}

// An invoice break names the invoice it closes in the general number
// format, and its footer reads that invoice's last row: no footer carries
// the next invoice's destination, seal or inspection number.
TEST(Classico, InvoiceBreakFooterBelongsToTheClosedInvoice) {
  // Both layouts break by invoice and go through the same checks, although their footers differ.
  for (auto* layout : {LayoutCertificadoSanitarioCorumelNorte, LayoutGuiaTransitoValdrin}) {
    ContextoMemoria ctx(std::vector<Linha>{});
    ctx.linhasDoSql = LinhasPorNota({{33501, 2, true}, {33502, 1, false}});
    // Only NOTAS changes; the footer texts built earlier keep 33501. A number of seven digits is
    // needed because a thousands separator would show in it, as 1.234.567. Both rows must get it,
    // or the invoice would break between them.
    for (int i : {0, 1}) ctx.linhasDoSql[static_cast<size_t>(i)]["NOTAS"] = Variant(1234567.0);
    Imprime(layout(), ctx);
    const auto& paginas = ctx.rd1.Paginas();
    // One form per invoice. The check is fatal because the next lines index the first page.
    ASSERT_EQ(paginas.size(), 2u);
    std::string primeira;
    // The bar after each cell lets the search for |1234567| match a complete cell, not a number
    // inside a longer text.
    for (const TCelula& cel : paginas[0].celulas) primeira += cel.texto + "|";
    EXPECT_NE(primeira.find("|1234567|"), std::string::npos) << primeira;
    // The second invoice's footer texts contain 33502, so this one search covers them together.
    EXPECT_EQ(primeira.find("33502"), std::string::npos) << primeira;
    EXPECT_EQ(primeira.find("1.234.567"), std::string::npos) << primeira;
  }
}

// The Valdrin guide fills a memo that holds any text with " X" pairs and
// cuts it to ten shown lines, which a later print reads again unchanged; an
// empty memo stays empty.
TEST(Classico, ValdrinMemoFilledAndCutToTenLines) {
  // Three kinds of memo: text, blanks only, and empty. Blanks count as text here and get filled,
  // while the empty memo is left alone.
  for (const std::string memo : {"CARGA REFRIGERADA", "   ", ""}) {
    ContextoMemoria ctx(std::vector<Linha>{});
    ctx.linhasDoSql = LinhasPorNota({{33501, 2, true}});
    ctx.memo = memo;
    Imprime(LayoutGuiaTransitoValdrin(), ctx);
    if (memo.empty()) {
      EXPECT_EQ(ctx.memo, "");
      continue;
    }
    EXPECT_EQ(ctx.LinhasMemo(), 10) << memo;
    // rfind with position 0 is a test for the beginning of the string. For the memo of blanks the
    // trimmed part is empty, so the memo has to start with the pairs themselves.
    EXPECT_EQ(ctx.memo.rfind(Trim(memo) + " X X", 0), 0u) << ctx.memo;
    if (Trim(memo).empty()) continue;  // see CorumelNorteLeavesTheMemoPaddedAndCut
    const std::string depois = ctx.memo;
    const std::string pagina = Dump(ctx);
    // A fresh context takes over only the memo of the first run, so equal pages prove that the
    // filled memo is stable and does not grow with each print.
    ContextoMemoria repete(std::vector<Linha>{});
    repete.linhasDoSql = LinhasPorNota({{33501, 2, true}});
    repete.memo = depois;
    Imprime(LayoutGuiaTransitoValdrin(), repete);
    EXPECT_EQ(repete.memo, depois);
    EXPECT_EQ(Dump(repete), pagina);
  }
}

// The manual-entry pair: item rows typed by hand, every footer value an edit.
std::vector<Linha> LinhasAvulsas(int n) {
  // The typed rows use VOLUME and NATUREZA where the invoice rows above use QUANTIDADE and
  // NATUREZA_VOLUME, so the two kinds of row cannot stand in for each other.
  std::vector<Linha> v;
  for (int i = 1; i <= n; ++i) {
    char desc[16];
    std::snprintf(desc, sizeof desc, "ITEM %02d", i);
    v.push_back({{"DESCRICAO", desc}, {"PESO", 100.5}, {"VOLUME", 4.0}, {"NATUREZA", "CAIXA"}});
  }
  return v;
}

// Builds a complete manual-entry form: item rows, the numbered edits, the company's city and the
// memo. The edits are assigned as a whole, so any default entries of the context are dropped.
ContextoMemoria ContextoAvulso(int linhas, const std::string& memo) {
  ContextoMemoria ctx(LinhasAvulsas(linhas));
  ctx.edits = {{"Edit2", "CLIENTE X"},    {"Edit3", "PLACA: ABC1234"}, {"Edit4", "DESTINO Y"},
               {"Edit5", "00:00:00"},     {"Edit6", "L-9"},            {"Edit7", "03"},
               {"Edit8", "NF 77"},        {"Edit9", "1"},              {"Edit10", "0"},
               {"Edit11", "GRAUS"},       {"Edit12", "PORTO Z"},       {"Edit13", "REMETENTE R"},
               {"Edit14", "ORIGEM O"},    {"Edit15", "EMBARCADOR E"}};
  ctx.empresa = {{"DESCRICAO_CIDADE", "CUIABA - MT"}};
  ctx.memo = memo;
  return ctx;
}

// The flag picks the guide when true and the certificate when false; both read the same context.
struct CasoAvulso {
  const char* golden;
  bool guia;
  int linhas;
  std::string memo;
};

class GoldenAvulso : public ::testing::TestWithParam<CasoAvulso> {};

TEST_P(GoldenAvulso, PagesMatchThePositionTables) {
  const CasoAvulso& c = GetParam();
  ContextoMemoria ctx = ContextoAvulso(c.linhas, c.memo);
  Imprime(c.guia ? LayoutGuiaTransitoAvulsoValdrin() : LayoutCertificadoSanitarioAvulsoValdrin(), ctx);
  EXPECT_EQ(Dump(ctx), Golden(c.golden));
  // Nothing but the print: no query, no Diversos, the memo as typed.
  EXPECT_TRUE(ctx.rel.Eof());
  EXPECT_TRUE(ctx.consultas.empty());
  EXPECT_EQ(ctx.chamadasDiversos, 0);
  EXPECT_EQ(ctx.memo, c.memo);
}

// The first memo has leading blanks and a closing line break, which must still be there after the
// print. The longest texts hold 12 * 126 + 1 = 1513 and 14 * 126 + 1 - 4 = 1761 characters, with
// no item rows to share the form.
INSTANTIATE_TEST_SUITE_P(
    Casos, GoldenAvulso,
    ::testing::Values(
        CasoAvulso{"avulso_cert_vazio.txt", false, 0, "  OBSERVACAO\r\n"},
        CasoAvulso{"avulso_cert_3_obs200.txt", false, 3, Repete("ABCDEFGHIJ", 200)},
        CasoAvulso{"avulso_cert_11_obs.txt", false, 11, "VER NOTA"},
        CasoAvulso{"avulso_cert_12.txt", false, 12, ""},
        CasoAvulso{"avulso_cert_12_obs.txt", false, 12, "VER NOTA"},
        CasoAvulso{"avulso_cert_13.txt", false, 13, ""},
        CasoAvulso{"avulso_cert_sobra.txt", false, 0, Repete("0123456789", 12 * 126 + 1)},
        CasoAvulso{"avulso_cert_quebras.txt", false, 1, "LINHA UM\r\nLINHA DOIS"},
        CasoAvulso{"avulso_guia_vazio.txt", true, 0, ""},
        CasoAvulso{"avulso_guia_5_obs6.txt", true, 5, "ABCDEF"},
        CasoAvulso{"avulso_guia_13_obs.txt", true, 13, "VER NOTA"},
        CasoAvulso{"avulso_guia_14_obs.txt", true, 14, "VER NOTA"},
        CasoAvulso{"avulso_guia_15.txt", true, 15, ""},
        CasoAvulso{"avulso_guia_15_obs.txt", true, 15, "VER NOTA"},
        CasoAvulso{"avulso_guia_16.txt", true, 16, ""},
        CasoAvulso{"avulso_guia_sobra.txt", true, 0, Repete("0123456789", 14 * 126 + 1 - 4)}),
    [](const auto& info) {
      std::string n = info.param.golden;
      return n.substr(0, n.find('.'));
    });

// Texts of the cells of a page at a column, top to bottom.
std::vector<std::string> Coluna(const TPagina& p, int coluna) {
  // Cells are taken in the order the page stores them, without sorting. A cell counts only when it
  // starts in the column; one that starts further left and runs across it is not returned.
  std::vector<std::string> v;
  for (const TCelula& c : p.celulas) {
    if (c.coluna == coluna) v.push_back(c.texto);
  }
  return v;
}

// Gives the text of the first cell that starts exactly at this line and column. The marker for a
// missing cell keeps it apart from a cell printed with empty text, and the tests rely on that
// difference.
std::string Em(const TPagina& p, int linha, int coluna) {
  for (const TCelula& c : p.celulas) {
    if (c.linha == linha && c.coluna == coluna) return c.texto;
  }
  return "<none>";
}

// A slice prints whenever the trimmed text reaches into it; text past the
// last slice stays out.
TEST(Classico, ObservationSlicesFollowTheTextsLength) {
  // The expected list holds slice lengths, not texts, and its size is the number of observation
  // lines that print.
  struct Caso {
    const TLayoutClassico& (*layout)();
    size_t comprimento;
    std::vector<size_t> fatias;  // length of each printed line
  };
  // 500 characters fill three slices of 126, 378 in all, and the other 122 do not print; Marbesk
  // likewise stops at 3 * 86 = 258 of 300. 252 is exactly two slices and must not add an empty
  // third line.
  const Caso casos[] = {
      {LayoutCertificadoSanitarioCorumel, 1, {1}},
      {LayoutCertificadoSanitarioCorumel, 126, {126}},
      {LayoutCertificadoSanitarioCorumel, 127, {126, 1}},
      {LayoutCertificadoSanitarioCorumel, 253, {126, 126, 1}},
      {LayoutCertificadoSanitarioCorumel, 500, {126, 126, 126}},
      {LayoutCertificadoSanitarioOstivalDrava, 254, {126, 126, 2}},
      {LayoutCertificadoSanitarioMarbesk, 1, {1}},
      {LayoutCertificadoSanitarioMarbesk, 173, {86, 86, 1}},
      {LayoutCertificadoSanitarioMarbesk, 300, {86, 86, 86}},
      {LayoutCertificadoSanitarioOstival, 127, {126, 1}},
      {LayoutCertificadoSanitarioOstival, 252, {126, 126}},
  };
  for (const Caso& c : casos) {
    // Without item rows the item lines are free for the observation, so the text length alone
    // decides how many slices print.
    ContextoMemoria ctx(LinhasClassicas(0));
    // The tail of a blank and a line break must not count. Untrimmed, the case of 126 would be 129
    // characters long and would reach into a second slice.
    ctx.memo = Repete("0123456789", c.comprimento) + " \r\n";
    ctx.responde = [](const auto&) { return kFaturamento; };
    const TLayoutClassico& layout = c.layout();
    Imprime(layout, ctx);
    const TPagina& p = ctx.rd1.Paginas().back();
    std::vector<size_t> obtidas;
    for (const TCelula& cel : p.celulas) {
      // Slices are recognised by place: the observation's column, within the item lines, from the
      // first up to but not including the line after the last. Cells starting with Temp can stand
      // in the same column and are not part of the observation.
      if (cel.coluna == layout.observacao.coluna && cel.linha >= layout.primeiraLinha &&
          cel.linha < layout.primeiraLinha + layout.linhasItens && cel.texto.rfind("Temp", 0) != 0) {
        obtidas.push_back(cel.texto.size());
      }
    }
    EXPECT_EQ(obtidas, c.fatias) << c.comprimento;
  }
}

TEST(Classico, PradolimSenderComesFromCompanyThree) {
  struct Caso {
    const char* remetente;
    bool regra;
  };
  // The match is exact: another letter case or a trailing blank makes it an ordinary sender, which
  // prints as it stands and runs no query.
  for (const Caso& c : {Caso{"PRADOLIM", true}, Caso{"Pradolim", false}, Caso{"PRADOLIM ", false}}) {
    std::vector<Linha> linhas = LinhasClassicas(1);
    linhas[0]["REMETENTE"] = c.remetente;
    ContextoMemoria ctx(linhas);
    ctx.responde = [](const auto&) { return Variant("FRIGORIFICO PRADOLIM S/A"); };
    Imprime(LayoutCertificadoSanitarioCorumel(), ctx);
    const TPagina& p = ctx.rd1.Paginas()[0];
    if (c.regra) {
      // Fatal, because the statement is read by index on the next line.
      ASSERT_EQ(ctx.consultas.size(), 1u);
      EXPECT_EQ(ctx.consultas[0], (std::vector<std::string>{"Select Razao_Social",
                                                             "  from orvex_fis.empresa",
                                                             " where codigo_empresa = 3"}));
      EXPECT_EQ(Em(p, 26, 86), "FRIGORIFICO PRADOLIM S/A");
      // The shipper changes along with the sender, to a fixed name that does not come from the
      // query.
      EXPECT_EQ(Em(p, 28, 86), "FRIGORIFICO CORUMEL LTDA");
    } else {
      EXPECT_TRUE(ctx.consultas.empty()) << c.remetente;
      EXPECT_EQ(Em(p, 26, 86), c.remetente);
      EXPECT_EQ(Em(p, 28, 86), "EMBARCADORA Y");
    }
  }
  // No company 3: the sender is empty.
  std::vector<Linha> linhas = LinhasClassicas(1);
  linhas[0]["REMETENTE"] = "PRADOLIM";
  // responde stays unset here, which plays the part of a query that finds no company.
  ContextoMemoria ctx(linhas);
  Imprime(LayoutCertificadoSanitarioCorumel(), ctx);
  EXPECT_EQ(Em(ctx.rd1.Paginas()[0], 26, 86), "");
}

TEST(Classico, TransferSplitEditsReplaceThePartiesAsTyped) {
  // Corumel: checked with an empty edit leaves the sender empty, Pradolim too.
  {
    std::vector<Linha> linhas = LinhasClassicas(1);
    linhas[0]["REMETENTE"] = "PRADOLIM";
    ContextoMemoria ctx(linhas);
    // With the split on, the sender comes from edtRemetente, which is not set here, and so prints
    // empty instead of falling back to the row or to the company name.
    ctx.desdobramento = true;
    ctx.edits["edtEmbarcador"] = " TRANSP ";
    Imprime(LayoutCertificadoSanitarioCorumel(), ctx);
    EXPECT_EQ(Em(ctx.rd1.Paginas()[0], 26, 86), "");
    // The blanks around the typed text are printed too.
    EXPECT_EQ(Em(ctx.rd1.Paginas()[0], 28, 86), " TRANSP ");
  }
  // Ostival: the five edits on every footer; consignee and destination stay.
  {
    // Eleven rows spill onto a second form, so the replaced values are checked on the footer of a
    // page break as well as on the last one.
    ContextoMemoria ctx(LinhasClassicas(11));
    ctx.desdobramento = true;
    ctx.edits.insert({{"edtRemetente", "REM"}, {"edtMarca", "MARCA"},
                      {"edtEstabelecimentoOrigem", "ORIGEM"}, {"edtEmbarcador", "EMB"},
                      {"edtPontoEmbarque", "PONTO DE EMBARQUE MUITO LONGO"}});
    Imprime(LayoutCertificadoSanitarioOstival(), ctx);
    ASSERT_EQ(ctx.rd1.Paginas().size(), 2u);
    for (const TPagina& p : ctx.rd1.Paginas()) {
      EXPECT_EQ(Em(p, 27, 90), "REM");
      EXPECT_EQ(Em(p, 28, 28), "MARCA");
      EXPECT_EQ(Em(p, 29, 35), "ORIGEM");
      EXPECT_EQ(Em(p, 29, 90), "EMB");
      // The boarding point is cut to 21 characters, here in the middle of a word; the typed text
      // has 29.
      EXPECT_EQ(Em(p, 35, 54), "PONTO DE EMBARQUE MUI");
      EXPECT_EQ(Em(p, 28, 90), "MERCADO X");
      EXPECT_EQ(Em(p, 30, 90), "CIDADE B - MG");
    }
  }
  // Trevalo: an edit replaces only when checked and not empty; blanks count.
  struct Caso {
    // State of the split check box, followed by the two edits and the two cells they should lead
    // to.
    bool marcado;
    std::string marca, remetente;
    std::string esperadaMarca, esperadoRemetente;
  };
  const Caso casos[] = {
      {true, "", "   ", "TREVALO - S.I.F.: 5046", "   "},
      {false, "OUTRA", "REM", "TREVALO - S.I.F.: 5046", "FRIGORIFICO X"},
      {true, "OUTRA", "", "OUTRA", "FRIGORIFICO X"},
  };
  for (const Caso& c : casos) {
    ContextoMemoria ctx(LinhasClassicas(1));
    ctx.desdobramento = c.marcado;
    ctx.edits["edtMarca"] = c.marca;
    ctx.edits["edtRemetente"] = c.remetente;
    // Trevalo does not take its consignee from this edit. If it did, this text would show in the
    // consignee cell checked below.
    ctx.edits["edit_consignatario"] = "NAO LIDO";
    Imprime(LayoutGuiaTransitoTrevalo(), ctx);
    const TPagina& p = ctx.rd1.Paginas()[0];
    EXPECT_EQ(Em(p, 28, 25), c.esperadaMarca);
    EXPECT_EQ(Em(p, 27, 90), c.esperadoRemetente);
    EXPECT_EQ(Em(p, 28, 90), "MERCADO X");
  }
}

// An edit of blanks alone counts as not filled and the row's value prints. Once an edit counts as
// filled, its outer blanks reach the form, except for the consignee on the Ostival certificate.
TEST(Classico, EditOverridesTestTrimmedAndPrintAsTyped) {
  struct Caso {
    const TLayoutClassico& (*layout)();
    int linha, coluna;  // consignee cell
    int linhaRem, colunaRem;
    std::string consignatario, remetente;
    std::string esperado, esperadoRem;
  };
  // On the Ostival forms the sender gets a code in front, so typing " NOVO " gives two blanks
  // after the dash: one from the separator and one from the edit. An empty sender edit, as in the
  // Lusvera case, leaves the row's sender in place.
  const Caso casos[] = {
      {LayoutGuiaTransitoOstival, 28, 90, 27, 90, "   ", " NOVO ", "MERCADO X", "4321 -  NOVO "},
      {LayoutGuiaTransitoLusvera, 44, 88, 42, 84, " CLIENTE ", "", " CLIENTE ", "FRIGORIFICO X"},
      // The Ostival certificate prints its consignee edit trimmed.
      {LayoutCertificadoSanitarioOstival, 28, 90, 27, 90, " CLIENTE ", " R ", "CLIENTE", "4321 -  R "},
      {LayoutCertificadoSanitarioMarbesk, 26, 56, 26, 18, " CLIENTE ", " R ", " CLIENTE ", " R "},
  };
  for (const Caso& c : casos) {
    ContextoMemoria ctx(LinhasClassicas(1));
    ctx.edits["edit_consignatario"] = c.consignatario;
    ctx.edits["edit_remetente"] = c.remetente;
    ctx.responde = [](const auto&) { return kFaturamento; };
    Imprime(c.layout(), ctx);
    const TPagina& p = ctx.rd1.Paginas()[0];
    EXPECT_EQ(Em(p, c.linha, c.coluna), c.esperado);
    EXPECT_EQ(Em(p, c.linhaRem, c.colunaRem), c.esperadoRem);
  }
}

TEST(Classico, DiversosOnEveryForm) {
  // Thirteen rows make two forms, so the first footer is printed at a page break and the second at
  // the end of the report.
  ContextoMemoria ctx(LinhasClassicas(13));
  ctx.diversos = true;
  Imprime(LayoutCertificadoSanitarioCorumel(), ctx);
  ASSERT_EQ(ctx.rd1.Paginas().size(), 2u);
  for (const TPagina& p : ctx.rd1.Paginas()) {
    EXPECT_EQ(Em(p, 27, 86), "DIVERSOS");
    EXPECT_EQ(Em(p, 29, 86), "DIVERSOS");
  }
}

TEST(Classico, OptionalFooterCellsFollowSealTimeAndCopies) {
  ContextoMemoria ctx(LinhasClassicas(1));
  ctx.horaLacre = 0;
  ctx.vias = 0;
  ctx.edits["edVias"] = "0";
  Imprime(LayoutCertificadoSanitarioOstival(), ctx);
  // The marker, and not an empty text, is expected: without a seal time or copies the cell must
  // not be printed at all.
  EXPECT_EQ(Em(ctx.rd1.Paginas()[0], 31, 35), "<none>");
  EXPECT_EQ(Em(ctx.rd1.Paginas()[0], 33, 71), "<none>");

  // Lusvera: no seal number, no seal cell; the city cut to 20.
  std::vector<Linha> linhas = LinhasClassicas(1);
  linhas[0]["NUMERO_LACRE"] = "";
  linhas[0]["CIDADE"] = "SAO JOSE DOS CAMPOS - SP";
  ContextoMemoria lus(linhas);
  lus.horaLacre = 0;
  // The typed date lies in another month than both the billing date and the context's today, so
  // Julho can only come from it.
  lus.dataDigitada = EncodeDate(2024, 7, 9);
  Imprime(LayoutGuiaTransitoLusvera(), lus);
  const TPagina& p = lus.rd1.Paginas()[0];
  EXPECT_EQ(Em(p, 50, 23), "<none>");
  EXPECT_EQ(Em(p, 50, 84), "<none>");
  // The cut to 20 characters falls right after the blank that follows CAMPOS, and that blank stays
  // in the cell.
  EXPECT_EQ(Em(p, 54, 66), "SAO JOSE DOS CAMPOS ");
  EXPECT_EQ(Em(p, 54, 107), "Julho");
  EXPECT_TRUE(lus.consultas.empty());  // a typed date asks nothing

  // Marbesk prints the copies as typed.
  ContextoMemoria mb(LinhasClassicas(1));
  // The leading zeros show that the edit is printed as text; passing it through a number would
  // give 3.
  mb.edits["edVias"] = "003";
  mb.dataDigitada = EncodeDate(2024, 7, 9);
  Imprime(LayoutCertificadoSanitarioMarbesk(), mb);
  EXPECT_EQ(Em(mb.rd1.Paginas()[0], 32, 55), "003");
}

TEST(Classico, BillingDate) {
  // The company code of the first row, as an integer.
  ContextoMemoria ctx(LinhasClassicas(2));
  ctx.responde = [](const auto&) { return kFaturamento; };
  Imprime(LayoutGuiaTransitoTrevalo(), ctx);
  ASSERT_EQ(ctx.consultas.size(), 1u);
  // The 7 is the row's company code written into the call without decimals. The statement goes out
  // as one single string, so its blanks are part of the comparison.
  EXPECT_EQ(ctx.consultas[0], std::vector<std::string>{
                                  "SELECT Orvex_ven.pkg_nota_saida.data_faturamento(7) "
                                  "Data_Faturamento   FROM dual "});
  EXPECT_EQ(Em(ctx.rd1.Paginas()[0], 35, 88), "15");

  // A NULL date or no row: today's; no company code: no statement at all.
  for (bool semCodigo : {false, true}) {
    std::vector<Linha> linhas = LinhasClassicas(1);
    // A NULL company code leaves nothing to ask for, so no query is expected, against one in the
    // other pass.
    if (semCodigo) linhas[0]["CODIGO_EMPRESA"] = Variant::Null();
    ContextoMemoria c(linhas);
    c.responde = [](const auto&) { return Variant::Null(); };
    Imprime(LayoutCertificadoSanitarioMarbesk(), c);
    EXPECT_EQ(c.consultas.size(), semCodigo ? 0u : 1u);
    // With no billing date the form shows the context's own today, 20 December, so the result does
    // not depend on the day the test runs.
    EXPECT_EQ(Em(c.rd1.Paginas()[0], 34, 66), "20");
    EXPECT_EQ(Em(c.rd1.Paginas()[0], 34, 71), "Dezembro");
  }

  EXPECT_TRUE(ctx.avisos.empty());
}

// A failing billing-date function does not stop the document: today's date
// prints, and the error is told once, after the document; a NULL date or a
// typed one stays silent.
TEST(Classico, BillingDateFailurePrintsTodayAndWarnsOnce) {
  // The last field tells whether the layout looks at the typed date before it asks for the billing
  // date. Trevalo does not.
  struct Caso {
    const TLayoutClassico& (*layout)();
    int linha, coluna;  // the day of the document date
    bool leDigitada;
  };
  // The database's message is quoted in full inside the warning, so it must match the text thrown
  // by the stub below.
  const std::string aviso =
      "Data de faturamento não lida: ORA-06503: PL/SQL: function returned without value"
      " — impressa a data de hoje.";
  for (const Caso& c : {Caso{LayoutGuiaTransitoTrevalo, 35, 88, false},
                        Caso{LayoutGuiaTransitoLusvera, 54, 97, true},
                        Caso{LayoutCertificadoSanitarioMarbesk, 34, 66, true}}) {
    ContextoMemoria erro(LinhasClassicas(20));  // two forms, one date query
    erro.memo = "USUARIO";
    // Counts the billing-date queries. The stub holds it by reference, so the count can be read
    // and reset from outside.
    int pedidas = 0;
    erro.responde = [&](const auto&) -> Variant {
      ++pedidas;
      throw Exception("ORA-06503: PL/SQL: function returned without value");
    };
    Imprime(c.layout(), erro);
    // One query although two forms print the date: the failed result is kept for the whole
    // document and not asked for again on the next form.
    EXPECT_EQ(pedidas, 1);
    ASSERT_GE(erro.rd1.Paginas().size(), 2u);
    for (const TPagina& p : erro.rd1.Paginas()) EXPECT_EQ(Em(p, c.linha, c.coluna), "20");
    EXPECT_EQ(erro.avisos, std::vector<std::string>{aviso});
    // Compared trimmed because only the user's text matters here; which layouts give the memo back
    // trimmed is covered by MemoGivenBackAlsoOnFailure.
    EXPECT_EQ(Trim(erro.memo), "USUARIO");

    // A typed date runs no query where the layout reads one.
    ContextoMemoria digitada(LinhasClassicas(1));
    digitada.dataDigitada = EncodeDate(2024, 7, 9);
    // The copied stub shares the counter of the first run, which is why the counter is set back to
    // 0 before printing.
    digitada.responde = erro.responde;
    pedidas = 0;
    Imprime(c.layout(), digitada);
    // Trevalo ignores the typed date, so it still asks once, fails and warns; the other two
    // neither ask nor warn.
    EXPECT_EQ(pedidas, c.leDigitada ? 0 : 1);
    EXPECT_EQ(digitada.avisos.size(), c.leDigitada ? 0u : 1u);

    ContextoMemoria nula(LinhasClassicas(1));
    nula.responde = [](const auto&) { return Variant::Null(); };
    Imprime(c.layout(), nula);
    EXPECT_EQ(Em(nula.rd1.Paginas()[0], c.linha, c.coluna), "20");
    EXPECT_TRUE(nula.avisos.empty());
  }
}

// Memo1 holds its text again after a run and after a failing one.
TEST(Classico, MemoGivenBackAlsoOnFailure) {
  // The flag marks the layouts that hand the memo back trimmed; the others return it character for
  // character.
  struct Caso {
    const TLayoutClassico& (*layout)();
    bool aparado;
  };
  // The break in front and the blanks at both ends make a trimmed memo differ from an untouched
  // one.
  const std::string memo = "\r\n  OBSERVACAO DO USUARIO  ";
  for (const Caso& c : {Caso{LayoutGuiaTransitoLusvera, true}, Caso{LayoutGuiaTransitoOstival, false},
                        Caso{LayoutGuiaTransitoOstivalDrava, true},
                        Caso{LayoutGuiaTransitoTrevalo, false}}) {
    for (bool falha : {false, true}) {
      // The rows carry an order observation, which these layouts may join to the memo while
      // printing. If it were not taken out again, DO PEDIDO would remain in the user's memo.
      std::vector<Linha> linhas = LinhasClassicas(3, "DO PEDIDO");
      if (falha) {
        // Reading a field that the row lacks raises the exception. Between them the two removed
        // fields make each of the four layouts fail while it prints.
        for (Linha& l : linhas) l.erase("PLACA_VEICULO");
        for (Linha& l : linhas) l.erase("PONTO_EMBARQUE");
      }
      ContextoMemoria ctx(linhas);
      ctx.memo = memo;
      ctx.responde = [](const auto&) { return kFaturamento; };
      if (falha) {
        EXPECT_THROW(Imprime(c.layout(), ctx), Exception);
      } else {
        Imprime(c.layout(), ctx);
      }
      // The same expectation holds on both paths, so the memo has to be restored during unwinding
      // as well as at a normal end.
      EXPECT_EQ(ctx.memo, c.aparado ? Trim(memo) : memo) << falha;
      // Lusvera clears Diversos only after a whole run.
      if (c.layout == LayoutGuiaTransitoLusvera) {
        // A failed run must leave the Diversos data in place, so no clearing is expected there.
        EXPECT_EQ(ctx.limpezas, falha ? 0 : 1);
      }
    }
  }
}

TEST(Classico, MemoCombinedWithTheOrdersObservation) {
  // 5.113: the memo trimmed, one blank, the observation; printed from the
  // memo's shown lines, each justified to 72 after a blank.
  ContextoMemoria ctx(LinhasClassicas(1, "MANTER REFRIGERADO"));
  ctx.memo = "  CARGA\r\n";
  Imprime(LayoutGuiaTransitoOstival(), ctx);
  const TPagina& p = ctx.rd1.Paginas()[0];
  // The memo loses its blanks and its line break, and CARGA MANTER REFRIGERADO, 24 characters,
  // becomes one line widened to 72.
  EXPECT_EQ(Em(p, 17, 12), " " + JustificaTexto("CARGA MANTER REFRIGERADO", 72));
  EXPECT_EQ(Em(p, 17, 6), "OBS:");
  // The joined text is used only for the print; the memo holds the user's own text again, line
  // break included.
  EXPECT_EQ(ctx.memo, "  CARGA\r\n");

  // Lusvera joins the memo untrimmed: its line break stays a line.
  ContextoMemoria lus(LinhasClassicas(1, "MANTER REFRIGERADO"));
  lus.memo = "CARGA\r\n";
  lus.responde = [](const auto&) { return kFaturamento; };
  Imprime(LayoutGuiaTransitoLusvera(), lus);
  const TPagina& q = lus.rd1.Paginas()[0];
  EXPECT_EQ(Em(q, 21, 8), " CARGA");
  // The blank that joins the two texts comes after the line break, so it opens the second line and
  // is justified together with the observation.
  EXPECT_EQ(Em(q, 22, 8), " " + JustificaTexto(" MANTER REFRIGERADO", 74));
  EXPECT_EQ(Em(q, 22, 4), "<none>");

  // A long memo wraps at the memo's width; Trevalo cuts its lines to 72.
  ContextoMemoria tr(LinhasClassicas(1));
  // At 80 columns the 80 characters fit on one memo line. The print keeps the first 72 of them,
  // and the single entry expected from the column shows that the other 8 do not move to a further
  // line.
  tr.colunasMemo = 80;
  tr.memo = Repete("ABCDEFGHIJ", 80);
  Imprime(LayoutGuiaTransitoTrevalo(), tr);
  EXPECT_EQ(Coluna(tr.rd1.Paginas()[0], 12), std::vector<std::string>{" " + Repete("ABCDEFGHIJ", 72)});
}

// The guide leaves the memo padded with " X" pairs and cut to the lines it
// printed; a second print of it gives the same document, and the words past
// the eighth shown line are gone from the memo too.
TEST(Classico, CorumelNorteLeavesTheMemoPaddedAndCut) {
  struct Caso {
    std::string memo;
    std::string comeco;  // the memo's text after the call starts so
  } casos[] = {{"  CARGA REFRIGERADA ", "CARGA REFRIGERADA X X"}, {"", " X X X"},
               {kPalavras, "PALAVRA01 PALAVRA02"}};
  for (const Caso& c : casos) {
    ContextoMemoria ctx(LinhasClassicas(3));
    ctx.memo = c.memo;
    Imprime(LayoutGuiaTransitoCorumelNorte(), ctx);
    // Taken before the second run, which has its own context and receives only the memo this run
    // left behind.
    const std::string primeira = Dump(ctx);
    EXPECT_EQ(ctx.LinhasMemo(), 8) << c.memo;
    EXPECT_EQ(ctx.memo.rfind(c.comeco, 0), 0u) << ctx.memo;
    // The bound is 8 * 63 + 8 = 512 characters. The text of 79 words has 789, so it can hold only
    // if the memo itself was cut.
    EXPECT_LE(Length(ctx.memo), 8 * 63 + 8);
    EXPECT_EQ(ctx.memo.find("PALAVRA49"), std::string::npos);
    // Six words with their blanks take 59 characters and a seventh would make 69, more than 63, so
    // each line holds six words and eight lines end with PALAVRA48. The other memos hold neither
    // word.
    EXPECT_EQ(ctx.memo.find("PALAVRA48") != std::string::npos, c.memo == kPalavras);

    ContextoMemoria repete(LinhasClassicas(3));
    repete.memo = ctx.memo;
    Imprime(LayoutGuiaTransitoCorumelNorte(), repete);
    // A memo without text: the trimmed pairs of the first print wrap a
    // blank earlier the second time.
    if (c.memo != kPalavras && !Trim(c.memo).empty()) {
      // The filled memo is a fixed point: printing it again gives the same pages and leaves the
      // memo unchanged. The long text is left out of this comparison.
      EXPECT_EQ(Dump(repete), primeira) << c.memo;
      EXPECT_EQ(repete.memo, ctx.memo);
    }
  }
}

// The settings are read after the print has finished, so they show what the layout leaves on the
// component. Code that uses the same component next starts from these values and not from the
// defaults.
TEST(Classico, PageSettingsStayAsTheLayoutSetsThem) {
  ContextoMemoria lus(LinhasClassicas(1));
  lus.responde = [](const auto&) { return kFaturamento; };
  Imprime(LayoutGuiaTransitoLusvera(), lus);
  // Lusvera sets its font, line pitch and page length on rd2, the component it names, so the check
  // on rd1 would catch settings sent to the wrong one.
  EXPECT_EQ(lus.rd2.FonteTamanhoPadrao(), TFonteTamanho::S17cpp);
  EXPECT_EQ(lus.rd2.TamanhoQteLPP(), TLPP::Oito);
  EXPECT_EQ(lus.rd2.TamanhoQteLinhas(), 68);
  EXPECT_EQ(lus.rd1.TamanhoQteLinhas(), 44);  // the other component untouched

  ContextoMemoria mb(LinhasClassicas(1));
  mb.responde = [](const auto&) { return kFaturamento; };
  Imprime(LayoutCertificadoSanitarioMarbesk(), mb);
  EXPECT_EQ(mb.rd1.TamanhoQteLinhas(), 44);
  EXPECT_EQ(mb.rd1.TamanhoQteColunas(), 94);
  EXPECT_EQ(mb.rd1.FonteTamanhoPadrao(), TFonteTamanho::S10cpp);
}

}  // namespace
}  // namespace orvex
