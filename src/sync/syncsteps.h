#pragma once

#include "syncsummary.h"

#include <QString>
#include <QStringList>

namespace synchronise {

enum class TSyncMode { Normal = 0, Recover = 1, Rebuild = 2 };

// What a run shows: the progress list and the two gauges of the synchronisation window.
class TSyncView
{
public:
    virtual ~TSyncView() = default;
    virtual void addLine(const QString &text) = 0;
    virtual void appendText(const QString &text) = 0;
    virtual void setOverall(int position, int maximum) = 0;
    virtual void setDetail(int position, int maximum) = 0;

    // An entry the run did not send because a text of it is longer than the internet
    // logbook keeps (textfit.h); the run goes on and lists these before its end.
    void noteNotSent(const QString &text) { m_notSent.append(text); }
    const QStringList &notSent() const { return m_notSent; }

    // A dive changed on two sides: the run lists, before its end, each dive whose other
    // version the internet logbook set aside.
    void noteSetAside(const QString &text) { m_setAside.append(text); }
    const QStringList &setAside() const { return m_setAside; }

    // What the run moved, for the summary at its end.
    TSyncSummary &summary() { return m_summary; }
    const TSyncSummary &summary() const { return m_summary; }

private:
    QStringList m_notSent;
    QStringList m_setAside;
    TSyncSummary m_summary;
};

// The web login a second installation of a known diver gives to prove itself.
struct TWebLogin
{
    QString name; // user name or e-mail address
    QString password;
};

// The question a run asks the diver in its middle.
class TSyncPrompts
{
public:
    virtual ~TSyncPrompts() = default;
    // Fills in the web login; false when the diver cancels.
    virtual bool askWebLogin(TWebLogin &login) = 0;
    // Asks a diver who has not given a name yet who they are, and saves the answer in the
    // diver row; false when the diver does not say. Without a way to ask, nobody is asked.
    virtual bool askWhoYouAre() { return false; }
};

class TRemoteProcedures;

// The transfer steps the registry and the special modes run (reference data, publishing,
// dive logs). The frame calls them at their places with the run's central functions;
// this base does nothing.
class TSyncSteps
{
public:
    virtual ~TSyncSteps() = default;
    virtual void publish(TRemoteProcedures &procedures, int diverId)
    {
        (void)procedures, (void)diverId;
    }
    virtual void tableDownload(TRemoteProcedures &procedures, int method, const QString &table)
    {
        (void)procedures, (void)method, (void)table;
    }
    virtual void operatorRegions(TRemoteProcedures &procedures) { (void)procedures; }
    virtual void ratings(TRemoteProcedures &procedures) { (void)procedures; }
    virtual void locationRegions(TRemoteProcedures &procedures) { (void)procedures; }
    virtual void diveLogs(TRemoteProcedures &procedures, int diverId, double runTime)
    {
        (void)procedures, (void)diverId, (void)runTime;
    }
    virtual void specialDiveLogs(TRemoteProcedures &procedures, TSyncMode mode, int diverId,
                                 double runTime)
    {
        (void)procedures, (void)mode, (void)diverId, (void)runTime;
    }
    virtual void cleanUp() {}
};

} // namespace synchronise
