#include "startup/frm_start.h"

#include "cover/cover_faces.h"
#include "cover/frm_fengmian.h"
#include "files/carry_over.h"
#include "files/files.h"
#include "files/instance_lock.h"
#include "files/own_place.h"
#include "platform/os_info.h"
#include "forms/msgbox.h"
#include "forms/picture.h"
#include "forms/units.h"
#include "session_state/session_state.h"
#include "startup/config_table.h"
#include "startup/error_report.h"
#include "startup/face_picture.h"
#include "startup/start_values.h"

#include <QCoreApplication>
#include <QDateTime>
#include <memory>

namespace {

const QString Tag = QStringLiteral("startload");
// A save cut off by the last run's end could not be put back: the records may be half saved.
const QString NotPutBackText = QStringLiteral("上次运行中断时有记录没有保存完，本次启动未能把它们恢复原样，部分练习记录可能不完整。");
const QString NotPutBackAdvice = QStringLiteral("请检查软件文件夹能否写入，然后重新打开软件。");
// The record folder takes no save: every save of this run would fail.
const QString RecordsNotKeptText = QStringLiteral("记录文件夹无法写入，本次的学习进度、收藏的题目和错题记录都不会保存。");
const QString RecordsNotKeptAdvice = QStringLiteral("请检查磁盘空间和文件夹权限。");
const QString BothAdvice = QStringLiteral("请检查磁盘空间和文件夹权限，然后重新打开软件。");
// A start among many files earlier runs left (a lab closed, a folder given to a teacher) says what
// it is doing, once it has taken long enough to be seen; a quick start shows nothing of it.
const QString SortingOutText = QStringLiteral("正在整理以前的记录，请稍候...");
constexpr std::int64_t SortingOutShownAfterMs = 500;
// How often the splash is drawn again while the start sorts out.
constexpr std::int64_t SortingOutDrawnEveryMs = 100;
// What the start tells before the cover, in one box: a second box right after the first would
// be answered unseen by a key still held on the first.
// `knownCause` names what keeps the records from being kept where another user made it, and who
// mends it: the disk and the permissions are then not what to check. `notMoved` names the records
// the carry-over could not save where the user now keeps them, and who mends it.
QString startNotice(bool notPutBack, bool notKept, const QString& notMoved, const QString& knownCause)
{
    QString text = (notPutBack ? NotPutBackText : QString()) + (notKept ? RecordsNotKeptText : QString());
    if (notKept && !knownCause.isEmpty())
        text += knownCause + (notPutBack ? NotPutBackAdvice : QString());
    else if (notKept)
        text += notPutBack ? BothAdvice : RecordsNotKeptAdvice;
    else if (notPutBack)
        text += NotPutBackAdvice;
    return text + notMoved;
}

// Takes this user's single-instance lock of the installation for the rest of the run, in a file
// among the records it guards, which no other user can open. False only when another running
// program of theirs holds it: a file that cannot be locked tells nothing, and the start goes on.
bool claimSingleInstance()
{
    static std::unique_ptr<files::InstanceLock> lock;
    static std::unique_ptr<files::InstanceLock> before;
    const auto claim = [](std::unique_ptr<files::InstanceLock>& held, const QString& file) {
        if (!held || held->file() != file)
            held = std::make_unique<files::InstanceLock>(file);
        return held->acquire() != files::InstanceLock::Result::HeldByAnother;
    };
    if (!claim(lock, instanceLockPath(S().AppPath)))
        return false;
    // A user back in place holds the lock of the own folder they kept records in before as well:
    // a program of theirs started before the folder became theirs alone holds that one, and this
    // start would carry its records back from under it.
    const QString back = files::recordFolderToCarryBack();
    if (back.isEmpty()) {
        before.reset();
        return true;
    }
    return claim(before, back + u'/' + QString::fromLatin1(files::LockFileName));
}

} // namespace

FrmStart& frmStart() { return vb::Forms::get<FrmStart>(); }

FrmStart::FrmStart()
{
    setBorderStyle(0);
    Label1 = new vb::Label(this);
    Label1->setForeColor(vb::RGB(255, 255, 255));
    Label1->setBackStyle(0);
    Label1->setAutoSize(true);
    Label1->setCaption(QStringLiteral("正在启动软件，请稍候..."));
    Timer1 = new platform::Timer(this, 100);
    Timer1->onTimer = [this] { Timer1_Timer(); };
}

