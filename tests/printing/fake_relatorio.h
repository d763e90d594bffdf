/*
 * Plays a dataset over a vector of field maps: First and Next move one cursor, and the typed
 * getters all read the row under it through Campo. ServicosMemoria covers what a per-order layout
 * needs besides rows, answering from public fields and recording the arguments it receives. The
 * two share no state, so a test fills them separately and hands both to the layout.
 */
#pragma once
// In-memory report rows and print services for the layout tests.
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "platform/base/datetime.h"
#include "platform/base/exception.h"
#include "platform/base/variant.h"
#include "printing/layout_por_pedido.h"

namespace orvex::teste {

using Linha = std::map<std::string, Variant>;

class RelatorioMemoria : public IRelatorioLinhas {
public:
  explicit RelatorioMemoria(std::vector<Linha> linhas) : linhas_(std::move(linhas)) {}
  void First() override { pos_ = 0; }
  void Next() override {
    // Stops at the row count, so further calls past the end change nothing and Eof stays true.
    if (pos_ < linhas_.size()) ++pos_;
  }
  // True from the start when there are no rows.
  bool Eof() const override { return pos_ >= linhas_.size(); }
  std::string Texto(const std::string& c) const override { return Campo(c).AsString(); }
  double Numero(const std::string& c) const override { return Campo(c).AsFloat(); }
  int64_t Inteiro(const std::string& c) const override { return Campo(c).AsInt64(); }
  TDateTime Data(const std::string& c) const override { return Campo(c).AsDateTime(); }
  // Zero-based; equals the row count once Eof is true.
  size_t Posicao() const { return pos_; }

private:
  // After the last row the fields keep the last row's values.
  Variant Campo(const std::string& nome) const {
    // With no rows the name is not looked up at all, so even an unknown field reads as NULL
    // instead of throwing.
    if (linhas_.empty()) return Variant::Null();
    // With three rows and the cursor at 3, the index is min(3, 2) = 2, the last row. The check
    // above keeps `size() - 1` from wrapping around on an empty vector.
    const Linha& l = linhas_[std::min(pos_, linhas_.size() - 1)];
    auto it = l.find(nome);
    if (it == l.end()) throw Exception("Campo não encontrado: " + nome);
    return it->second;
  }
  std::vector<Linha> linhas_;
  size_t pos_ = 0;
};

struct Marcacao {
  int64_t pedido;
  int64_t produto;
  char tipo;
  int32_t numero;
  std::string tagSelect;
  std::string tagUpdate;
};

class ServicosMemoria : public IServicosImpressao {
public:
  std::map<int64_t, std::vector<Variant>> flags;  // per order
  std::vector<std::string> consultasComestivel;  // tag of each check
  std::vector<std::string> erros;
  std::vector<Marcacao> marcacoes;
  int chamadasDiversos = 0;
  bool diversos = false;
  Variant imprimeDados = Variant::Null();
  TDateTime hoje = EncodeDate(2024, 12, 20);

  std::vector<Variant> FlagsComestivel(int64_t pedido, const std::string& tag) override {
    consultasComestivel.push_back(tag);
    // Looked up with find, not the index operator, so asking about an order adds no entry. An
    // order without flags gives an empty list, which DecideComestivel reports as SemProdutos.
    auto it = flags.find(pedido);
    return it == flags.end() ? std::vector<Variant>{} : it->second;
  }
  void MostraErro(const std::string& m) override { erros.push_back(m); }
  void MarcaLotesDocumento(int64_t pedido, int64_t produto, TTipoDocumentoSanitario tipo,
                           int32_t numero, const TTagsMarcacao& tags) override {
    marcacoes.push_back({pedido, produto, static_cast<char>(tipo), numero, tags.select, tags.update});
  }
  void VerificaDiversos() override { ++chamadasDiversos; }
  bool Diversos() override { return diversos; }
  Variant ImprimeDadosCertificado() override { return imprimeDados; }
  TDateTime Hoje() override { return hoje; }
};

}  // namespace orvex::teste
