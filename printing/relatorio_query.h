#pragma once
// The rows a layout prints, read from one of the host form's open queries.
#include "platform/db/query.h"
#include "printing/layout_por_pedido.h"

namespace orvex {

class RelatorioQuery : public IRelatorioLinhas {
public:
  explicit RelatorioQuery(db::Query& q) : q_(q) {}
  void First() override { q_.First(); }
  void Next() override { q_.Next(); }
  bool Eof() const override { return q_.Eof(); }
  std::string Texto(const std::string& c) const override { return q_.FieldByName(c).AsString(); }
  double Numero(const std::string& c) const override { return q_.FieldByName(c).AsFloat(); }
  int64_t Inteiro(const std::string& c) const override { return q_.FieldByName(c).AsLargeInt(); }
  TDateTime Data(const std::string& c) const override { return q_.FieldByName(c).AsDateTime(); }

private:
  db::Query& q_;
};

}  // namespace orvex
