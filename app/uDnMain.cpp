#include "app/uDnMain.h"

#include <QGuiApplication>
#include <QScreen>

using namespace Qt::Literals::StringLiterals;

TFrmMain *FrmMain = nullptr;
bool FormAlive = false;

TFrmMain::TFrmMain()
{
    FrmMain = this;
    FormAlive = true;
    setWindowTitle(u"QUELVO"_s);
    resize(1280, 840);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

TFrmMain::~TFrmMain()
{
    FormAlive = false;
}
