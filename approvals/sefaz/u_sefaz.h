#pragma once
// TF_SEFAZ: the taxpayer-registration lookup ("Consulta Cadastro"). Each
// user of the lookup owns its instance; creating one runs no query and shows
// nothing. The registry is reached through the company's NF-e manager
// server (HTTP GET) or the NF-e kit, and usable answers are kept for a day
// in ORVEX.CACHE_CADASTRO, shared by every user of the database.
#include <filesystem>
#include <string>

#include "platform/ui/controls.h"
#include "platform/ui/form.h"

namespace orvex {

enum class TTipoDocumentoConsulta { tdCNPJ, tdIE, tdCPF };

// The lookup's answer, fields in the order the callers read them.
struct TXMLCadastro {
  std::string XML;
  std::string SituacaoRetorno;
  std::string MotivoRetorno;
  std::string SituacaoCadastro;
  std::string Nome;
  std::string Fantasia;
  std::string CNPJ;
  std::string IE;
  std::string Endereco;
  std::string Numero;
  std::string Bairro;
  std::string Cidade;
  std::string CEP;
  std::string UF;
  std::string RegimeApuracao;
  std::string CNAE;
  bool FalhaComunicacao = false;
};

// The company's NF-e parameters, read per lookup.
struct ParametrosNFe;
class TF_CEP;

class TF_SEFAZ : public ui::TForm {
public:
  explicit TF_SEFAZ(ui::TComponent* owner);
  ~TF_SEFAZ() override;
  std::string ClassName() const override { return "TF_SEFAZ"; }

  ui::TLabel* LProgresso;
  ui::TPanel* Panel1;
  ui::TLabel* L_nome;
  ui::TRadioButton* R_endereco1;
  ui::TLabel* L_cep;
  // The interactive lookup's controls.
  ui::TLabel* LTipoDocumento;
  ui::TEdit* edDocumento;
  ui::TComboBox* cmbUF;
  ui::TButton* cxButton1;
  ui::TRadioButton* R_endereco2;
  ui::TButton* b_confirmar;

  TXMLCadastro XMLCadastro;

  // Trust for an https manager server: a PEM file of authorities (empty:
  // the system store). The server's certificate and host name are always
  // verified.
  std::string ArquivoCA;
  // Folder of "nfeConfig.ini" for the NF-e kit (empty: the host
  // executable's folder).
  std::filesystem::path PastaConfiguracao;

  // 0 active, 1 not active, -1 no usable status, 9 communication failure.
  int ConsultaCNPJ(const std::string& cnpj, const std::string& uf, double codigoEmpresa);
  // The interactive lookup: the form shown modally, the state picked by the
  // user, the address of the registration's postal code offered beside the
  // registration's own. 0 or 1 as ConsultaCNPJ, 3 postal code not found, 9
  // a communication failure, -1 no usable answer.
  int ConsultaNovoCNPJ(double codigoEmpresa, const std::string& cnpj);

  // Text between the first "<tag>" and the first "</tag>"; "" when either is
  // missing.
  std::string GetValueTag(const std::string& sTag, const std::string& sXML) const;
  bool FindString(const std::string& sSubString, const std::string& sString) const;
  // Empties the text fields of XMLCadastro; the argument is not used.
  void Inicializa(double codigoEmpresa);
  std::string NomeDocumento() const;

private:
  void ExecutaConsultaCadastro(const std::string& cnpj, const std::string& uf, TXMLCadastro& cadastro);
  std::string ConsultaKitNFe(const std::string& cnpj, const std::string& uf, const ParametrosNFe& p);
  // Status 112: the block of the customer's registration, or the first
  // active one.
  int EscolheCadastro(const std::string& cnpj, const std::string& resposta);
  void PreencheRotulos();
  void Progresso(const std::string& texto);
  void FormCreate(ui::TObject* sender);
  void FormDestroy(ui::TObject* sender);
  void FormShow(ui::TObject* sender);
  void cxButton1Click(ui::TObject* sender);
  void b_confirmarClick(ui::TObject* sender);

  double _CodigoEmpresa = 0;
  TTipoDocumentoConsulta _TipoDocumento = TTipoDocumentoConsulta::tdCNPJ;
  std::string _Documento;
  int _Resultado = -1;
  // The postal-code form of the interactive lookup, owned by the application
  // (made when the form is created, freed with it).
  TF_CEP* _F_CEP = nullptr;
  int v_Height = 0;
};

// Order entry's own instance, owned by the order list.
extern TF_SEFAZ* F_SEFAZ;

// HTML character references of the registry's texts: &amp; &lt; &gt; &quot;
// and decimal &#N;. Raises on any other "&" sequence.
std::string DecodificaEntidades(const std::string& texto);

}  // namespace orvex
