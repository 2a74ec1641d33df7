#include "schemaupgrade.h"

#include "context.h"
#include "globalid.h"
#include "platform/dberror.h"
#include "queries.h"
#include "schema.h"

#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVector>
#include <functional>

namespace foundation {

namespace {

// One statement of an upgrade step. Most are SQL; a few are things SQLite cannot
// say in one statement (dropping a named constraint) and run as an action.
struct UpgradeStatement
{
    QString sql;
    std::function<bool()> action; // empty for plain SQL

    bool run() const;
};

bool UpgradeStatement::run() const
{
    if (!action)
        return fnExecSQL(sql);
    if (action())
        return true;
    subReportFailedStatement(sql);
    return false;
}

// Rebuilds a table without one named constraint, keeping its rows and indexes.
// False when the table has no such constraint.
bool fnDropConstraint(const QString &table, const QString &constraint)
{
    QSqlDatabase db = QSqlDatabase::database(QLatin1String(localConnection), false);
    QSqlQuery query(db);
    query.prepare(
        QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = :t"));
    query.bindValue(QStringLiteral(":t"), table);
    if (!query.exec() || !query.next())
        return false;
    const QString create = query.value(0).toString();
    const QRegularExpression clause(
        QStringLiteral(",\\s*CONSTRAINT\\s+%1\\s+[^,()]*(\\([^)]*\\)[^,()]*)*(?=,|\\)\\s*$)")
            .arg(QRegularExpression::escape(constraint)),
        QRegularExpression::CaseInsensitiveOption);
    QString rebuilt = create;
    rebuilt.remove(clause);
    if (rebuilt == create)
        return false;
    query.prepare(
        QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'index' AND tbl_name = :t "
                       "AND sql IS NOT NULL"));
    query.bindValue(QStringLiteral(":t"), table);
    if (!query.exec())
        return false;
    QStringList indexes;
    while (query.next())
        indexes.append(query.value(0).toString());
    query.finish();

    const QString scratch = table + QStringLiteral("_rebuild");
    rebuilt.replace(
        QRegularExpression(
            QStringLiteral("^CREATE\\s+TABLE\\s+\"?%1\"?").arg(QRegularExpression::escape(table)),
            QRegularExpression::CaseInsensitiveOption),
        QStringLiteral("CREATE TABLE ") + scratch);
    // All or nothing: the table is never left half rebuilt.
    if (!db.transaction())
        return false;
    const QStringList steps =
        QStringList{rebuilt, QStringLiteral("INSERT INTO %1 SELECT * FROM %2").arg(scratch, table),
                    QStringLiteral("DROP TABLE %1").arg(table),
                    QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(scratch, table)} +
        indexes;
    for (const QString &statement : steps)
        if (!query.exec(statement)) {
            query.finish();
            db.rollback();
            return false;
        }
    return db.commit();
}

UpgradeStatement sql(const QString &text)
{
    return {text, {}};
}

UpgradeStatement dropConstraint(const QString &table, const QString &constraint)
{
    return {QStringLiteral("ALTER TABLE %1 DROP CONSTRAINT %2").arg(table, constraint),
            [=] { return fnDropConstraint(table, constraint); }};
}

QVector<UpgradeStatement> step5to6()
{
    return {
        sql("CREATE TABLE tblLocationRegion (Location_Seq INTEGER NOT NULL, "
            "Region_Seq INTEGER NOT NULL, Location_ID INTEGER NULL, Region_ID INTEGER NULL, "
            "CONSTRAINT PK_TBLLOCATIONREGION PRIMARY KEY (Region_Seq, Location_Seq))"),
        sql("CREATE INDEX LocationRegion_ID ON tblLocationRegion (Location_ID, Region_ID)"),
        // A site without a region cannot be linked; it must not cost the other sites theirs.
        sql("INSERT OR IGNORE INTO tblLocationRegion SELECT Location_Seq, Region_Seq, Location_ID, "
            "Region_ID FROM tblLocation"),
        sql("INSERT INTO tblSynchronise (Synchronise_Table_Name, Synchronise_Name, "
            "Synchronise_Method, Synchronise_Order) VALUES (" +
            fnQuoted(QStringLiteral("tblLocationRegion")) + "," +
            fnQuoted(QStringLiteral("Dive Site - Region")) + ", 8, 21)"),
        sql("UPDATE tblLocationRegion SET Location_ID = NULL WHERE Location_ID = 0"),
        sql("UPDATE tblLocationRegion SET Region_ID = NULL WHERE Region_ID = 0"),
        sql("DROP INDEX Livaboard_ID"),
        sql("ALTER TABLE tblLocation DROP COLUMN Livaboard_ID"),
        sql("DROP INDEX tblLocationRegion_Seq"),
        sql("DROP INDEX Region_ID"),
        sql("ALTER TABLE tblLocation DROP COLUMN Region_ID"),
        sql("DROP INDEX Location_Name"),
        dropConstraint(QStringLiteral("tblLocation"), QStringLiteral("tblRegiontblLocation")),
        sql("ALTER TABLE tblLocation DROP COLUMN Region_Seq"),
        dropConstraint(QStringLiteral("tblOperatorRegion"),
                       QStringLiteral("tblRegiontblOperatorRegion")),
        sql("CREATE INDEX idxRegionOperator ON tblOperatorRegion (Region_ID, Operator_ID)"),
        sql("CREATE INDEX idxLocation_Name ON tblLocation (Location_Name)"),
    };
}

QVector<UpgradeStatement> step6to7()
{
    QVector<UpgradeStatement> s{
        sql("DROP INDEX CountryID"),
        sql("UPDATE tblCountry SET Country_Code = 'FR' WHERE Country_Code = 'F2'"),
        sql("UPDATE tblCountry SET Country_Code = 'US' WHERE Country_Code = 'U2'"),
    };
    const char *added[][3] = {
        {"tblLocation", "Location_Level", "REAL NULL DEFAULT 0"},
        {"tblLocation", "Location_Drift", "INTEGER DEFAULT 0"},
        {"tblLocation", "Location_Night", "INTEGER DEFAULT 0"},
        {"tblLocation", "Location_Snorkel", "INTEGER DEFAULT 0"},
        {"tblLocation", "Location_Depth_Text", "VARCHAR(250)"},
        {"tblLocation", "Location_Visibility", "VARCHAR(100)"},
        {"tblLocation", "Location_Access", "REAL NULL DEFAULT 0"},
        {"tblLocation", "Location_Dive_Plan", "TEXT"},
        {"tblLocation", "Location_Conditions", "TEXT"},
        {"tblLocation", "Location_Overview", "TEXT"},
        {"tblLocation", "Location_What_To_See", "TEXT"},
        {"tblLocation", "Location_How_To_Get_There", "TEXT"},
        {"tblLocation", "Location_Google", "TEXT"},
        {"tblLocation", "Location_Map", "BLOB"},
        {"tblLocation", "Location_Private", "INTEGER DEFAULT 0"},
        {"tblLocation", "Location_Publish", "INTEGER DEFAULT 0"},
        {"tblLocation", "Location_Author_ID", "REAL"},
        {"tblLocation", "Location_Author_Name", "VARCHAR(100)"},
        {"tblLocation", "Location_Author_Email", "VARCHAR(100)"},
        {"tblLocation", "Location_Author_WWW", "VARCHAR(100)"},
        {"tblRegion", "Region_Overview", "TEXT"},
        {"tblRegion", "Region_Private", "INTEGER DEFAULT 0"},
        {"tblRegion", "Region_Publish", "INTEGER DEFAULT 0"},
        {"tblRegion", "Region_Author_ID", "REAL"},
        {"tblRegion", "Region_Author_Name", "VARCHAR(100)"},
        {"tblRegion", "Region_Author_Email", "VARCHAR(100)"},
        {"tblRegion", "Region_Author_WWW", "VARCHAR(100)"},
    };
    for (const auto &a : added)
        s.append(sql(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3")
                         .arg(QLatin1String(a[0]), QLatin1String(a[1]), QLatin1String(a[2]))));
    // Widening three region texts needs nothing in SQLite, which keeps any length.
    return s;
}

QVector<UpgradeStatement> step7to8()
{
    return {
        sql("ALTER TABLE tblLocation ADD COLUMN Location_Published INTEGER DEFAULT 0"),
        sql("ALTER TABLE tblRegion ADD COLUMN Region_Published INTEGER DEFAULT 0"),
    };
}

QVector<UpgradeStatement> step8to9()
{
    QVector<UpgradeStatement> s;
    for (const char *c : {"System_Author_Name", "System_Author_Email", "System_Author_WWW"})
        s.append(sql(QStringLiteral("ALTER TABLE tblSystem DROP COLUMN ") + QLatin1String(c)));
    for (const char *c : {"Diver_WWW", "Diver_Facebook", "Diver_YouTube", "Diver_Twitter",
                          "Diver_LinkedIn", "Diver_Flickr"})
        s.append(sql(QStringLiteral("ALTER TABLE tblDiver ADD COLUMN %1 VARCHAR(100)")
                         .arg(QLatin1String(c))));
    for (const char *table : {"tblLocation", "tblRegion"}) {
        const QString prefix = QLatin1String(table + 3);
        for (const char *site : {"Facebook", "YouTube", "Twitter", "LinkedIn", "Flickr"})
            s.append(sql(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2_Author_%3 VARCHAR(100)")
                             .arg(QLatin1String(table), prefix, QLatin1String(site))));
    }
    return s;
}

// Adds a column of the current version as the table definition has it, unless the table has
// it already (or is not there), so that running it twice does no harm. A failure is reported
// as any failed statement.
void addMissingColumn(const QString &table, const QString &column)
{
    // 0: no such table, 1: the table without the column, 2: both there.
    const int found =
        fnLocalInteger(QStringLiteral("SELECT (COUNT(*) > 0) + (SUM(name = :column) > 0) "
                                      "FROM pragma_table_info(%1)")
                           .arg(fnQuoted(table)),
                       {{QStringLiteral("column"), column}});
    if (found == 1)
        fnExecSQL(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3")
                      .arg(table, column, schema::sqlType(*schema::table(table).column(column))));
}

// The columns that came with version 10, as the table definitions have them, global
// identities with what gives new rows theirs (the rows there are get theirs afterwards).
// Each statement may run again after a cut.
QVector<UpgradeStatement> step9to10()
{
    QVector<UpgradeStatement> s;
    for (const schema::Table &table : schema::tables())
        for (const schema::Column &column : table.columns) {
            if (column.since != 10)
                continue;
            s.append({QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(table.name, column.name),
                      [&table, &column] {
                          addMissingColumn(table.name, column.name);
                          return true;
                      }});
            if (column.identity)
                for (const QString &statement : schema::identityStatements(table.name, column.name))
                    s.append(sql(statement));
        }
    return s;
}

// Rows without a global identity (from an older version, or from the starting database) get
// one of their own; the index finds them, so this costs nothing once all have one.
void giveMissingIdentities()
{
    for (const QString &statement : schema::missingIdentityStatements())
        fnExecSQL(statement);
}

// The author details of the diver go to the system row before version 9 moves them.
void copyDiverToSystemAuthor()
{
    QSqlQuery query = fnNewLocalQuery();
    platform::execOrThrow(query,
                          QStringLiteral("SELECT tblDiver.Diver_First_Name || ' ' || "
                                         "tblDiver.Diver_Last_Name AS Diver_Name, Diver_Email\n"
                                         "FROM tblDiver"));
    QString name, email;
    if (query.next()) {
        name = query.value(0).toString();
        email = query.value(1).toString();
    }
    query.finish();
    fnExecSQL(QStringLiteral("UPDATE tblSystem SET System_Author_Name = :name"),
              {{QStringLiteral("name"), name}});
    fnExecSQL(QStringLiteral("UPDATE tblSystem SET System_Author_Email = :email"),
              {{QStringLiteral("email"), email}});
}

// Tables and columns of the current version that came after some files of it were written:
// a file that lacks one gets it, whatever version it came from. Qualifications without a
// global identity get one, also those a program from before it wrote since.
void addLateParts()
{
    const schema::Table &syncBase = schema::table(QStringLiteral("tblSyncBase"));
    if (fnLocalInteger(QStringLiteral("SELECT COUNT(*) FROM pragma_table_info(%1)")
                           .arg(fnQuoted(syncBase.name))) == 0)
        fnExecSQL(schema::createTableStatement(syncBase));
    const struct
    {
        const char *table, *column;
    } lateColumns[] = {{"tblDiverQualification", "Change_DateTime"},
                       {"tblDiver", "Diver_Sync_Key"},
                       {"tblDiverQualification", "DiverQualification_GUID"},
                       {"tblDiver", "Diver_Log_Revision"},
                       {"tblLog", "Log_Global_ID"},
                       {"tblLog", "Log_Revision"},
                       {"tblRegion", "Region_Withdrawn_ID"},
                       {"tblLocation", "Location_Withdrawn_ID"},
                       {"tblDiver", "Diver_Creation_Token"}};
    for (const auto &late : lateColumns)
        addMissingColumn(QLatin1String(late.table), QLatin1String(late.column));
    subGiveGlobalIds(QStringLiteral("tblDiverQualification"),
                     QStringLiteral("DiverQualification_GUID"));
}

void runAll(const QVector<UpgradeStatement> &statements)
{
    for (const UpgradeStatement &s : statements)
        s.run();
}

QVector<UpgradeStatement> upgradeStep(int fromVersion)
{
    switch (fromVersion) {
    case 5:
        return step5to6();
    case 6:
        return step6to7();
    case 7:
        return step7to8();
    case 8:
        return step8to9();
    case 9:
        return step9to10();
    default:
        return {};
    }
}

} // namespace

// Every dive gets its global identity where it is first written, whichever code writes
// it; a dive from before identities gets one now.
void subGiveDivesGlobalIdentity()
{
    const QString identity = QStringLiteral("lower(hex(randomblob(16)))");
    fnExecSQL(QStringLiteral("CREATE TRIGGER IF NOT EXISTS trgLog_Global_ID AFTER INSERT ON tblLog "
                             "WHEN NEW.Log_Global_ID IS NULL BEGIN UPDATE tblLog SET "
                             "Log_Global_ID = %1 WHERE Log_Seq = NEW.Log_Seq; END")
                  .arg(identity));
    // Only the dives still without one are indexed, so finding them costs nothing at each
    // start of a large logbook.
    fnExecSQL(QStringLiteral("CREATE INDEX IF NOT EXISTS idxLog_Without_Global_ID ON tblLog "
                             "(Log_Seq) WHERE Log_Global_ID IS NULL"));
    fnExecSQL(QStringLiteral("UPDATE tblLog SET Log_Global_ID = %1 WHERE Log_Global_ID IS NULL")
                  .arg(identity));
}

void subUpgradeSchema(Context &context)
{
    const int stored = fnLocalInteger(QStringLiteral("SELECT System_Version FROM tblSystem"));
    context.schemaVersion = stored;
    if (stored > schema::currentVersion)
        return;
    if (stored == schema::currentVersion) {
        addLateParts();
        giveMissingIdentities();
        subGiveDivesGlobalIdentity();
        return;
    }
    for (int from = 5; from < schema::currentVersion; ++from) {
        if (context.schemaVersion != from)
            continue;
        context.schemaVersion = from + 1;
        runAll(upgradeStep(from));
        if (from == 6)
            copyDiverToSystemAuthor();
    }
    addLateParts();
    giveMissingIdentities();
    subGiveDivesGlobalIdentity();
    fnExecSQL(QStringLiteral("UPDATE tblSystem SET System_Version = ") +
              QString::number(schema::currentVersion));
}

} // namespace foundation
