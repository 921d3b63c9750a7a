/*
 * Exercises the text streams against real files in a FreshHome. The input tests write raw bytes,
 * open them through TextInputStream and compare the lines that come back. The output tests go the
 * other way, writing through TextOutputStream and reading the raw bytes, with the weight on Close:
 * until it succeeds, the target must stay as it was.
 */
#include "framework/files/TextInputStream.h"
#include "framework/files/TextOutputStream.h"
#include "support/FreshHome.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray readBytes(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened reads as empty bytes, the same as an empty file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList readLines(const FolderItem& file)
{
    QStringList lines;
    // A failed open gives a marker line, so it cannot pass for an empty file, which gives no
    // lines.
    auto in = TextInputStream::Open(file);
    if (!in)
        return {"<not opened>"};
    while (!in->EOF())
        lines << in->ReadLine();
    return lines;
}

struct LineEndCase {
    const char* name;
    QByteArray bytes;
    QStringList lines;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const LineEndCase& c, std::ostream* os)
{
    *os << c.name;
}

class LineEndTest : public ::testing::TestWithParam<LineEndCase> {
protected:
    bwtest::FreshHome home;
};

TEST_P(LineEndTest, ReadsLinesWhateverTheirEnds)
{
    const FolderItem file(home.path() + "/in.txt");
    writeBytes(file.AbsolutePath(), GetParam().bytes);
    EXPECT_EQ(readLines(file), GetParam().lines);
}

// In the mixed case "\r\n" is one line end, the lone "\r" after it ends an empty line, and the
// last line has no end at all, which gives a, an empty line, b and c.
INSTANTIATE_TEST_SUITE_P(
    Cases, LineEndTest,
    ::testing::Values(LineEndCase{"unix", "a=1\nb=2\n", {"a=1", "b=2"}},
                      LineEndCase{"windows", "a=1\r\nb=2\r\n", {"a=1", "b=2"}},
                      LineEndCase{"classic_mac", "a=1\rb=2\r", {"a=1", "b=2"}},
                      LineEndCase{"mixed_and_unterminated", "a\r\n\rb\nc", {"a", "", "b", "c"}},
                      LineEndCase{"utf8_with_bom",
                                  "\xEF\xBB\xBF"
                                  "caf\xC3\xA9\n",
                                  {"café"}},
                      LineEndCase{"empty", "", {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TextInputStream, ReadAllKeepsTheRestAsItIs)
{
    bwtest::FreshHome home;
    const FolderItem file(home.path() + "/in.txt");
    writeBytes(file.AbsolutePath(), "first\r\nsecond\rthird");
    auto in = TextInputStream::Open(file);
    ASSERT_TRUE(in);
    EXPECT_EQ(in->ReadLine(), "first");
    // ReadLine has taken "first" with its whole "\r\n", so the rest starts at "second". ReadAll
    // must not turn the lone "\r" into another line end.
    EXPECT_EQ(in->ReadAll(), "second\rthird");
    EXPECT_TRUE(in->EOF());
    EXPECT_EQ(TextInputStream::Open(FolderItem(home.path() + "/missing")), nullptr);
    EXPECT_EQ(TextInputStream::Open(FolderItem(home.path())), nullptr);
}

class TextOutputStreamTest : public ::testing::Test {
protected:
    // The failure limit is set through the class and not on one stream, so it is reset here to
    // keep it from reaching later tests.
    void TearDown() override { TextOutputStream::setFailAfterBytesForTesting(-1); }

    bwtest::FreshHome home;
    FolderItem target{home.path() + "/out.prefs"};
};

TEST_F(TextOutputStreamTest, WritesUtf8LinesOnClose)
{
    auto out = TextOutputStream::Create(target);
    ASSERT_TRUE(out);
    out->WriteLine("Location=/home/zoë/notes=old");
    out->Write("end");
    EXPECT_FALSE(target.Exists()) << "nothing appears before Close";
    EXPECT_TRUE(out->Close());
    // WriteLine adds "\n" and Write adds nothing. The "ë" becomes the two bytes C3 AB.
    EXPECT_EQ(readBytes(target.AbsolutePath()), "Location=/home/zo\xC3\xAB/notes=old\nend");
}

TEST_F(TextOutputStreamTest, WriteFailingPartWayLeavesTheOldFileWhole)
{
    writeBytes(target.AbsolutePath(), "old=1\n");
    // "new=1" with its line end is six bytes, so a limit of five is passed within the first line.
    TextOutputStream::setFailAfterBytesForTesting(5);
    auto out = TextOutputStream::Create(target);
    ASSERT_TRUE(out);
    out->WriteLine("new=1");
    out->WriteLine("more=2");
    EXPECT_FALSE(out->Close());
    EXPECT_EQ(readBytes(target.AbsolutePath()), "old=1\n");
    // Hidden files are listed too, so a temporary file with a leading dot would also show up.
    EXPECT_EQ(QDir(home.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"out.prefs"}))
        << "no temporary file is left behind";
}

TEST_F(TextOutputStreamTest, StreamDroppedWithoutCloseChangesNothing)
{
    writeBytes(target.AbsolutePath(), "old=1\n");
    {
        // The stream goes out of scope with a line written and no Close, before the file is read
        // back.
        auto out = TextOutputStream::Create(target);
        ASSERT_TRUE(out);
        out->WriteLine("new=1");
    }
    EXPECT_EQ(readBytes(target.AbsolutePath()), "old=1\n");
}

TEST_F(TextOutputStreamTest, CreateBelowAFileFails)
{
    writeBytes(target.AbsolutePath(), "x");
    EXPECT_EQ(TextOutputStream::Create(target.Child("sub")), nullptr);
}

} // namespace
