// Whether the saves of the running user can be made in a folder, asked once at the start.

#include "files/files.h"
#include "files/own_judge.h"
#include "files/saves.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace files {

namespace {

using detail::Fd;

// A new file of one byte, as a save's temporary holds, without a name: it never shows in the
// folder and goes with its close, so that the question leaves nothing behind. An empty file
// would not do: a full disk makes one, as it takes no block. Nothing when the file system makes
// no such file.
std::optional<bool> unnamedFileTakesAByte(int dir)
{
    const Fd fd(::openat(dir, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600));
    if (fd.get() < 0) {
        // A file system without unnamed files says so in one of these ways; any other error is
        // the folder's answer.
        if (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)
            return std::nullopt;
        return false;
    }
    ssize_t n = -1;
    do
        n = ::write(fd.get(), "\n", 1);
    while (n < 0 && errno == EINTR);
    return n == 1;
}

// Where there are no unnamed files: the folder's permissions for this user, and room left.
bool folderTakesFiles(int dir)
{
    const Fd folder(::openat(dir, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    struct statvfs fs {};
    return ::faccessat(dir, ".", W_OK | X_OK, AT_EACCESS) == 0 && folder.get() >= 0 && ::fstatvfs(folder.get(), &fs) == 0 &&
           (::geteuid() == 0 ? fs.f_bfree : fs.f_bavail) > 0;
}

// The name a save of `wanted` in the folder takes: the name itself where it is there, otherwise
// the first in plain order that equals it without regard to case, as the lookup of every save
// finds it; the folder is listed once for all of them.
class SaveNames {
public:
    explicit SaveNames(int dir) : dir_(dir)
    {
        for (const QByteArray& native : detail::namesIn(dir)) {
            const QString name = QFile::decodeName(native);
            QString& first = firstByFolded_[name.toCaseFolded()];
            if (first.isEmpty() || name < first)
                first = name;
        }
    }
    QByteArray of(const QString& wanted) const
    {
        const QByteArray exact = QFile::encodeName(wanted);
        if (detail::exists(dir_, exact))
            return exact;
        return QFile::encodeName(firstByFolded_.value(wanted.toCaseFolded(), wanted));
    }

private:
    int dir_;
    QHash<QString, QString> firstByFolded_;
};

} // namespace

bool savesCanBeMadeIn(const QString& folder, const QStringList& names)
{
    if (folder.isEmpty() || pathHoldsNul(folder))
        return false;
    // Held as a save holds it: a folder on the way that a save would not write into takes none.
    const QString absolute = QFileInfo(folder).absoluteFilePath();
    const detail::HeldFolder held = detail::holdFolder(QFile::encodeName(absolute), false);
    if (!held.isOpen())
        return false;
    const std::optional<bool> made = unnamedFileTakesAByte(held.fd());
    if (!(made ? *made : folderTakesFiles(held.fd())))
        return false;
    // Each file found at a save's name, whatever its case, as the save finds it and by the save's
    // own rule. A file that allows no writing at all is kept by design, and asks nothing here.
    const SaveNames found(held.fd());
    for (const QString& name : names)
        if (detail::judgeSaveTarget(held.fd(), found.of(name)) == detail::SaveTarget::Blocked)
            return false;
    return true;
}

std::optional<QString> lastingWriteObstacle(const QString& target)
{
    const QFileInfo info(target);
    const QByteArray folder = QFile::encodeName(info.absolutePath());
    const detail::Fd dir(::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() >= 0) {
        const QByteArray name = QFile::encodeName(info.fileName());
        struct stat st {};
        switch (detail::judgeSaveTarget(dir.get(), name)) {
        case detail::SaveTarget::Replaceable: break;
        case detail::SaveTarget::KeptByDesign: return QStringLiteral("the file there allows no writing");
        case detail::SaveTarget::Blocked: {
            if (::fstatat(dir.get(), name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
                break;
            // Another user's is named with whose it is and the folder it stands in, where an
            // administrator finds it.
            const bool anothers = st.st_uid != ::geteuid();
            const QString of = anothers ? QStringLiteral(" of %1's").arg(detail::userName(st.st_uid)) : QString();
            const QString in = anothers ? QStringLiteral(" in ") + detail::heldFolderPath(dir.get()) : QString();
            if (S_ISDIR(st.st_mode))
                return QStringLiteral("a folder%1 stands at its name%2").arg(of, in);
            if (!S_ISREG(st.st_mode))
                return QStringLiteral("a pipe or a device%1 stands at its name%2").arg(of, in);
            return QStringLiteral("the file there is %1's and may not be replaced%2").arg(detail::userName(st.st_uid), in);
        }
        }
    }
    // The nearest folder on its way that exists: the write makes the rest below it.
    QFileInfo existing(info.absolutePath());
    while (!existing.exists() && !existing.isRoot())
        existing.setFile(existing.absolutePath());
    if (::faccessat(AT_FDCWD, QFile::encodeName(existing.absoluteFilePath()).constData(), W_OK | X_OK, AT_EACCESS) == 0)
        return std::nullopt;
    if (errno == EROFS)
        return QStringLiteral("a read-only file system");
    return QStringLiteral("this user may not write in ") + existing.absoluteFilePath();
}

std::optional<QString> anothersOnWay(const QString& target)
{
    const QString root = detail::installationRoot();
    const QString folder = QFileInfo(QDir::cleanPath(QFileInfo(target).absoluteFilePath())).path();
    if (root.isEmpty() || (folder != root && !folder.startsWith(root + u'/')))
        return std::nullopt;
    detail::Fd cur(::open(QFile::encodeName(root).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    for (const QString& part : folder.mid(root.size() + 1).split(u'/', Qt::SkipEmptyParts)) {
        const QByteArray name = QFile::encodeName(part);
        struct stat st {};
        if (cur.get() < 0 || ::fstatat(cur.get(), name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
            return std::nullopt;
        if (!detail::madeOnWritesWay(st, cur.get())) {
            struct stat here {};
            ::fstat(cur.get(), &here);
            return QStringLiteral("the %1 %2/%3 on its way is %4's, in a folder of %5's that others may write in")
                .arg(S_ISLNK(st.st_mode) ? QStringLiteral("link") : QStringLiteral("folder"), detail::heldFolderPath(cur.get()), part,
                     detail::userName(st.st_uid), detail::userName(here.st_uid));
        }
        // A link the write follows leads on as the system follows it: what is told is the first
        // name refused on the way as spelled.
        cur.reset(::openat(cur.get(), name.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    }
    return std::nullopt;
}

} // namespace files
