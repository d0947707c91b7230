// The papers panel of the cover: the cards of the 30 paper slots, its four tabs, the start of a
// paper, the new random paper, and the two links of a card (review of the slot's wrong
// questions, deletion of a stored random paper).

#include "cover/frm_fengmian.h"

#include "controls/frm_qvmsgbox.h"
#include "cover/cover_rules.h"
#include "cover/paper_rules.h"
#include "cover/random_papers.h"
#include "cover/session_builder.h"
#include "forms/picture.h"
#include "session/exam_rules.h"
#include "session/record_files.h"
#include "session_state/codes.h"
#include "session_state/session_state.h"
#include "startup/error_report.h"
#include "startup/face_picture.h"

#include <QDateTime>
#include <QRandomGenerator>

namespace {

// Tags passed with every picture load and failure report: the build uses the first, the tab, start
// and link commands the second.
const QString BuildTag = QStringLiteral("fengmaincsh");
const QString CommandTag = QStringLiteral("clickbotn");

// Card text colours: grey for the time, the score frame and the wrong count; blue for the title,
// the score and the delete link.
const QColor Grey(102, 102, 102);
const QColor Blue(12, 127, 233);

// The label is transparent and sized to its caption, so a later Move needs only a position, and
// Width() in buildPapersPanel follows the caption that was set.
vb::Label* cardLabel(vb::Container* panel, const QColor& colour)
{
    auto* l = new vb::Label(panel);
    l->setBackStyle(0);
    l->setAutoSize(true);
    l->setForeColor(colour);
    return l;
}

// Seeded from the clock at every generation, so that each new paper differs.
papers::Uniform clockSeededRandom()
{
    // The generator is captured by value and advances on each call, so all the draws of one paper
    // come from one clock seed.
    return [gen = QRandomGenerator(static_cast<quint32>(QDateTime::currentMSecsSinceEpoch()))]() mutable {
        return gen.generateDouble();
    };
}

} // namespace

// Creates one element of each card array per slot, all inside PicKaCH, with fixed captions and
// colours; buildPapersPanel later gives them positions, sizes and per-slot captions. The review
// and delete links pass their array index, which is the slot number, to their handlers.
void FrmFengmian::createPapersPanel()
{
    PicKaCHLeft = new vb::Image(PicKaCH);
    for (int s = 0; s < papers::SlotCount; ++s) {
        ImgShiJuan.create(s, PicKaCH);
        vb::Label* title = LblShiJuanBiao.adopt(s, cardLabel(PicKaCH, Blue));
        title->setFontName(QStringLiteral("宋体"));
        title->setFontBold(true);
        LblShiJuanTime.adopt(s, cardLabel(PicKaCH, Grey));
        // The four blanks in this caption are the space where buildPapersPanel centres the score
        // label.
        LblShiJuanSSSS.adopt(s, cardLabel(PicKaCH, Grey))->setCaption(QStringLiteral("最好成绩：    分"));
        vb::Label* score = LblShiJuanScore.adopt(s, cardLabel(PicKaCH, Blue));
        score->setFontName(QStringLiteral("宋体"));
        score->setFontBold(true);
        LblShiJuanCCC.adopt(s, cardLabel(PicKaCH, QColor(224, 0, 0)))->setCaption(QStringLiteral("错题复习"));
        LblShiJuanCuoTi.adopt(s, cardLabel(PicKaCH, Grey));
        LblShiJuanDel.adopt(s, cardLabel(PicKaCH, Blue));
    }
    ImgSuiJi = new vb::Image(PicKaCH);
    LblNoHis = cardLabel(PicKaCH, QColor(64, 64, 64));
    LblNoHis->setCaption(QStringLiteral("您还没有练习过随机试卷！"));
    // Each handler receives the array index of the clicked label, so index and slot are the same
    // number.
    LblShiJuanCCC.Click = [this](int s) { LblShiJuanCCC_Click(s); };
    LblShiJuanDel.Click = [this](int s) { LblShiJuanDel_Click(s); };
}

