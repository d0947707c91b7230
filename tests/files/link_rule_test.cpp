// A symbolic link at a file's own name, as a second user of a shared installation may plant it:
// followed only when the running user or the folder's owner made it, by every reader; and the
// start's question whether saves can be made, asked of a full file system and of a folder whose
// records belong to another user.

#include "files/files.h"
#include "web/view.h"
#include "support/events.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTextBrowser>
#include <QTextDocument>

#include <fcntl.h>
#include <functional>
#include <memory>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr uid_t Other = 65534; // nobody

QByteArray native(const QString& path) { return QFile::encodeName(path); }

bool linkAs(const QString& target, const QString& link, uid_t owner)
{
    return ::symlink(native(target).constData(), native(link).constData()) == 0 &&
           ::lchown(native(link).constData(), owner, owner) == 0;
}

// What each reader of the installation makes of `path`: the text it read, or "-" for no file.
QStringList whatReadersSee(const QString& path)
{
    const auto text = [](const std::optional<QString>& t) { return t ? *t : QStringLiteral("-"); };
    const files::WholeFile whole = files::readWholeFile(path, 1 << 20);
    QStringList seen;
    seen << (whole.status == files::ReadStatus::Read ? QString::fromLatin1(whole.bytes) : QStringLiteral("-"));
    const auto bytes = files::readBytes(path);
    seen << (bytes ? QString::fromLatin1(*bytes) : QStringLiteral("-"));
    const auto lines = files::readLines(path);
    seen << (lines ? lines->join(u'|') : QStringLiteral("-"));
    seen << text(files::readLineAt(path, 1));
    const auto count = files::lineCount(path);
    seen << (count ? QString::number(*count) : QStringLiteral("-"));
    seen << (files::fileVersion(path) ? QStringLiteral("version") : QStringLiteral("-"));
    seen << (files::existsToRead(path) ? QStringLiteral("there") : QStringLiteral("-"));
    return seen;
}

class LinkRuleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (::geteuid() != 0)
            GTEST_SKIP() << "giving a link to another user needs root";
        files::setRefusedLinkObserver([this](const QString& p) { noted << p; });
        // The candidate's own private file, which a link of another user's must not reach.
        secret = install.writeBytes(QStringLiteral("home/secret"), "private\r\nkey\r\n");
        ::chmod(native(secret).constData(), 0600);
        install.mkdir(QStringLiteral("ksdata"));
    }
    void TearDown() override { files::setRefusedLinkObserver({}); }

    tsupport::TempInstall install;
    QString secret;
    QStringList noted;
};

} // namespace

TEST_F(LinkRuleTest, ALinkAtAFilesNameIsFollowedOnlyWhenTheUserOrTheFoldersOwnerMadeIt)
{
    const QStringList followed = {QStringLiteral("private\r\nkey\r\n"), QStringLiteral("private\r\nkey\r\n"),
                                  QStringLiteral("private|key"), QStringLiteral("private"), QStringLiteral("2"),
                                  QStringLiteral("version"), QStringLiteral("there")};
    const QStringList noFile(followed.size(), QStringLiteral("-"));
    const struct {
        const char* what;
        uid_t linkOwner;
        uid_t folderOwner;
        bool read;
    } cases[] = {
        {"another user's link", Other, 0, false},
        {"the running user's link", 0, 0, true},
        {"the folder owner's link, in another user's folder", Other, Other, true},
        {"another user's link in a folder of a third", Other, 1, false},
    };
    for (const auto& c : cases) {
        QDir(install.path(QStringLiteral("ksdata"))).removeRecursively();
        const QString folder = install.mkdir(QStringLiteral("ksdata"));
        ASSERT_EQ(::chown(native(folder).constData(), c.folderOwner, c.folderOwner), 0);
        ::chmod(native(folder).constData(), 0777);
        const QString record = folder + QStringLiteral("/288893.mxy");
        ASSERT_TRUE(linkAs(secret, record, c.linkOwner)) << c.what;
        noted.clear();
        files::setRefusedLinkObserver([this](const QString& p) { noted << p; }); // a new count
        EXPECT_EQ(whatReadersSee(record), c.read ? followed : noFile) << c.what;
        // Told once, however many times it was read.
        EXPECT_EQ(noted, c.read ? QStringList() : QStringList{record}) << c.what;
    }
}

