/*
 * Pins down the string builder's growth, index bases, error numbers and trimming, with later steps
 * in a test relying on the text and capacity that earlier calls left.
 */
#include "app/cStringBuilder.h"
#include "tests/common/testutil.h"

#include <gtest/gtest.h>

using namespace kalvor;
using kalvor::test::VbErrorOf;

TEST(StringBuilder, GrowsInWholeChunks)
{
    cStringBuilder sb;
    EXPECT_EQ(sb.Length(), 0);
    EXPECT_EQ(sb.Capacity(), 0);
    EXPECT_EQ(sb.ChunkSize(), 8192);
    sb.Append("abc");
    EXPECT_EQ(sb.Length(), 3);
    EXPECT_EQ(sb.Capacity(), 8192);

    cStringBuilder big;
    // 20000 characters need three chunks of 8192, hence 24576.
    big.Append(QString(20000, u'x'));
    EXPECT_EQ(big.Capacity(), 24576);

    cStringBuilder ins;
    ins.Append("ab");
    // Insert counts from 0, and the resulting 9002 characters take two chunks.
    ins.Insert(1, QString(9000, u'-'));
    EXPECT_EQ(ins.Capacity(), 16384);
    EXPECT_EQ(ins.toString(), "a" + QString(9000, u'-') + "b");

    sb.AppendNL("d");
    EXPECT_EQ(sb.toString(), "abcd\r\n");
    sb.setTheString("xyz");
    EXPECT_EQ(sb.toString(), "xyz");
    sb.setTheString("");
    EXPECT_EQ(sb.Capacity(), 0);
}

TEST(StringBuilder, IndexesAndSearch)
{
    cStringBuilder sb;
    sb.Append("Hello World");
    sb.Insert(sb.Length(), "!");
    EXPECT_EQ(sb.toString(), "Hello World!");
    EXPECT_EQ(VbErrorOf([&] { sb.Insert(sb.Length() + 1, "x"); }), 9);
    // 10 + 5 runs past the length of 12, and the refused call must leave the text whole.
    EXPECT_EQ(VbErrorOf([&] { sb.Remove(10, 5); }), 9);
    EXPECT_EQ(sb.toString(), "Hello World!");

    sb.Remove(5, 7); // "Hello", stale " World!" stays in the buffer
    EXPECT_EQ(sb.toString(), "Hello");
    // Find counts from 1, returns 0 for no match, and must not see past Length().
    EXPECT_EQ(sb.Find("World"), 0);
    EXPECT_EQ(sb.Find("llo"), 3);
    EXPECT_EQ(sb.Find("LLO", 0, 1), 3);
    EXPECT_EQ(sb.Find("LLO", 0, 0), 0);
    EXPECT_EQ(sb.Find("l", 4), 4);

    // 2^31 is one more than a signed 32-bit integer can hold.
    EXPECT_EQ(VbErrorOf([&] { sb.setChunkSize(qint64(1) << 31); }), 6);
}

TEST(StringBuilder, HeapMinimizeKeepsOneSpareChunk)
{
    cStringBuilder sb;
    sb.Append(QString(5 * 8192, u'a'));
    // Removes 28672 of the 40960 characters, leaving 12288.
    sb.Remove(0, 5 * 8192 - 8192 - 4096); // 1.5 chunks used
    sb.HeapMinimize();
    EXPECT_EQ(sb.Capacity(), 2 * 8192);
    EXPECT_EQ(sb.Length(), 8192 + 4096);
}