void FrmFengmian::buildPapersPanel()
{
    SessionState& s = S();
    // Copies PicUnitLeft's position and picture as they stand at this call.
    PicKaCHLeft->Move(PicUnitLeft->Left(), PicUnitLeft->Top());
    PicKaCHLeft->setPicture(PicUnitLeft->Picture());
    // The four tab buttons, 28 to 31, are stacked 750 design units apart: button 30 has top 15 +
    // 1500 = 1515.
    for (int i = 28; i <= 31; ++i)
        ClickBotn(i).Move(scaledX(15), scaledY(15 + 750 * (i - 28)), scaledX(2700), scaledY(750));
    // SprintLastSlot decides each card's origin, title and colour, and which cards the build
    // shows.
    SprintLastSlot = papers::sprintLastSlot(s.PaperCount);
    // An unreadable history does not stop the build: the cards then show what readScoreEntries
    // makes of empty input. Each slot uses three entries, the time at 3*j and the score at 3*j+1.
    PaperHistory = records::readScoreHistory(s.AppPath, BuildTag).value_or(records::readScoreEntries({}));

    const auto card = faceFile(QStringLiteral("l20065"), BuildTag);
    vb::Error err;
    const auto pointer = vb::LoadCursor(facePath(QStringLiteral("9l0015")), &err);
    // A missing cursor is reported and the build goes on; the links then keep the custom pointer
    // style without an icon.
    if (!pointer)
        reportFailure(BuildTag, err.number, err.text);
    for (int j = 0; j < papers::SlotCount; ++j) {
        const QPoint at = papers::cardOrigin(j, SprintLastSlot);
        const int left = scaledX(at.x()), top = scaledY(at.y());
        vb::Image& img = ImgShiJuan(j);
        img.Move(left, top, scaledX(4410), scaledY(1200));
        if (card)
            img.setPicture(*card);
        // At build time, cards after SprintLastSlot are hidden; showPaperTab decides visibility
        // again for each tab.
        img.setVisible(j <= SprintLastSlot);
        LblShiJuanBiao(j).setCaption(papers::slotTitle(j, SprintLastSlot));
        LblShiJuanBiao(j).setForeColor(papers::slotTitleColour(j, SprintLastSlot));
        // Only slots from FirstRandomSlot on get a delete caption; on the other slots the label
        // stays empty.
        LblShiJuanDel(j).setCaption(j >= papers::FirstRandomSlot ? QStringLiteral("删除试卷") : QString());
        for (vb::ControlArray<vb::Label>* a : {&LblShiJuanTime, &LblShiJuanSSSS, &LblShiJuanScore, &LblShiJuanCCC, &LblShiJuanCuoTi, &LblShiJuanDel})
            (*a)(j).setFontSize(9 * s.ScaleX);
        LblShiJuanBiao(j).setFontSize(10 * s.ScaleX);
        for (vb::ControlArray<vb::Label>* a : {&LblShiJuanCCC, &LblShiJuanDel}) {
            (*a)(j).setMousePointer(vb::vbCustom);
            if (pointer)
                (*a)(j).setMouseIcon(pointer);
        }
        LblShiJuanScore(j).setAlignment(2);
        LblShiJuanBiao(j).Move(left + scaledX(120), top + scaledY(210));
        LblShiJuanTime(j).Move(left + scaledX(120), top + scaledY(555));
        LblShiJuanSSSS(j).Move(left + scaledX(120), top + scaledY(870));
        LblShiJuanScore(j).setTop(top + scaledY(870));
        LblShiJuanCCC(j).Move(left + scaledX(1800), top + scaledY(870));
        LblShiJuanCuoTi(j).Move(left + scaledX(2520), top + scaledY(870));
        LblShiJuanDel(j).Move(left + scaledX(1800), top + scaledY(225));
        // The start button of slot j is ClickBotn(70 + j): slot 0 uses 70 and slot 29 uses 99.
        ClickBotn(70 + j).Move(left + scaledX(3000), top + scaledY(630), scaledX(1275), scaledY(450));

        const auto k = static_cast<std::size_t>(3 * j);
        // The wrong count is shown in parentheses, taken from the slot's own wrong list.
        LblShiJuanCuoTi(j).setCaption(QStringLiteral("(%1)").arg(
            papers::wrongCount(records::readListLine(records::paperWrongListPath(s.AppPath, j), BuildTag))));
        LblShiJuanTime(j).setCaption(papers::timeCaption(PaperHistory[k]));
        LblShiJuanScore(j).setCaption(PaperHistory[k + 1]);
        // The score stands centred over the frame's blanks, whatever its length and the font's.
        vb::Label& frame = LblShiJuanSSSS(j);
        const QString caption = frame.Caption();
        // blanksStart is the width of the text before the first space, and blanksWidth is the
        // width up to the last space minus that. If the prefix measures 600 and the prefix plus
        // its blanks measures 840, then a score 120 wide gets left = frame left + 600 + (240 −
        // 120) / 2 = frame left + 660.
        const int blanksStart = frame.TextWidth(caption.left(caption.indexOf(u' ')));
        const int blanksWidth = frame.TextWidth(caption.left(caption.lastIndexOf(u' ') + 1)) - blanksStart;
        LblShiJuanScore(j).setLeft(frame.Left() + blanksStart + (blanksWidth - LblShiJuanScore(j).Width()) / 2);
    }
    ImgSuiJi->Move(scaledX(2730), scaledY(90));
    if (auto p = faceFile(QStringLiteral("l20066"), BuildTag))
        ImgSuiJi->setPicture(*p);
    // The random picture and its button 21 stay hidden until a tab's view shows them.
    ImgSuiJi->setVisible(false);
    ClickBotn(21).setVisible(false);
    LblNoHis->Move(scaledX(4680), scaledY(2160));
    LblNoHis->setFontSize(20 * s.ScaleX);
    LblNoHis->setVisible(false);
    // The build ends by clicking the first tab, 28, the same way a user would.
    ClickBotn_Click(28);
}

