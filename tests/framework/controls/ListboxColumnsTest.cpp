/*
 * Checks how a Listbox shares its width among columns and keeps those without a width hidden, by
 * reading the QTreeWidget and QHeaderView behind it. The windows name fewer widths than they have
 * columns, so the columns left over must not appear after a resize, a style change or a drag on
 * the heading. shownWidths reads what the view has, expectedWidths computes what it should have
 * from the inner width, and setInnerWidth brings the view to that width first. Window and view
 * have to be exposed and laid out before sizes are read, hence the waits and processEvents calls.
 */
#include "framework/app/Window.h"
#include "framework/controls/Listbox.h"

#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QStyleFactory>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "support/Mouse.h"

namespace {

class ColumnsWindow : public Window {
public:
    Listbox* list = nullptr;

protected:
    void Layout() override { setDesignSize(300, 200); }
    void CreateControls() override
    {
        list = addNew<Listbox>("list", 10, 10, 280, 180);
        list->setColumnCount(3);
        // Two widths for three columns: the third has none and must stay hidden.
        list->setColumnWidths("50%,50%");
        list->setHasHeading(true);
        list->AddRow(QStringList{"a", "b", "hidden"});
    }
};

} // namespace

TEST(ListboxColumns, OnlyResizableColumnsFollowADragOnTheHeading)
{
    const std::vector<std::pair<const char*, bool>> cases = {
        {"fixed, as Qt's lists are not", false},
        {"resizable", true},
    };
    for (const auto& [name, resizable] : cases) {
        SCOPED_TRACE(name);
        // A new window for each case, so that a column dragged wider in one does not change where
        // the next one starts.
        auto* window = Window::Create<ColumnsWindow>();
        window->Show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window->widget()));
        Listbox* list = window->list;
        list->setColumnsResizable(resizable);
        EXPECT_EQ(list->ColumnsResizable(), resizable);

        auto* view = qobject_cast<QTreeWidget*>(list->widget());
        QHeaderView* header = view->header();
        const int before = header->sectionSize(0);
        // One pixel inside the right edge of the first section, where QHeaderView takes a press as
        // the start of a resize. The point is mapped from the header to the view because the mouse
        // helpers are given the list.
        const QPoint edge = header->mapTo(
            view, QPoint(header->sectionViewportPosition(0) + before - 1, header->height() / 2));
        bwtest::mousePress(list, edge.x(), edge.y());
        bwtest::mouseMove(list, edge.x() + 30, edge.y());
        bwtest::mouseRelease(list, edge.x() + 30, edge.y());

        EXPECT_EQ(header->sectionSize(0), resizable ? before + 30 : before);
        EXPECT_TRUE(view->isColumnHidden(2)) << "a column without a width stays hidden";
        window->Close();
    }
}

namespace {

// The find dialog's result list: three listed columns and two record IDs
// beside them that no width names.
class ResultsWindow : public Window {
public:
    Listbox* list = nullptr;

protected:
    void Layout() override { setDesignSize(600, 400); }
    void CreateControls() override
    {
        list = addNew<Listbox>("list", 10, 10, 462, 228);
        list->setColumnCount(5);
        // The three percentages add up to 100, so columns 3 and 4 have neither a width nor any
        // space left for them.
        list->setColumnWidths("40%,40%,20%");
        list->setHasHeading(true);
        list->setColumnsResizable(true);
    }
};

// What the heading shows: each column's width, 0 for a hidden one.
std::vector<int> shownWidths(Listbox* list)
{
    auto* view = qobject_cast<QTreeWidget*>(list->widget());
    std::vector<int> widths;
    for (int c = 0; c < view->columnCount(); ++c)
        widths.push_back(view->isColumnHidden(c) ? 0 : view->header()->sectionSize(c));
    return widths;
}

// The listed columns share the inner width exactly, the last one taking
// what the percentages leave over, and the two IDs stay hidden.
std::vector<int> expectedWidths(int inner)
{
    // Each 40% share is cut to whole pixels and the third column takes the rest: for 444, 177.6
    // becomes 177 twice and 444 - 354 = 90 remain.
    const int forty = int(inner * 0.4);
    return {forty, forty, inner - 2 * forty, 0, 0};
}

// Gives the list the width that leaves the inner width asked for (the
// scroll bar comes and goes with the rows only once the view has laid out).
void setInnerWidth(Listbox* list, int inner)
{
    auto* view = qobject_cast<QTreeWidget*>(list->widget());
    // The list's width is corrected by the difference: with a viewport of 460 and 444 asked for,
    // it loses 16. A scroll bar that comes or goes can shift the viewport again, so up to three
    // rounds are made. A miss after the third is not reported here.
    for (int attempt = 0; attempt < 3 && view->viewport()->width() != inner; ++attempt) {
        list->setWidth(list->Width() + inner - view->viewport()->width());
        QApplication::processEvents();
    }
}

} // namespace

