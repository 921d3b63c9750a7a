#include "mainwindow/MainWindow.h"

#include "controls/undoEditFieldClass.h"
#include "core/App.h"
#include "core/Pictures.h"
#include "framework/controls/Listbox.h"
#include "framework/database/SQLDatabase.h"
#include "framework/text/TextFunctions.h"
#include "notes/History.h"

namespace {

// Reload selection: -1 selects nothing, a row outside the list selects row 0,
// and exactly one row ends up selected even where several may be.
void selectAfterReload(Listbox* list, int rowToSelect)
{
    const int count = list->ListCount();
    if (count == 0)
        return;
    list->setScrollPosition(0);
    if (rowToSelect == -1) {
        list->setListIndex(-1);
        return;
    }
    const int row = (rowToSelect >= 0 && rowToSelect < count) ? rowToSelect : 0;
    // Setting ListIndex selects that row alone in one change.
    list->setListIndex(row);
    list->setScrollPosition(row);
}

// The row whose hidden ID is keepId, where the reload still lists it: the
// reload sorts, so the row it had says nothing of where it is now (a note
// or category renamed since the list was filled moves). Else rowToSelect.
int rowKeeping(Listbox* list, int rowToSelect, int keepId)
{
    if (keepId < 0)
        return rowToSelect;
    const QString id = QString::number(keepId);
    for (int row = 0; row < list->ListCount(); ++row)
        if (list->Cell(row, 1) == id)
            return row;
    return rowToSelect;
}

} // namespace

void MainWindow::LoadCats(int rowToSelect, int keepId)
{
    // Emptying the list runs its change handling while it has no rows, and a
    // save then finds no category to write to: edits made in the shown note
    // would vanish. Saving first keeps them (nothing happens when unmodified).
    SaveNote();

    m_noteRowsForNextLoad.reset();
    m_loadingCats = true;
    CatList()->DeleteAllRows();
    CatList()->setSortedColumn(0);

    SQLDatabase* db = App::instance() ? App::instance()->DB() : nullptr;
    if (db) {
        std::unique_ptr<RecordSet> rs =
            db->SQLSelect(QStringLiteral("SELECT ID, Category FROM Categories"));
        if (rs) {
            const PicturePtr folder = folder_16();
            for (; !rs->EOF(); rs->MoveNext()) {
                CatList()->AddRow(rs->IdxField(2).StringValue());
                const int row = CatList()->LastIndex();
                CatList()->setCell(row, 1, rs->IdxField(1).StringValue());
                CatList()->setRowPicture(row, folder);
            }
            CatList()->Sort();
            selectAfterReload(CatList(), rowKeeping(CatList(), rowToSelect, keepId));
            rs->Close();
        }
    }
    m_loadingCats = false;
    // A reload that selects no category raises no change of the list, whose
    // handling would refresh the tool buttons: Find would stay as it was
    // with every category listed.
    ToolbarStatus();
    ShowInfo(NoteList()->ListIndex());
}

