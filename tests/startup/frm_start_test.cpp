// The splash window: a second instance refused before anything is read or written, the splash's
// size and status line on screens of 96 and 120 dpi, its reports of missing faces, and the one
// hand-over to the cover page on the first timer tick.

#include "startup_fixture.h"
#include "support/as_user.h"
#include "support/events.h"

#include "cover/frm_fengmian.h"
#include "files/instance_lock.h"
#include "files/own_place.h"
#include "session/record_files.h"
#include "startup/error_report.h"
#include "startup/frm_start.h"
#include "startup/start_values.h"

#include <QDirIterator>
#include <QPainter>

#include <fcntl.h>
#include <functional>
#include <sys/file.h>
#include <sys/mount.h>
#include <unistd.h>

using namespace vb;
using platform::Clock;
using startuptest::sixDigit;
using startuptest::writeLines;

namespace {

struct MsgBoxCall {
    QString prompt;
    int buttons = -1;
    QString title;
    bool coverLoaded = false; // when it was asked
};

class FrmStartTest : public startuptest::InstallationTest {
protected:
    void SetUp() override
    {
        InstallationTest::SetUp();
        tsupport::standardScreen();
        S().RunLogPath.clear(); // the start forms it
        setMsgBoxResponder([this](const QString& prompt, int buttons, const QString& title) {
            msgBoxes.push_back({prompt, buttons, title, Forms::isLoaded<FrmFengmian>()});
            return vbOK;
        });
        writeConfig(QStringLiteral("Excel 2003"));
        writeLines(appFile(QStringLiteral("excel/288892.mxy")), {QStringLiteral("1")});
        writeFace(QStringLiteral("l20059"), {400, 200});
        writeFace(QStringLiteral("l62011"), {16, 16});
    }
    void TearDown() override
    {
        Forms::unloadAll();
        setMsgBoxResponder({});
        setTwipsPerPixelOverride(0, 0);
        setScreenSizeOverride(0, 0);
        InstallationTest::TearDown();
    }

    // "ver.txt": module Excel, the given display name, data folder "excel", module 7.
    void writeConfig(const QString& moduleTitle)
    {
        writeLines(appFile(QStringLiteral("ver.txt")),
                   {sixDigit(QStringLiteral("Excel")), sixDigit(moduleTitle), sixDigit(QStringLiteral("excel")), sixDigit(QStringLiteral("7"))});
    }
    void writeFace(const QString& name, QSize size)
    {
        QDir().mkpath(appFile(QStringLiteral("excel")));
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::darkBlue);
        ASSERT_TRUE(image.save(appFile(QStringLiteral("excel/%1.mxy").arg(name)), "PNG"));
    }
    // Every file of the installation and of the value store, with its contents.
    std::map<QString, QByteArray> filesOnDisk() const
    {
        std::map<QString, QByteArray> files;
        for (const QString& root : {app.path(), storeDir.path()}) {
            QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QString path = it.next();
                files[path] = startuptest::fileBytes(path);
            }
        }
        return files;
    }
    // The splash's status line is centred on the splash, to the pixel.
    void expectStatusCentred(const FrmStart& splash) const
    {
        const QRect label = splash.Label1->widget()->geometry();
        EXPECT_LE(std::abs(label.left() + label.width() / 2.0 - splash.width() / 2.0), 1.0)
            << label.left() << " + " << label.width() << " in " << splash.width();
    }

    std::vector<MsgBoxCall> msgBoxes;
};

TEST_F(FrmStartTest, SplashAt96DpiIs400By200WithItsStatusLineCentred)
{
    FrmStart& splash = frmStart();
    splash.Show();
    EXPECT_DOUBLE_EQ(S().ScaleX, 1.0);
    EXPECT_DOUBLE_EQ(S().ScaleY, 1.0);
    EXPECT_EQ(splash.size(), QSize(400, 200));
    EXPECT_EQ(splash.Width(), 6000);
    EXPECT_EQ(splash.Height(), 3000);
    EXPECT_EQ(splash.BorderStyle(), 0);
    EXPECT_EQ(splash.pos(), QPoint(312, 284)) << "centred on a 1024 x 768 screen";
    EXPECT_TRUE(splash.hasPicture());
    EXPECT_FALSE(splash.windowIcon().isNull());
    EXPECT_EQ(splash.Caption(), QStringLiteral("vidavozedudevavuzivuv"));

    EXPECT_EQ(splash.Label1->Caption(), QStringLiteral("正在启动Excel 2003，请稍候..."));
    EXPECT_EQ(splash.Label1->Top(), 2160);
    EXPECT_EQ(splash.Label1->widget()->y(), 144);
    EXPECT_DOUBLE_EQ(splash.Label1->FontSize(), 11);
    EXPECT_EQ(splash.Label1->ForeColor(), QColor(255, 255, 255));
    expectStatusCentred(splash);

    EXPECT_EQ(S().ModuleTitle, QStringLiteral("Excel 2003"));
    EXPECT_EQ(S().CandidateName, QStringLiteral("Corvel1"));
    EXPECT_EQ(S().SetIndex, 0);
    EXPECT_EQ(S().DemoRunning, 0);
    EXPECT_FALSE(S().OsVersion.isEmpty());
    EXPECT_TRUE(splash.StartPending);
    EXPECT_TRUE(splash.Timer1->Enabled());
    EXPECT_TRUE(S().RunLogPath.isEmpty()) << "the log path is formed by the first tick";
    EXPECT_TRUE(msgBoxes.empty());
}

