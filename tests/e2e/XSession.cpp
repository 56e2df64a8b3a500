/*
 * Gives each test an X server and window manager of its own and drives programs on it from
 * outside. The constructor brings up Xvfb, then openbox, and sets ready_ only when both are
 * confirmed; the display number the server reports goes into the environment of everything started
 * later. Windows are found, read, photographed and operated by command-line tools, all launched
 * through Run, which blocks until the tool ends. The free functions at the end examine saved
 * screenshots and wait for programs to exit, while WaitUntil is the general polling helper.
 */
#include "XSession.h"

#include <QDeadlineTimer>
#include <QImage>
#include <QSet>
#include <QThread>

namespace zarvok::e2e {

// Polls until the condition holds; false when it did not within the deadline.
bool WaitUntil(const std::function<bool()>& condition) {
    QDeadlineTimer deadline(20000);
    while (!deadline.hasExpired()) {
        if (condition())
            return true;
        QThread::msleep(50);
    }
    // One last look, as the condition may have come true during the final sleep.
    return condition();
}

namespace {

// Every wait has a generous deadline so a broken start fails instead of hanging.
constexpr int kDeadlineMs = 30000;
// A window manager comes up within a second; a start that takes longer went
// wrong and is made again.
constexpr int kWindowManagerMs = 10000;

void Pause() {
    QThread::msleep(50);
}

} // namespace

XSession::XSession() {
    if (!runtime_.isValid()) {
        error_ = QStringLiteral("no temporary folder");
        return;
    }
    QFile::setPermissions(runtime_.path(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // A display number can be handed out again while the server that had it is
    // still going away; clients then reach another test's server or none. Such a
    // start is recognised by the window manager it finds and made again.
    for (int attempt = 0; attempt < 3 && !ready_; ++attempt) {
        // A QProcess cannot be started again while its program runs. On the first round there is
        // nothing to stop.
        Stop();
        ready_ = StartServer() && StartWindowManager();
    }
}

XSession::~XSession() {
    Stop();
}

// The window manager goes before the server, so it can end in order and does not lose its display
// first. Each gets 5 seconds before it is killed.
void XSession::Stop() {
    for (QProcess* process : {&windowManager_, &server_}) {
        if (process->state() == QProcess::NotRunning)
            continue;
        process->terminate();
        if (!process->waitForFinished(5000)) {
            process->kill();
            process->waitForFinished(5000);
        }
    }
}

bool XSession::StartServer() {
    // -displayfd picks a free display number and writes it to our standard output.
    server_.start(QStringLiteral("Xvfb"),
                  {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                   QStringLiteral("0"), QStringLiteral("1024x768x24"), QStringLiteral("-dpi"),
                   QStringLiteral("96"), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    if (!server_.waitForStarted(kDeadlineMs)) {
        error_ = QStringLiteral("Xvfb did not start");
        return false;
    }
    // Waits for the whole line, because a number read too early could lack digits.
    QDeadlineTimer deadline(kDeadlineMs);
    while (!server_.canReadLine() && !deadline.hasExpired())
        server_.waitForReadyRead(500);
    const QString number = QString::fromLatin1(server_.readLine()).trimmed();
    if (number.isEmpty()) {
        error_ = QStringLiteral("Xvfb gave no display number: ") +
                 QString::fromLocal8Bit(server_.readAllStandardError());
        return false;
    }
    // A reported 99 becomes the display name ":99".
    display_ = QLatin1Char(':') + number;
    return true;
}

// Keeps openbox running and asks the screen for its manager's process number until that is our
// own. A manager that exits is started again within the same 10 seconds, and its messages are
// collected in error_.
bool XSession::StartWindowManager() {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), display_);
    windowManager_.setProcessEnvironment(environment);
    QDeadlineTimer deadline(kWindowManagerMs);
    while (!deadline.hasExpired()) {
        // A window manager that could not open the display yet is started again.
        if (windowManager_.state() == QProcess::NotRunning) {
            error_ += QString::fromLocal8Bit(windowManager_.readAllStandardError());
            windowManager_.start(QStringLiteral("openbox"), {});
            windowManager_.waitForStarted(kDeadlineMs);
        }
        // Ours, on our server: the screen names its process.
        const QString root =
            Run(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_OPENBOX_PID")});
        // xprop answers with a line like "_OPENBOX_PID(CARDINAL) = 4242". Comparing with the " = "
        // included keeps process 242 from matching 4242. The server must be running too, since
        // otherwise the answer cannot have come from it.
        if (root.endsWith(QStringLiteral(" = ") + QString::number(windowManager_.processId())) &&
            server_.state() == QProcess::Running)
            return true;
        Pause();
    }
    error_ += QStringLiteral("openbox did not take the screen ") + display_ + QLatin1Char(' ') +
              QString::fromLocal8Bit(windowManager_.readAllStandardError());
    return false;
}

// Needs the display name, so it works only after StartServer has succeeded. The variables in extra
// are applied last and win over those set here. The process is returned whether or not the program
// started.
std::unique_ptr<QProcess> XSession::Start(const QString& program, const QStringList& arguments,
                                          const QString& folder,
                                          const QMap<QString, QString>& extra) {
    auto process = std::make_unique<QProcess>();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), display_);
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime_.path());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    // Keeps a program from choosing the host's Wayland session over this X server.
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    for (auto variable = extra.begin(); variable != extra.end(); ++variable)
        environment.insert(variable.key(), variable.value());
    process->setProcessEnvironment(environment);
    process->setWorkingDirectory(folder);
    // Warnings appear in the test's own output, while standard output stays readable through the
    // process.
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process->start(program, arguments);
    process->waitForStarted(kDeadlineMs);
    return process;
}

// Returns the tool's standard output without surrounding white space; its standard error is not
// passed on. If exitCode is given, it receives the tool's status, or -1 if the tool crashed.
QString XSession::Run(const QString& tool, const QStringList& arguments, int* exitCode) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), display_);
    process.setProcessEnvironment(environment);
    process.start(tool, arguments);
    if (!process.waitForFinished(kDeadlineMs))
        process.kill();
    if (exitCode != nullptr)
        *exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

