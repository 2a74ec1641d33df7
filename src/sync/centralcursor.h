#pragma once

#include "remotetransaction.h"

#include <QSqlQuery>
#include <QString>

namespace synchronise {

// Reads the rows of a central SELECT through a server-side cursor, a batch at a time. Each
// batch is a statement of its own that arrives whole, so however slowly the caller uses the
// rows (a big catalogue written to a slow disk), no statement outlasts the connection's
// statement time-out, and memory holds one batch. The cursor lives in a central transaction
// that only reads; it ends with the object.
class TCentralCursor
{
public:
    // Throws platform::DbError when the server refuses the query.
    explicit TCentralCursor(const QString &select, int batchRows = 500);
    ~TCentralCursor();
    TCentralCursor(const TCentralCursor &) = delete;
    TCentralCursor &operator=(const TCentralCursor &) = delete;

    // Moves to the next row; false after the last. Throws platform::DbError.
    bool next();
    QVariant value(int column) const { return m_batch.value(column); }

private:
    void fetch();

    RemoteTransaction m_transaction;
    QString m_name;
    int m_batchRows;
    QSqlQuery m_batch;
    int m_rowsInBatch = 0;
    bool m_last = false;
};

} // namespace synchronise
