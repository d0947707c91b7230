/*
 * Translates Qt keys, modifiers and mouse buttons into the old codes and back again. keyCodeFromQt
 * tries, in order, the keypad, letters, digits and function keys by arithmetic, then the kSpecial
 * table, then US punctuation by character. qtKeyFromKeyCode runs the same tables in reverse and
 * adds the text a US keyboard types. Both directions share kSpecial, kPunct and kShiftedDigits, so
 * any change to a table affects both.
 */
#include "forms/keys.h"

#include "forms/constants.h"

#include <QKeyEvent>
#include <array>

namespace vb {
namespace {

// Several Qt keys share one code, such as Tab and Backtab, Return and Enter, Alt and AltGr, and
// Print and SysReq. The reverse lookup takes the first entry listed, so vbKeyReturn becomes
// Key_Return.
struct KeyPair {
    int qt;
    int code;
};

// Keys whose old code does not follow from their character.
constexpr std::array<KeyPair, 36> kSpecial{{
    {Qt::Key_Backspace, vbKeyBack},   {Qt::Key_Tab, vbKeyTab},         {Qt::Key_Backtab, vbKeyTab},
    {Qt::Key_Clear, vbKeyClear},      {Qt::Key_Return, vbKeyReturn},   {Qt::Key_Enter, vbKeyReturn},
    {Qt::Key_Shift, vbKeyShift},      {Qt::Key_Control, vbKeyControl}, {Qt::Key_Alt, vbKeyMenu},
    {Qt::Key_AltGr, vbKeyMenu},       {Qt::Key_Pause, vbKeyPause},     {Qt::Key_CapsLock, vbKeyCapital},
    {Qt::Key_Escape, vbKeyEscape},    {Qt::Key_Space, vbKeySpace},     {Qt::Key_PageUp, vbKeyPageUp},
    {Qt::Key_PageDown, vbKeyPageDown}, {Qt::Key_End, vbKeyEnd},        {Qt::Key_Home, vbKeyHome},
    {Qt::Key_Left, vbKeyLeft},        {Qt::Key_Up, vbKeyUp},           {Qt::Key_Right, vbKeyRight},
    {Qt::Key_Down, vbKeyDown},        {Qt::Key_Select, vbKeySelect},   {Qt::Key_Print, vbKeySnapshot},
    {Qt::Key_Execute, vbKeyExecute},  {Qt::Key_Insert, vbKeyInsert},  {Qt::Key_Delete, vbKeyDelete},
    {Qt::Key_Help, vbKeyHelp},        {Qt::Key_NumLock, vbKeyNumlock}, {Qt::Key_ScrollLock, vbKeyScrollLock},
    {Qt::Key_Meta, 91},               {Qt::Key_Menu, 93},              {Qt::Key_Super_L, 91},
    {Qt::Key_Super_R, 92},            {Qt::Key_SysReq, vbKeySnapshot}, {Qt::Key_Cancel, 3},
}};

// Punctuation keys of a US keyboard, unshifted and shifted, and their old codes.
struct Punct {
    char plain;
    char shifted;
    int code;
};
// Either character of a pair gives the same code from Qt, so ';' and ':' both give 186; in
// reverse, Shift chooses which character is typed.
constexpr std::array<Punct, 11> kPunct{{
    {';', ':', 186}, {'=', '+', 187}, {',', '<', 188}, {'-', '_', 189}, {'.', '>', 190}, {'/', '?', 191},
    {'`', '~', 192}, {'[', '{', 219}, {'\\', '|', 220}, {']', '}', 221}, {'\'', '"', 222},
}};

// Shifted digits of a US keyboard: ")!@#$%^&*(" for 0-9.
constexpr char kShiftedDigits[] = ")!@#$%^&*(";

} // namespace

int keyCodeFromQt(int qtKey, Qt::KeyboardModifiers modifiers)
{
    const bool keypad = modifiers.testFlag(Qt::KeypadModifier);
    // Only with the keypad modifier set do digits and operators take keypad codes, for example
    // Key_5 gives vbKeyNumpad0 + 5. Unlisted keypad keys such as Enter fall through to the
    // ordinary mapping.
    if (keypad) {
        if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
            return vbKeyNumpad0 + (qtKey - Qt::Key_0);
        switch (qtKey) {
        case Qt::Key_Asterisk: return vbKeyMultiply;
        case Qt::Key_Plus: return vbKeyAdd;
        case Qt::Key_Minus: return vbKeySubtract;
        case Qt::Key_Period:
        // Comma and Period both give vbKeyDecimal; the reverse always produces Period.
        case Qt::Key_Comma: return vbKeyDecimal;
        case Qt::Key_Slash: return vbKeyDivide;
        default: break;
        }
    }
    // Letters and top-row digits treat the old codes as equal to the Qt values, and
    // qtKeyFromKeyCode relies on the same equality.
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)
        return qtKey; // same codes
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
        return qtKey;
    // The old F-key codes are taken as contiguous, so Key_F3 gives vbKeyF1 + 2.
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F16)
        return vbKeyF1 + (qtKey - Qt::Key_F1);
    for (const auto& k : kSpecial)
        if (k.qt == qtKey)
            return k.code;
    // Qt keys for ASCII symbols equal their character values. A shifted digit maps to its digit,
    // for example '@' is index 2 of kShiftedDigits and gives vbKey0 + 2; punctuation is tried
    // after that.
    if (qtKey > 0 && qtKey < 0x80) {
        const char c = char(qtKey);
        for (int i = 0; i < 10; ++i)
            if (kShiftedDigits[i] == c)
                return vbKey0 + i;
        for (const auto& p : kPunct)
            if (p.plain == c || p.shifted == c)
                return p.code;
    }
    // 0 means the key has no old code, as for any non-ASCII character key.
    return 0;
}

