/*
 * Runs the payment-link, payment-query, capture and void operations of a sales order through one
 * routine, Executa. It reads the order and its items from the database, refuses the operation with
 * a message if a precondition fails, renews the access token if needed, sends the request and
 * hands the answer to the processor for that operation. The processors check the JSON first and
 * then write the order update and a history row in a single PL/SQL block. That history feeds back
 * into later calls: the newest row supplies the amount already sent, and rows with OPERACAO 'A'
 * decide whether an authorization is still valid. Errors below Executa travel as exceptions, and
 * Executa turns them into the returned text.
 */
#include "integrations/checkout/cielo_checkout.h"

#include <cctype>
#include <cmath>
#include <memory>
#include <vector>

#include "platform/base/exception.h"
#include "platform/base/format.h"
#include "platform/base/text.h"
#include "platform/db/query.h"
#include "platform/net/json_answer.h"

namespace orvex::integrations {

namespace {

// The unit is days, because the value is added straight to a TDateTime: 360 hours / 24 = 15.0, so
// Now() + 15.0 is the same time of day fifteen days later.
constexpr double kHorasVigencia = 360.0 / 24.0;  // 15 days

const char* const kRetornoVazio = "Retorno da API vazio. Por favor verifique.";

// Compact dump with no indentation. The replace handler swaps invalid UTF-8 for a substitute
// character, where the default handler would throw.
std::string Texto(const Json& j) { return j.dump(-1, ' ', false, Json::error_handler_t::replace); }

// Database keys arrive as text. Surrounding blanks are accepted, so " 42 " gives 42, while an
// empty or non-numeric text gives 0 and is bound as key 0 instead of raising.
int64_t ChaveNumerica(const std::string& texto) {
  int64_t n = 0;
  return TryStrToInt(Trim(texto), n) ? n : 0;
}

// Integer amounts travel as digits; a text that is not one reads as zero
// wherever amounts are compared.
int64_t NumeroDe(const std::string& digitos) {
  int64_t n = 0;
  return TryStrToInt(digitos, n) ? n : 0;
}

// ------------------------------------------------------------ answers
class ErroRetorno : public Exception {
public:
  using Exception::Exception;
};

// A text that does not parse and a valid document of another kind, such as an array, end in the
// same error. Callers can therefore look up fields on the result without checking its type again.
Json LeObjeto(const std::string& texto) {
  Json j = net::ParseJsonAnswer<Json>(texto);
  if (j.is_discarded() || !j.is_object()) throw ErroRetorno("Retorno da API não é um objeto JSON.");
  return j;
}

// Looks up a required field. Only absence is an error here; a field present with null is returned
// as it is. The reference points into the document passed in, so that Json must outlive it.
const Json& Par(const Json& objeto, const char* nome) {
  auto it = objeto.find(nome);
  if (it == objeto.end()) throw ErroRetorno(std::string("Retorno da API sem o campo \"") + nome + "\".");
  return *it;
}

// Stricter than Par: a field holding null is refused too, since null is not an object. Lista does
// the same for arrays.
const Json& Objeto(const Json& objeto, const char* nome) {
  const Json& v = Par(objeto, nome);
  if (!v.is_object())
    throw ErroRetorno(std::string("Retorno da API: \"") + nome + "\" não é um objeto.");
  return v;
}

const Json& Lista(const Json& objeto, const char* nome) {
  const Json& v = Par(objeto, nome);
  if (!v.is_array()) throw ErroRetorno(std::string("Retorno da API: \"") + nome + "\" não é uma lista.");
  return v;
}

// Strings come back without their JSON quotes and null becomes an empty text. Other values keep
// their JSON form, so the number 12 reads as "12".
std::string TextoDe(const Json& v) {
  if (v.is_string()) return v.get<std::string>();
  if (v.is_null()) return "";
  return Texto(v);
}

std::string TextoPar(const Json& objeto, const char* nome) { return TextoDe(Par(objeto, nome)); }

// Absent and null fields both give an empty text, so callers test one condition. TextoPar differs
// in that an absent field raises.
std::string TextoOpcional(const Json& objeto, const char* nome) {
  auto it = objeto.find(nome);
  return it == objeto.end() ? std::string() : TextoDe(*it);
}

// Accepts 1500 and "1500" alike. A fractional JSON number such as 1500.0 is stored as floating
// point and is refused, as are null and non-numeric text, so an amount is never rounded silently.
int64_t InteiroDe(const Json& v, const char* nome) {
  if (v.is_number_integer()) return v.get<int64_t>();
  int64_t n = 0;
  if (v.is_string() && TryStrToInt(v.get<std::string>(), n)) return n;
  throw ErroRetorno(std::string("Retorno da API: \"") + nome + "\" não é um número inteiro.");
}

int64_t InteiroPar(const Json& objeto, const char* nome) { return InteiroDe(Par(objeto, nome), nome); }

// The conversion error is replaced by one that names the field, because its text ends up as the
// result of the operation.
TDateTime DataPar(const Json& objeto, const char* nome) {
  try {
    return LeDataIso8601(TextoPar(objeto, nome));
  } catch (const EConvertError&) {
    throw ErroRetorno(std::string("Retorno da API: \"") + nome + "\" não é uma data válida.");
  }
}

// Empty texts go to the database as NULL, as Oracle keeps them.
Variant TextoOuNulo(const std::string& s) { return s.empty() ? Variant::Null() : Variant(s); }

// Runs the lines as one statement. Parameters are bound by name with one entry each, although a
// name such as SEQUENCIAL_PEDIDO occurs in both the UPDATE and the INSERT of a block.
void ExecutaBloco(TTalvenorCheckoutConn& conexao, const std::vector<std::string>& linhas,
                 const std::vector<std::pair<std::string, Variant>>& valores) {
  db::Query q(conexao.NomeConexao());
  for (const auto& l : linhas) q.SQL().Add(l);
  for (const auto& [nome, valor] : valores) {
    db::Param& p = q.ParamByName(nome);
    // Dates need the typed setter. A null in a date column has the null type, not the date type,
    // so it goes through SetValue like the other values.
    if (valor.Type() == VarType::Date)
      p.SetAsDateTime(valor.AsDateTime());
    else
      p.SetValue(valor);
  }
  q.ExecSQL();
}

// Shared by the four answer processors. A block that includes it must bind all ten parameters
// named here, using Variant::Null() where there is no value. The id comes from a sequence, and
// LePedido relies on the highest id to find the latest row of an order.
const std::vector<std::string> kInsereHistorico = {
    "  INSERT INTO ORVEX_VEN.HISTORICO_TRANSACAO_CARTAO",
    "    (ID_HISTORICO_TRANSACAO_CARTAO, SEQUENCIAL_PEDIDO, OPERACAO, DATA, DATA_EVENTO,",
    "     VIGENCIA_AUTORIZACAO, VALOR, STATUS, LINK_PREAUTORIZACAO, BANDEIRA, CODIGO_AUTORIZACAO)",
    "  VALUES",
    "    (ORVEX_VEN.SQ_HISTORICO_TRANSACAO_CARTAO.NEXTVAL, :SEQUENCIAL_PEDIDO, :OPERACAO, :DATA,",
    "     :DATA_EVENTO, :VIGENCIA_AUTORIZACAO, :VALOR, :STATUS, :LINK_PREAUTORIZACAO, :BANDEIRA,",
    "     :CODIGO_AUTORIZACAO);",
};

// Assembles an anonymous PL/SQL block in the order antes, history insert, depois. Each statement
// passed in must carry its own semicolon. Because the order update and the history row travel in
// one block, an error in either undoes what the block has not yet committed.
std::vector<std::string> Bloco(std::vector<std::string> antes, bool historico,
                               const std::vector<std::string>& depois) {
  std::vector<std::string> linhas{"BEGIN"};
  linhas.insert(linhas.end(), antes.begin(), antes.end());
  if (historico) linhas.insert(linhas.end(), kInsereHistorico.begin(), kInsereHistorico.end());
  linhas.insert(linhas.end(), depois.begin(), depois.end());
  linhas.push_back("END;");
  return linhas;
}

Variant Data(TDateTime d) { return Variant::FromDate(d); }
// Turns cents into the decimal amount stored in the database: 12345 becomes 123.45.
Variant Valor(int64_t centavos) { return Variant(static_cast<double>(centavos) / 100.0); }

// Path segment from a value of the order row: the service's ids are plain,
// anything else is percent-encoded so it cannot change the path.
std::string Segmento(const std::string& valor) {
  static const char* hex = "0123456789ABCDEF";
  std::string r;
  // The unsigned type matters: isalnum is undefined for negative values, and a signed shift would
  // index outside the hex table for bytes above 127.
  for (unsigned char c : valor) {
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
      r.push_back(static_cast<char>(c));
    } else {
      r.push_back('%');
      // High half of the byte first, then the low half: '/' is 0x2F, giving "%2F", so a value
      // "A/1" becomes "A%2F1" and stays one path segment.
      r.push_back(hex[c >> 4]);
      r.push_back(hex[c & 15]);
    }
  }
  return r;
}

// Names the numeric payment status for the void error message. The processors' switches use the
// same codes, grouping 2 and 7 as paid or authorized and 4, 5 and 8 as ended, so a new code has to
// be considered in each of them.
const char* SignificadoStatus(int64_t codigo) {
  switch (codigo) {
    case 1: return "pendente";
    case 2: return "pago";
    case 3: return "negado";
    case 4: return "expirado";
    case 5: return "cancelado";
    case 6: return "não finalizado";
    case 7: return "autorizado";
    case 8: return "chargeback";
    default: return "desconhecido";
  }
}

}  // namespace

