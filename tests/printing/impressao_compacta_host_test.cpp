// The compact layouts through the built library, on the host's certificate
// form over the embedded ERP database: the edible check and the lot marking
// in the host's transaction, the exports by name.
#include <gtest/gtest.h>

#include "platform/base/exception.h"
#include "platform/db/query.h"
#include "platform/ui/controls.h"
#include "platform/ui/dbcontrols.h"
#include "tests/printing/host_fixture.h"

namespace orvex {
namespace {

using teste::Em;

class CompactoNoHost : public teste::ImpressaoNoHost {
protected:
  void SetUp() override {
    ImpressaoNoHost::SetUp();
    sif_ = std::make_unique<db::Query>("Data_Base");
    sif_->SQL().Add("SELECT DISTINCT CODIGO_SIF SIF FROM ORVEX_PCP.LOTE_ENTRADA ORDER BY 1");
    form_->Form().Q_SIF = sif_.get();
    dbMemo_ = std::make_unique<ui::TDBMemo>(nullptr);
    dbMemo_->SetText("MANTER REFRIGERADO");
    form_->Form().DBMemo1 = dbMemo_.get();
  }
  void TearDown() override {
    form_.reset();
    sif_.reset();
    dbMemo_.reset();
    ImpressaoNoHost::TearDown();
  }

  // "ID:TIPO:NUMERO" of every lot, in id order.
  std::vector<std::string> Lotes() {
    std::vector<std::string> v;
    db::BindList none;
    auto st = database_->Prepare(
        "SELECT ID_LOTE_ENTRADA, NVL(TIPO_DOCUMENTO, '-'), NVL(NUMERO_DOCUMENTO, 0) "
        "FROM ORVEX_PCP.LOTE_ENTRADA ORDER BY ID_LOTE_ENTRADA");
    st->Execute(none);
    std::vector<db::Value> row;
    while (st->Fetch(row)) {
      v.push_back(std::to_string(row[0].AsInteger()) + ":" + row[1].AsString() + ":" +
                  std::to_string(row[2].AsInteger()));
    }
    return v;
  }

