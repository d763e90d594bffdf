#pragma once
// Reading a dataset's columns by name in the order detail form's files:
// a column the query does not select, or a closed query, reads as null.
#include <string>
#include <vector>

#include "platform/db/dataset.h"
#include "platform/db/stringlist.h"

namespace orvex::detalhe {

inline Variant Valor(db::Dataset& d, const std::string& campo) {
  db::Field* f = d.Active() ? d.FindField(campo) : nullptr;
  return f ? f->Value() : Variant::Null();
}
inline double Num(const Variant& v) { return v.IsNull() || v.AsString().empty() ? 0.0 : v.AsFloat(); }
inline double Num(db::Dataset& d, const std::string& campo) { return Num(Valor(d, campo)); }
inline std::string Txt(db::Dataset& d, const std::string& campo) {
  Variant v = Valor(d, campo);
  return v.IsNull() ? std::string() : v.AsString();
}
inline void Linhas(StringList& sql, const std::vector<std::string>& lines) {
  sql.Clear();
  for (const auto& l : lines) sql.Add(l);
}

}  // namespace orvex::detalhe
