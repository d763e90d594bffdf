// Prices and discounts of the order detail form: the price-table lookup
// texts run on the embedded dialect, the price lookup's fifteen arguments,
// the maximum price, the discount page, the decimal routines, the user's
// sales team and the credit panel's columns, figures and logo.
#include <QBuffer>
#include <QImage>

#include "platform/base/exception.h"
#include "platform/db/embedded/routines.h"
#include "tests/orders/detalhe_fixture.h"

namespace orvex::testing_pedidos {
namespace {

using db::Value;
using db::embedded::RoutineCall;
using db::embedded::ScopedRoutine;

// Adds one reader to the shared fixture. In this suite the step handed to Altera returns nothing;
// it just runs its checks while the detail form is open.
struct PrecosTest : DetalheDb {
  // The rows a lookup text returns, as "first column" values.
  std::vector<std::string> Linhas(const std::string& sql) {
    // A fresh query runs the text exactly as given and binds no parameters, so a text with an open
    // parameter cannot go through here. Only the first column is kept, in the order the database
    // returns it, so a caller expecting several rows must add its own ORDER BY.
    db::Query q("Data_Base");
    q.SQL().SetText(sql);
    q.Open();
    std::vector<std::string> r;
    for (; !q.Eof(); q.Next()) r.push_back(q.Fields(0).AsString());
    return r;
  }
};

TEST_F(PrecosTest, PriceTableLookupTextsRunAndListTheCustomersOrTheAgentsTables) {
  // Table 1 becomes a live table of company 1. Each table added below differs from it in one way
  // that matters: 2 belongs to company 2, 3 is cancelled and 4 has no link to the agent.
  Exec("UPDATE ORVEX_VEN.TABELA_PRECO SET CANCELADO = 0, CODIGO_EMPRESA = 1");
  Exec("INSERT INTO ORVEX_VEN.TABELA_PRECO (SEQUENCIAL_TABELA_PRECO, NUMERO_TABELA, DESCRICAO, CANCELADO, "
       "CODIGO_EMPRESA, VARIACAO_UNIDADE_VENDIDA) VALUES (2, 'T2', 'Tabela Norte', 0, 2, 1)");
  Exec("INSERT INTO ORVEX_VEN.TABELA_PRECO (SEQUENCIAL_TABELA_PRECO, NUMERO_TABELA, DESCRICAO, CANCELADO, "
       "CODIGO_EMPRESA) VALUES (3, 'T3', 'Tabela Cancelada', 1, 1)");
  // Without an agent link this table can only turn up through the customer's own list further
  // down.
  Exec("INSERT INTO ORVEX_VEN.TABELA_PRECO (SEQUENCIAL_TABELA_PRECO, NUMERO_TABELA, DESCRICAO, CANCELADO, "
       "CODIGO_EMPRESA) VALUES (4, 'T4', 'Tabela do Cliente', 0, 1)");
  // The shared fixture links table 1 to agent 5 already.
  for (int t : {2, 3})
    Exec("INSERT INTO ORVEX_VEN.TABELA_PRECO_REPRESENTANTE (CODIGO_REPRESENTANTE, SEQUENCIAL_TABELA_PRECO) VALUES (5, " +
         std::to_string(t) + ")");
  // The column values are SQL text, which is why the letter carries its own quotes and the number
  // does not.
  AddPedido(1, 100, {{"FECHADO", "0"}, {"SITUACAO", "'E'"}});
  Altera(100, [&](TF_DigitacaoPedidoDetalhe& d) {
    // The agent's tables, cancelled ones left out.
    std::string l = d.alimentaSqlTabelaPreco("L");
    // The whole text is compared, spacing included. The agent's number is written into it rather
    // than left as a parameter, so it can run as it stands.
    EXPECT_EQ(l,
              "SELECT /*PRG#270*/ T.descricao \"Descrição\", T.Numero_Tabela \"Número\" FROM ORVEX_VEN.Tabela_Preco T, "
              "ORVEX_VEN.Tabela_Preco_Representante TR WHERE TR.Sequencial_Tabela_preco = T.Sequencial_Tabela_preco   "
              "AND TR.Codigo_Representante = 5 AND T.Cancelado <> 1");
    // The second column is the table number, which fixes the order of the two rows. Table 3 drops
    // out as cancelled and table 4 because the agent has no link to it.
    EXPECT_EQ(Linhas(l + " ORDER BY 2"), (std::vector<std::string>{"Tabela Mato Grosso", "Tabela Norte"}));
    std::string p = d.alimentaSqlTabelaPreco("P");
    // Searching backwards from position 0 makes this a "starts with" check: it gives 0 when the
    // text opens with the prefix and npos otherwise.
    EXPECT_EQ(p.rfind("SELECT  T.descricao , T.numero_tabela, T.sequencial_tabela_preco, T.variacao_unidade_vendida, "
                      "T.tipo_qtde_negociada  FROM ORVEX_VEN.Tabela_Preco T,",
                      0),
              0u);
    // As the item dialog wraps it.
    db::Query q("Data_Base");
    // The outer WHERE names a column of the inner text, so the "P" form has to select it without
    // an alias. Of the agent's two live tables only table 2 has the value 1.
    q.SQL().SetText("SELECT TMP.* FROM (" + p + ") TMP WHERE TMP.VARIACAO_UNIDADE_VENDIDA = :VARIACAO_UNIDADE_VENDIDA");
    q.ParamByName("VARIACAO_UNIDADE_VENDIDA").SetAsInteger(1);
    q.Open();
    EXPECT_EQ(q.RecordCount(), 1);
    EXPECT_EQ(q.FieldByName("SEQUENCIAL_TABELA_PRECO").AsInteger(), 2);
    // Decentralised tables: the company's only.
    Exec("UPDATE ORVEX_VEN.PARAMETROS SET TABELA_PRECO_DESCENTRALIZADA = 1");
    // The open query holds the row it fetched before the update, so it is closed and opened again
    // for the form to see the new setting.
    lista->Q_Parametros.Close();
    lista->Q_Parametros.Open();
    l = d.alimentaSqlTabelaPreco("L");
    // The expected ending is 46 characters long, so the company filter must be the very last
    // condition. Changing that text means changing the number too.
    EXPECT_EQ(l.substr(l.size() - 46), " AND T.Cancelado <> 1 AND T.Codigo_Empresa = 1");
    // Table 2 is still linked to the agent and not cancelled, but it belongs to company 2.
    EXPECT_EQ(Linhas(l), (std::vector<std::string>{"Tabela Mato Grosso"}));
    // A customer with tables of its own sees only those, whatever the agent.
    Exec("INSERT INTO ORVEX_FIN.CLIENTE_TABELA_PRECO (CODIGO_CLIENTE, SEQUENCIAL_TABELA_PRECO) VALUES (7, 4)");
    l = d.alimentaSqlTabelaPreco("L");
    // For a customer with its own tables both kinds of lookup give the same text, unlike the
    // agent's case, where "L" and "P" select different columns.
    EXPECT_EQ(l, d.alimentaSqlTabelaPreco("P"));
    EXPECT_NE(l.find("CT.CODIGO_CLIENTE = 7"), std::string::npos);
    // The customer's number must already be in place of the parameter, since the reader below
    // binds nothing.
    EXPECT_EQ(l.find(":CODIGO_CLIENTE"), std::string::npos);
    EXPECT_EQ(Linhas(l), (std::vector<std::string>{"Tabela do Cliente"}));
  });
}

TEST_F(PrecosTest, ThePriceLookupGetsItsFifteenArgumentsInOrder) {
  std::vector<Value> recebidos;
  // The registry is global and the lambda refers to the local vector, so this registration must be
  // replaced before the test returns. That is done right after the form closes.
  db::embedded::RoutineRegistry::Global().RegisterTable(
      "ORVEX_VEN.PKG_TABELA_PRECO.PPL_TABELA_PRECO",
      {{"PRECO_MINIMO", db::FieldType::Float, 0}, {"VENDA_LIBERADA", db::FieldType::Float, 0}},
      [&](RoutineCall& c) {
        recebidos = c.args;
        db::embedded::RowSet r;
        // The values follow the order of the declared columns: the minimum price first, then the
        // release flag.
        r.rows.push_back({Value(12.3456), Value(1)});
        return r;
      });
  AddPedido(1, 100, {{"FECHADO", "0"}, {"SITUACAO", "'E'"}});
  Altera(100, [&](TF_DigitacaoPedidoDetalhe& d) {
    TDateTime dia = EncodeDate(2026, 3, 16);
    // Each number equals its own position, so two swapped arguments show up at once. The sixth is
    // the date, which sits at index 5.
    d.AbrePrecoTabela(Variant(1), Variant(2), Variant(3), Variant(4), Variant(5), Variant::FromDate(dia), Variant(7),
                      Variant(8), Variant(9), Variant(10), Variant(11), Variant(12), Variant(13), Variant(14),
                      Variant(15));
    EXPECT_DOUBLE_EQ(d.Q_PPL_TABELA_PRECO.FieldByName("PRECO_MINIMO").AsFloat(), 12.3456);
  });
  erp::RegisterCreditoRoutines(db::embedded::RoutineRegistry::Global());  // back to the reference
  // A fatal check, because the loop below indexes the vector up to 14.
  ASSERT_EQ(recebidos.size(), 15u);
  for (int i = 0; i < 15; ++i) {
    if (i == 5) continue;
    EXPECT_EQ(recebidos[i].AsInteger(), i + 1) << i;
  }
  // The floor drops any time of day, so only the date itself is compared.
  EXPECT_DOUBLE_EQ(std::floor(recebidos[5].AsDateTime()), EncodeDate(2026, 3, 16));
}

TEST_F(PrecosTest, PriceTablesSettingAndCurrencyIndex) {
  AddPedido(1, 100, {{"FECHADO", "0"}, {"SITUACAO", "'E'"}});
  Exec("INSERT INTO ORVEX_FIN.INDICE (CODIGO_INDICE, DESCRICAO) VALUES (33, 'Dólar')");
  Exec("UPDATE ORVEX_VEN.TABELA_PRECO SET CODIGO_INDICE = 33, CODIGO_EMPRESA = 1");
  Altera(100, [&](TF_DigitacaoPedidoDetalhe& d) {
    // Only the value 1 turns the tables on; 2 and NULL count as off. The text is pasted into the
    // UPDATE, so "NULL" writes a real null. The form stays open throughout, so the setting has to
    // be read afresh on each call.
    for (auto [valor, usa] : std::initializer_list<std::pair<const char*, bool>>{
             {"1", true}, {"0", false}, {"2", false}, {"NULL", false}}) {
      Exec(std::string("UPDATE ORVEX.CONFIG_ORVEX SET UTILIZA_TABELA_PRECO = ") + valor);
      EXPECT_EQ(d.ValidaTabelaPreco(), usa) << valor;
    }
    EXPECT_EQ(vIndiceDolar, 0);  // not a 5860 company
    Exec("UPDATE ORVEX.CONFIG_ORVEX SET CODIGO_PAIS_EMPRESA = 5860");
    d.ValidaIndiceDolar();
    // The index number comes from the price table of company 1, linked to it by the update at the
    // top.
    EXPECT_EQ(vIndiceDolar, 33);
    Exec("UPDATE ORVEX_VEN.TABELA_PRECO SET CODIGO_EMPRESA = 2");
    d.ValidaIndiceDolar();
    // With no table left for the company, the global must fall back to 0 and not keep the 33 of
    // the previous call.
    EXPECT_EQ(vIndiceDolar, 0);
  });
}

TEST_F(PrecosTest, MaximumPriceRefusesOrWarnsForApproval) {
  AddPedido(1, 100, {{"FECHADO", "0"}, {"SITUACAO", "'E'"}});
  // The limit is the released price when one is given, otherwise the maximum: 1500 against 1234.5
  // released and 1000 maximum is refused at 1.234,5000, while 12 passes under 12.5 released. Going
  // over the limit only warns when the category needs approval and the calculation is METODO_O;
  // approval with METODO_C still refuses. A price equal to the limit passes, and so does zero. In
  // the last row, rounding just the unit price to four places would give 10.0000 and refuse it
  // wrongly.
  struct Caso {
    double unitario, liberado, maximo;
    const char* aprovacao;  // the category's NECESSITA_APROVACAO
    const char* calculo;
    const char* mensagem;   // "" none
    bool recusa;
  } casos[] = {
      {12, 0, 10, "N", "METODO_C", "O valor máximo permitido é de R$ 10,0000", true},
      {12, 0, 10, "S", "METODO_O", "O valor máximo permitido é de R$ 10,0000. O Pedido será enviado para Aprovação!",
       false},
      {12, 0, 10, "S", "METODO_C", "O valor máximo permitido é de R$ 10,0000", true},
      {1500, 1234.5, 1000, "N", "METODO_C", "O valor máximo permitido é de R$ 1.234,5000", true},
      {12, 12.5, 10, "N", "METODO_C", "", false},  // the released price allows it
      {10, 0, 10, "N", "METODO_C", "", false},
      {0, 0, 10, "N", "METODO_C", "", false},
      {9.99996, 0, 9.99996, "N", "METODO_C", "", false},
  };
  Altera(100, [&](TF_DigitacaoPedidoDetalhe& d) {
    for (const Caso& c : casos) {
      SCOPED_TRACE(c.mensagem);
      Exec(std::string("UPDATE ORVEX_VEN.CATEGORIA_PEDIDO SET NECESSITA_APROVACAO = '") + c.aprovacao + "'");
      Exec(std::string("UPDATE ORVEX.CONFIG_ORVEX SET CALCULO_FATURAMENTO = '") + c.calculo + "'");
      // A message is expected only when the row has one, tested by its first character.
      if (*c.mensagem) dialogs.Expect(c.mensagem);
      // A refusal leaves the routine as EAbort after the message, so the caller's remaining steps
      // do not run.
      if (c.recusa)
        EXPECT_THROW(d.ValidaPrecoMaximo(c.unitario, 0, c.liberado, c.maximo), EAbort);
      else
        EXPECT_NO_THROW(d.ValidaPrecoMaximo(c.unitario, 0, c.liberado, c.maximo));
      // The flag follows the category on every call, refused or not. The rows share one form, so
      // it also has to go back to false after a row that set it.
      EXPECT_EQ(d.necessitaAprovacao, std::string(c.aprovacao) == "S");
    }
  });
}

TEST_F(PrecosTest, DecimalRoutines) {
  // Truncar rounds halves up to two places, whatever its name says: 0.125 gives 0.13.
  // ArredondaCasas sends an exact half to the even digit, so 0.125 gives 0.12 and 0.375 gives
  // 0.38. TruncaCasas cuts towards zero: 9.99996 becomes 9.9999 and -1.23456 becomes -1.2345.
  struct Caso {
    double valor, truncar, arredonda2, trunca4;
  } casos[] = {
      {2.355, 2.36, 2.36, 2.355},  {2.344, 2.34, 2.34, 2.344}, {0.125, 0.13, 0.12, 0.125},
      {0.375, 0.38, 0.38, 0.375},  {9.99996, 10.0, 10.0, 9.9999}, {-1.23456, -1.23, -1.23, -1.2345},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.valor);
    // The tolerance absorbs binary representation error and stays far below one step of the fourth
    // decimal place.
    EXPECT_NEAR(TF_DigitacaoPedidoDetalhe::Truncar(c.valor), c.truncar, 1e-9);
    EXPECT_NEAR(TF_DigitacaoPedidoDetalhe::ArredondaCasas(2, c.valor), c.arredonda2, 1e-9);
    EXPECT_NEAR(TF_DigitacaoPedidoDetalhe::TruncaCasas(4, c.valor), c.trunca4, 1e-9);
  }
  // At four places 9.99996 carries all the way up to 10, where the cut above stops at 9.9999.
  EXPECT_NEAR(TF_DigitacaoPedidoDetalhe::ArredondaCasas(4, 9.99996), 10.0, 1e-9);
  EXPECT_NEAR(TF_DigitacaoPedidoDetalhe::ArredondaCasas(4, 1.23455), 1.2346, 1e-9);
}

TEST_F(PrecosTest, DiscountPageFollowsTheAgentTheCustomerAndSuframa) {
  // The customer's state is placed in region 5. Two rates exist for that destination, 7 and 12,
  // and the larger is the one expected. The 20 belongs to region 3 and must not be picked, though
  // it is higher.
  Exec("INSERT INTO ORVEX_MAT.ESTADO (UF, CODIGO_REGIAO_UF) VALUES ('MT', 5)");
  Exec("INSERT INTO ORVEX_VEN.ITEM_GRUPO_ICMS (CODIGO_GRUPO_ICMS, SEQUENCIAL_CATEGORIA_PEDIDO, DESTINO, DESCONTO_SUFRAMA) VALUES (1, 1, 5, 7)");
  Exec("INSERT INTO ORVEX_VEN.ITEM_GRUPO_ICMS (CODIGO_GRUPO_ICMS, SEQUENCIAL_CATEGORIA_PEDIDO, DESTINO, DESCONTO_SUFRAMA) VALUES (1, 1, 5, 12)");
  Exec("INSERT INTO ORVEX_VEN.ITEM_GRUPO_ICMS (CODIGO_GRUPO_ICMS, SEQUENCIAL_CATEGORIA_PEDIDO, DESTINO, DESCONTO_SUFRAMA) VALUES (1, 1, 3, 20)");  // another region
  // Both orders start with discounts 3, 4 and 5, so the header afterwards tells which values the
  // page left alone and which it replaced.
  AddPedido(1, 100, {{"FECHADO", "0"}, {"SITUACAO", "'E'"}, {"DESCONTO_PROMOCIONAL", "3"},
                     {"DESCONTO_ESPECIAL", "4"}, {"DESCONTO_DUPLICATA", "5"}});
  AddPedido(2, 101, {{"FECHADO", "0"}, {"SITUACAO", "'F'"}, {"DESCONTO_PROMOCIONAL", "3"},
                     {"DESCONTO_ESPECIAL", "4"}, {"DESCONTO_DUPLICATA", "5"}});
  // The routines below return these by reference, so a case only has to assign them before it
  // opens the form. Being declared first, they are destroyed after the routines that use them.
  double promocional = 0, financeiro = 0, promocionalAte = 0;
  ScopedRoutine p("ORVEX_VEN.PKG_CONDICAO_DESCONTO.DESCONTO_PROMOCIONAL",
                  [&](RoutineCall&) { return Value(promocional); });
  ScopedRoutine pa("ORVEX_VEN.PKG_CONDICAO_DESCONTO.DESCONTO_PROMOCIONAL_ATE",
                   [&](RoutineCall& c) {
                     EXPECT_EQ(c.args.size(), 5u);
                     return Value(promocionalAte);
                   });
  ScopedRoutine f("ORVEX_VEN.PKG_CONDICAO_DESCONTO.DESCONTO_FINANCEIRO",
                  [&](RoutineCall&) { return Value(financeiro); });
  // The page stays hidden when neither agent, agreement nor suframa gives anything. Agreement
  // percentages replace the header's values and lock the edits: 2.5 and 1.5 are stored and the
  // special discount drops to 0. A valid suframa puts 12 in the promotional discount, clears the
  // other two and shows the note. The two validity dates lie one day either side of 16/03/2026,
  // and an expired one counts for nothing, leaving the agent's rights to decide.
  struct Caso {
    const char* nome;
    int agPromocional, agConcedido, agEspecial, clEspecial;
    const char* suframa;  // validity, "" none
    double promocional, financeiro;
    bool pagina;
    bool promo, promoHabilitado, duplicata, duplicataHabilitado, especial, nota;
    double vPromocional, vEspecial, vDuplicata;  // stored in the header afterwards
  } casos[] = {
      {"nothing granted", 0, 0, 0, 0, "", 0, 0, false, true, true, true, true, true, false, 3, 4, 5},
      {"agent grants all", 1, 1, 1, 1, "", 0, 0, true, true, true, true, true, true, false, 3, 4, 5},
      {"special needs the customer too", 1, 1, 1, 0, "", 0, 0, true, true, true, true, true, false, false, 3, 0, 5},
      {"agent grants none, agreement sets them", 0, 0, 0, 0, "", 2.5, 1.5, true, true, false, true, false, false,
       false, 2.5, 0, 1.5},
      {"valid suframa", 0, 0, 0, 0, "17/03/2026", 0, 0, true, true, false, false, true, false, true, 12, 0, 0},
      {"expired suframa", 1, 0, 0, 0, "15/03/2026", 0, 0, true, true, true, false, true, false, false, 3, 0, 0},
  };
  // The expired row expects 3 again after earlier rows made it 2.5 and 12, so what the page writes
  // to the header must not reach the stored order between cases.
  for (int pedido : {100, 101}) {
    for (const Caso& c : casos) {
      SCOPED_TRACE(std::string(c.nome) + " " + std::to_string(pedido));
      Exec("UPDATE ORVEX_FIN.REPRESENTANTE SET DESCONTO_PROMOCIONAL = " + std::to_string(c.agPromocional) +
           ", DESCONTO_CONCEDIDO = " + std::to_string(c.agConcedido) +
           ", DESCONTO_ESPECIAL = " + std::to_string(c.agEspecial));
      // Without a suframa only the number is cleared; the validity date of an earlier row stays in
      // the customer.
      Exec("UPDATE ORVEX_FIN.CLIENTE SET PERMITIR_DESCONTO_ESPECIAL = " + std::to_string(c.clEspecial) +
           (*c.suframa ? std::string(", SUFRAMA = '123', DATA_VALIDADE_SUFRAMA = TO_DATE('") + c.suframa +
                             "', 'DD/MM/YYYY')"
                       : std::string(", SUFRAMA = NULL")));
      promocional = c.promocional;
      financeiro = c.financeiro;
      promocionalAte = 9;
      Altera(pedido, [&](TF_DigitacaoPedidoDetalhe& d) {  // the show runs it for an existing order
        EXPECT_EQ(d.promocional_ate, 9);
        EXPECT_EQ(d.TabSheet1->TabVisible(), c.pagina);
        // On a hidden page the edits and the header are not compared, so the remaining columns of
        // that row have no effect.
        if (!c.pagina) return;
        EXPECT_EQ(d.DBEdit2->Visible(), c.promo);
        EXPECT_EQ(d.DBEdit2->Enabled(), c.promoHabilitado);
        EXPECT_EQ(d.DBEdit8->Visible(), c.duplicata);
        EXPECT_EQ(d.DBEdit8->Enabled(), c.duplicataHabilitado);
        EXPECT_EQ(d.DBEdit7->Visible(), c.especial);
        EXPECT_EQ(d.Label34->Visible(), c.nota);
        bool faturado = pedido == 101;  // an invoiced order writes nothing
        EXPECT_DOUBLE_EQ(Cab().FieldByName("DESCONTO_PROMOCIONAL").AsFloat(), faturado ? 3 : c.vPromocional);
        EXPECT_DOUBLE_EQ(Cab().FieldByName("DESCONTO_ESPECIAL").AsFloat(), faturado ? 4 : c.vEspecial);
        EXPECT_DOUBLE_EQ(Cab().FieldByName("DESCONTO_DUPLICATA").AsFloat(), faturado ? 5 : c.vDuplicata);
      });
    }
  }
}

TEST_F(PrecosTest, SalesTeamOfTheUserOnlyWhenThereIsExactlyOne) {
  AddPedido(1, 100, {{"FECHADO", "0"}, {"SITUACAO", "'E'"}});
  // The team's key and its code differ: key 4 carries code 8. The members are stored by key, while
  // the routine must answer with the code.
  Exec("INSERT INTO ORVEX_VEN.EQUIPE_VENDA (ID_EQUIPE_VENDA, CODIGO_EQUIPE_VENDA, DESCRICAO) VALUES (4, 8, 'Oito')");
  Exec("INSERT INTO ORVEX_VEN.EQUIPE_VENDA_MEMBRO VALUES (3, 5)");
  Exec("INSERT INTO ORVEX_VEN.EQUIPE_VENDA_MEMBRO VALUES (4, 6)");
  Altera(100, [&](TF_DigitacaoPedidoDetalhe& d) {
    EXPECT_EQ(d.RetornaEquipeVendaUsuario(5), "7");
    EXPECT_EQ(d.RetornaEquipeVendaUsuario(6), "");  // team 8 is not the user's
    EXPECT_EQ(d.RetornaEquipeVendaUsuario(99), "");
    Exec("INSERT INTO ORVEX_VEN.EQUIPE_VENDA_USUARIO (ID_EQUIPE_VENDA, USERNAME) VALUES (4, 'ANA')");
    // Linking the user to the team is all that changes here, and the answer goes from blank to the
    // code.
    EXPECT_EQ(d.RetornaEquipeVendaUsuario(6), "8");
    EXPECT_EQ(d.RetornaEquipeVendaUsuario(5), "7");
    // Agent 0 lifts the agent filter. Both of the user's teams then match, and two matches give
    // blank just as none does.
    EXPECT_EQ(d.RetornaEquipeVendaUsuario(0), "");  // any agent: both teams
  });
}

// Encodes a plain red picture of the given size in memory. The result holds binary bytes, zeros
// included, so it must travel as a std::string and never as a C string. The format is named
// because a buffer has no file extension to infer it from.
std::string Jpeg(int largura, int altura) {
  QImage img(largura, altura, QImage::Format_RGB32);
  img.fill(Qt::red);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  img.save(&buffer, "JPG");
  return bytes.toStdString();
}

TEST_F(PrecosTest, CreditPanelColumnsFiguresAndTheAnalysisLogo) {
  // With nothing owed, the balance shown below equals the credit limit of 1.234,50.
  Exec("UPDATE ORVEX_FIN.CLIENTE SET CGC = '11222333000181', LIMITE_CREDITO = 1234.5, LIMITE_PEDIDO = 300");
  Exec("UPDATE ORVEX_VEN.PARAMETROS SET ATIVAR_CONTROLE_ANALI_CREDITO = 1");
  Exec("INSERT INTO ORVEX_VEN.PERMISSAO_ANALISE_CREDITO VALUES (1, 'ANA', 1)");
  Exec("INSERT INTO ORVEX_VEN.PERMISSAO_ANALISE_CREDITO VALUES (2, 'ANA', 0)");  // another company
  AddPedido(1, 100, {{"FECHADO", "0"}, {"SITUACAO", "'E'"}});
  Altera(100, [&](TF_DigitacaoPedidoDetalhe& d) {
    // The trailing space is part of the caption.
    EXPECT_EQ(d.gbSituacaoCliente->Caption(), "Situação do Cliente ");
    EXPECT_EQ(d.lbCreditoCliente->Caption(), "Cliente");
    EXPECT_EQ(d.lbCreditoRede->Caption(), "Rede");
    EXPECT_EQ(d.dbLimiteCreditoC->Caption(), "1.234,50");
    EXPECT_EQ(d.dbLimitePedidoC->Caption(), "300,00");
    EXPECT_EQ(d.dbSaldoC->Caption(), "1.234,50");
    // The colour has blue in its high byte, so this value is a dark blue and not a dark red.
    EXPECT_EQ(d.dbSaldoC->Font().Color, 0x800000);  // navy
    EXPECT_EQ(d.dbSituacaoCliente->Caption(), "Ativo");
    EXPECT_EQ(d.dbVencimentos->Caption(), "16/03/2026");
    EXPECT_TRUE(d.dbLimiteCreditoC->Visible());  // no network
    EXPECT_FALSE(d.dbLimiteCreditoR->Visible());
    EXPECT_TRUE(d.B_SolicitaCredito->Visible());
    EXPECT_TRUE(d.B_SolicitaCredito->Enabled());
    EXPECT_FALSE(d.ckbDistribuicaoRede->Enabled());
    // A network customer: the network's column, distribution allowed.
    Exec("UPDATE ORVEX_FIN.CLIENTE SET CGC_MATRIZ = '11222333000100', LIMITE_CREDITO = -5");
    // The form is already open, so a change made directly in the database shows only after these
    // calls.
    d.AtualizaCreditoCliente();
    d.ExibeCreditoRede();
    EXPECT_TRUE(d.dbLimiteCreditoR->Visible());
    EXPECT_TRUE(d.dbDebitoC->Visible());  // the customer's debt stays
    EXPECT_FALSE(d.dbLimiteCreditoC->Visible());
    EXPECT_FALSE(d.dbSaldoC->Visible());
    EXPECT_TRUE(d.ckbDistribuicaoRede->Enabled());
    // A negative balance turns red, where the positive one above was navy.
    EXPECT_EQ(d.dbSaldoR->Font().Color, clRed);
    EXPECT_EQ(d.dbSaldoR->Caption(), "-5,00");
    // Ignoring the matrix: the customer's own column.
    Exec("UPDATE ORVEX_FIN.CLIENTE SET IGNORAR_LIMITE_CREDITO_MATRIZ = 1");
    d.AtualizaCreditoCliente();
    d.ExibeCreditoRede();
    EXPECT_FALSE(d.dbLimiteCreditoR->Visible());
    EXPECT_FALSE(d.ckbDistribuicaoRede->Enabled());
    // The outside analysis: its logo in place of the request and refresh.
    Exec("INSERT INTO ORVEX_FIN.TIPO_ANALISE_CREDITO (ID_TIPO_ANALISE_CREDITO, DESCRICAO) VALUES (2, 'Externa')");
    db::Query u("Data_Base");
    // There is no WHERE, so each analysis type in the table gets the logo. Having one is therefore
    // not what brings up the panel: the customer's own type decides.
    u.SQL().Add("UPDATE ORVEX_FIN.TIPO_ANALISE_CREDITO SET SUPPLIER_LOGOTIPO = :L");
    // The parameter is declared as a blob before the value is set, because the string holds image
    // bytes and not text.
    u.ParamByName("L").SetDataType(db::FieldType::Blob);
    u.ParamByName("L").SetAsString(Jpeg(400, 100));
    u.ExecSQL();
    Exec("UPDATE ORVEX_FIN.CLIENTE SET FORMA_ANALISE_CREDITO = 2");
    d.AtualizaCreditoCliente();
    EXPECT_TRUE(d.pnlLogoAnaliseCredito->Visible());
    EXPECT_FALSE(d.B_SolicitaCredito->Visible());
    EXPECT_FALSE(d.btnAtualizaLimiteCredito->Visible());
    EXPECT_FALSE(d.dbObsAtualizacaoLimiteCredito->Visible());
    ASSERT_FALSE(d.imgFoto->Empty());
    // This is the width of the picture itself, not the width at which it is drawn.
    EXPECT_EQ(d.imgFoto->PictureWidth(), 400);
    // 400 x 100 in 232 x 29: the height fills, proportions kept, centred.
    EXPECT_EQ(d.imgFoto->DestRect(), (TRect{58, 0, 174, 29}));
    // Back to the own analysis: the request button follows the rights.
    Exec("UPDATE ORVEX_FIN.CLIENTE SET FORMA_ANALISE_CREDITO = 1");
    // Only the other company's row remains, and it must not stand in for the missing one.
    Exec("DELETE FROM ORVEX_VEN.PERMISSAO_ANALISE_CREDITO WHERE CODIGO_EMPRESA = 1");
    d.AtualizaCreditoCliente();
    EXPECT_FALSE(d.pnlLogoAnaliseCredito->Visible());
    // The logo of the previous analysis has to be unloaded, not merely hidden with its panel.
    EXPECT_TRUE(d.imgFoto->Empty());
    EXPECT_FALSE(d.B_SolicitaCredito->Visible());  // no row of the user's rights
    EXPECT_FALSE(d.B_SolicitaCredito->Enabled());
  });
}

TEST(ImageControl, ProportionalStretchKeepsTheShapeOfThePicture) {
  // The control is 200 x 125 and the rectangles read left, top, right, bottom. 400 x 100 scales by
  // 0.5 to 200 x 50, and the 75 free rows leave a top of 37, the half dropped. 50 x 100 scales by
  // 1.25 to a width of 62.5, cut to 62, which leaves 69 on each side. 20 x 10 grows tenfold to 200
  // x 100 and, uncentred, stays at the origin.
  struct Caso {
    int w, h;
    bool stretch, proportional, center;
    TRect rect;
  } casos[] = {
      {400, 100, true, true, true, {0, 37, 200, 87}},     // wide: the width fills
      {50, 100, true, true, true, {69, 0, 131, 125}},      // tall: the height fills
      {20, 10, true, true, false, {0, 0, 200, 100}},      // small: enlarged
      {20, 10, false, true, false, {0, 0, 20, 10}},       // proportional alone only shrinks
      {400, 100, true, false, false, {0, 0, 200, 125}},   // plain stretch fills
      {400, 100, false, false, false, {0, 0, 400, 100}},  // as it is
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    TImage img(nullptr);
    img.SetBounds(0, 0, 200, 125);
    img.SetStretch(c.stretch);
    img.SetProportional(c.proportional);
    img.SetCenter(c.center);
    // The rectangle depends on the loaded picture's size, so a failed load ends the test here.
    ASSERT_TRUE(img.LoadFromBytes(Jpeg(c.w, c.h)));
    EXPECT_EQ(img.DestRect(), c.rect);
  }
  TImage img(nullptr);
  // Bytes that are not a picture are reported by the return value and not by an exception, and the
  // control stays empty with a zero rectangle.
  EXPECT_FALSE(img.LoadFromBytes("não é uma imagem"));
  EXPECT_TRUE(img.Empty());
  EXPECT_EQ(img.DestRect(), TRect{});
}

}  // namespace
}  // namespace orvex::testing_pedidos
