// Shows the main window with the sample delivery and saves a picture of it:
//   quelvo_screenshot OUTPUT.png
// Used by tools/screenshot.sh for the picture in the README.
#include "app/uDnMain.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QTimer>

#include <cstdio>

using namespace Qt::Literals::StringLiterals;

int main(int argc, char *argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: quelvo_screenshot OUTPUT.png\n");
        return 2;
    }
    QApplication app(argc, argv);
    SetupApplicationLook();
    const QString output = QString::fromLocal8Bit(argv[1]);

    int result = 1;
    try {
        TFrmMain window;
        window.tmrStart->stop(); // no open dialog: the delivery is installed below
        const QString first = QDir(QStringLiteral(QUELVO_EXAMPLES)).filePath(u"dn5/DATANORM.001"_s);
        const QStringList files = FindRelatedFiles(first);
        auto cat = std::make_unique<TDnCatalog>();
        cat->LoadFiles(files);
        TSearchTexts texts = BuildSearchTexts(*cat);
        const TDnCols withData = ColumnsWithData(*cat);
        QStringList names;
        for (const QString &f : files)
            names << f.section(u'/', -1);
        window.lblFile->setText(first.section(u'/', 0, -2) + u"  ·  "_s + names.join(u", "_s));
        window.InstallCatalog(std::move(cat), std::move(texts), withData);
        window.show();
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
