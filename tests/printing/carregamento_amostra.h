#pragma once

// The sample plant's loading as the printing tests send it to its load list.

namespace orvex::teste {

// What the classic layouts with a query of their own read of the loading
// beyond what the demo stages: the load list and its vehicle, the invoices'
// numbers, customer and state, the plant's and the customer's address, the
// products' certificate data.
inline const char* const kCarregamentoDaAmostra[] = {
    "UPDATE ORVEX_FIS.EMPRESA SET CIDADE = 'Rondonópolis', ENDERECO = 'Rod. BR 364', NUMERO = 'km 5', "
    "ESTABELECIMENTO_ORIGEM = 'Matriz' WHERE CODIGO_EMPRESA = 1",
    "INSERT INTO ORVEX_FRO.EQUIPAMENTO (CODIGO_EQUIPAMENTO, DESCRICAO) VALUES (7, 'Caminhão Baú')",
    "INSERT INTO ORVEX_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA, CODIGO_VEICULO, PLACA_VEICULO, "
    "DATA_SAIDA, NUMERO_LACRE) VALUES (7001, 1, 7, 'QAB1234', TO_DATE('14/12/2026 06:40', 'DD/MM/YYYY HH24:MI'), "
    "'00451')",
    "UPDATE ORVEX_VEN.PEDIDO SET SEQUENCIAL_ROMANEIO = 7001, CODIGO_CLIENTE = 1100 "
    "WHERE SEQUENCIAL_PEDIDO IN (9001, 9002)",
    "UPDATE ORVEX_FIN.CLIENTE SET CIDADE = 'Cuiabá', ENDERECO = 'Rua A', NUMERO = '10' WHERE CODIGO_CLIENTE = 1100",
    "UPDATE ORVEX_MAT.NOTA_SAIDA SET NOTA_SAIDA = NUMERO_NOTA, CODIGO_CLIENTE = 1100, SEQUENCIAL_ROMANEIO = 7001, "
    "SITUACAO = 'G' WHERE SEQUENCIAL_NOTA_SAIDA IN (501, 502)",
    "UPDATE ORVEX_VEN.PRODUTO SET CODIGO_PRODUTO = SEQUENCIAL_PRODUTO, DESCRICAO_CERTIFICADO = DESCRICAO, "
    "ESPECIE_VOLUME = 'CAIXA', SIF = 1234",
};

}  // namespace orvex::teste
