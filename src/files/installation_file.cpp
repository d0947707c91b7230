#include "files/installation_file.h"

#include "files/own_judge.h"
#include "files/saves.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace files {

std::optional<uid_t> installationOwner()
{
    const QString root = detail::installationRoot();
    if (root.isEmpty())
        return ::geteuid();
    struct stat st {};
    if (::stat(QFile::encodeName(root).constData(), &st) != 0)
        return std::nullopt;
    return st.st_uid;
}

namespace detail {
std::optional<Account> accountOf(uid_t uid)
{
    const long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(static_cast<std::size_t>(size > 0 ? size : 16384));
    passwd entry {};
    passwd* found = nullptr;
    if (::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) != 0 || !found)
        return std::nullopt;
    return Account{found->pw_name ? QByteArray(found->pw_name) : QByteArray(), found->pw_dir ? QByteArray(found->pw_dir) : QByteArray(),
                   found->pw_gid};
}
} // namespace detail

QString installationOwnerName()
{
    const std::optional<uid_t> owner = installationOwner();
    return owner ? accountName(*owner) : QString();
}

namespace {

// Whether a user besides root and the owner of the folder `st` (open at `fd`) may write in it and
// it is not sticky: anyone who may write there may rename any entry of it onto another's name,
// whoever made the entry. A folder whose group and other bits allow no writing lets nobody else
// (with an ACL those group bits are its mask), and needs no look at its ACL.
bool openToRenames(int fd, const struct stat& st)
{
    return (st.st_mode & S_ISVTX) == 0 && (st.st_mode & (S_IWGRP | S_IWOTH)) != 0 && detail::othersMayWrite(fd, st, st.st_uid);
}

// The one rule of who may have made what the installation holds, asked of every folder, link and
// file from the installation folder down: root, the installation's owner, and `also`; and only in
// a folder that no one else may rename entries in (openFoldersOnWay names such folders).
detail::EntryTrust installationTrust(std::optional<uid_t> also)
{
    return [owner = installationOwner(), also](const struct stat& entry, int folder) {
        struct stat here {};
        if (::fstat(folder, &here) != 0 || openToRenames(folder, here))
            return false;
        return entry.st_uid == 0 || entry.st_uid == owner || entry.st_uid == also;
    };
}

// The owner of the folder the absolute `path` names directly below the installation folder, or
// outside it the folder the file is named in, as it stands (a link there is its maker's).
std::optional<uid_t> firstFolderOwner(const QString& path)
{
    const QString root = detail::installationRoot();
    QString folder = QFileInfo(path).path();
    if (!root.isEmpty() && root != u'/' && path.startsWith(root + u'/'))
        folder = root + u'/' + path.mid(root.size() + 1).section(u'/', 0, 0);
    struct stat st {};
    if (::lstat(QFile::encodeName(folder).constData(), &st) != 0)
        return std::nullopt;
    return st.st_uid;
}

} // namespace

bool isInstallationFile(const QString& path) { return installationFileVersion(path).has_value(); }

std::optional<FileVersion> installationFileVersion(const QString& path)
{
    const WholeFile opened = readInstallationFile(path, -1);
    return opened.status == ReadStatus::Read ? opened.version : std::nullopt;
}

WholeFile readInstallationFile(const QString& path, qint64 maxBytes, bool* anothers, AlsoMadeBy also)
{
    if (path.isEmpty())
        return {};
    const QString absolute = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    const std::optional<uid_t> alsoUid = also == AlsoMadeBy::FirstFolderOwner ? firstFolderOwner(absolute) : std::nullopt;
    return detail::readJudgedFile(absolute, maxBytes, installationTrust(alsoUid), anothers);
}

