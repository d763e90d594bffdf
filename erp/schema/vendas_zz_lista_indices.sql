-- The order list sums and counts each order's items a dozen times a row
-- (values, weights, shipped quantities, modes): an index that holds every
-- item column those sums read answers them without a visit to the table.
-- The item key comes second so an order's items keep their order.

CREATE INDEX ORVEX_VEN.IX_ITEM_PEDIDO_LISTA ON ITEM_PEDIDO (SEQUENCIAL_PEDIDO, SEQUENCIAL_ITEM_PEDIDO,
  SEQUENCIAL_PRODUTO, EXPEDIDO, TIPO_UNIDADE_MEDIDA, QUANTIDADE, QUANTIDADE_PESO, QUANTIDADE_EXPEDIDO,
  PESO_MEDIO_ESTOQUE, VALOR_UNITARIO, MODO_EMBARQUE);
