#include "session/record_files.h"

#include "files/files.h"
#include "files/own_place.h"
#include "session_state/codes.h"
#include "session_state/session_state.h"
#include "startup/error_report.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <functional>

namespace records {

namespace {

const QString Tag = QStringLiteral("records");
const QString CrLf = QStringLiteral("\r\n");

bool ensureRecordDir(const QString& path)
{
    const QString dir = QFileInfo(path).absolutePath();
    if (QDir(dir).exists())
        return true;
    if (QDir().mkpath(dir))
        return true;
    // Every write of the run would fail the same way: one report says it.
    static bool reported = false;
    if (!reported) {
        reported = true;
        reportFailure(Tag, runerr::PathNotFound, runerr::text(runerr::PathNotFound) + u' ' + dir);
    }
    return false;
}

// The files of a group, each text as a record file holds it.
void addFiles(std::vector<files::GroupFile>& group, const RecordTexts& texts)
{
    for (const auto& [path, text] : texts)
        group.push_back({path, files::toGbk(text + CrLf)});
}

} // namespace

QString recordDir(const QString& appPath)
{
    QString dir = appPath;
    if (!dir.isEmpty() && !dir.endsWith(u'/') && !dir.endsWith(u'\\'))
        dir += u'/';
    return files::ownPlace(dir + QStringLiteral("ksdata/"));
}

QString recordPath(const QString& appPath, const QString& number)
{
    return recordDir(appPath) + number + QStringLiteral(".mxy");
}

QString paperWrongListPath(const QString& appPath, int slot)
{
    return recordPath(appPath, QStringLiteral("1824") + QStringLiteral("%1").arg(slot, 2, 10, QChar(u'0')).right(2));
}

std::optional<std::optional<QByteArray>> readRecordBytesChecked(const QString& path, const QString& tag, unsigned* mode)
{
    // A link another user put at a record's name is no record: none yet, and the next save puts
    // the candidate's own in its place.
    const QString real = files::resolvePath(path);
    if (!files::existsToRead(real))
        return std::optional<QByteArray>();
    files::WholeFile whole = files::readWholeFile(real, RecordMaxBytes);
    if (whole.status != files::ReadStatus::Read) {
        // A file past the bound is no fault of the disk or of the permissions: the log says so.
        const QString why = whole.status == files::ReadStatus::TooLarge ? QStringLiteral(" (larger than any record)") : QString();
        reportFailure(tag, runerr::PathFileAccess, runerr::text(runerr::PathFileAccess) + QStringLiteral(", read failed: ") + files::shownPath(QDir::cleanPath(path)) + why);
        return std::nullopt;
    }
    if (mode)
        *mode = whole.mode;
    return std::move(whole.bytes);
}

std::optional<QStringList> readRecordLinesChecked(const QString& path, qsizetype maxLines, const QString& tag)
{
    auto bytes = readRecordBytesChecked(path, tag);
    if (!bytes)
        return std::nullopt;
    return *bytes ? files::TextLines(std::move(**bytes)).lines(0, maxLines) : QStringList();
}

std::optional<QString> readListLineChecked(const QString& path, const QString& tag)
{
    const std::optional<QStringList> lines = readRecordLinesChecked(path, 1, tag);
    if (!lines)
        return std::nullopt;
    return codes::trimSpaces(lines->value(0));
}

QString readListLine(const QString& path, const QString& tag) { return readListLineChecked(path, tag).value_or(QString()); }

files::GroupSave writeRecordGroup(const std::vector<files::GroupFile>& files, std::vector<std::size_t>* notKept)
{
    std::vector<files::GroupFile> targets;
    std::vector<std::size_t> changing; // the place in `files` of each target
    for (std::size_t i = 0; i < files.size(); ++i) {
        const auto& [path, bytes, maxMode, replaceOwnReadOnly] = files[i];
        // An installation's own spelling of the folder and file names is kept.
        const QString target = files::resolvePathForWrite(path);
        // A file that holds these bytes already is left as it is (a read-only one too), and so
        // is a file to be removed that is not there.
        if (bytes ? files::holdsBytes(target, *bytes) : !QFileInfo::exists(target) && !QFileInfo(target).isSymLink())
            continue;
        targets.push_back({target, bytes, maxMode, replaceOwnReadOnly});
        changing.push_back(i);
    }
    // Every file the group was to change is as it was before, now or from the next start.
    const auto notSaved = [&](files::GroupSave saved) {
        if (notKept)
            *notKept = changing;
        return saved;
    };
    // No file of the group can be kept without its folder (a folder that cannot be made is
    // reported once a run).
    const auto hasFolder = [](const files::GroupFile& file) { return !file.bytes || ensureRecordDir(file.path); };
    if (!std::all_of(targets.begin(), targets.end(), hasFolder))
        return notSaved(files::GroupSave::NotSaved);
    const files::GroupSave saved = files::saveGroup(targets);
    if (saved == files::GroupSave::Saved)
        return saved;
    // Unfinished: the files not put back now the next start puts back from what the group kept.
    const QString how = saved == files::GroupSave::Unfinished ? QStringLiteral(", not put back: ") : QStringLiteral(" ");
    for (const auto& file : targets)
        reportFailure(Tag, runerr::PathFileAccess, runerr::text(runerr::PathFileAccess) + how + file.path);
    return notSaved(saved);
}

bool writeRecord(const QString& path, const QString& text) { return writeRecords({{path, text}}); }

bool writeRecords(const QList<std::pair<QString, QString>>& files)
{
    std::vector<files::GroupFile> group;
    addFiles(group, files);
    return writeRecordGroup(group) == files::GroupSave::Saved;
}

QString linesText(const QStringList& lines)
{
    QString text;
    for (const QString& line : lines)
        text += line + CrLf;
    return text;
}

namespace {

// The texts of a merge of ids into a list and of its fitted flag line, both read first.
std::optional<RecordTexts> mergedList(const QString& listPath, const QString& flagsPath, const std::vector<int>& ids)
{
    const std::optional<QString> list = readListLineChecked(listPath);
    const std::optional<QString> flags = readListLineChecked(flagsPath);
    if (!list || !flags)
        return std::nullopt;
    const QString merged = mergeIds(*list, ids);
    return RecordTexts{{listPath, merged}, {flagsPath, fitFlags(*flags, merged)}};
}

} // namespace

std::optional<RecordTexts> mergedFavourites(const QString& appPath, const SessionQuestions& qs)
{
    return mergedList(recordPath(appPath, FavouriteList), recordPath(appPath, FavouriteFlags), markedIds(qs));
}

std::optional<RecordTexts> mergedWrongList(const QString& appPath, const std::vector<int>& wrongIds)
{
    return mergedList(recordPath(appPath, WrongList), recordPath(appPath, WrongFlags), wrongIds);
}

Records writeRecordsOf(const QList<std::pair<Record, RecordTexts>>& parts)
{
    std::vector<files::GroupFile> group;
    std::vector<Record> owners; // the record of each file of the group
    for (const auto& [record, texts] : parts) {
        addFiles(group, texts);
        owners.resize(group.size(), record);
    }
    std::vector<std::size_t> notKept;
    if (writeRecordGroup(group, &notKept) == files::GroupSave::Saved)
        return {};
    // A record whose files held their new texts already lost nothing.
    Records unsaved;
    for (const std::size_t i : notKept)
        unsaved |= owners[i];
    return unsaved;
}

std::optional<RecordTexts> prunedFavourites(const QString& appPath, const SessionQuestions& qs)
{
    const QString listPath = recordPath(appPath, FavouriteList);
    const QString flagsPath = recordPath(appPath, FavouriteFlags);
    const std::optional<QString> list = readListLineChecked(listPath);
    const std::optional<QString> flags = readListLineChecked(flagsPath);
    if (!list || !flags)
        return std::nullopt;
    const ListWithFlags kept = pruneUnmarked({*list, *flags}, qs);
    return RecordTexts{{listPath, kept.list}, {flagsPath, kept.flags}};
}

std::optional<QStringList> readUnitProgress(const QString& appPath, const QString& tag)
{
    return readRecordLinesChecked(recordPath(appPath, UnitProgress), 26, tag);
}

std::optional<ScoreEntries> readScoreHistory(const QString& appPath, const QString& tag)
{
    const std::optional<QStringList> lines = readRecordLinesChecked(recordPath(appPath, ScoreHistory), ScoreEntryCount, tag);
    if (!lines)
        return std::nullopt;
    return readScoreEntries(*lines);
}

bool writeScoreHistory(const QString& appPath, const ScoreEntries& entries, int slotCount)
{
    return writeRecord(recordPath(appPath, ScoreHistory), linesText(scoreLines(entries, slotCount)));
}

namespace {

// The progress lines with one unit's line changed, as units 0 to unitCount - 1; nothing to save
// for a unit that has no line.
std::optional<RecordTexts> unitLineChanged(const QString& appPath, int unit, int unitCount, const std::function<QString(QString)>& rule)
{
    if (unit < 0 || unit > 25)
        return RecordTexts();
    std::optional<QStringList> lines = readUnitProgress(appPath);
    if (!lines)
        return std::nullopt;
    // A unit count that does not reach the unit would drop the line just changed.
    const int n = std::max(unitCount, unit + 1);
    while (lines->size() < n)
        *lines << QString();
    (*lines)[unit] = rule(lines->at(unit));
    return RecordTexts{{recordPath(appPath, UnitProgress), linesText(lines->mid(0, n))}};
}

// The flags of a list after a session built from it. They are fitted to the list first, as the
// session's builder fitted them: an entry that had no flag was practised as not reviewed.
std::optional<RecordTexts> flagsChanged(const QString& appPath, bool favourites, const std::function<QString(QString)>& rule)
{
    const QString path = recordPath(appPath, favourites ? FavouriteFlags : WrongFlags);
    const std::optional<QString> list = readListLineChecked(recordPath(appPath, favourites ? FavouriteList : WrongList));
    const std::optional<QString> flags = readListLineChecked(path);
    if (!list || !flags)
        return std::nullopt;
    return RecordTexts{{path, rule(fitFlags(*flags, *list))}};
}

} // namespace

Records writeSessionEnd(const SessionState& s, Records* unread)
{
    const QString& app = s.AppPath;
    const SessionQuestions qs = sessionQuestions(s);
    Records unsaved;
    // The files a failed save was to change, each with the bytes meant for it: a later save may
    // still put those very bytes there (the pruning after a failed merge of the favourites).
    std::vector<std::pair<Record, files::GroupFile>> unwritten;
    // One save of a record, from the files as the saves before it left them.
    const auto save = [&](Record record, const std::optional<RecordTexts>& texts) {
        if (!texts) {
            unsaved |= record; // a file that could not be read, so nothing to save from
            if (unread)
                *unread |= record;
            return;
        }
        std::vector<files::GroupFile> group;
        addFiles(group, *texts);
        std::vector<std::size_t> notKept;
        switch (writeRecordGroup(group, &notKept)) {
        case files::GroupSave::Saved:
            break;
        case files::GroupSave::NotSaved:
            for (const std::size_t i : notKept)
                unwritten.emplace_back(record, group[i]);
            break;
        case files::GroupSave::Unfinished:
            // The next start puts its files back, whatever a later save writes over them now.
            unsaved |= record;
            break;
        }
    };
    if (anyCompleted(qs)) {
        const bool favourites = s.SessionKind == 9 || s.SessionKind == 10;
        const Record reviews = favourites ? Record::FavouriteReviews : Record::WrongReviews;
        switch (s.SessionKind) {
        case 20:
            save(Record::Progress, unitLineChanged(app, s.SetIndex, s.UnitCount, [&](const QString&) { return unitPracticeLine(qs); }));
            break;
        case 6:
            save(Record::Progress, unitLineChanged(app, s.PaperNo, s.UnitCount, [&](const QString& line) { return learnedLine(line, qs); }));
            break;
        case 9:
        case 12:
            save(reviews, flagsChanged(app, favourites, [&](const QString& flags) { return reviewAll(flags, qs); }));
            break;
        case 10:
        case 13:
            save(reviews, flagsChanged(app, favourites, [&](const QString& flags) { return reviewNotReviewed(flags, qs); }));
            break;
        default:
            break;
        }
    }
    if (s.SessionKind < 9 || s.SessionKind > 11)
        save(Record::Favourites, mergedFavourites(app, qs));
    if (s.FavouritesMarked)
        save(Record::Favourites, prunedFavourites(app, qs));
    // A record is lost when its files do not end holding the bytes meant for them.
    for (const auto& [record, file] : unwritten)
        if (!file.bytes || !files::holdsBytes(file.path, *file.bytes))
            unsaved |= record;
    return unsaved;
}

bool pruneReviewedPaper(const QString& appPath, int slot, const SessionQuestions& qs, bool* unread)
{
    if (slot < 0 || slot > 29)
        return true;
    // Read trimmed, as the review that built the session read it: entry k is question k.
    const QString path = paperWrongListPath(appPath, slot);
    const std::optional<QString> list = readListLineChecked(path);
    if (unread)
        *unread = !list;
    return list && writeRecord(path, pruneAnswered(*list, qs));
}

int returnPageFor(int sessionKind)
{
    switch (sessionKind) {
    case 5:
    case 6:
    case 20: return 16;
    case 9:
    case 10:
    case 11: return 18;
    case 12:
    case 13:
    case 14: return 19;
    default: return 0;
    }
}

bool isCandidateFile(const QString& fileName)
{
    return files::isOwnRecordFolderName(fileName);
}

namespace {
bool isDigits(QStringView text) { return std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }); }

