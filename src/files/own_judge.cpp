#include "files/own_judge.h"

#include "files/installation_file.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

namespace files::detail {

QString userName(uid_t uid) { return QStringLiteral("%1(%2)").arg(accountName(uid)).arg(uid); }

namespace {

// Whether the group `gid` is the user's alone: their own primary group, of their name, with no
// other member. Where every user has such a group the umask lets it write (002), and the folders
// they make are open to it; nobody else is in it.
bool isPrivateGroup(gid_t gid, uid_t me)
{
    const std::optional<detail::Account> user = detail::accountOf(me);
    if (!user || user->group != gid || user->name.isEmpty())
        return false;
    group entry {};
    group* found = nullptr;
    std::vector<char> buffer(65536);
    if (::getgrgid_r(gid, &entry, buffer.data(), buffer.size(), &found) != 0 || !found || !found->gr_name || user->name != found->gr_name)
        return false;
    for (char** member = found->gr_mem; member && *member; ++member)
        if (user->name != *member)
            return false;
    return true;
}

// The access ACL of the folder open at `fd` as the kernel keeps it in its extended attribute
// (little-endian: a version, then entries of tag, permissions and id); empty when it has none.
// Read here rather than through a library: the judge needs only who may write.
QByteArray accessAcl(int fd)
{
    const QByteArray at = "/proc/self/fd/" + QByteArray::number(fd);
    for (int look = 0; look < 3; ++look) {
        const ssize_t size = ::getxattr(at.constData(), "system.posix_acl_access", nullptr, 0);
        if (size <= 0)
            return {};
        QByteArray acl(size, Qt::Uninitialized);
        const ssize_t got = ::getxattr(at.constData(), "system.posix_acl_access", acl.data(), acl.size());
        if (got >= 0)
            return acl.left(got);
        if (errno != ERANGE)
            return {};
    }
    return {};
}

// Whether the ACL `acl` lets a user other than `me` (and root) write: a named user, the owning
// group `owningGroup` or a named group other than the user's own private group, each within the
// mask, or everyone else. Nothing when it is no ACL this judge knows.
std::optional<bool> aclLetsOthersWrite(const QByteArray& acl, gid_t owningGroup, uid_t me)
{
    constexpr quint16 User = 0x02, GroupObj = 0x04, Group = 0x08, Mask = 0x10, Other = 0x20, Write = 0x02;
    constexpr qsizetype Header = 4, EntrySize = 8;
    const auto* bytes = reinterpret_cast<const uchar*>(acl.constData());
    if (acl.size() < Header || (acl.size() - Header) % EntrySize != 0 || qFromLittleEndian<quint32>(bytes) != 2)
        return std::nullopt;
    struct Entry {
        quint16 tag, perm;
        quint32 id;
    };
    std::vector<Entry> entries;
    quint16 mask = 0x07;
    for (qsizetype at = Header; at < acl.size(); at += EntrySize) {
        const Entry e{qFromLittleEndian<quint16>(bytes + at), qFromLittleEndian<quint16>(bytes + at + 2), qFromLittleEndian<quint32>(bytes + at + 4)};
        if (e.tag == Mask)
            mask = e.perm;
        entries.push_back(e);
    }
    for (const Entry& e : entries) {
        const bool writes = (e.perm & (e.tag == Other ? 0x07 : mask) & Write) != 0;
        if (!writes)
            continue;
        if ((e.tag == User && e.id != me && e.id != 0) || (e.tag == GroupObj && !isPrivateGroup(owningGroup, me)) ||
            (e.tag == Group && !isPrivateGroup(e.id, me)) || e.tag == Other)
            return true;
    }
    return false;
}

} // namespace

// Whether a user other than `me` (and root) may write in the folder `st`, open at `fd`: by its ACL
// where it has one (with one, the mode's group bits are its mask), else by its mode bits.
bool othersMayWrite(int fd, const struct stat& st, uid_t me)
{
    if (const QByteArray acl = accessAcl(fd); !acl.isEmpty())
        if (const std::optional<bool> writes = aclLetsOthersWrite(acl, st.st_gid, me))
            return *writes;
    return (st.st_mode & S_IWOTH) || ((st.st_mode & S_IWGRP) && !isPrivateGroup(st.st_gid, me));
}

namespace {

QString errnoText() { return QString::fromLocal8Bit(std::strerror(errno)); }

// A refusal whose cause is another user's: who may mend it is an administrator.
OwnFolderRefusal anothers(const QString& text) { return {text, true}; }
// One whose cause is the system's (a full disk, a fault of the disk).
OwnFolderRefusal systems(const QString& text) { return {text, false}; }

// Why the folder open at `fd` (shown at `shown`) is no place for a folder of this user's to stand
// in: another user's, or another user may write in it and, not sticky, rename what stands there.
// Root's folders are the system's own.
std::optional<OwnFolderRefusal> judgeContainer(int fd, uid_t me, const QString& shown)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return systems(shown + QStringLiteral(" 无法打开：") + errnoText());
    if (st.st_uid != me && st.st_uid != 0)
        return anothers(QStringLiteral("文件夹 ") + shown + QStringLiteral(" 属于用户 ") + userName(st.st_uid));
    if (othersMayWrite(fd, st, me) && !(st.st_mode & S_ISVTX))
        return anothers(QStringLiteral("文件夹 ") + shown + QStringLiteral("（属于用户 ") + userName(st.st_uid) + QStringLiteral("）别的用户也可以写入"));
    return std::nullopt;
}

// Why the folder open at `fd`, which stands in the folder open at `parentFd`, is not one of this
// user's own to keep files in: it is another user's, another user may write in it, or in the
// folder it stands in, and rename it.
std::optional<OwnFolderRefusal> judgeFolder(int fd, int parentFd, uid_t me, const QString& shown)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return systems(shown + QStringLiteral(" 无法打开：") + errnoText());
    if (!S_ISDIR(st.st_mode))
        return anothers(shown + QStringLiteral(" 不是文件夹"));
    if (st.st_uid != me && st.st_uid != 0)
        return anothers(QStringLiteral("文件夹 ") + shown + QStringLiteral(" 属于用户 ") + userName(st.st_uid));
    if (othersMayWrite(fd, st, me))
        return anothers(QStringLiteral("文件夹 ") + shown + QStringLiteral("（属于用户 ") + userName(st.st_uid) + QStringLiteral("）别的用户也可以写入"));
    return judgeContainer(parentFd, me, QFileInfo(shown).path());
}

