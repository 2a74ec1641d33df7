/*
 * Keeps the diver's qualification rows in step with the central logbook through its stored
 * procedures, one row at a time. Each row has a base in m_bases: the revision and digest of the
 * travelling columns last exchanged. A run first applies subGiveGlobalIds to the table in its own
 * transaction. It then takes in central changes above the highest revision taken in, sends local
 * deletions and edits, and takes in once more when a send lost. Incoming changes overwrite only
 * rows whose digest still matches their base, so a local edit survives until it has been sent.
 */
#include "qualificationexchange.h"

#include "centraltime.h"
#include "engine/batchtransaction.h"
#include "entrycolumns.h"
#include "foundation/globalid.h"
#include "foundation/queries.h"
#include "platform/dberror.h"
#include "remoteprocedures.h"
#include "syncbase.h"
#include "syncsteps.h"
#include "textfit.h"

#include <QVector>

#include <optional>

namespace synchronise {

namespace {

const QString table = QStringLiteral("tblDiverQualification");
const QString globalId = QStringLiteral("DiverQualification_GUID");
const QString qualificationId = QStringLiteral("Qualification_ID");
const QString changeTime = QStringLiteral("Change_DateTime");

const TEntryColumns &columns()
{
    // These are the columns that go into digests, central selects and assignments; the GUID and
    // Change_DateTime are not among them and travel as separate parameters.
    static const TEntryColumns travelling(
        table, {qualificationId, QStringLiteral("DiverQualification_Number"),
                QStringLiteral("DiverQualification_Certificate_Date"),
                QStringLiteral("DiverQualification_Instructor_Number"),
                QStringLiteral("DiverQualification_Instructor_Name"),
                QStringLiteral("DiverQualification_Centre_Number"),
                QStringLiteral("DiverQualification_Centre_Name")});
    return travelling;
}

// One row of procDiverQualification_List, with the edit time converted by fnLocalTime and the
// travelling columns by name.
struct CentralQualification
{
    QString id;
    qint64 revision = 0;
    bool deleted = false;
    double edited = 0.0; // UTC
    QVariantMap values;
};

// A local qualification, every column by name; nothing when there is none.
std::optional<QVariantMap> localRow(const QString &where, const QVariantMap &params)
{
    const QVector<QVariantMap> rows = foundation::fnLocalRecords(
        QStringLiteral("SELECT * FROM tblDiverQualification WHERE ") + where, params);
    // Only the first match is returned; callers look rows up both by GUID and by Qualification_ID.
    if (rows.isEmpty())
        return std::nullopt;
    return rows.first();
}

std::optional<QVariantMap> localById(const QString &id)
{
    return localRow(QStringLiteral("DiverQualification_GUID = :id"), {{QStringLiteral("id"), id}});
}

// Whether the qualification is as this installation last exchanged it: unchanged since, or
// neither held nor known.
bool unchanged(const std::optional<QVariantMap> &local, const std::optional<TSyncBase> &base)
{
    // With one side missing, the result is true only when both are missing. A row added here and
    // never sent (row, no base) counts as changed, and so does a row deleted here (base, no row).
    // take() therefore leaves both for sendChanges.
    if (!local || !base)
        return !local && !base;
    return base->digest == columns().digest(*local);
}

QString qualificationName(const QVariant &id)
{
    return QStringLiteral("Your qualification ") +
           foundation::fnLocalText(QStringLiteral("SELECT Qualification_Name FROM "
                                                  "tblQualification WHERE Qualification_ID = :id"),
                                   {{QStringLiteral("id"), id}});
}

class QualificationExchange
{
public:
    QualificationExchange(TRemoteProcedures &procedures, TSyncView &view, int diverId)
        : m_procedures(procedures), m_view(view), m_diverId(diverId)
    {
    }

    // Takes in every central change above the highest revision taken in, with that revision.
    void takeIn();
    // Sends the local deletions, then the additions and changes. True when a central
    // qualification stood against one, so that it comes down now.
    bool sendChanges(double deletedAt);

private:
    QVector<CentralQualification> centralAbove(qint64 revision);
    void take(const CentralQualification &central);
    // Removes a qualification and its base from this installation.
    void removeLocal(const QString &id);
    bool sendDeletion(const QString &id, const TSyncBase &base, double deletedAt);
    bool send(const QVariantMap &local);

