#include "app/uDnMain.h"
#include "catalog/DnHeap.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <cstdio>
#include <exception>

using namespace Qt::Literals::StringLiterals;

int main(int argc, char *argv[])
{
    UseHugePageHeap(argv);
    try {
        QApplication app(argc, argv);
        QApplication::setApplicationName(u"QUELVO"_s);
        SetupApplicationLook();
        QTranslator qtTranslator;
        if (qtTranslator.load(u"qtbase_de"_s, QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
            QApplication::installTranslator(&qtTranslator);
        TFrmMain window;
        window.show();
        return QApplication::exec();
    } catch (const std::exception &e) {
        std::fprintf(stderr, "QUELVO: %s\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "QUELVO: unbekannter Fehler\n");
    }
    return 1;
}
