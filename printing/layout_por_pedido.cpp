/*
 * Prints one document per call: report rows become item lines on full-page forms, with the footer,
 * the observation and the crossed-out lines placed from the layout's cell table. Executa first
 * picks the edible or inedible geometry and keeps the header values, then walks the rows, then
 * fills what is left of the last form. Forms are closed through Rodape, reached from NovaFolha or
 * at the very end, which reads the totals gathered since the form began. The running line L_, the
 * row count K_ and the remaining observation T_ are shared by these steps, so their order matters.
 */
#include "printing/layout_por_pedido.h"

#include <algorithm>
#include <array>
#include <optional>

#include "core/rotinas.h"
#include "platform/base/exception.h"
#include "platform/base/format.h"
#include "platform/base/text.h"

namespace orvex {

std::string NomeItem(TItem item) {
  // Indexed by the numeric value of TItem, so the names must keep the enum's order: O1 has value 4
  // and finds the fifth name. A new item needs its name at the same position.
  static const char* const nomes[] = {"R1",  "R2",  "R3",  "R4",  "O1",  "O2",  "F1",
                                      "F2",  "F3",  "F4",  "F5",  "F6",  "F7",  "F8",
                                      "F9",  "F10", "F11", "F12", "F13", "F14", "F15",
                                      "F16", "F17", "F18", "F19", "F20"};
  return nomes[static_cast<int>(item)];
}

// Divides the first form's N item lines between rows and observation, rounding the text up to
// whole lines. With P 10, N 20 and width 120, 250 characters give b = 369 / 120 = 3 and a last row
// line of 10 + 20 - 1 - 3 = 26, leaving 27 to 29 for the text. 960 characters still reserve 8
// lines; 961 reserve none, and the text then follows the rows wherever they end.
TReserva ReservaObservacao(size_t comprimento, int P, int N, int largura) {
  const size_t w = static_cast<size_t>(largura);
  if (comprimento == 0) return {0, P + N - 1};
  if (comprimento > 8 * w) return {0, P};  // no band: nothing reserved
  const int b = static_cast<int>((comprimento + w - 1) / w);
  return {b, P + N - 1 - b};
}

void AplicaPropriedadesPagina(TRDprint& rd, const TPropriedadesPagina& p) {
  if (p.fonte) rd.SetFonteTamanhoPadrao(*p.fonte);
  if (p.lpp) rd.SetTamanhoQteLPP(*p.lpp);
  if (p.linhas) rd.SetTamanhoQteLinhas(*p.linhas);
  if (p.colunas) rd.SetTamanhoQteColunas(*p.colunas);
}

namespace {

// Report fields read on every row, named once: a name longer than a short
// string would cost an allocation at every read.
const std::string kSequencialPedido = "SEQUENCIAL_PEDIDO";
const std::string kSequencialProduto = "SEQUENCIAL_PRODUTO";
const std::string kDescricao = "DESCRICAO";
const std::string kPeso = "PESO";
const std::string kQuantidade = "QUANTIDADE";
const std::string kNaturezaVolume = "NATUREZA_VOLUME";

// State of a single print. It keeps references to the caller's objects and pointers into the
// layout's cells, so these must outlive it; a new instance per document starts with fresh
// counters.
class Execucao {
public:
  Execucao(const TLayoutPorPedido& layout, IRelatorioLinhas& rel, const TCamposCertificado& campos,
           IServicosImpressao& serv, TRDprint& rd)
      : layout_(layout), rel_(rel), c_(campos), serv_(serv), rd_(rd) {}

