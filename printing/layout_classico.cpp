/*
 * Prints a certificate or guide by walking the report rows once and placing text cell by cell, as
 * a layout description directs. ImprimeLayoutClassico builds a one-use ExecucaoClassica, whose
 * Executa prepares the query and page, fixes the party texts from the first row and then prints
 * inside ComMemoCombinado, which lends the memo an extra text and restores it. The current line,
 * the page totals and the observation text are shared by the steps, so their order matters: a
 * footer has to go out before the totals are cleared and the page is changed. A failed billing
 * date does not stop the print; it becomes a warning at the end.
 */
#include "printing/layout_classico.h"

#include <cmath>
#include <map>
#include <set>

#include "core/rotinas.h"
#include "core/u_orvex_util.h"
#include "platform/base/exception.h"
#include "platform/base/format.h"
#include "platform/base/text.h"
#include "printing/formatos.h"

namespace orvex {

std::vector<std::string> SqlRemetentePradolim() {
  return {"Select Razao_Social", "  from orvex_fis.empresa", " where codigo_empresa = 3"};
}

// The code goes in as plain integer digits, so no quoting or decimal separator can arise: 12 gives
// data_faturamento(12). The alias is the column name DataFaturamento asks for.
std::string SqlDataFaturamento(int64_t codigoEmpresa) {
  return "SELECT Orvex_ven.pkg_nota_saida.data_faturamento(" + std::to_string(codigoEmpresa) +
         ") Data_Faturamento " + "  FROM dual ";
}

TDateTime DataFaturamento(IContextoClassico& ctx, std::string& falha) {
  falha.clear();
  IRelatorioLinhas& rel = ctx.Relatorio();
  // Without a company there is nothing to ask: an empty code would only make
  // the statement invalid.
  if (Trim(rel.Texto("CODIGO_EMPRESA")).empty()) return ctx.Hoje();
  // A plant whose billing function fails must still print its guides (the
  // Trevalo guide has no typed date to fall back on): today's date, and the
  // error kept so the clerk learns of it instead of a silent wrong date.
  try {
    // The field is read as a floating-point number; rounding keeps a value such as 11.9999999 at
    // 12, where a plain cast would give 11.
    const auto codigo = static_cast<int64_t>(std::llround(rel.Numero("CODIGO_EMPRESA")));
    const Variant data = ctx.Consulta({SqlDataFaturamento(codigo)}, "Data_Faturamento");
    if (data.IsNullOrEmpty()) return ctx.Hoje();
    return data.AsDateTime();
  } catch (const EAbort&) {
    // An abort must end the print, so it is passed on before the general handler can turn it into
    // today's date.
    throw;
  } catch (const Exception& e) {
    falha = e.what();
    // An empty text means success to Executa, so an error without a message needs some text or its
    // warning would be lost.
    if (falha.empty()) falha = "erro sem mensagem";
    return ctx.Hoje();
  }
}

std::string AvisoDataFaturamento(const std::string& falha) {
  return "Data de faturamento não lida: " + falha + " — impressa a data de hoje.";
}

namespace {

// State of one print run. Totals and counters start from their initial values and are not reset on
// entry, so each document needs a new object.
class ExecucaoClassica {
public:
  ExecucaoClassica(const TLayoutClassico& layout, IContextoClassico& ctx)
      : l_(layout), ctx_(ctx), rel_(ctx.Relatorio()), rd_(ctx.Componente(Qual(layout.componente))) {
    // Collects the fields footer cells name, so that GuardaLinhaRodape copies just those from each
    // row instead of the whole row.
    for (const TCelulaClassica& c : l_.rodape) {
      for (const TParteTexto& p : c.valor.partes) {
        if (p.origem == TOrigemTexto::Campo) camposRodape_.insert(p.arg);
      }
      if (c.condicao.tipo == TTipoCondicao::CampoPreenchido) camposRodape_.insert(c.condicao.arg);
    }
  }

