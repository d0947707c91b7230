// The question panel's controls, its construction and the display of a question.

#include "session/frm_tm.h"

#include "controls/mivo_button.h"
#include "files/files.h"
#include "forms/picture.h"
#include "session/frm_picture.h"
#include "session/panel_rules.h"
#include "session/record_rules.h"
#include "session/unfinished_list_view.h"
#include "session_state/session_state.h"
#include "simwindow/frm_main.h"
#include "simwindow/step_rules.h"
#include "simwindow/step_view.h"
#include "startup/error_report.h"
#include "startup/face_picture.h"

namespace {

// Font of the question text box.
const QString SongTi = QStringLiteral("宋体");
// Caption of the illustration button while the popup is hidden; layOut and showIllustration both
// set it.
const QString ShowPicture = QStringLiteral("显示图片");

// Loads a named face through facePath. The result is empty when the picture cannot be read.
std::optional<QPixmap> face(const QString& name) { return vb::LoadPicture(facePath(name)); }

// A face that cannot be read leaves the control's picture as it was.
template <class C>
void setFace(C& control, const QString& name)
{
    if (auto p = face(name))
        control.setPicture(p);
}

// The face of function button i: the index is padded to two digits, so buttonFace(3) gives
// "l01003" and buttonFace(11) gives "l01011".
QString buttonFace(int i) { return QStringLiteral("l010%1").arg(i, 2, 10, QChar(u'0')); }

} // namespace

// The FrmTm instance kept by vb::Forms, used by the login, the popup and the simulated window
// alike.
FrmTm& frmTm() { return vb::Forms::get<FrmTm>(); }

// The handlers are wired after the controls exist, since wireHandlers dereferences every control
// pointer.
FrmTm::FrmTm()
{
    setBorderStyle(0);
    buildControls();
    wireHandlers();
}

