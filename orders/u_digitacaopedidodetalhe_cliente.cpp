// Customer, agent and sales team, payment terms, freight and minimum order
// value of the order detail form: the lookups, the exits that validate the
// header's parties and terms and fill their defaults, and the freight box.
#include <set>

#include "core/u_orvex_db.h"
#include "core/u_orvex_forms.h"
#include "forms/pesquisaglobal.h"
#include "orders/u_digitacaopedido.h"
#include "orders/u_digitacaopedidodetalhe.h"
#include "platform/base/exception.h"
#include "platform/base/format.h"
#include "platform/base/text.h"
#include "platform/ui/dialogs.h"

namespace orvex {

using namespace ui;


namespace {

constexpr TColor clMenu = -16777212;

// Clears the statement first, so a query object used twice in a handler, such as q in DBEdit5Exit,
// does not keep lines of its earlier text. It shares its name with the row counter further down:
// the call with a vector sets text, the call with the query alone counts rows.
void Linhas(db::Query& q, const std::vector<std::string>& lines) {
  q.SQL().Clear();
  for (const auto& l : lines) q.SQL().Add(l);
}
// A closed dataset and a column the statement does not select both give Null here, so callers can
// read optional columns without testing first. The price is that a misspelled column name also
// reads as Null instead of raising an error.
Variant Valor(db::Dataset& d, const std::string& campo) {
  db::Field* f = d.Active() ? d.FindField(campo) : nullptr;
  return f ? f->Value() : Variant::Null();
}
// Blank text counts as null: "   " gives true, while "0" gives false. Code that must also treat
// zero as missing therefore tests Num(...) != 0 instead, as the region checks do.
bool Nulo(db::Dataset& d, const std::string& campo) {
  Variant v = Valor(d, campo);
  return v.IsNull() || Trim(v.AsString()).empty();
}
// A number typed or stored as text: 0 when empty or not a number.
double Numero(const std::string& texto) { return StrToFloatDef(Trim(texto), 0); }
// Null, blank and unreadable text all come back as 0, so a result of 0 cannot tell a missing value
// from a stored zero. A closed dataset gives 0 as well, which lets flags be tested before their
// query is open.
double Num(db::Dataset& d, const std::string& campo) { return Nulo(d, campo) ? 0.0 : Numero(Valor(d, campo).AsString()); }
// Null becomes an empty string, but other text keeps its spaces. Callers that compare codes, such
// as the team and table numbers, trim the result themselves.
std::string Txt(db::Dataset& d, const std::string& campo) {
  Variant v = Valor(d, campo);
  return v.IsNull() ? std::string() : v.AsString();
}
// Writes a header column the list selects; the others are left alone.
void Poe(db::Dataset& d, const std::string& campo, const Variant& v) {
  if (db::Field* f = d.FindField(campo)) f->SetValue(v);
}
// The two states in which the exits write to the header. Handlers also run while the header is
// merely shown, so writes that are not tied to a user's change are put behind this test.
bool Editando(db::Dataset& d) { return d.State() == db::dsEdit || d.State() == db::dsInsert; }
// A number written into a statement's text: digits only.
std::string Inteiro(double v) { return FormatFloat("0", v); }

// One-step open for a statement with its values: close, replace the text, bind, open. The text has
// to go in before the binding, because the parameters are looked up by the names it contains. The
// query is left on its first row.
void Abre(db::Query& q, const std::vector<std::string>& sql,
          const std::vector<std::pair<std::string, Variant>>& params = {}) {
  q.Close();
  Linhas(q, sql);
  for (const auto& [nome, valor] : params) q.ParamByName(nome).SetValue(valor);
  q.Open();
}

// Moves to the last row so that the cursor has fetched everything before RecordCount is read, then
// returns to the first, because callers read the first row right after counting. An empty result
// returns 0 without moving.
int Linhas(db::Query& q) {
  if (q.IsEmpty()) return 0;
  q.Last();
  int n = q.RecordCount();
  q.First();
  return n;
}

// The search dialog as the header's lookups open it; Null when cancelled
// or when the dialog is not there.
Variant Pesquisa(const std::string& sql, int resultado, int coluna, int operador) {
  // The resultado argument is the position, counted from 1, of the select column to hand back.
  // SpeedButton4Click passes 5 to receive C.CODIGO_CLIENTE, its fifth column, while lookups that
  // list the description first and the code second pass 2. Reordering a lookup's columns means
  // changing this number too.
  if (!F_PesquisaGlobal5 || sql.empty()) return Variant::Null();
  return F_PesquisaGlobal5->Open(sql, resultado, coluna, operador, pgWordSearch, "");
}

// The amount is shown when the species' minimum check is switched on, that is when the flag is
// exactly 1. A stored amount with the flag at 0 still reads "Não há". The row must carry both
// columns, otherwise the flag reads as 0.
std::string TextoMinimoParcela(db::Dataset& d) {
  return Num(d, "VALIDA_MINIMO_PARCELAS") == 1 ? FormatFloat(",0.00", Num(d, "VALOR_MINIMO_PARCELA")) : "Não há";
}

// The categories linked to the agent ('R') or to the customer ('C').
struct LadoCategoria {
  // Written into each row as TIPO and also used as the sort key when both sides are joined:
  // descending order puts 'R' before 'C', ascending puts 'C' first. Changing these letters changes
  // which side's category is proposed.
  const char* tipo;
  const char* tabela;
  const char* coluna;
};
constexpr LadoCategoria kAgente{"R", "ORVEX_VEN.CATEGORIA_PEDIDO_REPRESENTANTE", "CODIGO_REPRESENTANTE"};
constexpr LadoCategoria kCliente{"C", "ORVEX_VEN.CATEGORIA_PEDIDO_CLIENTE", "CODIGO_CLIENTE"};

// Choices for SqlCategorias. A filtro of 1 reads the customer's links alone, 2 joins both sides
// with the agent's first, 3 joins both with the customer's first, and other values read the
// agent's links alone.
struct OpcoesCategoria {
  int filtro = 0;
  // Spliced into the statement as they stand. The exits pass ":REPRESENTANTE" and ":CLIENTE" and
  // bind them afterwards; the lookup passes digits, because the dialog takes a plain statement.
  std::string agente, cliente;  // literal or parameter text
  std::string empresa;          // literal of the company test; empty: none
  bool ativa = true;
  bool porCategoria = false;    // restricted to :CATEGORIA
  bool contagem = false;        // CATEGORIA_PEDIDO, the number offered
  bool pesquisa = false;        // the search dialog's rows: only the columns it shows
};

// Builds the category list in layers: one inner select per side, joined when both are wanted, then
// an outer DISTINCT select with the sort. For the dialog a third layer trims the columns. The same
// text serves the default proposal, the validation of a typed category and the lookup, so a change
// here reaches all three.
std::vector<std::string> SqlCategorias(const OpcoesCategoria& o) {
  // Produces one side of the list. Both sides go through this one builder, which keeps their
  // columns equal in number and order, as the UNION requires. TIPO differs between the sides, so a
  // category linked to both the agent and the customer stays as two rows.
  auto lado = [&](const LadoCategoria& l, const std::string& valor) {
    std::vector<std::string> s = {
        std::string("SELECT CP.SEQUENCIAL_CATEGORIA_PEDIDO \"Código\", CP.DESCRICAO \"Descrição\", NVL(L.\"DEFAULT\", 0) "
                    "\"Padrão\", NVL(CP.CATEGORIA_DEFAULT, 0) \"Principal\", '") + l.tipo + "' TIPO, "
            "CP.FATURAMENTO_PRODUTO_FALTA",
        std::string("  FROM ORVEX_VEN.CATEGORIA_PEDIDO CP, ") + l.tabela + " L",
        " WHERE L.SEQUENCIAL_CATEGORIA_PEDIDO = CP.SEQUENCIAL_CATEGORIA_PEDIDO",
        std::string("   AND L.") + l.coluna + " = " + valor};
    if (o.ativa) s.push_back("   AND CP.ATIVA = 1");
    // A category without the company restriction passes for every company; one marked with
    // PERMISSAO_EMPRESA 1 needs a row for this company in CATEGORIA_PEDIDO_EMPRESA. The whole test
    // is left out when no company text is given.
    if (!o.empresa.empty())
      s.push_back("   AND (NVL(CP.PERMISSAO_EMPRESA, 0) = 0 OR (CP.PERMISSAO_EMPRESA = 1 AND EXISTS (SELECT 1 FROM "
                  "ORVEX_VEN.CATEGORIA_PEDIDO_EMPRESA CPE WHERE CPE.SEQUENCIAL_CATEGORIA_PEDIDO = "
                  "CP.SEQUENCIAL_CATEGORIA_PEDIDO AND CPE.CODIGO_EMPRESA = " + o.empresa + ")))");
    if (o.porCategoria) s.push_back("   AND CP.SEQUENCIAL_CATEGORIA_PEDIDO = :CATEGORIA");
    return s;
  };
  std::vector<std::string> out;
  // Decides more than the UNION: with both sides present, TIPO and the main mark join the selected
  // columns, because the sort below uses them and a DISTINCT select can sort only by what it
  // selects.
  bool uniao = o.filtro == 2 || o.filtro == 3;
  std::string colunas = uniao ? "\"Código\", \"Descrição\", \"Padrão\", \"Principal\", TIPO" : "\"Código\", \"Descrição\", \"Padrão\"";
  // The optional count gives every row the number of different categories, not the number of rows.
  // A category linked to both agent and customer yields two rows but a count of 1, and DBEdit4Exit
  // then treats it as the single choice.
  out.push_back("SELECT /*PRG#270*/ DISTINCT " + colunas + ", FATURAMENTO_PRODUTO_FALTA, \"Principal\" CATEGORIA_DEFAULT" +
                std::string(o.contagem ? ", COUNT(DISTINCT(\"Código\")) OVER() CATEGORIA_PEDIDO" : ""));
  out.push_back("  FROM (");
  auto junta = [&](std::vector<std::string> s) { out.insert(out.end(), s.begin(), s.end()); };
  // A filtro outside 1, 2 and 3 falls into the other branch and reads the agent's side. The text
  // then contains just one of the two party parameters, which is why callers look them up with
  // FindParam and skip the missing one.
  if (o.filtro == 1) {
    junta(lado(kCliente, o.cliente));
  } else {
    junta(lado(kAgente, o.agente));
    if (uniao) {
      out.push_back(" UNION");
      junta(lado(kCliente, o.cliente));
    }
  }
  out.push_back(")");
  // The wrapper is inserted at the front and its closing parenthesis added at the end, so the
  // statement built so far becomes an inner view.
  if (o.pesquisa) {
    // The exit's columns stay inside; the order still reads the main mark.
    out.insert(out.begin(), "SELECT " + colunas + " FROM (");
    out.push_back(")");
    // The sort belongs to the outermost select, since an order inside the view would not bind the
    // result. It names CATEGORIA_DEFAULT because, without the union, the view exposes the main
    // mark under that alias alone.
    if (o.filtro == 2)
      out.push_back(" ORDER BY TIPO DESC, \"Padrão\" DESC, CATEGORIA_DEFAULT DESC");
    else if (o.filtro == 3)
      out.push_back(" ORDER BY TIPO, \"Padrão\" DESC, CATEGORIA_DEFAULT DESC");
    else
      out.push_back(" ORDER BY \"Padrão\" DESC, CATEGORIA_DEFAULT DESC");
    return out;
  }
  if (o.filtro == 2)
    out.push_back(" ORDER BY TIPO DESC, \"Padrão\" DESC, \"Principal\" DESC");
  else if (o.filtro == 3)
    out.push_back(" ORDER BY TIPO, \"Padrão\" DESC, \"Principal\" DESC");
  else
    out.push_back(" ORDER BY \"Padrão\" DESC, \"Principal\" DESC");
  return out;
}

// The conditions usable with a price table (:NUMERO_TABELA or a literal):
// 'CA' tables list them, 'CO' tables price items with them, 'UN' take any.
std::vector<std::string> CondicaoDaTabela(const std::string& tabela) {
  // The lines start with AND, so they must follow a WHERE, and they refer to P, so the calling
  // statement must read CONDICAO_PAGAMENTO under that alias. The 'UN' test does not mention P at
  // all, which is what lets every condition through for such a table. The table text appears three
  // times; as a parameter it is bound by its one name.
  return {"   AND (EXISTS (SELECT 1 FROM ORVEX_VEN.TABELA_PRECO T, ORVEX_VEN.TABELA_PRECO_CONDICAO TC",
          "                 WHERE T.NUMERO_TABELA = " + tabela + " AND T.TIPO_PRECO = 'CA'",
          "                   AND TC.SEQUENCIAL_TABELA_PRECO = T.SEQUENCIAL_TABELA_PRECO",
          "                   AND TC.SEQUENCIAL_CONDICAO_PAGAMENTO = P.SEQUENCIAL_CONDICAO_PAGAMENTO)",
          "     OR EXISTS (SELECT 1 FROM ORVEX_VEN.TABELA_PRECO T, ORVEX_VEN.ITEM_PRECO IP",
          "                 WHERE T.NUMERO_TABELA = " + tabela + " AND T.TIPO_PRECO = 'CO'",
          "                   AND IP.SEQUENCIAL_TABELA_PRECO = T.SEQUENCIAL_TABELA_PRECO",
          "                   AND IP.SEQUENCIAL_CONDICAO_PAGAMENTO = P.SEQUENCIAL_CONDICAO_PAGAMENTO)",
          "     OR EXISTS (SELECT 1 FROM ORVEX_VEN.TABELA_PRECO T",
          "                 WHERE T.NUMERO_TABELA = " + tabela + " AND T.TIPO_PRECO = 'UN'))"};
}

}  // namespace

// ------------------------------------------------------------ connections

void TF_DigitacaoPedidoDetalhe::LigaCliente() {
  // OnEnter and OnExit of this edit work as a pair: the entry notes the customer code and the exit
  // compares it with the code then in the header, to tell a changed customer from a mere pass
  // through the field.
  DBEdit4->OnEnter = [this](TObject* s) { DBEdit4Enter(s); };
  DBEdit4->OnExit = [this](TObject* s) { DBEdit4Exit(s); };
  DBEdit4->OnKeyDown = [this](TObject* s, uint16_t& k, TShiftState sh) { DBEdit4KeyDown(s, k, sh); };
  btnCliente->OnClick = [this](TObject* s) { B_ClienteClick(s); };
  DBEdit1->OnExit = [this](TObject* s) { DBEdit1Exit(s); };
  DBEdit1->OnKeyDown = [this](TObject* s, uint16_t& k, TShiftState sh) { DBEdit1KeyDown(s, k, sh); };
  btnAgente->OnClick = [this](TObject* s) { b_representanteClick(s); };
  dbEquipeVenda->OnExit = [this](TObject* s) { dbEquipeVendaExit(s); };
  dbEquipeVenda->OnKeyDown = [this](TObject* s, uint16_t& k, TShiftState sh) { dbEquipeVendaKeyDown(s, k, sh); };
  btnEquipeVenda->OnClick = [this](TObject* s) { b_EquipeVendaClick(s); };
  DBEdit3->OnExit = [this](TObject* s) { DBEdit3Exit(s); };
  DBEdit5->OnExit = [this](TObject* s) { DBEdit5Exit(s); };
  DBEdit6->OnExit = [this](TObject* s) { DBEdit6Exit(s); };
  DBEdit11->OnExit = [this](TObject* s) { DBEdit11Exit(s); };
  DBEdit12->OnExit = [this](TObject* s) { DBEdit12Exit(s); };
  // These four edits share one key handler, which finds the matching button from its sender. An
  // edit added here also needs its own case in DBEditTermoKeyDown, otherwise F3 does nothing on
  // it.
  for (TDBEdit* e : {DBEdit3, DBEdit5, DBEdit6, DBEdit11})
    e->OnKeyDown = [this](TObject* s, uint16_t& k, TShiftState sh) { DBEditTermoKeyDown(s, k, sh); };
  btnCategoria->OnClick = [this](TObject* s) { B_CategoriaClick(s); };
  btnTabelaPreco->OnClick = [this](TObject* s) { B_TabelaPrecoClick(s); };
  btnCondicaoPagamento->OnClick = [this](TObject* s) { B_CondicaoPagamentoClick(s); };
  btnEspecieCobranca->OnClick = [this](TObject* s) { B_EspeciePagamentoClick(s); };
  chkCobrarFrete->OnPropertiesChange = [this](TObject* s) { cxDBCheckBox1PropertiesChange(s); };
  dblkModalidadeFrete->OnCloseUp = [this](TObject* s) { dblkModalidadeFreteCloseUp(s); };
  // The combo reads its rows through DS_ModalidadePadrao, which is tied to its query just below.
  // Its key and list names must match column aliases of the statement set at the end of this
  // method.
  dblkModalidadeFrete->SetListSource(&DS_ModalidadePadrao);
  dblkModalidadeFrete->KeyField = "CODIGO_MODALIDADE_FRETE";
  dblkModalidadeFrete->ListField = "DESC_MODALIDADE";
  DS_ModalidadePadrao.SetDataSet(&Q_ModalidadePadrao);
  // Hooks work to every opening of Q_Cliente, so both BuscaRepresentanteCliente and DBEdit4Exit
  // refresh the section panel and the purchase order requirement without calling for it.
  Q_Cliente.AfterOpen = [this](db::Dataset& d) { Q_ClienteAfterOpen(d); };
  check_enderecoprincipal->OnClick = [this](TObject* s) { check_enderecoprincipalClick(s); };
  check_outro->OnClick = [this](TObject* s) { check_outroClick(s); };
  DBLookupComboBox2->OnCloseUp = [this](TObject* s) { DBLookupComboBox2CloseUp(s); };
  DBLookupComboBox2->OnExit = [this](TObject* s) { DBLookupComboBox2Exit(s); };
  // The list shows addresses, while the key is the delivery place's sequence number.
  // DBLookupComboBox2CloseUp uses that same key to position Q_LocalEntrega before the labels are
  // filled.
  DBLookupComboBox2->SetListSource(&DS_LocalEntrega);
  DBLookupComboBox2->KeyField = "SEQUENCIAL_LOCAL_ENTREGA";
  DBLookupComboBox2->ListField = "ENDERECO_LOCAL_ENTREGA";
  B_Local_Entrega->OnClick = [this](TObject* s) { B_Local_EntregaClick(s); };
  btnSecao->OnClick = [this](TObject* s) { b_secaoClick(s); };
  DBEdit9->OnExit = [this](TObject* s) { DBEdit9Exit(s); };
  DBEdit9->OnKeyDown = [this](TObject* s, uint16_t& k, TShiftState sh) { DBEdit9KeyDown(s, k, sh); };
  b_porto->OnClick = [this](TObject* s) { b_portoClick(s); };
  DBEdit14->OnExit = [this](TObject* s) { DBEdit14Exit(s); };
  DBEdit14->OnKeyDown = [this](TObject* s, uint16_t& k, TShiftState sh) { DBEdit14KeyDown(s, k, sh); };
  SpeedButton4->OnClick = [this](TObject* s) { SpeedButton4Click(s); };
  DBEdit15->OnExit = [this](TObject* s) { DBEdit15Exit(s); };
  DBEdit15->OnKeyDown = [this](TObject* s, uint16_t& k, TShiftState sh) { DBEdit15KeyDown(s, k, sh); };

  // The text is set once and later uses merely bind a new code and reopen. Customer and agent
  // share this query, each by entity code, so its content depends on which of them was looked up
  // last.
  Linhas(Q_Entidade, {"SELECT /*PRG#270*/ ID_ENTIDADE FROM ORVEX_VEN.ENTIDADE WHERE CODIGO_ENTIDADE = :CODIGO_ENTIDADE"});
  // The customer's own modality comes first (PADRAO 1) beside the company's
  // default; the NF-e layouts before version 4 know no modalities 3 and 4.
  Linhas(Q_ModalidadePadrao,
         {"SELECT /*PRG#270*/ CODIGO_MODALIDADE_FRETE, DESC_MODALIDADE, PADRAO, COBRAR_FRETE_VENDA FROM (",
          "SELECT P.CODIGO_MODALIDADE_FRETE, SUBSTR(P.CODIGO_MODALIDADE_FRETE || ' - ' || P.DESCRICAO, 1, 120) "
          "DESC_MODALIDADE,",
          "       DECODE(P.CODIGO_MODALIDADE_FRETE, PR.FRETE_PADRAO, 1, 0) PADRAO, 0 COBRAR_FRETE_VENDA",
          "  FROM ORVEX_FIS.MODALIDADE_FRETE_NFE P, ORVEX_VEN.PARAMETROS PR",
          " WHERE PR.CODIGO_EMPRESA = :CODIGO_EMPRESA",
          "   AND NOT EXISTS (SELECT 1 FROM ORVEX_FIN.CLIENTE CL WHERE CL.CODIGO_CLIENTE = :CODIGO_CLIENTE",
          "                      AND CL.CODIGO_MODALIDADE_FRETE = P.CODIGO_MODALIDADE_FRETE)",
          "   AND (P.CODIGO_MODALIDADE_FRETE NOT IN (3, 4) OR",
          "        (SELECT NVL(SUBSTR(MAX(N.VERSAO_XML_NFE), 1, 1), '0') FROM ORVEX_NFE.PARAMETROS N",
          "          WHERE N.CODIGO_EMPRESA = PR.CODIGO_EMPRESA) >= '4')",
          "UNION",
          "SELECT P.CODIGO_MODALIDADE_FRETE, SUBSTR(P.CODIGO_MODALIDADE_FRETE || ' - ' || P.DESCRICAO, 1, 120),",
          "       1, CL.COBRAR_FRETE_VENDA",
          "  FROM ORVEX_FIS.MODALIDADE_FRETE_NFE P, ORVEX_VEN.PARAMETROS PR, ORVEX_FIN.CLIENTE CL",
          " WHERE PR.CODIGO_EMPRESA = :CODIGO_EMPRESA",
          "   AND CL.CODIGO_CLIENTE = :CODIGO_CLIENTE",
          "   AND P.CODIGO_MODALIDADE_FRETE = CL.CODIGO_MODALIDADE_FRETE",
          "   AND (P.CODIGO_MODALIDADE_FRETE NOT IN (3, 4) OR",
          "        (SELECT NVL(SUBSTR(MAX(N.VERSAO_XML_NFE), 1, 1), '0') FROM ORVEX_NFE.PARAMETROS N",
          "          WHERE N.CODIGO_EMPRESA = PR.CODIGO_EMPRESA) >= '4'))",
          " ORDER BY PADRAO DESC, CODIGO_MODALIDADE_FRETE"});
}

// Takes the first control that can receive the cursor, trying the alternative when the first is
// null or cannot take it. When neither can, nothing happens. Callers use it before messages and
// aborts, so a failure to move must not hide the message that follows.
void TF_DigitacaoPedidoDetalhe::FocaSePuder(TWinControl* controle, TWinControl* alternativa) {
  try {
    if (controle && controle->CanFocus())
      controle->SetFocus();
    else if (alternativa && alternativa->CanFocus())
      alternativa->SetFocus();
  } catch (const std::exception&) {
    // Moving the cursor is a courtesy; the step goes on without it.
  }
}

// Goes on to the items once a new order's header is complete. The exits of category, price table,
// payment condition and charge species each call it after setting their own flag, so whichever is
// completed last triggers the step, whatever order the user filled them in. Existing orders are
// excluded by the insert test.
void TF_DigitacaoPedidoDetalhe::PassoItens() {
  if (Cabecalho().State() == db::dsInsert && Agente_OK && Cliente_OK && Categoria_OK && DataEntrega_OK &&
      TabelaPreco_OK && CondicaoPagamento_OK && EspeciePagamento_OK && NotaDevolucao_Ok && QuantidadePrevista_OK)
    B_Adiciona->Click();
}

// Key 2 of the clause table: the agent's sales regions, a single 0 when none.
void TF_DigitacaoPedidoDetalhe::RegioesRepresentante() {
  // The regions travel through a table because the customer statements read them with a subselect
  // on CHAVE = 2. Old rows are removed first, so regions of a previously chosen agent do not
  // count. Callers must run this before the statement that reads the table is opened or handed to
  // the dialog.
  LimpaClausulaIn(2);
  db::Query q("Data_Base");
  Abre(q, {"SELECT /*PRG#270*/ SEQUENCIAL_REGIAO_VENDA FROM ORVEX_FIN.REGIAO_REPRESENTANTE",
           " WHERE CODIGO_REPRESENTANTE = :CODIGO_REPRESENTANTE"},
       {{"CODIGO_REPRESENTANTE", Valor(Cabecalho(), "CODIGO_REPRESENTANTE")}});
  // With no region the query is empty, so the 0 is inserted and the loop below has nothing to add.
  // With regions, the 0 is skipped and each one becomes a row.
  if (q.IsEmpty()) InsereClausulaIn(2, Variant(0));
  for (; !q.Eof(); q.Next()) InsereClausulaIn(2, q.Fields(0).Value());
}

// ------------------------------------------------------------ the customer

void TF_DigitacaoPedidoDetalhe::DBEdit4Enter(TObject*) {
  // Remembers the code the field had when the cursor came in. DBEdit4Exit compares it with the new
  // one to decide whether the header's region may stay and whether the credit limit update and the
  // freight default must be redone.
  vcodClienteAntigo = Num(Cabecalho(), "CODIGO_ENTIDADE_CLIENTE");
}

// F3 respects the button's state, so a locked customer cannot be changed from the keyboard. Escape
// sends the cursor back to the agent, or to the panel when the agent's edit cannot take it.
void TF_DigitacaoPedidoDetalhe::DBEdit4KeyDown(TObject*, uint16_t& key, TShiftState) {
  if (key == VK_F3 && btnCliente->Enabled()) btnCliente->Click();
  if (key == VK_ESCAPE) FocaSePuder(DBEdit1, Panel_AgenteCliente);
}

// Builds the customer list to match the filter in force. In 'R' mode a known agent narrows it by
// live link and by region; in the other modes a known agent narrows it by live link alone. Without
// an agent the list covers customers linked to whatever agent, and the agent is looked for after
// the choice.
void TF_DigitacaoPedidoDetalhe::B_ClienteClick(TObject* sender) {
  db::Query& cab = Cabecalho();
  FocaSePuder(DBEdit4);
  std::vector<std::string> sql = {
      "SELECT /*PRG#270*/ DISTINCT E.CODIGO_ENTIDADE \"Código\", E.FANTASIA \"Fantasia\", E.NOME \"Razão Social\",",
      "       E.CPF_CNPJ \"CNPJ\"",
      "  FROM ORVEX_VEN.V_ENTIDADE E, ORVEX_FIN.CLIENTE C, ORVEX_FIN.CLIENTE_REPRESENTANTE CR",
      " WHERE C.ID_ENTIDADE = E.ID_ENTIDADE",
      "   AND CR.CODIGO_CLIENTE = C.CODIGO_CLIENTE"};
  // A link to an agent is kept when removed and merely marked with date and user, so a live link
  // needs both columns empty. The same pair of tests recurs in the other agent statements of the
  // form.
  const std::string vinculo = "   AND CR.DATA_EXCLUSAO IS NULL AND CR.USUARIO_EXCLUSAO IS NULL";
  bool regiao = vFiltro_digitacao_pedido == "R";
  bool exitoCliente = false;
  if (!regiao) {
    if (!Nulo(cab, "CODIGO_REPRESENTANTE")) {
      sql.push_back(vinculo);
      sql.push_back("   AND CR.CODIGO_REPRESENTANTE = " + Inteiro(Num(cab, "CODIGO_REPRESENTANTE")));
    }
  } else if (!Nulo(cab, "CODIGO_ENTIDADE_REPRESENTANTE")) {
    exitoCliente = true;
    sql.push_back(vinculo);
    sql.push_back("   AND CR.CODIGO_REPRESENTANTE = " + Inteiro(Num(cab, "CODIGO_REPRESENTANTE")));
    // A region already in the header is the narrower filter and wins. When it is 0 or empty, the
    // customer may belong to whichever region the agent serves, which needs the clause table
    // filled before the dialog runs the text.
    if (Num(cab, "SEQUENCIAL_REGIAO_VENDA") != 0) {
      sql.push_back("   AND C.SEQUENCIAL_REGIAO_VENDA = " + Inteiro(Num(cab, "SEQUENCIAL_REGIAO_VENDA")));
    } else {
      RegioesRepresentante();
      sql.push_back("   AND C.SEQUENCIAL_REGIAO_VENDA IN (SELECT NUMERO FROM ORVEX.CLAUSULA_IN WHERE CHAVE = 2)");
    }
  }
  sql.push_back(" ORDER BY E.FANTASIA");
  // Each line gets a line break when joined, so the last word of one line and the first of the
  // next stay apart.
  std::string texto;
  for (const auto& l : sql) texto += l + "\n";
  Variant v = Pesquisa(texto, 1, 2, 3);
  // A cancelled search leaves before the header is touched, so the customer already there stays.
  if (v.IsNull()) return;
  cab.FieldByName("CODIGO_ENTIDADE_CLIENTE").SetValue(v);
  // With the agent known in 'R' mode, the full customer exit validates the pair and loads the
  // defaults. Otherwise BuscaRepresentanteCliente runs, and it starts that same exit itself when
  // it can fill in a single agent.
  if (exitoCliente)
    DBEdit4Exit(sender);
  else
    BuscaRepresentanteCliente();
}

namespace {
// The customer's sales region into the header; a customer without one
// stops the step.
void RegiaoDoCliente(db::Query& cab) {
  // Works from CODIGO_CLIENTE, so the customer's own code must already be in the header; the
  // entity code shown in the edit will not do. Both callers fill it just before.
  Variant regiao = RetornaCampo("ORVEX_FIN.CLIENTE", "SEQUENCIAL_REGIAO_VENDA", "CODIGO_CLIENTE", "",
                                Valor(cab, "CODIGO_CLIENTE"));
  // A blank region counts as none. The message is followed by Abort, which leaves the calling exit
  // too, so no agent search or default runs for a customer without a region. The customer's code
  // and name stay in the header at that point.
  if (regiao.IsNull() || Trim(regiao.AsString()).empty()) {
    MessageDlg(" Este cliente não tem uma região de venda cadastrada.\r Cadastre uma região para o cliente ou "
               "informe uma região \r na tela de seleção de pedidos.",
               MsgDlgType::Information, mbOK);
    Abort();
  }
  Poe(cab, "SEQUENCIAL_REGIAO_VENDA", regiao);
  Poe(cab, "REGIAO_VENDA", RetornaCampo("ORVEX_FIN.REGIAO_VENDA", "NOME", "SEQUENCIAL_REGIAO_VENDA", "", regiao));
}
}  // namespace

// Finds the agent from the customer, the reverse of the usual order. It resolves the customer,
// brings its region to the header, and lists the agents with a live link who also serve that
// region. None stops the step, exactly one is filled in, and several leave the choice to the user.
void TF_DigitacaoPedidoDetalhe::BuscaRepresentanteCliente() {
  db::Query& cab = Cabecalho();
  if (Nulo(cab, "CODIGO_ENTIDADE_CLIENTE") || !RegistroAlterado(&cab) || sair) return;
  // 1.
  Q_Entidade.Close();
  // Two keys are involved: the edit holds the entity code, while links, tables and species hang on
  // CODIGO_CLIENTE. Q_Cliente turns one into the other, and the region step below depends on the
  // result.
  Q_Entidade.ParamByName("CODIGO_ENTIDADE").SetValue(Valor(cab, "CODIGO_ENTIDADE_CLIENTE"));
  Q_Entidade.Open();
  Q_Cliente.Close();
  Q_Cliente.ParamByName("CODIGO_ENTIDADE").SetValue(Valor(cab, "CODIGO_ENTIDADE_CLIENTE"));
  Q_Cliente.ParamByName("CODIGO_EMPRESA").SetValue(Valor(cab, "CODIGO_EMPRESA"));
  Q_Cliente.Open();
  Poe(cab, "CODIGO_CLIENTE", Valor(Q_Cliente, "CODIGO_CLIENTE"));
  Poe(cab, "NOME_CLIENTE", Valor(Q_Cliente, "NOME"));
  vUf_Cliente = Txt(Q_Cliente, "UF");
  // 2.
  RegiaoDoCliente(cab);
  // 3. The agents are counted here, once each: the join repeats an agent
  // for every user of its region.
  db::Query q("Data_Base");
  // An agent qualifies by having both a live link to the customer and the customer's region among
  // its own. A linked agent who does not serve that region is left out, so the warning below can
  // appear for a customer that does have agents.
  Abre(q,
       {"SELECT /*PRG#270*/ DISTINCT E.CODIGO_ENTIDADE, ER.CODIGO_ENTIDADE ENTIDADE_REPRESENTANTE",
        "  FROM ORVEX_VEN.ENTIDADE E, ORVEX_FIN.CLIENTE C, ORVEX_FIN.CLIENTE_REPRESENTANTE CR,",
        "       ORVEX_FIN.REPRESENTANTE R, ORVEX_VEN.ENTIDADE ER, ORVEX_FIN.REGIAO_REPRESENTANTE RR,",
        "       ORVEX_FIN.REGIAO_VENDA RV, ORVEX_FIN.REGIAO_USUARIO RU",
        " WHERE E.CODIGO_ENTIDADE = :CODIGO_ENTIDADE",
        "   AND C.ID_ENTIDADE = E.ID_ENTIDADE",
        "   AND CR.CODIGO_CLIENTE = C.CODIGO_CLIENTE",
        "   AND CR.DATA_EXCLUSAO IS NULL AND CR.USUARIO_EXCLUSAO IS NULL",
        "   AND R.CODIGO_REPRESENTANTE = CR.CODIGO_REPRESENTANTE",
        "   AND ER.ID_ENTIDADE = R.ID_ENTIDADE",
        "   AND RR.CODIGO_REPRESENTANTE = R.CODIGO_REPRESENTANTE",
        "   AND RV.SEQUENCIAL_REGIAO_VENDA = RR.SEQUENCIAL_REGIAO_VENDA",
        "   AND RU.SEQUENCIAL_REGIAO_VENDA = RV.SEQUENCIAL_REGIAO_VENDA",
        "   AND RV.SEQUENCIAL_REGIAO_VENDA = :REGIAO_VENDA"},
       {{"CODIGO_ENTIDADE", Valor(cab, "CODIGO_ENTIDADE_CLIENTE")},
        {"REGIAO_VENDA", Valor(cab, "SEQUENCIAL_REGIAO_VENDA")}});
  // The set removes repeats and unico keeps the code read last. Rows 12, 12 give a size of 1 and
  // unico 12, which can be used; rows 12, 15 give a size of 2, and unico is then ignored.
  std::set<std::string> agentes;
  Variant unico;
  for (; !q.Eof(); q.Next()) {
    agentes.insert(q.Fields(1).AsString());
    unico = q.Fields(1).Value();
  }
  // 4.
  if (agentes.empty()) {
    // The cursor is put back on the customer before Abort ends the step, so the user can correct
    // the code at once.
    MessageDlg("Não existe Representante relacionado com este cliente!", MsgDlgType::Warning, mbOK);
    FocaSePuder(DBEdit4, Panel_AgenteCliente);
    Abort();
  }
  // 5. Only into an empty agent field: a typed agent is never replaced.
  if (agentes.size() == 1 && Nulo(cab, "CODIGO_ENTIDADE_REPRESENTANTE")) {
    // The order of the two exits matters. The agent's exit turns the entity code into
    // CODIGO_REPRESENTANTE, which the customer's exit then needs to test the link and load the
    // defaults. The customer's exit may itself have called this method; it does not come back here
    // again, because the agent is no longer empty.
    cab.FieldByName("CODIGO_ENTIDADE_REPRESENTANTE").SetValue(unico);
    DBEdit1Exit(nullptr);
    DBEdit4Exit(nullptr);
  }
}

// Runs on each opening of Q_Cliente. For a new order with a customer that has sections, the price
// table field is locked, because DBEdit9Exit takes the table from the chosen section. Without
// sections the field is opened, and PadraoTabelaPreco settles it later.
void TF_DigitacaoPedidoDetalhe::Q_ClienteAfterOpen(db::Dataset& d) {
  db::Query& cab = Cabecalho();
  if (Editando(cab)) {
    bool secoes = Num(d, "TEM_SECAO") > 0;
    Panel_Secao->SetVisible(secoes);
    if (cab.State() == db::dsInsert) AtivaCampo(DBEdit5, btnTabelaPreco, !secoes);
  }
  // Refreshed even when the header is only being shown, unlike the panel above. An unknown
  // customer resets the requirement to 0, so the previous customer's value does not linger.
  vExigeInfPedidoCompraXML = d.IsEmpty() ? 0 : static_cast<int>(Num(d, "EXIGE_INF_PEDIDO_COMPRA_XML"));
}

// Translates a price table's two settings into list modes and grid columns. "P" with 1 turns on
// the product mix mode, "I" with 1 the per item mode, so the two cannot be on together. A
// variation of 0 turns both off and hides the two columns; a variation of 2 shows the columns with
// both modes off.
void TF_DigitacaoPedidoDetalhe::AplicaModosTabela(const std::string& tipoQtde, double variacao) {
  TF_DigitacaoPedido& lista = Lista();
  lista.vExibirQtdeNegociadaMixProduto = tipoQtde == "P" && variacao == 1;
  lista.vQtdeNegociadaPorItem = tipoQtde == "I" && variacao == 1;
  for (const char* n : {"cxGridItensDBTVNumeroItens", "cxGridItensDBTVPRECO_MINIMO"})
    if (TcxGridColumn* col = viewItens->ColumnByName(n)) col->Visible = variacao > 0;
}

// Proposes a price table, looking first at the customer's own tables and then at the agent's. A
// single candidate is filled in and the field locked. Cancelled tables are left out of both
// searches.
void TF_DigitacaoPedidoDetalhe::PadraoTabelaPreco() {
  db::Query& cab = Cabecalho();
  TF_DigitacaoPedido& lista = Lista();
  // Stays empty when the tables are shared between companies, which adds just a blank line to the
  // statements below. With decentralised tables it limits both searches to the current company.
  std::string empresa;
  if (Num(lista.Q_Parametros, "TABELA_PRECO_DESCENTRALIZADA") == 1)
    empresa = "   AND T.CODIGO_EMPRESA = " + Inteiro(Num(lista.Q_Empresa, "CODIGO_EMPRESA"));
  // Writes the table and its modes together and marks the step as done. The grid and the list
  // modes must follow the table, so a table number should not be filled in here without this
  // function.
  auto preenche = [&](db::Query& q) {
    Poe(cab, "NUMERO_TABELA", Valor(q, "NUMERO_TABELA"));
    Poe(cab, "DESCRICAO_TABELA_PRECO", Valor(q, "DESCRICAO"));
    Poe(cab, "TIPO_QTDE_NEGOCIADA", Valor(q, "TIPO_QTDE_NEGOCIADA"));
    Poe(cab, "VARIACAO_UNIDADE_VENDIDA", Valor(q, "VARIACAO_UNIDADE_VENDIDA"));
    TabelaPreco_OK = true;
    AplicaModosTabela(Txt(q, "TIPO_QTDE_NEGOCIADA"), Num(q, "VARIACAO_UNIDADE_VENDIDA"));
  };
  db::Query q("Data_Base");
  // The row marked as default sorts first, so the first row is the right proposal even when there
  // are several tables. With no default marked, the database decides which one comes first.
  Abre(q,
       {"SELECT /*PRG#270*/ T.NUMERO_TABELA, T.DESCRICAO, T.TIPO_QTDE_NEGOCIADA, T.VARIACAO_UNIDADE_VENDIDA",
        "  FROM ORVEX_VEN.TABELA_PRECO T, ORVEX_FIN.CLIENTE_TABELA_PRECO C",
        " WHERE C.SEQUENCIAL_TABELA_PRECO = T.SEQUENCIAL_TABELA_PRECO", "   AND C.CODIGO_CLIENTE = :CLIENTE",
        "   AND NVL(T.CANCELADO, 0) <> 1", empresa, " ORDER BY NVL(C.PADRAO, 0) DESC"},
       {{"CLIENTE", Valor(cab, "CODIGO_CLIENTE")}});
  if (!q.IsEmpty()) {
    // With two or more tables the first is proposed and the field stays open for another choice;
    // with exactly one it is locked. Linhas returns to the first row, which preenche then reads.
    AtivaCampo(DBEdit5, btnTabelaPreco, Linhas(q) >= 2);
    preenche(q);
  } else {
    AtivaCampo(DBEdit5, btnTabelaPreco, true);
  }
  // The agent's tables are a fallback: a number proposed above, or one the header already had,
  // ends the search here.
  if (!Nulo(cab, "NUMERO_TABELA")) return;
  Abre(q,
       {"SELECT /*PRG#270*/ T.NUMERO_TABELA, T.DESCRICAO, T.TIPO_QTDE_NEGOCIADA, T.VARIACAO_UNIDADE_VENDIDA,",
        "       COUNT(1) OVER() QTDE_TABELA",
        "  FROM ORVEX_VEN.TABELA_PRECO T, ORVEX_VEN.TABELA_PRECO_REPRESENTANTE TP",
        " WHERE TP.SEQUENCIAL_TABELA_PRECO = T.SEQUENCIAL_TABELA_PRECO",
        "   AND TP.CODIGO_REPRESENTANTE = :REPRESENTANTE", "   AND NVL(T.CANCELADO, 0) <> 1", empresa},
       {{"REPRESENTANTE", Valor(cab, "CODIGO_REPRESENTANTE")}});
  // No table for the agent leaves the field open for typing, and a single one is filled in and
  // locked. With several, nothing is proposed and the field stays as it was set above.
  if (q.IsEmpty()) {
    AtivaCampo(DBEdit5, btnTabelaPreco, true);
  } else if (Num(q, "QTDE_TABELA") == 1) {
    preenche(q);
    AtivaCampo(DBEdit5, btnTabelaPreco, false);
  }
}

namespace {
// The conditions allowed to a customer come from its situation, not from the customer directly,
// and are cut down to those usable with the header's price table. With principal set, just the
// situation's main condition can remain.
std::vector<std::string> SqlCondicoesCliente(bool principal) {
  std::vector<std::string> s = {
      "SELECT /*PRG#270*/ DISTINCT P.CODIGO_CONDICAO_PAGAMENTO, P.DESCRICAO",
      "  FROM ORVEX_VEN.CONDICAO_PAGAMENTO P, ORVEX_FIN.CONDICAO_SITUACAO S, ORVEX_FIN.CLIENTE C",
      " WHERE S.SEQUENCIAL_CONDICAO_PAGAMENTO = P.SEQUENCIAL_CONDICAO_PAGAMENTO",
      "   AND C.SEQUENCIAL_SITUACAO_CLIENTE = S.SEQUENCIAL_SITUACAO_CLIENTE", "   AND C.CODIGO_CLIENTE = :CLIENTE"};
  if (principal) s.push_back("   AND S.PRINCIPAL = 1");
  for (auto& l : CondicaoDaTabela(":NUMERO_TABELA")) s.push_back(l);
  return s;
}
}  // namespace

void TF_DigitacaoPedidoDetalhe::PadraoCondicaoPagamento() {
  db::Query& cab = Cabecalho();
  db::Query q("Data_Base");
  // Opens one of the two variants with the same two values. The table number is bound as text, and
  // it has to be in the header already, which is why DBEdit4Exit settles the price table before
  // asking for a condition.
  auto abre = [&](bool principal) {
    q.Close();
    Linhas(q, SqlCondicoesCliente(principal));
    q.ParamByName("CLIENTE").SetValue(Valor(cab, "CODIGO_CLIENTE"));
    q.ParamByName("NUMERO_TABELA").SetAsString(Txt(cab, "NUMERO_TABELA"));
    q.Open();
  };
  // The list gives code and description; the sequence number, the key the later checks use, is
  // fetched by code. All three header columns must change together, or the checks would test one
  // condition while the screen shows another.
  auto preenche = [&] {
    Poe(cab, "CODIGO_CONDICAO_PAGAMENTO", Valor(q, "CODIGO_CONDICAO_PAGAMENTO"));
    Poe(cab, "DESCRICAO_CONDICAO_PAGAMENTO", Valor(q, "DESCRICAO"));
    Poe(cab, "SEQUENCIAL_CONDICAO_PAGAMENTO",
        RetornaCampo("ORVEX_VEN.CONDICAO_PAGAMENTO", "SEQUENCIAL_CONDICAO_PAGAMENTO", "CODIGO_CONDICAO_PAGAMENTO", "",
                     Valor(q, "CODIGO_CONDICAO_PAGAMENTO")));
  };
  // The first opening asks whether there is a choice at all. A single usable condition is filled
  // in, the field locked and the step marked as done.
  abre(false);
  if (Linhas(q) == 1) {
    preenche();
    AtivaCampo(DBEdit6, btnCondicaoPagamento, false);
    CondicaoPagamento_OK = true;
    return;
  }
  // With several conditions, or none, the situation's main one is proposed if it fits the table.
  // The field stays open and CondicaoPagamento_OK is left alone, so a proposal here does not by
  // itself complete the step.
  abre(true);
  if (!q.IsEmpty()) preenche();
  AtivaCampo(DBEdit6, btnCondicaoPagamento, true);
}

// Settles the charge species in two passes. The first handles the automatic pick and the cases
// with a single species on the customer's or agent's list. The second counts the customer's
// species permitted for the payment condition and decides between filling, proposing and leaving
// open. The payment condition must be known before either pass.
void TF_DigitacaoPedidoDetalhe::PadraoEspecieCobranca() {
  db::Query& cab = Cabecalho();
  TF_DigitacaoPedido& lista = Lista();
  double busca = Num(lista.Q_Parametros, "BUSCA_ESPECIE_COBRANCA_VENDA");
  // Locks both ways of changing the species, the typed one and the lookup. SetReadOnly keeps the
  // value visible, while the disabled button also turns off F3, since the key handler checks the
  // button.
  auto travaEspecie = [&] {
    DBEdit11->SetReadOnly(true);
    btnEspecieCobranca->SetEnabled(false);
  };
  // 14. The header's codes: the edits show entity codes.
  if (Editando(cab)) {
    db::Query q("Data_Base");
    Abre(q, {"SELECT /*PRG#270*/ ID_ESPECIE_COBRANCA FROM ORVEX_FIN.ESPECIE_COBRANCA_CLIENTE",
             " WHERE CODIGO_CLIENTE = :CODIGO_CLIENTE"},
         {{"CODIGO_CLIENTE", Valor(cab, "CODIGO_CLIENTE")}});
    int n = Linhas(q);
    // A customer without species of its own gets the automatic pick when the parameter asks for
    // it. The category comes from the text of DBEdit3, while customer and company come from the
    // header.
    if (n == 0 && busca != 0) {
      double especie = buscaEspecieCobrancaPadrao(Num(cab, "SEQUENCIAL_CONDICAO_PAGAMENTO"), Numero(DBEdit3->Text()),
                                                  Num(cab, "CODIGO_CLIENTE"), Num(cab, "CODIGO_EMPRESA"));
      cab.FieldByName("ID_ESPECIE_COBRANCA").SetValue(Variant(especie));
      auto reg = RetornaRegistro("ORVEX_FIN.ESPECIE_COBRANCA", "DESCRICAO, TIPO, VALIDA_MINIMO_PARCELAS, VALOR_MINIMO_PARCELA",
                                 "ID_ESPECIE_COBRANCA", "", Variant(especie));
      if (reg) {
        Poe(cab, "DESCRICAO_ESPECIE_COBRANCA", reg->ParamByName("DESCRICAO").Value());
        Poe(cab, "DESCR_VALOR_MIN_PARCELA",
            Variant(reg->ParamByName("VALIDA_MINIMO_PARCELAS").Value().AsString() == "1"
                        ? FormatFloat(",0.00", Numero(reg->ParamByName("VALOR_MINIMO_PARCELA").Value().AsString()))
                        : "Não há"));
      }
      travaEspecie();
    } else {
      // The customer's own species is checked against its own list, not
      // the agent's, which a new order would otherwise still read here.
      if (n == 1) especie_pagamento_cliente = 1;
      // Reached with no customer species when the automatic pick is off, so the agent's list
      // decides. From here n counts whichever list was read last, and exactly one entry on it is
      // taken.
      if (n == 0) {
        Abre(q, {"SELECT /*PRG#270*/ ID_ESPECIE_COBRANCA FROM ORVEX_FIN.ESPECIE_COBRANCA_REPRES",
                 " WHERE CODIGO_REPRESENTANTE = :CODIGO_REPRESENTANTE"},
             {{"CODIGO_REPRESENTANTE", Valor(cab, "CODIGO_REPRESENTANTE")}});
        n = Linhas(q);
      }
      if (n == 1) {
        // The code is placed first and then sent through the field's own exit, which checks it
        // against the payment condition and the list in force and fills the description. A refusal
        // there aborts before the field is locked.
        cab.FieldByName("ID_ESPECIE_COBRANCA").SetValue(q.Fields(0).Value());
        DBEdit11Exit(DBEdit11);
        travaEspecie();
      }
    }
  }
  // 15.
  if (!(Nulo(cab, "ID_ESPECIE_COBRANCA") || RegistroAlterado(&cab)) || sair) return;
  especie_pagamento_cliente_padrao = 0;
  db::Query q("Data_Base");
  // The window functions repeat on every row the number of different permitted species and the
  // number marked as default, so the first row alone is enough for the decisions below. The
  // default sorts first and is thus the row preenche reads.
  Abre(q,
       {"SELECT /*PRG#270*/ E.ID_ESPECIE_COBRANCA, E.DESCRICAO, E.TIPO, E.VALIDA_MINIMO_PARCELAS, E.VALOR_MINIMO_PARCELA,",
        "       COUNT(DISTINCT(E.ID_ESPECIE_COBRANCA)) OVER() ESPECIE_COBRANCA,",
        "       SUM(NVL(EC.PADRAO, 0)) OVER() TOTAL_PADRAO",
        "  FROM ORVEX_FIN.ESPECIE_COBRANCA E, ORVEX_FIN.ESPECIE_COBRANCA_CLIENTE EC",
        " WHERE EC.ID_ESPECIE_COBRANCA = E.ID_ESPECIE_COBRANCA", "   AND EC.CODIGO_CLIENTE = :CLIENTE",
        "   AND ORVEX_FIN.PKG_ESPECIE_COBRANCA.ESPECIE_COBRANCA_PERMITIDA(E.ID_ESPECIE_COBRANCA,",
        "       :SEQUENCIAL_CONDICAO_PAGAMENTO) = 1",
        " ORDER BY NVL(EC.PADRAO, 0) DESC"},
       {{"CLIENTE", Valor(cab, "CODIGO_CLIENTE")},
        {"SEQUENCIAL_CONDICAO_PAGAMENTO", Valor(cab, "SEQUENCIAL_CONDICAO_PAGAMENTO")}});
  // An empty result gives 0 in both. The first value outlives this method: DBEdit11Exit and the
  // species lookup use the customer's list when it is not 0 and the agent's list when it is, and
  // ValidaValorMinimoPedido skips its check when it is not 0.
  especie_pagamento_cliente = static_cast<int>(Num(q, "ESPECIE_COBRANCA"));
  especie_pagamento_cliente_padrao = static_cast<int>(Num(q, "TOTAL_PADRAO"));
  auto preenche = [&](db::Query& r) {
    Poe(cab, "ID_ESPECIE_COBRANCA", Valor(r, "ID_ESPECIE_COBRANCA"));
    Poe(cab, "DESCRICAO_ESPECIE_COBRANCA", Valor(r, "DESCRICAO"));
    Poe(cab, "TIPO_ESPECIE_COBRANCA", Valor(r, "TIPO"));
    Poe(cab, "DESCR_VALOR_MIN_PARCELA", Variant(TextoMinimoParcela(r)));
  };
  // One permitted species leaves nothing to choose: it is filled in, locked and counted as done.
  // Otherwise a proposal is made when exactly one is marked as default, and the field opens unless
  // the automatic pick governs it.
  if (especie_pagamento_cliente == 1) {
    preenche(q);
    AtivaCampo(DBEdit11, btnEspecieCobranca, false);
    EspeciePagamento_OK = true;
  } else {
    if (especie_pagamento_cliente_padrao == 1) preenche(q);
    AtivaCampo(DBEdit11, btnEspecieCobranca, busca == 0);
  }
  // Several species with none marked leave no natural proposal on the customer's side. If the
  // agent has exactly one, that one is proposed, though EspeciePagamento_OK is not set here.
  if (especie_pagamento_cliente > 1 && especie_pagamento_cliente_padrao == 0) {
    db::Query a("Data_Base");
    Abre(a,
         {"SELECT /*PRG#270*/ E.ID_ESPECIE_COBRANCA, E.DESCRICAO, E.TIPO, E.VALIDA_MINIMO_PARCELAS, "
          "E.VALOR_MINIMO_PARCELA",
          "  FROM ORVEX_FIN.ESPECIE_COBRANCA E, ORVEX_FIN.ESPECIE_COBRANCA_REPRES ECR",
          " WHERE ECR.ID_ESPECIE_COBRANCA = E.ID_ESPECIE_COBRANCA", "   AND ECR.CODIGO_REPRESENTANTE = :REPRESENTANTE"},
         {{"REPRESENTANTE", Valor(cab, "CODIGO_REPRESENTANTE")}});
    if (Linhas(a) == 1) preenche(a);
  }
}

// The central step of the header. It checks that customer and agent belong together, then reloads
// what hangs on the customer: name, region, delivery place, category, price table, payment
// condition and species, in an order where each default can rely on the ones before it. Address
// and active checks follow, and a complete new order moves on to its items.
void TF_DigitacaoPedidoDetalhe::DBEdit4Exit(TObject*) {
  db::Query& cab = Cabecalho();
  TF_DigitacaoPedido& lista = Lista();
  // 1.
  if (Trim(DBEdit4->Text()).empty() && Nulo(cab, "CODIGO_ENTIDADE_CLIENTE")) {
    // An emptied field also empties what was derived from the customer, so no old name or state
    // survives. The state is kept in a member rather than in the header, hence the separate clear.
    if (Editando(cab)) {
      cab.FieldByName("CODIGO_CLIENTE").Clear();
      Poe(cab, "NOME_CLIENTE", Variant::Null());
      vUf_Cliente.clear();
      Poe(cab, "ID_ENTIDADE_CLIENTE", Variant(0));
    }
    return;
  }
  // 2.
  if (Nulo(cab, "CODIGO_ENTIDADE_REPRESENTANTE") && RegistroAlterado(&cab)) BuscaRepresentanteCliente();
  // 3.
  vcodClienteNovo = Num(cab, "CODIGO_ENTIDADE_CLIENTE");
  // 4.
  if (!Nulo(cab, "CODIGO_ENTIDADE_REPRESENTANTE") && !Nulo(cab, "CODIGO_ENTIDADE_CLIENTE") && RegistroAlterado(&cab)) {
    // 5.
    std::vector<std::string> sql = {"SELECT /*PRG#270*/ C.CODIGO_CLIENTE",
                                    "  FROM ORVEX_FIN.CLIENTE_REPRESENTANTE CR, ORVEX_FIN.CLIENTE C, ORVEX_VEN.ENTIDADE E",
                                    " WHERE CR.CODIGO_CLIENTE = C.CODIGO_CLIENTE", "   AND C.ID_ENTIDADE = E.ID_ENTIDADE",
                                    "   AND CR.CODIGO_REPRESENTANTE = :REPRESENTANTE",
                                    "   AND E.CODIGO_ENTIDADE = :ENTIDADE_CLIENTE",
                                    "   AND CR.DATA_EXCLUSAO IS NULL", "   AND CR.USUARIO_EXCLUSAO IS NULL"};
    // In 'R' mode the link is not enough: the customer must also lie in a region the agent may
    // sell to. An unchanged customer is tested against the region in the header. A new one may
    // come from a different region, so it is tested against all of the agent's regions; its own
    // region is taken over later in this exit.
    bool regiao = vFiltro_digitacao_pedido == "R";
    bool mesmaRegiao = regiao && Num(cab, "SEQUENCIAL_REGIAO_VENDA") != 0 && vcodClienteAntigo == vcodClienteNovo;
    if (mesmaRegiao) {
      sql.push_back("   AND C.SEQUENCIAL_REGIAO_VENDA = :SEQUENCIAL_REGIAO_VENDA");
    } else if (regiao) {
      RegioesRepresentante();
      sql.push_back("   AND C.SEQUENCIAL_REGIAO_VENDA IN (SELECT NUMERO FROM ORVEX.CLAUSULA_IN WHERE CHAVE = 2)");
    }
    db::Query q("Data_Base");
    Linhas(q, sql);
    q.ParamByName("REPRESENTANTE").SetValue(Valor(cab, "CODIGO_REPRESENTANTE"));
    q.ParamByName("ENTIDADE_CLIENTE").SetValue(Valor(cab, "CODIGO_ENTIDADE_CLIENTE"));
    // Bound under the same flag that added the parameter to the text. The two conditions must stay
    // equal, because the parameter exists in that one variant.
    if (mesmaRegiao) q.ParamByName("SEQUENCIAL_REGIAO_VENDA").SetValue(Valor(cab, "SEQUENCIAL_REGIAO_VENDA"));
    q.Open();
    // No row means no live link, or in 'R' mode possibly a foreign region. In 'R' mode the code is
    // cleared as well; in the others it stays for correction. Abort keeps the defaults below from
    // loading for a pair that does not fit.
    if (q.IsEmpty()) {
      if (!regiao) {
        MessageDlg("Este Cliente não é deste Representante!", MsgDlgType::Warning, mbOK);
      } else {
        MessageDlg("Este Cliente não é deste Representante ou o Cliente não pertence a Região de Venda informada!",
                   MsgDlgType::Warning, mbOK);
        cab.FieldByName("CODIGO_ENTIDADE_CLIENTE").Clear();
      }
      FocaSePuder(DBEdit4);
      Abort();
    }
    if (!sair) {
      // 6.
      cab.FieldByName("ID_ESPECIE_COBRANCA").Clear();
      Q_Entidade.Close();
      Q_Entidade.ParamByName("CODIGO_ENTIDADE").SetValue(Valor(cab, "CODIGO_ENTIDADE_CLIENTE"));
      Q_Entidade.Open();
      Q_Cliente.Close();
      Q_Cliente.ParamByName("CODIGO_ENTIDADE").SetValue(Valor(cab, "CODIGO_ENTIDADE_CLIENTE"));
      Q_Cliente.ParamByName("CODIGO_EMPRESA").SetValue(Valor(cab, "CODIGO_EMPRESA"));
      // Opening this query also runs its AfterOpen, which shows or hides the section panel and
      // sets the state of the price table field for a new order.
      Q_Cliente.Open();
      Poe(cab, "CODIGO_CLIENTE", Valor(Q_Cliente, "CODIGO_CLIENTE"));
      Poe(cab, "NOME_CLIENTE", Valor(Q_Cliente, "NOME"));
      Poe(cab, "ID_ENTIDADE_CLIENTE", Valor(Q_Cliente, "ID_ENTIDADE"));
      vUf_Cliente = Txt(Q_Cliente, "UF");
      // 7.
      Tab_Exp->SetTabVisible(vUf_Cliente == "EX");
      if (!Q_Cliente.IsEmpty()) {
        ExibeCreditoRede();
        lbLimitePedido->SetCaption(Txt(Q_Cliente, "TIPO_LIMITE_PEDIDO") == "D" ? "Limite p/ Dia" : "Limite p/ Pedido");
      }
      Visualiza_Descontos();
      Cliente_OK = true;
      // 8.
      AbreLocalEntregaCliente();
      // 9.
      if (!(Num(cab, "SEQUENCIAL_REGIAO_VENDA") != 0 && vcodClienteAntigo == vcodClienteNovo)) RegiaoDoCliente(cab);
      // 10.
      if (Nulo(cab, "SEQUENCIAL_CATEGORIA_PEDIDO") || RegistroAlterado(&cab)) {
        // Asks which categories agent and customer offer, with the count switched on. Inactive
        // ones are not filtered out at this point; DBEdit3Exit, called below on the chosen one,
        // accepts active categories alone.
        OpcoesCategoria o;
        o.filtro = vFiltroCategoriaVenda;
        o.agente = ":REPRESENTANTE";
        o.cliente = ":CLIENTE";
        o.ativa = false;
        o.contagem = true;
        db::Query c("Data_Base");
        Linhas(c, SqlCategorias(o));
        if (db::Param* p = c.Params().FindParam("REPRESENTANTE")) p->SetValue(Valor(cab, "CODIGO_REPRESENTANTE"));
        if (db::Param* p = c.Params().FindParam("CLIENTE")) p->SetValue(Valor(cab, "CODIGO_CLIENTE"));
        c.Open();
        // A category is offered when it is the single one or when the first row is a default.
        // Under filtro 2 the agent's rows sort first: with three categories, a default on the
        // customer's side alone is not on the first row and is not offered.
        bool oferta = !c.IsEmpty() && (Num(c, "CATEGORIA_PEDIDO") == 1 || Num(c, "Padrão") == 1);
        // A new order takes the offer even over an earlier category, since that one may have
        // belonged to another customer. A saved order takes it just when it has none.
        if (oferta && (cab.State() == db::dsInsert || Nulo(cab, "SEQUENCIAL_CATEGORIA_PEDIDO"))) {
          cab.FieldByName("SEQUENCIAL_CATEGORIA_PEDIDO").SetValue(Valor(c, "Código"));
          Poe(cab, "DESCRICAO_CATEGORIA", Valor(c, "Descrição"));
          DBEdit3Exit(DBEdit3);
        }
      }
      Categoria_OK = Num(cab, "SEQUENCIAL_CATEGORIA_PEDIDO") != 0;
      // 11., 12.
      if (Num(Q_Cliente, "TEM_SECAO") == 0) {
        Secao_OK = true;
        if (Nulo(cab, "NUMERO_TABELA") || RegistroAlterado(&cab)) PadraoTabelaPreco();
      }
      // 13.
      if (Nulo(cab, "CODIGO_CONDICAO_PAGAMENTO") || RegistroAlterado(&cab)) PadraoCondicaoPagamento();
      // 14., 15.
      PadraoEspecieCobranca();
      // 16. The customer row's entity (the header's code is a customer code).
      if (!Nulo(cab, "CODIGO_CLIENTE")) {
        db::Query e("Data_Base");
        // The outer joins keep the customer's row even when the postal code or the city is
        // missing. The checks can then name the first gap, where an inner join would return
        // nothing to report on.
        Abre(e,
             {"SELECT /*PRG#270*/ E.CODIGO_ENTIDADE, E.CEP, CI.ID_CIDADE, CI.DESCRICAO, CI.CODIGO_MUNICIPIO_IBGE",
              "  FROM ORVEX_VEN.ENTIDADE E, ORVEX_FIN.CLIENTE CL, ORVEX_FIN.CEP CE, ORVEX_FIN.CIDADE CI",
              " WHERE E.ID_ENTIDADE = CL.ID_ENTIDADE", "   AND E.CEP = CE.CEP(+)",
              "   AND CE.CODIGO_CIDADE = CI.ID_CIDADE(+)", "   AND CL.CODIGO_CLIENTE = :CODIGO_CLIENTE"},
             {{"CODIGO_CLIENTE", Valor(cab, "CODIGO_CLIENTE")}});
        auto cidade = [&](db::Query& r) {
          return "Verifique o cadastro de cidade!\rCódigo do município no IBGE não informado!\rCidade: " +
                 Txt(r, "ID_CIDADE") + " - " + Txt(r, "DESCRICAO");
        };
        // Ends in Abort, so the tests below form a chain: postal code first, then city, then the
        // municipality code. Each one may rely on the earlier ones having passed, and the user
        // sees a single message.
        auto recusa = [](const std::string& m) {
          MessageDlg(m, MsgDlgType::Warning, mbOK);
          Abort();
        };
        if (!e.IsEmpty()) {
          if (Nulo(e, "CEP")) recusa("Verifique o cadastro de entidade!\rCEP da entidade do cliente não informado!");
          if (Nulo(e, "ID_CIDADE"))
            recusa("Verifique o cadastro de CEP!\rCidade não informada para o CEP da entidade do cliente!\rCEP: " +
                   Txt(e, "CEP"));
          if (Nulo(e, "CODIGO_MUNICIPIO_IBGE")) recusa(cidade(e));
        }
        // 17.
        Abre(e,
             {"SELECT /*PRG#270*/ CL.CODIGO_CLIENTE, CL.RAZAO_SOCIAL, CE.CEP, CI.ID_CIDADE, CI.DESCRICAO,",
              "       CI.CODIGO_MUNICIPIO_IBGE",
              "  FROM ORVEX_FIN.CLIENTE CL, ORVEX_FIN.CEP CE, ORVEX_FIN.CIDADE CI", " WHERE CL.CEP = CE.CEP(+)",
              "   AND CE.CODIGO_CIDADE = CI.ID_CIDADE(+)", "   AND CL.CODIGO_CLIENTE = :CODIGO_CLIENTE"},
             {{"CODIGO_CLIENTE", Valor(cab, "CODIGO_CLIENTE")}});
        if (!e.IsEmpty()) {
          if (Nulo(e, "CEP")) recusa("Verifique o detalhe do cliente no cadastro de entidade!\rCEP do cliente não informado!");
          if (Nulo(e, "ID_CIDADE"))
            recusa("Verifique o cadastro de CEP!\rCidade não informada para o CEP do cliente!\rCEP: " + Txt(e, "CEP"));
          if (Nulo(e, "CODIGO_MUNICIPIO_IBGE")) recusa(cidade(e));
        }
      }
      // 18.
      pnlSituacaoPagamento->SetVisible(Txt(cab, "TIPO_ESPECIE_COBRANCA") == "CT");
      AjustaPainelSituacaoCliente();
      // 19.
      if (cab.State() == db::dsInsert && Agente_OK) {
        // Pairs each flag with the control that takes the cursor while that flag is still false.
        // The control is the field before the open one: a missing price table sends the cursor to
        // DBEdit3, the category, and a missing condition to DBEdit5, the table.
        struct Passo {
          bool ok;
          TWinControl* controle;
        } passos[] = {{Cliente_OK, DBEdit1},           {Secao_OK, DBEdit4},
                      {Categoria_OK, DBEdit9},         {TabelaPreco_OK, DBEdit3},
                      {CondicaoPagamento_OK, DBEdit5}, {EspeciePagamento_OK, DBEdit6},
                      {NotaDevolucao_Ok, DBEdit11},    {DataEntrega_OK, DBNotaDevolucao},
                      {QuantidadePrevista_OK, edtQuantidadePrevista}};
        bool todos = true;
        // Stops at the first open step, so the order of the list decides where the cursor goes.
        // When nothing is open, the item button is pressed. The whole block needs Agente_OK, which
        // is why the agent itself has no entry.
        for (const Passo& p : passos) {
          if (p.ok) continue;
          FocaSePuder(p.controle);
          todos = false;
          break;
        }
        if (todos) B_Adiciona->Click();
      }
    }
    // 20.
    AtualizaBotaoFechar();
  }
  // 21.
  Visualiza_Descontos();
  // 22.
  if (vcodClienteAntigo != vcodClienteNovo) {
    vExecutouAtualizacaoLimiteCredCliente = false;
    BuscaModalidadeFretePadrao();
  }
  // 23.
  if (!Trim(Txt(cab, "CODIGO_ENTIDADE_CLIENTE")).empty()) AtualizaCreditoCliente();
  // 24.
  if (Cliente_OK) {
    // Comes last and is not tied to the header having changed, so a customer made inactive is also
    // refused when the field is merely passed. The entity's number is looked up again from the
    // customer code, and a missing one is passed on as 0.
    Variant id = RetornaCampo("ORVEX_FIN.CLIENTE", "ID_ENTIDADE", "CODIGO_CLIENTE", "", Valor(cab, "CODIGO_CLIENTE"));
    if (EntidadeAtiva(id.IsNull() ? 0 : Numero(id.AsString())) == 0) {
      MessageDlg("Atenção! Esse Cliente encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! ",
                 MsgDlgType::Error, mbOK);
      Abort();
    }
  }
  (void)lista;
}

// ------------------------------------------------------- agent and team

void TF_DigitacaoPedidoDetalhe::DBEdit1KeyDown(TObject*, uint16_t& key, TShiftState) {
  if (key == VK_F3 && btnAgente->Enabled()) btnAgente->Click();
}

void TF_DigitacaoPedidoDetalhe::dbEquipeVendaKeyDown(TObject*, uint16_t& key, TShiftState) {
  if (key == VK_F3 && btnEquipeVenda->Enabled()) btnEquipeVenda->Click();
}

// Lists the agents the user may sell for. In 'R' mode access comes from the regions assigned to
// the database user, otherwise from the sales teams the user belongs to. What the header already
// holds, team or region and customer, narrows the list further.
void TF_DigitacaoPedidoDetalhe::b_representanteClick(TObject* sender) {
  db::Query& cab = Cabecalho();
  TF_DigitacaoPedido& lista = Lista();
  FocaSePuder(DBEdit1);
  bool regiao = vFiltro_digitacao_pedido == "R";
  std::vector<std::string> sql;
  if (!regiao) {
    // USER is the database login, so team membership is decided by the connection and not by a
    // value of the form. The joins would repeat an agent who sits in several of the user's teams,
    // hence the DISTINCT.
    sql = {"SELECT /*PRG#270*/ DISTINCT E.CODIGO_ENTIDADE \"Código\", R.NOME_FANTASIA \"Nome Fantasia\",",
           "       R.RAZAO_SOCIAL \"Razão Social\"",
           "  FROM ORVEX_FIN.REPRESENTANTE R, ORVEX_VEN.V_ENTIDADE E, ORVEX_VEN.EQUIPE_VENDA_MEMBRO EQP_M,",
           "       ORVEX_VEN.EQUIPE_VENDA EQP, ORVEX_VEN.EQUIPE_VENDA_USUARIO EQP_U",
           " WHERE E.ID_ENTIDADE = R.ID_ENTIDADE",
           "   AND EQP_M.CODIGO_REPRESENTANTE = R.CODIGO_REPRESENTANTE",
           "   AND EQP.ID_EQUIPE_VENDA = EQP_M.ID_EQUIPE_VENDA",
           "   AND EQP_U.ID_EQUIPE_VENDA = EQP.ID_EQUIPE_VENDA",
           "   AND EQP_U.USERNAME = USER"};
    std::string equipe = Trim(Txt(cab, "CODIGO_EQUIPE_VENDA"));
    // The team code is compared as text and goes through QuotedStr, which keeps an apostrophe in
    // it from ending the literal. An empty team and "0" both mean no restriction.
    if (!equipe.empty() && equipe != "0") sql.push_back(" AND eqp.codigo_equipe_venda = " + QuotedStr(equipe));
  } else {
    // The three customer tables enter the FROM only when a customer is present, and their join
    // lines below hang on the same flag. Adding the tables without the joins would multiply the
    // rows.
    bool cliente = !Nulo(cab, "CODIGO_ENTIDADE_CLIENTE");
    sql = {"SELECT /*PRG#270*/ DISTINCT E.CODIGO_ENTIDADE \"Código\", E.FANTASIA \"Nome Fantasia\"",
           std::string("  FROM ORVEX_FIN.REPRESENTANTE R, ORVEX_VEN.V_ENTIDADE E, ORVEX_FIN.REGIAO_REPRESENTANTE RR,") +
               " ORVEX_FIN.REGIAO_VENDA RV, ORVEX_FIN.REGIAO_USUARIO RU" +
               (cliente ? ", ORVEX_FIN.CLIENTE_REPRESENTANTE CR, ORVEX_FIN.CLIENTE C, ORVEX_VEN.ENTIDADE EC" : ""),
           " WHERE E.ID_ENTIDADE = R.ID_ENTIDADE",
           "   AND RR.CODIGO_REPRESENTANTE = R.CODIGO_REPRESENTANTE",
           "   AND RV.SEQUENCIAL_REGIAO_VENDA = RR.SEQUENCIAL_REGIAO_VENDA",
           "   AND RU.SEQUENCIAL_REGIAO_VENDA = RV.SEQUENCIAL_REGIAO_VENDA"};
    // Users with the permission to see all orders skip the region test on the login. DBEdit1Exit
    // applies the same exception, so what this list offers also passes the validation.
    if (Num(lista.Q_VerificaPermissao, "VISUALIZAR_PEDIDOS") == 0) sql.push_back("   AND RU.USUARIO = USER");
    if (Num(cab, "SEQUENCIAL_REGIAO_VENDA") != 0)
      sql.push_back("   AND RV.SEQUENCIAL_REGIAO_VENDA = " + Inteiro(Num(cab, "SEQUENCIAL_REGIAO_VENDA")));
    if (cliente) {
      sql.push_back("   AND CR.CODIGO_REPRESENTANTE = R.CODIGO_REPRESENTANTE");
      sql.push_back("   AND CR.USUARIO_EXCLUSAO IS NULL AND CR.DATA_EXCLUSAO IS NULL");
      sql.push_back("   AND C.CODIGO_CLIENTE = CR.CODIGO_CLIENTE AND EC.ID_ENTIDADE = C.ID_ENTIDADE");
      sql.push_back("   AND EC.CODIGO_ENTIDADE = " + Inteiro(Num(cab, "CODIGO_ENTIDADE_CLIENTE")));
    }
  }
  std::string texto;
  for (const auto& l : sql) texto += l + "\n";
  Variant v = Pesquisa(texto, 1, 2, 3);
  if (v.IsNull()) return;
  // The agent's exit comes first, since it writes the CODIGO_REPRESENTANTE that the customer's
  // exit tests against. In 'R' mode without a customer there is no pair to test, and the second
  // exit is skipped.
  cab.FieldByName("CODIGO_ENTIDADE_REPRESENTANTE").SetValue(Variant(Numero(v.AsString())));
  DBEdit1Exit(nullptr);
  if (!(regiao && Nulo(cab, "CODIGO_ENTIDADE_CLIENTE"))) DBEdit4Exit(sender);
}

// Checks that the user may use the typed agent, by region or by team according to the filter, and
// then loads the agent's data. The checks are limited to a changed header, while the loading runs
// whenever the header is being edited.
void TF_DigitacaoPedidoDetalhe::DBEdit1Exit(TObject*) {
  db::Query& cab = Cabecalho();
  TF_DigitacaoPedido& lista = Lista();
  double agente = Num(cab, "CODIGO_ENTIDADE_REPRESENTANTE");
  // Shared by both filter checks. Leaving the form must not be blocked by a message about the
  // agent, so nothing is tested while sair is set.
  bool valida = agente != 0 && RegistroAlterado(&cab) && !sair;
  bool temRegiao = Num(cab, "SEQUENCIAL_REGIAO_VENDA") != 0;
  bool todas = Num(lista.Q_VerificaPermissao, "VISUALIZAR_PEDIDOS") != 0;
  // 1.
  if (vFiltro_digitacao_pedido == "R" && valida) {
    db::Query q("Data_Base");
    std::vector<std::string> sql = {
        "SELECT /*PRG#270*/ R.CODIGO_REPRESENTANTE",
        "  FROM ORVEX_FIN.REPRESENTANTE R, ORVEX_VEN.ENTIDADE E, ORVEX_FIN.REGIAO_REPRESENTANTE RR,",
        "       ORVEX_FIN.REGIAO_USUARIO RU",
        " WHERE E.ID_ENTIDADE = R.ID_ENTIDADE",
        "   AND RR.CODIGO_REPRESENTANTE = R.CODIGO_REPRESENTANTE",
        "   AND RU.SEQUENCIAL_REGIAO_VENDA = RR.SEQUENCIAL_REGIAO_VENDA",
        "   AND E.CODIGO_ENTIDADE = :CODIGO_ENTIDADE_REPRESENTANTE"};
    if (!todas) sql.push_back("   AND RU.USUARIO = USER");
    // The region line and its parameter are governed by the same flag. A region of 0 counts as
    // none, and the agent then needs just one region the user has access to.
    if (temRegiao) sql.push_back("   AND RU.SEQUENCIAL_REGIAO_VENDA = :SEQUENCIAL_REGIAO_VENDA");
    Linhas(q, sql);
    q.ParamByName("CODIGO_ENTIDADE_REPRESENTANTE").SetValue(Valor(cab, "CODIGO_ENTIDADE_REPRESENTANTE"));
    if (temRegiao) q.ParamByName("SEQUENCIAL_REGIAO_VENDA").SetValue(Valor(cab, "SEQUENCIAL_REGIAO_VENDA"));
    q.Open();
    // The wording follows the test that failed: no region in the header, or a region with or
    // without the wider permission. The cursor goes back to the agent when the header carries a
    // region.
    if (q.IsEmpty()) {
      std::string m =
          !temRegiao ? "Este representante não está relacionado com pelo menos uma região de venda ou \rnão há "
                       "permissões nas regiões de venda para o usuário ! "
          : todas    ? "Este representante não está relacionado com a região de venda ou \rnão há permissões na região "
                       "de venda para o usuário ! "
                     : "Este representante não está relacionado com pelo a região de venda ou \rnão há permissões nas "
                       "região de venda para o usuário ! ";
      if (temRegiao) FocaSePuder(DBEdit1);
      MessageDlg(m, MsgDlgType::Warning, mbOK);
      Abort();
    }
  }
  // 2. The team code reaches the statement bound as text.
  if (vFiltro_digitacao_pedido == "E" && valida) {
    std::string equipe = Trim(Txt(cab, "CODIGO_EQUIPE_VENDA"));
    // The team test applies when the header names a team. Otherwise it is enough that agent and
    // user share at least one team, whichever it is.
    bool porEquipe = !equipe.empty() && equipe != "0";
    std::vector<std::string> sql = {
        "SELECT /*PRG#270*/ r.codigo_representante, r.razao_social, r.nome_fantasia",
        "  FROM orvex_fin.representante r, orvex_ven.entidade e, orvex_ven.equipe_venda_membro eqp_m,",
        "       orvex_ven.equipe_venda eqp, orvex_ven.equipe_venda_usuario eqp_u",
        " WHERE e.id_entidade = r.id_entidade",
        "   AND e.codigo_entidade = :codigo_entidade_representante",
        "   AND eqp_m.codigo_representante = r.codigo_representante",
        "   AND eqp.id_equipe_venda = eqp_m.id_equipe_venda",
        "   AND eqp_u.id_equipe_venda = eqp.id_equipe_venda",
        "   AND eqp_u.username = USER"};
    if (porEquipe) sql.push_back(" AND eqp.codigo_equipe_venda = :codigo_equipe_venda");
    db::Query q("Data_Base");
    Linhas(q, sql);
    q.ParamByName("codigo_entidade_representante").SetValue(Valor(cab, "CODIGO_ENTIDADE_REPRESENTANTE"));
    if (porEquipe) q.ParamByName("codigo_equipe_venda").SetAsString(equipe);
    q.Open();
    if (q.IsEmpty()) {
      MessageDlg("Este representante não existe ou não está relacionado\rcom a Equipe de Venda informada !",
                 MsgDlgType::Warning, mbOK);
      // While vRepresentanteDigitando is set the cursor is left where it is, but the step is
      // refused all the same.
      if (!vRepresentanteDigitando) FocaSePuder(DBEdit1);
      Abort();
    }
  }
  // 3. Only a header being edited takes the agent's data: after a refused
  // save the header may stand in browse.
  if (agente != 0 && Editando(cab)) {
    // The entity query is reused for the agent here and also decides Agente_OK below. Nothing
    // between the two points may reopen it for a customer.
    Q_Entidade.Close();
    Q_Entidade.ParamByName("CODIGO_ENTIDADE").SetValue(Valor(cab, "CODIGO_ENTIDADE_REPRESENTANTE"));
    Q_Entidade.Open();
    Variant id = Valor(Q_Entidade, "ID_ENTIDADE");
    // Goes from the typed entity code to the entity's id, and from there to CODIGO_REPRESENTANTE,
    // the key used by links, tables and species. An entity that is not an agent gives a null code,
    // which is then written to the header.
    Variant codigo = RetornaCampo("ORVEX_FIN.REPRESENTANTE", "CODIGO_REPRESENTANTE", "ID_ENTIDADE", "", id);
    Poe(cab, "CODIGO_REPRESENTANTE", codigo);
    Poe(cab, "NOME_FANTASIA_REPRESENTANTE", RetornaCampo("ORVEX_VEN.ENTIDADE", "FANTASIA", "ID_ENTIDADE", "", id));
    Poe(cab, "FORMA_PEDIDO", RetornaCampo("ORVEX_FIN.REPRESENTANTE", "VENDA_PADRAO", "CODIGO_REPRESENTANTE", "", codigo));
    // In team mode an empty team is filled from the agent and the user. The field's exit is called
    // at once, because it turns the code into the description and the ID_EQUIPE_VENDA stored with
    // it.
    if (Nulo(cab, "CODIGO_EQUIPE_VENDA") && vFiltro_digitacao_pedido == "E" && cab.FindField("CODIGO_EQUIPE_VENDA")) {
      std::string equipe = RetornaEquipeVendaUsuario(codigo.IsNull() ? 0 : Numero(codigo.AsString()));
      Poe(cab, "CODIGO_EQUIPE_VENDA", equipe.empty() ? Variant::Null() : Variant(equipe));
      dbEquipeVendaExit(nullptr);
    }
  } else if (Editando(cab)) {
    // Without an agent the columns derived from it are emptied, so a later customer check cannot
    // match against the previous agent's code. Columns the list does not select are skipped.
    for (const char* f : {"CODIGO_REPRESENTANTE", "NOME_FANTASIA_REPRESENTANTE", "FORMA_PEDIDO"})
      if (db::Field* fld = cab.FindField(f)) fld->Clear();
  }
  // 4.
  Visualiza_Descontos();
  // 5. A zero agent leaves Q_Entidade as its last use left it.
  Agente_OK = Q_Entidade.Active() && !Q_Entidade.IsEmpty();
  // Tested outside the changed header condition, so an agent made inactive is refused even when an
  // existing order is just passed through. The entity row read above supplies the id.
  if (Agente_OK && EntidadeAtiva(Num(Q_Entidade, "ID_ENTIDADE")) == 0) {
    MessageDlg("Atenção! Esse Agente encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! ",
               MsgDlgType::Error, mbOK);
    Abort();
  }
}

// Offers the teams of the database login alone, the same rule the exit applies to a typed code.
// The choice goes through that exit, so description and id are filled in one place.
void TF_DigitacaoPedidoDetalhe::b_EquipeVendaClick(TObject*) {
  FocaSePuder(dbEquipeVenda);
  Variant v = Pesquisa(
      "SELECT /*PRG#270*/ DISTINCT EQP.CODIGO_EQUIPE_VENDA \"Código\", EQP.DESCRICAO \"Descrição\"\n"
      "  FROM ORVEX_VEN.EQUIPE_VENDA EQP, ORVEX_VEN.EQUIPE_VENDA_USUARIO EQP_U\n"
      " WHERE EQP_U.ID_EQUIPE_VENDA = EQP.ID_EQUIPE_VENDA\n"
      "   AND EQP_U.USERNAME = USER\n"
      " ORDER BY EQP.DESCRICAO\n",
      1, 2, 1);
  if (v.IsNull()) return;
  Cabecalho().FieldByName("CODIGO_EQUIPE_VENDA").SetValue(v);
  dbEquipeVendaExit(nullptr);
}

// Turns a typed team code into its description and id, provided the user belongs to the team. No
// message is given when it is not found; the agent's exit tests agent, team and user together and
// refuses there.
void TF_DigitacaoPedidoDetalhe::dbEquipeVendaExit(TObject*) {
  db::Query& cab = Cabecalho();
  if (Nulo(cab, "CODIGO_EQUIPE_VENDA") || !RegistroAlterado(&cab)) return;
  db::Query q("Data_Base");
  Linhas(q, {"SELECT /*PRG#270*/ EQP.ID_EQUIPE_VENDA, EQP.DESCRICAO",
             "  FROM ORVEX_VEN.EQUIPE_VENDA EQP, ORVEX_VEN.EQUIPE_VENDA_USUARIO EQP_U",
             " WHERE EQP_U.ID_EQUIPE_VENDA = EQP.ID_EQUIPE_VENDA",
             "   AND EQP.CODIGO_EQUIPE_VENDA = :CODIGO_EQUIPE_VENDA", "   AND EQP_U.USERNAME = USER"});
  q.ParamByName("CODIGO_EQUIPE_VENDA").SetAsString(Trim(Txt(cab, "CODIGO_EQUIPE_VENDA")));
  q.Open();
  Poe(cab, "DESCRICAO_EQUIPE_VENDA", Valor(q, "DESCRICAO"));
  Poe(cab, "ID_EQUIPE_VENDA", Valor(q, "ID_EQUIPE_VENDA"));
}


// --------------------------------------------------------- delivery place

void TF_DigitacaoPedidoDetalhe::ReabreLocalEntrega(const Variant& local, int localEntrega) {
  // Every refresh of the delivery list goes through here. A null place is passed as 0, so the
  // parameter always has a value, and the second argument carries the main address (0) or other
  // place (1) choice. The customer comes from the header and must be set before.
  Q_LocalEntrega.Close();
  Q_LocalEntrega.ParamByName("CODIGO_CLIENTE").SetValue(Valor(Cabecalho(), "CODIGO_CLIENTE"));
  Q_LocalEntrega.ParamByName("SEQUENCIAL_LOCAL_ENTREGA").SetValue(local.IsNull() ? Variant(0) : local);
  Q_LocalEntrega.ParamByName("LOCAL_ENTREGA").SetValue(Variant(localEntrega));
  Q_LocalEntrega.Open();
}

// Shows the row the query stands on, so callers position it first. A closed or empty query blanks
// all four labels, and no address of an earlier customer stays on screen.
void TF_DigitacaoPedidoDetalhe::MostraLocalEntrega() {
  bool mostra = Q_LocalEntrega.Active() && !Q_LocalEntrega.IsEmpty();
  lb_bairro_local_entrega->SetCaption(mostra ? Txt(Q_LocalEntrega, "BAIRRO_LOCAL_ENTREGA") : "");
  lb_cidade_local_entrega->SetCaption(mostra ? Txt(Q_LocalEntrega, "CIDADE_LOCAL_ENTREGA") : "");
  lb_cep_local_entrega->SetCaption(mostra ? Txt(Q_LocalEntrega, "CEP_LOCAL_ENTREGA") : "");
  lb_uf_local_entrega->SetCaption(mostra ? Txt(Q_LocalEntrega, "UF_LOCAL_ENTREGA") : "");
}

// Called when the customer changes. Whether the header holds a delivery place decides both the
// list that is opened and the box that is ticked, keeping the two in agreement.
void TF_DigitacaoPedidoDetalhe::AbreLocalEntregaCliente() {
  bool outroLocal = !Nulo(Cabecalho(), "SEQUENCIAL_LOCAL_ENTREGA");
  ReabreLocalEntrega(Variant(0), outroLocal ? 1 : 0);
  (outroLocal ? check_outro : check_enderecoprincipal)->SetChecked(true);
  MostraLocalEntrega();
}

// Ticking one box unticks the other, whose handler runs too; the list is
// then reopened for every place of the customer.
void TF_DigitacaoPedidoDetalhe::check_enderecoprincipalClick(TObject*) {
  Q_LocalEntrega.Close();
  // Follows the box: ticked means the main address and 0, unticked the other places and 1. The
  // nested handler reopens the list with its own value, so the call at the end, made with this
  // one, decides what finally stays open.
  int local = 0;
  if (check_enderecoprincipal->Checked()) {
    // The other box is disabled before being unticked, so the choice can then be changed just by
    // unticking the active box. The lookup button follows along, because the main address has no
    // place to look for.
    check_outro->SetEnabled(false);
    check_outro->SetChecked(false);
    B_Local_Entrega->SetEnabled(false);
    LimpaLocalEntrega();
    // Only the combo's display: the header keeps its place.
    DBLookupComboBox2->ShowKeyValue(Variant::Null());
  } else {
    check_outro->SetEnabled(true);
    check_outro->SetChecked(true);
    B_Local_Entrega->SetEnabled(true);
    local = 1;
  }
  ReabreLocalEntrega(Variant(0), local);
  MostraLocalEntregaEscolhido();
}

// Mirror of the main address handler. The combo is usable while this box is ticked; unticking it
// returns to the main address, blanks the labels and clears the key the combo displays.
void TF_DigitacaoPedidoDetalhe::check_outroClick(TObject*) {
  Q_LocalEntrega.Close();
  int local = 1;
  if (check_outro->Checked()) {
    DBLookupComboBox2->SetEnabled(true);
    check_enderecoprincipal->SetEnabled(false);
    check_enderecoprincipal->SetChecked(false);
  } else {
    DBLookupComboBox2->SetEnabled(false);
    check_enderecoprincipal->SetEnabled(true);
    check_enderecoprincipal->SetChecked(true);
    local = 0;
    LimpaLocalEntrega();
    DBLookupComboBox2->ShowKeyValue(Variant::Null());
  }
  ReabreLocalEntrega(Variant(0), local);
  MostraLocalEntregaEscolhido();
}

// After a reopening the labels are filled when the combo really has a place selected. With rows
// but no key they are left as they are, since the first row of the list would be an address nobody
// chose.
void TF_DigitacaoPedidoDetalhe::MostraLocalEntregaEscolhido() {
  if (Q_LocalEntrega.IsEmpty())
    LimpaLocalEntrega();
  else if (!DBLookupComboBox2->KeyValue().IsNullOrEmpty())
    MostraLocalEntrega();
}

void TF_DigitacaoPedidoDetalhe::LimpaLocalEntrega() {
  for (TLabel* l : {lb_bairro_local_entrega, lb_cidade_local_entrega, lb_cep_local_entrega, lb_uf_local_entrega})
    l->SetCaption("");
}

// The query may stand on another row than the one chosen in the combo, so it is moved to the key
// before the labels read it. An empty key, a closed query or an unknown place blanks the labels
// instead of showing the wrong address.
void TF_DigitacaoPedidoDetalhe::DBLookupComboBox2CloseUp(TObject*) {
  Variant chave = DBLookupComboBox2->KeyValue();
  if (chave.IsNullOrEmpty() || !Q_LocalEntrega.Active() ||
      !Q_LocalEntrega.Locate("SEQUENCIAL_LOCAL_ENTREGA", chave)) {
    LimpaLocalEntrega();
    return;
  }
  MostraLocalEntrega();
}

void TF_DigitacaoPedidoDetalhe::DBLookupComboBox2Exit(TObject* sender) { DBLookupComboBox2CloseUp(sender); }

void TF_DigitacaoPedidoDetalhe::B_Local_EntregaClick(TObject*) {
  db::Query& cab = Cabecalho();
  // The search is limited to one customer's places, so a customer is needed first. Without this
  // test an empty code would be written as 0 and the dialog would open on customer 0.
  if (Nulo(cab, "CODIGO_CLIENTE")) {
    MessageDlg("É necessário informar o Cliente!", MsgDlgType::Warning, mbOK);
    FocaSePuder(DBEdit4, Panel_AgenteCliente);
    Abort();
  }
  FocaSePuder(DBLookupComboBox2);
  Variant v = Pesquisa(
      "SELECT /*PRG#270*/ l.sequencial_local_entrega \"Local\", l.endereco \"Endereço\", l.numero \"Número\",\n"
      "       l.bairro \"Bairro\", l.cidade \"Cidade\", cl.razao_social, cl.cgc\n"
      "  FROM orvex_fin.local_entrega l, orvex_fin.cliente cl\n"
      " WHERE cl.codigo_cliente = l.codigo_cliente\n"
      "   AND cl.codigo_cliente = " + Inteiro(Num(cab, "CODIGO_CLIENTE")) + "\n",
      1, 1, 3);
  if (v.IsNull()) return;
  cab.FieldByName("SEQUENCIAL_LOCAL_ENTREGA").SetValue(v);
  // The list is reopened for the chosen place and flagged as another place, since the code was
  // just filled. The combo's exit then brings the labels up to date.
  ReabreLocalEntrega(Valor(cab, "SEQUENCIAL_LOCAL_ENTREGA"), Nulo(cab, "SEQUENCIAL_LOCAL_ENTREGA") ? 0 : 1);
  DBLookupComboBox2Exit(DBLookupComboBox2);
}

// ------------------------------------------------ section, port, remittance

void TF_DigitacaoPedidoDetalhe::DBEdit9KeyDown(TObject*, uint16_t& key, TShiftState) {
  if (key == VK_F3 && btnSecao->Enabled()) btnSecao->Click();
}

void TF_DigitacaoPedidoDetalhe::b_secaoClick(TObject* sender) {
  db::Query& cab = Cabecalho();
  FocaSePuder(DBEdit9);
  // Sections are offered when they are linked to the customer in SECAO_COMERCIAL_CLIENTE. The
  // description is the first column, so the code is asked for as result 2.
  Variant v = Pesquisa(
      "SELECT /*PRG#270*/ S.DESCRICAO \"Descrição\", S.ID_SECAO_COMERCIAL \"Código\"\n"
      "  FROM ORVEX_VEN.SECAO_COMERCIAL S\n"
      " WHERE EXISTS (SELECT 1 FROM ORVEX_VEN.SECAO_COMERCIAL_CLIENTE SCC\n"
      "                WHERE SCC.ID_SECAO_COMERCIAL = S.ID_SECAO_COMERCIAL\n"
      "                  AND SCC.CODIGO_CLIENTE = " + Inteiro(Num(cab, "CODIGO_CLIENTE")) + ")\n",
      2, 1, 3);
  if (v.IsNull()) return;
  cab.FieldByName("ID_SECAO_COMERCIAL").SetValue(v);
  DBEdit9Exit(sender);
}

// For a customer with sections, the section decides the price table: the link row carries both.
// Finding it completes two steps at once, section and table. A section not linked to this
// customer, or linked without an existing table, returns no row and leaves header and flags
// untouched.
void TF_DigitacaoPedidoDetalhe::DBEdit9Exit(TObject*) {
  db::Query& cab = Cabecalho();
  if (Nulo(cab, "ID_SECAO_COMERCIAL") || !RegistroAlterado(&cab)) return;
  db::Query q("Data_Base");
  Abre(q,
       {"SELECT /*PRG#270*/ SC.DESCRICAO DESCRICAO_SECAO, T.NUMERO_TABELA, T.DESCRICAO DESCRICAO_TABELA",
        "  FROM ORVEX_VEN.SECAO_COMERCIAL SC, ORVEX_VEN.SECAO_COMERCIAL_CLIENTE SCC, ORVEX_VEN.TABELA_PRECO T",
        " WHERE SCC.ID_SECAO_COMERCIAL = SC.ID_SECAO_COMERCIAL", "   AND SCC.CODIGO_CLIENTE = :CODIGO_CLIENTE",
        "   AND SCC.ID_SECAO_COMERCIAL = :ID_SECAO_COMERCIAL",
        "   AND T.SEQUENCIAL_TABELA_PRECO = SCC.SEQUENCIAL_TABELA_PRECO"},
       {{"CODIGO_CLIENTE", Valor(cab, "CODIGO_CLIENTE")}, {"ID_SECAO_COMERCIAL", Valor(cab, "ID_SECAO_COMERCIAL")}});
  if (q.IsEmpty()) return;
  Poe(cab, "DESCRICAO_SECAO_COMERCIAL", Valor(q, "DESCRICAO_SECAO"));
  Poe(cab, "NUMERO_TABELA", Valor(q, "NUMERO_TABELA"));
  Poe(cab, "DESCRICAO_TABELA_PRECO", Valor(q, "DESCRICAO_TABELA"));
  Secao_OK = TabelaPreco_OK = true;
}

void TF_DigitacaoPedidoDetalhe::DBEdit14KeyDown(TObject*, uint16_t& key, TShiftState) {
  if (key == VK_F3 && b_porto->Enabled()) b_porto->Click();
}

void TF_DigitacaoPedidoDetalhe::b_portoClick(TObject*) {
  FocaSePuder(DBEdit14);
  // The list is not tied to customer or agent; every port is offered, sorted by description. The
  // chosen code goes through the port's exit to receive its description.
  Variant v = Pesquisa(
      "SELECT /*PRG#270*/ p.sequencial_porto \"Código\", p.descricao \"Descrição\", p.uf \"UF\"\n"
      "  FROM orvex_ven.porto p\n"
      " ORDER BY p.descricao\n",
      1, 2, 1);
  if (v.IsNull()) return;
  Cabecalho().FieldByName("SEQUENCIAL_PORTO").SetValue(Variant(Numero(v.AsString())));
  DBEdit14Exit(nullptr);
}

void TF_DigitacaoPedidoDetalhe::DBEdit14Exit(TObject*) {
  db::Query& cab = Cabecalho();
  // Needs both the edit and the column to be empty before it leaves early. For an unknown code the
  // description is blanked, so an older port's name does not stay beside it, and the step is not
  // stopped.
  if (Trim(DBEdit14->Text()).empty() && Nulo(cab, "SEQUENCIAL_PORTO")) return;
  Variant descricao =
      RetornaCampo("ORVEX_VEN.PORTO", "DESCRICAO", "SEQUENCIAL_PORTO", "", Variant(Txt(cab, "SEQUENCIAL_PORTO")));
  Poe(cab, "DESCRICAO_PORTO", descricao.IsNull() ? Variant(std::string()) : descricao);
}

void TF_DigitacaoPedidoDetalhe::DBEdit15KeyDown(TObject*, uint16_t& key, TShiftState) {
  if (key == VK_F3) SpeedButton4->Click();
}

// The lookup keeps the chosen customer's code, which the exit reads as such.
void TF_DigitacaoPedidoDetalhe::SpeedButton4Click(TObject* sender) {
  db::Query& cab = Cabecalho();
  FocaSePuder(DBEdit15);
  std::string sql =
      "SELECT /*PRG#270*/ DISTINCT E.CODIGO_ENTIDADE \"Código\", E.FANTASIA \"Fantasia\", E.NOME \"Razão Social\",\n"
      "       E.CPF_CNPJ \"CNPJ\", C.CODIGO_CLIENTE \"Código Cliente\"\n"
      "  FROM ORVEX_VEN.ENTIDADE E, ORVEX_FIN.CLIENTE C, ORVEX_FIN.CLIENTE_REPRESENTANTE CR\n"
      " WHERE C.ID_ENTIDADE = E.ID_ENTIDADE\n"
      "   AND CR.CODIGO_CLIENTE = C.CODIGO_CLIENTE\n";
  if (!Nulo(cab, "CODIGO_REPRESENTANTE"))
    sql += "   AND CR.DATA_EXCLUSAO IS NULL AND CR.USUARIO_EXCLUSAO IS NULL\n"
           "   AND CR.CODIGO_REPRESENTANTE = " + Inteiro(Num(cab, "CODIGO_REPRESENTANTE")) + "\n";
  sql += " ORDER BY E.FANTASIA\n";
  // The dialog shows the entity code first, but the remittance column stores the customer code,
  // the fifth column. DBEdit15Exit compares with C.CODIGO_CLIENTE, so the first column would match
  // the wrong customer or none.
  Variant v = Pesquisa(sql, 5, 2, 3);
  if (v.IsNull()) return;
  cab.FieldByName("CODIGO_CLIENTE_REMESSA").SetValue(Variant(Numero(v.AsString())));
  DBEdit15Exit(sender);
}

void TF_DigitacaoPedidoDetalhe::DBEdit15Exit(TObject*) {
  db::Query& cab = Cabecalho();
  // Without a remittance customer there is no status to show, so the panel is hidden along with
  // the early return.
  if (Nulo(cab, "CODIGO_CLIENTE_REMESSA")) {
    tabRemessaContaOrdemPanelSituacaoSEFAZ->SetVisible(false);
    return;
  }
  db::Query q("Data_Base");
  // The remittance customer must have a live link to the same agent as the order. A customer that
  // exists but belongs to other agents is treated as not found.
  Abre(q,
       {"SELECT /*PRG#270*/ C.CODIGO_CLIENTE, E.NOME",
        "  FROM ORVEX_FIN.CLIENTE C, ORVEX_FIN.CLIENTE_REPRESENTANTE CR, ORVEX_VEN.ENTIDADE E",
        " WHERE CR.CODIGO_CLIENTE = C.CODIGO_CLIENTE", "   AND E.ID_ENTIDADE = C.ID_ENTIDADE",
        "   AND CR.DATA_EXCLUSAO IS NULL", "   AND CR.USUARIO_EXCLUSAO IS NULL",
        "   AND CR.CODIGO_REPRESENTANTE = :CODIGO_REPRESENTANTE", "   AND C.CODIGO_CLIENTE = :CODIGO_CLIENTE"},
       {{"CODIGO_REPRESENTANTE", Valor(cab, "CODIGO_REPRESENTANTE")},
        {"CODIGO_CLIENTE", Valor(cab, "CODIGO_CLIENTE_REMESSA")}});
  if (!q.IsEmpty()) {
    Poe(cab, "RAZAO_CLIENTE_REMESSA", Valor(q, "NOME"));
    // The tax authority status is queried after the name is in the header and just for an accepted
    // customer. The refusal below clears code and name together and hides the panel.
    Lista().ConsultaClienteNotaRemessaSituacaoSEFAZ();
    return;
  }
  MessageDlg("Cliente não Encontrado", MsgDlgType::Error, mbOK);
  Poe(cab, "RAZAO_CLIENTE_REMESSA", Variant::Null());
  cab.FieldByName("CODIGO_CLIENTE_REMESSA").Clear();
  tabRemessaContaOrdemPanelSituacaoSEFAZ->SetVisible(false);
}

// ------------------------------------------------------------ payment terms

void TF_DigitacaoPedidoDetalhe::DBEditTermoKeyDown(TObject* sender, uint16_t& key, TShiftState) {
  // One handler for the four term fields, telling them apart by the sender. The button's state is
  // respected, so a term that the defaults have locked cannot be reopened with F3. Other senders
  // give a null button and nothing happens.
  if (key != VK_F3) return;
  TSpeedButton* botao = sender == DBEdit3   ? btnCategoria
                        : sender == DBEdit5 ? btnTabelaPreco
                        : sender == DBEdit6 ? btnCondicaoPagamento
                        : sender == DBEdit11 ? btnEspecieCobranca
                                             : nullptr;
  if (botao && botao->Enabled()) botao->Click();
}

void TF_DigitacaoPedidoDetalhe::B_CategoriaClick(TObject*) {
  db::Query& cab = Cabecalho();
  FocaSePuder(DBEdit3);
  // Same builder as the exits, here with the codes written as digits and the company test added.
  // The active test stays on by default, so the list offers active categories that this company
  // may use.
  OpcoesCategoria o;
  o.filtro = vFiltroCategoriaVenda;
  o.agente = Inteiro(Numero(Txt(cab, "CODIGO_REPRESENTANTE")));
  o.cliente = Inteiro(Numero(Txt(cab, "CODIGO_CLIENTE")));
  o.empresa = Inteiro(Num(cab, "CODIGO_EMPRESA"));
  o.pesquisa = true;
  std::string texto;
  for (const auto& l : SqlCategorias(o)) texto += l + "\n";
  Variant v = Pesquisa(texto, 1, 2, 3);
  if (v.IsNull()) return;
  cab.FieldByName("SEQUENCIAL_CATEGORIA_PEDIDO").SetValue(v);
  DBEdit3Exit(DBEdit3);
}

// The statement comes ready from alimentaSqlTabelaPreco, and the table number is taken from its
// second column. The choice is then validated like a typed number, including the test for a
// blocked table.
void TF_DigitacaoPedidoDetalhe::B_TabelaPrecoClick(TObject*) {
  FocaSePuder(DBEdit5);
  Variant v = Pesquisa(alimentaSqlTabelaPreco("L"), 2, 1, 3);
  if (v.IsNull()) return;
  Cabecalho().FieldByName("NUMERO_TABELA").SetValue(v);
  DBEdit5Exit(DBEdit5);
}

void TF_DigitacaoPedidoDetalhe::B_CondicaoPagamentoClick(TObject*) {
  db::Query& cab = Cabecalho();
  FocaSePuder(DBEdit6);
  // Applies the same rules as DBEdit6Exit, so that what is offered also passes there: the
  // customer's situation, the company or no company, at least one instalment, and use with the
  // price table. A rule changed in the exit needs the same change here.
  std::vector<std::string> sql = {
      "SELECT /*PRG#270*/ DISTINCT P.DESCRICAO \"Descrição\", P.CODIGO_CONDICAO_PAGAMENTO \"Código\"",
      "  FROM ORVEX_VEN.CONDICAO_PAGAMENTO P, ORVEX_FIN.CONDICAO_SITUACAO S",
      " WHERE S.SEQUENCIAL_CONDICAO_PAGAMENTO = P.SEQUENCIAL_CONDICAO_PAGAMENTO",
      "   AND S.SEQUENCIAL_SITUACAO_CLIENTE = (SELECT C.SEQUENCIAL_SITUACAO_CLIENTE FROM ORVEX_FIN.CLIENTE C",
      "                                         WHERE C.CODIGO_CLIENTE = " + QuotedStr(Txt(cab, "CODIGO_CLIENTE")) + ")",
      "   AND (S.CODIGO_EMPRESA IS NULL OR S.CODIGO_EMPRESA = " + QuotedStr(Txt(cab, "CODIGO_EMPRESA")) + ")",
      "   AND EXISTS (SELECT 1 FROM ORVEX_VEN.PARCELA_CONDICAO PC",
      "                WHERE PC.SEQUENCIAL_CONDICAO_PAGAMENTO = P.SEQUENCIAL_CONDICAO_PAGAMENTO)"};
  for (auto& l : CondicaoDaTabela(QuotedStr(Txt(cab, "NUMERO_TABELA")))) sql.push_back(l);
  std::string texto;
  for (const auto& l : sql) texto += l + "\n";
  Variant v = Pesquisa(texto, 2, 1, 3);
  if (v.IsNull()) return;
  cab.FieldByName("CODIGO_CONDICAO_PAGAMENTO").SetValue(v);
  DBEdit6Exit(DBEdit6);
}

namespace {
// One text for two uses: opened with parameters to see whether anything is permitted, and
// rewritten with digits for the dialog. The alias L stands for the customer's or the agent's link
// table, so the rest of the statement is the same for both. A type missing from the DECODE list
// shows its raw code.
std::vector<std::string> SqlEspeciesPermitidas(bool doCliente) {
  return {"SELECT /*PRG#270*/ DISTINCT E.DESCRICAO \"Descrição\", E.ID_ESPECIE_COBRANCA \"Código\",",
          "       DECODE(E.TIPO, 'CO', 'Cobrança', 'CA', 'Carteira', 'CH', 'Cheque-Pré', 'AV', 'À Vista',",
          "              'CT', 'Cartão de Crédito', E.TIPO) \"Tipo\"",
          std::string("  FROM ORVEX_FIN.ESPECIE_COBRANCA E, ") +
              (doCliente ? "ORVEX_FIN.ESPECIE_COBRANCA_CLIENTE L" : "ORVEX_FIN.ESPECIE_COBRANCA_REPRES L"),
          " WHERE L.ID_ESPECIE_COBRANCA = E.ID_ESPECIE_COBRANCA",
          std::string("   AND ") + (doCliente ? "L.CODIGO_CLIENTE = :CODIGO" : "L.CODIGO_REPRESENTANTE = :CODIGO"),
          "   AND ORVEX_FIN.PKG_ESPECIE_COBRANCA.ESPECIE_COBRANCA_PERMITIDA(E.ID_ESPECIE_COBRANCA,",
          "       :SEQUENCIAL_CONDICAO_PAGAMENTO) = 1"};
}
}  // namespace

void TF_DigitacaoPedidoDetalhe::B_EspeciePagamentoClick(TObject*) {
  db::Query& cab = Cabecalho();
  // With the automatic pick switched on, whatever its mode, the species is not chosen by hand and
  // the lookup does nothing.
  if (Num(Lista().Q_Parametros, "BUSCA_ESPECIE_COBRANCA_VENDA") != 0) return;
  FocaSePuder(DBEdit11);
  // The same switch DBEdit11Exit uses, so list and validation look at the same side. Its value
  // comes from the last run of PadraoEspecieCobranca.
  bool doCliente = especie_pagamento_cliente != 0;
  Variant codigo = Valor(cab, doCliente ? "CODIGO_CLIENTE" : "CODIGO_REPRESENTANTE");
  Variant condicao = Valor(cab, "SEQUENCIAL_CONDICAO_PAGAMENTO");
  db::Query q("Data_Base");
  // Runs the statement once before the dialog, to give a message that names the cause instead of
  // an empty list: species exist for the party, but none is permitted for the payment condition.
  Abre(q, SqlEspeciesPermitidas(doCliente), {{"CODIGO", codigo}, {"SEQUENCIAL_CONDICAO_PAGAMENTO", condicao}});
  if (q.IsEmpty()) {
    MessageDlg(doCliente ? "As Espécies de Cobrança permitidas neste Cliente não estão cadastradas na Condição, "
                           "verifique!"
                         : "As Espécies de Cobrança permitidas neste Representante não estão cadastradas na "
                           "Condição, verifique!",
               MsgDlgType::Warning, mbOK);
    return;
  }
  // The dialog takes a statement without parameters: the codes are numbers
  // of the header, written as such.
  std::string texto;
  for (auto l : SqlEspeciesPermitidas(doCliente)) {
    // Replaces the first occurrence in a line, which is enough because each parameter stands once
    // in its line. With customer 1520, "L.CODIGO_CLIENTE = :CODIGO" becomes "L.CODIGO_CLIENTE =
    // 1520". The loop works on copies of the lines, and a null code becomes 0.
    auto troca = [&](const std::string& de, const std::string& para) {
      if (auto p = l.find(de); p != std::string::npos) l.replace(p, de.size(), para);
    };
    troca(":CODIGO", Inteiro(codigo.IsNull() ? 0 : Numero(codigo.AsString())));
    troca(":SEQUENCIAL_CONDICAO_PAGAMENTO", Inteiro(condicao.IsNull() ? 0 : Numero(condicao.AsString())));
    texto += l + "\n";
  }
  Variant v = Pesquisa(texto, 2, 1, 3);
  if (v.IsNull()) return;
  cab.FieldByName("ID_ESPECIE_COBRANCA").SetValue(v);
  DBEdit11Exit(DBEdit11);
}

void TF_DigitacaoPedidoDetalhe::ConfiguraAbasCategoria() {
  db::Query& cab = Cabecalho();
  // Loads the category's own row, which decides two tabs: export and remittance on account. A
  // hidden tab also gives up its value in the header, so an order cannot keep a port or remittance
  // customer the user no longer sees.
  Q_Categoria.Close();
  Q_Categoria.ParamByName("SEQUENCIAL_CATEGORIA_PEDIDO").SetValue(Valor(cab, "SEQUENCIAL_CATEGORIA_PEDIDO"));
  Q_Categoria.Open();
  // Clears under two conditions: the header is being edited and the column holds something.
  // Showing an order therefore changes nothing, and an empty column is not marked as changed.
  auto limpa = [&](const char* campo) {
    if (Editando(cab) && !Nulo(cab, campo)) cab.FieldByName(campo).Clear();
  };
  if (Q_Categoria.IsEmpty()) {
    Tab_Exp->SetTabVisible(false);
    limpa("SEQUENCIAL_PORTO");
    return;
  }
  // Either reason is enough: the category's operation is export, or the customer's state is "EX".
  // A domestic category with a foreign customer keeps the tab.
  bool exportacao = Txt(Q_Categoria, "SUB_OPERACAO") == "EXP" || vUf_Cliente == "EX";
  Tab_Exp->SetTabVisible(exportacao);
  if (!exportacao) limpa("SEQUENCIAL_PORTO");
  // Without a remittance note its tab, customer and separate observation all go. The observation
  // lives in another dataset of the list form, so that dataset's own state is tested before
  // clearing.
  if (Num(Q_Categoria, "GERAR_NOTA_REMESSA") != 1) {
    tabRemessaContaOrdem->SetTabVisible(false);
    limpa("CODIGO_CLIENTE_REMESSA");
    db::Query& obs = Lista().Q_Observacoes;
    if (Editando(obs) && !Nulo(obs, "OBSERVACAO_NOTA_REMESSA")) obs.FieldByName("OBSERVACAO_NOTA_REMESSA").Clear();
  } else {
    tabRemessaContaOrdem->SetTabVisible(true);
    db::Query q("Data_Base");
    // With remittance the panel's visibility depends on the remittance customer's block history,
    // not on the order's own customer.
    Abre(q, {"SELECT /*PRG#270*/ 1 FROM ORVEX_FIN.HISTORICO_BLOQUEIO_CLIENTE",
             " WHERE CODIGO_CLIENTE = :CODIGO_CLIENTE", "   AND TIPO_MOTIVO = 7"},
         {{"CODIGO_CLIENTE", Valor(cab, "CODIGO_CLIENTE_REMESSA")}});
    tabRemessaContaOrdemPanelSituacaoSEFAZ->SetVisible(!q.IsEmpty());
  }
}

void TF_DigitacaoPedidoDetalhe::DBEdit3Exit(TObject*) {
  db::Query& cab = Cabecalho();
  TF_DigitacaoPedido& lista = Lista();
  // 1.
  if (Trim(DBEdit3->Text()).empty() && Nulo(cab, "SEQUENCIAL_CATEGORIA_PEDIDO")) {
    if (Editando(cab)) Poe(cab, "DESCRICAO_CATEGORIA", Variant(std::string()));
    return;
  }
  // 2.
  if (Num(cab, "SEQUENCIAL_CATEGORIA_PEDIDO") != 0 && RegistroAlterado(&cab)) {
    // 3., 4.
    ConfiguraAbasCategoria();
    Variant descricao = RetornaCampo("ORVEX_VEN.CATEGORIA_PEDIDO", "DESCRICAO", "SEQUENCIAL_CATEGORIA_PEDIDO",
                                     "ativa = 1", Valor(cab, "SEQUENCIAL_CATEGORIA_PEDIDO"));
    Poe(cab, "DESCRICAO_CATEGORIA", descricao.IsNull() ? Variant(std::string()) : descricao);
    // 5.
    OpcoesCategoria o;
    // Repeats the list of offered categories, limited to the typed one and with the active test
    // on. A row proves that the agent or the customer, depending on the filter, is linked to it.
    // This is stricter than the proposal in DBEdit4Exit, which also counts inactive ones.
    o.filtro = vFiltroCategoriaVenda;
    o.agente = ":REPRESENTANTE";
    o.cliente = ":CLIENTE";
    o.porCategoria = true;
    db::Query q("Data_Base");
    Linhas(q, SqlCategorias(o));
    if (db::Param* p = q.Params().FindParam("REPRESENTANTE")) p->SetValue(Valor(cab, "CODIGO_REPRESENTANTE"));
    if (db::Param* p = q.Params().FindParam("CLIENTE")) p->SetValue(Valor(cab, "CODIGO_CLIENTE"));
    q.ParamByName("CATEGORIA").SetValue(Valor(cab, "SEQUENCIAL_CATEGORIA_PEDIDO"));
    q.Open();
    // 6.
    Categoria_OK = !q.IsEmpty();
    AtualizaCreditoCliente();
    // 7.
    if (Num(q, "FATURAMENTO_PRODUTO_FALTA") == 1) {
      pnlNotaDevolucao->SetVisible(true);
      NotaDevolucao_Ok = false;
    } else {
      if (!Nulo(cab, "NOTA_DEVOLUCAO")) cab.FieldByName("NOTA_DEVOLUCAO").Clear();
      pnlNotaDevolucao->SetVisible(false);
      NotaDevolucao_Ok = true;
    }
    // 8.
    if (q.IsEmpty()) {
      MessageDlg("Categoria não localizada! Verifique se a Categoria pertence a este Cliente ou Representante, ou se "
                 "está ativa!",
                 MsgDlgType::Warning, mbOK);
      FocaSePuder(DBEdit3);
      Abort();
    }
    // 9., 10.
    Q_Categoria.Close();
    Q_Categoria.ParamByName("SEQUENCIAL_CATEGORIA_PEDIDO").SetValue(Valor(cab, "SEQUENCIAL_CATEGORIA_PEDIDO"));
    Q_Categoria.Open();
    // The visibility of the tax authority query box is decided per category, and just after the
    // category has been accepted.
    gbConsultaSefaz->SetVisible(ativaConsultaSEFAZ(Num(cab, "SEQUENCIAL_CATEGORIA_PEDIDO")));
    // 11.
    PassoItens();
  }
  // 12.
  ConfiguraNumeroReservado();
  AjustaPaineisCabecalho();
  // 13.
  if (Num(lista.Q_Parametros, "BUSCA_ESPECIE_COBRANCA_VENDA") == 1 && RegistroAlterado(&cab)) {
    // The header's customer code: the edit shows the entity code.
    double especie = buscaEspecieCobrancaPadrao(Num(cab, "SEQUENCIAL_CONDICAO_PAGAMENTO"), Numero(DBEdit3->Text()),
                                                Num(cab, "CODIGO_CLIENTE"), Num(cab, "CODIGO_EMPRESA"));
    cab.FieldByName("ID_ESPECIE_COBRANCA").SetValue(Variant(especie));
    Poe(cab, "DESCRICAO_ESPECIE_COBRANCA",
        RetornaCampo("ORVEX_FIN.ESPECIE_COBRANCA", "DESCRICAO", "ID_ESPECIE_COBRANCA", "", Variant(especie)));
    DBEdit11->SetReadOnly(true);
    btnEspecieCobranca->SetEnabled(false);
  }
}

void TF_DigitacaoPedidoDetalhe::DBEdit5Exit(TObject*) {
  db::Query& cab = Cabecalho();
  TF_DigitacaoPedido& lista = Lista();
  // 1.
  if (Trim(DBEdit5->Text()).empty() && Nulo(cab, "NUMERO_TABELA")) {
    if (Editando(cab)) Poe(cab, "DESCRICAO_TABELA_PRECO", Variant(std::string()));
    return;
  }
  // 2.
  std::string numero = Trim(Txt(cab, "NUMERO_TABELA"));
  // Table numbers may be text, so the default of 1 lets "A12" through, while "0" reads as zero and
  // ends the step. The number is used as trimmed text in all the statements below.
  if (numero.empty() || StrToFloatDef(numero, 1) == 0 || !RegistroAlterado(&cab)) return;
  // 3.
  db::Query q("Data_Base");
  // A table's occurrences are a history, and the newest one gives its state. An older block
  // followed by a later occurrence with another letter no longer counts, because the first row of
  // the descending order is the one read.
  Linhas(q, {"SELECT /*PRG#270*/ O.SITUACAO",
             "  FROM ORVEX_VEN.OCORRENCIA_TABELA_PRECO O, ORVEX_VEN.TABELA_PRECO T",
             " WHERE O.SEQUENCIAL_TABELA_PRECO = T.SEQUENCIAL_TABELA_PRECO",
             "   AND T.NUMERO_TABELA = :NUMERO_TABELA",
             " ORDER BY O.DATA DESC"});
  q.ParamByName("NUMERO_TABELA").SetAsString(numero);
  q.Open();
  if (!q.IsEmpty() && Txt(q, "SITUACAO") == "B") {
    MessageDlg("Não é possível realizar esta operação com uma Tabela Bloqueada!", MsgDlgType::Warning, mbOK);
    FocaSePuder(DBEdit5);
    Abort();
  }
  // 4. The agent's tables serve only a customer without tables of its own.
  bool descentralizada = Num(lista.Q_Parametros, "TABELA_PRECO_DESCENTRALIZADA") == 1;
  // Ownership test and reading of the modes in one statement. A customer with even one table of
  // its own cannot use the agent's, whichever number is typed. Missing modes default to 'I' and 0,
  // which AplicaModosTabela reads as no variation.
  std::vector<std::string> sql = {
      "SELECT /*PRG#270*/ T.TIPO_PRECO, NVL(T.TIPO_QTDE_NEGOCIADA, 'I') TIPO_QTDE_NEGOCIADA,",
      "       NVL(T.VARIACAO_UNIDADE_VENDIDA, 0) VARIACAO_UNIDADE_VENDIDA",
      "  FROM ORVEX_VEN.TABELA_PRECO T",
      " WHERE T.NUMERO_TABELA = :NUMERO_TABELA",
      "   AND (EXISTS (SELECT 1 FROM ORVEX_FIN.CLIENTE_TABELA_PRECO CT",
      "                 WHERE CT.SEQUENCIAL_TABELA_PRECO = T.SEQUENCIAL_TABELA_PRECO AND CT.CODIGO_CLIENTE = :CLIENTE)",
      "     OR (NOT EXISTS (SELECT 1 FROM ORVEX_FIN.CLIENTE_TABELA_PRECO CT WHERE CT.CODIGO_CLIENTE = :CLIENTE)",
      "         AND EXISTS (SELECT 1 FROM ORVEX_VEN.TABELA_PRECO_REPRESENTANTE TR",
      "                      WHERE TR.SEQUENCIAL_TABELA_PRECO = T.SEQUENCIAL_TABELA_PRECO",
      "                        AND TR.CODIGO_REPRESENTANTE = :REPRESENTANTE)))"};
  if (descentralizada) sql.push_back("   AND T.CODIGO_EMPRESA = :CODIGO_EMPRESA");
  Linhas(q, sql);
  q.ParamByName("NUMERO_TABELA").SetAsString(numero);
  q.ParamByName("CLIENTE").SetValue(Valor(cab, "CODIGO_CLIENTE"));
  q.ParamByName("REPRESENTANTE").SetValue(Valor(cab, "CODIGO_REPRESENTANTE"));
  if (descentralizada) q.ParamByName("CODIGO_EMPRESA").SetValue(Valor(cab, "CODIGO_EMPRESA"));
  q.Open();
  if (q.IsEmpty()) {
    MessageDlg("Essa Tabela de Preço não pertence ao Cliente ou ao Representante!", MsgDlgType::Warning, mbOK);
    FocaSePuder(DBEdit5);
    Abort();
  }
  // 5.
  auto modos = [&](db::Query& r) {
    Poe(cab, "VARIACAO_UNIDADE_VENDIDA", Valor(r, "VARIACAO_UNIDADE_VENDIDA"));
    Poe(cab, "TIPO_QTDE_NEGOCIADA", Valor(r, "TIPO_QTDE_NEGOCIADA"));
    AplicaModosTabela(Txt(r, "TIPO_QTDE_NEGOCIADA"), Num(r, "VARIACAO_UNIDADE_VENDIDA"));
  };
  Poe(cab, "TIPO_PRECO", Valor(q, "TIPO_PRECO"));
  modos(q);
  // 6.
  double pais = Numero(RetornaConfiguracao("CODIGO_PAIS_EMPRESA").AsString());
  // Where companies may have tables under the same number, the description must come from the
  // current company. That is assumed for decentralised tables and for country code 5860; elsewhere
  // the number alone is used.
  std::string condicao;
  if (descentralizada || pais == 5860) condicao = "CODIGO_EMPRESA = " + Inteiro(Num(lista.Q_Empresa, "CODIGO_EMPRESA"));
  Variant descricao = RetornaCampo("ORVEX_VEN.TABELA_PRECO", "DESCRICAO", "NUMERO_TABELA", condicao, Variant(numero));
  std::string texto = descricao.IsNull() ? std::string() : descricao.AsString();
  // 7.
  if (pais == 5860) {
    // For this country code the table is tied to an index, whose description is appended:
    // "Atacado" becomes "Atacado - " plus the index text. The index code is kept in vIndiceDolar,
    // and it is reset to 0 when the table has none, so a previous table's index does not stay.
    db::Query i("Data_Base");
    Abre(i,
         {"SELECT /*PRG#270*/ I.DESCRICAO, I.CODIGO_INDICE, NVL(T.TIPO_QTDE_NEGOCIADA, 'I') TIPO_QTDE_NEGOCIADA,",
          "       NVL(T.VARIACAO_UNIDADE_VENDIDA, 0) VARIACAO_UNIDADE_VENDIDA",
          "  FROM ORVEX_VEN.TABELA_PRECO T, ORVEX_FIN.INDICE I", " WHERE I.CODIGO_INDICE = T.CODIGO_INDICE",
          "   AND T.NUMERO_TABELA = :NUMERO_TABELA", "   AND T.CODIGO_EMPRESA = :CODIGO_EMPRESA"},
         {{"NUMERO_TABELA", Variant(numero)}, {"CODIGO_EMPRESA", Valor(lista.Q_Empresa, "CODIGO_EMPRESA")}});
    vIndiceDolar = i.IsEmpty() ? 0 : Num(i, "CODIGO_INDICE");
    if (!i.IsEmpty()) {
      texto += " - " + Txt(i, "DESCRICAO");
      modos(i);
    }
  }
  Poe(cab, "DESCRICAO_TABELA_PRECO", Variant(texto));
  // 8.
  TabelaPreco_OK = true;
  AtualizaBotaoFechar();
  PassoItens();
}

// Tells whether the condition is allowed to the customer's situation, either for all companies or
// for this one. The argument adds the need for instalments; calling it both ways lets DBEdit6Exit
// tell a forbidden condition from an incomplete one.
bool TF_DigitacaoPedidoDetalhe::ValidaCondicaoCliente(bool exigeParcelas) {
  db::Query& cab = Cabecalho();
  std::vector<std::string> sql = {
      "SELECT /*PRG#270*/ 1",
      "  FROM ORVEX_FIN.CONDICAO_SITUACAO S, ORVEX_FIN.CLIENTE C",
      " WHERE S.SEQUENCIAL_SITUACAO_CLIENTE = C.SEQUENCIAL_SITUACAO_CLIENTE",
      "   AND C.CODIGO_CLIENTE = :CODIGO_CLIENTE",
      "   AND S.SEQUENCIAL_CONDICAO_PAGAMENTO = :SEQUENCIAL_CONDICAO_PAGAMENTO",
      "   AND (S.CODIGO_EMPRESA IS NULL OR S.CODIGO_EMPRESA = :CODIGO_EMPRESA)"};
  if (exigeParcelas)
    sql.push_back("   AND EXISTS (SELECT 1 FROM ORVEX_VEN.PARCELA_CONDICAO PC"
                  " WHERE PC.SEQUENCIAL_CONDICAO_PAGAMENTO = S.SEQUENCIAL_CONDICAO_PAGAMENTO)");
  db::Query q("Data_Base");
  Abre(q, sql,
       {{"CODIGO_CLIENTE", Valor(cab, "CODIGO_CLIENTE")},
        {"SEQUENCIAL_CONDICAO_PAGAMENTO", Valor(cab, "SEQUENCIAL_CONDICAO_PAGAMENTO")},
        {"CODIGO_EMPRESA", Valor(cab, "CODIGO_EMPRESA")}});
  return !q.IsEmpty();
}

// Selects from CONDICAO_PAGAMENTO under the alias P because the shared lines refer to it. Both
// values come from the header, so the condition's sequence number must be written there before
// this is called.
bool TF_DigitacaoPedidoDetalhe::ValidaCondicaoTabela() {
  db::Query& cab = Cabecalho();
  std::vector<std::string> sql = {"SELECT /*PRG#270*/ 1 FROM ORVEX_VEN.CONDICAO_PAGAMENTO P",
                                  " WHERE P.SEQUENCIAL_CONDICAO_PAGAMENTO = :SEQUENCIAL_CONDICAO_PAGAMENTO"};
  for (auto& l : CondicaoDaTabela(":NUMERO_TABELA")) sql.push_back(l);
  db::Query q("Data_Base");
  Linhas(q, sql);
  q.ParamByName("SEQUENCIAL_CONDICAO_PAGAMENTO").SetValue(Valor(cab, "SEQUENCIAL_CONDICAO_PAGAMENTO"));
  q.ParamByName("NUMERO_TABELA").SetAsString(Txt(cab, "NUMERO_TABELA"));
  q.Open();
  return !q.IsEmpty();
}

void TF_DigitacaoPedidoDetalhe::DBEdit6Exit(TObject*) {
  db::Query& cab = Cabecalho();
  // 1.
  if (Trim(DBEdit6->Text()).empty() && Nulo(cab, "CODIGO_CONDICAO_PAGAMENTO")) {
    // Code, description and sequence number belong together, so an emptied field clears the two
    // derived ones. Left behind, the old sequence number would go on serving the species and
    // discount steps.
    if (Editando(cab)) {
      Poe(cab, "DESCRICAO_CONDICAO_PAGAMENTO", Variant::Null());
      Poe(cab, "SEQUENCIAL_CONDICAO_PAGAMENTO", Variant::Null());
    }
    return;
  }
  // 2. An unknown "0" is no condition at all.
  std::string codigo = Trim(Txt(cab, "CODIGO_CONDICAO_PAGAMENTO"));
  db::Query c("Data_Base");
  // The lookup runs before the tests, because the "0" case needs its result: a condition really
  // coded 0 goes on, and an unknown 0 ends the step quietly.
  Abre(c, {"SELECT /*PRG#270*/ SEQUENCIAL_CONDICAO_PAGAMENTO, DESCRICAO FROM ORVEX_VEN.CONDICAO_PAGAMENTO",
           " WHERE CODIGO_CONDICAO_PAGAMENTO = :CODIGO_CONDICAO_PAGAMENTO"},
       {{"CODIGO_CONDICAO_PAGAMENTO", Variant(codigo)}});
  if (codigo.empty() || (c.IsEmpty() && codigo == "0") || !RegistroAlterado(&cab)) return;
  // 3.
  Poe(cab, "DESCRICAO_CONDICAO_PAGAMENTO", c.IsEmpty() ? Variant(std::string()) : Valor(c, "DESCRICAO"));
  Poe(cab, "SEQUENCIAL_CONDICAO_PAGAMENTO", Valor(c, "SEQUENCIAL_CONDICAO_PAGAMENTO"));
  // 4.
  if (!ValidaCondicaoCliente(true)) {
    if (!ValidaCondicaoCliente(false)) {
      MessageDlg("Esta Condição de Pagamento não é autorizada para este Cliente!", MsgDlgType::Error, mbOK);
    } else {
      MessageDlg("Esta Condição de Pagamento não possui parcelas cadastradas !", MsgDlgType::Warning, mbOK);
    }
    Abort();
  }
  // 5.
  if (!ValidaCondicaoTabela()) {
    MessageDlg("Esta Condição de Pagamento não está cadastrada para a tabela de preço informada !",
               MsgDlgType::Warning, mbOK);
    Abort();
  }
  // 6., 7.
  CondicaoPagamento_OK = true;
  PassoItens();
  Visualiza_Descontos();
  AtualizaCreditoCliente();
}

void TF_DigitacaoPedidoDetalhe::DBEdit11Exit(TObject*) {
  db::Query& cab = Cabecalho();
  TF_DigitacaoPedido& lista = Lista();
  // 1.
  if (Trim(DBEdit11->Text()).empty() && Nulo(cab, "ID_ESPECIE_COBRANCA")) {
    // All three display columns are blanked together. The type matters most, because it controls
    // the card payment panel.
    if (Editando(cab))
      for (const char* f : {"DESCRICAO_ESPECIE_COBRANCA", "TIPO_ESPECIE_COBRANCA", "DESCR_VALOR_MIN_PARCELA"})
        Poe(cab, f, Variant(std::string()));
    return;
  }
  // 2.
  if (Num(cab, "ID_ESPECIE_COBRANCA") == 0 || !RegistroAlterado(&cab)) return;
  // 3.
  if (Num(cab, "SEQUENCIAL_CONDICAO_PAGAMENTO") > 0) {
    auto reg = RetornaRegistro(
        "ORVEX_FIN.ESPECIE_COBRANCA", "DESCRICAO, TIPO, VALIDA_MINIMO_PARCELAS, VALOR_MINIMO_PARCELA",
        "ID_ESPECIE_COBRANCA",
        "ORVEX_FIN.PKG_ESPECIE_COBRANCA.ESPECIE_COBRANCA_PERMITIDA(ID_ESPECIE_COBRANCA, " +
            Inteiro(Num(cab, "SEQUENCIAL_CONDICAO_PAGAMENTO")) + ") = 1",
        Valor(cab, "ID_ESPECIE_COBRANCA"));
    if (!reg) {
      MessageDlg("Essa Espécie Cobrança não localizada ou não permitida para a Condição de Pagamento!",
                 MsgDlgType::Warning, mbOK);
      Poe(cab, "DESCRICAO_ESPECIE_COBRANCA", Variant(std::string()));
      Poe(cab, "DESCR_VALOR_MIN_PARCELA", Variant(std::string()));
      Abort();
    }
    Poe(cab, "DESCRICAO_ESPECIE_COBRANCA", reg->ParamByName("DESCRICAO").Value());
    Poe(cab, "TIPO_ESPECIE_COBRANCA", reg->ParamByName("TIPO").Value());
    Poe(cab, "DESCR_VALOR_MIN_PARCELA",
        Variant(reg->ParamByName("VALIDA_MINIMO_PARCELAS").Value().AsString() == "1"
                    ? FormatFloat(",0.00", Numero(reg->ParamByName("VALOR_MINIMO_PARCELA").Value().AsString()))
                    : "Não há"));
  }
  // 4.
  if (Num(lista.Q_Parametros, "BUSCA_ESPECIE_COBRANCA_VENDA") == 0) {
    bool doCliente = especie_pagamento_cliente != 0;
    db::Query q("Data_Base");
    Abre(q,
         {doCliente ? "SELECT /*PRG#270*/ 1 FROM ORVEX_FIN.ESPECIE_COBRANCA_CLIENTE WHERE CODIGO_CLIENTE = :CODIGO"
                    : "SELECT /*PRG#270*/ 1 FROM ORVEX_FIN.ESPECIE_COBRANCA_REPRES WHERE CODIGO_REPRESENTANTE = :CODIGO",
          "   AND ID_ESPECIE_COBRANCA = :ID_ESPECIE_COBRANCA"},
         {{"CODIGO", Valor(cab, doCliente ? "CODIGO_CLIENTE" : "CODIGO_REPRESENTANTE")},
          {"ID_ESPECIE_COBRANCA", Valor(cab, "ID_ESPECIE_COBRANCA")}});
    if (q.IsEmpty()) {
      MessageDlg(doCliente ? "Essa Espécie Cobrança não é autorizada para este Cliente!"
                           : "Essa Espécie Cobrança não é deste Representante!",
                 MsgDlgType::Warning, mbOK);
      Abort();
    }
  }
  // 5.
  EspeciePagamento_OK = true;
  // Reads the type written above, so it has to follow that step. The waiting text is entered once,
  // when the card status is still empty, and a status already received is not overwritten.
  bool cartao = Txt(cab, "TIPO_ESPECIE_COBRANCA") == "CT";
  pnlSituacaoPagamento->SetVisible(cartao);
  if (cartao && Editando(cab) && Nulo(cab, "DESCRICAO_CARTAO_SITUACAO"))
    Poe(cab, "DESCRICAO_CARTAO_SITUACAO", Variant("Aguardando geração do link."));
  // 6.
  AjustaPainelSituacaoCliente();
  PassoItens();
  FocaSePuder(CheckBox1);
}

// Decides whether the customer's order number may still be changed on an order that came from
// another one. Orders without an origin answer false. For the rest, one electronic invoice that
// meets all the tests is enough to forbid it.
bool TF_DigitacaoPedidoDetalhe::PermiteAlterarPedidoCliente() {
  db::Query& cab = Cabecalho();
  if (Nulo(cab, "SEQUENCIAL_PEDIDO_ORIGEM")) return false;
  // The order's outgoing invoices, each with its electronic invoice.
  db::Query q("Data_Base");
  Abre(q,
       {"SELECT /*PRG#270*/ 1 FROM ORVEX_MAT.NOTA_SAIDA N, ORVEX_NFE.NOTA_FISCAL F",
        " WHERE F.SEQUENCIAL_NOTA = N.SEQUENCIAL_NOTA_SAIDA", "   AND F.ID_NOTA_FISCAL = N.ID_NOTA_FISCAL",
        "   AND F.TIPO_DOCUMENTO = 1", "   AND F.SITUACAO = 'A'", "   AND N.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO"},
       {{"SEQUENCIAL_PEDIDO", Valor(cab, "SEQUENCIAL_PEDIDO")}});
  return q.IsEmpty();
}

// The customer's own order number is a text ("S/N", leading zeros, letters)
// and is stored as typed.
void TF_DigitacaoPedidoDetalhe::DBEdit12Exit(TObject*) {
  // The number is written straight to the order's row, independent of the header's own save. An
  // empty number is not written, so this path cannot erase one already stored.
  db::Query& cab = Cabecalho();
  if (!PermiteAlterarPedidoCliente() || Nulo(cab, "PEDIDO_CLIENTE")) return;
  db::Query q("Data_Base");
  Linhas(q, {"UPDATE /*PRG#270*/ ORVEX_VEN.PEDIDO SET PEDIDO_CLIENTE = :PEDIDO_CLIENTE",
             " WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO"});
  q.ParamByName("PEDIDO_CLIENTE").SetAsString(Txt(cab, "PEDIDO_CLIENTE"));
  q.ParamByName("SEQUENCIAL_PEDIDO").SetValue(Valor(cab, "SEQUENCIAL_PEDIDO"));
  q.ExecSQL();
}

// ------------------------------------------------ freight and minimum value

void TF_DigitacaoPedidoDetalhe::BuscaModalidadeFretePadrao() {
  // Loads the freight list for the customer and proposes its first row, which by the statement's
  // order is the customer's own modality or else the company's default. The list is refreshed for
  // every order; the proposal is made for new ones.
  db::Query& cab = Cabecalho();
  Q_ModalidadePadrao.Close();
  Q_ModalidadePadrao.ParamByName("CODIGO_CLIENTE").SetValue(Valor(cab, "CODIGO_CLIENTE"));
  Q_ModalidadePadrao.ParamByName("CODIGO_EMPRESA").SetValue(Valor(cab, "CODIGO_EMPRESA"));
  Q_ModalidadePadrao.Open();
  if (Q_ModalidadePadrao.IsEmpty() || cab.State() != db::dsInsert) return;
  Variant modalidade = Valor(Q_ModalidadePadrao, "CODIGO_MODALIDADE_FRETE");
  bool cobrar = Num(Q_ModalidadePadrao, "COBRAR_FRETE_VENDA") == 1;
  // The header column is written before the close-up handler is called, because that handler reads
  // the modality from the header and not from the combo.
  dblkModalidadeFrete->SetKeyValue(modalidade);
  Poe(cab, "CODIGO_MODALIDADE_FRETE", modalidade);
  dblkModalidadeFreteCloseUp(dblkModalidadeFrete);
  // Comes last, since the close-up handler unticks and disables the box for modalities that cannot
  // be charged. The tick is skipped when the box is both disabled and read-only; either one alone
  // does not prevent it.
  if (!(!chkCobrarFrete->Enabled() && chkCobrarFrete->ReadOnly)) chkCobrarFrete->SetChecked(cobrar);
}

void TF_DigitacaoPedidoDetalhe::dblkModalidadeFreteCloseUp(TObject*) {
  db::Query& cab = Cabecalho();
  double modalidade = Num(cab, "CODIGO_MODALIDADE_FRETE");
  // Freight can be charged under modalities 0 and 3, and an empty modality reads as 0. With
  // modality 1 the box is unticked, COBRAR_FRETE_VENDA becomes 0 and the box is disabled, and the
  // call at the end then locks the value and sets it to zero.
  if (modalidade != 0 && modalidade != 3) {
    chkCobrarFrete->SetChecked(false);
    if (Editando(cab)) Poe(cab, "COBRAR_FRETE_VENDA", Variant(0));
    chkCobrarFrete->SetEnabled(false);
  } else if (Num(cab, "FECHADO") == 0) {
    chkCobrarFrete->SetEnabled(true);
  }
  cxDBCheckBox1PropertiesChange(chkCobrarFrete);
}

void TF_DigitacaoPedidoDetalhe::cxDBCheckBox1PropertiesChange(TObject*) {
  db::Query& cab = Cabecalho();
  // The freight value follows the charge flag of the header. Without a charge the field turns grey
  // and read-only, and an amount above zero is reset while editing, so no hidden freight stays in
  // the total. With a charge it opens unless the order is closed.
  if (Num(cab, "COBRAR_FRETE_VENDA") != 1) {
    dbValorFrete->SetReadOnly(true);
    dbValorFrete->SetColor(clBtnFace);
    if (Editando(cab) && Num(cab, "VALOR_FRETE") > 0) cab.FieldByName("VALOR_FRETE").SetValue(Variant(0));
  } else if (Num(cab, "FECHADO") == 0) {
    dbValorFrete->SetReadOnly(false);
    dbValorFrete->SetColor(clWhite);
  }
}

void TF_DigitacaoPedidoDetalhe::ValidaValorMinimoPedido() {
  db::Query& cab = Cabecalho();
  // 1., 2.
  qtd_item_expedido = 0;
  exibeMensagem = true;
  // The minimum belongs to the agent's species, so an order with species of the customer's own is
  // not checked. The method then leaves with exibeMensagem still true and without saving or
  // touching the closing flags.
  if (especie_pagamento_cliente != 0) return;
  // 3.
  db::Query q("Data_Base");
  // Counts items marked as dispatched with nothing dispatched. One such item is enough to waive
  // the minimum below, because the total no longer reflects what the customer ordered.
  Abre(q,
       {"SELECT /*PRG#270*/ COUNT(*) FROM ORVEX_VEN.ITEM_PEDIDO", " WHERE EXPEDIDO = 1",
        "   AND QUANTIDADE_EXPEDIDO = 0", "   AND SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO"},
       {{"SEQUENCIAL_PEDIDO", Valor(cab, "SEQUENCIAL_PEDIDO")}});
  qtd_item_expedido = q.IsEmpty() ? 0 : q.Fields(0).AsInteger();
  // 4.
  Abre(q,
       {"SELECT /*PRG# 0263*/ * FROM ORVEX_FIN.ESPECIE_COBRANCA_REPRES",
        " WHERE ID_ESPECIE_COBRANCA = :ID_ESPECIE_COBRANCA", "   AND CODIGO_REPRESENTANTE = :CODIGO_REPRESENTANTE"},
       {{"ID_ESPECIE_COBRANCA", Valor(cab, "ID_ESPECIE_COBRANCA")},
        {"CODIGO_REPRESENTANTE", Valor(cab, "CODIGO_REPRESENTANTE")}});
  // 5.
  bool semItens = !Q_Item_Pedido.Active() || Q_Item_Pedido.IsEmpty();
  // With no such items, the check needs both a species row with the minimum and at least one item.
  // An order still without items is therefore not refused for its value.
  if (qtd_item_expedido == 0 && (q.IsEmpty() || semItens)) return;
  // 6. Compared in cents, as totals are kept.
  double total = Num(Q_Item_Pedido, "VALOR_TOTAL_GERAL_PEDIDO");
  double minimo = q.IsEmpty() ? 0 : Num(q, "PEDIDO_MINIMO");
  // The half cent keeps rounding remains of the multiplication from causing a refusal. A minimum
  // of 100.00 against a total of 99.99 compares 10000 with 9999.5 and is below; against 100.00 it
  // compares 10000 with 10000.5 and passes.
  bool abaixo = ArredondaCasas(2, minimo) * 100 > ArredondaCasas(2, total) * 100 + 0.5;
  // A value below the minimum is refused while saving or closing. At other times it falls into the
  // other branch and the order may be saved, since the user may still add items.
  if (abaixo && qtd_item_expedido == 0 && (GravandoPedido || FechandoPedido)) {
    std::string texto = "O Valor do pedido está abaixo do valor mínimo ( " + FormatFloat("##,###,##0.00", minimo) +
                        " ) para a Espécie Pagamento ( " + Txt(cab, "ID_ESPECIE_COBRANCA") + " )!";
    // When the user is not leaving, there is nothing to ask: all flags of the attempt are reset
    // and the save or close is aborted. They must be reset before Abort, because nothing after it
    // runs.
    if (!sair) {
      MessageDlg(texto, MsgDlgType::Error, mbOK);
      GravandoPedido = permiteFechar = FechandoPedido = false;
      Abort();
    }
    // On leaving, OK means going on with the order, so sair is reset too and the form stays open.
    // Any other answer deletes the order and allows the form to close, as an order below the
    // minimum may not remain.
    if (MessageDlg(texto + "\r" + "Deseja continuar digitando o pedido?", MsgDlgType::Error, mbOKCancel) == mrOk) {
      GravandoPedido = sair = permiteFechar = FechandoPedido = false;
      Abort();
    }
    Q_ExcluirPedido.Close();
    Q_ExcluirPedido.ParamByName("SEQUENCIAL_PEDIDO").SetValue(Valor(cab, "SEQUENCIAL_PEDIDO"));
    Q_ExcluirPedido.ExecSQL();
    permiteFechar = true;
    FechandoPedido = false;
  } else {
    // Saves the header and puts it back into edit if saving took it out, so the user can go on
    // typing. Nothing is saved while leaving, though closing is allowed in both cases.
    if (Editando(cab) && !sair) {
      Grava();
      if (cab.State() != db::dsEdit) cab.Edit();
    }
    permiteFechar = true;
  }
  exibeMensagem = false;
}

// Picks a species when the user does not. The sources are tried in order: the customer's permitted
// species with the default first, then the species of the customer's last finished order in the
// same category and company, and finally the company's default.
double TF_DigitacaoPedidoDetalhe::buscaEspecieCobrancaPadrao(double sequencialCondicaoPagamento,
                                                            double codigoCategoria, double codigoCliente,
                                                            double codigoEmpresa) {
  // 1.
  db::Query q("Data_Base");
  // Permitted means permitted for the given payment condition, so an unsuitable default is passed
  // over in favour of another species of the customer. A condition of 0 is handed to the database
  // function as it is.
  Abre(q,
       {"SELECT /*PRG#270*/ E.ID_ESPECIE_COBRANCA",
        "  FROM ORVEX_FIN.ESPECIE_COBRANCA E, ORVEX_FIN.ESPECIE_COBRANCA_CLIENTE EC",
        " WHERE EC.ID_ESPECIE_COBRANCA = E.ID_ESPECIE_COBRANCA",
        "   AND ORVEX_FIN.PKG_ESPECIE_COBRANCA.ESPECIE_COBRANCA_PERMITIDA(E.ID_ESPECIE_COBRANCA,",
        "       :SEQUENCIAL_CONDICAO_PAGAMENTO) = 1",
        "   AND EC.CODIGO_CLIENTE = :CODIGO_CLIENTE", " ORDER BY NVL(EC.PADRAO, 0) DESC"},
       {{"SEQUENCIAL_CONDICAO_PAGAMENTO", Variant(sequencialCondicaoPagamento)},
        {"CODIGO_CLIENTE", Variant(codigoCliente)}});
  double candidato = 0;
  if (!q.IsEmpty()) {
    candidato = q.Fields(0).AsFloat();
  } else {
    // 2.
    Abre(q,
         {"SELECT /*PRG#270*/ P.ID_ESPECIE_COBRANCA FROM ORVEX_VEN.PEDIDO P",
          " WHERE P.CODIGO_CLIENTE = :CODIGO_CLIENTE", "   AND P.SEQUENCIAL_CATEGORIA_PEDIDO = :CATEGORIA",
          "   AND P.SITUACAO = 'F'", "   AND P.CODIGO_EMPRESA = :CODIGO_EMPRESA",
          "   AND P.DATA_CRIACAO = (SELECT MAX(X.DATA_CRIACAO) FROM ORVEX_VEN.PEDIDO X",
          "                          WHERE X.CODIGO_CLIENTE = P.CODIGO_CLIENTE",
          "                            AND X.SEQUENCIAL_CATEGORIA_PEDIDO = P.SEQUENCIAL_CATEGORIA_PEDIDO",
          "                            AND X.SITUACAO = 'F' AND X.CODIGO_EMPRESA = P.CODIGO_EMPRESA)"},
         {{"CODIGO_CLIENTE", Variant(codigoCliente)},
          {"CATEGORIA", Variant(codigoCategoria)},
          {"CODIGO_EMPRESA", Variant(codigoEmpresa)}});
    candidato = q.IsEmpty() ? 0 : Num(q, "ID_ESPECIE_COBRANCA");
  }
  // 3.
  if (candidato != 0) return candidato;
  return Num(Lista().Q_Parametros, "ID_ESPECIE_COBRANCA_PADRAO");
}

// Counts in the database rather than in the item grid, so items not yet saved are not included. An
// unsaved order reaches this with 0 as its number.
double TF_DigitacaoPedidoDetalhe::QuantidadeItensPedido(double seqPedido) {
  db::Query q("Data_Base");
  Abre(q, {"SELECT /*PRG#4189*/ COUNT(*) FROM ORVEX_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO = :PEDIDO"},
       {{"PEDIDO", Variant(seqPedido)}});
  return q.IsEmpty() ? 0 : q.Fields(0).AsFloat();
}

void TF_DigitacaoPedidoDetalhe::HabilitaCondicaoPagamento() {
  // The payment condition is passed as free to change while the order has no saved items; from the
  // first item on, the overload with the flag receives false.
  HabilitaCondicaoPagamento(QuantidadeItensPedido(Num(Cabecalho(), "SEQUENCIAL_PEDIDO")) <= 0);
}

}  // namespace orvex
