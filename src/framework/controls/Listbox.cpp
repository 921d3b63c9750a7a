#include "framework/controls/Listbox.h"

#include "framework/app/AccessibleActions.h"
#include "framework/app/Window.h"
#include "framework/graphics/Graphics.h"
#include "framework/input/Keyboard.h"
#include "framework/text/TextFunctions.h"

#include <QApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <QVarLengthArray>
#include <QWindow>
#include <algorithm>
#include <memory>

// A row carries an identity of its own, so that the selection can be
// compared before and after a change even when rows moved or were replaced.
class ListboxRow : public QTreeWidgetItem {
public:
    explicit ListboxRow(quint64 rowId) : QTreeWidgetItem(UserType), id(rowId)
    {
        setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    }
    quint64 id;
    PicturePtr picture;
    // The sort column's text case-folded, set by Sort before it sorts:
    // folding once per row rather than in every comparison makes sorting a
    // long list several times faster.
    QString sortKey;
    // The key's first eight UTF-16 units, four to a number, the first one
    // highest, short keys padded with 0. Unequal prefixes order two keys as
    // the keys themselves do, so most comparisons are an integer compare or
    // two; equal ones leave it to the whole keys.
    quint64 sortPrefix[2] = {0, 0};

    // Qt folds every character through the Unicode tables; ASCII text
    // (nearly every row) folds by lowering its 26 capitals alone, and text
    // without capitals is its own key.
    static QString folded(const QString& text)
    {
        if (!isAscii(text))
            return text.toCaseFolded();
        const auto* chars = reinterpret_cast<const char16_t*>(text.constData());
        const qsizetype size = text.size();
        qsizetype i = 0;
        while (i < size && !(chars[i] >= u'A' && chars[i] <= u'Z'))
            ++i;
        if (i == size)
            return text;
        QString lower = text;
        auto* out = reinterpret_cast<char16_t*>(lower.data());
        for (; i < size; ++i)
            if (out[i] >= u'A' && out[i] <= u'Z')
                out[i] = char16_t(out[i] + 32);
        return lower;
    }

    void setSortKey(const QString& text)
    {
        sortKey = folded(text);
        for (qsizetype part = 0; part < 2; ++part) {
            quint64 prefix = 0;
            for (qsizetype i = part * 4; i < part * 4 + 4; ++i)
                prefix = (prefix << 16) | (i < sortKey.size() ? sortKey.at(i).unicode() : 0u);
            sortPrefix[part] = prefix;
        }
    }
    bool sortsBefore(const ListboxRow& other) const
    {
        if (sortPrefix[0] != other.sortPrefix[0])
            return sortPrefix[0] < other.sortPrefix[0];
        if (sortPrefix[1] != other.sortPrefix[1])
            return sortPrefix[1] < other.sortPrefix[1];
        return sortKey < other.sortKey;
    }

    // Sort orders rows case-insensitively; Qt's own order is by code point.
    bool operator<(const QTreeWidgetItem& other) const override
    {
        return sortsBefore(static_cast<const ListboxRow&>(other));
    }

    // The cells' texts and the row's icon are kept here, in place, rather
    // than in Qt's list of values per column and role: filling a list of
    // 50,000 rows spent more on making and freeing those lists than on the
    // rows themselves. Everything else goes to Qt as before.
    QVariant data(int column, int role) const override
    {
        if (role == Qt::DisplayRole || role == Qt::EditRole)
            return column >= 0 && column < m_texts.size() ? QVariant(m_texts[column]) : QVariant();
        if (role == Qt::DecorationRole && column == 0)
            return m_icon.isNull() ? QVariant() : QVariant(m_icon);
        return QTreeWidgetItem::data(column, role);
    }
    void setData(int column, int role, const QVariant& value) override
    {
        if (column >= 0 && (role == Qt::DisplayRole || role == Qt::EditRole)) {
            if (column >= m_texts.size())
                m_texts.resize(column + 1);
            m_texts[column] = value.toString();
            emitDataChanged();
        } else if (column == 0 && role == Qt::DecorationRole) {
            m_icon = value.value<QIcon>();
            emitDataChanged();
        } else {
            QTreeWidgetItem::setData(column, role, value);
        }
    }

