#pragma once
// TImage: a picture on a form, loaded from the bytes of a file or a BLOB
// (JPEG, PNG, BMP: what Qt decodes). With Stretch and Proportional the
// picture fills the control keeping its proportions, centred when Center.
#include <string>

#include <QImage>

#include "platform/ui/control.h"

namespace orvex::ui {

class TImage : public TControl {
public:
  explicit TImage(TComponent* owner);
  std::string ClassName() const override { return "TImage"; }

  // False, and no picture, when the bytes are not an image Qt can read.
  bool LoadFromBytes(const std::string& bytes);
  void Clear();
  bool Empty() const { return picture_.isNull(); }
  int PictureWidth() const { return picture_.width(); }
  int PictureHeight() const { return picture_.height(); }

  void SetStretch(bool on);
  void SetProportional(bool on);
  void SetCenter(bool on);
  bool Stretch() const { return stretch_; }
  bool Proportional() const { return proportional_; }
  bool Center() const { return center_; }

  // Where the picture is drawn, in the control's coordinates.
  TRect DestRect() const;

private:
  void Render();
  QImage picture_;
  bool stretch_ = false, proportional_ = false, center_ = false;
};

}  // namespace orvex::ui
