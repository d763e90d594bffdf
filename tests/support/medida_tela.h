#pragma once
// Measures a shown form as a clerk meets it: every shown input (lookup
// combos too) has a caption, nothing shown is cut by its container or lies
// under a sibling, a radio group's items and a panel's caption show whole,
// every button shows a caption or a glyph, no label kept Qt's 640x480 or is
// narrower than its caption, the form fits a 1366x768 screen, and the Tab
// chain reaches only shown controls. Faults come back as readable lines.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QPixmap>
#include <QWidget>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/application.h"
#include "platform/ui/controls.h"
#include "platform/ui/dbcontrols.h"
#include "platform/ui/form.h"

namespace orvex::testing_telas {

inline std::string Nome(const ui::TControl* c) { return c->Name() + " (" + c->ClassName() + ")"; }

// A rich edit here is a read-only report whose lines carry their own
// titles: not an input. A lookup combo is one: the clerk picks a record.
inline bool Entrada(const ui::TControl* c) {
  return dynamic_cast<const ui::TCustomEdit*>(c) || dynamic_cast<const ui::TCustomComboBox*>(c) ||
         dynamic_cast<const ui::TDBLookupComboBox*>(c) || dynamic_cast<const ui::TDateTimePicker*>(c) ||
         dynamic_cast<const ui::TCustomMemo*>(c);
}

// Shown on screen (enabled or not): visible up to the form, on the active
// page of every page control, and its widget drawn.
inline bool Mostrado(const ui::TControl* c, const ui::TForm& form) {
  for (const ui::TControl* p = c; p && p != &form; p = p->Parent()) {
    if (!p->Visible()) return false;
    if (p->Parent() && !p->Parent()->ChildrenShown()) return false;
  }
  return c->Widget() && c->Widget()->isVisibleTo(form.Widget());
}

// Inputs the screen shows without a caption of their own, each with why
// it may stand so; only the caption check lets them pass.
struct SemLegendaAceita {
  const char* form;
  const char* controle;
  const char* motivo;
};
inline constexpr SemLegendaAceita kSemLegendaAceitas[] = {
    {"F_DigitacaoPedidoDetalhe", "dblkModalidadeFrete",
     "the freight page's modality combo has no caption of its own: the page's title \"Fretes\" stands for it, "
     "also when the charge box and the freight value are shown beside it"},
    // The item dialog's optional rows: each its own panel holding one field
    // that the screen gives no caption.
    {"F_DigitacaoPedidoDetalheProduto", "cmbTabelaPreco",
     "the price-table row: the combo shows the table's name, which is what it asks for"},
    {"F_DigitacaoPedidoDetalheProduto", "edtI_CamanhaFIFO",
     "the FIFO campaign row: the campaign's code with its lookup button and the campaign's name beside it"},
    {"F_DigitacaoPedidoDetalheProduto", "DBEdit10",
     "the auxiliary quantity row, shown with the unit it counts in"},
    {"F_DigitacaoPedidoDetalheProduto", "edtQtdeExpedido",
     "the shipped quantity of a re-invoiced weighed item, on the quantity's row"},
};

inline bool SemLegendaAceitaNo(const ui::TControl* c, const ui::TForm& form) {
  for (const SemLegendaAceita& a : kSemLegendaAceitas)
    if (form.Name() == a.form && c->Name() == a.controle) return true;
  return false;
}

inline QRect NoForm(const ui::TControl* c, const ui::TForm& form) {
  QWidget* w = c->Widget();
  return QRect(w->mapTo(form.Widget(), QPoint(0, 0)), w->size());
}

class MedidaTela {
public:
  explicit MedidaTela(ui::TForm& form) : form_(form) {
    form.Widget()->show();
    ui::Application().ProcessMessages();
    Coleta(&form);
  }

  std::vector<std::string> Falhas() {
    std::vector<std::string> out;
    if (form_.Width() > 1366 || form_.Height() > 740)
      out.push_back(form_.Name() + ": " + std::to_string(form_.Width()) + "x" +
                    std::to_string(form_.Height()) + " does not fit 1366x768");
    for (ui::TControl* c : shown_) {
      SemLegenda(c, out);
      Cortado(c, out);
      OpcoesCortadas(c, out);
      TituloSobPainel(c, out);
      Coberto(c, out);
      BotaoVazio(c, out);
      Rotulo(c, out);
    }
    CadeiaTab(out);
    return out;
  }

private:
  void Coleta(ui::TWinControl* parent) {
    if (!parent->ChildrenShown()) return;
    for (int i = 0; i < parent->ControlCount(); ++i) {
      ui::TControl* c = parent->Controls(i);
      if (!Mostrado(c, form_)) continue;
      shown_.push_back(c);
      if (auto* w = dynamic_cast<ui::TWinControl*>(c)) Coleta(w);
    }
  }

