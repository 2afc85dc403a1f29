// Ovalith: starts the one window and runs until it closes.
#include "window/agedate.h"
#include "window/appresources.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setWindowIcon(gui::applicationIcon());
    gui::registerFonts();

    // The settings file is written when the window is destroyed, after the loop has ended.
    TForm1 form;
    form.show();
    return QApplication::exec();
}
