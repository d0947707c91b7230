// Where a user's writes go: in place in a folder of theirs, otherwise in a folder of their own
// for that installation, one per installation, private, looked up without regard to case.
#include <gtest/gtest.h>

#include "files/files.h"
#include "files/own_judge.h"
#include "files/own_place.h"
#include "files/run_folder.h"
#include "support/as_user.h"
#include "support/events.h"
#include "support/text_files.h"

#include <QCryptographicHash>
#include <QtEndian>
#include <cstring>
#include <filesystem>
#include <functional>

#include <QDir>
#include <QProcess>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

constexpr uid_t Someone = 65534;

class OwnPlaceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (::geteuid() != 0)
            GTEST_SKIP() << "only root can make installations of another user";
        ASSERT_TRUE(dataHome.isValid());
        saved = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome.path()));
    }
    void TearDown() override
    {
        files::setLookupRoot({});
        qputenv("XDG_DATA_HOME", saved);
    }

    // An installation with a record folder holding one record, all owned by `owner`.
    static void install(const tsupport::TempInstall& root, uid_t owner)
    {
        const QString record = root.writeLines(QStringLiteral("ksdata/288893.mxy"), {QStringLiteral("installed")});
        for (const QString& path : {root.root(), root.path(QStringLiteral("ksdata")), record})
            ASSERT_EQ(::chown(QFile::encodeName(path).constData(), owner, owner), 0);
    }

    QTemporaryDir dataHome;
    QByteArray saved;
};

TEST_F(OwnPlaceTest, EachInstallationOfAnotherUserGetsAPrivateFolderOfItsOwn)
{
    const tsupport::TempInstall first, second;
    install(first, Someone);
    install(second, Someone);
    QStringList folders;
    for (const tsupport::TempInstall* root : {&first, &second}) {
        files::setLookupRoot(root->root());
        const QString record = root->path(QStringLiteral("ksdata/288893.mxy"));
        EXPECT_EQ(files::ownPlaceToRead(record), record) << "the installation's until there is a copy";
        const QString own = files::ownPlace(record);
        const QString folder = files::ownFolder();
        EXPECT_EQ(own, folder + QStringLiteral("/ksdata/288893.mxy"));
        const QString shown = tsupport::shownPath(folder);
        // Named by the installation's path, readable, and a digest of it.
        const QString readable = QFileInfo(root->root()).canonicalFilePath().mid(1).replace(u'/', u'-').right(48);
        EXPECT_TRUE(shown.startsWith(dataHome.path() + QStringLiteral("/talvesk/") + readable + u'-')) << shown.toStdString();
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(folder).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0700u);
        EXPECT_TRUE(files::saveText(own, QStringLiteral("mine\r\n")));
        EXPECT_EQ(files::ownPlaceToRead(record), own);
        // The copy is found whatever the case it is asked in, as in the installation.
        EXPECT_EQ(files::readLines(files::ownPlace(root->path(QStringLiteral("KSDATA/288893.MXY")))), QStringList{QStringLiteral("mine")});
        EXPECT_EQ(files::ownPlace(QStringLiteral("/elsewhere/x.mxy")), QStringLiteral("/elsewhere/x.mxy"));
        EXPECT_FALSE(files::ownsInstallation());
        folders << shown;
    }
    EXPECT_NE(folders[0], folders[1]) << "two installations never mix";
}

TEST_F(OwnPlaceTest, TheOwnerWritesInPlace)
{
    const tsupport::TempInstall root;
    install(root, 0);
    files::setLookupRoot(root.root());
    for (const QString& path : {root.path(QStringLiteral("ksdata/288893.mxy")), root.path(QStringLiteral("ksdata/")), root.path(QStringLiteral("ver.txt"))})
        EXPECT_EQ(files::ownPlace(path), path);
    EXPECT_TRUE(files::ownsInstallation());
    EXPECT_EQ(QDir(dataHome.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList()) << "nothing made for the owner's records";
}

constexpr uid_t Candidate = 65533;
constexpr uid_t Other = 65532;

// The name of a user's own folder for the installation at `root`.
QString ownName(const QString& root)
{
    const QString canonical = QFileInfo(root).canonicalFilePath();
    const QByteArray digest = QCryptographicHash::hash(canonical.toUtf8(), QCryptographicHash::Sha256).toHex().left(16);
    return canonical.mid(1).replace(u'/', u'-').right(48) + u'-' + QString::fromLatin1(digest);
}

void chownTo(const QString& path, uid_t uid) { ASSERT_EQ(::lchown(QFile::encodeName(path).constData(), uid, uid), 0); }
void chmodTo(const QString& path, mode_t mode) { ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0); }

// An access ACL as the kernel keeps it: the owner, the owning group and others from `mode`, the
// named users and groups given (tag 0x02 a user, 0x08 a group; permissions 7 or 5), and a mask.
struct AclEntry {
    quint16 tag;
    quint16 perm;
    quint32 id;
};
void setAcl(const QString& path, mode_t mode, std::vector<AclEntry> named, quint16 mask = 7)
{
    std::vector<AclEntry> entries{{0x01, quint16((mode >> 6) & 7), 0}};
    for (const quint16 tag : {quint16(0x02), quint16(0x04), quint16(0x08)}) {
        if (tag == 0x04)
            entries.push_back({0x04, quint16((mode >> 3) & 7), 0});
        for (const AclEntry& e : named)
            if (e.tag == tag)
                entries.push_back(e);
    }
    entries.push_back({0x10, mask, 0});
    entries.push_back({0x20, quint16(mode & 7), 0});
    QByteArray acl(4, '\0');
    qToLittleEndian<quint32>(2, acl.data());
    for (const AclEntry& e : entries) {
        char entry[8];
        qToLittleEndian<quint16>(e.tag, entry);
        qToLittleEndian<quint16>(e.perm, entry + 2);
        qToLittleEndian<quint32>(e.id, entry + 4);
        acl.append(entry, 8);
    }
    ASSERT_EQ(::setxattr(QFile::encodeName(path).constData(), "system.posix_acl_access", acl.constData(), acl.size(), 0), 0) << std::strerror(errno);
}

