/*
 * Builds the cover form and the part of its behaviour that is not a command. The constructor
 * creates every control and its parent surface, wires the click, drag and timer handlers, and
 * raises the panels and the announcement strip above the home page. Form_Load then sizes and
 * centres the window, loads its pictures and the announcement, and calls FengMainCsh, whose build
 * sections fill the page from the data files and S(). Failures to read a file are reported under
 * LoadTag or BuildTag, and the page is still built from defaults.
 */
#include "cover/frm_fengmian.h"

#include "cover/frm_about.h"
#include "cover/cover_files.h"
#include "cover/cover_rules.h"
#include "platform/desktop.h"
#include "files/files.h"
#include "files/installation_file.h"
#include "forms/picture.h"
#include "forms/units.h"
#include "session/input_method_choice.h"
#include "session/record_files.h"
#include "session_state/codes.h"
#include "session_state/session_state.h"
#include "startup/error_report.h"
#include "startup/face_picture.h"
#include "startup/start_values.h"

#include <optional>

namespace {

// The two tags say which stage a failure report came from: Form_Load itself, or the build sections
// that FengMainCsh runs.
const QString LoadTag = QStringLiteral("fmload");
const QString BuildTag = QStringLiteral("fengmaincsh");

// The maker's own addresses, for installations whose configuration asks for them (entry 26
// beginning "2099"): web site, second web site, two messenger contacts.
const QString BuiltInAddresses[] = {
    QStringLiteral("https://www.example.com/"),
    QStringLiteral("https://www.example.org/"),
    QStringLiteral("mailto:service@example.com"),
    QStringLiteral("mailto:support@example.com"),
};

} // namespace

FrmFengmian& frmFengmian() { return vb::Forms::get<FrmFengmian>(); }

