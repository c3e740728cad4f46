// The unit session: who may talk to the unit when, and which reply belongs
// to which command.

#include "device/EventWait.h"
#include "device/sim/SimIdentity.h"
#include "resources/StringTable.h"
#include "tests/support/SimHarness.h"

#include <QTimer>
#include <QtTest>

Q_DECLARE_METATYPE(CommandResult::Status)

namespace {

// Runs fn once, afterMs into whatever wait is going on then: the way a click
// or a tab change arrives while an operation waits for the unit.
void During(int afterMs, std::function<void()> fn)
{
    QTimer::singleShot(afterMs, [fn = std::move(fn)] { fn(); });
}

UnitSession::Operation Op(const QString &name, const QString &mergeKey, std::function<void()> run,
                          std::function<bool()> wanted = {})
{
    UnitSession::Operation op;
    op.name = name;
    op.mergeKey = mergeKey;
    op.run = std::move(run);
    op.wanted = std::move(wanted);
    return op;
}

} // namespace

class TestUnitSession : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void eventsDuringAnOperationWaitTheirTurn();
    void queuedOperationsMergeAndDropUnwanted();
    void anOperationCallsAnotherInline();
    void aStrayCommandCannotCutIn();
    void aModalDialogCountsAsAWait();
    void lateReplies_data();
    void lateReplies();
    void aUnitThatLeftGetsNoFurtherCommands();
    void aLongWaitSaysWhatItAwaits_data();
    void aLongWaitSaysWhatItAwaits();
    void stopEndsAWaitForASilentUnit_data();
    void stopEndsAWaitForASilentUnit();
};

void TestUnitSession::eventsDuringAnOperationWaitTheirTurn()
{
    SimHarness h(SimModel::ZK4500s, {QStringLiteral("--sim-latency"), QStringLiteral("60")});
    QStringList order;
    QString serialReply, firmwareReply, secondReply;
    bool busySeen = false;
    QObject::connect(h.session.get(), &UnitSession::BusyChanged, [&](bool busy) { busySeen = busySeen || busy; });

    During(20, [&] {
        // A click while the first operation waits for its reply.
        const bool ranNow = h.session->Submit(Op(QStringLiteral("Second"), QString(), [&] {
            order << QStringLiteral("second");
            secondReply = h.session->Command(QStringLiteral("C:21")).text;
        }));
        order << (ranNow ? QStringLiteral("ran at once") : QStringLiteral("queued"));
    });
    const bool ran = h.session->Run(QStringLiteral("First"), [&] {
        order << QStringLiteral("first");
        serialReply = h.session->Command(QStringLiteral("C:22")).text;
        firmwareReply = h.session->Command(QStringLiteral("C:21")).text;
        order << QStringLiteral("first ends");
    });

    QVERIFY(ran);
    QCOMPARE(order, (QStringList{"first", "queued", "first ends", "second"}));
    const SimIdentity *id = h.unit().Module<SimIdentity>();
    QVERIFY(serialReply.startsWith(id->serial));
    QVERIFY(firmwareReply.startsWith(id->firmware));
    QVERIFY(secondReply.startsWith(id->firmware));
    QVERIFY(busySeen);
    QVERIFY(!h.session->Busy());
    QCOMPARE(h.session->facts().serial.value_or(QString()), id->serial);
}

void TestUnitSession::queuedOperationsMergeAndDropUnwanted()
{
    SimHarness h(SimModel::QV3, {QStringLiteral("--sim-latency"), QStringLiteral("80")});
    QStringList ran;
    bool tabStillShown = true;
    During(10, [&] {
        // Five quick clicks on the list, and a tab read whose tab is left
        // before its turn comes.
        for (int row = 1; row <= 5; ++row)
            h.session->Submit(Op(QStringLiteral("ListClick"), QStringLiteral("ListClick"), [&ran, row] {
                ran << QStringLiteral("row %1").arg(row);
            }));
        h.session->Submit(Op(QStringLiteral("TabRead"), QString(), [&] { ran << QStringLiteral("tab"); },
                             [&] { return tabStillShown; }));
        h.session->Submit(Op(QStringLiteral("Other"), QString(), [&] { ran << QStringLiteral("other"); }));
        tabStillShown = false;
    });
    h.session->Run(QStringLiteral("Directory"), [&] { h.session->Command(QStringLiteral("C:21")); });
    QCOMPARE(ran, (QStringList{"row 5", "other"}));
}

void TestUnitSession::anOperationCallsAnotherInline()
{
    SimHarness h(SimModel::ZK4500s);
    QStringList order;
    h.session->Run(QStringLiteral("Outer"), [&] {
        order << QStringLiteral("outer");
        const bool inner = h.session->Run(QStringLiteral("Inner"), [&] {
            order << QStringLiteral("inner");
            QVERIFY(h.session->Command(QStringLiteral("C:22")).ok());
        });
        order << (inner ? QStringLiteral("inline") : QStringLiteral("queued"));
    });
    QCOMPARE(order, (QStringList{"outer", "inner", "inline"}));
}

