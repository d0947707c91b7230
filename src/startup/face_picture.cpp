/*
 * Loads a named picture from the module's data folder as DataDir + name + ".mxy", reporting any
 * load failure under the caller's tag.
 */
#include "startup/face_picture.h"

#include "forms/picture.h"
#include "session_state/session_state.h"
#include "startup/error_report.h"

QString facePath(const QString& name) { return S().DataDir + name + QStringLiteral(".mxy"); }

std::optional<QPixmap> reportedFace(const QString& name, const QString& tag)
{
    vb::Error err;
    auto picture = vb::LoadPicture(facePath(name), &err);
    // The report carries the loader's own error number and text; the empty result still goes back.
    if (!picture)
        reportFailure(tag, err.number, err.text);
    return picture;
}
