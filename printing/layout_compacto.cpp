/*
 * Prints one certificate or guide from report rows and a layout made of data, and builds the two
 * SQL texts that go with it. A run goes in a fixed order: edible check, choice of geometry, first
 * row and header values, lot marking, item rows, observation or memo lines, footer. The current
 * line, page totals and last item line are shared by these steps, and a full area triggers a
 * footer and a new form from inside them. Item cells read the report's current row, while footers
 * read values kept from the last printed row, because the report has already moved on when a
 * footer prints. One cell runner serves items and both kinds of footer, differing in the rows it
 * reads and in how it shifts columns.
 */
#include "printing/layout_compacto.h"

#include <map>

#include "core/rotinas.h"
#include "core/u_orvex_util.h"
#include "platform/base/exception.h"
#include "platform/base/format.h"
#include "platform/base/text.h"

namespace orvex {

// DISTINCT reduces the answer to one row per different flag, and NVL turns a null flag into 0
// before that. Orders with a mix of products therefore give several rows and orders without
// invoiced products give none, two cases the caller treats differently.
std::vector<std::string> SqlVerificaProdutoComestivelCompacto(const std::string& tag) {
  return {
      std::string("SELECT ") + (tag.empty() ? "" : tag + " ") +
          "DISTINCT NVL(PROD.COMESTIVEL, 0) COMESTIVEL ",
      "  FROM ORVEX_MAT.NOTA_SAIDA         NOTA,",
      "       ORVEX_VEN.ITEM_SAIDA_PRODUTO ITEM,",
      "       ORVEX_VEN.PRODUTO            PROD",
      " WHERE NOTA.SEQUENCIAL_NOTA_SAIDA = ITEM.SEQUENCIAL_NOTA_SAIDA",
      "   AND ITEM.SEQUENCIAL_PRODUTO = PROD.SEQUENCIAL_PRODUTO",
      "   AND NOTA.SEQUENCIAL_PEDIDO in (SELECT NUMERO FROM ORVEX.CLAUSULA_IN WHERE CHAVE=0)",
  };
}

// A PL/SQL block sent as lines: the loop picks the lots and updates each by its id, with the two
// bind names left for the caller to supply. When the SELECT finds no lot, the loop body does not
// run and the block ends normally.
std::vector<std::string> SqlMarcaLotesCompacto(const std::string& tag) {
  return {
      "BEGIN",
      std::string("FOR REG IN (SELECT ") + (tag.empty() ? "" : tag + " ") + "LE.ID_LOTE_ENTRADA",
      "              FROM ORVEX_FIS.EMPRESA E,",
      "                   ORVEX_VEN.PEDIDO P,",
      "                   ORVEX_VEN.ITEM_PEDIDO IP,",
      "                   ORVEX_VEN.ITEM_PEDIDO_LOTE IPL,",
      "                   ORVEX_PCP.LOTE_ENTRADA LE",
      "             WHERE E.CODIGO_EMPRESA = P.CODIGO_EMPRESA",
      "               AND P.SEQUENCIAL_PEDIDO = IP.SEQUENCIAL_PEDIDO",
      "               AND IP.SEQUENCIAL_ITEM_PEDIDO = IPL.SEQUENCIAL_ITEM_PEDIDO",
      "               AND IPL.ID_ITEM_PEDIDO_LOTE = LE.ID_ITEM_PEDIDO_LOTE",
      "               AND TO_CHAR(E.SIF) = LE.CODIGO_SIF",
      "               AND IP.SEQUENCIAL_PEDIDO IN (select numero from orvex.clausula_in where chave = 0))",
      " LOOP",
      "   UPDATE ORVEX_PCP.LOTE_ENTRADA",
      "      SET TIPO_DOCUMENTO = :TIPO_DOCUMENTO,",
      "          NUMERO_DOCUMENTO = :NUMERO_DOCUMENTO",
      "    WHERE ID_LOTE_ENTRADA = REG.ID_LOTE_ENTRADA;",
      " END LOOP;",
      "END;",
  };
}

// Compares each flag with the first: 1, 1 gives 1, while 1, 0 gives 0. A null counts as 0, so null
// and 0 agree. An empty list also gives 0, so a caller that must tell "no rows" from "not edible"
// has to test for empty first.
int ValorComestivel(const std::vector<Variant>& flags) {
  if (flags.empty()) return 0;
  auto valor = [](const Variant& v) { return v.IsNullOrEmpty() ? 0 : static_cast<int>(v.AsInteger()); };
  const int primeiro = valor(flags.front());
  for (const Variant& v : flags) {
    if (valor(v) != primeiro) return 0;
  }
  return primeiro;
}

namespace {

// What the cells of an item area or a footer take their totals, parties and
// date from.
struct TValoresCompactos {
  // The cell runners keep a reference to this struct, not a copy, so totals changed between two
  // calls appear in the next cells printed.
  double quantidade = 0, peso = 0;
  std::string consignatario, remetente, embarcador;
  TDateTime data = 0;
};

// The one runner of compact cells: item areas, the nested footers and the
// print context's footers.
class ExecutorCelulas {
public:
  // `deslocado`: every column moves by the print context's
  // DeslocamentoColuna.
  ExecutorCelulas(IContextoClassico& ctx, IRelatorioLinhas& rel, IServicosCompactos& s,
                  TValoresCompactos& v, bool deslocado)
      : ctx_(ctx), s_(s), v_(v), rel_(rel), rd_(ctx.Componente(TComponenteImpressao::RDprint1)),
        deslocado_(deslocado) {}