  // A caption belongs to one input only: a label bound to it; else a label
  // (or a captioned check box that switches it) just left of it or just
  // above it whose nearest input it is; else a titled group or tab page
  // holding only it. Inputs touching on one row (a period's two dates, a
  // search's field, operator and value) are one field with one caption, and
  // a read-only edit just right of a captioned input shows that input's
  // name (a name beside its code) and shares its caption.
  bool TemLegenda(const ui::TControl* c) const {
    std::vector<const ui::TControl*> campo{c};
    for (size_t i = 0; i < campo.size(); ++i)
      for (ui::TControl* o : shown_)
        if (Entrada(o) && std::find(campo.begin(), campo.end(), o) == campo.end() &&
            Vizinhas(campo[i], o))
          campo.push_back(o);
    return std::any_of(campo.begin(), campo.end(), [this](const ui::TControl* e) { return LegendaPropria(e); });
  }

  bool LegendaPropria(const ui::TControl* c) const {
    for (ui::TControl* o : shown_) {
      auto* l = dynamic_cast<ui::TLabel*>(o);
      if (l && l->FocusControl == c && !l->Text().empty()) return true;
    }
    for (ui::TControl* o : shown_)
      if (Legenda(o) && MaisProxima(o) == c) return true;
    for (const ui::TControl* p = c->Parent(); p && p != &form_; p = p->Parent()) {
      bool titulo = (dynamic_cast<const ui::TGroupBox*>(p) || dynamic_cast<const ui::TTabSheet*>(p)) &&
                    !p->Text().empty();
      if (!titulo) continue;
      int entradas = 0;
      for (ui::TControl* o : shown_)
        if (Entrada(o) && static_cast<const ui::TWinControl*>(p)->ContainsControl(o)) ++entradas;
      if (entradas == 1) return true;
    }
    return false;
  }

  // a and b stand next to each other on one row of one container: touching
  // (8 px), or up to 40 px when the right one is a read-only name.
  bool Vizinhas(const ui::TControl* a, const ui::TControl* b) const {
    if (a->Parent() != b->Parent()) return false;
    QRect ra = NoForm(a, form_), rb = NoForm(b, form_);
    if (std::abs(ra.top() - rb.top()) > 2) return false;
    if (rb.left() < ra.left()) std::swap(a, b), std::swap(ra, rb);
    int gap = rb.left() - ra.right() - 1;
    return gap >= 0 && gap <= (SoLeitura(b) ? 40 : 8);
  }

  // An unbound caption that can stand for an input beside it.
  static bool Legenda(const ui::TControl* o) {
    if (auto* l = dynamic_cast<const ui::TLabel*>(o))
      return !l->Text().empty() && !dynamic_cast<const ui::TDBText*>(l) && !l->FocusControl;
    return dynamic_cast<const ui::TCustomCheckBox*>(o) && !o->Text().empty();
  }

  static bool SoLeitura(const ui::TControl* c) {
    if (auto* e = dynamic_cast<const ui::TCustomEdit*>(c)) return e->ReadOnly() || !e->Enabled();
    if (auto* m = dynamic_cast<const ui::TCustomMemo*>(c)) return m->ReadOnly() || !m->Enabled();
    return false;
  }

  // How far the input lies from the caption, when the caption stands just
  // left of it on its row or just above it; -1 otherwise.
  static int Distancia(const QRect& lr, const QRect& r) {
    bool mesmaLinha = lr.bottom() >= r.top() && lr.top() <= r.bottom();
    if (mesmaLinha && lr.right() < r.left() && r.left() - lr.right() <= 40) return r.left() - lr.right();
    bool acima = lr.bottom() < r.top() && r.top() - lr.bottom() <= 6 && lr.left() < r.right() &&
                 lr.right() > r.left();
    if (acima) return r.top() - lr.bottom() + std::max(0, r.left() - lr.left());
    return -1;
  }