// ------------------------------------------------------------ order row
namespace {

// Keeps NULL apart from zero, which matters for VALOR_NOTA: only a missing sum falls back to
// another amount, while a real zero stays zero.
std::optional<double> Numero(db::Query& q, const char* campo) {
  db::Field& f = q.FieldByName(campo);
  if (f.IsNull()) return std::nullopt;
  return f.AsFloat();
}

// Reads the order in one query and its items in a second one. The inner join to ESPECIE_COBRANCA
// means that an order without a matching row there is also reported as not found.
std::optional<TCieloCheckout::DadosPedido> LePedido(TTalvenorCheckoutConn& conexao,
                                                    int64_t pedido) {
  db::Query q(conexao.NomeConexao());
  q.SQL().Add("SELECT P.SEQUENCIAL_PEDIDO, P.NUMERO_PEDIDO, P.ID_LINK, P.ORDER_NUMBER_LINK,");
  q.SQL().Add("       P.CARTAO_SITUACAO, E.TIPO_INTEGRACAO_API, E.ID_INTEGRACAO_API,");
  q.SQL().Add("       NVL(ORVEX_VEN.PKG_PEDIDO.BUSCA_VALOR_PRE_AUTORIZACAO(P.SEQUENCIAL_PEDIDO), 0) VALOR_TOTAL,");
  // Amount of the newest history row, chosen by highest id and not by date. It is 0 when the order
  // has no history, and also after a link deletion, whose row is written with a null VALOR.
  q.SQL().Add("       NVL((SELECT H.VALOR");
  q.SQL().Add("              FROM ORVEX_VEN.HISTORICO_TRANSACAO_CARTAO H");
  q.SQL().Add("             WHERE H.ID_HISTORICO_TRANSACAO_CARTAO =");
  q.SQL().Add("                   (SELECT MAX(H2.ID_HISTORICO_TRANSACAO_CARTAO)");
  q.SQL().Add("                      FROM ORVEX_VEN.HISTORICO_TRANSACAO_CARTAO H2");
  q.SQL().Add("                     WHERE H2.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO)), 0) VALOR_ENVIADO,");
  // SUM over no rows yields NULL. That NULL is deliberately left without NVL so that the code
  // below can tell an order with no receivable titles from one whose titles add up to zero.
  q.SQL().Add("       (SELECT SUM(T.VALOR)");
  q.SQL().Add("          FROM ORVEX_FIN.RELACIONAMENTO_TITULO_RECEBER R, ORVEX_FIN.TITULO_RECEBER T");
  q.SQL().Add("         WHERE R.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO");
  q.SQL().Add("           AND T.SEQUENCIAL_TITULO_RECEBER = R.SEQUENCIAL_TITULO_RECEBER) VALOR_NOTA");
  q.SQL().Add("  FROM ORVEX_VEN.PEDIDO P, ORVEX_FIN.ESPECIE_COBRANCA E");
  q.SQL().Add(" WHERE E.ID_ESPECIE_COBRANCA = P.ID_ESPECIE_COBRANCA");
  q.SQL().Add("   AND P.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO");
  q.ParamByName("SEQUENCIAL_PEDIDO").SetValue(Variant(pedido));
  q.Open();
  if (q.IsEmpty()) return std::nullopt;
  TCieloCheckout::DadosPedido d;
  d.numeroPedido = q.FieldByName("NUMERO_PEDIDO").AsString();
  d.linkNulo = q.FieldByName("ID_LINK").IsNull();
  d.idLink = q.FieldByName("ID_LINK").AsString();
  d.orderNumberNulo = q.FieldByName("ORDER_NUMBER_LINK").IsNull();
  d.orderNumberLink = q.FieldByName("ORDER_NUMBER_LINK").AsString();
  d.cartaoSituacao = q.FieldByName("CARTAO_SITUACAO").AsString();
  // Zero fails the check in Executa, which accepts only type 1, so an unset integration type is
  // refused like a wrong one.
  d.tipoIntegracaoApi = q.FieldByName("TIPO_INTEGRACAO_API").IsNull()
                            ? 0
                            : q.FieldByName("TIPO_INTEGRACAO_API").AsLargeInt();
  d.idIntegracaoApi = q.FieldByName("ID_INTEGRACAO_API").AsString();
  // Kept as a number because it is also the fallback for the invoice total. With 150.00 sent and
  // no titles, valorEnviado and valorTotalNota both become "15000", so a capture or void passes
  // the amount check and goes out without an explicit amount.
  const double enviado = Numero(q, "VALOR_ENVIADO").value_or(0.0);
  d.valorTotal = FormataSemSeparador(Numero(q, "VALOR_TOTAL").value_or(0.0), 2);
  d.valorEnviado = FormataSemSeparador(enviado, 2);
  d.valorTotalNota = FormataSemSeparador(Numero(q, "VALOR_NOTA").value_or(enviado), 2);
  q.Close();

  db::Query itens(conexao.NomeConexao());
  itens.SQL().Add("SELECT I.EXPEDIDO, I.EMBALAGEM, I.QUANTIDADE, I.QUANTIDADE_PESO,");
  itens.SQL().Add("       I.QUANTIDADE_EXPEDIDO, I.TIPO_UNIDADE_MEDIDA, I.PESO_MEDIO_ESTOQUE,");
  itens.SQL().Add("       I.VALOR_UNITARIO, PR.DESCRICAO, PR.PESO_LIQUIDO, PR.CODIGO_UNIDADE_PESO,");
  itens.SQL().Add("       PR.CODIGO_UNIDADE_MEDIDA");
  itens.SQL().Add("  FROM ORVEX_VEN.ITEM_PEDIDO I, ORVEX_VEN.PRODUTO PR");
  itens.SQL().Add(" WHERE PR.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO");
  itens.SQL().Add("   AND I.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO");
  itens.SQL().Add(" ORDER BY I.SEQUENCIAL_PRODUTO");
  itens.ParamByName("SEQUENCIAL_PEDIDO").SetValue(Variant(pedido));
  itens.Open();
  std::vector<ItemPedidoCheckout> lista;
  double peso = 0;
  for (; !itens.Eof(); itens.Next()) {
    ItemPedidoCheckout i;
    i.expedido = Numero(itens, "EXPEDIDO");
    i.embalagem = itens.FieldByName("EMBALAGEM").AsString();
    i.quantidade = Numero(itens, "QUANTIDADE");
    i.quantidadePeso = Numero(itens, "QUANTIDADE_PESO");
    i.quantidadeExpedido = Numero(itens, "QUANTIDADE_EXPEDIDO");
    i.tipoUnidadeMedida = itens.FieldByName("TIPO_UNIDADE_MEDIDA").AsString();
    i.pesoMedioEstoque = Numero(itens, "PESO_MEDIO_ESTOQUE");
    i.valorUnitario = Numero(itens, "VALOR_UNITARIO");
    i.descricao = itens.FieldByName("DESCRICAO").AsString();
    i.pesoLiquido = Numero(itens, "PESO_LIQUIDO");
    i.codigoUnidadePeso = itens.FieldByName("CODIGO_UNIDADE_PESO").AsString();
    i.codigoUnidadeMedida = itens.FieldByName("CODIGO_UNIDADE_MEDIDA").AsString();
    // Must come before the move below, which empties the strings of the item. The sum stays
    // unrounded until all items are in.
    peso += PesoItem(i);
    lista.push_back(std::move(i));
  }
  // Three decimals without a separator give thousandths: a total of 1.25 becomes "1250".
  d.peso = FormataSemSeparador(peso, 3);
  d.descricaoProdutos = DescricaoProdutos(lista);
  return d;
}

// Body for creating or updating the link. Price and weight go as digit strings, and the price is
// the pre-authorization total, not the amount last recorded in the history. The showDescription
// field is sent at creation only.
Json DocumentoLink(const TCieloCheckout::DadosPedido& p, bool criacao) {
  Json j = Json::object();
  j["Type"] = "Asset";
  j["name"] = "Pedido (" + p.numeroPedido + ")";
  j["description"] = p.descricaoProdutos;
  if (criacao) j["showDescription"] = "true";
  j["price"] = p.valorTotal;
  j["weight"] = p.peso;
  j["shipping"] = Json{{"type", "Free"}};
  j["SoftDescriptor"] = "Pedido" + p.numeroPedido;
  return j;
}

}  // namespace

