#pragma once

#include <QByteArrayView>
#include <QString>
#include <QVariant>
#include <optional>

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
    // The engine's own bytes of a text or blob value (empty for NULL),
    // without making a QString of them: reading every note of a large file
    // for a search spends most of its time there otherwise. Nothing for a
    // number or an edited value, which are read with StringValue. The view
    // lasts until the set moves on.
    std::optional<QByteArrayView> Utf8Bytes() const;

    void setStringValue(const QString& value);
    void setIntegerValue(qint64 value);

private:
    friend class RecordSet;
    DatabaseField(RecordSet* set, int column) : m_set(set), m_column(column) {}

    RecordSet* m_set = nullptr;
    int m_column = -1; // 0-based among the visible columns
};
