#include "printing/layout_compacto.h"

#include "core/rotinas.h"
#include "core/u_orvex_util.h"
#include "platform/base/exception.h"
#include "platform/base/format.h"
#include "platform/base/text.h"

namespace orvex {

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

class ExecucaoCompacta {
public:
  ExecucaoCompacta(const TLayoutCompacto& layout, IContextoClassico& ctx, IServicosCompactos& s)
      : l_(layout), ctx_(ctx), s_(s), rel_(ctx.Relatorio()),
        rd_(ctx.Componente(TComponenteImpressao::RDprint1)) {}

  void Executa() {
    // 1. Edible check.
    if (!l_.tagComestivel.empty()) {
      const std::vector<Variant> flags =
          s_.FlagsComestivel(SqlVerificaProdutoComestivelCompacto(l_.tagComestivel));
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
        g_ = comestivel_ == 1 ? &l_.principal : &l_.alternativa;
        break;
      case TEscolhaGeometria::PorCampoComestivel:
        g_ = s_.CampoComestivel() ? &l_.principal : &l_.alternativa;
        break;
    }
    L_ = g_->primeiraLinha;
    // 3. First-row and header values.
    rel_.First();
    Cabecalho();
    // 4, 5. Document type and lot marking, before any line is printed.
    if (!rel_.Eof()) {
      s_.MarcaLotes(SqlMarcaLotesCompacto(l_.tagMarcacao), TipoDocumentoDoItem(s_.TipoDocumentoItem()),
                    s_.NumeroDocumento());
    }
    Itens();
    if (l_.partes == TPartesObservacao::LinhasMemo) {
      LinhasMemo();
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

private:
  int FimArea() const { return g_->primeiraLinha + g_->linhasItens; }

  std::string Troca(const char* edit, const char* campo) {
    if (l_.cabecalho == TCabecalhoCompacto::PrimeiraLinha) return rel_.Texto(campo);
    const std::string t = ctx_.TextoEdit(edit);
    return Trim(t).empty() ? rel_.Texto(campo) : t;
  }

  void Cabecalho() {
    consignatario_ = Troca("edit_consignatario", "CONSIGNATARIO");
    if (l_.corteConsignatario > 0) consignatario_ = Copy(consignatario_, 1, l_.corteConsignatario);
    remetente_ = Troca("edit_remetente", "REMETENTE");
    embarcador_ = Troca("edit_embarcador", "EMBARCADOR");
    destino_ = rel_.Texto("DESTINO");
    data_ = l_.dataDigitada && ctx_.DataDigitada() > 0 ? ctx_.DataDigitada() : ctx_.Hoje();
  }

  void Itens() {
    const int limite = l_.limiteItens > 0 ? l_.limiteItens : FimArea();
    const bool validade = l_.linhaValidade && s_.ImprimeValidade();
    while (!rel_.Eof()) {
      if (L_ >= limite) {
        Quebra(l_.continuaItens == TLinhaContinua::UltimaImpressa ? ultimaLinha_ : 0);
      }
      for (const TCelulaCompacta& c : g_->itens) Celula(c, 0);
      if (validade) {
        const std::string v = Trim(rel_.Texto("producao_validade_produto"));
        if (!v.empty()) {
          ++L_;
          rd_.ImpF(L_, g_->colunaObservacao, Preenche(v), TFonte{TTipoFonte::comp17}, clNone);
        }
      }
      quantidade_ += rel_.Numero("QUANTIDADE");
      peso_ += rel_.Numero("PESO");
      rel_.Next();
      ultimaLinha_ = L_;
      ++L_;
      s_.GravaUltimos(consignatario_, destino_, quantidade_, peso_);
      ctx_.VerificaDiversos();
    }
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
      case TPartesObservacao::LinhasMemo: texto = memo; break;
    }
    texto = RemoveQuebrasLinha(texto);
    if (!texto.empty()) texto = "OBS: " + texto;
    while (!texto.empty()) {
      if (L_ >= FimArea()) Quebra(0);
      rd_.ImpF(L_, g_->colunaObservacao, Preenche(Copy(texto, 1, l_.largura)),
               TFonte{TTipoFonte::comp17}, clNone);
      texto = Copy(texto, l_.largura + 1, static_cast<int64_t>(Length(texto)));
      ++L_;
    }
  }

  // The memo's shown lines, each led by six blanks at the label's column, so
  // the label and the text share that line; free lines stay empty.
  void LinhasMemo() {
    const int n = ctx_.LinhasMemo();
    const TFonte fonte{TTipoFonte::normal};
    if (n > 0 || L_ < FimArea()) {
      if (L_ >= FimArea()) Quebra(0);
      if (L_ != g_->primeiraLinha) {
        rd_.ImpF(L_, l_.colunaSeparador, ReplicaCaractere(U'*', l_.larguraSeparador), fonte, clNone);
        ++L_;
      }
    }
    for (int i = 0; i < n; ++i) {
      if (L_ >= FimArea()) Quebra(0);
      if (i == 0 || L_ == g_->primeiraLinha) rd_.ImpF(L_, g_->colunaObservacao, "OBS : ", fonte, clNone);
      rd_.ImpF(L_, g_->colunaObservacao, "      " + ctx_.LinhaMemo(i), fonte, clNone);
      ++L_;
    }
  }

  // Footer, "CONTINUA..." (on the line given, 0: where the footer left the
  // current line) and a new form with page totals at 0.
  void Quebra(int linhaContinua) {
    Rodape();
    if (g_->colunaContinua > 0) {
      rd_.ImpF(linhaContinua > 0 ? linhaContinua : L_, g_->colunaContinua, "CONTINUA...",
               TFonte{TTipoFonte::comp17}, clNone);
    }
    L_ = g_->primeiraLinha;
    rd_.Novapagina();
    quantidade_ = 0;
    peso_ = 0;
  }

  void Rodape() {
    const bool move = l_.moveRodape == TMoveRodape::Sempre ||
                      (l_.moveRodape == TMoveRodape::ValorZero && comestivel_ == 0);
    if (move) ++L_;
    if (l_.totaisDoContextoSobMetodo && MetodoC()) {
      quantidade_ = s_.SomaQuantidade();
      peso_ = s_.SomaPeso();
    }
    const int desvio = l_.rodapeFixo ? 0 : L_ - g_->linhaRodape;
    for (const TCelulaCompacta& c : g_->rodape) {
      if (!Vale(c.condicoes)) continue;
      if (c.reabreSif) {
        s_.ReabreSif();
      } else if (c.passoSif > 0) {
        ListaSif(c, desvio);
      } else if (c.parteObsCertificado > 0) {
        ObservacaoCertificado(c, desvio);
      } else {
        Celula(c, desvio);
      }
    }
    L_ += l_.avancoAposRodape;
  }

  bool MetodoC() {
    const Variant m = s_.CalculoFaturamento();
    return !m.IsNullOrEmpty() && m.AsString() == "METODO_C";
  }

  void ListaSif(const TCelulaCompacta& c, int desvio) {
    s_.ReabreSif();
    std::string antes;
    for (const TParteTexto& p : c.valor.partes) antes += Parte(p);
    int coluna = c.coluna;
    for (const std::string& sif : s_.SifsQSif()) {
      rd_.ImpF(c.linha + desvio, coluna, antes + sif, c.fonte, clNone);
      coluna += c.passoSif;
    }
  }

  void ObservacaoCertificado(const TCelulaCompacta& c, int desvio) {
    constexpr int kParte = 82;
    std::string texto = rel_.Texto("OBSERVACAO_CERTIFICADO");
    for (int parte = 1; parte <= c.parteObsCertificado; ++parte) {
      if (Trim(texto).empty()) return;
      if (parte == c.parteObsCertificado) {
        rd_.ImpF(c.linha + desvio, c.coluna, SubstituiQuebraLinha(Trim(Copy(texto, 1, kParte))), c.fonte,
                 clNone);
      }
      texto = Copy(texto, kParte + 1, static_cast<int64_t>(Length(texto)));
    }
  }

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
      case TOrigemTexto::Consignatario: return consignatario_;
      case TOrigemTexto::Remetente: return remetente_;
      case TOrigemTexto::Embarcador: return embarcador_;
      case TOrigemTexto::PesoPagina: return FormatFloat(p.formato, peso_);
      case TOrigemTexto::VolumePagina: return FormatFloat(p.formato, quantidade_);
      case TOrigemTexto::Dia: return FormataDia(data_);
      case TOrigemTexto::NomeMes: return FormataNomeMes(data_);
      case TOrigemTexto::Ano2: return FormataAno(data_, false);
      case TOrigemTexto::Ano4: return FormataAno(data_, true);
      case TOrigemTexto::HoraLacre: return TimeToStr(ctx_.HoraLacre());
      case TOrigemTexto::Vias: return FormataVias(ctx_.Vias());
      case TOrigemTexto::CampoEmpresa: return ctx_.CampoEmpresa(p.arg);
    }
    return "";
  }

  void Celula(const TCelulaCompacta& c, int desvio) {
    std::string texto;
    for (const TParteTexto& p : c.valor.partes) texto += Parte(p);
    if (c.valor.primeiros > 0) texto = Copy(texto, 1, c.valor.primeiros);
    if (c.valor.largura > 0) texto = AlinhaDireita(texto, c.valor.largura);
    rd_.ImpF(c.linha == kLinhaAtual ? L_ : c.linha + desvio, c.coluna, texto, c.fonte, clNone);
  }

  const TLayoutCompacto& l_;
  IContextoClassico& ctx_;
  IServicosCompactos& s_;
  IRelatorioLinhas& rel_;
  TRDprint& rd_;
  const TGeometriaCompacta* g_ = nullptr;
  int comestivel_ = 0;
  int L_ = 0;
  int ultimaLinha_ = 0;
  double quantidade_ = 0, peso_ = 0;
  std::string consignatario_, remetente_, embarcador_, destino_;
  TDateTime data_ = 0;
};

}  // namespace

void ImprimeLayoutCompacto(const TLayoutCompacto& layout, IContextoClassico& contexto,
                           IServicosCompactos& servicos) {
  ExecucaoCompacta(layout, contexto, servicos).Executa();
}

}  // namespace orvex
