#pragma once

#include <sys/resource.h>

namespace bwtest {

// Limits the size of every file this process writes, for as long as it
// lives: a write past the limit fails with EFBIG. Unlike a read-only folder
// this stops root as well, so a copy can be made to fail under CI.
class FileSizeLimit {
public:
    explicit FileSizeLimit(long bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = nullptr;
};

} // namespace bwtest
