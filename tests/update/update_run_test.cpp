// The rules of the update list without any window: entries, folders, local and server names,
// refused names, stamps and addresses.

#include "update_fixture.h"

#include "startup/config_table.h"
#include "update/update_run.h"

#include <QProcess>
#include <QTemporaryDir>

#include <climits>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

using namespace update;
using updatetest::UpdateTest;

namespace {

RunPlace placeIn(const QString& appPath, bool secure = false)
{
    return RunPlace{appPath, QStringLiteral("data"), QStringLiteral("http://127.0.0.1:81"), QStringLiteral("Excel"),
                    QStringLiteral("talvesk.exe"), secure};
}

QString stamped(const QString& letter, const QString& name) { return letter + QStringLiteral("209912312359") + name; }

} // namespace

TEST(UpdateList, StampOnlyOfAnAnswerThatBeginsWith20)
{
    const struct {
        const char* answer;
        std::optional<QString> stamp;
    } cases[] = {
        {"201601021530\r\nD2016...", QStringLiteral("201601021530")},
        {"error-timeout", std::nullopt},
        {"<html>", std::nullopt},
        {" 201601021530", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(listStamp(QString::fromUtf8(c.answer)), c.stamp) << c.answer;
}

TEST(UpdateList, EntriesFoldersAndNames)
{
    const QString app = QStringLiteral("/inst");
    const QStringList lines = {
        QStringLiteral("201601021530"),
        QStringLiteral("D20160102153012345"),      // 18 characters: ignored
        QStringLiteral("  D201601021530123456  "), // 19 once trimmed: taken
        QStringLiteral("20xxxxxxxxxxxxxxxxxxxxxxx"),
        QStringLiteral("E209912312359sub\\abc.mxy"),
        QStringLiteral("d209912312359keeps.mxy"),
        QStringLiteral("D209912312359288899"),
        QStringLiteral("K209912312359page.html"),
        QStringLiteral("E209912312359图\\甲.mxy"),
        QStringLiteral("M209912312359sMenu.sys"),
    };
    const auto plans = planRun(lines, placeIn(app));
    const struct {
        const char* name;
        const char* local;
        const char* url;
    } expected[] = {
        {"123456", "/inst/data/123456.mxy", "http://127.0.0.1:81/up/pelor/Excel/data/123456.rar"},
        {"sub\\abc.mxy", "/inst/examdata/sub/abc.mxy", "http://127.0.0.1:81/up/pelor/Excel/examdata/sub/abc.rar"},
        {"keeps.mxy", "/inst/examdata/keeps.mxy", "http://127.0.0.1:81/up/pelor/Excel/examdata/keeps.rar"},
        {"288899", "/inst/data/288899.mxy", "http://127.0.0.1:81/up/pelor/Excel/data/288899.rar"},
        {"page.html", "/inst/ksdata/page.html", "http://127.0.0.1:81/up/pelor/Excel/ksdata/page..rar"},
        {"图\\甲.mxy", "/inst/examdata/图/甲.mxy", "http://127.0.0.1:81/up/pelor/Excel/examdata/%CD%BC/%BC%D7.rar"},
        {"sMenu.sys", "/inst/sMenu.sys", "http://127.0.0.1:81/up/pelor/Excel/sMenu.rar"},
    };
    ASSERT_EQ(plans.size(), std::size(expected));
    for (std::size_t i = 0; i < plans.size(); ++i) {
        EXPECT_EQ(plans[i].kind, EntryPlan::Fetch) << i;
        EXPECT_EQ(plans[i].name, QString::fromUtf8(expected[i].name)) << i;
        EXPECT_EQ(plans[i].localPath, QString::fromUtf8(expected[i].local)) << i;
        EXPECT_EQ(QString::fromUtf8(plans[i].url.toEncoded()), QString::fromUtf8(expected[i].url)) << i;
    }
}

TEST(UpdateList, NamesThatLeaveTheirFolderOrNoFileSystemHoldsAreRefused)
{
    const struct {
        QString name;
        bool safe;
    } cases[] = {
        {QStringLiteral("..\\x.mxy"), false},  {QStringLiteral("\\x.mxy"), false},   {QStringLiteral("/x.mxy"), false},
        {QStringLiteral("C:\\x.mxy"), false},  {QStringLiteral("a\\\\b.mxy"), false}, {QStringLiteral("a/./b.mxy"), false},
        {QStringLiteral("a\\..\\..\\b"), false}, {QStringLiteral("a?b.mxy"), false},  {QStringLiteral("a<b>.mxy"), false},
        {QStringLiteral("a\"b|c*.mxy"), false}, {QStringLiteral("a\tb.mxy"), false}, {QStringLiteral("sub\\"), false},
        {QStringLiteral("😀face.mxy"), false},  {QStringLiteral("a\uFFFDb.mxy"), false},
        {QStringLiteral("sub\\abc.mxy"), true}, {QStringLiteral("sub/abc.mxy"), true}, {QStringLiteral("图\\甲.mxy"), true},
        {QStringLiteral("..name.mxy"), true},   {QStringLiteral("288899"), true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isSafeName(c.name), c.safe) << c.name.toStdString();

    const auto plans = planRun({stamped(QStringLiteral("E"), QStringLiteral("..\\x.mxy")), stamped(QStringLiteral("E"), QStringLiteral("C:\\x.mxy")),
                                stamped(QStringLiteral("E"), QStringLiteral("ok\\x.mxy"))},
                               placeIn(QStringLiteral("/inst")));
    ASSERT_EQ(plans.size(), 3u);
    EXPECT_EQ(plans[0].kind, EntryPlan::Refused);
    EXPECT_EQ(plans[0].refusal, Failure::RefusedPlace);
    EXPECT_TRUE(plans[0].localPath.isEmpty());
    EXPECT_EQ(plans[1].kind, EntryPlan::Refused);
    EXPECT_EQ(plans[1].refusal, Failure::RefusedPlace);
    EXPECT_EQ(plans[2].kind, EntryPlan::Fetch);
}

// A name of a part longer than a file system holds, of more levels than an installation has, or
// of a path longer than the system takes where it would land, is refused as it stands; and so is
// a file's own name with no room left for the temporary its save writes beside it.
TEST(UpdateList, NamesPastWhatTheFileSystemsHoldAreRefusedAtOnce)
{
    const QString app = QStringLiteral("/inst");
    const auto levels = [](int n) { return QStringList(n - 1, QStringLiteral("a")).join(u'\\') + QStringLiteral("\\x.mxy"); };
    // A name in parts of 200 bytes whose path below the picture folder is `total` bytes long.
    const auto pathOf = [&](qsizetype total) {
        qsizetype left = total - (app.size() + QStringLiteral("/examdata/").size()) - 2;
        QString name;
        while (left > 0) {
            if (!name.isEmpty()) {
                name += u'\\';
                --left;
            }
            const qsizetype n = std::min<qsizetype>(left, 200);
            name += QString(n, u'p');
            left -= n;
        }
        return name + QStringLiteral(".m");
    };
    const struct {
        const char* what;
        QString name;
        bool fetched;
    } cases[] = {
        {"nested", QStringLiteral("sub\\deeper\\abc.mxy"), true},
        {"a file's name of 234 bytes", QString(230, u'n') + QStringLiteral(".mxy"), true},
        {"a file's name of 235 bytes", QString(231, u'n') + QStringLiteral(".mxy"), false},
        {"a file's name of 255 bytes", QString(251, u'n') + QStringLiteral(".mxy"), false},
        {"a file's name of 234 bytes in three-byte characters", QString(77, u'图') + QStringLiteral(".mx"), true},
        {"a file's name of 236 bytes in three-byte characters", QString(78, u'图') + QStringLiteral(".m"), false},
        {"a file's name of 235 bytes once named .mxy", QString(231, u'n'), false},
        {"a folder's name of 255 bytes", QString(255, u'f') + QStringLiteral("\\x.mxy"), true},
        {"a folder's name of 256 bytes", QString(256, u'f') + QStringLiteral("\\x.mxy"), false},
        {"64 levels", levels(64), true},
        {"65 levels", levels(65), false},
        {"10 000 levels", levels(10000), false},
        {"a path of PATH_MAX - 1 bytes", pathOf(PATH_MAX - 1), true},
        {"a path of PATH_MAX bytes", pathOf(PATH_MAX), false},
    };
    for (const auto& c : cases) {
        const auto plans = planRun({QStringLiteral("E209912312359") + c.name}, placeIn(app));
        ASSERT_EQ(plans.size(), 1u) << c.what;
        EXPECT_EQ(plans[0].kind, c.fetched ? EntryPlan::Fetch : EntryPlan::Refused) << c.what;
        if (!c.fetched) {
            EXPECT_EQ(plans[0].refusal, Failure::NameTooLong) << c.what;
        }
        EXPECT_TRUE(plans[0].due) << c.what;
    }
}

// A refused name of 16 400 levels is told in the run log by its two ends and its length, in one
// and in the counted line alike.
TEST(UpdateList, ALongNameIsToldShortened)
{
    const QString name = QStringList(16400, QStringLiteral("a")).join(u'\\') + QStringLiteral("\\x.mxy");
    QStringList told;
    FailureTally tally([&](const QString& detail) { told << detail; });
    for (int k = 0; k <= FailureTally::ToldOneByOne; ++k)
        tally.add(Failure::RefusedPlace, name);
    tally.flush();
    ASSERT_EQ(told.size(), FailureTally::ToldOneByOne + 1);
    for (const QString& line : told) {
        EXPECT_LT(line.size(), 600) << line.left(80).toStdString();
        EXPECT_TRUE(line.contains(QStringLiteral("a\\a\\a"))) << line.left(80).toStdString();
        EXPECT_TRUE(line.contains(QStringLiteral("a\\x.mxy"))) << line.left(80).toStdString();
        EXPECT_TRUE(line.contains(QString::number(name.size()))) << line.left(80).toStdString();
    }
}

TEST(UpdateList, CodeIsFetchedOnlyFromAnHttpsEndpoint)
{
    const QStringList lines = {stamped(QStringLiteral("M"), QStringLiteral("TALVESK.EXE")), stamped(QStringLiteral("M"), QStringLiteral("qvitpk.rar")),
                               stamped(QStringLiteral("D"), QStringLiteral("lib\\x.dll")), stamped(QStringLiteral("E"), QStringLiteral("libx.so")),
                               stamped(QStringLiteral("K"), QStringLiteral("setup.exe")), stamped(QStringLiteral("E"), QStringLiteral("libx.so.1")),
                               stamped(QStringLiteral("D"), QStringLiteral("sub\\libx.SO.1.2")), stamped(QStringLiteral("D"), QStringLiteral("libx.so.1.2.3")),
                               stamped(QStringLiteral("D"), QStringLiteral("288899")), stamped(QStringLiteral("D"), QStringLiteral("x.so.mxy")),
                               stamped(QStringLiteral("D"), QStringLiteral("x.so.a"))};
    const auto open = planRun(lines, placeIn(QStringLiteral("/inst")));
    const auto secure = planRun(lines, placeIn(QStringLiteral("/inst"), true));
    ASSERT_EQ(open.size(), 11u);
    for (std::size_t i = 0; i < 8; ++i) {
        EXPECT_EQ(open[i].kind, EntryPlan::Refused) << i;
        EXPECT_EQ(open[i].refusal, Failure::RefusedProgramName) << i;
        EXPECT_EQ(secure[i].kind, EntryPlan::Fetch) << i;
    }
    for (std::size_t i = 8; i < open.size(); ++i)
        EXPECT_EQ(open[i].kind, EntryPlan::Fetch) << i;
    // The program's own executable: its copy goes beside it.
    EXPECT_TRUE(secure[0].exeCopy);
    EXPECT_EQ(secure[0].localPath, QStringLiteral("/inst/TALVESK.EXE_bak"));
    EXPECT_FALSE(secure[4].exeCopy);
}

TEST(UpdateList, FilesAreTakenOnlyInTheBanksFoldersAndAsTheInstallationsOwnFiles)
{
    // Judged by where the file would land, whatever the letter and the case: the toolkit looks
    // for plugins in any other folder of the installation and reads a qt.conf at its top, and
    // the bank version, the list's copy and the hand-over file are the run's own.
    const struct {
        const char* line;
        bool overHttp, overHttps;
    } cases[] = {
        {"D209912312359sub\\abc.mxy", true, true},
        {"M209912312359DATA\\abc.mxy", true, true},
        {"M209912312359Examdata\\a\\b.mxy", true, true},
        {"K209912312359170100", true, true},
        {"M209912312359ver.txt", true, true},
        {"M209912312359SMENU.SYS", true, true},
        {"M209912312359ico07.CUR", true, true},
        {"M209912312359Ico12.cur", true, true},
        {"M209912312359talvesk.exe", false, true},
        {"M209912312359QVITPK.rar", false, true},
        {"M209912312359imageformats\\libqevil.so.1", false, false},
        {"M209912312359imageformats\\evilplug.mxy", false, false},
        {"M209912312359platforms\\libqxcb.so", false, false},
        {"M209912312359sub\\data\\x.mxy", false, false},
        {"M209912312359qt.conf", false, false},
        {"M209912312359QT6.CONF", false, false},
        {"M209912312359readme.txt", false, false},
        {"M209912312359ico7.cur", false, false},
        {"M209912312359ico123.cur", false, false},
        {"D209912312359288895", false, false},
        {"D209912312359288895.MXY", false, false},
        {"M209912312359data\\288895.mxy", false, false},
        {"K209912312359288895", false, false},
        {"M209912312359KSDATA\\288895.mxy", false, false},
        {"M209912312359uprun.dll", false, false},
        {"E209912312359288895", true, true},
        {"K209912312359sub\\288895.mxy", true, true},
        // Names the program gives the files of its own saves: the next start would take them for
        // a save cut off, and put back or remove files by them.
        {"D209912312359288895.mxy.talvesk-group-0123abcd", false, false},
        {"D209912312359288895.mxy.talvesk-old-0123abcd", false, false},
        {"K209912312359288893.mxy.talvesk-new-0123abcd", false, false},
        {"E209912312359x.MXY.TALVESK-NEW-x", false, false},
        {"E209912312359sub.talvesk-old-1\\x.mxy", false, false},
        {"E209912312359talvesk-new.mxy", true, true},
        // The candidate's records, run logs and option are theirs: an update does not replace
        // them. The announcement, any other file of the record folder and the same names
        // elsewhere are taken.
        {"K209912312359288893", false, false},
        {"K209912312359288862", false, false},
        {"K209912312359288872.MXY", false, false},
        {"K209912312359288863", false, false},
        {"K209912312359288873", false, false},
        {"K209912312359288892", false, false},
        {"K209912312359182407", false, false},
        {"K209912312359288891", false, false},
        {"K209912312359288890", false, false},
        {"K20991231235920260101120000.txt", false, false},
        {"M209912312359KSDATA\\288893.mxy", false, false},
        {"K209912312359288894", true, true},
        {"K209912312359page.html", true, true},
        {"K2099123123592026010112000.txt", true, true},
        {"K209912312359sub\\288893.mxy", true, true},
        {"D209912312359288893", true, true},
        {"E209912312359182407", true, true},
    };
    for (const bool secure : {false, true}) {
        for (const auto& c : cases) {
            const auto plans = planRun({QString::fromUtf8(c.line)}, placeIn(QStringLiteral("/inst"), secure));
            ASSERT_EQ(plans.size(), 1u) << c.line;
            EXPECT_EQ(plans[0].kind == EntryPlan::Fetch, secure ? c.overHttps : c.overHttp) << c.line << (secure ? " https" : " http");
        }
    }
}

TEST(UpdateList, ProgramsAreKnownByTheirContent)
{
    const auto pe = [](quint32 offset, const QByteArray& at, qsizetype size) {
        QByteArray bytes(size, '\0');
        bytes.replace(0, 2, "MZ");
        for (int i = 0; i < 4; ++i)
            bytes[0x3C + i] = char((offset >> (8 * i)) & 0xFF);
        if (offset + at.size() <= quint32(size))
            bytes.replace(offset, at.size(), at);
        return bytes;
    };
    const struct {
        const char* what;
        QByteArray head;
        bool program;
    } cases[] = {
        {"ELF", QByteArray("\x7F" "ELF\x02\x01\x01", 7), true},
        {"script", "#!/bin/sh\necho", true},
        {"PE", pe(0x80, QByteArray("PE\0\0", 4), 0x200), true},
        {"PE header beyond the head", pe(0x10000, {}, 0x200), true},
        {"MZ without PE", pe(0x80, "NE", 0x200), false},
        {"short MZ", "MZ", false},
        {"PNG", "\x89PNG\r\n\x1a\n", false},
        {"text", "201601021530\r\n", false},
        {"empty", "", false},
        {"ELF later", " \x7F" "ELF", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isProgramContent(c.head), c.program) << c.what;
}

TEST(UpdateList, ExecutableNameAndTheDataFolder)
{
    EXPECT_EQ(executableFileName(QStringLiteral("talvesk")), QStringLiteral("talvesk.exe"));
    EXPECT_EQ(executableFileName(QStringLiteral("talvesk.exe")), QStringLiteral("talvesk.exe"));
    EXPECT_EQ(executableFileName(QStringLiteral("talvesk.EXE")), QStringLiteral("talvesk.EXE"));
    for (const char* app : {"/inst/", "/inst"})
        EXPECT_EQ(dataFolderName(QString::fromLatin1(app), QStringLiteral("/inst/data/")), QStringLiteral("data")) << app;
    // A data directory that is not one folder directly inside the installation has no name.
    for (const char* dir : {"/dev/null/", "/inst/", "/inst//", "/inst/./", "/inst/a/b/", "/instx/data/", "/other/inst/data/"})
        EXPECT_EQ(dataFolderName(QStringLiteral("/inst"), QString::fromLatin1(dir)), QString()) << dir;
    for (const char* folder : {"/inst", "/inst/", "C:\\inst\\"})
        EXPECT_EQ(joinPath(QString::fromLatin1(folder), QStringLiteral("ksdata\\170100.mxy")),
                  QString::fromLatin1(folder).remove(QRegularExpression(QStringLiteral("[\\\\/]$"))) + QStringLiteral("/ksdata/170100.mxy"))
            << folder;
    EXPECT_EQ(QString::fromUtf8(announcementUrl(QStringLiteral("https://up.example/"), QStringLiteral("ex7")).toEncoded()),
              QStringLiteral("https://up.example/up/ad/ex7/170100.rar"));
}

TEST_F(UpdateTest, StampOfALocalFileIsItsModifiedMinute)
{
    const QDateTime t(QDate(2016, 1, 2), QTime(15, 30, 59));
    write(QStringLiteral("data/one.mxy"), "x", t);
    EXPECT_EQ(fileStamp(file(QStringLiteral("data/one.mxy"))), QStringLiteral("201601021530"));
    EXPECT_EQ(fileStamp(file(QStringLiteral("data/none.mxy"))), MissingFileStamp);

    // Equal minute: up to date; a minute older, or missing: fetched. An existing file in other
    // case is the one compared and replaced.
    write(QStringLiteral("data/ABC.MXY"), "x", t.addSecs(-60));
    const QStringList lines = {QStringLiteral("D201601021530one.mxy"), QStringLiteral("D201601021530abc.mxy"),
                               QStringLiteral("D201601021530new.mxy")};
    const auto plans = planRun(lines, placeIn(app.path()));
    ASSERT_EQ(plans.size(), 3u);
    EXPECT_EQ(plans[0].kind, EntryPlan::UpToDate);
    EXPECT_EQ(plans[1].kind, EntryPlan::Fetch);
    EXPECT_EQ(plans[1].localPath, file(QStringLiteral("data/ABC.MXY")));
    EXPECT_EQ(plans[2].kind, EntryPlan::Fetch);
}

// A file at a listed name counts as the one the list names only when it is the installation's: a
// regular file of root's or the installation owner's (the running user's, who updates), with every
// folder and link on its way from the installation folder. Another user's link or file, however
// new, a folder there, or any file in a folder another user made, leave the entry due.
TEST_F(UpdateTest, OnlyTheInstallationsOwnFileIsUpToDate)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "giving a file to another user needs root";
    constexpr uid_t Other = 65534;
    const QDateTime late(QDate(2099, 12, 31), QTime(23, 59));
    write(QStringLiteral("data/target.mxy"), "the installation's", late);
    const auto link = [&](const QString& name, uid_t owner) {
        const QByteArray at = QFile::encodeName(file(QStringLiteral("data/") + name));
        ASSERT_EQ(::symlink("target.mxy", at.constData()), 0);
        ASSERT_EQ(::lchown(at.constData(), owner, owner), 0);
    };
    const struct {
        const char* name;
        std::function<void()> setUp;
        bool due;
    } cases[] = {
        {"own.mxy", [&] { write(QStringLiteral("data/own.mxy"), "x", late); }, false},
        {"ownlink.mxy", [&] { link(QStringLiteral("ownlink.mxy"), 0); }, false},
        {"theirlink.mxy", [&] { link(QStringLiteral("theirlink.mxy"), Other); }, true},
        {"theirs.mxy",
         [&] {
             write(QStringLiteral("data/theirs.mxy"), "x", late);
             ASSERT_EQ(::chown(QFile::encodeName(file(QStringLiteral("data/theirs.mxy"))).constData(), Other, Other), 0);
         },
         true},
        {"folder.mxy", [&] { QDir().mkpath(file(QStringLiteral("data/folder.mxy"))); }, true},
        {"theirs\\inTheirFolder.mxy",
         [&] {
             write(QStringLiteral("data/theirs/inTheirFolder.mxy"), "x", late);
             for (const char* name : {"data/theirs", "data/theirs/inTheirFolder.mxy"})
                 ASSERT_EQ(::chown(QFile::encodeName(file(QString::fromLatin1(name))).constData(), Other, Other), 0);
         },
         true},
        {"made\\rootsInTheirFolder.mxy",
         [&] {
             write(QStringLiteral("data/made/rootsInTheirFolder.mxy"), "x", late);
             ASSERT_EQ(::chown(QFile::encodeName(file(QStringLiteral("data/made"))).constData(), Other, Other), 0);
         },
         true},
    };
    // The installation's folders judged from the installation down, as when the program runs.
    files::setLookupRoot(app.path());
    for (const auto& c : cases) {
        c.setUp();
        const auto plans = planRun({QStringLiteral("D209912312359") + QString::fromLatin1(c.name)}, placeIn(app.path()));
        ASSERT_EQ(plans.size(), 1u) << c.name;
        EXPECT_EQ(plans[0].due, c.due) << c.name;
        EXPECT_EQ(plans[0].kind, c.due ? EntryPlan::Fetch : EntryPlan::UpToDate) << c.name;
    }
    files::setLookupRoot({});
}

// In a folder on the way that others may write in without the sticky bit (by its mode or an ACL),
// a file of root's at a listed name, however new, may be one renamed there by anyone: it is due.
// The sticky bit keeps renames to the entries' owners, and root's file there is the one the list
// names.
TEST_F(UpdateTest, AFileInAFolderOthersMayRenameInIsDue)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "the judge of who may write asks as root";
    const QDateTime late(QDate(2099, 12, 31), QTime(23, 59));
    write(QStringLiteral("data/sub/new.mxy"), "root's, renamed here", late);
    const QByteArray sub = QFile::encodeName(file(QStringLiteral("data/sub")));
    const struct {
        const char* what;
        mode_t mode;
        const char* acl;
        bool due;
    } cases[] = {
        {"closed", 0755, nullptr, false},
        {"open to all", 0777, nullptr, true},
        {"open to all and sticky", 01777, nullptr, false},
        {"an ACL letting another user write", 0755, "u:65534:rwx", true},
    };
    files::setLookupRoot(app.path());
    for (const auto& c : cases) {
        QProcess::execute(QStringLiteral("setfacl"), {QStringLiteral("-b"), QFile::decodeName(sub)});
        ASSERT_EQ(::chmod(sub.constData(), c.mode), 0);
        if (c.acl) {
            ASSERT_EQ(QProcess::execute(QStringLiteral("setfacl"), {QStringLiteral("-m"), QString::fromLatin1(c.acl), QFile::decodeName(sub)}), 0);
        }
        const auto plans = planRun({QStringLiteral("D209912312359sub\\new.mxy")}, placeIn(app.path()));
        ASSERT_EQ(plans.size(), 1u);
        EXPECT_EQ(plans[0].due, c.due) << c.what;
        EXPECT_EQ(plans[0].kind, c.due ? EntryPlan::Fetch : EntryPlan::UpToDate) << c.what;
    }
    files::setLookupRoot({});
}

// Names that differ only in case are one file, and one folder, also before either exists; a file
// named twice is due once, from the last entry that finds it due.
TEST_F(UpdateTest, NamesThatDifferOnlyInCaseAreOneFile)
{
    const QStringList lines = {QStringLiteral("D201601021530newcase.mxy"), QStringLiteral("D201601021530NEWCASE.mxy"),
                               QStringLiteral("E201601021530New\\a.mxy"), QStringLiteral("E201601021530NEW\\b.mxy"),
                               QStringLiteral("E201601021530new\\A.MXY")};
    const auto plans = planRun(lines, placeIn(app.path()));
    ASSERT_EQ(plans.size(), 5u);
    EXPECT_EQ(plans[0].localPath, file(QStringLiteral("data/newcase.mxy")));
    EXPECT_EQ(plans[1].localPath, plans[0].localPath);
    EXPECT_EQ(plans[2].localPath, file(QStringLiteral("examdata/New/a.mxy")));
    EXPECT_EQ(plans[3].localPath, file(QStringLiteral("examdata/New/b.mxy")));
    EXPECT_EQ(plans[4].localPath, plans[2].localPath);
    for (const std::size_t i : {1u, 3u, 4u})
        EXPECT_TRUE(plans[i].kind == EntryPlan::Fetch && plans[i].due) << plans[i].name.toStdString();
    for (const std::size_t i : {0u, 2u})
        EXPECT_TRUE(plans[i].kind == EntryPlan::UpToDate && !plans[i].due) << plans[i].name.toStdString();
    // The last that finds it due, not the last that names it.
    write(QStringLiteral("data/dated.mxy"), "here", QDateTime(QDate(2016, 1, 2), QTime(15, 30)));
    const auto dated = planRun({QStringLiteral("D201601021531dated.mxy"), QStringLiteral("D201601021530DATED.mxy"), QStringLiteral("X201601021529dated.mxy")},
                               placeIn(app.path()));
    ASSERT_EQ(dated.size(), 3u);
    EXPECT_TRUE(dated[0].kind == EntryPlan::Fetch && dated[0].due);
    EXPECT_TRUE(dated[1].kind == EntryPlan::UpToDate && !dated[1].due);
    EXPECT_TRUE(dated[2].kind == EntryPlan::UpToDate && !dated[2].due);
}

// The data folder's name comes from ver.txt, which a run may fetch over http like any top-level
// file of the installation. No name it holds lets the run write into the installation folder
// itself, a folder the toolkit reads plugins from, its configuration or the run's bookkeeping:
// the configuration load refuses what is not one plain folder name, the place rule the rest.
TEST_F(UpdateTest, NoDataFolderNameOpensTheInstallationFolderOrAPluginFolder)
{
    QStringList lines;
    for (const char* letter : {"D", "M"})
        for (const char* name : {"platforms\\x.mxy", "styles\\x.mxy", "IMAGEFORMATS\\x.mxy", "qt.conf", "ksdata\\288895"})
            lines << stamped(QString::fromLatin1(letter), QString::fromLatin1(name));
    lines << stamped(QStringLiteral("D"), QStringLiteral("abc.mxy"));
    const struct {
        const char* folder;
        bool refusedAtLoad;
    } cases[] = {{"", true}, {".", true}, {"a/b", true}, {"a\\b", true}, {"..", true},
                 {"platforms", false}, {"Styles", false}, {"imageformats", false}, {"data", false}};
    for (const auto& c : cases) {
        tsupport::writeLines(file(QStringLiteral("ver.txt")), {startuptest::sixDigit(QStringLiteral("Excel")), startuptest::sixDigit(QStringLiteral("t")),
                                                               startuptest::sixDigit(QString::fromUtf8(c.folder)), startuptest::sixDigit(QStringLiteral("7"))});
        readInfo();
        EXPECT_EQ(!S().DataDir.startsWith(app.path()), c.refusedAtLoad) << c.folder;
        for (const bool secure : {false, true}) {
            RunPlace place = placeIn(app.path(), secure);
            place.dataFolder = dataFolderName(S().AppPath, S().DataDir);
            const auto plans = planRun(lines, place);
            ASSERT_EQ(plans.size(), std::size_t(lines.size())) << c.folder;
            // Only a data folder of its own takes the bank's files, and those stay inside it.
            const bool ownFolder = std::string(c.folder) == "data";
            for (std::size_t i = 0; i < plans.size(); ++i)
                EXPECT_EQ(plans[i].kind == EntryPlan::Fetch, ownFolder && lines[qsizetype(i)].startsWith(u'D')) << c.folder << " " << lines[qsizetype(i)].toStdString();
        }
    }
}

// A place is judged where a write lands: a link on the way that leaves the installation, or
// leads to a place the run does not write, is refused; one that stays among the bank's folders
// is followed.
TEST_F(UpdateTest, LinksOnTheWayAreJudgedWhereTheyLead)
{
    QTemporaryDir outside;
    ASSERT_TRUE(outside.isValid());
    QDir(app.path()).mkpath(QStringLiteral("platforms"));
    QDir(app.path()).mkpath(QStringLiteral("examdata/pics"));
    const struct {
        const char* link;
        QString to;
        bool fetched;
    } cases[] = {
        {"data/out", outside.path(), false},
        {"data/plug", app.filePath(QStringLiteral("platforms")), false},
        {"data/top", app.path(), false},
        {"data/nowhere", outside.filePath(QStringLiteral("missing")), false},
        {"data/pics", app.filePath(QStringLiteral("examdata/pics")), true},
        {"examdata/up", app.filePath(QStringLiteral("data")), true},
    };
    for (const auto& c : cases)
        ASSERT_TRUE(QFile::link(c.to, file(QString::fromLatin1(c.link)))) << c.link;
    for (const auto& c : cases) {
        const QString rel = QString::fromLatin1(c.link).section(u'/', 1);
        const QString letter = QString::fromLatin1(c.link).startsWith(QStringLiteral("data")) ? QStringLiteral("D") : QStringLiteral("E");
        const auto plans = planRun({stamped(letter, rel + QStringLiteral("\\x.mxy")), stamped(letter, rel + QStringLiteral("\\new\\y.mxy"))},
                                   placeIn(app.path()));
        ASSERT_EQ(plans.size(), 2u);
        for (const auto& plan : plans)
            EXPECT_EQ(plan.kind == EntryPlan::Fetch, c.fetched) << c.link << " " << plan.name.toStdString();
    }
    // A record folder that is a link out of the installation takes nothing either.
    ASSERT_TRUE(QDir(file(QStringLiteral("ksdata"))).removeRecursively());
    ASSERT_TRUE(QFile::link(outside.path(), file(QStringLiteral("ksdata"))));
    const auto plans = planRun({stamped(QStringLiteral("K"), QStringLiteral("170100"))}, placeIn(app.path()));
    EXPECT_EQ(plans[0].kind, EntryPlan::Refused);
    EXPECT_TRUE(QDir(outside.path()).isEmpty());
}
