#include "update/frm_updata.h"

#include "controls/mivo_button.h"
#include "net/download.h"
#include "files/files.h"
#include "files/installation_file.h"
#include "files/own_place.h"
#include "forms/input_hold.h"
#include "forms/msgbox.h"
#include "forms/units.h"
#include "session_state/session_state.h"
#include "startup/error_report.h"
#include "startup/face_picture.h"
#include "update/update_run.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>

#include <algorithm>

namespace {

const QString LoadTag = QStringLiteral("upload");
const QString RunTag = QStringLiteral("tkup");
const QString LatestText = QStringLiteral("最新题库版本是：");
const QString UpToDateText = QStringLiteral("已是最新版本，无需升级。");
const QString CheckingText = QStringLiteral("正在检测新版本……");
const QString NotOwnerText = QStringLiteral("只有安装本软件的管理员才能升级题库。");

QString installationFile(const QString& relative)
{
    return files::resolvePathForWrite(update::joinPath(S().AppPath, relative));
}

// The box of a user who may not update: the sentence of the window, the account to ask in it.
QString notOwnerBoxText(const QString& owner)
{
    QString text = NotOwnerText;
    if (!owner.isEmpty())
        text.insert(text.indexOf(QStringLiteral("才能")), QStringLiteral("（") + owner + QStringLiteral("）"));
    return text + QStringLiteral("请与管理员联系。");
}

// The work of a wait (a transfer, a long plan), with the candidate's clicks and keys held back
// meanwhile: the window is drawn, but none of its handlers runs inside the wait.
template <class Work>
auto whileHeld(Work&& work)
{
    const vb::InputHold hold;
    return work();
}

// A failure of the run, with the file it concerns.
void reportNamed(std::int32_t number, const QString& file)
{
    reportFailure(RunTag, number, runerr::text(number) + QStringLiteral(": ") + file);
}

} // namespace

FrmUpdata& frmUpdata() { return vb::Forms::get<FrmUpdata>(); }

FrmUpdata::FrmUpdata()
{
    setBorderStyle(0);
    ImgLogo1 = new vb::Image(this);
    Label4 = new vb::Label(this);
    Label4->setBackStyle(0);
    Label4->setAutoSize(true);
    Label4->setForeColor(vb::RGB(255, 255, 255));
    Label3 = new vb::Label(this);
    Label3->setBackStyle(0);
    Label3->setAutoSize(true);
    LblVer = new vb::Label(this);
    LblVer->setBackStyle(0);
    LblVer->setAutoSize(true);
    Label1 = new vb::Label(this);
    Label1->setBackStyle(0);
    Label1->setAutoSize(true);
    Label2 = new vb::Label(this);
    Label2->setBackStyle(0);
    Label2->setAutoSize(true);
    Label2->setForeColor(vb::RGB(255, 0, 0));
    // Made after the logo and the title, so the whole strip drags.
    lblMove = new vb::Label(this);
    lblMove->setBackStyle(0);
    lblMove->MouseDown = [this](int b, int s, double x, double y) { lblMove_MouseDown(b, s, x, y); };
    Command1 = new mivoButton(this);
    Command1->Click = [this] { Command1_Click(); };
    Timer1 = new platform::Timer(this, 100);
    Timer1->onTimer = [this] { Timer1_Timer(); };
    AppExeName = update::executableFileName(QFileInfo(QCoreApplication::applicationFilePath()).fileName());
}

