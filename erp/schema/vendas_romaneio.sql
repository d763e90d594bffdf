-- Load-list assembly: the list sequence, commission types (the Marchant
-- rule), postal codes and delivery-place addresses the candidates show,
-- routing-system states, and the rights and parameters the forms read.
-- Named to run after the order list's and the detail form's scripts, whose
-- tables it extends.
CREATE SEQUENCE ORVEX_VEN.SQ_ROMANEIO START WITH 1;

CREATE TABLE ORVEX_FIN.TIPO_COMISSAO (
  CODIGO_TIPO_COMISSAO NUMBER(9) PRIMARY KEY,
  DESCRICAO            VARCHAR2(60),
  -- 'S' Padrão, 'O' Sobre Preço, 'R' Repasse, 'M' Margem
  COMPOSICAO           CHAR(1)
);
ALTER TABLE ORVEX_FIN.REPRESENTANTE ADD CODIGO_TIPO_COMISSAO NUMBER(9);

-- ORVEX_FIN.CEP is created in another schema file.


-- ORVEX_FIN.LOCAL_ENTREGA.ENDERECO is created in another schema file.
-- ORVEX_FIN.LOCAL_ENTREGA.NUMERO is created in another schema file.

ALTER TABLE ORVEX_VEN.CATEGORIA_PEDIDO ADD CODIGO_OBJETO_CUSTO NUMBER(9);
-- ORVEX_VEN.PARAMETROS.FRETE_PADRAO is created in another schema file.

-- The order's state in the routing systems it was exported to.
-- ORVEX_VEN.PEDIDO_INTEGRACAO and its order index are created in another schema file.

CREATE INDEX ORVEX_VEN.IX_PEDIDO_ROMANEIO ON PEDIDO (SEQUENCIAL_ROMANEIO);

ALTER TABLE ORVEX_RH.FUNCIONARIO ADD PERMITE_GERAR_ROM_TELA_PEDIDO NUMBER(1);
ALTER TABLE ORVEX_RH.FUNCIONARIO ADD PERMITE_ALTERAR_ROM_INTEGRADO NUMBER(1);
ALTER TABLE ORVEX_VEN.PARAMETROS ADD UTILIZA_ORDEM_ENTREGA NUMBER(1);
