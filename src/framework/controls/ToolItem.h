#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class QAction;
class Toolbar;

// An item of a toolbar, known by its Name: the toolbar's Action event
// hands it over, and the owner tells the items apart by that name.
class ToolItem : public QObject {
    Q_OBJECT
public:
    ToolItem();
    ~ToolItem() override;

    QString Name() const { return m_name; }
    void setName(const QString& name) { m_name = name; }
    QString Caption() const { return m_caption; }
    void setCaption(const QString& caption);
    QString HelpTag() const { return m_helpTag; }
    void setHelpTag(const QString& tag);
    bool Enabled() const { return m_enabled; }
    void setEnabled(bool enabled);

    Toolbar* toolbar() const { return m_toolbar; }

    // Clicks the item by program: the toolbar's Action runs before Push
    // returns. A disabled item or a separator does nothing.
    void Push();

    // The Qt action that shows the item (made when it is appended).
    QAction* action() const { return m_action; }

protected:
    friend class Toolbar;
    virtual void refresh();
    void attach(Toolbar* toolbar, QAction* action);

private:
    QString m_name;
    QString m_caption;
    QString m_helpTag;
    bool m_enabled = true;
    Toolbar* m_toolbar = nullptr;
    QPointer<QAction> m_action;
};