FrmFengmian::FrmFengmian()
{
    // The window has no border, so it is moved by dragging lblMove or picShouYe (see
    // dragMouseDown).
    setBorderStyle(0);
    picShouYe = new vb::Image(this);
    PicTOP = new vb::PictureBox(this);
    PicTOP->setBorderStyle(0);
    LblCaption = new vb::Label(PicTOP);
    LblCaption->setBackStyle(0);
    LblCaption->setAutoSize(true);
    LblCaption->setForeColor(Qt::white);
    lblMove = new vb::Label(PicTOP);
    lblMove->setBackStyle(0);
    // All five panels start hidden; showPanel later shows at most one of them at a time.
    for (vb::PictureBox** p : {&PicTiKu, &PicKaCH, &PicBiaoZhi, &PicCuoTi, &PicHelp}) {
        *p = new vb::PictureBox(this);
        (*p)->setBorderStyle(0);
        (*p)->setVisible(false);
    }
    PicAd = new vb::PictureBox(this);
    PicAd->setBorderStyle(0);
    PicAd->setBackColor(Qt::white);
    LblAD = new vb::Label(PicAd);
    LblAD->setBackStyle(0);
    LblAD->setAutoSize(true);
    LblAD->setFontName(QStringLiteral("宋体"));

    // Only these indices exist. Labels 0–3 form the bottom info line and size to their captions;
    // labels 17–21 get fixed sizes in buildTableAndButtons.
    for (int i : {0, 1, 2, 3, 17, 18, 19, 20, 21}) {
        vb::Label* l = LblInfo.create(i, this);
        l->setBackStyle(0);
        l->setAutoSize(i <= 3);
    }

    // Units panel: the pictures first, so that the buttons lie above them.
    PicUnitLeft = new vb::Image(PicTiKu);
    ImgUnitGezi = new vb::Image(PicTiKu);
    ImgUnitD = new vb::Image(PicTiKu);
    ImgUnitC = new vb::Image(PicTiKu);
    // These two bars are stretched, so their pictures fill whatever size they are given.
    for (vb::Image* bar : {ImgUnitD, ImgUnitC})
        bar->setStretch(true);
    imgPicIII = new vb::Image(PicTiKu);
    for (int i = 0; i <= 4; ++i) {
        vb::Label* l = LblUnitDQCAP.create(i, PicTiKu);
        l->setBackStyle(0);
        l->setAutoSize(true);
    }
    LblUnitDQCAP(0).setCaption(QStringLiteral("学习进度信息"));

    PicHelpLeft = new vb::Image(PicHelp);
    WebHelpCON = new vb::WebView(PicHelp);
    LlbHelpCAP = new vb::Label(PicHelp);
    LlbHelpCAP->setBackStyle(0);
    LlbHelpCAP->setAutoSize(true);
    LlbHelpCAP->setFontName(QStringLiteral("宋体"));
    LlbHelpCAP->setFontBold(true);

    makeListPanels();

    // Each button in the surface it belongs to.
    const auto containerOf = [this](int i) -> vb::Container* {
        if (i >= 13 && i <= 19)
            return PicTOP;
        if (i == 20 || (i >= 37 && i <= 39) || (i >= 47 && i <= 69))
            return PicTiKu;
        if (i == 21 || (i >= 28 && i <= 31) || i >= 70)
            return PicKaCH;
        if (i == 22 || i == 23 || i == 40 || i == 41)
            return PicBiaoZhi;
        if (i == 24 || i == 25 || i == 42 || i == 43)
            return PicCuoTi;
        if (i >= 32 && i <= 36)
            return PicHelp;
        return this;
    };
    // All 100 indices are created, even those without a command, so code that addresses a button
    // by index finds one for every value from 0 to 99.
    for (int i = 0; i <= 99; ++i) {
        mivoButton* b = ClickBotn.create(i, containerOf(i));
        if (i == 9 || i == 10 || i == 26 || i == 27)
            b->setVisible(false); // no command
    }
    // The top bar and the panels cover the home page's buttons; the announcement lies on top.
    for (vb::Control* c : std::initializer_list<vb::Control*>{PicTiKu, PicKaCH, PicBiaoZhi, PicCuoTi, PicHelp, PicTOP, PicAd})
        c->ZOrder(0);
    ClickBotn.Click = [this](int i) { ClickBotn_Click(i); };
    LblInfo.Click = [this](int i) { LblInfo_Click(i); };
    LblAD->Click = [this] { LblAD_Click(); };
    lblMove->MouseDown = [this](int b, int, double, double) { dragMouseDown(b); };
    picShouYe->MouseDown = [this](int b, int, double, double) { dragMouseDown(b); };

    createPapersPanel();

    TimFH = new platform::Timer(this, 100);
    TimFH->onTimer = [this] { TimFH_Timer(); };
}

namespace {

// Another user's file where the installation's is read (the announcement in a record folder
// others may write in, the bank version in a data folder made open), or anything in a folder others
// may rename in, is not taken for it: the run log names it once a run, however often the cover
// loads (noteNotTaken); `what` says what stands there where that is no file.
void noteAnothers(const QString& anothers, const QString& open, const QString& path, const QString& what = {})
{
    if (what.isEmpty())
        noteNotTaken(anothers, open, path);
    else
        WriteRunLogOnce(S().RunLogPath, anothers + path + what);
}

// Passes facePath(name) and an error out-parameter to the loader. An empty result is reported
// under the tag with the loader's error number and text, and the result is returned unchanged, so
// callers only need to test it.
template <class Load>
auto reportedLoad(Load load, const QString& name, const QString& tag)
{
    vb::Error err;
    auto loaded = load(facePath(name), &err);
    if (!loaded)
        reportFailure(tag, err.number, err.text);
    return loaded;
}

} // namespace

std::optional<QPixmap> FrmFengmian::face(const QString& name, const QString& tag)
{
    return reportedLoad(vb::LoadPicture, name, tag);
}

