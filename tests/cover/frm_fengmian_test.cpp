// The cover window: its load and header, the announcement, the replay of a panel, the help
// pages, the units panel and the start of unit practice.
#include "cover_fixture.h"

#include "controls/frm_qvmsgbox.h"
#include "cover/cover_faces.h"
#include "cover/frm_fengmian.h"
#include "platform/clock.h"
#include "platform/desktop.h"
#include "forms/forms.h"
#include "web/view.h"
#include "forms/picture.h"
#include "files/installation_file.h"
#include "net/http.h"
#include "session/frm_logon.h"
#include "session/frm_tm.h"
#include "simwindow/frm_main.h"
#include "support/as_user.h"
#include "support/events.h"
#include "update/frm_updata.h"

#include <algorithm>
#include <QBuffer>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QScreen>
#include <QUrl>

#include <sys/stat.h>
#include <unistd.h>

using namespace covertest;
using platform::Clock;
using vb::Forms;

namespace {

// Fixture for the cover. It fills the session's configuration, a three-unit bank, a version, an
// announcement and progress, and it captures message boxes, plain messages and opened addresses
// instead of showing or launching them.
class FrmFengmianTest : public InstallationTest {
protected:
    void SetUp() override
    {
        InstallationTest::SetUp();
        SessionState& s = S();
        // Entries 1-4 are the addresses the links test expects to be opened. Entries 16, 10 and 11
        // become the header's site, phone and QQ captions.
        s.sysInfo[1] = QStringLiteral("https://maker.example/");
        s.sysInfo[2] = QStringLiteral("https://second.example/");
        s.sysInfo[3] = QStringLiteral("mailto:qq@example.com");
        s.sysInfo[4] = QStringLiteral("mailto:qq2@example.com");
        s.sysInfo[10] = QStringLiteral("010-1234");
        s.sysInfo[11] = QStringLiteral("12345");
        s.sysInfo[16] = QStringLiteral("maker.example");
        s.sysInfo[26] = QStringLiteral("2015");
        // A colour in &H form; the header labels come out as (0x66, 0x66, 0x66).
        s.sysInfo[29] = QStringLiteral("&H666666");
        // Left edges of the four header labels are 240 + 2400 * i, so label 3 sits at 240 + 7200 =
        // 7440.
        for (int i = 0; i < 4; ++i)
            s.sysInfo[static_cast<std::size_t>(30 + i)] = QString::number(240 + 2400 * i);
        s.ModuleTitle = QStringLiteral("电子表格");
        const QString titles[] = {QStringLiteral("数据输入"), QStringLiteral("公式"), QStringLiteral("图表")};
        for (int u = 0; u < 3; ++u)
            s.UnitTable[static_cast<std::size_t>(u)][0] = titles[u];
        // A count line, then a line of two-digit unit sizes 04, 03 and 02. These match the banks
        // written below and UnitTable[0][1] = "4" in the units test.
        writeLines(data(QStringLiteral("288891")), {QStringLiteral("0003"), QStringLiteral("040302")});
        // The spaces around the version are trimmed, so BankVersion reads 202601011200.
        writeLines(data(QStringLiteral("288895")), {QStringLiteral(" 202601011200 ")});
        // The announcement: its text with ◎ as the line break, its colour (&HFF, shown red) and
        // its link.
        writeLines(record(QStringLiteral("170100")), {QStringLiteral(" 新题库◎已发布 "), QStringLiteral("&HFF"), QStringLiteral("https://news.example/")});
        // Progress that does not fit the units. The load cuts unit 0's TFTFTT to TFTF, fills unit
        // 1's empty line with FFF and cuts unit 2's TFTF to TF.
        writeLines(record(QStringLiteral("288893")), {QStringLiteral("TFTFTT"), QString(), QStringLiteral("TFTF")});
        writeBank(0, {1, 1, 1, 1});
        writeBank(1, {2, 1, 1});
        writeBank(2, {1, 2});
        // Modal boxes are recorded and unloaded without setting MsgBoxResult.
        vb::setModalResponder([this](vb::Form& f) {
            if (auto* box = qobject_cast<FrmQVMSGBOX*>(&f))
                boxes << box->LblTitle->Caption() + u'|' + box->LblPrompt->Caption();
            vb::Unload(f);
        });
        // Plain message boxes are recorded and answered OK.
        vb::setMsgBoxResponder([this](const QString& prompt, int, const QString&) {
            messages << prompt;
            return vb::vbOK;
        });
        // Addresses the cover asks to open are recorded, not launched.
        platform::setOpenAddressObserver([this](const QString& a) { opened << a; });
    }
    void TearDown() override
    {
        Forms::unloadAll();
        vb::setModalResponder({});
        vb::setMsgBoxResponder({});
        platform::setOpenAddressObserver({});
        InstallationTest::TearDown();
    }

