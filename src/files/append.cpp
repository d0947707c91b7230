// The append to a regular file of one name: the run log's lines, and the done mark of a group's
// journal.

#include "files/files.h"
#include "files/saves.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace files {

namespace {

constexpr int AppendFlags = O_WRONLY | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

} // namespace

namespace detail {

int openToAppend(int dir, const QByteArray& name)
{
    // A pipe or a device is refused before it is opened; one put in the file's place between the
    // look and the open is opened without waiting for a reader and refused before any byte.
    // Another user's file there, planted where anyone may write, would take what the program
    // writes where that user reads it.
    struct stat st {};
    if (::fstatat(dir, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return -1;
    if (!isOwnSingleFile(st)) {
        errno = EINVAL;
        return -1;
    }
    const int fd = ::openat(dir, name.constData(), AppendFlags);
    if (fd < 0)
        return -1;
    if (::fstat(fd, &st) != 0 || !isOwnSingleFile(st)) {
        ::close(fd);
        errno = EINVAL;
        return -1;
    }
    return fd;
}

} // namespace detail

bool appendText(const QString& path, const QString& text)
{
    if (path.isEmpty() || pathHoldsNul(path))
        return false;
    // The folder is found whatever the case of its name, like every file of the installation, and
    // held as every write's is. The text goes into a regular file of that name alone: a link in
    // its place is not followed, a missing file is made new (never through a dangling link), and
    // a pipe, a device, another user's file or a file with a second name is refused.
    const auto [folderPath, name] = detail::splitPath(QFile::encodeName(QFileInfo(resolvePathForWrite(path)).absoluteFilePath()));
    const detail::HeldFolder folder = detail::holdFolder(folderPath, false);
    if (!folder.isOpen())
        return false;
    int fd = -1;
    bool made = false;
    for (int attempt = 0; fd < 0 && attempt < 2; ++attempt) {
        fd = detail::openToAppend(folder.fd(), name);
        if (fd < 0 && errno == ENOENT) {
            // Readable as the umask or the folder's default ACL say; written by its owner alone.
            fd = ::openat(folder.fd(), name.constData(), AppendFlags | O_CREAT | O_EXCL, 0644);
            made = fd >= 0;
        }
        // Made by another between the look and the create: looked at again.
        if (fd < 0 && errno != EEXIST && errno != ENOENT)
            return false;
    }
    if (fd < 0)
        return false;
    const QByteArray bytes = toGbk(text);
    const bool written = detail::writeAll(fd, bytes.constData(), bytes.size());
    struct stat st {};
    const bool identified = ::fstat(fd, &st) == 0;
    // Some file systems report a failed write only when the file is closed.
    const bool done = ::close(fd) == 0 && written;
    // A file made now that took nothing (a full disk, a file-size limit of 0) is not left behind
    // empty.
    if (!done && made && identified && st.st_size == 0 && detail::sameFile(folder.fd(), name, st.st_dev, st.st_ino))
        ::unlinkat(folder.fd(), name.constData(), 0);
    return done;
}

} // namespace files