    // The icon without the round trip through a QVariant.
    void setRowIcon(const QIcon& icon)
    {
        m_icon = icon;
        emitDataChanged();
    }

private:
    QVarLengthArray<QString, 2> m_texts;
    QIcon m_icon;
};

namespace {

// The same mouse event at another place.
std::unique_ptr<QMouseEvent> shifted(const QMouseEvent& event, QPoint by)
{
    auto moved = std::make_unique<QMouseEvent>(
        event.type(), event.position() + by, event.scenePosition() + by,
        event.globalPosition() + by, event.button(), event.buttons(), event.modifiers(),
        event.pointingDevice());
    moved->setTimestamp(event.timestamp());
    return moved;
}

// The row that was under the pointer when the button of the last press went
// down, in the list the press was made on.
struct SeenPress {
    QPointer<Listbox> list;
    quint64 timestamp = 0;
    QPointF global;
    quint64 rowId = 0; // 0: below the rows
    int yInRow = 0;
};

SeenPress& seenPress()
{
    static SeenPress press;
    return press;
}

} // namespace

class ListboxView : public QTreeWidget, public AccessibleActions::Runner {
public:
    explicit ListboxView(Listbox* owner) : m_owner(owner) {}

    // Rows chosen through the accessibility interface are chosen as the
    // user chooses them: one Change (Qt empties a single selection before
    // it selects the row), and no list that requires a selection left with
    // none.
    void runAccessibleAction(const QString&, const std::function<void()>& qts) override
    {
        m_owner->beginBatch();
        qts();
        m_owner->endBatch(true);
    }

    void settle()
    {
        executeDelayedItemsLayout();
        updateGeometries();
    }
    void basePress(QMouseEvent* event) { QTreeWidget::mousePressEvent(event); }
    Listbox* owner() const { return m_owner; }

protected:
    void mousePressEvent(QMouseEvent* event) override { m_owner->handlePress(event); }
    // A press that went to the row it was made on, after that row moved,
    // takes the moves and the release that follow it along with it.
    void mouseMoveEvent(QMouseEvent* event) override
    {
        if (m_owner->m_pressWithheld)
            return;
        m_owner->beginBatch();
        if (event->buttons() != Qt::NoButton && !m_owner->m_pressShift.isNull()) {
            QTreeWidget::mouseMoveEvent(shifted(*event, m_owner->m_pressShift).get());
        } else {
            QTreeWidget::mouseMoveEvent(event);
        }
        m_owner->endBatch(true);
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (m_owner->m_pressWithheld)
            return;
        const QPoint shift = m_owner->m_pressShift;
        m_owner->m_pressShift = QPoint();
        m_owner->beginBatch();
        if (!shift.isNull()) {
            QTreeWidget::mouseReleaseEvent(shifted(*event, shift).get());
        } else {
            QTreeWidget::mouseReleaseEvent(event);
        }
        m_owner->endBatch(true);
    }
    // The window system sends the second press of a double click as the
    // double click alone.
    void mouseDoubleClickEvent(QMouseEvent* event) override
    {
        // The first press went to its row after the rows moved under the
        // pointer (its focus change sorted them): the second, made where
        // the first was, goes to the place the first was moved to, and its
        // release follows it. Taken where it lands, it would act on the row
        // that moved there.
        std::unique_ptr<QMouseEvent> second;
        const QPoint firstShift = m_owner->m_lastPressShift;
        bool moved = false;
        m_owner->rowUnderPress(*event, &moved);
        if (!moved && !firstShift.isNull() && !m_owner->m_pressWithheld) {
            second = shifted(*event, firstShift);
            event = second.get();
            m_owner->m_pressShift = firstShift;
        }
        if (event->button() == Qt::LeftButton && !m_owner->m_pressWithheld) {
            ListboxRow* row = m_owner->rowUnderPress(*event, &moved);
            // As in Qt, a double click below the rows is nothing at all.
            if (!row && !moved)
                return;
            if (row && row->id == m_owner->m_pressedRowId) {
                m_owner->Event_DoubleClick();
                return;
            }
        }
        // A right double click is two context clicks; a double click whose
        // first press was withheld from Qt, or that lands on another row, is
        // a press of its own.
        QPointer<Listbox> owner(m_owner);
        m_owner->handlePress(event);
        if (second && owner && !m_owner->m_pressWithheld && m_owner->m_pressShift.isNull())
            m_owner->m_pressShift = firstShift;
    }
    void keyPressEvent(QKeyEvent* event) override
    {
        m_owner->beginBatch();
        QTreeWidget::keyPressEvent(event);
        m_owner->endBatch(true);
    }

private:
    Listbox* m_owner;
};

