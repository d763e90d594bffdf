// A clerk's day on the demo database, through the built plug-in loaded with
// dlopen exactly as the demo host loads it: the order list, a new order,
// its change, the card link, a cancellation and a move, a load list sent to
// shipping, the order reports and the loading's documents; the database is
// checked after each step. Forms run offscreen with scripted answers; only
// the outside services are stand-ins, on 127.0.0.1.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPrintDialog>
#include <QPrinter>
#include <QTimer>
#include <dlfcn.h>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <functional>
#include <memory>
#include <string>

#include "host/demo_print.h"
#include "host/host_session.h"
#include "platform/db/dataset.h"
#include "platform/ui/application.h"
#include "platform/ui/controls.h"
#include "platform/ui/cxgrid.h"
#include "platform/ui/dbcontrols.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/form.h"
#include "tests/support/http_server.h"
#include "tests/support/temp_folder.h"

namespace orvex {
namespace {

using namespace ui;

// The control `name` of `form`; fails the test when the form has none.
template <class T>
T* Find(TComponent& form, const std::string& name) {
  T* c = form.template Find<T>(name);
  EXPECT_NE(c, nullptr) << form.Name() << " has no " << name;
  return c;
}

void Click(TComponent& form, const std::string& name) {
  if (auto* c = Find<TControl>(form, name)) UserClick(c);
}

// Types into an edit as the clerk does: focus it, replace its text, leave it
// (its exit runs and a data-aware edit writes its field).
void Type(TForm& form, const std::string& name, const std::string& text, bool leave = true) {
  auto* e = Find<TCustomEdit>(form, name);
  if (!e) return;
  form.SetActiveControl(e);
  e->SelectAll();
  SendText(e, text);
  if (leave) form.SetActiveControl(nullptr);

}

// A search dialog's step: the row with a cell that reads `value` is chosen
// with OK.
ScriptedModals::Step Choose(std::string value) {
  return [value](TForm& f) {
    auto* grid = Find<TDBGrid>(f, "DBGrid1");
    if (!grid || !grid->DataSource() || !grid->DataSource()->DataSet()) return mrCancel;
    db::Dataset& rows = *grid->DataSource()->DataSet();
    std::string seen;
    for (rows.First(); !rows.Eof(); rows.Next()) {
      for (int i = 0; i < rows.FieldCount(); ++i)
        if (rows.Fields(i).AsString() == value) {
          Click(f, "B_OK");
          return mrOk;
        }
      seen += " [" + rows.Fields(0).AsString() + "]";
    }
    ADD_FAILURE() << f.Name() << ": no row " << value << " among" << seen;
    return mrCancel;
  };
}

// One plant for the whole day: a fresh copy of the demo database, the
// outside services' stand-ins, and the plug-in loaded by the host.
struct Planta {
  testing::TempFolder folder{"e2e_dia"};
  std::shared_ptr<db::embedded::EmbeddedConnection> database;
  std::unique_ptr<host::LoadedLibrary> library;
  // The checkout service: links are created and deleted, a link's payment
  // found and voided.
  testing::HttpServer checkout{[](const testing::ServerRequest& r) {
    using testing::ServerResponse;
    if (r.method == "POST" && r.target == "/api/public/v1/products")
      return ServerResponse{201, {}, R"({"id":"lnk-2107","shortUrl":"https://cielolink.com.br/2107","price":"51000"})"};
    if (r.method == "GET" && r.target == "/api/public/v1/products/lnk-2108/payments")
      return ServerResponse{200, {}, R"({"orders":[{"orderNumber":"ord-2108","payment":{"price":"64200",)"
                                     R"("createdDate":"2026-12-19T09:00:00-03:00","status":"PAID"}}]})"};
    if (r.method == "PUT" && r.target == "/api/public/v2/orders/ord-2108/void")
      return ServerResponse{200, {}, R"({"status":5})"};
    if (r.method == "DELETE" && r.target == "/api/public/v1/products/lnk-2108") return ServerResponse{204, {}, ""};
    return ServerResponse{404, {}, "inesperado"};
  }};
  // The plant's e-document manager, which asks the tax authority's registry:
  // every customer is enabled.
  testing::HttpServer edoc{[](const testing::ServerRequest& r) {
    const auto cnpj = r.target.find("CNPJConsCad=");
    if (r.method != "GET" || r.target.rfind("/ManagerAPIWeb/nfe/conscad?", 0) != 0 || cnpj == std::string::npos)
      return testing::ServerResponse{404, {}, "inesperado"};
    const std::string documento = r.target.substr(cnpj + 12, r.target.find('&', cnpj) - cnpj - 12);
    return testing::ServerResponse{
        200, {}, "<retConsCad><infCons><cStat>111</cStat><xMotivo>Consulta cadastro com uma ocorrencia</xMotivo>"
                 "<UF>MT</UF><infCad><IE>131234567</IE><CNPJ>" + documento + "</CNPJ><UF>MT</UF><cSit>1</cSit>"
                 "<xNome>CLIENTE</xNome></infCad></infCons></retConsCad>"};
  }};

};

// The clerk's answer to the system's print dialog while it lives: print to
// the file `path` (a PDF).
class PrintToFile {
public:
  explicit PrintToFile(std::string path) : path_(std::move(path)) {
    timer_.setInterval(10);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
      if (!dialog) return;
      dialog->printer()->setOutputFormat(QPrinter::PdfFormat);
      dialog->printer()->setOutputFileName(QString::fromStdString(path_));
      ++answered_;
      dialog->done(QDialog::Accepted);
    });
    timer_.start();
  }
  int Answered() const { return answered_; }

private:
  std::string path_;
  QTimer timer_;
  int answered_ = 0;
};

std::string ReadFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

struct DiaTest : ::testing::Test {
  static inline std::unique_ptr<Planta> planta;
  db::embedded::EmbeddedConnection* database = nullptr;
  host::LoadedLibrary* library = nullptr;
  ScriptedDialogs dialogs;
  ScriptedModals modals;
  std::unique_ptr<ScopedDialogService> dialogScope;
  std::unique_ptr<ScopedModalRunner> modalScope;
  std::vector<std::string> errors;  // what reached the application's handler