// Every folder from the home down to the user's own folder must be theirs or root's, with no
// other user able to write or rename there, judged on the folders as opened: anything else is no
// own folder, nothing is written there, and the reason names the folder. A link of their own to
// a folder of their own is followed; a relative data folder is ignored.
TEST_F(OwnPlaceTest, TheOwnFolderIsTheUsersOrNothing)
{
    const tsupport::TempInstall root;
    install(root, 0);
    tsupport::installAsRoot(root.root());
    const QString name = ownName(root.root());
    QTemporaryDir homes, disk;
    ASSERT_TRUE(homes.isValid() && disk.isValid());
    chmodTo(disk.path(), 0755);
    chmodTo(homes.path(), 0755);
    const auto levels = [&](const QString& home) {
        return QStringList{home, home + QStringLiteral("/.local"), home + QStringLiteral("/.local/share"),
                           home + QStringLiteral("/.local/share/talvesk"), home + QStringLiteral("/.local/share/talvesk/") + name};
    };
    // Makes every level of the way as the candidate's, then lets `change` alter one.
    const auto made = [&](const QString& home) {
        for (const QString& level : levels(home)) {
            QDir().mkpath(level);
            chownTo(level, Candidate);
            chmodTo(level, 0700);
        }
    };
    const struct {
        const char* what;
        std::function<void(const QString& home)> plant;
        bool usable;
    } cases[] = {
        {"every level theirs", made, true},
        {"nothing made yet", [](const QString&) {}, true},
        {"the home another user's", [&](const QString& home) { made(home); chownTo(home, Other); }, false},
        {"the home open to all", [&](const QString& home) { made(home); chmodTo(home, 0777); }, false},
        {".local another user's", [&](const QString& home) { made(home); chownTo(home + QStringLiteral("/.local"), Other); }, false},
        {".local/share open to all", [&](const QString& home) { made(home); chmodTo(home + QStringLiteral("/.local/share"), 0777); }, false},
        {"talvesk another user's", [&](const QString& home) { made(home); chownTo(levels(home)[3], Other); }, false},
        {"talvesk open to all", [&](const QString& home) { made(home); chmodTo(levels(home)[3], 01777); }, false},
        {"their folder another user's", [&](const QString& home) { made(home); chownTo(levels(home)[4], Other); chmodTo(levels(home)[4], 0777); }, false},
        {"their folder open to its group", [&](const QString& home) { made(home); chmodTo(levels(home)[4], 0770); }, false},
        {"an ACL letting another user write in the home", [&](const QString& home) { made(home); setAcl(home, 0700, {{0x02, 7, Other}}); }, false},
        {"an ACL letting another group write in .local/share",
         [&](const QString& home) { made(home); setAcl(levels(home)[2], 0700, {{0x08, 7, Other}}); }, false},
        {"an ACL letting another user read the home", [&](const QString& home) { made(home); setAcl(home, 0700, {{0x02, 5, Other}}); }, true},
        {"an ACL whose mask takes another user's write away",
         [&](const QString& home) { made(home); setAcl(home, 0700, {{0x02, 7, Other}}, 5); }, true},
        {"a link of another user's at .local/share",
         [&](const QString& home) {
             made(home);
             QDir(levels(home)[2]).removeRecursively();
             const QString target = disk.filePath(QStringLiteral("share-o"));
             QDir().mkpath(target);
             chownTo(target, Other);
             QFile::link(target, levels(home)[2]);
             chownTo(levels(home)[2], Other);
         },
         false},
        {"a link of theirs to a folder of theirs on another disk",
         [&](const QString& home) {
             made(home);
             QDir(levels(home)[2]).removeRecursively();
             const QString target = disk.filePath(QStringLiteral("share-c"));
             QDir().mkpath(target);
             chownTo(target, Candidate);
             chmodTo(target, 0700);
             QFile::link(target, levels(home)[2]);
             chownTo(levels(home)[2], Candidate);
         },
         true},
        {"a link of theirs to a folder open to all",
         [&](const QString& home) {
             made(home);
             QDir(levels(home)[2]).removeRecursively();
             const QString target = disk.filePath(QStringLiteral("share-a"));
             QDir().mkpath(target);
             chownTo(target, Candidate);
             chmodTo(target, 0777);
             QFile::link(target, levels(home)[2]);
             chownTo(levels(home)[2], Candidate);
         },
         false},
    };
    files::setLookupRoot(root.root());
    int n = 0;
    for (const auto& c : cases) {
        const QString home = homes.filePath(QStringLiteral("h%1").arg(n++));
        QDir().mkpath(home);
        chownTo(home, Candidate);
        chmodTo(home, 0700);
        c.plant(home);
        const tsupport::AsUser user(Candidate, Candidate, home);
        ASSERT_TRUE(user.ok());
        const QString record = files::ownPlace(root.path(QStringLiteral("ksdata/288893.mxy")));
        EXPECT_EQ(files::saveText(record, QStringLiteral("mine\r\n")), c.usable) << c.what;
        EXPECT_EQ(files::ownFolder().isEmpty(), !c.usable) << c.what;
        EXPECT_EQ(files::ownFolderRefusal(root.path(QStringLiteral("excel"))).isEmpty(), c.usable)
            << c.what << ' ' << files::ownFolderRefusal({}).text.toStdString();
        const QString inHome = levels(home)[4] + QStringLiteral("/ksdata/288893.mxy");
        EXPECT_EQ(QFileInfo::exists(inHome), c.usable) << c.what;
        EXPECT_EQ(files::readLines(root.path(QStringLiteral("ksdata/288893.mxy"))), QStringList{QStringLiteral("installed")}) << c.what;
    }
}

