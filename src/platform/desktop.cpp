#include "platform/desktop.h"

#include <QDesktopServices>
#include <QStringList>
#include <QUrl>

namespace platform {

namespace {

std::function<void(const QString&)>& observer()
{
    static std::function<void(const QString&)> o;
    return o;
}

void hand(const QString& shown, const QUrl& url)
{
    if (observer())
        observer()(shown);
    else
        QDesktopServices::openUrl(url);
}

// A mail address as the desktop is handed it: the addressee, and of its fields only a subject,
// a body and copies to, which is all a web site's contact link says. Any other field is left
// behind: some mail programs take one (attach=) for a local file to put in the draft.
QString mailAddressToHand(const QUrl& url)
{
    QStringList kept;
    for (const QString& field : url.query(QUrl::FullyEncoded).split(u'&', Qt::SkipEmptyParts)) {
        const qsizetype equals = field.indexOf(u'=');
        const QString name = QUrl::fromPercentEncoding(field.left(equals).toLatin1()).toLower();
        if (name != QLatin1String("subject") && name != QLatin1String("body") && name != QLatin1String("cc"))
            continue;
        // Written afresh, so that nothing in a value can be read as another field.
        const QString value = equals < 0 ? QString() : QUrl::fromPercentEncoding(field.mid(equals + 1).toLatin1());
        kept << name + u'=' + QString::fromLatin1(QUrl::toPercentEncoding(value));
    }
    const QString address = QStringLiteral("mailto:") + url.path(QUrl::FullyEncoded);
    return kept.isEmpty() ? address : address + u'?' + kept.join(u'&');
}

} // namespace

bool isWebOrMailAddress(const QString& address)
{
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    if (!url.isValid())
        return false;
    const QString scheme = url.scheme().toLower();
    // A mail address is its addressees, with no host before them: one written as "mailto://..."
    // would reach the desktop as an address that names none, or another.
    if (scheme == QLatin1String("mailto"))
        return url.authority().isEmpty() && !url.path().isEmpty() && !url.path().startsWith(QLatin1String("//"));
    return (scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !url.host().isEmpty();
}

bool openWebAddress(const QString& address)
{
    if (!isWebOrMailAddress(address))
        return false;
    QString a = address.trimmed();
    QUrl url(a, QUrl::StrictMode);
    if (url.scheme().toLower() == QLatin1String("mailto")) {
        a = mailAddressToHand(url);
        url = QUrl(a, QUrl::StrictMode);
    }
    hand(a, url);
    return true;
}

void openFolder(const QString& path)
{
    if (path.isEmpty() || path.contains(QChar(u'\0')))
        return;
    hand(path, QUrl::fromLocalFile(path));
}

void setOpenAddressObserver(std::function<void(const QString&)> observer) { platform::observer() = std::move(observer); }

} // namespace platform