  static void SetUpTestSuite() {
    static int argc = 1;
    static char name[] = "e2e";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance()) new QApplication(argc, argv);
    planta = std::make_unique<Planta>();
    Planta& p = *planta;
    const auto file = p.folder.Path() / "erp.db";
    p.database = host::OpenHostDatabase(file, true);
    host::WriteHandOver(*p.database, {{"SERVER NAME", file.string()},
                                      {"USER NAME", "ORVEX"},
                                      {"LANGUAGE", "1"},
                                      {"DEFAULT COMPANY", "1"}});
    host::StartSession(*p.database, 1);
    // The installation's addresses and credentials of the outside services.
    db::BindList api = {{"URL", db::Value(p.checkout.Url("/api/"))}};
    p.database->ExecuteDirect("UPDATE ORVEX_MAT.INTEGRACAO_API SET URL = :URL, USUARIO = 'frigorifico', SENHA = 'x', "
                              "TOKEN = 'tok-demo', VALIDADE_TOKEN = SYSDATE + 1 WHERE ID_INTEGRACAO_API = 1",
                              api);
    db::BindList edocHost = {{"HOST", db::Value("127.0.0.1")}, {"PORTA", db::Value(p.edoc.Port())}};
    p.database->ExecuteDirect("UPDATE ORVEX_NFE.PARAMETROS SET EDOC_HOST = :HOST, EDOC_PORTA = :PORTA", edocHost);
    p.library = std::make_unique<host::LoadedLibrary>(host::DefaultLibraryPath());
    if (p.library->DBSync(host::ConnectionHandle(*p.database)) != ORVEX_DONE) p.library.reset();
  }
  static void TearDownTestSuite() {
    if (planta && planta->library) planta->library->LibExit();
    planta.reset();
  }