// Creates every control with its parent panel but places none of them; sizes and positions come
// from layOut and buildQuestionList in Form_Load.
void FrmTm::buildControls()
{
    // Lightweight controls of the title strip lie beneath the windowed ones; the drag label
    // covers the strip, the two buttons lie over it.
    ImgLogo1 = new vb::Image(this);
    LblBiao = new vb::Label(this);
    LblBiao->setBackStyle(0);
    LblBiao->setAutoSize(true);
    LblBiao->setForeColor(Qt::white);
    LblBiao->setFontBold(true);
    lblMove = new vb::Label(this);
    lblMove->setBackStyle(0);
    LblMinimise = new mivoButton(this);
    LblClose = new mivoButton(this);

    FrmZhuYa = new vb::PictureBox(this);
    FrmZhuYa->setBorderStyle(0);
    FrmZhuYa->setBackColor(QColor(236, 243, 252));
    LblTime = new vb::Label(FrmZhuYa);
    LblTime->setBackStyle(0);
    LblName = new vb::Label(FrmZhuYa);
    LblName->setBackStyle(0);
    LblName->setAlignment(2);
    LblIME = new vb::Label(FrmZhuYa);
    LblIME->setBackStyle(0);
    LblIME->setCaption(QStringLiteral("EN"));
    // Twelve function buttons, 0-11, whose indices are the PanelButton values.
    for (int i = 0; i <= 11; ++i)
        CmdGN.create(i, static_cast<vb::Container*>(FrmZhuYa));
    RtbTM = new vb::TextBox(FrmZhuYa);
    RtbTM->setMultiLine(true);
    RtbTM->setLocked(true);
    RtbTM->setScrollBars(2);
    RtbTM->setFontName(SongTi);
    Image2 = new mivoButton(FrmZhuYa);
    Image2->setVisible(false);
    PTime = new vb::PictureBox(FrmZhuYa);
    PTime->setBorderStyle(1);
    PTime->setBackColor(Qt::white);
    LblTimeJD = new vb::Label(PTime);
    LblTimeJD->setBackColor(QColor(0, 0, 255));
    CmdEn = new mivoButton(FrmZhuYa);
    PicUnit = new vb::PictureBox(FrmZhuYa);
    PicUnit->setBorderStyle(0);
    PicUnit->setBackColor(FrmZhuYa->BackColor());
    LblUnit = new UnfinishedListView(PicUnit);
    LblUnit->setBackStyle(0);
    LblUnit->setCaption(QStringLiteral("未完成的题目:"));

    FrmSelect = new vb::PictureBox(this);
    FrmSelect->setBorderStyle(0);
    FrmSelect->setBackColor(FrmZhuYa->BackColor());
    // Question buttons are numbered 1-40, so an index is the question's position on a list page.
    for (int i = 1; i <= 40; ++i)
        CmTNO.create(i, static_cast<vb::Container*>(FrmSelect));
    CmdSelLast = new mivoButton(FrmSelect);
    CmdSelNext = new mivoButton(FrmSelect);
    CmdSelFH = new mivoButton(FrmSelect);

    FrmKSXX = new vb::PictureBox(this);
    FrmKSXX->setBorderStyle(0);
    FrmKSXX->setBackColor(FrmZhuYa->BackColor());
    Image1 = new vb::Image(FrmKSXX);
    Image1->setStretch(true);
    // The field names run in the same order as the value labels in the loop below and in layOut's
    // values array: name, seat, sitting, archive, module, identity card.
    const char16_t* names[] = {u"姓    名：", u"座 位 号：", u"场    次：", u"档 案 号：", u"报考科目：", u"身份证号："};
    for (int k = 0; k <= 5; ++k) {
        vb::Label* l = Label1.create(k, static_cast<vb::Container*>(FrmKSXX));
        l->setBackStyle(0);
        l->setAutoSize(true);
        l->setCaption(QString::fromUtf16(names[k]));
    }
    // Goes through the members' addresses so that one loop creates and assigns all six value
    // labels.
    for (vb::Label** value : {&KsName1, &KsZWH1, &KsCC1, &KsDAH1, &KsKM1, &KsSFZ1}) {
        *value = new vb::Label(FrmKSXX);
        (*value)->setBackStyle(0);
        (*value)->setAutoSize(true);
    }
    CmdKSFH = new mivoButton(FrmKSXX);

    FrmMinStrip = new vb::PictureBox(this);
    FrmMinStrip->setBorderStyle(1);
    FrmMinStrip->setBackColor(QColor(44, 104, 168));
    FrmMinStrip->setVisible(false);
    Label2 = new vb::Label(FrmMinStrip);
    Label2->setBackStyle(0);
    Label2->setForeColor(Qt::white);
    Label2->setAlignment(2);
    Label2->setCaption(QStringLiteral("试题"));
    Command2 = new vb::Label(FrmMinStrip);
    Command2->setBackStyle(1);
    Command2->setBackColor(QColor(236, 243, 252));
    Command2->setAlignment(2);
    Command2->setCaption(QStringLiteral("\r\n还原"));

    // The input-method menu is hidden from the form's menu bar; its ten Chinese items are
    // captioned 中文1 to 中文10.
    mIme = new vb::Menu(static_cast<vb::Form*>(this), QStringLiteral("输入法"));
    mIme->setVisible(false);
    mEng = new vb::Menu(mIme, QStringLiteral("英语（美国）"));
    for (int k = 0; k < 10; ++k)
        mCn[static_cast<std::size_t>(k)] = new vb::Menu(mIme, QStringLiteral("中文%1").arg(k + 1));

    // No timer is started here. Form_Load enables TimeKS and TimKsModel, and the login enables
    // TimerREDO.
    TimeKS = new platform::Timer(this, 60000);
    TimKsModel = new platform::Timer(this, 500);
    TimerREDO = new platform::Timer(this, 100);
    TimStartYS = new platform::Timer(this, 100);
}

