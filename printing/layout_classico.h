#pragma once
// Engine of the classic fixed-form certificates and guides: header texts
// fixed from the first report row, one item line per row with a form break
// when the item area is full, a separator, the observation, and the footer
// on every form. A layout is data: its component, item area, item and footer
// cells (line, column, font, value source, condition) and one choice from
// each rule kind.
#include <cstdint>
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
enum class TOcasiaoRodape : uint8_t { Linhas, Separador, Observacao, Final };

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
};

enum class TRegraData : uint8_t {
  Hoje,
  DigitadaOuEmissao,     // edit_data_emissao above 0, else DATA_EMISSAO
  DigitadaOuFaturamento, // edit_data_emissao above 0, else the billing date
  Faturamento,           // the billing date alone
};

enum class TMarcaContinua : uint8_t { Nenhuma, UltimaLinha, LinhaAbaixo };

struct TRegraQuebra {
  TMarcaContinua marca = TMarcaContinua::Nenhuma;
  int coluna = 0;
  TFonte fonte{TTipoFonte::comp17};
  // The mark's line on a form closed before any row was printed (0: the
  // last item line, which is then 0 and refused by the component).
  int linhaSemItens = 0;
};

enum class TCondicaoSeparador : uint8_t { MemoComLinhas, ObservacaoPreenchida };

struct TRegraSeparador {
  TCondicaoSeparador condicao = TCondicaoSeparador::MemoComLinhas;
  int comprimento = 73;
  int coluna = 9;
  TFonte fonte{TTipoFonte::normal};
};

// The observation text: Memo1 as it is, Memo1 trimmed, or Memo1 + " " + the
// current order's OBSERVACAO_CERTIFICADO, trimmed.
enum class TTextoObservacao : uint8_t { Memo, MemoAparado, MemoEPedido };

enum class TModoObservacao : uint8_t {
  Fatias,       // up to `fatias` slices of `largura` characters
  SemLimite,    // slices of `largura` while text remains
  LinhasMemo,   // the lines Memo1 shows, "OBS:" before the first of each form
  PreenchidaX,  // slices of `largura` filled up with "X", then "X" lines to
                // the end of the observation area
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
};

// Memo1 during the call: with the first row's OBSERVACAO_CERTIFICADO
// appended (after the memo's text as it is, or trimmed), and given back at
// the end and on a failure (exactly, or trimmed).
enum class TCombinaMemo : uint8_t { Nao, TextoEspacoObservacao, AparadoEspacoObservacao };
enum class TDevolveMemo : uint8_t { Exato, Aparado };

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
  virtual TRDprint& Componente(TComponenteImpressao qual) = 0;  // RDprint1 or RDprint2
};

// Statements of the layouts' own queries.
std::vector<std::string> SqlRemetentePradolim();
// The billing date of a company; the code as an integer.
std::string SqlDataFaturamento(int64_t codigoEmpresa);

// The document date when none is typed: the billing date of the first row's
// company, today's when there is no company code, no row or a NULL date.
TDateTime DataFaturamento(IContextoClassico& contexto);

void ImprimeLayoutClassico(const TLayoutClassico& layout, IContextoClassico& contexto);

}  // namespace orvex
