// Print procedures on a certificate form over the embedded ERP database: the
// Pravena edible check and lot marking, and the per-invoice layouts' staging
// of the selected orders, run their statements on the shared connection,
// inside the host's transaction.
#include <gtest/gtest.h>

#include <QApplication>
#include <memory>
#include <vector>

#include "host/demo_print.h"
#include "printing/certificado_inspecao.h"
#include "platform/base/exception.h"
#include "platform/cellprint/rdprint.h"
#include "platform/db/database.h"
#include "platform/db/datasource.h"
#include "platform/db/embedded/embedded.h"
#include "platform/db/plsql/embedded_runner.h"
#include "erp/erp_database.h"
#include "forms/numedit.h"
#include "platform/db/query.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/dbgrid.h"
#include "printing/impressao_classica.h"
#include "printing/impressao_compacta.h"
#include "printing/impressao_por_pedido.h"
#include "tests/support/rows.h"

namespace orvex {
namespace {

namespace rows = ::orvex::testing;

QApplication& App() {
  static int argc = 1;
  static char name[] = "test_printing_form";
  static char* argv[] = {name, nullptr};
  static QApplication app(argc, argv);
  return app;
}

void Exec(const std::string& sql) {
  db::Query q("Data_Base");
  q.SQL().Add(sql);
  q.ExecSQL();
}

Variant Valor(const std::string& sql) {
  db::Query q("Data_Base");
  q.SQL().Add(sql);
  q.Open();
  return q.Eof() ? Variant::Null() : q.Fields(0).Value();
}

// The shared order tables come from the ERP schema once it has them.
void CriaSeFaltar(const std::string& tabela, const std::string& ddl) {
  try {
    Valor("SELECT COUNT(*) FROM " + tabela);
  } catch (const Exception&) {
    Exec(ddl);
  }
}

// One company (SIF 1234) with one order of three products; product 3 has a
// second lot made under another plant's SIF.
class FormPravena : public ::testing::Test {
protected:
  void SetUp() override {
    App();
    db::plsql::RegisterEmbeddedBlockRunner();
    conexao_ = erp::OpenErpDatabase({});
    banco_ = std::make_unique<db::Database>("Data_Base");
    banco_->AdoptConnection(conexao_);
    CriaSeFaltar("ORVEX_VEN.PRODUTO",
                 "CREATE TABLE ORVEX_VEN.PRODUTO (SEQUENCIAL_PRODUTO NUMBER(15) PRIMARY KEY, "
                 "DESCRICAO VARCHAR2(100), COMESTIVEL NUMBER(1))");
    CriaSeFaltar("ORVEX_VEN.PEDIDO",
                 "CREATE TABLE ORVEX_VEN.PEDIDO (SEQUENCIAL_PEDIDO NUMBER(15) PRIMARY KEY, "
                 "CODIGO_EMPRESA NUMBER(6), OBSERVACAO_CERTIFICADO VARCHAR2(4000))");
    CriaSeFaltar("ORVEX_VEN.ITEM_PEDIDO",
                 "CREATE TABLE ORVEX_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO NUMBER(15) PRIMARY KEY, "
                 "SEQUENCIAL_PEDIDO NUMBER(15), SEQUENCIAL_PRODUTO NUMBER(15))");

    rows::Empresa(1).Set("SIF", 1234).Insert(*conexao_);
    rows::Pedido(500).Insert(*conexao_);
    Exec("INSERT INTO ORVEX_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, SEQUENCIAL_PEDIDO) VALUES (70, 500)");
    for (int p = 1; p <= 3; ++p) {
      const std::string s = std::to_string(p);
      rows::Produto(p).Insert(*conexao_);
      rows::ItemPedido(10 + p, 500, p).Insert(*conexao_);
      Exec("INSERT INTO ORVEX_VEN.ITEM_SAIDA_PRODUTO (SEQUENCIAL_ITEM_SAIDA, SEQUENCIAL_NOTA_SAIDA, "
           "SEQUENCIAL_PRODUTO, QUANTIDADE, PESO, NATUREZA_VOLUME) VALUES (" + std::to_string(20 + p) +
           ", 70, " + s + ", 2, 100.5, 'CAIXA')");
      Exec("INSERT INTO ORVEX_VEN.ITEM_PEDIDO_LOTE (ID_ITEM_PEDIDO_LOTE, SEQUENCIAL_ITEM_PEDIDO) VALUES (" +
           std::to_string(30 + p) + ", " + std::to_string(10 + p) + ")");
      Exec("INSERT INTO ORVEX_PCP.LOTE_ENTRADA (ID_LOTE_ENTRADA, ID_ITEM_PEDIDO_LOTE, CODIGO_SIF) VALUES (" +
           std::to_string(40 + p) + ", " + std::to_string(30 + p) + ", '1234')");
    }
    Exec("INSERT INTO ORVEX_PCP.LOTE_ENTRADA (ID_LOTE_ENTRADA, ID_ITEM_PEDIDO_LOTE, CODIGO_SIF) "
         "VALUES (49, 33, '999')");
    MontaForm();
  }

