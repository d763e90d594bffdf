// The other clients' full-page per-order layouts on the per-order engine:
// page dumps written from the forms' position tables, and the rules each
// client changes.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>

#include "platform/base/exception.h"
#include "printing/layouts_clientes.h"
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

// Each digit equals its offset modulo ten, so where the dump splits this observation over lines,
// the digits on both sides show where the cut fell.
const std::string kObs100 = [] {
  std::string s;
  for (int i = 0; i < 10; ++i) s += "0123456789";
  return s;
}();
// A count of zero or less never enters the loop and gives an empty string.
std::string Repete(const std::string& s, int vezes) {
  std::string out;
  for (int i = 0; i < vezes; ++i) out += s;
  return out;
}
// Thirteen copies of ten letters make the 130 characters of the name; the twenty copies below make
// 200 in the same way.
const std::string kObs130 = Repete("ABCDEFGHIJ", 13);
const std::string kObs200 = Repete("ABCDEFGHIJ", 20);
// Exactly 40 characters, four more than the 36 that the Cabrite test further down expects to
// survive of a typed consignee.
const std::string kConsignatario40 = "COMERCIO DE CARNES E DERIVADOS MERCADO X";

// The cases fill this struct by position, so the field order is part of their meaning. The fields
// from comestivel on have defaults, which lets a short case stop after the observation.
struct CasoGolden {
  const char* golden;
  // Holds the function rather than its result: the layout is asked for inside the test body, not
  // while the cases are listed.
  const TLayoutPorPedido& (*layout)();
  int linhas;
  std::string observacao;
  bool comestivel = true;
  // Null, 0 and 1 are three different inputs here. A case that leaves the field out runs with
  // Null, which is not the same as passing Variant(0).
  Variant imprimeDados = Variant::Null();
  // Changes to the rows and the typed values of the fixture.
  std::function<void(std::vector<Linha>&, TCamposCertificado&)> ajusta = nullptr;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// CasoGolden. Without it a failing case would be described by the raw bytes of the struct instead
// of its dump's name.
void PrintTo(const CasoGolden& caso, std::ostream* os) { *os << caso.golden; }

// Puts the long consignee in every row and clears the seal time. The dumps thus cover the zero
// time, while CabriteConsigneeDestinationAndSealRules keeps the fixture's time and expects it
// printed as 14:30:00.
void Cabrite(std::vector<Linha>& linhas, TCamposCertificado& c) {
  for (Linha& l : linhas) l["CONSIGNATARIO"] = kConsignatario40;
  c.horaLacre = 0;
}

// Sets company 2 together with a typed shipper. On the inedible form, which the one case using
// this prints, the company's fixed name must win over the typed text, as SorelhaShipperByCompany
// also checks.
void SorelhaEmpresa2(std::vector<Linha>& linhas, TCamposCertificado& c) {
  for (Linha& l : linhas) l["CODIGO_EMPRESA"] = Variant(2);
  // The trailing line break is deliberate input: this layout keeps the memo as typed, so the break
  // takes part in the observation's length before the rows' "XYZ" is added.
  c.memo = "ABC\r\n";
  c.edit_embarcador = "EMBARCADOR DIGITADO";
  c.dataEmissao = EncodeDate(2024, 7, 1);
}

class GoldenClientes : public ::testing::TestWithParam<CasoGolden> {};

// The dumps list the cells outside the page too: the year at column 150 on
// 136 columns is refused, Mirtova's place line lies below its 48 lines.
TEST_P(GoldenClientes, PagesMatchThePositionTables) {
  const CasoGolden& caso = GetParam();
  Execucao ex;
  // 500 is the order number that the fixture's rows carry by default. A single flag of zero for it
  // makes the whole print take the inedible form.
  if (!caso.comestivel) ex.servicos.flags[500] = {Variant(0.0)};
  ex.servicos.imprimeDados = caso.imprimeDados;
  std::vector<Linha> linhas = Linhas(caso.linhas, caso.observacao);
  TCamposCertificado campos = Campos();
  // Runs after the rows and typed fields are built and before printing, so a case can override
  // whatever the fixture put there. An empty std::function tests as false and leaves the fixture
  // as it is.
  if (caso.ajusta) caso.ajusta(linhas, campos);
  ex.Imprime(caso.layout(), linhas, campos);
  EXPECT_EQ(ex.Dump(true), Golden(caso.golden));
}

// A case that needs ajusta must spell out the defaults before it, which is why the Cabrite entries
// repeat Variant::Null(). Sorelha's entry passes Variant(0) in that place and so tests a different
// setting.
INSTANTIATE_TEST_SUITE_P(
    Casos, GoldenClientes,
    ::testing::Values(
        CasoGolden{"olmeda_cert_13.txt", LayoutCertificadoSanitarioPravenaOlmeda, 13, ""},
        CasoGolden{"olmeda_cert_obs100_23.txt", LayoutCertificadoSanitarioPravenaOlmeda, 23,
                   kObs100},
        CasoGolden{"olmeda_guia_inedible_obs100_23.txt", LayoutGuiaTransitoPravenaOlmeda, 23,
                   kObs100, false},
        CasoGolden{"varzel_cert_obs100_35.txt", LayoutCertificadoSanitarioPravenaVarzel, 35,
                   kObs100},
        CasoGolden{"varzel_guia_edible_obs100_35.txt", LayoutGuiaTransitoPravenaVarzel, 35,
                   kObs100, true, Variant(0)},
        CasoGolden{"varzel_guia_edible_19_imprime1.txt", LayoutGuiaTransitoPravenaVarzel, 19, "",
                   true, Variant(1)},
        CasoGolden{"cabrite_edible_obs130_30.txt", LayoutCertificadoSanitarioPravenaCabrite, 30,
                   kObs130, true, Variant::Null(), Cabrite},
        CasoGolden{"cabrite_inedible_obs130_30.txt", LayoutCertificadoSanitarioPravenaCabrite, 30,
                   kObs130, false, Variant::Null(), Cabrite},
        CasoGolden{"sorelha_inedible_empresa2_3.txt", LayoutCertificadoSanitarioSorelha, 3, "XYZ",
                   false, Variant(0), SorelhaEmpresa2},
        CasoGolden{"belmira_edible_20.txt", LayoutCertificadoSanitarioBelmira, 20, "", true,
                   Variant(0)},
        CasoGolden{"mirtova_obs200_3.txt", LayoutGuiaTransitoMirtova, 3, kObs200}),
    [](const auto& info) {
      // GoogleTest accepts only letters, digits and underscores in a case name, so the text from
      // the first dot on is cut: "olmeda_cert_13.txt" becomes "olmeda_cert_13". The part before
      // the dot must be unique among the cases.
      std::string n = info.param.golden;
      return n.substr(0, n.find('.'));
    });

// Marking per row or once, and the tags of the two statements, as each
// form's program writes them.
TEST(LayoutsClientes, LotMarkingAndStatementTags) {
  struct Caso {
    const char* nome;
    const TLayoutPorPedido& (*layout)();
    // True expects one marking for the whole print, made with the first row's order and product;
    // false expects one for each of the four rows.
    bool umaVez;
    const char* select;  // the lot loop's select line
    const char* update;
    const char* verificacao;  // the edible check's first line
  };
  // The untagged first lines, shared by the forms that put no program tag in that statement. The
  // blank at the end of the edible check's line belongs to the compared text.
  const char* const kSelect = "FOR REG IN (SELECT LE.ID_LOTE_ENTRADA";
  const char* const kUpdate = "   UPDATE ORVEX_PCP.LOTE_ENTRADA";
  const char* const kVerifica = "SELECT DISTINCT NVL(PROD.COMESTIVEL,0) COMESTIVEL ";
  const Caso casos[] = {
      {"Olmeda C", LayoutCertificadoSanitarioPravenaOlmeda, false,
       "FOR REG IN (SELECT /*PRG# 6111*/ LE.ID_LOTE_ENTRADA", kUpdate, kVerifica},
      {"Olmeda G", LayoutGuiaTransitoPravenaOlmeda, true, kSelect, kUpdate, kVerifica},
      {"Varzel C", LayoutCertificadoSanitarioPravenaVarzel, false,
       "FOR REG IN (SELECT /*PRG# 8274*/ LE.ID_LOTE_ENTRADA",
       "   UPDATE /*PRG# 8274*/ ORVEX_PCP.LOTE_ENTRADA", kVerifica},
      {"Varzel G", LayoutGuiaTransitoPravenaVarzel, true,
       "FOR REG IN (SELECT /*PRG# 8273*/ LE.ID_LOTE_ENTRADA",
       "   UPDATE /*PRG# 8273*/ ORVEX_PCP.LOTE_ENTRADA",
       "SELECT /*PRG# 8273*/ DISTINCT NVL(PROD.COMESTIVEL,0) COMESTIVEL "},
      {"Cabrite", LayoutCertificadoSanitarioPravenaCabrite, false,
       "FOR REG IN (SELECT /*PRG# 6111*/ LE.ID_LOTE_ENTRADA", kUpdate, kVerifica},
      {"Sorelha", LayoutCertificadoSanitarioSorelha, false,
       "FOR REG IN (SELECT /*PRG# 8159*/ LE.ID_LOTE_ENTRADA", kUpdate, kVerifica},
      {"Belmira", LayoutCertificadoSanitarioBelmira, false,
       "FOR REG IN (SELECT /*PRG# 8165*/ LE.ID_LOTE_ENTRADA", kUpdate, kVerifica},
      {"Mirtova", LayoutGuiaTransitoMirtova, true, kSelect, kUpdate, kVerifica},
  };
  // Both statements built with empty tags serve as the pattern. Each case swaps in only its own
  // tagged lines, so a tag that altered another line of the statement would fail the comparison.
  const std::vector<std::string> marcaSemTag = SqlMarcaLotesDocumento({"", ""});
  const std::vector<std::string> verificaSemTag = SqlVerificaProdutoComestivel("");
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    Execucao ex;
    std::vector<Linha> linhas = Linhas(2);
    // A second order with two more rows is appended, giving orders 500, 500, 501, 501 and products
    // 901, 902, 901, 902. This separates marking per row from marking per order, which would give
    // two.
    std::vector<Linha> outro = Linhas(2, "", 501);
    linhas.insert(linhas.end(), outro.begin(), outro.end());
    TCamposCertificado c = Campos();
    // Item 0 of the document choice is the guide, so 'G' is expected below even from the
    // certificate layouts: the kind comes from this field and not from the layout.
    c.tipoDocumentoItem = 0;
    ex.Imprime(caso.layout(), linhas, c);
    ASSERT_EQ(ex.servicos.marcacoes.size(), caso.umaVez ? 1u : 4u);
    for (size_t i = 0; i < ex.servicos.marcacoes.size(); ++i) {
      const teste::Marcacao& m = ex.servicos.marcacoes[i];
      // For i = 2 the order is 501 and the product 901 + 0; for i = 3 it is 501 and 902. When the
      // layout marks once, only i = 0 is reached, with 500 and 901.
      EXPECT_EQ(m.pedido, i < 2 ? 500 : 501);
      EXPECT_EQ(m.produto, 901 + static_cast<int64_t>(i % 2));
      EXPECT_EQ(m.tipo, 'G');
      EXPECT_EQ(m.numero, 4321);
      std::vector<std::string> esperado = marcaSemTag;
      // Entries 1 and 15 of the marking statement are its select and update lines. Adding or
      // removing a line ahead of them in SqlMarcaLotesDocumento means moving these two indexes.
      esperado[1] = caso.select;
      esperado[15] = caso.update;
      EXPECT_EQ(SqlMarcaLotesDocumento({m.tagSelect, m.tagUpdate}), esperado);
    }
    // One edible check covers the print although the rows hold two orders. The assertion is fatal
    // because the first entry is read right after it.
    ASSERT_EQ(ex.servicos.consultasComestivel.size(), 1u);
    std::vector<std::string> verifica = verificaSemTag;
    verifica[0] = caso.verificacao;
    EXPECT_EQ(SqlVerificaProdutoComestivel(ex.servicos.consultasComestivel[0]), verifica);
  }
}

