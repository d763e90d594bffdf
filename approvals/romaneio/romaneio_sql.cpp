/*
 * Builds, as text, the SQL that the load-list assembly form runs; nothing is executed or bound
 * here. The two large statements, the candidates and the current list, share one block of columns,
 * so a column changed there changes both, and each statement's FROM has to supply the aliases that
 * block uses. Fragments are joined as lines, and a block ends without a comma so that its caller
 * adds one when more columns follow. The variant decides which rules and columns go in, and with
 * them which parameters the caller has to bind.
 */
#include "approvals/romaneio/romaneio_sql.h"

namespace orvex::romaneio {

namespace {

using Linhas = std::vector<std::string>;

void Junta(Linhas& out, const Linhas& in) { out.insert(out.end(), in.begin(), in.end()); }

// An item's value, rounded to cents: a unit item weighed in KG by its gross
// weight, another unit item by what was shipped, or by the quantity ordered
// while nothing was shipped (0 or, for the candidates, not known); in a list
// an item whose shipped quantity is not known adds nothing. The
// loading-order twin values candidates as lists and knows KG only as the
// product's own unit.
std::string ValorTotal(bool listaRomaneio, Variante variante) {
  // The two forms part only on a null shipped quantity. With 10 ordered at 5.00, a shipped
  // quantity of 8 gives 40.00 and 0 gives 50.00 in both; a null gives 50.00 through NVL, but a
  // null that SUM skips through the plain DECODE.
  const bool carregamento = variante == Variante::Carregamento;
  // DECODE of a null takes the default, the null itself, which SUM skips.
  const std::string unidade =
      listaRomaneio || carregamento
          ? "DECODE(I.QUANTIDADE_EXPEDIDO, 0, I.QUANTIDADE, I.QUANTIDADE_EXPEDIDO) * I.VALOR_UNITARIO"
          : "DECODE(NVL(I.QUANTIDADE_EXPEDIDO, 0), 0, I.QUANTIDADE, I.QUANTIDADE_EXPEDIDO) * I.VALOR_UNITARIO";
  // The product's weight unit decides and its measure unit stands in when that is null; the twin
  // looks at the measure unit alone.
  const std::string kg = carregamento ? "PR.CODIGO_UNIDADE_MEDIDA" : "NVL(PR.CODIGO_UNIDADE_PESO, PR.CODIGO_UNIDADE_MEDIDA)";
  // ROUND sits inside SUM, so each item is rounded before adding: two items worth 0.125 make 0.26,
  // not 0.25. A KG item of 10 units with a gross weight of 2.5 at 4.00 is worth 100.00. When no
  // item has a value the sum is null, which the candidates' outer filter has to allow for.
  return "       (SELECT SUM(ROUND(CASE WHEN I.TIPO_UNIDADE_MEDIDA = 'U' THEN "
         "CASE WHEN " + kg + " = 'KG' "
         "THEN I.QUANTIDADE * PR.PESO_BRUTO * I.VALOR_UNITARIO ELSE " + unidade +
         " END ELSE I.QUANTIDADE * I.VALOR_UNITARIO END, 2))"
         " FROM ORVEX_VEN.ITEM_PEDIDO I, ORVEX_VEN.PRODUTO PR"
         " WHERE PR.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO"
         " AND I.SEQUENCIAL_PEDIDO = PEDIDO.SEQUENCIAL_PEDIDO) VALOR_TOTAL,";
}

// The columns the candidates and the list both show beside the order's own.
Linhas ColunasComuns(bool listaRomaneio, Variante variante) {
  // These lines rely on the aliases PEDIDO, ENT, ENT_REP, SC, TP, CP, EC, CAT, CID, CLI, TC and
  // LE, which both statements define in their FROM. LOCAL_ENTREGA falls back to the customer's own
  // address when the order names no delivery place.
  Linhas s = {
      "       ENT.CPF_CNPJ CGC_CLIENTE, ENT.NOME RAZAO_SOCIAL_CLIENTE, ENT.FANTASIA,",
      "       SC.SEQUENCIAL_SITUACAO_CLIENTE, SC.DESCRICAO DESCRICAO_SITUACAO_CLIENTE,",
      "       TP.NUMERO_TABELA, TP.DESCRICAO DESCRICAO_TABELA_PRECO,",
      "       CP.CODIGO_CONDICAO_PAGAMENTO, CP.DESCRICAO DESCRICAO_CONDICAO_PAGAMENTO,",
      "       ENT_REP.NOME RAZAO_SOCIAL_REPRESENTANTE, EC.DESCRICAO DESCRICAO_ESPECIE_COBRANCA,",
      "       CAT.DESCRICAO DESCRICAO_CATEGORIA, ENT.CEP, CID.DESCRICAO CIDADE, CID.UF, CLI.BAIRRO,",
      ValorTotal(listaRomaneio, variante),
      "       TC.COMPOSICAO,",
      "       DECODE(PEDIDO.TIPO_FRETE, 'C', 'CIF', 'F', 'FOB', '') FRETE,",
      "       CASE WHEN LE.SEQUENCIAL_LOCAL_ENTREGA IS NULL",
      "            THEN CLI.ENDERECO || ' - ' || CLI.NUMERO || ' ,' || CID.DESCRICAO",
      "            ELSE LE.ENDERECO || ' - ' || LE.NUMERO || ' ,' || LE.CIDADE END LOCAL_ENTREGA,",
  };
  // Only the load-list form's candidate grid has a column for this description; the twin's grids
  // do not ask for it.
  if (variante == Variante::Romaneio)
    s.push_back("       DECODE(TC.COMPOSICAO, 'S', 'Padrão', 'O', 'Sobre Preço', 'R', 'Repasse', 'M', 'Margem') "
                "DESCRICAO_COMPOSICAO,");
  // Last on purpose and without a comma: callers append one to the final line before adding their
  // own columns.
  s.push_back("       ORVEX_VEN.CALCULA_PESO_ITENS_PEDIDO(PEDIDO.SEQUENCIAL_PEDIDO) PESO_TOTAL_PEDIDO");
  return s;
}

}  // namespace

const char* Tag(Variante variante) {
  // The tag is an SQL comment, so it marks the statement without changing its result.
  return variante == Variante::Carregamento ? "/*PRG# 6544*/" : "/*PRG# 0231*/";
}

// Nests three SELECTs: the innermost computes the order's columns, the middle one filters on the
// aliases VALOR_TOTAL and PEDIDO_MINIMO, which a WHERE at their own level could not see, and the
// outermost wraps the sorted result.
Linhas SqlCandidatos(Grupo grupo, Datas datas, Variante variante) {
  const bool regiao = grupo == Grupo::Regiao;
  const bool entrega = datas == Datas::Entrega;
  const bool carregamento = variante == Variante::Carregamento;
  // A column name cannot be a bind parameter, so one of these two fixed names is written into the
  // text.
  const std::string campoGrupo = regiao ? "SEQUENCIAL_REGIAO_VENDA" : "ID_EQUIPE_VENDA";
  // The team template without the delivery range does not compare delivery
  // dates; the loading-order twin never does.
  const bool comparaEntrega = (regiao || entrega) && !carregamento;
  Linhas s = {std::string("SELECT ") + Tag(variante) + " * FROM (", "SELECT X.* FROM (", "SELECT PEDIDO.*,"};
  Junta(s, ColunasComuns(false, variante));
  s.back() += ",";
  // QTDE_MARCHANT counts the orders not yet on a list whose representative is the same entity as
  // the customer and has commission composition R, within the company, emission day and region or
  // team of the outer order. It is not tied to that order's customer, so the form tests the row's
  // own COMPOSICAO as well.
  Junta(s, {
      "       NVL(ECR.PEDIDO_MINIMO, 0) PEDIDO_MINIMO,",
      "       (SELECT COUNT(1) FROM ORVEX_VEN.PEDIDO P2, ORVEX_FIN.REPRESENTANTE R2, ORVEX_FIN.TIPO_COMISSAO T2,",
      "               ORVEX_FIN.CLIENTE C2",
      "         WHERE R2.CODIGO_REPRESENTANTE = P2.CODIGO_REPRESENTANTE",
      "           AND T2.CODIGO_TIPO_COMISSAO = R2.CODIGO_TIPO_COMISSAO AND T2.COMPOSICAO = 'R'",
      "           AND C2.CODIGO_CLIENTE = P2.CODIGO_CLIENTE AND R2.ID_ENTIDADE = C2.ID_ENTIDADE",
      "           AND P2.CODIGO_EMPRESA = PEDIDO.CODIGO_EMPRESA",
      "           AND TRUNC(P2.DATA_EMISSAO) = TRUNC(PEDIDO.DATA_EMISSAO)",
  });
  if (comparaEntrega) s.push_back("           AND TRUNC(P2.DATA_ENTREGA) = TRUNC(PEDIDO.DATA_ENTREGA)");
  // Joins without (+) drop a candidate that lacks the related row, such as its price table or
  // payment condition; those with (+) keep it with nulls. EQUIPE_VENDA is joined only in the team
  // template, where its code is the filter. An order without items is never offered.
  Junta(s, {
      "           AND P2.SITUACAO <> 'C' AND P2.SEQUENCIAL_ROMANEIO IS NULL",
      "           AND P2." + campoGrupo + " = PEDIDO." + campoGrupo + ") QTDE_MARCHANT,",
      "       (SELECT ROWNUM FROM DUAL) POSICAO",
      "  FROM ORVEX_VEN.PEDIDO PEDIDO, ORVEX_FIN.REPRESENTANTE REP, ORVEX_VEN.ENTIDADE ENT_REP,",
      "       ORVEX_VEN.TABELA_PRECO TP, ORVEX_VEN.CONDICAO_PAGAMENTO CP, ORVEX_VEN.CATEGORIA_PEDIDO CAT,",
      "       ORVEX_FIN.ESPECIE_COBRANCA EC, ORVEX_FIN.CLIENTE CLI, ORVEX_VEN.ENTIDADE ENT,",
      "       ORVEX_FIN.SITUACAO_CLIENTE SC, ORVEX_FIN.ESPECIE_COBRANCA_REPRES ECR, ORVEX_FIN.TIPO_COMISSAO TC,",
      std::string("       ORVEX_FIN.CEP CEPS, ORVEX_FIN.CIDADE CID, ORVEX_FIN.LOCAL_ENTREGA LE") +
          (regiao ? "" : ", ORVEX_VEN.EQUIPE_VENDA EQP"),
      " WHERE PEDIDO.SEQUENCIAL_PEDIDO > 0",
      "   AND REP.CODIGO_REPRESENTANTE = PEDIDO.CODIGO_REPRESENTANTE",
      "   AND ENT_REP.ID_ENTIDADE(+) = REP.ID_ENTIDADE",
      "   AND TP.SEQUENCIAL_TABELA_PRECO = PEDIDO.SEQUENCIAL_TABELA_PRECO",
      "   AND CP.SEQUENCIAL_CONDICAO_PAGAMENTO = PEDIDO.SEQUENCIAL_CONDICAO_PAGAMENTO",
      "   AND CAT.SEQUENCIAL_CATEGORIA_PEDIDO = PEDIDO.SEQUENCIAL_CATEGORIA_PEDIDO",
      "   AND EC.ID_ESPECIE_COBRANCA = PEDIDO.ID_ESPECIE_COBRANCA",
      "   AND CLI.CODIGO_CLIENTE = PEDIDO.CODIGO_CLIENTE",
      "   AND ENT.ID_ENTIDADE = CLI.ID_ENTIDADE",
      regiao && !carregamento ? "   AND SC.SEQUENCIAL_SITUACAO_CLIENTE(+) = CLI.SEQUENCIAL_SITUACAO_CLIENTE"
             : "   AND SC.SEQUENCIAL_SITUACAO_CLIENTE = CLI.SEQUENCIAL_SITUACAO_CLIENTE",
      "   AND ECR.CODIGO_REPRESENTANTE(+) = PEDIDO.CODIGO_REPRESENTANTE",
      "   AND ECR.ID_ESPECIE_COBRANCA(+) = PEDIDO.ID_ESPECIE_COBRANCA",
      "   AND TC.CODIGO_TIPO_COMISSAO(+) = REP.CODIGO_TIPO_COMISSAO",
      "   AND CEPS.CEP(+) = ENT.CEP",
      "   AND CID.CODIGO_CIDADE(+) = CEPS.CODIGO_CIDADE",
      "   AND LE.SEQUENCIAL_LOCAL_ENTREGA(+) = PEDIDO.SEQUENCIAL_LOCAL_ENTREGA",
      "   AND EXISTS (SELECT 1 FROM ORVEX_VEN.ITEM_PEDIDO IT WHERE IT.SEQUENCIAL_PEDIDO = PEDIDO.SEQUENCIAL_PEDIDO)",
      "   AND PEDIDO.SEQUENCIAL_ROMANEIO IS NULL",
  });
  // The twin takes open orders too, and those returned or in shipping.
  if (carregamento) {
    s.push_back("   AND PEDIDO.SITUACAO <> 'C'");
  } else {
    s.push_back("   AND PEDIDO.SITUACAO NOT IN ('C', 'R', 'E')");
    s.push_back("   AND PEDIDO.FECHADO = 1");
  }
  s.push_back("   AND PEDIDO.CODIGO_EMPRESA = :CODIGO_EMPRESA");
  // A filter of 0 takes every region or team, but never an order without one.
  if (regiao) {
    // With 0 the column is compared with itself, which is true for any value but null; with 7 only
    // region 7 passes.
    s.push_back("   AND PEDIDO.SEQUENCIAL_REGIAO_VENDA = DECODE(:SEQUENCIAL_REGIAO_VENDA, 0, "
                "PEDIDO.SEQUENCIAL_REGIAO_VENDA, :SEQUENCIAL_REGIAO_VENDA)");
  } else {
    s.push_back("   AND EQP.ID_EQUIPE_VENDA = PEDIDO.ID_EQUIPE_VENDA");
    // The filter is the team's code, compared as text, hence the quoted '0'; the order itself
    // holds the team's id, which is why the join above is needed.
    s.push_back("   AND EQP.CODIGO_EQUIPE_VENDA = DECODE(:CODIGO_EQUIPE_VENDA, '0', EQP.CODIGO_EQUIPE_VENDA, "
                ":CODIGO_EQUIPE_VENDA)");
  }
  // TRUNC on both sides compares whole days, so an order entered at 17:40 on the last day still
  // falls in the range.
  if (entrega || carregamento)
    s.push_back("   AND TRUNC(PEDIDO.DATA_EMISSAO) BETWEEN TRUNC(:DATA) AND TRUNC(:DATA_FINAL)");
  // Exactly one of three cases holds: the delivery templates add their own range, the plain
  // load-list templates get the FILTRAR_DATA switch, and the twin's plain templates get neither. A
  // caller must therefore look for FILTRAR_DATA before binding it.
  if (entrega)
    s.push_back("   AND TRUNC(PEDIDO.DATA_ENTREGA) BETWEEN TRUNC(:DATA_INICIAL_FILTRO) AND TRUNC(:DATA_FINAL_FILTRO)");
  else if (!carregamento)
    s.push_back("   AND (:FILTRAR_DATA = 0 OR TRUNC(PEDIDO.DATA_EMISSAO) BETWEEN TRUNC(:DATA) AND TRUNC(:DATA_FINAL))");
  if (!carregamento)
    s.push_back("   AND PEDIDO.USUARIO_DIGITACAO = DECODE(:VISUALIZA_PEDIDOS_USUARIO, 1, USER, PEDIDO.USUARIO_DIGITACAO)");
  // NVL turns a null into 'X'; without it NOT IN would give unknown and drop the orders that have
  // no status.
  s.push_back("   AND NVL(PEDIDO.SITUACAO_SINTEGRA, 'X') NOT IN ('N', 'B')");
  // Left alone, the marker is a plain SQL comment. A filter put in its place lands in the
  // innermost WHERE, so it has to bring its own AND.
  if (!entrega) s.push_back("   /*FILTRO_PEDIDOS*/");
  // With a minimum of 100, an order of 80 is dropped unless its customer has exactly one row in
  // ESPECIE_COBRANCA_CLIENTE. A null total takes the minimum itself and passes.
  Junta(s, {
      ") X",
      " WHERE NVL(X.VALOR_TOTAL, X.PEDIDO_MINIMO) >= X.PEDIDO_MINIMO",
      "    OR (SELECT COUNT(1) FROM ORVEX_FIN.ESPECIE_COBRANCA_CLIENTE ECC WHERE ECC.CODIGO_CLIENTE = X.CODIGO_CLIENTE) = 1",
      " ORDER BY X.SEQUENCIAL_PEDIDO, X.DATA_EMISSAO, X.VALOR_TOTAL, X.CODIGO_CLIENTE, X.FANTASIA, X.LOCAL_ENTREGA",
      ")",
  });
  return s;
}

Linhas SqlPedidosRomaneio(Variante variante) {
  // The analytic functions repeat the list's totals on every row, so the form can read them from
  // whichever row is current. For two orders with 0 and 3 lots, QDTE_EXPEDIDO is 3 on both rows in
  // the load-list form, but 0 and 3 in the twin.
  const bool carregamento = variante == Variante::Carregamento;
  // The twin counts production lots per order, not over the whole list.
  Linhas s = {
      std::string("SELECT ") + Tag(variante) + " Y.*, ROWNUM POSICAO,",
      "       COUNT(1) OVER () QUANTIDADE_REGISTROS,",
      "       SUM(Y.E_MARCHANT) OVER () MARCHANT,",
      carregamento ? "       Y.ITEM_EXPEDIDO QDTE_EXPEDIDO" : "       SUM(Y.ITEM_EXPEDIDO) OVER () QDTE_EXPEDIDO",
      "  FROM (",
      "SELECT PEDIDO.*,",
  };
  Junta(s, ColunasComuns(true, variante));
  s.back() += ",";
  // E_MARCHANT is 1 or 0 and never null, because a failed or unknown comparison falls to ELSE; the
  // outer SELECT adds it up.
  Junta(s, {
      "       (SELECT COUNT(1) FROM ORVEX_VEN.ITEM_PEDIDO_LOTE L, ORVEX_VEN.ITEM_PEDIDO IL",
      "         WHERE L.SEQUENCIAL_ITEM_PEDIDO = IL.SEQUENCIAL_ITEM_PEDIDO",
      "           AND IL.SEQUENCIAL_PEDIDO = PEDIDO.SEQUENCIAL_PEDIDO) ITEM_EXPEDIDO,",
      "       CASE WHEN TC.COMPOSICAO = 'R' AND REP.ID_ENTIDADE = CLI.ID_ENTIDADE THEN 1 ELSE 0 END E_MARCHANT",
  });
  if (!carregamento) {
    s.back() += ",";
    s.push_back("       CLI.ID_ENTIDADE ID_ENTIDADE_CLIENTE");
  }
  // Most related rows are optional here, so that an order already on the list stays visible
  // without them. The plain joins still require a charge kind and a customer with its entity row.
  Junta(s, {
      "  FROM ORVEX_VEN.PEDIDO PEDIDO, ORVEX_FIN.REPRESENTANTE REP, ORVEX_VEN.ENTIDADE ENT_REP,",
      "       ORVEX_VEN.TABELA_PRECO TP, ORVEX_VEN.CONDICAO_PAGAMENTO CP, ORVEX_VEN.CATEGORIA_PEDIDO CAT,",
      "       ORVEX_FIN.ESPECIE_COBRANCA EC, ORVEX_FIN.CLIENTE CLI, ORVEX_VEN.ENTIDADE ENT,",
      "       ORVEX_FIN.SITUACAO_CLIENTE SC, ORVEX_FIN.TIPO_COMISSAO TC,",
      "       ORVEX_FIN.CEP CEPS, ORVEX_FIN.CIDADE CID, ORVEX_FIN.LOCAL_ENTREGA LE",
      " WHERE PEDIDO.SEQUENCIAL_ROMANEIO = :ROMANEIO",
      "   AND PEDIDO.SEQUENCIAL_ROMANEIO > 0",
      "   AND PEDIDO.CODIGO_EMPRESA = :CODIGO_EMPRESA",
      "   AND REP.CODIGO_REPRESENTANTE(+) = PEDIDO.CODIGO_REPRESENTANTE",
      "   AND ENT_REP.ID_ENTIDADE(+) = REP.ID_ENTIDADE",
      "   AND TP.SEQUENCIAL_TABELA_PRECO(+) = PEDIDO.SEQUENCIAL_TABELA_PRECO",
      "   AND CP.SEQUENCIAL_CONDICAO_PAGAMENTO(+) = PEDIDO.SEQUENCIAL_CONDICAO_PAGAMENTO",
      "   AND CAT.SEQUENCIAL_CATEGORIA_PEDIDO(+) = PEDIDO.SEQUENCIAL_CATEGORIA_PEDIDO",
      "   AND EC.ID_ESPECIE_COBRANCA = PEDIDO.ID_ESPECIE_COBRANCA",
      "   AND CLI.CODIGO_CLIENTE(+) = PEDIDO.CODIGO_CLIENTE",
      "   AND ENT.ID_ENTIDADE = CLI.ID_ENTIDADE",
      "   AND SC.SEQUENCIAL_SITUACAO_CLIENTE(+) = CLI.SEQUENCIAL_SITUACAO_CLIENTE",
      "   AND TC.CODIGO_TIPO_COMISSAO(+) = REP.CODIGO_TIPO_COMISSAO",
      "   AND CEPS.CEP(+) = ENT.CEP",
      "   AND CID.CODIGO_CIDADE(+) = CEPS.CODIGO_CIDADE",
      "   AND LE.SEQUENCIAL_LOCAL_ENTREGA(+) = PEDIDO.SEQUENCIAL_LOCAL_ENTREGA",
  });
  if (carregamento) {
    // Positions as stored: an order not yet placed (0) comes first.
    s.push_back(" ORDER BY PEDIDO.ORDEM_CARREGAMENTO, PEDIDO.NUMERO_PEDIDO, PEDIDO.DATA_EMISSAO, VALOR_TOTAL,");
    s.push_back("          PEDIDO.CODIGO_CLIENTE, ENT.FANTASIA, LOCAL_ENTREGA");
  } else {
    // An unplaced order, with position 0 or null, sorts as 9999: positions 2, 0, 1 are shown as 1,
    // 2, 0. The form's renumbering depends on this to put new orders after the placed ones.
    s.push_back(" ORDER BY DECODE(NVL(PEDIDO.ORDEM_CARREGAMENTO, 0), 0, 9999, PEDIDO.ORDEM_CARREGAMENTO), PEDIDO.NUMERO_PEDIDO,");
    s.push_back("          PEDIDO.DATA_EMISSAO, VALOR_TOTAL, PEDIDO.CODIGO_CLIENTE, LOCAL_ENTREGA");
  }
  s.push_back(") Y");
  return s;
}

Linhas SqlOrdemCarregamento(Variante variante) {
  // An aggregate without GROUP BY returns one row even for an empty list, and NVL makes it 0, so
  // callers read the field without testing for an empty result.
  return {std::string("SELECT ") + Tag(variante) + " NVL(MAX(ORDEM_CARREGAMENTO), 0) ORDEM_CARREGAMENTO",
          "  FROM ORVEX_VEN.PEDIDO",
          " WHERE SEQUENCIAL_ROMANEIO = :sequencial_romaneio"};
}

Linhas SqlMarchant(Variante variante) {
  // The same test as E_MARCHANT in the list statement, for a list that is not open in the grid; it
  // too returns one row at all times.
  return {std::string("SELECT ") + Tag(variante) + " COUNT(1) QUANTIDADE",
          "  FROM ORVEX_VEN.PEDIDO P, ORVEX_FIN.REPRESENTANTE R, ORVEX_FIN.TIPO_COMISSAO T, ORVEX_FIN.CLIENTE C",
          " WHERE P.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO",
          "   AND R.CODIGO_REPRESENTANTE = P.CODIGO_REPRESENTANTE",
          "   AND T.CODIGO_TIPO_COMISSAO = R.CODIGO_TIPO_COMISSAO",
          "   AND T.COMPOSICAO = 'R'",
          "   AND C.CODIGO_CLIENTE = P.CODIGO_CLIENTE",
          "   AND R.ID_ENTIDADE = C.ID_ENTIDADE"};
}

Linhas SqlVerificaRoteirizacao(Variante variante) {
  // An order without an integration row counts as 'P'. One order in 'E' or 'R' is enough to make
  // POSSUI_ROTEIRIZACAO 1, and a list without orders gives 0.
  return {
      std::string("SELECT ") + Tag(variante),
      "       NVL(MAX(DECODE(NVL(PI.SITUACAO_INTEGRACAO, 'P'), 'E', 1, 'R', 1, 0)), 0) POSSUI_ROTEIRIZACAO,",
      "       MAX(DECODE(PAR.LAYOUT_EXPORTACAO_DADOS, 1, 'Roteirizador', 2, 'Roteirizador Visilog', 3, 'Pathfind',",
      "                  '')) ROTEIRIZADOR,",
      "       MAX(DECODE(NVL(PI.SITUACAO_INTEGRACAO, 'P'), 'E', 'Enviado', 'R', 'Retornado', 'Pendente')) DESCRICAO",
      "  FROM ORVEX_VEN.PEDIDO P, ORVEX_VEN.PEDIDO_INTEGRACAO PI, ORVEX_VEN.PARAMETROS PAR",
      " WHERE P.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO",
      "   AND PI.SEQUENCIAL_PEDIDO(+) = P.SEQUENCIAL_PEDIDO",
      "   AND PAR.CODIGO_EMPRESA(+) = P.CODIGO_EMPRESA",
  };
}

Linhas SqlInverteOrdem() {
  // Walks the list from the highest position down and numbers from 1, so 1, 2, 3 becomes 3, 2, 1
  // and gaps close: 2, 5, 9 becomes 3, 2, 1. The cursor's rows are fixed when it opens, so the
  // updates do not disturb the walk. The block does not commit.
  return {
      "DECLARE /*PRG# 0231*/",
      "  V_ORDEM NUMBER := 0;",
      "BEGIN",
      "  FOR R IN (SELECT SEQUENCIAL_PEDIDO FROM ORVEX_VEN.PEDIDO",
      "             WHERE SEQUENCIAL_ROMANEIO = :p_sequencial_romaneio",
      "             ORDER BY ORDEM_CARREGAMENTO DESC) LOOP",
      "    V_ORDEM := V_ORDEM + 1;",
      "    UPDATE ORVEX_VEN.PEDIDO SET ORDEM_CARREGAMENTO = V_ORDEM",
      "     WHERE SEQUENCIAL_PEDIDO = R.SEQUENCIAL_PEDIDO;",
      "  END LOOP;",
      "END;",
  };
}

std::string SqlRomaneiosOferecidos(bool porRegiao, bool porChave) {
  std::string s;
  if (porRegiao) {
    // Takes the region from the list itself, so a list without orders can be offered too; its user
    // must be assigned to that region.
    s = "SELECT /*PRG# 0274*/ DISTINCT r.sequencial_romaneio \"Romaneio\", r.data \"Data\", "
        "re.nome \"Região de Venda\"\n"
        "  FROM ORVEX_VEN.ROMANEIO r, ORVEX_FIN.REGIAO_VENDA re, ORVEX_FIN.REGIAO_USUARIO ru\n"
        " WHERE re.sequencial_regiao_venda = r.sequencial_regiao_venda\n"
        "   AND ru.sequencial_regiao_venda = re.sequencial_regiao_venda\n"
        "   AND r.usuario_visto = ru.usuario\n";
  } else {
    // Takes the team from the orders, so an empty list does not appear. DISTINCT folds the orders
    // of one team into one row, while a list with orders of two teams shows once for each team
    // description.
    s = "SELECT /*PRG# 0274*/ DISTINCT r.sequencial_romaneio \"Romaneio\", r.data \"Data\", "
        "eqp.descricao \"Equipe de Venda\"\n"
        "  FROM ORVEX_VEN.ROMANEIO r, ORVEX_VEN.PEDIDO p, ORVEX_VEN.EQUIPE_VENDA_USUARIO eqp_u,\n"
        "       ORVEX_VEN.EQUIPE_VENDA eqp\n"
        " WHERE r.sequencial_romaneio = p.sequencial_romaneio\n"
        "   AND eqp_u.id_equipe_venda = p.id_equipe_venda\n"
        "   AND eqp.id_equipe_venda = eqp_u.id_equipe_venda\n"
        "   AND r.usuario_visto = eqp_u.username\n";
  }
  // Keeps lists without a seal number and dated up to 90 days back, the ninetieth day included.
  s += "   AND r.numero_lacre IS NULL\n"
       "   AND trunc(r.data) >= trunc(sysdate) - 90";
  // Can simply be appended because both texts end inside their WHERE, with no ORDER BY after it.
  if (porChave) s += "\n   AND r.sequencial_romaneio = :SEQUENCIAL_ROMANEIO";
  return s;
}

}  // namespace orvex::romaneio
