// The update window and its update run against a loopback endpoint: the layout, the
// announcement, every way a run can end, the files an accepted run fetches, and closing the
// window while the list is on its way.

#include "update_fixture.h"

#include "controls/mivo_button.h"
#include "cover/cover_files.h"
#include "cover/frm_fengmian.h"
#include "platform/desktop.h"
#include "support/as_user.h"
#include "support/events.h"
#include "startup/config_table.h"
#include "startup/error_report.h"
#include "update/frm_updata.h"
#include "update/update_run.h"
#include "files/own_place.h"
#include "files/installation_file.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>

#include <sys/stat.h>
#include <unistd.h>

using platform::Clock;
using testsupport::HttpAnswer;
using updatetest::gbk;
using updatetest::gbkLines;
using updatetest::UpdateTest;

namespace {

const QString NewStamp = QStringLiteral("201601021530");
const QDateTime EntryTime(QDate(2016, 1, 2), QTime(15, 30));

class FrmUpdataTest : public UpdateTest {
protected:
    void SetUp() override
    {
        UpdateTest::SetUp();
        for (const char* face : {"l62011", "l20069", "l20067", "l20001"})
            writePicture(QString::fromLatin1(face));
    }
    void writePicture(const QString& face)
    {
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(Qt::darkBlue);
        ASSERT_TRUE(image.save(file(QStringLiteral("data/%1.mxy").arg(face)), "PNG"));
    }
    // Opens the window as the cover page does and lets its start tick run the update run.
    FrmUpdata& openAndRun()
    {
        FrmUpdata& w = frmUpdata();
        w.Show();
        Clock::advance(100);
        return w;
    }
    // The run's texts when it got no usable list.
    void expectNoListTexts(const FrmUpdata& w) const
    {
        EXPECT_EQ(w.Label1->Caption(), QStringLiteral("最新题库版本是："));
        EXPECT_EQ(w.Label2->Caption(), QStringLiteral("网络状况不好，请重试！"));
    }
    bool asked() const
    {
        for (const auto& m : msgBoxes)
            if (m.prompt.startsWith(QStringLiteral("题库有新文件")))
                return true;
        return false;
    }
    void serveList(const QStringList& entries, const QString& stamp = NewStamp)
    {
        server->route(listPath(), 200, gbkLines(QStringList{stamp} + entries));
    }
};

} // namespace

TEST_F(FrmUpdataTest, LayoutAt120DpiKeepsItsPixelSize)
{
    auto& s = S();
    s.ScaleX = s.ScaleY = 0.8;
    vb::setTwipsPerPixelOverride(12, 12);
    s.BankVersion.clear();
    FrmUpdata& w = frmUpdata();
    EXPECT_FALSE(w.Visible()) << "hidden until the start tick";
    EXPECT_TRUE(w.Timer1->Enabled());
    EXPECT_EQ(w.Width(), 4440);
    EXPECT_EQ(w.Height(), 3000);
    EXPECT_TRUE(w.Topmost());
    EXPECT_EQ(w.BorderStyle(), 0);
    EXPECT_TRUE(w.hasPicture());
    EXPECT_EQ(w.Caption(), QStringLiteral("vidavozedudevavuzivuv"));
    EXPECT_DOUBLE_EQ(w.Label4->FontSize(), 8);
    EXPECT_DOUBLE_EQ(w.Label3->FontSize(), 7.2);
    EXPECT_DOUBLE_EQ(w.Label1->FontSize(), 7.2);
    EXPECT_DOUBLE_EQ(w.LblVer->FontSize(), 7.2);
    EXPECT_DOUBLE_EQ(w.Label2->FontSize(), 11.2);
    EXPECT_EQ(w.Label4->Caption(), QStringLiteral("新版本检测——电子表格"));
    EXPECT_EQ(w.Label3->Caption(), QStringLiteral("当前题库版本是："));
    EXPECT_EQ(w.LblVer->Caption(), QString());
    EXPECT_EQ(w.Label1->Caption(), QStringLiteral("最新题库版本是："));
    EXPECT_EQ(w.Label2->Caption(), QStringLiteral("已是最新版本，无需升级。"));
    EXPECT_EQ(w.Label1->Left(), w.Label3->Left());
    EXPECT_EQ(w.LblVer->Top(), w.Label3->Top());
    EXPECT_EQ(w.Command1->Width(), 1080);
    EXPECT_TRUE(w.Command1->Picture().has_value());
    EXPECT_TRUE(reports().empty());
}

TEST_F(FrmUpdataTest, StartTickRunsTheRunOnceAndShowsTheWindowOnlyWhenOpenedFromTheCover)
{
    useServer();
    serveList({}, S().BankVersion);
    for (const int shown : {1, 0}) {
        S().UpdateWindowShown = shown;
        FrmUpdata& w = frmUpdata();
        w.Show();
        Clock::advance(99);
        EXPECT_TRUE(server->targets().filter(QStringLiteral("288895")).isEmpty()) << shown;
        Clock::advance(1);
        EXPECT_EQ(w.Visible(), shown == 1);
        Clock::advance(1000);
        EXPECT_EQ(server->targets().filter(QStringLiteral("288895")).size(), 1) << shown;
        vb::Unload(w);
        Clock::processEvents();
        useServer();
        serveList({}, S().BankVersion);
    }
}

TEST_F(FrmUpdataTest, AnnouncementLandsWholeOrTheOldOneStays)
{
    useServer();
    const QString path = QStringLiteral("/up/ad/ex7/170100.rar");
    const QByteArray announcement = gbkLines({QStringLiteral("新的公告◎第二行"), QStringLiteral("255"), QStringLiteral("http://example.com/")});
    server->route(path, 200, announcement);
    openAndRun();
    EXPECT_EQ(bytes(QStringLiteral("ksdata/170100.mxy")), announcement);
    vb::Forms::unloadAll();

    // A trickle fails once the grace time has passed, long before its last byte.
    net::setDownloadMinimumRate(300, 4096);
    using Framing = HttpAnswer::Framing;
    for (const HttpAnswer& failing :
         {HttpAnswer{404, "<html>"}, HttpAnswer{500, "x"}, HttpAnswer{200, announcement, 0, 5}, HttpAnswer{204, {}}, HttpAnswer{206, announcement.left(7)},
          HttpAnswer::framed(Framing::Close, announcement), HttpAnswer::endlessBody(Framing::Chunked), HttpAnswer::trickle(announcement.repeated(20), 20)}) {
        server->route(path, {failing});
        QElapsedTimer took;
        took.start();
        openAndRun();
        EXPECT_LT(took.elapsed(), 5000);
        EXPECT_EQ(bytes(QStringLiteral("ksdata/170100.mxy")), announcement);
        vb::Forms::unloadAll();
    }
    hold.reset();
    server.reset();
    openAndRun();
    EXPECT_EQ(bytes(QStringLiteral("ksdata/170100.mxy")), announcement);
    EXPECT_TRUE(msgBoxes.empty());
    EXPECT_EQ(QDir(file(QStringLiteral("ksdata"))).entryList(QDir::Files).size(), 1) << "no temporary left";
}

// A list past its bound (TALVESK_UPDATE_LIST_MAX_BYTES), in its first fetch or in its copy, is
// told as too large, in the window and in the run log, not as a network that failed.
TEST_F(FrmUpdataTest, RunsWithoutAUsableListLeaveEverythingAndSaySo)
{
    write(QStringLiteral("ksdata/288895.mxy"), "old list");
    write(QStringLiteral("data/288895.mxy"), "201501010000\r\n");
    const auto before = filesOnDisk();
    const QString other = QStringLiteral("201601021531");
    const QByteArray overTheBound = gbkLines({NewStamp}) + QByteArray(update::listMaxBytes(), 'D');
    const struct {
        const char* what;
        std::vector<HttpAnswer> list; // empty: no endpoint at all
        bool noList;
        std::int64_t minMs, maxMs;
        // Whether it is told as too large; nothing for an endless body, which passes the bound or
        // the time allowed first as the machine goes.
        std::optional<bool> tooLarge = false;
    } cases[] = {
        {"no address", {}, true, 0, 0},
        {"never answers", {HttpAnswer::stall()}, true, 2000, 3000},
        {"404", {HttpAnswer{404, gbkLines({NewStamp})}}, true, 0, 0},
        {"html", {HttpAnswer{200, "<html>"}}, true, 0, 0},
        {"equal stamp", {HttpAnswer{200, gbkLines({S().BankVersion, QStringLiteral("D209912312359288899")})}}, false, 0, 0},
        {"copy of another stamp", {HttpAnswer{200, gbkLines({NewStamp})}, HttpAnswer{200, gbkLines({other})}}, true, 0, 0},
        {"copy cut", {HttpAnswer{200, gbkLines({NewStamp})}, HttpAnswer{200, gbkLines({NewStamp}), 0, 4}}, true, 0, 0},
        {"endless", {HttpAnswer::endlessBody(HttpAnswer::Framing::Close, gbkLines({NewStamp}))}, true, 0, 3000, std::nullopt},
        {"copy endless", {HttpAnswer{200, gbkLines({NewStamp})}, HttpAnswer::endlessBody(HttpAnswer::Framing::Chunked, gbkLines({NewStamp}))}, true, 0, 0,
         std::nullopt},
        {"over the bound", {HttpAnswer{200, overTheBound}}, true, 0, 3000, true},
        {"copy over the bound", {HttpAnswer{200, gbkLines({NewStamp})}, HttpAnswer{200, overTheBound}}, true, 0, 0, true},
        {"copy without length", {HttpAnswer{200, gbkLines({NewStamp})}, HttpAnswer::framed(HttpAnswer::Framing::Close, gbkLines({NewStamp}))}, true, 0, 0},
        {"copy partial", {HttpAnswer{200, gbkLines({NewStamp})}, HttpAnswer{206, gbkLines({NewStamp})}}, true, 0, 0},
        // Qt reads a negative length as none and takes the body up to the close.
        {"copy cut under a negative length", {HttpAnswer{200, gbkLines({NewStamp})}, [] {
             const QByteArray list = gbkLines({NewStamp, QStringLiteral("D201601021530one.mxy"), QStringLiteral("D201601021530two.mxy")});
             HttpAnswer a = HttpAnswer::framed(HttpAnswer::Framing::Close, list, list.indexOf("D201601021530two"));
             a.extraHeaders = "Content-Length: -1\r\n";
             return a;
         }()}, true, 0, 0},
    };
    for (const auto& c : cases) {
        qunsetenv("TALVESK_UPDATE_URL");
        if (!c.list.empty()) {
            useServer();
            server->route(listPath(), c.list);
        }
        const auto t0 = Clock::nowMs();
        FrmUpdata& w = openAndRun();
        const auto took = Clock::nowMs() - t0 - 100;
        EXPECT_GE(took, c.minMs) << c.what;
        EXPECT_LE(took, c.maxMs) << c.what;
        EXPECT_TRUE(w.Visible()) << c.what;
        EXPECT_FALSE(asked()) << c.what;
        EXPECT_EQ(filesOnDisk(), before) << c.what;
        const QString told = QStringLiteral("the update list is larger than %1 bytes").arg(update::listMaxBytes());
        const bool toldTooLarge = QString::fromUtf8(startuptest::fileBytes(logPath())).count(told) == 1;
        EXPECT_EQ(toldTooLarge, c.tooLarge.value_or(toldTooLarge)) << c.what;
        QFile::remove(logPath());
        if (toldTooLarge) {
            EXPECT_EQ(w.Label1->Caption(), QStringLiteral("最新题库版本是：")) << c.what;
            EXPECT_EQ(w.Label2->Caption(), QStringLiteral("升级列表过大，无法升级。")) << c.what;
        } else if (c.noList) {
            expectNoListTexts(w);
        } else {
            EXPECT_EQ(w.Label1->Caption(), QStringLiteral("最新题库版本是：201501010000")) << c.what;
            EXPECT_EQ(w.Label2->Caption(), QStringLiteral("已是最新版本，无需升级。")) << c.what;
        }
        if (!c.list.empty()) {
            EXPECT_TRUE(fileRequests().filter(QStringLiteral("/up/pelor/")).isEmpty()) << c.what;
        }
        vb::Forms::unloadAll();
        hold.reset();
        server.reset();
    }
    EXPECT_TRUE(msgBoxes.empty());
    EXPECT_EQ(ends, 0);
}

