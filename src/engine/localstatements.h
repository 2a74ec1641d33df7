#pragma once

#include <QSqlQuery>
#include <QString>
#include <QVariantMap>
#include <QVector>

namespace engine {

// A statement on the local database prepared once for a batch and run once per row,
// its values bound in the order of the "?" in its text.
class BatchStatement
{
public:
    // Throws platform::DbError when the database refuses the statement.
    explicit BatchStatement(const QString &sql);

    void bind(int index, const QVariant &value)
    {
        m_query.bindValue(m_placeholders.at(index), value);
    }
    void exec();

private:
    QSqlQuery m_query;
    // Qt binds short named placeholders much faster than positional ones.
    QVector<QString> m_placeholders;
};

} // namespace engine