TEST(ListboxColumns, ColumnsWithoutAWidthStayHiddenAtEveryInnerWidth)
{
    struct Case {
        const char* name;
        int rows; // enough rows to need the vertical scroll bar, or not
        int inner;
    };
    // The remainder is what whole-pixel shares of 40, 40 and 20 percent leave over: 447 gives 178
    // + 178 + 89 = 445, so 2 pixels remain and must go to the third column, not to a hidden one.
    const std::vector<Case> cases = {
        {"no remainder", 3, 460},        {"remainder of 1", 3, 461},
        {"remainder of 2", 3, 444},      {"remainder of 2 again", 3, 447},
        {"scroll bar, remainder 2", 40, 444}, {"scroll bar, remainder 1", 40, 446},
        {"scroll bar, remainder 0", 40, 445},
    };
    auto* window = Window::Create<ResultsWindow>();
    window->Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window->widget()));
    Listbox* list = window->list;
    auto* view = qobject_cast<QTreeWidget*>(list->widget());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        list->DeleteAllRows();
        for (int r = 0; r < c.rows; ++r)
            list->AddRow(QStringList{"description", "category", "date", "12", "34"});
        // The scroll bar has to settle for the new number of rows before the width is adjusted to
        // it.
        QApplication::processEvents();
        setInnerWidth(list, c.inner);
        ASSERT_EQ(view->viewport()->width(), c.inner);
        // The cases have 3 or 40 rows, so the 10 merely tells those that need a scroll bar from
        // those that do not.
        ASSERT_EQ(view->verticalScrollBar()->isVisible(), c.rows > 10);
        EXPECT_EQ(shownWidths(list), expectedWidths(c.inner));
    }
    window->Close();
}

TEST(ListboxColumns, ColumnsWithoutAWidthStayHiddenUnderEveryStyle)
{
    auto* window = Window::Create<ResultsWindow>();
    window->Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window->widget()));
    Listbox* list = window->list;
    auto* view = qobject_cast<QTreeWidget*>(list->widget());
    list->AddRow(QStringList{"description", "category", "date", "12", "34"});
    // Counts the styles tried, so that the test fails rather than passes unchecked when neither is
    // available.
    int styles = 0;
    for (const char* name : {"Windows", "Fusion"}) {
        if (!QStyleFactory::keys().contains(name, Qt::CaseInsensitive))
            continue;
        SCOPED_TRACE(name);
        ++styles;
        // QApplication takes ownership of the style and applies it to the whole application, so
        // the open list changes its look and frame here.
        QApplication::setStyle(QStyleFactory::create(name));
        QApplication::processEvents();
        // The list's own width, whatever inner width the style's frame leaves.
        list->setWidth(462);
        QApplication::processEvents();
        EXPECT_EQ(shownWidths(list), expectedWidths(view->viewport()->width()));
        for (int inner : {444, 445, 446, 447}) {
            setInnerWidth(list, inner);
            EXPECT_EQ(shownWidths(list), expectedWidths(inner)) << "inner width " << inner;
        }
    }
    EXPECT_GT(styles, 0);
    window->Close();
}

TEST(ListboxColumns, ADraggedHeadingShowsNoColumnWithoutAWidth)
{
    auto* window = Window::Create<ResultsWindow>();
    window->Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window->widget()));
    Listbox* list = window->list;
    list->AddRow(QStringList{"description", "category", "date", "12", "34"});
    setInnerWidth(list, 444);
    auto* view = qobject_cast<QTreeWidget*>(list->widget());
    QHeaderView* header = view->header();
    // Column 0 has a shown neighbour to its right, column 2 just the hidden ones, so narrowing it
    // leaves free space where a hidden column could turn up. The second drag works on the widths
    // the first one left.
    for (int column : {0, 2}) {
        SCOPED_TRACE(column);
        const int before = header->sectionSize(column);
        const QPoint edge = header->mapTo(
            view, QPoint(header->sectionViewportPosition(column) + before - 1, header->height() / 2));
        bwtest::mousePress(list, edge.x(), edge.y());
        bwtest::mouseMove(list, edge.x() - 20, edge.y());
        bwtest::mouseRelease(list, edge.x() - 20, edge.y());
        EXPECT_EQ(header->sectionSize(column), before - 20) << "the drag took";
        EXPECT_TRUE(view->isColumnHidden(3));
        EXPECT_TRUE(view->isColumnHidden(4));
        EXPECT_EQ(header->sectionSize(3) + header->sectionSize(4), 0);
    }
    // A new width of the list gives the designed widths back.
    setInnerWidth(list, 446);
    EXPECT_EQ(shownWidths(list), expectedWidths(446));
    window->Close();
}
