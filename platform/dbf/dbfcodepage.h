// Text conversions of the DBF engine between the program's text and the DOS
// Cyrillic pages of the billing tables (866, and 866 with the Ukrainian
// letters at 0xF2 to 0xF9), and the repair of I, i, C and c typed in the wrong
// alphabet.
//
// The byte mapping is defined on Windows-1251 (Cyrillic ANSI) bytes. The
// workstation's ANSI page is Windows-1250, whose upper half holds no Cyrillic,
// so the ANSI side of these conversions is fixed to Windows-1251: Cyrillic text
// is stored as true DOS 866 bytes that any other reader decodes correctly.
// Characters that Windows-1251 lacks are written as '?'.
#pragma once

#include <QByteArray>
#include <QString>

namespace kalvor {

// Text to the bytes of a DOS 866 (ukrainian false) or Ukrainian DOS table.
QByteArray AnsiToDos(QStringView text, bool ukrainian);
// The same, one byte a character written to out.
void AnsiToDosTo(QStringView text, bool ukrainian, char* out);

// Bytes of a DOS table to text. With ukrainian false, when any byte changed,
// every Latin I and i is then repaired by its neighbours (866 has no І/і, so
// they are stored as Latin letters).
QString DosToAnsi(QByteArrayView dos, bool ukrainian);

// Repairs the letter at pos in place: a Latin I, i (checkIi) or C, c (checkCc)
// among Cyrillic letters becomes Cyrillic, and the other way round.
// True when it changed the letter.
bool FixIiCcLetter(QString& text, qsizetype pos, bool checkIi, bool checkCc);

// Runs FixIiCcLetter over the whole text; only when both checks are asked for.
// Returns the number of letters changed; text receives the repaired text.
int SpellIiCcLangInString(QString& strTEXT, bool fCheckIi, bool fCheckCc);

namespace dbf {

// The byte-to-character table of a DOS charset (the mapping above followed by
// Windows-1251), for decoders that work byte by byte.
const char16_t* DosDecodeTable(bool ukrainian);
// True for the DOS bytes the mapping changes (0x15 and most of the upper half).
bool DosByteChanges(unsigned char b, bool ukrainian);

} // namespace dbf
} // namespace kalvor
