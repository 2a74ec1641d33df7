#pragma once

#include <QString>
#include <stdexcept>

namespace platform {

// A failure told to the diver or the developer in words, carried as Qt text.
class Error : public std::runtime_error
{
public:
    explicit Error(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message)
    {
    }
    QString message() const { return m_message; }

private:
    QString m_message;
};

} // namespace platform