  // Staging comes before the statement swap because the swap opens the query, which may read the
  // staged orders. The warning waits until after the print, since the billing date is only read
  // inside Imprime.
  void Executa() {
    if (l_.gravaSelecionados) ctx_.GravaPedidosSelecionados();
    if (!l_.sqlRelatorio.empty()) ctx_.TrocaSqlRelatorio(l_.sqlRelatorio);
    AplicaPropriedades();
    // Both Partes and the memo combination read the current row and rely on it being the first.
    rel_.First();
    Partes();
    ComMemoCombinado(l_.memo, ctx_, [this] { Imprime(); });
    if (!falhaFaturamento_.empty()) ctx_.Avisa(AvisoDataFaturamento(falhaFaturamento_));
  }

private:
  // Padrao on the layout itself means RDprint2; on a cell it means the layout's component, which
  // Celula resolves.
  static TComponenteImpressao Qual(TComponenteImpressao c) {
    return c == TComponenteImpressao::Padrao ? TComponenteImpressao::RDprint2 : c;
  }

  void AplicaPropriedades() { AplicaPropriedadesPagina(rd_, l_.pagina); }

  // Edit overrides test the trimmed text and print it as typed.
  std::string Troca(const char* edit, const char* campo) {
    const std::string t = ctx_.TextoEdit(edit);
    return Trim(t).empty() ? rel_.Texto(campo) : t;
  }

  void Partes() {
    switch (l_.partes) {
      case TRegraPartes::Pradolim:
        consignatario_ = rel_.Texto("CONSIGNATARIO");
        // The comparison is exact: a name in other letter case or with added blanks takes the
        // ordinary branch.
        if (rel_.Texto("REMETENTE") == "PRADOLIM") {
          remetente_ = ctx_.Consulta(SqlRemetentePradolim(), "Razao_Social").AsString();
          embarcador_ = "FRIGORIFICO CORUMEL LTDA";
        } else {
          remetente_ = rel_.Texto("REMETENTE");
          embarcador_ = rel_.Texto("EMBARCADOR");
        }
        break;
      case TRegraPartes::EditsTrocam:
        consignatario_ = Troca("edit_consignatario", "CONSIGNATARIO");
        remetente_ = Troca("edit_remetente", "REMETENTE");
        embarcador_ = Troca("edit_embarcador", "EMBARCADOR");
        break;
      case TRegraPartes::SifEmpresa: {
        const std::string sif = rel_.Texto("SIF_EMPRESA");
        // Here the typed consignee is printed trimmed, unlike texts that come through Troca, which
        // keep their outer blanks.
        const std::string consignatario = Trim(ctx_.TextoEdit("edit_consignatario"));
        consignatario_ = consignatario.empty() ? rel_.Texto("CONSIGNATARIO") : consignatario;
        remetente_ = sif + " - " + Troca("edit_remetente", "REMETENTE");
        // The shipper also falls back to REMETENTE. With SIF_EMPRESA "123", REMETENTE "ABC" and
        // blank edits, both texts become "123 - ABC".
        embarcador_ = sif + " - " + Troca("edit_embarcador", "REMETENTE");
        break;
      }
      case TRegraPartes::PrimeiraLinha:
        consignatario_ = rel_.Texto("CONSIGNATARIO");
        remetente_ = rel_.Texto("REMETENTE");
        embarcador_ = rel_.Texto("EMBARCADOR");
        break;
      case TRegraPartes::Nenhuma: break;
      case TRegraPartes::PradolimOuEdits:
        consignatario_ = Troca("edit_consignatario", "CONSIGNATARIO");
        // For this sender the edits for sender and shipper are ignored; only the consignee above
        // can still be replaced by hand.
        if (rel_.Texto("REMETENTE") == "PRADOLIM") {
          remetente_ = ctx_.Consulta(SqlRemetentePradolim(), "Razao_Social").AsString();
          embarcador_ = "FRIGORIFICO CORUMEL LTDA";
        } else {
          remetente_ = Troca("edit_remetente", "REMETENTE");
          embarcador_ = Troca("edit_embarcador", "EMBARCADOR");
        }
        break;
    }
  }

