// The append to a regular file of one name: the run log's lines, and the done mark of a group's
// journal.

#include "platform/files.h"
#include "platform/files_saves.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr int AppendFlags = O_WRONLY | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

// A regular file of one name. A second name elsewhere (a hard link put in the file's place) is
// refused as a symbolic link is: whoever may write in the folder could give it any file that the
// program may write.
bool isSingleFile(const struct stat& st) { return S_ISREG(st.st_mode) && st.st_nlink <= 1; }

} // namespace

namespace detail {

int openToAppend(const QByteArray& path)
{
    // A pipe or a device is refused before it is opened; one put in the file's place between the
    // look and the open is opened without waiting for a reader and refused before any byte.
    struct stat st {};
    if (::lstat(path.constData(), &st) != 0)
        return -1;
    if (!isSingleFile(st)) {
        errno = EINVAL;
        return -1;
    }
    const int fd = ::open(path.constData(), AppendFlags);
    if (fd < 0)
        return -1;
    if (::fstat(fd, &st) != 0 || !isSingleFile(st)) {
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
    // The folder is found whatever the case of its name, like every file of the installation.
    // The text goes into a regular file of that name alone: a link in its place is not followed
    // (whoever may write in the folder could point it at any file the program may write), a
    // missing file is made new (never through a dangling link), and a pipe, a device or a file
    // with a second name is refused.
    const QByteArray native = QFile::encodeName(resolvePathForWrite(path));
    int fd = -1;
    bool made = false;
    for (int attempt = 0; fd < 0 && attempt < 2; ++attempt) {
        fd = detail::openToAppend(native);
        if (fd < 0 && errno == ENOENT) {
            fd = ::open(native.constData(), AppendFlags | O_CREAT | O_EXCL, 0666);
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
    // Some file systems report a failed write only when the file is closed.
    const bool done = ::close(fd) == 0 && written;
    // A file made now that took nothing (a full disk, a file-size limit of 0) is not left behind
    // empty.
    struct stat st {};
    if (!done && made && ::lstat(native.constData(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size == 0)
        ::unlink(native.constData());
    return done;
}

} // namespace platform
