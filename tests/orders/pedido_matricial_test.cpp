// "Venda (Matricial)" page goldens, written from the layout's position
// table: each expected line lists (column, text) as the table places them.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "orders/pedido_matricial.h"
#include "platform/base/text.h"

namespace orvex::pedidos {
namespace {

using Trechos = std::vector<std::pair<int, std::string>>;

// One grid line from its pieces at their columns (later pieces cover
// earlier ones, as on paper).
std::string Linha(int numero, const Trechos& trechos) {
  std::u32string texto;
  for (const auto& [coluna, t] : trechos) {
    std::vector<char32_t> cps = Utf8Decode(t);
    size_t fim = static_cast<size_t>(coluna - 1) + cps.size();
    if (texto.size() < fim) texto.resize(fim, U' ');
    std::copy(cps.begin(), cps.end(), texto.begin() + (coluna - 1));
  }
  char num[8];
  std::snprintf(num, sizeof num, "%3d|", numero);
  return num + Utf8Encode(std::vector<char32_t>(texto.begin(), texto.end()));
}

const std::string kRegua(80, '-');

// The expected grid: the listed lines, every other line blank.
std::vector<std::string> Grade(int linhas, const std::map<int, Trechos>& cheias) {
  std::vector<std::string> out;
  for (int i = 1; i <= linhas; ++i) {
    auto it = cheias.find(i);
    out.push_back(it == cheias.end() ? Linha(i, {}) : Linha(i, it->second));
  }
  return out;
}

PedidoMatricial Pedido(const std::string& numero) {
  PedidoMatricial p;
  p.numeroPedido = numero;
  p.dataEmissao = "16/03/2026";
  p.codigoCliente = "321";
  p.nomeCliente = "Açougue Boi Bom";
  p.fantasiaRepresentante = "Agente";
  p.enderecoNumero = "Rua A, 10";
  p.bairro = "Centro";
  p.cidade = "Cuiabá";
  p.uf = "MT";
  p.fone = "6533221100";
  p.condicaoPagamento = "30 DIAS";
  p.especieCobranca = "BOL";
  return p;
}

ItemMatricial Item(const std::string& codigo, const std::string& nome, double qtde, double preco, int dec = 2) {
  return {codigo, nome, "KG", qtde, preco, dec};
}

// The header of an order printed from line L, with the table's columns.
void Cabecalho(std::map<int, Trechos>& g, int L, const std::string& numero) {
  g[L + 1] = {{2, "PEDIDO " + numero}, {66, "DATA 16/03/2026"}};
  g[L + 2] = {{1, kRegua}};
  g[L + 3] = {{2, "CLIENTE    321 - Açougue Boi Bom"}, {50, "VENDEDOR Agente"}};
  g[L + 4] = {{2, "ENDERECO   Rua A, 10"}, {50, "BAIRRO   Centro"}};
  g[L + 5] = {{2, "CIDADE     Cuiabá-MT"}, {50, "FONE     6533221100"}};
  g[L + 6] = {{2, "COND PAGTO 30 DIAS - BOL"}};
  g[L + 7] = {{1, kRegua}};
  g[L + 8] = {{2, "PRODUTO"}, {10, "DESCRIÇÃO"}, {52, "UNID."}, {60, "QTDE"}, {73, "UNITÁRIO"}};
  g[L + 9] = {{1, kRegua}};
}

void Rodape(std::map<int, Trechos>& g, int L) {
  g[L + 28] = {{3, "FAVOR CONFERIR A MERCADORIA NO ATO DA ENTREGA"}};
  g[L + 29] = {{3, "NAO ACEITAREMOS RECLAMACOES POSTERIORES"}};
}

struct Impressao {
  TRDprint rd;
  std::vector<std::string> erros;
  Impressao(int linhas) {
    ConfiguraMatricial(rd);
    rd.SetTamanhoQteLinhas(linhas);
    rd.OnErro = [this](const std::string& m) { erros.push_back(m); };
    rd.Abrir();
  }
  void Imprime(bool umPorPagina, const std::vector<std::pair<PedidoMatricial, std::vector<ItemMatricial>>>& ps) {
    ImprimePedidosMatricial(rd, umPorPagina, static_cast<int>(ps.size()),
                            [&](int i, int L) { ImprimePedidoMatricial(rd, ps[i].first, ps[i].second, L); });
    rd.Fechar();
  }
};

TEST(PedidoMatricial, DoisPorPaginaTresPedidos) {
  Impressao imp(66);
  imp.Imprime(false, {{Pedido("11"), {Item("42", "Picanha", 12.5, 59.9)}},
                      {Pedido("12"), {Item("7", "Alcatra", 1234.5, 32), Item("9", "Fraldinha", 3.125, 28.5)}},
                      {Pedido("13"), {Item("42", "Picanha", 1, 60)}}});
  ASSERT_EQ(imp.rd.Paginas().size(), 2u);
  EXPECT_TRUE(imp.erros.empty());

  std::map<int, Trechos> p1;
  Cabecalho(p1, 1, "11");
  p1[11] = {{2, "42"}, {10, "Picanha"}, {52, "KG"}, {60, "12,50"}, {76, "59,90"}};
  Rodape(p1, 1);
  Cabecalho(p1, 35, "12");
  p1[45] = {{2, "7"}, {10, "Alcatra"}, {52, "KG"}, {60, "1.234,50"}, {76, "32,00"}};
  p1[46] = {{2, "9"}, {10, "Fraldinha"}, {52, "KG"}, {60, "3,125"}, {76, "28,50"}};
  Rodape(p1, 35);
  EXPECT_EQ(GradePagina(imp.rd.Paginas()[0]), Grade(66, p1));

  std::map<int, Trechos> p2;
  Cabecalho(p2, 1, "13");
  p2[11] = {{2, "42"}, {10, "Picanha"}, {52, "KG"}, {60, "1,00"}, {76, "60,00"}};
  Rodape(p2, 1);
  EXPECT_EQ(GradePagina(imp.rd.Paginas()[1]), Grade(66, p2));

  // The rules are real rules, not dashes typed as text.
  std::vector<int> reguas;
  for (const TLinhaH& r : imp.rd.Paginas()[0].linhasH) {
    EXPECT_EQ(r.colunaInicial, 1);
    EXPECT_EQ(r.colunaFinal, 80);
    reguas.push_back(r.linha);
  }
  EXPECT_EQ(reguas, (std::vector<int>{3, 8, 10, 37, 42, 44}));
}

TEST(PedidoMatricial, UmPorPaginaSemPaginaEmBrancoNoFim) {
  Impressao imp(33);
  imp.Imprime(true, {{Pedido("11"), {}}, {Pedido("12"), {}}});
  ASSERT_EQ(imp.rd.Paginas().size(), 2u);
  std::map<int, Trechos> g;
  Cabecalho(g, 1, "12");
  Rodape(g, 1);
  EXPECT_EQ(GradePagina(imp.rd.Paginas()[1]), Grade(33, g));
}

// 25 items: 18 on lines 11-28, "**Continua**" ending at column 80 on line
// 29, the other 7 on lines 12-18 of the next page, the closing lines only
// there, on 29 and 30.
TEST(PedidoMatricial, PedidoQueContinuaNaProximaPagina) {
  std::vector<ItemMatricial> itens;
  for (int i = 1; i <= 25; ++i) itens.push_back(Item(std::to_string(i), "Corte " + std::to_string(i), i, 10));
  Impressao imp(33);
  imp.Imprime(true, {{Pedido("11"), itens}});
  ASSERT_EQ(imp.rd.Paginas().size(), 2u);

  auto item = [](int i) {
    std::string q = std::to_string(i) + ",00";
    return Trechos{{2, std::to_string(i)}, {10, "Corte " + std::to_string(i)}, {52, "KG"}, {60, q}, {76, "10,00"}};
  };
  std::map<int, Trechos> p1;
  Cabecalho(p1, 1, "11");
  for (int i = 1; i <= 18; ++i) p1[10 + i] = item(i);
  p1[29] = {{69, "**Continua**"}};
  EXPECT_EQ(GradePagina(imp.rd.Paginas()[0]), Grade(33, p1));

  std::map<int, Trechos> p2;
  for (int i = 19; i <= 25; ++i) p2[12 + (i - 19)] = item(i);
  Rodape(p2, 1);
  EXPECT_EQ(GradePagina(imp.rd.Paginas()[1]), Grade(33, p2));
}

// The order's most decimals decide every unit price's format; the
// quantity keeps ",0.00#"; long names are cut at 49 and 40 characters
// (the client's cut reaches column 50, where the agent's text covers it).
TEST(PedidoMatricial, FormatosECortes) {
  PedidoMatricial p = Pedido("11");
  p.nomeCliente = "Supermercado Comercial de Carnes do Norte Ltda";  // 46
  p.fantasiaRepresentante = "Representações Comerciais do Centro Oeste";  // 41
  Impressao imp(33);
  imp.Imprime(true, {{p, {Item("1", "Costela", 2, 15.125, 3), Item("2", "Cupim", 1.5, 20, 3)}}});
  std::vector<std::string> g = GradePagina(imp.rd.Paginas()[0]);
  EXPECT_EQ(g[3], Linha(4, {{2, "CLIENTE    321 - Supermercado Comercial de Carnes"},
                            {50, "VENDEDOR Representações Comerciais do Ce"}}));
  EXPECT_EQ(g[10], Linha(11, {{2, "1"}, {10, "Costela"}, {52, "KG"}, {60, "2,00"}, {74, "15,1250"}}));
  EXPECT_EQ(g[11], Linha(12, {{2, "2"}, {10, "Cupim"}, {52, "KG"}, {60, "1,50"}, {74, "20,0000"}}));
}

}  // namespace
}  // namespace orvex::pedidos
