/*
 * Shows and prints the stock allocated, sold and left for one company and date, by sales region or
 * by sales team. The same SQL builder and the same report class serve both variants, so the form
 * owns two queries, two row sources and two reports. FormShow reads the company's filter setting,
 * binds the matching query to the grid and opens it; the print button picks the report by that
 * same setting. While a report prints, its events reset the background, alternate the row colour
 * and fill in the user name.
 */
#include "orders/u_digitacaopedidoconsultasaldo.h"

#include "core/u_orvex_db.h"
#include "forms/logotipo.h"
#include "forms/preview.h"
#include "orders/relatorio_itens.h"
#include "orders/u_digitacaopedido.h"
#include "platform/base/format.h"
#include "platform/base/text.h"
#include "platform/db/datasource.h"

namespace orvex {

using namespace orvex::ui;
using namespace orvex::report;

namespace pedidos {

namespace {

// Both views: the availability of the company and date, one row per
// product with an initial quantity, from the view's table `tabela` (alias D).
std::vector<std::string> SqlConsultaEstoque(const char* tabela, const char* grupo, const char* juncao,
                                            const char* condicao) {
  // Joins the fixed text with the four fragments that differ between region and team. Null
  // quantities count as zero: 100 initial, 20 reallocated and 30 sold give ESTOQUE 120, VENDIDOS
  // 30 and DISPONIVEL 90.
  std::vector<std::string> out = {
      "SELECT /*PRG# 0263*/ USER USUARIO, DV.DATA,",
      "       LPAD(PR.CODIGO_PRODUTO, 6, '0') || '-' || SUBSTR(PR.DESCRICAO, 1, 200) DESCRICAO_PRODUTO,",
      "       NVL(D.QUANTIDADE_INICIAL, 0) + NVL(D.QUANTIDADE_REALOCADA, 0) ESTOQUE,",
      "       NVL(D.VENDIDO, 0) VENDIDOS,",
      "       NVL(D.QUANTIDADE_INICIAL, 0) + NVL(D.QUANTIDADE_REALOCADA, 0) - NVL(D.VENDIDO, 0) DISPONIVEL,",
  };
  // This is the last selected column, so the fragment must not end in a comma. Its alias has to be
  // the field name that the report header prints, REGIAO_VENDA or EQUIPE_VENDA.
  out.push_back(std::string("       ") + grupo);
  out.push_back("  FROM ORVEX_VEN.DISPONIBILIDADE_VENDA DV, ORVEX_VEN.DISPONIBILIDADE_PRODUTO DP,");
  out.push_back(std::string("       ") + tabela + " D, ORVEX_VEN.PRODUTO PR, " + juncao);
  for (const char* l : {
           " WHERE DP.ID_DISPONIBILIDADE_VENDA = DV.ID_DISPONIBILIDADE_VENDA",
           "   AND D.ID_DISPONIBILIDADE_PRODUTO = DP.ID_DISPONIBILIDADE_PRODUTO",
           "   AND PR.SEQUENCIAL_PRODUTO = DP.SEQUENCIAL_PRODUTO",
       })
    out.emplace_back(l);
  // Follows other conditions, so the fragment must start with AND. It joins the extra table to D
  // and holds the view's own parameter.
  out.push_back(condicao);
  // Both dates are cut to the day, so a time part on either side does not matter. The quantity
  // test also drops rows whose initial quantity is null, even if stock was reallocated to them.
  for (const char* l : {
           "   AND DV.CODIGO_EMPRESA = :CODIGO_EMPRESA",
           "   AND TRUNC(DV.DATA) = TRUNC(:DATA)",
           "   AND D.QUANTIDADE_INICIAL > 0",
           " ORDER BY PR.DESCRICAO",
       })
    out.emplace_back(l);
  return out;
}

}  // namespace

// The region code is padded to three digits, so region 7 prints as "007 - " and its name.
std::vector<std::string> SqlConsultaEstoqueR() {
  return SqlConsultaEstoque("ORVEX_VEN.DISPONIBILIDADE_REGIAO",
                            "LPAD(RV.SEQUENCIAL_REGIAO_VENDA, 3, '0') || ' - ' || RV.NOME REGIAO_VENDA",
                            "ORVEX_FIN.REGIAO_VENDA RV",
                            "   AND RV.SEQUENCIAL_REGIAO_VENDA = D.SEQUENCIAL_REGIAO_VENDA\n"
                            "   AND D.SEQUENCIAL_REGIAO_VENDA = :REGIAO_VENDA");
}

// The join uses the team's ID, but the parameter is compared with its code, the value the order
// list filters by.
std::vector<std::string> SqlConsultaEstoqueE() {
  return SqlConsultaEstoque("ORVEX_VEN.DISPONIBILIDADE_EQUIPE_VENDA",
                            "EV.CODIGO_EQUIPE_VENDA || ' - ' || EV.DESCRICAO EQUIPE_VENDA",
                            "ORVEX_VEN.EQUIPE_VENDA EV",
                            "   AND EV.ID_EQUIPE_VENDA = D.ID_EQUIPE_VENDA\n"
                            "   AND EV.CODIGO_EQUIPE_VENDA = :CODIGO_EQUIPE_VENDA");
}

}  // namespace pedidos

namespace {

// The three channels are equal, so the colour is the same whether read as RGB or BGR.
constexpr uint32_t kCinzaClaro = 0xDBDBDB;  // 14408667
constexpr uint32_t kBranco = 0xFFFFFF;

}  // namespace

// Both variants share one layout and differ in component names, the group label and the group
// field. The image, detail band, background shape and user label are kept in members because the
// form changes them while printing.
TRelatorioSaldo::TRelatorioSaldo(RowSource* linhas, bool porRegiao) {
  name = porRegiao ? "RB_RelatorioR" : "RB_RelatorioE";
  title = "Saldo Estoque";
  // Only the pointer is stored. In the form the row sources are declared before the reports, so
  // they are destroyed after them.
  rows = linhas;
  const double largura = BandWidth();
  Band& topo = AddBand(BandKind::PageHeader, "ppHeaderBand1", 110);
  imagem = &pedidos::Logotipo(topo, porRegiao ? "imageR" : "imageE");
  pedidos::TituloDireita(topo, "Saldo Estoque", 6, 20);
  pedidos::Rotulo(topo, "ppLabelGrupo", porRegiao ? "Região de Venda:" : "Equipe de Venda:", 0, 56, 100, 8, true);
  pedidos::CampoTexto(topo, porRegiao ? "REGIAO_VENDA" : "EQUIPE_VENDA", 102, 56, 400, 8);
  pedidos::Rotulo(topo, "ppLabelData", "Data:", 560, 56, 40, 8, true).alignment = Alignment::Right;
  pedidos::CampoTexto(topo, "DATA", 602, 56, 116, 8, Alignment::Right);
  pedidos::Regua(topo, "ppLine1", 76, largura);
  pedidos::Rotulo(topo, "ppLabelProduto", "Produto", 0, 84, 380, 8, true);
  pedidos::Rotulo(topo, "ppLabelAlocado", "Alocado", 390, 84, 100, 8, true).alignment = Alignment::Right;
  pedidos::Rotulo(topo, "ppLabelVendido", "Vendido", 500, 84, 100, 8, true).alignment = Alignment::Right;
  pedidos::Rotulo(topo, "ppLabelSaldo", "Saldo para Venda", 608, 84, 110, 8, true).alignment = Alignment::Right;
  pedidos::Regua(topo, "ppLine2", 104, largura);

  detalhe = &AddBand(BandKind::Detail, porRegiao ? "ppDetailBand1" : "ppDetailBand2", 14);
  fundo = &detalhe->Add<Shape>("ppShape1");
  fundo->shape = ShapeKind::Rectangle;
  fundo->width = largura;
  fundo->height = 14;
  fundo->transparent = false;
  // White is the starting state that Sombreia expects: it flips the colour before a row is
  // printed, so the first row comes out grey.
  fundo->color = kBranco;
  fundo->font.color = kBranco;
  pedidos::CampoTexto(*detalhe, "DESCRICAO_PRODUTO", 2, 1, 380, 7);
  pedidos::CampoTexto(*detalhe, "ESTOQUE", 390, 1, 100, 7, Alignment::Right);
  pedidos::CampoTexto(*detalhe, "VENDIDOS", 500, 1, 100, 7, Alignment::Right);
  pedidos::CampoTexto(*detalhe, "DISPONIVEL", 608, 1, 108, 7, Alignment::Right);

  Band& rodape = AddBand(BandKind::PageFooter, "ppFooterBand1", 26);
  pedidos::Regua(rodape, "ppLine3", 2, largura);
  pedidos::Rotulo(rodape, "ppLabelRodape", "Orvex - Sistemas Corporativos - RB", 0, 8, 200);
  pedidos::Rotulo(rodape, "ppLabelUsuario", "Usuário:", 260, 8, 50);
  // Left empty here; Sombreia fills it from the query when a detail row prints.
  usuario = &pedidos::Rotulo(rodape, "USUARIO", "", 312, 8, 100);
  pedidos::Rotulo(rodape, "ppLabelEmissao", "Emissão:", 420, 8, 50);
  pedidos::Coloca<SysData>(rodape, "ppSystemVariable1", 472, 8, 130).data = SysDataKind::DateTime;
  pedidos::Rotulo(rodape, "ppLabelPag", "Pag.:", 620, 8, 40).alignment = Alignment::Right;
  SysData& pagina = pedidos::Coloca<SysData>(rodape, "ppSystemVariable2", 0, 8, 50);
  pagina.data = SysDataKind::PageNumber;
  pagina.alignment = Alignment::Right;
  pagina.bandAlign = BandAlign::Right;
}

void RegistraConsultaSaldo() {
  // Calls the overload that takes a factory, so the order list can create this form without
  // knowing its class.
  RegistraConsultaSaldo([](TComponent* owner) -> TForm* { return NewForm<TF_DigitacaoPedidoConsultaSaldo>(owner); });
}

TF_DigitacaoPedidoConsultaSaldo::TF_DigitacaoPedidoConsultaSaldo(TComponent* owner) : TF_Single_Form5(owner) {
  SetName("F_DigitacaoPedidoConsultaSaldo");
  SetCaption("Consulta Saldo Estoque");
  SetClientSize(640, 420);
  ToolButton1 = MakeSeparator(this, ToolBar1, "ToolButton1", true);
  SpeedButton1 = MakeToolButton(this, ToolBar1, "SpeedButton1", "&Imprime", "", TGlyph::Print);
  // The font is a copy, so the bold flag has no effect until it is handed back through SetFont.
  TFont negrito = SpeedButton1->Font();
  negrito.Bold = true;
  SpeedButton1->SetFont(negrito);
  ToolBar1->Realign();
  DBGrid1 = Make<TDBGrid>(this, this, "DBGrid1");
  DBGrid1->SetAlign(alClient);
  DBGrid1->SetReadOnly(true);
  struct Coluna {
    const char* campo;
    const char* titulo;
    int largura;
  };
  for (const Coluna& c : {Coluna{"DESCRICAO_PRODUTO", "Descrição Produto", 320}, Coluna{"ESTOQUE", "Alocado ", 90},
                          Coluna{"VENDIDOS", "Vendidos", 90}, Coluna{"DISPONIVEL", "Saldo p/ Venda", 100}})
    DBGrid1->AddColumn(c.campo, c.titulo, c.largura);

  // Both statements are loaded whatever the company uses, since the setting is not known until
  // FormShow; a query opens only if its variant is chosen.
  for (const std::string& l : pedidos::SqlConsultaEstoqueR()) Q_ConsultaEstoqueR.SQL().Add(l);
  for (const std::string& l : pedidos::SqlConsultaEstoqueE()) Q_ConsultaEstoqueE.SQL().Add(l);
  DS_ConsultaEstoqueR.SetDataSet(&Q_ConsultaEstoqueR);
  DS_ConsultaEstoqueE.SetDataSet(&Q_ConsultaEstoqueE);
  RB_RelatorioR = std::make_unique<TRelatorioSaldo>(&BDEPipelineR, true);
  RB_RelatorioE = std::make_unique<TRelatorioSaldo>(&BDEPipelineE, false);
  RB_RelatorioR->beforePrint = [this](Report& r, bool& p) { RB_RelatorioRBeforePrint(r, p); };
  RB_RelatorioE->beforePrint = [this](Report& r, bool& p) { RB_RelatorioEBeforePrint(r, p); };
  RB_RelatorioR->detalhe->beforePrint = [this](Band& b, bool& p) { ppDetailBand1BeforePrint(b, p); };
  RB_RelatorioE->detalhe->beforePrint = [this](Band& b, bool& p) { ppDetailBand2BeforePrint(b, p); };
  SpeedButton1->OnClick = [this](TObject* s) { SpeedButton1Click(s); };
}

void TF_DigitacaoPedidoConsultaSaldo::FormShow(TObject* Sender) {
  TF_Single_Form5::FormShow(Sender);
  // Without an open order list the company is an empty value, the date 0 and the region or team
  // "0", so the form can still be shown.
  const bool comLista = F_DigitacaoPedido && F_DigitacaoPedido->Q_Empresa.Active();
  const Variant empresa = comLista ? F_DigitacaoPedido->Q_Empresa.FieldByName("Codigo_Empresa").Value() : Variant();
  vFiltro_digitacao_pedido =
      RetornaCampo("ORVEX_VEN.PARAMETROS", "FILTRO_DIGITACAO_PEDIDO", "CODIGO_EMPRESA", "", empresa).AsString();
  const TDateTime data = F_DigitacaoPedido ? F_DigitacaoPedido->Data->Date() : 0;
  // "R" opens the region view and "E" the team view. With another setting neither query is opened
  // here and the print button does nothing.
  if (vFiltro_digitacao_pedido == "R") {
    DBGrid1->SetDataSource(&DS_ConsultaEstoqueR);
    // Closed before the parameters change, so showing the form again reads the figures afresh.
    Q_ConsultaEstoqueR.Close();
    Q_ConsultaEstoqueR.ParamByName("CODIGO_EMPRESA").SetAsFloat(empresa.AsFloat());
    Q_ConsultaEstoqueR.ParamByName("DATA").SetAsDate(data);
    // A region filter that is not a whole number stops here, the grid empty.
    Q_ConsultaEstoqueR.ParamByName("REGIAO_VENDA")
        .SetAsFloat(static_cast<double>(StrToInt(F_DigitacaoPedido ? F_DigitacaoPedido->RegVenda() : "0")));
    Q_ConsultaEstoqueR.Open();
  } else if (vFiltro_digitacao_pedido == "E") {
    DBGrid1->SetDataSource(&DS_ConsultaEstoqueE);
    Q_ConsultaEstoqueE.Close();
    Q_ConsultaEstoqueE.ParamByName("CODIGO_EMPRESA").SetAsFloat(empresa.AsFloat());
    Q_ConsultaEstoqueE.ParamByName("DATA").SetAsDate(data);
    Q_ConsultaEstoqueE.ParamByName("CODIGO_EQUIPE_VENDA")
        .SetAsString(Trim(F_DigitacaoPedido ? F_DigitacaoPedido->EqpVenda() : "0"));
    Q_ConsultaEstoqueE.Open();
  }
}

void TF_DigitacaoPedidoConsultaSaldo::SpeedButton1Click(TObject*) {
  TRelatorioSaldo* r = vFiltro_digitacao_pedido == "R"   ? RB_RelatorioR.get()
                       : vFiltro_digitacao_pedido == "E" ? RB_RelatorioE.get()
                                                         : nullptr;
  if (!r) return;
  F_Preview = NewForm<TF_Preview>(this);
  try {
    // The preview is freed whether Execute returns or raises, and the global pointer is cleared
    // with it so that it does not dangle. The report itself stays with this form.
    F_Preview->Execute(r);
  } catch (...) {
    FreeAndNil(F_Preview);
    throw;
  }
  FreeAndNil(F_Preview);
}

void TF_DigitacaoPedidoConsultaSaldo::RB_RelatorioRBeforePrint(Report&, bool&) {
  CarregaLogotipoEmpresa(*RB_RelatorioR->imagem);
  // A run of three rows ends on grey. Without this reset the next print would start with a white
  // row.
  RB_RelatorioR->fundo->color = kBranco;
}

void TF_DigitacaoPedidoConsultaSaldo::RB_RelatorioEBeforePrint(Report&, bool&) {
  CarregaLogotipoEmpresa(*RB_RelatorioE->imagem);
  RB_RelatorioE->fundo->color = kBranco;
}

// Alternate rows grey, the first one grey.
void TF_DigitacaoPedidoConsultaSaldo::Sombreia(TRelatorioSaldo& r, db::Query& q) {
  // From white the rows go grey, white, grey and so on; the shape's own colour is the only memory
  // of the last row.
  r.fundo->color = r.fundo->color == kBranco ? kCinzaClaro : kBranco;
  r.fundo->font.color = r.fundo->color;
  // The name comes from the current row, so the footer shows it once a detail row has been
  // printed.
  r.usuario->caption = q.FieldByName("USUARIO").AsString();
}

void TF_DigitacaoPedidoConsultaSaldo::ppDetailBand1BeforePrint(Band&, bool&) {
  Sombreia(*RB_RelatorioR, Q_ConsultaEstoqueR);
}

void TF_DigitacaoPedidoConsultaSaldo::ppDetailBand2BeforePrint(Band&, bool&) {
  Sombreia(*RB_RelatorioE, Q_ConsultaEstoqueE);
}

}  // namespace orvex
