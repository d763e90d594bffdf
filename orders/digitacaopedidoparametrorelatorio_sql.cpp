/*
 * Builds Oracle statements as lists of text lines; nothing is run here and no value is
 * concatenated in, so callers supply the bind variables. The order query is assembled from the
 * order list's own branches and status expression, so changes to those pieces reach the printout
 * too. The item query and the block that marks orders as printed are fixed text, tied to an order
 * or a selection through binds alone.
 */
#include "orders/digitacaopedidoparametrorelatorio_sql.h"

#include "orders/digitacaopedido_sql.h"

namespace orvex::pedidos {

namespace {

// What the layouts read beyond the list's own columns.
const std::vector<std::string>& ColunasImpressao() {
  // These lines go unchanged into both branches, so the table aliases they use must exist in each
  // one, and the UNION ALL keeps matching columns. For the notes, TRIM of a blank text is NULL in
  // Oracle, which drops that note with its heading. With only an expedition note 'X' the
  // concatenation is two returns plus 'EXPEDIÇÃO: X', and SUBSTR from position 3 leaves
  // 'EXPEDIÇÃO: X'; with no notes the result is NULL.
  static const std::vector<std::string> colunas = {
      "       EMPRESA.CNPJ CNPJ_EMPRESA,",
      "       CLIENTE.ENDERECO || ', ' || CLIENTE.NUMERO CLIENTE_ENDERECO_NUMERO,",
      "       CLIENTE.BAIRRO CLIENTE_BAIRRO, ENT_CLI.FONE FONE_CLIENTE,",
      "       ESPECIE_COBRANCA.TIPO ESPECIE_COBRANCA,",
      // The notes that are not blank, each after two carriage returns; the
      // first pair is cut off again.
      "       SUBSTR(DECODE(TRIM(PEDIDO.OBSERVACAO_PEDIDO), NULL, NULL,",
      "                     CHR(13) || CHR(13) || 'PEDIDO: ' || PEDIDO.OBSERVACAO_PEDIDO) ||",
      "              DECODE(TRIM(PEDIDO.OBSERVACAO), NULL, NULL,",
      "                     CHR(13) || CHR(13) || 'EXPEDIÇÃO: ' || PEDIDO.OBSERVACAO) ||",
      "              DECODE(TRIM(PEDIDO.OBSERVACAO_NOTA), NULL, NULL,",
      "                     CHR(13) || CHR(13) || 'FATURAMENTO: ' || PEDIDO.OBSERVACAO_NOTA), 3)",
      "         OBSERVACOES_CONCATENADAS,",
  };
  return colunas;
}

}  // namespace

// Nests three levels: the branches become M, the status is computed over M's columns, and PED adds
// the constant SELECIONA = 0 and the sort. The alias M is fixed by SqlSituacaoPedido, which refers
// to it by that name.
std::vector<std::string> SqlPedidosRelatorio() {
  std::vector<std::string> out{"SELECT PED.*, 0 SELECIONA FROM (",
                               "SELECT /*PRG# 0263*/ M.*,"};
  std::vector<std::string> situacao = SqlSituacaoPedido("       ");
  // Drops exactly one character, so the last status line must end in the comma itself, with no
  // space after it; a comma left before FROM would make the statement invalid.
  situacao.back().pop_back();  // the status is the last column here
  for (std::string& l : situacao) out.push_back(std::move(l));
  out.emplace_back("  FROM (");
  // The marker lands once in each branch, so the selection has to replace both occurrences;
  // replacing only the first would leave the sales team branch unrestricted. Left in place it is
  // just an SQL comment.
  for (std::string& l : SqlRamosListaPedidos(ColunasImpressao(), {"   /*FILTRO*/"})) out.push_back(std::move(l));
  out.emplace_back("       ) M");
  // Sorting happens outside the union because UNION ALL promises no order of its own.
  out.emplace_back(") PED ORDER BY PED.SEQUENCIAL_PEDIDO");
  return out;
}

// Works in layers because a column alias can't be used in the select list that defines it: T
// prices each item, V shares out the freight, the outer query adds IPI. With TIPO_FRETE 'C',
// freight 30 and items of 100 and 200, the shares are 10 and 20; at 10% IPI the first item pays 11
// and totals 121. Other freight types, or a zero order total, give a share of 0 and avoid the
// division. SUM OVER () spans all rows, so the restriction to one order must stay inside T.
std::vector<std::string> SqlItemPedidoRelatorio() {
  // QTDE_DECIMAL is the widest price scale in the order, capped at 4: prices 5, 2.5 and 1.125 give
  // 3 on every item. The ICMS subquery must find at most one row, or Oracle raises an error;
  // finding none gives rate 0 and the '*' mark, as does a customer without a state. The (+) joins
  // keep items whose customer, company, fiscal class or price table is missing. CONFIG_ORVEX has
  // no join condition, so the item count relies on it holding a single row.
  return {
      "SELECT /*PRG# 0263*/ V.*,",
      "       ROUND((V.VALOR_TOTAL + V.VALOR_FRETE_ITEM) * V.ALIQ_IPI / 100, 2) VALOR_IPI,",
      "       V.VALOR_TOTAL + ROUND((V.VALOR_TOTAL + V.VALOR_FRETE_ITEM) * V.ALIQ_IPI / 100, 2) +",
      "       V.VALOR_FRETE_ITEM TOTAL_ITEM",
      "  FROM (SELECT T.*,",
      "               CASE WHEN T.TIPO_FRETE = 'C' AND SUM(T.VALOR_TOTAL) OVER () <> 0",
      "                    THEN ROUND(T.VALOR_TOTAL / SUM(T.VALOR_TOTAL) OVER () * NVL(T.VALOR_FRETE, 0), 2)",
      "                    ELSE 0 END VALOR_FRETE_ITEM",
      "          FROM (SELECT I.SEQUENCIAL_ITEM_PEDIDO, PR.CODIGO_PRODUTO, PR.DESCRICAO NOME,",
      "                       PR.CODIGO_PRODUTO || ' ' || PR.DESCRICAO COD_NOME_PRODUTO,",
      "                       NVL(I.QUANTIDADE, 0) QUANTIDADE,",
      "                       DECODE(I.TIPO_UNIDADE_MEDIDA, 'U', 'Und', 'Peso') TIPO_UNIDADE,",
      "                       CASE WHEN I.TIPO_UNIDADE_MEDIDA = 'U' THEN DECODE(PR.TIPO_CLASSIFICACAO, 'CCO', 'PC', 'CX')",
      "                            ELSE PR.CODIGO_UNIDADE_PESO END TIPO_UNIDADE_MEDIDA_PRODUTO,",
      "                       CASE WHEN I.TIPO_UNIDADE_MEDIDA = 'U' THEN NVL(PR.PESO_LIQUIDO, 0) * NVL(I.QUANTIDADE, 0)",
      "                            ELSE NVL(I.QUANTIDADE, 0) END PESO_LIQUIDO,",
      "                       CASE WHEN I.TIPO_UNIDADE_MEDIDA = 'U' THEN NVL(PR.PESO_BRUTO, 0) * NVL(I.QUANTIDADE, 0)",
      "                            ELSE NVL(I.QUANTIDADE_PESO, 0) END PESO_BRUTO,",
      "                       I.VALOR_UNITARIO,",
      // Not yet shipped and sold by the kilo: the net weight at the price.
      "                       CASE WHEN NVL(I.EXPEDIDO, 0) = 0 AND PR.CODIGO_UNIDADE_PESO = 'KG'",
      "                            THEN ROUND(CASE WHEN I.TIPO_UNIDADE_MEDIDA = 'U'",
      "                                            THEN NVL(PR.PESO_LIQUIDO, 0) * NVL(I.QUANTIDADE, 0)",
      "                                            ELSE NVL(I.QUANTIDADE, 0) END * I.VALOR_UNITARIO, 2)",
      "                            ELSE ROUND(ORVEX_VEN.PKG_ITEM_PEDIDO.CALCULAR_VALOR_TOTAL(I.EXPEDIDO,",
      "                                   I.TIPO_UNIDADE_MEDIDA, I.QUANTIDADE_PESO, I.VALOR_UNITARIO,",
      "                                   I.QUANTIDADE_EXPEDIDO, I.QUANTIDADE, I.PESO_MEDIO_ESTOQUE,",
      "                                   PR.CODIGO_UNIDADE_PESO, PR.CODIGO_UNIDADE_MEDIDA, PR.PESO_LIQUIDO,",
      "                                   CFG.CODIGO_PAIS_EMPRESA, TP.CODIGO_INDICE, CFG.MOEDA_ESTRANGEIRA1,",
      "                                   CFG.MOEDA_ESTRANGEIRA2), 2) END VALOR_TOTAL,",
      "                       (SELECT MAX(CASE WHEN X.VALOR_UNITARIO = ROUND(X.VALOR_UNITARIO, 0) THEN 0",
      "                                        WHEN X.VALOR_UNITARIO = ROUND(X.VALOR_UNITARIO, 1) THEN 1",
      "                                        WHEN X.VALOR_UNITARIO = ROUND(X.VALOR_UNITARIO, 2) THEN 2",
      "                                        WHEN X.VALOR_UNITARIO = ROUND(X.VALOR_UNITARIO, 3) THEN 3 ELSE 4 END)",
      "                          FROM ORVEX_VEN.ITEM_PEDIDO X WHERE X.SEQUENCIAL_PEDIDO = I.SEQUENCIAL_PEDIDO) QTDE_DECIMAL,",
      // The ICMS row of the product's group for the order's category and the
      // region of the customer's state; none is a registration problem.
      "                       NVL((SELECT IG.ALIQUOTA_ICMS FROM ORVEX_VEN.ITEM_GRUPO_ICMS IG",
      "                             WHERE IG.CODIGO_GRUPO_ICMS = PR.CODIGO_GRUPO_ICMS",
      "                               AND IG.SEQUENCIAL_CATEGORIA_PEDIDO = P.SEQUENCIAL_CATEGORIA_PEDIDO",
      "                               AND IG.DESTINO = UF.CODIGO_REGIAO_UF), 0) ALIQ_ICMS,",
      "                       CASE WHEN NVL(CFG.RECUPERA_IPI, 0) = 1 AND NVL(EMP.CONTRIBUINTE_IPI, 0) = 1",
      "                            THEN NVL(CF.ALIQUOTA_IPI, 0) ELSE 0 END ALIQ_IPI,",
      "                       CASE WHEN EXISTS (SELECT 1 FROM ORVEX_VEN.ITEM_GRUPO_ICMS IG",
      "                                          WHERE IG.CODIGO_GRUPO_ICMS = PR.CODIGO_GRUPO_ICMS",
      "                                            AND IG.SEQUENCIAL_CATEGORIA_PEDIDO = P.SEQUENCIAL_CATEGORIA_PEDIDO",
      "                                            AND IG.DESTINO = UF.CODIGO_REGIAO_UF)",
      "                            THEN NULL ELSE '*' END PROBLEMA_CADASTRAL,",
      "                       P.TIPO_FRETE, P.VALOR_FRETE",
      "                  FROM ORVEX_VEN.ITEM_PEDIDO I, ORVEX_VEN.PRODUTO PR, ORVEX_VEN.PEDIDO P,",
      "                       ORVEX_FIN.CLIENTE CLI, ORVEX_MAT.ESTADO UF, ORVEX_FIS.EMPRESA EMP,",
      "                       ORVEX_FIS.CLASSIFICACAO_FISCAL CF, ORVEX_VEN.TABELA_PRECO TP,",
      "                       ORVEX.CONFIG_ORVEX CFG",
      "                 WHERE PR.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO",
      "                   AND P.SEQUENCIAL_PEDIDO = I.SEQUENCIAL_PEDIDO",
      "                   AND CLI.CODIGO_CLIENTE(+) = P.CODIGO_CLIENTE",
      "                   AND UF.UF(+) = CLI.UF",
      "                   AND EMP.CODIGO_EMPRESA(+) = P.CODIGO_EMPRESA",
      "                   AND CF.CODIGO_CLASSIFICACAO_FISCAL(+) = PR.CODIGO_CLASSIFICACAO_FISCAL",
      "                   AND TP.SEQUENCIAL_TABELA_PRECO(+) = P.SEQUENCIAL_TABELA_PRECO",
      "                   AND I.SEQUENCIAL_PEDIDO = :sequencial_pedido) T) V",
      " ORDER BY V.SEQUENCIAL_ITEM_PEDIDO",
  };
}

// Selects orders by its own binds, not by the list's filter marker: with the four optional ones at
// 0, every order of the company on that day is marked. An optional bind left NULL matches nothing,
// since neither comparison is true. A nonzero region excludes orders without a load list. The
// COMMIT also ends whatever transaction the session has open, so the caller's pending changes
// become permanent with it.
std::vector<std::string> SqlPedidoImpresso() {
  return {
      "BEGIN /*PRG# 0263*/",
      "  UPDATE ORVEX_VEN.PEDIDO P",
      "     SET P.IMPRESSO = 1",
      "   WHERE P.CODIGO_EMPRESA = :CODIGO_EMPRESA",
      "     AND TRUNC(P.DATA_EMISSAO) = TRUNC(:DATA_EMISSAO)",
      "     AND (:REPRESENTANTE = 0 OR P.CODIGO_REPRESENTANTE = :REPRESENTANTE)",
      "     AND (:SEQUENCIAL_ROMANEIO = 0 OR P.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO)",
      "     AND (:SEQUENCIAL_PEDIDO = 0 OR P.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO)",
      "     AND (:sequencial_regiao_venda = 0",
      "          OR EXISTS (SELECT 1 FROM ORVEX_VEN.ROMANEIO R",
      "                      WHERE R.SEQUENCIAL_ROMANEIO = P.SEQUENCIAL_ROMANEIO",
      "                        AND R.SEQUENCIAL_REGIAO_VENDA = :sequencial_regiao_venda));",
      "  COMMIT;",
      "END;",
  };
}

}  // namespace orvex::pedidos