// The chosen tab is disabled and the other three are enabled. tabView decides which slots are
// shown, whether the random picture or the no-history note appears, and which start picture the
// shown slots get; an empty face name leaves those pictures as they are.
void FrmFengmian::showPaperTab(int tab)
{
    LblNoHis->setVisible(false);
    for (int i = 28; i <= 31; ++i)
        ClickBotn(i).setEnabled(true);
    ClickBotn(tab).setEnabled(false);
    const papers::TabView view = papers::tabView(tab, SprintLastSlot, S().PaperCount, RandomPaperCount);
    const auto startFace = view.startFace.isEmpty() ? std::nullopt : face(view.startFace, CommandTag);
    for (int j = 0; j < papers::SlotCount; ++j) {
        const bool shown = view.shown[static_cast<std::size_t>(j)];
        ImgShiJuan(j).setVisible(shown);
        if (shown && startFace)
            ClickBotn(70 + j).setPicture(startFace);
    }
    ImgSuiJi->setVisible(view.randomPicture);
    LblNoHis->setVisible(view.noHistory);
    // Button 21 appears and hides together with the random picture.
    ClickBotn(21).setVisible(ImgSuiJi->Visible());
    // Runs after the first loop so that every label of a card and its start button follow the card
    // image's visibility.
    for (int j = 0; j < papers::SlotCount; ++j) {
        const bool shown = ImgShiJuan(j).Visible();
        for (vb::ControlArray<vb::Label>* a : {&LblShiJuanBiao, &LblShiJuanTime, &LblShiJuanSSSS, &LblShiJuanScore, &LblShiJuanCCC,
                                               &LblShiJuanCuoTi, &LblShiJuanDel})
            (*a)(j).setVisible(shown);
        ClickBotn(70 + j).setVisible(shown);
    }
}

