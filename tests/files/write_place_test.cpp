// Where a write lands in an installation that other users may write in: a folder or link on its
// way that another user made is not written into, a folder swapped during a write changes
// nothing, a temporary replaced before its rename is not taken for the file written, and nothing
// written is more open than it should be.

#include "net/download.h"
#include "files/files.h"
#include "net/http.h"
#include "support/events.h"
#include "support/text_files.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

constexpr uid_t Other = 65534; // nobody

QByteArray native(const QString& path) { return QFile::encodeName(path); }

mode_t modeOf(const QString& path)
{
    struct stat st {};
    return ::lstat(native(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

void giveTo(const QString& path, uid_t owner) { ASSERT_EQ(::lchown(native(path).constData(), owner, owner), 0); }

// Every file below `folder`, links not followed.
QStringList filesBelow(const QString& folder)
{
    QStringList out;
    QDir dir(folder);
    for (const QFileInfo& f : dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)) {
        if (f.isDir() && !f.isSymLink())
            out << filesBelow(f.filePath());
        else
            out << f.filePath();
    }
    return out;
}

// The ways the program writes a file, each by its path: true when the file was written.
std::vector<std::pair<const char*, std::function<bool(const QString&)>>> writers()
{
    return {
        {"save", [](const QString& p) { return files::saveBytes(p, "new\r\n"); }},
        {"group", [](const QString& p) { return files::saveFiles({{p, "new\r\n"}, {p + QStringLiteral(".flags"), "1\r\n"}}); }},
        {"append", [](const QString& p) { return files::appendText(p, QStringLiteral("new\r\n")); }},
        {"download", [](const QString& p) {
             return static_cast<bool>(net::downloadToFile(QUrl(QStringLiteral("http://up.example/f.rar")), p, 1 << 20));
         }},
    };
}

class WritePlaceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (::geteuid() != 0)
            GTEST_SKIP() << "giving a folder or link to another user needs root";
        ASSERT_TRUE(outside.isValid());
        tsupport::writeBytes(outside.filePath(QStringLiteral("x.mxy")), "private");
        install.mkdir(QStringLiteral("ksdata"));
        files::setLookupRoot(install.root());
        net::setFakeNetwork([](const QUrl&) { return net::FakeAnswer{200, "new\r\n"}; });
        mask = ::umask(022);
    }
    void TearDown() override
    {
        ::umask(mask);
        files::setLookupRoot({});
        net::setFakeNetwork({});
        files::setSaveCommitHook({});
    }

    tsupport::TempInstall install;
    QTemporaryDir outside;
    mode_t mask = 022;
};

} // namespace

