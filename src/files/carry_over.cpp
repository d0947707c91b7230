#include "files/carry_over.h"

#include "files/files.h"
#include "files/own_place.h"
#include "files/saves.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace files {

using detail::Fd;

namespace {

// Reads the whole of the open regular file `fd` of `size` bytes.
std::optional<QByteArray> readAllOf(int fd, qint64 size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    qint64 got = 0;
    while (got < size) {
        const ssize_t n = ::read(fd, bytes.data() + got, static_cast<size_t>(size - got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return std::nullopt;
        got += n;
    }
    char more = 0;
    if (::read(fd, &more, 1) != 0)
        return std::nullopt; // grown meanwhile: not the file judged
    return bytes;
}

} // namespace

CarryOver carryOverOwnFiles(const QString& dataDir)
{
    const QStringList folders = detail::installedFoldersKeptElsewhere(dataDir);
    CarryOver result;
    if (folders.isEmpty() || ownFolder().isEmpty())
        return result;
    for (const QString& folder : folders) {
        const bool records = QFileInfo(folder).fileName().compare(QStringLiteral("ksdata"), Qt::CaseInsensitive) == 0;
        // The installation's folder as a write's folder is judged: another user's link or folder
        // on its way is not gone into.
        const detail::HeldFolder held = detail::holdFolder(QFile::encodeName(folder), false);
        if (!held.isOpen())
            continue;
        for (const QByteArray& name : detail::namesIn(held.fd())) {
            const QString file = QFile::decodeName(name);
            // A leftover of a save is the start's recovery's to deal with.
            if (QFile::encodeName(file) != name || holdsSaveMark(file) || !(records ? isOwnRecordFolderName(file) : isOwnDataFolderName(file)))
                continue;
            const QString from = folder + u'/' + file;
            // What is read is what was judged: a regular file of this user's with no other name,
            // opened without following a link or waiting on a pipe.
            const Fd fd(::openat(held.fd(), name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
            struct stat st {};
            if (fd.get() < 0 || ::fstat(fd.get(), &st) != 0 || !detail::isOwnSingleFile(st) || st.st_size > TextFileMaxBytes)
                continue;
            const QString to = ownPlace(from);
            const QString there = resolvePath(to);
            struct stat own {};
            const bool taken = ::lstat(QFile::encodeName(there).constData(), &own) == 0;
            // The first-run flag is copied: the installation's stays for every other user who has
            // none of their own yet.
            const bool flag = !records && isFirstRunFlagName(file);
            if (flag && taken)
                continue;
            const std::optional<QByteArray> bytes = readAllOf(fd.get(), st.st_size);
            // Their own copy with these very bytes is a move cut short (a start ended between the
            // save and the removal): the move is finished. A leftover older than their own copy is
            // one an earlier build copied rather than moved: the stale one, and it goes too. Any
            // other is never replaced.
            const bool cutShort = taken && bytes && holdsBytes(there, *bytes);
            const bool stale = taken && !cutShort && S_ISREG(own.st_mode) &&
                               std::pair(st.st_mtim.tv_sec, st.st_mtim.tv_nsec) < std::pair(own.st_mtim.tv_sec, own.st_mtim.tv_nsec);
            if (taken && !cutShort && !stale) {
                result.kept << from;
                continue;
            }
            if (!taken && (!bytes || saveGroup({{to, *bytes, st.st_mode & 0777}}) != GroupSave::Saved)) {
                result.notMoved << from;
                continue;
            }
            if (flag)
                result.copied << from;
            else if (detail::sameFile(held.fd(), name, st.st_dev, st.st_ino) && ::unlinkat(held.fd(), name.constData(), 0) == 0)
                (stale ? result.removedStale : result.moved) << from;
            else
                result.notRemoved << from; // saved as theirs; the installation's copy stays
        }
    }
    return result;
}

} // namespace files
