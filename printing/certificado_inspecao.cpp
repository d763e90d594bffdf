// The print context's methods and the Pravena print procedures: the
// per-order engine run on the host's form, its report query and the shared
// connection.
#include "printing/certificado_inspecao.h"

#include <array>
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
#include "printing/membro_form.h"
#include "printing/relatorio_query.h"

namespace orvex {

namespace {

// Gives the print engine what it needs from outside the layout: the shared connection, the error
// dialog and the host form's state. It keeps a reference to the form, so the form must outlive it;
// ImprimeNoForm creates it on the stack for one print.
class ServicosForm : public IServicosImpressao {
public:
  explicit ServicosForm(TF_CertificadoInspecao& form) : form_(form) {}

  // The statement is DISTINCT, so an order with several edible products and one that is not yields
  // two flags, 1 and 0, rather than one per product. An order with no invoiced product yields an
  // empty vector, which DecideComestivel tells apart from a "not edible" answer.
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

  // The SQL text goes in first because the parameters are found by the names it contains. The kind
  // is bound as the letter 'C' or 'G', and one call covers the lots of a single product of the
  // order.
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
  // Uses the query pointer without a test: LeCampos has already demanded it for layouts whose
  // cells or geometry depend on this parameter.
  Variant ImprimeDadosCertificado() override {
    return form_.Q_Verifica_Imprime_Dados->FieldByName("IMPRIME_DADOS_CERTIFICADO").Value();
  }
  TDateTime Hoje() override { return Date(); }

private:
  TF_CertificadoInspecao& form_;
};

// What a layout reads of the host's form beyond the members every layout
// reads: its footer cells (in either geometry) and its rules.
struct TLeituras {
  // Indexed by the numeric value of TItem, with F20 as the highest index. An item added after F20
  // needs a larger array, or tem() and LeiturasDo would index past its end.
  std::array<bool, static_cast<size_t>(TItem::F20) + 1> item{};
  bool imprimeDados = false;  // the company's parameter row
  bool tem(TItem i) const { return item[static_cast<size_t>(i)]; }
};

// Both geometries are scanned, not just the one that will be printed, because the form is read
// before the engine runs and can ask for the edible flags. A cell found in either one therefore
// makes its form members mandatory.
TLeituras LeiturasDo(const TLayoutPorPedido& layout) {
  TLeituras l;
  for (const TGeometriaLayout* g : {&layout.comestivel, &layout.naoComestivel}) {
    if (g->hojeSemImprimeDados) l.imprimeDados = true;
    for (const TCelulaLayout& c : g->celulas) {
      l.item[static_cast<size_t>(c.item)] = true;
      for (const TVarianteCelula& v : c.variantes)
        if (v.condicao == TCondicaoVariante::ImprimeDadosCertificado) l.imprimeDados = true;
    }
  }
  return l;
}

// Turns the member's own name into the text Exige reports, so the name in the message cannot drift
// from the member tested. It expects a form called `f` in scope.
#define ORVEX_MEMBRO(membro) Exige(f.membro, #membro)

// Reads only the members the layout reads: a host form may leave the others
// unset. A member the layout needs and the form lacks stops the print with
// its name, before anything is printed or marked.
TCamposCertificado LeCampos(TF_CertificadoInspecao& f, const TLayoutPorPedido& layout,
                            const TLeituras& le) {
  // The members read without a condition are needed by every layout; the rest depend on `layout`
  // and `le`.
  TCamposCertificado c;
  c.tipoDocumentoItem = ORVEX_MEMBRO(AdrockRadioGroup1).ItemIndex();
  c.edit_consignatario = ORVEX_MEMBRO(edit_consignatario).Text();
  c.edit_embarcador = ORVEX_MEMBRO(edit_embarcador).Text();
  // A layout with a fixed sender never touches edit_remetente, so the form may leave that edit
  // unset.
  if (layout.remetenteFixo.empty()) c.edit_remetente = ORVEX_MEMBRO(edit_remetente).Text();
  c.dataEmissao = ORVEX_MEMBRO(edit_data_emissao).Date();
  c.memo = ORVEX_MEMBRO(Memo1).Text();
  if (le.tem(TItem::F1)) c.edit_notas = ORVEX_MEMBRO(edit_notas).Text();
  if (le.tem(TItem::F2)) c.edSerie = ORVEX_MEMBRO(edSerie).Text();
  if (le.tem(TItem::F5)) {
    c.edGrau1 = ORVEX_MEMBRO(edGrau1).Text();
    c.edGrau2 = ORVEX_MEMBRO(edGrau2).Text();
  }
  // The transfer split switches these footers to their typed edits.
  const bool desdobravel = le.tem(TItem::F6) || le.tem(TItem::F7) || le.tem(TItem::F8) ||
                           le.tem(TItem::F10) || le.tem(TItem::F11);
  // One such footer is enough to require the check box: a layout with F8 alone reads CheckBox2 and
  // edtMarca, but none of the other four edits.
  if (desdobravel) c.desdobramento = ORVEX_MEMBRO(CheckBox2).Checked();
  if (le.tem(TItem::F6)) c.edtPontoEmbarque = ORVEX_MEMBRO(edtPontoEmbarque).Text();
  if (le.tem(TItem::F7)) c.edtRemetente = ORVEX_MEMBRO(edtRemetente).Text();
  if (le.tem(TItem::F8)) c.edtMarca = ORVEX_MEMBRO(edtMarca).Text();
  if (le.tem(TItem::F10)) {
    c.edtEstabelecimentoOrigem = ORVEX_MEMBRO(edtEstabelecimentoOrigem).Text();
    // Needs both conditions: the flag has no effect in a layout without F10.
    if (layout.origemComSifDigitado) c.EdtSIF = ORVEX_MEMBRO(EdtSIF).Text();
  }
  if (le.tem(TItem::F11)) c.edtEmbarcador = ORVEX_MEMBRO(edtEmbarcador).Text();
  if (le.tem(TItem::F13)) c.edit_destino = ORVEX_MEMBRO(edit_destino).Text();
  if (le.tem(TItem::F14)) c.horaLacre = ORVEX_MEMBRO(AdrockDateTimeEdit3).Time();
  if (le.tem(TItem::F16)) c.vias = ORVEX_MEMBRO(edVias).Value();
  if (le.tem(TItem::F17)) c.cidadeEmpresa = ORVEX_MEMBRO(Q_Empresa).FieldByName("CIDADE").AsString();
  // The result is dropped on purpose: this only checks that the query exists, so that a missing
  // one stops the print here and not halfway, when ServicosForm reads it.
  if (le.imprimeDados) ORVEX_MEMBRO(Q_Verifica_Imprime_Dados);
  c.numeroDocumento = f.NumeroDocumento;
  return c;
}

// Everything that can be missing is resolved before ImprimeLayoutPorPedido starts, which is what
// keeps an incomplete form from leaving a half-printed document or marked lots. The form pointer
// itself is dereferenced at once, so callers must pass an existing form.
void ImprimeNoForm(const TLayoutPorPedido& layout, TF_CertificadoInspecao*& form) {
  TF_CertificadoInspecao& f = *form;
  TRDprint& rd = ORVEX_MEMBRO(RDprint1);
  RelatorioQuery relatorio(ORVEX_MEMBRO(Q_Relatorio));
  const TCamposCertificado campos = LeCampos(f, layout, LeiturasDo(layout));
  ServicosForm servicos(f);
  ImprimeLayoutPorPedido(layout, relatorio, campos, servicos, rd);
}

#undef ORVEX_MEMBRO

}  // namespace

// Hands over references to the form's own fields, so the rule in AplicaVerificaDiversos writes
// straight into them. The braces fill TCamposDiversos by position: several neighbours are strings,
// and swapping two of them would still compile. The report query must stand on the row just
// printed, since the consignee and destination are taken from its current row.
void TF_CertificadoInspecao::VerificaDiversos() {
  const Variant metodo = RetornaConfiguracao("calculo_faturamento");
  AplicaVerificaDiversos({Diversos, DiversosVerificado, ConsignatarioAnterior, ConsignatarioAtual,
                          DestinoAnterior, DestinoAtual, UltimoConsignatario, UltimoDestino,
                          QuantidadePedidos},
                         metodo, Q_Relatorio->FieldByName("CONSIGNATARIO").AsString(),
                         Q_Relatorio->FieldByName("DESTINO").AsString());
}

// The orvex:: prefix is required: without it the name would resolve to this member and call itself
// without end.
std::string TF_CertificadoInspecao::SubstituiQuebraLinha(const std::string& texto) const {
  return orvex::SubstituiQuebraLinha(texto);
}

// This and the procedures below differ only in the layout they choose; reading the form, checking
// its members and printing are common to all in ImprimeNoForm.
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
