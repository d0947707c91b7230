#include "files/own_place.h"

#include "files/files.h"
#include "files/installation_file.h"
#include "files/saves.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <mutex>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace platform {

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
    QString refusal;  // why there is none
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
        d = Decisions{root, uid, home, dataHome, false, {}, {}, {}};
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

// Whether a user other than `me` (and root) may write in the folder `st`.
bool othersMayWrite(const struct stat& st, uid_t me)
{
    return (st.st_mode & S_IWOTH) || ((st.st_mode & S_IWGRP) && !isPrivateGroup(st.st_gid, me));
}

// Why the folder `st`, which stands in `parent`, is not one of this user's own to keep files in:
// it is another user's, or another user may write in it or rename it. Root's folders are the
// system's own.
std::optional<QString> judgeFolder(const struct stat& st, const struct stat& parent, uid_t me, const QString& shown)
{
    if (!S_ISDIR(st.st_mode))
        return shown + QStringLiteral(" 不是文件夹");
    if (st.st_uid != me && st.st_uid != 0)
        return shown + QStringLiteral(" 属于用户 ") + userName(st.st_uid);
    if (othersMayWrite(st, me))
        return shown + QStringLiteral(" 别的用户可以写入");
    if (parent.st_uid != me && parent.st_uid != 0)
        return shown + QStringLiteral(" 所在的文件夹属于用户 ") + userName(parent.st_uid);
    // In a folder others may write, a sticky bit keeps them from renaming what is not theirs.
    if (othersMayWrite(parent, me) && !(parent.st_mode & S_ISVTX))
        return shown + QStringLiteral(" 所在的文件夹别的用户可以写入");
    return std::nullopt;
}