  // Item cells go on `linhaAtual`; footer lines move by `desvioLinha`,
  // every column by `desvioColuna`.
  void Imprime(const std::vector<TCelulaCompacta>& celulas, int linhaAtual, int desvioLinha,
               int desvioColuna) {
    // Cells run in list order, which matters for a cell that reopens Q_SIF: SIF lists after it
    // read the reopened query. The special kinds are tested first, so a cell with one of them does
    // not also print as plain text.
    for (const TCelulaCompacta& c : celulas) {
      if (!Vale(c.condicoes)) continue;
      const int linha = c.linha == kLinhaAtual ? linhaAtual : c.linha + desvioLinha;
      if (c.reabreSif) {
        s_.ReabreSif();
      } else if (c.passoSif > 0) {
        ListaSif(c, linha, desvioColuna);
      } else if (c.parteObsCertificado > 0) {
        ObservacaoCertificado(c, linha, desvioColuna);
      } else {
        rd_.ImpF(linha, Coluna(c, desvioColuna), Texto(c.valor), c.fonte, clNone);
      }
    }
  }

  // Asks for the setting on each call and keeps nothing, so two calls in one run may differ if the
  // setting changes. A null or empty setting counts as another method.
  bool MetodoC() {
    const Variant m = s_.CalculoFaturamento();
    return !m.IsNullOrEmpty() && m.AsString() == "METODO_C";
  }

private:
  int Coluna(const TCelulaCompacta& c, int desvio) {
    return c.coluna + desvio + (deslocado_ ? s_.DeslocamentoColuna() : 0);
  }

  // The text before each SIF is built once and repeated for each row. With column 10 and a step of
  // 6, three SIFs start at 10, 16 and 22. Without rows nothing prints, not even the leading text.
  void ListaSif(const TCelulaCompacta& c, int linha, int desvio) {
    const std::string antes = Texto(c.valor);
    const std::vector<std::string> sifs = s_.SifsQSif();
    if (sifs.empty()) return;
    // In a shifted footer the step is added to the context's own shift, which Coluna reads again
    // for each SIF. The starting value is put back after the loop, or later cells would print too
    // far right.
    const int32_t salvo = s_.DeslocamentoColuna();
    int passo = 0;
    for (const std::string& sif : sifs) {
      rd_.ImpF(linha, Coluna(c, desvio) + passo, antes + sif, c.fonte, clNone);
      if (deslocado_) {
        s_.DefineDeslocamentoColuna(s_.DeslocamentoColuna() + c.passoSif);
      } else {
        passo += c.passoSif;
      }
    }
    if (deslocado_) s_.DefineDeslocamentoColuna(salvo);
  }

