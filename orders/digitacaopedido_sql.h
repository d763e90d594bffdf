#pragma once
// The statements of the order list: the list itself (both branches built
// from one select list), its items, and the pieces a search puts in place
// of the list's markers.
#include <array>
#include <string>
#include <vector>

#include "platform/base/datetime.h"

namespace orvex::pedidos {

// The list statement as designed, line by line, with its markers.
std::vector<std::string> SqlListaPedidos();
// The list's two branches (sales region, then sales team) joined by UNION
// ALL, each with `colunas` after its own select list and `final` after its
// conditions; the print form reads them with columns of its own.
std::vector<std::string> SqlRamosListaPedidos(const std::vector<std::string>& colunas,
                                              const std::vector<std::string>& final);
// The status the list shows, SITUACAO_PED, over the branches as alias M
// (each line after `recuo`, the last ending in a comma).
std::vector<std::string> SqlSituacaoPedido(const std::string& recuo);
// The header's write statements: every value the field of the same name,
// the key of the row written its old value.
std::vector<std::string> SqlModificaPedido();
std::vector<std::string> SqlInserePedido();
// The items of one order (:SEQUENCIAL_PEDIDO), ending with "/*FILTRO*/".
std::vector<std::string> SqlItensPedido();

// Search fields of ComboCampo, in their order.
enum CampoPesquisa {
  cpNumeroPedido, cpCategoria, cpRomaneio, cpCliente, cpCnpjCliente, cpEquipeVenda, cpRegiaoVenda
};
// Operators of ComboOperador, in their order.
enum OperadorPesquisa { opContendo, opIniciado, opFinalizado, opIgual, opMenor, opMenorIgual,
                        opMaior, opMaiorIgual, opDiferente };

// The condition of a search (" AND <column> <op> :PESQUISA"), the marker it
// replaces and what reaches the parameter: the pattern or the value, as text
// or as a number. Empty condition when the text is blank.
struct CondicaoPesquisa {
  std::string marcador;
  std::string condicao;
  std::string valor;
  bool texto = true;
};
CondicaoPesquisa MontaCondicaoPesquisa(int campo, int operador, const std::string& texto);

// Whether the search skips period and status: a number or load-list search
// with something typed.
bool PesquisaDireta(int campo, const std::string& texto);

// DATA and DATA_FINAL of a period of ComboPeriodo; weeks start on Monday.
struct Periodo {
  TDateTime data = 0, dataFinal = 0;
};
Periodo PeriodoPesquisa(int periodo, TDateTime hoje, TDateTime personalizado,
                        TDateTime personalizadoFinal);

// The status condition from the boxes checked, in the order Incompleto,
// Pendente, Expedido, Em Expedição, Aprovado, Cancelado, Faturado,
// Reprovado; empty with none or all eight.
std::string FiltroSituacao(const std::array<bool, 8>& marcados);
// The production condition from Planejamento, Produzindo, Finalizado,
// Estoque; empty with none or all four.
std::string FiltroProducaoEncomenda(const std::array<bool, 4>& marcados);

// The statements of the warnings on old orders, for :CODIGO_EMPRESA.
std::vector<std::string> SqlPedidosPendentes();
std::vector<std::string> SqlPedidosEntregaFutura();

}  // namespace orvex::pedidos

namespace orvex::pedidos {
// The detail form's status of one order (:SEQUENCIAL_PEDIDO): SITUACAO_PED,
// SITUACAO_PEDIDO and CONDICAO_PEDIDO from the order, its items and its
// company's parameters.
std::vector<std::string> SqlBuscaSituacao();
}  // namespace orvex::pedidos
