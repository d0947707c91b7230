// Whether the saves of the running user can be made in a folder, asked once at the start.

#include "platform/files.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <optional>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace platform {

namespace {

// A new file of one byte, as a save's temporary holds, without a name: it never shows in the
// folder and goes with its close, so that the question leaves nothing behind. An empty file
// would not do: a full disk makes one, as it takes no block. Nothing when the file system makes
// no such file.
std::optional<bool> unnamedFileTakesAByte(const QByteArray& folder)
{
    const int fd = ::open(folder.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (fd < 0) {
        // A file system without unnamed files says so in one of these ways; any other error is
        // the folder's answer.
        if (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)
            return std::nullopt;
        return false;
    }
    ssize_t n = -1;
    do
        n = ::write(fd, "\n", 1);
    while (n < 0 && errno == EINTR);
    ::close(fd);
    return n == 1;
}

// Where there are no unnamed files: the folder's permissions for this user, and room left.
bool folderTakesFiles(const QByteArray& folder)
{
    struct stat st {};
    struct statvfs fs {};
    return ::stat(folder.constData(), &st) == 0 && S_ISDIR(st.st_mode) &&
           ::faccessat(AT_FDCWD, folder.constData(), W_OK | X_OK, AT_EACCESS) == 0 && ::statvfs(folder.constData(), &fs) == 0 &&
           (::geteuid() == 0 ? fs.f_bfree : fs.f_bavail) > 0;
}

// Whether every file in `folder` whose name matches one of `names` can be replaced by this user:
// a save renames its new file over the old one, which a sticky folder allows only the file's or
// the folder's owner, and the rewrite keeps a file this user may not write. A file that allows no
// writing at all is kept by design, whoever owns it, and asks nothing here.
bool namedFilesReplaceable(const QByteArray& folder, const QStringList& names)
{
    if (names.isEmpty())
        return true;
    // A folder that cannot be listed can still take saves under names known beforehand: nothing
    // is known against them.
    DIR* const dir = ::opendir(folder.constData());
    if (!dir)
        return true;
    QList<QByteArray> patterns;
    for (const QString& name : names)
        patterns << QFile::encodeName(name);
    const uid_t me = ::geteuid();
    struct stat folderSt {};
    const bool sticky = ::fstat(::dirfd(dir), &folderSt) == 0 && (folderSt.st_mode & S_ISVTX) && folderSt.st_uid != me && me != 0;
    bool replaceable = true;
    while (replaceable) {
        const dirent* e = ::readdir(dir);
        if (!e)
            break;
        if (std::none_of(patterns.cbegin(), patterns.cend(), [e](const QByteArray& p) { return ::fnmatch(p.constData(), e->d_name, FNM_CASEFOLD) == 0; }))
            continue;
        struct stat st {};
        if (::fstatat(::dirfd(dir), e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || st.st_uid == me)
            continue;
        const bool writable = !S_ISREG(st.st_mode) || ::faccessat(::dirfd(dir), e->d_name, W_OK, AT_EACCESS) == 0;
        const bool keptByDesign = S_ISREG(st.st_mode) && (st.st_mode & 0222) == 0;
        replaceable = keptByDesign || (!sticky && writable);
    }
    ::closedir(dir);
    return replaceable;
}

} // namespace

bool savesCanBeMadeIn(const QString& folder, const QStringList& names)
{
    if (folder.isEmpty() || pathHoldsNul(folder))
        return false;
    const QByteArray path = QFile::encodeName(folder);
    const std::optional<bool> made = unnamedFileTakesAByte(path);
    return (made ? *made : folderTakesFiles(path)) && namedFilesReplaceable(path, names);
}

} // namespace platform
