/*
 * Starts a new session by emptying every question's pictures, putting each saved step back to 1,
 * clearing two flags and counting the session.
 */
#include "session/session_start.h"

#include "session_state/session_state.h"

namespace session {

void beginSession(SessionState& s)
{
    for (auto& pictures : s.QuestionPictures)
        pictures.fill(QString());
    s.SavedStep.fill(1);
    s.ExamHandedIn = false;
    s.UnreadStepTold = false;
    ++s.SessionNo;
}

} // namespace session
