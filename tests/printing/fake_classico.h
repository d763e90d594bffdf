/*
 * Keeps a host's answers in public fields, so a test sets them before a run and reads the traces
 * afterwards. Rows come through `rel`, whose single cursor the layout moves, and printed cells go
 * to `rd1` or `rd2`, picked by Componente. The memo is stored as one unwrapped string and wrapped
 * afresh at each line-based call, so a line index holds only until the text next changes.
 * LinhasClassicas builds matching rows for the constructor.
 */
#pragma once
// An in-memory print context for the classic layouts: report rows, edits by
// name, a word-wrapping memo, both print components on one report, and a
// scripted answer for the layouts' own queries.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/base/exception.h"
#include "platform/base/text.h"
#include "printing/layout_classico.h"
#include "tests/printing/fake_relatorio.h"

namespace orvex::teste {

class ContextoMemoria : public IContextoClassico {
public:
  // Neither component is opened here: the test does that itself, as ExecucaoCompacta does with
  // `rd1.Abrir()`.
  explicit ContextoMemoria(std::vector<Linha> linhas) : rel(std::move(linhas)) {
    TRDprint::ConfiguraEpson(rd1);
    TRDprint::ConfiguraHP(rd2);
    rd2.SetTamanhoQteColunas(136);  // the host admits the forms' wide cells
    rd2.CompartilhaRelatorio(rd1);
  }

  RelatorioMemoria rel;
  std::map<std::string, std::string> edits = {
      {"edSerie", "1"}, {"edGrau1", "-18"}, {"edGrau2", "GRAUS"}, {"edVias", "3"}};
  bool desdobramento = false;
  double vias = 3;
  TDateTime horaLacre = EncodeTime(14, 30, 0, 0);
  TDateTime dataDigitada = 0;
  std::map<std::string, std::string> empresa = {{"CIDADE", "CIDADE A - SP"},
                                                {"NOME_EMPRESA", "MARBESK ALIMENTOS"}};
  std::string obsPedido;
  bool diversos = false;
  int chamadasDiversos = 0;
  int limpezas = 0;
  TDateTime hoje = EncodeDate(2024, 12, 20);
  std::string memo;
  // Wrap width in code points. LinhasMemo, LinhaMemo and ExcluiLinhaMemo must share it, or an
  // index taken from one would name a different line in another.
  int colunasMemo = 63;
  std::vector<std::vector<std::string>> consultas;
  // The default answers NULL to whatever is asked. A replacement gets the statement's lines, so it
  // can answer differently per statement.
  std::function<Variant(const std::vector<std::string>&)> responde = [](const auto&) {
    return Variant::Null();
  };
  TRDprint rd1, rd2;

