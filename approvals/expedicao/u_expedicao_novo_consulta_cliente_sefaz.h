#pragma once
// TF_ExpedicaoNovoConsultaClienteSefaz ("Consulta Cliente Sefaz"): before a
// load list goes to shipping, looks up the registration of its orders'
// customers at the tax authority, shows a fixed-width report of each one,
// records every answer against the customer and the order, and tells the
// send path who is blocked and for how many the registry was out of reach.
#include <string>

#include "approvals/sefaz/u_sefaz.h"
#include "forms/c_baseforms.h"
#include "platform/ui/progressbar.h"
#include "platform/ui/richedit.h"

namespace orvex {

class TF_ExpedicaoNovoConsultaClienteSefaz : public TF_Single_Form5 {
public:
  explicit TF_ExpedicaoNovoConsultaClienteSefaz(ui::TComponent* owner);
  std::string ClassName() const override { return "TF_ExpedicaoNovoConsultaClienteSefaz"; }

  ui::TPanel* pnlTop;
  ui::TLabel* lblConsultandoRomaneio;
  ui::TProgressBar* barraProgressoConsulta;
  ui::TPanel* pnlCenter;
  ui::TRichEdit* redtResultado;

  bool bloqueado = false;
  double romaneioConsulta = 0;
  double qtdeNaoConsultado = 0;
  std::string sMsg;  // blocked customers' codes, one per line (CR)

  // The lookup form of this check alone (not order entry's F_SEFAZ).
  TF_SEFAZ* Sefaz = nullptr;

  // Shows the check modally when the load list needs it; otherwise answers
  // nothing blocked and nothing missed without showing anything.
  void gerenciaConsultaClienteSefaz(double romaneio);
  bool ExigeConsultaSefaz(double romaneio);
  void executaConsultaSefaz();
  void ConsultaClientesRomaneio(double romaneio);
  // TIPO of the customer's latest block-history row; 'N' without one.
  std::string RetornaTipoBloqueioCliente(double codigoCliente);
  void AdicionaLinhaResultado(const std::string& texto, ui::TColor cor, bool negrito = false);
  void LimpaConsulta();
  // Authorisation to ship although customers went unchecked: the user's
  // right, then the password re-confirmation. Abandons silently (EAbort)
  // without the right.
  bool validarPedidosSemConsulta();

  void FormCreate(ui::TObject* sender) override;
  void FormShow(ui::TObject* sender) override;
  void FormDestroy(ui::TObject* sender) override;
  virtual void FormActivate(ui::TObject* sender);

private:
  void GravaOcorrenciaCliente(double codigoCliente, const std::string& cgc, const std::string& historico,
                              const std::string& resposta);
  void GravaHistoricoBloqueioCliente(double codigoCliente);
  void AtualizaSituacaoSefazPedido(double pedido, int tipoConsulta, const std::string& situacao);
};

}  // namespace orvex
