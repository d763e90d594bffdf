#pragma once
// Engine of the compact certificates and guides: one document for all the
// orders of a loading on RDprint1. Items fill a fixed item area; below the
// last item come the observation in full-width lines padded with '*' and
// fill lines of '*'; a full area gets its footer and "CONTINUA..." and a new
// form begins. The lots of the staged orders are marked once before
// printing. A layout is data: one or two geometries (item and footer cells
// with conditions), and one choice from each rule kind.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/variant.h"
#include "printing/formatos.h"
#include "printing/layout_classico.h"

namespace orvex {

enum class TCondicaoCompacta : uint8_t {
  Sempre,
  Desdobramento,   // CheckBox2 checked
  HoraLacre,       // the seal time is not 0
  Vias,            // the copies' value is above 0
  Diversos,        // the print context's Diversos
  EditPreenchido,  // the edit arg's text, untrimmed, is not empty
  CampoPreenchido, // field arg of the report's current row is not empty
  MetodoC,         // "calculo_faturamento" is "METODO_C", read at each test
  ImprimeDados,    // IMPRIME_DADOS_CERTIFICADO of the company's parameters is 1
};

struct TCondicaoCompactaItem {
  TCondicaoCompacta tipo = TCondicaoCompacta::Sempre;
  std::string arg{};
  bool negada = false;
};

// A cell prints when all its conditions hold. Footer lines are those of the
// geometry's footer line `linhaRodape`; the engine shifts them when the
// footer finds another line.
struct TCelulaCompacta {
  int linha;  // kLinhaAtual in the item area
  int coluna;
  TFonte fonte;
  TValorCelula valor;
  std::vector<TCondicaoCompactaItem> condicoes{};
  bool reabreSif = false;  // not a cell: Q_SIF is closed and opened again here
  // One cell per row of the open Q_SIF: the value's text, then the SIF,
  // from `coluna` on, each next one `passoSif` columns further right (in a
  // shifted footer by moving DeslocamentoColuna, given back afterwards).
  int passoSif = 0;
  // 1 or 2: that 82-character slice of the current row's
  // OBSERVACAO_CERTIFICADO, trimmed, its line breaks replaced; printed
  // when the text (and, for the second, the rest) is not blank.
  int parteObsCertificado = 0;
};

struct TGeometriaCompacta {
  int primeiraLinha = 15;
  int linhasItens = 10;
  std::vector<TCelulaCompacta> itens;
  std::vector<TCelulaCompacta> rodape;
  int linhaRodape = 25;  // L as the footer's table gives it
  int colunaObservacao = 4;
  int colunaContinua = 124;  // 0: no "CONTINUA..." at a form break
};

// Which geometry prints: the only one, by the edible check's value (1:
// principal), or by the print context's Comestivel (set: principal).
enum class TEscolhaGeometria : uint8_t { Fixa, PorValorComestivel, PorCampoComestivel };
// The footer moves the current line down by one before printing: never,
// always, or when the edible value is 0.
enum class TMoveRodape : uint8_t { Nunca, Sempre, ValorZero };
// The observation's parts: edObsGeral, Memo1, DBMemo1 joined as they are or
// with a blank between them, or Memo1 alone.
// LinhasMemo: in place of the observation and fill lines, a separator of
// '*' and each shown line of Memo1 under an "OBS : " label.
// FatiasMemo: the separator as LinhasMemo, then up to three 126-character
// slices of Memo1's text.
enum class TPartesObservacao : uint8_t { Juntas, ComEspaco, SoMemo, LinhasMemo, FatiasMemo };
// Header consignee, sender and shipper: the first row's, or a typed edit
// whose trimmed text is not empty (printed untrimmed).
enum class TCabecalhoCompacto : uint8_t { PrimeiraLinha, EditsTrocam };
// Where "CONTINUA..." goes: where the footer left the current line, on the
// last printed item line at a break in the item rows, or there at every
// break.
enum class TLinhaContinua : uint8_t { LinhaAtual, UltimaImpressa, UltimoItem };

// A footer of the print context, which a procedure calls with the print
// context alone: columns shifted by DeslocamentoColuna, totals from
// QuantidadeTotal and PesoTotal, consignee from ConsignatarioAnterior.
struct TRodapeContexto {
  std::vector<TCelulaCompacta> celulas;
  // Under METODO_C QuantidadeTotal and PesoTotal first take SomaQuantidade
  // and SomaPeso, and keep them.
  bool totaisDaFolhaSobMetodo = false;
  // The date: edit_data_emissao when above 0, else DATA_EMISSAO (or today).
  bool dataDigitadaOuEmissao = false;
};

struct TLayoutCompacto {
  std::string tagComestivel;  // empty: no edible check
  TEscolhaGeometria escolha = TEscolhaGeometria::Fixa;
  TGeometriaCompacta principal;
  TGeometriaCompacta alternativa;
  TMoveRodape moveRodape = TMoveRodape::Nunca;
  int avancoAposRodape = 0;  // lines the footer leaves below L (M = L + 1)
  bool rodapeFixo = false;   // footer lines never shift
  TPartesObservacao partes = TPartesObservacao::Juntas;
  int largura = 132;  // observation and fill lines
  TCabecalhoCompacto cabecalho = TCabecalhoCompacto::PrimeiraLinha;
  int corteConsignatario = 0;  // header consignee's first characters (0: whole)
  bool dataDigitada = false;   // the document date: edit_data_emissao, else today
  std::string tagMarcacao;     // in the marking's SELECT
  // Item rows break when the current line reaches this line (0: the end of
  // the item area); observation lines always at the end of the area.
  int limiteItens = 0;
  TLinhaContinua continuaItens = TLinhaContinua::LinhaAtual;
  // CheckBox1: a production and validity line under each item with one.
  bool linhaValidade = false;
  // Under METODO_C the footer first takes its page totals from the print
  // context's SomaQuantidade and SomaPeso.
  bool totaisDoContextoSobMetodo = false;
  // The memo lines' separator (LinhasMemo, FatiasMemo); it also prints on
  // an empty memo while the current line is below `limiteSeparador` (0: while
  // the form is not full).
  int colunaSeparador = 2;
  int larguraSeparador = 76;
  int limiteSeparador = 0;
  // Footers of the print context in place of the nested one; `rodapeCurto`
  // prints instead when IMPRIME_DADOS_CERTIFICADO is 1 and SOMA_FRETE_NOTA
  // is 0, tested at each footer.
  const TRodapeContexto* rodapeContexto = nullptr;
  const TRodapeContexto* rodapeCurto = nullptr;
  // Under METODO_C, read once at the start, the item area, the marks, the
  // separator and the observation lines move by this many columns.
  int deslocamentoSobMetodo = 0;
  // After the rows, on the last item line at the "CONTINUA..." column,
  // once at least `itensMarcaFinal` rows were printed in the whole call.
  std::string marcaFinal;
  int itensMarcaFinal = 0;
  bool aparaConsignatario = false;  // a typed consignee trimmed (never the query's)
  bool totaisDaCarga = false;       // the page totals never restart
  // Memo1 joined with the first row's OBSERVACAO_CERTIFICADO for the call.
  TRegraMemo memo;
};

// What the compact layouts need of the print context besides what the
// classic engine reads.
class IServicosCompactos {
public:
  virtual ~IServicosCompactos() = default;
  // COMESTIVEL of every row of the edible check's statement.
  virtual std::vector<Variant> FlagsComestivel(const std::vector<std::string>& sql) = 0;
  virtual void MostraErro(const std::string& mensagem) = 0;
  // Runs the marking block once with its two parameters; no commit.
  virtual void MarcaLotes(const std::vector<std::string>& sql, TTipoDocumentoSanitario tipo,
                          int32_t numero) = 0;
  virtual int TipoDocumentoItem() = 0;  // AdrockRadioGroup1
  virtual int32_t NumeroDocumento() = 0;
  virtual bool CampoComestivel() = 0;   // the print context's Comestivel
  virtual bool ImprimeValidade() = 0;   // CheckBox1
  virtual std::string TextoDBMemo() = 0;
  virtual void ReabreSif() = 0;
  virtual std::vector<std::string> SifsQSif() = 0;  // SIF of each row of the open Q_SIF
  virtual Variant CalculoFaturamento() = 0;  // RetornaConfiguracao("calculo_faturamento")
  // UltimoConsignatario, UltimoDestino, SomaQuantidade, SomaPeso.
  virtual double SomaQuantidade() = 0;
  virtual double SomaPeso() = 0;
  virtual void GravaUltimos(const std::string& consignatario, const std::string& destino,
                            double quantidade, double peso) = 0;
  // A field of Q_Verifica_Imprime_Dados' current row as a number (Null 0).
  virtual double ParametroEmpresa(const std::string& campo) = 0;
  // The print context's fields that its own footers read and write.
  virtual int32_t DeslocamentoColuna() = 0;
  virtual void DefineDeslocamentoColuna(int32_t deslocamento) = 0;
  virtual double QuantidadeTotal() = 0;
  virtual double PesoTotal() = 0;
  virtual void DefineTotais(double quantidade, double peso) = 0;
  virtual std::string ConsignatarioAnterior() = 0;
};

// The compact statements: the edible check over the orders staged under
// key 0, and the marking block over every lot of them under the company's
// SIF. A tag stands right after SELECT; an empty one is left out.
std::vector<std::string> SqlVerificaProdutoComestivelCompacto(const std::string& tag);
std::vector<std::string> SqlMarcaLotesCompacto(const std::string& tag);

// The edible value the check's rows give: the one they all give, 0 when
// they differ (the statement has no order, so no row may decide alone).
int ValorComestivel(const std::vector<Variant>& flags);

// Runs a footer of the print context on it.
void ImprimeRodapeContexto(const TRodapeContexto& rodape, IContextoClassico& contexto,
                           IServicosCompactos& servicos);

// Raises EAbort after the message when the check finds no invoiced product;
// nothing is printed, marked or written then.
void ImprimeLayoutCompacto(const TLayoutCompacto& layout, IContextoClassico& contexto,
                           IServicosCompactos& servicos);

}  // namespace orvex
