/*
 * Holds the pure rules behind the cover page. They parse the papers-and-units table and the
 * announcement, fit and format the unit progress lines, build unit captions, chapter id lists and
 * chart bar sizes, and pick the unit to open on. None of them reads files or touches windows:
 * callers pass the text lines in, and codes:: helpers do the number parsing.
 */
#include "cover/cover_rules.h"

#include "files/files.h"
#include "session_state/codes.h"

namespace cover {

PaperTableHead readPaperTable(const QStringList& lines)
{
    PaperTableHead head;
    const QString first = codes::trimSpaces(lines.value(0));
    head.paperCount = codes::num16(QStringView(first).mid(0, 2));
    head.unitCount = codes::num16(QStringView(first).mid(2, 2));
    if (lines.size() >= 2) {
        std::array<int, MaxUnits> counts{};
        const QString& line = lines[1];
        // Each unit takes two characters, for at most MaxUnits units. Units past the line's end
        // keep the array's zero, and an odd trailing character is read on its own.
        for (qsizetype i = 0, u = 0; i < line.size() && u < MaxUnits; i += 2, ++u)
            counts[static_cast<std::size_t>(u)] = codes::num16(QStringView(line).mid(i, 2));
        head.unitQuestions = counts;
    }
    return head;
}

QStringList fitProgress(const QStringList& progressLines, const std::array<int, MaxUnits>& counts)
{
    QStringList out;
    for (int u = 0; u < ProgressUnits; ++u) {
        const int n = counts[static_cast<std::size_t>(u)];
        // Only the first ProgressUnits counts are used. Example: count 5 and line "TTF" give
        // "TTFFF", count 2 gives "TT", and a missing line becomes all F.
        QString line = progressLines.value(u).left(n);
        if (line.size() < n)
            line += QString(n - line.size(), u'F');
        out << line;
    }
    return out;
}

QString progressFileText(const QStringList& fitted)
{
    QString text;
    for (const QString& line : fitted)
        text += line + QStringLiteral("\r\n");
    return text + QStringLiteral("\r\n");
}

UnitRow unitRow(const QString& progressLine)
{
    const QString trimmed = codes::trimSpaces(progressLine);
    // The question count uses the trimmed length, while the F count is taken from the untrimmed
    // line.
    return {QString::number(trimmed.size()), QString::number(progressLine.count(u'F')), trimmed};
}

QString fitToColumns(const QString& text, int columns)
{
    int width = 0;
    for (qsizetype k = 0; k < text.size(); ++k) {
        // A character GBK encodes in more than one byte counts as two columns. Once the width
        // reaches columns - 1 the text is cut there. At exactly columns - 1, one more single-byte
        // character, or else a space, fills the last column. A double-width character may jump
        // straight to columns, and text that never reaches columns - 1 comes back unchanged.
        width += files::toGbk(text.mid(k, 1)).size() > 1 ? 2 : 1;
        if (width >= columns - 1) {
            QString out = text.left(k + 1);
            if (width == columns - 1) {
                const QString next = text.mid(k + 1, 1);
                out += !next.isEmpty() && files::toGbk(next).size() == 1 ? next : QStringLiteral(" ");
            }
            return out;
        }
    }
    return text;
}

QString unitCaption(int unitNumber, const QString& title)
{
    // The 71 padding spaces make every caption reach the cut, so each comes out 25 columns wide.
    return fitToColumns(QString::number(unitNumber) + u'.' + title + QString(71, u' '), 25);
}

int defaultUnit(const std::vector<std::pair<int, int>>& totalsAndOpen, int unitCount)
{
    int u = 0;
    for (;; ++u) {
        // Rows past the vector's end count as total 0 and end the search. Example: rows (10,1)
        // then (10,3) give 10% then 30%, so the search stops at u = 1. The final min caps the
        // result at the last unit, which gives -1 when unitCount is 0.
        auto [total, open] = u < static_cast<int>(totalsAndOpen.size()) ? totalsAndOpen[static_cast<std::size_t>(u)] : std::pair{0, 0};
        if (total == 0)
            break; // a row without questions stops the search
        if (static_cast<double>(open) / total > 0.2)
            break;
    }
    return std::min(u, unitCount - 1);
}

QString chapterIds(int unit, const QString& progressLine, QChar flag)
{
    QString list;
    // The unit is zero-padded and cut to its last two digits, and positions are numbered from 1,
    // at most 99. Example: unit 3, line "TFT" and flag 'T' give "03010303".
    const QString uu = QStringLiteral("%1").arg(unit, 2, 10, QChar(u'0')).right(2);
    for (qsizetype i = 0; i < progressLine.size() && i < 99; ++i)
        if (progressLine[i] == flag)
            list += uu + QStringLiteral("%1").arg(i + 1, 2, 10, QChar(u'0'));
    return list;
}

std::optional<Bars> chartBars(int total, int notLearned)
{
    if (total == 0)
        return std::nullopt;
    // Both bars scale to a full height of 3570, and each top is 5550 minus its height, so both
    // stand on one base. Example: total 20 and notLearned 5 give heights 2677.5 and 892.5, with
    // tops 2872.5 and 4657.5.
    const double open = 3570.0 * notLearned / total;
    const double learned = 3570.0 * (total - notLearned) / total;
    return Bars{learned, 5550.0 - learned, open, 5550.0 - open};
}

int randomPaperCount(const QStringList& lines)
{
    int n = 0;
    while (n < 10 && n < lines.size() && !codes::trimSpaces(lines[n]).isEmpty())
        ++n;
    return n;
}

QColor colourOf(const QString& text)
{
    const QString t = codes::trimSpaces(text);
    std::uint32_t value = 0;
    if (t.startsWith(QStringLiteral("&H"), Qt::CaseInsensitive)) {
        qsizetype end = 2;
        // At most 8 hex digits are read after "&H", stopping at the first non-hex character, so
        // "&HFF&" reads FF; decimal text is clamped to 0..0xFFFFFF.
        while (end < t.size() && end < 10 && QStringLiteral("0123456789abcdefABCDEF").contains(t[end]))
            ++end;
        value = t.mid(2, end - 2).toUInt(nullptr, 16);
    } else {
        value = static_cast<std::uint32_t>(std::clamp<std::int64_t>(codes::numVal(t), 0, 0xFFFFFF));
    }
    // The low byte is red, the next green, the third blue: 255 gives pure red, 0xFF0000 pure blue.
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

Announcement parseAnnouncement(const QStringList& lines)
{
    Announcement a;
    a.text = codes::trimSpaces(lines.value(0)).replace(u'◎', QStringLiteral("\r\n"));
    a.colour = colourOf(lines.value(1));
    if (lines.size() >= 3)
        a.link = lines[2];
    return a;
}

} // namespace cover