// A relative data folder is ignored, as the freedesktop rules say: nothing lands below the
// working folder. Root with a candidate's home (sudo -E) has no own folder there, and makes
// nothing in it.
TEST_F(OwnPlaceTest, ARelativeDataFolderIsIgnoredAndRootMakesNothingInAnotherUsersHome)
{
    const tsupport::TempInstall root;
    install(root, Someone);
    chmodTo(root.root(), 0755);
    QTemporaryDir homes, work;
    ASSERT_TRUE(homes.isValid() && work.isValid());
    const QString home = tsupport::makeHome(homes.path(), Candidate, Candidate);
    files::setLookupRoot(root.root());
    const QString cwd = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(work.path()));
    chmodTo(work.path(), 0777);
    {
        const tsupport::AsUser user(Candidate, Candidate, home);
        qputenv("XDG_DATA_HOME", "share");
        EXPECT_TRUE(tsupport::shownPath(files::ownFolder()).startsWith(home + QStringLiteral("/.local/share/talvesk/")));
    }
    EXPECT_EQ(QDir(work.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
    ASSERT_TRUE(QDir::setCurrent(cwd));

    const QString other = tsupport::makeHome(homes.path(), Other, Other);
    const QByteArray savedHome = qgetenv("HOME");
    qputenv("HOME", QFile::encodeName(other));
    qputenv("XDG_DATA_HOME", QFile::encodeName(other + QStringLiteral("/.local/share")));
    EXPECT_EQ(files::ownFolder(), QString());
    EXPECT_FALSE(files::saveText(files::ownPlace(root.path(QStringLiteral("ksdata/288893.mxy"))), QStringLiteral("x\r\n")));
    EXPECT_TRUE(files::ownFolderRefusal({}).text.contains(other)) << files::ownFolderRefusal({}).text.toStdString();
    EXPECT_EQ(QDir(other).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden), QStringList()) << "nothing made in their home";
    qputenv("HOME", savedHome);
}

// Where every user has a group of their own, their umask (002) leaves their folders open to it:
// nobody else is in it, so such a folder is theirs all the same. A folder open to a group with
// others in it, or to another user's group, is not. Root's group is root's alone.
TEST_F(OwnPlaceTest, AFolderOpenOnlyToTheUsersOwnGroupIsTheirs)
{
    const tsupport::TempInstall root;
    install(root, Someone);
    chmodTo(root.root(), 0755);
    files::setLookupRoot(root.root());
    using Accounts = files::detail::AccountList;
    const struct {
        const char* what;
        gid_t group;
        std::function<Accounts()> accounts; // the system's when unset
        bool usable;
        QString told; // in the refusal
    } cases[] = {
        {"their own group", 0, {}, true, {}},
        {"another group", Other, {}, false, QStringLiteral("别的用户也可以写入")},
        // useradd -g root bob: bob writes where root's group may.
        {"their own group, another account's primary group too", 0, [] { return Accounts({{0, 0}, {Other, 0}}); }, false,
         QStringLiteral("别的用户也可以写入")},
        // Not known to be anyone else's either: told as what it is.
        {"their own group, the accounts not all listed", 0, [] { return Accounts(); }, false, QStringLiteral("无法全部列出，不能确认这个组只有本用户一人")},
        {"their own group, no other account in it", 0, [] { return Accounts({{0, 0}, {Other, Other}}); }, true, {}},
    };
    for (const auto& c : cases) {
        files::detail::setAccountListHook(c.accounts);
        QTemporaryDir homes;
        ASSERT_TRUE(homes.isValid());
        const QString home = tsupport::makeHome(homes.path(), 0, c.group);
        const QString share = home + QStringLiteral("/.local/share");
        QDir().mkpath(share);
        for (const QString& level : {home, home + QStringLiteral("/.local"), share}) {
            ASSERT_EQ(::chown(QFile::encodeName(level).constData(), 0, c.group), 0);
            chmodTo(level, 0775);
        }
        const QByteArray savedHome = qgetenv("HOME"), savedData = qgetenv("XDG_DATA_HOME");
        qputenv("HOME", QFile::encodeName(home));
        qputenv("XDG_DATA_HOME", QFile::encodeName(share));
        EXPECT_EQ(files::saveText(files::ownPlace(root.path(QStringLiteral("ksdata/288893.mxy"))), QStringLiteral("mine\r\n")), c.usable)
            << c.what << ' ' << files::ownFolderRefusal({}).text.toStdString();
        if (!c.usable) {
            EXPECT_TRUE(files::ownFolderRefusal({}).text.contains(c.told)) << c.what << ' ' << files::ownFolderRefusal({}).text.toStdString();
            EXPECT_EQ(files::ownFolderRefusal({}).command, QStringLiteral("chmod go-w ") + home) << c.what;
        }
        qputenv("HOME", savedHome);
        qputenv("XDG_DATA_HOME", savedData);
    }
    files::detail::setAccountListHook({});
}

