#include "mainwindow/MainWindow.h"

#include "controls/SmartColorWell.h"
#include "controls/undoEditFieldClass.h"
#include "core/FileTypes1.h"
#include "core/Globals.h"
#include "core/TypeAhead.h"
#include "framework/app/KeyText.h"
#include "framework/controls/CheckBox.h"
#include "framework/controls/Label.h"
#include "framework/controls/Listbox.h"
#include "framework/controls/TextArea.h"
#include "framework/controls/TextField.h"
#include "framework/files/TextInputStream.h"
#include "framework/graphics/Color.h"
#include "framework/graphics/Graphics.h"
#include "framework/input/DragItem.h"
#include "framework/input/Keyboard.h"
#include "framework/menus/MenuItem.h"
#include "framework/text/Date.h"
#include "framework/text/TextFunctions.h"
#include "notes/History.h"

#include <QAbstractItemView>
#include <QItemSelectionModel>

namespace {

// Keeps the secure-code bypass on for one scope only, however it is left.
class DontAskScope {
public:
    DontAskScope() { Globals::DontAsk = true; }
    ~DontAskScope() { Globals::DontAsk = false; }
    DontAskScope(const DontAskScope&) = delete;
    DontAskScope& operator=(const DontAskScope&) = delete;
};

// The list drops a press whose handler ran a modal window: by the time the
// window has closed, the pointer may be anywhere. The click is applied here
// with the modifiers it was made with, as Qt's extended selection applies
// a press: Shift extends the selection from the current row to the clicked
// one, Ctrl adds or takes out the clicked row, a plain click selects it
// alone; the clicked row becomes the current one. Selecting it alone
// whatever the modifiers would drop rows the user meant to keep, and the
// next Delete would remove the wrong notes.
void applyDroppedClick(Listbox* list, int row)
{
    const bool extend = Keyboard::ShiftKey();
    const bool toggle = Keyboard::CommandKey();
    auto* view = qobject_cast<QAbstractItemView*>(list->widget());
    if (!view || list->SelectionType() != Listbox::SelectionMultiple || !(extend || toggle)) {
        list->setListIndex(row);
        return;
    }
    QItemSelectionModel* selection = view->selectionModel();
    const QModelIndex clicked = view->model()->index(row, 0);
    const QModelIndex current = selection->currentIndex();
    const QModelIndex anchor = current.isValid() ? current : clicked;
    selection->setCurrentIndex(clicked, QItemSelectionModel::NoUpdate);
    if (extend) {
        // Replaces the range a Shift-click before made, keeps the rows
        // picked one by one, as Qt does.
        const QModelIndex top = anchor.row() <= row ? anchor : clicked;
        const QModelIndex bottom = anchor.row() <= row ? clicked : anchor;
        selection->select(QItemSelection(top, bottom),
                          QItemSelectionModel::SelectCurrent | QItemSelectionModel::Rows);
    } else if (!list->Selected(row)) {
        selection->select(clicked, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    } else if (!list->RequiresSelection() || list->SelCount() > 1) {
        // A list that requires a selection keeps its last row, as the list
        // keeps it against a click of the user's.
        selection->select(clicked, QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
    }
}

} // namespace

// --- the note editor -----------------------------------------------------------------------

void MainWindow::edNote_Open(undoEditFieldClass* control)
{
    control->AcceptFileDrop(FileTypes1::pRtf);
    control->AcceptFileDrop(FileTypes1::pText);
}

void MainWindow::edNote_TextChange(undoEditFieldClass*)
{
    ToolbarStatus();
    UpdatePos();
    setModified(true);
}

void MainWindow::edNote_SelChange(undoEditFieldClass*)
{
    ToolbarStatus();
    UpdatePos();
}

void MainWindow::edNote_GotFocus(undoEditFieldClass*)
{
    UpdatePos();
}

bool MainWindow::edNote_MouseDown(undoEditFieldClass*, int, int)
{
    UpdatePos();
    if (Keyboard::IsContextualClick())
        if (MenuItem* menu = EditMenu())
            menu->PopUp();
    return false;
}

void MainWindow::edNote_DropObject(undoEditFieldClass* control, DragItem& obj, int action)
{
    Q_UNUSED(action);
    if (CatList()->ListIndex() >= 0 && obj.FolderItemAvailable()) {
        if (NoteList()->ListIndex() < 0)
            NewNote();
        // Only into a shown note: after a failed NewNote, or while a locked
        // note is hidden, the text would have nowhere to be saved.
        if (control->Enabled() && SaveThisRecord() != -1) {
            if (std::unique_ptr<TextInputStream> in = TextInputStream::Open(obj.FolderItem())) {
                QString text = in->ReadAll();
                in->Close();
                // The editor's lines end in "\n", whatever wrote the file.
                text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
                text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
                control->setText(text);
            }
        }
    }
    UpdatePos();
}

// --- the category list ---------------------------------------------------------------------

void MainWindow::CatList_Change(Listbox* control)
{
    SetFontAndColour();
    SaveNote();
    NoteList()->DeleteAllRows();
    DisableNoteArea();
    setModified(false);
    if (control->ListIndex() >= 0)
        LoadNotes(0, true);
    ToolbarStatus();
    ShowInfo(NoteList()->ListIndex());
}

bool MainWindow::CatList_MouseDown(Listbox*, int, int)
{
    if (Keyboard::IsContextualClick())
        if (MenuItem* menu = CategoryMenu())
            menu->PopUp();
    return false;
}

void MainWindow::CatList_EnableMenuItems(Listbox*)
{
    HandleMenuStatus();
}

void MainWindow::CatList_DoubleClick(Listbox* control)
{
    if (control->ListIndex() >= 0)
        EditCategory(false);
}

bool MainWindow::CatList_KeyDown(Listbox* control, const QString& key)
{
    return ListTypeAhead(control, key);
}

// --- the note list -------------------------------------------------------------------------

void MainWindow::NoteList_EnableMenuItems(Listbox*)
{
    HandleMenuStatus();
}

bool MainWindow::NoteList_MouseDown(Listbox*, int, int)
{
    if (Keyboard::IsContextualClick())
        if (MenuItem* menu = miNotes())
            menu->PopUp();
    return false;
}

bool MainWindow::NoteList_KeyDown(Listbox* control, const QString& key)
{
    return ListTypeAhead(control, key);
}

bool MainWindow::NoteList_CellBackgroundPaint(Listbox*, Graphics& g, int row, int)
{
    g.setForeColor(Color::fromQColor(Globals::GetThemeColor(row % 2 == 0 ? 56 : 57)));
    g.FillRect(0, 0, g.Width(), g.Height());
    return false;
}

void MainWindow::NoteList_Change(Listbox* control)
{
    const int row = control->ListIndex();
    if (row < 0)
        return;
    ToolbarStatus();
    ShowInfo(row);
    UpdatePos();
}

bool MainWindow::NoteList_CellClick(Listbox* control, int row, int, int, int)
{
    if (!BackForward() && CatList()->ListIndex() >= 0)
        History::AddHist(CatList()->Cell(CatList()->ListIndex(), 1) + QLatin1Char('*') +
                         control->Cell(row, 1));
    const QString clickedId = control->Cell(row, 1);
    const int modalsBefore = Window::modalShowingsStarted();
    DisplayNote(row, false);
    // After the secure-code prompt or a failed save's message the list does
    // not apply the press itself; it is applied here, as long as the row
    // still holds the clicked note.
    if (Window::modalShowingsStarted() != modalsBefore && row < control->ListCount() &&
        control->Cell(row, 1) == clickedId)
        applyDroppedClick(control, row);
    return false;
}

// --- the note area -------------------------------------------------------------------------

void MainWindow::ColorWell_ColorChange(SmartColorWell*, const Color& color)
{
    // Applying the preferences' colours is no edit of the note: the well only
    // turns colour text into a colour, and the palette changes no text.
    edNote()->setTextColor(color.toQColor());
}

void MainWindow::edDescription_TextChange(TextArea*)
{
    setModified(true);
    ToolbarStatus();
}

void MainWindow::edDescription_LostFocus(TextArea* control)
{
    // Disabling or hiding the field moves the focus away from it while a
    // note operation is running; only the user's leaving counts.
    if (!control->Enabled() || !control->Visible() || SaveThisRecord() == -1)
        return;
    const int shownId = SaveThisRecord();
    DontAskScope dontAsk;

    const Date now = Date::Now();
    // Set only when trimming changes it: a paste whose text is late still
    // goes into the description the user has just left.
    const QString trimmed = Trim(control->Text());
    if (trimmed != control->Text())
        control->setText(trimmed);
    if (control->Text().isEmpty())
        control->setText(MakeTimeStamp(&now));
    SaveNote();

    // The shown note's own row, which need not be the selected one.
    for (int row = 0; row < NoteList()->ListCount(); ++row) {
        if (ToInteger(Val(NoteList()->Cell(row, 1))) == shownId) {
            NoteList()->setCell(row, 0, control->Text());
            break;
        }
    }
    NoteList()->setSortedColumn(0);
    NoteList()->Sort();
}

bool MainWindow::edDescription_KeyDown(TextArea*, const QString& key)
{
    if (KeyIs(key, 13) || KeyIs(key, 9))
        edNote()->SetFocus();
    return false;
}

bool MainWindow::stPos_MouseDown(Label*, int, int)
{
    if (!Globals::WordCount)
        ShowWordCount();
    return false;
}

void MainWindow::edSecureCode_TextChange(TextField* control)
{
    setModified(true);
    control->setPassword(!cbReveal()->Value());
    ToolbarStatus();
}

void MainWindow::cbReveal_Action(CheckBox* control)
{
    edSecureCode()->setPassword(!control->Value());
}
