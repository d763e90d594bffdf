// "&Gerar Romaneio" of the order list.
#include "core/u_orvex_db.h"
#include "orders/u_digitacaopedido.h"
#include "platform/ui/application.h"
#include "platform/ui/dialogs.h"

namespace orvex {

using namespace ui;

namespace {
// Built on first call, so a registration that runs before this unit's own globals are initialised
// still finds it. It stays empty until RegistraFormRomaneio fills it.
CriaFormRomaneio& Criador() {
  static CriaFormRomaneio cria;
  return cria;
}
}  // namespace

void RegistraFormRomaneio(CriaFormRomaneio cria) { Criador() = std::move(cria); }

void TF_DigitacaoPedido::B_CarregamentoClick(TObject*) {
  if (!B_Carregamento->Enabled()) return;
  {
    db::Query q("Data_Base");
    q.SQL().Add("SELECT /*PRG# 0263*/ PERMITE_GERAR_ROM_TELA_PEDIDO FROM ORVEX_RH.FUNCIONARIO WHERE USERNAME = USER");
    q.Open();
    if (q.IsEmpty() || q.Fields(0).AsInteger() != 1) {
      MessageDlg("Atenção! Usuário sem permissão para gerar romaneio! Verifique!", MsgDlgType::Warning, mbOK);
      Abort();
    }
  }
  // Key 2 is the list that the EXISTS filter below reads; it is emptied first so that orders from
  // an earlier click are not carried along.
  LimpaClausulaIn(2);
  bool inseriu = false;
  if (MainTable.Active() && !MainTable.IsEmpty()) {
    MainTable.DisableControls();
    // Its destructor turns the controls back on even when an insert raises; on the normal path
    // that comes after the return to the first row.
    struct Enable {
      db::Dataset& d;
      ~Enable() { d.EnableControls(); }
    } enable{MainTable};
    // The rows the grid shows through its own filter, whatever the ticks.
    for (int r = 0; r < view_Pedido->RecordCount(); ++r) {
      Variant chave = view_Pedido->Value(r, "SEQUENCIAL_PEDIDO");
      if (chave.AsString().empty()) continue;
      InsereClausulaIn(2, chave);
      inseriu = true;
    }
    MainTable.First();
  }
  if (!Criador()) throw Exception("O formulário de montagem de romaneio não está disponível.");
  if (!Q_Parametros.Active()) {
    Q_Parametros.ParamByName("CODIGO_EMPRESA").SetValue(Q_Empresa.FieldByName("CODIGO_EMPRESA").Value());
    Q_Parametros.Open();
  }
  const bool carregamento = Q_Parametros.FieldByName("UTILIZA_ORDEM_CARREGAMENTO").AsInteger() != 0;
  // With no order collected the filter is empty text, not an EXISTS over an empty list, which
  // would match nothing.
  const std::string filtro =
      inseriu ? " AND EXISTS (SELECT 1 FROM ORVEX.CLAUSULA_IN WHERE CHAVE = 2 AND NUMERO = PEDIDO.SEQUENCIAL_PEDIDO) "
              : std::string();
  TForm* form = Criador()(*this, carregamento, filtro);
  if (!form)
    throw Exception("O romaneio por ordem de carregamento ainda não está disponível nesta versão.");
  // Frees the form also when ShowModal raises; on the normal path that happens after
  // RefazPesquisa.
  struct Libera {
    TForm* f;
    ~Libera() { ui::Free(f); }
  } libera{form};
  form->ShowModal();
  RefazPesquisa();
}

}  // namespace orvex
