#pragma once
// TProgressBar: a position between Min and Max, advanced by StepIt.
#include <string>

#include "platform/ui/control.h"

class QProgressBar;

namespace orvex::ui {

class TProgressBar : public TWinControl {
public:
  explicit TProgressBar(TComponent* owner);
  std::string ClassName() const override { return "TProgressBar"; }

  int Min() const { return min_; }
  int Max() const { return max_; }
  int Position() const { return position_; }
  void SetMin(int v);
  void SetMax(int v);
  // Kept between Min and Max.
  void SetPosition(int v);
  int Step = 1;
  void StepIt() { SetPosition(position_ + Step); }
  void StepBy(int delta) { SetPosition(position_ + delta); }

private:
  void Sync();
  QProgressBar* Bar() const;
  int min_ = 0, max_ = 100, position_ = 0;
};

}  // namespace orvex::ui
