// The print context's footers of the compact guides and of the Cravino
// certificate, and what the Ismenta, Cravino and Varzel layouts do around
// them: the column offset, the totals, the inspection-number list, the
// footer choice, the memo and the first consignee.
#include <gtest/gtest.h>

#include "platform/base/exception.h"
#include "printing/layouts_compactos.h"
#include "tests/printing/fake_compacto.h"

namespace orvex {
namespace {

using teste::Em;
using teste::ExecucaoCompacta;
using teste::Linha;
using teste::LinhasCompactas;

const TRodapeContexto& (*const kRodapes[])() = {
    RodapeGuiaTransitoIsmenta, RodapeGuiaTransitoCravino, RodapeGuiaTransitoMarcaCravino,
    RodapeCertificadoSanitarioCravino, RodapeGuiaTransitoVarzel};

// One footer alone on the report's last row.
struct Rodape {
  explicit Rodape(int linhas = 2) : e(linhas) {
    e.ctx.rd1.SetTamanhoQteColunas(200);
    e.ctx.rel.First();
    for (int i = 1; i < linhas; ++i) e.ctx.rel.Next();
  }
  void Roda(const TRodapeContexto& r) { ImprimeRodapeContexto(r, e.ctx, e.s); }
  const TPagina& Pagina() const { return e.ctx.rd1.Paginas().back(); }
  ExecucaoCompacta e;
};

// Every cell of every footer moves with DeslocamentoColuna, under either
// method and through the list of inspection numbers, and the offset is
// back at its entry value afterwards.
TEST(RodapesContexto, EveryCellMovesWithTheColumnOffset) {
  for (bool metodo : {false, true}) {
    for (auto rodape : kRodapes) {
      Rodape zero, menos2;
      for (Rodape* r : {&zero, &menos2}) {
        if (metodo) r->e.s.metodo = Variant("METODO_C");
        r->e.s.sifs = {"4318", "5046", "6001"};
        r->e.ctx.desdobramento = true;
        r->e.ctx.edits["edit_consignatario"] = "CLIENTE DIGITADO";
      }
      menos2.e.s.deslocamento = -2;
      zero.Roda(rodape());
      menos2.Roda(rodape());
      EXPECT_EQ(menos2.e.s.deslocamento, -2);
      const std::vector<TCelula>& a = zero.Pagina().celulas;
      const std::vector<TCelula>& b = menos2.Pagina().celulas;
      ASSERT_EQ(a.size(), b.size());
      ASSERT_FALSE(a.empty());
      for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(b[i].linha, a[i].linha);
        EXPECT_EQ(b[i].coluna, a[i].coluna - 2) << a[i].texto;
        EXPECT_EQ(b[i].texto, a[i].texto);
      }
    }
  }
  Rodape r;
  r.e.s.deslocamento = -2;
  r.Roda(RodapeGuiaTransitoIsmenta());
  EXPECT_EQ(Em(r.Pagina(), 23, 23), "NF 1002");
}

// The list moves D by 5 per number and gives it back; an empty Q_SIF
// lists nothing and leaves D alone; "S.I.F." stands alone outside the
// method.
TEST(RodapesContexto, InspectionNumbersStepTheOffsetAndGiveItBack) {
  Rodape m;
  m.e.s.metodo = Variant("METODO_C");
  m.e.s.sifs = {"4318", "5046", "6001"};
  m.e.s.deslocamento = 4;
  m.Roda(RodapeGuiaTransitoIsmenta());
  EXPECT_EQ(Em(m.Pagina(), 26, 56), ",4318");
  EXPECT_EQ(Em(m.Pagina(), 26, 61), ",5046");
  EXPECT_EQ(Em(m.Pagina(), 26, 66), ",6001");
  EXPECT_EQ(Em(m.Pagina(), 26, 101), "EMBARCADORA Y");  // after the list: D+97 again
  EXPECT_EQ(m.e.s.deslocamentosDefinidos, (std::vector<int32_t>{9, 14, 19, 4}));
  EXPECT_EQ(m.e.s.reaberturasSif, 1);

  Rodape vazio;
  vazio.e.s.metodo = Variant("METODO_C");
  vazio.Roda(RodapeGuiaTransitoCravino());
  EXPECT_TRUE(vazio.e.s.deslocamentosDefinidos.empty());
  EXPECT_EQ(Em(vazio.Pagina(), 28, 52), "<none>");
  EXPECT_EQ(vazio.e.s.reaberturasSif, 1);

  Rodape outro;
  outro.Roda(RodapeGuiaTransitoCravino());
  EXPECT_EQ(Em(outro.Pagina(), 28, 52), "S.I.F.");
  EXPECT_EQ(Em(outro.Pagina(), 28, 39), "<none>");  // no origin without the split or the method
}

// Outside the method the host's totals print as it left them, on every
// form; under it the full footers take the running totals and keep them.
// The short footer and Varzel's never read the configuration.
TEST(RodapesContexto, TotalsAreTheHostsOrTheFormsUnderTheMethod) {
  struct Caso {
    const TRodapeContexto& (*rodape)();
    bool metodo;
    const char* peso;  // at the weight cell
    int linha, coluna;
    double pesoDepois;
  } casos[] = {
      {RodapeGuiaTransitoIsmenta, false, "      8.888,250", 23, 71, 8888.25},
      {RodapeGuiaTransitoIsmenta, true, "        250,500", 23, 71, 250.5},
      {RodapeGuiaTransitoCravino, true, "        250,500", 23, 71, 250.5},
      {RodapeCertificadoSanitarioCravino, true, "        250,500", 22, 88, 250.5},
      {RodapeCertificadoSanitarioCravino, false, "      8.888,250", 23, 77, 8888.25},
      {RodapeGuiaTransitoMarcaCravino, true, "      8.888,250", 22, 71, 8888.25},
      {RodapeGuiaTransitoVarzel, true, "      8.888,250", 27, 80, 8888.25},
  };
  for (const Caso& c : casos) {
    Rodape r;
    if (c.metodo) r.e.s.metodo = Variant("METODO_C");
    r.e.s.somaPeso = 250.5;
    r.e.s.somaQuantidade = 3;
    r.Roda(c.rodape());
    EXPECT_EQ(Em(r.Pagina(), c.linha, c.coluna), c.peso) << c.linha << "/" << c.coluna;
    EXPECT_DOUBLE_EQ(r.e.s.pesoTotal, c.pesoDepois);
    if (c.rodape == RodapeGuiaTransitoMarcaCravino || c.rodape == RodapeGuiaTransitoVarzel) {
      EXPECT_EQ(r.e.s.leiturasMetodo, 0);
      EXPECT_EQ(r.e.s.reaberturasSif, 0);
    }
  }
}

// Under the method the row's certificate observation: characters 1 to 82
// and 83 to 164, each trimmed and its breaks made blanks; blanks print
// nothing; outside the method neither line.
TEST(RodapesContexto, CertificateObservationInTwoSlicesUnderTheMethod) {
  std::string obs = std::string(80, 'A') + "\r\n" + std::string(80, 'B') + "  " + std::string(36, 'C');
  auto roda = [&](const std::string& texto, bool metodo) {
    auto r = std::make_unique<Rodape>(1);
    std::vector<teste::Linha> linhas = teste::LinhasCompactas(1);
    linhas[0]["OBSERVACAO_CERTIFICADO"] = Variant(texto);
    r->e.ctx.rel = teste::RelatorioMemoria(linhas);
    if (metodo) r->e.s.metodo = Variant("METODO_C");
    r->Roda(RodapeGuiaTransitoIsmenta());
    r->Roda(RodapeCertificadoSanitarioCravino());
    return r;
  };
  auto m = roda(obs, true);
  EXPECT_EQ(Em(m->Pagina(), 30, 15), std::string(80, 'A'));
  EXPECT_EQ(Em(m->Pagina(), 31, 15), std::string(80, 'B'));
  EXPECT_EQ(Em(m->Pagina(), 29, 74), std::string(80, 'A'));
  EXPECT_EQ(Em(m->Pagina(), 30, 74), std::string(80, 'B'));
  for (const TCelula& c : m->Pagina().celulas) EXPECT_EQ(c.texto.find("CC"), std::string::npos);

  auto brancos = roda(std::string(90, ' '), true);
  EXPECT_EQ(Em(brancos->Pagina(), 30, 15), "<none>");
  auto outro = roda(obs, false);
  EXPECT_EQ(Em(outro->Pagina(), 30, 15), "<none>");
}

// The short footer's year is always two digits; copies of 0 print "00"
// there and in the full footers.
TEST(RodapesContexto, ShortFooterYearAndCopies) {
  Rodape r;
  r.e.ctx.hoje = EncodeDate(2005, 1, 9);
  r.e.ctx.vias = 0;
  r.Roda(RodapeGuiaTransitoMarcaCravino());
  EXPECT_EQ(Em(r.Pagina(), 36, 134), "05");
  EXPECT_EQ(Em(r.Pagina(), 36, 92), "09");
  EXPECT_EQ(Em(r.Pagina(), 33, 71), "00");
  r.Roda(RodapeGuiaTransitoIsmenta());
  EXPECT_EQ(Em(r.Pagina(), 29, 75), "00");
}

// The Cravino certificate's footer: its date from the typed issue date,
// else the row's; with the company's data the city and name on line 26.
TEST(RodapesContexto, CravinoCertificateDateAndCompanyData) {
  Rodape r;
  r.e.s.parametros["IMPRIME_DADOS_CERTIFICADO"] = 1;
  r.Roda(RodapeCertificadoSanitarioCravino());
  const TPagina& p = r.Pagina();
  EXPECT_EQ(Em(p, 26, 37), "CIDADE A - SP");
  EXPECT_EQ(Em(p, 26, 103), "MARBESK ALIMENTOS");
  EXPECT_EQ(Em(p, 28, 103), "MARBESK ALIMENTOS");
  EXPECT_EQ(Em(p, 28, 47), "S.I.F. 1234");
  EXPECT_EQ(Em(p, 29, 39), "Rodoviário - RODOVIARIO");
  EXPECT_EQ(Em(p, 34, 94), "05");
  EXPECT_EQ(Em(p, 34, 106), "Março");
  EXPECT_EQ(Em(p, 34, 135), "2024");
  EXPECT_EQ(Em(p, 34, 55), "<none>");  // no city on the date line

  Rodape digitada;
  digitada.e.ctx.dataDigitada = EncodeDate(2025, 7, 1);
  digitada.Roda(RodapeCertificadoSanitarioCravino());
  EXPECT_EQ(Em(digitada.Pagina(), 34, 106), "Julho");
}

// Footers name the consignee typed as it stands, else "DIVERSOS", else the
// previous consignee; the destination alike with the row's.
TEST(RodapesContexto, ConsigneeAndDestination) {
  Rodape diversos;
  diversos.e.ctx.diversos = true;
  diversos.Roda(RodapeGuiaTransitoVarzel());
  EXPECT_EQ(Em(diversos.Pagina(), 30, 104), "DIVERSOS");
  EXPECT_EQ(Em(diversos.Pagina(), 32, 104), "DIVERSOS");

  Rodape digitado;
  digitado.e.ctx.diversos = true;
  digitado.e.ctx.edits["edit_consignatario"] = "  ";
  digitado.e.ctx.edits["edit_notas"] = "   ";
  digitado.Roda(RodapeGuiaTransitoCravino());
  EXPECT_EQ(Em(digitado.Pagina(), 27, 98), "  ");
  EXPECT_EQ(Em(digitado.Pagina(), 23, 25), "   ");
  EXPECT_EQ(Em(digitado.Pagina(), 29, 92), "DIVERSOS");
}

// The guides' footer: the short one when the company prints its data and
// adds no freight, on every form; the full one otherwise.
TEST(GuiasIsmentaCravino, FooterChosenByTheCompanysParameters) {
  struct Caso {
    double imprime, frete;
    bool curto;
  } casos[] = {{1, 0, true}, {1, 5, false}, {0, 0, false}, {2, 0, false}};
  for (const Caso& c : casos) {
    for (auto layout : {LayoutGuiaTransitoIsmenta, LayoutGuiaTransitoCravino}) {
      ExecucaoCompacta e(13);
      e.s.parametros = {{"IMPRIME_DADOS_CERTIFICADO", c.imprime}, {"SOMA_FRETE_NOTA", c.frete}};
      e.Roda(layout());
      ASSERT_EQ(e.ctx.rd1.Paginas().size(), 2u);
      for (const TPagina& p : e.ctx.rd1.Paginas()) {
        EXPECT_EQ(Em(p, 26, 31) == "CRAVINO", c.curto) << c.imprime << "/" << c.frete;
      }
    }
  }
}

// Under the method each form's footer shows that form's rows; the host's
// totals hold the last form's afterwards. A last form of observation lines
// repeats the form before it.
TEST(GuiasIsmentaCravino, MethodTotalsPerFormAndLeftInTheContext) {
  ExecucaoCompacta e(13);
  e.s.metodo = Variant("METODO_C");
  e.Roda(LayoutGuiaTransitoIsmenta());
  const std::vector<TPagina>& p = e.ctx.rd1.Paginas();
  ASSERT_EQ(p.size(), 2u);
  EXPECT_EQ(Em(p[0], 23, 71), "     14.814,000");
  EXPECT_EQ(Em(p[0], 23, 92), "    24,00");
  EXPECT_EQ(Em(p[1], 23, 71), "      1.234,500");
  EXPECT_DOUBLE_EQ(e.s.pesoTotal, 1234.5);
  EXPECT_DOUBLE_EQ(e.s.quantidadeTotal, 2);
  EXPECT_EQ(e.s.deslocamento, 0);
}

TEST(GuiasIsmentaCravino, CravinoFirstConsigneeTypedAsItStands) {
  struct Caso {
    const char* digitado;
    const char* primeiro;
  } casos[] = {{"  CLIENTE C  ", "  CLIENTE C  "}, {"   ", "MERCADO X"}, {"", "MERCADO X"}};
  for (const Caso& c : casos) {
    ExecucaoCompacta e(2);
    e.ctx.edits["edit_consignatario"] = c.digitado;
    e.Roda(LayoutGuiaTransitoCravino());
    EXPECT_EQ(e.s.ultimoConsignatario, c.primeiro);
    ExecucaoCompacta i(2);
    i.ctx.edits["edit_consignatario"] = c.digitado;
    i.Roda(LayoutGuiaTransitoIsmenta());
    EXPECT_EQ(i.s.ultimoConsignatario, "MERCADO X");
  }
}

// An empty report: no marking, no VerificaDiversos, the observation from
// the first item line without a closing line, one footer.
TEST(GuiasIsmentaCravino, EmptyReportPrintsTheMemoAndOneFooter) {
  ExecucaoCompacta e(0);
  e.ctx.memo = "MANTER REFRIGERADO";
  e.Roda(LayoutGuiaTransitoCravino());
  EXPECT_TRUE(e.s.marcacoes.empty());
  EXPECT_EQ(e.ctx.chamadasDiversos, 0);
  ASSERT_EQ(e.ctx.rd1.Paginas().size(), 1u);
  const TPagina& p = e.ctx.rd1.Paginas()[0];
  EXPECT_EQ(p.celulas.at(0).linha, 13);
  EXPECT_EQ(p.celulas.at(0).texto, "OBS : ");
  EXPECT_EQ(Em(p, 23, 25), "");
}

// The memo's slices: one whenever the trimmed text reaches into it, so a
// single character and a 253rd one are printed too.
TEST(CertificadoCravino, MemoSlicesReachEveryCharacter) {
  struct Caso {
    int tamanho;
    std::vector<int> fatias;  // lengths of the printed lines
  } casos[] = {{0, {}}, {1, {1}}, {126, {126}}, {127, {126, 1}}, {252, {126, 126}},
               {253, {126, 126, 1}}, {300, {126, 126, 48}}, {400, {126, 126, 126}}};
  for (const Caso& c : casos) {
    ExecucaoCompacta e(2);
    e.ctx.memo = std::string(static_cast<size_t>(c.tamanho), 'M');
    e.Roda(LayoutCertificadoSanitarioCravino());
    std::vector<int> fatias;
    for (const TCelula& cel : e.ctx.rd1.Paginas()[0].celulas) {
      if (cel.coluna == 15 && cel.linha > 14 && cel.linha < 22) fatias.push_back(static_cast<int>(cel.texto.size()));
    }
    EXPECT_EQ(Em(e.ctx.rd1.Paginas()[0], 14, 15), std::string(89, '*'));
    EXPECT_EQ(fatias, c.fatias) << c.tamanho;
  }
}

// The certificate marks its lots under its own tag, with the radio group's
// kind; the shift is read once, before any item.
TEST(CertificadoCravino, MarkingTagAndShift) {
  ExecucaoCompacta e(1);
  e.s.tipoItem = 0;
  e.Roda(LayoutCertificadoSanitarioCravino());
  ASSERT_EQ(e.s.marcacoes.size(), 1u);
  EXPECT_EQ(e.s.marcacoes[0].sql.at(1), "FOR REG IN (SELECT /*PRG# 6111*/ LE.ID_LOTE_ENTRADA");
  EXPECT_EQ(e.s.marcacoes[0].tipo, TTipoDocumentoSanitario::Guia);

  ExecucaoCompacta m(12);
  m.s.metodo = Variant("METODO_C");
  m.ctx.rd1.SetTamanhoQteColunas(160);
  m.Roda(LayoutCertificadoSanitarioCravino());
  const std::vector<TPagina>& p = m.ctx.rd1.Paginas();
  ASSERT_EQ(p.size(), 2u);
  EXPECT_EQ(Em(p[0], 21, 130), "CONTINUA...");
  EXPECT_EQ(Em(p[1], 13, 130), "FINALIZADO   ");
  EXPECT_EQ(Em(p[1], 14, 5), std::string(89, '*'));
  EXPECT_DOUBLE_EQ(m.s.pesoTotal, 2 * 1234.5);  // the last form's, which its footer printed
}

// The memo joined with the first row's observation for the call and given
// back without its line breaks, also when the call fails.
TEST(GuiaVarzel, MemoJoinedForTheCallAndGivenBackJoined) {
  ExecucaoCompacta dois(3);
  dois.ctx.memo = "A\r\nB";
  dois.ctx.rd1.SetTamanhoQteColunas(160);
  dois.Roda(LayoutGuiaTransitoVarzel());
  const TPagina& p = dois.ctx.rd1.Paginas()[0];
  EXPECT_EQ(Em(p, 18, 6), std::string(73, '*'));
  EXPECT_EQ(p.celulas.at(13).texto, "OBS : ");
  EXPECT_EQ(p.celulas.at(13).linha, 19);
  EXPECT_EQ(Em(p, 20, 6), "      B");
  EXPECT_EQ(dois.ctx.memo, "A B");

  ExecucaoCompacta obs(3);
  obs.ctx.memo = " A ";
  std::vector<teste::Linha> linhas = teste::LinhasCompactas(3);
  linhas[0]["OBSERVACAO_CERTIFICADO"] = Variant("B");
  obs.ctx.rel = teste::RelatorioMemoria(linhas);
  obs.Roda(LayoutGuiaTransitoVarzel());
  EXPECT_EQ(obs.ctx.rd1.Paginas()[0].celulas.at(14).texto, "      A B");
  EXPECT_EQ(obs.ctx.memo, "A");

  ExecucaoCompacta falha(3);
  falha.ctx.memo = "A\r\nB";
  falha.ctx.rel = teste::RelatorioMemoria(linhas);
  falha.s.falhaConsignatarioAnterior = true;
  EXPECT_THROW(falha.Roda(LayoutGuiaTransitoVarzel()), Exception);
  EXPECT_EQ(falha.ctx.memo, "A B");
}

// The typed consignee is stored trimmed and printed as typed; the offset
// moves the footer, not the items.
TEST(GuiaVarzel, TypedConsigneeAndColumnOffset) {
  ExecucaoCompacta e(2);
  e.ctx.rd1.SetTamanhoQteColunas(160);
  e.ctx.edits["edit_consignatario"] = "  CLIENTE V";
  e.s.deslocamento = -5;
  e.Roda(LayoutGuiaTransitoVarzel());
  const TPagina& p = e.ctx.rd1.Paginas()[0];
  EXPECT_EQ(e.s.ultimoConsignatario, "CLIENTE V");
  EXPECT_EQ(Em(p, 30, 99), "  CLIENTE V");
  EXPECT_EQ(Em(p, 27, 21), "NF 1002");
  EXPECT_EQ(Em(p, 40, 138), "24");
  EXPECT_EQ(Em(p, 15, 7), "PRODUTO 01");
}

// Only a typed consignee is trimmed; the query's is stored as the rows
// carry it, trailing blanks and all.
TEST(GuiaVarzel, QuerysConsigneeStoredAsItStands) {
  for (const char* digitado : {"", "   "}) {
    ExecucaoCompacta e(2);
    std::vector<Linha> linhas = LinhasCompactas(2);
    for (Linha& l : linhas) l["CONSIGNATARIO"] = Variant("MERCADO X   ");
    e.ctx.rel = teste::RelatorioMemoria(linhas);
    e.ctx.edits["edit_consignatario"] = digitado;
    e.Roda(LayoutGuiaTransitoVarzel());
    EXPECT_EQ(e.s.ultimoConsignatario, "MERCADO X   ") << '"' << digitado << '"';
  }
}

// A form the rows fill is closed while the report already stands on the
// next form's first row: its footer names the invoice and seal of the rows
// it holds, not those of the next invoice. Nested footers and the print
// context's alike.
TEST(RodapesCompactos, FooterAtAFormBreakNamesTheRowsOfItsForm) {
  struct Caso {
    const char* nome;
    const TLayoutCompacto& (*layout)();
    int porFolha;  // item lines of a form
  } casos[] = {{"teslar", LayoutCertificadoSanitarioTeslar, 10},
               {"halvorn", LayoutGuiaTransitoHalvorn, 9},  // the inedible form
               {"ismenta", LayoutGuiaTransitoIsmenta, 12},
               {"varzel", LayoutGuiaTransitoVarzel, 12}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    std::vector<Linha> linhas = LinhasCompactas(c.porFolha + 2);
    for (size_t i = 0; i < linhas.size(); ++i) {
      const bool primeira = static_cast<int>(i) < c.porFolha;
      linhas[i]["NOTAS"] = Variant(primeira ? "NF 501" : "NF 502");
      linhas[i]["NUMERO_LACRE"] = Variant(primeira ? "LACRE-A" : "LACRE-B");
    }
    ExecucaoCompacta e(0);
    e.ctx.rel = teste::RelatorioMemoria(linhas);
    e.ctx.rd1.SetTamanhoQteColunas(160);
    e.Roda(c.layout());
    const std::vector<TPagina>& p = e.ctx.rd1.Paginas();
    ASSERT_EQ(p.size(), 2u);
    auto tem = [](const TPagina& pg, const std::string& texto) {
      for (const TCelula& cel : pg.celulas) {
        if (cel.texto.find(texto) != std::string::npos) return true;
      }
      return false;
    };
    EXPECT_TRUE(tem(p[0], "NF 501"));
    EXPECT_TRUE(tem(p[0], "LACRE-A"));
    EXPECT_FALSE(tem(p[0], "NF 502"));
    EXPECT_FALSE(tem(p[0], "LACRE-B"));
    EXPECT_TRUE(tem(p[1], "NF 502"));
    EXPECT_TRUE(tem(p[1], "LACRE-B"));
  }
}

// A run past line 26 goes on on a new form; the running totals count every
// row of the guide.
TEST(GuiaVarzel, LongRunContinuesOnANewFormWithRunningTotals) {
  ExecucaoCompacta e(25);
  e.Roda(LayoutGuiaTransitoVarzel());
  const std::vector<TPagina>& p = e.ctx.rd1.Paginas();
  ASSERT_EQ(p.size(), 3u);
  for (const TPagina& pg : p) {
    for (const TCelula& c : pg.celulas) {
      if (c.linha > 26) {
        EXPECT_NE(c.texto.rfind("PRODUTO", 0), 0u) << c.linha;
      }
    }
    EXPECT_EQ(Em(pg, 30, 104), "CLIENTE ANTERIOR");
  }
  EXPECT_EQ(Em(p[2], 15, 7), "PRODUTO 25");
  EXPECT_DOUBLE_EQ(e.s.somaPeso, 25 * 1234.5);
}

}  // namespace
}  // namespace orvex
