#pragma once
// The statements of the chain-store distribution that the detail form and
// its store and delivery dialogs share: the slot grid's query, the column
// finder (which customer holds each of the 50 slots of an order) and the
// slot writes.
#include <string>
#include <vector>

#include "platform/base/variant.h"

namespace orvex::distribuicao {

constexpr int kSlots = 50;

constexpr const char* kExcedeQuantidade =
    "Operação não permitida! A quantidade total distribuída não pode ultrapassar a quantidade do pedido. Por favor "
    "verifique.";
constexpr const char* kLimiteLojas =
    "ATENÇÃO! É permitido selecionar apenas 50 Lojas para a distribuição. Por favor verifique.";

// One row per item of the order (parameter SEQUENCIAL_PEDIDO) with its
// distribution row and the customer of each slot.
std::vector<std::string> SqlItemDistribuicaoRede();
// UPD_ItemDistribuicaoRede's modify: the 50 quantities of the row.
std::vector<std::string> SqlModificaQuantidades();
// One row per slot (CODIGO_CLIENTE, COLUNA) of the order's layout; with
// `porCliente` only the slot of the customer CODIGO_CLIENTE.
std::vector<std::string> SqlLocalizaColuna(bool porCliente);
// The order's slot layout as a subquery (slots that hold a customer only).
std::string SqlLayoutPedido();

// The number of a slot as statement text (1..50 only: column names are
// made of it).
std::string Slot(int coluna);

// Runs `linhas` on the shared connection with the parameters given.
void Executa(const std::vector<std::string>& linhas, const std::vector<std::pair<std::string, Variant>>& params);
// Every distribution row of the order's items: "SET <sets>", committed
// unless `confirma` is false (a caller's transaction is open).
void AtualizaLinhasPedido(const Variant& sequencialPedido, const std::string& sets,
                          const std::vector<std::pair<std::string, Variant>>& params = {}, bool confirma = true);
// The slots of the order that hold no customer, in ascending order.
std::vector<int> SlotsLivres(const Variant& sequencialPedido);

}  // namespace orvex::distribuicao
