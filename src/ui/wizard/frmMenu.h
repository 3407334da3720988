#pragma once

#include <QWidget>

// The main window of the program: the four-step wizard.
class frmMenu : public QWidget {
    Q_OBJECT

  public:
    explicit frmMenu(QWidget* parent = nullptr);
};