  // Walks the text in slices of 82 and prints just the slice asked for. For a text of 100
  // characters, part 1 prints characters 1 to 82 and part 2 the remaining 18; for one of 80, part
  // 2 finds nothing left and prints nothing.
  void ObservacaoCertificado(const TCelulaCompacta& c, int linha, int desvio) {
    constexpr int kParte = 82;
    std::string texto = rel_.Texto("OBSERVACAO_CERTIFICADO");
    for (int parte = 1; parte <= c.parteObsCertificado; ++parte) {
      if (Trim(texto).empty()) return;
      if (parte == c.parteObsCertificado) {
        rd_.ImpF(linha, Coluna(c, desvio), SubstituiQuebraLinha(Trim(Copy(texto, 1, kParte))), c.fonte,
                 clNone);
      }
      texto = Copy(texto, kParte + 1, static_cast<int64_t>(Length(texto)));
    }
  }

  // Conditions are joined by AND and the first that fails ends the test, so an empty list holds. A
  // negated condition fails exactly when its test is true.
  bool Vale(const std::vector<TCondicaoCompactaItem>& condicoes) {
    for (const TCondicaoCompactaItem& c : condicoes) {
      bool v = true;
      switch (c.tipo) {
        case TCondicaoCompacta::Sempre: v = true; break;
        case TCondicaoCompacta::Desdobramento: v = ctx_.Desdobramento(); break;
        case TCondicaoCompacta::HoraLacre: v = ctx_.HoraLacre() != 0; break;
        case TCondicaoCompacta::Vias: v = ctx_.Vias() > 0; break;
        case TCondicaoCompacta::Diversos: v = ctx_.Diversos(); break;
        case TCondicaoCompacta::EditPreenchido: v = !ctx_.TextoEdit(c.arg).empty(); break;
        case TCondicaoCompacta::CampoPreenchido: v = !rel_.Texto(c.arg).empty(); break;
        case TCondicaoCompacta::MetodoC: v = MetodoC(); break;
        case TCondicaoCompacta::ImprimeDados: v = s_.ParametroEmpresa("IMPRIME_DADOS_CERTIFICADO") == 1; break;
      }
      if (c.negada ? v : !v) return false;
    }
    return true;
  }

  std::string Parte(const TParteTexto& p) {
    switch (p.origem) {
      case TOrigemTexto::Fixo: return p.arg;
      case TOrigemTexto::Campo: return rel_.Texto(p.arg);
      case TOrigemTexto::NumeroCampo: return FormatFloat(p.formato, rel_.Numero(p.arg));
      case TOrigemTexto::Edit: return ctx_.TextoEdit(p.arg);
      case TOrigemTexto::Consignatario: return v_.consignatario;
      case TOrigemTexto::Remetente: return v_.remetente;
      case TOrigemTexto::Embarcador: return v_.embarcador;
      case TOrigemTexto::PesoPagina: return FormatFloat(p.formato, v_.peso);
      case TOrigemTexto::VolumePagina: return FormatFloat(p.formato, v_.quantidade);
      case TOrigemTexto::Dia: return FormataDia(v_.data);
      case TOrigemTexto::NomeMes: return FormataNomeMes(v_.data);
      case TOrigemTexto::Ano2: return FormataAno(v_.data, false);
      case TOrigemTexto::Ano4: return FormataAno(v_.data, true);
      case TOrigemTexto::HoraLacre: return TimeToStr(ctx_.HoraLacre());
      case TOrigemTexto::Vias: return FormataVias(ctx_.Vias());
      case TOrigemTexto::CampoEmpresa: return ctx_.CampoEmpresa(p.arg);
      case TOrigemTexto::NotaEncerrada: break;  // classic invoice breaks only
    }
    return "";
  }

  // The parts are joined first, then cut, then aligned. The cut thus applies to the whole joined
  // text and the width to what is left of it; 0 turns either step off.
  std::string Texto(const TValorCelula& valor) {
    std::string texto;
    for (const TParteTexto& p : valor.partes) texto += Parte(p);
    if (valor.primeiros > 0) texto = Copy(texto, 1, valor.primeiros);
    if (valor.largura > 0) texto = AlinhaDireita(texto, valor.largura);
    return texto;
  }

