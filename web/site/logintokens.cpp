/*
 * Gives out and checks the login form's tokens. give keeps the browser's cookie value when it is
 * 64 lowercase hex digits and otherwise draws a new one. It writes a form token made of the end
 * time in fixed-width hex followed by an HMAC-SHA256 of cookie and end under the key. take splits
 * the token back, checks the end and the signature, and records the token under a mutex so that it
 * is accepted only once.
 */
#include "logintokens.h"

#include "tokens.h"

#include <QMessageAuthenticationCode>
#include <QRandomGenerator>
#include <QRegularExpression>

namespace web {

namespace {

// The fixed width lets take split the token at 16: an end of 1700001800 is written
// 000000006553f808.
constexpr int endDigits = 16; // the end, in seconds since 1970, as hexadecimal digits

QByteArray randomKey()
{
    // Eight 32-bit words from the system generator, a 256-bit key.
    quint32 words[8];
    QRandomGenerator::system()->fillRange(words);
    return QByteArray(reinterpret_cast<const char *>(words), sizeof words);
}

} // namespace

// A key made here lives only as long as this process: after a restart, forms given out before it
// no longer pass take.
LoginTokens::LoginTokens(const QByteArray &key) : m_key(key.isEmpty() ? randomKey() : key) {}

QString LoginTokens::signature(const QString &cookie, qint64 end) const
{
    // The signed text is the cookie, a colon and the end in decimal.
    const QByteArray signedText = cookie.toLatin1() + ':' + QByteArray::number(end);
    return QString::fromLatin1(
        QMessageAuthenticationCode::hash(signedText, m_key, QCryptographicHash::Sha256).toHex());
}

LoginTokens::Pair LoginTokens::give(const QString &kept, const QDateTime &now) const
{
    static const QRegularExpression randomValue(QStringLiteral("^[0-9a-f]{64}$"));
    const QString cookie = randomValue.match(kept).hasMatch() ? kept : fnRandomToken();
    // The end is now plus 1800 seconds.
    const qint64 end = now.toSecsSinceEpoch() + lifetimeSeconds;
    return {cookie, QStringLiteral("%1").arg(end, endDigits, 16, QLatin1Char('0')) +
                        signature(cookie, end)};
}

bool LoginTokens::take(const QString &cookie, const QString &form, const QDateTime &now)
{
    bool ok = false;
    // A prefix that is not hex leaves ok false.
    const qint64 end = form.left(endDigits).toLongLong(&ok, 16);
    const qint64 seconds = now.toSecsSinceEpoch();
    // The end must be after now and at most one lifetime ahead, so a token signed with an end
    // further out is refused as well.
    if (!ok || cookie.size() != 64 || end <= seconds || end > seconds + lifetimeSeconds ||
        !fnSameToken(form.mid(endDigits), signature(cookie, end)))
        return false;
    const std::lock_guard<std::mutex> lock(m_takenMutex);
    // Ended pairs are refused by their end already; forget them now and then.
    if (m_taken.size() >= m_forgetAt) {
        // Entries whose end has passed are dropped. The next threshold is twice what remains, but
        // never below 1024: if 1500 remain, the next pruning happens at 3000.
        m_taken.removeIf([seconds](const std::pair<const QString &, qint64 &> &taken) {
            return taken.second <= seconds;
        });
        m_forgetAt = qMax(qsizetype(1024), 2 * m_taken.size());
    }
    if (m_taken.contains(form))
        return false;
    m_taken.insert(form, end);
    return true;
}

} // namespace web
