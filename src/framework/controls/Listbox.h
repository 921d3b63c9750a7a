#pragma once

#include "framework/app/Control.h"
#include "framework/graphics/Picture.h"

#include <QIcon>
#include <QPoint>
#include <QSet>
#include <QStringList>
#include <vector>

class Graphics;
class ListboxView;
class ListboxRow;
class QMouseEvent;
class QTreeWidgetItem;

// A list of rows with one or more columns, some of which may be hidden (a
// record ID kept beside the visible text).
//
// Departures from Qt that callers rely on:
// - Rows are never sorted behind the caller's back: AddRow appends, and the
//   rows are ordered only when Sort is called (case-insensitive, stable, on
//   SortedColumn). A row number given back by LastIndex stays valid until
//   the caller sorts or removes rows.
// - Change is raised once for every call (or user action) that changes the
//   set of selected rows, after the change is complete: emptying a list that
//   had a selection raises it with the list already empty; a sort that keeps
//   the same rows selected raises nothing.
// - A press raises MouseDown, then (left button, on a row) CellClick, and
//   only then moves the selection. A press whose MouseDown or CellClick
//   handler changed the rows or the selection, or ran a modal window, is not
//   applied afterwards: the handler's list stands.
// - A press acts on the row that was under the pointer when the button went
//   down. When the rows moved before the press reached the list (the focus
//   change it caused ran a handler that sorted them), it goes to that row
//   wherever it now is, scrolled into view, and its moves and release go
//   along; when that row is gone it is not applied at all.
// - A right-button press is contextual (Keyboard::IsContextualClick): it
//   raises MouseDown and nothing else, no CellClick, no selection move, no
//   Change. Ctrl with the left button extends the selection as usual.
// - DoubleClick only on a row, never on the empty space below the last one.
// - KeyDown answering True keeps the key from Qt's type-ahead search.
// - AddRow, RemoveRow, ListIndex and SelCount take time for the selection,
//   not for the whole list.
// - Rows added one after another are gathered and handed to Qt in one go
//   (inserting them one at a time cost more than reading them from the
//   database): before any call that selects, removes or scrolls, before the
//   view handles an event and whenever widget() is reached. Cell, setCell,
//   RowPicture and setRowPicture work on gathered rows as on the others.
class Listbox : public Control {
    Q_OBJECT
public:
    Listbox();
    ~Listbox() override;

    // Columns.
    int ColumnCount() const;
    void setColumnCount(int count);
    // Comma-separated widths: "100%" (of the list's width), "40" (pixels) or
    // "*" (what is left). Columns without a width, or with width 0, are
    // hidden at every width of the list; what the percentages leave when cut
    // to whole pixels goes to the last listed column that has a width.
    QString ColumnWidths() const { return m_columnWidths; }
    void setColumnWidths(const QString& widths);
    bool HasHeading() const;
    void setHasHeading(bool hasHeading);
    // Whether the user may drag the edges of the headings to resize the
    // columns. A width the user gave lasts until the list's own width
    // changes; then the widths are those of ColumnWidths again.
    bool ColumnsResizable() const;
    void setColumnsResizable(bool resizable);
    QString Heading(int column) const;
    void setHeading(int column, const QString& text);
    int DefaultRowHeight() const { return m_rowHeight; }
    void setDefaultRowHeight(int height);
    void setTextFont(const QString& font) { applyTextFont(font); }
    void setTextSize(double size) { applyTextSize(size); }

    // 0: one row at a time; 1: several rows (Shift and Ctrl clicks).
    enum SelectionTypes { SelectionSingle = 0, SelectionMultiple = 1 };
    int SelectionType() const { return m_selectionType; }
    void setSelectionType(int type);
    // Once a row is selected, the user cannot leave the list with none.
    bool RequiresSelection() const { return m_requiresSelection; }
    void setRequiresSelection(bool required) { m_requiresSelection = required; }

