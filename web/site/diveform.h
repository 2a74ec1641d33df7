#pragma once

#include <QSqlRecord>
#include <QStringList>
#include <QVariantList>

// A dive as typed into the web form: checked as the desktop editor checks it (a date, sane
// depth and times, texts within their columns) before it goes to the internet logbook.
namespace web {

struct DiveField
{
    const char *name;  // the form field and central column
    const char *label; // as the form shows it
};

// The fields of the form, in the order the store's functions take them.
const QList<DiveField> &fnDiveFields();

// The most characters a text field keeps: its column's width.
int fnDiveTextWidth(const QString &field);

class DiveForm
{
public:
    // The typed values of the request's form fields.
    static DiveForm fromFields(const QMap<QString, QString> &fields);
    // The values of a stored dive, as the form shows them.
    static DiveForm fromRecord(const QSqlRecord &record);

    QString value(const QString &field) const { return m_values.value(field); }
    void setValue(const QString &field, const QString &text) { m_values.insert(field, text); }

    // What keeps the dive from being saved, one sentence each; empty when it may be.
    QStringList problems() const;

    // The values as the store's functions take them (fnDiveFields order); an empty field
    // is null. Call only when problems() is empty.
    QVariantList storeValues() const;

private:
    QMap<QString, QString> m_values;
};

} // namespace web
