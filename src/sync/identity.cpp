#include "identity.h"

#include "centraltime.h"
#include "engine/batchtransaction.h"
#include "engine/changetracking.h"
#include "engine/recordrules.h"
#include "entrycolumns.h"
#include "foundation/queries.h"
#include "platform/daytime.h"
#include "platform/dberror.h"
#include "platform/secrets.h"
#include "profileexchange.h"
#include "remoteprocedures.h"
#include "remotetransaction.h"
#include "syncerror.h"
#include "syncsteps.h"
#include "textfit.h"

namespace synchronise {

namespace {

QString text(const QVariantMap &row, const char *column)
{
    return row.value(QLatin1String(column)).toString();
}

QVariantMap profileParameters(const QVariantMap &diver)
{
    return fnProfileColumns().pick(diver);
}

void execLocal(const QString &sql, const QVariantMap &params = {})
{
    foundation::fnLocalRows(sql, params);
}

void setDiverOnEveryLog(int diverId)
{
    execLocal(QStringLiteral("UPDATE tblLog SET Diver_ID = :id"),
              {{QStringLiteral("id"), diverId}});
}

// Calls a function whose refusal with the given SQLSTATE is the diver's to know: it is
// thrown as a SyncError telling `told`; any other failure is thrown as it is.
TProcedureResult callTelling(TRemoteProcedures &procedures, const QString &procedure,
                             const QVariantMap &params, const char *sqlState, const QString &told)
{
    try {
        return procedures.call(procedure, params);
    } catch (const platform::DbError &e) {
        if (!e.message().contains(QLatin1String(sqlState)))
            throw;
        throw SyncError(told);
    }
}

// A secret kept sealed in the diver row; empty when there is none or this computer cannot
// open it.
QString storedSecret(const QVariantMap &diver, const char *column)
{
    const QString stored = text(diver, column);
    if (stored.isEmpty())
        return {};
    try {
        return platform::unprotectSecret(stored).value_or(QString());
    } catch (const std::runtime_error &) {
        return {};
    }
}

// The web login and the installation's key, as the internet logbook gave them.
struct TCentralLogin
{
    int id = 0;
    QString userName;
    QString password;
    QString syncKey;
};

// Keeps the web login and the key in the diver row, sealed; the creation token has served
// once the key is kept.
void storeLogin(const TCentralLogin &login)
{
    execLocal(QStringLiteral("UPDATE tblDiver SET Login_ID = :login, Login_Username = :user, "
                             "Login_Password = :password, Diver_Sync_Key = :key, "
                             "Diver_Creation_Token = NULL"),
              {{QStringLiteral("login"), login.id},
               {QStringLiteral("user"), login.userName},
               {QStringLiteral("password"), platform::protectSecret(login.password)},
               {QStringLiteral("key"), platform::protectSecret(login.syncKey)}});
}

// Makes the token of a new diver's creation and keeps it before the internet logbook hears
// of it, so that a run cut at any moment after leaves the next run able to ask for the
// same creation again.
QString newCreationToken()
{
    const QString token = platform::newRandomToken();
    execLocal(QStringLiteral("UPDATE tblDiver SET Diver_Creation_Token = :token"),
              {{QStringLiteral("token"), platform::protectSecret(token)}});
    return token;
}

// Creates the central diver and login as one central transaction (the internet logbook
// queues the welcome message itself), then keeps the identity locally. The internet
// logbook gives a creation it made with the same token again instead of a second diver.
int createDiver(TRemoteProcedures &procedures, const QVariantMap &diver, const QString &token,
                TSyncSummary &summary)
{
    const double now = platform::daytime::now();
    RemoteTransaction central;
    QVariantMap params = profileParameters(diver);
    params.insert(QStringLiteral("Creation_Token"), token);
    params.insert(QStringLiteral("Change_DateTime"), fnUtcEditTime(now));
    // Each address may register only a few divers an hour (SQLSTATE 54000).
    const TProcedureResult created = callTelling(
        procedures, QStringLiteral("procDiver_Insert"), params, "54000",
        QStringLiteral("The internet logbook registers only a few new divers from one address "
                       "in an hour. Please synchronise again later.\nProgram has not "
                       "synchronised."));
    const int diverId = created.returnValue;
    const QString key = created.output(QStringLiteral("Sync_Key")).toString();
    if (diverId <= 0 || key.isEmpty())
        throw SyncError(QStringLiteral("The internet logbook did not create the diver."));
    procedures.setSyncKey(key);
    const TProcedureResult login = procedures.call(
        QStringLiteral("procDiver_Make_Login"),
        {{QStringLiteral("Diver_ID"), diverId}, {QStringLiteral("Creation_Token"), token}});
    central.commit();

    engine::BatchTransaction local;
    setDiverOnEveryLog(diverId);
    storeLogin({login.returnValue, login.output(QStringLiteral("Login_Username")).toString(),
                login.output(QStringLiteral("Login_Password")).toString(), key});
    execLocal(QStringLiteral("UPDATE tblDiver SET Diver_ID = :id, Change_DateTime = :time"),
              {{QStringLiteral("id"), diverId}, {QStringLiteral("time"), now}});
    engine::subStampTable(QStringLiteral("tblDiver"), now);
    local.commit();
    summary.newLogin = TNewLogin{login.output(QStringLiteral("Login_Username")).toString(),
                                 login.output(QStringLiteral("Login_Password")).toString(),
                                 text(diver, "Diver_Email"),
                                 login.output(QStringLiteral("Welcome_Queued")).toBool()};
    return diverId;
}

// A diver not known centrally yet says who they are before the internet logbook registers
// them; the diver row as it is then.
QVariantMap namedDiver(TSyncPrompts &prompts)
{
    const QVariantMap diver = fnLocalDiver();
    if (engine::fnDiverHasName(text(diver, "Diver_First_Name"), text(diver, "Diver_Last_Name")))
        return diver;
    if (!prompts.askWhoYouAre())
        throw SyncError(QStringLiteral("The internet logbook registers you by your name: please "
                                       "enter your first and last name.\nProgram has not "
                                       "synchronised."));
    return fnLocalDiver();
}

bool keyIsValid(TRemoteProcedures &procedures, int diverId, const QString &key)
{
    return !key.isEmpty() &&
           procedures
                   .call(QStringLiteral("procSyncKey_Check"),
                         {{QStringLiteral("Diver_ID"), diverId}, {QStringLiteral("Sync_Key"), key}})
                   .returnValue == 1;
}

// A known diver's installation without a valid key claims one with the web login. The
// claim says only whether the login must wait first; whether it was right shows when the
// key is checked after it, in the next central transaction. The login is then kept as the
// first installation keeps it, under the user name the internet logbook knows it by.
void obtainSyncKey(TRemoteProcedures &procedures, TSyncPrompts &prompts, int diverId)
{
    TWebLogin login;
    if (!prompts.askWebLogin(login))
        throw SyncError(QStringLiteral("Program has not synchronised."));
    const TProcedureResult claimed = procedures.call(
        QStringLiteral("procSyncKey_Insert"), {{QStringLiteral("Diver_ID"), diverId},
                                               {QStringLiteral("Login_Name"), login.name},
                                               {QStringLiteral("Login_Password"), login.password}});
    const int wait = claimed.output(QStringLiteral("Wait_Seconds")).toInt();
    if (wait > 0)
        throw SyncError(QStringLiteral("There were too many failed logins with your web login. "
                                       "Please wait %1 seconds before you try again.\nProgram "
                                       "has not synchronised.")
                            .arg(wait));
    const QString key = claimed.output(QStringLiteral("Sync_Key")).toString();
    if (!keyIsValid(procedures, diverId, key))
        throw SyncError(QStringLiteral("The user name or password of your web login is not "
                                       "right.\nProgram has not synchronised."));
    procedures.setSyncKey(key);
    const TProcedureResult webLogin =
        procedures.call(QStringLiteral("procDiver_Login"), {{QStringLiteral("Diver_ID"), diverId}});
    storeLogin({webLogin.returnValue, webLogin.output(QStringLiteral("Login_Username")).toString(),
                login.password, key});
}

} // namespace

QVariantMap fnLocalDiver()
{
    const QVector<QVariantMap> divers = foundation::fnLocalRecords(
        QStringLiteral("SELECT * FROM tblDiver ORDER BY Diver_Seq LIMIT 1"));
    if (divers.isEmpty())
        throw SyncError(QStringLiteral("The logbook has no diver to synchronise."));
    return divers.first();
}

QString fnStoredSyncKey(const QVariantMap &diver)
{
    return storedSecret(diver, "Diver_Sync_Key");
}

int fnEstablishIdentity(TRemoteProcedures &procedures, TSyncPrompts &prompts, TSyncSummary &summary)
{
    QVariantMap diver = fnLocalDiver();
    int diverId = diver.value(QStringLiteral("Diver_ID")).toInt();
    const bool knownLocally = diverId > 0;
    if (!knownLocally) {
        diver = namedDiver(prompts);
        // Without its identity nothing of the run can go on.
        if (const std::optional<TTooLong> tooLong =
                fnTooLong(QStringLiteral("tblDiver"), profileParameters(diver)))
            throw SyncError(fnNotSentText(QStringLiteral("Your profile"), *tooLong) +
                            QStringLiteral("\nProgram has not synchronised."));
        // A token kept by an earlier run may have made the diver already: the look-up then
        // leaves it to the creation, which gives that diver again.
        QString token = storedSecret(diver, "Diver_Creation_Token");
        diverId =
            procedures
                .call(QStringLiteral("procDiver_Find"),
                      {{QStringLiteral("Country_ID"), diver.value(QStringLiteral("Country_ID"))},
                       {QStringLiteral("Diver_First_Name"), text(diver, "Diver_First_Name")},
                       {QStringLiteral("Diver_Last_Name"), text(diver, "Diver_Last_Name")},
                       {QStringLiteral("Diver_Email"), text(diver, "Diver_Email")},
                       {QStringLiteral("Creation_Token"), token}})
                .returnValue;
        if (diverId == 0) {
            if (token.isEmpty())
                token = newCreationToken();
            return createDiver(procedures, diver, token, summary);
        }
    }
    const QString key = fnStoredSyncKey(diver);
    if (keyIsValid(procedures, diverId, key))
        procedures.setSyncKey(key);
    else
        obtainSyncKey(procedures, prompts, diverId);
    if (!knownLocally)
        setDiverOnEveryLog(diverId);
    return diverId;
}

} // namespace synchronise
