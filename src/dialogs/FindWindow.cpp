#include "dialogs/FindWindow.h"

#include "core/App.h"
#include "core/Globals.h"
#include "core/Pictures.h"
#include "core/SupPrefs.h"
#include "core/TypeAhead.h"
#include "framework/app/KeyText.h"
#include "framework/controls/Canvas.h"
#include "framework/controls/CheckBox.h"
#include "framework/controls/Label.h"
#include "framework/controls/Listbox.h"
#include "framework/controls/PushButton.h"
#include "framework/controls/TextField.h"
#include "framework/database/SQLDatabase.h"
#include "framework/text/TextFunctions.h"
#include "mainwindow/MainWindow.h"
#include "notes/PlainNoteSearch.h"

#include <QHash>
#include <algorithm>
#include <optional>
#include <vector>

namespace {

const QString Description = QStringLiteral("Description");
const QString NoteArea = QStringLiteral("Note");

QString boolText(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

// One hit of the search, waiting for its category's turn in the list.
struct Hit {
    QString description;
    QString area;
    QString noteId;
};

} // namespace

void FindWindow::Layout()
{
    // A document window in the design, made a sheet by its window definition.
    setFrame(SheetFrame);
    setBoxes(true, true, false);
    setDesignSize(502, 364);
    setResizeable(false);
    setPlacement(PlacementParent);
    setTitle("Find");
}

void FindWindow::CreateControls()
{
    m_stMsg = addNew<Label>("stMsg", 80, 14, 38, 20);
    m_stMsg->setText("Find:");
    m_stMsg->setTabIndex(1);

    m_Canvas1 = addNew<Canvas>("Canvas1", 20, 14, 48, 48);
    m_Canvas1->setTabIndex(2);

    m_edFind = addNew<TextField>("edFind", 120, 14, 304, 22);
    m_edFind->setTabIndex(0);
    m_edFind->TextChange = [this] { edFind_TextChange(); };
    m_edFind->KeyDown = [this](const QString& key) { return edFind_KeyDown(key); };

    m_btnFind = addNew<PushButton>("btnFind", 436, 14, 46, 20);
    m_btnFind->setCaption("Find");
    m_btnFind->setEnabled(false);
    m_btnFind->setHelpTag("Begin searching");
    m_btnFind->setTabIndex(4);
    m_btnFind->Action = [this] { btnFind_Action(); };
    // This desktop's buttons can be wider than the design's 46 pixels: the
    // button then keeps its right edge in line with the list's, and the
    // search field gives up the room.
    if (m_btnFind->Width() > 46) {
        m_btnFind->setLeft(482 - m_btnFind->Width());
        m_edFind->setWidth(m_btnFind->Left() - 12 - m_edFind->Left());
    }

    m_btnGoTo = addNew<PushButton>("btnGoTo", 310, 324, 80, 20);
    m_btnGoTo->setCaption("Go to...");
    m_btnGoTo->setEnabled(false);
    m_btnGoTo->setHelpTag("View the actual record");
    m_btnGoTo->setTabIndex(3);
    m_btnGoTo->Action = [this] { btnGoTo_Action(); };

    m_btnClose = addNew<PushButton>("btnClose", 402, 324, 80, 20);
    m_btnClose->setCaption("Close");
    m_btnClose->setTabIndex(4);
    m_btnClose->Action = [this] { btnClose_Action(); };

    m_Listbox1 = addNew<Listbox>("Listbox1", 20, 74, 462, 228);
    m_Listbox1->setColumnCount(5);
    m_Listbox1->setColumnWidths("40%,40%,20%");
    m_Listbox1->setHasHeading(true);
    m_Listbox1->setSelectionType(Listbox::SelectionSingle);
    m_Listbox1->setRequiresSelection(false);
    m_Listbox1->setColumnsResizable(true);
    m_Listbox1->setTabIndex(7);
    m_Listbox1->Open = [this] { Listbox1_Open(); };
    m_Listbox1->Change = [this] { Listbox1_Change(); };
    m_Listbox1->DoubleClick = [this] { Listbox1_DoubleClick(); };
    m_Listbox1->KeyDown = [this](const QString& key) { return Listbox1_KeyDown(key); };

    m_cbWhole = addNew<CheckBox>("cbWhole", 120, 42, 100, 20);
    m_cbWhole->setCaption("Whole word");
    m_cbWhole->setTabIndex(1);

    m_cbCase = addNew<CheckBox>("cbCase", 232, 42, 119, 20);
    m_cbCase->setCaption("Case sensitive");
    m_cbCase->setTabIndex(2);

    m_Canvas2 = addNew<Canvas>("Canvas2", 20, 324, 16, 16);
    m_Canvas2->setBackdrop(help_16());
    m_Canvas2->setHelpTag("Click to open help");
    m_Canvas2->setTabIndex(8);
    m_Canvas2->MouseDown = [this](int x, int y) { return Canvas2_MouseDown(x, y); };
}

void FindWindow::Listbox1_Open()
{
    m_cbWhole->setValue(SupPrefs::GetPref("Whole") == "True");
    m_cbCase->setValue(SupPrefs::GetPref("Case") == "True");
    m_edFind->SetFocus();
}

void FindWindow::Event_Open()
{
    m_Listbox1->setHeading(0, "Category");
    m_Listbox1->setHeading(1, "Note description");
    m_Listbox1->setHeading(2, "Area");
    MainWindow::instance()->setReturnC(-1);
    MainWindow::instance()->setReturnP(-1);
    m_Canvas1->setBackdrop(find_48());
}

void FindWindow::Event_Close()
{
    // One write: each may wait for another copy of the program that holds
    // the file.
    SupPrefs::PutPrefs({{QStringLiteral("Whole"), boolText(m_cbWhole->Value())},
                        {QStringLiteral("Case"), boolText(m_cbCase->Value())}});
}

void FindWindow::edFind_TextChange()
{
    m_btnFind->setEnabled(!m_edFind->Text().isEmpty());
}

bool FindWindow::edFind_KeyDown(const QString& key)
{
    // A disabled button cannot be pressed by hand either: Return in an empty
    // field does nothing.
    if (KeyIs(key, 13) && m_btnFind->Enabled())
        m_btnFind->Push();
    return false;
}

void FindWindow::btnFind_Action()
{
    App* app = App::instance();
    SQLDatabase* db = app ? app->DB() : nullptr;
    if (!db)
        return;

    // Whether there is anything to search: the first row answers that,
    // without reading the others.
    {
        auto notes = db->SQLSelect("SELECT * FROM Notes");
        if (!notes || db->Error()) {
            app->DisplayDatabaseError(false);
            return;
        }
        const bool any = !notes->EOF();
        notes->Close();
        if (!any) {
            Globals::ErrorMsg("There are no notes to search.");
            return;
        }
    }

    QString term = Trim(m_edFind->Text());
    if (characterCount(term) < 2) {
        Globals::ErrorMsg("You need to enter something more than that.");
        return;
    }

    m_Listbox1->DeleteAllRows();
    if (!m_cbCase->Value())
        term = Uppercase(term);

    struct Category {
        QString id;
        QString name;
    };
    std::vector<Category> categories;
    auto cats = db->SQLSelect("SELECT ID, Category FROM Categories");
    if (cats && !db->Error()) {
        for (; !cats->EOF(); cats->MoveNext())
            categories.push_back(
                {cats->Field("ID").StringValue(), cats->Field("Category").StringValue()});
        cats->Close();

        // The notes are read once and each hit is filed under the category
        // ID its note names; the list then takes the categories in their
        // query's order and, within one, the hits in the notes' order. That
        // is the order a pass over all notes for every category gives, at the
        // cost of one pass.
        QHash<QString, std::vector<Hit>> hits;
        for (const Category& category : categories)
            hits.insert(category.id, {});
        // Nearly every note names its category by a whole number; those are
        // looked up without writing the number out as text first.
        QHash<qint64, std::vector<Hit>*> byNumber;
        for (auto group = hits.begin(); group != hits.end(); ++group) {
            bool isNumber = false;
            const qint64 number = group.key().toLongLong(&isNumber);
            if (isNumber && QString::number(number) == group.key())
                byNumber.insert(number, &group.value());
        }
        const PlainNoteSearch plainSearch(term, m_cbCase->Value(), m_cbWhole->Value());
        // A hit the plain search cannot answer is answered from the text.
        auto matches = [&](const DatabaseField& field, bool isBody) {
            if (const auto bytes = field.Utf8Bytes())
                if (const std::optional<bool> found = plainSearch.matches(*bytes))
                    return *found;
            const QString text = field.StringValue();
            return CheckMatch(term, isBody ? NoteText(text) : text);
        };
        auto notes =
            db->SQLSelect("SELECT ID, CategoryID, Description, Note, Created, Modified FROM Notes");
        if (notes && !db->Error()) {
            for (; !notes->EOF(); notes->MoveNext()) {
                const DatabaseField categoryId = notes->IdxField(2);
                const QVariant categoryValue = categoryId.Value();
                std::vector<Hit>* group = nullptr;
                if (categoryValue.typeId() == QMetaType::LongLong) {
                    group = byNumber.value(categoryValue.toLongLong());
                } else if (const auto byText = hits.find(categoryId.StringValue());
                           byText != hits.end()) {
                    group = &byText.value();
                }
                if (!group)
                    continue; // its category is gone: the note is never listed
                const DatabaseField description = notes->IdxField(3);
                const bool inDescription = matches(description, false);
                const bool inBody = matches(notes->IdxField(4), true);
                if (!inDescription && !inBody)
                    continue;
                const QString descriptionText = description.StringValue();
                const QString noteId = notes->IdxField(1).StringValue();
                if (inDescription)
                    group->push_back({descriptionText, Description, noteId});
                if (inBody)
                    group->push_back({descriptionText, NoteArea, noteId});
            }
            notes->Close();
        }
        for (const Category& category : categories) {
            for (const Hit& hit : *hits.constFind(category.id)) {
                m_Listbox1->AddRow(category.name);
                const int row = m_Listbox1->LastIndex();
                m_Listbox1->setCell(row, 1, hit.description);
                m_Listbox1->setCell(row, 2, hit.area);
                m_Listbox1->setCell(row, 3, category.id);
                m_Listbox1->setCell(row, 4, hit.noteId);
            }
        }
    }

    if (m_Listbox1->ListCount() > 0) {
        m_Listbox1->setListIndex(0);
        m_Listbox1->SetFocus();
    }
}

bool FindWindow::CheckMatch(const QString& term, const QString& text) const
{
    const QString searched = m_cbCase->Value() ? text : Uppercase(text);
    if (!m_cbWhole->Value())
        return searched.contains(term, Qt::CaseSensitive);
    // A whole word is a field between spaces. Such a field equals the term
    // exactly where the term, holding no space itself, is found with a
    // space or an end of the text on either side; the engine's search finds
    // the places many characters at a time, where splitting went through
    // every field of every note.
    if (term.isEmpty() || term.contains(u' '))
        return false;
    const qsizetype length = term.size();
    for (qsizetype at = searched.indexOf(term, 0, Qt::CaseSensitive); at >= 0;
         at = searched.indexOf(term, at + 1, Qt::CaseSensitive))
        if (isWholeField(searched, searched.size(), at, length))
            return true;
    return false;
}

QString FindWindow::NoteText(const QString& stored)
{
    // Nearly every note ends its lines with "\n" alone and is searched as
    // it is: copying 230 MB of notes character by character took most of a
    // find's time.
    // ASCII text can hold only the first of the line ends to convert, and
    // both questions are answered many characters at a time.
    const bool plain = isAscii(stored) ? !stored.contains(u'\r')
                                       : std::none_of(stored.cbegin(), stored.cend(), [](QChar c) {
                                             const char16_t u = c.unicode();
                                             return u == u'\r' || u == 0x2028 || u == 0x2029 ||
                                                    u == 0xFDD0 || u == 0xFDD1;
                                         });
    if (plain)
        return stored;
    QString text;
    text.reserve(stored.size());
    for (qsizetype i = 0; i < stored.size(); ++i) {
        const QChar c = stored.at(i);
        switch (c.unicode()) {
        case u'\r':
            if (i + 1 < stored.size() && stored.at(i + 1) == u'\n')
                ++i;
            text += u'\n';
            break;
        case 0x2028: // line separator
        case 0x2029: // paragraph separator
        case 0xFDD0: // the editor's frame marks end a line too
        case 0xFDD1:
            text += u'\n';
            break;
        default:
            text += c;
        }
    }
    return text;
}

void FindWindow::btnGoTo_Action()
{
    const int row = m_Listbox1->ListIndex();
    if (row < 0)
        return;
    MainWindow::instance()->setReturnC(ToInteger(Val(m_Listbox1->Cell(row, 3))));
    MainWindow::instance()->setReturnP(ToInteger(Val(m_Listbox1->Cell(row, 4))));
    Close();
}

void FindWindow::btnClose_Action()
{
    Close();
}

bool FindWindow::Listbox1_KeyDown(const QString& key)
{
    if (m_Listbox1->ListCount() == 0)
        return false;
    if (KeyIs(key, 13)) {
        m_btnGoTo->Push();
        return true;
    }
    return ListTypeAhead(m_Listbox1, key);
}

void FindWindow::Listbox1_Change()
{
    m_btnGoTo->setEnabled(m_Listbox1->ListIndex() >= 0);
}

void FindWindow::Listbox1_DoubleClick()
{
    if (m_Listbox1->ListIndex() >= 0)
        m_btnGoTo->Push();
}

bool FindWindow::Canvas2_MouseDown(int, int)
{
    Globals::DoHelp();
    return false;
}
