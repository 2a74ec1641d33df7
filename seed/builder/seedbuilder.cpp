#include "seedbuilder.h"

#include "csvreader.h"
#include "foundation/schema.h"
#include "mappictures.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <stdexcept>

namespace seed {

namespace {

using foundation::schema::Type;

const char *connectionName = "seed";

struct Source
{
    QString path;
    QString table;
};

[[noreturn]] void fail(const QString &message)
{
    throw std::runtime_error(message.toStdString());
}

void exec(QSqlQuery &query, const QString &sql)
{
    if (!query.exec(sql))
        fail(QStringLiteral("%1: %2").arg(sql, query.lastError().text()));
}

QVariant convert(const QString &text, const foundation::schema::Column &column,
                 const QString &where)
{
    bool ok = true;
    QVariant value;
    switch (column.type) {
    case Type::Long:
    case Type::Integer:
    case Type::Byte:
    case Type::YesNo:
        value = text.toLongLong(&ok);
        break;
    case Type::Decimal:
    case Type::Double:
    case Type::DateTime:
        value = text.toDouble(&ok);
        break;
    case Type::Text:
        if (text.size() > column.width)
            fail(QStringLiteral("%1: %2 is longer than %3 characters")
                     .arg(where, column.name)
                     .arg(column.width));
        value = text;
        break;
    case Type::Memo:
    case Type::Binary:
        value = text;
        break;
    }
    if (!ok)
        fail(QStringLiteral("%1: %2 is not a number: %3").arg(where, column.name, text));
    return value;
}

void load(QSqlDatabase &db, const Source &source)
{
    const foundation::schema::Table &table = foundation::schema::table(source.table);
    const CsvTable csv = readCsv(source.path);
    QStringList holders;
    for (const QString &name : csv.header) {
        if (!table.column(name))
            fail(QStringLiteral("%1: %2 has no column %3").arg(source.path, source.table, name));
        holders.append(QStringLiteral("?"));
    }
    QSqlQuery insert(db);
    const QString sql =
        QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
            .arg(source.table, csv.header.join(QLatin1Char(',')), holders.join(QLatin1Char(',')));
    if (!insert.prepare(sql))
        fail(QStringLiteral("%1: %2").arg(sql, insert.lastError().text()));
    // The planner's surface-interval bounds are written in minutes; the table keeps time spans.
    const int minutesColumn = source.table == QLatin1String("tblPlannerSI")
                                  ? int(csv.header.indexOf(QStringLiteral("PlannerSI_Time_To")))
                                  : -1;
    for (int r = 0; r < csv.rows.size(); ++r) {
        const QString where = QStringLiteral("%1 row %2").arg(source.path).arg(r + 2);
        for (int c = 0; c < csv.header.size(); ++c) {
            const auto &field = csv.rows[r][c];
            QVariant value =
                field ? convert(*field, *table.column(csv.header[c]), where) : QVariant();
            if (c == minutesColumn && !value.isNull())
                value = value.toDouble() / 1440.0;
            insert.bindValue(c, value);
        }
        if (!insert.exec())
            fail(QStringLiteral("%1: %2").arg(where, insert.lastError().text()));
    }
}

QVector<Source> sources(const QString &folder)
{
    QVector<Source> result;
    const QDir data(folder + QStringLiteral("/data"));
    for (const QString &file :
         data.entryList({QStringLiteral("tbl*.csv")}, QDir::Files, QDir::Name))
        result.append({data.filePath(file), file.chopped(4)});
    const QDir planner(folder + QStringLiteral("/planner"));
    result.append(
        {planner.filePath(QStringLiteral("planner_pg.csv")), QStringLiteral("tblPlannerPG")});
    result.append({planner.filePath(QStringLiteral("planner_repeat.csv")),
                   QStringLiteral("tblPlannerRepeat")});
    result.append(
        {planner.filePath(QStringLiteral("planner_si.csv")), QStringLiteral("tblPlannerSI")});
    return result;
}

// The starting rows carry no global identity: every logbook made from this file gives them
// its own when it is first opened, so that no two installations share one.
void leaveIdentitiesToEachLogbook(QSqlQuery &query)
{
    for (const foundation::schema::Table &table : foundation::schema::tables())
        for (const foundation::schema::Column &column : table.columns)
            if (column.identity && column.until > foundation::schema::currentVersion)
                exec(query, QStringLiteral("UPDATE %1 SET %2 = NULL").arg(table.name, column.name));
}

} // namespace

void buildSeedDatabase(const QString &sourceFolder, const QString &target)
{
    const QString partial = target + QStringLiteral(".partial");
    QFile::remove(partial);
    {
        QSqlDatabase db =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QLatin1String(connectionName));
        db.setDatabaseName(partial);
        if (!db.open())
            fail(QStringLiteral("cannot create %1: %2").arg(partial, db.lastError().text()));
        QSqlQuery query(db);
        exec(query, QStringLiteral("PRAGMA journal_mode=DELETE"));
        db.transaction();
        for (const QString &statement : foundation::schema::createStatements())
            exec(query, statement);
        for (const Source &source : sources(sourceFolder))
            load(db, source);
        addMapPictures(db, sourceFolder);
        leaveIdentitiesToEachLogbook(query);
        db.commit();
        exec(query, QStringLiteral("VACUUM"));
        query.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase(QLatin1String(connectionName));
    QFile::remove(target);
    if (!QFile::rename(partial, target))
        fail(QStringLiteral("cannot write %1").arg(target));
}

} // namespace seed
