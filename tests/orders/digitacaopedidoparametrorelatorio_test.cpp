// The order print form on the embedded ERP: the orders of selection key 2
// through "Venda (Matricial)", and the layout and page-format rules.
#include <gtest/gtest.h>

#include <QPixmap>
#include <QPrinter>
#include <QWidget>

#include "forms/preview.h"
#include "forms/preview_matricial.h"
#include "platform/cellprint/preview.h"
#include "orders/u_digitacaopedido.h"
#include "orders/u_digitacaopedidoparametrorelatorio.h"
#include "platform/report/document.h"
#include "tests/orders/visualizacao.h"
#include "tests/support/temp_folder.h"
#include "platform/base/text.h"
#include "platform/cellprint/rdprint.h"
#include "tests/orders/pedidos_fixture.h"

namespace orvex::testing_pedidos {
namespace {

// Prepares three orders whose order numbers (11, 12, 13) differ from their keys (1, 2, 3), so a
// mix-up between key and number shows in the results. The tests build on this data and on the form
// created here, with its order query already narrowed to the selection.
struct ImpressaoTest : PedidosDb {
  TF_DigitacaoPedidoParametroRelatorio* form = nullptr;

  void SetUp() override {
    PedidosDb::SetUp();
    // Every order item made here uses product 1, so the printed item rows can be recognised by
    // code 42 and unit KG.
    Exec("UPDATE ORVEX_VEN.PRODUTO SET CODIGO_PRODUTO = 42, CODIGO_UNIDADE_PESO = 'KG' WHERE SEQUENCIAL_PRODUTO = 1");
    Exec("UPDATE ORVEX_FIN.CLIENTE SET ENDERECO = 'Rua A', NUMERO = '10', BAIRRO = 'Centro' WHERE CODIGO_CLIENTE = 7");
    Exec("UPDATE ORVEX_VEN.ENTIDADE SET FONE = '6533221100' WHERE ID_ENTIDADE = 60");
    Exec("UPDATE ORVEX_FIN.ESPECIE_COBRANCA SET TIPO = 'BO'");
    AddPedido(1, 11);
    AddPedido(2, 12);
    AddPedido(3, 13);
    // Arguments are item key, order key, quantity and unit price. The price 15.125 of item 3 is
    // deliberate: its third decimal is what switches order 13 to four-decimal prices.
    AddItem(1, 1, 12.5, 59.9);
    AddItem(2, 2, 1, 10);
    AddItem(3, 3, 2, 15.125);
    AddItem(4, 3, 1, 20);
    // The order list's print action: key 2 holds orders 1 and 3.
    Exec("DELETE FROM ORVEX.CLAUSULA_IN WHERE CHAVE = 2");
    // NUMERO holds the order's key, not its printed number, because the filter below compares it
    // with SEQUENCIAL_PEDIDO. Keys 1 and 3 therefore select orders 11 and 13.
    Exec("INSERT INTO ORVEX.CLAUSULA_IN (CHAVE, NUMERO) VALUES (2, 1)");
    Exec("INSERT INTO ORVEX.CLAUSULA_IN (CHAVE, NUMERO) VALUES (2, 3)");
    form = Application().CreateForm(F_DigitacaoPedidoParametroRelatorio);
    auto& sql = form->Q_Pedidos.SQL();
    // Each line of the statement that carries the marker gets the selection filter in its place.
    // This has to happen before the query is opened, and only the first marker on a line is
    // replaced.
    int marcadores = 0;
    for (int i = 0; i < sql.Count(); ++i) {
      std::string l = sql[i];
      size_t p = l.find("/*FILTRO*/");
      if (p == std::string::npos) continue;
      ++marcadores;
      // The 10 is the length of the marker text, so exactly the marker goes and the rest of the
      // line stays. The replacement starts with AND, since it continues an existing WHERE
      // condition.
      sql.SetStrings(i, l.replace(p, 10, " AND EXISTS (SELECT 1 FROM ORVEX.CLAUSULA_IN WHERE CHAVE = 2 AND NUMERO = "
                                         "PEDIDO.SEQUENCIAL_PEDIDO) "));
    }
    // One marker is expected in each of the statement's two branches. With a branch left
    // unfiltered, order 2 could slip into the results and the later counts would mislead.
    EXPECT_EQ(marcadores, 2);
  }
};

// Checks how the two radio groups depend on each other: choosing a layout changes the page format
// and the check box, and a page format can be refused depending on the layout.
TEST_F(ImpressaoTest, LayoutEFormatoPagina) {
  EXPECT_EQ(form->Caption(), "Impressão de Pedidos");
  EXPECT_EQ(form->RadioGroup1->ItemIndex(), 0);
  EXPECT_EQ(form->RadioGroup2->ItemIndex(), 0);
  form->RadioGroup1->SetItemIndex(2);  // "Distribuição" offers the not-printed option
  EXPECT_TRUE(form->CheckBox2->Enabled());
  form->RadioGroup1->SetItemIndex(1);  // the matrix layout takes two per page
  EXPECT_FALSE(form->CheckBox2->Enabled());
  EXPECT_EQ(form->RadioGroup2->ItemIndex(), 2);
  form->RadioGroup2->SetItemIndex(1);
  EXPECT_EQ(form->RadioGroup2->ItemIndex(), 1);
  // The expected message is registered before the selection that triggers it, because the dialog
  // appears while SetItemIndex is still running.
  dialogs.Expect("Opção não permitida para \"Venda (Matricial)\"");
  form->RadioGroup2->SetItemIndex(0);
  // The refused choice falls back to two per page (2), not to the format that was selected just
  // before it (1).
  EXPECT_EQ(form->RadioGroup2->ItemIndex(), 2);
  // The layout has to change first; while the matrix layout is selected, format 0 would be refused
  // again.
  form->RadioGroup1->SetItemIndex(0);
  form->RadioGroup2->SetItemIndex(0);  // continuous is allowed for the page reports
  EXPECT_EQ(form->RadioGroup2->ItemIndex(), 0);
}

}  // namespace
}  // namespace orvex::testing_pedidos

