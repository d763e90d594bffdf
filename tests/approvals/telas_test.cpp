// The shipping check with its report, the password dialog, the taxpayer
// lookup window before and after its lookup and the postal-code search with
// its rows, measured as a clerk meets them (captions, nothing cut or
// covered, buttons that show something, labels sized, Tab only through
// shown controls); a picture of each is left in the build folder.
#include "approvals/cep/u_cep.h"
#include "approvals/expedicao/u_expedicao_login.h"
#include "approvals/expedicao/u_expedicao_novo_consulta_cliente_sefaz.h"
#include "approvals/sefaz/u_sefaz.h"
#include "platform/ui/dbcontrols.h"
#include "tests/approvals/cep_fixture.h"
#include "tests/support/kit.h"
#include "tests/support/medida_tela.h"

namespace orvex::testing_sefaz {
namespace {

using testing_telas::Mede;

// The manager server answers while the test waits inside the lookup, hence the lock around the
// text. The mutex and the text are declared before the server so that they outlive it.
struct AprovacoesTelas : CepDatabase {
  std::mutex gerenteMutex;
  std::string cadastro = Resposta("111", Bloco("110042490114", "1", "Carnes Teste",
                                               Ender("Rua das Flores", "", "S&#227;o Paulo")));
  HttpServer gerente{[this](const ServerRequest&) {
    std::lock_guard<std::mutex> lock(gerenteMutex);
    return ServerResponse{200, {}, cadastro};
  }};
  void SetUp() override {
    CepDatabase::SetUp();
    // The port is known by now because the server starts with the fixture's members, but the
    // parameters can be written only after the base class has opened the database. The empty host
    // becomes 127.0.0.1.
    Parametros("M", "", gerente.Port());
    Responde("ConsultaCep", RespostaEnderecos("ConsultaCep", {kPaulista}));
  }
};

// Load list 500 gets two orders of two customers. The loop number serves as entity and customer
// key, and with a 1 in front as the order key: 70 gives order 170 and 71 gives 171.
TEST_F(AprovacoesTelas, TheShippingCheckWithItsReportAndThePasswordDialogReadWell) {
  Exec("INSERT INTO ORVEX_VEN.CATEGORIA_PEDIDO (SEQUENCIAL_CATEGORIA_PEDIDO, DESCRICAO) VALUES (1, 'Venda')");
  Exec("INSERT INTO ORVEX_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA, LOCAL_EXPEDICAO) VALUES (500, 1, 'F')");
  for (int c : {70, 71}) {
    const std::string n = std::to_string(c);
    Exec("INSERT INTO ORVEX_VEN.ENTIDADE (ID_ENTIDADE, NOME) VALUES (" + n + ", 'E')");
    Exec("INSERT INTO ORVEX_FIN.CLIENTE (CODIGO_CLIENTE, ID_ENTIDADE, NOME_FANTAZIA, CGC, UF, TIPO_PESSOA) VALUES (" +
         n + ", " + n + ", 'Açougue " + n + "', '0000000000" + n + "', 'SP', 'J')");
    Exec("INSERT INTO ORVEX_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA, SEQUENCIAL_ROMANEIO, CODIGO_CLIENTE, "
         "SEQUENCIAL_CATEGORIA_PEDIDO, LOCAL_EXPEDICAO) VALUES (1" + n + ", 1, 500, " + n + ", 1, 'L')");
  }
  auto* check = NewForm<TF_ExpedicaoNovoConsultaClienteSefaz>(&Application());
  modals.Expect("F_ExpedicaoNovoConsultaClienteSefaz", [&](TForm& f) {
    // The report is filled by the time the window is shown. Five lines or more make sure that the
    // picture is of a report and not of an empty box.
    EXPECT_GE(check->redtResultado->Lines().size(), 5u);
    Mede(f, "tela_expedicao_consulta");
    return mrCancel;
  });
  check->gerenciaConsultaClienteSefaz(500);

  auto* login = NewForm<TF_ExpedicaoLogin>(&Application());
  modals.Expect("F_ExpedicaoLogin", [&](TForm& f) {
    Mede(f, "tela_expedicao_login");
    return mrCancel;
  });
  login->ShowModal();
}

// One window is measured twice within a single modal run: first as it opens, then after the button
// has fetched the answer for SP from the manager server and Panel1 has appeared.
TEST_F(AprovacoesTelas, TheTaxpayerWindowReadsWellBeforeAndAfterItsLookup) {
  auto* sefaz = NewForm<TF_SEFAZ>(&Application());
  modals.Expect("F_SEFAZ", [&](TForm& form) {
    auto& f = static_cast<TF_SEFAZ&>(form);
    Mede(f, "tela_sefaz");
    const auto& itens = f.cmbUF->Items();
    // The index is the distance of "SP" from the first item, so the test does not depend on the
    // order of the states in the box.
    f.cmbUF->SetItemIndex(static_cast<int>(std::find(itens.begin(), itens.end(), "SP") - itens.begin()));
    UserClick(f.cxButton1);
    EXPECT_TRUE(f.Panel1->Visible());
    Mede(f, "tela_sefaz_resultado");
    return mrCancel;
  });
  sefaz->ConsultaNovoCNPJ(1, "12.345.678/0001-90");
}

// The search terms are typed in lower case, and both rows of the canned answer must be in the grid
// before it is measured.
TEST_F(AprovacoesTelas, ThePostalCodeSearchWithItsRowsReadsWell) {
  Responde("ConsultaEndereco", RespostaEnderecos("ConsultaEndereco", {kPaulista, kPaulista2}));
  auto* cep = NewForm<TF_CEP>(&Application());
  modals.Expect("F_CEP", [&](TForm& form) {
    auto& f = static_cast<TF_CEP&>(form);
    SendText(f.edtEnd, "av paulista");
    SendText(f.edtUf, "sp");
    UserClick(f.B_Localiza);
    EXPECT_EQ(f.grdCEP->RowCount(), 2);
    Mede(f, "tela_cep");
    return mrCancel;
  });
  // Closing the window by cancel yields -2 even though rows were found.
  EXPECT_EQ(cep->Pesquisa(), -2);
}

}  // namespace
}  // namespace orvex::testing_sefaz