  void TearDown() override {
    form_.reset();
    owner_.reset();
    banco_.reset();
  }

  void MontaForm() {
    owner_ = std::make_unique<ui::TComponent>(nullptr);
    form_ = std::make_unique<TF_CertificadoInspecao>();
    TF_CertificadoInspecao& f = *form_;
    host::MakeCertificateControls(*owner_, f);
    f.NumeroDocumento = 777;
    f.QuantidadePedidos = 1;

    relatorio_ = std::make_unique<db::Query>("Data_Base");
    for (const char* l :
         {"SELECT N.SEQUENCIAL_PEDIDO, I.SEQUENCIAL_PRODUTO, PR.DESCRICAO, I.PESO, I.QUANTIDADE,",
          "       I.NATUREZA_VOLUME, 'NF 1' NOTAS, 'MERCADO X' CONSIGNATARIO, 'CIDADE B' DESTINO,",
          "       'FRIGORIFICO' REMETENTE, 'EMBARCADOR' EMBARCADOR, 'CIDADE A' PONTO_EMBARQUE,",
          "       'MARCA' MARCA, '' ESTABELECIMENTO_ORIGEM, '1234' SIF, 'ABC1234' PLACAS,",
          "       'L1' NUMERO_LACRE, N.DATA_EMISSAO, '' OBSERVACAO_CERTIFICADO,",
          "       'ABC1234' PLACA_VEICULO, 1 CODIGO_EMPRESA, 'RODOVIARIO' MEIO_TRANSPORTE,",
          "       'CIDADE A' CIDADE, '06:40' HORA_LACRE",
          "  FROM ORVEX_MAT.NOTA_SAIDA N, ORVEX_VEN.ITEM_SAIDA_PRODUTO I, ORVEX_VEN.PRODUTO PR",
          " WHERE N.SEQUENCIAL_NOTA_SAIDA = I.SEQUENCIAL_NOTA_SAIDA",
          "   AND I.SEQUENCIAL_PRODUTO = PR.SEQUENCIAL_PRODUTO",
          " ORDER BY I.SEQUENCIAL_ITEM_SAIDA"}) {
      relatorio_->SQL().Add(l);
    }
    empresa_ = std::make_unique<db::Query>("Data_Base");
    empresa_->SQL().Add("SELECT 'CIDADE A' CIDADE FROM DUAL");
    parametros_ = std::make_unique<db::Query>("Data_Base");
    parametros_->SQL().Add("SELECT 0 IMPRIME_DADOS_CERTIFICADO FROM DUAL");
    f.Q_Relatorio = relatorio_.get();
    f.Q_Empresa = empresa_.get();
    f.Q_Verifica_Imprime_Dados = parametros_.get();
    TRDprint::ConfiguraEpson(rd1_);
    f.RDprint1 = &rd1_;
    f.RDprint2 = &rd2_;
  }

  void Abre() {
    relatorio_->Open();
    empresa_->Open();
    parametros_->Open();
    rd1_.Abrir();
  }

  std::string Lote(int id) {
    db::Query q("Data_Base");
    q.SQL().Add("SELECT TIPO_DOCUMENTO, NUMERO_DOCUMENTO FROM ORVEX_PCP.LOTE_ENTRADA WHERE ID_LOTE_ENTRADA = " +
                std::to_string(id));
    q.Open();
    if (q.Fields(0).IsNull()) return "-";
    return q.Fields(0).AsString() + q.Fields(1).AsString();
  }

