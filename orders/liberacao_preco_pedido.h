#pragma once
// What order entry hands to the price release and drives of its hidden list
// form. The forms live in the approvals, above order entry: the approvals
// library registers the maker, and the order detail form creates the list
// through it (owned by the detail form) when the detail form is created.
#include <functional>
#include <string>
#include <vector>

#include "platform/base/datetime.h"
#include "platform/base/variant.h"
#include "platform/ui/form.h"

namespace orvex {

// The order context of one release (vLiberacaoTelaPedido's element). The
// customer and agent are ENTITY codes, as typed in the release's fields.
struct TLiberacaoTelaPedido {
  double CODIGO_CLIENTE = 0;
  double CODIGO_EMPRESA = 0;
  double CODIGO_REPRESENTANTE = 0;
  double SEQUENCIAL_TABELA_PRECO = 0;
  std::string NUMERO_TABELA;
  double CODIGO_PRODUTO = 0;
  double PRECO_ANTERIOR = 0;
  double PRECO_LIBERADO = 0;
  TDateTime DATA = 0;
  double COMISSAO = 0;
  double ALTERA_COMISSAO = 0;
  double PRECO_CUSTO_ANTERIOR = 0;
  double PRECO_CUSTO_LIBERADO = 0;
  double ALTERA_PRECO_CUSTO = 0;
  double VENDA_LIBERADA = 0;
  double LIBERADO_PRECO_FORA_ALCADA = 0;
  double PESO_MINIMO_LIBERACAO = 0;
  double SEQUENCIAL_CONDICAO_PAGAMENTO = 0;
  std::string CODIGO_CONDICAO_PAGAMENTO;
  double SEQUENCIAL_ITEM_PEDIDO = 0;
};

// The price-release list form (F_LiberacaoPreco) as order entry drives it.
class LiberacaoPrecoPedido {
public:
  virtual ~LiberacaoPrecoPedido() = default;
  virtual ui::TForm& Formulario() = 0;
  // The company box's key value (DBLookupComboBox1).
  virtual void SelecionaEmpresa(const Variant& codigoEmpresa) = 0;
  // vLiberacaoTelaPedido of the release's detail form.
  virtual std::vector<TLiberacaoTelaPedido>& TelaPedido() = 0;
  // B_LocalizaClick: the list read again for the selected company.
  virtual void Localiza() = 0;
  // MainTable positioned on a release; false when the list lacks it.
  virtual bool PosicionaLiberacao(const Variant& idLiberacaoPreco) = 0;
  // B_NovoClick with B_Altera (alterar) or B_Novo as sender; returns when
  // the release's detail form has closed.
  virtual void AbreLiberacao(bool alterar) = 0;
};

// Creates the list form owned by `owner`; registered by the approvals.
using CriaLiberacaoPreco = std::function<LiberacaoPrecoPedido*(ui::TComponent* owner)>;
void RegistraLiberacaoPreco(CriaLiberacaoPreco cria);
// The registered maker's list form, or nullptr when none is registered.
LiberacaoPrecoPedido* CriaListaLiberacaoPreco(ui::TComponent* owner);

}  // namespace orvex
