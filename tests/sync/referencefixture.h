#pragma once

#include "syncfixture.h"
#include "testcentral.h"

#include <QPair>
#include <QVector>

// What the tests of the catalogue downloads share: a view that keeps the detail gauge, a
// normal run with the program's steps, and statements on either side.
namespace synctest {

// The view of a download, keeping every position of the detail gauge.
class DetailView : public RecordedView
{
public:
    void setDetail(int position, int maximum) override { details.append({position, maximum}); }
    QVector<QPair<int, int>> details;
};

using DownloadRun = TransferRun<DetailView>;

inline void exec(const QStringList &statements)
{
    for (const QString &statement : statements)
        foundation::fnLocalRows(statement);
}

inline void adminExec(TestCentral &server, const QStringList &statements)
{
    for (const QString &statement : statements)
        server.adminExec(statement);
}

inline int localInt(const QString &sql)
{
    return local(sql).toInt();
}

} // namespace synctest
