#pragma once
// Oracle text -> SQLite text, done once per distinct statement.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/db/driver.h"

namespace orvex::db::embedded {

enum class StatementKind {
  Query,           // SELECT / WITH
  Dml,             // INSERT / UPDATE / DELETE
  Ddl,             // CREATE / DROP / ALTER
  Block,           // BEGIN / DECLARE: the block runner's
  SetRole,         // SET ROLE r IDENTIFIED BY p
  CreateSequence,  // CREATE SEQUENCE s [START WITH n] [INCREMENT BY n]
  Commit,
  Rollback,
  Merge,           // MERGE: run as the statements of `parts`, all or none
  AlterSession,    // ALTER SESSION SET NLS_DATE_FORMAT = '...'
  Empty,           // only comments
};

struct Translation {
  StatementKind kind = StatementKind::Query;
  std::string sql;                   // SQLite text (positional ?1..?N)
  std::vector<std::string> params;   // parameter names in order of ?N
  // Parameters that a text would need converted (given to or compared with
  // a DATE or a NUMBER), and the text without those conversions, used when
  // no such parameter holds a text.
  std::vector<bool> converted;
  std::string plainSql;
  // Parameters compared with a text (Oracle then reads the text as a number
  // when the parameter holds one), and both texts above with those
  // conversions, used when such a parameter holds a number.
  std::vector<bool> comparedWithText;
  std::string sqlForNumbers, plainSqlForNumbers;
  std::vector<bool> dateItems;       // per top-level select item: a DATE expression
  std::vector<std::string> bindItems;  // per item: the parameter it selects, typed by its value
  std::vector<int> itemWidths;       // per item: a text's width as Oracle describes it, 0 when none
  std::vector<std::string> quotedNames;  // "quoted" identifiers (their case is kept)
  std::vector<std::string> parts;    // MERGE: its update and insert, Oracle text
  std::string block;                 // CALL: the block that calls the routine
  std::vector<std::string> before;   // SQLite statements run first (CREATE OR REPLACE VIEW)
  // CREATE VIEW: the view's name in the database file, whose DATE columns
  // (dateItems) are kept beside it, as SQLite declares no type for them.
  std::string viewName;
  std::string mergeCheck;            // MERGE: counts target rows matched twice
  // ALTER SESSION SET name = 'value'.
  std::string sessionName, sessionValue;
  // SET ROLE / CREATE SEQUENCE operands.
  std::string role, rolePassword, sequence;
  int64_t sequenceStart = 1, sequenceIncrement = 1;
};

// What the translator asks of the database.
struct TranslatorEnv {
  // Registered routine by written name: nullopt when none; true when it is a
  // table (pipelined) function.
  std::function<std::optional<bool>(const std::string& name)> routine;
  // The SQLite function name of a table routine (its virtual table).
  std::function<std::string(const std::string& name)> tableFunction;
  // Declared types of a table's columns (upper-case names), empty when the
  // table is unknown. Schema "" is ORVEX.
  std::function<std::vector<std::pair<std::string, std::string>>(const std::string& schema,
                                                                 const std::string& table)>
      columns;
  // The declared result type of a registered routine (Unknown when none).
  std::function<FieldType(const std::string& name)> routineResult;
  // Whether a name is a schema (ORVEX's tables keep their names; the others'
  // are "SCHEMA.TABLE" in the one database file).
  std::function<bool(const std::string& name)> isSchema;
};

// Raises EDatabaseError naming an unsupported construct.
Translation TranslateOracle(const std::string& sql, const TranslatorEnv& env);

}  // namespace orvex::db::embedded
