/*
 * Gives a plain widget its object name, title and fixed size.
 */
#include "app/dragdrop.h"

namespace zarvok {

TForm1::TForm1(QWidget* parent) : QWidget(parent) {
    setObjectName("Form1");
    setWindowTitle(QString::fromUtf8("Zarvok 1.33版        1999.05"));
    setFixedSize(281, 280);
}

} // namespace zarvok