// Where the edible and inedible products print the same form.
TEST(LayoutsClientes, EdibleAndInedibleForms) {
  struct Caso {
    const char* nome;
    const TLayoutPorPedido& (*layout)();
    int linhas;
    // The pattern is the start of a dump entry: line, column and a blank. The leading newline and
    // closing blank keep "47 64" from matching inside a longer number. An empty pattern means both
    // forms must be identical.
    const char* de;  // a cell of the edible form ...
    const char* para;  // ... where the inedible form prints it
  };
  const Caso casos[] = {
      {"Olmeda C", LayoutCertificadoSanitarioPravenaOlmeda, 13, "\n47 64 ", "\n47 62 "},
      {"Varzel C", LayoutCertificadoSanitarioPravenaVarzel, 19, "", ""},
      {"Mirtova", LayoutGuiaTransitoMirtova, 15, "", ""},
      {"Olmeda G", LayoutGuiaTransitoPravenaOlmeda, 5, "\n39 34 ", "\n39 37 "},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    // Two separate runs with the same rows and fields, so the edible flag is the only input that
    // differs between the two dumps.
    Execucao comestivel, naoComestivel;
    naoComestivel.servicos.flags[500] = {Variant(0.0)};
    comestivel.Imprime(caso.layout(), Linhas(caso.linhas, kObs100), Campos());
    naoComestivel.Imprime(caso.layout(), Linhas(caso.linhas, kObs100), Campos());
    std::string esperado = comestivel.Dump(true);
    // The test on the first character keeps empty patterns out of the loop below. Searching for an
    // empty string succeeds at once and replacing it moves nothing, so that loop would not end.
    if (*caso.de) {
      const std::string de = caso.de;
      // Makes sure that the edible form still has the cell. Without this, a moved cell would leave
      // the expected dump unedited and the failure would point at the wrong form.
      ASSERT_NE(esperado.find(de), std::string::npos);
      // Replaces the position on every page of the dump. The search resumes at the replaced text
      // itself, which ends only because the new position does not contain the old one.
      for (size_t pos = esperado.find(de); pos != std::string::npos; pos = esperado.find(de, pos)) {
        esperado.replace(pos, de.size(), caso.para);
      }
    }
    EXPECT_EQ(naoComestivel.Dump(true), esperado);
  }
}