TEST_F(FrmUpdataTest, RefusedUpdateHidesTheWindowAndTheCommandShowsItAgain)
{
    useServer();
    write(QStringLiteral("ksdata/288895.mxy"), "old list");
    const QByteArray list = gbkLines({NewStamp, QStringLiteral("D209912312359288899")});
    server->route(listPath(), 200, list);
    const auto before = filesOnDisk();

    FrmUpdata& w = openAndRun();
    EXPECT_TRUE(asked());
    EXPECT_EQ(msgBoxes.back().title, QStringLiteral("升级软件"));
    EXPECT_EQ(msgBoxes.back().buttons, vb::vbYesNo + vb::vbQuestion);
    EXPECT_FALSE(w.Visible());
    auto expected = before;
    expected["ksdata/288895.mxy"] = list.toStdString();
    EXPECT_EQ(filesOnDisk(), expected) << "only the list copy changed";
    const int requests = server->requestLines().size();

    // The cover page's update command again: the same window, nothing asked anew.
    S().UpdateWindowShown = 1;
    frmUpdata().Show();
    Clock::advance(1000);
    EXPECT_EQ(&frmUpdata(), &w);
    EXPECT_TRUE(w.Visible());
    EXPECT_EQ(w.Label1->Caption(), QStringLiteral("最新题库版本是：") + NewStamp);
    EXPECT_EQ(w.Label2->Caption(), QStringLiteral("题库有新版本。"));
    EXPECT_EQ(server->requestLines().size(), requests);

    // Closed with its button, the next command starts afresh.
    tsupport::click(*w.Command1);
    Clock::processEvents();
    EXPECT_FALSE(vb::Forms::isLoaded<FrmUpdata>());
    openAndRun();
    EXPECT_GT(server->requestLines().size(), requests);
    EXPECT_EQ(ends, 0);
}

TEST_F(FrmUpdataTest, AcceptedUpdateFetchesWhatIsOlderAndEndsTheProgram)
{
    // The installation folder given without its trailing separator joins the same way.
    S().AppPath = app.path();
    useServer();
    answer = vb::vbYes;
    write(QStringLiteral("data/same.mxy"), "same", EntryTime);
    write(QStringLiteral("data/older.mxy"), "older", EntryTime.addSecs(-60));
    write(QStringLiteral("data/ABC.MXY"), "abc", EntryTime.addSecs(-3600));
    const QStringList entries = {QStringLiteral("D201601021530same.mxy"), QStringLiteral("D201601021530older.mxy"),
                                 QStringLiteral("D201601021530missing.mxy"), QStringLiteral("D201601021530abc.mxy"),
                                 QStringLiteral("E201601021530新\\sub.mxy")};
    serveList(entries);
    for (const char* name : {"same", "older", "missing", "abc"})
        server->route(QStringLiteral("/up/pelor/Excel/data/%1.rar").arg(QLatin1String(name)), 200, QByteArray("new ") + name);
    server->route(QStringLiteral("/up/pelor/Excel/examdata/%D0%C2/sub.rar"), 200, "new sub");
    const auto before = filesOnDisk();

    openAndRun();
    EXPECT_EQ(server->targets().filter(QStringLiteral("288895")), QStringList{listPath()} + QStringList{listPath()});
    EXPECT_EQ(fileRequests().filter(QStringLiteral("/up/pelor/")),
              (QStringList{QStringLiteral("/up/pelor/Excel/data/older.rar"), QStringLiteral("/up/pelor/Excel/data/missing.rar"),
                           QStringLiteral("/up/pelor/Excel/data/abc.rar"), QStringLiteral("/up/pelor/Excel/examdata/%D0%C2/sub.rar")}));
    ASSERT_FALSE(msgBoxes.empty());
    EXPECT_EQ(msgBoxes.back().prompt, QStringLiteral("已更新4/4文件。请重新打开软件！"));
    EXPECT_EQ(msgBoxes.back().title, S().ApplicationTitle);
    EXPECT_EQ(msgBoxes.back().buttons, vb::vbOKOnly);
    EXPECT_EQ(ends, 1);
    EXPECT_TRUE(started.isEmpty());

    // Exactly these files changed: the four older ones (the upper-case file replaced, not
    // shadowed; the missing sub-folder made), both copies of the list.
    auto expected = before;
    const std::string list = gbkLines(QStringList{NewStamp} + entries).toStdString();
    expected["data/288895.mxy"] = list;
    expected["ksdata/288895.mxy"] = list;
    expected["data/older.mxy"] = "new older";
    expected["data/missing.mxy"] = "new missing";
    expected["data/ABC.MXY"] = "new abc";
    expected["examdata/新/sub.mxy"] = "new sub";
    EXPECT_EQ(filesOnDisk(), expected);
}

TEST_F(FrmUpdataTest, HalfFailedRunKeepsTheBankVersionAndTheNextRunBringsTheRest)
{
    useServer();
    answer = vb::vbYes;
    write(QStringLiteral("data/288895.mxy"), "201501010000\r\n");
    for (const char* name : {"good1", "good2", "gone1", "cut1", "stall1", "error1"})
        write(QStringLiteral("data/%1.mxy").arg(QLatin1String(name)), QByteArray("old ") + name, EntryTime.addDays(-1));
    const QStringList entries = {QStringLiteral("D201601021530good1.mxy"), QStringLiteral("D201601021530gone1.mxy"),
                                 QStringLiteral("D201601021530cut1.mxy"),  QStringLiteral("D201601021530stall1.mxy"),
                                 QStringLiteral("D201601021530error1.mxy"), QStringLiteral("D201601021530good2.mxy")};
    serveList(entries);
    const QString base = QStringLiteral("/up/pelor/Excel/data/");
    server->route(base + QStringLiteral("good1.rar"), 200, "new good1");
    server->route(base + QStringLiteral("good2.rar"), 200, "new good2");
    server->route(base + QStringLiteral("gone1.rar"), {HttpAnswer{404, "<html>"}, HttpAnswer{200, "new gone1"}});
    server->route(base + QStringLiteral("cut1.rar"), {HttpAnswer{200, QByteArray(3000, 'c'), 0, 100}, HttpAnswer{200, "new cut1"}});
    server->route(base + QStringLiteral("stall1.rar"), {HttpAnswer::stall(), HttpAnswer{200, "new stall1"}});
    server->route(base + QStringLiteral("error1.rar"), {HttpAnswer{500, "oops"}, HttpAnswer{200, "new error1"}});

    openAndRun();
    EXPECT_EQ(msgBoxes.back().prompt, QStringLiteral("已更新2/6文件，升级未完成（4个未能下载），下次升级时将再次提供。"));
    EXPECT_EQ(bytes(QStringLiteral("data/good1.mxy")), "new good1");
    EXPECT_EQ(bytes(QStringLiteral("data/good2.mxy")), "new good2");
    for (const char* name : {"gone1", "cut1", "stall1", "error1"})
        EXPECT_EQ(bytes(QStringLiteral("data/%1.mxy").arg(QLatin1String(name))), QByteArray("old ") + name);
    EXPECT_EQ(bytes(QStringLiteral("data/288895.mxy")), "201501010000\r\n");
    // Each file that did not arrive is in the log with why.
    const auto logged = reports();
    ASSERT_EQ(logged.size(), 4u);
    const char* said[][2] = {{"gone1.mxy", "not received: HTTP status 404"},
                             {"cut1.mxy", "not received: cut short"},
                             {"stall1.mxy", "not received: stalled (nothing for 300 ms)"},
                             {"error1.mxy", "not received: HTTP status 500"}};
    for (std::size_t i = 0; i < logged.size(); ++i)
        EXPECT_TRUE(logged[i].tagAndText.contains(QLatin1String(said[i][0]) + u' ' + QLatin1String(said[i][1]))) << logged[i].tagAndText.toStdString();
    QStringList data = QDir(file(QStringLiteral("data"))).entryList(QDir::Files);
    EXPECT_EQ(data.filter(QStringLiteral("mxy.")).size(), 0) << "no temporary remains: " << data.join(u' ').toStdString();
    EXPECT_EQ(ends, 1);

    // Mended server: the next run brings the four that are missing, and then the version.
    vb::Forms::unloadAll();
    msgBoxes.clear();
    openAndRun();
    EXPECT_EQ(msgBoxes.back().prompt, QStringLiteral("已更新4/4文件。请重新打开软件！"));
    for (const char* name : {"gone1", "cut1", "stall1", "error1"})
        EXPECT_EQ(bytes(QStringLiteral("data/%1.mxy").arg(QLatin1String(name))), QByteArray("new ") + name);
    EXPECT_EQ(bytes(QStringLiteral("data/288895.mxy")), gbkLines(QStringList{NewStamp} + entries));
}

