#pragma once

#include <QString>
#include <array>

class QLabel;
class QWidget;

// A picture's data written over the edges of its picture area: date, time
// and number along the top; trigger, taxi number, user text and serial
// number along the bottom. The Unit and Disk tabs place them alike and name
// them differently.
class PictureDataLabels
{
public:
    static constexpr int Count = 7;
    using Names = std::array<const char *, Count>;
    using Texts = std::array<const QString *, Count>;

    PictureDataLabels(QWidget *parent, const Names &names);
    void Show(const Texts &texts);

private:
    std::array<QLabel *, Count> m_labels{};
};