  std::string Celula(int linha, int coluna) const {
    for (const TCelula& c : rd1_.Paginas().back().celulas) {
      if (c.linha == linha && c.coluna == coluna) return c.texto;
    }
    return "<none>";
  }

  std::shared_ptr<db::embedded::EmbeddedConnection> conexao_;
  std::unique_ptr<db::Database> banco_;
  std::unique_ptr<ui::TComponent> owner_;
  std::unique_ptr<TF_CertificadoInspecao> form_;
  std::unique_ptr<db::Query> relatorio_, empresa_, parametros_;
  TRDprint rd1_, rd2_;
};

TEST_F(FormPravena, CertificateMarksTheLotsOfItsSifOnly) {
  Abre();
  banco_->StartTransaction();
  TF_CertificadoInspecao* var = form_.get();
  ImprimeCertificadoSanitarioPravena(var);
  EXPECT_EQ(Lote(41), "C777");
  EXPECT_EQ(Lote(42), "C777");
  EXPECT_EQ(Lote(43), "C777");
  EXPECT_EQ(Lote(49), "-");  // another plant's SIF
  ASSERT_EQ(rd1_.Paginas().size(), 1u);
  EXPECT_EQ(rd1_.Paginas()[0].celulas.at(0).linha, 16);  // edible layout
  EXPECT_EQ(rd1_.Paginas()[0].celulas.at(0).texto, "PRODUTO 1");
  EXPECT_EQ(Celula(39 + 8, 99), "02");  // copies from the numeric edit
  // the library committed nothing: the host's rollback undoes the marking
  banco_->Rollback();
  EXPECT_EQ(Lote(41), "-");
}

TEST_F(FormPravena, GuideMarksTheFirstRowOnceWithTheChosenKind) {
  form_->AdrockRadioGroup1->SetItemIndex(0);
  Exec("UPDATE ORVEX_VEN.PRODUTO SET COMESTIVEL = NULL WHERE SEQUENCIAL_PRODUTO = 2");
  Abre();
  TF_CertificadoInspecao* var = form_.get();
  ImprimeGuiaTransitoPravena(var);
  EXPECT_EQ(Lote(41), "G777");
  EXPECT_EQ(Lote(42), "-");
  EXPECT_EQ(Lote(43), "-");
  // one inedible product makes the order inedible: rows from line 17, N 17
  EXPECT_EQ(rd1_.Paginas()[0].celulas.at(0).linha, 17);
  EXPECT_EQ(rd1_.Paginas()[0].celulas.at(1).coluna, 80);
}

TEST_F(FormPravena, NoProductsShowsTheMessageAndAbortsSilently) {
  Exec("DELETE FROM ORVEX_VEN.ITEM_SAIDA_PRODUTO");
  Abre();
  ui::ScriptedDialogs dialogs;
  dialogs.Expect("Não há produtos para imprimir!");
  ui::ScopedDialogService scope(dialogs);
  TF_CertificadoInspecao* var = form_.get();
  EXPECT_THROW(ImprimeCertificadoSanitarioPravena(var), EAbort);
  EXPECT_EQ(dialogs.Pending(), 0u);
  ASSERT_EQ(dialogs.Shown().size(), 1u);
  EXPECT_EQ(dialogs.Shown()[0].type, ui::MsgDlgType::Error);
  EXPECT_EQ(Lote(41), "-");
  EXPECT_TRUE(rd1_.Paginas()[0].celulas.empty());
}

TEST_F(FormPravena, VariousConsigneesDecidedOnTheForm) {
  Abre();
  form_->QuantidadePedidos = 2;
  form_->ConsignatarioAnterior = "OUTRO";
  form_->DestinoAnterior = "OUTRA";
  TF_CertificadoInspecao* var = form_.get();
  ImprimeCertificadoSanitarioPravena(var);
  EXPECT_TRUE(form_->DiversosVerificado);
  EXPECT_TRUE(form_->Diversos);
  EXPECT_EQ(form_->ConsignatarioAtual, "MERCADO X");
  EXPECT_EQ(Celula(39, 106), "DIVERSOS");
}

// Under the billing method "METODO_C" the comparison values are the last
// consignee and destination the host stored.
TEST_F(FormPravena, MetodoCComparesWithTheLastStoredValues) {
  Exec("INSERT INTO ORVEX.CONFIG_ORVEX (CALCULO_FATURAMENTO) VALUES ('METODO_C')");
  Abre();
  form_->QuantidadePedidos = 2;
  form_->ConsignatarioAnterior = "OUTRO";
  form_->DestinoAnterior = "OUTRA";
  form_->UltimoConsignatario = "MERCADO X";
  form_->UltimoDestino = "CIDADE B";
  TF_CertificadoInspecao* var = form_.get();
  ImprimeCertificadoSanitarioPravena(var);
  EXPECT_TRUE(form_->DiversosVerificado);
  EXPECT_FALSE(form_->Diversos);
  EXPECT_EQ(form_->ConsignatarioAnterior, "MERCADO X");
  EXPECT_EQ(Celula(39, 106), "MERCADO X");
}

// The Varzel guide trims a typed consignee only. The query's consignee,
// trailing blanks and all, is what every row carries: stored so in
// UltimoConsignatario, under METODO_C it is the consignee the next row is
// compared with (an equal one is no various consignees, though the
// destinations differ) and the one the footer prints.
TEST_F(FormPravena, VarzelTrimsOnlyATypedConsignee) {
  Exec("INSERT INTO ORVEX.CONFIG_ORVEX (CALCULO_FATURAMENTO) VALUES ('METODO_C')");
  relatorio_->SQL().SetStrings(1, "       I.NATUREZA_VOLUME, 'NF 1' NOTAS, 'MERCADO X   ' CONSIGNATARIO, "
                                  "DECODE(I.SEQUENCIAL_PRODUTO, 1, 'CIDADE B', 'CIDADE C') DESTINO,");
  rd1_.SetTamanhoQteColunas(160);
  struct Caso {
    const char* digitado;
    const char* ultimo;   // UltimoConsignatario after the call
    const char* rodape;   // the footer's consignee
  } casos[] = {{"", "MERCADO X   ", "MERCADO X   "}, {"  CLIENTE  ", "CLIENTE", "  CLIENTE  "}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.digitado);
    for (db::Query* q : {relatorio_.get(), empresa_.get(), parametros_.get()}) q->Close();
    Abre();
    form_->edit_consignatario->SetText(c.digitado);
    form_->QuantidadePedidos = 2;
    form_->DiversosVerificado = false;
    form_->UltimoConsignatario = "";
    TF_CertificadoInspecao* var = form_.get();
    ImprimeGuiaTransitoVarzel(var);
    EXPECT_EQ(form_->UltimoConsignatario, c.ultimo);
    EXPECT_TRUE(form_->DiversosVerificado);
    EXPECT_EQ(form_->Diversos, std::string(c.ultimo) != "MERCADO X   ");
    EXPECT_EQ(Celula(30, 104), c.rodape);
  }
}

// The print context's own footers on the host's form: the column offset
// moved by the SIF list of Q_SIF reopened on the database and given back,
// the totals taken from the form's running totals under METODO_C.
TEST_F(FormPravena, FooterMethodsRunOnTheFormsFields) {
  Exec("INSERT INTO ORVEX.CONFIG_ORVEX (CALCULO_FATURAMENTO) VALUES ('METODO_C')");
  db::Query sif("Data_Base");
  sif.SQL().Add("SELECT DISTINCT CODIGO_SIF SIF FROM ORVEX_PCP.LOTE_ENTRADA ORDER BY 1");
  form_->Q_SIF = &sif;
  rd1_.SetTamanhoQteColunas(160);
  Abre();
  form_->DeslocamentoColuna = 2;
  form_->SomaPeso = 10.5;
  form_->SomaQuantidade = 3;
  form_->PesoTotal = 99;
  form_->ImprimeRodapeGuiaTransitoIsmenta();
  EXPECT_EQ(Celula(23, 27), "NF 1");
  EXPECT_EQ(Celula(23, 73), "         10,500");
  EXPECT_EQ(Celula(26, 54), ",1234");
  EXPECT_EQ(Celula(26, 59), ",999");
  EXPECT_EQ(form_->DeslocamentoColuna, 2);
  EXPECT_DOUBLE_EQ(form_->PesoTotal, 10.5);
  EXPECT_DOUBLE_EQ(form_->QuantidadeTotal, 3);
  struct Caso {
    void (TF_CertificadoInspecao::*rodape)();
    int linha, coluna;
    const char* texto;
  } casos[] = {{&TF_CertificadoInspecao::ImprimeRodapeGuiaTransitoCravino, 23, 51, "1"},
               {&TF_CertificadoInspecao::ImprimeRodapeGuiaTransitoMarcaCravino, 26, 33, "CRAVINO"},
               {&TF_CertificadoInspecao::ImprimeRodapeCertificadoSanitarioCravino, 22, 82, "Totais"},
               {&TF_CertificadoInspecao::ImprimeRodapeGuiaTransitoVarzel, 33, 51, "06:40"}};
  for (const Caso& c : casos) {
    rd1_.Novapagina();
    (form_.get()->*c.rodape)();
    EXPECT_EQ(Celula(c.linha, c.coluna), c.texto);
    EXPECT_EQ(form_->DeslocamentoColuna, 2);
  }
  form_->Q_SIF = nullptr;
}

std::string Geometria(const TRDprint& rd) {
  return std::to_string(rd.TamanhoQteLinhas()) + "/" + std::to_string(rd.TamanhoQteColunas()) +
         (rd.TamanhoQteLPP() == TLPP::Oito ? "/Oito/" : "/Seis/") +
         std::to_string(static_cast<int>(CaracteresPorPolegada(rd.FonteTamanhoPadrao())));
}

// Belmira gives RDprint1 its page only once it found products, Mirtova
// before anything else; the lots are marked in the host's transaction.
TEST_F(FormPravena, BelmiraAndMirtovaSetThePageOfRDprint1) {
  Abre();
  banco_->StartTransaction();
  TF_CertificadoInspecao* var = form_.get();
  ImprimeCertificadoSanitarioBelmira(var);
  EXPECT_EQ(Geometria(rd1_), "57/155/Oito/20");
  EXPECT_EQ(rd1_.Paginas()[0].celulas.at(0).linha, 20);
  EXPECT_EQ(Lote(43), "C777");
  banco_->Rollback();
  EXPECT_EQ(Lote(41), "-");

  Exec("DELETE FROM ORVEX_VEN.ITEM_SAIDA_PRODUTO");
  relatorio_->Close();
  relatorio_->Open();
  ui::ScriptedDialogs dialogs;
  ui::ScopedDialogService scope(dialogs);
  using Procedimento = void (*)(TF_CertificadoInspecao*&);
  for (auto [imprime, depois] :
       {std::pair<Procedimento, const char*>{ImprimeCertificadoSanitarioBelmira, "44/136/Seis/17"},
        std::pair<Procedimento, const char*>{ImprimeGuiaTransitoMirtova, "48/136/Oito/17"}}) {
    TRDprint::ConfiguraEpson(rd1_);
    rd1_.Abrir();
    dialogs.Expect("Não há produtos para imprimir!");
    EXPECT_THROW(imprime(var), EAbort);
    EXPECT_EQ(dialogs.Pending(), 0u);
    EXPECT_EQ(Geometria(rd1_), depois);
  }
}

// The per-invoice layouts' own input: key 0 of the selection table
// restaged from the orders selected in the orders grid, inside the host's
// transaction.
std::vector<double> Chave(int chave) {
  db::Query q("Data_Base");
  q.SQL().Add("SELECT NUMERO FROM ORVEX.CLAUSULA_IN WHERE CHAVE = " + std::to_string(chave) +
              " ORDER BY NUMERO");
  q.Open();
  std::vector<double> v;
  for (; !q.Eof(); q.Next()) v.push_back(q.Fields(0).AsFloat());
  return v;
}

// Orders 501 to 503 staged under key 0 by the host, one more row under key 5;
// the grid lists the staged orders.
class PedidosSelecionados : public ::testing::Test {
protected:
  void SetUp() override {
    App();
    db::plsql::RegisterEmbeddedBlockRunner();
    conexao_ = erp::OpenErpDatabase({});
    banco_ = std::make_unique<db::Database>("Data_Base");
    banco_->AdoptConnection(conexao_);
    for (int p : {501, 502, 503}) {
      Exec("INSERT INTO ORVEX_VEN.PEDIDO (SEQUENCIAL_PEDIDO) VALUES (" + std::to_string(p) + ")");
      Exec("INSERT INTO ORVEX.CLAUSULA_IN (CHAVE, NUMERO) VALUES (0, " + std::to_string(p) + ")");
    }
    Exec("INSERT INTO ORVEX.CLAUSULA_IN (CHAVE, NUMERO) VALUES (5, 77)");

    owner_ = std::make_unique<ui::TComponent>(nullptr);
    form_ = std::make_unique<TF_CertificadoInspecao>();
    host::MakeCertificateControls(*owner_, *form_);
    pedidos_ = std::make_unique<db::Query>("Data_Base");
    pedidos_->SQL().Add("SELECT P.SEQUENCIAL_PEDIDO FROM ORVEX_VEN.PEDIDO P");
    pedidos_->SQL().Add(" WHERE P.SEQUENCIAL_PEDIDO IN (SELECT NUMERO FROM ORVEX.CLAUSULA_IN WHERE CHAVE = 0)");
    pedidos_->SQL().Add(" ORDER BY P.SEQUENCIAL_PEDIDO");
    pedidos_->Open();
    fonte_ = std::make_unique<db::DataSource>(pedidos_.get());
    grade_ = new ui::TDBGrid(owner_.get());
    grade_->MultiSelect = true;
    grade_->SetDataSource(fonte_.get());
    form_->Q_Pedidos = pedidos_.get();
    form_->DBGrid2 = grade_;
  }

