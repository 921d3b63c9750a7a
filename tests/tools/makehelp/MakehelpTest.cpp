// The manual generator, run as the build runs it.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "support/Timeouts.h"

namespace {

// Runs the makehelp program as a separate process and judges it by its exit code and the files it
// leaves. A PDF is read back as raw bytes into a small record of facts, which the success tests
// check; the same reader serves the manual in the resources folder. Failure cases come from a
// parameter table, and each works in its own temporary folder, so no case sees another's files.
struct PdfFacts {
    bool isPdf = false;
    int pages = 0;
    bool everyPageA4 = false;
};

// Enough of the file's structure to tell a real document: Qt writes the page
// tree's count and each page's media box as plain text.
PdfFacts readPdf(const QString& path)
{
    QFile file(path);
    PdfFacts facts;
    // An unreadable file yields the defaults, so a missing PDF fails the caller's expectations.
    if (!file.open(QIODevice::ReadOnly))
        return facts;
    const QByteArray bytes = file.readAll();
    // Latin-1 maps every byte to one character, so binary streams cannot upset the text searches.
    const QString text = QString::fromLatin1(bytes);
    facts.isPdf = bytes.startsWith("%PDF-");
    // The lazy match crosses line breaks and takes the first count after the page tree's type:
    // "/Type /Pages", a newline, then "/Count 7" gives 7.
    const QRegularExpressionMatch count =
        QRegularExpression("/Type /Pages\\s.*?/Count (\\d+)",
                           QRegularExpression::DotMatchesEverythingOption)
            .match(text);
    if (count.hasMatch())
        facts.pages = count.captured(1).toInt();
    const qsizetype boxes = text.count("/MediaBox");
    // A4 in whole points, with optional zero decimals: both "595 842" and "595.00 842.00" match.
    const qsizetype a4Boxes =
        text.count(QRegularExpression("/MediaBox \\[0 0 595(\\.0+)? 842(\\.0+)?\\]"));
    // Without the first test, a file with no boxes and no pages would pass as 0 == 0 == 0.
    facts.everyPageA4 = boxes > 0 && boxes == a4Boxes && boxes == facts.pages;
    return facts;
}

int runMakehelp(const QStringList& arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(QStringLiteral(BW_TEST_MAKEHELP), arguments);
    // A failed start, a timeout and a crash all give -1, distinct from a normal exit with 0.
    if (!process.waitForFinished(bwtest::scaledMs(60000)) ||
        process.exitStatus() != QProcess::NormalExit)
        return -1;
    return process.exitCode();
}

void writeFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    // A failed assertion returns from this helper only; the calling test carries on.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TEST(Makehelp, BuiltManualIsAnA4DocumentOfSeveralPages)
{
    const PdfFacts facts = readPdf(QStringLiteral(BW_TEST_RESOURCES_DIR "/help.pdf"));
    EXPECT_TRUE(facts.isPdf);
    EXPECT_GE(facts.pages, 5);
    EXPECT_TRUE(facts.everyPageA4);
}

TEST(Makehelp, ManualWithContentsAndAPictureBecomesAPdf)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString source = dir.filePath("manual.md");
    const QString pdf = dir.filePath("out/manual.pdf");
    // The folder must exist beforehand, as QSaveFile does not create it.
    ASSERT_TRUE(QDir(dir.path()).mkdir("out"));
    writeFile(source, "# Title\n\n{{contents}}\n\n## One\n\nText with ![Back](" BW_TEST_SOURCE_DIR
                      "/resources/pictures/052.png).\n\n## Two\n\nMore text.\n");

    ASSERT_EQ(runMakehelp({source, pdf}), 0);
    const PdfFacts facts = readPdf(pdf);
    EXPECT_TRUE(facts.isPdf);
    EXPECT_EQ(facts.pages, 1);
    EXPECT_TRUE(facts.everyPageA4);
}

// A failed run must not leave a file that the build would take for a good
// manual: no new output, and an earlier one left as it was.
struct FailedRun {
    const char* name;
    const char* markdown;  // written to manual.md unless null
    const char* output;    // relative to the temporary folder
    const char* oldOutput; // written there first unless null
};

void PrintTo(const FailedRun& run, std::ostream* os)
{
    *os << run.name;
}

class MakehelpFailure : public ::testing::TestWithParam<FailedRun> {};

TEST_P(MakehelpFailure, FailsAndLeavesTheOutputAsItWas)
{
    const FailedRun& run = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Present in every case: it blocks the output path in OutputBelowAFile and is the constant 1
    // in the file count below.
    writeFile(dir.filePath("plain-file"), "not a folder");
    const QString source = dir.filePath("manual.md");
    if (run.markdown)
        writeFile(source, run.markdown);
    const QString output = dir.filePath(run.output);
    if (run.oldOutput)
        writeFile(output, run.oldOutput);

    EXPECT_NE(runMakehelp({source, output}), 0);
    if (run.oldOutput)
        EXPECT_EQ(readFile(output), QByteArray(run.oldOutput));
    else
        EXPECT_FALSE(QFile::exists(output));
    // MissingPictureKeepsEarlierPdf expects 1 + 1 + 1 = 3 files, MissingManual just 1.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(),
              1 + (run.markdown ? 1 : 0) + (run.oldOutput ? 1 : 0))
        << "no temporary file left behind";
}

// The name field becomes the test's suffix, so it must be unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(
    Cases, MakehelpFailure,
    ::testing::Values(
        FailedRun{"MissingPicture", "# Manual\n\n![Gone](gone.png)\n", "help.pdf", nullptr},
        FailedRun{"MissingPictureKeepsEarlierPdf", "# Manual\n\n![Gone](gone.png)\n", "help.pdf",
                  "%PDF- an earlier manual"},
        FailedRun{"MissingManual", nullptr, "help.pdf", nullptr},
        FailedRun{"OutputBelowAFile", "# Manual\n\nText.\n", "plain-file/help.pdf", nullptr}),
    [](const ::testing::TestParamInfo<FailedRun>& info) { return std::string(info.param.name); });