  // The input a caption stands for: the nearest one it stands beside.
  const ui::TControl* MaisProxima(const ui::TControl* legenda) const {
    QRect lr = NoForm(legenda, form_);
    const ui::TControl* melhor = nullptr;
    int menor = 0;
    for (ui::TControl* o : shown_) {
      if (o == legenda || !Entrada(o)) continue;
      int d = Distancia(lr, NoForm(o, form_));
      if (d >= 0 && (!melhor || d < menor)) melhor = o, menor = d;
    }
    return melhor;
  }

  void SemLegenda(ui::TControl* c, std::vector<std::string>& out) const {
    if (Entrada(c) && !TemLegenda(c) && !SemLegendaAceitaNo(c, form_)) out.push_back(Nome(c) + ": input without a caption");
  }

  void Cortado(ui::TControl* c, std::vector<std::string>& out) const {
    // A control of no size draws nothing.
    if (dynamic_cast<ui::TTabSheet*>(c) || !c->Widget()->parentWidget() || c->Width() == 0 ||
        c->Height() == 0)
      return;
    QRect g = c->Widget()->geometry();
    QRect area = c->Widget()->parentWidget()->rect();
    if (!area.contains(g))
      out.push_back(Nome(c) + ": cut by its container (" + std::to_string(g.x()) + "," +
                    std::to_string(g.y()) + " " + std::to_string(g.width()) + "x" +
                    std::to_string(g.height()) + " in " + std::to_string(area.width()) + "x" +
                    std::to_string(area.height()) + ")");
  }

  // A radio group's items are drawn by the group itself: each whole inside
  // it and wide enough for its text.
  void OpcoesCortadas(ui::TControl* c, std::vector<std::string>& out) const {
    if (!dynamic_cast<ui::TRadioGroup*>(c)) return;
    QWidget* g = c->Widget();
    for (QAbstractButton* b : g->findChildren<QAbstractButton*>(QString(), Qt::FindDirectChildrenOnly)) {
      if (!b->isVisibleTo(g)) continue;
      std::string item = "\"" + ui::StripAccelerator(b->text().toStdString()) + "\"";
      QRect r = b->geometry();
      if (!g->rect().contains(r))
        out.push_back(Nome(c) + ": item " + item + " cut by the group (" + std::to_string(r.x()) + "," +
                      std::to_string(r.y()) + " " + std::to_string(r.width()) + "x" + std::to_string(r.height()) +
                      " in " + std::to_string(g->width()) + "x" + std::to_string(g->height()) + ")");
      else if (b->sizeHint().width() > r.width())
        out.push_back(Nome(c) + ": item " + item + " cut (" + std::to_string(b->sizeHint().width()) + " px in " +
                      std::to_string(r.width()) + ")");
    }
  }

  // A panel draws its caption behind what it holds, in the middle unless
  // aligned: a shown child over that text hides it or leaves letters of it.
  void TituloSobPainel(ui::TControl* c, std::vector<std::string>& out) const {
    auto* p = dynamic_cast<ui::TPanel*>(c);
    if (!p || p->Text().empty()) return;
    QWidget* w = p->Widget();
    QString texto = QString::fromStdString(p->Text());
    int largura = QFontMetrics(w->font()).horizontalAdvance(texto);
    int altura = QFontMetrics(w->font()).height();
    QRect area = w->rect().adjusted(4, 0, -4, 0);
    int x = p->Alignment() == ui::taLeftJustify    ? area.left()
            : p->Alignment() == ui::taRightJustify ? area.right() - largura
                                                   : area.center().x() - largura / 2;
    QRect titulo(x, area.center().y() - altura / 2, largura, altura);
    for (int i = 0; i < p->ControlCount(); ++i) {
      ui::TControl* o = p->Controls(i);
      if (Mostrado(o, form_) && o->Widget()->geometry().intersects(titulo))
        out.push_back(Nome(c) + ": caption \"" + p->Text() + "\" drawn under " + Nome(o));
    }
  }

  void Coberto(ui::TControl* c, std::vector<std::string>& out) const {
    if (dynamic_cast<ui::TTabSheet*>(c) || dynamic_cast<ui::TBevel*>(c) || !c->Parent()) return;
    ui::TWinControl* p = c->Parent();
    bool depois = false;
    for (int i = 0; i < p->ControlCount(); ++i) {
      ui::TControl* o = p->Controls(i);
      if (o == c) {
        depois = true;
        continue;
      }
      if (!depois || !Mostrado(o, form_) || dynamic_cast<ui::TBevel*>(o) ||
          dynamic_cast<ui::TTabSheet*>(o))
        continue;
      if (c->Widget()->geometry().intersects(o->Widget()->geometry()))
        out.push_back(Nome(c) + ": covered by " + Nome(o));
    }
  }

