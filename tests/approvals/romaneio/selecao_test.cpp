// The load-list picker and the order list's "&Gerar Romaneio".
#include "tests/approvals/romaneio/romaneio_fixture.h"

namespace orvex::testing_romaneio {
namespace {

// The picker hands its choice to the assembly form that owns it, through sequencial_romaneio and
// existe_romaneio, so the tests judge a confirmation by those two fields of form rather than by
// the picker.
struct SelecaoTest : RomaneioDb {
  TF_DigitacaoPedidoSelecionaRomaneio* picker = nullptr;
  void AbrePicker(const std::string& modo) {
    Abre(modo);
    picker = NewForm<TF_DigitacaoPedidoSelecionaRomaneio>(form);
    picker->vFiltroDigitacaoPedido = modo;
  }
  // Confirms key `chave` as "&Ok" does; whether the picker handed it over.
  bool Confirma(double chave) {
    // Both fields are emptied before the click so that a key left by an earlier confirmation
    // cannot pass for the result of this one.
    form->sequencial_romaneio.clear();
    form->existe_romaneio = false;
    picker->NumEdit1->SetValue(chave);
    picker->B_Sair->Click();
    // The key is compared as text without decimals: 3.0 has to arrive in the form as "3".
    return form->existe_romaneio && form->sequencial_romaneio == FormatFloat("0", chave);
  }
};

// Lists 1 and 2 lie on either side of the 90-day limit, so 1 is offered and 2 is not. Lists 3 and
// 4 show that the seal decides and not the sent flag: 3 is sent but has no seal and is offered, 4
// is unsent but sealed and is refused.
TEST_F(SelecaoTest, RegionModeOffersRecentListsWithoutASealOfTheUsersRegions) {
  Romaneio(1, "ANA", 90);
  Romaneio(2, "ANA", 91);
  Romaneio(3, "ANA", 0, 1);  // already sent, no seal
  Romaneio(4, "ANA", 0, 0, "'L-77'");
  Romaneio(5, "BETO");  // BETO is of no region
  // 90 days back by calendar day, late in that day's evening, still counts.
  Exec("UPDATE ORVEX_VEN.ROMANEIO SET DATA = DATA + 0.99 WHERE SEQUENCIAL_ROMANEIO = 1");
  AbrePicker("R");
  EXPECT_EQ(picker->Caption(), "Selecione o Romaneio");
  EXPECT_TRUE(Confirma(1));
  EXPECT_TRUE(Confirma(3));
  // Key 999 belongs to no list and gets the same message as the lists that exist but are not
  // offered. One dialog is queued for each key, before the click that raises it.
  for (double chave : {2.0, 4.0, 5.0, 999.0}) {
    dialogs.Expect("Atenção! Romaneio não encontrado.");
    EXPECT_FALSE(Confirma(chave)) << chave;
  }
}

// Both lists carry user ANA and today's date and differ only in the team of their order. Team 4 is
// created here and given no members, so list 7 has to be refused although its user is the one of
// list 6.
TEST_F(SelecaoTest, TeamModeOffersListsOfATeamMemberOfOneOfItsOrders) {
  Romaneio(6, "ANA");
  Pedido(61, {{"SEQUENCIAL_ROMANEIO", "6"}, {"ID_EQUIPE_VENDA", "3"}});
  Romaneio(7, "ANA");
  Exec("INSERT INTO ORVEX_VEN.EQUIPE_VENDA (ID_EQUIPE_VENDA, CODIGO_EQUIPE_VENDA, DESCRICAO) VALUES (4, 8, 'Oito')");
  Pedido(71, {{"SEQUENCIAL_ROMANEIO", "7"}, {"ID_EQUIPE_VENDA", "4"}});
  AbrePicker("E");
  EXPECT_TRUE(Confirma(6));
  dialogs.Expect("Atenção! Romaneio não encontrado.");
  EXPECT_FALSE(Confirma(7));
}

TEST_F(SelecaoTest, EnterConfirmsCancelCancelsAndTheSearchFillsTheNumber) {
  Romaneio(1);
  AbrePicker("R");
  // The search dialog opens while the picker is already modal, so its expectation is queued inside
  // the picker's own handler, just before SpeedButton1 is clicked.
  modals.Expect("F_DigitacaoPedidoSelecionaRomaneio", [this](TForm&) {
    // The search dialog lists the offered lists; its first column is the key.
    modals.Expect("F_PesquisaGlobal5", [](TForm& f) {
      auto& busca = static_cast<TF_PesquisaGlobal5&>(f);
      EXPECT_EQ(busca.Query.FieldByName("Romaneio").AsInteger(), 1);
      EXPECT_EQ(busca.Query.FieldNames().size(), 3u);
      return mrOk;
    });
    picker->SpeedButton1->Click();
    EXPECT_DOUBLE_EQ(picker->NumEdit1->Value(), 1);
    SendKey(picker->NumEdit1, VK_RETURN);
    return mrNone;
  });
  picker->ShowModal();
  EXPECT_TRUE(picker->Escolheu());
  EXPECT_FALSE(picker->cancela);
  EXPECT_EQ(form->sequencial_romaneio, "1");

  // The cancel path takes a second picker because the first one already reports a choice.
  auto* outro = NewForm<TF_DigitacaoPedidoSelecionaRomaneio>(form);
  modals.Expect("F_DigitacaoPedidoSelecionaRomaneio", [outro](TForm&) {
    outro->SpeedButton3->Click();
    return mrNone;
  });
  outro->ShowModal();
  EXPECT_TRUE(outro->cancela);
  EXPECT_FALSE(outro->Escolheu());
}

struct GerarRomaneioTest : RomaneioDb {};

// The row with 555 stands for orders staged earlier. It must still be there after the refusal,
// which shows that the right is checked before the staging rows under key 2 are cleared.
TEST_F(GerarRomaneioTest, WithoutTheRightNothingIsStaged) {
  Pedido(11);
  AbreLista();
  InsereClausulaIn(2, Variant(555));
  dialogs.Expect("Atenção! Usuário sem permissão para gerar romaneio! Verifique!");
  EXPECT_THROW(lista->B_CarregamentoClick(lista->B_Carregamento), EAbort);
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM ORVEX.CLAUSULA_IN WHERE CHAVE = 2 AND NUMERO = 555"), 1);
}

// Orders 11 and 13 are shown and staged, while 12 was issued three days ago and appears neither in
// the list nor among the candidates. The checks sit inside the modal handler because the form
// exists only while the click is running.
TEST_F(GerarRomaneioTest, StagesTheShownOrdersAndRestrictsTheCandidatesToThem) {
  Direito("PERMITE_GERAR_ROM_TELA_PEDIDO", 1);
  Pedido(11);
  Pedido(12, {{"DATA_EMISSAO", Dia(hoje - 3)}});  // outside the order list's period
  Pedido(13);
  AbreLista();
  ASSERT_EQ(lista->view_Pedido->RecordCount(), 2);
  modals.Expect("F_AdicionaPedidoRomaneio", [&](TForm& f) {
    auto& r = static_cast<TF_AdicionaPedidoRomaneio&>(f);
    // CandidatosSet reads through the fixture's form pointer, so it is pointed at the form the
    // click created. It is set back to nullptr after the click, since that form is gone by then.
    form = &r;
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM ORVEX.CLAUSULA_IN WHERE CHAVE = 2"), 2);
    EXPECT_EQ(r.vFiltro_digitacao_pedido, "R");
    EXPECT_NE(r.Q_PedidosRegiao.SQL().Text().find(
                  " AND EXISTS (SELECT 1 FROM ORVEX.CLAUSULA_IN WHERE CHAVE = 2 AND NUMERO = PEDIDO.SEQUENCIAL_PEDIDO) "),
              std::string::npos);
    // The marker has to be replaced in the region query and in the team query alike, although this
    // run uses mode "R".
    EXPECT_EQ(r.Q_PedidosRegiao.SQL().Text().find("/*FILTRO_PEDIDOS*/"), std::string::npos);
    EXPECT_EQ(r.Q_PedidosEquipe.SQL().Text().find("/*FILTRO_PEDIDOS*/"), std::string::npos);
    EXPECT_EQ(CandidatosSet(), (std::set<int>{11, 13}));
    Pedido(14);  // the order list's search afterwards finds it
    return mrCancel;
  });
  lista->B_CarregamentoClick(lista->B_Carregamento);
  form = nullptr;
  EXPECT_EQ(F_AdicionaPedidoRomaneio, nullptr);  // released
  // Two orders were shown before the click; 14 was added while the form was open, so the count of
  // 3 proves that the list searched again after it closed.
  EXPECT_EQ(lista->view_Pedido->RecordCount(), 3);
}

// The old row with 555 must go even though there is no order to stage, or it would linger under
// key 2. With the marker left in place the candidates are not tied to staged orders, and the date
// filter is on.
TEST_F(GerarRomaneioTest, AnEmptyOrderListStagesNothingAndKeepsTheMarker) {
  Direito("PERMITE_GERAR_ROM_TELA_PEDIDO", 1);
  AbreLista();
  InsereClausulaIn(2, Variant(555));
  modals.Expect("F_AdicionaPedidoRomaneio", [&](TForm& f) {
    auto& r = static_cast<TF_AdicionaPedidoRomaneio&>(f);
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM ORVEX.CLAUSULA_IN WHERE CHAVE = 2"), 0);
    EXPECT_NE(r.Q_PedidosRegiao.SQL().Text().find("/*FILTRO_PEDIDOS*/"), std::string::npos);
    EXPECT_EQ(r.Q_Pedidos.ParamByName("FILTRAR_DATA").AsInteger(), 1);
    return mrCancel;
  });
  lista->B_CarregamentoClick(lista->B_Carregamento);
}

}  // namespace
}  // namespace orvex::testing_romaneio