void FrmTm::wireHandlers()
{
    // The control arrays pass the clicked button's index to the handler.
    CmdGN.Click = [this](int i) { CmdGN_Click(i); };
    CmTNO.Click = [this](int i) { CmTNO_Click(i); };
    CmdSelLast->Click = [this] { CmdSelLast_Click(); };
    CmdSelNext->Click = [this] { CmdSelNext_Click(); };
    CmdSelFH->Click = [this] { CmdSelFH_Click(); };
    CmdKSFH->Click = [this] { CmdKSFH_Click(); };
    LblUnit->Click = [this] { LblUnit_Click(); };
    LblUnit->MouseMove = [this](int b, int s, double x, double y) { LblUnit_MouseMove(b, s, x, y); };
    LblMinimise->Click = [this] { LblMinimise_Click(); };
    Command2->Click = [this] { Command2_Click(); };
    Command2->MouseMove = [this](int b, int s, double x, double y) { Command2_MouseMove(b, s, x, y); };
    FrmMinStrip->MouseMove = [this](int b, int s, double x, double y) { FrmMinStrip_MouseMove(b, s, x, y); };
    FrmMinStrip->MouseDown = [this](int b, int s, double x, double y) { FrmMinStrip_MouseDown(b, s, x, y); };
    Label2->MouseDown = [this](int b, int s, double x, double y) { Label2_MouseDown(b, s, x, y); };
    lblMove->MouseDown = [this](int b, int s, double x, double y) { lblMove_MouseDown(b, s, x, y); };
    // Key releases in the unfinished list and the question text hand the keyboard back to the
    // simulated window.
    PicUnit->KeyUp = [this](int&, int) { focusBack(); };
    RtbTM->Click = [this] { RtbTM_Click(); };
    RtbTM->KeyUp = [this](int&, int) { focusBack(); };
    Image2->Click = [this] { Image2_Click(); };
    TimeKS->onTimer = [this] { TimeKS_Timer(); };
    TimKsModel->onTimer = [this] { TimKsModel_Timer(); };
    TimerREDO->onTimer = [this] { TimerREDO_Timer(); };
    TimStartYS->onTimer = [this] { TimStartYS_Timer(); };
    wireInputMethods();
}

void FrmTm::Form_Load()
{
    SessionState& s = S();
    setIcon(face(QStringLiteral("l62011")));
    // Size first, so that the corner placement below can subtract the final Width and Height.
    Move(Left(), Top(), scaledX(4980), scaledY(3630));
    setPicture(face(QStringLiteral("l01046")));
    ImgLogo1->Move(scaledX(60), scaledY(30));
    setFace(*ImgLogo1, QStringLiteral("l20067"));
    DemoStartTicks = 0;
    // Every question begins at step 1 until DqExam's saved steps say otherwise.
    s.SavedStep.fill(1);
    setTopmost(true);
    // The bottom-right corner at 1024 x 600 pixels; the simulated window docks the panel at its
    // own corner when it loads.
    Move(scaledX(15360) - Width(), scaledY(9000) - Height());

    layOut();
    showSessionLook();

    s.MinutesLeft = 50;
    LblTime->setCaption(QStringLiteral("剩余%1分钟").arg(s.MinutesLeft));
    // The elapsed bar is sized from the fresh 50 minutes against the track's width.
    LblTimeJD->setWidth(panel::elapsedBarWidth(s.MinutesLeft, PTime->Width()));
    buildQuestionList();
    FrmSelect->setVisible(false);
    FrmKSXX->setVisible(false);
    // Question 1's state is made odd, as DqExam does for each question it shows; adding one to an
    // even value sets only the low bit.
    if (s.QuestionState[1] % 2 == 0)
        s.QuestionState[1] += 1;
    fillInputMethods();

    // The clock starts before the first question is shown; TimKsModel starts after DqExam has set
    // DisplayMode.
    TimeKS->setEnabled(true);
    DqExam();
    TimKsModel->setEnabled(true);
}

