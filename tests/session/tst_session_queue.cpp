// Work that waits its turn: it owns what it uses, belongs to whoever asked
// and to the unit it was asked of, and what it logs names that unit.

#include "device/AuditLog.h"
#include "device/sim/SimIdentity.h"
#include "tests/support/SimHarness.h"

#include <QTimer>
#include <QtTest>
#include <memory>

namespace {

// Runs fn once from a single-shot timer afterMs from now; it fires only when an event loop turns,
// which here means inside whatever wait the session is in at that moment, and the moved-in copy
// keeps fn alive until then.
void During(int afterMs, std::function<void()> fn)
{
    QTimer::singleShot(afterMs, [fn = std::move(fn)] { fn(); });
}

// Keeps the session busy for a few slow exchanges, running `meanwhile` as an
// event during the first wait.
void BusyWhile(SimHarness &h, std::function<void()> meanwhile)
{
    // With the 60 ms latency these tests set, the event armed here at 10 ms lands inside the wait
    // for the first of the two commands, while the session is busy.
    During(10, std::move(meanwhile));
    // Two slow commands keep the operation running past the event, so anything queued by it can
    // run only after this Run returns.
    h.session->Run(QStringLiteral("Busy"), [&] {
        h.session->Command(QStringLiteral("C:21"));
        h.session->Command(QStringLiteral("C:21"));
    });
}

} // namespace

class TestSessionQueue : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void runNeverQueues();
    void queuedWorkWaitsAndSaysSo();
    void workOfAGoneAskerIsDropped();
    void workForAUnitThatLeftIsDropped();
    void closingTellsTheAskerAndKeepsLastWords();
    void linesAfterARemovalNameTheUnitThatLeft();
    void unitsWithoutSerialNumbersAreToldApartByPlace();
};

void TestSessionQueue::runNeverQueues()
{
    SimHarness h(SimModel::ZK4500s, {QStringLiteral("--sim-latency"), QStringLiteral("60")});
    bool ran = true;
    int bodies = 0;
    BusyWhile(h, [&] {
        // A caller whose locals the body uses: it gets its answer now or
        // not at all, never after it has returned.
        int local = 0;
        // Run while the session is busy returns false and does not run the body; the body writes
        // into a local that is gone once this lambda ends.
        ran = h.session->Run(QStringLiteral("Stray"), [&] { local = ++bodies; });
        // Still 0 here shows that the refused body did not run inline either.
        QCOMPARE(local, 0);
    });
    // bodies is still 0 after the busy operation has ended, so the refused body was not kept and
    // run later.
    QVERIFY(!ran);
    QCOMPARE(bodies, 0);
    // Not busy afterwards: the refused Run left nothing waiting.
    QVERIFY(!h.session->Busy());
}

void TestSessionQueue::queuedWorkWaitsAndSaysSo()
{
    SimHarness h(SimModel::ZK4500s, {QStringLiteral("--sim-latency"), QStringLiteral("60")});
    QStringList waiting, busy;
    connect(h.session.get(), &UnitSession::Waiting, this,
            [&](const QString &what, const QString &behind) { waiting << what + QStringLiteral(" / ") + behind; });
    connect(h.session.get(), &UnitSession::BusyChanged, this, [&](bool on, const QString &what) {
        if (on)
            busy << what;
    });
    // The queued body runs after this lambda has returned, so it captures only things that outlive
    // it: the shared value, a copy of typed, and the harness.
    auto value = std::make_shared<QString>();
    QObject asker;
    BusyWhile(h, [&] {
        const QString typed = QStringLiteral("C:22");
        UnitSession::Operation op = UnitSession::Operation::For(&asker, QStringLiteral("Later"), QStringLiteral("asking later"),
                                                                [&h, typed, value] { *value = h.session->Command(typed).text; });
        // Submit returns false when the work is queued rather than run at once.
        QVERIFY(!h.session->Submit(std::move(op)));
    });
    // The queued operation did run after Busy ended, and its command got its own reply, the unit's
    // serial.
    QCOMPARE(*value, h.unit().Module<SimIdentity>()->serial);
    QCOMPARE(waiting.size(), 1);
    // Waiting is emitted exactly once, with the operation's what text followed by " / " and the
    // signal's second argument.
    QVERIFY2(waiting.first().startsWith(QStringLiteral("asking later / ")), qPrintable(waiting.first()));
    // Once the operation runs, BusyChanged reports its what text.
    QVERIFY(busy.contains(QStringLiteral("asking later")));
}

void TestSessionQueue::workOfAGoneAskerIsDropped()
{
    SimHarness h(SimModel::ZK4500s, {QStringLiteral("--sim-latency"), QStringLiteral("60")});
    int ran = 0;
    bool droppedCalled = false;
    BusyWhile(h, [&] {
        // The asker is made on the heap so that it can be deleted while its work is still queued.
        auto *asker = new QObject;
        UnitSession::Operation op = UnitSession::Operation::For(asker, QStringLiteral("Gone"), QString(), [&] { ++ran; });
        op.dropped = [&](UnitSession::DropReason) { droppedCalled = true; };
        h.session->Submit(std::move(op));
        // The asker goes before the work's turn comes: the work must not run, and dropped must not
        // be called either, since it would reach a caller that no longer exists.
        delete asker;
    });
    QCOMPARE(ran, 0);
    QVERIFY(!droppedCalled);
}

