// What may be handed to the desktop: an address from data only when it is a web or mail address,
// and a folder of the program's own.
#include "platform/desktop.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace {

TEST(Desktop, OnlyWebAndMailAddressesFromDataAreHandedOn)
{
    const struct {
        const char* address;
        bool web;
    } cases[] = {
        {"http://example.com/", true},
        {"https://example.com/x?y=1", true},
        {" mailto:a@example.com ", true},
        {"file:///etc/passwd", false},
        {"FILE:///tmp/evil.jar", false},
        {"x-evil-scheme://run?cmd=calc", false},
        {"javascript:alert(1)", false},
        {"ftp://example.com/", false},
        {"C:\\Windows\\calc.exe", false},
        {"calc.exe", false},
        {"/tmp/inst/data/evil.jar", false},
        {"data/evil.jar", false},
        {"http://", false},
        {"https:///path", false},
        {"mailto:", false},
        {"", false},
    };
    QStringList handed;
    platform::setOpenAddressObserver([&](const QString& a) { handed << a; });
    QStringList web;
    for (const auto& c : cases) {
        const QString address = QString::fromLatin1(c.address);
        EXPECT_EQ(platform::isWebOrMailAddress(address), c.web) << c.address;
        EXPECT_EQ(platform::openWebAddress(address), c.web) << c.address;
        if (c.web)
            web << address.trimmed();
    }
    EXPECT_EQ(handed, web);

    // The program's own folder is opened as a folder.
    handed.clear();
    platform::openFolder(QStringLiteral("/opt/talvesk"));
    EXPECT_EQ(handed, QStringList{QStringLiteral("/opt/talvesk")});
    platform::setOpenAddressObserver({});
}

} // namespace
