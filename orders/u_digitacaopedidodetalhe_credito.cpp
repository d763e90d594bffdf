// Credit of the order's customer: the credit row on line or replicated, the
// panel "Situação do Cliente ", the three limit tests and the decimal
// routines of the order detail form.
#include <cmath>
#include <exception>

#include "core/u_orvex_db.h"
#include "orders/campos_dataset.h"
#include "orders/u_digitacaopedido.h"
#include "orders/u_digitacaopedidodetalhe.h"
#include "platform/base/datetime.h"
#include "platform/base/text.h"
#include "platform/db/database.h"
#include "platform/ui/dialogs.h"

namespace orvex {

using namespace ui;
using namespace campos;

namespace {


// Brings the state registration to one bare form, without dots, hyphens, slashes or outer blanks
// and in capitals, so '12.345-6' comes out as '123456'. It is a select-list entry that ends in a
// comma and needs the customer table under the alias C, as both credit statements provide.
constexpr const char* kInscricao =
    "UPPER(TRIM(REPLACE(REPLACE(REPLACE(C.INSCRICAO_ESTADUAL, '.', ''), '-', ''), '/', ''))) INSCRICAO_ESTADUAL,";
// The order category's tolerance as a fraction to multiply the credit limit by. A tolerance of 5
// on a limit of 10,000 gives 10,000 * 5 / 100 = 500. A null category, or one without a row, gives
// 0, so the product is 0 and not null.
constexpr const char* kTolerancia =
    "NVL((SELECT CP.TOLERANCIA FROM ORVEX_VEN.CATEGORIA_PEDIDO CP"
    " WHERE CP.SEQUENCIAL_CATEGORIA_PEDIDO = :sequencial_categoria_pedido), 0) / 100";
// The order limit of the head office, found by matching its CGC to the customer's CGC_MATRIZ. MAX
// keeps the subquery to one row even if several registrations share that CGC, and NVL turns "no
// head office" into 0, which LimitePedidoCliente reads as no network limit.
constexpr const char* kLimiteRede =
    "       NVL((SELECT MAX(M.LIMITE_PEDIDO) FROM ORVEX_FIN.CLIENTE M WHERE M.CGC = C.CGC_MATRIZ), 0)"
    " VALOR_LIMITE_PEDIDO_REDE,";
// The due dates as text, cut to 100 characters. Both credit statements include this column, so the
// delivery date, payment condition and company have to be bound whichever of the two is in use.
constexpr const char* kVencimentos =
    "       SUBSTR(ORVEX_VEN.PKG_PEDIDO.VENCIMENTO_TITULOS(:data_entrega, :sequencial_condicao_pagamento,"
    " :codigo_empresa), 1, 100) VENCIMENTOS,";

// The value of an item (I, its product PR) as the credit figures count it;
// `unidade` is the product's unit expression.
std::string ValorItem(const std::string& unidade) {
  // The quantity depends on EXPEDIDO and the unit type, and is then multiplied by the unit price.
  // Ten units of a 'KG' product with net weight 2.5 at 4.00 count 10 * 2.5 * 4 = 100.00; once
  // shipped with a recorded weight of 24.8 they count 24.8 * 4 = 99.20. A shipped item whose
  // weight or shipped quantity is null or zero falls back to the ordered quantity, and a null
  // result counts as 0.
  return "NVL(DECODE(I.EXPEDIDO, 1,"
         " DECODE(I.TIPO_UNIDADE_MEDIDA, 'U', DECODE(" + unidade + ", 'KG',"
         " DECODE(NVL(I.QUANTIDADE_PESO, 0), 0, I.QUANTIDADE * PR.PESO_LIQUIDO, I.QUANTIDADE_PESO),"
         " DECODE(NVL(I.QUANTIDADE_EXPEDIDO, 0), 0, I.QUANTIDADE, I.QUANTIDADE_EXPEDIDO)),"
         " DECODE(NVL(I.QUANTIDADE_PESO, 0), 0, I.QUANTIDADE, I.QUANTIDADE_PESO)) * I.VALOR_UNITARIO,"
         " DECODE(I.TIPO_UNIDADE_MEDIDA, 'U', DECODE(" + unidade + ", 'KG',"
         " I.QUANTIDADE * PR.PESO_LIQUIDO, I.QUANTIDADE), NVL(I.QUANTIDADE, 0)) * I.VALOR_UNITARIO), 0)";
}

// The inner select asks the ORVEX_FIN.PKG_CLIENTE functions for the figures and the outer one
// derives totals from them. With a limit of 10,000, tolerance 500, financial debt 3,000 and
// pending orders 2,000, VALOR_DISPONIVEL is 5,500. The update note is blank and
// SITUACAO_ATUALIZACAO is fixed at 1, so Q_Credito_ClienteAfterOpen never colours the note as out
// of date for this statement.
std::vector<std::string> SqlCreditoOnLine() {
  return {
      "SELECT /*PRG#270*/ X.*,",
      "       NVL(X.VALOR_DEBITO_FINANCEIRO, 0) + NVL(X.VALOR_DEBITO_PEDIDOS_PENDENTES, 0) VALOR_DEBITO_TOTAL,",
      "       NVL(X.VALOR_CREDITO_TOTAL, 0) + NVL(X.VALOR_TOLERANCIA_CTG, 0) - NVL(X.VALOR_DEBITO_FINANCEIRO, 0)",
      "         - NVL(X.VALOR_DEBITO_PEDIDOS_PENDENTES, 0) VALOR_DISPONIVEL,",
      "       NVL(X.VALOR_CREDITO_TOTAL, 0) + NVL(X.VALOR_TOLERANCIA_CTG, 0) - NVL(X.VALOR_DEBITO_FINANCEIRO, 0)",
      "         - NVL(X.VALOR_DEBITO_PED_EXIBICAO, 0) VALOR_DISPONIVEL_EXIBICAO,",
      kVencimentos,
      "       ' ' OBSERVACAO_ATUALIZACAO,",
      "       1 SITUACAO_ATUALIZACAO",
      "  FROM (SELECT " + std::string(kInscricao),
      "               C.UF, C.TIPO_PESSOA, C.FORMA_ANALISE_CREDITO, C.CODIGO_CLIENTE,",
      "               S.DESCRICAO DESCRICAO_SITUACAO,",
      "               C.BLOQUEIO_LIMITE BLOQUEIO_LIMITE_CLIENTE,",
      "               NVL(C.LIMITE_PEDIDO, 0) VALOR_LIMITE_PEDIDO,",
      "               NVL(ORVEX_FIN.PKG_CLIENTE.LIMITE_CREDITO(C.CODIGO_CLIENTE), 0) * " + std::string(kTolerancia) +
          " VALOR_TOLERANCIA_CTG,",
      kLimiteRede,
      "               ORVEX_FIN.PKG_CLIENTE.LIMITE_CREDITO(C.CODIGO_CLIENTE) VALOR_CREDITO_TOTAL,",
      "               ORVEX_FIN.PKG_CLIENTE.VALOR_DEBITO(C.CODIGO_CLIENTE) VALOR_DEBITO_FINANCEIRO,",
      "               ORVEX_FIN.PKG_CLIENTE.PEDIDOS_PENDENTES(C.CODIGO_CLIENTE, 0, 0) VALOR_DEBITO_PEDIDOS_PENDENTES,",
      "               ORVEX_FIN.PKG_CLIENTE.PEDIDOS_PENDENTES(C.CODIGO_CLIENTE, 0, 0) VALOR_DEBITO_PED_EXIBICAO",
      "          FROM ORVEX_FIN.CLIENTE C, ORVEX_FIN.SITUACAO_CLIENTE S",
      "         WHERE S.SEQUENCIAL_SITUACAO_CLIENTE(+) = C.SEQUENCIAL_SITUACAO_CLIENTE",
      "           AND C.CODIGO_CLIENTE = :CODIGO_CLIENTE) X",
  };
}

// Returns the same column names as SqlCreditoOnLine, so the panel and the limit tests work with
// either. The figures come from the customer's history row with the latest DATA_ATUALIZACAO, the
// highest id deciding between equal dates. The outer join keeps a customer without history: zero
// amounts, the 'LIMITE DESATUALIZADO!!!' note and SITUACAO_ATUALIZACAO 0. VALOR_DEBITO_TOTAL has
// the items of the current order taken out, which is why this statement alone has a
// sequencial_pedido parameter.
std::vector<std::string> SqlCreditoReplicado() {
  return {
      "SELECT /*PRG#270*/ " + std::string(kInscricao),
      "       C.UF, C.TIPO_PESSOA, C.FORMA_ANALISE_CREDITO, C.CODIGO_CLIENTE,",
      "       S.DESCRICAO DESCRICAO_SITUACAO,",
      "       C.BLOQUEIO_LIMITE BLOQUEIO_LIMITE_CLIENTE,",
      "       NVL(C.LIMITE_PEDIDO, 0) VALOR_LIMITE_PEDIDO,",
      "       NVL(L.VALOR_CREDITO_TOTAL, 0) * " + std::string(kTolerancia) + " VALOR_TOLERANCIA_CTG,",
      kLimiteRede,
      "       NVL(L.VALOR_CREDITO_TOTAL, 0) VALOR_CREDITO_TOTAL,",
      "       NVL(L.VALOR_DEBITO_FINANCEIRO, 0) VALOR_DEBITO_FINANCEIRO,",
      "       NVL(L.VALOR_DEBITO_PEDIDOS_PENDENTES, 0) VALOR_DEBITO_PEDIDOS_PENDENTES,",
      "       NVL(L.VALOR_DEBITO_PED_EXIBICAO, 0) VALOR_DEBITO_PED_EXIBICAO,",
      "       NVL(L.VALOR_DEBITO_TOTAL, 0)",
      "         - NVL((SELECT SUM(" + ValorItem("PR.CODIGO_UNIDADE_MEDIDA") + ")",
      "                  FROM ORVEX_VEN.PEDIDO P, ORVEX_VEN.ITEM_PEDIDO I, ORVEX_VEN.PRODUTO PR",
      "                 WHERE I.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO",
      "                   AND PR.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO",
      "                   AND P.CODIGO_CLIENTE = :codigo_cliente",
      "                   AND P.SEQUENCIAL_PEDIDO = :sequencial_pedido), 0) VALOR_DEBITO_TOTAL,",
      "       NVL(L.VALOR_DISPONIVEL, 0) + NVL(L.VALOR_CREDITO_TOTAL, 0) * " + std::string(kTolerancia) +
          " VALOR_DISPONIVEL,",
      "       NVL(L.VALOR_DISPONIVEL, 0) + NVL(L.VALOR_CREDITO_TOTAL, 0) * " + std::string(kTolerancia) +
          " VALOR_DISPONIVEL_EXIBICAO,",
      kVencimentos,
      "       NVL(L.OBSERVACAO_ATUALIZACAO, 'LIMITE DESATUALIZADO!!!') OBSERVACAO_ATUALIZACAO,",
      "       NVL(L.SITUACAO_ATUALIZACAO, 0) SITUACAO_ATUALIZACAO",
      "  FROM ORVEX_FIN.CLIENTE C, ORVEX_FIN.SITUACAO_CLIENTE S,",
      "       (SELECT H.* FROM ORVEX_VEN.HISTORICO_LIMITE_CREDITO_RPL H",
      "         WHERE H.CODIGO_CLIENTE = :CODIGO_CLIENTE",
      "           AND H.ID_HISTORICO_LIMITE_CREDITO =",
      "               (SELECT MAX(H1.ID_HISTORICO_LIMITE_CREDITO) FROM ORVEX_VEN.HISTORICO_LIMITE_CREDITO_RPL H1",
      "                 WHERE H1.CODIGO_CLIENTE = H.CODIGO_CLIENTE",
      "                   AND H1.DATA_ATUALIZACAO = (SELECT MAX(H2.DATA_ATUALIZACAO)",
      "                                                FROM ORVEX_VEN.HISTORICO_LIMITE_CREDITO_RPL H2",
      "                                               WHERE H2.CODIGO_CLIENTE = H.CODIGO_CLIENTE))) L",
      " WHERE S.SEQUENCIAL_SITUACAO_CLIENTE(+) = C.SEQUENCIAL_SITUACAO_CLIENTE",
      "   AND L.CODIGO_CLIENTE(+) = C.CODIGO_CLIENTE",
      "   AND C.CODIGO_CLIENTE = :CODIGO_CLIENTE",
  };
}

// Sums the other orders issued on the given day, leaving out the order being edited and those in
// situation 'C'. LIMITE_REDE works as a switch: at 0 the customer's own orders count, above 0
// those of each customer sharing the CGC_MATRIZ as well as those of the head office itself. Each
// item is rounded to two places before the sum, so the total is a sum of cents.
std::vector<std::string> SqlPedidosDia() {
  return {
      "SELECT /*PRG#270*/ NVL(SUM(ROUND(" + ValorItem("NVL(PR.CODIGO_UNIDADE_PESO, PR.CODIGO_UNIDADE_MEDIDA)") +
          ", 2)), 0) VALOR_TOTAL",
      "  FROM ORVEX_VEN.PEDIDO P, ORVEX_VEN.ITEM_PEDIDO I, ORVEX_VEN.PRODUTO PR",
      " WHERE I.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO",
      "   AND PR.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO",
      "   AND P.SEQUENCIAL_PEDIDO <> :P_SEQUENCIAL_PEDIDO",
      "   AND P.DATA_EMISSAO = TRUNC(:P_DATA_EMISSAO)",
      "   AND P.SITUACAO <> 'C'",
      "   AND ((NVL(:LIMITE_REDE, 0) = 0 AND P.CODIGO_CLIENTE = :P_CODIGO_CLIENTE)",
      "     OR (NVL(:LIMITE_REDE, 0) > 0",
      "         AND P.CODIGO_CLIENTE IN (SELECT R.CODIGO_CLIENTE",
      "                                    FROM ORVEX_FIN.CLIENTE R, ORVEX_FIN.CLIENTE CL",
      "                                   WHERE CL.CODIGO_CLIENTE = :P_CODIGO_CLIENTE",
      "                                     AND ((R.CGC_MATRIZ = CL.CGC_MATRIZ AND R.CGC <> CL.CGC_MATRIZ)",
      "                                       OR R.CGC = CL.CGC_MATRIZ))))",
  };
}

// The credit panel: row captions, then per row the "Cliente" and "Rede"
// figures and their column of the credit row.
struct LinhaCredito {
  // An empty caption means that the row uses the existing label lbLimitePedido instead of getting
  // one of its own.
  const char* rotulo;
  // The name of the control to create. It must start with a two-letter prefix, because the label's
  // name is made by dropping the first two characters.
  const char* cliente;
  const char* rede;
  const char* campoCliente;
  // The same column as campoCliente in all rows but the order limit, where the network has a
  // figure of its own.
  const char* campoRede;
};
// The order here is the order on the panel from top to bottom. CriaCreditoPrecos looks the
// controls up again by these names, so a name changed here must change there too.
constexpr LinhaCredito kLinhasCredito[] = {
    {"Limite Crédito", "dbLimiteCreditoC", "dbLimiteCreditoR", "VALOR_CREDITO_TOTAL", "VALOR_CREDITO_TOTAL"},
    {"Tolerância Categ.", "dbTolLimiteCreditoC", "dbTolLimiteCreditoR", "VALOR_TOLERANCIA_CTG",
     "VALOR_TOLERANCIA_CTG"},
    {"Débito", "dbDebitoC", "dbDebitoR", "VALOR_DEBITO_FINANCEIRO", "VALOR_DEBITO_FINANCEIRO"},
    {"Pedidos Pendentes", "dbPedPendenteC", "dbPedPendenteR", "VALOR_DEBITO_PED_EXIBICAO",
     "VALOR_DEBITO_PED_EXIBICAO"},
    {"Saldo", "dbSaldoC", "dbSaldoR", "VALOR_DISPONIVEL_EXIBICAO", "VALOR_DISPONIVEL_EXIBICAO"},
    {"", "dbLimitePedidoC", "dbLimitePedidoR", "VALOR_LIMITE_PEDIDO", "VALOR_LIMITE_PEDIDO_REDE"},
};

constexpr const char* kFormatoCredito = "#,###,###,##0.00";
// Names missing from the opened row are skipped, so the list may hold a column that a statement
// does not return.
constexpr const char* kCamposFormatados[] = {
    "VALOR_LIMITE_PEDIDO_REDE", "VALOR_LIMITE_PEDIDO", "VALOR_DEBITO_TOTAL", "VALOR_CREDITO_TOTAL",
    "VALOR_DISPONIVEL", "VALOR_DISPONIVEL_EXIBICAO", "VALOR_DEBITO_FINANCEIRO", "VALOR_TOLERANCIA_CTG",
    "VALOR_DEBITO_PEDIDOS_PENDENTES", "VALOR_DEBITO_PED_EXIBICAO"};

}  // namespace

// ------------------------------------------------------------ construction

void TF_DigitacaoPedidoDetalhe::CriaCreditoPrecos() {
  // Q_CreditoCliente and Q_CreditoClienteRPL serve here as holders of the two statements.
  // AtualizaCreditoCliente copies the text of one of them into Q_Credito_Cliente, which is the
  // query that gets opened and feeds the panel; until then it holds the on-line text.
  Q_CreditoCliente.Name = "Q_CreditoCliente";
  Linhas(Q_CreditoCliente.SQL(), SqlCreditoOnLine());
  Q_CreditoClienteRPL.Name = "Q_CreditoClienteRPL";
  Linhas(Q_CreditoClienteRPL.SQL(), SqlCreditoReplicado());
  Q_Credito_Cliente.Name = "Q_Credito_Cliente";
  Linhas(Q_Credito_Cliente.SQL(), SqlCreditoOnLine());
  // Colours, the logo and the buttons depend on the row, so they are set on each opening and not
  // by the callers.
  Q_Credito_Cliente.AfterOpen = [this](db::Dataset& d) { Q_Credito_ClienteAfterOpen(d); };
  DS_Credito_Cliente.SetDataSet(&Q_Credito_Cliente);
  Linhas(Q_Pedidos_Dia.SQL(), SqlPedidosDia());
  // Gives a row only for a customer whose FORMA_ANALISE_CREDITO is 2, the same value that makes
  // Q_Credito_ClienteAfterOpen show the logo panel.
  Linhas(Q_LogoAnaliseCredito.SQL(),
         {"SELECT /*PRG#270*/ T.ID_TIPO_ANALISE_CREDITO, T.SUPPLIER_LOGOTIPO",
          "  FROM ORVEX_FIN.TIPO_ANALISE_CREDITO T, ORVEX_FIN.CLIENTE C",
          " WHERE T.ID_TIPO_ANALISE_CREDITO = C.FORMA_ANALISE_CREDITO",
          "   AND C.CODIGO_CLIENTE = :CODIGO_CLIENTE",
          "   AND C.FORMA_ANALISE_CREDITO = 2"});
  // USER is the Oracle user of the session, so the permission follows the database login. A user
  // without a permission row for the company gets no row at all, which hides the request button.
  Linhas(Q_ValidaBotaoSolicitaCredito.SQL(),
         {"SELECT /*PRG#270*/ P.ATIVAR_CONTROLE_ANALI_CREDITO, AC.SOLICITAR_CREDITO",
          "  FROM ORVEX_VEN.PARAMETROS P, ORVEX_VEN.PERMISSAO_ANALISE_CREDITO AC",
          " WHERE P.CODIGO_EMPRESA = AC.CODIGO_EMPRESA",
          "   AND P.CODIGO_EMPRESA = :CODIGO_EMPRESA",
          "   AND AC.USUARIO = USER"});
  prcAtualizaHistCreditoCliente.SetStoredProcName("ORVEX_VEN.ATUALIZA_HIST_CREDITO_CLIENTE");
  db::ParamList& p = prcAtualizaHistCreditoCliente.Params();
  p.CreateParam(db::FieldType::Float, "P_CODIGO_CLIENTE", db::ParamDirection::Input);
  // Goes in as 0 and comes back as 1 when the procedure has refreshed the history.
  // AtualizaHistoricoCredito relies on that answer to stop trying.
  p.CreateParam(db::FieldType::Float, "P_ATUALIZOU", db::ParamDirection::InputOutput).SetValue(Variant(0));
  p.CreateParam(db::FieldType::Float, "P_EMPRESA_LOCAL", db::ParamDirection::Input);

  // The panel: the two columns of figures, then the customer's situation
  // and the due dates.
  lbCreditoCliente = Make<TLabel>(this, pnlSituacao, "lbCreditoCliente");
  lbCreditoCliente->SetCaption("Cliente");
  lbCreditoCliente->SetAutoSize(false);
  lbCreditoCliente->SetBounds(130, 0, 100, 12);
  lbCreditoRede = Make<TLabel>(this, pnlSituacao, "lbCreditoRede");
  lbCreditoRede->SetCaption("Rede");
  lbCreditoRede->SetAutoSize(false);
  lbCreditoRede->SetBounds(240, 0, 100, 12);
  int top = 12;
  for (const LinhaCredito& l : kLinhasCredito) {
    // The pointer arithmetic skips the "db" prefix: "dbSaldoC" gives "SaldoC" and so the label
    // "lbSaldoC". The row with the empty caption places lbLimitePedido, which must exist by now,
    // and leaves its caption alone.
    TLabel* rotulo = *l.rotulo ? Make<TLabel>(this, pnlSituacao, std::string("lb") + (l.cliente + 2)) : lbLimitePedido;
    if (*l.rotulo) rotulo->SetCaption(l.rotulo);
    rotulo->SetBounds(4, top, 110, 12);
    auto* c = Make<TDBText>(this, pnlSituacao, l.cliente);
    c->SetDataSource(&DS_Credito_Cliente);
    c->SetDataField(l.campoCliente);
    c->SetBounds(130, top, 100, 12);
    c->SetAlignment(TAlignment::taRightJustify);
    auto* r = Make<TDBText>(this, pnlSituacao, l.rede);
    r->SetDataSource(&DS_Credito_Cliente);
    r->SetDataField(l.campoRede);
    r->SetBounds(240, top, 100, 12);
    r->SetAlignment(TAlignment::taRightJustify);
    // Rows are 12 high with a gap of 1. The six rows start at 12, 25, 38, 51, 64 and 77, which
    // leaves the customer's situation at 90 and the due dates at 103.
    top += 13;
  }
  auto* lbSituacao = Make<TLabel>(this, pnlSituacao, "lbSituacaoCliente");
  lbSituacao->SetCaption("Situação Cliente");
  lbSituacao->SetBounds(4, top, 110, 12);
  dbSituacaoCliente = Make<TDBText>(this, pnlSituacao, "dbSituacaoCliente");
  dbSituacaoCliente->SetDataSource(&DS_Credito_Cliente);
  dbSituacaoCliente->SetDataField("DESCRICAO_SITUACAO");
  dbSituacaoCliente->SetBounds(130, top, 210, 12);
  top += 13;
  auto* lbVenc = Make<TLabel>(this, pnlSituacao, "lbVencimentos");
  lbVenc->SetCaption("Vencimentos");
  lbVenc->SetBounds(4, top, 110, 12);
  dbVencimentos = Make<TDBText>(this, pnlSituacao, "dbVencimentos");
  dbVencimentos->SetDataSource(&DS_Credito_Cliente);
  dbVencimentos->SetDataField("VENCIMENTOS");
  dbVencimentos->SetBounds(130, top, 210, 12);
  // The loop above creates the figures by name only; this ties them to the members that
  // Q_Credito_ClienteAfterOpen and ExibeCreditoRede use, so it has to run after the loop.
  auto liga = [this](TDBText*& membro, const char* nome) { membro = Find<TDBText>(nome); };
  liga(dbLimiteCreditoC, "dbLimiteCreditoC");
  liga(dbLimiteCreditoR, "dbLimiteCreditoR");
  liga(dbTolLimiteCreditoC, "dbTolLimiteCreditoC");
  liga(dbTolLimiteCreditoR, "dbTolLimiteCreditoR");
  liga(dbDebitoC, "dbDebitoC");
  liga(dbDebitoR, "dbDebitoR");
  liga(dbPedPendenteC, "dbPedPendenteC");
  liga(dbPedPendenteR, "dbPedPendenteR");
  liga(dbSaldoC, "dbSaldoC");
  liga(dbSaldoR, "dbSaldoR");
  liga(dbLimitePedidoC, "dbLimitePedidoC");
  liga(dbLimitePedidoR, "dbLimitePedidoR");

  // Beside the request button: the refresh of the replicated figures with
  // its note, or the logo of the outside credit analysis.
  pnlAtualizaLimiteCredito = Make<TPanel>(this, pnlVencimentos, "pnlAtualizaLimiteCredito");
  pnlAtualizaLimiteCredito->SetBounds(128, 2, 234, 31);
  btnAtualizaLimiteCredito = Make<TSpeedButton>(this, pnlAtualizaLimiteCredito, "btnAtualizaLimiteCredito");
  btnAtualizaLimiteCredito->SetBounds(0, 4, 22, 22);
  btnAtualizaLimiteCredito->SetGlyph(TGlyph::Refresh);
  btnAtualizaLimiteCredito->SetHint("Atualizar Situação do Cliente");
  btnAtualizaLimiteCredito->ShowHint = true;
  btnAtualizaLimiteCredito->OnClick = [this](TObject* s) { btnAtualizaLimiteCreditoClick(s); };
  dbObsAtualizacaoLimiteCredito = Make<TDBMemo>(this, pnlAtualizaLimiteCredito, "dbObsAtualizacaoLimiteCredito");
  dbObsAtualizacaoLimiteCredito->SetBounds(24, 0, 210, 31);
  dbObsAtualizacaoLimiteCredito->SetReadOnly(true);
  dbObsAtualizacaoLimiteCredito->SetAlignment(TAlignment::taCenter);
  dbObsAtualizacaoLimiteCredito->SetDataSource(&DS_Credito_Cliente);
  dbObsAtualizacaoLimiteCredito->SetDataField("OBSERVACAO_ATUALIZACAO");
  // Covers the whole parent panel, refresh button and note included, so it starts hidden and is
  // shown for customers of the outside analysis alone.
  pnlLogoAnaliseCredito = Make<TPanel>(this, pnlAtualizaLimiteCredito, "pnlLogoAnaliseCredito");
  pnlLogoAnaliseCredito->SetBounds(0, 0, 234, 31);
  pnlLogoAnaliseCredito->SetColor(clWhite);
  pnlLogoAnaliseCredito->SetVisible(false);
  imgFoto = Make<TImage>(this, pnlLogoAnaliseCredito, "imgFoto");
  imgFoto->SetBounds(1, 1, 232, 29);
  // Stretch with Proportional and Center fits a logo of whatever size into the box without
  // distorting it.
  imgFoto->SetStretch(true);
  imgFoto->SetProportional(true);
  imgFoto->SetCenter(true);

  CriaPrecosDescontos();
}

// -------------------------------------------------------------- credit row

bool TF_DigitacaoPedidoDetalhe::CreditoReplicado() const {
  // An unset parameter counts as on-line credit. UltrapassouLimiteCredito tests the parameter
  // itself, because there unset and 0 lead to different behaviour.
  return !vUtilizaLimiteCreditoRpl.IsNull() && Num(vUtilizaLimiteCreditoRpl) == 1;
}

void TF_DigitacaoPedidoDetalhe::AtualizaHistoricoCredito() {
  // Asks the database to refresh the customer's replicated credit history, in up to three
  // attempts, and returns at the first one that reports success. Q_Cliente must already be open on
  // the customer. Three failures end without an error, after about three seconds of waiting; the
  // caller then shows whatever history exists.
  db::StoredProc& proc = prcAtualizaHistCreditoCliente;
  proc.ParamByName("P_CODIGO_CLIENTE").SetValue(Valor(Q_Cliente, "CODIGO_CLIENTE"));
  proc.ParamByName("P_EMPRESA_LOCAL").SetValue(Valor(Cabecalho(), "CODIGO_EMPRESA"));
  db::Database& base = db::Database::ByName(proc.DatabaseName());
  for (int tentativa = 0; tentativa < 3; ++tentativa) {
    // The parameter is also an output, so a value left by the previous call must not be taken for
    // this attempt's answer.
    proc.ParamByName("P_ATUALIZOU").SetValue(Variant(0));
    // A transaction open before the call is the save's: the procedure's
    // rows stay in it, committed or rolled back with the save.
    bool propria = !base.InTransaction();
    // Only a transaction started here is committed here. Committing one that was already open
    // would make part of the save permanent before the save has finished.
    if (propria) base.StartTransaction();
    bool atualizou = false;
    try {
      proc.ExecProc();
      atualizou = Num(proc.ParamByName("P_ATUALIZOU").Value()) == 1;
    } catch (const std::exception&) {
      // A failed attempt; the figures of the history rows present are shown.
      Sleep(1000);
    }
    // Runs after a failed attempt too, so the next one can start a transaction of its own. It
    // stands outside the try: an error in the commit leaves this method, and
    // AtualizaCreditoCliente holds it until the row is open.
    if (propria && base.InTransaction()) base.Commit();
    if (atualizou) return;
  }
}

void TF_DigitacaoPedidoDetalhe::AtualizaCreditoCliente() {
  // Reloads the customer and the credit row from the order header. The customer comes first
  // because its CODIGO_CLIENTE is the key of both the history refresh and the credit row. Opening
  // the credit row then triggers Q_Credito_ClienteAfterOpen, which adjusts the rest of the panel.
  AjustaPainelSituacaoCliente();
  db::Query& cab = Cabecalho();
  Q_Credito_Cliente.Close();
  Q_Cliente.Close();
  Q_Cliente.ParamByName("CODIGO_ENTIDADE").SetValue(Valor(cab, "CODIGO_ENTIDADE_CLIENTE"));
  Q_Cliente.ParamByName("CODIGO_EMPRESA").SetValue(Valor(cab, "CODIGO_EMPRESA"));
  Q_Cliente.Open();
  // Leaves Q_Credito_Cliente closed. LimitePedidoCliente turns the failed read that follows into
  // "no limit", while UltrapassouLimiteCredito lets it stop the save.
  if (Q_Cliente.IsEmpty()) return;
  std::exception_ptr erro;
  if (!CreditoReplicado()) {
    Q_Credito_Cliente.SQL().SetText(Q_CreditoCliente.SQL().Text());
  } else {
    Q_Credito_Cliente.SQL().SetText(Q_CreditoClienteRPL.SQL().Text());
    // The refresh can take seconds, so it runs once and is then skipped until the flag is cleared,
    // as btnAtualizaLimiteCreditoClick does when the user confirms. A header without a customer
    // entity skips it and leaves the flag unset.
    if (!vExecutouAtualizacaoLimiteCredCliente && !Trim(Txt(cab, "CODIGO_ENTIDADE_CLIENTE")).empty()) {
      try {
        AtualizaHistoricoCredito();
      } catch (...) {
        erro = std::current_exception();  // raised after the row is opened
      }
      // Set after a failure as well; otherwise each later reload would go through the failing
      // refresh again.
      vExecutouAtualizacaoLimiteCredCliente = true;
    }
  }
  Q_Credito_Cliente.ParamByName("CODIGO_CLIENTE").SetValue(Valor(Q_Cliente, "CODIGO_CLIENTE"));
  // Only the replicated statement has this parameter, hence the lookup that may find nothing.
  if (db::Param* p = Q_Credito_Cliente.Params().FindParam("sequencial_pedido")) {
    p->SetDataType(db::FieldType::Float);
    p->SetValue(Valor(cab, "SEQUENCIAL_PEDIDO"));
  }
  // The type is given explicitly because an order may have no delivery date yet, and a null value
  // does not tell that it stands for a date.
  db::Param& entrega = Q_Credito_Cliente.ParamByName("data_entrega");
  entrega.SetDataType(db::FieldType::DateTime);
  entrega.SetValue(Valor(cab, "DATA_ENTREGA"));
  Q_Credito_Cliente.ParamByName("sequencial_condicao_pagamento")
      .SetValue(Valor(cab, "SEQUENCIAL_CONDICAO_PAGAMENTO"));
  Q_Credito_Cliente.ParamByName("codigo_empresa").SetValue(Valor(cab, "CODIGO_EMPRESA"));
  Q_Credito_Cliente.ParamByName("sequencial_categoria_pedido").SetValue(Valor(cab, "SEQUENCIAL_CATEGORIA_PEDIDO"));
  Q_Credito_Cliente.Open();
  // Raised last, so that the user sees the figures already on the panel together with the error.
  if (erro) std::rethrow_exception(erro);
}

void TF_DigitacaoPedidoDetalhe::Q_Credito_ClienteAfterOpen(db::Dataset& d) {
  // Adapts the panel to the row just opened. The changes persist on the controls, so each branch
  // also has to undo what an earlier customer's row left behind.
  for (const char* campo : kCamposFormatados)
    if (db::Field* f = d.FindField(campo)) f->DisplayFormat = kFormatoCredito;
  {
    TFont font = dbObsAtualizacaoLimiteCredito->Font();
    // Red marks figures that were not refreshed, including a customer without history, whose
    // SITUACAO_ATUALIZACAO comes as 0.
    font.Color = Num(d, "SITUACAO_ATUALIZACAO") != 0 ? clBlack : clRed;
    dbObsAtualizacaoLimiteCredito->SetFont(font);
  }
  // A balance of exactly 0 is already red. The colour follows VALOR_DISPONIVEL, the figure the
  // credit test uses, while the text shows VALOR_DISPONIVEL_EXIBICAO.
  TColor saldo = Num(d, "VALOR_DISPONIVEL") <= 0 ? clRed : clNavy;
  for (TDBText* t : {dbSaldoC, dbSaldoR}) {
    TFont font = t->Font();
    font.Color = saldo;
    t->SetFont(font);
  }
  // With the outside analysis neither the refresh nor the credit request applies. Returning early
  // keeps the permission check below from showing the request button again.
  if (Num(d, "FORMA_ANALISE_CREDITO") == 2) {
    pnlLogoAnaliseCredito->SetVisible(true);
    dbObsAtualizacaoLimiteCredito->SetVisible(false);
    btnAtualizaLimiteCredito->SetVisible(false);
    B_SolicitaCredito->SetVisible(false);
    Q_LogoAnaliseCredito.Close();
    Q_LogoAnaliseCredito.ParamByName("CODIGO_CLIENTE").SetValue(Valor(d, "CODIGO_CLIENTE"));
    Q_LogoAnaliseCredito.Open();
    // A missing row and a null logo are treated alike: the image is cleared, so the previous
    // customer's logo does not stay.
    db::Field* logo = Q_LogoAnaliseCredito.IsEmpty() ? nullptr : Q_LogoAnaliseCredito.FindField("SUPPLIER_LOGOTIPO");
    if (logo && !logo->IsNull())
      imgFoto->LoadFromBytes(logo->AsString());
    else
      imgFoto->Clear();
    return;
  }
  pnlLogoAnaliseCredito->SetVisible(false);
  Q_LogoAnaliseCredito.Close();
  imgFoto->Clear();
  // Brings back the two controls that a customer of the outside analysis may have hidden. With
  // on-line credit their visibility is left as it is.
  if (CreditoReplicado()) {
    dbObsAtualizacaoLimiteCredito->SetVisible(true);
    btnAtualizaLimiteCredito->SetVisible(true);
  }
  Q_ValidaBotaoSolicitaCredito.Close();
  Q_ValidaBotaoSolicitaCredito.ParamByName("CODIGO_EMPRESA").SetValue(RetornaEmpresa());
  Q_ValidaBotaoSolicitaCredito.Open();
  // The company's parameter decides whether the button is seen and the user's permission whether
  // it can be pressed. Without a permission row it is neither.
  bool linha = !Q_ValidaBotaoSolicitaCredito.IsEmpty();
  B_SolicitaCredito->SetVisible(linha && Num(Q_ValidaBotaoSolicitaCredito, "ATIVAR_CONTROLE_ANALI_CREDITO") == 1);
  B_SolicitaCredito->SetEnabled(linha && Num(Q_ValidaBotaoSolicitaCredito, "SOLICITAR_CREDITO") == 1);
}

void TF_DigitacaoPedidoDetalhe::ExibeCreditoRede() {
  // The network column applies to a customer that has a head office, unless its registration says
  // to ignore the head office's limit. Q_Cliente must hold the order's customer when this runs.
  bool rede = !Txt(Q_Cliente, "CGC_MATRIZ").empty() && Num(Q_Cliente, "IGNORAR_LIMITE_CREDITO_MATRIZ") != 1;
  for (TDBText* t : {dbLimiteCreditoR, dbTolLimiteCreditoR, dbDebitoR, dbPedPendenteR, dbSaldoR, dbLimitePedidoR})
    t->SetVisible(rede);
  for (TDBText* t : {dbLimiteCreditoC, dbTolLimiteCreditoC, dbSaldoC, dbLimitePedidoC, dbPedPendenteC})
    t->SetVisible(!rede);
  if (rede) {
    // An order that came from another one cannot start a distribution of its own, so the box is
    // open only while SEQUENCIAL_PEDIDO_ORIGEM is null.
    ckbDistribuicaoRede->SetEnabled(Valor(Cabecalho(), "SEQUENCIAL_PEDIDO_ORIGEM").IsNull());
  } else {
    // Unchecking runs its click handler, which takes the distribution away.
    if (ckbDistribuicaoRede->Checked()) ckbDistribuicaoRede->SetChecked(false);
    // Must come after the unchecking: ckbDistribuicaoRedeClick returns at once when the box is
    // disabled, and the header's mode and the distribution page would then stay on.
    ckbDistribuicaoRede->SetEnabled(false);
  }
}

void TF_DigitacaoPedidoDetalhe::btnAtualizaLimiteCreditoClick(TObject*) {
  // Both questions come before any work. The first stops everything on "no"; the second, asked
  // when a refresh has already run, only decides whether the procedure runs again.
  if (MessageBox("Deseja sincronizar os dados do cliente (Informações de Crédito) de acordo com a Matriz?",
                 ".:: Atenção ::.", MB_ICONWARNING | MB_YESNO) != IDYES)
    return;
  db::Query& cab = Cabecalho();
  if (Trim(Txt(cab, "CODIGO_CLIENTE")).empty()) {
    MessageBox("É necessário informar o cliente para poder atualizar a Situação !!", ".:: Advertência ::.",
               MB_ICONWARNING);
    // Puts the focus on the customer field, or on its panel when the field refuses it. Failing to
    // move the focus must not hide the message or raise a second error.
    try {
      DBEdit4->SetFocus();
    } catch (const std::exception&) {
      try {
        Panel_AgenteCliente->SetFocus();
      } catch (const std::exception&) {
        // Neither can take the focus now (hidden or disabled): nothing more.
      }
    }
    return;
  }
  if (vExecutouAtualizacaoLimiteCredCliente &&
      MessageBox("O cliente deste pedido já atualizou os dados recentemente. Deseja realmente atualizar os dados "
                 "novamente?",
                 ".:: Atenção ::.", MB_ICONWARNING | MB_YESNO) == IDYES)
    vExecutouAtualizacaoLimiteCredCliente = false;
  // Runs after a "no" to the second question too. The flag is still set in that case, so the rows
  // are read again without calling the procedure.
  AtualizaCreditoCliente();
}

// ------------------------------------------------------------- limit tests

bool TF_DigitacaoPedidoDetalhe::UltrapassouLimiteCredito(bool atualizaItem, double valorPendente) {
  // Tells whether valorPendente exceeds the customer's available credit. It blocks only when the
  // order's category and the customer's registration both ask for blocking; orders with charge
  // kind 'CT' are exempt before anything is read.
  db::Query& cab = Cabecalho();
  if (Txt(cab, "TIPO_ESPECIE_COBRANCA") == "CT") return false;
  // A closed row is loaded. An open one is read again when the parameter is explicitly 0, because
  // on-line figures change while the order is being typed; with replicated credit or an unset
  // parameter the open row is reused.
  if (!Q_Credito_Cliente.Active())
    AtualizaCreditoCliente();
  else if (!vUtilizaLimiteCreditoRpl.IsNull() && Num(vUtilizaLimiteCreditoRpl) == 0)
    AtualizaCreditoCliente();
  // A customer without a registration row leaves the row closed: the read
  // fails and abandons the caller's save.
  double disponivel = Q_Credito_Cliente.FieldByName("VALOR_DISPONIVEL").AsFloat();
  // Records on the item the credit available at the time of the test. The item is put into edit
  // state if needed and left there, so posting it is up to the caller.
  if (atualizaItem) {
    if (Q_Item_Pedido.State() != db::dsInsert && Q_Item_Pedido.State() != db::dsEdit) Q_Item_Pedido.Edit();
    Q_Item_Pedido.FieldByName("LIMITE_CREDITO_CLIENTE").SetAsFloat(disponivel);
  }
  Q_Categoria.Close();
  Q_Categoria.ParamByName("SEQUENCIAL_CATEGORIA_PEDIDO").SetValue(Valor(cab, "SEQUENCIAL_CATEGORIA_PEDIDO"));
  Q_Categoria.Open();
  // The comparison is strict: with 500.00 available, a pending value of 500.00 passes and 500.01
  // is over the limit.
  return Num(Q_Categoria, "BLOQUEIO_POR_LIMITE") == 1 &&
         Num(Q_Credito_Cliente.FieldByName("BLOQUEIO_LIMITE_CLIENTE").Value()) == 1 && valorPendente > disponivel;
}

double TF_DigitacaoPedidoDetalhe::LimitePedidoCliente() {
  // Chooses the order limit in force, 0 meaning none. The customer's own positive limit wins; a
  // negative one switches the limit off even if the network has one; 0 hands over to the network.
  // Own and network limits of 1,500 and 4,000 give 1,500, 0 and 4,000 give 4,000, and -1 and 4,000
  // give 0.
  try {
    if (!Q_Credito_Cliente.Active()) AtualizaCreditoCliente();
    double proprio = Q_Credito_Cliente.FieldByName("VALOR_LIMITE_PEDIDO").AsFloat();
    if (proprio > 0) return proprio;
    if (proprio < 0) return 0;
    double rede = Q_Credito_Cliente.FieldByName("VALOR_LIMITE_PEDIDO_REDE").AsFloat();
    return rede > 0 ? rede : 0;
  } catch (const EAbort&) {
    // An EAbort is a deliberate cancellation and has to reach the caller; the general handler
    // below would turn it into "no limit".
    throw;
  } catch (const std::exception&) {
    return 0;  // limits that cannot be read are no limit
  }
}

bool TF_DigitacaoPedidoDetalhe::UltrapassouLimitePedido(double valorPendente) {
  // Compares the limit with the order's total plus the value not yet in it. With a limit of 1,000
  // and a total of 800, a pending 200 just fits and 200.01 goes over.
  db::Query& cab = Cabecalho();
  if (Txt(cab, "TIPO_ESPECIE_COBRANCA") == "CT") return false;
  double limite = LimitePedidoCliente();
  return limite > 0 && limite < Num(cab, "VALOR_TOTAL") + valorPendente;
}

bool TF_DigitacaoPedidoDetalhe::UltrapassouLimiteDia(double valorPendente) {
  // The limit is fetched first because that call may load Q_Credito_Cliente, which the network
  // test below then reads.
  db::Query& cab = Cabecalho();
  double limite = LimitePedidoCliente();
  // The day's orders of the whole network count only when the network's
  // limit is the one in force.
  bool rede = false;
  if (limite > 0 && Q_Credito_Cliente.Active())
    rede = Num(Q_Credito_Cliente, "VALOR_LIMITE_PEDIDO") == 0 && Num(Q_Credito_Cliente, "VALOR_LIMITE_PEDIDO_REDE") > 0;
  Q_Pedidos_Dia.Close();
  Q_Pedidos_Dia.ParamByName("P_CODIGO_CLIENTE").SetValue(Valor(Q_Cliente, "CODIGO_CLIENTE"));
  Q_Pedidos_Dia.ParamByName("P_SEQUENCIAL_PEDIDO").SetValue(Valor(cab, "SEQUENCIAL_PEDIDO"));
  db::Param& emissao = Q_Pedidos_Dia.ParamByName("P_DATA_EMISSAO");
  emissao.SetDataType(db::FieldType::DateTime);
  Variant data = Valor(cab, "DATA_EMISSAO");
  // Drops the time of day: a date-time of 45000.75 becomes 45000, the midnight that starts the
  // same day.
  emissao.SetValue(data.IsNull() ? data : Variant::FromDate(std::floor(data.AsDateTime())));
  // Any value above 0 widens the sum to the network, and 0 keeps it to the customer, as
  // SqlPedidosDia expects.
  Q_Pedidos_Dia.ParamByName("LIMITE_REDE")
      .SetValue(rede ? Valor(Q_Credito_Cliente, "VALOR_LIMITE_PEDIDO_REDE") : Variant(0));
  Q_Pedidos_Dia.Open();
  // Without a limit the comparison is skipped, though the day's query has been opened by then and
  // stays open.
  if (limite <= 0) return false;
  // A day whose other orders already reach the limit takes no more.
  double dia = Num(Q_Pedidos_Dia, "VALOR_TOTAL");
  // What the day still allows against this order. With a limit of 5,000 and 3,000 in other orders
  // 2,000 remain, so 1,800 plus a pending 200 passes and anything more exceeds it.
  return limite - dia < Num(cab, "VALOR_TOTAL") + valorPendente;
}

// --------------------------------------------------------- decimal routines

// Half to even on the scaled value, as the ERP's own rounding does.
double TF_DigitacaoPedidoDetalhe::ArredondaCasas(unsigned char casas, double valor) {
  // Only 4 selects four decimal places; every other value of casas rounds to two. An exact half
  // goes to the even neighbour under the default rounding mode: 0.125 becomes 0.12 and 0.375
  // becomes 0.38.
  const double escala = casas == 4 ? 10000.0 : 100.0;
  return std::nearbyint(valor * escala) / escala;
}

double TF_DigitacaoPedidoDetalhe::TruncaCasas(unsigned char casas, double valor) {
  // Cuts toward zero, so with two places 1.239 gives 1.23 and -1.239 gives -1.23. Unlike
  // ArredondaCasas it honours whatever number of places it is given.
  const double escala = std::pow(10.0, casas);
  return std::trunc(valor * escala) * (1.0 / escala);
}

}  // namespace orvex
