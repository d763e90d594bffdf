// "Liberar Preço de Venda" of the order detail: the current item's price
// released through the approvals' hidden release list.
#include "core/u_orvex_db.h"
#include "orders/campos_dataset.h"
#include "orders/u_digitacaopedido.h"
#include "orders/u_digitacaopedidodetalhe.h"
#include "platform/base/exception.h"
#include "platform/ui/dialogs.h"

namespace orvex {

using namespace ui;
using namespace campos;

namespace {
// Held in a function-local static, so the first call constructs it, even when a registration runs
// during another source file's static initialisation.
CriaLiberacaoPreco& Criador() {
  static CriaLiberacaoPreco cria;
  return cria;
}
}  // namespace

// The last registration wins. Passing an empty creator switches the feature off again, because the
// next function tests for one.
void RegistraLiberacaoPreco(CriaLiberacaoPreco cria) { Criador() = std::move(cria); }

// Returns null when no creator is registered, so the caller has to check the result before using
// it.
LiberacaoPrecoPedido* CriaListaLiberacaoPreco(TComponent* owner) {
  return Criador() ? Criador()(owner) : nullptr;
}

// Has to run before the button can be clicked: it sets the query text whose parameters the click
// handler binds, and then attaches that handler.
void TF_DigitacaoPedidoDetalhe::CriaLiberacaoPreco() {
  Q_LiberacaoPreco.Name = "Q_LiberacaoPreco";
  // Ascending order in Oracle puts nulls last, so a release already tied to this item comes before
  // one tied to no item. The handler reads just the first row.
  Linhas(Q_LiberacaoPreco.SQL(),
         {"SELECT /*PRG#270*/ TMP.ID_LIBERACAO_PRECO",
          "  FROM (SELECT L.ID_LIBERACAO_PRECO, L.SEQUENCIAL_ITEM_PEDIDO",
          "          FROM ORVEX_VEN.LIBERACAO_PRECO L",
          "         WHERE L.CODIGO_CLIENTE = :CODIGO_CLIENTE",
          "           AND L.CODIGO_REPRESENTANTE = :CODIGO_REPRESENTANTE",
          "           AND L.SEQUENCIAL_TABELA_PRECO = :SEQUENCIAL_TABELA_PRECO",
          "           AND L.SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO",
          "           AND L.CODIGO_EMPRESA = :CODIGO_EMPRESA",
          "           AND L.DATA_VENCIMENTO = :DATA_VENCIMENTO",
          "           AND L.PESO_MINIMO_LIBERACAO = :QUANTIDADE",
          "           AND (L.SEQUENCIAL_ITEM_PEDIDO IS NULL OR L.SEQUENCIAL_ITEM_PEDIDO = :SEQUENCIAL_ITEM_PEDIDO)) TMP",
          " ORDER BY TMP.SEQUENCIAL_ITEM_PEDIDO"});
  btnLiberarPrecoVenda->OnClick = [this](TObject* s) { btnLiberarPrecoVendaClick(s); };
}

void TF_DigitacaoPedidoDetalhe::btnLiberarPrecoVendaClick(TObject*) {
  if (!Q_Item_Pedido.Active() || Q_Item_Pedido.IsEmpty()) return;
  db::Query& cab = Cabecalho();
  if (Num(cab, "RESTANTE_MIX_PRODUTO") > 0) {
    MessageDlg("Não é permitido lançar Liberação de Preço enquanto a quantidade restante for maior que zero",
               MsgDlgType::Error, mbOK);
    return;
  }
  // Without the approvals' release list there is nothing to open.
  if (!liberacaoPreco) {
    MessageDlg("A liberação de preço não está disponível nesta instalação.", MsgDlgType::Error, mbOK);
    return;
  }
  // Its destructor runs on every way out after the object is declared: both returns, the normal
  // end and an exception. It has to swallow its own errors, since throwing during unwinding would
  // end the program.
  struct Limpa {
    TF_DigitacaoPedidoDetalhe& f;
    db::Query& cab;
    ~Limpa() {
      // The release may have changed the item's price: the items are read
      // again, also after an error.
      try {
        if (f.liberacaoPreco) f.liberacaoPreco->TelaPedido().clear();
        f.Q_Item_Pedido.Close();
        f.Q_Item_Pedido.ParamByName("SEQUENCIAL_PEDIDO").SetValue(Valor(cab, "SEQUENCIAL_PEDIDO"));
        f.Q_Item_Pedido.Open();
      } catch (...) {
        // The release's own error is the one the user must see.
      }
    }
  };
  Variant existente;
  {
    Q_LiberacaoPreco.Close();
    Q_LiberacaoPreco.ParamByName("CODIGO_CLIENTE").SetValue(Valor(cab, "CODIGO_CLIENTE"));
    Q_LiberacaoPreco.ParamByName("CODIGO_REPRESENTANTE").SetValue(Valor(cab, "CODIGO_REPRESENTANTE"));
    Q_LiberacaoPreco.ParamByName("SEQUENCIAL_TABELA_PRECO").SetValue(Valor(cab, "SEQUENCIAL_TABELA_PRECO"));
    Q_LiberacaoPreco.ParamByName("CODIGO_EMPRESA").SetValue(Valor(cab, "CODIGO_EMPRESA"));
    Q_LiberacaoPreco.ParamByName("SEQUENCIAL_PRODUTO").SetValue(Valor(Q_Item_Pedido, "SEQUENCIAL_PRODUTO"));
    Q_LiberacaoPreco.ParamByName("SEQUENCIAL_ITEM_PEDIDO").SetValue(Valor(Q_Item_Pedido, "SEQUENCIAL_ITEM_PEDIDO"));
    // A release matches only if its due date equals the order's issue date.
    Q_LiberacaoPreco.ParamByName("DATA_VENCIMENTO").SetValue(Variant::FromDate(cab.FieldByName("DATA_EMISSAO").AsDateTime()));
    Q_LiberacaoPreco.ParamByName("QUANTIDADE").SetValue(Valor(cab, "QUANTIDADE_PREVISTA"));
    Q_LiberacaoPreco.Open();
    // Stays null when nothing matches, and that later selects the branch for a new release.
    if (!Q_LiberacaoPreco.IsEmpty()) existente = Q_LiberacaoPreco.FieldByName("ID_LIBERACAO_PRECO").Value();
    Q_LiberacaoPreco.Close();
  }
  // Declared after the search, so a failure up there does not reread the items.
  Limpa limpa{*this, cab};
  LiberacaoPrecoPedido& lib = *liberacaoPreco;
  lib.SelecionaEmpresa(Valor(cab, "CODIGO_EMPRESA"));
  // Leaves exactly one blank row. This has to come before the reference to row 0 is taken, as
  // assigning would invalidate it.
  lib.TelaPedido().assign(1, TLiberacaoTelaPedido{});
  lib.Localiza();
  TLiberacaoTelaPedido& r = lib.TelaPedido()[0];
  // An existing release is positioned by its id, and the screen row receives only the item's
  // current price.
  if (!Nulo(existente)) {
    lib.PosicionaLiberacao(existente);
    r.PRECO_LIBERADO = Num(Q_Item_Pedido, "VALOR_UNITARIO");
    lib.AbreLiberacao(true);
    return;
  }
  // The screen row takes the entity codes of customer and representative, whereas the search above
  // used CODIGO_CLIENTE and CODIGO_REPRESENTANTE.
  r.CODIGO_CLIENTE = Num(cab, "CODIGO_ENTIDADE_CLIENTE");
  r.CODIGO_EMPRESA = Num(cab, "CODIGO_EMPRESA");
  r.CODIGO_REPRESENTANTE = Num(cab, "CODIGO_ENTIDADE_REPRESENTANTE");
  r.SEQUENCIAL_TABELA_PRECO = Num(cab, "SEQUENCIAL_TABELA_PRECO");
  r.NUMERO_TABELA = Txt(cab, "NUMERO_TABELA");
  r.CODIGO_PRODUTO = Num(Q_Item_Pedido, "CODIGO_PRODUTO");
  r.PRECO_ANTERIOR = 0;
  r.PRECO_LIBERADO = Num(Q_Item_Pedido, "VALOR_UNITARIO");
  r.DATA = Nulo(cab, "DATA_EMISSAO") ? 0 : cab.FieldByName("DATA_EMISSAO").AsDateTime();
  r.SEQUENCIAL_ITEM_PEDIDO = Num(Q_Item_Pedido, "SEQUENCIAL_ITEM_PEDIDO");
  // With 500 forecast on the order and 120 on the item, "P" gives 500 and "I" gives 120. Any other
  // type leaves the blank row's value.
  const std::string tipoQtde = Txt(cab, "TIPO_QTDE_NEGOCIADA");
  if (tipoQtde == "P") r.PESO_MINIMO_LIBERACAO = Num(cab, "QUANTIDADE_PREVISTA");
  else if (tipoQtde == "I") r.PESO_MINIMO_LIBERACAO = Num(Q_Item_Pedido, "QUANTIDADE_ITEM_FATOR");
  r.SEQUENCIAL_CONDICAO_PAGAMENTO = Num(cab, "SEQUENCIAL_CONDICAO_PAGAMENTO");
  r.CODIGO_CONDICAO_PAGAMENTO = Txt(cab, "CODIGO_CONDICAO_PAGAMENTO");
  lib.AbreLiberacao(false);
}

}  // namespace orvex
