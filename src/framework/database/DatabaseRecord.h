#pragma once

#include <QString>
#include <QVariant>
#include <QVector>

// The values of one new row, by column name, for SQLDatabase::InsertRecord.
// Every value is bound to the INSERT, never glued into its text.
class DatabaseRecord {
public:
    // Setting a column again replaces its value; columns keep the order in
    // which they were first set.
    void Column(const QString& name, const QString& value);
    void IntegerColumn(const QString& name, qint64 value);

    QString Column(const QString& name) const;
    qint64 IntegerColumn(const QString& name) const;

    struct Entry {
        QString name;
        QVariant value; // QString or qint64
    };
    const QVector<Entry>& entries() const { return m_entries; }

private:
    void set(const QString& name, const QVariant& value);
    const Entry* find(const QString& name) const;

    QVector<Entry> m_entries;
};
