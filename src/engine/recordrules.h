#pragma once

#include <QPixmap>
#include <QString>

namespace platform {
class DataSet;
class ImageList;
class Record;
} // namespace platform

namespace foundation {
struct Context;
class TfrmData;
} // namespace foundation

namespace engine {

// The non-empty ones of a dive's site, region and country, joined by ", ".
QString fnLocationText(const QString &site, const QString &region, const QString &country);
// Location, Bottom_Time_TD, SI, Weight_With_Units and Trend of a dive row.
void qryLogbookCalcFields(platform::Record &row);
// Diver_Name of the diver row.
void qryDiverCalcFields(platform::Record &row);
// Whether the diver has said who they are: a first and a last name that are not blank. The
// internet logbook registers a diver by them.
bool fnDiverHasName(const QString &firstName, const QString &lastName);
// Change tracking of a dive about to be saved: status 1 for a new dive, 2 for a changed
// one that was in step, the change time, and the registry stamp of tblLog. Does
// nothing while the synchronisation writes the rows it received.
void qryLogBeforePost(platform::DataSet &log, const platform::DataSet &diver,
                      const foundation::Context &context);

// Hooks the rules above into the data module's dive and diver queries. Install them
// before the queries open, so that the rows read at start have their columns.
void installRecordRules(foundation::TfrmData &data, foundation::Context &context);

// Picture n of the condition faces (a rating 0..4); a null picture out of range.
QPixmap subShowFace(const platform::ImageList &faces, int n);

} // namespace engine
