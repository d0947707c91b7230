// The papers panel of the cover: the cards and their captions, the tabs, the start of a paper,
// a new random paper, and a card's wrong-question review and deletion.
#include "cover_fixture.h"

#include "controls/frm_qvmsgbox.h"
#include "cover/frm_fengmian.h"
#include "cover/session_builder.h"
#include "platform/clock.h"
#include "forms/forms.h"
#include "session/frm_logon.h"
#include "session/frm_tm.h"
#include "support/events.h"

using namespace covertest;
using platform::Clock;
using vb::Forms;

namespace {

// A repeatable source of numbers in [0, 1): each call steps a 32-bit linear congruential state,
// with unsigned overflow wrapping modulo 2^32, then divides the state's top 24 bits by 2^24. With
// seed 11 the first state is 11 * 1664525 + 1013904223 = 1032213998; its top 24 bits are 4032085,
// which gives about 0.2403.
papers::Uniform lcg(std::uint32_t seed)
{
    // The state is captured by value in a mutable lambda, so successive calls of one generator
    // continue the same sequence.
    return [state = seed]() mutable {
        state = state * 1664525u + 1013904223u;
        return (state >> 8) / static_cast<double>(1u << 24);
    };
}

// Fixture for the papers panel. It records every modal box as "title|prompt" in boxes and answers
// it according to confirm, so a test can read what was asked and also choose the answer.
class PapersPanelTest : public InstallationTest {
protected:
    void SetUp() override
    {
        InstallationTest::SetUp();
        writePapersAndUnits();
        // Each modal form is unloaded as soon as it opens, so no test blocks on it. For a message
        // box, MsgBoxResult is set before the unload, so the code that opened the box reads 1 when
        // confirm is set and 0 otherwise.
        vb::setModalResponder([this](vb::Form& f) {
            if (auto* box = qobject_cast<FrmQVMSGBOX*>(&f)) {
                boxes << box->LblTitle->Caption() + u'|' + box->LblPrompt->Caption();
                S().MsgBoxResult = confirm ? 1 : 0;
            }
            vb::Unload(f);
        });
    }
    void TearDown() override
    {
        // Forms are unloaded while the responder is still installed. The responder is cleared
        // afterwards, so its capture of this fixture does not outlive the fixture.
        Forms::unloadAll();
        vb::setModalResponder({});
        InstallationTest::TearDown();
    }
    // Shows the cover and presses button 17, which the panel test maps to PicKaCH; the cover has
    // already chosen its default tab by the time this returns.
    FrmFengmian& papersPanel()
    {
        FrmFengmian& f = frmFengmian();
        f.Show();
        f.ClickBotn_Click(17);
        return f;
    }
    // Card slots run from 0 to 29. The tests show the sprint tab using 0-3, the mock tab 4-9 and
    // the random tab 20 upward, so the visible slots in ascending order identify the tab on show.
    std::vector<int> shownCards(FrmFengmian& f)
    {
        std::vector<int> out;
        for (int s = 0; s < 30; ++s)
            if (f.ImgShiJuan(s).Visible())
                out.push_back(s);
        return out;
    }
    // Stores n random papers as the first n lines of record 288891, with line k holding paper(1, 1
    // + k); slot 20 shows the first line.
    void storeRandomPapers(int n)
    {
        QStringList lines;
        for (int k = 0; k < n; ++k)
            lines << paper(1, 1 + k);
        writeLines(record(QStringLiteral("288891")), lines);
    }

    QStringList boxes;
    // False by default, so a delete prompt is declined unless a test sets this.
    bool confirm = false;
};

} // namespace

