/*
 * Decodes image bytes into a QImage, works out the size it should have inside the control and
 * shows a scaled copy in a QLabel. Loading, clearing and the three layout setters each end in
 * Render, which redraws from the untouched original, so repeated changes do not degrade the
 * picture.
 */
#include "platform/ui/image.h"

#include <QLabel>
#include <QPixmap>
#include <algorithm>

#include "platform/ui/application.h"

namespace orvex::ui {

namespace {
QLabel* MakeLabel() {
  EnsureQtApplication();
  auto* l = new QLabel();
  l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  return l;
}
}  // namespace

TImage::TImage(TComponent* owner) : TControl(owner, MakeLabel()) { SetBounds(0, 0, 105, 105); }

bool TImage::LoadFromBytes(const std::string& bytes) {
  QImage img;
  bool ok = !bytes.empty() &&
            img.loadFromData(reinterpret_cast<const uchar*>(bytes.data()), static_cast<int>(bytes.size()));
  // A failed load also drops the previous picture, so an old image never stays on show for new
  // bytes.
  picture_ = ok ? img : QImage();
  Render();
  return ok;
}

void TImage::Clear() {
  picture_ = QImage();
  Render();
}

void TImage::SetStretch(bool on) {
  stretch_ = on;
  Render();
}
void TImage::SetProportional(bool on) {
  proportional_ = on;
  Render();
}
void TImage::SetCenter(bool on) {
  center_ = on;
  Render();
}

TRect TImage::DestRect() const {
  if (picture_.isNull()) return {};
  int w = picture_.width(), h = picture_.height();
  int cw = Width(), ch = Height();
  if (stretch_ && !proportional_) {
    w = cw;
    h = ch;
  } else if (proportional_ && cw > 0 && ch > 0) {
    // Shrinks a picture larger than the control; with Stretch also enlarges.
    if (stretch_ || w > cw || h > ch) {
      // Compares the two aspect ratios by cross-multiplying, in 64 bits so large sizes do not
      // overflow. A 400x200 picture in a 100x100 control gives 40000 > 20000, so the width limits
      // it: h = 200 * 100 / 400 = 50, w = 100.
      if (static_cast<long long>(w) * ch > static_cast<long long>(h) * cw) {
        // A very flat picture could round to height 0; at least one pixel is kept.
        h = std::max(1, static_cast<int>(static_cast<long long>(h) * cw / w));
        w = cw;
      } else {
        w = std::max(1, static_cast<int>(static_cast<long long>(w) * ch / h));
        h = ch;
      }
    }
  }
  int left = center_ ? (cw - w) / 2 : 0, top = center_ ? (ch - h) / 2 : 0;
  return TRect{left, top, left + w, top + h};
}

void TImage::Render() {
  auto* l = static_cast<QLabel*>(Widget());
  if (!l) return;
  if (picture_.isNull()) {
    l->clear();
    return;
  }
  TRect r = DestRect();
  // The label places the pixmap itself and only the size of r is used below, so this alignment
  // must agree with the offsets in DestRect.
  l->setAlignment(center_ ? Qt::AlignCenter : (Qt::AlignLeft | Qt::AlignTop));
  l->setPixmap(QPixmap::fromImage(
      picture_.scaled(r.Right - r.Left, r.Bottom - r.Top, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
}

}  // namespace orvex::ui
