#pragma once
// Row builders for the ERP tables order entry and the approvals use: each
// starts from defaults a test seldom cares about and takes named overrides,
//   Pedido(10).Set("CODIGO_EMPRESA", 1).Insert(conn);
// A default the table lacks (a test's own smaller table) is left out; an
// override the table lacks is an error, so a misspelt column cannot pass
// unseen.
#include <string>
#include <utility>
#include <vector>

#include "platform/base/variant.h"
#include "platform/db/driver.h"

namespace orvex::testing {

class Row {
public:
  Row(std::string table, std::vector<std::pair<std::string, Variant>> defaults);

  // Sets a column (a default or one of its own); Variant::Null() for NULL.
  Row& Set(const std::string& column, Variant value);
  Row& SetDate(const std::string& column, TDateTime value) {
    return Set(column, Variant::FromDate(value));
  }
  // A large object's bytes, bound as a BLOB.
  Row& SetBlob(const std::string& column, std::string bytes);
  Variant Get(const std::string& column) const;

  // Inserts the row; returns the builder for another insert of the same row
  // with other overrides.
  const Row& Insert(db::Connection& connection) const;

  const std::string& Table() const { return table_; }

private:
  struct Column {
    std::string name;
    Variant value;
    bool overridden = false;
    db::FieldType type = db::FieldType::Unknown;  // Unknown: taken from the value
  };
  std::string table_;
  std::vector<Column> columns_;
};

// ORVEX_VEN.PEDIDO: number as the key, company 1, issued on 15/12/2026, not
// closed.
Row Pedido(int64_t sequencialPedido);
// ORVEX_VEN.ITEM_PEDIDO: `sequencialItem` of order `sequencialPedido`, one
// box of 10 kg of product `sequencialProduto` at 25,00, not shipped.
Row ItemPedido(int64_t sequencialItem, int64_t sequencialPedido, int64_t sequencialProduto);
// ORVEX_VEN.PRODUTO: "PRODUTO <n>", edible, 1 kg net.
Row Produto(int64_t sequencialProduto);
// ORVEX_FIN.CLIENTE: entity `idEntidade` (the same number by default).
Row Cliente(int64_t codigoCliente);
// ORVEX_VEN.ENTIDADE: code "C<n>", name "Entidade <n>", active.
Row Entidade(int64_t idEntidade);
// ORVEX_FIS.EMPRESA: "Empresa <n>", SP.
Row Empresa(int64_t codigoEmpresa);
// ORVEX_VEN.TABELA_PRECO: number "<n>", company 1.
Row TabelaPreco(int64_t sequencialTabelaPreco);

}  // namespace orvex::testing