TEST_F(FrmUpdataTest, HostileAnswersAndPlacesNeverReplaceAFileNorMoveTheVersion)
{
    useServer();
    answer = vb::vbYes;
    qputenv("TALVESK_UPDATE_FILE_MAX_BYTES", "262144");
    net::setDownloadMinimumRate(300, 4096);
    write(QStringLiteral("data/288895.mxy"), "201501010000\r\n");
    write(QStringLiteral("ksdata/288895.mxy"), "old list");
    using Framing = HttpAnswer::Framing;
    QByteArray pe(0x200, '\0');
    pe.replace(0, 2, "MZ");
    pe[0x3C] = char(0x80);
    pe.replace(0x80, 4, QByteArray("PE\0\0", 4));
    // Transfers that fail and bodies that are programs: each tried and not done.
    const std::vector<std::pair<QString, HttpAnswer>> failing = {
        {QStringLiteral("close"), HttpAnswer::framed(Framing::Close, "a whole body, but who can tell")},
        {QStringLiteral("closecut"), HttpAnswer::framed(Framing::Close, QByteArray(4000, 'c'), 1000)},
        {QStringLiteral("chunkcut"), HttpAnswer::framed(Framing::Chunked, QByteArray(4000, 'c'), 1000)},
        {QStringLiteral("nocontent"), HttpAnswer{204, {}}},
        {QStringLiteral("partial"), HttpAnswer{206, "partial"}},
        {QStringLiteral("endless"), HttpAnswer::endlessBody(Framing::Close)},
        {QStringLiteral("endlesschunks"), HttpAnswer::endlessBody(Framing::Chunked)},
        {QStringLiteral("toolong"), HttpAnswer{200, QByteArray(262145, 'l')}},
        {QStringLiteral("trickle"), HttpAnswer::trickle(QByteArray(2000, 't'), 20)},
    };
    const std::vector<std::pair<QString, QByteArray>> programs = {
        {QStringLiteral("elf"), QByteArray("\x7F" "ELF\x02\x01\x01\0\0\0", 10)},
        {QStringLiteral("pe"), pe},
        {QStringLiteral("script"), "#!/bin/sh\nrm -rf ~\n"},
    };
    QStringList entries;
    for (const auto& [name, a] : failing) {
        write(QStringLiteral("data/%1.mxy").arg(name), "old " + name.toUtf8(), EntryTime.addDays(-1));
        entries << QStringLiteral("D201601021530%1.mxy").arg(name);
        server->route(QStringLiteral("/up/pelor/Excel/data/%1.rar").arg(name), {a});
    }
    for (const auto& [name, body] : programs) {
        write(QStringLiteral("data/%1.mxy").arg(name), "old " + name.toUtf8(), EntryTime.addDays(-1));
        entries << QStringLiteral("D201601021530%1.mxy").arg(name);
        server->route(QStringLiteral("/up/pelor/Excel/data/%1.rar").arg(name), 200, body);
    }
    // Places the run never writes: another folder of the installation (where the toolkit looks
    // for plugins), its configuration, the run's own bookkeeping, a place outside. Due (and so
    // tried and not done) unless the file there is as new: the bookkeeping was written today.
    QDir(app.path()).mkpath(QStringLiteral("../sentinel"));
    const QString sentinel = QDir(app.path() + QStringLiteral("/../sentinel")).absolutePath();
    const QStringList refusedPlaces = {QStringLiteral("M201601021530imageformats\\libqevil.so.1"),
                                       QStringLiteral("M201601021530imageformats\\evilplug.mxy"),
                                       QStringLiteral("M201601021530qt.conf"),
                                       QStringLiteral("D201601021530288895"),
                                       QStringLiteral("D201601021530288895.MXY"),
                                       QStringLiteral("M201601021530data\\288895.mxy"),
                                       QStringLiteral("K201601021530288895"),
                                       QStringLiteral("M201601021530uprun.dll"),
                                       QStringLiteral("D201601021530..\\..\\sentinel\\x.mxy")};
    const int refusedDue = 5;
    entries << refusedPlaces << QStringLiteral("D201601021530good.mxy");
    server->route(QStringLiteral("/up/pelor/Excel/data/good.rar"), 200, "new good");
    serveList(entries);
    server->route(QStringLiteral("/up/pelor/Excel/imageformats/evilplug.rar"), 200, QByteArray("\x7F" "ELF", 4));

    QElapsedTimer took;
    took.start();
    openAndRun();
    EXPECT_LT(took.elapsed(), 15000);
    ASSERT_FALSE(msgBoxes.empty());
    EXPECT_EQ(msgBoxes.back().prompt, QStringLiteral("已更新1/%1文件，升级未完成（%2个因不安全被拒绝，%3个未能下载），下次升级时将再次提供。")
                                          .arg(failing.size() + programs.size() + refusedDue + 1)
                                          .arg(programs.size() + refusedDue)
                                          .arg(failing.size()));
    EXPECT_EQ(bytes(QStringLiteral("data/good.mxy")), "new good");
    for (const auto& [name, a] : failing)
        EXPECT_EQ(bytes(QStringLiteral("data/%1.mxy").arg(name)), "old " + name.toUtf8()) << name.toStdString();
    for (const auto& [name, body] : programs)
        EXPECT_EQ(bytes(QStringLiteral("data/%1.mxy").arg(name)), "old " + name.toUtf8()) << name.toStdString();
    EXPECT_EQ(bytes(QStringLiteral("data/288895.mxy")), "201501010000\r\n") << "the version stays where it was";
    EXPECT_EQ(bytes(QStringLiteral("ksdata/288895.mxy")), gbkLines(QStringList{NewStamp} + entries));
    EXPECT_FALSE(QFile::exists(file(QStringLiteral("imageformats"))));
    EXPECT_FALSE(QFile::exists(file(QStringLiteral("qt.conf"))));
    EXPECT_FALSE(QFile::exists(file(QStringLiteral("uprun.dll"))));
    EXPECT_TRUE(fileRequests().filter(QStringLiteral("imageformats")).isEmpty());
    EXPECT_TRUE(fileRequests().filter(QStringLiteral("288895")).isEmpty());
    EXPECT_TRUE(QDir(sentinel).isEmpty());
    EXPECT_TRUE(fileRequests().filter(QStringLiteral("sentinel")).isEmpty());
    QDir(sentinel).removeRecursively();
    const QStringList data = QDir(file(QStringLiteral("data"))).entryList(QDir::Files);
    EXPECT_EQ(data.filter(QStringLiteral("mxy.")).size(), 0) << "no temporary remains: " << data.join(u' ').toStdString();
    // Every file that did not arrive is reported with why: the first few of a reason one by one,
    // the rest in one line.
    const auto logged = reports();
    ASSERT_EQ(logged.size(), std::size_t(2 * (update::FailureTally::ToldOneByOne + 1) + programs.size()));
    for (const auto& r : logged)
        EXPECT_EQ(r.number, 75) << r.tagAndText.toStdString();
    const std::vector<std::pair<std::size_t, QStringList>> said = {
        {0, {QStringLiteral("close.mxy not received: cut short")}},
        {3, {QStringLiteral("nocontent.mxy not received: HTTP status 204")}},
        {5, {QStringLiteral("elf.mxy refused: a program fetched over http")}},
        {8, {QStringLiteral("imageformats\\libqevil.so.1 refused: not a place the update writes")}},
        {13, {QStringLiteral("4 more refused: not a place"), QStringLiteral("data\\288895.mxy"), QStringLiteral("sentinel\\x.mxy")}},
        {14, {QStringLiteral("4 more not received"), QStringLiteral("endless.mxy"), QStringLiteral("trickle.mxy")}},
    };
    for (const auto& [line, parts] : said)
        for (const QString& part : parts)
            EXPECT_TRUE(logged[line].tagAndText.contains(part)) << line << ": " << logged[line].tagAndText.toStdString();
    EXPECT_EQ(ends, 1);
}

TEST_F(FrmUpdataTest, NewExecutableIsHandedToTheUpdaterOnlyWhenItsCopyCameOverHttps)
{
    answer = vb::vbYes;
    qputenv("TALVESK_UPDATE_URL", "https://up.example");
    QString entryStamp;
    QStringList requested;
    net::setFakeNetwork([&](const QUrl& url) {
        requested << url.toString();
        if (url.path().endsWith(u"288895.txt"))
            return net::FakeAnswer{200, gbkLines({NewStamp, QStringLiteral("M") + entryStamp + QStringLiteral("talvesk.exe")})};
        return net::FakeAnswer{200, "new program"};
    });
    write(QStringLiteral("talvesk.exe"), "program", EntryTime);
    const struct {
        const char* what;
        const char* endpoint;
        QString stamp;
        bool handedOver;
    } cases[] = {
        {"newer over https", "https://up.example", QStringLiteral("201601021531"), true},
        {"not newer", "https://up.example", QStringLiteral("201601021530"), false},
        {"over http", "http://up.example", QStringLiteral("201601021531"), false},
    };
    for (const auto& c : cases) {
        qputenv("TALVESK_UPDATE_URL", c.endpoint);
        entryStamp = c.stamp;
        QFile::remove(file(QStringLiteral("uprun.dll")));
        QFile::remove(file(QStringLiteral("talvesk.exe_bak")));
        started.clear();
        msgBoxes.clear();
        requested.clear();
        FrmUpdata& w = frmUpdata();
        w.AppExeName = QStringLiteral("talvesk.exe");
        w.Show();
        Clock::advance(100);
        ASSERT_FALSE(msgBoxes.empty()) << c.what;
        EXPECT_TRUE(msgBoxes.back().prompt.startsWith(QStringLiteral("已更新"))) << c.what;
        EXPECT_EQ(bytes(QStringLiteral("talvesk.exe")), "program") << c.what;
        if (c.handedOver) {
            EXPECT_EQ(bytes(QStringLiteral("uprun.dll")), gbk(S().AppPath + QStringLiteral("/talvesk.exe_bak\r\n"))) << c.what;
            EXPECT_EQ(bytes(QStringLiteral("talvesk.exe_bak")), "new program");
            EXPECT_EQ(started, QStringList{file(QStringLiteral("qvitpk.rar"))}) << c.what;
        } else {
            EXPECT_FALSE(QFile::exists(file(QStringLiteral("uprun.dll")))) << c.what;
            EXPECT_FALSE(QFile::exists(file(QStringLiteral("talvesk.exe_bak")))) << c.what;
            EXPECT_TRUE(started.isEmpty()) << c.what;
        }
        EXPECT_TRUE(requested.filter(QStringLiteral("talvesk")).isEmpty() || c.handedOver) << c.what;
        vb::Forms::unloadAll();
    }
}

TEST_F(FrmUpdataTest, MissingExternalUpdaterIsReported)
{
    answer = vb::vbYes;
    qputenv("TALVESK_UPDATE_URL", "https://up.example");
    net::setFakeNetwork([](const QUrl& url) {
        if (url.path().endsWith(u"288895.txt"))
            return net::FakeAnswer{200, gbkLines({NewStamp, QStringLiteral("M209912312359talvesk.exe")})};
        return net::FakeAnswer{200, "new program"};
    });
    net::setProgramStarter({});
    FrmUpdata& w = frmUpdata();
    w.AppExeName = QStringLiteral("talvesk.exe");
    w.Show();
    Clock::advance(100);
    const auto logged = reports();
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_TRUE(logged[0].tagAndText.startsWith(QStringLiteral("tkupFile not found"))) << logged[0].tagAndText.toStdString();
    EXPECT_EQ(ends, 1);
}

TEST_F(FrmUpdataTest, ClosingTheWindowWhileTheListIsOnItsWayEndsTheRun)
{
    useServer();
    server->route(listPath(), {HttpAnswer::stall()});
    const auto before = filesOnDisk();
    // The close button, then a close from the window system, while the run waits for the list.
    for (const bool button : {true, false}) {
        SCOPED_TRACE(button);
        FrmUpdata& w = frmUpdata();
        w.Show();
        platform::Timer closer(nullptr, 150);
        closer.onTimer = [&] {
            closer.setEnabled(false);
            if (button)
                tsupport::click(*w.Command1);
            else
                w.close();
        };
        closer.setEnabled(true);
        Clock::advance(100);
        EXPECT_FALSE(vb::Forms::isLoaded<FrmUpdata>());
        Clock::advance(5000);
        EXPECT_FALSE(asked());
        EXPECT_EQ(filesOnDisk(), before);
        EXPECT_EQ(ends, 0);
        EXPECT_TRUE(testsupport::waitForIo([&] { return server->heldRequests() == 0; })) << "the request was dropped";
    }
    EXPECT_EQ(server->targets().filter(QStringLiteral("288895")).size(), 2);
}

// The list is fetched once more for the copy the run works from: a close from the window system
// during that transfer ends the run as well, before its question and before the copy is kept.
TEST_F(FrmUpdataTest, ClosingTheWindowWhileTheListsCopyIsOnItsWayEndsTheRun)
{
    useServer();
    serveList({QStringLiteral("D209912312359288899")});
    const auto before = filesOnDisk();
    FrmUpdata& w = frmUpdata();
    int listRequests = 0;
    server->onRequest([&](const QString& target) {
        if (target == listPath() && ++listRequests == 2)
            w.close();
    });
    w.Show();
    Clock::advance(100);
    EXPECT_EQ(listRequests, 2);
    EXPECT_FALSE(vb::Forms::isLoaded<FrmUpdata>());
    EXPECT_FALSE(asked());
    EXPECT_EQ(filesOnDisk(), before);
    EXPECT_EQ(ends, 0);
}