void MainWindow::LoadNotes(int rowToSelect, bool showNote, int keepId)
{
    std::optional<NoteListRows> earlier = std::move(m_noteRowsForNextLoad);
    m_noteRowsForNextLoad.reset();

    SQLDatabase* db = App::instance() ? App::instance()->DB() : nullptr;
    const int catRow = CatList()->ListIndex();
    const QString catId = catRow >= 0 ? CatList()->Cell(catRow, 1) : QString();
    const qint64 dataVersion = db ? db->dataVersion() : -1;
    // The same SELECT on an unchanged file gives the same rows in the same
    // order: rows read moments before are taken instead of reading every
    // note again.
    const bool reuse = db && earlier && catRow >= 0 && earlier->db == db &&
                       earlier->dataVersion == dataVersion && earlier->catId == catId;
    // When the list still holds exactly the rows that load put in, sorted,
    // emptying it and putting the same rows back in the same order changes
    // nothing but the selection, which goes as emptying would take it.
    const bool keepRows = reuse && NoteList()->contentVersion() == earlier->listVersion;
    if (keepRows) {
        NoteList()->setListIndex(-1);
    } else {
        NoteList()->DeleteAllRows();
        NoteList()->setSortedColumn(0);
    }

    if (db) {
        std::unique_ptr<RecordSet> rs;
        if (!reuse)
            rs = db->SQLSelect(QStringLiteral(
                "SELECT N.ID, N.Description, N.CategoryID, C.ID, N.SecureCode FROM Notes N, "
                "Categories C WHERE N.CategoryID = C.ID"));
        if (rs || reuse) {
            const PicturePtr padlock = padlock_16();
            const PicturePtr document = document_16();
            auto addRow = [&](const QString& description, const QString& id, bool locked) {
                NoteList()->AddRow(description);
                const int row = NoteList()->LastIndex();
                NoteList()->setCell(row, 1, id);
                NoteList()->setRowPicture(row, locked ? padlock : document);
            };
            std::optional<NoteListRows> read;
            if (reuse) {
                // Kept rows stay as they are.
                if (!keepRows)
                    for (qsizetype i = 0; i < earlier->ids.size(); ++i)
                        addRow(earlier->descriptions[i], earlier->ids[i], earlier->locked[i]);
            } else if (catRow >= 0) {
                if (m_loadingCats) {
                    read.emplace();
                    read->db = db;
                    read->dataVersion = dataVersion;
                    read->catId = catId;
                }
                // Nearly every note names its category by a whole number:
                // that is compared as a number, without writing it out as
                // text for each of the file's notes.
                bool catIdIsNumber = false;
                const qint64 catNumber = catId.toLongLong(&catIdIsNumber);
                catIdIsNumber = catIdIsNumber && QString::number(catNumber) == catId;
                for (; !rs->EOF(); rs->MoveNext()) {
                    const DatabaseField noteCat = rs->IdxField(3);
                    const QVariant noteCatValue = noteCat.Value();
                    const bool inCategory =
                        noteCatValue.typeId() == QMetaType::LongLong
                            ? catIdIsNumber && noteCatValue.toLongLong() == catNumber
                            : noteCat.StringValue() == catId;
                    if (!inCategory)
                        continue;
                    const QString description = rs->IdxField(2).StringValue();
                    const QString id = rs->IdxField(1).StringValue();
                    const bool locked = !rs->IdxField(5).StringValue().isEmpty();
                    addRow(description, id, locked);
                    if (read) {
                        read->descriptions.append(description);
                        read->ids.append(id);
                        read->locked.append(locked);
                    }
                }
            }
            if (!keepRows)
                NoteList()->Sort();
            if (read) {
                read->listVersion = NoteList()->contentVersion();
                m_noteRowsForNextLoad = std::move(read);
            }
            if (NoteList()->ListCount() > 0) {
                rowToSelect = rowKeeping(NoteList(), rowToSelect, keepId);
                selectAfterReload(NoteList(), rowToSelect);
                const int toShow = rowToSelect == -1 ? 0 : NoteList()->ListIndex();
                if (showNote)
                    DisplayNote(toShow, true);
            }
            if (rs)
                rs->Close();
        }
    }

    // A shown note that the reload no longer lists (moved away, say) must not
    // stay editable: a later save would write it back where it was.
    if (NoteList()->ListCount() == 0 && (SaveThisRecord() != -1 || edNote()->Enabled())) {
        DisableNoteArea();
        setSaveThisRecord(-1);
        setModified(false);
    }

    if (NoteList()->ListCount() > 0 && CatList()->ListCount() > 0 && NoteList()->ListIndex() >= 0 &&
        CatList()->ListIndex() >= 0 && !BackForward()) {
        History::AddHist(CatList()->Cell(CatList()->ListIndex(), 1) + QLatin1Char('*') +
                         NoteList()->Cell(NoteList()->ListIndex(), 1));
    }
}

QString MainWindow::EscapeSQLData(const QString& text)
{
    QString escaped = text;
    escaped.replace(QLatin1Char('\''), QStringLiteral("''"));
    return escaped;
}

std::unique_ptr<RecordSet> MainWindow::selectNote(SQLDatabase& db, int id)
{
    return db.SQLSelect(QStringLiteral("SELECT * FROM Notes WHERE ID = '") +
                        EscapeSQLData(QString::number(id)) + QStringLiteral("'"));
}

int MainWindow::SelectedId(Listbox* list)
{
    const int row = list->ListIndex();
    return row >= 0 ? ToInteger(Val(list->Cell(row, 1))) : -1;
}
