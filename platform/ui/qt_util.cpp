#include "platform/ui/qt_util.h"

#include <QChar>

namespace orvex::ui {

QColor ToQColor(TColor color) {
  switch (color) {
    case clBtnFace: return QColor(240, 240, 240);
    case clWindow: return QColor(255, 255, 255);
    case clWindowText: return QColor(0, 0, 0);
    case clInfoBk: return QColor(255, 255, 225);
    case clGrayText: return QColor(109, 109, 109);
    case clHighlight: return QColor(0, 120, 215);
    case clDefault: return QColor(240, 240, 240);
    default: break;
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
