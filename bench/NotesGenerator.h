#pragma once

#include <QString>
#include <QtGlobal>

// Makes a notes database from a seed, the same file for the same seed and
// size: categories of very different sizes, note bodies of lines of about
// 80 characters whose lengths follow a log-normal law, a few very long
// notes and some with a secure code. The notes of every category are spread
// through the file, as years of use leave them.
struct NotesGenerator {
    int notes = 100000;
    quint32 seed = 20111230;

    // Names by which the measures find their material.
    static QString bigCategory() { return QStringLiteral("Archive"); }      // half the notes
    static QString thousandCategory() { return QStringLiteral("Projects"); } // 1% of the notes
    static QString tenCategory() { return QStringLiteral("Recipes"); }      // ten notes
    static QString note1k() { return QStringLiteral("Bench note of 1 KB"); }
    static QString note100k() { return QStringLiteral("Bench note of 100 KB"); }
    static QString note1m() { return QStringLiteral("Bench note of 1 MB"); }
    // A word in a handful of notes, and one in most of them.
    static QString rareTerm() { return QStringLiteral("quokka"); }
    static QString commonTerm() { return QStringLiteral("meeting"); }

    int categoryCount() const;
    int bigCount() const { return notes / 2; }
    int thousandCount() const { return qMax(1, notes / 100); }

    // Writes a new unencrypted file at path (which must not exist) through
    // the program's database layer. False with a message on failure.
    bool write(const QString& path, QString* error) const;
};
