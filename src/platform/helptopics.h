#pragma once

namespace platform {

// Opens the help file at a topic, by context number. The main window provides it;
// without a help file asking for help does nothing.
class HelpTopics
{
public:
    virtual ~HelpTopics() = default;
    virtual void showTopic(int context) = 0;
};

} // namespace platform