// Judges the folder open at `fd` (reached at `shown`) with the folder it stands in.
std::optional<QString> judgeOpened(int fd, uid_t me, const QString& shown)
{
    struct stat st {}, parent {};
    const Fd up(::openat(fd, "..", O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (::fstat(fd, &st) != 0 || up.get() < 0 || ::fstat(up.get(), &parent) != 0)
        return shown + QStringLiteral(" 无法打开：") + QString::fromLocal8Bit(std::strerror(errno));
    return judgeFolder(st, parent, me, shown);
}

// The folder `part` in the judged folder `cur`, made readable by this user alone when missing,
// opened and judged. A link at its name is followed as the system follows it when this user (or
// root) made it: a data folder kept on another disk of theirs.
std::optional<QString> stepInto(Fd& cur, const QByteArray& part, uid_t me, bool last, const QString& shown)
{
    for (int look = 0; look < 4; ++look) {
        struct stat st {};
        if (::fstatat(cur.get(), part.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno != ENOENT)
                return shown + QStringLiteral(" 无法打开：") + QString::fromLocal8Bit(std::strerror(errno));
            if (::mkdirat(cur.get(), part.constData(), 0700) != 0 && errno != EEXIST)
                return shown + QStringLiteral(" 无法建立：") + QString::fromLocal8Bit(std::strerror(errno));
            continue;
        }
        const bool link = S_ISLNK(st.st_mode);
        if (link && st.st_uid != me && st.st_uid != 0)
            return shown + QStringLiteral(" 是用户 ") + userName(st.st_uid) + QStringLiteral(" 建立的链接");
        Fd next(::openat(cur.get(), part.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC | (link ? 0 : O_NOFOLLOW)));
        if (next.get() < 0) {
            if (errno == ENOENT)
                continue; // gone meanwhile: looked at again
            return shown + QStringLiteral(" 无法打开：") + QString::fromLocal8Bit(std::strerror(errno));
        }
        // A folder reached by a link is judged where it stands; any other stands in `cur`,
        // judged already.
        std::optional<QString> why;
        if (link) {
            why = judgeOpened(next.get(), me, shown);
        } else {
            struct stat opened {}, here {};
            if (::fstat(next.get(), &opened) != 0 || ::fstat(cur.get(), &here) != 0)
                return shown + QStringLiteral(" 无法打开");
            why = judgeFolder(opened, here, me, shown);
        }
        if (why)
            return why;
        struct stat own {};
        if (last && (::fstat(next.get(), &own) != 0 || own.st_uid != me))
            return shown + QStringLiteral(" 属于用户 ") + userName(own.st_uid);
        cur = std::move(next);
        return std::nullopt;
    }
    return shown + QStringLiteral(" 无法打开");
}

// This user's own folder for the installation, judged level by level from their home (or an
// absolute data folder) down on folders held open, and made where missing; or why there is none.
// Nothing is made where any level is refused, nor beside a home that is not this user's.
void judgeOwnFolder(Decisions& d)
{
    if (d.folderTried || d.root.isEmpty())
        return;
    d.folderTried = true;
    QByteArray base = d.home;
    QList<QByteArray> parts{".local", "share"};
    // A relative data folder is ignored, as the freedesktop rules say.
    if (d.dataHome.startsWith('/')) {
        const QByteArray home = d.home.endsWith('/') ? d.home.chopped(1) : d.home;
        if (!home.isEmpty() && (d.dataHome == home || d.dataHome.startsWith(home + '/'))) {
            parts = d.dataHome.mid(home.size()).split('/');
        } else {
            base = d.dataHome;
            parts.clear();
        }
    }
    parts.removeAll(QByteArray());
    parts.removeAll(QByteArray("."));
    if (base.isEmpty() || !base.startsWith('/') || parts.contains(QByteArray(".."))) {
        d.refusal = QStringLiteral("找不到用户的主文件夹");
        return;
    }
    const QString canonical = QFileInfo(d.root).canonicalFilePath();
    parts << QByteArray("talvesk") << QFile::encodeName(folderName(canonical.isEmpty() ? d.root : canonical));

    QString shown = QFile::decodeName(base);
    Fd cur(::open(base.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (cur.get() < 0) {
        d.refusal = shown + QStringLiteral(" 无法打开：") + QString::fromLocal8Bit(std::strerror(errno));
        return;
    }
    if (const auto why = judgeOpened(cur.get(), d.uid, shown)) {
        d.refusal = *why;
        return;
    }
    for (qsizetype i = 0; i < parts.size(); ++i) {
        shown += u'/' + QFile::decodeName(parts[i]);
        if (const auto why = stepInto(cur, parts[i], d.uid, i + 1 == parts.size(), shown)) {
            d.refusal = *why;
            return;
        }
    }
    d.folder = QStringLiteral("/proc/self/fd/") + QString::number(cur.get());
    heldFolders().push_back(std::move(cur));
    publish(d.folder);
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
    const QString found = installedFolder(d, first);
    struct stat st {};
    const bool folder = ::stat(QFile::encodeName(found).constData(), &st) == 0 && S_ISDIR(st.st_mode);
    if (!folder && ::stat(QFile::encodeName(d.root).constData(), &st) != 0)
        st.st_uid = d.uid; // no installation to keep apart from
    return *d.places.insert(key, Decisions::Place{st.st_uid == d.uid, false});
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

bool isOwnRecordFolderName(const QString& fileName)
{
    static const QRegularExpression own(QStringLiteral("^(28889[0-3]|28886[23]|28887[23]|1824[0-9]{2})\\.mxy$|^[0-9]{14}\\.txt$|^%1$")
                                            .arg(QRegularExpression::escape(QString::fromLatin1(LockFileName))),
                                        QRegularExpression::CaseInsensitiveOption);
    return own.match(fileName).hasMatch() || holdsSaveMark(fileName);
}

bool isOwnDataFolderName(const QString& fileName)
{
    static const QRegularExpression session(QStringLiteral("^2888([0-9]{2})\\.mxy$"), QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = session.match(fileName);
    if (m.hasMatch()) {
        const int nn = m.captured(1).toInt();
        return nn % 50 < 20 || nn == 92;
    }
    return holdsSaveMark(fileName);
}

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

QString placeFor(const QString& path, const QString& dataDir) { return isOwnFile(path, dataDir) ? ownPlace(path) : path; }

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
    QByteArray base = qgetenv("XDG_CONFIG_HOME");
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
    // Nothing is made in a home that is not this user's: root started with another's HOME.
    struct stat st {};
    if (home.isEmpty() || ::stat(home.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != uid)
        return cached.folder;
    // A relative configuration folder is ignored, as the freedesktop rules say.
    const bool inHome = !base.startsWith('/');
    if (inHome) {
        base = home + "/.config";
        ::mkdir(base.constData(), 0700);
    }
    // Opened by its bytes and reached through the descriptor held: a name that is no valid UTF-8
    // would become another name, beside the home, through a QString.
    Fd held(::open(base.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (held.get() < 0 || ::fstat(held.get(), &st) != 0 || st.st_uid != uid)
        return cached.folder;
    cached.folder = QStringLiteral("/proc/self/fd/") + QString::number(held.get()) + QStringLiteral("/talvesk");
    heldFolders().push_back(std::move(held));
    return cached.folder;
}

QString ownFolderRefusal(const QString& dataDir)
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
            const bool taken = QFileInfo::exists(there) || QFileInfo(there).isSymLink();
            const std::optional<QByteArray> bytes = readAllOf(fd.get(), st.st_size);
            // Their own copy with these very bytes is a move cut short (a start ended between the
            // save and the removal): the move is finished. Any other is never replaced.
            const bool cutShort = taken && bytes && holdsBytes(there, *bytes);
            if (taken && !cutShort) {
                result.kept << from;
                continue;
            }
            if (!bytes || (!cutShort && saveGroup({{to, *bytes, st.st_mode & 0777}}) != GroupSave::Saved)) {
                result.notMoved << from;
                continue;
            }
            if (detail::sameFile(held.fd(), name, st.st_dev, st.st_ino) && ::unlinkat(held.fd(), name.constData(), 0) == 0)
                result.moved << from;
            else
                result.kept << from; // saved as theirs; the installation's copy stays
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

} // namespace platform