void FrmUpdata::Form_Load()
{
    const auto& s = S();
    setTopmost(true);

    const int width = scaledX(5550);
    const int height = scaledY(3750);
    Move((vb::screenWidthTw() - width) / 2, (vb::screenHeightTw() - height) / 2, width, height);
    setIcon(reportedFace(QStringLiteral("l62011"), LoadTag));
    setCaption(QStringLiteral("vidavozedudevavuzivuv"));
    setPicture(reportedFace(QStringLiteral("l20069"), LoadTag));
    ImgLogo1->Move(scaledX(120), scaledY(90));
    ImgLogo1->setPicture(reportedFace(QStringLiteral("l20067"), LoadTag));
    lblMove->Move(0, 0, scaledX(5580), scaledY(540));

    Label3->Move(scaledX(360), scaledY(960));
    Label3->setFontSize(9 * s.ScaleX);
    Label1->Move(Label3->Left(), scaledY(1440));
    Label1->setFontSize(9 * s.ScaleX);
    LblVer->Move(scaledX(1800), Label3->Top());
    LblVer->setFontSize(9 * s.ScaleX);
    Label2->Move(Label3->Left(), scaledY(1920));
    Label2->setFontSize(14 * s.ScaleX);
    Label4->Move(scaledX(600), scaledY(150));
    Label4->setFontSize(10 * s.ScaleX);
    Label4->setCaption(QStringLiteral("新版本检测——") + s.ModuleTitle);

    Command1->Move(scaledX(3480), scaledY(2880), scaledX(1350), scaledY(450));
    Command1->setPicture(reportedFace(QStringLiteral("l20001"), LoadTag));

    Label3->setCaption(QStringLiteral("当前题库版本是："));
    LblVer->setCaption(s.BankVersion);
    Label1->setCaption(LatestText + s.BankVersion);
    Label2->setCaption(UpToDateText);

    Hide();
    Timer1->setEnabled(true);
}

void FrmUpdata::Timer1_Timer()
{
    if (S().UpdateWindowShown != 0)
        Show();
    else
        Hide();
    Timer1->setEnabled(false);
    TKUP();
}

void FrmUpdata::Command1_Click() { vb::Unload(*this); }

void FrmUpdata::Form_Unload(int& cancel)
{
    if (fetching_)
        cancel = 1;
}

void FrmUpdata::lblMove_MouseDown(int button, int, double, double)
{
    if (button == vb::vbLeftButton)
        beginDrag();
}

void FrmUpdata::showNoList()
{
    // Saying "up to date" when nothing could be asked would be a failure shown as success.
    Label1->setCaption(LatestText);
    Label2->setCaption(QStringLiteral("网络状况不好，请重试！"));
}

void FrmUpdata::showListTooLarge(const QUrl& list)
{
    // Not a network that failed once: a retry brings the same list.
    Label1->setCaption(LatestText);
    Label2->setCaption(QStringLiteral("升级列表过大，无法升级。"));
    reportFailure(RunTag, runerr::Overflow,
                  runerr::text(runerr::Overflow) + QStringLiteral(": the update list is larger than %1 bytes: ").arg(update::listMaxBytes()) +
                      QString::fromUtf8(list.toEncoded()));
}

QStringList FrmUpdata::tellOpenFolders()
{
    const auto& s = S();
    QStringList open;
    for (const QString& folder : {s.AppPath, s.DataDir, update::joinPath(s.AppPath, QStringLiteral("ksdata")),
                                  update::joinPath(s.AppPath, QStringLiteral("examdata"))})
        for (const QString& found : files::openFoldersOnWay(files::resolvePath(folder)))
            if (!open.contains(found))
                open << found;
    if (open.isEmpty())
        return open;
    QStringList texts;
    for (const QString& folder : open) {
        texts << files::openFolderText(folder, s.DataDir);
        WriteRunLogOnce(s.RunLogPath, texts.back());
    }
    vb::MsgBox(texts.join(QStringLiteral("\n\n")), vb::vbOKOnly + vb::vbExclamation, QStringLiteral("升级软件"));
    return open;
}

