#pragma once
// The session's step file as both windows read it: kept whole from the session's launch, so
// that whatever becomes of the file in a data folder shared with other users meanwhile changes
// no step of the session; and what stands for a step that could not be read.

#include <QString>
#include <QtGlobal>
#include <optional>

struct SessionState;

namespace simwindow {

// The most of a step file a session keeps: far above the records of the largest session (500
// questions of 99 steps of 212 characters). A larger file is read at each step.
inline constexpr qint64 KeptStepFileMaxBytes = qint64(16) * 1024 * 1024;

// Keeps the step file at `path` whole, as it reads now, for the session being launched; the
// copy of an earlier session goes in any case. A file that cannot be read whole within the bound
// is not kept: its steps are read from it one by one.
void keepStepFile(SessionState& s, const QString& path);

// Line n of the session's step file (StepFilePath) by the rule of files::readLineAt: from
// the kept copy when it is of that file, otherwise from the file. Nothing when it cannot be read.
std::optional<QString> stepFileLine(const SessionState& s, int n);
// The number of lines of the session's step file, the same way.
std::optional<int> stepFileLineCount(const SessionState& s);

// The record of step `step` of question q: line QuestionFirstLine(q) + step - 1 of the step file.
// Nothing when the step file cannot be read. A step read ends a run of unread ones.
std::optional<QString> readStepRecord(SessionState& s, int q, int step);
// For a step that could not be read: true for the first one since a step was last read, or
// since the session began, and the candidate is told of it; false for the ones that follow it,
// so that every move through a file that stays unreadable does not ask again.
bool firstUnreadStep(SessionState& s);

// The record that stands in StepRecord while a step that could not be read is on show: it
// shows nothing and waits for nothing, so that no handler takes an action for the step before.
QString idleStepRecord();

// The session's question files, as the candidate's notices name them: of an exam or of a
// practice.
QString sessionFilesName(bool exam);
// What the candidate is told of a step of question q that could not be read, in the simulated
// window or in the demonstration.
QString unreadStepNotice(const SessionState& s, int q, bool demonstration);

} // namespace simwindow
