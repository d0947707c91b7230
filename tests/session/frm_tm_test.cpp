/*
 * Tests the question panel FrmTm, using the PanelTest fixture and its helpers. questions()
 * supplies the question texts, picture() supplies images, panel() builds the panel over the
 * simulated window FrmMain, and Clock::advance drives the panel's timers. The tests follow the
 * panel through showing question text and illustrations, the unfinished list and the paged
 * question list, the mark, redo and hint buttons, the exam clock and hand-in, minimising, and the
 * way back. The way back writes the session's records and returns to the cover. Message boxes and
 * modal forms go through responders, so the tests read prompts from boxes, boxTitles and
 * lastButtons and steer replies with `answer`.
 */
#include "panel_fixture.h"

#include "cover/frm_fengmian.h"
#include "session/frm_end1.h"
#include "session/record_files.h"
#include "session/session_start.h"
#include "session/unfinished_list_view.h"
#include "support/text_files.h"

#include <QFontMetrics>
#include <QImage>
#include <QWidget>

#include <algorithm>
#include <map>

namespace {

using platform::Clock;

// A text that starts with "picture" and a six-digit name shows that picture's question. The prefix
// and name are stripped from the text, Image2 appears, and the popup receives the 40-pixel-wide
// picture but stays hidden until asked. The bar in a plain text becomes a line break.
TEST_F(PanelTest, ShowsPlainAndIllustratedQuestions)
{
    picture(QStringLiteral("123456"), {40, 20});
    questions({QStringLiteral("甲|乙"), QStringLiteral("picture123456A|B")});
    FrmTm& p = panel();
    EXPECT_EQ(p.RtbTM->Text(), QStringLiteral("甲\r\n乙"));
    EXPECT_FALSE(p.Image2->Visible());
    // On question 1 of 2, Prev is disabled. After moving to question 2, Next is disabled instead.
    EXPECT_FALSE(p.CmdGN(FrmTm::BtnPrev).Enabled());
    EXPECT_TRUE(p.CmdGN(FrmTm::BtnNext).Enabled());

    p.CmdGN_Click(FrmTm::BtnNext);
    EXPECT_EQ(p.RtbTM->Text(), QStringLiteral("A|B"));
    EXPECT_TRUE(p.Image2->Visible());
    EXPECT_EQ(p.Image2->Caption(), QStringLiteral("显示图片"));
    ASSERT_TRUE(frmPicture().Image1->Picture().has_value());
    EXPECT_EQ(frmPicture().Image1->Picture()->width(), 40);
    EXPECT_FALSE(frmPicture().Visible());
    EXPECT_FALSE(p.CmdGN(FrmTm::BtnNext).Enabled());

    // Back to the plain question: an open popup and the button go.
    p.Image2_Click();
    EXPECT_TRUE(frmPicture().Visible());
    p.CmdGN_Click(FrmTm::BtnPrev);
    EXPECT_FALSE(frmPicture().Visible());
    EXPECT_FALSE(p.Image2->Visible());
}

// Question states act as bits, as the assertions show: 1 means visited and 4 means completed. With
// states 4, 1, 0, 5, 2, the unfinished list holds every question without bit 4, which gives 2, 3
// and 5. Loading question 3 turns its 0 into 1.
TEST_F(PanelTest, TitleUnfinishedListVisitedBitAndDisplayMode)
{
    questions({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d"), QStringLiteral("e")});
    SessionState& s = S();
    s.SessionKind = 6;
    s.QuestionDoneText[3] = QStringLiteral("F");
    s.QuestionId[3] = 103;
    s.QuestionState = {};
    const int states[] = {4, 1, 0, 5, 2};
    for (int i = 0; i < 5; ++i)
        s.QuestionState[static_cast<std::size_t>(i + 1)] = states[i];
    s.CurrentQuestion = 3;
    s.DisplayMode = 1;
    FrmTm& p = panel();
    EXPECT_EQ(p.LblBiao->Caption(), QStringLiteral("电子 未3/5(0203)(未完成)"));
    EXPECT_EQ(p.LblUnit->Caption(), QStringLiteral("未完成的题目 2 3 5"));
    EXPECT_EQ(s.QuestionState[3], 1);
    EXPECT_EQ(s.QuestionState[1], 5); // the load marks question 1 visited too
    // A load from DisplayMode 1 leaves mode 2. A DqExam in mode 3 keeps 3, so reloading a question
    // during an exam does not leave the exam look.
    EXPECT_EQ(s.DisplayMode, 2);
    s.DisplayMode = 3;
    p.DqExam();
    EXPECT_EQ(s.DisplayMode, 3);
}

// A long list of unfinished questions keeps to its one line in the clock row: it ends with dots
// where numbers are left out, and nothing of it reaches under the row or the controls beside it.
TEST_F(PanelTest, LongUnfinishedListsKeepToTheirLine)
{
    // Both 20 and 500 unfinished questions overflow the line. Caption keeps the full list, while
    // shownText is the shortened form that is actually drawn.
    for (const int count : {20, 500}) {
        questions(QStringList(count, QStringLiteral("q")));
        S().QuestionState = {};
        FrmTm& p = panel();
        const auto* list = dynamic_cast<UnfinishedListView*>(p.LblUnit);
        ASSERT_NE(list, nullptr);
        QString whole = QStringLiteral("未完成的题目");
        for (int i = 1; i <= count; ++i)
            whole += u' ' + QString::number(i);
        EXPECT_EQ(p.LblUnit->Caption(), whole) << count;

        const QString shown = list->shownText();
        EXPECT_TRUE(shown.startsWith(QStringLiteral("未完成的题目 1 2 3 "))) << shown.toStdString();
        EXPECT_TRUE(shown.endsWith(QStringLiteral(" ..."))) << shown.toStdString();
        const QFontMetrics fm(p.LblUnit->widget()->font());
        // The shortened text must fit the label's width, and the label must be at least one font
        // line high, so the line is cut neither at its side nor at its foot.
        EXPECT_LE(fm.horizontalAdvance(shown), p.LblUnit->widget()->width());
        EXPECT_GE(p.LblUnit->widget()->height(), fm.height()) << "the line shows whole";

        // The label lies inside its box, and the box beside the input-method controls.
        const QRect box(p.PicUnit->Left(), p.PicUnit->Top(), p.PicUnit->Width(), p.PicUnit->Height());
        // The label's geometry is relative to PicUnit, so it must lie between 0 and PicUnit's
        // width and height.
        EXPECT_GE(p.LblUnit->Left(), 0);
        EXPECT_GE(p.LblUnit->Top(), 0);
        EXPECT_LE(p.LblUnit->Left() + p.LblUnit->Width(), p.PicUnit->Width());
        EXPECT_LE(p.LblUnit->Top() + p.LblUnit->Height(), p.PicUnit->Height());
        // PicUnit's box must not overlap any control around it in the clock row, including the
        // question text box.
        for (vb::Control* c : std::initializer_list<vb::Control*>{p.LblIME, p.CmdEn, &p.CmdGN(FrmTm::BtnBack), &p.CmdGN(FrmTm::BtnHint),
                                                                  &p.CmdGN(FrmTm::BtnDemo), p.RtbTM})
            EXPECT_FALSE(box.intersects(QRect(c->Left(), c->Top(), c->Width(), c->Height()))) << count;

        // Drawn: ink on the first line only, none below it (a glyph may reach one pixel below
        // its line box; a second line's ink would begin lower).
        const QImage drawn = p.PicUnit->widget()->grab().toImage();
        // The bottom-right pixel is taken as the background, so every other colour counts as ink.
        const QRgb ground = drawn.pixel(drawn.width() - 1, drawn.height() - 1);
        int lowestInk = -1;
        for (int y = 0; y < drawn.height(); ++y)
            for (int x = 0; x < drawn.width(); ++x)
                if (drawn.pixel(x, y) != ground)
                    lowestInk = y;
        EXPECT_GE(lowestInk, 0) << "the list is drawn";
        // The lowest ink may lie at most one font height below the label's top edge; a second line
        // of text would put ink lower than that.
        EXPECT_LE(lowestInk, p.LblUnit->widget()->y() + fm.height()) << count;
        // Forms are unloaded so that the next count builds a new panel with its own list.
        vb::Forms::unloadAll();
    }
}

// QuestionCount is set to 3 although only two questions exist. Loading question 3 then shows empty
// text and logs under "dqexam"; with the question file removed, even question 1 shows empty text.
TEST_F(PanelTest, AQuestionFileWithoutTheQuestionShowsNoTextAndIsReported)
{
    questions({QStringLiteral("first"), QStringLiteral("second")});
    S().QuestionCount = 3;
    FrmTm& p = panel();
    S().CurrentQuestion = 3;
    p.DqExam();
    EXPECT_EQ(p.RtbTM->Text(), QString());
    EXPECT_TRUE(runLog().contains(QStringLiteral("dqexam")));

    QFile::remove(S().QuestionFilePath);
    S().CurrentQuestion = 1;
    p.DqExam();
    EXPECT_EQ(p.RtbTM->Text(), QString());
}

// The panel's full size is 4980 x 3630, placed so that its right and bottom edges meet the
// simulated window's. The clock starts at 50 minutes with the progress bar LblTimeJD at width 0.
TEST_F(PanelTest, ConstructionDocksThePanelAndSetsTheClock)
{
    questions({QStringLiteral("a")});
    FrmTm& p = panel();
    const FrmMain& w = frmMain();
    EXPECT_EQ(p.Width(), 4980);
    EXPECT_EQ(p.Height(), 3630);
    EXPECT_EQ(p.Left() + p.Width(), w.Left() + w.Width());
    EXPECT_EQ(p.Top() + p.Height(), w.Top() + w.Height());
    EXPECT_EQ(p.LblTime->Caption(), QStringLiteral("剩余50分钟"));
    EXPECT_EQ(p.LblTimeJD->Width(), 0);
    EXPECT_EQ(S().MinutesLeft, 50);
    EXPECT_FALSE(p.FrmSelect->Visible());
    EXPECT_FALSE(p.FrmKSXX->Visible());
    // Mark and unmark share one position; only one of them is visible at a time, as
    // PreviousNextRedoMarkAndHint shows.
    EXPECT_EQ(p.CmdGN(FrmTm::BtnMark).Left(), p.CmdGN(FrmTm::BtnUnmark).Left());
    EXPECT_EQ(p.mEng->Caption(), QStringLiteral("英语（美国）"));
    EXPECT_TRUE(p.mCn[0]->Visible());
    EXPECT_FALSE(p.mCn[1]->Visible());
}

// One paging case: the question count, the expected LastListPage, whether the next and last page
// buttons show, and how many number buttons show on the first page.
struct PagesCase {
    int count;
    int lastPage;
    bool pageButtons;
    int numbersShown;
};
class ListPagesTest : public PanelTest, public ::testing::WithParamInterface<PagesCase> {};

TEST_P(ListPagesTest, QuestionCountGivesPages)
{
    const PagesCase c = GetParam();
    questions({QStringLiteral("a")});
    S().QuestionCount = c.count;
    FrmTm& p = panel();
    // Pages are counted from 0 and hold 40 numbers each. 41 questions put 40 on page 0 and one on
    // page 1, so LastListPage is 1; 80 still gives 1 and 81 gives 2. With no questions it is -1
    // and no number is shown.
    EXPECT_EQ(p.LastListPage, c.lastPage);
    p.CmdGN_Click(FrmTm::BtnList);
    EXPECT_TRUE(p.FrmSelect->Visible());
    EXPECT_EQ(p.CmdSelNext->Visible(), c.pageButtons);
    EXPECT_EQ(p.CmdSelLast->Visible(), c.pageButtons);
    int shown = 0;
    // CmTNO(1) to CmTNO(40) are the number buttons of one page.
    for (int i = 1; i <= 40; ++i)
        shown += p.CmTNO(i).Visible() ? 1 : 0;
    EXPECT_EQ(shown, c.numbersShown);
}

INSTANTIATE_TEST_SUITE_P(Counts, ListPagesTest,
                         ::testing::Values(PagesCase{0, -1, false, 0}, PagesCase{25, 0, false, 25},
                                           PagesCase{40, 0, false, 40}, PagesCase{41, 1, true, 40},
                                           PagesCase{80, 1, true, 40}, PagesCase{81, 2, true, 40}));

// With 41 questions the list has two pages, and the second page shows only "41", on CmTNO(1).
TEST_F(PanelTest, QuestionListPagesFacesAndChoice)
{
    QStringList texts;
    for (int i = 1; i <= 41; ++i)
        texts << QStringLiteral("q%1").arg(i);
    questions(texts);
    SessionState& s = S();
    // State 3 on question 41 sets the visited and marked bits, so its number is drawn with a face
    // different from a plain one.
    s.QuestionState[41] = 3;
    FrmTm& p = panel();
    p.CmdGN_Click(FrmTm::BtnList);
    p.CmdSelNext_Click();
    p.CmdSelNext_Click(); // stays on the last page
    EXPECT_EQ(p.ListPage, 1);
    EXPECT_EQ(p.CmTNO(1).Caption(), QStringLiteral("41"));
    EXPECT_FALSE(p.CmTNO(2).Visible());

    // A face that cannot be read keeps the number's face; the page is drawn to its end.
    QFile::remove(s.DataDir + QStringLiteral("l01032.mxy"));
    // Going back to the first page redraws it after the face file has gone. The logged "dqyemian"
    // failure does not stop the loop before number 40.
    p.CmdSelLast_Click();
    s.QuestionState[1] = 2;
    p.dqYeMian();
    EXPECT_TRUE(p.CmTNO(1).Picture().has_value());
    EXPECT_TRUE(p.CmTNO(40).Visible());
    EXPECT_EQ(p.CmTNO(40).Caption(), QStringLiteral("40"));
    EXPECT_TRUE(runLog().contains(QStringLiteral("dqyemian")));

    p.CmdSelNext_Click();
    // Clicking a number on page 1 opens that page's question. CmTNO(1) there stands for 41, and
    // choosing it also closes the list.
    tsupport::click(p.CmTNO(1));
    EXPECT_EQ(s.CurrentQuestion, 41);
    EXPECT_FALSE(p.FrmSelect->Visible());
    EXPECT_EQ(p.RtbTM->Text(), QStringLiteral("q41"));
}

TEST_F(PanelTest, PreviousNextRedoMarkAndHint)
{
    questions({QStringLiteral("a"), QStringLiteral("b")});
    SessionState& s = S();
    FrmTm& p = panel();
    // A click on the disabled Prev does nothing, and calling CmdGN_Click for Prev on the first
    // question also stays on question 1.
    tsupport::click(p.CmdGN(FrmTm::BtnPrev)); // disabled: nothing
    p.CmdGN_Click(FrmTm::BtnPrev);
    EXPECT_EQ(s.CurrentQuestion, 1);
    tsupport::click(p.CmdGN(FrmTm::BtnNext));
    p.CmdGN_Click(FrmTm::BtnNext);
    EXPECT_EQ(s.CurrentQuestion, 2);
    EXPECT_EQ(p.RtbTM->Text(), QStringLiteral("b"));

    // Redo resets CurrentStep to 1 rather than resuming from the saved step 4, and leaves the
    // completed state 5 as it was.
    s.SavedStep[2] = 4;
    s.QuestionState[2] = 5;
    p.CmdGN_Click(FrmTm::BtnRedo);
    EXPECT_EQ(s.CurrentStep, 1);
    EXPECT_EQ(s.QuestionState[2], 5);

    // Marking adds bit 2, turning 5 into 7, and unmarking takes it away again. The two buttons
    // swap visibility each time.
    p.CmdGN_Click(FrmTm::BtnMark);
    EXPECT_EQ(s.QuestionState[2], 7);
    EXPECT_FALSE(p.CmdGN(FrmTm::BtnMark).Visible());
    EXPECT_TRUE(p.CmdGN(FrmTm::BtnUnmark).Visible());
    p.CmdGN_Click(FrmTm::BtnMark); // already marked: the state stays
    EXPECT_EQ(s.QuestionState[2], 7);
    p.CmdGN_Click(FrmTm::BtnUnmark);
    EXPECT_EQ(s.QuestionState[2], 5);
    EXPECT_TRUE(p.CmdGN(FrmTm::BtnMark).Visible());
    EXPECT_FALSE(p.CmdGN(FrmTm::BtnUnmark).Visible());

    FrmMain& w = frmMain();
    // Hint switches to DisplayMode 1 and shows LHelp and Shape2 in the simulated window, with
    // TimerDisFK running. Moving to another question brings the mode back to 2.
    p.CmdGN_Click(FrmTm::BtnHint);
    EXPECT_EQ(s.DisplayMode, 1);
    EXPECT_TRUE(w.LHelp->Visible());
    EXPECT_TRUE(w.Shape2->Visible());
    EXPECT_TRUE(w.TimerDisFK->Enabled());
    p.CmdGN_Click(FrmTm::BtnPrev);
    EXPECT_EQ(s.DisplayMode, 2);
}

// Outside an exam, the buttons up to BtnDemo and the unfinished box PicUnit show. After
// DisplayMode becomes 3, one tick of TimKsModel within 500 ms swaps to the buttons after BtnDemo
// and hides PicUnit.
TEST_F(PanelTest, ButtonLayoutFollowsTheDisplayMode)
{
    questions({QStringLiteral("a")});
    FrmTm& p = panel();
    for (int i = FrmTm::BtnBack; i <= FrmTm::BtnOperationHint; ++i)
        EXPECT_EQ(p.CmdGN(i).Visible(), i <= FrmTm::BtnDemo) << i;
    EXPECT_TRUE(p.PicUnit->Visible());
    S().DisplayMode = 3;
    p.TimKsModel->setEnabled(true);
    Clock::advance(500);
    for (int i = FrmTm::BtnBack; i <= FrmTm::BtnOperationHint; ++i)
        EXPECT_EQ(p.CmdGN(i).Visible(), i > FrmTm::BtnDemo) << i;
    EXPECT_FALSE(p.PicUnit->Visible());
}

// SessionKind 8 in DisplayMode 3 runs the exam clock. The responder counts each FrmEnd1 it sees as
// a hand-in and unloads it, so the count shows how often the panel handed in.
TEST_F(PanelTest, ExamClockHandsInOnceAtTimeUp)
{
    questions({QStringLiteral("a")});
    SessionState& s = S();
    s.SessionKind = 8;
    s.DisplayMode = 3;
    int handIns = 0;
    vb::setModalResponder([&handIns](vb::Form& f) {
        if (dynamic_cast<FrmEnd1*>(&f)) {
            ++handIns;
            vb::Unload(f);
        }
    });
    FrmTm& p = panel();
    // After 59.5 s nothing has changed yet. After one more minute, the bar is one fiftieth of
    // PTime's width, the share of one minute out of 50.
    Clock::advance(60000 - 500);
    EXPECT_EQ(p.LblTime->Caption(), QStringLiteral("剩余50分钟"));
    EXPECT_EQ(p.LblTimeJD->Width(), 0);
    Clock::advance(60000);
    EXPECT_EQ(p.LblTimeJD->Width(), qRound(p.PTime->Width() / 50.0f));
    // After 48 more minutes, the caption reads one minute left. By then the time-up box has been
    // shown once with its title, one hand-in has happened, and TimeKS is off.
    Clock::advance(48 * 60000);
    EXPECT_EQ(p.LblTime->Caption(), QStringLiteral("剩余1分钟"));
    EXPECT_EQ(boxes, QStringList{QStringLiteral("时间已到，自动交卷！")});
    EXPECT_EQ(boxTitles.value(0), QStringLiteral("电子表格"));
    EXPECT_EQ(handIns, 1);
    EXPECT_FALSE(p.TimeKS->Enabled());
    // No later tick hands in again.
    Clock::advance(60 * 60000);
    EXPECT_EQ(handIns, 1);
}

// In the default session, which is not an exam, a tick turns TimeKS off without counting down.
TEST_F(PanelTest, ClockStopsOutsideAnExamAndThePanelStaysUntilAllowed)
{
    questions({QStringLiteral("a")});
    FrmTm& p = panel();
    Clock::advance(60000);
    EXPECT_FALSE(p.TimeKS->Enabled());
    EXPECT_EQ(S().MinutesLeft, 50);

    // A finished exam whose panel stays loaded: a tick stops the clock and does nothing else.
    S().SessionKind = 0;
    // SessionKind 0 with PanelMayClose -1 is a finished exam whose panel is still loaded.
    S().PanelMayClose = -1;
    p.TimeKS->setEnabled(true);
    Clock::advance(60000);
    EXPECT_FALSE(p.TimeKS->Enabled());
    EXPECT_EQ(S().MinutesLeft, 50);
    EXPECT_TRUE(boxes.isEmpty());

    // While PanelMayClose is 0, a close from the window system is refused and the panel stays
    // loaded. With -1, Unload removes it.
    S().PanelMayClose = 0;
    p.close();
    vb::DoEvents();
    EXPECT_TRUE(vb::Forms::isLoaded<FrmTm>());
    S().PanelMayClose = -1;
    vb::Unload(p);
    EXPECT_FALSE(vb::Forms::isLoaded<FrmTm>());
}

// The panel's own minimise shrinks it to the width of FrmMinStrip at the simulated window's
// bottom-left. Command2 restores the full size at the bottom-right even after the panel was moved
// to (0, 0).
TEST_F(PanelTest, MinimiseRestoreAndTheIllustrationPopup)
{
    picture(QStringLiteral("123456"), {40, 26});
    questions({QStringLiteral("picture123456text")});
    FrmTm& p = panel();
    const FrmMain& w = frmMain();
    p.LblMinimise_Click();
    EXPECT_TRUE(p.FrmMinStrip->Visible());
    EXPECT_EQ(p.Width(), p.FrmMinStrip->Width());
    EXPECT_EQ(p.Left(), w.Left());
    EXPECT_EQ(p.Top() + p.Height(), w.Top() + w.Height());

    p.Move(0, 0);
    tsupport::click(*p.Command2);
    EXPECT_FALSE(p.FrmMinStrip->Visible());
    EXPECT_EQ(p.Width(), 4980);
    EXPECT_EQ(p.Height(), 3630);
    EXPECT_EQ(p.Left() + p.Width(), w.Left() + w.Width());
    EXPECT_EQ(p.Top() + p.Height(), w.Top() + w.Height());

    tsupport::click(*p.Image2);
    FrmPicture& popup = frmPicture();
    EXPECT_TRUE(popup.Visible());
    EXPECT_EQ(p.Image2->Caption(), QStringLiteral("隐藏图片"));
    Clock::advance(100);
    // 600 x 390 twips of picture and 60 twips all round, centred on the 1024 x 768 screen.
    EXPECT_EQ(popup.Width(), 720);
    EXPECT_EQ(popup.Height(), 510);
    // Worked: 1024 x 15 = 15360 twips wide, so (15360 - 720) / 2 = 7320; and 768 x 15 = 11520, so
    // (11520 - 510) / 2 = 5505.
    EXPECT_EQ(popup.Left(), (1024 * 15 - 720) / 2);
    EXPECT_EQ(popup.Top(), (768 * 15 - 510) / 2);
    EXPECT_EQ(popup.Image1->Left(), 60);
    tsupport::click(*p.Image2);
    EXPECT_FALSE(popup.Visible());
    EXPECT_EQ(p.Image2->Caption(), QStringLiteral("显示图片"));

    // Closed by the window system, the popup goes as the button hides it and keeps its picture.
    tsupport::click(*p.Image2);
    // A close from the window system only hides the popup. It stays loaded with its picture, so
    // the next click shows it again.
    popup.close();
    ASSERT_TRUE(vb::Forms::isLoaded<FrmPicture>());
    EXPECT_FALSE(popup.Visible());
    EXPECT_EQ(p.Image2->Caption(), QStringLiteral("显示图片"));
    tsupport::click(*p.Image2);
    EXPECT_TRUE(popup.Visible());
    EXPECT_TRUE(popup.Image1->Picture().has_value());
}

// Minimised by the window manager and then hidden with the button, the popup comes back with the
// button shown as it was first shown, not as an icon.
TEST_F(PanelTest, AMinimisedPopupComesBackNormalWithItsButton)
{
    picture(QStringLiteral("123456"), {40, 26});
    questions({QStringLiteral("picture123456text")});
    FrmTm& p = panel();
    FrmPicture& popup = frmPicture();
    tsupport::click(*p.Image2);
    popup.showMinimized();
    vb::DoEvents();
    ASSERT_EQ(popup.WindowState(), vb::vbMinimized);
    // Two clicks, one hiding the popup and one showing it, must bring it back in the normal state
    // with the hide caption.
    tsupport::click(*p.Image2);
    tsupport::click(*p.Image2);
    vb::DoEvents();
    EXPECT_TRUE(popup.Visible());
    EXPECT_EQ(popup.WindowState(), vb::vbNormal);
    EXPECT_EQ(p.Image2->Caption(), QStringLiteral("隐藏图片"));
}

// Minimised by the window manager, the panel comes back at once as its own minimise leaves it:
// the strip on the simulated window's bottom-left corner, whose restore button brings it back.
TEST_F(PanelTest, AWindowManagerMinimiseBecomesThePanelsStrip)
{
    questions({QStringLiteral("a")});
    FrmTm& p = panel();
    const FrmMain& w = frmMain();
    // A minimise by the window manager is undone at once into the normal state, with FrmMinStrip
    // showing at the bottom-left.
    p.showMinimized();
    vb::DoEvents();
    EXPECT_EQ(p.WindowState(), vb::vbNormal);
    EXPECT_TRUE(p.Visible());
    EXPECT_TRUE(p.FrmMinStrip->Visible());
    EXPECT_EQ(p.Left(), w.Left());
    EXPECT_EQ(p.Top() + p.Height(), w.Top() + w.Height());
    tsupport::click(*p.Command2);
    EXPECT_EQ(p.Width(), 4980);
}

TEST_F(PanelTest, DragStripsDragOnlyWithTheLeftButtonAndGiveTheWindowBack)
{
    questions({QStringLiteral("a")});
    FrmTm& p = panel();
    int drags = 0;
    // The observer counts drag starts. The right button must start none and the left button
    // exactly one, and the simulated window must remain visible afterwards.
    vb::setDragObserver([&drags](vb::Form&) { ++drags; });
    tsupport::press(*p.lblMove, vb::vbRightButton);
    tsupport::release(*p.lblMove, vb::vbRightButton);
    EXPECT_EQ(drags, 0);
    tsupport::press(*p.lblMove, vb::vbLeftButton);
    tsupport::release(*p.lblMove, vb::vbLeftButton);
    EXPECT_EQ(drags, 1);
    vb::setDragObserver(nullptr);
    EXPECT_TRUE(frmMain().Visible());
}

// The panel stays loaded across sessions. So beginSession must clear per-question pictures and
// reset saved steps (310010 to empty, 6 to 1), and the panel must take up the new seat number,
// step and mark picture.
TEST_F(PanelTest, EveryNewSessionStartsWithoutTheLastSessionsLook)
{
    questions({QStringLiteral("a")});
    SessionState& s = S();
    s.SeatNo = QStringLiteral("07");
    s.DisplayMode = 3;
    picture(QStringLiteral("l01053"), {60, 22}, Qt::red);
    picture(QStringLiteral("l01003"), {60, 22}, Qt::blue);
    FrmTm& p = panel();
    EXPECT_EQ(p.KsZWH1->Caption(), QStringLiteral("07"));
    ASSERT_TRUE(p.CmdGN(FrmTm::BtnMark).Picture().has_value());
    EXPECT_EQ(p.CmdGN(FrmTm::BtnMark).Picture()->toImage().pixelColor(0, 0), QColor(Qt::red));

    // The panel stays loaded; the next session is a practice with other pictures and steps.
    s.QuestionPictures[1][0] = QStringLiteral("310010");
    s.SavedStep[1] = 6;
    s.SeatNo = QStringLiteral("12");
    s.DisplayMode = 2;
    session::beginSession(s);
    EXPECT_TRUE(s.QuestionPictures[1][0].isEmpty());
    EXPECT_EQ(s.SavedStep[1], 1);
    // TimerREDO runs once after the new session and turns itself off, so one 100 ms advance is
    // enough to see its effect.
    p.TimerREDO->setEnabled(true);
    Clock::advance(100);
    EXPECT_FALSE(p.TimerREDO->Enabled());
    EXPECT_EQ(p.KsZWH1->Caption(), QStringLiteral("12"));
    EXPECT_EQ(s.CurrentStep, 1);
    ASSERT_TRUE(p.CmdGN(FrmTm::BtnMark).Picture().has_value());
    // Blue is the mark picture of the practice look, in place of the red exam one loaded for the
    // first session.
    EXPECT_EQ(p.CmdGN(FrmTm::BtnMark).Picture()->toImage().pixelColor(0, 0), QColor(Qt::blue));
}

TEST_F(PanelTest, HandInHidesThePanelUntilTheDialogHandsItBack)
{
    picture(QStringLiteral("123456"), {40, 26});
    questions({QStringLiteral("picture123456text")});
    S().SessionKind = 8;
    S().DisplayMode = 3;
    FrmTm& p = panel();
    bool hiddenMeanwhile = false;
    // While FrmEnd1 is shown modally, the panel must be hidden and at (0, 0). Pressing FrmEnd1's
    // Command2 hands the panel back, docked to the window's right edge again. Any other modal form
    // is unloaded at once.
    vb::setModalResponder([&](vb::Form& f) {
        if (auto* end = dynamic_cast<FrmEnd1*>(&f)) {
            hiddenMeanwhile = !p.Visible() && p.Left() == 0 && p.Top() == 0;
            tsupport::click(*end->Command2);
        } else {
            vb::Unload(f);
        }
    });
    p.CmdGN_Click(FrmTm::BtnHandIn);
    EXPECT_TRUE(hiddenMeanwhile);
    EXPECT_TRUE(p.Visible());
    EXPECT_EQ(p.Left() + p.Width(), frmMain().Left() + frmMain().Width());

    // The operation hint closes an open illustration first.
    p.Image2_Click();
    p.CmdGN_Click(FrmTm::BtnOperationHint);
    EXPECT_FALSE(frmPicture().Visible());
    EXPECT_EQ(p.Image2->Caption(), QStringLiteral("显示图片"));
}

// Tests of the way back. They set up a session's questions and states, press Back, and then read
// the record files the session wrote.
class FinishTest : public PanelTest {
protected:
    // Reads the first line of a record named by its number, with a line limit of 1. value()
    // expects the read to succeed.
    QString record(const QString& number) const { return records::readRecordLinesChecked(records::recordPath(S().AppPath, number), 1).value().value(0); }
    // The panel of a session of `kind` (a paper's review on slot 5) over `qs`, each an id and its
    // state (4 completed, 2 marked), its questions as yet unanswered in the window.
    FrmTm& sessionOver(int kind, const std::vector<std::pair<int, int>>& qs) const
    {
        // The kind is set before panel() builds the panel. The given states are written after the
        // load, so the load's visited bit does not alter them.
        SessionState& s = S();
        s.SessionKind = kind;
        s.SetIndex = 0;
        // Only kind 2 uses paper number 5.
        s.PaperNo = kind == 2 ? 5 : 0;
        s.UnitCount = 1;
        s.PanelMayClose = 0;
        s.QuestionState = {};
        FrmTm& p = panel();
        for (std::size_t i = 0; i < qs.size(); ++i) {
            s.QuestionId[i + 1] = qs[i].first;
            s.QuestionState[i + 1] = qs[i].second;
        }
        return p;
    }
};

// Unit practice with SetIndex 3 updates the fourth progress line. Questions 1 (state 5) and 4
// (state 4) carry the completed bit, so "FFFFFF" becomes "TFFTFF" and the other lines stay as they
// were. Marked question 2, with id 302, goes to the favourites as "0302" with flag F.
TEST_F(FinishTest, UnitPracticeWritesItsLineAndReturnsToTheUnitsPanel)
{
    questions({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"),
               QStringLiteral("5"), QStringLiteral("6")});
    inst.writeLines(QStringLiteral("ksdata/288893.mxy"), {QStringLiteral("TT"), QStringLiteral("F"), QStringLiteral("TFT"),
                                                          QStringLiteral("FFFFFF"), QStringLiteral("T")});
    SessionState& s = S();
    s.SessionKind = 20;
    s.SetIndex = 3;
    s.UnitCount = 5;
    FrmTm& p = panel();
    s.QuestionState[1] = 5;
    s.QuestionState[4] = 4;
    s.QuestionState[2] = 3; // marked
    s.QuestionId[2] = 302;
    tsupport::click(p.CmdGN(FrmTm::BtnBack));
    vb::DoEvents();
    const QStringList lines = records::readRecordLinesChecked(records::recordPath(s.AppPath, records::UnitProgress), 26).value();
    EXPECT_EQ(lines, (QStringList{QStringLiteral("TT"), QStringLiteral("F"), QStringLiteral("TFT"),
                                  QStringLiteral("TFFTFF"), QStringLiteral("T"), QString()}));
    EXPECT_EQ(record(records::FavouriteList), QStringLiteral("0302"));
    EXPECT_EQ(record(records::FavouriteFlags), QStringLiteral("F"));
    // The way back sets ReturnPage 16 and PanelMayClose -1, unloads the panel and the window, and
    // shows the cover, where TimFH runs.
    EXPECT_EQ(s.ReturnPage, 16);
    EXPECT_EQ(s.PanelMayClose, -1);
    EXPECT_FALSE(vb::Forms::isLoaded<FrmTm>());
    EXPECT_FALSE(vb::Forms::isLoaded<FrmMain>());
    ASSERT_TRUE(vb::Forms::isLoaded<FrmFengmian>());
    EXPECT_TRUE(vb::Forms::get<FrmFengmian>().Visible());
    EXPECT_TRUE(vb::Forms::get<FrmFengmian>().TimFH->Enabled()); // reopens the units panel
}

TEST_F(FinishTest, PaperWrongListReviewAsksAndPrunesOnYes)
{
    // Both replies are tried. No keeps the paper's wrong-question record; Yes removes the
    // completed questions 2 and 4 (ids 102 and 104), leaving "010101030105". The default button is
    // the second one, No.
    for (const int reply : {vb::vbNo, vb::vbYes}) {
        questions({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"),
                   QStringLiteral("5")});
        inst.writeLines(QStringLiteral("ksdata/182405.mxy"), {QStringLiteral("01010102010301040105")});
        SessionState& s = S();
        s.SessionKind = 2;
        s.PaperNo = 5;
        s.PanelMayClose = 0;
        for (int i = 1; i <= 5; ++i)
            s.QuestionId[static_cast<std::size_t>(i)] = 100 + i;
        FrmTm& p = panel();
        s.QuestionState[2] = 5;
        s.QuestionState[4] = 4;
        boxes.clear();
        answer = reply;
        p.CmdGN_Click(FrmTm::BtnBack);
        vb::DoEvents();
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_TRUE(boxes[0].startsWith(QStringLiteral("本次答对的题目要从“错题复习”中去掉吗？\r\n如果")));
        EXPECT_EQ(lastButtons, vb::vbYesNo + vb::vbQuestion + vb::vbDefaultButton2);
        EXPECT_EQ(record(QStringLiteral("182405")),
                  reply == vb::vbYes ? QStringLiteral("010101030105") : QStringLiteral("01010102010301040105"));
        EXPECT_EQ(s.ReturnPage, 0);
        // Forms and states are cleared, and the clock advanced, so the second reply starts from a
        // new panel.
        vb::Forms::unloadAll();
        Clock::advance(1);
        s.QuestionState = {};
    }
}

// Each save of a way back failing in turn, as on a record folder that takes no file: the
// candidate is told once, in the usual message box, of every record that was not kept; the
// records whose save failed keep their old bytes, and every other record of the session is
// saved as it is without a failure. The run log names each file that failed.
TEST_F(FinishTest, WhatTheWayBackCouldNotSaveIsToldOnceAndTheRestIsSaved)
{
    const QString units = QStringLiteral("288893"), fav = QStringLiteral("288862"), favFlags = QStringLiteral("288872"),
                  wrongFlags = QStringLiteral("288873"), paper = QStringLiteral("182405");
    // Each record starts with a known line. A failed save can then be recognised by its unchanged
    // bytes.
    const std::map<QString, QString> before = {
        {units, QStringLiteral("FFF")},       {fav, QStringLiteral("0201")},   {favFlags, QStringLiteral("F")},
        {QStringLiteral("288863"), QStringLiteral("0301")}, {wrongFlags, QStringLiteral("F")}, {paper, QStringLiteral("01010102")},
    };
    const struct {
        const char* what;
        int kind;
        std::vector<std::pair<int, int>> questions; // id and state: 4 completed, 2 marked
        std::vector<QString> failing;                // saves that fail, and so the records kept as they were
        QString lost;                                // as the box names them; empty: no box
    } cases[] = {
        {"unit practice, its progress", 20, {{101, 4}, {102, 6}, {103, 0}}, {units}, QStringLiteral("学习进度")},
        {"unit practice, the favourites", 20, {{101, 4}, {102, 6}, {103, 0}}, {fav, favFlags}, QStringLiteral("收藏的题目")},
        {"unit practice, all", 20, {{101, 4}, {102, 6}, {103, 0}}, {units, fav, favFlags}, QStringLiteral("学习进度、收藏的题目")},
        {"not-yet-learned practice", 6, {{101, 4}, {103, 0}}, {units}, QStringLiteral("学习进度")},
        {"favourites practice", 9, {{201, 6}}, {favFlags}, QStringLiteral("收藏题目的复习记录")},
        {"wrong questions practice", 13, {{301, 4}, {101, 2}}, {wrongFlags}, QStringLiteral("错题的复习记录")},
        {"wrong questions practice, all", 13, {{301, 4}, {101, 2}}, {wrongFlags, fav, favFlags}, QStringLiteral("错题的复习记录、收藏的题目")},
        {"a paper's wrong questions pruned", 2, {{101, 4}, {102, 0}}, {paper}, QStringLiteral("试卷的错题记录")},
        {"nothing failing", 20, {{101, 4}, {102, 6}, {103, 0}}, {}, QString()},
    };
    const auto recordPath = [](const QString& number) { return records::recordPath(S().AppPath, number); };
    // The way back after the session; the records afterwards.
    const auto end = [&](const auto& c, const std::vector<QString>& failing) {
        // Each run starts with no forms loaded, an empty run log and the records as in `before`.
        // The two runs of a case therefore differ only in which saves fail.
        vb::Forms::unloadAll();
        Clock::advance(1);
        QFile::remove(S().RunLogPath);
        for (const auto& [number, line] : before)
            inst.writeLines(QStringLiteral("ksdata/") + number + QStringLiteral(".mxy"), {line});
        QStringList texts;
        for (std::size_t i = 0; i < c.questions.size(); ++i)
            texts << QString::number(i + 1);
        questions(texts);
        FrmTm& p = sessionOver(c.kind, c.questions);
        boxes.clear();
        answer = vb::vbYes; // the paper's question: prune
        // The hook returns false for the paths of the failing records, so only those saves fail to
        // commit.
        files::setSaveCommitHook([&](const QString& path) {
            return std::none_of(failing.begin(), failing.end(), [&](const QString& n) { return path == recordPath(n); });
        });
        tsupport::click(p.CmdGN(FrmTm::BtnBack));
        vb::DoEvents();
        files::setSaveCommitHook(nullptr);
        std::map<QString, QByteArray> after;
        for (const auto& [number, line] : before)
            after[number] = tsupport::fileBytes(recordPath(number));
        return after;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The first run, with nothing failing, gives the bytes a good session writes. Its only
        // box, if any, is the paper's prune question.
        const auto saved = end(c, {});
        const QStringList question = boxes.filter(QStringLiteral("本次答对的题目"));
        EXPECT_EQ(boxes, question) << "told with nothing failing";
        const auto after = end(c, c.failing);
        EXPECT_EQ(boxes.filter(QStringLiteral("本次答对的题目")), question);
        // Boxes after the prune question tell of failures. There must be exactly one, naming every
        // lost record joined with 、.
        const QStringList told = boxes.mid(question.size());
        if (c.lost.isEmpty()) {
            EXPECT_EQ(told, QStringList());
        } else {
            EXPECT_EQ(told, QStringList{QStringLiteral("本次练习的记录无法写入，") + c.lost + QStringLiteral("没有保存。请检查磁盘空间和文件夹权限。")});
            EXPECT_EQ(lastButtons, vb::vbOKOnly + vb::vbExclamation);
        }
        for (const auto& [number, line] : before) {
            const bool failed = std::find(c.failing.begin(), c.failing.end(), number) != c.failing.end();
            // A failed record keeps its old line, written in GBK with CRLF. Every other record
            // equals the first run's bytes, so one failing save does not stop the others.
            EXPECT_EQ(after.at(number), failed ? files::toGbk(line + QStringLiteral("\r\n")) : saved.at(number)) << number.toStdString();
            if (failed) {
                // The session would have changed this record, so the old bytes remaining show that
                // the failure kept them.
                EXPECT_NE(saved.at(number), after.at(number)) << number.toStdString() << " is not written by this session";
                EXPECT_TRUE(runLog().contains(QStringLiteral("Path/File access error ") + recordPath(number))) << number.toStdString();
            }
        }
        ASSERT_TRUE(vb::Forms::isLoaded<FrmFengmian>());
        EXPECT_TRUE(frmFengmian().Visible());
    }
}

// A record file too large to be a record is none the program can read: the way back keeps it as
// it is and tells the record as one that cannot be read, not as a fault of the disk's room or the
// folder's permissions; a record that could not be written beside it is told as before.
TEST_F(FinishTest, ARecordTooLargeToReadIsToldAsOneThatCannotBeRead)
{
    const QString units = QStringLiteral("288893"), fav = QStringLiteral("288862"), paper = QStringLiteral("182405");
    const QString unread = QStringLiteral("本次练习的记录文件无法读取，");
    const struct {
        const char* what;
        int kind;
        std::vector<std::pair<int, int>> questions; // id and state: 4 completed
        QString tooLarge;
        QString failing; // a save that fails
        QString told;
    } cases[] = {
        {"unit practice, its progress", 20, {{101, 4}}, units, {}, unread + QStringLiteral("学习进度没有保存。")},
        {"unit practice, the favourites", 20, {{101, 4}}, fav, {}, unread + QStringLiteral("收藏的题目没有保存。")},
        {"a paper's wrong questions pruned", 2, {{101, 4}}, paper, {}, unread + QStringLiteral("试卷的错题记录没有保存。")},
        {"unit practice, its progress, the favourites not written", 20, {{101, 4}}, units, fav,
         unread + QStringLiteral("学习进度没有保存。记录无法写入，收藏的题目没有保存。请检查磁盘空间和文件夹权限。")},
    };
    const auto recordPath = [](const QString& number) { return records::recordPath(S().AppPath, number); };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const QString& number : {units, fav, QStringLiteral("288872"), paper})
            inst.writeLines(QStringLiteral("ksdata/") + number + QStringLiteral(".mxy"), {QStringLiteral("0102")});
        // Appending RecordMaxBytes + 1 minus the current size in newlines leaves the file one byte
        // over the limit, whatever its first line took.
        QFile large(recordPath(c.tooLarge));
        ASSERT_TRUE(large.open(QIODevice::Append));
        ASSERT_GT(large.write(QByteArray(records::RecordMaxBytes + 1 - large.size(), '\n')), 0);
        large.close();
        const QByteArray tooLargeBytes = tsupport::fileBytes(recordPath(c.tooLarge));
        questions({QStringLiteral("1")});
        FrmTm& p = sessionOver(c.kind, c.questions);
        SessionState& s = S();
        // Setting bit 2 marks the question, so the favourites are merged and their record is read
        // even in the paper case.
        s.QuestionState[1] |= 2; // marked: the favourites are merged
        boxes.clear();
        answer = vb::vbYes; // the paper's question: prune
        // Only the commit of c.failing's path fails; an empty c.failing means no save fails.
        files::setSaveCommitHook([&](const QString& path) { return c.failing.isEmpty() || path != recordPath(c.failing); });
        tsupport::click(p.CmdGN(FrmTm::BtnBack));
        vb::DoEvents();
        files::setSaveCommitHook(nullptr);
        // The single box contains the unreadable part first. In the last case, the unwritable part
        // follows it in the same box.
        EXPECT_EQ(boxes.filter(QStringLiteral("没有保存")), QStringList{c.told});
        EXPECT_EQ(tsupport::fileBytes(recordPath(c.tooLarge)), tooLargeBytes);
        // The run log names the oversized file and why it was not read.
        EXPECT_TRUE(runLog().contains(QStringLiteral("read failed: ") + recordPath(c.tooLarge) + QStringLiteral(" (larger than any record)"))) << runLog().toStdString();
        vb::Forms::unloadAll();
        Clock::advance(1);
        QFile::remove(S().RunLogPath);
    }
}

// Worked pairs: kind 10 returns to page 18, kind 13 to page 19, and kinds 0 and 2 to page 0. The
// only question is never completed, so no prune question is asked.
TEST_F(FinishTest, ReturnPageByKindAndNoQuestionWithoutACompletedOne)
{
    const std::pair<int, int> cases[] = {{10, 18}, {13, 19}, {0, 0}, {2, 0}};
    for (const auto& [kind, page] : cases) {
        questions({QStringLiteral("1")});
        S().SessionKind = kind;
        S().PanelMayClose = 0;
        boxes.clear();
        panel().CmdGN_Click(FrmTm::BtnBack);
        vb::DoEvents();
        EXPECT_EQ(S().ReturnPage, page) << kind;
        EXPECT_TRUE(boxes.isEmpty()) << kind;
        vb::Forms::unloadAll();
        Clock::advance(1);
    }
}

// A close from the window system never strands the candidate: the panel and the simulated
// window refuse it in the run's first session and in the next one (whose way back left
// PanelMayClose set), the way back still writes the session's records, and the cover after a
// session asks its exit question (the hidden picture popup would keep the program running).
TEST_F(FinishTest, WindowSystemClosesInASessionAndOnTheCoverAfterIt)
{
    SessionState& s = S();
    s.SessionKind = 20;
    s.SetIndex = 0;
    s.UnitCount = 1;
    inst.writeLines(QStringLiteral("ksdata/288893.mxy"), {QStringLiteral("FF")});
    // The progress record starts as "FF". Session 1 completes question 1, giving "TF", and session
    // 2 completes question 2 on top of that, giving "TT".
    const QString progress[] = {QStringLiteral("TF"), QStringLiteral("TT")};
    for (int session = 1; session <= 2; ++session) {
        SCOPED_TRACE(session);
        questions({QStringLiteral("1"), QStringLiteral("2")});
        if (session == 2)
            vb::Unload(frmFengmian()); // the cover goes as the next session starts
        FrmTm& p = panel();
        // Both closes, of the panel and of the simulated window, must be refused in each session.
        p.close();
        frmMain().close();
        vb::DoEvents();
        ASSERT_TRUE(vb::Forms::isLoaded<FrmTm>());
        ASSERT_TRUE(vb::Forms::isLoaded<FrmMain>());
        EXPECT_TRUE(p.Visible());
        EXPECT_TRUE(frmMain().Visible());
        // The question is completed only after the refused closes, so the record proves that the
        // way back still wrote it.
        s.QuestionState[static_cast<std::size_t>(session)] = 4;
        tsupport::click(p.CmdGN(FrmTm::BtnBack));
        vb::DoEvents();
        EXPECT_EQ(records::readRecordLinesChecked(records::recordPath(s.AppPath, records::UnitProgress), 26).value().value(0),
                  progress[session - 1]);
        ASSERT_TRUE(vb::Forms::isLoaded<FrmFengmian>());
        EXPECT_TRUE(frmFengmian().Visible());
    }
    // The picture popup is still loaded but hidden after the sessions.
    ASSERT_TRUE(vb::Forms::isLoaded<FrmPicture>());

    // Answering 0 to the cover's exit question leaves the cover loaded and visible; answering 1
    // makes the call return true.
    EXPECT_FALSE(closeCoverAnswering(0));
    ASSERT_TRUE(vb::Forms::isLoaded<FrmFengmian>());
    EXPECT_TRUE(frmFengmian().Visible());
    EXPECT_TRUE(closeCoverAnswering(1));
}

} // namespace
