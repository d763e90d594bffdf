// The save rules of a release and its band test, through the record edit
// form's save on the hidden list.
#include <gtest/gtest.h>

#include "tests/approvals/liberacao/liberacao_fixture.h"

namespace orvex::testing_liberacao {
namespace {

using LiberacaoRegras = LiberacaoDb;

// A refused save: its message, icon and focus, and nothing stored.
TEST_F(LiberacaoRegras, EachRuleRefusesWithItsMessageIconAndFocus) {
  struct Caso {
    const char* nome;
    std::function<void(LiberacaoDb&)> prepara;
    std::function<void(db::Query&)> ajusta;
    const char* mensagem;
    MsgDlgType tipo;
    const char* foco;  // "" when the focus is not moved
  };
  const Caso casos[] = {
      {"cliente inativo", [](LiberacaoDb& t) { t.Exec("UPDATE ORVEX_VEN.ENTIDADE SET ATIVA = 0 WHERE ID_ENTIDADE = 60"); },
       {}, "Atenção! Esse Cliente encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! ",
       MsgDlgType::Error, ""},
      {"agente inativo", [](LiberacaoDb& t) { t.Exec("UPDATE ORVEX_VEN.ENTIDADE SET ATIVA = 0 WHERE ID_ENTIDADE = 50"); },
       {}, "Atenção! Esse Agente encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! ",
       MsgDlgType::Error, ""},
      {"sem produto", {}, [](db::Query& d) { d.FieldByName("SEQUENCIAL_PRODUTO").Clear(); },
       "Não foi informado o produto. Por favor, verifique!", MsgDlgType::Error, "DBEdit2"},
      {"sem preço", {}, [](db::Query& d) { d.FieldByName("Preço Liberado").Clear(); },
       "Não foi informado o Preço Liberado. Por favor, verifique!", MsgDlgType::Error, "DBEdit4"},
      {"tabela de outra empresa",
       [](LiberacaoDb& t) {
         t.Exec("UPDATE ORVEX_VEN.PARAMETROS SET TABELA_PRECO_DESCENTRALIZADA = 1 WHERE CODIGO_EMPRESA = 1");
         t.Exec("UPDATE ORVEX_VEN.TABELA_PRECO SET CODIGO_EMPRESA = 2");
       },
       {}, "Tabela de Preço não existente ou não permitida para a empresa selecionada! ", MsgDlgType::Error, ""},
      {"condição recusada pela tabela",
       [](LiberacaoDb& t) { t.Exec("UPDATE ORVEX_VEN.TABELA_PRECO SET TIPO_PRECO = 'CA'"); },
       [](db::Query& d) { d.FieldByName("SEQUENCIAL_CONDICAO_PAGAMENTO").SetValue(Variant(1)); },
       "Esta Condição de Pagamento não está cadastrada para a tabela de preço informada !", MsgDlgType::Warning, ""},
      {"tabela por quantidade sem quantidade", {},
       [](db::Query& d) { d.FieldByName("VARIACAO_UNIDADE_VENDIDA").SetValue(Variant(1)); },
       "A Tabela de Preço informada exige que seja informado a Quantidade Prevista. Por favor verifique.",
       MsgDlgType::Error, ""},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    TearDown();
    SetUp();
    if (c.prepara) c.prepara(*this);
    Espera(c.mensagem, c.tipo);
    EXPECT_FALSE(Grava(20, c.ajusta));
    if (*c.foco) {
      // The refusal left the focus on the field named.
      ASSERT_NE(Detalhe().ActiveControl(), nullptr);
      EXPECT_EQ(Detalhe().ActiveControl()->Name(), c.foco);
    }
    EXPECT_EQ(Liberacoes(), 0);
  }
}

// The bands judge the discount on the table's price: each case is the
// table's price, the released one, the user's bands and permission, and
// what comes of the save (the refusal's message, or the outside flag stored).
TEST_F(LiberacaoRegras, BandTestAcceptsInsideABandAndJudgesAtTheLastBand) {
  struct Banda {
    double minimo, maximo;
    const char* tipo;
  };
  struct Caso {
    const char* nome;
    double tabela, liberado;
    std::vector<Banda> faixas;
    int permissao;
    const char* recusa;  // "" when stored
    int fora;
  };
  const Caso casos[] = {
      {"preço igual ao anterior sem faixa", 12.3456, 12.3456, {}, 0, "", 0},
      {"preço acima do anterior sem faixa", 12.3456, 13, {}, 0, "", 0},
      {"7% entre 0-5 e 10-20 sem permissão", 100, 93, {{0, 5, "P"}, {10, 20, "P"}}, 0,
       "Usuário não tem permissão de liberação de preço de 7%", 0},
      {"7% entre 0-5 e 10-20 com permissão", 100, 93, {{0, 5, "P"}, {10, 20, "P"}}, 1, "", 1},
      {"4% em 0-5 e 3-8", 100, 96, {{0, 5, "P"}, {3, 8, "P"}}, 0, "", 0},
      {"5% no limite de 0-5", 100, 95, {{0, 5, "P"}}, 0, "", 0},
      {"faixa de valor mostra o preço liberado", 10, 9, {{0, 0.5, "V"}}, 0,
       "Usuário não tem permissão de liberação de preço de R$ 9,0000", 0},
      {"faixa de valor contém o desconto", 10, 9, {{0.5, 1, "V"}}, 0, "", 0},
      {"sem faixa e sem permissão", 100, 90, {}, 0, "Usuário não tem permissão para liberação de preço.", 0},
      {"sem faixa com permissão", 100, 90, {}, 1, "", 1},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    TearDown();
    SetUp();
    PrecoTabela(c.tabela);
    int id = 1;
    for (const Banda& f : c.faixas) Faixa(id++, f.minimo, f.maximo, f.tipo);
    Permissao(c.permissao);
    if (*c.recusa) Espera(c.recusa, MsgDlgType::Warning);
    const bool gravou = Grava(c.liberado);
    EXPECT_EQ(gravou, !*c.recusa);
    if (!gravou) {
      EXPECT_EQ(Liberacoes(), 0);
      continue;
    }
    EXPECT_EQ(Guardado("LIBERADO_PRECO_FORA_ALCADA").AsInteger(), c.fora);
    EXPECT_DOUBLE_EQ(Guardado("PRECO_ANTERIOR").AsFloat(), c.tabela);
    EXPECT_DOUBLE_EQ(Guardado("PRECO_LIBERADO").AsFloat(), c.liberado);
  }
}

// The table's price is refreshed before the bands judge the release: the
// condition's 5 % increase at precision 2 makes 12.3456 into 12.9656, and
// 11.00 is then a 15.16 % discount, outside the one band 0-12 % (on the
// price the row showed it would pass at 10.90 %).
TEST_F(LiberacaoRegras, BandsJudgeTheTablePriceRefreshedBeforeThem) {
  Exec("UPDATE ORVEX_VEN.TABELA_PRECO SET TIPO_PRECO = 'CA'");
  Exec("INSERT INTO ORVEX_VEN.TABELA_PRECO_CONDICAO (SEQUENCIAL_TABELA_PRECO, SEQUENCIAL_CONDICAO_PAGAMENTO, "
       "ACRESCIMO, PRECISAO) VALUES (1, 1, 5, 2)");
  Faixa(1, 0, 12);
  Espera("Usuário não tem permissão de liberação de preço de 15,16%", MsgDlgType::Warning);
  EXPECT_FALSE(Grava(11, [](db::Query& d) {
    d.FieldByName("SEQUENCIAL_CONDICAO_PAGAMENTO").SetValue(Variant(1));
    d.FieldByName("Preço Anterior").SetValue(Variant(12.3456));
  }));
  EXPECT_EQ(Liberacoes(), 0);

  // Accepted, the release keeps the refreshed price and its cost.
  Faixa(2, 12, 16);
  EXPECT_TRUE(Grava(11, [](db::Query& d) { d.FieldByName("SEQUENCIAL_CONDICAO_PAGAMENTO").SetValue(Variant(1)); }));
  EXPECT_DOUBLE_EQ(Guardado("PRECO_ANTERIOR").AsFloat(), 12.9656);
  EXPECT_DOUBLE_EQ(Guardado("PRECO_CUSTO_ANTERIOR").AsFloat(), 8);
  EXPECT_EQ(Guardado("SEQUENCIAL_CONDICAO_PAGAMENTO").AsInteger(), 1);
}

// A stored release as the list's insert writes it: the defaults, the table
// of unit prices without condition, the user left to the database.
TEST_F(LiberacaoRegras, NewReleaseStoresItsDefaultsAndAUnitTableDropsTheCondition) {
  ASSERT_TRUE(Grava(20, [](db::Query& d) {
    d.FieldByName("SEQUENCIAL_CONDICAO_PAGAMENTO").SetValue(Variant(1));
    EXPECT_EQ(d.FieldByName("Usuário Liberação").AsString(), "ANA");
    EXPECT_DOUBLE_EQ(d.FieldByName("Data").AsDateTime(), EncodeDate(2026, 3, 16));
  }));
  db::Query q("Data_Base");
  q.SQL().Add("SELECT ID_LIBERACAO_PRECO, CODIGO_EMPRESA, DATA_VENCIMENTO, ALTERA_COMISSAO, ALTERA_PRECO_CUSTO, "
              "VENDA_LIBERADA, REDE, SEQUENCIAL_CONDICAO_PAGAMENTO, USUARIO FROM ORVEX_VEN.LIBERACAO_PRECO");
  q.Open();
  ASSERT_EQ(q.RecordCount(), 1);
  EXPECT_EQ(q.FieldByName("ID_LIBERACAO_PRECO").AsInteger(), 1);
  EXPECT_EQ(q.FieldByName("CODIGO_EMPRESA").AsInteger(), 1);
  EXPECT_DOUBLE_EQ(q.FieldByName("DATA_VENCIMENTO").AsDateTime(), EncodeDate(2026, 3, 16));
  for (const char* f : {"ALTERA_COMISSAO", "ALTERA_PRECO_CUSTO", "REDE"}) EXPECT_EQ(q.FieldByName(f).AsInteger(), 0) << f;
  // The table's own flag, as the date exit read it, is not copied on a bare save.
  EXPECT_EQ(q.FieldByName("VENDA_LIBERADA").AsInteger(), 0);
  EXPECT_TRUE(q.FieldByName("SEQUENCIAL_CONDICAO_PAGAMENTO").IsNull());
  EXPECT_TRUE(q.FieldByName("USUARIO").IsNull());
}

// Editing keeps what the update statement does not write, and the previous
// price stays when neither product nor table changed.
TEST_F(LiberacaoRegras, EditingKeepsTheStoredPreviousPriceAndParties) {
  ASSERT_TRUE(Grava(20));
  PrecoTabela(50);
  modals.Expect("F_LiberacaoPrecoDetalhe", [&](TForm&) {
    Linha().FieldByName("Preço Liberado").SetValue(Variant(19.5));
    Detalhe().B_GravaClick(Detalhe().B_Grava);
    return mrOk;
  });
  ASSERT_TRUE(Lista().PosicionaLiberacao(Variant(1)));
  Lista().AbreLiberacao(true);
  EXPECT_DOUBLE_EQ(Guardado("PRECO_LIBERADO").AsFloat(), 19.5);
  EXPECT_DOUBLE_EQ(Guardado("PRECO_ANTERIOR").AsFloat(), 12.3456);
  EXPECT_EQ(Liberacoes(), 1);
}

// With "METODO_C" a new release starts from the company's latest one on a
// table still in use: flagged 0, not cancelled (1) nor unflagged.
TEST_F(LiberacaoRegras, MetodoCCopiesTheLatestReleaseOfATableInUse) {
  Exec("UPDATE ORVEX_VEN.TABELA_PRECO SET CANCELADO = 0");
  ASSERT_TRUE(Grava(20));
  Lista().Localiza();
  modals.Expect("F_LiberacaoPrecoDetalhe", [&](TForm&) {
    db::Query& d = Linha();
    EXPECT_EQ(d.FieldByName("CODIGO_CLIENTE").AsInteger(), 7);
    EXPECT_EQ(d.FieldByName("CODIGO_ENTIDADE_REPRESENTANTE").AsString(), "500");
    EXPECT_EQ(d.FieldByName("Número Tabela").AsString(), "T1");
    EXPECT_TRUE(d.FieldByName("SEQUENCIAL_PRODUTO").IsNull());
    EXPECT_TRUE(d.FieldByName("Preço Liberado").IsNull());
    d.Cancel();
    return mrCancel;
  });
  Lista().AbreLiberacao(false);

  for (const char* cancelado : {"1", "NULL"}) {
    Exec(std::string("UPDATE ORVEX_VEN.TABELA_PRECO SET CANCELADO = ") + cancelado);
    modals.Expect("F_LiberacaoPrecoDetalhe", [&](TForm&) {
      EXPECT_TRUE(Linha().FieldByName("CODIGO_CLIENTE").IsNull()) << cancelado;
      EXPECT_TRUE(Linha().FieldByName("Número Tabela").IsNull()) << cancelado;
      Linha().Cancel();
      return mrCancel;
    });
    Lista().AbreLiberacao(false);
  }
}

}  // namespace
}  // namespace orvex::testing_liberacao
