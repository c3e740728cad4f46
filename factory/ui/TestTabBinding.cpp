// The Test tab's controls bound to its tests, commissioning and command line.
#include "factory/ui/TestTab.h"

#include "device/DebugLog.h"
#include "device/UnitSession.h"
#include "resources/FormKit.h"
#include "resources/StringTable.h"
#include "factory/SettingsDelete.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>

namespace {

// The LED shapes are round: their colour goes into the style sheet that
// draws the circle rather than into a square background.
void ShowLamp(QLabel *lamp, const QColor &colour)
{
    lamp->setStyleSheet(QStringLiteral("border: 1px solid black; border-radius: 12px; background-color: %1;")
                            .arg(colour.name()));
    lamp->setProperty("BackColor", colour);
}

}

void TestTab::Attach(Prompt &prompt)
{
    if (m_core)
        return;
    m_core = std::make_unique<TestTabCore>(m_session, prompt);
    FactoryTests &t = m_core->tests;
    for (TestIndicator *indicator : t.TestButtons() + QList<TestIndicator *>{&t.CmdTstALL, &t.LEDGreen, &t.LEDRed,
                                                                             &t.TrigDoor, &t.TrigDriver, &t.TrigMeter})
        BindIndicator(*indicator);
    for (TestTextBox *box : {&t.TxtDEBUG, &t.txtCamVolts, &t.txtBatVolts, &m_core->serial.TxtSerialEntry,
                             &m_core->commandLine.CmdCommandLine})
        BindTextBox(*box);
    BindEngineering();
}

void TestTab::BindIndicator(TestIndicator &indicator)
{
    QWidget *w = findChild<QWidget *>(indicator.objectName());
    if (!w)
        return;
    auto show = [&indicator, w] {
        if (auto *lamp = qobject_cast<QLabel *>(w)) {
            ShowLamp(lamp, indicator.colour());
            return;
        }
        if (auto *button = qobject_cast<QPushButton *>(w))
            button->setText(indicator.caption());
        else if (auto *box = qobject_cast<QLineEdit *>(w))
            box->setText(indicator.caption());
        FormKit::SetBackColor(w, indicator.colour());
    };
    show();
    connect(&indicator, &TestIndicator::Changed, w, show);
    if (auto *button = qobject_cast<QPushButton *>(w))
        connect(button, &QPushButton::clicked, this, [this, &indicator] {
            m_lastRun = &indicator;
            m_core->tests.Run(&indicator);
        });
}

void TestTab::BindTextBox(TestTextBox &box)
{
    QWidget *w = findChild<QWidget *>(box.objectName());
    if (auto *line = qobject_cast<QLineEdit *>(w)) {
        line->setText(box.text());
        connect(&box, &TestTextBox::textChanged, line, [line](const QString &text) {
            if (line->text() != text)
                line->setText(text);
        });
        // What the box really holds (cut to its length) is what the core gets.
        connect(line, &QLineEdit::textChanged, &box, [&box, line] { box.setText(line->text()); });
    } else if (auto *edit = qobject_cast<QPlainTextEdit *>(w)) {
        edit->setPlainText(box.text());
        connect(&box, &TestTextBox::textChanged, edit, [edit](const QString &text) {
            if (edit->toPlainText() != text)
                edit->setPlainText(text);
        });
        connect(edit, &QPlainTextEdit::textChanged, &box, [&box, edit] { box.setText(edit->toPlainText()); });
    }
}

void TestTab::BindEngineering()
{
    TestTabCore &core = *m_core;
    if (auto *commandLine = findChild<QLineEdit *>(QStringLiteral("CmdCommandLine"))) {
        connect(commandLine, &QLineEdit::returnPressed, &core.commandLine, [&core] { core.commandLine.Enter(); });
        // Escape is the line's STOP: a command the unit does not answer
        // need not be waited for to its end.
        auto *stop = new QShortcut(QKeySequence(Qt::Key_Escape), commandLine, nullptr, nullptr, Qt::WidgetShortcut);
        connect(stop, &QShortcut::activated, &core.commandLine, [&core] { core.commandLine.Stop(); });
        commandLine->setToolTip(Txt(708));
    }
    if (auto *commission = findChild<QPushButton *>(QStringLiteral("CmdCommision")))
        connect(commission, &QPushButton::clicked, &core.commissioning,
                [&core] { core.commissioning.CmdCommision_Click(); });
    if (auto *deleteSettings = findChild<QPushButton *>(QStringLiteral("CmdDelSet")))
        connect(deleteSettings, &QPushButton::clicked, this, [] { DeleteAllSettings(); });

    BindCommissioning();
}

