// The classic layouts run on the host's certificate form: its report query,
// edits, memo and print components, and the shared connection.
#include "printing/impressao_classica.h"
#include "printing/membro_form.h"

#include <map>

#include "core/u_orvex_db.h"
#include "forms/numedit.h"
#include "platform/base/exception.h"
#include "platform/cellprint/rdprint.h"
#include "platform/db/query.h"
#include "platform/ui/controls.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/dialogs.h"
#include "printing/formatos.h"
#include "printing/layout_classico.h"
#include "printing/layouts_classicos.h"
#include "printing/relatorio_query.h"

namespace orvex {

namespace {


// What both host forms give alike: their item rows, edits by name and memo.
class ContextoEdits : public IContextoClassico {
public:
  // Only the item query is demanded here. The memo and edit pointers are stored as they come and
  // tested when used, so a form without one of them still prints the layouts that never ask for
  // it.
  ContextoEdits(db::Query* linhas, const char* nomeLinhas, ui::TMemo* memo,
                std::map<std::string, ui::TCustomEdit*> edits)
      : linhas_(Exige(linhas, nomeLinhas)), memo_(memo), edits_(std::move(edits)) {}

  IRelatorioLinhas& Relatorio() override { return linhas_; }
  // Tells two failures apart: a name this kind of form does not offer at all, and one it offers
  // but whose pointer is unset. In both cases the exception carries the edit's name.
  std::string TextoEdit(const std::string& nome) override {
    auto it = edits_.find(nome);
    if (it == edits_.end()) throw Exception("O formulário de impressão não tem " + nome);
    return Exige(it->second, nome.c_str()).Text();
  }
  // The memo is read live on each call, not from a copy, so a text set or a line deleted through
  // this context shows in the next read. Deleting a line changes what the user's form holds.
  std::string TextoMemo() override { return Memo().Text(); }
  int LinhasMemo() override { return Memo().LineCount(); }
  std::string LinhaMemo(int indice) override { return Memo().Line(indice); }
  void ExcluiLinhaMemo(int indice) override { Memo().DeleteLine(indice); }
  // The document is printed and its lots marked in the host's transaction
  // when the warning comes: a dialog service that cannot show it (no
  // screen) must not turn the print into a failure the host rolls back.
  void Avisa(const std::string& mensagem) override {
    try {
      ui::MessageDlg(mensagem, ui::MsgDlgType::Warning, ui::mbOK);
    } catch (const Exception&) {
    }
  }

protected:
  ui::TMemo& Memo() { return Exige(memo_, "Memo1"); }

private:
  RelatorioQuery linhas_;
  ui::TMemo* memo_;
  std::map<std::string, ui::TCustomEdit*> edits_;
};

// Context over the full certificate form. It keeps a reference to the form and copies of its edit
// pointers, so the form must outlive it.
class ContextoForm : public ContextoEdits {
public:
  // The keys are the names by which layouts ask for an edit, so a typing error here appears only
  // as an exception during a print. Pointers are copied at construction: an edit assigned to the
  // form afterwards is not seen.
  explicit ContextoForm(TF_CertificadoInspecao& f)
      : ContextoEdits(f.Q_Relatorio, "Q_Relatorio", f.Memo1, {{"edSerie", f.edSerie},
              {"edGrau1", f.edGrau1},
              {"edGrau2", f.edGrau2},
              {"edVias", f.edVias},
              {"edit_notas", f.edit_notas},
              {"edit_consignatario", f.edit_consignatario},
              {"edit_destino", f.edit_destino},
              {"edit_remetente", f.edit_remetente},
              {"edit_embarcador", f.edit_embarcador},
              {"edtPontoEmbarque", f.edtPontoEmbarque},
              {"edtMarca", f.edtMarca},
              {"edtEstabelecimentoOrigem", f.edtEstabelecimentoOrigem},
              {"edtRemetente", f.edtRemetente},
              {"edtEmbarcador", f.edtEmbarcador},
              {"EdtSIF", f.EdtSIF},
              {"edObsGeral", f.edObsGeral}}),
        f_(f) {}

