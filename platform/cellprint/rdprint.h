#pragma once
// Character-cell print component: texts placed at line and column cells of a
// pre-printed form, page after page. Pages keep the placed cells; outputs are
// a text page dump, Epson ESC/P bytes and (cellprint/render.h) PDF and a
// preview. Lines and columns are 1-based; widths count characters (UTF-8
// code points).
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace orvex {

// Font elements in the component's declaration order.
enum class TTipoFonte : uint8_t {
  negrito,
  italico,
  sublinhado,
  expandido,
  normal,
  comp12,
  comp17,
  comp20,
  comp15,
};

// A set of font elements ([comp17], [negrito, normal], ...).
class TFonte {
public:
  TFonte() = default;
  TFonte(std::initializer_list<TTipoFonte> elements);
  bool Contem(TTipoFonte element) const { return (bits_ >> static_cast<int>(element)) & 1u; }
  bool Vazio() const { return bits_ == 0; }
  uint16_t Bits() const { return bits_; }
  bool operator==(const TFonte&) const = default;
  // "[comp17]", "[negrito,normal]", "[]".
  std::string Texto() const;

private:
  uint16_t bits_ = 0;
};

std::string NomeTipoFonte(TTipoFonte element);

// Colour argument of ImpF; the layouts pass clNone only (the letter colour of
// the component).
using TColor = int32_t;
constexpr TColor clNone = 0x1FFFFFFF;

enum class TLPP : uint8_t { Seis, Oito };                         // lines per inch
enum class TFonteTamanho : uint8_t { S10cpp, S12cpp, S17cpp, S20cpp };  // standard pitch
enum class TModeloImpressora : uint8_t { Epson, HP };
enum class TAcentos : uint8_t { Remover, Transliterar };

double LinhasPorPolegada(TLPP lpp);
double CaracteresPorPolegada(TFonteTamanho tamanho);

// Escape codes of a custom Epson profile (bytes as sent to the printer).
struct TPerfilEpson {
  std::string avanco8;        // eighth-inch line advance
  std::string avanco6;        // sixth-inch line advance
  std::string saltoPagina;    // form feed
  std::string tamanhoPagina;  // page length
  std::string negrito, italico, sublinhado, expandido;
  std::string normal10, comp12, comp17, comp20;
  std::string reset, inicializa;
  static TPerfilEpson Padrao();  // the profile of the certificate form's components
};

struct TCelula {
  int linha = 0;
  int coluna = 0;
  TFonte fonte;
  std::string texto;  // UTF-8
};

// One page: its geometry when it was printed and the cells in placement
// order. Refused cells are not printed; they are kept only to be reported.
// A horizontal rule on one line from one column to another (inclusive).
struct TLinhaH {
  int linha = 0;
  int colunaInicial = 0;
  int colunaFinal = 0;
};

struct TPagina {
  int linhas = 0;
  int colunas = 0;
  TLPP lpp = TLPP::Seis;
  TFonteTamanho tamanhoPadrao = TFonteTamanho::S17cpp;
  std::vector<TCelula> celulas;
  std::vector<TCelula> recusadas;
  std::vector<TLinhaH> linhasH;
};

// The one open report of the print pack: its pages, whichever component
// printed each cell.
struct TRelatorioCelulas {
  bool aberto = false;
  std::vector<TPagina> paginas;
};

class TRDprint {
public:
  TRDprint();

  // From now on this component prints into the report of `outro`, as the
  // components of one form share the pack's open report: a cell goes onto
  // the report's current page whichever component places it.
  void CompartilhaRelatorio(TRDprint& outro);

  // The two set-ups of the certificate form's components.
  static void ConfiguraEpson(TRDprint& rd);  // dot matrix, 136 x 44, 17 cpi
  static void ConfiguraHP(TRDprint& rd);     // page printer, 92 x 50, 10 cpi

  // Page properties. Changing one while a report is open also changes the
  // page being printed (the layouts set them before their first cell); a
  // page started by Abrir or Novapagina takes the geometry of the component
  // that started it.
  int TamanhoQteLinhas() const { return linhas_; }
  void SetTamanhoQteLinhas(int linhas);
  int TamanhoQteColunas() const { return colunas_; }
  void SetTamanhoQteColunas(int colunas);
  TLPP TamanhoQteLPP() const { return lpp_; }
  void SetTamanhoQteLPP(TLPP lpp);
  TFonteTamanho FonteTamanhoPadrao() const { return tamanhoPadrao_; }
  void SetFonteTamanhoPadrao(TFonteTamanho tamanho);

  TModeloImpressora ModeloImpressora = TModeloImpressora::Epson;
  TAcentos Acentos = TAcentos::Remover;
  std::string PortaComunicacao = "LPT1";
  TPerfilEpson Perfil = TPerfilEpson::Padrao();

  // Called with a message for every refused cell, when assigned.
  std::function<void(const std::string&)> OnErro;

  // Report life cycle (the host's): open starts page 1, close keeps the
  // pages for output until the next open.
  void Abrir();
  void Fechar();
  bool Aberto() const { return relatorio_->aberto; }

  // Place a text at a cell of the current page. A cell is accepted when its
  // line lies in 1..999 and its column in 1..TamanhoQteColunas (this
  // component's, whichever started the page); the text may
  // run past the last column and the line past the page length.
  void ImpF(int linha, int coluna, const std::string& texto, TFonte fonte, TColor cor = clNone);
  void ImpF(int linha, int coluna, std::string&& texto, TFonte fonte, TColor cor = clNone);
  // Same in the component's standard font (the empty font set).
  void Imp(int linha, int coluna, const std::string& texto);
  // A horizontal rule on a line of the current page, between two columns
  // of the page (inclusive; the order of the two does not matter).
  void LinhaH(int linha, int colunaInicial, int colunaFinal);
  // End the current page and start a new one.
  void Novapagina();

  // Print job: the component sends its pages itself when the job closes,
  // to the printer or to its preview. Title names the job in the print
  // queue; the preview caption is the window's title.
  std::string Titulo;
  std::string CaptionSetup;
  bool Preview = false;
  using TSaida = std::function<void(const TRDprint&)>;
  // Where a closed job goes; when unassigned, the process-wide outputs
  // (SetSaidasPadrao) are used.
  TSaida OnImprimir;
  TSaida OnVisualizar;
  static void SetSaidasPadrao(TSaida imprimir, TSaida visualizar);
  void AbrirTrabalho();
  // Closes the report and prints or previews it (Preview). Raises
  // Exception when no output is installed for the job's kind.
  void FecharTrabalho();

  const std::vector<TPagina>& Paginas() const { return relatorio_->paginas; }

  static constexpr int MaxLinha = 999;

private:
  void ExigeAberto() const;
  TPagina NovaPaginaVazia() const;

  int linhas_ = 44;
  int colunas_ = 136;
  TLPP lpp_ = TLPP::Seis;
  TFonteTamanho tamanhoPadrao_ = TFonteTamanho::S17cpp;
  std::shared_ptr<TRelatorioCelulas> relatorio_ = std::make_shared<TRelatorioCelulas>();
};

// Text page dump: per page its geometry, the text grid (when asked), the
// cells as (line, column, font, text) in placement order, the refused cells
// and the accepted cells that lie outside the page's lines or columns.
struct TOpcoesDump {
  bool grade = true;
  bool fora = true;  // the "outside the page" section
};
std::string DumpPaginas(const std::vector<TPagina>& paginas, TOpcoesDump opcoes = {});
// The text grid of one page: one line per page line (at least the page's
// lines, more when cells lie below), "NNN|" followed by the line's text with
// trailing blanks removed; a later cell's characters overwrite an earlier
// one's, but its blanks leave what lies under them.
std::vector<std::string> GradePagina(const TPagina& pagina);

// Epson ESC/P bytes of the pages: initialize, line spacing and page length,
// then per line the cells at their absolute horizontal positions in their
// fonts, a form feed after every page. Text is sent in ISO-8859-1/CP1252;
// with TAcentos::Remover accented letters lose their marks first.
std::string GeraEscP(const TRDprint& rd);
std::string GeraEscP(const std::vector<TPagina>& paginas, const TPerfilEpson& perfil,
                     TAcentos acentos);

}  // namespace orvex