// A check of what stands at a name, with no read after it, tells the link it did not follow too.
TEST_F(LinkRuleTest, AnExistenceCheckTellsALinkItDidNotFollowOnce)
{
    const QString record = install.path(QStringLiteral("ksdata/288893.mxy"));
    ASSERT_TRUE(linkAs(secret, record, Other));
    const struct {
        const char* check;
        std::function<bool()> there;
    } cases[] = {
        {"existsToRead", [&] { return files::existsToRead(record); }},
        {"fileVersion", [&] { return files::fileVersion(record).has_value(); }},
    };
    for (const auto& c : cases) {
        noted.clear();
        files::setRefusedLinkObserver([this](const QString& p) { noted << p; }); // a new count
        EXPECT_FALSE(c.there()) << c.check;
        EXPECT_FALSE(c.there()) << c.check;
        EXPECT_EQ(noted, QStringList{record}) << c.check;
    }
}

// A chain is judged link by link: the user's own link to another user's is refused there. A
// link among the folders on the way is followed whoever made it (the administrator's link to a
// shared record folder).
TEST_F(LinkRuleTest, EachLinkOfAChainIsJudgedAndFoldersOnTheWayAreFollowed)
{
    const QString shared = install.mkdir(QStringLiteral("shared"));
    ::chmod(native(shared).constData(), 0777);
    const QString planted = shared + QStringLiteral("/planted");
    ASSERT_TRUE(linkAs(secret, planted, Other));
    const QString own = install.path(QStringLiteral("ksdata/288862.mxy"));
    ASSERT_TRUE(linkAs(planted, own, 0));
    EXPECT_FALSE(files::readBytes(own));
    EXPECT_EQ(noted, QStringList{own});

    const QString folderLink = install.path(QStringLiteral("records"));
    ASSERT_TRUE(linkAs(install.path(QStringLiteral("home")), folderLink, Other));
    EXPECT_EQ(files::readBytes(folderLink + QStringLiteral("/secret")), QByteArray("private\r\nkey\r\n"));
    // A relative link of the user's own, to a file beside it.
    const QString relative = install.path(QStringLiteral("home/again"));
    ASSERT_EQ(::symlink("secret", native(relative).constData()), 0);
    EXPECT_EQ(files::readBytes(relative), QByteArray("private\r\nkey\r\n"));
}