void FrmTm::layOut()
{
    const int W = Width();
    // Fonts scale with ScaleX, so at a ScaleX of 1.5 the 9 pt labels become 13.5 pt.
    LblUnit->setFontSize(9 * S().ScaleX);
    LblTime->setFontSize(9 * S().ScaleX);
    LblIME->setFontSize(9 * S().ScaleX);
    LblName->setFontSize(9 * S().ScaleX);
    LblBiao->Move(scaledX(510), scaledY(90));
    LblBiao->setFontSize(10 * S().ScaleX);

    lblMove->Move(0, 0, W, scaledY(450));
    // Both title buttons are 330 twips square, 30 twips from the top. The minimise button sits 405
    // scaled twips left of the close button.
    LblClose->Move(W - scaledX(420) + scaledX(30), scaledY(30), scaledX(330), scaledY(330));
    setFace(*LblClose, QStringLiteral("l20003"));
    LblMinimise->Move(W - scaledX(825) + scaledX(30), scaledY(30), scaledX(330), scaledY(330));
    setFace(*LblMinimise, QStringLiteral("l20002"));

    const int top = scaledY(450);
    // The question list and the examinee card occupy the same area below the title strip;
    // Form_Load hides both.
    FrmSelect->Move(0, top, W, scaledY(4035));
    FrmKSXX->Move(0, top, W, scaledY(4035));
    FrmZhuYa->Move(0, top, W, Height() - top);
    FrmMinStrip->Move(0, 0, scaledX(1230), scaledY(870));

    struct Place {
        int left, top, width;
    };
    // Buttons 8, 9 and 10 take the places of 5, 6 and 7, and button 11 (BtnUnmark) takes that of 3
    // (BtnMark). The pairs overlay each other, and DqExam shows only one of the mark pair.
    const Place places[12] = {{90, 15, 720},     {1050 - 30, 15, 720}, {2010 - 60, 15, 870}, {2970 + 60, 15, 870},
                              {3930 + 180, 15, 720}, {90, 2355, 870},  {2010, 2355, 870},    {3930, 2355, 870},
                              {90, 2355, 870},   {2010, 2355, 870},    {3930, 2355, 870},    {2970 + 60, 15, 870}};
    for (int i = 0; i <= 11; ++i) {
        const Place& p = places[i];
        CmdGN(i).Move(scaledX(p.left), scaledY(p.top), scaledX(p.width), scaledY(330));
        setFace(CmdGN(i), buttonFace(i));
    }

    Label2->Move(0, 0, FrmMinStrip->ScaleWidth(), scaledY(270));
    // The restore label is centred across the strip: its left edge is (strip width − 645 scaled
    // twips) / 2.
    Command2->Move((FrmMinStrip->Width() - scaledX(645)) / 2, scaledY(270), scaledX(645), scaledY(540));

    // The question text lines up with button 0 and fills the space between the top row of buttons
    // and the row at 2355.
    RtbTM->Move(CmdGN(0).Left(), scaledY(450), scaledX(4770), scaledY(1815));
    RtbTM->setFontSize(11 * S().ScaleX);
    Image2->Move(scaledX(3720), scaledY(1800), scaledX(870), scaledY(330));
    Image2->setCaption(ShowPicture);
    Image2->setFontSize(9 * S().ScaleX);
    Image2->setForeColor(Qt::black);
    setFace(*Image2, QStringLiteral("l01044"));
    LblTime->Move(CmdGN(5).Left(), scaledY(2760), scaledX(1215), scaledY(285));
    // The clock track matches the time label's top and height. The name, input-method and
    // unfinished-list controls share this row.
    PTime->Move(scaledX(1365), LblTime->Top(), scaledX(2055), LblTime->Height());
    LblTimeJD->Move(0, 0, 0, PTime->ScaleHeight());
    LblName->Move(scaledX(3450), LblTime->Top(), scaledX(735), LblTime->Height());
    LblIME->Move(scaledX(4230), LblTime->Top(), scaledX(615), LblTime->Height());
    PicUnit->Move(LblTime->Left(), LblTime->Top(), scaledX(4080), LblTime->Height());
    LblUnit->Move(0, 0, PicUnit->Width(), PicUnit->Height());

    Image1->Move(scaledX(120), scaledY(120), scaledX(1455), scaledY(1740));
    for (int k = 0; k <= 5; ++k)
        Label1(k).Move(scaledX(1680), k == 0 ? scaledY(120) : Label1(k - 1).Top() + scaledY(315));
    vb::Label* values[] = {KsName1, KsZWH1, KsCC1, KsDAH1, KsKM1, KsSFZ1};
    for (int k = 0; k <= 5; ++k)
        values[k]->Move(scaledX(2640), Label1(k).Top());
    for (int k = 0; k <= 5; ++k) {
        Label1(k).setFontSize(9 * S().ScaleX);
        values[k]->setFontSize(9 * S().ScaleX);
    }
    // The input-method option button at the right end of the input-method label.
    CmdEn->Move(LblIME->Left() + LblIME->Width() - scaledX(240), LblIME->Top(), scaledX(240), scaledY(270));
    setFace(*CmdEn, QStringLiteral("l01043"));
}

