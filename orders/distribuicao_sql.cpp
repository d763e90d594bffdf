/*
 * Builds the Oracle statements for a table that keeps fifty customers and fifty quantities side by
 * side in numbered columns, and runs some of them. The builders loop over 1 to kSlots and return
 * text whose named parameters are left for whoever runs it to bind. Slots() is the shared inner
 * query: SqlLocalizaColuna wraps it as a statement, SqlLayoutPedido as a subquery, and SlotsLivres
 * runs the unfiltered statement to find empty slots. AtualizaLinhasPedido wraps a SET list in a
 * PL/SQL block and passes it to Executa.
 */
#include "orders/distribuicao_sql.h"

#include "orders/campos_dataset.h"
#include "platform/base/exception.h"
#include "platform/db/query.h"

namespace orvex::distribuicao {

namespace {

std::string N(int n) { return std::to_string(n); }

}  // namespace

std::string Slot(int coluna) {
  // Column names are built from it: nothing but a slot number gets there.
  if (coluna < 1 || coluna > kSlots) throw Exception("Coluna de distribuição inválida: " + N(coluna));
  return N(coluna);
}

std::vector<std::string> SqlItemDistribuicaoRede() {
  std::vector<std::string> l = {"SELECT /*PRG#270*/ D.ID_PEDIDO_DISTRIBUICAO_REDE, I.SEQUENCIAL_ITEM_PEDIDO,"};
  for (int n = 1; n <= kSlots; ++n) l.push_back("       D.CODIGO_CLIENTE_" + N(n) + ",");
  // The legal name is carried for the first 15 slots only.
  for (int n = 1; n <= 15; ++n) l.push_back("       C" + N(n) + ".RAZAO_SOCIAL RAZAO_SOCIAL_" + N(n) + ",");
  for (int n = 1; n <= kSlots; ++n) l.push_back("       C" + N(n) + ".NOME_FANTAZIA NOME_FANTASIA_" + N(n) + ",");
  for (int n = 1; n <= kSlots; ++n) l.push_back("       D.QUANTIDADE_" + N(n) + ",");
  std::string soma;
  // Each term needs its own NVL: in Oracle one NULL operand makes the whole sum NULL, so a single
  // empty slot would blank the row's total.
  for (int n = 1; n <= kSlots; ++n) soma += (n > 1 ? " + " : "") + std::string("NVL(D.QUANTIDADE_") + N(n) + ", 0)";
  l.push_back("       " + soma + " TOTAL_DISTRIBUIDO,");
  // The analytic SUM repeats the total of all the order's items on each row, with no GROUP BY that
  // would collapse them.
  l.push_back("       SUM(" + soma + ") OVER () TOTAL_DISTRIBUIDO_GERAL,");
  // An item with EXPEDIDO = 1 takes its shipped figures, or the ordered quantity where those are
  // null or zero. Otherwise units are turned into weight and weight into units: 10 'U' at 2.5
  // weigh 25, and 30 of another type at 2.5 count as 12. A result below one, such as 2 / 2.5, or a
  // weight of zero gives 1, and the > 0 test comes first to avoid dividing by zero.
  for (const char* s : {
           "       P.CODIGO_PRODUTO, P.DESCRICAO,",
           "       CASE WHEN NVL(I.EXPEDIDO, 0) = 1 THEN DECODE(NVL(I.QUANTIDADE_PESO, 0), 0, I.QUANTIDADE, I.QUANTIDADE_PESO)",
           "            WHEN I.TIPO_UNIDADE_MEDIDA = 'U' THEN I.QUANTIDADE * NVL(I.PESO_MEDIO_ESTOQUE, NVL(P.PESO_LIQUIDO, 0))",
           "            ELSE I.QUANTIDADE END PESO_ITEM,",
           "       CASE WHEN NVL(I.EXPEDIDO, 0) = 1 THEN DECODE(NVL(I.QUANTIDADE_EXPEDIDO, 0), 0, I.QUANTIDADE, I.QUANTIDADE_EXPEDIDO)",
           "            WHEN I.TIPO_UNIDADE_MEDIDA = 'U' THEN NVL(I.QUANTIDADE, 1)",
           "            WHEN NVL(I.PESO_MEDIO_ESTOQUE, NVL(P.PESO_LIQUIDO, 0)) > 0",
           "             AND I.QUANTIDADE / NVL(I.PESO_MEDIO_ESTOQUE, P.PESO_LIQUIDO) >= 1",
           "            THEN I.QUANTIDADE / NVL(I.PESO_MEDIO_ESTOQUE, P.PESO_LIQUIDO)",
           "            ELSE 1 END QUANTIDADE_ITEM,",
           "       I.QUANTIDADE,",
           "       DECODE(I.TIPO_UNIDADE_MEDIDA, 'U', 'UN', 'P', 'KG') TIPO_UNIDADE_MEDIDA",
           "  FROM ORVEX_VEN.ITEM_PEDIDO I, ORVEX_VEN.PRODUTO P, ORVEX_VEN.PEDIDO_DISTRIBUICAO_REDE D,"})
    l.push_back(s);
  std::string clientes = "      ";
  for (int n = 1; n <= kSlots; ++n) {
    clientes += " ORVEX_FIN.CLIENTE C" + N(n) + (n < kSlots ? "," : "");
    // Puts five tables on a line; the second test flushes the remainder should kSlots stop being a
    // multiple of five.
    if (n % 5 == 0 || n == kSlots) {
      l.push_back(clientes);
      clientes = "      ";
    }
  }
  l.push_back(" WHERE P.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO");
  // The outer join keeps items that have no distribution row yet; their slot columns come back
  // NULL and their total 0.
  l.push_back("   AND D.SEQUENCIAL_ITEM_PEDIDO(+) = I.SEQUENCIAL_ITEM_PEDIDO");
  // Without (+) here, a row with even one empty slot would vanish from the result.
  for (int n = 1; n <= kSlots; ++n)
    l.push_back("   AND C" + N(n) + ".CODIGO_CLIENTE(+) = D.CODIGO_CLIENTE_" + N(n));
  l.push_back("   AND I.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO");
  l.push_back(" ORDER BY I.SEQUENCIAL_ITEM_PEDIDO");
  return l;
}

std::vector<std::string> SqlModificaQuantidades() {
  std::vector<std::string> l = {"UPDATE /*PRG#270*/ ORVEX_VEN.PEDIDO_DISTRIBUICAO_REDE SET"};
  for (int n = 1; n <= kSlots; ++n)
    l.push_back("       QUANTIDADE_" + N(n) + " = :QUANTIDADE_" + N(n) + (n < kSlots ? "," : ""));
  l.push_back(" WHERE ID_PEDIDO_DISTRIBUICAO_REDE = :OLD_ID_PEDIDO_DISTRIBUICAO_REDE");
  return l;
}

namespace {

// Slot n's customer: the first one found on the rows of the order's items.
std::vector<std::string> Slots() {
  std::vector<std::string> l;
  for (int n = 1; n <= kSlots; ++n) {
    const std::string c = "R.CODIGO_CLIENTE_" + N(n);
    if (n > 1) l.push_back(" UNION ALL");
    // A scalar subquery over DUAL yields one row per slot even when nothing matches, with a NULL
    // customer, and SlotsLivres depends on those rows. ROWNUM = 1 is required because several
    // items can hold the slot, and a scalar subquery returning more than one row is an error.
    l.push_back("SELECT (SELECT " + c + " FROM ORVEX_VEN.PEDIDO_DISTRIBUICAO_REDE R, ORVEX_VEN.ITEM_PEDIDO I");
    l.push_back("         WHERE I.SEQUENCIAL_ITEM_PEDIDO = R.SEQUENCIAL_ITEM_PEDIDO");
    l.push_back("           AND I.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO");
    l.push_back("           AND " + c + " IS NOT NULL AND ROWNUM = 1) CODIGO_CLIENTE, " + N(n) + " COLUNA");
    l.push_back("  FROM DUAL");
  }
  return l;
}

}  // namespace

std::vector<std::string> SqlLocalizaColuna(bool porCliente) {
  std::vector<std::string> l = {"SELECT /*PRG#270*/ CODIGO_CLIENTE, COLUNA FROM ("};
  for (std::string& s : Slots()) l.push_back(s);
  l.push_back(")");
  // The comparison also drops empty slots, since NULL equals nothing. A customer held by several
  // slots gives several rows, lowest slot first.
  if (porCliente) l.push_back(" WHERE CODIGO_CLIENTE = :CODIGO_CLIENTE");
  l.push_back(" ORDER BY COLUNA");
  return l;
}

// Joins the lines with spaces so that the text can stand inside a larger FROM or IN clause; that
// outer statement must bind SEQUENCIAL_PEDIDO.
std::string SqlLayoutPedido() {
  std::string s = "(SELECT CODIGO_CLIENTE, COLUNA FROM (";
  for (std::string& l : Slots()) s += " " + l;
  return s + ") WHERE CODIGO_CLIENTE IS NOT NULL)";
}

void Executa(const std::vector<std::string>& linhas, const std::vector<std::pair<std::string, Variant>>& params) {
  db::Query q("Data_Base");
  campos::Linhas(q.SQL(), linhas);
  for (const auto& [nome, valor] : params) {
    db::Param& p = q.ParamByName(nome);
    // A null value says nothing about its type, so the parameter is declared Float before the null
    // is assigned.
    if (valor.IsNull()) p.SetDataType(db::FieldType::Float);
    p.SetValue(valor);
  }
  q.ExecSQL();
}

// The text in `sets` goes into the statement as it stands, so its values belong in `params`.
// SEQUENCIAL_PEDIDO is added here and should not be among them.
void AtualizaLinhasPedido(const Variant& sequencialPedido, const std::string& sets,
                          const std::vector<std::pair<std::string, Variant>>& params, bool confirma) {
  std::vector<std::pair<std::string, Variant>> todos = params;
  todos.emplace_back("SEQUENCIAL_PEDIDO", sequencialPedido);
  std::vector<std::string> bloco = {
      "BEGIN", "  UPDATE /*PRG#270*/ ORVEX_VEN.PEDIDO_DISTRIBUICAO_REDE SET " + sets,
      "   WHERE SEQUENCIAL_ITEM_PEDIDO IN (SELECT I.SEQUENCIAL_ITEM_PEDIDO FROM ORVEX_VEN.ITEM_PEDIDO I",
      "                                     WHERE I.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO);"};
  // COMMIT ends the session's whole transaction, not just this UPDATE, so a caller with pending
  // work has to pass false.
  if (confirma) bloco.push_back("  COMMIT;");
  bloco.push_back("END;");
  Executa(bloco, todos);
}

// With customers in slots 1 and 3 only, the result is 2, 4, 5 and so on up to 50; an order without
// distribution rows gives all fifty.
std::vector<int> SlotsLivres(const Variant& sequencialPedido) {
  db::Query q("Data_Base");
  campos::Linhas(q.SQL(), SqlLocalizaColuna(false));
  q.ParamByName("SEQUENCIAL_PEDIDO").SetValue(sequencialPedido);
  q.Open();
  std::vector<int> livres;
  for (; !q.Eof(); q.Next())
    if (campos::Nulo(q, "CODIGO_CLIENTE")) livres.push_back(static_cast<int>(campos::Num(q, "COLUNA")));
  return livres;
}

}  // namespace orvex::distribuicao