    QStringList boxes, messages, opened;
};

// The load alone sets the header, caption, counts and announcement, and it leaves every panel
// hidden.
TEST_F(FrmFengmianTest, LoadBuildsABorderlessCentredPageWithHeaderAndHiddenPanels)
{
    FrmFengmian& f = frmFengmian();
    f.Show();
    EXPECT_EQ(f.BorderStyle(), 0);
    EXPECT_EQ(f.width(), 800);
    EXPECT_EQ(f.height(), 600);
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // The window must be centred on the primary screen within one pixel.
    EXPECT_LE(std::abs(f.frameGeometry().center().x() - screen.center().x()), 1);
    EXPECT_LE(std::abs(f.frameGeometry().center().y() - screen.center().y()), 1);

    EXPECT_EQ(S().BankVersion, QStringLiteral("202601011200"));
    // The header captions come from the version and the configuration set in SetUp.
    EXPECT_EQ(f.LblInfo(0).Caption(), QStringLiteral("题库版本：V 202601011200 "));
    EXPECT_EQ(f.LblInfo(1).Caption(), QStringLiteral("官方网站：maker.example"));
    EXPECT_EQ(f.LblInfo(2).Caption(), QStringLiteral("客服电话：010-1234"));
    EXPECT_EQ(f.LblInfo(3).Caption(), QStringLiteral("客服QQ：12345"));
    EXPECT_EQ(f.LblInfo(3).Left(), 7440);
    EXPECT_EQ(f.LblInfo(0).ForeColor(), QColor(0x66, 0x66, 0x66));
    EXPECT_EQ(f.LblCaption->Caption(), QStringLiteral("电子表格"));
    EXPECT_EQ(S().PaperCount, 0);
    EXPECT_EQ(S().UnitCount, 3);

    // ◎ is shown as a line break, and the picture behind the strip takes the label's size.
    EXPECT_EQ(f.LblAD->Caption(), QStringLiteral("新题库\r\n已发布"));
    EXPECT_EQ(f.LblAD->ForeColor(), QColor(255, 0, 0));
    EXPECT_EQ(f.PicAd->Width(), f.LblAD->Width());
    EXPECT_EQ(f.PicAd->Height(), f.LblAD->Height());
    for (vb::Control* c : std::initializer_list<vb::Control*>{f.PicTOP, f.PicTiKu, f.PicKaCH, f.PicBiaoZhi, f.PicCuoTi, f.PicHelp, f.PicAd})
        EXPECT_FALSE(c->Visible());
    EXPECT_FALSE(f.ClickBotn(0).Visible());
    EXPECT_TRUE(f.ClickBotn(8).Visible());
    EXPECT_EQ(f.ClickBotn(2).Left(), f.ClickBotn(13).Left());
    EXPECT_EQ(f.ClickBotn(3).Left(), f.ClickBotn(14).Left());
    // Button 6's left edge is 750 + 2700 * 2 = 6150.
    EXPECT_EQ(f.ClickBotn(6).Left(), 750 + 2700 * 2);

    // The help panel is ready on its first page.
    EXPECT_EQ(f.LlbHelpCAP->Caption(), QStringLiteral("软件介绍"));
    EXPECT_FALSE(f.ClickBotn(32).Enabled());
}

// The splash decodes the cover's faces while it waits; the cover's load then finds every face
// it shows already decoded.
TEST_F(FrmFengmianTest, TheFacesDecodedAheadAreAllTheFacesTheLoadReads)
{
    // All hundred faces l20000-l20099 and l62011 are written so no decode fails. After the decode
    // ahead has finished, showing the cover and processing events must leave the decode count
    // unchanged.
    QImage face(4, 4, QImage::Format_RGB32);
    face.fill(Qt::gray);
    for (int n = 20000; n <= 20099; ++n)
        ASSERT_TRUE(face.save(data(QStringLiteral("l%1").arg(n)), "PNG"));
    ASSERT_TRUE(face.save(data(QStringLiteral("l62011")), "PNG"));

    cover::prefetchCoverFaces();
    vb::waitForDecodeAhead();
    const quint64 ahead = vb::picturesDecoded();
    frmFengmian().Show();
    EXPECT_EQ(vb::picturesDecoded(), ahead);
    QCoreApplication::processEvents();
    EXPECT_EQ(vb::picturesDecoded(), ahead) << "a decoded face is not decoded again";
}

// The pictures of what the home page does not show are checked at the load and reported as
// ever, and decoded only when they first show.
TEST_F(FrmFengmianTest, FacesOfHiddenPanelsAreCheckedAtTheLoadAndDecodedWhenShown)
{
    // l20053 is a green 40 by 40 picture that PicTiKu shows; l20052 is then removed and l20058 is
    // made text.
    QImage face(4, 4, QImage::Format_RGB32);
    face.fill(Qt::gray);
    for (int n = 20000; n <= 20099; ++n)
        ASSERT_TRUE(face.save(data(QStringLiteral("l%1").arg(n)), "PNG"));
    QImage panel(40, 40, QImage::Format_RGB32);
    panel.fill(Qt::green);
    ASSERT_TRUE(panel.save(data(QStringLiteral("l20053")), "PNG"));
    QFile::remove(data(QStringLiteral("l20052")));                         // the top bar's, at the load
    writeLines(data(QStringLiteral("l20058")), {QStringLiteral("no picture")}); // the wrong list's, at the build
    const quint64 before = vb::picturesDecoded();
    FrmFengmian& f = frmFengmian();
    f.Show();
    // A report counts when a single log line holds both the step's tag and the error.
    const QStringList lines = log().split(u'\n');
    const auto reported = [&lines](const QString& tag, const QString& text) {
        return std::any_of(lines.begin(), lines.end(), [&](const QString& l) { return l.contains(tag) && l.contains(text); });
    };
    EXPECT_TRUE(reported(QStringLiteral("fmload"), QStringLiteral("File not found"))) << log().toStdString();
    EXPECT_TRUE(reported(QStringLiteral("fengmaincsh"), QStringLiteral("Invalid picture"))) << log().toStdString();
    const quint64 shown = vb::picturesDecoded();
    // PicTiKu is hidden at the load. Pressing 16 shows it; the pixel at (20, 20) inside it must be
    // green, and the decode count must grow past its value at the load.
    EXPECT_FALSE(f.PicTiKu->widget()->isVisible());

    f.ClickBotn_Click(16);
    ASSERT_TRUE(f.PicTiKu->widget()->isVisible());
    const QPoint inside = f.PicTiKu->widget()->mapTo(&f, QPoint(20, 20));
    EXPECT_EQ(f.grab().toImage().pixelColor(inside), QColor(Qt::green));
    EXPECT_GT(vb::picturesDecoded(), shown) << "the panel's pictures are decoded as they show";
    EXPECT_GT(shown, before);
}

// A face whose header reads well but whose picture does not decode is reported at the first
// load, its decode ahead waited for; a face replaced by no picture after the load is reported
// when it first shows.
TEST_F(FrmFengmianTest, SpoiltFacesAreReportedAtTheLoadAndAsTheyShow)
{
    QImage face(4, 4, QImage::Format_RGB32);
    face.fill(Qt::gray);
    for (int n = 20000; n <= 20099; ++n)
        ASSERT_TRUE(face.save(data(QStringLiteral("l%1").arg(n)), "PNG"));
    // The panels' face: a header of 40 rows over the picture data of one.
    const auto png = [](QSize size) {
        QImage img(size, QImage::Format_RGB32);
        img.fill(Qt::green);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        img.save(&buffer, "PNG");
        return bytes;
    };
    QFile panel(data(QStringLiteral("l20053")));
    ASSERT_TRUE(panel.open(QIODevice::WriteOnly));
    // A PNG's first 33 bytes are its 8-byte signature and its 25-byte IHDR chunk. The file
    // therefore declares 40 by 40 but carries the image data of a 40 by 1 picture, so it does not
    // decode.
    panel.write(png({40, 40}).left(33) + png({40, 1}).mid(33));
    panel.close();
    // Counts the log lines in which fmload is followed by Invalid picture.
    const auto invalid = [this] {
        return log().count(QRegularExpression(QStringLiteral("fmload.*Invalid picture")));
    };

    cover::prefetchCoverFaces();
    FrmFengmian& f = frmFengmian();
    f.Show();
    vb::dropDecodedAhead();
    // There must be exactly one report for l20053, made at the load even though its decode was
    // started ahead.
    EXPECT_EQ(invalid(), 1) << log().toStdString();

    // l20052 is turned into text after the load. Showing PicTOP with button 16 and grabbing the
    // window paints it and adds a second report.
    writeLines(data(QStringLiteral("l20052")), {QStringLiteral("no picture")}); // the top bar's
    f.ClickBotn_Click(16);
    ASSERT_TRUE(f.PicTOP->widget()->isVisible());
    f.grab();
    EXPECT_EQ(invalid(), 2) << log().toStdString();
}

TEST_F(FrmFengmianTest, TheInputMethodOptionIsReadAsItsNumber)
{
    // An option line of 1, with or without spaces, gives -1; 0 or an empty line gives 0. Setting 7
    // first shows that the load writes the value every time.
    const std::pair<const char*, int> cases[] = {{"1", -1}, {" 1", -1}, {"1 ", -1}, {"0", 0}, {"", 0}};
    for (const auto& [line, on] : cases) {
        writeLines(record(QStringLiteral("288890")), {QString::fromLatin1(line)});
        S().ImeHelperOn = 7;
        frmFengmian();
        EXPECT_EQ(S().ImeHelperOn, on) << '"' << line << '"';
        // Unloading makes each case build a new cover that reads the option again.
        Forms::unloadAll();
    }
}

// Without the announcement record the strip is empty, black and has no link. The failure is logged
// under fmload, and the rest of the page still loads.
TEST_F(FrmFengmianTest, MissingAnnouncementGivesAnEmptyStripAndAReport)
{
    QFile::remove(record(QStringLiteral("170100")));
    FrmFengmian& f = frmFengmian();
    EXPECT_EQ(f.LblAD->Caption(), QString());
    EXPECT_EQ(f.LblAD->ForeColor(), QColor(0, 0, 0));
    EXPECT_TRUE(f.AnnouncementLink.isEmpty());
    EXPECT_TRUE(log().contains(QStringLiteral("fmload"))) << log().toStdString();
    EXPECT_EQ(f.LblCaption->Caption(), QStringLiteral("电子表格")) << "the page is built all the same";
}

// The announcement is the installation's: shown when root, the installation's owner or the
// record folder's owner made it (a teacher's folder), not when another user put it in a record
// folder others may write in, nor in a folder others may rename in (a group folder without the
// sticky bit); that one is named in the run log, once a run however often the cover loads.
TEST_F(FrmFengmianTest, OnlyTheInstallationsAnnouncementIsShown)
{
    // Giving files to other users with chown needs an effective uid of 0; without it the test is
    // skipped.
    if (::geteuid() != 0)
        GTEST_SKIP() << "giving a file to another user needs root";
    constexpr uid_t Teacher = 4242;
    constexpr uid_t Other = 65534;
    // Each case sets the announcement's owner, the record folder's owner and mode, and whether the
    // announcement shows. Modes: 03775 is group-writable with setgid and sticky, 01777
    // world-writable with sticky, 02777 world-writable with setgid, and 02775 group-writable with
    // setgid but no sticky bit.
    const struct {
        const char* what;
        uid_t fileOwner;
        uid_t folderOwner;
        mode_t folderMode;
        bool shown;
    } cases[] = {
        {"root's", 0, 0, 0755, true},
        {"the teacher's in their folder", Teacher, Teacher, 0755, true},
        {"root's in the teacher's sticky group folder", 0, Teacher, 03775, true},
        {"another user's in a folder open to all", Other, 0, 01777, false},
        {"another user's in the teacher's folder", Other, Teacher, 02777, false},
        {"root's in the teacher's group folder without the sticky bit", 0, Teacher, 02775, false},
    };
    const QString note = QStringLiteral("公告未被显示：") + record(QStringLiteral("170100"));
    const QByteArray folder = QFile::encodeName(app.filePath(QStringLiteral("ksdata")));
    const QByteArray announcement = QFile::encodeName(record(QStringLiteral("170100")));
    bool anothersSeen = false;
    for (const auto& c : cases) {
        ASSERT_EQ(::chown(announcement.constData(), c.fileOwner, c.fileOwner), 0);
        ASSERT_EQ(::chown(folder.constData(), c.folderOwner, c.folderOwner), 0);
        ASSERT_EQ(::chmod(folder.constData(), c.folderMode), 0);
        // The cover is loaded twice per case to show the note is not repeated on a second load.
        for (int load = 0; load < 2; ++load) {
            const FrmFengmian& f = frmFengmian();
            EXPECT_EQ(f.LblAD->Caption(), c.shown ? QStringLiteral("新题库\r\n已发布") : QString()) << c.what;
            EXPECT_EQ(f.AnnouncementLink.isEmpty(), !c.shown) << c.what;
            Forms::unloadAll();
        }
        // Once the first hidden case has been seen the note's count stays at 1 to the end, so
        // later hidden cases and loads add no second note in the same run.
        anothersSeen = anothersSeen || !c.shown;
        EXPECT_EQ(files::fromGbk(fileBytes(S().RunLogPath)).count(note), anothersSeen ? 1 : 0) << c.what;
    }
    ::chown(folder.constData(), 0, 0);
    ::chmod(folder.constData(), 0755);
}

// The bank version and the announcement are the installation's only when they and every folder
// and link up to the installation are root's or its owner's (the record folder's owner's too, for
// the announcement). Another user's version is no version: the cover shows none, the update is
// offered, and the run log names it once however often the cover loads; an announcement reached
// through a folder another user made is not shown.
TEST_F(FrmFengmianTest, TheBankVersionAndTheAnnouncementAreTheInstallationsUpToItsFolder)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "giving a file to another user needs root";
    constexpr uid_t Teacher = 4242;
    constexpr uid_t Other = 65534;
    // lchown changes a link's own owner rather than its target's. chmod is skipped for links
    // because it would change the target.
    const auto own = [](const QString& path, uid_t owner, mode_t mode) {
        ASSERT_EQ(::lchown(QFile::encodeName(path).constData(), owner, owner), 0);
        if (!QFileInfo(path).isSymLink()) {
            ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
        }
    };
    const QString ksdata = app.filePath(QStringLiteral("ksdata"));
    const QString announcement = record(QStringLiteral("170100"));
    const struct {
        const char* what;
        std::function<void()> setUp;
        bool versionShown;
        bool announcementShown;
    } cases[] = {
        {"an installation as a package puts it", [] {}, true, true},
        {"another user's version in a data folder open to all",
         [&] {
             // The data folder excel becomes writable by all, and the version file becomes another
             // user's.
             own(app.filePath(QStringLiteral("excel")), 0, 0777);
             writeLines(data(QStringLiteral("288895")), {QStringLiteral("209912312359")});
             own(data(QStringLiteral("288895")), Other, 0644);
         },
         false, true},
        {"root's older file renamed onto the version's name by another user in a data folder open to all",
         [&] {
             own(app.filePath(QStringLiteral("excel")), 0, 0777);
             writeLines(data(QStringLiteral("288806")), {QStringLiteral("209912312359")});
             // The installation folder is made 0755 so the other user can reach excel. Under
             // AsUser for that user, the version file is moved aside and root's older file 288806
             // is renamed onto the version's name.
             ASSERT_EQ(::chmod(QFile::encodeName(app.path()).constData(), 0755), 0);
             const tsupport::AsUser other(Other, Other, app.path());
             ASSERT_TRUE(other.ok());
             ASSERT_TRUE(QFile::rename(data(QStringLiteral("288895")), data(QStringLiteral(".v"))));
             ASSERT_TRUE(QFile::rename(data(QStringLiteral("288806")), data(QStringLiteral("288895"))));
         },
         false, true},
        {"the announcement in the teacher's record folder", [&] { own(ksdata, Teacher, 03775), own(announcement, Teacher, 0644); }, true, true},
        {"the teacher's link to the announcement in a folder another user made in it",
         [&] {
             // The record folder becomes the teacher's (setgid, sticky). A subfolder, theirs,
             // owned by the other user, holds the real announcement, and the announcement's path
             // becomes a teacher-owned link into it.
             own(ksdata, Teacher, 03775);
             QDir(ksdata).mkdir(QStringLiteral("theirs"));
             ASSERT_TRUE(QFile::rename(announcement, ksdata + QStringLiteral("/theirs/170100.mxy")));
             own(ksdata + QStringLiteral("/theirs"), Other, 0755);
             ASSERT_EQ(::symlink("theirs/170100.mxy", QFile::encodeName(announcement).constData()), 0);
             own(announcement, Teacher, 0);
         },
         true, false},
    };
    // The list says the bank version of the installation as the fixture writes it.
    qputenv("TALVESK_UPDATE_URL", "http://up.example");
    // The update check goes to a fake server that answers only 288895.txt, with the fixture's
    // version. An update is therefore offered exactly when the local version was rejected and
    // reads as none.
    net::setFakeNetwork([](const QUrl& url) {
        return url.path().endsWith(u"288895.txt") ? net::FakeAnswer{200, files::toGbk(QStringLiteral("202601011200\r\n"))}
                                                  : net::FakeAnswer{404, {}};
    });
    int run = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts with the fixture's SetUp and ends with its TearDown inside the loop.
        // The SetUp after the loop balances the TearDown the framework runs after the test.
        SetUp();
        // Each case a run of its own, with a log of its own.
        S().RunLogPath += QString::number(++run);
        files::setLookupRoot(app.path());
        c.setUp();
        QFile::remove(S().RunLogPath);
        // Two loads per case, because the rejection notes must appear once however often the cover
        // loads.
        for (int load = 0; load < 2; ++load) {
            FrmFengmian& f = frmFengmian();
            EXPECT_EQ(f.LblInfo(0).Caption(), c.versionShown ? QStringLiteral("题库版本：V 202601011200 ") : QStringLiteral("题库版本：V"));
            EXPECT_EQ(S().BankVersion, c.versionShown ? QStringLiteral("202601011200") : QString());
            EXPECT_EQ(f.LblAD->Caption(), c.announcementShown ? QStringLiteral("新题库\r\n已发布") : QString());
            messages.clear();
            // Button 8 runs the update check, and the clock is advanced 100 ms before the messages
            // are checked.
            f.ClickBotn_Click(8);
            Clock::advance(100);
            EXPECT_EQ(messages.contains(QStringLiteral("题库有新文件，是否要进行升级？")), !c.versionShown);
            Forms::unloadAll();
        }
        const QString log = files::fromGbk(fileBytes(S().RunLogPath));
        // In a folder others may rename in, whoever's file stands there: the folder and its command.
        const QString open = app.filePath(QStringLiteral("excel"));
        // A rejected version is logged with the data file, the folder and the note that other
        // users can write there, together with the command text for that folder.
        EXPECT_EQ(log.count(QStringLiteral("题库版本未被采用：") + data(QStringLiteral("288895")) + QStringLiteral("（文件夹 ") + open +
                            QStringLiteral(" 别的用户可以写入）")),
                  c.versionShown ? 0 : 1);
        EXPECT_EQ(log.count(files::openFolderText(open, S().DataDir)), c.versionShown ? 0 : 1);
        EXPECT_EQ(log.count(QStringLiteral("别的用户的公告未被显示：") + announcement), c.announcementShown ? 0 : 1);
        files::setLookupRoot({});
        TearDown();
        // Ownership and modes are restored, and the link's subfolder and the announcement are
        // removed, so the next case's SetUp writes its own files.
        for (const QString& path : {ksdata, app.filePath(QStringLiteral("excel"))})
            own(path, 0, 0755);
        QDir(ksdata + QStringLiteral("/theirs")).removeRecursively();
        QFile::remove(announcement);
    }
    net::setFakeNetwork({});
    qunsetenv("TALVESK_UPDATE_URL");
    SetUp();
}