  void SetUp() override {
    ASSERT_TRUE(planta && planta->library) << "the plug-in did not take the connection";
    database = planta->database.get();
    library = planta->library.get();
    dialogScope = std::make_unique<ScopedDialogService>(dialogs);
    modalScope = std::make_unique<ScopedModalRunner>(modals);
    Application().OnException = [this](TObject*, const std::exception& e) { errors.push_back(e.what()); };
  }
  void TearDown() override {
    Application().OnException = nullptr;
    for (const auto& e : errors) ADD_FAILURE() << "error shown: " << e;
    EXPECT_EQ(dialogs.Pending(), 0u);
    EXPECT_EQ(modals.Pending(), 0u);
    modalScope.reset();
    dialogScope.reset();
  }
  Planta& P() { return *planta; }
  // The order step 2 makes, for step 3.
  static inline int novo = 0;

  int Count(const std::string& sql) { return host::CountRows(*database, sql); }
  // The first column of every row, comma-separated.
  std::string Keys(const std::string& sql) {
    db::BindList none;
    auto st = database->Prepare(sql);
    st->Execute(none);
    std::vector<db::Value> row;
    std::string keys;
    while (st->Fetch(row)) keys += (keys.empty() ? "" : ", ") + row[0].AsString();
    st->Close();
    return keys;
  }
  // On the list: today's orders, the cursor on order `key`, "Altera"; `step`
  // acts on the detail form.
  void Altera(TForm& lista, int key, std::function<void(TForm&)> step) {
    Click(lista, "B_Localiza");
    auto* view = Find<TcxGridDBBandedTableView>(lista, "view_Pedido");
    ASSERT_TRUE(view && view->DataSet());
    ASSERT_TRUE(view->DataSet()->Locate("SEQUENCIAL_PEDIDO", Variant(key))) << key;
    modals.Expect("F_DigitacaoPedidoDetalhe", [step](TForm& d) {
      step(d);
      return mrCancel;
    });
    Click(lista, "B_Altera");
  }

  // Opens order entry as the ERP's menu does; `step` acts on the list.
  orvex_status OrderEntry(std::function<void(TForm&)> step) {
    modals.Expect("F_DigitacaoPedido", [step](TForm& f) {
      step(f);
      return mrCancel;
    });
    auto open = library->Function<orvex_Ex_F_DigitacaoPedido>("Ex_F_DigitacaoPedido");
    return open(0, 1);
  }

  // Prints order 9110 from the list's print form in the report layout
  // `layout` (the radio group's index) to the file-backed printer.
  void PrintOrder(int layout) {
    EXPECT_EQ(OrderEntry([&](TForm& lista) {
                Click(lista, "B_Localiza");
                auto* view = Find<TcxGridDBBandedTableView>(lista, "view_Pedido");
                ASSERT_TRUE(view->DataSet()->Locate("SEQUENCIAL_PEDIDO", Variant(9110)));
                modals.Expect("F_DigitacaoPedidoParametroRelatorio", [layout](TForm& r) {
                  Find<TRadioGroup>(r, "RadioGroup1")->SetItemIndex(layout);
                  Click(r, "B_Imprime");
                  return mrCancel;
                });
                Click(lista, "B_Print");
              }),
              ORVEX_DONE);
  }
};

// The new order's items as the clerk types them: product code, quantity,
// unit price (the table's).
struct ItemDigitado {
  const char* codigo;
  const char* quantidade;
  const char* preco;
  int produto;
  double quantidadeValor, precoValor;
};
constexpr ItemDigitado kItens[] = {
    {"1001", "100", "18,9", 1, 100, 18.9}, {"1004", "20", "42,5", 4, 20, 42.5}, {"1006", "35", "17,8", 6, 35, 17.8}};

// 1. Order entry opens on the session's company; the search lists today's
// orders.
TEST_F(DiaTest, Step1TheOrderListOpensOnTheSessionsCompany) {

  const std::string ordersToday =
      "SELECT COUNT(*) FROM ORVEX_VEN.PEDIDO WHERE CODIGO_EMPRESA = 1 AND DATA_EMISSAO = TRUNC(SYSDATE)";
  const int today = Count(ordersToday);
  ASSERT_GT(today, 0);
  EXPECT_EQ(OrderEntry([&](TForm& lista) {
              auto* empresa = Find<TDBLookupComboBox>(lista, "ComboEmpresa");
              ASSERT_NE(empresa, nullptr);
              EXPECT_EQ(empresa->KeyValue().AsInteger(), 1);
              Click(lista, "B_Localiza");
              auto* view = Find<TcxGridDBBandedTableView>(lista, "view_Pedido");
              ASSERT_NE(view, nullptr);
              EXPECT_EQ(view->RecordCount(), today);
            }),
            ORVEX_DONE);

}