void FrmStart::Form_Load()
{
    // A folder name that is no valid UTF-8 (GBK bytes, as archives of the other platform unpack)
    // reaches the program as another name, at which nothing of the installation can be read or
    // written: said plainly, and nothing is made anywhere.
    if (S().AppPath.contains(QChar::ReplacementCharacter)) {
        vb::MsgBox(QStringLiteral("软件所在文件夹的名称含有无法识别的字符，请将软件放在名称只含常见字符的文件夹中。"),
                   vb::vbOKOnly + vb::vbCritical, QStringLiteral("系统提示"));
        vb::Unload(*this);
        return;
    }
    if (!claimSingleInstance()) {
        vb::MsgBox(QStringLiteral("考试练习系统已在运行。如果你没有找到，请关闭其它窗口和程序，或者注销或重启。"),
                   vb::vbOKOnly + vb::vbInformation, QStringLiteral("系统提示"));
        // The old End: nothing else of the start runs and no window stays.
        vb::Unload(*this);
        return;
    }

    // What the start finds reaches this run's log once the log has its name.
    holdRunLogEntries();
    files::setRefusedLinkObserver(noteLinkNotFollowed);
    readInfo();
    const bool notPutBack = recoverInterruptedSaves(S().AppPath, S().DataDir);
    QString notMoved;
    const std::int64_t carryBegan = platform::Clock::nowMs();
    files::setCarryOverWatcher([this, carryBegan] { showSortingOut(carryBegan); });
    carryOverOwnRecords(S().DataDir, &notMoved);
    files::setCarryOverWatcher({});
    const bool notKept = !recordsCanBeKept(S().AppPath);
    if (notPutBack || notKept || !notMoved.isEmpty()) {
        const QString cause = notKept ? recordsRefusalCause(S().AppPath, S().DataDir) : QString();
        vb::MsgBox(startNotice(notPutBack, notKept, notMoved, cause), vb::vbOKOnly + vb::vbExclamation, QStringLiteral("系统提示"));
    }
    // From here on the faces' folder is known: the cover's faces are decoded off this thread
    // while the splash is set up and waits.
    cover::prefetchCoverFaces();
    layOut(QStringLiteral("正在启动") + S().ModuleTitle + QStringLiteral("，请稍候..."));

    // SetIndex, DemoRunning and CandidateName.
    setStartSessionValues();
    setIcon(reportedFace(QStringLiteral("l62011"), Tag));
    setCaption(QStringLiteral("vidavozedudevavuzivuv"));
    // Only now: the reports of the steps before carry no version.
    S().OsVersion = platform::osVersion();

    StartPending = true;
    Timer1->setEnabled(true);
}

void FrmStart::layOut(const QString& status)
{
    if (!laidOut_) {
        setScaleFromScreen();
        const int width = scaledX(6000);
        const int height = scaledY(3000);
        Move((vb::screenWidthTw() - width) / 2, (vb::screenHeightTw() - height) / 2, width, height);
        setPicture(reportedFace(QStringLiteral("l20059"), Tag));
        Label1->setTop(scaledY(2160));
        laidOut_ = true;
    }
    Label1->setCaption(status);
    Label1->setFontSize(11 * S().ScaleX);
    // Centred by the width the label has taken for its new text and size.
    Label1->setLeft(qRound((Width() - Label1->Width()) / 2.0));
}

void FrmStart::showSortingOut(std::int64_t began)
{
    const std::int64_t now = platform::Clock::nowMs();
    if (now - began < SortingOutShownAfterMs || (isVisible() && now - sortingOutDrawn_ < SortingOutDrawnEveryMs))
        return;
    if (!isVisible()) {
        layOut(SortingOutText);
        Show();
    }
    sortingOutDrawn_ = now;
    // Drawn, and kept drawn, while the start goes on; no handler of the program runs meanwhile,
    // and what the candidate does waits for the start.
    const platform::TimerHold hold;
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// The splash hands over to the cover a moment after it shows; closed first, it would take the
// hand-over with it.
void FrmStart::Form_QueryUnload(int& cancel, int) { cancel = 1; }

void FrmStart::Timer1_Timer()
{
    if (!StartPending)
        return;
    StartPending = false;
    Timer1->setEnabled(false);
    UpdataExe();
}

void FrmStart::UpdataExe()
{
    frmFengmian().Show();
    // The faces the cover did not ask for are not kept.
    vb::dropDecodedAhead();
    // Fixed once: a run that goes past midnight keeps one log.
    startRunLog(runLogPathFor(S().AppPath, QDateTime::currentDateTime()));
    vb::Unload(*this);
}
