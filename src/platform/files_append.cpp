// The append of a line to the run log.

#include "platform/files.h"
#include "platform/files_saves.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

bool appendText(const QString& path, const QString& text)
{
    if (path.isEmpty() || pathHoldsNul(path))
        return false;
    // The folder is found whatever the case of its name, like every file of the installation.
    // The text goes into a regular file of that name alone: a link in its place is not followed
    // (whoever may write in the folder could point it at any file the program may write), a
    // missing file is made new (never through a dangling link), and a pipe or a device is
    // refused before it is opened, or when one took the file's place meanwhile, before any byte.
    const QByteArray native = QFile::encodeName(resolvePathForWrite(path));
    constexpr int Flags = O_WRONLY | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    int fd = -1;
    bool made = false;
    for (int attempt = 0; fd < 0 && attempt < 2; ++attempt) {
        struct stat st {};
        if (::lstat(native.constData(), &st) == 0) {
            if (!S_ISREG(st.st_mode))
                return false;
            fd = ::open(native.constData(), Flags);
        } else if (errno == ENOENT) {
            fd = ::open(native.constData(), Flags | O_CREAT | O_EXCL, 0666);
            made = fd >= 0;
        }
        // Made by another between the look and the create: looked at again.
        if (fd < 0 && errno != EEXIST && errno != ENOENT)
            return false;
    }
    if (fd < 0)
        return false;
    struct stat st {};
    const QByteArray bytes = toGbk(text);
    const bool written = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && detail::writeAll(fd, bytes.constData(), bytes.size());
    // Some file systems report a failed write only when the file is closed.
    const bool done = ::close(fd) == 0 && written;
    // A file made now that took nothing (a full disk, a file-size limit of 0) is not left behind
    // empty.
    if (!done && made && ::lstat(native.constData(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size == 0)
        ::unlink(native.constData());
    return done;
}

} // namespace platform
