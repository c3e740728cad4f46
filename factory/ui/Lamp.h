#pragma once

#include <QLabel>

// A round lamp in its background colour (FormKit::SetBackColor), with a
// black rim; outside the circle the page shows.
class Lamp : public QLabel
{
    Q_OBJECT
public:
    explicit Lamp(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
