#pragma once
// How the ERP's bank-slip dataset columns are named in the JSON of the
// outside slip-registration service. Five maps, built at load and freed at
// unload; each entry is a key with an owned description.
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace orvex::bankslips {

enum class TJSONTipoCampo { tpString, tpNumeric, tpInteger, tpBoolean, tpDate, tpDateTime, tpMoney };

class TDeDadosParaJSON {
public:
  TDeDadosParaJSON(std::string ANomeColunaDataSet, std::string ANomeColunaAPI,
                   TJSONTipoCampo ATipoDoCampoJSon)
      : NomeColunaDataSet(std::move(ANomeColunaDataSet)),
        NomeColunaAPI(std::move(ANomeColunaAPI)),
        TipoDoCampoJSON(ATipoDoCampoJSon) {}

  std::string NomeColunaDataSet;
  std::string NomeColunaAPI;
  TJSONTipoCampo TipoDoCampoJSON;
};

// A list of keys with an owned entry each; keys may repeat.
class TMapaCampos {
public:
  void AddObject(std::string chave, std::unique_ptr<TDeDadosParaJSON> entrada) {
    itens_.emplace_back(std::move(chave), std::move(entrada));
  }
  int Count() const { return static_cast<int>(itens_.size()); }
  const std::string& Strings(int i) const { return itens_.at(i).first; }
  TDeDadosParaJSON* Objects(int i) const { return itens_.at(i).second.get(); }
  // First index of the key, or -1.
  int IndexOf(const std::string& chave) const;
  // Frees every entry; a failure freeing one does not stop the others.
  void LiberarEntradas();

private:
  std::vector<std::pair<std::string, std::unique_ptr<TDeDadosParaJSON>>> itens_;
};

// Null before load and after unload.
extern TMapaCampos* MapaCamposTitulo;
extern TMapaCampos* MapaCamposImpressao;
extern TMapaCampos* MapaCamposCedente;
extern TMapaCampos* MapaCamposConta;
extern TMapaCampos* MapaCamposConvenio;

// Load: creates the five maps in order and fills them. A second call while
// they exist does nothing.
void CriarMapasCampos();
// Unload: frees what exists and sets the globals to null; safe to repeat.
void LiberarMapasCampos();

}  // namespace orvex::bankslips