  void Executa() {
    if (layout_.pagina && layout_.momentoPagina == TMomentoPagina::AntesDaVerificacao) {
      AplicaPagina();
    }
    // 1. Edible check for the order of the row current at the call.
    const int64_t pedido = rel_.Inteiro(kSequencialPedido);
    const TResultadoComestivel comestivel =
        DecideComestivel(serv_.FlagsComestivel(pedido, layout_.tagComestivel));
    // Leaves before First(), marking and printing, so an order without products has at most
    // received its page settings.
    if (comestivel == TResultadoComestivel::SemProdutos) {
      serv_.MostraErro(kMensagemSemProdutos);
      Abort();
    }
    if (layout_.pagina && layout_.momentoPagina == TMomentoPagina::AposVerificacao) {
      AplicaPagina();
    }
    edivel_ = comestivel == TResultadoComestivel::Comestivel;
    geo_ = edivel_ ? &layout_.comestivel : &layout_.naoComestivel;
    // The item cells by item, looked up once: the first cell of an item is
    // the one that prints.
    celulaDoItem_.fill(nullptr);
    for (const TCelulaLayout& cel : geo_->celulas) {
      const TCelulaLayout*& c = celulaDoItem_[static_cast<size_t>(cel.item)];
      if (!c) c = &cel;
    }
    P_ = geo_->primeiraLinha;
    N_ = geo_->linhasItens;
    W_ = layout_.larguraObservacao;

    // 2. Initial state.
    L_ = P_;
    E_ = P_;
    B_ = 0;
    K_ = 0;
    rel_.First();

    // 3. Header values of the first row.
    consignatario_ = Trim(c_.edit_consignatario).empty() ? rel_.Texto("CONSIGNATARIO")
                                                          : c_.edit_consignatario;
    // Taken while the report is on the first row, because Next() changes what the fields return;
    // later footers reuse the stored values.
    embarcador_ = EmbarcadorCabecalho();
    if (layout_.remetenteFixo.empty()) {
      remetente_ = Trim(c_.edit_remetente).empty() ? rel_.Texto("REMETENTE") : c_.edit_remetente;
    }
    if (c_.dataEmissao > 0) {
      dataEmissao_ = c_.dataEmissao;
    } else if (layout_.dataSemEmissao == TDataSemEmissao::Hoje) {
      dataEmissao_ = serv_.Hoje();
    } else {
      dataEmissao_ = rel_.Data("DATA_EMISSAO");
    }

    // 4. Observation and its reservation on the first form.
    T_ = Observacao();
    const TReserva r = ReservaObservacao(Length(T_), P_, N_, W_);
    B_ = r.linhas;
    E_ = r.ultimaLinha;

    const TTipoDocumentoSanitario tipo = TipoDocumentoDoItem(c_.tipoDocumentoItem);
    if (layout_.marcacao == TMarcacaoLotes::UmaVez) {
      serv_.MarcaLotesDocumento(rel_.Inteiro(kSequencialPedido), rel_.Inteiro(kSequencialProduto),
                                tipo, c_.numeroDocumento, layout_.tagsLotes);
    }

    // 5. Rows.
    while (!rel_.Eof()) {
      // Counts rows over the whole run and is not reset by NovaFolha, so K_ == N_ - B_ can hold
      // only once, on the first form.
      ++K_;
      if (layout_.marcacao == TMarcacaoLotes::PorLinha) {
        serv_.MarcaLotesDocumento(rel_.Inteiro(kSequencialPedido),
                                  rel_.Inteiro(kSequencialProduto),
                                  TipoDocumentoDoItem(c_.tipoDocumentoItem), c_.numeroDocumento,
                                  layout_.tagsLotes);
      }
      // The break waits until another row needs a line, so rows that exactly fill a form do not
      // open a new one by themselves. The report already stands on that next row, and the footer
      // being printed reads its fields from it.
      if (L_ - P_ == N_) NovaFolha(TRodape::Quebra);
      const double peso = rel_.Numero(kPeso);
      const double quantidade = rel_.Numero(kQuantidade);
      ImprimeItem(TItem::R1, rel_.Texto(kDescricao));
      ImprimeItem(TItem::R2, FormataPeso(peso));
      ImprimeItem(TItem::R3, FormataQuantidade(quantidade));
      ImprimeItem(TItem::R4, rel_.Texto(kNaturezaVolume));
      Qt_ += quantidade;
      Wt_ += peso;
      rel_.Next();
      ++L_;
      serv_.VerificaDiversos();
      // The reserved lines come up right after row N_ - B_: with N_ 20 and B_ 3, row 17 is
      // followed by up to three slices. With B_ 0 that row has already filled the form, so the
      // inner loop does not run and the text waits for the closing.
      if (!T_.empty() && K_ == N_ - B_) {
        while (!T_.empty() && L_ - P_ < N_) {
          ImprimeItem(TItem::O1, ProximoTrecho());
          ++L_;
        }
      }
    }

    // 6. A run that did not end exactly on the first form's rows prints the
    // observation (of the last row) on its last form.
    if (K_ != N_ - B_) T_ = Observacao();

    // 7. Closing: cross out the free item lines, observation at the bottom.
    // Observation text left on a full form always continues on a new form:
    // when the first form reserved nothing, the new form reserves the lines
    // the remaining text needs, so the loop ends.
    while (!T_.empty() || L_ - P_ < N_) {
      if (L_ - P_ == N_ && !T_.empty()) {
        NovaFolha(TRodape::Continuacao);
        if (B_ > 0) {
          E_ = P_ + N_ - 1 - B_;
        } else {
          const int precisa = static_cast<int>((Length(T_) + static_cast<size_t>(W_) - 1) /
                                               static_cast<size_t>(W_));
          E_ = P_ + N_ - 1 - std::min(N_, precisa);
        }
      }
      // Lines up to E_ are crossed out and those below it take slices; one pass may do both. Once
      // T_ is used up, the remaining lines get empty slices, which still advance L_ and let the
      // loop end.
      if (L_ - P_ < N_ && L_ <= E_) {
        ImprimeItem(TItem::O2, ReplicaCaractere(U'x', W_));
        ++L_;
      }
      if (L_ > E_ && L_ - P_ < N_) {
        ImprimeItem(TItem::O1, ProximoTrecho());
        ++L_;
      }
    }

    // 8. Final footer; the host ends the report.
    Rodape(TRodape::Final);
  }

private:
  void AplicaPagina() { AplicaPropriedadesPagina(rd_, *layout_.pagina); }

