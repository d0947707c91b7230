// Where a user's writes go: in place in a folder of theirs, otherwise in a folder of their own
// for that installation, one per installation, private, looked up without regard to case.
#include <gtest/gtest.h>

#include "files/files.h"
#include "files/own_place.h"
#include "support/events.h"

#include <QDir>
#include <QFileInfo>

#include <sys/stat.h>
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
        platform::setLookupRoot({});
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
        platform::setLookupRoot(root->root());
        const QString record = root->path(QStringLiteral("ksdata/288893.mxy"));
        EXPECT_EQ(platform::ownPlaceToRead(record), record) << "the installation's until there is a copy";
        const QString own = platform::ownPlace(record);
        const QString folder = platform::ownFolder();
        EXPECT_EQ(own, folder + QStringLiteral("/ksdata/288893.mxy"));
        // Named by the installation's path, readable, and a digest of it.
        const QString readable = QFileInfo(root->root()).canonicalFilePath().mid(1).replace(u'/', u'-').right(48);
        EXPECT_TRUE(folder.startsWith(dataHome.path() + QStringLiteral("/talvesk/") + readable + u'-')) << folder.toStdString();
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(folder).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0700u);
        EXPECT_TRUE(platform::saveText(own, QStringLiteral("mine\r\n")));
        EXPECT_EQ(platform::ownPlaceToRead(record), own);
        // The copy is found whatever the case it is asked in, as in the installation.
        EXPECT_EQ(platform::readLines(platform::ownPlace(root->path(QStringLiteral("KSDATA/288893.MXY")))), QStringList{QStringLiteral("mine")});
        EXPECT_EQ(platform::ownPlace(QStringLiteral("/elsewhere/x.mxy")), QStringLiteral("/elsewhere/x.mxy"));
        EXPECT_FALSE(platform::ownsInstallation());
        folders << folder;
    }
    EXPECT_NE(folders[0], folders[1]) << "two installations never mix";
}

TEST_F(OwnPlaceTest, TheOwnerWritesInPlace)
{
    const tsupport::TempInstall root;
    install(root, 0);
    platform::setLookupRoot(root.root());
    for (const QString& path : {root.path(QStringLiteral("ksdata/288893.mxy")), root.path(QStringLiteral("ksdata/")), root.path(QStringLiteral("ver.txt"))})
        EXPECT_EQ(platform::ownPlace(path), path);
    EXPECT_TRUE(platform::ownsInstallation());
    EXPECT_EQ(QDir(dataHome.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList()) << "nothing made for the owner's records";
}

} // namespace
