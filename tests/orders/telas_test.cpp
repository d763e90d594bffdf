// The order-entry screens on the demo sample at 1366x768, measured as a
// clerk meets them (captions, nothing cut or covered, buttons that show
// something, labels sized, Tab only through shown controls), each page of
// each form; a picture of every screen is left in the build folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "orders/u_digitacaopedido.h"
#include "orders/u_digitacaopedidodetalhe.h"
#include "orders/u_digitacaopedidocancelamento.h"
#include "orders/u_digitacaopedidoconsultasaldo.h"
#include "orders/u_digitacaopedidodetalheproduto.h"
#include "orders/u_digitacaopedidodetalhesredelojas.h"
#include "orders/u_digitacaopedidomover.h"
#include "orders/u_digitacaopedidoparametrorelatorio.h"
#include "orders/u_historicotransacaopagamento.h"
#include "orders/u_motivosintegra.h"
#include "forms/login_confirmacao.h"
#include "platform/ui/dbcontrols.h"
#include "tests/orders/amostra_fixture.h"
#include "tests/support/medida_tela.h"

namespace orvex {
namespace {

using namespace ui;
using testing_telas::Mede;
using testing_telas::MedePaginas;

// The measure ties each caption to its own input: small forms, each with
// the inputs it must flag.
TEST(MedidaTelaLegendas, EachCaptionStandsForItsOwnInputOnly) {
  // Only the position is set, not the size. The label is returned so that a case can bind it to an
  // input through FocusControl.
  auto rotulo = [](TForm* f, TWinControl* pai, const char* nome, const char* texto, int x, int y) {
    auto* l = Make<TLabel>(f, pai, nome);
    l->SetCaption(texto);
    l->SetLeft(x);
    l->SetTop(y);
    return l;
  };
  // With the fixed width of 80, an edit at x 60 ends at 140, which leaves a gap of 20 before one
  // placed at 160. The cases below rest on such gaps.
  auto edit = [](TForm* f, TWinControl* pai, const char* nome, int x, int y, bool leitura = false) {
    auto* e = Make<TEdit>(f, pai, nome);
    e->SetBounds(x, y, 80, 21);
    e->SetReadOnly(leitura);
    return e;
  };
  auto memo = [](TForm* f, TWinControl* pai, const char* nome, int x, int y) {
    auto* m = Make<TMemo>(f, pai, nome);
    m->SetBounds(x, y, 200, 60);
    return m;
  };
  // Each case builds its controls on an empty form and names the inputs that must be reported as
  // lacking a caption. An empty list means that none may be.
  struct Caso {
    const char* nome;
    std::function<void(TForm*)> monta;
    std::vector<std::string> semLegenda;
  };
  auto lookup = [](TForm* f, TWinControl* pai, const char* nome, int x, int y) {
    auto* c = Make<TDBLookupComboBox>(f, pai, nome);
    c->SetBounds(x, y, 200, 21);
    return c;
  };
  const Caso casos[] = {
      {"a memo alone", [&](TForm* f) { memo(f, f, "mmObs", 10, 10); }, {"mmObs"}},
      {"a lookup combo alone, and one with its bound label",
       [&](TForm* f) {
         // The first combo has neither a label nor a titled holder and must be flagged. The second
         // is named by its label through FocusControl.
         lookup(f, f, "dblModalidade", 10, 10);
         rotulo(f, f, "lbEmpresa", "Empresa", 10, 52)->FocusControl = lookup(f, f, "dblEmpresa", 80, 50);
       },
       {"dblModalidade"}},
      {"a memo with its bound label far to its left",
       [&](TForm* f) { rotulo(f, f, "lbMotivo", "Motivo", 10, 12)->FocusControl = memo(f, f, "mmMotivo", 120, 10); },
       {}},
      {"a bound label captions no input beside its own",
       [&](TForm* f) {
         // The label sits right beside edOutro but is bound to edCodigo, further right and lower
         // down. The binding outweighs nearness, so edOutro is left without a caption.
         rotulo(f, f, "lbCodigo", "Código", 10, 12)->FocusControl = edit(f, f, "edCodigo", 200, 40);
         edit(f, f, "edOutro", 60, 10);
       },
       {"edOutro"}},
      {"an edit beside a captioned one, not touching",
       [&](TForm* f) {
         // The label serves edCliente, which ends at 140. The next edit starts at 160, too far off
         // to share the caption, so it needs one of its own.
         rotulo(f, f, "lbCliente", "Cliente", 10, 12);
         edit(f, f, "edCliente", 60, 10);
         edit(f, f, "edCategoria", 160, 10);
       },
       {"edCategoria"}},
      {"the read-only name beside its code",
       [&](TForm* f) {
         // The positions are those of the case before, and only the read-only flag differs. It
         // lets the second edit pass as the name belonging to the code at its left.
         rotulo(f, f, "lbCliente", "Cliente", 10, 12);
         edit(f, f, "edCliente", 60, 10);
         edit(f, f, "edNome", 160, 10, true);
       },
       {}},
      {"a label above two edits captions the nearer one",
       [&](TForm* f) {
         // Both edits lie in the row under the label, at x 10 and 110. The label captions just the
         // one that starts at its own left edge, however long its text is.
         rotulo(f, f, "lbValor", "Valor unitário e desconto do item", 10, 10);
         edit(f, f, "edValor", 10, 28);
         edit(f, f, "edDesconto", 110, 28);
       },
       {"edDesconto"}},
      {"two touching dates of one period",
       [&](TForm* f) {
         // The first picker ends at 160 and the second starts at 164. A gap of 4 counts as
         // touching, so one caption covers the pair, unlike the gap of 20 between the edits above.
         rotulo(f, f, "lbPeriodo", "Período", 10, 12);
         Make<TDateTimePicker>(f, f, "dtInicial")->SetBounds(60, 10, 100, 23);
         Make<TDateTimePicker>(f, f, "dtFinal")->SetBounds(164, 10, 100, 23);
       },
       {}},
      {"a titled group or page holds one memo, an untitled or shared one does not",
       [&](TForm* f) {
         // A title names an input when it is the only one inside. The group passes with its single
         // memo, the page title cannot tell its two memos apart, and the panel has no title to
         // lend.
         auto* g = Make<TGroupBox>(f, f, "gbObs");
         g->SetCaption("Observações");
         g->SetBounds(10, 10, 260, 100);
         memo(f, g, "mmObs", 10, 20);
         auto* pc = Make<TPageControl>(f, f, "pcNotas");
         pc->SetBounds(300, 10, 280, 260);
         auto* t = Make<TTabSheet>(f, pc, "tbNotas");
         t->SetPageControl(pc);
         t->SetCaption("Notas");
         memo(f, t, "mmNota", 10, 10);
         memo(f, t, "mmNota2", 10, 100);
         auto* p = Make<TPanel>(f, f, "pnSem");
         p->SetBounds(10, 120, 260, 100);
         memo(f, p, "mmSem", 10, 20);
       },
       {"mmNota", "mmNota2", "mmSem"}},
  };
  // A new form for each case keeps the controls of one case from captioning or crowding those of
  // the next.
  for (const Caso& c : casos) {
    TForm form(nullptr);
    form.SetName("F_Caso");
    form.SetClientSize(600, 300);
    c.monta(&form);
    std::vector<std::string> achadas;
    // A fault's text begins with the control's name, so cutting at the first space leaves that
    // name. Faults of other kinds are passed over, since these bare forms are judged on captions
    // alone.
    for (const std::string& f : testing_telas::MedidaTela(form).Falhas())
      if (f.find("input without a caption") != std::string::npos) achadas.push_back(f.substr(0, f.find(' ')));
    // Both lists are sorted because the order in which the faults are reported is not part of what
    // is tested.
    std::sort(achadas.begin(), achadas.end());
    std::vector<std::string> esperadas = c.semLegenda;
    std::sort(esperadas.begin(), esperadas.end());
    EXPECT_EQ(achadas, esperadas) << c.nome;
  }
}

// A radio group's items must show whole: below its title row and each as
// wide as its text.
TEST(MedidaTelaOpcoes, ARadioGroupsItemsShowWhole) {
  struct Caso {
    int largura, altura;
    std::vector<std::string> falhas;  // the items flagged, and how
  };
  // The first size holds both items. Taking 3 pixels off the height cuts both of them, whatever
  // their text. At a width of 160 each of the two columns has at most 80 pixels, too few for the
  // longer text but enough for the shorter one.
  const Caso casos[] = {
      {250, 33, {}},
      {250, 30, {"\"Estoque\" cut by the group", "\"Por Encomenda\" cut by the group"}},
      {160, 33, {"\"Por Encomenda\" cut ("}},
  };
  for (const Caso& c : casos) {
    TForm form(nullptr);
    form.SetName("F_Caso");
    form.SetClientSize(400, 200);
    auto* g = Make<TRadioGroup>(&form, &form, "rgTipo");
    g->SetItems({"Estoque", "Por Encomenda"});
    g->SetColumns(2);
    g->SetBounds(10, 10, c.largura, c.altura);
    std::vector<std::string> achadas;
    for (const std::string& f : testing_telas::MedidaTela(form).Falhas()) achadas.push_back(f);
    // Faults are not filtered here, so an unexpected one of another kind also fails the case. The
    // fatal check on the count keeps the loop below within both lists, which it compares position
    // by position.
    ASSERT_EQ(achadas.size(), c.falhas.size()) << c.largura << "x" << c.altura << ":\n" << testing_telas::Junta(achadas);
    for (size_t i = 0; i < achadas.size(); ++i)
      EXPECT_NE(achadas[i].find("item " + c.falhas[i]), std::string::npos) << achadas[i];
  }
}

// A panel's caption is drawn behind its children: one over it hides it.
TEST(MedidaTelaOpcoes, APanelsCaptionMustNotLieUnderWhatItHolds) {
  struct Caso {
    const char* nome;
    TAlignment alinhamento;
    int esquerdaEdit;
    bool falha;
  };
  // The panel is 600 wide, so a centred caption lies around x 300. An edit from 250 to 330 covers
  // it and one from 10 to 90 does not. With the caption at the left the results swap: the edit at
  // 10 covers it and the one at 100 clears it.
  const Caso casos[] = {
      {"centred, the edit in the middle", taCenter, 250, true},
      {"centred, the edit at its left", taCenter, 10, false},
      {"at the left, the edit after it", taLeftJustify, 100, false},
      {"at the left, the edit over it", taLeftJustify, 10, true},
  };
  for (const Caso& c : casos) {
    TForm form(nullptr);
    form.SetName("F_Caso");
    form.SetClientSize(600, 100);
    auto* p = Make<TPanel>(&form, &form, "pnCampanha");
    p->SetBounds(0, 10, 600, 26);
    p->SetCaption("Campanha");
    p->SetAlignment(c.alinhamento);
    Make<TEdit>(&form, p, "edCampanha")->SetBounds(c.esquerdaEdit, 2, 80, 21);
    // The flag gathers over the whole fault list, because the form may show other faults that do
    // not matter here. The text looked for names the panel, its caption and the edit over it, so a
    // fault about another pair does not count.
    bool achou = false;
    for (const std::string& f : testing_telas::MedidaTela(form).Falhas())
      achou |= f.find("pnCampanha (TPanel): caption \"Campanha\" drawn under edCampanha") != std::string::npos;
    EXPECT_EQ(achou, c.falha) << c.nome;
  }
}

// The walk reaches every shown page of a page control held by a page, and
// only those: a caption-less combo on an inner page is found there alone.
TEST(MedidaTelaPaginas, EveryShownInnerPageIsMeasuredInTurn) {
  // The outer control holds two shown pages and a hidden one. The second shown page holds an inner
  // control, again with two shown pages and a hidden one. That makes three screens to visit: the
  // first outer page and the two inner ones.
  TForm form(nullptr);
  form.SetName("F_Paginas");
  form.SetClientSize(600, 400);
  auto pagina = [&](TPageControl* pc, const char* nome, const char* texto) {
    auto* t = Make<TTabSheet>(&form, pc, nome);
    t->SetPageControl(pc);
    t->SetCaption(texto);
    return t;
  };
  auto* externo = Make<TPageControl>(&form, &form, "pcExterno");
  externo->SetBounds(0, 0, 600, 400);
  auto* geral = pagina(externo, "tbGeral", "Geral");
  // This edit has a caption, so the first page must add nothing to the list of inputs without one.
  auto* nome = Make<TEdit>(&form, geral, "edNome");
  nome->SetBounds(80, 4, 100, 21);
  MakeCaption(&form, nome, "lbNome", "Nome");
  auto* mais = pagina(externo, "tbMais", "Mais");
  pagina(externo, "tbOculta", "Oculta")->SetTabVisible(false);
  auto* interno = Make<TPageControl>(&form, mais, "pcInterno");
  interno->SetBounds(0, 0, 580, 300);
  pagina(interno, "tbUm", "Um");
  auto* dois = pagina(interno, "tbDois", "Dois");
  auto* combo = Make<TDBLookupComboBox>(&form, dois, "dblSemLegenda");
  combo->SetBounds(4, 4, 200, 21);
  Make<TEdit>(&form, dois, "edPar")->SetBounds(4, 60, 80, 21);  // two inputs: the page title names neither
  pagina(interno, "tbInternaOculta", "Oculta")->SetTabVisible(false);
  // The walk starts from a known page, so that the last check can tell whether it came back there.
  externo->SetActivePage(geral);

  std::vector<std::string> telas, semLegenda;
  // The callback runs once for each screen while that screen is up, and the form is measured as it
  // stands then. Prefixing each fault with the screen's name shows on which page it was found.
  testing_telas::PercorrePaginas(form, externo, "x", [&](const std::string& tela) {
    telas.push_back(tela);
    for (const std::string& f : testing_telas::MedidaTela(form).Falhas())
      if (f.find("input without a caption") != std::string::npos) semLegenda.push_back(tela + " " + f.substr(0, f.find(' ')));
  });
  // Names are joined with underscores from the prefix down to the innermost page. The page tbMais
  // gives no screen of its own, only one for each shown page inside it, and the hidden pages give
  // none.
  EXPECT_EQ(telas, (std::vector<std::string>{"x_tbGeral", "x_tbMais_tbUm", "x_tbMais_tbDois"}));
  EXPECT_EQ(semLegenda, (std::vector<std::string>{"x_tbMais_tbDois dblSemLegenda", "x_tbMais_tbDois edPar"}));
  // The walk changes the active pages as it goes and must leave the outer control on the page it
  // had before.
  EXPECT_EQ(externo->ActivePage(), geral);
}

// Each test starts with the order list open and already searched. The connection, the scripted
// dialogs and the scripted modals come from the base fixture, which is why its SetUp runs first.
struct TelasTest : AmostraTest {
  TF_DigitacaoPedido* lista = nullptr;
  // The dialog named is measured when it comes up and then cancelled.
  void MedeAoAbrir(const std::string& nome) {
    // The name is captured by copy because the handler runs later, when a click opens the dialog
    // and this method has long returned. Call this before the click, not after it.
    modals.Expect(nome, [nome](TForm& f) {
      Mede(f, "tela_" + nome);
      return mrCancel;
    });
  }
  void SetUp() override {
    AmostraTest::SetUp();
    lista = Application().CreateForm(F_DigitacaoPedido);
    lista->SetClientSize(1366, 700);
    lista->Show();
    // The search fills the list from the data as it is now. A test that changes orders afterwards
    // has to press it again before it locates a row.
    lista->B_LocalizaClick(lista->B_Localiza);
  }
};

TEST_F(TelasTest, TheOrderListReadsWell) {
  // A list without rows would have no cell text to measure, so the test stops here if the search
  // found nothing.
  ASSERT_GT(lista->view_Pedido->RecordCount(), 0);
  Mede(*lista, "tela_lista_pedidos");
}

TEST_F(TelasTest, TheDetailFormOfAnOrderAndItsItemDialogReadWellOnEveryPage) {
  ASSERT_TRUE(lista->MainTable.Locate("SITUACAO_PED", Variant("Pendente")));
  // The handlers nest as the windows do. This one runs while the detail form is open and sets up
  // the item dialog's handler before it presses the button that opens that dialog.
  modals.Expect("F_DigitacaoPedidoDetalhe", [&](TForm& f) {
    auto& d = static_cast<TF_DigitacaoPedidoDetalhe&>(f);
    MedePaginas(f, d.PageControl1, "tela_detalhe");
    // The item is opened from the product page, so that page is put in front whatever page the
    // walk ended on.
    d.PageControl1->SetActivePage(d.Tab_Produto);
    modals.Expect("F_DigitacaoPedidoDetalheProduto", [&](TForm& item) {
      auto& dlg = static_cast<TF_DigitacaoPedidoDetalheProduto&>(item);
      MedePaginas(item, dlg.PageControl1, "tela_item");
      return mrCancel;  // untouched: closes without a question
    });
    d.B_AlteraClick(d.B_Altera);
    return mrCancel;
  });
  lista->B_AlteraClick(lista->B_Altera);
}

TEST_F(TelasTest, TheDetailFormOfANewOrderReadsWellOnEveryPage) {
  // The sample's agent serves the operator's region: a new order opens.
  conn->ExecuteDirect(
      "INSERT INTO ORVEX_FIN.REGIAO_REPRESENTANTE (CODIGO_REPRESENTANTE, SEQUENCIAL_REGIAO_VENDA) VALUES (15, 1)");
  // Both rows name region 1, which is what links agent 15 to the user ORVEX. One row alone would
  // leave the two unconnected.
  conn->ExecuteDirect("INSERT INTO ORVEX_FIN.REGIAO_USUARIO (SEQUENCIAL_REGIAO_VENDA, USUARIO) VALUES (1, 'ORVEX')");
  modals.Expect("F_DigitacaoPedidoDetalhe", [&](TForm& f) {
    auto& d = static_cast<TF_DigitacaoPedidoDetalhe&>(f);
    MedePaginas(f, d.PageControl1, "tela_detalhe_novo");
    // Leaving an untouched new order still asks whether to save it: the
    // screens are what this test is about, so the header is dropped first.
    lista->MainTable.Cancel();
    return mrCancel;
  });
  lista->B_NovoClick(lista->B_Novo);
}


// Open order 2107 with every page the detail form can show: the clerk sees
// the freight, the port of an export, the remittance customer, the chain's
// distribution, the discounts the agent may give, a redelivery history and
// all four observation texts.
TEST_F(TelasTest, TheDetailFormWithEveryPageShownReadsWell) {
  // The statements run in this order because some rows refer to earlier ones: the occurrence to
  // its return reason, the re-invoicing link to its return. The updates of settings, staff, agents
  // and categories have no WHERE clause and reach all their rows, while those of the order and its
  // items are held to key 9107.
  for (const char* sql : {
           "UPDATE ORVEX_VEN.PARAMETROS SET UTILIZA_FRETE_PEDIDO = 1, PED_EXIBIR_OBS_CORPO = 1, "
           "PED_EXIBIR_OBS_FATURAMENTO = 1",
           "UPDATE ORVEX_RH.FUNCIONARIO SET VISUALIZA_FRETE_PEDIDO = 1",
           "UPDATE ORVEX_VEN.CATEGORIA_PEDIDO SET SUB_OPERACAO = 'EXP', GERAR_NOTA_REMESSA = 1",
           "UPDATE ORVEX_FIN.REPRESENTANTE SET DESCONTO_PROMOCIONAL = 1, DESCONTO_CONCEDIDO = 1",
           "UPDATE ORVEX_VEN.PEDIDO SET DISTRIBUICAO_REDE = 1, REENTREGA = 1 WHERE SEQUENCIAL_PEDIDO = 9107",
           "INSERT INTO ORVEX_VEN.MOTIVO_DEVOLUCAO_VENDA (ID_MOTIVO_DEVOLUCAO_VENDA, DESCRICAO) "
           "VALUES (1, 'Cliente ausente')",
           "INSERT INTO ORVEX_VEN.BOLETIM_OCORRENCIA_DEV (ID_BOLETIM_OCORRENCIA_DEV, SEQUENCIAL_PEDIDO, OPERACAO, "
           "DATA, ID_MOTIVO_DEVOLUCAO_VENDA) VALUES (1, 9107, 'R', TRUNC(SYSDATE) - 2, 1)",
           "UPDATE ORVEX.CONFIG_ORVEX SET MULTI_TABELA_APP_PEDIDO = 1",
           "UPDATE ORVEX_PCP.PARAMETROS SET UTILIZA_PRODUCAO_ENCOMENDA = 1",
           "UPDATE ORVEX_VEN.PARAMETROS SET ALTERA_COMISSAO_ITEM_PEDIDO = 1",
           "UPDATE ORVEX_RH.FUNCIONARIO SET PERMITE_VISUALIZAR_COMISSAO = 1",
           "UPDATE ORVEX_VEN.CATEGORIA_PEDIDO SET INFORMAR_QTDE_AUX_MOV_ESTOQUE = 1",
           "UPDATE ORVEX.CONFIG_ORVEX SET CALCULO_FATURAMENTO = 'METODO_M'",
           "UPDATE ORVEX_VEN.ITEM_PEDIDO SET MODO_EMBARQUE = 'B', ID_CAMPANHA_FIFO = 1 WHERE SEQUENCIAL_PEDIDO = 9107",
           "INSERT INTO ORVEX_VEN.DEVOLUCAO_PEDIDO (ID_DEVOLUCAO_PEDIDO) VALUES (1)",
           "INSERT INTO ORVEX_VEN.DEVOLUCAO_PEDIDO_REFATURADO (ID_DEVOLUCAO_PEDIDO, SEQUENCIAL_PEDIDO) VALUES (1, 9107)",
       })
    conn->ExecuteDirect(sql);
  // The list form was created in SetUp, before these updates. An open query keeps the rows it
  // fetched, so the two are closed and opened again to read the new settings.
  for (db::Query* q : {&lista->Q_Parametros, &lista->Q_Empresa}) {
    q->Close();
    q->Open();
  }
  lista->B_LocalizaClick(lista->B_Localiza);
  // The key 9107 belongs to the order that the comments call 2107. Likewise 9108 is the key of
  // order 2108.
  ASSERT_TRUE(lista->MainTable.Locate("SEQUENCIAL_PEDIDO", Variant(9107)));
  modals.Expect("F_DigitacaoPedidoDetalhe", [&](TForm& f) {
    auto& d = static_cast<TF_DigitacaoPedidoDetalhe&>(f);
    // The page walk passes over hidden pages without a word. Without these checks a setting that
    // failed to show its page would go unnoticed and the test would pass on fewer screens.
    for (TTabSheet* p : {d.TabSheet1, d.Tab_Exp, d.tabRemessaContaOrdem, d.tabDistribuicaoRede,
                         d.TbS_HistoricoReentrega})
      EXPECT_TRUE(p->TabVisible()) << p->Name();
    EXPECT_TRUE(d.dbValorFrete->Visible());
    MedePaginas(f, d.PageControl1, "tela_detalhe_completo");
    for (TTabSheet* p : {d.tbObsCorpoNota, d.tbObsFaturamento}) EXPECT_TRUE(p->TabVisible()) << p->Name();
    // Its item, of an order that re-invoices a return, with every panel of
    // its first page shown.
    d.PageControl1->SetActivePage(d.Tab_Produto);
    // The flag is set on the detail form before the item dialog opens and goes back to 0 once that
    // dialog has closed, since it would also matter when the detail form is left.
    d.vExigeInfPedidoCompraXML = 1;  // set by the customer exit
    modals.Expect("F_DigitacaoPedidoDetalheProduto", [&](TForm& item) {
      auto& dlg = static_cast<TF_DigitacaoPedidoDetalheProduto&>(item);
      // The list's type is spelled out because these controls are of different classes, and a
      // plain braced list of unlike pointers has no common type to deduce.
      for (TControl* c : std::initializer_list<TControl*>{dlg.pnlTabelaPreco, dlg.rgTipoVenda, dlg.DBEdit1,
                                                          dlg.pnlProdutoCliente, dlg.pnlItemPedidoQtdeAuxiliar,
                                                          dlg.PnlItemPedidoCampanhaFIFO, dlg.pnlRefaturamento})
        EXPECT_TRUE(c->Visible()) << c->Name();
      MedePaginas(item, dlg.PageControl1, "tela_item_completo");
      return mrCancel;
    });
    UserClick(d.B_Altera);  // saves the header first: leaving then asks nothing
    d.vExigeInfPedidoCompraXML = 0;  // no customer's order number to ask for on leaving
    return mrCancel;
  });
  lista->B_AlteraClick(lista->B_Altera);
}

// The dialogs the list's commands open, each measured as it comes up.
TEST_F(TelasTest, TheListsDialogsReadWell) {
  RegistraConsultaSaldo();
  // The registration outlives this test unless it is undone. A destructor does that even when a
  // fatal check returns early.
  struct Desfaz {
    ~Desfaz() { RegistraConsultaSaldo(nullptr); }
  } desfaz;
  ASSERT_TRUE(lista->MainTable.Locate("SEQUENCIAL_PEDIDO", Variant(9101)));
  // The question and the dialog that follows a yes are both scripted before the click, which does
  // not return until they are answered. The dialog itself is cancelled once measured, so the order
  // is not cancelled and can be located again below.
  dialogs.Expect("Deseja cancelar o pedido selecionado ?", mrYes);
  MedeAoAbrir("F_DigitacaoPedidoCancelamento");
  UserClick(lista->B_Cancela);
  ASSERT_TRUE(lista->MainTable.Locate("SEQUENCIAL_PEDIDO", Variant(9101)));
  MedeAoAbrir("F_DigitacaoPedidoMover");
  UserClick(lista->B_MoverPedido);
  MedeAoAbrir("F_DigitacaoPedidoParametroRelatorio");
  UserClick(lista->B_Print);
  MedeAoAbrir("F_DigitacaoPedidoConsultaSaldo");
  UserClick(lista->B_Pesquisa_Principal);
  // An expectation still waiting would mean that its dialog never opened and so was never
  // measured.
  EXPECT_EQ(modals.Pending(), 0u);
}

// The dialogs of the detail form: closed order 2108 pays by card and has
// its transactions; on open order 2107 the tax authority could not be asked
// about the customer, who heads a chain of stores.
TEST_F(TelasTest, TheDetailFormsDialogsReadWell) {
  conn->ExecuteDirect(
      "UPDATE ORVEX_VEN.PEDIDO SET DISTRIBUICAO_REDE = 1, SITUACAO_SINTEGRA = 'N' WHERE SEQUENCIAL_PEDIDO = 9107");
  conn->ExecuteDirect("UPDATE ORVEX_RH.FUNCIONARIO SET LIBERA_PEDIDO_SEM_SINTEGRA = 1");
  // The loop adds customers 1201 to 1203. The first gets a tax number ending in /0002-01 and the
  // last one in /0004-03, and all three carry the number ending in /0001-01 as their head office,
  // which makes them stores of one chain. The text pads for a single digit, so i can go no higher
  // than 8.
  for (int i = 1; i <= 3; ++i)
    conn->ExecuteDirect("INSERT INTO ORVEX_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, NOME_FANTAZIA, CGC, CGC_MATRIZ) "
                        "VALUES (" + std::to_string(1200 + i) + ", 'Mercado Central Loja " + std::to_string(i) +
                        "', 'Central " + std::to_string(i) + "', '33.000.167/000" + std::to_string(i + 1) +
                        "-0" + std::to_string(i) + "', '33.000.167/0001-01')");
  lista->B_LocalizaClick(lista->B_Localiza);
  ASSERT_TRUE(lista->MainTable.Locate("SEQUENCIAL_PEDIDO", Variant(9108)));
  modals.Expect("F_DigitacaoPedidoDetalhe", [&](TForm& f) {
    auto& d = static_cast<TF_DigitacaoPedidoDetalhe&>(f);
    MedeAoAbrir("F_HistoricoTransacaoPagamento");
    UserClick(d.btnSituacaoPagamento);
    // The count is taken inside the detail form's own handler, whose entry has already left the
    // queue by then. Zero therefore speaks for the payment history dialog alone.
    EXPECT_EQ(modals.Pending(), 0u);
    return mrCancel;
  });
  lista->B_AlteraClick(lista->B_Altera);
  ASSERT_TRUE(lista->MainTable.Locate("SEQUENCIAL_PEDIDO", Variant(9107)));
  modals.Expect("F_DigitacaoPedidoDetalhe", [&](TForm& f) {
    auto& d = static_cast<TF_DigitacaoPedidoDetalhe&>(f);
    // The login confirmation is not measured. The handler fills in the user and the connected flag
    // as a successful login would and returns mrOk, so that the command goes on to the reason
    // dialog scripted next.
    modals.Expect("F_Login_Confirmacao", [](TForm& l) {
      auto& login = static_cast<TF_Login_Confirmacao&>(l);
      login.current_user = "ORVEX";
      login.conectou = true;
      return mrOk;
    });
    MedeAoAbrir("F_MotivoSintegra");
    UserClick(d.btnHabilitaPedido);
    d.PageControl1->SetActivePage(d.tabDistribuicaoRede);
    // The page was set from code, so its change handler is called by hand to have the distribution
    // page prepared before its button is pressed.
    d.PageControl1Change(d.PageControl1);
    MedeAoAbrir("F_DigitacaoPedidoDetalhesRedeLojas");
    UserClick(d.btnDestinos);
    EXPECT_EQ(modals.Pending(), 0u);
    return mrCancel;
  });
  lista->B_AlteraClick(lista->B_Altera);
}

// Every page of the item dialog of open order 2107 and the dialogs its pages
// open: the user sees the shipping criteria, the company bills by criterion,
// and the order's category is an indirect export whose item is covered by
// the invoice it is linked to.
TEST_F(TelasTest, TheItemDialogsPagesAndTheirDialogsReadWell) {
  // The rows build a chain in the order they depend on each other: supplier 9 and invoice 1, the
  // entry note that names both, its item of 400 KG of material 1, and last the link that assigns
  // 12 of it to order item 91070.
  for (const char* sql : {
           "UPDATE ORVEX_RH.FUNCIONARIO SET VISUALIZA_CRITERIO_EXPEDICAO = 1",
           "UPDATE ORVEX_VEN.PARAMETROS SET HABILITA_CRITERIO_FATURAMENTO = 1",
           "UPDATE ORVEX_VEN.CATEGORIA_PEDIDO SET SUB_OPERACAO = 'EXP', VENDA_EXPORTACAO_INDIRETA = 1 "
           "WHERE SEQUENCIAL_CATEGORIA_PEDIDO = 1",
           "INSERT INTO ORVEX_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL) VALUES (9, 'Frigorífico Parceiro')",
           "INSERT INTO ORVEX_NFE.NOTA_FISCAL (ID_NOTA_FISCAL) VALUES (1)",
           "INSERT INTO ORVEX_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, NOTA_ENTRADA, SERIE, ESPECIE, DATA_ENTRADA, "
           "ID_NOTA_FISCAL, CODIGO_FORNECEDOR) VALUES (1, 501, '1', 'NFE', TRUNC(SYSDATE) - 10, 1, 9)",
           "INSERT INTO ORVEX_MAT.ITEM_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_MATERIAL, CODIGO_NATUREZA_OPERACAO, "
           "QUANTIDADE, UNIDADE_MEDIDA) VALUES (1, 1, 1501, 400, 'KG')",
           "INSERT INTO ORVEX_VEN.ITEM_PEDIDO_EXPORTACAO (ID_ITEM_PEDIDO_EXPORTACAO, SEQUENCIAL_ITEM_PEDIDO, "
           "SEQUENCIAL_NOTA_ENTRADA, CODIGO_MATERIAL, QUANTIDADE_EXPORTADA, NUMERO_RE) VALUES (1, 91070, 1, 1, 12, 'RE-1')",
       })
    conn->ExecuteDirect(sql);
  lista->B_LocalizaClick(lista->B_Localiza);
  ASSERT_TRUE(lista->MainTable.Locate("SEQUENCIAL_PEDIDO", Variant(9107)));
  modals.Expect("F_DigitacaoPedidoDetalhe", [&](TForm& f) {
    auto& d = static_cast<TF_DigitacaoPedidoDetalhe&>(f);
    d.PageControl1->SetActivePage(d.Tab_Produto);
    modals.Expect("F_DigitacaoPedidoDetalheProduto", [&](TForm& item) {
      auto& dlg = static_cast<TF_DigitacaoPedidoDetalheProduto&>(item);
      // Like the other page checks, these make sure the setup took effect, as a page left hidden
      // would not be measured at all.
      for (TTabSheet* p : {dlg.TabSheet2, dlg.TabSheet3, dlg.TabSheetExport}) EXPECT_TRUE(p->TabVisible()) << p->Name();
      MedePaginas(item, dlg.PageControl1, "tela_item_2107");
      dlg.PageControl1->SetActivePage(dlg.TabSheet2);
      // This button starts a new criterion, so cancelling its dialog raises the question whether
      // to save. The two reservation dialogs after it add nothing and close without one, which is
      // why no answer is scripted for them.
      MedeAoAbrir("F_DigitacaoPedidoDetalheProdutoCriterioExpedicao");
      dialogs.Expect("Dados alterados. Deseja gravar o registro?", mrNo);  // the new criterion dropped
      UserClick(dlg.B_Adiciona);
      MedeAoAbrir("F_DigitacaoPedidoDetalheReservaPallet");
      UserClick(dlg.btnReservaPallet);
      MedeAoAbrir("F_DigitacaoPedidoDetalheReservaCaixa");
      UserClick(dlg.btnReservaCaixa);
      // The export page comes to the front before its button is pressed. Its dialog also starts a
      // new record and so needs an answer to the save question.
      dlg.PageControl1->SetActivePage(dlg.TabSheetExport);
      MedeAoAbrir("F_DigitacaoPedidoDetalheProdutoExportacao");
      dialogs.Expect("Dados alterados. Deseja gravar o registro?", mrNo);  // the new link dropped
      UserClick(dlg.btnincluiNEEXP);
      EXPECT_EQ(modals.Pending(), 0u);
      return mrCancel;
    });
    UserClick(d.B_Altera);
    return mrCancel;
  });
  lista->B_AlteraClick(lista->B_Altera);
}

// With cuts made from the order, the item page shows the cut button whole.
TEST_F(TelasTest, TheCutButtonShowsItsWholeCaption) {
  conn->ExecuteDirect("UPDATE ORVEX_VEN.PARAMETROS SET CORTE_AUTOMATICO_PEDIDO = 1");
  // The parameters were read when the list form opened, so the query is reopened to make the new
  // setting count before the detail form comes up.
  lista->Q_Parametros.Close();
  lista->Q_Parametros.Open();
  ASSERT_TRUE(lista->MainTable.Locate("SEQUENCIAL_PEDIDO", Variant(9107)));
  modals.Expect("F_DigitacaoPedidoDetalhe", [&](TForm& f) {
    auto& d = static_cast<TF_DigitacaoPedidoDetalhe&>(f);
    d.PageControl1->SetActivePage(d.Tab_Produto);
    Mede(f, "tela_detalhe_cortes");
    TSpeedButton* b = d.btnCortarProdutoPedido;
    // The width check below would also hold for a button that is not shown, so its being visible
    // is checked first.
    EXPECT_TRUE(testing_telas::Mostrado(b, f));
    // The accelerator mark is taken out because it is not drawn as a character and would make the
    // text seem wider. The button must leave 6 pixels beyond the text: a caption of 60 pixels
    // needs a width of at least 66.
    int precisa = QFontMetrics(b->Widget()->font()).horizontalAdvance(QString::fromStdString(StripAccelerator(b->Text())));
    EXPECT_LE(precisa + 6, b->Width()) << b->Text();
    return mrCancel;
  });
  lista->B_AlteraClick(lista->B_Altera);
}

}  // namespace
}  // namespace orvex
