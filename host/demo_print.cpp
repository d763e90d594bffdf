/*
 * Prints certificates through the exports of a loaded library, with the host building the form,
 * controls, queries and printers the exports work on. StageLoading stores the order numbers under
 * key 0 of CLAUSULA_IN, and CertificateForm's order queries select by that key, so staging comes
 * before Print. Print resolves the export, prepares the form and calls the export in a
 * transaction; the pages are then read from rd1_. ManualEntryForm follows the same path but takes
 * its items from TEMP_CERTIFICADO_AVULSA. Both forms borrow their parts by plain pointer, which
 * fixes the order of destruction.
 */
#include "host/demo_print.h"

#include "forms/numedit.h"
#include "platform/base/exception.h"
#include "platform/ui/controls.h"

namespace orvex::host {

// Replaces the former selection: the rows of key 0 are deleted first, so an empty list leaves
// nothing staged. An order given twice is inserted twice; the IN subqueries still select it once,
// but the COUNT(*) in Prepare counts both rows.
void StageLoading(db::Connection& connection, const std::vector<int>& orders) {
  connection.ExecuteDirect("DELETE FROM ORVEX.CLAUSULA_IN WHERE CHAVE = 0");
  for (int order : orders) {
    db::BindList binds = {{"NUMERO", db::Value(order)}};
    connection.ExecuteDirect("INSERT INTO ORVEX.CLAUSULA_IN (CHAVE, NUMERO) VALUES (0, :NUMERO)", binds);
  }
}

namespace {
// One row per invoiced product of the staged orders, with the columns the
// layouts read.
const char* const kRelatorio[] = {
    "SELECT N.SEQUENCIAL_PEDIDO, I.SEQUENCIAL_PRODUTO, PR.DESCRICAO, I.PESO, I.QUANTIDADE,",
    "       I.NATUREZA_VOLUME, TO_CHAR(N.NUMERO_NOTA) NOTAS, 'MERCADO CENTRAL LTDA' CONSIGNATARIO,",
    "       'CUIABA - MT' DESTINO, E.RAZAO_SOCIAL REMETENTE, E.NOME_FANTASIA EMBARCADOR,",
    "       'RONDONOPOLIS - MT' PONTO_EMBARQUE, 'BOI DE OURO' MARCA, E.NOME_FANTASIA ESTABELECIMENTO_ORIGEM,",
    "       TO_CHAR(E.SIF) SIF, 'QAB1234/QAB5678' PLACAS, 'QAB1234' PLACA_VEICULO, '00451' NUMERO_LACRE,",
    "       N.DATA_EMISSAO, P.OBSERVACAO_CERTIFICADO, 'RODOVIARIO' MEIO_TRANSPORTE, TO_CHAR(E.SIF) SIF_EMPRESA,",
    "       E.NOME_FANTASIA, N.CODIGO_EMPRESA, I.QUANTIDADE NUMERO_VOLUMES, I.NATUREZA_VOLUME EMBALAGEM,",
    "       'RONDONOPOLIS - MT' CIDADE, '06:40' HORA_LACRE,",
    "       'PROD. ' || TO_CHAR(N.DATA_EMISSAO - 2, 'DD/MM/YYYY') || ' VAL. ' ||",
    "       TO_CHAR(N.DATA_EMISSAO + 88, 'DD/MM/YYYY') producao_validade_produto",
    "  FROM ORVEX_MAT.NOTA_SAIDA N, ORVEX_VEN.ITEM_SAIDA_PRODUTO I, ORVEX_VEN.PRODUTO PR,",
    "       ORVEX_VEN.PEDIDO P, ORVEX_FIS.EMPRESA E",
    " WHERE N.SEQUENCIAL_NOTA_SAIDA = I.SEQUENCIAL_NOTA_SAIDA",
    "   AND I.SEQUENCIAL_PRODUTO = PR.SEQUENCIAL_PRODUTO",
    "   AND P.SEQUENCIAL_PEDIDO = N.SEQUENCIAL_PEDIDO",
    "   AND E.CODIGO_EMPRESA = N.CODIGO_EMPRESA",
    "   AND N.SEQUENCIAL_PEDIDO IN (SELECT C.NUMERO FROM ORVEX.CLAUSULA_IN C WHERE C.CHAVE = 0)",
    " ORDER BY N.SEQUENCIAL_PEDIDO, I.SEQUENCIAL_ITEM_SAIDA",
};
// Turns a missing export into an exception that names it, so callers never invoke an empty
// function.
orvex_print_export PrintExport(const LoadedLibrary& library, const std::string& exportName) {
  auto print = library.Function<orvex_print_export>(exportName);
  if (!print) throw Exception("A biblioteca não exporta " + exportName);
  return print;
}

// The host runs each print in a transaction of its own: committed when the
// export is done, rolled back when it aborts or fails.
orvex_status CallInTransaction(db::Database& database, orvex_print_export print, void* formVariable) {
  database.StartTransaction();
  // Starts as failed, so only an export that returns ORVEX_DONE gets its work committed. Any other
  // status rolls back and is handed to the caller.
  orvex_status status = ORVEX_FAILED;
  try {
    status = print(formVariable);
  } catch (...) {
    // No export raises; should one, its work is not kept either.
    database.Rollback();
    throw;
  }
  if (status == ORVEX_DONE)
    database.Commit();
  else
    database.Rollback();
  return status;
}
}  // namespace

// Creates the controls with `owner` as their owner and leaves plain pointers in the form, so the
// owner must live as long as the form uses them. The texts set here are general defaults, some of
// which CertificateForm replaces afterwards.
void MakeCertificateControls(ui::TComponent& owner, TF_CertificadoInspecao& f) {
  auto edit = [&](const char* name, const char* text = "") {
    auto* e = new ui::TEdit(&owner);
    e->SetName(name);
    e->SetText(text);
    return e;
  };
  f.edSerie = edit("edSerie", "1");
  f.edGrau1 = edit("edGrau1", "0");
  f.edGrau2 = edit("edGrau2", "GRAUS");
  f.edVias = new TNumEdit(&owner);
  f.edVias->SetName("edVias");
  f.edVias->SetText("2");
  f.edit_notas = edit("edit_notas");
  f.edit_consignatario = edit("edit_consignatario");
  f.edit_destino = edit("edit_destino");
  f.edit_embarcador = edit("edit_embarcador");
  f.edit_remetente = edit("edit_remetente");
  f.edtPontoEmbarque = edit("edtPontoEmbarque");
  f.edtMarca = edit("edtMarca");
  f.edtEstabelecimentoOrigem = edit("edtEstabelecimentoOrigem");
  f.edtRemetente = edit("edtRemetente");
  f.edtEmbarcador = edit("edtEmbarcador");
  f.EdtSIF = edit("EdtSIF");
  f.edObsGeral = edit("edObsGeral");
  f.CheckBox1 = new ui::TCheckBox(&owner);
  f.CheckBox2 = new ui::TCheckBox(&owner);
  f.AdrockRadioGroup1 = new ui::TRadioGroup(&owner);
  f.AdrockRadioGroup1->SetItems({"Guia de Trânsito", "Certificado Sanitário", "Certificado Adicional"});
  // The index counts from 0, so 1 selects "Certificado Sanitário". The items have to be there
  // before one is selected.
  f.AdrockRadioGroup1->SetItemIndex(1);
  f.AdrockDateTimeEdit3 = new ui::TDateTimePicker(&owner, true);
  f.edit_data_emissao = new ui::TDateTimePicker(&owner);
  f.Memo1 = new ui::TMemo(&owner);
  // 450 pixels of an 11-pixel Courier New show about 63 characters a line.
  f.Memo1->SetWrapColumns(63);
}

CertificateForm::CertificateForm(std::shared_ptr<db::Connection> connection)
    : connection_(std::move(connection)) {
  // The database is created and given its connection before the queries, which refer to it only by
  // the name "Data_Base". The name must stay the same in both places.
  database_ = std::make_unique<db::Database>("Data_Base");
  database_->AdoptConnection(connection_);
  owner_ = std::make_unique<ui::TComponent>(nullptr);
  form_ = std::make_unique<TF_CertificadoInspecao>();
  TF_CertificadoInspecao& f = *form_;
  MakeCertificateControls(*owner_, f);
  f.edGrau1->SetText("-18");
  f.EdtSIF->SetText("1234");
  f.CheckBox1->SetChecked(true);
  f.Memo1->SetText("PRODUTOS INSPECIONADOS E APROVADOS PARA O CONSUMO HUMANO.");

  relatorio_ = std::make_unique<db::Query>("Data_Base");
  // The statement is kept as separate lines and added one by one. Its column aliases are part of
  // the contract with the layouts, which read the fields by name. The production date is 2 days
  // before the invoice's issue and the validity 88 days after it, a span of 90 days.
  for (const char* line : kRelatorio) relatorio_->SQL().Add(line);
  empresa_ = std::make_unique<db::Query>("Data_Base");
  empresa_->SQL().Add("SELECT CODIGO_EMPRESA, 'RONDONOPOLIS - ' || UF CIDADE, RAZAO_SOCIAL NOME_EMPRESA");
  empresa_->SQL().Add("  FROM ORVEX_FIS.EMPRESA WHERE CODIGO_EMPRESA = 1");
  pedidos_ = std::make_unique<db::Query>("Data_Base");
  pedidos_->SQL().Add("SELECT P.SEQUENCIAL_PEDIDO, P.OBSERVACAO_CERTIFICADO FROM ORVEX_VEN.PEDIDO P");
  pedidos_->SQL().Add(" WHERE P.SEQUENCIAL_PEDIDO IN (SELECT C.NUMERO FROM ORVEX.CLAUSULA_IN C WHERE C.CHAVE = 0)");
  pedidos_->SQL().Add(" ORDER BY P.SEQUENCIAL_PEDIDO");
  parametros_ = std::make_unique<db::Query>("Data_Base");
  parametros_->SQL().Add("SELECT IMPRIME_DADOS_CERTIFICADO, CODIGO_EMPRESA, SOMA_FRETE_NOTA");
  parametros_->SQL().Add("  FROM ORVEX_VEN.PARAMETROS WHERE CODIGO_EMPRESA = 1");
  // The form receives borrowed pointers; the unique_ptr members of this class keep ownership of
  // the queries.
  f.Q_Relatorio = relatorio_.get();
  f.Q_Empresa = empresa_.get();
  f.Q_Verifica_Imprime_Dados = parametros_.get();
  f.Q_Pedidos = pedidos_.get();
  TRDprint::ConfiguraEpson(rd1_);
  // The set-up is the host's: as wide as the farthest column its layouts
  // address (the certificate's year at 150).
  rd1_.SetTamanhoQteColunas(150);
  TRDprint::ConfiguraHP(rd2_);
  rd2_.SetTamanhoQteColunas(136);  // the classic forms print beyond column 92
  // Because the two printers share one report, Prepare opens only rd1_, and Pages() reads from
  // rd1_ whichever printer a layout used.
  rd2_.CompartilhaRelatorio(rd1_);  // the form's one open report
  f.RDprint1 = &rd1_;
  f.RDprint2 = &rd2_;
}

CertificateForm::~CertificateForm() {
  // The form goes first because it points to the controls and queries, then the controls' owner,
  // then the queries. The connection is released last, when no query is left that could use it.
  form_.reset();
  owner_.reset();
  relatorio_.reset();
  pedidos_.reset();
  empresa_.reset();
  parametros_.reset();
  database_->ReleaseConnection();
}

// The index follows the radio group's items: 0 "Guia de Trânsito", 1 "Certificado Sanitário", 2
// "Certificado Adicional". Prepare does not reset it, so the choice holds for later prints as
// well.
void CertificateForm::SetDocumentKind(int itemIndex) { form_->AdrockRadioGroup1->SetItemIndex(itemIndex); }

// Resets the form's per-print state and refreshes its data. It has to run after StageLoading,
// since both the order count and the report query read the staged rows.
void CertificateForm::Prepare(int documentNumber) {
  TF_CertificadoInspecao& f = *form_;
  variable_ = form_.get();
  f.NumeroDocumento = documentNumber;
  // Set to 0 first, so the count from an earlier print cannot remain if the fetch gives no row.
  f.QuantidadePedidos = 0;
  db::BindList none;
  auto st = connection_->Prepare("SELECT COUNT(*) FROM ORVEX.CLAUSULA_IN WHERE CHAVE = 0");
  st->Execute(none);
  std::vector<db::Value> row;
  if (st->Fetch(row)) f.QuantidadePedidos = row[0].AsInteger();
  st->Close();
  f.DiversosVerificado = false;
  // Closing before opening makes the query run again; otherwise a second print would still show
  // the orders staged for the first.
  relatorio_->Close();
  relatorio_->Open();
  empresa_->Close();
  empresa_->Open();
  parametros_->Close();
  parametros_->Open();
  // The clerk picks the orders on the open order grid before the print, and
  // the layouts read those rows and the one on screen: a reopening would
  // drop both.
  if (!pedidos_->Active()) pedidos_->Open();
  rd1_.Abrir();
}

orvex_status CertificateForm::Print(const LoadedLibrary& library, const std::string& exportName,
                                    int documentNumber) {
  // The export is looked up first, so a wrong name throws before the form's state changes or a
  // report is opened. The queries are opened before the transaction starts.
  auto print = PrintExport(library, exportName);
  Prepare(documentNumber);
  return CallInTransaction(*database_, print, FormVariable());
}

const std::vector<TPagina>& CertificateForm::Pages() const { return rd1_.Paginas(); }

void MakeManualEntryControls(ui::TComponent& owner, TF_CertificadoInspecaoAvulsa& f) {
  auto edit = [&](const char* name, const char* text = "") {
    auto* e = new ui::TEdit(&owner);
    e->SetName(name);
    e->SetText(text);
    return e;
  };
  f.Edit2 = edit("Edit2");
  f.Edit3 = edit("Edit3", "PLACA: ");
  f.Edit4 = edit("Edit4");
  f.Edit5 = edit("Edit5", "00:00:00");
  f.Edit6 = edit("Edit6");
  f.Edit7 = edit("Edit7", "03");
  f.Edit8 = edit("Edit8");
  f.Edit9 = edit("Edit9", "1");
  f.Edit10 = edit("Edit10", "0");
  f.Edit11 = edit("Edit11", "GRAUS");
  f.Edit12 = edit("Edit12");
  f.Edit13 = edit("Edit13");
  f.Edit14 = edit("Edit14");
  f.Edit15 = edit("Edit15");
  f.Memo1 = new ui::TMemo(&owner);
}

ManualEntryForm::ManualEntryForm(std::shared_ptr<db::Connection> connection)
    : connection_(std::move(connection)) {
  database_ = std::make_unique<db::Database>("Data_Base");
  database_->AdoptConnection(connection_);
  owner_ = std::make_unique<ui::TComponent>(nullptr);
  form_ = std::make_unique<TF_CertificadoInspecaoAvulsa>();
  TF_CertificadoInspecaoAvulsa& f = *form_;
  MakeManualEntryControls(*owner_, f);
  // The nested NVL takes the first description that is not null: composition, then certificate,
  // then billing. With no composition but a certificate text, the certificate text is printed. The
  // join drops items whose product does not exist.
  itens_ = std::make_unique<db::Query>("Data_Base");
  for (const char* line :
       {"SELECT NVL(PR.DESCRICAO_COMPOSICAO, NVL(PR.DESCRICAO_CERTIFICADO, PR.DESCRICAO_FATURAMENTO)) DESCRICAO,",
        "       T.PESO, T.VOLUME, T.NATUREZA",
        "  FROM ORVEX_VEN.TEMP_CERTIFICADO_AVULSA T, ORVEX_VEN.PRODUTO PR",
        " WHERE PR.SEQUENCIAL_PRODUTO = T.SEQUENCIAL_PRODUTO",
        " ORDER BY T.SEQUENCIAL"}) {
    itens_->SQL().Add(line);
  }
  empresa_ = std::make_unique<db::Query>("Data_Base");
  // This layout reads the city as DESCRICAO_CIDADE, whereas CertificateForm's company query calls
  // it CIDADE. For a company with UF "MT" the text is "RONDONOPOLIS - MT".
  empresa_->SQL().Add("SELECT CODIGO_EMPRESA, 'RONDONOPOLIS - ' || UF DESCRICAO_CIDADE");
  empresa_->SQL().Add("  FROM ORVEX_FIS.EMPRESA WHERE CODIGO_EMPRESA = 1");
  f.Q_Certificado_Avulsa = itens_.get();
  f.Q_Empresa = empresa_.get();
  TRDprint::ConfiguraEpson(rd1_);
  f.RDprint1 = &rd1_;
}

ManualEntryForm::~ManualEntryForm() {
  // Same order as in CertificateForm: the form before what it points to, and the connection after
  // the queries.
  form_.reset();
  owner_.reset();
  itens_.reset();
  empresa_.reset();
  database_->ReleaseConnection();
}

orvex_status ManualEntryForm::Print(const LoadedLibrary& library, const std::string& exportName) {
  auto print = PrintExport(library, exportName);
  // Reopened for each print, so items added to the temporary table since the last one are
  // included.
  itens_->Close();
  itens_->Open();
  empresa_->Close();
  empresa_->Open();
  rd1_.Abrir();
  // The export takes the address of a variable that holds the form pointer, not the form itself.
  // The variable is local, so that address is valid only during the call.
  TF_CertificadoInspecaoAvulsa* variable = form_.get();
  return CallInTransaction(*database_, print, &variable);
}

}  // namespace orvex::host
