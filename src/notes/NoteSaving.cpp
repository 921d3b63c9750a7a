#include "mainwindow/MainWindow.h"

#include "controls/undoEditFieldClass.h"
#include "core/App.h"
#include "core/Globals.h"
#include "core/Pictures.h"
#include "framework/controls/Listbox.h"
#include "framework/controls/TextArea.h"
#include "framework/controls/TextField.h"
#include "framework/database/SQLDatabase.h"
#include "framework/text/Date.h"
#include "framework/text/TextFunctions.h"

void MainWindow::SaveNote()
{
    if (CatList()->ListCount() == 0)
        return;
    // The shown note is written whether or not its row is selected: at
    // start-up a note can be shown with no row selected, and a type-ahead
    // moves the selection without showing another note.
    const bool needsWriting = Modified() && SaveThisRecord() != -1 && edNote()->Enabled();
    if (NoteList()->ListIndex() < 0 && !needsWriting)
        return;

    if (needsWriting) {
        const bool hasCode = !Trim(edSecureCode()->Text()).isEmpty();
        for (int row = 0; row < NoteList()->ListCount(); ++row) {
            if (ToInteger(Val(NoteList()->Cell(row, 1))) == SaveThisRecord()) {
                NoteList()->setRowPicture(row, hasCode ? padlock_16() : document_16());
                break;
            }
        }

        App* app = App::instance();
        SQLDatabase* db = app->DB();
        std::unique_ptr<RecordSet> rs = db ? selectNote(*db, SaveThisRecord()) : nullptr;
        if (!rs || db->Error() || rs->EOF()) {
            Globals::ErrorMsg(QStringLiteral("Unable to save the note."));
            return;
        }
        if (!rs->Edit() || db->Error())
            app->DisplayDatabaseError(true);

        const Date now = Date::Now();
        const QString stamp = MakeTimeStamp(&now);
        if (Trim(edDescription()->Text()).isEmpty())
            edDescription()->setText(stamp);

        rs->Field(QStringLiteral("Description")).setStringValue(edDescription()->Text());
        rs->Field(QStringLiteral("Note")).setStringValue(edNote()->Text());
        rs->Field(QStringLiteral("Modified")).setStringValue(stamp);
        if (m_saveToCatId >= 0)
            rs->Field(QStringLiteral("CategoryID")).setStringValue(QString::number(m_saveToCatId));
        rs->Field(QStringLiteral("SecureCode")).setStringValue(Trim(edSecureCode()->Text()));

        if (!rs->Update() || db->Error()) {
            app->DisplayDatabaseError(true);
            return;
        }
        rs->Close();
        // A COMMIT that fails leaves its transaction open; unless it is rolled
        // back, the next commit of any change would carry this one out too.
        if (!db->Commit()) {
            app->DisplayDatabaseError(true);
            return;
        }
        setModified(false);
    }

    ToolbarStatus();
    ShowInfo(NoteList()->ListIndex());
}

QString MainWindow::MakeTimeStamp(const Date* d)
{
    if (!d)
        return {};
    return Globals::DOW(d->DayOfWeek(), true) + QLatin1Char(' ') + QString::number(d->Day()) +
           QLatin1Char(' ') + Globals::MonthName(d->Month(), true) + QLatin1Char(' ') +
           QString::number(d->Year()) + QStringLiteral(" @ ") + QString::number(d->Hour()) +
           QLatin1Char(':') + QString::number(d->Minute()) + QLatin1Char(':') +
           QString::number(d->Second());
}
