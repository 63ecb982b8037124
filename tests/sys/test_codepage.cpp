#include "platform/sys/codepage.h"

#include <gtest/gtest.h>

using namespace kalvor::sys;

TEST(CodePage, RomanianLettersRoundTripThroughTheAnsiPage)
{
    const QString text = QStringLiteral("Ştefan Ţăran, Brăila-Şoseaua Îngustă âî");
    const QByteArray bytes = Encode(text);
    EXPECT_EQ(bytes.size(), text.size());
    EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 0xAA); // Ş in Windows-1250
    EXPECT_EQ(Decode(bytes), text);
}

TEST(CodePage, DosCyrillicAndUndefinedBytes)
{
    EXPECT_EQ(Decode(QByteArray("\x80\xEF", 2), CodePage::Cp866), QStringLiteral("Ая"));
    EXPECT_EQ(Encode(QStringLiteral("Ая"), CodePage::Cp866), QByteArray("\x80\xEF", 2));
    // 0x81 is undefined in Windows-1250: it survives a round trip.
    const QByteArray odd("\x81", 1);
    EXPECT_EQ(Encode(Decode(odd)), odd);
    // A character the page lacks becomes '?'.
    EXPECT_EQ(Encode(QStringLiteral("Я")), QByteArray("?"));
}
