#pragma once
// TF_AdicionaPedidoRomaneioCarregamento: the load-list form of companies
// that work with loading order. Same layout and operations as
// TF_AdicionaPedidoRomaneio; it differs in which orders it offers, in that
// all the orders of one addition share one loading position, a cost-object
// check of the list, its own Marchant rules, the gross weight, "<<" keeping
// orders with production lots, a send that always checks the customers and
// never reverses the order, and a window that will not close on a list
// with orders.
#include <string>

#include "approvals/romaneio/u_adiciona_pedido_romaneio.h"

namespace orvex {

class TF_AdicionaPedidoRomaneioCarregamento : public TF_AdicionaPedidoRomaneio {
public:
  explicit TF_AdicionaPedidoRomaneioCarregamento(ui::TComponent* owner);
  ~TF_AdicionaPedidoRomaneioCarregamento() override;
  std::string ClassName() const override { return "TF_AdicionaPedidoRomaneioCarregamento"; }

  // The send button (the base's, under this form's name).
  ui::TSpeedButton* b_Enviar;

  void FormCreate(ui::TObject* sender) override;
  void FormShow(ui::TObject* sender) override;
  void FormClose(ui::TObject* sender, ui::TCloseAction& action) override;
  void Q_PedidosBeforeOpen(db::Dataset& dataset) override;
  void Q_Pedido_RomaneioAfterOpen(db::Dataset& dataset) override;
  void b_RomaneioClick(ui::TObject* sender) override;
  void b_AdicionaClick(ui::TObject* sender) override;
  void b_Adiciona_TodosClick(ui::TObject* sender) override;
  virtual void b_SairssClick(ui::TObject* sender);

protected:
  void AtribuiParametrosPedidos() override;
  bool ConsultaSefazNoEnvio(double empresa) override;
  void GravaEnvio(double romaneio) override;
  double PesoRomaneio() override;

  // Refuses the addition when one of the orders (keys as text) is of a
  // category whose cost object is not the list's.
  void ValidaObjetoCustoRomaneio(const std::string& chaves, const std::string& romaneio);
  // The cost-object check, then each order included at `posicao`.
  void IncluiPedidosRomaneio(int quantidade, const std::array<double, kMaxPedidosIncluir>& pedidos,
                             const std::string& romaneio, const std::string& chaves, int posicao);

private:
  // Takes these orders (positions first when the list was picked) and
  // includes them all at the final position.
  void IncluiJuntos(const std::vector<double>& pedidos);
};

extern TF_AdicionaPedidoRomaneioCarregamento* F_AdicionaPedidoRomaneioCarregamento;

}  // namespace orvex
