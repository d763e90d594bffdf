// What a clerk waits for on the order list of 10,000 orders (five items
// each): the search by one order number beside the same translated
// statement stepped through the raw sqlite3 API, opening an order of 20
// items in the detail form, and saving it (from the click on "Gravar" to
// the list showing the order again). The form paths include the one grid
// refresh the event loop runs after the action.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench/db/planta.h"
#include "erp/erp_database.h"
#include "orders/digitacaopedido_sql.h"
#include "orders/u_digitacaopedido.h"
#include "orders/u_digitacaopedidodetalhe.h"
#include "platform/base/datetime.h"
#include "platform/db/database.h"
#include "platform/db/embedded/embedded.h"
#include "platform/db/plsql/embedded_runner.h"
#include "platform/ui/application.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/form.h"

namespace {

using namespace orvex;

// Item keys are built from these counts as p * 10 + i, so kItens may not pass 10: with 11, order
// 1's last item would get key 20, which is also order 2's first.
constexpr int kPedidos = 10000;
constexpr int kItens = 5;
constexpr int kItensGrande = 20;
// The order searched and opened: its number, past the generated ones.
constexpr int kNumero = 90001;

// One database, one list form and one set of scripted answers serve all the benchmarks, so each
// must leave the list usable for the next. Member order matters: each scope refers to the script
// declared just above it and, as members are destroyed in reverse, ends before that script does.
struct Fixture {
  ui::ScriptedDialogs dialogs;
  ui::ScopedDialogService dialogScope{dialogs};
  ui::ScriptedModals modals;
  ui::ScopedModalRunner modalScope{modals};
  std::shared_ptr<db::embedded::EmbeddedConnection> conn;
  std::unique_ptr<db::Database> database;
  TF_DigitacaoPedido* lista = nullptr;

