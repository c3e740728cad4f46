#include "app/Outputwindow.h"

#include "device/DebugLog.h"
#include "resources/FormKit.h"
#include "resources/StringTable.h"
#include "resources/WrapButton.h"

#include <QApplication>
#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextCursor>

Outputwindow::Outputwindow(DebugLog &log, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_log(log)
{
    setObjectName(QStringLiteral("Outputwindow"));
    setWindowTitle(Txt(773));
    setProperty("vimbrolaForm", true);
    setGeometry(Twips::Rect(11745, 795, 4995, 5250));

    Text1 = new QPlainTextEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Text1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Text1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // A terminal font, bold, never smaller than the program's own.
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setBold(true);
    font.setPointSizeF(qMax(font.pointSizeF(), QApplication::font().pointSizeF()));
    Text1->setFont(font);
    Text1->setPlainText(log.text());
    Text1->setAccessibleName(Txt(179));

    Clear = FormKit::Make<WrapButton>(this, QStringLiteral("Clear"), 3360, 120, 1215, 495);
    Clear->setText(Txt(774));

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
    FormKit::CrispFrames(this);
}

void Outputwindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The text lies under the button row, so that its first lines show.
    const int top = Clear->geometry().bottom() + 1 + Twips::ToPixels(60);
    Text1->setGeometry(0, top, width(), qMax(0, height() - top));
}

void Outputwindow::down()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        w->hide();
    QCoreApplication::quit();
}