class ListboxDelegate : public QStyledItemDelegate {
public:
    ListboxDelegate(Listbox* owner) : QStyledItemDelegate(owner), m_owner(owner) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setHeight(m_owner->m_rowHeight);
        return size;
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override
    {
        QStyleOptionViewItem opt(option);
        if (m_owner->CellBackgroundPaint) {
            // The handler draws on a picture of the cell, laid down before
            // the default painting.
            QImage cell(option.rect.size(), QImage::Format_ARGB32_Premultiplied);
            cell.fill(Qt::transparent);
            Graphics g(&cell);
            const bool handled = m_owner->Event_CellBackgroundPaint(g, index.row(), index.column());
            painter->drawImage(option.rect.topLeft(), cell);
            if (handled)
                opt.state &= ~QStyle::State_Selected;
        }
        QStyledItemDelegate::paint(painter, opt, index);
    }

private:
    Listbox* m_owner;
};

// Holds back Change until the outermost change is complete. Every program
// change of the rows or the selection goes through one.
class SelectionBatch {
public:
    explicit SelectionBatch(Listbox* list) : m_list(list)
    {
        ++m_list->m_programChanges;
        m_list->beginBatch();
    }
    ~SelectionBatch()
    {
        if (m_list)
            m_list->endBatch(false);
    }
    SelectionBatch(const SelectionBatch&) = delete;
    SelectionBatch& operator=(const SelectionBatch&) = delete;

private:
    QPointer<Listbox> m_list;
};

// Qt gives the focus to the widget under a press before that widget sees
// the press, and the focus change runs the program's handlers: a field's
// LostFocus may rename a row and sort the list, and the press would then
// land on whatever row has moved under the pointer. Every press is seen
// here first, when its window receives it, and a list under it notes the
// row the user pressed.
class ListboxPressWatcher : public QObject {
public:
    static void install()
    {
        static ListboxPressWatcher* watcher = nullptr;
        if (!watcher && QCoreApplication::instance()) {
            watcher = new ListboxPressWatcher;
            watcher->setParent(QCoreApplication::instance());
            QCoreApplication::instance()->installEventFilter(watcher);
        }
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if ((type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick) ||
            !watched->isWindowType())
            return false;
        const auto* press = static_cast<QMouseEvent*>(event);
        SeenPress& seen = seenPress();
        seen = SeenPress();
        QWidget* top = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->windowHandle() == static_cast<QWindow*>(watched))
                top = w;
        QWidget* under = top ? top->childAt(press->position().toPoint()) : nullptr;
        auto* view = under ? dynamic_cast<ListboxView*>(under->parentWidget()) : nullptr;
        if (!view || view->viewport() != under)
            return false;
        view->owner()->insertGatheredRows();
        const QPoint at = under->mapFrom(top, press->position().toPoint());
        seen.list = view->owner();
        seen.timestamp = press->timestamp();
        seen.global = press->globalPosition();
        if (auto* row = static_cast<ListboxRow*>(view->itemAt(at))) {
            seen.rowId = row->id;
            seen.yInRow = at.y() - view->visualItemRect(row).top();
        }
        return false;
    }
};

