/*
 * Blocks the caller in a local QEventLoop until cond() holds or a single-shot timer ends the loop.
 * Wake() emits the singleton's woken signal, and every running wait then checks its condition
 * again. Each Nested raises a shared depth counter for as long as it lives.
 */
#include "device/EventWait.h"

#include <QEventLoop>
#include <QTimer>

namespace {
int g_depth = 0;
}

int EventWait::Depth()
{
    return g_depth;
}

EventWait::Nested::Nested()
{
    ++g_depth;
}

EventWait::Nested::~Nested()
{
    --g_depth;
}

EventWait &EventWait::instance()
{
    static EventWait waiter;
    return waiter;
}

bool EventWait::Until(const std::function<bool()> &cond, int timeoutMs)
{
    if (cond())
        return true;
    // A limit of zero or less checks only once and runs no events.
    if (timeoutMs <= 0)
        return false;
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    const auto connection = QObject::connect(&instance(), &EventWait::woken, &loop, [&] {
        if (cond())
            loop.quit();
    });
    timer.start(timeoutMs);
    // A wake that came before exec() started is not lost: check once more.
    QTimer::singleShot(0, &loop, [&] {
        if (cond())
            loop.quit();
    });
    {
        Nested nested;
        loop.exec();
    }
    QObject::disconnect(connection);
    // The condition is read once more after the loop, so a timeout that races with the condition
    // still reports true.
    return cond();
}

void EventWait::Pause(int ms)
{
    Until([] { return false; }, ms);
}

void EventWait::Wake()
{
    Q_EMIT instance().woken();
}
