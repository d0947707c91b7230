#pragma once
// The form toolkit: the old event-driven window toolkit's model on Qt Widgets. Forms and their
// controls measured in twips, control arrays, menus, message boxes, pictures loaded by content,
// the old key codes and the old order of mouse, key and focus events; timers are the clock's.
// A window of the program is written in these terms and reads like its description. Its
// namespace is `vb`, not its folder's: its names are the old toolkit's own (vb::MsgBox,
// vb::vbOKOnly), as the windows' code was written against them.
//
// The toolkit stands on Qt, the clock and the GBK codec below it and the files layer (a picture
// is read as any other file is); it knows nothing of the program. The help pane's web view is a
// control of this toolkit but lives with the help-page engine above it: include it from there.

#include "platform/clock.h"
#include "forms/array.h"
#include "forms/constants.h"
#include "forms/control.h"
#include "forms/controls.h"
#include "forms/form.h"
#include "forms/keys.h"
#include "forms/menu.h"
#include "forms/msgbox.h"
#include "forms/picture.h"
#include "forms/units.h"

namespace vb {
// Timers are the clock's: Interval, Enabled, one tick handler (onTimer).
using Timer = platform::Timer;
} // namespace vb
