/*
 * Runs the built program as a separate process and checks what it leaves behind: exit codes, file
 * modes, tables, preferences and the re-open message to a copy already running. Program wraps
 * QProcess for this, and waitFor polls for effects that arrive later. Where a test needs a running
 * copy it can watch, it holds a SingleInstance of the same name itself and counts the re-open
 * signals. Those tests also expect that no database file exists, so they rely on a home that
 * starts without one.
 */
#include "framework/database/SQLDatabase.h"
#include "framework/files/SpecialFolder.h"
#include "framework/platform/SingleInstance.h"
#include "support/FileMode.h"
#include "support/Timeouts.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <map>

// The program itself, started as the user would, in this test's HOME.

namespace {

QString databasePath()
{
    return SpecialFolder::Preferences().AbsolutePath() + "Brindlewick/Brindlewick Notes.db";
}

// The condition is tried before the clock is looked at, so one that holds at once succeeds even
// with a timeout of 0. The limit is checked between polls of 50 ms, so a failure can come slightly
// late. QTest::qWait keeps the event loop running meanwhile, which a QSignalSpy needs to see
// signals from another process's message.
bool waitFor(const std::function<bool()>& condition, int timeoutMs = bwtest::scaledMs(15000))
{
    QElapsedTimer elapsed;
    elapsed.start();
    while (!condition()) {
        if (elapsed.elapsed() > timeoutMs)
            return false;
        QTest::qWait(50);
    }
    return true;
}

class Program : public QProcess {
public:
    Program()
    {
        setProgram(BW_TEST_PROGRAM);
        setProcessEnvironment(QProcessEnvironment::systemEnvironment());
        setProcessChannelMode(QProcess::ForwardedErrorChannel);
    }
    // A failed ASSERT leaves a test early with the program still running. Killing it here, and
    // waiting a bounded time for its end, keeps it from running on into the next test.
    ~Program() override
    {
        if (state() != QProcess::NotRunning) {
            kill();
            waitForFinished(bwtest::scaledMs(5000));
        }
    }
};

} // namespace

TEST(Program, FirstStartMakesTheDatabaseAndASecondStartEndsAtOnce)
{
    Program first;
    first.start();
    ASSERT_TRUE(first.waitForStarted());
    ASSERT_TRUE(waitFor([] { return QFileInfo::exists(databasePath()); }));
    EXPECT_EQ(bwtest::fileMode(QFileInfo(databasePath()).absolutePath()), 0700);
    EXPECT_EQ(bwtest::fileMode(databasePath()), 0600);

    // The first start listens before it opens the database, so by now a
    // second start finds it.
    Program second;
    second.start();
    ASSERT_TRUE(second.waitForFinished(bwtest::scaledMs(10000)))
        << "a second start must end at once";
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(first.state(), QProcess::Running) << "the first copy runs on";

    SQLDatabase db;
    db.setDatabaseFile(FolderItem(databasePath()));
    ASSERT_TRUE(db.Connect()) << "unencrypted";
    auto tables = db.SQLSelect("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name");
    QStringList names;
    // A query that failed leaves a null pointer, which ends the loop at once; the empty list then
    // fails the comparison instead of crashing the test.
    for (; tables && !tables->EOF(); tables->MoveNext())
        names << tables->IdxField(1).StringValue();
    EXPECT_EQ(names, (QStringList{"Categories", "Notes"}));
}

TEST(Program, SecondStartHandsTheReOpenToTheRunningCopy)
{
    // This test stands in for the running copy.
    SingleInstance running("brindlewick-notes");
    ASSERT_TRUE(running.start());
    QSignalSpy reOpened(&running, &SingleInstance::reOpenRequested);

    Program second;
    second.start();
    ASSERT_TRUE(second.waitForFinished(bwtest::scaledMs(10000)));
    EXPECT_EQ(second.exitCode(), 0);
    // QSignalSpy::wait looks only for a signal that comes after the call. Had the re-open arrived
    // before it, waiting again would use up the full timeout.
    if (reOpened.isEmpty())
        reOpened.wait(bwtest::scaledMs(5000));
    EXPECT_EQ(reOpened.count(), 1);
    EXPECT_FALSE(QFileInfo::exists(databasePath())) << "the second start must not start up";
}

