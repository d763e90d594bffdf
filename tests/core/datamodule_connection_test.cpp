// The data module's connection side on the embedded database: the hand-over
// rows, the parameter swap, the after-connect steps and the company.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "core/datamodule_connection.h"
#include "core/role_password.h"
#include "platform/db/embedded/embedded.h"
#include "platform/db/plsql/embedded_runner.h"

namespace orvex {
namespace {

using db::Bind;
using db::BindList;
using db::FieldType;
using db::ParamDirection;
using db::embedded::EmbeddedConnection;
using db::embedded::RoutineCall;
using db::embedded::RoutineRegistry;

// The functions under test take no connection for the session table, so they have to reach it
// through the Database that SetUp creates and gives conn_. The registered routines and the
// AfterConnect handler all write to calls_, which makes the order of the steps something a test
// can compare.
class ConnectionSide : public ::testing::Test {
protected:
  void SetUp() override {
    // The role password comes from the environment when set there: these
    // tests are about the delivered default, so the variable is put aside.
    if (const char* env = std::getenv("ORVEX_ROLE_PASSWORD")) savedEnv_ = env;
    // The variable is removed before the reset, so a reset that consults the environment finds
    // nothing there. Swapping the two lines could bring the outside password back into these
    // tests.
    unsetenv("ORVEX_ROLE_PASSWORD");
    ResetRoleOrvexUserPassword();
    db::plsql::RegisterEmbeddedBlockRunner();
    conn_ = std::make_shared<EmbeddedConnection>();
    routines_ = std::make_shared<RoutineRegistry>();
    conn_->SetRoutines(routines_);
    // ORVEX is the main database.
    conn_->ExecuteScript("CREATE TABLE ORVEX_SESSION (NAME VARCHAR2(100), C_VALUE VARCHAR2(4000), N_VALUE NUMBER);\n");
    routines_->Register("ORVEX.SET_NLS_PARAMETERS", [this](RoutineCall&) {
      calls_.push_back("nls");
      return db::Value::Null();
    });
    // The company is recorded in its text form, so a test sees the decimal separator too. The at()
    // call throws if the routine is called without an argument.
    routines_->Register("ORVEX.PKG_ORVEX.SET_EMPRESA", [this](RoutineCall& c) {
      calls_.push_back("empresa " + c.args.at(0).AsString());
      return db::Value::Null();
    });
    database1_ = std::make_unique<db::Database>("Data_Base");
    database1_->AdoptConnection(conn_);
    // The handler is set after the connection has been adopted, so an entry "after connect" in
    // calls_ can only come from something a test does later.
    database1_->AfterConnect = [this](db::Database&) { calls_.push_back("after connect"); };
  }
  void TearDown() override {
    // The variable goes back before the reset, the mirror of SetUp. When it was not set at the
    // start there is nothing to put back.
    if (savedEnv_) setenv("ORVEX_ROLE_PASSWORD", savedEnv_->c_str(), 1);
    ResetRoleOrvexUserPassword();
  }
  // An empty optional means the variable was not set. A plain string could not tell that from a
  // variable set to an empty text.
  std::optional<std::string> savedEnv_;

  // Inserts one row with its position in N_VALUE, the column that decides the reading order. A
  // null value is allowed and stands for a parameter without text.
  void Handover(const std::string& name, const db::Value& value, int order) {
    BindList b = {Bind{"N", db::Value(name), FieldType::String, ParamDirection::Input},
                  Bind{"V", value, FieldType::String, ParamDirection::Input},
                  Bind{"O", db::Value(order), FieldType::Integer, ParamDirection::Input}};
    conn_->ExecuteDirect("INSERT INTO ORVEX.ORVEX_SESSION (NAME, C_VALUE, N_VALUE) VALUES (:N, :V, :O)", b);
  }
  // Sorted by name, so a comparison does not depend on the order in which the rows were stored.
  std::vector<std::string> RemainingNames() {
    auto st = conn_->Prepare("SELECT NAME FROM ORVEX.ORVEX_SESSION ORDER BY NAME");
    BindList none;
    st->Execute(none);
    std::vector<std::string> out;
    std::vector<db::Value> row;
    while (st->Fetch(row)) out.push_back(row[0].AsString());
    return out;
  }

