#pragma once
// The host's certificate form as the print exports see it: the components
// the host creates and fills (queries on the shared connection, typed-in
// edits, check boxes, the document-kind radio group, time and date edits,
// memos, the two character-cell print components) and the fields it declares
// after them. The host owns the form and every component; an export receives
// the address of the host's variable that holds the form.
// Its members are the platform runtime's classes, which the host links.
#include <cstdint>
#include <string>

#include "forms/numedit.h"
#include "platform/cellprint/rdprint.h"
#include "platform/db/query.h"
#include "platform/ui/controls.h"
#include "platform/ui/dbcontrols.h"
#include "platform/ui/dbgrid.h"

namespace orvex {

class TF_CertificadoInspecao {
public:
  // Published members, in the host's declaration order.
  db::Query* Q_Empresa = nullptr;                // current row: the issuing company
  TRDprint* RDprint1 = nullptr;                  // dot-matrix set-up
  db::Query* Q_Relatorio = nullptr;              // one row per printed item line
  ui::TDBGrid* DBGrid2 = nullptr;                // orders of the loading
  db::Query* Q_Pedidos = nullptr;
  db::Query* Q_Verifica_Imprime_Dados = nullptr;  // company's parameter row
  db::Query* Q_SIF = nullptr;
  TRDprint* RDprint2 = nullptr;                  // page-printer set-up
  ui::TRadioGroup* AdrockRadioGroup1 = nullptr;  // 0 guide, 1 certificate, 2 additional
  ui::TEdit* edSerie = nullptr;
  ui::TEdit* edGrau2 = nullptr;
  TNumEdit* edVias = nullptr;                    // numeric edit, no decimals
  ui::TEdit* edGrau1 = nullptr;
  ui::TEdit* edit_notas = nullptr;
  ui::TEdit* edit_consignatario = nullptr;
  ui::TEdit* edit_destino = nullptr;
  ui::TCheckBox* CheckBox1 = nullptr;            // "Imprime Data de Validade"
  ui::TDateTimePicker* AdrockDateTimeEdit3 = nullptr;  // seal time; 0 none
  ui::TEdit* edtPontoEmbarque = nullptr;
  ui::TEdit* edtMarca = nullptr;
  ui::TEdit* edtEstabelecimentoOrigem = nullptr;
  ui::TEdit* edtRemetente = nullptr;
  ui::TEdit* edtEmbarcador = nullptr;
  ui::TCheckBox* CheckBox2 = nullptr;            // "Com Desdobramento de Transferência"
  ui::TEdit* EdtSIF = nullptr;
  ui::TDBMemo* DBMemo1 = nullptr;
  ui::TMemo* Memo1 = nullptr;                    // "Observações Corpo"
  ui::TEdit* edObsGeral = nullptr;
  ui::TEdit* edit_embarcador = nullptr;
  ui::TEdit* edit_remetente = nullptr;
  ui::TDateTimePicker* edit_data_emissao = nullptr;  // 0 or less: none typed

  // Fields declared after the published members, in this order.
  int32_t DeslocamentoColuna = 0;
  bool Diversos = false;
  bool DiversosVerificado = false;
  std::string ConsignatarioAnterior;
  std::string ConsignatarioAtual;
  std::string DestinoAnterior;
  std::string DestinoAtual;
  double QuantidadeTotal = 0;
  double PesoTotal = 0;
  std::string UltimoConsignatario;
  std::string UltimoDestino;
  double SomaQuantidade = 0;
  double SomaPeso = 0;
  int32_t NumeroDocumento = 0;
  int32_t QuantidadePedidos = 0;
  bool Comestivel = false;

  // Methods of the form's class that the layouts call (defined by the
  // library's printing layer).
  void VerificaDiversos();
  std::string SubstituiQuebraLinha(const std::string& texto) const;
  // Footers of the compact guides and of the Cravino certificate, printed
  // on RDprint1 at columns moved by DeslocamentoColuna.
  void ImprimeRodapeGuiaTransitoIsmenta();
  void ImprimeRodapeGuiaTransitoCravino();
  void ImprimeRodapeGuiaTransitoMarcaCravino();
  void ImprimeRodapeCertificadoSanitarioCravino();
  void ImprimeRodapeGuiaTransitoVarzel();
};

// The host's manual-entry form: every footer value typed into an edit, the
// items typed into a working table and read through its item query, and the
// form's own print component. Texts are printed as typed.
class TF_CertificadoInspecaoAvulsa {
public:
  ui::TEdit* Edit2 = nullptr;   // consignee
  ui::TEdit* Edit3 = nullptr;   // means of transport ("PLACA: ")
  ui::TEdit* Edit4 = nullptr;   // destination
  ui::TEdit* Edit5 = nullptr;   // seal time as a text ("00:00:00")
  ui::TEdit* Edit6 = nullptr;   // seal number
  ui::TEdit* Edit7 = nullptr;   // copies as a text ("03")
  ui::TEdit* Edit8 = nullptr;   // invoice numbers
  ui::TEdit* Edit9 = nullptr;   // series ("1")
  ui::TEdit* Edit10 = nullptr;  // temperature value ("0")
  ui::TEdit* Edit11 = nullptr;  // temperature unit ("GRAUS")
  ui::TEdit* Edit12 = nullptr;  // boarding point
  ui::TEdit* Edit13 = nullptr;  // sender
  ui::TEdit* Edit14 = nullptr;  // establishment of origin
  ui::TEdit* Edit15 = nullptr;  // shipper
  ui::TMemo* Memo1 = nullptr;   // "Observação"
  db::Query* Q_Certificado_Avulsa = nullptr;  // DESCRICAO, PESO, VOLUME, NATUREZA
  db::Query* Q_Empresa = nullptr;             // DESCRICAO_CIDADE of the issuing company
  TRDprint* RDprint1 = nullptr;               // the form's own, dot-matrix set-up

  std::string SubstituiQuebraLinha(const std::string& texto) const;
};

}  // namespace orvex
