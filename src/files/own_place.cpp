#include "files/own_place.h"

#include "files/files.h"
#include "files/installation_file.h"
#include "files/saves.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QtEndian>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <sys/file.h>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

namespace files {

using detail::Fd;

namespace {

// Where the files of a user with no own folder go: below a file that is no folder, where nothing
// can be read, made or written by anyone, root included.
const QString Nowhere = QStringLiteral("/dev/null");

// What was decided for one installation, one user and one data folder: a test (or a program
// started from this one) that changes any of them gets its own decisions.
struct Decisions {
    QString root;
    uid_t uid = 0;
    QByteArray home;
    QByteArray dataHome;
    bool folderTried = false;
    QString folder;   // this user's own, through its held descriptor; empty when there is none
    QString shown;    // where it was judged
    OwnFolderRefusal refusal; // why there is none
    struct Place {
        bool inPlace = true;
        bool made = false; // its folder of this user's own is made
    };
    QHash<QString, Place> places; // by the first name below the installation, case folded
};

std::mutex decisionsMutex;

// The folder itself, for the case-insensitive lookup, which looks no further up than it.
std::mutex publishedMutex;
QString published;

void publish(const QString& folder)
{
    const std::lock_guard lock(publishedMutex);
    published = folder;
}

// The own folders judged in this run, held open to its end: their paths name them through these
// descriptors, so a descriptor is never given to another file while a path may still name it.
std::vector<Fd>& heldFolders()
{
    static std::vector<Fd> held;
    return held;
}

QByteArray homeOf(uid_t uid)
{
    const QByteArray home = qgetenv("HOME");
    if (!home.isEmpty())
        return home;
    const std::optional<detail::Account> account = detail::accountOf(uid);
    return account ? account->home : QByteArray();
}

Decisions& decisions()
{
    static Decisions d;
    const QString root = detail::installationRoot();
    const uid_t uid = ::geteuid();
    // As the system gives them, bytes: a name that is no valid UTF-8 would become another name
    // through a QString.
    const QByteArray home = homeOf(uid);
    const QByteArray dataHome = qgetenv("XDG_DATA_HOME");
    if (d.root != root || d.uid != uid || d.home != home || d.dataHome != dataHome) {
        d = Decisions{root, uid, home, dataHome, false, {}, {}, {}, {}};
        publish({});
    }
    return d;
}

QString folderName(const QString& canonical)
{
    QString readable = canonical;
    readable.replace(u'/', u'-');
    while (readable.startsWith(u'-'))
        readable.remove(0, 1);
    constexpr qsizetype Tail = 48;
    if (readable.size() > Tail)
        readable = readable.right(Tail);
    const QByteArray digest = QCryptographicHash::hash(canonical.toUtf8(), QCryptographicHash::Sha256).toHex().left(16);
    return readable + u'-' + QString::fromLatin1(digest);
}

QString userName(uid_t uid) { return QStringLiteral("%1(%2)").arg(accountName(uid)).arg(uid); }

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

// Whether a user other than `me` (and root) may write in the folder `st`, open at `fd`: by its ACL
// where it has one (with one, the mode's group bits are its mask), else by its mode bits.
bool othersMayWrite(int fd, const struct stat& st, uid_t me)
{
    if (const QByteArray acl = accessAcl(fd); !acl.isEmpty())
        if (const std::optional<bool> writes = aclLetsOthersWrite(acl, st.st_gid, me))
            return *writes;
    return (st.st_mode & S_IWOTH) || ((st.st_mode & S_IWGRP) && !isPrivateGroup(st.st_gid, me));
}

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

// The folder `part` in the judged folder `cur`, made readable by this user alone when missing,
// opened and judged. A link at its name is followed as the system follows it when this user (or
// root) made it: a data folder kept on another disk of theirs.
std::optional<OwnFolderRefusal> stepInto(Fd& cur, const QByteArray& part, uid_t me, bool last, const QString& shown)
{
    const QString curShown = QFileInfo(shown).path();
    for (int look = 0; look < 4; ++look) {
        struct stat st {};
        if (::fstatat(cur.get(), part.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno != ENOENT)
                return cannotMakeIn(cur.get(), me, curShown, shown + QStringLiteral(" 无法打开"));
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

// A folder of this user's own below a freedesktop base folder: `base` (an absolute
// $XDG_DATA_HOME or $XDG_CONFIG_HOME, else empty) or `fallback` in the home, then `below`. Judged
// level by level from the home (or the base folder when it lies outside the home) down on folders
// held open, and made where missing (a base folder not made yet where the nearest folder it stands
// in takes it); or why there is none. Nothing is made where any level is refused, nor in a home
// that is not this user's.
struct OwnPath {
    Fd folder;
    QString shown;
    std::optional<OwnFolderRefusal> refusal;
};

OwnPath judgeOwnPath(const QByteArray& homePath, uid_t me, const QByteArray& base, const QList<QByteArray>& fallback, const QList<QByteArray>& below)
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
        if (auto why = stepInto(cur, parts[i], me, i + 1 == parts.size(), shown)) {
            result.refusal = why;
            return result;
        }
    }
    result.folder = std::move(cur);
    result.shown = shown;
    return result;
}

// This user's own folder for the installation, or why there is none.
void judgeOwnFolder(Decisions& d)
{
    if (d.folderTried || d.root.isEmpty())
        return;
    d.folderTried = true;
    const QString canonical = QFileInfo(d.root).canonicalFilePath();
    OwnPath own = judgeOwnPath(d.home, d.uid, d.dataHome, {".local", "share"},
                               {"talvesk", QFile::encodeName(folderName(canonical.isEmpty() ? d.root : canonical))});
    if (own.refusal) {
        d.refusal = *own.refusal;
        return;
    }
    d.folder = QStringLiteral("/proc/self/fd/") + QString::number(own.folder.get());
    d.shown = own.shown;
    heldFolders().push_back(std::move(own.folder));
    publish(d.folder);
}

// Whether the folder at `path` is this user's alone: theirs, and no other user may write in it.
bool theirsAlone(const QString& path, uid_t me)
{
    const Fd fd(::open(QFile::encodeName(path).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    struct stat st {};
    return fd.get() >= 0 && ::fstat(fd.get(), &st) == 0 && st.st_uid == me && !othersMayWrite(fd.get(), st, me);
}

// The folder's spelling of `first` in the installation, case ignored.
QString installedFolder(const Decisions& d, const QString& first) { return resolvePath(d.root + u'/' + first); }

Decisions::Place& placeOf(Decisions& d, const QString& first)
{
    const QString key = first.toCaseFolded();
    auto it = d.places.find(key);
    if (it != d.places.end())
        return *it;
    // The folder as the installation spells it; the installation folder decides for a name
    // directly inside it that is no folder, and for a folder still missing.
    // In place only where the folder is this user's alone: in a folder others may write in (a lab
    // set up the old way, a teacher's group folder), their files and this user's would be told
    // apart by name only.
    const QString found = installedFolder(d, first);
    const QString judged = QFileInfo(found).isDir() ? found : d.root;
    // With no installation there, there is nothing to keep apart from.
    const bool inPlace = !QFileInfo::exists(judged) || theirsAlone(judged, d.uid);
    return *d.places.insert(key, Decisions::Place{inPlace, false});
}

// The first folder below the installation of a clean path inside it, and the path from there.
std::optional<std::pair<QString, QString>> splitBelowRoot(const Decisions& d, const QString& path)
{
    if (d.root.isEmpty() || d.root == u'/')
        return std::nullopt;
    const QString clean = QDir::cleanPath(path);
    if (!clean.startsWith(d.root + u'/'))
        return std::nullopt;
    const QString relative = clean.mid(d.root.size() + 1);
    const qsizetype slash = relative.indexOf(u'/');
    return std::pair{slash < 0 ? relative : relative.left(slash), relative};
}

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

namespace {
// A name with its ASCII letters in lower case, and nothing else changed: the names of the user's
// own files are ASCII, and a letter that only folds to one of them (the Kelvin sign to "k") is
// another name.
QString asciiLower(const QString& name)
{
    QString lower = name;
    for (QChar& c : lower)
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + (u'a' - u'A'));
    return lower;
}

// The names handed down by the records layer; none until then.
OwnFileNames& ownFileNames()
{
    static OwnFileNames names;
    return names;
}

bool asks(const std::function<bool(const QString&)>& rule, const QString& fileName) { return rule && rule(asciiLower(fileName)); }
} // namespace

void setOwnFileNames(OwnFileNames names) { ownFileNames() = std::move(names); }

bool isOwnRecordFolderName(const QString& fileName)
{
    return asks(ownFileNames().recordFolder, fileName) || asciiLower(fileName) == QLatin1String(LockFileName) || holdsSaveMark(fileName);
}

bool isOwnDataFolderName(const QString& fileName) { return asks(ownFileNames().dataFolder, fileName) || holdsSaveMark(fileName); }

bool isFirstRunFlagName(const QString& fileName) { return asks(ownFileNames().firstRunFlag, fileName); }

bool isOwnFile(const QString& path, const QString& dataDir)
{
    const QString clean = QDir::cleanPath(path);
    const QString folder = QFileInfo(clean).path();
    const QString name = QFileInfo(clean).fileName();
    const QString root = detail::installationRoot();
    const QString data = QDir::cleanPath(dataDir);
    if (!dataDir.isEmpty() && folder.compare(data, Qt::CaseInsensitive) == 0)
        return isOwnDataFolderName(name);
    const QString records = (root.isEmpty() ? QFileInfo(folder).path() : root) + QStringLiteral("/ksdata");
    return folder.compare(records, Qt::CaseInsensitive) == 0 && isOwnRecordFolderName(name);
}

QString ownPlace(const QString& path)
{
    if (pathHoldsNul(path))
        return path;
    const std::lock_guard lock(decisionsMutex);
    Decisions& d = decisions();
    const auto below = splitBelowRoot(d, path);
    if (!below)
        return path;
    const auto& [first, relative] = *below;
    Decisions::Place& place = placeOf(d, first);
    if (place.inPlace)
        return path;
    judgeOwnFolder(d);
    const QString own = d.folder.isEmpty() ? Nowhere : d.folder;
    if (!d.folder.isEmpty() && !place.made && QFileInfo(installedFolder(d, first)).isDir()) {
        place.made = true;
        // The folder below their own, private as the rest, in the spelling asked for unless
        // they have it in another.
        if (!QFileInfo::exists(resolvePath(own + u'/' + first)))
            ::mkdir(QFile::encodeName(own + u'/' + first).constData(), 0700);
    }
    QString mapped = own + u'/' + relative;
    if (path.endsWith(u'/'))
        mapped += u'/';
    return mapped;
}

namespace {

// The private folder of this run where a user with no own folder keeps the session files: made
// with mkdtemp (0700), held open and locked for the run, its files and itself removed at the
// run's end. The lock tells a folder a killed run left (free to take) from one a running program
// of the same user holds.
class ScratchFolder {
public:
    explicit ScratchFolder(uid_t uid) : prefix_("talvesk-" + QByteArray::number(uid) + '-')
    {
        QByteArray base = qgetenv("TMPDIR");
        if (!base.startsWith('/'))
            base = "/tmp";
        parent_ = Fd(::open(base.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC));
        if (parent_.get() < 0)
            return;
        QByteArray path = base + '/' + prefix_ + "XXXXXX";
        if (!::mkdtemp(path.data()))
            return;
        name_ = path.mid(path.lastIndexOf('/') + 1);
        fd_ = Fd(::openat(parent_.get(), name_.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (fd_.get() >= 0)
            ::flock(fd_.get(), LOCK_EX | LOCK_NB);
    }
    ~ScratchFolder()
    {
        if (fd_.get() >= 0)
            removeFolder(parent_.get(), name_, fd_.get());
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    QString path() const { return fd_.get() < 0 ? QString() : QStringLiteral("/proc/self/fd/") + QString::number(fd_.get()); }

    // The folders of this user's that runs killed before their end left beside this one.
    void removeLeftBehind() const
    {
        if (parent_.get() < 0)
            return;
        for (const QByteArray& name : detail::namesIn(parent_.get())) {
            if (!name.startsWith(prefix_) || name == name_)
                continue;
            const Fd left(::openat(parent_.get(), name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
            struct stat st {};
            if (left.get() >= 0 && ::fstat(left.get(), &st) == 0 && st.st_uid == ::geteuid() && (st.st_mode & 07777) == 0700 &&
                ::flock(left.get(), LOCK_EX | LOCK_NB) == 0)
                removeFolder(parent_.get(), name, left.get());
        }
    }

private:
    // The files in the folder open at `fd` (it holds no folders), then the folder itself.
    static void removeFolder(int parent, const QByteArray& name, int fd)
    {
        for (const QByteArray& file : detail::namesIn(fd))
            ::unlinkat(fd, file.constData(), 0);
        ::unlinkat(parent, name.constData(), AT_REMOVEDIR);
    }

    QByteArray prefix_;
    Fd parent_;
    QByteArray name_;
    Fd fd_;
};

} // namespace

QString runScratchFolder()
{
    static std::mutex mutex;
    static std::map<uid_t, std::unique_ptr<ScratchFolder>> made;
    const std::lock_guard lock(mutex);
    auto& folder = made[::geteuid()];
    if (!folder) {
        folder = std::make_unique<ScratchFolder>(::geteuid());
        folder->removeLeftBehind();
    }
    return folder->path();
}

QString placeFor(const QString& path, const QString& dataDir)
{
    if (!isOwnFile(path, dataDir))
        return path;
    const QString own = ownPlace(path);
    // With no own folder, the session files still have a place for this run: a session is practised
    // and an exam sat to its score report; only the records are not kept.
    const bool dataFolder = QFileInfo(QDir::cleanPath(path)).path().compare(QDir::cleanPath(dataDir), Qt::CaseInsensitive) == 0;
    if (!dataFolder || !own.startsWith(Nowhere + u'/'))
        return own;
    const QString scratch = runScratchFolder();
    return scratch.isEmpty() ? own : scratch + u'/' + QFileInfo(path).fileName();
}

QString ownPlaceToRead(const QString& path)
{
    const QString own = ownPlace(path);
    return own != path && existsToRead(resolvePath(own)) ? own : path;
}

QString ownFolder()
{
    const std::lock_guard lock(decisionsMutex);
    Decisions& d = decisions();
    judgeOwnFolder(d);
    return d.folder;
}

QString ownConfigFolder()
{
    const std::lock_guard lock(decisionsMutex);
    const uid_t uid = ::geteuid();
    const QByteArray home = homeOf(uid);
    const QByteArray base = qgetenv("XDG_CONFIG_HOME");
    // Judged again only when the user or their folders change (a test's user switch).
    static struct {
        uid_t uid = 0;
        QByteArray home, base;
        QString folder;
        bool decided = false;
    } cached;
    if (cached.decided && cached.uid == uid && cached.home == home && cached.base == base)
        return cached.folder;
    cached = {uid, home, base, Nowhere + QStringLiteral("/talvesk"), true};
    // Judged and reached as the own folder for the installation is: a link another user put at
    // "talvesk" (in a configuration folder open to all) never receives the values.
    OwnPath own = judgeOwnPath(home, uid, base, {".config"}, {"talvesk"});
    if (own.refusal)
        return cached.folder;
    cached.folder = QStringLiteral("/proc/self/fd/") + QString::number(own.folder.get());
    heldFolders().push_back(std::move(own.folder));
    return cached.folder;
}

OwnFolderRefusal ownFolderRefusal(const QString& dataDir)
{
    const std::lock_guard lock(decisionsMutex);
    Decisions& d = decisions();
    if (d.root.isEmpty())
        return {};
    const auto data = splitBelowRoot(d, dataDir);
    if (placeOf(d, QStringLiteral("ksdata")).inPlace && (!data || placeOf(d, data->first).inPlace))
        return {};
    judgeOwnFolder(d);
    return d.refusal;
}

QString shownPath(const QString& path)
{
    const std::lock_guard lock(decisionsMutex);
    const Decisions& d = decisions();
    if (!d.folder.isEmpty() && (path == d.folder || path.startsWith(d.folder + u'/')))
        return d.shown + path.mid(d.folder.size());
    return path;
}

bool ownsInstallation()
{
    const std::optional<uid_t> owner = installationOwner();
    return !owner || *owner == ::geteuid();
}

CarryOver carryOverOwnFiles(const QString& dataDir)
{
    // The installation's folders whose own files this user keeps elsewhere.
    QStringList folders;
    {
        const std::lock_guard lock(decisionsMutex);
        Decisions& d = decisions();
        QStringList firsts{QStringLiteral("ksdata")};
        if (const auto data = splitBelowRoot(d, dataDir); data && data->first == data->second)
            firsts << data->first;
        for (const QString& first : firsts)
            if (!placeOf(d, first).inPlace)
                folders << installedFolder(d, first);
    }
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

namespace detail {
QString ownFolderAsMade()
{
    const std::lock_guard lock(publishedMutex);
    return published;
}
} // namespace detail

} // namespace files