void FrmUpdata::TKUP()
{
    const auto& s = S();
    // The installation is its owner's to update: anyone else could only fail on every file, and
    // is told so before anything is asked of the server.
    if (!files::ownsInstallation()) {
        Label1->setCaption(LatestText);
        Label2->setCaption(NotOwnerText);
        vb::MsgBox(notOwnerBoxText(files::installationOwnerName()), vb::vbOKOnly + vb::vbInformation, QStringLiteral("升级软件"));
        return;
    }
    // The window says what the run does while it does it, and the latest version once the list
    // has told it; from here, as the box of open folders waits for its answer over the window,
    // which may be seen meanwhile (the box moved or minimised), and is no "up to date".
    Label2->setCaption(CheckingText);
    const bool openFolders = !tellOpenFolders().isEmpty();
    const QString endpoint = update::updateEndpoint();
    if (endpoint.isEmpty()) {
        showNoList();
        return;
    }
    const update::RunPlace place{s.AppPath, update::dataFolderName(s.AppPath, s.DataDir), endpoint, s.ModuleName, AppExeName,
                                 QUrl(endpoint).scheme().compare(QStringLiteral("https"), Qt::CaseInsensitive) == 0};
    const QUrl list = update::listUrl(endpoint, s.ModuleName, place.dataFolder);
    // Closing the window while the list is on its way ends the run there: the window is gone
    // once the wait returns, and nothing of it may be touched.
    QPointer<FrmUpdata> self(this);
    const auto closed = [self] { return !self || !self->isLoaded(); };
    // The announcement is the installation's, as the banks are: it goes into the installation's
    // record folder, in place, whoever owns that folder. The cover page reads it the next time it
    // loads; a failed download leaves the one it has.
    // A transfer that fails is not told (the cover keeps the one it has); what stands at the
    // announcement's name and keeps every run from writing it is: a folder or a pipe another user
    // put there is neither removed nor taken for an announcement that arrived.
    const QString announcement = installationFile(QStringLiteral("ksdata/170100.mxy"));
    const net::Download ad =
        whileHeld([&] { return net::downloadToFile(update::announcementUrl(endpoint, s.sysInfo[12]), announcement, update::listMaxBytes()); });
    if (closed())
        return;
    std::optional<QString> adNotWritten;
    if (ad.end == net::Download::NotWritten || ad.end == net::Download::RefusedPlace) {
        reportNamed(runerr::PathFileAccess, announcement + QStringLiteral(" not written: ") + ad.describe());
        adNotWritten = files::notAFileAt(announcement).value_or(QString());
    }
    bool tooLarge = false;
    const QString answer = getHtmlStr(QString::fromUtf8(list.toEncoded()), 2, closed, update::listMaxBytes(), &tooLarge);
    if (closed())
        return;
    const auto stamp = update::listStamp(answer);
    if (!stamp) {
        tooLarge ? showListTooLarge(list) : showNoList();
        return;
    }
    Label1->setCaption(LatestText + *stamp);
    // With a folder of the installation open to others, the files the list names there are
    // not the installation's, whatever the version says: they are due, and the update is offered
    // for them with the version unchanged (and brings whatever else is due with them).
    const bool newer = *stamp > s.BankVersion;
    if (!newer && !openFolders) {
        Label2->setCaption(UpToDateText);
        return;
    }

    // The list's copy takes the place of the old one only when it came whole and is the list
    // whose stamp was compared. It is fetched into memory, and the run works from what arrived:
    // no file stands between that another user who may write in the record folder could put
    // something else in.
    QByteArray listBytes;
    const net::Download copy = whileHeld([&] { return net::downloadToMemory(list, listBytes, update::listMaxBytes()); });
    if (!copy)
        listBytes.clear();
    // The copy's transfer draws the window and answers the window system as the list's did: a
    // close meanwhile ends the run there too.
    if (closed())
        return;
    if (copy.end == net::Download::TooLarge) {
        showListTooLarge(list);
        return;
    }
    const QStringList lines = files::gbkLines(listBytes);
    if (lines.isEmpty() || update::listStamp(lines.first()) != stamp) {
        showNoList();
        return;
    }
    // A list of a megabyte takes a while to plan: the window is drawn meanwhile.
    std::vector<update::EntryPlan> plans;
    const auto planRun = [&] { whileHeld([&] { net::runWhileDrawn([&] { plans = update::planRun(lines, place); }); }); };
    if (!newer) {
        planRun();
        if (closed())
            return;
        if (std::none_of(plans.begin(), plans.end(), [](const update::EntryPlan& p) {
                return p.kind == update::EntryPlan::Fetch && !files::openFoldersOnWay(p.localPath).isEmpty();
            })) {
            Label2->setCaption(UpToDateText);
            return;
        }
    }
    // The record folder comes with the installation; one removed from outside is made again, as
    // the records' own writes do. The run works from the list in memory: a copy that cannot be
    // kept is logged, and the run goes on.
    const QString localList = installationFile(QStringLiteral("ksdata/288895.mxy"));
    QDir().mkpath(QFileInfo(localList).absolutePath());
    if (!files::saveBytes(localList, listBytes))
        reportNamed(runerr::PathFileAccess, localList);

    Label2->setCaption(newer ? QStringLiteral("题库有新版本。") : QStringLiteral("有文件需要重新下载。"));
    Hide();
    const int reply = vb::MsgBox(QStringLiteral("题库有新文件，是否要进行升级？"), vb::vbYesNo + vb::vbQuestion, QStringLiteral("升级软件"));
    if (closed() || reply != vb::vbYes)
        return;

    // From here the window stays until the run has said what it did; it shows which file it
    // fetches. (A guard, not a plain flag: the window may be gone by the time the run ends.)
    struct Fetching {
        QPointer<FrmUpdata> w;
        explicit Fetching(FrmUpdata* f) : w(f) { w->fetching_ = true; }
        ~Fetching()
        {
            if (w)
                w->fetching_ = false;
        }
    };
    const Fetching fetching(this);
    Label2->setCaption(QStringLiteral("正在升级，请稍候……"));
    if (s.UpdateWindowShown != 0)
        Show();

    if (newer) {
        planRun();
        if (!self)
            return;
    }
    // Every entry whose file is older than the list says is due, fetched or not: the version
    // moves only when every one of them arrived.
    const int due = static_cast<int>(std::count_if(plans.begin(), plans.end(), [](const update::EntryPlan& p) { return p.due; }));
    // The whole run is bounded as each transfer is: past its share of files or of time it stops
    // where it is.
    const std::int64_t deadline = platform::Clock::nowMs() + update::runMaxMs();
    const int maxFiles = update::runMaxFiles();
    bool stopped = false;
    int fetches = 0;
    int reached = 0;
    int done = 0;
    QString exeCopy;
    // Every due entry that did not arrive, by why: the box sums them up, the log names them.
    update::FailureTally failures([](const QString& detail) { reportNamed(runerr::PathFileAccess, detail); });
    int refused = 0;
    int tooLong = 0;
    int notReceived = 0;
    int notWritten = 0;
    // Over a connection anyone may have altered, a body that is a program is refused whatever
    // its name says.
    const std::function<bool(const QByteArray&)> acceptContent = [&](const QByteArray& head) {
        return place.secure || !update::isProgramContent(head);
    };
    for (const auto& plan : plans) {
        if (plan.due)
            ++reached;
        if (plan.kind == update::EntryPlan::Refused) {
            failures.add(plan.refusal, plan.name);
            (plan.refusal == update::Failure::NameTooLong ? tooLong : refused) += plan.due ? 1 : 0;
            continue;
        }
        if (plan.kind == update::EntryPlan::UpToDate)
            continue;
        const std::int64_t left = deadline - platform::Clock::nowMs();
        if (fetches == maxFiles || left <= 0) {
            stopped = true;
            break;
        }
        ++fetches;
        Label2->setCaption(update::progressText(reached, due, plan.name));
        // A link there is replaced by the file, never written through, as by every whole-file
        // save; the folders on its way are judged again as the file is written, and missing ones
        // made then.
        const net::Download fetched =
            whileHeld([&] { return net::downloadToFile(plan.url, plan.localPath, update::fileMaxBytes(), acceptContent, left); });
        // Nothing of the window may be touched once it has gone (the program is ending).
        if (!self)
            return;
        if (fetched.end == net::Download::Refused) {
            failures.add(update::Failure::RefusedContent, plan.name);
            ++refused;
            continue;
        }
        if (fetched.end == net::Download::RefusedPlace) {
            failures.add(update::Failure::RefusedPlace, plan.name, fetched.describe());
            ++refused;
            continue;
        }
        if (fetched.end == net::Download::NotWritten) {
            failures.add(update::Failure::NotWritten, plan.name, fetched.describe());
            ++notWritten;
            continue;
        }
        if (!fetched) {
            failures.add(update::Failure::NotReceived, plan.name, fetched.describe());
            ++notReceived;
            continue;
        }
        ++done;
        if (plan.exeCopy)
            exeCopy = plan.localPath;
    }
    failures.flush();

    // The external updater learns of the new program only through the hand-over file; without
    // it the copy is fetched again by the next run, which a kept version offers.
    bool handedOver = true;
    if (!exeCopy.isEmpty()) {
        const QString handOff = installationFile(QStringLiteral("uprun.dll"));
        handedOver = files::saveText(handOff, exeCopy + QStringLiteral("\r\n"));
        if (!handedOver)
            reportNamed(runerr::PathFileAccess, handOff);
    }
    // The bank version moves only when every due file arrived, so the next run fetches what is
    // still missing.
    bool versionSaved = true;
    // What keeps the version from being saved however often the run is tried.
    std::optional<QString> versionBlocked;
    if (!stopped && done == due && handedOver) {
        const QString version = files::resolvePathForWrite(update::joinPath(s.DataDir, QStringLiteral("288895.mxy")));
        versionSaved = files::saveBytes(version, listBytes);
        if (!versionSaved) {
            versionBlocked = files::lastingWriteObstacle(version);
            reportNamed(runerr::PathFileAccess, version + (versionBlocked ? QStringLiteral(": ") + *versionBlocked : QString()));
        }
    }

    QString told = QStringLiteral("已更新%1/%2文件").arg(done).arg(due);
    if (adNotWritten)
        told += QStringLiteral("，公告未能写入") + (adNotWritten->isEmpty() ? QString() : QStringLiteral("（ksdata/170100.mxy 处是") + *adNotWritten + u'）');
    if (done < due) {
        // Said as incomplete, with why in a word, so that a file that can never arrive is not
        // taken for a network that failed once.
        QStringList why;
        if (refused > 0)
            why << QStringLiteral("%1个因不安全被拒绝").arg(refused);
        if (tooLong > 0)
            why << QStringLiteral("%1个名称过长").arg(tooLong);
        if (notReceived > 0)
            why << QStringLiteral("%1个未能下载").arg(notReceived);
        if (notWritten > 0)
            why << QStringLiteral("%1个未能写入").arg(notWritten);
        if (const int unreached = due - done - refused - tooLong - notReceived - notWritten; unreached > 0)
            why << QStringLiteral("%1个超出本次升级的上限").arg(unreached);
        told += QStringLiteral("，升级未完成（%1），下次升级时将再次提供。").arg(why.join(QStringLiteral("，")));
    } else if (!handedOver)
        told += QStringLiteral("，但新程序未能交给升级程序，请稍后重试。");
    else if (versionBlocked)
        told += QStringLiteral("，但题库版本无法保存，下次升级时将再次提供。");
    else if (!versionSaved)
        told += QStringLiteral("，但题库版本未能保存，请稍后重试。");
    else
        told += QStringLiteral("。请重新打开软件！");
    vb::MsgBox(told, vb::vbOKOnly, s.ApplicationTitle);
    if (!exeCopy.isEmpty() && handedOver) {
        const QString updater = installationFile(QStringLiteral("qvitpk.rar"));
        if (!net::startProgram(updater))
            reportNamed(runerr::FileNotFound, updater);
    }
    vb::End();
}
