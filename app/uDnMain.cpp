#include "app/uDnMain.h"

#include <QCloseEvent>
#include <QMessageBox>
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

void RunGuarded(QWidget *parent, const std::function<void()> &f)
{
    QString message;
    try {
        f();
        return;
    } catch (const EDnError &e) {
        message = e.Message();
    } catch (const std::bad_alloc &) {
        message = u"Nicht genügend Arbeitsspeicher."_s;
    } catch (const std::exception &e) {
        message = QString::fromUtf8(e.what());
    } catch (...) {
        message = u"Unbekannter Fehler."_s;
    }
    QMessageBox box(QMessageBox::Critical, u"QUELVO"_s, message, QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    box.exec();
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

void TFrmMain::InstallCatalog(std::unique_ptr<TDnCatalog> C, TSearchTexts S, TDnCols WD)
{
    FCurrent = nullptr;
    View.clear();
    Cat.reset();
    Cat = std::move(C);
    FSearch = std::move(S);
    FSearchLang.Clear();
    FWithData = WD;
    FSortCol = -1;
}