// ReturnPage 18 reopens PicBiaoZhi once TimFH fires. Nothing shows at 99 ms; at 100 ms the panel
// shows with the top bar and strip, button 18 is disabled, the timer is off and ReturnPage is
// kept.
TEST_F(FrmFengmianTest, ReturnPageIsReplayedOnceAHundredMillisecondsAfterTheCoverShows)
{
    S().ReturnPage = 18;
    FrmFengmian& f = frmFengmian();
    f.TimFH->setEnabled(true);
    f.Show();
    Clock::advance(99);
    EXPECT_FALSE(f.PicBiaoZhi->Visible());
    Clock::advance(1);
    EXPECT_TRUE(f.PicBiaoZhi->Visible());
    EXPECT_TRUE(f.PicTOP->Visible());
    EXPECT_TRUE(f.PicAd->Visible());
    EXPECT_FALSE(f.ClickBotn(18).Enabled());
    EXPECT_FALSE(f.TimFH->Enabled());
    EXPECT_EQ(S().ReturnPage, 18);
}

// Buttons 4, 17, 6, 19 and 11 each show their own panel with the top bar and strip, and 15 hides
// all of them. After the round, every button from 15 to 19 is enabled again.
TEST_F(FrmFengmianTest, PanelCommandsShowOnePanelAndHomeHidesThemAll)
{
    FrmFengmian& f = frmFengmian();
    f.Show();
    const struct {
        int index;
        vb::PictureBox* panel;
    } cases[] = {{4, f.PicTiKu}, {17, f.PicKaCH}, {6, f.PicBiaoZhi}, {19, f.PicCuoTi}, {11, f.PicHelp}, {15, nullptr}};
    for (const auto& c : cases) {
        f.ClickBotn_Click(c.index);
        for (vb::PictureBox* p : {f.PicTiKu, f.PicKaCH, f.PicBiaoZhi, f.PicCuoTi, f.PicHelp})
            EXPECT_EQ(p->Visible(), p == c.panel) << c.index;
        EXPECT_EQ(f.PicTOP->Visible(), c.panel != nullptr) << c.index;
        EXPECT_EQ(f.PicAd->Visible(), c.panel != nullptr) << c.index;
    }
    for (int i = 15; i <= 19; ++i)
        EXPECT_TRUE(f.ClickBotn(i).Enabled());
}