// 1a. A new order begun and given up: its save, with no customer yet, is
// refused and keeps the form and the purchase-order number typed; leaving
// it, the clerk answers "no" to saving and nothing is written.
TEST_F(DiaTest, Step1aANewOrderRefusedAndLeft) {
  const int antes = Count("SELECT COUNT(*) FROM ORVEX_VEN.PEDIDO");
  EXPECT_EQ(OrderEntry([&](TForm& lista) {
              modals.Expect("F_DigitacaoPedidoDetalhe", [&](TForm& d) {
                Find<TPageControl>(d, "PageControl1")->SetActivePage(Find<TTabSheet>(d, "Tab_LocalEntrega"));
                Type(d, "DBEdit12", "OC-1");
                dialogs.Expect("Fechar o pedido?", mrNo);
                dialogs.Expect(" Este cliente não tem uma região de venda cadastrada.\r Cadastre uma região para o "
                               "cliente ou informe uma região \r na tela de seleção de pedidos.");
                Click(d, "B_Grava");
                EXPECT_TRUE(d.Visible());
                EXPECT_EQ(Find<TCustomEdit>(d, "DBEdit12")->Text(), "OC-1");
                dialogs.Expect("Dados alterados. Deseja gravar o registro?", mrNo);
                Click(d, "B_Sair");
                EXPECT_FALSE(d.Visible());
                return mrCancel;
              });
              Click(lista, "B_Novo");
            }),
            ORVEX_DONE);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM ORVEX_VEN.PEDIDO"), antes);
}

// 2. A new order through the header's lookups, three items with New
// between them and Save at the end, saved, then closed with "&Fechar".
TEST_F(DiaTest, Step2ANewOrderThroughTheLookups) {
  const int antes = Count("SELECT COUNT(*) FROM ORVEX_VEN.PEDIDO");
  const std::string amostra = Keys("SELECT SEQUENCIAL_PEDIDO FROM ORVEX_VEN.PEDIDO");
  EXPECT_EQ(OrderEntry([&](TForm& lista) {
              modals.Expect("F_DigitacaoPedidoDetalhe", [&](TForm& d) {
                // The header as the clerk goes through it, each value from
                // its lookup; the customer brings its terms (condition and
                // species), which completes the header, and the item dialog
                // follows on its own.
                for (auto [button, value] : std::initializer_list<std::pair<const char*, const char*>>{
                         {"btnAgente", "150"}, {"btnCategoria", "1"}, {"btnTabelaPreco", "01"}}) {
                  EXPECT_TRUE(Find<TControl>(d, button)->Enabled()) << button;
                  modals.Expect("F_PesquisaGlobal5", Choose(value));
                  Click(d, button);
                  EXPECT_EQ(modals.Pending(), 0u) << button;
                }
                modals.Expect("F_PesquisaGlobal5", Choose("100"));
                modals.Expect("F_DigitacaoPedidoDetalheProduto", [&](TForm& item) {
                  for (size_t i = 0; i < std::size(kItens); ++i) {
                    Type(item, "Codigo_Produto", kItens[i].codigo);
                    Type(item, "DBEdit2", kItens[i].quantidade);
                    Type(item, "DBEdit3", kItens[i].preco, false);
                    for (const auto& e : errors) ADD_FAILURE() << "item " << i << ": " << e;
                    errors.clear();
                    Click(item, i + 1 < std::size(kItens) ? "B_Novo" : "B_Grava");
                  }
                  return mrCancel;
                });
                Click(d, "btnCliente");
                EXPECT_EQ(Find<TCustomEdit>(d, "DBEdit6")->Text(), "28");
                // Saved and left open for now.
                dialogs.Expect("Fechar o pedido?", mrNo);
                Click(d, "B_Grava");
                return mrCancel;
              });
              Click(lista, "B_Novo");
            }),
            ORVEX_DONE);
  ASSERT_EQ(Count("SELECT COUNT(*) FROM ORVEX_VEN.PEDIDO"), antes + 1);
  novo = Count("SELECT MAX(SEQUENCIAL_PEDIDO) FROM ORVEX_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO NOT IN (" +
                         amostra + ")");
  const std::string doNovo = " WHERE SEQUENCIAL_PEDIDO = " + std::to_string(novo);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM ORVEX_VEN.PEDIDO" + doNovo +
                  " AND CODIGO_EMPRESA = 1 AND CODIGO_CLIENTE = 1100 AND CODIGO_REPRESENTANTE = 15"
                  " AND SEQUENCIAL_CATEGORIA_PEDIDO = 1 AND SEQUENCIAL_TABELA_PRECO = 1"
                  " AND SEQUENCIAL_CONDICAO_PAGAMENTO = 1 AND ID_ESPECIE_COBRANCA = 1"
                  " AND DATA_EMISSAO = TRUNC(SYSDATE) AND USUARIO_DIGITACAO = 'ORVEX' AND NVL(FECHADO, 0) = 0"),
            1);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM ORVEX_VEN.ITEM_PEDIDO" + doNovo), 3);
  for (const auto& i : kItens)
    EXPECT_EQ(Count("SELECT COUNT(*) FROM ORVEX_VEN.ITEM_PEDIDO" + doNovo + " AND SEQUENCIAL_PRODUTO = " +
                    std::to_string(i.produto) + " AND QUANTIDADE = " + std::to_string(i.quantidadeValor) +
                    " AND ABS(VALOR_UNITARIO - " + std::to_string(i.precoValor) + ") < 0.0001"),
              1)
        << i.codigo;
  ASSERT_FALSE(HasFailure());
  // ... and closed with "&Fechar".
  EXPECT_EQ(OrderEntry([&](TForm& lista) { Altera(lista, novo, [](TForm& d) { Click(d, "B_FecharPedido"); }); }),
            ORVEX_DONE);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM ORVEX_VEN.PEDIDO" + doNovo + " AND FECHADO = 1"), 1);
  ASSERT_FALSE(HasFailure());

}

