#include "diveexport.h"

#include "platform/error.h"

#include <QSaveFile>

namespace interchange {

QString ExportSummary::text() const
{
    QString text = QStringLiteral("Dives exported: %1").arg(written);
    if (undated > 0)
        text += QStringLiteral("\nDives without a date, left out: %1").arg(undated);
    return text;
}

ExportSummary fnExportDives(const QString &path, const std::optional<QSet<int>> &only)
{
    const QVector<ExportedDive> dives = fnDivesForExport(only);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw platform::Error(
            QStringLiteral("The file %1 cannot be written: %2.").arg(path, file.errorString()));
    ExportSummary summary;
    if (path.endsWith(QLatin1String(".csv"), Qt::CaseInsensitive)) {
        subWriteCsv(file, dives);
        summary.written = int(dives.size());
    } else {
        summary.written = fnWriteUddf(file, dives, fnOwnerName());
        summary.undated = int(dives.size()) - summary.written;
    }
    if (!file.commit())
        throw platform::Error(
            QStringLiteral("The file %1 cannot be written: %2.").arg(path, file.errorString()));
    return summary;
}

} // namespace interchange
