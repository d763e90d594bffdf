/*
 * Lays out sales orders on a character grid for a dot-matrix printer. ImprimePedidoMatricial
 * writes one order at lines counted from its origin L, breaking the page itself when the items
 * overflow, while ImprimePedidosMatricial chooses L for each order and leaves the printing to a
 * callback. ConfiguraMatricial has to run first, because the positions assume its 80 columns.
 */
#include "orders/pedido_matricial.h"

#include "platform/base/format.h"
#include "platform/base/text.h"

namespace orvex::pedidos {

namespace {

// Right-aligned so that the text ends at the last column.
void ImpDireita(TRDprint& rd, int linha, const std::string& texto) {
  // Columns count from 1, hence the + 1: a text of 10 characters starts at column 71 and ends at
  // 80.
  rd.Imp(linha, kColunasMatricial - static_cast<int>(Length(texto)) + 1, texto);
}

void Regua(TRDprint& rd, int linha) { rd.LinhaH(linha, 1, kColunasMatricial); }

constexpr int kPrimeiroItem = 10;
constexpr int kUltimoItem = 27;
constexpr int kRodape = 28;

}  // namespace

void ConfiguraMatricial(TRDprint& rd) {
  rd.ModeloImpressora = TModeloImpressora::Epson;
  rd.SetTamanhoQteColunas(kColunasMatricial);
  rd.SetTamanhoQteLPP(TLPP::Seis);
  rd.SetFonteTamanhoPadrao(TFonteTamanho::S10cpp);
  rd.Acentos = TAcentos::Transliterar;
}

void ImprimePedidoMatricial(TRDprint& rd, const PedidoMatricial& p, const std::vector<ItemMatricial>& itens,
                            int L) {
  rd.Imp(L + 1, 2, "PEDIDO " + p.numeroPedido);
  ImpDireita(rd, L + 1, "DATA " + p.dataEmissao);
  Regua(rd, L + 2);
  rd.Imp(L + 3, 2, Copy("CLIENTE    " + p.codigoCliente + " - " + p.nomeCliente, 1, 49));
  rd.Imp(L + 3, 50, Copy("VENDEDOR " + p.fantasiaRepresentante, 1, 40));
  rd.Imp(L + 4, 2, "ENDERECO   " + p.enderecoNumero);
  rd.Imp(L + 4, 50, "BAIRRO   " + p.bairro);
  rd.Imp(L + 5, 2, "CIDADE     " + p.cidade + "-" + p.uf);
  rd.Imp(L + 5, 50, "FONE     " + p.fone);
  rd.Imp(L + 6, 2, "COND PAGTO " + p.condicaoPagamento + " - " + p.especieCobranca);
  Regua(rd, L + 7);
  rd.Imp(L + 8, 2, "PRODUTO");
  rd.Imp(L + 8, 10, "DESCRIÇÃO");
  rd.Imp(L + 8, 52, "UNID.");
  rd.Imp(L + 8, 60, "QTDE");
  ImpDireita(rd, L + 8, "UNITÁRIO");
  Regua(rd, L + 9);

  int linha = L + kPrimeiroItem;
  for (const ItemMatricial& item : itens) {
    // The closing lines keep L+28 and L+29 free on every page of the order.
    if (linha > L + kUltimoItem) {
      ImpDireita(rd, L + kRodape, "**Continua**");
      rd.Novapagina();
      // Continuation pages start one line lower and hold 17 items, so 40 items print as 18, 17 and
      // 5.
      linha = L + kPrimeiroItem + 1;
    }
    rd.Imp(linha, 2, item.codigoProduto);
    rd.Imp(linha, 10, Copy(item.nome, 1, 40));
    rd.Imp(linha, 52, item.unidade);
    rd.Imp(linha, 60, FormatFloat(",0.00#", item.quantidade));
    // qtdeDecimal picks at least four decimals or at least two; the final # adds one more only
    // when it is not zero.
    ImpDireita(rd, linha, FormatFloat(item.qtdeDecimal > 2 ? ",0.0000#" : ",0.00#", item.valorUnitario));
    ++linha;
  }
  rd.Imp(L + kRodape, 3, "FAVOR CONFERIR A MERCADORIA NO ATO DA ENTREGA");
  rd.Imp(L + kRodape + 1, 3, "NAO ACEITAREMOS RECLAMACOES POSTERIORES");
}

void ImprimePedidosMatricial(TRDprint& rd, bool umPorPagina, int quantidade,
                             const std::function<void(int, int)>& imprime) {
  int L = 1;
  int vQtdePedidos = 1;
  bool novaPagina = false;
  for (int i = 0; i < quantidade; ++i) {
    if (novaPagina) rd.Novapagina();
    imprime(i, L);
    novaPagina = false;
    if (umPorPagina) {
      novaPagina = true;
      L = 1;
    } else if (vQtdePedidos < 2) {
      L = 35;
    } else {
      novaPagina = true;
      // Zero, because the increment below brings it back to 1 for the first order of the next
      // page.
      vQtdePedidos = 0;
      L = 1;
    }
    ++vQtdePedidos;
  }
}

}  // namespace orvex::pedidos
