/*
 * Starts the program: prepares the heap from the command line, then creates the application, its
 * look and the main window, and runs the event loop; an escaping exception is printed to stderr
 * and the exit code becomes 1.
 */
#include "app/uDnMain.h"
#include "catalog/DnHeap.h"

#include <QApplication>

#include <cstdio>
#include <exception>

using namespace Qt::Literals::StringLiterals;

int main(int argc, char *argv[])
{
    UseHugePageHeap(argv);
    try {
        QApplication app(argc, argv);
        SetupApplicationLook();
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