Listbox::Listbox() : Control(new ListboxView(this))
{
    ListboxPressWatcher::install();
    m_view = static_cast<ListboxView*>(Control::widget());
    ListboxView* v = view();
    v->setColumnCount(1);
    v->setRootIsDecorated(false);
    v->setItemsExpandable(false);
    v->setUniformRowHeights(true);
    v->setAllColumnsShowFocus(true);
    v->setSelectionBehavior(QAbstractItemView::SelectRows);
    v->setSelectionMode(QAbstractItemView::SingleSelection);
    v->setEditTriggers(QAbstractItemView::NoEditTriggers);
    v->setDragEnabled(false);
    v->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    v->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    v->setIconSize(QSize(16, 16));
    v->setFocusPolicy(Qt::StrongFocus);
    v->setItemDelegate(new ListboxDelegate(this));
    QHeaderView* header = v->header();
    header->setStretchLastSection(false);
    header->setSectionsMovable(false);
    header->setSectionsClickable(false);
    header->setSectionResizeMode(QHeaderView::Fixed);
    v->installEventFilter(this);
    v->viewport()->installEventFilter(this);
    // Anything that can change which rows are selected, or which row holds
    // which item, makes the selected rows be read from Qt again.
    auto selectionMoved = [this] { ++m_selectionVersion; };
    connect(v->selectionModel(), &QItemSelectionModel::selectionChanged, this, selectionMoved);
    QAbstractItemModel* model = v->model();
    connect(model, &QAbstractItemModel::rowsInserted, this, selectionMoved);
    connect(model, &QAbstractItemModel::rowsRemoved, this, selectionMoved);
    connect(model, &QAbstractItemModel::rowsMoved, this, selectionMoved);
    connect(model, &QAbstractItemModel::layoutChanged, this, selectionMoved);
    connect(model, &QAbstractItemModel::modelReset, this, selectionMoved);
    connect(v->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        // Changes that no call of ours and no handled input made (Qt's own
        // bookkeeping) still count as one change each.
        if (m_batchDepth == 0) {
            beginBatch();
            endBatch(false);
        }
    });
}

Listbox::~Listbox()
{
    // Control's destructor would delete the view only after this one has
    // run, and the view's model tells of its rows going as it goes: the
    // handlers connected above would run on a list that is no more. The view
    // goes here, with nothing of this list listening.
    m_view->removeEventFilter(this);
    m_view->viewport()->removeEventFilter(this);
    disconnect(m_view->model(), nullptr, this, nullptr);
    disconnect(m_view->selectionModel(), nullptr, this, nullptr);
    delete m_view;
    qDeleteAll(m_gathered);
}

QList<QWidget*> Listbox::inputWidgets() const
{
    return {view(), view()->viewport()};
}

ListboxRow* Listbox::rowItem(int row) const
{
    if (row < 0 || row >= ListCount())
        return nullptr;
    const int inView = view()->topLevelItemCount();
    if (row >= inView)
        return m_gathered[size_t(row - inView)];
    return static_cast<ListboxRow*>(view()->topLevelItem(row));
}

// One insertion of many rows costs Qt's model and view about what one row
// does; the rows gathered since the last call go in together, after the
// view's own and in the order they were added.
void Listbox::insertGatheredRows() const
{
    if (m_gathered.empty() || !m_view)
        return;
    const QList<QTreeWidgetItem*> rows(m_gathered.begin(), m_gathered.end());
    m_gathered.clear();
    m_view->addTopLevelItems(rows);
}

// --- columns -------------------------------------------------------------------

int Listbox::ColumnCount() const
{
    return view()->columnCount();
}

void Listbox::setColumnCount(int count)
{
    ++m_contentVersion;
    view()->setColumnCount(qMax(1, count));
    applyColumnWidths();
}

void Listbox::setColumnWidths(const QString& widths)
{
    m_columnWidths = widths;
    applyColumnWidths();
}