    TRemoteProcedures &m_procedures;
    TSyncView &m_view;
    int m_diverId;
    // Holds the per-GUID bases and the taken-in revision of this table; take, send and removeLocal
    // keep it in step with the rows.
    TSyncBases m_bases{table};
};

QVector<CentralQualification> QualificationExchange::centralAbove(qint64 revision)
{
    // Index 3 is the edit time and the travelling columns start at index 4, which is what
    // fromCentral(rows, 4) below expects; changing the select list means shifting both.
    QSqlQuery rows = m_procedures.rows(
        QStringLiteral("procDiverQualification_List"),
        {{QStringLiteral("Diver_ID"), m_diverId}, {QStringLiteral("Above_Revision"), revision}},
        QStringLiteral("CAST(DiverQualification_GUID AS text), DiverQualification_Revision, "
                       "DiverQualification_Deleted, %1, %2")
            .arg(fnCentralTimeSql(changeTime), columns().centralSelect()));
    QVector<CentralQualification> changes;
    while (platform::nextOrThrow(rows))
        changes.append({rows.value(0).toString(), rows.value(1).toLongLong(),
                        rows.value(2).toBool(), fnLocalTime(rows.value(3)),
                        columns().fromCentral(rows, 4)});
    return changes;
}

void QualificationExchange::takeIn()
{
    const QVector<CentralQualification> changes = centralAbove(m_bases.takenIn());
    // With nothing new, neither the rows nor the taken-in revision change, and no transaction is
    // opened.
    if (changes.isEmpty())
        return;
    engine::BatchTransaction transaction;
    for (const CentralQualification &central : changes)
        take(central);
    // The taken-in revision is written in the same transaction as the rows, so a cut before commit
    // takes in the same changes again next run. It relies on the list ending with its highest
    // revision.
    m_bases.setTakenIn(changes.last().revision);
    transaction.commit();
}

// A central change replaces a local qualification only when that is unchanged since the last
// exchange; a changed one goes up and the central logbook decides.
void QualificationExchange::take(const CentralQualification &central)
{
    const std::optional<QVariantMap> local = localById(central.id);
    // A row changed, deleted or added here keeps its local state, and sendChanges later sends it
    // against its base revision.
    if (!unchanged(local, m_bases.entry(central.id)))
        return;
    if (central.deleted) {
        removeLocal(central.id);
        return;
    }
    // The same qualification held here under another identity: unchanged, it is a stale
    // copy; changed, it goes up and joins this one.
    const std::optional<QVariantMap> other =
        localRow(QStringLiteral("Qualification_ID = :qualification AND "
                                "DiverQualification_GUID <> :id"),
                 {{QStringLiteral("qualification"), central.values.value(qualificationId)},
                  {QStringLiteral("id"), central.id}});
    // Example: central GUID A for Qualification_ID 7 arrives while local row B also holds 7. If B
    // matches its base, B and its base are removed before A is written. If B was edited, A is
    // skipped and B goes up in this run.
    if (other) {
        const QString otherId = other->value(globalId).toString();
        if (!unchanged(other, m_bases.entry(otherId)))
            return;
        removeLocal(otherId);
    }
    // A new row gets only its GUID and qualification here, so the UPDATE below fills every column
    // for new and existing rows alike.
    if (!local)
        foundation::fnLocalRows(
            QStringLiteral("INSERT INTO tblDiverQualification "
                           "(DiverQualification_GUID, Qualification_ID) "
                           "VALUES (:id, :qualification)"),
            {{QStringLiteral("id"), central.id},
             {QStringLiteral("qualification"), central.values.value(qualificationId)}});
    QVariantMap taken = central.values;
    taken.insert(changeTime, fnLocalEditTime(central.edited));
    // The same map supplies the column values by name and, under the name id, the key of the WHERE
    // clause.
    taken.insert(QStringLiteral("id"), central.id);
    foundation::fnLocalRows(QStringLiteral("UPDATE tblDiverQualification SET %1, %2 = :%2 "
                                           "WHERE DiverQualification_GUID = :id")
                                .arg(columns().assignments(), changeTime),
                            taken);
    // The base takes the digest of the central values, so the row just written counts as unchanged
    // until it is edited here.
    m_bases.set(central.id, {central.revision, columns().digest(central.values)});
}

void QualificationExchange::removeLocal(const QString &id)
{
    foundation::fnLocalRows(
        QStringLiteral("DELETE FROM tblDiverQualification WHERE DiverQualification_GUID = :id"),
        {{QStringLiteral("id"), id}});
    m_bases.forget(id);
}

bool QualificationExchange::sendChanges(double deletedAt)
{
    bool centralStood = false;
    // Deletions first: a qualification deleted and added again goes up as the new one.
    for (const QString &id : m_bases.keys())
        if (!localById(id))
            centralStood |= sendDeletion(id, *m_bases.entry(id), deletedAt);
    // Every local row is offered; send() itself skips one whose digest matches its base.
    for (const QVariantMap &local : foundation::fnLocalRecords(
             QStringLiteral("SELECT * FROM tblDiverQualification ORDER BY Qualification_ID")))
        centralStood |= send(local);
    return centralStood;
}

bool QualificationExchange::sendDeletion(const QString &id, const TSyncBase &base, double deletedAt)
{
    // The call carries the base revision and the local deletion stamp converted to UTC; a return
    // value of 0 is read as the central row standing.
    const int deleted = m_procedures
                            .call(QStringLiteral("procDiverQualification_Delete"),
                                  {{QStringLiteral("Diver_ID"), m_diverId},
                                   {globalId, id},
                                   {QStringLiteral("Base_Revision"), base.revision},
                                   {changeTime, fnUtcEditTime(deletedAt)}})
                            .returnValue;
    // Deleted or not, the qualification is no longer known here: when the central one
    // stood, it comes down as new.
    m_bases.forget(id);
    return deleted == 0;
}

bool QualificationExchange::send(const QVariantMap &local)
{
    const QString id = local.value(globalId).toString();
    const std::optional<TSyncBase> base = m_bases.entry(id);
    const QVariantMap values = columns().pick(local);
    const QString digest = columns().digest(values);
    // Unchanged since its base, so there is nothing to send.
    if (base && base->digest == digest)
        return false;
    // No base is written, so the row is tried again on every run until its text fits.
    if (const std::optional<TTooLong> tooLong = fnTooLong(table, values)) {
        m_view.noteNotSent(
            fnNotSentText(qualificationName(values.value(qualificationId)), *tooLong));
        return false;
    }
    QVariantMap params = values;
    params.insert(QStringLiteral("Diver_ID"), m_diverId);
    params.insert(globalId, id);
    // Base revision 0 marks a row that was never sent.
    params.insert(QStringLiteral("Base_Revision"), base ? base->revision : 0);
    params.insert(changeTime, fnUtcEditTime(local.value(changeTime).toDouble()));
    TProcedureResult sent;
    try {
        sent = m_procedures.call(QStringLiteral("procDiverQualification_Put"), params);
    } catch (const platform::DbError &e) {
        // Only a refusal that fnRefusedText can describe is noted and skipped. Any other database
        // error propagates and stops the run, leaving this row's base as it was.
        const std::optional<QString> refused =
            fnRefusedText(qualificationName(values.value(qualificationId)), e);
        if (!refused)
            throw;
        m_view.noteNotSent(*refused);
        return false;
    }
    // A return value of 1 means the local version stands.
    const bool stands = sent.returnValue == 1;
    const QString centralId = sent.output(QStringLiteral("Central_GUID")).toString();
    engine::BatchTransaction transaction;
    // When the central logbook joined the row to an existing entry, the local row takes the
    // central GUID and its old base is dropped, in the same transaction as the new base.
    if (centralId != id) {
        foundation::fnLocalRows(
            QStringLiteral("UPDATE tblDiverQualification SET "
                           "DiverQualification_GUID = :central "
                           "WHERE DiverQualification_GUID = :id"),
            {{QStringLiteral("central"), centralId}, {QStringLiteral("id"), id}});
        m_bases.forget(id);
    }
    // Lost, the local qualification counts as unchanged from its old base, so the central
    // one, above every revision taken in, replaces it.
    m_bases.set(centralId, {stands ? sent.output(QStringLiteral("Revision")).toLongLong()
                                   : (base ? base->revision : 0),
                            digest});
    transaction.commit();
    // True asks the caller for a second take-in.
    return !stands;
}

} // namespace

void subExchangeQualifications(TRemoteProcedures &procedures, TSyncView &view, int diverId,
                               double deletedAt)
{
    {
        // subGiveGlobalIds is applied and committed on its own before anything looks rows up by
        // GUID.
        engine::BatchTransaction transaction;
        foundation::subGiveGlobalIds(table, globalId);
        transaction.commit();
    }
    QualificationExchange exchange(procedures, view, diverId);
    // Taking in first lets unchanged rows absorb central changes before sending. The second
    // take-in, run only after a lost send, brings down the central versions that stood.
    exchange.takeIn();
    if (exchange.sendChanges(deletedAt))
        exchange.takeIn();
}

} // namespace synchronise
