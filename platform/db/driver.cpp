#include "platform/db/driver.h"

#include <mutex>

#include "platform/base/lru_cache.h"
#include "platform/base/text.h"
#include "platform/db/oracle_lexer.h"

namespace orvex::db {

const char* FieldTypeName(FieldType t) {
  switch (t) {
    case FieldType::Unknown: return "ftUnknown";
    case FieldType::String: return "ftString";
    case FieldType::SmallInt: return "ftSmallint";
    case FieldType::Integer: return "ftInteger";
    case FieldType::LargeInt: return "ftLargeint";
    case FieldType::Float: return "ftFloat";
    case FieldType::Currency: return "ftCurrency";
    case FieldType::BCD: return "ftBCD";
    case FieldType::Date: return "ftDate";
    case FieldType::Time: return "ftTime";
    case FieldType::DateTime: return "ftDateTime";
    case FieldType::Boolean: return "ftBoolean";
    case FieldType::Memo: return "ftMemo";
    case FieldType::Blob: return "ftBlob";
  }
  return "ftUnknown";
}

bool IsBlobType(FieldType t) { return t == FieldType::Memo || t == FieldType::Blob; }

Bind* FindBind(BindList& binds, const std::string& name) {
  for (auto& b : binds)
    if (SameText(b.name, name)) return &b;
  return nullptr;
}

const Bind* FindBind(const BindList& binds, const std::string& name) {
  for (const auto& b : binds)
    if (SameText(b.name, name)) return &b;
  return nullptr;
}

const Bind* FindBind(const BindRefs& binds, const std::string& name) {
  for (const Bind* b : binds)
    if (SameText(b->name, name)) return b;
  return nullptr;
}

void RowWriter::Put(const Value& v) {
  switch (v.Type()) {
    case VarType::Empty: case VarType::Null: PutNull(); return;
    case VarType::SmallInt: case VarType::Integer: case VarType::Byte: PutInteger(v.AsInteger()); return;
    case VarType::Int64: PutLargeInt(v.AsInt64()); return;
    case VarType::Single: case VarType::Double: PutFloat(v.AsFloat()); return;
    case VarType::Date: PutDate(v.AsDateTime()); return;
    case VarType::Boolean: PutBoolean(v.AsBoolean()); return;
    case VarType::Currency: PutCurrency(v.AsCurrency()); return;
    case VarType::String: {
      std::string s = v.AsString();
      PutText(s.data(), s.size());
      return;
    }
  }
}

bool Statement::FetchInto(RowWriter& writer) {
  std::vector<Value> row;
  if (!Fetch(row)) return false;
  for (const auto& v : row) writer.Put(v);
  return true;
}

size_t Statement::FetchRowsInto(RowWriter& writer, size_t max, std::vector<uint64_t>& rows) {
  return FetchRowsOneByOne(writer, max, rows, [this](RowWriter& w) { return FetchInto(w); });
}

void Statement::ExecuteInPlace(const BindRefs& binds) {
  BindList copy;
  copy.reserve(binds.size());
  for (const Bind* b : binds) copy.push_back(*b);
  Execute(copy);
  for (size_t k = 0; k < binds.size(); ++k)
    if (binds[k]->direction == ParamDirection::Output || binds[k]->direction == ParamDirection::InputOutput)
      binds[k]->value = std::move(copy[k].value);
}

int64_t Connection::ExecuteDirect(const std::string& sql, BindList& binds) {
  auto st = Prepare(sql);
  st->Execute(binds);
  int64_t n = st->RowsAffected();
  st->Close();
  return n;
}

int64_t Connection::ExecuteDirect(const std::string& sql) {
  BindList none;
  return ExecuteDirect(sql, none);
}

namespace {

std::vector<std::string> LexParamNames(const std::string& sql) {
  std::vector<std::string> names;
  // The lines of a statement are scanned as they are added: one may end
  // inside a comment that the next closes. Running it raises the error.
  for (const auto& x : oracle::Lex(sql, true)) {
    if (x.kind != oracle::Lx::Bind) continue;
    std::string name(oracle::BindName(x.Raw(sql)));
    bool seen = false;
    for (const auto& have : names)
      if (SameText(have, name)) { seen = true; break; }
    if (!seen) names.push_back(std::move(name));
  }
  return names;
}

}  // namespace

std::vector<std::string> ScanParamNames(const std::string& sql) {
  // A form rebuilds the same long statement at every search (its original
  // text, then its markers replaced by the same clauses), and a set
  // parameter has the text scanned at each step: the names of the texts
  // seen last are kept. Bounded, as the texts come from the forms' input.
  static std::mutex mutex;
  static LruCache<std::string, std::vector<std::string>> seen{64};
  {
    std::lock_guard lock(mutex);
    if (const auto* names = seen.Find(sql)) return *names;
  }
  std::vector<std::string> names = LexParamNames(sql);  // a text nested too deeply raises, and is not kept
  std::lock_guard lock(mutex);
  seen.Put(sql, names);
  return names;
}

}  // namespace orvex::db
