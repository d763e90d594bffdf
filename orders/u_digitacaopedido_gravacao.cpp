// The order header's own rules on the list's MainTable: the defaults of a
// new header, the validation of every post (inside the detail form's save
// transaction, so what it writes goes or stays with the save), the
// customer's registration state at the tax authority and the reserved
// invoice number.
#include <cmath>

#include "approvals/sefaz/u_sefaz.h"
#include "core/u_orvex_db.h"
#include "orders/u_digitacaopedido.h"
#include "orders/u_digitacaopedidodetalhe.h"
#include "orders/campos_dataset.h"
#include "platform/base/datetime.h"
#include "platform/base/exception.h"
#include "platform/base/format.h"
#include "platform/base/text.h"
#include "platform/ui/dialogs.h"

namespace orvex {

using namespace ui;

// Has external linkage, so other units can share it. MainTableAfterInsert puts it back to 0 for
// each new header.
double vIndiceDolar = 0;

namespace {

using campos::Valor;
using campos::Nulo;
using campos::Num;
using campos::Txt;

// Sets a header column the list selects; a column it does not select is
// left alone (the write statements store only what they name).
void Poe(db::Dataset& d, const char* campo, const Variant& v) {
  if (db::Field* f = d.FindField(campo)) f->SetValue(v);
}
// Whether a column differs from its value before the edit (a header being
// inserted has none: any value differs from null).
bool Mudou(db::Dataset& d, const char* campo) {
  // A column the list does not select counts as unchanged, so a check that depends on it is
  // skipped without a sign. Null to 5 and 5 to null are changes, null to null is not, and two
  // values are compared as text.
  db::Field* f = d.FindField(campo);
  if (!f) return false;
  Variant antes = f->OldValue(), agora = f->Value();
  if (Nulo(antes) != Nulo(agora)) return true;
  if (Nulo(antes)) return false;
  return antes.AsString() != agora.AsString();
}
// Rounds to a whole number first: 12345.0 gives "12345", where std::to_string on the double itself
// would give "12345.000000".
std::string Inteiro(double v) { return std::to_string(static_cast<long long>(std::llround(v))); }
// A null date becomes an empty text instead of being converted, so messages can be built without a
// test of their own.
std::string TextoData(const Variant& v) { return Nulo(v) ? std::string() : FormatDateTime("dd/mm/yyyy", v.AsDateTime()); }

// Abort does not return, so code after a call to this may rely on the refused condition being
// false. Raised inside BeforePost, it is what keeps the row from being posted.
[[noreturn]] void Recusa(const std::string& texto, MsgDlgType tipo) {
  MessageDlg(texto, tipo, mbOK);
  Abort();
}
[[noreturn]] void RecusaAviso(const std::string& texto, const std::string& titulo) {
  MessageBox(texto, titulo, MB_ICONWARNING | MB_OK);
  Abort();
}
// CanFocus is asked first because setting the focus on a hidden or disabled control raises an
// error, which would take the place of the refusal that follows.
void Foca(TWinControl* c) {
  if (c && c->CanFocus()) c->SetFocus();
}

// A statement made for the call.
struct Sql {
  // The query lives inside this object, and Abre returns a reference to it. A caller that reads
  // rows must therefore keep a named Sql for as long as it uses the reference. The one-line form,
  // Sql{...}.P(...).Existe(), works because the temporary lives to the end of the expression.
  db::Query q{"Data_Base"};
  explicit Sql(std::initializer_list<std::string> linhas) {
    for (const auto& l : linhas) q.SQL().Add(l);
  }
  // Returns the object so that calls can be chained. A name that occurs twice in a statement is
  // set with one call, like :TABELA in check 18.
  Sql& P(const char* nome, const Variant& v) {
    q.ParamByName(nome).SetValue(v);
    return *this;
  }
  db::Query& Abre() {
    q.Open();
    return q;
  }
  // Only tells whether a row came back; this is why the statements used with it select a constant
  // 1.
  bool Existe() { return !Abre().IsEmpty(); }
  void Executa() { q.ExecSQL(); }
};

// The latest block row of a customer: of the greatest date, the greatest key.
bool UltimoBloqueio(const Variant& cliente, std::string& tipo, double& motivo) {
  // Only the newest row counts: a customer blocked once and released later has a newer row of
  // another type and is not blocked. Rows without a date come last. tipo and motivo are written
  // only when the result is true, so callers must test the result before they read them.
  Sql s{"SELECT /*PRG# 0263*/ H.TIPO, H.TIPO_MOTIVO",
        "  FROM ORVEX_FIN.HISTORICO_BLOQUEIO_CLIENTE H",
        " WHERE H.CODIGO_CLIENTE = :CODIGO_CLIENTE",
        " ORDER BY H.DATA DESC NULLS LAST, H.ID_HISTORICO_BLOQUEIO DESC"};
  db::Query& q = s.P("CODIGO_CLIENTE", cliente).Abre();
  if (q.IsEmpty()) return false;
  tipo = Txt(q, "TIPO");
  motivo = Num(q, "TIPO_MOTIVO");
  return true;
}

// The postal checks of the customer's entity (entidade) or of the customer
// row itself: CEP given, a city for it, the city's IBGE code.
void ValidaCep(const Variant& cliente, bool entidade) {
  // The outer joins to CEP and city keep the customer's row when either is missing. The missing
  // part then shows up as null and gets its own message below; with inner joins the row would
  // vanish and the order would pass unchecked.
  Sql s{"SELECT /*PRG# 0263*/ " + std::string(entidade ? "E.CEP" : "C.CEP") +
            " CEP, CI.ID_CIDADE, CI.DESCRICAO, CI.CODIGO_MUNICIPIO_IBGE",
        "  FROM ORVEX_VEN.ENTIDADE E, ORVEX_FIN.CLIENTE C, ORVEX_FIN.CEP CE, ORVEX_FIN.CIDADE CI",
        " WHERE E.ID_ENTIDADE = C.ID_ENTIDADE",
        "   AND C.CODIGO_CLIENTE = :CODIGO_CLIENTE",
        "   AND CE.CEP(+) = " + std::string(entidade ? "E.CEP" : "C.CEP"),
        "   AND CI.ID_CIDADE(+) = CE.CODIGO_CIDADE"};
  db::Query& q = s.P("CODIGO_CLIENTE", cliente).Abre();
  // The join to the entity is an inner one, so a customer without an entity gives no row and
  // passes.
  if (q.IsEmpty()) return;
  // The tests follow the chain of the data: without a CEP there is no city, and without a city no
  // IBGE code. The user therefore sees the first gap, which is the one to fill first.
  if (Nulo(q, "CEP"))
    Recusa(entidade ? "Verifique o cadastro de entidade!\rCEP da entidade do cliente não informado!"
                    : "Verifique o detalhe do cliente no cadastro de entidade!\rCEP do cliente não informado!",
           MsgDlgType::Warning);
  if (Nulo(q, "ID_CIDADE"))
    Recusa(std::string("Verifique o cadastro de CEP!\r") +
               (entidade ? "Cidade não informada para o CEP da entidade do cliente!"
                         : "Cidade não informada para o CEP do cliente!") +
               "\rCEP: " + Txt(q, "CEP"),
           MsgDlgType::Warning);
  if (Nulo(q, "CODIGO_MUNICIPIO_IBGE"))
    Recusa("Verifique o cadastro de cidade!\rCódigo do município no IBGE não informado!\rCidade: " +
               Txt(q, "ID_CIDADE") + " - " + Txt(q, "DESCRICAO"),
           MsgDlgType::Warning);
}

}  // namespace

// Gives the two queries their texts and attaches the insert and post rules to MainTable. It is
// meant to run once: the lines are added without clearing, so a second call would append each
// statement to itself.
void TF_DigitacaoPedido::PreparaGravacaoPedido() {
  Q_EspecieCobranca.Name = "Q_EspecieCobranca";
  // With :id_especie_cobranca at 0 the statement returns every species of the region, otherwise
  // just the one asked for. Check 23 uses both forms, one after the other.
  for (const char* l : {"SELECT /*PRG# 0263*/ ID_ESPECIE_COBRANCA", "  FROM ORVEX_FIN.REGIAO_ESPECIE_COBRANCA",
                        " WHERE SEQUENCIAL_REGIAO_VENDA = :sequencial_regiao_venda",
                        "   AND (:id_especie_cobranca = 0 OR ID_ESPECIE_COBRANCA = :id_especie_cobranca)"})
    Q_EspecieCobranca.SQL().Add(l);
  Q_AcordoComercial.Name = "Q_AcordoComercial";
  // Builds one half of the UNION ALL. With rede false it takes agreements of the customer itself
  // or of no customer in particular; with rede true it takes those of the chain's head office.
  // Both halves must select the same columns in the same order, which is why they share this code.
  auto parte = [this](bool rede) {
    auto& s = Q_AcordoComercial.SQL();
    s.Add(std::string("SELECT ") + (rede ? "1" : "/*DB# 1325*/ 0") + " REDE, CD.CODIGO_EMPRESA, CD.CODIGO_CLIENTE,");
    s.Add("       CD.CODIGO_REPRESENTANTE, CD.SEQUENCIAL_ESPECIE_COBRANCA, CD.SEQUENCIAL_CONDICAO_PAGAMENTO,");
    // The financial discount wins whenever it is above zero, and its surcharge column goes with
    // it. Financial 2 and instruction 5 give 2; financial 0 or null and instruction 5 give 5. Both
    // CASE expressions test the same column, so value and surcharge come from the same kind of
    // discount.
    s.Add("       CASE WHEN NVL(CD.DESCONTO_FINANCEIRO, 0) > 0 THEN NVL(CD.DESCONTO_FINANCEIRO, 0)");
    s.Add("            ELSE NVL(CD.DESCONTO_INSTRUCAO, 0) END CONDICAO_DESCONTO_VALOR,");
    s.Add("       CASE WHEN NVL(CD.DESCONTO_FINANCEIRO, 0) > 0 THEN NVL(CD.DESCONTO_FINANCEIRO_ACRESCIDO, 0)");
    s.Add("            ELSE NVL(CD.DESCONTO_INSTRUCAO_ACRESCIDO, 0) END CONDICAO_DESCONTO_ACRESCER");
    if (rede) {
      s.Add("  FROM ORVEX_VEN.CONDICAO_DESCONTO CD, ORVEX_FIN.CLIENTE CM");
      s.Add(" WHERE CD.INCLUIR_REDE = 1");
      s.Add("   AND CM.CODIGO_CLIENTE = CD.CODIGO_CLIENTE");
      // Links the order's customer to its chain: the customer's CGC_MATRIZ must equal the CGC of
      // the customer who holds the agreement, and that agreement must be marked INCLUIR_REDE.
      s.Add("   AND EXISTS (SELECT 1 FROM ORVEX_FIN.CLIENTE CF");
      s.Add("                WHERE CF.CODIGO_CLIENTE = :codigo_cliente AND CF.CGC_MATRIZ = CM.CGC)");
    } else {
      s.Add("  FROM ORVEX_VEN.CONDICAO_DESCONTO CD");
      s.Add(" WHERE (CD.CODIGO_CLIENTE IS NULL OR CD.CODIGO_CLIENTE = :codigo_cliente)");
    }
    // In this condition and the ones after it for agent, species and payment condition, a null
    // column means that the agreement holds for any value.
    s.Add("   AND (CD.CODIGO_EMPRESA IS NULL OR CD.CODIGO_EMPRESA = :codigo_empresa)");
    s.Add("   AND (CD.CODIGO_REPRESENTANTE IS NULL OR CD.CODIGO_REPRESENTANTE = :codigo_representante)");
    s.Add("   AND (CD.SEQUENCIAL_ESPECIE_COBRANCA IS NULL OR CD.SEQUENCIAL_ESPECIE_COBRANCA = :seq_especie_cobranca)");
    s.Add("   AND (CD.SEQUENCIAL_CONDICAO_PAGAMENTO IS NULL");
    s.Add("        OR CD.SEQUENCIAL_CONDICAO_PAGAMENTO = :seq_condicao_pagamento)");
    // The section works differently from the columns above: an agreement without a section does
    // not count as general. With section 4 on the order, only agreements of section 4 match; with
    // 0 the section is not looked at.
    s.Add("   AND (:id_secao_comercial = 0 OR NVL(CD.ID_SECAO_COMERCIAL, 0) = :id_secao_comercial)");
  };
  parte(false);
  Q_AcordoComercial.SQL().Add("UNION ALL");
  parte(true);
  // Only the last key descends; its nulls come first, as the database
  // orders them.
  Q_AcordoComercial.SQL().Add(" ORDER BY REDE, CODIGO_EMPRESA, CODIGO_CLIENTE, CODIGO_REPRESENTANTE,");
  Q_AcordoComercial.SQL().Add("          SEQUENCIAL_ESPECIE_COBRANCA, SEQUENCIAL_CONDICAO_PAGAMENTO DESC");
  MainTable.AfterInsert = [this](db::Dataset& d) { MainTableAfterInsert(d); };
  MainTable.BeforePost = [this](db::Dataset& d) {
    TF_DigitacaoPedidoDetalhe* det = F_DigitacaoPedidoDetalhe;
    // Asked before the validation, because the validation writes columns of the header itself. If
    // it then refuses, a new order the user had not touched would look edited, so the catch block
    // has the form take its state again before the error goes on.
    const bool intocado = det && det->NovoPedidoIntocado();
    try {
      MainTableBeforePost(d);
    } catch (...) {
      if (intocado) det->LembraNovoPedido();
      throw;
    }
  };
}

// ------------------------------------------------------ new order defaults

void TF_DigitacaoPedido::MainTableAfterInsert(db::Dataset&) {
  db::Query& cab = MainTable;
  // Leftovers of the previous order are cleared first, so neither its dollar index nor its log
  // text carries over.
  vIndiceDolar = 0;
  Log.clear();
  Variant empresa = ComboEmpresa->KeyValue();
  // A company may name its own sequence for order keys; with none given, the common sequence is
  // used. The key then comes from whichever of the two was chosen.
  std::string sequencia =
      Trim(RetornaCampo("ORVEX_VEN.PARAMETROS", "SQ_PEDIDO", "CODIGO_EMPRESA", "", empresa).AsString());
  if (sequencia.empty()) sequencia = "ORVEX_VEN.SQ_PEDIDO";
  vExibirQtdeNegociadaMixProduto = false;
  vQtdeNegociadaPorItem = false;
  // The key is drawn now and not at the post, because the order number and the occurrence row
  // below are made from it.
  double chave = RetornaSequencial(sequencia);
  Poe(cab, "SEQUENCIAL_PEDIDO", Variant(chave));
  Poe(cab, "CODIGO_EMPRESA", empresa);
  Poe(cab, "USUARIO_DIGITACAO", Variant(RetornaUsuario()));
  // The region chosen in the list becomes the default. A region of 0 is not refused here: check 8
  // of the validation replaces it with the customer's region.
  Poe(cab, "SEQUENCIAL_REGIAO_VENDA", Variant(static_cast<double>(StrToInt(RegVenda()))));
  std::string equipe = Trim(EqpVenda());
  // The list's team becomes the default only when the list is filtered by team and a real team is
  // chosen; an empty text or "0" leaves the team columns unset.
  if (vFiltro_digitacao_pedido == "E" && !equipe.empty() && equipe != "0") {
    Poe(cab, "CODIGO_EQUIPE_VENDA", Variant(equipe));
    Poe(cab, "ID_EQUIPE_VENDA",
        RetornaCampo("ORVEX_VEN.EQUIPE_VENDA", "ID_EQUIPE_VENDA", "CODIGO_EQUIPE_VENDA", "", Variant(equipe)));
    // The caption of the list's team label, a zero-height label whose "-"
    // nothing changes.
    Poe(cab, "DESCRICAO_EQUIPE_VENDA", Variant("-"));
  }
  // One reading of the server's clock serves all the dates below, so they agree with each other
  // and do not depend on the workstation's clock.
  TDateTime agora = RetornaDataHoraServidor();
  TDateTime hoje = DateOf(agora);
  TDateTime inicio = DateOf(Data->Date());
  Poe(cab, "MERCADO", Variant("I"));
  Poe(cab, "SITUACAO", Variant("A"));
  Poe(cab, "DATA_CHEGADA", Variant::FromDate(hoje));
  Poe(cab, "CRIACAO", Variant::FromDate(agora));
  // The issue date is the later of today and the start date of the list. With the server on day 10
  // and the list starting on day 15 it is 15; with a start on day 5 it is 10.
  Poe(cab, "DATA_EMISSAO", Variant::FromDate(hoje < inicio ? inicio : hoje));
  Poe(cab, "PERCENTUAL_FATURAMENTO", Variant("0"));
  Poe(cab, "PERCENTUAL_RECEBIMENTO", Variant("0"));
  // The visible order number starts as the text of the key, so key 12345 gives the number "12345".
  Poe(cab, "NUMERO_PEDIDO", Variant(Inteiro(chave)));
  Poe(cab, "ORDEM_CARREGAMENTO", Variant(0));
  Poe(cab, "REGIAO_VENDA", Variant(lbRegiaoVenda->Caption()));
  Poe(cab, "TIPO_FRETE", Variant("C"));
  for (const char* c : {"DESCONTO_PROMOCIONAL", "DESCONTO_ESPECIAL", "DESCONTO_DUPLICATA", "PEDIDO_PLATAFORMA",
                        "VALOR_FRETE", "DISTRIBUICAO_REDE", "FECHADO", "COBRAR_FRETE_VENDA", "REENTREGA"})
    Poe(cab, c, Variant(0));
  Poe(cab, "SITUACAO_PED", Variant("Incompleto"));
  // The company's modality is just the starting value; TIPO_FRETE is worked out again from this
  // column at each validated post.
  Poe(cab, "CODIGO_MODALIDADE_FRETE", Valor(Q_Empresa, "CODIGO_MODALIDADE_FRETE"));
  Poe(cab, "DESCRICAO_CARTAO_SITUACAO", Variant("Aguardando geração do link."));
  if (v_controla_numeracao_pedido == 1) {
    // This row is written as soon as the new header is started, not when the header is posted.
    Sql s{"INSERT /*PRG# 0263*/ INTO ORVEX_VEN.OCORRENCIA_PEDIDO",
          "  (ID_OCORRENCIA_PEDIDO, SEQUENCIAL_PEDIDO, CODIGO_EMPRESA, DATA_ULT_ALTERACAO, STATUS_PEDIDO,",
          "   USUARIO_ULT_ALT_PEDIDO, STATUS_FATURAMENTO, DATA_PEDIDO)",
          "VALUES (ORVEX_VEN.SQ_OCORRENCIA_PEDIDO.NEXTVAL, :SEQUENCIAL_PEDIDO, :CODIGO_EMPRESA, SYSDATE, 0,",
          "        USER, 0, SYSDATE)"};
    s.P("SEQUENCIAL_PEDIDO", Variant(chave)).P("CODIGO_EMPRESA", empresa).Executa();
  }
  verificaPedidoPedentes();
  verificaPedidoEntregaFutura();
}

// ------------------------------------------------------ header validation

void TF_DigitacaoPedido::MainTableBeforePost(db::Dataset&) {
  // 1. Ticks of the grid and a switched-off validation post as they are.
  if (vSelecao || !validarGravacaoPedido) return;
  db::Query& cab = MainTable;
  TF_DigitacaoPedidoDetalhe* det = F_DigitacaoPedidoDetalhe;
  const bool insercao = cab.State() == db::dsInsert;
  const bool edicao = cab.State() == db::dsEdit;
  const Variant cliente = Valor(cab, "CODIGO_CLIENTE");
  const Variant categoria = Valor(cab, "SEQUENCIAL_CATEGORIA_PEDIDO");
  const Variant empresaLista = ComboEmpresa->KeyValue();
  // Opened on demand, because the post can come before anything else has needed the permissions or
  // parameters that the checks below read.
  if (!Q_VerificaPermissao.Active()) BuscaPermissaoUsuario();
  if (!Q_Parametros.Active()) {
    Q_Parametros.ParamByName("CODIGO_EMPRESA").SetValue(Valor(Q_Empresa, "CODIGO_EMPRESA"));
    Q_Parametros.Open();
  }

  // 2. Active category.
  if (insercao || Mudou(cab, "SEQUENCIAL_CATEGORIA_PEDIDO")) {
    // An unchanged category is not tested again, so an old order whose category was switched off
    // later can still be saved.
    if (!CategoriaPedidoAtiva(Num(categoria))) {
      if (det) Foca(det->DBEdit3);
      Abort();
    }
  }
  // 3. Freight type of the modality.
  {
    // Modalities 1, 2 and 4 give "F", and the rest, 0 and 3 among them, give "C". The column is
    // written at each validated post, so a value set by hand does not last.
    double modalidade = Num(cab, "CODIGO_MODALIDADE_FRETE");
    bool fob = modalidade == 1 || modalidade == 2 || modalidade == 4;
    Poe(cab, "TIPO_FRETE", Variant(fob ? "F" : "C"));
  }
  // 4. ICMS groups of the items for a new category.
  if (edicao && !Nulo(categoria) && Mudou(cab, "SEQUENCIAL_CATEGORIA_PEDIDO")) {
    // Finds the order's items whose ICMS group has no rule for the new category and the
    // destination. This applies to edits only. The loop collects all of them, so the user gets the
    // whole list in one message and not one item per attempt; the group shown is that of the last
    // item.
    Sql s{"SELECT /*PRG# 0263*/ PR.CODIGO_PRODUTO, PR.DESCRICAO, G.CODIGO_GRUPO_ICMS",
          "  FROM ORVEX_VEN.ITEM_PEDIDO I, ORVEX_VEN.PRODUTO PR, ORVEX_VEN.GRUPO_ICMS G",
          " WHERE I.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO",
          "   AND PR.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO",
          "   AND G.CODIGO_GRUPO_ICMS = PR.CODIGO_GRUPO_ICMS",
          "   AND NOT EXISTS (SELECT 1 FROM ORVEX_VEN.ITEM_GRUPO_ICMS IG",
          "                    WHERE IG.CODIGO_GRUPO_ICMS = G.CODIGO_GRUPO_ICMS",
          "                      AND IG.DESTINO = :DESTINO",
          "                      AND IG.SEQUENCIAL_CATEGORIA_PEDIDO = :SEQUENCIAL_CATEGORIA_PEDIDO)",
          " ORDER BY I.SEQUENCIAL_ITEM_PEDIDO"};
    db::Query& q = s.P("SEQUENCIAL_PEDIDO", Valor(cab, "SEQUENCIAL_PEDIDO"))
                       .P("DESTINO", Valor(cab, "CODIGO_REGIAO_UF"))
                       .P("SEQUENCIAL_CATEGORIA_PEDIDO", categoria)
                       .Abre();
    std::string itens, grupo;
    for (; !q.Eof(); q.Next()) {
      // Each product goes on its own line, with its description cut to 20 characters to keep the
      // message box narrow.
      itens += "\r" + Txt(q, "CODIGO_PRODUTO") + " " + Copy(Txt(q, "DESCRICAO"), 1, 20);
      grupo = Txt(q, "CODIGO_GRUPO_ICMS");
    }
    if (!itens.empty())
      RecusaAviso("Operação cancelada! Os seguintes itens não possuem grupo de icms informado para a categoria " +
                      categoria.AsString() + " e destino " + Txt(cab, "CODIGO_REGIAO_UF") + "\rGrupo ICMS: " +
                      grupo + "\rProdutos: " + itens,
                  Caption());
  }
  // 5., 6. Postal data of the customer's entity, then of the customer.
  if (!Nulo(cliente)) {
    // The entity's CEP is checked before the customer's own, and the first gap found stops the
    // post.
    ValidaCep(cliente, true);
    ValidaCep(cliente, false);
  }
  // 7. Registration state when the company does not consult.
  {
    Variant consulta =
        RetornaCampo("ORVEX_VEN.PARAMETROS", "CONSULTAR_SEFAZ_PEDIDO", "CODIGO_EMPRESA", "", Valor(cab, "CODIGO_EMPRESA"));
    // Fills the state only where it is still empty, so an earlier answer is kept. Check 37 may
    // still overwrite it later in the same post.
    if (Num(consulta) == 0 && Nulo(cab, "SITUACAO_SINTEGRA")) Poe(cab, "SITUACAO_SINTEGRA", Variant("H"));
  }
  // 8. Sales region, else the customer's.
  if (Num(cab, "SEQUENCIAL_REGIAO_VENDA") == 0) {
    // A region of 0 or null is replaced by the one in the customer's record. If the customer has
    // none either, the post is refused, since the region rules and the sales sector below depend
    // on it.
    Variant regiao = RetornaCampo("ORVEX_FIN.CLIENTE", "SEQUENCIAL_REGIAO_VENDA", "CODIGO_CLIENTE", "", cliente);
    Poe(cab, "SEQUENCIAL_REGIAO_VENDA", regiao);
    if (Nulo(regiao))
      Recusa(" Este cliente não tem uma região de venda cadastrada.\r Cadastre uma região para o cliente ou informe "
             "uma região \r na tela de seleção de pedidos.",
             MsgDlgType::Information);
  }
  // Read after step 8, because the region may just have come from the customer. The region checks
  // and the sales sector further down use this copy.
  const Variant regiao = Valor(cab, "SEQUENCIAL_REGIAO_VENDA");
  // 9. Reserved invoice number.
  if (det && det->pnlNumeroReservado->Visible()) {
    if (Num(cab, "NUMERO_RESERVADO_NOTA") > 0 && Trim(Txt(cab, "SERIE_RESERVADO_NOTA")).empty())
      Recusa("O Campo Número Nota  Fiscal Reservado foi preenchido e o campo série está vazio! Por Favor Verifique!",
             MsgDlgType::Warning);
    // This writes to the database while later checks can still refuse the order. That works
    // because the statements belong to the save's transaction and go back with it.
    geraRegistroNumeroReservado();
  }
  const bool porRegiao = vFiltro_digitacao_pedido == "R";
  const bool porEquipe = vFiltro_digitacao_pedido == "E";
  const bool veTodos = Num(Q_VerificaPermissao, "VISUALIZAR_PEDIDOS") != 0;
  // 10. Region allowed to the user.
  if (porRegiao) {
    // A user who may see all orders only needs the region to exist. Any other user needs a row
    // that links the region to the database user of the session.
    bool permitida =
        veTodos ? Sql{"SELECT /*PRG# 0263*/ 1 FROM ORVEX_FIN.REGIAO_VENDA",
                      " WHERE SEQUENCIAL_REGIAO_VENDA = :SEQUENCIAL_REGIAO_VENDA"}
                      .P("SEQUENCIAL_REGIAO_VENDA", regiao)
                      .Existe()
                : Sql{"SELECT /*PRG# 0263*/ 1 FROM ORVEX_FIN.REGIAO_VENDA RV, ORVEX_FIN.REGIAO_USUARIO RU",
                      " WHERE RU.SEQUENCIAL_REGIAO_VENDA = RV.SEQUENCIAL_REGIAO_VENDA",
                      "   AND RU.USUARIO = USER",
                      "   AND RV.SEQUENCIAL_REGIAO_VENDA = :SEQUENCIAL_REGIAO_VENDA"}
                      .P("SEQUENCIAL_REGIAO_VENDA", regiao)
                      .Existe();
    if (!permitida) Recusa("Região de Venda não permitida para o usuário! ", MsgDlgType::Error);
  }
  // 11. Sales team.
  if (!porEquipe) {
    // Outside team mode the id is cleared, so an order saved earlier with a team does not keep it.
    Poe(cab, "ID_EQUIPE_VENDA", Variant::Null());
  } else {
    if (Nulo(cab, "CODIGO_EQUIPE_VENDA"))
      Recusa("Atenção! É Obrigatório informar a Equipe de Venda. Por favor verifique.", MsgDlgType::Information);
    // The header holds the team's code, while the key is its id. The query turns one into the
    // other and at the same time demands that the session's user belongs to the team; no row can
    // mean either an unknown code or a missing membership, and the message names both.
    Sql s{"SELECT /*PRG# 0263*/ EQP.ID_EQUIPE_VENDA, EQP.DESCRICAO",
          "  FROM ORVEX_VEN.EQUIPE_VENDA EQP, ORVEX_VEN.EQUIPE_VENDA_USUARIO EQP_U",
          " WHERE EQP_U.ID_EQUIPE_VENDA = EQP.ID_EQUIPE_VENDA",
          "   AND EQP.CODIGO_EQUIPE_VENDA = :CODIGO_EQUIPE_VENDA",
          "   AND EQP_U.USERNAME = USER"};
    db::Query& q = s.P("CODIGO_EQUIPE_VENDA", Valor(cab, "CODIGO_EQUIPE_VENDA")).Abre();
    if (q.IsEmpty()) {
      MessageDlg("O usuário \"" + RetornaUsuario() +
                     "\" não possui permissão de cadastro de pedidos\rna Equipe de Venda informada ou a equipe de "
                     "venda não existe.\r\rInforme uma Equipe de Venda válida!",
                 MsgDlgType::Information, mbOK);
      if (det) {
        try {
          det->dbEquipeVenda->SetFocus();
        } catch (...) {
          // A team edit that cannot take the focus leaves it where it is.
        }
      }
      Abort();
    }
    Poe(cab, "ID_EQUIPE_VENDA", Valor(q, "ID_EQUIPE_VENDA"));
    Poe(cab, "DESCRICAO_EQUIPE_VENDA", Valor(q, "DESCRICAO"));
    // Goes from the agent's entity code to the agent, then through the team's members to the same
    // team code. It returns a row only when the agent is a member of the team and the user belongs
    // to it too.
    Sql m{"SELECT /*PRG# 0263*/ 1",
          "  FROM ORVEX_VEN.ENTIDADE E, ORVEX_FIN.REPRESENTANTE R, ORVEX_VEN.EQUIPE_VENDA_MEMBRO M,",
          "       ORVEX_VEN.EQUIPE_VENDA EQP, ORVEX_VEN.EQUIPE_VENDA_USUARIO EQP_U",
          " WHERE E.CODIGO_ENTIDADE = :CODIGO_ENTIDADE",
          "   AND R.ID_ENTIDADE = E.ID_ENTIDADE",
          "   AND M.CODIGO_REPRESENTANTE = R.CODIGO_REPRESENTANTE",
          "   AND EQP.ID_EQUIPE_VENDA = M.ID_EQUIPE_VENDA",
          "   AND EQP.CODIGO_EQUIPE_VENDA = :CODIGO_EQUIPE_VENDA",
          "   AND EQP_U.ID_EQUIPE_VENDA = EQP.ID_EQUIPE_VENDA",
          "   AND EQP_U.USERNAME = USER"};
    m.P("CODIGO_ENTIDADE", Valor(cab, "CODIGO_ENTIDADE_REPRESENTANTE"));
    m.q.ParamByName("CODIGO_EQUIPE_VENDA").SetAsString(Txt(cab, "CODIGO_EQUIPE_VENDA"));
    if (!m.Existe()) {
      MessageDlg("Este representante não existe ou não está relacionado\rcom a Equipe de Venda informada !",
                 MsgDlgType::Warning, mbOK);
      if (det) {
        try {
          // When the agent's edit cannot take the focus, the page control gets it, and the refusal
          // below still takes place.
          det->DBEdit1->SetFocus();
        } catch (...) {
          det->PageControl1->SetFocus();
        }
      }
      Abort();
    }
  }
  // 12. Another open order of the customer for the same delivery day.
  if (Num(Q_Parametros, "VALIDAR_DUPLICIDADE_PEDIDO") == 1) {
    // A duplicate is another order of the same company and customer, in state 'E' or 'A', in no
    // load list and for the same delivery date. An order without a delivery date finds none,
    // because a comparison with null is never true in SQL.
    Sql s{"SELECT /*PRG# 0263*/ P.DATA_ENTREGA, NVL(P.DATA_EMISSAO, P.DATA_CRIACAO) DATA_EMISSAO",
          "  FROM ORVEX_VEN.PEDIDO P",
          " WHERE P.SEQUENCIAL_PEDIDO <> :SEQUENCIAL_PEDIDO",
          "   AND P.SITUACAO IN ('E', 'A')",
          "   AND P.SEQUENCIAL_ROMANEIO IS NULL",
          "   AND P.CODIGO_EMPRESA = :CODIGO_EMPRESA",
          "   AND P.CODIGO_CLIENTE = :CODIGO_CLIENTE",
          "   AND P.DATA_ENTREGA = :DATA_ENTREGA"};
    db::Query& q = s.P("SEQUENCIAL_PEDIDO", Valor(cab, "SEQUENCIAL_PEDIDO"))
                       .P("CODIGO_EMPRESA", Valor(Q_Empresa, "CODIGO_EMPRESA"))
                       .P("CODIGO_CLIENTE", cliente)
                       .P("DATA_ENTREGA", Valor(cab, "DATA_ENTREGA"))
                       .Abre();
    if (!q.IsEmpty()) {
      // Second round of the question below. At the first duplicate the user is asked; a no sets
      // this flag and aborts, which leaves time to change the order. If the next post still finds
      // a duplicate, it is not asked again: during a save the changes are dropped and the form
      // closes. A yes does not set the flag, so the question returns at the next post.
      if (vValidouDuplicidadePedido) {
        if (det && det->GravandoPedido) {
          // The pending row goes with the cached changes, as the ERP's
          // cached-update cancel drops an edit in progress first.
          cab.Cancel();
          det->Cancela();
          // Closed as the user left it: nothing is left to ask about.
          det->exibeMensagem = false;
          det->Close();
        }
        Abort();
      }
      if (MessageDlg("Esse cliente já possui pedido para a entrega no dia " + TextoData(Valor(q, "DATA_ENTREGA")) +
                         ". Este pedido foi digitado em " + TextoData(Valor(q, "DATA_EMISSAO")) + "! Deseja continuar?",
                     MsgDlgType::Confirmation, mbYesNo) != mrYes) {
        vValidouDuplicidadePedido = true;
        Abort();
      }
    }
  }
  // 13., 14. Blocked customer, remittance customer inactive at SEFAZ.
  if (Txt(cab, "TIPO_ESPECIE_COBRANCA") != "CT") {
    // The customer is refused whatever the motive of the block; the remittance customer only for
    // motive 7, the one that ConsultaClienteSituacaoSEFAZ writes. A remittance customer blocked
    // for motive 3 passes. Both calls share tipo and motivo, and each is read only after its call
    // returned true.
    std::string tipo;
    double motivo = 0;
    if (UltimoBloqueio(cliente, tipo, motivo) && tipo == "B")
      Recusa("Não é possível realizar esta operação com um Cliente Bloqueado!", MsgDlgType::Error);
    if (!Nulo(cab, "CODIGO_CLIENTE_REMESSA") && UltimoBloqueio(Valor(cab, "CODIGO_CLIENTE_REMESSA"), tipo, motivo) &&
        tipo == "B" && motivo == 7)
      Recusa("Não é possível gravar o Pedido porque o Cliente da Nota de Remessa está \"NEGATIVADO - INATIVO NA "
             "SEFAZ\"!",
             MsgDlgType::Error);
  }
  // 15. Customer of the agent.
  if (!Sql{"SELECT /*PRG# 0263*/ 1 FROM ORVEX_FIN.CLIENTE_REPRESENTANTE",
           " WHERE CODIGO_CLIENTE = :CODIGO_CLIENTE AND CODIGO_REPRESENTANTE = :CODIGO_REPRESENTANTE"}
           .P("CODIGO_CLIENTE", cliente)
           .P("CODIGO_REPRESENTANTE", Valor(cab, "CODIGO_REPRESENTANTE"))
           .Existe())
    Recusa("Esse Cliente não é deste Representante!", MsgDlgType::Error);
  // 16. Price table key.
  {
    // With decentralised price tables the same table number can exist in several companies, so the
    // company joins the condition and its parameter is set in that case only.
    bool descentralizada = Num(Q_Parametros, "TABELA_PRECO_DESCENTRALIZADA") == 1;
    Sql s{"SELECT /*PRG# 0263*/ SEQUENCIAL_TABELA_PRECO FROM ORVEX_VEN.TABELA_PRECO",
          " WHERE NUMERO_TABELA = :NUMERO_TABELA",
          descentralizada ? "   AND CODIGO_EMPRESA = :CODIGO_EMPRESA" : ""};
    s.P("NUMERO_TABELA", Valor(cab, "NUMERO_TABELA"));
    if (descentralizada) s.P("CODIGO_EMPRESA", Valor(Q_Empresa, "CODIGO_EMPRESA"));
    db::Query& q = s.Abre();
    // An unknown table number is stored as key 0 and is not refused at this point; the checks that
    // follow look the table up by this key.
    Poe(cab, "SEQUENCIAL_TABELA_PRECO", q.IsEmpty() ? Variant(0) : q.Fields(0).Value());
  }
  // 17. Blocked price table.
  {
    Sql s{"SELECT /*PRG# 0263*/ SITUACAO FROM ORVEX_VEN.OCORRENCIA_TABELA_PRECO",
          " WHERE SEQUENCIAL_TABELA_PRECO = :SEQUENCIAL_TABELA_PRECO", " ORDER BY DATA DESC NULLS LAST"};
    // Only the newest occurrence counts, so a table blocked once and released later can be used. A
    // table without any occurrence is not blocked.
    db::Query& q = s.P("SEQUENCIAL_TABELA_PRECO", Valor(cab, "SEQUENCIAL_TABELA_PRECO")).Abre();
    if (!q.IsEmpty() && Txt(q, "SITUACAO") == "B")
      Recusa("Não é possível realizar esta operação com uma Tabela Bloqueada!", MsgDlgType::Error);
  }
  // 18. Price table of the agent or of the customer.
  if (det && det->btnTabelaPreco->Enabled()) {
    // Ownership is tested only while the price table button is enabled. The table passes when it
    // is listed for the agent or for the customer; one of the two is enough.
    bool pertence = Sql{"SELECT /*PRG# 0263*/ 1 FROM ORVEX_VEN.TABELA_PRECO_REPRESENTANTE",
                        " WHERE SEQUENCIAL_TABELA_PRECO = :TABELA AND CODIGO_REPRESENTANTE = :CODIGO",
                        "UNION ALL",
                        "SELECT 1 FROM ORVEX_FIN.CLIENTE_TABELA_PRECO",
                        " WHERE SEQUENCIAL_TABELA_PRECO = :TABELA AND CODIGO_CLIENTE = :CLIENTE"}
                        .P("TABELA", Valor(cab, "SEQUENCIAL_TABELA_PRECO"))
                        .P("CODIGO", Valor(cab, "CODIGO_REPRESENTANTE"))
                        .P("CLIENTE", cliente)
                        .Existe();
    if (!pertence) Recusa("Essa Tabela de Preço não pertence a este Representante!", MsgDlgType::Warning);
  }
  // 19. Payment condition key.
  {
    Sql s{"SELECT /*PRG# 0263*/ SEQUENCIAL_CONDICAO_PAGAMENTO FROM ORVEX_VEN.CONDICAO_PAGAMENTO",
          " WHERE CODIGO_CONDICAO_PAGAMENTO = :CODIGO_CONDICAO_PAGAMENTO"};
    db::Query& q = s.P("CODIGO_CONDICAO_PAGAMENTO", Valor(cab, "CODIGO_CONDICAO_PAGAMENTO")).Abre();
    // An unknown condition code is stored as null. Null matches no row in check 20, so such an
    // order is refused there.
    Poe(cab, "SEQUENCIAL_CONDICAO_PAGAMENTO", q.IsEmpty() ? Variant::Null() : q.Fields(0).Value());
  }
  const Variant condicao = Valor(cab, "SEQUENCIAL_CONDICAO_PAGAMENTO");
  // 20. Condition allowed to the customer's situation, with instalments.
  if (!Sql{"SELECT /*PRG# 0263*/ 1 FROM ORVEX_FIN.CONDICAO_SITUACAO CS, ORVEX_FIN.CLIENTE C",
           " WHERE CS.SEQUENCIAL_CONDICAO_PAGAMENTO = :SEQUENCIAL_CONDICAO_PAGAMENTO",
           "   AND C.CODIGO_CLIENTE = :CODIGO_CLIENTE",
           "   AND CS.SEQUENCIAL_SITUACAO_CLIENTE = C.SEQUENCIAL_SITUACAO_CLIENTE",
           "   AND (CS.CODIGO_EMPRESA IS NULL OR CS.CODIGO_EMPRESA = :CODIGO_EMPRESA)",
           "   AND EXISTS (SELECT 1 FROM ORVEX_VEN.PARCELA_CONDICAO PC",
           "                WHERE PC.SEQUENCIAL_CONDICAO_PAGAMENTO = CS.SEQUENCIAL_CONDICAO_PAGAMENTO)"}
           .P("SEQUENCIAL_CONDICAO_PAGAMENTO", condicao)
           .P("CODIGO_CLIENTE", cliente)
           .P("CODIGO_EMPRESA", Valor(cab, "CODIGO_EMPRESA"))
           .Existe())
    Recusa("Esta Condição de Pagamento não é autorizada para este Cliente!", MsgDlgType::Error);
  // 21. Condition of the price table.
  if (!Sql{"SELECT /*PRG# 0263*/ 1 FROM ORVEX_VEN.TABELA_PRECO T",
           " WHERE T.NUMERO_TABELA = :NUMERO_TABELA",
           "   AND ((T.TIPO_PRECO = 'CA' AND EXISTS (SELECT 1 FROM ORVEX_VEN.TABELA_PRECO_CONDICAO TC",
           "          WHERE TC.SEQUENCIAL_TABELA_PRECO = T.SEQUENCIAL_TABELA_PRECO",
           "            AND TC.SEQUENCIAL_CONDICAO_PAGAMENTO = :SEQUENCIAL_CONDICAO_PAGAMENTO))",
           "     OR (T.TIPO_PRECO = 'CO' AND EXISTS (SELECT 1 FROM ORVEX_VEN.ITEM_PRECO IP",
           "          WHERE IP.SEQUENCIAL_TABELA_PRECO = T.SEQUENCIAL_TABELA_PRECO",
           "            AND IP.SEQUENCIAL_CONDICAO_PAGAMENTO = :SEQUENCIAL_CONDICAO_PAGAMENTO))",
           "     OR T.TIPO_PRECO = 'UN')"}
           .P("NUMERO_TABELA", Valor(cab, "NUMERO_TABELA"))
           .P("SEQUENCIAL_CONDICAO_PAGAMENTO", condicao)
           .Existe())
    Recusa("Esta Condição de Pagamento não está cadastrada para a tabela de preço informada !", MsgDlgType::Warning);
  // 22. Charge species of the customer or of the agent.
  if (Num(Q_Parametros, "BUSCA_ESPECIE_COBRANCA_VENDA") == 0) {
    // A count of the customer's species, read as the species exit reads it.
    bool doCliente = det && det->especie_pagamento_cliente != 0;
    // Customers with species of their own are checked against their own list, others against the
    // agent's. Both statements keep the name :CODIGO for the owner, so just the value differs. The
    // package function adds the second demand: the species must be allowed for the payment
    // condition.
    Sql s{doCliente ? "SELECT /*PRG# 0263*/ 1 FROM ORVEX_FIN.ESPECIE_COBRANCA_CLIENTE E"
                    : "SELECT /*PRG# 0263*/ 1 FROM ORVEX_FIN.ESPECIE_COBRANCA_REPRES E",
          " WHERE E.ID_ESPECIE_COBRANCA = :ID_ESPECIE_COBRANCA",
          doCliente ? "   AND E.CODIGO_CLIENTE = :CODIGO" : "   AND E.CODIGO_REPRESENTANTE = :CODIGO",
          "   AND ORVEX_FIN.PKG_ESPECIE_COBRANCA.ESPECIE_COBRANCA_PERMITIDA(E.ID_ESPECIE_COBRANCA,",
          "       :SEQUENCIAL_CONDICAO_PAGAMENTO) = 1"};
    s.P("ID_ESPECIE_COBRANCA", Valor(cab, "ID_ESPECIE_COBRANCA"))
        .P("CODIGO", doCliente ? cliente : Valor(cab, "CODIGO_REPRESENTANTE"))
        .P("SEQUENCIAL_CONDICAO_PAGAMENTO", condicao);
    if (!s.Existe()) {
      // Recusa does not return, so below this point doCliente is true. It can be true only with a
      // detail form, which is why det is used there without a test.
      if (!doCliente)
        Recusa("Essa Espécie Cobrança não é desse Representante ou não permitida para a Condição de Pagamento!",
               MsgDlgType::Error);
      MessageDlg("Essa Espécie Cobrança não é autorizada para este Cliente ou não permitida para a Condição de "
                 "Pagamento!",
                 MsgDlgType::Error, mbOK);
      // The species edit is opened and coloured white before it gets the focus, so the user can
      // correct the value at once even if the edit was locked.
      det->DBEdit11->SetEnabled(true);
      det->DBEdit11->SetColor(clWhite);
      Foca(det->DBEdit11);
      Abort();
    }
  }
  // 23. Region rules.
  if (porRegiao) {
    // Asks twice. With 0 it finds out whether the region lists any species at all; an empty list
    // means no restriction. Only then does it look for the order's own species. A region that
    // lists 5 and 8 accepts 5 and refuses 9; a region that lists nothing accepts both.
    Q_EspecieCobranca.Close();
    Q_EspecieCobranca.ParamByName("sequencial_regiao_venda").SetValue(regiao);
    Q_EspecieCobranca.ParamByName("id_especie_cobranca").SetValue(Variant(0));
    Q_EspecieCobranca.Open();
    if (!Q_EspecieCobranca.IsEmpty()) {
      Q_EspecieCobranca.Close();
      Q_EspecieCobranca.ParamByName("id_especie_cobranca").SetValue(Valor(cab, "ID_ESPECIE_COBRANCA"));
      Q_EspecieCobranca.Open();
      if (Q_EspecieCobranca.IsEmpty())
        Recusa("Espécie de Cobrança não permitida para esta Região de Venda! ", MsgDlgType::Error);
    }
    // Checks that the agent, found by entity code, works in the order's region. With doUsuario
    // true the region must also be linked to the session's user, so one query answers both
    // questions.
    auto agenteDaRegiao = [&](bool doUsuario) {
      return Sql{"SELECT /*PRG# 0263*/ 1",
                 "  FROM ORVEX_VEN.ENTIDADE E, ORVEX_FIN.REPRESENTANTE R, ORVEX_FIN.REGIAO_REPRESENTANTE RR,",
                 "       ORVEX_FIN.REGIAO_VENDA RV",
                 " WHERE E.CODIGO_ENTIDADE = :CODIGO_ENTIDADE",
                 "   AND R.ID_ENTIDADE = E.ID_ENTIDADE",
                 "   AND RR.CODIGO_REPRESENTANTE = R.CODIGO_REPRESENTANTE",
                 "   AND RV.SEQUENCIAL_REGIAO_VENDA = RR.SEQUENCIAL_REGIAO_VENDA",
                 "   AND RV.SEQUENCIAL_REGIAO_VENDA = :SEQUENCIAL_REGIAO_VENDA",
                 doUsuario ? "   AND EXISTS (SELECT 1 FROM ORVEX_FIN.REGIAO_USUARIO RU"
                             " WHERE RU.SEQUENCIAL_REGIAO_VENDA = RV.SEQUENCIAL_REGIAO_VENDA AND RU.USUARIO = USER)"
                           : ""}
          .P("CODIGO_ENTIDADE", Valor(cab, "CODIGO_ENTIDADE_REPRESENTANTE"))
          .P("SEQUENCIAL_REGIAO_VENDA", regiao)
          .Existe();
    };
    // A user who sees all orders gets two separate tests: the agent in the region and, without the
    // right to see all regions, the user's own link to it. Each has its own message. Other users
    // get both in one query, so their message has to name both causes.
    if (veTodos) {
      if (!agenteDaRegiao(false)) Recusa("Este agente não é permitido para a região do cliente!", MsgDlgType::Information);
      if (Num(Q_VerificaPermissao, "VISUALIZAR_REGIOES") == 0) {
        Sql s{"SELECT /*PRG# 0263*/ 1 FROM ORVEX_FIN.REGIAO_USUARIO",
              " WHERE SEQUENCIAL_REGIAO_VENDA = :SEQUENCIAL_REGIAO_VENDA AND USUARIO = :USUARIO"};
        if (!s.P("SEQUENCIAL_REGIAO_VENDA", regiao).P("USUARIO", Variant(Trim(RetornaUsuario()))).Existe())
          Recusa("Região de Venda não permitida para o usuário!\rUsuário sem permissão de visualizar todas as regiões "
                 "de venda",
                 MsgDlgType::Information);
      }
    } else if (!agenteDaRegiao(true)) {
      Recusa("Este não é um agente válido ou \rRegião de Venda não permitida para o usuário! ",
             MsgDlgType::Information);
    }
  }
  // 24. Category listed for the agent, the customer or either, and open to
  // the company.
  Variant retornoTerceiro;
  {
    // The filter decides which list must contain the category: 0 the agent's, 1 the customer's, 2
    // and 3 either of them. The same number picks the message, so a value outside 0 to 3 is
    // stopped before it is used as an index.
    int filtro = static_cast<int>(Num(
        RetornaCampo("ORVEX_VEN.PARAMETROS", "FILTRO_CATEGORIA_PEDIDO", "CODIGO_EMPRESA", "", empresaLista)));
    static const char* const kMensagens[] = {
        "Categoria de Pedido inválida para o Agente ou não permitida para a empresa do  Pedido!",
        "Categoria de Pedido inválida para o Cliente ou não permitida para a empresa do  Pedido!",
        "Categoria de Pedido inválida para o Agente/Cliente! ou não permitida para a empresa do  Pedido!",
        "Categoria de Pedido inválida para o Agente/Cliente! ou não permitida para a empresa do  Pedido!"};
    if (filtro < 0 || filtro > 3)
      throw Exception("Filtro de categoria de pedido " + std::to_string(filtro) +
                      " desconhecido nos parâmetros da empresa.");
    const std::string doAgente =
        "EXISTS (SELECT 1 FROM ORVEX_VEN.CATEGORIA_PEDIDO_REPRESENTANTE CR"
        " WHERE CR.SEQUENCIAL_CATEGORIA_PEDIDO = C.SEQUENCIAL_CATEGORIA_PEDIDO"
        " AND CR.CODIGO_REPRESENTANTE = :CODIGO_REPRESENTANTE)";
    const std::string doCliente =
        "EXISTS (SELECT 1 FROM ORVEX_VEN.CATEGORIA_PEDIDO_CLIENTE CC"
        " WHERE CC.SEQUENCIAL_CATEGORIA_PEDIDO = C.SEQUENCIAL_CATEGORIA_PEDIDO"
        " AND CC.CODIGO_CLIENTE = :CODIGO_CLIENTE)";
    const std::string lista = filtro == 0 ? doAgente : filtro == 1 ? doCliente : "(" + doAgente + " OR " + doCliente + ")";
    // Besides the list, the category must be open to the order's company: PERMISSAO_EMPRESA 0
    // admits every company, 1 only those listed, and any other value none.
    Sql s{"SELECT /*PRG# 0263*/ C.RETORNO_BENEF_TERCEIRO FROM ORVEX_VEN.CATEGORIA_PEDIDO C",
          " WHERE C.SEQUENCIAL_CATEGORIA_PEDIDO = :SEQUENCIAL_CATEGORIA_PEDIDO",
          "   AND " + lista,
          "   AND (C.PERMISSAO_EMPRESA = 0 OR (C.PERMISSAO_EMPRESA = 1 AND EXISTS (SELECT 1",
          "          FROM ORVEX_VEN.CATEGORIA_PEDIDO_EMPRESA CE",
          "         WHERE CE.SEQUENCIAL_CATEGORIA_PEDIDO = C.SEQUENCIAL_CATEGORIA_PEDIDO",
          "           AND CE.CODIGO_EMPRESA = " + Inteiro(Num(cab, "CODIGO_EMPRESA")) + ")))"};
    s.P("SEQUENCIAL_CATEGORIA_PEDIDO", categoria);
    // Only the parameters that the chosen list puts in the text are set: filter 0 has no customer,
    // filter 1 no agent, 2 and 3 have both. These tests must follow the choice of lista above.
    if (filtro != 1) s.P("CODIGO_REPRESENTANTE", Valor(cab, "CODIGO_REPRESENTANTE"));
    if (filtro != 0) s.P("CODIGO_CLIENTE", cliente);
    db::Query& q = s.Abre();
    if (q.IsEmpty()) Recusa(kMensagens[filtro], MsgDlgType::Information);
    // Kept for check 26, which looks for the third party's stock room only when this is 1.
    retornoTerceiro = q.Fields(0).Value();
  }
  // 25. Customer of the agent, by entity.
  std::string codigoTerceiro, razaoTerceiro;
  {
    Sql s{"SELECT /*PRG# 0263*/ E.CODIGO_ENTIDADE \"Código\", E.FANTASIA, E.NOME \"Razão Social\", E.CPF_CNPJ",
          "  FROM ORVEX_FIN.CLIENTE C, ORVEX_VEN.ENTIDADE E, ORVEX_FIN.CLIENTE_REPRESENTANTE CR",
          " WHERE E.ID_ENTIDADE = C.ID_ENTIDADE",
          "   AND E.CODIGO_ENTIDADE = :CODIGO_ENTIDADE",
          "   AND CR.CODIGO_CLIENTE = C.CODIGO_CLIENTE",
          "   AND CR.CODIGO_REPRESENTANTE = :CODIGO_REPRESENTANTE",
          " ORDER BY E.FANTASIA"};
    // Starts from the customer's entity code, where check 15 starts from the customer code. Both
    // codes in the header must therefore lead to a customer of this agent. The code and name read
    // here go into check 26 and its message.
    db::Query& q = s.P("CODIGO_ENTIDADE", Valor(cab, "CODIGO_ENTIDADE_CLIENTE"))
                       .P("CODIGO_REPRESENTANTE", Valor(cab, "CODIGO_REPRESENTANTE"))
                       .Abre();
    if (q.IsEmpty()) Recusa("Este Cliente não pertence ao Agente informado! ", MsgDlgType::Information);
    // Read by position, so the order of the columns in the select must not change: 0 is the entity
    // code and 2 the company name.
    codigoTerceiro = q.Fields(0).AsString();
    razaoTerceiro = q.Fields(2).AsString();
  }
  // 26. Third-party stock room of a return category.
  if (Num(retornoTerceiro) == 1 &&
      !Sql{"SELECT /*PRG# 0263*/ 1 FROM ORVEX_MAT.V_ALMOXARIFADO", " WHERE ID_ENTIDADE_RELACIONADA = :CODIGO"}
           .P("CODIGO", Variant(codigoTerceiro))
           .Existe())
    Recusa("Não existe almoxarifado cadastrado com o tipo 'Estoque de Terceiro' para o terceiro " + codigoTerceiro +
               " - " + razaoTerceiro,
           MsgDlgType::Error);

  // 27. Category of an order in shipping.
  std::string situacaoPed = Txt(cab, "SITUACAO_PED");
  if (edicao && (situacaoPed == "Expedido" || situacaoPed == "Em Expedição") &&
      Mudou(cab, "SEQUENCIAL_CATEGORIA_PEDIDO")) {
    // The field's OldValue is the category before the edit, and categoria the new one. They may
    // differ as long as both have the same GERA_CONSISTENCIA_ENTRADA; a null there counts as 0. A
    // change from a category with 0 to another with 0 passes, from 0 to 1 it is refused.
    db::Field& f = cab.FieldByName("SEQUENCIAL_CATEGORIA_PEDIDO");
    auto consistencia = [](const Variant& cat) {
      return static_cast<int>(Num(RetornaCampo("ORVEX_VEN.CATEGORIA_PEDIDO", "NVL(GERA_CONSISTENCIA_ENTRADA, 0)",
                                               "SEQUENCIAL_CATEGORIA_PEDIDO", "", cat)));
    };
    if (consistencia(f.OldValue()) != consistencia(categoria))
      Recusa("Não é permitido alterar a Categoria Pedido " + f.OldValue().AsString() + " para categoria " +
                 categoria.AsString() +
                 ", pois divergem no parâmetro Gera Consistência Entrada.\rInforme uma categoria com o parâmetro Gera "
                 "Consistência Entrada, parametrizado conforme a categoria anterior, ou caso \rseja necessário gere um "
                 "novo pedido com a categoria desejada, e transfira as caixas expedidas pelo programa de "
                 "\"Exportação Produtos Expedidos\".",
             MsgDlgType::Information);
  }
  // 28., 29. Credit limits.
  if (det) {
    // A new order is tested for credit only once it has a total, so a header saved before its
    // items passes. An edit is tested when the total, customer or category changed; a new delivery
    // date alone does not trigger it. The limit per order below has no such condition.
    bool testaCredito = insercao ? Num(cab, "VALOR_TOTAL") != 0
                                 : Mudou(cab, "VALOR_TOTAL") || Mudou(cab, "CODIGO_CLIENTE") ||
                                       Mudou(cab, "SEQUENCIAL_CATEGORIA_PEDIDO");
    if (testaCredito && det->UltrapassouLimiteCredito(false, 0))
      RecusaAviso("Valor do Pedido Ultrapassou o limite de Crédito do Cliente !", ".:: Advertência ::.");
    if (det->UltrapassouLimitePedido(0))
      RecusaAviso("Valor do Pedido Ultrapassou o limite por pedido do Cliente !", ".:: Advertência ::.");
    // 30. Discount ceilings (0: none).
    struct Teto {
      const char* campo;
      double teto;
      const char* mensagem;
    } tetos[] = {
        {"DESCONTO_PROMOCIONAL", det->promocional_ate,
         "O desconto promocional informado é maior que o desconto promocional máximo permitido."},
        {"DESCONTO_ESPECIAL", det->especial_ate,
         "O desconto especial informado é maior que o desconto especial máximo permitido."},
        {"DESCONTO_DUPLICATA", det->financeiro_ate,
         "O desconto financeiro informado é maior que o desconto financeiro máximo permitido."},
    };
    // A ceiling of 0 switches its test off. With a ceiling of 10, a discount of 10 passes and 10.5
    // is refused.
    for (const Teto& t : tetos)
      if (t.teto != 0 && Num(cab, t.campo) > t.teto) Recusa(t.mensagem, MsgDlgType::Error);
    // 31. Delivery place.
    Poe(cab, "SEQUENCIAL_LOCAL_ENTREGA", det->DBLookupComboBox2 && !Nulo(det->DBLookupComboBox2->KeyValue())
                                             ? Valor(det->Q_LocalEntrega, "SEQUENCIAL_LOCAL_ENTREGA")
                                             : Variant::Null());
  }
  // 32. Commercial section of the customer.
  {
    // A section is only meaningful for a customer who has sections. For such a customer the
    // section given must be on the list, but it may be left empty. For a customer without any, a
    // section on the header is wiped and not refused.
    bool temSecoes = Sql{"SELECT /*PRG# 0263*/ 1 FROM ORVEX_VEN.SECAO_COMERCIAL_CLIENTE",
                         " WHERE CODIGO_CLIENTE = :CODIGO_CLIENTE"}
                         .P("CODIGO_CLIENTE", cliente)
                         .Existe();
    if (temSecoes && !Nulo(cab, "ID_SECAO_COMERCIAL")) {
      if (!Sql{"SELECT /*PRG# 0263*/ 1 FROM ORVEX_VEN.SECAO_COMERCIAL_CLIENTE",
               " WHERE CODIGO_CLIENTE = :CODIGO_CLIENTE AND ID_SECAO_COMERCIAL = :ID_SECAO_COMERCIAL"}
               .P("CODIGO_CLIENTE", cliente)
               .P("ID_SECAO_COMERCIAL", Valor(cab, "ID_SECAO_COMERCIAL"))
               .Existe())
        Recusa("Seção inválida para o cliente informado !", MsgDlgType::Error);
    } else {
      Poe(cab, "ID_SECAO_COMERCIAL", Variant::Null());
    }
  }
  // 33. SUFRAMA validity.
  if (Num(RetornaCampo("ORVEX_VEN.CATEGORIA_PEDIDO", "NVL(VALIDA_SUFRAMA, 0)", "SEQUENCIAL_CATEGORIA_PEDIDO", "",
                       categoria)) == 1) {
    // A customer without a SUFRAMA number passes, because there is no registration that could have
    // run out.
    Sql s{"SELECT /*PRG# 0263*/ SUFRAMA, TRUNC(DATA_VALIDADE_SUFRAMA) DATA_VALIDADE_SUFRAMA",
          "  FROM ORVEX_FIN.CLIENTE WHERE CODIGO_CLIENTE = :CODIGO_CLIENTE"};
    db::Query& q = s.P("CODIGO_CLIENTE", cliente).Abre();
    if (!q.IsEmpty() && !Trim(Txt(q, "SUFRAMA")).empty()) {
      // The comparison is by day, so the registration still holds on its last day: valid to day
      // 10, it passes on 10 and is refused on 11.
      Variant validade = Valor(q, "DATA_VALIDADE_SUFRAMA");
      // No validity date counts as past: the registration cannot be shown valid.
      if (Nulo(validade) || DateOf(RetornaDataHoraServidor()) > DateOf(validade.AsDateTime())) {
        // Set before the refusal, since nothing after Recusa runs.
        if (det) det->Categoria_OK = false;
        Recusa("A data de validade SUFRAMA deste cliente venceu dia " + TextoData(validade) +
                   "!\r\nAtualize o cadastro do Cliente ou escolha outra Categoria de Pedido que não valide clientes "
                   "suframa.",
               MsgDlgType::Error);
      }
    }
  }
  // 34. Order grouped by the order-grouping program.
  if (edicao && !(det && det->modifica_item) && Num(cab, "PEDIDO_PLATAFORMA") == 1 &&
      RetornaConfiguracao("UTILIZA_PEDIDO_PLATAFORMA").AsString() == "1") {
    Sql s{"SELECT /*PRG# 0263*/ COUNT(*) TEM_DISTRIBUICAO,",
          "       (SELECT COUNT(*)",
          "          FROM ORVEX_VEN.ITEM_DISTRIBUICAO_PEDIDO I2, ORVEX_VEN.DISTRIBUICAO_PEDIDO D2,",
          "               ORVEX_MAT.NOTA_SAIDA N",
          "         WHERE D2.ID_DISTRIBUICAO_PEDIDO = I2.ID_DISTRIBUICAO_PEDIDO",
          "           AND I2.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO",
          "           AND N.SEQUENCIAL_PEDIDO(+) = D2.SEQUENCIAL_PEDIDO",
          "           AND NVL(N.SITUACAO, 'X') <> 'C') TEM_NOTA",
          "  FROM ORVEX_VEN.ITEM_DISTRIBUICAO_PEDIDO I, ORVEX_VEN.DISTRIBUICAO_PEDIDO D",
          " WHERE D.ID_DISTRIBUICAO_PEDIDO = I.ID_DISTRIBUICAO_PEDIDO",
          "   AND I.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO"};
    db::Query& q = s.P("SEQUENCIAL_PEDIDO", Valor(cab, "SEQUENCIAL_PEDIDO")).Abre();
    if (Num(q, "TEM_DISTRIBUICAO") != 0 && Num(q, "TEM_NOTA") == 1)
      Recusa("Alteração não permitida! O Pedido já foi agrupado pelo programa de Agrupamento de Pedidos!",
             MsgDlgType::Error);
  }
  // 35. Invoiced order whose electronic invoice was sent.
  if (edicao && Mudou(cab, "SITUACAO")) {
    // The order's state is read from the table, where it still has its value from before this
    // edit. An order stored as 'F' is locked unless its electronic invoice has the state 'D'. The
    // inner joins leave out an order without an electronic invoice, which may change.
    Sql s{"SELECT /*PRG# 0263*/ P.SITUACAO, F.SITUACAO SITUACAO_NFE",
          "  FROM ORVEX_VEN.PEDIDO P, ORVEX_MAT.NOTA_SAIDA N, ORVEX_NFE.NOTA_FISCAL F",
          " WHERE P.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO",
          "   AND N.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO",
          "   AND F.SEQUENCIAL_NOTA = N.SEQUENCIAL_NOTA_SAIDA",
          "   AND F.ID_NOTA_FISCAL = N.ID_NOTA_FISCAL"};
    db::Query& q = s.P("SEQUENCIAL_PEDIDO", Valor(cab, "SEQUENCIAL_PEDIDO")).Abre();
    if (!q.IsEmpty() && Txt(q, "SITUACAO") == "F" && Txt(q, "SITUACAO_NFE") != "D")
      Recusa("Alteração não permitida! O Pedido já foi faturado e a Nota Fiscal transmitida!", MsgDlgType::Error);
  }
  // 36. Export port of an indirect export.
  if (det && det->Tab_Exp->TabVisible() && det->Q_Item_Pedido.Active() && !det->Q_Item_Pedido.IsEmpty()) {
    double indireta = Num(RetornaCampo("ORVEX_VEN.CATEGORIA_PEDIDO", "NVL(VENDA_EXPORTACAO_INDIRETA, 0)",
                                       "SEQUENCIAL_CATEGORIA_PEDIDO", "", categoria));
    if (indireta > 0 && !Nulo(cab, "SEQUENCIAL_PORTO") &&
        !Sql{"SELECT /*PRG# 0263*/ 1 FROM ORVEX_VEN.PORTO WHERE SEQUENCIAL_PORTO = :SEQUENCIAL_PORTO"}
             .P("SEQUENCIAL_PORTO", Valor(cab, "SEQUENCIAL_PORTO"))
             .Existe()) {
      MessageDlg("ATENÇÃO: O campo Porto de Origem na aba Exportação precisa ser preenchido com um valor válido! Por "
                 "favor verifique.",
                 MsgDlgType::Warning, mbOK);
      // The export page, where the port's edit is (index 5 is the remittance
      // page, whose controls hold no focus for the port).
      det->PageControl1->SetActivePage(det->Tab_Exp);
      Foca(det->DBEdit14);
      Abort();
    }
  }
  // 37. Registration state of the customer.
  if ((insercao || Mudou(cab, "CODIGO_CLIENTE") || Mudou(cab, "SEQUENCIAL_CATEGORIA_PEDIDO")) && det &&
      det->ativaConsultaSEFAZ(Num(categoria))) {
    // The answer is stored in the header and shown on the form at once. A state of "B" does not
    // stop this post, but the lookup has then written a block row, which check 13 reads at later
    // posts.
    std::string situacao = ConsultaClienteSituacaoSEFAZ(Num(cliente), Num(empresaLista));
    Poe(cab, "SITUACAO_SINTEGRA", Variant(situacao));
    det->MostraSituacaoSefaz(situacao);
  }
  // 38. Registration state of the remittance customer.
  if (insercao || Mudou(cab, "CODIGO_CLIENTE_REMESSA") || Mudou(cab, "SEQUENCIAL_CATEGORIA_PEDIDO"))
    ConsultaClienteNotaRemessaSituacaoSEFAZ();
  // 39. Sales team of an order of origin 'R'.
  if (porEquipe && Txt(cab, "ORIGEM") == "R" && Nulo(cab, "CODIGO_EQUIPE_VENDA"))
    Recusa("Atenção! Informe a Equipe de Venda!", MsgDlgType::Warning);
  // 40. Commercial-agreement discount.
  if (insercao || Mudou(cab, "CODIGO_EMPRESA") || Mudou(cab, "CODIGO_CLIENTE") || Mudou(cab, "CODIGO_REPRESENTANTE") ||
      Mudou(cab, "ID_ESPECIE_COBRANCA") || Mudou(cab, "SEQUENCIAL_CONDICAO_PAGAMENTO") ||
      Mudou(cab, "ID_SECAO_COMERCIAL")) {
    // The agreement is looked up again only when one of the columns it depends on has changed. It
    // has to come after check 19, because it uses the condition key found there.
    Q_AcordoComercial.Close();
    Q_AcordoComercial.ParamByName("codigo_empresa").SetValue(Valor(cab, "CODIGO_EMPRESA"));
    Q_AcordoComercial.ParamByName("codigo_cliente").SetValue(cliente);
    Q_AcordoComercial.ParamByName("codigo_representante").SetValue(Valor(cab, "CODIGO_REPRESENTANTE"));
    Q_AcordoComercial.ParamByName("seq_especie_cobranca").SetValue(Valor(cab, "ID_ESPECIE_COBRANCA"));
    Q_AcordoComercial.ParamByName("seq_condicao_pagamento").SetValue(condicao);
    Q_AcordoComercial.ParamByName("id_secao_comercial").SetValue(Variant(Num(cab, "ID_SECAO_COMERCIAL")));
    Q_AcordoComercial.Open();
    // Without an agreement both columns are set to null, so the discount of an earlier customer or
    // condition does not stay on the order.
    bool tem = !Q_AcordoComercial.IsEmpty();
    Poe(cab, "CONDICAO_DESCONTO_VALOR", tem ? Valor(Q_AcordoComercial, "CONDICAO_DESCONTO_VALOR") : Variant::Null());
    Poe(cab, "CONDICAO_DESCONTO_ACRESCER",
        tem ? Valor(Q_AcordoComercial, "CONDICAO_DESCONTO_ACRESCER") : Variant::Null());
  }
  // 41. Return invoice the category asks for.
  if (det && Nulo(cab, "NOTA_DEVOLUCAO") && det->pnlNotaDevolucao->Visible()) {
    // The panel's visibility is the signal that the category asks for a return invoice, so this
    // check follows whatever shows or hides the panel.
    MessageDlg("Atenção! Categoria utilizada exige que a nota de devolução seja informada! Por Favor verifique!",
               MsgDlgType::Error, mbOK);
    Foca(det->DBNotaDevolucao);
    Abort();
  }
  // 42. Sales sector of the region.
  if (Num(regiao) != 0)
    Poe(cab, "SEQUENCIAL_SETOR_VENDA",
        RetornaCampo("ORVEX_FIN.REGIAO_VENDA", "SEQUENCIAL_SETOR_VENDA", "SEQUENCIAL_REGIAO_VENDA", "", regiao));
  // 43. Chain-store distribution switched off: the store quantities go.
  {
    db::Field* f = cab.FindField("DISTRIBUICAO_REDE");
    // An inserted header has no earlier value, so antes is 0 and nothing is deleted. In an edit
    // only the step from 1 to 0 deletes; 0 to 0 and 1 to 1 leave the store quantities alone.
    double antes = insercao || !f ? 0 : Num(f->OldValue());
    if (Num(cab, "DISTRIBUICAO_REDE") == 0 && antes == 1)
      Sql{"DELETE /*PRG# 0263*/ FROM ORVEX_VEN.PEDIDO_DISTRIBUICAO_REDE",
          " WHERE SEQUENCIAL_ITEM_PEDIDO IN (SELECT I.SEQUENCIAL_ITEM_PEDIDO FROM ORVEX_VEN.ITEM_PEDIDO I",
          "                                   WHERE I.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO)"}
          .P("SEQUENCIAL_PEDIDO", Valor(cab, "SEQUENCIAL_PEDIDO"))
          .Executa();
  }
  // 44. Delivery date for the data-export layouts.
  {
    // Only layouts 3 and 5 need the delivery date; with other layouts an order may be saved
    // without it.
    double layout = Num(Q_Parametros, "LAYOUT_EXPORTACAO_DADOS");
    if ((layout == 3 || layout == 5) && Nulo(cab, "DATA_ENTREGA")) {
      MessageDlg("É necessário informar a data de entrega!", MsgDlgType::Information, mbOK);
      if (det) {
        det->CheckBox1->SetChecked(true);
        Foca(det->AdrockDBDateTimeEdit1);
      }
      Abort();
    }
  }
  // 45., 46. Active customer and agent entities.
  if (Num(cliente) != 0 &&
      EntidadeAtiva(Num(RetornaCampo("ORVEX_FIN.CLIENTE", "ID_ENTIDADE", "CODIGO_CLIENTE", "", cliente))) == 0)
    Recusa("Atenção! Esse Cliente encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! ",
           MsgDlgType::Error);
  // Code 0 means that no agent is given and there is nothing to test. The agent's code is first
  // turned into its entity, because EntidadeAtiva works on entities.
  if (Num(cab, "CODIGO_REPRESENTANTE") != 0 &&
      EntidadeAtiva(Num(RetornaCampo("ORVEX_FIN.REPRESENTANTE", "ID_ENTIDADE", "CODIGO_REPRESENTANTE", "",
                                     Valor(cab, "CODIGO_REPRESENTANTE")))) == 0)
    Recusa("Atenção! Esse Agente encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! ",
           MsgDlgType::Error);
  // 47. Freight charged to the customer.
  {
    // Freight may be charged to the customer only with modality 0 or 3. Modality 1 with
    // COBRAR_FRETE_VENDA 1 is refused; modality 1 with 0 passes, as does modality 3 with 1.
    double modalidade = Num(cab, "CODIGO_MODALIDADE_FRETE");
    if (modalidade != 0 && modalidade != 3 && Num(cab, "COBRAR_FRETE_VENDA") == 1)
      Recusa("Atenção! Só é permitido cobrar frete do cliente caso a modalidade for ZERO ou TRÊS! ",
             MsgDlgType::Error);
  }
}

// --------------------------------------------- registration at the tax authority

std::string TF_DigitacaoPedido::ConsultaClienteSituacaoSEFAZ(double codigoCliente, double CodigoEmpresa) {
  // Answers with a letter that the callers store in the header: "H" when the customer is not a
  // company or the lookup found nothing against it, "B" when it was blocked just now, and "N" when
  // no usable answer came. Along the way it records the consultation and, for "B", the block.
  Sql s{"SELECT /*PRG# 0263*/ CGC, UF, TIPO_PESSOA FROM ORVEX_FIN.CLIENTE WHERE CODIGO_CLIENTE = :CODIGO_CLIENTE"};
  db::Query& c = s.P("CODIGO_CLIENTE", Variant(codigoCliente)).Abre();
  // Only customers of type 'J' are looked up. Any other type gets "H" at once, without a
  // consultation record.
  if (Txt(c, "TIPO_PESSOA") != "J") return "H";
  const std::string cgc = Txt(c, "CGC");
  try {
    // Without the consultation form there is no lookup, and the order goes on as not consulted.
    if (!F_SEFAZ) return "N";
    int resultado = F_SEFAZ->ConsultaCNPJ(cgc, Txt(c, "UF"), CodigoEmpresa);
    // Results 0, 1 and -1 count as an answer and are recorded below with the returned XML.
    // Anything else is treated like a failure: "N", and no record.
    if (resultado != 0 && resultado != 1 && resultado != -1) return "N";
    Sql o{"INSERT /*PRG# 0263*/ INTO ORVEX_FIN.OCORRENCIA_CLIENTE",
          "  (SEQUENCIAL_OCORRENCIA_CLIENTE, CODIGO_CLIENTE, DATA, TIPO_CONSULTA, TIPO_OCORRENCIA, HISTORICO,",
          "   DATA_CRIACAO, USUARIO, NOME_ARQUIVO, ARQUIVO)",
          "VALUES (ORVEX_FIN.SQ_OCORRENCIA_CLIENTE.NEXTVAL, :CODIGO_CLIENTE, SYSDATE, 'Z', 0,",
          "        'Consulta Automática Sefaz', SYSDATE, USER, :NOME_ARQUIVO, :ARQUIVO)"};
    o.P("CODIGO_CLIENTE", Variant(codigoCliente))
        .P("NOME_ARQUIVO", Variant(cgc + FormatDateTime("ddmmyyyy", Now()) + ".xml"))
        .P("ARQUIVO", Variant(F_SEFAZ->XMLCadastro.XML))
        .Executa();
    // Only result 1 leads to a block. Both 0 and -1 end here with "H".
    if (resultado != 1) return "H";
    // Motive 7 and type 'B' are what the checks read later: UltimoBloqueio returns them to checks
    // 13 and 14, and the remittance panel looks for motive 7.
    Sql b{"INSERT /*PRG# 0263*/ INTO ORVEX_FIN.HISTORICO_BLOQUEIO_CLIENTE",
          "  (ID_HISTORICO_BLOQUEIO, DATA, MOTIVO, TIPO, CODIGO_CLIENTE, USUARIO, TIPO_MOTIVO)",
          "VALUES (ORVEX_FIN.SQ_HISTORICO_BLOQUEIO_CLIENTE.NEXTVAL, SYSDATE, 'NEGATIVADO - INATIVO NA SEFAZ', 'B',",
          "        :CODIGO_CLIENTE, USER, 7)"};
    b.P("CODIGO_CLIENTE", Variant(codigoCliente)).Executa();
    return "B";
  } catch (...) {
    // A failed lookup never refuses the order: it is saved as not consulted.
    return "N";
  }
}

void TF_DigitacaoPedido::ConsultaClienteNotaRemessaSituacaoSEFAZ() {
  db::Query& cab = MainTable;
  TF_DigitacaoPedidoDetalhe* det = F_DigitacaoPedidoDetalhe;
  const Variant remessa = Valor(cab, "CODIGO_CLIENTE_REMESSA");
  const Variant categoria = Valor(cab, "SEQUENCIAL_CATEGORIA_PEDIDO");
  // The remittance state makes sense only with both a remittance customer and a category. If
  // either is missing, the column is set to null and the panel hidden, so nothing stays from an
  // earlier choice.
  if (Num(remessa) > 0 && Num(categoria) > 0) {
    // Both the category and the detail form have to agree to the lookup: the category must produce
    // a remittance invoice, and ativaConsultaSEFAZ must allow it. Otherwise the state is cleared.
    double gerar = Num(RetornaCampo("ORVEX_VEN.CATEGORIA_PEDIDO", "NVL(GERAR_NOTA_REMESSA, 0)",
                                    "SEQUENCIAL_CATEGORIA_PEDIDO", "", categoria));
    if (gerar == 1 && det && det->ativaConsultaSEFAZ(Num(categoria)))
      Poe(cab, "SITUACAO_SEFAZ_REMESSA",
          Variant(ConsultaClienteSituacaoSEFAZ(Num(remessa), Num(ComboEmpresa->KeyValue()))));
    else
      Poe(cab, "SITUACAO_SEFAZ_REMESSA", Variant::Null());
    // Runs after the lookup, so a block the lookup has just written already counts. Any row with
    // motive 7 shows the panel, not only the newest one as in UltimoBloqueio.
    if (det && det->tabRemessaContaOrdemPanelSituacaoSEFAZ)
      det->tabRemessaContaOrdemPanelSituacaoSEFAZ->SetVisible(
          Sql{"SELECT /*PRG# 0263*/ 1 FROM ORVEX_FIN.HISTORICO_BLOQUEIO_CLIENTE",
              " WHERE CODIGO_CLIENTE = :CODIGO_CLIENTE AND TIPO_MOTIVO = 7"}
              .P("CODIGO_CLIENTE", remessa)
              .Existe());
  } else {
    Poe(cab, "SITUACAO_SEFAZ_REMESSA", Variant::Null());
    if (det && det->tabRemessaContaOrdemPanelSituacaoSEFAZ) det->tabRemessaContaOrdemPanelSituacaoSEFAZ->SetVisible(false);
  }
}

// ---------------------------------------------------- reserved invoice number

void TF_DigitacaoPedido::geraRegistroNumeroReservado() {
  db::Query& cab = MainTable;
  const Variant pedido = Valor(cab, "SEQUENCIAL_PEDIDO");
  // The order's old reservation goes first, so a saved order holds at most the one number now in
  // its header. If the number was changed from 100 to 101, 100 becomes free; if it was set to 0,
  // the method ends after this delete.
  Sql{"DELETE /*PRG# 0263*/ FROM ORVEX_MAT.INUTILIZACAO_NFE WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO"}
      .P("SEQUENCIAL_PEDIDO", pedido)
      .Executa();
  if (Num(cab, "NUMERO_RESERVADO_NOTA") == 0) return;
  Sql s{"SELECT /*PRG# 0263*/ MOTIVO FROM ORVEX_MAT.INUTILIZACAO_NFE",
        " WHERE SERIE = :SERIE",
        "   AND NUMERO_INICIAL = :NUMERO",
        "   AND SEQUENCIAL_PEDIDO <> :SEQUENCIAL_PEDIDO"};
  // Looks for the same series and number reserved by another order. The stored reason goes into
  // the message, so the user sees which order holds the number.
  db::Query& q = s.P("SERIE", Valor(cab, "SERIE_RESERVADO_NOTA"))
                     .P("NUMERO", Valor(cab, "NUMERO_RESERVADO_NOTA"))
                     .P("SEQUENCIAL_PEDIDO", pedido)
                     .Abre();
  if (!q.IsEmpty())
    Recusa("Numeração de Nota Fiscal Reservada não permitida! " + Txt(q, "MOTIVO") + "! Verifique!",
           MsgDlgType::Warning);
  // The same number is used as start and end, so the row covers a range of exactly one invoice
  // number.
  Sql i{"INSERT /*PRG# 0263*/ INTO ORVEX_MAT.INUTILIZACAO_NFE",
        "  (ID_INUTILIZACAO_NFE, SERIE, NUMERO_INICIAL, NUMERO_FINAL, MOTIVO, USUARIO_CRIACAO, DATA_CRIACAO,",
        "   CODIGO_EMPRESA, SEQUENCIAL_PEDIDO)",
        "VALUES (:ID_INUTILIZACAO_NFE, :SERIE, :NUMERO, :NUMERO, :MOTIVO, USER, SYSDATE, :CODIGO_EMPRESA,",
        "        :SEQUENCIAL_PEDIDO)"};
  i.P("ID_INUTILIZACAO_NFE", Variant(RetornaSequencial("ORVEX_MAT.SQ_INUTILIZACAO_NFE")))
      .P("SERIE", Valor(cab, "SERIE_RESERVADO_NOTA"))
      .P("NUMERO", Valor(cab, "NUMERO_RESERVADO_NOTA"))
      .P("MOTIVO", Variant("Numeração Reservada para o Pedido " + Inteiro(Num(pedido))))
      .P("CODIGO_EMPRESA", Valor(cab, "CODIGO_EMPRESA"))
      .P("SEQUENCIAL_PEDIDO", pedido)
      .Executa();
}

}  // namespace orvex
