#pragma once

#include <QString>

// The catalogue downloads of the registry: countries, regions, dive sites, dive centres and
// the like (methods 1 and 2), their links (3 and 8) and the dive-site ratings (7). Each
// step reads the central rows once, matches them against the local rows held in memory,
// writes in one local transaction (a step cut short leaves the local table as it was) and
// advances the view's detail gauge per central row. The diver's own regions and dive sites
// are never overwritten. Errors throw platform::Error and its kinds.
namespace synchronise {

class TSyncView;

// Methods 1 and 2: rows matched on the table's ID column (the name without "tbl", then
// "_ID"), rewritten only when their central change time differs; for method 2 a new row
// gets the next local sequence number (name without "tbl", then "_Seq"). A withdrawn row that
// the clean-up kept (its ID in "_Withdrawn_ID") takes back its ID and the central values when
// it is restored, instead of coming down a second time.
void subTableDownload(TSyncView &view, int method, const QString &table);

// Method 3: tblOperatorRegion made equal to the central links, those of withdrawn dive centres
// and regions left out.
void subOperatorRegions(TSyncView &view);

// Method 8: the central dive site-region links added by the local keys of their site and
// region, and local links gone centrally removed; the diver's own links (no central IDs)
// stay.
void subLocationRegions(TSyncView &view);

// Method 7: the central ratings into Location_Stars and Location_Votes.
void subRatings(TSyncView &view);

} // namespace synchronise
