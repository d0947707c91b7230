#include "platform/desktop.h"

#include "platform/files.h"

#include <QDesktopServices>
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

} // namespace

bool isWebOrMailAddress(const QString& address)
{
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    if (!url.isValid())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("mailto"))
        return !url.path().isEmpty();
    return (scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !url.host().isEmpty();
}

bool openWebAddress(const QString& address)
{
    if (!isWebOrMailAddress(address))
        return false;
    const QString a = address.trimmed();
    hand(a, QUrl(a, QUrl::StrictMode));
    return true;
}

void openFolder(const QString& path)
{
    if (path.isEmpty() || pathHoldsNul(path))
        return;
    hand(path, QUrl::fromLocalFile(path));
}

void setOpenAddressObserver(std::function<void(const QString&)> observer) { platform::observer() = std::move(observer); }

} // namespace platform
