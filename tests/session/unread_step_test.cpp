// A step of the session that cannot be read while the candidate works, in the simulated window
// and in the demonstration: the candidate is told once, in a box, and the run log names the file;
// nothing of the step before stays on show; the next question and the way back to the menu work.

#include "panel_fixture.h"

#include "cover/frm_fengmian.h"
#include "cover/session_builder.h"
#include "demo/demo_player.h"
#include "demo/frm_yanshi.h"
#include "files/files.h"

#include <sys/stat.h>

using platform::Clock;

namespace {

// How the session's step file stops being readable between two steps.
struct Breakage {
    const char* name;
    std::function<void(const QString& path)> apply;
};

void PrintTo(const Breakage& b, std::ostream* os) { *os << b.name; }

// Pixels of a window in the colours a step showed here: its red picture, the red frame and hint
// text, the hint's light yellow.
int stepColouredPixels(QWidget& w)
{
    const QImage seen = w.grab().toImage();
    int n = 0;
    for (int y = 0; y < seen.height(); ++y)
        for (int x = 0; x < seen.width(); ++x) {
            const QColor c(seen.pixel(x, y));
            n += (c.red() > 200 && c.green() < 80 && c.blue() < 80) || c == QColor(255, 255, 192) ? 1 : 0;
        }
    return n;
}

void failReads(const QString& path, files::ReadFailure failure)
{
    files::setReadFailureHook([path, failure](const QString& p) {
        return QFileInfo(p) == QFileInfo(path) ? failure : files::ReadFailure::None;
    });
}

const Breakage Breakages[] = {
    {"ReplacedByAPipe",
     [](const QString& path) {
         ASSERT_TRUE(QFile::remove(path));
         ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0666), 0);
     }},
    {"NotOpened", [](const QString& path) { failReads(path, files::ReadFailure::AtOpen); }},
    {"FailingPartWay", [](const QString& path) { failReads(path, files::ReadFailure::PartWay); }},
};

class UnreadStepTest : public PanelTest, public ::testing::WithParamInterface<Breakage> {
protected:
    void SetUp() override
    {
        PanelTest::SetUp();
        picture(QStringLiteral("a00000"), {400, 300}, Qt::blue);
        picture(QStringLiteral("a00001"), {40, 40}, Qt::red);
        textTable({QStringLiteral("点这里")});
        // Question 1 of two steps, the first with a background, a picture, a target and a hint;
        // question 2 of one step.
        session({{first(), Step(QStringLiteral("0001")).target1(900, 900, 600, 300)},
                 {Step(QStringLiteral("0001")).target1(900, 900, 600, 300)}});
        inst.writeLines(QStringLiteral("data/288869.mxy"), {QStringLiteral("000002题一"), QStringLiteral("000001题二")});
        // Favourites: the demonstration names the same step file by the session's kind and set.
        S().SessionKind = 9;
        S().SetIndex = 10;
    }
    void TearDown() override
    {
        files::setReadFailureHook(nullptr);
        PanelTest::TearDown();
    }

    static QString first()
    {
        return Step(QStringLiteral("0001"))
            .back(QStringLiteral("a00000"))
            .image(1, 300, 300, QStringLiteral("a00001"))
            .target1(600, 600, 900, 300)
            .hint(600, 1200, 1);
    }

    // Nothing of a step on show in a window that lays out steps.
    template <class Window>
    static void expectNothingShown(Window& w)
    {
        EXPECT_FALSE(w.hasPicture());
        for (vb::Control* c : std::initializer_list<vb::Control*>{w.Image1, w.Image2, w.Image3, w.Image4, w.Image5,
                                                                  w.Image6, w.Label1, w.Label4, w.Shape1, w.LHelp})
            EXPECT_FALSE(c->Visible()) << c->objectName().toStdString();
        EXPECT_FALSE(w.Image1->Picture().has_value());
        EXPECT_EQ(S().StepRecord.mid(7, 4), QStringLiteral("0000"));
    }

