-- The postal-code lookup adds the cities and postal codes found at the
-- maker's service: a city's own code beside its key, the street and district
-- of a postal code, and the sequence of the city keys.
ALTER TABLE ORVEX_FIN.CIDADE ADD CODIGO NUMBER(9);
ALTER TABLE ORVEX_FIN.CEP ADD LOGRADOURO VARCHAR2(100);
ALTER TABLE ORVEX_FIN.CEP ADD BAIRRO VARCHAR2(100);
CREATE SEQUENCE ORVEX_FIN.SQ_CIDADE START WITH 1;
