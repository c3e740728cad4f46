#include "cli/CliContext.h"

#include "device/UnitSession.h"
#include "device/UsbBackend.h"
#include "device/UsbStatus.h"

// Which unit a command works with. Several units on one workstation are
// usual on a production line, where one vimbrola-cli runs per unit; none of
// them may ever pick a unit by chance, or open a unit another one has.

QString CliContext::UnitLines(const QList<AttachedUnit> &units)
{
    QStringList lines;
    for (const AttachedUnit &unit : units) {
        QString line = QStringLiteral("  %1  %2").arg(unit.place, AttachedUnit::ModelName(unit.mode));
        if (!unit.usbSerial.isEmpty())
            line += QStringLiteral("  serial number %1").arg(unit.usbSerial);
        if (unit.state == AttachedUnit::State::Busy)
            line += QStringLiteral("  (in use by another program)");
        lines << line;
    }
    return lines.join(QLatin1Char('\n'));
}

CliContext::UnitReading CliContext::ReadUnit(const AttachedUnit &unit, bool firmware)
{
    UnitReading reading;
    reading.unit = unit;
    if (unit.state != AttachedUnit::State::Free)
        return reading;
    const QString chosen = m_backend->selectedPlace();
    m_backend->SelectUnit(unit.place);
    {
        UnitSession session(*m_backend, m_prompt, m_debug, m_folder);
        // Asked in passing: a unit that does not answer soon is not waited for.
        session.setCommandTimeoutMs(3000);
        if (session.CreateInstances())
            session.Probe();
        if (!session.connected()) {
            const bool busy = session.openStatus() == UsbStatus::Busy;
            reading.unit.state = busy ? AttachedUnit::State::Busy : AttachedUnit::State::Unopenable;
            reading.unit.problem = busy ? QStringLiteral("claimed by another program")
                                        : session.diagnostic().isEmpty() ? QStringLiteral("it could not be opened")
                                                                         : session.diagnostic();
        } else {
            reading.unit.mode = session.mode();
            if (session.pipeSetup() == PipeSetup::CommandPipes) {
                session.Run(QStringLiteral("ReadUnit"), [&] {
                    session.Command(QStringLiteral("C:22"));
                    if (firmware)
                        session.Command(QStringLiteral("C:21"));
                });
            }
            reading.serial = session.facts().serial.value_or(QString());
            reading.serialNotSet = session.facts().serialNotSet;
            reading.firmware = session.facts().firmware.value_or(QString());
        }
        session.Release();
    }
    m_backend->SelectUnit(chosen);
    return reading;
}

bool CliContext::ChooseUnit(QString *place, QString *error)
{
    const QList<AttachedUnit> units = m_backend->Units();
    if (m_unitOption.isEmpty()) {
        if (units.size() <= 1) {
            // The only unit, or none yet: without a place the first one found
            // is taken, as it always was.
            *place = units.isEmpty() ? QString() : units.first().place;
            return true;
        }
        *error = QStringLiteral("%1 units are attached; say which one with --unit BUS-PORT or --unit SERIAL "
                                "(vimbrola-cli units lists them):\n%2")
                     .arg(units.size())
                     .arg(UnitLines(units));
        m_failureCode = 2;
        return false;
    }
    if (AttachedUnit::IsPlace(m_unitOption)) {
        // Nothing else is ever opened, even when no unit is there.
        *place = m_unitOption;
        bool there = false;
        for (const AttachedUnit &unit : units)
            there = there || unit.place == m_unitOption;
        if (!there)
            m_err << "vimbrola-cli: no unit is plugged in at " << m_unitOption << Qt::endl;
        return true;
    }
    for (const AttachedUnit &unit : units) {
        if (unit.usbSerial == m_unitOption) {
            *place = unit.place;
            return true;
        }
    }
    // Units without a serial string in their USB descriptor are asked, one
    // at a time; a unit another program has is left alone.
    QList<AttachedUnit> asked = units;
    for (AttachedUnit &unit : asked) {
        if (!unit.usbSerial.isEmpty() || unit.state != AttachedUnit::State::Free)
            continue;
        const UnitReading reading = ReadUnit(unit, false);
        if (reading.serial == m_unitOption) {
            *place = unit.place;
            return true;
        }
        unit = reading.unit;
    }
    *error = units.isEmpty() ? QStringLiteral("No unit is attached, so none has the serial number %1.").arg(m_unitOption)
                             : QStringLiteral("No attached unit that could be asked has the serial number %1:\n%2")
                                   .arg(m_unitOption, UnitLines(asked));
    m_failureCode = 1;
    return false;
}