// xdotool treats the title as a regular expression, so special characters in a literal title need
// escaping. It prints one window number per line, and the first is taken. 0 means that no visible
// window matched in time, as no X window has that number.
unsigned long XSession::WaitForWindow(const QString& titlePattern) {
    QDeadlineTimer deadline(kDeadlineMs);
    while (!deadline.hasExpired()) {
        const QString found = Run(QStringLiteral("xdotool"),
                                  {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                   QStringLiteral("--name"), titlePattern});
        if (!found.isEmpty())
            return found.split(QLatin1Char('\n')).first().toULong();
        Pause();
    }
    return 0;
}

QString XSession::Title(unsigned long window) {
    const QString property =
        Run(QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(window),
                                      QStringLiteral("-notype"), QStringLiteral("_NET_WM_NAME")});
    // xprop prints the title in quotes, as in _NET_WM_NAME = "report". Taking the first and the
    // last quote keeps those inside the title. Without the property there are no quotes, and the
    // result is empty.
    const qsizetype open = property.indexOf(QLatin1Char('"'));
    const qsizetype close = property.lastIndexOf(QLatin1Char('"'));
    return open >= 0 && close > open ? property.mid(open + 1, close - open - 1) : QString();
}

QSize XSession::ClientSize(unsigned long window) {
    const QString info =
        Run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), QString::number(window)});
    // Starts as -1 by -1, so a window that cannot be read gives an invalid size and not 0 by 0.
    QSize size;
    for (const QString& line : info.split(QLatin1Char('\n'))) {
        const QString trimmed = line.trimmed();
        // Only a line that begins with the word counts, so "Border width:" is passed over.
        if (trimmed.startsWith(QLatin1String("Width:")))
            size.setWidth(trimmed.mid(6).trimmed().toInt());
        if (trimmed.startsWith(QLatin1String("Height:")))
            size.setHeight(trimmed.mid(7).trimmed().toInt());
    }
    return size;
}

// The file name's ending selects the image format that import writes.
bool XSession::Screenshot(unsigned long window, const QString& path) {
    int exitCode = -1;
    Run(QStringLiteral("import"), {QStringLiteral("-window"), QString::number(window), path},
        &exitCode);
    return exitCode == 0;
}

// x and y count from the window's top left corner. The click itself goes to whatever lies under
// the pointer there, so the window must not be covered.
void XSession::Click(unsigned long window, int x, int y, int button) {
    Run(QStringLiteral("xdotool"),
        {QStringLiteral("mousemove"), QStringLiteral("--window"), QString::number(window),
         QString::number(x), QString::number(y), QStringLiteral("click"), QString::number(button)});
}

// With --window, xdotool sends synthetic events straight to that window, whether or not it has the
// focus. Some programs ignore such events; KeysToFocus is the way to reach those.
void XSession::Keys(unsigned long window, const QStringList& keys) {
    QStringList arguments = {QStringLiteral("key"), QStringLiteral("--window"),
                             QString::number(window), QStringLiteral("--delay"),
                             QStringLiteral("50")};
    Run(QStringLiteral("xdotool"), arguments + keys);
}

// --sync returns only once the window is active, so keys sent next arrive there. The request is
// carried out by the window manager.
void XSession::Activate(unsigned long window) {
    Run(QStringLiteral("xdotool"),
        {QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(window)});
}

// Without --window the keys are injected as if from the keyboard and go to the window that has the
// focus, so Activate usually comes first.
void XSession::KeysToFocus(const QStringList& keys) {
    Run(QStringLiteral("xdotool"),
        QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("50")} + keys);
}

// Returns the box's window number, or 0 if none appeared, in which case no key is sent: it would
// land in whichever window has the focus.
unsigned long XSession::AnswerBox(const QString& titlePattern, const QString& key) {
    const unsigned long box = WaitForWindow(titlePattern);
    if (box != 0) {
        Activate(box);
        KeysToFocus({key});
    }
    return box;
}

void XSession::Type(unsigned long window, const QString& text) {
    Run(QStringLiteral("xdotool"),
        {QStringLiteral("type"), QStringLiteral("--window"), QString::number(window),
         QStringLiteral("--delay"), QStringLiteral("20"), text});
}

// An evenly filled picture gives 1 and a file that cannot be read gives 0, so a window that has
// drawn its content shows a higher number.
int ColourCount(const QString& png) {
    const QImage image(png);
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            colours.insert(image.pixel(x, y));
    return static_cast<int>(colours.size());
}

int PixelsOfColour(const QString& png, const QString& colour) {
    const QImage image(png);
    // rgb() has full opacity and the comparison is exact, so blended edge pixels of text or lines
    // are not counted.
    const QRgb wanted = QColor(colour).rgb();
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += image.pixel(x, y) == wanted ? 1 : 0;
    return count;
}

// Returns false if the program is still running after 30 seconds, and leaves it running. Use it on
// a process not yet known to have finished, as waitForFinished also returns false for one that
// already has.
bool WaitForExit(QProcess& process) {
    return process.waitForFinished(kDeadlineMs);
}

} // namespace zarvok::e2e
