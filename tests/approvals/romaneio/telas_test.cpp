// The load-list screens measured as a clerk meets them at 1366x768
// (captions, nothing cut or covered, buttons that show something, labels
// sized, Tab only through shown controls): both assembly forms with
// candidates and an open list, and the picker; a picture of each is left in
// the build folder.
#include "approvals/romaneio/u_adiciona_pedido_romaneio_carregamento.h"
#include "tests/approvals/romaneio/romaneio_fixture.h"
#include "tests/orders/amostra_fixture.h"
#include "tests/support/medida_tela.h"

namespace orvex::testing_romaneio {
namespace {

using testing_telas::Mede;

struct RomaneioTelas : RomaneioDb {
  void SetUp() override {
    RomaneioDb::SetUp();
    for (int i = 1; i <= 6; ++i) Pedido(10 + i, {{"NUMERO_PEDIDO", std::to_string(100 + i)}});
  }
};

TEST_F(RomaneioTelas, BothAssemblyFormsWithAnOpenListReadWell) {
  for (bool carregamento : {false, true}) {
    SCOPED_TRACE(carregamento ? "carregamento" : "romaneio");
    if (!lista) AbreLista();
    if (carregamento) {
      form = Application().CreateForm(F_AdicionaPedidoRomaneioCarregamento);
      form->vFiltro_digitacao_pedido = "R";
      form->Show();
    } else {
      Abre();
    }
    form->SetWindowState(wsNormal);
    form->SetClientSize(1366, 740);
    Seleciona(form->DBGrid1, form->Q_Pedidos, {11, 12});
    form->b_AdicionaClick(form->b_Adiciona);
    ASSERT_EQ(form->Q_Pedido_Romaneio.RecordCount(), 2);
    Mede(*form, carregamento ? "tela_romaneio_carregamento" : "tela_romaneio");
    form->b_Remove_TodosClick(form->b_Remove_Todos);
    form->Close();
  }
}

TEST_F(RomaneioTelas, ThePickerReadsWell) {
  Abre();
  auto* picker = NewForm<TF_DigitacaoPedidoSelecionaRomaneio>(form);
  picker->Show();
  Mede(*picker, "tela_romaneio_selecao");
}

// "&Gerar Romaneio" of the order list on the sample plant, as a clerk opens
// it, with the candidates of the day and a list of two of them.
struct RomaneioTelasAmostra : AmostraTest {
  void SetUp() override {
    AmostraTest::SetUp();
    F_PesquisaGlobal5 = NewForm<TF_PesquisaGlobal5>(&Application());
    RegistraRomaneio();
  }
  void TearDown() override {
    RegistraFormRomaneio(nullptr);
    AmostraTest::TearDown();
    F_PesquisaGlobal5 = nullptr;
  }
};

TEST_F(RomaneioTelasAmostra, TheAssemblyFormOpenedFromTheOrderListReadsWell) {
  auto* lista = Application().CreateForm(F_DigitacaoPedido);
  lista->Show();
  lista->B_LocalizaClick(lista->B_Localiza);
  modals.Expect("F_AdicionaPedidoRomaneio", [&](TForm& f) {
    auto& r = static_cast<TF_AdicionaPedidoRomaneio&>(f);
    r.SetWindowState(wsNormal);
    r.SetClientSize(1366, 740);
    EXPECT_GE(r.Q_Pedidos.RecordCount(), 2);
    Mede(f, "tela_romaneio_amostra");
    return mrCancel;
  });
  lista->B_CarregamentoClick(lista->B_Carregamento);
}

}  // namespace
}  // namespace orvex::testing_romaneio
