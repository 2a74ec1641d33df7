#include "batchtransaction.h"

#include "foundation/queries.h"
#include "platform/dberror.h"

#include <QSqlDatabase>
#include <QSqlError>

namespace engine {

namespace {

// How many transactions are open on the local database, the outermost included.
int openTransactions = 0;

QSqlDatabase localDatabase()
{
    return QSqlDatabase::database(QLatin1String(foundation::localConnection), false);
}

} // namespace

BatchTransaction::BatchTransaction() : m_outermost(openTransactions == 0)
{
    if (m_outermost) {
        QSqlDatabase db = localDatabase();
        if (!db.transaction())
            throw platform::DbError(db.lastError().text(), QStringLiteral("BEGIN"));
    }
    ++openTransactions;
}

BatchTransaction::~BatchTransaction()
{
    if (m_done)
        return;
    --openTransactions;
    if (m_outermost)
        localDatabase().rollback();
}

void BatchTransaction::commit()
{
    if (m_done)
        return;
    if (m_outermost) {
        QSqlDatabase db = localDatabase();
        if (!db.commit())
            throw platform::DbError(db.lastError().text(), QStringLiteral("COMMIT"));
    }
    m_done = true;
    --openTransactions;
}

} // namespace engine
