#include "orders/digitacaopedido_sql.h"

#include <cctype>

#include "platform/base/text.h"

namespace orvex::pedidos {

namespace {

// The order's own columns that both branches list under their names.
constexpr const char* kColunasPedido[] = {
    "SEQUENCIAL_PEDIDO", "SEQUENCIAL_ROMANEIO", "CODIGO_EMPRESA", "SEQUENCIAL_CATEGORIA_PEDIDO",
    "CODIGO_CLIENTE", "SEQUENCIAL_TABELA_PRECO", "SEQUENCIAL_CONDICAO_PAGAMENTO",
    "CODIGO_REPRESENTANTE", "SEQUENCIAL_COTA", "SEQUENCIAL_TRANSPORTADORA",
    "SEQUENCIAL_REDESPACHO", "SEQUENCIAL_MOTIVO_CANCELAMENTO", "NUMERO_PEDIDO", "DATA_EMISSAO",
    "COMISSAO", "DATA_CHEGADA", "TIPO_FRETE", "DESCONTO_PROMOCIONAL", "DESCONTO_CONCEDIDO",
    "DESCONTO_ESPECIAL", "OBSERVACAO", "OBSERVACAO_NOTA", "DESCONTO_DUPLICATA", "PEDIDO_CLIENTE",
    "VALOR", "SITUACAO", "DATA_APROVACAO", "DATA_ALTERACAO", "DATA_CANCELAMENTO",
    "USUARIO_CANCELAMENTO", "PREFERENCIA_FATURAMENTO", "DATA_FATURAMENTO", "MERCADO",
    "PERCENTUAL_FATURAMENTO", "PERCENTUAL_RECEBIMENTO", "VALOR_FRETE",
    "CODIGO_NATUREZA_OPERACAO", "CODIGO_NATUREZA_REMESSA", "SEQUENCIAL_FATURA",
    "USUARIO_DIGITACAO", "IMPRESSO", "FORMA_PEDIDO", "HORA_CHEGADA", "DATA_AGENDAMENTO",
    "USUARIO_AGENDAMENTO", "MOTIVO_AGENDAMENTO", "ID_ESPECIE_COBRANCA", "CODIGO_ERRO",
    "ORDEM_CARREGAMENTO", "HORA_INICIAL", "HORA_FINAL", "REIMPRIMIR_NOTA",
    "SEQUENCIAL_REGIAO_VENDA", "SEQUENCIAL_PEDIDO_ORIGEM", "DATA_IMPRESSAO_NOTA",
    "MOTIVO_PENDENCIA", "USUARIO_APROVACAO", "SEQUENCIAL_PEDIDO_PRINCIPAL",
    "ID_MOVIMENTO_CHEQUE", "FORMATO_TROCA", "DATA_ENTREGA", "ID_CHEQUE_TROCA", "DATA_VENCIMENTO",
    "ID_SAFRA_CULTURA", "ID_TIPO_FATURAMENTO", "USUARIO_CRIACAO", "ID_PROPRIEDADE_RURAL",
    "QUANTIDADE_ITENS", "ENTREGA_IMEDIATA", "VALOR_NEGOCIADO", "CODIGO_EMPRESA_TRANSFERENCIA",
    "PERCENTUAL_FRETE", "MARGEM_PEDIDO", "USUARIO_ALTERACAO", "ID_CONTRATO", "EXPEDIDO",
    "BK_USUARIO_APROVACAO", "BK_USUARIO_CANCELAMENTO", "SEQUENCIAL_LOCAL_ENTREGA",
    "ID_SECAO_COMERCIAL", "ABATIMENTO_TITULO", "PEDIDO_PLATAFORMA", "DESPESA_ADICIONAL",
    "ID_EQUIPE_VENDA", "ABATIMENTO_TITULO_DEVOLUCAO", "NUMERO_PEDIDO_AFV",
    "SEQUENCIAL_ROMANEIO_ANTERIOR", "CAIXA_POSTAL", "ACEITA_PEDIDO_PARCIAL", "VALOR_SEGURO",
    "SITUACAO_SINTEGRA", "SEQUENCIAL_PORTO", "USUARIO_INCLUSAO_ROMANEIO",
    "DATA_INCLUSAO_ROMANEIO", "SEQUENCIAL_ROMANEIO_ANTECIPADO", "CODIGO_CLIENTE_REMESSA",
    "ORIGEM", "DESTACA_FRETE_SEGURO_NOTA_EXP", "SITUACAO_SEFAZ_EXPEDICAO",
    "SITUACAO_SEFAZ_FATURAMENTO", "CONDICAO_DESCONTO_VALOR", "CONDICAO_DESCONTO_ACRESCER",
    "DATA_EMBARQUE", "NOTA_DEVOLUCAO", "CODIGO_INDICE", "CODIGO_EMPRESA_DESTINO", "DATA_DESTINO",
    "USUARIO_DESTINO", "OBS_CONT", "SERIE_RESERVADO_NOTA", "NUMERO_RESERVADO_NOTA",
    "DATA_CRIACAO", "QUANTIDADE_PREVISTA", "CARTAO_SITUACAO", "DISTRIBUICAO_REDE",
    "CODIGO_MODALIDADE_FRETE", "COBRAR_FRETE_VENDA", "SITUACAO_SEFAZ_REMESSA",
    "SITUACAO_PRODUCAO", "CODIGO_EMPRESA_MOVIDO", "SITUACAO_MOVIDO", "DISTRIBUIR_PEDIDO_FILHO",
};

// What the two branches add to the order's columns: the joined tables'
// columns and the computed ones, the same in both.
constexpr const char* kColunasBranch[] = {
    "       NVL(PEDIDO.FECHADO, 0) FECHADO,",
    "       EMPRESA.RAZAO_SOCIAL RAZAO_SOCIAL_EMPRESA,",
    "       REPRESENTANTE.CGC_CPF CGC_CPF_REPRESENTANTE,",
    "       ENT_REP.CODIGO_ENTIDADE CODIGO_ENTIDADE_REPRESENTANTE, ENT_REP.NOME RAZAO_SOCIAL_REPRESENTANTE,",
    "       ENT_REP.FANTASIA NOME_FANTASIA_REPRESENTANTE,",
    "       CLIENTE.SEQUENCIAL_SITUACAO_CLIENTE, CLIENTE.SEQUENCIAL_TABELA_PRECO TABELA_CLIENTE,",
    "       CLIENTE.CGC_MATRIZ, CLIENTE.UF,",
    "       ENT_CLI.CODIGO_ENTIDADE CODIGO_ENTIDADE_CLIENTE, ENT_CLI.CPF_CNPJ CGC_CLIENTE,",
    "       ENT_CLI.FANTASIA NOME_FANTASIA_CLIENTE, ENT_CLI.NOME RAZAO_SOCIAL_CLIENTE,",
    "       ENT_CLI.CEP CLIENTE_CEP, ENT_CLI.CIDADE CLIENTE_CIDADE, ENT_CLI.UF CLIENTE_UF,",
    "       ENT_CLI.ID_ENTIDADE ID_ENTIDADE_CLIENTE,",
    "       SITUACAO_CLIENTE.DESCRICAO DESCRICAO_SITUACAO_CLIENTE,",
    "       TABELA_PRECO.NUMERO_TABELA, TABELA_PRECO.TIPO_PRECO, TABELA_PRECO.TIPO_QTDE_NEGOCIADA,",
    "       TABELA_PRECO.VARIACAO_UNIDADE_VENDIDA,",
    "       INDICE.CIFRA,",
    "       CONDICAO_PAGAMENTO.CODIGO_CONDICAO_PAGAMENTO,",
    "       CONDICAO_PAGAMENTO.DESCRICAO DESCRICAO_CONDICAO_PAGAMENTO,",
    "       CATEGORIA_PEDIDO.DESCRICAO DESCRICAO_CATEGORIA, CATEGORIA_PEDIDO.TOLERANCIA,",
    "       CATEGORIA_PEDIDO.UTILIZA_COTA_ESTOQUE, CATEGORIA_PEDIDO.BLOQUEIO_POR_LIMITE,",
    "       CATEGORIA_PEDIDO.NECESSITA_APROVACAO CATG_NECESSITA_APROVACAO,",
    "       CATEGORIA_PEDIDO.PERMITE_DISTRIBUIR_PEDIDO,",
    "       ESPECIE_COBRANCA.DESCRICAO DESCRICAO_ESPECIE_COBRANCA, ESPECIE_COBRANCA.TIPO TIPO_ESPECIE_COBRANCA,",
    "       ESPECIE_COBRANCA.VALIDA_MINIMO_PARCELAS, ESPECIE_COBRANCA.VALOR_MINIMO_PARCELA,",
    "       REGIAO_VENDA.NOME REGIAO_VENDA, SETOR_VENDA.SEQUENCIAL_SETOR_VENDA,",
    "       ROMANEIO.NUMERO_LACRE, ROMANEIO.EXPEDIDO ROM_EXPEDIDO,",
    "       SECAO_COMERCIAL.DESCRICAO DESCRICAO_SECAO_COMERCIAL,",
    "       PORTO.DESCRICAO DESCRICAO_PORTO,",
    "       CLI_REMESSA.RAZAO_SOCIAL RAZAO_CLIENTE_REMESSA,",
    "       NOTA_ENTRADA.NOTA_ENTRADA NRO_NOTA_DEV,",
    "       PARAMETROS.BLOQUEIA_FORMA_EXPEDICAO, PARAMETROS.MODELO_IMPRESSAO_PEDIDO,",
    "       ESTADO.CODIGO_REGIAO_UF,",
    "       FUNCIONARIO.PERMITE_LIBERAR_PRECO_VENDA,",
    "       NOTA_SAIDA.NUMERO_NOTA NR_NF, NOTA_SAIDA.ESPECIE, NOTA_SAIDA.SERIE,",
    "       NVL(PEDIDO.DESCONTO_PROMOCIONAL, 0) + NVL(PEDIDO.DESCONTO_CONCEDIDO, 0) +",
    "       NVL(PEDIDO.DESCONTO_ESPECIAL, 0) + NVL(PEDIDO.DESCONTO_DUPLICATA, 0) TOTAL_DESCONTOS,",
    "       DECODE(PEDIDO.CARTAO_SITUACAO, 'P', 'Aguardando Aprovação Financeira', 'A', 'Financeiro Aprovado',",
    "              'R', 'Financeiro Reprovado', 'C', 'Aprovação Cancelado', NULL) DESCRICAO_CARTAO_SITUACAO,",
    "       NVL(PARAMETROS.CORTE_AUTOMATICO_PEDIDO, 0) CORTE_AUTOMATICO_PEDIDO,",
    "       TO_CHAR(NVL(PEDIDO.DATA_CRIACAO, PEDIDO.DATA_EMISSAO), 'DD/MM/YYYY HH24:mi:ss') CRIACAO,",
    "       SUBSTR(DECODE(PARAMETROS.TIPO_NOME_CLIENTE, 'R', CLIENTE.RAZAO_SOCIAL, CLIENTE.NOME_FANTAZIA), 1, 60) NOME_CLIENTE,",
    "       TABELA_PRECO.DESCRICAO || DECODE(CONFIG_ORVEX.CODIGO_PAIS_EMPRESA, 5860, ' - ' || INDICE.DESCRICAO, NULL)",
    "         DESCRICAO_TABELA_PRECO,",
    "       NVL((SELECT SUM(ORVEX_VEN.PKG_ITEM_PEDIDO.CALCULAR_VALOR_TOTAL(I.EXPEDIDO, I.TIPO_UNIDADE_MEDIDA,",
    "                  I.QUANTIDADE_PESO, I.VALOR_UNITARIO, I.QUANTIDADE_EXPEDIDO, I.QUANTIDADE,",
    "                  I.PESO_MEDIO_ESTOQUE, PR.CODIGO_UNIDADE_PESO, PR.CODIGO_UNIDADE_MEDIDA, PR.PESO_LIQUIDO,",
    "                  CONFIG_ORVEX.CODIGO_PAIS_EMPRESA, INDICE.CODIGO_INDICE, CONFIG_ORVEX.MOEDA_ESTRANGEIRA1,",
    "                  CONFIG_ORVEX.MOEDA_ESTRANGEIRA2))",
    "              FROM ORVEX_VEN.ITEM_PEDIDO I, ORVEX_VEN.PRODUTO PR",
    "             WHERE I.SEQUENCIAL_PEDIDO = PEDIDO.SEQUENCIAL_PEDIDO",
    "               AND PR.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO), 0) VALOR_TOTAL,",
    "       NVL(PEDIDO.QUANTIDADE_PREVISTA, 0) -",
    "       NVL((SELECT SUM(ORVEX_VEN.PKG_ITEM_PRECO.CALCULA_FATOR(PEDIDO.SEQUENCIAL_TABELA_PRECO, I.SEQUENCIAL_PRODUTO,",
    "                  CASE WHEN I.EXPEDIDO = 1 THEN DECODE(NVL(I.QUANTIDADE_EXPEDIDO, 0), 0, I.QUANTIDADE, I.QUANTIDADE_EXPEDIDO)",
    "                       WHEN I.TIPO_UNIDADE_MEDIDA = 'U' THEN NVL(I.QUANTIDADE, 0)",
    "                       ELSE I.QUANTIDADE / DECODE(NVL(I.PESO_MEDIO_ESTOQUE, PR.PESO_LIQUIDO), 0, NVL(PR.PESO_LIQUIDO, 1),",
    "                                                  NVL(I.PESO_MEDIO_ESTOQUE, PR.PESO_LIQUIDO)) END))",
    "              FROM ORVEX_VEN.ITEM_PEDIDO I, ORVEX_VEN.PRODUTO PR",
    "             WHERE I.SEQUENCIAL_PEDIDO = PEDIDO.SEQUENCIAL_PEDIDO",
    "               AND PR.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO), 0) RESTANTE_MIX_PRODUTO,",
    "       NVL((SELECT ECR.PEDIDO_MINIMO FROM ORVEX_FIN.ESPECIE_COBRANCA_REPRES ECR",
    "             WHERE ECR.CODIGO_REPRESENTANTE = PEDIDO.CODIGO_REPRESENTANTE",
    "               AND ECR.ID_ESPECIE_COBRANCA = PEDIDO.ID_ESPECIE_COBRANCA), 0) PEDIDO_MINIMO,",
    "       (SELECT COUNT(*) FROM ORVEX_VEN.ITEM_PEDIDO I WHERE I.SEQUENCIAL_PEDIDO = PEDIDO.SEQUENCIAL_PEDIDO) QUANTIA_ITENS,",
    "       (SELECT COUNT(*) FROM ORVEX_VEN.ITEM_PEDIDO I WHERE I.SEQUENCIAL_PEDIDO = PEDIDO.SEQUENCIAL_PEDIDO",
    "           AND I.EXPEDIDO = 1) COUNT_EXPEDIDO,",
    "       NVL((SELECT SUM(I.QUANTIDADE_PESO) FROM ORVEX_VEN.ITEM_PEDIDO I",
    "             WHERE I.SEQUENCIAL_PEDIDO = PEDIDO.SEQUENCIAL_PEDIDO), 0) QUANTIDADE_PESO,",
    "       NVL((SELECT SUM(I.QUANTIDADE_EXPEDIDO) FROM ORVEX_VEN.ITEM_PEDIDO I",
    "             WHERE I.SEQUENCIAL_PEDIDO = PEDIDO.SEQUENCIAL_PEDIDO), 0) QUANTIDADE_EXPEDIDO,",
    "       (SELECT COUNT(*) FROM ORVEX_VEN.ITEM_PEDIDO I WHERE I.SEQUENCIAL_PEDIDO = PEDIDO.SEQUENCIAL_PEDIDO",
    "           AND I.MODO_EMBARQUE = 'B') MODO_EMBARQUE,",
    "       (SELECT COUNT(*) FROM ORVEX_MAT.NOTA_SAIDA NS WHERE NS.SEQUENCIAL_PEDIDO = PEDIDO.SEQUENCIAL_PEDIDO) NOTA_SAIDA,",
    "       NVL((SELECT SUM(I.SEQUENCIAL_PEDIDO) FROM ORVEX_VEN.ITEM_PEDIDO I",
    "             WHERE I.SEQUENCIAL_PEDIDO = PEDIDO.SEQUENCIAL_PEDIDO), 0) DESCONTO_ITENS,",
    "       (SELECT SUM(CASE WHEN I.EXPEDIDO = 1 AND I.QUANTIDADE_PESO > 0 THEN I.QUANTIDADE_PESO",
    "                        WHEN I.TIPO_UNIDADE_MEDIDA = 'U' THEN I.QUANTIDADE * NVL(NVL(I.PESO_MEDIO_ESTOQUE, PR.PESO_LIQUIDO), 0)",
    "                        ELSE NVL(I.QUANTIDADE, 0) END)",
    "          FROM ORVEX_VEN.ITEM_PEDIDO I, ORVEX_VEN.PRODUTO PR",
    "         WHERE I.SEQUENCIAL_PEDIDO = PEDIDO.SEQUENCIAL_PEDIDO",
    "           AND PR.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO) PESO,",
    "       CASE WHEN PEDIDO.PEDIDO_PLATAFORMA = 1 AND EXISTS (SELECT 1 FROM ORVEX_VEN.ITEM_DISTRIBUICAO_PEDIDO IDP",
    "                 WHERE IDP.SEQUENCIAL_PEDIDO = PEDIDO.SEQUENCIAL_PEDIDO) THEN 1 ELSE 0 END V_PEDIDO_PLATAFORMA,",
    "       CLIENTE.ENDERECO || ' - ' || CLIENTE.NUMERO || ' - ' || CLIENTE.BAIRRO ENDERECO_CLIENTE,",
    "       DECODE(CONFIG_ORVEX.CALCULO_FATURAMENTO, 'METODO_M', CATEGORIA_PEDIDO.INFORMAR_QTDE_AUX_MOV_ESTOQUE, 0)",
    "         INFORMAR_QTDE_AUX_MOV_ESTOQUE,",
    "       CASE WHEN NVL(BOLETIM_PEDIDO_REFATURADO.ID_BOLETIM_OCORRENCIA_DEV, 0) <> 0 THEN 1 ELSE 0 END PEDIDO_REFATURADO,",
    "       PEDIDO.SEQUENCIAL_CATEGORIA_PEDIDO || ' - ' || CATEGORIA_PEDIDO.DESCRICAO DESCRICAO_CATEGORIA_GRID,",
    "       'Nota: ' || NOTA_ENTRADA.NOTA_ENTRADA || ' Série: ' || NOTA_ENTRADA.SERIE DESC_ENTRADA_DEV,",
    "       CASE WHEN TABELA_PRECO.VARIACAO_UNIDADE_VENDIDA = 0 THEN 0",
    "            WHEN TABELA_PRECO.VARIACAO_UNIDADE_VENDIDA = 1 AND NVL(TABELA_PRECO.TIPO_QTDE_NEGOCIADA, ' ') <> 'P' THEN 0",
    "            WHEN TABELA_PRECO.VARIACAO_UNIDADE_VENDIDA = 1 AND TABELA_PRECO.TIPO_QTDE_NEGOCIADA = 'P' THEN 1",
    "            ELSE NULL END PEDIDO_MIX,",
    "       CASE WHEN :SOMENTE_AGUARDANDO_LIBERACAO <> 1 THEN 0",
    "            WHEN NVL(FUNCIONARIO.PERMITE_LIBERAR_PRECO_VENDA, 0) = 0 THEN 0",
    "            ELSE ORVEX_VEN.PKG_ITEM_PEDIDO.AGUARDANDO_LIBERACAO_PRECO(PEDIDO.SEQUENCIAL_PEDIDO,",
    "                   PEDIDO.SEQUENCIAL_TABELA_PRECO, PEDIDO.CODIGO_EMPRESA, PEDIDO.CODIGO_CLIENTE,",
    "                   PEDIDO.SEQUENCIAL_CONDICAO_PAGAMENTO, PEDIDO.DATA_EMISSAO, PEDIDO.SEQUENCIAL_REGIAO_VENDA,",
    "                   PEDIDO.CODIGO_REPRESENTANTE, PEDIDO.ID_ESPECIE_COBRANCA, PEDIDO.ID_SECAO_COMERCIAL,",
    "                   PEDIDO.QUANTIDADE_PREVISTA) END QTDE_AGUARDANDO_LIBERACAO,",
    "       (SELECT COUNT(*) FROM ORVEX_FIN.ESPECIE_COBRANCA_CLIENTE ECC",
    "         WHERE ECC.CODIGO_CLIENTE = PEDIDO.CODIGO_CLIENTE) ESPCOB_CLIENTE,",
    "       NVL(PEDIDO.REENTREGA, 0) REENTREGA,",
    "       DECODE(CLIENTE.TIPO_PESSOA, 'F', 'Física', 'Jurídica') TIPO_PESSOA,",
    "       CASE WHEN NOTA_SAIDA.ID_NOTA_FISCAL IS NULL THEN NULL",
    "            ELSE DECODE(NOTA_SAIDA.SITUACAO, 'G', 'Gerada', 'I', 'Autorizada', 'C', 'Cancelada', 'R', 'Denegada',",
    "                        'Divergente') END SITUACAO_NF,",
    "       (SELECT MDE.CODIGO FROM ORVEX_NFE.NOTA_FISCAL NF, ORVEX_FIS.MODELO_DOCUMENTO_EFD MDE",
    "         WHERE NF.ID_NOTA_FISCAL = NOTA_SAIDA.ID_NOTA_FISCAL",
    "           AND MDE.ID_MODELO_DOCUMENTO_EFD = NVL(NF.ID_MODELO_DOCUMENTO_EFD,",
    "                                                 CATEGORIA_PEDIDO.ID_MODELO_DOCUMENTO_EFD)) MODELO_NF,",
    "       NVL(CATEGORIA_PEDIDO.GERAR_NOTA_REMESSA, 0) GERAR_NOTA_REMESSA,",
};

// The joins both branches make (optional ones with (+)).
constexpr const char* kTabelasBranch[] = {
    "  FROM ORVEX_VEN.PEDIDO PEDIDO, ORVEX_FIS.EMPRESA EMPRESA, ORVEX_FIN.REPRESENTANTE REPRESENTANTE,",
    "       ORVEX_VEN.ENTIDADE ENT_REP, ORVEX_FIN.CLIENTE CLIENTE, ORVEX_VEN.ENTIDADE ENT_CLI,",
    "       ORVEX_FIN.SITUACAO_CLIENTE SITUACAO_CLIENTE, ORVEX_VEN.TABELA_PRECO TABELA_PRECO,",
    "       ORVEX_FIN.INDICE INDICE, ORVEX_VEN.CONDICAO_PAGAMENTO CONDICAO_PAGAMENTO,",
    "       ORVEX_VEN.CATEGORIA_PEDIDO CATEGORIA_PEDIDO, ORVEX_FIN.ESPECIE_COBRANCA ESPECIE_COBRANCA,",
    "       ORVEX_FIN.REGIAO_VENDA REGIAO_VENDA, ORVEX_FIN.SETOR_VENDA SETOR_VENDA,",
    "       ORVEX_VEN.ROMANEIO ROMANEIO, ORVEX_VEN.SECAO_COMERCIAL SECAO_COMERCIAL, ORVEX_VEN.PORTO PORTO,",
    "       ORVEX_FIN.CLIENTE CLI_REMESSA, ORVEX_VEN.BOLETIM_PEDIDO_REFATURADO BOLETIM_PEDIDO_REFATURADO,",
    "       ORVEX_MAT.NOTA_ENTRADA NOTA_ENTRADA, ORVEX_VEN.PARAMETROS PARAMETROS, ORVEX_MAT.ESTADO ESTADO,",
    "       ORVEX.CONFIG_ORVEX CONFIG_ORVEX, ORVEX_RH.FUNCIONARIO FUNCIONARIO, ORVEX_MAT.NOTA_SAIDA NOTA_SAIDA",
};

// Each entry starts with AND, so Branch has to emit a WHERE line before adding these. A join
// without (+) drops the order when its partner row is missing, so an order with no payment
// condition or sales region does not show up, and a session user without a FUNCIONARIO row sees
// nothing. A join that matches several rows repeats the order, which then counts several times in
// the list's totals.
constexpr const char* kJuncoesBranch[] = {
    "   AND EMPRESA.CODIGO_EMPRESA = PEDIDO.CODIGO_EMPRESA",
    "   AND REPRESENTANTE.CODIGO_REPRESENTANTE = PEDIDO.CODIGO_REPRESENTANTE",
    "   AND ENT_REP.ID_ENTIDADE = REPRESENTANTE.ID_ENTIDADE",
    "   AND CLIENTE.CODIGO_CLIENTE = PEDIDO.CODIGO_CLIENTE",
    "   AND ENT_CLI.ID_ENTIDADE = CLIENTE.ID_ENTIDADE",
    "   AND SITUACAO_CLIENTE.SEQUENCIAL_SITUACAO_CLIENTE = CLIENTE.SEQUENCIAL_SITUACAO_CLIENTE",
    "   AND TABELA_PRECO.SEQUENCIAL_TABELA_PRECO = PEDIDO.SEQUENCIAL_TABELA_PRECO",
    "   AND INDICE.CODIGO_INDICE(+) = TABELA_PRECO.CODIGO_INDICE",
    "   AND CONDICAO_PAGAMENTO.SEQUENCIAL_CONDICAO_PAGAMENTO = PEDIDO.SEQUENCIAL_CONDICAO_PAGAMENTO",
    "   AND CATEGORIA_PEDIDO.SEQUENCIAL_CATEGORIA_PEDIDO = PEDIDO.SEQUENCIAL_CATEGORIA_PEDIDO",
    "   AND ESPECIE_COBRANCA.ID_ESPECIE_COBRANCA = PEDIDO.ID_ESPECIE_COBRANCA",
    "   AND REGIAO_VENDA.SEQUENCIAL_REGIAO_VENDA = PEDIDO.SEQUENCIAL_REGIAO_VENDA",
    "   AND SETOR_VENDA.SEQUENCIAL_SETOR_VENDA(+) = REGIAO_VENDA.SEQUENCIAL_SETOR_VENDA",
    "   AND ROMANEIO.SEQUENCIAL_ROMANEIO(+) = PEDIDO.SEQUENCIAL_ROMANEIO",
    "   AND SECAO_COMERCIAL.ID_SECAO_COMERCIAL(+) = PEDIDO.ID_SECAO_COMERCIAL",
    "   AND PORTO.SEQUENCIAL_PORTO(+) = PEDIDO.SEQUENCIAL_PORTO",
    "   AND CLI_REMESSA.CODIGO_CLIENTE(+) = PEDIDO.CODIGO_CLIENTE_REMESSA",
    "   AND BOLETIM_PEDIDO_REFATURADO.SEQUENCIAL_PEDIDO(+) = PEDIDO.SEQUENCIAL_PEDIDO",
    "   AND NOTA_ENTRADA.SEQUENCIAL_NOTA_ENTRADA(+) = PEDIDO.NOTA_DEVOLUCAO",
    "   AND PARAMETROS.CODIGO_EMPRESA(+) = PEDIDO.CODIGO_EMPRESA",
    "   AND ESTADO.UF(+) = CLIENTE.UF",
    "   AND FUNCIONARIO.USERNAME = USER",
    "   AND NOTA_SAIDA.SEQUENCIAL_PEDIDO(+) = PEDIDO.SEQUENCIAL_PEDIDO",
    // Who may see an order, and export orders only in a consult.
    "   AND (NVL(FUNCIONARIO.VISUALIZA_PEDIDOS_USUARIO, 0) = 0",
    "        OR PEDIDO.USUARIO_DIGITACAO = USER OR ENT_REP.ID_ENTIDADE = FUNCIONARIO.ID_ENTIDADE)",
    "   AND (:CONSULTA = 1 OR NOT EXISTS (SELECT 1 FROM ORVEX_VEN.CONTAINER CT",
    "                                      WHERE CT.SEQUENCIAL_PEDIDO = PEDIDO.SEQUENCIAL_PEDIDO))",
};

// Appends the range first to last, with last excluded, as the standard begin and end functions
// give it for the constant tables. Lines already in the vector stay as they are, so the order of
// the calls is the order of the SQL clauses.
void Add(std::vector<std::string>& out, const char* const* first, const char* const* last) {
  for (; first != last; ++first) out.emplace_back(*first);
}

// One branch: the sales-region orders (no team) or the sales-team ones,
// with a caller's columns after the list's own and lines after its conditions.
void Branch(std::vector<std::string>& out, bool equipe, const std::vector<std::string>& colunas,
            const std::vector<std::string>& final) {
  // The key is written here because it shares a line with SELECT, and the loop below then skips
  // the first entry of kColunasPedido. That entry must therefore stay SEQUENCIAL_PEDIDO: another
  // column put in front of it would be dropped without notice, and the key would be listed twice.
  out.emplace_back("SELECT PEDIDO.SEQUENCIAL_PEDIDO,");
  std::string line = "       ";
  bool first = true;
  for (const char* c : kColunasPedido) {
    if (first) {
      first = false;
      continue;
    }
    std::string item = std::string("PEDIDO.") + c + ", ";
    // Wraps the column list at about 100 characters. The first row starts with 7 spaces and grows
    // to 35, 58 and 94 characters with SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA and
    // SEQUENCIAL_CATEGORIA_PEDIDO; CODIGO_CLIENTE would add 23 and make 117, so the row is pushed
    // and a new one begins. The test comes before the append, so a column name is not split.
    if (line.size() + item.size() > 100) {
      out.push_back(TrimRight(line));
      line = "       ";
    }
    line += item;
  }
  // Flushes the last, partly filled row, which the loop has not pushed yet. Its final comma has to
  // stay, because the joined and computed columns follow directly.
  out.push_back(TrimRight(line));
  Add(out, std::begin(kColunasBranch), std::end(kColunasBranch));
  // The caller's columns stand between the list's own columns and the two team columns, so each
  // must end with a comma. They may name the tables joined in both branches, but not the team
  // tables, which exist in one branch only.
  for (const std::string& c : colunas) out.push_back(c);
  if (equipe) {
    out.emplace_back("       EQP.CODIGO_EQUIPE_VENDA, EQP.DESCRICAO DESCRICAO_EQUIPE_VENDA");
  } else {
    // The region branch has no team tables, so nulls hold the two places. UNION ALL pairs columns
    // by position and takes their names from the first branch, which is this one; the aliases here
    // are what the outer query and the team search know these columns by. Being last, they carry
    // no comma.
    out.emplace_back("       NULL CODIGO_EQUIPE_VENDA, NULL DESCRICAO_EQUIPE_VENDA");
  }
  Add(out, std::begin(kTabelasBranch), std::end(kTabelasBranch));
  if (equipe) {
    // kTabelasBranch ends without a comma because in the region branch its last line closes the
    // FROM clause. Here two more tables follow, so the comma is added to the line just appended;
    // nothing may be pushed between that Add and this statement.
    out.back() += ",";
    out.emplace_back("       ORVEX_VEN.EQUIPE_VENDA EQP, ORVEX_VEN.EQUIPE_VENDA_USUARIO EQP_U");
    // The inner joins limit this branch to orders of teams the session user belongs to. Within a
    // team the user sees the orders of the others only with VISUALIZA_PEDIDO_EQUIPE = 1, and
    // otherwise just those entered under the user's own name. The shared conditions on FUNCIONARIO
    // then apply on top of this.
    out.emplace_back(" WHERE EQP.ID_EQUIPE_VENDA = PEDIDO.ID_EQUIPE_VENDA");
    out.emplace_back("   AND EQP_U.ID_EQUIPE_VENDA = EQP.ID_EQUIPE_VENDA");
    out.emplace_back("   AND EQP_U.USERNAME = USER");
    out.emplace_back("   AND (NVL(EQP_U.VISUALIZA_PEDIDO_EQUIPE, 0) = 1 OR PEDIDO.USUARIO_DIGITACAO = USER)");
  } else {
    // The null test makes this branch the complement of the team branch, whose join needs a value
    // in ID_EQUIPE_VENDA, so no order can come from both. Keys of zero or below are left out. The
    // user needs either the general VISUALIZAR_PEDIDOS right or a REGIAO_USUARIO row for the
    // order's region.
    out.emplace_back(" WHERE PEDIDO.ID_EQUIPE_VENDA IS NULL");
    out.emplace_back("   AND PEDIDO.SEQUENCIAL_PEDIDO > 0");
    out.emplace_back("   AND (NVL(FUNCIONARIO.VISUALIZAR_PEDIDOS, 0) = 1");
    out.emplace_back("        OR EXISTS (SELECT 1 FROM ORVEX_FIN.REGIAO_USUARIO RU");
    out.emplace_back("                    WHERE RU.SEQUENCIAL_REGIAO_VENDA = PEDIDO.SEQUENCIAL_REGIAO_VENDA");
    out.emplace_back("                      AND RU.USUARIO = USER))");
  }
  Add(out, std::begin(kJuncoesBranch), std::end(kJuncoesBranch));
  if (!equipe) out.emplace_back("   AND PEDIDO.CODIGO_EMPRESA = :CODIGO_EMPRESA");
  // The markers are SQL comments, so the statement is valid with none of them replaced. They occur
  // once in each branch, and a replacement has to reach both places, or one half of the union
  // stays unfiltered. Conditions placed here can use the table names PEDIDO and ROMANEIO, which
  // are out of reach further out, and they cut rows before the outer layers work on them.
  out.emplace_back("   /*FILTRO_DATA*/");
  out.emplace_back("   /*FILTRO_PEDIDO*/");
  out.emplace_back("   /*FILTRO_ROMANEIO*/");
  if (equipe) out.emplace_back("   AND PEDIDO.CODIGO_EMPRESA = :CODIGO_EMPRESA");
  // These lines close the WHERE clause of both branches, so they should be further conditions
  // starting with AND. An ORDER BY does not fit here, since in the first branch it would stand
  // before UNION ALL.
  for (const std::string& l : final) out.push_back(l);
}

}  // namespace

// Returns the two branches as a bare union, without an enclosing SELECT, for a query that wraps it
// as an inline view. The caller's lines go into both halves, which keeps the number and order of
// the columns equal, as the union requires. With two empty vectors the result is the plain list
// used by SqlListaPedidos.
std::vector<std::string> SqlRamosListaPedidos(const std::vector<std::string>& colunas,
                                              const std::vector<std::string>& final) {
  std::vector<std::string> out;
  Branch(out, false, colunas, final);
  // UNION ALL keeps the rows as they come and skips the sort or hash that UNION needs to remove
  // duplicates. That is enough here because an order has a team or has none, and so belongs to one
  // branch at most.
  out.emplace_back("                        UNION ALL");
  Branch(out, true, colunas, final);
  return out;
}

// Returns one select-list item, not a statement. The surrounding query must use the alias M for a
// source that has the columns named here, and must put another column after it, because the text
// ends with a comma. The indent is put before each line and affects layout only.
std::vector<std::string> SqlSituacaoPedido(const std::string& recuo) {
  std::vector<std::string> out;
  // The first WHEN that holds wins, so the order of the tests is part of the rule. A closed order
  // in situation E with 2 items, a total of 50, a minimum of 100 and no automatic cut misses the
  // first test and becomes Incompleto if ESPCOB_CLIENTE is not 1; with the cut set to 1 it is
  // Pendente. An approved, complete order with 3 of 3 items shipped is Expedido, with 1 of 3 and
  // some weight Em Expedição, with nothing shipped Aprovado. There is no ELSE, so an order that
  // fits no test gets null.
  for (const char* l : {
           "CASE WHEN M.FECHADO = 1 AND M.SITUACAO = 'E' AND M.QUANTIA_ITENS > 0",
           "      AND (M.PEDIDO_MIX = 0 OR (M.PEDIDO_MIX = 1 AND M.FECHADO = 1))",
           "      AND (M.VALOR_TOTAL >= M.PEDIDO_MINIMO OR M.CORTE_AUTOMATICO_PEDIDO = 1)",
           "     THEN 'Pendente'",
           "     WHEN M.SITUACAO NOT IN ('C', 'F', 'R')",
           "      AND (M.FECHADO = 0 OR M.QUANTIA_ITENS = 0",
           "           OR (M.ESPCOB_CLIENTE <> 1 AND M.VALOR_TOTAL < M.PEDIDO_MINIMO",
           "               AND M.CORTE_AUTOMATICO_PEDIDO = 0)",
           "           OR M.SITUACAO_SINTEGRA = 'N')",
           "     THEN 'Incompleto'",
           "     WHEN M.SITUACAO = 'A' AND M.QUANTIA_ITENS = M.COUNT_EXPEDIDO THEN 'Expedido'",
           "     WHEN M.SITUACAO = 'A' AND (M.QUANTIDADE_EXPEDIDO <> 0 OR M.QUANTIDADE_PESO <> 0)",
           "     THEN 'Em Expedição'",
           "     WHEN M.SITUACAO = 'A' THEN 'Aprovado'",
           "     WHEN M.SITUACAO = 'C' THEN 'Cancelado'",
           "     WHEN M.SITUACAO = 'F' THEN 'Faturado'",
           "     WHEN M.SITUACAO = 'R' THEN 'Reprovado'",
           "END SITUACAO_PED,",
       }) {
    out.push_back(recuo + l);
  }
  return out;
}

// Builds the list from the inside out. The branches deliver one set of columns as M; the next
// layer adds status labels computed from them and is named P; the third adds grand totals and
// applies the filters, giving V. The layering is needed because SQL cannot use a select-list alias
// in the same level's WHERE clause or in its other columns.
std::vector<std::string> SqlListaPedidos() {
  std::vector<std::string> out;
  out.emplace_back("SELECT /*PRG# 0263*/ V.*");
  out.emplace_back("  FROM (SELECT 0 SELECIONA,");
  // The empty OVER () repeats the same total on every row without grouping the rows. Window
  // functions are computed after their level's WHERE clause, so the three totals cover the rows
  // left by the filters below: two remaining orders of 100 and 250 both show 350 in
  // VALOR_TOTAL_GERAL and 2 in TOTAL_PEDIDO.
  out.emplace_back("               SUM(P.VALOR_TOTAL) OVER () VALOR_TOTAL_GERAL,");
  out.emplace_back("               SUM(P.PESO) OVER () TOTAL_PESO,");
  out.emplace_back("               COUNT(*) OVER () TOTAL_PEDIDO,");
  out.emplace_back("               1 QTD_PEDIDOS,");
  out.emplace_back("               P.VALOR_TOTAL VALOR_TOTAL_GRID,");
  // These four parameters come back as columns of the result. They therefore have to be bound even
  // when no inserted condition uses them.
  out.emplace_back("               :DATA DATA, :DATA_FINAL DATA_FINAL, :REGIAO_VENDA RE, :CODIGO_EQUIPE_VENDA EV,");
  out.emplace_back("               P.*");
  out.emplace_back("          FROM (SELECT M.*,");
  out.emplace_back("                       TO_CHAR(NVL(M.DATA_CRIACAO, M.DATA_EMISSAO), 'DD/MM/YYYY HH24:mi:ss') DATA_CRIACAO_TRATADA,");
  for (std::string& l : SqlSituacaoPedido("                       ")) out.push_back(std::move(l));
  // Each entry is a source column and an alias separated by one space, and the split at that space
  // fills the same DECODE twice. The first becomes DECODE(M.SITUACAO_SINTEGRA, ...)
  // DESCRICAO_SITUACAO_SINTEGRA. The DECODE has no default, so a code other than N, H, B or F, or
  // no code, gives null. A new entry needs the space between its two names.
  for (const char* c : {"SITUACAO_SINTEGRA DESCRICAO_SITUACAO_SINTEGRA", "SITUACAO_SEFAZ_REMESSA DESCR_SITUACAO_SEFAZ_REMESSA"}) {
    std::string s(c);
    auto sp = s.find(' ');
    out.push_back("                       DECODE(M." + s.substr(0, sp) +
                  ", 'N', 'Não foi possível consultar...', 'H', 'HABILITADO',");
    out.push_back("                              'B', 'NÃO HABILITADO - VENDA BLOQUEADA!', 'F', 'HABILITADO PELO USUÁRIO') " +
                  s.substr(sp + 1) + ",");
  }
  // A short code next to the longer status label: CA for a cancelled order, C for one that has
  // items and reaches the minimum value, E for the rest. The cancel test is first, so a cancelled
  // order that would meet the minimum still gets CA.
  out.emplace_back("                       CASE WHEN M.SITUACAO = 'C' THEN 'CA'");
  out.emplace_back("                            WHEN M.QUANTIA_ITENS > 0 AND M.VALOR_TOTAL >= M.PEDIDO_MINIMO THEN 'C'");
  out.emplace_back("                            ELSE 'E' END SITUACAO_PEDIDO,");
  // Cancellation outranks the other tests, then invoicing, then the load list. An order counts as
  // FATURADO with at least one NOTA_SAIDA row, with platform distribution rows, or when it is in
  // situation F with a special discount of 100, even if no NOTA_SAIDA row exists. What remains is
  // ABERTO without a load list and EXPEDIDO with one.
  out.emplace_back("                       CASE WHEN M.SITUACAO = 'C' THEN 'CANCELADO'");
  out.emplace_back("                            WHEN M.NOTA_SAIDA > 0 OR M.V_PEDIDO_PLATAFORMA = 1");
  out.emplace_back("                              OR (M.DESCONTO_ESPECIAL = 100 AND M.SITUACAO = 'F') THEN 'FATURADO'");
  out.emplace_back("                            WHEN M.SEQUENCIAL_ROMANEIO IS NULL THEN 'ABERTO'");
  out.emplace_back("                            ELSE 'EXPEDIDO' END CONDICAO_PEDIDO,");
  // The minimum is shown only when the collection type checks it. G and D take the session's
  // numeric separators, so 1500 appears as 1.500,00 or 1,500.00, padded with blanks on the left.
  // The mask has nine integer digits; a larger number would come out as # signs.
  out.emplace_back("                       CASE WHEN M.VALIDA_MINIMO_PARCELAS = 1");
  out.emplace_back("                            THEN TO_CHAR(M.VALOR_MINIMO_PARCELA, '999G999G990D00')");
  out.emplace_back("                            ELSE 'Não há' END DESCR_VALOR_MIN_PARCELA,");
  // The default covers null as well as unknown codes, so an order without a production status
  // reads Estoque. FiltroProducaoEncomenda compares with these four texts, and a change of wording
  // has to be made in both places.
  out.emplace_back("                       DECODE(M.SITUACAO_PRODUCAO, 'PL', 'Planejamento', 'PR', 'Produzindo',");
  out.emplace_back("                              'FI', 'Finalizado', 'Estoque') DESCRICAO_SITUACAO_PRODUCAO");
  out.emplace_back("                  FROM (");
  for (std::string& l : SqlRamosListaPedidos({}, {})) out.push_back(std::move(l));
  out.emplace_back("                       ) M) P");
  // With 1, only orders that have items waiting for a price release stay; with 0 the test lets
  // them through. Another value, null included, makes both sides fail and empties the list. The
  // branches use the same parameter to skip the costly package call unless it is 1, and they
  // return 0 for a user who may not release prices, so that user gets no rows in this mode.
  out.emplace_back("         WHERE ((:SOMENTE_AGUARDANDO_LIBERACAO = 1 AND P.QTDE_AGUARDANDO_LIBERACAO > 0)");
  out.emplace_back("                OR :SOMENTE_AGUARDANDO_LIBERACAO = 0)");
  // Conditions put at these three markers see the computed columns of P, such as SITUACAO_PED, and
  // act before the totals are taken. A condition added further out, on V, would hide rows while
  // the totals still counted them.
  out.emplace_back("         /*FILTRO*/");
  out.emplace_back("         /*FILTRO_SITUACAO*/");
  out.emplace_back("         /*FILTRO_PRODUCAO_ENCOMENDA*/");
  out.emplace_back("       ) V");
  out.emplace_back("/* Clausula WHERE */");
  out.emplace_back("/* Clausula ORDER BY */");
  // The default order is by order number, newest numbers first. It stands at the outermost level
  // because the order of rows inside an inline view is not guaranteed to reach the result.
  out.emplace_back("ORDER BY V.NUMERO_PEDIDO DESC");
  return out;
}

// Lists one order's items with weight and value. A shipped item weighs its recorded
// QUANTIDADE_PESO; one sold by unit weighs quantity times average stock weight, or the product's
// net weight if there is no average, so 10 units at 2.5 weigh 25; otherwise the quantity already
// is the weight. CONFIG_ORVEX is joined without a condition and so must hold exactly one row: two
// would double the items, none would empty the list. Besides the order's key, :CODIGO_INDICE and
// :CODIGO_EMPRESA must be bound.
std::vector<std::string> SqlItensPedido() {
  return {
      "SELECT /*PRG# 0263*/ I.SEQUENCIAL_ITEM_PEDIDO, I.SEQUENCIAL_PEDIDO,",
      "       PR.CODIGO_PRODUTO, PR.DESCRICAO NOME,",
      "       DECODE(I.TIPO_UNIDADE_MEDIDA, 'U', 'Und', 'Peso') TIPO_UNIDADE, I.TIPO_UNIDADE_MEDIDA,",
      "       I.QUANTIDADE, I.QUANTIDADE_ORIGINAL, I.QUANTIDADE_CORTE, I.QUANTIDADE_EXPEDIDO,",
      "       CASE WHEN I.EXPEDIDO = 1 THEN I.QUANTIDADE_PESO",
      "            WHEN I.TIPO_UNIDADE_MEDIDA = 'U' THEN I.QUANTIDADE * NVL(I.PESO_MEDIO_ESTOQUE, PR.PESO_LIQUIDO)",
      "            ELSE I.QUANTIDADE END PESO_LIQUIDO,",
      "       I.VALOR_UNITARIO,",
      "       ORVEX_VEN.PKG_ITEM_PEDIDO.CALCULAR_VALOR_TOTAL(I.EXPEDIDO, I.TIPO_UNIDADE_MEDIDA, I.QUANTIDADE_PESO,",
      "         I.VALOR_UNITARIO, I.QUANTIDADE_EXPEDIDO, I.QUANTIDADE, I.PESO_MEDIO_ESTOQUE, PR.CODIGO_UNIDADE_PESO,",
      "         PR.CODIGO_UNIDADE_MEDIDA, PR.PESO_LIQUIDO, C.CODIGO_PAIS_EMPRESA, :CODIGO_INDICE,",
      "         C.MOEDA_ESTRANGEIRA1, C.MOEDA_ESTRANGEIRA2) VALOR_TOTAL,",
      "       (SELECT COUNT(*) FROM ORVEX_VEN.LIBERACAO_PRECO LP",
      "         WHERE LP.SEQUENCIAL_ITEM_PEDIDO = I.SEQUENCIAL_ITEM_PEDIDO",
      "           AND LP.CODIGO_EMPRESA = :CODIGO_EMPRESA) QTDE_LIBERACAO,",
      "       (SELECT COUNT(*) FROM ORVEX_VEN.ITEM_PEDIDO_LOTE L",
      "         WHERE L.SEQUENCIAL_ITEM_PEDIDO = I.SEQUENCIAL_ITEM_PEDIDO) QTDE_LOTES,",
      "       CASE WHEN EXISTS (SELECT 1 FROM ORVEX_VEN.COMPOSICAO CO",
      "                          WHERE CO.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO) THEN 1 ELSE 0 END POSSUI_COMPOSICAO,",
      "       CASE WHEN EXISTS (SELECT 1 FROM ORVEX_VEN.COMPOSICAO CO",
      "                          WHERE CO.SEQUENCIAL_PRODUTO_COMPONENTE = I.SEQUENCIAL_PRODUTO) THEN 1 ELSE 0 END COMPONENTE,",
      "       I.QUANTIDADE * NVL(PR.PESO_LIQUIDO, 0) PESO_BRUTO",
      "  FROM ORVEX_VEN.ITEM_PEDIDO I, ORVEX_VEN.PRODUTO PR, ORVEX.CONFIG_ORVEX C",
      " WHERE I.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO",
      "   AND PR.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO",
      "   /*FILTRO*/",
      " ORDER BY I.SEQUENCIAL_ITEM_PEDIDO",
  };
}

// Writes the whole set of columns on each run, so each parameter must carry the row's current
// value, even for a field the user did not touch; an unset one overwrites the stored value with
// null or with its NVL default. Number, company, situation, origin and the FECHADO mark are not in
// the list and keep their values. The key is matched through :OLD_SEQUENCIAL_PEDIDO, a parameter
// name separate from the columns being set.
std::vector<std::string> SqlModificaPedido() {
  return {
      "UPDATE /*PRG# 0263*/ ORVEX_VEN.PEDIDO",
      "   SET DATA_EMISSAO = :DATA_EMISSAO,",
      "       SEQUENCIAL_CATEGORIA_PEDIDO = :SEQUENCIAL_CATEGORIA_PEDIDO,",
      "       CODIGO_CLIENTE = :CODIGO_CLIENTE,",
      "       SEQUENCIAL_TABELA_PRECO = :SEQUENCIAL_TABELA_PRECO,",
      "       SEQUENCIAL_CONDICAO_PAGAMENTO = :SEQUENCIAL_CONDICAO_PAGAMENTO,",
      "       CODIGO_REPRESENTANTE = :CODIGO_REPRESENTANTE,",
      "       COMISSAO = NVL(:COMISSAO, 0),",
      "       DATA_CHEGADA = :DATA_CHEGADA,",
      "       SEQUENCIAL_COTA = :SEQUENCIAL_COTA,",
      "       SEQUENCIAL_REDESPACHO = :SEQUENCIAL_REDESPACHO,",
      "       DESCONTO_PROMOCIONAL = NVL(:DESCONTO_PROMOCIONAL, 0),",
      "       DESCONTO_CONCEDIDO = NVL(:DESCONTO_CONCEDIDO, 0),",
      "       DESCONTO_DUPLICATA = NVL(:DESCONTO_DUPLICATA, 0),",
      "       DESCONTO_ESPECIAL = NVL(:DESCONTO_ESPECIAL, 0),",
      "       PEDIDO_CLIENTE = NVL(:PEDIDO_CLIENTE, 'S/N'),",
      "       PREFERENCIA_FATURAMENTO = :PREFERENCIA_FATURAMENTO,",
      "       MERCADO = NVL(:MERCADO, 'I'),",
      "       VALOR_FRETE = :VALOR_FRETE,",
      "       CODIGO_NATUREZA_OPERACAO = :CODIGO_NATUREZA_OPERACAO,",
      "       CODIGO_NATUREZA_REMESSA = :CODIGO_NATUREZA_REMESSA,",
      "       USUARIO_DIGITACAO = :USUARIO_DIGITACAO,",
      "       FORMA_PEDIDO = :FORMA_PEDIDO,",
      "       ID_ESPECIE_COBRANCA = :ID_ESPECIE_COBRANCA,",
      "       SEQUENCIAL_REGIAO_VENDA = :SEQUENCIAL_REGIAO_VENDA,",
      "       DATA_CANCELAMENTO = :DATA_CANCELAMENTO,",
      "       DATA_ENTREGA = :DATA_ENTREGA,",
      "       TIPO_FRETE = :TIPO_FRETE,",
      "       SEQUENCIAL_LOCAL_ENTREGA = :SEQUENCIAL_LOCAL_ENTREGA,",
      "       ID_SECAO_COMERCIAL = :ID_SECAO_COMERCIAL,",
      "       ORDEM_CARREGAMENTO = :ORDEM_CARREGAMENTO,",
      "       PEDIDO_PLATAFORMA = NVL(:PEDIDO_PLATAFORMA, 0),",
      "       ID_EQUIPE_VENDA = :ID_EQUIPE_VENDA,",
      "       SITUACAO_SINTEGRA = :SITUACAO_SINTEGRA,",
      "       SEQUENCIAL_PORTO = :SEQUENCIAL_PORTO,",
      "       CODIGO_CLIENTE_REMESSA = :CODIGO_CLIENTE_REMESSA,",
      "       CONDICAO_DESCONTO_VALOR = :CONDICAO_DESCONTO_VALOR,",
      "       CONDICAO_DESCONTO_ACRESCER = :CONDICAO_DESCONTO_ACRESCER,",
      "       DATA_EMBARQUE = :DATA_EMBARQUE,",
      "       SERIE_RESERVADO_NOTA = :SERIE_RESERVADO_NOTA,",
      "       NOTA_DEVOLUCAO = :NOTA_DEVOLUCAO,",
      "       OBS_CONT = :OBS_CONT,",
      "       NUMERO_RESERVADO_NOTA = :NUMERO_RESERVADO_NOTA,",
      "       QUANTIDADE_PREVISTA = :QUANTIDADE_PREVISTA,",
      "       DISTRIBUICAO_REDE = :DISTRIBUICAO_REDE,",
      "       CODIGO_MODALIDADE_FRETE = :CODIGO_MODALIDADE_FRETE,",
      "       COBRAR_FRETE_VENDA = :COBRAR_FRETE_VENDA,",
      "       REENTREGA = NVL(:REENTREGA, 0),",
      "       SITUACAO_SEFAZ_REMESSA = :SITUACAO_SEFAZ_REMESSA,",
      "       DISTRIBUIR_PEDIDO_FILHO = :DISTRIBUIR_PEDIDO_FILHO",
      " WHERE SEQUENCIAL_PEDIDO = :OLD_SEQUENCIAL_PEDIDO",
  };
}

// Column names and values are paired by position, so a new column goes into both lists at the same
// place. The key arrives as a parameter and has to be obtained before the insert. NVL matters
// where it is used because an explicit null suppresses a column's default in the table.
// Commission, quota, redispatch, invoicing preference and the two operation natures are not
// written here but are by SqlModificaPedido, so a new row gets the table's defaults for them.
std::vector<std::string> SqlInserePedido() {
  return {
      "INSERT /*PRG# 0263*/ INTO ORVEX_VEN.PEDIDO (",
      "  SEQUENCIAL_PEDIDO,",
      "  NUMERO_PEDIDO,",
      "  CODIGO_EMPRESA,",
      "  DATA_EMISSAO,",
      "  SEQUENCIAL_CATEGORIA_PEDIDO,",
      "  CODIGO_CLIENTE,",
      "  SEQUENCIAL_TABELA_PRECO,",
      "  SEQUENCIAL_CONDICAO_PAGAMENTO,",
      "  CODIGO_REPRESENTANTE,",
      "  DATA_CHEGADA,",
      "  DESCONTO_PROMOCIONAL,",
      "  DESCONTO_CONCEDIDO,",
      "  DESCONTO_ESPECIAL,",
      "  DESCONTO_DUPLICATA,",
      "  PEDIDO_CLIENTE,",
      "  USUARIO_DIGITACAO,",
      "  FORMA_PEDIDO,",
      "  ID_ESPECIE_COBRANCA,",
      "  SITUACAO,",
      "  MERCADO,",
      "  ORDEM_CARREGAMENTO,",
      "  SEQUENCIAL_REGIAO_VENDA,",
      "  DATA_CANCELAMENTO,",
      "  DATA_ENTREGA,",
      "  TIPO_FRETE,",
      "  SEQUENCIAL_LOCAL_ENTREGA,",
      "  ID_SECAO_COMERCIAL,",
      "  PEDIDO_PLATAFORMA,",
      "  ID_EQUIPE_VENDA,",
      "  VALOR_FRETE,",
      "  SITUACAO_SINTEGRA,",
      "  SEQUENCIAL_PORTO,",
      "  CODIGO_CLIENTE_REMESSA,",
      "  ORIGEM,",
      "  CONDICAO_DESCONTO_VALOR,",
      "  CONDICAO_DESCONTO_ACRESCER,",
      "  DATA_EMBARQUE,",
      "  NUMERO_RESERVADO_NOTA,",
      "  NOTA_DEVOLUCAO,",
      "  OBS_CONT,",
      "  SERIE_RESERVADO_NOTA,",
      "  QUANTIDADE_PREVISTA,",
      "  FECHADO,",
      "  DISTRIBUICAO_REDE,",
      "  CODIGO_MODALIDADE_FRETE,",
      "  COBRAR_FRETE_VENDA,",
      "  REENTREGA,",
      "  SITUACAO_SEFAZ_REMESSA,",
      "  DISTRIBUIR_PEDIDO_FILHO)",
      "VALUES (",
      "  :SEQUENCIAL_PEDIDO,",
      "  :NUMERO_PEDIDO,",
      "  :CODIGO_EMPRESA,",
      "  :DATA_EMISSAO,",
      "  :SEQUENCIAL_CATEGORIA_PEDIDO,",
      "  :CODIGO_CLIENTE,",
      "  :SEQUENCIAL_TABELA_PRECO,",
      "  :SEQUENCIAL_CONDICAO_PAGAMENTO,",
      "  :CODIGO_REPRESENTANTE,",
      "  :DATA_CHEGADA,",
      "  NVL(:DESCONTO_PROMOCIONAL, 0),",
      "  NVL(:DESCONTO_CONCEDIDO, 0),",
      "  NVL(:DESCONTO_ESPECIAL, 0),",
      "  NVL(:DESCONTO_DUPLICATA, 0),",
      "  NVL(:PEDIDO_CLIENTE, 'S/N'),",
      "  :USUARIO_DIGITACAO,",
      "  :FORMA_PEDIDO,",
      "  :ID_ESPECIE_COBRANCA,",
      "  :SITUACAO,",
      "  :MERCADO,",
      "  :ORDEM_CARREGAMENTO,",
      "  :SEQUENCIAL_REGIAO_VENDA,",
      "  :DATA_CANCELAMENTO,",
      "  :DATA_ENTREGA,",
      "  :TIPO_FRETE,",
      "  :SEQUENCIAL_LOCAL_ENTREGA,",
      "  :ID_SECAO_COMERCIAL,",
      "  :PEDIDO_PLATAFORMA,",
      "  :ID_EQUIPE_VENDA,",
      "  NVL(:VALOR_FRETE, 0),",
      "  :SITUACAO_SINTEGRA,",
      "  :SEQUENCIAL_PORTO,",
      "  :CODIGO_CLIENTE_REMESSA,",
      "  :ORIGEM,",
      "  :CONDICAO_DESCONTO_VALOR,",
      "  :CONDICAO_DESCONTO_ACRESCER,",
      "  :DATA_EMBARQUE,",
      "  :NUMERO_RESERVADO_NOTA,",
      "  :NOTA_DEVOLUCAO,",
      "  :OBS_CONT,",
      "  :SERIE_RESERVADO_NOTA,",
      "  :QUANTIDADE_PREVISTA,",
      "  :FECHADO,",
      "  :DISTRIBUICAO_REDE,",
      "  :CODIGO_MODALIDADE_FRETE,",
      "  :COBRAR_FRETE_VENDA,",
      "  NVL(:REENTREGA, 0),",
      "  :SITUACAO_SEFAZ_REMESSA,",
      "  :DISTRIBUIR_PEDIDO_FILHO)",
  };
}

// Turns a search field, an operator and the typed text into a marker, a condition and a bind
// value. The text itself goes into valor for :PESQUISA and does not enter the SQL, while column
// and operator come from the fixed tables below. Searching cpCnpjCliente with opIniciado for 1234
// gives the condition AND CGC_CLIENTE LIKE :PESQUISA and the value 1234%.
CondicaoPesquisa MontaCondicaoPesquisa(int campo, int operador, const std::string& texto) {
  CondicaoPesquisa c;
  std::string valor = Trim(texto);
  // A team may be typed with its description, and the code is what gets compared, so 12 - Sul is
  // reduced to 12. The cast to unsigned char is needed because isdigit is undefined for the
  // negative values that accented characters can have in a signed char.
  if (campo == cpEquipeVenda) {
    std::string digits;
    for (char ch : valor)
      if (std::isdigit(static_cast<unsigned char>(ch))) digits += ch;
    valor = digits;
  }
  // Indexed by campo, so the entries must keep the order of the cp constants. Two names carry a
  // table prefix because their markers lie inside the branches, where several joined tables have a
  // column of that name. The others are matched outside, where just the output names of the
  // branches exist; CGC_CLIENTE, for one, is an alias that the inner WHERE clause could not use.
  static const char* const kColuna[] = {"PEDIDO.NUMERO_PEDIDO", "SEQUENCIAL_CATEGORIA_PEDIDO",
                                        "ROMANEIO.SEQUENCIAL_ROMANEIO", "CODIGO_CLIENTE",
                                        "CGC_CLIENTE", "CODIGO_EQUIPE_VENDA",
                                        "SEQUENCIAL_REGIAO_VENDA"};
  // The marker is set before the checks below, so even a blank search tells the caller which
  // marker the field belongs to. A field outside the known range gets the general one.
  c.marcador = campo == cpNumeroPedido ? "/*FILTRO_PEDIDO*/"
               : campo == cpRomaneio   ? "/*FILTRO_ROMANEIO*/"
                                       : "/*FILTRO*/";
  // Blank text or an unknown field returns here with an empty condition, which leaves the list
  // unfiltered by this search. The range test also protects the table lookup below, which would
  // read outside kColuna for a bad index.
  if (Trim(texto).empty() || campo < 0 || campo > cpRegiaoVenda) return c;
  static const char* const kOperador[] = {"LIKE", "LIKE", "LIKE", "=", "<", "<=", ">", ">=", "<>"};
  // An operator outside the table falls back to equality, which keeps the index into kOperador
  // valid. The table follows the order of the op constants, with the three LIKE forms first;
  // padrao relies on that order when it compares with opFinalizado.
  int op = operador < 0 || operador > opDiferente ? opIgual : operador;
  bool padrao = op <= opFinalizado;
  // The wildcards belong to the bound value, since a percent sign next to the parameter in the SQL
  // text would not be part of the pattern. For 123, contains gives %123%, starts with gives 123%,
  // ends with gives %123, and the comparison operators take 123 unchanged.
  c.valor = op == opContendo ? "%" + valor + "%" : op == opIniciado ? valor + "%" : op == opFinalizado ? "%" + valor : valor;
  // Marks values to be handled as text. A LIKE pattern with percent signs is not a number, and a
  // CNPJ can begin with zeros that a number would lose. The remaining fields are flagged as text
  // only under a LIKE operator.
  c.texto = padrao || campo == cpNumeroPedido || campo == cpCnpjCliente;
  c.condicao = std::string(" AND ") + kColuna[campo] + " " + kOperador[op] + " :PESQUISA";
  return c;
}

// True for the two fields whose conditions go inside the branches, provided something was typed.
// The blank test is the same as in MontaCondicaoPesquisa, so both agree on when there is a search
// at all.
bool PesquisaDireta(int campo, const std::string& texto) {
  return (campo == cpNumeroPedido || campo == cpRomaneio) && !Trim(texto).empty();
}

// Returns the first and last day of the chosen period, both included. On Wednesday the 15th,
// period 1 gives the 14th alone, 2 gives the 13th to the 15th, 3 the 6th to the 12th, 4 the 1st to
// the 15th, and 5 the whole previous month. The end is that day at midnight, so a comparison with
// a column that has a time must take in the rest of the day.
Periodo PeriodoPesquisa(int periodo, TDateTime hoje, TDateTime personalizado,
                        TDateTime personalizadoFinal) {
  // Removes the time of day first, so that the day arithmetic below yields whole dates.
  hoje = DateOf(hoje);
  // DayOfWeek: 1 Sunday ... 7 Saturday; days since this week's Monday.
  int desdeSegunda = (DayOfWeek(hoje) + 5) % 7;
  // Weeks run from Monday to Sunday. Wednesday is day 4, and (4 + 5) % 7 = 2 days back is Monday;
  // Monday gives 0; Sunday is day 1 and gives 6, so it closes the week that began six days before
  // instead of opening a new one.
  TDateTime segunda = hoje - desdeSegunda;
  int ano, mes, dia;
  DecodeDate(hoje, ano, mes, dia);
  TDateTime primeiroDia = EncodeDate(ano, mes, 1);
  switch (periodo) {
    case 1: return {hoje - 1, hoje - 1};
    case 2: return {segunda, hoje};
    case 3: return {segunda - 7, segunda - 1};
    case 4: return {primeiroDia, hoje};
    // Both ends derive from the first of this month, so the length of the months does not matter:
    // one month back is the start and one day back is the end. In January this reaches the first
    // and last day of December of the year before.
    case 5: return {IncMonth(primeiroDia, -1), primeiroDia - 1};
    // The user's own dates are passed on without being put in order, so a start later than the end
    // describes an empty period.
    case 6: return {DateOf(personalizado), DateOf(personalizadoFinal)};
    // Period 0 and unknown numbers mean today alone.
    default: return {hoje, hoje};
  }
}

namespace {
// Builds an IN condition from the ticked entries. The template takes one N for the ticks and the
// texts, so arrays of different length do not compile. The texts are constants of the two callers
// and are quoted as they are; one containing an apostrophe would break the SQL. Ticking Pendente
// and Aprovado yields AND (SITUACAO_PED IN ( 'Pendente' , 'Aprovado' )), apart from spacing.
template <size_t N>
std::string FiltroIn(const std::string& coluna, const std::array<bool, N>& marcados,
                     const char* const (&itens)[N]) {
  std::vector<std::string> escolhidos;
  for (size_t i = 0; i < N; ++i)
    if (marcados[i]) escolhidos.push_back(std::string(" '") + itens[i] + "' ");
  // No ticks and a full set both mean no restriction. The full set is not just a shortcut: an IN
  // over the eight statuses would drop orders whose status is null, whereas the empty condition
  // keeps them.
  if (escolhidos.empty() || escolhidos.size() == N) return {};
  std::string s = " AND (" + coluna + " IN ( ";
  for (size_t i = 0; i < escolhidos.size(); ++i) s += (i ? "," : "") + escolhidos[i];
  return s + " ) ) ";
}
}  // namespace

std::string FiltroSituacao(const std::array<bool, 8>& marcados) {
  static const char* const kItens[8] = {"Incompleto", "Pendente", "Expedido", "Em Expedição",
                                        "Aprovado", "Cancelado", "Faturado", "Reprovado"};
  return FiltroIn("SITUACAO_PED", marcados, kItens);
}

std::string FiltroProducaoEncomenda(const std::array<bool, 4>& marcados) {
  static const char* const kItens[4] = {"Planejamento", "Produzindo", "Finalizado", "Estoque"};
  return FiltroIn("DESCRICAO_SITUACAO_PRODUCAO", marcados, kItens);
}

namespace {
// The user's open orders of earlier days without load list, of the company,
// whose agent is the user's entity.
constexpr const char* kPedidosDoUsuario[] = {
    "  FROM ORVEX_VEN.PEDIDO P, ORVEX_FIN.REPRESENTANTE R, ORVEX_RH.FUNCIONARIO F",
    " WHERE P.SITUACAO IN ('E', 'A')",
    "   AND P.SEQUENCIAL_ROMANEIO IS NULL",
    "   AND P.CODIGO_EMPRESA = :CODIGO_EMPRESA",
    "   AND R.CODIGO_REPRESENTANTE = P.CODIGO_REPRESENTANTE",
    "   AND R.ID_ENTIDADE = F.ID_ENTIDADE",
    "   AND F.USERNAME = USER",
};
}  // namespace

// Gives, for each of the user's pending orders, the days left until automatic cancellation. The
// delivery date, or else the issue date, is increased by the agent's exception for the company,
// else by the company's general number of days, else by 0, and today is subtracted. A delivery on
// the 10th with 5 days leaves 3 on the 12th; on the 18th the result is -3, which the outer CASE
// shows as 0.
std::vector<std::string> SqlPedidosPendentes() {
  std::vector<std::string> out = {
      "SELECT /*PRG# 0263*/ CASE WHEN X.DIAS < 0 THEN 0 ELSE X.DIAS END DIAS_CANCELAMENTO_AUTOMATICO",
      "  FROM (SELECT TRUNC(NVL(P.DATA_ENTREGA, P.DATA_EMISSAO))",
      "               + NVL((SELECT E.DIAS_CANCELAMENTO FROM ORVEX_VEN.PARAMETROS_EXCECAO_AGENTE_CAN E",
      "                       WHERE E.CODIGO_REPRESENTANTE = P.CODIGO_REPRESENTANTE",
      "                         AND E.CODIGO_EMPRESA = P.CODIGO_EMPRESA),",
      "                     NVL((SELECT PA.DIAS_CANCELAMENTO_PEDIDO FROM ORVEX_VEN.PARAMETROS PA",
      "                           WHERE PA.CODIGO_EMPRESA = P.CODIGO_EMPRESA), 0))",
      "               - TRUNC(SYSDATE) DIAS, P.NUMERO_PEDIDO"};
  Add(out, std::begin(kPedidosDoUsuario), std::end(kPedidosDoUsuario));
  // The shared table lines hold no date test, so each of the two queries adds its own. This one
  // keeps orders issued before today; the closing bracket and the alias X end the inline view
  // opened at the top, and nothing may be added to the inner WHERE clause after this line.
  out.emplace_back("   AND TRUNC(P.DATA_EMISSAO) < TRUNC(SYSDATE)) X");
  out.emplace_back(" ORDER BY X.NUMERO_PEDIDO");
  return out;
}

// Counts the same user's orders that are due after today. An aggregate without GROUP BY returns
// one row even when nothing matches, so the caller reads 0 and not an empty result.
std::vector<std::string> SqlPedidosEntregaFutura() {
  std::vector<std::string> out = {"SELECT /*PRG# 0263*/ COUNT(*) QTDE"};
  Add(out, std::begin(kPedidosDoUsuario), std::end(kPedidosDoUsuario));
  // Unlike the pending query, the age is taken from the creation date, with the issue date used
  // where no creation date is stored. TRUNC removes the time on both sides, so an order created
  // earlier today does not count.
  out.emplace_back("   AND TRUNC(NVL(P.DATA_CRIACAO, P.DATA_EMISSAO)) < TRUNC(SYSDATE)");
  // An order without a delivery date makes this comparison unknown and is left out, as is one to
  // be delivered today.
  out.emplace_back("   AND TRUNC(P.DATA_ENTREGA) > TRUNC(SYSDATE)");
  return out;
}

}  // namespace orvex::pedidos