// A folder or a link on the way that another user made in a folder others may write in is not
// written into, nor is a link on the way to a link's target that another user made there; one the
// running user or the folder's owner made is, links followed, and so is anything in a folder that
// only its owner may write in (a teacher's group folder in root's installation).
TEST_F(WritePlaceTest, AFolderOrLinkAnotherUserMadeOnTheWayIsNotWrittenInto)
{
    const QString sub = install.path(QStringLiteral("ksdata/sub"));
    const QString term2 = install.path(QStringLiteral("ksdata/term2"));
    const auto linkAs = [](const QString& target, const QString& link, uid_t owner) {
        ASSERT_TRUE(QFile::link(target, link));
        giveTo(link, owner);
    };
    const struct {
        const char* what;
        mode_t ksdata;              // the mode of the folder ksdata/sub stands in
        std::function<void()> make; // makes ksdata/sub
        bool written;
    } places[] = {
        {"the user's folder", 01777, [&] { install.mkdir(QStringLiteral("ksdata/sub")); }, true},
        {"another user's folder", 01777, [&] { giveTo(install.mkdir(QStringLiteral("ksdata/sub")), Other); }, false},
        {"another user's folder in a group's folder", 02775, [&] { giveTo(install.mkdir(QStringLiteral("ksdata/sub")), Other); }, false},
        {"another user's group folder in a folder only its owner writes", 0755, [&] {
             giveTo(install.mkdir(QStringLiteral("ksdata/sub")), Other);
             ASSERT_EQ(::chmod(native(sub).constData(), 02775), 0);
         },
         true},
        {"the user's link", 01777, [&] { linkAs(outside.path(), sub, 0); }, true},
        {"another user's link", 01777, [&] { linkAs(outside.path(), sub, Other); }, false},
        {"another user's link in a folder only its owner writes", 0755, [&] { linkAs(outside.path(), sub, Other); }, true},
        {"the user's link to another user's link", 01777, [&] {
             linkAs(outside.path(), term2, Other);
             linkAs(QStringLiteral("term2"), sub, 0);
         },
         false},
        {"the user's link to another user's link in a folder only its owner writes", 0755, [&] {
             linkAs(outside.path(), term2, Other);
             linkAs(QStringLiteral("term2"), sub, 0);
         },
         true},
        {"the user's link to the user's link", 01777, [&] {
             linkAs(outside.path(), term2, 0);
             linkAs(term2, sub, 0);
         },
         true},
        {"the user's link through another user's link among the folders", 01777, [&] {
             linkAs(QFileInfo(outside.path()).path(), term2, Other);
             linkAs(QStringLiteral("term2/") + QFileInfo(outside.path()).fileName(), sub, 0);
         },
         false},
    };
    for (const auto& place : places) {
        for (const auto& [how, write] : writers()) {
            for (const QString& name : {sub, term2}) {
                QFile::remove(name);
                QDir(name).removeRecursively();
            }
            QFile::remove(outside.filePath(QStringLiteral("new.mxy")));
            QFile::remove(outside.filePath(QStringLiteral("new.mxy.flags")));
            ASSERT_EQ(::chmod(native(install.path(QStringLiteral("ksdata"))).constData(), place.ksdata), 0);
            place.make();
            EXPECT_EQ(write(install.path(QStringLiteral("ksdata/sub/new.mxy"))), place.written) << place.what << ", " << how;
            EXPECT_EQ(QFile::exists(install.path(QStringLiteral("ksdata/sub/new.mxy"))), place.written) << place.what << ", " << how;
            EXPECT_EQ(tsupport::fileBytes(outside.filePath(QStringLiteral("x.mxy"))), "private") << place.what << ", " << how;
        }
    }
    // The record folder itself a teacher's group folder in root's installation: written.
    QDir(install.path(QStringLiteral("ksdata"))).removeRecursively();
    ASSERT_EQ(::chmod(native(install.root()).constData(), 0755), 0);
    giveTo(install.mkdir(QStringLiteral("ksdata")), Other);
    ASSERT_EQ(::chmod(native(install.path(QStringLiteral("ksdata"))).constData(), 02775), 0);
    for (const auto& [how, write] : writers())
        EXPECT_TRUE(write(install.path(QStringLiteral("ksdata/x.mxy")))) << how;

    // The record folder itself as another user's link in an installation others may write in:
    // nothing is written through it.
    QDir(install.path(QStringLiteral("ksdata"))).removeRecursively();
    ASSERT_EQ(::chmod(native(install.root()).constData(), 01777), 0);
    ASSERT_TRUE(QFile::link(outside.path(), install.path(QStringLiteral("ksdata"))));
    giveTo(install.path(QStringLiteral("ksdata")), Other);
    for (const auto& [how, write] : writers())
        EXPECT_FALSE(write(install.path(QStringLiteral("ksdata/x.mxy")))) << how;
    EXPECT_EQ(filesBelow(outside.path()), QStringList{outside.filePath(QStringLiteral("x.mxy"))});
    EXPECT_EQ(tsupport::fileBytes(outside.filePath(QStringLiteral("x.mxy"))), "private");
}

