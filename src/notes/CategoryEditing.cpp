// Creating, renaming and deleting categories.

#include "mainwindow/MainWindow.h"

#include "core/App.h"
#include "core/Globals.h"
#include "core/SupMisc.h"
#include "core/SupPrefs.h"
#include "dialogs/CategoryWindow.h"
#include "framework/controls/Listbox.h"
#include "framework/controls/TextField.h"
#include "framework/database/SQLDatabase.h"
#include "framework/text/TextFunctions.h"

#include <algorithm>
#include <vector>

namespace {

int rowId(Listbox* list, int row)
{
    return ToInteger(Val(list->Cell(row, 1)));
}

} // namespace

bool MainWindow::EditCategory(bool isNew)
{
    App* app = App::instance();
    app->setInputNew(isNew);
    SaveNote();
    if (isNew) {
        app->setInputRecNo(-1);
        CategoryWindow::instance()->edCategoryName()->setText(QString());
    } else {
        if (m_CatList->ListCount() <= 0) {
            Globals::ErrorMsg(QStringLiteral("There are no categories to edit."));
            return false;
        }
        const int row = m_CatList->ListIndex();
        if (row < 0) {
            Globals::ErrorMsg(QStringLiteral("You need to select a category to edit."));
            return false;
        }
        app->setInputRecNo(rowId(m_CatList, row));
        CategoryWindow::instance()->edCategoryName()->setText(m_CatList->Cell(row, 0));
    }
    CategoryWindow::instance()->ShowModal();
    return app->WasSaved();
}

void MainWindow::DeleteCategory()
{
    if (m_CatList->SelCount() <= 0) {
        Globals::ErrorMsg(QStringLiteral("There are no categories to delete."));
        return;
    }
    const bool several = m_CatList->SelCount() >= 2;
    // The categories the user chose, by ID, taken before the question: the
    // answer is about these, whatever becomes of the list while it is up.
    struct Chosen {
        int row;
        int id;
    };
    std::vector<Chosen> chosen;
    if (several) {
        for (int row = m_CatList->ListCount() - 1; row >= 0; --row)
            if (m_CatList->Selected(row))
                chosen.push_back({row, rowId(m_CatList, row)});
    } else {
        chosen.push_back({m_CatList->ListIndex(), rowId(m_CatList, m_CatList->ListIndex())});
    }
    const quint64 rowsAsked = m_CatList->contentVersion();
    if (SupPrefs::GetPref(QStringLiteral("ConfirmDelete")) == QLatin1String("True")) {
        QString question = QStringLiteral("Are you sure you want to delete ");
        if (several)
            question += QStringLiteral("the selected categories");
        else
            question += QStringLiteral("the category ") +
                        SupMisc::QStr(m_CatList->Cell(m_CatList->ListIndex(), 0));
        question += QLatin1Char('?');
        if (!Globals::AskUser(question))
            return;
    }
    if (m_CatList->contentVersion() != rowsAsked) {
        // Their rows now, from the last up; -1 for one no longer listed.
        for (Chosen& category : chosen) {
            category.row = -1;
            for (int row = 0; row < m_CatList->ListCount(); ++row)
                if (rowId(m_CatList, row) == category.id)
                    category.row = row;
        }
        std::stable_sort(chosen.begin(), chosen.end(),
                         [](const Chosen& a, const Chosen& b) { return a.row > b.row; });
    }

    App* app = App::instance();
    SQLDatabase* db = app->DB();
    enum class Outcome { Deleted, CategoryFailed, Ended };
    // The category's row first, then its notes: the database links neither
    // to the other, and both go in one commit or not at all.
    auto deleteCategory = [&](int id) {
        const QString idText = QString::number(id);
        db->SQLExecute(QStringLiteral("DELETE FROM Categories WHERE ID = '") + idText + u'\'');
        if (db->Error())
            return Outcome::CategoryFailed;
        db->SQLExecute(QStringLiteral("DELETE FROM Notes WHERE CategoryID = '") + idText + u'\'');
        if (db->Error() || !db->Commit()) {
            // A COMMIT that failed leaves the transaction open: the rollback
            // keeps the next commit from carrying out this deletion.
            app->DisplayDatabaseError(true);
            return Outcome::Ended;
        }
        // The shown note went with its category: no save may be attempted
        // for it when the list's change handling runs.
        if (m_saveThisRecord != -1 && m_saveToCatId == id) {
            m_saveThisRecord = -1;
            m_modified = false;
        }
        return Outcome::Deleted;
    };

    bool anyFailed = false;
    if (!several) {
        const Outcome outcome = deleteCategory(chosen.front().id);
        if (outcome == Outcome::Ended)
            return;
        if (outcome == Outcome::CategoryFailed)
            app->DisplayDatabaseError(true);
    } else {
        // From the last row up, so that the rows still to visit keep their
        // numbers.
        for (const Chosen& category : chosen) {
            const Outcome outcome = deleteCategory(category.id);
            if (outcome == Outcome::Ended)
                return;
            if (outcome == Outcome::CategoryFailed) {
                // Nothing of this category was changed; the rollback ends
                // the transaction the failed statement opened.
                db->Rollback();
                anyFailed = true;
                continue;
            }
            if (category.row >= 0)
                m_CatList->RemoveRow(category.row);
        }
    }

    LoadCats(m_CatList->ListIndex(), SelectedId(m_CatList));
    ToolbarStatus();
    if (anyFailed)
        Globals::ErrorMsg(QStringLiteral("There was an error/were errors during deletion."));
}
