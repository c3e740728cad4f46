/*
 * Drives whole commissioning runs against a simulated unit to show two things: a wrong input stops
 * the run before anything beyond the serial-number query reaches the unit, and a QV3 firmware step
 * ends with the new version read back. CommissionBench wraps a FactoryBench with a ConfigCore and
 * a FirmwareUpdate that share its session. Put writes files into the bench folder, and Bind must
 * come after every Put, because it reads the firmware and configuration lists, selects the chosen
 * files and binds the firmware, configuration and picture-check steps. Each test then calls
 * CmdCommision_Click and inspects the results, the Finished signal and the simulated unit's
 * modules.
 */
#include "../firmware/FirmwareFixture.h"

#include "config/ConfigCore.h"
#include "device/sim/SimConfig.h"
#include "device/sim/SimIdentity.h"
#include "factory/CommissionBindings.h"
#include "firmware/FirmwareUpdate.h"
#include "tests/factory/FactoryBench.h"

#include <QFile>
#include <QSignalSpy>
#include <QTest>

// Commissioning checks every step's inputs before the first step changes
// the unit, and its firmware step ends with the unit running the new
// firmware, read back.
namespace {

// A configuration file the checks accept: the Taxi Number and User String values are each padded
// to 40 characters ("CAB 7" and "Depot" are 5 characters plus 35 blanks), and every line ends in
// CR LF.
const QByteArray kGoodConfig = "Config:12205 05205 00000 00205 1 0 0 0 00000 0020   \r\nTaxi Number:CAB 7"
                               + QByteArray(35, ' ') + "\r\nUser String:Depot" + QByteArray(35, ' ') + "\r\nBaudRate:2\r\n";

struct CommissionBench
{
    // The serial entry holds the number commissioning would give; --sim-new-unit starts the unit
    // without a serial number, as the new-unit rows elsewhere show.
    CommissionBench(SimModel model, const QString &serialEntry)
        : b({"--sim-new-unit", "--sim-flash-step-ms", "1"}, model)
        , config(*b.harness.session, b.bench, b.harness.folder())
        , update(*b.harness.session)
    {
        b.harness.session->setQv3PauseMs(0);
        b.harness.session->setCommandTimeoutMs(2000);
        b.core.serial.TxtSerialEntry.setText(serialEntry);
        // The firmware step's ReturnTimeoutMs of 10000 is the default here; the refusal test
        // lowers it to 500.
        update.ReturnTimeoutMs = 10000;
    }
    void Put(const QString &name, const QByteArray &bytes)
    {
        // QVERIFY in a helper only returns from the helper on failure; the test is marked failed
        // but its body goes on, so a failed Put also shows up as later failures.
        QVERIFY(FirmwareFixture::Write(b.harness.folder() + "/" + name, bytes));
    }
    // Lists read, files chosen, steps bound: as the operator leaves the tabs.
    void Bind(const QString &firmware, const QString &configName)
    {
        // TabSelected reads the firmware file list, so the files must already be Put or Select
        // finds nothing.
        update.TabSelected();
        QVERIFY(update.catalogue().Select(firmware));
        // The unit's configuration is read and the file list refreshed before any name is
        // selected; an empty name leaves no file selected, which the no-file row relies on.
        config.exchange().ReadUnitConfig();
        config.fileList().Refresh();
        if (!configName.isEmpty())
            QVERIFY(config.fileList().SelectName(configName));
        BindFirmwareStep(b.core.steps, update);
        BindConfigSteps(b.core.steps, config);
        BindPictureCheck(b.core.steps, *b.harness.session);
        // Forgets what the unit received while Bind itself read it; without this, Bind's own
        // commands would break the later check that only C:22 was sent during the run.
        b.harness.unit().ClearReceived();
    }

    FactoryBench b;
    ConfigCore config;
    FirmwareUpdate update;
};

}

