/*
 * Lists the picture names the cover page draws from, then hands all their paths to vb::decodeAhead
 * in one batch, ahead of the cover needing them.
 */
#include "cover/cover_faces.h"

#include "forms/picture.h"
#include "startup/face_picture.h"


namespace cover {

QStringList coverFaceNames()
{
    QStringList names{QStringLiteral("l62011"), QStringLiteral("l20060"), QStringLiteral("l20051"), QStringLiteral("l20052"),
                      QStringLiteral("l20053")};
    // Adds l20000 through l20048, with the number zero-padded to two digits.
    for (int i = 0; i <= 48; ++i)
        names << QStringLiteral("l200%1").arg(i, 2, 10, QChar(u'0'));
    names << QStringLiteral("l20054") << QStringLiteral("l20086") << QStringLiteral("l20055") << QStringLiteral("l20087")
          << QStringLiteral("l20064") << QStringLiteral("l20065") << QStringLiteral("l20066") << QStringLiteral("l20057")
          << QStringLiteral("l20090") << QStringLiteral("l20058") << QStringLiteral("l20092");
    return names;
}

void prefetchCoverFaces()
{
    QStringList paths;
    for (const QString& name : coverFaceNames())
        paths << facePath(name);
    vb::decodeAhead(paths);
}

} // namespace cover