  // Called once per document, so every form carries the same date and the billing query runs at
  // most once. A typed date of 0 counts as not typed.
  TDateTime Data() {
    switch (l_.data) {
      case TRegraData::Hoje: return ctx_.Hoje();
      case TRegraData::DigitadaOuEmissao:
        if (ctx_.DataDigitada() > 0) return ctx_.DataDigitada();
        return rel_.Data("DATA_EMISSAO");
      case TRegraData::DigitadaOuFaturamento:
        if (ctx_.DataDigitada() > 0) return ctx_.DataDigitada();
        return DataFaturamento(ctx_, falhaFaturamento_);
      case TRegraData::Faturamento: return DataFaturamento(ctx_, falhaFaturamento_);
      case TRegraData::DigitadaOuHoje:
        if (ctx_.DataDigitada() > 0) return ctx_.DataDigitada();
        return ctx_.Hoje();
      case TRegraData::DigitadaOuServidor:
        if (ctx_.DataDigitada() > 0) return ctx_.DataDigitada();
        return ctx_.DataHoraServidor();
    }
    return ctx_.Hoje();
  }

  bool Cheio() const { return L_ - l_.primeiraLinha == l_.linhasItens; }

  void Imprime() {
    data_ = Data();
    const TRegraObservacao& o = l_.observacao;
    switch (o.texto) {
      case TTextoObservacao::Memo: texto_ = ctx_.TextoMemo(); break;
      case TTextoObservacao::MemoAparado: texto_ = Trim(ctx_.TextoMemo()); break;
      case TTextoObservacao::MemoEPedido:
        texto_ = Trim(ctx_.TextoMemo() + " " + ctx_.ObservacaoPedido());
        break;
      case TTextoObservacao::MemoELinha: texto_ = TextoDaLinha(); break;
    }
    // The prefix is left off an empty text because later steps test texto_.empty() to decide
    // whether there is an observation at all.
    if (!texto_.empty()) texto_ = o.prefixo + texto_;
    // A block keeps the line count of its first text.
    linhasBloco_ = (static_cast<int64_t>(Length(texto_)) + o.largura - 1) / o.largura;
    const int F = l_.primeiraLinha;
    L_ = F;

    // Rows.
    const bool porNota = !l_.campoNota.empty();
    // Starting from the first row's number keeps the first comparison in the loop from closing a
    // form that has nothing on it.
    if (porNota && !rel_.Eof()) nota_ = rel_.Numero(l_.campoNota);
    while (!rel_.Eof()) {
      // Tested before the full form: QuebraNota moves L_ back to the top, so the next test is then
      // false. In the other order, an invoice ending on a full form would be marked as continued
      // and followed by an extra form.
      if (porNota && rel_.Numero(l_.campoNota) != nota_) QuebraNota();
      // The form is broken only when another row needs room, so 12 rows on a 12-line form do not
      // open a second one here.
      if (Cheio()) QuebraFolha(TOcasiaoRodape::Linhas);
      for (const TCelulaClassica& c : l_.itens) Celula(c, TOcasiaoRodape::Linhas, false);
      // Added after any break, so the row counts towards the form it is printed on.
      peso_ += rel_.Numero("PESO");
      volume_ += rel_.Numero(l_.campoVolume);
      ++itensNota_;
      // Has to run before Next, because by the time a break prints its footer the cursor is
      // already on the following row.
      GuardaLinhaRodape();
      ultimaLinha_ = L_;
      ++L_;
      // Also before Next: the block compares against fields of the row just printed and may
      // rebuild its text from them.
      if (l_.observacao.blocoNaFolha) BlocoNaFolha();
      rel_.Next();
      if (l_.verificaDiversos) ctx_.VerificaDiversos();
    }

    // Separator.
    if (l_.separador.condicao == TCondicaoSeparador::ObservacaoVazia) {
      const bool vazia = o.texto == TTextoObservacao::MemoELinha ? TextoDaLinha().empty()
                                                                 : texto_.empty();
      if (vazia && L_ != F && !Cheio()) Separador();
    } else {
      SeparadorDoModelo();
    }

    Observacao();
    if (l_.linhaAposObservacao) Celula(*l_.linhaAposObservacao, TOcasiaoRodape::Final, false);

    Rodape(TOcasiaoRodape::Final);
    if (l_.limpaDiversos) ctx_.LimpaDiversos();
  }

