#include "config/ConfigCore.h"
#include "config/ConfigFile.h"
#include "device/sim/SimConfig.h"
#include "resources/StringTable.h"
#include "tests/config/EditorInput.h"
#include "tests/support/SimHarness.h"

#include <QFile>
#include <QSignalSpy>
#include <QTest>

// A configuration the unit did not give is never shown or sent as the
// unit's, edits the operator has not sent survive a re-read, and what the
// unit cannot store is refused where it is entered.
namespace {

QStringList Writes(SimHarness &h)
{
    QStringList writes;
    for (const QString &c : h.unit().ReceivedCommands())
        if (c.startsWith(QLatin1String("C:32")) || c.startsWith(QLatin1String("C:36")) || c.startsWith(QLatin1String("C:44")))
            writes << c;
    return writes;
}

}

class TestConfigUnread : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A firmware that does not know one of the read commands, one that
    // answers nothing: the tab says so, shows no values as the unit's, and
    // leaving it offers nothing and writes nothing.
    void failedReadIsNeverSent_data()
    {
        QTest::addColumn<QStringList>("sim");
        QTest::newRow("C:45 unknown") << QStringList{"--sim-fault", "refuse,C:45"};
        QTest::newRow("C:33 unknown") << QStringList{"--sim-fault", "refuse,C:33"};
        QTest::newRow("C:35 silent, slow unit") << QStringList{"--sim-latency", "50", "--sim-fault", "no-reply,C:35"};
        QTest::newRow("C:21 unknown") << QStringList{"--sim-fault", "refuse,C:21"};
    }
    void failedReadIsNeverSent()
    {
        QFETCH(QStringList, sim);
        SimHarness h(SimModel::ZK4500s, sim + QStringList{"--sim-taxi", "CAB 12"});
        h.session->setCommandTimeoutMs(300);
        ConfigCore core(*h.session, h.prompt, h.folder());
        const QString unitConfig = h.unit().Module<SimConfig>()->config;
        core.CmdReadUnitClick();

        ConfigEditor &e = core.editor();
        QCOMPARE(h.prompt.messages.size(), 1);
        QVERIFY2(h.prompt.messages.first().contains(QStringLiteral("could not be read")), qPrintable(h.prompt.messages.first()));
        QVERIFY(e.NotRead());
        for (int i = 0; i < TriggerBox::Count; ++i)
            QVERIFY2(e.BoxText(i).isEmpty(), TriggerBox::At(i).name);
        QVERIFY(e.TaxiNumberText().isEmpty());
        QCOMPARE(e.IndicatorText(), Txt(325));
        QVERIFY(!e.WriteUnitEnabled());
        QVERIFY(core.records().UnitCfg.IsEmpty());

        // Tabbing through an empty box puts no 0 there.
        e.BoxFocusGained(Box(CfgRow::DoorOpens, CfgColumn::Delay));
        e.BoxFocusLost(Box(CfgRow::DoorOpens, CfgColumn::Delay));
        QVERIFY(e.BoxText(Box(CfgRow::DoorOpens, CfgColumn::Delay)).isEmpty());

        // Leaving the tab, with or without one edit of the operator: no
        // question, nothing written, the unit keeps its values.
        h.prompt.messages.clear();
        h.prompt.defaultAnswer = true;
        h.unit().ClearFaults();
        h.unit().ClearReceived();
        core.LeavingTab();
        Enter(e, Box(CfgRow::DoorOpens, CfgColumn::Pics), "9");
        core.LeavingTab();
        QVERIFY(h.prompt.messages.isEmpty());
        QVERIFY(!core.CmdWriteUnitClick());
        QCOMPARE(h.prompt.messages.size(), 1);
        QVERIFY2(h.prompt.messages.first().contains("Door Opens Delay"), qPrintable(h.prompt.messages.first()));
        QVERIFY(Writes(h).isEmpty());
        QCOMPARE(h.unit().Module<SimConfig>()->config, unitConfig);
        QCOMPARE(h.unit().Module<SimConfig>()->taxiNumber.trimmed(), QString("CAB 12"));
    }

    // A whole configuration the operator chose (a file) may be written
    // even though the unit's own values could not be read.
    void wholeFileMayBeWrittenAfterAFailedRead()
    {
        SimHarness h(SimModel::ZK4500s, {"--sim-fault", "refuse,C:45,1"});
        ConfigCore core(*h.session, h.prompt, h.folder());
        UnitConfig file;
        file.Config = SimConfig::DefaultConfig("0220");
        file.TaxiNumber = "TX 9";
        file.BaudRate = "2";
        file.FitAll();
        QString error;
        QVERIFY(ConfigFile::Save(h.folder() + "/fleet.ZK4", file, &error));
        core.CmdReadUnitClick();
        QVERIFY(core.editor().NotRead());
        QVERIFY(core.files().ReadConfigFile(h.folder() + "/fleet.ZK4"));
        QVERIFY(core.editor().WriteUnitEnabled());
        h.prompt.messages.clear();
        h.prompt.answers = {true};
        core.LeavingTab();
        QCOMPARE(h.prompt.messages, QStringList{Txt(209)});
        QCOMPARE(h.unit().Module<SimConfig>()->taxiNumber.trimmed(), QString("TX 9"));
        QCOMPARE(h.unit().Module<SimConfig>()->baudRate, QString("2"));
        QVERIFY(!core.editor().NotRead());
    }

    // After a failed read a configuration typed whole is sendable: only the
    // boxes the operator can fill are asked for, and while one is empty the
    // indicator says which.
    void wholeTypedConfigMayBeWrittenAfterAFailedRead()
    {
        SimHarness h(SimModel::ZK4500s, {"--sim-firmware", "0230", "--sim-fault", "refuse,C:33,1"});
        ConfigCore core(*h.session, h.prompt, h.folder());
        core.CmdReadUnitClick();
        ConfigEditor &e = core.editor();
        QVERIFY(e.NotRead());
        QList<int> open;
        for (int i = 0; i < TriggerBox::Count; ++i)
            if (TriggerBox::At(i).position > 0 && e.BoxEnabled(i))
                open << i;
        // The rows the unknown firmware's rows disable are not demanded.
        QVERIFY(!open.contains(Box(CfgRow::TopLightOff, CfgColumn::Delay)));
        for (int n = 0; n < open.size(); ++n) {
            QVERIFY2(!e.WriteUnitEnabled(), TriggerBox::At(open.at(n)).name);
            Enter(e, open.at(n), QString::number(n % 10));
            if (n + 1 < open.size())
                QVERIFY2(e.IndicatorText().contains(QStringLiteral("fill in")), qPrintable(e.IndicatorText()));
        }
        e.TaxiNumberChanged("TX 3");
        e.TextFocusLost();
        QVERIFY(e.WriteUnitEnabled());
        QCOMPARE(e.WriteBlockedReason(), QString());
        h.prompt.messages.clear();
        QVERIFY(core.CmdWriteUnitClick());
        QVERIFY(h.prompt.messages.isEmpty());
        QCOMPARE(h.unit().Module<SimConfig>()->config, core.records().UnitCfg.Config);
        QCOMPARE(h.unit().Module<SimConfig>()->taxiNumber.trimmed(), QString("TX 3"));
        QVERIFY(!e.NotRead());
    }

    // The window becoming active reads the unit again; edits not yet sent
    // stay on screen (the indicator compares them with what was read).
    // Choosing the tab takes the unit's values.
    void activationKeepsUnsentEdits()
    {
        SimHarness h(SimModel::ZK4500s, {"--sim-latency", "20"});
        ConfigCore core(*h.session, h.prompt, h.folder());
        core.ReadAndShow(true);
        ConfigEditor &e = core.editor();
        const int box = Box(CfgRow::DoorCloses, CfgColumn::Delay);
        QCOMPARE(e.BoxText(box), QString("5"));
        Enter(e, box, "42");
        e.TaxiNumberChanged("NEW");
        core.ReadAndShow(true);
        QCOMPARE(e.BoxText(box), QString("42"));
        QCOMPARE(e.TaxiNumberText(), QString("NEW"));
        QVERIFY(e.IndicatorColor() == ConfigEditor::Red());
        QVERIFY(h.prompt.messages.isEmpty());

        // A failed re-read keeps them too, and says so on the status line.
        QSignalSpy notices(&e, &ConfigEditor::Notice);
        h.unit().AddFault(SimFault{SimFault::Refuse, "C:33", 1});
        core.ReadAndShow(true);
        QCOMPARE(e.BoxText(box), QString("42"));
        QCOMPARE(notices.size(), 1);

        // Another unit arriving: edits made for the last one are not kept for it.
        Q_EMIT h.session->UnitArriving();
        core.ReadAndShow(true);
        QCOMPARE(e.BoxText(box), QString("5"));
        Enter(e, box, "42");
        core.ReadAndShow(false);
        QCOMPARE(e.BoxText(box), QString("5"));
        QVERIFY(e.TaxiNumberText().isEmpty());
        QVERIFY(e.IndicatorColor() == ConfigEditor::Green());
    }

    // Text the unit cannot store is refused where it is typed, with a reason.
    void unstorableTextRefused_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        QTest::newRow("euro sign") << QString::fromUtf8("Cab \u20ac7") << "Cab 7";
        QTest::newRow("line break") << "Cab\n7" << "Cab7";
        QTest::newRow("tab") << "Cab\t7" << "Cab7";
        QTest::newRow("latin-1 letters stay") << QString::fromUtf8("Z\u00fcrich") << QString::fromUtf8("Z\u00fcrich");
    }
    void unstorableTextRefused()
    {
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        SimHarness h(SimModel::ZK4500s);
        ConfigCore core(*h.session, h.prompt, h.folder());
        core.ReadAndShow();
        ConfigEditor &e = core.editor();
        QSignalSpy notices(&e, &ConfigEditor::Notice);
        e.TaxiNumberChanged(typed);
        e.UserStringChanged(typed);
        QCOMPARE(e.TaxiNumberText(), kept);
        QCOMPARE(e.UserStringText(), kept);
        QCOMPARE(UnitConfig::TrimRight(core.records().ScreenCfg.TaxiNumber), kept);
        QCOMPARE(notices.size(), typed == kept ? 0 : 2);
        QVERIFY(core.CmdWriteUnitClick());
        QCOMPARE(h.unit().Module<SimConfig>()->taxiNumber.trimmed(), kept);
    }

    // Only the eight rates of the list are baud rates.
    void typedBaudOutsideTheList()
    {
        SimHarness h(SimModel::ZK4500s, {"--sim-baud", "4"});
        ConfigCore core(*h.session, h.prompt, h.folder());
        core.CmdReadUnitClick();
        ConfigEditor &e = core.editor();
        QSignalSpy notices(&e, &ConfigEditor::Notice);
        e.SetBaudText("12345");
        e.CmboBaudCommit();
        QCOMPARE(e.BaudText(), QString("9600"));
        QCOMPARE(e.BaudIndex(), 4);
        QCOMPARE(core.records().ScreenCfg.BaudRate, QString("4"));
        QCOMPARE(notices.size(), 1);
        QVERIFY(notices.first().first().toString().contains("12345"));
        QVERIFY(e.IndicatorColor() == ConfigEditor::Green());
        // A rate typed as the list shows it is taken.
        e.SetBaudText("2400");
        e.CmboBaudCommit();
        QCOMPARE(core.records().ScreenCfg.BaudRate, QString("6"));
    }
};

QTEST_MAIN(TestConfigUnread)
#include "tst_config_unread.moc"
