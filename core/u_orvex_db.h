#pragma once
// Global database routines of U_Orvex: small questions to the shared
// connection ("Data_Base"), each on a query made for the call.
#include <memory>
#include <optional>
#include <string>

#include "platform/base/datetime.h"
#include "platform/base/variant.h"
#include "platform/db/query.h"

namespace orvex {

// "<Todas>" for a code <= 0 (no query); else the company's name in upper case.
std::string RetornaNomeEmpresa(double codigoEmpresa);
// The current company's picture bytes; none when missing or on any failure.
std::optional<std::string> RetornaLogotipoEmpresa();
std::string RetornaUsuario();
int RetornaCodigoUsuario();
// First column of the first row of "SELECT coluna FROM tabela WHERE
// campoChave = :1 [AND (condicao)]", the key bound as text; Null when none.
// Table, columns and condition come from the code, never from a user.
Variant RetornaCampo(const std::string& tabela, const std::string& coluna,
                     const std::string& campoChave, const std::string& condicao, const Variant& chave);
// The same statement with the key bound in its own type: one input-output
// parameter per column of the first row (value as text, "" when null), or
// none when there is no row. The caller owns the list.
std::unique_ptr<db::ParamList> RetornaRegistro(const std::string& tabela, const std::string& coluna,
                                               const std::string& campoChave,
                                               const std::string& condicao, const Variant& chave);
Variant RetornaConfiguracao(const std::string& coluna);
// The connection's current company (0 when the function answers null).
Variant RetornaEmpresa();
// Next value of a sequence; any failure becomes "Sequence <name> não existe!"
// (an EDatabaseError whose Detail() is the database's own message).
double RetornaSequencial(const std::string& nomeSequencia);
TDateTime RetornaDataHoraServidor();
void LimpaClausulaIn(int chave);
// Raises "Tipo de dado inválido!" for a value that is not a number, a date or
// a text, before writing anything.
void InsereClausulaIn(int chave, const Variant& valor);
// Shows its own message box for a disabled or unknown category.
bool CategoriaPedidoAtiva(double categoria);
int EntidadeAtiva(double idEntidade);
bool DeveConsultarSefaz(const std::string& contexto, double codigoEmpresa, double idEntidade);
bool EntidadeConsultaSefaz(double idEntidade);

// Replaces `antigo` by `novo` in each line of the query's statement.
void SubstituiTextoSQL(db::Query& query, const std::string& antigo, const std::string& novo);

}  // namespace orvex
