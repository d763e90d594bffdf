#pragma once
// The bank slip and its parties. Everything bank-specific is asked of the
// bank module of the beneficiary's account (see modulos.h); the slip keeps no
// cache, so each read of the barcode, digit or bank name computes anew.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "bankslips/pix/pix_dados.h"
#include "platform/base/currency.h"
#include "platform/base/datetime.h"

class QImage;

namespace orvex::bankslips {

class TblCobCodBar;
class TBoleto;
class TBoleto104;
class TBoleto021;
class TBoletoSemRegistro;
class TConsultaImediata;  // bankslips/pix/pix_cobranca.h

enum class TTipoInscricao { tiPessoaFisica, tiPessoaJuridica, tiOutro };
enum class TAceiteDocumento { adSim, adNao };
enum class TImprimeComprovanteEntrega { aSim, aNao };
enum class TImprimeFichaRegistro { tSim, tNao };
enum class TEmissaoBoleto { ebBancoEmite, ebClienteEmite, ebBancoReemite, ebBancoNaoReemite };

enum class TEspecieDocumento {
  edAluguel, edApoliceSeguro, edCheque, edContrato, edContribuicaoConfederativa, edCosseguros,
  edDividaAtivaEstado, edDividaAtivaMunicipio, edDividaAtivaUniao, edDuplicataMercantil,
  edDuplicataMercantialIndicacao, edDuplicataRural, edDuplicataServico,
  edDuplicataServicoIndicacao, edFatura, edLetraCambio, edMensalidadeEscolar,
  edNotaCreditoComercial, edNotaCreditoExportacao, edNotaCreditoIndustrial, edNotaCreditoRural,
  edNotaDebito, edNotaPromissoria, edNotaPromissoriaRural, edNotaSeguro, edOutros,
  edParcelaConsorcio, edRecibo, edTriplicataMercantil, edTriplicataServico, edWarrant
};
constexpr int kEspecieDocumentoCount = 31;
// The enumeration's identifier ("edRecibo"); the bank table compares these.
std::string_view NomeEspecieDocumento(TEspecieDocumento e);

enum class TTipoOcorrencia {
  toRemessaRegistrar, toRemessaBaixar, toRemessaDebitarEmConta, toRemessaConcederAbatimento,
  toRemessaCancelarAbatimento, toRemessaConcederDesconto, toRemessaCancelarDesconto,
  toRemessaAlterarVencimento, toRemessaProtestar, toRemessaCancelarInstrucaoProtesto,
  toRemessaDispensarJuros, toRemessaAlterarNomeEnderecoSacado, toRemessaAlterarNumeroControle,
  toRemessaOutrasOcorrencias,
  toRetornoRegistroConfirmado, toRetornoRegistroRecusado, toRetornoComandoRecusado,
  toRetornoLiquidado, toRetornoLiquidadoEmCartorio, toRetornoLiquidadoParcialmente,
  toRetornoLiquidadoSaldoRestante, toRetornoLiquidadoSemRegistro, toRetornoLiquidadoPorConta,
  toRetornoBaixaSolicitada, toRetornoBaixado, toRetornoBaixadoPorDevolucao,
  toRetornoBaixadoFrancoPagamento, toRetornoBaixaPorProtesto,
  toRetornoRecebimentoInstrucaoBaixar, toRetornoBaixaOuLiquidacaoEstornada,
  toRetornoTituloEmSer, toRetornoRecebimentoInstrucaoConcederAbatimento,
  toRetornoAbatimentoConcedido, toRetornoRecebimentoInstrucaoCancelarAbatimento,
  toRetornoAbatimentoCancelado, toRetornoRecebimentoInstrucaoConcederDesconto,
  toRetornoDescontoConcedido, toRetornoRecebimentoInstrucaoCancelarDesconto,
  toRetornoDescontoCancelado, toRetornoRecebimentoInstrucaoAlterarDados,
  toRetornoDadosAlterados, toRetornoRecebimentoInstrucaoAlterarVencimento,
  toRetornoVencimentoAlterado, toRetornoAlteracaoDadosNovaEntrada,
  toRetornoAlteracaoDadosBaixa, toRetornoRecebimentoInstrucaoProtestar, toRetornoProtestado,
  toRetornoRecebimentoInstrucaoSustarProtesto, toRetornoProtestoSustado,
  toRetornoInstrucaoProtestoRejeitadaSustadaOuPendente, toRetornoDebitoEmConta,
  toRetornoRecebimentoInstrucaoAlterarNomeSacado, toRetornoNomeSacadoAlterado,
  toRetornoRecebimentoInstrucaoAlterarEnderecoSacado, toRetornoEnderecoSacadoAlterado,
  toRetornoEncaminhadoACartorio, toRetornoRetiradoDeCartorio,
  toRetornoRecebimentoInstrucaoDispensarJuros, toRetornoJurosDispensados,
  toRetornoManutencaoTituloVencido, toRetornoRecebimentoInstrucaoAlterarTipoCobranca,
  toRetornoTipoCobrancaAlterado, toRetornoDespesasProtesto,
  toRetornoDespesasSustacaoProtesto, toRetornoDebitoCustasAntecipadas,
  toRetornoCustasCartorioDistribuidor, toRetornoCustasEdital,
  toRetornoProtestoOuSustacaoEstornado, toRetornoDebitoTarifas, toRetornoAcertoDepositaria,
  toRetornoOutrasOcorrencias
};
constexpr int kTipoOcorrenciaCount = 71;

class TblEndereco {
public:
  std::string Rua, Numero, Complemento, Bairro, Cidade;
  std::string EMail;