  IContextoClassico& ctx_;
  IServicosCompactos& s_;
  TValoresCompactos& v_;
  IRelatorioLinhas& rel_;
  TRDprint& rd_;
  bool deslocado_;
};

// The rows as a footer reads them. At a form break in the rows the report
// already stands on the first row of the next form, which may be another
// invoice: a footer names the invoice, seal and destination of the last row
// printed on its own form, kept as that row was printed.
class LinhaDoRodape : public IRelatorioLinhas {
public:
  explicit LinhaDoRodape(IRelatorioLinhas& rel) : rel_(rel) {}

  // The fields the footers read, by the way they read them.
  void Le(const std::vector<TCelulaCompacta>& celulas) {
    // Indexing a map creates the entry, and that entry is what marks a field to be kept. Fields
    // used by conditions are needed as well as those printed, or a footer cell could be decided by
    // one row and filled from another.
    for (const TCelulaCompacta& c : celulas) {
      for (const TParteTexto& p : c.valor.partes) {
        if (p.origem == TOrigemTexto::Campo) textos_[p.arg];
        if (p.origem == TOrigemTexto::NumeroCampo) numeros_[p.arg];
      }
      for (const TCondicaoCompactaItem& k : c.condicoes) {
        if (k.tipo == TCondicaoCompacta::CampoPreenchido) textos_[k.arg];
      }
      // ObservacaoCertificado reads this field by a fixed name, so it does not appear among the
      // cell's parts and has to be registered here.
      if (c.parteObsCertificado > 0) textos_["OBSERVACAO_CERTIFICADO"];
    }
  }
  // A null pointer is accepted because a layout may have no context footer.
  void Le(const TRodapeContexto* rodape) {
    if (!rodape) return;
    Le(rodape->celulas);
    if (rodape->dataDigitadaOuEmissao) datas_["DATA_EMISSAO"];
  }

  // The row about to leave: its values stand for the footers from now on.
  void Guarda() {
    // Reads the report directly, not through this class's own Texto, Numero and Data, which would
    // return the values kept earlier.
    for (auto& [campo, valor] : textos_) valor = rel_.Texto(campo);
    for (auto& [campo, valor] : numeros_) valor = rel_.Numero(campo);
    for (auto& [campo, valor] : datas_) valor = rel_.Data(campo);
    guardada_ = true;
  }

  void First() override { rel_.First(); }
  void Next() override { rel_.Next(); }
  bool Eof() const override { return rel_.Eof(); }
  std::string Texto(const std::string& campo) const override {
    return Valor(textos_, campo, &IRelatorioLinhas::Texto);
  }
  double Numero(const std::string& campo) const override {
    return Valor(numeros_, campo, &IRelatorioLinhas::Numero);
  }
  int64_t Inteiro(const std::string& campo) const override { return rel_.Inteiro(campo); }
  TDateTime Data(const std::string& campo) const override {
    return Valor(datas_, campo, &IRelatorioLinhas::Data);
  }

private:
  // A kept value is used once a row has been saved and the field was registered for that type of
  // reading. Otherwise the read goes to the current row, so a footer printed before any item, or a
  // field that was not registered, still gets a value.
  template <class T>
  T Valor(const std::map<std::string, T>& guardados, const std::string& campo,
          T (IRelatorioLinhas::*le)(const std::string&) const) const {
    auto it = guardados.find(campo);
    return guardada_ && it != guardados.end() ? it->second : (rel_.*le)(campo);
  }