void TestUnitSession::aStrayCommandCannotCutIn()
{
    SimHarness h(SimModel::ZK4500s, {QStringLiteral("--sim-latency"), QStringLiteral("60")});
    CommandResult stray;
    During(20, [&] { stray = h.session->Command(QStringLiteral("C:21")); });
    CommandResult own;
    h.session->Run(QStringLiteral("First"), [&] { own = h.session->Command(QStringLiteral("C:22")); });
    QCOMPARE(stray.status, CommandResult::Status::Cancelled);
    QVERIFY(own.ok());
    QVERIFY(own.text.startsWith(h.unit().Module<SimIdentity>()->serial));
    // Only the operation's command reached the unit.
    QCOMPARE(h.unit().ReceivedCommands().filter(QStringLiteral("C:21")).size(), 0);
}

void TestUnitSession::aModalDialogCountsAsAWait()
{
    // A question asked inside an operation runs its own event loop; what is
    // clicked meanwhile must wait for the operation, not run inside it.
    SimHarness h(SimModel::ZK4500s);
    QStringList order;
    h.session->Run(QStringLiteral("Asks"), [&] {
        EventWait::Nested dialog;
        QEventLoop loop;
        QTimer::singleShot(10, [&] {
            const bool now = h.session->Submit(Op(QStringLiteral("Click"), QString(), [&] { order << QStringLiteral("click"); }));
            order << (now ? QStringLiteral("inside") : QStringLiteral("queued"));
            loop.quit();
        });
        loop.exec();
        order << QStringLiteral("answered");
    });
    QCOMPARE(order, (QStringList{"queued", "answered", "click"}));
}

void TestUnitSession::lateReplies_data()
{
    QTest::addColumn<int>("lateMs");        // reply latency of the first command (0: none)
    QTest::addColumn<int>("silentCommands"); // commands the unit leaves unanswered first

    QTest::newRow("reply later than the time-out") << 400 << 0;
    QTest::newRow("reply just after the time-out") << 180 << 0;
    QTest::newRow("silent for three commands, then answers") << 0 << 3;
}

void TestUnitSession::lateReplies()
{
    QFETCH(int, lateMs);
    QFETCH(int, silentCommands);
    SimHarness h(SimModel::ZK4500s);
    h.session->setCommandTimeoutMs(150);
    const SimIdentity *id = h.unit().Module<SimIdentity>();

    h.session->Run(QStringLiteral("Late"), [&] {
        if (lateMs > 0) {
            h.unit().SetLatencyMs(lateMs);
            QCOMPARE(h.session->Command(QStringLiteral("C:25")).status, CommandResult::Status::TimedOut);
            h.unit().SetLatencyMs(0);
        }
        if (silentCommands > 0) {
            SimFault silent;
            silent.kind = SimFault::NoReply;
            silent.count = silentCommands;
            h.unit().AddFault(silent);
            for (int i = 0; i < silentCommands; ++i)
                QCOMPARE(h.session->Command(QStringLiteral("C:25")).status, CommandResult::Status::TimedOut);
        }
        // Each following command gets its own reply, never the late one.
        const CommandResult serial = h.session->Command(QStringLiteral("C:22"));
        const CommandResult firmware = h.session->Command(QStringLiteral("C:21"));
        const CommandResult serialAgain = h.session->Command(QStringLiteral("C:22"));
        QVERIFY2(serial.ok() && serial.text.startsWith(id->serial), qPrintable(serial.text));
        QVERIFY2(firmware.ok() && firmware.text.startsWith(id->firmware), qPrintable(firmware.text));
        QVERIFY2(serialAgain.ok() && serialAgain.text.startsWith(id->serial), qPrintable(serialAgain.text));
    });
    QCOMPARE(h.session->facts().serial.value_or(QString()), id->serial);
    QCOMPARE(h.session->facts().firmware.value_or(QString()).left(4), id->firmware);
}

void TestUnitSession::aUnitThatLeftGetsNoFurtherCommands()
{
    SimHarness h(SimModel::ZK4500s, {QStringLiteral("--sim-latency"), QStringLiteral("40")});
    CommandResult first, afterSwap;
    During(10, [&] { h.bus().Unplug(); });
    During(100, [&] { h.bus().PlugIn(); });
    h.session->Run(QStringLiteral("Swap"), [&] {
        first = h.session->Command(QStringLiteral("C:22"));
        EventWait::Until([&] { return h.session->connected(); }, 2000);
        h.unit().ClearReceived();
        afterSwap = h.session->Command(QStringLiteral("C:22"));
    });
    QCOMPARE(first.status, CommandResult::Status::UnitLeft);
    // The unit back on the bus may be another one: this operation began
    // with the one that left and must not go on with the new one.
    QCOMPARE(afterSwap.status, CommandResult::Status::UnitLeft);
    QVERIFY(h.unit().ReceivedCommands().isEmpty());
}