// Ten fixed papers: four sprint papers on slots 0-3 and six mock papers on slots 4-9, each with
// its last time, best score and wrong-question count.
TEST_F(PapersPanelTest, CardsOfTenFixedPapers)
{
    QStringList history;
    for (int k = 0; k < 90; ++k)
        history << (k % 3 == 0 ? "您还未考试！" : k % 3 == 1 ? "0" : "E");
    // Indexes 3 and 4 are slot 1's time and score, which the captions below show.
    history[3] = "2016-03-01 09:05:41";
    history[4] = "97.5";
    writeLines(record(QStringLiteral("288892")), history);
    // The wrong-question records of slots 0 and 1 hold 40 characters with spaces around them, and
    // 41 characters. Both show (10), so the count is the trimmed length divided by four with the
    // remainder dropped. Slot 2 has no record and shows (0).
    writeLines(record(QStringLiteral("182400")), {"  " + QString(40, '1') + " "});
    writeLines(record(QStringLiteral("182401")), {QString(41, '1')});
    FrmFengmian& f = papersPanel();
    // Slot 1's 97.5 does not change the default tab, because the other sprint scores are 0. The
    // sprint tab is selected, and its button 28 is disabled below.
    EXPECT_EQ(f.SprintLastSlot, 3);
    const QStringList titles = {"冲刺试卷一", "冲刺试卷二", "冲刺试卷三", "冲刺试卷四", "模拟试卷一",
                                "模拟试卷二", "模拟试卷三", "模拟试卷四", "模拟试卷五", "模拟试卷六"};
    for (int s = 0; s < 10; ++s) {
        EXPECT_EQ(f.LblShiJuanBiao(s).Caption(), titles[s]);
        EXPECT_EQ(f.LblShiJuanBiao(s).ForeColor(), s < 4 ? QColor(12, 127, 233) : QColor(51, 51, 51));
        EXPECT_EQ(f.LblShiJuanDel(s).Caption(), "");
    }
    // Random slots, from 20 on, carry a delete caption and fixed slots have none. Slot 29 is
    // titled even though no random paper is stored.
    EXPECT_EQ(f.LblShiJuanDel(20).Caption(), "删除试卷");
    EXPECT_EQ(f.LblShiJuanBiao(29).Caption(), "随机试卷十");
    EXPECT_EQ(shownCards(f), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_FALSE(f.ClickBotn(28).Enabled());
    // Layout in twips, scaled to pixels: card 3 sits at (7440, 1470). Its start button 73 (70 +
    // slot) is offset by (3000, 630) and measures 1275 by 450.
    const int sx = f.ImgShiJuan(3).Left(), sy = f.ImgShiJuan(3).Top();
    EXPECT_EQ(sx, scaledX(7440));
    EXPECT_EQ(sy, scaledY(1470));
    EXPECT_EQ(f.ClickBotn(73).Left(), sx + scaledX(3000));
    EXPECT_EQ(f.ClickBotn(73).Top(), sy + scaledY(630));
    EXPECT_EQ(f.ClickBotn(73).Width(), scaledX(1275));
    EXPECT_EQ(f.ClickBotn(73).Height(), scaledY(450));
    // The stored time 09:05:41 is shown to the minute.
    EXPECT_EQ(f.LblShiJuanTime(1).Caption(), "最后考试时间：2016-03-01 09:05");
    EXPECT_EQ(f.LblShiJuanScore(1).Caption(), "97.5");
    // The best score stands centred over the four blanks of its frame, at the frame's height.
    const vb::Label& frame = f.LblShiJuanSSSS(1);
    const vb::Label& score = f.LblShiJuanScore(1);
    // The frame's text is the prefix followed by four spaces. The blanks therefore span from the
    // width of the prefix to the width of the prefix plus the spaces, and their midpoint must
    // match the score label's centre within 15 pixels.
    const double blanksCentre = frame.Left() + (frame.TextWidth("最好成绩：") + frame.TextWidth("最好成绩：    ")) / 2.0;
    EXPECT_NEAR(score.Left() + score.Width() / 2.0, blanksCentre, 15);
    EXPECT_EQ(score.Top(), frame.Top());
    EXPECT_EQ(f.LblShiJuanTime(2).Caption(), "最后考试时间：您还未考试！");
    EXPECT_EQ(f.LblShiJuanCuoTi(0).Caption(), "(10)");
    EXPECT_EQ(f.LblShiJuanCuoTi(1).Caption(), "(10)");
    EXPECT_EQ(f.LblShiJuanCuoTi(2).Caption(), "(0)");
    // Every label and the start button follow their card.
    for (int s : {3, 4}) {
        // On the sprint tab slot 3 is shown and slot 4 hidden, so each label array and each start
        // button 70 + s is checked in both states.
        const bool shown = f.ImgShiJuan(s).Visible();
        for (auto* a : {&f.LblShiJuanBiao, &f.LblShiJuanTime, &f.LblShiJuanSSSS, &f.LblShiJuanScore, &f.LblShiJuanCCC,
                        &f.LblShiJuanCuoTi, &f.LblShiJuanDel})
            EXPECT_EQ((*a)(s).Visible(), shown);
        EXPECT_EQ(f.ClickBotn(70 + s).Visible(), shown);
    }
}

// Tab buttons: 29 is the mock tab, 31 the random tab, 30 the new-random-paper page and 28 the
// sprint tab. Button 21 generates a paper and is visible only on page 30.
TEST_F(PapersPanelTest, TabsShowTheirSlots)
{
    storeRandomPapers(3);
    FrmFengmian& f = papersPanel();
    f.ClickBotn_Click(29);
    EXPECT_EQ(shownCards(f), (std::vector<int>{4, 5, 6, 7, 8, 9}));
    EXPECT_FALSE(f.ClickBotn(21).Visible());
    f.ClickBotn_Click(31);
    EXPECT_EQ(shownCards(f), (std::vector<int>{20, 21, 22}));
    EXPECT_FALSE(f.LblNoHis->Visible());
    // The selected tab's button is disabled, and the button of the tab just left is enabled again.
    EXPECT_FALSE(f.ClickBotn(31).Enabled());
    EXPECT_TRUE(f.ClickBotn(28).Enabled());
    f.ClickBotn_Click(30);
    EXPECT_TRUE(shownCards(f).empty());
    EXPECT_TRUE(f.ImgSuiJi->Visible());
    EXPECT_TRUE(f.ClickBotn(21).Visible());
    EXPECT_FALSE(f.LblNoHis->Visible());
    f.ClickBotn_Click(28);
    EXPECT_FALSE(f.ClickBotn(21).Visible());
}

// No random record exists, so the random tab shows no card and shows its notice instead.
TEST_F(PapersPanelTest, NoRandomPaperYet)
{
    FrmFengmian& f = papersPanel();
    f.ClickBotn_Click(31);
    EXPECT_TRUE(shownCards(f).empty());
    EXPECT_TRUE(f.LblNoHis->Visible());
    EXPECT_EQ(f.LblNoHis->Caption(), "您还没有练习过随机试卷！");
}

// Every slot's score line holds 80 and every other line holds x. With all four sprint papers at
// 80, the panel opens on the mock tab, shown by 29 being disabled.
TEST_F(PapersPanelTest, DefaultTabIsTheMockTabOnceEverySprintPaperHasSeventyFive)
{
    QStringList history;
    for (int k = 0; k < 90; ++k)
        history << (k % 3 == 1 ? "80" : "x");
    writeLines(record(QStringLiteral("288892")), history);
    FrmFengmian& f = papersPanel();
    EXPECT_FALSE(f.ClickBotn(29).Enabled());
    // Unloading makes the next papersPanel build a new cover that reads the history again. With
    // slot 0 at 70, the sprint tab (28) is selected once more.
    vb::Unload(f);
    history[1] = "70"; // the first sprint paper counts too
    writeLines(record(QStringLiteral("288892")), history);
    EXPECT_FALSE(papersPanel().ClickBotn(28).Enabled());
}

// Starting slot 3 reads paper 3 from data 288891, sets up a 40-question session and hands over to
// the logon form. Slot 20 then starts the first stored random paper.
TEST_F(PapersPanelTest, StartingFixedAndRandomSlots)
{
    QStringList table = fileLines(data(QStringLiteral("288891")));
    table[5] = paper(1, 1); // line 6: paper 3
    writeLines(data(QStringLiteral("288891")), table);
    storeRandomPapers(1);
    FrmFengmian& f = papersPanel();
    // Button 73 is slot 3's start button (70 + slot).
    f.ClickBotn_Click(73);
    SessionState& s = S();
    EXPECT_EQ(s.PaperNo, 3);
    EXPECT_EQ(s.SetIndex, 3);
    EXPECT_EQ(s.SessionKind, 0);
    EXPECT_EQ(s.QuestionCount, 40);
    EXPECT_EQ(s.DisplayMode, 3);
    EXPECT_EQ(s.QuestionId[1], 101);
    // Slot 3's questions are written to data 288853, one line per question, and that file becomes
    // the session's question file.
    EXPECT_EQ(fileLines(data(QStringLiteral("288853"))).size(), 40);
    EXPECT_EQ(s.QuestionFilePath, data(QStringLiteral("288853")));
    EXPECT_FALSE(Forms::isLoaded<FrmFengmian>());
    ASSERT_TRUE(Forms::isLoaded<FrmLogon>());
    // Starting unloaded the cover. The logon form is unloaded here, and papersPanel then loads a
    // new cover for the random start.
    vb::Unload(frmLogon());

    // Button 90 starts slot 20. It reads the same paper(1, 1) line and so begins on the same first
    // question as slot 3, but with the random paper's number, set and kind.
    papersPanel().ClickBotn_Click(90);
    EXPECT_EQ(s.PaperNo, 20);
    EXPECT_EQ(s.SetIndex, 11);
    EXPECT_EQ(s.SessionKind, 8);
    EXPECT_EQ(s.QuestionId[1], 101);
    EXPECT_EQ(s.QuestionId[2], 102);
    EXPECT_EQ(fileLines(data(QStringLiteral("288869"))).size(), 40);
    EXPECT_TRUE(Forms::isLoaded<FrmLogon>());
}

// An empty paper line or a missing one refuses to start and shows a message box. A line of only 39
// ids still gives a 40-question session.
TEST_F(PapersPanelTest, AMissingPaperLineStartsNothingAndAShortOneKeepsFortyQuestions)
{
    QStringList table = fileLines(data(QStringLiteral("288891")));
    table[3] = QString();                  // paper 1: an empty line
    table[4] = paper(0, 1).left(39 * 4);   // paper 2: 39 ids
    // Paper k sits at index k + 2 (papers 1 and 2 at indexes 3 and 4 above), so keeping indexes
    // 0-10 leaves paper 9 without a line.
    table = table.mid(0, 11);              // paper 9: no line (the count says 10)
    writeLines(data(QStringLiteral("288891")), table);
    FrmFengmian& f = papersPanel();
    for (int slot : {1, 9}) {
        boxes.clear();
        // Slots 1 and 9 each show one start-exam box, leave the cover loaded and leave the logon
        // form unloaded.
        f.ClickBotn_Click(70 + slot);
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_TRUE(boxes[0].startsWith("开始考试|")) << boxes[0].toStdString();
        EXPECT_TRUE(Forms::isLoaded<FrmFengmian>());
        EXPECT_FALSE(Forms::isLoaded<FrmLogon>());
    }
    // Slot 2 has 39 ids. The missing 40th id becomes 0 and its question line becomes the
    // placeholder for 0, still written as the 40th line; QuestionFirstLine[41], the entry after
    // the last question, is 41.
    f.ClickBotn_Click(72);
    SessionState& s = S();
    EXPECT_EQ(s.QuestionCount, 40);
    EXPECT_EQ(s.QuestionId[39], 209);
    EXPECT_EQ(s.QuestionId[40], 0);
    const QStringList questions = fileLines(data(QStringLiteral("288852")));
    ASSERT_EQ(questions.size(), 40);
    EXPECT_EQ(questions[39], cover::placeholderQuestionLine(0));
    EXPECT_EQ(s.QuestionFirstLine[41], 41);
}

// lcg(11) makes the draw repeatable. Page 30 followed by button 21 generates a paper and starts it
// at once as slot 20.
TEST_F(PapersPanelTest, GeneratingARandomPaper)
{
    storeRandomPapers(3);
    FrmFengmian& f = papersPanel();
    f.RandomSource = lcg(11);
    f.ClickBotn_Click(30);
    f.ClickBotn_Click(21);
    SessionState& s = S();
    EXPECT_EQ(s.PaperNo, 20);
    EXPECT_EQ(s.SessionKind, 8);
    EXPECT_EQ(s.SetIndex, 11);
    EXPECT_EQ(s.QuestionCount, 40);
    // The new paper goes first in record 288891 and the three stored papers move down a line. The
    // file holds ten lines in all.
    const QStringList list = fileLines(record(QStringLiteral("288891")));
    ASSERT_EQ(list.size(), 10);
    EXPECT_EQ(list[1], paper(1, 1));
    // The first session id, padded to four digits, equals the first four characters of the new
    // paper's line.
    EXPECT_EQ(QString::number(s.QuestionId[1]).rightJustified(4, '0'), list[0].left(4));
    EXPECT_EQ(fileLines(data(QStringLiteral("288869"))).size(), 40);
    EXPECT_TRUE(Forms::isLoaded<FrmLogon>());
}

// With only two ids in the bank, the generator shows a random-paper box, writes neither record
// file and leaves the cover up.
TEST_F(PapersPanelTest, ABankOfFewerThanFortyQuestionsGivesANotice)
{
    writeLines(data(QStringLiteral("288891")), {QStringLiteral("1002"), QStringLiteral("1515")});
    FrmFengmian& f = papersPanel();
    f.ClickBotn_Click(30);
    f.ClickBotn_Click(21);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].startsWith("随机组卷|"));
    EXPECT_FALSE(QFile::exists(record(QStringLiteral("288891"))));
    EXPECT_FALSE(QFile::exists(record(QStringLiteral("288892"))));
    EXPECT_TRUE(Forms::isLoaded<FrmFengmian>());
}

