#pragma once

#include <QSqlRecord>
#include <QStringList>
#include <QVariantList>

#include <optional>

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

// The hidden form field that carries the revision of the dive the page showed, so that a save
// or delete made from an older page is refused rather than made over a newer version.
inline const QString revisionField = QStringLiteral("Log_Revision");

// The revision a form says its page showed: whole digits naming a revision (1 or more);
// nothing for a missing or garbled field, which is never taken as any revision.
std::optional<qint64> fnShownRevision(const QString &text);

// The revision of a dive as the store read it.
qint64 fnStoredRevision(const QSqlRecord &dive);

class DiveForm
{
public:
    // The typed values of the request's form fields, with the revision the page showed.
    static DiveForm fromFields(const QMap<QString, QString> &fields);
    // The values and revision of a stored dive, as the form shows them.
    static DiveForm fromRecord(const QSqlRecord &record);

    QString value(const QString &field) const { return m_values.value(field); }
    void setValue(const QString &field, const QString &text) { m_values.insert(field, text); }

    // Nothing for a new dive's form, or one whose revision field was missing or garbled.
    std::optional<qint64> shownRevision() const { return m_shownRevision; }
    void setShownRevision(qint64 revision) { m_shownRevision = revision; }

    // What keeps the dive from being saved, one sentence each; empty when it may be.
    QStringList problems() const;

    // The values as the store's functions take them (fnDiveFields order); an empty field
    // is null. Call only when problems() is empty.
    QVariantList storeValues() const;

private:
    QMap<QString, QString> m_values;
    std::optional<qint64> m_shownRevision;
};

} // namespace web
