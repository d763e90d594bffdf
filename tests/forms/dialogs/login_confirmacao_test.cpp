// The login confirmation on an embedded database file: the password is
// proved by a second connection that checks the users table's salted hash.
#include "forms/login_confirmacao.h"

#include <chrono>
#include <filesystem>

#include "forms/login_embedded/login_embedded.h"
#include "tests/forms/base/entidades.h"
#include "tests/support/temp_folder.h"

namespace orvex::testing_forms {
namespace {

// Opens the login dialog over a database file in a fresh temporary folder and checks which user
// and password let it connect. conn is the application's own connection, shared with the Database
// named DATA_BASE, while the dialog proves the password through its separate Database_Login. Most
// tests queue a modal callback that types with Type, clicks B_OK and checks the dialog while it is
// still shown. SetUp must register the login check and store the user before any login, and
// TearDown releases everything in the reverse order.
struct LoginTest : ::testing::Test {
  ScriptedDialogs dialogs;
  ScopedDialogService dialogScope{dialogs};
  ScriptedModals modals;
  ScopedModalRunner modalScope{modals};
  std::unique_ptr<orvex::testing::TempFolder> folder;
  std::filesystem::path dir;
  std::shared_ptr<db::embedded::EmbeddedConnection> conn;
  std::unique_ptr<db::Database> database;
  TF_Login_Confirmacao* dlg = nullptr;