void Listbox::applyColumnWidths()
{
    ListboxView* v = view();
    const int total = v->viewport()->width();
    const QStringList given = m_columnWidths.split(',', Qt::SkipEmptyParts);
    const int columns = ColumnCount();
    const int listed = qMin(columns, int(given.size()));
    // Only the listed columns take room. A column past the list (a record ID
    // kept beside the text) stays hidden whatever is left over: a pixel or
    // two there would show its heading and its IDs.
    std::vector<int> widths(size_t(columns), 0);
    std::vector<bool> star(size_t(columns), false);
    int used = 0;
    int stars = 0;
    int percentUsed = 0;
    double percent = 0;
    int lastShared = -1;
    for (int c = 0; c < listed; ++c) {
        const QString text = given[c].trimmed();
        if (text == QLatin1String("*")) {
            star[size_t(c)] = true;
            ++stars;
            lastShared = c;
            continue;
        }
        int width = 0;
        if (text.endsWith('%')) {
            const double share = qMax(0.0, text.chopped(1).toDouble());
            percent += share;
            width = int(total * share / 100.0);
            percentUsed += width;
            if (share > 0)
                lastShared = c;
        } else {
            width = qMax(0, text.toInt());
            if (width > 0)
                lastShared = c;
        }
        widths[size_t(c)] = width;
        used += width;
    }
    const int rest = qMax(0, total - used);
    int starsLeft = stars;
    int restLeft = rest;
    for (int c = 0; c < listed; ++c) {
        if (!star[size_t(c)])
            continue;
        // The last "*" takes what the division leaves.
        widths[size_t(c)] = --starsLeft ? rest / stars : restLeft;
        restLeft -= widths[size_t(c)];
    }
    // The percentages were cut to whole pixels; the pixels cut off go to the
    // last column that has a share, so the columns fill what they were given.
    if (!stars && lastShared >= 0)
        widths[size_t(lastShared)] += qMax(0, int(total * percent / 100.0) - percentUsed);
    for (int c = 0; c < columns; ++c) {
        const int width = widths[size_t(c)];
        v->setColumnHidden(c, width == 0);
        if (width > 0)
            v->setColumnWidth(c, width);
    }
}

bool Listbox::HasHeading() const
{
    return !view()->isHeaderHidden();
}

void Listbox::setHasHeading(bool hasHeading)
{
    view()->setHeaderHidden(!hasHeading);
}

bool Listbox::ColumnsResizable() const
{
    return view()->header()->sectionResizeMode(0) == QHeaderView::Interactive;
}

void Listbox::setColumnsResizable(bool resizable)
{
    view()->header()->setSectionResizeMode(resizable ? QHeaderView::Interactive
                                                     : QHeaderView::Fixed);
}

QString Listbox::Heading(int column) const
{
    if (column < 0 || column >= ColumnCount())
        return {};
    return view()->headerItem()->text(column);
}

void Listbox::setHeading(int column, const QString& text)
{
    if (column < 0 || column >= ColumnCount())
        return;
    view()->headerItem()->setText(column, text);
}

void Listbox::setDefaultRowHeight(int height)
{
    insertGatheredRows();
    m_rowHeight = height;
    view()->doItemsLayout();
}

void Listbox::setSelectionType(int type)
{
    m_selectionType = type;
    view()->setSelectionMode(type == SelectionMultiple ? QAbstractItemView::ExtendedSelection
                                                       : QAbstractItemView::SingleSelection);
}

// --- rows ------------------------------------------------------------------------

void Listbox::AddRow(const QString& text)
{
    AddRow(QStringList{text});
}

void Listbox::AddRow(const QStringList& cells)
{
    ++m_contentVersion;
    auto* row = new ListboxRow(m_nextRowId++);
    for (int c = 0; c < cells.size(); ++c)
        row->setText(c, cells[c]);
    SelectionBatch batch(this);
    m_gathered.push_back(row);
    m_lastIndex = ListCount() - 1;
    // Rows that nothing asks for still reach the view once the program is
    // back in the event loop.
    if (!m_insertPosted) {
        m_insertPosted = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_insertPosted = false;
                insertGatheredRows();
            },
            Qt::QueuedConnection);
    }
}

int Listbox::ListCount() const
{
    return view()->topLevelItemCount() + int(m_gathered.size());
}

QString Listbox::Cell(int row, int column) const
{
    ListboxRow* item = rowItem(row);
    return item ? item->text(column) : QString();
}

void Listbox::setCell(int row, int column, const QString& text)
{
    ++m_contentVersion;
    if (ListboxRow* item = rowItem(row))
        if (column >= 0 && column < ColumnCount())
            item->setText(column, text);
}