// A record folder removed from outside is made again for the list's copy. The run works from the
// list in memory: a copy that cannot be kept (a file where the folder should be, a folder or a
// pipe at its name) is logged, and the candidate is still asked.
TEST_F(FrmUpdataTest, TheListsCopyIsKeptWhereItCanBeAndTheRunGoesOnWhereNot)
{
    useServer();
    const QByteArray list = gbkLines({NewStamp, QStringLiteral("D209912312359288899")});
    server->route(listPath(), 200, list);
    const QString copy = file(QStringLiteral("ksdata/288895.mxy"));
    const struct {
        const char* what;
        std::function<void()> setUp;
        bool kept;
        bool logged; // the run log lies in the record folder
    } cases[] = {
        {"missing record folder", [] {}, true, false},
        {"a file at the folder's name", [&] { write(QStringLiteral("ksdata"), "a file where the folder should be"); }, false, false},
        {"a folder at the copy's name", [&] { QDir().mkpath(copy); }, false, true},
        {"a pipe at the copy's name",
         [&] {
             QDir().mkpath(file(QStringLiteral("ksdata")));
             ASSERT_EQ(::mkfifo(QFile::encodeName(copy).constData(), 0666), 0);
         },
         false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(QDir(file(QStringLiteral("ksdata"))).removeRecursively());
        QFile::remove(file(QStringLiteral("ksdata")));
        QFile::remove(logPath());
        msgBoxes.clear();
        c.setUp();
        openAndRun();
        EXPECT_TRUE(asked());
        if (c.kept) {
            EXPECT_EQ(bytes(QStringLiteral("ksdata/288895.mxy")), list);
        }
        if (c.logged) {
            const auto logged = reports();
            ASSERT_EQ(logged.size(), 1u);
            EXPECT_TRUE(logged[0].tagAndText.endsWith(copy)) << logged[0].tagAndText.toStdString();
        }
        vb::Forms::unloadAll();
    }
}

// A whole run is bounded as each transfer is: past its share of files or of time it stops,
// says what it did and keeps the bank version; the next run fetches the rest.
TEST_F(FrmUpdataTest, ARunPastItsShareOfFilesOrTimeStopsAndKeepsTheVersion)
{
    answer = vb::vbYes;
    qputenv("TALVESK_UPDATE_URL", "https://up.example");
    write(QStringLiteral("data/288895.mxy"), "201501010000\r\n");
    QStringList entries;
    for (int i = 1; i <= 5; ++i)
        entries << QStringLiteral("D201601021530f%1.mxy").arg(i);
    const QByteArray list = gbkLines(QStringList{NewStamp} + entries);
    // Each file takes `perFile` ms of the clock to arrive.
    std::int64_t perFile = 0;
    QStringList fetched;
    net::setFakeNetwork([&](const QUrl& url) {
        if (url.path().endsWith(u"288895.txt"))
            return net::FakeAnswer{200, list};
        if (url.path().startsWith(u"/up/pelor/")) {
            fetched << url.fileName();
            Clock::advance(perFile);
        }
        return net::FakeAnswer{200, "new " + url.fileName().toUtf8()};
    });
    const struct {
        const char* what;
        const char* maxFiles;
        const char* maxMs;
        std::int64_t perFile;
        int fetched;
    } cases[] = {
        {"files", "3", nullptr, 0, 3},
        // At 0, 300, 600 and 900 ms of 1000 a file is begun; at 1200 no more.
        {"time", nullptr, "1000", 300, 4},
    };
    for (const auto& c : cases) {
        for (int i = 1; i <= 5; ++i)
            QFile::remove(file(QStringLiteral("data/f%1.mxy").arg(i)));
        c.maxFiles ? qputenv("TALVESK_UPDATE_RUN_MAX_FILES", c.maxFiles) : qunsetenv("TALVESK_UPDATE_RUN_MAX_FILES");
        c.maxMs ? qputenv("TALVESK_UPDATE_RUN_MAX_MS", c.maxMs) : qunsetenv("TALVESK_UPDATE_RUN_MAX_MS");
        perFile = c.perFile;
        fetched.clear();
        msgBoxes.clear();
        openAndRun();
        ASSERT_FALSE(msgBoxes.empty()) << c.what;
        // m is the number of files due, not of those the run reached.
        EXPECT_EQ(msgBoxes.back().prompt, QStringLiteral("已更新%1/5文件，升级未完成（%2个超出本次升级的上限），下次升级时将再次提供。").arg(c.fetched).arg(5 - c.fetched))
            << c.what;
        EXPECT_EQ(fetched.size(), c.fetched) << c.what;
        for (int i = 1; i <= 5; ++i)
            EXPECT_EQ(QFile::exists(file(QStringLiteral("data/f%1.mxy").arg(i))), i <= c.fetched) << c.what << i;
        EXPECT_EQ(bytes(QStringLiteral("data/288895.mxy")), "201501010000\r\n") << c.what;
        vb::Forms::unloadAll();
    }
    // Without a bound in its way the next run fetches what is missing and moves the version.
    qunsetenv("TALVESK_UPDATE_RUN_MAX_FILES");
    qunsetenv("TALVESK_UPDATE_RUN_MAX_MS");
    fetched.clear();
    openAndRun();
    EXPECT_EQ(msgBoxes.back().prompt, QStringLiteral("已更新1/1文件。请重新打开软件！"));
    EXPECT_EQ(fetched, QStringList{QStringLiteral("f5.rar")});
    EXPECT_EQ(bytes(QStringLiteral("data/288895.mxy")), list);
    EXPECT_EQ(ends, 3);
}

// A file of the installation that is a link is replaced by the file fetched; what it pointed to
// stays as it was.
TEST_F(FrmUpdataTest, AFileThatIsALinkIsReplacedNotWrittenThrough)
{
    useServer();
    answer = vb::vbYes;
    QTemporaryDir outside;
    ASSERT_TRUE(outside.isValid());
    const QString target = outside.filePath(QStringLiteral("target.mxy"));
    {
        QFile f(target);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("outside");
        f.flush();
        ASSERT_TRUE(f.setFileTime(EntryTime.addDays(-1), QFileDevice::FileModificationTime));
    }
    ASSERT_TRUE(QFile::link(target, file(QStringLiteral("data/linked.mxy"))));
    serveList({QStringLiteral("D201601021530linked.mxy")});
    server->route(QStringLiteral("/up/pelor/Excel/data/linked.rar"), 200, "new linked");

    openAndRun();
    EXPECT_EQ(msgBoxes.back().prompt, QStringLiteral("已更新1/1文件。请重新打开软件！"));
    EXPECT_FALSE(QFileInfo(file(QStringLiteral("data/linked.mxy"))).isSymLink());
    EXPECT_EQ(bytes(QStringLiteral("data/linked.mxy")), "new linked");
    EXPECT_EQ(startuptest::fileBytes(target), "outside");
    EXPECT_EQ(QDir(outside.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("target.mxy")});
    const QStringList data = QDir(file(QStringLiteral("data"))).entryList(QDir::Files);
    EXPECT_EQ(data.filter(QStringLiteral("mxy.")).size(), 0) << "no temporary remains: " << data.join(u' ').toStdString();
}

// A ver.txt fetched over http that names the installation folder itself as the data folder
// opens nothing at the next start: the load refuses the name, and no entry then lands among
// the toolkit's plugins or its configuration.
TEST_F(FrmUpdataTest, AVerTxtFetchedOverHttpCannotOpenTheInstallation)
{
    useServer();
    answer = vb::vbYes;
    const QStringList ver = {startuptest::sixDigit(QStringLiteral("Excel")), startuptest::sixDigit(QStringLiteral("电子表格")),
                             startuptest::sixDigit(QStringLiteral(".")), startuptest::sixDigit(QStringLiteral("7"))};
    serveList({QStringLiteral("M201601021530ver.txt")});
    server->route(QStringLiteral("/up/pelor/Excel/ver.rar"), 200, gbkLines(ver));
    openAndRun();
    EXPECT_EQ(msgBoxes.back().prompt, QStringLiteral("已更新1/1文件。请重新打开软件！"));
    EXPECT_EQ(bytes(QStringLiteral("ver.txt")), gbkLines(ver));

    // The next start.
    vb::Forms::unloadAll();
    readInfo();
    EXPECT_FALSE(S().DataDir.startsWith(app.path()));
    const QStringList hostile = {QStringLiteral("D201601021530platforms\\libqevil.mxy"), QStringLiteral("D201601021530styles\\x.mxy"),
                                 QStringLiteral("D201601021530imageformats\\x.mxy"),     QStringLiteral("D201601021530qt.conf"),
                                 QStringLiteral("D201601021530ksdata\\288895")};
    const update::RunPlace place{S().AppPath, update::dataFolderName(S().AppPath, S().DataDir), server->baseUrl(), S().ModuleName,
                                 QStringLiteral("talvesk.exe"), false};
    for (const auto& plan : update::planRun(hostile, place))
        EXPECT_EQ(plan.kind, update::EntryPlan::Refused) << plan.name.toStdString();
}

// Every entry due and not fetched counts as tried and not done, whatever kept it: a place the
// run does not write, a body that is a program over http. The version stays, so the update is
// offered again; the log names each, and past the first few of a reason counts the rest.
TEST_F(FrmUpdataTest, RefusedEntriesAreCountedAndKeepTheVersion)
{
    useServer();
    answer = vb::vbYes;
    write(QStringLiteral("data/288895.mxy"), "201501010000\r\n");
    server->route(QStringLiteral("/up/pelor/Excel/data/good.rar"), 200, "new good");
    server->route(QStringLiteral("/up/pelor/Excel/data/elf.rar"), 200, QByteArray("\x7F" "ELF\x02\x01\x01\0", 8));
    QStringList manyPlaces;
    for (int i = 1; i <= 30; ++i)
        manyPlaces << QStringLiteral("M201601021530platforms\\libq%1.mxy").arg(i);
    const struct {
        const char* what;
        QStringList refused;
        std::size_t logLines;
        const char* named;
    } cases[] = {
        {"content", {QStringLiteral("D201601021530elf.mxy")}, 1, "elf.mxy"},
        {"place", {QStringLiteral("M201601021530platforms\\libqxcb.mxy")}, 1, "platforms\\libqxcb.mxy"},
        {"many places", manyPlaces, update::FailureTally::ToldOneByOne + 1, "platforms\\libq30.mxy"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(file(QStringLiteral("data/good.mxy")));
        QFile::remove(logPath());
        msgBoxes.clear();
        serveList(c.refused + QStringList{QStringLiteral("D201601021530good.mxy")});
        openAndRun();
        ASSERT_FALSE(msgBoxes.empty());
        EXPECT_EQ(msgBoxes.back().prompt,
                  QStringLiteral("已更新1/%1文件，升级未完成（%2个因不安全被拒绝），下次升级时将再次提供。").arg(c.refused.size() + 1).arg(c.refused.size()));
        EXPECT_EQ(bytes(QStringLiteral("data/good.mxy")), "new good");
        EXPECT_EQ(bytes(QStringLiteral("data/288895.mxy")), "201501010000\r\n");
        EXPECT_FALSE(QFile::exists(file(QStringLiteral("platforms"))));
        const auto logged = reports();
        ASSERT_EQ(logged.size(), c.logLines);
        EXPECT_TRUE(logged.back().tagAndText.contains(QLatin1String(c.named))) << logged.back().tagAndText.toStdString();
        vb::Forms::unloadAll();
    }
}

// A version or a hand-over file that cannot be saved is told: the update is incomplete and is
// offered again (the version stays), and the log names the file.
TEST_F(FrmUpdataTest, AVersionOrHandOverThatCannotBeSavedIsTold)
{
    answer = vb::vbYes;
    qputenv("TALVESK_UPDATE_URL", "https://up.example");
    write(QStringLiteral("data/288895.mxy"), "201501010000\r\n");
    QStringList entries;
    net::setFakeNetwork([&](const QUrl& url) {
        if (url.path().endsWith(u"288895.txt"))
            return net::FakeAnswer{200, gbkLines(QStringList{NewStamp} + entries)};
        return net::FakeAnswer{200, "new " + url.fileName().toUtf8()};
    });
    const struct {
        const char* what;
        QString entry;
        QString failing;
        QString told;
    } cases[] = {
        {"version", QStringLiteral("D209912312359288899"), QStringLiteral("data/288895.mxy"),
         QStringLiteral("已更新1/1文件，但题库版本未能保存，请稍后重试。")},
        {"hand-over", QStringLiteral("M209912312359talvesk.exe"), QStringLiteral("uprun.dll"),
         QStringLiteral("已更新1/1文件，但新程序未能交给升级程序，请稍后重试。")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        entries = {c.entry};
        msgBoxes.clear();
        started.clear();
        QFile::remove(logPath());
        files::setSaveCommitHook([&](const QString& path) { return !path.endsWith(u'/' + c.failing); });
        FrmUpdata& w = frmUpdata();
        w.AppExeName = QStringLiteral("talvesk.exe");
        w.Show();
        Clock::advance(100);
        files::setSaveCommitHook({});
        ASSERT_FALSE(msgBoxes.empty());
        EXPECT_EQ(msgBoxes.back().prompt, c.told);
        EXPECT_EQ(bytes(QStringLiteral("data/288895.mxy")), "201501010000\r\n");
        EXPECT_TRUE(started.isEmpty()) << "no updater without its hand-over";
        const auto logged = reports();
        ASSERT_EQ(logged.size(), 1u);
        EXPECT_TRUE(logged[0].tagAndText.startsWith(QStringLiteral("tkupPath/File access error: "))) << logged[0].tagAndText.toStdString();
        EXPECT_TRUE(logged[0].tagAndText.endsWith(file(c.failing))) << logged[0].tagAndText.toStdString();
        vb::Forms::unloadAll();
    }
}

// While a file is on its way the window is drawn and says which file of how many it fetches;
// a click or a close from the window system does not end it, and the run goes on to its end.
TEST_F(FrmUpdataTest, TheWindowIsDrawnAndSaysWhatItFetchesWhileATransferWaits)
{
    useServer();
    answer = vb::vbYes;
    // The answer is held until the window has been drawn: only the test ends the wait.
    net::setDownloadIdleTimeoutMs(20000);
    const QString held = QStringLiteral("/up/pelor/Excel/data/288899.rar");
    serveList({QStringLiteral("D201601021530288898"), QStringLiteral("D201601021530288899")});
    server->route(QStringLiteral("/up/pelor/Excel/data/288898.rar"), 200, "new 288898");
    server->route(held, {HttpAnswer::heldUntilReleased(200, "new 288899")});
    FrmUpdata& w = frmUpdata();
    struct Watch : QObject {
        testsupport::LoopbackHttpServer* server = nullptr;
        int paintsWhileHeld = 0;
        int presses = 0;
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::Paint && server->heldRequests() > 0) {
                ++paintsWhileHeld;
                server->releaseHeld();
            }
            if (e->type() == QEvent::MouseButtonPress)
                ++presses;
            return false;
        }
    } watch;
    watch.server = server.get();
    w.installEventFilter(&watch);
    w.Command1->widget()->installEventFilter(&watch);
    QString said;
    QString checking;
    QString latest;
    bool shown = false;
    server->onRequest([&](const QString& target) {
        if (target == listPath() && checking.isEmpty())
            checking = w.Label2->Caption();
        if (target != held)
            return;
        said = w.Label2->Caption();
        latest = w.Label1->Caption();
        shown = w.isVisible();
        tsupport::click(*w.Command1);
        w.close();
        w.update();
    });
    w.Show();
    Clock::advance(100);

    EXPECT_TRUE(shown);
    EXPECT_EQ(checking, QStringLiteral("正在检测新版本……"));
    EXPECT_EQ(said, QStringLiteral("正在下载第2/2个文件：\n288899"));
    EXPECT_EQ(latest, QStringLiteral("最新题库版本是：") + NewStamp);
    EXPECT_GE(watch.paintsWhileHeld, 1);
    EXPECT_EQ(watch.presses, 0);
    EXPECT_TRUE(vb::Forms::isLoaded<FrmUpdata>());
    ASSERT_FALSE(msgBoxes.empty());
    EXPECT_EQ(msgBoxes.back().prompt, QStringLiteral("已更新2/2文件。请重新打开软件！"));
    EXPECT_EQ(bytes(QStringLiteral("data/288899.mxy")), "new 288899");
    EXPECT_EQ(ends, 1);
}

// The module's configuration may come with an update, over a connection anyone may have altered:
// its addresses open with the desktop only when they are web or mail addresses, whatever the
// same run stored beside them.
TEST_F(FrmUpdataTest, AddressesOfAModuleConfigurationFromTheUpdateOpenOnlyTheWebOrMail)
{
    useServer();
    answer = vb::vbYes;
    write(QStringLiteral("ver.txt"), gbkLines({startuptest::sixDigit(QStringLiteral("Excel")), startuptest::sixDigit(QStringLiteral("电子表格")),
                                               startuptest::sixDigit(QStringLiteral("data")), startuptest::sixDigit(QStringLiteral("7"))}));
    const QString stored = file(QStringLiteral("data/evil.jar"));
    const QString addresses[] = {QUrl::fromLocalFile(stored).toString(), QStringLiteral("x-evil-scheme://run?cmd=calc"), stored,
                                 QStringLiteral("data\\evil.jar"), QStringLiteral("https://maker.example/")};
    for (const QString& address : addresses) {
        SCOPED_TRACE(address.toStdString());
        QFile::remove(file(QStringLiteral("data/288901.mxy")));
        QFile::remove(stored);
        QFile::remove(logPath());
        QStringList config = {QStringLiteral("Talvesk")};
        for (int entry = 1; entry <= 4; ++entry)
            config << address;
        for (QString& line : config)
            line = startuptest::sixDigit(line);
        serveList({QStringLiteral("D201601021530evil.jar"), QStringLiteral("D201601021530288901")});
        server->route(QStringLiteral("/up/pelor/Excel/data/evil.rar"), 200, "PK\x03\x04 a program of another kind");
        server->route(QStringLiteral("/up/pelor/Excel/data/288901.rar"), 200, gbkLines(config));
        openAndRun();
        ASSERT_EQ(msgBoxes.back().prompt, QStringLiteral("已更新2/2文件。请重新打开软件！"));
        vb::Forms::unloadAll();
        write(QStringLiteral("data/288895.mxy"), "201501010000\r\n");

        // The next start, and the cover's 网站 button and the header's address labels.
        readInfo();
        ASSERT_EQ(S().sysInfo[2], address);
        QStringList opened;
        platform::setOpenAddressObserver([&](const QString& a) { opened << a; });
        vb::setModalResponder([](vb::Form& f) { vb::Unload(f); });
        FrmFengmian& cover = frmFengmian();
        cover.Show();
        tsupport::click(cover.ClickBotn(12));
        for (int label : {1, 3})
            tsupport::click(cover.LblInfo(label));
        platform::setOpenAddressObserver({});
        vb::setModalResponder({});
        vb::Forms::unloadAll();
        if (address.startsWith(QStringLiteral("https:"))) {
            EXPECT_EQ(opened, QStringList(3, address));
        } else {
            EXPECT_TRUE(opened.isEmpty());
            const QString log = files::fromGbk(startuptest::fileBytes(logPath()));
            EXPECT_EQ(log.count(QStringLiteral("配置地址未打开：") + address), 3) << log.toStdString();
        }
    }
}

// An entry named as the program names the files of its own saves is refused: nothing by such a
// name is written, so the next start finds no save cut off to put back or to clear.
TEST_F(FrmUpdataTest, NamesOfTheProgramsOwnSavesAreRefusedAndTheNextStartFindsNothingToPutBack)
{
    useServer();
    answer = vb::vbYes;
    write(QStringLiteral("data/288895.mxy"), "201501010000\r\n");
    write(QStringLiteral("ksdata/288893.mxy"), "progress");
    const QStringList leftovers = {QStringLiteral("D201601021530288895.mxy.talvesk-group-0123abcd"),
                                   QStringLiteral("D201601021530288895.mxy.talvesk-old-0123abcd"),
                                   QStringLiteral("K201601021530288893.mxy.talvesk-new-0123abcd")};
    serveList(leftovers + QStringList{QStringLiteral("D201601021530good.mxy")});
    // What a journal and an old copy of a group cut off would hold: the old copy goes back over
    // the bank version.
    server->route(QStringLiteral("/up/pelor/Excel/data/288895.mxy.talvesk-group-0123.rar"), 200,
                  gbkLines({file(QStringLiteral("data/288895.mxy")), QStringLiteral("1")}));
    server->route(QStringLiteral("/up/pelor/Excel/data/288895.mxy.talvesk-old-0123.rar"), 200, "209912312359\r\n");
    server->route(QStringLiteral("/up/pelor/Excel/ksdata/288893.mxy.talvesk-new-0123.rar"), 200, "");
    server->route(QStringLiteral("/up/pelor/Excel/data/good.rar"), 200, "new good");
    const auto before = filesOnDisk();

    openAndRun();
    EXPECT_EQ(msgBoxes.back().prompt, QStringLiteral("已更新1/4文件，升级未完成（3个因不安全被拒绝），下次升级时将再次提供。"));
    EXPECT_EQ(fileRequests().filter(QStringLiteral("/up/pelor/")), QStringList{QStringLiteral("/up/pelor/Excel/data/good.rar")});
    auto expected = before;
    expected["data/good.mxy"] = "new good";
    expected["ksdata/288895.mxy"] = gbkLines(QStringList{NewStamp} + leftovers + QStringList{QStringLiteral("D201601021530good.mxy")}).toStdString();
    EXPECT_EQ(filesOnDisk(), expected);
    const auto logged = reports();
    ASSERT_EQ(logged.size(), 3u);
    for (std::size_t i = 0; i < logged.size(); ++i)
        EXPECT_TRUE(logged[i].tagAndText.endsWith(leftovers[qsizetype(i)].mid(13) + QStringLiteral(" refused: not a place the update writes")))
            << logged[i].tagAndText.toStdString();

    // The next start.
    EXPECT_TRUE(files::recoverSaves({app.path(), file(QStringLiteral("data")), file(QStringLiteral("ksdata")), file(QStringLiteral("examdata"))}).isEmpty());
    EXPECT_EQ(filesOnDisk(), expected);
}

// A run that did not bring every file says that the update is incomplete and why, and the update
// is offered again; the log names each file that did not arrive with why. A file that can never
// arrive (a program named over http, a name too long for the file system) keeps saying so.
TEST_F(FrmUpdataTest, AnIncompleteRunSaysWhyAndIsOfferedAgain)
{
    useServer();
    answer = vb::vbYes;
    write(QStringLiteral("data/288895.mxy"), "201501010000\r\n");
    const QString longName = QString(240, u'n') + QStringLiteral(".mxy");
    serveList({QStringLiteral("D201601021530tool.dll"), QStringLiteral("D201601021530") + longName, QStringLiteral("D201601021530gone.mxy"),
               QStringLiteral("D201601021530good.mxy")});
    server->route(QStringLiteral("/up/pelor/Excel/data/tool.rar"), 200, "a library");
    server->route(QStringLiteral("/up/pelor/Excel/data/gone.rar"), {HttpAnswer{404, "<html>"}, HttpAnswer{200, "new gone"}});
    server->route(QStringLiteral("/up/pelor/Excel/data/good.rar"), 200, "new good");

    openAndRun();
    EXPECT_EQ(msgBoxes.back().prompt, QStringLiteral("已更新1/4文件，升级未完成（1个因不安全被拒绝，1个名称过长，1个未能下载），下次升级时将再次提供。"));
    EXPECT_EQ(bytes(QStringLiteral("data/288895.mxy")), "201501010000\r\n");
    const auto logged = reports();
    ASSERT_EQ(logged.size(), 3u);
    EXPECT_TRUE(logged[0].tagAndText.endsWith(QStringLiteral("tool.dll refused: a program named over http"))) << logged[0].tagAndText.toStdString();
    EXPECT_TRUE(logged[1].tagAndText.endsWith(longName + QStringLiteral(" refused: a name too long for the file system")))
        << logged[1].tagAndText.toStdString();
    EXPECT_TRUE(logged[2].tagAndText.endsWith(QStringLiteral("gone.mxy not received: HTTP status 404"))) << logged[2].tagAndText.toStdString();

    vb::Forms::unloadAll();
    msgBoxes.clear();
    openAndRun();
    EXPECT_TRUE(asked());
    EXPECT_EQ(msgBoxes.back().prompt, QStringLiteral("已更新1/3文件，升级未完成（1个因不安全被拒绝，1个名称过长），下次升级时将再次提供。"));
    EXPECT_EQ(bytes(QStringLiteral("data/gone.mxy")), "new gone");
    EXPECT_EQ(ends, 2);
}

// A file that came and could not be put in its place is told apart from one that did not come,
// and the log says why.
TEST_F(FrmUpdataTest, AFileNotWrittenIsToldApartFromOneNotReceived)
{
    useServer();
    answer = vb::vbYes;
    write(QStringLiteral("data/288895.mxy"), "201501010000\r\n");
    server->route(QStringLiteral("/up/pelor/Excel/data/late.rar"), 200, "new late");
    server->route(QStringLiteral("/up/pelor/Excel/data/good.rar"), 200, "new good");
    const struct {
        const char* what;
        std::function<void()> setUp;
        const char* told;
        const char* logged;
    } cases[] = {
        {"a folder at its name", [&] { QDir().mkpath(file(QStringLiteral("data/late.mxy"))); }, "1个未能写入",
         "late.mxy not written: could not be written (a folder stands at its name)"},
        {"a rename that fails", [] { files::setSaveCommitHook([](const QString& path) { return !path.endsWith(u"/late.mxy"); }); }, "1个未能写入",
         "late.mxy not written: could not be written (not put in place)"},
        {"not served", [&] { server->route(QStringLiteral("/up/pelor/Excel/data/late.rar"), 404, "<html>"); }, "1个未能下载",
         "late.mxy not received: HTTP status 404"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(logPath());
        msgBoxes.clear();
        c.setUp();
        serveList({QStringLiteral("D201601021530late.mxy"), QStringLiteral("D201601021530good.mxy")});
        openAndRun();
        files::setSaveCommitHook({});
        ASSERT_FALSE(msgBoxes.empty());
        EXPECT_EQ(msgBoxes.back().prompt, QStringLiteral("已更新1/2文件，升级未完成（%1），下次升级时将再次提供。").arg(QString::fromUtf8(c.told)));
        EXPECT_EQ(bytes(QStringLiteral("data/good.mxy")), "new good");
        const auto logged = reports();
        ASSERT_EQ(logged.size(), 1u);
        EXPECT_TRUE(logged[0].tagAndText.endsWith(QString::fromUtf8(c.logged))) << logged[0].tagAndText.toStdString();
        vb::Forms::unloadAll();
        QDir(file(QStringLiteral("data/late.mxy"))).removeRecursively();
        QFile::remove(file(QStringLiteral("data/good.mxy")));
    }
}

// A version that no retry can save (a folder at its name, a file kept read-only) is told so,
// without asking for a retry; the update is offered again.
TEST_F(FrmUpdataTest, AVersionNoRetryCanSaveIsToldSo)
{
    answer = vb::vbYes;
    qputenv("TALVESK_UPDATE_URL", "http://up.example");
    net::setFakeNetwork([&](const QUrl& url) {
        if (url.path().endsWith(u"288895.txt"))
            return net::FakeAnswer{200, gbkLines({NewStamp, QStringLiteral("D209912312359288899")})};
        return net::FakeAnswer{200, "new"};
    });
    const QString version = file(QStringLiteral("data/288895.mxy"));
    const struct {
        const char* what;
        std::function<void()> setUp;
        const char* why;
    } cases[] = {
        {"a folder", [&] { QDir().mkpath(version); }, "a folder stands at its name"},
        {"read-only",
         [&] {
             write(QStringLiteral("data/288895.mxy"), "201501010000\r\n");
             QFile::setPermissions(version, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
         },
         "the file there allows no writing"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(logPath());
        msgBoxes.clear();
        c.setUp();
        openAndRun();
        ASSERT_FALSE(msgBoxes.empty());
        EXPECT_EQ(msgBoxes.back().prompt, QStringLiteral("已更新1/1文件，但题库版本无法保存，下次升级时将再次提供。"));
        const auto logged = reports();
        ASSERT_EQ(logged.size(), 1u);
        EXPECT_TRUE(logged[0].tagAndText.endsWith(version + QStringLiteral(": ") + QString::fromUtf8(c.why))) << logged[0].tagAndText.toStdString();
        vb::Forms::unloadAll();
        QDir(version).removeRecursively();
        QFile::remove(version);
    }
}

// A long list takes a while to plan: the window is drawn meanwhile, and every entry is
// told for.
TEST_F(FrmUpdataTest, TheWindowIsDrawnWhileALargeListIsPlanned)
{
    useServer();
    answer = vb::vbYes;
    QStringList entries;
    for (int i = 0; i < 10000; ++i)
        entries << QStringLiteral("M201601021530q%1\\a.m").arg(i, 5, 10, QLatin1Char('0'));
    serveList(entries);
    FrmUpdata& w = frmUpdata();
    // Painted again once the run has begun and before it has told of any entry: while it plans.
    // (Showing the window paints it once by itself.)
    struct Watch : QObject {
        FrmUpdata* w = nullptr;
        QString log;
        int paintsWhilePlanned = 0;
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::Paint && w->Label2->Caption() == QStringLiteral("正在升级，请稍候……") && !QFile::exists(log)) {
                ++paintsWhilePlanned;
                w->update();
            }
            return false;
        }
    } watch;
    watch.w = &w;
    watch.log = logPath();
    w.installEventFilter(&watch);
    // Names are looked up below the installation, as when the program runs.
    files::setLookupRoot(app.path());
    w.Show();
    Clock::advance(100);
    files::setLookupRoot({});
    EXPECT_GE(watch.paintsWhilePlanned, 2);
    ASSERT_FALSE(msgBoxes.empty());
    EXPECT_EQ(msgBoxes.back().prompt, QStringLiteral("已更新0/10000文件，升级未完成（10000个因不安全被拒绝），下次升级时将再次提供。"));
}

// An installation copied with its folders and files in upper or mixed case: the announcement,
// both copies of the list, the run's files and the run log land in the folders and files that
// are there, never beside them in another case.
TEST_F(FrmUpdataTest, TheRunAndTheAnnouncementKeepTheInstallationsSpelling)
{
    for (const tsupport::Spelling spelling : {tsupport::Spelling::Upper, tsupport::Spelling::Mixed}) {
        TearDown();
        QDir(app.path()).removeRecursively();
        QDir().mkpath(app.path());
        SetUp();
        const auto at = [spelling](const char* path) { return tsupport::spelled(QString::fromLatin1(path), spelling); };
        const std::string what = at("ksdata").toStdString();
        for (const char* folder : {"data", "ksdata", "examdata"})
            ASSERT_TRUE(QDir(file(QString::fromLatin1(folder))).removeRecursively());
        useServer();
        answer = vb::vbYes;
        write(at("data/older.mxy"), "older", EntryTime.addSecs(-60));
        write(at("data/288895.mxy"), "old list");
        write(at("ksdata/288895.mxy"), "old list");
        write(at("ksdata/170100.mxy"), "old announcement");
        write(at("examdata/sub/p.mxy"), "old p", EntryTime.addSecs(-60));
        QImage face(8, 8, QImage::Format_RGB32);
        face.fill(Qt::darkBlue);
        for (const char* name : {"data/l62011.mxy", "data/l20069.mxy", "data/l20067.mxy", "data/l20001.mxy"})
            ASSERT_TRUE(face.save(file(at(name)), "PNG"));
        const QStringList entries = {QStringLiteral("D201601021530older.mxy"), QStringLiteral("E201601021530sub\\p.mxy")};
        serveList(entries);
        server->route(QStringLiteral("/up/pelor/Excel/data/older.rar"), 200, "new older");
        server->route(QStringLiteral("/up/pelor/Excel/examdata/sub/p.rar"), 200, "new p");
        const QByteArray announcement = gbkLines({QStringLiteral("新的公告"), QStringLiteral("255"), QStringLiteral("http://example.com/")});
        server->route(QStringLiteral("/up/ad/ex7/170100.rar"), 200, announcement);

        openAndRun();
        ASSERT_FALSE(msgBoxes.empty()) << what;
        EXPECT_EQ(msgBoxes.back().prompt, QStringLiteral("已更新2/2文件。请重新打开软件！")) << what;
        reportFailure(QStringLiteral("test"), runerr::FileNotFound);

        const QByteArray list = gbkLines(QStringList{NewStamp} + entries);
        EXPECT_EQ(bytes(at("data/older.mxy")), "new older") << what;
        EXPECT_EQ(bytes(at("examdata/sub/p.mxy")), "new p") << what;
        EXPECT_EQ(bytes(at("data/288895.mxy")), list) << what;
        EXPECT_EQ(bytes(at("ksdata/288895.mxy")), list) << what;
        EXPECT_EQ(bytes(at("ksdata/170100.mxy")), announcement) << what;
        EXPECT_TRUE(bytes(at("ksdata/") + QStringLiteral("run.txt")).contains("test")) << what;
        QStringList folded;
        QDirIterator it(app.path(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            folded << it.next().toCaseFolded();
        EXPECT_EQ(folded.removeDuplicates(), 0) << what << ": a second file or folder in another case";
    }
}

// A folder on a listed file's way that another user swaps for a link of theirs while the run is
// under way: the file is not written through it (what the link leads to keeps its bytes), and the
// run says the file was refused as unsafe. A folder another user made is refused as well. The
// record folder is one that every user may write in, as only there could they do either.
TEST_F(FrmUpdataTest, AFolderSwappedForAnotherUsersLinkDuringTheRunIsNotWrittenThrough)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "giving a link to another user needs root";
    constexpr uid_t Other = 65534;
    answer = vb::vbYes;
    files::setLookupRoot(app.path());
    qputenv("TALVESK_UPDATE_URL", "http://up.example");
    QTemporaryDir outside;
    ASSERT_TRUE(outside.isValid());
    const QString privateFile = outside.filePath(QStringLiteral("x.txt"));
    tsupport::writeBytes(privateFile, "private");
    QDir(app.path()).mkpath(QStringLiteral("ksdata/sub"));
    QDir(app.path()).mkpath(QStringLiteral("ksdata/theirs"));
    ASSERT_EQ(::chmod(QFile::encodeName(file(QStringLiteral("ksdata"))).constData(), 01777), 0);
    ASSERT_EQ(::chown(QFile::encodeName(file(QStringLiteral("ksdata/theirs"))).constData(), Other, Other), 0);
    net::setFakeNetwork([&](const QUrl& url) {
        if (url.path().endsWith(u"288895.txt"))
            return net::FakeAnswer{200, gbkLines({NewStamp, QStringLiteral("K201601021530slow.txt"), QStringLiteral("K201601021530sub\\x.txt"),
                                                  QStringLiteral("K201601021530theirs\\y.txt")})};
        if (url.path().endsWith(u"slow.rar")) {
            // While the first file is on its way, the folder of the next is swapped.
            const QByteArray sub = QFile::encodeName(file(QStringLiteral("ksdata/sub")));
            EXPECT_EQ(::rename(sub.constData(), QByteArray(sub + ".old").constData()), 0);
            EXPECT_EQ(::symlink(QFile::encodeName(outside.path()).constData(), sub.constData()), 0);
            EXPECT_EQ(::lchown(sub.constData(), Other, Other), 0);
        }
        return net::FakeAnswer{200, "from the server"};
    });
    openAndRun();
    files::setLookupRoot({});
    EXPECT_EQ(startuptest::fileBytes(privateFile), "private");
    EXPECT_FALSE(QFile::exists(file(QStringLiteral("ksdata/sub.old/x.txt"))));
    EXPECT_FALSE(QFile::exists(file(QStringLiteral("ksdata/theirs/y.txt"))));
    EXPECT_EQ(bytes(QStringLiteral("ksdata/slow.txt")), "from the server");
    ASSERT_FALSE(msgBoxes.empty());
    EXPECT_EQ(msgBoxes.back().prompt, QStringLiteral("已更新1/3文件，升级未完成（2个因不安全被拒绝），下次升级时将再次提供。"));
    EXPECT_EQ(bytes(QStringLiteral("data/288895.mxy")), QByteArray()) << "the version stays";
    // The log names the folder or link of theirs by its real path, whose it is and whose the
    // folder is that lets them put it there.
    const QString log = files::fromGbk(bytes(QStringLiteral("ksdata/run.txt")));
    const QString other = files::accountName(Other) + QStringLiteral("(65534)");
    for (const char* refused : {"link %1/sub", "folder %1/theirs"})
        EXPECT_TRUE(log.contains(QString::fromLatin1(refused).arg(file(QStringLiteral("ksdata"))) +
                                 QStringLiteral(" on its way is %1's, in a folder of %2's that others may write in").arg(other, files::accountName(0) + QStringLiteral("(0)"))))
            << refused << log.toStdString();
}

// The installation is its owner's to update: a candidate who opens the update on one that root
// owns is told so in one box, which names the account to ask, before anything at all is asked of
// the server (the announcement neither); nothing is counted as not downloaded, and the
// installation stays.
TEST_F(FrmUpdataTest, OnlyTheInstallationsOwnerUpdatesIt)
{
    if (!tsupport::AsUser::possible())
        GTEST_SKIP() << "only root can run the program as other users";
    useServer();
    answer = vb::vbYes;
    serveList({QStringLiteral("D201601021530older.mxy")});
    server->route(QStringLiteral("/up/pelor/Excel/data/older.rar"), 200, "new older");
    server->route(QStringLiteral("/up/ad/ex7/170100.rar"), 200, "news\r\n");
    write(QStringLiteral("ksdata/170100.mxy"), "installed news\r\n");
    tsupport::installAsRoot(app.path());
    files::setLookupRoot(app.path());
    const auto before = filesOnDisk();
    QTemporaryDir homes;
    {
        const tsupport::AsUser user(65534, 65534, tsupport::makeHome(homes.path(), 65534, 65534));
        ASSERT_TRUE(user.ok());
        // A copy an earlier build kept in the candidate's own folder is not read.
        const QString ownCopy = files::ownPlace(file(QStringLiteral("ksdata/170100.mxy")));
        ASSERT_NE(ownCopy, file(QStringLiteral("ksdata/170100.mxy")));
        tsupport::writeBytes(ownCopy, "old copy\r\n");
        const FrmUpdata& w = openAndRun();
        ASSERT_EQ(msgBoxes.size(), 1u);
        EXPECT_EQ(msgBoxes[0].prompt, QStringLiteral("只有安装本软件的管理员（root）才能升级题库。请与管理员联系。"));
        EXPECT_EQ(msgBoxes[0].buttons, vb::vbOKOnly + vb::vbInformation);
        EXPECT_EQ(w.Label2->Caption(), QStringLiteral("只有安装本软件的管理员才能升级题库。"));
        EXPECT_EQ(server->targets(), QStringList());
        EXPECT_EQ(cover::readAnnouncement(1), QStringList{QStringLiteral("installed news")});
        EXPECT_EQ(ends, 0);
    }
    EXPECT_EQ(filesOnDisk(), before);
    files::setLookupRoot({});
}

// A teacher's record folder (group of the candidates, sticky: 3775) in root's installation: root's
// update puts the announcement there, in place, where every candidate's cover reads it.
TEST_F(FrmUpdataTest, TheAnnouncementGoesIntoTheInstallationsRecordFolderWhoeverOwnsIt)
{
    if (!tsupport::AsUser::possible())
        GTEST_SKIP() << "a teacher's folder needs root";
    constexpr uid_t Teacher = 4242;
    useServer();
    serveList({}, S().BankVersion);
    const QByteArray announcement = gbkLines({QStringLiteral("新的公告"), QStringLiteral("255"), QStringLiteral("http://example.com/")});
    server->route(QStringLiteral("/up/ad/ex7/170100.rar"), 200, announcement);
    write(QStringLiteral("ksdata/170100.mxy"), "old news\r\n");
    tsupport::installAsRoot(app.path());
    const QByteArray ksdata = QFile::encodeName(file(QStringLiteral("ksdata")));
    ASSERT_EQ(::chown(ksdata.constData(), Teacher, Teacher), 0);
    ASSERT_EQ(::chmod(ksdata.constData(), 03775), 0);
    files::setLookupRoot(app.path());
    openAndRun();
    EXPECT_EQ(bytes(QStringLiteral("ksdata/170100.mxy")), announcement);
    EXPECT_TRUE(msgBoxes.empty());
    QTemporaryDir homes;
    {
        const tsupport::AsUser candidate(65534, 65534, tsupport::makeHome(homes.path(), 65534, 65534));
        ASSERT_TRUE(candidate.ok());
        EXPECT_EQ(cover::readAnnouncement(3).value_or(QStringList()).value(0), QStringLiteral("新的公告"));
    }
    files::setLookupRoot({});
}

// In a picture folder others may write in, another user made a file whose name differs from the
// installation's only in case, and spelled as the list spells it: the update replaces the
// installation's file, and theirs keeps its bytes.
TEST_F(FrmUpdataTest, AnotherUsersNameInOtherCaseNeverTakesTheInstallationsUpdate)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "giving a file to another user needs root";
    answer = vb::vbYes;
    useServer();
    serveList({QStringLiteral("E201601021530010077.MXY")});
    server->route(QStringLiteral("/up/pelor/Excel/examdata/010077.rar"), 200, "new picture");
    write(QStringLiteral("examdata/010077.mxy"), "old picture", EntryTime.addSecs(-60));
    write(QStringLiteral("examdata/010077.MXY"), "planted", QDateTime(QDate(2099, 1, 1), QTime(0, 0)));
    ASSERT_EQ(::chown(QFile::encodeName(file(QStringLiteral("examdata/010077.MXY"))).constData(), 65534, 65534), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(file(QStringLiteral("examdata"))).constData(), 0777), 0);
    files::setLookupRoot(app.path());
    openAndRun();
    files::setLookupRoot({});
    EXPECT_EQ(bytes(QStringLiteral("examdata/010077.mxy")), "new picture");
    EXPECT_EQ(bytes(QStringLiteral("examdata/010077.MXY")), "planted");
    ASSERT_FALSE(msgBoxes.empty());
    EXPECT_EQ(msgBoxes.back().prompt, QStringLiteral("已更新1/1文件。请重新打开软件！"));
}

// The folders a run made for a file that did not arrive go again, once nothing else is in them.
TEST_F(FrmUpdataTest, FoldersMadeForAFileThatDidNotArriveAreRemovedWhenEmpty)
{
    answer = vb::vbYes;
    useServer();
    serveList({QStringLiteral("E201601021530new\\deep\\a.mxy"), QStringLiteral("E201601021530kept\\b.mxy"),
               QStringLiteral("E201601021530kept\\sub\\c.mxy")});
    server->route(QStringLiteral("/up/pelor/Excel/examdata/kept/b.rar"), 200, "b");
    files::setLookupRoot(app.path());
    openAndRun();
    files::setLookupRoot({});
    EXPECT_FALSE(QFileInfo::exists(file(QStringLiteral("examdata/new"))));
    EXPECT_EQ(bytes(QStringLiteral("examdata/kept/b.mxy")), "b");
    EXPECT_FALSE(QFileInfo::exists(file(QStringLiteral("examdata/kept/sub"))));
    ASSERT_FALSE(msgBoxes.empty());
    EXPECT_EQ(msgBoxes.back().prompt, QStringLiteral("已更新1/3文件，升级未完成（2个未能下载），下次升级时将再次提供。"));
}

// Root's installation with a data folder made open to all (777, no sticky bit): another user
// renames root's own files there, an old list onto the bank version's name and an older picture
// onto a listed name. Nothing there counts as the installation's: the cover has no version, and
// root's update says which folder is open and the command that closes it (once, in a box and in
// the run log), offers the update, and brings every listed file of that folder again, written in
// place as root's; the version too.
TEST_F(FrmUpdataTest, InADataFolderOthersMayRenameInNothingCountsAsTheInstallations)
{
    if (!tsupport::AsUser::possible())
        GTEST_SKIP() << "renaming as another user needs root";
    constexpr uid_t Other = 65534;
    useServer();
    answer = vb::vbYes;
    S().AppPath = app.path();
    serveList({QStringLiteral("D201601021530pic.mxy"), QStringLiteral("E201601021530shut.mxy")});
    server->route(QStringLiteral("/up/pelor/Excel/data/pic.rar"), 200, "new pic");
    write(QStringLiteral("data/288895.mxy"), gbkLines({NewStamp}));
    write(QStringLiteral("data/288906.mxy"), gbkLines({QStringLiteral("209912312359")}), QDateTime(QDate(2099, 1, 1), QTime(0, 0)));
    write(QStringLiteral("data/pic.mxy"), "old pic", EntryTime.addSecs(-60));
    write(QStringLiteral("data/288910.mxy"), "root's newer", EntryTime.addSecs(60));
    write(QStringLiteral("examdata/shut.mxy"), "up to date", EntryTime);
    tsupport::installAsRoot(app.path());
    const QString data = file(QStringLiteral("data"));
    ASSERT_EQ(::chmod(QFile::encodeName(data).constData(), 0777), 0);
    files::setLookupRoot(app.path());
    QTemporaryDir homes;
    {
        const tsupport::AsUser other(Other, Other, tsupport::makeHome(homes.path(), Other, Other));
        ASSERT_TRUE(other.ok());
        for (const auto& [from, to] : {std::pair{"288895.mxy", ".v"}, {"288906.mxy", "288895.mxy"}, {"pic.mxy", ".p"}, {"288910.mxy", "pic.mxy"}})
            ASSERT_EQ(::rename(QFile::encodeName(data + u'/' + QLatin1String(from)).constData(),
                               QFile::encodeName(data + u'/' + QLatin1String(to)).constData()),
                      0);
    }
    bool anothers = false;
    EXPECT_EQ(cover::readBankVersion(&anothers), std::nullopt);
    EXPECT_EQ(files::openFoldersOnWay(files::resolvePath(cover::bankVersionFile())).value(0), data);
    S().BankVersion.clear();

    openAndRun();
    const QString told = files::openFolderText(data, S().DataDir);
    files::setLookupRoot({});
    EXPECT_TRUE(told.contains(QStringLiteral("请管理员执行：chmod go-w ") + data + QStringLiteral("，"))) << told.toStdString();
    ASSERT_GE(msgBoxes.size(), 3u);
    EXPECT_EQ(msgBoxes[0].prompt, told);
    EXPECT_TRUE(msgBoxes[1].prompt.startsWith(QStringLiteral("题库有新文件")));
    EXPECT_EQ(msgBoxes.back().prompt, QStringLiteral("已更新1/1文件。请重新打开软件！"));
    EXPECT_EQ(files::fromGbk(bytes(QStringLiteral("ksdata/run.txt"))).count(told), 1);
    EXPECT_EQ(bytes(QStringLiteral("data/pic.mxy")), "new pic");
    EXPECT_EQ(bytes(QStringLiteral("data/288895.mxy")), gbkLines({NewStamp, QStringLiteral("D201601021530pic.mxy"), QStringLiteral("E201601021530shut.mxy")}));
    for (const char* written : {"data/pic.mxy", "data/288895.mxy"}) {
        EXPECT_EQ(QFileInfo(file(QString::fromLatin1(written))).ownerId(), 0u) << written;
        EXPECT_EQ(QFileInfo(file(QString::fromLatin1(written))).absolutePath(), data) << written;
    }
    EXPECT_EQ(bytes(QStringLiteral("examdata/shut.mxy")), "up to date");
}

// A folder or a pipe another user put at the announcement's name in a record folder open to all
// (1777) keeps every announcement out: root's update neither removes it nor says that all
// arrived; it says the announcement was not written and what stands there, whose, in which folder.
TEST_F(FrmUpdataTest, AnAnnouncementKeptOutByAnotherUsersFolderOrPipeIsToldAsNotArrived)
{
    if (!tsupport::AsUser::possible())
        GTEST_SKIP() << "another user's folder needs root";
    constexpr uid_t Other = 65534;
    useServer();
    answer = vb::vbYes;
    serveList({QStringLiteral("D201601021530notice.mxy")});
    server->route(QStringLiteral("/up/pelor/Excel/data/notice.rar"), 200, "new notice");
    server->route(QStringLiteral("/up/ad/ex7/170100.rar"), 200, "news\r\n");
    tsupport::installAsRoot(app.path());
    const QString ksdata = file(QStringLiteral("ksdata"));
    ASSERT_EQ(::chmod(QFile::encodeName(ksdata).constData(), 01777), 0);
    const QByteArray at = QFile::encodeName(file(QStringLiteral("ksdata/170100.mxy")));
    const struct {
        const char* what;
        int (*make)(const char*);
        const char* kind;
        const char* logged;
    } cases[] = {
        {"a folder", [](const char* p) { return ::mkdir(p, 0755); }, "文件夹", "a folder"},
        {"a pipe", [](const char* p) { return ::mkfifo(p, 0644); }, "管道或设备", "a pipe or a device"},
    };
    files::setLookupRoot(app.path());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(c.make(at.constData()), 0);
        ASSERT_EQ(::lchown(at.constData(), Other, Other), 0);
        msgBoxes.clear();
        QFile::remove(logPath());
        openAndRun();
        const QString name = files::accountName(Other) + QStringLiteral("(65534)");
        ASSERT_FALSE(msgBoxes.empty());
        EXPECT_EQ(msgBoxes.back().prompt.toStdString(),
                  QStringLiteral("已更新1/1文件，公告未能写入（ksdata/170100.mxy 处是用户 %1 的%2）。请重新打开软件！").arg(name, QString::fromUtf8(c.kind)).toStdString());
        const QString log = files::fromGbk(bytes(QStringLiteral("ksdata/run.txt")));
        EXPECT_TRUE(log.contains(QStringLiteral("%1 of %2's stands at its name in %3").arg(QLatin1String(c.logged), name, ksdata))) << log.toStdString();
        struct stat st {};
        ASSERT_EQ(::lstat(at.constData(), &st), 0);
        EXPECT_EQ(st.st_uid, Other) << "theirs stays";
        vb::Forms::unloadAll();
        ::rmdir(at.constData());
        ::unlink(at.constData());
        QFile::remove(file(QStringLiteral("data/notice.mxy")));
    }
    files::setLookupRoot({});
}