// A home whose name is no valid UTF-8 (GBK bytes, as archives of the other platform unpack) keeps
// records as any other, and nothing is made beside it.
TEST_F(OwnPlaceTest, AHomeNamedInGbkBytesKeepsRecords)
{
    const tsupport::TempInstall root;
    install(root, Someone);
    chmodTo(root.root(), 0755);
    QTemporaryDir homes;
    ASSERT_TRUE(homes.isValid());
    chmodTo(homes.path(), 0755);
    const QByteArray home = QFile::encodeName(homes.path()) + "/\xd5\xc5\xc8\xfd"; // 张三
    ASSERT_EQ(::mkdir(home.constData(), 0700), 0);
    ASSERT_EQ(::chown(home.constData(), Candidate, Candidate), 0);
    files::setLookupRoot(root.root());
    {
        const tsupport::AsUser user(Candidate, Candidate, homes.path());
        qputenv("HOME", home);
        qputenv("XDG_DATA_HOME", QByteArray());
        const QString record = files::ownPlace(root.path(QStringLiteral("ksdata/288893.mxy")));
        ASSERT_TRUE(files::saveText(record, QStringLiteral("mine\r\n")));
        EXPECT_EQ(files::readLines(record), QStringList{QStringLiteral("mine")});
    }
    const QByteArray expected = home + "/.local/share/talvesk/" + QFile::encodeName(ownName(root.root())) + "/ksdata/288893.mxy";
    struct stat st {};
    EXPECT_EQ(::stat(expected.constData(), &st), 0);
    std::vector<std::string> beside;
    for (const auto& entry : std::filesystem::directory_iterator(QFile::encodeName(homes.path()).toStdString()))
        beside.push_back(entry.path().filename().string());
    EXPECT_EQ(beside, std::vector<std::string>{"\xd5\xc5\xc8\xfd"}) << "nothing beside it";
    std::filesystem::remove_all(home.toStdString());
}

// A folder of the installation that another user may write in (a lab set up the old way, a
// teacher's group folder, one an ACL opens to another user) is nobody's place, its owner's
// included: they keep their files, the lock among them, in their own folder, as every other user
// does. Only a folder that is theirs alone keeps them in place.
TEST_F(OwnPlaceTest, AFolderOthersMayWriteInIsNoPlaceForItsOwnersFiles)
{
    constexpr gid_t Class = 65531;
    const struct {
        const char* what;
        std::function<void(const QString& ksdata)> share;
        bool inPlace;
    } cases[] = {
        {"755, as a package installs it", [](const QString&) {}, true},
        {"a lab set up the old way, 1777", [](const QString& ksdata) { chmodTo(ksdata, 01777); }, false},
        {"a group of others' 2775",
         [](const QString& ksdata) {
             ASSERT_EQ(::chown(QFile::encodeName(ksdata).constData(), 0, Class), 0);
             chmodTo(ksdata, 02775);
         },
         false},
        {"777", [](const QString& ksdata) { chmodTo(ksdata, 0777); }, false},
        {"an ACL letting another user write", [](const QString& ksdata) { setAcl(ksdata, 0755, {{0x02, 7, Other}}); }, false},
        {"an ACL letting another user read", [](const QString& ksdata) { setAcl(ksdata, 0755, {{0x02, 5, Other}}); }, true},
    };
    for (const auto& c : cases) {
        const tsupport::TempInstall root;
        install(root, 0);
        tsupport::installAsRoot(root.root());
        c.share(root.path(QStringLiteral("ksdata")));
        files::setLookupRoot(root.root());
        const QString record = root.path(QStringLiteral("ksdata/288893.mxy"));
        const QString lock = root.path(QStringLiteral("ksdata/") + QString::fromLatin1(files::LockFileName));
        EXPECT_EQ(files::ownPlace(record) == record, c.inPlace) << c.what;
        EXPECT_EQ(files::ownPlace(lock) == lock, c.inPlace) << c.what;
        EXPECT_EQ(files::ownPlace(root.path(QStringLiteral("ver.txt"))), root.path(QStringLiteral("ver.txt"))) << c.what;
        if (!c.inPlace) {
            EXPECT_TRUE(tsupport::shownPath(files::ownPlace(record)).startsWith(dataHome.path() + QStringLiteral("/talvesk/"))) << c.what;
        }
        files::setLookupRoot({});
    }
}

// Root started with a candidate's HOME (sudo -E) on a lab set up the old way keeps nothing in
// place, and has no own folder in a home that is not root's: told, and nothing made there.
TEST_F(OwnPlaceTest, RootWithACandidatesHomeOnAnOldStyleLabKeepsNothing)
{
    const tsupport::TempInstall root;
    install(root, 0);
    tsupport::installAsRoot(root.root());
    chmodTo(root.path(QStringLiteral("ksdata")), 01777);
    QTemporaryDir homes;
    ASSERT_TRUE(homes.isValid());
    const QString home = tsupport::makeHome(homes.path(), Candidate, Candidate);
    const QByteArray savedHome = qgetenv("HOME");
    qputenv("HOME", QFile::encodeName(home));
    qputenv("XDG_DATA_HOME", QByteArray());
    files::setLookupRoot(root.root());
    const QString record = root.path(QStringLiteral("ksdata/288893.mxy"));
    EXPECT_NE(files::ownPlace(record), record);
    EXPECT_FALSE(files::saveText(files::ownPlace(record), QStringLiteral("x\r\n")));
    EXPECT_TRUE(files::ownFolderRefusal({}).text.contains(home)) << files::ownFolderRefusal({}).text.toStdString();
    EXPECT_EQ(QDir(home).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden), QStringList()) << "nothing made in their home";
    qputenv("HOME", savedHome);
}