std::optional<vb::PictureFile> FrmFengmian::faceFile(const QString& name, const QString& tag)
{
    auto file = reportedLoad(vb::CheckPicture, name, tag);
    // The tag is captured by value, so a decode failure that happens long after this call returns
    // is still reported under the same tag.
    if (file)
        file->failed = [tag](const vb::Error& err) { reportFailure(tag, err.number, err.text); };
    return file;
}

void FrmFengmian::Form_Load()
{
    setScaleFromScreen();
    // The 12000×9000 twips design is scaled and then centred. For example, a screen 19200 twips
    // wide with a width of 12000 gives a left edge of 3600.
    const int width = scaledX(12000), height = scaledY(9000);
    Move((vb::screenWidthTw() - width) / 2, (vb::screenHeightTw() - height) / 2, width, height);
    // A missing face only leaves its control without a picture; the load goes on.
    if (auto p = face(QStringLiteral("l62011"), LoadTag))
        setIcon(p);
    // The window's picture lies under the home picture.
    if (auto p = faceFile(QStringLiteral("l20060"), LoadTag))
        setPicture(*p);
    picShouYe->Move(0, 0);
    if (auto p = face(QStringLiteral("l20051"), LoadTag))
        picShouYe->setPicture(p);
    // The top bar is 1650 high. The panels start right below it and are 6900 high, so they end at
    // 8550.
    PicTOP->Move(0, 0, scaledX(12000), scaledY(1650));
    if (auto p = faceFile(QStringLiteral("l20052"), LoadTag))
        PicTOP->setPicture(*p);
    PicTOP->setVisible(false);
    lblMove->Move(0, 0, scaledX(10455), scaledY(675));
    PicTiKu->Move(0, scaledY(1650), scaledX(12000), scaledY(6900));
    // One panel face is loaded and shared by all five panels, and each panel gets PicTiKu's
    // rectangle.
    const auto panelFace = faceFile(QStringLiteral("l20053"), LoadTag);
    for (vb::PictureBox* p : {PicTiKu, PicKaCH, PicBiaoZhi, PicCuoTi, PicHelp}) {
        p->Move(PicTiKu->Left(), PicTiKu->Top(), PicTiKu->Width(), PicTiKu->Height());
        if (panelFace)
            p->setPicture(*panelFace);
        p->setVisible(false);
    }

    // The announcement: text with "◎" as line break, its colour, its link.
    // The text, its colour and its link: three lines.
    bool anothers = false;
    const auto lines = cover::readAnnouncement(3, &anothers);
    // Exactly one case is reported. It is another user's file; or there are no lines and something
    // that is not a file stands at the path; or there are no lines for some other reason.
    // notAFileAt is asked only when the lines are missing. In every case the parser still runs, on
    // an empty list if needed, so the label gets its defaults.
    if (anothers)
        noteAnothers(QStringLiteral("别的用户的公告未被显示："), QStringLiteral("公告未被显示："), cover::announcementFile());
    else if (const auto what = lines ? std::nullopt : files::notAFileAt(cover::announcementFile()))
        noteAnothers(QStringLiteral("公告处不是文件，未被显示："), {}, cover::announcementFile(), u'（' + *what + u'）');
    else if (!lines)
        reportFailure(LoadTag, runerr::FileNotFound);
    const cover::Announcement ad = cover::parseAnnouncement(lines.value_or(QStringList()));
    // With no link in the file, AnnouncementLink keeps its earlier value, which is empty on the
    // first load.
    if (ad.link)
        AnnouncementLink = *ad.link;
    PicAd->Move(scaledX(3000), scaledY(8100));
    LblAD->Move(0, 0);
    LblAD->setMousePointer(vb::vbCustom);
    vb::Error err;
    if (auto c = vb::LoadCursor(facePath(QStringLiteral("9l0015")), &err))
        LblAD->setMouseIcon(c);
    else
        reportFailure(LoadTag, err.number, err.text);
    // The font size follows the horizontal scale: with a ScaleX of 1.5 it becomes 15.
    LblAD->setFontSize(10 * S().ScaleX);
    LblAD->setCaption(ad.text);
    LblAD->setForeColor(ad.colour);
    // The strip is resized to the auto-sized label. It stays hidden until ClickBotn_Click shows a
    // panel.
    PicAd->Move(PicAd->Left(), PicAd->Top(), LblAD->Width(), LblAD->Height());
    PicAd->setVisible(false);

    FengMainCsh();
}

