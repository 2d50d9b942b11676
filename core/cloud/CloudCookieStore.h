#pragma once

#include <QList>
#include <QMutex>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QUrl>

// The one cookie store of the cloud session, shared by the main thread and the synchronisation thread.
// Every access takes its lock; each thread's network manager reaches it through a TThreadCookieJar.
class TCookieStore : public QNetworkCookieJar
{
public:
    QList<QNetworkCookie> cookiesForUrl(const QUrl &url) const override;
    bool setCookiesFromUrl(const QList<QNetworkCookie> &cookieList, const QUrl &url) override;

    QList<QNetworkCookie> all() const;
    // Empties the store and loads the cookies as if the given address had sent them.
    void replace(const QList<QNetworkCookie> &cookies, const QUrl &url);
    void clear();

private:
    mutable QMutex mutex;
};

// The cookie jar of one thread's network manager: it keeps nothing of its own.
class TThreadCookieJar : public QNetworkCookieJar
{
public:
    explicit TThreadCookieJar(TCookieStore *store) : store(store) {}

    QList<QNetworkCookie> cookiesForUrl(const QUrl &url) const override { return store->cookiesForUrl(url); }
    bool setCookiesFromUrl(const QList<QNetworkCookie> &cookieList, const QUrl &url) override
    {
        return store->setCookiesFromUrl(cookieList, url);
    }

private:
    TCookieStore *store;
};
