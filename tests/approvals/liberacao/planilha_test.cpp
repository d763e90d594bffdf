// The price-release sheet and its standard products: the header filled from
// the customer outwards, each posted row written at once.
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QImage>
#include <QTreeView>
#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "approvals/liberacao/u_liberacaoprecoproduto.h"
#include "approvals/liberacao/u_liberacaoprecoprodutopadrao.h"
#include "forms/pesquisaglobal.h"
#include "platform/ui/qt_util.h"
#include "tests/approvals/liberacao/liberacao_fixture.h"

namespace orvex::testing_liberacao {
namespace {

struct LiberacaoPlanilha : LiberacaoDb {
  TF_LiberacaoPrecoProduto* planilha = nullptr;

  void SetUp() override {
    LiberacaoDb::SetUp();
    // Table T1 of company 1, product 2 (coded 2002) besides product 1.
    for (const char* sql : {
             "UPDATE ORVEX_VEN.TABELA_PRECO SET CODIGO_EMPRESA = 1",
             "INSERT INTO ORVEX_VEN.PRODUTO (SEQUENCIAL_PRODUTO, DESCRICAO, CODIGO_PRODUTO) VALUES (2, 'PICANHA', 2002)",
             "INSERT INTO ORVEX_VEN.V_TABELA_PRECO_VARIACAO (SEQUENCIAL_TABELA_PRECO, SEQUENCIAL_PRODUTO, PRECO) "
             "VALUES (1, 2, 30)",
         })
      Exec(sql);
    F_PesquisaGlobal5 = NewForm<TF_PesquisaGlobal5>(&Application());
  }
  void TearDown() override {
    planilha = nullptr;
    F_PesquisaGlobal5 = nullptr;
    LiberacaoDb::TearDown();
  }
  // The sheet shown, `empresa` chosen, customer "600" typed and left.
  TF_LiberacaoPrecoProduto& Abre(int empresa = 1) {
    planilha = NewForm<TF_LiberacaoPrecoProduto>(&Application());
    F_LiberacaoPrecoProduto = planilha;
    planilha->Show();
    planilha->dblEmpresa->SetKeyValue(Variant(empresa));
    planilha->dblEmpresaClick(planilha->dblEmpresa);
    planilha->NumEdit2->SetValue(600);
    planilha->NumEdit2Exit(planilha->NumEdit2);
    planilha->b_executeClick(planilha->b_execute);
    return *planilha;
  }
  // A new row for the product coded `codigo` released at `liberado`, posted.
  void Libera(int codigo, double liberado, double peso = 0) {
    TF_LiberacaoPrecoProduto& p = *planilha;
    p.B_AdicionaClick(p.B_Adiciona);
    p.DTVProdutoCODIGO_PRODUTOPropertiesValidate(Variant(codigo));
    p.Q_Produtos.FieldByName("PRECO_LIBERADO").SetValue(Variant(liberado));
    if (peso) p.Q_Produtos.FieldByName("PESO_MINIMO_LIBERACAO").SetValue(Variant(peso));
    p.Q_Produtos.Post();
  }
};

TEST_F(LiberacaoPlanilha, TheHeaderFollowsTheCustomerAndAProductSavedTwiceUpdatesItsRelease) {
  Exec("UPDATE ORVEX_VEN.PARAMETROS SET LIBERAR_PRECO_ACORDO_QTDE_NEG = 1 WHERE CODIGO_EMPRESA = 1");
  TF_LiberacaoPrecoProduto& p = Abre();
  EXPECT_EQ(p.Label5->Caption(), "Boi Gordo");
  EXPECT_EQ(p.Label2->Caption(), "Agente");
  EXPECT_EQ(p.NumEdit3->Text(), "T1");
  EXPECT_EQ(p.v_codigo_cliente, 7);
  EXPECT_EQ(p.v_codigo_representante, 5);
  EXPECT_EQ(p.v_sequencial_tabela_preco, 1);
  // A table of unit prices asks no condition.
  EXPECT_FALSE(p.NumEdit4->Enabled());
  EXPECT_TRUE(p.B_Adiciona->Enabled());

  Libera(1001, 13);
  Libera(1001, 14, 5);
  EXPECT_EQ(Liberacoes(), 1);
  EXPECT_DOUBLE_EQ(Guardado("PRECO_LIBERADO").AsFloat(), 14);
  EXPECT_DOUBLE_EQ(Guardado("PRECO_ANTERIOR").AsFloat(), 12.3456);
  EXPECT_DOUBLE_EQ(Guardado("PESO_MINIMO_LIBERACAO").AsFloat(), 5);
  EXPECT_DOUBLE_EQ(Guardado("DATA_VENCIMENTO_FINAL").AsDateTime(), hoje);
  EXPECT_TRUE(Guardado("SEQUENCIAL_CONDICAO_PAGAMENTO").IsNull());
  EXPECT_EQ(Guardado("CODIGO_EMPRESA").AsInteger(), 1);

  // Reloaded, the released product is listed, not as a standard one.
  p.b_executeClick(p.b_execute);
  ASSERT_EQ(p.Q_Produtos.RecordCount(), 1);
  EXPECT_EQ(p.Q_Produtos.FieldByName("CODIGO_PRODUTO").AsInteger(), 1001);
  EXPECT_EQ(p.Q_Produtos.FieldByName("PADRAO").AsInteger(), 0);
  EXPECT_DOUBLE_EQ(p.Q_Produtos.FieldByName("PRECO_LIBERADO").AsFloat(), 14);
  EXPECT_TRUE(p.B_Exclui->Enabled());
}

TEST_F(LiberacaoPlanilha, RedeEmptiesTheQuantityAndAZeroPriceWritesNothing) {
  Exec("UPDATE ORVEX_VEN.PARAMETROS SET LIBERAR_PRECO_ACORDO_QTDE_NEG = 1 WHERE CODIGO_EMPRESA = 1");
  TF_LiberacaoPrecoProduto& p = Abre();
  Libera(1001, 13, 5);
  EXPECT_DOUBLE_EQ(Guardado("PESO_MINIMO_LIBERACAO").AsFloat(), 5);
  // Ticked, the quantity can no longer be typed and the release is saved
  // again without it.
  p.CheckBox1->SetChecked(true);
  EXPECT_TRUE(p.Q_Produtos.FieldByName("PESO_MINIMO_LIBERACAO").ReadOnly);
  p.b_executeClick(p.b_execute);
  p.Q_Produtos.Edit();
  p.Q_Produtos.FieldByName("PRECO_LIBERADO").SetValue(Variant(14));
  p.Q_Produtos.Post();
  EXPECT_EQ(Liberacoes(), 1);
  EXPECT_TRUE(Guardado("PESO_MINIMO_LIBERACAO").IsNull());
  EXPECT_EQ(Guardado("REDE").AsInteger(), 1);
  // Released at 0 the table's 30,00 is a 100 % discount: with the
  // permission it passes the bands, and the block writes nothing.
  Permissao(1);
  Libera(2002, 0);
  EXPECT_EQ(Liberacoes(), 1);
}

// The sheet writes for the company chosen in its box, not the connection's.
TEST_F(LiberacaoPlanilha, TheChosenCompanyIsTheOneWrittenAndTodasHasNoTable) {
  for (const char* sql : {
           "INSERT INTO ORVEX_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (12, 'Frigorífico Doze')",
           "INSERT INTO ORVEX.EMPRESAS_PERMITIDAS (CODIGO_EMPRESA) VALUES (12)",
           "INSERT INTO ORVEX_VEN.PARAMETROS (CODIGO_EMPRESA) VALUES (12)",
           "INSERT INTO ORVEX_VEN.TABELA_PRECO (SEQUENCIAL_TABELA_PRECO, NUMERO_TABELA, DESCRICAO, TIPO_PRECO, "
           "CODIGO_EMPRESA) VALUES (12, 'T12', 'Tabela Doze', 'UN', 12)",
           "INSERT INTO ORVEX_VEN.TABELA_PRECO_REPRESENTANTE (SEQUENCIAL_TABELA_PRECO, CODIGO_REPRESENTANTE) VALUES (12, 5)",
           "INSERT INTO ORVEX_VEN.V_TABELA_PRECO_VARIACAO (SEQUENCIAL_TABELA_PRECO, SEQUENCIAL_PRODUTO, PRECO) "
           "VALUES (12, 1, 10)",
       })
    Exec(sql);
  TF_LiberacaoPrecoProduto& p = Abre(12);
  EXPECT_EQ(p.NumEdit3->Text(), "T12");
  Libera(1001, 11);
  EXPECT_EQ(Guardado("CODIGO_EMPRESA").AsInteger(), 12);
  EXPECT_EQ(Guardado("SEQUENCIAL_TABELA_PRECO").AsInteger(), 12);
  // Deleting it finds it under the same company.
  dialogs.Expect("Deseja excluir registro?", mrYes);
  p.b_executeClick(p.b_execute);
  p.B_ExcluiClick(p.B_Exclui);
  EXPECT_EQ(Liberacoes(), 0);

  Exec("UPDATE ORVEX_FIN.CLIENTE SET SEQUENCIAL_TABELA_PRECO = 1 WHERE CODIGO_CLIENTE = 7");
  TF_LiberacaoPrecoProduto& todas = Abre(0);
  EXPECT_EQ(todas.v_sequencial_tabela_preco, 0);
  EXPECT_FALSE(todas.B_Adiciona->Enabled());
}

// The keys the hints name, through the form's popup from any control: F9
// reloads (a 'UN' table has no other way but the date exit and the company
// box), Ctrl+Insert starts a row, Ctrl+Delete asks to delete it; the popup
// also opens the standard products, and Esc still leaves.
TEST_F(LiberacaoPlanilha, ThePopupItemsAndTheirKeys) {
  TF_LiberacaoPrecoProduto& p = Abre();
  std::vector<std::string> itens;
  for (int i = 0; i < p.PopupMenu3->Items().Count(); ++i) itens.push_back(p.PopupMenu3->Items().Items(i)->Caption());
  EXPECT_EQ(itens, (std::vector<std::string>{"&Sair", "Execute", "&Incluir", "&Excluir", "&Produtos Padrão"}));
  EXPECT_EQ(p.Execute1->ShortCut(), TextToShortCut("F9"));
  Libera(1001, 13);
  ASSERT_EQ(p.Q_Produtos.RecordCount(), 1);
  Exec("DELETE FROM ORVEX_VEN.LIBERACAO_PRECO");
  SendKey(p.NumEdit2, VK_F9);
  EXPECT_EQ(p.Q_Produtos.RecordCount(), 0);

  p.cxGrid1->SetFocus();
  SendKey(p.cxGrid1, VK_INSERT, ssCtrl);
  EXPECT_EQ(p.Q_Produtos.State(), db::dsInsert);
  p.DTVProdutoCODIGO_PRODUTOPropertiesValidate(Variant(1001));
  p.Q_Produtos.FieldByName("PRECO_LIBERADO").SetValue(Variant(13));
  p.Q_Produtos.Post();
  EXPECT_EQ(Liberacoes(), 1);
  dialogs.Expect("Deseja excluir registro?", mrYes);
  SendKey(p.cxGrid1, VK_DELETE, ssCtrl);
  EXPECT_EQ(Liberacoes(), 0);

  modals.Expect("F_LiberacaoPrecoProdutoPadrao", [](TForm&) { return mrCancel; });
  UserClick(p.ProdutosPadrao1);
  EXPECT_EQ(modals.Count("F_LiberacaoPrecoProdutoPadrao"), 1u);
  SendKey(p.NumEdit2, VK_ESCAPE);
  EXPECT_FALSE(p.IsShown());
}

// The grid takes the "Windows Standard" sheet: the system's colours, content
// on the window colour and headers on the button face.
TEST_F(LiberacaoPlanilha, TheGridTakesTheWindowsStandardStyleSheet) {
  TF_LiberacaoPrecoProduto& p = Abre();
  const TcxGridTableViewStyleSheet* folha = p.DTVProduto->StyleSheet();
  ASSERT_NE(folha, nullptr);
  EXPECT_EQ(folha->Name, "Default");
  EXPECT_EQ(folha->Caption, "Windows Standard");
  QWidget* grade = p.cxGrid1->Widget();
  EXPECT_EQ(grade->palette().color(QPalette::Base), ToQColor(folha->Content.Color));
  EXPECT_EQ(grade->palette().color(QPalette::Active, QPalette::Highlight), ToQColor(folha->Selection.Color));
  auto* arvore = static_cast<QTreeView*>(grade);
  EXPECT_EQ(arvore->header()->palette().color(QPalette::Button), ToQColor(folha->Header.Color));
  EXPECT_EQ(ToQColor(folha->Header.Color), ToQColor(clBtnFace));
  // The sheet's colours stay through a reload.
  Libera(1001, 13);
  SendKey(p.NumEdit2, VK_F9);
  EXPECT_EQ(arvore->header()->palette().color(QPalette::Button), ToQColor(clBtnFace));
  // A look at the sheet, left in the build folder.
  const char* bin = std::getenv("ORVEX_BINARY_DIR");
  const std::filesystem::path pasta = bin ? std::filesystem::path(bin) : std::filesystem::current_path();
  p.Widget()->show();
  Application().ProcessMessages();
  EXPECT_TRUE(p.Widget()->grab().toImage().save(QString::fromStdString((pasta / "planilha_liberacao.png").string())));
}

// The sheet's own band test: bands of one type merge, only the last group decides.
TEST_F(LiberacaoPlanilha, GroupedBandsPassWhatTheGroupHolds) {
  PrecoTabela(100);
  Faixa(1, 0, 5);
  Faixa(2, 6, 10);
  Abre();
  Libera(1001, 94.5);
  EXPECT_EQ(Liberacoes(), 1);
  EXPECT_EQ(Guardado("LIBERADO_PRECO_FORA_ALCADA").AsInteger(), 0);

  Espera("Usuário não tem permissão de liberação de preço de 12%", MsgDlgType::Warning);
  TF_LiberacaoPrecoProduto& p = *planilha;
  p.B_AdicionaClick(p.B_Adiciona);
  p.DTVProdutoCODIGO_PRODUTOPropertiesValidate(Variant(1001));
  p.Q_Produtos.FieldByName("PRECO_LIBERADO").SetValue(Variant(88));
  EXPECT_THROW(p.Q_Produtos.Post(), EAbort);
  EXPECT_DOUBLE_EQ(Guardado("PRECO_LIBERADO").AsFloat(), 94.5);
  p.Q_Produtos.Cancel();
}

TEST_F(LiberacaoPlanilha, AnUnknownProductCodeDropsTheRow) {
  TF_LiberacaoPrecoProduto& p = Abre();
  p.B_AdicionaClick(p.B_Adiciona);
  dialogs.Expect("Produto não encontrado!");
  EXPECT_THROW(p.DTVProdutoCODIGO_PRODUTOPropertiesValidate(Variant(9999)), EAbort);
  EXPECT_EQ(p.Q_Produtos.State(), db::dsBrowse);
  EXPECT_EQ(Liberacoes(), 0);
}

// A standard product is offered once, listed by the sheet with the table's
// minimum price and no release, and removing it keeps its releases listed.
TEST_F(LiberacaoPlanilha, StandardProductsAreOfferedOnceAndListedWithoutRelease) {
  TF_LiberacaoPrecoProdutoPadrao* padrao = NewForm<TF_LiberacaoPrecoProdutoPadrao>(&Application());
  padrao->Show();
  std::vector<std::string> oferta;
  auto escolhe = [&](const std::string& codigo) {
    modals.Expect("F_PesquisaGlobal5", [&, codigo](TForm&) {
      db::Query& q = F_PesquisaGlobal5->Query;
      oferta.clear();
      for (q.First(); !q.Eof(); q.Next()) oferta.push_back(q.Fields(0).AsString());
      std::sort(oferta.begin(), oferta.end());
      return q.Locate(q.Fields(0).FieldName(), Variant(codigo)) ? mrOk : mrCancel;
    });
    padrao->B_AdicionaClick(padrao->B_Adiciona);
  };
  escolhe("1001");
  EXPECT_EQ(oferta, (std::vector<std::string>{"1001", "2002"}));
  escolhe("2002");
  EXPECT_EQ(oferta, (std::vector<std::string>{"2002"}));
  EXPECT_EQ(padrao->Q_ProdutosPadrao.RecordCount(), 2);

  TF_LiberacaoPrecoProduto& p = Abre();
  ASSERT_EQ(p.Q_Produtos.RecordCount(), 2);
  p.Q_Produtos.First();
  EXPECT_EQ(p.Q_Produtos.FieldByName("PADRAO").AsInteger(), 1);
  EXPECT_DOUBLE_EQ(p.Q_Produtos.FieldByName("PRECO_ANTERIOR").AsFloat(), 12.3456);
  EXPECT_DOUBLE_EQ(p.Q_Produtos.FieldByName("PRECO_LIBERADO").AsFloat(), 0);
  EXPECT_FALSE(p.B_Exclui->Enabled());
  // The standard row edited and posted becomes its release.
  p.Q_Produtos.Edit();
  p.Q_Produtos.FieldByName("PRECO_LIBERADO").SetValue(Variant(13));
  p.Q_Produtos.Post();
  EXPECT_EQ(Liberacoes(), 1);

  ASSERT_TRUE(padrao->Q_ProdutosPadrao.Locate("CODIGO_PRODUTO", Variant(1001)));
  dialogs.Expect("Deseja excluir registro?", mrYes);
  padrao->B_ExcluiClick(padrao->B_Exclui);
  EXPECT_EQ(padrao->Q_ProdutosPadrao.RecordCount(), 1);
  p.b_executeClick(p.b_execute);
  ASSERT_TRUE(p.Q_Produtos.Locate("CODIGO_PRODUTO", Variant(1001)));
  EXPECT_EQ(p.Q_Produtos.FieldByName("PADRAO").AsInteger(), 0);
}

// Typed in the grid as the user does: the new-item row makes the row, Enter
// walks the editable cells, and Enter past the commission saves the row and
// starts the next one in the code column.
TEST_F(LiberacaoPlanilha, ARowTypedFromTheNewItemRowIsSavedByEnterPastTheCommission) {
  Exec("UPDATE ORVEX_VEN.PARAMETROS SET LIBERAR_PRECO_ACORDO_QTDE_NEG = 1 WHERE CODIGO_EMPRESA = 1");
  TF_LiberacaoPrecoProduto& p = Abre();
  TcxGridDBBandedTableView* v = p.DTVProduto;
  TcxGrid* g = p.cxGrid1;
  auto foco = [&] { return v->FocusedColumn() ? v->FocusedColumn()->FieldName : std::string(); };
  v->FocusNewItemRow();
  ASSERT_TRUE(v->SetFocusedColumn(v->ColumnByFieldName("CODIGO_PRODUTO")));
  SendText(g, "1001");
  SendKey(g, VK_RETURN);
  ASSERT_EQ(p.Q_Produtos.State(), db::dsInsert);
  EXPECT_EQ(p.Q_Produtos.FieldByName("DESCRICAO").AsString(), "ACEM RESFRIADO");
  EXPECT_DOUBLE_EQ(p.Q_Produtos.FieldByName("PRECO_ANTERIOR").AsFloat(), 12.3456);
  EXPECT_EQ(p.Q_Produtos.FieldByName("PADRAO").AsInteger(), 0);
  EXPECT_EQ(foco(), "PESO_MINIMO_LIBERACAO");  // the description is not typed
  SendText(g, "5");
  SendKey(g, VK_RETURN);
  EXPECT_EQ(foco(), "PRECO_LIBERADO");  // nor the table's price
  SendText(g, "13");
  SendKey(g, VK_RETURN);
  EXPECT_EQ(foco(), "VENDA_LIBERADA");
  EXPECT_EQ(p.Panel1->Caption(),
            "* Forçar Venda Liberada: A Venda para o produto ficará liberada independentemente de estar bloqueada "
            "na tabela de preço");
  SendKey(g, VK_RETURN);
  EXPECT_EQ(foco(), "ALTERA_COMISSAO");
  EXPECT_EQ(p.Panel1->Caption(), "");
  SendKey(g, VK_RETURN);
  EXPECT_EQ(foco(), "COMISSAO");
  EXPECT_EQ(Liberacoes(), 0);  // nothing written while the row is typed
  SendText(g, "2,5");
  SendKey(g, VK_RETURN);
  EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : errors.front());
  EXPECT_EQ(Liberacoes(), 1);
  EXPECT_DOUBLE_EQ(Guardado("PRECO_LIBERADO").AsFloat(), 13);
  EXPECT_DOUBLE_EQ(Guardado("PESO_MINIMO_LIBERACAO").AsFloat(), 5);
  EXPECT_DOUBLE_EQ(Guardado("COMISSAO").AsFloat(), 2.5);
  EXPECT_EQ(p.Q_Produtos.State(), db::dsInsert);
  EXPECT_EQ(foco(), "CODIGO_PRODUTO");
  p.Q_Produtos.Cancel();
  EXPECT_EQ(p.Q_Produtos.RecordCount(), 1);
}

TEST_F(LiberacaoPlanilha, AnUnknownCodeTypedInTheGridDropsTheNewRow) {
  TF_LiberacaoPrecoProduto& p = Abre();
  TcxGridDBBandedTableView* v = p.DTVProduto;
  v->FocusNewItemRow();
  ASSERT_TRUE(v->SetFocusedColumn(v->ColumnByFieldName("CODIGO_PRODUTO")));
  SendText(p.cxGrid1, "9999");
  dialogs.Expect("Produto não encontrado!");
  SendKey(p.cxGrid1, VK_RETURN);
  EXPECT_EQ(p.Q_Produtos.State(), db::dsBrowse);
  EXPECT_EQ(p.Q_Produtos.RecordCount(), 0);
  EXPECT_EQ(Liberacoes(), 0);
}

// F3 in the code column opens the product search once; a pick on the
// new-item row makes the new row with the product read.
TEST_F(LiberacaoPlanilha, F3InTheCodeColumnPicksTheProductOfTheNewRow) {
  TF_LiberacaoPrecoProduto& p = Abre();
  TcxGridDBBandedTableView* v = p.DTVProduto;
  v->FocusNewItemRow();
  ASSERT_TRUE(v->SetFocusedColumn(v->ColumnByFieldName("PRECO_LIBERADO")));
  SendKey(p.cxGrid1, VK_F3);  // not the code column: no search
  ASSERT_TRUE(v->SetFocusedColumn(v->ColumnByFieldName("CODIGO_PRODUTO")));
  modals.Expect("F_PesquisaGlobal5", [](TForm&) {
    db::Query& q = F_PesquisaGlobal5->Query;
    return q.Locate(q.Fields(0).FieldName(), Variant("2002")) ? mrOk : mrCancel;
  });
  SendKey(p.cxGrid1, VK_F3);
  ASSERT_EQ(p.Q_Produtos.State(), db::dsInsert);
  EXPECT_EQ(p.Q_Produtos.FieldByName("CODIGO_PRODUTO").AsString(), "2002");
  EXPECT_EQ(p.Q_Produtos.FieldByName("DESCRICAO").AsString(), "PICANHA");
  EXPECT_DOUBLE_EQ(p.Q_Produtos.FieldByName("PRECO_ANTERIOR").AsFloat(), 30);
  EXPECT_EQ(p.Q_Produtos.FieldByName("PADRAO").AsInteger(), 0);
  p.Q_Produtos.Cancel();
}

// On a table whose price varies with the quantity, the typed quantity
// gives the row the table's price for it.
TEST_F(LiberacaoPlanilha, AQuantityTypedOnAVaryingTableRepricesTheRow) {
  Exec("UPDATE ORVEX_VEN.TABELA_PRECO SET VARIACAO_UNIDADE_VENDIDA = 1");
  Exec("UPDATE ORVEX_VEN.V_TABELA_PRECO_VARIACAO SET VARIACAO_UNIDADE_VENDIDA = 1, FAIXA1 = 10, FAIXA2 = 20, "
       "VLR_DESCONTO_FAIXA = 0, VLR_DESCONTO_FAIXA2 = -1 WHERE SEQUENCIAL_PRODUTO = 1");
  TF_LiberacaoPrecoProduto& p = Abre();
  TcxGridDBBandedTableView* v = p.DTVProduto;
  TcxGridColumn* qtde = v->ColumnByFieldName("PESO_MINIMO_LIBERACAO");
  EXPECT_EQ(qtde->Caption, "Qtde Prevista");
  v->FocusNewItemRow();
  ASSERT_TRUE(v->TypeInCell(-1, v->ColumnByFieldName("CODIGO_PRODUTO"), "1001"));
  ASSERT_TRUE(v->TypeInCell(-1, qtde, "15"));
  EXPECT_DOUBLE_EQ(p.Q_Produtos.FieldByName("PRECO_ANTERIOR").AsFloat(), 11.3456);
  EXPECT_DOUBLE_EQ(p.Q_Produtos.FieldByName("PESO_MINIMO_LIBERACAO").AsFloat(), 15);
  ASSERT_TRUE(v->TypeInCell(-1, qtde, "8"));
  EXPECT_DOUBLE_EQ(p.Q_Produtos.FieldByName("PRECO_ANTERIOR").AsFloat(), 12.3456);
  p.Q_Produtos.Cancel();
}

}  // namespace
}  // namespace orvex::testing_liberacao