// Slot 0 has no record, and slot 1's record is blank once trimmed. Both give the same
// no-wrong-questions box and keep the cover.
TEST_F(PapersPanelTest, ReviewOfASlotWithoutWrongQuestions)
{
    FrmFengmian& f = papersPanel();
    writeLines(record(QStringLiteral("182401")), {QStringLiteral("   ")});
    for (int slot : {0, 1}) {
        boxes.clear();
        tsupport::click(f.LblShiJuanCCC(slot));
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_EQ(boxes[0], QStringLiteral("没有生成错题|\r\n\r\n\r\n你可能是还没有做本套试题，或者上次得分为0。\r\n请点“开始考试”做本套试题。"));
        EXPECT_TRUE(Forms::isLoaded<FrmFengmian>());
    }
}

// Slot 4's record trims to 12 characters, which is three questions of four characters each, read
// in order: 0203 becomes id 203 first and 0101 becomes id 101 third.
TEST_F(PapersPanelTest, ReviewOfASlotsWrongQuestions)
{
    writeLines(record(QStringLiteral("182404")), {QStringLiteral(" 020301170101 ")});
    FrmFengmian& f = papersPanel();
    // Slot 4 is on the mock tab, so that tab is opened before its review label is clicked.
    f.ClickBotn_Click(29);
    tsupport::click(f.LblShiJuanCCC(4));
    SessionState& s = S();
    EXPECT_EQ(s.QuestionCount, 3);
    EXPECT_EQ(s.SessionKind, 2);
    EXPECT_EQ(s.SetIndex, 17);
    EXPECT_EQ(s.PaperNo, 4);
    EXPECT_EQ(s.DisplayMode, 2);
    EXPECT_EQ(s.QuestionId[1], 203);
    EXPECT_EQ(s.QuestionId[3], 101);
    EXPECT_FALSE(Forms::isLoaded<FrmFengmian>());
    EXPECT_TRUE(Forms::isLoaded<FrmTm>());
}

