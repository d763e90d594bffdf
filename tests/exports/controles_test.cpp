// Order entry from the library's own start (load routine and hand-over, no
// registration of the test's): every enabled button, speed button, tool
// button and menu item of the order list, of the detail form with each of
// its tabs, of the item dialog and of the order-entry dialogs they open is
// bound to a handler, and pressing it opens a form, shows a message or
// changes what the clerk sees. Questions are answered "no" (or cancel), so
// that nothing is destroyed on the way.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <QPrinter>

#include "erp/erp_database.h"
#include "exports/library.h"
#include "forms/c_detailgrid5.h"
#include "forms/preview.h"
#include "forms/relatorio_salvar.h"
#include "host/host_session.h"
#include "orders/u_digitacaopedido.h"
#include "orvex/exports.h"
#include "platform/db/dataset.h"
#include "platform/db/query.h"
#include "platform/db/datasource.h"
#include "platform/ui/application.h"
#include "platform/ui/controls.h"
#include "platform/ui/cxgrid.h"
#include "platform/ui/dbcontrols.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/form.h"
#include "platform/ui/menus.h"

namespace orvex {
namespace {

using namespace ui;

// Every message is kept; a question gets its negative answer.
struct Respostas : DialogService {
  int Show(const DialogRequest& r) override {
    mensagens.push_back(r.text);
    if (r.kind == DialogKind::MessageBox) {
      switch (r.flags & 0xF) {
        case MB_YESNO: case MB_YESNOCANCEL: return IDNO;
        case MB_OKCANCEL: case MB_RETRYCANCEL: return IDCANCEL;
        default: return IDOK;
      }
    }
    if (r.buttons & mbNo) return mrNo;
    if (r.buttons & mbCancel) return mrCancel;
    return mrOk;
  }
  std::vector<std::string> mensagens;
};

// The save-file dialog is a message too: noted and cancelled.
struct Arquivos : SaveDialogService {
  std::optional<std::string> Choose(const SaveDialogRequest& r) override {
    respostas->mensagens.push_back("arquivo: " + r.title);
    return std::nullopt;
  }
  Respostas* respostas = nullptr;
};

// What the clerk sees of every open form: its controls' state and text, the
// focus, the grids' rows and the datasets behind data-aware controls.
std::string Retrato() {
  std::ostringstream out;
  TApplication& app = Application();
  std::set<const db::Dataset*> vistos;
  auto dataset = [&](const db::Dataset* d) {
    if (!d || !vistos.insert(d).second) return;
    auto* m = const_cast<db::Dataset*>(d);
    out << " ds" << static_cast<int>(m->State()) << (m->Active() ? "/" + std::to_string(m->RecordCount()) + "/" +
                                                                        std::to_string(m->RecNo())
                                                                  : std::string("/-"));
  };
  std::function<void(TComponent*)> visita = [&](TComponent* c) {
    out << "\n" << c->Name();
    if (auto* f = dynamic_cast<TForm*>(c)) {
      out << " form" << f->IsShown() << f->ModalResult() << (f->ActiveControl() ? f->ActiveControl()->Name() : "");
    }
    if (auto* k = dynamic_cast<TControl*>(c)) out << " " << k->Visible() << k->Enabled() << " " << k->Text();
    if (auto* m = dynamic_cast<TMenuItem*>(c)) out << " " << m->Visible() << m->Enabled() << m->Checked() << m->Caption();
    if (auto* b = dynamic_cast<TCustomCheckBox*>(c)) out << " c" << static_cast<int>(b->State());
    if (auto* r = dynamic_cast<TRadioGroup*>(c)) out << " r" << r->ItemIndex();
    if (auto* p = dynamic_cast<TPageControl*>(c)) out << " p" << (p->ActivePage() ? p->ActivePage()->Name() : "");
    if (auto* t = dynamic_cast<TTabSheet*>(c)) out << " t" << t->TabVisible();
    if (auto* g = dynamic_cast<TDBGrid*>(c)) dataset(g->DataSet());
    if (auto* v = dynamic_cast<TcxGridDBBandedTableView*>(c)) {
      out << " v" << v->RecordCount() << "/" << v->FocusedRowIndex();
      for (int r = 0; r < v->RecordCount(); ++r)
        for (int k = 0; k < v->ColumnCount(); ++k) out << "|" << v->DisplayText(r, v->Columns(k));
      dataset(v->DataSet());
    }
    if (auto* g = dynamic_cast<TcxGrid*>(c)) {
      // Rows past the last read as not expanded.
      for (int r = 0; r < 100; ++r) out << g->Expanded(r);
    }
    if (auto* a = dynamic_cast<TDataAwareControl*>(c); a && a->DataSource()) dataset(a->DataSource()->DataSet());
    for (int i = 0; i < c->ComponentCount(); ++i) visita(c->Components(i));
  };
  for (int i = 0; i < app.ComponentCount(); ++i)
    if (dynamic_cast<TForm*>(app.Components(i))) visita(app.Components(i));
  return out.str();
}

// A control the clerk can reach: itself and every container up to the form
// visible (a tab page counts when its tab is offered).
bool Alcancavel(TControl* c) {
  if (!c->Enabled()) return false;
  for (TControl* p = c; p && !dynamic_cast<TForm*>(p); p = p->Parent()) {
    if (auto* t = dynamic_cast<TTabSheet*>(p)) {
      if (!t->TabVisible()) return false;
    } else if (!p->Visible()) {
      return false;
    }
  }
  return true;
}

// A menu item the clerk can choose: visible and enabled up to its menu, a
// main menu or a pop-up menu that the form or a reachable control shows.
bool Alcancavel(TMenuItem* m) {
  if (m->IsLine() || m->Count() > 0) return false;
  TMenuItem* raiz = m;
  for (TMenuItem* p = m; p; p = p->ParentItem()) {
    raiz = p;
    if (p->ParentItem() && (!p->Visible() || !p->Enabled())) return false;
  }
  TComponent* dono = m->Owner();
  while (dono && !dynamic_cast<TForm*>(dono)) dono = dono->Owner();
  auto* form = dynamic_cast<TForm*>(dono);
  if (!form) return false;
  std::function<bool(TComponent*)> usado = [&](TComponent* c) -> bool {
    if (auto* menu = dynamic_cast<TMenu*>(c); menu && &menu->Items() == raiz) {
      if (dynamic_cast<TMainMenu*>(menu)) return true;
      auto* popup = dynamic_cast<TPopupMenu*>(menu);
      if (form->PopupMenu == popup) return true;
      for (int i = 0; i < form->ComponentCount(); ++i)
        if (auto* k = dynamic_cast<TControl*>(form->Components(i)); k && k->PopupMenu == popup && Alcancavel(k))
          return true;
      return false;
    }
    for (int i = 0; i < c->ComponentCount(); ++i)
      if (usado(c->Components(i))) return true;
    return false;
  };
  return usado(form);
}

struct Comando {
  std::string nome;
  TComponent* componente;
};

std::vector<Comando> Comandos(TForm& form) {
  std::vector<Comando> out;
  std::function<void(TComponent*)> visita = [&](TComponent* c) {
    if (auto* k = dynamic_cast<TControl*>(c)) {
      auto* ferramenta = dynamic_cast<TToolButton*>(c);
      bool botao = dynamic_cast<TButton*>(c) || dynamic_cast<TSpeedButton*>(c) ||
                   (ferramenta && ferramenta->Style == TToolButtonStyle::tbsButton);
      if (botao && Alcancavel(k)) out.push_back({form.Name() + "." + c->Name(), c});
    } else if (auto* m = dynamic_cast<TMenuItem*>(c); m && Alcancavel(m)) {
      out.push_back({form.Name() + "." + c->Name(), c});
    }
    if (!dynamic_cast<TForm*>(c) || c == &form)
      for (int i = 0; i < c->ComponentCount(); ++i) visita(c->Components(i));
  };
  visita(&form);
  // The clerk searches first. On a record edit form he works on the record
  // in hand before saving it, starting another or leaving (the tool bar's
  // "&Novo", "&Grava" and "&Sair" with their menu items, the order's
  // "&Fechar"): the altered order's items are still current for the
  // commands on them.
  auto deixa = [](const Comando& c) {
    const std::string n = c.nome.substr(c.nome.find('.') + 1);
    return n == "B_Novo" || n == "Novo1" || n == "B_Grava" || n == "Grava1" || n == "B_Sair" || n == "Sair1" ||
           n == "B_FecharPedido";
  };
  if (dynamic_cast<TF_DetailGrid5*>(&form))
    std::stable_partition(out.begin(), out.end(), [&](const Comando& c) { return !deixa(c); });
  std::stable_partition(out.begin(), out.end(),
                        [](const Comando& c) { return c.nome.find("Localiza") != std::string::npos; });
  return out;
}

bool Ligado(TComponent* c) {
  if (auto* k = dynamic_cast<TControl*>(c)) return static_cast<bool>(k->OnClick);
  if (auto* m = dynamic_cast<TMenuItem*>(c)) return static_cast<bool>(m->OnClick);
  return false;
}

void Pressiona(TComponent* c) {
  if (auto* k = dynamic_cast<TControl*>(c)) {
    UserClick(k);
  } else if (auto* m = dynamic_cast<TMenuItem*>(c)) {
    Application().Dispatch(m, [m] { m->Click(); });
  }
}

// Order entry's own forms are walked; any other form a command opens (the
// search and filter dialogs, the load-list and price-release forms, the
// previews) is only noted and closed.
bool DaDigitacao(const std::string& nome) {
  return nome.rfind("F_DigitacaoPedido", 0) == 0 || nome == "F_MotivoSintegra" ||
         nome == "F_HistoricoTransacaoPagamento";
}

struct Explorador : ModalRunner {
  std::vector<std::string> abertos;       // every modal form, in order
  std::vector<std::string> semHandler;    // commands bound to nothing
  std::map<std::string, bool> efeito;     // per command: some press had an effect
  std::map<std::string, size_t> proximo;  // per walk (form and opener), the next command
  std::map<std::string, size_t> total;
  std::map<std::string, std::set<std::string>> abriu;  // per command, the forms it opened first
  std::vector<std::string> atual;         // the commands being pressed, outermost first
  Respostas* respostas = nullptr;
  std::vector<std::string>* erros = nullptr;
  std::function<void(const std::string&)> depois;  // what the clerk does after a command
  std::function<void(TForm&)> prepara;             // ... and again on a form opened anew
  bool incompleto = false;  // a walked form closed before its last command

