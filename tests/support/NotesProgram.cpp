#include "support/NotesProgram.h"

#include "core/App.h"
#include "core/StartUp.h"
#include "core/YesNoWindow.h"
#include "framework/app/ProductInfo.h"
#include "framework/app/Window.h"
#include "framework/controls/Label.h"
#include "framework/controls/Listbox.h"
#include "framework/controls/PushButton.h"
#include "framework/database/SQLDatabase.h"
#include "framework/files/SpecialFolder.h"
#include "mainwindow/MainWindow.h"
#include "support/DatabaseFixture.h"

namespace bwtest {

void NotesProgramTest::SetUp()
{
    home = std::make_unique<FreshHome>();
    ProductInfo::setExecutablePathForTesting(QString(BW_TEST_RESOURCES_DIR) +
                                             "/../bin/brindlewick-notes");
    ModalTestHook::clearShownWindows();
}

void NotesProgramTest::TearDown()
{
    EXPECT_EQ(ModalTestHook::pendingActions(), 0) << "a modal window the test expected never came";
}

FolderItem NotesProgramTest::databaseFile() const
{
    FolderItem folder = SpecialFolder::Preferences().Child("Brindlewick");
    folder.CreateAsFolder(FolderItem::Access::OwnerOnly);
    return folder.Child("Brindlewick Notes.db");
}

std::unique_ptr<SQLDatabase> NotesProgramTest::makeDatabase()
{
    auto db = createNotesDatabase(databaseFile());
    EXPECT_NE(db, nullptr);
    return db;
}

App* NotesProgramTest::startProgram()
{
    Application::Start([] { StartUp(); });
    return App::instance();
}

MainWindow* NotesProgramTest::main() const
{
    return MainWindow::instance();
}

namespace {

QStringList column(const FolderItem& file, const QString& select)
{
    SQLDatabase db;
    db.setDatabaseFile(file);
    QStringList values;
    if (!db.Connect())
        return {"<no connection>"};
    auto rows = db.SQLSelect(select);
    if (!rows)
        return {"<failed: " + db.ErrorMessage() + ">"};
    for (; !rows->EOF(); rows->MoveNext())
        values << rows->IdxField(1).StringValue();
    rows.reset();
    db.Close();
    return values;
}

} // namespace

QStringList NotesProgramTest::storedCategories() const
{
    return column(databaseFile(), "SELECT Category FROM Categories ORDER BY Category");
}

QStringList NotesProgramTest::storedNotes(qint64 categoryId) const
{
    return column(databaseFile(), "SELECT Description FROM Notes WHERE CategoryID = " +
                                      QString::number(categoryId) + " ORDER BY Description");
}

QString NotesProgramTest::storedValue(const QString& select) const
{
    const QStringList values = column(databaseFile(), select);
    return values.isEmpty() ? QString("<none>") : values.front();
}

void NotesProgramTest::onProgramConnection(const QString& statement) const
{
    SQLDatabase* db = App::instance()->DB();
    ASSERT_TRUE(db->SQLExecute(statement)) << db->ErrorMessage().toStdString();
}

QStringList NotesProgramTest::rowsOf(Listbox* list)
{
    QStringList rows;
    for (int i = 0; i < list->ListCount(); ++i)
        rows << list->Cell(i, 0);
    return rows;
}

int NotesProgramTest::rowOf(Listbox* list, const QString& text)
{
    return int(rowsOf(list).indexOf(text));
}

void NotesProgramTest::selectRows(Listbox* list, const QList<int>& rows)
{
    for (int i = 0; i < list->ListCount(); ++i)
        list->setSelected(i, rows.contains(i));
}

namespace {

QString textOf(Window* window, const char* label)
{
    auto* l = qobject_cast<Label*>(window->controlNamed(label));
    return l ? l->Text() : QString("<no %1>").arg(label);
}

void push(Window* window, const char* button)
{
    auto* b = qobject_cast<PushButton*>(window->controlNamed(button));
    ASSERT_NE(b, nullptr) << window->metaObject()->className() << " has no " << button;
    b->Push();
}

} // namespace

ModalTestHook::Action NotesProgramTest::message(const QString& text)
{
    return [text](Window* window) {
        const QString cls = window->metaObject()->className();
        EXPECT_TRUE(cls == "NotifyWindow" || cls == "NotifyBoxWindow") << cls.toStdString();
        EXPECT_EQ(textOf(window, "stMsg").toStdString(), text.toStdString());
        push(window, "btnOk");
    };
}

ModalTestHook::Action NotesProgramTest::databaseError()
{
    return [](Window* window) {
        EXPECT_STREQ(window->metaObject()->className(), "NotifyBoxWindow");
        const QString text = textOf(window, "stMsg");
        EXPECT_TRUE(text.startsWith("Database error: ")) << text.toStdString();
        push(window, "btnOk");
    };
}

ModalTestHook::Action NotesProgramTest::question(const QString& text, bool yes)
{
    return [text, yes](Window* window) {
        EXPECT_STREQ(window->metaObject()->className(), "YesNoWindow");
        EXPECT_EQ(textOf(window, "stMsg").toStdString(), text.toStdString());
        push(window, yes ? "btnYes" : "btnNo");
    };
}

} // namespace bwtest
