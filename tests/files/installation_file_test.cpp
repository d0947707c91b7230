// Whose a file of the installation is: a file is the installation's own only when it and every
// folder and link between it and the installation folder are root's or the installation's owner's
// (the record folder's owner's too, for the announcement), and no folder on its way lets anyone
// else write without the sticky bit; judged on the file as opened and on each folder held open.
// And the lookup of a name in other case, where another user made one beside the installation's,
// at any level.

#include "files/files.h"
#include "files/installation_file.h"
#include "support/events.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>

#include <functional>

#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr uid_t Teacher = 4242;
constexpr uid_t Other = 65534; // nobody

QByteArray native(const QString& path) { return QFile::encodeName(path); }

class InstallationFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (::geteuid() != 0)
            GTEST_SKIP() << "giving a file to another user needs root";
        files::setLookupRoot(install.root());
    }
    void TearDown() override { files::setLookupRoot({}); }
    // Gives what stands at `relative` (a link not followed) to `owner`, a folder writable by them
    // alone.
    QString give(const QString& relative, uid_t owner) const
    {
        const QString path = install.path(relative);
        EXPECT_EQ(::lchown(native(path).constData(), owner, owner), 0) << relative.toStdString();
        if (QFileInfo(path).isDir() && !QFileInfo(path).isSymLink()) {
            EXPECT_EQ(::chmod(native(path).constData(), 0755), 0);
        }
        return path;
    }
    // A file of `owner`'s in a folder of `folderOwner`'s.
    QString fileOf(const QString& relative, uid_t owner, uid_t folderOwner) const
    {
        install.writeBytes(relative, "bytes");
        give(QFileInfo(relative).path(), folderOwner);
        return give(relative, owner);
    }
    QString linkOf(const QString& relative, const char* to, uid_t owner) const
    {
        EXPECT_EQ(::symlink(to, native(install.path(relative)).constData()), 0);
        return give(relative, owner);
    }
    tsupport::TempInstall install;
};

