#include "app/uDnMain.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

using namespace Qt::Literals::StringLiterals;

TFrmMain *FrmMain = nullptr;
bool FormAlive = false;

QString EscapeAmp(const QString &text)
{
    return text;
}

TFrmMain::TFrmMain()
{
    FrmMain = this;
    FormAlive = true;
    FDE = TDnNumberFormat::Display();
    setWindowTitle(u"QUELVO"_s);
    resize(1280, 840);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

TFrmMain::~TFrmMain()
{
    FormAlive = false;
}

void TFrmMain::closeEvent(QCloseEvent *event)
{
    event->accept();
}

void TFrmMain::BuildMenu() {}
void TFrmMain::BuildUI() {}
void TFrmMain::LoadLogo() {}
