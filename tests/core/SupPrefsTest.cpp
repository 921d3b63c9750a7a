/*
 * Tests the preferences file, which holds one key=value line per setting and is named after the
 * executable. Each test gets a home of its own through SupPrefsTest, whose write and contents go
 * straight to the bytes on disk, past SupPrefs, so that reading and writing can be checked
 * separately. The first tests cover lookup and line replacement, the later ones mostly what
 * happens when a write fails, is killed or meets another copy of the program. The common rule is
 * that a write that returns false leaves the file as it was.
 */
#include "core/SupPrefs.h"
#include "framework/app/ProductInfo.h"
#include "framework/files/FileLock.h"
#include "framework/files/PendingFile.h"
#include "framework/files/TextOutputStream.h"
#include "support/DatabaseFixture.h"
#include "support/FileSizeLimit.h"
#include "support/FreshHome.h"
#include "support/KillAtStep.h"
#include "support/OtherCopy.h"

#include <QDir>
#include <QFile>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

namespace {

class SupPrefsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ProductInfo::setExecutablePathForTesting("/opt/brindlewick-notes/bin/brindlewick-notes");
    }
    void TearDown() override
    {
        ProductInfo::setExecutablePathForTesting({});
        // The byte limit is global state, so it is put back here, where even a test that ended
        // early cannot leave it set for the next.
        TextOutputStream::setFailAfterBytesForTesting(-1);
    }

    QString folder() const { return home.configDir() + "/Brindlewick"; }
    QString path() const { return folder() + "/brindlewick-notes.prefs"; }

    // A missing file gives a marker text, which keeps it apart from an existing file that is
    // empty. A folder under this name cannot be opened as a file and reads the same.
    QByteArray contents() const
    {
        QFile file(path());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    void write(const QByteArray& bytes)
    {
        ASSERT_TRUE(QDir().mkpath(folder()));
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    bwtest::FreshHome home;
};

TEST_F(SupPrefsTest, NoFileReadsEmpty)
{
    EXPECT_EQ(SupPrefs::GetPref("Location"), "");
    EXPECT_EQ(SupPrefs::PrefFileName(), "");
    // Reading creates no file, and PrefFileName stays empty until a stored value has made one. The
    // folder must be closed to others even so.
    EXPECT_FALSE(QFile::exists(path()));
    EXPECT_EQ(bwtest::fileMode(folder()), 0700) << "the folder holds the database too";
}

TEST_F(SupPrefsTest, FirstPutWritesOneLineAndNewKeysAppend)
{
    EXPECT_TRUE(SupPrefs::PutPref("Master", "False"));
    EXPECT_EQ(contents(), "Master=False\n");
    EXPECT_EQ(SupPrefs::PrefFileName(), path());

    EXPECT_TRUE(SupPrefs::PutPref("FontSize", "12"));
    EXPECT_EQ(contents(), "Master=False\nFontSize=12\n");
    EXPECT_EQ(SupPrefs::GetPref("Master"), "False");
}

TEST_F(SupPrefsTest, StoredKeyIsReplacedInPlace)
{
    SupPrefs::PutPref("prefX", "10");
    SupPrefs::PutPref("prefY", "20");
    SupPrefs::PutPref("prefW", "30");
    SupPrefs::PutPref("prefY", "25");
    EXPECT_EQ(contents(), "prefX=10\nprefY=25\nprefW=30\n");
}

TEST_F(SupPrefsTest, KeysMatchExactlyAndTheFirstDuplicateWins)
{
    // CIdxOld has the wanted key as its beginning and cidx differs in case, so neither may match.
    // Of the two real matches the first is read and the first is replaced: with the second one
    // changed to 3 instead, the next read would still give 1.
    write("CIdxOld=9\ncidx=8\nCIdx=1\nCIdx=2\n");
    EXPECT_EQ(SupPrefs::GetPref("CIdx"), "1");
    SupPrefs::PutPref("CIdx", "3");
    EXPECT_EQ(contents(), "CIdxOld=9\ncidx=8\nCIdx=3\nCIdx=2\n");
    EXPECT_EQ(SupPrefs::GetPref("CIdx"), "3");
    EXPECT_EQ(SupPrefs::GetPref("CIdxO"), "");
}

TEST_F(SupPrefsTest, ValuesRoundTripWhateverTheyHold)
{
    // Only the first equals sign separates, so Location keeps the one in a=b. An empty value is
    // stored too, though GetPref cannot tell it from a missing key, which gives the empty string
    // as well.
    const QString location = "/home/zoë/a=b/notes folder/";
    EXPECT_TRUE(SupPrefs::PutPref("Location", location));
    EXPECT_TRUE(SupPrefs::PutPref("FontType", ""));
    EXPECT_EQ(SupPrefs::GetPref("Location"), location);
    EXPECT_EQ(SupPrefs::GetPref("FontType"), "");
}

TEST_F(SupPrefsTest, ReadsFilesWrittenWithOtherLineEnds)
{
    // Three ends in one file: CR LF, a lone CR, and none after the last line. A CR taken for part
    // of the value would make Location longer than /x/.
    write("Master=True\r\nLocation=/x/\rWordCount=False");
    EXPECT_EQ(SupPrefs::GetPref("Location"), "/x/");
    EXPECT_EQ(SupPrefs::GetPref("WordCount"), "False");
}

// before and after are the complete file as bytes, not text, because some of them are not valid
// UTF-8 and would be lost in a QString.
struct KeptBytesCase {
    const char* name;
    QByteArray before;
    const char* key;
    QString value;
    QByteArray after;
};

void PrintTo(const KeptBytesCase& c, std::ostream* os)
{
    *os << c.name;
}

class PutPrefKeepsBytesTest : public SupPrefsTest,
                              public ::testing::WithParamInterface<KeptBytesCase> {};

TEST_P(PutPrefKeepsBytesTest, OnlyTheLineOfItsKeyChanges)
{
    write(GetParam().before);
    SupPrefs::PutPref(GetParam().key, GetParam().value);
    EXPECT_EQ(contents(), GetParam().after);
    EXPECT_EQ(SupPrefs::GetPref(GetParam().key), GetParam().value);
}

// QByteArray's own constructor, so that a NUL stays in.
#define BYTES(text) QByteArray(text, sizeof(text) - 1)

// The lone bytes F6 and E9 are Latin-1 letters and not valid UTF-8, so decoding and re-encoding
// the whole file would spoil them; only the changed line may be encoded anew, as the last case
// shows with F6 becoming C3 B6. An appended line takes the line end the file uses and first closes
// an open last line: B=2 gets a CR, then New=x and another CR. The byte order mark is a literal of
// its own because the C of CIdx would otherwise count as part of the hex escape.
INSTANTIATE_TEST_SUITE_P(
    Cases, PutPrefKeepsBytesTest,
    ::testing::Values(KeptBytesCase{"latin1_line_of_another_tool",
                                    BYTES("Location=/home/j\xF6rg/Notes/\nCIdx=1\n"), "CIdx", "2",
                                    BYTES("Location=/home/j\xF6rg/Notes/\nCIdx=2\n")},
                      KeptBytesCase{"latin1_line_before_an_appended_key",
                                    BYTES("Location=/home/j\xF6rg/\n"), "NIdx", "4",
                                    BYTES("Location=/home/j\xF6rg/\nNIdx=4\n")},
                      KeptBytesCase{"byte_order_mark_before_the_key",
                                    BYTES("\xEF\xBB\xBF"
                                          "CIdx=1\nB=\xE9\n"),
                                    "CIdx", "7",
                                    BYTES("\xEF\xBB\xBF"
                                          "CIdx=7\nB=\xE9\n")},
                      KeptBytesCase{"cr_line_ends", BYTES("A=\xE9\rCIdx=1\rB=2\r"), "CIdx", "3",
                                    BYTES("A=\xE9\rCIdx=3\rB=2\r")},
                      KeptBytesCase{"cr_line_ends_for_an_appended_key", BYTES("A=\xE9\rB=2"), "New",
                                    "x", BYTES("A=\xE9\rB=2\rNew=x\r")},
                      KeptBytesCase{"crlf_line_ends", BYTES("A=1\r\nCIdx=1\r\n"), "CIdx", "2",
                                    BYTES("A=1\r\nCIdx=2\r\n")},
                      KeptBytesCase{"nul_in_a_line", BYTES("A=x\0y\nCIdx=1\n"), "NIdx", "4",
                                    BYTES("A=x\0y\nCIdx=1\nNIdx=4\n")},
                      KeptBytesCase{"blank_lines_and_lines_without_a_key",
                                    BYTES("\nfree text\nCIdx=1\n\n"), "CIdx", "2",
                                    BYTES("\nfree text\nCIdx=2\n\n")},
                      KeptBytesCase{"own_line_in_another_encoding_is_rewritten",
                                    BYTES("Location=/home/j\xF6rg/\nA=\xE9\n"), "Location",
                                    "/home/jörg/", BYTES("Location=/home/j\xC3\xB6rg/\nA=\xE9\n")}),
    [](const ::testing::TestParamInfo<KeptBytesCase>& info) { return info.param.name; });

#undef BYTES

TEST_F(SupPrefsTest, ValueWithALineEndIsNotStored)
{
    // Stored as it is, it would add a line of its own ("Master=False").
    EXPECT_FALSE(SupPrefs::PutPref("Location", "/home/u/\nMaster=False"));
    EXPECT_EQ(SupPrefs::PrefFileName(), "");
    EXPECT_TRUE(SupPrefs::PutPref("Master", "True"));
    EXPECT_FALSE(SupPrefs::PutPref("Location", "/a/\rMaster=False"));
    // Stored, this line would read Bad=Key=x and come back as the key Bad with the value Key=x.
    EXPECT_FALSE(SupPrefs::PutPref("Bad=Key", "x"));
    EXPECT_EQ(contents(), "Master=True\n");
}

// A caller that must not go on without the value (the database's new
// folder) learns that it was not stored, however the write failed; the file
// stays as it was.
TEST_F(SupPrefsTest, PutPrefSaysWhenTheValueIsNotStored)
{
    // breakIt runs once an ordinary file is in place and sets up what makes the write fail; value
    // is what the write then tries to store.
    struct Case {
        const char* name;
        std::function<void()> breakIt;
        QString value;
    };
    const std::vector<Case> cases = {
        {"the file cannot grow (a full disk)",
         [this] {
             // Rewritten whole, the file would pass the cap.
             write("Padding=" + QByteArray(64 * 1024, 'x') + "\nLocation=/home/u/old/\n");
         },
         "/home/u/new/"},
        {"a folder where the file belongs",
         [this] {
             QFile::remove(path());
             ASSERT_TRUE(QDir().mkpath(path() + "/inside"));
         },
         "/home/u/new/"},
        {"a value the file cannot spell", [] {}, QString("/home/u/") + QChar(0xD800) + "/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(folder()).removeRecursively();
        write("Location=/home/u/old/\n");
        c.breakIt();
        const QByteArray before = contents();
        {
            // The cap of 32768 bytes holds for this block only. It comes after breakIt, which in
            // the first case writes more than 65536 bytes, and is gone before the last write,
            // which must succeed.
            bwtest::FileSizeLimit limit(32 * 1024);
            EXPECT_FALSE(SupPrefs::PutPref("Location", c.value));
        }
        EXPECT_EQ(contents(), before);
    }
    EXPECT_TRUE(SupPrefs::PutPref("Location", "/home/u/new/")) << "stored once nothing stops it";
}

// A write whose file took its place but whose folder could not be flushed
// has failed, and the caller acts as if nothing were stored: nothing is.
TEST_F(SupPrefsTest, WriteWhoseFolderFlushFailsStoresNothing)
{
    struct Case {
        const char* name;
        std::optional<QByteArray> before;
    };
    const std::vector<Case> cases = {
        {"the first preference", std::nullopt},
        {"a stored one changed", "Location=/home/u/old/\nConfirmDelete=True\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(folder()).removeRecursively();
        if (c.before)
            write(*c.before);
        // The error is set for this one write and taken away before the checks. By the time the
        // folder is flushed the new file already has its name, so the old content has to be put
        // back, or the file removed if there was none.
        PendingFile::setFolderFlushErrorForTesting(EIO);
        const bool stored = SupPrefs::PutPrefs({{"ConfirmDelete", "False"}, {"Master", "False"}});
        PendingFile::setFolderFlushErrorForTesting(0);
        EXPECT_FALSE(stored);
        EXPECT_EQ(contents(), c.before.value_or("<missing>"));
        EXPECT_EQ(SupPrefs::PrefFileName(), c.before ? path() : QString());
    }
}

TEST_F(SupPrefsTest, PutPrefsStoresEveryEntryInOneWriteOrNone)
{
    write("Master=True\n");
    EXPECT_TRUE(SupPrefs::PutPrefs({{"Master", "False"}, {"FontSize", "14"}}));
    EXPECT_EQ(contents(), "Master=False\nFontSize=14\n");

    // One entry the file cannot hold stops them all.
    EXPECT_FALSE(SupPrefs::PutPrefs({{"Master", "True"}, {"Location", "/a/\nMaster=True"}}));
    EXPECT_EQ(contents(), "Master=False\nFontSize=14\n");
}

// An entry given with the value its writer read stays unwritten when
// another copy has stored another since: theirs is kept.
TEST_F(SupPrefsTest, EntryStoredOnlyWhileTheFileStillHoldsWhatItsWriterRead)
{
    write("Location=/home/u/moved/\nFontSize=12\n");
    // The third part of an entry is the value its writer had read. The file holds /home/u/moved/
    // and not /home/u/old/, so Location is left out while FontSize, given without a condition,
    // goes from 12 to 14. A skipped entry does not count as a failure: the call returns true.
    EXPECT_TRUE(SupPrefs::PutPrefs(
        {{"Location", "/home/u/old/", QString("/home/u/old/")}, {"FontSize", "14"}}));
    EXPECT_EQ(contents(), "Location=/home/u/moved/\nFontSize=14\n");

    EXPECT_TRUE(SupPrefs::PutPrefs({{"Location", "/home/u/mine/", QString("/home/u/moved/")}}));
    EXPECT_EQ(SupPrefs::GetPref("Location"), "/home/u/mine/");
    EXPECT_TRUE(SupPrefs::PutPrefs({{"CatHeight", "100", QString()}}))
        << "a key the file lacks reads empty";
    EXPECT_EQ(SupPrefs::GetPref("CatHeight"), "100");
}

// Two copies of the program on one home, each storing settings of its own
// at the same time: every write is stored, and none undoes another.
TEST_F(SupPrefsTest, TwoCopiesWritingAtOnceKeepEveryKey)
{
    constexpr int kCount = 300;
    bwtest::OtherCopy other({"prefs"});
    // The other copy gets its order before the loop and its answer is read only after it, so that
    // the two write against each other.
    other.send(QString("many Theirs %1").arg(kCount));
    int stored = 0;
    for (int i = 1; i <= kCount; ++i)
        stored += int(SupPrefs::PutPref("Mine" + QString::number(i), QString::number(i)));
    EXPECT_EQ(stored, kCount);
    EXPECT_EQ(other.readLine().toStdString(), "stored " + std::to_string(kCount));

    int missing = 0;
    // Key number i holds i on both sides, so 600 keys are looked up. A write based on a stale read
    // would drop a key of the other side and be counted here.
    for (int i = 1; i <= kCount; ++i)
        for (const char* prefix : {"Mine", "Theirs"})
            missing += int(SupPrefs::GetPref(prefix + QString::number(i)) != QString::number(i));
    EXPECT_EQ(missing, 0);
}

// One copy read the file to store a setting; meanwhile the other moved the
// database and stored its new folder. The first copy's write must not put
// the old folder back: the next start would find no notes.
TEST_F(SupPrefsTest, AWriteInProgressNeverPutsBackWhatAnotherCopyStoredMeanwhile)
{
    write("Location=" + folder().toUtf8() + "/\nFontSize=12\n");
    const QString moved = home.path() + "/movehere/";
    bwtest::OtherCopy storingFont({"prefs"});
    bwtest::OtherCopy moving({"prefs"});
    // The holding copy has read the file and stops short of writing until it is told to go on. Its
    // answer must be waited for, as the move has to fall between that read and that write.
    ASSERT_EQ(storingFont.ask("hold FontSize=14").toStdString(), "read");

    moving.send("put Location=" + moved);
    const QString first = moving.readLine();
    // When the file is held, the move's write waits; else it is stored now.
    EXPECT_TRUE(first == "waiting" || first == "stored 1") << first.toStdString();
    storingFont.send("go on");
    EXPECT_EQ(storingFont.readLine().toStdString(), "stored 1");
    // A move that had to wait reports a second time once it is stored. Without reading that answer
    // the checks could run before its write.
    if (first == "waiting") {
        EXPECT_EQ(moving.readLine().toStdString(), "stored 1");
    }

    EXPECT_EQ(SupPrefs::GetPref("Location").toStdString(), moved.toStdString());
    EXPECT_EQ(SupPrefs::GetPref("FontSize").toStdString(), "14");
}

// A write that could not have the file within the lock's wait (its give-up
// is FileLock's own, tested there) stores nothing and says so, rather than
// write regardless; once the copy that held the file has stored its own,
// writes are stored again, on top of it.
TEST_F(SupPrefsTest, WriteThatCannotHaveTheFileStoresNothing)
{
    write("FontSize=12\nMaster=True\n");
    bwtest::OtherCopy holder({"prefs"});
    ASSERT_EQ(holder.ask("hold FontSize=16").toStdString(), "read");

    // With a wait of 0 the write gives up at once instead of after kWaitMs. The normal wait is put
    // back before the checks and the later write.
    FileLock::setWaitMsForTesting(0);
    const bool stored = SupPrefs::PutPref("Master", "False");
    FileLock::setWaitMsForTesting(FileLock::kWaitMs);
    EXPECT_FALSE(stored);
    EXPECT_EQ(contents(), "FontSize=12\nMaster=True\n") << "nothing written";
    EXPECT_EQ(bwtest::temporariesIn(folder()), QStringList());

    holder.send("go on");
    EXPECT_EQ(holder.readLine().toStdString(), "stored 1");
    // The holder's 16 must survive: this write has to start from the file as it is now, not from
    // the 12 that stood there before.
    EXPECT_TRUE(SupPrefs::PutPref("Master", "False"));
    EXPECT_EQ(contents(), "FontSize=16\nMaster=False\n");
}

TEST_F(SupPrefsTest, WriteFailingPartWayLeavesTheOldFileWhole)
{
    SupPrefs::PutPref("Location", "/home/u/My Notes/");
    SupPrefs::PutPref("Master", "True");
    const QByteArray before = contents();

    // The key and its equals sign take nine characters, so a limit of 10 bytes stops the rewrite
    // just after the first slash of Location, well before the Master line.
    TextOutputStream::setFailAfterBytesForTesting(10);
    EXPECT_FALSE(SupPrefs::PutPref("Master", "False"));
    EXPECT_EQ(contents(), before);
    EXPECT_EQ(SupPrefs::GetPref("Location"), "/home/u/My Notes/");
}

// Preferences whose write is killed at any step are as they were or whole
// with the new value, and nothing lies beside them once the next is stored.
TEST_F(SupPrefsTest, WriteKilledAtAnyStepLeavesTheOldOrTheNewFileAndNothingElse)
{
    home.shareWithChildProcesses();
    const QByteArray stored = "Location=/home/u/My Notes/\nMaster=True\n";
    for (const bool first : {true, false}) {
        SCOPED_TRACE(first ? "the first preference" : "a stored one changed");
        // The first function sets up the start state, the second is the write that gets killed,
        // the third checks what is left. The setup clears the folder each time, so leavings of one
        // step cannot be mistaken for those of the next.
        bwtest::killAtEachStep(
            [&] {
                QDir(folder()).removeRecursively();
                if (!first)
                    write(stored);
            },
            [] { SupPrefs::PutPref("Master", "False"); },
            [&](PendingFile::Step step) {
                bwtest::expectKilledWriteLeft(path(), first ? std::nullopt : std::optional(stored),
                                              first ? "Master=False\n"
                                                    : "Location=/home/u/My Notes/\nMaster=False\n",
                                              step, {"brindlewick-notes.prefs.lock"});
                // The killed writer held the lock: it went with the process.
                EXPECT_TRUE(SupPrefs::PutPref("FontSize", "12"));
                // The lock file may stay; a temporary file of the killed write may not, and
                // storing the next value has to clear it away.
                EXPECT_EQ(bwtest::entriesOf(folder()).join(", "),
                          "brindlewick-notes.prefs, brindlewick-notes.prefs.lock");
            });
    }
}

TEST_F(SupPrefsTest, UnusableFolderReadsEmptyAndStoresNothing)
{
    QFile blocker(home.path() + "/not-a-folder");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // The settings folder would now lie below a plain file, so it cannot be created. A write must
    // report that, while a read just gives the empty string.
    qputenv("XDG_CONFIG_HOME", (home.path() + "/not-a-folder").toLocal8Bit());
    EXPECT_FALSE(SupPrefs::PutPref("Master", "True"));
    EXPECT_EQ(SupPrefs::GetPref("Master"), "");
    EXPECT_EQ(SupPrefs::PrefFileName(), "");
}

struct ExecutableCase {
    const char* name;
    const char* executable;
};

void PrintTo(const ExecutableCase& c, std::ostream* os)
{
    *os << c.name;
}

class PrefFileNameTest : public SupPrefsTest,
                         public ::testing::WithParamInterface<ExecutableCase> {};

TEST_P(PrefFileNameTest, DropsBuildSuffixesFromTheExecutableName)
{
    // Replaces the path from SetUp. Both suffixes can go in turn: Brindlewick Notes.Debug.exe
    // loses .exe, then .Debug. The .EXE case shows that upper case counts too, and the space in
    // the name is kept.
    ProductInfo::setExecutablePathForTesting(QString("/opt/bin/") + GetParam().executable);
    SupPrefs::PutPref("Master", "True");
    EXPECT_EQ(SupPrefs::PrefFileName(), folder() + "/Brindlewick Notes.prefs");
}

INSTANTIATE_TEST_SUITE_P(Cases, PrefFileNameTest,
                         ::testing::Values(ExecutableCase{"plain", "Brindlewick Notes"},
                                           ExecutableCase{"windows", "Brindlewick Notes.exe"},
                                           ExecutableCase{"windows_upper", "Brindlewick Notes.EXE"},
                                           ExecutableCase{"debug_build", "Brindlewick Notes.Debug"},
                                           ExecutableCase{"both", "Brindlewick Notes.Debug.exe"}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
