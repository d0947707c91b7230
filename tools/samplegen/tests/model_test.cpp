// The pictures of a sample question follow what the candidate did: every step's background is
// drawn from a state that holds each change of the actions before it.

#include "bank.h"
#include "bars.h"
#include "menus.h"
#include "session.h"
#include "simmenus/menu_layouts.h"

#include <gtest/gtest.h>

#include <QGuiApplication>

#include <map>
#include <set>

namespace {

using namespace samplegen;

// The units as the generator builds them (the text lines numbered after a table of 100).
const bank::Builder& units()
{
    static const bank::Builder b = bank::units(101);
    return b;
}

struct Place {
    std::size_t unit, question, step;
    std::string name() const
    {
        return "unit " + std::to_string(unit + 1) + " question " + std::to_string(question + 1) + " step " +
               std::to_string(step + 1);
    }
};

// Every question of the sample: the hand-written session's, which open the first unit, then
// the units' own.
std::vector<std::vector<std::vector<model::Traced>>> allTraces()
{
    std::vector<std::vector<std::vector<model::Traced>>> out(units().units().size());
    for (auto& t : session::traces())
        out.at(0).push_back(t);
    for (std::size_t u = 0; u < units().units().size(); ++u)
        for (const bank::Question& q : units().units()[u])
            out[u].push_back(q.trace);
    return out;
}

template <typename F>
void forEachStep(F f)
{
    static const auto all = allTraces();
    for (std::size_t u = 0; u < all.size(); ++u)
        for (std::size_t q = 0; q < all[u].size(); ++q)
            for (std::size_t s = 0; s < all[u][q].size(); ++s)
                f(Place{u, q, s}, all[u][q]);
}

TEST(SampleModel, EveryActionsChangeShowsInTheStateOfTheStepItLeadsTo)
{
    int checked = 0;
    forEachStep([&](const Place& at, const std::vector<model::Traced>& trace) {
        const model::Traced& step = trace[at.step];
        if (step.code == u"9999") {
            EXPECT_EQ(at.step + 1, trace.size()) << at.name();
            return;
        }
        // Every action says what it changed, or why the window shows nothing new.
        EXPECT_FALSE(step.changes.empty()) << at.name() << " (" << step.code.toStdString() << ") changes nothing";
        const std::size_t next = at.step + static_cast<std::size_t>(step.advance);
        ASSERT_LT(next, trace.size()) << at.name();
        for (const model::Change& c : step.changes) {
            EXPECT_TRUE(model::shows(trace[next].drawnFrom, c))
                << at.name() << " (" << step.code.toStdString() << "): " << model::describe(c).toStdString();
            ++checked;
        }
    });
    EXPECT_GT(checked, 0);
}

// Pixels inside a cell's picture well darker than its lightest: its text's ink, on white or
// under the band of a selection.
int inkIn(const QImage& cell)
{
    int lightest = 0;
    for (int y = 2; y < cell.height() - 2; ++y)
        for (int x = 2; x < cell.width() - 2; ++x)
            lightest = std::max(lightest, qGray(cell.pixel(x, y)));
    int dark = 0;
    for (int y = 2; y < cell.height() - 2; ++y)
        for (int x = 2; x < cell.width() - 2; ++x)
            dark += qGray(cell.pixel(x, y)) < lightest - 90;
    return dark;
}

// Text typed into a cell is in the next picture: ink in the cell where there was none or other.
TEST(SampleModel, TypedTextInkShowsInTheNextPicture)
{
    int pairs = 0;
    forEachStep([&](const Place& at, const std::vector<model::Traced>& trace) {
        const model::Traced& step = trace[at.step];
        if (!step.code.startsWith(u"002"))
            return;
        for (const model::Change& c : step.changes) {
            if (c.kind != model::Change::Kind::CellText || c.what.isEmpty())
                continue;
            const auto& before = step.drawnFrom.view;
            const auto& after = trace[at.step + 1].drawnFrom.view;
            if (sheet::shownText(before.cells, c.where) == sheet::shownText(after.cells, c.where))
                continue; // a formula that gives the value the cell had
            const QRect r = *sheet::cellRect(c.where);
            const QImage was = sheet::window(before).copy(r);
            const QImage now = sheet::window(after).copy(r);
            EXPECT_GT(inkIn(now), 8) << at.name() << ": no ink of \"" << c.what.toStdString() << "\" in " << c.where.toStdString();
            EXPECT_NE(was, now) << at.name();
            ++pairs;
        }
    });
    EXPECT_GT(pairs, 3);
}

// What a state shows beyond its cells' texts, as lines to look for: the dialog over it and its
// fields and list boxes, the cell in edit mode, the name box, the font and size boxes, the
// active sheet, the book, the formula bar, the task pane, the merged areas with their alignment,
// the comments and the cell under the top-left corner of a comment note shown on the sheet.
QStringList facts(const model::State& s)
{
    const sheet::View& v = s.view;
    QStringList out;
    out << QStringLiteral("dialog ") + (s.dialog ? s.dialog->key : s.formatDialog ? QStringLiteral("format") : QStringLiteral("none"));
    if (s.dialog) {
        for (const auto& [field, text] : s.dialog->values)
            out << QStringLiteral("field %1 %2").arg(field).arg(text);
        for (const auto& [field, entries] : s.dialog->entries)
            out << QStringLiteral("list %1 %2").arg(field).arg(entries.join(u'|'));
    }
    out << QStringLiteral("editing ") + (v.editing ? v.active : QStringLiteral("none"));
    if (v.editing)
        out << QStringLiteral("editor ") + sheet::activeText(v);
    out << QStringLiteral("edit bar ") + sheet::activeText(v);
    out << QStringLiteral("status ") + sheet::statusMode(v);
    out << QStringLiteral("name box ") + (v.nameBox.isEmpty() ? v.active : v.nameBox);
    const bars::Boxes boxes = sheet::toolBoxes(v);
    out << QStringLiteral("font ") + boxes.font << QStringLiteral("size ") + boxes.size;
    out << QStringLiteral("sheet ") + v.sheetNames.value(v.activeSheet);
    out << QStringLiteral("book ") + v.title;
    out << QStringLiteral("formula bar ") + (v.formulaBar ? QStringLiteral("shown") : QStringLiteral("hidden"));
    out << QStringLiteral("pane ") + (v.taskPane.isEmpty() ? QStringLiteral("none") : v.taskPane);
    for (const QString& m : v.merged)
        out << QStringLiteral("merged %1 %2").arg(m, v.cells.value(m.section(u':', 0, 0)).centred ? u"centred" : u"left");
    for (const QString& c : v.comments)
        out << QStringLiteral("comment ") + c;
    if (v.noteAt)
        out << QStringLiteral("note over ") + model::thingAt(s, *v.noteAt).value_or(QStringLiteral("nothing"));
    out << QStringLiteral("range ") + s.range;
    if (v.chart)
        out << QStringLiteral("chart ") + (v.lineChart ? QStringLiteral("lines") : QStringLiteral("columns"));
    if (s.dialog && !s.dialog->message.isEmpty())
        out << QStringLiteral("message ") + s.dialog->message;
    return out;
}

// The entry a context-menu step (3SMPI: set, menu, group position, index) chooses, as the menu
// drawn from the context-menu file shows it: the menu's name, the submenu's caption where the
// group is one, the entry.
QString contextChoice(int code)
{
    // Block lines (from 1) of each group position's submenu caption (0: a plain group) and items.
    static constexpr int Caption[] = {2, 0, 5, 0, 8, 0, 11, 13, 0};
    static constexpr int Items[] = {3, 4, 6, 7, 9, 10, 12, 14, 15};
    const int set = code / 1000 - 2;
    const int menu = code / 100 % 10;
    const int position = code / 10 % 10;
    if (set < 1 || set > 3 || menu < 1 || position < 1)
        return {};
    const QStringList block = menus::contextMenuFile().mid((set - 1) * 135 + (menu - 1) * 15, 15);
    QStringList path{block.value(0)};
    if (const int caption = Caption[position - 1])
        path << block.value(caption - 1);
    path << block.value(Items[position - 1] - 1).split(u'|').value(code % 10);
    return path.join(QStringLiteral(" ▸ "));
}

// After each step of the tasks below, the sheet and the dialog over it show what the spreadsheet
// would: fills and copies move a formula's references, a cut one keeps them; the texts stay
// where only formats go; a formula over emptied cells shows its error; the columns right of a
// deleted one move in; 插入函数 and the name box's functions open 函数参数; a merge keeps the
// alignment unless 合并及居中 centres it; the task pane's list opens panes. Every text shown is
// drawn in ink.
TEST(SampleModel, EachStepLeavesWhatTheSpreadsheetShows)
{
    struct Shown {
        const char16_t* cell;
        const char16_t* before;
        const char16_t* after;
        const char16_t* holds = nullptr; // the formula the edit bar shows after
    };
    struct Case {
        std::size_t unit, question, step; // as the candidate counts them, from 1, the session's six in unit 1
        const char16_t* code;
        std::vector<Shown> cells;
        std::vector<const char16_t*> shown = {}; // facts of the state after the step
        const char16_t* menu = nullptr;          // a context-menu step: the entry chosen, as drawn
    };
    const Case cases[] = {
        // Delete over E3:E7: the totals go, the heading stays, their average has nothing left.
        {2, 7, 2, u"6046", {{u"E2", u"总分", u"总分"}, {u"E3", u"256", u""}, {u"E7", u"277", u""},
                            {u"E8", u"261.6", u"#DIV/0!"}, {u"D8", u"86.8", u"86.8"}}},
        // 编辑 ▸ 清除 ▸ 格式 over A2:E2: the headings keep their texts.
        {2, 8, 2, u"7000", {{u"A2", u"姓名", u"姓名"}, {u"C2", u"数学", u"数学"}, {u"E2", u"总分", u"总分"},
                            {u"A3", u"张明", u"张明"}}},
        // Deleting column C: D and E move into C and D, their averages with them.
        {2, 13, 1, u"3241", {{u"C2", u"数学", u"英语"}, {u"D2", u"英语", u"总分"}, {u"E2", u"总分", u""},
                             {u"C8", u"87.4", u"86.8"}, {u"D8", u"86.8", u"261.6"}}},
        // Ctrl+D over B8:B9: the average filled down averages the five cells above B9.
        {2, 9, 2, u"6268", {{u"B8", u"87.4", u"87.4", u"=AVERAGE(B3:B7)"}, {u"B9", u"", u"87.68", u"=AVERAGE(B4:B8)"}}},
        // Cut B8:D8, pasted at B10: the formulas move as they are, D8's comment with its cell.
        {2, 6, 4, u"7000", {{u"B8", u"87.4", u""}, {u"B10", u"", u"87.4", u"=AVERAGE(B3:B7)"}, {u"D10", u"", u"86.8"}},
         {u"comment D10"}},
        // Copied names pasted at G3.
        {2, 5, 4, u"6286", {{u"G3", u"", u"张明"}, {u"G7", u"", u"陈静"}}},
        // 合并及居中 centres the title; the format dialog's merge box keeps it left.
        {3, 1, 2, u"7000", {}, {u"merged A1:E1 centred"}},
        {3, 7, 3, u"0001", {{u"A1", u"学生成绩表", u"学生成绩表"}}, {u"merged A1:E1 left", u"dialog none"}},
        // The font box sets A2's face; the size box then waits over A1, which reads the sheet's
        // first font and size, as the toolbars' panel does.
        {3, 3, 1, u"0001", {}, {u"name box A2", u"font 宋体", u"size 12"}},
        {3, 3, 2, u"7000", {}, {u"name box A2", u"font 黑体", u"size 12"}},
        {3, 3, 3, u"0001", {}, {u"name box A1", u"font 宋体", u"size 12"}},
        {3, 3, 4, u"7000", {}, {u"font 宋体", u"size 16"}},
        // "=" in E9: the name box offers the functions; MAX opens its arguments over E9.
        {3, 13, 2, u"0020", {{u"E9", u"", u"="}}, {u"editing E9", u"name box SUM"}},
        {3, 13, 3, u"L000", {}, {u"dialog arguments", u"field 0 E3:E8", u"editing E9", u"name box MAX", u"status 编辑"}},
        {3, 13, 4, u"0001", {{u"E9", u"=", u"277", u"=MAX(E3:E8)"}}, {u"dialog none", u"editing none", u"name box E9"}},
        // 插入函数 opens on the functions last used; the list keeps its search's entries and the
        // choice; 确定 opens 函数参数, whose first argument is narrowed to the three marks.
        {3, 14, 2, u"7000", {}, {u"dialog function", u"field 1 SUM", u"list 1 SUM|AVERAGE|IF|HYPERLINK|COUNT|MAX|SIN|SUMIF|PMT|STDEV"}},
        {3, 14, 3, u"0026", {}, {u"dialog function", u"field 0 平均", u"field 1 AVEDEV", u"list 1 AVEDEV|AVERAGE|AVERAGEA|DAVERAGE"}},
        {3, 14, 4, u"L000", {}, {u"field 1 AVERAGE"}},
        {3, 14, 5, u"0001", {{u"F3", u"", u""}},
         {u"dialog arguments", u"field 0 B3:E3", u"editing F3", u"editor =AVERAGE(B3:E3)", u"edit bar =AVERAGE(B3:E3)"}},
        {3, 14, 7, u"0022", {{u"F3", u"", u"85.33333", u"=AVERAGE(B3:D3)"}}, {u"dialog none", u"editing none"}},
        // The session's "=" in F3 and its choice of AVERAGE; the format dialog opened by Ctrl+1.
        {1, 3, 4, u"6249", {}, {u"dialog format"}},
        {1, 3, 6, u"0020", {{u"F3", u"", u"="}}, {u"editing F3", u"name box SUM"}},
        {1, 3, 7, u"L000", {}, {u"dialog arguments", u"field 0 B3:E3", u"name box AVERAGE", u"editor =AVERAGE(B3:E3)", u"status 编辑"}},
        // The task pane's list opens the 新建工作簿 pane; no book is made.
        {1, 5, 2, u"7000", {}, {u"pane 新建工作簿", u"book Book1"}},
        {1, 5, 3, u"6249", {}, {u"dialog format", u"pane 新建工作簿"}},
        {1, 15, 2, u"7000", {{u"A1", u"学生成绩表", u"学生成绩表"}}, {u"pane 新建工作簿", u"book Book1"}},
        // C3 clicked, then typed into: one cell in edit mode, C3, empty for the typing; C5's
        // double click then edits C5 alone, 92 entered in C3.
        {1, 6, 2, u"0001", {{u"C5", u"95", u"95"}}, {u"editing C3", u"name box C3"}},
        {1, 6, 4, u"0002", {{u"C3", u"92", u"92"}}, {u"editing C5", u"name box C5"}},
        // Double-clicking Sheet2's tab brings the empty sheet to the front for its new name.
        {1, 18, 1, u"0002", {{u"A1", u"学生成绩表", u""}}, {u"sheet Sheet2"}},
        {1, 18, 2, u"0024", {}, {u"sheet 成绩"}},
        // The 窗口 menu lists the books the task says are open, the sheet's among them.
        {1, 22, 1, u"0001", {}, {u"book 成绩表.xls", u"name box B3"}},
        {1, 14, 1, u"7000", {{u"A1", u"学生成绩表", u"学生成绩表"}}, {u"formula bar hidden"}},
        // A plain drag selects the single range before the sheet is renamed.
        {3, 20, 1, u"0040", {}, {u"name box A2", u"editing none"}},
        // A double click opens C3's editor on its text, the caret at its end; the text replaced,
        // 95 is entered and the average under it follows.
        {2, 2, 1, u"0002", {}, {u"editing C3", u"editor 92", u"edit bar 92", u"status 编辑"}},
        {2, 2, 2, u"0022", {{u"C3", u"92", u"95"}, {u"C8", u"87.4", u"88"}},
         {u"editing none", u"name box C4", u"edit bar 85", u"status 就绪"}},
        // 查找下一个 finds the cell and leaves the dialog open; 全部替换 reports in a message over
        // the dialog, which stays open once the message is closed.
        {2, 10, 3, u"0001", {}, {u"dialog find", u"field 0 王芳", u"name box A5"}},
        {2, 11, 4, u"0001", {{u"A4", u"李华", u"李桦"}}, {u"dialog replace", u"message 已完成搜索并进行了1处替换。"}},
        {2, 11, 5, u"0001", {}, {u"dialog replace", u"field 0 李华", u"field 1 李桦"}},
        // Typing into a cell not in edit mode is a new entry: an empty editor, 输入.
        {1, 6, 2, u"0001", {}, {u"editing C3", u"editor ", u"status 输入"}},
        // A formula entered with Enter: the next cell is active, the formula bar shows it.
        {2, 3, 2, u"0028", {{u"E3", u"256", u"256", u"=SUM(B3:D3)"}}, {u"name box E4", u"edit bar 263", u"status 就绪"}},
        {2, 4, 1, u"0028", {}, {u"name box E5", u"edit bar 264"}},
        // The chart's 图表类型(Y)... opens the 图表类型 dialog, where 折线图 is chosen. D8's menu
        // shows its comment's note beside it for good, and the note's border drags it to column
        // F; a click on B3 then selects the cell that Ctrl+C copies and the Shift drag extends from.
        {1, 6, 6, u"3621", {}, {u"dialog charttype", u"field 0 柱形图", u"editing none", u"chart columns"},
         u"图表 ▸ 图表类型(Y)..."},
        {1, 6, 7, u"L000", {}, {u"dialog charttype", u"field 0 折线图"}},
        {1, 6, 8, u"0001", {}, {u"dialog none", u"chart lines"}},
        {1, 6, 9, u"3862", {}, {u"name box D8", u"note over E7"}, u"单元格 ▸ 显示/隐藏批注(O)"},
        {1, 6, 10, u"8002", {}, {u"name box D8", u"note over F7"}},
        {1, 6, 12, u"6267", {}, {u"range B3", u"name box B3", u"note over F7"}},
        {1, 6, 13, u"0041", {}, {u"range B3:D3"}},
        // The other Shift steps extend from the cell made active before them.
        {1, 9, 1, u"0001", {}, {u"name box A2"}},
        {1, 9, 2, u"9101", {}, {u"range A2:E7"}},
        {1, 23, 1, u"0003", {}, {u"name box D3"}},
        {1, 23, 2, u"9101", {}, {u"range D3:D7"}},
        // The other context-menu steps, each choosing an entry its menu has.
        {1, 4, 5, u"3140", {}, {}, u"单元格 ▸ 插入(I)..."},
        {1, 20, 1, u"3521", {}, {u"sheet Sheet1"}, u"工作表标签 ▸ 删除(D)"},
        {1, 21, 1, u"3520", {}, {u"sheet Sheet4"}, u"工作表标签 ▸ 插入(I)..."},
        {2, 12, 1, u"3340", {}, {}, u"行 ▸ 插入(I)"},
        {2, 13, 1, u"3241", {}, {}, u"列 ▸ 删除(D)"},
        {2, 14, 1, u"3160", {}, {u"comment D5"}, u"单元格 ▸ 插入批注(M)"},
        {3, 9, 1, u"3361", {}, {}, u"行 ▸ 行高(R)..."},
        {3, 11, 1, u"3262", {}, {}, u"列 ▸ 隐藏(H)"},
        {3, 17, 1, u"3427", {}, {}, u"工具栏 ▸ 　绘图"},
    };
    static const auto all = allTraces();
    for (const Case& c : cases) {
        const std::string name = "unit " + std::to_string(c.unit) + " question " + std::to_string(c.question) + " step " +
                                 std::to_string(c.step);
        const std::vector<model::Traced>& trace = all.at(c.unit - 1).at(c.question - 1);
        ASSERT_LT(c.step, trace.size()) << name;
        const model::Traced& step = trace[c.step - 1];
        const QString code = QString::fromUtf16(c.code);
        // A list step's code carries its text line: "L000" stands for any.
        EXPECT_EQ(code == u"L000" ? step.code.left(1) + QStringLiteral("000") : step.code, code) << name;
        const model::State& before = step.drawnFrom;
        const model::State& after = trace[c.step - 1 + static_cast<std::size_t>(step.advance)].drawnFrom;
        const QImage picture = sheet::window(after.view);
        for (const Shown& cell : c.cells) {
            const QString at = QString::fromUtf16(cell.cell);
            const std::string where = name + " " + at.toStdString();
            EXPECT_EQ(sheet::shownText(before.view.cells, at), QString::fromUtf16(cell.before)) << where << " before";
            EXPECT_EQ(sheet::shownText(after.view.cells, at), QString::fromUtf16(cell.after)) << where << " after";
            if (cell.holds) {
                EXPECT_EQ(after.view.cells.value(at).text, QString::fromUtf16(cell.holds)) << where;
            }
            if (!QStringView(cell.after).isEmpty() && !(after.view.editing && after.view.active == at)) {
                EXPECT_GT(inkIn(picture.copy(*sheet::cellRect(at))), 8) << where << ": its text is not drawn";
            }
        }
        if (c.menu) {
            EXPECT_EQ(contextChoice(code.toInt()), QString::fromUtf16(c.menu)) << name;
        }
        const QStringList shown = facts(after);
        for (const char16_t* fact : c.shown)
            EXPECT_TRUE(shown.contains(QString::fromUtf16(fact))) << name << ": " << QString::fromUtf16(fact).toStdString()
                                                                  << " not in " << shown.join(u", ").toStdString();
    }
}

// The session's records are hand-built: each step's background is the picture of the state its
// trace says it is drawn from.
TEST(SampleModel, SessionBackgroundsAreDrawnFromTheirStates)
{
    std::map<QString, QImage> pictures;
    for (const auto& [code, image] : session::pictures())
        pictures[code] = image;
    const auto questions = session::questions();
    const auto traces = session::traces();
    ASSERT_EQ(questions.size(), traces.size());
    for (std::size_t q = 0; q < questions.size(); ++q) {
        ASSERT_EQ(questions[q].steps.size(), traces[q].size());
        for (std::size_t k = 0; k < traces[q].size(); ++k) {
            const QString back = questions[q].steps[k].text().mid(11, 6);
            ASSERT_TRUE(pictures.count(back)) << "question " << q + 1 << " step " << k + 1;
            EXPECT_EQ(pictures[back], sheet::window(traces[q][k].drawnFrom.view)) << "question " << q + 1 << " step " << k + 1;
        }
    }
}

// A change the model makes is drawn: the title merged by 合并及居中 stands centred over A1:E1,
// merged alone it stays left; the inserted row is blank, the chart stands where it was dropped,
// and the sheet moves up into the place of a hidden formula bar.
TEST(SampleModel, ChangesAreDrawn)
{
    const QRect c1 = *sheet::cellRect(u"C1");
    for (const bool centre : {true, false}) {
        model::State s;
        model::select(s, QStringLiteral("A1"), QStringLiteral("E1"));
        model::merge(s, centre);
        EXPECT_EQ(inkIn(sheet::window(s.view).copy(c1)) > 8, centre) << "the merged title over C1, centred " << centre;
    }

    model::State bar;
    const QImage withBar = sheet::window(bar.view);
    model::formulaBar(bar, false);
    const QRect a1 = *sheet::cellRect(u"A1");
    EXPECT_EQ(sheet::window(bar.view).copy(a1.translated(0, -20)), withBar.copy(a1)) << "A1 in the formula bar's place";

    model::State rows;
    model::insertRow(rows, 5);
    const QImage inserted = sheet::window(rows.view);
    const QRect b5 = *sheet::cellRect(u"B5");
    for (int x = b5.left() + 2; x < b5.right() - 2; ++x)
        EXPECT_GT(qGray(inserted.pixel(x, b5.center().y())), 150) << "row 5 is blank at x " << x;

    model::State chart;
    model::moveChart(chart, QPoint(480, 300));
    EXPECT_EQ(sheet::window(chart.view).pixelColor(480, 300), QColor(Qt::black)) << "the chart's frame";
}

// A box's hover and pressed pictures leave its text to the picture beneath, which reads the
// sheet's choice: the demonstration keeps its last pressed picture over the question's end.
TEST(SampleModel, ABoxsHoverAndPressedPicturesShowTheTextBeneath)
{
    std::map<QString, QImage> pictures;
    for (const auto& [code, image] : bars::elementPictures())
        pictures[code] = image;
    for (const char* box : {"62", "67", "68"})
        for (const char* look : {"0088", "0099"}) {
            const QString code = QLatin1String(box) + QLatin1String(look);
            ASSERT_TRUE(pictures.count(code)) << code.toStdString();
            const QImage& image = pictures[code];
            EXPECT_EQ(qAlpha(image.pixel(image.width() / 3, image.height() / 2)), 0) << code.toStdString() << " where the text stands";
            EXPECT_EQ(qAlpha(image.pixel(image.width() - 8, image.height() / 2)), 255) << code.toStdString() << " the arrow";
        }
}

// 视图 ticks 编辑栏 and 状态栏, which the window shows, and 窗口 the active book, as the real
// menus do; no other item of theirs carries a mark.
TEST(SampleModel, TheViewAndWindowMenusTickWhatIsOn)
{
    std::map<QString, QImage> pictures;
    for (const auto& [code, image] : menus::pictures())
        pictures[code] = image;
    const std::map<int, std::set<int>> ticks{{3, {5, 6}}, {8, {8}}};
    for (const auto& [element, ticked] : ticks) {
        const QString code = simmenus::chrome::dropDown(element);
        ASSERT_TRUE(pictures.count(code)) << element;
        const QImage& menu = pictures[code];
        for (const simmenus::ItemSpot& spot : simmenus::dropDownItems(element, 1, 1)) {
            if (spot.rect.isEmpty())
                continue;
            // The stripe left of the item's text, where a check mark stands.
            const QRect row(spot.rect.x() / 15, spot.rect.y() / 15, (spot.rect.width() + 14) / 15, (spot.rect.height() + 14) / 15);
            int ink = 0;
            for (int y = row.top() + 2; y < row.bottom() - 1; ++y)
                for (int x = row.left() + 5; x < row.left() + 20; ++x)
                    ink += qGray(menu.pixel(x, y)) < 100;
            EXPECT_EQ(ink > 4, ticked.count(spot.no) == 1) << "element " << element << " item " << spot.no;
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