  std::string EmbarcadorCabecalho() const {
    if (!geo_->embarcadorPorEmpresa.empty()) {
      const int64_t empresa = rel_.Inteiro("CODIGO_EMPRESA");
      for (const TEmbarcadorEmpresa& e : geo_->embarcadorPorEmpresa) {
        if (e.codigoEmpresa == empresa) return e.embarcador;
      }
    }
    return Trim(c_.edit_embarcador).empty() ? rel_.Texto("EMBARCADOR") : c_.edit_embarcador;
  }

  std::string Observacao() const {
    const std::string memo = layout_.memoComoDigitado ? c_.memo : Trim(c_.memo);
    return Trim(memo + " " + rel_.Texto("OBSERVACAO_CERTIFICADO"));
  }

  // Takes W_ characters off the front of T_. Trimming and line-break replacement act on the piece
  // already cut, so they cannot shift the next cut or upset the line count computed from
  // Length(T_). At width 120, 250 characters are cut as 120, 120 and 10.
  std::string ProximoTrecho() {
    std::string trecho = SubstituiQuebraLinha(Trim(Copy(T_, 1, W_)));
    T_ = Copy(T_, W_ + 1, static_cast<int64_t>(Length(T_)));
    return trecho;
  }

  // The text moves into the page's cell.
  void ImprimeItem(TItem item, std::string texto) {
    // An item without a cell in this geometry prints nothing, while the caller still moves L_ on.
    if (const TCelulaLayout* cel = celulaDoItem_[static_cast<size_t>(item)]) {
      rd_.ImpF(L_, cel->coluna, std::move(texto), cel->fonte, clNone);
    }
  }

  // The footer belongs to the form being left and prints Wt_ and Qt_, so it must come before the
  // page change and the zeroing. A form that then receives only observation ends with zero totals.
  void NovaFolha(TRodape rodape) {
    Rodape(rodape);
    L_ = P_;
    rd_.Novapagina();
    Wt_ = 0;
    Qt_ = 0;
  }

  bool ImprimeDados() {
    const Variant v = serv_.ImprimeDadosCertificado();
    return !v.IsNullOrEmpty() && v.AsFloat() == 1.0;
  }

  // A footer value, and whether it is the text of a typed edit.
  struct TValor {
    std::string texto;
    bool digitado = false;
  };

  std::string Cortado(const std::string& texto) const {
    if (layout_.larguraConsignatario <= 0) return texto;
    return Copy(texto, 1, layout_.larguraConsignatario);
  }