void FrmTm::buildQuestionList()
{
    const int count = S().QuestionCount;
    for (int i = 1; i <= 40; ++i) {
        mivoButton& b = CmTNO(i);
        b.setCaption(QString::number(i));
        b.setForeColor(Qt::black);
        // Ten buttons to a row on a 480 twip pitch. Question 23 lands in column 2, row 2, at 60 +
        // 960 = 1020 across and 150 + 960 = 1110 down.
        b.Move(scaledX(60 + ((i - 1) % 10) * 480), scaledY(150 + ((i - 1) / 10) * 480), scaledX(450), scaledY(450));
        setFace(b, QStringLiteral("l01030"));
    }
    ListPage = 0;
    // The page buttons appear only when the questions do not fit the 40 buttons.
    const bool paged = count >= 41;
    CmdSelLast->setVisible(paged);
    CmdSelNext->setVisible(paged);
    // Buttons past the question count are hidden: with 25 questions, 26-40 are hidden. A negative
    // count is treated as 0 and hides them all.
    for (int i = std::max(count, 0) + 1; i <= 40; ++i)
        CmTNO(i).setVisible(false);
    LastListPage = panel::lastListPage(count);

    // The return button is centred 540 twips below the bottom row, whose first button is
    // CmTNO(35).
    CmdSelFH->Move((FrmSelect->Width() - scaledX(825)) / 2, CmTNO(35).Top() + CmTNO(35).Height() + scaledY(540),
                   scaledX(825), scaledY(330));
    setFace(*CmdSelFH, QStringLiteral("l01045"));
    // The previous and next page buttons sit one and a half button widths to either side. The
    // card's return button takes the same spot on its own panel.
    const int pageStep = qRound(1.5 * CmdSelFH->Width());
    CmdSelLast->Move(CmdSelFH->Left() - pageStep, CmdSelFH->Top(), CmdSelFH->Width(), CmdSelFH->Height());
    setFace(*CmdSelLast, QStringLiteral("l01047"));
    CmdKSFH->Move(CmdSelFH->Left(), CmdSelFH->Top(), CmdSelFH->Width(), CmdSelFH->Height());
    setFace(*CmdKSFH, QStringLiteral("l01045"));
    CmdSelNext->Move(CmdSelFH->Left() + pageStep, CmdSelFH->Top(), CmdSelFH->Width(), CmdSelFH->Height());
    setFace(*CmdSelNext, QStringLiteral("l01048"));
}

void FrmTm::showSessionLook()
{
    const SessionState& s = S();
    // Recording the session number lets DqExam repaint this look only when a new session has
    // begun, such as after a new login.
    lookOfSession_ = s.SessionNo;
    // Also where the last session's handed-in exam left the panel shown (and so taking no input).
    setEnabled(!s.ExamHandedIn);
    // DisplayMode 3 gives the mark and unmark buttons their exam faces.
    const bool exam = s.DisplayMode == 3;
    setFace(CmdGN(BtnMark), exam ? QStringLiteral("l01053") : buttonFace(BtnMark));
    setFace(CmdGN(BtnUnmark), exam ? QStringLiteral("l01054") : buttonFace(BtnUnmark));
    KsName1->setCaption(s.CandidateName);
    KsZWH1->setCaption(s.SeatNo);
    KsCC1->setCaption(s.SittingNo);
    KsDAH1->setCaption(s.ArchiveNo);
    KsKM1->setCaption(s.ModuleName);
    KsSFZ1->setCaption(s.IdCardNo);
    LblName->setCaption(s.CandidateName);
}

