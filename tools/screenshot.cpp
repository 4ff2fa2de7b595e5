// Shows the main window with the sample delivery (or the given DATANORM file and its companions)
// and its last article selected, and saves a picture of it:
//   quelvo_screenshot OUTPUT.png [DATANORM.001]
// Used by tools/screenshot.sh for the picture in the README.
#include "app/uDnCommandsText.h"
#include "app/uDnLoadTask.h"
#include "app/uDnMain.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QTableView>
#include <QTimer>

#include <cstdio>

using namespace Qt::Literals::StringLiterals;

int main(int argc, char *argv[])
{
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: quelvo_screenshot OUTPUT.png [DATANORM.001]\n");
        return 2;
    }
    QApplication app(argc, argv);
    SetupApplicationLook();
    const QString output = QString::fromLocal8Bit(argv[1]);

    int result = 1;
    try {
        TFrmMain window;
        window.tmrStart->stop(); // no open dialog: the delivery is installed below
        const QString first =
            argc == 3 ? QString::fromLocal8Bit(argv[2])
                      : QDir(QStringLiteral(QUELVO_EXAMPLES)).filePath(u"dn5/DATANORM.001"_s);
        const QStringList files = FindRelatedFiles(first);
        // The load as the window runs it, on this thread.
        TLoadResult r;
        RunLoad(files, r, [](int, const QString &) {});
        if (!r.Err.isEmpty()) {
            std::fprintf(stderr, "quelvo_screenshot: %s\n", qPrintable(r.Err));
            return 1;
        }
        window.lblFile->setText(EscapeAmp(LoadFileText(files)));
        window.InstallCatalog(std::move(r.C), std::move(r.S), r.WD);
        window.show();
        // The last article shows its computed purchase price in the detail pane.
        const int rows = window.Grid->model()->rowCount();
        if (rows > 0)
            window.Grid->setCurrentIndex(window.Grid->model()->index(rows - 1, 0));
        QTimer::singleShot(800, &app, [&] {
            result = window.grab().save(output) ? 0 : 1;
            if (result)
                std::fprintf(stderr, "cannot write %s\n", qPrintable(output));
            QApplication::quit();
        });
        QApplication::exec();
    } catch (const std::exception &e) {
        std::fprintf(stderr, "quelvo_screenshot: %s\n", e.what());
        return 1;
    }
    return result;
}