TEST_F(InstallationFileTest, AFileIsTheInstallationsOnlyWhenItAndEveryFolderOnItsWayAreRootsOrTheOwners)
{
    const QString target = fileOf(QStringLiteral("data/target.mxy"), 0, 0);
    const struct {
        const char* what;
        QString path;
        bool installations;     // judged as any file of the installation
        bool withRecordFolders; // the announcement's judge: the record folder's owner counts too
        bool anothers;
    } cases[] = {
        {"root's", target, true, true, false},
        {"the teacher's in their record folder", fileOf(QStringLiteral("ksdata/a.mxy"), Teacher, Teacher), false, true, true},
        {"root's in the teacher's record folder", fileOf(QStringLiteral("ksdata/b.mxy"), 0, Teacher), false, true, true},
        {"another user's in the teacher's record folder", fileOf(QStringLiteral("ksdata/d.mxy"), Other, Teacher), false, false, true},
        {"root's in a folder another user made in the teacher's",
         (install.mkdir(QStringLiteral("ksdata/theirs")), fileOf(QStringLiteral("ksdata/theirs/e.mxy"), 0, Other)), false, false, true},
        {"another user's in root's folder", fileOf(QStringLiteral("examdata/c.mxy"), Other, 0), false, false, true},
        {"root's in a folder another user made", fileOf(QStringLiteral("examdata/made/f.mxy"), 0, Other), false, false, true},
        {"root's below a folder another user made", fileOf(QStringLiteral("examdata/made/deeper/g.mxy"), 0, 0), false, false, true},
        {"root's link to root's file", linkOf(QStringLiteral("data/ours.mxy"), "target.mxy", 0), true, true, false},
        {"another user's link to root's file", linkOf(QStringLiteral("data/theirs.mxy"), "target.mxy", Other), false, false, true},
        {"root's link through another user's folder", linkOf(QStringLiteral("data/through.mxy"), "../examdata/made/f.mxy", 0), false, false,
         true},
        {"root's file through another user's link to root's folder",
         (linkOf(QStringLiteral("examdata/way"), "../data", Other), install.path(QStringLiteral("examdata/way/target.mxy"))), false, false,
         true},
        {"a folder", install.mkdir(QStringLiteral("data/folder.mxy")), false, false, false},
        {"nothing", install.path(QStringLiteral("data/none.mxy")), false, false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(files::isInstallationFile(c.path), c.installations) << c.what;
        for (const auto also : {files::AlsoMadeBy::Nobody, files::AlsoMadeBy::FirstFolderOwner}) {
            const bool taken = also == files::AlsoMadeBy::Nobody ? c.installations : c.withRecordFolders;
            bool anothers = false;
            const files::WholeFile whole = files::readInstallationFile(c.path, 100, &anothers, also);
            EXPECT_EQ(whole.status == files::ReadStatus::Read, taken) << c.what;
            EXPECT_EQ(whole.bytes, taken ? QByteArray("bytes") : QByteArray()) << c.what;
            EXPECT_EQ(anothers, !taken && c.anothers) << c.what;
        }
    }

    // An installation a teacher owns: their files and folders are its own in any of its folders.
    install.mkdir(QStringLiteral("examdata/tf"));
    const QString teachers = fileOf(QStringLiteral("examdata/tf/t.mxy"), Teacher, Teacher);
    EXPECT_FALSE(files::isInstallationFile(teachers));
    ASSERT_EQ(::chown(native(install.root()).constData(), Teacher, Teacher), 0);
    EXPECT_TRUE(files::isInstallationFile(teachers));
    EXPECT_EQ(files::installationOwner(), Teacher);
}

// Where another user made a name that differs from the installation's only in case, a read and a
// write of either spelling take the installation's file, and a folder or link of theirs beside
// the installation's at an upper level is not walked through; a name only they made is still
// found, and what is found through it is not the installation's.
TEST_F(InstallationFileTest, AnotherUsersNameInOtherCaseNeverStandsForTheInstallationsAtAnyLevel)
{
    install.writeBytes(QStringLiteral("examdata/010077.mxy"), "the installation's");
    fileOf(QStringLiteral("examdata/010077.MXY"), Other, 0);
    fileOf(QStringLiteral("examdata/Q.MXY"), Other, 0);
    install.writeBytes(QStringLiteral("examdata/q.mxy"), "the installation's");
    fileOf(QStringLiteral("examdata/Q.mxy"), Other, 0);
    fileOf(QStringLiteral("examdata/ONLY.MXY"), Other, 0);
    install.writeBytes(QStringLiteral("examdata/sub/x.mxy"), "the installation's");
    install.writeBytes(QStringLiteral("examdata/Sub2/y.mxy"), "the installation's");
    fileOf(QStringLiteral("examdata/SUB/x.mxy"), Other, Other);
    fileOf(QStringLiteral("examdata/SUB/only.mxy"), Other, Other);
    fileOf(QStringLiteral("examdata/ALONE/x.mxy"), 0, Other);
    fileOf(QStringLiteral("examdata/ALONE/y.mxy"), Other, Other);
    linkOf(QStringLiteral("examdata/SUB2"), "ALONE", Other);
    linkOf(QStringLiteral("examdata/LINKED"), "sub", Other);
    const struct {
        const char* asked;
        const char* read;
        const char* written;
        bool installations;
    } cases[] = {
        {"examdata/010077.MXY", "examdata/010077.mxy", "examdata/010077.mxy", true},
        {"examdata/010077.mxy", "examdata/010077.mxy", "examdata/010077.mxy", true},
        {"EXAMDATA/010077.Mxy", "examdata/010077.mxy", "examdata/010077.mxy", true},
        {"examdata/Q.MXY", "examdata/q.mxy", "examdata/q.mxy", true},
        {"examdata/q.MXY", "examdata/q.mxy", "examdata/q.mxy", true},
        {"examdata/only.mxy", "examdata/ONLY.MXY", "examdata/ONLY.MXY", false},
        {"examdata/ONLY.MXY", "examdata/ONLY.MXY", "examdata/ONLY.MXY", false},
        {"examdata/SUB/x.mxy", "examdata/sub/x.mxy", "examdata/sub/x.mxy", true},
        {"examdata/Sub/only.mxy", "examdata/Sub/only.mxy", "examdata/sub/only.mxy", false},
        {"examdata/SUB2/y.mxy", "examdata/Sub2/y.mxy", "examdata/Sub2/y.mxy", true},
        {"examdata/alone/x.mxy", "examdata/ALONE/x.mxy", "examdata/ALONE/x.mxy", false},
        {"examdata/linked/x.mxy", "examdata/LINKED/x.mxy", "examdata/LINKED/x.mxy", false},
    };
    for (const auto& c : cases) {
        const QString read = files::resolvePath(install.path(QString::fromLatin1(c.asked)));
        EXPECT_EQ(read, install.path(QString::fromLatin1(c.read))) << c.asked;
        EXPECT_EQ(files::resolvePathForWrite(install.path(QString::fromLatin1(c.asked))), install.path(QString::fromLatin1(c.written))) << c.asked;
        EXPECT_EQ(files::isInstallationFile(read), c.installations) << c.asked;
    }
}

// A folder on the way that a user besides root and its owner may write in (by its mode or by an
// ACL) without the sticky bit makes nothing below it the installation's, whoever owns the files:
// there anyone may rename one of root's files onto another's name. The sticky bit keeps renames
// to the entries' owners, and an ACL that lets no one else write leaves the folder closed. The
// folder is told by its real path, with the command that closes it.
TEST_F(InstallationFileTest, AFolderOthersMayRenameInMakesNothingBelowItTheInstallations)
{
    const QString data = install.mkdir(QStringLiteral("data"));
    const QString file = install.writeBytes(QStringLiteral("data/sub/288895.mxy"), "bytes");
    const QString sub = install.path(QStringLiteral("data/sub"));
    const auto acl = [](const QString& path, const char* entry) {
        EXPECT_EQ(QProcess::execute(QStringLiteral("setfacl"), {QStringLiteral("-m"), QString::fromLatin1(entry), path}), 0) << entry;
    };
    const struct {
        const char* what;
        std::function<void()> setUp;
        QString open; // the folder told, or none: the file is the installation's
    } cases[] = {
        {"every folder 755", [] {}, {}},
        {"the file's folder open to all", [&] { ::chmod(native(sub).constData(), 0777); }, sub},
        {"a folder above it open to all", [&] { ::chmod(native(data).constData(), 0777); }, data},
        {"the installation folder open to all", [&] { ::chmod(native(install.root()).constData(), 0777); }, install.root()},
        {"open to all and sticky", [&] { ::chmod(native(data).constData(), 01777), ::chmod(native(sub).constData(), 01777); }, {}},
        {"open to a group of others", [&] { ::chown(native(sub).constData(), 0, Other), ::chmod(native(sub).constData(), 0775); }, sub},
        {"an ACL letting another user write", [&] { acl(sub, "u:65534:rwx"); }, sub},
        {"an ACL letting another user read", [&] { acl(sub, "u:65534:r-x"); }, {}},
    };
    for (const auto& c : cases) {
        for (const QString& folder : {install.root(), data, sub}) {
            ::chmod(native(folder).constData(), 0755);
            ::chown(native(folder).constData(), 0, 0);
            QProcess::execute(QStringLiteral("setfacl"), {QStringLiteral("-b"), folder});
        }
        c.setUp();
        bool anothers = false;
        const files::WholeFile whole = files::readInstallationFile(file, 100, &anothers, files::AlsoMadeBy::FirstFolderOwner);
        EXPECT_EQ(whole.status == files::ReadStatus::Read, c.open.isEmpty()) << c.what;
        EXPECT_EQ(anothers, !c.open.isEmpty()) << c.what;
        EXPECT_EQ(files::isInstallationFile(file), c.open.isEmpty()) << c.what;
        EXPECT_EQ(files::openFoldersOnWay(file).value(0), c.open) << c.what;
    }
    // Every open folder on the way is named, from the top down, not only the first.
    for (const QString& folder : {install.root(), data, sub})
        ::chmod(native(folder).constData(), 0777);
    EXPECT_EQ(files::openFoldersOnWay(file), (QStringList{install.root(), data, sub}));
    ::chmod(native(data).constData(), 0755);
    EXPECT_EQ(files::openFoldersOnWay(file), (QStringList{install.root(), sub}));
    EXPECT_EQ(files::openFoldersOnWay(sub), (QStringList{install.root(), sub}));
    ::chmod(native(install.root()).constData(), 0700);
    EXPECT_EQ(files::closingCommand(QStringLiteral("/opt/talvesk/data")), QStringLiteral("chmod go-w /opt/talvesk/data"));
    EXPECT_EQ(files::closingCommand(QStringLiteral("/opt/my lab/it's")), QStringLiteral("chmod go-w '/opt/my lab/it'\\''s'"));
}

} // namespace
