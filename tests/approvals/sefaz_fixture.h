/*
 * Gives each test a fresh embedded ERP database in a temporary folder, holding company 1, and
 * points both the database clock and the program clock at one variable the test can move. Queries
 * find the database by the name "Data_Base", while Exec goes straight to the same connection.
 * Answers are built from the inside out: an address goes into a registration block, and the blocks
 * go into a response with its status. Parametros then selects the route and server of a lookup and
 * may be called again within a test. Dialogs and modal windows are scripted beforehand, and
 * teardown fails the test if one of them never appeared.
 */
#pragma once
// The embedded ERP database of the lookup tests: one company with its NF-e
// parameters, a fixed clock, and answers of the registry written as the
// NF-e manager server gives them.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "erp/erp_database.h"
#include "platform/base/datetime.h"
#include "platform/base/text.h"
#include "platform/db/database.h"
#include "platform/db/plsql/embedded_runner.h"
#include "platform/db/query.h"
#include "platform/ui/application.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/form.h"

namespace orvex::testing_sefaz {

using namespace ui;

// One registration block of an answer.
inline std::string Bloco(const std::string& ie, const std::string& cSit, const std::string& nome,
                         const std::string& ender = "") {
  // Texts go in as given, so a caller who needs a special character passes it already escaped, as
  // in "S&#227;o". With an empty ender the block has no address element at all.
  return "<infCad><IE>" + ie + "</IE><CNPJ>12345678000190</CNPJ><UF>SP</UF><cSit>" + cSit +
         "</cSit><xNome>" + nome + "</xNome><xFant>Fantasia " + ie + "</xFant><xRegApur>NORMAL</xRegApur>"
         "<CNAE>1011201</CNAE>" + ender + "</infCad>";
}

// An empty complement leaves its element out instead of writing an empty one. Number and district
// are the same in every address.
inline std::string Ender(const std::string& lgr, const std::string& cpl, const std::string& mun,
                         const std::string& cMun = "3550308", const std::string& cep = "01310100") {
  return "<ender><xLgr>" + lgr + "</xLgr><nro>100</nro>" + (cpl.empty() ? "" : "<xCpl>" + cpl + "</xCpl>") +
         "<xBairro>Centro</xBairro><cMun>" + cMun + "</cMun><xMun>" + mun + "</xMun><CEP>" + cep +
         "</CEP></ender>";
}

// The reason text is the same for every status, so a test that expects it learns nothing about
// cStat from it.
inline std::string Resposta(const std::string& cStat, const std::string& blocos) {
  return "<retConsCad versao=\"2.00\"><infCons><verAplic>SP_NFE</verAplic><cStat>" + cStat +
         "</cStat><xMotivo>Consulta cadastro processada</xMotivo><UF>SP</UF>" + blocos +
         "</infCons></retConsCad>";
}

struct SefazDatabase : ::testing::Test {
  // Each script is declared before the scope object that refers to it; members are destroyed in
  // reverse order, so the scope ends while its script still exists.
  ScriptedDialogs dialogs;
  ScopedDialogService dialogScope{dialogs};
  ScriptedModals modals;
  ScopedModalRunner modalScope{modals};
  std::filesystem::path dir;
  std::string dbPath;
  std::shared_ptr<db::embedded::EmbeddedConnection> conn;
  std::unique_ptr<db::Database> database;
  // Both clocks read this member at each call, so adding 0.5 to it moves the database and the
  // program twelve hours on together.
  TDateTime agora = EncodeDate(2026, 12, 15) + EncodeTime(10, 0, 0, 0);

  void SetUp() override {
    db::plsql::RegisterEmbeddedBlockRunner();
    // The tick count and the test's name keep the folders of different tests and runs apart.
    dir = std::filesystem::temp_directory_path() /
          ("orvex_sefaz_" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir);
    db::embedded::EmbeddedOptions o;
    o.path = dbPath = (dir / "erp.db").string();
    // The hook runs after the path is set and before the database opens, so a derived fixture can
    // change any option, the path included.
    Opcoes(o);
    conn = erp::OpenErpDatabase(o);
    conn->SetClock([this] { return agora; });
    orvex::SetClock([this] { return agora; });
    database = std::make_unique<db::Database>("Data_Base");
    database->SetDriverName("ORACLE");
    database->Params().Add("SERVER NAME=ERP");
    database->Params().Add("USER NAME=ORVEX");
    // The database takes over the open embedded connection, so the server name and driver set
    // above lead to no Oracle server.
    database->AdoptConnection(conn);
    erp::SetCurrentCompany(*conn, 1);
    Exec("INSERT INTO ORVEX_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC, UF) "
         "VALUES (1, 'Frigorífico Teste', '98765432000110', 'PR')");
  }
  // The program clock goes first because its callback holds this fixture. Forms are freed while
  // their database still exists, and the folder is removed once the connection is released. A
  // failed removal is ignored through the error code.
  void TearDown() override {
    orvex::SetClock({});
    Application().FreeForms();
    database.reset();
    conn.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    EXPECT_EQ(dialogs.Pending(), 0u);
    EXPECT_EQ(modals.Pending(), 0u);
  }

  // What a derived fixture sets on the connection before it opens.
  virtual void Opcoes(db::embedded::EmbeddedOptions&) {}

  void Exec(const std::string& sql) { conn->ExecuteDirect(sql); }
  // No row and a NULL value both give "<null>", so a test cannot tell them apart by this result.
  std::string Text(const std::string& sql) {
    db::Query q("Data_Base");
    q.SQL().Add(sql);
    q.Open();
    return q.IsEmpty() || q.Fields(0).IsNull() ? std::string("<null>") : q.Fields(0).AsString();
  }
  int Count(const std::string& sql) { return std::stoi(Text("SELECT COUNT(*) FROM (" + sql + ")")); }

  // The company's NF-e parameters; an empty host takes "127.0.0.1".
  void Parametros(const std::string& mensageiro, const std::string& host, int porta,
                  const std::string& certificado = "", const std::string& senhaCertificado = "") {
    // The old row is deleted first, so that a second call replaces the parameters instead of
    // adding another row for company 1.
    Exec("DELETE FROM ORVEX_NFE.PARAMETROS");
    db::Query q("Data_Base");
    q.SQL().Add("INSERT INTO ORVEX_NFE.PARAMETROS (CODIGO_EMPRESA, EDOC_HOST, EDOC_PORTA, EDOC_GRUPO,");
    q.SQL().Add("  EDOC_USUARIO, EDOC_SENHA, MENSAGEIRO, CAMINHO_CERTIFICADO, SENHA_CERTIFICADO)");
    q.SQL().Add("VALUES (1, :HOST, :PORTA, 'GRUPO 1', 'edoc', 's3cr3t', :MENSAGEIRO, :CERT, :SENHA)");
    q.ParamByName("HOST").SetAsString(host.empty() ? "127.0.0.1" : host);
    q.ParamByName("PORTA").SetAsInteger(porta);
    // An empty messenger is cleared to NULL, which stands for a company that has no route chosen.
    if (mensageiro.empty())
      q.ParamByName("MENSAGEIRO").Clear();
    else
      q.ParamByName("MENSAGEIRO").SetAsString(mensageiro);
    q.ParamByName("CERT").SetAsString(certificado);
    q.ParamByName("SENHA").SetAsString(senhaCertificado);
    q.ExecSQL();
  }
};

}  // namespace orvex::testing_sefaz