// ------------------------------------------------------------ operations
std::string TCieloCheckout::CriarLinkPagamento(const std::string& p, std::string& r) {
  return Executa(Operacao::CriarLink, p, r);
}
std::string TCieloCheckout::AtualizarLinkPagamento(const std::string& p, std::string& r) {
  return Executa(Operacao::AtualizarLink, p, r);
}
std::string TCieloCheckout::ConsultarLinkPagamento(const std::string& p, std::string& r) {
  return Executa(Operacao::ConsultarLink, p, r);
}
std::string TCieloCheckout::ExcluirLinkPagamento(const std::string& p, std::string& r) {
  return Executa(Operacao::ExcluirLink, p, r);
}
std::string TCieloCheckout::ConsultarPagamentoIDLink(const std::string& p, std::string& r) {
  return Executa(Operacao::PagamentoIDLink, p, r);
}
std::string TCieloCheckout::ConsultarPagamentoCheckoutOrderNumber(const std::string& p,
                                                                  std::string& r) {
  return Executa(Operacao::PagamentoOrderNumber, p, r);
}
std::string TCieloCheckout::CapturarTransacao(const std::string& p, std::string& r) {
  return Executa(Operacao::Capturar, p, r);
}
std::string TCieloCheckout::CancelarTransacao(const std::string& p, std::string& r) {
  return Executa(Operacao::Cancelar, p, r);
}