// Packs lines, columns, line spacing and pitch into one comparable text such as
// "48/136/Oito/17cpp". Any spacing other than Oito reads as Seis, and the cast drops a fraction of
// the pitch.
std::string Geometria(const TRDprint& rd) {
  return std::to_string(rd.TamanhoQteLinhas()) + "/" + std::to_string(rd.TamanhoQteColunas()) +
         "/" + (rd.TamanhoQteLPP() == TLPP::Oito ? "Oito" : "Seis") + "/" +
         std::to_string(static_cast<int>(CaracteresPorPolegada(rd.FonteTamanhoPadrao()))) + "cpp";
}

// Belmira gives the component its page once a product is found; Mirtova
// first of all, so an abandoned print leaves it changed too.
TEST(LayoutsClientes, PageGeometryOfTheComponent) {
  struct Caso {
    const TLayoutPorPedido& (*layout)();
    bool comProdutos;
    const char* depois;
  };
  // "50/92/Seis/10cpp" is the set-up made before printing. It is expected where the layout must
  // leave the component alone: Belmira without products, and Olmeda even with them.
  const Caso casos[] = {
      {LayoutCertificadoSanitarioBelmira, true, "57/155/Oito/20cpp"},
      {LayoutCertificadoSanitarioBelmira, false, "50/92/Seis/10cpp"},
      {LayoutGuiaTransitoMirtova, true, "48/136/Oito/17cpp"},
      {LayoutGuiaTransitoMirtova, false, "48/136/Oito/17cpp"},
      {LayoutCertificadoSanitarioPravenaOlmeda, true, "50/92/Seis/10cpp"},
  };
  for (const Caso& caso : casos) {
    Execucao ex;
    TRDprint::ConfiguraHP(ex.rd);  // a set-up none of the layouts gives
    // The component is opened under the earlier set-up, before the layout runs, so the checks also
    // cover a page that was already open when the geometry changes.
    ex.rd.Abrir();
    // With no flag for any order the edible check finds no product, which is what makes the print
    // stop with EAbort.
    if (!caso.comProdutos) ex.servicos.flags.clear();
    RelatorioMemoria rel(Linhas(17));
    if (caso.comProdutos) {
      ImprimeLayoutPorPedido(caso.layout(), rel, Campos(), ex.servicos, ex.rd);
      // every page of the run has the layout's geometry
      EXPECT_EQ(ex.rd.Paginas().front().linhas, ex.rd.Paginas().back().linhas);
    } else {
      EXPECT_THROW(ImprimeLayoutPorPedido(caso.layout(), rel, Campos(), ex.servicos, ex.rd),
                   EAbort);
    }
    EXPECT_EQ(Geometria(ex.rd), caso.depois) << caso.comProdutos;
    // The first page must follow the component's final geometry. For Mirtova's abandoned print
    // that means 48 lines, not the 50 it was opened with.
    EXPECT_EQ(ex.rd.Paginas().front().linhas, ex.rd.TamanhoQteLinhas());
  }
}

