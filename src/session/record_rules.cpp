/*
 * Keeps the progress records as pure text transforms. An id list is a run of four-digit entries,
 * and its flag line holds one character per entry. Membership goes through an underscore form, so
 * an id matches only on entry boundaries. Session questions are copied once from the shared state
 * and then fed to the merge, prune, review and unit-line rules. Score entries start from defaults
 * by line and take the file's lines over them, and the notice turns the flag sets of lost records
 * into text.
 */
#include "session/record_rules.h"

#include "session_state/session_state.h"

#include <algorithm>
#include <utility>

namespace records {

namespace {

// "_" before every entry (and before a tail shorter than an entry), so that a four-digit id is
// found only as a whole entry.
QString underscoreForm(const QString& list)
{
    // "1203041512" becomes "_1203_0415_12", so a search for "_2030" fails, although the plain text
    // holds "2030" across two entries.
    QString form;
    for (qsizetype k = 0; k < list.size(); k += 4)
        form += u'_' + list.mid(k, 4);
    return form;
}

bool holds(const QString& form, const QString& id) { return form.contains(u'_' + id); }

} // namespace

SessionQuestions sessionQuestions(const SessionState& s)
{
    // A negative count gives no questions, and a count over MaxQuestions stops at the arrays' end;
    // entry 0 is skipped because the arrays are 1-based.
    const int count = std::clamp(s.QuestionCount, 0, MaxQuestions);
    SessionQuestions qs;
    qs.reserve(static_cast<std::size_t>(count));
    for (int i = 1; i <= count; ++i) {
        const auto ui = static_cast<std::size_t>(i);
        qs.push_back({s.QuestionId[ui], s.QuestionState[ui]});
    }
    return qs;
}

bool anyCompleted(const SessionQuestions& qs)
{
    return std::any_of(qs.begin(), qs.end(), [](const SessionQuestion& q) { return isCompleted(q.state); });
}

// 7 gives "0007", and 12345 gives "2345"; a negative id is written as its absolute value.
QString idText(int id) { return (QStringLiteral("0000") + QString::number(std::abs(id))).right(4); }

QString fitFlags(const QString& flags, const QString& list)
{
    const int n = entryCount(list);
    // A 10-character list holds 2 whole entries, so flags "T" become "TF" and flags "TTF" become
    // "TT".
    return flags.size() >= n ? flags.left(n) : flags + QString(n - flags.size(), u'F');
}

QString setReviewed(QString flags, int position)
{
    // Position 0, from an id whose QQ is 00, leaves the line as it is.
    if (position < 1)
        return flags;
    if (flags.size() < position)
        flags += QString(position - flags.size(), u'F');
    flags[position - 1] = u'T';
    return flags;
}

QString mergeIds(const QString& list, const std::vector<int>& ids)
{
    QString result = list;
    QString form = underscoreForm(list);
    for (const int id : ids) {
        const QString text = idText(id);
        // Id 0 stands in for a question a short paper lacks: no question to list.
        if (id == 0 || holds(form, text))
            continue;
        result += text;
        // The form grows with each appended id, so list "0103" with ids {103, 205, 205} gives
        // "01030205".
        form += u'_' + text;
    }
    return result;
}

std::vector<int> markedIds(const SessionQuestions& qs)
{
    std::vector<int> ids;
    for (const SessionQuestion& q : qs)
        if (isMarked(q.state))
            ids.push_back(q.id);
    return ids;
}

ListWithFlags pruneUnmarked(ListWithFlags lf, const SessionQuestions& qs)
{
    QString form = underscoreForm(lf.list);
    for (const SessionQuestion& q : qs) {
        if (isMarked(q.state))
            continue;
        // A negative or zero-padded id is searched as idText writes it, so it matches the entry
        // the merge would have written.
        const qsizetype at = form.indexOf(u'_' + idText(q.id));
        if (at < 0)
            continue;
        // Positions are those of the list at this moment, after the earlier removals.
        const qsizetype entry = at / 5;
        form.remove(at, 5);
        // A flag line shorter than the list loses no flag for an entry past its end.
        if (entry < lf.flags.size())
            lf.flags.remove(entry, 1);
    }
    lf.list = form.remove(u'_');
    return lf;
}

QString reviewAll(QString flags, const SessionQuestions& qs)
{
    // Question i only ever turns flag i to "T"; a question not completed leaves its flag as it
    // was.
    for (std::size_t i = 0; i < qs.size(); ++i)
        if (isCompleted(qs[i].state))
            flags = setReviewed(flags, static_cast<int>(i) + 1);
    return flags;
}

QString reviewNotReviewed(const QString& flags, const SessionQuestions& qs)
{
    QString result;
    result.reserve(flags.size());
    std::size_t j = 0;
    for (const QChar c : flags) {
        // Flags "TFTF" with questions completed, then not completed, give "TTTF", because `j`
        // counts only the flags that are not "T".
        if (isReviewed(c)) {
            result += u'T';
            continue;
        }
        const bool done = j < qs.size() && isCompleted(qs[j].state);
        result += done ? u'T' : u'F';
        ++j;
    }
    return result;
}

QString unitPracticeLine(const SessionQuestions& qs)
{
    QString line;
    for (const SessionQuestion& q : qs)
        line += isCompleted(q.state) ? u'T' : u'F';
    return line;
}

QString learnedLine(QString line, const SessionQuestions& qs)
{
    for (const SessionQuestion& q : qs)
        if (isCompleted(q.state))
            line = setReviewed(line, std::abs(q.id) % 100);
    return line;
}

QString pruneAnswered(const QString& line, const SessionQuestions& qs)
{
    QString kept;
    const int n = entryCount(line);
    for (int k = 0; k < n; ++k) {
        // Entries past the review's last question are always kept.
        const bool done = static_cast<std::size_t>(k) < qs.size() && isCompleted(qs[static_cast<std::size_t>(k)].state);
        if (!done)
            kept += line.mid(k * 4, 4);
    }
    return kept;
}

ScoreEntries readScoreEntries(const QStringList& lines)
{
    ScoreEntries entries;
    for (int i = 1; i <= ScoreEntryCount; ++i) {
        QString& e = entries[static_cast<std::size_t>(i - 1)];
        switch (i % 3) {
        case 1: e = QStringLiteral("您还未考试！"); break;
        case 2: e = QStringLiteral("0"); break;
        default: e = QStringLiteral("E"); break;
        }
    }
    const qsizetype n = std::min<qsizetype>(lines.size(), ScoreEntryCount);
    for (qsizetype i = 0; i < n; ++i)
        entries[static_cast<std::size_t>(i)] = lines[i];
    return entries;
}

QStringList scoreLines(const ScoreEntries& entries, int slotCount)
{
    QStringList lines;
    // Three entries per slot: slotCount 40 asks for 120, which is cut to the 100 entries there
    // are.
    const int n = std::clamp(slotCount * 3, 0, ScoreEntryCount);
    for (int i = 0; i < n; ++i)
        lines << entries[static_cast<std::size_t>(i)];
    return lines;
}

QString unsavedNotice(Records unsaved, SessionEnd end, Records unread, const QString& cause)
{
    // The table's order is the order in which the names appear in the notice.
    static const std::pair<Record, const char16_t*> names[] = {
        {Record::Progress, u"学习进度"},           {Record::FavouriteReviews, u"收藏题目的复习记录"},
        {Record::WrongReviews, u"错题的复习记录"}, {Record::Favourites, u"收藏的题目"},
        {Record::WrongQuestions, u"错题记录"},     {Record::PaperWrongList, u"试卷的错题记录"},
        {Record::Scores, u"考试成绩"},
    };
    const auto named = [](Records which) {
        QStringList out;
        for (const auto& [record, name] : names)
            if (which.testFlag(record))
                out << QString::fromUtf16(name);
        return out.join(u'、');
    };
    // A file that could not be read is no fault of the disk's room or the folder's permissions
    // (a record too large to be one, say): the advice is only for what could not be written.
    const QString notRead = named(unsaved & unread);
    const QString notWritten = named(unsaved & ~unread);
    const QString session = end == SessionEnd::HandIn ? QStringLiteral("本次考试的") : QStringLiteral("本次练习的");
    QString text;
    if (!notRead.isEmpty())
        text += session + QStringLiteral("记录文件无法读取，") + notRead + QStringLiteral("没有保存。");
    if (!notWritten.isEmpty())
        text += (text.isEmpty() ? session : QString()) + QStringLiteral("记录无法写入，") + notWritten + QStringLiteral("没有保存。") +
                (cause.isEmpty() ? QStringLiteral("请检查磁盘空间和文件夹权限。") : cause);
    return text;
}

} // namespace records
