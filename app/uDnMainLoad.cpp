#include "app/uDnMain.h"

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>

void TFrmMain::OpenClick() {}
void TFrmMain::tmrStartTimer() {}
void TFrmMain::OpenFiles(const QStringList &) {}
void TFrmMain::StartLoad(const QStringList &) {}
void TFrmMain::LoadFinished(std::unique_ptr<TDnCatalog>, TSearchTexts, TDnCols, const QString &) {}
void TFrmMain::dragEnterEvent(QDragEnterEvent *event)
{
    QMainWindow::dragEnterEvent(event);
}
void TFrmMain::dragMoveEvent(QDragMoveEvent *event)
{
    QMainWindow::dragMoveEvent(event);
}
void TFrmMain::dropEvent(QDropEvent *event)
{
    QMainWindow::dropEvent(event);
}