  const std::string& Estado() const { return estado_; }
  void SetEstado(std::string_view v);  // keeps at most 2 characters
  const std::string& CEP() const { return cep_; }
  void SetCEP(std::string_view v);  // keeps at most 8 characters

  void Assign(const TblEndereco& AEndereco);
  // Back to a new object's values, the texts keeping their memory (as the
  // ones below: a recycled slip is reset, not made anew).
  void Reiniciar();

private:
  std::string estado_, cep_;
};

class TblBanco {
public:
  const std::string& Codigo() const { return codigo_; }
  // Stored as three characters, zero-filled; "000" means no bank.
  void SetCodigo(std::string_view v);
  // Modulo 11 of the code (largest weight 9); empty without a code.
  std::string Digito() const;
  // Name answered by the bank module of the code.
  std::string Nome() const;

  void Assign(const TblBanco& ABanco) { SetCodigo(ABanco.Codigo()); }
  void Reiniciar() { codigo_.clear(); }

private:
  std::string codigo_;
};

class TblContaBancaria {
public:
  TblBanco Banco;
  std::string CodigoAgencia, DigitoAgencia, PostoAgencia, NumeroConta, DigitoConta;
  std::string BancoCorrespondente, CodigoAgenciaCorrespondente, DigitoAgenciaCorrespondente,
      NumeroContaCorrespondente, DigitoContaCorrespondente;
  std::string CIP, NomeCliente, TipoConta, UsoBanco, TipoContrato, NumeroContrato,
      DigitoContrato;
  int ImprimirDigitoBoleto = 0;
  int NossoNumeroRegraPadrao = 0;
  std::string BoletoResponsabilidade;

  // Leaves the correspondent-bank fields, CIP, ImprimirDigitoBoleto,
  // NossoNumeroRegraPadrao and BoletoResponsabilidade as they were.
  void Assign(const TblContaBancaria& AContaBancaria);
  void Reiniciar();
};

class TblPessoa {
public:
  virtual ~TblPessoa() = default;
  TTipoInscricao TipoInscricao = TTipoInscricao::tiPessoaFisica;
  std::string NumeroCPFCGC, Nome, EnderecoCedente, RazaoSocial;
  TblEndereco Endereco;
  TblContaBancaria ContaBancaria;

  void Assign(const TblPessoa& APessoa);
  // Not virtual: a slip resets its parties as the classes it declares.
  void Reiniciar();
};

class TblCedente : public TblPessoa {
public:
  std::string CodigoConvenio, IdentificacaoEmpresa, CodigoEmpresaBanco, CodigoCedente,
      DigitoCodigoCedente, LinhaDigitavelRecibPagador;
  bool Cedente7posicoes = false;

  // Leaves IdentificacaoEmpresa and CodigoEmpresaBanco as they were.
  void Assign(const TblCedente& ACedente);
  void Reiniciar();
};

class TblTitulo {
public:
  TblTitulo();
  TblTitulo(const TblTitulo&) = delete;
  TblTitulo& operator=(const TblTitulo&) = delete;
  virtual ~TblTitulo();