void TestTab::BindCommissioning()
{
    // Nothing else of this tab starts while a test (or Test ALL) runs.
    connect(&m_core->tests, &FactoryTests::BusyChanged, this, [this](bool busy) {
        SetControlsEnabled(!busy);
        // While Test ALL runs its button is its STOP.
        auto *all = findChild<QPushButton *>(m_core->tests.CmdTstALL.objectName());
        if (all && m_lastRun == &m_core->tests.CmdTstALL) {
            all->setText(busy ? Txt(707) : m_core->tests.CmdTstALL.caption());
            if (busy) {
                all->setEnabled(true);
                m_disabled.removeAll(all);
            }
        }
        if (!busy)
            ShowTestOutcome();
    });
    Commissioning &commissioning = m_core->commissioning;
    connect(&commissioning, &Commissioning::BusyChanged, this, [this](bool busy) {
        SetControlsEnabled(!busy);
        if (busy)
            m_steps.clear();
    });
    connect(&commissioning, &Commissioning::StepStarted, this, [this](int index, const QString &name) {
        Q_EMIT Notice(Txt(865).arg(index + 1).arg(Commissioning::StepNames().size()).arg(name));
    });
    // Each step's outcome is kept and shown with the verdict at the end, and
    // goes to the debug window as well.
    connect(&commissioning, &Commissioning::StepFinished, this,
            [this](int index, const QString &name, bool ok, const QString &detail) {
                QString line = Txt(866).arg(index + 1).arg(name,
                    ok ? Txt(867) : Txt(868));
                if (!detail.isEmpty())
                    line += QStringLiteral(" - ") + detail;
                m_steps << line;
                m_session.debug().append(line + QStringLiteral("\r\n"));
            });
    connect(&commissioning, &Commissioning::Finished, this, [this](bool, const QString &verdict) {
        m_core->tests.TxtDEBUG.setText((m_steps + QStringList{verdict}).join(QLatin1Char('\n')));
        Q_EMIT Notice(verdict);
    });
}

// A failed test's reason stays on its button's tooltip, in test mode or
// not; the status line tells the last test's outcome, and after Test ALL
// sums up the run on one line.
void TestTab::ShowTestOutcome()
{
    FactoryTests &t = m_core->tests;
    for (TestIndicator *indicator : t.TestButtons()) {
        auto *button = findChild<QPushButton *>(indicator->objectName());
        if (!button)
            continue;
        const TestIndicator::Verdict verdict = indicator->verdict();
        if (verdict == TestIndicator::Failed || verdict == TestIndicator::NotApplicable)
            button->setToolTip(Txt(verdict == TestIndicator::Failed ? 524 : 525).arg(indicator->detail()));
        else if (verdict == TestIndicator::Passed)
            button->setToolTip(QString());
    }
    auto failure = [](TestIndicator *indicator) {
        return Txt(526).arg(indicator->caption(), indicator->detail().isEmpty() ? Txt(529) : indicator->detail());
    };
    if (m_lastRun == &t.CmdTstALL) {
        int passed = 0;
        int notApplicable = 0;
        QStringList failed;
        for (TestIndicator *indicator : t.TestAllButtons()) {
            switch (indicator->verdict()) {
            case TestIndicator::Passed: ++passed; break;
            case TestIndicator::Failed: failed << failure(indicator); break;
            case TestIndicator::NotApplicable: ++notApplicable; break;
            case TestIndicator::NotRun: break;
            }
        }
        Q_EMIT Notice(failed.isEmpty() ? Txt(527).arg(passed).arg(notApplicable)
                                       : Txt(528).arg(passed).arg(failed.size()).arg(failed.join(QStringLiteral("; "))).arg(notApplicable));
    } else if (m_lastRun && m_lastRun->verdict() == TestIndicator::Failed) {
        Q_EMIT Notice(failure(m_lastRun));
    }
    m_lastRun = nullptr;
}

void TestTab::SetControlsEnabled(bool enabled)
{
    // While a unit is commissioned or tested nothing else of this tab may
    // start; afterwards the controls it disabled come back, and only those.
    // Commissioning runs Test ALL: the controls come back when the last
    // run holding them ends.
    if (enabled) {
        if (m_holds == 0 || --m_holds > 0)
            return;
        for (const QPointer<QWidget> &w : std::as_const(m_disabled))
            if (w)
                w->setEnabled(true);
        m_disabled.clear();
        return;
    }
    if (m_holds++ > 0)
        return;
    for (QWidget *w : findChildren<QWidget *>()) {
        // The debug and print windows can be looked at during a run.
        if (w == CmdDebug || w == CmdShowPrint)
            continue;
        const bool control = qobject_cast<QPushButton *>(w) || (qobject_cast<QLineEdit *>(w) && !static_cast<QLineEdit *>(w)->isReadOnly())
            || qobject_cast<QListWidget *>(w);
        if (control && w->isEnabled()) {
            w->setEnabled(false);
            m_disabled << w;
        }
    }
}