// A data folder not made yet ($XDG_DATA_HOME absolute, outside the home) is made, each missing
// level readable by the user alone, where the nearest folder on its way is one a folder of
// theirs may stand in (root's, sticky); in another user's folder nothing is made.
TEST_F(OwnPlaceTest, ADataFolderNotMadeYetIsMadeWhereItsFolderTakesIt)
{
    const tsupport::TempInstall root;
    install(root, Someone);
    chmodTo(root.root(), 0755);
    files::setLookupRoot(root.root());
    QTemporaryDir homes, shared;
    ASSERT_TRUE(homes.isValid() && shared.isValid());
    chmodTo(shared.path(), 0755);
    const QString home = tsupport::makeHome(homes.path(), Candidate, Candidate);
    const struct {
        const char* what;
        uid_t owner;
        mode_t mode;
        bool made;
    } cases[] = {
        {"in root's folder open to all, sticky", 0, 01777, true},
        {"in another user's folder", Other, 0777, false},
        {"in root's folder open to all, not sticky", 0, 0777, false},
    };
    int n = 0;
    for (const auto& c : cases) {
        const QString folder = shared.filePath(QStringLiteral("s%1").arg(n++));
        QDir().mkpath(folder);
        chownTo(folder, c.owner);
        chmodTo(folder, c.mode);
        const QString data = folder + QStringLiteral("/cand/share");
        const tsupport::AsUser user(Candidate, Candidate, home);
        ASSERT_TRUE(user.ok());
        qputenv("XDG_DATA_HOME", QFile::encodeName(data));
        EXPECT_EQ(files::saveText(files::ownPlace(root.path(QStringLiteral("ksdata/288893.mxy"))), QStringLiteral("mine\r\n")), c.made)
            << c.what << ' ' << files::ownFolderRefusal({}).text.toStdString();
        EXPECT_EQ(files::ownFolderRefusal(root.path(QStringLiteral("excel"))).isEmpty(), c.made) << c.what;
        if (c.made) {
            for (const QString& level : {folder + QStringLiteral("/cand"), data, data + QStringLiteral("/talvesk")}) {
                struct stat st {};
                ASSERT_EQ(::stat(QFile::encodeName(level).constData(), &st), 0) << c.what;
                EXPECT_EQ(st.st_mode & 07777, 0700u) << c.what << ' ' << level.toStdString();
                EXPECT_EQ(st.st_uid, Candidate) << c.what;
            }
        } else {
            EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/cand"))) << c.what << ": nothing made";
            EXPECT_TRUE(files::ownFolderRefusal({}).text.contains(folder)) << c.what << ' ' << files::ownFolderRefusal({}).text.toStdString();
            // The data folder given leads there: the setting is the remedy, not the folder.
            EXPECT_EQ(files::ownFolderRefusal({}).mender, files::OwnFolderRefusal::Mender::DataHome) << c.what;
        }
    }
}

// A home where an earlier build, run as root with this user's HOME, left root's folders: refused
// as a cause an administrator mends, naming the folder where it was judged, never a path through
// a descriptor.
TEST_F(OwnPlaceTest, RootsFoldersLeftInAHomeAreNamedAsTheCause)
{
    const tsupport::TempInstall root;
    install(root, Someone);
    chmodTo(root.root(), 0755);
    files::setLookupRoot(root.root());
    QTemporaryDir homes;
    ASSERT_TRUE(homes.isValid());
    const QString home = tsupport::makeHome(homes.path(), Candidate, Candidate);
    const QString talvesk = home + QStringLiteral("/.local/share/talvesk");
    QDir().mkpath(talvesk);
    chownTo(home + QStringLiteral("/.local"), Candidate);
    chownTo(home + QStringLiteral("/.local/share"), Candidate);
    chmodTo(talvesk, 0755); // root's, as the root run made it
    // Below it, root's record, and a hard link to a file of root's elsewhere that anyone may write
    // (an installation opened with chmod -R 777), as a candidate can put one at a name of theirs.
    const QString record = talvesk + QStringLiteral("/x/ksdata/288893.mxy");
    QDir().mkpath(QFileInfo(record).path());
    QFile(record).open(QIODevice::WriteOnly);
    const QString elsewhere = homes.path() + QStringLiteral("/installed");
    QFile(elsewhere).open(QIODevice::WriteOnly);
    chmodTo(elsewhere, 0666);
    ASSERT_EQ(::link(QFile::encodeName(elsewhere).constData(), QFile::encodeName(talvesk + QStringLiteral("/x/second")).constData()), 0);
    files::OwnFolderRefusal why;
    {
        const tsupport::AsUser user(Candidate, Candidate, home);
        ASSERT_TRUE(user.ok());
        why = files::ownFolderRefusal({});
    }
    EXPECT_EQ(why.mender, files::OwnFolderRefusal::Mender::Administrator);
    EXPECT_EQ(why.command, QStringLiteral("find %1 -xdev ! -user %2 \\( -type d -o -links 1 \\) -execdir chown -h %2:%2 {} +").arg(talvesk).arg(Candidate));
    EXPECT_TRUE(why.text.contains(talvesk)) << why.text.toStdString();
    EXPECT_TRUE(why.text.contains(QStringLiteral("root"))) << why.text.toStdString();
    EXPECT_FALSE(why.text.contains(QStringLiteral("/proc/"))) << why.text.toStdString();
    // Run as given, by root, it gives the folders and the record back, and not the file elsewhere.
    EXPECT_EQ(QProcess::execute(QStringLiteral("sh"), {QStringLiteral("-c"), why.command}), 0);
    for (const QString& path : {talvesk, talvesk + QStringLiteral("/x/ksdata"), record})
        EXPECT_EQ(QFileInfo(path).ownerId(), Candidate) << path.toStdString();
    EXPECT_EQ(QFileInfo(elsewhere).ownerId(), 0u);
}

