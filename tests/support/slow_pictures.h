#pragma once
// Pictures within the help pages' limits that are slow to decode, for the tests and the
// benchmarks of the help pane.

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageWriter>

namespace tsupport {

// A small progressive JPEG whose last scan comes again and again until the file is about
// `bytes` long: each scan is a pass over the whole picture. Empty when it cannot be written.
inline QByteArray progressiveJpegOfManyScans(qsizetype bytes)
{
    QByteArray jpeg;
    QImage small(256, 256, QImage::Format_RGB32);
    small.fill(Qt::darkCyan);
    QBuffer out(&jpeg);
    out.open(QIODevice::WriteOnly);
    QImageWriter writer(&out, "jpeg");
    writer.setProgressiveScanWrite(true);
    const qsizetype lastScan = writer.write(small) ? jpeg.lastIndexOf("\xff\xda") : -1;
    if (lastScan <= 0)
        return {};
    const QByteArray scan = jpeg.mid(lastScan, jpeg.size() - 2 - lastScan);
    return jpeg.left(jpeg.size() - 2) + scan.repeated(int((bytes - jpeg.size()) / scan.size())) + "\xff\xd9";
}

} // namespace tsupport