  void Separador() {
    rd_.ImpF(L_, l_.separador.coluna, ReplicaCaractere(U'*', l_.separador.comprimento),
             l_.separador.fonte, clNone);
    ++L_;
  }

  void SeparadorDoModelo() {
    const int F = l_.primeiraLinha;
    const bool temObservacao = l_.separador.condicao == TCondicaoSeparador::MemoComLinhas
                                   ? ctx_.LinhasMemo() > 0
                                   : !texto_.empty();
    if (temObservacao || L_ - F < l_.linhasItens) {
      if (Cheio()) QuebraFolha(TOcasiaoRodape::Separador);
      if (L_ != F) Separador();
    }
  }

  // One line of the "X"-filled text: its next slice filled up with "X".
  void LinhaPreenchida(std::string& resto) {
    const int largura = l_.observacao.largura;
    const auto n = static_cast<int>(Length(resto));
    // At width 10, "ABCDEFGHIJKL" prints as "ABCDEFGHIJ" and then "KLXXXXXXXX"; an empty rest
    // gives a line of ten "X".
    if (n < largura) resto += ReplicaTexto("X", largura - n);
    LinhaObservacao(Copy(resto, 1, largura));
    // Shortening the caller's string is what lets its loop end.
    resto = Copy(resto, largura + 1, static_cast<int64_t>(Length(resto)));
  }

  std::string TextoDaLinha() {
    return Trim(ctx_.TextoMemo() + " " + rel_.Texto("OBSERVACAO_CERTIFICADO"));
  }

  // The block takes the form's last lines, every character of it printed
  // (its line count holds a last single character too); one that does not
  // fit goes on on a new form rather than over the footer.
  void BlocoNaFolha() {
    const TRegraObservacao& o = l_.observacao;
    // The count is taken once from the first text, so a document that starts without one gets no
    // block, even if a later row has an observation.
    if (linhasBloco_ == 0) return;
    const bool cabe = l_.primeiraLinha + l_.linhasItens - L_ == linhasBloco_;
    const bool fimNota =
        !o.campoItensNota.empty() && itensNota_ == rel_.Numero(o.campoItensNota);
    if (!cabe && !fimNota) return;
    // The loop below ends only when the text is used up and the form is full. If the form fills
    // first, LinhaObservacao breaks it; the next row then always starts on a new form.
    std::string resto = texto_;
    while (!resto.empty() || !Cheio()) LinhaPreenchida(resto);
    if (o.texto == TTextoObservacao::MemoELinha) texto_ = o.prefixo + TextoDaLinha();
  }

  void LinhaObservacao(const std::string& texto) {
    if (Cheio()) QuebraFolha(TOcasiaoRodape::Observacao);
    rd_.ImpF(L_, l_.observacao.coluna, SubstituiQuebraLinha(Trim(texto)), l_.observacao.fonte,
             clNone);
    ++L_;
  }

  // The " X" pairs fill every line the memo shows up to the cut, so
  // nothing can be added by hand below the text.
  void PreencheMemo() {
    const TRegraObservacao& o = l_.observacao;
    const std::string memo = ctx_.TextoMemo();
    if (!memo.empty() || !o.xSoComTexto) {
      // The new text replaces what the memo shows, so the line count below has to be read after
      // this.
      ctx_.DefineTextoMemo(Trim(memo) + ReplicaTexto(" X", o.paresX));
    }
    for (int i = ctx_.LinhasMemo() - 1; i >= o.linhasX; --i) ctx_.ExcluiLinhaMemo(i);
    // Taken again because texto_ was read before the filling and would print without the " X"
    // pairs.
    if (l_.observacao.texto == TTextoObservacao::Memo) texto_ = ctx_.TextoMemo();
  }