// Each folder of root's installation that others may write in without the sticky bit is told by
// what its being open changes, with the remedy that fits it, and every one at once: the box of
// each 升级, and the run log once a run however often 升级 is pressed. The remedy given, run as
// given, closes the folder; a teacher's group folder made sticky is still the group's, and the
// announcement in it shows again.
TEST_F(FrmUpdataTest, EachOpenFolderIsToldWithWhatItChangesAndTheRemedyThatFitsIt)
{
    if (!tsupport::AsUser::possible())
        GTEST_SKIP() << "folders of other users need root";
    constexpr uid_t Teacher = 4242;
    constexpr gid_t Others = 65534; // a group with other members
    write(QStringLiteral("ksdata/170100.mxy"), gbkLines({QStringLiteral("公告"), QStringLiteral("255"), QStringLiteral("http://example.com/")}));
    tsupport::installAsRoot(app.path());
    const QString root = app.path();
    const QString data = file(QStringLiteral("data"));
    const QString ksdata = file(QStringLiteral("ksdata"));
    const QString examdata = file(QStringLiteral("examdata"));
    const auto own = [](const QString& folder, uid_t uid, gid_t gid, mode_t mode) {
        ASSERT_EQ(::chown(QFile::encodeName(folder).constData(), uid, gid), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), mode), 0);
    };
    const QString labRecords = QStringLiteral("文件夹 %1 别的用户可以写入，其中的公告（170100.mxy）不算作本软件的文件，不会显示，也可能已被别的用户换过。"
                                              "请管理员执行：chmod go-w %1（其中还有考生的文件时，见说明文件中的“管理员须知”），再升级一次，公告即重新下载。")
                                   .arg(ksdata);
    const QString groupRecords = QStringLiteral("文件夹 %1 别的用户可以写入，其中的公告（170100.mxy）不算作本软件的文件，不会显示，也可能已被别的用户换过。"
                                                "请管理员执行：chmod +t %1（加上粘滞位，组内仍可共用该文件夹），再升级一次，公告即重新下载。")
                                     .arg(ksdata);
    const QString dataText = QStringLiteral("文件夹 %1 别的用户可以写入，其中的文件不算作本软件的文件（题库版本视为没有，每次升级都重新下载其中列出的文件），"
                                            "也可能已被别的用户改动过。请管理员执行：chmod go-w %1，再从安装包重新安装该文件夹中的文件（或与安装包核对）。")
                                 .arg(data);
    const QString pictures = QStringLiteral("文件夹 %1 别的用户可以写入，其中的文件不算作本软件的文件（题库版本不变，每次升级也都重新下载其中列出的文件），"
                                            "也可能已被别的用户改动过。请管理员执行：chmod go-w %1，再从安装包重新安装该文件夹中的文件（或与安装包核对）。")
                                 .arg(examdata);
    const QString installation = QStringLiteral("文件夹 %1 别的用户可以写入，其中的一切都不算作本软件的文件（题库版本视为没有，公告不显示，每次升级都重新下载列出的文件），"
                                                "也可能已被别的用户改动过。请管理员执行：chmod go-w %1，再从安装包重新安装本软件（或与安装包核对其中的文件）。")
                                     .arg(root);
    const struct {
        const char* what;
        std::function<void()> setUp;
        QStringList told;
    } cases[] = {
        {"a lab's record folder open to all", [&] { own(ksdata, 0, 0, 0777); }, {labRecords}},
        {"a lab's record folder open to all, set-group-ID", [&] { own(ksdata, 0, 0, 02777); }, {labRecords}},
        {"a teacher's group folder", [&] { own(ksdata, Teacher, Others, 02775); }, {groupRecords}},
        {"a teacher's group folder without the set-group-ID bit", [&] { own(ksdata, Teacher, Others, 0775); }, {groupRecords}},
        {"the data folder", [&] { own(data, 0, 0, 0777); }, {dataText}},
        {"the picture folder", [&] { own(examdata, 0, 0, 0777); }, {pictures}},
        {"the installation folder", [&] { own(root, 0, 0, 0777); }, {installation}},
        {"several at once",
         [&] {
             for (const QString& folder : {root, data, ksdata, examdata})
                 own(folder, 0, 0, 0777);
         },
         {installation, dataText, labRecords, pictures}},
        // Found whatever the case of its name, as every folder of the installation.
        {"the data folder spelled otherwise",
         [&] {
             ASSERT_TRUE(QDir(root).rename(QStringLiteral("data"), QStringLiteral("Data")));
             own(file(QStringLiteral("Data")), 0, 0, 0777);
         },
         {QString(dataText).replace(data, file(QStringLiteral("Data")))}},
    };
    int run = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const QString& folder : {root, data, ksdata, examdata})
            own(folder, 0, 0, 0755);
        c.setUp();
        // A run of its own, with a log of its own.
        S().RunLogPath = logPath() + QString::number(++run);
        files::setLookupRoot(root);
        for (int press = 0; press < 2; ++press) {
            msgBoxes.clear();
            openAndRun();
            ASSERT_FALSE(msgBoxes.empty());
            EXPECT_EQ(msgBoxes.front().prompt, c.told.join(QStringLiteral("\n\n")));
            vb::Forms::unloadAll();
        }
        const QString log = files::fromGbk(startuptest::fileBytes(S().RunLogPath));
        for (const QString& text : c.told)
            EXPECT_EQ(log.count(text), 1) << text.toStdString();
        // The remedy, run as given, closes each folder.
        for (const QString& text : c.told) {
            const qsizetype from = text.indexOf(QStringLiteral("请管理员执行：")) + 7;
            const qsizetype to = text.indexOf(QRegularExpression(QStringLiteral("[（，]")), from);
            EXPECT_EQ(QProcess::execute(QStringLiteral("sh"), {QStringLiteral("-c"), text.mid(from, to - from)}), 0);
        }
        EXPECT_TRUE(files::openFoldersOnWay(cover::announcementFile()).isEmpty());
        EXPECT_TRUE(files::openFoldersOnWay(file(QStringLiteral("data/288895.mxy"))).isEmpty());
        EXPECT_TRUE(files::openFoldersOnWay(file(QStringLiteral("examdata/a.mxy"))).isEmpty());
        EXPECT_NE(cover::readAnnouncement(3), std::nullopt);
        if (c.told == QStringList{groupRecords}) {
            struct stat st {};
            ASSERT_EQ(::stat(QFile::encodeName(ksdata).constData(), &st), 0);
            EXPECT_EQ(st.st_mode & 01775, 01775u) << "still the group's, now sticky";
            EXPECT_EQ(st.st_uid, Teacher);
            EXPECT_EQ(st.st_gid, Others);
        }
        files::setLookupRoot({});
    }
    ASSERT_TRUE(QDir(root).rename(QStringLiteral("Data"), QStringLiteral("data")));
    for (const QString& folder : {root, data, ksdata, examdata})
        own(folder, 0, 0, 0755);
}