  std::shared_ptr<EmbeddedConnection> conn_;
  std::shared_ptr<RoutineRegistry> routines_;
  std::unique_ptr<db::Database> database1_;
  std::vector<std::string> calls_;
};

// The rows go in as 2, 1, 3, 4 and come out by N_VALUE, so USER NAME leads. The marker is removed
// at the end of a name as well as at its start: "*BDE*X*BDE*" gives "X". A null value still
// produces its line, "EMPTY=", and a row without the marker is neither returned nor deleted, even
// with the lowest position.
TEST_F(ConnectionSide, HandoverIsReadInOrderAndDeleted) {
  Handover("*BDE*SERVER NAME", db::Value("ORCL"), 2);
  Handover("*BDE*USER NAME", db::Value("VENDAS"), 1);
  Handover("*BDE*X*BDE*", db::Value("1"), 3);
  Handover("*BDE*EMPTY", db::Value::Null(), 4);
  Handover("OTHER", db::Value("kept"), 0);
  EXPECT_EQ(RetornaParametrosBDE(), "USER NAME=VENDAS\r\nSERVER NAME=ORCL\r\nX=1\r\nEMPTY=\r\n");
  EXPECT_EQ(RemainingNames(), (std::vector<std::string>{"OTHER"}));
  // read once: a second call finds nothing
  EXPECT_EQ(RetornaParametrosBDE(), "");
}

// If each star stood for any one character, "xBDEx" would fit the marker "*BDE*" and, with
// position 2, would come before LANGUAGE.
TEST_F(ConnectionSide, MarkerStarIsNoWildcard) {
  Handover("xBDEx", db::Value("no wildcard"), 2);
  Handover("*BDE*LANGUAGE", db::Value("2"), 3);
  EXPECT_EQ(RetornaParametrosBDE(), "LANGUAGE=2\r\n");
  EXPECT_EQ(RemainingNames(), (std::vector<std::string>{"xBDEx"}));
}

TEST_F(ConnectionSide, MarkerInLowerCaseIsNeitherReadNorDeleted) {
  Handover("*bde*SERVER NAME", db::Value("lower"), 1);
  Handover("*BDE*LANGUAGE", db::Value("2"), 3);
  EXPECT_EQ(RetornaParametrosBDE(), "LANGUAGE=2\r\n");
  EXPECT_EQ(RemainingNames(), (std::vector<std::string>{"*bde*SERVER NAME"}));
}

// The list is replaced, not merged: USER NAME=DEV disappears because no row brings a user name.
// The returned number is the language of the new list, here 3.
TEST_F(ConnectionSide, SwapReplacesTheWholeListOnTheSameHandle) {
  database1_->Params().SetText("SERVER NAME=DESENV\r\nUSER NAME=DEV\r\nLANGUAGE=2\r\n");
  Handover("*BDE*SERVER NAME", db::Value("ORCL"), 1);
  Handover("*BDE*LANGUAGE", db::Value("3"), 2);
  EXPECT_EQ(TrocaParametrosHost(*database1_), 3);
  EXPECT_EQ(database1_->Params().Text(), "SERVER NAME=ORCL\r\nLANGUAGE=3\r\n");
  EXPECT_EQ(database1_->SharedConnection(), conn_);
  EXPECT_TRUE(calls_.empty());  // adopting the handle runs nothing

  // A second sync with no rows: an empty list and language 1.
  EXPECT_EQ(TrocaParametrosHost(*database1_), 1);
  EXPECT_EQ(database1_->Params().Count(), 0);
  EXPECT_EQ(database1_->SharedConnection(), conn_);
}

// The key is found in any letter case, but the value must be a whole number that fits an int.
// "2.0" fails on its form and 99999999999 on its size, and both fall back to 1, as do a missing
// key and an empty value.
TEST_F(ConnectionSide, LanguageOfTheList) {
  const std::vector<std::pair<std::string, int>> cases = {
      {"LANGUAGE=3", 3}, {"LANGUAGE=x", 1}, {"", 1}, {"LANGUAGE=", 1}, {"LANGUAGE=7", 7}, {"language=2", 2},
      {"LANGUAGE=2.0", 1}, {"LANGUAGE=99999999999", 1}};
  for (const auto& [text, expected] : cases) {
    StringList params;
    params.SetText(text);
    EXPECT_EQ(IdiomaDosParametros(params), expected) << text;
  }
}

// Without the table the read fails. The old list survives only if the rows are fetched before the
// list is touched, so that order has to stay.
TEST_F(ConnectionSide, FailedHandoverKeepsTheOldList) {
  database1_->Params().SetText("SERVER NAME=DESENV\r\n");
  conn_->ExecuteScript("DROP TABLE ORVEX_SESSION;\n");
  EXPECT_THROW(TrocaParametrosHost(*database1_), db::EDatabaseError);
  EXPECT_EQ(database1_->Params().Text(), "SERVER NAME=DESENV\r\n");
  EXPECT_EQ(database1_->SharedConnection(), conn_);
}

TEST_F(ConnectionSide, AfterConnectSetsRoleNlsAndDefaultCompany) {
  // The role gets the delivered default password on the database side, otherwise the role step
  // fails and neither routine is called.
  conn_->SetRolePassword("ORVEX_USER", "KTE552231396Z9QNR4162HJ658094");
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"DEFAULT COMPANY=5", "empresa 5"}, {"DEFAULT COMPANY=abc", "empresa 1"}, {"", "empresa 1"},
      {"DEFAULT COMPANY=2,5", "empresa 2,5"}};
  for (const auto& [text, expected] : cases) {
    calls_.clear();
    // This sender never gets a connection of its own, yet the steps show up on conn_. It only
    // supplies the parameter list, while the work runs on the main connection.
    db::Database sender("Conexao_Propria");
    sender.Params().SetText(text);
    Database1AfterConnect(sender);
    EXPECT_EQ(calls_, (std::vector<std::string>{"nls", expected})) << text;
    EXPECT_EQ(conn_->ActiveRole(), "ORVEX_USER");
  }
}

