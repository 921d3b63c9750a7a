#pragma once

#include <QString>
#include <QVariant>

class RecordSet;

// One column of a record set's current row. Reading it reads the row;
// setting it (after RecordSet::Edit) keeps the new value for Update. A field
// is a handle for immediate use: it must not outlive its record set.
class DatabaseField {
public:
    DatabaseField() = default;

    // "nil": the record set has no such column.
    bool isNull() const { return m_set == nullptr; }
    QString Name() const;

    // NULL reads as "", integers as decimal text, text and blobs as UTF-8.
    QString StringValue() const;
    // Whole numbers as they are; real numbers and text by Val, truncated.
    qint64 IntegerValue() const;
    // The value with its type (an invalid QVariant for NULL).
    QVariant Value() const;

    void setStringValue(const QString& value);
    void setIntegerValue(qint64 value);

private:
    friend class RecordSet;
    DatabaseField(RecordSet* set, int column) : m_set(set), m_column(column) {}

    RecordSet* m_set = nullptr;
    int m_column = -1; // 0-based among the visible columns
};