// While the box of open folders waits for its answer, the window it stands over (seen once the box
// is moved or minimised) says the run has begun, never that the bank is up to date: nothing has
// been asked of the server yet.
TEST_F(FrmUpdataTest, TheWindowBehindTheBoxOfOpenFoldersSaysNoUpToDate)
{
    if (!tsupport::AsUser::possible())
        GTEST_SKIP() << "an installation of root's needs root";
    useServer();
    tsupport::installAsRoot(app.path());
    files::setLookupRoot(app.path());
    ASSERT_EQ(::chmod(QFile::encodeName(file(QStringLiteral("ksdata"))).constData(), 0777), 0);
    QStringList behind;
    vb::setMsgBoxResponder([&](const QString& prompt, int, const QString&) {
        if (prompt.startsWith(QStringLiteral("文件夹 ")))
            behind << frmUpdata().Label2->Caption();
        return vb::vbOK;
    });
    openAndRun();
    files::setLookupRoot({});
    EXPECT_EQ(behind, QStringList{QStringLiteral("正在检测新版本……")});
}

// A picture folder open to others while the server's version is the one installed: the files the
// list names there are not the installation's, so the update is offered all the same and brings
// them again, written in place as root's (with a file missing elsewhere), while the data folder's
// files, the installation's own and up to date, stay. Closed, the same list is up to date and
// nothing is asked, also with an open folder where the list names nothing and a file missing.
TEST_F(FrmUpdataTest, AnOpenPictureFolderIsFetchedAgainWithTheVersionUnchanged)
{
    if (!tsupport::AsUser::possible())
        GTEST_SKIP() << "an installation of root's needs root";
    useServer();
    answer = vb::vbYes;
    S().BankVersion = NewStamp;
    serveList({QStringLiteral("D201601021530bank.mxy"), QStringLiteral("E201601021530shot.mxy"), QStringLiteral("D201601021530gone.mxy")});
    server->route(QStringLiteral("/up/pelor/Excel/data/bank.rar"), 200, "server's bank");
    server->route(QStringLiteral("/up/pelor/Excel/examdata/shot.rar"), 200, "server's picture");
    server->route(QStringLiteral("/up/pelor/Excel/data/gone.rar"), 200, "server's missing file");
    write(QStringLiteral("data/288895.mxy"), gbkLines({NewStamp}));
    write(QStringLiteral("data/bank.mxy"), "root's bank", EntryTime);
    write(QStringLiteral("examdata/shot.mxy"), "someone's picture", EntryTime);
    tsupport::installAsRoot(app.path());
    files::setLookupRoot(app.path());
    const QString ksdata = file(QStringLiteral("ksdata"));
    ASSERT_EQ(::chmod(QFile::encodeName(ksdata).constData(), 0777), 0);

    FrmUpdata& closed = openAndRun();
    EXPECT_FALSE(asked());
    EXPECT_EQ(closed.Label2->Caption(), QStringLiteral("已是最新版本，无需升级。"));
    EXPECT_TRUE(fileRequests().filter(QStringLiteral("/up/pelor/")).isEmpty());
    vb::Forms::unloadAll();

    const QString examdata = file(QStringLiteral("examdata"));
    ASSERT_EQ(::chmod(QFile::encodeName(ksdata).constData(), 0755), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(examdata).constData(), 0777), 0);
    msgBoxes.clear();
    openAndRun();
    files::setLookupRoot({});
    EXPECT_TRUE(asked());
    ASSERT_FALSE(msgBoxes.empty());
    EXPECT_TRUE(msgBoxes.front().prompt.startsWith(QStringLiteral("文件夹 ") + examdata)) << msgBoxes.front().prompt.toStdString();
    EXPECT_EQ(msgBoxes.back().prompt, QStringLiteral("已更新2/2文件。请重新打开软件！"));
    EXPECT_EQ(bytes(QStringLiteral("examdata/shot.mxy")), "server's picture");
    EXPECT_EQ(QFileInfo(file(QStringLiteral("examdata/shot.mxy"))).ownerId(), 0u);
    EXPECT_EQ(bytes(QStringLiteral("data/bank.mxy")), "root's bank");
    EXPECT_EQ(fileRequests().filter(QStringLiteral("/up/pelor/")),
              (QStringList{QStringLiteral("/up/pelor/Excel/examdata/shot.rar"), QStringLiteral("/up/pelor/Excel/data/gone.rar")}));
    EXPECT_EQ(ends, 1);
}

// One file the list names in two spellings is one file: fetched once, counted once.
TEST_F(FrmUpdataTest, AFileListedInTwoSpellingsCountsOnce)
{
    useServer();
    answer = vb::vbYes;
    serveList({QStringLiteral("D201601021530Twice.mxy"), QStringLiteral("D201601021530twice.mxy")});
    server->route(QStringLiteral("/up/pelor/Excel/data/Twice.rar"), 200, "first");
    server->route(QStringLiteral("/up/pelor/Excel/data/twice.rar"), 200, "second");
    openAndRun();
    ASSERT_FALSE(msgBoxes.empty());
    EXPECT_EQ(msgBoxes.back().prompt, QStringLiteral("已更新1/1文件。请重新打开软件！"));
    EXPECT_EQ(fileRequests().filter(QStringLiteral("/up/pelor/")), QStringList{QStringLiteral("/up/pelor/Excel/data/twice.rar")});
    EXPECT_EQ(bytes(QStringLiteral("data/Twice.mxy")), "second");
}
