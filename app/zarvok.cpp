#include "app/dragdrop.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    zarvok::TForm1 form;
    form.show();
    return application.exec();
}
