/*
 * Builds the colour and font set of a grid view and puts it on a Qt tree. PredefinedStyleSheet
 * finds a sheet by its caption and returns it under the caller's name; ApplyStyleSheet then
 * translates the sheet's parts into palette roles, first for the tree and then for its header.
 * Palettes are changed on a copy and written back only when they differ from the widget's own.
 */
#include "platform/ui/stylesheet.h"

#include <QHeaderView>
#include <QPalette>
#include <QTreeView>

#include "platform/ui/qt_util.h"

namespace orvex::ui {

namespace {

TcxStyle Estilo(TColor color, TColor text, bool bold = false) {
  TcxStyle s;
  s.Color = color;
  s.TextColor = text;
  s.Font.Bold = bold;
  return s;
}

// "Windows Standard": the system's own colours, as the classic Windows grid
// draws them.
TcxGridTableViewStyleSheet WindowsStandard() {
  TcxGridTableViewStyleSheet s;
  s.Caption = "Windows Standard";
  s.Background = Estilo(clBtnFace, clWindowText);
  s.Content = s.ContentEven = s.ContentOdd = Estilo(clWindow, clWindowText);
  s.Footer = Estilo(clBtnFace, clWindowText);
  s.Group = Estilo(clBtnFace, clWindowText);
  s.Header = s.BandHeader = Estilo(clBtnFace, clWindowText);
  s.Inactive = Estilo(clBtnFace, clWindowText);
  s.Selection = Estilo(clHighlight, clWhite);
  return s;
}

// A background of clDefault leaves the role as the widget already had it; the text colour has no
// such test and is set on each call.
void Pinta(QPalette& pal, QPalette::ColorRole fundo, QPalette::ColorRole texto, const TcxStyle& s) {
  if (s.Color != clDefault) pal.setColor(fundo, ToQColor(s.Color));
  pal.setColor(texto, ToQColor(s.TextColor));
}

// Setting a palette or font makes Qt notify and repaint the widget, so equal values are not set
// again.
void Poe(QWidget* w, const QPalette& pal, const QFont& font) {
  if (w->palette() != pal) w->setPalette(pal);
  if (w->font() != font) w->setFont(font);
}

}  // namespace

std::optional<TcxGridTableViewStyleSheet> PredefinedStyleSheet(const std::string& caption, const std::string& name) {
  if (caption != "Windows Standard") return std::nullopt;
  TcxGridTableViewStyleSheet s = WindowsStandard();
  s.Name = name;
  return s;
}

void ApplyStyleSheet(QTreeView* tree, const TcxGridTableViewStyleSheet& sheet) {
  if (!tree) return;
  QPalette pal = tree->palette();
  Pinta(pal, QPalette::Window, QPalette::WindowText, sheet.Background);
  Pinta(pal, QPalette::Base, QPalette::Text, sheet.ContentEven);
  Pinta(pal, QPalette::AlternateBase, QPalette::Text, sheet.ContentOdd);
  // The selection of a grid that has the focus, and of one that has not.
  for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive}) {
    const TcxStyle& s = g == QPalette::Active ? sheet.Selection : sheet.Inactive;
    if (s.Color != clDefault) pal.setColor(g, QPalette::Highlight, ToQColor(s.Color));
    pal.setColor(g, QPalette::HighlightedText, ToQColor(s.TextColor));
  }
  // Rows alternate only when the two backgrounds differ; "Windows Standard" gives both clWindow,
  // so there it is turned off.
  const bool alterna = sheet.ContentOdd.Color != sheet.ContentEven.Color;
  if (tree->alternatingRowColors() != alterna) tree->setAlternatingRowColors(alterna);
  Poe(tree, pal, ToQFont(sheet.Content.Font));
  QHeaderView* header = tree->header();
  QPalette h = header->palette();
  Pinta(h, QPalette::Button, QPalette::ButtonText, sheet.Header);
  Pinta(h, QPalette::Window, QPalette::WindowText, sheet.Header);
  Poe(header, h, ToQFont(sheet.Header.Font));
}

}  // namespace orvex::ui