// Returns false as soon as InitShiTi fails, before any count or state is set. On success every one
// of the 40 positions starts undone ("F", state 0), and prepareSession decides the final result.
bool FrmFengmian::setUpExam(const QString& idList, int fileNo)
{
    SessionState& s = S();
    // A short paper still makes 40 questions: what it lacks becomes placeholders, so that
    // positions and grading stay those of the paper.
    if (!InitShiTi(papers::paddedPaper(idList), fileNo, Sitting::Exam))
        return false;
    s.QuestionCount = papers::PaperLength;
    s.DisplayMode = 3;
    s.CurrentQuestion = 1;
    for (int i = 1; i <= papers::PaperLength; ++i) {
        s.QuestionDoneText[static_cast<std::size_t>(i)] = QStringLiteral("F");
        s.QuestionState[static_cast<std::size_t>(i)] = 0;
    }
    return prepareSession(Sitting::Exam);
}

void FrmFengmian::startPaperSlot(int slot)
{
    // When the paper line cannot be read, the failure is reported and the candidate is told; no
    // session field has been changed at that point.
    const auto line = papers::paperLine(slot);
    if (!line) {
        reportFailure(CommandTag, runerr::SubscriptOutOfRange);
        notice(QStringLiteral("开始考试"), QStringLiteral("\r\n\r\n\r\n本套试卷的题目无法读取，请重新安装题库后再试。"));
        return;
    }
    const papers::PaperStart start = papers::paperStart(slot);
    SessionState& s = S();
    // These fields are set before setUpExam, so a failed setup still leaves them changed.
    s.PaperNo = slot;
    s.SetIndex = start.setIndex;
    s.SessionKind = start.sessionKind;
    if (setUpExam(*line, start.fileNo))
        handOver();
}

// Unit sizes come from column 1 of the unit table, for at most MaxUnits units. A RandomSource that
// is set is used in place of the clock-seeded generator.
void FrmFengmian::generateRandomPaper()
{
    PicAd->setVisible(true);
    SessionState& s = S();
    std::vector<int> sizes;
    for (int u = 0; u < s.UnitCount && u < cover::MaxUnits; ++u)
        sizes.push_back(codes::num16(s.UnitTable[static_cast<std::size_t>(u)][1]));
    const papers::Change c = papers::planGeneration(sizes, RandomSource ? RandomSource : clockSeededRandom(), RandomPaperCount,
                                                    exam::timeStamp(QDateTime::currentDateTime()));
    // planGeneration returns with done false both for a bank that is too small and for an
    // unreadable file, so bankTooSmall has to be checked first.
    if (c.bankTooSmall) {
        notice(QStringLiteral("随机组卷"), QStringLiteral("\r\n\r\n\r\n题库中的题目不足40道，无法生成随机试卷。"));
        return;
    }
    if (!c.done) {
        notice(QStringLiteral("随机组卷"), QStringLiteral("\r\n\r\n\r\n记录文件无法读取，没有生成随机试卷。"));
        return;
    }
    // The exam is set up before the records move: a paper whose session cannot be built leaves
    // every record as it was, and an exam never starts on records that did not move.
    s.PaperNo = papers::FirstRandomSlot;
    // A new random paper always goes to the first random slot, with set index 11, kind 8 and file
    // number 19.
    s.SetIndex = 11;
    s.SessionKind = 8;
    if (!setUpExam(c.paper, 19))
        return;
    // PutBack means every file was restored. Any other result except Written means the files may
    // not match each other. handOver runs only after Written.
    if (const papers::Applied applied = papers::applyChange(c); applied != papers::Applied::Written) {
        notice(QStringLiteral("随机组卷"), applied == papers::Applied::PutBack
                                               ? QStringLiteral("\r\n\r\n\r\n记录文件无法写入，没有生成随机试卷，记录没有改变。")
                                               : QStringLiteral("\r\n\r\n\r\n记录文件无法写入，没有生成随机试卷，记录可能不一致。"));
        return;
    }
    handOver();
}