PicturePtr Listbox::RowPicture(int row) const
{
    ListboxRow* item = rowItem(row);
    return item ? item->picture : nullptr;
}

void Listbox::setRowPicture(int row, PicturePtr picture)
{
    ++m_contentVersion;
    ListboxRow* item = rowItem(row);
    if (!item)
        return;
    item->picture = picture;
    if (!picture) {
        item->setRowIcon(QIcon());
        return;
    }
    // A list gives most of its rows one of two or three pictures: making the
    // icon anew for each of 50,000 rows cost more than the rows themselves.
    const QImage image = picture->composed();
    if (image.cacheKey() != m_iconImageKey || m_icon.isNull()) {
        m_icon = QIcon(QPixmap::fromImage(image));
        m_iconImageKey = image.cacheKey();
    }
    item->setRowIcon(m_icon);
}

void Listbox::RemoveRow(int row)
{
    ++m_contentVersion;
    insertGatheredRows();
    ListboxRow* item = rowItem(row);
    if (!item)
        return;
    SelectionBatch batch(this);
    delete view()->takeTopLevelItem(row);
    if (m_lastIndex == row)
        m_lastIndex = -1;
    else if (m_lastIndex > row)
        --m_lastIndex;
}

void Listbox::DeleteAllRows()
{
    ++m_contentVersion;
    SelectionBatch batch(this);
    qDeleteAll(m_gathered);
    m_gathered.clear();
    view()->clear();
    m_lastIndex = -1;
}

// --- selection ---------------------------------------------------------------------

// The selected rows are read from the selection's ranges, never by walking
// the rows: every AddRow and RemoveRow compares the selection before and
// after, and a walk would make filling a long list quadratic.
// Qt builds the whole selection anew each time it is asked for it; a
// deletion of many rows asks several times per row removed, so the rows are
// kept until the selection or the rows change.
QList<int> Listbox::selectedRows() const
{
    if (m_selectedRowsVersion == m_selectionVersion)
        return m_selectedRows;
    QList<int> rows;
    const QItemSelection selection = view()->selectionModel()->selection();
    for (const QItemSelectionRange& range : selection) {
        if (range.parent().isValid() || range.left() > 0)
            continue;
        for (int row = range.top(); row <= range.bottom(); ++row)
            rows.append(row);
    }
    m_selectedRows = rows;
    m_selectedRowsVersion = m_selectionVersion;
    return rows;
}

QSet<quint64> Listbox::selectedIds() const
{
    QSet<quint64> ids;
    for (int row : selectedRows())
        if (ListboxRow* item = rowItem(row))
            ids.insert(item->id);
    return ids;
}

int Listbox::ListIndex() const
{
    insertGatheredRows();
    const QList<int> rows = selectedRows();
    return rows.isEmpty() ? -1 : *std::min_element(rows.begin(), rows.end());
}