// The order matters. buildTableAndButtons uses Width(), which Form_Load has set. buildHelpPanel
// copies PicUnitLeft, so it runs after buildUnitsPanel, and it ends by opening the first help
// page.
void FrmFengmian::FengMainCsh()
{
    buildHeader();
    buildTableAndButtons();
    buildUnitsPanel();
    buildPapersPanel();
    buildListPanels();
    buildHelpPanel();
}

void FrmFengmian::buildHeader()
{
    SessionState& s = S();
    // Another user's version file is no version: the cover shows none and the update is offered.
    bool anothers = false;
    const std::optional<QString> version = cover::readBankVersion(&anothers);
    if (anothers)
        noteAnothers(QStringLiteral("别的用户的题库版本未被采用："), QStringLiteral("题库版本未被采用："), cover::bankVersionFile());
    else if (!version)
        reportFailure(BuildTag, runerr::FileNotFound);
    // With no version accepted, the line is empty, so LblInfo(0) reads "题库版本：V" alone and
    // BankVersion is empty.
    const QString versionLine = version.value_or(QString());
    s.BankVersion = codes::trimSpaces(versionLine);

    LblInfo(1).setCaption(QStringLiteral("官方网站：") + s.sysInfo[16]);
    LblInfo(2).setCaption(QStringLiteral("客服电话：") + s.sysInfo[10]);
    LblInfo(3).setCaption(QStringLiteral("客服QQ：") + s.sysInfo[11]);

    // The input-method option is the candidate's own; a missing file means off.
    s.ImeHelperOn = session::readImeOption() ? -1 : 0;

    setCaption(QStringLiteral("vidavozedudevavuzivuv"));
    LblCaption->Move(scaledX(240), scaledY(120));
    LblCaption->setFontSize(10 * s.ScaleX);
    LblInfo(0).setCaption(QStringLiteral("题库版本：V") + versionLine);
    LblCaption->setCaption(s.ModuleTitle);

    vb::Error err;
    // The pointer is loaded once for all 100 buttons. If the load fails it is reported once, and
    // the buttons still get the custom pointer setting without an icon.
    const auto pointer = vb::LoadCursor(facePath(QStringLiteral("9l0015")), &err);
    if (!pointer)
        reportFailure(BuildTag, err.number, err.text);
    for (int i = 0; i <= 99; ++i) {
        ClickBotn(i).setMousePointer(vb::vbCustom);
        if (pointer)
            ClickBotn(i).setMouseIcon(pointer);
    }
    ClickBotn(0).setVisible(false);
    ClickBotn(1).setVisible(false);
    ClickBotn(8).setVisible(true);

    // Label i's left edge comes from sysInfo[30 + i]; for example, "6000" in entry 31 places
    // LblInfo(1) at scaledX(6000).
    const QColor infoColour = cover::colourOf(s.sysInfo[29]);
    for (int i = 0; i <= 3; ++i) {
        vb::Label& l = LblInfo(i);
        l.setTop(scaledY(8670));
        l.setFontSize(9 * s.ScaleX);
        l.setForeColor(infoColour);
        l.setLeft(scaledX(static_cast<double>(codes::numVal(s.sysInfo[30 + i]))));
    }
}

