/*
 * Collects texts and rules placed at line and column cells into the pages of a report, then turns
 * those pages into a text dump or ESC/P bytes. A report must be open before anything is placed;
 * placements go to its last page, and Novapagina appends the next. The report sits behind a shared
 * pointer, so components joined by CompartilhaRelatorio write to the same pages and see the same
 * open state, while geometry settings stay with each component and are copied into a page when it
 * starts. Closing only clears the open flag, so the outputs can still read the pages.
 */
#include "platform/cellprint/rdprint.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>

#include "platform/base/encoding.h"
#include "platform/base/exception.h"
#include "platform/base/text.h"

namespace orvex {

namespace {

constexpr TTipoFonte kTodos[] = {TTipoFonte::negrito,    TTipoFonte::italico, TTipoFonte::sublinhado,
                                 TTipoFonte::expandido,  TTipoFonte::normal,  TTipoFonte::comp12,
                                 TTipoFonte::comp17,     TTipoFonte::comp20,  TTipoFonte::comp15};

// Appends byte by byte, so a zero code is kept as data instead of ending the string; the position
// bytes in GeraEscP are often zero.
std::string Bytes(std::initializer_list<int> codes) {
  std::string s;
  for (int c : codes) s.push_back(static_cast<char>(c));
  return s;
}

// Text of a cell in the dump: quoted, control characters as \xNN so that a
// stray line break cannot hide in the golden.
std::string Cita(const std::string& text) {
  std::string out = "\"";
  for (unsigned char c : text) {
    // Backslash and quote are escaped too, so a text that literally contains \x0A shows as \x5Cx0A
    // and differs from a real line feed. Bytes from 0x80 up pass unchanged, which keeps UTF-8
    // letters readable; a signed char would make them negative and escape them.
    if (c < 0x20 || c == 0x7F || c == '\\' || c == '"') {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02X", c);
      out += buf;
    } else {
      out.push_back(static_cast<char>(c));
    }
  }
  return out + "\"";
}

std::string DescreveCelula(const TCelula& c) {
  return std::to_string(c.linha) + " " + std::to_string(c.coluna) + " " + c.fonte.Texto() + " " +
         Cita(c.texto);
}

std::string TextoImpressora(const std::string& text, TAcentos acentos) {
  if (acentos == TAcentos::Transliterar) return Utf8ToCp1252(text);
  // Marks are removed per code point, because an accented letter spans several bytes in UTF-8.
  std::vector<char32_t> cps = Utf8Decode(text);
  for (char32_t& c : cps) c = SemAcento(c);
  return Utf8ToCp1252(Utf8Encode(cps));
}

}  // namespace

TFonte::TFonte(std::initializer_list<TTipoFonte> elements) {
  // Each element sets the bit of its enum position: {negrito, comp17} sets bits 0 and 6, giving
  // 65. Repeated elements change nothing.
  for (TTipoFonte e : elements) bits_ |= static_cast<uint16_t>(1u << static_cast<int>(e));
}

std::string TFonte::Texto() const {
  std::string out = "[";
  bool first = true;
  // Walking kTodos makes the text independent of the order in which the set was written: {normal,
  // negrito} gives "[negrito,normal]".
  for (TTipoFonte e : kTodos) {
    if (!Contem(e)) continue;
    if (!first) out += ",";
    out += NomeTipoFonte(e);
    first = false;
  }
  return out + "]";
}

std::string NomeTipoFonte(TTipoFonte element) {
  switch (element) {
    case TTipoFonte::negrito: return "negrito";
    case TTipoFonte::italico: return "italico";
    case TTipoFonte::sublinhado: return "sublinhado";
    case TTipoFonte::expandido: return "expandido";
    case TTipoFonte::normal: return "normal";
    case TTipoFonte::comp12: return "comp12";
    case TTipoFonte::comp17: return "comp17";
    case TTipoFonte::comp20: return "comp20";
    case TTipoFonte::comp15: return "comp15";
  }
  return "?";
}

double LinhasPorPolegada(TLPP lpp) { return lpp == TLPP::Oito ? 8.0 : 6.0; }

double CaracteresPorPolegada(TFonteTamanho tamanho) {
  switch (tamanho) {
    case TFonteTamanho::S10cpp: return 10.0;
    case TFonteTamanho::S12cpp: return 12.0;
    case TFonteTamanho::S17cpp: return 17.0;
    case TFonteTamanho::S20cpp: return 20.0;
  }
  return 10.0;
}

TPerfilEpson TPerfilEpson::Padrao() {
  TPerfilEpson p;
  p.avanco8 = Bytes({27, 48});
  p.avanco6 = Bytes({27, 50});
  p.saltoPagina = Bytes({12});
  p.tamanhoPagina = Bytes({27, 67, 66});
  p.negrito = Bytes({27, 69});
  p.italico = Bytes({27, 52});
  p.sublinhado = Bytes({27, 45, 49});
  p.expandido = Bytes({27, 14});
  p.normal10 = Bytes({18, 27, 80});
  p.comp12 = Bytes({18, 27, 77});
  p.comp17 = Bytes({27, 80, 27, 15});
  p.comp20 = Bytes({27, 77, 27, 15});
  p.reset = Bytes({27, 80, 18, 20, 27, 53, 27, 70, 27, 45, 48});
  p.inicializa = Bytes({27, 64});
  return p;
}

TRDprint::TRDprint() = default;

// Takes over the report that outro holds at this moment; if outro later joins another one, this
// component does not follow. Its own previous report is released unless someone else still shares
// it, and its geometry stays as it was.
void TRDprint::CompartilhaRelatorio(TRDprint& outro) { relatorio_ = outro.relatorio_; }

// Works through the setters, so calling it while a report is open also changes the current page's
// geometry.
void TRDprint::ConfiguraEpson(TRDprint& rd) {
  rd.ModeloImpressora = TModeloImpressora::Epson;
  rd.SetTamanhoQteLinhas(44);
  rd.SetTamanhoQteColunas(136);
  rd.SetTamanhoQteLPP(TLPP::Seis);
  rd.SetFonteTamanhoPadrao(TFonteTamanho::S17cpp);
  rd.Acentos = TAcentos::Remover;
  rd.PortaComunicacao = "LPT1";
  rd.Perfil = TPerfilEpson::Padrao();
}

void TRDprint::ConfiguraHP(TRDprint& rd) {
  rd.ModeloImpressora = TModeloImpressora::HP;
  rd.SetTamanhoQteLinhas(50);
  rd.SetTamanhoQteColunas(92);
  rd.SetTamanhoQteLPP(TLPP::Seis);
  rd.SetFonteTamanhoPadrao(TFonteTamanho::S10cpp);
  rd.Acentos = TAcentos::Transliterar;
  rd.PortaComunicacao = "LPT1";
  rd.Perfil = TPerfilEpson::Padrao();
}

void TRDprint::SetTamanhoQteLinhas(int linhas) {
  linhas_ = linhas;
  // An open report has at least one page, because Abrir adds it before raising the flag, so back()
  // is valid here and in the setters below. The page may have been started by another component
  // sharing the report.
  if (Aberto()) relatorio_->paginas.back().linhas = linhas;
}

void TRDprint::SetTamanhoQteColunas(int colunas) {
  colunas_ = colunas;
  // Cells already placed are not checked again against the new width.
  if (Aberto()) relatorio_->paginas.back().colunas = colunas;
}

void TRDprint::SetTamanhoQteLPP(TLPP lpp) {
  lpp_ = lpp;
  if (Aberto()) relatorio_->paginas.back().lpp = lpp;
}

void TRDprint::SetFonteTamanhoPadrao(TFonteTamanho tamanho) {
  tamanhoPadrao_ = tamanho;
  if (Aberto()) relatorio_->paginas.back().tamanhoPadrao = tamanho;
}

TPagina TRDprint::NovaPaginaVazia() const {
  TPagina p;
  p.linhas = linhas_;
  p.colunas = colunas_;
  p.lpp = lpp_;
  p.tamanhoPadrao = tamanhoPadrao_;
  return p;
}

namespace {
// A form's page holds a few dozen cells, about as many as the page before
// it: grown once, not cell by cell.
void ReservaCelulas(TPagina& pagina, size_t anterior) {
  // After a page of 20 cells this reserves 64, after one of 150 cells it reserves 150.
  pagina.celulas.reserve(std::max<size_t>(64, anterior));
}
}  // namespace

void TRDprint::Abrir() {
  // Drops the pages for every component sharing the report, even if it is still open.
  relatorio_->paginas.clear();
  relatorio_->paginas.push_back(NovaPaginaVazia());
  ReservaCelulas(relatorio_->paginas.back(), 0);
  relatorio_->aberto = true;
}

void TRDprint::Fechar() { relatorio_->aberto = false; }

void TRDprint::ExigeAberto() const {
  if (!Aberto()) throw Exception("Relatório não foi aberto");
}

void TRDprint::ImpF(int linha, int coluna, const std::string& texto, TFonte fonte, TColor cor) {
  // The temporary copy selects the rvalue overload, which does the checks; passing texto itself
  // would call this overload again without end.
  ImpF(linha, coluna, std::string(texto), fonte, cor);
}

void TRDprint::ImpF(int linha, int coluna, std::string&& texto, TFonte fonte, TColor) {
  if (!relatorio_->aberto) ExigeAberto();  // raises
  TPagina& pagina = relatorio_->paginas.back();
  // The column limit is this component's own, not the page's: one set to 92 columns refuses column
  // 100 even on a 136-column page. A line past the page length but within MaxLinha is accepted and
  // later listed by DumpPaginas.
  if (linha < 1 || linha > MaxLinha || coluna < 1 || coluna > colunas_) {
    pagina.recusadas.push_back(TCelula{linha, coluna, fonte, std::move(texto)});
    // The text has already been moved into recusadas, so the message can name only the position.
    if (OnErro) {
      OnErro("Posição inválida: linha " + std::to_string(linha) + ", coluna " +
             std::to_string(coluna) + " (página de " + std::to_string(colunas_) + " colunas)");
    }
    return;
  }
  // The text moves into the page: a cell's text is not copied again. (Braces:
  // clang before 16 builds no aggregate from parentheses.)
  pagina.celulas.push_back(TCelula{linha, coluna, fonte, std::move(texto)});
}

void TRDprint::Imp(int linha, int coluna, const std::string& texto) {
  // In GeraEscP the empty set falls through to the page's standard pitch.
  ImpF(linha, coluna, texto, TFonte{}, clNone);
}

void TRDprint::LinhaH(int linha, int colunaInicial, int colunaFinal) {
  ExigeAberto();
  // Ordering the ends first lets the check below test one bound on each, and gives GradePagina and
  // GeraEscP a start that never exceeds the end: 80 to 10 is stored as 10 to 80.
  if (colunaInicial > colunaFinal) std::swap(colunaInicial, colunaFinal);
  if (linha < 1 || linha > MaxLinha || colunaInicial < 1 || colunaFinal > colunas_) {
    if (OnErro) {
      OnErro("Posição inválida: linha " + std::to_string(linha) + ", colunas " +
             std::to_string(colunaInicial) + " a " + std::to_string(colunaFinal) + " (página de " +
             std::to_string(colunas_) + " colunas)");
    }
    // Unlike a refused cell, a refused rule leaves no record in the page.
    return;
  }
  relatorio_->paginas.back().linhasH.push_back({linha, colunaInicial, colunaFinal});
}

namespace {
// A function-local static is built on first use, so an output can be installed even during another
// file's static initialization. It stays empty until SetSaidasPadrao fills it.
TRDprint::TSaida& SaidaImprimirPadrao() {
  static TRDprint::TSaida s;
  return s;
}
TRDprint::TSaida& SaidaVisualizarPadrao() {
  static TRDprint::TSaida s;
  return s;
}
}  // namespace

void TRDprint::SetSaidasPadrao(TSaida imprimir, TSaida visualizar) {
  SaidaImprimirPadrao() = std::move(imprimir);
  SaidaVisualizarPadrao() = std::move(visualizar);
}

void TRDprint::AbrirTrabalho() { Abrir(); }

void TRDprint::FecharTrabalho() {
  // Closing comes first, so the report is closed even when no output exists and the exception
  // below is raised.
  Fechar();
  // The component's own handler wins over the process-wide one.
  const TSaida& saida = Preview ? (OnVisualizar ? OnVisualizar : SaidaVisualizarPadrao())
                                : (OnImprimir ? OnImprimir : SaidaImprimirPadrao());
  if (!saida) {
    throw Exception(Preview ? "Não há visualização de impressão disponível"
                            : "Não há impressora configurada para \"" + Titulo + "\"");
  }
  saida(*this);
}

void TRDprint::Novapagina() {
  ExigeAberto();
  // Read before the push, after which back() would be the new, empty page.
  const size_t anterior = relatorio_->paginas.back().celulas.size();
  relatorio_->paginas.push_back(NovaPaginaVazia());
  ReservaCelulas(relatorio_->paginas.back(), anterior);
}

std::vector<std::string> GradePagina(const TPagina& pagina) {
  int ultima = pagina.linhas;
  for (const TCelula& c : pagina.celulas) ultima = std::max(ultima, c.linha);
  for (const TLinhaH& r : pagina.linhasH) ultima = std::max(ultima, r.linha);
  // The setter accepts any line count; without the max a negative one would turn into a huge
  // unsigned size.
  std::vector<std::vector<char32_t>> grade(static_cast<size_t>(std::max(ultima, 0)));
  // A rule shows as dashes; a text placed on it covers it.
  for (const TLinhaH& r : pagina.linhasH) {
    std::vector<char32_t>& linha = grade[static_cast<size_t>(r.linha - 1)];
    if (linha.size() < static_cast<size_t>(r.colunaFinal)) linha.resize(static_cast<size_t>(r.colunaFinal), U' ');
    // Turns 1-based inclusive columns into a half-open range: a rule from 3 to 5 fills indexes 2,
    // 3 and 4.
    std::fill(linha.begin() + (r.colunaInicial - 1), linha.begin() + r.colunaFinal, U'-');
  }
  for (const TCelula& c : pagina.celulas) {
    std::vector<char32_t>& linha = grade[static_cast<size_t>(c.linha - 1)];
    std::vector<char32_t> cps = Utf8Decode(c.texto);
    // Five characters at column 10 need a row of 14. The row grows past the page's columns if
    // needed, so overrunning text stays visible.
    size_t fim = static_cast<size_t>(c.coluna - 1) + cps.size();
    if (linha.size() < fim) linha.resize(fim, U' ');
    // A blank leaves the character under it, as ink on paper does: a label
    // and a blank-led text at the same column both show.
    for (size_t k = 0; k < cps.size(); ++k) {
      if (cps[k] != U' ') linha[static_cast<size_t>(c.coluna - 1) + k] = cps[k];
    }
  }
  std::vector<std::string> out;
  out.reserve(grade.size());
  char num[32];
  for (size_t i = 0; i < grade.size(); ++i) {
    std::vector<char32_t>& linha = grade[i];
    for (char32_t& ch : linha) {
      if (ch < 0x20 || ch == 0x7F) ch = U'?';  // keep one cell per character
    }
    while (!linha.empty() && linha.back() == U' ') linha.pop_back();
    std::snprintf(num, sizeof num, "%3d|", static_cast<int>(i + 1));
    out.push_back(num + Utf8Encode(linha));
  }
  return out;
}

std::string DumpPaginas(const std::vector<TPagina>& paginas, TOpcoesDump opcoes) {
  std::ostringstream out;
  for (size_t i = 0; i < paginas.size(); ++i) {
    const TPagina& p = paginas[i];
    out << "page " << (i + 1) << " of " << paginas.size() << ": " << p.linhas << " lines, "
        << p.colunas << " columns\n";
    if (opcoes.grade) {
      out << "grid:\n";
      for (const std::string& l : GradePagina(p)) out << l << "\n";
    }
    out << "cells:\n";
    for (const TCelula& c : p.celulas) out << DescreveCelula(c) << "\n";
    if (!p.linhasH.empty()) {
      out << "rules:\n";
      for (const TLinhaH& r : p.linhasH) {
        out << "(" << r.linha << ", " << r.colunaInicial << "-" << r.colunaFinal << ")\n";
      }
    }
    if (!p.recusadas.empty()) {
      out << "refused:\n";
      for (const TCelula& c : p.recusadas) out << DescreveCelula(c) << "\n";
    }
    std::vector<std::string> fora;
    for (const TCelula& c : p.celulas) {
      // Last column occupied: ten characters at column 130 end at 139, outside a 136-column page.
      // A cell that is also below the last line is listed once, for its line.
      int fim = c.coluna + static_cast<int>(Length(c.texto)) - 1;
      if (c.linha > p.linhas) {
        fora.push_back(DescreveCelula(c) + " below line " + std::to_string(p.linhas));
      } else if (fim > p.colunas) {
        fora.push_back(DescreveCelula(c) + " ends at column " + std::to_string(fim));
      }
    }
    if (opcoes.fora && !fora.empty()) {
      out << "outside the page:\n";
      for (const std::string& f : fora) out << f << "\n";
    }
  }
  return out.str();
}

std::string GeraEscP(const TRDprint& rd) {
  // One profile and one accent rule serve the whole report, including cells placed by other
  // components sharing it.
  return GeraEscP(rd.Paginas(), rd.Perfil, rd.Acentos);
}

std::string GeraEscP(const std::vector<TPagina>& paginas, const TPerfilEpson& perfil,
                     TAcentos acentos) {
  auto codigoPasso = [&](TFonteTamanho t) -> const std::string& {
    switch (t) {
      case TFonteTamanho::S10cpp: return perfil.normal10;
      case TFonteTamanho::S12cpp: return perfil.comp12;
      case TFonteTamanho::S17cpp: return perfil.comp17;
      case TFonteTamanho::S20cpp: return perfil.comp20;
    }
    return perfil.normal10;
  };
  std::string out = perfil.inicializa;
  for (const TPagina& p : paginas) {
    out += p.lpp == TLPP::Oito ? perfil.avanco8 : perfil.avanco6;
    out += perfil.tamanhoPagina;
    const std::string& padrao = codigoPasso(p.tamanhoPadrao);
    // The grid follows the page's standard pitch, not the cell's font, so a column starts at the
    // same place whatever font is used there.
    const double cpi = CaracteresPorPolegada(p.tamanhoPadrao);
    int ultima = 0;
    for (const TCelula& c : p.celulas) ultima = std::max(ultima, c.linha);
    for (const TLinhaH& r : p.linhasH) ultima = std::max(ultima, r.linha);
    for (int linha = 1; linha <= ultima; ++linha) {
      // A dot-matrix printer draws a rule as dashes at its columns.
      for (const TLinhaH& r : p.linhasH) {
        if (r.linha != linha) continue;
        int pos = static_cast<int>(std::lround((r.colunaInicial - 1) * 60.0 / cpi));
        // The position goes low byte first: column 100 at 10 cpi is 594 units, sent as 82 and 2 (2
        // * 256 + 82).
        out += Bytes({27, 36, pos & 0xFF, (pos >> 8) & 0xFF});
        out += padrao;
        out += std::string(static_cast<size_t>(r.colunaFinal - r.colunaInicial + 1), '-');
      }
      for (const TCelula& c : p.celulas) {
        // Scanning all cells for each line means they may be placed in any line order; within a
        // line they go out in placement order.
        if (c.linha != linha) continue;
        // Absolute horizontal position (ESC $ nL nH) in 1/60 inch of the
        // cell's column on the grid of the standard pitch.
        int pos = static_cast<int>(std::lround((c.coluna - 1) * 60.0 / cpi));
        // Each position is computed from column 1, so rounding does not build up along the line:
        // at 17 cpi column 2 lies at 3.53 and is sent as 4, column 3 at 7.06 as 7.
        out += Bytes({27, 36, pos & 0xFF, (pos >> 8) & 0xFF});
        const TFonte& f = c.fonte;
        // One pitch is chosen and the first match wins, so a set with both normal and comp17
        // prints as normal. The profile has no code for comp15, which shares that of comp17.
        if (f.Contem(TTipoFonte::normal)) out += perfil.normal10;
        else if (f.Contem(TTipoFonte::comp12)) out += perfil.comp12;
        else if (f.Contem(TTipoFonte::comp17) || f.Contem(TTipoFonte::comp15)) out += perfil.comp17;
        else if (f.Contem(TTipoFonte::comp20)) out += perfil.comp20;
        else out += padrao;
        // Styles are independent of each other and add up on top of the pitch.
        if (f.Contem(TTipoFonte::negrito)) out += perfil.negrito;
        if (f.Contem(TTipoFonte::italico)) out += perfil.italico;
        if (f.Contem(TTipoFonte::sublinhado)) out += perfil.sublinhado;
        if (f.Contem(TTipoFonte::expandido)) out += perfil.expandido;
        out += TextoImpressora(c.texto, acentos);
        // Ends the cell's styles so they do not carry over to the next cell, which selects its own
        // pitch again.
        out += perfil.reset;
      }
      // Sent for blank lines as well, otherwise the lines below would move up on the form.
      out += "\r\n";
    }
    out += perfil.saltoPagina;
  }
  return out;
}

}  // namespace orvex
