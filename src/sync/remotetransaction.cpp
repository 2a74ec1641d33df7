/*
 * Nests central transactions with one counter shared by every RemoteTransaction: only the
 * outermost one begins, commits or rolls back on the remote connection, while inner ones just mark
 * themselves done.
 */
#include "remotetransaction.h"

#include "foundation/queries.h"
#include "platform/dberror.h"

#include <QSqlDatabase>
#include <QSqlError>

namespace synchronise {

namespace {
QSqlDatabase remote()
{
    return QSqlDatabase::database(QLatin1String(foundation::remoteConnection), false);
}
int openTransactions = 0;
} // namespace

RemoteTransaction::RemoteTransaction()
{
    if (openTransactions == 0) {
        QSqlDatabase db = remote();
        if (!db.transaction())
            throw platform::DbError(db.lastError().text(), QStringLiteral("BEGIN"));
        m_outermost = true;
    }
    ++openTransactions;
}

RemoteTransaction::~RemoteTransaction()
{
    --openTransactions;
    // An outermost transaction that was never committed rolls back, and this discards the work of
    // inner ones that committed.
    if (m_outermost && !m_done)
        remote().rollback();
}

void RemoteTransaction::commit()
{
    m_done = true;
    if (!m_outermost)
        return;
    QSqlDatabase db = remote();
    if (!db.commit()) {
        // A failed commit is not counted as done, so the destructor still rolls back.
        m_done = false;
        throw platform::DbError(db.lastError().text(), QStringLiteral("COMMIT"));
    }
}

} // namespace synchronise