  std::unique_ptr<db::Query> sif_;
  std::unique_ptr<ui::TDBMemo> dbMemo_;
};

TEST_F(CompactoNoHost, TeslarCertificateMarksEveryLotUnderTheCompanysSif) {
  host::StageLoading(*database_, {9001, 9002});
  form_->SetDocumentKind(1);
  form_->Print(*library_, "ex_impressao_certificado_sanitario_teslar", 812);
  EXPECT_EQ(Lotes(), (std::vector<std::string>{"301:C:812", "302:C:812", "303:C:812", "304:C:812",
                                                "305:C:812", "306:C:812", "399:-:0"}));
  ASSERT_EQ(form_->Pages().size(), 1u);
  const TPagina& p = form_->Pages()[0];
  EXPECT_EQ(Em(p, 15, 4), "CARNE BOVINA CONGELADA DIANTEIRO");  // every product edible
  EXPECT_EQ(Em(p, 25, 22), "33502");
  // Memo1 and DBMemo1 joined, "OBS: " before them, padded to 132.
  const std::string obs = "OBS: PRODUTOS INSPECIONADOS E APROVADOS PARA O CONSUMO HUMANO.MANTER REFRIGERADO";
  EXPECT_EQ(Em(p, 21, 4), obs + std::string(132 - obs.size(), '*'));
}

// Staged orders without an invoice: the message, nothing printed, nothing
// marked, though the report query has rows of the other order.
TEST_F(CompactoNoHost, OrdersWithoutInvoicedProductsAbort) {
  database_->ExecuteDirect("INSERT INTO ORVEX_VEN.PEDIDO (SEQUENCIAL_PEDIDO, NUMERO_PEDIDO, CODIGO_EMPRESA, SITUACAO, FECHADO) VALUES (9100, 1600, 1, 'A', 1)");
  host::StageLoading(*database_, {9100});
  EXPECT_EQ(form_->Print(*library_, "ex_impressao_certificado_sanitario_halvorn", 5), ORVEX_ABORTED);
  EXPECT_TRUE(form_->Pages().empty() || form_->Pages()[0].celulas.empty());
  for (const std::string& l : Lotes()) EXPECT_NE(l.find(":-:0"), std::string::npos) << l;
}

// A failure after the marking reaches the host, whose rollback undoes it.
TEST_F(CompactoNoHost, HostsRollbackUndoesTheMarking) {
  host::StageLoading(*database_, {9001});
  form_->Form().Q_SIF = nullptr;  // the guide's footer reopens it
  EXPECT_EQ(form_->Print(*library_, "ex_ImpressaoGuiaTransitoTeslar", 9), ORVEX_FAILED);
  for (const std::string& l : Lotes()) EXPECT_NE(l.find(":-:0"), std::string::npos) << l;
}

TEST_F(CompactoNoHost, EveryCompactExportResolvesAndPrints) {
  host::StageLoading(*database_, {9001});
  for (const char* nome :
       {"ex_impressao_certificado_sanitario_teslar", "ex_ImpressaoGuiaTransitoTeslar",
        "ex_impressao_certificado_sanitario_halvorn", "ex_impressao_certificado_sanitario_kwz_alimentos",
        "ex_impressao_guia_transito_halvorn", "ex_impressao_guia_transito_kwz_alimentos",
        "ex_impressao_guia_transito_ismenta_feldora", "ex_ImpressaoGuiaTransitoIsmenta",
        "ex_impressao_guia_transito_cravino", "ex_impressao_certificado_sanitario_cravino",
        "ex_impressao_guia_transito_varzel"}) {
    form_->Print(*library_, nome, 1);
    ASSERT_FALSE(form_->Pages().empty()) << nome;
    EXPECT_FALSE(form_->Pages().back().celulas.empty()) << nome;
  }
  // Ventaro reads the production line, which the demo's report has not.
  for (const char* nome :
       {"ex_impressao_certificado_sanitario_ventaro", "ex_impressao_guia_transito_ventaro"}) {
    EXPECT_NE(library_->Function<orvex_print_export>(nome), nullptr) << nome;
  }
}

// The Cravino certificate marks the staged orders' lots once, under the
// company's SIF and its own tag, in the host's transaction; its footer
// lists Q_SIF reopened on the database and gives DeslocamentoColuna back.
TEST_F(CompactoNoHost, CravinoCertificateMarksOnceAndListsTheDatabasesSifs) {
  host::StageLoading(*database_, {9001, 9002});
  form_->Form().DeslocamentoColuna = -3;
  ASSERT_EQ(form_->Print(*library_, "ex_impressao_certificado_sanitario_cravino", 27), ORVEX_DONE);
  EXPECT_EQ(Lotes(), (std::vector<std::string>{"301:C:27", "302:C:27", "303:C:27", "304:C:27",
                                                "305:C:27", "306:C:27", "399:-:0"}));
  ASSERT_EQ(form_->Pages().size(), 1u);
  const TPagina& p = form_->Pages()[0];
  // The demo's plant bills by METODO_C: items 10 columns left, the list on
  // line 27 after its label.
  EXPECT_EQ(Em(p, 12, 10), "CARNE BOVINA CONGELADA DIANTEIRO");
  EXPECT_EQ(Em(p, 27, 49), "S.I.F.");
  EXPECT_EQ(Em(p, 27, 55), " 1234");
  EXPECT_EQ(Em(p, 27, 60), " 999");
  EXPECT_EQ(form_->Form().DeslocamentoColuna, -3);
}

// A loading whose orders have no invoice: the certificate prints its form
// and marks nothing.
TEST_F(CompactoNoHost, CravinoCertificateOfAnEmptyReportMarksNothing) {
  database_->ExecuteDirect("INSERT INTO ORVEX_VEN.PEDIDO (SEQUENCIAL_PEDIDO, NUMERO_PEDIDO, CODIGO_EMPRESA, SITUACAO, FECHADO) VALUES (9100, 1600, 1, 'A', 1)");
  host::StageLoading(*database_, {9100});
  EXPECT_EQ(form_->Print(*library_, "ex_impressao_certificado_sanitario_cravino", 28), ORVEX_DONE);
  for (const std::string& l : Lotes()) EXPECT_NE(l.find(":-:0"), std::string::npos) << l;
  ASSERT_EQ(form_->Pages().size(), 1u);
  EXPECT_FALSE(form_->Pages()[0].celulas.empty());
}

// The Varzel guide gives the memo back as one paragraph, also when the
// print fails after marking the lots, which the host's rollback undoes.
TEST_F(CompactoNoHost, VarzelGivesTheMemoBackJoined) {
  host::StageLoading(*database_, {9001});
  database_->ExecuteDirect(
      "UPDATE ORVEX_VEN.PEDIDO SET OBSERVACAO_CERTIFICADO = 'MANTER REFRIGERADO' WHERE SEQUENCIAL_PEDIDO = 9001");
  ui::TMemo& memo = *form_->Form().Memo1;
  memo.SetText("PRIMEIRA\r\nSEGUNDA");
  ASSERT_EQ(form_->Print(*library_, "ex_impressao_guia_transito_varzel", 11), ORVEX_DONE);
  EXPECT_EQ(memo.Text(), "PRIMEIRA SEGUNDA");
  const TPagina& p = form_->Pages()[0];
  EXPECT_EQ(Em(p, 15, 7), "CARNE BOVINA CONGELADA DIANTEIRO");
  EXPECT_EQ(Em(p, 33, 49), "06:40");

  memo.SetText("PRIMEIRA\r\nSEGUNDA");
  form_->Form().AdrockDateTimeEdit3 = nullptr;  // the footer reads the seal time
  EXPECT_EQ(form_->Print(*library_, "ex_impressao_guia_transito_varzel", 12), ORVEX_FAILED);
  EXPECT_EQ(memo.Text(), "PRIMEIRA SEGUNDA");
  for (const std::string& l : Lotes()) EXPECT_EQ(l.find(":12"), std::string::npos) << l;
}

}  // namespace
}  // namespace orvex
