// The sales availability consult on the embedded ERP: the order list's
// company, date and region or team filter choose the rows; the report
// shades every other row.
#include <gtest/gtest.h>

#include "forms/preview.h"
#include "orders/u_digitacaopedido.h"
#include "orders/u_digitacaopedidoconsultasaldo.h"
#include "platform/report/document.h"
#include "tests/orders/pedidos_fixture.h"
#include "tests/orders/visualizacao.h"

namespace orvex::testing_pedidos {
namespace {

// Filtro must run before Grade or Imprime, because both work on the form it leaves in form. SetUp
// seeds the availability rows and opens the list, Filtro sets the list's search and opens the
// consult from it, and the other two read what the consult found, on the grid or on paper.
struct ConsultaSaldoTest : PedidosDb {
  TF_DigitacaoPedido* lista = nullptr;
  TF_DigitacaoPedidoConsultaSaldo* form = nullptr;

  // The base setup goes first because two of the statements update product 1 and team 3, rows that
  // must already exist. In the team and region rows the last three values are two quantities that
  // add up to ESTOQUE and one that becomes VENDIDOS: 100, 20 and 30 must show as 120, 30 and 90.
  void SetUp() override {
    PedidosDb::SetUp();
    for (const char* sql : {
             "UPDATE ORVEX_VEN.PRODUTO SET CODIGO_PRODUTO = 42, DESCRICAO = 'Picanha' WHERE SEQUENCIAL_PRODUTO = 1",
             "INSERT INTO ORVEX_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO) VALUES (2, 7, 'Alcatra')",
             "INSERT INTO ORVEX_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO) VALUES (3, 9, 'Maminha')",
             "INSERT INTO ORVEX_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO) VALUES (4, 1234, 'Fraldinha')",
             "UPDATE ORVEX_VEN.EQUIPE_VENDA SET CODIGO_EQUIPE_VENDA = 'EQ1' WHERE ID_EQUIPE_VENDA = 3",
             "INSERT INTO ORVEX_VEN.EQUIPE_VENDA (ID_EQUIPE_VENDA, CODIGO_EQUIPE_VENDA, DESCRICAO) VALUES (4, 'EQ2', 'Outra')",
             "INSERT INTO ORVEX_FIN.REGIAO_VENDA (SEQUENCIAL_REGIAO_VENDA, NOME) VALUES (12, 'Norte')",
             // Company 1 today; yesterday; company 2 today.
             "INSERT INTO ORVEX_VEN.DISPONIBILIDADE_VENDA VALUES (1, 1, TO_DATE('16/03/2026', 'DD/MM/YYYY'))",
             "INSERT INTO ORVEX_VEN.DISPONIBILIDADE_VENDA VALUES (2, 1, TO_DATE('15/03/2026', 'DD/MM/YYYY'))",
             "INSERT INTO ORVEX_VEN.DISPONIBILIDADE_VENDA VALUES (3, 2, TO_DATE('16/03/2026', 'DD/MM/YYYY'))",
             "INSERT INTO ORVEX_VEN.DISPONIBILIDADE_PRODUTO VALUES (10, 1, 1)",
             "INSERT INTO ORVEX_VEN.DISPONIBILIDADE_PRODUTO VALUES (11, 1, 2)",
             "INSERT INTO ORVEX_VEN.DISPONIBILIDADE_PRODUTO VALUES (12, 1, 3)",
             "INSERT INTO ORVEX_VEN.DISPONIBILIDADE_PRODUTO VALUES (13, 1, 4)",
             "INSERT INTO ORVEX_VEN.DISPONIBILIDADE_PRODUTO VALUES (20, 2, 1)",
             "INSERT INTO ORVEX_VEN.DISPONIBILIDADE_PRODUTO VALUES (30, 3, 1)",
             "INSERT INTO ORVEX_VEN.DISPONIBILIDADE_EQUIPE_VENDA VALUES (10, 3, 100, 20, 30)",
             "INSERT INTO ORVEX_VEN.DISPONIBILIDADE_EQUIPE_VENDA VALUES (11, 3, 50, NULL, 10)",
             "INSERT INTO ORVEX_VEN.DISPONIBILIDADE_EQUIPE_VENDA VALUES (12, 3, 0, 5, 0)",
             "INSERT INTO ORVEX_VEN.DISPONIBILIDADE_EQUIPE_VENDA VALUES (13, 3, 30, 0, NULL)",
             "INSERT INTO ORVEX_VEN.DISPONIBILIDADE_EQUIPE_VENDA VALUES (10, 4, 999, 0, 0)",
             "INSERT INTO ORVEX_VEN.DISPONIBILIDADE_EQUIPE_VENDA VALUES (20, 3, 777, 0, 0)",
             "INSERT INTO ORVEX_VEN.DISPONIBILIDADE_EQUIPE_VENDA VALUES (30, 3, 555, 0, 0)",
             "INSERT INTO ORVEX_VEN.DISPONIBILIDADE_REGIAO VALUES (10, 12, 10, 5, 3)",
             "INSERT INTO ORVEX_VEN.DISPONIBILIDADE_REGIAO VALUES (11, 12, 8, NULL, NULL)",
             "INSERT INTO ORVEX_VEN.DISPONIBILIDADE_REGIAO VALUES (13, 1, 40, 0, 0)",
         })
      Exec(sql);
    lista = Application().CreateForm(F_DigitacaoPedido);
    lista->Show();
    // The list's date takes part in the choice of rows, so it has to be the day of availability 1.
    // With the day before, the 777 of availability 20 would be the matching team row.
    lista->Data->SetDate(hoje);
  }
  // As the list's stock button opens it: an error while showing reaches
  // the application's handler.
  void Filtro(const std::string& modo, int campo, const std::string& texto) {
    // The mode is stored before the consult form is created and shown, so the form meets it at
    // either moment. Company 1 alone is changed, the one whose rows the tests expect.
    Exec("UPDATE ORVEX_VEN.PARAMETROS SET FILTRO_DIGITACAO_PEDIDO = '" + modo + "' WHERE CODIGO_EMPRESA = 1");
    lista->ComboCampo->SetItemIndex(campo);
    lista->Word_Search->SetText(texto);
    form = NewForm<TF_DigitacaoPedidoConsultaSaldo>(lista);
    Application().Dispatch(form, [this] { form->Show(); });
  }
  // Gives one text per grid row in the order of the dataset, so comparing the result also checks
  // the sorting. An empty result can mean no dataset, a closed one or no rows; a test that cares
  // which must look at the grid's source or the query itself.
  std::vector<std::string> Grade() {
    std::vector<std::string> out;
    db::Dataset* d = form->DBGrid1->DataSet();
    if (!d || !d->Active()) return out;
    for (d->First(); !d->Eof(); d->Next()) {
      std::string l;
      for (const char* c : {"DESCRICAO_PRODUTO", "ESTOQUE", "VENDIDOS", "DISPONIVEL"})
        l += (l.empty() ? "" : " | ") + d->FieldByName(c).AsString();
      out.push_back(l);
    }
    return out;
  }
  report::Document Imprime() {
    return CapturaVisualizacao(modals, [this] { form->SpeedButton1->Click(); });
  }
};

TEST_F(ConsultaSaldoTest, PorEquipeDaLista) {
  // The blanks around EQ1 must be ignored for the team to be found.
  Filtro("E", 5, " EQ1 ");
  EXPECT_EQ(form->Caption(), "Consulta Saldo Estoque");
  EXPECT_EQ(form->DBGrid1->DataSource(), &form->DS_ConsultaEstoqueE);
  // Picanha is 100 + 20 = 120 less 30, and a null quantity counts as 0, as in Alcatra's 50 and
  // Fraldinha's 30. Maminha, with 0 and 5, must not appear. The 999 of the other team, the 777 of
  // the day before and the 555 of company 2 must stay out of the sums.
  EXPECT_EQ(Grade(), (std::vector<std::string>{"000007-Alcatra | 50 | 10 | 40", "001234-Fraldinha | 30 | 0 | 30",
                                               "000042-Picanha | 120 | 30 | 90"}));
  EXPECT_EQ(form->Q_ConsultaEstoqueE.FieldByName("EQUIPE_VENDA").AsString(), "EQ1 - Equipe Sete");
  EXPECT_EQ(form->Q_ConsultaEstoqueE.FieldByName("USUARIO").AsString(), "ANA");

  // The report: rows 1 and 3 grey, row 2 white, again on a second print.
  for (int vez = 0; vez < 2; ++vez) {
    // Three rows make an odd number, so shading that carried on from the first print would start
    // the second one with white and fail here.
    report::Document doc = Imprime();
    ASSERT_EQ(doc.pages.size(), 1u);
    std::vector<uint32_t> cores;
    // Only the fills of the shape are collected, one for each detail row, so other elements it
    // draws do not upset the count.
    for (const report::Element* e : doc.pages[0].Named("ppShape1"))
      if (e->kind == report::Element::Kind::Fill) cores.push_back(e->color);
    EXPECT_EQ(cores, (std::vector<uint32_t>{0xDBDBDB, 0xFFFFFF, 0xDBDBDB})) << vez;
    const std::string texto = doc.pages[0].Dump();
    for (const char* s : {"Saldo Estoque", "Equipe de Venda:", "EQ1 - Equipe Sete", "Saldo para Venda",
                          "000042-Picanha", "Usuário:", "ANA", "Orvex - Sistemas Corporativos - RB"})
      EXPECT_NE(texto.find(s), std::string::npos) << s << "\n" << texto;
  }
}

TEST_F(ConsultaSaldoTest, PorRegiaoDaLista) {
  Filtro("R", 6, "12");
  EXPECT_EQ(form->DBGrid1->DataSource(), &form->DS_ConsultaEstoqueR);
  // Picanha is 10 + 5 = 15 less 3, and Alcatra keeps its 8 with both other quantities null.
  // Fraldinha's 40 belongs to region 1 and must not show.
  EXPECT_EQ(Grade(), (std::vector<std::string>{"000007-Alcatra | 8 | 0 | 8", "000042-Picanha | 15 | 3 | 12"}));
  EXPECT_EQ(form->Q_ConsultaEstoqueR.FieldByName("REGIAO_VENDA").AsString(), "012 - Norte");
  report::Document doc = Imprime();
  ASSERT_EQ(doc.pages.size(), 1u);
  EXPECT_NE(doc.pages[0].Dump().find("Região de Venda:"), std::string::npos);
}

// The three openings share one list, and each call of Filtro puts a new form in the field, so the
// earlier form is closed before the next one is asked for.
TEST_F(ConsultaSaldoTest, SemFiltroOuOutroModo) {
  // No team in the list's search: nothing found.
  Filtro("E", 0, "");
  EXPECT_TRUE(Grade().empty());
  form->Close();
  // Neither mode: nothing opened, the print button does nothing.
  Filtro("X", 5, "EQ1");
  EXPECT_EQ(form->DBGrid1->DataSource(), nullptr);
  EXPECT_FALSE(form->Q_ConsultaEstoqueE.Active());
  EXPECT_FALSE(form->Q_ConsultaEstoqueR.Active());
  // The button is clicked directly and not through Imprime, which is there to capture a preview.
  form->SpeedButton1->Click();  // no preview expected
  form->Close();
  // A region that is not a whole number reaches the error dialog, the grid empty.
  Filtro("R", 6, "1a");
  EXPECT_TRUE(Grade().empty());
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], "'1a' não é um valor inteiro válido");
  // The expected error is taken out of the list once its text has been checked.
  errors.clear();
}

}  // namespace
}  // namespace orvex::testing_pedidos
