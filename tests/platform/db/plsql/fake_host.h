/*
 * Plays the connection's side of a block run: executed statements are checked for their binds,
 * recorded and answered by a function the test supplies, while routine calls and transaction steps
 * join them in one ordered event list. Tests fill in routines and respond before running a block,
 * then read sent and events. A statement leaves its trace when executed, not when prepared, and it
 * keeps a reference to its host, so the host must outlive it.
 */
#pragma once
// A block host that records what the interpreter asks of the connection and
// answers statements from a script, to pin down the exact SQL and binds.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/base/text.h"
#include "platform/db/plsql/interpreter.h"

namespace orvex::db::plsql::testing {

struct SentStatement {
  std::string sql;
  BindList binds;
};

struct Answer {
  std::vector<std::string> columns;
  std::vector<std::vector<Value>> rows;
  int64_t rowsAffected = 0;
};

class FakeHost : public BlockHost {
public:
  using Responder = std::function<Answer(const std::string& sql, const BindList& binds)>;
  struct Routine {
    RoutineSignature sig;
    std::function<Value(std::vector<Value>&)> body;
  };

  // With no columns and no rows, the default answer looks like a statement that changed nothing.
  Responder respond = [](const std::string&, const BindList&) { return Answer{}; };
  std::map<std::string, Routine> routines;
  std::vector<SentStatement> sent;
  std::vector<std::string> events;  // "begin", "end ok", "end failed", "commit", "rollback", "call NAME"

  // Without a body the routine does nothing and yields Null, but a call to it still shows in
  // events.
  void Procedure(const std::string& name, std::function<void(std::vector<Value>&)> body = nullptr,
                 std::vector<ParamMode> modes = {}) {
    routines[name] = {RoutineSignature{false, true, std::move(modes)}, [body](std::vector<Value>& a) {
                        if (body) body(a);
                        return Value::Null();
                      }};
  }
  void Function(const std::string& name, std::function<Value(std::vector<Value>&)> body,
                std::vector<ParamMode> modes = {}) {
    routines[name] = {RoutineSignature{true, false, std::move(modes)}, std::move(body)};
  }
  std::vector<std::string> Calls() const {
    std::vector<std::string> out;
    for (const auto& e : events)
      if (e.rfind("call ", 0) == 0) out.push_back(e.substr(5));
    return out;
  }

  std::unique_ptr<Statement> Prepare(const std::string& sql) override {
    return std::make_unique<FakeStatement>(*this, sql);
  }
  void BeginBlock() override { events.push_back("begin"); }
  void EndBlock(bool ok) override { events.push_back(ok ? "end ok" : "end failed"); }
  void Commit() override { events.push_back("commit"); }
  void Rollback() override { events.push_back("rollback"); }
  std::optional<RoutineSignature> FindRoutine(const std::string& name) override {
    // The lookup is case-sensitive, so a routine must be registered in the spelling the
    // interpreter asks with.
    auto it = routines.find(name);
    if (it == routines.end()) return std::nullopt;
    return it->second.sig;
  }
  Value CallRoutine(const std::string& name, std::vector<Value>& args) override {
    // Recorded ahead of the body, so a routine that throws still leaves its call behind.
    events.push_back("call " + name);
    return routines.at(name).body(args);
  }

private:
  class FakeStatement : public Statement {
  public:
    FakeStatement(FakeHost& h, std::string sql) : host_(h), sql_(std::move(sql)), names_(Scan(sql_)) {}
    const std::vector<std::string>& ParamNames() const override { return names_; }
    void Execute(BindList& binds) override {
      // A missing bind fails before anything is recorded, so such a statement appears in neither
      // sent nor events.
      for (const auto& n : names_) {
        bool found = false;
        for (const auto& b : binds) found = found || SameText(b.name, n);
        if (!found) throw EDatabaseError("missing bind " + n);
      }
      // Recorded before respond runs, so a responder that throws to imitate a database error still
      // leaves its statement here.
      host_.sent.push_back({sql_, binds});
      host_.events.push_back("sql");
      answer_ = host_.respond(sql_, binds);
      columns_.clear();
      for (const auto& c : answer_.columns) columns_.push_back(ColumnInfo{c, FieldType::Unknown, 0});
      next_ = 0;
    }
    // Columns decide this, not rows: an answer with columns and no rows is a query that found
    // nothing.
    bool HasResultSet() const override { return !answer_.columns.empty(); }
    const std::vector<ColumnInfo>& Columns() const override { return columns_; }
    bool Fetch(std::vector<Value>& row) override {
      if (next_ >= answer_.rows.size()) return false;
      row = answer_.rows[next_++];
      return true;
    }
    int64_t RowsAffected() const override { return answer_.rowsAffected; }
    void Close() override {}

  private:
    // Collects bind names in order of first appearance, comparing without case: "A = :K OR B = :k"
    // yields K once.
    static std::vector<std::string> Scan(const std::string& sql) {
      std::vector<std::string> out;
      bool quote = false;
      for (std::size_t i = 0; i < sql.size(); ++i) {
        char c = sql[i];
        // A doubled quote inside a literal flips the flag twice, so the scan stays inside the
        // literal.
        if (c == '\'') quote = !quote;
        if (quote || c != ':' || i + 1 >= sql.size() || sql[i + 1] == '=') continue;
        std::size_t j = i + 1;
        while (j < sql.size() && (std::isalnum(static_cast<unsigned char>(sql[j])) || sql[j] == '_')) ++j;
        if (j == i + 1) continue;
        std::string n = sql.substr(i + 1, j - i - 1);
        bool seen = false;
        for (const auto& x : out) seen = seen || SameText(x, n);
        if (!seen) out.push_back(n);
        // The loop's own increment then lands on the first character after the name.
        i = j - 1;
      }
      return out;
    }
    FakeHost& host_;
    std::string sql_;
    std::vector<std::string> names_;
    Answer answer_;
    std::vector<ColumnInfo> columns_;
    std::size_t next_ = 0;
  };
};

// The result points into binds, so it lasts as long as that list is unchanged; an absent name
// gives nullptr.
inline const Value* BindValue(const BindList& binds, const std::string& name) {
  for (const auto& b : binds)
    if (SameText(b.name, name)) return &b.value;
  return nullptr;
}

}  // namespace orvex::db::plsql::testing
