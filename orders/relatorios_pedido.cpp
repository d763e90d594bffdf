/*
 * Assembles the printed order report from tables: Cabecalho and Colunas give the header fields and
 * item columns of a layout, and the constructor turns each entry into labels and data texts on the
 * bands. Most values are bound to fields, but CNPJs, the item count and the totals are computed in
 * print handlers, so they depend on the position of the row sources at that moment. The count and
 * the totals belong to one order: the title band of the sub-report resets the first, and its
 * summary band recomputes the second from the item rows.
 */
#include "orders/relatorios_pedido.h"

#include <algorithm>
#include <cctype>
#include <memory>

#include "orders/relatorio_itens.h"
#include "platform/base/format.h"

namespace orvex::pedidos {

using namespace orvex::report;

namespace {

// The part after the semicolon formats negative numbers, which appear in parentheses instead of
// with a minus sign.
constexpr const char* kMascaraQtde3 = "#,0.000;(#,0.000)";
constexpr const char* kMascaraValor = "#,0.00;(#,0.00)";

// A header field: caption and column on row `linha` of the left (0) or
// right (1) half of the group header.
struct CampoCabecalho {
  const char* legenda;
  const char* campo;
  int metade;
  int linha;
  // True makes the constructor use a label filled through MascaraCnpj at print time instead of a
  // bound data text.
  bool cnpj = false;
  bool destaque = false;  // bold, 12 points
};

// An item column: caption over it, the field, its place, format and
// whether the summary row sums it.
struct ColunaItem {
  const char* legenda;
  const char* campo;  // nullptr: model B's running count
  double esquerda, largura;
  Alignment alinhamento = Alignment::Left;
  // Applied to the rows and, for summed columns, to the total as well.
  const char* mascara = "";
  bool soma = false;
};

// The tables are built on the first call and live until the program ends, so the returned
// reference stays valid.
const std::vector<CampoCabecalho>& Cabecalho(LayoutPedidos layout) {
  static const std::vector<CampoCabecalho> distribuicao = {
      {"Número Pedido:", "NUMERO_PEDIDO", 0, 0, false, true},
      {"Cliente:", "NOME_CLIENTE", 0, 1},
      {"Cidade:", "CLIENTE_CIDADE", 0, 2}, {"UF:", "CLIENTE_UF", 1, 2},
      {"CEP:", "CLIENTE_CEP", 0, 3}, {"Data Emissão:", "DATA_EMISSAO", 1, 3},
      {"Data Entrega:", "DATA_ENTREGA", 0, 4}, {"Data Embarque:", "DATA_FATURAMENTO", 1, 4},
  };
  static const std::vector<CampoCabecalho> venda = {
      {"Número Pedido:", "NUMERO_PEDIDO", 0, 0}, {"Situação:", "SITUACAO_PED", 1, 0},
      {"Romaneio:", "SEQUENCIAL_ROMANEIO", 0, 1}, {"Ordem de Entrega:", "ORDEM_CARREGAMENTO", 1, 1},
      {"Empresa:", "RAZAO_SOCIAL_EMPRESA", 0, 2}, {"CNPJ:", "CNPJ_EMPRESA", 1, 2, true},
      {"Agente:", "RAZAO_SOCIAL_REPRESENTANTE", 0, 3},
      {"Data Emissão:", "DATA_EMISSAO", 0, 4}, {"Data Entrega:", "DATA_ENTREGA", 1, 4},
      {"Cliente:", "NOME_CLIENTE", 0, 5}, {"CNPJ:", "CGC_CLIENTE", 1, 5, true},
      {"Endereço:", "ENDERECO_CLIENTE", 0, 6},
      {"Cidade:", "CLIENTE_CIDADE", 0, 7}, {"UF:", "CLIENTE_UF", 1, 7},
      {"CEP:", "CLIENTE_CEP", 0, 8}, {"Categoria:", "DESCRICAO_CATEGORIA", 1, 8},
      {"Tabela Preço:", "DESCRICAO_TABELA_PRECO", 0, 9},
      {"Condição Pgto:", "DESCRICAO_CONDICAO_PAGAMENTO", 1, 9},
      {"Espécie Pgto:", "DESCRICAO_ESPECIE_COBRANCA", 0, 10},
  };
  // Starts as a copy of `venda` and changes three captions only, so a field added or moved there
  // changes model B too. It must stay below `venda`, whose contents it copies.
  static const std::vector<CampoCabecalho> modeloB = [] {
    std::vector<CampoCabecalho> b = venda;
    for (CampoCabecalho& c : b) {
      std::string campo = c.campo;
      if (campo == "ORDEM_CARREGAMENTO") c.legenda = "Ordem Entrega:";
      if (campo == "DATA_EMISSAO") c.legenda = "Emissão:";
      if (campo == "DESCRICAO_TABELA_PRECO") c.legenda = "Tabela de Preço:";
    }
    return b;
  }();
  // Venda leaves the switch and reaches the final return, which also gives the function a result
  // for a value outside the enumeration.
  switch (layout) {
    case LayoutPedidos::Distribuicao: return distribuicao;
    case LayoutPedidos::ModeloB: return modeloB;
    case LayoutPedidos::Venda: break;
  }
  return venda;
}

// Positions and widths share the units of the bands, and the captions, rows and totals all take
// them from here, so moving a column is a change in one place. The order of entries does not
// affect the layout; `esquerda` does.
const std::vector<ColunaItem>& Colunas(LayoutPedidos layout) {
  static const std::vector<ColunaItem> distribuicao = {
      {"Produto", "CODIGO_PRODUTO", 0, 60},
      {"Descrição", "NOME", 62, 400},
      {"Qtde. Solicitada", "QUANTIDADE", 466, 110, Alignment::Right, kMascaraQtde3, true},
      {"Unid.", "TIPO_UNIDADE", 590, 60},
  };
  static const std::vector<ColunaItem> venda = {
      {"Produto", "CODIGO_PRODUTO", 0, 50},
      {"Descrição", "NOME", 52, 230},
      {"Quantidade", "QUANTIDADE", 284, 70, Alignment::Right, kMascaraQtde3, true},
      {"Peso", "PESO_LIQUIDO", 356, 70, Alignment::Right, kMascaraQtde3, true},
      {"Un.", "TIPO_UNIDADE", 430, 34},
      {"Val.Unitário", "VALOR_UNITARIO", 466, 80, Alignment::Right},
      {"Valor Total", "VALOR_TOTAL", 550, 90, Alignment::Right, kMascaraValor, true},
      {"Div", "PROBLEMA_CADASTRAL", 646, 30},
  };
  static const std::vector<ColunaItem> modeloB = {
      {"Item", nullptr, 0, 22},
      {"Produto", "COD_NOME_PRODUTO", 24, 170},
      {"Quantidade", "QUANTIDADE", 196, 50, Alignment::Right, kMascaraValor},
      {"", "TIPO_UNIDADE", 248, 28},
      {"Valor Un.", "VALOR_UNITARIO", 278, 48, Alignment::Right},
      {"Total Produto", "VALOR_TOTAL", 328, 54, Alignment::Right, kMascaraValor, true},
      {"ICMS (%)", "ALIQ_ICMS", 384, 36, Alignment::Right, kMascaraValor},
      {"IPI (%)", "ALIQ_IPI", 422, 34, Alignment::Right, kMascaraValor},
      {"Valor IPI", "VALOR_IPI", 458, 44, Alignment::Right, kMascaraValor, true},
      {"Total Item", "TOTAL_ITEM", 504, 54, Alignment::Right, kMascaraValor, true},
      {"Peso Bruto", "PESO_BRUTO", 560, 54, Alignment::Right, kMascaraQtde3, true},
      {"Peso Líquido", "PESO_LIQUIDO", 616, 60, Alignment::Right, kMascaraQtde3, true},
      {"Div", "PROBLEMA_CADASTRAL", 680, 30},
  };
  switch (layout) {
    case LayoutPedidos::Distribuicao: return distribuicao;
    case LayoutPedidos::ModeloB: return modeloB;
    case LayoutPedidos::Venda: break;
  }
  return venda;
}

}  // namespace

// Drops everything but digits first, so a value that is already masked comes out the same.
// 12345678000199 becomes 12.345.678/0001-99, while an 11-digit number is returned untouched.
std::string MascaraCnpj(const std::string& valor) {
  std::string digitos;
  // The cast matters for accented text: isdigit has undefined behaviour for a negative char.
  for (char c : valor)
    if (std::isdigit(static_cast<unsigned char>(c))) digitos += c;
  if (digitos.size() != 14) return valor;
  return digitos.substr(0, 2) + "." + digitos.substr(2, 3) + "." + digitos.substr(5, 3) + "/" +
         digitos.substr(8, 4) + "-" + digitos.substr(12, 2);
}

// The row sources are kept as plain pointers and read again while printing, so they must outlive
// the report. The handlers also capture `this`, which ties them to this object's address: a copied
// or moved report would still call back into the old one.
TRelatorioPedidos::TRelatorioPedidos(LayoutPedidos l, RowSource* pedidos, RowSource* itens)
    : layout(l), itens_(itens) {
  const bool distribuicao = layout == LayoutPedidos::Distribuicao;
  const bool modeloB = layout == LayoutPedidos::ModeloB;
  name = distribuicao ? "Report2" : modeloB ? "RepModeloB" : "Report1";
  title = "Pedidos de Venda";
  rows = pedidos;
  const double largura = BandWidth();

  Band& topo = AddBand(BandKind::PageHeader, "ppHeaderBand1", 56);
  imagem = &Logotipo(topo, "ppImage1");
  TituloDireita(topo, "Pedidos de Venda", 12, 12);
  Regua(topo, "ppLineTopo", 50, largura);

  const std::string sufixo = distribuicao ? "1" : "2";
  const std::vector<CampoCabecalho>& campos = Cabecalho(layout);
  int linhas = 0;
  // The highest row number sets the height of the group header. Venda ends at row 10, so 11 rows
  // give 8 + 176 + 6 = 190; Distribuição has 5 rows and gets 94.
  for (const CampoCabecalho& c : campos) linhas = std::max(linhas, c.linha + 1);
  grupo = &AddGroup("NUMERO_PEDIDO", "ppGroupHeaderBand" + sufixo, 8 + linhas * 16.0 + 6,
                    "ppGroupFooterBand" + sufixo, 44);
  Band& cabecalho = *grupo->header;
  for (size_t i = 0; i < campos.size(); ++i) {
    const CampoCabecalho& c = campos[i];
    // The right half starts at 360 because a left value, placed at 110 and 246 wide, ends at 356.
    const double x = c.metade == 0 ? 0 : 360;
    const double y = 4 + c.linha * 16.0;
    const double tamanho = c.destaque ? 12 : 8;
    Rotulo(cabecalho, "ppLabelCab" + std::to_string(i), c.legenda, x, y, 108, tamanho, c.destaque);
    if (c.cnpj) {
      // The mask shows the digits; the label takes the row's text as it prints.
      Label& valor = Rotulo(cabecalho, c.campo, "", x + 110, y, 246, tamanho, c.destaque);
      const std::string campo = c.campo;
      // The lambda keeps its own copy of the field name and looks the column up at each print. A
      // column that is absent, or a source at its end, prints as empty text.
      valor.onPrint = [pedidos, campo](Item& item) {
        int i = pedidos->IndexOf(campo);
        static_cast<Label&>(item).caption = i < 0 || pedidos->Eof() ? "" : MascaraCnpj(pedidos->Text(i));
      };
      continue;
    }
    DataText& valor = CampoTexto(cabecalho, c.campo, x + 110, y, 246, tamanho);
    valor.font.bold = c.destaque;
    // This item is renamed and exposed so that the form can react when it prints. It has to stay
    // in the group header, which comes before the detail band: the items reloaded at that point
    // are the ones the sub-report then reads.
    if (std::string(c.campo) == "NUMERO_PEDIDO") {
      valor.name = distribuicao ? "ppDBText1" : "ppDBText20";
      numeroPedido = &valor;
    }
  }

  // Height 0, since the band holds nothing but the sub-report.
  Band& detalhe = AddBand(BandKind::Detail, "ppDetailBand1", 0);
  SubReport& sub = detalhe.Add<SubReport>("ppSubReport1");
  sub.rows = itens;
  Band& titulos = sub.SetTitle(18);
  Band& linha = sub.SetDetail(14);
  linha.name = "ppDetailBand4";
  detalheItens = &linha;
  Band& total = sub.SetSummary(20);
  Rotulo(total, "ppLabelTotal", "TOTAL", 0, 4, 60, 8, true);
  Regua(total, "ppLineTotal", 1, largura);
  const double tamanho = modeloB ? 7 : 8;
  struct Soma {
    const char* campo;
    const char* mascara;
    Label* rotulo;
  };
  // Shared ownership keeps the list alive inside the summary's handler after the constructor has
  // returned; its label pointers refer to items of the summary band.
  auto somas = std::make_shared<std::vector<Soma>>();
  for (const ColunaItem& c : Colunas(layout)) {
    Label& legenda = Rotulo(titulos, std::string("ppLabelCol_") + (c.campo ? c.campo : "ITEM"), c.legenda,
                            c.esquerda, 2, c.largura, tamanho, true);
    legenda.alignment = c.alinhamento;
    // The column without a field has no data to bind, so it gets a bare label that the row handler
    // numbers. The `continue` also keeps the null name out of the string comparisons and the sums
    // below.
    if (!c.campo) {
      contadorItem = &Rotulo(linha, "ppLabelItem", "", c.esquerda, 1, c.largura, tamanho);
      continue;
    }
    DataText& d = CampoTexto(linha, c.campo, c.esquerda, 1, c.largura, tamanho, c.alinhamento);
    d.displayFormat = c.mascara;
    if (std::string(c.campo) == "VALOR_UNITARIO") valorUnitario = &d;
    // The total takes the left edge and width of its column to line up under it. Its caption stays
    // empty until the summary prints.
    if (c.soma) {
      Label& s = Rotulo(total, std::string("ppSoma_") + c.campo, "", c.esquerda, 4, c.largura, tamanho, true);
      s.alignment = Alignment::Right;
      somas->push_back({c.campo, c.mascara, &s});
    }
  }
  Regua(titulos, "ppLineTitulos", 16, largura);
  // Restarting with the titles makes the first item of an order number 1 instead of continuing
  // from the previous order.
  titulos.beforePrint = [this](Band&, bool&) { item_ = 0; };
  linha.beforePrint = [this](Band& b, bool&) {
    // The callback is optional and runs before the row is drawn, so what it changes on the band
    // shows in that same row.
    if (aoImprimirItem) aoImprimirItem(b);
    ++item_;
    // Two digits at least: 01, 02, and 100 when the count gets there. Layouts without the column
    // still count but show nothing.
    if (contadorItem) contadorItem->caption = FormatFloat("00", item_);
  };
  // The sums of the order's items, read when its summary prints (the item
  // rows are all printed by then).
  total.beforePrint = [this, somas](Band&, bool&) {
    for (Soma& s : *somas) {
      double soma = 0;
      // A column missing from the source gives a negative index; the loop then does not run and
      // the total prints as zero.
      int i = itens_->IndexOf(s.campo);
      // Each summed column rereads the source from the first row and leaves it at the end. Nothing
      // puts the cursor back, so this cannot move to a band that prints while item rows are still
      // to come.
      for (itens_->First(); i >= 0 && !itens_->Eof(); itens_->Next()) soma += itens_->Value(i).AsFloat();
      s.rotulo->caption = FormatFloat(s.mascara, soma);
    }
  };

  Band& rodapeGrupo = *grupo->footer;
  Rotulo(rodapeGrupo, "ppLabelObservacoes", "Observações", 0, 4, 100, 8, true);
  DataText& obs = CampoTexto(rodapeGrupo, "OBSERVACOES_CONCATENADAS", 0, 20, largura, 8);
  obs.name = "ppDBMemo1";
  obs.wordWrap = true;
  // Distribuição has no "Div" column for this note to explain, so labelCadastro stays null there
  // and users of the pointer must test it.
  if (!distribuicao) {
    labelCadastro = &Rotulo(rodapeGrupo, modeloB ? "ppLabelCadastroB" : "ppLabelCadastro",
                            "* Divergência: Favor Verificar ! Produto com problemas cadastrais (Ex: Grupo de ICMS)",
                            200, 4, largura - 200, 8, true);
    labelCadastro->alignment = Alignment::Right;
  }

  Band& rodape = AddBand(BandKind::PageFooter, "ppFooterBand1", 26);
  Regua(rodape, "ppLineRodape", 2, largura);
  Rotulo(rodape, "ppLabelTalvenor", "TALVENOR Software", 0, 8, 150);
  if (modeloB) {
    Rotulo(rodape, "ppLabelUsuario", "Usuário: ", 160, 8, 50);
    // Created empty, to be filled from outside; the pointer is null in the other two layouts.
    usuario = &Rotulo(rodape, "USUARIO_DIGITACAO", "", 210, 8, 120);
  }
  SysData& data = Coloca<SysData>(rodape, "ppSystemVariable1", 360, 8, 140);
  data.data = SysDataKind::DateTime;
  SysData& pagina = Coloca<SysData>(rodape, "ppSystemVariable2", 0, 8, 100);
  pagina.data = SysDataKind::PageNumber;
  pagina.prefix = "Página ";
  pagina.alignment = Alignment::Right;
  // The band alignment places the page number at the right edge, whatever the left position of 0
  // given above.
  pagina.bandAlign = BandAlign::Right;
}

}  // namespace orvex::pedidos