  void SetUp() override {
    db::plsql::RegisterEmbeddedBlockRunner();
    folder = std::make_unique<orvex::testing::TempFolder>("login");
    dir = folder->Path();
    db::embedded::EmbeddedOptions o;
    // A file is needed because the login check opens the database a second time by this path. The
    // check is registered below with the same path, so both connections see the same users table.
    o.path = (dir / "erp.db").string();
    conn = erp::OpenErpDatabase(o);
    database = std::make_unique<db::Database>("DATA_BASE");
    database->SetDriverName("ORACLE");
    database->Params().Add("SERVER NAME=ERP");
    database->Params().Add("USER NAME=ORVEX");
    // The open connection is handed over, so DATA_BASE itself needs no login, and the tests can
    // still write through conn.
    database->AdoptConnection(conn);
    RegisterEmbeddedLoginCheck(o.path);
    GravaUsuarioEmbutido(*conn, "gerente", "segredo");
    dlg = NewForm<TF_Login_Confirmacao>(&Application());
    F_Login_Confirmacao = dlg;
  }
  void TearDown() override {
    F_Login_Confirmacao = nullptr;
    // The dialog goes before the database it uses, the database before its connection, and the
    // connection before the folder, so that the file is closed when the folder is deleted.
    FreeAndNil(dlg);
    Application().FreeForms();
    database.reset();
    conn.reset();
    folder.reset();
    // A message or modal that was queued but never shown fails the test here.
    EXPECT_EQ(dialogs.Pending(), 0u);
    EXPECT_EQ(modals.Pending(), 0u);
  }
  void Type(const std::string& user, const std::string& password) {
    // The fields are emptied first because SendText types into what is already there. Typing,
    // unlike SetText, goes through the key handling that changes the case of the letters.
    dlg->Usuario->SetText("");
    SendText(dlg->Usuario, user);
    dlg->Senha->SetText("");
    SendText(dlg->Senha, password);
  }
};

TEST_F(LoginTest, RightUserAndPasswordConnect) {
  modals.Expect("F_Login_Confirmacao", [this](TForm&) {
    // The dialog starts with the user name from the DATA_BASE parameters and an empty password.
    EXPECT_EQ(dlg->Usuario->Text(), "ORVEX");
    EXPECT_EQ(dlg->Senha->Text(), "");
    Type("gerente", "SeGrEdO");  // reaches the server as "segredo"
    EXPECT_EQ(dlg->Usuario->Text(), "GERENTE");
    EXPECT_EQ(dlg->Senha->Text(), "segredo");
    UserClick(dlg->B_OK);
    return mrNone;
  });
  dlg->ShowModal();
  EXPECT_TRUE(dlg->conectou);
  EXPECT_EQ(dlg->current_user, "GERENTE");
  EXPECT_FALSE(dlg->Database_Login.Connected());  // closed with the dialog
  // The password must not stay behind in the parameters once the dialog is closed.
  EXPECT_EQ(dlg->Database_Login.Params().Values("PASSWORD"), "");
}

TEST_F(LoginTest, WrongPasswordOrUnknownUserKeepTheDialogOpen) {
  modals.Expect("F_Login_Confirmacao", [this](TForm&) {
    // A wrong password, an unknown user and an empty password get the same message, so the answer
    // does not tell which part was wrong.
    for (const auto& [user, password] : std::vector<std::pair<std::string, std::string>>{
             {"GERENTE", "errada"}, {"NINGUEM", "segredo"}, {"GERENTE", ""}}) {
      dialogs.ExpectCall([](const DialogRequest& r) {
        EXPECT_EQ(r.text, "Senha e usuário não combinam !");
        EXPECT_EQ(r.flags, MB_ICONERROR | MB_OK);
        return IDOK;
      });
      Type(user, password);
      UserClick(dlg->B_OK);
      // After each refusal the dialog stays open with the focus on the password, and the next pair
      // is typed into the same dialog.
      EXPECT_TRUE(dlg->IsShown());
      EXPECT_FALSE(dlg->conectou);
      EXPECT_EQ(dlg->ActiveControl(), dlg->Senha);
    }
    // Esc ends the modal without a login, so conectou stays false.
    SendKey(dlg->Senha, VK_ESCAPE);
    return mrNone;
  });
  dlg->ShowModal();
  EXPECT_FALSE(dlg->conectou);
  // The table keeps a salted hash, not the password.
  db::Query q("Data_Base");
  q.SQL().Add("SELECT SENHA_HASH, SALT FROM ORVEX.USUARIO_EMBUTIDO WHERE USERNAME = 'GERENTE'");
  q.Open();
  EXPECT_EQ(q.Fields(0).AsString().size(), 64u);
  EXPECT_EQ(q.Fields(0).AsString().find("segredo"), std::string::npos);
}

TEST_F(LoginTest, OverdueCustomersRightOfTheUserTyped) {
  conn->ExecuteDirect("INSERT INTO ORVEX_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, NOME, USERNAME, "
                      "PERMITE_CLIENTE_DEV_ROMANEIO) VALUES (1, 'Gerente', 'GERENTE', 1)");
  conn->ExecuteDirect("INSERT INTO ORVEX_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, NOME, USERNAME, "
                      "PERMITE_CLIENTE_DEV_ROMANEIO) VALUES (2, 'Vendedor', 'VENDEDOR', 0)");
  // The right is read for the name in the user field, and no login is needed. A flag of 1 gives
  // true, 0 gives false, and a user without an employee row gets false.
  const std::vector<std::pair<std::string, bool>> casos = {
      {"GERENTE", true}, {"VENDEDOR", false}, {"SEMCADASTRO", false}};
  for (const auto& [user, expected] : casos) {
    dlg->Usuario->SetText(user);
    EXPECT_EQ(dlg->permiteClienteDevRomaneio(), expected) << user;
  }
}

TEST(LoginEmbedded, AnInMemoryDatabaseRefusesEveryLogin) {
  // An in-memory database has no file that a second connection could open, so the password cannot
  // be checked there and the login must fail even with plausible parameters.
  RegisterEmbeddedLoginCheck(":memory:");
  db::Database d;
  d.SetDriverName("ORACLE");
  d.Params().Add("USER NAME=GERENTE");
  d.Params().Add("PASSWORD=segredo");
  try {
    d.Open();
    FAIL() << "connected";
  } catch (const db::EDatabaseError& e) {
    // The error text may end up on screen or in a log, so it must not contain the password.
    EXPECT_EQ(std::string(e.what()).find("segredo"), std::string::npos);
    EXPECT_EQ(e.NativeCode(), 1017);
  }
}

}  // namespace
}  // namespace orvex::testing_forms