  IRelatorioLinhas& rel_;
  std::map<std::string, std::string> textos_;
  std::map<std::string, double> numeros_;
  std::map<std::string, TDateTime> datas_;
  bool guardada_ = false;
};

// Declared ahead because Rodape calls it with the kept row as its source; the body needs nothing
// from the class below.
void ImprimeRodapeContexto(const TRodapeContexto& rodape, IContextoClassico& contexto,
                           IRelatorioLinhas& linhas, IServicosCompactos& servicos);

// One run of one layout. L_ is the next line to print, and Itens, Observacao, Separador,
// LinhasMemo and FatiasMemo test it against their limit before they print, calling Quebra when the
// area is full.
class ExecucaoCompacta {
public:
  ExecucaoCompacta(const TLayoutCompacto& layout, IContextoClassico& ctx, IServicosCompactos& s)
      : l_(layout), ctx_(ctx), s_(s), rel_(ctx.Relatorio()),
        rd_(ctx.Componente(TComponenteImpressao::RDprint1)), rodapeLinha_(rel_),
        celulas_(ctx, rel_, s, v_, false), rodapeCelulas_(ctx, rodapeLinha_, s, v_, false) {
    // Fields of both geometries are registered because the choice between them is made later, in
    // Executa. Registering a field that ends up unused costs just one more read per row.
    rodapeLinha_.Le(l_.principal.rodape);
    rodapeLinha_.Le(l_.alternativa.rodape);
    rodapeLinha_.Le(l_.rodapeContexto);
    rodapeLinha_.Le(l_.rodapeCurto);
  }

  void Executa() {
    // 1. Edible check.
    if (!l_.tagComestivel.empty()) {
      const std::vector<Variant> flags =
          s_.FlagsComestivel(SqlVerificaProdutoComestivelCompacto(l_.tagComestivel));
      // An empty answer stops the run here, before the report is moved or a lot is marked.
      if (flags.empty()) {
        s_.MostraErro(kMensagemSemProdutos);
        Abort();
      }
      comestivel_ = ValorComestivel(flags);
    }
    // 2. Geometry.
    switch (l_.escolha) {
      case TEscolhaGeometria::Fixa: g_ = &l_.principal; break;
      case TEscolhaGeometria::PorValorComestivel:
        // Without an edible check the value stays 0, which selects the alternative geometry here.
        g_ = comestivel_ == 1 ? &l_.principal : &l_.alternativa;
        break;
      case TEscolhaGeometria::PorCampoComestivel:
        g_ = s_.CampoComestivel() ? &l_.principal : &l_.alternativa;
        break;
    }
    if (l_.deslocamentoSobMetodo != 0 && celulas_.MetodoC()) S_ = l_.deslocamentoSobMetodo;
    L_ = g_->primeiraLinha;
    // 3. First-row and header values.
    rel_.First();
    Cabecalho();
    // Marking and printing run inside this call, so the memo text they read is the one the
    // layout's rule sets up.
    ComMemoCombinado(l_.memo, ctx_, [this] { Imprime(); });
  }

private:
  void Imprime() {
    // 4, 5. Document type and lot marking, before any line is printed.
    if (!rel_.Eof()) {
      s_.MarcaLotes(SqlMarcaLotesCompacto(l_.tagMarcacao), TipoDocumentoDoItem(s_.TipoDocumentoItem()),
                    s_.NumeroDocumento());
    }
    Itens();
    // Uses the last item's line before the separator or observation moves L_. The count runs over
    // all forms, so a long loading reaches the minimum even if its last form holds one row.
    if (!l_.marcaFinal.empty() && itens_ >= l_.itensMarcaFinal) {
      rd_.ImpF(ultimaLinha_, g_->colunaContinua + S_, l_.marcaFinal, TFonte{TTipoFonte::comp17}, clNone);
    }
    if (l_.partes == TPartesObservacao::LinhasMemo || l_.partes == TPartesObservacao::FatiasMemo) {
      Separador();
      if (l_.partes == TPartesObservacao::LinhasMemo) {
        LinhasMemo();
      } else {
        FatiasMemo();
      }
      Rodape();
      return;
    }
    Observacao();
    while (L_ < FimArea()) {
      rd_.ImpF(L_, g_->colunaObservacao, ReplicaCaractere(U'*', l_.largura), TFonte{TTipoFonte::comp17},
               clNone);
      ++L_;
    }
    Rodape();
  }

  // The first line past the area, so a line fits while L_ is below it: 15 plus 10 gives 25, and 24
  // is the last usable line.
  int FimArea() const { return g_->primeiraLinha + g_->linhasItens; }