TEST_F(ConnectionSide, RolePasswordIsASettingNeverShown) {
  // Compared without printing: a failure must not show a password.
  EXPECT_TRUE(RoleOrvexUserPassword() == "KTE552231396Z9QNR4162HJ658094");
  conn_->SetRolePassword("ORVEX_USER", "OUTRASENHA1");
  db::Database sender("Conexao_Propria");
  try {
    Database1AfterConnect(sender);
    ADD_FAILURE() << "the delivered password must not fit";
  } catch (const db::EDatabaseError& e) {
    EXPECT_EQ(e.NativeCode(), 1979);
    EXPECT_TRUE(std::string(e.what()).find("KTE552231396Z9QNR4162HJ658094") == std::string::npos);
  }
  // An empty list proves that the role comes first: when it is refused, neither the NLS routine
  // nor the company routine has run.
  EXPECT_TRUE(calls_.empty());
  SetRoleOrvexUserPassword("OUTRASENHA1");
  Database1AfterConnect(sender);
  EXPECT_EQ(calls_, (std::vector<std::string>{"nls", "empresa 1"}));
  // Only a plain identifier goes into the statement, and the refusal does not echo it.
  SetRoleOrvexUserPassword("x; DROP USER y");
  try {
    Database1AfterConnect(sender);
    ADD_FAILURE();
  } catch (const Exception& e) {
    EXPECT_TRUE(std::string(e.what()).find("DROP") == std::string::npos);
  }
}

// A whole company number is passed without decimals, and a fraction with a comma, so 12.5 arrives
// as "12,5".
TEST_F(ConnectionSide, SetEmpresaBindsTheCompany) {
  SetEmpresa(7);
  SetEmpresa(12.5);
  EXPECT_EQ(calls_, (std::vector<std::string>{"empresa 7", "empresa 12,5"}));
}

}  // namespace
}  // namespace orvex
