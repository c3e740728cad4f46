/*
 * Tests the exchange between ConfigCore and a simulated unit. A read fills the UnitCfg record from
 * the unit's replies and fits each field to its width. A write sends the configuration, the texts
 * and the baud code as separate commands. After a write, the audit log's last line names the baud
 * code and where the configuration came from, and an absent or failing unit leaves the records
 * alone. Each test builds a SimHarness, may seed the unit's SimConfig module or the records, calls
 * ReadUnitConfig, WriteUnitConfig or the button handlers, and then checks records, received
 * commands or the audit detail.
 */
#include "config/ConfigCore.h"
#include "config/ConfigFile.h"
#include "device/AuditChain.h"
#include "device/AuditLog.h"
#include "device/sim/SimConfig.h"
#include "device/sim/SimIdentity.h"
#include "tests/support/SimHarness.h"

#include <QDir>
#include <QFile>
#include <QTest>

namespace {

// The detail of the audit log's last line.
QString LastDetail(const AuditLog &log)
{
    QFile f(log.Path());
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    // The detail is field 7 of the tab-separated last line; value(7) gives an empty text when the
    // line has fewer fields.
    const QList<QByteArray> lines = AuditChain::Lines(f.readAll());
    return lines.isEmpty() ? QString() : QString::fromUtf8(lines.last().split('\t').value(7));
}

// Command texts the unit took since the last ClearReceived().
QStringList Sent(SimHarness &h)
{
    return h.unit().ReceivedCommands();
}

}