  // Blanks alone do not replace the query's value. Under PrimeiraLinha the edits are ignored even
  // when filled in.
  std::string Troca(const char* edit, const char* campo) {
    if (l_.cabecalho == TCabecalhoCompacto::PrimeiraLinha) return rel_.Texto(campo);
    const std::string t = ctx_.TextoEdit(edit);
    return Trim(t).empty() ? rel_.Texto(campo) : t;
  }

  void Cabecalho() {
    if (l_.aparaConsignatario) {
      // Only a typed consignee loses its blanks: the query's stands as it
      // is, so VerificaDiversos compares it with the rows' own text.
      const std::string digitado = Trim(ctx_.TextoEdit("edit_consignatario"));
      v_.consignatario = digitado.empty() ? rel_.Texto("CONSIGNATARIO") : digitado;
    } else {
      v_.consignatario = Troca("edit_consignatario", "CONSIGNATARIO");
    }
    if (l_.corteConsignatario > 0) v_.consignatario = Copy(v_.consignatario, 1, l_.corteConsignatario);
    v_.remetente = Troca("edit_remetente", "REMETENTE");
    v_.embarcador = Troca("edit_embarcador", "EMBARCADOR");
    destino_ = rel_.Texto("DESTINO");
    // A typed date is used when the layout allows it and it is above 0; today stands in for it
    // otherwise.
    v_.data = l_.dataDigitada && ctx_.DataDigitada() > 0 ? ctx_.DataDigitada() : ctx_.Hoje();
  }

  // Prints, adds up and leaves one row per turn. The totals and Guarda must come before Next,
  // since both read the row just printed.
  void Itens() {
    const int limite = l_.limiteItens > 0 ? l_.limiteItens : FimArea();
    const bool validade = l_.linhaValidade && s_.ImprimeValidade();
    while (!rel_.Eof()) {
      // The test comes before a row, not after it, so a form filled exactly by the last row does
      // not start an empty one. Passing 0 puts the mark wherever the footer leaves L_.
      if (L_ >= limite) Quebra(l_.continuaItens == TLinhaContinua::LinhaAtual ? 0 : ultimaLinha_);
      celulas_.Imprime(g_->itens, L_, 0, S_);
      if (validade) {
        const std::string v = Trim(rel_.Texto("producao_validade_produto"));
        // The limit is not tested between an item and its validity line, so the two stay on the
        // same form. ultimaLinha_ then points at the validity line.
        if (!v.empty()) {
          ++L_;
          rd_.ImpF(L_, g_->colunaObservacao, Preenche(v), TFonte{TTipoFonte::comp17}, clNone);
        }
      }
      v_.quantidade += rel_.Numero("QUANTIDADE");
      v_.peso += rel_.Numero("PESO");
      rodapeLinha_.Guarda();
      rel_.Next();
      ultimaLinha_ = L_;
      ++L_;
      ++itens_;
      // Hands the context the running totals after each row; after a form break they start again
      // from 0 unless the layout totals the whole loading.
      s_.GravaUltimos(v_.consignatario, destino_, v_.quantidade, v_.peso);
      // Runs after Next, so the context already stands on the following row or at the end.
      ctx_.VerificaDiversos();
    }
  }

  // "CONTINUA..." at a break after the rows.
  int LinhaContinuaAposItens() const {
    return l_.continuaItens == TLinhaContinua::UltimoItem ? ultimaLinha_ : 0;
  }

  // Brings a text to the line width with '*'; a longer one stays whole.
  std::string Preenche(const std::string& texto) const {
    return texto + ReplicaCaractere(U'*', l_.largura - static_cast<int>(Length(texto)));
  }