// 3. The new order reopened: one item's quantity and price changed, another
// deleted, saved and closed again.
TEST_F(DiaTest, Step3TheNewOrderChanged) {
  ASSERT_NE(novo, 0) << "step 2 made no order";
  const std::string doNovo = " WHERE SEQUENCIAL_PEDIDO = " + std::to_string(novo);
  EXPECT_EQ(OrderEntry([&](TForm& lista) {
              Altera(lista, novo, [&](TForm& d) {
                Click(d, "B_FecharPedido");  // "&Reabrir"
                auto* itens = Find<TcxGridDBBandedTableView>(d, "cxGridItensDBTV");
                ASSERT_TRUE(itens && itens->DataSet());
                ASSERT_TRUE(itens->DataSet()->Locate("SEQUENCIAL_PRODUTO", Variant(4)));
                modals.Expect("F_DigitacaoPedidoDetalheProduto", [&](TForm& item) {
                  Type(item, "DBEdit2", "25");
                  Type(item, "DBEdit3", "41,9", false);
                  Click(item, "B_Grava");
                  return mrCancel;
                });
                Click(d, "B_Altera");
                ASSERT_TRUE(itens->DataSet()->Locate("SEQUENCIAL_PRODUTO", Variant(6)));
                dialogs.Expect("Deseja excluir registro?", mrYes);
                Click(d, "B_Exclui");
                dialogs.Expect("Fechar o pedido?", mrYes);
                Click(d, "B_Grava");
              });
            }),
            ORVEX_DONE);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM ORVEX_VEN.ITEM_PEDIDO" + doNovo), 2);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM ORVEX_VEN.ITEM_PEDIDO" + doNovo +
                  " AND SEQUENCIAL_PRODUTO = 4 AND QUANTIDADE = 25 AND ABS(VALOR_UNITARIO - 41.9) < 0.0001"),
            1);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM ORVEX_VEN.ITEM_PEDIDO" + doNovo +
                  " AND SEQUENCIAL_PRODUTO = 1 AND QUANTIDADE = 100 AND ABS(VALOR_UNITARIO - 18.9) < 0.0001"),
            1);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM ORVEX_VEN.PEDIDO" + doNovo + " AND FECHADO = 1"), 1);
  ASSERT_FALSE(HasFailure());
}