namespace orvex::pedidos {

// Works out the status labels for a single order, reading its current rows without the list's
// user, team or region conditions. An unknown key or one not above zero returns no row. The status
// CASE is written out here and not shared with SqlSituacaoPedido; it does not look at
// ESPCOB_CLIENTE, for example, and a change to one does not reach the other. Item values are
// rounded to two decimals before they are added, so two items of 10.004 total 20.00, where the
// list would add them to 20.008.
std::vector<std::string> SqlBuscaSituacao() {
  return {
      "SELECT /*PRG#270*/ X.*,",
      "       CASE WHEN X.FECHADO = 1 AND X.SITUACAO = 'E' AND X.QUANTIA_ITENS > 0",
      "             AND (X.PEDIDO_MIX = 0 OR (X.PEDIDO_MIX = 1 AND X.FECHADO = 1))",
      "             AND (X.VALOR_TOTAL >= X.PEDIDO_MINIMO OR X.CORTE_AUTOMATICO_PEDIDO = 1) THEN 'Pendente'",
      "            WHEN X.SITUACAO <> 'C' AND (X.FECHADO = 0 OR X.QUANTIA_ITENS = 0",
      "             OR (X.VALOR_TOTAL < X.PEDIDO_MINIMO AND X.CORTE_AUTOMATICO_PEDIDO = 0)",
      "             OR X.SITUACAO_SINTEGRA = 'N') THEN 'Incompleto'",
      "            WHEN X.SITUACAO = 'A' AND (X.QUANTIDADE_EXPEDIDO <> 0 OR X.QUANTIDADE_PESO <> 0)",
      "             AND X.QUANTIA_ITENS = X.COUNT_EXPEDIDO AND X.VALOR_TOTAL >= X.PEDIDO_MINIMO THEN 'Em Expedição'",
      "            WHEN X.SITUACAO = 'A' AND X.QUANTIA_ITENS = X.COUNT_EXPEDIDO",
      "             AND X.VALOR_TOTAL >= X.PEDIDO_MINIMO THEN 'Expedido'",
      "            WHEN X.SITUACAO = 'A' THEN 'Aprovado'",
      "            WHEN X.SITUACAO = 'C' THEN 'Cancelado'",
      "            WHEN X.SITUACAO = 'F' THEN 'Faturado'",
      "            WHEN X.SITUACAO = 'R' THEN 'Reprovado' END SITUACAO_PED,",
      "       CASE WHEN X.SITUACAO = 'C' THEN 'CA'",
      "            WHEN X.QUANTIA_ITENS > 0 AND X.VALOR_TOTAL >= X.PEDIDO_MINIMO THEN 'C'",
      "            ELSE 'E' END SITUACAO_PEDIDO,",
      "       CASE WHEN X.SITUACAO = 'C' THEN 'CANCELADO'",
      "            WHEN X.NOTA_SAIDA > 0 OR X.V_PEDIDO_PLATAFORMA = 1",
      "             OR (X.DESCONTO_ESPECIAL = 100 AND X.SITUACAO = 'F') THEN 'FATURADO'",
      "            WHEN X.SEQUENCIAL_ROMANEIO IS NULL THEN 'ABERTO'",
      "            ELSE 'EXPEDIDO' END CONDICAO_PEDIDO",
      "  FROM (SELECT P.SITUACAO, P.SITUACAO_SINTEGRA, P.SEQUENCIAL_ROMANEIO, P.DESCONTO_ESPECIAL,",
      "               NVL(P.FECHADO, 0) FECHADO,",
      "               NVL(PAR.CORTE_AUTOMATICO_PEDIDO, 0) CORTE_AUTOMATICO_PEDIDO,",
      "               (SELECT COUNT(*) FROM ORVEX_MAT.NOTA_SAIDA N",
      "                 WHERE N.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO) NOTA_SAIDA,",
      "               CASE WHEN P.PEDIDO_PLATAFORMA = 1 AND EXISTS (SELECT 1 FROM ORVEX_VEN.ITEM_DISTRIBUICAO_PEDIDO D",
      "                          WHERE D.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO) THEN 1 ELSE 0 END V_PEDIDO_PLATAFORMA,",
      "               NVL((SELECT SUM(ROUND(ORVEX_VEN.PKG_ITEM_PEDIDO.CALCULAR_VALOR_TOTAL(I.EXPEDIDO,",
      "                          I.TIPO_UNIDADE_MEDIDA, I.QUANTIDADE_PESO, I.VALOR_UNITARIO, I.QUANTIDADE_EXPEDIDO,",
      "                          I.QUANTIDADE, NVL(I.PESO_MEDIO_ESTOQUE, PR.PESO_LIQUIDO), PR.CODIGO_UNIDADE_PESO,",
      "                          PR.CODIGO_UNIDADE_MEDIDA, NVL(I.PESO_MEDIO_ESTOQUE, PR.PESO_LIQUIDO),",
      "                          (SELECT C.CODIGO_PAIS_EMPRESA FROM ORVEX.CONFIG_ORVEX C), P.CODIGO_INDICE,",
      "                          (SELECT C.MOEDA_ESTRANGEIRA1 FROM ORVEX.CONFIG_ORVEX C),",
      "                          (SELECT C.MOEDA_ESTRANGEIRA2 FROM ORVEX.CONFIG_ORVEX C)), 2))",
      "                      FROM ORVEX_VEN.ITEM_PEDIDO I, ORVEX_VEN.PRODUTO PR",
      "                     WHERE I.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO",
      "                       AND PR.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO), 0) VALOR_TOTAL,",
      "               NVL((SELECT ECR.PEDIDO_MINIMO FROM ORVEX_FIN.ESPECIE_COBRANCA_REPRES ECR",
      "                     WHERE ECR.CODIGO_REPRESENTANTE = P.CODIGO_REPRESENTANTE",
      "                       AND ECR.ID_ESPECIE_COBRANCA = P.ID_ESPECIE_COBRANCA), 0) PEDIDO_MINIMO,",
      "               (SELECT COUNT(*) FROM ORVEX_VEN.ITEM_PEDIDO I",
      "                 WHERE I.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO) QUANTIA_ITENS,",
      "               (SELECT COUNT(*) FROM ORVEX_VEN.ITEM_PEDIDO I",
      "                 WHERE I.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO AND I.EXPEDIDO = 1) COUNT_EXPEDIDO,",
      "               NVL((SELECT SUM(I.QUANTIDADE_PESO) FROM ORVEX_VEN.ITEM_PEDIDO I",
      "                     WHERE I.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO), 0) QUANTIDADE_PESO,",
      "               NVL((SELECT SUM(I.QUANTIDADE_EXPEDIDO) FROM ORVEX_VEN.ITEM_PEDIDO I",
      "                     WHERE I.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO), 0) QUANTIDADE_EXPEDIDO,",
      "               CASE WHEN TP.VARIACAO_UNIDADE_VENDIDA = 1 AND TP.TIPO_QTDE_NEGOCIADA = 'P' THEN 1",
      "                    ELSE 0 END PEDIDO_MIX",
      "          FROM ORVEX_VEN.PEDIDO P, ORVEX_VEN.TABELA_PRECO TP, ORVEX_VEN.PARAMETROS PAR",
      "         WHERE P.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO",
      "           AND P.SEQUENCIAL_PEDIDO > 0",
      "           AND TP.SEQUENCIAL_TABELA_PRECO = P.SEQUENCIAL_TABELA_PRECO",
      "           AND PAR.CODIGO_EMPRESA(+) = P.CODIGO_EMPRESA) X",
  };
}

}  // namespace orvex::pedidos