bool FrmTm::readQuestionLine()
{
    SessionState& s = S();
    // The whole question file is read each time a question is shown.
    std::optional<files::TextLines> lines = files::readTextLines(s.QuestionFilePath);
    if (!lines) {
        reportFailure(QStringLiteral("dqexam"), runerr::FileNotFound,
                      runerr::text(runerr::FileNotFound) + u' ' + s.QuestionFilePath);
        return false;
    }
    // CurrentQuestion is one-based: with 30 lines, question 30 reads line index 29, and question
    // 31 is reported as input past the end.
    if (s.CurrentQuestion < 1 || s.CurrentQuestion > lines->size()) {
        reportFailure(QStringLiteral("dqexam"), 62, QStringLiteral("Input past end of file ") + s.QuestionFilePath);
        return false;
    }
    s.QuestionLine = lines->line(s.CurrentQuestion - 1);
    return true;
}

void FrmTm::DqExam()
{
    SessionState& s = S();
    if (s.SessionNo != lookOfSession_)
        showSessionLook();
    // The question number is clamped to 1..MaxQuestions before it indexes the per-question arrays.
    const int q = std::clamp(s.CurrentQuestion, 1, MaxQuestions);
    const auto qi = static_cast<std::size_t>(q);
    // Previous is disabled on question 1, and next on the last question of the session.
    CmdGN(BtnPrev).setEnabled(q > 1);
    CmdGN(BtnNext).setEnabled(q < s.QuestionCount);

    // A question file without this question shows no text rather than another question's.
    if (!readQuestionLine())
        s.QuestionLine.clear();
    const panel::QuestionText shown = panel::questionText(s.QuestionLine);
    RtbTM->setText(shown.text);
    showIllustration(shown.pictureCode);

    // The pictures the question showed last, so that it comes back with the look it was left
    // with; a picture that cannot be read leaves the slot as it is.
    FrmMain& window = frmMain();
    // Slot 0 is the simulated window's background; slots 1-5 are its images 1-5, and slot 6 is
    // Image6.
    const auto& codes = s.QuestionPictures[qi];
    if (auto p = simwindow::stepPicture(codes[0]))
        window.setPicture(p);
    for (int k = 1; k <= 5; ++k)
        if (auto p = simwindow::stepPicture(codes[static_cast<std::size_t>(k)]))
            window.image(k)->setPicture(p);
    if (auto p = simwindow::stepPicture(codes[6]))
        window.Image6->setPicture(p);
    window.Timer2->setEnabled(true);

    // A question that panel::title gives no title for keeps the caption already shown.
    if (const auto t = panel::title(s, q))
        LblBiao->setCaption(*t);
    LblUnit->setCaption(simwindow::unfinishedCaption(s));
    int& state = s.QuestionState[qi];
    if (state % 2 == 0)
        state += 1;
    // The simulated window resumes the question at the step it was left on; SavedStep starts at 1
    // on load.
    s.CurrentStep = s.SavedStep[qi];
    // Exam mode, 3, is kept; any other mode becomes 2 once a question is shown.
    if (s.DisplayMode != 3)
        s.DisplayMode = 2;
    // Only one of the mark and unmark buttons shows, chosen by records::isMarked on the question's
    // state.
    const bool marked = records::isMarked(state);
    CmdGN(BtnMark).setVisible(!marked);
    CmdGN(BtnUnmark).setVisible(marked);
    if (s.SessionKind == 0 && s.DisplayMode == 2)
        TimKsModel->setEnabled(true);
    showWindow();
}

void FrmTm::showIllustration(const std::optional<QString>& pictureCode)
{
    // The popup and its button are hidden first, so a question without an illustration leaves
    // neither behind.
    FrmPicture& popup = frmPicture();
    popup.Hide();
    Image2->setVisible(false);
    if (!pictureCode)
        return;
    if (auto p = simwindow::stepPicture(*pictureCode))
        popup.Image1->setPicture(p);
    // The caption returns to "显示图片" because the popup has just been hidden.
    Image2->setCaption(ShowPicture);
    Image2->setVisible(true);
}

void FrmTm::TimerREDO_Timer()
{
    // A handed-in exam's question would bring its simulated window back over the score report.
    if (!S().ExamHandedIn)
        DqExam();
    // Runs once per enabling: it disables itself whether or not the question was shown again.
    TimerREDO->setEnabled(false);
}
