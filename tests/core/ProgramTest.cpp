#include "framework/database/SQLDatabase.h"
#include "framework/files/SpecialFolder.h"
#include "framework/platform/SingleInstance.h"
#include "support/FileMode.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

// The program itself, started as the user would, in this test's HOME.

namespace {

QString databasePath()
{
    return SpecialFolder::Preferences().AbsolutePath() + "Brindlewick/Brindlewick Notes.db";
}

bool waitFor(const std::function<bool()>& condition, int timeoutMs = 15000)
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
    ~Program() override
    {
        if (state() != QProcess::NotRunning) {
            kill();
            waitForFinished(5000);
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
    ASSERT_TRUE(second.waitForFinished(10000)) << "a second start must end at once";
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(first.state(), QProcess::Running) << "the first copy runs on";

    SQLDatabase db;
    db.setDatabaseFile(FolderItem(databasePath()));
    ASSERT_TRUE(db.Connect()) << "unencrypted";
    auto tables = db.SQLSelect("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name");
    QStringList names;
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
    ASSERT_TRUE(second.waitForFinished(10000));
    EXPECT_EQ(second.exitCode(), 0);
    if (reOpened.isEmpty())
        reOpened.wait(5000);
    EXPECT_EQ(reOpened.count(), 1);
    EXPECT_FALSE(QFileInfo::exists(databasePath())) << "the second start must not start up";
}
