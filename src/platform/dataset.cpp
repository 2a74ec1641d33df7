#include "dataset.h"

#include "dberror.h"

#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>

namespace platform {

Record::Record(const QHash<QString, int> *columns, QVector<QVariant> values)
    : m_columns(columns), m_values(std::move(values))
{
}

QVariant Record::value(const QString &column) const
{
    const int i = m_columns ? m_columns->value(column, -1) : -1;
    if (i < 0)
        throw DbError(QStringLiteral("Field '%1' not found").arg(column));
    return m_values.at(i);
}

void Record::setValue(const QString &column, const QVariant &value)
{
    const int i = m_columns ? m_columns->value(column, -1) : -1;
    if (i < 0)
        throw DbError(QStringLiteral("Field '%1' not found").arg(column));
    m_values[i] = value;
}

bool Record::hasColumn(const QString &column) const
{
    return m_columns && m_columns->contains(column);
}

DataSet::DataSet(const QString &connectionName, QObject *parent)
    : QObject(parent), m_connectionName(connectionName)
{
}

DataSet::~DataSet() = default;

void DataSet::setSql(const QString &sql)
{
    if (isOpen())
        close();
    m_sql = sql;
}

void DataSet::setParam(const QString &name, const QVariant &value)
{
    m_params.insert(name, value);
}

void DataSet::setUpdateTable(const QString &table, const QString &keyColumn)
{
    m_updateTable = table;
    m_keyColumn = keyColumn;
    m_tableColumns.clear();
}

void DataSet::addCalculatedColumn(const QString &column)
{
    m_calculated.append(column);
}

void DataSet::addLookupColumn(const QString &column, DataSet *lookup, const QString &keyColumn,
                              const QString &lookupKey, const QString &resultColumn)
{
    m_lookups.append({column, lookup, keyColumn, lookupKey, resultColumn});
}

void DataSet::open()
{
    if (isOpen())
        close();
    QSqlQuery query(QSqlDatabase::database(m_connectionName, false));
    query.setForwardOnly(true);
    if (!query.prepare(m_sql))
        throw DbError(query.lastError().text(), m_sql);
    // Bind every ":name" the text uses; a name without a value binds NULL.
    static const QRegularExpression placeholder(QStringLiteral("(?<![:\\w]):([A-Za-z_]\\w*)"));
    for (auto it = placeholder.globalMatch(m_sql); it.hasNext();) {
        const QString name = it.next().captured(1);
        query.bindValue(QLatin1Char(':') + name, m_params.value(name));
    }
    execOrThrow(query);

    m_columnNames.clear();
    m_columnIndex.clear();
    const QSqlRecord shape = query.record();
    const int queryColumns = shape.count();
    QVector<int> target(queryColumns, -1); // a repeated joined column keeps its first value
    for (int i = 0; i < queryColumns; ++i) {
        const QString name = shape.fieldName(i);
        if (m_columnIndex.contains(name))
            continue;
        target[i] = int(m_columnNames.size());
        m_columnIndex.insert(name, target[i]);
        m_columnNames.append(name);
    }
    for (const QString &c : std::as_const(m_calculated))
        if (!m_columnIndex.contains(c)) {
            m_columnIndex.insert(c, int(m_columnNames.size()));
            m_columnNames.append(c);
        }
    for (const Lookup &l : std::as_const(m_lookups))
        if (!m_columnIndex.contains(l.column)) {
            m_columnIndex.insert(l.column, int(m_columnNames.size()));
            m_columnNames.append(l.column);
        }

    m_rows.clear();
    const int width = int(m_columnNames.size());
    while (query.next()) {
        QVector<QVariant> values(width);
        for (int i = 0; i < queryColumns; ++i)
            if (target[i] >= 0)
                values[target[i]] = query.value(i);
        Record record(&m_columnIndex, std::move(values));
        computeExtraColumns(record);
        m_rows.append(std::move(record));
    }
    m_state = State::Browse;
    rebuildVisible();
    m_current = m_visible.isEmpty() ? -1 : 0;
    m_bof = true;
    m_eof = m_visible.isEmpty();
    Q_EMIT opened();
    Q_EMIT stateChanged(m_state);
    Q_EMIT currentChanged(m_current);
    if (m_afterScroll)
        m_afterScroll(*this);
}

void DataSet::close()
{
    if (!isOpen())
        return;
    m_rows.clear();
    m_visible.clear();
    m_current = -1;
    m_bof = m_eof = true;
    m_state = State::Inactive;
    Q_EMIT closed();
    Q_EMIT stateChanged(m_state);
}

void DataSet::setFilter(const QString &column, const QVariant &value)
{
    setFilterTerms({{column, value, {}}});
}

void DataSet::setRangeFilter(const QString &column, double from, double upTo)
{
    setFilterTerms({{column, from, upTo}});
}

void DataSet::setFilterTerms(const QVector<FilterTerm> &terms)
{
    if (isOpen()) {
        ensureBrowse("filter");
        for (const FilterTerm &term : terms)
            if (!hasColumn(term.column))
                throw DbError(QStringLiteral("Field '%1' not found").arg(term.column));
    }
    m_filter = terms;
    if (isOpen())
        refilter();
}

void DataSet::clearFilter()
{
    setFilterTerms({});
}

void DataSet::refilter()
{
    rebuildVisible();
    m_current = -1;
    Q_EMIT filterChanged();
    m_bof = true;
    m_eof = m_visible.isEmpty();
    landOn(m_visible.isEmpty() ? -1 : 0);
}

void DataSet::first()
{
    ensureOpen();
    setCurrent(m_visible.isEmpty() ? -1 : 0);
    m_bof = true;
    m_eof = m_visible.isEmpty();
}

void DataSet::last()
{
    ensureOpen();
    setCurrent(int(m_visible.size()) - 1);
    m_eof = true;
    m_bof = m_visible.isEmpty();
}

void DataSet::next()
{
    ensureOpen();
    if (m_current + 1 < m_visible.size()) {
        setCurrent(m_current + 1);
        m_bof = false;
        m_eof = false;
    } else {
        m_eof = true;
    }
}

void DataSet::prior()
{
    ensureOpen();
    if (m_current > 0) {
        setCurrent(m_current - 1);
        m_bof = false;
        m_eof = false;
    } else {
        m_bof = true;
    }
}

void DataSet::moveTo(int row)
{
    ensureOpen();
    if (row < 0 || row >= m_visible.size())
        return;
    setCurrent(row);
    m_bof = m_eof = false;
}

bool DataSet::locate(const QString &column, const QVariant &value)
{
    ensureOpen();
    const int col = m_columnIndex.value(column, -1);
    if (col < 0)
        throw DbError(QStringLiteral("Field '%1' not found").arg(column));
    for (int row = 0; row < m_visible.size(); ++row) {
        const QVariant &v = m_rows.at(m_visible.at(row)).values().at(col);
        if (!v.isNull() && v == value) {
            moveTo(row);
            return true;
        }
    }
    return false;
}

QVariant DataSet::bookmark() const
{
    if (m_keyColumn.isEmpty() || m_current < 0 || !m_columnIndex.contains(m_keyColumn))
        return {};
    return value(m_keyColumn);
}

bool DataSet::gotoBookmark(const QVariant &bookmark)
{
    if (bookmark.isNull() || m_keyColumn.isEmpty())
        return false;
    return locate(m_keyColumn, bookmark);
}

QVariant DataSet::value(const QString &column) const
{
    ensureOpen();
    if (m_state == State::Edit || m_state == State::Insert)
        return m_buffer.value(column);
    if (m_current < 0) {
        if (!m_columnIndex.contains(column))
            throw DbError(QStringLiteral("Field '%1' not found").arg(column));
        return {};
    }
    return m_rows.at(m_visible.at(m_current)).value(column);
}

QVariant DataSet::valueAt(int row, const QString &column) const
{
    ensureOpen();
    if (row == m_current && (m_state == State::Edit || m_state == State::Insert))
        return m_buffer.value(column);
    return m_rows.at(m_visible.at(row)).value(column);
}

const Record &DataSet::record() const
{
    ensureOpen();
    if (m_state == State::Edit || m_state == State::Insert)
        return m_buffer;
    if (m_current < 0)
        throw DbError(QStringLiteral("No current record"));
    return m_rows.at(m_visible.at(m_current));
}

void DataSet::setValue(const QString &column, const QVariant &value)
{
    ensureOpen();
    if (m_state == State::Browse)
        edit();
    m_buffer.setValue(column, value);
    computeExtraColumns(m_buffer);
    Q_EMIT valueChanged(column);
    if (m_current >= 0)
        Q_EMIT rowChanged(m_current);
}

void DataSet::edit()
{
    ensureOpen();
    if (m_state != State::Browse)
        return;
    if (m_current < 0)
        throw DbError(QStringLiteral("Cannot edit: the data set is empty"));
    m_buffer = m_rows.at(m_visible.at(m_current));
    setState(State::Edit);
}

void DataSet::append()
{
    ensureOpen();
    if (m_state != State::Browse)
        post();
    m_buffer = makeEmptyRecord();
    computeExtraColumns(m_buffer);
    const int row = int(m_visible.size());
    Q_EMIT aboutToInsertRow(row);
    m_rows.append(m_buffer);
    m_visible.append(int(m_rows.size()) - 1);
    m_current = row;
    m_bof = m_eof = false;
    setState(State::Insert);
    Q_EMIT rowInserted(row);
    Q_EMIT currentChanged(row);
}

void DataSet::post()
{
    ensureOpen();
    if (m_state != State::Edit && m_state != State::Insert)
        return;
    if (m_beforePost)
        m_beforePost(*this);
    const bool inserting = m_state == State::Insert;
    writeRow(m_buffer, inserting);
    computeExtraColumns(m_buffer);
    m_rows[m_visible.at(m_current)] = m_buffer;
    setState(State::Browse);
    Q_EMIT rowChanged(m_current);
}

void DataSet::cancel()
{
    if (m_state == State::Insert) {
        const int row = m_current;
        Q_EMIT aboutToRemoveRow(row);
        m_rows.removeLast(); // append always adds at the end
        m_visible.removeAt(row);
        m_current = -1;
        setState(State::Browse);
        Q_EMIT rowRemoved(row);
        landAfterRemoval(row);
    } else if (m_state == State::Edit) {
        setState(State::Browse);
        Q_EMIT rowChanged(m_current);
    }
}

void DataSet::remove()
{
    ensureOpen();
    if (m_state == State::Insert) {
        cancel();
        return;
    }
    if (m_current < 0)
        throw DbError(QStringLiteral("Cannot delete: the data set is empty"));
    if (m_updateTable.isEmpty())
        throw DbError(QStringLiteral("This data set cannot be changed"), m_sql);
    const QVariant key = m_rows.at(m_visible.at(m_current)).value(m_keyColumn);
    QSqlQuery query(QSqlDatabase::database(m_connectionName, false));
    const QString sql =
        QStringLiteral("DELETE FROM %1 WHERE %2 = :key").arg(m_updateTable, m_keyColumn);
    query.prepare(sql);
    query.bindValue(QStringLiteral(":key"), key);
    execOrThrow(query);
    if (m_state == State::Edit)
        setState(State::Browse);
    const int row = m_current;
    const int stored = m_visible.at(row);
    Q_EMIT aboutToRemoveRow(row);
    m_rows.removeAt(stored);
    m_visible.removeAt(row);
    for (int &i : m_visible)
        if (i > stored)
            --i;
    m_current = -1;
    Q_EMIT rowRemoved(row);
    landAfterRemoval(row);
}

void DataSet::ensureOpen() const
{
    if (!isOpen())
        throw DbError(QStringLiteral("The data set %1 is not open").arg(objectName()));
}

void DataSet::ensureBrowse(const char *what) const
{
    if (m_state != State::Browse)
        throw DbError(QStringLiteral("Cannot %1 the data set %2 while a row is being edited")
                          .arg(QLatin1String(what), objectName()));
}

void DataSet::computeExtraColumns(Record &record)
{
    for (const Lookup &l : std::as_const(m_lookups)) {
        QVariant result;
        if (l.set && l.set->isOpen()) {
            const QVariant key = record.value(l.keyColumn);
            const int count = l.set->recordCount();
            for (int row = 0; row < count && !key.isNull(); ++row)
                if (l.set->valueAt(row, l.lookupKey) == key) {
                    result = l.set->valueAt(row, l.resultColumn);
                    break;
                }
        }
        record.setValue(l.column, result);
    }
    if (m_onCalcFields)
        m_onCalcFields(record);
}

void DataSet::rebuildVisible()
{
    m_visible.clear();
    for (int i = 0; i < m_rows.size(); ++i)
        if (passesFilter(m_rows.at(i)))
            m_visible.append(i);
}

bool DataSet::passesFilter(const Record &record) const
{
    return std::all_of(m_filter.cbegin(), m_filter.cend(), [&record](const FilterTerm &term) {
        const QVariant v = record.value(term.column);
        if (term.upTo.isValid())
            return !v.isNull() && v.toDouble() >= term.value.toDouble() &&
                   v.toDouble() < term.upTo.toDouble();
        if (v.isNull() || term.value.isNull())
            return v.isNull() && term.value.isNull();
        if (term.value.typeId() == QMetaType::QString)
            return v.toString() == term.value.toString();
        return v == term.value;
    });
}

void DataSet::setCurrent(int row)
{
    if (m_state == State::Edit || m_state == State::Insert)
        post();
    if (row == m_current)
        return;
    m_current = row;
    Q_EMIT currentChanged(row);
    if (m_afterScroll)
        m_afterScroll(*this);
}

void DataSet::landOn(int row)
{
    m_current = row;
    Q_EMIT currentChanged(row);
    if (m_afterScroll)
        m_afterScroll(*this);
}

void DataSet::landAfterRemoval(int removedRow)
{
    m_bof = m_eof = m_visible.isEmpty();
    landOn(m_visible.isEmpty() ? -1 : std::min(removedRow, int(m_visible.size()) - 1));
}

void DataSet::setState(State state)
{
    if (m_state == state)
        return;
    m_state = state;
    Q_EMIT stateChanged(state);
}

QStringList DataSet::tableColumns()
{
    if (m_tableColumns.isEmpty()) {
        QSqlQuery query(QSqlDatabase::database(m_connectionName, false));
        execOrThrow(query, QStringLiteral("PRAGMA table_info(\"%1\")").arg(m_updateTable));
        while (query.next())
            m_tableColumns.append(query.value(1).toString());
        if (m_tableColumns.isEmpty())
            throw DbError(QStringLiteral("Table %1 not found").arg(m_updateTable));
    }
    return m_tableColumns;
}

void DataSet::writeRow(Record &record, bool inserting)
{
    if (m_updateTable.isEmpty())
        throw DbError(QStringLiteral("This data set cannot be changed"), m_sql);
    QStringList columns;
    for (const QString &c : tableColumns())
        if (m_columnIndex.contains(c) && !m_calculated.contains(c))
            columns.append(c);

    QSqlQuery query(QSqlDatabase::database(m_connectionName, false));
    QString sql;
    QStringList written;
    if (inserting) {
        for (const QString &c : std::as_const(columns))
            if (!(c == m_keyColumn && record.value(c).isNull()) && !record.value(c).isNull())
                written.append(c);
        QStringList holders;
        for (const QString &c : std::as_const(written))
            holders.append(QLatin1Char(':') + c);
        sql = written.isEmpty() ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(m_updateTable)
                                : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                      .arg(m_updateTable, written.join(QLatin1String(", ")),
                                           holders.join(QLatin1String(", ")));
    } else {
        const Record &old = m_rows.at(m_visible.at(m_current));
        QStringList sets;
        for (const QString &c : std::as_const(columns))
            if (c != m_keyColumn && (old.value(c) != record.value(c) ||
                                     old.value(c).isNull() != record.value(c).isNull())) {
                written.append(c);
                sets.append(c + QStringLiteral(" = :") + c);
            }
        if (written.isEmpty())
            return;
        sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3 = :old_key")
                  .arg(m_updateTable, sets.join(QLatin1String(", ")), m_keyColumn);
    }
    if (!query.prepare(sql))
        throw DbError(query.lastError().text(), sql);
    for (const QString &c : std::as_const(written))
        query.bindValue(QLatin1Char(':') + c, record.value(c));
    if (!inserting)
        query.bindValue(QStringLiteral(":old_key"),
                        m_rows.at(m_visible.at(m_current)).value(m_keyColumn));
    execOrThrow(query);
    if (!inserting && query.numRowsAffected() == 0)
        throw DbError(
            QStringLiteral("The row cannot be saved: it is no longer in %1").arg(m_updateTable),
            sql);

    if (inserting) {
        QVariant key = record.value(m_keyColumn);
        if (key.isNull())
            key = query.lastInsertId();
        // Read the row back so that defaults the database filled in are held too.
        QSqlQuery back(QSqlDatabase::database(m_connectionName, false));
        const QString select =
            QStringLiteral("SELECT * FROM %1 WHERE %2 = :key").arg(m_updateTable, m_keyColumn);
        back.prepare(select);
        back.bindValue(QStringLiteral(":key"), key);
        execOrThrow(back);
        if (back.next()) {
            const QSqlRecord shape = back.record();
            for (int i = 0; i < shape.count(); ++i)
                if (record.hasColumn(shape.fieldName(i)))
                    record.setValue(shape.fieldName(i), back.value(i));
        }
    }
}

Record DataSet::makeEmptyRecord() const
{
    return Record(&m_columnIndex, QVector<QVariant>(m_columnNames.size()));
}

} // namespace platform
