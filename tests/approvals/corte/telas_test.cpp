// The credit-limit request, the cut list and the cut dialog opened from the
// order detail, measured as a clerk meets them (captions, nothing cut or
// covered, buttons that show something, labels sized, Tab only through
// shown controls); a picture of each is left in the build folder.
#include "approvals/corte/u_digitacaopedidocorteproduto.h"
#include "approvals/corte/u_digitacaopedidolistacortesprodutos.h"
#include "approvals/corte/u_solicita_alteracao_limite_credito.h"
#include "platform/db/embedded/routines.h"
#include "tests/approvals/corte/corte_fixture.h"
#include "tests/support/medida_tela.h"

namespace orvex::testing_corte {
namespace {

using db::Value;
using db::embedded::RoutineCall;
using db::embedded::ScopedRoutine;
using testing_telas::Mede;
using testing_telas::MedePaginas;

// Prepares order 100 with one item and a customer with known credit figures, then lets each test
// open a screen by its real button and measure it inside the modal step. The routines are direct
// members, so they are in place before SetUp runs and last as long as the fixture.
struct CorteTelas : CorteDb {
  ScopedRoutine limite{"ORVEX_FIN.PKG_CLIENTE.LIMITE_CREDITO", [](RoutineCall&) { return Value(1000); }};
  ScopedRoutine debito{"ORVEX_FIN.PKG_CLIENTE.VALOR_DEBITO", [](RoutineCall&) { return Value(100); }};
  ScopedRoutine pendentes{"ORVEX_FIN.PKG_CLIENTE.PEDIDOS_PENDENTES", [](RoutineCall&) { return Value(50); }};
  void SetUp() override {
    CorteDb::SetUp();
    PedidoAberto();
    Item(11, 1, 1, "U", 10, 10);
    Exec("UPDATE ORVEX_FIN.CLIENTE SET CGC = '11222333000181', LIMITE_PEDIDO = 300");
  }
};

TEST_F(CorteTelas, TheCreditRequestFromAnOrderReadsWell) {
  Altera(100, [&](TF_DigitacaoPedidoDetalhe& d) {
    modals.Expect("F_Solicita_Alteracao_Limite_Credito_Detalhe", [&](TForm& f) {
      Mede(f, "tela_solicitacao_credito");
      // A new request already carries preset values, so cancelling asks whether to save. The
      // question comes after this step returns, so its answer has to be registered here, after the
      // measuring.
      dialogs.Expect("Dados alterados. Deseja gravar o registro?", mrNo);
      return mrCancel;
    });
    d.B_SolicitaCreditoClick(d.B_SolicitaCredito);
  });
}

TEST_F(CorteTelas, AnApprovedRequestFromTheListReadsWell) {
  Exec("INSERT INTO ORVEX_FIN.LIMITE_SOLICITACAO (ID_LIMITE_SOLICITACAO, CODIGO_CLIENTE, DATA, USUARIO, "
       "VALOR_SOLICITADO, MOTIVO, SITUACAO, ORIGEM, VALOR_APROVADO, USUARIO_APROVACAO) VALUES (1, 7, " +
       FloatToStrDot(servidor) + ", 'ANA', 2000, 'safra', 'A', 'MA', 1500, 'BETO')");
  // Show refuses to open the list unless this parameter is on and the user has the permission row
  // inserted next.
  Exec("UPDATE ORVEX_VEN.PARAMETROS SET ATIVAR_CONTROLE_ANALI_CREDITO = 1");
  Exec("INSERT INTO ORVEX_VEN.PERMISSAO_ANALISE_CREDITO (CODIGO_EMPRESA, USUARIO, SOLICITAR_CREDITO) VALUES "
       "(1, 'ANA', 1)");
  auto* lista = Application().CreateForm(F_Solicita_Alteracao_Limite_Credito);
  lista->Show();
  // The list is measured before the detail opens, while nothing modal lies over it.
  Mede(*lista, "tela_solicitacoes_credito");
  modals.Expect("F_Solicita_Alteracao_Limite_Credito_Detalhe", [&](TForm& f) {
    Mede(f, "tela_solicitacao_credito_aprovada");
    // Unlike the new request, cancelling here expects no question about saving, since nothing was
    // changed.
    return mrCancel;
  });
  lista->B_AlteraClick(lista->B_Altera);
}

TEST_F(CorteTelas, TheCutListOnBothPagesAndTheCutDialogReadWell) {
  // A cut of 4 boxes in another order of the customer, and stock for it.
  AddPedido(2, 101);
  // The item hangs on order id 2, which is order 101, so the cut has to be found from order 100
  // through their common customer.
  Item(21, 2, 1, "U", 6, 10, 4, 0, 2.5);
  Exec("INSERT INTO ORVEX_MAT.SALDO_DISPONIVEL_PRODUCAO (CODIGO_EMPRESA, SEQUENCIAL_PRODUTO, DATA, "
       "QTDE_DISPONIVEL_PRODUCAO, PESO_DISPONIVEL_PRODUCAO) VALUES (1, 1, " + Dia(hoje) + ", 10, 25)");
  Altera(100, [&](TF_DigitacaoPedidoDetalhe& d) {
    modals.Expect("F_DigitacaoPedidoListaCortesProdutos", [&](TForm& f) {
      auto& lista = static_cast<TF_DigitacaoPedidoListaCortesProdutos&>(f);
      // Makes sure that the pending page has its row before it is measured; an empty grid would
      // say little about the layout.
      EXPECT_EQ(lista.Q_Pendentes.RecordCount(), 1);
      MedePaginas(f, lista.pgcCortes, "tela_lista_cortes");
      return mrCancel;
    });
    d.btnListaCortesProdutosClick(d.btnListaCortesProdutos);
    // Registered only after the cut list has closed. Both dialogs open from the same editing
    // session of order 100, one after the other.
    modals.Expect("F_DigitacaoPedidoCorteProduto", [&](TForm& f) {
      Mede(f, "tela_corte_produto");
      return mrCancel;
    });
    // Order 100 has a single item, so that is the one the cut dialog opens for.
    d.btnCortarProdutoPedidoClick(d.btnCortarProdutoPedido);
  });
}

}  // namespace
}  // namespace orvex::testing_corte