void FrmFengmian::buildTableAndButtons()
{
    SessionState& s = S();
    // The counts stand in the first two lines.
    const auto table = files::readFirstLines(cover::dataFile(QStringLiteral("288891")), 2);
    // A missing table is reported, and the head is then parsed from an empty list.
    if (!table)
        reportFailure(BuildTag, runerr::FileNotFound);
    const cover::PaperTableHead head = cover::readPaperTable(table.value_or(QStringList()));
    s.PaperCount = head.paperCount;
    s.UnitCount = head.unitCount;
    unitQuestions_ = head.unitQuestions;

    // When no lines can be read, RandomPaperCount is computed from an empty list.
    const auto papers = records::readRecordLinesChecked(cover::recordFile(records::RandomPapers), 10, BuildTag);
    RandomPaperCount = cover::randomPaperCount(papers.value_or(QStringList()));

    // Button i takes the face "l200" followed by twoDigits(i); for example, button 12 takes
    // "l20012".
    for (int i = 0; i <= 48; ++i)
        if (auto p = faceFile(QStringLiteral("l200") + cover::twoDigits(i), BuildTag))
            ClickBotn(i).setPicture(*p);

    // Buttons 13 and 14 copy 2 and 3 exactly. PicTOP sits at (0,0), so they appear in the same
    // places when the top bar covers the home page.
    ClickBotn(2).Move(Width() - scaledX(825), scaledY(90), scaledX(330), scaledY(330));
    ClickBotn(3).Move(Width() - scaledX(420), ClickBotn(2).Top(), ClickBotn(2).Width(), ClickBotn(2).Height());
    ClickBotn(13).Move(ClickBotn(2).Left(), ClickBotn(2).Top(), ClickBotn(2).Width(), ClickBotn(2).Height());
    ClickBotn(14).Move(ClickBotn(3).Left(), ClickBotn(2).Top(), ClickBotn(2).Width(), ClickBotn(2).Height());
    for (int i : {0, 1, 44, 45, 46})
        ClickBotn(i).setVisible(false);

    // When entry 34 is "2", tiles 4 and 5 are enlarged and 6 and 7 are hidden. Labels 17–21 fill
    // two columns: 17 at (1440,6840), 18 at (3030,6840), 19 at (1440,7440) and 20 at (3030,7440).
    // Label 21 is computed at (1440,8040) and then moved to (480,6570).
    if (codes::trimSpaces(s.sysInfo[34]) == QStringLiteral("2")) {
        for (int i = 4; i <= 7; ++i)
            ClickBotn(i).Move(ClickBotn(i).Left(), scaledY(3000), scaledX(2250), scaledY(2250));
        ClickBotn(4).setLeft(scaledX(2400));
        ClickBotn(5).setLeft(scaledX(6900));
        ClickBotn(6).setVisible(false);
        ClickBotn(7).setVisible(false);
        for (int i = 17; i <= 21; ++i) {
            LblInfo(i).Move(scaledX(1440 + 1590 * ((i + 1) % 2)), scaledY(6840 + 600 * ((i - 17) / 2)), scaledX(1380), scaledY(300));
            LblInfo(i).setCaption(QString());
            LblInfo(i).setVisible(true);
        }
        LblInfo(21).Move(scaledX(480), scaledY(6570), scaledX(2820));
    } else {
        for (int i = 4; i <= 7; ++i) {
            // Four tiles, 2700 apart: their left edges are 750, 3450, 6150 and 8850.
            ClickBotn(i).Move(scaledX(750 + 2700 * (i - 4)), scaledY(3840), scaledX(2250), scaledY(2400));
            ClickBotn(i).setVisible(true);
        }
        for (int i = 17; i <= 21; ++i)
            LblInfo(i).setVisible(false);
    }

    ClickBotn(8).Move(scaledX(7800), scaledY(7320), scaledX(540), scaledY(825));
    for (int i : {11, 12})
        ClickBotn(i).Move(scaledX(7800 + 960 * (i - 9)), scaledY(7320), scaledX(540), scaledY(825));
    for (int i = 15; i <= 19; ++i)
        ClickBotn(i).Move(scaledX(225 + 1305 * (i - 15)), scaledY(435), scaledX(1230), scaledY(1200));

    ClickBotn(20).Move(scaledX(9000), scaledY(5880), scaledX(1800), scaledY(600));
    ClickBotn(21).Move(scaledX(9750), scaledY(5850), scaledX(1800), scaledY(600));
    ClickBotn(22).Move(scaledX(8880), scaledY(2310), scaledX(1800), scaledY(600));
    ClickBotn(23).Move(scaledX(6240), scaledY(3300), scaledX(1200), scaledY(375));
    // The wrong-question panel's buttons take the same spots on their panel as 22 and 23 on the
    // favourites panel.
    ClickBotn(24).Move(ClickBotn(22).Left(), ClickBotn(22).Top(), scaledX(1800), scaledY(600));
    ClickBotn(25).Move(ClickBotn(23).Left(), ClickBotn(23).Top(), scaledX(1200), scaledY(375));
}

