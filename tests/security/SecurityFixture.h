#pragma once

#include "support/NotesProgram.h"

#include <QString>

// The program on a database that holds one category, "Kept", so that a test
// can tell whether a key still opens what was stored under it.
class SecurityTest : public bwtest::NotesProgramTest {
protected:
    // Makes the notes database at the default place, keyed with key (no key:
    // unencrypted), holding the one category, and lets it go.
    void makeKeptDatabase(const QString& key);
    // Whether a fresh connection with key finds that category.
    bool keptCategoryReadableWith(const QString& key) const;
};