namespace orvex::testing_pedidos {
namespace {

// Runs a command and returns all it wrote. Error output is merged in, so when pdftotext fails its
// message lands in the returned text and appears in the assertion output.
std::string Shell(const std::string& cmd) {
  std::string out;
  FILE* p = popen((cmd + " 2>&1").c_str(), "r");
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  pclose(p);
  return out;
}

// Counts the places where a text occurs, case-sensitively. The search resumes one character after
// each hit, so overlapping hits count too: "aa" occurs twice in "aaa".
size_t Conta(const std::string& texto, const std::string& parte) {
  size_t n = 0;
  for (size_t p = texto.find(parte); p != std::string::npos; p = texto.find(parte, p + 1)) ++n;
  return n;
}

// The page reports: the printer is a PDF file read back with pdftotext,
// the preview the dialog's generated pages.
struct RelatorioTest : ImpressaoTest {
  orvex::testing::TempFolder pasta;
  // Built from the folder above, so it must stay declared after it; members are initialised in
  // declaration order.
  std::string pdf = pasta.File("pedidos.pdf");
  void SetUp() override {
    ImpressaoTest::SetUp();
    // Product 1 has its ICMS row for category 1 and Mato Grosso's region.
    Exec("INSERT INTO ORVEX_MAT.ESTADO (UF, CODIGO_REGIAO_UF) VALUES ('MT', 5)");
    Exec("INSERT INTO ORVEX_VEN.GRUPO_ICMS (CODIGO_GRUPO_ICMS, DESCRICAO) VALUES (1, 'Carnes')");
    // The 12 percent rate hangs on three values together: group 1, category 1 and region 5, the
    // region given to MT above.
    Exec("INSERT INTO ORVEX_VEN.ITEM_GRUPO_ICMS (CODIGO_GRUPO_ICMS, SEQUENCIAL_CATEGORIA_PEDIDO, DESTINO, "
         "ALIQUOTA_ICMS) VALUES (1, 1, 5, 12)");
    // Only products that exist at this moment get the group. A product that a test inserts later
    // has none unless the test sets it.
    Exec("UPDATE ORVEX_VEN.PRODUTO SET CODIGO_GRUPO_ICMS = 1");
    // Gives each order a definite 0, so that Impresso() returns one digit per order.
    Exec("UPDATE ORVEX_VEN.PEDIDO SET IMPRESSO = 0");
    // Replaces the print dialog: the callback sets up the printer and its result says whether to
    // go on. Returning true prints to the file; tests return false to play a cancelled dialog.
    TF_Preview::SetPrintSetup([this](QPrinter& p) {
      p.setOutputFormat(QPrinter::PdfFormat);
      p.setOutputFileName(QString::fromStdString(pdf));
      return true;
    });
  }
  void TearDown() override {
    // The callback holds a pointer to this fixture and is set on the class, not on one form, so it
    // must be removed before the fixture goes away.
    TF_Preview::SetPrintSetup({});
    ImpressaoTest::TearDown();
  }
  // The printed flags of orders 1, 2 and 3 as one string, in that order: "101" means that 1 and 3
  // are marked and 2 is not.
  std::string Impresso() {
    std::string out;
    for (int s : {1, 2, 3}) out += Stored(s, "IMPRESSO");
    return out;
  }
  // The layout option keeps columns side by side as on the page, and the final dash sends the text
  // to standard output. pdftotext ends each page with a form feed, which the tests use to count
  // pages.
  std::string TextoPdf() { return Shell("pdftotext -layout " + pdf + " -"); }
  report::Document Visualiza() {
    return CapturaVisualizacao(modals, [this] { form->B_Visualiza->Click(); });
  }
};

TEST_F(RelatorioTest, VendaNaImpressoraComAsOrdensDaSelecaoEMarcaAsImpressas) {
  form->B_Imprime->Click();
  // Setting this environment variable keeps a copy of the PDF for viewing by eye, as the test's
  // own file lives in a temporary folder.
  if (const char* copia = std::getenv("ORVEX_PEDIDOS_PDF"))
    std::filesystem::copy_file(pdf, copia, std::filesystem::copy_options::overwrite_existing);
  const std::string t = TextoPdf();
  EXPECT_NE(t.find("Pedidos de Venda"), std::string::npos) << t;
  EXPECT_EQ(Conta(t, "Número Pedido:"), 2u) << t;
  EXPECT_NE(t.find("Agente Um"), std::string::npos);
  EXPECT_NE(t.find("11.222.333/0001-81"), std::string::npos);  // the customer's CNPJ
  EXPECT_NE(t.find("Tabela Mato Grosso"), std::string::npos);
  // One total per order. The count is case-sensitive, so labels written "Total" do not add to it.
  EXPECT_EQ(Conta(t, "TOTAL"), 2u);
  EXPECT_NE(t.find("748,75"), std::string::npos) << t;     // 12,5 kg at 59,90
  EXPECT_NE(t.find("15,1250"), std::string::npos);         // order 13: four decimals
  EXPECT_NE(t.find("20,0000"), std::string::npos);
  EXPECT_NE(t.find("50,25"), std::string::npos);           // 30,25 + 20,00 summed
  EXPECT_EQ(t.find("Divergência"), std::string::npos);     // every item has its ICMS row
  EXPECT_NE(t.find("TALVENOR Software"), std::string::npos);
  EXPECT_EQ(Impresso(), "101");  // orders 1 and 3 of key 2, not order 2

  // A preview marks nothing.
  Exec("UPDATE ORVEX_VEN.PEDIDO SET IMPRESSO = 0");
  // The flags were set back to 0 just before; otherwise the marks left by the print above would
  // hide whether the preview sets them.
  report::Document doc = Visualiza();
  ASSERT_EQ(doc.pages.size(), 1u);
  EXPECT_EQ(Impresso(), "000");
  // Cancelling the print dialog prints and marks nothing either.
  TF_Preview::SetPrintSetup([](QPrinter&) { return false; });
  form->B_Imprime->Click();
  EXPECT_EQ(Impresso(), "000");
}

// Orders 1 and 3 of three, two per page: order 11 from line 2, order 13
// from line 36; three decimals in a price of order 13 give its prices four.
// The preview is the library's own window; the print goes to the printer of
// the print set-up, here a PDF file.
TEST_F(RelatorioTest, VendaMatricialDasOrdensDaSelecao) {
  // This also moves the page format to two per page, which the 66-line sheet below relies on.
  form->RadioGroup1->SetItemIndex(1);
  std::vector<TPagina> paginas;
  // The handler must be registered before the click, since the preview is modal and the click does
  // not return until the handler has closed it.
  modals.Expect("F_PreviewMatricial", [&](TForm& f) {
    auto& janela = static_cast<TF_PreviewMatricial&>(f);
    EXPECT_EQ(janela.Caption(), "Impressão de Pedidos");
    EXPECT_EQ(janela.Visualizacao().QuantidadePaginas(), 1);
    // Copied while the preview is open, so the checks below keep these pages even after the second
    // print fills RDprint1 again.
    paginas = form->RDprint1.Paginas();
    if (const char* png = std::getenv("ORVEX_PEDIDOS_MATRICIAL_PNG")) {
      f.Widget()->resize(1000, 740);
      f.Widget()->grab().save(png);
    }
    return mrCancel;
  });
  form->B_Visualiza->Click();
  EXPECT_EQ(Application().FindComponent("F_PreviewMatricial"), nullptr);  // freed
  EXPECT_EQ(form->RDprint1.Titulo, "Impressão de Pedidos");
  ASSERT_EQ(paginas.size(), 1u);
  EXPECT_EQ(paginas[0].linhas, 66);
  EXPECT_EQ(paginas[0].colunas, 80);
  std::vector<std::string> g = GradePagina(paginas[0]);
  // Takes the printed line number, counted from 1, and drops the first four characters of the grid
  // row, so the remaining text starts at print column 1.
  auto linha = [&](int n) { return g[static_cast<size_t>(n - 1)].substr(4); };
  // The whole row is compared, so the gap fixes the columns: 10 characters, 55 blanks and 15
  // characters put the end of the date in column 80.
  EXPECT_EQ(linha(2), " PEDIDO 11" + std::string(55, ' ') + "DATA 16/03/2026");
  EXPECT_EQ(linha(4), " CLIENTE    7 - Açougue Boi Gordo Ltda" + std::string(11, ' ') + "VENDEDOR Agente");
  EXPECT_EQ(linha(5), " ENDERECO   Rua A, 10" + std::string(28, ' ') + "BAIRRO   Centro");
  EXPECT_EQ(linha(6), " CIDADE     Cuiabá-MT" + std::string(28, ' ') + "FONE     6533221100");
  EXPECT_EQ(linha(7), " COND PAGTO 28 dias - BO");
  EXPECT_EQ(linha(11), " 42      ACEM RESFRIADO" + std::string(28, ' ') + "KG      12,50" + std::string(11, ' ') + "59,90");
  // Order 11 has a single item, so the row after it must be blank.
  EXPECT_EQ(linha(12), "");
  EXPECT_EQ(linha(36), " PEDIDO 13" + std::string(55, ' ') + "DATA 16/03/2026");
  EXPECT_EQ(linha(45), " 42      ACEM RESFRIADO" + std::string(28, ' ') + "KG      2,00" + std::string(10, ' ') + "15,1250");
  EXPECT_EQ(linha(46), " 42      ACEM RESFRIADO" + std::string(28, ' ') + "KG      1,00" + std::string(10, ' ') + "20,0000");
  EXPECT_EQ(linha(63), "  FAVOR CONFERIR A MERCADORIA NO ATO DA ENTREGA");

  // One per page on the printer: two sheets, each order on its own.
  form->RadioGroup2->SetItemIndex(1);
  form->B_Imprime->Click();
  ASSERT_EQ(form->RDprint1.Paginas().size(), 2u);
  // A sheet for one order has half the 66 lines of the sheet for two.
  EXPECT_EQ(form->RDprint1.Paginas()[1].linhas, 33);
  const std::string t = TextoPdf();
  EXPECT_EQ(Conta(t, "\f"), 2u) << t;
  ASSERT_NE(t.find("PEDIDO 11"), std::string::npos) << t;
  ASSERT_NE(t.find("PEDIDO 13"), std::string::npos) << t;
  // Find returns the first form feed, which is the end of page one: order 11 must come before it
  // and order 13 after it.
  EXPECT_LT(t.find("PEDIDO 11"), t.find("\f"));
  EXPECT_GT(t.find("PEDIDO 13"), t.find("\f"));
  EXPECT_NE(t.find("FAVOR CONFERIR A MERCADORIA"), std::string::npos);

  // A cancelled print set-up prints nothing.
  std::filesystem::remove(pdf);
  TF_Preview::SetPrintSetup([](QPrinter&) { return false; });
  form->B_Imprime->Click();
  EXPECT_FALSE(std::filesystem::exists(pdf));
}

TEST_F(RelatorioTest, DoisPorPaginaComecaUmaPaginaAntesDeCadaTerceiroPedido) {
  // Orders 14 and 15 bring the selection to four, enough for a second page in the two-per-page
  // format and in the continuous one. Order 12 stays out of the selection.
  AddPedido(4, 14);
  AddPedido(5, 15);
  AddItem(5, 4, 1, 1);
  AddItem(6, 5, 1, 1);
  Exec("INSERT INTO ORVEX.CLAUSULA_IN (CHAVE, NUMERO) VALUES (2, 4)");
  Exec("INSERT INTO ORVEX.CLAUSULA_IN (CHAVE, NUMERO) VALUES (2, 5)");
  // A page format index with the order numbers expected on each page, in print order.
  struct Caso {
    int formato;
    std::vector<std::vector<std::string>> paginas;  // order numbers per page
  };
  for (const Caso& c : std::vector<Caso>{{2, {{"11", "13"}, {"14", "15"}}},
                                         {1, {{"11"}, {"13"}, {"14"}, {"15"}}},
                                         // continuous: as many as fit (three here)
                                         {0, {{"11", "13", "14"}, {"15"}}}}) {
    form->RadioGroup2->SetItemIndex(c.formato);
    report::Document doc = Visualiza();
    // Stops here on a wrong page count, because the loop below uses the page index to reach into
    // the expected list.
    ASSERT_EQ(doc.pages.size(), c.paginas.size()) << c.formato;
    for (size_t i = 0; i < doc.pages.size(); ++i) {
      std::vector<std::string> numeros;
      // This element carries the order number, once per order, so its texts in sequence show which
      // orders a page holds.
      for (const report::Element* e : doc.pages[i].Named("ppDBText20")) numeros.push_back(e->text);
      EXPECT_EQ(numeros, c.paginas[i]) << c.formato << " page " << i + 1;
    }
  }
}

TEST_F(RelatorioTest, DistribuicaoSomenteNaoImpressos) {
  // Order 1 counts as printed already, so with the check box set only order 3 of the selection is
  // left to print.
  Exec("UPDATE ORVEX_VEN.PEDIDO SET IMPRESSO = 1 WHERE SEQUENCIAL_PEDIDO = 1");
  form->RadioGroup1->SetItemIndex(2);
  form->CheckBox2->SetChecked(true);
  form->B_Imprime->Click();
  const std::string t = TextoPdf();
  EXPECT_EQ(Conta(t, "Número Pedido:"), 1u) << t;
  EXPECT_NE(t.find("Qtde. Solicitada"), std::string::npos);
  EXPECT_NE(t.find("3,000"), std::string::npos) << t;  // order 13: 2 + 1
  EXPECT_EQ(t.find("12,500"), std::string::npos);      // order 11 was printed before
  // The two marks have different origins: order 1 was marked by the update at the start, order 3
  // by this print. Order 2 is outside the selection and stays 0.
  EXPECT_EQ(Impresso(), "101");
}

TEST_F(RelatorioTest, ProblemaCadastralMostraANota) {
  // Inserted after the fixture assigned the ICMS groups, so this product has no group and no rate
  // can be found for it. It replaces the product of order 11's only item.
  Exec("INSERT INTO ORVEX_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO, PESO_LIQUIDO) "
       "VALUES (2, 77, 'COSTELA', 1)");
  Exec("UPDATE ORVEX_VEN.ITEM_PEDIDO SET SEQUENCIAL_PRODUTO = 2 WHERE SEQUENCIAL_ITEM_PEDIDO = 1");
  report::Document doc = Visualiza();
  ASSERT_EQ(doc.pages.size(), 1u);
  auto nota = doc.pages[0].Named("ppLabelCadastro");
  ASSERT_EQ(nota.size(), 2u);  // the first order decides, for every order's footer
  EXPECT_EQ(nota[0]->text, "* Divergência: Favor Verificar ! Produto com problemas cadastrais (Ex: Grupo de ICMS)");
  auto div = doc.pages[0].Named("PROBLEMA_CADASTRAL");
  // Three items in all: one of order 11, which carries the asterisk, then the two of order 13,
  // which use the complete product.
  ASSERT_EQ(div.size(), 3u);
  EXPECT_EQ(div[0]->text, "*");
  EXPECT_EQ(div[1]->text, "");
}

TEST_F(RelatorioTest, ModeloBFixaVendaUmPorPaginaENumeraOsItens) {
  Exec("UPDATE ORVEX_VEN.PARAMETROS SET MODELO_IMPRESSAO_PEDIDO = 'B' WHERE CODIGO_EMPRESA = 1");
  // The list form is created, shown and searched first, so that its main table has rows when the
  // print form is shown.
  auto* lista = Application().CreateForm(F_DigitacaoPedido);
  lista->Show();
  lista->B_LocalizaClick(lista->B_Localiza);
  ASSERT_FALSE(lista->MainTable.IsEmpty());
  // Called directly because the form was created in SetUp, before the model was changed to B.
  // Showing it is what applies the fixed layout and locks both groups.
  form->FormShow(form);
  EXPECT_EQ(form->RadioGroup1->ItemIndex(), 0);
  EXPECT_EQ(form->RadioGroup2->ItemIndex(), 1);
  EXPECT_FALSE(form->RadioGroup1->Enabled());
  EXPECT_FALSE(form->RadioGroup2->Enabled());
  form->B_Imprime->Click();
  const std::string t = TextoPdf();
  EXPECT_EQ(Conta(t, "\f"), 2u);  // one order a page
  for (const char* s : {"Ordem Entrega:", "Emissão:", "Tabela de Preço:", "Total Produto", "ICMS (%)",
                        "Usuário:", "ANA", "12,00"})
    EXPECT_NE(t.find(s), std::string::npos) << s << "\n" << t;
  report::Document doc = Visualiza();
  ASSERT_EQ(doc.pages.size(), 2u);
  std::vector<std::string> itens;
  for (const report::Element* e : doc.pages[1].Named("ppLabelItem")) itens.push_back(e->text);
  // Order 13 is on the second page and its items start at 01 again; numbering carried on from
  // order 11 would give 02 and 03.
  EXPECT_EQ(itens, (std::vector<std::string>{"01", "02"}));
  EXPECT_EQ(Impresso(), "101");
}

// The item statement's figures, worked out by hand: a weight item by the
// kilo, a unit item of a CCO product (its price with three decimals), a
// shipped item; a CIF freight of 10,00 shared by value; IPI when the
// configuration recovers it and the company is subject to it.
TEST_F(RelatorioTest, ItensComIcmsIpiEFrete) {
  Exec("INSERT INTO ORVEX_FIS.CLASSIFICACAO_FISCAL (CODIGO_CLASSIFICACAO_FISCAL, ALIQUOTA_IPI) VALUES ('0201', 8)");
  Exec("INSERT INTO ORVEX_FIS.CLASSIFICACAO_FISCAL (CODIGO_CLASSIFICACAO_FISCAL, ALIQUOTA_IPI) VALUES ('0202', 4)");
  // Runs before product 2 is inserted, so only the existing product gets the 8 percent class;
  // product 2 brings its own with 4 percent.
  Exec("UPDATE ORVEX_VEN.PRODUTO SET CODIGO_CLASSIFICACAO_FISCAL = '0201'");
  // ICMS group 2 has no rate row, which is why this product is expected with rate 0,00 and an
  // asterisk.
  Exec("INSERT INTO ORVEX_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO, PESO_LIQUIDO, PESO_BRUTO, "
       "CODIGO_UNIDADE_PESO, TIPO_CLASSIFICACAO, CODIGO_GRUPO_ICMS, CODIGO_CLASSIFICACAO_FISCAL) "
       "VALUES (2, 77, 'COSTELA', 2.5, 2.7, 'KG', 'CCO', 2, '0202')");
  Exec("UPDATE ORVEX.CONFIG_ORVEX SET RECUPERA_IPI = 1");
  Exec("UPDATE ORVEX_FIS.EMPRESA SET CONTRIBUINTE_IPI = 1");
  Exec("UPDATE ORVEX_VEN.PEDIDO SET TIPO_FRETE = 'C', VALOR_FRETE = 10 WHERE SEQUENCIAL_PEDIDO = 1");
  // Four units at 2.5 kg net and 2.7 kg gross give 10 kg and 10.8 kg. The price applies to the net
  // kilos: 10 x 20.125 = 201.25.
  Exec("INSERT INTO ORVEX_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO, "
       "QUANTIDADE, VALOR_UNITARIO, EXPEDIDO, TIPO_UNIDADE_MEDIDA) VALUES (8, 1, 2, 4, 20.125, 0, 'U')");
  // The last two arguments mark the item as shipped with 5.5 kg. Its value follows the shipped
  // weight, 5.5 x 12 = 66.00, and not the 5 kg ordered, which would give 60.00.
  AddItem(9, 1, 5, 12, 1, 5.5);
  struct Linha {
    std::string codigo, unidade, unidadeProduto, liquido, bruto, total, icms, ipi, problema, valorIpi, totalItem;
  };
  // Reads the items of order 1 through the form's own query. Closing it first makes the second
  // call run the statement again and see the changed company row.
  auto le = [&] {
    std::vector<Linha> out;
    form->Q_ItemPedido.Close();
    form->Q_ItemPedido.ParamByName("sequencial_pedido").SetAsInteger(1);
    form->Q_ItemPedido.Open();
    // With a mask the field is formatted as a number, so rounding is part of the comparison;
    // without one its text is taken as it is.
    auto f = [&](const char* n, const char* mascara = nullptr) {
      const db::Field& c = form->Q_ItemPedido.FieldByName(n);
      return mascara ? FormatFloat(mascara, c.AsFloat()) : c.AsString();
    };
    for (; !form->Q_ItemPedido.Eof(); form->Q_ItemPedido.Next()) {
      EXPECT_EQ(f("QTDE_DECIMAL"), "3");
      out.push_back({f("COD_NOME_PRODUTO"), f("TIPO_UNIDADE"), f("TIPO_UNIDADE_MEDIDA_PRODUTO"),
                     f("PESO_LIQUIDO", "0.000"), f("PESO_BRUTO", "0.000"), f("VALOR_TOTAL", "0.00"),
                     f("ALIQ_ICMS", "0.00"), f("ALIQ_IPI", "0.00"), f("PROBLEMA_CADASTRAL"),
                     f("VALOR_IPI", "0.00"), f("TOTAL_ITEM", "0.00")});
    }
    return out;
  };
  // Values 748,75 + 201,25 (the kilos at the price) + 66,00 (5,5 kg shipped)
  // = 1016,00; freight shares 7,37, 1,98, 0,65.
  std::vector<Linha> com = le();
  ASSERT_EQ(com.size(), 3u);
  // Compares column by column instead of whole rows, so a failure names the column and, through
  // the product code, the item.
  auto igual = [](const Linha& a, const Linha& b) {
    EXPECT_EQ(a.codigo, b.codigo);
    EXPECT_EQ(a.unidade, b.unidade) << b.codigo;
    EXPECT_EQ(a.unidadeProduto, b.unidadeProduto) << b.codigo;
    EXPECT_EQ(a.liquido, b.liquido) << b.codigo;
    EXPECT_EQ(a.bruto, b.bruto) << b.codigo;
    EXPECT_EQ(a.total, b.total) << b.codigo;
    EXPECT_EQ(a.icms, b.icms) << b.codigo;
    EXPECT_EQ(a.ipi, b.ipi) << b.codigo;
    EXPECT_EQ(a.problema, b.problema) << b.codigo;
    EXPECT_EQ(a.valorIpi, b.valorIpi) << b.codigo;
    EXPECT_EQ(a.totalItem, b.totalItem) << b.codigo;
  };
  // IPI is charged on value plus freight share: 748.75 + 7.37 = 756.12, 8 percent of that is
  // 60.49, and together they make 816.61. The ICMS rate is shown but not added.
  igual(com[0], {"42 ACEM RESFRIADO", "Peso", "KG", "12,500", "0,000", "748,75", "12,00", "8,00", "", "60,49", "816,61"});
  // 201.25 + 1.98 = 203.23; 4 percent gives 8.13 and a total of 211.36.
  igual(com[1], {"77 COSTELA", "Und", "PC", "10,000", "10,800", "201,25", "0,00", "4,00", "*", "8,13", "211,36"});
  // Net weight shows the 5 kg ordered while gross weight shows the 5.5 kg shipped. 66.00 + 0.65 =
  // 66.65, plus 5.33 IPI, makes 71.98.
  igual(com[2], {"42 ACEM RESFRIADO", "Peso", "KG", "5,000", "5,500", "66,00", "12,00", "8,00", "", "5,33", "71,98"});
  // A company not subject to IPI: no rate, no IPI; the freight share stays.
  Exec("UPDATE ORVEX_FIS.EMPRESA SET CONTRIBUINTE_IPI = 0");
  std::vector<Linha> sem = le();
  ASSERT_EQ(sem.size(), 3u);
  // The total is now value plus freight share alone, 748.75 + 7.37 = 756.12.
  igual(sem[0], {"42 ACEM RESFRIADO", "Peso", "KG", "12,500", "0,000", "748,75", "12,00", "0,00", "", "0,00", "756,12"});
}

// The order statement: the list's two branches, each ending in the marker,
// with the print's own columns.
TEST_F(ImpressaoTest, PedidosDaSelecaoComAsColunasDaImpressao) {
  const std::string sql = form->Q_Pedidos.SQL().Text();
  // A backward search limited to position 0 tests that the statement starts with this text.
  EXPECT_EQ(sql.rfind("SELECT PED.*, 0 SELECIONA FROM (", 0), 0u);
  EXPECT_NE(sql.find(") PED ORDER BY PED.SEQUENCIAL_PEDIDO"), std::string::npos);
  EXPECT_NE(sql.find("/*PRG# 0263*/"), std::string::npos);
  // One remark filled, one of blanks only and one for the invoice: the blank one must leave
  // neither a heading nor an empty gap in the joined text.
  Exec("UPDATE ORVEX_VEN.PEDIDO SET OBSERVACAO_PEDIDO = 'Entregar cedo', OBSERVACAO = '  ', "
       "OBSERVACAO_NOTA = 'Nota única', SEQUENCIAL_ROMANEIO = NULL WHERE SEQUENCIAL_PEDIDO = 1");
  // The query is opened here without the form's buttons, so the test has to supply the parameters
  // itself before Open.
  form->Q_Pedidos.ParamByName("CODIGO_EMPRESA").SetAsInteger(1);
  form->Q_Pedidos.ParamByName("CONSULTA").SetAsInteger(1);
  form->Q_Pedidos.ParamByName("SOMENTE_AGUARDANDO_LIBERACAO").SetAsInteger(0);
  form->Q_Pedidos.Open();
  std::vector<int> numeros;
  for (; !form->Q_Pedidos.Eof(); form->Q_Pedidos.Next()) numeros.push_back(form->Q_Pedidos.FieldByName("NUMERO_PEDIDO").AsInteger());
  EXPECT_EQ(numeros, (std::vector<int>{11, 13}));
  // The loop above ran to the end, so the cursor goes back to order 11 before its columns are
  // read.
  form->Q_Pedidos.First();
  auto f = [&](const char* n) { return form->Q_Pedidos.FieldByName(n).AsString(); };
  EXPECT_EQ(f("SITUACAO_PED"), "Aprovado");
  EXPECT_EQ(f("CLIENTE_ENDERECO_NUMERO"), "Rua A, 10");
  EXPECT_EQ(f("FONE_CLIENTE"), "6533221100");
  EXPECT_EQ(f("ESPECIE_COBRANCA"), "BO");
  EXPECT_EQ(f("RAZAO_SOCIAL_EMPRESA"), "Frigorífico Modelo");
  // Each filled remark appears under its own heading, and two carriage returns separate the
  // sections.
  EXPECT_EQ(f("OBSERVACOES_CONCATENADAS"), "PEDIDO: Entregar cedo\r\rFATURAMENTO: Nota única");
  EXPECT_EQ(f("SELECIONA"), "0");
}

}  // namespace
}  // namespace orvex::testing_pedidos