// A folder swapped for another user's link once a write has begun: the write lands in the folder
// it was judged in, never through the link; a group's renames too.
TEST_F(WritePlaceTest, AFolderSwappedDuringAWriteChangesNothing)
{
    const QString sub = install.mkdir(QStringLiteral("ksdata/sub"));
    const auto swap = [&] {
        ASSERT_EQ(::rename(native(sub).constData(), native(sub + QStringLiteral(".old")).constData()), 0);
        ASSERT_TRUE(QFile::link(outside.path(), sub));
        giveTo(sub, Other);
    };
    files::FileRewrite rewrite(install.path(QStringLiteral("ksdata/sub/x.mxy")));
    ASSERT_TRUE(rewrite.open());
    swap();
    ASSERT_EQ(rewrite.write("from the program"), 16);
    EXPECT_TRUE(rewrite.commit());
    EXPECT_EQ(tsupport::fileBytes(install.path(QStringLiteral("ksdata/sub.old/x.mxy"))), "from the program");
    EXPECT_EQ(tsupport::fileBytes(outside.filePath(QStringLiteral("x.mxy"))), "private");

    // A group swapped between its files' completion and their renames.
    QFile::remove(sub);
    QDir(sub + QStringLiteral(".old")).removeRecursively();
    install.mkdir(QStringLiteral("ksdata/sub"));
    tsupport::writeBytes(install.path(QStringLiteral("ksdata/sub/x.mxy")), "old");
    bool swapped = false;
    files::setSaveCommitHook([&](const QString&) {
        if (!std::exchange(swapped, true))
            swap();
        return true;
    });
    EXPECT_TRUE(files::saveFiles({{install.path(QStringLiteral("ksdata/sub/x.mxy")), "new"}, {install.path(QStringLiteral("ksdata/sub/y.mxy")), "new"}}));
    EXPECT_EQ(tsupport::fileBytes(install.path(QStringLiteral("ksdata/sub.old/x.mxy"))), "new");
    EXPECT_EQ(filesBelow(outside.path()), QStringList{outside.filePath(QStringLiteral("x.mxy"))});
    EXPECT_EQ(tsupport::fileBytes(outside.filePath(QStringLiteral("x.mxy"))), "private");
}

// Another user who renames a file of theirs over a rewrite's temporary before its rename: that
// file is neither put in the target's place nor read as the program's, and the write fails.
TEST_F(WritePlaceTest, ATemporaryReplacedBeforeItsRenameIsNotTakenForTheFileWritten)
{
    const QString target = install.path(QStringLiteral("ksdata/288895.mxy"));
    const QString planted = install.path(QStringLiteral("ksdata/planted"));
    files::setSaveCommitHook([&](const QString&) {
        const QStringList temps = QDir(install.path(QStringLiteral("ksdata"))).entryList({QStringLiteral("*.talvesk-new-*")});
        EXPECT_EQ(temps.size(), 1);
        tsupport::writeBytes(planted, "theirs");
        giveTo(planted, Other);
        for (const QString& t : temps)
            EXPECT_EQ(::rename(native(planted).constData(), native(install.path(QStringLiteral("ksdata/") + t)).constData()), 0);
        return true;
    });
    for (const auto& [how, write] : writers()) {
        if (QByteArray(how) == "append" || QByteArray(how) == "group")
            continue; // no temporary; a group's own table follows
        tsupport::writeBytes(target, "old");
        EXPECT_FALSE(write(target)) << how;
        EXPECT_EQ(tsupport::fileBytes(target), "old") << how;
        for (const QString& left : QDir(install.path(QStringLiteral("ksdata"))).entryList({QStringLiteral("*.talvesk-new-*")}))
            QFile::remove(install.path(QStringLiteral("ksdata/") + left));
    }
}