QStringList openFoldersOnWay(const QString& path)
{
    const QString root = detail::installationRoot();
    const QString absolute = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    if (root.isEmpty() || (absolute != root && !absolute.startsWith(root + u'/')))
        return {};
    QStringList open;
    detail::Fd cur(::open(QFile::encodeName(root).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    const QStringList parts = absolute.mid(root.size() + 1).split(u'/', Qt::SkipEmptyParts);
    for (qsizetype i = 0; cur.get() >= 0; ++i) {
        struct stat st {};
        if (::fstat(cur.get(), &st) != 0)
            break;
        if (openToRenames(cur.get(), st))
            open << detail::heldFolderPath(cur.get());
        if (i >= parts.size())
            break;
        cur.reset(::openat(cur.get(), QFile::encodeName(parts[i]).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    }
    return open;
}

QString closingCommand(const QString& folder) { return QStringLiteral("chmod go-w ") + detail::shellWord(folder); }

QString readableCommand(const QString& file) { return QStringLiteral("chmod u+r ") + detail::shellWord(file); }

QString openFolderText(const QString& folder, const QString& dataDir)
{
    // What the folder holds decides what its being open changes: the installation folder all of
    // it, the data folder the bank version, the record folder the announcement, any other the
    // files the list names there. Compared as the system finds them, as `folder` is a real path.
    const QString root = QFileInfo(detail::installationRoot()).canonicalFilePath();
    const QFileInfo at(folder);
    const bool top = !root.isEmpty() && at.path() == root;
    const bool isRoot = !root.isEmpty() && folder == root;
    const bool records = top && at.fileName().compare(QStringLiteral("ksdata"), Qt::CaseInsensitive) == 0;
    const bool data = top && !dataDir.isEmpty() && folder == QDir(resolvePath(dataDir)).canonicalPath();
    const QString opening = QStringLiteral("文件夹 %1 别的用户可以写入，").arg(folder);
    if (records) {
        // A group's folder (a teacher's 2775, or 775 without the set-group-ID bit: not open to
        // all) stays the group's with the sticky bit, which keeps each file to its owner; one open
        // to all is a lab's, set up the old way.
        struct stat st {};
        const bool group = ::stat(QFile::encodeName(folder).constData(), &st) == 0 && !(st.st_mode & S_IWOTH);
        const QString command = group ? QStringLiteral("chmod +t %1（加上粘滞位，组内仍可共用该文件夹）").arg(detail::shellWord(folder))
                                      : closingCommand(folder) + QStringLiteral("（其中还有考生的文件时，见说明文件中的“管理员须知”）");
        return opening + QStringLiteral("其中的公告（170100.mxy）不算作本软件的文件，不会显示，也可能已被别的用户换过。请管理员执行：") + command +
               QStringLiteral("，再升级一次，公告即重新下载。");
    }
    const QString changes = isRoot ? QStringLiteral("其中的一切都不算作本软件的文件（题库版本视为没有，公告不显示，每次升级都重新下载列出的文件）")
                            : data ? QStringLiteral("其中的文件不算作本软件的文件（题库版本视为没有，每次升级都重新下载其中列出的文件）")
                                   : QStringLiteral("其中的文件不算作本软件的文件（题库版本不变，每次升级也都重新下载其中列出的文件）");
    const QString mend = isRoot ? QStringLiteral("，再从安装包重新安装本软件（或与安装包核对其中的文件）。")
                                : QStringLiteral("，再从安装包重新安装该文件夹中的文件（或与安装包核对）。");
    return opening + changes + QStringLiteral("，也可能已被别的用户改动过。请管理员执行：") + closingCommand(folder) + mend;
}

std::optional<QString> notAFileAt(const QString& path)
{
    struct stat st {};
    if (path.isEmpty() || pathHoldsNul(path) || ::lstat(QFile::encodeName(resolvePath(path)).constData(), &st) != 0 || S_ISREG(st.st_mode) ||
        S_ISLNK(st.st_mode))
        return std::nullopt;
    return QStringLiteral("用户 %1 的%2").arg(detail::userName(st.st_uid), S_ISDIR(st.st_mode) ? QStringLiteral("文件夹") : QStringLiteral("管道或设备"));
}

namespace detail {

bool mayStandForInstallation(uid_t owner)
{
    // Root's first: most of an installation is, and the running user's asks the system.
    if (owner == 0 || owner == ::geteuid())
        return true;
    const std::optional<uid_t> installation = installationOwner();
    return installation && owner == *installation;
}

} // namespace detail

} // namespace files
