#pragma once

#include "factory/TestColours.h"

#include <QColor>
#include <QObject>
#include <QString>

// One coloured result on the Test tab: a test button, a trigger box or an
// LED shape. Its background is the verdict; detail keeps the unit's reply
// that decided it, for reports.
class TestIndicator : public QObject
{
    Q_OBJECT
public:
    enum Verdict { NotRun, Passed, Failed, NotApplicable };

    explicit TestIndicator(const QString &objectName, const QString &caption = QString(), QObject *parent = nullptr);

    const QString &caption() const { return m_caption; }
    const QColor &colour() const { return m_colour; }
    const QString &detail() const { return m_detail; }
    Verdict verdict() const;

    void SetCaption(const QString &caption);
    void SetColour(const QColor &colour);
    void SetDetail(const QString &detail) { m_detail = detail; }

Q_SIGNALS:
    void Changed();

private:
    QString m_caption;
    QColor m_colour = TestColours::Busy();
    QString m_detail;
};