  void BotaoVazio(ui::TControl* c, std::vector<std::string>& out) const {
    auto* s = dynamic_cast<ui::TSpeedButton*>(c);
    bool botao = s || dynamic_cast<ui::TButton*>(c);
    if (botao && c->Text().empty() && (!s || s->Glyph() == ui::TGlyph::None))
      out.push_back(Nome(c) + ": button with neither caption nor glyph");
  }

  void Rotulo(ui::TControl* c, std::vector<std::string>& out) const {
    if (c->Width() == 640 && c->Height() == 480 && !dynamic_cast<ui::TForm*>(c))
      out.push_back(Nome(c) + ": left at the default geometry 640x480");
    auto* l = dynamic_cast<ui::TLabel*>(c);
    if (!l || l->WordWrap() || dynamic_cast<ui::TDBText*>(l)) return;
    int precisa = QFontMetrics(l->Widget()->font()).horizontalAdvance(
        QString::fromStdString(ui::StripAccelerator(l->Text())));
    if (precisa > l->Width() + 1)
      out.push_back(Nome(c) + ": caption \"" + l->Text() + "\" cut (" + std::to_string(precisa) +
                    " px in " + std::to_string(l->Width()) + ")");
  }

  // The whole chain from the first control: each step shown and focusable.
  void CadeiaTab(std::vector<std::string>& out) const {
    ui::TWinControl* first = form_.FindNextControl(nullptr, true, true);
    ui::TWinControl* c = first;
    for (int i = 0; c && i < 500; ++i) {
      if (!Mostrado(c, form_)) out.push_back(Nome(c) + ": in the Tab chain but not shown");
      c = form_.FindNextControl(c, true, true);
      if (c == first) break;
    }
  }

  ui::TForm& form_;
  std::vector<ui::TControl*> shown_;
};

inline std::string Junta(const std::vector<std::string>& falhas) {
  std::string s;
  for (const auto& f : falhas) s += "  " + f + "\n";
  return s;
}

// Measures the form as shown and leaves its picture in the build folder.
inline void Mede(ui::TForm& form, const std::string& nome) {
  MedidaTela medida(form);
  const char* bin = std::getenv("ORVEX_BINARY_DIR");
  std::filesystem::path dir = bin ? std::filesystem::path(bin) : std::filesystem::current_path();
  form.Widget()->grab().toImage().save(QString::fromStdString((dir / (nome + ".png")).string()));
  auto falhas = medida.Falhas();
  EXPECT_TRUE(falhas.empty()) << nome << ":\n" << Junta(falhas);
}

// The page controls shown inside `parent` that no other page control
// inside it holds: the next level down.
inline void PaginasDentro(ui::TWinControl* parent, const ui::TForm& form, std::vector<ui::TPageControl*>& out) {
  for (int i = 0; i < parent->ControlCount(); ++i) {
    auto* w = dynamic_cast<ui::TWinControl*>(parent->Controls(i));
    if (!w || !Mostrado(w, form)) continue;
    if (auto* pc = dynamic_cast<ui::TPageControl*>(w))
      out.push_back(pc);
    else
      PaginasDentro(w, form, out);
  }
}

// Every shown page of a page control in turn, as the clerk clicks its tab,
// and on a page holding page controls of its own, every page of each: `ve`
// runs on each screen so reached with its name.
inline void PercorrePaginas(ui::TForm& form, ui::TPageControl* pc, const std::string& nome,
                            const std::function<void(const std::string&)>& ve) {
  ui::TTabSheet* antes = pc->ActivePage();
  for (int i = 0; i < pc->PageCount(); ++i) {
    ui::TTabSheet* p = pc->Pages(i);
    if (!p->TabVisible()) continue;
    pc->SetActivePage(p);
    if (pc->OnChange) pc->OnChange(pc);
    std::vector<ui::TPageControl*> dentro;
    PaginasDentro(p, form, dentro);
    if (dentro.empty()) ve(nome + "_" + p->Name());
    for (ui::TPageControl* d : dentro) PercorrePaginas(form, d, nome + "_" + p->Name(), ve);
  }
  pc->SetActivePage(antes);
}

inline void MedePaginas(ui::TForm& form, ui::TPageControl* pc, const std::string& nome) {
  PercorrePaginas(form, pc, nome, [&form](const std::string& tela) { Mede(form, tela); });
}

}  // namespace orvex::testing_telas
