#pragma once

#include <QMap>
#include <QProcess>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <memory>

namespace zarvok::e2e {

// Polls until the condition holds; false when it did not within 20 s.
bool WaitUntil(const std::function<bool()>& condition);

// A private X display (Xvfb on a free display number, 96 dpi) with openbox as
// window manager, a private runtime folder, and the X tools to drive it.
class XSession {
public:
    XSession();
    ~XSession();
    XSession(const XSession&) = delete;
    XSession& operator=(const XSession&) = delete;

    // False when the server or the window manager did not come up; Error() says why.
    bool Ready() const { return ready_; }
    const QString& Error() const { return error_; }
    const QString& Display() const { return display_; }

    // Starts program with arguments in folder, on this display, with the
    // environment variables given added to this process's.
    std::unique_ptr<QProcess> Start(const QString& program, const QStringList& arguments,
                                    const QString& folder,
                                    const QMap<QString, QString>& environment = {});
    // Runs a tool on this display to its end; its standard output, trimmed.
    QString Run(const QString& tool, const QStringList& arguments, int* exitCode = nullptr);

    // The visible window whose title matches the pattern, waiting for it to
    // appear; 0 when none came.
    unsigned long WaitForWindow(const QString& titlePattern);
    // The window's title (_NET_WM_NAME).
    QString Title(unsigned long window);
    // Width and height of the window's client area.
    QSize ClientSize(unsigned long window);
    // Saves what the window shows as a PNG.
    bool Screenshot(unsigned long window, const QString& path);

    // Mouse and keys, at positions inside the window's client area.
    void Click(unsigned long window, int x, int y, int button = 1);
    void Keys(unsigned long window, const QStringList& keys);
    // Raises the window and gives it the keyboard.
    void Activate(unsigned long window);
    // Keys to whatever has the keyboard now (an open menu, for instance).
    void KeysToFocus(const QStringList& keys);
    // Waits for a box whose title matches, gives it the keyboard (mapped is not
    // yet focused) and presses key there; the box's id, or 0 when none came.
    unsigned long AnswerBox(const QString& titlePattern, const QString& key = "Return");
    void Type(unsigned long window, const QString& text);

private:
    bool StartServer();
    void Stop();
    bool StartWindowManager();

    QTemporaryDir runtime_;
    QProcess server_;
    QProcess windowManager_;
    QString display_;
    bool ready_ = false;
    QString error_;
};

// The number of different colours in a PNG, and how many pixels have one colour.
int ColourCount(const QString& png);
int PixelsOfColour(const QString& png, const QString& colour);

// Waits until the process ends; false when it did not within the deadline.
bool WaitForExit(QProcess& process);

} // namespace zarvok::e2e
