#pragma once
// Engine of the classic fixed-form certificates and guides: header texts
// fixed from the first report row, one item line per row with a form break
// when the item area is full, a separator, the observation, and the footer
// on every form. A layout is data: its component, item area, item and footer
// cells (line, column, font, value source, condition) and one choice from
// each rule kind.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/datetime.h"
#include "platform/base/variant.h"
#include "platform/cellprint/rdprint.h"
#include "printing/layout_por_pedido.h"

namespace orvex {

enum class TComponenteImpressao : uint8_t { Padrao, RDprint1, RDprint2 };

// Where one part of a cell's text comes from.
enum class TOrigemTexto : uint8_t {
  Fixo,             // arg, as written
  Campo,            // field arg of the report row (a footer's: see TLayoutClassico)
  NumeroCampo,      // field arg as a number in formato
  Edit,             // text of the edit named arg, as typed
  Consignatario,    // header texts
  Remetente,
  Embarcador,
  PesoPagina,       // page totals in formato
  VolumePagina,
  Dia,              // the document date: "DD", month name, "YY", "YYYY"
  NomeMes,
  Ano2,
  Ano4,
  HoraLacre,        // seal time in the long time format
  Vias,             // copies: the edit's value as "00"
  CampoEmpresa,     // field arg of the issuing company's row
  NotaEncerrada,    // the invoice an invoice break closes, general number format
};

struct TParteTexto {
  TOrigemTexto origem;
  std::string arg{};
  std::string formato{};
};

// The parts joined, then cut to the first `primeiros` characters, then
// right-aligned to `largura` (AlinhaDireita); 0 leaves either out.
struct TValorCelula {
  std::vector<TParteTexto> partes;
  int primeiros = 0;
  int largura = 0;
};

// Which footer is printed: at a form break in the rows, before the
// separator, before an observation line, or the last one.
// Nota: at an invoice break.
enum class TOcasiaoRodape : uint8_t { Linhas, Separador, Observacao, Final, Nota };

enum class TTipoCondicao : uint8_t {
  Sempre,
  Desdobramento,            // CheckBox2 checked
  Diversos,                 // the print context's Diversos
  HoraLacre,                // the seal time is not 0
  Vias,                     // the copies' value is above 0
  CampoPreenchido,          // field arg of the row is not empty
  DesdobramentoPreenchido,  // CheckBox2 checked and the edit arg not empty
  RodapeObservacao,         // the footer printed before an observation line
};

struct TCondicaoCelula {
  TTipoCondicao tipo = TTipoCondicao::Sempre;
  std::string arg{};
  bool negada = false;
  // A footer cell printed only on these footers (empty: on all of them).
  std::vector<TOcasiaoRodape> ocasioes{};
  std::vector<TCondicaoCelula> tambem{};  // must hold as well
};

constexpr int kLinhaAtual = 0;  // item-area cells print on the current line

struct TCelulaClassica {
  int linha;  // kLinhaAtual in the item area
  int coluna;
  TFonte fonte;  // the empty set prints in the component's default font
  TValorCelula valor;
  TCondicaoCelula condicao{};
  TComponenteImpressao componente = TComponenteImpressao::Padrao;
};

// Party texts fixed from the first row.
enum class TRegraPartes : uint8_t {
  Pradolim,      // sender and shipper of the plant by the sender's name
  EditsTrocam,   // edit_* replace when not blank; printed as typed
  SifEmpresa,    // SIF_EMPRESA + " - " before sender and shipper (from REMETENTE)
  PrimeiraLinha, // CONSIGNATARIO, REMETENTE, EMBARCADOR of the first row
  Nenhuma,       // every party comes from the form's edits
  PradolimOuEdits,  // edit_consignatario replaces; then Pradolim's plant by the
                    // sender's name, else edit_remetente and edit_embarcador
};

enum class TRegraData : uint8_t {
  Hoje,
  DigitadaOuEmissao,     // edit_data_emissao above 0, else DATA_EMISSAO
  DigitadaOuFaturamento, // edit_data_emissao above 0, else the billing date
  Faturamento,           // the billing date alone
  DigitadaOuHoje,        // edit_data_emissao above 0, else today
  DigitadaOuServidor,    // edit_data_emissao above 0, else the server's clock
};

// AbaixoDaArea: the line below the item area.
enum class TMarcaContinua : uint8_t { Nenhuma, UltimaLinha, LinhaAbaixo, AbaixoDaArea };

struct TRegraQuebra {
  TMarcaContinua marca = TMarcaContinua::Nenhuma;
  int coluna = 0;
  TFonte fonte{TTipoFonte::comp17};
  // The mark's line on a form closed before any row was printed (0: the
  // last item line, which is then 0 and refused by the component).
  int linhaSemItens = 0;
};

// ObservacaoVazia: only without observation text, on a form neither empty
// nor full.
enum class TCondicaoSeparador : uint8_t { MemoComLinhas, ObservacaoPreenchida, ObservacaoVazia };

struct TRegraSeparador {
  TCondicaoSeparador condicao = TCondicaoSeparador::MemoComLinhas;
  int comprimento = 73;
  int coluna = 9;
  TFonte fonte{TTipoFonte::normal};
};

// The observation text: Memo1 as it is, Memo1 trimmed, or Memo1 + " " + the
// current order's OBSERVACAO_CERTIFICADO, trimmed.
// MemoELinha: Memo1 + " " + OBSERVACAO_CERTIFICADO of the report row,
// trimmed; a block is rebuilt from the row just printed.
enum class TTextoObservacao : uint8_t { Memo, MemoAparado, MemoEPedido, MemoELinha };

enum class TModoObservacao : uint8_t {
  Fatias,       // up to `fatias` slices of `largura` characters
  SemLimite,    // slices of `largura` while text remains
  LinhasMemo,   // the lines Memo1 shows, "OBS:" before the first of each form
  PreenchidaX,  // slices of `largura` filled up with "X", then "X" lines to
                // the end of the observation area
  FatiasPorLinha,  // one form line per shown memo line, "OBS:" as LinhasMemo,
                   // the first `fatias` of them with slices of `largura`
};

enum class TAjusteLinha : uint8_t { Justifica, Corta };

struct TRegraObservacao {
  TModoObservacao modo = TModoObservacao::Fatias;
  TTextoObservacao texto = TTextoObservacao::Memo;
  int largura = 126;
  int fatias = 3;
  int coluna = 9;
  TFonte fonte{TTipoFonte::comp17};
  // LinhasMemo: "OBS:" and each line as " " + the line fitted to `largura`.
  int colunaObs = 0;
  TFonte fonteObs{TTipoFonte::comp17};
  TAjusteLinha ajuste = TAjusteLinha::Justifica;
  // PreenchidaX: put before a non-empty text; the observation area's lines
  // from F (0: the whole item area).
  std::string prefixo{};
  int linhasArea = 0;
  // Before the observation, Memo1 becomes its text trimmed followed by
  // `paresX` " X" pairs (an empty memo too, unless `xSoComTexto`) and is cut
  // to its first `linhasX` shown lines (0: left as it is); the memo keeps
  // that text after the call.
  int linhasX = 0;
  int paresX = 0;
  bool xSoComTexto = false;
  // PreenchidaX as a block: printed on every form the rows fill, from the
  // item line where the lines left equal its line count (it then starts
  // over), and after the rows only down to the end of that form, nothing
  // without a text.
  bool blocoNaFolha = false;
  // The block also after an invoice's last item: when the items printed of
  // the invoice reach this field of the row (empty: never). The block then
  // fills the rest of the form with "X" lines, going on on a new form when
  // it does not fit.
  std::string campoItensNota{};
};

// Memo1 during the call: with the first row's OBSERVACAO_CERTIFICADO
// appended (after the memo's text as it is, or trimmed), and given back at
// the end and on a failure (exactly, trimmed, or with its line breaks
// made blanks by RemoveQuebrasLinha).
enum class TCombinaMemo : uint8_t { Nao, TextoEspacoObservacao, AparadoEspacoObservacao };
enum class TDevolveMemo : uint8_t { Exato, Aparado, SemQuebras };

struct TRegraMemo {
  TCombinaMemo combina = TCombinaMemo::Nao;
  TDevolveMemo devolve = TDevolveMemo::Exato;
};

struct TLayoutClassico {
  TComponenteImpressao componente = TComponenteImpressao::RDprint2;
  TPropriedadesPagina pagina;
  int primeiraLinha = 11;  // F
  int linhasItens = 12;    // N
  std::vector<TCelulaClassica> itens;   // on the current line, per row
  std::string campoVolume = "QUANTIDADE";  // summed into the page volume total
  std::vector<TCelulaClassica> rodape;  // on every form, in order
  TRegraPartes partes = TRegraPartes::Pradolim;
  TRegraData data = TRegraData::Hoje;
  TRegraQuebra quebra;
  TRegraSeparador separador;
  TRegraObservacao observacao;
  std::optional<TCelulaClassica> linhaAposObservacao;  // the temperature line
  TRegraMemo memo;
  bool limpaDiversos = false;  // Diversos and DiversosVerificado cleared at the end
  bool verificaDiversos = true;  // VerificaDiversos after every printed row
  // The layout's own input: key 0 of the selection table restaged from the
  // orders selected in DBGrid2, and Q_Relatorio's statement replaced and
  // opened (left so after the call); empty keeps the host's query.
  bool gravaSelecionados = false;
  std::vector<std::string> sqlRelatorio;
  // Every invoice on forms of its own: a new form, without "CONTINUA...",
  // when this numeric field changes (empty: no invoice break).
  std::string campoNota;
};

// The print context as the classic engine reads and changes it.
class IContextoClassico {
public:
  virtual ~IContextoClassico() = default;
  virtual IRelatorioLinhas& Relatorio() = 0;
  virtual std::string TextoEdit(const std::string& nome) = 0;  // edits, by name
  virtual bool Desdobramento() = 0;   // CheckBox2
  virtual double Vias() = 0;          // edVias value
  virtual TDateTime HoraLacre() = 0;  // AdrockDateTimeEdit3
  virtual TDateTime DataDigitada() = 0;  // edit_data_emissao
  virtual std::string CampoEmpresa(const std::string& campo) = 0;  // Q_Empresa
  virtual std::string ObservacaoPedido() = 0;  // Q_Pedidos OBSERVACAO_CERTIFICADO
  virtual void VerificaDiversos() = 0;
  virtual bool Diversos() = 0;
  virtual void LimpaDiversos() = 0;
  virtual TDateTime Hoje() = 0;
  // Runs a statement on the shared connection and gives `campo` of its first
  // row, Null without a row; a database error propagates.
  virtual Variant Consulta(const std::vector<std::string>& sql, const std::string& campo) = 0;
  virtual std::string TextoMemo() = 0;
  virtual void DefineTextoMemo(const std::string& texto) = 0;
  virtual int LinhasMemo() = 0;  // shown lines
  virtual std::string LinhaMemo(int indice) = 0;
  virtual void ExcluiLinhaMemo(int indice) = 0;  // a shown line
  virtual TRDprint& Componente(TComponenteImpressao qual) = 0;  // RDprint1 or RDprint2
  // Key 0 of ORVEX.CLAUSULA_IN: exactly the orders selected in DBGrid2, in
  // the host's transaction (nothing committed).
  virtual void GravaPedidosSelecionados() = 0;
  // Q_Relatorio closed, its SQL text replaced by these lines, and opened.
  virtual void TrocaSqlRelatorio(const std::vector<std::string>& sql) = 0;
  virtual TDateTime DataHoraServidor() = 0;  // RetornaDataHoraServidor
  // A warning for the clerk once the document is printed.
  virtual void Avisa(const std::string& mensagem) = 0;
};

// Statements of the layouts' own queries.
std::vector<std::string> SqlRemetentePradolim();
// The billing date of a company; the code as an integer.
std::string SqlDataFaturamento(int64_t codigoEmpresa);

// The document date when none is typed: the billing date of the first row's
// company, today's when there is no company code, no row or a NULL date.
// A query that fails gives today's date too, and its error's text in
// `falha` (left empty otherwise).
TDateTime DataFaturamento(IContextoClassico& contexto, std::string& falha);

// The warning shown after a document whose billing date could not be read.
std::string AvisoDataFaturamento(const std::string& falha);

// Runs `imprime` with Memo1 joined, as the rule says, with the report's
// current OBSERVACAO_CERTIFICADO; the memo gets its text back afterwards,
// also when `imprime` fails, so a retried print does not append it twice.
void ComMemoCombinado(const TRegraMemo& regra, IContextoClassico& contexto,
                      const std::function<void()>& imprime);

void ImprimeLayoutClassico(const TLayoutClassico& layout, IContextoClassico& contexto);

}  // namespace orvex