    // The panel's ways on: the next question shows (the file still unreadable, nothing more is
    // told), and the way back to the menu ends the session.
    void expectWaysOn(FrmTm& p)
    {
        tsupport::click(p.CmdGN(FrmTm::BtnNext));
        Clock::advance(100);
        EXPECT_EQ(S().CurrentQuestion, 2);
        EXPECT_EQ(p.RtbTM->Text(), QStringLiteral("题二"));
        expectNothingShown(frmMain());
        EXPECT_EQ(boxes.size(), 1);

        tsupport::click(p.CmdGN(FrmTm::BtnBack));
        vb::DoEvents();
        EXPECT_FALSE(vb::Forms::isLoaded<FrmTm>());
        EXPECT_FALSE(vb::Forms::isLoaded<FrmMain>());
        ASSERT_TRUE(vb::Forms::isLoaded<FrmFengmian>());
        EXPECT_TRUE(vb::Forms::get<FrmFengmian>().Visible());
    }

    void expectToldOnce(const QString& notice)
    {
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_EQ(boxes[0], notice);
        EXPECT_EQ(lastButtons, vb::vbOKOnly + vb::vbExclamation);
        EXPECT_EQ(runLog().count(S().StepFilePath), 1) << runLog().toStdString();
    }
};

TEST_P(UnreadStepTest, InTheWindowIsToldAndShowsNothingOfTheStepBefore)
{
    FrmTm& p = panel();
    FrmMain& w = frmMain();
    tsupport::click(p.CmdGN(FrmTm::BtnHint));
    ASSERT_TRUE(w.Image1->Visible());
    ASSERT_TRUE(w.LHelp->Visible());
    GetParam().apply(S().StepFilePath);

    ASSERT_GT(stepColouredPixels(w), 0);

    tsupport::click(*w.Label1);
    EXPECT_EQ(step(), 2);
    expectToldOnce(QStringLiteral("本次练习的题目文件无法读取，第1题无法显示。请转到其他题目继续。"));
    expectNothingShown(w);
    // The hint button shows nothing of the step before either.
    tsupport::click(p.CmdGN(FrmTm::BtnHint));
    EXPECT_EQ(stepColouredPixels(w), 0);
    expectWaysOn(p);
}

TEST_P(UnreadStepTest, InTheDemonstrationIsToldAndEndsTheDemonstration)
{
    FrmTm& p = panel();
    tsupport::click(p.CmdGN(FrmTm::BtnDemo));
    Clock::advance(200);
    ASSERT_TRUE(vb::Forms::isLoaded<FrmYanShi>());
    FrmYanShi& d = vb::Forms::get<FrmYanShi>();
    ASSERT_TRUE(d.Image1->Visible());
    GetParam().apply(S().StepFilePath);

    d.player().arrive();
    EXPECT_EQ(yanShiState().StepNo, 2);
    expectToldOnce(QStringLiteral("本次练习的题目文件无法读取，第1题的演示无法继续。请转到其他题目继续。"));
    // The step before is not played again: the pointer stays, and the demonstration ends.
    expectNothingShown(d);
    for (platform::Timer* t : {d.Timer1, d.Timer2, d.Timer3, d.Timer4})
        EXPECT_FALSE(t->Enabled());
    Clock::advance(400);
    EXPECT_FALSE(vb::Forms::isLoaded<FrmYanShi>());

    // Back in the practice the step cannot be read either: told already.
    Clock::advance(200);
    EXPECT_TRUE(frmMain().Visible());
    expectNothingShown(frmMain());
    EXPECT_EQ(boxes.size(), 1);
    expectWaysOn(frmTm());
}

// A session launched as the cover launches it keeps its step file as it was built: whatever
// becomes of the file afterwards, its steps play on in both windows and nothing is told.
TEST_P(UnreadStepTest, ALaunchedSessionPlaysItsStepsAsBuilt)
{
    ASSERT_TRUE(cover::prepareLaunch(S()));
    FrmTm& p = panel();
    FrmMain& w = frmMain();
    GetParam().apply(S().StepFilePath);

    tsupport::click(*w.Label1);
    EXPECT_EQ(step(), 2);
    EXPECT_TRUE(w.Label1->Visible());
    EXPECT_EQ(w.Label1->Left(), 900);
    tsupport::click(p.CmdGN(FrmTm::BtnDemo));
    Clock::advance(200);
    ASSERT_TRUE(vb::Forms::isLoaded<FrmYanShi>());
    EXPECT_TRUE(vb::Forms::get<FrmYanShi>().Image1->Visible());
    EXPECT_TRUE(boxes.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Breakages, UnreadStepTest, ::testing::ValuesIn(Breakages),
                         [](const ::testing::TestParamInfo<Breakage>& info) { return std::string(info.param.name); });

} // namespace
