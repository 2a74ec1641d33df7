#include "batchtransaction.h"

#include "foundation/queries.h"
#include "platform/dberror.h"

#include <QSqlDatabase>
#include <QSqlError>

namespace engine {

namespace {

QSqlDatabase localDatabase()
{
    return QSqlDatabase::database(QLatin1String(foundation::localConnection), false);
}

} // namespace

BatchTransaction::BatchTransaction() : m_open(localDatabase().transaction()) {}

BatchTransaction::~BatchTransaction()
{
    if (m_open)
        localDatabase().rollback();
}

void BatchTransaction::commit()
{
    if (!m_open)
        return;
    QSqlDatabase db = localDatabase();
    if (!db.commit())
        throw platform::DbError(db.lastError().text(), QStringLiteral("COMMIT"));
    m_open = false;
}

} // namespace engine