  TTipoOcorrencia TipoOcorrencia = TTipoOcorrencia::toRemessaRegistrar;
  std::string OcorrenciaOriginal, MotivoRejeicaoComando;
  std::string LocalPagamento;
  TblCedente Cedente;
  TblPessoa Sacado;
  TblPessoa SacadoAvalista;
  std::string SeuNumero, NossoNumero, NumeroDocumento, Carteira;
  TAceiteDocumento AceiteDocumento = TAceiteDocumento::adNao;
  TImprimeComprovanteEntrega ImprimeComprovanteEntrega = TImprimeComprovanteEntrega::aNao;
  TImprimeFichaRegistro ImprimeFichaRegistro = TImprimeFichaRegistro::tNao;
  TEspecieDocumento EspecieDocumento = TEspecieDocumento::edRecibo;
  TDateTime DataProcessamento = 0, DataDocumento = 0, DataVencimento = 0, DataOcorrencia = 0,
            DataCredito = 0, DataAbatimento = 0, DataDesconto = 0, DataMoraJuros = 0,
            DataProtesto = 0, DataBaixa = 0;
  Currency ValorDocumento;
  Currency ValorDespesaCobranca, ValorAbatimento, ValorDesconto, ValorMoraJuros, ValorIOF,
      ValorOutrasDespesas, ValorOutrosCreditos;
  std::vector<std::string> Instrucoes;
  TEmissaoBoleto EmissaoBoleto = TEmissaoBoleto::ebClienteEmite;
  Currency DescontoAbatimento, ValorCobrado;
  std::string Parcela;
  int TipoIdentificadorBoleto = 4;
  int CobrancaRegistrada = 1;
  std::string DataJuliana;
  std::string ChaveASBACE;
  int GeraObsevacaoPadraoVariaveis = 0;
  TEmissaoQrCode EmissaoQrCode;

  // Public, not published.
  TQrCodePIX QRCodePix;
  int TipoImpressaoBoleto = 0;

  // Copies the slip's data; DataJuliana, ChaveASBACE, the PIX settings and
  // TipoImpressaoBoleto of this slip stay as they were.
  void Assign(const TblTitulo& ATitulo);
  // Every member back to a new slip's value, the texts and vectors keeping
  // their memory: the return read reuses its slips this way.
  void Reiniciar();

  // Asks the bank module each time.
  std::string CalcularDigitoNossoNumero() const;
  std::string DigitoNossoNumero() const { return CalcularDigitoNossoNumero(); }
  // A new barcode on every read; sets ChaveASBACE (bank 021) or empties it.
  TblCobCodBar CodigoBarra();

  // Slip layouts (bankslips/layouts): preview, printing, PDF and pictures,
  // each on a layout made for the one call; and the fillers they run.
  void Visualizar();
  void Imprimir();
  // The PDF's path in the temporary folder; MensagemInstrucao gets the
  // instruction lines printed. Operacao "I" also prints, "V" previews.
  std::string GerarPDF(const std::string& Operacao, const std::string& OrigemGeracao,
                       std::vector<std::string>& MensagemInstrucao);
  // The main layout's first page (794 x 1123, monochrome) and its
  // compensation form; new images, the reader's.
  QImage ImagemBoleto();
  QImage ImagemFichaCompensacao();
  void PreencherBoleto(TBoleto& ABoleto);
  void PreencherBoleto104(TBoleto104& ABoleto);
  void PreencherBoleto021(TBoleto021& ABoleto);
  void PreencherBoletoSemRegistro(TBoletoSemRegistro& ABoleto);

  // Sum of three numbers written in the current number format.
  std::string ModuloHsbc(const std::string& Valor1, const std::string& Valor2,
                         const std::string& Valor3) const;

  // PIX operations (bankslips/pix/titulo_pix.cpp, library orvex_pix): they
  // copy EmissaoQrCode into the PIX routines' records and keep what comes
  // back in QRCodePix, which the first four answer (the slip owns it). The
  // query's result belongs to its caller.
  TQrCodePIX& GerarCobrancaPix();
  TQrCodePIX& GerarCobrancaImediataPix();
  TQrCodePIX& GerarLocationPix();
  TQrCodePIX& ConsultarLocation();
  std::unique_ptr<TConsultaImediata> ConsultarCobrancaImediataTXId();
};

}  // namespace orvex::bankslips
