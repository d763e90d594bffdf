/*
 * Builds the record edit form of a price release in code and binds its controls to the current row
 * of the list form, so the edits land straight in the list's dataset. Leaving a field resolves the
 * typed code into its internal key and description; once both parties are filled, a price table
 * and a payment condition are suggested. The searches write the chosen code and then run the same
 * exit handler, as does the loading of a record handed over by order entry. Order matters: parties
 * come before table, table before condition, and these before the price lookup, because each step
 * reads keys that the earlier ones left on the row.
 */
#include "approvals/liberacao/u_liberacaoprecodetalhe.h"

#include <cmath>

#include "approvals/liberacao/liberacao_regras.h"
#include "approvals/liberacao/u_liberacaopreco.h"
#include "core/rotinas.h"
#include "core/u_orvex_db.h"
#include "core/u_orvex_forms.h"
#include "forms/pesquisaglobal.h"
#include "orders/campos_dataset.h"
#include "platform/base/exception.h"
#include "platform/base/format.h"
#include "platform/base/text.h"
#include "platform/ui/dialogs.h"

namespace orvex {

using namespace ui;
using namespace campos;

// The destructor resets this pointer only while it still refers to the form being destroyed.
TF_LiberacaoPrecoDetalhe* F_LiberacaoPrecoDetalhe = nullptr;

namespace {

constexpr TColor clMenu = -16777212;


// Selects the control class made by the constructor's switch. Check writes "1" and "0" to its
// field, CxCheck keeps its class's own checked values, and Plain is an unbound, disabled box that
// only displays a state.
enum class Tipo { Panel, Label, Edit, Date, Text, Speed, Check, CxCheck, Group, Plain };
// The form's controls, in creation order: kind, name, parent, caption or
// hint, bound field of the list's row, bounds.
struct Controle {
  Tipo tipo;
  const char* nome;
  // An empty string means the form itself. Otherwise it names a control that stands earlier in the
  // table, because the parent is looked up while the table is being walked.
  const char* pai;
  // Caption for labels, groups and check boxes, but hint for Speed buttons. The remaining kinds
  // ignore it.
  const char* texto;
  // Used only for data-aware controls, and must then match a field name of the list's MainTable,
  // accents and spaces included.
  const char* campo;
  int left, top, width, height;
};
// Keep each panel or group above its children. The names do double duty: the constructor finds the
// controls by them to fill the members, so renaming an entry means renaming the member too.
constexpr Controle kControles[] = {
    {Tipo::Panel, "Panel1", "", "", "", 0, 40, 680, 220},
    {Tipo::Label, "Label3", "Panel1", "Representante", "", 8, 6, 100, 16},
    {Tipo::Edit, "DBEdit3", "Panel1", "", "CODIGO_ENTIDADE_REPRESENTANTE", 8, 22, 90, 23},
    {Tipo::Speed, "SpeedButton2", "Panel1", "Pesquisa Representantes", "", 100, 22, 23, 23},
    {Tipo::Text, "DBText3", "Panel1", "", "Representante", 128, 26, 300, 16},
    {Tipo::Label, "Label1", "Panel1", "Cliente", "", 8, 48, 100, 16},
    {Tipo::Edit, "DBEdit1", "Panel1", "", "CODIGO_ENTIDADE_CLIENTE", 8, 64, 90, 23},
    {Tipo::Speed, "SpeedButton8", "Panel1", "Pesquisa Clientes", "", 100, 64, 23, 23},
    {Tipo::Text, "DBText1", "Panel1", "", "Cliente", 128, 68, 300, 16},
    {Tipo::Check, "ckhLiberarRede", "Panel1", "Liberar Rede", "REDE", 440, 66, 120, 19},
    {Tipo::Label, "Label5", "Panel1", "Tabela de Preço", "", 8, 90, 100, 16},
    {Tipo::Edit, "DBEdit5", "Panel1", "", "Número Tabela", 8, 106, 90, 23},
    {Tipo::Speed, "SpeedButton3", "Panel1", "Pesquisa Tabela de Preços", "", 100, 106, 23, 23},
    {Tipo::Text, "DBText5", "Panel1", "", "Tabela Preço", 128, 110, 300, 16},
    {Tipo::Label, "Label7", "Panel1", "Condição", "", 8, 132, 100, 16},
    {Tipo::Edit, "DBEdit6", "Panel1", "", "CODIGO_CONDICAO_PAGAMENTO", 8, 148, 90, 23},
    {Tipo::Speed, "SpeedButton4", "Panel1", "Pesquisa Condições de Pagamento", "", 100, 148, 23, 23},
    {Tipo::Text, "DBText6", "Panel1", "", "Condição Pagamento", 128, 152, 300, 16},
    {Tipo::Label, "Label2", "Panel1", "Produto", "", 8, 174, 100, 16},
    {Tipo::Edit, "DBEdit2", "Panel1", "", "CODIGO_PRODUTO", 8, 190, 90, 23},
    {Tipo::Speed, "SpeedButton1", "Panel1", "Pesquisa Produtos", "", 100, 190, 23, 23},
    {Tipo::Text, "DBText2", "Panel1", "", "Produto", 128, 194, 300, 16},
    {Tipo::Label, "Label8", "Panel1", "Data", "", 440, 174, 60, 16},
    {Tipo::Date, "AdrockDBDateTimeEdit1", "Panel1", "", "Data", 440, 190, 100, 23},
    {Tipo::Group, "gbAcordoComercial", "Panel1", "Acordo Comercial", "", 440, 90, 150, 80},
    {Tipo::Label, "Label10", "gbAcordoComercial", "Desconto Fixo", "", 6, 16, 80, 16},
    {Tipo::Label, "dblblDescontoFixo", "gbAcordoComercial", "", "", 90, 16, 50, 16},
    {Tipo::Label, "Label11", "gbAcordoComercial", "Valor Tabela", "", 6, 36, 80, 16},
    {Tipo::Label, "lblVlrValorTabela", "gbAcordoComercial", "", "", 90, 36, 56, 16},
    {Tipo::Plain, "chkDescontoAcrescido", "gbAcordoComercial", "Desconto Acrescido", "", 6, 56, 140, 19},
    {Tipo::Panel, "Panel2", "", "", "", 0, 260, 680, 48},
    {Tipo::Label, "Label9", "Panel2", "Quantidade Prevista", "", 8, 4, 120, 16},
    {Tipo::Edit, "DBEdit9", "Panel2", "", "PESO_MINIMO_LIBERACAO", 8, 20, 100, 23},
    {Tipo::Panel, "Panel3", "", "", "", 0, 308, 680, 110},
    {Tipo::Label, "Label4", "Panel3", "Preço Anterior", "", 8, 4, 130, 16},
    {Tipo::Text, "DBText4", "Panel3", "", "Preço Anterior", 8, 24, 130, 16},
    {Tipo::Label, "Label6", "Panel3", "Preço Liberado", "", 150, 4, 110, 16},
    {Tipo::Edit, "DBEdit4", "Panel3", "", "Preço Liberado", 150, 20, 100, 23},
    {Tipo::Check, "DBChk_VendaLiberada", "Panel3", "Forçar Venda Liberada", "VENDA_LIBERADA", 262, 22, 180, 19},
    {Tipo::Label, "Label12", "Panel3", "Preço Custo Anterior", "", 8, 52, 130, 16},
    {Tipo::Text, "DBText8", "Panel3", "", "PRECO_CUSTO_ANTERIOR", 8, 72, 130, 16},
    {Tipo::Label, "Label13", "Panel3", "Preço Custo Liberado", "", 150, 52, 130, 16},
    {Tipo::Edit, "DBEdit8", "Panel3", "", "PRECO_CUSTO_LIBERADO", 150, 68, 100, 23},
    {Tipo::CxCheck, "cxDBCheckBox1", "Panel3", "Altera Preço Custo", "ALTERA_PRECO_CUSTO", 290, 70, 150, 19},
    {Tipo::Label, "Label14", "Panel3", "Comissão", "", 452, 4, 80, 16},
    {Tipo::Edit, "DBEdit7", "Panel3", "", "COMISSAO", 452, 20, 80, 23},
    {Tipo::Check, "AdrockDBCheckBox1", "Panel3", "Altera Comissão", "ALTERA_COMISSAO", 542, 22, 130, 19},
    {Tipo::Label, "Label15", "Panel3", "Usuário Liberação", "", 452, 52, 130, 16},
    {Tipo::Text, "DBText7", "Panel3", "", "Usuário Liberação", 452, 72, 220, 16},
};

std::string Inteiro(double v) {
  return v == std::floor(v) ? std::to_string(static_cast<long long>(v)) : FloatToStr(v);
}

// Tolerates a null control and one that cannot take the focus at the moment, such as a field
// disabled by the order entry path.
void FocaSePuder(TWinControl* c) {
  if (c && c->CanFocus()) c->SetFocus();
}

}  // namespace

// The list is kept by reference and serves the row, the company and the permissions, so it must
// outlive this form.
TF_LiberacaoPrecoDetalhe::TF_LiberacaoPrecoDetalhe(TComponent* owner, TF_LiberacaoPreco& lista)
    : TF_DetailGrid5(owner), lista_(lista) {
  SetName("F_LiberacaoPrecoDetalhe");
  SetCaption("Detalhes da Liberação de Preço");
  SetClientSize(680, 420);
  for (const Controle& c : kControles) {
    // Works only because parents are created first: "Label10", for instance, finds
    // "gbAcordoComercial" made a few entries earlier.
    TWinControl* pai = *c.pai ? Find<TWinControl>(c.pai) : this;
    TControl* ctl = nullptr;
    switch (c.tipo) {
      case Tipo::Panel: ctl = Make<TPanel>(this, pai, c.nome); break;
      case Tipo::Group: {
        auto* g = Make<TGroupBox>(this, pai, c.nome);
        g->SetCaption(c.texto);
        ctl = g;
        break;
      }
      case Tipo::Label: {
        auto* l = Make<TLabel>(this, pai, c.nome);
        l->SetCaption(c.texto);
        ctl = l;
        break;
      }
      case Tipo::Edit: ctl = Make<TDBEdit>(this, pai, c.nome); break;
      case Tipo::Date: ctl = Make<TDBDateEdit>(this, pai, c.nome); break;
      case Tipo::Text: ctl = Make<TDBText>(this, pai, c.nome); break;
      case Tipo::Speed: {
        auto* b = Make<TSpeedButton>(this, pai, c.nome);
        b->SetHint(c.texto);
        b->SetGlyph(TGlyph::Search);
        ctl = b;
        break;
      }
      case Tipo::Check: {
        auto* k = Make<TDBCheckBox>(this, pai, c.nome);
        k->SetCaption(c.texto);
        k->ValueChecked = "1";
        k->ValueUnchecked = "0";
        ctl = k;
        break;
      }
      case Tipo::CxCheck: {
        auto* k = Make<TcxDBCheckBox>(this, pai, c.nome);
        k->SetCaption(c.texto);
        ctl = k;
        break;
      }
      case Tipo::Plain: {
        auto* k = Make<TCheckBox>(this, pai, c.nome);
        k->SetCaption(c.texto);
        k->SetEnabled(false);
        ctl = k;
        break;
      }
    }
    ctl->SetBounds(c.left, c.top, c.width, c.height);
    // Labels, panels and buttons fail this cast and stay unbound, whatever their campo holds. A
    // bound control follows the list's row with no copying in either direction.
    if (auto* a = dynamic_cast<TDataAwareControl*>(ctl)) {
      a->SetDataSource(&lista_.DS_MainTable);
      a->SetDataField(c.campo);
    }
  }
  // Takes the control type from the member's own declaration, so the Tipo in the table has to
  // create a class compatible with that member.
  auto liga = [this](auto*& membro, const char* nome) {
    membro = Find<std::remove_reference_t<decltype(*membro)>>(nome);
  };
// Stringizes the member name, which makes the member and the table entry share one spelling.
#define ORVEX_LIGA(n) liga(n, #n)
  ORVEX_LIGA(Panel1); ORVEX_LIGA(Panel2); ORVEX_LIGA(Panel3);
  ORVEX_LIGA(DBEdit3); ORVEX_LIGA(DBEdit1); ORVEX_LIGA(DBEdit5); ORVEX_LIGA(DBEdit6); ORVEX_LIGA(DBEdit2);
  ORVEX_LIGA(DBEdit9); ORVEX_LIGA(DBEdit4); ORVEX_LIGA(DBEdit8); ORVEX_LIGA(DBEdit7);
  ORVEX_LIGA(AdrockDBDateTimeEdit1);
  ORVEX_LIGA(DBText3); ORVEX_LIGA(DBText1); ORVEX_LIGA(DBText5); ORVEX_LIGA(DBText6); ORVEX_LIGA(DBText2);
  ORVEX_LIGA(DBText4); ORVEX_LIGA(DBText8); ORVEX_LIGA(DBText7);
  ORVEX_LIGA(SpeedButton2); ORVEX_LIGA(SpeedButton8); ORVEX_LIGA(SpeedButton3); ORVEX_LIGA(SpeedButton4);
  ORVEX_LIGA(SpeedButton1);
  ORVEX_LIGA(ckhLiberarRede); ORVEX_LIGA(DBChk_VendaLiberada); ORVEX_LIGA(AdrockDBCheckBox1);
  ORVEX_LIGA(cxDBCheckBox1); ORVEX_LIGA(Label6); ORVEX_LIGA(gbAcordoComercial); ORVEX_LIGA(dblblDescontoFixo);
  ORVEX_LIGA(lblVlrValorTabela); ORVEX_LIGA(chkDescontoAcrescido);
#undef ORVEX_LIGA
  DBChk_VendaLiberada->SetHint(
      "A venda para o produto ficará liberada, independentemente de estar bloqueada na tabela de preços");
  // Stays hidden until ExibeAcordoComercial finds an agreement for the row.
  gbAcordoComercial->SetVisible(false);
  // Stacked rows: the quantity row, hidden for most tables, leaves no gap.
  for (TPanel* p : {Panel1, Panel2, Panel3}) p->SetAlign(alTop);
  FirstTabField = DBEdit3;

  Q_Entidade.Name = "Q_Entidade";
  Linhas(Q_Entidade.SQL(), {"SELECT /*PRG#295*/ ID_ENTIDADE, FANTASIA FROM ORVEX_VEN.ENTIDADE",
                            " WHERE CODIGO_ENTIDADE = :CODIGO_ENTIDADE"});
  qryAcordoComercial.Name = "qryAcordoComercial";
  // Picks the single most specific agreement. A criterion matches on its value or when the column
  // is null, and nulls sort as 0, after real codes: for client 50, a row with client 50 comes
  // before a row with no client. Company outranks client, so a row for the company without a
  // client beats one for the client without a company. ROWNUM is tested outside the subquery
  // because Oracle numbers rows before it sorts them.
  Linhas(qryAcordoComercial.SQL(),
         {"SELECT /*PRG#295*/ *",
          "  FROM (SELECT CD.DESCONTO_INSTRUCAO DESCONTO_FIXO, CD.DESCONTO_INSTRUCAO_ACRESCIDO DESCONTO_ACRESCIDO,",
          "               CD.ID_CONDICAO_DESCONTO, CD.CODIGO_EMPRESA, CD.CODIGO_CLIENTE, CD.CODIGO_REPRESENTANTE,",
          "               CD.SEQUENCIAL_CONDICAO_PAGAMENTO",
          "          FROM ORVEX_VEN.CONDICAO_DESCONTO CD",
          "         WHERE (CD.CODIGO_EMPRESA = NVL(:P_CODIGO_EMPRESA, 0) OR CD.CODIGO_EMPRESA IS NULL)",
          "           AND (CD.CODIGO_CLIENTE = NVL(:P_CODIGO_CLIENTE, 0) OR CD.CODIGO_CLIENTE IS NULL)",
          "           AND (CD.CODIGO_REPRESENTANTE = NVL(:P_CODIGO_REPRESENTANTE, 0) OR CD.CODIGO_REPRESENTANTE IS NULL)",
          "           AND (CD.SEQUENCIAL_CONDICAO_PAGAMENTO = NVL(:P_CONDICAO_PAGAMENTO, 0)",
          "                OR CD.SEQUENCIAL_CONDICAO_PAGAMENTO IS NULL)",
          "         ORDER BY NVL(CD.CODIGO_EMPRESA, 0) DESC, NVL(CD.CODIGO_CLIENTE, 0) DESC,",
          "                  NVL(CD.CODIGO_REPRESENTANTE, 0) DESC, NVL(CD.SEQUENCIAL_ESPECIE_COBRANCA, 0) DESC,",
          "                  NVL(CD.SEQUENCIAL_CONDICAO_PAGAMENTO, 0) DESC)",
          " WHERE ROWNUM = 1"});

  // These exits are also called directly by CarregaDadosTelaPedido and Pesquisa, since a value
  // written by code does not make a control lose focus. They must therefore work without having
  // been focused.
  DBEdit3->OnExit = [this](TObject* s) { DBEdit3Exit(s); };
  DBEdit1->OnExit = [this](TObject* s) { DBEdit1Exit(s); };
  DBEdit5->OnExit = [this](TObject* s) { DBEdit5Exit(s); };
  DBEdit6->OnExit = [this](TObject* s) { DBEdit6Exit(s); };
  DBEdit2->OnExit = [this](TObject* s) { DBEdit2Exit(s); };
  AdrockDBDateTimeEdit1->OnExit = [this](TObject* s) { AdrockDBDateTimeEdit1Exit(s); };
  DBEdit9->OnExit = [this](TObject* s) { DBEdit9Exit(s); };
  DBEdit4->OnExit = [this](TObject* s) { DBEdit4Exit(s); };
  for (TDBEdit* e : {DBEdit3, DBEdit1, DBEdit5, DBEdit6, DBEdit2})
    e->OnKeyDown = [this](TObject* s, uint16_t& k, TShiftState sh) { DBEditKeyDown(s, k, sh); };
  SpeedButton2->OnClick = [this](TObject* s) { SpeedButton2Click(s); };
  SpeedButton8->OnClick = [this](TObject* s) { SpeedButton8Click(s); };
  SpeedButton3->OnClick = [this](TObject* s) { SpeedButton3Click(s); };
  SpeedButton4->OnClick = [this](TObject* s) { SpeedButton4Click(s); };
  SpeedButton1->OnClick = [this](TObject* s) { SpeedButton1Click(s); };
  AdrockDBCheckBox1->OnClick = [this](TObject* s) { AdrockDBCheckBox1Click(s); };
  cxDBCheckBox1->OnClick = [this](TObject* s) { cxDBCheckBox1Click(s); };
}

TF_LiberacaoPrecoDetalhe::~TF_LiberacaoPrecoDetalhe() {
  FinishDestruction();
  if (F_LiberacaoPrecoDetalhe == this) F_LiberacaoPrecoDetalhe = nullptr;
}

// The form owns no record. A change made through this reference shows at once in the bound
// controls and in the list, and it is the list's dataset that is posted.
db::Query& TF_LiberacaoPrecoDetalhe::Linha() const { return lista_.MainTable; }

// Lets the exits skip their database lookups when the user merely tabs through an unchanged row.
bool TF_LiberacaoPrecoDetalhe::LinhaAlterada() const { return RegistroAlterado(&lista_.MainTable); }

// ------------------------------------------------------------ show, close

void TF_LiberacaoPrecoDetalhe::FormShow(TObject* sender) {
  db::Query& d = Linha();
  // 1.
  TF_DetailGrid5::FormShow(sender);
  // 2. A stored release keeps its parties, table, product and date.
  const bool edicao = d.State() == db::dsEdit;
  // The cast to TDBEdit gives the braced list one element type. The released price, released cost
  // and commission are left out on purpose of the loop, so they stay editable on a stored release.
  for (TDBEdit* e : {DBEdit3, DBEdit1, DBEdit5, DBEdit6, DBEdit2, DBEdit9, static_cast<TDBEdit*>(AdrockDBDateTimeEdit1)})
    e->SetReadOnly(edicao);
  // Disabling the buttons also stops F3, because DBEditKeyDown clicks a button only when it is
  // enabled.
  for (TSpeedButton* b : {SpeedButton2, SpeedButton8, SpeedButton3, SpeedButton4, SpeedButton1}) b->SetEnabled(!edicao);
  // 3.
  Ativo = true;
  AtivaCheck(DBEdit7, "COMISSAO");
  AtivaCheck(DBEdit8, "PRECO_CUSTO_LIBERADO");
  // 4.
  HabilitaQuantidadePrevista(Num(d, "VARIACAO_UNIDADE_VENDIDA") == 1);
  // 5.
  if (!vLiberacaoTelaPedido.empty()) CarregaDadosTelaPedido();
  // 6. A release made from an order item is not changed from the list.
  const bool bloqueia = lista_.IsShown() && !Nulo(d, "SEQUENCIAL_ITEM_PEDIDO");
  for (TPanel* p : {Panel1, Panel2, Panel3}) p->SetEnabled(!bloqueia);
  // 7., 8.
  FocaSePuder(DBEdit3);
  ExibeAcordoComercial();
}

// The commission's (or the released cost price's) field follows its box.
void TF_LiberacaoPrecoDetalhe::AtivaCheck(TDBEdit* campo, const char* valor) {
  // The edit passed in decides which box is read: DBEdit7 goes with the commission box, and any
  // other edit falls to the cost price box.
  const bool marcado = campo == DBEdit7 ? AdrockDBCheckBox1->Checked() : cxDBCheckBox1->Checked();
  campo->SetEnabled(marcado);
  campo->SetColor(marcado ? clWindow : clBtnFace);
  if (marcado) {
    FocaSePuder(campo);
  } else if (Editando(Linha())) {
    // Writes 0 rather than null, and only while the row is being edited: a commission of 2.5
    // becomes 0 as soon as its box is unticked. Outside an edit only the look of the field
    // changes.
    Linha().FieldByName(valor).SetValue(Variant(0));
  }
}

void TF_LiberacaoPrecoDetalhe::FormClose(TObject* sender, TCloseAction& action) {
  TF_DetailGrid5::FormClose(sender, action);
  // Silences the check box handlers again, so moving the list to another row after closing cannot
  // write zeros through AtivaCheck.
  Ativo = false;
}

void TF_LiberacaoPrecoDetalhe::AdrockDBCheckBox1Click(TObject*) {
  // Without the Ativo test, a state change caused by the dataset rather than the user could move
  // the focus or zero the field.
  if (Ativo) AtivaCheck(DBEdit7, "COMISSAO");
}

void TF_LiberacaoPrecoDetalhe::cxDBCheckBox1Click(TObject*) {
  if (Ativo) AtivaCheck(DBEdit8, "PRECO_CUSTO_LIBERADO");
}

void TF_LiberacaoPrecoDetalhe::CarregaDadosTelaPedido() {
  db::Query& d = Linha();
  // Copied by value, so the exits run below cannot alter the data halfway through the loading.
  const TLiberacaoTelaPedido r = vLiberacaoTelaPedido[0];
  auto poe = [&](const char* campo, const Variant& v) { d.FieldByName(campo).SetValue(v); };
  // A stored release takes only the new price from the order; its parties, table and product stay
  // as they were saved.
  if (d.State() == db::dsEdit) {
    poe("Preço Liberado", Variant(r.PRECO_LIBERADO));
  } else if (d.State() == db::dsInsert) {
    // The company goes first because the table lookup and the table suggestion filter by the row's
    // company when tables are kept per company.
    poe("CODIGO_EMPRESA", Variant(r.CODIGO_EMPRESA));
    poe("CODIGO_ENTIDADE_REPRESENTANTE", Variant(Inteiro(r.CODIGO_REPRESENTANTE)));
    DBEdit3Exit(DBEdit3);
    // With the representative already resolved, this exit is the one that triggers the
    // suggestions. Whatever they put on the row is then replaced by the order's own table and, if
    // open, its own condition.
    poe("CODIGO_ENTIDADE_CLIENTE", Variant(Inteiro(r.CODIGO_CLIENTE)));
    DBEdit1Exit(DBEdit1);
    poe("Número Tabela", Variant(r.NUMERO_TABELA));
    DBEdit5Exit(DBEdit5);
    // The product's exit looks up the table price too, so it has to follow the table and precede
    // the prices copied from the order.
    poe("CODIGO_PRODUTO", Variant(Inteiro(r.CODIGO_PRODUTO)));
    DBEdit2Exit(DBEdit2);
    poe("Preço Anterior", Variant(r.PRECO_ANTERIOR));
    poe("Preço Liberado", Variant(r.PRECO_LIBERADO));
    d.FieldByName("Data").SetAsDateTime(r.DATA);
    poe("COMISSAO", Variant(r.COMISSAO));
    poe("ALTERA_COMISSAO", Variant(r.ALTERA_COMISSAO));
    poe("PRECO_CUSTO_ANTERIOR", Variant(r.PRECO_CUSTO_ANTERIOR));
    poe("PRECO_CUSTO_LIBERADO", Variant(r.PRECO_CUSTO_LIBERADO));
    poe("ALTERA_PRECO_CUSTO", Variant(r.ALTERA_PRECO_CUSTO));
    poe("VENDA_LIBERADA", Variant(r.VENDA_LIBERADA));
    poe("LIBERADO_PRECO_FORA_ALCADA", Variant(r.LIBERADO_PRECO_FORA_ALCADA));
    poe("SEQUENCIAL_ITEM_PEDIDO", Variant(r.SEQUENCIAL_ITEM_PEDIDO));
    // Read-only at this point means the table's exit found TIPO_PRECO "UN" and cleared the
    // condition. Copying the order's condition would put back a value that such a table does not
    // take.
    if (!DBEdit6->ReadOnly()) {
      poe("SEQUENCIAL_CONDICAO_PAGAMENTO", Variant(r.SEQUENCIAL_CONDICAO_PAGAMENTO));
      poe("CODIGO_CONDICAO_PAGAMENTO", Variant(r.CODIGO_CONDICAO_PAGAMENTO));
      DBEdit6Exit(DBEdit6);
    }
    // Repeats the price lookup now that the condition is on the row. When a price is found, the
    // previous price, previous cost and forced sale flag come from the table; the order's values
    // stand only when none is found.
    AdrockDBDateTimeEdit1Exit(AdrockDBDateTimeEdit1);
    // The quantity belongs on the row only for tables that price by quantity. The next exit runs
    // the lookup once more so that the quantity counts in it.
    if (Panel2->Visible()) poe("PESO_MINIMO_LIBERACAO", Variant(r.PESO_MINIMO_LIBERACAO));
    DBEdit9Exit(DBEdit9);
    DBEdit4Exit(DBEdit4);
    B_Novo->SetEnabled(false);
  }
  // Only the price and its flags stay open to the user.
  for (TDBEdit* e : {DBEdit3, DBEdit1, DBEdit5, DBEdit6, DBEdit2, DBEdit9, static_cast<TDBEdit*>(AdrockDBDateTimeEdit1)}) {
    e->SetEnabled(false);
    e->SetColor(clBtnFace);
  }
  for (TSpeedButton* b : {SpeedButton2, SpeedButton8, SpeedButton3, SpeedButton4, SpeedButton1}) b->SetEnabled(false);
  // Enabled explicitly, whatever state the controls were in. The commission and cost fields are
  // not touched here and go on following their check boxes.
  DBEdit4->SetEnabled(true);
  Label6->SetEnabled(true);
  DBChk_VendaLiberada->SetEnabled(true);
}

// ------------------------------------------------------------ field exits

void TF_LiberacaoPrecoDetalhe::ResolveEntidade(bool cliente) {
  // One routine serves both parties; the flag picks the typed code, the internal key and the name
  // field. An empty code clears key and name. Code "0" skips the lookup for a representative but
  // not for a client.
  db::Query& d = Linha();
  const char* campoCodigo = cliente ? "CODIGO_ENTIDADE_CLIENTE" : "CODIGO_ENTIDADE_REPRESENTANTE";
  const char* campoChave = cliente ? "CODIGO_CLIENTE" : "CODIGO_REPRESENTANTE";
  const char* campoNome = cliente ? "Cliente" : "Representante";
  if (Nulo(d, campoCodigo)) {
    d.FieldByName(campoChave).Clear();
    d.FieldByName(campoNome).Clear();
  } else if ((cliente || Trim(Txt(d, campoCodigo)) != "0") && LinhaAlterada()) {
    Q_Entidade.Close();
    Q_Entidade.ParamByName("CODIGO_ENTIDADE").SetValue(Variant(Trim(Txt(d, campoCodigo))));
    Q_Entidade.Open();
    // An unknown code leaves id at 0. The next query then looks for a client or representative
    // with that id, so an entity that exists but lacks the required role ends in the same refusal
    // as an unknown code.
    const double id = Q_Entidade.IsEmpty() ? 0 : Num(Q_Entidade, "ID_ENTIDADE");
    const Variant chave = cliente ? RetornaCampo("ORVEX_FIN.CLIENTE", "CODIGO_CLIENTE", "ID_ENTIDADE", "", Variant(id))
                                  : RetornaCampo("ORVEX_FIN.REPRESENTANTE", "CODIGO_REPRESENTANTE", "ID_ENTIDADE", "",
                                                 Variant(id));
    if (Nulo(chave)) {
      MessageDlg(cliente ? "Cliente não cadastrado!" : "Representante não cadastrado!", MsgDlgType::Warning, mbOK);
      FocaSePuder(cliente ? DBEdit1 : DBEdit3);
      // Leaves the whole method, so no suggestion is made from a party that was not resolved. The
      // same holds for the inactive case below.
      Abort();
    }
    d.FieldByName(campoChave).SetValue(chave);
    d.FieldByName(campoNome).SetValue(Valor(Q_Entidade, "FANTASIA"));
    if (EntidadeAtiva(id) == 0) {
      MessageDlg(cliente ? liberacao::kClienteInativo : liberacao::kAgenteInativo, MsgDlgType::Error, mbOK);
      Abort();
    }
  }
  // Reached after an empty or unchanged code as well; SugereDadosCliente does nothing until both
  // codes are present. The agreement comes last because it depends on the condition just
  // suggested.
  SugereDadosCliente();
  ExibeAcordoComercial();
}

void TF_LiberacaoPrecoDetalhe::DBEdit3Exit(TObject*) { ResolveEntidade(false); }

void TF_LiberacaoPrecoDetalhe::DBEdit1Exit(TObject*) { ResolveEntidade(true); }

void TF_LiberacaoPrecoDetalhe::DBEdit5Exit(TObject*) {
  db::Query& d = Linha();
  // Three cases: an empty number clears key and description, "0" or an unchanged row skips the
  // lookup, and anything else must exist or the exit is refused.
  const std::string numero = Trim(Txt(d, "Número Tabela"));
  if (numero.empty()) {
    d.FieldByName("SEQUENCIAL_TABELA_PRECO").Clear();
    d.FieldByName("Tabela Preço").Clear();
  } else if (numero != "0" && LinhaAlterada()) {
    db::Query q("Data_Base");
    Linhas(q.SQL(), {"SELECT /*PRG#295*/ SEQUENCIAL_TABELA_PRECO, DESCRICAO, TIPO_PRECO,",
                     "       NVL(VARIACAO_UNIDADE_VENDIDA, 0) VARIACAO_UNIDADE_VENDIDA",
                     "  FROM ORVEX_VEN.TABELA_PRECO",
                     " WHERE NUMERO_TABELA = :NUMERO_TABELA"});
    // When tables are kept per company, the number is searched within the row's company only. The
    // flag is tested twice because the parameter exists only after its line has been added to the
    // SQL.
    const bool porEmpresa = lista_.TabelaDescentralizada();
    if (porEmpresa) q.SQL().Add("   AND CODIGO_EMPRESA = :CODIGO_EMPRESA");
    q.ParamByName("NUMERO_TABELA").SetValue(Variant(Txt(d, "Número Tabela")));
    if (porEmpresa) q.ParamByName("CODIGO_EMPRESA").SetValue(Valor(d, "CODIGO_EMPRESA"));
    q.Open();
    if (q.IsEmpty()) {
      MessageDlg("Tabela de preço não cadastrada!", MsgDlgType::Warning, mbOK);
      FocaSePuder(DBEdit5);
      Abort();
    }
    d.FieldByName("SEQUENCIAL_TABELA_PRECO").SetValue(Valor(q, "SEQUENCIAL_TABELA_PRECO"));
    d.FieldByName("Tabela Preço").SetValue(Valor(q, "DESCRICAO"));
    // A table of type "UN" locks and clears the payment condition; every other type opens it.
    HabilitaCondicaoPagamento(Txt(q, "TIPO_PRECO") != "UN");
    HabilitaQuantidadePrevista(Num(q, "VARIACAO_UNIDADE_VENDIDA") == 1);
  }
  ExibeAcordoComercial();
}

void TF_LiberacaoPrecoDetalhe::DBEdit6Exit(TObject*) {
  db::Query& d = Linha();
  const std::string codigo = Trim(Txt(d, "CODIGO_CONDICAO_PAGAMENTO"));
  // Clears code, description and key together, so the row cannot keep a key whose code is gone.
  auto limpa = [&] {
    for (const char* f : {"CODIGO_CONDICAO_PAGAMENTO", "Condição Pagamento", "SEQUENCIAL_CONDICAO_PAGAMENTO"})
      d.FieldByName(f).Clear();
  };
  if (codigo.empty()) {
    limpa();
  } else {
    if (codigo != "0" && LinhaAlterada()) {
      d.FieldByName("SEQUENCIAL_CONDICAO_PAGAMENTO")
          .SetValue(RetornaCampo("ORVEX_VEN.CONDICAO_PAGAMENTO", "SEQUENCIAL_CONDICAO_PAGAMENTO",
                                 "CODIGO_CONDICAO_PAGAMENTO", "", Variant(codigo)));
      d.FieldByName("Condição Pagamento")
          .SetValue(RetornaCampo("ORVEX_VEN.CONDICAO_PAGAMENTO", "DESCRICAO", "CODIGO_CONDICAO_PAGAMENTO", "",
                                 Variant(codigo)));
    }
    // Runs for any non-empty code, even on an unchanged row, because the client or the table may
    // have changed since the condition was entered.
    if (!liberacao::CondicaoDaTabela(Valor(d, "CODIGO_CLIENTE"), Valor(d, "SEQUENCIAL_TABELA_PRECO"),
                                     Valor(d, "SEQUENCIAL_CONDICAO_PAGAMENTO"))) {
      MessageDlg(liberacao::kCondicaoTabela, MsgDlgType::Warning, mbOK);
      // Clears before aborting, so a refused condition does not stay behind on the row.
      limpa();
      Abort();
    }
  }
  ExibeAcordoComercial();
}

void TF_LiberacaoPrecoDetalhe::DBEdit2Exit(TObject*) {
  db::Query& d = Linha();
  const std::string codigo = Trim(Txt(d, "CODIGO_PRODUTO"));
  // Unlike the other code fields, the product is looked up again on every exit with a code,
  // without asking whether the row changed.
  if (!codigo.empty()) {
    db::Query q("Data_Base");
    Linhas(q.SQL(), {"SELECT /*PRG#295*/ SEQUENCIAL_PRODUTO, DESCRICAO FROM ORVEX_VEN.PRODUTO",
                     " WHERE CODIGO_PRODUTO = :CODIGO_PRODUTO"});
    q.ParamByName("CODIGO_PRODUTO").SetValue(Variant(codigo));
    q.Open();
    if (q.IsEmpty()) {
      MessageDlg("Produto não cadastrado!", MsgDlgType::Warning, mbOK);
      FocaSePuder(DBEdit2);
      Abort();
    }
    d.FieldByName("SEQUENCIAL_PRODUTO").SetValue(Valor(q, "SEQUENCIAL_PRODUTO"));
    d.FieldByName("Produto").SetValue(Valor(q, "DESCRICAO"));
  } else {
    d.FieldByName("SEQUENCIAL_PRODUTO").Clear();
    d.FieldByName("Produto").Clear();
  }
  // Needs the product key set just above. It may replace the previous price, which the agreement
  // value below is then worked out from.
  AdrockDBDateTimeEdit1Exit(AdrockDBDateTimeEdit1);
  // Reuses the agreement already open: the product is not one of its criteria, so a new product
  // cannot change which agreement applies. Without one, the plain previous price is shown.
  const bool acordo = qryAcordoComercial.Active() && !qryAcordoComercial.IsEmpty();
  ExibeValorTabela(acordo ? static_cast<int>(Num(qryAcordoComercial, "DESCONTO_ACRESCIDO")) : 0,
                   acordo ? Num(qryAcordoComercial, "DESCONTO_FIXO") : 0, Num(d, "Preço Anterior"));
}

void TF_LiberacaoPrecoDetalhe::AdrockDBDateTimeEdit1Exit(TObject*) {
  db::Query& d = Linha();
  // A stored release keeps the previous price it was saved with; only a new one follows the table.
  if (d.State() != db::dsInsert) return;
  // Table, product, condition and quantity decide the price; the date typed in the field is not
  // passed on. A quantity of 0 goes in when the quantity row is hidden, so a stale value cannot
  // influence the result.
  auto p = liberacao::ConsultaPrecoTabela(Valor(d, "SEQUENCIAL_TABELA_PRECO"), Valor(d, "SEQUENCIAL_PRODUTO"),
                                          Valor(d, "SEQUENCIAL_CONDICAO_PAGAMENTO"),
                                          Panel2->Visible() ? Num(d, "PESO_MINIMO_LIBERACAO") : 0);
  // With no price found, the row keeps whatever it already had, which during loading is the
  // order's own data.
  if (!p) return;
  d.FieldByName("Preço Anterior").SetValue(Variant(p->preco));
  d.FieldByName("PRECO_CUSTO_ANTERIOR").SetValue(Variant(p->precoCusto));
  d.FieldByName("VENDA_LIBERADA").SetValue(Variant(static_cast<int>(Num(p->vendaLiberada))));
}

void TF_LiberacaoPrecoDetalhe::DBEdit9Exit(TObject* sender) { AdrockDBDateTimeEdit1Exit(sender); }

void TF_LiberacaoPrecoDetalhe::DBEdit4Exit(TObject*) {
  db::Query& d = Linha();
  const double anterior = Num(d, "Preço Anterior"), liberado = Num(d, "Preço Liberado");
  // Only a reduction is judged: 10.00 released at 9.00 goes on, while 10.00 or 11.00 returns here
  // without a message.
  if (!(anterior > liberado)) return;
  // Only a warning: the save rules decide.
  const liberacao::Veredito v =
      liberacao::JulgaFaixas(liberacao::FaixasUsuario(), liberacao::CalculaDesconto(anterior, liberado), liberado);
  // A user allowed to release outside the bands gets no warning, and the exit never aborts.
  if (!v.dentro && !liberacao::PermiteForaFaixa(lista_.Q_PermissaoUsuario))
    MessageDlg(v.recusa, MsgDlgType::Warning, mbOK);
}

// ------------------------------------------------------------ suggestions

void TF_LiberacaoPrecoDetalhe::SugereDadosCliente() {
  db::Query& d = Linha();
  // Both parties are needed, since the table may come from either the client or the
  // representative.
  if (Nulo(d, "CODIGO_ENTIDADE_REPRESENTANTE") || Nulo(d, "CODIGO_ENTIDADE_CLIENTE")) return;
  // The table goes first because the conditions are queried by client and table key.
  SugereTabelaPreco();
  SugereCondicaoPagamento();
}

void TF_LiberacaoPrecoDetalhe::SugereTabelaPreco() {
  db::Query& d = Linha();
  const bool porEmpresa = lista_.TabelaDescentralizada();
  // Copies key, number and description from the query's current row, so all three always describe
  // the same table.
  auto toma = [&](db::Query& q) {
    d.FieldByName("SEQUENCIAL_TABELA_PRECO").SetValue(Valor(q, "SEQUENCIAL_TABELA_PRECO"));
    d.FieldByName("Número Tabela").SetValue(Valor(q, "NUMERO_TABELA"));
    d.FieldByName("Tabela Preço").SetValue(Valor(q, "DESCRICAO"));
  };
  {
    db::Query q("Data_Base");
    Linhas(q.SQL(), {"SELECT /*PRG#295*/ T.SEQUENCIAL_TABELA_PRECO, T.NUMERO_TABELA, T.DESCRICAO",
                     "  FROM ORVEX_FIN.CLIENTE_TABELA_PRECO C, ORVEX_VEN.TABELA_PRECO T",
                     " WHERE C.CODIGO_CLIENTE = :CODIGO_CLIENTE",
                     "   AND T.SEQUENCIAL_TABELA_PRECO = C.SEQUENCIAL_TABELA_PRECO",
                     "   AND NVL(T.CANCELADO, 0) <> 1"});
    if (porEmpresa) q.SQL().Add("   AND T.CODIGO_EMPRESA = :CODIGO_EMPRESA");
    // Puts the client's default table first; with no default, one of the client's other tables is
    // taken. Cancelled tables are already filtered out.
    q.SQL().Add(" ORDER BY NVL(C.PADRAO, 0) DESC");
    q.ParamByName("CODIGO_CLIENTE").SetValue(Valor(d, "CODIGO_CLIENTE"));
    if (porEmpresa) q.ParamByName("CODIGO_EMPRESA").SetValue(Valor(d, "CODIGO_EMPRESA"));
    q.Open();
    if (!q.IsEmpty()) toma(q);
  }
  // The representative's tables are only a fallback: a number already on the row, suggested or
  // typed, is kept.
  if (!Nulo(d, "Número Tabela") || Nulo(d, "CODIGO_REPRESENTANTE")) return;
  db::Query q("Data_Base");
  Linhas(q.SQL(), {"SELECT /*PRG#295*/ T.SEQUENCIAL_TABELA_PRECO, T.NUMERO_TABELA, T.DESCRICAO",
                   "  FROM ORVEX_VEN.TABELA_PRECO_REPRESENTANTE R, ORVEX_VEN.TABELA_PRECO T",
                   " WHERE R.CODIGO_REPRESENTANTE = :CODIGO_REPRESENTANTE",
                   "   AND T.SEQUENCIAL_TABELA_PRECO = R.SEQUENCIAL_TABELA_PRECO",
                   "   AND NVL(T.CANCELADO, 0) <> 1"});
  if (porEmpresa) q.SQL().Add("   AND T.CODIGO_EMPRESA = :CODIGO_EMPRESA");
  q.ParamByName("CODIGO_REPRESENTANTE").SetValue(Valor(d, "CODIGO_REPRESENTANTE"));
  if (porEmpresa) q.ParamByName("CODIGO_EMPRESA").SetValue(Valor(d, "CODIGO_EMPRESA"));
  q.Open();
  // Suggests only when there is no choice to make. With two or more tables the field stays empty
  // for the user to decide.
  if (q.RecordCount() == 1) toma(q);
}

void TF_LiberacaoPrecoDetalhe::SugereCondicaoPagamento() {
  db::Query& d = Linha();
  // Wraps the shared condition query, so that suggestions and the check in DBEdit6Exit rest on the
  // same kind of rule. With principal set, it keeps only conditions marked PRINCIPAL for the
  // client's situation.
  auto abre = [&](db::Query& q, bool principal) {
    Linhas(q.SQL(), {"SELECT /*PRG#295*/ X.SEQUENCIAL_CONDICAO_PAGAMENTO, X.CODIGO_CONDICAO_PAGAMENTO, X.DESCRICAO",
                     "  FROM ("});
    for (const std::string& l : liberacao::SqlCondicoesTabela()) q.SQL().Add(l);
    q.SQL().Add("       ) X");
    if (principal)
      for (const char* l : {" WHERE EXISTS (SELECT 1 FROM ORVEX_FIN.CLIENTE CL, ORVEX_FIN.CONDICAO_SITUACAO CS",
                            "                WHERE CL.CODIGO_CLIENTE = :CODIGO_CLIENTE",
                            "                  AND CS.SEQUENCIAL_SITUACAO_CLIENTE = CL.SEQUENCIAL_SITUACAO_CLIENTE",
                            "                  AND CS.SEQUENCIAL_CONDICAO_PAGAMENTO = X.SEQUENCIAL_CONDICAO_PAGAMENTO",
                            "                  AND CS.PRINCIPAL = 1)"})
        q.SQL().Add(l);
    q.ParamByName("CODIGO_CLIENTE").SetValue(Valor(d, "CODIGO_CLIENTE"));
    q.ParamByName("SEQUENCIAL_TABELA_PRECO").SetValue(Valor(d, "SEQUENCIAL_TABELA_PRECO"));
    q.Open();
  };
  auto toma = [&](db::Query& q) {
    d.FieldByName("CODIGO_CONDICAO_PAGAMENTO").SetValue(Valor(q, "CODIGO_CONDICAO_PAGAMENTO"));
    d.FieldByName("Condição Pagamento").SetValue(Valor(q, "DESCRICAO"));
    d.FieldByName("SEQUENCIAL_CONDICAO_PAGAMENTO").SetValue(Valor(q, "SEQUENCIAL_CONDICAO_PAGAMENTO"));
  };
  db::Query todas("Data_Base");
  abre(todas, false);
  // A single allowed condition is taken whether or not it is PRINCIPAL. With three allowed, the
  // PRINCIPAL one is taken; if none is marked, the row keeps its current condition.
  if (todas.RecordCount() == 1) return toma(todas);
  db::Query principal("Data_Base");
  abre(principal, true);
  if (!principal.IsEmpty()) toma(principal);
}

void TF_LiberacaoPrecoDetalhe::HabilitaCondicaoPagamento(bool habilita) {
  // Field, colour and search button change together, so that neither typing nor F3 reaches a
  // locked condition.
  DBEdit6->SetReadOnly(!habilita);
  DBEdit6->SetColor(habilita ? clWindow : clMenu);
  SpeedButton4->SetEnabled(habilita);
  CondicaoAtiva = habilita;
  // Unlocking leaves the present condition alone; only locking goes on to clear it.
  if (habilita) return;
  db::Query& d = Linha();
  // A dataset accepts field changes only in edit or insert state, and this method may be reached
  // with the row merely being viewed.
  if (!Editando(d)) d.Edit();
  for (const char* f : {"CODIGO_CONDICAO_PAGAMENTO", "Condição Pagamento", "SEQUENCIAL_CONDICAO_PAGAMENTO"})
    d.FieldByName(f).Clear();
}

void TF_LiberacaoPrecoDetalhe::HabilitaQuantidadePrevista(bool habilita) {
  db::Query& d = Linha();
  Panel2->SetVisible(habilita);
  // Unlike the condition above, this does not start an edit: for a row that is only viewed, the
  // panel changes and the data stays.
  if (!Editando(d)) return;
  if (!habilita) d.FieldByName("PESO_MINIMO_LIBERACAO").Clear();
  // Stored on the row so that FormShow can restore the panel's visibility without querying the
  // table again.
  d.FieldByName("VARIACAO_UNIDADE_VENDIDA").SetValue(Variant(habilita ? 1 : 0));
}

// ------------------------------------------------------------ agreement

void TF_LiberacaoPrecoDetalhe::ExibeAcordoComercial() {
  db::Query& d = Linha();
  // Closed before the parameters change, so the reopened query answers for the row as it is now.
  // The group is hidden meanwhile and returns only if an agreement is found.
  qryAcordoComercial.Close();
  gbAcordoComercial->SetVisible(false);
  auto inteiro = [](const Variant& v) { return Variant(static_cast<int64_t>(Num(v))); };
  qryAcordoComercial.ParamByName("P_CODIGO_CLIENTE").SetValue(inteiro(Valor(d, "CODIGO_CLIENTE")));
  qryAcordoComercial.ParamByName("P_CODIGO_REPRESENTANTE").SetValue(inteiro(Valor(d, "CODIGO_REPRESENTANTE")));
  qryAcordoComercial.ParamByName("P_CONDICAO_PAGAMENTO").SetValue(inteiro(Valor(d, "SEQUENCIAL_CONDICAO_PAGAMENTO")));
  // The company comes from the list's selection, not from the row, unlike the table lookup in
  // DBEdit5Exit.
  qryAcordoComercial.ParamByName("P_CODIGO_EMPRESA").SetValue(inteiro(lista_.EmpresaSelecionada()));
  qryAcordoComercial.Open();
  const bool achou = !qryAcordoComercial.IsEmpty();
  gbAcordoComercial->SetVisible(achou);
  const double fixo = Num(qryAcordoComercial, "DESCONTO_FIXO");
  const int acrescido = static_cast<int>(Num(qryAcordoComercial, "DESCONTO_ACRESCIDO"));
  dblblDescontoFixo->SetCaption(achou ? FormatFloat("##0.00", fixo) : std::string());
  chkDescontoAcrescido->SetChecked(acrescido == 1);
  // Runs without an agreement too, so that the label never keeps a value from the previous client.
  ExibeValorTabela(acrescido, fixo, Num(d, "Preço Anterior"));
}

void TF_LiberacaoPrecoDetalhe::ExibeValorTabela(int descontoAcrescido, double descontoFixo, double precoAnterior) {
  // Only a flag of 1 applies the discount: 10.55 with 3 gives 10.2335, rounded to 10.23. With any
  // other flag the previous price is shown unchanged and unrounded, and the discount appears only
  // in its own label. Display only; nothing is written to the row.
  const double valor =
      descontoAcrescido == 1 ? ArredondaDecimais(2, precoAnterior - precoAnterior * descontoFixo / 100) : precoAnterior;
  lblVlrValorTabela->SetCaption(FormatFloat("##,###,##0.0000", valor));
}

// ------------------------------------------------------------ searches

void TF_LiberacaoPrecoDetalhe::DBEditKeyDown(TObject* sender, uint16_t& key, TShiftState) {
  if (key != VK_F3) return;
  TSpeedButton* botao = sender == DBEdit3   ? SpeedButton2
                        : sender == DBEdit1 ? SpeedButton8
                        : sender == DBEdit5 ? SpeedButton3
                        : sender == DBEdit6 ? SpeedButton4
                        : sender == DBEdit2 ? SpeedButton1
                                            : nullptr;
  // The Enabled test keeps F3 from opening a search for a field that is locked, be it by a stored
  // release, by order data or by a "UN" table.
  if (botao && botao->Enabled()) botao->Click();
}

// Shared by the five search buttons. resultado is the position, counted from 1, of the select
// column whose value is returned, so it must point at the code the field holds.
void TF_LiberacaoPrecoDetalhe::Pesquisa(TDBEdit* campo, const std::string& sql, int resultado, int coluna,
                                        int operador) {
  FocaSePuder(campo);
  const Variant v = F_PesquisaGlobal5->Open(sql, resultado, coluna, operador, pgWordSearch, "");
  // Null means nothing was chosen; the row is not even put into edit.
  if (v.IsNull()) return;
  db::Query& d = Linha();
  if (!Editando(d)) d.Edit();
  d.FieldByName(campo->DataField()).SetValue(v);
  // Runs the field's own exit so that key, description and dependent suggestions follow the chosen
  // code exactly as if it had been typed.
  if (campo->OnExit) campo->OnExit(campo);
}

void TF_LiberacaoPrecoDetalhe::SpeedButton2Click(TObject*) {
  Pesquisa(DBEdit3,
           "SELECT E.CODIGO_ENTIDADE \"Código\", E.FANTASIA \"Nome Fantasia\" "
           "FROM ORVEX_VEN.V_ENTIDADE E, ORVEX_FIN.REPRESENTANTE R WHERE R.ID_ENTIDADE = E.ID_ENTIDADE",
           1, 2, 3);
}

void TF_LiberacaoPrecoDetalhe::SpeedButton8Click(TObject*) {
  // Offers only clients linked to the row's representative, so the representative should be filled
  // first. The key is written into the SQL text because the search window receives plain text and
  // no parameters.
  Pesquisa(DBEdit1,
           "SELECT DISTINCT E.CODIGO_ENTIDADE \"Código\", E.FANTASIA \"Fantasia\", E.NOME \"Razão Social\", "
           "E.CPF_CNPJ \"CNPJ\" FROM ORVEX_FIN.CLIENTE C, ORVEX_FIN.CLIENTE_REPRESENTANTE CR, ORVEX_VEN.V_ENTIDADE E "
           "WHERE CR.CODIGO_CLIENTE = C.CODIGO_CLIENTE AND CR.CODIGO_REPRESENTANTE = " +
               liberacao::NumeroSql(Valor(Linha(), "CODIGO_REPRESENTANTE")) +
               " AND E.ID_ENTIDADE = C.ID_ENTIDADE ORDER BY 2",
           1, 2, 3);
}

void TF_LiberacaoPrecoDetalhe::SpeedButton3Click(TObject*) {
  // Narrower than the exit's lookup: only tables linked to the representative and not cancelled
  // are listed, while a typed number is merely required to exist.
  std::string sql =
      "SELECT T.NUMERO_TABELA \"Número Tabela\", T.DESCRICAO \"Descrição\" "
      "FROM ORVEX_VEN.TABELA_PRECO T, ORVEX_VEN.TABELA_PRECO_REPRESENTANTE TR "
      "WHERE TR.SEQUENCIAL_TABELA_PRECO = T.SEQUENCIAL_TABELA_PRECO AND TR.CODIGO_REPRESENTANTE = " +
      liberacao::NumeroSql(Valor(Linha(), "CODIGO_REPRESENTANTE")) + " AND NVL(T.CANCELADO, 0) <> 1";
  if (lista_.TabelaDescentralizada())
    sql += " AND T.CODIGO_EMPRESA = " + liberacao::NumeroSql(lista_.EmpresaSelecionada());
  Pesquisa(DBEdit5, sql, 1, 1, 3);
}

void TF_LiberacaoPrecoDetalhe::SpeedButton4Click(TObject*) {
  std::string sql = "SELECT DISTINCT X.DESCRICAO \"Descrição\", X.CODIGO_CONDICAO_PAGAMENTO \"Código\" FROM (";
  // Passing values makes the shared query carry them as literals; SugereCondicaoPagamento calls it
  // without arguments and binds parameters instead.
  for (const std::string& l : liberacao::SqlCondicoesTabela(liberacao::NumeroSql(Valor(Linha(), "CODIGO_CLIENTE")),
                                                            liberacao::NumeroSql(Valor(Linha(), "SEQUENCIAL_TABELA_PRECO"))))
    sql += " " + l;
  // The code is the second column here, hence 2 as the result position while the other searches
  // pass 1.
  Pesquisa(DBEdit6, sql + ") X", 2, 1, 3);
}

void TF_LiberacaoPrecoDetalhe::SpeedButton1Click(TObject*) {
  // Lists only products that have an item in the row's price table. A typed code is checked
  // against the product register alone.
  Pesquisa(DBEdit2,
           "SELECT DISTINCT P.CODIGO_PRODUTO \"Código\", P.DESCRICAO \"Descrição\" "
           "FROM ORVEX_VEN.PRODUTO P, ORVEX_VEN.ITEM_PRECO I WHERE I.SEQUENCIAL_PRODUTO = P.SEQUENCIAL_PRODUTO "
           "AND I.SEQUENCIAL_TABELA_PRECO = " +
               liberacao::NumeroSql(Valor(Linha(), "SEQUENCIAL_TABELA_PRECO")),
           1, 2, 1);
}

}  // namespace orvex
