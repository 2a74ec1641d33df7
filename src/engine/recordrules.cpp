#include "recordrules.h"

#include "changetracking.h"
#include "divefigures.h"
#include "foundation/context.h"
#include "foundation/datamodule.h"
#include "foundation/textutil.h"
#include "platform/dataset.h"
#include "platform/daytime.h"
#include "platform/imagelist.h"

#include <QStringList>

namespace engine {

namespace {

QString locationText(const platform::Record &row)
{
    return fnLocationText(row.value(QStringLiteral("Log_Location")).toString(),
                          row.value(QStringLiteral("Log_Region")).toString(),
                          row.value(QStringLiteral("Log_Country")).toString());
}

QString weightText(const platform::Record &row)
{
    const int weights = row.value(QStringLiteral("Log_Weights")).toInt();
    if (weights == 0)
        return {};
    return QString(QString::number(weights) + QLatin1Char(' ') +
                   row.value(QStringLiteral("Log_Weights_Units")).toString());
}

QString trendText(const QVariant &trend)
{
    if (trend.isNull())
        return {};
    switch (trend.toInt()) {
    case -1:
        return QStringLiteral("Better");
    case 0:
        return QStringLiteral("Same");
    case 1:
        return QStringLiteral("Worse");
    default:
        return {};
    }
}

} // namespace

QString fnLocationText(const QString &site, const QString &region, const QString &country)
{
    QStringList names;
    for (const QString &name : {site, region, country})
        if (!name.isEmpty())
            names.append(name);
    return names.join(QStringLiteral(", "));
}

void qryLogbookCalcFields(platform::Record &row)
{
    row.setValue(QStringLiteral("Location"), locationText(row));
    row.setValue(
        QStringLiteral("Bottom_Time_TD"),
        foundation::fnMinutesText(row.value(QStringLiteral("Log_Bottom_Time_TD")).toInt(), false));
    row.setValue(QStringLiteral("SI"),
                 fnSurfaceIntervalText(row.value(QStringLiteral("Log_SI")).toDouble()));
    row.setValue(QStringLiteral("Weight_With_Units"), weightText(row));
    row.setValue(QStringLiteral("Trend"),
                 trendText(row.value(QStringLiteral("Log_Air_Consumption_Trend"))));
}

void qryDiverCalcFields(platform::Record &row)
{
    const QString name = row.value(QStringLiteral("Diver_First_Name")).toString() +
                         QLatin1Char(' ') + row.value(QStringLiteral("Diver_Last_Name")).toString();
    row.setValue(QStringLiteral("Diver_Name"), name);
}

bool fnDiverHasName(const QString &firstName, const QString &lastName)
{
    return !firstName.trimmed().isEmpty() && !lastName.trimmed().isEmpty();
}

void qryLogBeforePost(platform::DataSet &log, const platform::DataSet &diver,
                      const foundation::Context &context)
{
    if (context.synchronising)
        return;
    const double now = platform::daytime::now();
    const QString status = QStringLiteral("Log_Sync_Status");
    if (log.state() == platform::DataSet::State::Insert) {
        log.setValue(status, 1);
        log.setValue(QStringLiteral("Diver_ID"), diver.value(QStringLiteral("Diver_ID")));
    } else if (log.value(status).toInt() == 0) {
        log.setValue(status, 2);
    }
    log.setValue(QStringLiteral("Change_DateTime"), now);
    subStampTable(QStringLiteral("tblLog"), now);
}

void installRecordRules(foundation::TfrmData &data, foundation::Context &context)
{
    data.qryLogbook->setOnCalcFields(qryLogbookCalcFields);
    data.qryLog->setOnCalcFields(qryLogbookCalcFields);
    data.qryDiver->setOnCalcFields(qryDiverCalcFields);
    const platform::DataSet *diver = data.qryDiver;
    data.qryLog->setBeforePost(
        [diver, &context](platform::DataSet &log) { qryLogBeforePost(log, *diver, context); });
}

QPixmap subShowFace(const platform::ImageList &faces, int n)
{
    return faces.pixmap(n);
}

} // namespace engine