// The saves replace another user's link by the candidate's own file, and a hard link hands on
// nothing of the file it names: the file saved has a new file's mode.
TEST_F(LinkRuleTest, ASaveReplacesAPlantedLinkAndAHardLinkHandsOnNoMode)
{
    const mode_t mask = ::umask(077);
    const QString record = install.path(QStringLiteral("ksdata/288893.mxy"));
    ASSERT_TRUE(linkAs(secret, record, Other));
    ASSERT_TRUE(files::saveText(record, QStringLiteral("FFF\r\n")));
    struct stat st {};
    ASSERT_EQ(::lstat(native(record).constData(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(files::readBytes(secret), QByteArray("private\r\nkey\r\n"));

    const QString hard = install.path(QStringLiteral("ksdata/288862.mxy"));
    ASSERT_EQ(::link(native(secret).constData(), native(hard).constData()), 0);
    ASSERT_EQ(::chmod(native(secret).constData(), 0666), 0);
    ASSERT_TRUE(files::saveText(hard, QStringLiteral("1\r\n")));
    ::umask(mask);
    ASSERT_EQ(::stat(native(hard).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    EXPECT_EQ(files::readBytes(secret), QByteArray("private\r\nkey\r\n"));
}

namespace {

// Runs `f` as another user, the effective ids alone, and back.
template <typename F>
auto asUser(uid_t uid, F f)
{
    EXPECT_EQ(::setegid(uid), 0);
    EXPECT_EQ(::seteuid(uid), 0);
    auto result = f();
    EXPECT_EQ(::seteuid(0), 0);
    EXPECT_EQ(::setegid(0), 0);
    return result;
}

} // namespace

TEST_F(LinkRuleTest, SavesCanBeMadeOnlyWhereAFileTakesAByteAndTheRecordsAreTheUsers)
{
    const QStringList records = {QStringLiteral("288893.mxy"), QStringLiteral("182401.mxy")};
    const QString folder = install.path(QStringLiteral("ksdata"));
    ::chmod(native(install.root()).constData(), 0755);
    ::chmod(native(folder).constData(), 01777);
    if (!asUser(Other, [&] { return ::faccessat(AT_FDCWD, native(folder).constData(), W_OK | X_OK, AT_EACCESS) == 0; }))
        GTEST_SKIP() << "another user cannot reach the temporary folder here";
    install.writeBytes(QStringLiteral("ksdata/170100.mxy"), "announcement");
    EXPECT_TRUE(files::savesCanBeMadeIn(folder, records));
    EXPECT_TRUE(asUser(Other, [&] { return files::savesCanBeMadeIn(folder, records); })) << "only files of no record's name";

    // Root's records, in a sticky folder open to all: another user can replace none of them.
    const QString paperList = install.writeBytes(QStringLiteral("ksdata/182401.MXY"), "1\r\n");
    EXPECT_TRUE(files::savesCanBeMadeIn(folder, records));
    EXPECT_FALSE(asUser(Other, [&] { return files::savesCanBeMadeIn(folder, records); }));
    // Not sticky: a record another user may not write is still kept from this one.
    ::chmod(native(folder).constData(), 0777);
    EXPECT_FALSE(asUser(Other, [&] { return files::savesCanBeMadeIn(folder, records); }));
    // One that may be written by all may be replaced; one that allows no writing is kept by design.
    ::chmod(native(paperList).constData(), 0666);
    EXPECT_TRUE(asUser(Other, [&] { return files::savesCanBeMadeIn(folder, records); }));
    ::chmod(native(paperList).constData(), 0444);
    EXPECT_TRUE(asUser(Other, [&] { return files::savesCanBeMadeIn(folder, records); }));
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).size(), 2) << "nothing left behind";
}

TEST_F(LinkRuleTest, AFullFileSystemTakesNoSave)
{
    const QString folder = install.mkdir(QStringLiteral("full"));
    const QByteArray mountPoint = native(folder);
    if (::mount("tmpfs", mountPoint.constData(), "tmpfs", 0, "size=64k") != 0)
        GTEST_SKIP() << "no tmpfs to be mounted here";
    const std::unique_ptr<const char, void (*)(const char*)> mounted(mountPoint.constData(), [](const char* p) { ::umount2(p, MNT_DETACH); });
    EXPECT_TRUE(files::savesCanBeMadeIn(folder, {}));
    // Filled to its last block; an empty file could still be made.
    const QByteArray filler = native(folder + QStringLiteral("/filler"));
    const int fd = ::open(filler.constData(), O_WRONLY | O_CREAT, 0644);
    const QByteArray block(4096, 'x');
    while (::write(fd, block.constData(), block.size()) > 0) {
    }
    ::close(fd);
    EXPECT_FALSE(files::savesCanBeMadeIn(folder, {}));
}

namespace {

class HelpPage : public vb::Form {
public:
    vb::WebView* Web = new vb::WebView(this);
    HelpPage()
    {
        Move(0, 0, 9000, 10500);
        Web->Move(0, 0, 9000, 10500);
    }
};

} // namespace

// A help page's style sheet behind another user's link is no style sheet: the page shows without
// it, and the window's run log names the link, though the process laying the page out looked at
// it. The same link of the running user's is followed.
TEST_F(LinkRuleTest, AHelpPagesSheetBehindAnotherUsersLinkIsNotRead)
{
    tsupport::standardScreen();
    install.writeBytes(QStringLiteral("data/sheets/green.css"), "b { color: #00ff00 }");
    install.writeBytes(QStringLiteral("data/page.htm"),
                       "<html><head><link rel=\"stylesheet\" type=\"text/css\" href=\"p.css\"></head><body><b>bold</b></body></html>");
    const QString sheet = install.path(QStringLiteral("data/p.css"));
    for (const uid_t owner : {Other, uid_t(0)}) {
        QFile::remove(sheet);
        ASSERT_TRUE(linkAs(install.path(QStringLiteral("data/sheets/green.css")), sheet, owner));
        noted.clear();
        files::setRefusedLinkObserver([this](const QString& p) { noted << p; }); // a new count
        auto& p = vb::Forms::get<HelpPage>();
        p.Show();
        ASSERT_TRUE(p.Web->Navigate(install.path(QStringLiteral("data/page.htm"))));
        const QTextDocument* doc = qobject_cast<QTextBrowser*>(p.Web->widget())->document();
        const QColor bold = doc->find(QStringLiteral("bold")).charFormat().foreground().color();
        EXPECT_EQ(bold == QColor(0, 255, 0), owner == 0) << "link of uid " << owner;
        EXPECT_EQ(noted, owner == 0 ? QStringList() : QStringList{sheet}) << "link of uid " << owner;
        vb::Forms::unloadAll();
    }
}
