// A loading of 600 report rows printed on the Pravena certificate, end to
// end on the embedded ERP database, beside the same database work alone, our
// layers alone (rows in memory, no database) and raw SQLite doing the lot
// updates; then the same loading through each of the other per-order
// layouts, end to end and our layers alone. Each database run is rolled back
// so that every iteration sees the same rows.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QApplication>
#include <array>
#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <map>
#include <memory>

#include "erp/erp_database.h"
#include "forms/numedit.h"
#include "printing/certificado_inspecao.h"
#include "platform/base/exception.h"
#include "platform/base/format.h"
#include "platform/cellprint/rdprint.h"
#include "platform/db/database.h"
#include "platform/db/plsql/embedded_runner.h"
#include "platform/db/query.h"
#include "platform/ui/controls.h"
#include "printing/formatos.h"
#include "printing/impressao_por_pedido.h"
#include "printing/layout_por_pedido.h"
#include "printing/layouts_clientes.h"
#include "printing/layouts_pravena.h"
#include "tests/support/rows.h"

namespace orvex {
namespace {

constexpr int kLinhas = 600;

void Exec(const std::string& sql) {
  db::Query q("Data_Base");
  q.SQL().Add(sql);
  q.ExecSQL();
}

const char* const kRelatorio[] = {
    "SELECT N.SEQUENCIAL_PEDIDO, I.SEQUENCIAL_PRODUTO, PR.DESCRICAO, I.PESO, I.QUANTIDADE,",
    "       I.NATUREZA_VOLUME, 'NF 1' NOTAS, 'MERCADO X' CONSIGNATARIO, 'CIDADE B' DESTINO,",
    "       'FRIGORIFICO' REMETENTE, 'EMBARCADOR' EMBARCADOR, 'CIDADE A' PONTO_EMBARQUE,",
    "       'MARCA' MARCA, '' ESTABELECIMENTO_ORIGEM, '1234' SIF, 'ABC1234' PLACAS,",
    "       'L1' NUMERO_LACRE, N.DATA_EMISSAO, 'OBSERVACAO DO PEDIDO' OBSERVACAO_CERTIFICADO,",
    "       'ABC1234' PLACA_VEICULO, 1 CODIGO_EMPRESA",
    "  FROM ORVEX_MAT.NOTA_SAIDA N, ORVEX_VEN.ITEM_SAIDA_PRODUTO I, ORVEX_VEN.PRODUTO PR",
    " WHERE N.SEQUENCIAL_NOTA_SAIDA = I.SEQUENCIAL_NOTA_SAIDA",
    "   AND I.SEQUENCIAL_PRODUTO = PR.SEQUENCIAL_PRODUTO",
    " ORDER BY I.SEQUENCIAL_ITEM_SAIDA"};

// What the host typed on its certificate form, the same for the end-to-end
// run and for the layers alone, so that both print the same cells.
constexpr const char* kSerie = "1";
constexpr const char* kGrau1 = "-18";
constexpr const char* kGrau2 = "GRAUS";
constexpr const char* kVias = "2";
constexpr int kItemDocumento = 1;
constexpr int32_t kNumeroDocumento = 777;
constexpr const char* kCidadeEmpresa = "CIDADE A";

// One ERP database in memory with one order of 600 invoiced products, each
// with a lot of the company's SIF, and the host's certificate form over it.
struct Carga {
  std::shared_ptr<db::embedded::EmbeddedConnection> conexao;
  std::unique_ptr<db::Database> banco;
  std::unique_ptr<ui::TComponent> owner;
  TF_CertificadoInspecao form;
  std::unique_ptr<db::Query> relatorio, empresa, parametros;
  TRDprint rd1, rd2;