  void Observacao() {
    const TRegraObservacao& o = l_.observacao;
    if (o.linhasX > 0) PreencheMemo();
    switch (o.modo) {
      case TModoObservacao::Fatias: {
        for (const std::string& fatia : FatiasObservacao(texto_, o.largura, o.fatias)) {
          LinhaObservacao(fatia);
        }
        break;
      }
      case TModoObservacao::SemLimite: {
        std::string resto = texto_;
        // Testing the trimmed rest stops trailing blanks from producing an empty line, or even a
        // new form.
        while (!Trim(resto).empty()) {
          LinhaObservacao(Copy(resto, 1, o.largura));
          resto = Copy(resto, o.largura + 1, static_cast<int64_t>(Length(resto)));
        }
        break;
      }
      case TModoObservacao::PreenchidaX: {
        // Every character of the text prints, its last slice and the free
        // lines after it filled with "X", so nothing can be added by hand.
        const int area = o.linhasArea > 0 ? o.linhasArea : l_.linhasItens;
        const int F = l_.primeiraLinha;
        std::string resto = texto_;
        if (o.blocoNaFolha) {
          // What fits below the last items; the block has had its forms.
          if (texto_.empty()) break;
          while (L_ - F < area) LinhaPreenchida(resto);
          break;
        }
        // With an area of 12 lines, 3 of them used, a two-line text is followed by 7 lines of "X".
        while (!resto.empty() || L_ - F < area) {
          // The area may be shorter than the item area, so the rows can already have passed its
          // end; hence the test is not for equality.
          if (L_ - F >= area) QuebraFolha(TOcasiaoRodape::Observacao);
          LinhaPreenchida(resto);
        }
        break;
      }
      case TModoObservacao::LinhasMemo:
      case TModoObservacao::FatiasPorLinha: {
        const int linhas = ctx_.LinhasMemo();
        for (int i = 0; i < linhas; ++i) {
          if (Cheio()) QuebraFolha(TOcasiaoRodape::Observacao);
          // The second test repeats the label at the top of each form the observation runs on to.
          if (i == 0 || L_ == l_.primeiraLinha) {
            rd_.ImpF(L_, o.colunaObs, "OBS:", o.fonteObs, clNone);
          }
          if (o.modo == TModoObservacao::FatiasPorLinha) {
            // Lines past the slices keep their place on the form, empty.
            if (i < o.fatias) {
              // Slices follow the line index: at width 126, index 2 starts at character 253.
              const std::string fatia =
                  Copy(texto_, static_cast<int64_t>(i) * o.largura + 1, o.largura);
              rd_.ImpF(L_, o.coluna, SubstituiQuebraLinha(Trim(fatia)), o.fonte, clNone);
            }
            ++L_;
            continue;
          }
          const std::string linha = ctx_.LinhaMemo(i);
          const std::string texto = o.ajuste == TAjusteLinha::Justifica
                                        ? JustificaTexto(linha, o.largura)
                                        : Copy(linha, 1, o.largura);
          rd_.ImpF(L_, o.coluna, " " + texto, o.fonte, clNone);
          ++L_;
        }
        break;
      }
    }
  }

  // An invoice ends its form: its own footer, no "CONTINUA...".
  void QuebraNota() {
    // Printed while nota_ and the totals still belong to the invoice being closed; the cursor
    // already stands on the next one.
    Rodape(TOcasiaoRodape::Nota);
    L_ = l_.primeiraLinha;
    rd_.Novapagina();
    peso_ = 0;
    volume_ = 0;
    itensNota_ = 0;
    nota_ = rel_.Numero(l_.campoNota);
  }