TEST(LayoutsClientes, CabriteConsigneeDestinationAndSealRules) {
  struct Caso {
    const char* nome;
    bool comestivel;
    bool diversos;
    std::string consignatario;  // typed
    std::string destino;        // typed
    int linhaF9, colunaF9Final;
    std::string f9;
    int colunaF13Final;
    std::string f13;
  };
  // Forty letters in groups of ten, so the expected cut to 36 ends visibly in "ABCDEF".
  const std::string digitado40 = "ABCDEFGHIJABCDEFGHIJABCDEFGHIJABCDEFGHIJ";
  const Caso casos[] = {
      // "DIVERSOS" whole, at 112 in the edible final footer, 115 in the inedible
      {"diversos C", true, true, "", "", 42, 112, "DIVERSOS", 115, "DIVERSOS"},
      {"diversos N", false, true, "", "", 42, 115, "DIVERSOS", 112, "DIVERSOS"},
      // typed texts stay at 112; the consignee is cut to 36
      {"digitado C", true, false, digitado40, "DESTINO T", 42, 112, digitado40.substr(0, 36), 112,
       "DESTINO T"},
      {"digitado N", false, false, digitado40, "DESTINO T", 42, 112, digitado40.substr(0, 36),
       112, "DESTINO T"},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    Execucao ex;
    if (!caso.comestivel) ex.servicos.flags[500] = {Variant(0.0)};
    ex.servicos.diversos = caso.diversos;
    TCamposCertificado c = Campos();
    c.edit_consignatario = caso.consignatario;
    c.edit_destino = caso.destino;
    ex.Imprime(LayoutCertificadoSanitarioPravenaCabrite(), Linhas(17), c);
    // Seventeen rows must fill exactly two pages on both forms. The check is fatal because the
    // second page is taken by index below.
    ASSERT_EQ(ex.rd.Paginas().size(), 2u);
    const TPagina& primeira = ex.rd.Paginas()[0];
    const TPagina& ultima = ex.rd.Paginas()[1];
    EXPECT_EQ(Em(primeira, caso.linhaF9, 112), caso.f9);
    EXPECT_EQ(Em(ultima, caso.linhaF9, caso.colunaF9Final), caso.f9);
    EXPECT_EQ(Em(primeira, 46, 112), caso.f13);
    EXPECT_EQ(Em(ultima, 46, caso.colunaF13Final), caso.f13);
    EXPECT_EQ(Em(ultima, 48, 49), "14:30:00");  // a seal time prints as a time
    EXPECT_EQ(Em(ultima, 53, 150), "24");
  }
}

