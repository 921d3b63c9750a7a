/*
 * Checks what a file write leaves on disk when its process dies part-way. killAtEachStep records
 * the steps of one complete write through PendingFile's test hook, then repeats the write once per
 * recorded step in a child that kills itself there, and calls check in the parent.
 * expectKilledWriteLeft serves such a check: from the step and the former content it works out
 * which names and bytes must be there, and lists the folder with entriesOf and temporariesIn.
 */
#include "support/KillAtStep.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <csignal>
#include <gtest/gtest.h>
#include <vector>

namespace bwtest {

const char* stepName(PendingFile::Step step)
{
    switch (step) {
    case PendingFile::Step::Opened:
        return "opened";
    case PendingFile::Step::Wrote:
        return "wrote";
    case PendingFile::Step::Flushed:
        return "flushed";
    case PendingFile::Step::Linked:
        return "linked";
    case PendingFile::Step::Renaming:
        return "renaming";
    }
    return "?";
}

void killAtEachStep(const std::function<void()>& prepare, const std::function<void()>& write,
                    const std::function<void(PendingFile::Step)>& check)
{
    std::vector<PendingFile::Step> steps;
    prepare();
    PendingFile::setStepHookForTesting([&](PendingFile::Step step) { steps.push_back(step); });
    write();
    // The hook refers to the local steps vector, so it must not outlive the recording run.
    PendingFile::setStepHookForTesting({});
    ASSERT_FALSE(steps.empty()) << "the write went through no file";

    for (size_t n = 1; n <= steps.size(); ++n) {
        SCOPED_TRACE(testing::Message() << "killed at step " << n << " of " << steps.size() << " ("
                                        << stepName(steps[n - 1]) << ")");
        prepare();
        EXPECT_EXIT(
            {
                size_t seen = 0;
                PendingFile::setStepHookForTesting([&](PendingFile::Step) {
                    // Counts from 1 as n does: with n = 3 two steps pass and the child dies at the
                    // third.
                    if (++seen == n)
                        ::raise(SIGKILL);
                });
                write();
            },
            ::testing::KilledBySignal(SIGKILL), "");
        check(steps[n - 1]);
    }
}

void expectKilledWriteLeft(const QString& target, const std::optional<QByteArray>& before,
                           const QByteArray& after, PendingFile::Step step, const QStringList& kept)
{
    const QFileInfo info(target);
    const QString folder = info.absolutePath();
    const bool replacing = before.has_value();
    // A target that was absent appears at Linked. A replacement is linked under a temporary name
    // first, so at Linked and Renaming the target still holds its old content.
    const bool placed = !replacing && step == PendingFile::Step::Linked;
    const bool named =
        replacing && (step == PendingFile::Step::Linked || step == PendingFile::Step::Renaming);

    EXPECT_EQ(temporariesIn(folder).size(), named ? 1 : 0)
        << temporariesIn(folder).join(", ").toStdString();
    QStringList rest = entriesOf(folder);
    for (const QString& name : temporariesIn(folder) + kept)
        rest.removeAll(name);
    EXPECT_EQ(rest.join(", "), replacing || placed ? info.fileName() : QString())
        << "nothing but the target";

    QFile file(target);
    const QByteArray now = file.open(QIODevice::ReadOnly) ? file.readAll() : "<missing>";
    // A new file killed before Linked has no content to compare; the check of the names above
    // already requires it to be absent.
    if (placed || replacing) {
        EXPECT_EQ(now, placed ? after : *before);
    }
}

QStringList temporariesIn(const QString& folder)
{
    static const QRegularExpression shape("^\\..+\\.part-[A-Za-z0-9]{6}$");
    return entriesOf(folder).filter(shape);
}

QStringList entriesOf(const QString& folder)
{
    return QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace bwtest
