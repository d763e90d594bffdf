#pragma once
// Makes the detail form's "Cortar Produto do Pedido", "Lista de Cortes de
// Produtos" and "Solicitar &Crédito" open this library's forms.
namespace orvex {
void RegistraCorte();
}
