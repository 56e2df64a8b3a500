#pragma once

#include "shell/DesktopServices.h"
#include "zarvok/Version.h"

#include <QDialog>

class QFrame;
class QLabel;
class QPushButton;

namespace zarvok {

// The maker's data shown in the About box.
inline const QString kMakerMail = QString::fromLatin1(kMail);
inline const QString kMakerHomePage = QString::fromLatin1(kHomePage);
inline const QString kMakerDownloadPage = kMakerHomePage + QStringLiteral("download.html");

// The About box: product line, version, the maker's mail and web links. One
// instance lives as long as the program; closing it only hides it. Its widgets
// carry their member names, without the trailing underscore, as object names.
class AboutBox : public QDialog {
    Q_OBJECT
public:
    explicit AboutBox(DesktopServices& desktop = SystemDesktop(), QWidget* parent = nullptr);

    // Shows the box without making it modal, centred on the screen, or brings it
    // to the front when it is already shown.
    void showAbout();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // The links' designed colours, lightened where the palette is dark.
    void applyColors();
    // Opens the home page in the desktop's browser.
    void openHomePage();
    // Opens the mail address in the desktop's mail program.
    void openMail();

    DesktopServices& desktop_;

    QFrame* panel_ = nullptr;
    QLabel* programIcon_ = nullptr;
    QLabel* productLabel_ = nullptr;
    QLabel* nameLabel_ = nullptr;
    QLabel* versionLabel_ = nullptr;
    QLabel* copyrightLabel_ = nullptr;
    QLabel* makerLabel_ = nullptr;
    QLabel* mailLink_ = nullptr;
    QLabel* homePageLink_ = nullptr;
    QLabel* downloadPicture_ = nullptr;
    QPushButton* okButton_ = nullptr;
};

} // namespace zarvok
