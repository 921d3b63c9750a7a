/*
 * Checks which folders SpecialFolder names for preferences and documents, each test inside its own
 * FreshHome, and what it answers when a folder is missing or cannot be made.
 */
#include "framework/files/SpecialFolder.h"
#include "support/FileMode.h"
#include "support/FreshHome.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

TEST(SpecialFolder, PreferencesIsTheXdgConfigFolderMadeWhenMissing)
{
    bwtest::FreshHome home;
    // Both levels are missing, so the parent has to be made as well as the folder itself.
    const QString config = home.path() + "/no-config-yet/deeper";
    qputenv("XDG_CONFIG_HOME", config.toLocal8Bit());

    const FolderItem prefs = SpecialFolder::Preferences();
    EXPECT_EQ(prefs.AbsolutePath(), config + "/");
    EXPECT_TRUE(prefs.Directory());
    EXPECT_EQ(bwtest::fileMode(config), 0700);
}

TEST(SpecialFolder, PreferencesIsNilWhenItCannotBeMade)
{
    bwtest::FreshHome home;
    // A plain file stands where a parent folder is needed, so making config below it must fail.
    QFile blocker(home.path() + "/file");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    qputenv("XDG_CONFIG_HOME", (home.path() + "/file/config").toLocal8Bit());
    EXPECT_TRUE(SpecialFolder::Preferences().isNull());
}

TEST(SpecialFolder, DocumentsFallsBackToHomeWhenMissing)
{
    bwtest::FreshHome home;
    EXPECT_EQ(SpecialFolder::Documents().AbsolutePath(), home.path() + "/");
    ASSERT_TRUE(QDir().mkdir(home.documentsDir()));
    EXPECT_EQ(SpecialFolder::Documents().AbsolutePath(), home.documentsDir() + "/");
}

} // namespace