TEST(LayoutsClientes, SorelhaShipperByCompany) {
  struct Caso {
    bool comestivel;
    int empresa;
    bool desdobramento;
    int linha;
    std::string embarcador;
  };
  // On the inedible form companies 2 and 6 print a fixed name over the typed shipper, and company
  // 3 falls back to the typed one. A transfer split beats the company rule. The edible form prints
  // the typed shipper even for company 2, one line lower.
  const Caso casos[] = {
      {false, 2, false, 40, "FRIGORIFICO VESTROVI S/A"},
      {false, 6, false, 40, "IND. COM. ALIM. CALUMBRE LTDA"},
      {false, 3, false, 40, "EMB DIGITADO"},
      {false, 2, true, 40, "EMB TRANSFERENCIA"},
      {true, 2, false, 41, "EMB DIGITADO"},
  };
  for (const Caso& caso : casos) {
    Execucao ex;
    if (!caso.comestivel) ex.servicos.flags[500] = {Variant(0.0)};
    std::vector<Linha> linhas = Linhas(1);
    linhas[0]["CODIGO_EMPRESA"] = Variant(caso.empresa);
    TCamposCertificado c = Campos();
    c.edit_embarcador = "EMB DIGITADO";
    c.desdobramento = caso.desdobramento;
    c.edtEmbarcador = "EMB TRANSFERENCIA";
    ex.Imprime(LayoutCertificadoSanitarioSorelha(), linhas, c);
    EXPECT_EQ(Em(ex.rd.Paginas()[0], caso.linha, 110), caso.embarcador)
        << caso.empresa << caso.comestivel << caso.desdobramento;
  }
}