void FrmFengmian::LblShiJuanCCC_Click(int index)
{
    SessionState& s = S();
    // The slot's wrong list holds 4-character ids, so the question count is size / 4: for example,
    // 12 characters give 3 questions.
    const std::optional<QString> read = records::readListLineChecked(records::paperWrongListPath(s.AppPath, index), QStringLiteral("lblshijuancc"));
    if (!read) {
        notice(QStringLiteral("错题复习"), QStringLiteral("\r\n\r\n\r\n记录文件无法读取，不能复习本套试卷的错题。"));
        return;
    }
    const QString& list = *read;
    // Fewer than 4 characters means there is not one whole id, so the candidate is told that there
    // are no wrong questions yet.
    if (list.size() < 4) {
        S().MsgBoxResult = 0;
        FrmQVMSGBOX& box = frmQVMSGBOX();
        box.LblTitle->setCaption(QStringLiteral("没有生成错题"));
        box.Image1->setPicture(face(QStringLiteral("l20071"), QStringLiteral("lblshijuancc")));
        box.LblPrompt->setCaption(
            QStringLiteral("\r\n\r\n\r\n你可能是还没有做本套试题，或者上次得分为0。\r\n请点“开始考试”做本套试题。"));
        box.Show(vb::vbModal);
        return;
    }
    if (!InitShiTi(list, 19, Sitting::Practice))
        return;
    s.QuestionCount = static_cast<int>(list.size() / 4);
    s.PaperNo = index;
    s.DisplayMode = 2;
    s.CurrentQuestion = 1;
    s.SessionKind = 2;
    s.SetIndex = 17;
    // Each loaded question starts as not done, up to MaxQuestions.
    for (int i = 1; i <= s.QuestionCount && i <= MaxQuestions; ++i)
        s.QuestionState[static_cast<std::size_t>(i)] = 0;
    startLianXi();
}

void FrmFengmian::LblShiJuanDel_Click(int index)
{
    // The result is reset before the modal box, so closing the box without a choice counts as a
    // no.
    S().MsgBoxResult = 0;
    FrmQVMSGBOX& box = frmQVMSGBOX();
    box.LblTitle->setCaption(QStringLiteral("删除试卷"));
    box.Image1->setPicture(face(QStringLiteral("l20071"), QStringLiteral("lblshijuandel")));
    box.LblPrompt->setCaption(QStringLiteral("\r\n\r\n\r\n您确实要删除本套随机试题吗？"));
    box.Show(vb::vbModal);
    if (S().MsgBoxResult != 1)
        return;
    // An out-of-range slot comes back with no files, nothing unreadable and done false, so it ends
    // silently at the check below.
    const papers::Change c = papers::deleteRandomPaper(index, RandomPaperCount);
    if (!c.unreadable.isEmpty()) {
        notice(QStringLiteral("删除试卷"), QStringLiteral("\r\n\r\n\r\n记录文件无法读取，试卷没有删除。"));
        return;
    }
    if (!c.done) {
        // Nothing to write means there is no message; otherwise the message says whether the
        // records were restored or may not match.
        if (!c.files.empty())
            notice(QStringLiteral("删除试卷"), c.inconsistent ? QStringLiteral("\r\n\r\n\r\n记录文件无法写入，试卷没有完全删除，记录可能不一致。")
                                                              : QStringLiteral("\r\n\r\n\r\n记录文件无法写入，试卷没有删除，记录没有改变。"));
        return;
    }
    // After a deletion the whole cover is rebuilt, so the cards show the shifted papers.
    FengMainCsh();
}
