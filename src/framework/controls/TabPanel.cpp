/*
 * Keeps a window's controls in step with the selected tab. Each control carries its tab number as
 * a dynamic property, so the panel holds no member list and scans the window's controls instead. A
 * tab change signalled by Qt runs that scan and then Event_Change; Event_Open runs it for the tab
 * selected at opening.
 */
#include "framework/controls/TabPanel.h"

#include "framework/app/Window.h"

#include <QTabWidget>

namespace {
const char* const kPanelIndex = "bwPanelIndex";
}

TabPanel::TabPanel() : Control(new QTabWidget)
{
    QTabWidget* t = tabs();
    t->setFocusPolicy(Qt::TabFocus);
    t->setDocumentMode(false);
    connect(t, &QTabWidget::currentChanged, this, [this] {
        // Controls switch first, so a Change handler finds the new tab's set in place.
        showSelectedPanel();
        Event_Change();
    });
}

QTabWidget* TabPanel::tabs() const
{
    return static_cast<QTabWidget*>(widget());
}

void TabPanel::Append(const QString& caption)
{
    m_captions << caption;
    // The pages stay empty: the tab's controls sit on the window above the
    // panel, so their bounds are the window's.
    auto* page = new QWidget;
    page->setFocusPolicy(Qt::NoFocus);
    // The first tab moves the current index from -1 to 0, which Qt would signal as a change.
    const QSignalBlocker quiet(tabs());
    tabs()->addTab(page, caption);
}

int TabPanel::PanelCount() const
{
    return tabs()->count();
}

QString TabPanel::Caption(int panel) const
{
    return tabs()->tabText(panel);
}

int TabPanel::Value() const
{
    return tabs()->currentIndex();
}

void TabPanel::setValue(int panel)
{
    // With three tabs, -1 and 3 are both ignored.
    if (panel < 0 || panel >= PanelCount())
        return;
    tabs()->setCurrentIndex(panel);
}

int TabPanel::PanelIndex(const Control* control)
{
    const QVariant index = control->property(kPanelIndex);
    // A control never given a tab counts as on tab 0.
    return index.isValid() ? index.toInt() : 0;
}

void TabPanel::setPanelIndex(Control* control, int panel)
{
    control->setProperty(kPanelIndex, panel);
    // Under any other parent the number is just stored.
    if (auto* panelOwner = qobject_cast<TabPanel*>(control->Parent()))
        control->setShownByContainer(panel == panelOwner->Value());
}

void TabPanel::showSelectedPanel()
{
    Window* owner = window();
    if (!owner)
        return;
    const int selected = Value();
    for (int i = 0; i < owner->ControlCount(); ++i) {
        Control* control = owner->ControlAt(i);
        if (control->Parent() == this)
            control->setShownByContainer(PanelIndex(control) == selected);
    }
}

void TabPanel::Event_Open()
{
    // Every control of the window exists by now, its tab included.
    showSelectedPanel();
    Control::Event_Open();
}

void TabPanel::Event_Change()
{
    if (Change)
        Change();
}
