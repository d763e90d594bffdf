/*
 * Lets a user list, enter, change and delete requests for a higher customer credit limit. A list
 * form and a modal detail form work on one shared query, the list's MainTable: the list owns it,
 * and the detail keeps a pointer to it and binds its data source to that same query. The list sets
 * customer and date parameters and opens the query; the detail then edits the current row and
 * shows the customer's credit position from a second query. DadosCliente is another way in, which
 * starts a request for a given customer and needs the list form to exist already. Edits go through
 * cached updates with hand-written SQL that stores just the request's own columns.
 */
#include "approvals/corte/u_solicita_alteracao_limite_credito.h"

#include <cmath>

#include "core/u_orvex_db.h"
#include "forms/atalho_botao.h"
#include "forms/pesquisaglobal.h"
#include "orders/campos_dataset.h"
#include "platform/base/datetime.h"
#include "platform/base/exception.h"
#include "platform/base/format.h"
#include "platform/base/text.h"
#include "platform/ui/application.h"
#include "platform/ui/dialogs.h"

namespace orvex {

using namespace ui;
using namespace campos;

// Each destructor sets its pointer back to null. The list's FormCreate creates the detail when
// that pointer is null, and the list's buttons then use it without a further test, so the detail
// must not be destroyed while the list is in use.
TF_Solicita_Alteracao_Limite_Credito* F_Solicita_Alteracao_Limite_Credito = nullptr;
TF_Solicita_Alteracao_Limite_Credito_Detalhe* F_Solicita_Alteracao_Limite_Credito_Detalhe = nullptr;

namespace {

// In the VCL mask syntax the 0 after the first semicolon keeps the dots, dashes and slash out of
// the stored value, and the last part is the character shown for a blank position.
constexpr const char* kMascaraCpf = "999.999.999-99;0;_";
constexpr const char* kMascaraCnpj = "99.999.999/9999-99;0;_";
// The zeros fix the least that is shown: 0.5 reads as 0.50 and 0 as 0.00, apart from the locale's
// separators.
constexpr const char* kFormatoFigura = "#,###,###,##0.00";
constexpr const char* kFormatoValor = "###,###,##0.00";

// The situation box: caption, then the "Cliente" and "Rede" columns.
struct LinhaSituacao {
  const char* rotulo;
  // Stem of the control names: "Saldo" gives lbSaldo, txtSaldoC and txtSaldoR. AbreSituacao finds
  // the value labels by rebuilding these names, so constructor and lookup must keep the same
  // pattern.
  const char* nome;
  const char* cliente;
  // Query column for the "R" label, which is visible only when the customer has a CGC_MATRIZ.
  const char* rede;
};
// The order here is the order on screen; a new row moves the situation text below it down by 22
// pixels, while the height of the group box is fixed.
constexpr LinhaSituacao kSituacao[] = {
    {"Limite Crédito", "LimiteCredito", "VALOR_CREDITO_TOTAL", "VALOR_CREDITO_TOTAL"},
    {"Tolerância Categ.", "Tolerancia", "VALOR_TOLERANCIA_CTG", "VALOR_TOLERANCIA_CTG"},
    {"Débito", "Debito", "VALOR_DEBITO_FINANCEIRO", "VALOR_DEBITO_FINANCEIRO"},
    {"Pedidos Pendentes", "PedidosPendentes", "VALOR_DEBITO_PED_EXIBICAO", "VALOR_DEBITO_PED_EXIBICAO"},
    {"Saldo", "Saldo", "VALOR_DISPONIVEL_EXIBICAO", "VALOR_DISPONIVEL_EXIBICAO"},
    {"Limite p/ Pedido", "LimitePedido", "VALOR_LIMITE_PEDIDO", "VALOR_LIMITE_PEDIDO_REDE"},
};

// A customer code of 0 switches the customer filter off. The + 1 takes in the hours of the final
// day: with both dates on day 10, rows from day 10 at 00:00 up to day 11 at 00:00 are fetched.
// INFO_SITUACAO, ORIGEM_SOLICITACAO and the columns of C exist just in the result set, so the
// update SQL must not write them. A code that DECODE does not list comes out as null.
std::vector<std::string> SqlLista() {
  return {
      "SELECT L.ID_LIMITE_SOLICITACAO, L.CODIGO_CLIENTE, L.DATA, L.USUARIO, L.VALOR_SOLICITADO, L.MOTIVO,",
      "       L.SITUACAO, L.ORIGEM, L.DATA_SITUACAO, L.VALOR_ANTERIOR, L.VALOR_APROVADO, L.VALOR_RECOMENDADO,",
      "       L.OBSERVACAO, L.SEQUENCIAL_SITUACAO_CLIENTE, L.SITUACAO_APROVADA, L.DATA_APROVACAO,",
      "       L.USUARIO_APROVACAO,",
      "       DECODE(L.SITUACAO, 'P', 'Pendente', 'E', 'Em Avaliação', 'A', 'Aprovada', 'C', 'Recusada')",
      "         INFO_SITUACAO,",
      "       DECODE(L.ORIGEM, 'MA', 'Manual', 'TE', 'Telemarketing', 'EN', 'Entidade Novo',",
      "              'ES', 'Entidade Solicitação', 'PD', 'Pedido Desktop', 'PW', 'Pedido Web',",
      "              'FC', 'Perfil Cliente') ORIGEM_SOLICITACAO,",
      "       C.TIPO_PESSOA, C.CGC, C.RAZAO_SOCIAL, C.NOME_FANTAZIA",
      "  FROM ORVEX_FIN.LIMITE_SOLICITACAO L, ORVEX_FIN.CLIENTE C",
      " WHERE C.CODIGO_CLIENTE = L.CODIGO_CLIENTE",
      "   AND (L.CODIGO_CLIENTE = :codigo_cliente OR :codigo_cliente = 0)",
      "   AND L.DATA BETWEEN :DATA_INICIO AND :DATA_FINAL + 1",
      " ORDER BY L.DATA",
  };
}

// The outer SELECT exists because Oracle cannot use column aliases in the same SELECT list that
// defines them. Balance is limit plus tolerance minus debt minus pending orders: 10000 with a 5%
// category, 3000 of debt and 2000 pending gives 10000 + 500 - 3000 - 2000 = 5500. A null category
// finds no tolerance, so the same customer gets 5000. The outer join keeps customers without a
// situation, and MAX guarantees a single value even if several customers share the head office's
// CGC.
std::vector<std::string> SqlSituacao() {
  return {
      "SELECT X.*,",
      "       NVL(X.VALOR_CREDITO_TOTAL, 0) + NVL(X.VALOR_TOLERANCIA_CTG, 0) - NVL(X.VALOR_DEBITO_FINANCEIRO, 0)",
      "         - NVL(X.VALOR_DEBITO_PED_EXIBICAO, 0) VALOR_DISPONIVEL_EXIBICAO",
      "  FROM (SELECT C.CODIGO_CLIENTE, C.CGC_MATRIZ, NVL(S.DESCRICAO, ' ') DESCRICAO_SITUACAO,",
      "               ORVEX_FIN.PKG_CLIENTE.LIMITE_CREDITO(C.CODIGO_CLIENTE) VALOR_CREDITO_TOTAL,",
      "               ORVEX_FIN.PKG_CLIENTE.VALOR_DEBITO(C.CODIGO_CLIENTE) VALOR_DEBITO_FINANCEIRO,",
      "               ORVEX_FIN.PKG_CLIENTE.PEDIDOS_PENDENTES(C.CODIGO_CLIENTE, 0, 0) VALOR_DEBITO_PED_EXIBICAO,",
      "               NVL(ORVEX_FIN.PKG_CLIENTE.LIMITE_CREDITO(C.CODIGO_CLIENTE), 0)",
      "                 * NVL((SELECT CP.TOLERANCIA FROM ORVEX_VEN.CATEGORIA_PEDIDO CP",
      "                         WHERE CP.SEQUENCIAL_CATEGORIA_PEDIDO = :SEQUENCIAL_CATEGORIA_PEDIDO), 0) / 100",
      "                 VALOR_TOLERANCIA_CTG,",
      "               NVL(C.LIMITE_PEDIDO, 0) VALOR_LIMITE_PEDIDO,",
      "               NVL((SELECT MAX(M.LIMITE_PEDIDO) FROM ORVEX_FIN.CLIENTE M WHERE M.CGC = C.CGC_MATRIZ), 0)",
      "                 VALOR_LIMITE_PEDIDO_REDE",
      "          FROM ORVEX_FIN.CLIENTE C, ORVEX_FIN.SITUACAO_CLIENTE S",
      "         WHERE S.SEQUENCIAL_SITUACAO_CLIENTE(+) = C.SEQUENCIAL_SITUACAO_CLIENTE",
      "           AND C.CODIGO_CLIENTE = :CODIGO_CLIENTE) X",
  };
}

// A field that the dataset lacks is skipped without an error, so a misspelt field name here goes
// unnoticed.
void Poe(db::Dataset& d, const char* campo, const Variant& v) {
  if (db::Field* f = d.FindField(campo)) f->SetValue(v);
}

// Label and edit of the request's fields: caption, label, edit, field, top.
struct CampoPedido {
  const char* rotulo;
  const char* nomeRotulo;
  const char* nome;
  // Field of the shared request row; all but CODIGO_CLIENTE come from the joined customer table.
  const char* campo;
  int top;
};
// The constructor looks the controls up again by these names to fill its members, so a rename has
// to be made in both places.
constexpr CampoPedido kCampos[] = {
    {"Cliente ", "lbCodigo", "DBE_Codigo", "CODIGO_CLIENTE", 48},
    {"CNPJ ", "lbCGC", "DBE_CGC", "CGC", 74},
    {"Razão Social ", "lbRazaoSocial", "DBE_RazaoSocial", "RAZAO_SOCIAL", 100},
    {"Nome Fantasia ", "lbNomeFantasia", "DBE_NomeFantasia", "NOME_FANTAZIA", 126},
};

}  // namespace

// ------------------------------------------------------------ the customer

Variant PesquisaClienteSolicitacao() {
  // Serves both the F3 key of the list's filter and the search button of the detail. Both callers
  // take a null result as nothing chosen and leave their values as they were.
  if (!F_PesquisaGlobal5) throw Exception("A pesquisa global não está disponível.");
  return F_PesquisaGlobal5->Open(
      "SELECT /*PRG# 9086*/ CODIGO_CLIENTE \"Código\", RAZAO_SOCIAL \"Razão Social\", CGC \"CNPJ\"\n"
      "  FROM ORVEX_FIN.CLIENTE\n"
      " ORDER BY RAZAO_SOCIAL",
      1, 2, 3, pgWordSearch, "");
}

// ---------------------------------------------------------------- detail

TF_Solicita_Alteracao_Limite_Credito_Detalhe::TF_Solicita_Alteracao_Limite_Credito_Detalhe(TComponent* owner)
    : TF_DetailGrid5(owner) {
  SetName("F_Solicita_Alteracao_Limite_Credito_Detalhe");
  SetCaption("Detalhes Solicitação de Limite de Crédito");
  SetClientSize(720, 420);
  for (const CampoPedido& c : kCampos) {
    auto* r = Make<TLabel>(this, this, c.nomeRotulo);
    r->SetCaption(c.rotulo);
    r->SetBounds(8, c.top + 2, 110, 16);
    auto* e = Make<TDBEdit>(this, this, c.nome);
    // The data source has no dataset yet at this point; DadosCliente or FormShow attaches the
    // list's query later.
    e->SetDataSource(&DS_Solicitacao);
    e->SetDataField(c.campo);
    e->SetBounds(120, c.top, 260, 21);
    r->FocusControl = e;
  }
  lbCodigo = Find<TLabel>("lbCodigo");
  lbCGC = Find<TLabel>("lbCGC");
  lbRazaoSocial = Find<TLabel>("lbRazaoSocial");
  lbNomeFantasia = Find<TLabel>("lbNomeFantasia");
  lbValorSolicitado = Make<TLabel>(this, this, "lbValorSolicitado");
  lbValorSolicitado->SetCaption("Valor Solicitado ");
  lbValorSolicitado->SetBounds(8, 154, 110, 16);
  // Unlike the other inputs this one is not bound to the data source. FormShow loads it from
  // VALOR_SOLICITADO and edtValorSolicitadoExit writes it back, so a new way of saving must call
  // that method first.
  edtValorSolicitado = Make<TNumEdit>(this, this, "edtValorSolicitado");
  edtValorSolicitado->SetDecimals(2);
  edtValorSolicitado->SetShowSeparator(true);
  edtValorSolicitado->SetBounds(120, 152, 120, 21);
  DBE_Codigo = Find<TDBEdit>("DBE_Codigo");
  DBE_CGC = Find<TDBEdit>("DBE_CGC");
  DBE_RazaoSocial = Find<TDBEdit>("DBE_RazaoSocial");
  DBE_NomeFantasia = Find<TDBEdit>("DBE_NomeFantasia");
  // Narrowed from 260 so that the search button fits beside it: the edit ends at 120 + 80 = 200
  // and the button starts at 202.
  DBE_Codigo->SetWidth(80);
  // Shown, not stored: they come from the customer.
  for (TDBEdit* e : {DBE_CGC, DBE_RazaoSocial, DBE_NomeFantasia}) e->SetReadOnly(true);
  btnPesquisaCliente = Make<TSpeedButton>(this, this, "btnPesquisaCliente");
  btnPesquisaCliente->SetCaption("...");
  btnPesquisaCliente->SetBounds(202, 48, 22, 21);
  lbMotivo = Make<TLabel>(this, this, "lbMotivo");
  lbMotivo->SetCaption("Motivo ");
  lbMotivo->SetBounds(8, 180, 110, 16);
  DBM_Motivo = Make<TDBMemo>(this, this, "DBM_Motivo");
  DBM_Motivo->SetDataSource(&DS_Solicitacao);
  DBM_Motivo->SetDataField("MOTIVO");
  DBM_Motivo->MaxLength = 128;
  DBM_Motivo->SetBounds(120, 178, 260, 80);
  lbMotivo->FocusControl = DBM_Motivo;
  lbValorSolicitado->FocusControl = edtValorSolicitado;

  gbEstaSolicitacao = Make<TGroupBox>(this, this, "gbEstaSolicitacao");
  gbEstaSolicitacao->SetCaption("Esta Solicitação");
  gbEstaSolicitacao->SetBounds(8, 270, 372, 120);
  struct Texto {
    // A reference to the form's own pointer member, so the loop below can assign the label it
    // creates directly to that member.
    TLabel*& membro;
    const char* rotulo;
    const char* nome;
  } textos[] = {{txtSituacao, "Situação", "txtSituacao"},
                {txtSolicitadoPor, "Solicitado Por", "txtSolicitadoPor"},
                {txtAprovadoPor, "Aprovado Por", "txtAprovadoPor"},
                {txtOrigem, "Origem", "txtOrigem"}};
  int top = 18;
  for (Texto& t : textos) {
    // Adding 3 skips the "txt" prefix: txtOrigem gets a caption label named lbOrigem. Names in
    // this table must therefore start with three characters that can be dropped.
    auto* rotulo = Make<TLabel>(this, gbEstaSolicitacao, std::string("lb") + (t.nome + 3));
    rotulo->SetCaption(t.rotulo);
    rotulo->SetBounds(8, top, 100, 16);
    t.membro = Make<TLabel>(this, gbEstaSolicitacao, t.nome);
    t.membro->SetBounds(110, top, 250, 16);
    top += 24;
  }

  gbSituacaoCliente = Make<TGroupBox>(this, this, "gbSituacaoCliente");
  gbSituacaoCliente->SetCaption("Situação do Cliente ");
  gbSituacaoCliente->SetBounds(390, 48, 320, 200);
  auto* lbClienteSituacao = Make<TLabel>(this, gbSituacaoCliente, "lbCliente");
  lbClienteSituacao->SetCaption("Cliente");
  lbClienteSituacao->SetBounds(120, 16, 90, 16);
  lbRede = Make<TLabel>(this, gbSituacaoCliente, "lbRede");
  lbRede->SetCaption("Rede");
  lbRede->SetBounds(215, 16, 90, 16);
  // The six rows start at 30, 52, 74, 96, 118 and 140, which leaves top at 162 for the situation
  // text after the loop.
  top = 30;
  for (const LinhaSituacao& l : kSituacao) {
    auto* r = Make<TLabel>(this, gbSituacaoCliente, std::string("lb") + l.nome);
    r->SetCaption(l.rotulo);
    r->SetBounds(6, top, 110, 16);
    Make<TLabel>(this, gbSituacaoCliente, std::string("txt") + l.nome + "C")->SetBounds(120, top, 90, 16);
    Make<TLabel>(this, gbSituacaoCliente, std::string("txt") + l.nome + "R")->SetBounds(215, top, 90, 16);
    top += 22;
  }
  txtDescricaoSituacao = Make<TLabel>(this, gbSituacaoCliente, "txtDescricaoSituacao");
  txtDescricaoSituacao->SetBounds(6, top, 300, 16);
  Linhas(Q_Situacao_Cliente.SQL(), SqlSituacao());
  // The types are declared up front because a parameter may be bound as null, as the category is
  // in AbreSituacao, and a null value does not tell its type.
  Q_Situacao_Cliente.ParamByName("CODIGO_CLIENTE").SetDataType(db::FieldType::Float);
  Q_Situacao_Cliente.ParamByName("SEQUENCIAL_CATEGORIA_PEDIDO").SetDataType(db::FieldType::Float);

  FirstTabField = DBE_Codigo;
  DBE_Codigo->OnExit = [this](TObject* s) { DBE_CodigoExit(s); };
  edtValorSolicitado->OnExit = [this](TObject* s) { edtValorSolicitadoExit(s); };
  btnPesquisaCliente->OnClick = [this](TObject* s) { btnPesquisaClienteClick(s); };
}

TF_Solicita_Alteracao_Limite_Credito_Detalhe::~TF_Solicita_Alteracao_Limite_Credito_Detalhe() {
  FinishDestruction();
  // The global is cleared only if it points to this instance, so destroying another one does not
  // lose the registered form.
  if (F_Solicita_Alteracao_Limite_Credito_Detalhe == this) F_Solicita_Alteracao_Limite_Credito_Detalhe = nullptr;
}

// Enters a new request for a fixed customer on behalf of a caller and returns once the modal form
// is closed. AOrigem is the code stored in ORIGEM, one of those that the list's SELECT decodes,
// such as 'PD' or 'PW'.
void TF_Solicita_Alteracao_Limite_Credito_Detalhe::DadosCliente(double ACodigoCliente, const std::string& AOrigem) {
  if (!F_Solicita_Alteracao_Limite_Credito) throw Exception("A lista de solicitações não está criada.");
  // 1.
  MainTable = &F_Solicita_Alteracao_Limite_Credito->MainTable;
  DS_Solicitacao.SetDataSet(MainTable);
  // Reopened with the parameters that AbreLista bound last. The list's FormCreate runs AbreLista
  // once, so they are set even when the list has never been shown.
  MainTable->Close();
  MainTable->Open();
  MainTable->Append();
  // 2.
  MainTable->FieldByName("CODIGO_CLIENTE").SetValue(Variant(ACodigoCliente));
  // Append has already run MainTableAfterInsert, which put "MA" here; the caller's origin has to
  // be set after it to replace that default.
  MainTable->FieldByName("ORIGEM").SetValue(Variant(AOrigem));
  // 3.
  DBE_CodigoExit(DBE_Codigo);
  // 4.
  B_Novo->SetEnabled(false);
  // These locks last through the modal session, because FormShow does not enable anything;
  // FormClose lifts them through Habilita.
  Novo1->SetEnabled(false);
  DBE_Codigo->SetEnabled(false);
  btnPesquisaCliente->SetEnabled(false);
  // 5.
  ShowModal();
  // A row still being inserted or edited was not saved, so it is dropped rather than left open in
  // the query shared with the list. The pointer is tested again because the list's destructor may
  // have cleared it.
  if (MainTable && (MainTable->State() == db::dsInsert || MainTable->State() == db::dsEdit)) MainTable->Cancel();
}

// For a type other than "F" or "J", such as the empty one of an unknown customer, captions and
// mask stay as they were last set.
void TF_Solicita_Alteracao_Limite_Credito_Detalhe::DocumentoPorTipoPessoa(const std::string& tipoPessoa) {
  if (tipoPessoa == "F") {
    lbCGC->SetCaption("CPF ");
    lbRazaoSocial->SetCaption("Nome ");
    DBE_CGC->SetEditMask(kMascaraCpf);
  } else if (tipoPessoa == "J") {
    lbCGC->SetCaption("CNPJ ");
    lbRazaoSocial->SetCaption("Razão Social ");
    DBE_CGC->SetEditMask(kMascaraCnpj);
  }
}

// Reloads the customer's texts for the code in the current row. The code is read from the field,
// not from the edit, so callers must have set CODIGO_CLIENTE beforehand, as DadosCliente and the
// search button do.
void TF_Solicita_Alteracao_Limite_Credito_Detalhe::DBE_CodigoExit(TObject*) {
  if (!MainTable || !MainTable->Active()) return;
  db::Query& row = *MainTable;
  // 1.
  db::Query cliente("Data_Base");
  Linhas(cliente.SQL(), {"SELECT CODIGO_CLIENTE, CGC, RAZAO_SOCIAL, NOME_FANTAZIA, TIPO_PESSOA",
                         "  FROM ORVEX_FIN.CLIENTE", " WHERE CODIGO_CLIENTE = :CODIGO_CLIENTE"});
  cliente.ParamByName("CODIGO_CLIENTE").SetDataType(db::FieldType::Float);
  cliente.ParamByName("CODIGO_CLIENTE").SetValue(Valor(row, "CODIGO_CLIENTE"));
  cliente.Open();
  // 2. Only looked at: into edit state (the controls show the stored values).
  if (row.State() == db::dsBrowse) row.Edit();
  // 3. No such customer: the texts stay empty.
  for (const char* c : {"CGC", "RAZAO_SOCIAL", "NOME_FANTAZIA", "TIPO_PESSOA"}) Poe(row, c, Valor(cliente, c));
  // Taken from the customer just looked up, so the document's caption and mask follow a change of
  // code from a person to a company.
  DocumentoPorTipoPessoa(Txt(cliente, "TIPO_PESSOA"));
}

void TF_Solicita_Alteracao_Limite_Credito_Detalhe::btnPesquisaClienteClick(TObject*) {
  // The state is checked here as well, so a call that does not come from a click cannot change a
  // locked customer.
  if (!btnPesquisaCliente->Enabled() || !MainTable) return;
  Variant codigo = PesquisaClienteSolicitacao();
  if (Nulo(codigo)) return;
  if (MainTable->State() == db::dsBrowse) MainTable->Edit();
  MainTable->FieldByName("CODIGO_CLIENTE").SetValue(codigo);
  // Setting the field does not make the edit lose focus, so its exit handler is called by hand;
  // otherwise the name and document of the previous customer would stay.
  DBE_CodigoExit(DBE_Codigo);
}

// Fills the customer's credit box from the current row. MainTable is used without a test, so the
// caller must make sure it is set, as FormShow does.
void TF_Solicita_Alteracao_Limite_Credito_Detalhe::AbreSituacao() {
  Q_Situacao_Cliente.Close();
  Q_Situacao_Cliente.ParamByName("CODIGO_CLIENTE").SetValue(Valor(*MainTable, "CODIGO_CLIENTE"));
  // This form never gives a category: no tolerance.
  Q_Situacao_Cliente.ParamByName("SEQUENCIAL_CATEGORIA_PEDIDO").SetValue(Variant::Null());
  Q_Situacao_Cliente.Open();
  // A filled CGC_MATRIZ marks a customer that belongs to a group, and only then does the "Rede"
  // column appear.
  const bool rede = !Nulo(Q_Situacao_Cliente, "CGC_MATRIZ");
  lbRede->SetVisible(rede);
  for (const LinhaSituacao& l : kSituacao) {
    Find<TLabel>(std::string("txt") + l.nome + "C")->SetCaption(Figura(l.cliente, false));
    auto* r = Find<TLabel>(std::string("txt") + l.nome + "R");
    r->SetCaption(Figura(l.rede, true));
    r->SetVisible(rede);
  }
  // The query returns a single blank for a missing description, which Trim turns into an empty
  // caption.
  txtDescricaoSituacao->SetCaption(Trim(Txt(Q_Situacao_Cliente, "DESCRICAO_SITUACAO")));
}

std::string TF_Solicita_Alteracao_Limite_Credito_Detalhe::Figura(const std::string& campo, bool) const {
  // Reading the query needs non-const calls while this method is const; nothing in the query is
  // changed.
  auto& q = const_cast<db::Query&>(Q_Situacao_Cliente);
  // With no customer row, as for a new request without a code, the labels stay blank instead of
  // showing 0.00.
  if (!q.Active() || q.IsEmpty()) return "";
  return FormatFloat(kFormatoFigura, Num(q, campo));
}

// Sets the inputs and the new and save commands together, each button along with its menu item.
// The customer's texts are left out because they are read-only at all times.
void TF_Solicita_Alteracao_Limite_Credito_Detalhe::Habilita(bool habilita) {
  for (TControl* c : std::initializer_list<TControl*>{DBE_Codigo, btnPesquisaCliente, B_Novo, edtValorSolicitado,
                                                      DBM_Motivo, B_Grava})
    c->SetEnabled(habilita);
  Novo1->SetEnabled(habilita);
  Grava1->SetEnabled(habilita);
}

void TF_Solicita_Alteracao_Limite_Credito_Detalhe::FormShow(TObject* sender) {
  if (!MainTable) return;
  db::Query& row = *MainTable;
  // Attached before the base class shows the form, so the bound controls already have the row.
  DS_Solicitacao.SetDataSet(&row);
  // 1.
  TF_DetailGrid5::FormShow(sender);
  DocumentoPorTipoPessoa(Txt(row, "TIPO_PESSOA"));
  // 2.
  if (row.State() == db::dsEdit) {
    // Focus is given up first, since the code edit disabled next may be holding it.
    if (gbSituacaoCliente->CanFocus()) SetActiveControl(nullptr);
    // The customer of an existing request is fixed: the UPDATE writes just MOTIVO and
    // VALOR_SOLICITADO, so a changed code would not be stored.
    DBE_Codigo->SetEnabled(false);
    btnPesquisaCliente->SetEnabled(false);
    B_Novo->SetEnabled(false);
    Novo1->SetEnabled(false);
    // Tests the stored code, not the displayed text. An approved request opens for reading only.
    if (Txt(row, "SITUACAO") == "A") {
      edtValorSolicitado->SetEnabled(false);
      DBM_Motivo->SetEnabled(false);
      B_Grava->SetEnabled(false);
      Grava1->SetEnabled(false);
    }
  }
  // 3., 5.
  AbreSituacao();
  // 4.
  TFont fonte = txtSituacao->Font();
  fonte.Color = Txt(row, "INFO_SITUACAO") == "Pendente" ? clRed : clNavy;
  txtSituacao->SetFont(fonte);
  txtSituacao->SetCaption(Txt(row, "INFO_SITUACAO"));
  // In this format nn stands for minutes, since mm is the month. Without a date the text is the
  // user's name plus a space, which the Trim below removes.
  std::string data = Nulo(row, "DATA_SITUACAO") ? std::string()
                                                : FormatDateTime("dd/mm/yyyy hh:nn", row.FieldByName("DATA_SITUACAO").AsDateTime());
  txtSolicitadoPor->SetCaption(Trim(Txt(row, "USUARIO") + " " + data));
  txtAprovadoPor->SetCaption(Txt(row, "USUARIO_APROVACAO"));
  txtOrigem->SetCaption(Txt(row, "ORIGEM_SOLICITACAO"));
  // 6.
  if (DBE_Codigo->Enabled() && DBE_Codigo->CanFocus())
    DBE_Codigo->SetFocus();
  else if (row.State() == db::dsBrowse)
    DBE_CodigoExit(DBE_Codigo);
  // 7.
  if (Nulo(row, "VALOR_SOLICITADO"))
    edtValorSolicitado->SetText("");
  else
    edtValorSolicitado->SetValue(Num(row, "VALOR_SOLICITADO"));
}

// Carries the typed number into the row. It runs both on leaving the edit and from B_GravaClick,
// so it must stay harmless when called twice.
void TF_Solicita_Alteracao_Limite_Credito_Detalhe::edtValorSolicitadoExit(TObject*) {
  if (!MainTable || !MainTable->Active()) return;
  db::Query& row = *MainTable;
  // A field can be written only while the row is being edited or inserted; leaving the edit while
  // merely browsing changes nothing.
  if (row.State() != db::dsEdit && row.State() != db::dsInsert) return;
  // An empty value is no value: stored as null.
  if (Trim(edtValorSolicitado->Text()).empty())
    row.FieldByName("VALOR_SOLICITADO").Clear();
  else
    row.FieldByName("VALOR_SOLICITADO").SetValue(Variant(edtValorSolicitado->Value()));
}

void TF_Solicita_Alteracao_Limite_Credito_Detalhe::B_GravaClick(TObject* sender) {
  if (!B_Grava->Enabled()) return;
  // Saving by menu or shortcut can leave the focus in the value edit, whose exit handler then has
  // not run; without this call the last typed amount would be missing from the row.
  edtValorSolicitadoExit(edtValorSolicitado);
  TF_DetailGrid5::B_GravaClick(sender);
}

void TF_Solicita_Alteracao_Limite_Credito_Detalhe::FormClose(TObject* sender, TCloseAction& action) {
  TF_DetailGrid5::FormClose(sender, action);
  // caNone means that the form stays open, so the locks on the current request have to stay too.
  if (action == caNone) return;
  // The same detail form is used again for the next request, so what FormShow or DadosCliente
  // locked is enabled here.
  Habilita(true);
}

// ------------------------------------------------------------------ list

TF_Solicita_Alteracao_Limite_Credito::TF_Solicita_Alteracao_Limite_Credito(TComponent* owner)
    : TF_EntryGrid5(owner) {
  SetName("F_Solicita_Alteracao_Limite_Credito");
  SetCaption("Solicitação de Limite de Crédito");
  SetClientSize(1260, 520);
  pnlFiltro = Make<TPanel>(this, this, "pnlFiltro");
  pnlFiltro->SetAlign(alTop);
  pnlFiltro->SetHeight(34);
  auto* lbClienteFiltro = Make<TLabel>(this, pnlFiltro, "lbCliente");
  lbClienteFiltro->SetCaption("Cliente");
  lbClienteFiltro->SetBounds(8, 9, 50, 16);
  edtCliente = Make<TNumEdit>(this, pnlFiltro, "edtCliente");
  edtCliente->SetDecimals(0);
  edtCliente->SetShowSeparator(false);
  edtCliente->SetBounds(60, 6, 80, 21);
  lbClienteFiltro->FocusControl = edtCliente;
  lbNomeCliente = Make<TLabel>(this, pnlFiltro, "lbNomeCliente");
  lbNomeCliente->SetBounds(146, 8, 300, 16);
  lbNomeCliente->SetCaption("< Todos >");
  dtInicio = Make<TDateTimePicker>(this, pnlFiltro, "dtInicio");
  dtInicio->SetBounds(460, 6, 100, 21);
  dtFinal = Make<TDateTimePicker>(this, pnlFiltro, "dtFinal");
  dtFinal->SetBounds(566, 6, 100, 21);
  MakeCaption(this, dtInicio, "lbPeriodo", "Período");

  grdSolicitacoes = Make<TcxGrid>(this, this, "grdSolicitacoes");
  grdSolicitacoes->SetAlign(alClient);
  viewSolicitacoes = new TcxGridDBBandedTableView(this);
  viewSolicitacoes->SetName("viewSolicitacoes");
  viewSolicitacoes->SetDataSource(&DS_MainTable);
  viewSolicitacoes->KeyFieldNames = "ID_LIMITE_SOLICITACAO";
  viewSolicitacoes->AddBand("Solicitação");
  viewSolicitacoes->AddBand("Aprovação");
  struct Coluna {
    // Index of the band in the order of the AddBand calls above: 0 is "Solicitação" and 1 is
    // "Aprovação". The bands tell apart the repeated titles "Valor", "Data" and "Usuário".
    int banda;
    const char* campo;
    const char* titulo;
    const char* formato;
    int largura;
  } colunas[] = {
      {0, "ID_LIMITE_SOLICITACAO", "ID", "", 40},
      {0, "ORIGEM_SOLICITACAO", "Origem", "", 70},
      {0, "CODIGO_CLIENTE", "Cliente", "", 60},
      {0, "RAZAO_SOCIAL", "Razão Social", "", 200},
      {0, "DATA", "Data", "dd/mm/yyyy hh:nn", 110},
      {0, "USUARIO", "Usuário", "", 80},
      {0, "MOTIVO", "Motivo", "", 200},
      {0, "VALOR_SOLICITADO", "Valor", kFormatoValor, 90},
      {1, "VALOR_APROVADO", "Valor", kFormatoValor, 90},
      {1, "DATA_APROVACAO", "Data", "dd/mm/yyyy hh:nn", 110},
      {1, "USUARIO_APROVACAO", "Usuário", "", 80},
      {1, "INFO_SITUACAO", "Situação", "", 100},
  };
  for (const Coluna& c : colunas) {
    TcxGridColumn* col =
        viewSolicitacoes->AddColumn(std::string("viewSolicitacoes") + c.campo, c.titulo, c.campo, c.banda);
    col->DisplayFormat = c.formato;
    col->Width = c.largura;
  }
  auto* nivel = new TcxGridLevel(this);
  nivel->SetName("lvlSolicitacoes");
  nivel->SetGridView(viewSolicitacoes);
  grdSolicitacoes->SetRootLevel(nivel);
  viewSolicitacoes->OnCustomDrawCell = [this](TcxGridDBBandedTableView* v, TCanvas& c, const TcxGridCellViewInfo& i,
                                              bool& done) { viewSolicitacoesCustomDrawCell(v, c, i, done); };
  viewSolicitacoes->OnCellDblClick = [this](TcxGridDBBandedTableView*, const TcxGridCellViewInfo&, bool& handled) {
    // A double click takes the same path as the change button, including its check for an empty
    // list.
    B_AlteraClick(B_Altera);
    handled = true;
  };

  MainTable.Name = "MainTable";
  Linhas(MainTable.SQL(), SqlLista());
  MainTable.ParamByName("codigo_cliente").SetDataType(db::FieldType::Float);
  MainTable.ParamByName("DATA_INICIO").SetDataType(db::FieldType::DateTime);
  MainTable.ParamByName("DATA_FINAL").SetDataType(db::FieldType::DateTime);
  Linhas(UPD_MainTable.InsertSQL(),
         {"INSERT INTO ORVEX_FIN.LIMITE_SOLICITACAO (ID_LIMITE_SOLICITACAO, CODIGO_CLIENTE, DATA, USUARIO, MOTIVO,",
          "       VALOR_SOLICITADO, SITUACAO, ORIGEM)",
          "VALUES (:ID_LIMITE_SOLICITACAO, :CODIGO_CLIENTE, :DATA, :USUARIO, :MOTIVO, :VALOR_SOLICITADO, :SITUACAO,",
          "        :ORIGEM)"});
  // The OLD_ prefix binds the value the key had when the row was fetched, so the right row is
  // found whatever the edit did.
  Linhas(UPD_MainTable.ModifySQL(), {"UPDATE ORVEX_FIN.LIMITE_SOLICITACAO",
                                     "   SET MOTIVO = :MOTIVO, VALOR_SOLICITADO = :VALOR_SOLICITADO",
                                     " WHERE ID_LIMITE_SOLICITACAO = :OLD_ID_LIMITE_SOLICITACAO"});
  Linhas(UPD_MainTable.DeleteSQL(),
         {"DELETE FROM ORVEX_FIN.LIMITE_SOLICITACAO WHERE ID_LIMITE_SOLICITACAO = :OLD_ID_LIMITE_SOLICITACAO"});
  // Posting a row only puts it in the cache; the statements above run when the cache is applied.
  // The update object is needed because the SELECT joins two tables and adds decoded columns.
  MainTable.SetCachedUpdates(true);
  MainTable.SetUpdateObject(&UPD_MainTable);
  MainTable.AfterInsert = [this](db::Dataset& d) { MainTableAfterInsert(d); };

  edtCliente->OnExit = [this](TObject* s) { edtClienteExit(s); };
  edtCliente->OnKeyDown = [this](TObject* s, uint16_t& k, TShiftState sh) { edtClienteKeyDown(s, k, sh); };
  Localiza1 = ItemDoBotao(this, PopupMenu1, "Localiza1", "&Localiza", "F9", B_Localiza);
}

TF_Solicita_Alteracao_Limite_Credito::~TF_Solicita_Alteracao_Limite_Credito() {
  // The detail outlives the list (the application owns it): it lets go of
  // the list's query before the query is gone.
  if (TF_Solicita_Alteracao_Limite_Credito_Detalhe* d = F_Solicita_Alteracao_Limite_Credito_Detalhe;
      d && d->MainTable == &MainTable) {
    d->DS_Solicitacao.SetDataSet(nullptr);
    // With a null pointer the detail's FormShow, exit handlers and search button return at once
    // instead of touching the destroyed query.
    d->MainTable = nullptr;
  }
  FinishDestruction();
  if (F_Solicita_Alteracao_Limite_Credito == this) F_Solicita_Alteracao_Limite_Credito = nullptr;
}

void TF_Solicita_Alteracao_Limite_Credito::FormCreate(TObject* sender) {
  TF_EntryGrid5::FormCreate(sender);
  if (!F_Solicita_Alteracao_Limite_Credito_Detalhe)
    Application().CreateForm(F_Solicita_Alteracao_Limite_Credito_Detalhe);
  // The whole part of a TDateTime is the day and the fraction the time, so 0.75 is 18:00. Rounding
  // down makes both filter dates start at midnight of the server's day.
  TDateTime hoje = std::floor(RetornaDataHoraServidor());
  dtInicio->SetDate(hoje);
  dtFinal->SetDate(hoje);
  // Opened and closed again at once: this leaves the filter's parameters bound for DadosCliente,
  // while the rows are fetched when the form is shown.
  AbreLista();
  MainTable.Close();
}

// Rebinds the filter and fetches again. Everything that changes the filter or adds rows relies on
// this call; leaving the customer edit alone does not refresh the grid.
void TF_Solicita_Alteracao_Limite_Credito::AbreLista() {
  MainTable.Close();
  MainTable.ParamByName("codigo_cliente").SetValue(Variant(edtCliente->Value()));
  MainTable.ParamByName("DATA_INICIO").SetValue(Variant::FromDate(dtInicio->Date()));
  MainTable.ParamByName("DATA_FINAL").SetValue(Variant::FromDate(dtFinal->Date()));
  MainTable.Open();
}

void TF_Solicita_Alteracao_Limite_Credito::FormShow(TObject* sender) {
  TF_EntryGrid5::FormShow(sender);
  AbreLista();
  db::Query q("Data_Base");
  // The rights are read for the current company and for USER, the Oracle user of the session.
  Linhas(q.SQL(), {"SELECT NVL(P.ATIVAR_CONTROLE_ANALI_CREDITO, 0) ATIVAR_CONTROLE_ANALI_CREDITO,",
                   "       NVL(AC.SOLICITAR_CREDITO, 0) SOLICITAR_CREDITO",
                   "  FROM ORVEX_VEN.PARAMETROS P, ORVEX_VEN.PERMISSAO_ANALISE_CREDITO AC",
                   " WHERE P.CODIGO_EMPRESA = AC.CODIGO_EMPRESA",
                   "   AND P.CODIGO_EMPRESA = :CODIGO_EMPRESA",
                   "   AND AC.USUARIO = USER"});
  q.ParamByName("CODIGO_EMPRESA").SetValue(RetornaEmpresa());
  q.Open();
  std::string recusa;
  // An empty result is refused like a parameter of 0. The inner join also gives one when the user
  // has no permission row for the company.
  if (q.IsEmpty() || Num(q, "ATIVAR_CONTROLE_ANALI_CREDITO") == 0)
    recusa = "Atenção! Só é permitido utilizar esse programa se o Parâmetro de Vendas \"Ativar Controle de Análise "
             "de Crédito\" estiver marcado. Por favor, verifique!";
  else if (Num(q, "SOLICITAR_CREDITO") == 0)
    recusa = "Atenção! Usuário concectado não possui permissão para Solicitar Crédito! Por favor, verifique em "
             "Parâmetros de Vendas, abas Crédito e Cobrança, Análise de Crédito.";
  if (recusa.empty()) return;
  MessageDlg(recusa, MsgDlgType::Error, mbOK);
  // The form is already being shown here, so a refusal closes it again after the message.
  Close();
}

void TF_Solicita_Alteracao_Limite_Credito::FormClose(TObject* sender, TCloseAction& action) {
  TF_EntryGrid5::FormClose(sender, action);
  MainTable.Close();
}

// Gives a new row its key and defaults as soon as it is inserted, before the user or DadosCliente
// fills in the rest.
void TF_Solicita_Alteracao_Limite_Credito::MainTableAfterInsert(db::Dataset& d) {
  Poe(d, "ID_LIMITE_SOLICITACAO", Variant(RetornaSequencial("ORVEX_FIN.SQ_LIMITE_SOLICITACAO")));
  Poe(d, "DATA", Variant::FromDate(RetornaDataHoraServidor()));
  Poe(d, "USUARIO", Variant(RetornaUsuario()));
  Poe(d, "SITUACAO", Variant("P"));
  // The SELECT computes this text on the server, so a row not yet fetched would have none; the
  // detail uses it for the caption and for the red colour.
  Poe(d, "INFO_SITUACAO", Variant("Pendente"));
  Poe(d, "ORIGEM", Variant("MA"));
}

// Shows the name that belongs to the filter's code. An unknown code is erased and the focus goes
// back, so the filter does not keep a customer that does not exist.
void TF_Solicita_Alteracao_Limite_Credito::edtClienteExit(TObject*) {
  double codigo = edtCliente->Value();
  if (codigo == 0) {
    lbNomeCliente->SetCaption("< Todos >");
    return;
  }
  Variant nome = RetornaCampo("ORVEX_FIN.CLIENTE", "RAZAO_SOCIAL", "CODIGO_CLIENTE", "", Variant(codigo));
  if (!nome.IsNull()) {
    lbNomeCliente->SetCaption(nome.AsString());
    return;
  }
  MessageDlg("Cliente não Cadastrado no Sistema!", MsgDlgType::Warning, mbOK);
  edtCliente->SetText("");
  lbNomeCliente->SetCaption("");
  if (edtCliente->CanFocus()) edtCliente->SetFocus();
}

void TF_Solicita_Alteracao_Limite_Credito::edtClienteKeyDown(TObject*, uint16_t& key, TShiftState) {
  if (key != VK_F3) return;
  Variant codigo = PesquisaClienteSolicitacao();
  if (Nulo(codigo)) return;
  edtCliente->SetValue(Num(codigo));
  // Setting the value by code does not run the exit handler, so the name is looked up explicitly.
  edtClienteExit(edtCliente);
}

void TF_Solicita_Alteracao_Limite_Credito::B_LocalizaClick(TObject* sender) {
  TF_EntryGrid5::B_LocalizaClick(sender);
  AbreLista();
}

void TF_Solicita_Alteracao_Limite_Credito::B_NovoClick(TObject*) {
  F_Solicita_Alteracao_Limite_Credito_Detalhe->NovoRegistro(MainTable);
  // Fetching again brings in the server's decoded texts and the sort order. A new request shows up
  // only if the filter's customer and dates cover it.
  AbreLista();
}

void TF_Solicita_Alteracao_Limite_Credito::B_AlteraClick(TObject*) {
  // The query may be closed or hold no rows, and then there is no current request to open;
  // deleting makes the same check.
  if (!MainTable.Active() || MainTable.IsEmpty()) return;
  F_Solicita_Alteracao_Limite_Credito_Detalhe->AlteraRegistro(MainTable);
}

void TF_Solicita_Alteracao_Limite_Credito::B_ExcluiClick(TObject*) {
  if (!MainTable.Active() || MainTable.IsEmpty()) return;
  F_Solicita_Alteracao_Limite_Credito_Detalhe->ExcluiRegistro(MainTable, true, mrNone);
}

void TF_Solicita_Alteracao_Limite_Credito::viewSolicitacoesCustomDrawCell(TcxGridDBBandedTableView*,
                                                                          TCanvas& canvas,
                                                                          const TcxGridCellViewInfo& info,
                                                                          bool& done) {
  if (info.Value("INFO_SITUACAO").AsString() == "Pendente") canvas.Font.Color = clRed;
  // Comes after the test for pending, so the selection wins: a selected pending row is white on
  // dark blue, not red.
  if (info.Selected) {
    canvas.Font.Color = clWhite;
    // The colour value holds blue in the highest byte: 0x6A is blue 106, 0x24 green 36 and 0x0A
    // red 10.
    canvas.BrushColor = 0x6A240A;  // RGB 10, 36, 106
  }
  // Leaves the drawing to the grid, which paints the cell with the colours set above.
  done = false;
}

}  // namespace orvex