TEST_F(FrmStartTest, At120DpiTheSplashKeepsItsPixelSize)
{
    setTwipsPerPixelOverride(12, 12);
    FrmStart& splash = frmStart();
    splash.Show();
    EXPECT_DOUBLE_EQ(S().ScaleX, 0.8);
    EXPECT_DOUBLE_EQ(S().ScaleY, 0.8);
    EXPECT_EQ(splash.Width(), 4800);
    EXPECT_EQ(splash.size(), QSize(400, 200));
    EXPECT_DOUBLE_EQ(splash.Label1->FontSize(), 8.8);
    EXPECT_EQ(splash.Label1->Top(), 1728);
    EXPECT_EQ(splash.Label1->widget()->y(), 144);
    expectStatusCentred(splash);
}

TEST_F(FrmStartTest, StatusLineStaysCentredWhateverTheModuleTitle)
{
    for (const QString& title : {QString(), QStringLiteral("E"), QStringLiteral("中文电子表格 Excel 2003 模块的一个很长很长的名字")}) {
        writeConfig(title);
        FrmStart& splash = frmStart();
        splash.Show();
        EXPECT_EQ(splash.Label1->Caption(), QStringLiteral("正在启动") + title + QStringLiteral("，请稍候...")) << title.toStdString();
        expectStatusCentred(splash);
        Forms::unloadAll();
    }
}

TEST_F(FrmStartTest, FirstTickShowsTheCoverPageOnceFixesTheLogAndUnloadsTheSplash)
{
    frmStart().Show();
    // A close from the window system does not take the hand-over with the splash.
    frmStart().close();
    Clock::advance(99);
    EXPECT_FALSE(Forms::isLoaded<FrmFengmian>());
    EXPECT_TRUE(Forms::isLoaded<FrmStart>());

    Clock::advance(1);
    ASSERT_TRUE(Forms::isLoaded<FrmFengmian>());
    EXPECT_TRUE(frmFengmian().isVisible());
    EXPECT_EQ(frmFengmian().Caption(), QStringLiteral("vidavozedudevavuzivuv"));
    EXPECT_FALSE(Forms::isLoaded<FrmStart>());
    const QString prefix = app.path() + QStringLiteral("/ksdata/");
    ASSERT_TRUE(S().RunLogPath.startsWith(prefix)) << S().RunLogPath.toStdString();
    const QString name = S().RunLogPath.mid(prefix.size());
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{14}\\.txt$")).match(name).hasMatch()) << name.toStdString();
    EXPECT_TRUE(QDateTime::fromString(name.left(14), QStringLiteral("yyyyMMddHHmmss")).isValid());

    // No second hand-over: with the cover page gone, later ticks bring nothing back.
    const QString log = S().RunLogPath;
    Unload(frmFengmian());
    Clock::advance(1000);
    EXPECT_FALSE(Forms::isLoaded<FrmFengmian>());
    EXPECT_EQ(S().RunLogPath, log);
}

TEST_F(FrmStartTest, MissingOrBrokenFacesAreReportedAndTheStartGoesOn)
{
    const struct {
        QByteArray contents; // empty: no file
        int number;
    } cases[] = {{QByteArray(), 53}, {QByteArray("not a picture"), 481}};
    for (const auto& c : cases) {
        QFile::remove(appFile(QStringLiteral("excel/l20059.mxy")));
        if (!c.contents.isEmpty()) {
            QFile f(appFile(QStringLiteral("excel/l20059.mxy")));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.contents);
        }
        S().ErrProc.clear();
        S().ErrNumber = 0;
        FrmStart& splash = frmStart();
        EXPECT_EQ(S().ErrProc, QStringLiteral("startload")) << c.number;
        EXPECT_EQ(S().ErrNumber, c.number);
        EXPECT_FALSE(splash.hasPicture());
        EXPECT_FALSE(splash.windowIcon().isNull()) << "the steps after the failing one still ran";
        EXPECT_TRUE(splash.Timer1->Enabled());
        Forms::unloadAll();
    }
}

