#include "framework/app/Window.h"
#include "framework/controls/Listbox.h"

#include <QHeaderView>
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
        auto* window = Window::Create<ColumnsWindow>();
        window->Show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window->widget()));
        Listbox* list = window->list;
        list->setColumnsResizable(resizable);
        EXPECT_EQ(list->ColumnsResizable(), resizable);

        auto* view = qobject_cast<QTreeWidget*>(list->widget());
        QHeaderView* header = view->header();
        const int before = header->sectionSize(0);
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