// Deleting slot 20 must remove that paper's line, its three history lines and its wrong-question
// record, and move the later random papers up one place.
TEST_F(PapersPanelTest, DeletingTheFirstOfThreeRandomPapers)
{
    storeRandomPapers(3);
    QStringList history;
    for (int k = 1; k <= 90; ++k)
        history << QStringLiteral("h%1").arg(k);
    writeLines(record(QStringLiteral("288892")), history);
    // The bytes before h61 are the sixty lines of slots 0-19, which the deletion must leave
    // untouched.
    const QByteArray fixedLines = fileBytes(record(QStringLiteral("288892"))).left(fileBytes(record(QStringLiteral("288892"))).indexOf("h61"));
    writeLines(record(QStringLiteral("182420")), {QStringLiteral("0101")});
    writeLines(record(QStringLiteral("182421")), {QStringLiteral("0102")});
    writeLines(record(QStringLiteral("182422")), {QStringLiteral("0103")});
    FrmFengmian& f = papersPanel();
    f.ClickBotn_Click(31);

    // Declining changes nothing.
    const QByteArray before = fileBytes(record(QStringLiteral("288891")));
    // The deletion is declined first: the prompt appears, but record 288891 and slot 20's wrong
    // questions keep their bytes.
    confirm = false;
    tsupport::click(f.LblShiJuanDel(20));
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0], QStringLiteral("删除试卷|\r\n\r\n\r\n您确实要删除本套随机试题吗？"));
    EXPECT_EQ(fileBytes(record(QStringLiteral("288891"))), before);
    EXPECT_EQ(fileBytes(record(QStringLiteral("182420"))), "0101\r\n");

    confirm = true;
    tsupport::click(f.LblShiJuanDel(20));
    // After the confirmed deletion the list holds papers 2 and 3 and then an empty line. The
    // wrong-question records move from 182421/182422 to 182420/182421, and h64-h69 move up into
    // the places of slots 20 and 21.
    EXPECT_EQ(fileLines(record(QStringLiteral("288891"))), (QStringList{paper(1, 2), paper(1, 3), QString()}));
    EXPECT_EQ(fileBytes(record(QStringLiteral("182420"))), "0102\r\n");
    EXPECT_EQ(fileBytes(record(QStringLiteral("182421"))), "0103\r\n");
    EXPECT_TRUE(fileBytes(record(QStringLiteral("288892"))).startsWith(fixedLines));
    EXPECT_EQ(fileLines(record(QStringLiteral("288892"))).mid(60, 6), (QStringList{"h64", "h65", "h66", "h67", "h68", "h69"}));
    // The count drops to 2 and the panel returns to the sprint tab (28 disabled). Reopening the
    // random tab shows two cards.
    EXPECT_EQ(f.RandomPaperCount, 2);
    EXPECT_TRUE(f.PicKaCH->Visible());
    EXPECT_FALSE(f.ClickBotn(28).Enabled());
    f.ClickBotn_Click(31);
    EXPECT_EQ(shownCards(f), (std::vector<int>{20, 21}));
}

// Deleting the last random paper leaves record 288891 as a single empty line. The random tab
// treats that as no paper and shows its notice.
TEST_F(PapersPanelTest, DeletingTheOnlyRandomPaper)
{
    storeRandomPapers(1);
    FrmFengmian& f = papersPanel();
    f.ClickBotn_Click(31);
    confirm = true;
    tsupport::click(f.LblShiJuanDel(20));
    EXPECT_EQ(fileBytes(record(QStringLiteral("288891"))), "\r\n");
    f.ClickBotn_Click(31);
    EXPECT_TRUE(f.LblNoHis->Visible());
}
