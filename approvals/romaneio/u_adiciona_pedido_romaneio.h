#pragma once
// TF_AdicionaPedidoRomaneio ("Adiciona Pedido ao Romaneio"): the closed
// orders that may be loaded (left) and the current load list (right), with
// the transfer and loading-order buttons between and beside them. Opened
// only by the order list's "&Gerar Romaneio", whose members it reads all
// along through F_DigitacaoPedido.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "approvals/romaneio/romaneio_sql.h"
#include "forms/c_baseforms.h"
#include "platform/base/variant.h"
#include "platform/db/datasource.h"
#include "platform/db/query.h"
#include "platform/ui/controls.h"
#include "platform/ui/dbgrid.h"

namespace orvex {

class TF_DigitacaoPedido;

namespace romaneio {
inline constexpr const char* kSelecione =
    "Selecione o(s) pedido(s) mantendo a tecla CTRL pressionada e clicando na linha desejada !";
inline constexpr const char* kUmMarchantPorRomaneio =
    " É necessário criar um Romaneio para cada Pedido de Representante do tipo Marchant ! ";
}  // namespace romaneio

class TF_AdicionaPedidoRomaneio : public TF_Single_Form5 {
public:
  explicit TF_AdicionaPedidoRomaneio(ui::TComponent* owner);
  ~TF_AdicionaPedidoRomaneio() override;
  std::string ClassName() const override { return "TF_AdicionaPedidoRomaneio"; }

  // Tool bar.
  ui::TSpeedButton* b_enviar;
  ui::TSpeedButton* b_Romaneio;
  // Filters above the candidates (the loading-order twin has no
  // chkMeusPedidos: nullptr there).
  ui::TPanel* Panel_Filtros;
  ui::TCheckBox* chkMeusPedidos = nullptr;
  ui::TCheckBox* CHK_FiltroData;
  ui::TDateTimePicker* EDT_DataInicial;
  ui::TDateTimePicker* EDT_DataFinal;
  ui::TButton* B_Filtrar;
  ui::TRadioGroup* rdgNomeSocialRazaoSocial;
  // Candidates, the transfer buttons, the list and its loading-order buttons.
  ui::TPanel* Panel_Centro;
  ui::TGroupBox* GroupBox1;
  ui::TDBGrid* DBGrid1;
  ui::TPanel* Panel_Botoes;
  ui::TSpeedButton *b_Adiciona_Todos, *b_Adiciona, *b_Remove_Todos, *b_Remove;
  ui::TGroupBox* GroupBox2;
  ui::TPanel* Panel_Observacoes;
  ui::TLabel* Label_Observacoes;
  ui::TEdit* Edit1;
  ui::TDBGrid* DBGrid2;
  ui::TPanel* Panel_Ordem;
  ui::TSpeedButton *b_Sobe, *b_Desce;
  // Bottom panel.
  ui::TPanel* Panel_Rodape;
  ui::TLabel *Label_Quantidade, *Label4, *Label_Peso, *Label5;

  db::Query Q_Pedidos{"Data_Base"};
  db::DataSource DS_Pedidos;
  db::Query Q_PedidosRegiao{"Data_Base"};
  db::Query Q_PedidosEquipe{"Data_Base"};
  db::Query Q_PedidoRegiaoFiltroData{"Data_Base"};
  db::Query Q_PedidoEquipeFiltroData{"Data_Base"};
  db::Query Q_Pedido_Romaneio{"Data_Base"};
  db::DataSource DS_Pedido_Romaneio;
  db::Query Q_OrdemCarregamento{"Data_Base"};
  db::Query Q_Marchant{"Data_Base"};
  db::Query Q_VerificaRoteirizacao{"Data_Base"};
  db::Query Q_Inverte_Ordem{"Data_Base"};

  double sequencial_pedido = 0;
  std::string clausula_in;
  std::string sequencial_romaneio;
  int codigo_empresa = 0;
  int romaneio = 0;
  int ordem = 0;
  int ordem_carregamento = 0;
  int count = 0;
  bool existe_romaneio = false;
  std::string vFiltro_digitacao_pedido;
  // What one add operation hands to the inclusion routine.
  static constexpr int kMaxPedidosIncluir = 1000;
  std::array<double, kMaxPedidosIncluir> sequencialPedidosIncluir{};

  // Handlers.
  void FormCreate(ui::TObject* sender) override;
  void FormShow(ui::TObject* sender) override;
  virtual void FormClose(ui::TObject* sender, ui::TCloseAction& action);
  virtual void FormCanResize(ui::TObject* sender);
  virtual void Q_PedidosBeforeOpen(db::Dataset& dataset);
  virtual void Q_PedidosAfterOpen(db::Dataset& dataset);
  virtual void Q_Pedido_RomaneioAfterOpen(db::Dataset& dataset);
  virtual void Q_Pedido_RomaneioAfterScroll(db::Dataset& dataset);
  virtual void CliqueTitulo(ui::TColumn* column);
  virtual void chkMeusPedidosClick(ui::TObject* sender);
  virtual void CHK_FiltroDataClick(ui::TObject* sender);
  virtual void B_FiltrarClick(ui::TObject* sender);
  virtual void rdgNomeSocialRazaoSocialPropertiesChange(ui::TObject* sender);
  virtual void b_RomaneioClick(ui::TObject* sender);
  virtual void b_Adiciona_TodosClick(ui::TObject* sender);
  virtual void b_AdicionaClick(ui::TObject* sender);
  virtual void b_Remove_TodosClick(ui::TObject* sender);
  virtual void b_RemoveClick(ui::TObject* sender);
  virtual void b_SobeClick(ui::TObject* sender);
  virtual void b_DesceClick(ui::TObject* sender);
  virtual void b_EnviarClick(ui::TObject* sender);
  virtual void b_Sair22Click(ui::TObject* sender);

