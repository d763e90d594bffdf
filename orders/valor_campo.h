#pragma once
// A column of a header or lookup row read by name: a column the dataset does
// not select, or a closed dataset, reads as null; an empty text counts as
// null, as the order rules treat an unset value.
#include <string>

#include "platform/db/dataset.h"

namespace orvex::campo {

inline Variant Valor(db::Dataset& d, const char* nome) {
  db::Field* f = d.Active() ? d.FindField(nome) : nullptr;
  return f ? f->Value() : Variant::Null();
}
inline bool Nulo(const Variant& v) { return v.IsNull() || v.AsString().empty(); }
inline bool Nulo(db::Dataset& d, const char* nome) { return Nulo(Valor(d, nome)); }
inline double Num(const Variant& v) { return Nulo(v) ? 0.0 : v.AsFloat(); }
inline double Num(db::Dataset& d, const char* nome) { return Num(Valor(d, nome)); }
inline std::string Txt(db::Dataset& d, const char* nome) {
  Variant v = Valor(d, nome);
  return v.IsNull() ? std::string() : v.AsString();
}

}  // namespace orvex::campo