// Judges the folder open at `fd` (reached at `shown`) with the folder it stands in.
std::optional<OwnFolderRefusal> judgeOpened(int fd, uid_t me, const QString& shown)
{
    const Fd up(::openat(fd, "..", O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (up.get() < 0)
        return systems(shown + QStringLiteral(" 无法打开：") + errnoText());
    return judgeFolder(fd, up.get(), me, shown);
}

// Why nothing could be made or opened in the judged folder `cur` (shown at `shown`): a folder of
// root's (an earlier run as root with this user's home) that this user may not write in is
// known; anything else is the system's.
OwnFolderRefusal cannotMakeIn(int cur, uid_t me, const QString& shown, const QString& what)
{
    const int error = errno;
    struct stat st {};
    if ((error == EACCES || error == EPERM) && ::fstat(cur, &st) == 0 && st.st_uid != me)
        return anothers(QStringLiteral("文件夹 ") + shown + QStringLiteral(" 属于用户 ") + userName(st.st_uid) + QStringLiteral("，本用户不能在其中建立文件"));
    return systems(what + QStringLiteral("：") + QString::fromLocal8Bit(std::strerror(error)));
}

// The folder `part` in the judged folder `cur`, made readable by this user alone when missing
// (with `missing` given, nothing is made: it is set instead), opened and judged. A link at its
// name is followed as the system follows it when this user (or root) made it: a data folder kept
// on another disk of theirs.
std::optional<OwnFolderRefusal> stepInto(Fd& cur, const QByteArray& part, uid_t me, bool last, const QString& shown, bool* missing)
{
    const QString curShown = QFileInfo(shown).path();
    for (int look = 0; look < 4; ++look) {
        struct stat st {};
        if (::fstatat(cur.get(), part.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno != ENOENT)
                return cannotMakeIn(cur.get(), me, curShown, shown + QStringLiteral(" 无法打开"));
            if (missing) {
                *missing = true;
                return systems(shown + QStringLiteral(" 不存在"));
            }
            if (::mkdirat(cur.get(), part.constData(), 0700) != 0 && errno != EEXIST)
                return cannotMakeIn(cur.get(), me, curShown, shown + QStringLiteral(" 无法建立"));
            continue;
        }
        const bool link = S_ISLNK(st.st_mode);
        if (link && st.st_uid != me && st.st_uid != 0)
            return anothers(shown + QStringLiteral(" 是用户 ") + userName(st.st_uid) + QStringLiteral(" 建立的链接"));
        Fd next(::openat(cur.get(), part.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC | (link ? 0 : O_NOFOLLOW)));
        if (next.get() < 0) {
            if (errno == ENOENT)
                continue; // gone meanwhile: looked at again
            if (errno == ENOTDIR)
                return anothers(shown + QStringLiteral(" 不是文件夹"));
            return cannotMakeIn(cur.get(), me, curShown, shown + QStringLiteral(" 无法打开"));
        }
        // A folder reached by a link is judged where it stands; any other stands in `cur`.
        if (auto why = link ? judgeOpened(next.get(), me, shown) : judgeFolder(next.get(), cur.get(), me, shown))
            return why;
        struct stat own {};
        if (last && (::fstat(next.get(), &own) != 0 || own.st_uid != me))
            return anothers(QStringLiteral("文件夹 ") + shown + QStringLiteral(" 属于用户 ") + userName(own.st_uid));
        cur = std::move(next);
        return std::nullopt;
    }
    return systems(shown + QStringLiteral(" 无法打开"));
}

} // namespace

OwnPath judgeOwnPath(const QByteArray& homePath, uid_t me, const QByteArray& base, const QList<QByteArray>& fallback, const QList<QByteArray>& below,
                     bool make)
{
    OwnPath result;
    QByteArray start = homePath;
    QList<QByteArray> parts = fallback;
    // A relative base folder is ignored, as the freedesktop rules say.
    if (base.startsWith('/')) {
        const QByteArray home = homePath.endsWith('/') ? homePath.chopped(1) : homePath;
        if (!home.isEmpty() && (base == home || base.startsWith(home + '/'))) {
            parts = base.mid(home.size()).split('/');
        } else {
            start = base;
            parts.clear();
        }
    }
    parts.removeAll(QByteArray());
    parts.removeAll(QByteArray("."));
    if (start.isEmpty() || !start.startsWith('/') || parts.contains(QByteArray("..")) || start.split('/').contains(QByteArray(".."))) {
        result.refusal = systems(QStringLiteral("找不到用户的主文件夹"));
        return result;
    }
    // A base folder outside the home that is not made yet: from the nearest folder it stands in,
    // which must take a folder of this user's, each missing level made as the rest.
    Fd cur(::open(start.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (cur.get() < 0 && errno == ENOENT && !make) {
        result.missing = true;
        result.refusal = systems(QFile::decodeName(start) + QStringLiteral(" 不存在"));
        return result;
    }
    while (cur.get() < 0 && errno == ENOENT && start != homePath && start.count('/') > 1) {
        const qsizetype slash = start.lastIndexOf('/');
        parts.prepend(start.mid(slash + 1));
        start = start.left(slash);
        cur = Fd(::open(start.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    }
    QString shown = QFile::decodeName(start);
    if (cur.get() < 0) {
        result.refusal = systems(shown + QStringLiteral(" 无法打开：") + errnoText());
        return result;
    }
    const bool judgedAsContainer = start != homePath && start != base;
    if (auto why = judgedAsContainer ? judgeContainer(cur.get(), me, shown) : judgeOpened(cur.get(), me, shown)) {
        result.refusal = why;
        return result;
    }
    parts += below;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        shown += u'/' + QFile::decodeName(parts[i]);
        if (auto why = stepInto(cur, parts[i], me, i + 1 == parts.size(), shown, make ? nullptr : &result.missing)) {
            result.refusal = why;
            return result;
        }
    }
    result.folder = std::move(cur);
    result.shown = shown;
    return result;
}


// Whether the folder at `path` is this user's alone: theirs, and no other user may write in it.
bool theirsAlone(const QString& path, uid_t me)
{
    const Fd fd(::open(QFile::encodeName(path).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    struct stat st {};
    return fd.get() >= 0 && ::fstat(fd.get(), &st) == 0 && st.st_uid == me && !othersMayWrite(fd.get(), st, me);
}


} // namespace files::detail