void Listbox::setListIndex(int row)
{
    insertGatheredRows();
    SelectionBatch batch(this);
    ListboxView* v = view();
    if (row < 0) {
        v->clearSelection();
        return;
    }
    ListboxRow* item = rowItem(row);
    if (!item)
        return;
    v->selectionModel()->setCurrentIndex(
        v->indexFromItem(item), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

bool Listbox::Selected(int row) const
{
    insertGatheredRows();
    ListboxRow* item = rowItem(row);
    return item && item->isSelected();
}

void Listbox::setSelected(int row, bool selected)
{
    insertGatheredRows();
    ListboxRow* item = rowItem(row);
    if (!item)
        return;
    SelectionBatch batch(this);
    ListboxView* v = view();
    QItemSelectionModel::SelectionFlags flags = QItemSelectionModel::Rows;
    if (!selected)
        flags |= QItemSelectionModel::Deselect;
    else if (m_selectionType == SelectionSingle)
        flags |= QItemSelectionModel::ClearAndSelect;
    else
        flags |= QItemSelectionModel::Select;
    v->selectionModel()->select(v->indexFromItem(item), flags);
}

int Listbox::SelCount() const
{
    insertGatheredRows();
    return int(selectedIds().size());
}

void Listbox::beginBatch()
{
    ++m_batchDepth;
}

void Listbox::endBatch(bool byUser)
{
    if (byUser)
        m_batchByUser = true;
    if (--m_batchDepth > 0)
        return;
    const bool user = m_batchByUser;
    m_batchByUser = false;
    QSet<quint64> now = selectedIds();
    if (user && m_requiresSelection && now.isEmpty() && !m_notifiedSelection.isEmpty()) {
        // The user cannot empty the selection: the rows selected before come
        // back (those that still exist).
        ++m_batchDepth;
        ListboxView* v = view();
        for (int row = 0; row < ListCount(); ++row)
            if (m_notifiedSelection.contains(rowItem(row)->id))
                v->selectionModel()->select(v->indexFromItem(rowItem(row)),
                                            QItemSelectionModel::Select |
                                                QItemSelectionModel::Rows);
        --m_batchDepth;
        now = selectedIds();
    }
    if (now == m_notifiedSelection)
        return;
    m_notifiedSelection = now;
    Event_Change();
}

// --- clicks ---------------------------------------------------------------------------

ListboxRow* Listbox::rowUnderPress(const QMouseEvent& event, bool* moved) const
{
    insertGatheredRows();
    auto* now = static_cast<ListboxRow*>(view()->itemAt(event.position().toPoint()));
    *moved = false;
    const SeenPress& seen = seenPress();
    if (seen.list != this || seen.timestamp != event.timestamp() ||
        seen.global != event.globalPosition())
        return now; // a press the window did not receive (sent to the list alone)
    if ((now ? now->id : 0) == seen.rowId)
        return now;
    *moved = true;
    for (int row = 0; seen.rowId && row < view()->topLevelItemCount(); ++row) {
        auto* item = static_cast<ListboxRow*>(view()->topLevelItem(row));
        if (item->id == seen.rowId)
            return item;
    }
    return nullptr;
}

void Listbox::handlePress(QMouseEvent* event)
{
    QPointer<Listbox> guard(this);
    ListboxView* v = view();
    m_pressShift = QPoint();
    m_lastPressShift = QPoint();
    // The press belongs to the row it was made on. When the rows moved
    // between the button going down and the press reaching the list (the
    // focus change it caused sorted them), it goes to that row, wherever it
    // is now; when that row is gone, or the press was made below the rows,
    // it is not applied at all.
    bool moved = false;
    ListboxRow* pressed = rowUnderPress(*event, &moved);
    std::unique_ptr<QMouseEvent> movedPress;
    if (moved && pressed) {
        v->scrollToItem(pressed);
        const QRect rect = v->visualItemRect(pressed);
        const QPoint was = event->position().toPoint();
        const QPoint to(was.x(), rect.top() + qBound(0, seenPress().yInRow, rect.height() - 1));
        m_pressShift = to - was;
        movedPress = shifted(*event, m_pressShift);
        event = movedPress.get();
    }
    const QPoint at = event->position().toPoint(); // viewport coordinates
    const QPoint local = v->viewport()->mapTo(v, at);
    // Until Qt has seen a press, the moves and the release that follow it are
    // not Qt's either.
    m_pressWithheld = true;
    Keyboard::EventScope keys(event->modifiers(), event->button());
    // A handler that reloaded the rows, set the selection or ran a modal
    // window (whose release the press never gets back) has made the press
    // stale: applied now it would select whatever row lies under the
    // pointer by then.
    const quint64 changesBefore = m_programChanges;
    const int modalsBefore = Window::modalShowingsStarted();
    const auto handlersChangedTheList = [&] {
        return m_programChanges != changesBefore || Window::modalShowingsStarted() != modalsBefore;
    };
    if (Event_MouseDown(local.x(), local.y()) || !guard)
        return;
    // A contextual press belongs to the context menu alone: it neither
    // clicks a cell nor moves the selection.
    if (event->button() == Qt::RightButton || handlersChangedTheList() || (moved && !pressed))
        return;
    QTreeWidgetItem* item = v->itemAt(at);
    if (item && event->button() == Qt::LeftButton) {
        const int row = v->indexOfTopLevelItem(item);
        const int column = v->columnAt(at.x());
        const QRect rect = v->visualItemRect(item);
        const int x = at.x() - v->columnViewportPosition(column);
        const int y = at.y() - rect.top();
        const bool taken = Event_CellClick(row, column, x, y);
        if (!guard || taken || handlersChangedTheList())
            return;
    }
    m_pressWithheld = false;
    m_lastPressShift = m_pressShift;
    m_pressedRowId =
        item && event->button() == Qt::LeftButton ? static_cast<ListboxRow*>(item)->id : 0;
    beginBatch();
    v->basePress(event);
    if (guard)
        endBatch(true);
}

// --- scrolling and sorting ---------------------------------------------------------------

int Listbox::ScrollPosition() const
{
    insertGatheredRows();
    view()->settle();
    return view()->verticalScrollBar()->value();
}

void Listbox::setScrollPosition(int row)
{
    insertGatheredRows();
    view()->settle();
    view()->verticalScrollBar()->setValue(row);
}

void Listbox::Sort()
{
    ++m_contentVersion;
    const int column = m_sortedColumn;
    if (column < 0 || column >= ColumnCount() || ListCount() < 2)
        return;
    SelectionBatch batch(this);
    ListboxView* v = view();
    const int scroll = v->verticalScrollBar()->value();
    for (int row = 0; row < v->topLevelItemCount(); ++row) {
        auto* item = static_cast<ListboxRow*>(v->topLevelItem(row));
        item->setSortKey(item->text(column));
    }
    for (ListboxRow* item : m_gathered)
        item->setSortKey(item->text(column));
    if (v->topLevelItemCount() == 0) {
        // A list being filled: nothing is in the view, so nothing is selected
        // or current, and the gathered rows go in already in order. The
        // same stable sort on the same order gives what Qt's would. The
        // prefixes are sorted side by side with their rows, so that most
        // comparisons read neighbouring memory instead of two rows anywhere
        // on the heap.
        struct Entry {
            quint64 prefix[2];
            ListboxRow* row;
        };
        std::vector<Entry> entries;
        entries.reserve(m_gathered.size());
        for (ListboxRow* row : m_gathered)
            entries.push_back({{row->sortPrefix[0], row->sortPrefix[1]}, row});
        std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
            if (a.prefix[0] != b.prefix[0])
                return a.prefix[0] < b.prefix[0];
            if (a.prefix[1] != b.prefix[1])
                return a.prefix[1] < b.prefix[1];
            return a.row->sortKey < b.row->sortKey;
        });
        for (size_t i = 0; i < entries.size(); ++i)
            m_gathered[i] = entries[i].row;
        insertGatheredRows();
    } else {
        // Sorted in place by Qt's stable sort (ListboxRow's order): the
        // selection and the current row follow their rows, and a long list
        // is not taken apart and rebuilt row by row.
        insertGatheredRows();
        v->invisibleRootItem()->sortChildren(column, Qt::AscendingOrder);
    }
    v->settle();
    v->verticalScrollBar()->setValue(scroll);
}

bool Listbox::eventFilter(QObject* watched, QEvent* event)
{
    // Whatever the view is about to handle (a paint, a press, a key) sees
    // every row.
    if (!m_gathered.empty() && (watched == view() || watched == view()->viewport()))
        insertGatheredRows();
    // Percentages follow the list's width, scroll bar or not.
    if (watched == view()->viewport() && event->type() == QEvent::Resize)
        applyColumnWidths();
    return false;
}

// --- events ---------------------------------------------------------------------------------

void Listbox::Event_Change()
{
    if (Change)
        Change();
}

bool Listbox::Event_CellClick(int row, int column, int x, int y)
{
    return CellClick ? CellClick(row, column, x, y) : false;
}

void Listbox::Event_DoubleClick()
{
    if (DoubleClick)
        DoubleClick();
}

bool Listbox::Event_MouseDown(int x, int y)
{
    return MouseDown ? MouseDown(x, y) : false;
}

bool Listbox::Event_CellBackgroundPaint(Graphics& g, int row, int column)
{
    return CellBackgroundPaint ? CellBackgroundPaint(g, row, column) : false;
}
