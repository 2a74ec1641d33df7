#pragma once

#include <QSet>
#include <QString>
#include <QVector>

#include <optional>
#include <utility>

namespace synchronise {

// The web login the internet logbook made for a new diver during a run.
struct TNewLogin
{
    QString userName;
    QString password;
    QString email;              // the address of the welcome message; empty for none
    bool welcomeQueued = false; // whether the internet logbook queued the welcome message
};

// What a run moved, counted as it goes, for the summary at its end.
struct TSyncSummary
{
    int divesUp = 0; // added or changed dives the internet logbook took
    int deletionsUp = 0;
    int divesDown = 0; // added or changed dives taken in here
    int deletionsDown = 0;
    QSet<QString> divesNotSent; // by global identity: too long, or refused by the server
    std::optional<TNewLogin> newLogin;
};

// The summary's lines, a caption and its figures each; `setAside` is the number of dives
// changed on both sides whose other version the internet logbook set aside.
QVector<std::pair<QString, QString>> fnSummaryRows(const TSyncSummary &summary, int setAside);

// "3 dives and 1 deletion", "1 dive", "no dives".
QString fnDiveCountText(int dives, int deletions);

// What the summary says of the welcome message of a new diver.
QString fnWelcomeText(const TNewLogin &login);

} // namespace synchronise
