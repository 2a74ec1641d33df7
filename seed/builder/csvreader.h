#pragma once

#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

namespace seed {

// A CSV file (RFC 4180, UTF-8): the header row and the data rows. An empty field
// that was not quoted is absent (std::nullopt), so it can be stored as NULL.
struct CsvTable
{
    QStringList header;
    QVector<QVector<std::optional<QString>>> rows;
};

// Throws std::runtime_error naming the file and line when the file is malformed.
CsvTable readCsv(const QString &path);

} // namespace seed
