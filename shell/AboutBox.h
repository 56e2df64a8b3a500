#pragma once

#include "shell/DesktopServices.h"

#include <QDialog>

class QFrame;
class QLabel;
class QPushButton;

namespace zarvok {

// The maker's data shown in the About box.
inline const QString kMakerMail = QStringLiteral("zarvok@example.com");
inline const QString kMakerHomePage = QStringLiteral("http://www.zarvok.example.com/");
inline const QString kMakerDownloadPage =
    QStringLiteral("http://www.zarvok.example.com/download.html");

// The About box: product line, version, the maker's mail and web links. One
// instance lives as long as the program; closing it only hides it.
class TAboutBox : public QDialog {
    Q_OBJECT
public:
    explicit TAboutBox(DesktopServices& desktop = systemDesktopServices(),
                       QWidget* parent = nullptr);

    // Shows the box without making it modal, centred on the screen, or brings it
    // to the front when it is already shown.
    void showAbout();

    // Hides the box (modal result 1, accepted).
    void OKButtonClick();
    // Opens the home page in the desktop's browser.
    void Label2Click();
    // Opens the mail address in the desktop's mail program.
    void Label3Click();

    QFrame* Panel1;
    QLabel* ProgramIcon;
    QLabel* ProductName;
    QLabel* Label4;
    QLabel* Version;
    QLabel* Copyright;
    QLabel* Label1;
    QLabel* Label3;
    QLabel* Label2;
    QLabel* Image1;
    QPushButton* OKButton;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void centreOnScreen();

    DesktopServices& desktop_;
};

} // namespace zarvok
