/*
 * Builds and inserts database rows for tests: each factory returns a Row preloaded with a table
 * name and column values, callers change columns through Set or SetBlob, and Insert turns the
 * result into one INSERT with bound values. Insert first asks the live table for its columns, so
 * one builder works on full and cut-down tables. The overridden flag carries a decision from Set
 * to Insert: it settles whether a column missing from the table is dropped or raises an error.
 * Insert leaves the builder unchanged.
 */
#include "tests/support/rows.h"

#include <stdexcept>

#include "platform/base/datetime.h"
#include "platform/base/text.h"

namespace orvex::testing {

namespace {

// The condition is false for every row, so the query yields the table's column list without any
// data. It runs on each Insert, with nothing cached, so a table altered between two inserts is
// seen as it is then.
std::vector<std::string> TableColumns(db::Connection& connection, const std::string& table) {
  auto st = connection.Prepare("SELECT * FROM " + table + " WHERE 1 = 0");
  db::BindList none;
  st->Execute(none);
  std::vector<std::string> names;
  for (const auto& c : st->Columns()) names.push_back(c.name);
  st->Close();
  return names;
}

bool Has(const std::vector<std::string>& names, const std::string& name) {
  for (const auto& n : names)
    if (SameText(n, name)) return true;
  return false;
}

const TDateTime kDia = EncodeDate(2026, 12, 15);

}  // namespace

Row::Row(std::string table, std::vector<std::pair<std::string, Variant>> defaults)
    : table_(std::move(table)) {
  for (auto& [name, value] : defaults) columns_.push_back({name, std::move(value), false});
}

Row& Row::Set(const std::string& column, Variant value) {
  // A match is changed in place, so the column keeps its position and is not listed twice. The
  // flag is set even when the new value equals the default, which makes Insert insist on that
  // column.
  for (auto& c : columns_) {
    if (SameText(c.name, column)) {
      c.value = std::move(value);
      c.overridden = true;
      return *this;
    }
  }
  columns_.push_back({column, std::move(value), true});
  return *this;
}

Row& Row::SetBlob(const std::string& column, std::string bytes) {
  // Set must run first: it adds the column when no default has it, and the loop then has something
  // to mark as Blob.
  Set(column, Variant(std::move(bytes)));
  for (auto& c : columns_)
    if (SameText(c.name, column)) c.type = db::FieldType::Blob;
  return *this;
}

Variant Row::Get(const std::string& column) const {
  for (const auto& c : columns_)
    if (SameText(c.name, column)) return c.value;
  // An absent column and one holding NULL give the same answer here.
  return Variant::Null();
}

const Row& Row::Insert(db::Connection& connection) const {
  const auto present = TableColumns(connection, table_);
  std::string names, values;
  db::BindList binds;
  for (const auto& c : columns_) {
    if (!Has(present, c.name)) {
      // Thrown while the statement is still being built, so nothing has been inserted.
      if (c.overridden) throw std::invalid_argument(table_ + " has no column " + c.name);
      continue;
    }
    // Numbered by the binds made so far, not by the position in columns_, so the names stay
    // consecutive when columns are skipped: a Pedido into a table without CODIGO_EMPRESA binds its
    // other four defaults as V0 to V3.
    std::string bind = "V" + std::to_string(binds.size());
    names += (names.empty() ? "" : ", ") + c.name;
    values += (values.empty() ? ":" : ", :") + bind;
    binds.push_back({bind, c.value, c.type, db::ParamDirection::Input});
  }
  connection.ExecuteDirect("INSERT INTO " + table_ + " (" + names + ") VALUES (" + values + ")", binds);
  return *this;
}

Row Pedido(int64_t sequencialPedido) {
  return Row("ORVEX_VEN.PEDIDO", {{"SEQUENCIAL_PEDIDO", sequencialPedido},
                                  {"NUMERO_PEDIDO", sequencialPedido},
                                  {"CODIGO_EMPRESA", 1},
                                  {"DATA_EMISSAO", Variant::FromDate(kDia)},
                                  {"FECHADO", 0}});
}

Row ItemPedido(int64_t sequencialItem, int64_t sequencialPedido, int64_t sequencialProduto) {
  return Row("ORVEX_VEN.ITEM_PEDIDO", {{"SEQUENCIAL_ITEM_PEDIDO", sequencialItem},
                                       {"SEQUENCIAL_PEDIDO", sequencialPedido},
                                       {"SEQUENCIAL_PRODUTO", sequencialProduto},
                                       {"EXPEDIDO", 0},
                                       {"QUANTIDADE", 1},
                                       {"QUANTIDADE_PESO", 10.0},
                                       {"QUANTIDADE_EXPEDIDO", 0},
                                       {"VALOR_UNITARIO", 25.0}});
}

Row Produto(int64_t sequencialProduto) {
  return Row("ORVEX_VEN.PRODUTO", {{"SEQUENCIAL_PRODUTO", sequencialProduto},
                                   {"DESCRICAO", "PRODUTO " + std::to_string(sequencialProduto)},
                                   {"COMESTIVEL", 1},
                                   {"PESO_LIQUIDO", 1.0},
                                   {"CODIGO_UNIDADE_MEDIDA", "KG"}});
}

Row Cliente(int64_t codigoCliente) {
  return Row("ORVEX_FIN.CLIENTE", {{"CODIGO_CLIENTE", codigoCliente},
                                   {"ID_ENTIDADE", codigoCliente},
                                   {"RAZAO_SOCIAL", "Cliente " + std::to_string(codigoCliente)},
                                   {"UF", "SP"}});
}

Row Entidade(int64_t idEntidade) {
  return Row("ORVEX_VEN.ENTIDADE", {{"ID_ENTIDADE", idEntidade},
                                    {"CODIGO_ENTIDADE", "C" + std::to_string(idEntidade)},
                                    {"NOME", "Entidade " + std::to_string(idEntidade)},
                                    {"ATIVA", 1}});
}

Row Empresa(int64_t codigoEmpresa) {
  return Row("ORVEX_FIS.EMPRESA", {{"CODIGO_EMPRESA", codigoEmpresa},
                                   {"RAZAO_SOCIAL", "Empresa " + std::to_string(codigoEmpresa)},
                                   {"UF", "SP"}});
}

Row TabelaPreco(int64_t sequencialTabelaPreco) {
  return Row("ORVEX_VEN.TABELA_PRECO", {{"SEQUENCIAL_TABELA_PRECO", sequencialTabelaPreco},
                                        {"NUMERO_TABELA", std::to_string(sequencialTabelaPreco)},
                                        {"CODIGO_EMPRESA", 1},
                                        {"DESCRICAO", "Tabela " + std::to_string(sequencialTabelaPreco)}});
}

}  // namespace orvex::testing
