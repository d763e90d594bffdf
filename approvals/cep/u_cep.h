#pragma once
// TF_CEP ("Pesquisa CEP"): looks a postal code up at the maker's postal-code
// service, keeps the address found in Dados and adds its city and postal
// code to ORVEX_FIN.CIDADE and ORVEX_FIN.CEP when they are missing there;
// Pesquisa shows the form as a search window over street, district, city
// and state.
#include <string>

#include "platform/db/datasource.h"
#include "platform/db/memory_dataset.h"
#include "platform/net/http.h"
#include "platform/ui/controls.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/form.h"
#include "platform/ui/menus.h"
#include "platform/ui/spinedit.h"

namespace orvex {

// The address found last.
struct TDadosCEP {
  double IDCidade = 0;          // key of the city in ORVEX_FIN.CIDADE
  std::string CodigoMunicipio;  // the city's IBGE code as the service sends it
  std::string CEP;              // "00000-000"
  std::string Endereco;
  std::string UF;
  std::string Municipio;
  std::string Bairro;
};

// The authentication value the service expects with every call: a setting
// (the value set in code, else ORVEX_CEP_HASHAUT; none by default). It is
// never written to a log or an error text.
std::string HashAutenticacaoCep();
void SetHashAutenticacaoCep(const std::string& value);
void ResetHashAutenticacaoCep();

// "SR:" server host " CL:" workstation " DB:" database " U:" operating-system
// user " UC:" session user, from the shared connection; "" when no row.
std::string RetornaInfoAmbiente();

class TF_CEP : public ui::TForm {
public:
  explicit TF_CEP(ui::TComponent* owner);
  ~TF_CEP() override;
  std::string ClassName() const override { return "TF_CEP"; }

  ui::TToolBar* ToolBar1;
  ui::TSpeedButton* B_Localiza;
  ui::TSpeedButton* B_OK;
  ui::TSpeedButton* B_Cancela;
  ui::TPanel* Panel1;
  ui::TEdit* edtEnd;
  ui::TEdit* edtBairro;
  ui::TEdit* edtMunic;
  ui::TEdit* edtUf;
  ui::TSpinEdit* spnLimite;
  ui::TDBGrid* grdCEP;
  ui::TPopupMenu* PopupMenu1;
  ui::TMenuItem* mnuLocalizar;
  ui::TMenuItem* mnuOK;
  ui::TMenuItem* mnuCancela;
  db::MemoryDataset mdCEP;
  db::DataSource dsCEP;

  TDadosCEP Dados;

  // Transport of the service's calls (time-outs, trusted authorities).
  net::HttpOptions OpcoesHttp;

  // 0 found (the address is in Dados), -1 not found or not a "00000-000"
  // code, 9 any failure. Never raises.
  int Consulta(const std::string& pCEP);
  // -2 when the search window is left without OK; otherwise Consulta of
  // the chosen row's postal code.
  int Pesquisa();
  void Inicializa();
  // The city and the postal code of Dados into the ERP's tables when they
  // are missing, on the shared connection; commits nothing.
  void SincronizaTabelas();

private:
  void B_LocalizaClick(ui::TObject* sender);
};

}  // namespace orvex
