// Moving dives in and out of the logbook from the browser's File menu.
#include "frmlogbook.h"

#include "foundation/context.h"
#include "foundation/queries.h"
#include "interchange/diveexport.h"
#include "interchange/diveimport.h"
#include "interchange/importrefused.h"
#include "platform/dataset.h"
#include "platform/dialogs.h"

#include <QFileDialog>

namespace logbook {

namespace {

const QString diveFiles = QStringLiteral(
    "Dive files (*.uddf *.xml *.ssrf);;UDDF files (*.uddf);;Subsurface files (*.xml *.ssrf);;"
    "All files (*)");
const QString exportFiles = QStringLiteral("UDDF files (*.uddf);;CSV files (*.csv)");

} // namespace

QString TfrmLogbook::fnChooseFile(bool saving)
{
    if (chooseFile)
        return chooseFile(saving);
    if (!saving)
        return QFileDialog::getOpenFileName(this, QStringLiteral("Import Dives"), {}, diveFiles);
    QString filter;
    QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Export Dives"), {},
                                                exportFiles, &filter);
    if (!path.isEmpty() && !path.contains(QLatin1Char('.')))
        path += filter.startsWith(QLatin1String("CSV")) ? QStringLiteral(".csv")
                                                        : QStringLiteral(".uddf");
    return path;
}

void TfrmLogbook::cmdImportClick()
{
    const QString path = fnChooseFile(false);
    if (path.isEmpty())
        return;
    interchange::ImportSummary summary;
    try {
        summary = interchange::fnImportDives(path, m_context);
    } catch (const interchange::ImportRefused &e) {
        m_context.dialogs->warning(
            QStringLiteral("No dives were imported from this file.\n\n%1").arg(e.message()));
        return;
    }
    subRefreshLogbook();
    m_context.dialogs->message(summary.text());
}

void TfrmLogbook::cmdExportClick()
{
    const QString path = fnChooseFile(true);
    if (path.isEmpty())
        return;
    std::optional<QSet<int>> only;
    const int listed = m_logbook.isOpen() ? m_logbook.recordCount() : 0;
    const int live = foundation::fnLocalInteger(
        QStringLiteral("SELECT COUNT(*) FROM tblLog WHERE Log_Sync_Status <> 3"));
    if (listed < live &&
        m_context.dialogs->question(
            QStringLiteral("Export only %1?\n(No exports the whole logbook of %2 dives.)")
                .arg(listed == 1 ? QStringLiteral("the dive listed")
                                 : QStringLiteral("the %1 dives listed").arg(listed))
                .arg(live))) {
        only.emplace();
        for (int row = 0; row < listed; ++row)
            only->insert(m_logbook.valueAt(row, QStringLiteral("Log_Seq")).toInt());
    }
    m_context.dialogs->message(interchange::fnExportDives(path, only).text());
}

} // namespace logbook
