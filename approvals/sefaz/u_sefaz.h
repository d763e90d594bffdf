#pragma once
// TF_SEFAZ: the taxpayer-registration lookup ("Consulta Cadastro"). Each
// user of the lookup owns its instance; creating one runs no query and shows
// nothing.
#include <string>

#include "platform/ui/form.h"

namespace orvex {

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

class TF_SEFAZ : public ui::TForm {
public:
  explicit TF_SEFAZ(ui::TComponent* owner);
  ~TF_SEFAZ() override;
  std::string ClassName() const override { return "TF_SEFAZ"; }

  TXMLCadastro XMLCadastro;

  // 0 active, 1 not active, -1 no usable status, 9 communication failure.
  int ConsultaCNPJ(const std::string& cnpj, const std::string& uf, double codigoEmpresa);
};

// Order entry's own instance, owned by the order list.
extern TF_SEFAZ* F_SEFAZ;

}  // namespace orvex