// The names of the user's own files are whole names, their ASCII letters in either case: a name
// with a line feed after it, or with a letter that only folds to an ASCII one, is another.
TEST(OwnFileNames, AreWholeNamesWithTheirAsciiLettersInEitherCase)
{
    const struct {
        QString name;
        bool record, data;
    } cases[] = {
        {QStringLiteral("288893.mxy"), true, false},
        {QStringLiteral("288893.MXY"), true, false},
        {QStringLiteral("288893.mxy\n"), false, false},
        {QStringLiteral("x288893.mxy"), false, false},
        {QStringLiteral("182407.mxy"), true, false},
        {QStringLiteral("20261213010203.txt"), true, false},
        {QStringLiteral("20261213010203.txt\n"), false, false},
        {QStringLiteral("talvesk.lock"), true, false},
        {QStringLiteral("TALVESK.LOCK"), true, false},
        {QStringLiteral("talves\u212A.lock"), false, false}, // the Kelvin sign
        {QStringLiteral("288801.mxy"), false, true},
        {QStringLiteral("288892.Mxy"), true, true},
        {QStringLiteral("288830.mxy"), false, false},
        {QStringLiteral("288801.mxy\n"), false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(files::isOwnRecordFolderName(c.name), c.record) << c.name.toStdString();
        EXPECT_EQ(files::isOwnDataFolderName(c.name), c.data) << c.name.toStdString();
    }
    EXPECT_TRUE(files::isFirstRunFlagName(QStringLiteral("288892.MXY")));
    EXPECT_FALSE(files::isFirstRunFlagName(QStringLiteral("288892.mxy\n")));
}

// The run's private folder for the session files of a user with no own folder: made 0700 below
// $TMPDIR; its making removes the folders of this user's that killed runs left, never one that a
// running program holds, nor another user's.
TEST(RunScratchFolder, IsPrivateAndTakesAwayWhatKilledRunsLeft)
{
    if (!tsupport::AsUser::possible())
        GTEST_SKIP() << "only root can act as other users";
    constexpr uid_t User = 65530;
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    chmodTo(tmp.path(), 01777);
    const auto left = [&](const QString& name, uid_t owner) {
        const QString folder = tmp.filePath(name);
        EXPECT_TRUE(QDir().mkpath(folder));
        tsupport::writeBytes(folder + QStringLiteral("/288801.mxy"), "steps");
        tsupport::writeBytes(folder + QStringLiteral("/.talvesk-run"), "");
        for (const QString& path : {folder, folder + QStringLiteral("/288801.mxy"), folder + QStringLiteral("/.talvesk-run")})
            EXPECT_EQ(::chown(QFile::encodeName(path).constData(), owner, owner), 0);
        chmodTo(folder, 0700);
        return folder;
    };
    const QString killed = left(QStringLiteral("talvesk-%1-aaaaaa").arg(User), User);
    const QString running = left(QStringLiteral("talvesk-%1-bbbbbb").arg(User), User);
    const QString anothers = left(QStringLiteral("talvesk-%1-cccccc").arg(User), Other);
    const int held = ::open(QFile::encodeName(running).constData(), O_RDONLY | O_DIRECTORY);
    ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
    const QByteArray savedTmp = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(tmp.path()));
    QString made;
    {
        const tsupport::AsUser user(User, User, tmp.path());
        ASSERT_TRUE(user.ok());
        made = tsupport::shownPath(files::runScratchFolder());
    }
    qputenv("TMPDIR", savedTmp);
    ::close(held);
    EXPECT_TRUE(made.startsWith(tmp.filePath(QStringLiteral("talvesk-%1-").arg(User)))) << made.toStdString();
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(made).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0700u);
    EXPECT_EQ(st.st_uid, User);
    EXPECT_FALSE(QFileInfo::exists(killed));
    EXPECT_TRUE(QFileInfo::exists(running + QStringLiteral("/288801.mxy")));
    EXPECT_TRUE(QFileInfo::exists(anothers + QStringLiteral("/288801.mxy")));
}