// The version is taken after the icon and the caption: a report of a missing icon carries none.
TEST_F(FrmStartTest, AMissingIconIsReportedBeforeTheVersionIsKnown)
{
    ASSERT_TRUE(QFile::remove(appFile(QStringLiteral("excel/l62011.mxy"))));
    S().RunLogPath = logPath();
    frmStart();
    const QStringList lines = files::fromGbk(startuptest::fileBytes(logPath())).split(QStringLiteral("\r\n"));
    const qsizetype at = lines.indexOf(QStringLiteral("软件运行提示:startload") + runerr::text(53));
    ASSERT_GE(at, 0) << lines.join(u'|').toStdString();
    EXPECT_TRUE(lines.value(at + 1).startsWith(QStringLiteral("系统版本:,"))) << lines.value(at + 1).toStdString();
    EXPECT_FALSE(S().OsVersion.isEmpty());
}

// An installation folder whose name is no valid UTF-8 reaches the program as another name: the
// start says so plainly and ends, with no empty cover, and makes nothing anywhere.
TEST_F(FrmStartTest, AnInstallationFolderNamedInGbkBytesIsToldPlainly)
{
    const QByteArray native = QFile::encodeName(S().AppPath) + "\xc8\xed\xbc\xfe"; // 软件
    ASSERT_EQ(::rename(QFile::encodeName(S().AppPath).constData(), native.constData()), 0);
    const QString appPath = S().AppPath;
    S().AppPath = QFile::decodeName(native);
    const auto parent = QFileInfo(appPath).dir();
    // Only names that begin as the installation's: other tests make their own folders beside it.
    const QStringList named{QFileInfo(appPath).fileName() + u'*'};
    const QStringList beside = parent.entryList(named, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);

    FrmStart& splash = frmStart();
    ASSERT_EQ(msgBoxes.size(), 1u);
    EXPECT_EQ(msgBoxes[0].prompt, QStringLiteral("软件所在文件夹的名称含有无法识别的字符，请将软件放在名称只含常见字符的文件夹中。"));
    EXPECT_FALSE(splash.isLoaded());
    Clock::advance(1000);
    EXPECT_FALSE(Forms::isLoaded<FrmFengmian>());
    EXPECT_EQ(parent.entryList(named, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), beside) << "nothing made beside it";
    S().AppPath = appPath;
    ASSERT_EQ(::rename(native.constData(), QFile::encodeName(appPath).constData()), 0);
}

// The owner keeps records in place, and so their lock: a second start of theirs is refused
// whatever their home or data folder.
TEST_F(FrmStartTest, TheOwnersSecondStartIsRefusedWhateverTheirDataFolder)
{
    QTemporaryDir first, second;
    ASSERT_TRUE(first.isValid() && second.isValid());
    files::setLookupRoot(S().AppPath);
    const QByteArray home = qgetenv("HOME"), dataHome = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", QFile::encodeName(first.path()));
    files::InstanceLock running(instanceLockPath(S().AppPath));
    ASSERT_EQ(running.acquire(), files::InstanceLock::Result::Acquired);
    qputenv("HOME", QFile::encodeName(second.path()));
    qputenv("XDG_DATA_HOME", QFile::encodeName(second.path()));
    frmStart();
    ASSERT_EQ(msgBoxes.size(), 1u);
    EXPECT_EQ(msgBoxes[0].prompt, QStringLiteral("考试练习系统已在运行。如果你没有找到，请关闭其它窗口和程序，或者注销或重启。"));
    qputenv("HOME", home);
    qputenv("XDG_DATA_HOME", dataHome);
    files::setLookupRoot({});
}

