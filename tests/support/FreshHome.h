#pragma once

#include <QString>
#include <QTemporaryDir>

namespace bwtest {

// Points HOME and the XDG folders at a new temporary folder for as long as
// it lives, so that nothing a test does can reach the real user's files.
class FreshHome {
public:
    FreshHome();
    ~FreshHome();
    FreshHome(const FreshHome&) = delete;
    FreshHome& operator=(const FreshHome&) = delete;

    QString path() const { return m_root; }

    // A death test re-runs its test from the start in a child process that
    // then dies; this makes the child's FreshHome the same folder, so the
    // test can look at what the child left behind.
    void shareWithChildProcesses();
    QString configDir() const;    // XDG_CONFIG_HOME
    QString documentsDir() const; // HOME/Documents (not created)

private:
    QTemporaryDir m_dir;
    QString m_root;
    QByteArray m_oldHome, m_oldConfig, m_oldData, m_oldCache, m_oldRuntime;
};

// Sets the process-wide environment that every test process runs under
// (offscreen platform, pinned locale, a first fresh HOME). Called by the
// test main before the QApplication exists.
void prepareProcessEnvironment();

// What a test process answers when it cannot run here at all (CTest's
// SKIP_RETURN_CODE).
constexpr int kSkippedExitCode = 77;

} // namespace bwtest