// Common path of the eight public operations. Failed preconditions return their message before any
// token renewal or request. The database and service steps report through exceptions or through
// resultado, and the recording runs only while that is still "OK".
std::string TCieloCheckout::Executa(Operacao op, const std::string& AIdPedido,
                                    std::string& AJsonRetorno) {
  struct Def {
    const char* recurso;
    const char* letra;
    // Preconditions: a stored link id, a stored order number, a card not yet cancelled, and a sent
    // amount that covers the invoice total.
    bool idLink, orderNumber, naoCancelado, valores;
  };
  // Indexed by the numeric value of Operacao, so the rows must keep the order of that enum; a new
  // operation needs a row at the same position. The letter goes to RequestJson and, for the link
  // operations, also tells GravaRetornoLink whether this is a deletion.
  static const Def defs[] = {
      {"CriarLinkPagamento", "I", false, false, false, false},
      {"AtualizarLinkPagamento", "U", true, false, false, false},
      {"ConsultarLinkPagamento", "G", true, false, false, false},
      {"ExcluirLinkPagamento", "D", true, false, false, false},
      {"ConsultarPagamentoIDLink", "G", true, false, false, false},
      {"ConsultarPagamentoCheckoutOrderNumber", "G", false, true, false, false},
      {"CapturarTransacao", "U", false, true, false, true},
      {"CancelarTransacao", "U", false, true, true, true},
  };
  const Def& def = defs[static_cast<int>(op)];
  std::string resultado;
  try {
    // Step 1: the operation's own connection module, freed on every path.
    auto conexao = std::make_unique<TTalvenorCheckoutConn>();
    conexao->FDConnection();
    // Has to precede LePedido, so that the amounts read there reflect whatever the procedure
    // committed.
    if (op == Operacao::CriarLink) AtualizaPercPreAutorizacao(AIdPedido, *conexao);

    std::optional<DadosPedido> pedido = LePedido(*conexao, ChaveNumerica(AIdPedido));
    if (!pedido) return "Pedido não foi encontrado, Verifique.";
    if (pedido->tipoIntegracaoApi != 1)
      return "Espécie de Cobrança não configurada para Checkout Cielo, Verifique.";
    // The link id is trimmed here and again when the path is built, so a value of blanks only
    // counts as missing instead of producing an empty path segment.
    if (def.idLink && Trim(pedido->idLink).empty())
      return "ID Link Checkout Cielo não localizado, Verifique.";
    if (def.orderNumber && pedido->orderNumberLink.empty())
      return "Order Number Link não gerado para o pedido, Verifique.";
    if (def.naoCancelado && pedido->cartaoSituacao == "C")
      return "A Transação já está cancelado no sistema Cielo, Verifique.";
    // Capture and void may not exceed what was sent. With "10000" sent and an invoice of "12000"
    // the operation stops here; equal or smaller invoices go on. The comparison uses whole cents,
    // so no floating-point rounding is involved.
    if (def.valores && NumeroDe(pedido->valorEnviado) < NumeroDe(pedido->valorTotalNota))
      return "O Valor Total da Nota Fiscal é maior que o Valor enviado para Pagamento Cartão de "
             "Crédito, Verifique.";

    const std::string& api = pedido->idIntegracaoApi;
    resultado = "OK";
    if (conexao->RecursoHabilitado(api, def.recurso)) {
      try {
        bool vigente = true;
        // Only the payment query by link looks at the validity of the authorization and passes it
        // to RequestJson; the other operations pass verifica as false and the validity as true.
        if (op == Operacao::PagamentoIDLink) vigente = AutorizacaoVigente(AIdPedido, *conexao);
        // Comes before the request because that one authenticates with OAUTH2. If renewal fails it
        // throws, and the request is not sent.
        RenovaTokenVencido(AIdPedido, api, *conexao);
        const std::string servico = conexao->RetornaNomeServico(api, def.recurso);
        // Operations other than creating and updating the link send an empty object.
        Json corpo = Json::object();
        if (op == Operacao::CriarLink || op == Operacao::AtualizarLink)
          corpo = DocumentoLink(*pedido, op == Operacao::CriarLink);
        std::string parametro;
        const std::string link = Segmento(Trim(pedido->idLink));
        const std::string ordem = Segmento(pedido->orderNumberLink);
        // The amount goes into the path only when it differs from the one sent. After the check
        // above, different means smaller: with 150.00 sent and 120.00 invoiced, a capture ends in
        // "/capture?amount=12000"; with equal amounts it is just "/capture".
        const bool comValor = NumeroDe(pedido->valorEnviado) != NumeroDe(pedido->valorTotalNota);
        switch (op) {
          case Operacao::CriarLink: break;
          case Operacao::AtualizarLink:
          case Operacao::ConsultarLink:
          case Operacao::ExcluirLink: parametro = link; break;
          case Operacao::PagamentoIDLink: parametro = link + "/payments"; break;
          case Operacao::PagamentoOrderNumber: parametro = ordem; break;
          case Operacao::Capturar:
            parametro = ordem + (comValor ? "/capture?amount=" + pedido->valorTotalNota : "/capture");
            break;
          case Operacao::Cancelar:
            parametro = ordem + (comValor ? "/void?amount=" + pedido->valorTotalNota : "/void");
            break;
        }
        int status = 0;
        const bool verifica = op == Operacao::PagamentoIDLink;
        resultado = conexao->RequestJson(api, def.letra, servico, def.recurso, AIdPedido, corpo,
                                         parametro, status, AJsonRetorno, def.letra,
                                         TAutenticacao::OAUTH2, verifica,
                                         verifica ? vigente : true);
      } catch (const std::exception& e) {
        // Replacing "OK" with the error text also keeps the recording step below from running.
        resultado = e.what();
      }
    }

    // The answer is recorded after the request, and nothing here undoes the request if the
    // recording fails; the caller then gets the error text in place of "OK".
    if (resultado == "OK") {
      try {
        switch (op) {
          case Operacao::CriarLink:
          case Operacao::AtualizarLink:
          case Operacao::ConsultarLink:
          case Operacao::ExcluirLink:
            GravaRetornoLink(AIdPedido, AJsonRetorno, *conexao, def.letra);
            break;
          case Operacao::PagamentoIDLink:
            GravaRetornoPagamentoIDLink(AIdPedido, AJsonRetorno, *conexao, "G");
            break;
          case Operacao::PagamentoOrderNumber:
            GravaRetornoPagamentoOrderNumber(AIdPedido, AJsonRetorno, *conexao, "G");
            break;
          case Operacao::Capturar:
            GravaRetornoTransacao(AIdPedido, AJsonRetorno, *conexao,
                                  NumeroDe(pedido->valorTotalNota), "U");
            break;
          case Operacao::Cancelar:
            // Capture and void share the request letter "U", so the processor is given "D" here to
            // tell a void from a capture.
            GravaRetornoTransacao(AIdPedido, AJsonRetorno, *conexao,
                                  NumeroDe(pedido->valorTotalNota), "D");
            break;
        }
      } catch (const std::exception& e) {
        resultado = e.what();
      }
    }
  } catch (const std::exception& e) {
    resultado = e.what();
  } catch (...) {
    // Catches exceptions outside the std::exception family, so that no exception thrown in the
    // body reaches the caller.
    resultado = "Erro desconhecido.";
  }
  return resultado;
}

