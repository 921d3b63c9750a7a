#pragma once

#include "framework/files/PendingFile.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace bwtest {

const char* stepName(PendingFile::Step step);

// Runs write once to its end to learn the steps of the files it writes,
// then once for each of those steps in a child process (a death test) that
// is killed there, as a crash or a power cut would stop it. prepare puts
// the files back as they were before each run; check looks at what each
// killed run left behind, told the step it was killed at. The test must
// share its FreshHome with child processes first.
void killAtEachStep(const std::function<void()>& prepare, const std::function<void()>& write,
                    const std::function<void(PendingFile::Step)>& check);

// Checks what a write of the file at target, killed at step in a folder
// that takes nameless files, left there: target as it was before (nullopt:
// absent) until the new file took its place, then whole with after; a
// temporary name beside it only between the link and the rename of a
// replacement, which nothing else passes through; nothing else at all but
// the files the writer keeps beside its file for good (a lock file), named
// in kept.
void expectKilledWriteLeft(const QString& target, const std::optional<QByteArray>& before,
                           const QByteArray& after, PendingFile::Step step,
                           const QStringList& kept = {});

// The names in folder of the shape a killed write may leave for an instant
// while it replaces a file (".name.part-XXXXXX").
QStringList temporariesIn(const QString& folder);

// Every name in folder, hidden ones too, sorted.
QStringList entriesOf(const QString& folder);

} // namespace bwtest