  void QuebraFolha(TOcasiaoRodape ocasiao) {
    // The footer needs the page totals and the current page, so it precedes both the reset and
    // Novapagina.
    Rodape(ocasiao);
    L_ = l_.primeiraLinha;
    switch (l_.quebra.marca) {
      case TMarcaContinua::Nenhuma: break;
      case TMarcaContinua::UltimaLinha:
        rd_.ImpF(ultimaLinha_ == 0 && l_.quebra.linhaSemItens > 0 ? l_.quebra.linhaSemItens
                                                                  : ultimaLinha_,
                 l_.quebra.coluna, "CONTINUA...", l_.quebra.fonte, clNone);
        break;
      case TMarcaContinua::LinhaAbaixo:
        rd_.ImpF(ultimaLinha_ + 1, l_.quebra.coluna, "CONTINUA...", l_.quebra.fonte, clNone);
        break;
      case TMarcaContinua::AbaixoDaArea:
        rd_.ImpF(l_.primeiraLinha + l_.linhasItens, l_.quebra.coluna, "CONTINUA...",
                 l_.quebra.fonte, clNone);
        break;
    }
    rd_.Novapagina();
    // Only page totals restart; itensNota_ keeps counting because an invoice may span forms. A
    // form holding nothing but observation lines closes with totals of 0.
    peso_ = 0;
    volume_ = 0;
  }

  // A footer names the invoice, destination and seal of the last row printed
  // on its form, not of the row about to be printed on the next form.
  void GuardaLinhaRodape() {
    for (const std::string& campo : camposRodape_) linhaRodape_[campo] = rel_.Texto(campo);
  }

  // Until a row has been printed there is no stored copy, and the current row is used instead.
  std::string CampoRodape(const std::string& campo) {
    auto it = linhaRodape_.find(campo);
    return it == linhaRodape_.end() ? rel_.Texto(campo) : it->second;
  }

  std::string Parte(const TParteTexto& p, bool rodape) {
    switch (p.origem) {
      case TOrigemTexto::Fixo: return p.arg;
      case TOrigemTexto::Campo: return rodape ? CampoRodape(p.arg) : rel_.Texto(p.arg);
      case TOrigemTexto::NumeroCampo: return FormatFloat(p.formato, rel_.Numero(p.arg));
      case TOrigemTexto::Edit: return ctx_.TextoEdit(p.arg);
      case TOrigemTexto::Consignatario: return consignatario_;
      case TOrigemTexto::Remetente: return remetente_;
      case TOrigemTexto::Embarcador: return embarcador_;
      case TOrigemTexto::PesoPagina: return FormatFloat(p.formato, peso_);
      case TOrigemTexto::VolumePagina: return FormatFloat(p.formato, volume_);
      case TOrigemTexto::Dia: return FormataDia(data_);
      case TOrigemTexto::NomeMes: return FormataNomeMes(data_);
      case TOrigemTexto::Ano2: return FormataAno(data_, false);
      case TOrigemTexto::Ano4: return FormataAno(data_, true);
      case TOrigemTexto::HoraLacre: return TimeToStr(ctx_.HoraLacre());
      case TOrigemTexto::Vias: return FormataVias(ctx_.Vias());
      case TOrigemTexto::CampoEmpresa: return ctx_.CampoEmpresa(p.arg);
      case TOrigemTexto::NotaEncerrada: return FloatToStr(nota_);
    }
    return "";
  }

  bool Vale(const TCondicaoCelula& c, TOcasiaoRodape ocasiao) {
    bool v = true;
    switch (c.tipo) {
      case TTipoCondicao::Sempre: v = true; break;
      case TTipoCondicao::Desdobramento: v = ctx_.Desdobramento(); break;
      case TTipoCondicao::Diversos: v = ctx_.Diversos(); break;
      case TTipoCondicao::HoraLacre: v = ctx_.HoraLacre() != 0; break;
      case TTipoCondicao::Vias: v = ctx_.Vias() > 0; break;
      case TTipoCondicao::CampoPreenchido: v = !CampoRodape(c.arg).empty(); break;
      case TTipoCondicao::DesdobramentoPreenchido:
        v = ctx_.Desdobramento() && !ctx_.TextoEdit(c.arg).empty();
        break;
      case TTipoCondicao::RodapeObservacao: v = ocasiao == TOcasiaoRodape::Observacao; break;
    }
    // Negation covers only this condition's own test. The conditions in tambem and the list of
    // occasions are applied afterwards, unnegated.
    if (c.negada) v = !v;
    // Each further condition is evaluated in full, with its own negation and occasions, and one
    // failure is enough to drop the cell.
    for (const TCondicaoCelula& e : c.tambem) v = v && Vale(e, ocasiao);
    if (!c.ocasioes.empty()) {
      bool naOcasiao = false;
      for (TOcasiaoRodape o : c.ocasioes) naOcasiao |= o == ocasiao;
      v = v && naOcasiao;
    }
    return v;
  }

