// The per-invoice layouts' own input on a certificate form over the embedded
// ERP database: key 0 of the selection table restaged from the orders
// selected in the orders grid, inside the host's transaction.
#include <gtest/gtest.h>

#include <QApplication>
#include <memory>
#include <vector>

#include "erp/erp_database.h"
#include "platform/base/exception.h"
#include "host/demo_print.h"
#include "include/orvex/certificado_inspecao.h"
#include "platform/db/database.h"
#include "platform/db/datasource.h"
#include "platform/db/embedded/embedded.h"
#include "platform/db/plsql/embedded_runner.h"
#include "platform/db/query.h"
#include "platform/ui/controls.h"
#include "platform/ui/dbgrid.h"
#include "printing/impressao_classica.h"

namespace orvex {
namespace {

QApplication& App() {
  static int argc = 1;
  static char name[] = "test_printing_form";
  static char* argv[] = {name, nullptr};
  static QApplication app(argc, argv);
  return app;
}

void Exec(const std::string& sql) {
  db::Query q("Data_Base");
  q.SQL().Add(sql);
  q.ExecSQL();
}

std::vector<double> Chave(int chave) {
  db::Query q("Data_Base");
  q.SQL().Add("SELECT NUMERO FROM ORVEX.CLAUSULA_IN WHERE CHAVE = " + std::to_string(chave) +
              " ORDER BY NUMERO");
  q.Open();
  std::vector<double> v;
  for (; !q.Eof(); q.Next()) v.push_back(q.Fields(0).AsFloat());
  return v;
}

// Orders 501 to 503 staged under key 0 by the host, one more row under key 5;
// the grid lists the staged orders.
class PedidosSelecionados : public ::testing::Test {
protected:
  void SetUp() override {
    App();
    db::plsql::RegisterEmbeddedBlockRunner();
    conexao_ = erp::OpenErpDatabase({});
    banco_ = std::make_unique<db::Database>("Data_Base");
    banco_->AdoptConnection(conexao_);
    for (int p : {501, 502, 503}) {
      Exec("INSERT INTO ORVEX_VEN.PEDIDO (SEQUENCIAL_PEDIDO) VALUES (" + std::to_string(p) + ")");
      Exec("INSERT INTO ORVEX.CLAUSULA_IN (CHAVE, NUMERO) VALUES (0, " + std::to_string(p) + ")");
    }
    Exec("INSERT INTO ORVEX.CLAUSULA_IN (CHAVE, NUMERO) VALUES (5, 77)");

    owner_ = std::make_unique<ui::TComponent>(nullptr);
    form_ = std::make_unique<TF_CertificadoInspecao>();
    host::MakeCertificateControls(*owner_, *form_);
    pedidos_ = std::make_unique<db::Query>("Data_Base");
    pedidos_->SQL().Add("SELECT P.SEQUENCIAL_PEDIDO FROM ORVEX_VEN.PEDIDO P");
    pedidos_->SQL().Add(" WHERE P.SEQUENCIAL_PEDIDO IN (SELECT NUMERO FROM ORVEX.CLAUSULA_IN WHERE CHAVE = 0)");
    pedidos_->SQL().Add(" ORDER BY P.SEQUENCIAL_PEDIDO");
    pedidos_->Open();
    fonte_ = std::make_unique<db::DataSource>(pedidos_.get());
    grade_ = new ui::TDBGrid(owner_.get());
    grade_->MultiSelect = true;
    grade_->SetDataSource(fonte_.get());
    form_->Q_Pedidos = pedidos_.get();
    form_->DBGrid2 = grade_;
  }

  void TearDown() override {
    form_.reset();
    owner_.reset();
    fonte_.reset();
    pedidos_.reset();
    banco_.reset();
  }

  // Picks the grid rows of these orders, as Ctrl+click does.
  void Seleciona(const std::vector<int>& pedidos) {
    for (pedidos_->First(); !pedidos_->Eof(); pedidos_->Next()) {
      const int p = static_cast<int>(pedidos_->FieldByName("SEQUENCIAL_PEDIDO").AsFloat());
      for (int q : pedidos) {
        if (q == p) grade_->SelectRow(pedidos_->GetBookmark(), true);
      }
    }
    pedidos_->First();
  }

  std::shared_ptr<db::embedded::EmbeddedConnection> conexao_;
  std::unique_ptr<db::Database> banco_;
  std::unique_ptr<ui::TComponent> owner_;
  std::unique_ptr<TF_CertificadoInspecao> form_;
  std::unique_ptr<db::Query> pedidos_;
  std::unique_ptr<db::DataSource> fonte_;
  ui::TDBGrid* grade_ = nullptr;  // owned by owner_
};

// Key 0 ends holding exactly the selected orders, other keys untouched, and
// nothing is committed: the host's rollback brings its own staging back.
TEST_F(PedidosSelecionados, KeyZeroHoldsTheSelectionUncommitted) {
  struct Caso {
    std::vector<int> selecao;
    std::vector<double> chave0;
  } casos[] = {{{503, 501}, {501, 503}}, {{502}, {502}}, {{}, {}}};
  for (const Caso& c : casos) {
    grade_->ClearSelectedRows();
    Seleciona(c.selecao);
    banco_->StartTransaction();
    GravaPedidosSelecionados(*form_);
    EXPECT_EQ(Chave(0), c.chave0);
    EXPECT_EQ(Chave(5), std::vector<double>{77});
    banco_->Rollback();
    EXPECT_EQ(Chave(0), (std::vector<double>{501, 502, 503}));
  }
}

// The form lacks the grid: a clear message, and the host's staging is kept.
TEST_F(PedidosSelecionados, MissingGridIsReportedBeforeAnyChange) {
  form_->DBGrid2 = nullptr;
  EXPECT_THROW(GravaPedidosSelecionados(*form_), Exception);
  EXPECT_EQ(Chave(0), (std::vector<double>{501, 502, 503}));
}

}  // namespace
}  // namespace orvex
