// The print context's methods and the Pravena print procedures: the
// per-order engine run on the host's form, its report query and the shared
// connection.
#include "printing/certificado_inspecao.h"

#include <memory>

#include "core/u_orvex_db.h"
#include "forms/numedit.h"
#include "platform/base/text.h"
#include "platform/cellprint/rdprint.h"
#include "platform/db/query.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialogs.h"
#include "printing/formatos.h"
#include "printing/layout_por_pedido.h"
#include "printing/impressao_por_pedido.h"
#include "printing/layouts_clientes.h"
#include "printing/layouts_pravena.h"
#include "printing/relatorio_query.h"

namespace orvex {

namespace {

constexpr const char* kBanco = "Data_Base";

class ServicosForm : public IServicosImpressao {
public:
  explicit ServicosForm(TF_CertificadoInspecao& form) : form_(form) {}

  std::vector<Variant> FlagsComestivel(int64_t pedido, const std::string& tag) override {
    db::Query q(kBanco);
    for (const std::string& linha : SqlVerificaProdutoComestivel(tag)) q.SQL().Add(linha);
    q.ParamByName("SEQUENCIAL_PEDIDO").SetAsInteger(static_cast<int>(pedido));
    q.Open();
    std::vector<Variant> flags;
    for (; !q.Eof(); q.Next()) flags.push_back(q.FieldByName("COMESTIVEL").Value());
    return flags;
  }

  void MostraErro(const std::string& mensagem) override {
    ui::MessageDlg(mensagem, ui::MsgDlgType::Error, ui::mbOK);
  }

  void MarcaLotesDocumento(int64_t pedido, int64_t produto, TTipoDocumentoSanitario tipo,
                           int32_t numero, const TTagsMarcacao& tags) override {
    db::Query q(kBanco);
    for (const std::string& linha : SqlMarcaLotesDocumento(tags)) q.SQL().Add(linha);
    q.ParamByName("SEQUENCIAL_PEDIDO").SetAsInteger(static_cast<int>(pedido));
    q.ParamByName("SEQUENCIAL_PRODUTO").SetAsInteger(static_cast<int>(produto));
    q.ParamByName("TIPO_DOCUMENTO").SetAsString(TextoTipoDocumento(tipo));
    q.ParamByName("NUMERO_DOCUMENTO").SetAsInteger(numero);
    q.ExecSQL();  // no commit: the host's transaction holds the marking
  }

  void VerificaDiversos() override { form_.VerificaDiversos(); }
  bool Diversos() override { return form_.Diversos; }
  Variant ImprimeDadosCertificado() override {
    return form_.Q_Verifica_Imprime_Dados->FieldByName("IMPRIME_DADOS_CERTIFICADO").Value();
  }
  TDateTime Hoje() override { return Date(); }

private:
  TF_CertificadoInspecao& form_;
};

TCamposCertificado LeCampos(TF_CertificadoInspecao& f) {
  TCamposCertificado c;
  c.tipoDocumentoItem = f.AdrockRadioGroup1->ItemIndex();
  c.edSerie = f.edSerie->Text();
  c.edGrau1 = f.edGrau1->Text();
  c.edGrau2 = f.edGrau2->Text();
  c.vias = f.edVias->Value();
  c.edit_notas = f.edit_notas->Text();
  c.edit_consignatario = f.edit_consignatario->Text();
  c.edit_destino = f.edit_destino->Text();
  c.edit_embarcador = f.edit_embarcador->Text();
  c.edit_remetente = f.edit_remetente->Text();
  c.horaLacre = f.AdrockDateTimeEdit3->Time();
  c.dataEmissao = f.edit_data_emissao->Date();
  c.desdobramento = f.CheckBox2->Checked();
  c.edtPontoEmbarque = f.edtPontoEmbarque->Text();
  c.edtMarca = f.edtMarca->Text();
  c.edtEstabelecimentoOrigem = f.edtEstabelecimentoOrigem->Text();
  c.edtRemetente = f.edtRemetente->Text();
  c.edtEmbarcador = f.edtEmbarcador->Text();
  c.EdtSIF = f.EdtSIF->Text();
  c.memo = f.Memo1->Text();
  c.cidadeEmpresa = f.Q_Empresa->FieldByName("CIDADE").AsString();
  c.numeroDocumento = f.NumeroDocumento;
  return c;
}

void ImprimeNoForm(const TLayoutPorPedido& layout, TF_CertificadoInspecao*& form) {
  TF_CertificadoInspecao& f = *form;
  RelatorioQuery relatorio(*f.Q_Relatorio);
  ServicosForm servicos(f);
  ImprimeLayoutPorPedido(layout, relatorio, LeCampos(f), servicos, *f.RDprint1);
}

}  // namespace

void TF_CertificadoInspecao::VerificaDiversos() {
  const Variant metodo = RetornaConfiguracao("calculo_faturamento");
  AplicaVerificaDiversos({Diversos, DiversosVerificado, ConsignatarioAnterior, ConsignatarioAtual,
                          DestinoAnterior, DestinoAtual, UltimoConsignatario, UltimoDestino,
                          QuantidadePedidos},
                         metodo, Q_Relatorio->FieldByName("CONSIGNATARIO").AsString(),
                         Q_Relatorio->FieldByName("DESTINO").AsString());
}

std::string TF_CertificadoInspecao::SubstituiQuebraLinha(const std::string& texto) const {
  return orvex::SubstituiQuebraLinha(texto);
}

void ImprimeCertificadoSanitarioPravena(TF_CertificadoInspecao*& form) {
  ImprimeNoForm(LayoutCertificadoSanitarioPravena(), form);
}

void ImprimeGuiaTransitoPravena(TF_CertificadoInspecao*& form) {
  ImprimeNoForm(LayoutGuiaTransitoPravena(), form);
}

void ImprimeCertificadoSanitarioPravenaOlmeda(TF_CertificadoInspecao*& form) {
  ImprimeNoForm(LayoutCertificadoSanitarioPravenaOlmeda(), form);
}

void ImprimeGuiaTransitoPravenaOlmeda(TF_CertificadoInspecao*& form) {
  ImprimeNoForm(LayoutGuiaTransitoPravenaOlmeda(), form);
}

void ImprimeCertificadoSanitarioPravenaVarzel(TF_CertificadoInspecao*& form) {
  ImprimeNoForm(LayoutCertificadoSanitarioPravenaVarzel(), form);
}

void ImprimeGuiaTransitoPravenaVarzel(TF_CertificadoInspecao*& form) {
  ImprimeNoForm(LayoutGuiaTransitoPravenaVarzel(), form);
}

void ImprimeCertificadoSanitarioPravenaCabrite(TF_CertificadoInspecao*& form) {
  ImprimeNoForm(LayoutCertificadoSanitarioPravenaCabrite(), form);
}

void ImprimeCertificadoSanitarioSorelha(TF_CertificadoInspecao*& form) {
  ImprimeNoForm(LayoutCertificadoSanitarioSorelha(), form);
}

void ImprimeCertificadoSanitarioBelmira(TF_CertificadoInspecao*& form) {
  ImprimeNoForm(LayoutCertificadoSanitarioBelmira(), form);
}

void ImprimeGuiaTransitoMirtova(TF_CertificadoInspecao*& form) {
  ImprimeNoForm(LayoutGuiaTransitoMirtova(), form);
}

}  // namespace orvex
