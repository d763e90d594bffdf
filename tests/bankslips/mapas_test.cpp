// The bank-slip service field maps.
#include <gtest/gtest.h>

#include "bankslips/fieldmap/mapas_campos.h"
#include "bankslips/registro/registro.h"

namespace orvex::bankslips {
namespace {

// Checks the process-wide field maps, where the text at an index names a field and the object at
// the same index holds its API column and JSON type. This test reads them as loaded at start-up;
// the next one unloads and reloads them and ends with them loaded again, so later users still find
// them.
TEST(MapasCampos, ConteudoAposCarga) {
  ASSERT_NE(MapaCamposTitulo, nullptr);
  EXPECT_EQ(MapaCamposTitulo->Count(), 59);
  // Of the 59 entries 33 have an empty name, so those cannot be told apart by IndexOf and are
  // reached by position. This makes the order of the entries matter.
  int vazias = 0;
  for (int i = 0; i < MapaCamposTitulo->Count(); ++i)
    if (MapaCamposTitulo->Strings(i).empty()) ++vazias;
  EXPECT_EQ(vazias, 33);

  const int valor = MapaCamposTitulo->IndexOf("VALOR");
  // A name that is not found gives a negative index, so the test stops here before using it.
  ASSERT_GE(valor, 0);
  EXPECT_EQ(MapaCamposTitulo->Objects(valor)->TipoDoCampoJSON, TJSONTipoCampo::tpMoney);
  EXPECT_EQ(MapaCamposTitulo->Objects(valor)->NomeColunaAPI, "TituloValor");
  const int protesto = MapaCamposTitulo->IndexOf("CODIGO_PROTESTO");
  ASSERT_GE(protesto, 0);
  EXPECT_EQ(MapaCamposTitulo->Objects(protesto)->NomeColunaAPI, "titulocodprotesto");
  // Order kept: first and last entries.
  EXPECT_EQ(MapaCamposTitulo->Strings(0), "LOCAL_PAGAMENTO");
  EXPECT_EQ(MapaCamposTitulo->Objects(0)->NomeColunaAPI, "TituloLocalPagamento");
  EXPECT_EQ(MapaCamposTitulo->Objects(58)->NomeColunaAPI, "hibrido");
  EXPECT_EQ(MapaCamposTitulo->Objects(58)->TipoDoCampoJSON, TJSONTipoCampo::tpBoolean);

  ASSERT_EQ(MapaCamposImpressao->Count(), 1);
  EXPECT_EQ(MapaCamposImpressao->Strings(0), "TIPO_IMPRESSAO_PLUGBOLETO");
  EXPECT_EQ(MapaCamposImpressao->Objects(0)->NomeColunaAPI, "TipoImpressao");
  EXPECT_EQ(MapaCamposImpressao->Objects(0)->TipoDoCampoJSON, TJSONTipoCampo::tpInteger);

  EXPECT_EQ(MapaCamposCedente->Count(), 11);
  EXPECT_EQ(MapaCamposConta->Count(), 10);
  EXPECT_EQ(MapaCamposConvenio->Count(), 15);
  const int conta = MapaCamposConvenio->IndexOf("Conta");
  ASSERT_GE(conta, 0);
  EXPECT_EQ(MapaCamposConvenio->Objects(conta)->TipoDoCampoJSON, TJSONTipoCampo::tpInteger);
  // This entry has a name and a type but both column names are empty.
  EXPECT_EQ(MapaCamposConvenio->Objects(conta)->NomeColunaDataSet, "");
  EXPECT_EQ(MapaCamposConvenio->Objects(conta)->NomeColunaAPI, "");
  EXPECT_EQ(MapaCamposConta->Objects(MapaCamposConta->IndexOf("ContaValidacaoAtiva"))->TipoDoCampoJSON,
            TJSONTipoCampo::tpBoolean);
  EXPECT_EQ(MapaCamposCedente->Strings(10), "CedenteEmail");
}

TEST(MapasCampos, DescarregarDuasVezesERecarregar) {
  // Unloading sets the global pointers back to null, so pointers must be read anew after
  // RegisterAll.
  UnregisterAll();
  EXPECT_EQ(MapaCamposTitulo, nullptr);
  EXPECT_EQ(MapaCamposConvenio, nullptr);
  UnregisterAll();  // nothing freed twice
  RegisterAll();
  ASSERT_NE(MapaCamposTitulo, nullptr);
  EXPECT_EQ(MapaCamposTitulo->Count(), 59);
  // Were the entries appended again, the count would be 118.
  RegisterAll();  // a second load keeps the same maps
  EXPECT_EQ(MapaCamposTitulo->Count(), 59);
}

}  // namespace
}  // namespace orvex::bankslips