// Button 8 opens the update window and counts it in UpdateWindowShown; the cover stays visible.
TEST_F(FrmFengmianTest, UpdateCommandOpensTheUpdateWindowBesideTheCover)
{
    FrmFengmian& f = frmFengmian();
    f.Show();
    ASSERT_EQ(S().UpdateWindowShown, 0);
    f.ClickBotn_Click(8);
    EXPECT_EQ(S().UpdateWindowShown, 1);
    EXPECT_TRUE(Forms::isLoaded<FrmUpdata>());
    EXPECT_TRUE(frmUpdata().Visible());
    EXPECT_TRUE(f.Visible());
}

// Only a left press on picShouYe starts a window drag, which is counted through the drag observer.
TEST_F(FrmFengmianTest, LeftPressOnTheHomePictureDragsAndExitAnsweredNoKeepsTheCover)
{
    QImage home(40, 40, QImage::Format_RGB32);
    home.fill(Qt::blue);
    ASSERT_TRUE(home.save(data(QStringLiteral("l20051")), "PNG"));
    FrmFengmian& f = frmFengmian();
    f.Show();
    int drags = 0;
    vb::setDragObserver([&drags](vb::Form&) { ++drags; });
    tsupport::press(*f.picShouYe, vb::vbRightButton);
    tsupport::release(*f.picShouYe, vb::vbRightButton);
    EXPECT_EQ(drags, 0);
    tsupport::press(*f.picShouYe, vb::vbLeftButton);
    tsupport::release(*f.picShouYe, vb::vbLeftButton);
    EXPECT_EQ(drags, 1);
    vb::setDragObserver({});

    S().MsgBoxResult = 1; // left by an earlier question
    // Button 3 asks to exit. The responder unloads the box without setting a result and the cover
    // stays, so the stale 1 is not taken as a yes.
    f.ClickBotn_Click(3);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0], QStringLiteral("退出系统|\r\n\r\n\r\n您确实要退出学习软件吗？"));
    EXPECT_TRUE(Forms::isLoaded<FrmFengmian>());
    EXPECT_TRUE(f.isVisible());
}

