/*
 * Lists the price releases of one company and guards what is saved to them. The current row of
 * Q_Empresa is the selected company; SelecionaEmpresa moves it and reloads the parameters, and the
 * search then binds it to MainTable. New, change and delete are handed to the detail form, which
 * works on that same MainTable, so a post from there runs through MainTableBeforePost, where a
 * broken rule shows its message and aborts. FormCreate must have run before a button is used or
 * the order side asks for TelaPedido, as it creates the detail form.
 */
#include "approvals/liberacao/u_liberacaopreco.h"

#include "approvals/liberacao/liberacao_regras.h"
#include "approvals/liberacao/u_liberacaoprecodetalhe.h"
#include "approvals/liberacao/u_liberacaoprecoproduto.h"
#include "core/u_orvex_db.h"
#include "orders/campos_dataset.h"
#include "platform/base/exception.h"
#include "platform/base/text.h"
#include "platform/ui/application.h"
#include "platform/ui/dialogs.h"

namespace orvex {

using namespace ui;
using namespace campos;

// Set by the factory in RegistraLiberacaoPrecoPedido and cleared by the destructor.
TF_LiberacaoPreco* F_LiberacaoPreco = nullptr;

namespace {


// The list's joins: the release with its table, customer, agent, their
// entities, product and (outer) condition, of :CODIGO_EMPRESA; `extra`
// adds conditions.
std::vector<std::string> SqlLiberacoes(const std::string& extra) {
  // The quoted aliases become the field names used by the grid columns, the save rules and
  // ParamFields, so renaming one means changing those too. The condition is outer-joined because a
  // release on a 'UN' table is saved without one and would otherwise drop out of the list. An
  // empty VENDA_LIBERADA reads as 1.
  std::vector<std::string> l = {
      "SELECT L.CODIGO_CLIENTE,",
      "       EC.CODIGO_ENTIDADE CODIGO_ENTIDADE_CLIENTE,",
      "       EC.CPF_CNPJ CGC_CLIENTE,",
      "       EC.FANTASIA \"Cliente\",",
      "       EC.NOME RAZAO_SOCIAL_CLIENTE,",
      "       L.SEQUENCIAL_PRODUTO, P.CODIGO_PRODUTO,",
      "       P.DESCRICAO \"Produto\",",
      "       L.CODIGO_REPRESENTANTE,",
      "       ER.CODIGO_ENTIDADE CODIGO_ENTIDADE_REPRESENTANTE,",
      "       ER.NOME RAZAO_SOCIAL_REPRESENTANTE,",
      "       ER.FANTASIA \"Representante\",",
      "       L.DATA_VENCIMENTO \"Data\",",
      "       L.PRECO_ANTERIOR \"Preço Anterior\", L.PRECO_LIBERADO \"Preço Liberado\",",
      "       L.ID_LIBERACAO_PRECO, L.CODIGO_EMPRESA, L.SEQUENCIAL_TABELA_PRECO, L.ALTERA_COMISSAO,",
      "       T.NUMERO_TABELA \"Número Tabela\", T.DESCRICAO \"Tabela Preço\",",
      "       L.SEQUENCIAL_CONDICAO_PAGAMENTO, L.COMISSAO,",
      "       CP.CODIGO_CONDICAO_PAGAMENTO, CP.DESCRICAO \"Condição Pagamento\",",
      "       L.USUARIO \"Usuário Liberação\",",
      "       L.PRECO_CUSTO_ANTERIOR, L.PRECO_CUSTO_LIBERADO, L.ALTERA_PRECO_CUSTO,",
      "       NVL(L.VENDA_LIBERADA, 1) VENDA_LIBERADA,",
      "       L.LIBERADO_PRECO_FORA_ALCADA, L.PESO_MINIMO_LIBERACAO,",
      "       NVL(T.VARIACAO_UNIDADE_VENDIDA, 0) VARIACAO_UNIDADE_VENDIDA,",
      "       L.REDE, L.SEQUENCIAL_ITEM_PEDIDO",
      "  FROM ORVEX_VEN.LIBERACAO_PRECO L, ORVEX_VEN.TABELA_PRECO T, ORVEX_FIN.CLIENTE C,",
      "       ORVEX_FIN.REPRESENTANTE R, ORVEX_VEN.ENTIDADE EC, ORVEX_VEN.ENTIDADE ER,",
      "       ORVEX_VEN.PRODUTO P, ORVEX_VEN.CONDICAO_PAGAMENTO CP",
      " WHERE T.SEQUENCIAL_TABELA_PRECO = L.SEQUENCIAL_TABELA_PRECO",
      "   AND C.CODIGO_CLIENTE = L.CODIGO_CLIENTE",
      "   AND R.CODIGO_REPRESENTANTE = L.CODIGO_REPRESENTANTE",
      "   AND EC.ID_ENTIDADE = C.ID_ENTIDADE",
      "   AND ER.ID_ENTIDADE = R.ID_ENTIDADE",
      "   AND P.SEQUENCIAL_PRODUTO = L.SEQUENCIAL_PRODUTO",
      "   AND CP.SEQUENCIAL_CONDICAO_PAGAMENTO (+) = L.SEQUENCIAL_CONDICAO_PAGAMENTO",
      "   AND L.CODIGO_EMPRESA = :CODIGO_EMPRESA"};
  // The text ends inside the WHERE, so extra has to begin with AND.
  if (!extra.empty()) l.push_back(extra);
  return l;
}

// Accepts null, since the save rules can run without a detail form. A control that cannot take the
// focus is passed over, so that Recusa still reaches its Abort.
void FocaSePuder(TWinControl* c) {
  if (c && c->CanFocus()) c->SetFocus();
}

}  // namespace

// Builds the controls, writes the statements and wires the events, but opens no query; that waits
// for FormCreate and the first search.
TF_LiberacaoPreco::TF_LiberacaoPreco(TComponent* owner) : TF_EntryGrid5(owner) {
  SetName("F_LiberacaoPreco");
  SetCaption("Liberação de Preço");

  Panel1 = Make<TPanel>(this, this, "Panel1");
  Panel1->SetAlign(alTop);
  Panel1->SetHeight(48);
  Label1 = Make<TLabel>(this, Panel1, "Label1");
  Label1->SetCaption("Empresa");
  Label1->SetBounds(8, 4, 60, 16);
  DBLookupComboBox1 = Make<TDBLookupComboBox>(this, Panel1, "DBLookupComboBox1");
  DBLookupComboBox1->SetBounds(8, 20, 360, 23);
  DBLookupComboBox1->KeyField = "CODIGO_EMPRESA";
  DBLookupComboBox1->ListField = "RAZAO_SOCIAL";
  DBLookupComboBox1->SetListSource(&DS_Empresa);
  Panel2 = Make<TPanel>(this, this, "Panel2");
  Panel2->SetAlign(alBottom);
  Panel2->SetHeight(34);
  SpeedButton1 = Make<TSpeedButton>(this, Panel2, "SpeedButton1");
  SpeedButton1->SetCaption("Planilha de Liberação");
  SpeedButton1->SetBounds(6, 4, 160, 25);
  DBGrid1 = Make<TDBGrid>(this, this, "DBGrid1");
  DBGrid1->SetAlign(alClient);
  // Rows are changed through the detail form, not in the grid cells.
  DBGrid1->SetReadOnly(true);
  DBGrid1->SetDataSource(&DS_MainTable);
  struct Coluna {
    const char *campo, *titulo;
    int largura;
  };
  for (auto [campo, titulo, largura] : {Coluna{"Data", "Data", 76}, {"Cliente", "Cliente", 170},
                                        {"Produto", "Produto", 190}, {"Preço Anterior", "Anterior", 76},
                                        {"Preço Liberado", "Liberado", 76},
                                        {"Representante", "Representante", 140}})
    DBGrid1->AddColumn(campo, titulo, largura);
  Grid = DBGrid1;

  Q_Empresa.Name = "Q_Empresa";
  // The label starts with the code padded to two digits, company 3 as "( 03) ", so ordering by the
  // second column follows the code up to 99. Companies for which PERMISSAO_EMPRESA does not answer
  // 1 are left out, and so cannot be selected at all.
  Linhas(Q_Empresa.SQL(), {"SELECT /*PRG#295*/ CODIGO_EMPRESA,",
                           "       '(' || TO_CHAR(CODIGO_EMPRESA, '09') || ') ' || RAZAO_SOCIAL RAZAO_SOCIAL",
                           "  FROM ORVEX_FIS.EMPRESA",
                           " WHERE ORVEX.PERMISSAO_EMPRESA(CODIGO_EMPRESA) = 1",
                           " ORDER BY 2"});
  DS_Empresa.SetDataSet(&Q_Empresa);
  Q_Parametros.Name = "Q_Parametros";
  // Holds the settings of one company at a time; SelecionaEmpresa reopens it whenever the
  // selection changes.
  Linhas(Q_Parametros.SQL(),
         {"SELECT /*PRG#295*/ UTILIZA_ORDEM_CARREGAMENTO, CONSULTA_SINTEGRA, CONSULTA_SINTEGRA_MARCHANT,",
          "       UTILIZA_FRETE_PEDIDO, DIAS_MAXIMO_ENTREGA, TABELA_PRECO_DESCENTRALIZADA, FILTRO_DIGITACAO_PEDIDO",
          "  FROM ORVEX_VEN.PARAMETROS",
          " WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA"});
  Q_PermissaoUsuario.Name = "Q_PermissaoUsuario";
  Linhas(Q_PermissaoUsuario.SQL(), liberacao::SqlPermissaoUsuario());

  // Wrapped in an outer SELECT so that a condition placed there can name aliases such as "Data",
  // which a WHERE beside the joins cannot. ID_LIBERACAO_PRECO settles the order of releases with
  // the same date, newest first.
  Linhas(MainTable.SQL(), {"SELECT /*PRG#295*/ *", "  FROM ("});
  for (const std::string& l : SqlLiberacoes("")) MainTable.SQL().Add("  " + l);
  for (const char* l : {"       )", "/* Clausula WHERE */", "/* Clausula ORDER BY */",
                        "ORDER BY \"Data\" DESC, ID_LIBERACAO_PRECO DESC"})
    MainTable.SQL().Add(l);
  // The row comes from a join, so the statements are written by hand and name the columns of
  // LIBERACAO_PRECO alone; the customer, product and table names on the row are for display.
  Linhas(UPD_MainTable.InsertSQL(),
         {"INSERT /*PRG#295*/ INTO ORVEX_VEN.LIBERACAO_PRECO",
          "  (ID_LIBERACAO_PRECO, CODIGO_EMPRESA, CODIGO_CLIENTE, CODIGO_REPRESENTANTE, SEQUENCIAL_TABELA_PRECO,",
          "   SEQUENCIAL_CONDICAO_PAGAMENTO, SEQUENCIAL_PRODUTO, PRECO_ANTERIOR, PRECO_LIBERADO, DATA_VENCIMENTO,",
          "   COMISSAO, ALTERA_COMISSAO, PRECO_CUSTO_ANTERIOR, PRECO_CUSTO_LIBERADO, ALTERA_PRECO_CUSTO,",
          "   VENDA_LIBERADA, LIBERADO_PRECO_FORA_ALCADA, PESO_MINIMO_LIBERACAO, REDE, SEQUENCIAL_ITEM_PEDIDO)",
          "VALUES",
          "  (:ID_LIBERACAO_PRECO, :CODIGO_EMPRESA, :CODIGO_CLIENTE, :CODIGO_REPRESENTANTE, :SEQUENCIAL_TABELA_PRECO,",
          "   :SEQUENCIAL_CONDICAO_PAGAMENTO, :SEQUENCIAL_PRODUTO, :PRECO_ANTERIOR, :PRECO_LIBERADO, :DATA_VENCIMENTO,",
          "   :COMISSAO, :ALTERA_COMISSAO, :PRECO_CUSTO_ANTERIOR, :PRECO_CUSTO_LIBERADO, :ALTERA_PRECO_CUSTO,",
          "   :VENDA_LIBERADA, :LIBERADO_PRECO_FORA_ALCADA, :PESO_MINIMO_LIBERACAO, :REDE, :SEQUENCIAL_ITEM_PEDIDO)"});
  // An update writes the released prices, the commission, the flags and the minimum weight.
  // Parties, table, product, condition, date and previous prices stay as inserted.
  Linhas(UPD_MainTable.ModifySQL(),
         {"UPDATE /*PRG#295*/ ORVEX_VEN.LIBERACAO_PRECO",
          "   SET PRECO_LIBERADO = :PRECO_LIBERADO,",
          "       PRECO_CUSTO_LIBERADO = :PRECO_CUSTO_LIBERADO,",
          "       ALTERA_PRECO_CUSTO = :ALTERA_PRECO_CUSTO,",
          "       ALTERA_COMISSAO = :ALTERA_COMISSAO,",
          "       COMISSAO = :COMISSAO,",
          "       VENDA_LIBERADA = :VENDA_LIBERADA,",
          "       LIBERADO_PRECO_FORA_ALCADA = :LIBERADO_PRECO_FORA_ALCADA,",
          "       PESO_MINIMO_LIBERACAO = :PESO_MINIMO_LIBERACAO,",
          "       REDE = :REDE",
          " WHERE ID_LIBERACAO_PRECO = :OLD_ID_LIBERACAO_PRECO"});
  Linhas(UPD_MainTable.DeleteSQL(), {"DELETE /*PRG#295*/ FROM ORVEX_VEN.LIBERACAO_PRECO",
                                     " WHERE ID_LIBERACAO_PRECO = :OLD_ID_LIBERACAO_PRECO"});
  // The row names these three as the grid shows them.
  UPD_MainTable.ParamFields = {
      {"PRECO_ANTERIOR", "Preço Anterior"}, {"PRECO_LIBERADO", "Preço Liberado"}, {"DATA_VENCIMENTO", "Data"}};

  MainTable.AfterInsert = [this](db::Dataset& d) { MainTableAfterInsert(d); };
  MainTable.BeforePost = [this](db::Dataset& d) { MainTableBeforePost(d); };
  // One handler serves the three buttons and the grid's double click, and tells them apart by the
  // sender.
  for (TSpeedButton* b : {B_Novo, B_Altera, B_Exclui}) b->OnClick = [this](TObject* s) { B_NovoClick(s); };
  DBGrid1->OnDblClick = [this](TObject* s) { B_NovoClick(s); };
  DBGrid1->OnTitleClick = [this](TColumn* c) { DBGrid1TitleClick(c); };
  DBLookupComboBox1->OnCloseUp = [this](TObject* s) { DBLookupComboBox1CloseUp(s); };
  SpeedButton1->OnClick = [this](TObject* s) { SpeedButton1Click(s); };
}

TF_LiberacaoPreco::~TF_LiberacaoPreco() {
  // Called here while the object is still a TF_LiberacaoPreco; from a base destructor, virtual
  // calls such as FormDestroy would no longer reach this class.
  FinishDestruction();
  // The factory points the global at each new form, so an older one being destroyed must not clear
  // the pointer to a newer one.
  if (F_LiberacaoPreco == this) F_LiberacaoPreco = nullptr;
}

// ------------------------------------------------------------ company

Variant TF_LiberacaoPreco::EmpresaSelecionada() {
  // Null when the query is closed or the user may see no company. Bound to :CODIGO_EMPRESA, a null
  // matches no row and the list comes up empty.
  if (!Q_Empresa.Active() || Q_Empresa.IsEmpty()) return Variant::Null();
  return Q_Empresa.FieldByName("CODIGO_EMPRESA").Value();
}

// A null company keeps the current row. The combo and the parameters are then set from the row
// actually reached, not from the argument, so that the three agree.
void TF_LiberacaoPreco::SelecionaEmpresa(const Variant& codigoEmpresa) {
  if (!Q_Empresa.Active()) Q_Empresa.Open();
  if (!Nulo(codigoEmpresa)) Q_Empresa.Locate("CODIGO_EMPRESA", codigoEmpresa);
  DBLookupComboBox1->SetKeyValue(EmpresaSelecionada());
  Q_Parametros.Close();
  Q_Parametros.ParamByName("CODIGO_EMPRESA").SetValue(EmpresaSelecionada());
  Q_Parametros.Open();
}

// A company without a row in PARAMETROS counts as not decentralised.
bool TF_LiberacaoPreco::TabelaDescentralizada() {
  return Q_Parametros.Active() && !Q_Parametros.IsEmpty() && Num(Q_Parametros, "TABELA_PRECO_DESCENTRALIZADA") == 1;
}

// ------------------------------------------------------------ handlers

void TF_LiberacaoPreco::FormCreate(TObject* sender) {
  TF_EntryGrid5::FormCreate(sender);
  // Created together with the list because the button handlers and TelaPedido use the pointer
  // without testing it.
  F_LiberacaoPrecoDetalhe = NewForm<TF_LiberacaoPrecoDetalhe>(this, *this);
  Q_Empresa.Close();
  Q_Empresa.Open();
  // Opening the query has put it on its first row; this brings the combo and the parameters into
  // line with it.
  SelecionaEmpresa(EmpresaSelecionada());
}

void TF_LiberacaoPreco::FormShow(TObject* sender) {
  TF_EntryGrid5::FormShow(sender);
  // Each showing starts again at the company RetornaEmpresa gives, whatever was picked before. It
  // has to come before the search, which binds the selected company.
  SelecionaEmpresa(RetornaEmpresa());
  B_Localiza->Click();
}

void TF_LiberacaoPreco::FormDestroy(TObject* sender) {
  TF_EntryGrid5::FormDestroy(sender);
  // The global may point to a detail form created by another list, so only one owned by this form
  // is deleted. The pointer is cleared first, so that code running during the deletion finds no
  // form there.
  if (F_LiberacaoPrecoDetalhe && F_LiberacaoPrecoDetalhe->Owner() == this) {
    TF_LiberacaoPrecoDetalhe* detalhe = F_LiberacaoPrecoDetalhe;
    F_LiberacaoPrecoDetalhe = nullptr;
    delete detalhe;
  }
}

void TF_LiberacaoPreco::B_LocalizaClick(TObject* sender) {
  TF_EntryGrid5::B_LocalizaClick(sender);
  // The company is a parameter of the statement, so the table must be closed and opened again for
  // a new one to take effect. The statement itself does not change and is prepared just once while
  // it stays so.
  MainTable.Close();
  if (!MainTable.Prepared()) MainTable.Prepare();
  MainTable.ParamByName("CODIGO_EMPRESA").SetValue(EmpresaSelecionada());
  MainTable.Open();
}

void TF_LiberacaoPreco::DBLookupComboBox1CloseUp(TObject*) {
  // Picking in the combo has to move Q_Empresa as well, since the search reads the company from
  // that row and not from the combo.
  SelecionaEmpresa(DBLookupComboBox1->KeyValue());
  B_LocalizaClick(B_Localiza);
}

void TF_LiberacaoPreco::DBGrid1TitleClick(TColumn* column) { CliqueTitulo(column); }

void TF_LiberacaoPreco::B_NovoClick(TObject* sender) {
  // A double click on the grid counts as a change. Deleting is the one branch that tests its
  // button here, so a disabled B_Exclui deletes nothing even if the handler is called.
  if (sender == B_Novo) {
    F_LiberacaoPrecoDetalhe->NovoRegistro(MainTable);
  } else if (sender == B_Altera || sender == DBGrid1) {
    F_LiberacaoPrecoDetalhe->AlteraRegistro(MainTable);
  } else if (sender == B_Exclui) {
    if (B_Exclui->Enabled()) F_LiberacaoPrecoDetalhe->ExcluiRegistro(MainTable, true, 0);
  }
}

void TF_LiberacaoPreco::B_PrintClick(TObject* sender) {
  Grid = DBGrid1;
  TF_EntryGrid5::B_PrintClick(sender);
}

// The formats change the display alone, four decimals for prices and two for the commission; the
// fields keep their full values. A column that is not in the result is skipped.
void TF_LiberacaoPreco::MainTableAfterOpen(db::Dataset& dataset) {
  TF_EntryGrid5::MainTableAfterOpen(dataset);
  for (const char* f : {"Preço Anterior", "Preço Liberado", "PRECO_CUSTO_ANTERIOR", "PRECO_CUSTO_LIBERADO"})
    if (db::Field* c = MainTable.FindField(f)) c->DisplayFormat = "##,###,##0.0000";
  if (db::Field* c = MainTable.FindField("COMISSAO")) c->DisplayFormat = "##,###,##0.00";
}

void TF_LiberacaoPreco::SpeedButton1Click(TObject*) {
  F_LiberacaoPrecoProduto = NewForm<TF_LiberacaoPrecoProduto>(this);
  // Releases the sheet when the method is left, also when ShowModal or the reopening below throws.
  struct Libera {
    ~Libera() {
      if (F_LiberacaoPrecoProduto) Application().Release(F_LiberacaoPrecoProduto);
    }
  } libera;
  F_LiberacaoPrecoProduto->ShowModal();
  // Reopened so that releases written from the sheet show up. The company parameter is untouched,
  // so the list stays on the same company.
  MainTable.Close();
  MainTable.Open();
}

std::vector<TLiberacaoTelaPedido>& TF_LiberacaoPreco::TelaPedido() {
  // A reference to the detail form's own vector: changes made through it are seen there, and it is
  // valid only as long as that form lives.
  return F_LiberacaoPrecoDetalhe->vLiberacaoTelaPedido;
}

bool TF_LiberacaoPreco::PosicionaLiberacao(const Variant& idLiberacaoPreco) {
  // Also moves the list to the release. It is looked for among the loaded rows, so one of another
  // company is not found; a closed list answers false without a search.
  return MainTable.Active() && MainTable.Locate("ID_LIBERACAO_PRECO", idLiberacaoPreco);
}

// ------------------------------------------------------------ new release

void TF_LiberacaoPreco::MainTableAfterInsert(db::Dataset&) {
  db::Query& d = MainTable;
  // The key is drawn as soon as the row is created, so it is known before the post.
  d.FieldByName("ID_LIBERACAO_PRECO").SetValue(Variant(RetornaSequencial("ORVEX_VEN.SQ_LIBERACAO_PRECO")));
  d.FieldByName("CODIGO_EMPRESA").SetValue(EmpresaSelecionada());
  // The whole part of the date number is the day and the fraction the time, so 45000.75 becomes
  // 45000. The day is the server's, not that of the workstation's clock.
  d.FieldByName("Data").SetAsDateTime(static_cast<double>(static_cast<long long>(RetornaDataHoraServidor())));
  // VENDA_LIBERADA in particular must not stay empty, as the list would read it back as 1.
  for (const char* f : {"ALTERA_COMISSAO", "ALTERA_PRECO_CUSTO", "VENDA_LIBERADA", "REDE"})
    d.FieldByName(f).SetValue(Variant(0));
  d.FieldByName("Usuário Liberação").SetValue(Variant(RetornaUsuario()));
  // Under any other setting the new row keeps just the defaults above.
  if (RetornaConfiguracao("calculo_faturamento").AsString() != "METODO_C") return;
  // The latest release of the company on a table still in use gives the
  // new one its parties, table and condition; a table whose flag is empty
  // does not count as in use here.
  db::Query q("Data_Base");
  // The ordering sits inside the subselect and ROWNUM outside it. On one level Oracle would number
  // the rows before sorting them and return an arbitrary release instead of the latest.
  Linhas(q.SQL(), {"SELECT /*PRG#295*/ *", "  FROM ("});
  for (const std::string& l : SqlLiberacoes("   AND T.CANCELADO <> 1")) q.SQL().Add("  " + l);
  for (const char* l : {"         ORDER BY L.DATA_VENCIMENTO DESC, L.ID_LIBERACAO_PRECO DESC)", " WHERE ROWNUM = 1"})
    q.SQL().Add(l);
  q.ParamByName("CODIGO_EMPRESA").SetValue(EmpresaSelecionada());
  q.Open();
  // A company without an earlier release on such a table starts from the defaults.
  if (q.IsEmpty()) return;
  // Codes and names are copied along with the keys, because the joins do not run again for a row
  // that is still being entered. Product and prices are left for the user to fill.
  for (const char* f : {"CODIGO_REPRESENTANTE", "CODIGO_CLIENTE", "SEQUENCIAL_TABELA_PRECO",
                        "SEQUENCIAL_CONDICAO_PAGAMENTO", "CODIGO_ENTIDADE_REPRESENTANTE", "Representante",
                        "CODIGO_ENTIDADE_CLIENTE", "Cliente", "Número Tabela", "Tabela Preço",
                        "Condição Pagamento", "CODIGO_CONDICAO_PAGAMENTO"})
    d.FieldByName(f).SetValue(Nulo(q, f) ? Variant::Null() : Valor(q, f));
}

// ------------------------------------------------------------ save rules

void TF_LiberacaoPreco::Recusa(const std::string& mensagem, bool erro, TWinControl* foco) {
  // The message comes before the focus, since the dialog takes the focus while it is open. Abort
  // raises a silent exception, so Recusa does not return: the post is stopped, and callers rely on
  // the lines after it not being run.
  MessageDlg(mensagem, erro ? MsgDlgType::Error : MsgDlgType::Warning, mbOK);
  FocaSePuder(foco);
  Abort();
}

// Called only when the released price is below the previous one. From 10.00 to 8.00 with a single
// percentage band 0 to 15, the discount of 20 is outside: a user without the permission is
// refused, one with it goes on and the row is marked as released beyond the bands.
void TF_LiberacaoPreco::TestaFaixas() {
  db::Query& d = MainTable;
  const double liberado = Num(d, "Preço Liberado");
  const liberacao::Veredito v = liberacao::JulgaFaixas(
      liberacao::FaixasUsuario(), liberacao::CalculaDesconto(Num(d, "Preço Anterior"), liberado), liberado);
  if (!v.dentro) {
    if (!liberacao::PermiteForaFaixa(Q_PermissaoUsuario)) Recusa(v.recusa, false);
    d.FieldByName("LIBERADO_PRECO_FORA_ALCADA").SetValue(Variant(1));
  }
  d.FieldByName("Usuário Liberação").SetValue(Variant(RetornaUsuario()));
}

// Runs before each insert or update of MainTable is written. The rules go in sequence and the
// first one broken ends the post, so later ones may count on the earlier: the band test, for
// instance, already has a released price.
void TF_LiberacaoPreco::MainTableBeforePost(db::Dataset&) {
  db::Query& d = MainTable;
  TF_LiberacaoPrecoDetalhe* detalhe = F_LiberacaoPrecoDetalhe;
  // 1., 2. Customer and agent still active.
  for (auto [campo, mensagem] : {std::pair{"CODIGO_ENTIDADE_CLIENTE", liberacao::kClienteInativo},
                                 std::pair{"CODIGO_ENTIDADE_REPRESENTANTE", liberacao::kAgenteInativo}}) {
    const std::string codigo = Trim(Txt(d, campo));
    // A row without a code, or with code 0, has no entity to look up and is not tested.
    if (codigo.empty() || codigo == "0") continue;
    Variant id = RetornaCampo("ORVEX_VEN.ENTIDADE", "ID_ENTIDADE", "CODIGO_ENTIDADE", "", Variant(codigo));
    if (EntidadeAtiva(Num(id)) == 0) Recusa(mensagem, true);
  }
  // 3., 4.
  if (Nulo(d, "SEQUENCIAL_PRODUTO"))
    Recusa("Não foi informado o produto. Por favor, verifique!", true, detalhe ? detalhe->DBEdit2 : nullptr);
  // Only an empty price is refused here. A price of 0 goes on, and against a previous price above
  // 0 it is judged as a discount of 100%.
  if (Nulo(d, "Preço Liberado"))
    Recusa("Não foi informado o Preço Liberado. Por favor, verifique!", true, detalhe ? detalhe->DBEdit4 : nullptr);
  // 5.
  d.FieldByName("LIBERADO_PRECO_FORA_ALCADA").SetValue(Variant(0));
  // 8. before 6: the bands judge the price the table gives now, not the one
  // the row showed before the refresh.
  const bool variacao = Num(d, "VARIACAO_UNIDADE_VENDIDA") == 1;
  // Compares the value being saved with the one the row had before editing, both as text.
  auto mudou = [&](const char* f) {
    return d.FieldByName(f).Value().AsString() != d.FieldByName(f).OldValue().AsString();
  };
  // A new row takes the current table price. An edit does so only for another product or table;
  // otherwise it keeps the previous price the release was made on.
  if (d.State() == db::dsInsert ||
      (d.State() == db::dsEdit && (mudou("SEQUENCIAL_PRODUTO") || mudou("SEQUENCIAL_TABELA_PRECO")))) {
    // The quantity matters only to tables that vary by quantity sold, so the others are asked with
    // 0. If the table has no price for the product, the previous prices on the row stay as they
    // are.
    if (auto p = liberacao::ConsultaPrecoTabela(Valor(d, "SEQUENCIAL_TABELA_PRECO"), Valor(d, "SEQUENCIAL_PRODUTO"),
                                                Valor(d, "SEQUENCIAL_CONDICAO_PAGAMENTO"),
                                                variacao ? Num(d, "PESO_MINIMO_LIBERACAO") : 0)) {
      d.FieldByName("Preço Anterior").SetValue(Variant(p->preco));
      d.FieldByName("PRECO_CUSTO_ANTERIOR").SetValue(Variant(p->precoCusto));
    }
  }
  // 6.
  if (Num(d, "Preço Anterior") > Num(d, "Preço Liberado")) TestaFaixas();
  // 7.
  {
    // With decentralised tables the number must exist for the company of the row; otherwise a
    // table with that number is enough, whatever its company.
    db::Query q("Data_Base");
    Linhas(q.SQL(), {"SELECT /*PRG#295*/ SEQUENCIAL_TABELA_PRECO FROM ORVEX_VEN.TABELA_PRECO",
                     " WHERE NUMERO_TABELA = :NUMERO_TABELA"});
    if (TabelaDescentralizada()) q.SQL().Add("   AND CODIGO_EMPRESA = :CODIGO_EMPRESA");
    q.ParamByName("NUMERO_TABELA").SetValue(Variant(Txt(d, "Número Tabela")));
    // The same test as for the clause, since without the clause the statement has no such
    // parameter to bind.
    if (TabelaDescentralizada()) q.ParamByName("CODIGO_EMPRESA").SetValue(Valor(d, "CODIGO_EMPRESA"));
    q.Open();
    if (q.IsEmpty()) Recusa("Tabela de Preço não existente ou não permitida para a empresa selecionada! ", true);
  }
  // 9.
  const Variant tipoPreco =
      RetornaCampo("ORVEX_VEN.TABELA_PRECO", "TIPO_PRECO", "SEQUENCIAL_TABELA_PRECO", "", Valor(d, "SEQUENCIAL_TABELA_PRECO"));
  // A 'UN' table does not depend on the condition, so whatever was chosen is cleared instead of
  // checked. A table whose type is not found goes to the condition test.
  if (!tipoPreco.IsNull() && tipoPreco.AsString() == "UN") {
    d.FieldByName("SEQUENCIAL_CONDICAO_PAGAMENTO").Clear();
  } else if (!liberacao::CondicaoDaTabela(Valor(d, "CODIGO_CLIENTE"), Valor(d, "SEQUENCIAL_TABELA_PRECO"),
                                          Valor(d, "SEQUENCIAL_CONDICAO_PAGAMENTO"))) {
    Recusa(liberacao::kCondicaoTabela, false);
  }
  // 10.
  if (variacao && Num(d, "PESO_MINIMO_LIBERACAO") <= 0)
    Recusa("A Tabela de Preço informada exige que seja informado a Quantidade Prevista. Por favor verifique.", true);
}

// ------------------------------------------------------------ registration

void RegistraLiberacaoPrecoPedido() {
  // Hands over a factory and builds no form yet. Each call of it makes a new list and points
  // F_LiberacaoPreco at it; the caller receives it as a LiberacaoPrecoPedido and need not know
  // this class.
  RegistraLiberacaoPreco([](TComponent* owner) -> LiberacaoPrecoPedido* {
    F_LiberacaoPreco = NewForm<TF_LiberacaoPreco>(owner);
    return F_LiberacaoPreco;
  });
}

}  // namespace orvex
