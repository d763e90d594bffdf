// Every print export of the library's table through the built plug-in, as
// the host calls it: resolved by name, given the address of the host's form
// variable, printing a loading of the sample plant inside the host's
// transaction. Each must report done and print a cell that only its own
// layout prints, and that no other export prints, so an export wired to
// another layout, or to nothing, fails here.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "exports/export_table.h"
#include "host/demo_print.h"
#include "host/host_session.h"
#include "platform/base/datetime.h"
#include "platform/base/format.h"
#include "platform/db/database.h"
#include "platform/db/datasource.h"
#include "platform/db/query.h"
#include "platform/ui/controls.h"
#include "platform/ui/dbcontrols.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/dialogs.h"
#include "tests/printing/carregamento_amostra.h"

namespace orvex {
namespace {

// The names in the table, and whether the export takes the manual-entry form.
struct Exportacao {
  std::string nome;
  bool avulsa;
};
#define ORVEX_TESTE_EXPORTACAO(nome, ordinal, procedimento, classe) \
  Exportacao{#nome, std::string(#classe) == "orvex::TF_CertificadoInspecaoAvulsa"},
const std::vector<Exportacao> kExportacoes = {ORVEX_PRINT_EXPORTS(ORVEX_TESTE_EXPORTACAO)};
#undef ORVEX_TESTE_EXPORTACAO

class TodasAsExportacoes : public ::testing::Test {
protected:
  void SetUp() override {
    static int argc = 1;
    static char nome[] = "test_printing_all_exports";
    static char* argv[] = {nome, nullptr};
    static QApplication app(argc, argv);
    pasta_ = std::filesystem::temp_directory_path() /
             ("orvex_todas_exportacoes_" + std::to_string(::getpid()));
    std::filesystem::remove_all(pasta_);
    banco_ = host::OpenHostDatabase(pasta_ / "erp.db", true);
    biblioteca_ = std::make_unique<host::LoadedLibrary>(host::DefaultLibraryPath());
    biblioteca_->DBSync(host::ConnectionHandle(*banco_));
    for (const char* sql : teste::kCarregamentoDaAmostra) banco_->ExecuteDirect(sql);
    host::StageLoading(*banco_, {9001, 9002});
  }
  void TearDown() override {
    biblioteca_->LibExit();
    biblioteca_.reset();
    banco_.reset();
    std::filesystem::remove_all(pasta_);
  }

  // The host's certificate form for one export: its SIF list and the
  // current order's observation, both orders picked in its order grid;
  // called as the host calls it, in a transaction committed when the export
  // is done.
  orvex_status ImprimeCertificado(const std::string& nome, int tipo, std::vector<TPagina>& paginas) {
    host::CertificateForm form(banco_);
    TF_CertificadoInspecao& f = form.Form();
    form.SetDocumentKind(tipo);
    db::DataSource fonte(f.Q_Pedidos);
    ui::TComponent dono(nullptr);  // the grid and the memo, gone before the source
    db::Query sif("Data_Base");
    sif.SQL().Add("SELECT DISTINCT CODIGO_SIF SIF FROM ORVEX_PCP.LOTE_ENTRADA ORDER BY 1");
    f.Q_SIF = &sif;
    auto* dbMemo = new ui::TDBMemo(&dono);
    dbMemo->SetText("MANTER REFRIGERADO");
    f.DBMemo1 = dbMemo;
    auto* grade = new ui::TDBGrid(&dono);
    grade->MultiSelect = true;
    grade->SetDataSource(&fonte);
    f.DBGrid2 = grade;

    // The host opens its queries before the first print; the clerk's rows
    // are picked on the open order grid, after it.
    form.Prepare(++numero_);
    for (f.Q_Pedidos->First(); !f.Q_Pedidos->Eof(); f.Q_Pedidos->Next()) {
      grade->SelectRow(f.Q_Pedidos->GetBookmark(), true);
    }
    f.Q_Pedidos->First();
    const orvex_status status =
        EmTransacao(biblioteca_->Function<orvex_print_export>(nome), form.FormVariable());
    paginas = form.Pages();
    f.DBGrid2 = nullptr;
    f.DBMemo1 = nullptr;
    f.Q_SIF = nullptr;
    return status;
  }

  orvex_status ImprimeAvulso(const std::string& nome, std::vector<TPagina>& paginas) {
    banco_->ExecuteDirect("DELETE FROM ORVEX_VEN.TEMP_CERTIFICADO_AVULSA");
    for (int i = 1; i <= 2; ++i) {
      banco_->ExecuteDirect("INSERT INTO ORVEX_VEN.TEMP_CERTIFICADO_AVULSA (SEQUENCIAL, SEQUENCIAL_PRODUTO, PESO, "
                            "VOLUME, NATUREZA) VALUES (" + std::to_string(i) + ", " + std::to_string(i) +
                            ", 10.5, 2, 'CAIXA')");
    }
    ++numero_;  // prints no number: its marking count stays 0
    host::ManualEntryForm form(banco_);
    form.Form().Edit2->SetText("MERCADO CENTRAL LTDA");
    form.Form().Memo1->SetText("CARGA AVULSA");
    const orvex_status status = form.Print(*biblioteca_, nome);
    paginas = form.Pages();
    return status;
  }

  orvex_status EmTransacao(orvex_print_export imprime, void* variavel) {
    db::Database transacao("Transacao_Host");
    transacao.AdoptConnection(banco_);
    transacao.StartTransaction();
    const orvex_status status = imprime(variavel);
    if (status == ORVEX_DONE) {
      transacao.Commit();
    } else {
      transacao.Rollback();
    }
    transacao.ReleaseConnection();
    return status;
  }

  std::filesystem::path pasta_;
  std::shared_ptr<db::embedded::EmbeddedConnection> banco_;
  std::unique_ptr<host::LoadedLibrary> biblioteca_;
  int numero_ = 700;
};

// The loading as the demo stages it, and two changes of it under which the
// per-order layouts of Pravena and of its Varzel plant, which print in the
// same cells on an edible loading, part: one product inedible, and the
// company's parameter that prints the certificate data.
enum class Variante { Carga, NaoComestivel, ImprimeDados };

struct MudancaCarga {
  Variante variante;
  const char* aplica;
  const char* desfaz;
};
const MudancaCarga kMudancas[] = {
    {Variante::Carga, nullptr, nullptr},
    {Variante::NaoComestivel, "UPDATE ORVEX_VEN.PRODUTO SET COMESTIVEL = 0 WHERE SEQUENCIAL_PRODUTO = 3",
     "UPDATE ORVEX_VEN.PRODUTO SET COMESTIVEL = 1 WHERE SEQUENCIAL_PRODUTO = 3"},
    {Variante::ImprimeDados,
     "UPDATE ORVEX_VEN.PARAMETROS SET IMPRIME_DADOS_CERTIFICADO = 1 WHERE CODIGO_EMPRESA = 1",
     "UPDATE ORVEX_VEN.PARAMETROS SET IMPRIME_DADOS_CERTIFICADO = 0 WHERE CODIGO_EMPRESA = 1"},
};

// A cell of the export's own form, from its layout's tables, printed on the
// loading of `variante`; `marcados`, when not -1, the lots its document
// number must reach as well.
struct Assinatura {
  const char* exportacao;
  int linha, coluna;
  std::string texto;
  Variante variante = Variante::Carga;
  int marcados = -1;
};

const std::string kPrimeiroProduto = "CARNE BOVINA CONGELADA DIANTEIRO";

std::vector<Assinatura> Assinaturas() {
  const std::string ano = FormatDateTime("YYYY", Date());
  return {
      // Full-page per-order documents.
      {"ex_impressao_certificado_sanitario_pravena", 19, 8, kPrimeiroProduto, Variante::NaoComestivel},
      {"ex_impressao_guia_transito_pravena", 38, 107, "Frigorífico Modelo Ltda"},
      {"ex_impressao_certificado_sanitario_pravena_olmeda", 33, 106, "Frigorífico Modelo Ltda"},
      {"ex_impressao_guia_transito_pravena_olmeda", 33, 107, "Frigorífico Modelo Ltda"},
      // Every product in the edible cells, each row's lots marked.
      {"ex_ImpressaoCertificadoSanitarioPravenaVarzel", 16, 8, kPrimeiroProduto, Variante::NaoComestivel, 6},
      {"ex_ImpressaoGuiaTransitoPravenaVarzel", 50, 148, ano, Variante::ImprimeDados},
      {"ex_impressao_certificado_sanitario_pravena_cabrite", 40, 110, "Frigorífico Modelo Ltda"},
      {"ex_impressao_certificado_sanitario_sorelha", 18, 12, kPrimeiroProduto},
      {"ex_impressao_certificado_sanitario_belmira", 40, 106, "FRIGORIFICO BELMIRA LTDA"},
      {"ex_impressao_guia_transito_mirtova", 17, 1, kPrimeiroProduto},
      // Classic layouts on the host's report query.
      {"ex_impressao_certificado_sanitario_corumel", 29, 29, "RODOVIARIO"},
      {"ex_impressao_guia_transito_lusvera", 44, 23, "LUSVERA"},
      {"ex_impressao_certificado_sanitario_ostival", 28, 28, "Frigorífico Modelo - S.I.F.: 1234"},
      {"ex_impressao_certificado_sanitario_ostival_drava", 23, 4, "Temp.: -18 GRAUS"},
      {"ex_impressao_certificado_sanitario_marbesk", 28, 23, "MARBESK"},
      {"ex_impressao_guia_transito_ostival", 25, 110, "Temp.: -18 GRAUS"},
      {"ex_impressao_guia_transito_ostival_drava", 30, 108, "Temp.: -18 GRAUS"},
      {"ex_impressao_guia_transito_trevalo", 28, 25, "TREVALO - S.I.F.: 5046"},
      // Classic layouts with a query of their own: the invoice range, the
      // per-invoice forms' volume totals (33501: 120 + 80 + 40), the
      // observation below the items.
      {"ex_impressao_guia_transito_corumel", 27, 18, "33501 a 33502"},
      {"ex_impressao_guia_transito_corumelnorte", 18, 4, "OBS:"},
      {"ex_impressao_certificado_sanitario_corumelnorte", 24, 96, "    240,00"},
      {"ex_impressao_guia_transito_valdrindrin", 16, 5, "OBS:"},
      {"ex_impressao_certificado_sanitario_valdrin", 24, 97, "    240,00"},
      // Manual entry.
      {"ex_impressao_certificado_sanitario_avulso_valdrin", 29, 29, "PLACA: "},
      {"ex_impressao_guia_transito_avulso_valdrin", 39, 72, "RONDONOPOLIS - MT"},
      // Compact layouts: each one's item area, temperature or own word.
      {"ex_impressao_certificado_sanitario_teslar", 25, 109, "-18 GRAUS"},
      {"ex_ImpressaoGuiaTransitoTeslar", 15, 5, kPrimeiroProduto},
      {"ex_impressao_certificado_sanitario_halvorn", 14, 5, kPrimeiroProduto},
      {"ex_impressao_certificado_sanitario_kwz_alimentos", 12, 7, kPrimeiroProduto},
      {"ex_impressao_certificado_sanitario_ventaro", 15, 113, "      120,00"},
      {"ex_impressao_guia_transito_ventaro", 15, 113, "   120,00"},
      {"ex_impressao_guia_transito_halvorn", 15, 8, kPrimeiroProduto},
      {"ex_impressao_guia_transito_kwz_alimentos", 12, 13, kPrimeiroProduto},
      {"ex_impressao_guia_transito_ismenta_feldora", 11, 2, kPrimeiroProduto},
      {"ex_ImpressaoGuiaTransitoIsmenta", 11, 10, kPrimeiroProduto},
      {"ex_impressao_guia_transito_cravino", 13, 10, kPrimeiroProduto},
      {"ex_impressao_certificado_sanitario_cravino", 26, 27, "CRAVINO"},
      {"ex_impressao_guia_transito_varzel", 22, 6, "OBS : "},
  };
}

struct Resultado {
  orvex_status status = ORVEX_FAILED;
  std::vector<TPagina> paginas;
  int marcados = 0;
};

bool Imprimiu(const Resultado& r, const Assinatura& a) {
  if (a.marcados >= 0 && r.marcados != a.marcados) return false;
  for (const TPagina& p : r.paginas) {
    for (const TCelula& c : p.celulas) {
      if (c.linha == a.linha && c.coluna == a.coluna && c.texto == a.texto) return true;
    }
  }
  return false;
}

TEST_F(TodasAsExportacoes, EachPrintsACellOnlyItsOwnLayoutPrints) {
  const std::vector<Assinatura> assinaturas = Assinaturas();
  // One cell for every export of the table, and none for another name.
  ASSERT_EQ(kExportacoes.size(), 38u);
  std::set<std::string> nomes;
  for (const Exportacao& e : kExportacoes) nomes.insert(e.nome);
  std::set<std::string> assinadas;
  for (const Assinatura& a : assinaturas) {
    EXPECT_TRUE(nomes.count(a.exportacao)) << a.exportacao;
    EXPECT_TRUE(assinadas.insert(a.exportacao).second) << a.exportacao;
  }
  EXPECT_EQ(assinadas, nomes);

  std::map<Variante, std::map<std::string, Resultado>> resultados;
  for (const MudancaCarga& m : kMudancas) {
    if (m.aplica) banco_->ExecuteDirect(m.aplica);
    for (const Exportacao& e : kExportacoes) {
      SCOPED_TRACE(e.nome);
      ASSERT_NE(biblioteca_->Symbol(e.nome), nullptr);
      Resultado& r = resultados[m.variante][e.nome];
      const int tipo = e.nome.find("uia") != std::string::npos ? 0 : 1;  // a guide as a guide
      r.status = e.avulsa ? ImprimeAvulso(e.nome, r.paginas) : ImprimeCertificado(e.nome, tipo, r.paginas);
      r.marcados = host::CountRows(
          *banco_, "SELECT COUNT(*) FROM ORVEX_PCP.LOTE_ENTRADA WHERE NUMERO_DOCUMENTO = " + std::to_string(numero_));
    }
    if (m.desfaz) banco_->ExecuteDirect(m.desfaz);
  }

  for (const Assinatura& a : assinaturas) {
    SCOPED_TRACE(a.exportacao);
    const std::map<std::string, Resultado>& naCarga = resultados[a.variante];
    const Resultado& proprio = naCarga.at(a.exportacao);
    EXPECT_EQ(proprio.status, ORVEX_DONE);
    EXPECT_TRUE(Imprimiu(proprio, a)) << a.linha << "/" << a.coluna << " \"" << a.texto << "\"";
    for (const auto& [outra, r] : naCarga) {
      if (outra != a.exportacao) {
        EXPECT_FALSE(Imprimiu(r, a)) << outra << " prints it too";
      }
    }
  }
  // The host's report query gives each item its production and validity
  // dates, which the Ventaro certificate prints below the item.
  int validades = 0;
  for (const TPagina& p : resultados[Variante::Carga].at("ex_impressao_certificado_sanitario_ventaro").paginas)
    for (const TCelula& c : p.celulas)
      if (c.coluna == 7 && c.texto.rfind("PROD. ", 0) == 0 && c.texto.find(" VAL. ") != std::string::npos)
        ++validades;
  EXPECT_GT(validades, 0);
}

}  // namespace
}  // namespace orvex