  void TearDown() override {
    form_.reset();
    owner_.reset();
    fonte_.reset();
    pedidos_.reset();
    banco_.reset();
  }

  // Picks the grid rows of these orders, as Ctrl+click does.
  void Seleciona(const std::vector<int>& pedidos) {
    for (pedidos_->First(); !pedidos_->Eof(); pedidos_->Next()) {
      const int p = static_cast<int>(pedidos_->FieldByName("SEQUENCIAL_PEDIDO").AsFloat());
      for (int q : pedidos) {
        if (q == p) grade_->SelectRow(pedidos_->GetBookmark(), true);
      }
    }
    pedidos_->First();
  }

  std::shared_ptr<db::embedded::EmbeddedConnection> conexao_;
  std::unique_ptr<db::Database> banco_;
  std::unique_ptr<ui::TComponent> owner_;
  std::unique_ptr<TF_CertificadoInspecao> form_;
  std::unique_ptr<db::Query> pedidos_;
  std::unique_ptr<db::DataSource> fonte_;
  ui::TDBGrid* grade_ = nullptr;  // owned by owner_
};

// Key 0 ends holding exactly the selected orders, other keys untouched, and
// nothing is committed: the host's rollback brings its own staging back.
TEST_F(PedidosSelecionados, KeyZeroHoldsTheSelectionUncommitted) {
  struct Caso {
    std::vector<int> selecao;
    std::vector<double> chave0;
  } casos[] = {{{503, 501}, {501, 503}}, {{502}, {502}}, {{}, {}}};
  for (const Caso& c : casos) {
    grade_->ClearSelectedRows();
    Seleciona(c.selecao);
    banco_->StartTransaction();
    GravaPedidosSelecionados(*form_);
    EXPECT_EQ(Chave(0), c.chave0);
    EXPECT_EQ(Chave(5), std::vector<double>{77});
    banco_->Rollback();
    EXPECT_EQ(Chave(0), (std::vector<double>{501, 502, 503}));
  }
}

// The form lacks the grid: a clear message, and the host's staging is kept.
TEST_F(PedidosSelecionados, MissingGridIsReportedBeforeAnyChange) {
  form_->DBGrid2 = nullptr;
  EXPECT_THROW(GravaPedidosSelecionados(*form_), Exception);
  EXPECT_EQ(Chave(0), (std::vector<double>{501, 502, 503}));
}

}  // namespace
}  // namespace orvex
