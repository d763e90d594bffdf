#pragma once
// The statements of the load-list assembly form: the four candidate
// templates (by sales region or team, with or without the delivery-date
// range) made by one builder, the current list, and the small lookups.
#include <string>
#include <vector>

namespace orvex::romaneio {

enum class Grupo { Regiao, Equipe };
enum class Datas { Emissao, Entrega };
// The load-list form, or its twin for companies that work with loading
// order: the same statements but for the rules that twin changes.
enum class Variante { Romaneio, Carregamento };

// The program tag of a variant's statements.
const char* Tag(Variante variante);

// Candidate orders of a template. The plain templates (Datas::Emissao)
// carry the "/*FILTRO_PEDIDOS*/" marker and the FILTRAR_DATA switch; the
// delivery-date templates always apply the emission range and add the
// delivery range. The text ends with the closing parenthesis of the outer
// SELECT, so an appended ORDER BY sorts the whole list.
// The loading-order twin takes orders open or closed, always within the
// emission range and whoever entered them.
std::vector<std::string> SqlCandidatos(Grupo grupo, Datas datas, Variante variante = Variante::Romaneio);
// The orders of one list (ROMANEIO, CODIGO_EMPRESA) in loading order.
std::vector<std::string> SqlPedidosRomaneio(Variante variante = Variante::Romaneio);
std::vector<std::string> SqlOrdemCarregamento(Variante variante = Variante::Romaneio);
std::vector<std::string> SqlMarchant(Variante variante = Variante::Romaneio);
std::vector<std::string> SqlVerificaRoteirizacao(Variante variante = Variante::Romaneio);
// The reverse renumbering of a list (:p_sequencial_romaneio): the last
// loaded is delivered first.
std::vector<std::string> SqlInverteOrdem();

// The lists the picker offers (third column by mode); `porChave` restricts
// them to :SEQUENCIAL_ROMANEIO.
std::string SqlRomaneiosOferecidos(bool porRegiao, bool porChave);

}  // namespace orvex::romaneio