void TestSessionQueue::workForAUnitThatLeftIsDropped()
{
    SimHarness h(SimModel::ZK4500s, {QStringLiteral("--sim-latency"), QStringLiteral("60")});
    int ran = 0;
    QList<UnitSession::DropReason> reasons;
    QObject asker;
    BusyWhile(h, [&] {
        UnitSession::Operation op = UnitSession::Operation::For(&asker, QStringLiteral("ForOld"), QString(), [&] {
            ++ran;
            h.session->Command(QStringLiteral("C:59"));
        });
        op.dropped = [&](UnitSession::DropReason why) { reasons << why; };
        h.session->Submit(std::move(op));
        // Another unit is there by the time its turn comes.
        h.bus().Unplug();
        // A unit is back on the bus by the time the work's turn comes, yet the work is dropped
        // because it was asked of the unit that left.
        h.bus().PlugIn();
    });
    // Waits for the reconnection and for the queue to drain before anything is checked.
    QTRY_VERIFY(h.session->connected());
    QTRY_VERIFY(!h.session->Busy());
    QCOMPARE(ran, 0);
    // dropped is called exactly once, with UnitLeft.
    QCOMPARE(reasons, QList<UnitSession::DropReason>{UnitSession::DropReason::UnitLeft});
    QVERIFY(!h.unit().ReceivedCommands().contains(QStringLiteral("C:59")));
}

void TestSessionQueue::closingTellsTheAskerAndKeepsLastWords()
{
    SimHarness h(SimModel::ZK4500s, {QStringLiteral("--sim-latency"), QStringLiteral("60")});
    QObject asker;
    QList<UnitSession::DropReason> reasons;
    BusyWhile(h, [&] {
        UnitSession::Operation op = UnitSession::Operation::For(&asker, QStringLiteral("Picture"), QString(),
                                                                [&] { h.session->Command(QStringLiteral("C:57")); });
        op.dropped = [&](UnitSession::DropReason why) {
            reasons << why;
            // Last words that survive the close, as live pictures end.
            UnitSession::Operation stop = UnitSession::Operation::For(&asker, QStringLiteral("Stop"), QString(),
                                                                      [&] { h.session->StopCommand(QStringLiteral("C:571")); });
            stop.survivesClose = true;
            // Queued from inside dropped: marked survivesClose, so it must still run after
            // Shutdown.
            h.session->Later(std::move(stop));
        };
        h.session->Submit(std::move(op));
        // Shutdown while the Picture work is queued drops that work with Closing.
        h.session->Shutdown();
    });
    QCOMPARE(reasons, QList<UnitSession::DropReason>{UnitSession::DropReason::Closing});
    const QStringList commands = h.unit().ReceivedCommands();
    QVERIFY(!commands.contains(QStringLiteral("C:57")));
    // The last command the unit received is the stop, so the surviving work ran after the close.
    QCOMPARE(commands.last(), QStringLiteral("C:571"));
}

void TestSessionQueue::linesAfterARemovalNameTheUnitThatLeft()
{
    SimHarness h(SimModel::ZK4500s, {QStringLiteral("--sim-latency"), QStringLiteral("40")});
    AuditLog log(h.folder());
    h.session->Audit = &log;
    // Each logged line takes its unit from the session's current stamp.
    log.UnitShown = [&] { return h.session->Stamp(); };
    AuditStamp during, after;
    h.session->Run(QStringLiteral("Work"), [&] {
        h.session->Command(QStringLiteral("C:22"));
        h.bus().Unplug();
        // QTRY turns the event loop inside the operation until the session sees the unit gone.
        QTRY_VERIFY(!h.session->connected());
        // Logged after the unit has gone: still about that unit.
        during = h.session->Stamp();
    });
    // Once the operation is over, the stamp still names the unit that left.
    after = h.session->Stamp();
    const QString serial = h.unit().Module<SimIdentity>()->serial;
    QCOMPARE(during.serial, serial);
    QCOMPARE(after.serial, serial);
    // The next unit's lines are its own.
    h.unit().Module<SimIdentity>()->serial = QStringLiteral("35099999");
    h.bus().PlugIn();
    QTRY_VERIFY(h.session->connected());
    h.session->Run(QStringLiteral("Next"), [&] { h.session->Command(QStringLiteral("C:22")); });
    QCOMPARE(h.session->Stamp().serial, QStringLiteral("35099999"));
}

void TestSessionQueue::unitsWithoutSerialNumbersAreToldApartByPlace()
{
    UnitFacts a, b;
    a.serialNotSet = b.serialNotSet = true;
    a.place = QStringLiteral("1-1");
    b.place = QStringLiteral("1-2");
    // StampOf works on UnitFacts alone. This pins the exact stamp for a unit at place 1-1 whose
    // serial is not set.
    QCOMPARE(UnitSession::StampOf(a).serial, QStringLiteral("FAIL :60@1-1"));
    // Two such units at different places get different stamps.
    QVERIFY(UnitSession::StampOf(a).serial != UnitSession::StampOf(b).serial);
    UnitFacts known;
    known.serial = QStringLiteral("35012345");
    known.place = QStringLiteral("1-1");
    // With a serial set, the stamp is that serial alone, with no place appended.
    QCOMPARE(UnitSession::StampOf(known).serial, QStringLiteral("35012345"));
}

QTEST_MAIN(TestSessionQueue)
#include "tst_session_queue.moc"
