#include "platform/files.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

bool fileCanBeMadeIn(const QString& folder)
{
    if (folder.isEmpty() || pathHoldsNul(folder))
        return false;
    const QByteArray path = QFile::encodeName(folder);
    // An unnamed file is made as a named one would be (the folder's permissions, a read-only
    // mount, a full inode table), and the file system drops it with its last descriptor.
    const int fd = ::open(path.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (fd >= 0) {
        ::close(fd);
        return true;
    }
    // A file system without unnamed files says so in one of these ways; any other error is the
    // folder's answer.
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
        return false;
    struct stat st {};
    return ::stat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode) && ::faccessat(AT_FDCWD, path.constData(), W_OK | X_OK, AT_EACCESS) == 0;
}

} // namespace platform
