// Prices and discounts of the order detail form: the price-table lookup
// texts, the currency index, the price lookup, the maximum price, the
// discount page and the user's sales team.
#include <algorithm>
#include <cmath>

#include "core/u_orvex_db.h"
#include "orders/campos_dataset.h"
#include "orders/u_digitacaopedido.h"
#include "orders/u_digitacaopedidodetalhe.h"
#include "platform/base/exception.h"
#include "platform/base/format.h"
#include "platform/base/text.h"
#include "platform/ui/dialogs.h"

namespace orvex {

using namespace ui;
using namespace campos;

namespace {

// A code as the lookup texts carry it: a number, never typed text.
std::string Codigo(db::Dataset& d, const std::string& campo) { return FloatToStr(Num(d, campo)); }


// The search resumes after the inserted text, so a replacement that contains the pattern is not
// replaced again. Replacing ":x" by "7" in "a:xb:x" gives "a7b7". The pattern must not be empty,
// or the loop would not end.
std::string Substitui(std::string texto, const std::string& de, const std::string& para) {
  for (size_t p = texto.find(de); p != std::string::npos; p = texto.find(de, p + para.size()))
    texto.replace(p, de.size(), para);
  return texto;
}

// The lookup's parameters, in the function's order.
constexpr const char* kParametrosPreco[] = {
    "SEQ_TABELA_PRECO", "SEQ_PRODUTO", "CODIGO_EMPRESA", "CODIGO_CLIENTE", "SEQ_CONDICAO_PAGAMENTO",
    "DATA", "SEQUENCIAL_LINHA", "SEQUENCIAL_REGIAO_VENDA", "CODIGO_REPRESENTANTE", "SEQ_ESPECIE_COBRANCA",
    "ID_SECAO_COMERCIAL", "PESO", "QUANTIDADE_PREVISTA", "SEQUENCIAL_ITEM_PEDIDO", "ID_CAMPANHA_FIFO"};

// The discount page: kind, name, caption, bound header field, bounds.
struct ControleDesconto {
  bool edit;
  const char* nome;
  // For an edit this is the header field it is bound to; for a label it is the caption.
  const char* texto;
  int left, top, width;
};
// Labels sit 4 pixels below the edit of their row, which centres a height of 13 on one of 21: the
// edit at top 8 goes with labels at top 12.
constexpr ControleDesconto kControlesDesconto[] = {
    {false, "Label14", "Desconto Promocional", 8, 12, 120},  {true, "DBEdit2", "DESCONTO_PROMOCIONAL", 136, 8, 60},
    {false, "Label19", "%", 200, 12, 12},                    {false, "Label15", "Desconto Especial", 8, 40, 120},
    {true, "DBEdit7", "DESCONTO_ESPECIAL", 136, 36, 60},     {false, "Label21", "%", 200, 40, 12},
    {false, "Label16", "Desconto Financeiro", 8, 68, 120},   {true, "DBEdit8", "DESCONTO_DUPLICATA", 136, 64, 60},
    {false, "Label22", "%", 200, 68, 12},                    {false, "Label34", "* Desconto referênte ao Suframa", 220, 12, 200},
};

}  // namespace

// Builds the texts of the three queries and the controls of the discount page. It has to run
// before the other methods here, which bind those parameters by name and use the control pointers
// set below.
void TF_DigitacaoPedidoDetalhe::CriaPrecosDescontos() {
  std::string chamada = "  FROM TABLE(ORVEX_VEN.PKG_TABELA_PRECO.PPL_TABELA_PRECO(";
  // The first name gets ":" and the following ones ", :", giving "(:SEQ_TABELA_PRECO,
  // :SEQ_PRODUTO, ...". The arguments are positional for the database function, so reordering the
  // array changes what it receives.
  for (size_t i = 0; i < std::size(kParametrosPreco); ++i)
    chamada += std::string(i ? ", :" : ":") + kParametrosPreco[i];
  Linhas(Q_PPL_TABELA_PRECO.SQL(), {"SELECT PPL.*", chamada + ")) PPL"});
  // This text is also handed out by alimentaSqlTabelaPreco with the customer code written into it,
  // so the parameter's name must stay in step with the one replaced there.
  Linhas(Q_VerificaTabelaPrecoCliente.SQL(),
         {"SELECT /*PRG#270*/ T.descricao \"Descrição\", T.Numero_Tabela \"Número\", T.descricao,",
          "       T.sequencial_tabela_preco, T.numero_tabela, T.variacao_unidade_vendida, T.tipo_qtde_negociada",
          "  FROM ORVEX_VEN.TABELA_PRECO T, ORVEX_FIN.CLIENTE_TABELA_PRECO CT",
          " WHERE CT.sequencial_tabela_preco = T.sequencial_tabela_preco",
          "   AND CT.codigo_cliente = :codigo_cliente",
          " ORDER BY T.numero_tabela"});
  // REDE 0 holds the conditions that apply to the customer directly. REDE 1 holds those of its
  // head office, found through CGC_MATRIZ and flagged INCLUIR_REDE; they sort after the customer's
  // own. A null column in a condition matches any non-null parameter, while a null parameter
  // matches no row. The commercial section differs: null or 0 there turns its filter off. A
  // positive financial discount wins over the instruction discount: 2 and 5 give 2, 0 and 5 give
  // 5.
  Linhas(Q_CondicaoDesconto.SQL(),
         {"SELECT /*DB# 1325*/ X.*",
          "  FROM (SELECT 0 REDE,",
          "               DECODE(SIGN(NVL(D.DESCONTO_FINANCEIRO, 0)), 1, D.DESCONTO_FINANCEIRO,",
          "                      D.DESCONTO_INSTRUCAO) CONDICAO_DESCONTO_VALOR,",
          "               DECODE(SIGN(NVL(D.DESCONTO_FINANCEIRO, 0)), 1, D.DESCONTO_FINANCEIRO_ACRESCIDO,",
          "                      D.DESCONTO_INSTRUCAO_ACRESCIDO) CONDICAO_DESCONTO_ACRESCER,",
          "               D.CODIGO_EMPRESA, D.CODIGO_CLIENTE, D.CODIGO_REPRESENTANTE, D.ID_ESPECIE_COBRANCA,",
          "               D.SEQUENCIAL_CONDICAO_PAGAMENTO",
          "          FROM ORVEX_VEN.CONDICAO_DESCONTO D",
          "         WHERE NVL(D.CODIGO_EMPRESA, :p_codigo_empresa) = :p_codigo_empresa",
          "           AND NVL(D.CODIGO_CLIENTE, :p_codigo_cliente) = :p_codigo_cliente",
          "           AND NVL(D.CODIGO_REPRESENTANTE, :p_codigo_representante) = :p_codigo_representante",
          "           AND NVL(D.ID_ESPECIE_COBRANCA, :p_seq_especie_cobranca) = :p_seq_especie_cobranca",
          "           AND NVL(D.SEQUENCIAL_CONDICAO_PAGAMENTO, :p_seq_condicao_pagamento) = :p_seq_condicao_pagamento",
          "           AND (NVL(:p_id_secao_comercial, 0) = 0 OR NVL(D.ID_SECAO_COMERCIAL, 0) = :p_id_secao_comercial)",
          "        UNION ALL",
          "        SELECT 1 REDE,",
          "               DECODE(SIGN(NVL(D.DESCONTO_FINANCEIRO, 0)), 1, D.DESCONTO_FINANCEIRO,",
          "                      D.DESCONTO_INSTRUCAO) CONDICAO_DESCONTO_VALOR,",
          "               DECODE(SIGN(NVL(D.DESCONTO_FINANCEIRO, 0)), 1, D.DESCONTO_FINANCEIRO_ACRESCIDO,",
          "                      D.DESCONTO_INSTRUCAO_ACRESCIDO) CONDICAO_DESCONTO_ACRESCER,",
          "               D.CODIGO_EMPRESA, D.CODIGO_CLIENTE, D.CODIGO_REPRESENTANTE, D.ID_ESPECIE_COBRANCA,",
          "               D.SEQUENCIAL_CONDICAO_PAGAMENTO",
          "          FROM ORVEX_VEN.CONDICAO_DESCONTO D, ORVEX_FIN.CLIENTE M, ORVEX_FIN.CLIENTE C",
          "         WHERE C.CODIGO_CLIENTE = :p_codigo_cliente",
          "           AND M.CGC = C.CGC_MATRIZ",
          "           AND D.CODIGO_CLIENTE = M.CODIGO_CLIENTE",
          "           AND NVL(D.INCLUIR_REDE, 0) = 1",
          "           AND NVL(D.CODIGO_EMPRESA, :p_codigo_empresa) = :p_codigo_empresa",
          "           AND NVL(D.CODIGO_REPRESENTANTE, :p_codigo_representante) = :p_codigo_representante",
          "           AND NVL(D.ID_ESPECIE_COBRANCA, :p_seq_especie_cobranca) = :p_seq_especie_cobranca",
          "           AND NVL(D.SEQUENCIAL_CONDICAO_PAGAMENTO, :p_seq_condicao_pagamento) = :p_seq_condicao_pagamento",
          "           AND (NVL(:p_id_secao_comercial, 0) = 0 OR NVL(D.ID_SECAO_COMERCIAL, 0) = :p_id_secao_comercial)) X",
          " ORDER BY X.REDE, X.CODIGO_EMPRESA DESC, X.CODIGO_CLIENTE DESC, X.CODIGO_REPRESENTANTE DESC,",
          "          X.ID_ESPECIE_COBRANCA DESC, X.SEQUENCIAL_CONDICAO_PAGAMENTO DESC"});
  // Parameters are bound on each opening, so whoever opens the query gets the header's current
  // values without setting them first.
  Q_CondicaoDesconto.BeforeOpen = [this](db::Dataset& d) { Q_CondicaoDescontoBeforeOpen(d); };

  for (const ControleDesconto& c : kControlesDesconto) {
    TControl* ctl;
    if (c.edit) {
      auto* e = Make<TDBEdit>(this, TabSheet1, c.nome);
      e->SetDataField(c.texto);
      ctl = e;
    } else {
      ctl = Make<TLabel>(this, TabSheet1, c.nome);
      ctl->SetCaption(c.texto);
    }
    ctl->SetBounds(c.left, c.top, c.width, c.edit ? 21 : 13);
  }
  // The members are looked up by the names given in kControlesDesconto, so a rename there has to
  // be repeated here.
  Label14 = Find<TLabel>("Label14");
  Label19 = Find<TLabel>("Label19");
  Label15 = Find<TLabel>("Label15");
  Label21 = Find<TLabel>("Label21");
  Label16 = Find<TLabel>("Label16");
  Label22 = Find<TLabel>("Label22");
  Label34 = Find<TLabel>("Label34");
  DBEdit2 = Find<TDBEdit>("DBEdit2");
  DBEdit7 = Find<TDBEdit>("DBEdit7");
  DBEdit8 = Find<TDBEdit>("DBEdit8");
  // Hidden until Visualiza_Descontos finds a valid Suframa registration.
  Label34->SetVisible(false);

  edtQuantidadePrevista = Make<TDBEdit>(this, pnlMixQuantidade, "edtQuantidadePrevista");
  edtQuantidadePrevista->SetDataField("QUANTIDADE_PREVISTA");
  edtQuantidadePrevista->SetBounds(90, 2, 80, 21);
  // Leaving the field recalculates the remaining quantity and the minimum prices, which both
  // depend on the forecast.
  edtQuantidadePrevista->OnExit = [this](TObject* s) { edtQuantidadePrevistaExit(s); };
  // The header's fields: the list that creates the form holds them.
  if (F_DigitacaoPedido)
    for (TDBEdit* e : {DBEdit2, DBEdit7, DBEdit8, edtQuantidadePrevista})
      e->SetDataSource(&F_DigitacaoPedido->DS_MainTable);
}

// ------------------------------------------------------ price-table lookups

std::string TF_DigitacaoPedidoDetalhe::alimentaSqlTabelaPreco(const std::string& tipo) {
  // Chooses between two sources: the price tables linked to the customer or, if there are none,
  // those of the representative. The result is SQL text with the codes written in as numbers, so
  // whoever runs it has no parameters to bind.
  db::Query& cab = Cabecalho();
  Q_VerificaTabelaPrecoCliente.Close();
  Q_VerificaTabelaPrecoCliente.ParamByName("codigo_cliente").SetValue(Valor(cab, "CODIGO_CLIENTE"));
  Q_VerificaTabelaPrecoCliente.Open();
  // The text is upper-cased first because the parameter is written in lower case in the query and
  // the replacement is case-sensitive. On this path tipo has no influence on the columns.
  if (!Q_VerificaTabelaPrecoCliente.IsEmpty())
    return Substitui(UpperCase(Q_VerificaTabelaPrecoCliente.SQL().Text()), ":CODIGO_CLIENTE",
                     Codigo(cab, "CODIGO_CLIENTE"));
  // "L" selects two captioned columns for display; other values select the plain columns, with the
  // table's key and its quantity rules.
  std::string colunas = tipo == "L" ? "SELECT /*PRG#270*/ T.descricao \"Descrição\", T.Numero_Tabela \"Número\" "
                                    : "SELECT  T.descricao , T.numero_tabela, T.sequencial_tabela_preco, "
                                      "T.variacao_unidade_vendida, T.tipo_qtde_negociada  ";
  std::string sql = colunas +
                    "FROM ORVEX_VEN.Tabela_Preco T, ORVEX_VEN.Tabela_Preco_Representante TR WHERE "
                    "TR.Sequencial_Tabela_preco = T.Sequencial_Tabela_preco   AND TR.Codigo_Representante = " +
                    Codigo(cab, "CODIGO_REPRESENTANTE") + " AND T.Cancelado <> 1";
  TF_DigitacaoPedido& lista = *F_DigitacaoPedido;
  // With decentralised tables only those of the current company are offered. The customer's own
  // tables, returned above, are not filtered this way.
  if (Num(lista.Q_Parametros, "TABELA_PRECO_DESCENTRALIZADA") == 1)
    sql += " AND T.Codigo_Empresa = " + Codigo(lista.Q_Empresa, "CODIGO_EMPRESA");
  return sql;
}

// True only when the setting is exactly 1; a null setting or one that fails to be read counts as
// no.
bool TF_DigitacaoPedidoDetalhe::ValidaTabelaPreco() {
  try {
    Variant v = RetornaConfiguracao("UTILIZA_TABELA_PRECO");
    return !v.IsNull() && v.AsFloat() == 1;
  } catch (const EAbort&) {
    // This handler stands before the general one so that an abort goes on to the caller instead of
    // being taken for a missing setting.
    throw;
  } catch (const std::exception&) {
    return false;  // no setting that can be read: no price tables
  }
}

void TF_DigitacaoPedidoDetalhe::ValidaIndiceDolar() {
  // For any other country code vIndiceDolar keeps the value it had.
  if (RetornaConfiguracao("CODIGO_PAIS_EMPRESA").AsString() != "5860") return;
  db::Query q("Data_Base");
  Linhas(q.SQL(), {"SELECT /*PRG#270*/ I.DESCRICAO, I.CODIGO_INDICE",
                   "  FROM ORVEX_VEN.TABELA_PRECO P, ORVEX_FIN.INDICE I",
                   " WHERE P.NUMERO_TABELA = :NUMERO_TABELA",
                   "   AND P.CODIGO_EMPRESA = :CODIGO_EMPRESA",
                   "   AND P.CODIGO_INDICE = I.CODIGO_INDICE"});
  q.ParamByName("NUMERO_TABELA").SetAsString(Txt(Cabecalho(), "NUMERO_TABELA"));
  q.ParamByName("CODIGO_EMPRESA").SetAsString(Txt(F_DigitacaoPedido->Q_Empresa, "CODIGO_EMPRESA"));
  q.Open();
  // 0 stands for no index found for this table and company.
  vIndiceDolar = q.IsEmpty() ? 0 : Num(q, "CODIGO_INDICE");
}

// Leaves its result open in Q_PPL_TABELA_PRECO, where the callers read PRECO_MINIMO. Each call
// replaces the previous result, so the values must be read before the next one.
void TF_DigitacaoPedidoDetalhe::AbrePrecoTabela(
    const Variant& seqTabelaPreco, const Variant& seqProduto, const Variant& codigoEmpresa,
    const Variant& codigoCliente, const Variant& seqCondicaoPagamento, const Variant& data,
    const Variant& sequencialLinha, const Variant& sequencialRegiaoVenda, const Variant& codigoRepresentante,
    const Variant& seqEspecieCobranca, const Variant& idSecaoComercial, const Variant& peso,
    const Variant& quantidadePrevista, const Variant& sequencialItemPedido, const Variant& idCampanhaFifo) {
  // Paired by position with kParametrosPreco, 15 entries in both. A parameter added to one has to
  // be added at the same place in the other, or values would go to the wrong arguments. Pointers
  // avoid copying the Variants.
  const Variant* valores[] = {&seqTabelaPreco,   &seqProduto,          &codigoEmpresa,      &codigoCliente,
                              &seqCondicaoPagamento, &data,            &sequencialLinha,    &sequencialRegiaoVenda,
                              &codigoRepresentante, &seqEspecieCobranca, &idSecaoComercial, &peso,
                              &quantidadePrevista, &sequencialItemPedido, &idCampanhaFifo};
  Q_PPL_TABELA_PRECO.Close();
  for (size_t i = 0; i < std::size(kParametrosPreco); ++i) {
    db::Param& p = Q_PPL_TABELA_PRECO.ParamByName(kParametrosPreco[i]);
    bool data = std::string(kParametrosPreco[i]) == "DATA";
    // The type is given explicitly because a null Variant carries none. Everything except DATA is
    // passed as a number.
    p.SetDataType(data ? db::FieldType::DateTime : db::FieldType::Float);
    p.SetValue(*valores[i]);
  }
  Q_PPL_TABELA_PRECO.Open();
}

// The third decimal rounds half up; nothing in order entry calls it.
double TF_DigitacaoPedidoDetalhe::Truncar(double valor) {
  // For 12.345, a is 34.5001, so r starts as 12.34; the next digit is 5 and the result is 12.35.
  // The added 0.0001 makes up for fractions stored slightly below their decimal value. A negative
  // value is only cut toward zero, as its digit cannot reach 5: -12.345 gives -12.34.
  double inteiro = std::trunc(valor);
  double a = (valor - inteiro) * 100 + 0.0001;
  double r = inteiro + std::trunc(a) / 100;
  if (std::trunc((a - std::trunc(a)) * 10) >= 5) r += 0.01;
  return r;
}

// Ends in one of three ways: a plain return when the price is acceptable, a warning when the order
// may go to approval, or a warning followed by an abort. The unnamed second argument has no
// effect.
void TF_DigitacaoPedidoDetalhe::ValidaPrecoMaximo(double unitario, double, double liberado, double maximo) {
  db::Query& cab = Cabecalho();
  Q_Categoria.Close();
  Q_Categoria.ParamByName("SEQUENCIAL_CATEGORIA_PEDIDO").SetValue(Valor(cab, "SEQUENCIAL_CATEGORIA_PEDIDO"));
  Q_Categoria.Open();
  // Set before any early return, so the member reflects the order's category even when the price
  // itself is fine.
  necessitaAprovacao = !Q_Categoria.IsEmpty() && Txt(Q_Categoria, "NECESSITA_APROVACAO") == "S";
  double u = ArredondaCasas(4, unitario);
  // Both sides are rounded to 4 decimals, so differences beyond that do not count. A zero price
  // and an item in a FIFO campaign skip the check.
  if (unitario == 0 || ArredondaCasas(4, maximo) >= u || Num(Q_Item_Pedido, "ID_CAMPANHA_FIFO") != 0) return;
  // A released price can only raise the limit, since anything up to the maximum has already
  // passed. With maximum 10 and released 12, 11.50 is accepted and 12.50 is refused, with 12.0000
  // shown as the limit.
  double limite = liberado <= 0 ? maximo : liberado;
  if (ArredondaCasas(4, limite) >= u) return;
  std::string texto = "O valor máximo permitido é de " + FormatFloat("\"R$ \"#,##0.0000", ArredondaCasas(4, limite));
  // Both conditions are needed for the order to continue above the limit.
  if (necessitaAprovacao && RetornaConfiguracao("CALCULO_FATURAMENTO").AsString() == "METODO_O") {
    MessageDlg(texto + ". O Pedido será enviado para Aprovação!", MsgDlgType::Warning, mbOK);
    return;
  }
  MessageDlg(texto, MsgDlgType::Warning, mbOK);
  // Raises the silent abort exception, so the caller's remaining steps do not run and the user
  // sees just the message above.
  Abort();
}

// ----------------------------------------------------------------- discounts

void TF_DigitacaoPedidoDetalhe::Visualiza_Descontos() {
  // Reads the permissions, fixed values and ceilings in one query, then sets up the discount page
  // and writes the header. For each discount the permission is applied first and a fixed value
  // second, so the later step overrides the earlier one.
  db::Query& cab = Cabecalho();
  db::Query q("Data_Base");
  // Each generated line ends in a comma, so another column has to follow it in the select list.
  auto funcao = [](const std::string& nome, const std::string& alias) {
    return "       ORVEX_VEN.PKG_CONDICAO_DESCONTO." + nome +
           "(:codigo_empresa, :codigo_representante, :codigo_cliente, :especie_cobranca, :condicao_pagamento) " +
           alias + ",";
  };
  // The outer join keeps a customer whose state is not registered. ALIQUOTA_SUFRAMA is then null,
  // which is written to the header as 0. MAX reduces several tax group items to the highest rate.
  Linhas(q.SQL(), {"SELECT /*PRG#270*/ R.DESCONTO_PROMOCIONAL, R.DESCONTO_CONCEDIDO, R.DESCONTO_ESPECIAL,",
                   "       C.PERMITIR_DESCONTO_ESPECIAL CLIENTE_PERMITE_ESPECIAL, C.SUFRAMA, C.DATA_VALIDADE_SUFRAMA,",
                   funcao("DESCONTO_PROMOCIONAL", "VALOR_DESCONTO_PROMOCIONAL"),
                   funcao("DESCONTO_PROMOCIONAL_ATE", "DESCONTO_PROMOCIONAL_ATE"),
                   funcao("DESCONTO_ESPECIAL", "VALOR_DESCONTO_ESPECIAL"),
                   funcao("DESCONTO_ESPECIAL_ATE", "DESCONTO_ESPECIAL_ATE"),
                   funcao("DESCONTO_FINANCEIRO", "DESCONTO_FINANCEIRO"),
                   funcao("DESCONTO_FINANCEIRO_ATE", "DESCONTO_FINANCEIRO_ATE"),
                   "       (SELECT MAX(G.DESCONTO_SUFRAMA) FROM ORVEX_VEN.ITEM_GRUPO_ICMS G",
                   "         WHERE G.SEQUENCIAL_CATEGORIA_PEDIDO = :sequencial_categoria_pedido",
                   "           AND G.DESTINO = E.CODIGO_REGIAO_UF) ALIQUOTA_SUFRAMA",
                   "  FROM ORVEX_FIN.REPRESENTANTE R, ORVEX_MAT.ESTADO E, ORVEX_FIN.CLIENTE C",
                   " WHERE R.CODIGO_REPRESENTANTE = :codigo_representante",
                   "   AND C.CODIGO_CLIENTE = :codigo_cliente",
                   "   AND E.UF(+) = C.UF"});
  q.ParamByName("codigo_empresa").SetValue(Valor(cab, "CODIGO_EMPRESA"));
  q.ParamByName("codigo_representante").SetValue(Valor(cab, "CODIGO_REPRESENTANTE"));
  q.ParamByName("codigo_cliente").SetValue(Valor(cab, "CODIGO_CLIENTE"));
  q.ParamByName("especie_cobranca").SetValue(Valor(cab, "ID_ESPECIE_COBRANCA"));
  q.ParamByName("condicao_pagamento").SetValue(Valor(cab, "SEQUENCIAL_CONDICAO_PAGAMENTO"));
  q.ParamByName("sequencial_categoria_pedido").SetValue(Valor(cab, "SEQUENCIAL_CATEGORIA_PEDIDO"));
  q.Open();
  // 0 is no ceiling for the header's checks.
  promocional_ate = Num(q, "DESCONTO_PROMOCIONAL_ATE");
  especial_ate = Num(q, "DESCONTO_ESPECIAL_ATE");
  financeiro_ate = Num(q, "DESCONTO_FINANCEIRO_ATE");
  Variant validade = Valor(q, "DATA_VALIDADE_SUFRAMA");
  // Flooring removes the time of day, so an order issued at 15:00 on the last valid day still
  // qualifies: 45000.625 becomes 45000, which is not above 45000. A blank registration or a null
  // validity date disqualifies the customer.
  bool suframa = !Trim(Txt(q, "SUFRAMA")).empty() && !validade.IsNull() &&
                 std::floor(Num(cab, "DATA_EMISSAO")) <= validade.AsDateTime();
  bool agentePromocional = Num(q, "DESCONTO_PROMOCIONAL") == 1;
  bool agenteConcedido = Num(q, "DESCONTO_CONCEDIDO") == 1;
  // Customer and representative must both allow it.
  bool especial = Num(q, "CLIENTE_PERMITE_ESPECIAL") == 1 && Num(q, "DESCONTO_ESPECIAL") == 1;
  double promocional = Num(q, "VALOR_DESCONTO_PROMOCIONAL");
  double financeiro = Num(q, "DESCONTO_FINANCEIRO");
  double valorEspecial = Num(q, "VALOR_DESCONTO_ESPECIAL");
  // Returns before anything is written, so the discounts already in the header stay as they are.
  if (!agentePromocional && promocional <= 0 && !agenteConcedido && financeiro <= 0 && !suframa && !especial) {
    TabSheet1->SetTabVisible(false);
    return;
  }
  TabSheet1->SetTabVisible(true);
  // An invoiced order keeps its discounts: only the controls change.
  auto escreve = [&cab](const char* campo, const Variant& valor) {
    if (Txt(cab, "SITUACAO") == "F") return;
    // An insert or an edit in progress is continued; Edit is called only from other states.
    if (cab.State() != db::dsEdit && cab.State() != db::dsInsert) cab.Edit();
    cab.FieldByName(campo).SetValue(valor.IsNull() ? Variant(0) : valor);
  };
  auto mostra = [](std::initializer_list<TControl*> cs, bool visivel) {
    for (TControl* c : cs) c->SetVisible(visivel);
  };
  // The Suframa rate takes the place of the promotional discount and its field is locked against
  // typing.
  if (suframa) {
    DBEdit2->SetVisible(true);
    DBEdit2->SetEnabled(false);
    Label34->SetVisible(true);
    escreve("DESCONTO_PROMOCIONAL", Valor(q, "ALIQUOTA_SUFRAMA"));
  } else if (!agentePromocional) {
    mostra({Label14, DBEdit2, Label19}, false);
    escreve("DESCONTO_PROMOCIONAL", Variant(0));
  } else {
    mostra({Label14, DBEdit2, Label19}, true);
    DBEdit2->SetEnabled(true);
  }
  // A fixed promotional discount overrides whatever was chosen above, the Suframa rate included:
  // rate 7 and fixed 3 leave 3 in the header.
  if (promocional > 0) {
    escreve("DESCONTO_PROMOCIONAL", Variant(promocional));
    mostra({Label14, DBEdit2, Label19}, true);
    DBEdit2->SetEnabled(false);
  }
  // Without the permission the discount is hidden and zeroed, rather than keeping a value the user
  // could not see.
  if (!agenteConcedido) {
    mostra({Label16, DBEdit8, Label22}, false);
    escreve("DESCONTO_DUPLICATA", Variant(0));
  } else {
    mostra({Label16, DBEdit8, Label22}, true);
  }
  // A fixed financial discount brings the controls back even if the representative lacks the
  // permission, but locked.
  if (financeiro > 0) {
    escreve("DESCONTO_DUPLICATA", Variant(financeiro));
    mostra({Label16, DBEdit8, Label22}, true);
    DBEdit8->SetEnabled(false);
  }
  if (!especial) {
    mostra({Label15, DBEdit7, Label21}, false);
    escreve("DESCONTO_ESPECIAL", Variant(0));
  } else {
    mostra({Label15, DBEdit7, Label21}, true);
  }
  // Follows the same order as the other two: the condition's value replaces the 0 that may just
  // have been written.
  if (valorEspecial > 0) {
    escreve("DESCONTO_ESPECIAL", Variant(valorEspecial));
    mostra({Label15, DBEdit7, Label21}, true);
    DBEdit7->SetEnabled(false);
  }
}

// The company comes from the list form's Q_Empresa, not from the order header, so that form must
// exist when the query is opened.
void TF_DigitacaoPedidoDetalhe::Q_CondicaoDescontoBeforeOpen(db::Dataset&) {
  db::Query& cab = Cabecalho();
  Q_CondicaoDesconto.ParamByName("p_codigo_empresa").SetValue(Valor(F_DigitacaoPedido->Q_Empresa, "CODIGO_EMPRESA"));
  Q_CondicaoDesconto.ParamByName("p_codigo_cliente").SetValue(Valor(cab, "CODIGO_CLIENTE"));
  Q_CondicaoDesconto.ParamByName("p_codigo_representante").SetValue(Valor(cab, "CODIGO_REPRESENTANTE"));
  Q_CondicaoDesconto.ParamByName("p_seq_especie_cobranca").SetValue(Valor(cab, "ID_ESPECIE_COBRANCA"));
  Q_CondicaoDesconto.ParamByName("p_seq_condicao_pagamento").SetValue(Valor(cab, "SEQUENCIAL_CONDICAO_PAGAMENTO"));
  Q_CondicaoDesconto.ParamByName("p_id_secao_comercial").SetValue(Valor(cab, "ID_SECAO_COMERCIAL"));
}

// --------------------------------------------------------------------- mix

void TF_DigitacaoPedidoDetalhe::edtQuantidadePrevistaExit(TObject*) {
  TF_DigitacaoPedido& lista = *F_DigitacaoPedido;
  // Without the negotiated mix quantity on display, leaving the field changes nothing and no
  // prices are recalculated.
  if (!lista.vExibirQtdeNegociadaMixProduto) return;
  db::Query& cab = Cabecalho();
  if (cab.State() == db::dsBrowse) cab.Edit();
  double prevista = Num(cab, "QUANTIDADE_PREVISTA");
  // With 1000 forecast and 640.4 in the items, 359.6 is rounded to 360. If the items exceed the
  // forecast, the remainder is stored as 0. This value later blocks the price release and triggers
  // the question in btnCalcularClick.
  double restante = std::nearbyint(prevista - Num(Q_Item_Pedido, "TOTAL_QUANTIDADE_ITEM"));
  cab.FieldByName("RESTANTE_MIX_PRODUTO").SetAsFloat(restante < 0 ? 0 : restante);
  QuantidadePrevista_OK = prevista > 0;
  // On a new order, once every other header check has passed, a positive forecast is the last
  // thing needed, and the add button is pressed for the user.
  if (cab.State() == db::dsInsert && Agente_OK && Cliente_OK && Categoria_OK && DataEntrega_OK && TabelaPreco_OK &&
      CondicaoPagamento_OK && EspeciePagamento_OK && NotaDevolucao_Ok && prevista > 0)
    B_Adiciona->Click();
  CalculaPrecoMinimoItens();
}

// The minimum price of every item, shown in its row of the grid; nothing is
// stored.
void TF_DigitacaoPedidoDetalhe::CalculaPrecoMinimoItens() {
  // Tolerates a missing list form and closed items, so it can be called before the form is fully
  // set up.
  if (!F_DigitacaoPedido || !Q_Item_Pedido.Active()) return;
  db::Query& cab = Cabecalho();
  if (Num(cab, "FECHADO") > 0) return;
  if (Num(cab, "VARIACAO_UNIDADE_VENDIDA") > 0) pnlMensagemGrid->SetVisible(false);
  TcxGridColumn* coluna = viewItens->ColumnByName("cxGridItensDBTVPRECO_MINIMO");
  const bool mix = F_DigitacaoPedido->vExibirQtdeNegociadaMixProduto;
  // Rows are read through the grid view, which leaves the current item where it is. Each row costs
  // one price lookup in the database.
  for (int row = 0; row < viewItens->RecordCount(); ++row) {
    auto valor = [&](const char* campo) { return viewItens->Value(row, campo); };
    // In a mix the larger quantity counts: 1000 forecast and 1200 in the items are priced as 1200.
    // Otherwise each item is priced on its own quantity.
    Variant quantidade = mix ? Variant(std::max(Num(cab, "QUANTIDADE_PREVISTA"), Num(valor("TOTAL_QUANTIDADE_ITEM"))))
                             : valor("QUANTIDADE_ITEM_FATOR");
    // A price table stored on the item takes precedence over the header's.
    Variant tabela = Nulo(valor("SEQUENCIAL_TABELA_PRECO")) ? Valor(cab, "SEQUENCIAL_TABELA_PRECO")
                                                            : valor("SEQUENCIAL_TABELA_PRECO");
    AbrePrecoTabela(tabela, valor("SEQUENCIAL_PRODUTO"), Valor(cab, "CODIGO_EMPRESA"), Valor(cab, "CODIGO_CLIENTE"),
                    Valor(cab, "SEQUENCIAL_CONDICAO_PAGAMENTO"), Valor(cab, "DATA_EMISSAO"), valor("SEQUENCIAL_LINHA"),
                    Valor(cab, "SEQUENCIAL_REGIAO_VENDA"), Valor(cab, "CODIGO_REPRESENTANTE"),
                    Valor(cab, "ID_ESPECIE_COBRANCA"), Valor(cab, "ID_SECAO_COMERCIAL"), Variant(0), quantidade,
                    valor("SEQUENCIAL_ITEM_PEDIDO"), valor("ID_CAMPANHA_FIFO"));
    viewItens->SetDisplayText(row, coluna, FormatFloat("###,##0.0000", Num(Q_PPL_TABELA_PRECO, "PRECO_MINIMO")));
  }
}

// "&Calcular": every item repriced at its minimum for the quantity the whole
// order reaches, on the header's table and the item's own product line.
void TF_DigitacaoPedidoDetalhe::btnCalcularClick(TObject*) {
  if (!btnCalcular->Enabled()) return;
  db::Query& cab = Cabecalho();
  // Saves or discards pending header changes, then puts the header back in edit state so later
  // steps can write to it. The flag is stored before alterarPedido and Grava are called. Outside
  // an edit or insert it does nothing.
  auto gravaCabecalho = [&](bool modifica) {
    if (!Editando(cab)) return;
    modifica_item = modifica;
    if (alterarPedido())
      Grava();
    else
      cab.Cancel();
    if (cab.State() != db::dsEdit) cab.Edit();
  };
  // 1. The negotiated quantity not reached: the forecast becomes the items' total.
  if (Num(cab, "RESTANTE_MIX_PRODUTO") > 0) {
    // Any answer but yes leaves before the order has been touched.
    if (MessageDlg("ATENÇÃO! A Quantidade Prevista Negociada não foi atingida. Deseja atualizar a quantidade prevista "
                   "e prosseguir?\r\n(Obs: O Valor Unitário Mínimo será calculado com base na nova quantidade "
                   "prevista).",
                   MsgDlgType::Confirmation, mbYesNo) != mrYes)
      return;
    // Earlier changes are saved first; the new forecast is written afterwards and goes out with
    // the save in step 2. An items' total of 640.4 becomes a forecast of 640.
    if (Editando(cab)) {
      gravaCabecalho(true);
      cab.FieldByName("QUANTIDADE_PREVISTA").SetAsFloat(std::nearbyint(Num(Q_Item_Pedido, "TOTAL_QUANTIDADE_ITEM")));
      cab.FieldByName("RESTANTE_MIX_PRODUTO").SetAsFloat(0);
    }
  }
  // 2.
  gravaCabecalho(false);
  // 3.
  if (grdItens->CanFocus()) grdItens->SetFocus();
  // Unsaved item changes are dropped here, so the prices are calculated from the items as last
  // stored.
  Q_Item_Pedido.CancelUpdates();
  // Keeps the grid from following the cursor through the loop. Both the error path and the normal
  // path have to enable the controls again.
  Q_Item_Pedido.DisableControls();
  try {
    TF_DigitacaoPedido& lista = *F_DigitacaoPedido;
    // The items as listed: the pending changes are cancelled between them.
    struct ItemPreco {
      Variant produto, linha, quantidade, chave, campanha;
    };
    std::vector<ItemPreco> itens;
    // The quantity taken is the items' total, not the item's own: items of 300 and 340 are both
    // priced for 640.
    for (Q_Item_Pedido.First(); !Q_Item_Pedido.Eof(); Q_Item_Pedido.Next())
      itens.push_back({Valor(Q_Item_Pedido, "SEQUENCIAL_PRODUTO"), Valor(Q_Item_Pedido, "SEQUENCIAL_LINHA"),
                       Valor(Q_Item_Pedido, "TOTAL_QUANTIDADE_ITEM"), Valor(Q_Item_Pedido, "SEQUENCIAL_ITEM_PEDIDO"),
                       Valor(Q_Item_Pedido, "ID_CAMPANHA_FIFO")});
    for (const ItemPreco& item : itens) {
      // The header's price table is used even if the item has one of its own, unlike in
      // CalculaPrecoMinimoItens.
      AbrePrecoTabela(Valor(cab, "SEQUENCIAL_TABELA_PRECO"), item.produto, Valor(lista.Q_Empresa, "CODIGO_EMPRESA"),
                      Valor(cab, "CODIGO_CLIENTE"), Valor(cab, "SEQUENCIAL_CONDICAO_PAGAMENTO"),
                      Valor(cab, "DATA_EMISSAO"), item.linha, Valor(cab, "SEQUENCIAL_REGIAO_VENDA"),
                      Valor(cab, "CODIGO_REPRESENTANTE"), Valor(cab, "ID_ESPECIE_COBRANCA"),
                      Valor(cab, "ID_SECAO_COMERCIAL"), Variant(0), item.quantidade, item.chave, item.campanha);
      // An item without a positive minimum keeps its present price.
      if (Num(Q_PPL_TABELA_PRECO, "PRECO_MINIMO") > 0) {
        db::Query q("Data_Base");
        Linhas(q.SQL(), {"UPDATE /*PRG#270*/ ORVEX_VEN.ITEM_PEDIDO",
                         "   SET VALOR_UNITARIO = :PRECO_MINIMO, PESO_MINIMO_NEGOCIADO = :PESO_MINIMO_NEGOCIADO,",
                         "       VALOR_UNITARIO_TABELA = :PRECO_MINIMO_TABELA, VALOR_UNITARIO_MINIMO = :PRECO_MINIMO",
                         " WHERE SEQUENCIAL_ITEM_PEDIDO = :SEQUENCIAL_ITEM_PEDIDO"});
        // These columns of the lookup have the same names as the parameters of the update, so one
        // name serves for both.
        for (const char* p : {"PRECO_MINIMO", "PESO_MINIMO_NEGOCIADO", "PRECO_MINIMO_TABELA"}) {
          q.ParamByName(p).SetDataType(db::FieldType::Float);
          q.ParamByName(p).SetValue(Valor(Q_PPL_TABELA_PRECO, p));
        }
        q.ParamByName("SEQUENCIAL_ITEM_PEDIDO").SetDataType(db::FieldType::Float);
        q.ParamByName("SEQUENCIAL_ITEM_PEDIDO").SetValue(item.chave);
        // Writes straight to the table, past Q_Item_Pedido, which is why the items have to be read
        // again at the end.
        q.ExecSQL();
      }
      Q_Item_Pedido.CancelUpdates();
    }
  } catch (...) {
    // On an error the controls are released and the exception goes on; the reread below is
    // skipped.
    Q_Item_Pedido.EnableControls();
    throw;
  }
  // 4.
  Q_Item_Pedido.EnableControls();
  Q_Item_Pedido.Close();
  // Reading the items again brings the updated prices into the grid.
  Q_Item_Pedido.ParamByName("SEQUENCIAL_PEDIDO").SetValue(Valor(cab, "SEQUENCIAL_PEDIDO"));
  Q_Item_Pedido.Open();
}

// ------------------------------------------------------------- sales team

std::string TF_DigitacaoPedidoDetalhe::RetornaEquipeVendaUsuario(double codigoRepresentante) {
  // Gives a team code only when the answer is unambiguous. Passing 0 ignores the representative
  // and considers all teams of the connected database user.
  db::Query q("Data_Base");
  // The analytic count repeats the number of different teams on every row, so the first row is
  // enough to tell whether there is more than one.
  Linhas(q.SQL(), {"SELECT /*PRG#270*/ DISTINCT EV.ID_EQUIPE_VENDA, EV.CODIGO_EQUIPE_VENDA, EV.DESCRICAO,",
                   "       COUNT(DISTINCT EV.ID_EQUIPE_VENDA) OVER () QTDE",
                   "  FROM ORVEX_VEN.EQUIPE_VENDA EV, ORVEX_VEN.EQUIPE_VENDA_MEMBRO M,",
                   "       ORVEX_VEN.EQUIPE_VENDA_USUARIO U",
                   " WHERE M.ID_EQUIPE_VENDA = EV.ID_EQUIPE_VENDA",
                   "   AND U.ID_EQUIPE_VENDA = EV.ID_EQUIPE_VENDA",
                   "   AND (M.CODIGO_REPRESENTANTE = :codigo_representante OR :codigo_representante = 0)",
                   "   AND U.USERNAME = USER"});
  q.ParamByName("codigo_representante").SetAsFloat(codigoRepresentante);
  q.Open();
  // No team and several teams both give an empty text, so the caller cannot tell the two apart.
  if (q.IsEmpty() || Num(q, "QTDE") != 1) return {};
  return Txt(q, "CODIGO_EQUIPE_VENDA");
}

}  // namespace orvex
