#pragma once
// One running program for each user's records on an installation: a lock on a file among the
// records it guards (LockFileName), held for the whole run. The file is made readable and writable
// by its user alone, so that no other user can open it, and so hold it; the system drops the lock
// when the process ends in any way (a crash, a power cut, a kill), so a lock is never left behind
// to refuse anyone.

#include <QString>

namespace files {

class InstanceLock {
public:
    enum class Result {
        Acquired,      // this is the only running program on the file; held until destruction
        HeldByAnother, // another running program holds the lock
        Unavailable,   // the file cannot be made or locked, or is not this user's own
    };

    // The lock of the file `file`, made in its folder (and the folder too) when missing.
    explicit InstanceLock(const QString& file);
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // Takes the lock without waiting; Acquired again when it is already ours.
    Result acquire();
    bool isLocked() const { return fd_ >= 0; }
    QString file() const { return file_; }

private:
    QString file_;
    int fd_ = -1;
};

} // namespace files
