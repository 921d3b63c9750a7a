/*
 * Implements the two helpers that store one known category under a key and read it back over a
 * separate connection.
 */
#include "SecurityFixture.h"

#include "framework/database/SQLDatabase.h"

void SecurityTest::makeKeptDatabase(const QString& key)
{
    makeDatabase(key);
    ASSERT_GT(addCategory("Kept"), 0);
    closeDatabase();
}

bool SecurityTest::keptCategoryReadableWith(const QString& key) const
{
    SQLDatabase db;
    db.setDatabaseFile(databaseFile());
    db.setEncryptionKey(key);
    if (!db.Connect())
        return false;
    auto rows = db.SQLSelect("SELECT Category FROM Categories");
    const bool kept = rows && !rows->EOF() && rows->Field("Category").StringValue() == "Kept";
    // The rows go before the connection they were read from is closed.
    rows.reset();
    db.Close();
    return kept;
}
