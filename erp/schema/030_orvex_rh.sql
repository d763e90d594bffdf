-- ORVEX_RH: employees (per-user flags of the library's forms).
CREATE TABLE ORVEX_RH.FUNCIONARIO (
  CODIGO_FUNCIONARIO NUMBER(9) PRIMARY KEY,
  NOME               VARCHAR2(100),
  USUARIO            VARCHAR2(30)
);
