/*
 * Sets up the rows a release needs and runs its list and edit form without a user. LiberacaoRows
 * only composes SQL text; LiberacaoDb executes it, opens the list on first use and queues what the
 * modal form will do before asking the list to open it. The helpers share one list form, its
 * MainTable and the global form pointers, so a row left in insert or edit state carries over to
 * the next step. Grava() fills that row and calls the form's own save handler, while Conta() and
 * Guardado() read the result back through separate queries.
 */
#pragma once
// The order database (company 1, user ANA, agent 5 of entity "500",
// customer 7 of entity "600", table T1 of unit prices, condition "28") with
// what a release reads: product 1 coded 1001, its price 12.3456 in table 1
// (cost 8), and the hidden release list with its record edit form.
#include <functional>
#include <string>

#include "approvals/liberacao/u_liberacaopreco.h"
#include "approvals/liberacao/u_liberacaoprecodetalhe.h"
#include "core/u_orvex_db.h"
#include "platform/base/exception.h"
#include "tests/orders/pedidos_fixture.h"

namespace orvex::testing_liberacao {

using namespace orvex::testing_pedidos;
using namespace ui;

struct LiberacaoRows {
  // A band of the current user.
  static std::string Faixa(int id, double minimo, double maximo, const char* tipo = "P") {
    // The two statements are joined by "; " because Execs() splits on exactly that text. One id
    // serves as the key of both rows, so each call in a test needs its own.
    return "INSERT INTO ORVEX_VEN.FAIXA_LIBERACAO_PRECO (ID_FAIXA_LIBERACAO_PRECO, PERCENTUAL_MINIMO, "
           "PERCENTUAL_MAXIMO, TIPO_FAIXA) VALUES (" +
           std::to_string(id) + ", " + Numero(minimo) + ", " + Numero(maximo) + ", '" + tipo +
           "'); INSERT INTO ORVEX_VEN.FAIXA_LIBERACAO_PRECO_USER (ID_FAIXA_LIBERACAO_PRECO_USER, "
           "ID_FAIXA_LIBERACAO_PRECO, USUARIO) VALUES (" +
           std::to_string(id) + ", " + std::to_string(id) + ", 'ANA')";
  }
  static std::string Numero(double v) {
    // std::to_string writes six decimals, so 12.3456 becomes 12.345600. Its decimal separator
    // follows the C locale, and a comma there would break the SQL.
    std::string s = std::to_string(v);
    return s;
  }
};

struct LiberacaoDb : PedidosDb {
  // Null until Lista() first runs. The form is created with the Application as owner, so this
  // pointer is never deleted here.
  TF_LiberacaoPreco* lista = nullptr;

  void SetUp() override {
    PedidosDb::SetUp();
    for (const char* sql : {
             "UPDATE ORVEX_VEN.PRODUTO SET CODIGO_PRODUTO = 1001 WHERE SEQUENCIAL_PRODUTO = 1",
             "INSERT INTO ORVEX_VEN.V_TABELA_PRECO_VARIACAO (SEQUENCIAL_TABELA_PRECO, SEQUENCIAL_PRODUTO, PRECO, "
             "PRECO_CUSTO, VENDA_LIBERADA) VALUES (1, 1, 12.3456, 8, 1)",
         })
      Exec(sql);
  }
  void TearDown() override {
    lista = nullptr;
    PedidosDb::TearDown();
  }
  // Runs the statements one by one: "A; B" gives A, then B from the position after the separator.
  // A "; " inside a quoted value would split too; an empty string runs nothing.
  void Execs(const std::string& sqls) {
    size_t inicio = 0;
    while (inicio < sqls.size()) {
      size_t fim = sqls.find("; ", inicio);
      Exec(sqls.substr(inicio, fim == std::string::npos ? std::string::npos : fim - inicio));
      if (fim == std::string::npos) break;
      inicio = fim + 2;
    }
  }
  void Faixa(int id, double minimo, double maximo, const char* tipo = "P") {
    Execs(LiberacaoRows::Faixa(id, minimo, maximo, tipo));
  }
  void Permissao(int valor) {
    Exec("UPDATE ORVEX_RH.FUNCIONARIO SET PERMITE_PREC_FORA_FX_LIBERACAO = " + std::to_string(valor) +
         " WHERE USERNAME = 'ANA'");
  }
  // Has no WHERE, so every price row changes.
  void PrecoTabela(double preco) {
    Exec("UPDATE ORVEX_VEN.V_TABELA_PRECO_VARIACAO SET PRECO = " + LiberacaoRows::Numero(preco));
  }