class TestCommissionInputs : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void nothingIsWrittenWhenAnInputIsWrong_data()
    {
        QTest::addColumn<bool>("qv3");
        QTest::addColumn<QString>("firmware");
        QTest::addColumn<int>("bootSize");   // -1: no boot loader file
        QTest::addColumn<QByteArray>("configFile");  // empty: none selected
        QTest::addColumn<QString>("said");
        QTest::newRow("firmware refused for the serial number to be given")
            << false << "ZK4500_2_20.bin" << -1 << kGoodConfig << "does not suit serial number 31000000";
        QTest::newRow("no configuration file selected")
            << false << "ZK4500_2_10.bin" << -1 << QByteArray() << "no configuration file is selected";
        QTest::newRow("configuration file shifted")
            << false << "ZK4500_2_10.bin" << -1 << QByteArray(kGoodConfig).replace("12205 05205", "2205 05205 ")
            << "line 1";
        QTest::newRow("QV3 boot loader too long") << true << "QV3_2_20.bin" << 64001 << kGoodConfig << "64001";
    }
    void nothingIsWrittenWhenAnInputIsWrong()
    {
        QFETCH(bool, qv3);
        QFETCH(QString, firmware);
        QFETCH(int, bootSize);
        QFETCH(QByteArray, configFile);
        QFETCH(QString, said);
        // The serial entry differs by model; the last check shows it still holds this number after
        // the refused run.
        CommissionBench c(qv3 ? SimModel::QV3 : SimModel::ZK4500s, qv3 ? "36000000" : "31000000");
        c.Put(firmware, FirmwareFixture::ImageWithFullSums(8000, 2));
        // Only the QV3 row writes a boot loader file, of bootSize bytes; a configuration file is
        // written unless the row's column is empty.
        if (bootSize >= 0)
            c.Put("QV3Boot_2_20.bin", FirmwareFixture::Image(bootSize, 3));
        if (!configFile.isEmpty())
            c.Put("fleet.ZK4", configFile);
        c.Bind(firmware, configFile.isEmpty() ? QString() : "fleet.ZK4");
        // Snapshot of the simulated unit's configuration text, compared after the run to show
        // nothing was written.
        const QString configBefore = c.b.harness.unit().Module<SimConfig>()->config;

        QSignalSpy verdict(&c.b.core.commissioning, &Commissioning::Finished);
        // A run refused on its inputs returns no step results at all, yet still emits Finished
        // exactly once, with the message as its second argument.
        const auto results = c.b.core.commissioning.CmdCommision_Click();
        QVERIFY(results.isEmpty());
        QCOMPARE(verdict.count(), 1);
        QVERIFY2(verdict.first().at(1).toString().contains(said), qPrintable(verdict.first().at(1).toString()));
        // Only asked for its serial number: no clock, no number, no firmware,
        // no configuration, no erase.
        for (const QString &sent : c.b.Sent())
            QVERIFY2(sent == "C:22", qPrintable(sent));
        // No serial was programmed, the configuration is unchanged, and the entry was not advanced
        // past the number that was to be given.
        QVERIFY(c.b.harness.unit().Module<SimIdentity>()->serial.isEmpty());
        QCOMPARE(c.b.harness.unit().Module<SimConfig>()->config, configBefore);
        QCOMPARE(c.b.core.serial.TxtSerialEntry.text(), qv3 ? QString("36000000") : QString("31000000"));
    }

    // A QV3's firmware step ends with the unit programmed from its card,
    // back from its restart and running the chosen version.
    void qv3RunEndsRunningTheNewVersion()
    {
        CommissionBench c(SimModel::QV3, "36000000");
        // Starting from 0301 means that a final reading of 0220 shows the version really changed.
        c.b.harness.unit().Module<SimIdentity>()->firmware = "0301";
        c.Put("QV3_2_20.bin", FirmwareFixture::Image(6000, 5));
        c.Put("QV3Boot_2_20.bin", FirmwareFixture::Image(3000, 6));
        c.Put("fleet.ZK4", kGoodConfig);
        c.Bind("QV3_2_20.bin", "fleet.ZK4");
        const auto results = c.b.core.commissioning.CmdCommision_Click();
        QVERIFY(results.size() >= 3);
        // Index 2 is the firmware step, after clock and serial; the name check below confirms it.
        const Commissioning::StepResult &firmware = results.at(2);
        QCOMPARE(firmware.name, QString("firmware"));
        QVERIFY2(firmware.outcome.ok, qPrintable(firmware.outcome.detail));
        QVERIFY2(firmware.outcome.detail.contains("running 0220"), qPrintable(firmware.outcome.detail));
        QVERIFY(c.b.Sent().contains("C:58"));
        QCOMPARE(c.b.harness.unit().Module<SimIdentity>()->firmware, QString("0220"));
        // The session's own record must also say 0220, not the 0301 it read before the restart.
        QCOMPARE(c.b.harness.session->facts().firmware.value_or(QString()), QString("0220"));
        // What follows the firmware ran on the unit that came back.
        QVERIFY2(results.size() > 4 && results.at(4).outcome.ok, qPrintable(results.last().outcome.detail));
        QCOMPARE(c.b.harness.unit().Module<SimConfig>()->taxiNumber.trimmed(), QString("CAB 7"));
    }

    // A unit that refuses "C:58" fails
    // the step; commissioning stops there.
    void qv3ThatRefusesToProgramFails()
    {
        CommissionBench c(SimModel::QV3, "36000000");
        // Lowered from the bench's 10000 to 500 milliseconds, so any wait for the unit's return
        // stays short in this failing run.
        c.update.ReturnTimeoutMs = 500;
        c.Put("QV3_2_20.bin", FirmwareFixture::Image(6000, 5));
        c.Put("fleet.ZK4", kGoodConfig);
        c.Bind("QV3_2_20.bin", "fleet.ZK4");
        // Count 1 refuses only the first C:58; the earlier-read row in the factory tests uses the
        // same count to refuse one C:22 and answer the next.
        c.b.harness.unit().AddFault(SimFault{SimFault::Refuse, "C:58", 1});
        const auto results = c.b.core.commissioning.CmdCommision_Click();
        // Exactly three results: clock, serial and the failed firmware step; nothing after it ran.
        QCOMPARE(results.size(), 3);
        QVERIFY(!results.at(2).outcome.ok);
        QVERIFY2(results.at(2).outcome.detail.contains("C:58"), qPrintable(results.at(2).outcome.detail));
    }
};

QTEST_MAIN(TestCommissionInputs)
#include "tst_commission_inputs.moc"