// The place-and-date line: the issue date (typed, else DATA_EMISSAO) or
// today's, by the company's IMPRIME_DADOS_CERTIFICADO and the footer.
TEST(LayoutsClientes, PlaceAndDateOfSorelhaAndBelmira) {
  struct Caso {
    const char* nome;
    const TLayoutPorPedido& (*layout)();
    bool comestivel;
    Variant imprimeDados;
    // Zero stands for no typed date, in which case the issue date has to come from DATA_EMISSAO.
    TDateTime digitada;
    int linhas;
    int linhaLocal, colunaDia;
    // Its size is also the expected number of pages, so the row counts above are chosen to fill
    // two forms of each layout.
    std::vector<std::string> dias;  // per form
  };
  const TDateTime julho = EncodeDate(2024, 7, 1);
  // With 1 July typed, Sorelha's edible form prints today's day 20 when the setting is 0 and the
  // typed 01 when it is 1. Belmira's inedible form gives the issue day 05 even with the setting at
  // 0.
  const Caso casos[] = {
      {"Sorelha C 0", LayoutCertificadoSanitarioSorelha, true, Variant(0), julho, 17, 49, 96,
       {"20", "20"}},
      {"Sorelha C 1", LayoutCertificadoSanitarioSorelha, true, Variant(1), julho, 17, 49, 96,
       {"01", "01"}},
      {"Sorelha N 1", LayoutCertificadoSanitarioSorelha, false, Variant(1), 0, 15, 49, 105,
       {"05", "05"}},
      {"Belmira C 1", LayoutCertificadoSanitarioBelmira, true, Variant(1), 0, 17, 53, 101,
       {"05", "05"}},
      {"Belmira N 0", LayoutCertificadoSanitarioBelmira, false, Variant(0), 0, 12, 53, 86,
       {"05", "05"}},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    Execucao ex;
    if (!caso.comestivel) ex.servicos.flags[500] = {Variant(0.0)};
    ex.servicos.imprimeDados = caso.imprimeDados;
    TCamposCertificado c = Campos();
    c.dataEmissao = caso.digitada;
    ex.Imprime(caso.layout(), Linhas(caso.linhas), c);
    ASSERT_EQ(ex.rd.Paginas().size(), caso.dias.size());
    for (size_t i = 0; i < caso.dias.size(); ++i) {
      EXPECT_EQ(Em(ex.rd.Paginas()[i], caso.linhaLocal, caso.colunaDia), caso.dias[i]) << i;
    }
  }
}

