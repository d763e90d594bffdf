// The release's record edit form opened from the list with no order behind
// it: the field exits, suggestions and the state of the fields they drive.
#include <gtest/gtest.h>

#include "tests/approvals/liberacao/liberacao_fixture.h"

namespace orvex::testing_liberacao {
namespace {

struct LiberacaoDetalhe : LiberacaoDb {
  // Runs `passo` on a new release in the record edit form, then drops it.
  void Novo(const std::function<void(TF_LiberacaoPrecoDetalhe&, db::Query&)>& passo) {
    modals.Expect("F_LiberacaoPrecoDetalhe", [&](TForm&) {
      passo(Detalhe(), Linha());
      if (Linha().State() != db::dsBrowse) Linha().Cancel();
      return mrCancel;
    });
    Lista().AbreLiberacao(false);
  }
  // Types `valor` into the field of `campo` and leaves it: true when the
  // exit went through.
  static bool Sai(TDBEdit* campo, const std::string& valor, void (TF_LiberacaoPrecoDetalhe::*saida)(TObject*)) {
    campo->Field()->SetAsString(valor);
    try {
      (F_LiberacaoPrecoDetalhe->*saida)(campo);
      return true;
    } catch (const EAbort&) {
      return false;
    }
  }
};

TEST_F(LiberacaoDetalhe, AgentAndCustomerCodesResolveOrAreRefusedAtTheExit) {
  Novo([&](TF_LiberacaoPrecoDetalhe& t, db::Query& d) {
    dialogs.Expect("Representante não cadastrado!");
    EXPECT_FALSE(Sai(t.DBEdit3, "999", &TF_LiberacaoPrecoDetalhe::DBEdit3Exit));
    // An agent code of 0 is left unresolved, a customer code of 0 is not.
    EXPECT_TRUE(Sai(t.DBEdit3, "0", &TF_LiberacaoPrecoDetalhe::DBEdit3Exit));
    dialogs.Expect("Cliente não cadastrado!");
    EXPECT_FALSE(Sai(t.DBEdit1, "0", &TF_LiberacaoPrecoDetalhe::DBEdit1Exit));

    Exec("UPDATE ORVEX_VEN.ENTIDADE SET ATIVA = 0 WHERE ID_ENTIDADE = 50");
    dialogs.Expect("Atenção! Esse Agente encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! ");
    EXPECT_FALSE(Sai(t.DBEdit3, "500", &TF_LiberacaoPrecoDetalhe::DBEdit3Exit));
    Exec("UPDATE ORVEX_VEN.ENTIDADE SET ATIVA = 1 WHERE ID_ENTIDADE = 50");

    // Both known: the agent's only table and the customer's only condition
    // are suggested.
    EXPECT_TRUE(Sai(t.DBEdit3, "500", &TF_LiberacaoPrecoDetalhe::DBEdit3Exit));
    EXPECT_EQ(d.FieldByName("CODIGO_REPRESENTANTE").AsInteger(), 5);
    EXPECT_EQ(d.FieldByName("Representante").AsString(), "Agente");
    EXPECT_TRUE(Sai(t.DBEdit1, "600", &TF_LiberacaoPrecoDetalhe::DBEdit1Exit));
    EXPECT_EQ(d.FieldByName("CODIGO_CLIENTE").AsInteger(), 7);
    EXPECT_EQ(d.FieldByName("Número Tabela").AsString(), "T1");
    EXPECT_EQ(d.FieldByName("CODIGO_CONDICAO_PAGAMENTO").AsString(), "28");
    EXPECT_EQ(d.FieldByName("SEQUENCIAL_CONDICAO_PAGAMENTO").AsInteger(), 1);
  });
}

// The table decides whether a condition and a quantity are asked, and a
// table whose price varies with the quantity prices the release by it.
TEST_F(LiberacaoDetalhe, TheTableDrivesConditionQuantityAndThePreviousPrice) {
  Exec("UPDATE ORVEX_VEN.V_TABELA_PRECO_VARIACAO SET VARIACAO_UNIDADE_VENDIDA = 1, PERMITE_DESCONTO = 1, "
       "DESCONTO = 10, PRECO = 20, FAIXA1 = 100, VLR_DESCONTO_FAIXA = 1, FAIXA2 = 500, VLR_DESCONTO_FAIXA2 = -1, "
       "FAIXA3 = NULL");
  Novo([&](TF_LiberacaoPrecoDetalhe& t, db::Query& d) {
    d.FieldByName("CODIGO_CLIENTE").SetValue(Variant(7));
    d.FieldByName("CODIGO_CONDICAO_PAGAMENTO").SetValue(Variant("28"));
    d.FieldByName("SEQUENCIAL_CONDICAO_PAGAMENTO").SetValue(Variant(1));
    // A table of unit prices: the condition is closed and cleared.
    EXPECT_TRUE(Sai(t.DBEdit5, "T1", &TF_LiberacaoPrecoDetalhe::DBEdit5Exit));
    EXPECT_TRUE(t.DBEdit6->ReadOnly());
    EXPECT_FALSE(t.SpeedButton4->Enabled());
    EXPECT_TRUE(d.FieldByName("SEQUENCIAL_CONDICAO_PAGAMENTO").IsNull());
    EXPECT_FALSE(t.Panel2->Visible());

    dialogs.Expect("Tabela de preço não cadastrada!");
    EXPECT_FALSE(Sai(t.DBEdit5, "T9", &TF_LiberacaoPrecoDetalhe::DBEdit5Exit));

    // A table by quantity: the quantity panel opens, leaving the quantity
    // prices by its tier (20 less 10 % = 18, plus the tier's amount).
    Exec("UPDATE ORVEX_VEN.TABELA_PRECO SET TIPO_PRECO = 'CA', VARIACAO_UNIDADE_VENDIDA = 1");
    EXPECT_TRUE(Sai(t.DBEdit5, "T1", &TF_LiberacaoPrecoDetalhe::DBEdit5Exit));
    EXPECT_FALSE(t.DBEdit6->ReadOnly());
    EXPECT_TRUE(t.Panel2->Visible());
    EXPECT_EQ(d.FieldByName("VARIACAO_UNIDADE_VENDIDA").AsInteger(), 1);
    EXPECT_TRUE(Sai(t.DBEdit2, "1001", &TF_LiberacaoPrecoDetalhe::DBEdit2Exit));
    EXPECT_EQ(d.FieldByName("Produto").AsString(), "ACEM RESFRIADO");
    for (auto [quantidade, preco] : {std::pair{"50", 19.0}, {"300", 17.0}, {"900", 17.0}}) {
      EXPECT_TRUE(Sai(t.DBEdit9, quantidade, &TF_LiberacaoPrecoDetalhe::DBEdit9Exit));
      EXPECT_DOUBLE_EQ(d.FieldByName("Preço Anterior").AsFloat(), preco) << quantidade;
    }
    EXPECT_DOUBLE_EQ(d.FieldByName("PRECO_CUSTO_ANTERIOR").AsFloat(), 8);
    EXPECT_EQ(d.FieldByName("VENDA_LIBERADA").AsInteger(), 1);

    dialogs.Expect("Produto não cadastrado!");
    EXPECT_FALSE(Sai(t.DBEdit2, "4040", &TF_LiberacaoPrecoDetalhe::DBEdit2Exit));

    // A condition the table does not list is cleared at once.
    dialogs.Expect("Esta Condição de Pagamento não está cadastrada para a tabela de preço informada !");
    EXPECT_FALSE(Sai(t.DBEdit6, "28", &TF_LiberacaoPrecoDetalhe::DBEdit6Exit));
    EXPECT_TRUE(d.FieldByName("CODIGO_CONDICAO_PAGAMENTO").IsNull());
    EXPECT_TRUE(d.FieldByName("SEQUENCIAL_CONDICAO_PAGAMENTO").IsNull());
  });
}

// The released price's exit only warns; the commission box opens its field.
TEST_F(LiberacaoDetalhe, ReleasedPriceWarnsAndTheCommissionBoxDrivesItsField) {
  Faixa(1, 0, 5);
  Novo([&](TF_LiberacaoPrecoDetalhe& t, db::Query& d) {
    d.FieldByName("Preço Anterior").SetValue(Variant(100));
    dialogs.Expect("Usuário não tem permissão de liberação de preço de 10%");
    EXPECT_TRUE(Sai(t.DBEdit4, "90", &TF_LiberacaoPrecoDetalhe::DBEdit4Exit));
    EXPECT_DOUBLE_EQ(d.FieldByName("Preço Liberado").AsFloat(), 90);

    EXPECT_FALSE(t.DBEdit7->Enabled());
    d.FieldByName("COMISSAO").SetValue(Variant(3));
    t.AdrockDBCheckBox1->SetChecked(true);
    EXPECT_TRUE(t.DBEdit7->Enabled());
    EXPECT_DOUBLE_EQ(d.FieldByName("COMISSAO").AsFloat(), 3);
    t.AdrockDBCheckBox1->SetChecked(false);
    EXPECT_FALSE(t.DBEdit7->Enabled());
    EXPECT_DOUBLE_EQ(d.FieldByName("COMISSAO").AsFloat(), 0);
  });
}

// A stored release opened again keeps its parties, table and product.
TEST_F(LiberacaoDetalhe, EditStateClosesTheIdentificationFields) {
  ASSERT_TRUE(Grava(20));
  modals.Expect("F_LiberacaoPrecoDetalhe", [&](TForm&) {
    TF_LiberacaoPrecoDetalhe& t = Detalhe();
    for (TDBEdit* e : {t.DBEdit3, t.DBEdit1, t.DBEdit5, t.DBEdit6, t.DBEdit2}) EXPECT_TRUE(e->ReadOnly()) << e->Name();
    for (TSpeedButton* b : {t.SpeedButton1, t.SpeedButton2, t.SpeedButton3, t.SpeedButton4, t.SpeedButton8})
      EXPECT_FALSE(b->Enabled()) << b->Name();
    EXPECT_FALSE(t.DBEdit4->ReadOnly());
    Linha().Cancel();
    return mrCancel;
  });
  ASSERT_TRUE(Lista().PosicionaLiberacao(Variant(1)));
  Lista().AbreLiberacao(true);
}

}  // namespace
}  // namespace orvex::testing_liberacao
