#include "SecurityFixture.h"

#include "core/App.h"
#include "core/StartUp.h"
#include "framework/app/ProductInfo.h"
#include "framework/controls/Label.h"
#include "framework/controls/PushButton.h"
#include "framework/database/SQLDatabase.h"
#include "framework/files/SpecialFolder.h"

#include <QCoreApplication>
#include <QTimer>

void SecurityTest::SetUp()
{
    home = std::make_unique<bwtest::FreshHome>();
    ProductInfo::setExecutablePathForTesting(QString(BW_TEST_RESOURCES_DIR) + "/../bin/brindlewick-notes");
    ModalTestHook::clearShownWindows();
}

void SecurityTest::TearDown()
{
    EXPECT_EQ(ModalTestHook::pendingActions(), 0) << "a modal window the test expected never came";
}

App* SecurityTest::startProgram()
{
    Application::Start([] { StartUp(); });
    return App::instance();
}

FolderItem SecurityTest::databaseFile() const
{
    FolderItem folder = SpecialFolder::Preferences().Child("Brindlewick");
    folder.CreateAsFolder(FolderItem::Access::OwnerOnly);
    return folder.Child("Brindlewick Notes.db");
}

void SecurityTest::makeDatabase(const QString& key)
{
    SQLDatabase db;
    db.setDatabaseFile(databaseFile());
    db.setEncryptionKey(key);
    ASSERT_TRUE(db.CreateDatabaseFile()) << db.ErrorMessage().toStdString();
    db.SQLExecute("create table Categories (Category varchar, ID integer NOT NULL PRIMARY KEY)");
    db.SQLExecute("create table Notes (Description varchar, Note blob, Created varchar, Modified "
                  "varchar, SecureCode varchar, ID integer NOT NULL PRIMARY KEY, CategoryID integer)");
    db.SQLExecute("INSERT INTO Categories (Category) VALUES ('Kept')");
    ASSERT_TRUE(db.Commit());
    db.Close();
}

int SecurityTest::connectWith(const QString& key) const
{
    SQLDatabase db;
    db.setDatabaseFile(databaseFile());
    db.setEncryptionKey(key);
    const int code = db.Connect() ? 0 : db.ErrorCode();
    db.Close();
    return code;
}

bool SecurityTest::keptCategoryReadableWith(const QString& key) const
{
    SQLDatabase db;
    db.setDatabaseFile(databaseFile());
    db.setEncryptionKey(key);
    if (!db.Connect())
        return false;
    auto rows = db.SQLSelect("SELECT Category FROM Categories");
    const bool kept = rows && !rows->EOF() && rows->Field("Category").StringValue() == "Kept";
    rows.reset();
    db.Close();
    return kept;
}

void SecurityTest::pressOk(Window* window)
{
    auto* ok = qobject_cast<PushButton*>(window->controlNamed("btnOk"));
    ASSERT_NE(ok, nullptr) << window->metaObject()->className();
    ok->Push();
}

QString SecurityTest::messageOf(Window* window)
{
    auto* label = qobject_cast<Label*>(window->controlNamed("stMsg"));
    return label ? label->Text() : QString();
}
