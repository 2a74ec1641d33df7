#include "divescope.h"

#include "foundation/schema.h"
#include "platform/dberror.h"

namespace statistics {

DiveScope DiveScope::equalTo(const QString &column, const QVariant &value)
{
    return {{{column, value, {}}}};
}

DiveScope DiveScope::range(const QString &column, double from, double upTo)
{
    return {{{column, from, upTo}}};
}

void subCheckLogColumn(const QString &column)
{
    if (!foundation::schema::table(QStringLiteral("tblLog")).column(column))
        throw platform::DbError(
            QStringLiteral("The dives cannot be selected by '%1'.").arg(column));
}

QString fnScopeCondition(const DiveScope &scope, QVariantMap &params)
{
    QString condition = QStringLiteral("tblLog.Log_Sync_Status <> 3");
    for (int i = 0; i < scope.terms.size(); ++i) {
        const DiveTerm &term = scope.terms.at(i);
        subCheckLogColumn(term.column);
        const QString value = QStringLiteral("scopeValue%1").arg(i);
        params.insert(value, term.value);
        if (!term.upTo.isValid()) {
            condition += QStringLiteral(" AND tblLog.%1 = :%2").arg(term.column, value);
            continue;
        }
        const QString upTo = QStringLiteral("scopeUpTo%1").arg(i);
        params.insert(upTo, term.upTo);
        condition += QStringLiteral(" AND tblLog.%1 >= :%2 AND tblLog.%1 < :%3")
                         .arg(term.column, value, upTo);
    }
    return condition;
}

} // namespace statistics