TEST_F(FrmStartTest, SecondInstanceIsToldAndEndsHavingReadAndWrittenNothing)
{
    writeLines(appFile(QStringLiteral("excel/288892.mxy")), {QStringLiteral("0")}); // a first run
    // Another program of this user's on this installation.
    files::setLookupRoot(S().AppPath);
    files::InstanceLock running(instanceLockPath(S().AppPath));
    ASSERT_EQ(running.acquire(), files::InstanceLock::Result::Acquired);
    const auto before = filesOnDisk();

    FrmStart& splash = frmStart();
    ASSERT_EQ(msgBoxes.size(), 1u);
    EXPECT_EQ(msgBoxes[0].prompt, QStringLiteral("考试练习系统已在运行。如果你没有找到，请关闭其它窗口和程序，或者注销或重启。"));
    EXPECT_EQ(msgBoxes[0].title, QStringLiteral("系统提示"));
    EXPECT_EQ(msgBoxes[0].buttons, vbOKOnly + vbInformation);

    EXPECT_FALSE(splash.isLoaded());
    EXPECT_FALSE(Forms::isLoaded<FrmStart>());
    EXPECT_TRUE(S().sysInfo[0].isEmpty()) << "no configuration read";
    EXPECT_TRUE(S().ModuleTitle.isEmpty());
    EXPECT_TRUE(S().DataDir.isEmpty());
    Clock::advance(1000);
    EXPECT_FALSE(Forms::isLoaded<FrmFengmian>());
    EXPECT_EQ(filesOnDisk(), before) << "no file written";
    EXPECT_TRUE(running.isLocked()) << "the running instance is untouched";
    files::setLookupRoot({});
}

} // namespace

// What the start finds before the run log has its name reaches the log once it has one: a value
// that could not be stored and a group of records cut off that could not be put back. The
// candidate is told of the records in a message before the cover shows.
TEST_F(FrmStartTest, WhatTheStartFindsReachesTheRunLogAndRecordsNotPutBackAreTold)
{
    writeLines(appFile(QStringLiteral("excel/288892.mxy")), {QStringLiteral("0")}); // a first run stores values
    // The value store's folder would lie below a file.
    files::ValueStore::setFilePathOverride(appFile(QStringLiteral("ver.txt/registry.ini")));
    // A group's journal left by a kill that cannot be read at this start.
    const QString journal = appFile(QStringLiteral("ksdata/288891.mxy.talvesk-group-0a1b2c3d"));
    tsupport::writeBytes(journal, "talvesk file group\n288891.mxy old remove\nend\n");
    files::setReadFailureHook([](const QString& p) {
        return p.contains(QStringLiteral(".talvesk-group-")) ? files::ReadFailure::AtOpen : files::ReadFailure::None;
    });

    frmStart().Show();
    files::setReadFailureHook(nullptr);
    ASSERT_EQ(msgBoxes.size(), 1u);
    EXPECT_EQ(msgBoxes[0].prompt, QStringLiteral("上次运行中断时有记录没有保存完，本次启动未能把它们恢复原样，部分练习记录可能不完整。"
                                                 "请检查软件文件夹能否写入，然后重新打开软件。"));
    EXPECT_EQ(msgBoxes[0].buttons, vbOKOnly + vbExclamation);
    EXPECT_EQ(msgBoxes[0].title, QStringLiteral("系统提示"));
    EXPECT_FALSE(msgBoxes[0].coverLoaded);
    EXPECT_TRUE(S().RunLogPath.isEmpty());

    Clock::advance(100);
    ASSERT_TRUE(Forms::isLoaded<FrmFengmian>());
    const auto logged = startuptest::loggedReports(S().RunLogPath);
    const auto has = [&](const QString& text) {
        return std::any_of(logged.begin(), logged.end(), [&](const auto& r) { return r.tagAndText == text && r.number == 75; });
    };
    EXPECT_TRUE(has(QStringLiteral("startload") + runerr::text(75) + QStringLiteral(", not put back: ") + journal));
    EXPECT_TRUE(has(QStringLiteral("readInfo") + runerr::text(75) + u' ' + appFile(QStringLiteral("ver.txt/registry.ini"))))
        << files::fromGbk(startuptest::fileBytes(S().RunLogPath)).toStdString();
    EXPECT_TRUE(QFile::exists(journal)) << "kept for the next start";
}

// A kill while the value store was rewritten leaves its temporary beside it: the next start
// removes it, and nothing else of that folder.
TEST_F(FrmStartTest, TheStartRemovesWhatACutOffSaveOfTheValueStoreLeft)
{
    const QString leftover = storeDir.filePath(QStringLiteral("registry.ini.talvesk-new-0a1b2c3d"));
    const QString notes = storeDir.filePath(QStringLiteral("notes.txt.talvesk-old-12345678"));
    tsupport::writeBytes(leftover, "[Software\\mivo]\n");
    tsupport::writeBytes(notes, "mine");
    frmStart();
    EXPECT_FALSE(QFile::exists(leftover));
    EXPECT_EQ(startuptest::fileBytes(notes), "mine");
}

