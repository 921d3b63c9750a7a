#pragma once

#include "support/FreshHome.h"

#include "framework/app/ModalTestHook.h"
#include "framework/app/Window.h"
#include "framework/files/FolderItem.h"

#include <QString>
#include <gtest/gtest.h>
#include <memory>

class App;

// A fresh HOME with the program's Resources, the default database file's
// place, and helpers that answer the program's modal windows.
class SecurityTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs the real start-up (log-in included) and leaves the event loop at
    // once; answers the application object.
    App* startProgram();

    FolderItem databaseFile() const;
    // Makes the notes database at the default place, keyed with key (no key:
    // unencrypted), holding one category.
    void makeDatabase(const QString& key);
    // The error code of a fresh connection with key: 0 when it opens the
    // file, 26 when the key does not.
    int connectWith(const QString& key) const;
    // Whether a fresh connection with key finds the category makeDatabase
    // stored.
    bool keptCategoryReadableWith(const QString& key) const;

    static void pressOk(Window* window);
    // The text of the message box window shows.
    static QString messageOf(Window* window);

    std::unique_ptr<bwtest::FreshHome> home;
};
