/*
 * Swallows user input across the whole application for as long as an InputHold exists, by
 * filtering events on the application object from construction to destruction. The modal widget
 * that was active at construction is remembered so that a newer modal dialog can still receive
 * input.
 */
#include "forms/input_hold.h"

#include <QApplication>
#include <QEvent>

namespace vb {

InputHold::InputHold() : modal_(QApplication::activeModalWidget()) { QCoreApplication::instance()->installEventFilter(this); }

InputHold::~InputHold() { QCoreApplication::instance()->removeEventFilter(this); }

bool InputHold::eventFilter(QObject*, QEvent* e)
{
    // Any event passes once a different modal widget is active, for example a dialog opened during
    // the hold; with no modal widget, or the same one, the input below is dropped.
    if (const QWidget* modal = QApplication::activeModalWidget(); modal && modal != modal_)
        return false;
    switch (e->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::NonClientAreaMouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
    case QEvent::InputMethod:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
        // Returning true consumes the event, so no widget handler runs. Paint, timer and other
        // events fall to default and pass through.
        return true;
    default:
        return false;
    }
}

} // namespace vb
