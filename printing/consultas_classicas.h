#pragma once
// Statements the classic layouts put in Q_Relatorio in place of the host's.
#include <string>
#include <vector>

namespace orvex {

// One row per product of each invoice (situation 'G' or 'I') of the orders
// staged under key 0 of ORVEX.CLAUSULA_IN, by invoice number and product
// code; composition lines split the product by their percentage.
const std::vector<std::string>& SqlRelatorioPorNota();

// As SqlRelatorioPorNota, with QTDE_ITEM_NOTA (the rows of each invoice) and
// the order's OBSERVACAO_CERTIFICADO.
const std::vector<std::string>& SqlCertificadoValdrin();

// The Corumel guide's rows: by product code, the invoice range of all its
// invoices in NOTAS ("first a last").
const std::string& SqlGuiaTransitoCorumel();

}  // namespace orvex
