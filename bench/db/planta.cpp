/*
 * Builds and holds the filled database the form benchmarks run on, and catches and replays the SQL
 * given to SQLite. PlantaDe hands out the one living Planta; its constructor opens the ERP schema,
 * fixes clocks, user and company, runs the base rows and then writes the orders through raw
 * SQLite. Instrucoes traces what a path executes on a connection, Cru prepares such texts and
 * steps them directly, and PassoDaPrimeira joins the two. A plant sets state outside itself
 * (clock, exception handler), so the old one has to be gone before the next is built.
 */
#include "bench/db/planta.h"

#include <ctime>

#include "platform/db/plsql/embedded_runner.h"
#include "platform/ui/application.h"

namespace orvex::bancada {

namespace {

// Run in this order: the UPDATE of PARAMETROS needs the row inserted just before it. The keys are
// repeated as literals in the constructor's order insert (customer 7, agent 5, price table,
// payment term, category and region 1) and in `produtos` (1, 10, 11), so a key changed here has to
// change there too.
const char* const kCadastros[] = {
    "INSERT INTO ORVEX.CONFIG_ORVEX (CALCULO_FATURAMENTO, GERAR_ROMANEIO_PEDIDO, CODIGO_PAIS_EMPRESA, "
    "CONTROLA_NUMERACAO_PEDIDO) VALUES ('METODO_A', 1, 1058, 0)",
    "INSERT INTO ORVEX_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1, 'Frigorífico Modelo')",
    "INSERT INTO ORVEX.EMPRESAS_PERMITIDAS (CODIGO_EMPRESA) VALUES (1)",
    "INSERT INTO ORVEX_VEN.PARAMETROS (CODIGO_EMPRESA, FILTRO_DIGITACAO_PEDIDO, TIPO_NOME_CLIENTE) VALUES (1, 'R', 'R')",
    "UPDATE ORVEX_VEN.PARAMETROS SET DIAS_MAXIMO_ENTREGA = 3 WHERE CODIGO_EMPRESA = 1",
    "INSERT INTO ORVEX_PCP.PARAMETROS (CODIGO_EMPRESA, UTILIZA_PRODUCAO_ENCOMENDA) VALUES (1, 1)",
    "INSERT INTO ORVEX_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, NOME, USERNAME, ID_ENTIDADE, VISUALIZAR_PEDIDOS, "
    "VISUALIZA_PEDIDOS_USUARIO, CANCELAR_PEDIDO, PERMITE_LIBERAR_PRECO_VENDA, VISUALIZAR_REGIOES, ALTERAR_PEDIDOS) "
    "VALUES (1, 'Ana', 'ANA', 50, 1, 0, 1, 1, 1, 1)",
    "INSERT INTO ORVEX_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, FANTASIA, ATIVA) VALUES (50, '500', 'Agente Um', 'Agente', 1)",
    "INSERT INTO ORVEX_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, FANTASIA, CPF_CNPJ, CIDADE, UF, ATIVA, CEP) "
    "VALUES (60, '600', 'Açougue Boi Gordo Ltda', 'Boi Gordo', '11.222.333/0001-81', 'Cuiabá', 'MT', 1, '78000-000')",
    "INSERT INTO ORVEX_FIN.TIPO_COMISSAO (CODIGO_TIPO_COMISSAO, DESCRICAO, COMPOSICAO) VALUES (1, 'Padrão', 'S')",
    "INSERT INTO ORVEX_FIN.REPRESENTANTE (CODIGO_REPRESENTANTE, ID_ENTIDADE, CODIGO_TIPO_COMISSAO) VALUES (5, 50, 1)",
    "INSERT INTO ORVEX_FIN.CLIENTE (CODIGO_CLIENTE, ID_ENTIDADE, RAZAO_SOCIAL, NOME_FANTAZIA, UF, TIPO_PESSOA, "
    "SEQUENCIAL_SITUACAO_CLIENTE, CEP, SEQUENCIAL_REGIAO_VENDA) "
    "VALUES (7, 60, 'Açougue Boi Gordo Ltda', 'Boi Gordo', 'MT', 'J', 1, '78000-000', 1)",
    "INSERT INTO ORVEX_FIN.SITUACAO_CLIENTE (SEQUENCIAL_SITUACAO_CLIENTE, DESCRICAO) VALUES (1, 'Ativo')",
    "INSERT INTO ORVEX_VEN.TABELA_PRECO (SEQUENCIAL_TABELA_PRECO, NUMERO_TABELA, DESCRICAO, VARIACAO_UNIDADE_VENDIDA, "
    "TIPO_PRECO) VALUES (1, 'T1', 'Tabela Mato Grosso', 0, 'UN')",
    "INSERT INTO ORVEX_VEN.CONDICAO_PAGAMENTO (SEQUENCIAL_CONDICAO_PAGAMENTO, CODIGO_CONDICAO_PAGAMENTO, DESCRICAO) "
    "VALUES (1, '28', '28 dias')",
    "INSERT INTO ORVEX_VEN.CATEGORIA_PEDIDO (SEQUENCIAL_CATEGORIA_PEDIDO, DESCRICAO, ATIVA, PERMISSAO_EMPRESA) "
    "VALUES (1, 'Venda', 1, 0)",
    "INSERT INTO ORVEX_FIN.ESPECIE_COBRANCA (ID_ESPECIE_COBRANCA, DESCRICAO) VALUES (1, 'Boleto')",
    "INSERT INTO ORVEX_FIN.ESPECIE_COBRANCA_REPRES (CODIGO_REPRESENTANTE, ID_ESPECIE_COBRANCA, PEDIDO_MINIMO) "
    "VALUES (5, 1, 100)",
    "INSERT INTO ORVEX_FIN.ESPECIE_COBRANCA_CLIENTE (CODIGO_CLIENTE, ID_ESPECIE_COBRANCA) VALUES (7, 1)",
    "INSERT INTO ORVEX_FIN.REGIAO_VENDA (SEQUENCIAL_REGIAO_VENDA, NOME) VALUES (1, 'Centro-Oeste')",
    "INSERT INTO ORVEX_FIN.REGIAO_USUARIO (SEQUENCIAL_REGIAO_VENDA, USUARIO) VALUES (1, 'ANA')",
    "INSERT INTO ORVEX_FIN.CIDADE (ID_CIDADE, CODIGO, DESCRICAO, UF, CODIGO_MUNICIPIO_IBGE) "
    "VALUES (10, 10, 'Cuiabá', 'MT', '5103403')",
    "INSERT INTO ORVEX_FIN.CEP (CEP, LOGRADOURO, CODIGO_CIDADE, BAIRRO) VALUES ('78000-000', 'RUA BARAO DE MELGACO', 10, 'CENTRO')",
    "INSERT INTO ORVEX_VEN.CATEGORIA_PEDIDO_REPRESENTANTE (SEQUENCIAL_CATEGORIA_PEDIDO, CODIGO_REPRESENTANTE) VALUES (1, 5)",
    "INSERT INTO ORVEX_FIN.CLIENTE_REPRESENTANTE (CODIGO_CLIENTE, CODIGO_REPRESENTANTE) VALUES (7, 5)",
    "INSERT INTO ORVEX_FIN.REGIAO_REPRESENTANTE (SEQUENCIAL_REGIAO_VENDA, CODIGO_REPRESENTANTE) VALUES (1, 5)",
    "INSERT INTO ORVEX_VEN.TABELA_PRECO_REPRESENTANTE (SEQUENCIAL_TABELA_PRECO, CODIGO_REPRESENTANTE) VALUES (1, 5)",
    "INSERT INTO ORVEX_FIN.CONDICAO_SITUACAO (SEQUENCIAL_CONDICAO_PAGAMENTO, SEQUENCIAL_SITUACAO_CLIENTE) VALUES (1, 1)",
    "INSERT INTO ORVEX_VEN.PARCELA_CONDICAO (SEQUENCIAL_CONDICAO_PAGAMENTO, PARCELA, DIAS) VALUES (1, 1, 28)",
    // Three priced meat products of line 1, which agent 5 sells.
    "INSERT INTO ORVEX_MAT.MATERIAL (CODIGO_MATERIAL, DESCRICAO, TIPO_MATERIAL) VALUES (1, 'Carne', 'P')",
    "INSERT INTO ORVEX_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO, PESO_LIQUIDO, CODIGO_UNIDADE_MEDIDA, "
    "SEQUENCIAL_LINHA, CODIGO_MATERIAL) VALUES (1, 1001, 'ACEM RESFRIADO', 1, 'KG', 1, 1)",
    "INSERT INTO ORVEX_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO, PESO_LIQUIDO, CODIGO_UNIDADE_MEDIDA, "
    "SEQUENCIAL_LINHA, CODIGO_MATERIAL, TIPO_UNIDADE_EXPEDICAO, FORMA_EXPEDICAO_PADRAO) "
    "VALUES (10, 1010, 'PICANHA', 2, 'KG', 1, 1, 'P', 'L')",
    "INSERT INTO ORVEX_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO, PESO_LIQUIDO, CODIGO_UNIDADE_MEDIDA, "
    "SEQUENCIAL_LINHA, CODIGO_MATERIAL) VALUES (11, 1011, 'COSTELA', 1, 'KG', 1, 1)",
    "INSERT INTO ORVEX_VEN.LINHA_REPRESENTANTE (SEQUENCIAL_LINHA, CODIGO_REPRESENTANTE, DESCONTO) VALUES (1, 5, 0)",
    "INSERT INTO ORVEX_VEN.ITEM_PRECO (SEQUENCIAL_ITEM_PRECO, SEQUENCIAL_TABELA_PRECO, SEQUENCIAL_PRODUTO, PRECO) "
    "VALUES (1, 1, 10, 10)",
    "INSERT INTO ORVEX_VEN.ITEM_PRECO (SEQUENCIAL_ITEM_PRECO, SEQUENCIAL_TABELA_PRECO, SEQUENCIAL_PRODUTO, PRECO) "
    "VALUES (2, 1, 11, 10)",
    "INSERT INTO ORVEX_VEN.ITEM_PRECO (SEQUENCIAL_ITEM_PRECO, SEQUENCIAL_TABELA_PRECO, SEQUENCIAL_PRODUTO, PRECO) "
    "VALUES (3, 1, 1, 10)",
};

std::unique_ptr<Planta> g_planta;

}  // namespace

// The clocks, the user and the company are set before the first row goes in. The base rows go
// through Exec, with schema-qualified names; the orders go straight to SQLite and need the table
// names from FileTableName.
Planta::Planta(int n) : pedidos(n) {
  db::plsql::RegisterEmbeddedBlockRunner();
  conn = erp::OpenErpDatabase();
  // A TDateTime counts in days, so this is ten in the morning. The 10.0 matters: 10 / 24 in
  // integers would be 0, midnight.
  const TDateTime agora = hoje + 10.0 / 24;
  // The connection and the application get the same frozen instant, so both agree on which orders
  // are today's. It is captured by value and holds no pointer to the plant.
  conn->SetClock([agora] { return agora; });
  orvex::SetClock([agora] { return agora; });
  conn->SetUser("ANA", 7);
  database = std::make_unique<db::Database>("DATA_BASE");
  database->AdoptConnection(conn);
  erp::SetCurrentCompany(*conn, 1);
  // Keeps the message in `erros`. The handler holds `this`, which is why the destructor takes it
  // off.
  ui::Application().OnException = [this](ui::TObject*, const std::exception& e) { erros.push_back(e.what()); };
  for (const char* sql : kCadastros) Exec(sql);

  sqlite3* db = conn->Handle();
  // One transaction around all the orders and items; without it each insert would commit on its
  // own.
  sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
  // ?1 goes into both the key and the number, so order k has number k; PedidoAberto counts on that
  // when it returns `pedidos` for both.
  const std::string pedido =
      "INSERT INTO \"" + conn->FileTableName("ORVEX_VEN", "PEDIDO") +
      "\" (SEQUENCIAL_PEDIDO, NUMERO_PEDIDO, CODIGO_EMPRESA, CODIGO_CLIENTE, CODIGO_REPRESENTANTE, "
      "SEQUENCIAL_TABELA_PRECO, SEQUENCIAL_CONDICAO_PAGAMENTO, SEQUENCIAL_CATEGORIA_PEDIDO, ID_ESPECIE_COBRANCA, "
      "SEQUENCIAL_REGIAO_VENDA, DATA_EMISSAO, DATA_ENTREGA, SITUACAO, FECHADO, USUARIO_DIGITACAO, SEQUENCIAL_ROMANEIO) "
      "VALUES (?1, ?1, 1, 7, 5, 1, 1, 1, 1, 1, ?2, ?3, ?4, ?5, 'ANA', ?6)";
  // Keys far above the item sequence, which the dialog's items take.
  const std::string item = "INSERT INTO \"" + conn->FileTableName("ORVEX_VEN", "ITEM_PEDIDO") +
                           "\" (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO, QUANTIDADE, "
                           "VALOR_UNITARIO, EXPEDIDO, QUANTIDADE_PESO, TIPO_UNIDADE_MEDIDA) "
                           "VALUES (?1, ?2, ?3, 10, 20, 0, 0, 'P')";
  sqlite3_stmt* p = nullptr;
  sqlite3_stmt* i = nullptr;
  sqlite3_prepare_v2(db, pedido.c_str(), -1, &p, nullptr);
  sqlite3_prepare_v2(db, item.c_str(), -1, &i, nullptr);
  const int produtos[] = {1, 10, 11};
  // With 1000 orders this is 1000 - 201 + 1 = 800, so 800 to 1000 are today's. With 201 orders or
  // fewer it is 1 or less and every order is today's.
  const int primeiroDeHoje = n - kHoje + 1;
  for (int k = 1; k <= n; ++k) {
    const bool deHoje = k >= primeiroDeHoje;
    // Integer division counts back in blocks of fifty from the newest past order. With 1000
    // orders, 799 down to 750 give 0, yesterday; 749 gives 1, the day before; order 1 gives 798 /
    // 50 = 15, sixteen days ago. The load list number below uses the same quotient plus one, so
    // yesterday's is list 1.
    const double dia = deHoje ? hoje : hoje - 1 - (primeiroDeHoje - 1 - k) / kPorDia;
    // Between 0.3 and 0.7 of a day, 07:12 to 16:48, so cutting off the time still gives `dia`.
    const double emissao = dia + 0.3 + (k % 9) * 0.05;  // issued in the day's hours
    // The last order alone stays open, which is the one PedidoAberto names.
    const bool aberto = k == n;
    sqlite3_bind_int(p, 1, k);
    sqlite3_bind_double(p, 2, emissao);
    sqlite3_bind_double(p, 3, dia + 1);
    sqlite3_bind_text(p, 4, aberto ? "E" : "A", -1, SQLITE_STATIC);
    sqlite3_bind_int(p, 5, aberto ? 0 : 1);
    // Each past day went out in its own load list.
    if (deHoje) sqlite3_bind_null(p, 6);
    else sqlite3_bind_int(p, 6, 1 + (primeiroDeHoje - 1 - k) / kPorDia);
    sqlite3_step(p);
    // Needed before the next bind. A reset keeps the bound values, so today's orders must bind
    // NULL to ?6 explicitly or they would inherit the last past order's load list.
    sqlite3_reset(p);
    // The open order starts empty, so whatever items it has later were added by the run.
    if (aberto) continue;
    for (int j = 0; j < kItens; ++j) {
      // Ten keys are set aside per order, so kItens must stay at ten or below. Order 999 takes
      // 10009990 to 10009992.
      sqlite3_bind_int64(i, 1, 10000000LL + k * 10LL + j);
      sqlite3_bind_int(i, 2, k);
      // Three items in a row step through all three products, so each order has each product once,
      // only starting at a different one.
      sqlite3_bind_int(i, 3, produtos[(k + j) % 3]);
      sqlite3_step(i);
      sqlite3_reset(i);
    }
  }
  sqlite3_finalize(p);
  sqlite3_finalize(i);
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
}

// The order matters: the forms go first, while the database and the dialog services they may use
// still stand. The handler pointing at this plant and the fixed clock come off next, then the
// database; the plant's own hold on the connection ends with its members.
Planta::~Planta() {
  ui::Application().FreeForms();
  ui::Application().OnException = nullptr;
  orvex::SetClock(nullptr);
  database.reset();
}

// The same size gives the same plant back, with whatever earlier runs changed in it. Another size
// destroys it, so references from earlier calls no longer hold.
Planta& PlantaDe(int pedidos) {
  if (!g_planta || g_planta->pedidos != pedidos) {
    // Must come before make_unique. Otherwise the new plant would be built while the old one
    // lives, and the old destructor would then clear the clock and the exception handler the new
    // one had just set.
    g_planta.reset();
    g_planta = std::make_unique<Planta>(pedidos);
  }
  return *g_planta;
}

// Does nothing when no plant stands; a later PlantaDe builds a new one.
void LiberaPlanta() { g_planta.reset(); }

// Lists the texts in the order they started, and a statement run twice appears twice. The trace is
// set on `db` alone, so work on another connection is not seen.
std::vector<std::string> Instrucoes(sqlite3* db, const std::function<bool(const std::string&)>& aceita,
                                    const std::function<void()>& corre) {
  // SQLite takes a plain function pointer, so the lambda can capture nothing; the filter and the
  // list reach it through the context pointer.
  struct Coleta {
    const std::function<bool(const std::string&)>* aceita;
    std::vector<std::string> sql;
  } coleta{&aceita, {}};
  sqlite3_trace_v2(db, SQLITE_TRACE_STMT, [](unsigned, void* ctx, void* p, void*) {
    auto& c = *static_cast<Coleta*>(ctx);
    auto* st = static_cast<sqlite3_stmt*>(p);
    const char* texto = sqlite3_sql(st);
    if (!texto || std::string(texto).rfind("PRAGMA", 0) == 0) return 0;
    // The expanded text is allocated by SQLite and can be null, for instance when memory runs out.
    // It is copied into the list and then freed here; freeing null is harmless.
    char* expandido = sqlite3_expanded_sql(st);
    if (expandido && (*c.aceita)(expandido)) c.sql.push_back(expandido);
    sqlite3_free(expandido);
    return 0;
  }, &coleta);
  corre();
  // `coleta` is a local, so the trace has to come off before it goes.
  sqlite3_trace_v2(db, 0, nullptr, nullptr);
  return coleta.sql;
}

// One text that fails to prepare clears Ok() but the rest are still prepared. An empty text yields
// no statement and is left out. The statements belong to `db`, so a Cru has to go before that
// connection closes.
Cru::Cru(sqlite3* db, const std::vector<std::string>& sql) {
  for (const auto& s : sql) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, s.c_str(), -1, &st, nullptr) != SQLITE_OK) ok_ = false;
    if (st) st_.push_back(st);
  }
}

