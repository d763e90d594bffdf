#pragma once
// The embedded ERP database: the schema of the ERP tables the library uses,
// a small sample for the demo, and the reference behaviour of the outside
// PL/SQL packages.
#include <memory>
#include <string>
#include <vector>

#include "platform/db/embedded/embedded.h"

namespace orvex::erp {

// Opens (creating when new) an embedded ERP database: the schema is loaded
// once, into a new database only. The reference routines are registered in
// the global registry. The session is left as the ERP's login leaves it
// (its date format, kErpDateFormat).
std::shared_ptr<db::embedded::EmbeddedConnection> OpenErpDatabase(
    const db::embedded::EmbeddedOptions& options = {});

// Runs the schema scripts, in name order, on a connection.
void LoadSchema(db::embedded::EmbeddedConnection& connection);
// Inserts the demo sample.
void LoadSampleData(db::embedded::EmbeddedConnection& connection);

// The date format of the ERP's sessions.
extern const char* const kErpDateFormat;

// Registers (or re-registers) the reference routines of the outside
// packages: ORVEX.SET_NLS_PARAMETERS (the session's date format),
// ORVEX.PKG_ORVEX (Get_Empresa, SET_EMPRESA, get_NO_INSERT, get_NO_UPDATE,
// get_NO_DELETE), ORVEX.SO_NUMERO (the digits of a text),
// ORVEX.PKG_ERRO.mensagem_erro and
// ORVEX_VEN.PKG_NOTA_SAIDA.DATA_FATURAMENTO (the company's billing date).
void RegisterReferenceRoutines(db::embedded::RoutineRegistry& registry =
                                   db::embedded::RoutineRegistry::Global());

// The order packages' functions of the order list (PKG_ITEM_PEDIDO,
// PKG_ITEM_PRECO); run by RegisterReferenceRoutines.
void RegisterPedidoRoutines(db::embedded::RoutineRegistry& registry);
// The credit, price-table and discount packages of the order detail form
// (PKG_CLIENTE, PKG_PEDIDO.VENCIMENTO_TITULOS, ATUALIZA_HIST_CREDITO_CLIENTE,
// PKG_TABELA_PRECO.PPL_TABELA_PRECO, PKG_CONDICAO_DESCONTO); run by
// RegisterReferenceRoutines.
void RegisterCreditoRoutines(db::embedded::RoutineRegistry& registry);
// The customer package routines of the order header (PKG_CLIENTE).
void RegisterClienteRoutines(db::embedded::RoutineRegistry& registry);

// The order life-cycle procedures of the list actions (PKG_PEDIDO.CANCELAR,
// PKG_PEDIDO.MOVER_PEDIDO_EMPRESA); run by RegisterReferenceRoutines.
void RegisterAcoesRoutines(db::embedded::RoutineRegistry& registry);
// The load-list routines (ORVEX_VEN.CALCULA_PESO_ITENS_PEDIDO, the loading
// moves of PKG_PEDIDO); run by RegisterReferenceRoutines.
void RegisterRomaneioRoutines(db::embedded::RoutineRegistry& registry);
// The fleet package's ORVEX_FRO.DESCRICAO_EQUIPAMENTO the classic report
// queries call; run by RegisterReferenceRoutines.
void RegisterImpressao3Routines(db::embedded::RoutineRegistry& registry);
// The cut forms' packages: ORVEX.PKG_RPL (ENABLE_REPLICATION_MODE and
// DISABLE_REPLICATION_MODE, recorded) and
// ORVEX_MAT.PKG_SALDO_ESTOQUE.PPL_SALDO_DISPONIVEL (from
// ORVEX_MAT.SALDO_DISPONIVEL_PRODUCAO); run by RegisterReferenceRoutines.
void RegisterCorteRoutines(db::embedded::RoutineRegistry& registry);
// The replication switches the reference package received, in order, by
// routine name; a stand-in of a test may record its own through
// RecordRplCall.
std::vector<std::string> RplCalls();
void ClearRplCalls();
void RecordRplCall(const std::string& name);
// The price release's company permission and minimum table price
// (ORVEX.PERMISSAO_EMPRESA, PKG_TABELA_PRECO.PRECO_MINIMO); run by
// RegisterReferenceRoutines.
void RegisterLiberacaoRoutines(db::embedded::RoutineRegistry& registry);
// The closing and distribution procedures of the order detail form
// (PKG_PEDIDO.VALIDAR_PEDIDO, the distribution generators and their undo,
// the card checkout's BUSCA_VALOR_PRE_AUTORIZACAO,
// ATUALIZA_PERC_PRE_AUTORIZACAO and INSERIR_NOTIFICACAO_LINK_PGTO);
// run by RegisterReferenceRoutines.
void RegisterFechaRoutines(db::embedded::RoutineRegistry& registry);
// The item dialog's stock, quota, average weight and commission functions
// (PKG_SALDO_ESTOQUE, PKG_DISPONIBILIDADE_PRODUTO, PKG_ITEM_PEDIDO.PESO_MEDIO,
// PKG_PEDIDO.COMISSAO); run by RegisterReferenceRoutines.
void RegisterItensRoutines(db::embedded::RoutineRegistry& registry);

// Session state those routines read, per connection.
void SetCurrentCompany(db::embedded::EmbeddedConnection& connection, int company);
// Rights of the connection's user: true forbids (1); no call leaves no value.
void SetRights(db::embedded::EmbeddedConnection& connection, bool noInsert, bool noUpdate,
               bool noDelete);

}  // namespace orvex::erp
