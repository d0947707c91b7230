/*
 * Converts between twips and logical pixels of the primary screen and gives that screen's
 * available size in twips. Each call reads the screen again, and the test overrides kept in this
 * file's state replace its dpi or size only while they are positive.
 */
#include "forms/units.h"

#include <QGuiApplication>
#include <QScreen>
#include <QtMath>

namespace vb {
namespace {

// Zero or less means no override is in force.
double overrideX = 0, overrideY = 0;
int screenOverrideW = 0, screenOverrideH = 0;

double dpi(bool horizontal)
{
    const QScreen* s = QGuiApplication::primaryScreen();
    const double d = s ? (horizontal ? s->logicalDotsPerInchX() : s->logicalDotsPerInchY()) : 96.0;
    // With no screen or a non-positive reading it takes 96 dpi, so 1440 / d never divides by zero.
    return d > 0 ? d : 96.0;
}

} // namespace

double twipsPerPixelX() { return overrideX > 0 ? overrideX : 1440.0 / dpi(true); }
double twipsPerPixelY() { return overrideY > 0 ? overrideY : 1440.0 / dpi(false); }

void setTwipsPerPixelOverride(double x, double y)
{
    overrideX = x;
    overrideY = y;
}

namespace {

QSize screenPx()
{
    const QScreen* s = QGuiApplication::primaryScreen();
    const QSize real = s ? s->availableGeometry().size() : QSize(1024, 768);
    // Width and height are overridden separately; without a screen 1024 by 768 is used.
    return {screenOverrideW > 0 ? screenOverrideW : real.width(), screenOverrideH > 0 ? screenOverrideH : real.height()};
}

} // namespace

// For example, 1920 pixels at 15 twips per pixel gives 28800 twips.
int screenWidthTw() { return qRound(screenPx().width() * twipsPerPixelX()); }
int screenHeightTw() { return qRound(screenPx().height() * twipsPerPixelY()); }

void setScreenSizeOverride(int wPx, int hPx)
{
    screenOverrideW = wPx;
    screenOverrideH = hPx;
}

// For example, 1000 twips at 15 twips per pixel is 66.67, rounded to 67 pixels.
int pxX(double twips) { return qRound(twips / twipsPerPixelX()); }
int pxY(double twips) { return qRound(twips / twipsPerPixelY()); }
double twX(double pixels) { return pixels * twipsPerPixelX(); }
double twY(double pixels) { return pixels * twipsPerPixelY(); }

} // namespace vb
