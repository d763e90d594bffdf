/*
 * Turns a table price and a released price into a yes or no for the current user.
 * ConsultaPrecoTabela supplies the price the table gives, CalculaDesconto measures how far the
 * released price lies below it, and the two Julga functions hold that discount against the bands
 * FaixasUsuario reads, taken singly or merged by AgrupaFaixas. A refusal comes back as a Veredito
 * with its text; the caller then asks PermiteForaFaixa whether the user may go beyond the bands.
 * No result is kept between calls.
 */
#include "approvals/liberacao/liberacao_regras.h"

#include <algorithm>
#include <map>

#include "core/rotinas.h"
#include "core/u_orvex_db.h"
#include "orders/campos_dataset.h"
#include "platform/base/format.h"
#include "platform/base/text.h"

namespace orvex::liberacao {

using namespace campos;

// Given to a user without a single band; one who has bands gets MensagemForaFaixa instead.
const char* const kSemPermissao = "Usuário não tem permissão para liberação de preço.";
const char* const kClienteInativo =
    "Atenção! Esse Cliente encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! ";
const char* const kAgenteInativo =
    "Atenção! Esse Agente encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! ";
const char* const kCondicaoTabela =
    "Esta Condição de Pagamento não está cadastrada para a tabela de preço informada !";
const char* const kSqlProdutosNaoPadrao =
    "SELECT P.CODIGO_PRODUTO \"Código\", P.DESCRICAO \"Descrição\" FROM ORVEX_VEN.PRODUTO P "
    "WHERE NOT EXISTS (SELECT 1 FROM ORVEX_VEN.LIBERACAO_PRECO_PRODUTO PP "
    "WHERE PP.SEQUENCIAL_PRODUTO = P.SEQUENCIAL_PRODUTO)";

// Surcharge and discount are both taken from PRECO_FAIXA, not one on top of the other, and each is
// rounded to PRECISAO on its own: 10.00 with ACRESCIMO 5, LIMITE_DESCONTO 2 and PRECISAO 2 gives
// 10.00 + 0.50 - 0.20 = 10.30. Without a row for the condition the outer join leaves both at 0 and
// the price stands.
std::optional<PrecoTabela> ConsultaPrecoTabela(const Variant& tabela, const Variant& produto,
                                               const Variant& condicao, double quantidade) {
  db::Query q("Data_Base");
  // The quantity counts only when VARIACAO_UNIDADE_VENDIDA is 1. The last filled limit is
  // open-ended: with FAIXA1 10, FAIXA2 50 and FAIXA3 empty, a quantity of 60 fails the first step
  // and takes VLR_DESCONTO_FAIXA2, because FAIXA3 is null. The step's amount is added to the
  // price, so its sign decides the direction.
  Linhas(q.SQL(),
         {"SELECT /*PRG#295*/ X.PRECO_FAIXA",
          "         + CASE WHEN X.ACRESCIMO <> 0 THEN ROUND(X.PRECO_FAIXA * X.ACRESCIMO / 100, X.PRECISAO) ELSE 0 END",
          "         - CASE WHEN X.LIMITE_DESCONTO <> 0 THEN ROUND(X.PRECO_FAIXA * X.LIMITE_DESCONTO / 100, X.PRECISAO) ELSE 0 END PRECO,",
          "       X.PRECO_CUSTO, X.VENDA_LIBERADA",
          "  FROM (SELECT CASE WHEN NVL(V.VARIACAO_UNIDADE_VENDIDA, 0) = 1 THEN",
          "                 DECODE(NVL(V.PERMITE_DESCONTO, 0), 1, V.PRECO - V.PRECO * NVL(V.DESCONTO, 0) / 100, V.PRECO) +",
          "                 CASE WHEN :QUANTIDADE <= V.FAIXA1 OR V.FAIXA2 IS NULL THEN NVL(V.VLR_DESCONTO_FAIXA, 0)",
          "                      WHEN :QUANTIDADE <= V.FAIXA2 OR V.FAIXA3 IS NULL THEN NVL(V.VLR_DESCONTO_FAIXA2, 0)",
          "                      WHEN :QUANTIDADE <= V.FAIXA3 OR V.FAIXA4 IS NULL THEN NVL(V.VLR_DESCONTO_FAIXA3, 0)",
          "                      WHEN :QUANTIDADE <= V.FAIXA4 OR V.FAIXA5 IS NULL THEN NVL(V.VLR_DESCONTO_FAIXA4, 0)",
          "                      WHEN :QUANTIDADE <= V.FAIXA5 OR V.FAIXA6 IS NULL THEN NVL(V.VLR_DESCONTO_FAIXA5, 0)",
          "                      ELSE NVL(V.VLR_DESCONTO_FAIXA6, 0) END",
          "               ELSE NVL(V.PRECO, 0) END PRECO_FAIXA,",
          "               NVL(C.ACRESCIMO, 0) ACRESCIMO, NVL(C.PRECISAO, 0) PRECISAO,",
          "               NVL(C.LIMITE_DESCONTO, 0) LIMITE_DESCONTO,",
          "               NVL(V.PRECO_CUSTO, 0) PRECO_CUSTO, V.VENDA_LIBERADA",
          "          FROM ORVEX_VEN.V_TABELA_PRECO_VARIACAO V, ORVEX_VEN.TABELA_PRECO_CONDICAO C",
          "         WHERE V.SEQUENCIAL_TABELA_PRECO = :SEQUENCIAL_TABELA_PRECO",
          "           AND V.SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO",
          "           AND C.SEQUENCIAL_TABELA_PRECO (+) = V.SEQUENCIAL_TABELA_PRECO",
          "           AND C.SEQUENCIAL_CONDICAO_PAGAMENTO (+) = :SEQUENCIAL_CONDICAO_PAGAMENTO) X"});
  q.ParamByName("SEQUENCIAL_TABELA_PRECO").SetValue(tabela);
  q.ParamByName("SEQUENCIAL_PRODUTO").SetValue(produto);
  q.ParamByName("SEQUENCIAL_CONDICAO_PAGAMENTO").SetValue(condicao);
  q.ParamByName("QUANTIDADE").SetValue(Variant(quantidade));
  q.Open();
  // No row is kept apart from a price of 0, so that a caller can leave the price it already has.
  if (q.IsEmpty()) return std::nullopt;
  return PrecoTabela{Num(q, "PRECO"), Num(q, "PRECO_CUSTO"), Valor(q, "VENDA_LIBERADA")};
}

// The arguments go into the text as they stand, so they must be parameter names or number texts
// such as NumeroSql makes. The customer's situation gives the candidate conditions; a 'UN' table
// takes them all, 'CA' needs a row in TABELA_PRECO_CONDICAO, 'CO' one in ITEM_PRECO, and a table
// of another type yields none.
std::vector<std::string> SqlCondicoesTabela(const std::string& cliente, const std::string& tabela) {
  return {"SELECT /*PRG#295*/ DISTINCT CP.SEQUENCIAL_CONDICAO_PAGAMENTO, CP.CODIGO_CONDICAO_PAGAMENTO, CP.DESCRICAO",
          "  FROM ORVEX_FIN.CLIENTE CL, ORVEX_FIN.CONDICAO_SITUACAO CS, ORVEX_VEN.CONDICAO_PAGAMENTO CP,",
          "       ORVEX_VEN.TABELA_PRECO T",
          " WHERE CL.CODIGO_CLIENTE = " + cliente,
          "   AND CS.SEQUENCIAL_SITUACAO_CLIENTE = CL.SEQUENCIAL_SITUACAO_CLIENTE",
          "   AND CP.SEQUENCIAL_CONDICAO_PAGAMENTO = CS.SEQUENCIAL_CONDICAO_PAGAMENTO",
          "   AND T.SEQUENCIAL_TABELA_PRECO = " + tabela,
          "   AND (T.TIPO_PRECO = 'UN'",
          "        OR (T.TIPO_PRECO = 'CA' AND EXISTS (SELECT 1 FROM ORVEX_VEN.TABELA_PRECO_CONDICAO TC",
          "                                             WHERE TC.SEQUENCIAL_TABELA_PRECO = T.SEQUENCIAL_TABELA_PRECO",
          "                                               AND TC.SEQUENCIAL_CONDICAO_PAGAMENTO = CP.SEQUENCIAL_CONDICAO_PAGAMENTO))",
          "        OR (T.TIPO_PRECO = 'CO' AND EXISTS (SELECT 1 FROM ORVEX_VEN.ITEM_PRECO IP",
          "                                             WHERE IP.SEQUENCIAL_TABELA_PRECO = T.SEQUENCIAL_TABELA_PRECO",
          "                                               AND IP.SEQUENCIAL_CONDICAO_PAGAMENTO = CP.SEQUENCIAL_CONDICAO_PAGAMENTO)))"};
}

bool CondicaoDaTabela(const Variant& cliente, const Variant& tabela, const Variant& condicao) {
  db::Query q("Data_Base");
  Linhas(q.SQL(), {"SELECT /*PRG#295*/ 1 FROM ("});
  // Called without arguments, so the text keeps the two parameter names bound below. As a
  // subselect it can be filtered by condition without touching its own WHERE.
  for (const std::string& l : SqlCondicoesTabela()) q.SQL().Add(l);
  q.SQL().Add(") X WHERE X.SEQUENCIAL_CONDICAO_PAGAMENTO = :SEQUENCIAL_CONDICAO_PAGAMENTO");
  q.ParamByName("CODIGO_CLIENTE").SetValue(cliente);
  q.ParamByName("SEQUENCIAL_TABELA_PRECO").SetValue(tabela);
  q.ParamByName("SEQUENCIAL_CONDICAO_PAGAMENTO").SetValue(Variant(Num(condicao)));
  q.Open();
  return !q.IsEmpty();
}

// From 10.00 to 8.50 gives valor 1.50 and percentual 15; a released price above the previous one
// gives negative figures. A previous price of 0 would divide by zero, so its percentage is set to
// 0.
Desconto CalculaDesconto(double anterior, double liberado) {
  Desconto d;
  d.valor = ArredondaDecimais(2, anterior - liberado);
  d.percentual = anterior == 0 ? 0 : ArredondaDecimais(2, (anterior - liberado) / anterior * 100);
  return d;
}

// The order matters to JulgaFaixas, which words its refusal after the last band.
std::vector<Faixa> FaixasUsuario() {
  db::Query q("Data_Base");
  Linhas(q.SQL(), {"SELECT /*PRG#295*/ F.PERCENTUAL_MINIMO, F.PERCENTUAL_MAXIMO, F.TIPO_FAIXA",
                   "  FROM ORVEX_VEN.FAIXA_LIBERACAO_PRECO F, ORVEX_VEN.FAIXA_LIBERACAO_PRECO_USER U",
                   " WHERE U.ID_FAIXA_LIBERACAO_PRECO = F.ID_FAIXA_LIBERACAO_PRECO",
                   "   AND TRIM(U.USUARIO) = TRIM(USER)",
                   " ORDER BY F.PERCENTUAL_MINIMO"});
  q.Open();
  std::vector<Faixa> out;
  for (; !q.Eof(); q.Next())
    out.push_back({Num(q, "PERCENTUAL_MINIMO"), Num(q, "PERCENTUAL_MAXIMO"), Txt(q, "TIPO_FAIXA")});
  return out;
}

// Merging closes the gaps between bands of one type: percentages 0 to 5 and 10 to 15 become 0 to
// 15, so 7 is inside the group though no single band holds it.
std::vector<Faixa> AgrupaFaixas(const std::vector<Faixa>& faixas) {
  std::map<std::string, Faixa> grupos;
  for (const Faixa& f : faixas) {
    auto [it, novo] = grupos.emplace(f.tipo, f);
    if (novo) continue;
    it->second.minimo = std::min(it->second.minimo, f.minimo);
    it->second.maximo = std::max(it->second.maximo, f.maximo);
  }
  std::vector<Faixa> out;
  for (auto& [tipo, f] : grupos) out.push_back(f);
  // The map is ordered by type, while JulgaUltimoGrupo needs the group with the highest minimum at
  // the end. Equal minimums stay in type order.
  std::stable_sort(out.begin(), out.end(), [](const Faixa& a, const Faixa& b) { return a.minimo < b.minimo; });
  return out;
}

std::vector<std::string> SqlPermissaoUsuario() {
  return {"SELECT /*PRG#295*/ NVL(PERMITE_PREC_FORA_FX_LIBERACAO, 0) PERMITE_PREC_FORA_FX_LIBERACAO",
          "  FROM ORVEX_RH.FUNCIONARIO",
          " WHERE USERNAME = :USUARIO"};
}

// A user without a FUNCIONARIO row has no permission. Closing first makes the new parameter and
// the current data take effect.
bool PermiteForaFaixa(db::Query& Q_PermissaoUsuario) {
  Q_PermissaoUsuario.Close();
  Q_PermissaoUsuario.ParamByName("USUARIO").SetValue(Variant(Trim(RetornaUsuario())));
  Q_PermissaoUsuario.Open();
  return !Q_PermissaoUsuario.IsEmpty() && Num(Q_PermissaoUsuario, "PERMITE_PREC_FORA_FX_LIBERACAO") != 0;
}

// A band of values names the released price itself, not the discount; a band of percentages names
// the discount, such as 15%.
std::string MensagemForaFaixa(const Faixa& ultima, const Desconto& d, double liberado) {
  const std::string quanto =
      ultima.Valor() ? "R$ " + FormatFloat("##,###,##0.0000", liberado) : FloatToStr(d.percentual) + "%";
  return "Usuário não tem permissão de liberação de preço de " + quanto;
}

// Bands of both types may stand side by side. From 10.00 to 8.50 a percentage band 0 to 5 fails at
// 15, but a value band 0 to 2 holds 1.50 and accepts.
Veredito JulgaFaixas(const std::vector<Faixa>& faixas, const Desconto& d, double liberado) {
  if (faixas.empty()) return {false, kSemPermissao};
  for (const Faixa& f : faixas)
    if (f.Contem(d)) return {true, {}};
  return {false, MensagemForaFaixa(faixas.back(), d, liberado)};
}

// Stricter than JulgaFaixas: with groups of percentages 0 to 10 and values 1 to 3, going from
// 10.00 to 9.50 is refused, since 0.50 misses the last group although 5% fits the first.
Veredito JulgaUltimoGrupo(const std::vector<Faixa>& grupos, const Desconto& d, double liberado) {
  if (grupos.empty()) return {false, kSemPermissao};
  if (grupos.back().Contem(d)) return {true, {}};
  return {false, MensagemForaFaixa(grupos.back(), d, liberado)};
}

// Whole keys are written without a decimal part, 42 and not 42.000000, which std::to_string would
// make of the double.
std::string NumeroSql(const Variant& chave) {
  const double n = Num(chave);
  return n == static_cast<double>(static_cast<long long>(n)) ? std::to_string(static_cast<long long>(n))
                                                             : FloatToStr(n);
}

}  // namespace orvex::liberacao
