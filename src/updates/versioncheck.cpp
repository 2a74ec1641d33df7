#include "versioncheck.h"

#include "updatemessages.h"

#include "engine/batchtransaction.h"
#include "foundation/queries.h"
#include "foundation/versions.h"
#include "platform/dberror.h"
#include "platform/error.h"
#include "platform/secrets.h"

#include <QDir>
#include <QSqlQuery>
#include <QVariant>
#include <QVariantMap>

#include <stdexcept>

namespace updates {

namespace {

// Reported for a file that is missing or carries no version; its parts are all numbers, so the
// comparison can still read it.
const QString noVersion = QStringLiteral("0.0.0.0");

// Rethrows a std::invalid_argument from the comparison as platform::Error quoting the central
// text. Because this happens inside fnStoreVersions before commit, the rows are left as they were.
int compareVersions(const QString &central, const QString &local)
{
    try {
        return foundation::fnCompareVersions(central, local);
    } catch (const std::invalid_argument &) {
        throw platform::Error(
            QStringLiteral("The version \"%1\" of the program list is not a version number.")
                .arg(central));
    }
}

} // namespace

QString fnLocalVersion(const QString &programFolder, const QString &fileName)
{
    const QString version = foundation::fnFileVersion(QDir(programFolder).filePath(fileName));
    return version.isEmpty() ? noVersion : version;
}

QList<TCentralVersion> fnReadCentralVersions()
{
    // Columns are read by position, so their order in the SELECT must match the fields of
    // TCentralVersion: name, file name, number, then the FTP server, user, password and folder.
    QSqlQuery query = foundation::fnNewRemoteQuery();
    platform::execOrThrow(
        query,
        QStringLiteral("SELECT Version_Program_Name, Version_Program_FileName, Version_Number, "
                       "Version_FTP_Server, Version_FTP_User, Version_FTP_Password, "
                       "Version_FTP_Folder FROM tblVersion"));
    QList<TCentralVersion> rows;
    while (query.next()) {
        rows.append({query.value(0).toString(),
                     query.value(1).toString(),
                     query.value(2).toString(),
                     {query.value(3).toString(), query.value(4).toString(),
                      query.value(5).toString(), query.value(6).toString()}});
    }
    return rows;
}

int fnStoreVersions(const QList<TCentralVersion> &central, const QString &programFolder)
{
    engine::BatchTransaction transaction;
    for (const TCentralVersion &row : central) {
        const QString local = fnLocalVersion(programFolder, row.fileName);
        // Builds the values before any write, so a version that cannot be parsed throws while the
        // transaction is still uncommitted. The password is sealed with protectSecret, and the
        // same named values are bound to both the UPDATE and the INSERT.
        const QVariantMap values{
            {QStringLiteral(":name"), row.programName},
            {QStringLiteral(":file"), row.fileName},
            {QStringLiteral(":number"), row.number},
            {QStringLiteral(":local"), local},
            {QStringLiteral(":status"), compareVersions(row.number, local)},
            {QStringLiteral(":server"), row.source.server},
            {QStringLiteral(":user"), row.source.user},
            {QStringLiteral(":password"), platform::protectSecret(row.source.password)},
            {QStringLiteral(":folder"), row.source.folder}};
        // The local row of the file is kept and updated; a file new to the list gets one.
        QSqlQuery update = foundation::fnNewLocalQuery();
        update.prepare(QStringLiteral(
            "UPDATE tblVersion SET Version_Program_FileName = :file, Version_Number = :number, "
            "Version_Local_Number = :local, Version_Status = :status, Version_FTP_Server = "
            ":server, Version_FTP_User = :user, Version_FTP_Password = :password, "
            "Version_FTP_Folder = :folder WHERE Version_Program_Name = :name"));
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            update.bindValue(it.key(), it.value());
        platform::execOrThrow(update);
        // Zero affected rows means no local row has this program name, so one is inserted. When
        // the central list holds the same name twice, the second row updates the one the first
        // inserted, so the last row wins.
        if (update.numRowsAffected() > 0)
            continue;
        QSqlQuery insert = foundation::fnNewLocalQuery();
        insert.prepare(QStringLiteral(
            "INSERT INTO tblVersion (Version_Program_Name, Version_Program_FileName, "
            "Version_Number, Version_Local_Number, Version_Status, Version_FTP_Server, "
            "Version_FTP_User, Version_FTP_Password, Version_FTP_Folder) VALUES (:name, "
            ":file, :number, :local, :status, :server, :user, :password, :folder)"));
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            insert.bindValue(it.key(), it.value());
        platform::execOrThrow(insert);
    }
    // Commits only after every row has been written. The count then covers every local row with
    // status 1, including rows whose program no longer appears in the central list.
    transaction.commit();
    return foundation::fnLocalInteger(
        QStringLiteral("SELECT COUNT(*) FROM tblVersion WHERE Version_Status = 1"));
}

// The statement has no WHERE, so the given day value is written into every row of tblSystem.
void subSetLastUpdate(double today)
{
    QSqlQuery query = foundation::fnNewLocalQuery();
    query.prepare(QStringLiteral("UPDATE tblSystem SET System_Last_Update = :today"));
    query.bindValue(QStringLiteral(":today"), today);
    platform::execOrThrow(query);
}

std::optional<TUpdateOffer> fnNewerVersionOffer()
{
    // Ordering by program name makes the choice stable when several rows are newer; only the first
    // row is offered.
    QSqlQuery query = foundation::fnLocalRows(
        QStringLiteral("SELECT Version_FTP_Server, Version_FTP_User, Version_FTP_Password, "
                       "Version_FTP_Folder, Version_Number FROM tblVersion WHERE "
                       "Version_Status = 1 ORDER BY Version_Program_Name"));
    if (!query.next())
        return std::nullopt;
    // When the stored password cannot be unsealed, no offer is made even though a newer row
    // exists.
    const auto password = platform::unprotectSecret(query.value(2).toString());
    if (!password)
        return std::nullopt;
    return TUpdateOffer{{query.value(0).toString(), query.value(1).toString(), *password,
                         query.value(3).toString()},
                        query.value(4).toString()};
}

QString fnRunningVersion(const QString &programFolder)
{
    // Looks up the file named programName exactly as it stands, inside the program folder.
    return fnLocalVersion(programFolder, QString::fromLatin1(programName));
}

} // namespace updates
