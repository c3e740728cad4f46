#include "app/Outputwindow.h"

#include "device/DebugLog.h"
#include "resources/FormKit.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextCursor>

Outputwindow::Outputwindow(DebugLog &log, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_log(log)
{
    setObjectName(QStringLiteral("Outputwindow"));
    setWindowTitle(QStringLiteral("Output"));
    setProperty("vimbrolaForm", true);
    setGeometry(Twips::Rect(11745, 795, 4995, 5250));

    Text1 = new QPlainTextEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Text1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Text1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QFont font(QStringLiteral("Terminal"), 6, QFont::Bold);
    font.setStyleHint(QFont::Monospace);
    Text1->setFont(font);
    Text1->setPlainText(log.text());

    Clear = FormKit::Make<QPushButton>(this, QStringLiteral("Clear"), 3360, 120, 1215, 495);
    Clear->setText(QStringLiteral("Clear Output Window"));
    Clear->raise();

    connect(Clear, &QPushButton::clicked, &m_log, &DebugLog::clear);
    // Only what was added is drawn: the cost of an echo does not grow with
    // the text already shown.
    connect(&m_log, &DebugLog::appended, this, [this](const QString &text) {
        QTextCursor end(Text1->document());
        end.movePosition(QTextCursor::End);
        end.insertText(text);
        Text1->verticalScrollBar()->setValue(Text1->verticalScrollBar()->maximum());
    });
    connect(&m_log, &DebugLog::cleared, Text1, &QPlainTextEdit::clear);
}

void Outputwindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    Text1->setGeometry(rect());
}

void Outputwindow::down()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        w->hide();
    QCoreApplication::quit();
}