TEST_F(FrmFengmianTest, HelpTabsShowTheirTitlesAndPages)
{
    // Page files l38180 and l38183 belong to buttons 32 and 35; button i shows l3818(i - 32).
    writeLines(data(QStringLiteral("l38180")), {QStringLiteral("<html><body>介绍页</body></html>")});
    writeLines(data(QStringLiteral("l38183")), {QStringLiteral("<html><body>技巧页</body></html>")});
    // The program itself lays the pages out off the window, counting its starts.
    const QString starts = QDir(app.path()).filePath(QStringLiteral("starts"));
    // The layout process runs through a shell that appends a line to starts and then execs the
    // test program with the same arguments, so started() counts its launches.
    vb::WebView::setLayoutProcessHooks({QStringLiteral("/bin/sh"), QStringLiteral("-c"), QStringLiteral("echo >>'%1'; exec \"$0\" \"$@\"").arg(starts),
                                        QCoreApplication::applicationFilePath()},
                                       {});
    const auto started = [&] {
        QFile file(starts);
        return file.open(QIODevice::ReadOnly) ? int(file.readAll().count('\n')) : 0;
    };
    FrmFengmian& f = frmFengmian();
    f.Show();
    // The help panel's first page is opened with the cover, and laid out once the panel is seen.
    EXPECT_EQ(started(), 0);
    tsupport::click(f.ClickBotn(11));
    EXPECT_EQ(started(), 1);
    EXPECT_TRUE(f.WebHelpCON->documentText().contains(QStringLiteral("介绍页")));
    const QString titles[] = {QStringLiteral("软件介绍"), QStringLiteral("备考指南"), QStringLiteral("考试大纲"),
                              QStringLiteral("答题技巧"), QStringLiteral("常见问题")};
    // Each help button shows its title and is the only one of buttons 32-36 that is disabled.
    for (int i = 32; i <= 36; ++i) {
        f.ClickBotn_Click(i);
        EXPECT_EQ(f.LlbHelpCAP->Caption(), titles[i - 32]);
        for (int j = 32; j <= 36; ++j)
            EXPECT_EQ(f.ClickBotn(j).Enabled(), j != i);
        if (i == 35) {
            EXPECT_TRUE(f.WebHelpCON->documentText().contains(QStringLiteral("技巧页")));
        }
    }
    vb::WebView::setLayoutProcessHooks({}, {});
}