int keyCode(const QKeyEvent& e) { return keyCodeFromQt(e.key(), e.modifiers()); }

int shiftFromQt(Qt::KeyboardModifiers m)
{
    // Meta and the keypad modifier are dropped, so a round trip through qtModifiers loses them.
    return (m.testFlag(Qt::ShiftModifier) ? vbShiftMask : 0) | (m.testFlag(Qt::ControlModifier) ? vbCtrlMask : 0)
        | (m.testFlag(Qt::AltModifier) ? vbAltMask : 0);
}

Qt::KeyboardModifiers qtModifiers(int shift)
{
    Qt::KeyboardModifiers m;
    if (shift & vbShiftMask)
        m |= Qt::ShiftModifier;
    if (shift & vbCtrlMask)
        m |= Qt::ControlModifier;
    if (shift & vbAltMask)
        m |= Qt::AltModifier;
    return m;
}

int buttonFromQt(Qt::MouseButton b)
{
    switch (b) {
    case Qt::LeftButton: return vbLeftButton;
    case Qt::RightButton: return vbRightButton;
    case Qt::MiddleButton: return vbMiddleButton;
    // Buttons other than these three give 0.
    default: return 0;
    }
}

int buttonsFromQt(Qt::MouseButtons b)
{
    return (b.testFlag(Qt::LeftButton) ? vbLeftButton : 0) | (b.testFlag(Qt::RightButton) ? vbRightButton : 0)
        | (b.testFlag(Qt::MiddleButton) ? vbMiddleButton : 0);
}

Qt::MouseButton qtButton(int button)
{
    switch (button) {
    case vbRightButton: return Qt::RightButton;
    case vbMiddleButton: return Qt::MiddleButton;
    // Any other number, 0 included, becomes the left button.
    default: return Qt::LeftButton;
    }
}

Qt::MouseButtons qtButtons(int buttons)
{
    Qt::MouseButtons b;
    if (buttons & vbLeftButton)
        b |= Qt::LeftButton;
    if (buttons & vbRightButton)
        b |= Qt::RightButton;
    if (buttons & vbMiddleButton)
        b |= Qt::MiddleButton;
    return b;
}

// Shift, Ctrl and Alt always carry through to the modifiers; the key and text depend on which
// range the code falls in.
QtKey qtKeyFromKeyCode(int code, int shift)
{
    QtKey k;
    k.modifiers = qtModifiers(shift);
    const bool shifted = shift & vbShiftMask;
    const bool ctrl = shift & vbCtrlMask;
    if (code >= vbKeyA && code <= vbKeyZ) {
        k.key = Qt::Key(code);
        // Ctrl gives a control character: Ctrl+C yields 'C' - 'A' + 1 = 3. Otherwise, code + 32 is
        // the ASCII lowercase letter.
        if (ctrl)
            k.text = QString(QChar(code - vbKeyA + 1));
        else
            k.text = QString(QChar(shifted ? code : code + 32));
    } else if (code >= vbKey0 && code <= vbKey9) {
        k.key = Qt::Key(code);
        // With Shift, the US symbol is typed, for example vbKey0 + 2 types '@'; Ctrl does not
        // change digit text.
        k.text = QString(QChar(shifted ? kShiftedDigits[code - vbKey0] : char(code)));
    } else if (code >= vbKeyNumpad0 && code <= vbKeyNumpad0 + 9) {
        k.key = Qt::Key(Qt::Key_0 + code - vbKeyNumpad0);
        // The keypad modifier lets keyCodeFromQt map the key back to the numpad code.
        k.modifiers |= Qt::KeypadModifier;
        k.text = QString(QChar('0' + code - vbKeyNumpad0));
    } else if (code >= vbKeyF1 && code <= vbKeyF16) {
        // Function keys type no text.
        k.key = Qt::Key(Qt::Key_F1 + code - vbKeyF1);
    } else {
        switch (code) {
        case vbKeyMultiply: k.key = Qt::Key_Asterisk; k.modifiers |= Qt::KeypadModifier; k.text = "*"; return k;
        case vbKeyAdd: k.key = Qt::Key_Plus; k.modifiers |= Qt::KeypadModifier; k.text = "+"; return k;
        case vbKeySubtract: k.key = Qt::Key_Minus; k.modifiers |= Qt::KeypadModifier; k.text = "-"; return k;
        case vbKeyDecimal: k.key = Qt::Key_Period; k.modifiers |= Qt::KeypadModifier; k.text = "."; return k;
        case vbKeyDivide: k.key = Qt::Key_Slash; k.modifiers |= Qt::KeypadModifier; k.text = "/"; return k;
        default: break;
        }
        for (const auto& p : kPunct)
            if (p.code == code) {
                // The key value is the character itself, matching how keyCodeFromQt reads ASCII
                // punctuation.
                k.key = Qt::Key(shifted ? p.shifted : p.plain);
                k.text = QString(QChar(shifted ? p.shifted : p.plain));
                return k;
            }
        for (const auto& s : kSpecial)
            if (s.code == code) {
                k.key = Qt::Key(s.qt);
                // The first match wins, which decides the key for codes shared by several Qt keys.
                break;
            }
        // Only these special keys type text. Arrows and the like leave it empty, and a code found
        // in no table keeps Key_unknown.
        switch (code) {
        case vbKeyBack: k.text = "\b"; break;
        case vbKeyTab: k.text = "\t"; break;
        case vbKeyReturn: k.text = "\r"; break;
        case vbKeyEscape: k.text = "\x1b"; break;
        case vbKeySpace: k.text = " "; break;
        default: break;
        }
    }
    return k;
}

} // namespace vb
