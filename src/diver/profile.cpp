#include "profile.h"

#include "engine/batchtransaction.h"
#include "engine/changetracking.h"
#include "foundation/schema.h"
#include "platform/dataset.h"
#include "platform/secrets.h"

#include <QRegularExpression>

#include <stdexcept>

namespace diver {

void subSaveDiverProfile(platform::DataSet &diverRecord, double openingTime)
{
    engine::BatchTransaction transaction;
    diverRecord.edit();
    diverRecord.setValue(QStringLiteral("Change_DateTime"), openingTime);
    // The stamp goes first: a post that fails leaves the record in its editing state.
    engine::subStampTable(QStringLiteral("tblDiver"), openingTime);
    diverRecord.post();
    transaction.commit();
}

bool fnIsEmailAddress(const QString &text)
{
    static const QRegularExpression address(QStringLiteral("^[^@\\s]+@[^@\\s.]+(\\.[^@\\s.]+)+$"));
    return text.isEmpty() || address.match(text).hasMatch();
}

TWebPassword fnWebPassword(const QString &stored)
{
    if (stored.isEmpty())
        return {};
    try {
        if (std::optional<QString> clear = platform::unprotectSecret(stored))
            return {*clear, false};
    } catch (const std::runtime_error &) {
        // The encryption library could not start: the password stays unread.
    }
    return {QString(), true};
}

int fnTextWidth(const QString &table, const QString &column)
{
    const foundation::schema::Column *definition = foundation::schema::table(table).column(column);
    return definition ? definition->width : 0;
}

} // namespace diver
