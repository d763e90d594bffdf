#pragma once
// "Venda (Matricial)": the character-cell layout of one order, 80 columns,
// two orders per 66-line page or one per 33-line page.
#include <functional>
#include <string>
#include <vector>

#include "platform/cellprint/rdprint.h"

namespace orvex::pedidos {

struct PedidoMatricial {
  std::string numeroPedido;
  std::string dataEmissao;  // display text, dd/mm/yyyy
  std::string codigoCliente;
  std::string nomeCliente;
  std::string fantasiaRepresentante;
  std::string enderecoNumero;
  std::string bairro;
  std::string cidade;
  std::string uf;
  std::string fone;
  std::string condicaoPagamento;
  std::string especieCobranca;
};

struct ItemMatricial {
  std::string codigoProduto;
  std::string nome;
  std::string unidade;  // TIPO_UNIDADE_MEDIDA_PRODUTO
  double quantidade = 0;
  double valorUnitario = 0;
  int qtdeDecimal = 0;  // of the order: the most decimals of its unit prices
};

constexpr int kColunasMatricial = 80;

// Sets the component up for the layout: Epson, 80 columns, 6 lpi, 10 cpi,
// accents transliterated; the page length is the caller's (33 or 66).
void ConfiguraMatricial(TRDprint& rd);

// Prints the order from the first line L on the current page. Items take
// lines L+10 to L+27; an order with more goes on with "**Continua**" at
// L+28 and the rest from L+11 of a new page. The two closing lines stand at
// L+28 and L+29 of the page where the order ends.
void ImprimePedidoMatricial(TRDprint& rd, const PedidoMatricial& pedido,
                            const std::vector<ItemMatricial>& itens, int L);

// The orders of a print one after the other: with two per page the second
// starts at line 35, with one per page every order at line 1 of its page.
// A page is started only when another order follows, so the job ends on
// the page of its last order. imprime(i, L) prints order i from line L.
void ImprimePedidosMatricial(TRDprint& rd, bool umPorPagina, int quantidade,
                             const std::function<void(int indice, int L)>& imprime);

}  // namespace orvex::pedidos
