// The ways on from the score report: the review of the paper, the review of its wrong
// questions (a session of their own, built from the unit banks), and back to the papers panel.

#include "panel_fixture.h"

#include "controls/frm_qvmsgbox.h"
#include "cover/frm_fengmian.h"
#include "session/frm_chengji.h"
#include "session/record_files.h"

#include "files/files.h"

#include <QDir>

using platform::Clock;

namespace {

// Every review starts from a shown report for a 40-question paper where only questions 3, 17 and
// 40 are wrong, backed by two small unit banks in the install folder.
class ReviewTest : public PanelTest {
protected:
    void SetUp() override
    {
        PanelTest::SetUp();
        fixedPaperExam(300);
        // Mixed step counts put each question's steps at uneven offsets: unit 1's step lines run
        // q1 at 0, q2 at 1–2, q3 at 3, q4 at 4, q5 at 5–6 and q6 at 7.
        bank(1, {1, 2, 1, 1, 2, 1});
        bank(2, {1, 1, 2});
        SessionState& s = S();
        // Every question starts right (state 5), so only the three overwritten below are wrong.
        for (int i = 1; i <= 40; ++i)
            s.QuestionState[static_cast<std::size_t>(i)] = 5;
        // Wrong: 3, 17 and 40; two of one unit, the second earlier in it.
        const std::pair<int, int> wrong[] = {{3, 105}, {17, 203}, {40, 102}};
        for (const auto& [q, id] : wrong) {
            s.QuestionId[static_cast<std::size_t>(q)] = id;
            // Question 17 takes state 1 rather than 0; the report grades both as wrong, so the
            // review still picks it up.
            s.QuestionState[static_cast<std::size_t>(q)] = q == 17 ? 1 : 0;
        }
        // The stored line "0203" is id 203 in the same two-digit unit and question form, which is
        // why that question starts marked in the new session.
        inst.writeLines(QStringLiteral("ksdata/288862.mxy"), {QStringLiteral("0203")});
        panel();
        Clock::advance(100);
        frmChengji().Show();
    }
    // Unit u's bank: question k has counts[k-1] steps, each marked with its unit, question, step.
    void bank(int u, const std::vector<int>& counts)
    {
        // A question line is unit, question and step count as two digits each, then its text: unit
        // 1 question 5 with 2 steps gives "010502本单元第5题". Each step line carries unit, question
        // and step the same way.
        QStringList questionLines, stepLines;
        for (std::size_t k = 0; k < counts.size(); ++k) {
            questionLines << QStringLiteral("%1%2%3本单元第%4题").arg(u, 2, 10, QChar('0')).arg(k + 1, 2, 10, QChar('0'))
                                 .arg(counts[k], 2, 10, QChar('0')).arg(k + 1);
            for (int st = 1; st <= counts[k]; ++st)
                stepLines << Step(QStringLiteral("0001")).back(QStringLiteral("%1%2%3").arg(u, 2, 10, QChar('0')).arg(k + 1, 2, 10, QChar('0')).arg(st, 2, 10, QChar('0'))).line();
            banks[u] = {questionLines, stepLines};
        }
        // Questions go to data/2888(70+u) and steps to data/2888(20+u), so unit 2's question bank
        // is data/288872.mxy.
        inst.writeLines(QStringLiteral("data/2888%1.mxy").arg(70 + u), questionLines);
        inst.writeLines(QStringLiteral("data/2888%1.mxy").arg(20 + u), stepLines);
    }
    QStringList lines(const QString& name) const
    {
        // A missing file reads as an empty list, so a comparison fails on content instead of
        // erroring.
        return files::readLines(S().DataDir + name + QStringLiteral(".mxy")).value_or(QStringList());
    }
    QByteArray history() const
    {
        QFile f(records::recordPath(S().AppPath, records::ScoreHistory));
        // Raw bytes let a test prove the file is untouched, not merely equal line by line.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    std::map<int, std::pair<QStringList, QStringList>> banks;
};

} // namespace

TEST_F(ReviewTest, WrongQuestionsBecomeASessionOfTheirOwn)
{
    // Command3 builds the wrong-question session; the report unloads once it is in place.
    tsupport::click(*frmChengji().Command3);
    SessionState& s = S();
    EXPECT_FALSE(vb::Forms::isLoaded<FrmChengji>());
    EXPECT_EQ(s.QuestionCount, 3);
    EXPECT_EQ(s.SessionKind, 2);
    EXPECT_EQ(s.SetIndex, 17);
    EXPECT_EQ(s.PaperNo, 4);
    EXPECT_EQ(s.DisplayMode, 2);
    // Ids keep the paper's order (questions 3, 17, 40), not the order of units or ids.
    EXPECT_EQ((std::vector<int>{s.QuestionId[1], s.QuestionId[2], s.QuestionId[3]}), (std::vector<int>{105, 203, 102}));
    const auto& [u1q, u1s] = banks[1];
    const auto& [u2q, u2s] = banks[2];
    // Indices are zero-based: u1q[4] is unit 1 question 5 (id 105), u2q[2] unit 2 question 3 (id
    // 203), u1q[1] unit 1 question 2 (id 102).
    EXPECT_EQ(lines(QStringLiteral("288869")), (QStringList{u1q[4], u2q[2], u1q[1]}));
    // Each question brings all its steps in turn: 105 has u1s[5] and u1s[6], 203 has u2s[2] and
    // u2s[3], 102 has u1s[1] and u1s[2].
    EXPECT_EQ(lines(QStringLiteral("288819")), (QStringList{u1s[5], u1s[6], u2s[2], u2s[3], u1s[1], u1s[2]}));
    EXPECT_EQ(s.QuestionFirstLine[2], 3);
    EXPECT_EQ(s.QuestionState[1], 0);
    EXPECT_EQ(s.QuestionState[2], 2); // a favourite starts marked
    FrmTm& p = frmTm();
    EXPECT_TRUE(p.CmTNO(3).Visible());
    for (int i = 4; i <= 40; ++i)
        EXPECT_FALSE(p.CmTNO(i).Visible()) << i;
    EXPECT_FALSE(p.TimeKS->Enabled());
    EXPECT_TRUE(p.Visible());
    EXPECT_TRUE(frmMain().Visible());
    Clock::advance(500);
    EXPECT_TRUE(p.RtbTM->Text().contains(QStringLiteral("本单元第5题")));
    EXPECT_EQ(s.CurrentStep, 1);
}

TEST_F(ReviewTest, NoWrongQuestionMeansANoticeAndTheReportStays)
{
    vb::Unload(frmChengji());
    for (int i = 1; i <= 40; ++i)
        S().QuestionState[static_cast<std::size_t>(i)] = 5;
    frmChengji().Show();
    QStringList shown;
    // Each message box is recorded and then unloaded, so the modal call returns and the click can
    // finish.
    vb::setModalResponder([&shown](vb::Form& f) {
        if (auto* box = qobject_cast<FrmQVMSGBOX*>(&f))
            shown << box->LblTitle->Caption() + u'|' + box->LblPrompt->Caption();
        vb::Unload(f);
    });
    tsupport::click(*frmChengji().Command3);
    EXPECT_EQ(shown, QStringList{QStringLiteral("没有生成错题|\r\n\r\n\r\n你可能是还没有做本套试题，或者上次得分为0。\r\n请点“开始考试”做本套试题。")});
    EXPECT_TRUE(vb::Forms::isLoaded<FrmChengji>());
    EXPECT_EQ(S().SessionKind, 0);
}

TEST_F(ReviewTest, AMissingUnitBankMeansANoticeAndTheReportStays)
{
    // Without unit 2's question bank, id 203 (question 17) has no text to copy.
    QFile::remove(S().DataDir + QStringLiteral("288872.mxy"));
    QStringList shown;
    vb::setModalResponder([&shown](vb::Form& f) {
        if (auto* box = qobject_cast<FrmQVMSGBOX*>(&f))
            shown << box->LblTitle->Caption();
        vb::Unload(f);
    });
    tsupport::click(*frmChengji().Command3);
    EXPECT_EQ(shown, QStringList{QStringLiteral("错题复习")});
    EXPECT_TRUE(vb::Forms::isLoaded<FrmChengji>());
    EXPECT_EQ(S().SessionKind, 0);
    EXPECT_TRUE(runLog().contains(QStringLiteral("initshiti")));
}

TEST_F(ReviewTest, ThePaperReviewKeepsTheStatesAndWritesNoScore)
{
    // Showing the report already wrote the score history; its bytes are kept to compare after the
    // review.
    const QByteArray scored = history();
    ASSERT_FALSE(scored.isEmpty());
    // Command1 reopens the same session for review with every answer state kept.
    tsupport::click(*frmChengji().Command1);
    SessionState& s = S();
    EXPECT_EQ(s.DisplayMode, 2);
    EXPECT_EQ(s.SessionKind, 0);
    EXPECT_EQ(s.QuestionState[1], 5);
    EXPECT_EQ(s.QuestionState[17], 1);
    EXPECT_EQ(s.CurrentQuestion, 1);
    FrmTm& p = frmTm();
    EXPECT_FALSE(p.TimeKS->Enabled());
    EXPECT_TRUE(p.Visible());
    EXPECT_EQ(p.Left() + p.Width(), frmMain().Left() + frmMain().Width());
    Clock::advance(500);
    EXPECT_TRUE(p.CmdGN(FrmTm::BtnBack).Visible());
    // With the exam clock off, an hour passes and the report does not return, so nothing was
    // handed in.
    Clock::advance(60 * 60000); // no clock: nothing is handed in
    EXPECT_FALSE(vb::Forms::isLoaded<FrmChengji>());
    p.CmdGN_Click(FrmTm::BtnBack);
    EXPECT_FALSE(vb::Forms::isLoaded<FrmTm>());
    EXPECT_EQ(history(), scored);
}

TEST_F(ReviewTest, BackToThePapersPanel)
{
    // Command2 unloads the report and main window but keeps the question window loaded with its
    // clock off.
    tsupport::click(*frmChengji().Command2);
    EXPECT_FALSE(vb::Forms::isLoaded<FrmChengji>());
    EXPECT_FALSE(vb::Forms::isLoaded<FrmMain>());
    EXPECT_TRUE(vb::Forms::isLoaded<FrmTm>());
    EXPECT_FALSE(frmTm().TimeKS->Enabled());
    EXPECT_EQ(S().ReturnPage, 17);
    FrmFengmian& cover = frmFengmian();
    EXPECT_TRUE(cover.Visible());
    // The cover's picture only appears after a timer tick.
    Clock::advance(100);
    EXPECT_TRUE(cover.PicKaCH->Visible());
}
