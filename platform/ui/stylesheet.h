#pragma once
// Named style sheets of the grid suite: one colour and font set for each part
// of a grid view (content, header, footer, selection...). A view that takes
// a sheet draws those parts with it; a cell's own draw handler still wins.
#include <optional>
#include <string>

#include "platform/ui/control.h"

class QTreeView;

namespace orvex::ui {

struct TcxStyle {
  TColor Color = clDefault;  // background
  TColor TextColor = clWindowText;
  TFont Font;
};

struct TcxGridTableViewStyleSheet {
  std::string Name;     // the component's name in the form ("Default")
  std::string Caption;  // the sheet as the suite lists it ("Windows Standard")
  TcxStyle Background, Content, ContentEven, ContentOdd, Footer, Group, Header, BandHeader, Inactive, Selection;
};

// The suite's predefined sheet of this caption under the form's name for it;
// none for a caption the suite does not define.
std::optional<TcxGridTableViewStyleSheet> PredefinedStyleSheet(const std::string& caption, const std::string& name);

// Puts the sheet's colours and fonts on a grid's tree and its header.
void ApplyStyleSheet(QTreeView* tree, const TcxGridTableViewStyleSheet& sheet);

}  // namespace orvex::ui