  Fixture() {
    db::plsql::RegisterEmbeddedBlockRunner();
    conn = erp::OpenErpDatabase();
    // The connection and the program get the same fixed instant, 10:00 on 16 March 2026 (10.0 / 24
    // of a day). It falls on the issue date given to every order below, so results don't depend on
    // the day of the run.
    conn->SetClock([] { return EncodeDate(2026, 3, 16) + 10.0 / 24; });
    orvex::SetClock([] { return EncodeDate(2026, 3, 16) + 10.0 / 24; });
    // The name matches USERNAME in the employee row and USUARIO_DIGITACAO in the orders; change it
    // in all three places together.
    conn->SetUser("ANA", 7);
    database = std::make_unique<db::Database>("DATA_BASE");
    database->AdoptConnection(conn);
    erp::SetCurrentCompany(*conn, 1);
    // One row of each thing an order points to. The keys must agree with those written in the
    // order insert below: company 1, customer 7 (entity 60), representative 5 (entity 50), and 1
    // for price table, payment condition, category, kind of charge and region.
    for (const char* sql : {
             "INSERT INTO ORVEX.CONFIG_ORVEX (CALCULO_FATURAMENTO, GERAR_ROMANEIO_PEDIDO, CODIGO_PAIS_EMPRESA, "
             "CONTROLA_NUMERACAO_PEDIDO) VALUES ('METODO_C', 1, 1058, 0)",
             "INSERT INTO ORVEX_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1, 'Frigorífico Modelo')",
             "INSERT INTO ORVEX.EMPRESAS_PERMITIDAS (CODIGO_EMPRESA) VALUES (1)",
             "INSERT INTO ORVEX_VEN.PARAMETROS (CODIGO_EMPRESA, FILTRO_DIGITACAO_PEDIDO, TIPO_NOME_CLIENTE) "
             "VALUES (1, 'R', 'R')",
             "INSERT INTO ORVEX_PCP.PARAMETROS (CODIGO_EMPRESA, UTILIZA_PRODUCAO_ENCOMENDA) VALUES (1, 1)",
             "INSERT INTO ORVEX_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, NOME, USERNAME, ID_ENTIDADE, VISUALIZAR_PEDIDOS, "
             "VISUALIZA_PEDIDOS_USUARIO, CANCELAR_PEDIDO, PERMITE_LIBERAR_PRECO_VENDA, ALTERAR_PEDIDOS, "
             "VISUALIZAR_REGIOES) VALUES (1, 'Ana', 'ANA', 50, 1, 0, 1, 1, 1, 1)",
             "INSERT INTO ORVEX_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, FANTASIA, ATIVA) "
             "VALUES (50, '500', 'Agente Um', 'Agente', 1)",
             "INSERT INTO ORVEX_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, FANTASIA, CPF_CNPJ, CIDADE, UF, "
             "ATIVA, CEP) VALUES (60, '600', 'Açougue Boi Gordo Ltda', 'Boi Gordo', '11.222.333/0001-81', 'Cuiabá', "
             "'MT', 1, '78000-000')",
             "INSERT INTO ORVEX_FIN.REPRESENTANTE (CODIGO_REPRESENTANTE, ID_ENTIDADE) VALUES (5, 50)",
             "INSERT INTO ORVEX_FIN.CLIENTE (CODIGO_CLIENTE, ID_ENTIDADE, RAZAO_SOCIAL, NOME_FANTAZIA, UF, TIPO_PESSOA, "
             "SEQUENCIAL_SITUACAO_CLIENTE, CEP, SEQUENCIAL_REGIAO_VENDA) VALUES (7, 60, 'Açougue Boi Gordo Ltda', "
             "'Boi Gordo', 'MT', 'J', 1, '78000-000', 1)",
             "INSERT INTO ORVEX_FIN.SITUACAO_CLIENTE (SEQUENCIAL_SITUACAO_CLIENTE, DESCRICAO) VALUES (1, 'Ativo')",
             "INSERT INTO ORVEX_VEN.TABELA_PRECO (SEQUENCIAL_TABELA_PRECO, NUMERO_TABELA, DESCRICAO, "
             "VARIACAO_UNIDADE_VENDIDA, TIPO_PRECO) VALUES (1, 'T1', 'Tabela Mato Grosso', 0, 'UN')",
             "INSERT INTO ORVEX_VEN.CONDICAO_PAGAMENTO (SEQUENCIAL_CONDICAO_PAGAMENTO, CODIGO_CONDICAO_PAGAMENTO, "
             "DESCRICAO) VALUES (1, '28', '28 dias')",
             "INSERT INTO ORVEX_VEN.CATEGORIA_PEDIDO (SEQUENCIAL_CATEGORIA_PEDIDO, DESCRICAO, ATIVA, "
             "PERMISSAO_EMPRESA) VALUES (1, 'Venda', 1, 0)",
             "INSERT INTO ORVEX_FIN.ESPECIE_COBRANCA (ID_ESPECIE_COBRANCA, DESCRICAO) VALUES (1, 'Boleto')",
             "INSERT INTO ORVEX_FIN.ESPECIE_COBRANCA_REPRES (CODIGO_REPRESENTANTE, ID_ESPECIE_COBRANCA, PEDIDO_MINIMO) "
             "VALUES (5, 1, 100)",
             "INSERT INTO ORVEX_FIN.ESPECIE_COBRANCA_CLIENTE (CODIGO_CLIENTE, ID_ESPECIE_COBRANCA) VALUES (7, 1)",
             "INSERT INTO ORVEX_FIN.REGIAO_VENDA (SEQUENCIAL_REGIAO_VENDA, NOME) VALUES (1, 'Centro-Oeste')",
             "INSERT INTO ORVEX_VEN.PRODUTO (SEQUENCIAL_PRODUTO, DESCRICAO, PESO_LIQUIDO) VALUES (1, 'ACEM RESFRIADO', 1)",
             "INSERT INTO ORVEX_FIN.CIDADE (ID_CIDADE, CODIGO, DESCRICAO, UF, CODIGO_MUNICIPIO_IBGE) "
             "VALUES (10, 10, 'Cuiabá', 'MT', '5103403')",
             "INSERT INTO ORVEX_FIN.CEP (CEP, LOGRADOURO, CODIGO_CIDADE, BAIRRO) "
             "VALUES ('78000-000', 'RUA BARAO DE MELGACO', 10, 'CENTRO')",
             "INSERT INTO ORVEX_VEN.CATEGORIA_PEDIDO_REPRESENTANTE (SEQUENCIAL_CATEGORIA_PEDIDO, CODIGO_REPRESENTANTE) "
             "VALUES (1, 5)",
             "INSERT INTO ORVEX_FIN.CLIENTE_REPRESENTANTE (CODIGO_CLIENTE, CODIGO_REPRESENTANTE) VALUES (7, 5)",
             "INSERT INTO ORVEX_FIN.REGIAO_REPRESENTANTE (SEQUENCIAL_REGIAO_VENDA, CODIGO_REPRESENTANTE) VALUES (1, 5)",
             "INSERT INTO ORVEX_VEN.TABELA_PRECO_REPRESENTANTE (SEQUENCIAL_TABELA_PRECO, CODIGO_REPRESENTANTE) "
             "VALUES (1, 5)",
             "INSERT INTO ORVEX_FIN.CONDICAO_SITUACAO (SEQUENCIAL_CONDICAO_PAGAMENTO, SEQUENCIAL_SITUACAO_CLIENTE) "
             "VALUES (1, 1)",
             "INSERT INTO ORVEX_VEN.PARCELA_CONDICAO (SEQUENCIAL_CONDICAO_PAGAMENTO, PARCELA, DIAS) VALUES (1, 1, 28)"})
      conn->ExecuteDirect(sql);
    sqlite3* db = conn->Handle();
    // One transaction around 10,001 orders and 50,020 items; in SQLite's autocommit mode each of
    // these 60,021 inserts would be a commit of its own.
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    // `fechado` goes into the text bare, as a number, while `situacao` is put between quotes, so
    // callers pass "1" or "0" for the first and a plain letter for the second.
    auto pedido = [&](int seq, int numero, const char* fechado, const char* situacao) {
      conn->ExecuteDirect(
          "INSERT INTO ORVEX_VEN.PEDIDO (SEQUENCIAL_PEDIDO, NUMERO_PEDIDO, CODIGO_EMPRESA, CODIGO_CLIENTE, "
          "CODIGO_REPRESENTANTE, SEQUENCIAL_TABELA_PRECO, SEQUENCIAL_CONDICAO_PAGAMENTO, SEQUENCIAL_CATEGORIA_PEDIDO, "
          "ID_ESPECIE_COBRANCA, SEQUENCIAL_REGIAO_VENDA, DATA_EMISSAO, SITUACAO, FECHADO, USUARIO_DIGITACAO) VALUES (" +
          std::to_string(seq) + ", " + std::to_string(numero) +
          ", 1, 7, 5, 1, 1, 1, 1, 1, TO_DATE('16/03/2026', 'DD/MM/YYYY'), '" + situacao + "', " + fechado +
          ", 'ANA')");
    };
    auto item = [&](int seq, int pedidoSeq) {
      conn->ExecuteDirect("INSERT INTO ORVEX_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, "
                          "SEQUENCIAL_PRODUTO, QUANTIDADE, VALOR_UNITARIO, EXPEDIDO, QUANTIDADE_PESO, "
                          "TIPO_UNIDADE_MEDIDA) VALUES (" +
                          std::to_string(seq) + ", " + std::to_string(pedidoSeq) + ", 1, 10, 2.5, 0, 0, 'P')");
    };
    for (int p = 1; p <= kPedidos; ++p) {
      // Generated orders use p as both key and number and are all closed; every third one gets
      // situation E (3,333 of them), the others A.
      pedido(p, p, "1", p % 3 ? "A" : "E");
      // Order 1 gets items 10 to 14, order 10,000 gets 100000 to 100004.
      for (int i = 0; i < kItens; ++i) item(p * 10 + i, p);
    }
    // The order opened: still open (the save asks whether to close it).
    const int seq = kPedidos + 1;
    // Number 90001 lies above the generated 1 to 10,000, so a search for it has exactly one order
    // to find.
    pedido(seq, kNumero, "0", "E");
    // Keys 1000100 to 1000119, clear of the highest generated item key, 100004.
    for (int i = 0; i < kItensGrande; ++i) item(seq * 100 + i, seq);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    lista = ui::Application().CreateForm(F_DigitacaoPedido);
    lista->Show();
  }
};

// Built on the first call and kept until the process exits; main makes that call early so that no
// benchmark pays for the inserts.
Fixture& F() {
  static Fixture f;
  return f;
}

// The clerk's search: one number, the click, then the event loop's turn.
int SearchNumber() {
  auto& f = F();
  // Field, operator and text are set on every call, so the search doesn't depend on what an
  // earlier one left in the form.
  f.lista->ComboCampo->SetItemIndex(pedidos::cpNumeroPedido);
  f.lista->ComboOperador->SetItemIndex(pedidos::opIgual);
  f.lista->Word_Search->SetText(std::to_string(kNumero));
  ui::UserClick(f.lista->B_Localiza);
  ui::Application().ProcessMessages();
  // The benchmarks expect 1 here; another count means the figure is not that of the intended
  // search.
  return f.lista->MainTable.RecordCount();
}

// The list's statement of the number search as SQLite received it with its
// values bound (caught once), prepared once and stepped with every column
// read.
int SearchNumberRaw() {
  // Static, so the caught statement outlives the call: the library may enter a benchmark several
  // times while it settles the number of iterations. The bound number stays right because every
  // search uses kNumero.
  static std::unique_ptr<bancada::Cru> cru;
  return bancada::PassoDaPrimeira(F().conn->Handle(), cru, bancada::DaLista, [] { SearchNumber(); });
}

void BM_NumeroForm(benchmark::State& state) {
  for (auto _ : state)
    if (SearchNumber() != 1) state.SkipWithError("the search did not find the order");
}
BENCHMARK(BM_NumeroForm)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BM_NumeroRaw(benchmark::State& state) {
  for (auto _ : state)
    if (SearchNumberRaw() != 1) state.SkipWithError("the statement did not find the order");
}
BENCHMARK(BM_NumeroRaw)->Unit(benchmark::kMillisecond)->MinTime(1.0);

using Clock = std::chrono::steady_clock;

// From the click on "Altera" to the detail form shown on the order's 20
// items; the form is left with Cancel, outside the time.
void BM_DetalheAbre(benchmark::State& state) {
  auto& f = F();
  // Puts the list on the 20-item order, which is the one B_Altera then opens. Once is enough, as
  // each round leaves by Cancel and the list keeps its row.
  SearchNumber();
  for (auto _ : state) {
    Clock::time_point shown;
    int itens = 0;
    // Queued before the click because the handler plays the clerk while the modal form is open,
    // inside UserClick. It therefore writes its results to variables of the round.
    f.modals.Expect("F_DigitacaoPedidoDetalhe", [&](ui::TForm& form) {
      ui::Application().ProcessMessages();
      // Taken after the pending refresh has run and before the items are counted, so the first is
      // in the figure and the second is not.
      shown = Clock::now();
      itens = static_cast<TF_DigitacaoPedidoDetalhe&>(form).Q_Item_Pedido.RecordCount();
      // Ends an edit still open on the list's table, so the next round starts from a table that is
      // not being edited.
      if (f.lista->MainTable.State() == db::dsEdit) f.lista->MainTable.Cancel();
      return ui::mrCancel;
    });
    const auto t0 = Clock::now();
    ui::UserClick(f.lista->B_Altera);
    // Stops at `shown`, not at the return of the click, which also includes closing the form.
    // `itens` starts at 0, so a form that never opened fails the check below too.
    state.SetIterationTime(std::chrono::duration<double>(shown - t0).count());
    if (itens != kItensGrande) state.SkipWithError("the form did not show the order's items");
  }
}
BENCHMARK(BM_DetalheAbre)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(1.0);

// From the click on "Gravar" (an altered customer order number, the order
// kept open) to the list showing the saved order again.
void BM_PedidoGrava(benchmark::State& state) {
  auto& f = F();
  SearchNumber();
  // Makes the text differ from the previous round's (OC-1, OC-2, ...), giving each later save of
  // the run a real change to write.
  int n = 0;
  for (auto _ : state) {
    Clock::time_point t0;
    f.modals.Expect("F_DigitacaoPedidoDetalhe", [&](ui::TForm& form) {
      auto& d = static_cast<TF_DigitacaoPedidoDetalhe&>(form);
      // Runs the refresh left by opening the form before the clock starts, so it isn't charged to
      // the save.
      ui::Application().ProcessMessages();
      // The edit goes through the list's own MainTable, not through a table of the detail form.
      f.lista->MainTable.FieldByName("PEDIDO_CLIENTE").SetAsString("OC-" + std::to_string(++n));
      // Must be queued before the click that raises the question. Answering No keeps the order
      // open, so the next round meets the same question again.
      f.dialogs.Expect("Fechar o pedido?", ui::mrNo);
      t0 = Clock::now();
      ui::UserClick(d.B_Grava);
      return ui::mrNone;
    });
    ui::UserClick(f.lista->B_Altera);
    // The list's refresh waits for the event loop; without this turn the time would end before the
    // saved order is shown.
    ui::Application().ProcessMessages();
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count());
    // An answer still queued means that the form never opened or the question never came. The loop
    // stops there, since the leftover would be taken by a later round.
    if (f.dialogs.Pending() != 0 || f.modals.Pending() != 0) {
      state.SkipWithError("the save did not run as a clerk's");
      break;
    }
  }
}
// Manual time makes the library use the seconds passed to SetIterationTime, leaving out the
// opening of the form that comes before each save.
BENCHMARK(BM_PedidoGrava)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(1.0);

}  // namespace

int main(int argc, char** argv) {
  // The last argument, 0, keeps a platform already set in the environment, so the forms can be
  // watched on a real screen. It has to come before F(), which creates the first form.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  benchmark::Initialize(&argc, argv);
  db::embedded::SkipSqliteMemoryStatistics();  // as the demo host, whose first SQLite use is ours
  F();  // the 10,000 orders, before any timing
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
