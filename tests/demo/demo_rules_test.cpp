/*
 * Checks the demonstration's window-free rules against fixed tables: which menu target a step
 * record names, the spot size a pair of pane numbers gives, which bar a press number opens, and
 * whether a step lies within a question. Each table row pins one case, so a changed rule shows as
 * the row that fails.
 */
#include "demo/demo_rules.h"

#include "session_state/session_state.h"
#include "simwindow/step_record.h"
#include "support/step_line.h"

#include <gtest/gtest.h>

namespace {

using simwindow::StepRecord;

// Builds a record by writing each (column, text) pair into a step line and parsing that line back,
// so only the listed fields are filled.
StepRecord record(std::initializer_list<std::pair<int, QString>> fields) { return StepRecord::fromLine(stepLine(fields)); }

TEST(DemoRules, MenuTargetOfAStep)
{
    struct Case {
        QString code;
        QString at125;
        QString at86;
        demo::MenuTarget expected;
    };
    // Only code "7000" is expected to yield a menu target: the last row carries the same fields
    // under "0001" and expects zeros and "0". In the second row the entry at 125 does not begin
    // with H, and the expected target matches the entry at 86.
    const std::vector<Case> cases{
        {QStringLiteral("7000"), QStringLiteral("H05030000A"), QStringLiteral("H09090900B"), {5, 3, 0, QStringLiteral("A")}},
        {QStringLiteral("7000"), QStringLiteral("Q0000X1111"), QStringLiteral("H04100300C"), {4, 10, 3, QStringLiteral("C")}},
        {QStringLiteral("7000"), QStringLiteral("h04100000A"), QStringLiteral("D86010A1B2"), {57, 1, 0, QStringLiteral("2")}},
        {QStringLiteral("7000"), QStringLiteral("H86860000"), QString(), {57, 86, 0, QStringLiteral(" ")}},
        {QStringLiteral("0001"), QStringLiteral("H05030000A"), QStringLiteral("H05030000A"), {0, 0, 0, QStringLiteral("0")}},
    };
    for (const Case& c : cases) {
        const StepRecord rec = record({{8, c.code}, {86, c.at86}, {125, c.at125}});
        EXPECT_EQ(demo::menuTarget(rec), c.expected) << c.at125.toStdString() << " " << c.at86.toStdString();
    }
}

TEST(DemoRules, PaneSpots)
{
    using S = demo::SpotSize;
    // The rows pin each boundary: 32 needs a nonzero second value, 33 and 34 need at least 33, 36
    // and 37 give 870 × 270 whatever the second value, and 35 with 35 gives the empty size.
    EXPECT_EQ(demo::paneSpotSize(32, 32), (S{2655, 300}));
    EXPECT_EQ(demo::paneSpotSize(32, 0), (S{}));
    EXPECT_EQ(demo::paneSpotSize(33, 33), (S{30, 30}));
    EXPECT_EQ(demo::paneSpotSize(34, 33), (S{}));
    EXPECT_EQ(demo::paneSpotSize(34, 34), (S{30, 30}));
    EXPECT_EQ(demo::paneSpotSize(36, 0), (S{870, 270}));
    EXPECT_EQ(demo::paneSpotSize(37, 35), (S{870, 270}));
    EXPECT_EQ(demo::paneSpotSize(35, 35), (S{}));
}

TEST(DemoRules, WhatAPressOpens)
{
    using B = demo::PressedBar;
    struct Case {
        int n;
        demo::Press press;
    };
    // Each listed number maps to a bar and a flag. 0, 10, 33, 35 and 86 are expected to press
    // nothing.
    for (const Case& c : std::vector<Case>{{3, {B::Menu, true}},
                                           {11, {B::Hui, true}},
                                           {12, {B::Hui, false}},
                                           {23, {B::Hui, false}},
                                           {24, {B::Hui, true}},
                                           {41, {B::Tool, false}},
                                           {57, {B::Tool, true}},
                                           {62, {B::Tool, true}},
                                           {82, {B::Tool, false}},
                                           {85, {B::Tool, true}},
                                           {32, {B::Else, true}},
                                           {33, {B::None, false}},
                                           {35, {B::None, false}},
                                           {0, {B::None, false}},
                                           {10, {B::None, false}},
                                           {86, {B::None, false}}})
        EXPECT_EQ(demo::pressOf(c.n), c.press) << c.n;
}

TEST(DemoRules, StepsBelongToTheirQuestion)
{
    resetSession();
    SessionState& s = S();
    s.QuestionFirstLine[1] = 1;
    s.QuestionStepCount[1] = 3;
    s.QuestionFirstLine[2] = 4;
    EXPECT_FALSE(demo::stepInQuestion(s, 1, 0));
    EXPECT_TRUE(demo::stepInQuestion(s, 1, 1));
    EXPECT_TRUE(demo::stepInQuestion(s, 1, 3));
    EXPECT_FALSE(demo::stepInQuestion(s, 1, 4));
    // Reset again so the session state written here does not reach later tests.
    resetSession();
}

} // namespace