  // An empty result means the cell is skipped altogether. Only F9 and F13 can set digitado, which
  // Rodape uses to choose their position.
  std::optional<TValor> ValorRodape(TItem item, TRodape rodape) {
    const bool desd = c_.desdobramento;
    switch (item) {
      case TItem::F1: return TValor{c_.edit_notas.empty() ? rel_.Texto("NOTAS") : c_.edit_notas};
      case TItem::F2: return TValor{c_.edSerie};
      case TItem::F3: return TValor{FormataPeso(Wt_)};
      case TItem::F4: return TValor{FormataQuantidade(Qt_)};
      case TItem::F5:
        if (c_.edGrau1 == "0") return std::nullopt;
        return TValor{c_.edGrau1 + " " + c_.edGrau2};
      case TItem::F6: return TValor{desd ? c_.edtPontoEmbarque : rel_.Texto("PONTO_EMBARQUE")};
      case TItem::F7:
        if (desd) return TValor{c_.edtRemetente};
        return TValor{layout_.remetenteFixo.empty() ? remetente_ : layout_.remetenteFixo};
      case TItem::F8: return TValor{desd ? c_.edtMarca : rel_.Texto("MARCA")};
      case TItem::F9:
        if (!c_.edit_consignatario.empty()) return TValor{Cortado(c_.edit_consignatario), true};
        return TValor{serv_.Diversos() ? std::string("DIVERSOS") : Cortado(consignatario_)};
      case TItem::F10: {
        if (desd) return TValor{c_.edtEstabelecimentoOrigem};
        std::string origem = rel_.Texto("ESTABELECIMENTO_ORIGEM");
        if (!origem.empty()) return TValor{origem};
        if (layout_.origemComSifDigitado && !Trim(c_.EdtSIF).empty()) {
          return TValor{"SIF - " + c_.EdtSIF};
        }
        return TValor{"SIF - " + rel_.Texto("SIF")};
      }
      case TItem::F11: return TValor{desd ? c_.edtEmbarcador : embarcador_};
      case TItem::F12: return TValor{"ROD: " + rel_.Texto(layout_.campoPlaca)};
      case TItem::F13:
        if (!c_.edit_destino.empty()) return TValor{c_.edit_destino, true};
        return TValor{serv_.Diversos() ? std::string("DIVERSOS") : rel_.Texto("DESTINO")};
      case TItem::F14:
        if (c_.horaLacre == 0) {
          if (layout_.semHoraLacre.empty()) return std::nullopt;
          return TValor{layout_.semHoraLacre};
        }
        return TValor{TimeToStr(c_.horaLacre)};
      case TItem::F15: return TValor{rel_.Texto("NUMERO_LACRE")};
      case TItem::F16:
        if (!(c_.vias > 0)) return std::nullopt;
        return TValor{FormataVias(c_.vias)};
      case TItem::F17: return TValor{AlinhaDireita(c_.cidadeEmpresa, 30)};
      case TItem::F18: return TValor{FormataDia(DataDoLocal(rodape))};
      case TItem::F19: return TValor{FormataNomeMes(DataDoLocal(rodape))};
      case TItem::F20: return TValor{FormataAno(DataDoLocal(rodape), layout_.anoQuatroDigitos)};
      default: return std::nullopt;
    }
  }

  // Must number the footers as Rodapes() does: Quebra is 1, Continuacao 2 and Final 4, so a mask
  // of 5 covers Quebra and Final.
  static uint8_t Bit(TRodape rodape) {
    return static_cast<uint8_t>(1u << static_cast<int>(rodape));
  }

  // The date of the place-and-date line in this footer.
  TDateTime DataDoLocal(TRodape rodape) {
    if ((geo_->hojeSemImprimeDados & Bit(rodape)) && !ImprimeDados()) return serv_.Hoje();
    return dataEmissao_;
  }

  void Rodape(TRodape rodape) {
    const uint8_t bit = Bit(rodape);
    for (const TCelulaLayout& cel : geo_->celulas) {
      if (cel.linha == kLinhaCorrente) continue;
      std::optional<TValor> valor = ValorRodape(cel.item, rodape);
      if (!valor) continue;
      int linha = cel.linha;
      int coluna = cel.coluna;
      // The first variant that lists this footer and meets its condition decides the position, so
      // the order of the list matters. If none fits, the cell's own line and column stand.
      for (const TVarianteCelula& v : cel.variantes) {
        if (!(v.rodapes & bit)) continue;
        if (v.condicao == TCondicaoVariante::ImprimeDadosCertificado && !ImprimeDados()) continue;
        if (v.condicao == TCondicaoVariante::ValorDaConsulta && valor->digitado) continue;
        linha = v.linha;
        coluna = v.coluna;
        break;
      }
      rd_.ImpF(linha, coluna, std::move(valor->texto), cel.fonte, clNone);
    }
  }

  const TLayoutPorPedido& layout_;
  IRelatorioLinhas& rel_;
  const TCamposCertificado& c_;
  IServicosImpressao& serv_;
  TRDprint& rd_;
  const TGeometriaLayout* geo_ = nullptr;
  std::array<const TCelulaLayout*, static_cast<size_t>(TItem::F20) + 1> celulaDoItem_{};
  bool edivel_ = false;
  int P_ = 0, N_ = 0, W_ = 120, L_ = 0, E_ = 0, B_ = 0, K_ = 0;
  double Wt_ = 0, Qt_ = 0;
  std::string T_;
  std::string consignatario_, embarcador_, remetente_;
  TDateTime dataEmissao_ = 0;
};

}  // namespace

void ImprimeLayoutPorPedido(const TLayoutPorPedido& layout, IRelatorioLinhas& relatorio,
                            const TCamposCertificado& campos, IServicosImpressao& servicos,
                            TRDprint& rd) {
  Execucao(layout, relatorio, campos, servicos, rd).Executa();
}

}  // namespace orvex
