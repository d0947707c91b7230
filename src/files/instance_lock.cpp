#include "files/instance_lock.h"

#include "files/files.h"
#include "files/saves.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace files {

InstanceLock::InstanceLock(const QString& file) : file_(file) {}

InstanceLock::~InstanceLock()
{
    if (fd_ >= 0)
        ::close(fd_);
}

InstanceLock::Result InstanceLock::acquire()
{
    if (fd_ >= 0)
        return Result::Acquired;
    if (file_.isEmpty() || pathHoldsNul(file_))
        return Result::Unavailable;
    const auto [folderPath, name] = detail::splitPath(QFile::encodeName(resolvePathForWrite(file_)));
    // Its folder as a save's folder is held: another user's folder or link on the way is no
    // place for it.
    const detail::HeldFolder folder = detail::holdFolder(folderPath, true);
    if (!folder.isOpen() || name == "." || name == "..")
        return Result::Unavailable;
    constexpr int Flags = O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
    detail::Fd fd(::openat(folder.fd(), name.constData(), Flags | O_CREAT, 0600));
    struct stat st {};
    if (fd.get() >= 0 && (::fstat(fd.get(), &st) != 0 || !detail::isOwnSingleFile(st)))
        fd.reset(-1);
    // Anything else at its name (another user's file, a link, a folder) is no lock of this user's:
    // where they may remove it (their own folder), a file of their own takes its place.
    if (fd.get() < 0) {
        struct stat there {}, here {};
        if (::fstatat(folder.fd(), name.constData(), &there, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISDIR(there.st_mode) &&
            ::fstat(folder.fd(), &here) == 0 && here.st_uid == ::geteuid() && ::unlinkat(folder.fd(), name.constData(), 0) == 0) {
            fd.reset(::openat(folder.fd(), name.constData(), Flags | O_CREAT | O_EXCL, 0600));
            if (fd.get() >= 0 && (::fstat(fd.get(), &st) != 0 || !detail::isOwnSingleFile(st)))
                fd.reset(-1);
        }
    }
    if (fd.get() < 0)
        return Result::Unavailable;
    // Only its user may open it, whatever made it more open: whoever may open it may hold it.
    if ((st.st_mode & 07777) != 0600 && ::fchmod(fd.get(), 0600) != 0)
        return Result::Unavailable;
    // A program started from this one (the external updater) does not inherit it.
    if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0)
        return errno == EWOULDBLOCK ? Result::HeldByAnother : Result::Unavailable;
    fd_ = fd.release();
    return Result::Acquired;
}

} // namespace files
