#include "platform/ui/qt_util.h"

#include <QChar>
#include <iterator>

namespace orvex::ui {

QColor ToQColor(TColor color) {
  // The platform's system colours (0xFF000000 | index), in its classic
  // scheme; an index it does not define reads as the button face, never as
  // black.
  static constexpr uint32_t kSystem[] = {
      0xC8C8C8,  // scroll bar
      0x000000,  // background (desktop)
      0x99B4D1,  // active caption
      0xBFCDDB,  // inactive caption
      0xF0F0F0,  // menu
      0xFFFFFF,  // window
      0x646464,  // window frame
      0x000000,  // menu text
      0x000000,  // window text
      0x000000,  // caption text
      0xB4B4B4,  // active border
      0xF4F7FC,  // inactive border
      0xABABAB,  // application workspace
      0x0078D7,  // highlight
      0xFFFFFF,  // highlight text
      0xF0F0F0,  // button face
      0xA0A0A0,  // button shadow
      0x6D6D6D,  // grey text
      0x000000,  // button text
      0x000000,  // inactive caption text
      0xFFFFFF,  // button highlight
      0x696969,  // 3D dark shadow
      0xE3E3E3,  // 3D light
      0x000000,  // info text
      0xFFFFE1,  // info background
      0xF0F0F0,  // (unused index)
      0x0066CC,  // hot light
      0xB9D1EA,  // gradient active caption
      0xD7E4F2,  // gradient inactive caption
      0x3399FF,  // menu highlight
      0xF0F0F0,  // menu bar
  };
  if (color == clDefault) return QColor(240, 240, 240);
  if ((static_cast<uint32_t>(color) & 0xFF000000u) == 0xFF000000u) {
    uint32_t index = static_cast<uint32_t>(color) & 0xFFu;
    uint32_t rgb = index < std::size(kSystem) ? kSystem[index] : 0xF0F0F0u;
    return QColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
  }
  return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

QFont ToQFont(const TFont& font) {
  QFont f(QString::fromStdString(font.Name));
  f.setPointSizeF(font.Size > 0 ? font.Size : 8);
  f.setBold(font.Bold);
  f.setItalic(font.Italic);
  f.setUnderline(font.Underline);
  return f;
}

int QtKeyForChar(TChar ch) {
  switch (ch) {
    case '\r': return Qt::Key_Return;
    case '\b': return Qt::Key_Backspace;
    case '\t': return Qt::Key_Tab;
    case 27: return Qt::Key_Escape;
    case ' ': return Qt::Key_Space;
    default: break;
  }
  if (ch >= 1 && ch <= 26) return Qt::Key_A + static_cast<int>(ch) - 1;  // Ctrl+letter
  if (ch < 0x20) return Qt::Key_unknown;
  QString s = QString::fromUcs4(&ch, 1).toUpper();
  return static_cast<int>(s.toUcs4().value(0));
}

int QtKeyForVirtual(uint16_t vk, TShiftState shift) {
  switch (vk) {
    case VK_BACK: return Qt::Key_Backspace;
    case VK_TAB: return (shift & ssShift) ? Qt::Key_Backtab : Qt::Key_Tab;
    case VK_RETURN: return Qt::Key_Return;
    case VK_ESCAPE: return Qt::Key_Escape;
    case VK_SPACE: return Qt::Key_Space;
    case VK_PRIOR: return Qt::Key_PageUp;
    case VK_NEXT: return Qt::Key_PageDown;
    case VK_END: return Qt::Key_End;
    case VK_HOME: return Qt::Key_Home;
    case VK_LEFT: return Qt::Key_Left;
    case VK_UP: return Qt::Key_Up;
    case VK_RIGHT: return Qt::Key_Right;
    case VK_DOWN: return Qt::Key_Down;
    case VK_INSERT: return Qt::Key_Insert;
    case VK_DELETE: return Qt::Key_Delete;
    default: break;
  }
  if (vk >= VK_F1 && vk <= VK_F12) return Qt::Key_F1 + (vk - VK_F1);
  if ((vk >= '0' && vk <= '9') || (vk >= 'A' && vk <= 'Z')) return vk;
  return Qt::Key_unknown;
}

QString TextForVirtual(uint16_t vk, TShiftState shift) {
  if (shift & ssAlt) return {};
  switch (vk) {
    case VK_BACK: return QStringLiteral("\b");
    case VK_TAB: return QStringLiteral("\t");
    case VK_RETURN: return QStringLiteral("\r");
    case VK_ESCAPE: return QString(QChar(27));
    case VK_SPACE: return QStringLiteral(" ");
    default: break;
  }
  if (vk >= 'A' && vk <= 'Z') {
    if (shift & ssCtrl) return QString(QChar(vk - 'A' + 1));
    return QString(QChar((shift & ssShift) ? vk : vk - 'A' + 'a'));
  }
  if (vk >= '0' && vk <= '9' && !(shift & ssCtrl)) return QString(QChar(vk));
  return {};
}

}  // namespace orvex::ui
