#include "files/own_place.h"

#include "files/files.h"
#include "files/saves.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStandardPaths>

#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// What was decided for one installation, one user and one data folder: a test (or a program
// started from this one) that changes any of them gets its own decisions.
struct Decisions {
    QString root;
    uid_t uid = 0;
    QString dataHome;
    bool folderTried = false;
    QString folder; // this user's own, made or not
    bool folderMade = false;
    struct Place {
        bool inPlace = true;
        bool mirrored = false; // its folder of this user's own is made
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

Decisions& decisions()
{
    static Decisions d;
    const QString root = detail::installationRoot();
    const uid_t uid = ::geteuid();
    const QString dataHome = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (d.root != root || d.uid != uid || d.dataHome != dataHome) {
        d = Decisions{root, uid, dataHome, false, {}, false, {}};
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

// A folder of this user's own at `path`: made readable by this user alone when missing; true
// when it was made now. Anything else there (another user's, a link) is no folder of theirs.
std::optional<bool> makeOwnFolder(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    const bool made = ::mkdir(name.constData(), 0700) == 0;
    if (!made && errno != EEXIST)
        return std::nullopt;
    struct stat st {};
    if (::lstat(name.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid())
        return std::nullopt;
    return made;
}

// This user's own folder (made on the first call when missing) and whether it stands. Where it
// cannot be made the path still names it: a write there fails and is told, and nothing goes
// into the installation in its stead.
QString ownFolderOf(Decisions& d)
{
    if (d.folderTried || d.root.isEmpty() || d.dataHome.isEmpty())
        return d.folder;
    d.folderTried = true;
    const QString canonical = QFileInfo(d.root).canonicalFilePath();
    const QString base = d.dataHome + QStringLiteral("/talvesk");
    d.folder = base + u'/' + folderName(canonical.isEmpty() ? d.root : canonical);
    publish(d.folder);
    // The folders above as the system makes them; the user's own folder private.
    d.folderMade = QDir().mkpath(base) && makeOwnFolder(d.folder).has_value();
    return d.folder;
}

// Copies into `to` the regular files of this user's own that lie directly in `from`, a save's
// leftovers excepted: what they kept there before the installation was theirs alone to write.
void carryOver(const QString& from, const QString& to)
{
    const detail::Fd dir(::open(QFile::encodeName(from).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() < 0)
        return;
    for (const QByteArray& name : detail::namesIn(dir.get())) {
        const QString file = QFile::decodeName(name);
        if (holdsSaveMark(file) || !detail::isOwnRegularFile(dir.get(), name))
            continue;
        const WholeFile whole = readWholeFile(from + u'/' + file, TextFileMaxBytes);
        if (whole.status == ReadStatus::Read)
            saveBytes(to + u'/' + file, whole.bytes);
    }
}

Decisions::Place& placeOf(Decisions& d, const QString& first)
{
    const QString key = first.toCaseFolded();
    auto it = d.places.find(key);
    if (it != d.places.end())
        return *it;
    // The folder as the installation spells it; the installation folder decides for a name
    // directly inside it that is no folder, and for a folder still missing.
    const QString found = resolvePath(d.root + u'/' + first);
    struct stat st {};
    const bool folder = ::stat(QFile::encodeName(found).constData(), &st) == 0 && S_ISDIR(st.st_mode);
    if (!folder && ::stat(QFile::encodeName(d.root).constData(), &st) != 0)
        st.st_uid = d.uid; // no installation to keep apart from
    return *d.places.insert(key, Decisions::Place{st.st_uid == d.uid, false});
}

} // namespace

QString ownPlace(const QString& path)
{
    if (pathHoldsNul(path))
        return path;
    const std::lock_guard lock(decisionsMutex);
    Decisions& d = decisions();
    if (d.root.isEmpty())
        return path;
    const QString clean = QDir::cleanPath(path);
    if (!clean.startsWith(d.root + u'/') || d.root == u'/')
        return path;
    const QString relative = clean.mid(d.root.size() + 1);
    const qsizetype slash = relative.indexOf(u'/');
    const QString first = slash < 0 ? relative : relative.left(slash);
    Decisions::Place& place = placeOf(d, first);
    if (place.inPlace)
        return path;
    const QString own = ownFolderOf(d);
    if (own.isEmpty())
        return path;
    if (!place.mirrored && d.folderMade) {
        place.mirrored = true;
        const QString from = resolvePath(d.root + u'/' + first);
        if (QFileInfo(from).isDir() && makeOwnFolder(own + u'/' + first) == true)
            carryOver(from, own + u'/' + first);
    }
    QString mapped = own + u'/' + relative;
    if (path.endsWith(u'/'))
        mapped += u'/';
    return mapped;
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
    const QString folder = ownFolderOf(d);
    return d.folderMade ? folder : QString();
}

bool ownsInstallation()
{
    const std::lock_guard lock(decisionsMutex);
    Decisions& d = decisions();
    if (d.root.isEmpty())
        return true;
    struct stat st {};
    return ::stat(QFile::encodeName(d.root).constData(), &st) != 0 || st.st_uid == d.uid;
}

namespace detail {
QString ownFolderAsMade()
{
    const std::lock_guard lock(publishedMutex);
    return published;
}
} // namespace detail

} // namespace platform
