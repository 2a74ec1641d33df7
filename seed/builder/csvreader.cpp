#include "csvreader.h"

#include <QFile>
#include <stdexcept>

namespace seed {

namespace {

[[noreturn]] void fail(const QString &path, int line, const char *what)
{
    throw std::runtime_error(
        QStringLiteral("%1:%2: %3").arg(path).arg(line).arg(QLatin1String(what)).toStdString());
}

} // namespace

CsvTable readCsv(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("cannot read %1").arg(path).toStdString());
    const QString text = QString::fromUtf8(file.readAll());

    QVector<QVector<std::optional<QString>>> records;
    QVector<std::optional<QString>> record;
    QString field;
    bool quoted = false, inQuotes = false, fieldStarted = false;
    int line = 1;
    const auto endField = [&] {
        if (quoted || !field.isEmpty())
            record.append(field);
        else
            record.append(std::nullopt);
        field.clear();
        quoted = inQuotes = fieldStarted = false;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (inQuotes) {
            if (c == QLatin1Char('"')) {
                if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('"')) {
                    field.append(c);
                    ++i;
                } else {
                    inQuotes = false;
                }
            } else {
                if (c == QLatin1Char('\n'))
                    ++line;
                field.append(c);
            }
        } else if (c == QLatin1Char('"') && !fieldStarted) {
            quoted = inQuotes = fieldStarted = true;
        } else if (c == QLatin1Char(',')) {
            endField();
        } else if (c == QLatin1Char('\r')) {
            continue;
        } else if (c == QLatin1Char('\n')) {
            endField();
            records.append(record);
            record.clear();
            ++line;
        } else {
            if (quoted)
                fail(path, line, "text after a closing quote");
            field.append(c);
            fieldStarted = true;
        }
    }
    if (inQuotes)
        fail(path, line, "unterminated quote");
    if (fieldStarted || !record.isEmpty()) {
        endField();
        records.append(record);
    }
    if (records.isEmpty())
        fail(path, 1, "no header row");

    CsvTable table;
    for (const auto &name : records.first())
        table.header.append(name.value_or(QString()));
    for (int r = 1; r < records.size(); ++r) {
        if (records[r].size() == 1 && !records[r][0])
            continue; // blank line
        if (records[r].size() != table.header.size())
            fail(path, r + 1, "wrong number of fields");
        table.rows.append(records[r]);
    }
    return table;
}

} // namespace seed
