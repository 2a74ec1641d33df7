/*
 * Turns what a run counted in a TSyncSummary into the texts of its closing summary.
 * fnDiveCountText joins one direction's dives and deletions. fnSummaryRows always gives the sent
 * and taken rows, then the set-aside and not-sent rows only when there are any. fnWelcomeText
 * picks one of three sentences about a new diver's welcome message.
 */
#include "syncsummary.h"

namespace synchronise {

namespace {

QString counted(int n, const char *one, const char *many)
{
    // Singular only for exactly 1: counted(1, "dive", "dives") gives "1 dive", and counted(0, ...)
    // gives "0 dives".
    return QStringLiteral("%1 %2").arg(n).arg(QLatin1String(n == 1 ? one : many));
}

} // namespace

QString fnDiveCountText(int dives, int deletions)
{
    QStringList parts;
    if (dives > 0)
        parts.append(counted(dives, "dive", "dives"));
    if (deletions > 0)
        parts.append(counted(deletions, "deletion", "deletions"));
    // Counts of zero or below are left out, so (3, 1) gives "3 dives and 1 deletion", (0, 2) gives
    // "2 deletions", and (0, 0) gives "no dives".
    return parts.isEmpty() ? QStringLiteral("no dives") : parts.join(QStringLiteral(" and "));
}

QVector<std::pair<QString, QString>> fnSummaryRows(const TSyncSummary &summary, int setAside)
{
    QVector<std::pair<QString, QString>> rows{
        {QStringLiteral("Sent to the internet logbook:"),
         fnDiveCountText(summary.divesUp, summary.deletionsUp)},
        {QStringLiteral("Taken from the internet logbook:"),
         fnDiveCountText(summary.divesDown, summary.deletionsDown)}};
    if (setAside > 0)
        rows.append({QStringLiteral("Changed on both sides:"),
                     counted(setAside, "dive", "dives") +
                         QStringLiteral(", the other version set aside on the internet logbook")});
    if (!summary.divesNotSent.isEmpty())
        rows.append({QStringLiteral("Not sent:"),
                     counted(int(summary.divesNotSent.size()), "dive", "dives") +
                         QStringLiteral(", listed above")});
    return rows;
}

QString fnWelcomeText(const TNewLogin &login)
{
    if (login.welcomeQueued)
        return QStringLiteral("A welcome message with your user name is on its way to %1.")
            .arg(login.email);
    if (login.email.isEmpty())
        return QStringLiteral("No welcome message was sent: you gave no e-mail address. Keep "
                              "this login; About Me shows it on the page Web Login.");
    return QStringLiteral("No welcome message could be sent to %1 today. Keep this login; "
                          "About Me shows it on the page Web Login.")
        .arg(login.email);
}

} // namespace synchronise