// An empty or "0" id is skipped without touching the database. The block carries its own begin,
// commit and end, so it goes to ExecutaBloco directly and not through Bloco.
void TCieloCheckout::AtualizaPercPreAutorizacao(const std::string& AIdPedido,
                                                TTalvenorCheckoutConn& conexao) {
  if (AIdPedido.empty() || AIdPedido == "0") return;
  ExecutaBloco(conexao,
          {"begin", "orvex_ven.pkg_pedido.atualiza_perc_pre_autorizacao(:p_sequencial_pedido);",
           "commit;", "end;"},
          {{"p_sequencial_pedido", Variant(ChaveNumerica(AIdPedido))}});
}

// Answers by whether a row comes back; the selected date itself is not read. The rows with
// OPERACAO 'A' are those GravaRetornoLink writes for a live link. Without one there is no group,
// so the answer is false even if the delivery date lies ahead.
bool TCieloCheckout::AutorizacaoVigente(const std::string& AIdPedido,
                                        TTalvenorCheckoutConn& conexao) {
  db::Query q(conexao.NomeConexao());
  q.SQL().Add("SELECT NVL(MAX(TRUNC(H.VIGENCIA_AUTORIZACAO)),P.DATA_ENTREGA) VIGENCIA_AUTORIZACAO");
  q.SQL().Add("  FROM ORVEX_VEN.HISTORICO_TRANSACAO_CARTAO H, ORVEX_VEN.PEDIDO P");
  q.SQL().Add(" WHERE P.SEQUENCIAL_PEDIDO = H.SEQUENCIAL_PEDIDO");
  q.SQL().Add("   AND P.SEQUENCIAL_PEDIDO = :p_sequencial_pedido");
  q.SQL().Add("   AND H.OPERACAO = 'A'");
  q.SQL().Add(" GROUP BY P.DATA_ENTREGA");
  // Compares the full timestamp with SYSDATE, unlike the truncated value in the select list, so an
  // authorization ending today at 10:00 no longer counts at 11:00. The delivery date stands in
  // when none of the rows has a validity.
  q.SQL().Add("HAVING NVL(MAX(H.VIGENCIA_AUTORIZACAO),P.DATA_ENTREGA) >= SYSDATE");
  q.ParamByName("p_sequencial_pedido").SetValue(Variant(ChaveNumerica(AIdPedido)));
  q.Open();
  return !q.IsEmpty();
}

