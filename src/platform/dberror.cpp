#include "dberror.h"

#include <QSqlError>
#include <QSqlQuery>

namespace platform {

void execOrThrow(QSqlQuery &query)
{
    if (!query.exec())
        throw DbError(query.lastError().text(), query.lastQuery());
}

void execOrThrow(QSqlQuery &query, const QString &sql)
{
    if (!query.exec(sql))
        throw DbError(query.lastError().text(), sql);
}

bool nextOrThrow(QSqlQuery &query)
{
    if (query.next())
        return true;
    if (query.lastError().isValid())
        throw DbError(query.lastError().text(), query.lastQuery());
    return false;
}

} // namespace platform