  IRelatorioLinhas& Relatorio() override { return rel; }
  // An unknown edit name yields an empty string, unlike CampoEmpresa, where `at` throws
  // std::out_of_range for a field that is not in the map.
  std::string TextoEdit(const std::string& nome) override {
    auto it = edits.find(nome);
    return it == edits.end() ? std::string() : it->second;
  }
  bool Desdobramento() override { return desdobramento; }
  double Vias() override { return vias; }
  TDateTime HoraLacre() override { return horaLacre; }
  TDateTime DataDigitada() override { return dataDigitada; }
  std::string CampoEmpresa(const std::string& campo) override { return empresa.at(campo); }
  std::string ObservacaoPedido() override { return obsPedido; }
  void VerificaDiversos() override { ++chamadasDiversos; }
  bool Diversos() override { return diversos; }
  void LimpaDiversos() override { ++limpezas; }
  TDateTime Hoje() override { return hoje; }
  Variant Consulta(const std::vector<std::string>& sql, const std::string&) override {
    // Recorded before the answer is computed, so a statement whose scripted answer throws is still
    // listed.
    consultas.push_back(sql);
    return responde(sql);
  }
  std::string TextoMemo() override { return memo; }
  void DefineTextoMemo(const std::string& texto) override { memo = texto; }
  int LinhasMemo() override {
    return static_cast<int>(WrapLines(memo, static_cast<size_t>(colunasMemo)).size());
  }
  std::string LinhaMemo(int i) override {
    return WrapLines(memo, static_cast<size_t>(colunasMemo)).at(static_cast<size_t>(i));
  }
  // As the memo control does: the shown line goes with its break or the
  // blanks of its wrap.
  void ExcluiLinhaMemo(int i) override {
    // The spans index code points, not bytes, so the memo is decoded before the cut and encoded
    // again after it; cutting bytes at these offsets could split an accented letter.
    std::vector<char32_t> cps = Utf8Decode(memo);
    const auto spans = WrapSpans(cps, static_cast<size_t>(colunasMemo));
    // An index past the last line throws, and so does a negative one, since the cast turns it into
    // a huge value.
    const LinhaQuebrada& l = spans.at(static_cast<size_t>(i));
    // `proxima` is where the next line starts, so for "AB\nCD" erasing the first line removes
    // offsets 0 to 2 and leaves "CD". Stopping at the end of the visible text would leave the
    // break behind as an empty line.
    cps.erase(cps.begin() + static_cast<std::ptrdiff_t>(l.inicio),
              cps.begin() + static_cast<std::ptrdiff_t>(l.proxima));
    memo = Utf8Encode(cps);
  }
  TRDprint& Componente(TComponenteImpressao qual) override {
    return qual == TComponenteImpressao::RDprint1 ? rd1 : rd2;
  }
  // The layout's own input: the staging is counted, and a replaced
  // statement brings the rows scripted for it.
  int gravacoes = 0;
  std::vector<std::string> sqlRelatorio;
  std::vector<Linha> linhasDoSql;
  void GravaPedidosSelecionados() override { ++gravacoes; }
  // Differs from `hoje` (20 December 2024), so a printed date reveals which of the two clocks the
  // layout asked.
  TDateTime servidor = EncodeDate(2025, 2, 7);
  TDateTime DataHoraServidor() override { return servidor; }
  std::vector<std::string> avisos;
  void Avisa(const std::string& mensagem) override { avisos.push_back(mensagem); }
  void TrocaSqlRelatorio(const std::vector<std::string>& sql) override {
    sqlRelatorio = sql;
    // Assigns into the same object, so a reference obtained earlier from Relatorio() stays valid
    // and now reads the new rows from the first one. With `linhasDoSql` left empty the report is
    // at its end at once.
    rel = RelatorioMemoria(linhasDoSql);
  }
};

// Report rows with every field the classic layouts read; NOTAS differs per
// row so that a footer shows which row it names.
inline std::vector<Linha> LinhasClassicas(int n, const std::string& obs = "") {
  std::vector<Linha> v;
  for (int i = 1; i <= n; ++i) {
    char desc[32];
    std::snprintf(desc, sizeof desc, "PRODUTO %02d", i);
    // Row 1 gets "PRODUTO 01" and "NF 1001", row 12 "PRODUTO 12" and "NF 1012"; the other fields
    // are equal in all rows.
    v.push_back({{"DESCRICAO", desc},
                 {"PESO", 1234.5},
                 {"QUANTIDADE", 2.0},
                 {"NUMERO_VOLUMES", 3.0},
                 {"NATUREZA_VOLUME", "CAIXA"},
                 {"EMBALAGEM", "CX"},
                 {"NOTAS", "NF " + std::to_string(1000 + i)},
                 {"CONSIGNATARIO", "MERCADO X"},
                 {"DESTINO", "CIDADE B - MG"},
                 {"REMETENTE", "FRIGORIFICO X"},
                 {"EMBARCADOR", "EMBARCADORA Y"},
                 {"PONTO_EMBARQUE", "CIDADE A - SP"},
                 {"MEIO_TRANSPORTE", "RODOVIARIO"},
                 {"PLACA_VEICULO", "ABC1234"},
                 {"NUMERO_LACRE", "L-77"},
                 {"SIF", "1234"},
                 {"SIF_EMPRESA", "4321"},
                 {"NOME_FANTASIA", "OSTIVAL"},
                 {"ESTABELECIMENTO_ORIGEM", "FAZENDA Z"},
                 {"CIDADE", "CIDADE A"},
                 {"CODIGO_EMPRESA", Variant(7)},
                 {"DATA_EMISSAO", Variant::FromDate(EncodeDate(2024, 3, 5))},
                 {"OBSERVACAO_CERTIFICADO", obs}});
  }
  return v;
}

}  // namespace orvex::teste