// Keeps the stored token while its validity lies in the future. A missing validity counts as
// expired. Otherwise it requests a token, then stores it with its new expiry in the integration's
// row.
void TCieloCheckout::RenovaTokenVencido(const std::string& AIdPedido, const std::string& AIdAPI,
                                        TTalvenorCheckoutConn& conexao) {
  db::Query dados(conexao.NomeConexao());
  dados.SQL().Add("SELECT ID_INTEGRACAO_API, NOME, USUARIO, SENHA, TOKEN, VALIDADE_TOKEN");
  dados.SQL().Add("  FROM ORVEX_MAT.INTEGRACAO_API");
  dados.SQL().Add(" WHERE ID_INTEGRACAO_API = :ID_INTEGRACAO_API");
  dados.ParamByName("ID_INTEGRACAO_API").SetValue(Variant(ChaveNumerica(AIdAPI)));
  dados.Open();
  // The null test must precede the date comparison, and the short-circuit keeps the field from
  // being read when there is no row.
  if (!dados.IsEmpty() && !dados.FieldByName("VALIDADE_TOKEN").IsNull() &&
      Now() < dados.FieldByName("VALIDADE_TOKEN").AsDateTime())
    return;
  dados.Close();

  try {
    std::string token;
    TDateTime validade = 0;
    {
      // GerarToken: a module of its own; the request is never logged.
      TTalvenorCheckoutConn gerador;
      std::string resultado = "OK", retorno;
      int status = 0;
      if (gerador.RecursoHabilitado(AIdAPI, "Token"))
        resultado = gerador.RequestJson(AIdAPI, "I", gerador.RetornaNomeServico(AIdAPI, "Token"), "",
                                        AIdPedido, Json::object(), "", status, retorno, "I",
                                        TAutenticacao::BASIC, false, true);
      // The status is tested as well as the text. If the Token resource is disabled, no request is
      // made and resultado is still "OK", but status is still 0 and fails the range test.
      if (resultado != "OK" || status < 200 || status > 299)
        throw Exception("Falha ao gerar o Token de Autenticação.");
      Json j = LeObjeto(retorno);
      // Both access_token and token_type must be present in the answer, although the value of the
      // second is discarded.
      token = TextoPar(j, "access_token");
      (void)TextoPar(j, "token_type");
      const int64_t expira = InteiroPar(j, "expires_in");
      // expires_in is in seconds and a TDateTime counts days, hence the division by 86400: 1200
      // seconds add about 0.0139 day, which is twenty minutes.
      validade = Now() + static_cast<double>(expira) / 86400.0;
    }
    // Uses the operation's connection; the module that requested the token has already been
    // destroyed at the end of its block.
    db::Query grava(conexao.NomeConexao());
    grava.SQL().Add("UPDATE ORVEX_MAT.INTEGRACAO_API");
    grava.SQL().Add("   SET TOKEN = :TOKEN,");
    grava.SQL().Add("       VALIDADE_TOKEN = :VALIDADE_TOKEN");
    grava.SQL().Add(" WHERE ID_INTEGRACAO_API = :ID_INTEGRACAO_API");
    grava.ParamByName("TOKEN").SetAsString(token);
    grava.ParamByName("VALIDADE_TOKEN").SetAsDateTime(validade);
    grava.ParamByName("ID_INTEGRACAO_API").SetValue(Variant(ChaveNumerica(AIdAPI)));
    grava.ExecSQL();
  } catch (...) {
    // Whatever failed (service, answer, database), the message stays this
    // one: the token service's answer is not for the screen.
    throw Exception("Falha ao gerar novo token.");
  }
}

