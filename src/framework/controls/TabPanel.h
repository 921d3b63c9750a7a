#pragma once

#include "framework/app/Control.h"

#include <QStringList>

class QTabWidget;

// Tabs over a pane. The controls shown on a tab are controls of the window
// like any other, with their bounds in the window's coordinates: a control
// whose Parent is the panel belongs to the tab given by its PanelIndex and
// shows only while that tab is selected (its own Visible is left alone).
// Controls placed on the window itself show on every tab.
//
// Value is the selected tab, counted from 0. Change is raised whenever it
// changes, by the user or by program, and never for setting the same tab.
class TabPanel : public Control {
    Q_OBJECT
public:
    TabPanel();

    void Append(const QString& caption);
    int PanelCount() const;
    QString Caption(int panel) const;

    int Value() const;
    void setValue(int panel);

    // The tab a control belongs to.
    static int PanelIndex(const Control* control);
    static void setPanelIndex(Control* control, int panel);

    std::function<void()> Change;

    QString snapshotText() const override { return m_captions.join(u','); }

protected:
    void Event_Open() override;
    virtual void Event_Change();

private:
    QTabWidget* tabs() const;
    void showSelectedPanel();

    QStringList m_captions;
};
