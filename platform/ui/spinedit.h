#pragma once
// Spin edit: a whole number typed in, or stepped with the up and down keys.
// With MinValue and MaxValue both 0 there is no range.
#include <cstdint>
#include <string>

#include "platform/ui/controls.h"

namespace orvex::ui {

class TSpinEdit : public TCustomEdit {
public:
  explicit TSpinEdit(TComponent* owner);
  std::string ClassName() const override { return "TSpinEdit"; }

  int64_t MinValue = 0;
  int64_t MaxValue = 0;
  int64_t Increment = 1;

  // The text read as a number: MinValue when it is none, kept in the range.
  int64_t Value() const;
  void SetValue(int64_t value);

  void KeyDown(uint16_t& key, TShiftState shift) override;
  void KeyPress(TChar& key) override;

protected:
  bool WantsKey(uint16_t key) const override;

private:
  int64_t InRange(int64_t value) const;
};

}  // namespace orvex::ui