TEST(LayoutsClientes, BelmiraSenderAndOrigin) {
  for (bool desdobramento : {false, true}) {
    Execucao ex;
    std::vector<Linha> linhas = Linhas(1);
    for (Linha& l : linhas) l.erase("REMETENTE");  // the form takes no sender from the query
    TCamposCertificado c = Campos();
    // A typed sender that must not appear: without the split the form prints its fixed name, and
    // with it the text of edtRemetente.
    c.edit_remetente = "REMETENTE DIGITADO";
    c.EdtSIF = "999";
    c.desdobramento = desdobramento;
    c.edtRemetente = "REMETENTE TRANSF";
    c.edtEstabelecimentoOrigem = "ORIGEM TRANSF";
    ex.Imprime(LayoutCertificadoSanitarioBelmira(), linhas, c);
    const TPagina& p = ex.rd.Paginas()[0];
    EXPECT_EQ(Em(p, 40, 106), desdobramento ? "REMETENTE TRANSF" : "FRIGORIFICO BELMIRA LTDA");
    // the typed SIF is not the origin's
    EXPECT_EQ(Em(p, 43, 49), desdobramento ? "ORIGEM TRANSF" : "SIF - 1234");
  }
}

// On the inedible form the temperature (39, 120) lies inside the fixed
// sender (39, 106 to 129): both cells are printed as the form places them,
// and on paper the later one, the sender, covers the temperature.
TEST(LayoutsClientes, BelmiraInedibleTemperatureUnderTheSender) {
  Execucao ex;
  ex.servicos.flags[500] = {Variant(0.0)};
  ex.Imprime(LayoutCertificadoSanitarioBelmira(), Linhas(1), Campos());
  const TPagina& p = ex.rd.Paginas()[0];
  EXPECT_EQ(Em(p, 39, 120), "-18 GRAUS");
  EXPECT_EQ(Em(p, 39, 106), "FRIGORIFICO BELMIRA LTDA");
  // On the grid, as on paper, the sender's blank at column 125 leaves the
  // temperature's "R" under it.
  const std::string linha39 = GradePagina(p).at(38);
  EXPECT_EQ(linha39.substr(4 + 105), "FRIGORIFICO BELMIRARLTDA");
}

// The memo as typed: its trailing line break stays in the observation and
// counts for the reserved lines.
TEST(LayoutsClientes, MemoAsTypedCountsItsTrailingBlanks) {
  struct Caso {
    const TLayoutPorPedido& (*layout)();
    bool comoDigitado;
  };
  for (const Caso& caso : {Caso{LayoutCertificadoSanitarioSorelha, true},
                           Caso{LayoutCertificadoSanitarioBelmira, true},
                           Caso{LayoutCertificadoSanitarioPravenaOlmeda, false}}) {
    Execucao ex;
    // The length is chosen around the 120-character line: keeping the CR LF gives 122 characters
    // and a second line, while dropping it gives exactly 120 and one line.
    ex.Imprime(caso.layout(), Linhas(1, "Z"), Campos(std::string(118, 'm') + "\r\n"));
    const TGeometriaLayout& g = caso.layout().comestivel;
    const int ultima = g.primeiraLinha + g.linhasItens - 1;
    const TPagina& p = ex.rd.Paginas()[0];
    const int coluna = g.celulas[0].coluna;
    if (caso.comoDigitado) {  // 118 + CR LF + blank + Z = 122: two lines
      EXPECT_EQ(Em(p, ultima - 1, coluna), std::string(118, 'm'));
      EXPECT_EQ(Em(p, ultima, coluna), "Z");
    } else {  // 118 + blank + Z = 120: one line
      EXPECT_EQ(Em(p, ultima, coluna), std::string(118, 'm') + " Z");
      // The line above is still filler, which proves that only one line was reserved for the
      // observation.
      EXPECT_EQ(Em(p, ultima - 1, coluna), std::string(120, 'x'));
    }
  }
}

}  // namespace
}  // namespace orvex