// ------------------------------------------------------------ answer processors
void TCieloCheckout::GravaRetornoLink(const std::string& AIdPedido,
                                      const std::string& AJsonRetorno,
                                      TTalvenorCheckoutConn& conexao,
                                      const std::string& AOperacao) {
  // A deletion needs no answer body: id, URL, validity and amount stay empty or null, which clears
  // the link columns of the order. Creation, update and query are recorded alike, so even a query
  // rewrites the link and adds a history row.
  const bool exclusao = AOperacao == "D";
  std::string id, url;
  Variant vigencia = Variant::Null(), valor = Variant::Null();
  if (!exclusao) {
    if (AJsonRetorno.empty()) throw ErroRetorno(kRetornoVazio);
    Json j = LeObjeto(AJsonRetorno);
    id = TextoPar(j, "id");
    url = TextoPar(j, "shortUrl");
    valor = Valor(InteiroPar(j, "price"));
    // A null or empty expiration counts as none.
    vigencia = Data(!TextoOpcional(j, "expirationDate").empty() ? DataPar(j, "expirationDate")
                                                                : Now() + kHorasVigencia);
  }
  const TDateTime agora = Now();
  // The notification procedure runs after the update and the history insert, within the same
  // block, and is left out when the link is being deleted.
  std::vector<std::string> depois;
  if (!exclusao)
    depois.push_back("  ORVEX_VEN.PKG_PEDIDO.INSERIR_NOTIFICACAO_LINK_PGTO(:SEQUENCIAL_PEDIDO);");
  // A null SITUACAO keeps the current order state through NVL, which is how a deletion changes
  // only the card state. A live link is written as card state "P", operation "A", status 1; a
  // deletion as "C", "C" and 5.
  ExecutaBloco(conexao,
          Bloco({"  UPDATE ORVEX_VEN.PEDIDO",
                 "     SET ID_LINK = :ID_LINK,",
                 "         URL_LINK = :URL_LINK,",
                 "         SITUACAO = NVL(:SITUACAO, SITUACAO),",
                 "         CARTAO_SITUACAO = :CARTAO_SITUACAO",
                 "   WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO;"},
                true, depois),
          {{"ID_LINK", TextoOuNulo(id)},
           {"URL_LINK", TextoOuNulo(url)},
           {"SITUACAO", exclusao ? Variant::Null() : Variant("E")},
           {"CARTAO_SITUACAO", Variant(exclusao ? "C" : "P")},
           {"SEQUENCIAL_PEDIDO", Variant(ChaveNumerica(AIdPedido))},
           {"OPERACAO", Variant(exclusao ? "C" : "A")},
           {"DATA", Data(agora)},
           {"DATA_EVENTO", Data(agora)},
           {"VIGENCIA_AUTORIZACAO", vigencia},
           {"VALOR", valor},
           {"STATUS", Variant(exclusao ? 5 : 1)},
           {"LINK_PREAUTORIZACAO", TextoOuNulo(url)},
           {"BANDEIRA", Variant::Null()},
           {"CODIGO_AUTORIZACAO", Variant::Null()}});
}

// Reads the fields it needs before touching the database, so a malformed answer writes nothing. An
// empty "orders" list is not an error: nothing is recorded and the operation still answers "OK".
void TCieloCheckout::GravaRetornoPagamentoIDLink(const std::string& AIdPedido,
                                                 const std::string& AJsonRetorno,
                                                 TTalvenorCheckoutConn& conexao,
                                                 const std::string& /*AOperacao*/) {
  if (AJsonRetorno.empty()) throw ErroRetorno(kRetornoVazio);
  Json j = LeObjeto(AJsonRetorno);
  const Json& pedidos = Lista(j, "orders");
  if (pedidos.empty()) return;
  // Only the first order in the list is used; later entries are ignored.
  const Json& primeiro = pedidos.front();
  if (!primeiro.is_object()) throw ErroRetorno("Retorno da API: \"orders\" sem objeto.");
  const std::string orderNumber = TextoOpcional(primeiro, "orderNumber");
  const Json& pagamento = Objeto(primeiro, "payment");
  const TDateTime evento = DataPar(pagamento, "createdDate");
  const int codigo = RetornaStatusPagamento(TextoPar(pagamento, "status"));
  const int64_t preco = InteiroPar(pagamento, "price");

  const char *situacao, *cartao, *operacao;
  // Chooses order state, card state and history operation from the status. For example, 7
  // (authorized) gives "A", "A" and "P", while 3 (denied) gives "C", "R" and "C".
  switch (codigo) {
    case 3: situacao = "C"; cartao = "R"; operacao = "C"; break;
    case 4: case 5: case 8: situacao = "C"; cartao = "C"; operacao = "C"; break;
    case 2: case 7: situacao = "A"; cartao = "A"; operacao = "P"; break;
    default: return;  // pending, not finished or unknown: nothing to record
  }
  const TDateTime agora = Now();
  // Oracle treats an empty text as NULL, and DECODE matches NULL with NULL, so an answer without
  // an order number keeps the stored one. The COMMIT sits inside the block so that the changes are
  // committed before replication mode is switched off.
  ExecutaBloco(conexao,
          Bloco({"  ORVEX.PKG_RPL.ENABLE_REPLICATION_MODE;",
                 "  UPDATE ORVEX_VEN.PEDIDO",
                 "     SET ORDER_NUMBER_LINK = DECODE(NVL(:ORDER_NUMBER_LINK,''),'',ORDER_NUMBER_LINK,:ORDER_NUMBER_LINK),",
                 "         SITUACAO = :SITUACAO,",
                 "         CARTAO_SITUACAO = :CARTAO_SITUACAO,",
                 "         DATA_ALTERACAO = :DATA_ALTERACAO",
                 "   WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO;"},
                true, {"  COMMIT;", "  ORVEX.PKG_RPL.DISABLE_REPLICATION_MODE;"}),
          {{"ORDER_NUMBER_LINK", TextoOuNulo(orderNumber)},
           {"SITUACAO", Variant(situacao)},
           {"CARTAO_SITUACAO", Variant(cartao)},
           {"DATA_ALTERACAO", Data(agora)},
           {"SEQUENCIAL_PEDIDO", Variant(ChaveNumerica(AIdPedido))},
           {"OPERACAO", Variant(operacao)},
           {"DATA", Data(agora)},
           {"DATA_EVENTO", Data(evento)},
           {"VIGENCIA_AUTORIZACAO", Data(agora + kHorasVigencia)},
           {"VALOR", Valor(preco)},
           {"STATUS", Variant(codigo)},
           {"LINK_PREAUTORIZACAO", Variant::Null()},
           {"BANDEIRA", Variant::Null()},
           {"CODIGO_AUTORIZACAO", Variant::Null()}});
}