Cru::~Cru() {
  for (auto* st : st_) sqlite3_finalize(st);
}

// Binds nothing: the texts from Instrucoes already carry their values. The reset lets the next
// call start again from the first row.
int Cru::Passo() {
  int rows = 0;
  for (auto* st : st_) {
    while (sqlite3_step(st) == SQLITE_ROW) {
      for (int c = 0; c < sqlite3_column_count(st); ++c) sqlite3_column_value(st, c);
      ++rows;
    }
    sqlite3_reset(st);
  }
  return rows;
}

// Only the first text taken is kept, even if `aceita` takes more. Once `cru` is filled, `corre` is
// not run again. When nothing was taken `cru` stays empty, so the next call runs `corre` anew; a
// text that failed to prepare stays in `cru` and gives -1 each time. A statement without rows
// gives 0, not -1.
int PassoDaPrimeira(sqlite3* db, std::unique_ptr<Cru>& cru, const std::function<bool(const std::string&)>& aceita,
                    const std::function<void()>& corre) {
  if (!cru) {
    const auto sql = Instrucoes(db, aceita, corre);
    if (sql.empty()) return -1;
    cru = std::make_unique<Cru>(db, std::vector<std::string>{sql.front()});
  }
  return cru->Ok() ? cru->Passo() : -1;
}

// In seconds, meant for the difference of two readings on the same thread: time spent waiting, or
// in other threads, is not counted. Figuras turns seconds into milliseconds.
double Cpu() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return t.tv_sec + t.tv_nsec * 1e-9;
}

}  // namespace orvex::bancada
