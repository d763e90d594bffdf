// The item save of the order detail form: the checks an item passes before
// it is posted (price table, product, prices and floors, credit, expedition,
// invoicing) with the columns they complete, and what follows a post (the
// row written, weight, credit figures, cut notice, chain-store row).
#include <algorithm>
#include <cmath>
#include <exception>

#include "core/u_orvex_db.h"
#include "orders/campos_dataset.h"
#include "orders/u_digitacaopedido.h"
#include "orders/u_digitacaopedidodetalhe.h"
#include "orders/u_digitacaopedidodetalheproduto.h"
#include "platform/base/exception.h"
#include "platform/base/format.h"
#include "platform/base/text.h"
#include "platform/ui/dialogs.h"

namespace orvex {

using namespace ui;
using namespace campos;

namespace {

// Runs as two handlers on the item dataset, hooked up by CriaGravacaoItens. The one before the
// post walks down numbered steps, and a refusal leaves through Abort or an exception, so later
// steps can rely on earlier ones and on the columns they filled. The price row opened in step 12
// feeds the floors and table prices up to step 15. The value the item adds travels in
// vValorPendenteItem: it is set as the last act before the post and consumed after it, where the
// header's total rises, the cached row is written and the figures summed from stored rows are read
// again.
constexpr int kLojasDistribuicao = 50;

// Compares the value the row was loaded with against the present one as text. Two nulls count as
// unchanged and a null against a value as changed; a column the dataset does not have counts as
// unchanged, so the checks built on it are then skipped.
bool Mudou(db::Dataset& d, const char* campo) {
  db::Field* f = d.FindField(campo);
  if (!f) return false;
  Variant antes = f->OldValue(), agora = f->Value();
  if (Nulo(antes) || Nulo(agora)) return Nulo(antes) != Nulo(agora);
  return antes.AsString() != agora.AsString();
}

// A column missing from the dataset is passed over without an error, so the save also works with a
// select that does not carry every column written here.
void Poe(db::Dataset& d, const char* campo, const Variant& v) {
  if (db::Field* f = d.FindField(campo)) f->SetValue(v);
}

// "%.4F" as the messages show a price.
std::string Preco4(double v) { return FormatFloat("0.0000", v); }

// The block that makes sure an item of a distributed order has its row,
// with the store customers of the order's other rows.
std::vector<std::string> SqlDistribuicaoItem() {
  // Two column lists are built for the same fifty customers: one to read them in the cursor, one
  // to assign them. For i = 2 they gain ", R.CODIGO_CLIENTE_2" and ", CODIGO_CLIENTE_2 =
  // C.CODIGO_CLIENTE_2".
  std::string colunas, origem, copia;
  for (int i = 1; i <= kLojasDistribuicao; ++i) {
    std::string n = std::to_string(i);
    colunas += (i > 1 ? ", " : "") + std::string("R.CODIGO_CLIENTE_") + n;
    // The separator is made a std::string first, because two character literals cannot be joined
    // with +.
    copia += std::string(i > 1 ? ", " : "") + "CODIGO_CLIENTE_" + n + " = C.CODIGO_CLIENTE_" + n;
  }
  // The update that sets the key to itself changes nothing; it tells through SQL%ROWCOUNT whether
  // the item already has a row. With a count of 0 the row is inserted and the loop copies the
  // customers of the first other row it meets, v_copiou holding back the rest. There is no ORDER
  // BY, so which row comes first is up to the database. An order without other rows leaves the new
  // one with no customers copied, and an item that has its row is left as it is.
  return {
      "declare",
      "  v_copiou number := 0;",
      "begin",
      "  UPDATE /*PRG#270*/ ORVEX_VEN.PEDIDO_DISTRIBUICAO_REDE",
      "     SET SEQUENCIAL_ITEM_PEDIDO = SEQUENCIAL_ITEM_PEDIDO",
      "   WHERE SEQUENCIAL_ITEM_PEDIDO = :SEQUENCIAL_ITEM_PEDIDO;",
      "  if SQL%ROWCOUNT = 0 then",
      "    INSERT INTO ORVEX_VEN.PEDIDO_DISTRIBUICAO_REDE",
      "      (ID_PEDIDO_DISTRIBUICAO_REDE, SEQUENCIAL_ITEM_PEDIDO)",
      "    VALUES (ORVEX_VEN.SQ_PEDIDO_DISTRIBUICAO_REDE.NEXTVAL, :SEQUENCIAL_ITEM_PEDIDO);",
      "    for c in (SELECT " + colunas,
      "                FROM ORVEX_VEN.PEDIDO_DISTRIBUICAO_REDE R, ORVEX_VEN.ITEM_PEDIDO I",
      "               WHERE I.SEQUENCIAL_ITEM_PEDIDO = R.SEQUENCIAL_ITEM_PEDIDO",
      "                 AND I.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO",
      "                 AND R.SEQUENCIAL_ITEM_PEDIDO <> :SEQUENCIAL_ITEM_PEDIDO) loop",
      "      if v_copiou = 0 then",
      "        UPDATE ORVEX_VEN.PEDIDO_DISTRIBUICAO_REDE SET " + copia,
      "         WHERE SEQUENCIAL_ITEM_PEDIDO = :SEQUENCIAL_ITEM_PEDIDO;",
      "        v_copiou := 1;",
      "      end if;",
      "    end loop;",
      "  end if;",
      "end;",
  };
}

}  // namespace

// ------------------------------------------------------------ construction

void TF_DigitacaoPedidoDetalhe::CriaGravacaoItens() {
  // Needs btnCalcular to exist, so CriaItens, which makes that button, has to run first. The item
  // dataset gets its two post events here and its other events there.
  Q_VerificaExpedicao.Name = "Q_VerificaExpedicao";
  Linhas(Q_VerificaExpedicao.SQL(), {"SELECT /*PRG#270*/ L.ID_ITEM_PEDIDO_LOTE FROM ORVEX_VEN.ITEM_PEDIDO_LOTE L",
                                     " WHERE L.SEQUENCIAL_ITEM_PEDIDO = :SEQUENCIAL_ITEM_PEDIDO"});
  Q_CALCULA_FATOR.Name = "Q_CALCULA_FATOR";
  Linhas(Q_CALCULA_FATOR.SQL(), {"SELECT /*PRG#270*/ ORVEX_VEN.PKG_ITEM_PRECO.CALCULA_FATOR(:SEQUENCIAL_TABELA_PRECO,",
                                 "       :SEQUENCIAL_PRODUTO, :QUANTIDADE) QUANTIDADE_FATOR FROM DUAL"});
  Q_TipoComissao.Name = "Q_TipoComissao";
  Linhas(Q_TipoComissao.SQL(), {"SELECT /*PRG#270*/ T.COMPOSICAO FROM ORVEX_FIN.TIPO_COMISSAO T, ORVEX_FIN.REPRESENTANTE R",
                                " WHERE T.CODIGO_TIPO_COMISSAO = R.ID_TIPO_COMISSAO",
                                "   AND R.CODIGO_REPRESENTANTE = :CODIGO_REPRESENTANTE"});
  Q_Valor.Name = "Q_Valor";
  // The cut to four decimals is done by the database in decimal arithmetic, so 10.12349 gives
  // 10.1234 and is not rounded up to 10.1235.
  Linhas(Q_Valor.SQL(), {"select /*PRG#270*/ trunc(:valor,4) valor from dual"});
  Q_Item_Pedido.BeforePost = [this](db::Dataset& d) { Q_Item_PedidoBeforePost(d); };
  Q_Item_Pedido.AfterPost = [this](db::Dataset& d) { Q_Item_PedidoAfterPost(d); };
  btnCalcular->SetHint("Calcula Preço Mínimo para os itens do pedido");
  btnCalcular->ShowHint = true;
  btnCalcular->OnClick = [this](TObject* s) { btnCalcularClick(s); };
}

// -------------------------------------------------------------- before post

void TF_DigitacaoPedidoDetalhe::Q_Item_PedidoBeforePost(db::Dataset& d) {
  // Works on the item row while it is still in insert or edit state. Columns set along the way
  // stay in the row when a later step refuses it, so a second attempt starts from them and each
  // step has to bear being run again.
  TF_DigitacaoPedido& lista = Lista();
  db::Query& cab = lista.MainTable;
  TF_DigitacaoPedidoDetalheProduto* dlg = F_DigitacaoPedidoDetalheProduto;
  const bool inserindo = d.State() == db::dsInsert;
  const bool editando = d.State() == db::dsEdit;
  // Cleared on entry, so a refused post leaves no amount of an earlier attempt behind.
  vValorPendenteItem = 0;
  // The item can be posted with no dialog or with a hidden one; focus is moved only in a visible
  // dialog.
  auto foca = [dlg] {
    if (dlg && dlg->Visible()) dlg->FocaEditAposMensagem();
  };
  auto focaEdit = [dlg](TWinControl* edit) {
    if (dlg && dlg->Visible() && edit && edit->CanFocus()) edit->SetFocus();
  };
  // A refusal: the message, the focus, and the post abandoned silently.
  auto recusa = [&](const std::string& texto, MsgDlgType tipo = MsgDlgType::Warning) {
    // Abort raises an exception and does not come back, so the message and the focus must come
    // before it, and the code after a call to recusa may take the tested condition as met.
    MessageDlg(texto, tipo, mbOK);
    foca();
    Abort();
  };
  // A query is closed before its parameters change, so that opening it runs the select again with
  // the new values instead of keeping the rows of the previous item.
  auto abre = [](db::Query& q, std::initializer_list<std::pair<const char*, Variant>> params) {
    q.Close();
    for (auto& [nome, valor] : params) q.ParamByName(nome).SetValue(valor);
    q.Open();
  };

  // 1. The item follows the order's table unless it has one of its own.
  Variant tabelaItem = Valor(d, "SEQUENCIAL_TABELA_PRECO");
  // Worked out before the column may be cleared below, so tabela keeps the effective table for the
  // factor, the price row and the membership check in step 18.
  Variant tabela = Nulo(tabelaItem) ? Valor(cab, "SEQUENCIAL_TABELA_PRECO") : tabelaItem;
  // A null in the item means that it follows the order. The list's select fills the column with
  // the order's table when the item has none, so an unchanged item arrives here with a number:
  // with 12 in both, the column goes back to null while tabela stays 12. Left in place, the 12
  // would tie the item to that table even after the order moved to another one.
  if (!Nulo(tabelaItem) && Num(tabelaItem) == Num(cab, "SEQUENCIAL_TABELA_PRECO")) d.FieldByName("SEQUENCIAL_TABELA_PRECO").Clear();
  // Reached with a value only when the item's table differs from the order's, as an equal one has
  // just been cleared.
  if (!Nulo(d, "SEQUENCIAL_TABELA_PRECO") && dlg) dlg->validaTabelaPrecoItem(nullptr);
  // 2. The average loses its thousands separators.
  if (dlg) {
    // The thousands separator is taken as the opposite of the decimal one. With a decimal comma
    // "1.234,5" becomes "1234,5", which step 11 can then read as a number.
    char milhar = GetFormatSettings().DecimalSeparator == ',' ? '.' : ',';
    std::string media;
    for (char c : dlg->lbMedia->Caption())
      if (c != milhar) media += c;
    dlg->lbMedia->SetCaption(media);
  }
  // 3.
  if (inserindo || (editando && Mudou(d, "VALOR_TOTAL"))) vExecutouAtualizacaoLimiteCredCliente = false;
  // 4.
  if (limite_itens_pedido > 0 && inserindo &&
      QuantidadeItensPedido(Num(cab, "SEQUENCIAL_PEDIDO")) >= limite_itens_pedido)
    recusa("Quantidade de itens maior que a quantidade permitida.");
  // 5.
  if (old_sequencial_produto == 0) old_sequencial_produto = Num(d, "SEQUENCIAL_PRODUTO");
  // 6. A new shipping mode for an item already in expedition.
  if (editando && Mudou(d, "MODO_EMBARQUE")) {
    // A row in ITEM_PEDIDO_LOTE is what counts as being in expedition. Here the text travels in
    // the exception itself, so no dialog is opened by this step and the focus is set before the
    // throw.
    abre(Q_VerificaExpedicao, {{"SEQUENCIAL_ITEM_PEDIDO", Valor(d, "SEQUENCIAL_ITEM_PEDIDO")}});
    if (!Q_VerificaExpedicao.IsEmpty()) {
      foca();
      throw Exception("Existe Expedição efetuada para este item!\rFaça o estorno para poder alterar a "
                      "\"Forma de Expedição\"!");
    }
  }
  // 7.
  if (Num(d, "QUANTIDADE") <= 0)
    recusa("Valor inválido para o campo quantidade.\rValor informado: " + Txt(d, "QUANTIDADE"));
  // 8.
  {
    // The link between agent and product is the product line: the query finds a row when the agent
    // has the line of this product. A product code that does not exist finds none either and ends
    // in the same refusal.
    db::Query q("Data_Base");
    Linhas(q.SQL(), {"SELECT /*PRG#270*/ L.SEQUENCIAL_LINHA FROM ORVEX_VEN.LINHA_REPRESENTANTE L, ORVEX_VEN.PRODUTO P",
                     " WHERE L.SEQUENCIAL_LINHA = P.SEQUENCIAL_LINHA",
                     "   AND L.CODIGO_REPRESENTANTE = :CODIGO_REPRESENTANTE",
                     "   AND P.CODIGO_PRODUTO = :CODIGO_PRODUTO"});
    abre(q, {{"CODIGO_REPRESENTANTE", Valor(cab, "CODIGO_REPRESENTANTE")}, {"CODIGO_PRODUTO", Valor(d, "CODIGO_PRODUTO")}});
    if (q.IsEmpty())
      recusa("Este produto pertence a uma linha que não está liberada para o agente.\rVerifique as preferências do "
             "cadastro do agente.");
  }
  // 9.
  const bool unidade = Txt(d, "TIPO_UNIDADE_MEDIDA") == "U";
  // The typed figure is kept for the measure the item is sold in, and the other one comes from the
  // dialog's averages. With "U" and 10 typed, the quantity is 10 and the weight is MediaPeso.
  // Without a dialog the derived figure is 0. Both are held in variables and reach the row only in
  // the last steps.
  double quantidadeItem = unidade ? Num(d, "QUANTIDADE") : (dlg ? dlg->MediaQuantidade : 0);
  double pesoItem = unidade ? (dlg ? dlg->MediaPeso : 0) : Num(d, "QUANTIDADE");
  // 10.
  {
    db::Query q("Data_Base");
    Linhas(q.SQL(), {"SELECT /*PRG#270*/ P.SEQUENCIAL_PRODUTO, P.PESO_LIQUIDO, M.TIPO_MATERIAL",
                     "  FROM ORVEX_VEN.PRODUTO P, ORVEX_MAT.MATERIAL M",
                     " WHERE M.CODIGO_MATERIAL = P.CODIGO_MATERIAL",
                     "   AND P.CODIGO_PRODUTO = :cod"});
    q.ParamByName("cod").SetAsString(Txt(d, "CODIGO_PRODUTO"));
    q.Open();
    // The key is looked up again from the code, and the factor, the price row and the membership
    // check below all work with this key. It must therefore be set before step 11.
    Poe(d, "SEQUENCIAL_PRODUTO", Valor(q, "SEQUENCIAL_PRODUTO"));
    // A material of type "S" may go without a net weight; for the others a missing weight would
    // spoil the figures derived from it.
    if (Num(q, "PESO_LIQUIDO") <= 0 && Txt(q, "TIPO_MATERIAL") != "S") recusa("Produto sem Peso Líquido Cadastrado!");
  }
  // 11. The quantity the price tier is looked up for.
  Variant quantidade;
  // Three sources, in this order. With a negotiated mix the larger of item and planned quantity
  // decides, so an item of 40 in an order planned at 500 is priced as 500. For a new or changed
  // quantity the database works out the factor. Otherwise the factor already loaded with the row
  // is used again.
  if (lista.vExibirQtdeNegociadaMixProduto) {
    quantidade = Variant(std::max(Num(d, "QUANTIDADE"), Num(cab, "QUANTIDADE_PREVISTA")));
  } else if (inserindo || Mudou(d, "QUANTIDADE")) {
    double n = Num(d, "QUANTIDADE");
    std::string tipo = Txt(d, "TIPO_UNIDADE_MEDIDA");
    // The search accepts a unit that is part of the text "KG,P", such as "KG" or "P". The test for
    // an empty unit comes first because an empty text is found at position 0 and would pass as a
    // weight unit.
    if (!tipo.empty() && std::string("KG,P").find(tipo) != std::string::npos) {
      // For weight units the factor is asked for the average shown in the dialog and not for the
      // kilos typed; without a dialog it is asked for 0.
      n = 0;
      if (dlg) TryStrToFloat(Trim(dlg->lbMedia->Caption()), n);
    }
    abre(Q_CALCULA_FATOR, {{"SEQUENCIAL_TABELA_PRECO", tabela}, {"SEQUENCIAL_PRODUTO", Valor(d, "SEQUENCIAL_PRODUTO")},
                           {"QUANTIDADE", Variant(n)}});
    quantidade = Valor(Q_CALCULA_FATOR, "QUANTIDADE_FATOR");
  } else {
    quantidade = Valor(d, "QUANTIDADE_ITEM_FATOR");
  }
  // 12.
  AbrePrecoTabela(tabela, Valor(d, "SEQUENCIAL_PRODUTO"), Valor(lista.Q_Empresa, "CODIGO_EMPRESA"),
                  Valor(cab, "CODIGO_CLIENTE"), Valor(cab, "SEQUENCIAL_CONDICAO_PAGAMENTO"), Valor(cab, "DATA_EMISSAO"),
                  Variant(sequencial_linha), Valor(cab, "SEQUENCIAL_REGIAO_VENDA"), Valor(cab, "CODIGO_REPRESENTANTE"),
                  Valor(cab, "ID_ESPECIE_COBRANCA"), Valor(cab, "ID_SECAO_COMERCIAL"), Variant(0), quantidade,
                  Valor(d, "SEQUENCIAL_ITEM_PEDIDO"), Valor(d, "ID_CAMPANHA_FIFO"));
  // The row opened just above by AbrePrecoTabela. Every floor, the maximum and the stored table
  // price are read from it, so it must not be reopened with other parameters before step 15 is
  // through.
  db::Query& ppl = Q_PPL_TABELA_PRECO;
  if (Num(ppl, "VENDA_LIBERADA") != 1) {
    foca();
    MessageDlg("Este produto não está liberado na tabela de preço ! ", MsgDlgType::Warning, mbOK);
    Abort();
  }
  // Prices are compared at four decimals. Rounding makes 9.99996 into 10.0000, while cutting first
  // makes it 9.9999. A floor of 10 thus accepts that price when it is compared with r4(u) and
  // refuses it with r4(t4(u)); the steps below choose between the two on purpose of their own, so
  // they cannot be swapped freely.
  auto r4 = [](double v) { return ArredondaCasas(4, v); };
  auto t4 = [](double v) { return TruncaCasas(4, v); };
  // Read once, so all comparisons use the price as it was entered, even after step 22 has put
  // another one in the row.
  const double u = Num(d, "VALOR_UNITARIO");
  const bool campanha = Num(d, "ID_CAMPANHA_FIFO") != 0;
  // 13. The campaign's price is the floor of a campaign item.
  double fifo = 0;
  // Stays 0 for an item without a campaign, which switches off both this floor and the campaign
  // branch of step 22.
  if (Num(d, "CODIGO_PRODUTO") > 0 && Num(d, "ID_CAMPANHA_FIFO") > 0) fifo = Num(ppl, "PRECO_FIFO");
  if (fifo > 0 && r4(fifo) > r4(u)) {
    MessageDlg("Valor unitário não pode ser menor que o valor cadastrado na Campanha Fifo (R$ " + Preco4(fifo) + " ) !",
               MsgDlgType::Warning, mbOK);
    // Quantity and price are both emptied before the refusal, so the user has to enter them again
    // and a plain second attempt stops at the quantity check.
    d.FieldByName("QUANTIDADE").Clear();
    d.FieldByName("VALOR_UNITARIO").Clear();
    foca();
    Abort();
  }
  // 14. The floors of an item without a campaign.
  auto piso = [&](double minimo, double comparado) {
    // Campaign items leave here, as step 13 has already measured them. A price equal to the floor
    // passes: with 10.5 on both sides nothing happens, with 10.4999 the item is refused. The
    // callers pass values already brought to four decimals.
    if (campanha || !(minimo > comparado)) return;
    MessageDlg("Valor unitário não pode ser menor que " + Preco4(minimo) + " !", MsgDlgType::Warning, mbOK);
    if (dlg) focaEdit(dlg->DBEdit3);
    Abort();
  };
  auto maximo = [&] {
    ValidaPrecoMaximo(r4(u), r4(Num(ppl, "PRECO_TABELA")), r4(Num(ppl, "PRECO_LIBERADO")), r4(Num(ppl, "PRECO_MAXIMO")));
  };
  const bool liberado = Num(ppl, "PRECO_LIBERADO") > 0;
  // One branch applies. When items below the table are allowed, no floor and no maximum is checked
  // and the table price is just recorded. Otherwise the header's discount condition is asked
  // before the table's own rules, and when neither applies nothing is checked or recorded here.
  if (Num(lista.Q_Parametros, "ITEM_PEDIDO_ABAIXO_TABELA") != 0) {
    Poe(d, "VALOR_UNITARIO_TABELA", Valor(ppl, "PRECO_MINIMO_TABELA"));
  } else if (Num(cab, "CONDICAO_DESCONTO_ACRESCER") == 1) {
    if (liberado) Poe(d, "PESO_MINIMO_NEGOCIADO", Valor(ppl, "PESO_MINIMO_NEGOCIADO"));
    // A released price takes the place of the agreed one as the floor, whether it is higher or
    // lower.
    piso(r4(Num(ppl, liberado ? "PRECO_LIBERADO" : "PRECO_ACORDO")), r4(t4(u)));
    maximo();
  } else if (ValidaTabelaPreco()) {
    if (Num(ppl, "TABELA_PRECO_BASE") != 0) {
      // A table that builds on a base table can only be judged when the product is in the base as
      // well, so a null key refuses the item before any price is compared.
      if (Nulo(ppl, "SEQUENCIAL_PRODUTO_BASE")) {
        MessageDlg("O Produto " + Txt(d, "CODIGO_PRODUTO") + " não está informado na Tabela Base " +
                       Txt(ppl, "NUMERO_TABELA_BASE") + " .Verifique!",
                   MsgDlgType::Warning, mbOK);
        if (dlg) focaEdit(dlg->Codigo_Produto);
        Abort();
      }
      // At or above the base price nothing more is asked. Below it, the released price is the
      // floor if there is one, and otherwise the promotion and the table price decide.
      if (r4(Num(ppl, "PRECO_BASE")) > r4(t4(u))) {
        if (!liberado) {
          double promocao = Num(ppl, "PRECO_PROMOCAO");
          // Take base 12, table 11 and promotion 9. A price of 8 is refused with 9 as the minimum.
          // A price of 9 passes, because the next test leaves out a price equal to the promotion.
          // A price of 10 is above the promotion but under the table, and is refused with 11.
          if (promocao > 0 && r4(promocao) > r4(u)) piso(r4(promocao), r4(u));
          if (r4(Num(ppl, "PRECO_TABELA")) > r4(t4(u)) && r4(u) != promocao)
            piso(r4(Num(ppl, "PRECO_TABELA")), r4(t4(u)));
        } else {
          Poe(d, "PESO_MINIMO_NEGOCIADO", Valor(ppl, "PESO_MINIMO_NEGOCIADO"));
          piso(r4(t4(Num(ppl, "PRECO_LIBERADO"))), r4(t4(u)));
        }
      }
    } else {
      // A table without a base has one floor, compared with the rounded price and not the cut one.
      piso(r4(Num(ppl, "PRECO_MINIMO")), r4(u));
    }
    // Recorded after the floors, so a refused price leaves these three columns as they were. The
    // maximum is checked after them.
    Poe(d, "PESO_MINIMO_NEGOCIADO", Valor(ppl, "PESO_MINIMO_NEGOCIADO"));
    Poe(d, "VALOR_UNITARIO_TABELA", Valor(ppl, "PRECO_MINIMO_TABELA"));
    Poe(d, "VALOR_UNITARIO_MINIMO", Valor(ppl, "PRECO_MINIMO"));
    maximo();
  }
  // 15. The table price an agent paid over the price is measured against.
  abre(Q_TipoComissao, {{"CODIGO_REPRESENTANTE", Valor(cab, "CODIGO_REPRESENTANTE")}});
  // For agents with composition "O" this replaces the table price that step 14 may have recorded,
  // which is why it comes later. The configuration chooses between a price worked out for this
  // customer, region and payment condition and the minimum of the price row.
  if (Txt(Q_TipoComissao, "COMPOSICAO") == "O") {
    if (RetornaConfiguracao("VALOR_UNITARIO_TABELA_PRECO").AsString() == "T") {
      db::Query q("Data_Base");
      Linhas(q.SQL(), {"SELECT /*PRG#270*/ ORVEX_VEN.PKG_TABELA_PRECO.VALOR_UNITARIO_TABELA(:SEQUENCIAL_TABELA_PRECO,",
                       "       :SEQUENCIAL_PRODUTO, :SEQUENCIAL_LINHA, :SEQUENCIAL_CONDICAO_PAGAMENTO, :CODIGO_CLIENTE,",
                       "       :SEQUENCIAL_REGIAO_VENDA) valor_tabela FROM DUAL"});
      abre(q, {{"SEQUENCIAL_TABELA_PRECO", tabela},
               {"SEQUENCIAL_PRODUTO", Valor(d, "SEQUENCIAL_PRODUTO")},
               {"SEQUENCIAL_LINHA", Variant(sequencial_linha)},
               {"SEQUENCIAL_CONDICAO_PAGAMENTO", Valor(cab, "SEQUENCIAL_CONDICAO_PAGAMENTO")},
               {"CODIGO_CLIENTE", Valor(cab, "CODIGO_CLIENTE")},
               {"SEQUENCIAL_REGIAO_VENDA", Valor(cab, "SEQUENCIAL_REGIAO_VENDA")}});
      Poe(d, "VALOR_UNITARIO_TABELA", Valor(q, "VALOR_TABELA"));
    } else {
      Poe(d, "VALOR_UNITARIO_TABELA", Valor(ppl, "PRECO_MINIMO_TABELA"));
    }
  }
  // 16. The customer's credit for what the item adds.
  double pendente = inserindo ? Num(d, "VALOR_TOTAL") : Num(d, "VALOR_TOTAL") - Num(d.FieldByName("VALOR_TOTAL").OldValue());
  // A new item adds its whole total, a changed one the difference: from 100.00 to 130.00 it is
  // 30.00. A reduction gives a negative amount, which skips the credit check but still lowers the
  // header's total after the post.
  pendente = ArredondaCasas(2, pendente);
  if (inserindo || (editando && pendente > 0)) {
    Q_Credito_Cliente.Close();
    Q_Cliente.Close();
    // Read again for each check, since the kind of limit tested below comes from this row.
    abre(Q_Cliente, {{"CODIGO_ENTIDADE", Valor(cab, "CODIGO_ENTIDADE_CLIENTE")}, {"CODIGO_EMPRESA", Valor(cab, "CODIGO_EMPRESA")}});
    auto advertencia = [&](const char* texto) {
      MessageBox(texto, ".:: Advertência ::.", MB_ICONWARNING | MB_OK);
      foca();
      Abort();
    };
    if (UltrapassouLimiteCredito(true, pendente)) advertencia("Valor do Pedido Ultrapassou o limite de Crédito do Cliente !");
    // The general credit limit applies to everybody; after it one of two further limits is tested,
    // per day for type "D" and per order for the rest.
    if (Txt(Q_Cliente, "TIPO_LIMITE_PEDIDO") != "D") {
      if (UltrapassouLimitePedido(pendente)) advertencia("Valor do Pedido Ultrapassou o limite por Pedido do Cliente !");
    } else if (UltrapassouLimiteDia(pendente)) {
      advertencia("Valor do Pedido Ultrapassou o limite por Dia do Cliente !");
    }
  }
  // 17. The header's total moves once the item has passed every check (below).
  // 18.
  {
    db::Query q("Data_Base");
    Linhas(q.SQL(), {"SELECT /*PRG#270*/ 1 FROM ORVEX_VEN.ITEM_PRECO",
                     " WHERE SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO",
                     "   AND SEQUENCIAL_TABELA_PRECO = :SEQUENCIAL_TABELA_PRECO"});
    abre(q, {{"SEQUENCIAL_PRODUTO", Valor(d, "SEQUENCIAL_PRODUTO")}, {"SEQUENCIAL_TABELA_PRECO", tabela}});
    if (q.IsEmpty()) recusa("Este produto não pertence à esta tabela! ");
  }
  // 19. What the expedition already did with the stored item.
  {
    db::Query q("Data_Base");
    Linhas(q.SQL(), {"SELECT /*PRG#270*/ I.EXPEDIDO, I.QUANTIDADE_EXPEDIDO, I.QUANTIDADE_PESO,",
                     "       (SELECT COUNT(*) FROM ORVEX_VEN.ITEM_PEDIDO_LOTE L",
                     "         WHERE L.SEQUENCIAL_ITEM_PEDIDO = I.SEQUENCIAL_ITEM_PEDIDO) LOTES",
                     "  FROM ORVEX_VEN.ITEM_PEDIDO I",
                     " WHERE I.SEQUENCIAL_ITEM_PEDIDO = :SEQUENCIAL_ITEM_PEDIDO"});
    abre(q, {{"SEQUENCIAL_ITEM_PEDIDO", Valor(d, "SEQUENCIAL_ITEM_PEDIDO")}});
    // The shipped figures come from the stored row and not from the form. Without lots all three
    // are set to 0, whatever the row on the form held.
    bool lotes = Num(q, "LOTES") > 0;
    Poe(d, "QUANTIDADE_EXPEDIDO", lotes ? Valor(q, "QUANTIDADE_EXPEDIDO") : Variant(0));
    Poe(d, "QUANTIDADE_PESO", lotes ? Valor(q, "QUANTIDADE_PESO") : Variant(0));
    Poe(d, "EXPEDIDO_ITEM", lotes ? Valor(q, "EXPEDIDO") : Variant(0));
  }
  // 20., 21.
  if (dlg && Num(d, "QUANTIDADE") > dlg->Quantidade) Poe(d, "EXPEDIDO_ITEM", Variant(0));
  // Comes after the stored figures were copied, because mode "L" is set back to 0 only when they
  // show nothing shipped. Mode "B" gives 1 even where a raised quantity has just set 0. In the
  // simplified manual process the value from the steps above stands.
  if (!lista.ProcessoSimplificadoExpedicaoManual) {
    std::string modo = Txt(d, "MODO_EMBARQUE");
    if (modo == "B") Poe(d, "EXPEDIDO_ITEM", Variant(1));
    if (modo == "L" && Num(d, "QUANTIDADE_EXPEDIDO") == 0 && Num(d, "QUANTIDADE_PESO") == 0)
      Poe(d, "EXPEDIDO_ITEM", Variant(0));
  }
  // 22. The price stored: the campaign's when below it, else four decimals cut.
  if (campanha && u < fifo) {
    // Step 13 compares at four decimals, so a price can pass it and still be slightly lower: a
    // campaign price of 10.00004 lets 10.0000 through, and 10.00004 is what gets stored.
    Poe(d, "VALOR_UNITARIO", Variant(fifo));
  } else {
    abre(Q_Valor, {{"valor", Variant(u)}});
    Poe(d, "VALOR_UNITARIO", Valor(Q_Valor, "VALOR"));
  }
  // 23.
  if (Num(d, "VALOR_UNITARIO") == 0) {
    // Tested after the cut, so that a price such as 0.00004, which becomes 0, is caught too.
    MessageDlg("O item está com o valor unitário zerado. Verifique!", MsgDlgType::Error, mbOK);
    if (dlg) focaEdit(dlg->DBEdit3);
    Abort();
  }
  // 24.
  if (Nulo(d, "CODIGO_PRODUTO_FATURAMENTO"))
    Poe(d, "SEQUENCIAL_PRODUTO_FATURAMENTO", Variant::Null());
  else
    Poe(d, "SEQUENCIAL_PRODUTO_FATURAMENTO",
        RetornaCampo("ORVEX_VEN.PRODUTO", "SEQUENCIAL_PRODUTO", "CODIGO_PRODUTO", "", Valor(d, "CODIGO_PRODUTO_FATURAMENTO")));
  // 25. The billing unit must be a conversion unit of the product.
  if (!Trim(Txt(d, "UNIDADE_MEDIDA_FATURAMENTO")).empty()) {
    // The conversion is looked for in the material of the product that will be invoiced; the
    // item's own product stands in when no billing product is given.
    std::string produto = Trim(Txt(d, "CODIGO_PRODUTO_FATURAMENTO"));
    if (produto.empty()) produto = Txt(d, "CODIGO_PRODUTO");
    db::Query q("Data_base");
    Linhas(q.SQL(), {"SELECT /*PRG #271 */ U.DESCRICAO",
                     "  FROM ORVEX_MAT.UNIDADE_MEDIDA U, ORVEX_MAT.CONVERSAO_UNIDADE C, ORVEX_VEN.PRODUTO P",
                     " WHERE U.CODIGO_UNIDADE_MEDIDA = C.UNIDADE_MEDIDA_CONVERSAO",
                     "   AND C.UNIDADE_MEDIDA_CONVERSAO = :CODIGO_UNIDADE_FATURAMENTO",
                     "   AND C.CODIGO_MATERIAL = P.CODIGO_MATERIAL",
                     "   AND P.CODIGO_PRODUTO = :CODIGO_PRODUTO"});
    q.ParamByName("CODIGO_UNIDADE_FATURAMENTO").SetAsString(Txt(d, "UNIDADE_MEDIDA_FATURAMENTO"));
    q.ParamByName("CODIGO_PRODUTO").SetAsString(produto);
    q.Open();
    if (q.IsEmpty())
      recusa("Unidade de Medida não permitida! É preciso cadastrar esta unidade de medida nas conversões de unidade "
             "do cadastro de produto.");
  }
  // 26.
  if (dlg && dlg->vVisualizaCriterioFat == 1 && Txt(d, "UNIDADE_MEDIDA_FATURAMENTO") == dlg->vUnidadeMedida) {
    MessageDlg("A unidade de medida do critério de faturamento tem que ser diferente da unidade de medida informada "
               "no folder geral opção \"Tipo de Medida\".",
               MsgDlgType::Error, mbOK);
    if (auto* e = dlg->Find<TWinControl>("DBEdit6"); e && e->CanFocus()) e->SetFocus();
    Abort();
  }
  // 27., 28.
  if (dlg) {
    dlg->VerificaExpedicao();
    // A user without the permission is stopped by a bare Abort, with no message from this handler.
    if (editando && !dlg->ValidaPermissaoUsuario(Num(d, "COMISSAO"))) Abort();
  }
  // 29. An order the grouping has taken.
  if (editando && RetornaConfiguracao("UTILIZA_PEDIDO_PLATAFORMA").AsString() == "1") {
    // A change in one of these columns is what makes the grouping matter; an item edited
    // elsewhere, for instance in its notes, is saved without these queries. The unit price counts
    // only while the dialog shows the billing criteria.
    bool mudou = false;
    for (const char* c : {"SEQUENCIAL_PRODUTO_FATURAMENTO", "UNIDADE_MEDIDA_FATURAMENTO", "QUANTIDADE_FATURAMENTO",
                          "VALOR_UNITARIO_FATURAMENTO", "SEQUENCIAL_PRODUTO", "QUANTIDADE"})
      mudou = mudou || Mudou(d, c);
    mudou = mudou || (dlg && dlg->vVisualizaCriterioFat == 1 && Mudou(d, "VALOR_UNITARIO"));
    if (mudou) {
      db::Query q("Data_Base");
      if (Num(cab, "PEDIDO_PLATAFORMA") == 1) {
        // An order of the platform is locked when it is part of a grouping and at least one order
        // made from it has an invoice that is not cancelled. The inner DECODE gives 1 per item row
        // with such an invoice, the outer one turns any positive sum into 1 and a null sum, from
        // no rows, into 0.
        Linhas(q.SQL(), {"SELECT /*PRG #270*/ COUNT(*) TEM_DISTRIBUICAO,",
                         "       DECODE(SUM(DECODE((SELECT COUNT(*) FROM ORVEX_MAT.NOTA_SAIDA N",
                         "                           WHERE N.SEQUENCIAL_PEDIDO = D.SEQUENCIAL_PEDIDO",
                         "                             AND NVL(N.SITUACAO,'X') <> 'C'), 0, 0, 1)), 0, 0, NULL, 0, 1) TEM_NOTA",
                         "  FROM ORVEX_VEN.ITEM_DISTRIBUICAO_PEDIDO I, ORVEX_VEN.DISTRIBUICAO_PEDIDO D",
                         " WHERE D.ID_DISTRIBUICAO_PEDIDO = I.ID_DISTRIBUICAO_PEDIDO",
                         "   AND I.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO"});
        abre(q, {{"SEQUENCIAL_PEDIDO", Valor(cab, "SEQUENCIAL_PEDIDO")}});
        if (Num(q, "TEM_DISTRIBUICAO") != 0 && Num(q, "TEM_NOTA") == 1)
          recusa("Alteração não permitida! O Pedido já foi agrupado pelo programa de Agrupamento de Pedidos!",
                 MsgDlgType::Error);
      } else {
        // An order that is not of the platform is tested from the other side: it is locked when
        // the grouping itself created it.
        Linhas(q.SQL(), {"SELECT /*PRG #270*/ 1 FROM ORVEX_VEN.DISTRIBUICAO_PEDIDO",
                         " WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO"});
        abre(q, {{"SEQUENCIAL_PEDIDO", Valor(cab, "SEQUENCIAL_PEDIDO")}});
        if (!q.IsEmpty())
          recusa("Alteração não permitida! Este Pedido foi gerado pelo Agrupamento de Pedidos. É necessário Desfazer o "
                 "Agrupamento para efetuar a alteração!",
                 MsgDlgType::Error);
      }
    }
  }
  // 30.
  if (RetornaCampo("ORVEX_VEN.PEDIDO", "SITUACAO", "SEQUENCIAL_PEDIDO", "", Valor(cab, "SEQUENCIAL_PEDIDO")).AsString() ==
      "F")
    recusa("Alteração não permitida! O Pedido já foi faturado!", MsgDlgType::Error);
  // 31. The items one invoice may carry: this order's other items and this one.
  if (v_codigo_pais_empresa == 5860 && v_total_itens_nota > 0) {
    // Leaving out this item's key and adding 1 counts it once whether it is new or already stored.
    // With a limit of 20, nineteen others give 20 and pass, twenty others give 21 and are refused.
    db::Query q("Data_Base");
    Linhas(q.SQL(), {"SELECT /*PRG#270*/ COUNT(1) + 1 ITENS FROM ORVEX_VEN.ITEM_PEDIDO",
                     " WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO",
                     "   AND SEQUENCIAL_ITEM_PEDIDO <> :SEQUENCIAL_ITEM_PEDIDO"});
    abre(q, {{"SEQUENCIAL_PEDIDO", Valor(cab, "SEQUENCIAL_PEDIDO")},
             {"SEQUENCIAL_ITEM_PEDIDO", Valor(d, "SEQUENCIAL_ITEM_PEDIDO")}});
    if (Num(q, "ITENS") > v_total_itens_nota)
      recusa("Este pedido excedeu o total de " + FloatToStr(v_total_itens_nota) +
                 " itens! Por favor, gere um novo pedido! ",
             MsgDlgType::Error);
  }
  // 32., 33.
  if (vExigeInfPedidoCompraXML == 1) {
    if (Num(d, "CODIGO_ITEM_PEDIDO_CLIENTE") <= 0) {
      MessageDlg("ATENÇÃO! É obrigatório informar o Item Pedido Cliente. Por favor verifique!", MsgDlgType::Warning, mbOK);
      if (dlg && dlg->edtItemPedidoCliente->CanFocus()) dlg->edtItemPedidoCliente->SetFocus();
      Abort();
    }
    if (Trim(Txt(d, "CODIGO_PRODUTO_CLIENTE")).empty()) {
      MessageDlg("ATENÇÃO! É obrigatório informar o Código Produto Cliente. Por favor verifique!", MsgDlgType::Warning,
                 mbOK);
      if (dlg && dlg->edtCodigoProdutoCliente->CanFocus()) dlg->edtCodigoProdutoCliente->SetFocus();
      Abort();
    }
  }
  if (vExigeInfQtdeAuxiliar == 1 && Txt(d, "MODO_EMBARQUE") == "B" && Num(d, "QUANTIDADE_AUXILIAR") <= 0) {
    MessageDlg("ATENÇÃO! É obrigatório informar a Quantidade Auxiliar. Por favor verifique!", MsgDlgType::Warning, mbOK);
    if (dlg && dlg->DBEdit10->CanFocus()) dlg->DBEdit10->SetFocus();
    Abort();
  }
  // 34.-36.
  if (Txt(d, "TIPO_UNIDADE_MEDIDA") == "P" && dlg) Poe(d, "PESO_MEDIO_ESTOQUE", Variant(dlg->xPeso));
  // Written this late because these are the figures of step 9, and a refusal before this point
  // leaves the columns alone.
  Poe(d, "QUANTIDADE_ITEM", Variant(quantidadeItem));
  Poe(d, "PESO_ITEM", Variant(pesoItem));
  // The list's select shows the stored "P" and "U" as "KG" and "UN", and the write statements bind
  // the column as it stands. Without this way back, the display codes would be stored and the
  // selects that test for "P" or "U" would misread the item.
  if (Txt(d, "TIPO_UNIDADE_MEDIDA") == "KG") Poe(d, "TIPO_UNIDADE_MEDIDA", Variant("P"));
  if (Txt(d, "TIPO_UNIDADE_MEDIDA") == "UN") Poe(d, "TIPO_UNIDADE_MEDIDA", Variant("U"));
  // The last act of the handler, so an amount here means that every check was passed.
  vValorPendenteItem = pendente;
}

// --------------------------------------------------------------- after post

void TF_DigitacaoPedidoDetalhe::Q_Item_PedidoAfterPost(db::Dataset& d) {
  // Runs with the row posted to the cache but not yet in the database. The order matters: the
  // header's total, the row itself, then everything read from stored rows.
  TF_DigitacaoPedido& lista = Lista();
  db::Query& cab = lista.MainTable;
  // The item's value joins the header's total now that every check passed;
  // a save that fails from here on takes it back out.
  const double pendente = vValorPendenteItem;
  // Taken once, so a later post that brings no amount of its own adds nothing.
  vValorPendenteItem = 0;
  // Read before the row is applied: committing the updates clears its
  // original values.
  const double quantidadeAnterior = Num(d.FieldByName("QUANTIDADE").OldValue());
  // A field can only be assigned in edit or insert state, so a header that is just being browsed
  // is put into edit first.
  if (cab.State() == db::dsBrowse) cab.Edit();
  if (cab.FindField("VALOR_TOTAL")) cab.FieldByName("VALOR_TOTAL").SetAsFloat(Num(cab, "VALOR_TOTAL") + pendente);
  try {
    // 1.
    if (Q_Item_Pedido.UpdatesPending()) {
      // Sends the cached row through the write statements, then marks it as settled so that the
      // next apply does not send it again.
      Q_Item_Pedido.ApplyUpdates();
      Q_Item_Pedido.CommitUpdates();
    }
    // 2.
    Q_Peso.Close();
    // The weight is summed from the stored items, so it has to be read after the row is written.
    Q_Peso.Open();
    vExecutouAtualizacaoLimiteCredCliente = false;
    HabilitaCondicaoPagamento();
    AtualizaCreditoCliente();
    // 3. What the stock cannot serve goes to the cut list.
    TF_DigitacaoPedidoDetalheProduto* dlg = F_DigitacaoPedidoDetalheProduto;
    db::Dataset* estoque = dlg ? &dlg->Q_Estoque_venda : nullptr;
    if (estoque && Num(lista.Q_Parametros, "CORTE_AUTOMATICO_PEDIDO") == 1 && Txt(d, "MODO_EMBARQUE") == "L") {
      // A stock query that is closed or empty counts as nothing available, and the notice then
      // appears for any positive quantity.
      double disponivel = 0;
      if (estoque->Active() && !estoque->IsEmpty())
        disponivel = Num(*estoque, Txt(d, "TIPO_UNIDADE_MEDIDA") == "U" ? "DISPONIVEL_CAIXA" : "DISPONIVEL_PESO");
      // When an item is altered, its former quantity counts as available to it again. With 5 in
      // stock, 10 before and 12 now, 15 are available and no notice appears; with 20 now, it does.
      if (modifica_item) disponivel += quantidadeAnterior;
      if (Num(d, "QUANTIDADE") > disponivel)
        MessageDlg("Estoque disponível insuficiente, a quantidade remanescente será incluída no corte de pedidos!",
                   MsgDlgType::Information, mbOK);
    }
    // 4.
    if (Num(cab, "DISTRIBUICAO_REDE") == 1 || Num(cab, "DISTRIBUIR_PEDIDO_FILHO") == 1) {
      db::Query q("Data_Base");
      Linhas(q.SQL(), SqlDistribuicaoItem());
      for (const char* p : {"SEQUENCIAL_ITEM_PEDIDO", "SEQUENCIAL_PEDIDO"}) {
        // The type is set before the value, so the parameter is bound as a number even when the
        // value is null.
        q.ParamByName(p).SetDataType(db::FieldType::Float);
        q.ParamByName(p).SetValue(Valor(d, p));
      }
      q.ExecSQL();
    }
  } catch (...) {
    // The amount is taken back only while the header is still being edited, since it could not be
    // assigned otherwise. The bare throw passes on the same exception, so the caller sees the
    // original failure.
    if (cab.FindField("VALOR_TOTAL") && Editando(cab))
      cab.FieldByName("VALOR_TOTAL").SetAsFloat(Num(cab, "VALOR_TOTAL") - pendente);
    throw;
  }
}

}  // namespace orvex