// Each refusal names the folder where it lies and the remedy that fits its cause: root with a
// candidate's HOME runs with its own (nothing to delete); a folder of the user's own that others
// may write they close themselves, with the command; a folder of root's left in their home an
// administrator gives back. A home that is not there is no fault of the disk, and a data folder
// given with a trailing slash is the same folder.
TEST_F(OwnPlaceTest, EachRefusalTellsWhoMendsItAndHow)
{
    using Mender = files::OwnFolderRefusal::Mender;
    const tsupport::TempInstall root;
    install(root, Someone);
    chmodTo(root.root(), 0755);
    files::setLookupRoot(root.root());
    QTemporaryDir homes, outside;
    ASSERT_TRUE(homes.isValid() && outside.isValid());
    chmodTo(homes.path(), 0755);
    chmodTo(outside.path(), 01777);
    const struct {
        const char* what;
        uid_t runAs; // root's HOME is the candidate's home all the same
        std::function<void(const QString& home)> plant;
        QByteArray dataHome; // relative to the home when it starts without a slash; none when empty
        bool usable;
        Mender mender;
        QString folder; // relative to the home
        QString command; // "%1" the home
    } cases[] = {
        {"root with a candidate's HOME", 0, [](const QString&) {}, ".local/share", false, Mender::OwnHome, QString(), QStringLiteral("sudo -H")},
        {"their home open to all", Candidate, [](const QString& home) { chmodTo(home, 0777); }, ".local/share", false, Mender::User, QString(),
         QStringLiteral("chmod go-w %1")},
        {"an ACL letting another user write in their home", Candidate, [](const QString& home) { setAcl(home, 0700, {{0x02, 7, Other}}); },
         ".local/share", false, Mender::User, QString(), QStringLiteral("setfacl -x u:%1 %2").arg(Other).arg(QStringLiteral("%1"))},
        {"root's folder left in their home", Candidate,
         [](const QString& home) {
             QDir().mkpath(home + QStringLiteral("/.local/share"));
             chownTo(home + QStringLiteral("/.local"), Candidate);
         },
         ".local/share", false, Mender::Administrator, QStringLiteral("/.local/share"),
         QStringLiteral("find %2 -xdev ! -user %1 \\( -type d -o -links 1 \\) -execdir chown -h %1:%1 {} +").arg(Candidate).arg(QStringLiteral("%1/.local/share"))},
        {"their home not there", Candidate, [](const QString& home) { QDir(home).removeRecursively(); }, "", false, Mender::OwnHome, QString(), QString()},
        {"a data folder not made yet, given with a trailing slash", Candidate, [](const QString&) {}, "/cand/share/", true, Mender::System,
         QString(), QString()},
    };
    int n = 0;
    for (const auto& c : cases) {
        const QString home = tsupport::makeHome(homes.path() + QStringLiteral("/%1").arg(n), Candidate, Candidate);
        const QByteArray dataHome = c.dataHome.startsWith('/') ? QFile::encodeName(outside.path() + QStringLiteral("/%1").arg(n)) + c.dataHome
                                                               : QFile::encodeName(home) + '/' + c.dataHome;
        ++n;
        c.plant(home);
        std::optional<tsupport::AsUser> user;
        const QByteArray savedHome = qgetenv("HOME");
        qputenv("HOME", QFile::encodeName(home));
        if (c.runAs != 0) {
            user.emplace(c.runAs, c.runAs, home);
            ASSERT_TRUE(user->ok());
        }
        qputenv("XDG_DATA_HOME", c.dataHome.isEmpty() ? QByteArray() : dataHome);
        const files::OwnFolderRefusal why = files::ownFolderRefusal({});
        EXPECT_EQ(why.isEmpty(), c.usable) << c.what << ' ' << why.text.toStdString();
        EXPECT_EQ(why.mender, c.mender) << c.what << ' ' << why.text.toStdString();
        if (!c.usable) {
            EXPECT_EQ(why.folder.toStdString(), (home + c.folder).toStdString()) << c.what;
            EXPECT_EQ(why.command.toStdString(), (c.command.contains(u'%') ? c.command.arg(home) : c.command).toStdString()) << c.what;
            EXPECT_TRUE(why.text.contains(home + c.folder)) << c.what << ' ' << why.text.toStdString();
            // Where it would have been, as a person finds it, never the stand-in.
            EXPECT_TRUE(files::shownPath(files::ownPlace(root.path(QStringLiteral("ksdata/288893.mxy")))).startsWith(home + QStringLiteral("/.local/share/talvesk/")))
                << c.what;
        }
        user.reset();
        qputenv("HOME", savedHome);
    }
}

// A configuration folder that cannot be used is named where it would be, never by its stand-in.
TEST_F(OwnPlaceTest, ARefusedConfigurationFolderIsShownWhereItWouldBe)
{
    QTemporaryDir homes;
    ASSERT_TRUE(homes.isValid());
    const QString home = tsupport::makeHome(homes.path(), Candidate, Candidate);
    const QByteArray savedHome = qgetenv("HOME"), savedConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("HOME", QFile::encodeName(home)); // root with a candidate's HOME
    qputenv("XDG_CONFIG_HOME", QByteArray());
    const QString store = files::ownConfigFolder() + QStringLiteral("/registry.ini");
    EXPECT_FALSE(files::saveText(store, QStringLiteral("x\r\n")));
    EXPECT_EQ(files::shownPath(store), home + QStringLiteral("/.config/talvesk/registry.ini"));
    qputenv("HOME", savedHome);
    qputenv("XDG_CONFIG_HOME", savedConfig);
}

