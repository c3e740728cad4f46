#pragma once

#include <QDialog>

class QLabel;
class QListWidget;
class QPushButton;

// The start-up language choice: one entry per language block of the string
// table. OK makes the chosen block the program's texts and remembers it.
class LanguageDialog : public QDialog
{
    Q_OBJECT
public:
    explicit LanguageDialog(QWidget *parent = nullptr);

    // The block id of the selected language.
    int CandidateBase() const { return m_base; }

    QListWidget *LstLan = nullptr;
    QLabel *LblLanguage = nullptr;
    QPushButton *CmdOK = nullptr;
    QPushButton *CmdCancel = nullptr;

    void accept() override;

private:
    void SelectionChanged();
    bool eventFilter(QObject *watched, QEvent *event) override;

    int m_base = 0;
};