// The number of a name "<six digits>.mxy", whole name only; -1 else.
int mxyNumber(const QString& lower)
{
    if (lower.size() != 10 || !lower.endsWith(QStringLiteral(".mxy")) || !isDigits(QStringView(lower).left(6)))
        return -1;
    return QStringView(lower).left(6).toInt();
}

// A name a save of a record writes: a saved record or a paper's wrong list.
bool isSavedRecordName(const QString& lower)
{
    const int number = mxyNumber(lower);
    if (number >= 182400 && number <= 182499) // a paper's wrong list
        return true;
    return number >= 0 && SavedRecords.contains(QString::number(number));
}

bool isRecordName(const QString& lower)
{
    // Or a run log, "YYYYMMDDHHMMSS.txt".
    return isSavedRecordName(lower) || (lower.size() == 18 && lower.endsWith(QStringLiteral(".txt")) && isDigits(QStringView(lower).left(14)));
}

bool isFirstRunFlagName(const QString& lower) { return lower == FirstRunFlag + QStringLiteral(".mxy"); }

bool isDataFolderName(const QString& lower)
{
    const int number = mxyNumber(lower);
    return (number >= 288800 && number <= 288899 && (number - 288800) % 50 < 20) || isFirstRunFlagName(lower);
}
} // namespace

namespace {
// A list and its flags are saved as one group (writeRecords): carried apart, the flags of one
// would stand beside the list of another.
QString savedTogether(const QString& lower)
{
    for (const auto& [list, flags] : {std::pair(FavouriteList, FavouriteFlags), std::pair(WrongList, WrongFlags)})
        if (lower == list + QStringLiteral(".mxy") || lower == flags + QStringLiteral(".mxy"))
            return list;
    return {};
}
} // namespace

void handDownOwnFileNames() { files::setOwnFileNames({isRecordName, isDataFolderName, isFirstRunFlagName, savedTogether, isSavedRecordName, RecordMaxBytes}); }

} // namespace records