    // Rows.
    void AddRow(const QString& text);
    void AddRow(const QStringList& cells);
    int ListCount() const;
    // The row that the last AddRow added; -1 when none.
    int LastIndex() const { return m_lastIndex; }
    QString Cell(int row, int column) const;
    void setCell(int row, int column, const QString& text);
    QString List(int row) const { return Cell(row, 0); }
    PicturePtr RowPicture(int row) const;
    void setRowPicture(int row, PicturePtr picture);
    void RemoveRow(int row);
    void DeleteAllRows();
    // Changes whenever a row is added, removed, changed or moved: equal
    // values mean the rows are still exactly as they were.
    quint64 contentVersion() const { return m_contentVersion; }

    // Selection. ListIndex is the first selected row, -1 for none; setting
    // it selects that row alone (-1 selects none).
    int ListIndex() const;
    void setListIndex(int row);
    bool Selected(int row) const;
    void setSelected(int row, bool selected);
    int SelCount() const;

    // The first row shown at the top.
    int ScrollPosition() const;
    void setScrollPosition(int row);

    int SortedColumn() const { return m_sortedColumn; }
    void setSortedColumn(int column) { m_sortedColumn = column; }
    void Sort();

    // Owner events.
    std::function<void()> Change;
    std::function<bool(int row, int column, int x, int y)> CellClick;
    std::function<void()> DoubleClick;
    std::function<bool(int x, int y)> MouseDown;
    // Called before a cell is painted; the graphics cover the cell. Answer
    // True when the handler painted the selection highlight itself too.
    std::function<bool(Graphics& g, int row, int column)> CellBackgroundPaint;

    QList<QWidget*> inputWidgets() const override;

protected:
    virtual void Event_Change();
    virtual bool Event_CellClick(int row, int column, int x, int y);
    virtual void Event_DoubleClick();
    virtual bool Event_MouseDown(int x, int y);
    virtual bool Event_CellBackgroundPaint(Graphics& g, int row, int column);
    bool eventFilter(QObject* watched, QEvent* event) override;
    void settleWidget() const override { insertGatheredRows(); }

private:
    friend class ListboxView;
    friend class ListboxDelegate;
    friend class SelectionBatch;
    friend class ListboxPressWatcher;

    ListboxView* view() const { return m_view; }
    void insertGatheredRows() const;
    ListboxRow* rowItem(int row) const;
    QList<int> selectedRows() const;
    QSet<quint64> selectedIds() const;
    void beginBatch();
    void endBatch(bool byUser);
    void applyColumnWidths();
    void handlePress(QMouseEvent* event);
    // The row under the pointer when the button of this press went down;
    // moved tells whether the rows have moved under the pointer since.
    ListboxRow* rowUnderPress(const QMouseEvent& event, bool* moved) const;

    ListboxView* m_view = nullptr;
    // Rows added but not yet handed to the view, in order after its own.
    mutable std::vector<ListboxRow*> m_gathered;
    mutable bool m_insertPosted = false;
    // The selected rows as last read from Qt's selection, and the count of
    // selection and row changes they were read at.
    quint64 m_selectionVersion = 0;
    mutable quint64 m_selectedRowsVersion = ~quint64(0);
    mutable QList<int> m_selectedRows;
    QString m_columnWidths;
    int m_rowHeight = 20;
    int m_selectionType = SelectionSingle;
    bool m_requiresSelection = false;
    int m_lastIndex = -1;
    int m_sortedColumn = 0;
    quint64 m_nextRowId = 1;
    // The icon made for the last picture given to a row, by its image's cache
    // key (which changes whenever the image does).
    qint64 m_iconImageKey = 0;
    QIcon m_icon;
    int m_batchDepth = 0;
    bool m_batchByUser = false;
    bool m_pressWithheld = false;
    quint64 m_programChanges = 0;
    quint64 m_contentVersion = 0;
    quint64 m_pressedRowId = 0; // the row of the last press handed to Qt
    // How far the press handed to Qt was moved to reach its row; its moves
    // and its release follow it.
    QPoint m_pressShift;
    // The same for the last press handed to Qt, kept past its release: the
    // second press of a double click goes where the first one went.
    QPoint m_lastPressShift;
    QSet<quint64> m_notifiedSelection;
};
