// 8-bit code pages. The workstation's ANSI page is Windows-1250 (Central
// European); the billing system's tables use the DOS pages.
#pragma once

#include <QByteArray>
#include <QString>

namespace kalvor::sys {

enum class CodePage { Cp1250 = 1250, Cp1251 = 1251, Cp1252 = 1252, Cp866 = 866, Cp437 = 437, Cp852 = 852 };

// The workstation's ANSI page.
inline constexpr CodePage AnsiCodePage = CodePage::Cp1250;

// Bytes to text. A byte the page leaves undefined becomes the control
// character of the same value, so that decoding then encoding gives the bytes back.
QString Decode(QByteArrayView bytes, CodePage page = AnsiCodePage);

// Text to bytes. A character the page lacks becomes '?', as the system's
// own conversion does.
QByteArray Encode(QStringView text, CodePage page = AnsiCodePage);

// One byte and one character, for converters that work byte by byte.
char16_t DecodeByte(unsigned char byte, CodePage page);
int EncodeChar(char16_t ch, CodePage page); // -1 when the page lacks it

} // namespace kalvor::sys