  bool Desdobramento() override { return Exige(f_.CheckBox2, "CheckBox2").Checked(); }
  // The same edit is also in the map: here it gives the number, through TextoEdit the text as
  // typed.
  double Vias() override { return Exige(f_.edVias, "edVias").Value(); }
  TDateTime HoraLacre() override {
    return Exige(f_.AdrockDateTimeEdit3, "AdrockDateTimeEdit3").Time();
  }
  TDateTime DataDigitada() override { return Exige(f_.edit_data_emissao, "edit_data_emissao").Date(); }
  std::string CampoEmpresa(const std::string& campo) override {
    return Exige(f_.Q_Empresa, "Q_Empresa").FieldByName(campo).AsString();
  }
  std::string ObservacaoPedido() override {
    return Exige(f_.Q_Pedidos, "Q_Pedidos").FieldByName("OBSERVACAO_CERTIFICADO").AsString();
  }
  void VerificaDiversos() override { f_.VerificaDiversos(); }
  bool Diversos() override { return f_.Diversos; }
  // Both flags must be cleared: with DiversosVerificado left true, AplicaVerificaDiversos would
  // return before deciding again and Diversos would stay false.
  void LimpaDiversos() override {
    f_.Diversos = false;
    f_.DiversosVerificado = false;
  }
  TDateTime Hoje() override { return Date(); }
  // Runs on a query of its own, so the report's current row is not disturbed. Only the first row
  // is used and no parameter is bound, so the text must already contain its values. No row gives
  // Null, which the caller cannot tell from a null column.
  Variant Consulta(const std::vector<std::string>& sql, const std::string& campo) override {
    db::Query q(kBanco);
    for (const std::string& linha : sql) q.SQL().Add(linha);
    q.Open();
    if (q.Eof()) return Variant::Null();
    return q.FieldByName(campo).Value();
  }
  void DefineTextoMemo(const std::string& texto) override { Memo().SetText(texto); }
  // Any value other than RDprint1 selects the second component.
  TRDprint& Componente(TComponenteImpressao qual) override {
    if (qual == TComponenteImpressao::RDprint1) return Exige(f_.RDprint1, "RDprint1");
    return Exige(f_.RDprint2, "RDprint2");
  }
  // Qualified so that it reaches the free function below; the bare name would call this method
  // again.
  void GravaPedidosSelecionados() override { orvex::GravaPedidosSelecionados(f_); }
  TDateTime DataHoraServidor() override { return RetornaDataHoraServidor(); }
  // Closes before changing the text and reopens at the end, so the layout finds the new rows ready
  // to read. This is the same query the base class was given for its rows, and it keeps the new
  // statement after the print. A statement that reads the staged orders needs
  // GravaPedidosSelecionados to have run first.
  void TrocaSqlRelatorio(const std::vector<std::string>& sql) override {
    db::Query& q = Exige(f_.Q_Relatorio, "Q_Relatorio");
    q.Close();
    q.SQL().Clear();
    for (const std::string& linha : sql) q.SQL().Add(linha);
    q.Open();
  }

private:
  TF_CertificadoInspecao& f_;
};

// The manual-entry form: its item query, its edits, its memo and its own
// print component; it has no check box, no transfer split, no Diversos and
// no query of the layouts' own.
class ContextoAvulso : public ContextoEdits {
public:
  // Rows come from Q_Certificado_Avulsa, and the edits go by their plain form names, so layouts
  // for this form must ask for "Edit2" to "Edit15"; a name such as "edit_notas" raises an
  // exception.
  explicit ContextoAvulso(TF_CertificadoInspecaoAvulsa& f)
      : ContextoEdits(f.Q_Certificado_Avulsa, "Q_Certificado_Avulsa", f.Memo1,
                      {{"Edit2", f.Edit2},   {"Edit3", f.Edit3},   {"Edit4", f.Edit4},
                       {"Edit5", f.Edit5},   {"Edit6", f.Edit6},   {"Edit7", f.Edit7},
                       {"Edit8", f.Edit8},   {"Edit9", f.Edit9},   {"Edit10", f.Edit10},
                       {"Edit11", f.Edit11}, {"Edit12", f.Edit12}, {"Edit13", f.Edit13},
                       {"Edit14", f.Edit14}, {"Edit15", f.Edit15}}),
        f_(f) {}

