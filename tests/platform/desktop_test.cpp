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
        // An authority is no addressee: what is left would read as another one.
        {"mailto://host//a:b", false},
        {"mailto:////a:b", false},
        {"mailto://a@b.c", false},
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

// A mail address from data reaches the desktop with its addressee and no field a mail program
// might act on beyond a subject, a body and copies to.
TEST(Desktop, AMailAddressIsHandedOnWithItsSubjectBodyAndCopiesOnly)
{
    const struct {
        const char* address;
        const char* handed;
    } cases[] = {
        {"mailto:a@b.c", "mailto:a@b.c"},
        {"mailto:a@b.c?attach=/etc/passwd", "mailto:a@b.c"},
        {"MAILTO:a@b.c?Attach=%2Fetc%2Fpasswd&ATTACHMENT=/etc/shadow", "mailto:a@b.c"},
        {"mailto:a@b.c?subject=Hello%20there&body=Line%0D%0Atwo&cc=d@e.f", "mailto:a@b.c?subject=Hello%20there&body=Line%0D%0Atwo&cc=d%40e.f"},
        {"mailto:a@b.c?SUBJECT=Hi&bcc=x@y.z&to=x@y.z&in-reply-to=%3Cx%3E", "mailto:a@b.c?subject=Hi"},
        {"mailto:a@b.c?%61ttach=/etc/passwd&%73ubject=Hi", "mailto:a@b.c?subject=Hi"},
        // A value holding what reads as another field stays one value.
        {"mailto:a@b.c?subject=x%26attach%3D/etc/passwd", "mailto:a@b.c?subject=x%26attach%3D%2Fetc%2Fpasswd"},
        {"mailto:a@b.c?subject=a+b;attach=/etc/passwd", "mailto:a@b.c?subject=a%2Bb%3Battach%3D%2Fetc%2Fpasswd"},
        {"mailto:a@b.c?body", "mailto:a@b.c?body="},
        {"mailto:a@b.c?&&attach&", "mailto:a@b.c"},
        {"mailto:a@b.c,d@e.f?cc=g@h.i#attach=/etc/passwd", "mailto:a@b.c,d@e.f?cc=g%40h.i"},
        {"mailto:a%3Fattach%3D@b.c", "mailto:a%3Fattach%3D@b.c"},
    };
    QStringList handed;
    platform::setOpenAddressObserver([&](const QString& a) { handed << a; });
    for (const auto& c : cases) {
        handed.clear();
        EXPECT_TRUE(platform::openWebAddress(QString::fromLatin1(c.address))) << c.address;
        EXPECT_EQ(handed, QStringList{QString::fromLatin1(c.handed)}) << c.address;
    }
    platform::setOpenAddressObserver({});
}

} // namespace