// A start on a record folder in which no file can be made says once, before the splash and the
// cover, that nothing will be kept, and goes on to the cover. Run as root, which any folder's
// mode lets through, a file or a link to nowhere in the folder's place stands for it. A
// writable folder, or none yet in a writable installation, says nothing, nor does a record in it
// too large to be read (no fault of the disk or the folder); the question leaves nothing behind.
TEST_F(FrmStartTest, ARecordFolderThatTakesNoFileIsToldOnceBeforeTheCover)
{
    const struct {
        const char* what;
        std::function<void(const QString& folder)> make;
        bool told;
    } cases[] = {
        {"a writable record folder", [](const QString& folder) { QDir().mkpath(folder); }, false},
        {"no record folder yet", [](const QString&) {}, false},
        {"a record too large to be read", [](const QString& folder) {
             tsupport::writeBytes(folder + QStringLiteral("/288893.mxy"), QByteArray(records::RecordMaxBytes + 1, '\n'));
         }, false},
        {"a file in its place", [](const QString& folder) { tsupport::writeBytes(folder, "x"); }, true},
        {"a link to nowhere in its place", [](const QString& folder) { QFile::link(folder + QStringLiteral("-gone"), folder); }, true},
    };
    for (const auto& c : cases) {
        TearDown();
        SetUp();
        const QString folder = appFile(QStringLiteral("ksdata"));
        QFile::remove(folder);
        QDir(folder).removeRecursively();
        c.make(folder);
        const auto filesBefore = filesOnDisk();
        frmStart().Show();
        auto filesAfter = filesOnDisk();
        filesAfter.erase(appFile(QStringLiteral("ksdata/talvesk.lock"))); // the run's lock, where a file can be made
        EXPECT_EQ(filesAfter, filesBefore) << c.what;
        if (c.told) {
            ASSERT_EQ(msgBoxes.size(), 1u) << c.what;
            EXPECT_EQ(msgBoxes[0].prompt, QStringLiteral("记录文件夹无法写入，本次的学习进度、收藏的题目和错题记录都不会保存。"
                                                         "请检查磁盘空间和文件夹权限。"));
            EXPECT_EQ(msgBoxes[0].buttons, vbOKOnly + vbExclamation);
            EXPECT_EQ(msgBoxes[0].title, QStringLiteral("系统提示"));
            EXPECT_FALSE(msgBoxes[0].coverLoaded);
        } else {
            EXPECT_TRUE(msgBoxes.empty()) << c.what;
        }
        Clock::advance(100);
        ASSERT_TRUE(Forms::isLoaded<FrmFengmian>()) << c.what;
        EXPECT_TRUE(frmFengmian().isVisible()) << c.what;
        EXPECT_EQ(msgBoxes.size(), c.told ? 1u : 0u) << c.what;
        msgBoxes.clear();
    }
}

// A full file system still makes an empty file, but no save's: the start says so before the
// cover, and the question leaves nothing there.
TEST_F(FrmStartTest, AFullRecordFolderIsToldBeforeTheCover)
{
    const QString folder = appFile(QStringLiteral("ksdata"));
    QDir().mkpath(folder);
    const QByteArray native = QFile::encodeName(folder);
    if (::mount("tmpfs", native.constData(), "tmpfs", 0, "size=64k") != 0)
        GTEST_SKIP() << "no tmpfs to be mounted here";
    const std::unique_ptr<const char, void (*)(const char*)> mounted(native.constData(), [](const char* p) {
        Forms::unloadAll();
        ::umount2(p, MNT_DETACH);
    });
    const int fd = ::open((native + "/filler").constData(), O_WRONLY | O_CREAT, 0644);
    const QByteArray block(4096, 'x');
    while (::write(fd, block.constData(), block.size()) > 0) {
    }
    ::close(fd);
    frmStart().Show();
    ASSERT_EQ(msgBoxes.size(), 1u);
    EXPECT_EQ(msgBoxes[0].prompt, QStringLiteral("记录文件夹无法写入，本次的学习进度、收藏的题目和错题记录都不会保存。"
                                                 "请检查磁盘空间和文件夹权限。"));
    EXPECT_FALSE(msgBoxes[0].coverLoaded);
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              (QStringList{QStringLiteral("filler"), QStringLiteral("talvesk.lock")}))
        << "the run's lock, an empty file";
}