  // Plain reads that this form has no control for get neutral answers (false, zero or empty), so a
  // layout that asks for them can go on printing.
  bool Desdobramento() override { return false; }
  double Vias() override { return 0; }
  TDateTime HoraLacre() override { return 0; }
  TDateTime DataDigitada() override { return 0; }
  std::string CampoEmpresa(const std::string& campo) override {
    return Exige(f_.Q_Empresa, "Q_Empresa").FieldByName(campo).AsString();
  }
  std::string ObservacaoPedido() override { return ""; }
  void VerificaDiversos() override {}
  bool Diversos() override { return false; }
  void LimpaDiversos() override {}
  TDateTime Hoje() override { return Date(); }
  // Operations with no neutral answer throw instead: an invented result here, or an ignored memo
  // or statement change further down, would let a wrong document print without notice.
  Variant Consulta(const std::vector<std::string>&, const std::string&) override {
    throw Exception("O formulário avulso não consulta o banco de dados");
  }
  void DefineTextoMemo(const std::string&) override {
    throw Exception("O formulário avulso não altera a observação");
  }
  // The requested component is ignored, so a layout that asks for the second one prints on the
  // only one this form has.
  TRDprint& Componente(TComponenteImpressao) override { return Exige(f_.RDprint1, "RDprint1"); }
  void GravaPedidosSelecionados() override {
    throw Exception("O formulário avulso não tem pedidos selecionados");
  }
  TDateTime DataHoraServidor() override { return RetornaDataHoraServidor(); }
  void TrocaSqlRelatorio(const std::vector<std::string>&) override {
    throw Exception("O formulário avulso não tem consulta de relatório");
  }

private:
  TF_CertificadoInspecaoAvulsa& f_;
};

// The overload is chosen by the form's type, which also settles the context used. A null form is
// reported by Exige before any context is built, and the context lives only for this one print.
void Imprime(const TLayoutClassico& layout, TF_CertificadoInspecaoAvulsa*& form) {
  ContextoAvulso contexto(Exige(form, "formulário"));
  ImprimeLayoutClassico(layout, contexto);
}

void Imprime(const TLayoutClassico& layout, TF_CertificadoInspecao*& form) {
  ContextoForm contexto(Exige(form, "formulário"));
  ImprimeLayoutClassico(layout, contexto);
}

}  // namespace

// The caller owns the returned context but not the form behind it, which must stay alive as long
// as the context is used.
std::unique_ptr<IContextoClassico> ContextoClassicoDoForm(TF_CertificadoInspecao& form) {
  return std::make_unique<ContextoForm>(form);
}

// Stages the orders selected in the grid under key 0, where the statements of the classic layouts
// look for them. Selecting orders 101 and 205 inserts two entries; with nothing selected the key
// is only cleared, so those statements have no orders to report on.
void GravaPedidosSelecionados(TF_CertificadoInspecao& form) {
  ui::TDBGrid& grade = Exige(form.DBGrid2, "DBGrid2");
  db::Query& pedidos = Exige(form.Q_Pedidos, "Q_Pedidos");
  // Must come before the loop, or orders staged by an earlier print would be reported together
  // with the current ones.
  LimpaClausulaIn(0);
  for (db::Bookmark marca : grade.SelectedRows()) {
    // Moves the form's own order query, which is left on the last selected row. ObservacaoPedido
    // reads that query's current row, so a call made after this one gets that order's text.
    pedidos.GotoBookmark(marca);
    InsereClausulaIn(0, Variant(pedidos.FieldByName("SEQUENCIAL_PEDIDO").AsFloat()));
  }
}

// The procedures from here on only pair a layout with a form; the checks, the context and the
// printing are in Imprime.
void ImprimeCertificadoSanitarioCorumel(TF_CertificadoInspecao*& form) {
  Imprime(LayoutCertificadoSanitarioCorumel(), form);
}
void ImprimeGuiaTransitoCorumel(TF_CertificadoInspecao*& form) {
  Imprime(LayoutGuiaTransitoCorumel(), form);
}
void ImprimeGuiaTransitoCorumelNorte(TF_CertificadoInspecao*& form) {
  Imprime(LayoutGuiaTransitoCorumelNorte(), form);
}
void ImprimeCertificadoSanitarioCorumelNorte(TF_CertificadoInspecao*& form) {
  Imprime(LayoutCertificadoSanitarioCorumelNorte(), form);
}
void ImprimeGuiaTransitoValdrin(TF_CertificadoInspecao*& form) {
  Imprime(LayoutGuiaTransitoValdrin(), form);
}
void ImprimeCertificadoSanitarioValdrin(TF_CertificadoInspecao*& form) {
  Imprime(LayoutCertificadoSanitarioValdrin(), form);
}
void ImprimeGuiaTransitoLusvera(TF_CertificadoInspecao*& form) {
  Imprime(LayoutGuiaTransitoLusvera(), form);
}
void ImprimeCertificadoSanitarioOstival(TF_CertificadoInspecao*& form) {
  Imprime(LayoutCertificadoSanitarioOstival(), form);
}
void ImprimeCertificadoSanitarioOstivalDrava(TF_CertificadoInspecao*& form) {
  Imprime(LayoutCertificadoSanitarioOstivalDrava(), form);
}
void ImprimeCertificadoSanitarioMarbesk(TF_CertificadoInspecao*& form) {
  Imprime(LayoutCertificadoSanitarioMarbesk(), form);
}
void ImprimeGuiaTransitoOstival(TF_CertificadoInspecao*& form) {
  Imprime(LayoutGuiaTransitoOstival(), form);
}
void ImprimeGuiaTransitoOstivalDrava(TF_CertificadoInspecao*& form) {
  Imprime(LayoutGuiaTransitoOstivalDrava(), form);
}
void ImprimeGuiaTransitoTrevalo(TF_CertificadoInspecao*& form) {
  Imprime(LayoutGuiaTransitoTrevalo(), form);
}

// Needs the orvex:: prefix for the same reason as its counterpart on the full form: the
// unqualified name is this member.
std::string TF_CertificadoInspecaoAvulsa::SubstituiQuebraLinha(const std::string& texto) const {
  return orvex::SubstituiQuebraLinha(texto);
}

// These two take the manual-entry form, so overload resolution picks the Imprime that builds a
// ContextoAvulso; their layouts may use only what that context supports.
void ImprimeCertificadoSanitarioAvulsoValdrin(TF_CertificadoInspecaoAvulsa*& form) {
  Imprime(LayoutCertificadoSanitarioAvulsoValdrin(), form);
}
void ImprimeGuiaTransitoAvulsoValdrin(TF_CertificadoInspecaoAvulsa*& form) {
  Imprime(LayoutGuiaTransitoAvulsoValdrin(), form);
}

}  // namespace orvex