  // The order list this form works for (F_DigitacaoPedido).
  TF_DigitacaoPedido& Lista() const;

protected:
  // The twin's own controls and statements, on the same engine.
  TF_AdicionaPedidoRomaneio(ui::TComponent* owner, romaneio::Variante variante);
  const romaneio::Variante variante_;
  // The program tag of this form's statements.
  const std::string tag_;
  bool Carregamento() const { return variante_ == romaneio::Variante::Carregamento; }

  // Showing: the plain template of the filter mode, its parameters, the
  // candidates opened and the "Romaneio" button set.
  void AbreCandidatos();
  virtual void AtribuiParametrosPedidos();
  // The sales-team or region parameter of the candidates.
  void AtribuiGrupo();
  void VerificaRomaneiosPendentes();
  void ReposicionaRegistro();
  void RedimensionaPaineis();

  void GeraNovoRomaneio(const std::vector<Variant>& origem);
  Variant RetornaObjetoCusto(double pedido);
  void AtualizaOrdemCarregamento(double pedido, int posicao);
  void IncluiPedidosRomaneio(int quantidade, const std::array<double, kMaxPedidosIncluir>& pedidos,
                             const std::string& romaneio, const std::string& chaves);
  // The inclusion of each order; with a position, the update places it too.
  void IncluiPedidos(int quantidade, const std::array<double, kMaxPedidosIncluir>& pedidos,
                     const std::string& romaneio, std::optional<int> posicao);
  // "Romaneio": the user's unsent list chosen and opened; false when the
  // search was cancelled.
  bool AbreRomaneioPendente();
  void ValidaRomaneioIntegrado(const std::string& romaneio);
  void HabilitaBotoesRomaneio(const std::string& romaneio);
  // Sending: the list marked sent with its observations (inside the send's
  // transaction).
  virtual void MarcaRomaneioExpedido(double romaneio, const std::string& observacoes);
  // Whether a send checks the customers at the registry first.
  virtual bool ConsultaSefazNoEnvio(double empresa);
  // What the send's transaction holds.
  virtual void GravaEnvio(double romaneio);
  // The list's weight for the weight label.
  virtual double PesoRomaneio();

  bool FIsRegiao = false;
  bool FIsEquipe = false;
  std::string FSQLRomaneio;
  // FILTRAR_DATA as decided when shown; set again whenever a plain template
  // comes back after the delivery-date one, which has no such parameter.
  int filtrarData_ = 1;

  // Candidate rows as the add operations read them.
  struct Candidato {
    double pedido;
    bool marchant;
    std::vector<Variant> linha;  // SEQUENCIAL_PEDIDO, CODIGO_EMPRESA, DATA_EMISSAO, region, freight
  };
  std::vector<Candidato> LeCandidatos(bool somenteSelecionados);
  // The candidate under the cursor as LeCandidatos keeps it.
  std::vector<Variant> LinhaCandidato();
  // The add operations' two working lists and the Marchant keys' text.
  struct Separacao {
    std::vector<double> outros, marchant;
    std::string textoMarchant;  // every key followed by ", "
  };
  static Separacao Separa(const std::vector<Candidato>& candidatos);
  // The Marchant rules and the cap for a new or an open list: the orders to
  // take, or a refusal.
  const std::vector<double>& RegrasMarchant(const Separacao& separacao);
  void IniciaRomaneio(const std::vector<Variant>& origem);
  int MaiorPosicao();
  void TomaPedido(double pedido);
  void ConcluiInclusao();
  void RecarregaCandidatos(bool textoDoModo);
  // After a new list's inclusion: the candidates and the list reloaded, the
  // list numbered in its order unless it was picked.
  void RecarregaENumera();
  // ">>": the candidates reloaded with their current text, all of them.
  std::vector<Candidato> TodosCandidatos();
  // One above the position of the list's last order (the cursor goes there).
  int PosicaoAposUltimo();
  void AbreRomaneio();
  void RenumeraRomaneio();
  void AtualizaPeso();
  void FechaRomaneio();
  void RemovePedidos(bool todos);
  void ChecaLimite(size_t pedidos) const;
  static void Erro(const std::string& texto);
  static void Informa(const std::string& texto);
};

extern TF_AdicionaPedidoRomaneio* F_AdicionaPedidoRomaneio;

// Makes "&Gerar Romaneio" of the order list open this form.
void RegistraRomaneio();

}  // namespace orvex
