#pragma once
// A column of a dataset read by name: columns a query does not select, and
// a closed dataset, read as null, which the order rules treat as unset.
#include <string>
#include <vector>

#include "platform/db/query.h"

namespace orvex::campos {

inline Variant Valor(db::Dataset& d, const std::string& campo) {
  db::Field* f = d.Active() ? d.FindField(campo) : nullptr;
  return f ? f->Value() : Variant::Null();
}
inline bool Nulo(const Variant& v) { return v.IsNull() || v.AsString().empty(); }
inline bool Nulo(db::Dataset& d, const std::string& campo) { return Nulo(Valor(d, campo)); }
inline double Num(const Variant& v) { return Nulo(v) ? 0.0 : v.AsFloat(); }
inline double Num(db::Dataset& d, const std::string& campo) { return Num(Valor(d, campo)); }
inline std::string Txt(db::Dataset& d, const std::string& campo) {
  Variant v = Valor(d, campo);
  return v.IsNull() ? std::string() : v.AsString();
}
inline bool Editando(db::Dataset& d) { return d.State() == db::dsEdit || d.State() == db::dsInsert; }
inline void Linhas(StringList& sql, const std::vector<std::string>& lines) {
  sql.Clear();
  for (const auto& l : lines) sql.Add(l);
}

}  // namespace orvex::campos
