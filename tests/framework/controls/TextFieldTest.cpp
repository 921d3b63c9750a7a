/*
 * Checks how a TextField settles its selection and caret when a mouse press gives it the focus.
 * The window has two fields, and edName can select all its text from its GotFocus handler. Each
 * test starts with the focus in edFirst, so the first press on edName both moves the focus and
 * runs that handler.
 */
#include "framework/controls/TextField.h"
#include "framework/app/Window.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include "support/Mouse.h"
#include "support/QtPrinters.h"

namespace {

class FieldWindow : public Window {
public:
    TextField* edFirst = nullptr;
    TextField* edName = nullptr;
    bool selectAllOnFocus = true;

protected:
    void Layout() override { setDesignSize(300, 100); }
    void CreateControls() override
    {
        edFirst = addNew<TextField>("edFirst", 10, 10, 200, 22);
        edName = addNew<TextField>("edName", 10, 50, 200, 22);
        // Reads the flag at each focus change, so a test can switch the selecting off after the
        // window is built.
        edName->GotFocus = [this] {
            if (selectAllOnFocus)
                edName->SelectAll();
        };
    }
};

class TextFieldTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = Window::Create<FieldWindow>();
        window->Show();
        QApplication::setActiveWindow(window->widget());
        window->edName->setText("Household bills");
        window->edFirst->SetFocus();
    }
    void TearDown() override { window->Close(); }

    QLineEdit* nameEdit() const { return static_cast<QLineEdit*>(window->edName->widget()); }

    FieldWindow* window = nullptr;
};

} // namespace

TEST_F(TextFieldTest, SelectAllOnGettingTheFocusSurvivesThePressThatGaveIt)
{
    TextField* name = window->edName;
    bwtest::mouseClick(name, 60, 11);
    ASSERT_TRUE(name->HasFocus());
    EXPECT_EQ(name->SelText(), "Household bills");

    // Dragging on from that press does not select from a caret either.
    bwtest::mousePress(window->edFirst, 5, 5);
    bwtest::mouseRelease(window->edFirst, 5, 5);
    // The press on edFirst took the focus away, so this one gives it back and selects all anew;
    // the drag from 60 to 10 must leave that whole.
    bwtest::mousePress(name, 60, 11);
    bwtest::mouseMove(name, 10, 11);
    bwtest::mouseRelease(name, 10, 11);
    EXPECT_EQ(name->SelText(), "Household bills");
}

TEST_F(TextFieldTest, LaterPressesInTheFocusedFieldPlaceTheCaretAsUsual)
{
    TextField* name = window->edName;
    bwtest::mouseClick(name, 60, 11);
    ASSERT_EQ(name->SelText(), "Household bills");
    // Within the double-click interval the next press could count as a double click and select a
    // word.
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    bwtest::mouseClick(name, 60, 11);
    EXPECT_EQ(name->SelText(), "");
    // Strictly between the ends, so the caret came from the click and not from a default at either
    // end.
    EXPECT_GT(name->SelStart(), 0);
    EXPECT_LT(name->SelStart(), int(name->Text().size()));
}

TEST_F(TextFieldTest, WithoutASelectionOnFocusTheClickPlacesTheCaret)
{
    window->selectAllOnFocus = false;
    TextField* name = window->edName;
    bwtest::mouseClick(name, 60, 11);
    ASSERT_TRUE(name->HasFocus());
    EXPECT_EQ(name->SelText(), "");
    EXPECT_GT(name->SelStart(), 0);
    EXPECT_LT(name->SelStart(), int(name->Text().size()));
}
