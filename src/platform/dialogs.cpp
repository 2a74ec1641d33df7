#include "dialogs.h"

#include <QStringList>

namespace platform {

void ScriptedDialogs::message(const QString &text)
{
    m_shown.append({Kind::Message, text});
}

void ScriptedDialogs::warning(const QString &text)
{
    m_shown.append({Kind::Warning, text});
}

void ScriptedDialogs::error(const QString &text)
{
    m_shown.append({Kind::Error, text});
}

bool ScriptedDialogs::question(const QString &text)
{
    m_shown.append({Kind::Question, text});
    return m_answers.isEmpty() ? false : m_answers.takeFirst();
}

QStringList ScriptedDialogs::texts() const
{
    QStringList result;
    for (const Shown &s : m_shown)
        result.append(s.text);
    return result;
}

} // namespace platform