// The mode of a file written: its own old mode where the old file is the running user's with no
// second name (no set-id or sticky bits), a new file's where it is another user's or there is
// none, a new file's within the old one's where the old file has another name, and never more
// readable than the file its bytes came from, whose write bits take nothing away. The temporary
// is private while it is written.
TEST_F(WritePlaceTest, AWrittenFileIsNoMoreOpenThanItShouldBe)
{
    const QString target = install.path(QStringLiteral("ksdata/288892.mxy"));
    const QString secondName = install.path(QStringLiteral("ksdata/theirs"));
    const struct {
        const char* what;
        std::optional<mode_t> old;
        uid_t owner;
        unsigned maxMode;
        mode_t written;
        bool linked = false; // the old file has a second name
    } cases[] = {
        {"none", std::nullopt, 0, 0777, 0644},
        {"the user's private file", 0600, 0, 0777, 0600},
        {"the user's file", 0640, 0, 0777, 0640},
        {"the user's set-id file", 06755, 0, 0777, 0755},
        {"the user's file its group may write", 0664, 0, 0777, 0644},
        {"the user's file everyone may write", 0666, 0, 0777, 0644},
        {"another user's 666 file", 0666, Other, 0777, 0644},
        {"another user's 6777 file", 06777, Other, 0777, 0644},
        {"none, from a private file", std::nullopt, 0, 0600, 0600},
        {"the user's file, from a private file", 0644, 0, 0600, 0600},
        {"none, from a read-only file", std::nullopt, 0, 0444, 0644},
        {"none, from a private read-only file", std::nullopt, 0, 0400, 0600},
        {"none, from a file its group may read", std::nullopt, 0, 0640, 0640},
        {"the user's 666 file with a second name", 0666, 0, 0777, 0644, true},
        {"the user's private file with a second name", 0600, 0, 0777, 0600, true},
        {"the user's 640 file with a second name", 0640, 0, 0777, 0640, true},
        {"the user's 644 file with a second name", 0644, 0, 0777, 0644, true},
        {"the user's 604 file with a second name", 0604, 0, 0777, 0604, true},
    };
    for (const auto& c : cases) {
        QFile::remove(target);
        QFile::remove(secondName);
        if (c.old) {
            tsupport::writeBytes(target, "old");
            ASSERT_EQ(::chmod(native(target).constData(), *c.old), 0);
            giveTo(target, c.owner);
            if (c.linked) {
                ASSERT_EQ(::link(native(target).constData(), native(secondName).constData()), 0);
            }
        }
        EXPECT_EQ(files::saveGroup({{target, "new", c.maxMode}}), files::GroupSave::Saved) << c.what;
        EXPECT_EQ(modeOf(target), c.written) << c.what;
        struct stat st {};
        ASSERT_EQ(::lstat(native(target).constData(), &st), 0);
        EXPECT_EQ(st.st_uid, 0u) << c.what;
    }

    files::FileRewrite rewrite(install.path(QStringLiteral("ksdata/new.mxy")));
    ASSERT_TRUE(rewrite.open());
    rewrite.write("x");
    const QStringList temps = QDir(install.path(QStringLiteral("ksdata"))).entryList({QStringLiteral("new.mxy.talvesk-new-*")});
    ASSERT_EQ(temps.size(), 1);
    EXPECT_EQ(modeOf(install.path(QStringLiteral("ksdata/") + temps.first())), 0600u);
    EXPECT_TRUE(rewrite.commit());
    EXPECT_EQ(modeOf(install.path(QStringLiteral("ksdata/new.mxy"))), 0644u);
}

namespace {

// An ACL in the system's own layout of its extended attributes.
struct AclEntry {
    quint16 tag; // 0x01 owner, 0x02 a named user, 0x04 group, 0x10 mask, 0x20 others
    quint16 perm;
    quint32 id = 0xffffffff;
};
QByteArray aclBytes(std::initializer_list<AclEntry> entries)
{
    QByteArray out;
    const auto put = [&out](auto value) {
        char b[sizeof value];
        qToLittleEndian(value, b);
        out.append(b, sizeof value);
    };
    put(quint32(2));
    for (const AclEntry& e : entries) {
        put(e.tag);
        put(e.perm);
        put(e.id);
    }
    return out;
}

QByteArray accessAclOf(const QString& path)
{
    char b[1024];
    const ssize_t n = ::getxattr(native(path).constData(), "system.posix_acl_access", b, sizeof b);
    return n > 0 ? QByteArray(b, n) : QByteArray();
}

} // namespace