// The run's folder stands only where no other user can rename what stands there: in $TMPDIR
// when it is the user's own or sticky and root's, otherwise (and where nothing can be made
// there) in /tmp. A folder of the user's that another user renamed to a run folder's name is
// never emptied; a killed run's folder loses only the files this program writes there.
TEST(RunScratchFolder, StandsWhereNoOtherUserCanRenameIt)
{
    if (!tsupport::AsUser::possible())
        GTEST_SKIP() << "only root can act as other users";
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    chmodTo(tmp.path(), 0755);
    constexpr uid_t Self = uid_t(-1); // the user's own
    const struct {
        const char* what;
        uid_t owner;
        mode_t mode; // 0: not made
        bool inTmpdir;
    } cases[] = {
        {"root's and sticky", 0, 01777, true},
        {"the user's own", Self, 0700, true},
        {"root's, open to all, not sticky", 0, 0777, false},
        {"another user's, sticky", Other, 01777, false},
        {"root's, closed to the user", 0, 0755, false},
        {"not there", 0, 0, false},
    };
    uid_t user = 65520;
    for (const auto& c : cases) {
        const QString dir = tmp.filePath(QStringLiteral("t%1").arg(user));
        // A folder of the user's, with a file of theirs, renamed to a run folder's name.
        const QString renamed = dir + QStringLiteral("/talvesk-%1-zzzzzz").arg(user);
        if (c.mode != 0) {
            QDir().mkpath(renamed);
            tsupport::writeBytes(renamed + QStringLiteral("/288801.mxy"), "theirs");
            for (const QString& path : {renamed, renamed + QStringLiteral("/288801.mxy")})
                ASSERT_EQ(::chown(QFile::encodeName(path).constData(), user, user), 0);
            chmodTo(renamed, 0700);
            const uid_t owner = c.owner == Self ? user : c.owner;
            ASSERT_EQ(::chown(QFile::encodeName(dir).constData(), owner, owner), 0);
            chmodTo(dir, c.mode);
        }
        const QByteArray savedTmp = qgetenv("TMPDIR");
        qputenv("TMPDIR", QFile::encodeName(dir) + "//"); // shown with one slash all the same
        QString made;
        {
            const tsupport::AsUser as(user, user, tmp.path());
            ASSERT_TRUE(as.ok());
            made = files::shownPath(files::runScratchFolder());
        }
        qputenv("TMPDIR", savedTmp);
        const QString expected = (c.inTmpdir ? dir : QStringLiteral("/tmp")) + QStringLiteral("/talvesk-%1-").arg(user);
        EXPECT_TRUE(made.startsWith(expected)) << c.what << ' ' << made.toStdString();
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(made).constData(), &st), 0) << c.what;
        EXPECT_EQ(st.st_mode & 07777, 0700u) << c.what;
        EXPECT_EQ(st.st_uid, user) << c.what;
        if (c.mode != 0) {
            EXPECT_EQ(files::readBytes(renamed + QStringLiteral("/288801.mxy")).value_or(QByteArray()), QByteArray("theirs")) << c.what;
        }
        ++user;
    }

    // A killed run's folder, marked: the session file goes, what the program never writes stays.
    constexpr uid_t User = 65510;
    const QString dir = tmp.filePath(QStringLiteral("killed"));
    const QString killed = dir + QStringLiteral("/talvesk-%1-aaaaaa").arg(User);
    QDir().mkpath(killed + QStringLiteral("/sub"));
    tsupport::writeBytes(killed + QStringLiteral("/.talvesk-run"), "");
    tsupport::writeBytes(killed + QStringLiteral("/288801.mxy"), "steps");
    tsupport::writeBytes(killed + QStringLiteral("/notes.txt"), "mine");
    tsupport::writeBytes(killed + QStringLiteral("/sub/288802.mxy"), "below");
    for (const QString& path : {killed, killed + QStringLiteral("/sub"), killed + QStringLiteral("/.talvesk-run"), killed + QStringLiteral("/288801.mxy"),
                                killed + QStringLiteral("/notes.txt"), killed + QStringLiteral("/sub/288802.mxy")})
        ASSERT_EQ(::chown(QFile::encodeName(path).constData(), User, User), 0);
    chmodTo(killed, 0700);
    chmodTo(dir, 01777);
    const QByteArray savedTmp = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(dir));
    {
        const tsupport::AsUser as(User, User, tmp.path());
        ASSERT_TRUE(as.ok());
        EXPECT_FALSE(files::runScratchFolder().isEmpty());
    }
    qputenv("TMPDIR", savedTmp);
    EXPECT_FALSE(QFileInfo::exists(killed + QStringLiteral("/288801.mxy")));
    EXPECT_TRUE(QFileInfo::exists(killed + QStringLiteral("/notes.txt")));
    EXPECT_TRUE(QFileInfo::exists(killed + QStringLiteral("/sub/288802.mxy")));
}

} // namespace

// A path in a remedy's command names the very file when a shell reads it, whatever its bytes:
// quotes, spaces, a line feed, and bytes that are no UTF-8 (a name in GBK) come back as they were.
TEST(ShellWord, NamesTheVeryBytesInAnyShell)
{
    const QByteArray paths[] = {
        "/home/alice/.local/share",
        "/home/al ice/it's $HOME `x`",
        "/home/\xe5\xbc\xa0\xe4\xb8\x89", // 张三 in UTF-8
        "/home/\xd5\xc5\xc8\xfd/.local",  // 张三 in GBK
        "/home/a\nb\xff",
        "/home/\xed\xa0\x80\xc0\xaf", // a surrogate and an overlong slash: no UTF-8
    };
    for (const QString& shell : {QStringLiteral("/bin/sh"), QStringLiteral("/bin/bash")}) {
        if (!QFileInfo::exists(shell))
            continue;
        for (const QByteArray& path : paths) {
            const QString word = files::detail::shellWord(path);
            QProcess p;
            p.start(shell, {QStringLiteral("-c"), QStringLiteral("printf %s ") + word});
            ASSERT_TRUE(p.waitForFinished(10000));
            EXPECT_EQ(p.readAllStandardOutput(), path) << shell.toStdString() << ": " << word.toStdString();
        }
    }
    EXPECT_EQ(files::detail::shellWord(QByteArray("/home/alice")), QStringLiteral("/home/alice")) << "a plain path stays as it is";
}