  // Later calls return the same form without running Localiza() again.
  TF_LiberacaoPreco& Lista() {
    if (!lista) {
      lista = NewForm<TF_LiberacaoPreco>(&Application());
      F_LiberacaoPreco = lista;
      lista->SelecionaEmpresa(Variant(1));
      lista->Localiza();
    }
    return *lista;
  }
  db::Query& Linha() { return Lista().MainTable; }
  TF_LiberacaoPrecoDetalhe& Detalhe() { return *F_LiberacaoPrecoDetalhe; }

  // A new release of customer 7, agent 5, table T1 and product 1 released
  // at `liberado`, as the record edit form holds it; `ajusta` changes it,
  // then the save runs. True when the save went through.
  bool Grava(double liberado, const std::function<void(db::Query&)>& ajusta = {}) {
    bool gravou = false;
    // Queued before AbreLiberacao(), because the modal runs inside that call; this also keeps the
    // captured locals alive.
    modals.Expect("F_LiberacaoPrecoDetalhe", [&](TForm&) {
      db::Query& d = Linha();
      auto poe = [&](const char* f, const Variant& v) { d.FieldByName(f).SetValue(v); };
      poe("CODIGO_CLIENTE", Variant(7));
      poe("CODIGO_ENTIDADE_CLIENTE", Variant("600"));
      poe("CODIGO_REPRESENTANTE", Variant(5));
      poe("CODIGO_ENTIDADE_REPRESENTANTE", Variant("500"));
      poe("SEQUENCIAL_TABELA_PRECO", Variant(1));
      poe("Número Tabela", Variant("T1"));
      poe("SEQUENCIAL_PRODUTO", Variant(1));
      poe("CODIGO_PRODUTO", Variant(1001));
      poe("VARIACAO_UNIDADE_VENDIDA", Variant(0));
      poe("Preço Liberado", Variant(liberado));
      // Runs last so that a test can override any value set above.
      if (ajusta) ajusta(d);
      try {
        Detalhe().B_GravaClick(Detalhe().B_Grava);
        gravou = true;
        return mrOk;
      } catch (const EAbort&) {
        // Returns the refused row to browse state, so the next release can start cleanly.
        if (d.State() == db::dsInsert || d.State() == db::dsEdit) d.Cancel();
        return mrCancel;
      }
    });
    Lista().AbreLiberacao(false);
    return gravou;
  }
  int Conta(const std::string& sql) {
    db::Query q("Data_Base");
    q.SQL().Add(sql);
    q.Open();
    return q.Fields(0).AsInteger();
  }
  Variant Guardado(const std::string& coluna, const std::string& onde = "1 = 1") {
    db::Query q("Data_Base");
    q.SQL().Add("SELECT " + coluna + " FROM ORVEX_VEN.LIBERACAO_PRECO WHERE " + onde);
    q.Open();
    // Null means either no matching row or a stored null.
    return q.IsEmpty() ? Variant::Null() : q.Fields(0).Value();
  }
  int Liberacoes() { return Conta("SELECT COUNT(*) FROM ORVEX_VEN.LIBERACAO_PRECO"); }
  // The next message must be `texto` with the icon `tipo`.
  void Espera(const std::string& texto, MsgDlgType tipo) {
    dialogs.ExpectCall([texto, tipo](const DialogRequest& r) {
      EXPECT_EQ(r.text, texto);
      EXPECT_EQ(static_cast<int>(r.type), static_cast<int>(tipo)) << texto;
      return IDOK;
    });
  }
};

}  // namespace orvex::testing_liberacao
