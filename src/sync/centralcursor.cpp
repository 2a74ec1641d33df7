/*
 * Walks the rows of a central query through a named server-side cursor. The constructor declares
 * the cursor and fetches the first batch. next() steps through the batch and fetches the following
 * one only when a full batch has been used up.
 */
#include "centralcursor.h"

#include "foundation/queries.h"
#include "platform/dberror.h"

namespace synchronise {

namespace {
// Counts the cursors of this process so each gets a name of its own.
int cursors = 0;
} // namespace

TCentralCursor::TCentralCursor(const QString &select, int batchRows)
    : m_name(QStringLiteral("thalassix_rows_%1").arg(++cursors)), m_batchRows(batchRows)
{
    QSqlQuery declare = foundation::fnNewRemoteQuery();
    platform::execOrThrow(declare,
                          QStringLiteral("DECLARE %1 NO SCROLL CURSOR FOR ").arg(m_name) + select);
    m_batch = foundation::fnNewRemoteQuery();
    // The first batch is fetched at construction, so next() can start reading at once.
    fetch();
}

// The transaction only read: rolling it back closes the cursor and changes nothing.
TCentralCursor::~TCentralCursor()
{
    m_batch.finish();
}

void TCentralCursor::fetch()
{
    platform::execOrThrow(m_batch,
                          QStringLiteral("FETCH FORWARD %1 FROM %2").arg(m_batchRows).arg(m_name));
    m_rowsInBatch = 0;
}

bool TCentralCursor::next()
{
    while (true) {
        if (platform::nextOrThrow(m_batch)) {
            ++m_rowsInBatch;
            return true;
        }
        // A short batch is the last one. With batches of 500, a fetch returning 320 rows ends the
        // walk without another fetch. With exactly 500 rows in all, one more fetch returns none, 0
        // < 500, and the walk ends.
        if (m_last || m_rowsInBatch < m_batchRows) {
            m_last = true;
            return false;
        }
        fetch();
    }
}

} // namespace synchronise