  void Run(TForm& form) override {
    abertos.push_back(form.Name());
    if (!DaDigitacao(form.Name()) || atual.size() >= 4) return;  // returning closes it
    // Each opener walks the form once: a new order and an altered one
    // offer different commands.
    const std::string chave = form.Name() + " <" + (atual.empty() ? std::string("host") : atual.back());
    // Opened again for the rest of its walk: the clerk's first steps again.
    if (proximo[chave] > 0 && prepara) prepara(form);
    std::vector<Comando> comandos = Comandos(form);
    total[chave] = std::max(total[chave], comandos.size());
    size_t& i = proximo[chave];
    for (; i < comandos.size() && form.ModalResult() == mrNone; ++i) {
      // A command may hide or disable the ones after it: pressed only when
      // the clerk could still reach it.
      if (auto* k = dynamic_cast<TControl*>(comandos[i].componente); k && !Alcancavel(k)) continue;
      if (auto* m = dynamic_cast<TMenuItem*>(comandos[i].componente); m && !Alcancavel(m)) continue;
      Testa(comandos[i]);
    }
    if (i < comandos.size()) incompleto = true;
  }

  void Testa(const Comando& c) {
    if (!Ligado(c.componente)) {
      if (std::find(semHandler.begin(), semHandler.end(), c.nome) == semHandler.end()) semHandler.push_back(c.nome);
      return;
    }
    efeito.try_emplace(c.nome, false);
    const std::string antes = Retrato();
    const size_t mensagens = respostas->mensagens.size(), formularios = abertos.size(), falhas = erros->size();
    const size_t abertosAntes = abertos.size();
    atual.push_back(c.nome);
    Pressiona(c.componente);
    // A form this command opened and that closed before all its commands
    // were pressed is opened again for the rest.
    // The clerk's steps after the command come before that, as they would
    // before pressing it again.
    for (int vez = 0; vez < 40 && incompleto; ++vez) {
      incompleto = false;
      if (depois) depois(c.nome);
      Pressiona(c.componente);
    }
    incompleto = false;
    atual.pop_back();
    if (abertos.size() > abertosAntes) abriu[c.nome].insert(abertos[abertosAntes]);
    // The effect is the command's own, seen before the clerk's next steps.
    if (respostas->mensagens.size() != mensagens || abertos.size() != formularios || erros->size() != falhas ||
        Retrato() != antes)
      efeito[c.nome] = true;
    if (depois) depois(c.nome);
  }

