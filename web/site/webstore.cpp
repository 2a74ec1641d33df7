/*
 * Runs the web logbook's server functions, with a database connection of its own for each thread.
 * connection and preparedQueries keep, per thread, a named connection and a cache of prepared
 * statements keyed by SQL text. run sends each statement through attempt and decides what a
 * failure means: a recognised server answer becomes a WebError with the server's sentence, and
 * anything else is logged and becomes Unavailable. A lost connection is dropped, and a read is
 * tried once more on a fresh one while a change never is. The public methods build the call and
 * read the rows back.
 */
#include "webstore.h"

#include "sync/remoteconnection.h"
#include "weberror.h"

#include <QAtomicInt>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QThread>

#include <optional>

namespace web {

namespace {

// Numbers each WebStore so that each gets its own connection-name prefix and two stores on one
// thread never share a connection.
QAtomicInt storeCount;

QVariant text(const QString &value)
{
    // A null QString becomes a typed null, which the server receives as NULL. An empty but
    // non-null string stays an empty text.
    return value.isNull() ? QVariant(QMetaType::fromType<QString>()) : QVariant(value);
}

// The server's own sentence: the first line of its message without the severity.
QString serverSentence(const QSqlError &error)
{
    // For example, "ERROR:  no such dive" followed by a DETAIL line becomes "no such dive".
    QString message = error.databaseText().section(QLatin1Char('\n'), 0, 0).trimmed();
    if (message.startsWith(QLatin1String("ERROR:")))
        message = message.mid(6).trimmed();
    return message;
}

// What the page should do about an answer of the server; nothing for a failure.
std::optional<WebError::Kind> answerKind(const QSqlError &error)
{
    // Only the listed states are answers a page can act on. States starting with 22, and 23502,
    // count as invalid values; any other state, or none at all, is a failure.
    const QString state = error.nativeErrorCode();
    using Kind = WebError::Kind;
    if (state == QLatin1String("28000"))
        return Kind::SessionEnded;
    if (state == QLatin1String("42501"))
        return Kind::Refused;
    if (state == QLatin1String("P0002"))
        return Kind::NotFound;
    if (state == QLatin1String("T0409"))
        return Kind::Stale;
    if (state.startsWith(QLatin1String("22")) || state == QLatin1String("23502"))
        return Kind::Invalid;
    return std::nullopt;
}

// The log says what happened, never the statement or its values (the driver's texts quote
// both) nor anything of the connection's login.
void logFailure(const char *what, const QSqlError &error)
{
    const QString state = error.nativeErrorCode();
    // Only the SQLSTATE is written, or "none" when the driver gave no code.
    qWarning("thalassix-web: %s (SQLSTATE %s)", what, state.isEmpty() ? "none" : qPrintable(state));
}

WebError unavailable()
{
    return WebError(WebError::Kind::Unavailable,
                    QStringLiteral("The internet logbook cannot answer just now. Please try "
                                   "again in a moment."));
}

// The result of a web password check by the server's outcome: 0 right, 2 not checked while
// the login waits, anything else wrong.
template <typename Result> Result checkResult(int outcome, Result right)
{
    // For example, 0 gives the right result, 2 gives Wait, and 1 or -1 gives Wrong.
    return outcome == 0 ? right : outcome == 2 ? Result::Wait : Result::Wrong;
}

WebError errorOf(const QSqlError &error)
{
    // A recognised answer keeps the server's sentence for the page. Everything else is logged and
    // replaced by the fixed Unavailable message, so no driver text reaches the diver.
    if (const std::optional<WebError::Kind> kind = answerKind(error))
        return WebError(*kind, serverSentence(error));
    logFailure("a statement of the internet logbook failed", error);
    return unavailable();
}

// The driver writes values into the statement's text, where a NUL would cut it short.
void refuseCutText(const QVariantList &values)
{
    // Only string values are checked. The check runs before any connection is touched, so a
    // refusal is an Invalid error, not a failed statement.
    for (const QVariant &value : values)
        if (value.typeId() == QMetaType::QString && value.toString().contains(QChar(0)))
            throw WebError(WebError::Kind::Invalid,
                           QStringLiteral("Texts may not contain control characters."));
}

} // namespace

// The prefix carries the store's number, so stores made one after another get prefixes ending in
// 0-, 1- and so on.
WebStore::WebStore(const QString &connectionString)
    : m_connectionString(connectionString),
      m_prefix(QStringLiteral("thalassix-web-%1-").arg(storeCount.fetchAndAddRelaxed(1)))
{
}

WebStore::~WebStore()
{
    // The cached queries of every thread go first, since a connection cannot be removed cleanly
    // while queries on it are alive.
    m_threads.clear();
    const QStringList names = QSqlDatabase::connectionNames();
    // The server's threads have ended by now; their connections close as they go.
    for (const QString &name : names)
        if (name.startsWith(m_prefix))
            QSqlDatabase::removeDatabase(name);
}

QString WebStore::connectionName() const
{
    // The current thread's id in hexadecimal makes the name unique per thread within this store.
    return m_prefix + QString::number(quintptr(QThread::currentThreadId()), 16);
}

QSqlDatabase WebStore::connection()
{
    const QString name = connectionName();
    // database(name, false) fetches an existing connection without opening it, so the open state
    // below is checked the same way for both cases.
    QSqlDatabase db = QSqlDatabase::contains(name)
                          ? QSqlDatabase::database(name, false)
                          // A page waits a few seconds at most for the database.
                          : synchronise::fnAddPostgresConnection(name, m_connectionString, 5);
    if (db.isOpen())
        return db;
    // Statements prepared on an earlier connection do not exist on this one.
    preparedQueries().clear();
    // A failed open is logged without its details and becomes Unavailable. The connection stays
    // registered, so the next call tries to open it again.
    if (!db.open()) {
        logFailure("cannot connect to the internet logbook", db.lastError());
        throw unavailable();
    }
    return db;
}

WebStore::PreparedQueries &WebStore::preparedQueries()
{
    // The mutex guards only the map that threads share; each thread alone uses its own queries.
    // Each entry sits behind a unique_ptr, so the returned reference stays valid while other
    // threads add entries.
    const std::lock_guard<std::mutex> lock(m_threadsMutex);
    std::unique_ptr<PreparedQueries> &queries = m_threads[QThread::currentThreadId()];
    if (!queries)
        queries = std::make_unique<PreparedQueries>();
    return *queries;
}

bool WebStore::connectionLost()
{
    const QString name = connectionName();
    // A thread that never connected has no connection to lose.
    if (!QSqlDatabase::contains(name))
        return false;
    QSqlDatabase db = QSqlDatabase::database(name, false);
    // A closed connection counts as lost, and so does one on which a trivial SELECT fails.
    return !db.isOpen() || !QSqlQuery(db).exec(QStringLiteral("SELECT 1"));
}

void WebStore::dropConnection()
{
    // The cached queries must go before the connection is removed. The handle used to close the
    // connection is a temporary, gone before removeDatabase runs.
    preparedQueries().clear();
    const QString name = connectionName();
    if (QSqlDatabase::contains(name))
        QSqlDatabase::database(name, false).close();
    QSqlDatabase::removeDatabase(name);
}

// Returns a query owned by this thread's cache; it is valid until the same SQL runs again on this
// thread or the cache is cleared. On failure it returns null and fills error. A statement that
// fails to prepare is not cached, and values bind by position in the order of the ? marks.
QSqlQuery *WebStore::attempt(const QString &sql, const QVariantList &values, QSqlError &error)
{
    QSqlDatabase db = connection();
    PreparedQueries &prepared = preparedQueries();
    auto found = prepared.find(sql);
    if (found == prepared.end()) {
        QSqlQuery query(db);
        if (!query.prepare(sql)) {
            error = query.lastError();
            return nullptr;
        }
        found = prepared.emplace(sql, std::move(query));
    }
    QSqlQuery &query = *found;
    for (int i = 0; i < values.size(); ++i)
        query.bindValue(i, values.at(i));
    if (query.exec())
        return &query;
    error = query.lastError();
    return nullptr;
}

QSqlQuery &WebStore::run(const QString &sql, const QVariantList &values, Resend resend)
{
    refuseCutText(values);
    // A change goes out only on a connection that has just answered: one that died while
    // idle (the server restarted) is replaced first, as a change is never sent twice.
    if (resend == Resend::Never && connectionLost())
        dropConnection();
    QSqlError error;
    if (QSqlQuery *query = attempt(sql, values, error))
        return *query;
    // The driver does not always call a lost connection one: ask the connection itself.
    if (answerKind(error) || !connectionLost())
        throw errorOf(error);
    // At this point the failure was no server answer, and the connection no longer answers either.
    dropConnection();
    // A change may have reached the server before the link broke, so it is reported as Unavailable
    // and never retried.
    if (resend == Resend::Never) {
        logFailure("the connection to the internet logbook was lost during a change, which "
                   "is not sent again",
                   error);
        throw unavailable();
    }
    logFailure("the connection to the internet logbook was lost; reading again on a new one",
               error);
    // A read is tried exactly once more, and a second failure of any kind goes through errorOf.
    if (QSqlQuery *query = attempt(sql, values, error))
        return *query;
    throw errorOf(error);
}

QList<QSqlRecord> WebStore::rows(const QString &sql, const QVariantList &values)
{
    QSqlQuery &query = run(sql, values, Resend::Allowed);
    QList<QSqlRecord> list;
    // All rows are copied out, so the cached query can be reused at once.
    while (query.next())
        list.append(query.record());
    return list;
}

LoginOutcome WebStore::login(const QString &name, const QString &password, const QString &address)
{
    QSqlQuery &query = run(QStringLiteral("SELECT Outcome, Wait_Seconds, Session_Token, "
                                          "Session_CSRF FROM webLogin(?::text, ?::text, ?::text)"),
                           {text(name), text(password), text(address)});
    LoginOutcome outcome;
    // With no row, the outcome keeps its default values.
    if (!query.next())
        return outcome;
    // The token and csrf are read whatever the outcome; loginPost uses the token only after
    // SignedIn.
    outcome.result = checkResult(query.value(0).toInt(), LoginOutcome::Result::SignedIn);
    outcome.waitSeconds = query.value(1).toInt();
    outcome.token = query.value(2).toString();
    outcome.csrf = query.value(3).toString();
    return outcome;
}

std::optional<SessionInfo> WebStore::session(const QString &token)
{
    if (token.isEmpty())
        return std::nullopt;
    QSqlQuery &query = run(QStringLiteral("SELECT Login_ID, Diver_ID, Login_Username, Diver_Name, "
                                          "Session_CSRF, Reviewer FROM webSession(?::text)"),
                           {token}, Resend::Allowed); // it only moves the session's end
    if (!query.next())
        return std::nullopt;
    SessionInfo info;
    info.loginId = query.value(0).toInt();
    info.diverId = query.value(1).toInt();
    info.userName = query.value(2).toString();
    info.diverName = query.value(3).toString();
    info.csrf = query.value(4).toString();
    info.reviewer = query.value(5).toBool();
    return info;
}

void WebStore::logout(const QString &token)
{
    run(QStringLiteral("SELECT webLogout(?::text)"), {token}, Resend::Allowed); // ends it again
}

PasswordChange WebStore::changePassword(const QString &token, const QString &oldPassword,
                                        const QString &newPassword, const QString &address,
                                        bool signOutInstallations)
{
    QSqlQuery &query =
        run(QStringLiteral("SELECT Outcome, Wait_Seconds FROM webPassword_Change(?::text, "
                           "?::text, ?::text, ?::text, ?::boolean)"),
            {token, text(oldPassword), text(newPassword), text(address), signOutInstallations});
    PasswordChange change;
    if (!query.next())
        return change;
    change.result = checkResult(query.value(0).toInt(), PasswordChange::Result::Changed);
    change.waitSeconds = query.value(1).toInt();
    return change;
}

LogPage WebStore::logPage(const QString &token, const QString &sortColumn, bool descending,
                          int page, int pageSize)
{
    QSqlQuery &query = run(QStringLiteral("SELECT * FROM webLog_Page(?::text, ?::text, ?::boolean, "
                                          "?::integer, ?::integer)"),
                           {token, sortColumn, descending, page, pageSize}, Resend::Allowed);
    LogPage shown;
    // Every row carries the dive count and the page number. A row whose third column is null
    // carries only these, so a page without dives can still report them.
    while (query.next()) {
        shown.dives = query.value(0).toInt();
        shown.page = query.value(1).toInt();
        if (!query.isNull(2))
            shown.rows.append(query.record());
    }
    return shown;
}

std::optional<QSqlRecord> WebStore::log(const QString &token, int logId)
{
    const QList<QSqlRecord> found =
        rows(QStringLiteral("SELECT * FROM webLog_Get(?::text, ?::integer)"), {token, logId});
    // Only the first row is used; no row means the dive is not found for this session.
    return found.isEmpty() ? std::nullopt : std::optional<QSqlRecord>(found.first());
}

namespace {

// The typed parameters of a dive, in the order of fnDiveFields().
const QString diveParameters =
    QStringLiteral("?::integer, ?::stamp, ?::stamp, ?::integer, ?::numeric, ?::integer, "
                   "?::integer, ?::text, ?::text, ?::text, ?::text, ?::text, ?::text, ?::text");

} // namespace

int WebStore::addLog(const QString &token, const QVariantList &values)
{
    // The token comes first, then the 14 dive values in the order of diveParameters. The new id is
    // returned, or 0 when no row comes back.
    QSqlQuery &query = run(QStringLiteral("SELECT webLog_Insert(?::text, %1)").arg(diveParameters),
                           QVariantList{token} + values);
    return query.next() ? query.value(0).toInt() : 0;
}

void WebStore::changeLog(const QString &token, int logId, qint64 shownRevision,
                         const QVariantList &values)
{
    // The revision the page showed goes after the id and before the dive values.
    run(QStringLiteral("SELECT webLog_Update(?::text, ?::integer, ?::bigint, %1)")
            .arg(diveParameters),
        QVariantList{token, logId, shownRevision} + values);
}

void WebStore::deleteLog(const QString &token, int logId, qint64 shownRevision)
{
    run(QStringLiteral("SELECT webLog_Delete(?::text, ?::integer, ?::bigint)"),
        {token, logId, shownRevision});
}

std::optional<QSqlRecord> WebStore::profile(const QString &token)
{
    const QList<QSqlRecord> found =
        rows(QStringLiteral("SELECT * FROM webProfile(?::text)"), {token});
    return found.isEmpty() ? std::nullopt : std::optional<QSqlRecord>(found.first());
}

QList<QSqlRecord> WebStore::qualifications(const QString &token)
{
    return rows(QStringLiteral("SELECT * FROM webQualifications(?::text)"), {token});
}

QList<QSqlRecord> WebStore::countries(const QString &search)
{
    return rows(QStringLiteral("SELECT * FROM webCatalogue_Countries(?::text)"), {text(search)});
}

QList<QSqlRecord> WebStore::regions(const QString &search)
{
    return rows(QStringLiteral("SELECT * FROM webCatalogue_Regions(?::text)"), {text(search)});
}

QList<QSqlRecord> WebStore::sites(const QString &search, int limit)
{
    // limit caps only the sites; a null search string is sent as NULL, as with countries and
    // regions.
    return rows(QStringLiteral("SELECT * FROM webCatalogue_Sites(?::text, ?::integer)"),
                {text(search), limit});
}

QList<QSqlRecord> WebStore::reviewList(const QString &token)
{
    return rows(QStringLiteral("SELECT * FROM webReview_List(?::text)"), {token});
}

bool WebStore::decide(const QString &token, const QString &kind, int entryId, bool accept)
{
    QSqlQuery &query =
        run(QStringLiteral("SELECT webReview_Decide(?::text, ?::text, ?::integer, ?::boolean)"),
            {token, kind, entryId, accept});
    // True only when a row comes back and its value is true; reviewPost reads false as an entry
    // that was no longer waiting.
    return query.next() && query.value(0).toBool();
}

} // namespace web
