/*
 * Checks the customers of one load list against Sefaz before it ships and builds a coloured report
 * of the orders. gerenciaConsultaClienteSefaz stores the load number and, if an order category
 * asks for the lookup, shows the form modally; FormActivate then runs ConsultaClientesRomaneio.
 * That method records the lookup results on customer and order and leaves the outcome in
 * bloqueado, sMsg and qtdeNaoConsultado for the code that opened the form.
 * validarPedidosSemConsulta is a separate step, which has a release confirmed by password through
 * TF_ExpedicaoLogin.
 */
#include "approvals/expedicao/u_expedicao_novo_consulta_cliente_sefaz.h"

#include <memory>

#include "approvals/expedicao/u_expedicao_login.h"
#include "core/u_orvex_db.h"
#include "platform/base/format.h"
#include "platform/base/text.h"
#include "platform/db/query.h"
#include "platform/ui/application.h"
#include "platform/ui/dialogs.h"

namespace orvex {

using namespace ui;

namespace {

constexpr const char* kDatabase = "Data_Base";
// Report rows must keep these cell widths: 8, 31, 17 and 12 characters. The customer cell is made
// of 8 for the code, a dash and 22 for the name: 8 + 1 + 22 = 31. The alignment also depends on
// the fixed-width font set in the constructor.
constexpr const char* kSeparador = "+--------+-------------------------------+-----------------+------------+";
constexpr const char* kCabecalho = "| PEDIDO | CLIENTE                       | SITUAÇÃO SEFAZ  |  BLOQUEADO |";
constexpr const char* kErro = "***ERRO NA CONSULTA A SEFAZ***";
constexpr const char* kConsultaAutomatica = "Consulta Automática Sefaz";
constexpr const char* kSemConexao =
    "Não foi possível efetuar a consulta na Sefaz no momento da Expedição por problemas com conexão "
    "na Internet.";

// The endings of a customer line: situation and blocked cells.
constexpr const char* kNaoConsultadoBloqueado = " NAO CONSULTADO  |     SIM    |";
constexpr const char* kHabilitado = " HABILITADO      |     NÃO    |";
constexpr const char* kBloqueado = " BLOQUEADO       |     SIM    |";
constexpr const char* kIsento = " ISENTO          |     NÃO    |";
constexpr const char* kNaoConsultado = " NAO CONSULTADO  |     NÃO    |";

// Codes travel as doubles; this format drops decimals and thousands separators, so 1234.0 gives
// "1234".
std::string Codigo(double valor) { return FormatFloat("0", valor); }

}  // namespace

TF_ExpedicaoNovoConsultaClienteSefaz::TF_ExpedicaoNovoConsultaClienteSefaz(TComponent* owner)
    : TF_Single_Form5(owner) {
  SetName("F_ExpedicaoNovoConsultaClienteSefaz");
  SetCaption("Consulta Cliente Sefaz");
  BorderStyle = TFormBorderStyle::bsDialog;
  SetClientSize(640, 480);
  pnlTop = Make<TPanel>(this, this, "pnlTop");
  pnlTop->SetAlign(alTop);
  pnlTop->SetHeight(56);
  lblConsultandoRomaneio = Make<TLabel>(this, pnlTop, "lblConsultandoRomaneio");
  lblConsultandoRomaneio->SetBounds(15, 8, 600, 16);
  lblConsultandoRomaneio->SetCaption("Consultando Romaneio...");
  barraProgressoConsulta = Make<TProgressBar>(this, pnlTop, "barraProgressoConsulta");
  barraProgressoConsulta->SetBounds(15, 28, 610, 17);
  pnlCenter = Make<TPanel>(this, this, "pnlCenter");
  pnlCenter->SetAlign(alClient);
  redtResultado = Make<TRichEdit>(this, pnlCenter, "redtResultado");
  // The report fills the panel inside its border of 15 pixels.
  pnlCenter->OnResize = [this](TObject*) {
    redtResultado->SetBounds(15, 15, pnlCenter->Width() - 30, pnlCenter->Height() - 30);
  };
  // Run once by hand, because the panel was aligned before the handler existed. A panel of 640 by
  // 400 gives a report of 610 by 370.
  pnlCenter->OnResize(pnlCenter);
  TFont font;
  font.Name = "Lucida Console";
  font.Size = 9;  // 12 pixels
  font.Color = clBlack;
  redtResultado->SetFont(font);
  redtResultado->SetVerticalScrollBar(true);
  OnActivate = [this](TObject* s) { FormActivate(s); };
}

void TF_ExpedicaoNovoConsultaClienteSefaz::FormCreate(TObject* sender) {
  TF_Single_Form5::FormCreate(sender);
  // One lookup form serves all the customers of a load and is kept until this form is destroyed.
  Sefaz = NewForm<TF_SEFAZ>(this);
}

void TF_ExpedicaoNovoConsultaClienteSefaz::FormDestroy(TObject* sender) {
  TF_Single_Form5::FormDestroy(sender);
  FreeAndNil(Sefaz);
}

// Empties the report of an earlier load, as the same form can be shown again for another one. The
// lookup itself starts in FormActivate.
void TF_ExpedicaoNovoConsultaClienteSefaz::FormShow(TObject* sender) {
  TF_Single_Form5::FormShow(sender);
  LimpaConsulta();
}

// Works on romaneioConsulta, so the load number must be stored before the form is shown.
void TF_ExpedicaoNovoConsultaClienteSefaz::FormActivate(TObject*) { executaConsultaSefaz(); }

void TF_ExpedicaoNovoConsultaClienteSefaz::LimpaConsulta() {
  barraProgressoConsulta->SetPosition(0);
  lblConsultandoRomaneio->SetCaption("");
  redtResultado->Clear();
}

void TF_ExpedicaoNovoConsultaClienteSefaz::AdicionaLinhaResultado(const std::string& texto, TColor cor,
                                                                  bool negrito) {
  redtResultado->AddLine(texto, cor, negrito);
}

// When no lookup is required the form stays hidden. The two results are then reset here, because
// ConsultaClientesRomaneio, which otherwise resets them, does not run.
void TF_ExpedicaoNovoConsultaClienteSefaz::gerenciaConsultaClienteSefaz(double romaneio) {
  romaneioConsulta = romaneio;
  if (ExigeConsultaSefaz(romaneio)) {
    ShowModal();
  } else {
    bloqueado = false;
    qtdeNaoConsultado = 0;
  }
}

// One order whose category asks for the lookup is enough for the whole load. A null flag counts as
// 1: flags 0, null and 0 add up to 1, so the answer is true, while 0 and 0 give false. A load
// without matching orders yields a null sum, hence the null test, and needs no lookup.
bool TF_ExpedicaoNovoConsultaClienteSefaz::ExigeConsultaSefaz(double romaneio) {
  db::Query q(kDatabase);
  q.SQL().Add("SELECT SUM(NVL(CP.CONSULTA_SIT_CLIENTE_SEFAZ, 1)) CONSULTA");
  q.SQL().Add("  FROM ORVEX_VEN.PEDIDO PD, ORVEX_VEN.CATEGORIA_PEDIDO CP");
  q.SQL().Add(" WHERE CP.SEQUENCIAL_CATEGORIA_PEDIDO = PD.SEQUENCIAL_CATEGORIA_PEDIDO");
  q.SQL().Add("   AND PD.SEQUENCIAL_ROMANEIO = :ROMANEIO");
  q.ParamByName("ROMANEIO").SetAsFloat(romaneio);
  q.Open();
  return !q.IsEmpty() && !q.Fields(0).IsNull() && q.Fields(0).AsFloat() > 0;
}

void TF_ExpedicaoNovoConsultaClienteSefaz::executaConsultaSefaz() { ConsultaClientesRomaneio(romaneioConsulta); }

// The newest history row decides, so the sort order matters: rows with the same DATA are settled
// by the higher ID_HISTORICO_BLOQUEIO. A customer without history gets "N".
std::string TF_ExpedicaoNovoConsultaClienteSefaz::RetornaTipoBloqueioCliente(double codigoCliente) {
  db::Query q(kDatabase);
  q.SQL().Add("SELECT /*PRG# 9001*/ TIPO");
  q.SQL().Add("  FROM ORVEX_FIN.HISTORICO_BLOQUEIO_CLIENTE");
  q.SQL().Add(" WHERE CODIGO_CLIENTE = :CODIGO_CLIENTE");
  q.SQL().Add(" ORDER BY DATA DESC, ID_HISTORICO_BLOQUEIO DESC");
  q.ParamByName("CODIGO_CLIENTE").SetAsFloat(codigoCliente);
  q.Open();
  return q.IsEmpty() ? std::string("N") : q.Fields(0).AsString();
}

// Adds one occurrence to the customer's record, with the lookup's reply as an attached file. With
// an empty reply both file columns are null. Otherwise the name is the document number plus the
// day: "123" on 5 March 2024 gives "12305032024.xml".
void TF_ExpedicaoNovoConsultaClienteSefaz::GravaOcorrenciaCliente(double codigoCliente, const std::string& cgc,
                                                                  const std::string& historico,
                                                                  const std::string& resposta) {
  db::Query q(kDatabase);
  q.SQL().Add("INSERT INTO ORVEX_FIN.OCORRENCIA_CLIENTE /*PRG #9001*/");
  q.SQL().Add("  (SEQUENCIAL_OCORRENCIA_CLIENTE, CODIGO_CLIENTE, DATA, DATA_CRIACAO, TIPO_CONSULTA,");
  q.SQL().Add("   TIPO_OCORRENCIA, HISTORICO, USUARIO, NOME_ARQUIVO, ARQUIVO)");
  q.SQL().Add("VALUES (ORVEX_FIN.SQ_OCORRENCIA_CLIENTE.NEXTVAL, :CODIGO_CLIENTE, SYSDATE, SYSDATE, 'Z',");
  q.SQL().Add("   0, :HISTORICO, USER, :NOME_ARQUIVO, :ARQUIVO)");
  q.ParamByName("CODIGO_CLIENTE").SetAsFloat(codigoCliente);
  q.ParamByName("HISTORICO").SetAsString(historico);
  if (resposta.empty()) {
    q.ParamByName("NOME_ARQUIVO").Clear();
    q.ParamByName("ARQUIVO").Clear();
  } else {
    q.ParamByName("NOME_ARQUIVO").SetAsString(cgc + FormatDateTime("ddmmyyyy", Now()) + ".xml");
    // Kept as a memo: each line ended by CR LF.
    std::string memo;
    for (const auto& linha : SplitLines(resposta)) memo += linha + "\r\n";
    q.ParamByName("ARQUIVO").SetAsMemo(memo);
  }
  q.ExecSQL();
}

// The 'B' row makes RetornaTipoBloqueioCliente answer "B" until a newer row of another type
// exists. A further order of the same customer in this load is therefore reported as blocked
// without a second lookup.
void TF_ExpedicaoNovoConsultaClienteSefaz::GravaHistoricoBloqueioCliente(double codigoCliente) {
  db::Query q(kDatabase);
  q.SQL().Add("INSERT INTO ORVEX_FIN.HISTORICO_BLOQUEIO_CLIENTE /*PRG #9001*/");
  q.SQL().Add("  (ID_HISTORICO_BLOQUEIO, DATA, MOTIVO, TIPO, CODIGO_CLIENTE, USUARIO, TIPO_MOTIVO)");
  q.SQL().Add("VALUES (ORVEX_FIN.SQ_HISTORICO_BLOQUEIO_CLIENTE.NEXTVAL, SYSDATE,");
  q.SQL().Add("   'NEGATIVADO - INATIVO NA SEFAZ', 'B', :CODIGO_CLIENTE, USER, 7)");
  q.ParamByName("CODIGO_CLIENTE").SetAsFloat(codigoCliente);
  q.ExecSQL();
}

// A column name cannot be a bind parameter, so the type picks the SQL line: 1 writes the
// expedition column, another value the remittance one. The types come from TIPO_CONSULTA in
// ConsultaClientesRomaneio.
void TF_ExpedicaoNovoConsultaClienteSefaz::AtualizaSituacaoSefazPedido(double pedido, int tipoConsulta,
                                                                       const std::string& situacao) {
  db::Query q(kDatabase);
  q.SQL().Add("UPDATE ORVEX_VEN.PEDIDO /*PRG #9001*/");
  q.SQL().Add(tipoConsulta == 1 ? "   SET SITUACAO_SEFAZ_EXPEDICAO = :SITUACAO"
                                : "   SET SITUACAO_SEFAZ_REMESSA = :SITUACAO");
  q.SQL().Add(" WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO");
  q.ParamByName("SITUACAO").SetAsString(situacao);
  q.ParamByName("SEQUENCIAL_PEDIDO").SetAsFloat(pedido);
  q.ExecSQL();
}

void TF_ExpedicaoNovoConsultaClienteSefaz::ConsultaClientesRomaneio(double romaneio) {
  // Reset before the query, so that a load with no rows ends as not blocked, with nothing left
  // over from the previous one.
  bloqueado = false;
  qtdeNaoConsultado = 0;
  sMsg.clear();

  db::Query q(kDatabase);
  // Text shared by both halves of the UNION; each half fills in %TIPO% and appends its own
  // customer join. For a load whose LOCAL_EXPEDICAO is 'M' it takes the orders marked 'L'; for
  // another value the order's own mark does not matter. Customers whose entity is flagged to skip
  // the lookup are left out.
  const char* metade[] = {
      "SELECT PD.SEQUENCIAL_PEDIDO, %TIPO% TIPO_CONSULTA, PD.CODIGO_EMPRESA, CL.CODIGO_CLIENTE,",
      "       CL.CGC, CL.UF, RPAD(NVL(SUBSTR(CL.NOME_FANTAZIA, 1, 22), ' '), 22) NOME_FANTASIA,",
      "       CL.TIPO_PESSOA",
      "  FROM ORVEX_FIN.CLIENTE CL, ORVEX_VEN.PEDIDO PD, ORVEX_VEN.CATEGORIA_PEDIDO CP,",
      "       ORVEX_VEN.ROMANEIO R, ORVEX_VEN.ENTIDADE E",
      " WHERE PD.SEQUENCIAL_ROMANEIO = :ROMANEIO",
      "   AND CP.SEQUENCIAL_CATEGORIA_PEDIDO = PD.SEQUENCIAL_CATEGORIA_PEDIDO",
      "   AND R.SEQUENCIAL_ROMANEIO = PD.SEQUENCIAL_ROMANEIO",
      "   AND E.ID_ENTIDADE = CL.ID_ENTIDADE",
      "   AND NVL(E.IGNORAR_CONSULTA_SEFAZ, 0) = 0",
      "   AND ((R.LOCAL_EXPEDICAO = 'M' AND PD.LOCAL_EXPEDICAO = 'L') OR R.LOCAL_EXPEDICAO <> 'M')",
  };
  // The window count repeats the number of rows on each row, so the progress bar gets its maximum
  // from the first one without a second query.
  q.SQL().Add("SELECT /*PRG #9001*/ C.*, COUNT(*) OVER () TOTAL");
  q.SQL().Add("  FROM (");
  for (const char* l : metade) q.SQL().Add(StringReplace(l, "%TIPO%", "1"));
  // Type 1 is the order's own customer, type 2 its CODIGO_CLIENTE_REMESSA. An order with customer
  // 10 and remittance customer 20 can give two rows. Even with the same customer in both, UNION
  // keeps the two rows, because the type differs, and each type updates its own column of the
  // order.
  q.SQL().Add("   AND CL.CODIGO_CLIENTE = PD.CODIGO_CLIENTE");
  q.SQL().Add("   AND NVL(CP.CONSULTA_SIT_CLIENTE_SEFAZ, 1) = 1");
  q.SQL().Add("UNION");
  for (const char* l : metade) q.SQL().Add(StringReplace(l, "%TIPO%", "2"));
  q.SQL().Add("   AND CL.CODIGO_CLIENTE = PD.CODIGO_CLIENTE_REMESSA");
  q.SQL().Add("   AND NVL(CP.GERAR_NOTA_REMESSA, 0) = 1");
  q.SQL().Add("   AND PD.CODIGO_CLIENTE_REMESSA IS NOT NULL");
  q.SQL().Add("       ) C");
  q.ParamByName("ROMANEIO").SetAsFloat(romaneio);
  q.Open();

  if (q.IsEmpty()) {
    redtResultado->SetText("NÃO EXISTEM PEDIDOS PARA CONSULTAR");
    return;
  }
  barraProgressoConsulta->SetMax(q.FieldByName("TOTAL").AsInteger());
  lblConsultandoRomaneio->SetCaption("Consultando o Romaneio... " + Codigo(romaneio));
  AdicionaLinhaResultado(kSeparador, clBlack);
  AdicionaLinhaResultado(kCabecalho, clBlack);
  AdicionaLinhaResultado(kSeparador, clBlack);

  // Builds the list of blocked codes with a carriage return between them: 12 and then 57 give
  // "12\r57". It works per row, so a customer blocked on two orders is listed twice.
  auto anotaBloqueado = [this](const std::string& cliente) {
    bloqueado = true;
    sMsg += sMsg.empty() ? cliente : "\r" + cliente;
  };
  for (; !q.Eof(); q.Next()) {
    barraProgressoConsulta->StepIt();
    // The lookups run inside this loop; handling pending messages here lets the window repaint the
    // bar and the report.
    Application().ProcessMessages();
    const double pedido = q.FieldByName("SEQUENCIAL_PEDIDO").AsFloat();
    const int tipoConsulta = q.FieldByName("TIPO_CONSULTA").AsInteger();
    const double cliente = q.FieldByName("CODIGO_CLIENTE").AsFloat();
    const std::string codigoCliente = Codigo(cliente);
    const std::string parte = "|" + PadLeft(Codigo(pedido), 8) + "|" + PadLeft(codigoCliente, 8) + "-" +
                              PadRight(q.FieldByName("NOME_FANTASIA").AsString(), 22) + "|";

    // The customer's own history is asked before Sefaz. An existing block is reported and added to
    // sMsg at once, with no lookup, no new records and the order's situation column left as it
    // was.
    if (RetornaTipoBloqueioCliente(cliente) == "B") {
      AdicionaLinhaResultado(parte + kNaoConsultadoBloqueado, clRed);
      anotaBloqueado(codigoCliente);
      continue;
    }
    // Sefaz is asked about customers of type 'J'. The others are marked 'H' on the order and shown
    // as enabled, without an occurrence.
    if (q.FieldByName("TIPO_PESSOA").AsString() != "J") {
      AtualizaSituacaoSefazPedido(pedido, tipoConsulta, "H");
      AdicionaLinhaResultado(parte + kHabilitado, clGreen);
      continue;
    }
    try {
      const std::string cgc = q.FieldByName("CGC").AsString();
      const int resultado =
          Sefaz->ConsultaCNPJ(cgc, q.FieldByName("UF").AsString(), q.FieldByName("CODIGO_EMPRESA").AsFloat());
      const std::string resposta = Sefaz->XMLCadastro.XML;
      // The order stores 'H' for 0 and -1, 'B' for 1 and 'N' for 9. An exempt customer thus
      // differs from an enabled one in the report line, not in the order's column.
      switch (resultado) {
        case 0:
          GravaOcorrenciaCliente(cliente, cgc, kConsultaAutomatica, resposta);
          AtualizaSituacaoSefazPedido(pedido, tipoConsulta, "H");
          AdicionaLinhaResultado(parte + kHabilitado, clGreen);
          break;
        // The one result that also writes to the blocking history, which is what carries the block
        // over to later rows and loads.
        case 1:
          GravaOcorrenciaCliente(cliente, cgc, kConsultaAutomatica, resposta);
          GravaHistoricoBloqueioCliente(cliente);
          AtualizaSituacaoSefazPedido(pedido, tipoConsulta, "B");
          AdicionaLinhaResultado(parte + kBloqueado, clRed);
          anotaBloqueado(codigoCliente);
          break;
        case -1:
          GravaOcorrenciaCliente(cliente, cgc, kConsultaAutomatica, resposta);
          AtualizaSituacaoSefazPedido(pedido, tipoConsulta, "H");
          AdicionaLinhaResultado(parte + kIsento, clGreen);
          break;
        // No connection does not block the customer: the row is counted in qtdeNaoConsultado and
        // kept out of sMsg, so the two outcomes can be told apart.
        case 9:
          GravaOcorrenciaCliente(cliente, cgc, kSemConexao, resposta);
          AtualizaSituacaoSefazPedido(pedido, tipoConsulta, "N");
          AdicionaLinhaResultado(parte + kNaoConsultado, clBlack);
          qtdeNaoConsultado += 1;
          break;
        default:
          break;
      }
    } catch (const std::exception&) {
      // This customer's lookup or records failed: say so and go on.
      AdicionaLinhaResultado(kErro, clRed);
    }
  }
  AdicionaLinhaResultado(kSeparador, clBlack);
}

// Two conditions in order: the connected user must hold the release permission, then a pair must
// be proved in the login dialog. A missing permission, or an exception from the dialog, leaves
// through Abort instead of returning; a cancelled dialog returns false.
bool TF_ExpedicaoNovoConsultaClienteSefaz::validarPedidosSemConsulta() {
  {
    db::Query q(kDatabase);
    q.SQL().Add("SELECT LIBERA_PEDIDO_SEM_SINTEGRA FROM ORVEX_RH.FUNCIONARIO");
    q.SQL().Add(" WHERE USERNAME = :USUARIO");
    q.ParamByName("USUARIO").SetAsString(Trim(RetornaUsuario()));
    q.Open();
    if (q.IsEmpty() || q.Fields(0).IsNull() || q.Fields(0).AsInteger() != 1) {
      MessageDlg("Usuário sem permissão para Liberar Romaneio", MsgDlgType::Warning, mbOK);
      Abort();
    }
  }
  auto* login = NewForm<TF_ExpedicaoLogin>(this);
  bool conectou = false;
  try {
    login->ShowModal();
    // Copied out while the dialog still exists, since it is freed before the return.
    conectou = login->Conectou;
  } catch (...) {
    Free(login);
    Abort();
  }
  Free(login);
  return conectou;
}

}  // namespace orvex
