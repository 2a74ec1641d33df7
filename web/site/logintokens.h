#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QString>

#include <mutex>

// The login form's tokens. The browser gets a random value in the login cookie and each form a
// token signed for that value with the site's key, and an end: a login is accepted only with a
// cookie and a token of one form this site gave out, each token once and within its lifetime.
namespace web {

class LoginTokens
{
public:
    // key: shared by every copy of the site behind one address; empty makes one for this process.
    explicit LoginTokens(const QByteArray &key = {});

    struct Pair
    {
        QString cookie;
        QString form;
    };
    static constexpr int lifetimeSeconds = 30 * 60;

    // A form for the browser's cookie value `kept` (a second form, a second tab), or for a new
    // value when it has none.
    Pair give(const QString &kept = {},
              const QDateTime &now = QDateTime::currentDateTimeUtc()) const;
    // True for a pair given out with this key that has not ended and whose token was not taken
    // before.
    bool take(const QString &cookie, const QString &form,
              const QDateTime &now = QDateTime::currentDateTimeUtc());

private:
    QString signature(const QString &cookie, qint64 end) const;

    QByteArray m_key;
    std::mutex m_takenMutex;
    QHash<QString, qint64> m_taken; // form token -> its end, forgotten once it has ended
    qsizetype m_forgetAt = 1024;
};

} // namespace web