  void Observacao() {
    std::string texto;
    const std::string memo = Trim(ctx_.TextoMemo());
    switch (l_.partes) {
      case TPartesObservacao::Juntas:
        texto = Trim(ctx_.TextoEdit("edObsGeral")) + memo + Trim(s_.TextoDBMemo());
        break;
      case TPartesObservacao::ComEspaco:
        texto = Trim(ctx_.TextoEdit("edObsGeral")) + " " + memo + " " + Trim(s_.TextoDBMemo());
        break;
      case TPartesObservacao::SoMemo:
      case TPartesObservacao::LinhasMemo:
      case TPartesObservacao::FatiasMemo: texto = memo; break;
    }
    // Line breaks go before the label is added and the text is sliced, so each slice fills its
    // line. At a width of 132, a text of 200 characters becomes 205 with its label: one full line,
    // then 73 characters followed by 59 '*'.
    texto = RemoveQuebrasLinha(texto);
    if (!texto.empty()) texto = "OBS: " + texto;
    while (!texto.empty()) {
      // Tested for each slice, so a long observation may run over several forms, each with its own
      // footer.
      if (L_ >= FimArea()) Quebra(LinhaContinuaAposItens());
      rd_.ImpF(L_, g_->colunaObservacao, Preenche(Copy(texto, 1, l_.largura)),
               TFonte{TTipoFonte::comp17}, clNone);
      texto = Copy(texto, l_.largura + 1, static_cast<int64_t>(Length(texto)));
      ++L_;
    }
  }

  // The closing line of '*' below the last item, when the memo has lines
  // or the form has room; never at the head of a form.
  void Separador() {
    const int limite = l_.limiteSeparador > 0 ? l_.limiteSeparador : FimArea();
    if (ctx_.LinhasMemo() > 0 || L_ < limite) {
      if (L_ >= FimArea()) Quebra(LinhaContinuaAposItens());
      // L_ is on the first line right after the break above, or when no row was printed; the
      // separator is then left out.
      if (L_ != g_->primeiraLinha) {
        rd_.ImpF(L_, l_.colunaSeparador + S_, ReplicaCaractere(U'*', l_.larguraSeparador),
                 TFonte{TTipoFonte::normal}, clNone);
        ++L_;
      }
    }
  }

  // The memo's shown lines, each led by six blanks at the label's column, so
  // the label and the text share that line; free lines stay empty.
  void LinhasMemo() {
    const int n = ctx_.LinhasMemo();
    const TFonte fonte{TTipoFonte::normal};
    for (int i = 0; i < n; ++i) {
      if (L_ >= FimArea()) Quebra(LinhaContinuaAposItens());
      // The label prints again on the first line of a new form, so a memo that runs over stays
      // labelled.
      if (i == 0 || L_ == g_->primeiraLinha) rd_.ImpF(L_, g_->colunaObservacao, "OBS : ", fonte, clNone);
      rd_.ImpF(L_, g_->colunaObservacao, "      " + ctx_.LinhaMemo(i), fonte, clNone);
      ++L_;
    }
  }

  // Up to three 126-character slices of the memo's text, each trimmed with
  // its line breaks made blanks.
  void FatiasMemo() {
    for (const std::string& fatia : FatiasObservacao(ctx_.TextoMemo(), 126, 3)) {
      if (L_ >= FimArea()) Quebra(LinhaContinuaAposItens());
      rd_.ImpF(L_, g_->colunaObservacao + S_, SubstituiQuebraLinha(Trim(fatia)), TFonte{TTipoFonte::comp17},
               clNone);
      ++L_;
    }
  }

  // Footer, "CONTINUA..." (on the line given, 0: where the footer left the
  // current line) and a new form with page totals at 0.
  void Quebra(int linhaContinua) {
    // The footer comes first because it prints the page totals that are cleared below, and because
    // it may move L_, which places "CONTINUA..." when no line is given.
    Rodape();
    if (g_->colunaContinua > 0) {
      rd_.ImpF(linhaContinua > 0 ? linhaContinua : L_, g_->colunaContinua + S_, "CONTINUA...",
               TFonte{TTipoFonte::comp17}, clNone);
    }
    L_ = g_->primeiraLinha;
    rd_.Novapagina();
    if (!l_.totaisDaCarga) {
      v_.quantidade = 0;
      v_.peso = 0;
    }
  }