// A save that could not be put back and a record folder that takes no save are told in one box:
// a second box right after the first would take a key still held on the first.
TEST_F(FrmStartTest, WhatTheStartTellsComesInOneBox)
{
    tsupport::writeBytes(appFile(QStringLiteral("288891.mxy.talvesk-group-0a1b2c3d")), "talvesk file group\n288891.mxy old remove\nend\n");
    files::setReadFailureHook([](const QString& p) {
        return p.contains(QStringLiteral(".talvesk-group-")) ? files::ReadFailure::AtOpen : files::ReadFailure::None;
    });
    QDir(appFile(QStringLiteral("ksdata"))).removeRecursively();
    tsupport::writeBytes(appFile(QStringLiteral("ksdata")), "a file in the folder's place");
    frmStart().Show();
    files::setReadFailureHook(nullptr);
    ASSERT_EQ(msgBoxes.size(), 1u);
    EXPECT_EQ(msgBoxes[0].prompt, QStringLiteral("上次运行中断时有记录没有保存完，本次启动未能把它们恢复原样，部分练习记录可能不完整。"
                                                 "记录文件夹无法写入，本次的学习进度、收藏的题目和错题记录都不会保存。"
                                                 "请检查磁盘空间和文件夹权限，然后重新打开软件。"));
    EXPECT_EQ(msgBoxes[0].buttons, vbOKOnly + vbExclamation);
    EXPECT_FALSE(msgBoxes[0].coverLoaded);
    Clock::advance(100);
    EXPECT_TRUE(Forms::isLoaded<FrmFengmian>());
    EXPECT_EQ(msgBoxes.size(), 1u);
}

// Root and candidates start on an installation that root owns and nobody else may write, while
// another user holds a lock on its folder: each starts with no box and to the cover. What a
// candidate's start writes (the first-run flag, the run log) lands in their own folder for the
// installation, which stays as it was; root's in the installation. A home in which no folder can
// be made is told as a record folder that takes no save, with the home and how to mend it.
TEST_F(FrmStartTest, EveryoneStartsOnARootsInstallationWhateverLockIsHeldOnItsFolder)
{
    if (!tsupport::AsUser::possible())
        GTEST_SKIP() << "only root can start the program as other users";
    QTemporaryDir homes;
    const struct {
        uid_t uid;
        bool homeWritable;
    } cases[] = {{0, true}, {65534, true}, {65533, true}, {65532, false}};
    for (const auto& c : cases) {
        TearDown();
        SetUp();
        writeLines(appFile(QStringLiteral("excel/288892.mxy")), {QStringLiteral("0")}); // a first run
        tsupport::installAsRoot(app.path());
        const auto installed = filesOnDisk();
        const QString home = tsupport::makeHome(homes.path(), c.uid, c.uid);
        if (!c.homeWritable)
            ::chmod(QFile::encodeName(home).constData(), 0500);
        files::setLookupRoot(app.path());
        const int other = ::open(QFile::encodeName(app.path()).constData(), O_RDONLY | O_DIRECTORY);
        ASSERT_EQ(::flock(other, LOCK_SH | LOCK_NB), 0);
        {
            const tsupport::AsUser user(c.uid, c.uid, home);
            ASSERT_TRUE(user.ok());
            files::ValueStore::setFilePathOverride(home + QStringLiteral("/registry.ini"));
            frmStart().Show();
            if (c.homeWritable) {
                EXPECT_TRUE(msgBoxes.empty()) << c.uid << ' ' << msgBoxes[0].prompt.toStdString();
            } else {
                ASSERT_EQ(msgBoxes.size(), 1u) << c.uid;
                // A home of their own they took their writing from: named, with what gives it back.
                EXPECT_EQ(msgBoxes[0].prompt, QStringLiteral("记录文件夹无法写入，本次的学习进度、收藏的题目和错题记录都不会保存。原因：文件夹 ") + home +
                                                  QStringLiteral(" 是本用户自己的，但本用户没有在其中建立文件的权限。你可以自己处理：在终端中运行 chmod u+wx ") + home +
                                                  QStringLiteral("，然后重新打开软件。"));
            }
            Clock::advance(100);
            EXPECT_TRUE(Forms::isLoaded<FrmFengmian>()) << c.uid;
            if (c.uid == 0) {
                EXPECT_EQ(startuptest::fileBytes(appFile(QStringLiteral("excel/288892.mxy"))), "1\r\n");
                EXPECT_TRUE(S().RunLogPath.startsWith(appFile(QStringLiteral("ksdata/")))) << S().RunLogPath.toStdString();
            } else if (c.homeWritable) {
                const QString own = files::ownFolder();
                ASSERT_TRUE(tsupport::shownPath(own).startsWith(home + u'/')) << own.toStdString();
                EXPECT_EQ(startuptest::fileBytes(own + QStringLiteral("/excel/288892.mxy")), "1\r\n") << c.uid;
                EXPECT_TRUE(S().RunLogPath.startsWith(own + QStringLiteral("/ksdata/"))) << S().RunLogPath.toStdString();
            }
            Forms::unloadAll();
        }
        ::close(other);
        if (c.uid != 0) {
            EXPECT_EQ(filesOnDisk(), installed) << c.uid;
        }
        files::setLookupRoot({});
        msgBoxes.clear();
    }
}

