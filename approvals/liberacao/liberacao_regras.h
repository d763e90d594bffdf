#pragma once
// What the price release, its detail form and its sheet share: the table's
// price for a product, the condition-of-table test, the user's authority
// bands and the discount they are judged on.
#include <optional>
#include <string>
#include <vector>

#include "platform/base/variant.h"
#include "platform/db/query.h"

namespace orvex::liberacao {

// The table-price query: a table's price for a product under a payment
// condition and a quantity; none without a row of the table's price view.
struct PrecoTabela {
  double preco = 0;
  double precoCusto = 0;
  Variant vendaLiberada;
};
std::optional<PrecoTabela> ConsultaPrecoTabela(const Variant& tabela, const Variant& produto,
                                               const Variant& condicao, double quantidade);

// The statement of the conditions that pass the condition-of-table test for
// :CODIGO_CLIENTE and :SEQUENCIAL_TABELA_PRECO (columns
// SEQUENCIAL_CONDICAO_PAGAMENTO, CODIGO_CONDICAO_PAGAMENTO, DESCRICAO).
std::vector<std::string> SqlCondicoesTabela(const std::string& cliente = ":CODIGO_CLIENTE",
                                            const std::string& tabela = ":SEQUENCIAL_TABELA_PRECO");
// Whether the condition (empty counts as 0) passes the test for the
// customer and table.
bool CondicaoDaTabela(const Variant& cliente, const Variant& tabela, const Variant& condicao);

// The discount a released price gives on the previous one, both rounded to
// 2 decimals (half to even): in currency and in percent.
struct Desconto {
  double valor = 0;
  double percentual = 0;
};
Desconto CalculaDesconto(double anterior, double liberado);

struct Faixa {
  double minimo = 0;
  double maximo = 0;
  std::string tipo;  // 'V' a range of values, anything else of percentages
  bool Valor() const { return tipo == "V"; }
  bool Contem(const Desconto& d) const {
    const double x = Valor() ? d.valor : d.percentual;
    return minimo <= x && x <= maximo;
  }
};
// The current user's bands, by PERCENTUAL_MINIMO.
std::vector<Faixa> FaixasUsuario();
// The sheet's groups: per type, the smallest minimum and the largest
// maximum of the user's bands of that type, by their minimum.
std::vector<Faixa> AgrupaFaixas(const std::vector<Faixa>& faixas);

// Q_PermissaoUsuario's statement (the user's PERMITE_PREC_FORA_FX_LIBERACAO)
// and its answer, read again (closed and opened) at each call.
std::vector<std::string> SqlPermissaoUsuario();
bool PermiteForaFaixa(db::Query& Q_PermissaoUsuario);

// The messages the list, its record edit form and the sheet share.
extern const char* const kClienteInativo;
extern const char* const kAgenteInativo;
extern const char* const kCondicaoTabela;
// The search of the products that are not standard products ("Código",
// "Descrição").
extern const char* const kSqlProdutosNaoPadrao;

// The refusals of the band tests.
extern const char* const kSemPermissao;  // "Usuário não tem permissão para liberação de preço."
std::string MensagemForaFaixa(const Faixa& ultima, const Desconto& d, double liberado);

// A band test's verdict: inside the bands, or outside them with the
// message a user without the permission is refused with.
struct Veredito {
  bool dentro = false;
  std::string recusa;
};
// The release's test: the first band (by minimum) that holds the amount
// accepts; an amount none holds is judged at the last band alone.
Veredito JulgaFaixas(const std::vector<Faixa>& faixas, const Desconto& d, double liberado);
// The sheet's test on grouped bands: only the last group decides.
Veredito JulgaUltimoGrupo(const std::vector<Faixa>& grupos, const Desconto& d, double liberado);
// The SQL texts in which the searches take the keys as numbers (an empty key
// is 0).
std::string NumeroSql(const Variant& chave);

}  // namespace orvex::liberacao
