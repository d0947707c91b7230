#include "cover/session_builder.h"

#include "cover/cover_files.h"
#include "files/files.h"
#include "session/record_files.h"
#include "session_state/codes.h"
#include "simwindow/step_file.h"
#include "startup/error_report.h"

#include <map>
#include <optional>

namespace cover {

namespace {

const QString Tag = QStringLiteral("initshiti");

struct Bank {
    QStringList questions;
    // A session copies the steps of a few questions of a bank: only those lines are decoded.
    files::TextLines steps;
    std::vector<int> firstLines; // first step line (1-based) of each question
    unsigned mode = 0;           // the permission bits both files allow
};

std::optional<Bank> readBank(const QString& dataDir, int unit)
{
    const auto read = [&](int number) {
        return files::readWholeFile(files::resolvePath(joinPath(dataDir, QStringLiteral("2888") + twoDigits(number) + QStringLiteral(".mxy"))),
                                    files::TextFileMaxBytes);
    };
    files::WholeFile questions = read(70 + unit);
    files::WholeFile steps = read(20 + unit);
    if (questions.status != files::ReadStatus::Read || steps.status != files::ReadStatus::Read)
        return std::nullopt;
    // An id's two digits of position reach the 99th question at most.
    Bank bank{files::TextLines(std::move(questions.bytes)).lines(0, 99), files::TextLines(std::move(steps.bytes)), {},
              questions.mode & steps.mode};
    int first = 1;
    for (const QString& line : bank.questions) {
        bank.firstLines.push_back(first);
        first += codes::numField(line, 5, 2);
    }
    return bank;
}

// The file's bytes, built line by line: a session's step text runs to megabytes, and the text
// whole beside its bytes whole would take that much fresh memory again at every build.
QByteArray fileBytes(const QStringList& lines)
{
    qsizetype chars = 0;
    for (const QString& line : lines)
        chars += line.size() + 2;
    QByteArray bytes;
    bytes.reserve(chars * 2); // room for a two-byte code per character; pages never used cost nothing
    for (const QString& line : lines)
        bytes += files::toGbk(line + QStringLiteral("\r\n"));
    return bytes;
}

} // namespace

QString placeholderQuestionLine(int id)
{
    const QString code = QStringLiteral("%1").arg(id, 4, 10, QChar(u'0'));
    return code + QStringLiteral("01本题数据缺失（") + code + QStringLiteral("）");
}

QString placeholderStepLine() { return simwindow::idleStepRecord(); }

BuiltSession buildSession(const QString& dataDir, const QString& idList)
{
    BuiltSession out;
    std::map<int, std::optional<Bank>> banks;
    const qsizetype count = std::min<qsizetype>(idList.size() / 4, MaxQuestions);
    for (qsizetype i = 0; i < count; ++i) {
        const int id = static_cast<int>(codes::numVal(QStringView(idList).mid(i * 4, 4)));
        out.ids.push_back(id);
        const int unit = id / 100;
        // Positions count from 1: "UU00" names no question (a paper's missing places are
        // filled with "0000") and gets the placeholder like a position past the bank.
        const int pos = id % 100;
        auto it = banks.find(unit);
        if (it == banks.end())
            it = banks.emplace(unit, readBank(dataDir, unit)).first;
        std::optional<Bank>& bank = it->second;
        if (bank)
            out.maxMode &= bank->mode;
        if (!bank || pos < 1 || pos > bank->questions.size()) {
            out.missing.push_back({id, bank ? 9 : 53});
            out.questionLines << placeholderQuestionLine(id);
            out.stepLines << placeholderStepLine();
            continue;
        }
        const qsizetype q = pos - 1;
        out.questionLines << bank->questions[q];
        const qsizetype first = bank->firstLines[static_cast<std::size_t>(q)] - 1;
        const qsizetype lines = codes::numField(bank->questions[q], 5, 2);
        // A bank step file shorter than its counts promise: the copy stops at its end.
        for (qsizetype k = first; k < std::min(first + lines, bank->steps.size()); ++k)
            out.stepLines << bank->steps.line(k);
    }
    return out;
}

bool writeSession(const BuiltSession& built, int nn)
{
    SessionState& s = S();
    for (const auto& m : built.missing)
        reportFailure(Tag, m.error, runerr::text(m.error) + QStringLiteral(" (") + QStringLiteral("%1").arg(m.id, 4, 10, QChar(u'0')) + u')');
    const QString stepPath = sessionFile(nn);
    const QString questionPath = sessionFile(nn + 50);
    // Both files or neither: a step file of one session beside the question file of another
    // would play the wrong steps. They are built anew for every session: one of the user's own
    // that an earlier version left read-only is replaced, not kept.
    const std::vector<files::GroupFile> files{{stepPath, fileBytes(built.stepLines), built.maxMode, true},
                                              {questionPath, fileBytes(built.questionLines), built.maxMode, true}};
    if (files::saveGroup(files) != files::GroupSave::Saved) {
        reportFailure(Tag, runerr::PathFileAccess, runerr::text(runerr::PathFileAccess) + u' ' + stepPath + QStringLiteral(", ") + questionPath);
        return false;
    }
    s.QuestionCount = static_cast<int>(built.ids.size());
    for (std::size_t i = 0; i < built.ids.size(); ++i)
        s.QuestionId[i + 1] = built.ids[i];
    return true;
}

bool InitShiTi(const QString& idList, int nn) { return writeSession(buildSession(S().DataDir, idList), nn); }

std::vector<int> firstLineTable(const QStringList& questionLines)
{
    std::vector<int> table{1};
    for (const QString& line : questionLines) {
        if (codes::trimSpaces(line).isEmpty())
            break;
        table.push_back(table.back() + codes::numField(line, 5, 2));
    }
    return table;
}

void markFavourites(SessionState& s, const QString& favouritesLine)
{
    const QString line = codes::trimSpaces(favouritesLine);
    QStringList ids;
    for (qsizetype i = 0; i + 4 <= line.size(); i += 4)
        ids << line.mid(i, 4);
    const int n = std::clamp(s.QuestionCount, 0, MaxQuestions);
    for (int i = 1; i <= n; ++i) {
        const QString key = QStringLiteral("%1").arg(s.QuestionId[static_cast<std::size_t>(i)], 4, 10, QChar(u'0'));
        if (ids.contains(key))
            s.QuestionState[static_cast<std::size_t>(i)] |= 2;
    }
}

Handover handoverFor(int sessionKind) { return sessionKind == 0 || sessionKind == 8 ? Handover::Login : Handover::Panel; }

bool prepareLaunch(SessionState& s)
{
    const QString questionPath = sessionFile(s.SessionKind + s.SetIndex + 50);
    // A session holds at most MaxQuestions questions: no line past them is looked at.
    const auto questionLines = files::readFirstLines(questionPath, MaxQuestions + 1);
    if (!questionLines)
        return false;
    const QStringList& questions = *questionLines;

    s.TextTablePath = dataFile(QStringLiteral("288890"));
    s.StepFilePath = sessionFile(s.SessionKind + s.SetIndex);
    simwindow::keepStepFile(s, s.StepFilePath);
    s.QuestionFilePath = questionPath;
    s.CurrentQuestion = 1;
    s.CurrentStep = 1;
    s.MinutesLeft = 50;

    const std::vector<int> table = firstLineTable(questions);
    for (std::size_t k = 0; k < table.size() && k < MaxQuestions; ++k) {
        s.QuestionFirstLine[k + 1] = table[k];
        if (k + 1 < table.size())
            s.QuestionStepCount[k + 1] = table[k + 1] - table[k];
    }
    const qsizetype used = static_cast<qsizetype>(table.size()) - 1;
    if (used > 0)
        s.QuestionLine = questions.at(used - 1);

    const auto favourites = records::readListLineChecked(recordFile(QStringLiteral("288862")), QStringLiteral("startlianxi"));
    s.FavouritesMarked = favourites.has_value();
    markFavourites(s, favourites.value_or(QString()));
    return true;
}

} // namespace cover