TEST_F(FrmFengmianTest, HelpPagesThatCannotBeShownShowANoticeInsteadOfTheLastPage)
{
    const auto writeBytes = [](const QString& path, const QByteArray& bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    writeBytes(data(QStringLiteral("l38180")), "<html><body><p>\xe4\xbb\x8b\xe7\xbb\x8d\xe9\xa1\xb5</p></body></html>"); // 介绍页
    writeBytes(data(QStringLiteral("l38182")), QByteArray("<div>").repeated(200'000) + "x");
    writeBytes(data(QStringLiteral("l38183")), QByteArray(50 * 1024 * 1024, 'x'));
    writeBytes(data(QStringLiteral("l38184")), QByteArray());
    const QString missing = QStringLiteral("此帮助页不存在或无法打开。"), past = QStringLiteral("此帮助页过大或过于复杂，未显示。");
    const struct {
        int button;
        QString title, shows;
    } cases[] = {
        {33, QStringLiteral("备考指南"), missing},        // no such file
        {34, QStringLiteral("考试大纲"), past},           // 200,000 nested elements
        {32, QStringLiteral("软件介绍"), QStringLiteral("介绍页")},
        {35, QStringLiteral("答题技巧"), past},           // 50 MB
        {36, QStringLiteral("常见问题"), QString()},      // empty
    };
    FrmFengmian& f = frmFengmian();
    f.Show();
    tsupport::click(f.ClickBotn(11));
    ASSERT_TRUE(f.PicHelp->Visible());
    // Each case names a button, the title it sets and the exact text the pane must show. A
    // readable page stands between the failing ones, so each notice is seen replacing a page
    // rather than staying from an earlier one.
    for (const auto& c : cases) {
        tsupport::click(f.ClickBotn(c.button));
        EXPECT_EQ(f.LlbHelpCAP->Caption(), c.title);
        EXPECT_EQ(f.WebHelpCON->documentText(), c.shows) << c.button;
        for (int j = 32; j <= 36; ++j)
            EXPECT_EQ(f.ClickBotn(j).Enabled(), j != c.button) << c.button;
    }
}

// Links on button 33's page: no refused link changes the page or is opened, web and mail links go
// to the desktop in order, and links to data-folder pages open in the pane.
TEST_F(FrmFengmianTest, HelpLinksOpenOnlyWebAndMailOnTheDesktopAndPagesOfTheDataFolderInThePane)
{
    const QString outside = QDir(app.path()).filePath(QStringLiteral("outside.htm"));
    writeLines(outside, {QStringLiteral("<p>outside</p>")});
    const QStringList refused = {
        QStringLiteral("javascript:alert(1)"), QUrl::fromLocalFile(outside).toString(), QStringLiteral("file:///etc/hostname"),
        QStringLiteral("data:text/html,<p>x</p>"), QStringLiteral("ftp://example.com/file"), QStringLiteral("../outside.htm"),
        QStringLiteral("../../../../etc/hostname"),
    };
    const QStringList desktop = {QStringLiteral("https://example.com/help"), QStringLiteral("mailto:help@example.com")};
    QStringList page = {QStringLiteral("<html><body><p>start</p>")};
    // Each link is labelled link<i>z, and its address is HTML-escaped into the href.
    for (int i = 0; i < refused.size() + desktop.size(); ++i)
        page << QStringLiteral("<p><a href=\"%1\">link%2z</a></p>").arg((refused + desktop)[i].toHtmlEscaped()).arg(i);
    // The tips page is named in upper case here, yet the click below still reaches it.
    page << QStringLiteral("<p><a href=\"L38183.MXY\">to tips</a></p></body></html>");
    writeLines(data(QStringLiteral("l38181")), page);
    writeLines(data(QStringLiteral("l38183")), {QStringLiteral("<p>tips</p><p><a href=\"sub/more.htm\">more</a></p>")});
    QDir(app.path()).mkpath(QStringLiteral("excel/sub"));
    writeLines(app.filePath(QStringLiteral("excel/sub/more.htm")), {QStringLiteral("<p>more tips</p>")});

    FrmFengmian& f = frmFengmian();
    f.Show();
    tsupport::click(f.ClickBotn(11));
    tsupport::click(f.ClickBotn(33));
    const QString start = f.WebHelpCON->documentText();
    for (int i = 0; i < refused.size() + desktop.size(); ++i) {
        // clickPageText must find each label, and after any of these links the pane still shows
        // the start page.
        ASSERT_TRUE(tsupport::clickPageText(*f.WebHelpCON, QStringLiteral("link%1z").arg(i)));
        EXPECT_EQ(f.WebHelpCON->documentText(), start) << i;
    }
    // Only the two desktop addresses were opened, and in their order.
    EXPECT_EQ(opened, desktop);

    // A link to another of the five pages marks that page's button, and the page left behind
    // can be pressed again; a page of the data folder that is none of them marks none.
    ASSERT_TRUE(tsupport::clickPageText(*f.WebHelpCON, QStringLiteral("to tips")));
    EXPECT_TRUE(f.WebHelpCON->documentText().startsWith(QStringLiteral("tips")));
    EXPECT_EQ(f.LlbHelpCAP->Caption(), QStringLiteral("答题技巧"));
    for (int j = 32; j <= 36; ++j)
        EXPECT_EQ(f.ClickBotn(j).Enabled(), j != 35) << j;
    // sub/more.htm lies in excel/sub, a data-folder page that is none of the five, so every help
    // button is enabled.
    ASSERT_TRUE(tsupport::clickPageText(*f.WebHelpCON, QStringLiteral("more")));
    EXPECT_TRUE(f.WebHelpCON->documentText().startsWith(QStringLiteral("more tips")));
    for (int j = 32; j <= 36; ++j)
        EXPECT_TRUE(f.ClickBotn(j).Enabled()) << j;
    // Pressing 33 again returns to the start page and disables its button.
    tsupport::click(f.ClickBotn(33));
    EXPECT_EQ(f.WebHelpCON->documentText(), start);
    EXPECT_FALSE(f.ClickBotn(33).Enabled());
}

// The announcement's link from the record is opened. A local program path set afterwards is not
// opened but logged.
TEST_F(FrmFengmianTest, LinksOfTheAnnouncementAndOfTheConfiguration)
{
    FrmFengmian& f = frmFengmian();
    f.LblAD->Click();
    f.AnnouncementLink = QStringLiteral("C:\\Windows\\system32\\calc.exe");
    f.LblAD->Click();
    EXPECT_EQ(opened, QStringList{QStringLiteral("https://news.example/")});
    EXPECT_TRUE(log().contains(QStringLiteral("calc.exe"))) << "what is not opened is logged";

    opened.clear();
    // The nine header labels and button 12 give seven openings, in the order listed.
    for (int i : {0, 1, 2, 3, 17, 18, 19, 20, 21})
        f.LblInfo(i).Click();
    f.ClickBotn_Click(12);
    EXPECT_EQ(opened, (QStringList{S().sysInfo[1], S().sysInfo[3], S().sysInfo[1], S().sysInfo[2], S().sysInfo[4],
                                   S().sysInfo[3], S().sysInfo[2]}));
    opened.clear();
    // With sysInfo[26] changed, label 1 still opens exactly one address, but not sysInfo[1].
    S().sysInfo[26] = QStringLiteral(" 2099xyz");
    f.LblInfo(1).Click();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_NE(opened[0], S().sysInfo[1]) << "the built-in address";
}

TEST_F(FrmFengmianTest, UnitsPanelFitsProgressAndShowsTheChart)
{
    FrmFengmian& f = frmFengmian();
    // The load fits the progress to the unit sizes 4, 3 and 2 and follows it with 23 empty lines.
    // Unit 0 then has 4 questions, 2 of them learned (the T's of TFTF).
    EXPECT_EQ(fileBytes(record(QStringLiteral("288893"))),
              QByteArray("TFTF\r\nFFF\r\nTF\r\n") + QByteArray("\r\n").repeated(22) + "\r\n");
    EXPECT_EQ(S().UnitTable[0][1], QStringLiteral("4"));
    EXPECT_EQ(S().UnitTable[0][2], QStringLiteral("2"));
    EXPECT_EQ(S().UnitTable[0][3], QStringLiteral("TFTF"));
    EXPECT_EQ(S().UnitTable[1][3], QStringLiteral("FFF"));
    // The unit button's caption is the unit's number and title followed by 15 spaces.
    EXPECT_EQ(f.ClickBotn(50).Caption(), QStringLiteral("1.数据输入") + QString(15, u' '));
    EXPECT_EQ(f.ClickBotn(47).Caption(), QStringLiteral("1-3单元"));
    EXPECT_FALSE(f.ClickBotn(48).Enabled());

    // All units after the build; a unit chosen shows its own counts and bars.
    EXPECT_EQ(f.SelectedUnit, -1);
    EXPECT_EQ(f.LblUnitDQCAP(1).Caption(), QStringLiteral("所有题库中题目"));
    EXPECT_EQ(f.LblUnitDQCAP(2).Caption(), QStringLiteral("9题"));
    EXPECT_EQ(f.LblUnitDQCAP(4).Caption(), QStringLiteral("6题"));
    EXPECT_FALSE(f.ClickBotn(49).Enabled());
    // Button 50 selects unit 0. Caption 3 shows its 2 learned questions, its bar 1785 high stands
    // on 5550 with the caption 240 above it, 50 is disabled and 49 (all units) is enabled.
    f.ClickBotn_Click(50);
    EXPECT_EQ(f.LblUnitDQCAP(1).Caption(), QStringLiteral("第1单元 数据输入"));
    EXPECT_EQ(f.LblUnitDQCAP(3).Caption(), QStringLiteral("2题"));
    EXPECT_EQ(f.ImgUnitD->Height(), 1785);
    EXPECT_EQ(f.ImgUnitD->Top(), 5550 - 1785);
    EXPECT_EQ(f.LblUnitDQCAP(3).Top(), 5550 - 1785 - 240);
    EXPECT_FALSE(f.ClickBotn(50).Enabled());
    EXPECT_TRUE(f.ClickBotn(49).Enabled());
    EXPECT_FALSE(f.ClickBotn(53).Visible()) << "no fourth unit";

    // The units command opens on the first unit with more than a fifth not learned.
    f.ClickBotn_Click(16);
    EXPECT_EQ(f.SelectedUnit, 0);
}

// Neither an empty table nor one holding only the count line gives unit sizes, so the progress
// file keeps its bytes.
TEST_F(FrmFengmianTest, ProgressIsNeverRewrittenWithoutTheUnitsCounts)
{
    const QByteArray before = fileBytes(record(QStringLiteral("288893")));
    for (const QStringList& table : {QStringList{}, QStringList{QStringLiteral("0003")}}) {
        writeLines(data(QStringLiteral("288891")), table);
        frmFengmian();
        EXPECT_EQ(fileBytes(record(QStringLiteral("288893"))), before) << table.join(u'/').toStdString();
        Forms::unloadAll();
    }
}

// The first load fits the progress. After its time is set back a day, a second load must leave
// that time unchanged, so progress that already fits is not rewritten.
TEST_F(FrmFengmianTest, FittedProgressIsNotWrittenAgain)
{
    frmFengmian();
    Forms::unloadAll();
    const QString path = record(QStringLiteral("288893"));
    const QDateTime old = QDateTime::currentDateTime().addDays(-1);
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(old, QFileDevice::FileModificationTime));
    }
    frmFengmian();
    EXPECT_EQ(QFileInfo(path).lastModified().toSecsSinceEpoch(), old.toSecsSinceEpoch());
}

TEST_F(FrmFengmianTest, ReturningFromUnitPracticeReopensTheUnitsPanelWithTheProgressKept)
{
    FrmFengmian& f = frmFengmian();
    f.Show();
    // Button 52 selects the third unit (u = 2), and 20 starts it, which unloads the cover.
    f.ClickBotn_Click(52);
    f.ClickBotn_Click(20);
    ASSERT_FALSE(Forms::isLoaded<FrmFengmian>());

    // The session's end writes the unit's line, asks for the units panel and shows the cover.
    writeLines(record(QStringLiteral("288893")), {QStringLiteral("TTTT"), QStringLiteral("FFF"), QStringLiteral("TT")});
    S().ReturnPage = 16;
    // As after a session, ReturnPage 16 with TimFH enabled makes the new cover reopen the units
    // panel 100 ms after it shows.
    frmFengmian().TimFH->setEnabled(true);
    frmFengmian().Show();
    Clock::advance(100);
    FrmFengmian& back = frmFengmian();
    EXPECT_TRUE(back.PicTiKu->Visible());
    // Unit 0's TTTT has nothing unlearned and unit 1's FFF has all three unlearned, so unit 1 is
    // chosen.
    EXPECT_EQ(back.SelectedUnit, 1) << "the first unit with more than a fifth not learned";
    back.ClickBotn_Click(52);
    // Unit 2's TT now counts 2 learned and 0 not learned, and the lines written above stay at the
    // start of the file.
    EXPECT_EQ(back.LblUnitDQCAP(3).Caption(), QStringLiteral("2题"));
    EXPECT_EQ(back.LblUnitDQCAP(4).Caption(), QStringLiteral("0题"));
    EXPECT_TRUE(fileBytes(record(QStringLiteral("288893"))).startsWith("TTTT\r\nFFF\r\nTT\r\n"));
}

TEST_F(FrmFengmianTest, StartWithoutAUnitOrWithAnEmptyChapterOnlyTellsTheCandidate)
{
    FrmFengmian& f = frmFengmian();
    f.Show();
    // Button 20 with no unit chosen only shows the box that names the three units.
    f.ClickBotn_Click(20);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0], QStringLiteral("单元练习|\r\n本模块共有3单元\r\n\r\n请先点击左边单元名称选择您要学习的单元，再点开始学习！"));
    EXPECT_TRUE(f.PicAd->Visible());

    // Unit 1 (FFF) has nothing learned. With button 38, as in the chapter test, the start refuses
    // with a box and no practice form loads.
    f.ClickBotn_Click(51); // unit 2: nothing learned
    f.ClickBotn_Click(38);
    f.ClickBotn_Click(20);
    ASSERT_EQ(boxes.size(), 2);
    EXPECT_EQ(boxes[1], QStringLiteral("章节练习|\r\n\r\n\r\n您本部分没有已学题！"));
    EXPECT_TRUE(Forms::isLoaded<FrmFengmian>());
    EXPECT_FALSE(Forms::isLoaded<FrmTm>());
}

