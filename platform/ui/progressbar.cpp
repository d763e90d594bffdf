/*
 * Keeps a position within a range and copies both to a QProgressBar after each change.
 */
#include "platform/ui/progressbar.h"

#include <QProgressBar>
#include <algorithm>

#include "platform/ui/application.h"

namespace orvex::ui {

namespace {
QProgressBar* NewBar() {
  EnsureQtApplication();
  return new QProgressBar();
}
}  // namespace

TProgressBar::TProgressBar(TComponent* owner) : TWinControl(owner, NewBar()) {
  TabStop = false;
  SetBounds(0, 0, 150, 17);
  Sync();
}

QProgressBar* TProgressBar::Bar() const { return static_cast<QProgressBar*>(Widget()); }

void TProgressBar::SetMin(int v) {
  min_ = v;
  // Moves the other bound along so that min_ <= max_, which std::clamp requires. From 0..100,
  // SetMin(120) gives 120..120 and the position becomes 120.
  max_ = std::max(max_, min_);
  SetPosition(position_);
}

void TProgressBar::SetMax(int v) {
  max_ = v;
  min_ = std::min(min_, max_);
  SetPosition(position_);
}

void TProgressBar::SetPosition(int v) {
  position_ = std::clamp(v, min_, max_);
  Sync();
}

void TProgressBar::Sync() {
  if (!Bar()) return;
  Bar()->setRange(min_, max_);
  Bar()->setValue(position_);
}

}  // namespace orvex::ui