class TestConfigExchange : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readFillsUnitCfg()
    {
        SimHarness h(SimModel::ZK4500s, {"--sim-firmware", "0230", "--sim-taxi", "TX 12", "--sim-baud", "4"});
        SimConfig *unit = h.unit().Module<SimConfig>();
        // The user string is set on the module directly because no sim option carries it.
        unit->userString = UnitConfig::Fit("Early", 20);
        ConfigCore core(*h.session, h.prompt, h.folder());
        core.exchange().ReadUnitConfig();
        const UnitConfig &cfg = core.records().UnitCfg;
        QCOMPARE(core.records().SoftVer(), QString("0230"));
        QCOMPARE(cfg.Config, SimConfig::DefaultConfig("0230"));
        QCOMPARE(cfg.TaxiNumber, UnitConfig::Fit("TX 12", 20));
        QCOMPARE(cfg.UserString, UnitConfig::Fit("Early", 20));
        QCOMPARE(cfg.BaudRate, QString("4"));
    }

    void readEdgeReplies()
    {
        SimHarness h(SimModel::ZK4500s);
        SimConfig *unit = h.unit().Module<SimConfig>();
        // The value is 54 characters: the read keeps the first 43 and pads to 45 with two blanks,
        // as the checks below show.
        unit->config = QString("0520505205000000020510000000002020XYZWVUTSRQ");  // 44 characters... plus more
        unit->config += "0123456789";
        unit->taxiNumber = "SHORT";
        unit->userString.clear();
        // Empty replies still fill their fields: the user string becomes 20 blanks and the baud
        // code a single blank.
        unit->baudRate.clear();
        ConfigCore core(*h.session, h.prompt, h.folder());
        core.exchange().ReadUnitConfig();
        const UnitConfig &cfg = core.records().UnitCfg;
        QCOMPARE(cfg.Config.size(), 45);
        QCOMPARE(cfg.Config.left(43), unit->config.left(43));
        QCOMPARE(cfg.Config.mid(43), QString("  "));
        QCOMPARE(cfg.TaxiNumber, UnitConfig::Fit("SHORT", 20));
        QCOMPARE(cfg.UserString, QString(20, ' '));
        QCOMPARE(cfg.BaudRate, QString(" "));
        // On screen an empty code shows the first rate.
        core.records().ScreenFromUnit();
        core.editor().ShowConfig();
        QCOMPARE(core.editor().BaudIndex(), 0);
        QCOMPARE(core.editor().BaudText(), QString("115200"));
    }

    void writeSendsTheThreeCommands()
    {
        SimHarness h(SimModel::QV3);
        ConfigCore core(*h.session, h.prompt, h.folder());
        UnitConfig &cfg = core.records().UnitCfg;
        cfg.Config = "05205 05205 00000 00205 1 0 0 0 00000 0020";
        cfg.TaxiNumber = "T";
        cfg.UserString = "U";
        cfg.BaudRate = "2";
        // FitAll pads every field to its width before the write.
        cfg.FitAll();
        h.unit().ClearReceived();
        core.exchange().WriteUnitConfig();
        const QStringList sent = Sent(h);
        QCOMPARE(sent.size(), 3);
        // Frames lose their trailing blanks on the unit's side; the record keeps them.
        QCOMPARE(sent.at(0), QString("C:32") + cfg.Config.trimmed());
        // C:36 carries the taxi number padded to 20 followed by the user string, whose trailing
        // blanks are dropped on the unit's side.
        QCOMPARE(sent.at(1), QString("C:36T") + QString(19, ' ') + "U");
        QCOMPARE(sent.at(2), QString("C:442"));
        const SimConfig *unit = h.unit().Module<SimConfig>();
        QCOMPARE(unit->config, cfg.Config);
        QCOMPARE(unit->userString, cfg.UserString);
        QCOMPARE(unit->baudRate, QString("2"));
    }

    void noRateIsNeverSent_data()
    {
        QTest::addColumn<QString>("baud");
        // Neither "-" nor a blank is a code, so no C:44 goes out and the unit keeps its code 3.
        QTest::newRow("minus of an empty selection") << "-";
        QTest::newRow("blank") << " ";
    }
    void noRateIsNeverSent()
    {
        QFETCH(QString, baud);
        SimHarness h(SimModel::ZK4500s, {"--sim-baud", "3"});
        ConfigCore core(*h.session, h.prompt, h.folder());
        core.records().UnitCfg.Config = SimConfig::DefaultConfig("0220");
        core.records().UnitCfg.BaudRate = baud;
        core.records().UnitCfg.FitAll();
        h.unit().ClearReceived();
        core.exchange().WriteUnitConfig();
        for (const QString &cmd : Sent(h))
            QVERIFY2(!cmd.startsWith("C:44"), qPrintable(cmd));
        QCOMPARE(h.unit().Module<SimConfig>()->baudRate, QString("3"));
    }

    // The audit line of a write names the baud code the unit was sent (or
    // that it was sent none) and where the configuration came from.
    void auditLineNamesBaudAndSource_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QStringList>("said");
        QTest::addColumn<QString>("notSaid");
        // Each row names how the write happens, the parts the detail must contain and one part it
        // must not contain.
        QTest::newRow("read, written back") << "read" << QStringList{"baud code 3 sent (C:443)", "; read from the unit;"}
                                            << "file";
        QTest::newRow("typed") << "typed" << QStringList{"taxi number \"CAB 9\"", "; typed;"} << "file";
        QTest::newRow("loaded from a file") << "file"
                                            << QStringList{"baud code 2 sent (C:442)", "; from the file @/fleet.ZK4;"}
                                            << "typed";
        QTest::newRow("file, then typed over")
            << "file+typed" << QStringList{"taxi number \"CAB 9\"", "; typed over the file @/fleet.ZK4;"} << "from the";
        QTest::newRow("no baud code") << "blank baud" << QStringList{"no baud code sent (none chosen)"} << "C:44";
        QTest::newRow("not a baud code") << "minus baud" << QStringList{"no baud code sent (\"-\" is none)"} << "C:44";
    }
    void auditLineNamesBaudAndSource()
    {
        QFETCH(QString, how);
        QFETCH(QStringList, said);
        QFETCH(QString, notSaid);
        SimHarness h(SimModel::ZK4500s, {"--sim-baud", "3"});
        AuditLog log(h.folder());
        // The log is attached to the session before the core is built.
        h.session->Audit = &log;
        ConfigCore core(*h.session, h.prompt, h.folder());
        core.CmdReadUnitClick();
        const QString file = h.folder() + "/fleet.ZK4";
        // The saved file holds the configuration just read, with a different taxi number and baud
        // code 2.
        UnitConfig fromFile = core.records().UnitCfg;
        fromFile.TaxiNumber = UnitConfig::Fit("FROM FILE", UnitConfig::TaxiNumberWidth);
        fromFile.BaudRate = "2";
        QString error;
        QVERIFY2(ConfigFile::Save(file, fromFile, &error), qPrintable(error));

        if (how == "read") {
            core.exchange().WriteUnitConfig();
        } else if (how.endsWith("baud")) {
            core.records().UnitCfg.BaudRate = how.startsWith("blank") ? " " : "-";
            core.exchange().WriteUnitConfig();
        } else {
            if (how.startsWith("file"))
                QVERIFY(core.files().ReadConfigFile(file));
            if (how.endsWith("typed"))
                core.editor().TaxiNumberChanged("CAB 9");
            QVERIFY(core.editor().WriteScreenToUnit());
        }
        const QString detail = LastDetail(log);
        for (QString part : said) {
            // "@" in the expected text stands for the harness folder in native form.
            part.replace("@", QDir::toNativeSeparators(h.folder()));
            QVERIFY2(detail.contains(part), qPrintable(detail + " lacks " + part));
        }
        QVERIFY2(!detail.contains(notSaid), qPrintable(detail));
        // Every row's detail ends by saying the unit confirmed the write.
        QVERIFY2(detail.endsWith("confirmed by the unit"), qPrintable(detail));
    }

    void readWithoutUnitChangesNothing()
    {
        SimHarness h(SimModel::ZK4500s, {"--sim-absent"});
        QVERIFY(!h.session->connected());
        ConfigCore core(*h.session, h.prompt, h.folder());
        core.records().UnitCfg.TaxiNumber = "kept";
        core.exchange().ReadUnitConfig();
        QCOMPARE(core.records().UnitCfg.TaxiNumber, QString("kept"));
        QVERIFY(core.records().SoftVer().isEmpty());
        // Nothing read yet: the grid keeps its starting values.
        ConfigCore fresh(*h.session, h.prompt, h.folder());
        fresh.ReadAndShow();
        // A fresh core that finds no unit keeps the grid's starting value 5 in the DoorOpens delay
        // box.
        QCOMPARE(fresh.editor().BoxText(TriggerBox::Index(CfgRow::DoorOpens, CfgColumn::Delay)), QString("5"));
    }

    // A failing read takes nothing for the unit's values: no failure text
    // in the record, no firmware version.
    void failingReadTakesNothing()
    {
        SimHarness h(SimModel::ZK4500s, {"--sim-fault", "no-reply,C:3"});
        // The short timeout keeps the unanswered commands from slowing the test.
        h.session->setCommandTimeoutMs(200);
        ConfigCore core(*h.session, h.prompt, h.folder());
        QVERIFY(!core.exchange().ReadUnitConfig());
        QVERIFY(core.records().UnitCfg.IsEmpty());
        // The failure is reported through LastReadFailed and a Problem text naming the command,
        // C:33, while UnitCfg stays empty.
        QVERIFY(core.exchange().LastReadFailed);
        QVERIFY(core.exchange().Problem.startsWith("C:33"));
        QCOMPARE(core.records().SoftVer(), QString("0220"));
    }

    void readAndWriteButtons()
    {
        SimHarness h(SimModel::ZK4500s, {"--sim-firmware", "0220"});
        ConfigCore core(*h.session, h.prompt, h.folder());
        core.CmdReadUnitClick();
        QVERIFY(core.editor().IndicatorColor() == ConfigEditor::Green());
        QVERIFY(!core.editor().WriteUnitEnabled());
        // CfgLoading is false again once the read finishes.
        QVERIFY(!core.records().CfgLoading);
        QVERIFY(h.prompt.messages.isEmpty());  // clearing the file list said nothing

        const int box = TriggerBox::Index(CfgRow::DoorOpens, CfgColumn::Delay);
        // Setting "17" and leaving the box turns the indicator red. CmdWriteUnitClick then sends
        // it, the unit's configuration starts with 17, and both records match.
        core.editor().SetBoxText(box, "17");
        core.editor().BoxFocusLost(box);
        QVERIFY(core.editor().IndicatorColor() == ConfigEditor::Red());
        QVERIFY(core.editor().WriteUnitEnabled());
        core.CmdWriteUnitClick();
        QVERIFY(core.editor().IndicatorColor() == ConfigEditor::Green());
        QVERIFY(!core.editor().WriteUnitEnabled());
        QCOMPARE(h.unit().Module<SimConfig>()->config.left(2), QString("17"));
        QCOMPARE(core.records().UnitCfg, core.records().ScreenCfg);
    }
};

QTEST_MAIN(TestConfigExchange)
#include "tst_config_exchange.moc"