// Whole-unit practice of u = 2 draws two questions from that unit's own bank and files. The cover
// unloads, and the practice form, its two timers and the main window are up.
TEST_F(FrmFengmianTest, WholeUnitPracticeRunsOnTheUnitsOwnBankAndHandsOverToThePanel)
{
    FrmFengmian& f = frmFengmian();
    f.Show();
    f.ClickBotn_Click(52); // unit 3 (u = 2): "TF"
    f.ClickBotn_Click(20);
    SessionState& s = S();
    EXPECT_EQ(s.SessionKind, 20);
    EXPECT_EQ(s.SetIndex, 2);
    EXPECT_EQ(s.QuestionCount, 2);
    EXPECT_EQ(s.QuestionId[2], 202);
    EXPECT_EQ(s.QuestionState[1], 5); // completed before, visited by the panel's load
    EXPECT_EQ(s.QuestionDoneText[2], QStringLiteral("F"));
    EXPECT_EQ(QFileInfo(s.StepFilePath).fileName(), QStringLiteral("288822.mxy"));
    EXPECT_EQ(QFileInfo(s.QuestionFilePath).fileName(), QStringLiteral("288872.mxy"));
    EXPECT_EQ(s.QuestionFirstLine[3], 4);
    EXPECT_FALSE(Forms::isLoaded<FrmFengmian>());
    ASSERT_TRUE(Forms::isLoaded<FrmTm>());
    EXPECT_TRUE(frmTm().isVisible());
    EXPECT_TRUE(frmTm().TimerREDO->Enabled());
    EXPECT_TRUE(frmTm().TimKsModel->Enabled());
    EXPECT_TRUE(frmMain().isVisible());
    EXPECT_FALSE(Forms::isLoaded<FrmLogon>());
}

