#pragma once
// Re-invoicing from a returns occurrence bulletin: the re-invoiced order is
// put on the bulletin's load list (created released and shipped when there
// is none), linked to the bulletin, and undone as a whole when that fails.
// The bulletin form lies outside this library: what the routines read of
// it comes in a BoletimRefaturamento.
#include "platform/base/variant.h"
#include "platform/db/dataset.h"

namespace orvex {

// The bulletin's transport data, as the new load list takes it.
struct TransporteRefaturamento {
  Variant UF_PLACA, CODIGO_VEICULO, PLACA_VEICULO, PLACA_CARRETA, PLACA_CARRETA2, NUMERO_LACRE,
      SEQUENCIAL_TRANSPORTADORA;
};

// What the routines use of the bulletin form.
struct BoletimRefaturamento {
  // The current bulletin (ID_BOLETIM_OCORRENCIA_DEV; PENDENTE_REFATURAMENTO
  // and DESC_RAFATURAMENTO are written back while it is being edited).
  db::Dataset* Boletim = nullptr;
  // The order header (CODIGO_EMPRESA, DATA_EMISSAO, SEQUENCIAL_REGIAO_VENDA).
  db::Dataset* Pedido = nullptr;
  TransporteRefaturamento Transporte;
  // Set, the undo keeps the bulletin's pending mark as it is.
  bool MantemPendenciaRefaturamento = false;
};

// The load list of the bulletin's re-invoiced orders still open (no order
// invoiced, no cancelled invoice), or 0.
double RetornaRomaneioPedidoRefaturado(double boletim);
void GeraRomaneioPedidoRefaturado(BoletimRefaturamento& form, double boletim, double pedido);
// Records the link bulletin - load list - order once, and commits.
void RelacionaPedidoRefaturadoBoletim(double boletim, double pedido, double romaneio);
// Removes the order, its items and its links, commits, then refreshes the
// bulletin's pending mark.
void DesfazPedidoRefaturado(BoletimRefaturamento& form, double pedido);
void AtualizaPendenciaRefaturamento(BoletimRefaturamento& form);
// A plate as the load list stores it: seven characters after trimming become
// the first three, a blank and the next four; any other stays as it was.
Variant FormataPlacaRefaturamento(const Variant& placa);

}  // namespace orvex
