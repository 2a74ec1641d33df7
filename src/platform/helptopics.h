#pragma once

#include <QObject>
#include <QVariant>

namespace platform {

// A window's help topic is its dynamic property "helpContext": F1 anywhere in the
// window opens that topic. Windows of every library set it without knowing the help.
inline constexpr char helpContextProperty[] = "helpContext";
inline void setHelpContext(QObject *window, int context)
{
    window->setProperty(helpContextProperty, context);
}

// Opens the help file at a topic, by context number. The main window provides it;
// without a help file asking for help does nothing.
class HelpTopics
{
public:
    virtual ~HelpTopics() = default;
    virtual void showTopic(int context) = 0;
};

} // namespace platform
