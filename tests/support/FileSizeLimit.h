#pragma once

#include <QtGlobal>
#include <sys/resource.h>

namespace bwtest {

// Caps the size of every file this process writes, for as long as it lives:
// the system refuses a write past the cap, as it would on a full disk. Needs
// no special rights, unlike filling a real file system.
class FileSizeLimit {
public:
    explicit FileSizeLimit(qint64 bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = nullptr;
};

} // namespace bwtest
