#include "simwindow/step_file.h"

#include "files/files.h"
#include "session_state/session_state.h"

#include <QDir>
#include <utility>

namespace simwindow {

namespace {

// The demonstration names the step file anew from the session's kind and set: the same file in
// another spelling of the data folder's path is still the kept one.
QString fileKey(const QString& path) { return QDir::cleanPath(path); }

files::TextLines* keptFile(const SessionState& s)
{
    if (!s.KeptStepFile || s.StepFilePath.isEmpty() || fileKey(s.StepFilePath) != s.KeptStepFilePath)
        return nullptr;
    return s.KeptStepFile.get();
}

} // namespace

void keepStepFile(SessionState& s, const QString& path)
{
    s.KeptStepFile.reset();
    s.KeptStepFilePath.clear();
    files::WholeFile whole = files::readWholeFile(files::resolvePath(path), KeptStepFileMaxBytes);
    if (whole.status != files::ReadStatus::Read)
        return;
    s.KeptStepFile = std::make_shared<files::TextLines>(std::move(whole.bytes));
    s.KeptStepFilePath = fileKey(path);
}

std::optional<QString> stepFileLine(const SessionState& s, int n)
{
    files::TextLines* kept = keptFile(s);
    if (!kept)
        return files::readLineAt(s.StepFilePath, n);
    // The rule of the file's reader: past the end, or below the first line, the last line.
    const qsizetype count = kept->size();
    if (count == 0)
        return std::nullopt;
    return kept->line(n < 1 || n > count ? count - 1 : n - 1);
}

std::optional<int> stepFileLineCount(const SessionState& s)
{
    if (files::TextLines* kept = keptFile(s))
        return static_cast<int>(kept->size());
    return files::lineCount(s.StepFilePath);
}

std::optional<QString> readStepRecord(SessionState& s, int q, int step)
{
    if (q < 1 || q > MaxQuestions)
        return std::nullopt;
    std::optional<QString> line = stepFileLine(s, s.QuestionFirstLine[static_cast<std::size_t>(q)] + step - 1);
    if (line)
        s.UnreadStepTold = false;
    return line;
}

bool firstUnreadStep(SessionState& s) { return !std::exchange(s.UnreadStepTold, true); }

QString idleStepRecord()
{
    // Pictures kept, no target, no editor, the hint unchanged: the step waits for nothing it
    // can get.
    QString line(212, u' ');
    const auto put = [&line](int col, const QString& text) { line.replace(col - 1, text.size(), text); };
    put(8, QStringLiteral("0000"));
    put(12, QStringLiteral("888888"));
    for (int col : {28, 44, 60, 106, 145, 161, 207})
        put(col, QStringLiteral("000000"));
    put(66, QString(20, u'0'));
    put(112, QString(10, u'0'));
    put(122, QStringLiteral("000"));
    put(187, QString(10, u'0'));
    return line;
}

QString sessionFilesName(bool exam)
{
    return exam ? QStringLiteral("本次考试的题目文件") : QStringLiteral("本次练习的题目文件");
}

QString unreadStepNotice(const SessionState& s, int q, bool demonstration)
{
    const QString what = demonstration ? QStringLiteral("第%1题的演示无法继续。") : QStringLiteral("第%1题无法显示。");
    return sessionFilesName(s.SessionKind == 0 || s.SessionKind == 8) + QStringLiteral("无法读取，") + what.arg(q) +
           QStringLiteral("请转到其他题目继续。");
}

} // namespace simwindow
