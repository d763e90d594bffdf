/*
 * Edits the delivery dates of one order in a cached dataset and writes them only on confirming.
 * The caller fills the F... fields before the show; FormShow then opens the query and keeps a copy
 * of the dates in lidas_. A post or a delete goes through Renumera, which lays the rows out again
 * by date while renumerando_ silences the dataset events it sets off. Confirming posts the pending
 * row and calls Grava, which compares the rows with lidas_, writes the differences, checks the
 * result against the database and refills the order's slots.
 */
#include "orders/u_digitacaopedidodetalhedistribuicaofilho.h"

#include "core/u_orvex_db.h"
#include "orders/campos_dataset.h"
#include "orders/distribuicao_sql.h"
#include "orders/grade_colunas.h"
#include "platform/base/exception.h"
#include "platform/base/format.h"
#include "platform/db/database.h"
#include "platform/ui/dialogs.h"

#include <algorithm>

namespace orvex {

using namespace ui;
using namespace campos;

TF_DigitacaoPedidoDetalheDistribuicaoFilho* F_DigitacaoPedidoDetalheDistribuicaoFilho = nullptr;

namespace {

// Field, heading and width of the visible columns. The key, the order number and MAIOR_ENTREGA are
// fetched as well but have no column; the code reads them from the dataset.
constexpr ColunaGrade kColunas[] = {
    {"ORDEM_ENTREGA", "Entrega", 60},
    {"CODIGO_CLIENTE", "Cliente", 70},
    {"NOME_CLIENTE", "Razão Social", 300},
    {"DATA_ENTREGA", "Data Entrega", 100},
};

// The name is the one Q_Entregas and the check query in Grava are built with, so the transaction
// opened on this database covers that query too.
db::Database& Banco() { return db::Database::ByName("Data_Base"); }

std::string Dia(TDateTime d) { return FormatDateTime("dd/mm/yyyy", d); }

// Copies the lines into the form distribuicao::Executa takes, so Grava can run the statements
// stored in UPD_Entregas.
std::vector<std::string> Texto(const StringList& sql) {
  std::vector<std::string> l;
  for (int i = 0; i < sql.Count(); ++i) l.push_back(sql[i]);
  return l;
}

// The dates of the dataset's rows by key, the pending edit included; the
// position does not move.
std::map<double, TDateTime> Datas(db::Dataset& d) {
  std::map<double, TDateTime> datas;
  const int id = d.FieldByName("ID_PEDIDO_DISTR_REDE_ENTREGA").Index();
  const int data = d.FieldByName("DATA_ENTREGA").Index();
  const int n = d.RecordCount();
  // Row numbers run from 1 to n inclusive. Rows are read by number rather than with First and
  // Next, which is what leaves the cursor alone.
  for (int r = 1; r <= n; ++r) {
    const Variant v = d.ValueAt(r, data);
    // A row without a date gets no entry, so Grava would see such a row as absent.
    if (!Nulo(v)) datas[Num(d.ValueAt(r, id))] = v.AsDateTime();
  }
  return datas;
}

}  // namespace

// The inner select numbers the rows by date and the outer one repeats the highest number on every
// row: three dates come back as 1, 2 and 3, with MAIOR_ENTREGA 3 on each. Both the grid and the
// check in Grava use this text, and Grava relies on the date order.
std::vector<std::string> TF_DigitacaoPedidoDetalheDistribuicaoFilho::SqlEntregas() {
  return {"SELECT /*PRG#270*/ ORDEM_ENTREGA, ID_PEDIDO_DISTR_REDE_ENTREGA, SEQUENCIAL_PEDIDO, DATA_ENTREGA,",
          "       CODIGO_CLIENTE, NOME_CLIENTE, MAX(ORDEM_ENTREGA) OVER () MAIOR_ENTREGA",
          "  FROM (SELECT ROW_NUMBER() OVER (ORDER BY E.DATA_ENTREGA) ORDEM_ENTREGA,",
          "               E.ID_PEDIDO_DISTR_REDE_ENTREGA, E.SEQUENCIAL_PEDIDO, E.DATA_ENTREGA, P.CODIGO_CLIENTE,",
          "               SUBSTR(ORVEX_FIN.PKG_CLIENTE.RETORNA_NOME_CLIENTE(P.CODIGO_CLIENTE, P.CODIGO_EMPRESA), 1, 60)",
          "                 NOME_CLIENTE",
          "          FROM ORVEX_VEN.PEDIDO_DISTRIB_REDE_ENTREGA E, ORVEX_VEN.PEDIDO P",
          "         WHERE P.SEQUENCIAL_PEDIDO = E.SEQUENCIAL_PEDIDO",
          "           AND E.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO)",
          " ORDER BY ORDEM_ENTREGA"};
}

// Builds the controls, the dataset and the grid but opens nothing, because the order number is set
// only after construction.
TF_DigitacaoPedidoDetalheDistribuicaoFilho::TF_DigitacaoPedidoDetalheDistribuicaoFilho(TComponent* owner)
    : TF_Single_Form5(owner) {
  SetName("F_DigitacaoPedidoDetalheDistribuicaoFilho");
  SetCaption("Distribuição Pedidos Filhos - Entregas");
  SetClientSize(600, 400);
  ToolButton1 = MakeSeparator(this, ToolBar1, "ToolButton1", true);
  B_Confirma = MakeToolButton(this, ToolBar1, "B_Confirma", "&Confirma", "Fechar a tela", TGlyph::Ok);
  B_Confirma->OnClick = [this](TObject* s) { B_ConfirmaClick(s); };

  pnlBotoes = Make<TPanel>(this, this, "pnlBotoes");
  pnlBotoes->SetAlign(alBottom);
  pnlBotoes->SetHeight(32);
  struct Botao {
    TSpeedButton** membro;
    const char* nome;
    const char* hint;
    TGlyph glyph;
  } botoes[] = {{&B_Adiciona, "B_Adiciona", "Inclui Itens Pedido", TGlyph::Add},
                {&B_Altera, "B_Altera", "Altera Itens Pedido", TGlyph::Edit},
                {&B_Exclui, "B_Exclui", "Exclui Itens Pedido", TGlyph::Delete}};
  int esquerda = 4;
  // Each entry carries the address of the member to fill. The left edge starts at 4 and moves by
  // 32, so the 28 wide buttons stand at 4, 36 and 68.
  for (const Botao& b : botoes) {
    *b.membro = Make<TSpeedButton>(this, pnlBotoes, b.nome);
    (*b.membro)->SetHint(b.hint);
    (*b.membro)->SetGlyph(b.glyph);
    (*b.membro)->ShowHint = true;
    (*b.membro)->SetBounds(esquerda, 4, 28, 24);
    esquerda += 32;
  }
  B_Adiciona->OnClick = [this](TObject* s) { B_AdicionaClick(s); };
  B_Altera->OnClick = [this](TObject* s) { B_AlteraClick(s); };
  B_Exclui->OnClick = [this](TObject* s) { B_ExcluiClick(s); };

  Q_Entregas.Name = "Q_Entregas";
  Linhas(Q_Entregas.SQL(), SqlEntregas());
  UPD_Entregas.Name = "UPD_Entregas";
  // Grava runs these three statements itself and passes the parameters by name, so a parameter
  // renamed here must be renamed there as well.
  Linhas(UPD_Entregas.ModifySQL(), {"UPDATE /*PRG#270*/ ORVEX_VEN.PEDIDO_DISTRIB_REDE_ENTREGA",
                                    "   SET DATA_ENTREGA = :DATA_ENTREGA",
                                    " WHERE ID_PEDIDO_DISTR_REDE_ENTREGA = :OLD_ID_PEDIDO_DISTR_REDE_ENTREGA"});
  Linhas(UPD_Entregas.InsertSQL(),
         {"INSERT /*PRG#270*/ INTO ORVEX_VEN.PEDIDO_DISTRIB_REDE_ENTREGA",
          "  (ID_PEDIDO_DISTR_REDE_ENTREGA, SEQUENCIAL_PEDIDO, DATA_ENTREGA)",
          "VALUES (:ID_PEDIDO_DISTR_REDE_ENTREGA, :SEQUENCIAL_PEDIDO, :DATA_ENTREGA)"});
  Linhas(UPD_Entregas.DeleteSQL(), {"DELETE /*PRG#270*/ FROM ORVEX_VEN.PEDIDO_DISTRIB_REDE_ENTREGA",
                                    " WHERE ID_PEDIDO_DISTR_REDE_ENTREGA = :OLD_ID_PEDIDO_DISTR_REDE_ENTREGA"});
  // Posts and deletes stay in memory, which is what lets Renumera empty and refill the dataset
  // without touching the table.
  Q_Entregas.SetCachedUpdates(true);
  Q_Entregas.SetUpdateObject(&UPD_Entregas);
  Q_Entregas.AfterInsert = [this](db::Dataset& d) { Q_EntregasAfterInsert(d); };
  Q_Entregas.BeforePost = [this](db::Dataset& d) { Q_EntregasBeforePost(d); };
  Q_Entregas.AfterPost = [this](db::Dataset& d) { Q_EntregasAfterPost(d); };
  DS_Entregas.SetDataSet(&Q_Entregas);

  GradeColunas g = CriaGradeColunas(this, this, "cxGridEntregas", "cxGridEntregasDBTV", &DS_Entregas, kColunas);
  cxGridEntregas = g.grid;
  cxGridEntregasLevel = g.level;
  cxGridEntregasDBTV = g.view;
  cxGridEntregas->SetAlign(alClient);
  // Only the date is typed; the row is posted when the user leaves it or
  // confirms, not per cell.
  TcxGridColumn* data = cxGridEntregasDBTV->ColumnByFieldName("DATA_ENTREGA");
  data->Kind = TcxEditKind::Date;
  data->Editing = true;
  data->ImmediatePost = false;
  data->DisplayFormat = "dd/mm/yyyy";
}

TF_DigitacaoPedidoDetalheDistribuicaoFilho::~TF_DigitacaoPedidoDetalheDistribuicaoFilho() {
  FinishDestruction();
  // The global is cleared only when it points at this instance, so destroying another one does not
  // lose it.
  if (F_DigitacaoPedidoDetalheDistribuicaoFilho == this) F_DigitacaoPedidoDetalheDistribuicaoFilho = nullptr;
}

// Reads the order again from the database; the dataset is closed first so that the new parameter
// value takes effect at the open.
void TF_DigitacaoPedidoDetalheDistribuicaoFilho::Reabre() {
  Q_Entregas.Close();
  Q_Entregas.ParamByName("SEQUENCIAL_PEDIDO").SetValue(Variant(FSequencialPedido));
  Q_Entregas.Open();
}

void TF_DigitacaoPedidoDetalheDistribuicaoFilho::FormShow(TObject* sender) {
  TF_Single_Form5::FormShow(sender);
  Reabre();
  // The copy is taken right after the read, before the user can edit. Grava treats a key found
  // here as a stored row and any other key as a new one.
  lidas_ = Datas(Q_Entregas);
}

// Copies the rows out, sorts them, empties the dataset and appends them again with fresh numbers.
// With 20/05 numbered 1 and a new 10/05 numbered 2, the result is 10/05 as 1 and 20/05 as 2.
void TF_DigitacaoPedidoDetalheDistribuicaoFilho::Renumera() {
  struct Linha {
    Variant id, pedido, cliente, nome;
    TDateTime data;
  };
  std::vector<Linha> linhas;
  for (Q_Entregas.First(); !Q_Entregas.Eof(); Q_Entregas.Next())
    linhas.push_back({Valor(Q_Entregas, "ID_PEDIDO_DISTR_REDE_ENTREGA"), Valor(Q_Entregas, "SEQUENCIAL_PEDIDO"),
                      Valor(Q_Entregas, "CODIGO_CLIENTE"), Valor(Q_Entregas, "NOME_CLIENTE"),
                      Q_Entregas.FieldByName("DATA_ENTREGA").AsDateTime()});
  // A stable sort keeps the previous order of rows whose dates are equal.
  std::stable_sort(linhas.begin(), linhas.end(), [](const Linha& a, const Linha& b) { return a.data < b.data; });
  // The rows are laid again in memory: what confirming writes is told from
  // the dates, not from these moves.
  renumerando_ = true;
  Q_Entregas.DisableControls();
  try {
    // Deleting shifts the rows, so the loop takes the first one until none is left; the data lives
    // only in linhas from here on.
    while (!Q_Entregas.IsEmpty()) {
      Q_Entregas.First();
      Q_Entregas.Delete();
    }
    const double total = static_cast<double>(linhas.size());
    double ordem = 0;
    for (const Linha& l : linhas) {
      Q_Entregas.Append();
      Q_Entregas.FieldByName("ORDEM_ENTREGA").SetAsFloat(++ordem);
      Q_Entregas.FieldByName("ID_PEDIDO_DISTR_REDE_ENTREGA").SetValue(l.id);
      Q_Entregas.FieldByName("SEQUENCIAL_PEDIDO").SetValue(l.pedido);
      Q_Entregas.FieldByName("DATA_ENTREGA").SetAsDateTime(l.data);
      Q_Entregas.FieldByName("CODIGO_CLIENTE").SetValue(l.cliente);
      Q_Entregas.FieldByName("NOME_CLIENTE").SetValue(l.nome);
      // The total goes on every row because B_AdicionaClick reads it from whichever row is
      // current.
      Q_Entregas.FieldByName("MAIOR_ENTREGA").SetAsFloat(total);
      Q_Entregas.Post();
    }
    Q_Entregas.First();
  } catch (...) {
    // Without this reset a failure would leave the checks and defaults of the event handlers
    // switched off for later edits.
    renumerando_ = false;
    Q_Entregas.EnableControls();
    throw;
  }
  renumerando_ = false;
  Q_Entregas.EnableControls();
}

void TF_DigitacaoPedidoDetalheDistribuicaoFilho::B_AdicionaClick(TObject*) {
  // Fifty rows are refused and 49 still allow one more, so the limit is 50.
  if (Q_Entregas.RecordCount() > 49) {
    MessageDlg("Atenção! É permitido gerar no máximo 50 entregas por pedido", MsgDlgType::Error, mbOK);
    return;
  }
  // Read before Insert, since afterwards the current row is the new, blank one. With three
  // deliveries this holds 3 and the new row shows 4 until its post renumbers it.
  maiorEntrega_ = Q_Entregas.IsEmpty() ? 0 : Num(Q_Entregas, "MAIOR_ENTREGA");
  Q_Entregas.Insert();
}

void TF_DigitacaoPedidoDetalheDistribuicaoFilho::Q_EntregasAfterInsert(db::Dataset& d) {
  // Renumera appends rows that already have a key; without this exit they would be given new ones
  // and look like new deliveries to Grava.
  if (renumerando_) return;
  // The key is assigned as soon as the row exists, because the duplicate check and the comparison
  // in Grava identify rows by it.
  d.FieldByName("ID_PEDIDO_DISTR_REDE_ENTREGA").SetAsFloat(RetornaSequencial("ORVEX_VEN.SQ_PEDIDO_DISTR_REDE_ENTREGA"));
  d.FieldByName("SEQUENCIAL_PEDIDO").SetAsFloat(FSequencialPedido);
  d.FieldByName("CODIGO_CLIENTE").SetAsFloat(FCodigoCliente);
  d.FieldByName("NOME_CLIENTE").SetAsString(FNomeCliente);
  d.FieldByName("ORDEM_ENTREGA").SetAsFloat(maiorEntrega_ + 1);
}

void TF_DigitacaoPedidoDetalheDistribuicaoFilho::B_AlteraClick(TObject*) {
  if (!Q_Entregas.IsEmpty()) Q_Entregas.Edit();
}

void TF_DigitacaoPedidoDetalheDistribuicaoFilho::B_ExcluiClick(TObject*) {
  if (Q_Entregas.IsEmpty()) return;
  if (MessageDlg("Deseja excluir registro?", MsgDlgType::Confirmation, mbYesNo) != mrYes) return;
  Q_Entregas.Delete();
  // A delete does not pass through the post handlers, so the gap it leaves in the numbering is
  // closed here.
  Renumera();
}

// Refuses a row with no date, with a date before the order's issue or with a date another row has.
// Abort stops the post, so the row stays in edit for correction.
void TF_DigitacaoPedidoDetalheDistribuicaoFilho::Q_EntregasBeforePost(db::Dataset& d) {
  if (renumerando_) return;
  if (Nulo(d, "DATA_ENTREGA")) {
    MessageDlg("Atenção é obrigatório informar a Data de Entrega", MsgDlgType::Error, mbOK);
    Abort();
  }
  // The time of day is cut off on both sides of each comparison, so a delivery on the issue day
  // itself is accepted whatever the issue time.
  const TDateTime data = DateOf(d.FieldByName("DATA_ENTREGA").AsDateTime());
  if (data < DateOf(FDataEmissaoPedido)) {
    MessageDlg("Atenção! A Data de Entrega " + Dia(data) + " não pode ser menor que a data de Emissão " +
                   Dia(FDataEmissaoPedido) + ".",
               MsgDlgType::Error, mbOK);
    Abort();
  }
  // The order's other dates are the dialog's rows, edits included.
  const double id = Num(d, "ID_PEDIDO_DISTR_REDE_ENTREGA");
  const int atual = d.RecNo();
  const int campoId = d.FieldByName("ID_PEDIDO_DISTR_REDE_ENTREGA").Index();
  const int campoData = d.FieldByName("DATA_ENTREGA").Index();
  const int n = d.RecordCount();
  for (int r = 1; r <= n; ++r) {
    // The row being posted must not be reported as its own duplicate, so it is passed over by
    // position or by key.
    if (r == atual || Num(d.ValueAt(r, campoId)) == id) continue;
    const Variant outra = d.ValueAt(r, campoData);
    if (!Nulo(outra) && DateOf(outra.AsDateTime()) == data) {
      MessageDlg("Atenção! A Data de Entrega " + Dia(data) + " já foi cadastrada. Por favor verifique.",
                 MsgDlgType::Error, mbOK);
      Abort();
    }
  }
}

void TF_DigitacaoPedidoDetalheDistribuicaoFilho::Q_EntregasAfterPost(db::Dataset&) {
  // Renumera posts every row, which fires this handler again; without the exit the two would call
  // each other endlessly.
  if (renumerando_) return;
  // The numbering follows the dates again.
  Renumera();
}

void TF_DigitacaoPedidoDetalheDistribuicaoFilho::B_SairClick(TObject* sender) {
  // Nothing was written: the edits go with the dialog.
  TF_Single_Form5::B_SairClick(sender);
}

// Compares the rows with lidas_ by key. If 11 and 12 were read and the dialog now holds 11 with
// another date and a new 13, then 12 is deleted, 13 inserted and 11 updated; a row with an
// unchanged date is not written.
std::string TF_DigitacaoPedidoDetalheDistribuicaoFilho::Grava() {
  const std::map<double, TDateTime> datas = Datas(Q_Entregas);
  const Variant pedido(FSequencialPedido);
  db::Database& banco = Banco();
  banco.StartTransaction();
  try {
    for (const auto& [id, data] : lidas_)
      if (!datas.count(id))
        distribuicao::Executa(Texto(UPD_Entregas.DeleteSQL()), {{"OLD_ID_PEDIDO_DISTR_REDE_ENTREGA", Variant(id)}});
    for (const auto& [id, data] : datas) {
      auto lida = lidas_.find(id);
      if (lida == lidas_.end())
        distribuicao::Executa(Texto(UPD_Entregas.InsertSQL()), {{"ID_PEDIDO_DISTR_REDE_ENTREGA", Variant(id)},
                                                                {"SEQUENCIAL_PEDIDO", pedido},
                                                                {"DATA_ENTREGA", Variant::FromDate(data)}});
      else if (lida->second != data)
        distribuicao::Executa(Texto(UPD_Entregas.ModifySQL()), {{"DATA_ENTREGA", Variant::FromDate(data)},
                                                                {"OLD_ID_PEDIDO_DISTR_REDE_ENTREGA", Variant(id)}});
    }
    // Another station may have written dates of this order since the show.
    db::Query q("Data_Base");
    Linhas(q.SQL(), SqlEntregas());
    q.ParamByName("SEQUENCIAL_PEDIDO").SetValue(pedido);
    // The read runs inside the transaction, so it returns the rows just written along with those
    // already stored for the order.
    q.Open();
    std::string recusa;
    if (q.RecordCount() > distribuicao::kSlots) recusa = "Atenção! É permitido gerar no máximo 50 entregas por pedido";
    // Stands for no previous row. The rows come in date order, so equal days are neighbours and
    // comparing with the one before is enough.
    TDateTime anterior = -1;
    for (q.First(); recusa.empty() && !q.Eof(); q.Next()) {
      const TDateTime dia = DateOf(q.FieldByName("DATA_ENTREGA").AsDateTime());
      if (dia == anterior) recusa = "Atenção! A Data de Entrega " + Dia(dia) + " já foi cadastrada. Por favor verifique.";
      anterior = dia;
    }
    if (!recusa.empty()) {
      // lidas_ keeps its old content here, so a later confirm works out the same differences
      // again.
      banco.Rollback();
      return recusa;
    }
    // The k-th date is slot k; the slots after the last date are freed.
    int k = 1;
    // The check above guarantees that the rows fit in the slots. The customer is set and the
    // quantity emptied even for a slot whose date did not change.
    for (q.First(); !q.Eof(); q.Next(), ++k) {
      const std::string n = distribuicao::Slot(k);
      distribuicao::AtualizaLinhasPedido(pedido, "CODIGO_CLIENTE_" + n + " = :CODIGO_CLIENTE, QUANTIDADE_" + n + " = NULL",
                                         {{"CODIGO_CLIENTE", Variant(FCodigoCliente)}}, false);
    }
    // k carries on where the dates ended: after three dates it is 4, and slots 4 to kSlots are
    // cleared.
    for (; k <= distribuicao::kSlots; ++k) {
      const std::string n = distribuicao::Slot(k);
      distribuicao::AtualizaLinhasPedido(pedido, "CODIGO_CLIENTE_" + n + " = NULL, QUANTIDADE_" + n + " = NULL", {},
                                         false);
    }
    banco.Commit();
  } catch (...) {
    // A failure may come after the transaction has already ended, so it is rolled back only while
    // still open.
    if (banco.InTransaction()) banco.Rollback();
    throw;
  }
  // Replaced only after the commit, when the dialog's dates are the stored ones.
  lidas_ = datas;
  return {};
}

void TF_DigitacaoPedidoDetalheDistribuicaoFilho::B_ConfirmaClick(TObject*) {
  // Posting first runs the date checks and the renumbering on the row still being edited; if it is
  // refused, the abort ends the click before anything is written.
  if (Editando(Q_Entregas)) Q_Entregas.Post();
  if (FPossuiDistribuicao &&
      MessageDlg("O Pedido já possui quantidades distribução para algumas datas de entregas. Deseja prosseguir? "
                 "\r\nEste processo irá limpar as quantidades anteriores.",
                 MsgDlgType::Confirmation, mbYesNo) != mrYes) {
    // Answering no closes the dialog without writing, so the typed dates are dropped as well.
    Close();
    return;
  }
  // The dates, their slots and the emptied quantities are written together
  // or not at all; on a failure the dialog stays open with its edits.
  const std::string recusa = Grava();
  if (!recusa.empty()) {
    MessageDlg(recusa, MsgDlgType::Error, mbOK);
    // Ends the click before Close, so the user can correct the dates and confirm again.
    Abort();
  }
  Close();
}

}  // namespace orvex
