#pragma once

#include <QObject>
#include <QString>
#include <QVector>
#include <functional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QDoubleSpinBox;
class QLineEdit;
class QPlainTextEdit;
class QSpinBox;
class QTimeEdit;

namespace platform {

class DataSet;
class TDateEdit;

// Ties editor widgets to columns of a data set, as data-aware controls do: the
// widgets show the current row, and typing puts the set into edit state.
class FieldBinder : public QObject
{
    Q_OBJECT

public:
    explicit FieldBinder(DataSet *set, QObject *parent = nullptr);

    // A line edit also takes the column's width as its maximum length.
    void bind(QLineEdit *edit, const QString &column, int maxLength = 0);
    // A memo takes at most maxLength characters when it is given: what is typed or pasted
    // past it is left out, and a longer text read from the row is shown whole, so nothing
    // already saved is ever cut; the diver can only shorten such a text.
    void bind(QPlainTextEdit *edit, const QString &column, int maxLength = 0);
    void bind(QSpinBox *edit, const QString &column);
    void bind(QDoubleSpinBox *edit, const QString &column);
    void bind(QCheckBox *edit, const QString &column);
    // Dates and times are day numbers in the data set.
    void bind(QDateEdit *edit, const QString &column);
    void bind(QTimeEdit *edit, const QString &column);
    // An empty date editor leaves the column empty.
    void bind(TDateEdit *edit, const QString &column);
    // Free text with a drop-down of suggestions; maxLength as for a line edit.
    void bind(QComboBox *edit, const QString &column, int maxLength = 0);
    // A fixed list whose items carry the column's values as their data.
    void bindLookup(QComboBox *lookup, const QString &column);

    // Shows the current row's values in every bound widget.
    void refresh();

private:
    struct Binding
    {
        QString column;
        std::function<void(const QVariant &)> show;
    };

    void add(const QString &column, std::function<void(const QVariant &)> show);
    void write(const QString &column, const QVariant &value);

    DataSet *m_set;
    QVector<Binding> m_bindings;
    bool m_showing = false;
};

} // namespace platform