// 4. The card order typed this morning is closed: its payment link is
// created at the checkout service and kept on the order (the close saves
// the header first).
TEST_F(DiaTest, Step4TheCardOrdersPaymentLink) {
  EXPECT_EQ(OrderEntry([&](TForm& lista) { Altera(lista, 9107, [](TForm& d) { Click(d, "B_FecharPedido"); }); }),
            ORVEX_DONE);
  {
    const auto pedidos = P().checkout.Requests();
    ASSERT_EQ(pedidos.size(), 1u);
    EXPECT_EQ(pedidos[0].method + " " + pedidos[0].target, "POST /api/public/v1/products");
    EXPECT_EQ(pedidos[0].Header("Authorization"), "Bearer tok-demo");
    EXPECT_NE(pedidos[0].body.find("51000"), std::string::npos) << pedidos[0].body;  // 12 x 42,50 in cents
  }
  EXPECT_EQ(Count("SELECT COUNT(*) FROM ORVEX_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 9107 AND FECHADO = 1"
                  " AND ID_LINK = 'lnk-2107' AND URL_LINK = 'https://cielolink.com.br/2107' AND CARTAO_SITUACAO = 'P'"),
            1);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM ORVEX_VEN.HISTORICO_TRANSACAO_CARTAO WHERE SEQUENCIAL_PEDIDO = 9107"
                  " AND OPERACAO = 'A' AND VALOR = 510 AND STATUS = 1"
                  " AND LINK_PREAUTORIZACAO = 'https://cielolink.com.br/2107'"),
            1);
  ASSERT_FALSE(HasFailure());

}

// 5. The paid card order is cancelled (its payment voided, its link
// deleted), and an approved order moves to the other company.
TEST_F(DiaTest, Step5ACancellationAndAMove) {
  const size_t antes = P().checkout.Requests().size();
  EXPECT_EQ(OrderEntry([&](TForm& lista) {
              Click(lista, "B_Localiza");
              auto* view = Find<TcxGridDBBandedTableView>(lista, "view_Pedido");
              ASSERT_TRUE(view->DataSet()->Locate("SEQUENCIAL_PEDIDO", Variant(9108)));
              dialogs.Expect("Deseja cancelar o pedido selecionado ?", mrYes);
              modals.Expect("F_DigitacaoPedidoCancelamento", [](TForm& c) {
                Find<TDBLookupComboBox>(c, "cmbMotivo")->SetKeyValue(Variant(2));
                Click(c, "btnConfirmar");
                return mrNone;
              });
              Click(lista, "B_Cancela");
              ASSERT_TRUE(view->DataSet()->Locate("SEQUENCIAL_PEDIDO", Variant(9101)));
              dialogs.Expect("O Pedido 2101 será cancelado na Empresa 1 e será movido para a Empresa 2. "
                             "Confirma a operação?",
                             mrYes);
              modals.Expect("F_DigitacaoPedidoMover", [](TForm& m) {
                EXPECT_EQ(Find<TDBLookupComboBox>(m, "ComboEmpresa")->KeyValue().AsInteger(), 2);
                Click(m, "B_Confirmar");
                return mrNone;
              });
              Click(lista, "B_MoverPedido");
            }),
            ORVEX_DONE);
  {
    std::vector<std::string> feitos;
    const auto pedidos = P().checkout.Requests();
    for (size_t i = antes; i < pedidos.size(); ++i) feitos.push_back(pedidos[i].method + " " + pedidos[i].target);
    EXPECT_EQ(feitos, (std::vector<std::string>{"GET /api/public/v1/products/lnk-2108/payments",
                                                "PUT /api/public/v2/orders/ord-2108/void",
                                                "DELETE /api/public/v1/products/lnk-2108"}));
  }
  EXPECT_EQ(Count("SELECT COUNT(*) FROM ORVEX_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 9108 AND SITUACAO = 'C'"
                  " AND CARTAO_SITUACAO = 'C' AND ORDER_NUMBER_LINK = 'ord-2108' AND ID_LINK IS NULL"
                  " AND SEQUENCIAL_MOTIVO_CANCELAMENTO = 2 AND USUARIO_CANCELAMENTO = 'ORVEX'"),
            1);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM ORVEX_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 9101 AND SITUACAO = 'C'"
                  " AND CODIGO_EMPRESA = 1"),
            1);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM ORVEX_VEN.PEDIDO WHERE NUMERO_PEDIDO = 2101 AND CODIGO_EMPRESA = 2"
                  " AND CODIGO_EMPRESA_MOVIDO = 1 AND SITUACAO = 'A'"),
            1);
  ASSERT_FALSE(HasFailure());

}

