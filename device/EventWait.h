#pragma once

#include <QObject>
#include <functional>

// Waits that keep the window alive: the caller blocks in a nested event loop
// that wakes on every event and on Wake(), and gives up after a time limit.
// Nothing spins; an idle wait costs no processor time.
class EventWait : public QObject
{
    Q_OBJECT
public:
    static EventWait &instance();

    // Returns cond() at the end; true when it came true within timeoutMs.
    static bool Until(const std::function<bool()> &cond, int timeoutMs);
    // Lets pending events run for about ms milliseconds.
    static void Pause(int ms);
    // Tells running waits that a flag they may be watching has changed.
    static void Wake();

    // How many waits (and modal dialogs, see Nested) are running below the
    // current point: events handled inside a wait see a higher depth than
    // the code that waits.
    static int Depth();
    // Marks a nested event loop of another kind (a modal dialog) as a wait,
    // for as long as it lives.
    class Nested
    {
    public:
        Nested();
        ~Nested();
        Nested(const Nested &) = delete;
        Nested &operator=(const Nested &) = delete;
    };

Q_SIGNALS:
    void woken();
};
