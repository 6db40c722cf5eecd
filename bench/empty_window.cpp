// The yardstick for start-up: an empty main window of the client's size, probed like the client.
#include "ui/shell/app/StartupProbe.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    StartupProbe::installIfRequested();
    QMainWindow window;
    window.resize(1240, 800);
    window.show();
    return app.exec();
}