// A file written into a folder ends up as a file made there plainly would, but for writing: a
// default ACL on the folder takes the umask's place, and a teacher it lets read reads the records;
// whatever would let others write (a umask that lets the group write, a default ACL that lets a
// named user or the group write), a file written there is its owner's alone to write: with an ACL
// its group bits are the mask, which then lets no entry write.
TEST_F(WritePlaceTest, AWrittenFileGetsWhatAFileMadePlainlyInItsFolderGetsButWrites)
{
    const QString folder = install.path(QStringLiteral("ksdata"));
    const QString plain = install.path(QStringLiteral("ksdata/plain"));
    const QString written = install.path(QStringLiteral("ksdata/new.mxy"));
    const struct {
        const char* what;
        QByteArray defaultAcl;
        mode_t umask;
        mode_t plainMode;
    } cases[] = {
        {"no default ACL", {}, 027, 0640},
        {"a private default ACL", aclBytes({{0x01, 6}, {0x04, 0}, {0x20, 0}}), 022, 0600},
        {"a teacher's read", aclBytes({{0x01, 7}, {0x02, 4, Other}, {0x04, 5}, {0x10, 5}, {0x20, 0}}), 077, 0640},
        {"a umask that lets the group write", {}, 002, 0664},
        {"a umask that lets everyone write", {}, 0, 0666},
        {"a default ACL that lets a named user and the group write",
         aclBytes({{0x01, 6}, {0x02, 6, Other}, {0x04, 6}, {0x10, 6}, {0x20, 4}}), 022, 0664},
    };
    for (const auto& c : cases) {
        ::removexattr(native(folder).constData(), "system.posix_acl_default");
        if (!c.defaultAcl.isEmpty() &&
            ::setxattr(native(folder).constData(), "system.posix_acl_default", c.defaultAcl.constData(), size_t(c.defaultAcl.size()), 0) != 0) {
            GTEST_SKIP() << "the file system keeps no ACLs";
        }
        ::umask(c.umask);
        QFile::remove(plain);
        const int fd = ::open(native(plain).constData(), O_WRONLY | O_CREAT | O_EXCL, 0666);
        ASSERT_GE(fd, 0);
        ::close(fd);
        EXPECT_EQ(modeOf(plain), c.plainMode) << c.what;
        for (const auto& [how, write] : writers()) {
            QFile::remove(written);
            QFile::remove(written + QStringLiteral(".flags"));
            EXPECT_TRUE(write(written)) << c.what << ", " << how;
            EXPECT_EQ(modeOf(written), c.plainMode & ~mode_t(022)) << c.what << ", " << how;
            if ((c.plainMode & 022) == 0) {
                EXPECT_EQ(accessAclOf(written), accessAclOf(plain)) << c.what << ", " << how;
            }
        }
    }
    ::removexattr(native(folder).constData(), "system.posix_acl_default");
}

// The run log is appended only to a file of the running user's own.
TEST_F(WritePlaceTest, TheRunLogIsNeverAppendedToAnotherUsersFile)
{
    const QString log = install.writeBytes(QStringLiteral("ksdata/20261212120000.txt"), "theirs\r\n");
    ::chmod(native(log).constData(), 0666);
    giveTo(log, Other);
    EXPECT_FALSE(files::appendText(log, QStringLiteral("line")));
    EXPECT_EQ(tsupport::fileBytes(log), "theirs\r\n");
    giveTo(log, 0);
    EXPECT_TRUE(files::appendText(log, QStringLiteral("line")));
    EXPECT_EQ(tsupport::fileBytes(log), "theirs\r\nline");
}

// The start's question whether the saves can be made asks each save's name by the save's own
// rule: a pipe or a folder at a record's name fails every save of it, and a pipe at a name no
// save writes asks nothing.
TEST_F(WritePlaceTest, TheStartAsksOfEachRecordWhatItsSaveDoes)
{
    const QString folder = install.path(QStringLiteral("ksdata"));
    const QStringList names = {QStringLiteral("288893.mxy"), QStringLiteral("182401.mxy")};
    EXPECT_TRUE(files::savesCanBeMadeIn(folder, names));
    ASSERT_EQ(::mkfifo(native(install.path(QStringLiteral("ksdata/288893.mxy"))).constData(), 0666), 0);
    EXPECT_FALSE(files::savesCanBeMadeIn(folder, names)) << "a pipe";
    EXPECT_FALSE(files::saveBytes(install.path(QStringLiteral("ksdata/288893.mxy")), "1"));
    QFile::remove(install.path(QStringLiteral("ksdata/288893.mxy")));
    install.mkdir(QStringLiteral("ksdata/182401.MXY"));
    EXPECT_FALSE(files::savesCanBeMadeIn(folder, names)) << "a folder, in another case";
    EXPECT_FALSE(files::saveBytes(install.path(QStringLiteral("ksdata/182401.mxy")), "1"));
    QDir(install.path(QStringLiteral("ksdata/182401.MXY"))).removeRecursively();

    // Beside the record's own file, a pipe in another case is no save's.
    tsupport::writeBytes(install.path(QStringLiteral("ksdata/288893.mxy")), "1\r\n");
    ASSERT_EQ(::mkfifo(native(install.path(QStringLiteral("ksdata/288893.MXY"))).constData(), 0666), 0);
    ASSERT_EQ(::mkfifo(native(install.path(QStringLiteral("ksdata/182499.mxy"))).constData(), 0666), 0);
    EXPECT_TRUE(files::savesCanBeMadeIn(folder, names));
    EXPECT_TRUE(files::saveBytes(install.path(QStringLiteral("ksdata/288893.mxy")), "2\r\n"));
}
