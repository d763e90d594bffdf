#pragma once
// Conversions between the framework's values and Qt's (internal to the layer).
#include <QColor>
#include <QFont>
#include <QString>
#include <string>

#include "platform/ui/component.h"
#include "platform/ui/control.h"

namespace orvex::ui {

QColor ToQColor(TColor color);
QFont ToQFont(const TFont& font);
inline QString Q(const std::string& s) { return QString::fromStdString(s); }
inline std::string S(const QString& s) { return s.toStdString(); }

// Qt key for a typed character and for a virtual key.
int QtKeyForChar(TChar ch);
int QtKeyForVirtual(uint16_t vk, TShiftState shift);
// The text a key press carries (Enter "\r", Ctrl+C "\x03", letters...).
QString TextForVirtual(uint16_t vk, TShiftState shift);

// "&Novo" -> "&Novo" for Qt (the same mnemonic marker); "&&" stays.
inline QString MnemonicText(const std::string& caption) { return Q(caption); }

}  // namespace orvex::ui
