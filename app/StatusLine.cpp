/*
 * Lays out one status line: a busy label at the left, the message in the middle and an optional
 * action button at the right, placed by Arrange on each change or resize. Every text change goes
 * through SetText, which drops any offered action. Hold blocks ShowMessage and ShowLasting until
 * Release, and m_lasting lets a connection message survive TopicChanged. Offer must come after the
 * message it belongs to, since the next SetText removes it.
 */
#include "app/StatusLine.h"

#include "resources/StringTable.h"

#include <QLabel>
#include <QPushButton>

StatusLine::StatusLine(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("StatusLine"));
    setAccessibleName(Txt(290));
    m_busyLabel = new QLabel(this);
    m_busyLabel->setObjectName(QStringLiteral("LblBusy"));
    m_busyLabel->setAlignment(Qt::AlignCenter);
    m_busyLabel->setWordWrap(true);
    m_busyLabel->setAutoFillBackground(true);
    // The colour the status box shows while the connection is busy.
    QPalette p = m_busyLabel->palette();
    p.setColor(QPalette::Window, QColor(255, 128, 128));
    p.setColor(QPalette::WindowText, Qt::black);
    m_busyLabel->setPalette(p);
    m_busyLabel->hide();
    m_message = new QLabel(this);
    m_message->setObjectName(QStringLiteral("LblStatus"));
    m_message->setWordWrap(true);
    m_message->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    m_message->setIndent(4);
    m_message->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_message->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_message->setAccessibleName(Txt(290));
    m_action = new QPushButton(this);
    m_action->setObjectName(QStringLiteral("CmdStatusAction"));
    m_action->hide();
    connect(m_action, &QPushButton::clicked, this, [this] {
        // The action may replace the message (and this button) itself.
        const std::function<void()> act = m_act;
        if (act)
            act();
    });
    Arrange();
}

void StatusLine::Offer(const QString &caption, const QString &toolTip, std::function<void()> act)
{
    m_act = std::move(act);
    m_action->setText(caption);
    m_action->setToolTip(toolTip);
    m_action->setAccessibleDescription(toolTip);
    // An empty function offers no button.
    m_action->setVisible(static_cast<bool>(m_act));
    Arrange();
}

int StatusLine::HeightHint() const
{
    // With a line spacing of 16 pixels the hint is 42.
    return 2 * fontMetrics().lineSpacing() + 10;
}

QString StatusLine::Message() const
{
    return m_message->text();
}

QString StatusLine::BusyText() const
{
    return m_busy ? m_busyLabel->text() : QString();
}

void StatusLine::SetText(const QString &text)
{
    // Whether the line had a message is kept because the busy label's room depends on it: alone it
    // may take the whole line, beside a message only half.
    const bool had = !m_message->text().isEmpty();
    m_message->setText(text);
    m_message->setToolTip(text);
    // What the button offered belonged to the message before.
    if (!m_action->isHidden() || m_act) {
        m_act = nullptr;
        m_action->hide();
        Arrange();
    } else if (had != !text.isEmpty()) {
        // The busy words share the line with a message, or have it alone.
        Arrange();
    }
}

void StatusLine::ShowMessage(const QString &text)
{
    if (m_held)
        return;
    // A plain message ends any lasting one, so the next tab change clears it.
    m_lasting = false;
    SetText(text);
}

void StatusLine::ShowLasting(const QString &text)
{
    if (m_held)
        return;
    // Clearing through ShowLasting leaves nothing that should survive a tab change.
    m_lasting = !text.isEmpty();
    SetText(text);
}

void StatusLine::TopicChanged()
{
    if (!m_held && !m_lasting)
        SetText(QString());
}

void StatusLine::Hold(const QString &text)
{
    m_held = true;
    // Release clears the line, so a lasting flag would have nothing to keep.
    m_lasting = false;
    SetText(text);
}

void StatusLine::Release()
{
    if (!m_held)
        return;
    m_held = false;
    SetText(QString());
}

void StatusLine::SetBusy(bool busy, const QString &what)
{
    m_busy = busy;
    m_busyLabel->setText(busy ? Txt(291).arg(what) : QString());
    m_busyLabel->setAccessibleName(m_busyLabel->text());
    m_busyLabel->setVisible(busy);
    Arrange();
}

void StatusLine::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    Arrange();
}

void StatusLine::Arrange()
{
    const QRect r = rect().adjusted(4, 2, -4, -2);
    int left = r.left();
    if (m_busy) {
        // As wide as its text needs: the whole line while no message
        // stands beside it, else up to half of it.
        const int wanted = m_busyLabel->fontMetrics().horizontalAdvance(m_busyLabel->text()) + 12;
        const int room = m_message->text().isEmpty() && (!m_action || m_action->isHidden()) ? r.width() : r.width() / 2;
        const int width = qMin(wanted, room);
        m_busyLabel->setGeometry(left, r.top(), width, r.height());
        left += width + 8;
    }
    int right = r.right() + 1;
    if (m_action && !m_action->isHidden()) {
        // At the right end, as wide as its caption needs.
        const int width = m_action->sizeHint().width();
        const int height = qMin(r.height(), m_action->sizeHint().height());
        m_action->setGeometry(right - width, r.top() + (r.height() - height) / 2, width, height);
        right -= width + 8;
    }
    // A line narrower than the busy label and button together gives the message zero width rather
    // than a negative one.
    m_message->setGeometry(left, r.top(), qMax(0, right - left), r.height());
}
