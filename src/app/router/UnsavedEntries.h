#pragma once

#include <QFuture>

namespace zoz::app {

// A screen that may hold entries it has not saved yet. The router's view asks it before a
// navigation takes its page away, and offers to save, to leave without saving, or to stay.
class UnsavedEntries
{
public:
    virtual ~UnsavedEntries() = default;
    virtual bool hasUnsavedEntries() const = 0;
    // Saves them as the screen's own save does; true once they are stored.
    virtual QFuture<bool> saveUnsavedEntries() = 0;
};

} // namespace zoz::app