// Records the payment found by order number. It changes only the card state and leaves SITUACAO
// alone, unlike the query by link, and it also stores the brand and authorization code.
void TCieloCheckout::GravaRetornoPagamentoOrderNumber(const std::string& AIdPedido,
                                                      const std::string& AJsonRetorno,
                                                      TTalvenorCheckoutConn& conexao,
                                                      const std::string& /*AOperacao*/) {
  if (AJsonRetorno.empty()) throw ErroRetorno(kRetornoVazio);
  Json j = LeObjeto(AJsonRetorno);
  const Json& itens = Lista(Objeto(j, "cart"), "items");
  if (itens.empty() || !itens.front().is_object())
    throw ErroRetorno("Retorno da API sem o campo \"unitPrice\".");
  const Json& item = itens.front();
  // An item without unitPrice is recorded with amount 0, but a unitPrice that is present and not
  // an integer still raises.
  const int64_t unitario = item.contains("unitPrice") ? InteiroPar(item, "unitPrice") : 0;
  const Json& pagamento = Objeto(j, "payment");
  const TDateTime evento = DataPar(pagamento, "createdDate");
  const TDateTime fim = DataPar(pagamento, "finishedDate");
  const int codigo = RetornaStatusPagamento(TextoPar(pagamento, "status"));
  const std::string autorizacao = TextoOpcional(pagamento, "authorizationCode");
  const std::string bandeira = TextoOpcional(pagamento, "brand");

  const char *cartao, *operacao;
  // Same grouping as in the query by link, except that a paid or authorized payment goes into the
  // history as "F" instead of "P".
  switch (codigo) {
    case 3: cartao = "R"; operacao = "C"; break;
    case 4: case 5: case 8: cartao = "C"; operacao = "C"; break;
    case 2: case 7: cartao = "A"; operacao = "F"; break;
    default: return;
  }
  // The last condition avoids rewriting an order that already has this card state. The history row
  // is inserted either way. Its validity counts fifteen days from the finish date in the answer,
  // not from the current time.
  ExecutaBloco(conexao,
          Bloco({"  UPDATE ORVEX_VEN.PEDIDO",
                 "     SET CARTAO_SITUACAO = :CARTAO_SITUACAO",
                 "   WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO",
                 "     AND CARTAO_SITUACAO <> :CARTAO_SITUACAO;"},
                true, {}),
          {{"CARTAO_SITUACAO", Variant(cartao)},
           {"SEQUENCIAL_PEDIDO", Variant(ChaveNumerica(AIdPedido))},
           {"OPERACAO", Variant(operacao)},
           {"DATA", Data(Now())},
           {"DATA_EVENTO", Data(evento)},
           {"VIGENCIA_AUTORIZACAO", Data(fim + kHorasVigencia)},
           {"VALOR", Valor(unitario)},
           {"STATUS", Variant(codigo)},
           {"LINK_PREAUTORIZACAO", Variant::Null()},
           {"BANDEIRA", TextoOuNulo(bandeira)},
           {"CODIGO_AUTORIZACAO", TextoOuNulo(autorizacao)}});
}

// Records a capture ("U") or a void (other letters). The status must be a number or numeric text
// here, while the payment queries translate a status word through RetornaStatusPagamento.
void TCieloCheckout::GravaRetornoTransacao(const std::string& AIdPedido,
                                           const std::string& AJsonRetorno,
                                           TTalvenorCheckoutConn& conexao, int64_t AValorNota,
                                           const std::string& AOperacao) {
  if (AJsonRetorno.empty()) throw ErroRetorno(kRetornoVazio);
  Json j = LeObjeto(AJsonRetorno);
  const int64_t codigo = InteiroPar(j, "status");
  const bool captura = AOperacao == "U";
  if (captura) {
    // Stays null for codes without a failure text, which then reach the test after the switch.
    const char* motivo = nullptr;
    switch (codigo) {
      case 1: case 6: motivo = "Transação em processamento"; break;
      case 3: motivo = "Transação não autorizada"; break;
      case 4: motivo = "Transação expirada"; break;
      case 5: motivo = "Transação cancelada pelo logista"; break;
      case 8: motivo = "Transação cancelada pelo cliente"; break;
      default: break;
    }
    if (motivo) throw ErroRetorno(std::string("Erro ao capturar a transação: ") + motivo);
    // Only 2 and 7 are recorded as a capture. A code outside the table, such as 9, raises nothing
    // and leaves the order and its history unchanged.
    if (codigo != 2 && codigo != 7) return;
  } else if (codigo != 4 && codigo != 5 && codigo != 8) {
    // Only a status that means a cancelled card records the void; anything
    // else would mark as cancelled a payment the service still holds.
    throw ErroRetorno("Erro ao cancelar a transação: status " + std::to_string(codigo) + " (" +
                      SignificadoStatus(codigo) + ") não confirma o cancelamento.");
  }
  const TDateTime agora = Now();
  // The amount stored is the invoice total, so it becomes the sent amount of the next LePedido:
  // AValorNota 12000 is saved as 120.00 and read back as "12000". A capture writes card state "A"
  // with operation "V"; a void writes "C" for both.
  ExecutaBloco(conexao,
          Bloco({"  UPDATE ORVEX_VEN.PEDIDO",
                 "     SET CARTAO_SITUACAO = :CARTAO_SITUACAO",
                 "   WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO;"},
                true, {}),
          {{"CARTAO_SITUACAO", Variant(captura ? "A" : "C")},
           {"SEQUENCIAL_PEDIDO", Variant(ChaveNumerica(AIdPedido))},
           {"OPERACAO", Variant(captura ? "V" : "C")},
           {"DATA", Data(agora)},
           {"DATA_EVENTO", Data(agora)},
           {"VIGENCIA_AUTORIZACAO", Variant::Null()},
           {"VALOR", Valor(AValorNota)},
           {"STATUS", Variant(codigo)},
           {"LINK_PREAUTORIZACAO", Variant::Null()},
           {"BANDEIRA", Variant::Null()},
           {"CODIGO_AUTORIZACAO", Variant::Null()}});
}

}  // namespace orvex::integrations
