// The classic layouts run on the host's certificate form: its report query,
// edits, memo and print components, and the shared connection.
#include "printing/impressao_classica.h"

#include <map>

#include "forms/numedit.h"
#include "platform/base/exception.h"
#include "platform/cellprint/rdprint.h"
#include "platform/db/query.h"
#include "platform/ui/controls.h"
#include "printing/layout_classico.h"
#include "printing/layouts_classicos.h"

namespace orvex {

namespace {

constexpr const char* kBanco = "Data_Base";

class RelatorioForm : public IRelatorioLinhas {
public:
  explicit RelatorioForm(db::Query& q) : q_(q) {}
  void First() override { q_.First(); }
  void Next() override { q_.Next(); }
  bool Eof() const override { return q_.Eof(); }
  std::string Texto(const std::string& c) const override { return q_.FieldByName(c).AsString(); }
  double Numero(const std::string& c) const override { return q_.FieldByName(c).AsFloat(); }
  int64_t Inteiro(const std::string& c) const override { return q_.FieldByName(c).AsLargeInt(); }
  TDateTime Data(const std::string& c) const override { return q_.FieldByName(c).AsDateTime(); }

private:
  db::Query& q_;
};

template <typename T>
T& Exige(T* membro, const char* nome) {
  if (!membro) throw Exception(std::string("O formulário de impressão não tem ") + nome);
  return *membro;
}

class ContextoForm : public IContextoClassico {
public:
  explicit ContextoForm(TF_CertificadoInspecao& f)
      : f_(f), relatorio_(Exige(f.Q_Relatorio, "Q_Relatorio")) {
    edits_ = {{"edSerie", f.edSerie},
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
              {"edObsGeral", f.edObsGeral}};
  }

  IRelatorioLinhas& Relatorio() override { return relatorio_; }
  std::string TextoEdit(const std::string& nome) override {
    auto it = edits_.find(nome);
    if (it == edits_.end()) throw Exception("O formulário de impressão não tem " + nome);
    return Exige(it->second, nome.c_str()).Text();
  }
  bool Desdobramento() override { return Exige(f_.CheckBox2, "CheckBox2").Checked(); }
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
  void LimpaDiversos() override {
    f_.Diversos = false;
    f_.DiversosVerificado = false;
  }
  TDateTime Hoje() override { return Date(); }
  Variant Consulta(const std::vector<std::string>& sql, const std::string& campo) override {
    db::Query q(kBanco);
    for (const std::string& linha : sql) q.SQL().Add(linha);
    q.Open();
    if (q.Eof()) return Variant::Null();
    return q.FieldByName(campo).Value();
  }
  std::string TextoMemo() override { return Memo().Text(); }
  void DefineTextoMemo(const std::string& texto) override { Memo().SetText(texto); }
  int LinhasMemo() override { return Memo().LineCount(); }
  std::string LinhaMemo(int indice) override { return Memo().Line(indice); }
  TRDprint& Componente(TComponenteImpressao qual) override {
    if (qual == TComponenteImpressao::RDprint1) return Exige(f_.RDprint1, "RDprint1");
    return Exige(f_.RDprint2, "RDprint2");
  }

private:
  ui::TMemo& Memo() { return Exige(f_.Memo1, "Memo1"); }

  TF_CertificadoInspecao& f_;
  RelatorioForm relatorio_;
  std::map<std::string, ui::TCustomEdit*> edits_;
};

void Imprime(const TLayoutClassico& layout, TF_CertificadoInspecao*& form) {
  ContextoForm contexto(Exige(form, "formulário"));
  ImprimeLayoutClassico(layout, contexto);
}

}  // namespace

void ImprimeCertificadoSanitarioCorumel(TF_CertificadoInspecao*& form) {
  Imprime(LayoutCertificadoSanitarioCorumel(), form);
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

}  // namespace orvex
