-- The item save of order entry: the table price setting of the agents paid
-- over the price, the conversion units a billing unit must be one of, and
-- the chain-store row of every item of a distributed order (its 50 store
-- slots). Named to run after the files whose tables it extends.
ALTER TABLE ORVEX.CONFIG_ORVEX ADD VALOR_UNITARIO_TABELA_PRECO VARCHAR2(1);

-- ORVEX_MAT.CONVERSAO_UNIDADE is created in another schema file.
ALTER TABLE ORVEX_MAT.CONVERSAO_UNIDADE ADD FATOR_CONVERSAO          NUMBER(15,6);

-- ORVEX_VEN.PEDIDO_DISTRIBUICAO_REDE, its key, its 50 slots and its sequence
-- come from the order-closing schema file.
