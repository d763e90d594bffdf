// The taxpayer lookup's interactive window: the registry's stand-in NF-e
// manager server and the postal-code service's stand-in, with scripted
// modals and questions.
#include "approvals/sefaz/u_sefaz.h"

#include "platform/ui/control.h"
#include "tests/approvals/cep_fixture.h"

namespace orvex::testing_sefaz {
namespace {

// Adds the registration server to the postal one. Its handler ignores the request and returns
// cadastro each time, so a test sets the answer first and checks the request afterwards.
struct CepSefazTest : CepDatabase {
  std::mutex gerenteMutex;
  std::string cadastro;
  HttpServer gerente{[this](const ServerRequest&) {
    std::lock_guard<std::mutex> lock(gerenteMutex);
    return ServerResponse{200, {}, cadastro};
  }};
  TF_SEFAZ* sefaz = nullptr;

  void SetUp() override {
    CepDatabase::SetUp();
    Parametros("", "", gerente.Port());
    sefaz = NewForm<TF_SEFAZ>(&Application());
  }
  // Sets the next registration answer. The lock lets a test change it while the window is open,
  // between two clicks. In these tests status 111 is a usable answer and 999 is not, and situation
  // 0 is an inactive registration.
  void Cadastro(const std::string& cStat, const std::string& cSit, const std::string& cep = "01310100") {
    std::lock_guard<std::mutex> lock(gerenteMutex);
    cadastro = Resposta(cStat, Bloco("110042490114", cSit, "Carnes Teste",
                                     Ender("Rua das Flores", "", "S&#227;o Paulo", "3550308", cep)));
  }
  // Picks the state by its position in the list and clicks, as a user would; the lookup has
  // finished when this returns. The state must be in the list, or the index would be one past its
  // end.
  static void Prossegue(TF_SEFAZ& f, const std::string& uf = "SP") {
    const auto& itens = f.cmbUF->Items();
    f.cmbUF->SetItemIndex(static_cast<int>(std::find(itens.begin(), itens.end(), uf) - itens.begin()));
    UserClick(f.cxButton1);
  }
  size_t ConsultasCep() const {
    size_t n = 0;
    // Each comparison adds 0 or 1. The # ties the match to the start of the operation's name, and
    // ConsultaEndereco does not match.
    for (const ServerRequest& r : Pedidos()) n += r.Header("SOAPAction").find("#ConsultaCep") != std::string::npos;
    return n;
  }
};

const char* const kCnpj = "12.345.678/0001-90";

TEST_F(CepSefazTest, AFoundPostalCodeOffersItsAddressAndConfirmTakesIt) {
  Cadastro("111", "1");
  Responde("ConsultaCep", RespostaEnderecos("ConsultaCep", {kPaulista}));
  // The script runs while ConsultaNovoCNPJ has the window open, so it sees the form before,
  // between and after the clicks.
  modals.Expect("F_SEFAZ", [&](TForm& form) {
    auto& f = static_cast<TF_SEFAZ&>(form);
    EXPECT_EQ(f.LTipoDocumento->Caption(), "CNPJ");
    EXPECT_EQ(f.edDocumento->Text(), kCnpj);
    EXPECT_TRUE(f.edDocumento->ReadOnly());
    EXPECT_FALSE(f.Panel1->Visible());
    // Before the lookup the address panel is hidden and the window is shorter by exactly the
    // panel's height; it grows back to 230 when the panel appears.
    EXPECT_EQ(f.Height(), 230 - f.Panel1->Height());
    EXPECT_FALSE(f.b_confirmar->Enabled());
    Prossegue(f);
    const std::string alvo = gerente.Requests().back().target;
    // Takes the text from the last & on, so the state must be the final parameter of the request.
    EXPECT_EQ(alvo.substr(alvo.rfind('&')), "&UF=SP");
    // The postal code searched is the one from the registration's answer; the user types none.
    EXPECT_EQ(Parte(Pedidos().back(), "cep"), "01310100");
    EXPECT_TRUE(f.Panel1->Visible());
    EXPECT_EQ(f.Height(), 230);
    EXPECT_TRUE(f.b_confirmar->Enabled());
    EXPECT_EQ(f.LProgresso->Caption(), "Escolha o endereço e clique em \"Confirmar\".");
    EXPECT_EQ(f.R_endereco1->Caption(), "Rua das Flores 100 Centro São Paulo-SP");
    EXPECT_EQ(f.R_endereco2->Caption(), "AVENIDA PAULISTA BELA VISTA SAO PAULO-SP");
    EXPECT_TRUE(f.R_endereco2->Enabled());
    // The registration's own address is preselected, so confirming without a choice keeps it.
    EXPECT_TRUE(f.R_endereco1->Checked());
    f.R_endereco2->SetChecked(true);
    UserClick(f.b_confirmar);
    EXPECT_EQ(f.ModalResult(), mrOk);
    // The click has already set the form's result, so the script returns none of its own.
    return mrNone;
  });
  EXPECT_EQ(sefaz->ConsultaNovoCNPJ(1, kCnpj), 0);
  const TXMLCadastro& c = sefaz->XMLCadastro;
  // Taking the postal address replaces the whole address. The service gives no house number, so
  // the registration's 100 is dropped and Numero stays empty, while the name is kept.
  EXPECT_EQ(c.Endereco + "|" + c.Numero + "|" + c.Bairro + "|" + c.Cidade + "|" + c.UF,
            "AVENIDA PAULISTA||BELA VISTA|SAO PAULO|SP");
  EXPECT_EQ(c.Nome, "Carnes Teste");

  // The registration's own address, kept when it stays chosen; an inactive
  // registration whose postal code is found answers 0 as well.
  Cadastro("111", "0");
  // Removes the stored registration so that the second lookup of the same document gets the new
  // answer.
  Exec("DELETE FROM ORVEX.CACHE_CADASTRO");
  modals.Expect("F_SEFAZ", [&](TForm& form) {
    auto& f = static_cast<TF_SEFAZ&>(form);
    Prossegue(f);
    f.R_endereco1->SetChecked(true);
    UserClick(f.b_confirmar);
    return mrNone;
  });
  EXPECT_EQ(sefaz->ConsultaNovoCNPJ(1, kCnpj), 0);
  // With the first address chosen, its number 100 is kept, unlike in the case above.
  EXPECT_EQ(sefaz->XMLCadastro.Endereco + "|" + sefaz->XMLCadastro.Numero, "Rua das Flores|100");
}

TEST_F(CepSefazTest, APostalCodeNotFoundGives3WithTheSecondAddressDisabled) {
  Cadastro("111", "1");
  // An empty list is a normal answer, not a failure: the result is 3 and the user can still
  // confirm the registration's address.
  Responde("ConsultaCep", RespostaEnderecos("ConsultaCep", {}));
  modals.Expect("F_SEFAZ", [&](TForm& form) {
    auto& f = static_cast<TF_SEFAZ&>(form);
    Prossegue(f);
    EXPECT_EQ(f.LProgresso->Caption(), "CEP não encontrado!");
    EXPECT_EQ(f.R_endereco2->Caption(), "CEP não encontrado!");
    EXPECT_FALSE(f.R_endereco2->Enabled());
    EXPECT_TRUE(f.Panel1->Visible());
    EXPECT_TRUE(f.b_confirmar->Enabled());
    UserClick(f.b_confirmar);
    return mrNone;
  });
  EXPECT_EQ(sefaz->ConsultaNovoCNPJ(1, kCnpj), 3);
  EXPECT_EQ(sefaz->XMLCadastro.Endereco, "Rua das Flores");
  // One query and no second attempt with other data.
  EXPECT_EQ(ConsultasCep(), 1u);
}

// No usable answer: the question without the postal step; Yes lets the user
// pick another state, No closes with the cancel result.
TEST_F(CepSefazTest, NoUsableAnswerAsksForANewLookup) {
  Cadastro("999", "1");
  // Staged although it must not be used: the count of zero below then shows that the postal
  // service was not asked, rather than that it failed.
  Responde("ConsultaCep", RespostaEnderecos("ConsultaCep", {kPaulista}));
  // The two answers are used in order, Yes for the lookup in RJ and No for the one in MG.
  dialogs.Expect("Deseja efetuar nova consulta?", mrYes).Expect("Deseja efetuar nova consulta?", mrNo);
  modals.Expect("F_SEFAZ", [&](TForm& form) {
    auto& f = static_cast<TF_SEFAZ&>(form);
    Prossegue(f, "RJ");
    EXPECT_TRUE(f.IsShown());
    // After a Yes the window stays open with the focus on the state list, ready for another
    // choice.
    EXPECT_EQ(f.ActiveControl(), f.cmbUF);
    EXPECT_FALSE(f.Panel1->Visible());
    Prossegue(f, "MG");
    EXPECT_FALSE(f.IsShown());
    EXPECT_EQ(f.ModalResult(), mrCancel);
    return mrNone;
  });
  EXPECT_EQ(sefaz->ConsultaNovoCNPJ(1, kCnpj), -1);
  EXPECT_EQ(ConsultasCep(), 0u);
  // One registration request for each click, so a Yes by itself does not repeat the lookup.
  EXPECT_EQ(gerente.Requests().size(), 2u);
  EXPECT_EQ(dialogs.Shown()[0].type, MsgDlgType::Confirmation);
  EXPECT_EQ(dialogs.Shown()[0].buttons, mbYesNo);

  // Tried again after a Yes, the lookup goes on to the postal step.
  dialogs.Expect("Deseja efetuar nova consulta?", mrYes);
  modals.Expect("F_SEFAZ", [&](TForm& form) {
    auto& f = static_cast<TF_SEFAZ&>(form);
    Prossegue(f);
    // The server's answer changes while the window is open, so the second click succeeds where the
    // first one led to the question.
    Cadastro("111", "1");
    Prossegue(f);
    EXPECT_TRUE(f.Panel1->Visible());
    UserClick(f.b_confirmar);
    return mrNone;
  });
  EXPECT_EQ(sefaz->ConsultaNovoCNPJ(1, kCnpj), 0);
  // The count covers the whole test; the first part added none, so this one is from the retry.
  EXPECT_EQ(ConsultasCep(), 1u);
}

TEST_F(CepSefazTest, APostalServiceFailureGives9AndTheQuestion) {
  Cadastro("111", "1");
  // A fault with status 500, as opposed to the empty list of a code that is not found: this gives
  // 9 and the question, not 3 and the panel.
  Responde("ConsultaCep", Falha("fora do ar"), 500);
  dialogs.Expect("Deseja efetuar nova consulta?", mrNo);
  modals.Expect("F_SEFAZ", [&](TForm& form) {
    auto& f = static_cast<TF_SEFAZ&>(form);
    Prossegue(f);
    EXPECT_EQ(f.LProgresso->Caption(),
              "Problema de comunicação com WebService CEP. Verifique sua conexão com a Internet e tente consultar "
              "novamente.");
    EXPECT_FALSE(f.Panel1->Visible());
    return mrNone;
  });
  // The 9 survives the No that closes the window, whereas a No after an unusable registration
  // gives -1.
  EXPECT_EQ(sefaz->ConsultaNovoCNPJ(1, kCnpj), 9);
}

// Each lookup window owns one postal-code form, freed with it, whichever of
// the two the application frees first.
TEST_F(CepSefazTest, ThePostalFormLivesAsLongAsTheLookupWindow) {
  // Counts the postal forms among the application's components, which is where they are listed
  // even though a lookup window frees them.
  auto postais = [] {
    int n = 0;
    for (int i = 0; i < Application().ComponentCount(); ++i) n += dynamic_cast<TF_CEP*>(Application().Components(i)) != nullptr;
    return n;
  };
  // This one came with the lookup window created in SetUp.
  EXPECT_EQ(postais(), 1);
  auto* outro = NewForm<TF_SEFAZ>(&Application());
  EXPECT_EQ(postais(), 2);
  Free(outro);
  EXPECT_EQ(postais(), 1);
  // The postal form freed first: the lookup window frees nothing twice.
  for (int i = 0; i < Application().ComponentCount(); ++i)
    if (auto* f = dynamic_cast<TF_CEP*>(Application().Components(i))) {
      Free(f);
      // Freeing the form changes the component list being walked, so the loop ends at once.
      break;
    }
  EXPECT_EQ(postais(), 0);
  // The window's postal form is already gone here, and its destructor must notice that instead of
  // freeing it again.
  Free(sefaz);
  // Keeps the fixture from holding a pointer to a freed window.
  sefaz = nullptr;
}

}  // namespace
}  // namespace orvex::testing_sefaz