TEST(Program, TheSessionEndingItRunsTheCloseSequence)
{
    Program program;
    program.start();
    ASSERT_TRUE(program.waitForStarted());
    ASSERT_TRUE(waitFor([] { return QFileInfo::exists(databasePath()); }));

    program.terminate(); // SIGTERM, as at log-out
    ASSERT_TRUE(program.waitForFinished(bwtest::scaledMs(10000)));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << "ended by the signal, not by the program";
    EXPECT_EQ(program.exitCode(), 0);

    // The window's place and the lists' rows are written by the close
    // sequence only.
    QFile prefs(SpecialFolder::Preferences().AbsolutePath() + "Brindlewick/brindlewick-notes.prefs");
    ASSERT_TRUE(prefs.open(QIODevice::ReadOnly));
    const QString written = QString::fromUtf8(prefs.readAll());
    for (const char* key : {"prefX=", "prefW=", "CIdx=", "NIdx="})
        EXPECT_TRUE(written.contains(QLatin1String(key))) << key;
    // SQLite keeps its rollback journal under the database's name with -journal added and, in its
    // default mode, deletes it when the transaction ends.
    EXPECT_FALSE(QFileInfo::exists(databasePath() + "-journal")) << "no transaction was left open";
}

namespace {

// The keys of a desktop entry's main group, as written (values unescaped by
// nobody: the test compares them with what it expects to read).
std::map<QString, QString> desktopEntry(const QString& path)
{
    // An unreadable file, or one that does not open with the main group, gives an empty map, which
    // the caller checks before it looks at single keys.
    std::map<QString, QString> keys;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return keys;
    const QStringList lines = QString::fromUtf8(file.readAll()).split('\n');
    if (lines.value(0) != "[Desktop Entry]")
        return keys;
    for (const QString& line : lines.mid(1)) {
        if (line.startsWith('['))
            break;
        const int equals = line.indexOf('=');
        // The first equals sign splits the line, so a value may hold more of them: Exec=run a=b
        // gives the key Exec and the value run a=b. Blank lines and lines that begin with the sign
        // are passed over.
        if (equals > 0)
            keys[line.left(equals)] = line.mid(equals + 1);
    }
    return keys;
}

} // namespace

TEST(Program, InstalledItStartsFromItsMenuEntry)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A space and a dollar sign, which the entry's command line must quote.
    const QString prefix = dir.path() + "/Brindlewick $Notes";
    QProcess install;
    install.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    install.setStandardOutputFile(QProcess::nullDevice());
    install.start(BW_TEST_CMAKE, {"--install", BW_TEST_BUILD_DIR, "--prefix", prefix});
    ASSERT_TRUE(install.waitForFinished(bwtest::scaledMs(60000)));
    ASSERT_EQ(install.exitCode(), 0);

    // A self-contained application folder: the program with its Resources
    // beside bin/.
    const QString program = prefix + "/bin/brindlewick-notes";
    EXPECT_TRUE(QFileInfo(program).isExecutable());
    EXPECT_EQ(QDir(prefix + "/Resources").entryList(QDir::Files),
              QDir(BW_TEST_RESOURCES_DIR).entryList(QDir::Files));

    const QString entryPath = prefix + "/share/applications/brindlewick-notes.desktop";
    auto entry = desktopEntry(entryPath);
    ASSERT_FALSE(entry.empty()) << "no menu entry";
    EXPECT_EQ(entry["Type"], "Application");
    EXPECT_EQ(entry["Name"], "Brindlewick Notes");
    EXPECT_EQ(entry["TryExec"], program);
    // The C++ literal stands for two backslashes and the dollar sign. Reading the entry's value
    // turns the pair into one backslash, and the quoting rules for command lines then turn
    // backslash and dollar into a plain dollar, so the started path is the real one again.
    EXPECT_EQ(entry["Exec"], "\"" + QString(program).replace("$", "\\\\$") + "\"");
    const QImage icon(prefix + "/share/icons/hicolor/48x48/apps/" + entry["Icon"] + ".png");
    EXPECT_EQ(icon.size(), QSize(48, 48)) << "the icon is where the desktop looks for it by name";

    // Started from the entry while a copy runs (this test stands in for
    // it), the installed program hands the re-open over and ends.
    const QString launcher = QStandardPaths::findExecutable("gio");
    // The skip comes after the checks on the installed files, so those run on a machine without
    // gio too.
    if (launcher.isEmpty())
        GTEST_SKIP() << "no desktop launcher (gio) to start the entry with";
    SingleInstance running("brindlewick-notes");
    ASSERT_TRUE(running.start());
    QSignalSpy reOpened(&running, &SingleInstance::reOpenRequested);
    QProcess launch;
    launch.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    launch.start(launcher, {"launch", entryPath});
    ASSERT_TRUE(launch.waitForFinished(bwtest::scaledMs(10000)));
    EXPECT_EQ(launch.exitCode(), 0);
    // The launcher can end before the program it started has reported here, so its exit is no
    // proof yet and the signal is waited for separately.
    EXPECT_TRUE(waitFor([&] { return reOpened.count() == 1; }, bwtest::scaledMs(10000)));
    EXPECT_FALSE(QFileInfo::exists(databasePath())) << "the started copy must not start up";
}
