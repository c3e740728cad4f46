#pragma once

#include <QObject>
#include <QString>
#include <array>

class QLabel;

// A picture's data in the rows around its picture area, on the window's
// background so that it reads whatever the picture shows: date, time,
// number and trigger in the row above; taxi number, user text, serial
// number (and one more label of the tab's own) in the row below. The Unit
// and Disk tabs place them alike and name them differently.
class PictureDataLabels : public QObject
{
    Q_OBJECT
public:
    static constexpr int Count = 7;
    // In twips: a row of labels and the label's own height in it; the
    // picture area gives a row's height above and below to its labels.
    static constexpr double RowTwips = 300;
    static constexpr double LabelTwips = 255;
    using Names = std::array<const char *, Count>;
    using Texts = std::array<const QString *, Count>;

    // The labels, given in the order date, time, number, trigger, taxi
    // number, user text, serial number, follow the picture area wherever
    // it goes; extra takes the last place of the lower row.
    PictureDataLabels(QLabel *picture, const Names &names, QLabel *extra = nullptr);
    void Show(const Texts &texts);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    static QString Widest(int index);
    void Place();

    QLabel *m_picture;
    QLabel *m_extra;
    std::array<QLabel *, Count> m_labels{};
};
