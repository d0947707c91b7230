#include "files/own_place.h"

#include "files/files.h"
#include "files/installation_file.h"
#include "files/own_judge.h"
#include "files/run_folder.h"
#include "files/saves.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <mutex>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace files {

using detail::Fd;
using detail::OwnPath;
using detail::judgeOwnPath;
using detail::theirsAlone;

namespace {

// Where the files of a user with no own folder go: below a file that is no folder, where nothing
// can be read, made or written by anyone, root included.
const QString Nowhere = QStringLiteral("/dev/null");
// Where the values go when the configuration folder cannot be used: apart from the own folder's
// stand-in, so that each is shown as the folder it stands for.
const QString NowhereToConfigure = Nowhere + QStringLiteral("/.talvesk-config");

// What was decided for one installation, one user and one data folder: a test (or a program
// started from this one) that changes any of them gets its own decisions.
struct Decisions {
    QString root;
    uid_t uid = 0;
    QByteArray home;
    QByteArray dataHome;
    bool folderTried = false;
    QString folder;   // this user's own, through its held descriptor; empty when there is none
    QString shown;    // where it was judged, or would be where refused
    OwnFolderRefusal refusal; // why there is none
    struct Place {
        bool inPlace = true;
        bool made = false; // its folder of this user's own is made
    };
    QHash<QString, Place> places; // by the first name below the installation, case folded
    // The own folder as it stands, looked for without making anything (existingOwnFolder).
    bool foundTried = false;
    QString found;
    QString foundShown;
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
    return detail::accountHome(uid);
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
        d = Decisions{root, uid, home, dataHome, false, {}, {}, {}, {}, false, {}, {}};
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

// This user's own folder for the installation, or why there is none.
void judgeOwnFolder(Decisions& d)
{
    if (d.folderTried || d.root.isEmpty())
        return;
    d.folderTried = true;
    const QString canonical = QFileInfo(d.root).canonicalFilePath();
    OwnPath own = judgeOwnPath(d.home, d.uid, d.dataHome, "XDG_DATA_HOME", {".local", "share"},
                               {"talvesk", QFile::encodeName(folderName(canonical.isEmpty() ? d.root : canonical))});
    d.shown = own.shown;
    if (own.refusal) {
        d.refusal = *own.refusal;
        return;
    }
    d.folder = QStringLiteral("/proc/self/fd/") + QString::number(own.folder.get());
    heldFolders().push_back(std::move(own.folder));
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
    const QString lower = asciiLower(fileName);
    return asks(ownFileNames().recordFolder, fileName) || lower == QLatin1String(LockFileName) || lower == QLatin1String(TakenFileName) ||
           holdsSaveMark(fileName);
}

qint64 recordMaxBytes()
{
    const qint64 bound = ownFileNames().recordMaxBytes;
    return bound > 0 ? bound : TextFileMaxBytes;
}

bool isOwnDataFolderName(const QString& fileName) { return asks(ownFileNames().dataFolder, fileName) || holdsSaveMark(fileName); }

bool isFirstRunFlagName(const QString& fileName) { return asks(ownFileNames().firstRunFlag, fileName); }

bool isSavedRecordName(const QString& fileName) { return asks(ownFileNames().savedRecord, fileName); }

QString recordGroupOf(const QString& fileName)
{
    const QString lower = asciiLower(fileName);
    const auto& group = ownFileNames().savedTogether;
    const QString key = group ? group(lower) : QString();
    return key.isEmpty() ? lower : key;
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

namespace {
// The configuration folder as judged for one user and their folders: a test's user switch, or a
// program started from this one with other folders, judges it again.
struct ConfigFolder {
    uid_t uid = 0;
    QByteArray home, base;
    QString folder; // through its held descriptor, or NowhereToConfigure
    QString shown;  // where it is, or would be
    bool decided = false;
};
ConfigFolder& configFolder()
{
    static ConfigFolder cached;
    return cached;
}
} // namespace

QString ownConfigFolder()
{
    const std::lock_guard lock(decisionsMutex);
    const uid_t uid = ::geteuid();
    const QByteArray home = homeOf(uid);
    const QByteArray base = qgetenv("XDG_CONFIG_HOME");
    ConfigFolder& cached = configFolder();
    if (cached.decided && cached.uid == uid && cached.home == home && cached.base == base)
        return cached.folder;
    // Judged and reached as the own folder for the installation is: a link another user put at
    // "talvesk" (in a configuration folder open to all) never receives the values.
    OwnPath own = judgeOwnPath(home, uid, base, "XDG_CONFIG_HOME", {".config"}, {"talvesk"});
    cached = {uid, home, base, NowhereToConfigure, own.shown, true};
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
    const auto below = [&path](const QString& folder, const QString& shown) -> std::optional<QString> {
        if (folder.isEmpty() || shown.isEmpty() || (path != folder && !path.startsWith(folder + u'/')))
            return std::nullopt;
        return shown + path.mid(folder.size());
    };
    if (const auto [held, where] = detail::runScratchFolderMade(); const auto run = below(held, where))
        return *run;
    const std::lock_guard lock(decisionsMutex);
    const ConfigFolder& config = configFolder();
    if (const auto configured = config.decided ? below(config.folder, config.shown) : std::nullopt)
        return *configured;
    const Decisions& d = decisions();
    if (const auto own = below(d.folder.isEmpty() ? (d.folderTried ? Nowhere : QString()) : d.folder, d.shown))
        return *own;
    if (const auto found = below(d.found, d.foundShown))
        return *found;
    return path;
}

bool ownsInstallation()
{
    const std::optional<uid_t> owner = installationOwner();
    return !owner || *owner == ::geteuid();
}


namespace detail {
QString ownFolderAsMade()
{
    const std::lock_guard lock(publishedMutex);
    return published;
}

bool recordsInPlace()
{
    const std::lock_guard lock(decisionsMutex);
    Decisions& d = decisions();
    return d.root.isEmpty() || placeOf(d, QStringLiteral("ksdata")).inPlace;
}

QString installedRecordFolder()
{
    const std::lock_guard lock(decisionsMutex);
    const Decisions& d = decisions();
    return d.root.isEmpty() ? QString() : installedFolder(d, QStringLiteral("ksdata"));
}

QString existingOwnFolder()
{
    const std::lock_guard lock(decisionsMutex);
    Decisions& d = decisions();
    if (!d.folder.isEmpty() || d.root.isEmpty())
        return d.folder;
    if (d.foundTried)
        return d.found;
    d.foundTried = true;
    // Judged as the folder is made, level by level, but stopped at the first level missing: a
    // user who keeps records in place never had one made, and gets nothing made in their home.
    const QString canonical = QFileInfo(d.root).canonicalFilePath();
    OwnPath own = judgeOwnPath(d.home, d.uid, d.dataHome, "XDG_DATA_HOME", {".local", "share"},
                               {"talvesk", QFile::encodeName(folderName(canonical.isEmpty() ? d.root : canonical))}, false);
    if (own.refusal)
        return {};
    d.found = QStringLiteral("/proc/self/fd/") + QString::number(own.folder.get());
    d.foundShown = own.shown;
    heldFolders().push_back(std::move(own.folder));
    return d.found;
}

QStringList installedFoldersKeptElsewhere(const QString& dataDir)
{
    const std::lock_guard lock(decisionsMutex);
    Decisions& d = decisions();
    QStringList firsts{QStringLiteral("ksdata")};
    if (const auto data = splitBelowRoot(d, dataDir); data && data->first == data->second)
        firsts << data->first;
    QStringList folders;
    for (const QString& first : firsts)
        if (!placeOf(d, first).inPlace)
            folders << installedFolder(d, first);
    return folders;
}
} // namespace detail

} // namespace files
