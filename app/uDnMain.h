// The main window.
#pragma once

#include <QMainWindow>

class TFrmMain : public QMainWindow
{
    Q_OBJECT
public:
    TFrmMain();
    ~TFrmMain() override;
};

// The main window (set before its constructor runs, never cleared) and whether it still lives.
extern TFrmMain *FrmMain;
extern bool FormAlive;