  void Celula(const TCelulaClassica& c, TOcasiaoRodape ocasiao, bool rodape) {
    if (!Vale(c.condicao, ocasiao)) return;
    std::string texto;
    for (const TParteTexto& p : c.valor.partes) texto += Parte(p, rodape);
    // Cutting comes before aligning: "1234567" with primeiros 5 and largura 8 becomes "12345",
    // then right-aligned to 8.
    if (c.valor.primeiros > 0) texto = Copy(texto, 1, c.valor.primeiros);
    if (c.valor.largura > 0) texto = AlinhaDireita(texto, c.valor.largura);
    TRDprint& rd = c.componente == TComponenteImpressao::Padrao ? rd_ : ctx_.Componente(c.componente);
    rd.ImpF(c.linha == kLinhaAtual ? L_ : c.linha, c.coluna, texto, c.fonte, clNone);
  }

  // Cells print in layout order and leave L_ unchanged; the occasion only decides which of them
  // appear.
  void Rodape(TOcasiaoRodape ocasiao) {
    for (const TCelulaClassica& c : l_.rodape) Celula(c, ocasiao, true);
  }

  const TLayoutClassico& l_;
  IContextoClassico& ctx_;
  IRelatorioLinhas& rel_;
  TRDprint& rd_;
  std::set<std::string> camposRodape_;
  std::map<std::string, std::string> linhaRodape_;
  std::string consignatario_, remetente_, embarcador_;
  std::string texto_;
  TDateTime data_ = 0;
  std::string falhaFaturamento_;
  int L_ = 0;
  // Line of the last printed row, noted before a block moves L_ on. It stays 0 until a first row
  // is printed, which QuebraFolha uses to choose the mark's line.
  int ultimaLinha_ = 0;
  double peso_ = 0, volume_ = 0;
  double nota_ = 0;  // the invoice being printed
  int itensNota_ = 0;  // its items printed, across its forms
  // Line count rounded up: 253 characters at width 126 make 3 lines, the last holding one
  // character.
  int64_t linhasBloco_ = 0;
};

}  // namespace

void ComMemoCombinado(const TRegraMemo& regra, IContextoClassico& contexto,
                      const std::function<void()>& imprime) {
  if (regra.combina == TCombinaMemo::Nao) {
    // Nothing is restored on this path, so " X" pairs added by PreencheMemo stay in the memo after
    // the print.
    imprime();
    return;
  }
  const std::string guardado = contexto.TextoMemo();
  // Settled before printing, since imprime may change the memo. Aparado and SemQuebras therefore
  // alter the user's text even when no observation is appended.
  std::string devolvido = guardado;
  if (regra.devolve == TDevolveMemo::Aparado) devolvido = Trim(guardado);
  if (regra.devolve == TDevolveMemo::SemQuebras) devolvido = RemoveQuebrasLinha(guardado);
  try {
    // Read inside the try so that a failure here also gives the memo its text back.
    const std::string obs = contexto.Relatorio().Texto("OBSERVACAO_CERTIFICADO");
    if (!Trim(obs).empty()) {
      const std::string base =
          regra.combina == TCombinaMemo::AparadoEspacoObservacao ? Trim(guardado) : guardado;
      // The outer trim leaves the join alone: memo "ABC " and "XYZ" give two blanks between them,
      // or one when the memo is trimmed first.
      contexto.DefineTextoMemo(Trim(base + " " + obs));
    }
    imprime();
  } catch (...) {
    contexto.DefineTextoMemo(devolvido);
    throw;
  }
  contexto.DefineTextoMemo(devolvido);
}

void ImprimeLayoutClassico(const TLayoutClassico& layout, IContextoClassico& contexto) {
  ExecucaoClassica(layout, contexto).Executa();
}

}  // namespace orvex
