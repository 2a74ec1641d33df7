#include "fieldbinder.h"

#include "dateedit.h"
#include "platform/dataset.h"
#include "platform/daytime.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimeEdit>

#include <algorithm>
#include <memory>

namespace platform {

FieldBinder::FieldBinder(DataSet *set, QObject *parent) : QObject(parent), m_set(set)
{
    connect(set, &DataSet::opened, this, &FieldBinder::refresh);
    connect(set, &DataSet::currentChanged, this, &FieldBinder::refresh);
    // A widget's own keystroke that puts the set into edit state must not be undone by
    // showing the row as it was before the keystroke.
    connect(set, &DataSet::stateChanged, this, [this] {
        if (!m_showing)
            refresh();
    });
    connect(set, &DataSet::valueChanged, this, [this] {
        if (!m_showing)
            refresh();
    });
}

void FieldBinder::add(const QString &column, std::function<void(const QVariant &)> show)
{
    m_bindings.append({column, std::move(show)});
    if (m_set->isOpen())
        refresh();
}

void FieldBinder::write(const QString &column, const QVariant &value)
{
    if (m_showing || !m_set->isOpen() || m_set->recNo() < 0)
        return;
    m_showing = true;
    m_set->setValue(column, value);
    m_showing = false;
}

void FieldBinder::refresh()
{
    if (!m_set->isOpen())
        return;
    m_showing = true;
    for (const Binding &b : std::as_const(m_bindings))
        b.show(m_set->recNo() < 0 ? QVariant() : m_set->value(b.column));
    m_showing = false;
}

void FieldBinder::bind(QLineEdit *edit, const QString &column, int maxLength)
{
    if (maxLength > 0)
        edit->setMaxLength(maxLength);
    connect(edit, &QLineEdit::textEdited, this,
            [this, column](const QString &text) { write(column, text); });
    add(column, [edit](const QVariant &v) { edit->setText(v.toString()); });
}

void FieldBinder::bind(QPlainTextEdit *edit, const QString &column, int maxLength)
{
    // Where the last change put its text, so that only what it added past the width goes.
    auto added = std::make_shared<std::pair<int, int>>(0, 0);
    connect(edit->document(), &QTextDocument::contentsChange, edit,
            [added](int position, int, int count) {
                *added = {position, count};
            });
    connect(edit, &QPlainTextEdit::textChanged, this, [this, edit, column, maxLength, added] {
        const QString text = edit->toPlainText();
        const int excess = int(text.size()) - maxLength;
        const auto [position, count] = *added;
        if (maxLength > 0 && excess > 0 && count > 0 && !m_showing) {
            const int end = std::min(position + count, int(text.size()));
            int start = end - std::min(excess, count);
            if (start > position && text.at(start - 1).isHighSurrogate())
                --start; // never half a character
            QTextCursor cut(edit->document());
            cut.setPosition(start);
            cut.setPosition(end, QTextCursor::KeepAnchor);
            cut.removeSelectedText(); // changes the text again: that change is written
            return;
        }
        write(column, text);
    });
    add(column, [edit](const QVariant &v) {
        if (edit->toPlainText() != v.toString())
            edit->setPlainText(v.toString());
    });
}

void FieldBinder::bind(QSpinBox *edit, const QString &column)
{
    connect(edit, &QSpinBox::valueChanged, this,
            [this, column](int value) { write(column, value); });
    add(column, [edit](const QVariant &v) { edit->setValue(v.toInt()); });
}

void FieldBinder::bind(QDoubleSpinBox *edit, const QString &column)
{
    connect(edit, &QDoubleSpinBox::valueChanged, this,
            [this, column](double value) { write(column, value); });
    add(column, [edit](const QVariant &v) { edit->setValue(v.toDouble()); });
}

void FieldBinder::bind(QCheckBox *edit, const QString &column)
{
    connect(edit, &QCheckBox::toggled, this,
            [this, column](bool on) { write(column, on ? 1 : 0); });
    add(column, [edit](const QVariant &v) { edit->setChecked(v.toInt() != 0); });
}

void FieldBinder::bind(QDateEdit *edit, const QString &column)
{
    connect(edit, &QDateEdit::dateChanged, this,
            [this, column](const QDate &date) { write(column, daytime::fromDate(date)); });
    add(column, [edit](const QVariant &v) {
        edit->setDate(v.isNull() ? edit->minimumDate() : daytime::toDate(v.toDouble()));
    });
}

void FieldBinder::bind(QTimeEdit *edit, const QString &column)
{
    connect(edit, &QTimeEdit::timeChanged, this,
            [this, column](const QTime &time) { write(column, daytime::fromTime(time)); });
    add(column, [edit](const QVariant &v) { edit->setTime(daytime::toTime(v.toDouble())); });
}

void FieldBinder::bind(TDateEdit *edit, const QString &column)
{
    connect(edit, &TDateEdit::dateEdited, this, [this, column](const QDate &date) {
        write(column, date.isValid() ? QVariant(daytime::fromDate(date)) : QVariant());
    });
    add(column, [edit](const QVariant &v) {
        const double days = v.toDouble();
        edit->setDate(days > 0 ? daytime::toDate(days) : QDate());
    });
}

void FieldBinder::bind(QComboBox *edit, const QString &column, int maxLength)
{
    if (maxLength > 0)
        edit->lineEdit()->setMaxLength(maxLength);
    connect(edit->lineEdit(), &QLineEdit::textEdited, this,
            [this, column](const QString &text) { write(column, text); });
    connect(edit, &QComboBox::activated, this,
            [this, edit, column] { write(column, edit->currentText()); });
    add(column, [edit](const QVariant &v) {
        if (edit->currentText() != v.toString())
            edit->setEditText(v.toString());
    });
}

void FieldBinder::bindLookup(QComboBox *lookup, const QString &column)
{
    connect(lookup, &QComboBox::activated, this,
            [this, lookup, column] { write(column, lookup->currentData()); });
    add(column, [lookup](const QVariant &v) {
        lookup->setCurrentIndex(v.isNull() ? -1 : lookup->findData(v));
    });
}

} // namespace platform
