#pragma once

#include <QList>
#include <QString>

namespace platform {

// Message boxes. The program shows real ones; tests script the answers.
class Dialogs
{
public:
    virtual ~Dialogs() = default;
    virtual void message(const QString &text) = 0;
    virtual void warning(const QString &text) = 0;
    virtual void error(const QString &text) = 0;
    // A Yes/No question: true for Yes.
    virtual bool question(const QString &text) = 0;
};

// Records every message and answers questions from a script (No when it runs dry).
class ScriptedDialogs : public Dialogs
{
public:
    enum class Kind { Message, Warning, Error, Question };
    struct Shown
    {
        Kind kind;
        QString text;
    };

    void message(const QString &text) override;
    void warning(const QString &text) override;
    void error(const QString &text) override;
    bool question(const QString &text) override;

    void queueAnswer(bool yes) { m_answers.append(yes); }
    const QList<Shown> &shown() const { return m_shown; }
    QStringList texts() const;
    void clear() { m_shown.clear(); }

private:
    QList<Shown> m_shown;
    QList<bool> m_answers;
};

} // namespace platform
