#pragma once
// Report rows, typed-in values and one run of a per-order layout on a fresh
// print component, shared by the layout tests.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "tests/printing/celulas.h"
#include "tests/printing/fake_relatorio.h"

namespace orvex::teste {

// n rows of one order, products 901.. ("PRODUTO 01"..), every row with the
// same weight, volumes and party columns.
inline std::vector<Linha> Linhas(int n, const std::string& obs = "", int64_t pedido = 500) {
  std::vector<Linha> v;
  for (int i = 1; i <= n; ++i) {
    char desc[32];
    std::snprintf(desc, sizeof desc, "PRODUTO %02d", i);
    v.push_back({{"SEQUENCIAL_PEDIDO", Variant(pedido)},
                 {"SEQUENCIAL_PRODUTO", Variant(900 + i)},
                 {"DESCRICAO", desc},
                 {"PESO", 1234.5},
                 {"QUANTIDADE", 2.0},
                 {"NATUREZA_VOLUME", "CAIXA"},
                 {"NOTAS", "NF " + std::to_string(1000 + i)},
                 {"CONSIGNATARIO", "MERCADO X"},
                 {"DESTINO", "CIDADE B - MG"},
                 {"REMETENTE", "FRIGORIFICO PRAVENA"},
                 {"EMBARCADOR", "PRAVENA ALIMENTOS"},
                 {"PONTO_EMBARQUE", "CIDADE A - SP"},
                 {"MARCA", "PRAVENA"},
                 {"ESTABELECIMENTO_ORIGEM", ""},
                 {"SIF", "1234"},
                 {"PLACAS", "ABC1234/XYZ9876"},
                 {"PLACA_VEICULO", "ABC1234"},
                 {"NUMERO_LACRE", "L-77"},
                 {"DATA_EMISSAO", Variant::FromDate(EncodeDate(2024, 3, 5))},
                 {"OBSERVACAO_CERTIFICADO", obs},
                 {"CODIGO_EMPRESA", Variant(1)}});
  }
  return v;
}

inline TCamposCertificado Campos(const std::string& memo = "") {
  TCamposCertificado c;
  c.edSerie = "1";
  c.edGrau1 = "-18";
  c.edGrau2 = "GRAUS";
  c.vias = 3;
  c.horaLacre = EncodeTime(14, 30, 0, 0);
  c.cidadeEmpresa = "CIDADE A";
  c.numeroDocumento = 4321;
  c.memo = memo;
  return c;
}

inline std::string Golden(const std::string& nome) {
  const char* raiz = std::getenv("ORVEX_SOURCE_DIR");
  std::filesystem::path p = std::filesystem::path(raiz ? raiz : ".") / "tests/printing/golden" / nome;
  std::ifstream in(p);
  EXPECT_TRUE(in.good()) << p;
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// One run on the dot-matrix component as the host's form sets it up, with an
// edible order 500.
struct Execucao {
  ServicosMemoria servicos;
  TRDprint rd;
  Execucao() {
    TRDprint::ConfiguraEpson(rd);
    rd.Abrir();
    servicos.flags[500] = {Variant(1.0)};
  }
  void Imprime(const TLayoutPorPedido& layout, std::vector<Linha> linhas,
               const TCamposCertificado& campos) {
    RelatorioMemoria rel(std::move(linhas));
    ImprimeLayoutPorPedido(layout, rel, campos, servicos, rd);
    EXPECT_TRUE(rel.Eof());
  }
  std::string Dump(bool fora = false) const {
    return DumpPaginas(rd.Paginas(), {.grade = false, .fora = fora});
  }
};

}  // namespace orvex::teste
