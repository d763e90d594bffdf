-- What the order header's customer, agent, team, terms and freight read:
-- party links, regions, category and price-table links, instalments,
-- sections, freight modalities and team members. Named to run after
-- vendas_pedido_detalhe.sql, whose tables it extends.

-- ORVEX_FIN.CLIENTE_REPRESENTANTE is created in another schema file.
ALTER TABLE ORVEX_FIN.CLIENTE_REPRESENTANTE ADD DATA_EXCLUSAO        DATE;
ALTER TABLE ORVEX_FIN.CLIENTE_REPRESENTANTE ADD USUARIO_EXCLUSAO     VARCHAR2(30);

-- ORVEX_FIN.REGIAO_REPRESENTANTE is created in another schema file.


-- ORVEX_FIN.CLIENTE.SEQUENCIAL_REGIAO_VENDA is created in another schema file.
-- ORVEX_FIN.CLIENTE.CEP is created in another schema file.
ALTER TABLE ORVEX_FIN.CLIENTE ADD CODIGO_MODALIDADE_FRETE NUMBER(3);
ALTER TABLE ORVEX_FIN.CLIENTE ADD COBRAR_FRETE_VENDA NUMBER(1);

ALTER TABLE ORVEX_VEN.CATEGORIA_PEDIDO ADD CATEGORIA_DEFAULT NUMBER(1);
-- ORVEX_VEN.CATEGORIA_PEDIDO.PERMISSAO_EMPRESA is created in another schema file.
-- ORVEX_VEN.CATEGORIA_PEDIDO.FATURAMENTO_PRODUTO_FALTA is created in another schema file.

-- ORVEX_VEN.CATEGORIA_PEDIDO_REPRESENTANTE is created in another schema file.
ALTER TABLE ORVEX_VEN.CATEGORIA_PEDIDO_REPRESENTANTE ADD "DEFAULT"                   NUMBER(1);

-- ORVEX_VEN.CATEGORIA_PEDIDO_CLIENTE is created in another schema file.
ALTER TABLE ORVEX_VEN.CATEGORIA_PEDIDO_CLIENTE ADD "DEFAULT"                   NUMBER(1);

-- ORVEX_VEN.CATEGORIA_PEDIDO_EMPRESA is created in another schema file.


-- ORVEX_VEN.TABELA_PRECO.CANCELADO is created in another schema file.
-- ORVEX_VEN.TABELA_PRECO.CODIGO_EMPRESA is created in another schema file.

-- ORVEX_FIN.CLIENTE_TABELA_PRECO is created in another schema file.
ALTER TABLE ORVEX_FIN.CLIENTE_TABELA_PRECO ADD PADRAO                  NUMBER(1);

-- ORVEX_VEN.TABELA_PRECO_REPRESENTANTE is created in another schema file.


-- ORVEX_VEN.TABELA_PRECO_CONDICAO is created in another schema file.


-- ORVEX_FIN.CONDICAO_SITUACAO is created in another schema file.
ALTER TABLE ORVEX_FIN.CONDICAO_SITUACAO ADD PRINCIPAL                     NUMBER(1);

-- ORVEX_VEN.PARCELA_CONDICAO is created in another schema file.


ALTER TABLE ORVEX_FIN.ESPECIE_COBRANCA_CLIENTE ADD PADRAO NUMBER(1);

-- ORVEX_VEN.EQUIPE_VENDA_MEMBRO is created in another schema file.


ALTER TABLE ORVEX_FIN.REPRESENTANTE ADD RAZAO_SOCIAL VARCHAR2(100);
ALTER TABLE ORVEX_FIN.REPRESENTANTE ADD NOME_FANTASIA VARCHAR2(100);

-- The parties as the lookups list them.
CREATE VIEW ORVEX_VEN.V_ENTIDADE AS
  SELECT E.ID_ENTIDADE, E.CODIGO_ENTIDADE, E.NOME, E.FANTASIA, E.CPF_CNPJ, E.CEP, E.CIDADE, E.UF, E.ATIVA
    FROM ORVEX_VEN.ENTIDADE E;

-- ORVEX_FIN.CEP is created in another schema file.


-- ORVEX_FIN.CIDADE.ID_CIDADE is created in another schema file.

CREATE TABLE ORVEX_FIS.MODALIDADE_FRETE_NFE (
  CODIGO_MODALIDADE_FRETE NUMBER(3) PRIMARY KEY,
  DESCRICAO               VARCHAR2(100)
);

ALTER TABLE ORVEX_VEN.PARAMETROS ADD FRETE_PADRAO NUMBER(3);
ALTER TABLE ORVEX_NFE.PARAMETROS ADD VERSAO_XML_NFE VARCHAR2(10);

-- ORVEX_VEN.SECAO_COMERCIAL_CLIENTE is created in another schema file.
ALTER TABLE ORVEX_VEN.SECAO_COMERCIAL_CLIENTE ADD SEQUENCIAL_TABELA_PRECO NUMBER(15);

-- The priced items of a price table, as far as the condition of a 'CO'
-- table is read from them.
-- ORVEX_VEN.ITEM_PRECO is created in another schema file.


-- ORVEX_VEN.OCORRENCIA_TABELA_PRECO is created in another schema file.


-- The kind of an electronic invoice (1 outgoing).
ALTER TABLE ORVEX_NFE.NOTA_FISCAL ADD TIPO_DOCUMENTO NUMBER(1);

-- The delivery places' street, the customer's city, the ports' state.
ALTER TABLE ORVEX_FIN.LOCAL_ENTREGA ADD ENDERECO VARCHAR2(100);
ALTER TABLE ORVEX_FIN.LOCAL_ENTREGA ADD NUMERO VARCHAR2(10);
-- ORVEX_FIN.CLIENTE.CIDADE is created in another schema file.
ALTER TABLE ORVEX_VEN.PORTO ADD UF VARCHAR2(2);
