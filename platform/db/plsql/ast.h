#pragma once
// Syntax tree of an anonymous block.
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/db/plsql/lexer.h"

namespace orvex::db::plsql {

struct Expr;
using ExprPtr = std::unique_ptr<Expr>;

enum class ExprKind {
  Number,     // text: literal as written
  String,     // text: value
  Null,
  Boolean,    // flag
  Name,       // path: a, a.b, a.b.c (local, record field, or database name)
  Bind,       // text: bind name
  Call,       // path + args: routine or function call
  SqlAttr,    // text: FOUND, NOTFOUND, ROWCOUNT, ISOPEN
  Unary,      // op: "-", "+", "NOT"; args[0]
  Binary,     // op: + - * / || = <> < > <= >= AND OR LIKE; args[0], args[1]
  IsNull,     // flag: negated (IS NOT NULL); args[0]
  InList,     // flag: negated; args[0] is the value, the rest the list
  Between,    // flag: negated; args[0] BETWEEN args[1] AND args[2]
};

struct Expr {
  ExprKind kind = ExprKind::Null;
  std::string text;
  std::string op;
  std::vector<std::string> path;
  std::vector<ExprPtr> args;
  bool flag = false;
  bool hasParens = false;  // a call written with "( )"
  int line = 0;
  int depth = 1;  // levels of the tree from here down
};

// An SQL statement embedded in the block, kept as its token range; PL/SQL
// names inside it are turned into binds when it runs.
struct SqlText {
  std::size_t firstToken = 0;  // first token of the statement
  std::size_t endToken = 0;    // one past the last token (';' or ')' excluded)
};

enum class VarType { Varchar, Number, Integer, Date, Boolean, Any };

struct VarDecl {
  std::string name;
  VarType type = VarType::Any;
  int length = 0;  // VARCHAR2(n) / CHAR(n); 0 when not given
  bool constant = false;
  bool notNull = false;
  ExprPtr init;
  int line = 0;
};

struct Stmt;
using StmtPtr = std::unique_ptr<Stmt>;
using StmtList = std::vector<StmtPtr>;

struct Handler {
  std::vector<std::string> names;  // OTHERS, NO_DATA_FOUND, TOO_MANY_ROWS, DUP_VAL_ON_INDEX
  StmtList body;
};

struct Block {
  std::vector<VarDecl> decls;
  StmtList body;
  std::vector<Handler> handlers;
  int line = 0;
};

enum class StmtKind {
  Null,
  Assign,     // target (Name or Bind expression) := value
  Call,       // call: procedure call
  If,         // conditions[i] -> branches[i]; elseBranch
  ForQuery,   // FOR rec IN (SELECT ...) LOOP body END LOOP
  ForRange,   // FOR i IN [REVERSE] lo..hi LOOP body END LOOP
  Sql,        // INSERT / UPDATE / DELETE / MERGE / SELECT ... INTO
  Commit,
  Rollback,
  Raise,      // text: exception name, empty for a re-raise
  Block,      // nested block
};

struct Stmt {
  StmtKind kind = StmtKind::Null;
  int line = 0;
  ExprPtr target;
  ExprPtr value;  // Assign value; Call: the call expression; ForRange: low
  ExprPtr high;   // ForRange
  bool reverse = false;
  std::vector<ExprPtr> conditions;
  std::vector<StmtList> branches;
  StmtList elseBranch;
  bool hasElse = false;
  std::string text;       // loop variable, SQL verb, exception name
  SqlText sql;            // ForQuery, Sql
  SqlText into;           // SELECT INTO: the INTO list, removed from the text sent
  std::vector<ExprPtr> intoTargets;
  StmtList body;          // loops
  std::unique_ptr<Block> block;
};

struct Program {
  std::string source;
  std::vector<Token> tokens;
  Block block;
};

}  // namespace orvex::db::plsql
