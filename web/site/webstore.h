#pragma once

#include <QSqlRecord>
#include <QString>
#include <QVariantList>

#include <QHash>
#include <QSqlQuery>

#include <map>
#include <memory>
#include <mutex>
#include <optional>

class QSqlDatabase;
class QSqlError;

// The web site's way into the internet logbook: only the web functions, through the site's
// own login. Each thread of the server uses a connection of its own; a lost connection is
// made again, with its statements prepared again. Failures are thrown as WebError.
namespace web {

struct LoginOutcome
{
    enum class Result { SignedIn, Wrong, Wait };
    Result result = Result::Wrong;
    int waitSeconds = 0;
    QString token;
    QString csrf;
};

// What a password change did: nothing while the login waits after too many failures.
struct PasswordChange
{
    enum class Result { Changed, Wrong, Wait };
    Result result = Result::Wrong;
    int waitSeconds = 0;
};

struct SessionInfo
{
    int loginId = 0;
    int diverId = 0;
    QString userName;
    QString diverName;
    QString csrf;
    bool reviewer = false;
};

// One page of a diver's logbook: the number of dives, the page shown (a page past the end
// shows the last one) and its dives.
struct LogPage
{
    int dives = 0;
    int page = 1;
    QList<QSqlRecord> rows;
};

class WebStore
{
public:
    // connectionString: libpq key=value pairs naming the web site's login.
    explicit WebStore(const QString &connectionString);
    ~WebStore();
    WebStore(const WebStore &) = delete;
    WebStore &operator=(const WebStore &) = delete;

    LoginOutcome login(const QString &name, const QString &password, const QString &address);
    std::optional<SessionInfo> session(const QString &token);
    void logout(const QString &token);
    // signOutInstallations: also revokes the sync keys claimed with a web password.
    PasswordChange changePassword(const QString &token, const QString &oldPassword,
                                  const QString &newPassword, const QString &address,
                                  bool signOutInstallations);

    LogPage logPage(const QString &token, const QString &sortColumn, bool descending, int page,
                    int pageSize);
    std::optional<QSqlRecord> log(const QString &token, int logId);
    // values: in the order of fnDiveFields(). A change or deletion names the revision of the
    // dive its page showed; one that has moved since is refused (WebError::Kind::Stale).
    int addLog(const QString &token, const QVariantList &values);
    void changeLog(const QString &token, int logId, qint64 shownRevision,
                   const QVariantList &values);
    void deleteLog(const QString &token, int logId, qint64 shownRevision);

    std::optional<QSqlRecord> profile(const QString &token);
    QList<QSqlRecord> qualifications(const QString &token);

    QList<QSqlRecord> countries(const QString &search);
    QList<QSqlRecord> regions(const QString &search);
    QList<QSqlRecord> sites(const QString &search, int limit);

    QList<QSqlRecord> reviewList(const QString &token);
    // False when the entry was no longer waiting.
    bool decide(const QString &token, const QString &kind, int entryId, bool accept);

private:
    // Statements stay prepared on their thread's connection: a request then costs one
    // round trip per statement.
    using PreparedQueries = QHash<QString, QSqlQuery>;

    // Whether a statement may be sent again when its connection was lost on the way: a read
    // may; a change may have been made already, and would be made twice.
    enum class Resend { Allowed, Never };

    QString connectionName() const;
    QSqlDatabase connection();
    PreparedQueries &preparedQueries();
    // True when this thread's connection was closed by the driver or no longer answers.
    bool connectionLost();
    // Forgets this thread's connection and the statements prepared on it.
    void dropConnection();
    QSqlQuery *attempt(const QString &sql, const QVariantList &values, QSqlError &error);
    QSqlQuery &run(const QString &sql, const QVariantList &values, Resend resend = Resend::Never);
    QList<QSqlRecord> rows(const QString &sql, const QVariantList &values);

    QString m_connectionString;
    QString m_prefix;
    std::mutex m_threadsMutex;
    std::map<Qt::HANDLE, std::unique_ptr<PreparedQueries>> m_threads;
};

} // namespace web
