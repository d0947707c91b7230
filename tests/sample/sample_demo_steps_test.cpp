// The sample's demonstrations do what their tasks teach: a list step's pointer goes to the entry
// the step expects, and every right click of a task done with 快捷菜单 opens the drawn context
// menu.

#include "sample_player.h"

#include "demo/frm_yanshi.h"

#include <set>

namespace {

using platform::Clock;
using tsample::field;
using tsample::number;

class SampleDemoSteps : public tsample::SamplePlayer {};

bool isRightClick(const QString& code) { return code == u"0003" || (code.size() == 4 && QStringView(u"345").contains(code[0])); }

TEST_P(SampleDemoSteps, ListsGoToTheirEntryAndContextMenusAreDrawn)
{
    const std::vector<tsample::BankQuestion> questions = loadUnit(GetParam());
    const QStringList records = files::readLines(S().StepFilePath).value_or(QStringList());
    ASSERT_FALSE(records.isEmpty());
    constexpr int Bound = 10 * 60 * 1000;
    int lists = 0;
    int menus = 0;
    for (std::size_t q = 1; q <= questions.size(); ++q) {
        const tsample::BankQuestion& question = questions[q - 1];
        SCOPED_TRACE("question " + question.id.toStdString());
        const bool byContextMenu = question.task.contains(QStringLiteral("快捷菜单"));
        std::set<int> listSteps, rightClicks;
        for (int k = 1; k <= question.steps; ++k) {
            const QString code = field(records.value(question.firstLine + k - 2), 8, 4);
            if (code.startsWith(u'L'))
                listSteps.insert(k);
            if (byContextMenu && isRightClick(code))
                rightClicks.insert(k);
        }
        if (byContextMenu) {
            EXPECT_FALSE(rightClicks.empty()) << "a task done with 快捷菜单 has no right click";
        }
        if (listSteps.empty() && rightClicks.empty())
            continue;
        S().CurrentQuestion = static_cast<int>(q);
        S().DemoRunning = -1;
        yanShiState() = YanShiState();
        vb::Forms::get<FrmYanShi>();
        std::set<int> aimed, drawn;
        // Every step lasts at least one tick of the travel: each is seen between two ticks.
        for (int elapsed = 0; vb::Forms::isLoaded<FrmYanShi>() && elapsed < Bound; elapsed += 100) {
            FrmYanShi& w = vb::Forms::get<FrmYanShi>();
            const YanShiState& st = yanShiState();
            if (listSteps.count(st.StepNo) && !aimed.count(st.StepNo)) {
                aimed.insert(st.StepNo);
                const int answer = number(S().StepRecord, 109, 3);
                const QRect row = w.LstLA->ItemBounds(answer);
                ASSERT_FALSE(row.isEmpty()) << "the list has no entry " << answer;
                EXPECT_TRUE(bounds(*w.LstLA).contains(row)) << "entry " << answer << " lies outside the list";
                EXPECT_TRUE(row.contains(st.TargetX, st.TargetY))
                    << "step " << st.StepNo << " aims at " << st.TargetY << ", entry " << answer << " spans "
                    << row.top() << "-" << row.bottom();
                ++lists;
            }
            if (w.LRightMMenu->Visible())
                drawn.insert(st.StepNo);
            Clock::advance(100);
        }
        ASSERT_FALSE(vb::Forms::isLoaded<FrmYanShi>());
        EXPECT_EQ(aimed, listSteps);
        for (const int k : rightClicks) {
            EXPECT_TRUE(drawn.count(k)) << "step " << k << " shows no context menu";
            ++menus;
        }
    }
    // Every unit has tasks done with the context menu; the first unit's opening questions end
    // with lists.
    EXPECT_GT(menus, 0);
    if (GetParam() == 0) {
        EXPECT_GT(lists, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Units, SampleDemoSteps, ::testing::Values(0, 1, 2));

} // namespace