// 6. Two closed orders gathered into the load list in progress, which is
// sent to shipping once its customers are found enabled at the registry.
TEST_F(DiaTest, Step6TwoOrdersToShipping) {
  const int romaneios = Count("SELECT COUNT(*) FROM ORVEX_VEN.ROMANEIO");
  const int romaneio = 5120;
  const std::string ocorrencias = "SELECT COUNT(*) FROM ORVEX_FIN.OCORRENCIA_CLIENTE WHERE CODIGO_CLIENTE IN (1100, 1101)"
                                  " AND TIPO_CONSULTA = 'Z' AND USUARIO = 'ORVEX'";
  const int ocorrenciasAntes = Count(ocorrencias);
  EXPECT_EQ(OrderEntry([&](TForm& lista) {
              Click(lista, "B_Localiza");
              auto* view = Find<TcxGridDBBandedTableView>(lista, "view_Pedido");
              ASSERT_TRUE(view->DataSet()->Locate("SEQUENCIAL_PEDIDO", Variant(9110)));
              modals.Expect("F_AdicionaPedidoRomaneio", [&](TForm& r) {
                auto* grid = Find<TDBGrid>(r, "DBGrid1");
                db::Dataset& candidatos = *grid->DataSource()->DataSet();
                for (int chave : {9109, 9110}) {
                  if (!candidatos.Locate("SEQUENCIAL_PEDIDO", Variant(chave))) {
                    ADD_FAILURE() << "not offered for the load list: " << chave;
                    return mrCancel;
                  }
                  grid->SelectRow(candidatos.GetBookmark(), true);
                }
                dialogs.Expect("Deseja gerar um novo romaneio? ", mrNo);
                modals.Expect("F_DigitacaoPedidoSelecionaRomaneio", [&](TForm& escolha) {
                  modals.Expect("F_PesquisaGlobal5", Choose(std::to_string(romaneio)));
                  Click(escolha, "SpeedButton1");
                  Click(escolha, "B_Sair");  // "&Ok"
                  return mrNone;
                });
                Click(r, "b_Adiciona");
                // The list's own order and the two added.
                EXPECT_EQ(Find<TDBGrid>(r, "DBGrid2")->DataSource()->DataSet()->RecordCount(), 3);
                modals.Expect("F_ExpedicaoNovoConsultaClienteSefaz", [](TForm&) { return mrOk; });
                Click(r, "b_enviar");
                return mrCancel;
              });
              Click(lista, "B_Carregamento");
            }),
            ORVEX_DONE);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM ORVEX_VEN.ROMANEIO"), romaneios);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM ORVEX_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = " + std::to_string(romaneio) +
                  " AND CODIGO_EMPRESA = 1 AND EXPEDIDO = 1 AND USUARIO_VISTO = 'ORVEX'"),
            1);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM ORVEX_VEN.PEDIDO WHERE SEQUENCIAL_ROMANEIO = " + std::to_string(romaneio) +
                  " AND SEQUENCIAL_PEDIDO IN (9104, 9109, 9110)"
                  " AND SITUACAO_SEFAZ_EXPEDICAO = 'H'"),
            3);
  {
    std::vector<std::string> consultas;
    for (const auto& r : P().edoc.Requests()) {
      consultas.push_back(r.target.substr(r.target.find("CNPJConsCad=")));
      EXPECT_FALSE(r.Header("Authorization").empty());
    }
    // Each customer once in the day: an order's save may have asked first,
    // and the registry's answer is kept for the day.
    std::sort(consultas.begin(), consultas.end());
    EXPECT_EQ(consultas, (std::vector<std::string>{"CNPJConsCad=04.252.011%2F0001-10&UF=MT",
                                                   "CNPJConsCad=33.000.167%2F0001-01&UF=MT"}));
  }
  EXPECT_EQ(Count(ocorrencias), ocorrenciasAntes + 3);  // one per order of the list
  ASSERT_FALSE(HasFailure());
}

