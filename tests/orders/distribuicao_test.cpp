// The chain-store distribution page of the order detail form: the quantity
// rule of the slot grid, the slot layout written by the store dialog (new
// stores to free slots, dropped stores taking their quantities along) and
// the delivery dates of a split into child orders, edited in memory and
// written in one transaction at confirm while another station goes on.
#include "orders/u_digitacaopedidodetalhedistribuicaofilho.h"
#include "orders/u_digitacaopedidodetalhesredelojas.h"
#include "tests/support/temp_folder.h"
#include "tests/orders/detalhe_fixture.h"

namespace orvex::testing_pedidos {
namespace {

constexpr const char* kMatriz = "11.222.333/0001-81";
constexpr const char* kExcede =
    "Operação não permitida! A quantidade total distribuída não pode ultrapassar a quantidade do pedido. Por favor "
    "verifique.";
constexpr const char* kLimiteLojas =
    "ATENÇÃO! É permitido selecionar apenas 50 Lojas para a distribuição. Por favor verifique.";

struct SlotLoja {
  int coluna;
  int cliente;
  double quantidade;  // < 0: none
};

struct DistribDb : DetalheDb {
  void SetUp() override {
    DetalheDb::SetUp();
    Exec(std::string("UPDATE ORVEX_FIN.CLIENTE SET CGC = '") + kMatriz + "' WHERE CODIGO_CLIENTE = 7");
  }
  // Network store 70 + i: "Loja NN", trade name "Mercado Central NN".
  void Lojas(int quantas) {
    for (int i = 1; i <= quantas; ++i) {
      char nome[16];
      std::snprintf(nome, sizeof nome, "%02d", i);
      Exec("INSERT INTO ORVEX_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, NOME_FANTAZIA, CGC, CGC_MATRIZ) VALUES (" +
           std::to_string(70 + i) + ", 'Loja " + nome + "', 'Mercado Central " + nome + "', '" + std::to_string(i) +
           "', '" + kMatriz + "')");
    }
  }
  // Open order 1 (number 100) of customer 7 with the given mode columns.
  void Pedido(std::map<std::string, std::string> cols) {
    cols.emplace("FECHADO", "0");
    cols.emplace("SITUACAO", "'E'");
    AddPedido(1, 100, cols);
  }
  void Distribuicao(int item, const std::vector<SlotLoja>& vagas) {
    std::string nomes = "ID_PEDIDO_DISTRIBUICAO_REDE, SEQUENCIAL_ITEM_PEDIDO",
                valores = std::to_string(item) + ", " + std::to_string(item);
    for (const SlotLoja& s : vagas) {
      nomes += ", CODIGO_CLIENTE_" + std::to_string(s.coluna);
      valores += ", " + std::to_string(s.cliente);
      if (s.quantidade >= 0) {
        nomes += ", QUANTIDADE_" + std::to_string(s.coluna);
        valores += ", " + FloatToStrDot(s.quantidade);
      }
    }
    Exec("INSERT INTO ORVEX_VEN.PEDIDO_DISTRIBUICAO_REDE (" + nomes + ") VALUES (" + valores + ")");
  }
  std::string Linha(int item, const std::string& coluna) {
    db::Query q("Data_Base");
    q.SQL().Add("SELECT " + coluna + " FROM ORVEX_VEN.PEDIDO_DISTRIBUICAO_REDE WHERE SEQUENCIAL_ITEM_PEDIDO = " +
                std::to_string(item));
    q.Open();
    return q.IsEmpty() ? "<none>" : q.Fields(0).AsString();
  }
  int Conta(const std::string& tabela) {
    db::Query q("Data_Base");
    q.SQL().Add("SELECT COUNT(*) FROM " + tabela);
    q.Open();
    return q.Fields(0).AsInteger();
  }
  // The user turning to the distribution page.
  static void Abre(TF_DigitacaoPedidoDetalhe& d) {
    d.PageControl1->SetActivePage(d.tabDistribuicaoRede);
    d.PageControl1Change(d.PageControl1);
  }
  // As the user: a handler run through the application (a refusal's abort
  // is dropped there).
  static void Usuario(const std::function<void()>& acao) { Application().Dispatch(nullptr, acao); }
};

// ------------------------------------------------------------ quantities

using DistribQuantidade = DistribDb;

TEST_F(DistribQuantidade, TheSlotsOfAnItemMayNotTakeMoreThanItsQuantity) {
  Lojas(3);
  Pedido({{"DISTRIBUICAO_REDE", "1"}});
  AddItem(10, 1, 100, 20);
  Distribuicao(10, {{1, 71, 40}, {2, 72, 50}, {3, 73, -1}});
  Altera(100, [&](TF_DigitacaoPedidoDetalhe& d) {
    Abre(d);
    auto* v = d.cxGridDistribuicaoRedeDBBTV;
    db::Query& q = d.Q_ItemDistribuicaoRede;
    ASSERT_EQ(v->RecordCount(), 1);
    // The rule the 50 columns share, on the text the cell's editor hands over.
    struct Caso {
      const char* texto;
      int coluna;
      bool recusa;
    } casos[] = {{"11", 3, true}, {"10", 3, false}, {"10,001", 3, true}, {"", 1, false}, {"50", 1, false},
                 {"50,5", 1, true}};
    for (const Caso& c : casos) {
      SCOPED_TRACE(std::string(c.texto) + " in slot " + std::to_string(c.coluna));
      EXPECT_EQ(d.RecusaQuantidadeDistribuida(Variant(std::string(c.texto)), c.coluna), c.recusa ? kExcede : "");
    }
    // Typed in the cell: 11 is refused there and the slot keeps its value.
    dialogs.Expect(kExcede);
    EXPECT_FALSE(v->TypeInCell(0, d.ColunaQuantidade(3), "11"));
    EXPECT_EQ(v->ValidationErrorText(), kExcede);
    EXPECT_TRUE(q.FieldByName("QUANTIDADE_3").IsNull());
    v->HideEdit(false);
    // 10 is accepted and posted at once: the row's total and the stored slot.
    EXPECT_TRUE(v->TypeInCell(0, d.ColunaQuantidade(3), "10"));
    EXPECT_EQ(q.State(), db::dsBrowse);
    EXPECT_DOUBLE_EQ(q.FieldByName("TOTAL_DISTRIBUIDO").AsFloat(), 100);
    EXPECT_EQ(Linha(10, "QUANTIDADE_3"), "10");
    // A cleared cell counts 0.
    EXPECT_TRUE(v->TypeInCell(0, d.ColunaQuantidade(1), ""));
    EXPECT_DOUBLE_EQ(q.FieldByName("TOTAL_DISTRIBUIDO").AsFloat(), 60);
    EXPECT_EQ(Linha(10, "QUANTIDADE_1"), "");
    // A row that passes the item's quantity anyway is refused at the post.
    q.Edit();
    q.FieldByName("QUANTIDADE_1").SetAsFloat(41);
    dialogs.Expect(kExcede);
    Usuario([&] { q.Post(); });
    EXPECT_EQ(q.State(), db::dsEdit);
    q.Cancel();
  });
  EXPECT_EQ(Linha(10, "QUANTIDADE_1"), "");
  EXPECT_EQ(Linha(10, "QUANTIDADE_2"), "50");
}

// Rows that disagree on a slot: the layout takes the first customer found, not the greatest.
TEST_F(DistribQuantidade, TheLayoutTakesEachSlotsFirstCustomerFound) {
  Lojas(3);
  Pedido({{"DISTRIBUICAO_REDE", "1"}});
  AddItem(10, 1, 100, 20);
  AddItem(11, 1, 30, 20);
  Distribuicao(10, {{1, 71, -1}});
  Distribuicao(11, {{1, 72, -1}, {3, 73, -1}});
  Altera(100, [&](TF_DigitacaoPedidoDetalhe& d) { Abre(d); });
  for (int item : {10, 11}) {
    SCOPED_TRACE(item);
    EXPECT_EQ(Linha(item, "CODIGO_CLIENTE_1"), "71");
    EXPECT_EQ(Linha(item, "CODIGO_CLIENTE_3"), "73");
  }
}

TEST_F(DistribQuantidade, TheGridShowsOneColumnPerSlotCaptionedByStoreOrDeliveryDate) {
  Lojas(2);
  Exec("UPDATE ORVEX_FIN.CLIENTE SET NOME_FANTAZIA = 'Açougue São João' WHERE CODIGO_CLIENTE = 72");
  Pedido({{"DISTRIBUICAO_REDE", "1"}});
  AddItem(10, 1, 100, 20);
  AddItem(11, 1, 30, 20);
  // The second item has no row yet: the page makes it with the layout.
  Distribuicao(10, {{1, 71, 5}, {4, 72, -1}});
  Altera(100, [&](TF_DigitacaoPedidoDetalhe& d) {
    Abre(d);
    EXPECT_TRUE(d.btnDestinos->Visible());
    EXPECT_FALSE(d.btnEntregas->Visible());
    std::vector<std::string> mostradas;
    for (int n = 1; n <= 50; ++n)
      if (d.ColunaQuantidade(n)->Visible) mostradas.push_back(std::to_string(n) + ":" + d.ColunaQuantidade(n)->Caption);
    EXPECT_EQ(mostradas, (std::vector<std::string>{"1:71\rMercado Cen", "4:72\rAçougue São"}));
    EXPECT_TRUE(d.cxGridDistribuicaoRedeDBBTV->Bands(1)->Visible);
    EXPECT_TRUE(d.ColunaQuantidade(4)->Editing);
    // Two slots of 80 beside the fixed band.
    EXPECT_FALSE(d.cxGridDistribuicaoRedeDBBTV->OptionsViewColumnAutoWidth);
    EXPECT_EQ(d.cxGridDistribuicaoRedeDBBTV->BandWidth(0), 531);
    EXPECT_EQ(d.cxGridDistribuicaoRedeDBBTV->BandWidth(1), 160);
    EXPECT_EQ(d.cxGridDistribuicaoRedeDBBTV->HeaderText(d.ColunaQuantidade(1)), "71\nMercado Cen");
    EXPECT_DOUBLE_EQ(d.Q_ItemDistribuicaoRede.FieldByName("TOTAL_DISTRIBUIDO_GERAL").AsFloat(), 5);
  });
  EXPECT_EQ(Linha(11, "CODIGO_CLIENTE_4"), "72");
  EXPECT_EQ(Linha(11, "CODIGO_CLIENTE_1"), "71");

  // A split: the slots are the delivery dates in date order.
  Exec("DELETE FROM ORVEX_VEN.PEDIDO_DISTRIBUICAO_REDE");
  // Closed: the quantities are shown, not typed.
  Exec("UPDATE ORVEX_VEN.PEDIDO SET DISTRIBUICAO_REDE = 0, DISTRIBUIR_PEDIDO_FILHO = 1, FECHADO = 1");
  Distribuicao(10, {{1, 7, -1}, {2, 7, -1}});
  Exec("INSERT INTO ORVEX_VEN.PEDIDO_DISTRIB_REDE_ENTREGA VALUES (1, 1, " + Dia(hoje + 9) + ")");
  Exec("INSERT INTO ORVEX_VEN.PEDIDO_DISTRIB_REDE_ENTREGA VALUES (2, 1, " + Dia(hoje + 2) + ")");
  Altera(100, [&](TF_DigitacaoPedidoDetalhe& d) {
    Abre(d);
    EXPECT_FALSE(d.btnDestinos->Visible());
    EXPECT_TRUE(d.btnEntregas->Visible());
    EXPECT_EQ(d.ColunaQuantidade(1)->Caption, "18/03/2026");
    EXPECT_EQ(d.ColunaQuantidade(2)->Caption, "25/03/2026");
    EXPECT_FALSE(d.ColunaQuantidade(3)->Visible);
    EXPECT_FALSE(d.ColunaQuantidade(1)->Editing);
  });
}

// ----------------------------------------------------------------- stores

struct DistribLojas : DistribDb {
  void SetUp() override {
    DistribDb::SetUp();
    Pedido({{"DISTRIBUICAO_REDE", "1"}});
    AddItem(10, 1, 100, 20);
    AddItem(11, 1, 40, 20);
  }
  // "Destinos" on the page; `passo` ticks and unticks in the dialog, which
  // is then confirmed.
  void Destinos(const std::function<void(TF_DigitacaoPedidoDetalhesRedeLojas&)>& passo) {
    Altera(100, [&](TF_DigitacaoPedidoDetalhe& d) {
      modals.Expect("F_DigitacaoPedidoDetalhesRedeLojas", [&](TForm& f) {
        auto& lojas = static_cast<TF_DigitacaoPedidoDetalhesRedeLojas&>(f);
        passo(lojas);
        UserClick(lojas.B_Adicionar);
        return mrOk;
      });
      UserClick(d.btnDestinos);
    });
  }
  static int LinhaLoja(TF_DigitacaoPedidoDetalhesRedeLojas& f, int cliente) {
    auto* v = f.cxGridRedesLojasDBTV;
    for (int r = 0; r < v->RecordCount(); ++r)
      if (v->Value(r, "CODIGO_CLIENTE").AsInteger() == cliente) return r;
    ADD_FAILURE() << "store " << cliente << " not listed";
    return -1;
  }
  static void Marca(TF_DigitacaoPedidoDetalhesRedeLojas& f, int cliente, int valor) {
    int r = LinhaLoja(f, cliente);
    Usuario([&] { f.cxGridRedesLojasDBTV->SetEditValue(r, f.cxGridRedesLojasDBTVSELECIONADO, Variant(valor)); });
  }
};

TEST_F(DistribLojas, NewStoresTakeTheFirstFreeSlotsOfTheOrdersLayout) {
  Lojas(5);
  Distribuicao(10, {{1, 71, 10}, {2, 72, 20}, {5, 75, -1}});
  Destinos([&](TF_DigitacaoPedidoDetalhesRedeLojas& f) {
    EXPECT_EQ(f.qtdeAdicionada, 3);
    // Stores with a slot first, in slot order; the others by name.
    std::vector<int> ordem;
    for (int r = 0; r < f.cxGridRedesLojasDBTV->RecordCount(); ++r)
      ordem.push_back(f.cxGridRedesLojasDBTV->Value(r, "CODIGO_CLIENTE").AsInteger());
    EXPECT_EQ(ordem, (std::vector<int>{71, 72, 75, 73, 74}));
    Marca(f, 74, 1);
    Marca(f, 73, 1);
    EXPECT_EQ(f.qtdeAdicionada, 5);
  });
  for (int item : {10, 11}) {
    SCOPED_TRACE(item);
    EXPECT_EQ(Linha(item, "CODIGO_CLIENTE_1"), "71");
    EXPECT_EQ(Linha(item, "CODIGO_CLIENTE_2"), "72");
    // Grid order: store 73 ("Loja 03") before 74.
    EXPECT_EQ(Linha(item, "CODIGO_CLIENTE_3"), "73");
    EXPECT_EQ(Linha(item, "CODIGO_CLIENTE_4"), "74");
    EXPECT_EQ(Linha(item, "CODIGO_CLIENTE_5"), "75");
    EXPECT_EQ(Linha(item, "CODIGO_CLIENTE_50"), "");
  }
  EXPECT_EQ(Linha(10, "QUANTIDADE_2"), "20");
}

TEST_F(DistribLojas, ADroppedStoreTakesItsSlotsQuantitiesAlong) {
  Lojas(2);
  Distribuicao(10, {{1, 71, 70}, {2, 72, 30}});
  Destinos([&](TF_DigitacaoPedidoDetalhesRedeLojas& f) { Marca(f, 72, 0); });
  EXPECT_EQ(Linha(10, "CODIGO_CLIENTE_1"), "71");
  EXPECT_EQ(Linha(10, "QUANTIDADE_1"), "70");
  EXPECT_EQ(Linha(10, "CODIGO_CLIENTE_2"), "");
  EXPECT_EQ(Linha(10, "QUANTIDADE_2"), "");
  // The grid rebuilt after the dialog counts the kept store only.
  Altera(100, [&](TF_DigitacaoPedidoDetalhe& d) {
    d.MontaGradeDistribuicao();
    EXPECT_DOUBLE_EQ(d.Q_ItemDistribuicaoRede.FieldByName("TOTAL_DISTRIBUIDO").AsFloat(), 70);
    EXPECT_EQ(d.RecusaQuantidadeDistribuida(Variant(std::string("30")), 2), "");
  });
}

TEST_F(DistribLojas, UncheckingEveryStoreDeletesTheOrdersRows) {
  Lojas(2);
  Distribuicao(10, {{1, 71, 70}, {2, 72, 30}});
  Distribuicao(11, {{1, 71, -1}, {2, 72, -1}});
  // Another order's row stays.
  AddPedido(2, 200);
  AddItem(20, 2, 10, 20);
  Distribuicao(20, {{1, 71, 10}});
  Altera(100, [&](TF_DigitacaoPedidoDetalhe& d) {
    modals.Expect("F_DigitacaoPedidoDetalhesRedeLojas", [&](TForm& f) {
      auto& lojas = static_cast<TF_DigitacaoPedidoDetalhesRedeLojas&>(f);
      Marca(lojas, 71, 0);
      Marca(lojas, 72, 0);
      EXPECT_EQ(lojas.qtdeAdicionada, 0);
      UserClick(lojas.B_Adicionar);
      // The page is rebuilt after the dialog, before it makes rows again.
      EXPECT_EQ(Conta("ORVEX_VEN.PEDIDO_DISTRIBUICAO_REDE"), 1);
      return mrOk;
    });
    UserClick(d.btnDestinos);
  });
  EXPECT_EQ(Linha(20, "CODIGO_CLIENTE_1"), "71");
  EXPECT_EQ(Linha(10, "CODIGO_CLIENTE_1"), "");
}

TEST_F(DistribLojas, ABlockedStoreAndA51stStoreAreRefusedAndUnchecked) {
  Lojas(52);
  // 73: blocked, then unblocked on a later day; 74: the greater key of the
  // latest day blocks.
  for (const char* h : {"(1, 73, TO_DATE('01/03/2026','DD/MM/YYYY'), 'B')",
                        "(2, 73, TO_DATE('02/03/2026','DD/MM/YYYY'), 'D')",
                        "(3, 74, TO_DATE('02/03/2026','DD/MM/YYYY'), 'D')",
                        "(4, 74, TO_DATE('02/03/2026','DD/MM/YYYY'), 'B')",
                        "(5, 74, TO_DATE('01/03/2026','DD/MM/YYYY'), 'D')"})
    Exec(std::string("INSERT INTO ORVEX_FIN.HISTORICO_BLOQUEIO_CLIENTE (ID_HISTORICO_BLOQUEIO, CODIGO_CLIENTE, DATA, "
                     "TIPO) VALUES ") + h);
  Destinos([&](TF_DigitacaoPedidoDetalhesRedeLojas& f) {
    auto* v = f.cxGridRedesLojasDBTV;
    EXPECT_EQ(v->Value(LinhaLoja(f, 74), "DESCRICAO_SIT_CLIENTE").AsString(), "Bloqueado");
    EXPECT_EQ(v->CellStyle(LinhaLoja(f, 74), v->ColumnByFieldName("RAZAO_SOCIAL")).Font.Color, clRed);
    EXPECT_EQ(v->CellStyle(LinhaLoja(f, 73), v->ColumnByFieldName("RAZAO_SOCIAL")).Font.Color, clBlack);
    dialogs.Expect("ATENÇÃO! O Cliente está Bloqueado. Por favor verifique.");
    Marca(f, 74, 1);
    EXPECT_EQ(v->Value(LinhaLoja(f, 74), "SELECIONADO").AsInteger(), 0);
    EXPECT_EQ(f.qtdeAdicionada, 0);
    // 50 of the other stores fit; the 51st does not.
    for (int c = 71; c <= 121; ++c)
      if (c != 74) Marca(f, c, 1);
    EXPECT_EQ(f.qtdeAdicionada, 50);
    dialogs.Expect(kLimiteLojas);
    Marca(f, 122, 1);
    EXPECT_EQ(v->Value(LinhaLoja(f, 122), "SELECIONADO").AsInteger(), 0);
    EXPECT_EQ(f.qtdeAdicionada, 50);
  });
  EXPECT_EQ(Linha(10, "CODIGO_CLIENTE_1"), "71");
  EXPECT_EQ(Linha(10, "CODIGO_CLIENTE_3"), "73");
  EXPECT_EQ(Linha(10, "CODIGO_CLIENTE_4"), "75");
  EXPECT_EQ(Linha(10, "CODIGO_CLIENTE_50"), "121");
}

// -------------------------------------------------------------- deliveries

struct DistribEntregas : DistribDb {
  void SetUp() override {
    DistribDb::SetUp();
    Pedido({{"DISTRIBUIR_PEDIDO_FILHO", "1"}});
    AddItem(10, 1, 100, 20);
    AddItem(11, 1, 40, 20);
  }
  // Keys far above the sequence's, which the dialog draws.
  void Entrega(int id, TDateTime data) {
    Exec("INSERT INTO ORVEX_VEN.PEDIDO_DISTRIB_REDE_ENTREGA VALUES (" + std::to_string(900 + id) + ", 1, " + Dia(data) +
         ")");
  }
  void Entregas(const std::function<void(TF_DigitacaoPedidoDetalheDistribuicaoFilho&)>& passo) {
    Altera(100, [&](TF_DigitacaoPedidoDetalhe& d) {
      modals.Expect("F_DigitacaoPedidoDetalheDistribuicaoFilho", [&](TForm& f) {
        passo(static_cast<TF_DigitacaoPedidoDetalheDistribuicaoFilho&>(f));
        return mrOk;
      });
      UserClick(d.btnEntregas);
    });
  }
  // "Inclui", the date typed in its cell, the row posted.
  static void NovaData(TF_DigitacaoPedidoDetalheDistribuicaoFilho& f, TDateTime data) {
    UserClick(f.B_Adiciona);
    auto* v = f.cxGridEntregasDBTV;
    EXPECT_TRUE(v->TypeInCell(v->FocusedRowIndex(), v->ColumnByFieldName("DATA_ENTREGA"),
                              FormatDateTime("dd/mm/yyyy", data)));
    Usuario([&] { f.Q_Entregas.Post(); });
  }
};

TEST_F(DistribEntregas, DatesBeforeTheIssueOrRepeatedAreRefused) {
  // The stored date carries a time: the day is what repeats.
  Entrega(1, hoje + 3);
  Exec("UPDATE ORVEX_VEN.PEDIDO_DISTRIB_REDE_ENTREGA SET DATA_ENTREGA = DATA_ENTREGA + 0.5");
  struct Caso {
    TDateTime data;
    const char* texto;
  } casos[] = {
      {hoje - 1, "Atenção! A Data de Entrega 15/03/2026 não pode ser menor que a data de Emissão 16/03/2026."},
      {hoje + 3, "Atenção! A Data de Entrega 19/03/2026 já foi cadastrada. Por favor verifique."},
  };
  Entregas([&](TF_DigitacaoPedidoDetalheDistribuicaoFilho& f) {
    for (const Caso& c : casos) {
      SCOPED_TRACE(c.texto);
      dialogs.Expect(c.texto);
      NovaData(f, c.data);
      EXPECT_EQ(f.Q_Entregas.State(), db::dsInsert);
      f.Q_Entregas.Cancel();
    }
    dialogs.Expect("Atenção é obrigatório informar a Data de Entrega");
    UserClick(f.B_Adiciona);
    Usuario([&] { f.Q_Entregas.Post(); });
    f.Q_Entregas.Cancel();
    // The issue day itself is accepted, numbered by date.
    NovaData(f, hoje);
    EXPECT_EQ(f.Q_Entregas.RecordCount(), 2);
    EXPECT_EQ(f.Q_Entregas.FieldByName("ORDEM_ENTREGA").AsInteger(), 1);
    EXPECT_EQ(f.Q_Entregas.FieldByName("NOME_CLIENTE").AsString(), "Açougue Boi Gordo Ltda");
    UserClick(f.B_Sair);
  });
  // "&Sair" rolls the dialog's transaction back.
  EXPECT_EQ(Conta("ORVEX_VEN.PEDIDO_DISTRIB_REDE_ENTREGA"), 1);
}

TEST_F(DistribEntregas, TheFiftyFirstDeliveryIsRefused) {
  for (int i = 1; i <= 50; ++i) Entrega(i, hoje + i);
  Entregas([&](TF_DigitacaoPedidoDetalheDistribuicaoFilho& f) {
    dialogs.Expect("Atenção! É permitido gerar no máximo 50 entregas por pedido");
    UserClick(f.B_Adiciona);
    EXPECT_EQ(f.Q_Entregas.State(), db::dsBrowse);
    // A deletion stays in the dialog...
    dialogs.Expect("Deseja excluir registro?", mrYes);
    UserClick(f.B_Exclui);
    EXPECT_EQ(f.Q_Entregas.RecordCount(), 49);
    EXPECT_EQ(f.Q_Entregas.FieldByName("MAIOR_ENTREGA").AsInteger(), 49);
    EXPECT_EQ(Conta("ORVEX_VEN.PEDIDO_DISTRIB_REDE_ENTREGA"), 50);
    // ...and goes with it when the window is closed.
    f.Close();
  });
  EXPECT_EQ(Conta("ORVEX_VEN.PEDIDO_DISTRIB_REDE_ENTREGA"), 50);
}

TEST_F(DistribEntregas, ConfirmingAsksOverTypedQuantitiesAndLaysTheDatesOutAsSlots) {
  Entrega(1, hoje + 9);
  Distribuicao(10, {{1, 7, 30}, {3, 7, 5}});
  Distribuicao(11, {{1, 7, -1}, {3, 7, -1}});
  const char* pergunta =
      "O Pedido já possui quantidades distribução para algumas datas de entregas. Deseja prosseguir? \r\nEste "
      "processo irá limpar as quantidades anteriores.";
  // No: nothing changes, the new date included.
  Entregas([&](TF_DigitacaoPedidoDetalheDistribuicaoFilho& f) {
    EXPECT_TRUE(f.FPossuiDistribuicao);
    NovaData(f, hoje + 2);
    dialogs.Expect(pergunta, mrNo);
    UserClick(f.B_Confirma);
  });
  EXPECT_EQ(Conta("ORVEX_VEN.PEDIDO_DISTRIB_REDE_ENTREGA"), 1);
  EXPECT_EQ(Linha(10, "QUANTIDADE_1"), "30");
  EXPECT_EQ(Linha(10, "CODIGO_CLIENTE_3"), "7");
  // Yes: slot k is the k-th date's, every quantity emptied, later slots freed.
  Entregas([&](TF_DigitacaoPedidoDetalheDistribuicaoFilho& f) {
    NovaData(f, hoje + 2);
    dialogs.Expect(pergunta, mrYes);
    UserClick(f.B_Confirma);
  });
  EXPECT_EQ(Conta("ORVEX_VEN.PEDIDO_DISTRIB_REDE_ENTREGA"), 2);
  for (int item : {10, 11}) {
    SCOPED_TRACE(item);
    EXPECT_EQ(Linha(item, "CODIGO_CLIENTE_1"), "7");
    EXPECT_EQ(Linha(item, "CODIGO_CLIENTE_2"), "7");
    EXPECT_EQ(Linha(item, "CODIGO_CLIENTE_3"), "");
    EXPECT_EQ(Linha(item, "QUANTIDADE_1"), "");
    EXPECT_EQ(Linha(item, "QUANTIDADE_3"), "");
  }
  // Without quantities it does not ask.
  Entregas([&](TF_DigitacaoPedidoDetalheDistribuicaoFilho& f) {
    EXPECT_FALSE(f.FPossuiDistribuicao);
    UserClick(f.B_Confirma);
  });
}

// ------------------------------------------------ deliveries, two stations

// The ERP in a file that a second station opens too, with a short busy
// time-out: a station kept waiting fails quickly.
struct DistribEntregasDuasEstacoes : DistribEntregas {
  orvex::testing::TempFolder pasta{"entregas"};
  std::shared_ptr<db::embedded::EmbeddedConnection> outra;
  void SetUp() override {
    opcoes.path = pasta.File("erp.db");
    opcoes.busyTimeoutMs = 300;
    DistribEntregas::SetUp();
    outra = erp::OpenErpDatabase(opcoes);
    Entrega(1, hoje + 9);
    Entrega(2, hoje + 5);
    Distribuicao(10, {});
    Distribuicao(11, {});
  }
  // Order 1's dates as the other station reads them.
  std::string Gravadas() {
    auto st = outra->Prepare(
        "SELECT TO_CHAR(DATA_ENTREGA, 'DD/MM/YYYY') FROM ORVEX_VEN.PEDIDO_DISTRIB_REDE_ENTREGA WHERE SEQUENCIAL_PEDIDO "
        "= 1 ORDER BY DATA_ENTREGA");
    db::BindList none;
    st->Execute(none);
    std::string datas;
    for (std::vector<db::Value> row; st->Fetch(row);) datas += (datas.empty() ? "" : " ") + row[0].AsString();
    return datas;
  }
  // The dialog's rows: number and date.
  static std::string Linhas(TF_DigitacaoPedidoDetalheDistribuicaoFilho& f) {
    std::string l;
    for (f.Q_Entregas.First(); !f.Q_Entregas.Eof(); f.Q_Entregas.Next())
      l += (l.empty() ? "" : " ") + f.Q_Entregas.FieldByName("ORDEM_ENTREGA").AsString() + ":" +
           FormatDateTime("dd/mm/yyyy", f.Q_Entregas.FieldByName("DATA_ENTREGA").AsDateTime());
    return l;
  }
  // Adds 18/03, moves 25/03 to 23/03 and deletes 21/03.
  void Edita(TF_DigitacaoPedidoDetalheDistribuicaoFilho& f) {
    NovaData(f, hoje + 2);
    auto* v = f.cxGridEntregasDBTV;
    ASSERT_TRUE(f.Q_Entregas.Locate("ID_PEDIDO_DISTR_REDE_ENTREGA", Variant(901.0)));
    UserClick(f.B_Altera);
    EXPECT_TRUE(v->TypeInCell(v->FocusedRowIndex(), v->ColumnByFieldName("DATA_ENTREGA"), "23/03/2026"));
    Usuario([&] { f.Q_Entregas.Post(); });
    ASSERT_TRUE(f.Q_Entregas.Locate("ID_PEDIDO_DISTR_REDE_ENTREGA", Variant(902.0)));
    dialogs.Expect("Deseja excluir registro?", mrYes);
    UserClick(f.B_Exclui);
    EXPECT_EQ(Linhas(f), "1:18/03/2026 2:23/03/2026");
  }
};

TEST_F(DistribEntregasDuasEstacoes, AnotherStationWritesWhileTheDatesAreEditedAndConfirmWritesThemAll) {
  Entregas([&](TF_DigitacaoPedidoDetalheDistribuicaoFilho& f) {
    Edita(f);
    EXPECT_NO_THROW(outra->ExecuteDirect("UPDATE ORVEX_FIN.CLIENTE SET NOME_FANTAZIA = 'Outra' WHERE CODIGO_CLIENTE = 7"));
    EXPECT_EQ(Gravadas(), "21/03/2026 25/03/2026");
    UserClick(f.B_Confirma);
    EXPECT_EQ(f.ModalResult(), mrCancel);
  });
  EXPECT_TRUE(errors.empty()) << errors.front();
  EXPECT_EQ(Gravadas(), "18/03/2026 23/03/2026");
  EXPECT_EQ(Linha(10, "CODIGO_CLIENTE_2"), "7");
  EXPECT_EQ(Linha(11, "CODIGO_CLIENTE_3"), "");
}

TEST_F(DistribEntregasDuasEstacoes, LeavingWritesNothing) {
  const struct {
    const char* como;
    std::function<void(TF_DigitacaoPedidoDetalheDistribuicaoFilho&)> sai;
  } casos[] = {
      {"&Sair", [](TF_DigitacaoPedidoDetalheDistribuicaoFilho& f) { UserClick(f.B_Sair); }},
      {"the window closed", [](TF_DigitacaoPedidoDetalheDistribuicaoFilho& f) { f.Close(); }},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.como);
    Entregas([&](TF_DigitacaoPedidoDetalheDistribuicaoFilho& f) {
      Edita(f);
      c.sai(f);
    });
    EXPECT_EQ(Gravadas(), "21/03/2026 25/03/2026");
    EXPECT_EQ(Linha(10, "CODIGO_CLIENTE_1"), "");
  }
}

// What keeps the confirmation from being written leaves the database as it
// was and the dialog open with its edits; once it is gone, confirming
// again writes them.
TEST_F(DistribEntregasDuasEstacoes, AFailedConfirmationWritesNothingAndKeepsTheEdits) {
  Entregas([&](TF_DigitacaoPedidoDetalheDistribuicaoFilho& f) {
    Edita(f);
    ASSERT_TRUE(f.Q_Entregas.Locate("ORDEM_ENTREGA", Variant(1.0)));
    const std::string nova = f.Q_Entregas.FieldByName("ID_PEDIDO_DISTR_REDE_ENTREGA").AsString();
    const struct {
      const char* obstaculo;
      std::string antes, depois;
      const char* recusa;  // nullptr: an error
      bool travada;
    } casos[] = {
        {"another station holds the write lock",
         "INSERT INTO ORVEX.CLAUSULA_IN (CHAVE, NUMERO) VALUES (2, 1)", "", nullptr, true},
        // Written after the deletion: the deletion is undone too.
        {"the new row's key is taken",
         "INSERT INTO ORVEX_VEN.PEDIDO_DISTRIB_REDE_ENTREGA VALUES (" + nova + ", 2, " + Dia(hoje) + ")",
         "DELETE FROM ORVEX_VEN.PEDIDO_DISTRIB_REDE_ENTREGA WHERE SEQUENCIAL_PEDIDO = 2", nullptr, false},
        {"another station wrote one of the dates",
         "INSERT INTO ORVEX_VEN.PEDIDO_DISTRIB_REDE_ENTREGA VALUES (990, 1, " + Dia(hoje + 2) + ")",
         "DELETE FROM ORVEX_VEN.PEDIDO_DISTRIB_REDE_ENTREGA WHERE ID_PEDIDO_DISTR_REDE_ENTREGA = 990",
         "Atenção! A Data de Entrega 18/03/2026 já foi cadastrada. Por favor verifique.", false},
    };
    for (const auto& c : casos) {
      SCOPED_TRACE(c.obstaculo);
      if (c.travada) outra->StartTransaction();
      outra->ExecuteDirect(c.antes);
      const std::string antes = Gravadas();
      errors.clear();
      if (c.recusa) dialogs.Expect(c.recusa);
      UserClick(f.B_Confirma);
      EXPECT_EQ(errors.size(), c.recusa ? 0u : 1u);
      EXPECT_EQ(f.ModalResult(), 0);
      EXPECT_EQ(Linhas(f), "1:18/03/2026 2:23/03/2026");
      EXPECT_FALSE(conn->InTransaction());
      EXPECT_EQ(Gravadas(), antes);
      EXPECT_EQ(Linha(10, "CODIGO_CLIENTE_1"), "");
      if (c.travada)
        outra->Rollback();
      else
        outra->ExecuteDirect(c.depois);
    }
    errors.clear();
    UserClick(f.B_Confirma);
    EXPECT_TRUE(errors.empty()) << errors.front();
    EXPECT_EQ(f.ModalResult(), mrCancel);
  });
  EXPECT_EQ(Gravadas(), "18/03/2026 23/03/2026");
  EXPECT_EQ(Linha(10, "CODIGO_CLIENTE_2"), "7");
}

}  // namespace
}  // namespace orvex::testing_pedidos