  Carga() {
    db::plsql::RegisterEmbeddedBlockRunner();
    conexao = erp::OpenErpDatabase({});
    banco = std::make_unique<db::Database>("Data_Base");
    banco->AdoptConnection(conexao);
    auto criaSeFaltar = [](const std::string& tabela, const std::string& ddl) {
      try {
        db::Query q("Data_Base");
        q.SQL().Add("SELECT COUNT(*) FROM " + tabela);
        q.Open();
      } catch (const Exception&) {
        Exec(ddl);
      }
    };
    criaSeFaltar("ORVEX_VEN.PRODUTO",
                 "CREATE TABLE ORVEX_VEN.PRODUTO (SEQUENCIAL_PRODUTO NUMBER(15) PRIMARY KEY, "
                 "DESCRICAO VARCHAR2(100), COMESTIVEL NUMBER(1))");
    criaSeFaltar("ORVEX_VEN.PEDIDO",
                 "CREATE TABLE ORVEX_VEN.PEDIDO (SEQUENCIAL_PEDIDO NUMBER(15) PRIMARY KEY, "
                 "CODIGO_EMPRESA NUMBER(6), OBSERVACAO_CERTIFICADO VARCHAR2(4000))");
    criaSeFaltar("ORVEX_VEN.ITEM_PEDIDO",
                 "CREATE TABLE ORVEX_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO NUMBER(15) PRIMARY KEY, "
                 "SEQUENCIAL_PEDIDO NUMBER(15), SEQUENCIAL_PRODUTO NUMBER(15))");
    banco->StartTransaction();
    testing::Empresa(1).Set("SIF", 1234).Insert(*conexao);
    testing::Pedido(500).Insert(*conexao);
    Exec("INSERT INTO ORVEX_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, SEQUENCIAL_PEDIDO) VALUES (70, 500)");
    for (int p = 1; p <= kLinhas; ++p) {
      const std::string s = std::to_string(p);
      testing::Produto(p).Insert(*conexao);
      testing::ItemPedido(p, 500, p).Insert(*conexao);
      Exec("INSERT INTO ORVEX_VEN.ITEM_SAIDA_PRODUTO (SEQUENCIAL_ITEM_SAIDA, SEQUENCIAL_NOTA_SAIDA, "
           "SEQUENCIAL_PRODUTO, QUANTIDADE, PESO, NATUREZA_VOLUME) VALUES (" + s + ", 70, " + s +
           ", 2, 100.5, 'CAIXA')");
      Exec("INSERT INTO ORVEX_VEN.ITEM_PEDIDO_LOTE (ID_ITEM_PEDIDO_LOTE, SEQUENCIAL_ITEM_PEDIDO) "
           "VALUES (" + s + ", " + s + ")");
      Exec("INSERT INTO ORVEX_PCP.LOTE_ENTRADA (ID_LOTE_ENTRADA, ID_ITEM_PEDIDO_LOTE, CODIGO_SIF) "
           "VALUES (" + s + ", " + s + ", '1234')");
    }
    banco->Commit();

    owner = std::make_unique<ui::TComponent>(nullptr);
    auto edit = [&](const char* nome, const char* texto) {
      auto* e = new ui::TEdit(owner.get());
      e->SetName(nome);
      e->SetText(texto);
      return e;
    };
    form.edSerie = edit("edSerie", kSerie);
    form.edGrau1 = edit("edGrau1", kGrau1);
    form.edGrau2 = edit("edGrau2", kGrau2);
    form.edVias = new TNumEdit(owner.get());
    form.edVias->SetText(kVias);
    for (ui::TEdit** e : {&form.edit_notas, &form.edit_consignatario, &form.edit_destino,
                          &form.edit_embarcador, &form.edit_remetente, &form.edtPontoEmbarque,
                          &form.edtMarca, &form.edtEstabelecimentoOrigem, &form.edtRemetente,
                          &form.edtEmbarcador, &form.EdtSIF, &form.edObsGeral}) {
      *e = edit("", "");
    }
    form.CheckBox1 = new ui::TCheckBox(owner.get());
    form.CheckBox2 = new ui::TCheckBox(owner.get());
    form.AdrockRadioGroup1 = new ui::TRadioGroup(owner.get());
    form.AdrockRadioGroup1->SetItems({"Guia de Trânsito", "Certificado Sanitário", "Certificado Adicional"});
    form.AdrockRadioGroup1->SetItemIndex(kItemDocumento);
    form.AdrockDateTimeEdit3 = new ui::TDateTimePicker(owner.get(), true);
    form.edit_data_emissao = new ui::TDateTimePicker(owner.get());
    form.Memo1 = new ui::TMemo(owner.get());
    form.NumeroDocumento = kNumeroDocumento;
    form.QuantidadePedidos = 1;
    relatorio = std::make_unique<db::Query>("Data_Base");
    for (const char* l : kRelatorio) relatorio->SQL().Add(l);
    empresa = std::make_unique<db::Query>("Data_Base");
    empresa->SQL().Add(std::string("SELECT '") + kCidadeEmpresa + "' CIDADE FROM DUAL");
    parametros = std::make_unique<db::Query>("Data_Base");
    parametros->SQL().Add("SELECT 0 IMPRIME_DADOS_CERTIFICADO FROM DUAL");
    form.Q_Relatorio = relatorio.get();
    form.Q_Empresa = empresa.get();
    form.Q_Verifica_Imprime_Dados = parametros.get();
    TRDprint::ConfiguraEpson(rd1);
    form.RDprint1 = &rd1;
    form.RDprint2 = &rd2;
    empresa->Open();
    parametros->Open();
  }
};

Carga& CargaUnica() {
  static Carga carga;
  return carga;
}

using Procedimento = void (*)(TF_CertificadoInspecao*&);

// The host's run: open the report, print inside its transaction, roll back.
size_t UmaPontaAPonta(Carga& c, Procedimento imprime) {
  c.relatorio->Close();
  c.relatorio->Open();
  c.rd1.Abrir();
  c.form.DiversosVerificado = false;
  c.banco->StartTransaction();
  TF_CertificadoInspecao* var = &c.form;
  imprime(var);
  c.banco->Rollback();
  return c.rd1.Paginas().size();
}

void PontaAPonta(benchmark::State& state, Procedimento imprime) {
  Carga& c = CargaUnica();
  for (auto _ : state) benchmark::DoNotOptimize(UmaPontaAPonta(c, imprime));
  state.counters["paginas"] = static_cast<double>(c.rd1.Paginas().size());
}

void BM_Certificado600_PontaAPonta(benchmark::State& state) {
  PontaAPonta(state, ImprimeCertificadoSanitarioPravena);
}
BENCHMARK(BM_Certificado600_PontaAPonta)->Unit(benchmark::kMillisecond);

// The database's share: the same report query read field by field, the
// edible check, one marking block and one configuration read per row.
void BM_Certificado600_SoBanco(benchmark::State& state) {
  Carga& c = CargaUnica();
  const char* campos[] = {"SEQUENCIAL_PEDIDO", "SEQUENCIAL_PRODUTO", "DESCRICAO", "PESO",
                          "QUANTIDADE", "NATUREZA_VOLUME", "CONSIGNATARIO", "DESTINO"};
  for (auto _ : state) {
    c.relatorio->Close();
    c.relatorio->Open();
    c.banco->StartTransaction();
    db::Query comestivel("Data_Base");
    for (const std::string& l : SqlVerificaProdutoComestivel("")) comestivel.SQL().Add(l);
    comestivel.ParamByName("SEQUENCIAL_PEDIDO").SetAsInteger(500);
    comestivel.Open();
    for (c.relatorio->First(); !c.relatorio->Eof(); c.relatorio->Next()) {
      for (const char* f : campos) benchmark::DoNotOptimize(c.relatorio->FieldByName(f).AsString());
      db::Query q("Data_Base");
      for (const std::string& l : SqlMarcaLotesDocumento({"/*PRG# 6111*/", ""})) q.SQL().Add(l);
      q.ParamByName("SEQUENCIAL_PEDIDO").SetAsInteger(500);
      q.ParamByName("SEQUENCIAL_PRODUTO").SetAsInteger(c.relatorio->FieldByName("SEQUENCIAL_PRODUTO").AsInteger());
      q.ParamByName("TIPO_DOCUMENTO").SetAsString("C");
      q.ParamByName("NUMERO_DOCUMENTO").SetAsInteger(777);
      q.ExecSQL();
      db::Query cfg("Data_Base");
      cfg.SQL().Add("SELECT calculo_faturamento FROM ORVEX.CONFIG_ORVEX");
      cfg.Open();
    }
    c.banco->Rollback();
  }
}
BENCHMARK(BM_Certificado600_SoBanco)->Unit(benchmark::kMillisecond);

// Our layers alone: the layout engine and the cell pages over rows in memory.
// Rows as value vectors behind one column index, so that the stand-in for
// the report query costs little beside the layout it feeds: the index is
// open-addressed on the name's length and three of its letters (a string
// hash of every name read was most of the stand-in's time).
class RelatorioMemoria : public IRelatorioLinhas {
public:
  explicit RelatorioMemoria(const std::vector<std::map<std::string, Variant>>& l) {
    for (const auto& [nome, valor] : l.front()) {
      size_t k = Slot(nome);
      while (!indice_[k].first.empty()) k = (k + 1) % kSlots;
      indice_[k] = {nome, colunas_++};
    }
    // Each value also in the forms it is read as, converted once: a query's
    // field hands its text or number out without a Variant in between.
    for (const auto& linha : l) {
      std::vector<Valor>& v = linhas_.emplace_back(colunas_);
      for (const auto& [nome, valor] : linha) {
        Valor& x = v[Coluna(nome)];
        x.variante = valor;
        x.texto = valor.AsString();
        try {
          x.numero = valor.AsFloat();
          x.inteiro = valor.AsInt64();
          x.numerico = true;
        } catch (const Exception&) {
        }
      }
    }
  }
  void First() override { pos_ = 0; }
  void Next() override { if (pos_ < linhas_.size()) ++pos_; }
  bool Eof() const override { return pos_ >= linhas_.size(); }
  std::string Texto(const std::string& c) const override { return V(c).texto; }
  double Numero(const std::string& c) const override {
    const Valor& v = V(c);
    return v.numerico ? v.numero : v.variante.AsFloat();
  }
  int64_t Inteiro(const std::string& c) const override {
    const Valor& v = V(c);
    return v.numerico ? v.inteiro : v.variante.AsInt64();
  }
  TDateTime Data(const std::string& c) const override { return V(c).variante.AsDateTime(); }

private:
  static constexpr size_t kSlots = 64;
  static size_t Slot(const std::string& c) {
    const size_t n = c.size();
    if (n == 0) return 0;
    return (n * 31 + static_cast<unsigned char>(c[0]) * 7 + static_cast<unsigned char>(c[n / 2]) * 3 +
            static_cast<unsigned char>(c[n - 1])) % kSlots;
  }
  size_t Coluna(const std::string& c) const {
    for (size_t k = Slot(c);; k = (k + 1) % kSlots) {
      const auto& [nome, coluna] = indice_[k];
      if (nome.empty()) throw Exception("coluna desconhecida: " + c);
      if (nome == c) return coluna;
    }
  }
  struct Valor {
    Variant variante;
    std::string texto;
    double numero = 0;
    int64_t inteiro = 0;
    bool numerico = false;
  };
  const Valor& V(const std::string& c) const {
    return linhas_[std::min(pos_, linhas_.size() - 1)][Coluna(c)];
  }
  std::array<std::pair<std::string, size_t>, kSlots> indice_{};
  size_t colunas_ = 0;
  std::vector<std::vector<Valor>> linhas_;
  size_t pos_ = 0;
};

class ServicosVazios : public IServicosImpressao {
public:
  std::vector<Variant> FlagsComestivel(int64_t, const std::string&) override { return {Variant(1)}; }
  void MostraErro(const std::string&) override {}
  void MarcaLotesDocumento(int64_t, int64_t, TTipoDocumentoSanitario, int32_t,
                           const TTagsMarcacao&) override {}
  void VerificaDiversos() override {}
  bool Diversos() override { return false; }
  Variant ImprimeDadosCertificado() override { return Variant(0); }
  TDateTime Hoje() override { return 45000; }
};

std::vector<std::map<std::string, Variant>> LinhasEmMemoria() {
  std::vector<std::map<std::string, Variant>> linhas;
  for (int i = 1; i <= kLinhas; ++i) {
    linhas.push_back({{"SEQUENCIAL_PEDIDO", Variant(500)}, {"SEQUENCIAL_PRODUTO", Variant(i)},
                      {"DESCRICAO", "PRODUTO " + std::to_string(i)}, {"PESO", 100.5},
                      {"QUANTIDADE", 2.0}, {"NATUREZA_VOLUME", "CAIXA"}, {"NOTAS", "NF 1"},
                      {"CONSIGNATARIO", "MERCADO X"}, {"DESTINO", "CIDADE B"},
                      {"REMETENTE", "FRIGORIFICO"}, {"EMBARCADOR", "EMBARCADOR"},
                      {"PONTO_EMBARQUE", "CIDADE A"}, {"MARCA", "MARCA"},
                      {"ESTABELECIMENTO_ORIGEM", ""}, {"SIF", "1234"}, {"PLACAS", "ABC1234"},
                      {"NUMERO_LACRE", "L1"}, {"DATA_EMISSAO", Variant::FromDate(45000)},
                      {"OBSERVACAO_CERTIFICADO", "OBSERVACAO DO PEDIDO"},
                      {"PLACA_VEICULO", "ABC1234"}, {"CODIGO_EMPRESA", Variant(1)}});
  }
  return linhas;
}

// The layout alone over the loading's rows held in memory.
struct SoCamadas {
  const TLayoutPorPedido& layout;
  RelatorioMemoria rel{LinhasEmMemoria()};
  TCamposCertificado campos;
  ServicosVazios servicos;
  TRDprint rd;
  explicit SoCamadas(const TLayoutPorPedido& l) : layout(l) {
    // The form's values as the host left them (the end-to-end run reads
    // them from its form): the temperature and copies cells print too.
    campos.tipoDocumentoItem = kItemDocumento;
    campos.edSerie = kSerie;
    campos.edGrau1 = kGrau1;
    campos.edGrau2 = kGrau2;
    campos.vias = StrToFloat(kVias);
    campos.numeroDocumento = kNumeroDocumento;
    campos.cidadeEmpresa = kCidadeEmpresa;
    TRDprint::ConfiguraEpson(rd);
  }
  size_t Executa() {
    rd.Abrir();
    ImprimeLayoutPorPedido(layout, rel, campos, servicos, rd);
    return rd.Paginas().size();
  }
};

void SoNossasCamadas(benchmark::State& state, const TLayoutPorPedido& layout) {
  SoCamadas so(layout);
  for (auto _ : state) benchmark::DoNotOptimize(so.Executa());
}

// Our layers' share of a layout's run: the end-to-end run and the layers
// alone take turns in every round, and each figure is its least CPU time
// over the rounds. The machine is shared with builds, whose interference
// only adds time: the least of many rounds is what the work itself costs,
// and both figures meet the same machine.
void Partilha(benchmark::State& state, Procedimento imprime, const TLayoutPorPedido& layout) {
  Carga& c = CargaUnica();
  SoCamadas so(layout);
  auto cpu = [] { return static_cast<double>(std::clock()) / CLOCKS_PER_SEC; };
  double pontaAPonta = 1e9, nossas = 1e9;
  for (auto _ : state) {
    const double c0 = cpu();
    benchmark::DoNotOptimize(UmaPontaAPonta(c, imprime));
    const double c1 = cpu();
    benchmark::DoNotOptimize(so.Executa());
    const double c2 = cpu();
    pontaAPonta = std::min(pontaAPonta, c1 - c0);
    nossas = std::min(nossas, c2 - c1);
    state.SetIterationTime(c1 - c0);
  }
  // Both runs must have printed the same cells (their texts differ only in
  // today's date), or the share compares different work.
  auto celulas = [](const TRDprint& rd) {
    size_t n = 0;
    for (const TPagina& p : rd.Paginas()) n += p.celulas.size() + p.recusadas.size();
    return n;
  };
  if (celulas(c.rd1) != celulas(so.rd)) {
    state.SkipWithError("a impressão de ponta a ponta e a das camadas sozinhas diferem");
    return;
  }
  state.counters["celulas"] = static_cast<double>(celulas(so.rd));
  state.counters["ponta_a_ponta_ms"] = pontaAPonta * 1e3;
  state.counters["nossas_ms"] = nossas * 1e3;
  state.counters["parte_nossa"] = nossas / pontaAPonta;
}

void BM_Certificado600_SoNossasCamadas(benchmark::State& state) {
  SoNossasCamadas(state, LayoutCertificadoSanitarioPravena());
}
BENCHMARK(BM_Certificado600_SoNossasCamadas)->Unit(benchmark::kMillisecond);

// The other per-order layouts on the same loading: each end to end beside
// its layers alone.
struct LayoutMedido {
  const char* nome;
  Procedimento imprime;
  const TLayoutPorPedido& (*layout)();
};
const LayoutMedido kLayouts[] = {
    {"PravenaOlmedaCertificado", ImprimeCertificadoSanitarioPravenaOlmeda,
     LayoutCertificadoSanitarioPravenaOlmeda},
    {"PravenaOlmedaGuia", ImprimeGuiaTransitoPravenaOlmeda, LayoutGuiaTransitoPravenaOlmeda},
    {"PravenaVarzelCertificado", ImprimeCertificadoSanitarioPravenaVarzel,
     LayoutCertificadoSanitarioPravenaVarzel},
    {"PravenaVarzelGuia", ImprimeGuiaTransitoPravenaVarzel, LayoutGuiaTransitoPravenaVarzel},
    {"PravenaCabriteCertificado", ImprimeCertificadoSanitarioPravenaCabrite,
     LayoutCertificadoSanitarioPravenaCabrite},
    {"SorelhaCertificado", ImprimeCertificadoSanitarioSorelha, LayoutCertificadoSanitarioSorelha},
    {"BelmiraCertificado", ImprimeCertificadoSanitarioBelmira, LayoutCertificadoSanitarioBelmira},
    {"MirtovaGuia", ImprimeGuiaTransitoMirtova, LayoutGuiaTransitoMirtova},
};

void RegistraLayouts() {
  for (const LayoutMedido& l : kLayouts) {
    benchmark::RegisterBenchmark((std::string("BM_Layout600_PontaAPonta/") + l.nome).c_str(),
                                 [imprime = l.imprime](benchmark::State& s) { PontaAPonta(s, imprime); })
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(
        (std::string("BM_Layout600_SoNossasCamadas/") + l.nome).c_str(),
        [layout = l.layout](benchmark::State& s) { SoNossasCamadas(s, layout()); })
        ->Unit(benchmark::kMillisecond);
  }
  // The shares, Pravena's beside the eight.
  benchmark::RegisterBenchmark("BM_Partilha600/Pravena", [](benchmark::State& s) {
    Partilha(s, ImprimeCertificadoSanitarioPravena, LayoutCertificadoSanitarioPravena());
  })->UseManualTime()->Iterations(15)->Unit(benchmark::kMillisecond);
  for (const LayoutMedido& l : kLayouts) {
    benchmark::RegisterBenchmark((std::string("BM_Partilha600/") + l.nome).c_str(),
                                 [imprime = l.imprime, layout = l.layout](benchmark::State& s) {
                                   Partilha(s, imprime, layout());
                                 })
        ->UseManualTime()
        ->Iterations(15)
        ->Unit(benchmark::kMillisecond);
  }
}

// Baseline: raw SQLite running the lot update of each row through one
// prepared statement, in one transaction rolled back.
void BM_Certificado600_SqliteDireto(benchmark::State& state) {
  Carga& c = CargaUnica();
  sqlite3* db = c.conexao->Handle();
  sqlite3_stmt* st = nullptr;
  const char* sql =
      "UPDATE \"ORVEX_PCP.LOTE_ENTRADA\" SET TIPO_DOCUMENTO = ?1, NUMERO_DOCUMENTO = ?2 "
      "WHERE ID_LOTE_ENTRADA IN (SELECT LE.ID_LOTE_ENTRADA FROM \"ORVEX_FIS.EMPRESA\" E, "
      "\"ORVEX_VEN.PEDIDO\" P, \"ORVEX_VEN.ITEM_PEDIDO\" IP, \"ORVEX_VEN.ITEM_PEDIDO_LOTE\" IPL, "
      "\"ORVEX_PCP.LOTE_ENTRADA\" LE WHERE E.CODIGO_EMPRESA = P.CODIGO_EMPRESA "
      "AND P.SEQUENCIAL_PEDIDO = IP.SEQUENCIAL_PEDIDO "
      "AND IP.SEQUENCIAL_ITEM_PEDIDO = IPL.SEQUENCIAL_ITEM_PEDIDO "
      "AND IPL.ID_ITEM_PEDIDO_LOTE = LE.ID_ITEM_PEDIDO_LOTE "
      "AND CAST(E.SIF AS TEXT) = LE.CODIGO_SIF AND IP.SEQUENCIAL_PEDIDO = ?3 "
      "AND IP.SEQUENCIAL_PRODUTO = ?4)";
  if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) {
    state.SkipWithError(sqlite3_errmsg(db));
    return;
  }
  for (auto _ : state) {
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    for (int p = 1; p <= kLinhas; ++p) {
      sqlite3_bind_text(st, 1, "C", -1, SQLITE_STATIC);
      sqlite3_bind_int(st, 2, 777);
      sqlite3_bind_int(st, 3, 500);
      sqlite3_bind_int(st, 4, p);
      sqlite3_step(st);
      sqlite3_reset(st);
    }
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
  }
  sqlite3_finalize(st);
}
BENCHMARK(BM_Certificado600_SqliteDireto)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orvex

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  orvex::RegistraLayouts();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
