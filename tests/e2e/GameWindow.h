#pragma once

#include <QImage>
#include <QProcess>
#include <QRect>
#include <QStringList>
#include <QTemporaryDir>
#include <vector>

// The game program running from a temporary copy of itself, so that its leaderboard files land
// in a folder of their own, driven with xdotool and watched through the X screen.
class GameWindow {
  public:
    // The program as shipped, or its build that deals the scripted game (ScriptedGame.h).
    enum class Build { Shipped, Scripted };
    // With `keepOutput` what the program writes to its standard output and error is kept for
    // output() rather than passed on.
    explicit GameWindow(bool keepOutput = false, Build build = Build::Shipped);
    ~GameWindow();
    GameWindow(const GameWindow&) = delete;
    GameWindow& operator=(const GameWindow&) = delete;

    // Starts the program and waits for its main window; false when it does not come.
    bool start();
    // Before start(): the program runs with this QT_SCALE_FACTOR, as on a sharper screen, and
    // board() then gives the board in the screen's pixels, that many times as wide and high.
    void setScaleFactor(const QString& factor) { scaleFactor_ = factor; }
    // Before start(): the program runs with `name` set to `value` (PGSERVICEFILE, say).
    void setVariable(const QString& name, const QString& value) { variables_.insert(name, value); }
    // Before start(): the copy goes without the classroom library beside it, as a package with
    // the library lost would.
    void leaveOutClassroomLibrary() { withClassroom_ = false; }
    // The banner and the board as they are on the screen now.
    [[nodiscard]] QImage board() const;
    void focus() const;
    void keys(const QStringList& keys) const;
    // Opens the Start menu from the keyboard and chooses its first item.
    void chooseDemonstration() const;
    [[nodiscard]] bool leaderboardIsOpen() const;
    // Moves the leaderboard away from the board, so that it hides nothing.
    void moveLeaderboardAside() const;
    [[nodiscard]] QString listFolder() const { return folder_.path(); }
    // The program's practice record.
    [[nodiscard]] QString practiceRecord() const {
        return folder_.filePath(QStringLiteral("data/pondwise/practice.sqlite3"));
    }
    [[nodiscard]] const QString& window() const { return window_; }
    [[nodiscard]] QProcess& process() { return program_; }

    // A window's client area and its outer frame on the screen (the same without a window
    // manager).
    static QRect clientRect(const QString& window);
    static QRect frameRect(const QString& window);
    // Whether a window with a title matching `title` is on the screen.
    static bool isShown(const QString& title);
    // The first window with a title matching `title`, waiting up to `seconds` for it.
    static QString findWindow(const QString& title, int seconds);
    [[nodiscard]] bool isRunning() const { return program_.state() == QProcess::Running; }
    // Everything the program has written so far, when its output is kept.
    [[nodiscard]] QByteArray output();
    // When the scripted build made each of its draws so far, on the monotonic clock (ms).
    [[nodiscard]] std::vector<double> drawTimes() const;

  private:
    bool keepOutput_;
    Build build_;
    QByteArray output_;
    QTemporaryDir folder_;
    QProcess program_;
    QString window_;
    QRect board_;
    QString scaleFactor_;
    QProcessEnvironment variables_;
    bool withClassroom_ = true;
};

// Starts the program from a copy of itself in `folder`, with its sound library and, unless told
// otherwise, its classroom library beside it, so that its leaderboard files, practice record and
// settings land in that folder too.
bool startProgramCopy(QProcess& program, const QTemporaryDir& folder,
                      QProcessEnvironment environment,
                      GameWindow::Build build = GameWindow::Build::Shipped,
                      bool withClassroom = true);

// Runs a command to its end within `timeoutMs` and gives its standard output.
QString runCommand(const QString& program, const QStringList& arguments, int timeoutMs = 10000);