// 7. The order report: an order printed in the page layout "Venda" to a
// file through the print dialog, and marked printed.
TEST_F(DiaTest, Step7TheOrderReportToAFile) {
  const auto arquivo = P().folder.Path() / "pedido_venda.pdf";
  PrintToFile impressora(arquivo.string());
  PrintOrder(0);  // "Venda"
  EXPECT_EQ(impressora.Answered(), 1);
  const std::string pdf = ReadFile(arquivo);
  EXPECT_EQ(pdf.rfind("%PDF", 0), 0u) << arquivo;
  EXPECT_EQ(Count("SELECT COUNT(*) FROM ORVEX_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 9110 AND IMPRESSO = 1"), 1);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM ORVEX_VEN.PEDIDO WHERE IMPRESSO = 1"), 1);
}

// 7. The same order on the dot-matrix layout "Venda (Matricial)", to a
// file, through the library's own printer output.
TEST_F(DiaTest, Step7TheDotMatrixOrderReportToAFile) {
  const auto arquivo = P().folder.Path() / "pedido_matricial.pdf";
  PrintToFile impressora(arquivo.string());
  PrintOrder(1);  // "Venda (Matricial)"
  EXPECT_EQ(impressora.Answered(), 1);
  EXPECT_FALSE(ReadFile(arquivo).empty()) << arquivo;
}

// 8. The loading's sanitary certificate and transit guide, printed through
// two print exports as the demo host prints them: the certificate marks
// every lot of the loading made under the plant's SIF, the guide the lots of
// its first row; a lot of another SIF stays unmarked.
TEST_F(DiaTest, Step8TheLoadingsCertificateAndGuide) {
  host::StageLoading(*database, {9001, 9002});
  auto conexao = planta->database;
  host::CertificateForm certificado(conexao);
  certificado.SetDocumentKind(1);
  ASSERT_EQ(certificado.Print(*library, "ex_impressao_certificado_sanitario_pravena", 4711), ORVEX_DONE);
  EXPECT_FALSE(certificado.Pages().empty());
  EXPECT_EQ(Count("SELECT COUNT(*) FROM ORVEX_PCP.LOTE_ENTRADA WHERE TIPO_DOCUMENTO = 'C' AND NUMERO_DOCUMENTO = 4711"
                  " AND ID_LOTE_ENTRADA BETWEEN 301 AND 306"),
            6);
  host::CertificateForm guia(conexao);
  guia.SetDocumentKind(0);
  ASSERT_EQ(guia.Print(*library, "ex_impressao_guia_transito_pravena", 815), ORVEX_DONE);
  EXPECT_FALSE(guia.Pages().empty());
  EXPECT_EQ(Count("SELECT COUNT(*) FROM ORVEX_PCP.LOTE_ENTRADA WHERE TIPO_DOCUMENTO = 'G' AND NUMERO_DOCUMENTO = 815"),
            1);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM ORVEX_PCP.LOTE_ENTRADA WHERE ID_LOTE_ENTRADA = 301 AND TIPO_DOCUMENTO = 'G'"),
            1);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM ORVEX_PCP.LOTE_ENTRADA WHERE ID_LOTE_ENTRADA = 399 AND TIPO_DOCUMENTO IS NULL"
                  " AND NUMERO_DOCUMENTO IS NULL"),
            1);
}

// 9. The day ends: LibExit, and the library unloaded.
TEST_F(DiaTest, Step9LibExitAndUnload) {
  EXPECT_EQ(library->LibExit(), ORVEX_DONE);
  planta->library.reset();  // dlclose
  void* h = dlopen(host::DefaultLibraryPath().c_str(), RTLD_NOW | RTLD_NOLOAD);
  EXPECT_EQ(h, nullptr) << "still loaded after dlclose";
  if (h) dlclose(h);
}

}  // namespace
}  // namespace orvex
