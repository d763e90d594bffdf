// The compact layouts run on the host's certificate form: what the classic
// engine reads of it, plus the staged orders' check and marking on the
// shared connection, the running fields and Q_SIF.
#include "printing/impressao_compacta.h"
#include "printing/membro_form.h"

#include "core/u_orvex_db.h"
#include "platform/base/exception.h"
#include "platform/db/query.h"
#include "platform/ui/controls.h"
#include "platform/ui/dbcontrols.h"
#include "platform/ui/dialogs.h"
#include "printing/impressao_classica.h"
#include "printing/layout_compacto.h"
#include "printing/layouts_compactos.h"

namespace orvex {

namespace {


// Gives the compact engine its view of one host form for the length of a single print call. Apart
// from the statements sent to kBanco, it keeps no copy of anything: each getter reads the form
// when called, so what GravaUltimos and DefineTotais write is seen by the next read and stays on
// the form after the print.
class ServicosCompactosForm : public IServicosCompactos {
public:
  explicit ServicosCompactosForm(TF_CertificadoInspecao& f) : f_(f) {}

  // The strings are the lines of one statement. One value comes back per row, in row order, with
  // repeats and NULLs kept; no rows give an empty vector, which the engine must tell apart from a
  // flag that is off.
  std::vector<Variant> FlagsComestivel(const std::vector<std::string>& sql) override {
    db::Query q(kBanco);
    for (const std::string& linha : sql) q.SQL().Add(linha);
    q.Open();
    std::vector<Variant> flags;
    for (; !q.Eof(); q.Next()) flags.push_back(q.FieldByName("COMESTIVEL").Value());
    return flags;
  }
  void MostraErro(const std::string& mensagem) override {
    ui::MessageDlg(mensagem, ui::MsgDlgType::Error, ui::mbOK);
  }
  // The statement has to contain the parameters TIPO_DOCUMENTO and NUMERO_DOCUMENTO, since both
  // are bound here by name.
  void MarcaLotes(const std::vector<std::string>& sql, TTipoDocumentoSanitario tipo,
                  int32_t numero) override {
    db::Query q(kBanco);
    for (const std::string& linha : sql) q.SQL().Add(linha);
    q.ParamByName("TIPO_DOCUMENTO").SetAsString(TextoTipoDocumento(tipo));
    q.ParamByName("NUMERO_DOCUMENTO").SetAsInteger(numero);
    q.ExecSQL();  // no commit: the host's transaction holds the marking
  }
  // The radio group's index is passed on unmapped, so changing the order of its items changes what
  // the engine receives.
  int TipoDocumentoItem() override {
    return Exige(f_.AdrockRadioGroup1, "AdrockRadioGroup1").ItemIndex();
  }
  int32_t NumeroDocumento() override { return f_.NumeroDocumento; }
  bool CampoComestivel() override { return f_.Comestivel; }
  bool ImprimeValidade() override { return Exige(f_.CheckBox1, "CheckBox1").Checked(); }
  std::string TextoDBMemo() override { return Exige(f_.DBMemo1, "DBMemo1").Text(); }
  // Closing first makes the statement run again instead of keeping the rows of an earlier opening.
  void ReabreSif() override {
    db::Query& q = Exige(f_.Q_SIF, "Q_SIF");
    q.Close();
    q.Open();
  }
  // Needs Q_SIF open. The rewind is there because the cursor may stand anywhere; afterwards it is
  // left at the end, and a SIF on several rows is listed several times.
  std::vector<std::string> SifsQSif() override {
    db::Query& q = Exige(f_.Q_SIF, "Q_SIF");
    std::vector<std::string> sifs;
    q.First();
    for (; !q.Eof(); q.Next()) sifs.push_back(q.FieldByName("SIF").AsString());
    return sifs;
  }
  double SomaQuantidade() override { return f_.SomaQuantidade; }
  double SomaPeso() override { return f_.SomaPeso; }
  Variant CalculoFaturamento() override { return RetornaConfiguracao("calculo_faturamento"); }
  // Overwrites the sums that SomaQuantidade and SomaPeso return, without adding to them. A caller
  // that wants a running sum has to read the old values and add to them before this call.
  void GravaUltimos(const std::string& consignatario, const std::string& destino,
                    double quantidade, double peso) override {
    f_.UltimoConsignatario = consignatario;
    f_.UltimoDestino = destino;
    f_.SomaQuantidade = quantidade;
    f_.SomaPeso = peso;
  }

