#pragma once
// Client of the card-payment checkout service for a sales order: payment
// link, payment queries, capture and void. Each operation opens a REST
// integration connection module of its own, records the outcome on the
// order and in its card history, and answers "OK" or an error text; none
// raises.
#include <cstdint>
#include <optional>
#include <string>

#include "integrations/checkout/json_checkout.h"
#include "integrations/checkout/pedido_checkout.h"
#include "integrations/checkout/talvenor_checkout_conn.h"

namespace orvex::integrations {

class TCieloCheckout {
public:
  TCieloCheckout() = default;
  TCieloCheckout(const TCieloCheckout&) = delete;
  TCieloCheckout& operator=(const TCieloCheckout&) = delete;

  std::string CriarLinkPagamento(const std::string& AIdPedido, std::string& AJsonRetorno);
  std::string AtualizarLinkPagamento(const std::string& AIdPedido, std::string& AJsonRetorno);
  std::string ConsultarLinkPagamento(const std::string& AIdPedido, std::string& AJsonRetorno);
  std::string ExcluirLinkPagamento(const std::string& AIdPedido, std::string& AJsonRetorno);
  std::string ConsultarPagamentoIDLink(const std::string& AIdPedido, std::string& AJsonRetorno);
  std::string ConsultarPagamentoCheckoutOrderNumber(const std::string& AIdPedido,
                                                    std::string& AJsonRetorno);
  std::string CapturarTransacao(const std::string& AIdPedido, std::string& AJsonRetorno);
  std::string CancelarTransacao(const std::string& AIdPedido, std::string& AJsonRetorno);

  std::string getCamposJsonString(const std::string& json, const std::string& value) {
    return integrations::getCamposJsonString(json, value);
  }

  // The order as the operations read it (amounts as digits in cents, the
  // weight in thousandths).
  struct DadosPedido {
    std::string numeroPedido, idLink, orderNumberLink, cartaoSituacao;
    bool linkNulo = true, orderNumberNulo = true;
    int64_t tipoIntegracaoApi = 0;
    std::string idIntegracaoApi;
    std::string valorTotal, peso, descricaoProdutos, valorEnviado, valorTotalNota;
  };

private:
  enum class Operacao {
    CriarLink, AtualizarLink, ConsultarLink, ExcluirLink, PagamentoIDLink,
    PagamentoOrderNumber, Capturar, Cancelar,
  };
  std::string Executa(Operacao operacao, const std::string& AIdPedido, std::string& AJsonRetorno);

  void AtualizaPercPreAutorizacao(const std::string& AIdPedido, TTalvenorCheckoutConn& conexao);
  void RenovaTokenVencido(const std::string& AIdPedido, const std::string& AIdAPI,
                          TTalvenorCheckoutConn& conexao);
  bool AutorizacaoVigente(const std::string& AIdPedido, TTalvenorCheckoutConn& conexao);

  void GravaRetornoLink(const std::string& AIdPedido, const std::string& AJsonRetorno,
                        TTalvenorCheckoutConn& conexao, const std::string& AOperacao);
  void GravaRetornoPagamentoIDLink(const std::string& AIdPedido, const std::string& AJsonRetorno,
                                   TTalvenorCheckoutConn& conexao, const std::string& AOperacao);
  void GravaRetornoPagamentoOrderNumber(const std::string& AIdPedido,
                                        const std::string& AJsonRetorno,
                                        TTalvenorCheckoutConn& conexao,
                                        const std::string& AOperacao);
  void GravaRetornoTransacao(const std::string& AIdPedido, const std::string& AJsonRetorno,
                             TTalvenorCheckoutConn& conexao, int64_t AValorNota,
                             const std::string& AOperacao);
};

}  // namespace orvex::integrations
