/*
 * Turns a procedure name and a parameter list into a PL/SQL block and runs it through an inner
 * Query. Text builds the block, Prepare keeps one Query for as long as that text stays the same,
 * and ExecProc copies values and kinds into the Query's own parameters, runs it and copies the
 * outputs back. Changing the database or the procedure name drops the Query.
 */
#include "platform/db/storedproc.h"

#include "platform/db/oracle_lexer.h"

namespace orvex::db {

namespace {

// Names go into the block's text: only a chain of plain names may.
bool IsNameChain(const std::string& s, bool dots) {
  std::vector<oracle::Lexeme> lx;
  try {
    lx = oracle::Lex(s);
  } catch (const oracle::LexError&) {
    return false;
  }
  // Names and dots alternate, so a valid chain has an odd count: PKG.PROC gives 3 lexemes, while
  // "PKG." gives 2 and is refused.
  if (lx.empty() || lx.size() % 2 == 0 || (!dots && lx.size() != 1)) return false;
  for (size_t i = 0; i < lx.size(); ++i) {
    bool name = i % 2 == 0;
    if (name ? lx[i].kind != oracle::Lx::Word : lx[i].Raw(s) != ".") return false;
    if (i > 0 && lx[i].spaceBefore) return false;
  }
  return lx.front().begin == 0 && lx.back().end == s.size();
}

}  // namespace

StoredProc::StoredProc() = default;
StoredProc::StoredProc(const std::string& databaseName) : databaseName_(databaseName) {}
StoredProc::~StoredProc() = default;

void StoredProc::SetDatabaseName(const std::string& name) {
  UnPrepare();
  databaseName_ = name;
}

void StoredProc::SetStoredProcName(const std::string& name) {
  if (!IsNameChain(name, true)) throw EDatabaseError("Invalid stored procedure name '" + name + "'");
  UnPrepare();
  name_ = name;
}

std::string StoredProc::Text() const {
  if (name_.empty()) throw EDatabaseError("No stored procedure name");
  std::string result, args;
  for (int i = 0; i < params_.Count(); ++i) {
    const Param& p = params_.Items(i);
    if (!IsNameChain(p.Name(), false)) throw EDatabaseError("Invalid parameter name '" + p.Name() + "'");
    // The result goes left of the assignment wherever it stands in the list: F with A, a Result R
    // and B gives BEGIN :R := F(:A, :B); END;
    if (p.ParamType() == ParamDirection::Result) {
      if (!result.empty()) throw EDatabaseError("Stored procedure " + name_ + ": more than one result parameter");
      result = ":" + p.Name() + " := ";
      continue;
    }
    if (!args.empty()) args += ", ";
    args += ":" + p.Name();
  }
  return "BEGIN " + result + name_ + (args.empty() ? std::string() : "(" + args + ")") + "; END;";
}

void StoredProc::Prepare() {
  std::string text = Text();
  if (query_ && text == queryText_) return;
  auto q = std::make_unique<Query>(databaseName_);
  q->SQL().SetText(text);
  q->Prepare();
  // Stored only once prepared, so a failure above leaves the earlier query and its text paired.
  query_ = std::move(q);
  queryText_ = std::move(text);
}

void StoredProc::UnPrepare() {
  query_.reset();
  queryText_.clear();
}

void StoredProc::ExecProc() {
  Prepare();
  for (int i = 0; i < params_.Count(); ++i) {
    const Param& p = params_.Items(i);
    Param& q = query_->ParamByName(p.Name());
    bool out = p.ParamType() == ParamDirection::Output || p.ParamType() == ParamDirection::Result;
    q.SetParamType(p.ParamType() == ParamDirection::Result ? ParamDirection::Output : p.ParamType());
    q.SetDataType(p.DataType());
    if (out && !p.Bound()) q.Clear();
    else q.SetValue(p.Value());
  }
  query_->ExecSQL();
  for (int i = 0; i < params_.Count(); ++i) {
    Param& p = params_.Items(i);
    if (p.ParamType() == ParamDirection::Output || p.ParamType() == ParamDirection::InputOutput ||
        p.ParamType() == ParamDirection::Result) {
      // Saved because SetValue may change the type; a declared type is put back, an Unknown one
      // takes what the value brought.
      FieldType declared = p.DataType();
      p.SetValue(query_->ParamByName(p.Name()).Value());
      p.SetDataType(declared == FieldType::Unknown ? p.DataType() : declared);
    }
  }
}

}  // namespace orvex::db