  // A NULL or empty field counts as 0, so the engine cannot tell an unset parameter from a stored
  // 0.
  double ParametroEmpresa(const std::string& campo) override {
    const Variant v = Exige(f_.Q_Verifica_Imprime_Dados, "Q_Verifica_Imprime_Dados").FieldByName(campo).Value();
    return v.IsNullOrEmpty() ? 0 : v.AsFloat();
  }
  int32_t DeslocamentoColuna() override { return f_.DeslocamentoColuna; }
  void DefineDeslocamentoColuna(int32_t d) override { f_.DeslocamentoColuna = d; }
  double QuantidadeTotal() override { return f_.QuantidadeTotal; }
  double PesoTotal() override { return f_.PesoTotal; }
  void DefineTotais(double quantidade, double peso) override {
    f_.QuantidadeTotal = quantidade;
    f_.PesoTotal = peso;
  }
  // Reads a different field from the UltimoConsignatario written by GravaUltimos; that call does
  // not change this value.
  std::string ConsignatarioAnterior() override { return f_.ConsignatarioAnterior; }

private:
  TF_CertificadoInspecao& f_;
};

// The pointer goes through Exige before either adapter is built on it. Both adapters refer to the
// same form, so the engine sees one state through two interfaces, and both end with this call.
void Imprime(const TLayoutCompacto& layout, TF_CertificadoInspecao*& form) {
  TF_CertificadoInspecao& f = Exige(form, "formulário");
  std::unique_ptr<IContextoClassico> contexto = ContextoClassicoDoForm(f);
  ServicosCompactosForm servicos(f);
  ImprimeLayoutCompacto(layout, *contexto, servicos);
}

// Builds its own pair of adapters, so a footer shares with the body only what lies on the form
// itself, such as the totals and the column offset.
void ImprimeRodape(const TRodapeContexto& rodape, TF_CertificadoInspecao& f) {
  std::unique_ptr<IContextoClassico> contexto = ContextoClassicoDoForm(f);
  ServicosCompactosForm servicos(f);
  ImprimeRodapeContexto(rodape, *contexto, servicos);
}

}  // namespace

// The footer methods differ only in the description they pass on. They run on the form they are
// called on, so no host pointer has to be checked.
void TF_CertificadoInspecao::ImprimeRodapeGuiaTransitoIsmenta() {
  ImprimeRodape(RodapeGuiaTransitoIsmenta(), *this);
}
void TF_CertificadoInspecao::ImprimeRodapeGuiaTransitoCravino() {
  ImprimeRodape(RodapeGuiaTransitoCravino(), *this);
}
void TF_CertificadoInspecao::ImprimeRodapeGuiaTransitoMarcaCravino() {
  ImprimeRodape(RodapeGuiaTransitoMarcaCravino(), *this);
}
void TF_CertificadoInspecao::ImprimeRodapeCertificadoSanitarioCravino() {
  ImprimeRodape(RodapeCertificadoSanitarioCravino(), *this);
}
void TF_CertificadoInspecao::ImprimeRodapeGuiaTransitoVarzel() {
  ImprimeRodape(RodapeGuiaTransitoVarzel(), *this);
}

// The print procedures from here on only choose a layout; checks and printing are common to them
// in Imprime. A further layout needs a wrapper here and its declaration in the header.
void ImprimeCertificadoSanitarioTeslar(TF_CertificadoInspecao*& form) {
  Imprime(LayoutCertificadoSanitarioTeslar(), form);
}
void ImprimeGuiaTransitoTeslar(TF_CertificadoInspecao*& form) {
  Imprime(LayoutGuiaTransitoTeslar(), form);
}
void ImprimeCertificadoSanitarioHalvorn(TF_CertificadoInspecao*& form) {
  Imprime(LayoutCertificadoSanitarioHalvorn(), form);
}
void ImprimeCertificadoSanitarioKwzAlimentos(TF_CertificadoInspecao*& form) {
  Imprime(LayoutCertificadoSanitarioKwzAlimentos(), form);
}
void ImprimeCertificadoSanitarioVentaro(TF_CertificadoInspecao*& form) {
  Imprime(LayoutCertificadoSanitarioVentaro(), form);
}
void ImprimeGuiaTransitoVentaro(TF_CertificadoInspecao*& form) {
  Imprime(LayoutGuiaTransitoVentaro(), form);
}
void ImprimeGuiaTransitoHalvorn(TF_CertificadoInspecao*& form) {
  Imprime(LayoutGuiaTransitoHalvorn(), form);
}
void ImprimeGuiaTransitoKwzAlimentos(TF_CertificadoInspecao*& form) {
  Imprime(LayoutGuiaTransitoKwzAlimentos(), form);
}
void ImprimeGuiaTransitoIsmentaFeldora(TF_CertificadoInspecao*& form) {
  Imprime(LayoutGuiaTransitoIsmentaFeldora(), form);
}
void ImprimeGuiaTransitoIsmenta(TF_CertificadoInspecao*& form) {
  Imprime(LayoutGuiaTransitoIsmenta(), form);
}
void ImprimeGuiaTransitoCravino(TF_CertificadoInspecao*& form) {
  Imprime(LayoutGuiaTransitoCravino(), form);
}
void ImprimeCertificadoSanitarioCravino(TF_CertificadoInspecao*& form) {
  Imprime(LayoutCertificadoSanitarioCravino(), form);
}
void ImprimeGuiaTransitoVarzel(TF_CertificadoInspecao*& form) {
  Imprime(LayoutGuiaTransitoVarzel(), form);
}

}  // namespace orvex
