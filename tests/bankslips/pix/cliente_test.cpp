// The client's log file and handler, the provider's key, and the query list.
#include <gtest/gtest.h>

#include "bankslips/pix/pixcd_psp_itau.h"
#include "platform/base/datetime.h"
#include "tests/platform/net/compacta.h"
#include "tests/support/kit.h"

namespace orvex::bankslips {
namespace {

using orvex::testing::ErrorText;

// The tests cover what surrounds the charges: how a log line passes the handler and then the level
// filter before reaching the file, how a provider keeps its key and lends it to a linked client's
// static code, how query parameters are encoded and read back, and which errors come up when the
// link or the provider's URL is lacking.
TEST(PixCliente, LogFileTakesWhatTheHandlerLeavesUpToTheLevel) {
  orvex::testing::TempFolder pasta("pixlog");
  orvex::testing::ScopedClock relogio(EncodeDate(2026, 12, 16) + EncodeTime(9, 5, 7, 42));
  TPixCDLoc loc;
  loc.ArqLOG = pasta.File("pix.log");
  loc.NivelLog = 2;
  std::vector<std::string> vistos;
  loc.QuandoGravarLog = [&](const std::string& l, bool& tratado) {
    vistos.push_back(l);
    // Setting the flag to true keeps the line out of the file; the level is a separate filter,
    // which drops only the line of level 3 here.
    tratado = l == "Linha tratada";
  };
  loc.RegistrarLog("Linha não tratada", 1);
  loc.RegistrarLog("Linha tratada", 1);
  loc.RegistrarLog("Nivel dois", 2);
  loc.RegistrarLog("Nivel tres", 3);
  EXPECT_EQ(vistos.size(), 4u);  // the handler sees every line it is given
  // The file is in the ANSI code page: "não" is n, E3, o.
  EXPECT_EQ(orvex::testing::LeArquivo(loc.ArqLOG),
            "16/12/26 09:05:07:042 - Linha n\xE3o tratada\r\n16/12/26 09:05:07:042 - Nivel dois\r\n");

  loc.ArqLOG = pasta.File("sem-pasta/x/pix.log");
  EXPECT_THROW(loc.RegistrarLog("falha", 1), Exception);
}

TEST(PixCliente, ProviderKeyKeepsItsKindAndRefusesTheUnknown) {
  TPixCDPSPItau psp;
  psp.SetChavePIX("");
  EXPECT_EQ(psp.ChavePIX(), "");
  EXPECT_EQ(psp.TipoChave(), TPkPIXTipoChave::tchNenhuma);
  psp.SetChavePIX(" 11222333000181 ");
  EXPECT_EQ(psp.ChavePIX(), "11222333000181");
  EXPECT_EQ(psp.TipoChave(), TPkPIXTipoChave::tchCNPJ);
  EXPECT_EQ(ErrorText([&] { psp.SetChavePIX("chave ruim"); }), "Chave Inválida: chave ruim");
  // The refused key does not overwrite the one already held, so the code generated below still
  // uses it.
  EXPECT_EQ(psp.ChavePIX(), "11222333000181");

  TPixCDLoc loc;
  loc.Recebedor().SetNome("Frigorifico");
  loc.Recebedor().SetCidade("Curitiba");
  psp.SetPkPixCD(&loc);
  // The text searched for is field 01, length 14 and the fourteen digits of the CNPJ.
  EXPECT_NE(loc.GerarQRCodeEstatico(Currency::FromInt(1)).find("011411222333000181"), std::string::npos);
}

TEST(PixCliente, QueryParamsEncodeAndDecode) {
  TPkQueryParams q;
  q.Add("status_code", "201");
  // A pair without a name is left out of the URL, whereas a name without a value survives reading,
  // as "vazio" shows.
  q.Add("", "sem nome");
  q.Add("inicio", "2026-12-16T00:00:00Z");
  q.Add("nome", "São & Cia");
  EXPECT_EQ(q.AsURL(), "status_code=201&inicio=2026-12-16T00%3A00%3A00Z&nome=S%C3%A3o%20%26%20Cia");
  TPkQueryParams lido;
  lido.SetAsURL("  ?a=1&nome=S%C3%A3o%20%26%20Cia&vazio=  ");
  ASSERT_EQ(lido.Count(), 3);
  EXPECT_EQ(lido.Itens[1], (std::pair<std::string, std::string>{"nome", "São & Cia"}));
  EXPECT_EQ(lido.Itens[2].second, "");
}

TEST(PixCliente, NoClientLinkedIsRefused) {
  TPixCDPSPItau psp;
  EXPECT_EQ(ErrorText([&] { psp.epLoc().ConsultarLocation("1"); }), "Componente PkPSP não atribuido");
  // An empty id is answered with false before the link is looked at, so no exception comes even
  // without a client.
  EXPECT_FALSE(psp.epLoc().ConsultarLocation(""));
  TPixCDPSP base;
  TPixCDLoc loc;
  base.SetPkPixCD(&loc);
  EXPECT_EQ(ErrorText([&] { base.epLoc().ConsultarLocation("1"); }),
            "Método ObterURLAmbiente não implementado na Classe TPixCDPSP");
}

}  // namespace
}  // namespace orvex::bankslips