  const std::vector<std::string>& Mortos() {
    mortos = semHandler;
    for (const auto& [nome, teve] : efeito)
      if (!teve) mortos.push_back(nome + " (no effect)");
    return mortos;
  }
  std::vector<std::string> mortos;
};

std::string Lista(const std::vector<std::string>& v) {
  std::string s;
  for (const auto& x : v) s += "\n  " + x;
  return s;
}

TEST(ControlesDaDigitacao, EveryCommandReachesItsFeature) {
  const auto pasta = std::filesystem::temp_directory_path() / ("orvex_controles_" + std::to_string(::getpid()));
  std::filesystem::remove_all(pasta);
  auto banco = host::OpenHostDatabase(pasta / "erp.db", true);
  // The ERP's session stands on company 1, as the clerk logged in.
  erp::SetCurrentCompany(*banco, 1);
  Respostas respostas;
  ScopedDialogService dialogos{respostas};
  Explorador explorador;
  ScopedModalRunner modais{explorador};
  std::vector<std::string> erros;
  Arquivos arquivos;
  arquivos.respostas = &respostas;
  SetSaveDialogService(&arquivos);
  // The printer of the print set-up is a file: a print is a file written.
  const std::string impresso = (pasta / "impresso.pdf").string();
  TF_Preview::SetPrintSetup([&](QPrinter& p) {
    respostas.mensagens.push_back("impressora: " + p.docName().toStdString());
    p.setOutputFormat(QPrinter::PdfFormat);
    p.setOutputFileName(QString::fromStdString(impresso));
    return true;
  });
  explorador.respostas = &respostas;
  explorador.erros = &erros;

  LibraryLoad();
  // The hand-over as the demo host writes it.
  host::WriteHandOver(*banco, {{"SERVER NAME", (pasta / "erp.db").string()},
                               {"USER NAME", "ORVEX"},
                               {"LANGUAGE", "1"},
                               {"DEFAULT COMPANY", "1"}});
  orvex_connection handle = host::ConnectionHandle(*banco);
  DBSync(reinterpret_cast<uintptr_t>(&handle));
  // The library's error dialog still shows each error; the test notes it.
  auto tratador = Application().OnException;
  Application().OnException = [&](TObject* s, const std::exception& e) {
    erros.push_back((explorador.atual.empty() ? std::string() : explorador.atual.back() + ": ") + e.what());
    if (tratador) tratador(s, e);
  };
  // Having found the day's orders, the clerk stands on an open one.
  explorador.prepara = [](TForm& form) {
    if (form.Name() != "F_DigitacaoPedido") return;
    auto& lista = static_cast<TF_DigitacaoPedido&>(form);
    lista.B_LocalizaClick(lista.B_Localiza);
    lista.MainTable.Locate("SEQUENCIAL_PEDIDO", Variant(9103));
  };
  // The list searches again after its own commands and after the detail
  // form closes, and lands on its first row (today's invoiced order, whose
  // item is shipped): the clerk stands on the open order again before the
  // next command of the list or before opening the detail form once more.
  explorador.depois = [](const std::string& comando) {
    if (comando.rfind("F_DigitacaoPedido.", 0) != 0 || !F_DigitacaoPedido) return;
    db::Dataset& lista = F_DigitacaoPedido->MainTable;
    if (lista.Active() && lista.FieldByName("SEQUENCIAL_PEDIDO").AsInteger() != 9103)
      lista.Locate("SEQUENCIAL_PEDIDO", Variant(9103));
  };

  // The list closes on its own "&Sair" before its last command: opened
  // again, as the ERP's menu does, for the rest.
  EXPECT_EQ(Ex_F_DigitacaoPedido(0, 1), ORVEX_DONE);
  for (int vez = 0; vez < 20 && explorador.incompleto; ++vez) {
    explorador.incompleto = false;
    EXPECT_EQ(Ex_F_DigitacaoPedido(0, 1), ORVEX_DONE);
  }

  // The walk reached the list, the detail form and the item dialog.
  for (const char* f : {"F_DigitacaoPedido", "F_DigitacaoPedidoDetalhe", "F_DigitacaoPedidoDetalheProduto",
                        "F_DigitacaoPedidoConsultaSaldo", "F_DigitacaoPedidoParametroRelatorio"})
    EXPECT_NE(std::find(explorador.abertos.begin(), explorador.abertos.end(), f), explorador.abertos.end())
        << f << " never opened; opened:" << Lista(explorador.abertos);
  // The list's stock button and menu item open the availability consult,
  // its print the print form.
  for (const char* c : {"F_DigitacaoPedido.B_Pesquisa_Principal", "F_DigitacaoPedido.Estoque1"})
    EXPECT_EQ(explorador.abriu[c].count("F_DigitacaoPedidoConsultaSaldo"), 1u) << c;
  EXPECT_EQ(explorador.abriu["F_DigitacaoPedido.B_Print"].count("F_DigitacaoPedidoParametroRelatorio"), 1u);
  for (const auto& [walk, n] : explorador.total)
    EXPECT_GE(explorador.proximo[walk], n) << walk << ": commands left unpressed";
  std::vector<std::string> pressionados;
  for (const auto& [nome, teve] : explorador.efeito) pressionados.push_back(nome);
  // Commands with no effect by design where the walk presses them; any
  // other dead command or error fails, and an entry that no longer shows
  // fails too.
  const std::set<std::string> abertos = {
      // The item dialog's stock refresh reads the typed product's stock
      // again; the walk reaches it on a new item, where no product is typed
      // yet: there is nothing to read.
      "F_DigitacaoPedidoDetalheProduto.btnAtualizaEstoque (no effect)",
  };
  std::vector<std::string> novos, vistos;
  std::vector<std::string> achados = explorador.Mortos();
  achados.insert(achados.end(), erros.begin(), erros.end());
  for (const std::string& x : achados) (abertos.count(x) ? vistos : novos).push_back(x);
  EXPECT_TRUE(novos.empty()) << "dead commands and errors:" << Lista(novos) << "\npressed:" << Lista(pressionados);
  for (const std::string& a : abertos)
    EXPECT_NE(std::find(vistos.begin(), vistos.end(), a), vistos.end()) << "no longer seen, drop it: " << a;

  Application().OnException = nullptr;
  TF_Preview::SetPrintSetup({});
  SetSaveDialogService(nullptr);
  LibExit();
  banco.reset();
  std::filesystem::remove_all(pasta);
}

}  // namespace
}  // namespace orvex
