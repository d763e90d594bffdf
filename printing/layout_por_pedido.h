#pragma once
// Engine of the full-page per-order certificates and guides: one item line
// per report row, the client's footer on every form, the observation in
// reserved lines at the bottom of the item area, unused item lines crossed
// out on the last form, production lots marked with the document. A layout
// is data: its geometry and cell table for edible and inedible products and
// the few rule kinds it picks.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/datetime.h"
#include "platform/base/variant.h"
#include "platform/cellprint/rdprint.h"
#include "printing/formatos.h"

namespace orvex {

// Items of a per-order layout: R1..R4 item line, O1 observation chunk, O2
// cross-out line, F1..F20 footer.
enum class TItem : uint8_t {
  R1, R2, R3, R4, O1, O2,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10,
  F11, F12, F13, F14, F15, F16, F17, F18, F19, F20,
};
std::string NomeItem(TItem item);

// Which footer is being printed: the form filled by rows, the form filled by
// the closing loop while observation text remains, the last one.
enum class TRodape : uint8_t { Quebra, Continuacao, Final };
constexpr uint8_t Rodapes(std::initializer_list<TRodape> r) {
  uint8_t bits = 0;
  for (TRodape x : r) bits = static_cast<uint8_t>(bits | (1u << static_cast<int>(x)));
  return bits;
}

enum class TCondicaoVariante : uint8_t {
  Sempre,
  ImprimeDadosCertificado,  // IMPRIME_DADOS_CERTIFICADO of the company is 1
  ValorDaConsulta,          // the cell prints the query's value or "DIVERSOS", not a typed edit
};

// A footer cell that moves in some footers.
struct TVarianteCelula {
  uint8_t rodapes;
  TCondicaoVariante condicao;
  int linha;
  int coluna;
};

constexpr int kLinhaCorrente = 0;  // item cells print on the running line

struct TCelulaLayout {
  TItem item;
  int linha;  // kLinhaCorrente for R1..R4, O1, O2
  int coluna;
  TFonte fonte{TTipoFonte::comp17};
  std::vector<TVarianteCelula> variantes{};
};

// Every text of the full-page per-order layouts is in [comp17].
inline TCelulaLayout Comp17(TItem item, int linha, int coluna,
                            std::vector<TVarianteCelula> variantes = {}) {
  return TCelulaLayout{item, linha, coluna, TFonte{TTipoFonte::comp17}, std::move(variantes)};
}

// A header shipper fixed by the company of the first row.
struct TEmbarcadorEmpresa {
  int64_t codigoEmpresa;
  std::string embarcador;
};

struct TGeometriaLayout {
  int primeiraLinha;  // P
  int linhasItens;    // N
  std::vector<TCelulaLayout> celulas;
  // CODIGO_EMPRESA of the first row decides the header shipper before the
  // typed edit is looked at; other companies take it as usual.
  std::vector<TEmbarcadorEmpresa> embarcadorPorEmpresa{};
  // Footers whose place-and-date line prints today's date unless the
  // company prints its data (IMPRIME_DADOS_CERTIFICADO 1).
  uint8_t hojeSemImprimeDados = 0;
};

enum class TMarcacaoLotes : uint8_t { PorLinha, UmaVez };
// Page geometry a layout gives the print component, and when: before the
// edible check (kept also when the check abandons the print) or once it has
// found a product.
enum class TMomentoPagina : uint8_t { AntesDaVerificacao, AposVerificacao };
// Page settings a layout gives its component and leaves so; what is not
// given stays as the host set it.
struct TPropriedadesPagina {
  std::optional<TFonteTamanho> fonte;
  std::optional<TLPP> lpp;
  std::optional<int> linhas;
  std::optional<int> colunas;
};
void AplicaPropriedadesPagina(TRDprint& rd, const TPropriedadesPagina& p);
// Issue date when none is typed on the form.
enum class TDataSemEmissao : uint8_t { DataEmissaoDaLinha, Hoje };

struct TLayoutPorPedido {
  TGeometriaLayout comestivel;
  TGeometriaLayout naoComestivel;
  TMarcacaoLotes marcacao = TMarcacaoLotes::PorLinha;
  TTagsMarcacao tagsLotes;
  std::string tagComestivel;
  TDataSemEmissao dataSemEmissao = TDataSemEmissao::DataEmissaoDaLinha;
  int larguraObservacao = 120;  // observation chunk and cross-out line
  std::string campoPlaca = "PLACAS";  // after "ROD: "
  bool anoQuatroDigitos = true;
  int larguraConsignatario = 0;  // consignee cut to this width (0 whole); "DIVERSOS" whole
  std::string semHoraLacre;      // printed when no seal time is typed; empty: nothing
  std::string remetenteFixo;     // sender unless the transfer split is ticked; no header sender
  bool origemComSifDigitado = true;  // the origin falls back to EdtSIF before the row's SIF
  bool memoComoDigitado = false;     // the observation takes Memo1 untrimmed
  std::optional<TPropriedadesPagina> pagina;
  TMomentoPagina momentoPagina = TMomentoPagina::AntesDaVerificacao;
};

// The report rows a layout prints (the host's report query). After the last
// row the fields keep the last row's values.
class IRelatorioLinhas {
public:
  virtual ~IRelatorioLinhas() = default;
  virtual void First() = 0;
  virtual void Next() = 0;
  virtual bool Eof() const = 0;
  virtual std::string Texto(const std::string& campo) const = 0;
  virtual double Numero(const std::string& campo) const = 0;
  virtual int64_t Inteiro(const std::string& campo) const = 0;
  virtual TDateTime Data(const std::string& campo) const = 0;
};

// The certificate form's typed-in values, as the host left them.
struct TCamposCertificado {
  int tipoDocumentoItem = 1;  // AdrockRadioGroup1
  std::string edSerie = "0";
  std::string edGrau1 = "0";
  std::string edGrau2 = "GRAUS";
  double vias = 0;  // edVias value
  std::string edit_notas;
  std::string edit_consignatario;
  std::string edit_destino;
  std::string edit_embarcador;
  std::string edit_remetente;
  TDateTime horaLacre = 0;    // AdrockDateTimeEdit3
  TDateTime dataEmissao = 0;  // edit_data_emissao; 0 or less: none
  bool desdobramento = false;  // CheckBox2
  std::string edtPontoEmbarque;
  std::string edtMarca;
  std::string edtEstabelecimentoOrigem;
  std::string edtRemetente;
  std::string edtEmbarcador;
  std::string EdtSIF;
  std::string memo;           // Memo1
  std::string cidadeEmpresa;  // CIDADE of the chosen company
  int32_t numeroDocumento = 0;
};

// What a layout does besides printing: the database, the message box and
// the print context's fields.
class IServicosImpressao {
public:
  virtual ~IServicosImpressao() = default;
  // Every row of the edible check's statement for the order.
  virtual std::vector<Variant> FlagsComestivel(int64_t pedido, const std::string& tag) = 0;
  virtual void MostraErro(const std::string& mensagem) = 0;
  virtual void MarcaLotesDocumento(int64_t pedido, int64_t produto, TTipoDocumentoSanitario tipo,
                                   int32_t numero, const TTagsMarcacao& tags) = 0;
  virtual void VerificaDiversos() = 0;
  virtual bool Diversos() = 0;
  virtual Variant ImprimeDadosCertificado() = 0;
  virtual TDateTime Hoje() = 0;
};

// Observation lines reserved on the first form for a text of the given
// length: B and the last item line E that rows may use.
struct TReserva {
  int linhas;      // B
  int ultimaLinha;  // E
};
TReserva ReservaObservacao(size_t comprimento, int primeiraLinha, int linhasItens, int largura);

// Print one document. Raises EAbort after the message when the first row's
// order has no invoiced product; nothing is printed or marked then.
void ImprimeLayoutPorPedido(const TLayoutPorPedido& layout, IRelatorioLinhas& relatorio,
                            const TCamposCertificado& campos, IServicosImpressao& servicos,
                            TRDprint& rd);

}  // namespace orvex
