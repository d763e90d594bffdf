/*
 * Runs short Oracle statements on the shared connection and hands back plain values, so callers
 * handle no open dataset. A typical routine makes its own Query, adds the statement text, binds
 * the values, opens it and reads the first row. No result is cached, so a repeated question goes
 * to the database again. What a missing row means differs by routine: it may be Null, an empty
 * text, zero, false or even true, so check that before reusing one.
 */
#include "core/u_orvex_db.h"

#include "core/u_orvex_util.h"
#include "platform/base/exception.h"
#include "platform/base/format.h"
#include "platform/base/text.h"
#include "platform/ui/dialogs.h"

namespace orvex {

using db::FieldType;
using db::Query;

namespace {

constexpr const char* kDatabase = "Data_Base";

// Text of a value as the library writes it: dates "dd/mm/yyyy", numbers
// with the library's decimal separator.
std::string KeyText(const Variant& v, bool withTime) {
  // Only dates depend on withTime: RetornaCampo passes false and compares by the day, while
  // InsereClausulaIn passes true and keeps the time.
  if (v.Type() == VarType::Date) return withTime ? DateTimeToStr(v.AsDateTime()) : DateToStr(v.AsDateTime());
  return v.AsString();
}

void BindNumber(Query& q, const std::string& name, double value) { q.ParamByName(name).SetAsFloat(value); }

void SetAsVariant(db::Param& p, const Variant& v) {
  switch (v.Type()) {
    // In SQL a comparison with null is never true, so a cleared key makes RetornaRegistro find no
    // row.
    case VarType::Empty: case VarType::Null: p.Clear(); break;
    case VarType::String: p.SetAsString(v.AsString()); break;
    case VarType::Date: p.SetAsDateTime(v.AsDateTime()); break;
    case VarType::SmallInt: case VarType::Integer: case VarType::Byte: p.SetAsInteger(v.AsInteger()); break;
    case VarType::Boolean: p.SetAsBoolean(v.AsBoolean()); break;
    case VarType::Currency: p.SetAsCurrency(v.AsCurrency()); break;
    default: p.SetAsFloat(v.AsFloat()); break;
  }
}

}  // namespace

std::string RetornaNomeEmpresa(double codigoEmpresa) {
  if (codigoEmpresa <= 0) return "<Todas>";
  Query q(kDatabase);
  q.SQL().Add("select RAZAO_SOCIAL NOME from ORVEX_FIS.EMPRESA WHERE Codigo_Empresa=:empresa");
  BindNumber(q, "empresa", codigoEmpresa);
  q.Open();
  if (q.IsEmpty()) return std::string();
  return AnsiUpperCase(q.FieldByName("NOME").AsString());
}

std::optional<std::string> RetornaLogotipoEmpresa() {
  // Any failure only means there is no logo to show.
  try {
    Query q(kDatabase);
    q.SQL().Add("SELECT LOGOTIPO FROM ORVEX_FIS.EMPRESA");
    q.SQL().Add(" WHERE CODIGO_EMPRESA = ORVEX.PKG_ORVEX.GET_EMPRESA");
    q.Open();
    if (q.IsEmpty() || q.FieldByName("LOGOTIPO").IsNull()) return std::nullopt;
    return q.FieldByName("LOGOTIPO").AsString();
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

std::string RetornaUsuario() {
  Query q(kDatabase);
  // USER is a reserved word in Oracle, so the alias needs its quotes. DUAL holds exactly one row,
  // hence no test for an empty result.
  q.SQL().Add("select user \"USER\" from dual");
  q.Open();
  return q.FieldByName("USER").AsString();
}

int RetornaCodigoUsuario() {
  Query q(kDatabase);
  q.SQL().Add("select uid \"CODIGO_USER\" from dual");
  q.Open();
  return q.FieldByName("CODIGO_USER").AsInteger();
}

namespace {
void CampoStatement(Query& q, const std::string& tabela, const std::string& coluna,
                    const std::string& campoChave, const std::string& condicao) {
  q.SQL().Add("SELECT " + coluna + " FROM " + tabela + " WHERE " + campoChave + " = :1");
  // The parentheses keep the key test in force: with "A = 1 OR B = 2" and no parentheses, AND
  // would bind tighter and rows with B = 2 would match under any key.
  if (!condicao.empty()) q.SQL().Add("AND (" + condicao + ")");
}
}  // namespace

Variant RetornaCampo(const std::string& tabela, const std::string& coluna, const std::string& campoChave,
                     const std::string& condicao, const Variant& chave) {
  Query q(kDatabase);
  CampoStatement(q, tabela, coluna, campoChave, condicao);
  // The key travels as text whatever its type; RetornaRegistro binds the same placeholder in the
  // key's own type.
  q.ParamByName("1").SetAsString(KeyText(chave, false));
  q.Open();
  if (q.IsEmpty()) return Variant::Null();
  return q.Fields(0).Value();
}

std::unique_ptr<db::ParamList> RetornaRegistro(const std::string& tabela, const std::string& coluna,
                                               const std::string& campoChave, const std::string& condicao,
                                               const Variant& chave) {
  Query q(kDatabase);
  CampoStatement(q, tabela, coluna, campoChave, condicao);
  SetAsVariant(q.ParamByName("1"), chave);
  q.Open();
  if (q.IsEmpty()) return nullptr;
  auto list = std::make_unique<db::ParamList>();
  for (int i = 0; i < q.FieldCount(); ++i) {
    db::Field& f = q.Fields(i);
    auto& p = list->CreateParam(f.DataType(), f.FieldName(), db::ParamDirection::InputOutput);
    // The parameter is created with the column's type but filled with text, and a reader of the
    // list cannot tell a null column from an empty one.
    p.SetValue(Variant(f.IsNull() ? std::string() : f.AsString()));
  }
  return list;
}

Variant RetornaConfiguracao(const std::string& coluna) {
  Query q(kDatabase);
  q.SQL().Add("SELECT " + coluna + " FROM ORVEX.CONFIG_ORVEX");
  q.Open();
  if (q.IsEmpty()) return Variant::Null();
  return q.FieldByName(coluna).Value();
}

Variant RetornaEmpresa() {
  Query q(kDatabase);
  q.SQL().Add("select ORVEX.PKG_ORVEX.Get_Empresa EMPRESA from dual");
  q.Open();
  return Variant(q.FieldByName("EMPRESA").AsInteger());
}

double RetornaSequencial(const std::string& nomeSequencia) {
  std::string nome = Trim(nomeSequencia);
  try {
    Query q(kDatabase);
    // A sequence name cannot be bound, so it is part of the text. NEXTVAL uses up a number on each
    // call, even if the caller later rolls back, so gaps are normal.
    q.SQL().Add("SELECT " + nome + ".NEXTVAL SEQUENCIAL FROM DUAL");
    q.Open();
    return q.FieldByName("SEQUENCIAL").AsFloat();
  } catch (const std::exception& e) {
    int code = 0;
    // The code stays 0 when the failure is not an EDatabaseError; the original message travels on
    // as the last argument.
    if (auto* d = dynamic_cast<const db::EDatabaseError*>(&e)) code = d->NativeCode();
    throw db::EDatabaseError("Sequence " + nome + " não existe!", code, {}, e.what());
  }
}

TDateTime RetornaDataHoraServidor() {
  Query q(kDatabase);
  q.SQL().Add("SELECT SYSDATE \"Data\" FROM DUAL");
  q.Open();
  return q.FieldByName("Data").AsDateTime();
}

void LimpaClausulaIn(int chave) {
  Query q(kDatabase);
  q.SQL().Add("DELETE ORVEX.CLAUSULA_IN WHERE CHAVE = :Chave");
  q.ParamByName("Chave").SetAsInteger(chave);
  q.ExecSQL();
}

void InsereClausulaIn(int chave, const Variant& valor) {
  std::string linha;
  // The type picks the one data column that is filled: 12.5 goes to NUMERO, a date to DATA, a text
  // to CARACTER. Null, empty and boolean values reach the default.
  switch (valor.Type()) {
    case VarType::SmallInt: case VarType::Integer: case VarType::Single: case VarType::Double:
    case VarType::Currency: case VarType::Byte:
      linha = "NUMERO ) ";
      break;
    case VarType::Date:
      linha = "DATA )";
      break;
    case VarType::String:
      linha = "CARACTER ) ";
      break;
    default:
      throw Exception("Tipo de dado inválido!");
  }
  Query q(kDatabase);
  q.SQL().Add("INSERT INTO ORVEX.CLAUSULA_IN ( CHAVE , ");
  q.SQL().Add(linha);
  q.SQL().Add("VALUES ( :CHAVE , :DADOS )");
  q.ParamByName("CHAVE").SetAsInteger(chave);
  // Numbers and dates are bound as text too, so the database converts them on insert and the text
  // must suit the session's formats.
  q.ParamByName("DADOS").SetAsString(KeyText(valor, true));
  q.ExecSQL();
}

bool CategoriaPedidoAtiva(double categoria) {
  // Zero passes at once, with no query and no message.
  if (categoria == 0) return true;
  Query q(kDatabase);
  q.SQL().Add(" Select Ativa ");
  q.SQL().Add("   from orvex_ven.categoria_pedido ");
  q.SQL().Add("  where sequencial_categoria_pedido = :sequencial_categoria_pedido");
  BindNumber(q, "sequencial_categoria_pedido", categoria);
  q.Open();
  if (!q.IsEmpty()) {
    if (q.FieldByName("Ativa").AsInteger() == 0) {
      ui::MessageBox("Atenção! Esta categoria está desativada!", "Atenção", ui::MB_ICONERROR | ui::MB_OK);
      return false;
    }
    return true;
  }
  ui::MessageBox("Categoria não cadastrada!", "Atenção", ui::MB_ICONWARNING | ui::MB_OK);
  return false;
}

int EntidadeAtiva(double idEntidade) {
  Query q(kDatabase);
  q.SQL().Add(" select ativa ");
  q.SQL().Add("   from orvex_ven.entidade ");
  q.SQL().Add("  where id_entidade = :id_entidade ");
  BindNumber(q, "id_entidade", idEntidade);
  q.Open();
  if (q.IsEmpty()) return 0;
  return q.FieldByName("ativa").AsInteger();
}

bool DeveConsultarSefaz(const std::string& contexto, double codigoEmpresa, double idEntidade) {
  // Pairs each context with the column that switches it. The match is exact, so "pedido" in lower
  // case ends in false. A new context needs both a pair here and its column in the SELECT below.
  static const std::pair<const char*, const char*> kFlags[] = {
      {"ENTIDADE", "CONSULTAR_SEFAZ_CADASTRO"},   {"PEDIDO", "CONSULTAR_SEFAZ_PEDIDO"},
      {"ROMANEIO", "CONSULTAR_SEFAZ_ROMANEIO"},   {"EXPEDICAO", "CONSULTAR_SEFAZ_EXPEDICAO"},
      {"FATSAIDA", "CONSULTAR_SEFAZ_FAT_SAIDA"},  {"OCORIGINACAO", "CONSULTAR_SEFAZ_OC_ORIGINACAO"},
      {"FATORIGINACAO", "CONSULTAR_SEFAZ_FAT_ORIGINACAO"},
  };
  Query q(kDatabase);
  q.SQL().Add("SELECT P.CONSULTAR_SEFAZ_CADASTRO, P.CONSULTAR_SEFAZ_PEDIDO, P.CONSULTAR_SEFAZ_ROMANEIO,");
  q.SQL().Add("       P.CONSULTAR_SEFAZ_EXPEDICAO, P.CONSULTAR_SEFAZ_FAT_SAIDA,");
  q.SQL().Add("       P.CONSULTAR_SEFAZ_OC_ORIGINACAO, P.CONSULTAR_SEFAZ_FAT_ORIGINACAO");
  q.SQL().Add("  FROM ORVEX_VEN.PARAMETROS P");
  // DECODE turns a null or zero company into the connection's current one: 0 becomes Get_Empresa,
  // 7 stays 7.
  q.SQL().Add(" WHERE CODIGO_EMPRESA = DECODE( NVL(:CODIGO_EMPRESA , 0 ), 0 , ORVEX.PKG_ORVEX.Get_Empresa, :CODIGO_EMPRESA  )");
  BindNumber(q, "CODIGO_EMPRESA", codigoEmpresa);
  q.Open();
  if (q.IsEmpty()) return false;
  for (const auto& [ctx, flag] : kFlags) {
    if (contexto == ctx) {
      db::Field& f = q.FieldByName(flag);
      // The company's switch comes first; only when it is 1 is the entity's own row asked, which
      // can still say no.
      if (!f.IsNull() && f.AsInteger() == 1) return EntidadeConsultaSefaz(idEntidade);
      return false;
    }
  }
  return false;
}

bool EntidadeConsultaSefaz(double idEntidade) {
  Query q(kDatabase);
  q.SQL().Add("  select ignorar_consulta_sefaz         ");
  q.SQL().Add("   from orvex_ven.entidade              ");
  q.SQL().Add("   where id_entidade = :id_entidade     ");
  BindNumber(q, "id_entidade", idEntidade);
  q.Open();
  if (q.IsEmpty()) return true;
  db::Field& f = q.FieldByName("ignorar_consulta_sefaz");
  // The column says to ignore the check, so the answer is inverted: no row, null or 0 gives true
  // and 1 gives false. An id of 0 gives true whatever the row holds.
  bool ignorar = !f.IsNull() && f.AsFloat() != 0;
  return !(ignorar && idEntidade != 0);
}

void SubstituiTextoSQL(db::Query& query, const std::string& antigo, const std::string& novo) {
  // Lines are taken one at a time, so a text that runs over a line break is not found.
  for (int i = 0; i < query.SQL().Count(); ++i) {
    std::string linha = SubstituiTexto(query.SQL().Strings(i), antigo, novo);
    if (linha != query.SQL().Strings(i)) query.SQL().SetStrings(i, linha);
  }
}

}  // namespace orvex
