/*
 * Answers the compact layouts' service calls from public fields and logs what they write back,
 * while ContextoMemoria supplies the rows and the print components. Several setters feed getters:
 * what GravaUltimos, DefineTotais and DefineDeslocamentoColuna store is what the matching reads
 * return later in the run. ExecucaoCompacta joins both fakes, so a test adjusts `ctx` and `s`
 * after construction, calls Roda and then compares Dump.
 */
#pragma once
// The compact layouts' services in memory beside the in-memory print
// context: the edible check's rows, the markings, Q_SIF, the configuration,
// the company's parameters and the print context's fields.
#include <map>
#include <string>
#include <vector>

#include "platform/base/exception.h"
#include "printing/layout_compacto.h"
#include "tests/printing/celulas.h"
#include "tests/printing/fake_classico.h"

namespace orvex::teste {

struct MarcacaoCompacta {
  std::vector<std::string> sql;
  TTipoDocumentoSanitario tipo;
  int32_t numero;
};

class ServicosCompactosMemoria : public IServicosCompactos {
public:
  // DecideComestivel takes a lone 1 as edible; an empty list means no products, and another value
  // or NULL means not edible.
  std::vector<Variant> flags{Variant(1)};
  std::vector<std::vector<std::string>> consultas;
  std::vector<std::string> erros;
  std::vector<MarcacaoCompacta> marcacoes;
  int tipoItem = 1;
  bool comestivel = false;
  bool validade = false;
  std::string dbMemo;
  int reaberturasSif = 0;
  Variant metodo = Variant::Null();
  int leiturasMetodo = 0;
  std::string ultimoConsignatario, ultimoDestino;
  // The negative start tells a run that never called GravaUltimos from one that stored sums of
  // zero.
  double somaQuantidade = -1, somaPeso = -1;

  std::vector<Variant> FlagsComestivel(const std::vector<std::string>& sql) override {
    consultas.push_back(sql);
    return flags;
  }
  void MostraErro(const std::string& m) override { erros.push_back(m); }
  void MarcaLotes(const std::vector<std::string>& sql, TTipoDocumentoSanitario tipo,
                  int32_t numero) override {
    marcacoes.push_back({sql, tipo, numero});
  }
  int TipoDocumentoItem() override { return tipoItem; }
  int32_t NumeroDocumento() override { return 4711; }
  bool CampoComestivel() override { return comestivel; }
  bool ImprimeValidade() override { return validade; }
  std::string TextoDBMemo() override { return dbMemo; }
  std::vector<std::string> sifs;
  void ReabreSif() override { ++reaberturasSif; }
  std::vector<std::string> SifsQSif() override { return sifs; }
  double SomaQuantidade() override { return somaQuantidade; }
  double SomaPeso() override { return somaPeso; }
  Variant CalculoFaturamento() override {
    // Counted so that a test can see how often a layout reads the method, not just what it got.
    ++leiturasMetodo;
    return metodo;
  }
  void GravaUltimos(const std::string& c, const std::string& d, double q, double p) override {
    // Each call replaces the four values; the sums are stored as given and not added up here.
    ultimoConsignatario = c;
    ultimoDestino = d;
    somaQuantidade = q;
    somaPeso = p;
  }
  std::map<std::string, double> parametros{{"IMPRIME_DADOS_CERTIFICADO", 0}, {"SOMA_FRETE_NOTA", 0}};
  // Throws std::out_of_range for a parameter not listed in `parametros`, so a test must add the
  // ones its layout reads.
  double ParametroEmpresa(const std::string& campo) override { return parametros.at(campo); }
  int32_t deslocamento = 0;
  std::vector<int32_t> deslocamentosDefinidos;
  int32_t DeslocamentoColuna() override { return deslocamento; }
  void DefineDeslocamentoColuna(int32_t d) override {
    deslocamento = d;
    // The field keeps just the latest shift. This list keeps them in order, so a shift that was
    // set and then put back still shows as two entries.
    deslocamentosDefinidos.push_back(d);
  }
  // The host's totals of the loading, apart from any page's.
  double quantidadeTotal = 77, pesoTotal = 8888.25;
  double QuantidadeTotal() override { return quantidadeTotal; }
  double PesoTotal() override { return pesoTotal; }
  void DefineTotais(double q, double p) override {
    quantidadeTotal = q;
    pesoTotal = p;
  }
  std::string consignatarioAnterior = "CLIENTE ANTERIOR";
  bool falhaConsignatarioAnterior = false;  // a footer that fails half-way
  std::string ConsignatarioAnterior() override {
    // Thrown out of the getter itself, so the layout is interrupted at the point where it asks for
    // the name.
    if (falhaConsignatarioAnterior) throw Exception("falha no rodapé");
    return consignatarioAnterior;
  }
};

// Rows with every field the compact layouts read; NOTAS names the row.
inline std::vector<Linha> LinhasCompactas(int n) {
  std::vector<Linha> v = teste::LinhasClassicas(n);
  for (Linha& l : v) {
    // These fields are added on top of the classic ones. The production and validity field is
    // present but empty, because RelatorioMemoria throws on a missing key.
    l["MARCA"] = Variant("MARCA M");
    l["producao_validade_produto"] = Variant("");
    l["HORA_LACRE"] = Variant("13:45");
  }
  return v;
}

struct ExecucaoCompacta {
  // Opening `rd1` is enough for both components, since the context has already made `rd2` share
  // its report.
  explicit ExecucaoCompacta(int n) : ctx(LinhasCompactas(n)) { ctx.rd1.Abrir(); }
  void Roda(const TLayoutCompacto& layout) { ImprimeLayoutCompacto(layout, ctx, s); }
  std::string Dump() const { return DumpPaginas(ctx.rd1.Paginas(), {.grade = false, .fora = false}); }
  ContextoMemoria ctx;
  ServicosCompactosMemoria s;
};

}  // namespace orvex::teste
