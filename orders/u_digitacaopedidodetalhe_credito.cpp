// Credit tests, price lookups and decimal routines of the order detail form.
#include <cmath>

#include "orders/u_digitacaopedidodetalhe.h"

namespace orvex {

bool TF_DigitacaoPedidoDetalhe::UltrapassouLimiteCredito(bool, double) { return false; }
bool TF_DigitacaoPedidoDetalhe::UltrapassouLimitePedido(double) { return false; }
bool TF_DigitacaoPedidoDetalhe::UltrapassouLimiteDia(double) { return false; }
std::string TF_DigitacaoPedidoDetalhe::alimentaSqlTabelaPreco(const std::string&) { return {}; }

// Half to even on the scaled value, as the ERP's own rounding does.
double TF_DigitacaoPedidoDetalhe::ArredondaCasas(unsigned char casas, double valor) {
  const double escala = casas == 4 ? 10000.0 : 100.0;
  return std::nearbyint(valor * escala) / escala;
}

double TF_DigitacaoPedidoDetalhe::TruncaCasas(unsigned char casas, double valor) {
  const double escala = std::pow(10.0, casas);
  return std::trunc(valor * escala) * (1.0 / escala);
}

}  // namespace orvex
