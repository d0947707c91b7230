/*
 * Gives the old run-time's message text for an error number, which makeError in the header pairs
 * with that number.
 */
#include "forms/constants.h"

namespace vb {

QString errorText(int number)
{
    // Each err constant in the header (5, 6, 9, 13, 53, 76 and 481) has a case here, so makeError
    // never leaves their text empty.
    switch (number) {
    case 5: return QStringLiteral("Invalid procedure call or argument");
    case 6: return QStringLiteral("Overflow");
    case 7: return QStringLiteral("Out of memory");
    case 9: return QStringLiteral("Subscript out of range");
    case 11: return QStringLiteral("Division by zero");
    case 13: return QStringLiteral("Type mismatch");
    case 52: return QStringLiteral("Bad file name or number");
    case 53: return QStringLiteral("File not found");
    case 55: return QStringLiteral("File already open");
    case 57: return QStringLiteral("Device I/O error");
    case 58: return QStringLiteral("File already exists");
    case 61: return QStringLiteral("Disk full");
    case 62: return QStringLiteral("Input past end of file");
    case 70: return QStringLiteral("Permission denied");
    case 75: return QStringLiteral("Path/File access error");
    case 76: return QStringLiteral("Path not found");
    case 91: return QStringLiteral("Object variable or With block variable not set");
    case 380: return QStringLiteral("Invalid property value");
    case 481: return QStringLiteral("Invalid picture");
    // Any other number, including 0 and negatives, gives an empty text, the "" the header
    // promises.
    default: return {};
    }
}

} // namespace vb