// A home where an earlier build, run as root with the candidate's HOME, left root's folder: the
// start's one box names that folder where it lies, whose it is and that an administrator mends it
// (the README's section for administrators), not the disk; the terminal reads the same.
TEST_F(FrmStartTest, ARefusalAnotherUserCausedNamesTheFolderAndWhoMendsIt)
{
    if (!tsupport::AsUser::possible())
        GTEST_SKIP() << "only root can start the program as other users";
    constexpr uid_t Candidate = 65533;
    tsupport::installAsRoot(app.path());
    QTemporaryDir homes;
    ASSERT_TRUE(homes.isValid());
    const QString home = tsupport::makeHome(homes.path(), Candidate, Candidate);
    const QString rootsFolder = home + QStringLiteral("/.local/share/talvesk");
    ASSERT_TRUE(QDir().mkpath(rootsFolder));
    for (const QString& level : {home + QStringLiteral("/.local"), home + QStringLiteral("/.local/share")})
        ASSERT_EQ(::chown(QFile::encodeName(level).constData(), Candidate, Candidate), 0);
    files::setLookupRoot(app.path());
    static QStringList warned;
    warned.clear();
    const QtMessageHandler before = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) { warned << text; });
    {
        const tsupport::AsUser user(Candidate, Candidate, home);
        ASSERT_TRUE(user.ok());
        files::ValueStore::setFilePathOverride(home + QStringLiteral("/registry.ini"));
        frmStart().Show();
        Forms::unloadAll();
    }
    qInstallMessageHandler(before);
    files::setLookupRoot({});
    ASSERT_EQ(msgBoxes.size(), 1u);
    EXPECT_EQ(msgBoxes[0].prompt, QStringLiteral("记录文件夹无法写入，本次的学习进度、收藏的题目和错题记录都不会保存。原因：文件夹 ") + rootsFolder +
                                      QStringLiteral(" 属于用户 root(0)，本用户不能在其中建立文件。这需要管理员处理（把它交还给你：find ") + rootsFolder +
                                      QStringLiteral(" -xdev ! -user 65533 \\( -type d -o -links 1 \\) -execdir chown -h 65533:65533 {} +），见说明文件中的“管理员须知”。"));
    const QString told = warned.filter(QStringLiteral("个人记录文件夹不能使用")).join(u'\n');
    EXPECT_TRUE(told.contains(rootsFolder)) << told.toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("管理员须知"))) << told.toStdString();
    EXPECT_FALSE(told.contains(QStringLiteral("/proc/")) || told.contains(QStringLiteral("/dev/null"))) << told.toStdString();
    EXPECT_EQ(QDir(rootsFolder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

// A record folder given to a teacher (theirs alone) after root ran in place: root's leftover at a
// record's name is set aside under a name that says whose it is, for root's next start to carry;
// the teacher's records are kept, and the start shows no box.
TEST_F(FrmStartTest, AnotherUsersFileAtARecordsNameIsSetAsideForItsOwner)
{
    if (!tsupport::AsUser::possible())
        GTEST_SKIP() << "only root can start the program as other users";
    constexpr uid_t Teacher = 65532;
    writeLines(appFile(QStringLiteral("ksdata/288862.mxy")), {QStringLiteral("0101")});
    tsupport::installAsRoot(app.path());
    const QString ksdata = appFile(QStringLiteral("ksdata"));
    ASSERT_EQ(::chown(QFile::encodeName(ksdata).constData(), Teacher, Teacher), 0);
    QTemporaryDir homes;
    ASSERT_TRUE(homes.isValid());
    files::setLookupRoot(app.path());
    {
        const tsupport::AsUser user(Teacher, Teacher, tsupport::makeHome(homes.path(), Teacher, Teacher));
        ASSERT_TRUE(user.ok());
        files::ValueStore::setFilePathOverride(homes.filePath(QStringLiteral("registry.ini")));
        frmStart().Show();
        Forms::unloadAll();
    }
    files::setLookupRoot({});
    EXPECT_TRUE(msgBoxes.empty()) << msgBoxes[0].prompt.toStdString();
    const QStringList asides = QDir(ksdata).entryList({QStringLiteral("288862.mxy.of-root-0.*")});
    ASSERT_EQ(asides.size(), 1);
    EXPECT_EQ(startuptest::fileBytes(ksdata + u'/' + asides.front()), "0101\r\n");
    EXPECT_FALSE(QFileInfo::exists(appFile(QStringLiteral("ksdata/288862.mxy"))));
}

// A start whose carry-over takes long shows the splash with what it is doing while it goes on; one
// that is over soon shows nothing before its splash (the clock moved on as each record is saved).
TEST_F(FrmStartTest, AStartThatSortsOutLongSaysSoOnTheSplash)
{
    if (!tsupport::AsUser::possible())
        GTEST_SKIP() << "only root can start the program as other users";
    constexpr uid_t Teacher = 65532;
    const struct {
        std::int64_t takes;
        bool shown;
    } cases[] = {{600, true}, {100, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.takes);
        tsupport::installAsRoot(app.path());
        const QString ksdata = appFile(QStringLiteral("ksdata"));
        ASSERT_EQ(::chown(QFile::encodeName(ksdata).constData(), Teacher, Teacher), 0);
        // Root's records, set aside when the folder was given to the teacher: root's start carries them.
        for (const char* name : {"288892.mxy.of-root-0", "288893.mxy.of-root-0"})
            writeLines(ksdata + u'/' + QLatin1String(name), {QStringLiteral("0101")});
        QTemporaryDir homes;
        ASSERT_TRUE(homes.isValid());
        bool shown = false;
        QString status;
        files::setSaveNameHook([&](const QString& name) {
            if (name.contains(QStringLiteral("288892")))
                Clock::advance(c.takes);
            else if (name.contains(QStringLiteral("288893"))) {
                shown = frmStart().isVisible();
                status = frmStart().Label1->Caption();
            }
        });
        {
            const tsupport::AsUser user(0, 0, tsupport::makeHome(homes.path(), 0, 0));
            files::setLookupRoot(app.path());
            files::ValueStore::setFilePathOverride(homes.filePath(QStringLiteral("registry.ini")));
            frmStart().Show();
            files::setSaveNameHook({});
            EXPECT_EQ(shown, c.shown);
            if (c.shown) {
                EXPECT_EQ(status, QStringLiteral("正在整理以前的记录，请稍候..."));
                expectStatusCentred(frmStart());
            }
            EXPECT_EQ(frmStart().Label1->Caption(), QStringLiteral("正在启动Excel 2003，请稍候...")) << "then the start's own";
            EXPECT_EQ(frmStart().size(), QSize(400, 200));
            EXPECT_EQ(records::readListLine(records::recordPath(S().AppPath, records::UnitProgress)), QStringLiteral("0101"));
            Forms::unloadAll();
        }
        files::setLookupRoot({});
        EXPECT_TRUE(msgBoxes.empty()) << msgBoxes[0].prompt.toStdString();
    }
}

// A program of the teacher's started while their record folder was open to others keeps records in
// their own folder; given the folder meanwhile, their second start is refused, not run beside it
// carrying its records back from under it.
TEST_F(FrmStartTest, ASecondStartAfterTheRecordFolderWasGivenIsRefused)
{
    if (!tsupport::AsUser::possible())
        GTEST_SKIP() << "only root can start the program as other users";
    constexpr uid_t Teacher = 65532;
    tsupport::installAsRoot(app.path());
    const QByteArray ksdata = QFile::encodeName(appFile(QStringLiteral("ksdata")));
    ASSERT_EQ(::chown(ksdata.constData(), Teacher, Teacher), 0);
    ASSERT_EQ(::chmod(ksdata.constData(), 0777), 0);
    QTemporaryDir homes;
    ASSERT_TRUE(homes.isValid());
    {
        const tsupport::AsUser user(Teacher, Teacher, tsupport::makeHome(homes.path(), Teacher, Teacher));
        ASSERT_TRUE(user.ok());
        files::setLookupRoot(app.path());
        files::InstanceLock running(instanceLockPath(S().AppPath));
        ASSERT_EQ(running.acquire(), files::InstanceLock::Result::Acquired);
        ASSERT_NE(running.file(), appFile(QStringLiteral("ksdata/talvesk.lock"))) << "in their own folder";
        ASSERT_EQ(::chmod(ksdata.constData(), 0755), 0); // given to the teacher alone
        files::setLookupRoot({});
        files::ownPlace(QStringLiteral("/")); // a program started anew decides again
        files::setLookupRoot(app.path());
        ASSERT_EQ(instanceLockPath(S().AppPath), appFile(QStringLiteral("ksdata/talvesk.lock")));
        frmStart();
        Forms::unloadAll();
        files::setLookupRoot({});
    }
    ASSERT_EQ(msgBoxes.size(), 1u);
    EXPECT_EQ(msgBoxes[0].prompt, QStringLiteral("考试练习系统已在运行。如果你没有找到，请关闭其它窗口和程序，或者注销或重启。"));
}
