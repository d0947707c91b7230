// Whose a file of the installation is: root's, the installation's owner's and a folder's owner's
// files are the installation's own, another user's never; judged on the file as opened. And the
// lookup of a name in other case, where another user made one beside the installation's.

#include "files/files.h"
#include "files/installation_file.h"
#include "support/events.h"

#include <gtest/gtest.h>

#include <QFile>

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
        platform::setLookupRoot(install.root());
    }
    void TearDown() override { platform::setLookupRoot({}); }
    // A file of `owner`'s in a folder of `folderOwner`'s (open to all, as an administrator may
    // leave one).
    QString fileOf(const QString& relative, uid_t owner, uid_t folderOwner) const
    {
        const QString path = install.writeBytes(relative, "bytes");
        const QString folder = QFileInfo(path).absolutePath();
        EXPECT_EQ(::chown(native(folder).constData(), folderOwner, folderOwner), 0);
        EXPECT_EQ(::chmod(native(folder).constData(), 0777), 0);
        EXPECT_EQ(::chown(native(path).constData(), owner, owner), 0);
        return path;
    }
    tsupport::TempInstall install;
};

TEST_F(InstallationFileTest, RootsTheInstallationOwnersAndTheFoldersOwnersFilesAreTheInstallations)
{
    const QString target = fileOf(QStringLiteral("data/target.mxy"), 0, 0);
    const auto linkAs = [&](const QString& relative, uid_t owner) {
        const QString link = install.path(relative);
        EXPECT_EQ(::symlink("target.mxy", native(link).constData()), 0);
        EXPECT_EQ(::lchown(native(link).constData(), owner, owner), 0);
        return link;
    };
    const struct {
        const char* what;
        QString path;
        bool installations;
    } cases[] = {
        {"root's", target, true},
        {"the teacher's in their folder", fileOf(QStringLiteral("ksdata/a.mxy"), Teacher, Teacher), true},
        {"root's in the teacher's folder", fileOf(QStringLiteral("ksdata/b.mxy"), 0, Teacher), true},
        {"another user's in root's folder", fileOf(QStringLiteral("examdata/c.mxy"), Other, 0), false},
        {"another user's in the teacher's folder", fileOf(QStringLiteral("ksdata/d.mxy"), Other, Teacher), false},
        {"root's link to root's file", linkAs(QStringLiteral("data/ours.mxy"), 0), true},
        {"another user's link to root's file", linkAs(QStringLiteral("data/theirs.mxy"), Other), false},
        {"a folder", install.mkdir(QStringLiteral("data/folder.mxy")), false},
        {"nothing", install.path(QStringLiteral("data/none.mxy")), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(platform::isInstallationFile(c.path), c.installations) << c.what;
        bool anothers = false;
        const platform::WholeFile whole = platform::readInstallationFile(c.path, 100, &anothers);
        EXPECT_EQ(whole.status == platform::ReadStatus::Read, c.installations) << c.what;
        EXPECT_EQ(whole.bytes, c.installations ? QByteArray("bytes") : QByteArray()) << c.what;
        EXPECT_EQ(anothers, QByteArray(c.what).startsWith("another user's in")) << c.what;
    }

    // An installation a teacher owns: their files are its own in any of its folders.
    const QString teachers = fileOf(QStringLiteral("examdata/t.mxy"), Teacher, 0);
    EXPECT_FALSE(platform::isInstallationFile(teachers));
    ASSERT_EQ(::chown(native(install.root()).constData(), Teacher, Teacher), 0);
    EXPECT_TRUE(platform::isInstallationFile(teachers));
    EXPECT_EQ(platform::installationOwner(), Teacher);
}

// Where another user made a name that differs from the installation's only in case, a read and a
// write of either spelling take the installation's file; a name only they made is still found.
TEST_F(InstallationFileTest, AnotherUsersNameInOtherCaseNeverStandsForTheInstallationsFile)
{
    install.writeBytes(QStringLiteral("examdata/010077.mxy"), "the installation's");
    fileOf(QStringLiteral("examdata/010077.MXY"), Other, 0);
    fileOf(QStringLiteral("examdata/Q.MXY"), Other, 0);
    install.writeBytes(QStringLiteral("examdata/q.mxy"), "the installation's");
    fileOf(QStringLiteral("examdata/Q.mxy"), Other, 0);
    fileOf(QStringLiteral("examdata/ONLY.MXY"), Other, 0);
    const struct {
        const char* asked;
        const char* found;
    } cases[] = {
        {"examdata/010077.MXY", "examdata/010077.mxy"},
        {"examdata/010077.mxy", "examdata/010077.mxy"},
        {"EXAMDATA/010077.Mxy", "examdata/010077.mxy"},
        {"examdata/Q.MXY", "examdata/q.mxy"},
        {"examdata/q.MXY", "examdata/q.mxy"},
        {"examdata/only.mxy", "examdata/ONLY.MXY"},
        {"examdata/ONLY.MXY", "examdata/ONLY.MXY"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(platform::resolvePath(install.path(QString::fromLatin1(c.asked))), install.path(QString::fromLatin1(c.found))) << c.asked;
        EXPECT_EQ(platform::resolvePathForWrite(install.path(QString::fromLatin1(c.asked))), install.path(QString::fromLatin1(c.found))) << c.asked;
    }
}

} // namespace