// After a second of waiting the status line says what the running
// operation waits for and how long it may take, counting the seconds; an
// answer puts the operation's own words back.
void TestUnitSession::aLongWaitSaysWhatItAwaits_data()
{
    QTest::addColumn<bool>("silent");
    QTest::addColumn<int>("latencyMs");
    QTest::newRow("slow unit answers within the time-out") << false << 2300;
    QTest::newRow("silent unit") << true << 0;
}

void TestUnitSession::aLongWaitSaysWhatItAwaits()
{
    QFETCH(bool, silent);
    QFETCH(int, latencyMs);
    SimHarness h(SimModel::ZK4500s, {QStringLiteral("--sim-latency"), QString::number(latencyMs)});
    h.session->setCommandTimeoutMs(3000);
    if (silent) {
        SimFault fault;
        fault.kind = SimFault::NoReply;
        h.unit().AddFault(fault);
    }
    QStringList shown;
    QObject::connect(h.session.get(), &UnitSession::BusyChanged, [&](bool busy, const QString &what) {
        if (busy)
            shown << what;
    });
    const QString what = QStringLiteral("reading the unit's clock");
    CommandResult result;
    UnitSession::Operation op = Op(QStringLiteral("Clock"), QString(), [&] { result = h.session->Command("C:25"); });
    op.what = what;
    h.session->Submit(std::move(op));
    QCOMPARE(result.status, silent ? CommandResult::Status::TimedOut : CommandResult::Status::Done);
    QVERIFY2(shown.contains(Txt(700).arg(what).arg(1).arg(3)), qPrintable(shown.join('|')));
    QVERIFY2(shown.contains(Txt(700).arg(what).arg(2).arg(3)), qPrintable(shown.join('|')));
    QCOMPARE(shown.first(), what);
    QCOMPARE(shown.last(), what);
}

// STOP ends the wait of the running operation: at once for a unit that
// sends nothing, after a quiet moment when asked so, and never in the
// middle of an answer that comes within that moment. The operation after it
// talks to the unit as usual, and gets its own replies.
void TestUnitSession::stopEndsAWaitForASilentUnit_data()
{
    QTest::addColumn<bool>("silent");
    QTest::addColumn<int>("latencyMs");
    QTest::addColumn<int>("quietMs");
    QTest::addColumn<CommandResult::Status>("expected");
    QTest::addColumn<bool>("nextSent");
    QTest::newRow("silent, at once") << true << 0 << 0 << CommandResult::Status::Cancelled << false;
    QTest::newRow("silent, after a quiet moment") << true << 0 << 300 << CommandResult::Status::Cancelled << true;
    QTest::newRow("answer within the quiet moment") << false << 600 << 3000 << CommandResult::Status::Done << true;
    QTest::newRow("answering slowly, at once") << false << 1500 << 0 << CommandResult::Status::Cancelled << false;
}

void TestUnitSession::stopEndsAWaitForASilentUnit()
{
    QFETCH(bool, silent);
    QFETCH(int, latencyMs);
    QFETCH(int, quietMs);
    QFETCH(bool, nextSent);
    SimHarness h(SimModel::ZK4500s, {QStringLiteral("--sim-latency"), QString::number(latencyMs)});
    h.session->setCommandTimeoutMs(30000);
    if (silent) {
        SimFault fault;
        fault.kind = SimFault::NoReply;
        fault.count = 2;
        h.unit().AddFault(fault);
    }
    const SimIdentity *id = h.unit().Module<SimIdentity>();
    CommandResult first;
    bool ended = false;
    QTimer::singleShot(0, [&] {
        h.session->Run(QStringLiteral("Stopped"), [&] {
            During(100, [&] { h.session->StopWaiting(quietMs); });
            first = h.session->Command(QStringLiteral("C:25"));
            // Every further wait of the stopped operation ends too.
            h.session->Command(QStringLiteral("C:21"));
        });
        ended = true;
    });
    QTRY_VERIFY_WITH_TIMEOUT(ended, 15000);
    QTEST(first.status, "expected");
    if (first.status == CommandResult::Status::Cancelled)
        QCOMPARE(first.Shown(), Txt(702));
    QCOMPARE(h.unit().ReceivedCommands().contains(QStringLiteral("C:21")), nextSent);
    QVERIFY(!h.session->StopAsked());

    h.unit().ClearFaults();
    h.unit().SetLatencyMs(0);
    CommandResult serial;
    h.session->Run(QStringLiteral("Next"), [&] { serial = h.session->Command(QStringLiteral("C:22")); });
    QVERIFY2(serial.ok() && serial.text.startsWith(id->serial), qPrintable(serial.text));
}

QTEST_MAIN(TestUnitSession)
#include "tst_unitsession.moc"