  void Rodape() {
    // A context footer returns early, so L_ stays as it was and the move, shift and advance
    // settings below have no effect on it.
    if (l_.rodapeContexto) {
      const bool curto = l_.rodapeCurto && s_.ParametroEmpresa("IMPRIME_DADOS_CERTIFICADO") == 1 &&
                         s_.ParametroEmpresa("SOMA_FRETE_NOTA") == 0;
      ImprimeRodapeContexto(curto ? *l_.rodapeCurto : *l_.rodapeContexto, ctx_, rodapeLinha_, s_);
      return;
    }
    const bool move = l_.moveRodape == TMoveRodape::Sempre ||
                      (l_.moveRodape == TMoveRodape::ValorZero && comestivel_ == 0);
    // Moves before the shift is worked out, so the whole footer goes down with it.
    if (move) ++L_;
    // Replaces the page totals in v_ itself, which the footer cells read right after.
    if (l_.totaisDoContextoSobMetodo && celulas_.MetodoC()) {
      v_.quantidade = s_.SomaQuantidade();
      v_.peso = s_.SomaPeso();
    }
    rodapeCelulas_.Imprime(g_->rodape, L_, l_.rodapeFixo ? 0 : L_ - g_->linhaRodape, 0);
    L_ += l_.avancoAposRodape;
  }

  const TLayoutCompacto& l_;
  IContextoClassico& ctx_;
  IServicosCompactos& s_;
  IRelatorioLinhas& rel_;
  TRDprint& rd_;
  TValoresCompactos v_;
  // Members are initialised in this order, not in that of the constructor's list. rel_ must stand
  // before this one, and this one before rodapeCelulas_, which takes it as its row source.
  LinhaDoRodape rodapeLinha_;
  ExecutorCelulas celulas_;         // item areas, on the report's current row
  ExecutorCelulas rodapeCelulas_;   // nested footers, on the last printed row
  const TGeometriaCompacta* g_ = nullptr;
  int comestivel_ = 0;
  int S_ = 0;  // the column shift under METODO_C
  int L_ = 0;
  int ultimaLinha_ = 0;
  int itens_ = 0;
  std::string destino_;
};

// Builds its own values from the context instead of using the run's page totals, so it also works
// outside a run. Cells print at their own line numbers, with the context's column shift added.
void ImprimeRodapeContexto(const TRodapeContexto& rodape, IContextoClassico& contexto,
                           IRelatorioLinhas& linhas, IServicosCompactos& servicos) {
  TValoresCompactos v;
  ExecutorCelulas celulas(contexto, linhas, servicos, v, true);
  if (rodape.totaisDaFolhaSobMetodo && celulas.MetodoC()) {
    // Written back to the context before the totals are read below, so this footer prints the new
    // values.
    servicos.DefineTotais(servicos.SomaQuantidade(), servicos.SomaPeso());
  }
  v.quantidade = servicos.QuantidadeTotal();
  v.peso = servicos.PesoTotal();
  v.consignatario = servicos.ConsignatarioAnterior();
  const TDateTime digitada = contexto.DataDigitada();
  if (!rodape.dataDigitadaOuEmissao) {
    v.data = contexto.Hoje();
  } else if (digitada > 0) {
    v.data = digitada;
  } else {
    // Inside a run this is the date of the last printed row, since the rows passed in are the kept
    // ones.
    v.data = linhas.Data("DATA_EMISSAO");
  }
  celulas.Imprime(rodape.celulas, 0, 0, 0);
}

}  // namespace

// Called on its own, a footer reads the report's current row, as no printed row has been kept.
void ImprimeRodapeContexto(const TRodapeContexto& rodape, IContextoClassico& contexto,
                           IServicosCompactos& servicos) {
  ImprimeRodapeContexto(rodape, contexto, contexto.Relatorio(), servicos);
}

// Each call builds a new run object, so lines, counts and totals held in it do not carry over to
// the next document.
void ImprimeLayoutCompacto(const TLayoutCompacto& layout, IContextoClassico& contexto,
                           IServicosCompactos& servicos) {
  ExecucaoCompacta(layout, contexto, servicos).Executa();
}

}  // namespace orvex
