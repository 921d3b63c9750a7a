#pragma once

#include "framework/database/DatabaseField.h"
#include "framework/text/UndefEof.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

struct sqlite3_stmt;
class SQLDatabase;

// The rows of a SELECT, read one at a time from the engine as the caller
// moves on. A record set lives no longer than its database's connection:
// when the connection closes, the set closes too and reads as EOF.
class RecordSet {
public:
    ~RecordSet();
    RecordSet(const RecordSet&) = delete;
    RecordSet& operator=(const RecordSet&) = delete;

    bool EOF() const { return m_eof; }
    void MoveNext();
    void Close();

    int FieldCount() const { return int(m_names.size()); }
    // 1 is the first column. A column that does not exist gives a nil field.
    DatabaseField IdxField(int index);
    // By column name, in any letter case.
    DatabaseField Field(const QString& name);

    // How many rows the whole SELECT answers, counted by the engine without
    // moving this set; -1 when it cannot be counted.
    int RecordCount();

    // Edit and Update write the current row back to its table, by rowid,
    // with bound values; only the rows of a SELECT on a single table can be
    // edited. Update starts a transaction when none is open; failures set the
    // database's Error.
    bool Edit();
    bool Update();

private:
    friend class SQLDatabase;
    friend class DatabaseField;

    RecordSet(SQLDatabase* db, sqlite3_stmt* stmt, const QString& sql, bool hasRowId);
    bool start(); // steps to the first row; false on an engine error

    QString columnName(int column) const;
    QVariant columnValue(int column) const;
    std::optional<QByteArrayView> columnUtf8(int column) const;
    void setColumnValue(int column, const QVariant& value);
    void detach(); // the connection is closing
    bool step();

    SQLDatabase* m_db;
    sqlite3_stmt* m_stmt;
    QString m_sql;
    int m_offset; // 1 when column 0 is the hidden rowid
    bool m_editable = false;
    QString m_schema; // database and table of an editable set
    QString m_table;
    QStringList m_names;       // visible column names as the SELECT gives them
    QStringList m_originNames; // their names in the table
    bool m_eof = true;
    bool m_editing = false;
    QHash<int, QVariant> m_edits;
    QVector<QVariant> m_bindings; // the values bound to m_sql, for RecordCount
};