void FrmFengmian::buildHelpPanel()
{
    PicHelpLeft->Move(PicUnitLeft->Left(), PicUnitLeft->Top());
    PicHelpLeft->setPicture(PicUnitLeft->Picture());
    for (int i = 32; i <= 36; ++i)
        ClickBotn(i).Move(scaledX(15), scaledY(15 + 750 * (i - 32)), scaledX(2700), scaledY(750));
    WebHelpCON->Move(scaledX(2880), scaledY(870), scaledX(9090), scaledY(5880));
    WebHelpCON->setNotices(QStringLiteral("此帮助页不存在或无法打开。"), QStringLiteral("此帮助页过大或过于复杂，未显示。"),
                           QStringLiteral("此帮助页暂时无法显示，请稍后再试或重新打开软件。"));
    WebHelpCON->LinkFollowed = [this] { WebHelpCON_LinkFollowed(); };
    LlbHelpCAP->setCaption(QString());
    LlbHelpCAP->setAlignment(2);
    LlbHelpCAP->Move(scaledX(6960), scaledY(240));
    LlbHelpCAP->setFontSize(20 * S().ScaleX);
    // This goes through openHelpPage(32), so the first page is shown and its button is disabled.
    ClickBotn_Click(32);
}

void FrmFengmian::LblAD_Click() { openDataAddress(QStringLiteral("公告链接"), AnnouncementLink); }

void FrmFengmian::openDataAddress(const QString& what, const QString& address)
{
    // The announcement and the module's configuration come from the update endpoint, maybe over
    // a connection anyone may have altered: another kind of address could start a program or
    // open a file the same update stored.
    if (!platform::openWebAddress(address) && !codes::trimSpaces(address).isEmpty())
        WriteRunLog(S().RunLogPath, what + QStringLiteral("未打开：") + address);
}

void FrmFengmian::LblInfo_Click(int index)
{
    int address = 0;
    // Labels 1 and 17 map to address 1, 18 to 2, 3 and 20 to 3, and 19 to 4; labels 0 and 21 open
    // the about box. For example, label 20 opens sysInfo[3], or BuiltInAddresses[2] when entry 26
    // begins with "2099".
    switch (index) {
    case 1: case 17: address = 1; break;
    case 18: address = 2; break;
    case 3: case 20: address = 3; break;
    case 19: address = 4; break;
    case 0: case 21:
        frmAbout().Show(vb::vbModal);
        return;
    default: return; // 2: nothing
    }
    const SessionState& s = S();
    if (codes::trimSpaces(s.sysInfo[26]).left(4) == QStringLiteral("2099"))
        platform::openWebAddress(BuiltInAddresses[address - 1]);
    else
        openDataAddress(QStringLiteral("配置地址"), s.sysInfo[static_cast<std::size_t>(address)]);
}

void FrmFengmian::dragMouseDown(int button)
{
    // Only the left button starts a drag.
    if (button == vb::vbLeftButton)
        beginDrag();
}

void FrmFengmian::TimFH_Timer()
{
    // Repeats the command of the page stored in ReturnPage, then disables the timer, so each
    // enabling runs it once.
    ClickBotn_Click(S().ReturnPage);
    TimFH->setEnabled(false);
}
