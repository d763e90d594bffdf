/*
 * Ties a re-invoiced order to its occurrence report and to a romaneio, and undoes that tie. Going
 * forward, the report's existing romaneio is reused or a new one inserted, the link row is
 * written, and then the order is closed and given the romaneio. Going back, the link, the order's
 * items and the order itself are deleted in one block, and the report's pending state is read
 * again into the form's dataset. The form object supplies the order, the report, the transport
 * data and the flag that decides whether the pending mark is kept.
 */
#include "approvals/refaturamento/u_refaturamento.h"

#include "core/u_orvex_db.h"
#include "orders/campos_dataset.h"
#include "platform/base/exception.h"
#include "platform/base/text.h"
#include "platform/db/query.h"

namespace orvex {

using namespace campos;

namespace {

// Runs `passo`; a failure comes back as `texto`, a carriage return and the
// error's own text.
template <class F>
void ComTexto(const std::string& texto, F&& passo) {
  try {
    passo();
  } catch (const EAbort&) {
    // Rethrown untouched and caught ahead of std::exception, so an abort never gains a message
    // text and callers can still recognise it by type.
    throw;
  } catch (const std::exception& e) {
    throw Exception(texto + "\r" + e.what());
  }
}

}  // namespace

// Puts a space after the third character of a seven-character plate: "ABC1234" becomes "ABC 1234".
// The length is tested after trimming, so surrounding blanks do not matter. Null and any other
// length, such as "ABC-1234" with eight characters, come back exactly as given, blanks included.
Variant FormataPlacaRefaturamento(const Variant& placa) {
  if (placa.IsNull()) return placa;
  const std::string p = Trim(placa.AsString());
  if (p.size() != 7) return placa;
  return Variant(p.substr(0, 3) + " " + p.substr(3, 4));
}

// Looks for a romaneio already linked to this report. A link does not count when its order has
// SITUACAO 'F' or when an outgoing invoice of that order has SITUACAO 'C'. Zero means none was
// found, which GeraRomaneioPedidoRefaturado takes as the signal to create one.
double RetornaRomaneioPedidoRefaturado(double boletim) {
  db::Query q("Data_Base");
  Linhas(q.SQL(), {"SELECT /*PRG# 8339*/ B.SEQUENCIAL_ROMANEIO",
                   "  FROM ORVEX_VEN.BOLETIM_PEDIDO_REFATURADO B",
                   " WHERE B.ID_BOLETIM_OCORRENCIA_DEV = :ID_BOLETIM_OCORRENCIA_DEV",
                   "   AND NOT EXISTS (SELECT 1 FROM ORVEX_VEN.PEDIDO P",
                   "                    WHERE P.SEQUENCIAL_PEDIDO = B.SEQUENCIAL_PEDIDO AND P.SITUACAO = 'F')",
                   "   AND NOT EXISTS (SELECT 1 FROM ORVEX_MAT.NOTA_SAIDA N",
                   "                    WHERE N.SEQUENCIAL_PEDIDO = B.SEQUENCIAL_PEDIDO AND N.SITUACAO = 'C')"});
  q.ParamByName("ID_BOLETIM_OCORRENCIA_DEV").SetValue(Variant(boletim));
  q.Open();
  return q.IsEmpty() ? 0 : Num(q, "SEQUENCIAL_ROMANEIO");
}

// Lets several orders of one report share a romaneio. If order 501 of report 10 created romaneio
// 77, a later call for order 502 finds 77 through the link of 501, skips the insert and only links
// and updates 502. The transport data of the form is therefore used only when the romaneio is
// created.
void GeraRomaneioPedidoRefaturado(BoletimRefaturamento& form, double boletim, double pedido) {
  double romaneio = RetornaRomaneioPedidoRefaturado(boletim);
  if (romaneio == 0) {
    ComTexto("Problemas ao Gerar o Romaneio! ", [&] {
      // The key is drawn before the insert because the link row and the order update below need
      // the same number.
      romaneio = RetornaSequencial("ORVEX_VEN.SQ_ROMANEIO");
      db::Query q("Data_Base");
      Linhas(q.SQL(),
             {"INSERT /*PRG# 8339*/ INTO ORVEX_VEN.ROMANEIO",
              "  (SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA, DATA, DATA_SAIDA, SEQUENCIAL_REGIAO_VENDA, USUARIO_VISTO,",
              "   LIBERADO, EXPEDIDO, UF_PLACA, CODIGO_VEICULO, PLACA_VEICULO, PLACA_CARRETA, PLACA_CARRETA2,",
              "   NUMERO_LACRE, SEQUENCIAL_TRANSPORTADORA)",
              "VALUES",
              "  (:SEQUENCIAL_ROMANEIO, :CODIGO_EMPRESA, SYSDATE, :DATA_SAIDA, :SEQUENCIAL_REGIAO_VENDA, :USUARIO_VISTO,",
              "   1, 1, :UF_PLACA, :CODIGO_VEICULO, :PLACA_VEICULO, :PLACA_CARRETA, :PLACA_CARRETA2,",
              "   :NUMERO_LACRE, :SEQUENCIAL_TRANSPORTADORA)"});
      const TransporteRefaturamento& t = form.Transporte;
      q.ParamByName("SEQUENCIAL_ROMANEIO").SetValue(Variant(romaneio));
      q.ParamByName("CODIGO_EMPRESA").SetValue(Valor(*form.Pedido, "CODIGO_EMPRESA"));
      // The departure date is the order's issue date, while DATA takes the database clock.
      q.ParamByName("DATA_SAIDA").SetValue(Valor(*form.Pedido, "DATA_EMISSAO"));
      q.ParamByName("SEQUENCIAL_REGIAO_VENDA").SetValue(Valor(*form.Pedido, "SEQUENCIAL_REGIAO_VENDA"));
      q.ParamByName("USUARIO_VISTO").SetValue(Variant(RetornaUsuario()));
      q.ParamByName("UF_PLACA").SetValue(t.UF_PLACA);
      q.ParamByName("CODIGO_VEICULO").SetValue(t.CODIGO_VEICULO);
      q.ParamByName("PLACA_VEICULO").SetValue(FormataPlacaRefaturamento(t.PLACA_VEICULO));
      q.ParamByName("PLACA_CARRETA").SetValue(FormataPlacaRefaturamento(t.PLACA_CARRETA));
      q.ParamByName("PLACA_CARRETA2").SetValue(FormataPlacaRefaturamento(t.PLACA_CARRETA2));
      q.ParamByName("NUMERO_LACRE").SetValue(t.NUMERO_LACRE);
      q.ParamByName("SEQUENCIAL_TRANSPORTADORA").SetValue(t.SEQUENCIAL_TRANSPORTADORA);
      q.ExecSQL();
    });
  }
  if (romaneio <= 0) return;
  // The link comes first and raises on failure, so an order is not closed without its link. The
  // link is committed by its own block; if the order update then fails, a repeated call can find
  // the same romaneio through it and adds no second link.
  RelacionaPedidoRefaturadoBoletim(boletim, pedido, romaneio);
  ComTexto("Problemas ao Relacionar o Pedido com o Romaneio! ", [&] {
    db::Query q("Data_Base");
    Linhas(q.SQL(), {"BEGIN",
                     "  UPDATE /*PRG# 8339*/ ORVEX_VEN.PEDIDO",
                     "     SET FECHADO = 1, ORDEM_CARREGAMENTO = 0, SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO",
                     "   WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO;",
                     "END;"});
    q.ParamByName("SEQUENCIAL_ROMANEIO").SetValue(Variant(romaneio));
    q.ParamByName("SEQUENCIAL_PEDIDO").SetValue(Variant(pedido));
    q.ExecSQL();
  });
}

// Writes the link of report, romaneio and order at most once per combination. The UPDATE sets
// SEQUENCIAL_PEDIDO to the value it already has: it serves as the existence test, and only when it
// touches no row does the INSERT run. The COMMIT ends the session's whole transaction, so earlier
// uncommitted work on the same session becomes permanent too.
void RelacionaPedidoRefaturadoBoletim(double boletim, double pedido, double romaneio) {
  ComTexto("Problemas ao Relacionar o Pedido Refaturado ao Boletim de Ocorrência! ", [&] {
    db::Query q("Data_Base");
    Linhas(q.SQL(),
           {"BEGIN",
            "  UPDATE /*PRG# 8339*/ ORVEX_VEN.BOLETIM_PEDIDO_REFATURADO",
            "     SET SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO",
            "   WHERE ID_BOLETIM_OCORRENCIA_DEV = :ID_BOLETIM_OCORRENCIA_DEV",
            "     AND SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO",
            "     AND SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO;",
            "  IF SQL%ROWCOUNT = 0 THEN",
            "    INSERT /*PRG# 8339*/ INTO ORVEX_VEN.BOLETIM_PEDIDO_REFATURADO",
            "      (ID_BOLETIM_PEDIDO_REFATURADO, ID_BOLETIM_OCORRENCIA_DEV, SEQUENCIAL_ROMANEIO, SEQUENCIAL_PEDIDO)",
            "    VALUES",
            "      (ORVEX_VEN.SQ_BOLETIM_PEDIDO_REFATURADO.NEXTVAL, :ID_BOLETIM_OCORRENCIA_DEV, :SEQUENCIAL_ROMANEIO,",
            "       :SEQUENCIAL_PEDIDO);",
            "  END IF;",
            "  COMMIT;",
            "END;"});
    q.ParamByName("ID_BOLETIM_OCORRENCIA_DEV").SetValue(Variant(boletim));
    q.ParamByName("SEQUENCIAL_ROMANEIO").SetValue(Variant(romaneio));
    q.ParamByName("SEQUENCIAL_PEDIDO").SetValue(Variant(pedido));
    q.ExecSQL();
  });
}

// Builds one block whose text depends on MantemPendenciaRefaturamento: when the flag is off, the
// report's pending mark is also set to 0. The rows that refer to the order go before the order
// itself, and the single COMMIT at the end makes the steps take effect together.
void DesfazPedidoRefaturado(BoletimRefaturamento& form, double pedido) {
  db::Query q("Data_Base");
  q.SQL().Add("BEGIN");
  if (!form.MantemPendenciaRefaturamento)
    for (const char* l : {"  UPDATE /*PRG# 8339*/ ORVEX_VEN.BOLETIM_OCORRENCIA_DEV SET PENDENTE_REFATURAMENTO = 0",
                          "   WHERE ID_BOLETIM_OCORRENCIA_DEV = :ID_BOLETIM_OCORRENCIA_DEV;"})
      q.SQL().Add(l);
  for (const char* l : {"  DELETE /*PRG# 8321*/ FROM ORVEX_VEN.BOLETIM_PEDIDO_REFATURADO",
                        "   WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO;",
                        "  UPDATE /*PRG# 8339*/ ORVEX_VEN.ITEM_PEDIDO",
                        "     SET EXPEDIDO = 0, QUANTIDADE_EXPEDIDO = 0, QUANTIDADE_PESO = 0",
                        "   WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO;",
                        "  DELETE /*PRG# 8339*/ FROM ORVEX_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO;",
                        "  DELETE /*PRG# 8339*/ FROM ORVEX_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO;",
                        "  COMMIT;", "END;"})
    q.SQL().Add(l);
  // Same condition as the text above, because the report parameter exists in the block only then.
  if (!form.MantemPendenciaRefaturamento)
    q.ParamByName("ID_BOLETIM_OCORRENCIA_DEV").SetValue(Valor(*form.Boletim, "ID_BOLETIM_OCORRENCIA_DEV"));
  q.ParamByName("SEQUENCIAL_PEDIDO").SetValue(Variant(pedido));
  q.ExecSQL();
  // Runs after the commit, so the form shows what the database now holds, whether or not the mark
  // was changed.
  AtualizaPendenciaRefaturamento(form);
}

// Copies the stored pending mark and its description into the report's dataset. With REFATURAMENTO
// 1 the description is 'SIM' when the mark is 0 and 'NÃO' otherwise, a null mark included; with
// REFATURAMENTO 0 it is 'NÃO', and with any other value null.
void AtualizaPendenciaRefaturamento(BoletimRefaturamento& form) {
  db::Query q("Data_Base");
  Linhas(q.SQL(), {"SELECT /*PRG# 8339*/ B.PENDENTE_REFATURAMENTO,",
                   "       CASE WHEN B.REFATURAMENTO = 1 THEN DECODE(B.PENDENTE_REFATURAMENTO, 0, 'SIM', 'NÃO')",
                   "            WHEN B.REFATURAMENTO = 0 THEN 'NÃO' END DESC_RAFATURAMENTO",
                   "  FROM ORVEX_VEN.BOLETIM_OCORRENCIA_DEV B",
                   " WHERE B.ID_BOLETIM_OCORRENCIA_DEV = :ID_BOLETIM_OCORRENCIA_DEV"});
  q.ParamByName("ID_BOLETIM_OCORRENCIA_DEV").SetValue(Valor(*form.Boletim, "ID_BOLETIM_OCORRENCIA_DEV"));
  q.Open();
  // Fields are assigned only while the dataset is being edited; otherwise, or when the report has
  // no row, the form keeps its present values.
  if (q.IsEmpty() || !Editando(*form.Boletim)) return;
  form.Boletim->FieldByName("PENDENTE_REFATURAMENTO").SetValue(Valor(q, "PENDENTE_REFATURAMENTO"));
  form.Boletim->FieldByName("DESC_RAFATURAMENTO").SetValue(Valor(q, "DESC_RAFATURAMENTO"));
}

}  // namespace orvex
