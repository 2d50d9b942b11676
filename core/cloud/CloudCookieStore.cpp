/*
 * Puts each access to the shared cookie jar under one mutex and leaves the cookie rules to the Qt
 * base class.
 */
#include "core/cloud/CloudCookieStore.h"

#include <QMutexLocker>

QList<QNetworkCookie> TCookieStore::cookiesForUrl(const QUrl &url) const
{
    QMutexLocker lock(&mutex);
    return QNetworkCookieJar::cookiesForUrl(url);
}

bool TCookieStore::setCookiesFromUrl(const QList<QNetworkCookie> &cookieList, const QUrl &url)
{
    QMutexLocker lock(&mutex);
    return QNetworkCookieJar::setCookiesFromUrl(cookieList, url);
}

QList<QNetworkCookie> TCookieStore::all() const
{
    QMutexLocker lock(&mutex);
    return allCookies();
}

void TCookieStore::replace(const QList<QNetworkCookie> &cookies, const QUrl &url)
{
    // One lock covers both steps, so no other thread finds the store empty in between. The call
    // names the base class because the override would lock this non-recursive mutex again and
    // hang.
    QMutexLocker lock(&mutex);
    setAllCookies({});
    QNetworkCookieJar::setCookiesFromUrl(cookies, url);
}

void TCookieStore::clear()
{
    QMutexLocker lock(&mutex);
    setAllCookies({});
}
