#pragma once
// The order list's database (company 1 by sales region, user ANA, agent 5,
// customer 7) with what load lists add: a Marchant agent 9 (commission
// type 'R', the same entity as customer 7), the order list open on today's
// orders, and the load-list form shown on it.
#include <set>
#include <string>
#include <vector>

#include "approvals/romaneio/u_adiciona_pedido_romaneio.h"
#include "approvals/romaneio/u_digitacaopedido_seleciona_romaneio.h"
#include "core/u_orvex_db.h"
#include "forms/pesquisaglobal.h"
#include "orders/u_digitacaopedido.h"
#include "tests/orders/pedidos_fixture.h"

namespace orvex::testing_romaneio {

using namespace orvex::testing_pedidos;
using namespace ui;

struct RomaneioDb : PedidosDb {
  TF_DigitacaoPedido* lista = nullptr;
  TF_AdicionaPedidoRomaneio* form = nullptr;

  void SetUp() override {
    PedidosDb::SetUp();
    for (const char* sql : {
             "INSERT INTO ORVEX_FIN.TIPO_COMISSAO (CODIGO_TIPO_COMISSAO, DESCRICAO, COMPOSICAO) VALUES (1, 'Padrão', 'S')",
             "INSERT INTO ORVEX_FIN.TIPO_COMISSAO (CODIGO_TIPO_COMISSAO, DESCRICAO, COMPOSICAO) VALUES (2, 'Repasse', 'R')",
             "UPDATE ORVEX_FIN.REPRESENTANTE SET CODIGO_TIPO_COMISSAO = 1",
             "INSERT INTO ORVEX_FIN.REPRESENTANTE (CODIGO_REPRESENTANTE, ID_ENTIDADE, CODIGO_TIPO_COMISSAO) VALUES (9, 60, 2)",
             "INSERT INTO ORVEX_FIN.ESPECIE_COBRANCA_REPRES (CODIGO_REPRESENTANTE, ID_ESPECIE_COBRANCA, PEDIDO_MINIMO) "
             "VALUES (9, 1, 100)",
             "INSERT INTO ORVEX_FIN.REGIAO_USUARIO (SEQUENCIAL_REGIAO_VENDA, USUARIO) VALUES (1, 'ANA')",
         })
      Exec(sql);
    F_PesquisaGlobal5 = NewForm<TF_PesquisaGlobal5>(&Application());
    RegistraRomaneio();
  }
  void TearDown() override {
    RegistraFormRomaneio(nullptr);
    PedidosDb::TearDown();
    F_PesquisaGlobal5 = nullptr;
  }

  // A closed order of today worth 200,00 (over agent 5's minimum of 100),
  // delivered tomorrow.
  void Pedido(int seq, std::map<std::string, std::string> cols = {}, bool item = true) {
    std::map<std::string, std::string> v = {{"DATA_ENTREGA", Dia(hoje + 1)}};
    for (auto& [k, x] : cols) v[k] = x;
    AddPedido(seq, seq, v);
    if (item) AddItem(seq * 10, seq, 10, 20);
  }
  void Direito(const std::string& coluna, int valor) {
    Exec("UPDATE ORVEX_RH.FUNCIONARIO SET " + coluna + " = " + std::to_string(valor) + " WHERE USERNAME = 'ANA'");
  }
  void Romaneio(int seq, const std::string& usuario = "ANA", int diasAtras = 0, int expedido = 0,
                const std::string& lacre = "NULL") {
    Exec("INSERT INTO ORVEX_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA, DATA, USUARIO_VISTO, "
         "SEQUENCIAL_REGIAO_VENDA, EXPEDIDO, NUMERO_LACRE) VALUES (" +
         std::to_string(seq) + ", 1, " + Dia(hoje - diasAtras) + ", '" + usuario + "', 1, " +
         std::to_string(expedido) + ", " + lacre + ")");
  }

  // The order list searched on today's orders, then the load-list form
  // shown on it (the filter mode of the list unless given).
  void AbreLista() {
    lista = Application().CreateForm(F_DigitacaoPedido);
    lista->Show();
    lista->B_LocalizaClick(lista->B_Localiza);
  }
  void Abre(const std::string& filtro = "R") {
    if (!lista) AbreLista();
    form = Application().CreateForm(F_AdicionaPedidoRomaneio);
    form->vFiltro_digitacao_pedido = filtro;
    form->Show();
  }

  static std::vector<int> Chaves(db::Dataset& d, const char* campo = "SEQUENCIAL_PEDIDO") {
    std::vector<int> out;
    if (!d.Active()) return out;
    db::Bookmark b = d.GetBookmark();
    for (d.First(); !d.Eof(); d.Next()) out.push_back(d.FieldByName(campo).AsInteger());
    if (b && d.BookmarkValid(b)) d.GotoBookmark(b);
    return out;
  }
  std::vector<int> Candidatos() { return Chaves(form->Q_Pedidos); }
  std::set<int> CandidatosSet() {
    auto v = Candidatos();
    return {v.begin(), v.end()};
  }
  // Selects these candidates (Ctrl+click) and nothing else.
  void Seleciona(TDBGrid* grid, db::Dataset& d, std::vector<int> chaves) {
    grid->ClearSelectedRows();
    for (int c : chaves) {
      ASSERT_TRUE(d.Locate("SEQUENCIAL_PEDIDO", Variant(c))) << c;
      grid->SelectRow(d.GetBookmark(), true);
    }
  }
  // (order, position) of the list's orders in list order.
  std::vector<std::pair<int, int>> Posicoes(int romaneio) {
    db::Query q("Data_Base");
    q.SQL().Add("SELECT SEQUENCIAL_PEDIDO, ORDEM_CARREGAMENTO FROM ORVEX_VEN.PEDIDO WHERE SEQUENCIAL_ROMANEIO = " +
                std::to_string(romaneio) + " ORDER BY ORDEM_CARREGAMENTO, SEQUENCIAL_PEDIDO");
    q.Open();
    std::vector<std::pair<int, int>> out;
    for (; !q.Eof(); q.Next()) out.emplace_back(q.Fields(0).AsInteger(), q.Fields(1).AsInteger());
    return out;
  }
  int Conta(const std::string& sql) {
    db::Query q("Data_Base");
    q.SQL().Add(sql);
    q.Open();
    return q.Fields(0).AsInteger();
  }
  // Runs a handler as the user's click does: a refusal is a silent abort.
  template <class F>
  static bool Aborta(F&& f) {
    try {
      f();
    } catch (const EAbort&) {
      return true;
    }
    return false;
  }
  int Romaneios() { return Conta("SELECT COUNT(*) FROM ORVEX_VEN.ROMANEIO"); }
  int ChaveZero() { return Conta("SELECT COUNT(*) FROM ORVEX.CLAUSULA_IN WHERE CHAVE = 0"); }
};

}  // namespace orvex::testing_romaneio