TEST_F(FrmFengmianTest, ChapterPracticeBuildsTheChosenQuestions)
{
    writeLines(record(QStringLiteral("288893")), {QString(), QString(), QStringLiteral("TF")});
    // Unit 2's bank grows to four questions, with size 04 in the table and progress TFTF.
    writeBank(2, {1, 2, 1, 1});
    writeLines(data(QStringLiteral("288891")), {QStringLiteral("0003"), QStringLiteral("040304")});
    writeLines(record(QStringLiteral("288893")), {QString(), QString(), QStringLiteral("TFTF")});
    FrmFengmian& f = frmFengmian();
    f.ClickBotn_Click(52);
    // Button 38 picks chapter practice. Only the learned questions 201 and 203 (the T's of TFTF)
    // go into the session, and 288819 gets their two lines.
    f.ClickBotn_Click(38);
    f.ClickBotn_Click(20);
    SessionState& s = S();
    EXPECT_EQ(s.SessionKind, 5);
    EXPECT_EQ(s.SetIndex, 14);
    EXPECT_EQ(s.PaperNo, 2);
    EXPECT_EQ(s.QuestionCount, 2);
    EXPECT_EQ(s.QuestionId[1], 201);
    EXPECT_EQ(s.QuestionId[2], 203);
    EXPECT_EQ(s.QuestionState[2], 4);
    EXPECT_EQ(QFileInfo(s.StepFilePath).fileName(), QStringLiteral("288819.mxy"));
    EXPECT_EQ(fileLines(data(QStringLiteral("288819"))).size(), 2);
    EXPECT_TRUE(Forms::isLoaded<FrmTm>());
}

// Without unit 2's question file 288872, the start shows one message, logs startlianxi and leaves
// the cover showing.
TEST_F(FrmFengmianTest, UnreadableQuestionFileKeepsTheCoverAndTellsTheCandidate)
{
    QFile::remove(data(QStringLiteral("288872")));
    FrmFengmian& f = frmFengmian();
    f.Show();
    f.ClickBotn_Click(52);
    f.ClickBotn_Click(20);
    EXPECT_EQ(messages.size(), 1);
    EXPECT_TRUE(Forms::isLoaded<FrmFengmian>());
    EXPECT_TRUE(f.isVisible());
    EXPECT_FALSE(Forms::isLoaded<FrmTm>());
    EXPECT_TRUE(log().contains(QStringLiteral("startlianxi")));
}

} // namespace
